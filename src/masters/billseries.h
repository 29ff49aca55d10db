#pragma once
// The bill series of the open company-year (billsrno): what the bill-series
// window reads and writes, as plain steps on a connection.

#include "platform/db.h"

#include <QDateTime>
#include <QString>

// The reserved series: never made by the window, never deleted, its text
// never changed.
extern const QString Reserved_Series;

// The id of a new series: the highest + 1, or `startId` while the table is
// empty.
qint32 Next_Series_Id(db::Connection &conn, qint32 startId);

// The placeholder of a new series, born with its edit flag set and without
// a text: "Insert into BillSrno (id,InEdit,AddUser,AddDatetime) values(...)".
QString Series_Placeholder_Sql(qint32 id, qint32 userId, const QDateTime &now);

// The row's id of another series (not `exceptId`) with this text, 0 for
// none; it stays locked until the caller's transaction ends.
qint32 Series_Text_Taken(db::Connection &conn, const QString &series, qint32 exceptId);

// True for the reserved series, or when a sales bill's number begins with
// the series text (such a series keeps its text).
bool Series_Used_In_Bills(db::Connection &conn, const QString &series);

// The ledger id of a ledger code ("0" when none or empty) and back ("" when none).
QString Ledger_Id_Of_Code(db::Connection &conn, const QString &code);
QString Ledger_Code_Of_Id(db::Connection &conn, const QVariant &id);

struct Series_Entry {
    QString series, accountCode, partyCode, lastNo;
};

// The one UPDATE that writes a new series (LastNo stays as born) or an
// edited one (LastNo as typed, a blank being 0), every text escaped.
QString Series_Save_Sql(db::Connection &conn, bool adding, qint32 id, const Series_Entry &entry, qint32 userId,
                        const QDateTime &now);

// The series after or before `current` in id order (direction 3 next, 2
// previous), the highest or lowest when none is beyond it; 0 on an empty
// table.
qint32 Series_Neighbour(db::Connection &conn, qint32 current, int direction);

enum class Series_Delete_Result { Deleted, Reserved, Being_Edited, Gone };

// Deletes the series in one transaction; a series whose edit flag is held
// is refused, as is the reserved one.
Series_Delete_Result Delete_Series(db::Connection &conn, qint32 id);

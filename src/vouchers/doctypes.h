#pragma once
// The voucher document types of the open year (documast): a code of at
// most two characters with a name, tied to one ledger of Master through the
// ledger's id. Vouchers store the code (mast_tra.fd_type) and number their
// vouchers per type and code; so a code that vouchers use is neither
// deleted nor renamed.

#include "platform/db.h"

#include <QDateTime>
#include <QString>

struct Document_Type {
    QString code;
    QString name;
    QString acCode; // the ledger's AC_CODE, a copy kept in step by Doc_update
};

// The time stamps of documast: "2019/04/01 10:05:33".
QString Document_Stamp(const QDateTime &at);

// The statements of a save, every text escaped for the connection.
QString Document_Insert_Sql(db::Connection &conn, const Document_Type &doc, qint64 ledgerId, qint32 userId,
                            const QDateTime &at);
QString Document_Update_Sql(db::Connection &conn, const Document_Type &doc, qint64 ledgerId, qint32 userId,
                            const QDateTime &at, const QString &oldCode);

// Whether any voucher is stored under the code.
bool Document_Code_In_Use(db::Connection &conn, const QString &code);

// Gives each document the current AC_CODE of its ledger; a document whose
// ledger is gone keeps its code.
void Doc_update(db::Connection &conn);

enum class Document_Write { Done, Code_In_Use };

// Inserts ("ADD") or updates (any other mode; the row of oldCode) the
// document in one transaction. An edit that changes the code is refused
// when vouchers use the old code by then.
Document_Write Save_Document(db::Connection &conn, const QString &mode, const Document_Type &doc, qint64 ledgerId,
                             const QString &oldCode, qint32 userId, const QDateTime &at);

// Deletes the one document of that code and ledger in one transaction,
// unless vouchers use the code; the vouchers are looked at again inside the
// transaction, so one saved while the user was asked still stops it.
Document_Write Delete_Document(db::Connection &conn, const QString &code, const QVariant &ledgerId);

#pragma once
// The placeholder row of a new voucher. Add inserts a row with InEdit = 1 at
// once, so the voucher has its id (and so its key) while it is keyed; Save
// fills the row in and Cancel removes it. While a workstation keys it, the
// row is marked by a server lock named after it, held by that workstation's
// session: a row nobody holds the lock of was left by a workstation that
// stopped, and any other workstation removes it with whatever its lines
// settled.

#include "platform/db.h"

#include <QString>
#include <QStringList>

// Inserts the placeholder row and answers its id: on an empty table the id
// Start_Id, else the next auto-increment id (Start_Id then follows the
// highest id). The lock is taken before the row is committed, so no other
// workstation ever sees the row without it. One retried action.
qint64 Insert_Placeholder(db::Connection &conn);
// Gives up the placeholder's lock once the voucher is saved or cancelled.
void Release_Placeholder(db::Connection &conn, qint64 id);
// The name of the placeholder's lock on the connection's database.
QString Placeholder_Lock_Name(db::Connection &conn, qint64 id);
// Whether the placeholder is still this workstation's, by the rule the
// clean-up keeps: the row is still an unsaved placeholder and its lock is
// this workstation's. A session lost and opened again takes the lock back,
// at once or once the lost session has let it go; until then the lost
// session, which the server has not seen end, holds it for this
// workstation, and no clean-up takes the row. When the row was removed
// meanwhile (another workstation's clean-up found it unlocked) the voucher
// cannot be saved in it.
bool Placeholder_Still_Held(db::Connection &conn, qint64 id);

// The placeholders (rows without a type) whose workstation has left them:
// those no session holds the lock of.
QVector<qint64> Abandoned_Placeholders(db::Connection &conn);
// Removes the placeholder when its workstation has left it (as below);
// answers whether it did.
bool Remove_Abandoned_Placeholder(db::Connection &conn, qint64 id);
// Removes the placeholders whose workstation has left them, each in a
// retried action of its own: a keyed one with the settlements its lines made
// (their weights out of their bills, their discount and TDS postings taken
// back), after the bill adjustments its workstation had open are put back.
// The clean-up holds each row's lock while it removes the row, so a session
// opened again meanwhile finds its placeholder lost rather than half gone.
// Answers the rows removed.
int Remove_Abandoned_Placeholders(db::Connection &conn);

// An SQL condition that holds while a workstation fills in the placeholder
// row whose id the expression gives (its server lock is taken).
QString Placeholder_In_Use(const QString &idExpression);
// An SQL condition on a mast_tra row (of the alias, when given): a new
// voucher's place that a workstation is keying now, unsaved and its lock
// held. The clean-up removes only the unsaved places that fail it, and
// nothing that clears the books' flags touches one that meets it.
QString Placeholder_Being_Keyed(const QString &alias = QString());
// Writes the voucher key of the accepted type into the placeholder.
void Write_Voucher_Key(db::Connection &conn, qint64 id, const QString &key);
// Removes this workstation's placeholder row (Cancel of a new voucher),
// inside the caller's action; a row whose lock another workstation's
// session holds now is left, as it is that workstation's voucher since.
void Remove_Own_Placeholder(db::Connection &conn, qint64 id);

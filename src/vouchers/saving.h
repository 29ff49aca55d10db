#pragma once
// Saving, editing, cancelling and deleting a voucher. Each of these is one
// user action and runs as one transaction: its header, lines, balances and
// journals are written together or not at all.

#include "records/vouchernumbers.h"
#include "vouchers/placeholder.h"
#include "vouchers/types.h"
#include "vouchers/voucherreads.h"

#include "platform/datagrid.h"
#include "platform/db.h"

#include <QString>
#include <QStringList>

// ---- save -------------------------------------------------------------------

struct Voucher_Save {
    QString mode;        // "ADD" or "EDIT"
    qint64 id = 0;       // the header row
    Voucher_Header header;
    const XArray *lines = nullptr;
    // Codes to ids: the window's own ledgers; none, each read by its code.
    Keyed_Ledgers *ledgers = nullptr;
    // The window that keyed it (a save whose fate could not be told stays
    // pending for it: core/action.h).
    const void *owner = nullptr;
};

struct Saved_Voucher {
    QString key;
    bool headerPosted = false; // an MJ voucher posts no header balance
    double headerBalance = 0;
    // The connection was lost during the save and the voucher was then
    // found stored: what the clerk is told ("" otherwise).
    QString toldAfterLostConnection;
};

// Checks nothing: the window has run the checks. Raises db::DbError (all
// undone) when the row is gone or a statement fails; Lost_Save (core/action.h)
// when the connection was lost and the voucher is not stored, or the server
// cannot tell.
Saved_Voucher Save_Voucher(db::Connection &conn, const Voucher_Save &save);

// A line whose code was changed after it was settled against the old
// party's bills: its settlements would stay on that party's bills while the
// money moves on another ledger. Save refuses it with Settled_Party_Message,
// nothing written, once the lines are written (inside the save).
extern const QString Settled_Party_Message;
void Refuse_Settlements_Of_Another_Party(db::Connection &conn, const QString &voucherKey);

// The two steps, for a caller that already holds the action's transaction.
Saved_Voucher Save_Main(db::Connection &conn, const Voucher_Save &save);
void Save_Dtl(db::Connection &conn, const Voucher_Save &save);

// ---- edit, cancel, delete ----------------------------------------------------

enum class Voucher_Refused { None, Gone, Locked, Auto_Journal, Reposting, Profit_Transfer, Bill_Settled };

struct Voucher_Action_Result {
    Voucher_Refused refused = Voucher_Refused::None;
    bool headerPosted = false;
    double headerBalance = 0;
};

// Takes the voucher's edit flag in one statement and its postings out: the
// automatic journals lowered, the header (not MJ) and the lines taken out.
// A refusal writes nothing.
Voucher_Action_Result Begin_Voucher_Edit(db::Connection &conn, qint64 id);

// Abandons a new voucher: the settlements of its keyed lines, its placeholder
// row and, when this Add took one and the counter still holds it, its number.
// Answers whether the number went back.
bool Cancel_Voucher_Add(db::Connection &conn, qint64 id, const QStringList &lineKeys, const Taken_Voucher_No &number);

// Abandons an edit: the settlements of lines added during it removed, the
// stored voucher's postings put back, its flag cleared and its automatic
// journals grown again.
Voucher_Action_Result Cancel_Voucher_Edit(db::Connection &conn, qint64 id, const QStringList &lineKeys);

// The edit of a workstation that ended before Save or Cancel, inside the
// caller's transaction: as Cancel_Voucher_Edit, the settlements of lines that
// were never stored removed. False when the voucher is gone or no longer
// flagged (nothing written).
bool Put_Back_Dead_Voucher_Edit(db::Connection &conn, qint64 id);

// The delete's flag, taken in one statement before the user is asked and
// held as an edit is (kind Voucher_Delete_Hold, core/editholds.h), so that a
// workstation that stops before the delete ends leaves no flag for ever.
// False when another user holds it or the row is gone.
bool Take_Voucher_Flag(db::Connection &conn, qint64 id);
void Release_Voucher_Flag(db::Connection &conn, qint64 id);
// The flag of a delete whose workstation stopped, cleared inside the
// caller's transaction: nothing had been taken out yet. False when the
// voucher is gone or no longer flagged.
bool Put_Back_Dead_Voucher_Delete(db::Connection &conn, qint64 id);

// Takes the voucher's postings, journals and settlements out and removes its
// lines and header. Refused (Bill_Settled, nothing written) while a bill that
// one of its lines made has been settled.
Voucher_Action_Result Delete_Voucher(db::Connection &conn, qint64 id);

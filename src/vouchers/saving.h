#pragma once
// Saving, editing, cancelling and deleting a voucher. Each of these is one
// user action and runs as one transaction: its header, lines, balances and
// journals are written together or not at all.

#include "core/action.h"
#include "records/vouchernumbers.h"
#include "vouchers/placeholder.h"
#include "vouchers/types.h"
#include "vouchers/voucherreads.h"

#include "platform/datagrid.h"
#include "platform/db.h"

#include <QString>
#include <QStringList>

#include <functional>

// ---- save -------------------------------------------------------------------

struct Voucher_Save {
    QString mode;        // "ADD" or "EDIT"
    qint64 id = 0;       // the header row
    Voucher_Header header;
    const XArray *lines = nullptr;
    // Codes to ids: the window's own ledgers; none, each read by its code.
    Keyed_Ledgers *ledgers = nullptr;
    // The window that keyed it (a save whose fate could not be told stays
    // pending for it, and `settled` brings it to the fate once told:
    // core/action.h).
    const void *owner = nullptr;
    std::function<void(bool saved)> settled;
};

struct Saved_Voucher {
    QString key;
    bool headerPosted = false; // an MJ voucher posts no header balance
    double headerBalance = 0;
    // What the clerk is told beside the window's own ("" when nothing): the
    // connection was lost during the save and the voucher then found
    // stored, the save found stored before it ran, or a stored save that
    // cannot be shown now (`unshown`).
    QString toldAfterLostConnection;
    bool unshown = false;
};

// Once it is stored, the window's steps after it (core/action.h): the
// stored voucher shown, with what its save wrote; or, when the server
// cannot show it now, the entry left without it.
struct Voucher_Shown {
    std::function<void(const Saved_Voucher &)> shown;
    std::function<void()> unshown;
};

// Checks nothing: the window has run the checks. A new voucher whose place
// holds it stored already (a save told lost that reached the server after
// all) is not stored again: it is shown, and `toldAfterLostConnection` says
// so. Raises db::DbError (all undone) when the row is gone or a statement
// fails; Lost_Action (core/action.h) when the connection was lost and the
// voucher is not stored, or the server cannot tell.
Saved_Voucher Save_Voucher(db::Connection &conn, const Voucher_Save &save, const Voucher_Shown &after = {});

// Whether the new voucher's place holds it stored, under its type and
// number: its save reached the server.
bool Voucher_Stored_In_Place(db::Connection &conn, qint64 id, const QString &type, const QString &number);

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
//
// Edit, Cancel and Delete are told actions (core/action.h): after a lost
// connection the clerk is told whether each happened. `told` names the
// voucher as the window shows it and the window the action runs for; each
// function sets the kind of action itself. When the connection was lost and
// the action did not happen, or the server cannot tell, they raise
// Lost_Action; when it happened all the same, `told` of the result says so.

enum class Voucher_Refused { None, Gone, Locked, Auto_Journal, Reposting, Profit_Transfer, Bill_Settled };

struct Voucher_Action_Result {
    Voucher_Refused refused = Voucher_Refused::None;
    bool headerPosted = false;
    double headerBalance = 0;
    // The connection was lost at the commit and the action found done, or
    // the server went right after it: what the clerk is told ("" otherwise).
    QString told;
    // Its window could not be brought to it then (the server gone right
    // after its commit): `told` says so.
    bool unshown = false;
};

// The window's steps once an edit's start, its cancel or a delete is in the
// books, given what its steps found: run once its commit is answered, or
// once it is found to have happened (core/action.h, Told_Action::shown).
// With `told`'s unshown, the window is brought out of its entry when they
// cannot run; without it, they run before the window's next change.
using Voucher_Result_Shown = std::function<void(const Voucher_Action_Result &)>;

// Takes the voucher's edit flag in one statement and its postings out: the
// automatic journals lowered, the header (not MJ) and the lines taken out.
// A refusal writes nothing.
Voucher_Action_Result Begin_Voucher_Edit(db::Connection &conn, qint64 id, const Told_Action &told = {},
                                         const Voucher_Result_Shown &shown = {});
// The same postings taken out of books the posting rebuild has just posted
// with the voucher in them, inside its transaction: a voucher a workstation
// still holds in Edit ends the job as its edit's start left it.
void Take_Out_Held_Voucher(db::Connection &conn, qint64 id);

struct Voucher_Add_Cancel {
    bool numberGivenBack = false;
    // The voucher is stored (a save whose answer was lost reached the
    // server, or its row was filled in another way): nothing was removed.
    bool foundSaved = false;
    QString told; // as Voucher_Action_Result's
    bool unshown = false;
};

// Abandons a new voucher: the settlements of its keyed lines, its placeholder
// row and, when this Add took one and the counter still holds it, its number.
// A row that holds a stored voucher is left whole, with its settlements.
Voucher_Add_Cancel Cancel_Voucher_Add(db::Connection &conn, qint64 id, const QStringList &lineKeys,
                                      const Taken_Voucher_No &number, const Told_Action &told = {});

// Abandons an edit: the settlements of lines added during it removed, the
// stored voucher's postings put back, its flag cleared and its automatic
// journals grown again.
Voucher_Action_Result Cancel_Voucher_Edit(db::Connection &conn, qint64 id, const QStringList &lineKeys,
                                          const Told_Action &told = {}, const Voucher_Result_Shown &shown = {});

// The edit of a workstation that ended before Save or Cancel, inside the
// caller's transaction: as Cancel_Voucher_Edit, the settlements of lines that
// were never stored removed. False when the voucher is gone or no longer
// flagged (nothing written).
bool Put_Back_Dead_Voucher_Edit(db::Connection &conn, qint64 id);

// The delete's flag, taken in one statement before the user is asked and
// held as an edit is (kind Voucher_Delete_Hold, core/editholds.h), so that a
// workstation that stops before the delete ends leaves no flag for ever.
// False when another user holds it or the row is gone. A told action (kind
// Delete_Start): a connection lost at its commit is told whether the flag
// was taken (Lost_Action when it was not, or cannot be told now).
bool Take_Voucher_Flag(db::Connection &conn, qint64 id, const Told_Action &told = {});
void Release_Voucher_Flag(db::Connection &conn, qint64 id);
// The flag of a delete whose workstation stopped, cleared inside the
// caller's transaction: nothing had been taken out yet. False when the
// voucher is gone or no longer flagged.
bool Put_Back_Dead_Voucher_Delete(db::Connection &conn, qint64 id);

// Takes the voucher's postings, journals and settlements out and removes its
// lines and header. Refused (Bill_Settled, nothing written) while a bill that
// one of its lines made has been settled.
Voucher_Action_Result Delete_Voucher(db::Connection &conn, qint64 id, const Told_Action &told = {},
                                     const Voucher_Result_Shown &shown = {});

#pragma once
// Bank reconciliation without its windows: the working list of one bank
// ledger's entries, the book and bank balances, the bank's flag and the
// saving of the bank's clearing marks.
//
// The list lies in the common database's bank_rec, declared once for every
// workstation of the server and written into the session's own copy of it
// (core/scratch.h): every step here, the list's grid and its print run on
// the connection that made the list. Each row carries its owner's key
// (WsKey), and every step reads, writes and deletes only the rows of the
// owner it is given. Each row keeps the mark it read from the books (read_flg,
// read_date), so that a save writes only what the user changed, and only
// while the books still hold what the list read.
//
// Marks in the books: a voucher line's or an opening entry's own bank side
// is bank_flg/bank_date (1 and the date when cleared, 0 and Null when not);
// the receiving bank's side of a transfer is bankTo_flg/BankTo_Date (1 and
// the date, -1 and Null). Every reader takes any flag but 1, Null included,
// as not cleared.

#include "core/editholds.h"
#include "platform/db.h"

#include <QDate>
#include <QString>
#include <QVariant>

enum class Recon_Mode {
    Uncleared, // entries not cleared up to a date, to be cleared
    Cleared,   // entries cleared within a period, to be taken back
};

// bank_rec as named from a connection to the year: `<common>`.bank_rec.
QString Bank_Rec_Table();
// The condition that picks one workstation's rows of bank_rec.
QString Bank_Rec_Owner(const QString &owner);

// Empties the owner's list.
void Clear_Bank_Rec(db::Connection &conn, const QString &owner);

// Fills the owner's list with the entries of the bank, each kind by one
// selection, in this order: voucher receipts, voucher payments, transfers
// into the bank, opening receipts, opening payments, opening transfers into
// the bank. Uncleared: entries dated on or before `to` that are not cleared;
// cleared: entries cleared from `from` to `to`. A transfer into the bank is
// a deposit of the receiving side in both modes. One transaction; answers
// the number of rows.
int Make_Bank_Rec(db::Connection &conn, const QString &owner, Recon_Mode mode, qint32 bankId, const QDate &from,
                  const QDate &to);

// Of the documents open in Edit, the vouchers the bank's list of the mode
// would hold, were they saved: those with an entry of the bank cleared (or
// not) as the list's selections read them, whatever its dates.
Held_Scope Bank_Rec_Holds(Recon_Mode mode, qint32 bankId);

// The statement that reads the owner's list in list order.
QString Bank_Rec_Rows_Sql(const QString &owner);

// The name of a ledger by its id; "" when no ledger has it.
QString Get_Party_Name(db::Connection &conn, const QString &id);

// The uncleared window's balances up to a date: as per the books (the
// opening balance, receipts, payments and transfers in) and as per the bank
// (the opening balance, the entries that carry a clearing date, less the
// whole net of the opening entries plus the net of their cleared ones). A
// receipt line counts cleared by its own date.
struct Uncleared_Balances {
    double ourBal = 0;
    double bankBal = 0;
    double opBal = 0;
    bool bankFound = false; // false: the bank has no ledger row, its opening balance counts 0
};
Uncleared_Balances Calculate_Uncleared_Balances(db::Connection &conn, qint32 bankId, const QDate &upto);

// The cleared window's balances: as per the bank before `from` (the
// opening balance less the net of the opening entries, plus every entry
// cleared before `from`), then that plus the deposits and less the
// withdrawals of the owner's list.
struct Cleared_Balances {
    double bankOpBal = 0;
    double bankClBal = 0;
};
Cleared_Balances Calculate_Cleared_Balances(db::Connection &conn, const QString &owner, qint32 bankId,
                                            const QDate &from);

// A list row's effect on the bank's balance when it is marked: its deposit
// when above 0, else minus its withdrawal; an empty value counts 0.
double Bank_Row_Amount(const QVariant &deposit, const QVariant &withdrawal);

// The bank ledger's flag (Master.InEdit), which keeps every other
// reconciliation window and the ledger master off the bank.
enum class Bank_Flag { Missing, Held, Taken };
Bank_Flag Take_Bank_Flag(db::Connection &conn, qint32 bankId);
void Release_Bank_Flag(db::Connection &conn, qint32 bankId);

// Writes the owner's list into the books in one transaction and releases
// the bank's flag with it. Each row's target mark (a date: cleared on it;
// none: not cleared) is written where it differs from the mark the list
// read and only while the book row still holds that mark. Voucher headers
// follow their written lines: clearing takes the date of the voucher's last
// dated row in list order, taking back empties it. A transfer row writes the
// receiving bank's mark only. A failure rolls everything back and passes
// through, the flag still held.
struct Recon_Save_Result {
    int written = 0; // rows whose mark was written
    int skipped = 0; // rows whose book row another user changed since the list was built
};
Recon_Save_Result Save_Bank_Marks(db::Connection &conn, const QString &owner, Recon_Mode mode, qint32 bankId);

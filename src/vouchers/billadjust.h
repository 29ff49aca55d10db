#pragma once
// The bill adjustments of one receipt or payment line: the rows of the
// voucher window's second tab, what the tab proposes and checks, and the
// three actions on the line's settlements. Opening takes the line's stored
// settlements out of their bills, so that the bills show what is pending
// apart from them; confirming replaces them by the rows of the grid;
// abandoning puts them back. Each action is one transaction.

#include "vouchers/billwise.h"

#include "core/action.h"

#include "platform/datagrid.h"
#include "platform/db.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

enum Bill_Column : int {
    Bill_Kind = 0,    // "P" adds to the bill, "L" takes off
    Bill_Number = 1,
    Bill_Amount = 2,  // the money of the line given to the bill
    Bill_Kasar = 3,   // the discount
    Bill_Tds = 4,
    Bill_Balance = 5, // the bill's balance after the row (shown only)
    Bill_Key = 6,     // the bill's key in a_mast
    Bill_Date = 7,    // of a stored settlement (shown only)
    Bill_Party = 8,   // of a stored settlement (shown only)
    // The row's bill as it stands for the line (shown only): its amount,
    // what other settlements have received on it and what it has pending.
    Bill_Bill_Amount = 9,
    Bill_Received = 10,
    Bill_Pending = 11,
    Bill_Columns = 12,
};

// The voucher types whose lines settle bills, and the entry type their
// settlements carry: "C" for BR and CR, "D" for BP and CP, "" for any other.
QString Settlement_Entry_Type(const QString &voucherType);

// The grid's rows from stored settlements; one row "P" and nothing else for none.
void Fill_Bill_Rows(XArray &rows, const QVector<Settlement> &settlements);

// The AMOUNT column summed, every row counting.
double Bill_Grid_Total(const XArray &rows);

// The balance a bill keeps after a row: its pending amount less the row's
// weight for "P" (exactly), plus it for any other kind.
double Bill_Row_Balance(double pending, const QString &kind, double amount, double kasar, double tds);

// What a pick proposes as the row's AMOUNT, "0.00" form: for "P" the smaller
// of what the line still has to spread and the bill's pending amount, for "L"
// of that and what the bill has received; "" (keep the AMOUNT) for any other kind.
QString Pick_Proposal(const QString &kind, double remaining, double billAmount, double received);

// The bills a row may pick: "P" (any case) the party's bills with something
// pending, sale bills for a receipt and purchase bills for a payment, oldest
// first; "L" the party's bills with something received. "" for another kind.
QString Bill_Lookup_Sql(const QString &kind, const QString &voucherType, qint64 party);

// False when another row than `currentRow` holds the same bill number.
bool Chk_Valid_Bill_No(const XArray &rows, const QString &billNo, int currentRow);

struct Pending_Bill {
    bool found = false;
    QString key;
    QString billNo;
    qint64 party = 0;
    double billAmount = 0;
    double received = 0;
    double pending() const { return billAmount - received; }
};

// Whether the year holds any bill at all.
bool Any_Bill_Stored(db::Connection &conn);

Pending_Bill Bill_By_Key(db::Connection &conn, const QString &key);

// What a line may still settle of a bill: its amount less what the other
// lines' settlements hold of it, those of a line another workstation has
// open included (they go back into the bill when it is abandoned), and
// never more than the bill shows pending. Confirming checks the same under
// the bills' locks, all of a line's bills in one statement.
double Pending_For_Line(db::Connection &conn, const Pending_Bill &bill, const QString &lineKey);

enum class Bill_Search { No_Bills, Not_Found, Other_Party, Found };
// A typed bill number: the party's bill of that number, as stored now.
Bill_Search Find_Bill_By_Number(db::Connection &conn, const QString &billNo, qint64 party, Pending_Bill &bill);

// The checks of confirming, in order: the rows, then the total against the line.
struct Adjustment_Refusal {
    QStringList messages; // shown in turn
    int column = -1;      // the grid's column to make current
    bool stop = true;     // false: the messages are shown and confirming goes on
    bool refused() const { return !messages.isEmpty(); }
};
// Every row with an amount names a bill, and every row naming a bill was
// matched to one of the party's bills. `anyBill` tells whether the file
// holds any bill at all.
Adjustment_Refusal Chk_Adjust_Rows(const XArray &rows, bool anyBill);
// The AMOUNT total against the line's amount, to the paisa: more than the
// line stops; less goes on, the rest of the line left unadjusted. The
// message names both figures and, when less, what stays on account.
Adjustment_Refusal Check_Adjusted_Amount(const XArray &rows, double lineAmount);

struct Line_Adjustment {
    QString voucherKey;
    QString voucherType;
    QString lineKey;
    QDate date;
    qint64 party = 0;
    QString cheque;
    const XArray *rows = nullptr;
    // The new voucher's place (its row's id) while it is being added: the
    // adjustment is stored only while that place stands.
    qint64 placeholder = 0;
    // A stored voucher being edited: the adjustment is stored only while
    // the voucher is in the books.
    bool storedVoucher = false;
};

// The settlements the grid's rows give; rows without a bill number are left out.
QVector<Settlement> Adjustment_Settlements(const Line_Adjustment &adjustment);

// Opening: the line's stored settlements, read afresh and taken out of their
// bills in one transaction.
QVector<Settlement> Open_Line_Adjustment(db::Connection &conn, const QString &lineKey);
// Confirming, in one transaction: the stored settlements' discount and TDS
// postings undone and the settlements replaced by the grid's, which go into
// their bills and are posted. Raises Auto_Journal_Clash (nothing written)
// when a discount or TDS would join a journal of another party,
// Adjustment_Lost when the opened settlements were put back meanwhile, and a
// refusal ("Bill No. Not found for this Party ...") when a bill settled is no
// longer in the books, and Bill_Overdrawn when the rows would settle a bill
// past what it has pending as it stands under its lock, and Voucher_Place_Lost
// when the voucher no longer stands where the adjustment was keyed (a new
// voucher's place given up, or a stored voucher gone): settlements are kept
// only by a voucher that exists. A voucher whose share is in the automatic journals
// (saved, not being edited) has its journals moved with its settlements.
// A told action: a connection lost at its commit is told whether it
// happened, as `told` names it (Lost_Action when it did not, or cannot be
// told now; the answer's `told` when it was found done).
Action_Done Confirm_Line_Adjustment(db::Connection &conn, const Line_Adjustment &adjustment, const Told_Action &told = {});
// Abandoning: the settlements opening took out go back into their bills.
// False (nothing written) when they were put back already: another
// workstation took this one for stopped, or the posting rebuild ran.
bool Amaster_PostBack(db::Connection &conn, const QVector<Settlement> &opened);

// What a clerk is told of a row that settles more than its bill has pending.
QString Bill_Overdrawn_Message(const QString &billNo, double pending);
// The same told of a row as keyed, with what it adds up: its amount, its
// discount and (when there is one) its TDS against the bill's pending.
QString Bill_Row_Over_Message(const QString &billNo, double pending, double amount, double discount, double tds);
// Confirming rows that settle a bill past what it has pending: nothing is written.
class Bill_Overdrawn : public db::DbError {
public:
    Bill_Overdrawn(const QString &billKey, const QString &billNo, double pending);
    QString billKey() const { return m_billKey; }

private:
    QString m_billKey;
};

// Confirming the adjustments of a voucher that no longer stands where they
// were keyed: a new voucher's place given up while its connection was lost
// (another workstation's clean-up took it, with the settlements its lines had
// made), or a stored voucher removed. Nothing is written.
class Voucher_Place_Lost : public db::DbError {
public:
    explicit Voucher_Place_Lost(bool newVoucher);
    // A new voucher's place (it can take another); else a stored voucher.
    bool newVoucher() const { return m_newVoucher; }

private:
    bool m_newVoucher;
};

// Confirming adjustments that were put back meanwhile (see Amaster_PostBack):
// nothing is written.
class Adjustment_Lost : public db::DbError {
public:
    Adjustment_Lost();
};
// The workstation that opened the line's adjustments ended before confirming
// or abandoning them: the line's stored settlements go back into their bills
// (in the caller's transaction).
void Put_Back_Opened_Adjustment(db::Connection &conn, const QString &lineKey);

#pragma once
// The automatic discount and TDS journals. The discount ("kasar") and the TDS
// of every settlement are recorded as multiple journals (type MJ) that the
// system keeps itself: one journal per party and per bill, calendar month or
// calendar year, as the company groups them. A journal has a header in
// mast_tra and two lines in mast_trm: "001" names the party, "002" the
// discount or TDS ledger. The journals only record: the balance effect of the
// amounts is posted when a line's bill adjustments are confirmed.
//
// The rules below (the key, the date, the header and the sides of the lines)
// are the one definition of these journals. The voucher window uses them for
// the settlements of one voucher as it is saved, edited or deleted; the
// posting rebuild uses them for every settlement of the year at once:
//
//   key     letter ("K" discount, "T" TDS) + period part + the party's id,
//           the period part by the grouping style:
//             "B" the settlement's bill number     date: the settlement's date
//             "Y" its calendar year (yyyy)         date: the financial year's end
//             "M" its month (mm)                   date: its month's last day
//           (any other style is grouped as "B", as the company master stores it)
//   header  db_acc the journal-control ledger (Jv_Ledger_Id), typetra "MJ",
//           entry_code the letter, tr_no from the "MJ" counter when the
//           journal is made, tr_des "Kapat Auto Entry" / "TDS Auto Entry",
//           tr_date the date of the settlement added last, amount the sum
//   lines   "001" the party, "002" the discount or TDS ledger (a TDS journal
//           has no "002" while the company has no TDS ledger), both for the
//           same sum and dated as the settlement that made the journal; the
//           sides follow that settlement's entry type: "C" (a receipt) credits
//           the party and debits the ledger, "D" (a payment) the opposite,
//           any other type leaves the sides empty
//
// Under "B" the parts are joined without separators, so bill 12 of party 7
// and bill 1 of party 27 both make "K127". A journal belongs to the party of
// its line "001": a settlement of another party whose key meets it is
// refused (Auto_Journal_Clash) instead of being merged into it.

#include "platform/db.h"

#include <QDate>
#include <QString>
#include <QVector>

struct Auto_Journal_Kind {
    QString letter;         // "K" or "T"; also the entry_code
    QString style;          // "B", "Y" or "M"
    qint64 ledgerId = 0;    // the ledger of line "002"
    qint64 headerLedgerId = 0;
    QString description;    // tr_des of the header and the lines
    QDate yearEnd;          // the date of a "Y" journal
    bool ledgerLineAlways = true; // the discount journal has its "002" even without a ledger
    bool stampGrowth = true;      // growing the header stamps EditUser and EditDateTime
    QString amountColumn;   // the settlement column the journal sums
};

// The two kinds as the open company and year define them.
Auto_Journal_Kind Discount_Journals();
Auto_Journal_Kind Tds_Journals();

// What a journal takes of one settlement.
struct Journal_Source {
    QString billNo;
    QDate date;
    qint64 party = 0;
    QString entryType;
    double amount = 0;
};

struct Journal_Place {
    QString key;  // empty: the settlement names no journal (no date or no party)
    QDate date;
};

// The journal a settlement belongs to and the journal's date.
Journal_Place Auto_Journal_Key(const Auto_Journal_Kind &kind, const QString &billNo, const QDate &date, qint64 party);

// The sides of lines "001" and "002" for a settlement's entry type.
QString Party_Side(const QString &entryType);
QString Ledger_Side(const QString &entryType);

// One journal as the settlements make it, before it meets the books.
struct Auto_Journal {
    QString key;
    QDate date;       // the header's: the settlement taken last
    QDate linesDate;  // the lines': the settlement taken first
    qint64 party = 0;
    QString partySide, ledgerSide;
    double amount = 0;
    QString billNo;   // of the settlement taken first, for messages
    int firstSource = -1; // the position of that settlement in the list gathered
};

// A settlement whose journal cannot take it: its key belongs to another
// party's journal, or is longer than the tables hold.
struct Refused_Journal_Source {
    int source = -1; // its position in the list gathered
    QString key;
    QString reason;  // the refusal's message
};

// The settlements' journals in the order they first appear, each with the sum
// of its settlements. Settlements without an amount or a key add nothing.
// Raises Auto_Journal_Clash when two parties meet in one key, and a DbError
// for a key too long for the tables; with `refused` given, such settlements
// are listed there and passed over instead.
QVector<Auto_Journal> Gather_Auto_Journals(const Auto_Journal_Kind &kind, const QVector<Journal_Source> &settlements,
                                           QVector<Refused_Journal_Source> *refused = nullptr);

// The journals to lower for settlements taken out, each with the sum of its
// settlements as growing summed them. Two parties meeting in one key are not
// refused: each is summed apart, and lowering passes over the one whose
// journal it is not.
QVector<Auto_Journal> Gather_Lowered_Auto_Journals(const Auto_Journal_Kind &kind, const QVector<Journal_Source> &settlements);

class Auto_Journal_Clash : public db::DbError {
public:
    Auto_Journal_Clash(const Auto_Journal_Kind &kind, const QString &key, const QString &billNo);
};

// The settlements of a voucher that carry the kind's amount, in stored order.
QVector<Journal_Source> Journal_Sources(db::Connection &conn, const Auto_Journal_Kind &kind, const QString &voucherKey);

// Raises Auto_Journal_Clash when a journal in the books already belongs to
// another party than a settlement that would join it.
void Check_Auto_Journal_Clash(db::Connection &conn, const Auto_Journal_Kind &kind, const QVector<Journal_Source> &settlements);

// Makes each journal that is not in the books (its number from the "MJ"
// counter) and grows the others by the amount; the lines of a journal grow
// with it. Every change is relative to what is stored.
void Grow_Auto_Journals(db::Connection &conn, const Auto_Journal_Kind &kind, const QVector<Auto_Journal> &journals);
// Lowers the journals and their lines by the amounts; a journal is never
// removed, and one that belongs to another party is left alone.
void Lower_Auto_Journals(db::Connection &conn, const Auto_Journal_Kind &kind, const QVector<Auto_Journal> &journals);
// Removes the journal, header and lines, when its header stands at nothing.
void Remove_Emptied_Auto_Journal(db::Connection &conn, const QString &key);

// Each of these takes the journal's lines and then its header with their
// locks before it reads them, and keeps the locks until the action ends:
// two workstations changing one journal take turns, and neither works from
// rows another has changed since.

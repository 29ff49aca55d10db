#pragma once
// Who holds each open edit of a document, and each voucher line whose bill
// adjustments are open. Starting an edit takes the document's postings out
// (opening a line's adjustments takes its settlements out of their bills);
// when the workstation ends before Save or Cancel, these rows tell another
// workstation what to put back. A workstation counts as running while its
// lock is held (core/sessions.h).

#include "platform/db.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <functional>
#include <initializer_list>

// The holder table's kind of row for an opened line adjustment.
extern const QString Adjustment_Hold_Table;
// The kind of hold a voucher's delete takes while its user confirms it: the
// voucher's postings are still in the books meanwhile, so no statement
// leaves it out or names it.
extern const QString Voucher_Delete_Hold;

// An edit began (in the edit's transaction): the document of the table and
// id, opened by the window `kind` (whose settings say how it posts).
void Hold_Edit(db::Connection &conn, const QString &table, qint64 id, const QString &kind = QString());
// The edit ended by Save or Cancel.
void Release_Edit(db::Connection &conn, const QString &table, qint64 id);
// Whether this workstation may still end the edit: the row's InEdit is 1 and
// no other workstation holds it. False once the edit was put back as a dead
// workstation's (the flag cleared), so a save or cancel then would post it twice.
bool Edit_Still_Held(db::Connection &conn, const QString &table, qint64 id);
// What the user is told when Edit_Still_Held answers false.
QString Edit_Lost_Message();
// The same for the document: what ended this workstation's edit of it, the
// posting rebuild named where it was that (Note_Edit_Ended_By_Rebuild).
QString Edit_Lost_Message(db::Connection &conn, const QString &table, qint64 id);
QString Edit_Ended_By_Rebuild_Message();
// The posting rebuild cleared the edit of the workstation `wsKey`, which had
// ended: said at that workstation's Save should it come back. In the
// caller's transaction.
void Note_Edit_Ended_By_Rebuild(db::Connection &conn, const QString &table, qint64 id, const QString &wsKey);

void Hold_Adjustment(db::Connection &conn, const QString &lineKey);
void Release_Adjustment(db::Connection &conn, const QString &lineKey);
// Ends this workstation's hold of the line's opened adjustments, in the
// caller's transaction; false when it is gone: another workstation put the
// adjustments back as a dead workstation's, or the posting rebuild ran.
bool Take_Own_Adjustment(db::Connection &conn, const QString &lineKey);
// What the user is told when Take_Own_Adjustment answers false.
QString Adjustment_Lost_Message();
// Whether some workstation has the line's adjustments open: their weights
// are out of their bills until it confirms or abandons them, so nobody else
// may remove or open the line's settlements. Read with a lock, after the
// caller has locked the line's settlements, so the answer holds until the
// caller's transaction ends.
bool Adjustment_Open(db::Connection &conn, const QString &lineKey);
// What the user is told when a line's adjustments are open elsewhere, with
// who has them open and where (Adjustment_Holder_Text) when that is known.
QString Adjustment_Busy_Message(const QString &holder = QString());
// "RAMESH has them open on ACCOUNTS-PC (program 4711)."; "" when the hold
// names nobody (or cannot be read).
QString Adjustment_Holder_Text(db::Connection &conn, const QString &lineKey);

struct Dead_Hold {
    qint64 id = 0;
    QString table;
    qint64 docId = 0;
    QString kind;
    QString lineKey;
    QString workstation;
};
// The holds whose workstation has ended, adjustments first.
QVector<Dead_Hold> Dead_Holds(db::Connection &conn);
// Takes the hold away inside the caller's transaction; false when another
// workstation took it first (it is putting it back).
bool Take_Dead_Hold(db::Connection &conn, const Dead_Hold &hold);

// A document held open in Edit, or a voucher line whose bill adjustments are
// open: its entries are out of the books (and its settlements out of their
// bills) until it is saved, cancelled or put back, so a statement built
// meanwhile leaves it out.
struct Held_Document {
    QString document;    // "invoice GS001", "voucher CR 12"
    QDate date;          // its date (an opened line's, its voucher's); null where it has none
    QString user;        // who opened it; "" for a hold an older version wrote
    QString workstation; // the computer he opened it on; "" the same
};
// The kinds of documents held open in Edit, each by the table it is held by.
enum class Held_Kind {
    Sales,          // sale invoices (Inv_Mast)
    Purchases,      // purchase bills of the GST and VAT purchase windows (Pur_Mast)
    Reverse_Charge, // reverse-charge purchases (PurMast)
    Unregistered,   // purchases from unregistered dealers (PurchaseEntry)
    Vouchers,       // vouchers (mast_tra)
    Adjustments,    // voucher lines whose bill adjustments are open
};
constexpr int Held_Kinds = 6;

// Which of the documents held open a statement would hold, were they
// saved: a statement names in its notice only those it leaves out, never a
// document it could not have shown (a bank receipt on Form 201C, a purchase
// bill in the bank book, anything on the opening trial balance).
struct Held_Scope {
    // Of one kind, those the statement would show: none, every one, or
    // those whose stored row meets a condition. The row is `d`: a bill's or
    // a voucher's header (a voucher's lines are mast_trm by its autotrno),
    // for an opened line's adjustments each of its settlements (b_mast by
    // TrSubTrNo), one meeting it being enough.
    struct Kind {
        bool shown = true;
        QString where; // "": every one shown
    };
    std::array<Kind, Held_Kinds> kinds{};

    Kind &operator[](Held_Kind kind) { return kinds[std::size_t(kind)]; }
    const Kind &operator[](Held_Kind kind) const { return kinds[std::size_t(kind)]; }

    // Every document: the general ledger, the closing balances.
    static Held_Scope Everything() { return {}; }
    // Every document of these kinds, none of the others.
    static Held_Scope Of(std::initializer_list<Held_Kind> shown);
    // None: a statement of openings alone.
    static Held_Scope Nothing() { return Of({}); }
    // The bills that move the stock: sale invoices and purchase bills.
    static Held_Scope Item_Bills() { return Of({Held_Kind::Sales, Held_Kind::Purchases}); }
    // The sale invoices alone: the sale registers and returns.
    static Held_Scope Sale_Bills() { return Of({Held_Kind::Sales}); }
    // The purchase bills alone: the purchase registers.
    static Held_Scope Purchase_Bills() { return Of({Held_Kind::Purchases}); }
    // The vouchers alone: the journal register, the bank reconciliation.
    static Held_Scope Vouchers_Only() { return Of({Held_Kind::Vouchers}); }

    // Of the kind, only those that also meet the condition (on `d`).
    Held_Scope &narrow(Held_Kind kind, const QString &where);
    // Of every kind, only those dated from `from` to `to`, both days
    // included; a null bound leaves its side open, and a document without a
    // date stays in. A statement of a period shows no document dated
    // outside it: one that carries a balance or a stock brought forward
    // shows every document up to its last day (`from` null), one that reads
    // the closing balances every document whatever its date (not dated).
    Held_Scope &dated(const QDate &from, const QDate &to);
    // Narrowed to the documents that post to one of the accounts (a select
    // of their ids, Master.Autotrno): a bill by its party, its sales or
    // purchase account and the accounts of its taxes and charges; a voucher
    // by its lines' accounts, and by the automatic journal of its
    // settlements' discount (TDS) where discountLedger (tdsLedger) is one of
    // them; a line's opened adjustments by their party and those journals.
    // A statement of some accounts' postings: a book, the ledgers asked, the
    // outstanding of the parties asked.
    Held_Scope within(const QString &accounts, qint64 discountLedger = 0, qint64 tdsLedger = 0) const;
    bool holdsNothing() const;
};
// Every document of the year held open, on any workstation, oldest first;
// those the scope keeps.
QVector<Held_Document> Documents_In_Edit(db::Connection &conn, const Held_Scope &scope = Held_Scope::Everything());
// Who holds the document open, as its refusal tells another user: "RAMESH
// has it open in Edit on ACCOUNTS-PC."; "" when nobody is named (or the
// holds cannot be read: the refusal stands without the name).
QString Edit_Holder_Text(db::Connection &conn, const QString &table, qint64 id);
// What a statement built meanwhile says of them, each named with its date
// ("invoice B013 dated 12/05/2026 (by RAVI)"); "" when there are none.
QString Documents_In_Edit_Notice(const QVector<Held_Document> &held);

// The documents a statement leaves out because they are open in Edit, by
// what its reads know them by. From the start of an edit the document's
// postings are out of the closing balances, the item stock and the
// automatic journals, and a two-grid invoice's stored rows change before it
// is saved: a statement that read its rows would give figures that hold
// together with none of that. So every statement reads the books without
// the held documents, as the trial balance reads them.
class Held_Out {
public:
    // Nothing held.
    Held_Out() = default;
    // The holds of the year database `database` (conn's own when empty);
    // none where the database keeps no holds.
    static Held_Out Read(db::Connection &conn, const QString &database = QString());
    // The holds as the statement that carries the conditions finds them:
    // each condition reads the holder table itself, so a statement that
    // reads the books in one go leaves out the documents held at its own
    // moment, whoever begins or ends an edit between this call and it. A
    // list read beforehand would leave in a document taken into Edit
    // meanwhile, whose rows may be half rewritten by then. No condition
    // where the database keeps no holds.
    static Held_Out In_Statement(db::Connection &conn, const QString &database = QString());

    // " AND column NOT IN (...)" where column holds the ids of the
    // document table's rows (a header's Autotrno, a line's MainAuto); for
    // mast_tra the column holds a voucher's key (autotrno). "" when none of
    // the table is held.
    QString Not_Held(const QString &table, const QString &column) const;
    // The same for a bill key of the bill-wise file: the bills of held
    // sale and purchase documents and of held vouchers' lines.
    QString Not_Held_Bill(const QString &column) const;
    // The same for a settlement (b_mast, alias): those of held vouchers
    // and those of lines whose adjustments are open, which the bills'
    // received amounts no longer carry.
    QString Not_Held_Settlement(const QString &alias) const;
    // A derived table (BAutotrno, weight) of what the held vouchers'
    // settlements still weigh in their bills' received amounts; "" when
    // nothing is held.
    QString Held_Settlement_Weights() const;
    // conditions (" AND ...", as Not_Held and its kin give them) tested
    // only where the statement carrying them finds a hold at its own
    // moment. The holder table is read once for the whole statement, so a
    // statement over a year's rows tests none of them while nothing is held
    // (where each row's test would cost the statement as much as half its
    // own work), and leaves out just what the conditions do otherwise.
    QString If_Any_Held(const QString &conditions) const;

private:
    // The reads of the holder table the conditions of In_Statement carry.
    QString Held_Ids(const QString &table) const;
    QString Held_Voucher_Keys() const;
    QString Held_Bill_Keys() const;
    QString Adjusted_Lines() const;

    QString m_database;
    bool m_inStatement = false;
    QMap<QString, QStringList> m_ids; // by document table, lower case: its ids, or for mast_tra quoted keys
    QStringList m_billKeys;           // quoted
    QStringList m_adjustedLines;      // quoted
};

// Putting back the edits of ended workstations, set up by the program (the
// steps live with the documents): answers what it did in a sentence for the
// status line, "" when there was nothing to do.
void Set_Dead_Edit_Sweeper(std::function<QString(db::Connection &)> sweeper);
// Where the main window shows a passing message.
void Set_Status_Line(std::function<void(const QString &)> show);
void Show_Status_Line(const QString &text);
// Makes the holder table in a year that lacks it (outside any transaction).
void Ensure_Edit_Holds_Table(db::Connection &conn);
// Runs the sweeper on the open year (at start-up and when an entry window
// opens) and shows its sentence; a failure is shown there too and stops nothing.
void Put_Back_Dead_Edits_Now();

// Whether the document's edit is held by this run (its key, and the
// computer and program it names), taken by a window of `kind`, and still
// flagged: a window of this run whose edit's start was
// stored and never shown (its server gone right after) takes it up again
// rather than refuse it as another's. The caller checks that none of its
// own windows has it open.
bool Edit_Held_Here(db::Connection &conn, const QString &table, qint64 id, const QString &kind);

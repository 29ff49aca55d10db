#pragma once
// The posting rebuild: the open year's ledger closing balances, its bill-wise
// file with the received amounts, the voucher lines' advance amounts and the
// automatic discount and TDS journals, made again from the documents.
//
// The job keeps the steps and their order as the saving windows' rules give
// them, but each kind of posting is one statement over the whole year:
//
//   balances   reset to the opening balance, then one UPDATE per kind of
//              posting (voucher headers, voucher lines, the single-item
//              purchases, the purchase bills of both tables, the sales
//              invoices, the discount and TDS of the settlements), each adding
//              the exact decimal sum of the kind's movements per ledger and
//              rounding the new balance once, as a statement per movement
//              rounds it after each; amounts are rounded where the movement
//              rounds them (half to even: an invoice's net amount for its
//              party, a purchase's or a single-item purchase's amount)
//   bills      the opening bills kept, the bills of bill-wise voucher lines
//              and of documents made by INSERT ... SELECT, the received
//              amounts by one grouped UPDATE over the settlements, all into
//              a table of the job's connection; a_mast then takes only the
//              rows that differ
//   advances   a receipt or payment line offers its amount less the money of
//              its own settlements, never below 0; every other line 0
//   journals   the settlements walked by date, voucher, line and bill, grouped
//              by the voucher window's own journal rules and compared with
//              the automatic journals the books hold: one whose header and
//              lines are exactly as the job would write them (its number,
//              the rows' ids and the stamps of whoever made it aside) keeps
//              its rows and number; the other automatic journals' rows go,
//              and the journals not kept are written, numbered from a block
//              of the "MJ" counter in the order the walk opens them
//              (discount before TDS). The automatic journals are never
//              posted as vouchers: their settlements post their amounts.
//
// A ledger missing from Master takes nothing, and the lines of a voucher
// whose header is missing or was a placeholder are never posted. A document
// a live workstation holds in Edit ends the job out of the books, as its
// edit's start left it (Held_Edits).
//
// The settlements' walk and the documents' balance sums are read on a
// session of the job's own, beside the voucher postings, once the job holds
// every row they read: they see the rows the job would see. (Run inside a
// caller's transaction, the job reads them itself.)
//
// The whole job is one transaction, run as a job that writes across the
// year (Run_Year_Job): it first holds off every workstation's action (those
// in progress end first, those begun meanwhile wait for it and then count
// once on the rebuilt figures), and takes shared locks on what it reads and
// exclusive locks on what it writes. A failure rolls everything back.

#include "platform/db.h"
#include "vouchers/autojournals.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <QVector>
#include <stdexcept>

struct Posting_Rebuild_Setup {
    QString commonDb;   // qualifies the company rows and the year's row
    qint64 company = 0; // cauto of the year's row
    int startYear = 0;  // myear of the year's row
    QDate today;        // the posting date written
    Auto_Journal_Kind discount;
    Auto_Journal_Kind tds;
};

// The open company and year of the session.
Posting_Rebuild_Setup Open_Year_Rebuild_Setup();

// Settlements whose voucher is no longer in the books, removed as the job
// begins: how many, and what they had taken off their bills ("0.00" form).
struct Voucherless_Settlements {
    int count = 0;
    QString amount;
};

struct Posting_Rebuild_Report {
    Voucherless_Settlements voucherless;
    int journals = 0;        // automatic journals the settlements make
    int journalsWritten = 0; // of them, written afresh (the others were in the books as they come out)
    QStringList refused; // discount or TDS amounts posted but kept out of a journal, with why
    // The connection lost as the job's COMMIT went, the job found stored:
    // what the clerk is told of it ("" when its COMMIT was answered).
    QString foundStored;
};

// A step that failed; everything the job wrote is rolled back, unless the
// connection went as its COMMIT did and the server cannot tell whether it
// stored it (`untold`).
class Posting_Rebuild_Failed : public std::runtime_error {
public:
    Posting_Rebuild_Failed(const QString &step, const QString &why, bool untold = false);
    QString step() const { return m_step; }
    QString why() const { return m_why; }
    bool untold() const { return m_untold; }
    QString message() const; // what the window shows

private:
    QString m_step, m_why;
    bool m_untold = false;
};

// The order the settlements are walked in for their journals: by date, voucher,
// line and bill, then by the rest of the row, so that even two settlements of
// one line and bill always come in the same order.
extern const QString Settlement_Walk_Order;

// Told after each step with the progress it reached (20 ... 100) and its name.
using Posting_Rebuild_Progress = std::function<void(int percent, const QString &step)>;

// Runs the whole job in one transaction on conn (the open year's database).
// What it still meets of other sessions (a deadlock, rows held long) is
// retried as a clerk's action is. Raises Posting_Rebuild_Failed, its reason
// in the program's words.
Posting_Rebuild_Report Rebuild_Postings(db::Connection &conn, const Posting_Rebuild_Setup &setup,
                                        const Posting_Rebuild_Progress &progress = {});

// The documents workstations still hold in Edit as the job begins. Their
// postings are out of the books from the edit's start to its Save or
// Cancel, which posts them once; the job leaves their holds and flags as it
// leaves a new voucher's place being keyed, and ends with them out of the
// books as their edits' starts left them. A hold whose workstation has
// ended is cleared, its flag with it, and its document posted as stored.
struct Held_Edits {
    QMap<QString, QStringList> documents; // by document table, lower case: the ids held in Edit
    QVector<qint64> vouchers;             // vouchers held in Edit
    QVector<qint64> flaggedVouchers;      // every voucher a live hold keeps flagged (its delete's too)
};

// The steps, in the job's order; each works inside the caller's transaction.
Held_Edits Set_Editing_False(db::Connection &conn, const QString &commonDb);
// Holds what the job reads and records the posting date.
void Db_Load(db::Connection &conn, const Posting_Rebuild_Setup &setup);
// The settlements of receipt and payment vouchers no longer in the books,
// kept in b_mastdel and removed (the job then makes the bills without them).
Voucherless_Settlements Remove_Voucherless_Settlements(db::Connection &conn);
// What the job's report says of them; "" for none.
QString Voucherless_Settlements_Text(const Voucherless_Settlements &removed);
void Master_Clupdate(db::Connection &conn);
// The steps that write bills write them into billFile: a_mast itself once it
// has been cleared, or the wanted bills the job compares with a_mast at the end.
void Transaction_Main_Update(db::Connection &conn, const QString &billFile = QStringLiteral("a_mast"));
void Post_Documents(db::Connection &conn, const QString &billFile = QStringLiteral("a_mast"), const Held_Edits &held = {});
Posting_Rebuild_Report Bfile_Updation(db::Connection &conn, const Posting_Rebuild_Setup &setup,
                                      const QString &billFile = QStringLiteral("a_mast"));

// What the posting window does when it opens: ledgers without an opening
// balance get 0 as their opening; their closing balance is kept (an empty one
// becomes 0), so postings made meanwhile are not lost when the job is not run.
void Clear_Empty_Openings(db::Connection &conn);

// The entry register of the year: its rows, and emptying it.
qint64 Entry_Register_Rows(db::Connection &conn);
void Empty_Entry_Register(db::Connection &conn);

// Frees every job lock other users left, except the exclusive jobs' own.
void Release_Other_Job_Locks(db::Connection &conn);

// ---- the settlement clean-up ------------------------------------------------

// Told as a walk starts and ends: its status text, the rows walked and how many.
using Cleanup_Progress = std::function<void(const QString &status, int position, int count)>;

struct Cleanup_Report {
    int removed = 0; // settlement rows moved to b_mastdel
};

// Settlements whose voucher line or note is gone are copied to b_mastdel,
// taken out of their bills' received amounts and removed; one transaction.
Cleanup_Report Clean_Orphan_Settlements(db::Connection &conn, const Cleanup_Progress &progress = {});

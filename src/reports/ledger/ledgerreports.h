#pragma once
// The ledger window's documents: the journal register ("J/V"), the general
// ledger ("GLSimple"), the summary ledger in total ("SumLed") or by month
// ("MonthlyLedger"), the cash and bank books ("CashBook", "BankBook"), the
// daily books ("DailyBankCash"), the cleared and uncleared bank lists
// ("Bank ReconC", "Bank ReconU") and the voucher checklists ("ChkCashR",
// "ChkCashP").
//
// All but the journal read the temporary ledger of this workstation (the
// rows whose WsKey is its Workstation_Key): the ledgers join `ledger` to
// `tempmast` on the account and the company, so the tax and charge rows of
// accounts nobody marked stay out, and each account's running balance starts
// at its `tempmast` balance and adds debit less credit.

#include "platform/report/report.h"
#include "reports/ledger/ledgerbuild.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

// The documents and their binding blocks. Once, at start.
void Register_Ledger_Reports();

// The largest figures a ledger's rows can print, known before they are
// read: a line's own amount, an account's total of its debits or of its
// credits (a month's or a day's is no larger), and a balance (the account's
// opening with the larger of the two totals). The entries' figure columns
// are as wide as these print at the body size. The defaults are a firm's
// everyday figures, for a document laid out before its rows are known.
struct Ledger_Reach {
    double line = 99999999.99;
    double total = 9999999.99;
    double balance = 99999999.99;
    // The longest voucher number, in characters: the number column is as
    // wide as that many digits, up to six; a longer number takes its room
    // from the particulars on its own line.
    int number = 6;
};
// One grouped pass over the workstation's temporary ledger (the rows
// Ledger_Report_Sql reads), never its rows in memory.
QString Ledger_Reach_Sql(const QString &owner);
Ledger_Reach Read_Ledger_Reach(db::Connection &conn, const QString &owner);
// The same reach of the ledger a build of request would make, read before
// it is built: one grouped pass over the books, each kind of document
// summed per account, the voucher lines in parts of about linesPerRead
// lines (Ledger_Builder::Account_Reach_Sql), by at most Reach_Readers
// statements at once, each on a connection of its own: for a ledger shown
// while it is built, whose first accounts' rows are no measure of the later
// ones'.
inline constexpr int Reach_Readers = 8;
Ledger_Reach Read_Books_Reach(db::Connection &conn, const Ledger_Build_Request &request, const Ledger_Build_Options &options,
                              qint64 linesPerRead = 25000);
// Lays a ledger on the entries' columns ("Ledger", "LedgerNeg", "BCLedger",
// "DailyBook", the bank lists "BRecList") out for reach: its entries'
// objects, its subreport's too, move to the columns
// sized for it. Another document is left as it is.
void Fit_Ledger_Columns(report::Report &rep, const Ledger_Reach &reach);

report::ReportDef Journal_Document();
report::ReportDef Ledger_Document();
// The negative cash and bank register ("LedgerNeg"), on the ledger's layout.
report::ReportDef Negative_Register_Document();
report::ReportDef Summary_Ledger_Document();
report::ReportDef Monthly_Ledger_Document();
report::ReportDef Book_Document();
report::ReportDef Daily_Book_Document();
report::ReportDef Bank_List_Document();
report::ReportDef Checklist_Document();

// The rows the ledgers read: each account of the workstation's tempmast
// with its ledger rows (one row with no entry for an account without any).
QString Ledger_Report_Sql(const QString &owner);

// Reads rows when the document lays them out: not before, so that no
// statement run meanwhile on the connection takes them all in.
using Rows_Read = std::function<std::shared_ptr<db::Row_Stream>()>;

// The read of a ledger's rows with how far the whole ledger's figures
// reach, where its rows are read while they are built (none where they were
// built whole before they are read: the temporary ledger tells it then).
struct Ledger_Read {
    Rows_Read rows;
    std::optional<Ledger_Reach> reach;
    std::shared_ptr<db::Row_Stream> operator()() const { return rows(); }
    explicit operator bool() const { return bool(rows); }
};

// A whole build made on a connection of its own (with the parameters
// given) while the rows of its first part are shown from another: started
// at once. Letting go of it before it is done stops it: its session is
// ended, which takes its transaction, and so its rows, with it. The build
// is the ledger's (Build_Ledger) or any other fill of scratch copies that
// the rows are then read from on its connection.
class Whole_Ledger_Build {
public:
    Whole_Ledger_Build(const db::ConnectionParams &params, const Ledger_Build_Request &request, const Ledger_Build_Options &options);
    // Any build of the scratch tables: build runs on the build's connection.
    Whole_Ledger_Build(const db::ConnectionParams &params, std::function<void(db::Connection &)> build);
    ~Whole_Ledger_Build();
    Whole_Ledger_Build(const Whole_Ledger_Build &) = delete;
    Whole_Ledger_Build &operator=(const Whole_Ledger_Build &) = delete;

    bool done() const { return m_done; }
    // The build's connection once the build is done (waits for it); what
    // it met is raised here.
    db::Connection &connection();
    // Has sql's rows opened on the build's connection, by the build's own
    // thread, as soon as the build ends and before done() says so: what the
    // server does before a read's first row (a sort of the whole copy, a
    // join) is then done there, never on the thread that shows the rows.
    // The session sends one read at a time, so the reads asked for before
    // the last are read whole by then and only the last is still on its
    // way (its first row in): ask for the largest last. Asking for a read
    // already asked for changes nothing; false once the build has ended.
    bool openWhenDone(const QString &sql);
    // sql's rows on the build's connection once the build is done (waits
    // for it): those opened for them as the build ended, or opened now.
    std::shared_ptr<db::Row_Stream> rows(const QString &sql);

    // For tests: run on each whole build's connection, on its thread, just
    // before it builds (none otherwise).
    static std::function<void(db::Connection &)> &Before_Build();

private:
    void openAsked();

    db::ConnectionParams m_params;
    db::Connection m_conn;
    std::atomic<qint64> m_session{0};
    std::atomic<bool> m_done{false}, m_stop{false};
    std::exception_ptr m_failure;
    std::mutex m_asking;
    QStringList m_asked;    // under m_asking
    bool m_ended = false;   // under m_asking: no more reads are opened
    // Opened as the build ended, until they are taken (before m_conn goes).
    std::vector<std::pair<QString, std::shared_ptr<db::Row_Stream>>> m_opened;
    std::thread m_thread; // last: starts once the members it uses exist
};

// The read of rows shown while their whole build is made: sql's rows on
// conn (the first part, built there) at once, then, once the whole build is
// done, sql's rows on its connection (opened there as the build ends, see
// Whole_Ledger_Build::openWhenDone; wholeSql there where given, the same
// rows read otherwise), which the read keeps until they are read. Where the
// whole build's first rows are those of the first part,
// the rest follow them; where the books changed between the two builds,
// the whole build's rows take the place of the first part's and the
// document is laid out anew from them (db::Row_Stream::followWithWhole), so
// that it is of one moment. Letting go of the read or its rows before then
// stops the build.
Rows_Read Read_While_Built(db::Connection &conn, const QString &sql, std::shared_ptr<Whole_Ledger_Build> whole,
                           const QString &wholeSql = QString());

// How far the first part of a list shown while the whole is built reaches:
// rows enough for more than a page (each key's counted up to rows), among
// so many keys at the most.
struct Ledger_Head {
    int rows = 120;
    int accounts = 64;
};

// The first of keys (in the list's order; read up to reach.accounts + 1 of
// them) whose rows, as rowsOf counts them (up to reach.rows each), are
// enough for more than a page, among reach.accounts at the most. all: they
// are every key, so that the first part is the whole.
struct First_Keys {
    QStringList ids;
    bool all = false;
};
First_Keys Find_First_Keys(const QStringList &keys, const Ledger_Head &reach, const std::function<int(const QString &id)> &rowsOf);

// Builds the general ledger of request on conn (or a cash or bank book,
// daily or whole: the same build, another document) and answers the read of
// its rows, those Ledger_Report_Sql reads after Build_Ledger, sent while they
// are still being made: the first accounts in the document's order are
// built on their own (through the documents' account indexes) and their
// rows come at once; the rest come from the whole build, made meanwhile on
// a connection of its own and read there once it is done
// (Row_Stream::waiting until then). Where the accounts marked are few, or
// the build reads more than the open year, the whole build is made here on
// conn, as Build_Ledger makes it. conn's scratch copies hold the first
// accounts' rows alone otherwise. A failure of the build made here is
// raised here; one of the whole build where its rows are read. Letting go
// of the read or its rows before the whole build is done stops that build.
// The first accounts reach as far as head says, by their voucher lines of
// the period.
// The whole ledger's reach comes with the read where the first accounts are
// built on their own, read from the books (Read_Books_Reach) on a connection
// of its own while they are built.
Ledger_Read General_Ledger_Rows(db::Connection &conn, const Ledger_Build_Request &request, const Ledger_Build_Options &options,
                                const Ledger_Head &head = Ledger_Head());
// The ledger window hands the read of its build to the document's binding
// (the general ledger's or a book's), which binds its rows for the next
// layout, its figure columns sized for the whole ledger's reach.
void Keep_General_Ledger_Rows(Ledger_Read read);
// The bank lists' entries: each bank of the workstation's tempmast, with
// its balance brought forward, and its ledger rows in date order.
QString Bank_List_Entries_Sql(const QString &owner);
// The reach of those entries (Bank_List_Entries_Sql's rows), taken from
// the rows the list prints as they are read: what Read_Ledger_Reach gives
// for the same banks, without a second pass over the temporary ledger.
Ledger_Reach Bank_List_Entries_Reach(const db::Packed_Rows &entries);

// The journal register's rows, every voucher line of the year; the period
// reaches the report through its formulas. The vouchers open in Edit are
// left out, as from every statement.
QString Journal_Sql(const Held_Out &held);

// The formula values the ledger window's reports take.
// 'From Date : 01/04/2019  To Date : 31/03/2020'
QString Period_Caption(const QDate &from, const QDate &to);
// 'From Date: 01/04/2019 To Date : 31/03/2020'
QString Summary_Period_Caption(const QDate &from, const QDate &to);
// date( 2019,04,01)
QString Journal_Date(const QDate &date);

// Not a test: prints how long a user waits for the ledger-family documents
// of generated years of the sizes given on its command line (100,000
// documents when none is), each year made and read in turn in one run,
// from the request to the
// document's first page laid out (the build, the document's own read, the
// layout of its first page as the viewer shows it) and to its last, each
// beside the time of one plain aggregate over the same postings in the same
// run, and the program's peak memory while it lays the ledger of every
// account out to its last page: the ledger of every account for the whole year, the same again by the
// same workstation, the ledger of every account from the middle of the year,
// the cash book and the daily cash book, the ledger of the busiest account,
// the date-wise trial balance and the purchase and sale audit registers of
// the year. Each beside `ledger reg` of the same rows (or `ledger bal` for a
// summary), run over the year's postings exported to a journal in the same
// run. Each year is named as the chooser names it ("D..."); the one before
// is dropped before the next is made. At the end, each document's wait to
// its last page from the smallest year to the largest, beside the growth of
// `ledger reg` and `ledger bal` over the same years. Then the same
// documents as the user sees them (support/screenclock.h): the ledger of
// every account and of the busiest account alone, the cash book, the daily
// cash book and both audit registers of each year, viewed through the
// preview window, printed at the end as one table. BENCH_ONLY=screen runs
// that table alone, BENCH_ONLY=audit the audit registers alone (without
// the `ledger` references of every account or the table). With BENCH_PAIR
// (support/benchpair.h) the sale audit register alone, in rounds beside
// the same of another checkout (release 1.5.1: this file and
// support/bench*.h copied over its own and built there) on the kept year
// (BENCH_YEAR, with one size): from View to its last page painted, and the
// rows of its whole build read and laid out.
#include "company/years.h"
#include "core/scratch.h"
#include "core/session.h"
#include "core/settings.h"
#include "reports/ledger/ledgerbuild.h"
#include "reports/ledger/ledgerreports.h"
#include "reports/registers/registerreports.h"
#include "reports/registers/registers.h"
#include "schema/create.h"
#include "support/benchclock.h"
#include "support/benchpair.h"
#include "support/ledgercli.h"
#include "support/screenclock.h"
#include "support/testdb.h"
#include "support/yeargen.h"
#include "viewer/RepForm.h"
#include "viewer/instances.h"
#include "viewer/request.h"

#include <QApplication>
#include <QCryptographicHash>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

struct Shown {
    double first = 0; // the read and the first page
    double whole = 0; // the read and every page
    int pages = 0;
};

// The document read and laid out as the viewer gets it: its own stored
// command, or the rows of sql bound to its first table as its window binds
// them.
Shown Read_And_Lay_Out(const report::ReportDef &def, const QString &sql = QString())
{
    report::Report rep(def);
    const double read = test::Seconds([&] {
        if (!sql.isEmpty())
            Bind_Recordset(rep, 1, Common_Conn, sql);
    });
    Shown shown;
    shown.first = read + test::First_Page_Seconds(rep, &shown.pages, &shown.whole);
    shown.whole += read;
    return shown;
}

// The document laid out as the ledger window shows it: its rows bound from
// the window's build for the layout, the first accounts' rows while the
// rest are still being built. first_page and last_page, when given, receive
// the texts of those pages.
Shown Lay_Out_Window_Read(const report::ReportDef &def, const Rows_Read &read, QStringList *first_page = nullptr,
                          QStringList *last_page = nullptr)
{
    report::Report rep(def);
    Shown shown;
    std::unique_ptr<report::Pagination> layout;
    shown.first = test::Seconds([&] {
        if (read)
            rep.SetDataSourceOnce(1, report::Rows::From_Stream(read()));
        layout = std::make_unique<report::Pagination>(rep);
        layout->layOutTo(1);
    });
    if (first_page)
        for (const report::PageItem &item : layout->page(0).items)
            *first_page << item.text;
    shown.whole = shown.first + test::Seconds([&] { layout->layOutAll(); });
    shown.pages = layout->pagesFinished();
    if (last_page && shown.pages > 0)
        for (const report::PageItem &item : layout->page(shown.pages - 1).items)
            *last_page << item.text;
    return shown;
}

// Where a document's read goes, from one read of its statement as the
// document reads it (its rows as they come): the server's work until its
// first row (its join and sort), then the rest of the rows' way to the
// client with their keeping. Both parts come from the same read, so neither
// carries another run's noise.
void Print_Read_Parts(db::Connection &conn, const QString &sql)
{
    std::shared_ptr<db::Row_Stream> rows;
    const double first = test::Seconds([&] {
        rows = conn.executeStreamed(sql);
        rows->fetch(0);
    });
    int count = 0;
    const double rest = test::Seconds([&] {
        for (; rows->fetch(count); ++count)
            rows->release(count);
    });
    std::printf("  the read alone %.2f s: the server until its first row %.2f s, the %d rows' transfer and keeping %.2f s\n",
                first + rest, first, count, rest);
}

// The sale audit register of a year of 100,000 documents, from the request
// to its last page laid out, as a share of the plain aggregate: what it took
// when a bill's rows of each kind were read by a statement of their own.
const char *const Sale_Audit_Last_Page_Target = "at most 44 x";

// The same as the user reaches it, from View to its last page painted,
// beside release 1.5.1's round by round on one kept year (BENCH_PAIR).
const char *const Paired_Sale_Audit = "sale audit register, View to its last page painted";
const char *const Paired_Sale_Audit_Target = "at most 44 x its plain aggregate, at most 1.0 x release 1.5.1";
// Its whole build's rows read and laid out.
const char *const Paired_Sale_Audit_Layout = "sale audit register, its rows read and laid out";

// As the register window's View asks for an audit register, viewed
// through the preview window.
test::Screen_Figures Audit_On_Screen(bool purchases, const QDate &from, const QDate &to)
{
    const QString mode = purchases ? QStringLiteral("PurAuditReg") : QStringLiteral("SaleAuditReg");
    return test::Time_On_Screen([&] {
        const Audit_Mode a = Audit_Mode_Of(mode);
        Audit_Posting(mode, from, to);
        report::Report &rep = Report_Instance(a.key);
        rep.setFormulaText(1, Formula_Text(Company_Name));
        rep.setFormulaText(2, Formula_Text(Company_Address));
        rep.setFormulaText(3, Formula_Text(Company_Phone));
        rep.setReportTitle(Audit_Title(a, from, to));
        Report_Key = a.key;
        RepForm::Show_Report(nullptr);
    });
}

// What the whole build of the sale audit register gives its document, in
// the order the document reads it, leaving out the rows' ids and owner.
QString Sale_Audit_Digest(const QString &year, const QDate &from, const QDate &to)
{
    const Ledger_Build_Request audit = Session_Build_Request(from, to, QStringLiteral("SaleAuditReg"));
    Build_Audit_Ledger(Common_Conn, audit, Audit_Options(false));
    std::shared_ptr<db::Row_Stream> rows = Common_Conn.executeStreamed(Audit_Rows_Sql(audit.owner, year));
    QCryptographicHash hash(QCryptographicHash::Md5);
    QVector<int> kept;
    int count = 0;
    for (; rows->fetch(count); ++count) {
        if (count == 0)
            for (int c = 0; c < rows->fieldCount(); ++c) {
                const QString name = rows->fieldInfo(c).name;
                if (name.compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0 && name.compare(QLatin1String("WsKey"), Qt::CaseInsensitive) != 0)
                    kept << c;
            }
        for (int c : kept) {
            hash.addData(rows->text(count, c));
            hash.addData("|");
        }
        hash.addData("\n");
        rows->release(count);
    }
    return QStringLiteral("%1 rows, digest %2").arg(count).arg(QString::fromLatin1(hash.result().toHex().left(16)));
}

using test::Peak_Memory_MB;
using test::Reset_Peak_Memory;

qint64 Owner_Rows(const QString &owner)
{
    return Common_Conn.scalar("SELECT COUNT(*) FROM ledger WHERE WsKey = '" + db::Escape_Text(owner) + "'").toLongLong();
}


// The listings of a year of `documents` documents made anew, or of the
// year an earlier run kept (BENCH_KEEP) read again as it is, each wait to
// its last page noted in growth.
void Run_On_Screen(int documents, const QString &journal, double ledgerReg, double aggregate, test::Screen_Table &table);

void Run_Year(int documents, const QString &kept, test::Growth &growth, test::Screen_Table &table)
{
    const QString year = kept.isEmpty() ? Year_Db_Name_For(5, 2018) : kept;
    Year_Conn.close();
    Year_Db_Name = year;
    Company_No = 5;
    Year_Start_Date = QStringLiteral("01/04/2018");
    Year_End_Date = QStringLiteral("31/03/2019");
    Branch_Str = QStringLiteral("Z");
    if (kept.isEmpty()) {
        Server_Conn.exec("DROP DATABASE IF EXISTS `" + year + "`");
        Server_Conn.exec("CREATE DATABASE `" + year + "`");
        Year_Conn.open(test::Server_Params(year));
        schema::Create_Tables(Year_Conn, schema::Kind::Year);
        test::Year_Plan plan;
        plan.documents = documents;
        test::Year_Made made;
        const double generated = test::Seconds([&] { made = test::Generate_Year(Year_Conn, plan); });
        std::printf("generated %d documents, %lld postings, %d ledgers in %.2f s%s%s\n", made.documents,
                    static_cast<long long>(made.postings), made.ledgers, generated,
                    qEnvironmentVariableIsSet("BENCH_KEEP") ? ", kept as " : "",
                    qEnvironmentVariableIsSet("BENCH_KEEP") ? qPrintable(year) : "");
        Year_Conn.execute(QStringLiteral("ANALYZE TABLE mast_trm, Inv_Mast, Pur_Mast, Master"));
    } else {
        // The company's databases of the year are found by its suffix.
        Db_Suffix = year.mid(8);
        Year_Conn.open(test::Server_Params(year));
        std::printf("the kept year %s: %lld voucher lines, %lld bills, %lld ledgers\n", qPrintable(year),
                    Year_Conn.scalar(QStringLiteral("SELECT COUNT(*) FROM mast_trm")).toLongLong(),
                    Year_Conn.scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM Inv_Mast) + (SELECT COUNT(*) FROM Pur_Mast)")).toLongLong(),
                    Year_Conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Master")).toLongLong());
    }

    const double aggregate = test::Aggregate_Seconds(Common_Conn, test::Plain_Aggregate_Sql(year));
    std::printf("plain aggregate (sum per ledger of every posting): %.3f s\n", aggregate);
    if (test::Paired_Side()) {
        // One side of a round: a view to warm the server, then the one timed.
        const QDate from(2018, 4, 1), to(2019, 3, 31);
        Audit_On_Screen(false, from, to);
        test::Build_Figures f = test::Measure_On_Screen(Common_Conn, [&] { return Audit_On_Screen(false, from, to); });
        f.reference = aggregate;
        f.rows += QStringLiteral("; ") + Sale_Audit_Digest(year, from, to);
        test::Print_Side(Paired_Sale_Audit, f);
        // The rows of that whole build read and laid out to the last page.
        Shown laid;
        test::Build_Figures layout = test::Measure_Build(
            Common_Conn, [&] { laid = Read_And_Lay_Out(Audit_Register_Document(), Audit_Rows_Sql(Workstation_Key(), year)); });
        layout.wall = laid.whole;
        layout.reference = aggregate;
        layout.rows = QStringLiteral("%1 pages").arg(laid.pages);
        test::Print_Side(Paired_Sale_Audit_Layout, layout);
        return;
    }
    // The same postings for `ledger`.
    const QString journal = test::Temp_Folder() + QStringLiteral("/year.ledger");
    qint64 transactions = 0;
    const double exported = test::Seconds([&] { transactions = test::Export_Journal(Common_Conn, year, journal); });
    // BENCH_ONLY=audit: the audit registers alone, without the references
    // of every account.
    const bool auditOnly = qEnvironmentVariable("BENCH_ONLY") == QLatin1String("audit");
    const double ledgerReg = auditOnly ? 0.0 : test::Ledger_Seconds(journal, {QStringLiteral("reg")});
    const double ledgerBal = auditOnly ? 0.0 : test::Ledger_Seconds(journal, {QStringLiteral("bal")});
    std::printf("journal of %lld transactions exported in %.2f s; `ledger reg` of every account %.2f s, `ledger bal` %.2f s\n",
                static_cast<long long>(transactions), exported, ledgerReg, ledgerBal);
    growth.note(QStringLiteral("`ledger reg` of every account (for reference)"), documents, ledgerReg);
    growth.note(QStringLiteral("`ledger bal` (for reference)"), documents, ledgerBal);
    if (qEnvironmentVariable("BENCH_ONLY") == QLatin1String("screen")) {
        Run_On_Screen(documents, journal, ledgerReg, aggregate, table);
        return;
    }
    // A listing's wait to its first and to its last page, the last beside
    // `ledger reg` of the same rows.
    auto listing = [&](const char *name, double first, double last, const QStringList &query) {
        const double reg = query == QStringList{QStringLiteral("reg")} ? ledgerReg : test::Ledger_Seconds(journal, query);
        std::printf("%s: first page %.2f s (target under 1 s at 400k), last page %.2f s\n", name, first, last);
        growth.note(QString::fromUtf8(name).remove(QStringLiteral(", request to first page")) + QStringLiteral(" to its last page"), documents,
                    last);
        test::Print_Ratio(qPrintable(query.join(' ')), last, reg, "at most 1.0 x");
    };

    const QDate yearFrom(2018, 4, 1), yearTo(2019, 3, 31);
    const QString owner = Workstation_Key();
    // The ledger window's way: the first accounts built and shown while
    // the whole build is made on a connection of its own.
    auto ledger = [&](const char *name, const QDate &from, const char *target, const QStringList &query, bool memory = false,
                      bool compare = false) {
        const Ledger_Build_Request request = Session_Build_Request(from, yearTo, QStringLiteral("General Ledger"));
        const double before = Peak_Memory_MB();
        Reset_Peak_Memory();
        const double held = Peak_Memory_MB();
        Rows_Read read;
        const double build = test::Seconds([&] { read = General_Ledger_Rows(Common_Conn, request, Ledger_Window_Options()); });
        QStringList firstPage, lastPage;
        const Shown shown = Lay_Out_Window_Read(Ledger_Document(), read, &firstPage, &lastPage);
        read = nullptr;
        const double peak = Peak_Memory_MB();
        test::Print_Wait(name, build + shown.first, aggregate, target);
        listing(name, build + shown.first, build + shown.whole, query);
        if (memory) {
            test::Print_Wait("  the same to its last page", build + shown.whole, aggregate, "none set");
            std::printf("  the program's peak memory while it builds and lays it out to its last page: %.0f MB (target under 500 MB;"
                        " %.0f MB held before it, %.0f MB at the peak before that)\n",
                        peak, held, before);
        }
        std::printf("  first build %.2f s, read and first page %.2f s; to the last page %.2f s = %.1f x: %d pages\n", build,
                    shown.first, build + shown.whole, (build + shown.whole) / aggregate, shown.pages);
        if (!compare)
            return;
        // The whole build before the read, as the document was shown
        // before: the same pages, and its own wait.
        const double whole = test::Seconds([&] { Build_Ledger(Common_Conn, request); });
        QStringList plainFirst, plainLast;
        const Shown plain = Lay_Out_Window_Read(Ledger_Document(), Rows_Read(), &plainFirst, &plainLast);
        test::Print_Wait("  the whole build before its first page (the earlier way)", whole + plain.first, aggregate);
        std::printf("  build %.2f s, read and first page %.2f s; to the last page %.2f s: %lld rows, %d pages\n", whole, plain.first,
                    whole + plain.whole, static_cast<long long>(Owner_Rows(owner)), plain.pages);
        test::Print_Ratio("bal", whole, ledgerBal, "at most 2.5 x");
        // What writing the rows alone costs on this server: the build's rows
        // copied as they are into a fresh copy of the table, with its index.
        QStringList columns;
        {
            const db::Recordset shape = Common_Conn.execute(QStringLiteral("SELECT * FROM ledger LIMIT 0"));
            for (int c = 0; c < shape.fieldCount(); ++c)
                columns << shape.fieldInfo(c).name;
        }
        columns << QStringLiteral("DayOrder") << QStringLiteral("PartyText"); // not in *
        const double written = test::Seconds([&] {
            Common_Conn.exec(QStringLiteral("CREATE TEMPORARY TABLE ledger_written LIKE ledger"));
            Common_Conn.exec(QStringLiteral("INSERT INTO ledger_written (%1) SELECT %1 FROM ledger").arg(columns.join(QStringLiteral(", "))));
        });
        Common_Conn.exec(QStringLiteral("DROP TEMPORARY TABLE ledger_written"));
        std::printf("  the build's rows written alone, copied into a fresh copy of the table: %.2f s = %.2f x `ledger bal`\n", written,
                    ledgerBal > 0 ? written / ledgerBal : 0.0);
        const bool same = plain.pages == shown.pages && plainFirst == firstPage && plainLast == lastPage;
        std::printf("  the pages of both ways: %s\n", same ? "the same count, first and last page alike" : "DIFFERENT");
        if (!same) {
            auto first_difference = [](const char *page, const QStringList &a, const QStringList &b) {
                for (int i = 0; i < std::max(a.size(), b.size()); ++i)
                    if (a.value(i) != b.value(i)) {
                        std::printf("  the %s page differs at text %d: '%s' shown, '%s' the earlier way\n", page, i,
                                    qPrintable(a.value(i)), qPrintable(b.value(i)));
                        return;
                    }
            };
            std::printf("  pages %d shown, %d the earlier way\n", shown.pages, plain.pages);
            first_difference("first", firstPage, plainFirst);
            first_difference("last", lastPage, plainLast);
        }
        // The document's read on its own, to tell it from the layout.
        Print_Read_Parts(Common_Conn, Ledger_Report_Sql(owner));
    };
    if (!auditOnly) {
        ledger("ledger of every account, whole year, request to first page", yearFrom, "within 1.5 x", {QStringLiteral("reg")}, true, true);
        ledger("the same again by the same workstation", yearFrom, "within 1.5 x", {QStringLiteral("reg")});
        ledger("ledger of every account from the middle of the year", QDate(2018, 10, 1), "under 2 s",
               {QStringLiteral("reg"), QStringLiteral("-b"), QStringLiteral("2018/10/01")});

        // The cash book and the daily cash book: the cash accounts alone, as
        // the ledger window marks them for those modes.
        Year_Conn.exec(QStringLiteral("UPDATE Master SET branchstr = IF(FLGTYPE = 'C', 'Z', REPLACE(branchstr, 'Z', ''))"));
        QList<qint64> cash;
        {
            db::Recordset rs = Year_Conn.execute(QStringLiteral("SELECT Autotrno FROM Master WHERE FLGTYPE = 'C'"));
            for (rs.moveFirst(); !rs.eof(); rs.moveNext())
                cash << rs.value(0).toLongLong();
        }
        const QStringList cashQuery = QStringList{QStringLiteral("reg")} + test::Account_Query(cash);
        const struct {
            const char *name, *mode;
            report::ReportDef (*document)();
        } books[] = {{"cash book, whole year, request to first page", "Cash Book", Book_Document},
                     {"daily cash book, whole year, request to first page", "DailyCash", Daily_Book_Document}};
        // As the window shows them: the first accounts' first days, the
        // rest from the whole build beside them; then the whole build read
        // at once, the earlier way, for its pages.
        for (const auto &book : books) {
            const Ledger_Build_Request request = Session_Build_Request(yearFrom, yearTo, QLatin1String(book.mode));
            Rows_Read read;
            const double build = test::Seconds([&] { read = General_Ledger_Rows(Common_Conn, request, Ledger_Window_Options()); });
            QStringList firstPage, lastPage;
            const Shown shown = Lay_Out_Window_Read(book.document(), read, &firstPage, &lastPage);
            read = nullptr;
            test::Print_Wait(book.name, build + shown.first, aggregate, "under 2 s");
            listing(book.name, build + shown.first, build + shown.whole, cashQuery);
            std::printf("  first build %.2f s, read and first page %.2f s; to the last page %.2f s = %.1f x: %d pages\n", build,
                        shown.first, build + shown.whole, (build + shown.whole) / aggregate, shown.pages);
            const double whole = test::Seconds([&] { Build_Ledger(Common_Conn, request); });
            QStringList plainFirst, plainLast;
            const Shown plain = Lay_Out_Window_Read(book.document(), Rows_Read(), &plainFirst, &plainLast);
            std::printf("  the whole build before its first page (the earlier way): %.2f s; %lld rows, %d pages; the pages of both ways: %s\n",
                        whole + plain.first, static_cast<long long>(Owner_Rows(owner)), plain.pages,
                        plain.pages == shown.pages && plainFirst == firstPage && plainLast == lastPage ? "the same count, first and last page alike"
                                                                                                       : "DIFFERENT");
        }
        Year_Conn.exec(QStringLiteral("UPDATE Master SET branchstr = CONCAT(COALESCE(REPLACE(branchstr, 'Z', ''), ''), 'Z')"));

        // The busiest account alone: the others lose the marker meanwhile.
        const qint64 busiest = Year_Conn.scalar(QStringLiteral("SELECT code FROM mast_trm GROUP BY code ORDER BY COUNT(*) DESC LIMIT 1"))
                                   .toLongLong();
        Year_Conn.exec(QStringLiteral("UPDATE Master SET branchstr = REPLACE(branchstr, 'Z', '') WHERE Autotrno <> ") + QString::number(busiest));
        ledger("ledger of the busiest account, whole year", yearFrom, "under 2 s", QStringList{QStringLiteral("reg")} + test::Account_Query({busiest}));
        Print_Read_Parts(Common_Conn, Ledger_Report_Sql(owner));
        Year_Conn.exec(QStringLiteral("UPDATE Master SET branchstr = CONCAT(COALESCE(branchstr, ''), 'Z') WHERE Autotrno <> ")
                       + QString::number(busiest));

        // The register window's date-wise trial balance: the register build
        // with its period sums, then the document.
        {
            const Ledger_Build_Request request = Session_Build_Request(yearFrom, yearTo, QStringLiteral("Register"));
            const double build = test::Seconds([&] { Build_Register_Ledger(Common_Conn, request, true); });
            const Shown shown = Read_And_Lay_Out(Date_Wise_Trial_Balance_Document(), Date_Wise_Trial_Balance_Sql(owner, year));
            test::Print_Wait("date-wise trial balance, request to first page", build + shown.first, aggregate, "under 2 s");
            std::printf("  build %.2f s, read and first page %.2f s; to the last page %.2f s = %.1f x: %d pages\n", build, shown.first,
                        build + shown.whole, (build + shown.whole) / aggregate, shown.pages);
            test::Print_Ratio("bal", build + shown.whole, ledgerBal, "at most 1.0 x");
            growth.note(QStringLiteral("date-wise trial balance to its last page"), documents, build + shown.whole);
        }
    }
    // The audit registers as the register window shows them: the first
    // account's first documents, the rest from the whole build beside
    // them; then the whole build read at once, the earlier way.
    for (const bool purchases : {true, false}) {
        const Ledger_Build_Request audit =
            Session_Build_Request(yearFrom, yearTo, purchases ? QStringLiteral("PurAuditReg") : QStringLiteral("SaleAuditReg"));
        Rows_Read read;
        const double build = test::Seconds([&] { read = Audit_Register_Rows(Common_Conn, audit, Audit_Options(purchases)); });
        QStringList firstPage, lastPage;
        const Shown shown = Lay_Out_Window_Read(Audit_Register_Document(), read, &firstPage, &lastPage);
        read = nullptr;
        const char *name = purchases ? "purchase audit register of the year, request to first page" : "sale audit register of the year, request to first page";
        test::Print_Wait(name, build + shown.first, aggregate, "under 2 s");
        listing(name, build + shown.first, build + shown.whole,
                {QStringLiteral("reg"), purchases ? QStringLiteral("@^PB$") : QStringLiteral("@^SB$")});
        std::printf("  first build %.2f s, read and first page %.2f s; to the last page %.2f s = %.1f x: %d pages\n", build,
                    shown.first, build + shown.whole, (build + shown.whole) / aggregate, shown.pages);
        test::Print_Wait("  to its last page", build + shown.whole, aggregate, purchases ? nullptr : Sale_Audit_Last_Page_Target);
        const double whole = test::Seconds([&] { Build_Audit_Ledger(Common_Conn, audit, Audit_Options(purchases)); });
        test::Print_Wait("  the whole build alone", whole, aggregate);
        QStringList plainFirst, plainLast;
        report::Report rep(Audit_Register_Document());
        Bind_Recordset(rep, 1, Common_Conn, Audit_Rows_Sql(owner, year));
        std::unique_ptr<report::Pagination> layout;
        const double plainFirstPage = test::Seconds([&] {
            layout = std::make_unique<report::Pagination>(rep);
            layout->layOutTo(1);
        });
        for (const report::PageItem &item : layout->page(0).items)
            plainFirst << item.text;
        layout->layOutAll();
        const int plainPages = layout->pagesFinished();
        if (plainPages > 0)
            for (const report::PageItem &item : layout->page(plainPages - 1).items)
                plainLast << item.text;
        std::printf("  the whole build before its first page (the earlier way): %.2f s; %lld rows, %d pages; the pages of both ways: %s\n",
                    whole + plainFirstPage, static_cast<long long>(Owner_Rows(owner)), plainPages,
                    plainPages == shown.pages && plainFirst == firstPage && plainLast == lastPage ? "the same count, first and last page alike"
                                                                                                 : "DIFFERENT");
    }
    if (!auditOnly)
        Run_On_Screen(documents, journal, ledgerReg, aggregate, table);
}

// The documents viewed as the user views them: each requester's build and
// request, then the preview window, timed on the screen.
void Run_On_Screen(int documents, const QString &journal, double ledgerReg, double aggregate, test::Screen_Table &table)
{
    const QDate yearFrom(2018, 4, 1), yearTo(2019, 3, 31);
    auto add = [&](const char *name, const test::Screen_Figures &f, double reference) {
        table.add(QLatin1String(name), documents, f, reference);
        table.printRow(table.size() - 1);
    };
    // As the ledger window's View asks for a ledger or a book.
    auto ledgerView = [&](const QString &mode, const QString &key) {
        return [=] {
            const Ledger_Build_Request request = Session_Build_Request(yearFrom, yearTo, mode);
            Keep_General_Ledger_Rows(General_Ledger_Rows(Common_Conn, request, Ledger_Window_Options()));
            if (mode == QLatin1String("Cash Book")) {
                report::Report &book = Report_Instance(QStringLiteral("BCLedger"));
                book.setFormulaText(19, Formula_Date_Time(yearFrom));
                book.setFormulaText(20, Formula_Date_Time(yearTo));
            } else if (mode == QLatin1String("DailyCash")) {
                Report_Title = QStringLiteral("From ") + yearFrom.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" To ")
                    + yearTo.toString(QStringLiteral("dd/MM/yyyy"));
            }
            Report_Key = key;
            RepForm::Show_Report(nullptr);
        };
    };
    add("ledger of every account, whole year", test::Time_On_Screen(ledgerView(QStringLiteral("General Ledger"), QStringLiteral("GLSimple"))),
        ledgerReg);

    const qint64 busiest = Year_Conn.scalar(QStringLiteral("SELECT code FROM mast_trm GROUP BY code ORDER BY COUNT(*) DESC LIMIT 1"))
                               .toLongLong();
    Year_Conn.exec(QStringLiteral("UPDATE Master SET branchstr = REPLACE(branchstr, 'Z', '') WHERE Autotrno <> ") + QString::number(busiest));
    add("ledger of the busiest account, whole year", test::Time_On_Screen(ledgerView(QStringLiteral("General Ledger"), QStringLiteral("GLSimple"))),
        test::Ledger_Seconds(journal, QStringList{QStringLiteral("reg")} + test::Account_Query({busiest})));
    Year_Conn.exec(QStringLiteral("UPDATE Master SET branchstr = CONCAT(COALESCE(branchstr, ''), 'Z') WHERE Autotrno <> ")
                   + QString::number(busiest));

    // The books: the cash accounts alone, as the ledger window marks them.
    Year_Conn.exec(QStringLiteral("UPDATE Master SET branchstr = IF(FLGTYPE = 'C', 'Z', REPLACE(branchstr, 'Z', ''))"));
    QList<qint64> cash;
    {
        db::Recordset rs = Year_Conn.execute(QStringLiteral("SELECT Autotrno FROM Master WHERE FLGTYPE = 'C'"));
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            cash << rs.value(0).toLongLong();
    }
    const double cashReg = test::Ledger_Seconds(journal, QStringList{QStringLiteral("reg")} + test::Account_Query(cash));
    add("cash book, whole year", test::Time_On_Screen(ledgerView(QStringLiteral("Cash Book"), QStringLiteral("CashBook"))), cashReg);
    add("daily cash book, whole year", test::Time_On_Screen(ledgerView(QStringLiteral("DailyCash"), QStringLiteral("DailyBankCash"))), cashReg);
    Year_Conn.exec(QStringLiteral("UPDATE Master SET branchstr = CONCAT(COALESCE(REPLACE(branchstr, 'Z', ''), ''), 'Z')"));

    // As the register window's View asks for an audit register.
    for (const bool purchases : {true, false}) {
        const test::Screen_Figures f = Audit_On_Screen(purchases, yearFrom, yearTo);
        add(purchases ? "purchase audit register of the year" : "sale audit register of the year", f,
            test::Ledger_Seconds(journal, {QStringLiteral("reg"), purchases ? QStringLiteral("@^PB$") : QStringLiteral("@^SB$")}));
        if (!purchases && f.lastPainted >= 0)
            std::printf("  sale audit register, View to its last page painted: %.2f s = %.1f x the plain aggregate (target %s; beside release"
                        " 1.5.1's: BENCH_PAIR)\n",
                        f.lastPainted, aggregate > 0 ? f.lastPainted / aggregate : 0.0, Paired_Sale_Audit_Target);
    }
}

} // namespace

int main(int argc, char **argv)
{
    // A long run shows where it stands as it goes.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QString::fromLocal8Bit(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes << 100000;
    int status = 0;
    test::Growth growth;
    test::Screen_Table table(QStringLiteral("ledger of every account, whole year"));
    try {
        test::Use_Test_Databases();
        report::Set_Connection_Resolver([](const QString &name) -> db::Connection & { return Conn_For(name); });
        Register_Ledger_Reports();
        Register_Register_Reports();
        // BENCH_YEAR names a year an earlier run kept (BENCH_KEEP): with one
        // size, it is read again as it is, not made anew.
        const QString kept = sizes.size() == 1 ? qEnvironmentVariable("BENCH_YEAR") : QString();
        QStringList arguments;
        for (const int documents : std::as_const(sizes))
            arguments << QString::number(documents);
        if (test::Paired_Rounds(arguments, {{QLatin1String(Paired_Sale_Audit), QLatin1String(Paired_Sale_Audit_Target)},
                                            {QLatin1String(Paired_Sale_Audit_Layout), QStringLiteral("at most 1.0 x")}}))
            sizes.clear();
        for (const int documents : std::as_const(sizes)) {
            std::printf("\n--- a year of %d documents\n", documents);
            Run_Year(documents, kept, growth, table);
        }
        std::printf("\n");
        growth.print("at most 4.5 x");
        table.print();
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        status = 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        status = 1;
    }
    Year_Conn.close();
    if (!qEnvironmentVariableIsSet("BENCH_KEEP"))
        test::Drop_Test_Databases();
    return status;
}

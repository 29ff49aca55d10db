// Not a test: prints how long the final-accounts statements (the profit and
// loss run with its year journals) and the outstanding lists of all debtors
// take from the request to their first page laid out (the build, the
// viewer's binding with its reads, the first page) and to their last page,
// over generated years of the sizes given on the command line (vouchers of
// 4 lines, half as many bills, 5,000 ledgers; 100,000 when none is given),
// each made in turn in one run and named as the chooser names it. Each
// beside `ledger reg` of the same rows, or `ledger bal` for a statement,
// over the year's postings exported to a journal in the same run; at the end
// each report's growth from the smallest year to the largest. Uses the test
// server (VELMORA_DB_PORT) and drops its databases at the end. Then the
// outstanding register as the user sees it (support/screenclock.h), viewed
// through the preview window, its figures as one table at the end;
// BENCH_ONLY=screen runs that table alone, BENCH_ONLY=outstanding the
// outstanding lists alone (no statements, no `ledger` references, no
// table). VELMORA_BENCH_KEEP=1 keeps the last year made, and BENCH_YEAR
// names one kept so: with one size, it is read again as it is. With
// BENCH_PAIR (support/benchpair.h) the outstanding of all debtors alone, in
// rounds beside the same of another checkout (release 1.5.1: this file and
// support/bench*.h copied over its own and built there) on the kept year:
// its whole build, and its register from View to its last page painted.
#include "core/session.h"
#include "core/settings.h"
#include "reports/finals/finalaccounts.h"
#include "reports/finals/finalprints.h"
#include "reports/outstanding/DtAskRepo.h"
#include "reports/outstanding/outstanding.h"
#include "reports/outstanding/outstandingprints.h"
#include "viewer/instances.h"
#include "support/benchclock.h"
#include "support/benchpair.h"
#include "support/bookyear.h"
#include "support/chooseryear.h"
#include "support/ledgercli.h"
#include "support/screenclock.h"
#include "support/testdb.h"
#include "viewer/RepForm.h"
#include "viewer/catalogue.h"
#include "viewer/request.h"

#include <QApplication>

#include <cstdio>
#include <memory>

namespace {

using test::Seconds;

// The whole build of the outstanding of all debtors, as a share of the
// plain aggregate of the same year: what it took when its bill rows and its
// advance rows were read by statements of their own (the median of runs of
// that build and this one in turn on one kept year of 400,000 documents).
const char *const Whole_Outstanding_Target = "at most 6.6 x at 400k";

// The same build beside release 1.5.1's, round by round on one kept year
// (BENCH_PAIR): no slower at 100,000 and at 400,000 documents.
const char *const Paired_Outstanding = "outstanding of all debtors, whole build";
const char *const Paired_Outstanding_Target = "at most 1.0 x, with no temporary table on disk";
// The bill register of all debtors from View to its last page painted.
const char *const Paired_Outstanding_Screen = "outstanding register of all debtors, View to its last page painted";

// As the outstanding window's View asks for the bill register of all
// debtors: its build on the year's connection (the first parties, the whole
// beside them), then the register viewed through the preview window.
test::Screen_Figures Outstanding_On_Screen(const Outstanding_Options &all)
{
    return test::Time_On_Screen([&] {
        Build_For_Outstanding_Report(Year_Conn, QStringLiteral("OutStandTemp"), all, Outstanding_Context::From_Session());
        Report_Instance(QStringLiteral("OutstandTemp")).setFormulaText(20, Formula_Text(Branch_Str));
        Report_Instance(QStringLiteral("OutstandTemp")).setFormulaText(21, As_On_Formula(all.asOn));
        Outstanding_Req.reptype = QStringLiteral("Selected");
        Outstanding_Req.asOn = all.asOn;
        Report_Key = QStringLiteral("OutStandTemp");
        RepForm::Show_Report(nullptr);
    });
}

// What the whole build of the outstanding wrote, in the order written,
// leaving out its owner.
QString Outstanding_Digest(const QString &ledger, const QString &owner)
{
    return test::Rows_Digest(Year_Conn,
                             QStringLiteral("ADVPAY, comp_auto, party, autotrno, bill_no, bill_date, amount, FD_DATE, BAutotrno, Comp_Party, TrNo, "
                                            "Typetra, Rec_Amt, TDSAmt, KapatAmt, letterRec, CDAYS, TrSubTrNo, afteradv"),
                             ledger + QStringLiteral(" WHERE WsKey = '") + db::Escape_Text(owner) + QLatin1Char('\''), QStringLiteral("ID"));
}

struct Shown {
    double first = 0; // the binding with its reads and the first page
    double whole = 0; // the binding and every page
    int pages = 0;
};

// The viewer's binding of a key, then the document laid out as the viewer
// shows it. first_page and last_page, when given, receive the texts of those
// pages.
Shown Bind_And_Lay_Out(const QString &key, QStringList *first_page = nullptr, QStringList *last_page = nullptr)
{
    Shown shown;
    report::Report *rep = nullptr;
    std::unique_ptr<report::Pagination> layout;
    shown.first = Seconds([&] {
        rep = Bind_Report(key);
        if (!rep)
            return;
        layout = std::make_unique<report::Pagination>(*rep);
        layout->layOutTo(1);
    });
    if (!rep)
        return shown;
    if (first_page)
        for (const report::PageItem &item : layout->page(0).items)
            *first_page << item.text;
    shown.whole = shown.first + Seconds([&] { layout->layOutAll(); });
    shown.pages = layout->pagesFinished();
    if (last_page && shown.pages > 0)
        for (const report::PageItem &item : layout->page(shown.pages - 1).items)
            *last_page << item.text;
    return shown;
}

} // namespace

int main(int argc, char **argv)
{
    // A long run shows where it stands as it goes.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // The documents measure their texts in the fonts pages are drawn with.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QString::fromLocal8Bit(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes << 100000;
    test::Growth growth;
    test::Screen_Table table{QString()};
    const bool screenOnly = qEnvironmentVariable("BENCH_ONLY") == QLatin1String("screen");
    const bool outstandingOnly = qEnvironmentVariable("BENCH_ONLY") == QLatin1String("outstanding");
    const QString kept = sizes.size() == 1 ? qEnvironmentVariable("BENCH_YEAR") : QString();
    int rc = 0;
    try {
        test::Use_Test_Databases();
        report::Set_Connection_Resolver([](const QString &name) -> db::Connection & { return Conn_For(name); });
        Register_Final_Account_Prints();
        Register_Outstanding_Prints();
        QStringList arguments;
        for (const int documents : sizes)
            arguments << QString::number(documents);
        if (test::Paired_Rounds(arguments, {{QLatin1String(Paired_Outstanding), QLatin1String(Paired_Outstanding_Target)},
                                            {QLatin1String(Paired_Outstanding_Screen), QStringLiteral("at most 1.0 x")}}))
            sizes.clear();
        for (const int documents : sizes) {
            // Each size in its turn in the same year, made anew as the chooser
            // makes it, or the year kept by an earlier run.
            const QString year = kept.isEmpty() ? test::Open_Chooser_Year(7, 2019) : kept;
            Company_No = 7;
            Year_Code = "19";
            Year_Start_Date = "01/04/2019";
            Year_End_Date = "31/03/2020";
            Company_Type = "Partnership Firm";
            Jv_Ledger_Id = test::Book_Jv;
            Pl_Ledger_Id = test::Book_Pl;
            Depreciation_Ledger_Id = test::Book_Depreciation;
            Branch_Str = "#";

            test::Book_Year_Size size;
            size.documents = documents;
            size.bills = documents / 2;
            std::printf("\n== %s: %d ledgers, %d vouchers of %d lines, %d bills%s\n", qPrintable(year), size.ledgers, size.documents,
                        size.linesPerDocument, size.bills, kept.isEmpty() ? "" : " (kept)");
            std::fflush(stdout);
            if (kept.isEmpty()) {
                const double made = Seconds([&] { test::Generate_Book_Year(Year_Conn, Common_Db_Name, size, Branch_Str); });
                std::printf("  generated in %.1f s\n", made);
            } else {
                // The company's databases of the year are found by its suffix.
                Year_Conn.close();
                Year_Conn.open(test::Server_Params(year));
                Year_Db_Name = year;
                Db_Suffix = year.mid(8);
            }
            // The generation leaves the server writing its pages out for a
            // while; the figures are taken once it has settled, not during
            // that work.
            const double settled = test::Settle_Server(Server_Conn);
            std::printf("  server settled after %.1f s\n", settled);
            if (test::Paired_Side()) {
                // One side of a round: a build to warm the server, then the one timed.
                Outstanding_Options all;
                all.partyKind = "R";
                all.asOn = QDate(2020, 3, 31);
                const Outstanding_Context octx = Outstanding_Context::From_Session();
                Build_Outstanding_Ledger(Year_Conn, all, octx);
                test::Build_Figures f = test::Measure_Build(Year_Conn, [&] { Build_Outstanding_Ledger(Year_Conn, all, octx); });
                f.rows = Outstanding_Digest('`' + Common_Db_Name + "`.ledger", octx.owner);
                test::Print_Side(Paired_Outstanding, f);
                test::Print_Side(Paired_Outstanding_Screen, test::Measure_On_Screen(Year_Conn, [&] { return Outstanding_On_Screen(all); }));
                continue;
            }
            const double aggregate = test::Aggregate_Seconds(Year_Conn, test::Plain_Aggregate_Sql(Year_Conn.databaseName()));
            std::printf("plain aggregate (sum per ledger of every posting): %.3f s\n", aggregate);
            auto ratio = [&](double t) { return aggregate > 0 ? t / aggregate : 0.0; };
            const QString journal = test::Temp_Folder() + QStringLiteral("/finals.ledger");
            const qint64 transactions = outstandingOnly ? 0 : test::Export_Journal(Year_Conn, Year_Conn.databaseName(), journal);
            const double ledgerBal = outstandingOnly ? 0.0 : test::Ledger_Seconds(journal, {QStringLiteral("bal")});
            // The outstanding of all debtors lists the debtors' rows.
            QList<qint64> debtors;
            {
                db::Recordset rs = Year_Conn.execute(QStringLiteral("SELECT DISTINCT party FROM A_Mast WHERE PURCFLAG = 0"));
                for (rs.moveFirst(); !rs.eof(); rs.moveNext())
                    debtors << rs.value(0).toLongLong();
            }
            if (!outstandingOnly)
                test::Group_Accounts(journal, debtors, QStringLiteral("Debtors"));
            const double ledgerDebtors = outstandingOnly ? 0.0 : test::Ledger_Seconds(journal, {QStringLiteral("reg"), QStringLiteral("^Debtors:")});
            std::printf("journal of %lld transactions; `ledger bal` %.2f s, `ledger reg` of the %lld debtors %.2f s\n",
                        static_cast<long long>(transactions), ledgerBal, static_cast<long long>(debtors.size()), ledgerDebtors);

            const Final_Accounts_Context ctx = Final_Accounts_Context::From_Session();
            const struct {
                const char *name;
                Statement_Kind kind;
            } statements[] = {{"trading account", Statement_Kind::Trading},
                              {"profit and loss account, journals included", Statement_Kind::Profit_And_Loss},
                              {"profit and loss account again (journals replaced)", Statement_Kind::Profit_And_Loss},
                              {"balance sheet", Statement_Kind::Balance_Sheet}};
            for (const auto &s : statements) {
                if (screenOnly || outstandingOnly)
                    break;
                Statement_Result result;
                const double t = Seconds([&] { result = Run_Final_Statement(Year_Conn, s.kind, ctx); });
                // As the final-accounts window hands it to the viewer.
                Final_Request = {result.crAmt, result.dbAmt, ctx.previousYear};
                const Shown shown = Bind_And_Lay_Out(s.kind == Statement_Kind::Balance_Sheet ? QStringLiteral("BalSim") : QStringLiteral("TradSim"));
                std::printf("%-55s %6.3f s = %5.1f x the aggregate to the first page (statement %.3f s); to the last %.3f s = %.1f x,"
                            " %d pages\n",
                            s.name, t + shown.first, ratio(t + shown.first), t, t + shown.whole, ratio(t + shown.whole), shown.pages);
                test::Print_Ratio("bal", t + shown.whole, ledgerBal, "at most 1.0 x");
                growth.note(QLatin1String(s.name), documents, t + shown.whole);
            }

            Outstanding_Options all;
            all.partyKind = "R";
            all.asOn = QDate(2020, 3, 31);
            const Outstanding_Context octx = Outstanding_Context::From_Session();
            const QString ledger = '`' + Common_Db_Name + "`.ledger";
            auto rows = [&] {
                return Year_Conn.scalar("select count(*) from " + ledger + " where WsKey = '" + db::Escape_Text(octx.owner) + "'").toInt();
            };
            // As the outstanding window asks: its build on the year's
            // connection (the first parties here, the whole beside them), then
            // the bill register bound and laid out.
            // As the outstanding window's View asks for the bill register of
            // all debtors, viewed through the preview window.
            if (!outstandingOnly) {
                table.add(QStringLiteral("outstanding register of all debtors"), documents, Outstanding_On_Screen(all), ledgerDebtors);
                table.printRow(table.size() - 1);
            }
            if (screenOnly)
                continue;
            for (int run = 1; run <= 2; ++run) {
                const char *name = run == 1 ? "outstanding register of all debtors" : "  the same again";
                const double built = Seconds([&] { Build_For_Outstanding_Report(Year_Conn, QStringLiteral("OutStandTemp"), all, octx); });
                QStringList firstPage, lastPage;
                const Shown shown = Bind_And_Lay_Out(QStringLiteral("OutStandTemp"), &firstPage, &lastPage);
                std::printf("%-55s %6.3f s = %5.1f x the aggregate to the first page (its first build %.3f s); to the last %.3f s = %.1f x,"
                            " %d pages\n",
                            name, built + shown.first, ratio(built + shown.first), built, built + shown.whole, ratio(built + shown.whole),
                            shown.pages);
                std::printf("  first page %.2f s (target under 1 s at 400k), last page %.2f s\n", built + shown.first, built + shown.whole);
                test::Print_Ratio("reg of the debtors", built + shown.whole, ledgerDebtors, "at most 1.0 x");
                if (run == 1) {
                    growth.note(QStringLiteral("outstanding register, first page"), documents, built + shown.first);
                    growth.note(QStringLiteral("outstanding register, last page"), documents, built + shown.whole);
                    continue;
                }
                // The whole build before the binding, the earlier way: the same pages.
                const test::Build_Figures wholeBuild = test::Measure_Build(Year_Conn, [&] { Build_Outstanding_Ledger(Year_Conn, all, octx); });
                const double whole = wholeBuild.wall;
                // Read in one statement, the bills and the advances of one
                // moment, the build must still keep the pace it had when
                // they were read apart (Whole_Outstanding_Target).
                test::Print_Wait("  the whole build alone", whole, aggregate, Whole_Outstanding_Target);
                std::printf("  the whole build alone: %s; its rows: %s; beside release 1.5.1's build: BENCH_PAIR (target %s)\n",
                            qPrintable(test::Describe(wholeBuild)), qPrintable(Outstanding_Digest(ledger, octx.owner)), Paired_Outstanding_Target);
                QStringList plainFirst, plainLast;
                const Shown plain = Bind_And_Lay_Out(QStringLiteral("OutStandTemp"), &plainFirst, &plainLast);
                std::printf("  the whole build before its first page (the earlier way): %.2f s, to the last %.2f s; %d rows, %d pages;"
                            " the pages of both ways: %s\n",
                            whole + plain.first, whole + plain.whole, rows(), plain.pages,
                            plain.pages == shown.pages && plainFirst == firstPage && plainLast == lastPage
                                ? "the same count, first and last page alike"
                                : "DIFFERENT");
            }
            all.onlyPending = true;
            all.summary = true;
            const double pending = Seconds([&] { Build_For_Outstanding_Report(Year_Conn, QStringLiteral("OutStandSum"), all, octx); });
            const Shown summary = Bind_And_Lay_Out(QStringLiteral("OutStandSum"));
            std::printf("%-55s %6.3f s = %5.1f x the aggregate to the first page (build %.3f s); to the last %.3f s = %.1f x,"
                        " %d pages\n",
                        "outstanding summary, pending only", pending + summary.first, ratio(pending + summary.first), pending,
                        pending + summary.whole, ratio(pending + summary.whole), summary.pages);
            test::Print_Ratio("bal", pending + summary.whole, ledgerBal, "at most 1.0 x");
            growth.note(QStringLiteral("outstanding summary, pending only"), documents, pending + summary.whole);
        }
        std::printf("\n");
        growth.print("at most 4.5 x");
        table.print();
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        rc = 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        rc = 1;
    }
    // VELMORA_BENCH_KEEP=1 leaves the last generated year for a look at its plans.
    if (qEnvironmentVariable("VELMORA_BENCH_KEEP") != QLatin1String("1"))
        test::Drop_Test_Databases();
    else
        std::printf("kept: %s\n", qPrintable(Year_Conn.databaseName()));
    return rc;
}

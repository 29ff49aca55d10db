// How long the posting rebuild takes over a generated year (by default of
// 100,000 documents and about 400,000 voucher lines and settlements, the
// settlements with discount and TDS among them), beside the plain aggregate
// of the same year as a ratio, and how long the last year's year end takes
// with every carry-forward ticked. Given several sizes, it writes and
// rebuilds each year in turn and prints how the rebuild grew from one to the
// next, beside how much the documents grew. Each rebuild is set beside
// `ledger bal` over the year's postings, exported to a journal in the same
// run (target at most 1.2 x). The years are named as the chooser names them.
//
//   bench_rebuild [documents ...]
//
// BENCH_PARTIES=n gives every year n parties (by default they grow with the
// year); BENCH_RUNS the rebuilds per year; BENCH_PROFILE times each step and
// its statements; BENCH_YEAR=database rebuilds a year kept by BENCH_KEEP
// again, as it stands. Works in databases of its own on the private test server
// (VELMORA_DB_PORT) and drops them at the end, unless BENCH_KEEP.
#include "core/session.h"
#include "core/settings.h"
#include "maintenance/rebuild.h"
#include "maintenance/yearend.h"
#include "company/years.h"
#include "support/benchclock.h"
#include "support/ledgercli.h"
#include "support/testdb.h"
#include "support/workload.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Year_Rebuilt {
    int documents = 0, company = 0;
    QString database;
    double aggregate = 0, first = 0, best = 0, ledgerBal = 0;
    // Each step's least time over the year's runs, in the job's order.
    QList<QPair<QString, double>> steps;
};

// A run's time per step, by the step's name (a step told twice adds up).
using Step_Times = QList<QPair<QString, double>>;

void Add_Step(Step_Times &steps, const QString &name, double seconds)
{
    for (auto &s : steps)
        if (s.first == name) {
            s.second += seconds;
            return;
        }
    steps << qMakePair(name, seconds);
}

// The least of each step's times.
void Keep_Least(Step_Times &best, const Step_Times &run)
{
    if (best.isEmpty()) {
        best = run;
        return;
    }
    for (auto &b : best)
        for (const auto &r : run)
            if (r.first == b.first)
                b.second = std::min(b.second, r.second);
}

void Open_Year(const Year_Rebuilt &y)
{
    Company_No = y.company;
    Year_Conn.open(test::Server_Params(y.database));
    Year_Db_Name = y.database;
}

qint64 Redo_Written()
{
    return Year_Conn
        .scalar(QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME = 'INNODB_LSN_CURRENT'"))
        .toLongLong();
}

// One rebuild of the open year, in seconds; steps, when given, receives each
// step's time. With `profile` each step's time and its statements of over
// 0.02 s are printed as it ends.
double Rebuild_Once(bool profile, Posting_Rebuild_Report &report, Step_Times *steps = nullptr)
{
    const qint64 redoBefore = profile ? Redo_Written() : 0;
    if (profile)
        Year_Conn.exec(QStringLiteral("SET SESSION profiling = 1, SESSION profiling_history_size = 100"));
    QElapsedTimer clock, step;
    clock.start();
    step.start();
    report = Rebuild_Postings(Year_Conn, Open_Year_Rebuild_Setup(), [&](int percent, const QString &name) {
        const double took = step.nsecsElapsed() / 1e9;
        step.restart();
        if (steps)
            Add_Step(*steps, name, took);
        if (!profile)
            return;
        std::printf("  %3d%% %-60s %.2f s\n", percent, qPrintable(name), took);
        db::Recordset rs = Year_Conn.execute(QStringLiteral("SHOW PROFILES"));
        double inStatements = 0;
        int statements = 0;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext(), ++statements)
            inStatements += rs.value(1).toDouble();
        std::printf("      in its %d statements: %.3f s\n", statements, inStatements);
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            if (rs.value(1).toDouble() > 0.02)
                std::printf("      %7.3f s  %s\n", rs.value(1).toDouble(), qPrintable(rs.text(QStringLiteral("Query")).left(150)));
        Year_Conn.exec(QStringLiteral("SET SESSION profiling_history_size = 0"));
        Year_Conn.exec(QStringLiteral("SET SESSION profiling_history_size = 100"));
        step.restart();
    });
    const double took = clock.nsecsElapsed() / 1e9;
    if (profile) {
        Year_Conn.exec(QStringLiteral("SET SESSION profiling = 0"));
        std::printf("  redo written: %.1f MB\n", (Redo_Written() - redoBefore) / 1e6);
    }
    return took;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Year_Code = QStringLiteral("19");
    Year_Start_Date = QStringLiteral("01/04/2019");
    Year_End_Date = QStringLiteral("31/03/2020");
    Kapat_Ledger_Id = test::Workload_Ledgers::Kasar;
    Tds_Ledger_Id = test::Workload_Ledgers::Tds;
    Jv_Ledger_Id = test::Workload_Ledgers::JvControl;
    Kapat_Style = QStringLiteral("M");
    Tds_Style = QStringLiteral("B");

    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(QString::fromLocal8Bit(argv[i]).toInt());
    if (sizes.empty())
        sizes.push_back(100000);
    const bool profile = qEnvironmentVariableIsSet("BENCH_PROFILE");
    // BENCH_RUNS=0 with BENCH_KEEP keeps the years as written, before any run.
    const int runs = qEnvironmentVariableIsSet("BENCH_RUNS") ? qEnvironmentVariableIntValue("BENCH_RUNS")
                                                             : (qEnvironmentVariableIsSet("BENCH_KEEP") ? 1 : 3);
    if (qEnvironmentVariableIsSet("BENCH_YEAR")) {
        // A year kept by an earlier run, rebuilt again as it stands.
        test::Use_Test_Databases();
        Year_Rebuilt y;
        y.company = 1;
        y.database = qEnvironmentVariable("BENCH_YEAR");
        Open_Year(y);
        for (int run = 1; run <= std::max(runs, 1); ++run) {
            Posting_Rebuild_Report report;
            const double took = Rebuild_Once(profile, report);
            std::printf("posting rebuild of %s, run %d: %.2f s (%d automatic journals, %d written afresh)\n", qPrintable(y.database), run,
                        took, report.journals, report.journalsWritten);
            std::fflush(stdout);
        }
        test::Drop_Test_Databases();
        return 0;
    }
    std::vector<Year_Rebuilt> years;
    for (const int documents : sizes) {
        Year_Rebuilt y;
        y.documents = documents;
        y.company = int(years.size()) + 1;
        Company_No = y.company;
        test::Use_Test_Databases();
        y.database = test::Open_Year_Database(Year_Db_Name_For(y.company, 2019).chopped(test::Suffix().size()));
        QElapsedTimer clock;
        clock.start();
        const test::Workload_Counts counts = test::Generate_Year_Workload(Year_Conn, test::Workload_Size_Of(documents));
        std::printf("\nyear of %d: books written: %lld documents, %lld voucher lines and settlements (%.1f s)\n", documents,
                    counts.documents, counts.lines, clock.elapsed() / 1000.0);
        Year_Conn.execute(QStringLiteral("ANALYZE TABLE mast_trm, b_mast, a_mast"));
        y.aggregate = test::Aggregate_Seconds(Year_Conn, test::Plain_Aggregate_Sql(y.database));
        std::printf("plain aggregate (sum per ledger of every posting): %.3f s\n", y.aggregate);
        {
            const QString journal = test::Temp_Folder() + QStringLiteral("/rebuild%1.ledger").arg(y.company);
            const qint64 transactions = test::Export_Journal(Year_Conn, y.database, journal);
            y.ledgerBal = test::Ledger_Seconds(journal, {QStringLiteral("bal")});
            std::printf("`ledger bal` over the same postings (%lld transactions): %.2f s\n", static_cast<long long>(transactions), y.ledgerBal);
        }
        std::fflush(stdout);
        for (int run = 1; run <= runs; ++run) {
            Posting_Rebuild_Report report;
            Step_Times steps;
            const double took = Rebuild_Once(profile, report, &steps);
            Keep_Least(y.steps, steps);
            const double ratio = y.aggregate > 0 ? took / y.aggregate : 0.0;
            std::printf("posting rebuild, run %d: %.2f s = %.1f x the plain aggregate (%d automatic journals; its target is beside `ledger bal`)\n",
                        run, took, ratio, report.journals);
            std::printf("  (%d of them written afresh)\n", report.journalsWritten);
            test::Print_Ratio("bal", took, y.ledgerBal, "at most 1.2 x");
            std::fflush(stdout);
            if (run == 1)
                y.first = took;
            y.best = run == 1 ? took : std::min(y.best, took);
        }
        years.push_back(y);
    }

    // The rebuild grows with the year: linearly is the most it may, 4.5 x
    // for 4 x the documents. Each pair of years is rebuilt in turn, a round
    // each, the best of three: on a shared machine each year's own runs,
    // minutes apart, carry the load of their moment.
    for (size_t i = 1; i < years.size() && runs > 0; ++i) {
        Year_Rebuilt &a = years[i - 1], &b = years[i];
        for (int round = 0; round < 3; ++round)
            for (Year_Rebuilt *y : {&a, &b}) {
                Open_Year(*y);
                y->aggregate = std::min(y->aggregate, test::Aggregate_Seconds(Year_Conn, test::Plain_Aggregate_Sql(y->database)));
                Posting_Rebuild_Report report;
                Step_Times steps;
                y->best = std::min(y->best, Rebuild_Once(false, report, &steps));
                Keep_Least(y->steps, steps);
            }
        const double growth = double(b.documents) / a.documents, allowed = growth * 4.5 / 4;
        const double x = a.best > 0 ? b.best / a.best : 0.0;
        std::printf("posting rebuild, %d to %d documents, timed in turn: %.2f s to %.2f s (%.1f x and %.1f x the plain aggregate),"
                    " grew %.2f x (the plain aggregate %.2f x); target at most %.1f x for %.0f x the documents: %s\n",
                    a.documents, b.documents, a.best, b.best, a.aggregate > 0 ? a.best / a.aggregate : 0.0,
                    b.aggregate > 0 ? b.best / b.aggregate : 0.0, x, a.aggregate > 0 ? b.aggregate / a.aggregate : 0.0, allowed, growth,
                    x <= allowed ? "met" : "NOT met");
        std::printf("  the first runs, minutes apart: %.2f s to %.2f s, %.2f x\n", a.first, b.first, a.first > 0 ? b.first / a.first : 0.0);
        test::Print_Ratio("bal", b.best, b.ledgerBal, "at most 1.2 x");
        std::fflush(stdout);
    }

    // Each step's growth and the whole rebuild's from the smallest year to
    // the largest, beside `ledger bal`'s over the same postings.
    test::Growth rebuild, ledger;
    for (const Year_Rebuilt &y : years) {
        if (runs == 0)
            break;
        for (const auto &step : y.steps)
            rebuild.note(QStringLiteral("step \"%1\"").arg(step.first), y.documents, step.second);
        rebuild.note(QStringLiteral("the posting rebuild (best run)"), y.documents, y.best);
        rebuild.note(QStringLiteral("the posting rebuild (first run)"), y.documents, y.first);
        ledger.note(QStringLiteral("`ledger bal`"), y.documents, y.ledgerBal);
    }
    rebuild.print("at most 4.5 x");
    ledger.print(nullptr);

    const QString database = years.back().database;
    Open_Year(years.back());
    if (runs == 0 && qEnvironmentVariableIsSet("BENCH_KEEP")) {
        std::printf("kept %s\n", qPrintable(database));
        return 0;
    }

    // The year end of the last year, every carry-forward ticked: the next
    // year's database made and the year carried into it.
    QElapsedTimer clock;
    clock.start();
    const Next_Year next = Next_Year_Of_Open_Year();
    Make_Next_Year(next);
    const double made = clock.elapsed() / 1000.0;
    db::Connection nextConn;
    nextConn.open(Connection_Params(next.database));
    Year_End_Choice all;
    all.balances = all.bills = all.items = all.para = all.masters = true;
    const Carry_Notes notes = Carry_Forward(nextConn, next, all);
    const double yearEnd = clock.elapsed() / 1000.0;
    const double aggregate = years.back().aggregate;
    std::printf("year end, every box ticked: %.2f s = %.1f x the plain aggregate (no target set; database and tables %.2f s;"
                " %lld accounts, %lld bills carried)\n",
                yearEnd, aggregate > 0 ? yearEnd / aggregate : 0.0, made,
                nextConn.scalar(QStringLiteral("SELECT COUNT(*) FROM Master")).toLongLong(),
                nextConn.scalar(QStringLiteral("SELECT COUNT(*) FROM a_mast")).toLongLong());
    (void)notes;
    nextConn.close();

    if (!qEnvironmentVariableIsSet("BENCH_KEEP"))
        test::Drop_Test_Databases();
    else
        std::printf("kept %s\n", qPrintable(database));
    return 0;
}

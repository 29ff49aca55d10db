// How long the posting rebuild takes over a year of 100,000 documents and
// about 400,000 voucher lines and settlements (the settlements with discount
// and TDS among them), and how long that year's year end takes with every
// carry-forward ticked. Prints the figures. Works in databases of its own on
// the private test server (VELMORA_DB_PORT) and drops them at the end.
#include "core/session.h"
#include "core/settings.h"
#include "maintenance/rebuild.h"
#include "maintenance/yearend.h"
#include "support/benchclock.h"
#include "support/testdb.h"
#include "support/workload.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString database = test::Open_Year_Database(QStringLiteral("D0012019"));
    Year_Code = QStringLiteral("19");
    Year_Start_Date = QStringLiteral("01/04/2019");
    Year_End_Date = QStringLiteral("31/03/2020");
    Company_No = 1;
    Kapat_Ledger_Id = test::Workload_Ledgers::Kasar;
    Tds_Ledger_Id = test::Workload_Ledgers::Tds;
    Jv_Ledger_Id = test::Workload_Ledgers::JvControl;
    Kapat_Style = QStringLiteral("M");
    Tds_Style = QStringLiteral("B");

    QElapsedTimer clock;
    clock.start();
    const test::Workload_Counts counts = test::Generate_Year_Workload(Year_Conn, test::Workload_Size());
    std::printf("books written: %lld documents, %lld voucher lines and settlements (%.1f s)\n", counts.documents, counts.lines,
                clock.elapsed() / 1000.0);

    Year_Conn.execute(QStringLiteral("ANALYZE TABLE mast_trm, b_mast, a_mast"));
    const double aggregate = test::Aggregate_Seconds(Year_Conn, test::Plain_Aggregate_Sql(database));
    std::printf("plain aggregate (sum per ledger of every posting): %.3f s\n", aggregate);
    const bool profile = qEnvironmentVariableIsSet("BENCH_PROFILE");
    // BENCH_RUNS=0 with BENCH_KEEP keeps the year as written, before any run.
    const int runs = qEnvironmentVariableIsSet("BENCH_RUNS") ? qEnvironmentVariableIntValue("BENCH_RUNS")
                                                             : (qEnvironmentVariableIsSet("BENCH_KEEP") ? 1 : 3);
    auto redo = [] { return Year_Conn.scalar(QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS"
                                                            " WHERE VARIABLE_NAME = 'INNODB_LSN_CURRENT'"))
                         .toLongLong(); };
    for (int run = 1; run <= runs; ++run) {
        const qint64 redoBefore = profile ? redo() : 0;
        if (profile)
            Year_Conn.exec(QStringLiteral("SET SESSION profiling = 1, SESSION profiling_history_size = 100"));
        clock.restart();
        QElapsedTimer step;
        step.start();
        const Posting_Rebuild_Report report = Rebuild_Postings(Year_Conn, Open_Year_Rebuild_Setup(), [&](int percent, const QString &name) {
            if (!profile)
                return;
            std::printf("  %3d%% %-60s %.2f s\n", percent, qPrintable(name), step.restart() / 1000.0);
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
        const double took = clock.elapsed() / 1000.0;
        const double ratio = aggregate > 0 ? took / aggregate : 0.0;
        std::printf("posting rebuild, run %d: %.2f s = %.1f x the plain aggregate (%d automatic journals; target within 1.5 x: %s)\n",
                    run, took, ratio, report.journals, ratio <= 1.5 ? "met" : "NOT met");
        std::printf("  (%d of them written afresh)\n", report.journalsWritten);
        if (profile) {
            Year_Conn.exec(QStringLiteral("SET SESSION profiling = 0"));
            std::printf("  redo written: %.1f MB\n", (redo() - redoBefore) / 1e6);
        }
    }

    if (runs == 0 && qEnvironmentVariableIsSet("BENCH_KEEP")) {
        std::printf("kept %s\n", qPrintable(database));
        return 0;
    }

    // The year end of that year, every carry-forward ticked: the next year's
    // database made and the year carried into it.
    Year_Db_Name = database;
    clock.restart();
    const Next_Year next = Next_Year_Of_Open_Year();
    Make_Next_Year(next);
    const double made = clock.elapsed() / 1000.0;
    db::Connection nextConn;
    nextConn.open(Connection_Params(next.database));
    Year_End_Choice all;
    all.balances = all.bills = all.items = all.para = all.masters = true;
    const Carry_Notes notes = Carry_Forward(nextConn, next, all);
    std::printf("year end, every box ticked: %.2f s (database and tables %.2f s; %lld accounts, %lld bills carried)\n",
                clock.elapsed() / 1000.0, made, nextConn.scalar(QStringLiteral("SELECT COUNT(*) FROM Master")).toLongLong(),
                nextConn.scalar(QStringLiteral("SELECT COUNT(*) FROM a_mast")).toLongLong());
    (void)notes;
    nextConn.close();

    if (!qEnvironmentVariableIsSet("BENCH_KEEP"))
        test::Drop_Test_Databases();
    else
        std::printf("kept %s\n", qPrintable(database));
    return 0;
}

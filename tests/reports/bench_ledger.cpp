// Not a test: prints how long the ledger of every account of a generated
// year of 100,000 documents takes to build, From in the middle of the year.
// The clearing of the previous run's rows is timed apart from the build; a
// rebuild at once over the rows just built, clearing them itself, is printed
// last, then the register window's build of the same period and the purchase
// and sale audit registers of the year.
#include "core/session.h"
#include "core/settings.h"
#include "reports/ledgerbuild.h"
#include "schema/create.h"
#include "support/testdb.h"
#include "support/yeargen.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int documents = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    int status = 0;
    try {
        test::Use_Test_Databases();
        const QString year = QStringLiteral("d0052018") + test::Suffix();
        Server_Conn.exec("DROP DATABASE IF EXISTS `" + year + "`");
        Server_Conn.exec("CREATE DATABASE `" + year + "`");
        Year_Conn.open(test::Server_Params(year));
        schema::Create_Tables(Year_Conn, schema::Kind::Year);
        Year_Db_Name = year;
        Company_No = 5;
        Year_Start_Date = QStringLiteral("01/04/2018");
        Branch_Str = QStringLiteral("Z");

        QElapsedTimer clock;
        clock.start();
        test::Year_Plan plan;
        plan.documents = documents;
        const test::Year_Made made = test::Generate_Year(Year_Conn, plan);
        std::printf("generated %d documents, %lld postings, %d ledgers in %.2f s\n", made.documents,
                    static_cast<long long>(made.postings), made.ledgers, clock.elapsed() / 1000.0);

        const Ledger_Build_Request request = Session_Build_Request(QDate(2018, 10, 1), QDate(2019, 3, 31), QStringLiteral("General Ledger"));
        clock.restart();
        Build_Ledger(Common_Conn, request);
        std::printf("first build (empty tables): %.2f s\n", clock.elapsed() / 1000.0);
        const qint64 rows = Common_Conn.scalar("SELECT COUNT(*) FROM ledger WHERE WsKey = '" + db::Escape_Text(request.owner) + "'").toLongLong();
        const qint64 accounts = Common_Conn.scalar("SELECT COUNT(*) FROM tempmast WHERE WsKey = '" + db::Escape_Text(request.owner) + "'").toLongLong();
        std::printf("  %lld ledger rows, %lld accounts\n", static_cast<long long>(rows), static_cast<long long>(accounts));

        clock.restart();
        {
            db::Transaction tx(Common_Conn);
            Common_Conn.exec("DELETE FROM ledger WHERE WsKey = '" + db::Escape_Text(request.owner) + "'");
            Common_Conn.exec("DELETE FROM tempmast WHERE WsKey = '" + db::Escape_Text(request.owner) + "'");
            tx.commit();
        }
        std::printf("clearing the previous run: %.2f s\n", clock.elapsed() / 1000.0);
        // The server purges the cleared rows in the background; a build
        // started at once would find it busy with them.
        QThread::sleep(3);
        clock.restart();
        Build_Ledger(Common_Conn, request);
        std::printf("build: %.2f s (target under 2 s)\n", clock.elapsed() / 1000.0);
        clock.restart();
        Build_Ledger(Common_Conn, request);
        std::printf("rebuild at once over the rows just built (clearing them inside): %.2f s\n", clock.elapsed() / 1000.0);

        // The register window's build of the same accounts and period, and
        // the audit registers of the whole year, each over the rows the
        // build before left.
        // The previous run's rows are cleared apart here too, as for the
        // ledger window's build above.
        const Ledger_Build_Request registers = Session_Build_Request(request.from, request.to, QStringLiteral("Register"));
        clock.restart();
        {
            db::Transaction tx(Common_Conn);
            Common_Conn.exec("DELETE FROM ledger WHERE WsKey = '" + db::Escape_Text(registers.owner) + "'");
            Common_Conn.exec("DELETE FROM tempmast WHERE WsKey = '" + db::Escape_Text(registers.owner) + "'");
            tx.commit();
        }
        std::printf("clearing the previous run: %.2f s\n", clock.elapsed() / 1000.0);
        QThread::sleep(3);
        clock.restart();
        Build_Ledger(Common_Conn, registers, Register_Window_Options());
        std::printf("register build: %.2f s (target under 2 s)\n", clock.elapsed() / 1000.0);
        for (const bool purchases : {true, false}) {
            const Ledger_Build_Request audit =
                Session_Build_Request(QDate(2018, 4, 1), QDate(2019, 3, 31), purchases ? QStringLiteral("PurAuditReg") : QStringLiteral("SaleAuditReg"));
            clock.restart();
            Build_Ledger(Common_Conn, audit, Audit_Options(purchases));
            const qint64 auditRows = Common_Conn.scalar("SELECT COUNT(*) FROM ledger WHERE WsKey = '" + db::Escape_Text(audit.owner) + "'").toLongLong();
            std::printf("%s audit register of the year: %.2f s, %lld rows (target under 2 s)\n", purchases ? "purchase" : "sale",
                        clock.elapsed() / 1000.0, static_cast<long long>(auditRows));
        }
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        status = 1;
    }
    Year_Conn.close();
    if (!qEnvironmentVariableIsSet("BENCH_KEEP"))
        test::Drop_Test_Databases();
    return status;
}

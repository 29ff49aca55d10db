// Prints how long the stock summary and the stock ledger of every item take
// from the request to their first page laid out (the fill, the document's
// read and its first page as the viewer shows it) and to their last, and
// the year's GSTR-1 workbook to write, and the closing stock the year end
// reads, over a generated year of 100,000 documents and 400,000 lines. Not
// a pass/fail test. The stock ledger and summary are set beside `ledger
// reg` and `ledger bal` over the year's item lines, exported to a journal in
// the same run; the year is named as the chooser names a year.
//
//   bench_trading [documents lines]
//
// The server is the test server (VELMORA_DB_PORT, default 33062); the
// benchmark makes its own database and drops it at the end, unless
// BENCH_KEEP names the database to keep it under.

#include "core/session.h"
#include "reports/trading/tradingdocs.h"
#include "reports/trading/tradingfills.h"
#include "reports/trading/workbooks.h"
#include "schema/create.h"
#include "support/benchclock.h"
#include "support/ledgercli.h"
#include "support/tradingyear.h"
#include "viewer/catalogue.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <tuple>
#include <unistd.h>

namespace {

db::ConnectionParams Params(const QString &database)
{
    db::ConnectionParams p;
    p.server = QStringLiteral("127.0.0.1");
    p.port = qEnvironmentVariable("VELMORA_DB_PORT", QStringLiteral("33062"));
    p.user = QStringLiteral("velmora");
    p.password = QStringLiteral("velmora");
    p.database = database;
    return p;
}

using test::Seconds;

struct Shown {
    double first = 0; // the read and the first page
    double whole = 0; // the read and every page
    int pages = 0;
};

} // namespace

int main(int argc, char **argv)
{
    // The documents measure their texts in the fonts pages are drawn with.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    test::Trading_Year_Size size;
    if (argc >= 3) {
        size.documents = QString::fromLocal8Bit(argv[1]).toInt();
        size.lines = QString::fromLocal8Bit(argv[2]).toInt();
    }
    const QString kept = qEnvironmentVariable("BENCH_KEEP");
    const QString name = kept.isEmpty() ? QStringLiteral("D0012019bt%1").arg(::getpid()) : kept;
    try {
        db::Connection server;
        server.open(Params(QString()));
        server.exec(QStringLiteral("DROP DATABASE IF EXISTS `") + name + '`');
        server.exec(QStringLiteral("CREATE DATABASE `") + name + '`');
        struct Drop {
            db::Connection &server;
            QString name;
            ~Drop()
            {
                if (!qEnvironmentVariable("BENCH_KEEP").isEmpty())
                    return;
                try {
                    server.exec(QStringLiteral("DROP DATABASE IF EXISTS `") + name + '`');
                } catch (const db::DbError &) {
                }
            }
        } drop{server, name};
        // The year's connection, as the report window fills and the viewer reads on it.
        db::Connection &conn = Year_Conn;
        conn.open(Params(name));
        schema::Create_Tables(conn, schema::Kind::Year);

        test::Trading_Year_Counts counts;
        const double made = Seconds([&] { counts = test::Generate_Trading_Year(conn, size); });
        std::printf("generated in %.1f s: %lld invoices (%lld lines), %lld purchase bills (%lld lines), %lld reverse-charge "
                    "purchases (%lld lines), %lld credit notes (%lld lines), %lld debit notes (%lld lines)\n",
                    made, counts.invoices, counts.invoiceLines, counts.bills, counts.billLines, counts.rcm, counts.rcmLines,
                    counts.creditNotes, counts.creditLines, counts.debitNotes, counts.debitLines);

        // The plain aggregate here: the sum per item of every line of the year's documents.
        const double aggregate = test::Aggregate_Seconds(
            conn, QStringLiteral("SELECT ItemAuto, SUM(Amount) FROM (SELECT ItemAuto, Amount FROM Inv_Sub UNION ALL SELECT ItemAuto, Amount "
                                 "FROM Pur_Sub UNION ALL SELECT ItemAuto, Amount FROM Cr_Sub UNION ALL SELECT ItemAuto, Amount FROM Db_Sub) l "
                                 "GROUP BY ItemAuto"));
        std::printf("plain aggregate (sum per item of every document line): %.3f s\n", aggregate);
        auto ratio = [&](double t) { return aggregate > 0 ? t / aggregate : 0.0; };
        // Every item line as a posting of its value to the item against its
        // document's kind, in date order, for `ledger`.
        QTemporaryDir journalDir;
        const QString journal = QDir(journalDir.path()).filePath(QStringLiteral("stock.ledger"));
        {
            QFile out(journal);
            out.open(QIODevice::WriteOnly);
            QStringList parts;
            for (const auto &[sub, mast, kind] : {std::tuple{"Inv_Sub", "Inv_Mast", "SB"}, std::tuple{"Pur_Sub", "Pur_Mast", "PB"},
                                                  std::tuple{"Cr_Sub", "cr_Mast", "CN"}, std::tuple{"Db_Sub", "db_Mast", "DN"}})
                parts << QStringLiteral("SELECT DATE(h.BillDate) AS day, CONCAT(DATE_FORMAT(h.BillDate, '%Y/%m/%d'), ' %3\\n    I', IFNULL(l.ItemAuto, 0), "
                                        "'  ', CAST(ROUND(IFNULL(l.Amount, 0), 4) AS DECIMAL(24,4)), '\\n    %3\\n\\n') AS text FROM %1 l "
                                        "JOIN %2 h ON h.Autotrno = l.MainAuto WHERE h.BillDate IS NOT NULL")
                             .arg(QLatin1String(sub), QLatin1String(mast), QLatin1String(kind));
            std::shared_ptr<db::Row_Stream> rows = conn.executeStreamed(QStringLiteral("SELECT text FROM (") + parts.join(QStringLiteral(" UNION ALL "))
                                                                        + QStringLiteral(") j ORDER BY day"));
            for (int r = 0; rows->fetch(r); ++r) {
                out.write(rows->text(r, 0).toByteArray());
                rows->release(r);
            }
        }
        const double ledgerReg = test::Ledger_Seconds(journal, {QStringLiteral("reg"), QStringLiteral("^I")});
        const double ledgerBal = test::Ledger_Seconds(journal, {QStringLiteral("bal"), QStringLiteral("^I")});
        std::printf("`ledger reg ^I` over the item lines %.2f s, `ledger bal ^I` %.2f s\n", ledgerReg, ledgerBal);
        const QDate from = size.start, to = size.start.addYears(1).addDays(-1);
        const QString marker = QStringLiteral("B");
        // Each document as the report window asks for it: the fill, then the
        // document's own read and its first page laid out.
        Register_Trading_Reports();
        const QString owner = Workstation_Key();
        auto shown = [&](const char *key) {
            Shown out;
            report::Report *rep = nullptr;
            const double read = Seconds([&] { rep = Bind_Report(QLatin1String(key)); });
            if (rep)
                out.first = read + test::First_Page_Seconds(*rep, &out.pages, &out.whole);
            out.whole += read;
            return out;
        };
        for (int run = 1; run <= 2; ++run) {
            const double summary = Seconds([&] { Fill_Item_Summary(conn, owner, marker, from, to, true); });
            const qint64 summaryRows = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ItemSummary")).toLongLong();
            const Shown summaryShown = shown("ItemStkSumm");
            const double detail = Seconds([&] { Fill_Item_Detail(conn, owner, marker, from, to, true); });
            const qint64 detailRows = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ItemDetail")).toLongLong();
            const Shown detailShown = shown("ItemStkDetail");
            std::printf("run %d: stock summary of every item, request to first page %.2f s = %.1f x the aggregate (no target set) (fill %.2f s, read and "
                        "first page %.2f s; to the last page %.2f s = %.1f x; %lld rows, %d pages)\n",
                        run, summary + summaryShown.first, ratio(summary + summaryShown.first), summary, summaryShown.first,
                        summary + summaryShown.whole, ratio(summary + summaryShown.whole), summaryRows, summaryShown.pages);
            std::printf("run %d: stock ledger of every item, request to first page %.2f s = %.1f x the aggregate (target under 2 s) "
                        "(fill %.2f s, read and first page %.2f s; to the last page %.2f s = %.1f x; %lld rows, %d pages)\n",
                        run, detail + detailShown.first, ratio(detail + detailShown.first), detail, detailShown.first,
                        detail + detailShown.whole, ratio(detail + detailShown.whole), detailRows, detailShown.pages);
            test::Print_Ratio("bal ^I (the stock summary)", summary + summaryShown.whole, ledgerBal, "at most 1.0 x");
            std::printf("  stock ledger: first page %.2f s (target under 1 s at 400k), last page %.2f s\n", detail + detailShown.first,
                        detail + detailShown.whole);
            test::Print_Ratio("reg ^I (the stock ledger)", detail + detailShown.whole, ledgerReg, "at most 1.0 x");
            // The closing stock the year end opens the next year with: the
            // same lines read once over the whole year, no scratch table.
            qint64 closingRows = 0;
            const double closing = Seconds([&] { closingRows = Stock_Closing(conn, QString(), to).size(); });
            std::printf("run %d: closing stock of every item as the year end carries it %.2f s = %.1f x the aggregate (no target set) "
                        "(%lld rows)\n",
                        run, closing, ratio(closing), closingRows);
            std::fflush(stdout);
        }

        QTemporaryDir dir;
        const QString file = QDir(dir.path()).filePath(QStringLiteral("gstr1.xlsx"));
        Gstr1_Input input;
        input.from = from;
        input.to = to;
        input.companyName = QStringLiteral("Benchmark Timbers");
        input.companyGstin = QStringLiteral("08AAACB1234F1Z5");
        for (int run = 1; run <= 2; ++run) {
            const double gstr1 = Seconds([&] { Build_Gstr1_Workbook(conn, input).save(file); });
            int b2b = 0, hsn = 0;
            const double b2bQuery = Seconds([&] { b2b = conn.execute(Gstr1_B2b_Sql(from, to)).recordCount(); });
            const double hsnQuery = Seconds([&] { hsn = Gstr1_Hsn_Rows(conn, from, to).size(); });
            std::printf("run %d: GSTR-1 workbook of the year, request to workbook written %.2f s = %.1f x the aggregate (target under 2 s) "
                        "(%lld bytes; its b2b query alone %.2f s for %d rows, "
                        "its hsn rows %.2f s for %d rows)\n",
                        run, gstr1, ratio(gstr1), QFileInfo(file).size(), b2bQuery, b2b, hsnQuery, hsn);
        }
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

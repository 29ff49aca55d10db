// Prints how long the stock summary and the stock ledger of every item take
// from the request to their first page laid out and to their last, the
// stock ledger as the report window asks for it (its first items filled on
// their own and shown while every item's rows are filled beside them); the
// year's GSTR-1 workbook to write, and the closing stock the year end reads.
// Not a pass/fail test. Each figure is set beside `ledger reg` or `ledger
// bal` over the year's item lines, exported to a journal in the same run.
// Given several sizes, it writes each year in turn (a year of n documents
// has 4n lines) and prints at the end how each report grew from the
// smallest year to the largest. The years are named as the chooser names
// them.
//
//   bench_trading [documents ...]     (by default 100000)
//
// Then the stock ledger of every item as the user sees it
// (support/screenclock.h), viewed through the preview window, its figures as
// one table at the end; BENCH_ONLY=screen runs that table alone.
//
// BENCH_RUNS the runs per year (3; each report's best counts in its
// growth). The server is the test server (VELMORA_DB_PORT, default 23062);
// the benchmark makes its own databases and drops them at the end, unless
// BENCH_KEEP is set.

#include "core/session.h"
#include "reports/trading/tradingdocs.h"
#include "reports/trading/tradingfills.h"
#include "reports/trading/workbooks.h"
#include "support/benchclock.h"
#include "support/chooseryear.h"
#include "support/ledgercli.h"
#include "support/screenclock.h"
#include "support/testdb.h"
#include "support/tradingyear.h"
#include "viewer/RepForm.h"
#include "viewer/catalogue.h"
#include "viewer/request.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <tuple>
#include <vector>

namespace {

using test::Seconds;

struct Shown {
    double first = 0; // the request to the first page laid out
    double whole = 0; // the request to the last
    int pages = 0;
};

// The document bound as the viewer binds it, then laid out to its first
// page and to its last; request is the time already spent before the bind.
Shown Lay_Out(const char *key, double request)
{
    Shown out;
    std::unique_ptr<report::Pagination> layout;
    const double first = Seconds([&] {
        report::Report *rep = Bind_Report(QLatin1String(key));
        if (!rep)
            throw std::runtime_error(std::string("nothing bound for ") + key);
        layout = std::make_unique<report::Pagination>(*rep);
        layout->layOutTo(1);
    });
    const double rest = Seconds([&] { layout->layOutAll(); });
    out.pages = layout->pagesFinished();
    out.first = request + first;
    out.whole = request + first + rest;
    return out;
}

// Waits (a minute at the most) until the server has written out the pages
// the generation left dirty, so that no figure carries that work.
double Settle()
{
    return Seconds([] {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 60000) {
            db::Recordset rs = Year_Conn.execute(QStringLiteral("show global status like 'Innodb_buffer_pool_pages_dirty'"));
            if (rs.isEmpty() || rs.value(1).toLongLong() < 2000)
                break;
            QThread::msleep(500);
        }
    });
}

// Every item line as a posting of its value to the item against its
// document's kind, in date order, for `ledger`.
void Export_Item_Journal(db::Connection &conn, const QString &journal)
{
    QFile out(journal);
    if (!out.open(QIODevice::WriteOnly))
        throw std::runtime_error("the journal could not be written");
    QStringList parts;
    for (const auto &[sub, mast, kind] : {std::tuple{"Inv_Sub", "Inv_Mast", "SB"}, std::tuple{"Pur_Sub", "Pur_Mast", "PB"},
                                          std::tuple{"Cr_Sub", "cr_Mast", "CN"}, std::tuple{"Db_Sub", "db_Mast", "DN"}})
        parts << QStringLiteral("SELECT DATE(h.BillDate) AS day, CONCAT(DATE_FORMAT(h.BillDate, '%Y/%m/%d'), ' %3\\n    I', IFNULL(l.ItemAuto, 0), "
                                "'  ', CAST(ROUND(IFNULL(l.Amount, 0), 4) AS DECIMAL(24,4)), '\\n    %3\\n\\n') AS text FROM %1 l "
                                "JOIN %2 h ON h.Autotrno = l.MainAuto WHERE h.BillDate IS NOT NULL")
                     .arg(QLatin1String(sub), QLatin1String(mast), QLatin1String(kind));
    std::shared_ptr<db::Row_Stream> rows =
        conn.executeStreamed(QStringLiteral("SELECT text FROM (") + parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") j ORDER BY day"));
    for (int r = 0; rows->fetch(r); ++r) {
        out.write(rows->text(r, 0).toByteArray());
        rows->release(r);
    }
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
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(QString::fromLocal8Bit(argv[i]).toInt());
    if (sizes.empty())
        sizes.push_back(100000);
    const bool screenOnly = qEnvironmentVariable("BENCH_ONLY") == QLatin1String("screen");
    const int runs = screenOnly ? 0 : qEnvironmentVariableIsSet("BENCH_RUNS") ? qEnvironmentVariableIntValue("BENCH_RUNS") : 3;
    test::Screen_Table table{QString()};
    const bool keep = qEnvironmentVariableIsSet("BENCH_KEEP");
    test::Growth growth;
    int rc = 0;
    try {
        Register_Trading_Reports();
        for (size_t n = 0; n < sizes.size(); ++n) {
            const int documents = sizes[n];
            const qint64 company = qint64(n) + 1;
            const QString name = test::Open_Chooser_Year(company, 2019);
            Company_No = company;
            db::Connection &conn = Year_Conn;
            test::Trading_Year_Size size;
            size.lines = int(qint64(size.lines) * documents / size.documents);
            size.documents = documents;
            test::Trading_Year_Counts counts;
            const double made = Seconds([&] { counts = test::Generate_Trading_Year(conn, size); });
            std::printf("\nyear %s of %d documents, generated in %.1f s: %lld invoices (%lld lines), %lld purchase bills (%lld lines), "
                        "%lld reverse-charge purchases (%lld lines), %lld credit notes (%lld lines), %lld debit notes (%lld lines); "
                        "server settled after %.1f s\n",
                        qPrintable(name), documents, made, counts.invoices, counts.invoiceLines, counts.bills, counts.billLines, counts.rcm,
                        counts.rcmLines, counts.creditNotes, counts.creditLines, counts.debitNotes, counts.debitLines, Settle());
            std::fflush(stdout);
            if (runs == 0 && !screenOnly)
                continue;

            // The plain aggregate here: the sum per item of every line of the year's documents.
            const double aggregate = test::Aggregate_Seconds(
                conn, QStringLiteral("SELECT ItemAuto, SUM(Amount) FROM (SELECT ItemAuto, Amount FROM Inv_Sub UNION ALL SELECT ItemAuto, Amount "
                                     "FROM Pur_Sub UNION ALL SELECT ItemAuto, Amount FROM Cr_Sub UNION ALL SELECT ItemAuto, Amount FROM Db_Sub) l "
                                     "GROUP BY ItemAuto"));
            QTemporaryDir journalDir;
            const QString journal = QDir(journalDir.path()).filePath(QStringLiteral("stock.ledger"));
            Export_Item_Journal(conn, journal);
            const double ledgerReg = test::Ledger_Seconds(journal, {QStringLiteral("reg"), QStringLiteral("^I")});
            const double ledgerBal = test::Ledger_Seconds(journal, {QStringLiteral("bal"), QStringLiteral("^I")});
            std::printf("plain aggregate (sum per item of every document line) %.3f s; `ledger reg ^I` over the item lines %.2f s, "
                        "`ledger bal ^I` %.2f s\n",
                        aggregate, ledgerReg, ledgerBal);
            growth.note(QStringLiteral("`ledger reg ^I`"), documents, ledgerReg);
            growth.note(QStringLiteral("`ledger bal ^I`"), documents, ledgerBal);
            std::fflush(stdout);

            const QDate from = size.start, to = size.start.addYears(1).addDays(-1);
            const QString marker = QStringLiteral("B");
            const QString owner = Workstation_Key();
            // Every item's stock ledger filled at once, as before the first
            // page came from the first items: for its rows and its time.
            // As the stock report window's View asks for the stock ledger of
            // every item, viewed through the preview window.
            table.add(QStringLiteral("stock ledger of every item"), documents, test::Time_On_Screen([&] {
                          Keep_Stock_Ledger_Rows(Stock_Ledger_Rows(conn, owner, marker, from, to, true));
                          Report_Key = QStringLiteral("ItemStkDetail");
                          RepForm::Show_Report(nullptr);
                      }),
                      ledgerReg);
            table.printRow(table.size() - 1);
            if (screenOnly) {
                if (!keep) {
                    Year_Conn.close();
                    Server_Conn.exec(QStringLiteral("DROP DATABASE IF EXISTS `") + name + '`');
                }
                continue;
            }
            const double wholeFill = Seconds([&] { Fill_Item_Detail(conn, owner, marker, from, to, true); });
            const qint64 detailRows = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ItemDetail")).toLongLong();
            std::printf("the stock ledger of every item filled at once: %.2f s (%lld rows)\n", wholeFill, detailRows);

            double summaryBest = 0, firstBest = 0, lastBest = 0, closingBest = 0, gstr1Best = 0;
            QTemporaryDir dir;
            const QString file = QDir(dir.path()).filePath(QStringLiteral("gstr1.xlsx"));
            Gstr1_Input input;
            input.from = from;
            input.to = to;
            input.companyName = QStringLiteral("Benchmark Timbers");
            input.companyGstin = QStringLiteral("08AAACB1234F1Z5");
            auto best = [&](double &b, double t) { b = (b == 0 || t < b) ? t : b; };
            for (int run = 1; run <= runs; ++run) {
                const double fill = Seconds([&] { Fill_Item_Summary(conn, owner, marker, from, to, true); });
                const Shown summary = Lay_Out("ItemStkSumm", fill);
                std::printf("run %d: stock summary of every item, request to first page %.2f s (fill %.2f s), to its last page %.2f s (%d pages)\n",
                            run, summary.first, fill, summary.whole, summary.pages);
                test::Print_Ratio("bal ^I (the stock summary)", summary.whole, ledgerBal, "at most 1.0 x");
                best(summaryBest, summary.whole);

                // As the report window asks for it: the read kept for the viewer's bind.
                const double request = Seconds([&] { Keep_Stock_Ledger_Rows(Stock_Ledger_Rows(conn, owner, marker, from, to, true)); });
                const Shown detail = Lay_Out("ItemStkDetail", request);
                std::printf("run %d: stock ledger of every item, request to first page %.2f s (target under 1 s; its first items filled "
                            "in %.2f s), to its last page %.2f s (%d pages)\n",
                            run, detail.first, request, detail.whole, detail.pages);
                test::Print_Ratio("reg ^I (the stock ledger)", detail.whole, ledgerReg, "at most 1.0 x");
                best(firstBest, detail.first);
                best(lastBest, detail.whole);

                // The closing stock the year end opens the next year with:
                // the same lines read once over the whole year, no scratch table.
                qint64 closingRows = 0;
                const double closing = Seconds([&] { closingRows = Stock_Closing(conn, QString(), from, to).size(); });
                std::printf("run %d: closing stock of every item as the year end carries it %.2f s (%lld rows)\n", run, closing, closingRows);
                test::Print_Ratio("bal ^I (the closing stock)", closing, ledgerBal, "at most 1.0 x");
                best(closingBest, closing);

                int b2b = 0, hsn = 0;
                const double gstr1 = Seconds([&] { Build_Gstr1_Workbook(conn, input).save(file); });
                const double b2bQuery = Seconds([&] { b2b = conn.execute(Gstr1_B2b_Sql(from, to)).recordCount(); });
                const double hsnQuery = Seconds([&] { hsn = Gstr1_Hsn_Rows(conn, from, to).size(); });
                std::printf("run %d: GSTR-1 workbook of the year, request to workbook written %.2f s (%lld bytes; its b2b query alone "
                            "%.2f s for %d rows, its hsn rows %.2f s for %d rows)\n",
                            run, gstr1, QFileInfo(file).size(), b2bQuery, b2b, hsnQuery, hsn);
                test::Print_Ratio("bal ^I (the GSTR-1 workbook)", gstr1, ledgerBal, "at most 1.0 x");
                best(gstr1Best, gstr1);
                std::fflush(stdout);
            }
            growth.note(QStringLiteral("the stock summary to its last page"), documents, summaryBest);
            growth.note(QStringLiteral("the stock ledger to its first page"), documents, firstBest);
            growth.note(QStringLiteral("the stock ledger to its last page"), documents, lastBest);
            growth.note(QStringLiteral("the closing stock"), documents, closingBest);
            growth.note(QStringLiteral("the GSTR-1 workbook"), documents, gstr1Best);
            // The year's rows go before the next year is written.
            if (!keep) {
                Year_Conn.close();
                Server_Conn.exec(QStringLiteral("DROP DATABASE IF EXISTS `") + name + '`');
            }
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
    if (!keep)
        test::Drop_Test_Databases();
    return rc;
}

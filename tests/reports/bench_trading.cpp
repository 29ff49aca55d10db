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
// BENCH_KEEP is set; BENCH_YEAR names a year kept so, read again as it is
// (with one size). With BENCH_PAIR (support/benchpair.h) the stock ledger
// of every item alone, in rounds beside the same of another checkout
// (release 1.5.1: this file and support/bench*.h copied over its own and
// built there) on the kept year: filled at once, its filled rows read and
// laid out, and from View to its last page painted.

#include "core/session.h"
#include "core/settings.h"
#include "reports/trading/tradingdocs.h"
#include "reports/trading/tradingfills.h"
#include "reports/trading/workbooks.h"
#include "support/benchclock.h"
#include "support/benchpair.h"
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

// The stock ledger of every item filled at once, beside release 1.5.1's
// fill round by round on one kept year (BENCH_PAIR): no slower at 100,000
// and at 400,000 documents.
const char *const Paired_Stock_Ledger = "stock ledger of every item, whole fill";
const char *const Paired_Stock_Ledger_Target = "at most 1.0 x, with no temporary table on disk";
// The filled rows read and laid out, and the same from View to its last
// page painted.
const char *const Paired_Stock_Ledger_Layout = "stock ledger of every item, its rows read and laid out";
const char *const Paired_Stock_Ledger_Screen = "stock ledger of every item, View to its last page painted";

// As the stock report window's View asks for the stock ledger of every
// item, viewed through the preview window.
test::Screen_Figures Stock_Ledger_On_Screen(db::Connection &conn, const QString &owner, const QString &marker, const QDate &from,
                                            const QDate &to)
{
    return test::Time_On_Screen([&] {
        Keep_Stock_Ledger_Rows(Stock_Ledger_Rows(conn, owner, marker, from, to, true));
        Report_Key = QStringLiteral("ItemStkDetail");
        RepForm::Show_Report(nullptr);
    });
}

// What the stock ledger's fill wrote, in the order the stock ledger reads
// it, leaving out its owner.
QString Stock_Ledger_Digest(db::Connection &conn, const QString &owner)
{
    return test::Rows_Digest(conn,
                             QStringLiteral("ITEMAUTO, ItemCode, ItemDesc, GroupName, TRANSTYPE, PARTYNAME, OpQty, OpVal, OpRate, CostRate, CostBase, "
                                            "CreditBase, CostAdjust, Uncounted, UnitCode, BILLNO, BILLDATE, RECQTY, RECVAL, ISSUEQTY, ISSUEVAL"),
                             QStringLiteral("ItemDetail WHERE WsKey = '") + db::Escape_Text(owner) + QLatin1Char('\''),
                             QStringLiteral("ITEMAUTO, BILLDATE, TRANSTYPE = 'CA', BILLNO, id"));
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
    const QString kept = sizes.size() == 1 ? qEnvironmentVariable("BENCH_YEAR") : QString();
    try {
        Register_Trading_Reports();
        test::Use_Test_Databases();
        QStringList arguments;
        for (const int documents : sizes)
            arguments << QString::number(documents);
        if (test::Paired_Rounds(arguments, {{QLatin1String(Paired_Stock_Ledger), QLatin1String(Paired_Stock_Ledger_Target)},
                                            {QLatin1String(Paired_Stock_Ledger_Layout), QStringLiteral("at most 1.0 x")},
                                            {QLatin1String(Paired_Stock_Ledger_Screen), QStringLiteral("at most 1.0 x")}}))
            sizes.clear();
        for (size_t n = 0; n < sizes.size(); ++n) {
            const int documents = sizes[n];
            const qint64 company = qint64(n) + 1;
            const QString name = kept.isEmpty() ? test::Open_Chooser_Year(company, 2019) : kept;
            Company_No = company;
            db::Connection &conn = Year_Conn;
            test::Trading_Year_Size size;
            size.lines = int(qint64(size.lines) * documents / size.documents);
            size.documents = documents;
            if (kept.isEmpty()) {
                test::Trading_Year_Counts counts;
                const double made = Seconds([&] { counts = test::Generate_Trading_Year(conn, size); });
                std::printf("\nyear %s of %d documents, generated in %.1f s: %lld invoices (%lld lines), %lld purchase bills (%lld lines), "
                            "%lld reverse-charge purchases (%lld lines), %lld credit notes (%lld lines), %lld debit notes (%lld lines); "
                            "server settled after %.1f s\n",
                            qPrintable(name), documents, made, counts.invoices, counts.invoiceLines, counts.bills, counts.billLines, counts.rcm,
                            counts.rcmLines, counts.creditNotes, counts.creditLines, counts.debitNotes, counts.debitLines, test::Settle_Server(Year_Conn));
            } else {
                // The company's databases of the year are found by its suffix.
                Year_Conn.close();
                Year_Conn.open(test::Server_Params(name));
                Year_Db_Name = name;
                Db_Suffix = name.mid(8);
                std::printf("\nthe kept year %s (%d documents); server settled after %.1f s\n", qPrintable(name), documents, test::Settle_Server(Year_Conn));
            }
            std::fflush(stdout);
            const QDate from = size.start, to = size.start.addYears(1).addDays(-1);
            const QString marker = QStringLiteral("B");
            const QString owner = Workstation_Key();
            if (test::Paired_Side()) {
                // One side of a round: a fill to warm the server, then the one timed.
                Fill_Item_Detail(conn, owner, marker, from, to, true);
                test::Build_Figures f = test::Measure_Build(conn, [&] { Fill_Item_Detail(conn, owner, marker, from, to, true); });
                f.rows = Stock_Ledger_Digest(conn, owner);
                test::Print_Side(Paired_Stock_Ledger, f);
                // Its rows read and laid out to the last page, as the viewer binds them.
                Shown laid;
                test::Build_Figures layout = test::Measure_Build(conn, [&] { laid = Lay_Out("ItemStkDetail", 0); });
                layout.wall = laid.whole;
                layout.rows = QStringLiteral("%1 pages").arg(laid.pages);
                test::Print_Side(Paired_Stock_Ledger_Layout, layout);
                test::Print_Side(Paired_Stock_Ledger_Screen,
                                 test::Measure_On_Screen(conn, [&] { return Stock_Ledger_On_Screen(conn, owner, marker, from, to); }));
                continue;
            }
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

            // Every item's stock ledger filled at once, as before the first
            // page came from the first items: for its rows and its time.
            // As the stock report window's View asks for the stock ledger of
            // every item, viewed through the preview window.
            table.add(QStringLiteral("stock ledger of every item"), documents, Stock_Ledger_On_Screen(conn, owner, marker, from, to), ledgerReg);
            table.printRow(table.size() - 1);
            if (screenOnly) {
                if (!keep && kept.isEmpty()) {
                    Year_Conn.close();
                    Server_Conn.exec(QStringLiteral("DROP DATABASE IF EXISTS `") + name + '`');
                }
                continue;
            }
            const test::Build_Figures wholeFill =
                test::Measure_Build(conn, [&] { Fill_Item_Detail(conn, owner, marker, from, to, true); });
            std::printf("the stock ledger of every item filled at once: %s; its rows: %s; beside release 1.5.1's fill: BENCH_PAIR (target %s)\n",
                        qPrintable(test::Describe(wholeFill)), qPrintable(Stock_Ledger_Digest(conn, owner)), Paired_Stock_Ledger_Target);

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
            if (!keep && kept.isEmpty()) {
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

// Not a test: prints how long a user waits from View to the first page
// painted for the three listings a firm opens most on a large year: the
// general ledger of every account, the bank reconciliation list (uncleared,
// every bank) and the outstanding of all debtors, each opened from its own
// window (FrmLedRep, DtAskRepo) as the user opens it, over generated years
// of the sizes given on the command line (vouchers of 4 lines, half as many
// bills, 5,000 ledgers; 100,000 when none is given). Each figure is printed
// beside its target: no later than release 1.6.5 showed the same page.
//
// The releases are timed beside this build with BENCH_PAIR
// (support/benchpair.h): this file and support/bench*.h copied over an
// earlier release's checkout and built there (bench_first_pages), then
//   VELMORA_BENCH_KEEP=1 bench_first_pages 400000          (makes and keeps the year)
//   BENCH_PAIR=<release's bench_first_pages> BENCH_PAIR_NAME="release 1.6.5"
//     BENCH_YEAR=<the kept year> bench_first_pages 400000   (one line)
// Each round runs both builds in processes of their own, by turns, each
// viewing every listing once to warm the server and once timed; at the end
// the median and range of each build's figures and of their ratio.
// BENCH_ONLY=bank (or general, outstanding) times that listing alone. The
// outstanding is also timed in its two parts after its view (the build of
// its first parties; its binding and first page), to tell where a
// difference lies. Uses the
// test server (VELMORA_DB_PORT); run it offscreen (QT_QPA_PLATFORM).
#include "core/session.h"
#include "core/settings.h"
#include "reports/ledger/FrmLedRep.h"
#include "reports/ledger/ledgerreports.h"
#include "reports/outstanding/DtAskRepo.h"
#include "reports/outstanding/outstandingprints.h"
#include "schema/create.h"
#include "support/benchclock.h"
#include "support/benchpair.h"
#include "support/bookyear.h"
#include "support/chooseryear.h"
#include "support/testdb.h"
#include "viewer/RepForm.h"
#include "viewer/catalogue.h"
#include "viewer/instances.h"
#include "viewer/request.h"
#include "viewer/reportviewer.h"

#include <QApplication>
#include <QDate>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRadioButton>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <stdexcept>

namespace {

const char *const General_Ledger = "general ledger of every account, View to its first page painted";
const char *const Bank_List = "bank reconciliation list, uncleared, View to its first page painted";
const char *const Outstanding = "outstanding of all debtors, View to its first page painted";
const char *const Target = "no later than release 1.6.5: at most 1.0 x its time";
// Where the outstanding's wait goes, taken apart after its view: the
// build of its first parties, then its binding with its reads and its
// first page laid out.
const char *const Outstanding_Build = "  outstanding of all debtors, the build of its first parties";
const char *const Outstanding_Page = "  outstanding of all debtors, its binding and first page laid out";

// The outstanding's two parts, as its window's View does them.
void Outstanding_Parts(int documents)
{
    Outstanding_Options all;
    all.partyKind = QStringLiteral("R");
    all.asOn = QDate(2020, 3, 31);
    test::Build_Figures build = test::Measure_Build(Year_Conn, [&] {
        Build_For_Outstanding_Report(Year_Conn, QStringLiteral("OutStandTemp"), all, Outstanding_Context::From_Session());
    });
    Report_Instance(QStringLiteral("OutstandTemp")).setFormulaText(20, Formula_Text(Branch_Str));
    Report_Instance(QStringLiteral("OutstandTemp")).setFormulaText(21, As_On_Formula(all.asOn));
    Outstanding_Req.reptype = QStringLiteral("Selected");
    Outstanding_Req.asOn = all.asOn;
    Report_Key = QStringLiteral("OutStandTemp");
    test::Build_Figures page = test::Measure_Build(Year_Conn, [&] {
        report::Report *rep = Bind_Report(QStringLiteral("OutStandTemp"));
        report::Pagination layout(*rep);
        layout.layOutTo(1);
    });
    build.rows = page.rows = QStringLiteral("%1 documents").arg(documents);
    for (const auto &[name, f] : {std::pair{Outstanding_Build, build}, std::pair{Outstanding_Page, page}}) {
        if (test::Paired_Side())
            test::Print_Side(name, f);
        else
            std::printf("%s at %d documents: %s\n", name, documents, qPrintable(test::Describe(f)));
    }
}

// Notes when a report viewer first paints a page of its document.
class First_Paint : public QObject {
public:
    explicit First_Paint(std::function<double()> now) : m_now(std::move(now)) { qApp->installEventFilter(this); }
    ~First_Paint() override { qApp->removeEventFilter(this); }
    double at = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (at < 0 && event->type() == QEvent::Paint)
            if (auto *viewer = qobject_cast<Report_Viewer *>(watched); viewer && viewer->currentPage() >= 1 && viewer->pagesLaidOut() >= 1)
                at = m_now();
        return false;
    }

private:
    std::function<double()> m_now;
};

// Presses View (`view` does what the window's View does) and answers the
// seconds until the preview first painted its page 1; the preview is then
// closed. Raises std::runtime_error where no page came.
double First_Page_Painted(const std::function<void()> &view, double limitSeconds = 600)
{
    test::Box_Answers boxes;
    QElapsedTimer clock;
    auto now = [&] { return clock.nsecsElapsed() / 1e9; };
    First_Paint paint(now);
    QString failure;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        auto *form = qobject_cast<RepForm *>(QApplication::activeModalWidget());
        if (!form)
            return;
        if (!boxes.calls().isEmpty()) {
            failure = boxes.lastPrompt();
            form->reject();
        } else if (paint.at >= 0) {
            form->reject();
        } else if (now() > limitSeconds) {
            failure = QStringLiteral("page 1 not painted after %1 s").arg(limitSeconds);
            form->reject();
        }
    });
    QEventLoop loop;
    QTimer::singleShot(0, [&] {
        clock.start();
        ticker.start();
        try {
            view();
        } catch (const std::exception &e) {
            failure = QString::fromLocal8Bit(e.what());
        }
        ticker.stop();
        loop.quit();
    });
    loop.exec();
    if (failure.isEmpty() && !boxes.calls().isEmpty())
        failure = boxes.lastPrompt();
    if (!failure.isEmpty())
        throw std::runtime_error(failure.toStdString());
    if (paint.at < 0)
        throw std::runtime_error("the preview closed before its first page was painted");
    return paint.at;
}

void Ledger_Window_View(const QString &mode)
{
    Report_Mode = mode;
    FrmLedRep w;
    w.Form_Load();
    // Every account of the mode's kind, every group: no picker.
    w.LedAll->setChecked(true);
    w.CatAll->setChecked(true);
    w.CmdView_Click();
}

void Outstanding_Window_View()
{
    Report_Mode = QStringLiteral("D");
    DtAskRepo w;
    w.Form_Load();
    w.Option6->setChecked(true);
    w.CmdView_Click();
}

struct Listing {
    const char *name;
    std::function<void()> view;
};

const QVector<Listing> &Listings()
{
    static const QVector<Listing> all = {
        {Bank_List, [] { Ledger_Window_View(QStringLiteral("Bank ReconU")); }},
        {Outstanding, Outstanding_Window_View},
        {General_Ledger, [] { Ledger_Window_View(QStringLiteral("General Ledger")); }},
    };
    return all;
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QString::fromLocal8Bit(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes << 100000;
    const QString kept = sizes.size() == 1 ? qEnvironmentVariable("BENCH_YEAR") : QString();
    int rc = 0;
    try {
        test::Use_Test_Databases();
        report::Set_Connection_Resolver([](const QString &name) -> db::Connection & { return Conn_For(name); });
        Register_Ledger_Reports();
        Register_Outstanding_Prints();
        QStringList arguments;
        for (const int documents : sizes)
            arguments << QString::number(documents);
        QMap<QString, QString> targets;
        for (const Listing &l : Listings())
            targets.insert(QLatin1String(l.name), QLatin1String(Target));
        if (test::Paired_Rounds(arguments, targets))
            sizes.clear();
        for (const int documents : sizes) {
            const QString year = kept.isEmpty() ? test::Open_Chooser_Year(7, 2019) : kept;
            Company_No = 7;
            Year_Code = "19";
            Year_Start_Date = "01/04/2019";
            Year_End_Date = "31/03/2020";
            Company_Type = "Partnership Firm";
            Branch_Str = "#";
            test::Book_Year_Size size;
            size.documents = documents;
            size.bills = documents / 2;
            if (!test::Paired_Side())
                std::printf("\n== %s: %d ledgers, %d vouchers of %d lines, %d bills%s\n", qPrintable(year), size.ledgers, size.documents,
                            size.linesPerDocument, size.bills, kept.isEmpty() ? "" : " (kept)");
            if (kept.isEmpty()) {
                const double made = test::Seconds([&] { test::Generate_Book_Year(Year_Conn, Common_Db_Name, size, Branch_Str); });
                std::printf("  generated in %.1f s\n", made);
            } else {
                // The kept year with the common database it was made beside:
                // its groups, company and scratch tables.
                Db_Suffix = year.mid(8);
                Common_Db_Name = schema::Common_Db_Name_For(Db_Suffix);
                Common_Conn.close();
                Common_Conn.open(test::Server_Params(Common_Db_Name));
                Year_Conn.close();
                Year_Conn.open(test::Server_Params(year));
                Year_Db_Name = year;
            }
            const double settled = test::Settle_Server(Server_Conn);
            if (!test::Paired_Side())
                std::printf("  server settled after %.1f s\n", settled);
            for (const Listing &l : Listings()) {
                if (!qEnvironmentVariableIsEmpty("BENCH_ONLY") && !QString::fromUtf8(l.name).startsWith(qEnvironmentVariable("BENCH_ONLY")))
                    continue;
                // One view to warm the server, then the one timed.
                First_Page_Painted(l.view);
                test::Settle_Server(Server_Conn);
                test::Build_Figures f = test::Measure_Build(Year_Conn, [&] { First_Page_Painted(l.view); });
                f.rows = QStringLiteral("%1 documents").arg(documents);
                if (test::Paired_Side())
                    test::Print_Side(l.name, f);
                else
                    std::printf("%s at %d documents: %s (target %s; beside a release: BENCH_PAIR)\n", l.name, documents,
                                qPrintable(test::Describe(f)), Target);
                test::Settle_Server(Server_Conn);
                if (QLatin1String(l.name) == QLatin1String(Outstanding)) {
                    Outstanding_Parts(documents);
                    test::Settle_Server(Server_Conn);
                }
            }
        }
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        rc = 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        rc = 1;
    }
    if (qEnvironmentVariable("VELMORA_BENCH_KEEP") != QLatin1String("1"))
        test::Drop_Test_Databases();
    else
        std::printf("kept: %s\n", qPrintable(Year_Conn.databaseName()));
    return rc;
}

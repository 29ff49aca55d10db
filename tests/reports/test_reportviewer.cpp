// The preview shows the first page of a long document before the rest is
// laid out, lays the rest out from the event loop, pages on through its
// buttons and their keys, never waits for rows still being built, and tells
// a failure on a later page once.
#include "viewer/RepForm.h"

#include "core/session.h"
#include "reports/ledger/ledgerreports.h"
#include "support/keyboard.h"
#include "support/testdb.h"
#include "viewer/catalogue.h"
#include "viewer/instances.h"
#include "viewer/request.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <atomic>
#include <chrono>
#include <thread>

using namespace report;

namespace {

// A line per row under a page header with the page number and the total
// page count; the line's share fails on the row whose N is failAt.
ReportDef Lines_Document()
{
    ReportDef d;
    d.name = QStringLiteral("ViewerLines");
    d.tables = {{QStringLiteral("L"), QString(), QString(), QString(), QString()}};
    d.formulas = {{QStringLiteral("FailAt"), QStringLiteral("-1")},
                  {QStringLiteral("Share"), QStringLiteral("100 / ({L.N} - {@FailAt})")}};
    d.sections = {
        Make_Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 0, 20,
                     {Place_Object(ObjectDef::Special, QStringLiteral("Page"), QStringLiteral("PageNumber"), 0, 0, 60, 9, Qt::AlignLeft, false),
                      Place_Object(ObjectDef::Special, QStringLiteral("Pages"), QStringLiteral("TotalPageCount"), 60, 0, 60, 9,
                                   Qt::AlignLeft, false)}),
        Make_Section(QStringLiteral("Section3"), SectionKind::Detail, 0, 14,
                     {Place_Object(ObjectDef::Field, QStringLiteral("N"), QStringLiteral("L.N"), 0, 0, 60, 9, Qt::AlignLeft, false),
                      Place_Object(ObjectDef::Formula, QStringLiteral("Share"), QStringLiteral("Share"), 80, 0, 80, 9, Qt::AlignLeft, false)}),
    };
    return d;
}

Rows Lines(int count)
{
    Rows r;
    r.fields = QStringList{"N"};
    for (int i = 0; i < count; ++i)
        r.rows << QVector<QVariant>{i};
    return r;
}

// About 220 pages.
constexpr int Line_Count = 11000;

class Report_Viewer_Test : public ::testing::Test {
protected:
    // The daily bank and cash book's key shows the lines here.
    void SetUp() override
    {
        Register_Report_Document("ViewerLines", Lines_Document);
        Register_Binding_Block("DailyBankCash", [] {
            Report &rep = Report_Instance("ViewerLines");
            rep.SetDataSource(1, Lines(Line_Count));
            return &rep;
        });
        Reset_Report_Instances();
        Report_Key = "DailyBankCash";
    }

    // The whole document as Report::run lays it out.
    static Layout Whole(const QString &failAt = QStringLiteral("-1"))
    {
        Report rep(Lines_Document());
        rep.SetDataSource(1, Lines(Line_Count));
        rep.setFormulaText(QStringLiteral("FailAt"), failAt);
        return rep.run();
    }

    static QString Place(RepForm &form) { return form.viewer()->findChild<QLabel *>("PagePlace")->text(); }

    // Runs the event loop until the condition holds or a while has passed.
    static bool Wait_For(const std::function<bool()> &condition, int ms = 60000)
    {
        QElapsedTimer t;
        t.start();
        while (!condition() && t.elapsed() < ms)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        return condition();
    }
};

} // namespace

TEST_F(Report_Viewer_Test, ThePreviewShowsPageOneThenLaysOutTheRestFromTheEventLoop)
{
    const Layout whole = Whole();
    ASSERT_GT(whole.pages.size(), 100);
    RepForm form;
    form.Load();
    Report_Viewer *viewer = form.viewer();
    EXPECT_EQ(viewer->currentPage(), 1);
    EXPECT_EQ(viewer->pagesLaidOut(), 1);
    EXPECT_FALSE(viewer->laidOut());
    EXPECT_EQ(Place(form), "Page 1 of 2+");

    // A page further on is laid out when it is asked for.
    form.findChild<QPushButton *>("CmdNext")->click();
    EXPECT_EQ(viewer->currentPage(), 2);
    EXPECT_FALSE(viewer->laidOut());
    EXPECT_TRUE(Place(form).startsWith("Page 2 of ")) << Place(form).toStdString();
    EXPECT_TRUE(Place(form).endsWith("+"));

    // The rest comes from the event loop while the window is idle; the page
    // count reads the total at the end.
    ASSERT_TRUE(Wait_For([&] { return viewer->laidOut(); }));
    EXPECT_EQ(viewer->currentPage(), 2);
    EXPECT_EQ(Place(form), QString("Page 2 of %1").arg(whole.pages.size()));
    EXPECT_EQ(viewer->pageCount(), whole.pages.size());
    const Layout &shown = viewer->layout();
    ASSERT_EQ(shown.pages.size(), whole.pages.size());
    for (int i : {0, 1, int(whole.pages.size()) - 1}) {
        EXPECT_EQ(shown.pages[i].texts("N"), whole.pages[i].texts("N"));
        EXPECT_EQ(shown.pages[i].texts("Pages"), QStringList{QString::number(whole.pages.size())});
    }
}

// Alt with the buttons' letters, as a clerk pages through the preview while
// the layout is still going on: Last goes to the last page laid out and
// follows the layout to its end.
TEST_F(Report_Viewer_Test, TheButtonsKeysPageThroughWhileTheLayoutGoesOn)
{
    const int total = Whole().pages.size();
    QWidget requester;
    requester.show();
    RepForm *form = nullptr;
    auto shownPage = [&] { return form->viewer()->currentPage(); };
    test::Keyboard kb;
    kb.check([&] { QTimer::singleShot(0, [&] { RepForm::Show_Report(&requester); }); })
        .until([&] { return (form = qobject_cast<RepForm *>(QApplication::activeModalWidget())) != nullptr; }, "the preview shows")
        .check([&] { EXPECT_EQ(shownPage(), 1); })
        .alt('n')
        .alt('n')
        .check([&] {
            EXPECT_EQ(shownPage(), 3);
            EXPECT_TRUE(Place(*form).startsWith("Page 3 of "));
        })
        .alt('p')
        .check([&] { EXPECT_EQ(shownPage(), 2); })
        .alt('l')
        .check([&] { EXPECT_GE(shownPage(), 3); })
        .until([&] { return form->viewer()->laidOut(); }, "the layout's end", 60000)
        .check([&] {
            EXPECT_EQ(shownPage(), total);
            EXPECT_EQ(Place(*form), QString("Page %1 of %1").arg(total));
        })
        .alt('n')
        .check([&] { EXPECT_EQ(shownPage(), total); })
        .alt('p')
        .check([&] { EXPECT_EQ(shownPage(), total - 1); })
        .alt('f')
        .check([&] {
            EXPECT_EQ(shownPage(), 1);
            EXPECT_EQ(form->viewer()->layout().pages[0].texts("N"), Whole().pages[0].texts("N"));
        })
        .esc()
        .until([] { return QApplication::activeModalWidget() == nullptr; }, "the preview closed");
    ASSERT_TRUE(kb.run(120));
}

// Row 5,000 fails, some 100 pages in: the preview opens on page 1, the
// failure is told once, in plain words with the page it stopped after,
// the pages before it stay to be looked at and nothing is printed.
TEST_F(Report_Viewer_Test, AFailureOnALaterPageIsToldOnceAndStopsTheLayout)
{
    Report_Instance("ViewerLines").setFormulaText(QStringLiteral("FailAt"), QStringLiteral("5000"));
    test::Box_Answers boxes;
    RepForm form;
    form.Load();
    Report_Viewer *viewer = form.viewer();
    EXPECT_EQ(viewer->currentPage(), 1);
    EXPECT_TRUE(boxes.calls().isEmpty());
    ASSERT_TRUE(Wait_For([&] { return !boxes.calls().isEmpty(); }));
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    ASSERT_EQ(boxes.calls().size(), 1);
    const int before = viewer->pagesLaidOut();
    EXPECT_GT(before, 50);
    EXPECT_EQ(boxes.lastPrompt(), QString("The report could not be laid out past page %1:\nDivision by zero.").arg(before));
    EXPECT_EQ(boxes.calls()[0].style & vbCritical, vbCritical);

    // Paging on, the last page and the print do not try again.
    form.findChild<QPushButton *>("CmdLast")->click();
    EXPECT_EQ(viewer->currentPage(), before);
    form.findChild<QPushButton *>("CmdNext")->click();
    EXPECT_EQ(viewer->currentPage(), before);
    form.findChild<QPushButton *>("CmdFirst")->click();
    EXPECT_EQ(viewer->currentPage(), 1);
    auto *print = viewer->findChild<QToolButton *>("PrintReport");
    EXPECT_FALSE(print->isEnabled());
    viewer->PrintReport();
    EXPECT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(Place(form), QString("Page 1 of %1 laid out, the rest failed").arg(before));
    EXPECT_EQ(viewer->layout().pages.size(), before);
    ASSERT_EQ(viewer->layout().pages[0].texts("Pages").size(), 1);
    EXPECT_TRUE(viewer->layout().pages[0].texts("Pages")[0].endsWith("+")) << "the total was never known";
    EXPECT_FALSE(viewer->laidOut());

    // A failure on the first page fails the request itself, as it always did.
    Report_Instance("ViewerLines").setFormulaText(QStringLiteral("FailAt"), QStringLiteral("3"));
    boxes.clear();
    RepForm::Show_Report(nullptr);
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.lastPrompt(), "Division by zero.");
}

namespace {

// The rows of the lines' document as a ledger shown while it is built sends
// them: the first 200 at once, the rest from the whole build once it is done.
// The build waits for a lock the test holds: until the test lets it go, the
// rest is not made.
class Held_Build_Test : public Report_Viewer_Test {
protected:
    void SetUp() override
    {
        Report_Viewer_Test::SetUp();
        test::Use_Test_Databases();
        lock = "velmora_held_build" + test::Suffix();
        holder.open(test::Server_Params(Common_Db_Name));
        ASSERT_EQ(holder.scalar("SELECT GET_LOCK('" + lock + "', 10)").toInt(), 1);
        Bind_Held_Read(QStringLiteral("SELECT seq AS N FROM seq_0_to_%1").arg(Line_Count - 1));
    }

    // The lines read as a window reads a build's: the first 200 at once, then
    // again's, read once the whole build ends, which waits for the test's lock.
    void Bind_Held_Read(const QString &again)
    {
        Register_Binding_Block("DailyBankCash", [this, again] {
            Report &rep = Report_Instance("ViewerLines");
            const QString held = lock;
            auto whole = std::make_shared<Whole_Ledger_Build>(Common_Conn.params(), [held](db::Connection &conn) {
                conn.scalar("SELECT GET_LOCK('" + held + "', 30)");
                conn.scalar("SELECT RELEASE_LOCK('" + held + "')");
            });
            building = whole;
            rep.SetDataSourceOnce(1, Rows::From_Stream(Read_While_Built(Common_Conn, "SELECT seq AS N FROM seq_0_to_199", whole, again)()));
            return &rep;
        });
    }
    void TearDown() override
    {
        holder.scalar("SELECT RELEASE_ALL_LOCKS()");
        holder.close();
    }

    bool Built() const
    {
        const std::shared_ptr<Whole_Ledger_Build> whole = building.lock();
        return whole && whole->done();
    }

    // Whether the preview shows a sheet with writing on it: white on the
    // grey ground, with dark letters.
    static bool Page_Painted(Report_Viewer *viewer)
    {
        const QImage shot = viewer->grab().toImage();
        int sheet = 0, letters = 0;
        for (int y = 40; y < shot.height(); y += 2)
            for (int x = 0; x < shot.width(); x += 2) {
                const QRgb p = shot.pixel(x, y);
                sheet += p == qRgb(255, 255, 255);
                letters += qGray(p) < 80;
            }
        return sheet > shot.width() * shot.height() / 20 && letters > 50;
    }

    // The sessions waiting for this test's lock (other programs on the same
    // server wait for locks of their own).
    int Waiting_For_The_Lock()
    {
        return holder
            .scalar("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE STATE = 'User lock' AND INFO LIKE '%" + lock + "%'")
            .toInt();
    }

    QString lock;
    db::Connection holder;
    std::weak_ptr<Whole_Ledger_Build> building;
};

} // namespace

// The case: the rest of the rows cannot be made (the build waits for
// a lock), yet page 1 is painted and Next, Last and Exit answer at once; Exit
// stops the build and lets go of its connection.
TEST_F(Held_Build_Test, WhileTheRestIsStillBeingBuiltPageOneIsPaintedAndNextLastAndExitAnswer)
{
    QWidget requester;
    requester.show();
    RepForm *form = nullptr;
    test::Keyboard kb;
    kb.check([&] { QTimer::singleShot(0, [&] { RepForm::Show_Report(&requester); }); })
        .until([&] { return (form = qobject_cast<RepForm *>(QApplication::activeModalWidget())) != nullptr; }, "the preview shows")
        .until([&] { return Page_Painted(form->viewer()); }, "page 1 painted")
        .check([&] {
            EXPECT_EQ(form->viewer()->currentPage(), 1);
            EXPECT_FALSE(Built());
        })
        .alt('n')
        .check([&] {
            EXPECT_EQ(form->viewer()->currentPage(), 2);
            EXPECT_EQ(Place(*form), "Page 2 of 4+");
        })
        // 200 rows fill three pages and begin a fourth: Last and Next go no further.
        .alt('l')
        .alt('n')
        .check([&] {
            EXPECT_EQ(form->viewer()->currentPage(), 3);
            EXPECT_EQ(Place(*form), "Page 3 of 4+");
            EXPECT_FALSE(form->viewer()->laidOut());
            EXPECT_TRUE(Page_Painted(form->viewer()));
            EXPECT_FALSE(Built()) << "the window answered while the build was held back";
        })
        .alt('x')
        .until([] { return QApplication::activeModalWidget() == nullptr; }, "the preview closed");
    ASSERT_TRUE(kb.run(60));
    EXPECT_TRUE(building.expired()) << "the build stopped with the window";
    // Its session ended, the lock is no longer waited for.
    EXPECT_TRUE(Wait_For([&] { return Waiting_For_The_Lock() == 0; }, 5000));
}

// The rest's read is opened by the build's own thread as the build ends, and
// the build is not done until its first row is in: a read slow to begin (a
// sort of a whole year's copy; here its first row waits for the lock the test
// holds) never holds up the window, which pages on while it waits.
TEST_F(Held_Build_Test, TheRestsReadBeginsOnTheBuildsThreadSoTheWindowNeverWaitsForItsFirstRow)
{
    Register_Binding_Block("DailyBankCash", [this] {
        Report &rep = Report_Instance("ViewerLines");
        // The build ends only once its rest is asked for, as a real build ends long after.
        auto asked = std::make_shared<std::atomic<bool>>(false);
        auto whole = std::make_shared<Whole_Ledger_Build>(Common_Conn.params(), [asked](db::Connection &) {
            while (!*asked)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        building = whole;
        const Rows_Read read = Read_While_Built(
            Common_Conn, "SELECT seq AS N FROM seq_0_to_199", whole,
            QStringLiteral("SELECT seq AS N FROM seq_0_to_%1 WHERE GET_LOCK('%2', 10) = 1").arg(Line_Count - 1).arg(lock));
        *asked = true;
        rep.SetDataSourceOnce(1, Rows::From_Stream(read()));
        return &rep;
    });
    const auto waitingForTheLock = [&] { return Waiting_For_The_Lock(); };
    QWidget requester;
    requester.show();
    RepForm *form = nullptr;
    test::Keyboard kb;
    kb.check([&] { QTimer::singleShot(0, [&] { RepForm::Show_Report(&requester); }); })
        .until([&] { return (form = qobject_cast<RepForm *>(QApplication::activeModalWidget())) != nullptr; }, "the preview shows")
        .until([&] { return Page_Painted(form->viewer()); }, "page 1 painted")
        .until([&] { return waitingForTheLock() == 1; }, "the rest's read waiting for its first row", 10000)
        .until([&] { return form->viewer()->pagesLaidOut() == 3; }, "the first rows laid out")
        .alt('n')
        .alt('n')
        .check([&] {
            EXPECT_EQ(form->viewer()->currentPage(), 3);
            EXPECT_EQ(Place(*form), "Page 3 of 4+");
            EXPECT_FALSE(Built()) << "done before the rest's first row came";
            EXPECT_EQ(waitingForTheLock(), 1);
        })
        .check([&] { ASSERT_EQ(holder.scalar("SELECT RELEASE_LOCK('" + lock + "')").toInt(), 1); })
        .until([&] { return form->viewer()->laidOut(); }, "the whole layout", 60000)
        .check([&] {
            const Layout whole = Whole();
            EXPECT_EQ(Place(*form), QString("Page 3 of %1").arg(whole.pages.size()));
            const Layout &shown = form->viewer()->layout();
            ASSERT_EQ(shown.pages.size(), whole.pages.size());
            EXPECT_EQ(shown.pages.back().texts("N"), whole.pages.back().texts("N"));
        })
        .alt('x')
        .until([] { return QApplication::activeModalWidget() == nullptr; }, "the preview closed");
    ASSERT_TRUE(kb.run(90));
}

// A line of page 1 changed between the first part's build and the whole
// build: once the whole build ends, the document is laid out anew from its
// rows alone, and page 1, as painted, and every page after it are those of
// the whole build's rows, never page 1 of the earlier moment before pages
// of the later one.
TEST_F(Held_Build_Test, WhereTheWholeBuildsFirstRowsDifferPageOneIsLaidOutAnewFromThem)
{
    const QString changed = QStringLiteral("SELECT IF(seq = 5, 90005, seq) AS N FROM seq_0_to_%1").arg(Line_Count - 1);
    Bind_Held_Read(changed);
    RepForm form;
    form.resize(900, 680);
    form.Load();
    Report_Viewer *viewer = form.viewer();
    ASSERT_TRUE(Wait_For([&] { return viewer->pagesLaidOut() == 3; }, 10000));
    EXPECT_EQ(viewer->layoutRestarts(), 0);
    ASSERT_EQ(holder.scalar("SELECT RELEASE_LOCK('" + lock + "')").toInt(), 1);
    ASSERT_TRUE(Wait_For([&] { return viewer->laidOut(); }));
    EXPECT_EQ(viewer->layoutRestarts(), 1);

    // The whole build's rows laid out at once, in a preview of their own.
    Register_Binding_Block("DailyBankCash", [changed] {
        Report &rep = Report_Instance("ViewerLines");
        rep.SetDataSourceOnce(1, Rows::From_Recordset(Common_Conn.execute(changed)));
        return &rep;
    });
    RepForm reference;
    reference.resize(900, 680);
    reference.Load();
    const Layout &expected = reference.viewer()->layout();
    const Layout &shown = viewer->layout();
    ASSERT_EQ(shown.pages.size(), expected.pages.size());
    EXPECT_EQ(shown.pages[0].texts("N").mid(5, 1), QStringList{"90005"});
    for (int i = 0; i < shown.pages.size(); ++i)
        ASSERT_EQ(shown.pages[i].texts("N"), expected.pages[i].texts("N")) << "page " << i + 1;
    form.findChild<QPushButton *>("CmdFirst")->click();
    reference.findChild<QPushButton *>("CmdFirst")->click();
    EXPECT_TRUE(viewer->grab().toImage() == reference.viewer()->grab().toImage()) << "page 1 as painted";
}

// Held back, the count reads "+" after the pages the rows sent give; once the
// build ends, the rest comes from the event loop, the count is final and
// every page turn shows the page a whole layout of the same rows shows.
TEST_F(Held_Build_Test, OnceTheBuildEndsTheCountIsFinalAndEveryPageTurnShowsTheWholeLayoutsPage)
{
    RepForm form;
    form.resize(900, 680);
    form.Load();
    Report_Viewer *viewer = form.viewer();
    ASSERT_TRUE(Wait_For([&] { return viewer->pagesLaidOut() == 3; }, 10000));
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(viewer->pagesLaidOut(), 3);
    EXPECT_EQ(Place(form), "Page 1 of 4+");
    form.findChild<QPushButton *>("CmdLast")->click();
    EXPECT_EQ(Place(form), "Page 3 of 4+");

    // Last follows the pages as they come.
    ASSERT_EQ(holder.scalar("SELECT RELEASE_LOCK('" + lock + "')").toInt(), 1);
    ASSERT_TRUE(Wait_For([&] { return viewer->laidOut(); }));
    const Layout whole = Whole();
    const int total = whole.pages.size();
    EXPECT_EQ(Place(form), QString("Page %1 of %1").arg(total));

    // The same pages laid out whole at once, in a preview of their own.
    Register_Binding_Block("DailyBankCash", [] {
        Report &rep = Report_Instance("ViewerLines");
        rep.SetDataSourceOnce(1, Lines(Line_Count));
        return &rep;
    });
    RepForm reference;
    reference.resize(900, 680);
    reference.Load();
    ASSERT_EQ(reference.viewer()->pageCount(), total);
    const auto turn = [](RepForm &f, const char *button) { f.findChild<QPushButton *>(button)->click(); };
    for (const auto &[button, page] : std::vector<std::pair<const char *, int>>{
             {"CmdLast", total}, {"CmdPrev", total - 1}, {"CmdFirst", 1}, {"CmdNext", 2}, {"CmdNext", 3}}) {
        turn(form, button);
        turn(reference, button);
        SCOPED_TRACE(button);
        EXPECT_EQ(viewer->currentPage(), page);
        EXPECT_EQ(Place(form), QString("Page %1 of %2").arg(page).arg(total));
        EXPECT_EQ(reference.viewer()->currentPage(), page);
        EXPECT_TRUE(viewer->grab().toImage() == reference.viewer()->grab().toImage()) << "page " << page << " as painted";
    }
    const Layout &shown = viewer->layout();
    ASSERT_EQ(shown.pages.size(), total);
    for (int i = 0; i < total; ++i) {
        ASSERT_EQ(shown.pages[i].items.size(), whole.pages[i].items.size()) << "page " << i + 1;
        for (int k = 0; k < shown.pages[i].items.size(); ++k) {
            const PageItem &a = shown.pages[i].items[k], &b = whole.pages[i].items[k];
            ASSERT_TRUE(a.text == b.text && a.rect == b.rect && a.object == b.object)
                << "page " << i + 1 << " text " << k << ": " << a.text.toStdString() << " against " << b.text.toStdString();
        }
    }
}

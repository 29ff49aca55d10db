/*
 * Runs a report's view function and times what its preview window does, driving the window from a
 * 10 ms timer. The view call blocks while the modal preview is open, and the timer keeps firing in
 * the nested event loop, moving through three stages: waiting for page 1, waiting for the whole
 * layout, then pressing the page buttons and closing the window. Closing it lets the view call
 * return, which ends the outer loop. The figures gathered on the way are later set against fixed
 * targets and printed as table rows.
 */
#include "support/screenclock.h"

#include "support/testdb.h"
#include "viewer/RepForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

namespace test {

const Screen_Turn *Screen_Figures::slowestTurn() const
{
    const auto it = std::max_element(turns.begin(), turns.end(),
                                     [](const Screen_Turn &a, const Screen_Turn &b) { return a.seconds < b.seconds; });
    return it == turns.end() ? nullptr : &*it;
}

// The status line gives kilobytes, so 307200 becomes 300. The number starts after the six
// characters of the label; stod skips the blanks before it and stops at the unit. Without such a
// line the result is 0.
double Peak_Memory_MB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024;
    return 0;
}

// Writing 5 here makes the kernel set the peak back to the current resident size, not to zero, so
// memory held before the call still counts.
void Reset_Peak_Memory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

namespace {

// Notes when a report viewer first paints itself while it shows a page:
// the moment the page reaches the screen, whenever the window's event loop
// gets to it. Watches the whole program, so that no paint before the
// preview is first looked at is missed.
class Paint_Watch : public QObject {
public:
    explicit Paint_Watch(std::function<double()> now) : m_now(std::move(now)) { qApp->installEventFilter(this); }
    ~Paint_Watch() override { qApp->removeEventFilter(this); }
    double firstPage = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The test on firstPage keeps the earliest time only. The viewer must have a current page
        // and one laid out, since an empty viewer can paint too.
        if (firstPage < 0 && event->type() == QEvent::Paint)
            if (auto *viewer = qobject_cast<Report_Viewer *>(watched); viewer && viewer->currentPage() >= 1 && viewer->pagesLaidOut() >= 1)
                firstPage = m_now();
        return false;
    }

private:
    std::function<double()> m_now;
};

// The preview's own buttons, pressed as the user presses them: each turn is
// timed from the press until the viewer has painted what it then shows.
class Turns {
public:
    Turns(RepForm &form, Screen_Figures &figures) : m_form(form), m_viewer(*form.viewer()), m_figures(figures) {}

    // A button that is not found gives 0 and records no turn, so it cannot become the slowest one.
    double press(const char *button, const char *name)
    {
        auto *b = m_form.findChild<QPushButton *>(QLatin1String(button));
        if (!b)
            return 0;
        const int at = m_viewer.currentPage();
        QElapsedTimer t;
        t.start();
        b->click();
        // grab() paints the viewer within this call, so the time includes the painting without
        // waiting for the event loop.
        m_viewer.grab();
        const double s = t.nsecsElapsed() / 1e9;
        m_figures.turns.push_back({QStringLiteral("%1 at page %2").arg(QLatin1String(name)).arg(at), s});
        return s;
    }

    // To page `page` by Next without painting between, as keys pressed
    // faster than the screen follows: the way there is not timed.
    void goTo(int page)
    {
        m_viewer.ShowFirstPage();
        while (m_viewer.currentPage() < page) {
            // When Next leaves the page number unchanged the loop ends; without this check a page
            // beyond the end would loop forever.
            const int before = m_viewer.currentPage();
            m_viewer.ShowNextPage();
            if (m_viewer.currentPage() == before)
                break;
        }
    }

private:
    RepForm &m_form;
    Report_Viewer &m_viewer;
    Screen_Figures &m_figures;
};

} // namespace

Screen_Figures Time_On_Screen(const std::function<void()> &view, double limitSeconds)
{
    Screen_Figures f;
    Box_Answers boxes;
    Reset_Peak_Memory();
    QElapsedTimer clock;
    auto now = [&] { return clock.nsecsElapsed() / 1e9; };
    enum class Stage { First_Page, Whole_Layout, Done } stage = Stage::First_Page;
    double lastTick = 0;
    bool opened = false;
    Paint_Watch watch(now);

    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const double t = now();
        // Ticks at 0.50 and 0.90 s make a stall of 0.40. Gaps are measured before the window is
        // looked for, so the time until it opens counts too.
        if (stage != Stage::Done)
            f.longestStall = std::max(f.longestStall, t - lastTick);
        lastTick = t;
        auto *form = qobject_cast<RepForm *>(QApplication::activeModalWidget());
        if (!form)
            return;
        opened = true;
        Report_Viewer *viewer = form->viewer();
        // A box (a failed layout, answered at once) ends the preview's work.
        if (stage != Stage::Done && !boxes.calls().isEmpty()) {
            f.failure = boxes.lastPrompt();
            stage = Stage::Done;
            ticker.stop();
            form->reject();
            return;
        }
        if (stage == Stage::First_Page) {
            if (watch.firstPage < 0) {
                if (t > limitSeconds) {
                    f.failure = QStringLiteral("page 1 not painted after %1 s").arg(limitSeconds);
                    // Closing the window is what makes view() return; Done keeps later ticks from
                    // acting on it.
                    stage = Stage::Done;
                    form->reject();
                }
                return;
            }
            f.firstPainted = watch.firstPage;
            stage = Stage::Whole_Layout;
        }
        if (stage == Stage::Whole_Layout) {
            if (!viewer->laidOut()) {
                if (now() > limitSeconds) {
                    f.failure = QStringLiteral("not laid out after %1 s").arg(limitSeconds);
                    stage = Stage::Done;
                    form->reject();
                }
                // The tick's own work is not the window's stall.
                lastTick = now();
                return;
            }
            f.laidOut = now();
            // Set before the buttons are pressed, so that a tick delivered meanwhile could not
            // start the presses a second time.
            stage = Stage::Done;
            ticker.stop();
            f.pages = viewer->pagesLaidOut();
            Turns turns(*form, f);
            turns.press("CmdLast", "Last");
            f.lastPainted = now();
            // Read right after the last page, so memory used by the turns below stays out of the
            // figure.
            f.peakMb = Peak_Memory_MB();
            turns.press("CmdPrev", "Previous");
            turns.press("CmdNext", "Next");
            turns.press("CmdFirst", "First");
            turns.press("CmdNext", "Next");
            turns.press("CmdPrev", "Previous");
            // Seven pages give page 4; the lower bound keeps an empty report at page 1.
            const int middle = std::max(1, (f.pages + 1) / 2);
            turns.goTo(middle);
            turns.press("CmdNext", "Next");
            turns.press("CmdPrev", "Previous");
            turns.press("CmdFirst", "First");
            turns.goTo(middle);
            turns.press("CmdLast", "Last");
            if (auto *exit = form->findChild<QPushButton *>(QStringLiteral("CmdExit")))
                exit->click();
            else
                form->reject();
        }
    });

    QEventLoop loop;
    // Queued so that view() runs inside loop.exec(): quit() has no effect on a loop that has not
    // started, and exec() would then never return.
    QTimer::singleShot(0, [&] {
        clock.start();
        lastTick = 0;
        ticker.start();
        try {
            view();
        } catch (const std::exception &e) {
            f.failure = QString::fromLocal8Bit(e.what());
        }
        ticker.stop();
        loop.quit();
    });
    loop.exec();
    // A failure noted earlier stands. Otherwise an unopened preview is explained by the last box's
    // prompt, or by a fixed text when there is none, and a box that came up although the preview
    // opened counts as a failure as well.
    if (f.failure.isEmpty() && !opened)
        f.failure = boxes.lastPrompt().isEmpty() ? QStringLiteral("the preview never opened") : boxes.lastPrompt();
    else if (f.failure.isEmpty() && !boxes.calls().isEmpty())
        f.failure = boxes.lastPrompt();
    return f;
}

// ------------------------------------------------------------------ table

namespace {

const double First_Page_Target = 1.0, Stall_Target = 0.2, Turn_Target = 0.1, Memory_Target = 300, Ratio_Target = 1.0;

// A negative value means no measurement and prints as a dash. The comparison uses the unrounded
// value: 0.201 against 0.2 prints as 0.20!, while a value equal to the target is not marked.
QString Figure(double value, double target, const char *format, bool applies = true)
{
    if (value < 0)
        return QStringLiteral("-");
    return QString::asprintf(format, value) + (applies && value > target ? QStringLiteral("!") : QString());
}

} // namespace

void Screen_Table::add(const QString &report, int documents, const Screen_Figures &figures, double reference)
{
    m_rows.push_back({report, documents, figures, reference});
}

void Screen_Table::printRow(int index) const
{
    const Row &r = m_rows.at(index);
    const Screen_Figures &f = r.figures;
    // Page 1 and peak memory are judged only from this size up; stall, ratio and turn are judged
    // at every size.
    const bool large = r.documents >= 400000;
    const Screen_Turn *slowest = f.slowestTurn();
    // A last page at 3.0 s against a reference of 2.0 gives 1.50!. Without either figure, -1 makes
    // a dash instead of a division by zero.
    const double ratio = f.lastPainted >= 0 && r.reference > 0 ? f.lastPainted / r.reference : -1;
    std::printf("%-44s %7d %8s %8s %9s %9s %8s %6s %7s  %-22s %6d %8s\n", qPrintable(r.report), r.documents,
                qPrintable(Figure(f.firstPainted, First_Page_Target, "%.2f", large)), qPrintable(Figure(f.longestStall, Stall_Target, "%.2f")),
                qPrintable(Figure(f.laidOut, 0, "%.2f", false)), qPrintable(Figure(f.lastPainted, 0, "%.2f", false)),
                qPrintable(Figure(r.reference, 0, "%.2f", false)), qPrintable(Figure(ratio, Ratio_Target, "%.2f")),
                qPrintable(Figure(slowest ? slowest->seconds : -1, Turn_Target, "%.3f")), slowest ? qPrintable(slowest->name) : "-",
                f.pages, qPrintable(Figure(f.peakMb, Memory_Target, "%.0f", large && r.report == m_memoryReport)));
    if (!f.failure.isEmpty())
        std::printf("    failed: %s\n", qPrintable(f.failure));
    std::fflush(stdout);
}

void Screen_Table::print() const
{
    std::printf("\nOn the screen (offscreen Report_Viewer through RepForm's View path; seconds from View):\n"
                "  page 1: painted, target at most %.1f s at 400k; stall: the event loop's longest gap until the whole layout, target at most %.1f s;\n"
                "  laid out: the whole report; last: its last page painted; reg: `ledger reg` of the same rows, last/reg target at most %.1fx;\n"
                "  turn: the slowest of Next/Previous/First/Last at the first, middle and last page, target under %.1f s;\n"
                "  peak: the program's peak memory (VmHWM) from View to the last page, MB%s.\n"
                "  A figure over its target is marked !.\n",
                First_Page_Target, Stall_Target, Ratio_Target, Turn_Target,
                m_memoryReport.isEmpty() ? ""
                                         : qPrintable(QStringLiteral(", target under %1 MB for the %2 at 400k").arg(Memory_Target).arg(m_memoryReport)));
    std::printf("%-44s %7s %8s %8s %9s %9s %8s %6s %7s  %-22s %6s %8s\n", "report", "docs", "page 1", "stall", "laid out", "last",
                "reg", "x reg", "turn", "(slowest)", "pages", "peak MB");
    for (int i = 0; i < m_rows.size(); ++i)
        printRow(i);
    std::fflush(stdout);
}

} // namespace test

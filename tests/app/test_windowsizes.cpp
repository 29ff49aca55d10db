// Every window the program opens, on the smallest screen it is used on.
#include "app/launchers.h"
#include "core/session.h"
#include "core/settings.h"
#include "platform/datefmt.h"
#include "mainwin/menutree.h"
#include "platform/datagrid.h"
#include "platform/screenfit.h"
#include "support/testdb.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const QRect Small_Screen(0, 0, 1024, 768);
// What a desktop puts round a window once it is shown: borders and a title bar.
const QSize Desktop_Frame(10, 30);

// The part of `w` its window shows: its rectangle cut by every parent's
// (a scrolled page's viewport among them), in the window's coordinates.
QRect Shown_Part(const QWidget *w)
{
    const QWidget *window = w->window();
    QRect shown(w->mapTo(window, QPoint(0, 0)), w->size());
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        shown &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    return shown & window->rect();
}

bool Wholly_Shown(const QWidget *w)
{
    return Shown_Part(w) == QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// A total is a label or box named for a net amount or a total.
bool Is_Total(const QWidget *w)
{
    const QString name = w->objectName();
    return (qobject_cast<const QLabel *>(w) || w->inherits("QLineEdit"))
        && (name.contains(QLatin1String("Net"), Qt::CaseInsensitive) || name.contains(QLatin1String("Total"), Qt::CaseInsensitive));
}

// A column of money: a percentage is not one.
bool Is_Total_Caption(const QString &caption)
{
    if (caption.contains(QLatin1Char('%')))
        return false;
    for (const char *word : {"Amount", "Net", "Total", "Value"})
        if (caption.contains(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    return false;
}

// What is wrong with the window as shown, one line each; empty when it fits.
QStringList Misfits(QWidget *window)
{
    QStringList out;
    // The window with the frame the desktop puts round it.
    const QRect frame(window->geometry().topLeft(), window->size() + Desktop_Frame);
    if (!Small_Screen.contains(frame))
        out << QStringLiteral("framed %1,%2 %3x%4 runs off the screen").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || w->window() != window)
            continue;
        const bool button = qobject_cast<QAbstractButton *>(w) && w->inherits("QPushButton");
        const bool grid = qobject_cast<DataGrid *>(w) != nullptr;
        // A grid may scroll sideways to its last columns, but not to its amounts.
        if (grid) {
            auto *g = static_cast<DataGrid *>(w);
            for (int c = 0; c < g->gridColumnCount(); ++c) {
                const QString caption = g->column(c).caption.simplified();
                if (g->isColumnHidden(c) || !Is_Total_Caption(caption))
                    continue;
                const int right = g->columnViewportPosition(c) + g->columnWidth(c);
                if (g->columnViewportPosition(c) < 0 || right > g->viewport()->width())
                    out << QStringLiteral("%1 column \"%2\" ends at %3 of %4").arg(g->objectName(), caption).arg(right).arg(g->viewport()->width());
            }
        }
        if ((button || grid || Is_Total(w)) && !Wholly_Shown(w)) {
            const QRect s = Shown_Part(w);
            out << QStringLiteral("%1 \"%2\" %3x%4 shows only %5x%6")
                       .arg(w->objectName(), button ? static_cast<QAbstractButton *>(w)->text() : QString())
                       .arg(w->width())
                       .arg(w->height())
                       .arg(s.width())
                       .arg(s.height());
        }
    }
    return out;
}

// Every window of the program opened on a 1024x768 screen keeps its frame
// on the screen, with room for the desktop's title bar and borders, and
// shows its buttons, its grids and its totals whole: none is cut by the
// screen's edge or hidden beyond a scrolled page's edge. Each window is
// opened as its menu entry opens it (a report window once per report it is
// asked for), and then every window registered without an entry.
TEST(WindowSizes, EveryWindowFitsA1024x768ScreenWithItsButtonsGridsAndTotalsInSight)
{
    if (QGuiApplication::primaryScreen()->geometry() != Small_Screen)
        GTEST_SKIP() << "runs on the test platform's 1024x768 screen (ctest: test_app_small_screen)";
    test::Open_Year_Database("yfit");
    User_Id = 1;
    User_Name = QStringLiteral("Admin");
    Is_Admin = true;
    Set_App_Short_Date_Format(QStringLiteral("dd/MM/yyyy"));
    Company_Name = QStringLiteral("Shree Ram's Timber");
    Year_Code = QStringLiteral("24");
    Year_Start_Date = QStringLiteral("01/04/2024");
    Year_End_Date = QStringLiteral("31/03/2025");
    Register_Launchers();
    const QList<QObject *> before = qApp->children();
    // The test platform frames no window: the room is what a desktop's
    // frame leaves of the screen.
    Install_Screen_Fit(qApp, QRect(QPoint(0, 0), Small_Screen.size() - Desktop_Frame));
    QObject *fit = nullptr;
    for (QObject *o : qApp->children())
        if (!before.contains(o))
            fit = o;

    struct Opening {
        QString name;
        QString window;
        std::function<void()> request;
    };
    QVector<Opening> openings;
    QSet<QString> viaMenu;
    std::function<void(const QVector<Menu_Entry> &)> walk = [&](const QVector<Menu_Entry> &entries) {
        for (const Menu_Entry &e : entries) {
            if (e.isMenu())
                walk(e.children);
            else if (!e.separator && !e.action && !e.window.isEmpty()) {
                openings << Opening{e.control, e.window, e.request};
                viaMenu.insert(e.window);
            }
        }
    };
    walk(Main_Menu_Tree());
    for (const QString &window : Registered_Menu_Windows())
        if (!viaMenu.contains(window))
            openings << Opening{window, window, {}};

    QMap<QString, QStringList> faults;
    int checked = 0;
    for (const Opening &o : openings) {
        test::Box_Answers boxes; // a window may say something as it loads
        QSet<QWidget *> seen;
        auto look = [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *d = qobject_cast<QDialog *>(w);
                if (!d || !d->isVisible() || seen.contains(d))
                    continue;
                seen.insert(d);
                QApplication::processEvents();
                const QStringList wrong = Misfits(d);
                ++checked;
                if (!wrong.isEmpty())
                    faults[o.name + " (" + d->objectName() + ")"] = wrong;
                d->hide(); // ends its modal loop without asking anything
            }
        };
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, look);
        poll.start(20);
        if (o.request)
            o.request();
        Show_Menu_Window(o.window);
        look(); // a window shown without blocking
        poll.stop();
    }
    delete fit;
    EXPECT_GT(checked, 60);
    for (auto it = faults.cbegin(); it != faults.cend(); ++it)
        ADD_FAILURE() << it.key().toStdString() << ": " << it.value().join("; ").toStdString();
    Year_Conn.close();
}

} // namespace

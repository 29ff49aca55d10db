// Every window the program opens, on the smallest screen it is used on; the
// names the windows show, whole, on that screen and on a laptop's.
#include "app/launchers.h"
#include "core/session.h"
#include "core/settings.h"
#include "platform/datefmt.h"
#include "mainwin/menutree.h"
#include "platform/datagrid.h"
#include "platform/screenfit.h"
#include "lookup/request.h"
#include "records/fieldguard.h"
#include "schema/tables.h"
#include "documents/documentwindow.h"
#include "vouchers/FrmTransnew.h"
#include "support/testdb.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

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

struct Opening {
    QString name;
    QString window;
    std::function<void()> request;
};

// Every window as its menu entries open it, then every window registered
// without an entry.
QVector<Opening> Menu_Openings()
{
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
    return openings;
}

// What is wrong with the window as shown, one line each; empty when it fits.
QStringList Misfits(QWidget *window, const QRect &screen = Small_Screen)
{
    QStringList out;
    // The window with the frame the desktop puts round it.
    const QRect frame(window->geometry().topLeft(), window->size() + Desktop_Frame);
    if (!screen.contains(frame))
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

// A fresh year `stem` opened as the administrator, the launchers
// registered and the screen fit installed. The test platform frames no
// window: the room is what a desktop's frame leaves of the screen. Answers
// the fit, for the test to delete.
QObject *Open_Fitted_Year(const QString &stem, const QSize &screen)
{
    test::Open_Year_Database(stem);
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
    Install_Screen_Fit(qApp, QRect(QPoint(0, 0), screen - Desktop_Frame));
    QObject *fit = nullptr;
    for (QObject *o : qApp->children())
        if (!before.contains(o))
            fit = o;
    return fit;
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
    QObject *fit = Open_Fitted_Year("yfit", Small_Screen.size());

    const QVector<Opening> openings = Menu_Openings();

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

// ---- names shown whole -------------------------------------------------------

// A text as long as the box it is keyed in takes, in words as a firm writes
// its name: of the widest Latin capitals, or of Devanagari.
QString Longest_Text(int length, bool devanagari)
{
    const QString word = devanagari ? QStringLiteral("श्रीलक्ष्मीनारायण") : QStringLiteral("MWMWWMWMW");
    QString text;
    while (text.size() < length)
        text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    text.truncate(length);
    if (text.endsWith(QLatin1Char(' ')))
        text[length - 1] = word.at(0);
    return text;
}

struct Name_Label {
    const char *label; // object name
    const char *table; // where the name it shows is keyed
    const char *column;
    const char *before = ""; // what the window writes round the name
    const char *after = "";
};

struct Name_Window {
    const char *window; // as the menu opens it
    std::vector<Name_Label> labels;
    QStringList others = {}; // labels shown that hold no name: captions and counts
    // A frame the window shows on a key, and the names in it.
    std::function<void(QDialog *)> open = {};
    std::vector<Name_Label> opened = {};
    std::function<void()> request = {}; // what the action that opens it asks, where no menu entry does
};

// What a clerk reads or keys, which a label must leave clear.
bool Is_Control(const QWidget *w)
{
    return qobject_cast<const QLabel *>(w) || qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractButton *>(w)
        || qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
        || qobject_cast<const QAbstractItemView *>(w);
}

bool On_Screen(const QWidget *w, const QWidget *window)
{
    return w->window() == window && w->isVisibleTo(window) && !w->testAttribute(Qt::WA_DontShowOnScreen);
}

// What is wrong with a label that shows a name, one line each: its text
// takes more than the label, measured with the label's own font and wrapped
// as the label wraps; the label is cut by its window; it covers a control.
QStringList Name_Misfits(QLabel *label, QWidget *window)
{
    const QString name = label->objectName();
    if (!On_Screen(label, window))
        return {name + QStringLiteral(" is not shown")};
    QStringList out;
    const QRect inside = label->contentsRect();
    const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
    const QRect needed = QFontMetrics(label->font()).boundingRect(inside, flags, label->text());
    if (!inside.contains(needed))
        out << QStringLiteral("%1 needs %2x%3 and has %4x%5").arg(name).arg(needed.width()).arg(needed.height()).arg(inside.width()).arg(inside.height());
    if (!Wholly_Shown(label))
        out << name + QStringLiteral(" is cut by its window");
    const QRect area(label->mapTo(window, QPoint(0, 0)), label->size());
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w == label || !Is_Control(w) || !On_Screen(w, window))
            continue;
        bool part = false; // a combo box's editor, a grid's header: the control's own
        for (QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
            part = part || Is_Control(p);
        if (!part && area.intersects(QRect(w->mapTo(window, QPoint(0, 0)), w->size())))
            out << QStringLiteral("%1 covers %2 \"%3\"").arg(name, w->objectName(),
                                                             qobject_cast<QLabel *>(w) ? static_cast<QLabel *>(w)->text().left(20) : QString());
    }
    return out;
}

// Each label of the window gets its longest name; the window settles.
void Show_Longest(QWidget *window, const std::vector<Name_Label> &labels, bool devanagari)
{
    for (const Name_Label &n : labels)
        if (auto *label = window->findChild<QLabel *>(QLatin1String(n.label)))
            label->setText(QLatin1String(n.before) + Longest_Text(schema::Declared_Width(n.table, n.column), devanagari)
                           + QLatin1String(n.after));
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Every label that shows a name shows the longest the name's box takes
// whole, in wide Latin capitals and in Devanagari, on a 1024x768 screen and
// on a 1366x768 one (ctest runs the case on both): its text fits the label
// as the label wraps it, the label lies clear of every other control and
// wholly inside its window, and the window, grown for the longer lines,
// keeps its frame on the screen and its buttons, grids and totals in sight.
// Each window is opened as its menu entry opens it; a frame that a key
// opens (the quick new ledger) is opened and its names checked too. Every label a
// window shows that writes data and holds no figure is in the table, so a
// name label added later is checked as well.
TEST(WindowSizes, EveryNameAsLongAsItsBoxTakesIsShownWholeClearOfTheOtherControls)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QObject *fit = Open_Fitted_Year("ynames", screen.size());

    const Name_Label account{"lblAcName", "Master", "AC_NAME"}, party{"lblPartyName", "Master", "AC_NAME"};
    const Name_Label group{"LblGrpDesc", "Category", "Ct_Name"};
    const auto quickLedger = [](QDialog *d) { ASSERT_TRUE(static_cast<Document_Window *>(d)->Open_Quick_Ledger(false)); };
    std::vector<Name_Window> windows;
    for (const char *bill : {"frmInvoiceGST13", "frmInvoiceGST14", "frmInvoiceGST11", "frmInvoiceGST12", "frmInvoiceGST1",
                             "frmSale", "frmSale_R", "frmInvoice", "frmInvoiceCMT", "frmPurchaseGST1", "frmPurchaseEntry",
                             "frmPurchaseGST2"})
        windows.push_back({bill, {account, party}, {}, quickLedger, {group}});
    windows.push_back({"FrmPurEntry", {account}});
    windows.push_back({"frmSJOEntry", {party}});
    windows.push_back({"frmDeliveryEnt", {party}});
    windows.push_back({"FrmTransnew",
                       {{"lblLedgerName", "Master", "AC_NAME"}},
                       {},
                       // The line adjusted against bills, and the quick new ledger.
                       [](QDialog *d) {
                           static_cast<FrmTransnew *>(d)->Label1->show();
                           static_cast<FrmTransnew *>(d)->frameTransaction->show();
                       },
                       {group, {"Label1", "Master", "AC_NAME", "PARTY :   ", "    CREDIT AMOUNT :   99999999.99"}}});
    windows.push_back({"FrmLedgerMas", {}});
    windows.push_back({"SelectedHelpXarray",
                       {{"LblArray_0", "Category", "Ct_Code", "Category Code : "},
                        {"LblValArr_0", "Category", "Ct_Name", "Category Name : "}},
                       {"Label11", "Label1", "Label2", "LblRec", "LblSel", "LblHint"},
                       {},
                       {},
                       [] {
                           Help_Kind = QStringLiteral("CATEGORY");
                           Help_Search_Col = 2;
                       }});

    const QVector<Opening> openings = Menu_Openings();
    for (const Name_Window &nw : windows) {
        SCOPED_TRACE(nw.window);
        const auto opening = std::find_if(openings.begin(), openings.end(), [&](const Opening &o) { return o.window == QLatin1String(nw.window); });
        ASSERT_NE(opening, openings.end());
        test::Box_Answers boxes;
        QSet<QWidget *> seen;
        bool checked = false;
        // With a frame open, a scrolled page shows the frame's boxes and may
        // scroll its buttons away: only the names and the window's frame are checked.
        auto check = [&](QDialog *d, const std::vector<Name_Label> &labels, const char *state, bool whole) {
            QStringList listed = nw.others;
            for (const Name_Label &n : labels)
                listed << QLatin1String(n.label);
            for (QLabel *l : d->findChildren<QLabel *>())
                if (On_Screen(l, d) && l->textFormat() == Qt::PlainText && !Is_Number_Hint(l->property("LinkItem").toString()))
                    EXPECT_TRUE(listed.contains(l->objectName())) << state << ": a label shows data and is not in the table: "
                                                                  << l->objectName().toStdString();
            for (bool devanagari : {false, true}) {
                Show_Longest(d, labels, devanagari);
                QStringList wrong = Misfits(d, screen);
                if (!whole)
                    wrong = wrong.filter(QStringLiteral("runs off the screen"));
                for (const Name_Label &n : labels) {
                    auto *label = d->findChild<QLabel *>(QLatin1String(n.label));
                    if (!label)
                        wrong << QLatin1String(n.label) + QStringLiteral(" is missing");
                    else
                        wrong << Name_Misfits(label, d);
                }
                EXPECT_TRUE(wrong.isEmpty()) << state << (devanagari ? ", Devanagari: " : ", Latin: ") << wrong.join("; ").toStdString();
            }
        };
        auto look = [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *d = qobject_cast<QDialog *>(w);
                if (!d || !d->isVisible() || seen.contains(d) || d->objectName() != QLatin1String(nw.window))
                    continue;
                seen.insert(d);
                QApplication::processEvents();
                check(d, nw.labels, "as opened", true);
                if (nw.open) {
                    nw.open(d);
                    std::vector<Name_Label> all = nw.labels;
                    all.insert(all.end(), nw.opened.begin(), nw.opened.end());
                    check(d, all, "with its frame open", false);
                }
                checked = true;
                d->hide(); // ends its modal loop without asking anything
            }
        };
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, look);
        poll.start(20);
        if (opening->request)
            opening->request();
        if (nw.request)
            nw.request();
        Show_Menu_Window(opening->window);
        look();
        poll.stop();
        EXPECT_TRUE(checked) << "not opened";
    }
    delete fit;
    Year_Conn.close();
}

} // namespace

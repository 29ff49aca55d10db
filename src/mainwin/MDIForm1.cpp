#include "mainwin/MDIForm1.h"
#include "core/editholds.h"

#include "core/rightsgate.h"
#include "core/session.h"
#include "core/settings.h"
#include "mainwin/menutree.h"
#include "platform/datefmt.h"
#include "platform/msgbox.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QScreen>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>

namespace {

// Twips to pixels at the usual 15 twips a pixel.
int Twips(int t)
{
    return t / 15;
}

// A menu handler's unexpected database error is shown, not left to end the program.
void Guarded(const std::function<void()> &f)
{
    try {
        f();
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbCritical);
    } catch (const std::exception &e) {
        Msg_Box(QString::fromUtf8(e.what()), vbCritical);
    }
}

} // namespace

QString Main_Window_Caption()
{
    const QDateTime now = QDateTime::currentDateTime();
    return Company_Name.trimmed() + QStringLiteral(" -  ") + Year_Start_Date + QStringLiteral(" To ") + Year_End_Date
        + QStringLiteral("    [  IP - ") + MySql_Server + QStringLiteral("   ]   Login Time :")
        + Format_Short_Date(now.date()) + ' ' + now.time().toString(QStringLiteral("hh:mm:ss"));
}

MDIForm1::MDIForm1(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MDIForm1"));
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(224, 224, 224));
    setPalette(p);
    setAutoFillBackground(true);
    // Sized by the window manager when shown maximized: a window the size of
    // the whole screen put its title bar, which names the company and year,
    // above the top edge.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        resize(screen->availableGeometry().size() * 3 / 4);
    setWindowTitle(Main_Window_Caption());

    Add_Entries(nullptr, Main_Menu_Tree());

    QStatusBar *bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    setStatusBar(bar);
    Caps_Panel = new QLabel(bar);
    Caps_Panel->setObjectName(QStringLiteral("CapsPanel"));
    Caps_Panel->setFixedWidth(Twips(700));
    Num_Panel = new QLabel(bar);
    Num_Panel->setObjectName(QStringLiteral("NumPanel"));
    Num_Panel->setFixedWidth(Twips(600));
    Date_Panel = new QLabel(bar);
    Date_Panel->setObjectName(QStringLiteral("DatePanel"));
    Date_Panel->setFixedWidth(Twips(1350));
    Time_Panel = new QLabel(bar);
    Time_Panel->setObjectName(QStringLiteral("TimePanel"));
    Time_Panel->setFixedWidth(Twips(1000));
    for (QLabel *l : {Caps_Panel, Num_Panel, Date_Panel, Time_Panel}) {
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setAlignment(Qt::AlignCenter);
        bar->addPermanentWidget(l);
    }
    Update_Status();
    Set_Status_Line([bar = QPointer<QStatusBar>(bar)](const QString &text) {
        if (bar)
            bar->showMessage(text);
    });
    auto *clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, &MDIForm1::Update_Status);
    clock->start(1000);
}

void MDIForm1::Update_Status()
{
    // The lock-key states are not portable to read; the panels carry their names.
    Caps_Panel->setText(QStringLiteral("CAPS"));
    Num_Panel->setText(QStringLiteral("NUM"));
    const QDateTime now = QDateTime::currentDateTime();
    Date_Panel->setText(Format_Short_Date(now.date()));
    Time_Panel->setText(now.time().toString(QStringLiteral("hh:mm")));
}

void MDIForm1::Add_Entries(QMenu *menu, const QVector<Menu_Entry> &entries)
{
    for (const Menu_Entry &e : entries) {
        if (e.separator) {
            if (menu)
                menu->addSeparator();
            continue;
        }
        if (e.isMenu()) {
            QMenu *sub = menu ? menu->addMenu(e.caption) : menuBar()->addMenu(e.caption);
            sub->setObjectName(e.control);
            sub->menuAction()->setObjectName(e.control);
            m_menus.insert(e.control, sub);
            if (!e.menuRights.isEmpty()) {
                const QString code = e.menuRights;
                // A refusal only informs: the menu opens all the same.
                connect(sub, &QMenu::aboutToShow, this, [code] { Guarded([code] { Check_Rights(code); }); });
            }
            Add_Entries(sub, e.children);
            continue;
        }
        QAction *a = new QAction(e.caption, this);
        a->setObjectName(e.control);
        if (!e.shortcut.isEmpty()) {
            a->setShortcut(QKeySequence(e.shortcut));
            a->setShortcutContext(Qt::WindowShortcut);
        }
        const Menu_Entry *entry = &e; // the tree lives for the whole run
        connect(a, &QAction::triggered, this, [this, entry] {
            Guarded([entry] { Menu_Gate(*entry); });
            Refresh_Menu_State();
        });
        if (menu)
            menu->addAction(a);
        else
            menuBar()->addAction(a);
        addAction(a); // shortcuts work while the menu is closed
        m_actions.insert(e.control, a);
    }
    Refresh_Menu_State();
}

void MDIForm1::Refresh_Menu_State()
{
    for (auto it = m_actions.constBegin(); it != m_actions.constEnd(); ++it) {
        if (const Menu_Entry *e = Find_Menu_Entry(it.key()))
            it.value()->setEnabled(Menu_Entry_Available(*e));
    }
}

void MDIForm1::MDIForm_Load()
{
    Run_Main_Window_Start();
    Refresh_Menu_State();
}

MDIForm1 *Show_Main_Window()
{
    auto *main = new MDIForm1;
    main->setAttribute(Qt::WA_DeleteOnClose);
    // Shown before the start runs: the chooser and the company master open
    // over it, and a window the start leaves open (the chooser after the
    // first company is made) stays above it with the keyboard, instead of
    // being covered by a main window shown last.
    main->showMaximized();
    main->MDIForm_Load();
    return main;
}

#pragma once
// The main window's menu tree, held as data, and the one launch protocol
// every entry runs. Windows are started through a launcher registry so that
// the menu never depends on the libraries of the windows it opens: an entry
// whose window has no launcher is shown but disabled.

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

struct Menu_Entry {
    QString caption;     // as shown, blanks and "&" included
    QString control;     // the menu item's object name
    QString shortcut;    // QKeySequence text, "" for none
    QString window;      // the window a launcher is registered under
    QString rights;      // Check_Rights procedure number
    QString lockKey;     // job lock (locktable)
    QString registerKey; // entry register (ENTRYTABLE)
    std::function<void()> request;    // the request globals, set before the window
    std::function<void()> afterClose; // run once the window has closed
    int busyStyle;                    // icon of the busy refusal
    QString busyTitle;                // title of the busy refusal ("" = none given)
    std::function<void()> action;     // runs in place of the protocol
    QStringList needs;                // windows an action needs registered
    bool separator = false;
    QString menuRights; // a submenu: rights number asked when it opens
    QVector<Menu_Entry> children;

    Menu_Entry();
    Menu_Entry &gate(const QString &r, const QString &l = QString(), const QString &e = QString());
    Menu_Entry &req(std::function<void()> f);
    Menu_Entry &after(std::function<void()> f);
    Menu_Entry &busy(int style, const QString &title);
    Menu_Entry &run(std::function<void()> f, const QStringList &needed = {});

    bool isMenu() const { return !children.isEmpty(); }
};

// The eight top-level menus of the main window, in order.
const QVector<Menu_Entry> &Main_Menu_Tree();
// The entry with that control name anywhere in the tree, or nullptr.
const Menu_Entry *Find_Menu_Entry(const QString &control);

// Launchers: how the window registered under a name is shown (modally,
// except the chooser of "Company &Set"). A window no menu entry opens names
// the rights it asks; the others ask those of their entries.
void Register_Menu_Window(const QString &windowName, std::function<void()> show, const QStringList &rights = {});
bool Menu_Window_Registered(const QString &windowName);
// The names of every registered window, sorted.
QStringList Registered_Menu_Windows();
// The rights a window asks when it is opened other than by its menu entry
// (from another window, a lookup's Add, a frame doing its work): every
// number the entries that open it ask, or those it was registered with.
// A window several entries open with different rights shows what any of
// them shows, so such a path must hold them all.
QStringList Window_Rights(const QString &windowName);
// Asks each of the window's rights in turn; the first refusal has been
// shown and answers false.
bool Check_Window_Rights(const QString &windowName);
// Opens a registered window from inside another window: its rights first,
// then the window. False when refused or when none is registered.
bool Show_Menu_Window(const QString &windowName);
// Whether the entry can be chosen: its window, or every window its action
// needs, has a launcher.
bool Menu_Entry_Available(const Menu_Entry &entry);

enum class Gate_Result { Not_Available, No_Rights, Lock_Held, Busy, Opened, Failed };

// Rights gate, job lock, entry register, request globals, the window, then
// the register row and the job lock released again. An entry with an
// action runs the action instead.
Gate_Result Menu_Gate(const Menu_Entry &entry);

// What the main window opens when it loads (the company and year chooser,
// or the company master when there is no company).
void Register_Main_Window_Start(std::function<void()> start);
void Run_Main_Window_Start();

// Ends the program after the exit window. Replaceable so that tests can
// watch the exit without ending.
extern std::function<void()> End_Program;

// The utilities of the Utility menu and the exit entries.
void Exit_System();   // Call_Code 31, frmExit, date format back, program ends
void Backup_Data();   // Call_Code 32, frmExit
void Multiple_Balance_Update();

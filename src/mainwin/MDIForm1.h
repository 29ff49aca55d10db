#pragma once
// The main window.

#include <QHash>
#include <QMainWindow>
#include <QString>

class QAction;
class QLabel;
class QMenu;
struct Menu_Entry;

class MDIForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit MDIForm1(QWidget *parent = nullptr);

    // Sends the user to the company and year chooser (or the company master)
    // before the window is first shown.
    void MDIForm_Load();

    // The menu item with that control name, or nullptr.
    QAction *Menu_Action(const QString &control) const { return m_actions.value(control); }
    QMenu *Menu_Of(const QString &control) const { return m_menus.value(control); }
    // Enables the entries whose windows have launchers registered since.
    void Refresh_Menu_State();

    QLabel *Caps_Panel = nullptr;
    QLabel *Num_Panel = nullptr;
    QLabel *Date_Panel = nullptr;
    QLabel *Time_Panel = nullptr;

private:
    void Add_Entries(QMenu *menu, const QVector<Menu_Entry> &entries);
    void Update_Status();
    QHash<QString, QAction *> m_actions;
    QHash<QString, QMenu *> m_menus;
};

// The caption the main window takes at load, from the open company and year
// (both empty before one is opened), the server and the time of login.
QString Main_Window_Caption();

// Builds the main window, runs its load and shows it (after a login).
MDIForm1 *Show_Main_Window();

#pragma once
// The table restore window: reloads one table, every table of a database or
// of every listed database from a folder of text files; its backup mode
// writes such files instead. It works on the server through connections of
// its own, whatever company and year are open.

#include "maintenance/tablerestore.h"

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QToolButton;

// False: restore (the only mode the opener sets); true: backup.
extern bool Restore_Mode;

class frmbkrest : public QDialog {
    Q_OBJECT
public:
    explicit frmbkrest(QWidget *parent = nullptr);
    ~frmbkrest() override;

    QToolButton *Dir1 = nullptr;   // picks the workstation folder
    QListWidget *File1 = nullptr;  // its text files (restore mode)
    QLineEdit *Text1 = nullptr;    // the folder, or in restore mode the chosen file
    QComboBox *dbcombo = nullptr;
    QComboBox *tabcombo = nullptr;
    QPushButton *CmdView = nullptr;
    QPushButton *BtnExit = nullptr;
    QProgressBar *pg1 = nullptr;
    QLabel *Label2 = nullptr;      // the run's status
    QLabel *Label7 = nullptr, *Label4 = nullptr, *Label53 = nullptr;
    QLabel *lblDatabase = nullptr, *Label3 = nullptr, *Label19 = nullptr;

    // Names let into the database list besides the offered groups.
    QStringList dataname;
    // The server connection without a database, held while the window lives.
    std::unique_ptr<db::Connection> MainConn1;
    bool Run_Finished = false;
    // Where the server keeps its database folders (MySql_Data_Folder unless set).
    QString Data_Folder;
    // The tables the last run could not restore or back up, with the reason.
    QStringList Failures;

    void Form_Load();
    void Connect();
    void updatetablist();

    // The user's events.
    void Folder_Chosen(const QString &folder);
    void File1_Click(QListWidgetItem *item);
    void dbcombo_Click();
    void tabcombo_Click();
    void CmdView_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString Folder;
    void Transfer_Tables();
    void Clear_Status();
    void Pick_Folder();
};

// The window's opener: rights "6.3", the entry register "Restore Data" (asked
// first, since the register refuses everyone once "Restore" is held), then
// the job lock "Restore"; both are given back when the window closes. `show`
// runs the window (by default modally in restore mode).
void Open_Data_Restore(const std::function<void()> &show = {});

/*
 * Runs the window that reloads database tables from text files or writes them out, with one global
 * flag choosing the direction. Form_Load sets the captions for the mode and calls Connect, which
 * fills the database list; choosing a database refills the table list. CmdView_Click then has
 * Transfer_Tables walk the two lists and gather failures by table, and reports them at the end. In
 * both lists the first entry stands for all, so real names start at index 1. Open_Data_Restore
 * guards the window with a rights check, an entry register and a job lock.
 */
#include "maintenance/frmbkrest.h"

#include "core/entryregister.h"
#include "core/helpers.h"
#include "core/rightsgate.h"
#include "core/session.h"
#include "core/settings.h"
#include "platform/msgbox.h"
#include "records/formsetup.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

// Read again at nearly every step, not just on loading, so it must be set before Form_Load and
// must not change while a window is open.
bool Restore_Mode = false;

namespace {

const QString Title = QStringLiteral("Velmora");

// Ties the wait cursor to a scope, so it is taken off again even when the work inside throws.
class Busy_Cursor {
public:
    Busy_Cursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Busy_Cursor() { QApplication::restoreOverrideCursor(); }
};

// Adds a separator only where the folder lacks one. A drive root such as "D:\" already ends in
// one, while "D:\data" gets a "/" before the name.
QString Joined(const QString &folder, const QString &name)
{
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

QLabel *Caption(const char *name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

frmbkrest::frmbkrest(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmbkrest"));
    setModal(true);
    auto *layout = new QGridLayout(this);
    Label53 = Caption("Label53", QStringLiteral("  Backup Window"), this);
    Label53->setProperty("Tag", QStringLiteral("T"));
    Label53->setAlignment(Qt::AlignCenter);
    QFont heading = Label53->font();
    heading.setBold(true);
    heading.setPointSize(heading.pointSize() + 4);
    Label53->setFont(heading);
    layout->addWidget(Label53, 0, 0, 1, 3);

    Label7 = Caption("Label7", QString(), this);
    Dir1 = new QToolButton(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setText(QStringLiteral("..."));
    Label4 = Caption("Label4", QString(), this);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->installEventFilter(this);
    layout->addWidget(Label4, 1, 0);
    layout->addWidget(Text1, 1, 1);
    layout->addWidget(Dir1, 1, 2);
    layout->addWidget(Label7, 2, 0, Qt::AlignTop);
    File1 = new QListWidget(this);
    File1->setObjectName(QStringLiteral("File1"));
    layout->addWidget(File1, 2, 1, 1, 2);

    lblDatabase = Caption("lblDatabase", QStringLiteral("Database"), this);
    dbcombo = new QComboBox(this);
    dbcombo->setObjectName(QStringLiteral("dbcombo"));
    layout->addWidget(lblDatabase, 3, 0);
    layout->addWidget(dbcombo, 3, 1, 1, 2);
    Label3 = Caption("Label3", QStringLiteral("&Tables"), this);
    tabcombo = new QComboBox(this);
    tabcombo->setObjectName(QStringLiteral("tabcombo"));
    Label3->setBuddy(tabcombo);
    layout->addWidget(Label3, 4, 0);
    layout->addWidget(tabcombo, 4, 1, 1, 2);

    pg1 = new QProgressBar(this);
    pg1->setObjectName(QStringLiteral("pg1"));
    pg1->setRange(0, 100);
    layout->addWidget(pg1, 5, 0, 1, 3);
    Label2 = Caption("Label2", QString(), this);
    Label2->setWordWrap(true);
    layout->addWidget(Label2, 6, 0, 1, 3);

    auto *buttons = new QHBoxLayout;
    Label19 = Caption("Label19", QStringLiteral("  <Esc>. Exit"), this);
    CmdView = new QPushButton(this);
    CmdView->setObjectName(QStringLiteral("CmdView"));
    BtnExit = new QPushButton(QStringLiteral(" &Exit"), this);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    buttons->addWidget(Label19);
    buttons->addStretch();
    buttons->addWidget(CmdView);
    buttons->addWidget(BtnExit);
    layout->addLayout(buttons, 7, 0, 1, 3);
    setMinimumWidth(520);

    connect(Dir1, &QToolButton::clicked, this, &frmbkrest::Pick_Folder);
    connect(File1, &QListWidget::itemClicked, this, &frmbkrest::File1_Click);
    // The activated signal comes only from a choice by the user, not from setCurrentIndex. Code
    // that moves a list itself therefore has to call the click method as well.
    connect(dbcombo, qOverload<int>(&QComboBox::activated), this, [this] { dbcombo_Click(); });
    connect(tabcombo, qOverload<int>(&QComboBox::activated), this, [this] { tabcombo_Click(); });
    connect(CmdView, &QPushButton::clicked, this, &frmbkrest::CmdView_Click);
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::reject);
    // A copy of the global setting, so a caller can point this one window at another folder before
    // the run.
    Data_Folder = MySql_Data_Folder;
}

frmbkrest::~frmbkrest() = default;

// Call it after the constructor and before showing the window: it sets the mode's captions, the
// starting folder and the lists. Connect comes last because its call to dbcombo_Click settles
// whether the file list shows and whether the run button works.
void frmbkrest::Form_Load()
{
    Set_Form_Controls(this, true, false, false);
    Center_In_Mdi(this);
    Run_Finished = false;
    pg1->setValue(0);
    pg1->setVisible(false);
    dataname = QStringList{Common_Db_Name};
    if (!Restore_Mode) {
        setWindowTitle(QStringLiteral("Korvath MySql Restore Facility..."));
        CmdView->setText(QStringLiteral("&Restore"));
        Label7->setText(QStringLiteral(" Restore Folder"));
        Label4->setText(QStringLiteral(" Restore From Directory"));
    } else {
        setWindowTitle(QStringLiteral(" Korvath MySql Backup Facility..."));
        CmdView->setText(QStringLiteral("&Backup"));
        Label7->setText(QStringLiteral(" Backup Folder"));
        Label4->setText(QStringLiteral(" Backup To Directory"));
    }
    File1->setVisible(!Restore_Mode);
    Folder_Chosen(QDir::currentPath());
    Connect();
}

// Opens a connection with no database chosen, since the window has to list them all. Afterwards a
// null MainConn1 is the sign of "no server" that the other methods test before they enable the run
// button or ask for tables.
void frmbkrest::Connect()
{
    dbcombo->clear();
    tabcombo->clear();
    try {
        MainConn1 = std::make_unique<db::Connection>();
        MainConn1->open(Connection_Params(QString()));
        for (const QString &name : Restore_Database_List(*MainConn1, Common_Db_Name, Db_Suffix, dataname))
            dbcombo->addItem(name);
    } catch (const db::DbError &e) {
        // Without the server there is nothing to restore into.
        MainConn1.reset();
        // The list still gets its first entry, so the window does not show an empty box.
        dbcombo->addItem(All_Databases_Entry);
        CmdView->setEnabled(false);
        Msg_Box(e.text(), vbCritical, Title);
        return;
    }
    dbcombo->setCurrentIndex(0);
    dbcombo_Click();
}

// Refills the table list for the chosen database. It stays empty for the first entry, which stands
// for all databases, for no selection (-1) and without a connection.
void frmbkrest::updatetablist()
{
    tabcombo->clear();
    if (dbcombo->currentIndex() <= 0 || !MainConn1)
        return;
    try {
        tabcombo->addItems(Restore_Table_List(*MainConn1, dbcombo->currentText().trimmed()));
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbCritical, Title);
        return;
    }
    tabcombo->setCurrentIndex(0);
}

// Wipes the status line only once a run has ended, so the result stays readable until the user
// starts to choose something new.
void frmbkrest::Clear_Status()
{
    if (Run_Finished)
        Label2->clear();
}

void frmbkrest::Pick_Folder()
{
    const QString folder = QFileDialog::getExistingDirectory(this, Label7->text().trimmed(), Folder);
    if (folder.isEmpty())
        return;
    Folder_Chosen(folder);
    CmdView->setEnabled(true);
    Clear_Status();
}

// Sets both the folder and the proposed path. A restore proposes the folder itself; a backup
// proposes a subfolder named "ASOn" plus eight digits for day, month and year, so two backups made
// on one day share a folder.
void frmbkrest::Folder_Chosen(const QString &folder)
{
    Folder = QDir::toNativeSeparators(folder);
    if (!Restore_Mode) {
        Text1->setText(Folder);
    } else {
        Text1->setText(Joined(Folder, QStringLiteral("ASOn") + QDate::currentDate().toString(QStringLiteral("ddMMyyyy"))));
    }
    File1->clear();
    File1->addItems(Text_Files_In(folder));
}

// Puts the full path of the file in the box, which is what a restore of a single table reads; a
// restore of many tables needs a folder there.
void frmbkrest::File1_Click(QListWidgetItem *item)
{
    if (item)
        Text1->setText(Joined(Folder, item->text()));
}

// Also called from code, by Connect and during a run over all databases, to load the table list of
// the entry just selected. As a side effect it enables the run button whenever there is a
// connection.
void frmbkrest::dbcombo_Click()
{
    if (!Restore_Mode)
        File1->setVisible(dbcombo->currentIndex() > 0);
    CmdView->setEnabled(MainConn1 != nullptr);
    updatetablist();
    Clear_Status();
}

void frmbkrest::tabcombo_Click()
{
    if (!Restore_Mode)
        File1->setVisible(tabcombo->currentIndex() > 0);
    Clear_Status();
}

// Colours the path box while it has the focus and turns Enter into a move to the next field.
// Typing also makes the run button usable again after a run has disabled it.
bool frmbkrest::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Text1) {
        if (event->type() == QEvent::FocusIn)
            Text1->setStyleSheet(QStringLiteral("background-color: #FFC0C0"));
        else if (event->type() == QEvent::FocusOut)
            Text1->setStyleSheet(QStringLiteral("background-color: #FFFFFF"));
        else if (event->type() == QEvent::KeyPress) {
            CmdView->setEnabled(MainConn1 != nullptr);
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                focusNextChild();
                // The key ends here. Passed on, Enter could reach the dialog and press its default
                // button.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmbkrest::CmdView_Click()
{
    Label2->setVisible(true);
    Label2->setText(!Restore_Mode ? QStringLiteral("Restore Of Data From File To Database In Progress ....")
                                  : QStringLiteral("Backup Of Data to File In Progress ...."));
    CmdView->setEnabled(false);
    // Paints the message at once, because the transfer that follows keeps the event loop from
    // doing it.
    Label2->repaint();
    {
        // The inner block ends before the results are shown, so the message box appears with the
        // normal cursor.
        Busy_Cursor busy;
        Transfer_Tables();
    }
    // Disabled a second time because Transfer_Tables ends in dbcombo_Click, which enables the
    // button. The user has to choose or type something before the next run.
    CmdView->setEnabled(false);
    if (Failures.isEmpty()) {
        Label2->setText(!Restore_Mode ? QStringLiteral("Restore of Data file Completed...")
                                      : QStringLiteral("Backup Of Data File from database(s) Completed......."));
        return;
    }
    Label2->setText(!Restore_Mode ? QStringLiteral("Restore NOT Completed: the tables listed keep their rows.")
                                  : QStringLiteral("Backup NOT Completed for the tables listed."));
    Msg_Box((!Restore_Mode ? QStringLiteral("These tables were not restored and keep their rows:\r\n\r\n")
                           : QStringLiteral("These tables were not backed up:\r\n\r\n"))
                + Failures.join(QStringLiteral("\r\n")),
            vbExclamation, Title);
}

// Carries out the run for the current choice in the two lists. Failures is emptied first and holds
// only this run's problems; a table that fails is added and the loop goes on to the next.
void frmbkrest::Transfer_Tables()
{
    Failures.clear();
    const QString target = Text1->text().trimmed();
    // Only a backup makes the folder. mkpath creates missing parents too and succeeds when the
    // folder already exists.
    if (Restore_Mode && !QDir().mkpath(target)) {
        Failures << QStringLiteral("Cannot make the folder ") + target;
        return;
    }
    // The first entry of each list means all of them; a name that happens
    // to hold "ALL" is just that one database or table.
    int first = dbcombo->currentIndex();
    // Worked out once before the loop, because the loop itself moves the list's selection. All
    // databases implies all tables, whatever the table list shows.
    const bool allDatabases = first <= 0;
    const bool allTables = allDatabases || tabcombo->currentIndex() <= 0;
    if (allDatabases)
        first = 1;
    pg1->setValue(0);
    // With five entries, the first meaning all, the step is 20: the bar shows 20, 40 and 60 after
    // the first three databases, then goes to 100 and is hidden after the fourth.
    const double step = dbcombo->count() > 0 ? 100.0 / dbcombo->count() : 100.0;
    double progress = 0;
    for (int i = first; i < dbcombo->count(); ++i) {
        const QString database = dbcombo->itemText(i).trimmed();
        if (allDatabases) {
            // The table list is built from the selected database, so each one has to be selected
            // before its tables can be walked.
            dbcombo->setCurrentIndex(i);
            dbcombo_Click();
        }
        // Skips the entry for all tables. Index 0 or -1 starts at 1 and runs through the list;
        // index 3 starts at 3, and the break below ends it after that one table.
        const int firstTable = std::max(1, tabcombo->currentIndex());
        for (int j = firstTable; j < tabcombo->count(); ++j) {
            const QString table = tabcombo->itemText(j).trimmed();
            const QString file = Table_Text_File(database, table);
            // Only a restore of one table takes the box's text as the file itself. The other cases
            // take it as a folder and add the file name made from database and table.
            const QString workstation = (!Restore_Mode && !allTables) ? target : Joined(target, file);
            try {
                if (!Restore_Mode) {
                    // In a run over many tables, a table without its file keeps its rows.
                    if (!Restore_Table(Connection_Params(database), table, workstation, Data_Folder) && !allTables)
                        Failures << database + QLatin1Char('.') + table + QStringLiteral(": no file ") + workstation;
                } else {
                    Backup_Table(Connection_Params(database), table, workstation, Data_Folder);
                }
            } catch (const Table_Transfer_Failed &e) {
                Failures << database + QLatin1Char('.') + table + QStringLiteral(": ") + e.why();
            }
            if (!allTables)
                break;
        }
        if (!allDatabases)
            break;
        pg1->setVisible(true);
        if (i == dbcombo->count() - 1) {
            pg1->setValue(100);
            pg1->setVisible(false);
        } else {
            progress += step;
            pg1->setValue(static_cast<int>(progress));
        }
        // Lets the window repaint between databases but holds back clicks and keys, which could
        // otherwise change the lists or start a second run in the middle of this one.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // Returns to the first entry, so the next run covers all databases unless the user chooses
    // again.
    dbcombo->setCurrentIndex(0);
    dbcombo_Click();
    Run_Finished = true;
}

// A refused register ends the call before the guard below exists, so an entry that was never made
// is not given back.
void Open_Data_Restore(const std::function<void()> &show)
{
    if (!Check_Rights(QStringLiteral("6.3")))
        return;
    const QString registerKey = QStringLiteral("Restore Data");
    const QString lockKey = QStringLiteral("Restore");
    if (!Enter_Entry_Form(registerKey)) {
        Msg_Box(QStringLiteral("Data Post/Year-End /Ledger Merge /Backup /Restore  In Process....Please, Wait"), vbInformation,
                Title);
        return;
    }
    // Gives back the register and, if it was obtained, the lock on every way out. It is declared
    // before the window, so the window and its connection are gone before another user can get in.
    struct Hold {
        QString registerKey, lockKey;
        bool locked = false;
        ~Hold()
        {
            Leave_Entry_Form(registerKey);
            if (locked)
                Unlock_Form_Entry(lockKey);
        }
    } hold{registerKey, lockKey};
    // True means the lock was refused. The locked mark is still false then, so the guard leaves
    // the register but does not release a lock held by someone else.
    if (Lock_Form_Entry(lockKey))
        return;
    hold.locked = true;
    Restore_Mode = false;
    // A caller's own function replaces the modal window here but still runs under the register and
    // the lock, so both are released as soon as it returns.
    if (show) {
        show();
        return;
    }
    frmbkrest w(QApplication::activeWindow());
    w.Label53->setText(QStringLiteral("Data Restore"));
    w.Form_Load();
    w.exec();
}

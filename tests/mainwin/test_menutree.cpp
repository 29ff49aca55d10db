/*
 * Tests the application's menu in three layers: the tree of entries as data, the main window that
 * shows it, and the gate each entry passes through before its window opens. A test registers a
 * launcher under a window name, calls Menu_Gate or triggers the menu action, and reads what the
 * launcher saw while the window counted as open. Rights, locks and register rows are checked
 * against real test databases. Launchers, the start routine, the sweeper and many request values
 * are process-wide, so tests put back or clear the ones that later tests would trip over.
 */
#include "mainwin_fixture.h"

#include "core/editholds.h"
#include "core/entryregister.h"
#include "core/settings.h"
#include "lookup/BillSrHelp.h"
#include "lookup/request.h"
#include "mainwin/MDIForm1.h"
#include "mainwin/menutree.h"
#include "masters/request.h"
#include "platform/datefmt.h"
#include "schema/seed.h"
#include "viewer/request.h"
#include "support/invariants.h"
#include "support/keyboard.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QStatusBar>

#include <cstdio>
#include <optional>

#include <gtest/gtest.h>

namespace {

using mainwintest::Log_In_User;

// Fixture for the gate tests: a fresh year database, user ALPHA logged in without rights rows, and
// a second connection to the same database. Without rights rows nothing is refused, so a test that
// needs a refusal logs in again with explicit number and flag pairs, 1 for allowed and 0 for
// withheld.
class MenuGate : public ::testing::Test {
protected:
    void SetUp() override
    {
        dbName = test::Open_Year_Database("ymenu");
        Log_In_User(QStringLiteral("ALPHA"), {});
        // Opened on the database just created, so a test can hold a lock from outside Year_Conn,
        // as another workstation would.
        other.open(test::Server_Params(dbName));
    }
    void TearDown() override
    {
        // The launchers capture this fixture, so one left registered would call into a destroyed
        // object when a later test opens the same window. A name listed twice is simply cleared
        // twice.
        for (const QString &w : registered)
            Register_Menu_Window(w, nullptr);
        other.close();
        Year_Conn.close();
    }
    // Registers a launcher that records what it saw while "open".
    void Watch(const QString &window, std::function<void()> whileOpen = {})
    {
        // Noted before registering so that TearDown clears it. Watching the same window again
        // replaces the earlier launcher.
        registered << window;
        Register_Menu_Window(window, [this, window, whileOpen] {
            // Recorded before whileOpen runs, so the opening is on the list even if the callback
            // throws or calls the gate again.
            opened << window;
            if (whileOpen)
                whileOpen();
        });
    }
    // Counts the whole table, whoever owns the rows, so a test expecting 0 also notices a row left
    // under another user.
    qint64 Register_Rows() { return Year_Conn.scalar("SELECT COUNT(*) FROM ENTRYTABLE").toLongLong(); }
    QString Lock_Holder(const QString &key)
    {
        // Gives flag and holder in one string, such as "1:BETA" when held and "0:" when free with
        // no name. IFNULL is needed because CONCAT with a NULL argument gives NULL, which would
        // read as an empty string and lose the flag.
        return Year_Conn.scalar("SELECT CONCAT(fd_lock, ':', IFNULL(mUser,'')) FROM locktable WHERE FormName = '" + key + "'")
            .toString();
    }
    const Menu_Entry &Entry(const QString &control)
    {
        const Menu_Entry *e = Find_Menu_Entry(control);
        EXPECT_NE(e, nullptr) << control.toStdString();
        return *e;
    }

    QString dbName;
    db::Connection other;
    QStringList registered;
    // Window names in the order their launchers ran; tests clear it between stages to look at one
    // stage alone.
    QStringList opened;
};

TEST(MenuTree, EntriesCarryTheirCaptionsShortcutsAndKeys)
{
    // An empty string in a column is itself an expectation: the entry has no shortcut, window,
    // right, lock key or register key.
    struct Row {
        const char *control, *caption, *shortcut, *window, *rights, *lock, *reg;
    };
    // Captions are compared character for character, including leading and trailing spaces and the
    // "&" that marks the access key, so tidying one in the tree breaks its row here.
    const Row rows[] = {
        {"mnucompanymasters", "Company Masters", "", "CompanyMast", "1.2", "", "Company"},
        {"MnuCompanySet", "Company &Set", "F12", "CompanySet", "", "", ""},
        {"ledgermast", "Ledger Master", "F1", "FrmLedgerMas", "1.3.1", "", "LedMain"},
        {"groupmast", " Group Master", "", "FrmGroupMaster", "1.4", "Group", "Group Master"},
        {"DocMenu", " Document Master", "", "FrmDoc", "1.5", "Document", "Document"},
        {"mnuFormMaster", " FormMaster", "Ctrl+F", "frmFormMaster", "4.1.4", "", "FORM MASTER"},
        {"mnuItemMasetr", " Item Master", "Ctrl+I", "frmItemMaster", "4.1.6", "", "ITEM MASTER"},
        {"mnuLenMaster", " Length Master", "Ctrl+L", "frmLengthRangeMast", "4.1.9", "", ""},
        {"Othertaxmenu", " Other Tax Master", "", "FrmComMas", "4.1.7", "", ""},
        {"mnubillSr", " Bill Series", "", "FrmBillSr", "4.1.8", "BillSeries", "BillSeries"},
        {"mnuopeningbill1", " Opening Bill", "", "OpeningBill", "1.7", "", "Opening Bill"},
        {"mnuunclearedbank1", " Uncleared Bank", "", "OpUnBnkEntry", "1.8", "", "Op Bank"},
        {"mnuPOEntry", "Purchase Order Entry", "F6", "frmSJOEntry", "4.2.1", "", "PURCHASE ORDER"},
        {"mnuPurchaseEntry", "Purchase Entry", "F3", "frmPurchaseEntry", "4.2.3", "", "PURCHASE"},
        {"mnuInvoiceEntry", "Invoice Entry", "F4", "frmInvoice", "4.2.4", "", "INVOICE"},
        {"mnuinvEntryQtms", "Invoice Entry (Size)", "F5", "frmSale", "4.2.6", "", "INVOICE_Qtms"},
        {"mnuInvoiceRoundwood", "Invoice Roundwood", "F7", "frmSale_R", "4.2.7", "", "INVOICE_R"},
        {"mnuInvoiceEntryRoundWood", "Invoice Entry (Round Wood)", "", "frmInvoiceGST14", "4.3.6", "", "GST INVOICE_R"},
        {"tranmnu", " Transaction Entry", "F2", "FrmTransnew", "2.1", "", "TRANSACTION"},
        {"mnubnkreconsunclr", " Bank Reconciliation - Unclear", "", "FrmBankUnclear", "2.3", "", "UnClearBank"},
        {"mnubnkreconsClr", " Bank Reconciliation -clear", "", "FrmBankClear", "2.4", "", "ClearBank"},
        {"prnvouchmnu", "Voucher Print", "", "FrmTrAdj", "2.2", "", ""},
        {"mnucashbook", "CashBook Register", "", "FrmLedRep", "3.10", "", ""},
        {"mnudailyCashTran", "DailyCash Transaction", "", "FrmLedRep", "3.10", "", ""},
        {"mnuTrading", "Trading A/C", "", "FinalRep", "3.11.4", "Tradsim", ""},
        {"mnupandl", "&Profit and Loss", "", "FinalRep", "3.11.5", "P&Lsim", ""},
        {"mnubalnce", "Simple", "", "FinalRep", "3.11.6", "Balsim", ""},
        {"postingmnu", "&Posting", "", "WaitFrm", "6.8", "DataPost", ""},
        {"yearendmnu", "&Year-End ", "", "YearEnd", "6.5", "YearEnd", ""},
        {"paraentmnu", "&Para Entry", "", "FrmPara", "6.6", "ParaEnt", "Para Entry"},
        {"passwordmnu", "&Password", "", "Rights", "6.7.6", "PassChange", "mPassword"},
        {"usermnu", "&User Rights", "", "Rights", "6.7.7", "UserRights", "User Rights"},
        {"mnucolorset", "Colour Set", "", "FrmColorSet", "6.12", "", ""},
        {"mnuDatabase", "Update Database", "", "", "6.1", "", ""},
        {"MnuOpenLock", "&Open Lock", "", "", "6.2", "", ""},
        {"backupmnu", "&Backup Data", "", "", "6.4", "", ""},
        {"mnuInitialize", "&Initialize", "", "FrmInit", "6.11", "", ""},
        {"mnuYearLock", "Year &Lock", "", "YearLock", "6.13", "", ""},
    };
    for (const Row &r : rows) {
        const Menu_Entry *e = Find_Menu_Entry(r.control);
        // Has to be an ASSERT, because the lines after it dereference the pointer.
        ASSERT_NE(e, nullptr) << r.control;
        EXPECT_EQ(e->caption, r.caption) << r.control;
        EXPECT_EQ(e->shortcut, r.shortcut) << r.control;
        EXPECT_EQ(e->window, r.window) << r.control;
        EXPECT_EQ(e->rights, r.rights) << r.control;
        EXPECT_EQ(e->lockKey, r.lock) << r.control;
        EXPECT_EQ(e->registerKey, r.reg) << r.control;
    }
    // Compares the top level as one ordered list, so a menu that is added, dropped or moved fails
    // here.
    QStringList top;
    for (const Menu_Entry &e : Main_Menu_Tree())
        top << e.caption;
    EXPECT_EQ(top, QStringList({"&Master Entry", "Trading &Entry", "GST Trading Entry", "&Account Entry",
                                "Account &Report", "&Trading Reports", "&Utility", "E&xit System"}));
}

// The series picker, finding none, sends the clerk to the menu entry that
// makes bill series, by the captions the menu shows.
TEST(MenuTree, TheMissingSeriesMessageNamesTheEntryThatMakesSeries)
{
    // Works as a breadcrumb: each entry is pushed before its children are searched and popped when
    // the search beneath it fails, which leaves the captions from the top menu down to the match.
    QStringList path;
    // A std::function held by name, because a lambda declared with auto could not call itself.
    std::function<bool(const QVector<Menu_Entry> &)> find = [&](const QVector<Menu_Entry> &entries) {
        for (const Menu_Entry &e : entries) {
            // Brings the caption to the form the clerk reads: " Bill Series" becomes "Bill
            // Series", and an "&" is dropped wherever it stands.
            path << QString(e.caption).remove(QLatin1Char('&')).trimmed();
            // Returns before the removeLast below, so the matching caption and its parents stay in
            // path.
            if (e.window == QLatin1String("FrmBillSr") || find(e.children))
                return true;
            path.removeLast();
        }
        return false;
    };
    ASSERT_TRUE(find(Main_Menu_Tree()));
    EXPECT_TRUE(Bill_Series_Missing_Message().contains(path.join(QStringLiteral(" > "))))
        << Bill_Series_Missing_Message().toStdString() << " / " << path.join(QStringLiteral(" > ")).toStdString();
}

// Every entry asks a right of the rights catalogue, so that an
// administrator can withhold it; the entries left open are the chooser a
// user needs to reach a year at all and the two exits.
TEST(MenuTree, EveryEntryAsksARightOfTheCatalogue)
{
    const QStringList catalogue = schema::Rights_Numbers();
    // Entries meant to ask no right. Adding a name here opens that entry to users with every right
    // withheld, and the matrix test near the end lists the same three.
    const QSet<QString> open = {"MnuCompanySet", "exitmnu", "MnuExit"};
    int asked = 0;
    std::function<void(const QVector<Menu_Entry> &)> walk = [&](const QVector<Menu_Entry> &entries) {
        for (const Menu_Entry &e : entries) {
            if (e.separator)
                continue;
            // A menu may go without a right of its own, but one it does name has to be in the
            // catalogue.
            if (!e.menuRights.isEmpty()) {
                EXPECT_TRUE(catalogue.contains(e.menuRights)) << e.control.toStdString();
            }
            // Menus are walked but not counted, so asked covers just the entries a user can
            // choose.
            if (e.isMenu()) {
                walk(e.children);
                continue;
            }
            if (open.contains(e.control)) {
                EXPECT_TRUE(e.rights.isEmpty()) << e.control.toStdString();
                continue;
            }
            ++asked;
            EXPECT_FALSE(e.rights.isEmpty()) << e.control.toStdString() << " asks no right";
            EXPECT_TRUE(catalogue.contains(e.rights)) << e.control.toStdString() << " asks " << e.rights.toStdString()
                                                      << ", which the rights window does not list";
        }
    };
    walk(Main_Menu_Tree());
    // A floor that keeps the test from passing on a tree that came back empty or cut short, where
    // the loop would have had little to check.
    EXPECT_GT(asked, 110);
    // The set drops duplicates, so its size equals the list's just when no number is repeated.
    EXPECT_EQ(QSet<QString>(catalogue.begin(), catalogue.end()).size(), catalogue.size()) << "each number listed once";
}

// The other way round: every number of the catalogue is asked by a menu
// entry, by a menu as it opens, or by a window's own button or key. A
// number nothing asks lets an administrator withhold what changes nothing.
TEST(MenuTree, EveryRightOfTheCatalogueIsAskedSomewhere)
{
    // Entries without a right add an empty string, which does no harm: the final loop looks up the
    // catalogue's numbers, and an empty string cannot stand in for one of them.
    QSet<QString> asked;
    std::function<void(const QVector<Menu_Entry> &)> walk = [&](const QVector<Menu_Entry> &entries) {
        for (const Menu_Entry &e : entries) {
            asked << e.rights << e.menuRights;
            walk(e.children);
        }
    };
    walk(Main_Menu_Tree());
    // The windows' own checks, as the sources state them.
    const QRegularExpression check(R"re((?:Check_Rights\(|Rights = )QStringLiteral\("([0-9][0-9a-z.]*)"\))re");
    int files = 0;
    // Reads the program's own sources from disk. The pattern finds numbers written out as
    // literals, so Check_Rights(QStringLiteral("2.1")) yields 2.1, while a number passed in a
    // variable is not seen and has to be asked by the menu tree instead.
    for (QDirIterator it(QStringLiteral(VELMORA_SOURCE_DIR "/src"), {"*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        ++files;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto m = check.globalMatch(text); m.hasNext();)
            asked << m.next().captured(1);
    }
    // With a wrong source directory no file would be read, and the loop below would blame the
    // catalogue; this stops first with the real cause.
    ASSERT_GT(files, 100);
    for (const QString &number : schema::Rights_Numbers())
        EXPECT_TRUE(asked.contains(number)) << number.toStdString() << " is in the rights window but nothing asks it";
}

TEST(MainWindow, CaptionStatusBarAndMenusBeforeAndAfterLaunchersAreRegistered)
{
    test::Use_Test_Databases();
    // The spaces around the name are deliberate: the expected caption starts with the trimmed
    // name.
    Company_Name = QStringLiteral("  Sagar Timbers  ");
    Year_Start_Date = QStringLiteral("01/04/2024");
    Year_End_Date = QStringLiteral("31/03/2025");
    MySql_Server = QStringLiteral("10.0.0.5");
    Set_App_Short_Date_Format(QStringLiteral("dd/MM/yyyy"));
    MDIForm1 main;
    const QString head = QStringLiteral("Sagar Timbers -  01/04/2024 To 31/03/2025    [  IP - 10.0.0.5   ]   Login Time :");
    EXPECT_TRUE(main.windowTitle().startsWith(head)) << main.windowTitle().toStdString();
    // What follows the head differs from run to run, so its length is checked and not its text.
    EXPECT_EQ(main.windowTitle().size(), head.size() + 19);
    // These values outlive the window, so they are emptied before another test builds a caption
    // from them.
    Company_Name.clear();
    Year_Start_Date.clear();
    Year_End_Date.clear();

    EXPECT_EQ(main.statusBar()->objectName(), "StatusBar1");
    EXPECT_EQ(main.Date_Panel->text(), QDate::currentDate().toString("dd/MM/yyyy"));

    QStringList bar;
    for (QAction *a : main.menuBar()->actions())
        bar << a->text();
    EXPECT_EQ(bar.last(), "E&xit System");
    EXPECT_EQ(bar.size(), 8);

    // Own utilities are always there; windows of other subsystems wait for a launcher.
    for (const char *c : {"mnuDatabase", "MnuOpenLock", "backupmnu", "mnucolorset", "exitmnu", "MnuExit"})
        EXPECT_TRUE(main.Menu_Action(c)->isEnabled()) << c;
    // The action is fetched once and read three times: before a launcher exists, after one is
    // registered, and after it is taken away.
    QAction *invoice = main.Menu_Action("mnuInvoiceEntryRoundWood");
    ASSERT_NE(invoice, nullptr);
    EXPECT_FALSE(invoice->isEnabled());
    EXPECT_EQ(main.Menu_Action("tranmnu")->shortcut(), QKeySequence("F2"));
    EXPECT_EQ(main.Menu_Action("mnuItemMasetr")->shortcut(), QKeySequence("Ctrl+I"));
    // The enabled state is read after Refresh_Menu_State, the call that brings existing actions
    // into line with the launchers registered at that moment.
    Register_Menu_Window("frmInvoiceGST14", [] {});
    main.Refresh_Menu_State();
    EXPECT_TRUE(invoice->isEnabled());
    Register_Menu_Window("frmInvoiceGST14", nullptr);
    main.Refresh_Menu_State();
    EXPECT_FALSE(invoice->isEnabled());
    // The balance update needs both the picker and the grid editor.
    EXPECT_EQ(main.Menu_Action("mnumulbalupdate")->isEnabled(),
              Menu_Window_Registered("SelectedHelpXarray") && Menu_Window_Registered("FrmComMas"));
}

// The start routine reads Call_Code while it runs, so the value must be in place before the
// routine is called, not merely by the time loading ends.
TEST(MainWindow, LoadRunsTheStartWithCallCodeThirteen)
{
    test::Use_Test_Databases();
    int seen = -1;
    Register_Main_Window_Start([&seen] { seen = Call_Code; });
    // Set to something other than 13, so the value seen has to come from the load.
    Call_Code = 0;
    MDIForm1 main;
    main.MDIForm_Load();
    EXPECT_EQ(seen, 13);
    // The routine holds a reference to the local seen, so it must be gone before this test
    // returns.
    Register_Main_Window_Start(nullptr);
}

// After the first company is made, the company master closes into a chooser
// that stays open; it must be the window the clerk keys into, not one
// hidden under the main window.
TEST(MainWindow, AWindowTheStartLeavesOpenIsOnTopAndTakesTheKeys)
{
    test::Use_Test_Databases();
    bool mainShownFirst = false;
    // The dialog deletes itself on close, and a QPointer then turns null, which keeps the later
    // checks and the close at the end from touching a dead object.
    QPointer<QDialog> chooser;
    QLineEdit *year = nullptr;
    // Runs inside Show_Main_Window, before that call has returned the window, so the routine has
    // to find the main window among the application's top-level widgets.
    Register_Main_Window_Start([&] {
        QWidget *main = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<MDIForm1 *>(w))
                main = w;
        mainShownFirst = main && main->isVisible();
        // Parented to the main window, as the case under test is a child dialog that must come out
        // above its parent.
        chooser = new QDialog(main);
        chooser->setAttribute(Qt::WA_DeleteOnClose);
        year = new QLineEdit(chooser);
        chooser->show();
    });
    QPointer<MDIForm1> main = Show_Main_Window();
    EXPECT_TRUE(mainShownFirst) << "the main window is on the screen before the start opens its windows";
    test::Keyboard kb;
    // Typing waits for the chooser to be active. If the main window kept the focus, the wait would
    // not be met, and digits sent elsewhere would leave the year field empty.
    kb.until([&] { return chooser && QApplication::activeWindow() == chooser; }, "the chooser is the active window")
        .type("2026")
        .check([&] { EXPECT_EQ(year->text(), "2026"); });
    EXPECT_TRUE(kb.run(20));
    Register_Main_Window_Start(nullptr);
    if (chooser)
        chooser->close();
    if (main)
        main->close();
    QCoreApplication::processEvents();
}

// The main window is given to the window manager maximized, so that its
// title bar, which names the company and year open, stays on the screen
// with the window inside the rest of it; a window the size of the whole
// screen puts that title bar above the top edge.
TEST(MainWindow, OpensMaximizedSoItsCaptionStaysInSight)
{
    test::Use_Test_Databases();
    // A start routine that does nothing, so no other window takes part in the measurement.
    Register_Main_Window_Start([] {});
    QPointer<MDIForm1> main = Show_Main_Window();
    QCoreApplication::processEvents();
    ASSERT_TRUE(main);
    // Tested as a bit, because windowState can carry further flags, such as the one for the active
    // window.
    EXPECT_TRUE(main->windowState() & Qt::WindowMaximized);
    // frameGeometry includes the title bar and borders, which geometry would leave out, and the
    // title bar is the part that must stay in view. The check is skipped when the window has no
    // screen.
    if (const QScreen *screen = main->screen())
        EXPECT_TRUE(screen->availableGeometry().contains(main->frameGeometry()));
    Register_Main_Window_Start(nullptr);
    main->close();
    QCoreApplication::processEvents();
}

// Logs in again with right 1.4, the one the group master asks, set to 0.
TEST_F(MenuGate, RefusedRightsOpenNothingAndWriteNoRegisterRow)
{
    Log_In_User("ALPHA", {{"1.4", 0}});
    // With a launcher in place the refusal can be put down to the right; without one the gate
    // would have another reason not to open.
    Watch("FrmGroupMaster");
    test::Box_Answers boxes;
    EXPECT_EQ(Menu_Gate(Entry("groupmast")), Gate_Result::No_Rights);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(Register_Rows(), 0);
    // "0:" means neither the flag nor a name is left on the entry's own lock after the refusal.
    EXPECT_EQ(Lock_Holder("Group"), "0:");
    EXPECT_EQ(boxes.lastPrompt(), "Sorry.......You Have No Rights .........");
}

// The lock and the register row exist just while the window is open, so the launcher samples both
// and the test compares them with the state after the gate returns.
TEST_F(MenuGate, OpensWithLockAndRegisterHeldAndReleasesBothOnClose)
{
    Log_In_User("ALPHA", {{"1.4", 1}});
    QString holderInside;
    // Starts at -1, a count no query can return, so a launcher that did not run cannot pass for
    // one that saw no rows.
    qint64 rowsInside = -1;
    Watch("FrmGroupMaster", [&] {
        holderInside = Lock_Holder("Group");
        rowsInside = Register_Rows();
    });
    test::Box_Answers boxes;
    EXPECT_EQ(Menu_Gate(Entry("groupmast")), Gate_Result::Opened);
    EXPECT_EQ(opened, QStringList{"FrmGroupMaster"});
    EXPECT_EQ(holderInside, "1:ALPHA");
    EXPECT_EQ(rowsInside, 1);
    EXPECT_EQ(Register_Rows(), 0);
    // Compares the flag alone; this test does not say whether the holder's name is wiped.
    EXPECT_EQ(Lock_Holder("Group").left(1), "0");
    EXPECT_TRUE(boxes.calls().isEmpty());
}

TEST_F(MenuGate, TheEditsOfStoppedWorkstationsArePutBackBeforeTheWindowOpensAndTheStatusLineSaysSo)
{
    Log_In_User("ALPHA", {{"1.4", 1}});
    // The gate is called directly and not through this window, yet its message must turn up in
    // this window's status bar, so a main window has to exist.
    MDIForm1 main;
    int sweeps = 0;
    Set_Dead_Edit_Sweeper([&](db::Connection &conn) {
        // Compares addresses: the sweeper must be given the year connection itself, not another
        // connection to the same database.
        EXPECT_EQ(&conn, &Year_Conn);
        ++sweeps;
        return QStringLiteral("Put back the unfinished edit of a workstation that stopped: 1 document.");
    });
    // Copies the sweep count at the moment the window opens. A result of 1 shows that the sweep
    // ran once and came first; 0 would mean the window opened over edits not yet put back, and -1
    // that it did not open.
    int sweepsSeenInside = -1;
    Watch("FrmGroupMaster", [&] { sweepsSeenInside = sweeps; });
    test::Box_Answers boxes;
    EXPECT_EQ(Menu_Gate(Entry("groupmast")), Gate_Result::Opened);
    // The sweeper refers to the local counter, so it is removed as soon as the gate has returned.
    Set_Dead_Edit_Sweeper(nullptr);
    EXPECT_EQ(sweepsSeenInside, 1);
    EXPECT_EQ(main.statusBar()->currentMessage(), "Put back the unfinished edit of a workstation that stopped: 1 document.");
    EXPECT_TRUE(boxes.calls().isEmpty()) << "a status line, not a box";
}

TEST_F(MenuGate, HeldJobLockRefusesWithTheHoldersName)
{
    Log_In_User("ALPHA", {});
    // Taken through the second connection, so the gate meets a lock that its own user and
    // connection did not set.
    other.exec("UPDATE locktable SET fd_lock = 1, mUser = 'BETA' WHERE FormName = 'Document'");
    Watch("FrmDoc");
    test::Box_Answers boxes;
    EXPECT_EQ(Menu_Gate(Entry("DocMenu")), Gate_Result::Lock_Held);
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.lastPrompt(), "Sorry.... BETA Exists in the Same Entry !!!");
    // The mask 0x70 keeps the icon bits of the message box style and drops the button bits, so the
    // check is on the icon alone.
    EXPECT_EQ(boxes.calls()[0].style & 0x70, vbInformation);
    EXPECT_EQ(boxes.calls()[0].title, "Velmora");
    EXPECT_EQ(Lock_Holder("Document"), "1:BETA"); // someone else's lock stays
    EXPECT_EQ(Register_Rows(), 0);
}

// Two programs run on one computer by the same user: while the first has
// the Bill Series open, the second is told who holds it, on which computer
// and in which of its programs; closing the first lets the lock go.
TEST_F(MenuGate, TheBillSeriesHoldNamesTheComputerAndTheProgramThatHaveIt)
{
    Log_In_User("ADMIN", {{"4.1.8", 1}});
    const QString computer = Workstation_Name, program = Program_Number;
    // Puts the two identity values back from a destructor, so they are restored even when an
    // ASSERT below leaves the test early.
    struct Restore {
        QString computer, program;
        ~Restore() { Workstation_Name = computer, Program_Number = program; }
    } restore{computer, program};
    Workstation_Name = QStringLiteral("ACCOUNTS-PC");
    Program_Number = QStringLiteral("4711");
    // An optional, so "the second attempt was not made" can be told apart from any result it could
    // give.
    std::optional<Gate_Result> second;
    test::Box_Answers boxes;
    // Plays both programs in one process: while the first has the window open, the program number
    // is switched and the gate is called again for the same entry. The number goes back to 4711
    // before the launcher returns, so the first program closes and releases under its own
    // identity.
    Watch("FrmBillSr", [&] {
        if (second)
            return;
        Program_Number = QStringLiteral("4712");
        second = Menu_Gate(Entry("mnubillSr"));
        Program_Number = QStringLiteral("4711");
    });
    EXPECT_EQ(Menu_Gate(Entry("mnubillSr")), Gate_Result::Opened);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(*second, Gate_Result::Lock_Held);
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.lastPrompt(), "Sorry.... ADMIN Exists in the Same Entry !!!\rADMIN has it open on ACCOUNTS-PC (program 4711).");
    EXPECT_EQ(opened, QStringList{"FrmBillSr"});
    // Read after the outer gate has returned: flag, user and workstation name must all be cleared,
    // or the next refusal would name a holder who has left.
    EXPECT_EQ(Lock_Holder("BillSeries"), "0:");
    EXPECT_EQ(Year_Conn.scalar("SELECT ws_name FROM locktable WHERE FormName = 'BillSeries'").toString(), "");
    test::Expect_Sound_Books(Year_Conn, boxes.calls());
}

// Covers the order inside the gate: Para Entry has a lock of its own as well as a register key, so
// a refusal for a running job must not leave that lock behind.
TEST_F(MenuGate, BusyWhileDataPostIsHeldReleasesTheEntrysOwnLock)
{
    Log_In_User("ALPHA", {});
    // Stands for a long job running elsewhere, with its DataPost lock held by another user.
    other.exec("UPDATE locktable SET fd_lock = 1, mUser = 'POSTER' WHERE FormName = 'DataPost'");
    // Launchers for all four windows, so an entry that stays shut does so because of the job and
    // not for want of a window.
    Watch("FrmPara");
    Watch("FrmTransnew");
    Watch("frmInvoiceGST11");
    Watch("FrmColorSet");
    test::Box_Answers boxes;
    EXPECT_EQ(Menu_Gate(Entry("paraentmnu")), Gate_Result::Busy);
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.lastPrompt(), "Data Post/Year-End /Ledger Merge /Backup /Restore In Process....Please, Wait");
    EXPECT_EQ(boxes.calls()[0].style & 0x70, vbInformation);
    EXPECT_EQ(Lock_Holder("ParaEnt").left(1), "0"); // another user can take it now
    EXPECT_EQ(Register_Rows(), 0);

    // Voucher entry has a register key but no lock key, so it is the register side that makes it
    // wait; the colour setting has neither key and opens below.
    EXPECT_EQ(Menu_Gate(Entry("tranmnu")), Gate_Result::Busy);
    EXPECT_EQ(Menu_Gate(Entry("mnuInvoiceEntryGST")), Gate_Result::Busy);
    // An entry without a register key still opens.
    EXPECT_EQ(Menu_Gate(Entry("mnucolorset")), Gate_Result::Opened);
    EXPECT_EQ(opened, QStringList{"FrmColorSet"});
}

// An exception thrown while a window opens must end as Gate_Result::Failed with its text in a box,
// and whatever the gate took beforehand must be given back.
TEST_F(MenuGate, AWindowThatFailsToOpenGivesBackItsLockAndRegisterRow)
{
    Log_In_User("ALPHA", {{"1.4", 1}});
    // One row per kind of exception: the database layer's own error and a plain standard one. The
    // text in shown is what the user has to read, unchanged.
    struct Case {
        const char *what;
        std::function<void()> failure;
        QString shown;
    };
    const Case cases[] = {
        {"a database error while loading",
         [] { throw db::DbError(db::ErrorKind::NoSuchTable, 1146, "Table 'Category' doesn't exist"); },
         "Table 'Category' doesn't exist"},
        {"a window refusing to open", [] { throw std::runtime_error("the window cannot open"); }, "the window cannot open"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // This launcher is registered without Watch, so its name is added by hand for TearDown to
        // clear.
        registered << "FrmGroupMaster";
        Register_Menu_Window("FrmGroupMaster", [&] {
            EXPECT_EQ(Lock_Holder("Group"), "1:ALPHA");
            EXPECT_EQ(Register_Rows(), 1);
            // Thrown after the two checks above it, so it is certain that a lock and a row were in
            // place to be given back.
            c.failure();
        });
        test::Box_Answers boxes;
        EXPECT_EQ(Menu_Gate(Entry("groupmast")), Gate_Result::Failed);
        ASSERT_EQ(boxes.calls().size(), 1);
        EXPECT_EQ(boxes.lastPrompt(), c.shown);
        EXPECT_EQ(boxes.calls()[0].title, "Velmora");
        EXPECT_EQ(Register_Rows(), 0);
        EXPECT_EQ(Lock_Holder("Group").left(1), "0");

        // The same user gets in again instead of being refused with his own name.
        Watch("FrmGroupMaster");
        // Empties the record of the failure's box, so the check after the second opening counts
        // new boxes alone.
        boxes.clear();
        EXPECT_EQ(Menu_Gate(Entry("groupmast")), Gate_Result::Opened);
        EXPECT_TRUE(boxes.calls().isEmpty());
    }

    // The balance update's picker failing gives back its own lock and row too.
    registered << "SelectedHelpXarray";
    Register_Menu_Window("SelectedHelpXarray", [] { throw std::runtime_error("the picker cannot open"); });
    // The balance update needs the editor's launcher as well as the picker's, so both are present
    // and the failure can come from the picker.
    Watch("FrmComMas");
    test::Box_Answers boxes;
    EXPECT_EQ(Menu_Gate(Entry("mnumulbalupdate")), Gate_Result::Failed);
    EXPECT_EQ(boxes.lastPrompt(), "the picker cannot open");
    EXPECT_EQ(Register_Rows(), 0);
    EXPECT_EQ(Lock_Holder("LedMul").left(1), "0");
}

// Every window that keys documents is in the entry register while it is
// open, opened from its menu entry or from another window, so the jobs that
// ask who is at work see it.
TEST_F(MenuGate, EveryEntryWindowIsInTheRegisterWhileOpenFromTheMenuOrElsewhere)
{
    // Pairs each entry with its window, because the second half of the loop opens the window by
    // name and without the entry.
    const char *const entries[][2] = {
        {"mnuPOEntry", "frmSJOEntry"},         {"mnuurPurchase", "FrmPurEntry"},          {"mnuPurchaseEntry", "frmPurchaseEntry"},
        {"mnuInvoiceEntry", "frmInvoice"},     {"mnuInvoiceCMT", "frmInvoiceCMT"},        {"mnuinvEntryQtms", "frmSale"},
        {"mnuInvoiceRoundwood", "frmSale_R"},  {"mnuDelchalan", "frmDeliveryEnt"},        {"mnuURDPurchaseExpGST", "frmPurchaseGST2"},
        {"mnuPurchaseEntryGST", "frmPurchaseGST1"}, {"mnuInvoiceEntryGST", "frmInvoiceGST11"}, {"mnuGSTCMTInvoice", "frmInvoiceGST12"},
        {"mnuInvoiceEntrySizeGST", "frmInvoiceGST13"}, {"mnuInvoiceEntryRoundWood", "frmInvoiceGST14"}, {"tranmnu", "FrmTransnew"},
    };
    // Takes the right numbers from the tree itself, one allowed row for each entry, so renumbering
    // a right does not break this test.
    QVector<QPair<QString, int>> rights;
    for (const auto &e : entries)
        rights << qMakePair(Entry(e[0]).rights, 1);
    Log_In_User("ALPHA", rights);
    for (const auto &e : entries) {
        SCOPED_TRACE(e[0]);
        EXPECT_EQ(Entry(e[0]).window, e[1]);
        qint64 rowsInside = -1;
        Watch(e[1], [&] { rowsInside = Register_Rows(); });
        test::Box_Answers boxes;
        EXPECT_EQ(Menu_Gate(Entry(e[0])), Gate_Result::Opened);
        EXPECT_EQ(rowsInside, 1) << "opened from the menu";
        // Reset so that the second check cannot pass on the count left by the opening from the
        // menu.
        rowsInside = -1;
        // Takes a window name and no menu entry, the way one window opens another; the register
        // row must appear on this path as well.
        EXPECT_TRUE(Show_Menu_Window(e[1]));
        EXPECT_EQ(rowsInside, 1) << "opened from another window";
        EXPECT_EQ(Register_Rows(), 0);
        EXPECT_TRUE(boxes.calls().isEmpty());
    }
}

// An entry hands its window a request through global values, so they are copied inside the
// launcher: what counts is their state when the window opens, and some are reset once it closes.
TEST_F(MenuGate, RequestGlobalsAreSetBeforeTheWindowOpens)
{
    QString mode;
    int sub = -1;
    Watch("FrmReport", [&] {
        mode = Report_Mode;
        sub = Report_Sub_Mode;
    });
    // Starts at 0, so the 2 seen below must come from the first entry. The second entry sets a
    // mode but no sub mode, and the 2 is still there when its window opens.
    Report_Sub_Mode = 0;
    Menu_Gate(Entry("mnuSalesRegister1"));
    EXPECT_EQ(mode, "PurchaseRegister");
    EXPECT_EQ(sub, 2);
    Menu_Gate(Entry("mnuGSTReports")); // leaves the sub mode as it was
    EXPECT_EQ(mode, "GSTReports");
    EXPECT_EQ(sub, 2);

    // A snapshot of the request a simple master receives, taken in one go while the window is
    // open.
    struct Seen { QString key, conn, table, title, sql; int simple; };
    Seen seen;
    Watch("FrmComMas", [&] { seen = {Com_Mas_Key, Com_Mas_Conn, Com_Mas_Table, Report_Key, List_Sql, Com_Mas_Simple}; });
    Menu_Gate(Entry("mnuStMaster"));
    EXPECT_EQ(seen.key, "stationmaster");
    EXPECT_EQ(seen.conn, "Conn");
    EXPECT_EQ(seen.table, "station");
    EXPECT_EQ(seen.title, "station Master");
    EXPECT_EQ(seen.sql, "Select Autotrno,Name from station order by Name");
    EXPECT_EQ(seen.simple, 1);
    EXPECT_EQ(Com_Mas_Simple, 0); // through the simple-master path

    // Marker values that no entry would set. They come through unchanged, which shows that this
    // entry fills in the table and leaves the key and the simple flag alone.
    Com_Mas_Key = "left";
    Com_Mas_Simple = 5;
    Menu_Gate(Entry("mnuItemGroupMaster"));
    EXPECT_EQ(seen.key, "left");
    EXPECT_EQ(seen.simple, 5);
    EXPECT_EQ(seen.table, "itemgroupmaster");
    EXPECT_EQ(Com_Mas_Simple, 5); // opened directly: nothing reset

    Watch("FinalRep");
    Menu_Gate(Entry("mnuOpening"));
    EXPECT_EQ(Report_Key, "Trial");
    EXPECT_EQ(Report_Mode, "Trial");
    // Clears the marker and the flag so that they do not reach the next test's request.
    Com_Mas_Key.clear();
    Com_Mas_Simple = 0;
}

TEST_F(MenuGate, UnregisteredWindowOpensNothing)
{
    // Registers null explicitly, so the result does not depend on what ran before this test.
    Register_Menu_Window("FrmLedRep", nullptr);
    test::Box_Answers boxes;
    EXPECT_EQ(Menu_Gate(Entry("mnugeneralledger")), Gate_Result::Not_Available);
    EXPECT_TRUE(boxes.calls().isEmpty());
}

// A withheld right on a top-level menu brings the message but does not shut the entries beneath
// it: 1.2 has no row of its own here, and a missing row does not refuse.
TEST_F(MenuGate, TopLevelMenuAsksItsRightsButOpensAllTheSame)
{
    Log_In_User("ALPHA", {{"1", 0}});
    MDIForm1 main;
    test::Box_Answers boxes;
    // Emits the signal directly, which runs the menu's opening check without showing a popup that
    // would wait for input.
    emit main.Menu_Of("Master")->aboutToShow();
    EXPECT_EQ(boxes.lastPrompt(), "Sorry.......You Have No Rights .........");
    Watch("CompanyMast");
    EXPECT_EQ(Menu_Gate(Entry("mnucompanymasters")), Gate_Result::Opened);
}

// A user given only voucher entry and the ledger reports is refused the
// invoices, the GST entries, the trading reports and the final accounts,
// from the menu and by their keys alike, with the message every refused
// entry shows; what he was given still opens. An administrator is refused
// nothing.
TEST_F(MenuGate, AUserWithoutTheBooksRightsIsRefusedByMenuAndByKey)
{
    // Writes a row for every number of the catalogue, because a number without a row would count
    // as allowed. Three of them, 2.1, 3 and 3.3, get 1 and the others 0.
    QVector<QPair<QString, int>> rights;
    for (const QString &number : schema::Rights_Numbers())
        rights << qMakePair(number, number == "2.1" || number == "3" || number == "3.3" ? 1 : 0);
    Log_In_User("ALPHA", rights);
    // Registered before the main window is built, so its actions come up enabled. A disabled
    // action ignores both its shortcut and trigger, and no refusal would be shown.
    for (const char *w : {"frmInvoice", "frmSale", "frmPurchaseEntry", "frmInvoiceGST11", "frmInvoiceGST13", "FrmReport",
                          "FinalRep", "FrmReport1", "frmPurchaseGST1", "FrmTransnew", "FrmLedRep", "WaitFrm"})
        Watch(w);
    Register_Main_Window_Start([] {});
    QPointer<MDIForm1> main = Show_Main_Window();
    Register_Main_Window_Start(nullptr);
    ASSERT_TRUE(main);
    main->activateWindow();
    const QString refusal = "Sorry.......You Have No Rights .........";

    test::Keyboard kb;
    kb.until([&] { return QApplication::activeWindow() == main; }, "the main window takes the keys");
    // Each key must bring its own refusal box, and answering one box clears the way for the next
    // key.
    for (int key : {Qt::Key_F4, Qt::Key_F5, Qt::Key_F3})
        kb.key(key).answer(refusal);
    kb.check([&] { EXPECT_TRUE(opened.isEmpty()) << opened.join(',').toStdString(); })
        .key(Qt::Key_F2)
        .until([&] { return opened.contains("FrmTransnew"); }, "voucher entry opens by its key");
    ASSERT_TRUE(kb.run(30));
    // Exactly three boxes: one for each refused key and none for F2.
    EXPECT_EQ(kb.boxes(), QStringList(3, refusal));

    // Voucher entry was opened by its key just above, so the list is emptied before the menu's
    // turn.
    opened.clear();
    test::Box_Answers boxes;
    for (const char *entry : {"mnuInvoiceEntry", "mnuinvEntryQtms", "mnuInvoiceEntryGST", "mnuInvoiceEntrySizeGST",
                              "mnuPurchaseEntryGST", "mnuGSTReports", "mnuSaleitemDet", "mnuTrading", "mnupandl", "mnubalnce",
                              "mnuOpening", "mnuBalgrpSheet", "postingmnu"}) {
        // Without this, an entry that showed no box could pass on the prompt left by the one
        // before it.
        boxes.clear();
        // Goes through the QAction, the same path a click on the menu takes.
        main->Menu_Action(entry)->trigger();
        EXPECT_EQ(boxes.lastPrompt(), refusal) << entry;
    }
    EXPECT_TRUE(opened.isEmpty()) << opened.join(',').toStdString();
    EXPECT_EQ(Register_Rows(), 0);
    EXPECT_EQ(Lock_Holder("Tradsim"), "0:");
    boxes.clear();
    main->Menu_Action("mnugeneralledger")->trigger();
    EXPECT_EQ(opened, QStringList{"FrmLedRep"});
    EXPECT_TRUE(boxes.calls().isEmpty());

    // The same rows mean nothing to an administrator.
    Is_Admin = true;
    opened.clear();
    // The rights rows are unchanged and there was no new login; flipping the flag alone is enough,
    // so the gate consults it at the time of the call.
    for (const char *entry : {"mnuInvoiceEntry", "mnuInvoiceEntryGST", "mnuGSTReports", "mnuTrading", "postingmnu"})
        main->Menu_Action(entry)->trigger();
    EXPECT_EQ(opened, QStringList({"frmInvoice", "frmInvoiceGST11", "FrmReport", "FinalRep", "WaitFrm"}));
    EXPECT_TRUE(boxes.calls().isEmpty());
    // Set back because the flag is process-wide and would switch off refusals in the tests that
    // follow.
    Is_Admin = false;
    main->close();
    QCoreApplication::processEvents();
}

// The small masters' keys ask the rights of their entries: Ctrl+F (the
// tax-rate master) and F1 (the ledger master) are refused to a user given
// only the range master, whose Ctrl+L opens it.
TEST_F(MenuGate, TheSmallMastersKeysAskTheirEntriesRights)
{
    // One number allowed and the others written as 0, so both refusals come from explicit rows.
    QVector<QPair<QString, int>> rights;
    for (const QString &number : schema::Rights_Numbers())
        rights << qMakePair(number, number == "4.1.9" ? 1 : 0);
    Log_In_User("ALPHA", rights);
    for (const char *w : {"frmFormMaster", "FrmLedgerMas", "frmLengthRangeMast"})
        Watch(w);
    Register_Main_Window_Start([] {});
    QPointer<MDIForm1> main = Show_Main_Window();
    Register_Main_Window_Start(nullptr);
    ASSERT_TRUE(main);
    main->activateWindow();
    const QString refusal = "Sorry.......You Have No Rights .........";
    test::Keyboard kb;
    kb.until([&] { return QApplication::activeWindow() == main; }, "the main window takes the keys");
    // Each refusal is answered before the next key is sent, so F1 reaches the main window and not
    // the open box.
    kb.key(Qt::Key_F, Qt::ControlModifier).answer(refusal).key(Qt::Key_F1).answer(refusal);
    kb.check([&] { EXPECT_TRUE(opened.isEmpty()) << opened.join(',').toStdString(); })
        .key(Qt::Key_L, Qt::ControlModifier)
        .until([&] { return opened.contains("frmLengthRangeMast"); }, "the range master opens by its key");
    ASSERT_TRUE(kb.run(30));
    EXPECT_EQ(kb.boxes(), QStringList(2, refusal));
    EXPECT_EQ(opened, QStringList{"frmLengthRangeMast"});
    main->close();
    QCoreApplication::processEvents();
}

// The balance update runs in place of a window; its right is asked all the same.
TEST_F(MenuGate, ABalanceUpdateWithheldTakesNothing)
{
    Log_In_User("ALPHA", {{"6.10.2", 0}});
    // Both windows the update uses are available, so the withheld right is the one thing that can
    // stop it.
    Watch("SelectedHelpXarray");
    Watch("FrmComMas");
    test::Box_Answers boxes;
    EXPECT_EQ(Menu_Gate(Entry("mnumulbalupdate")), Gate_Result::No_Rights);
    EXPECT_EQ(boxes.lastPrompt(), "Sorry.......You Have No Rights .........");
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(Lock_Holder("LedMul"), "0:");
}

// Calls Multiple_Balance_Update without the gate, which shows that the routine takes and gives
// back its lock and register row itself.
TEST_F(MenuGate, CancelledGroupPickerLeavesNoRegisterRowOrLock)
{
    Branch_Str = "#";
    // Marks every group with this workstation's marker, as if an earlier run had left its marks;
    // none may be left after a cancel. IFNULL keeps groups with a NULL branchstr from staying
    // NULL.
    Common_Conn.exec("UPDATE Category SET branchstr = CONCAT(IFNULL(branchstr,''), '#')");
    bool editor = false;
    int searchCol = -1;
    Watch("SelectedHelpXarray", [&] {
        searchCol = Help_Search_Col;
        EXPECT_EQ(Help_Kind, "CATEGORY");
        EXPECT_EQ(Register_Rows(), 1);
        EXPECT_EQ(Lock_Holder("LedMul"), "1:ALPHA");
        // The picker reports back through Entry_Mode: "Cancel" ends the update, and the empty
        // value set further down counts as confirmed.
        Entry_Mode = "Cancel";
    });
    Watch("FrmComMas", [&] { editor = true; });
    test::Box_Answers boxes;
    Multiple_Balance_Update();
    EXPECT_EQ(searchCol, 2);
    EXPECT_FALSE(editor);
    EXPECT_EQ(Register_Rows(), 0);
    EXPECT_EQ(Lock_Holder("LedMul").left(1), "0");
    EXPECT_EQ(Common_Conn.scalar("SELECT COUNT(*) FROM Category WHERE branchstr LIKE '%#%'").toInt(), 0);

    // A confirmed pick opens the editor over the ledgers of the marked groups.
    Watch("SelectedHelpXarray", [&] { Entry_Mode = ""; });
    Multiple_Balance_Update();
    EXPECT_TRUE(editor);
    EXPECT_EQ(Com_Mas_Table, "master");
    // The groups are in the common database while the ledgers listed come from the year database,
    // so the query has to name the other database in full.
    EXPECT_TRUE(List_Sql.contains(Common_Db_Name + ".Category AS c")) << List_Sql.toStdString();
    EXPECT_TRUE(List_Sql.endsWith("c.branchstr like '%#%'  ORDER BY Ac_Code"));
}

TEST_F(MenuGate, BalanceUpdateListsOnlyTheGroupsOfThisWorkstationsMarker)
{
    // "_" is a wildcard inside LIKE: unescaped it would match every marked
    // group, and the editor would list other workstations' ledgers.
    Branch_Str = "_";
    // Clears every mark first, so the two groups marked below are the only ones a pattern could
    // match.
    Common_Conn.exec("UPDATE Category SET branchstr = NULL");
    // Group 5 carries another workstation's marker, K, and is the row a loose pattern would bring
    // in by mistake.
    Common_Conn.exec("UPDATE Category SET branchstr = 'K' WHERE Autotrno = 5");
    // Marks group 14 from inside the picker, the moment at which a user would choose it.
    Watch("SelectedHelpXarray", [&] {
        Common_Conn.exec("UPDATE Category SET branchstr = '_' WHERE Autotrno = 14");
        Entry_Mode = "";
    });
    Watch("FrmComMas", [] {});
    test::Box_Answers boxes;
    Multiple_Balance_Update();
    // Cuts the pattern out of the finished query: the text after "c.branchstr like " and before "
    // ORDER BY", quotes included, so the database can judge the very pattern the editor would use.
    const QString like = List_Sql.section("c.branchstr like ", 1).section("  ORDER BY", 0, 0);
    // The escaped pattern finds group 14 alone; a bare "_" would match the one-character marker of
    // group 5 as well, and both numbers would come back.
    EXPECT_EQ(Common_Conn.scalar("SELECT GROUP_CONCAT(Autotrno) FROM Category WHERE branchstr like " + like).toString(), "14");
    // Puts back the marker the other balance update test works with, since the value outlives the
    // test.
    Branch_Str = "#";
}

// The whole menu for every kind of user: an administrator, a user with
// every right withheld, a user without any rights rows, and for each number
// of the catalogue a user holding that one alone. Each opens exactly the
// entries of the rights he holds and the entries that ask none (the chooser
// and the exits); every other entry is refused with the one message and
// opens nothing.
TEST_F(MenuGate, EachUserOpensExactlyTheEntriesOfTheRightsHeHolds)
{
    // Holds addresses of entries and not copies, so it relies on Main_Menu_Tree handing out one
    // lasting tree.
    QVector<const Menu_Entry *> entries;
    // Starts with windows named by hand, since the walk collects just those given in an entry's
    // window field, and the balance update opens its two in another way.
    QSet<QString> windows = {"frmExit", "SelectedHelpXarray", "FrmComMas"};
    std::function<void(const QVector<Menu_Entry> &)> walk = [&](const QVector<Menu_Entry> &list) {
        for (const Menu_Entry &e : list) {
            if (e.isMenu())
                walk(e.children);
            else if (!e.separator) {
                entries << &e;
                if (!e.window.isEmpty())
                    windows << e.window;
            }
        }
    };
    walk(Main_Menu_Tree());
    // The picker answers "Cancel", so the balance update ends at once instead of going on to its
    // editor for each user.
    for (const QString &w : windows)
        Watch(w, [w] {
            if (w == "SelectedHelpXarray")
                Entry_Mode = "Cancel";
        });
    // The exit entries are run for real, so the routine that ends the program is swapped for an
    // empty one; otherwise the first exit would end the test run.
    auto keep = End_Program;
    End_Program = [] {};

    struct User {
        QString name;
        bool admin = false;
        bool rows = true;   // false: no rights rows at all
        QString holds;      // the one number allowed ("" with rows: none)
    };
    const QStringList catalogue = schema::Rights_Numbers();
    // Three fixed users plus one for each catalogue number. With no rights rows everything opens,
    // while a full set of rows at 0 leaves just the entries that ask no right.
    QVector<User> users = {{"Admin", true, false, {}}, {"every right withheld", false, true, {}},
                           {"no rights rows", false, false, {}}};
    for (const QString &number : catalogue)
        users << User{"only " + number, false, true, number};

    const QString refusal = "Sorry.......You Have No Rights .........";
    int answers = 0, wrong = 0;
    QStringList openToEveryone; // what the user with every right withheld opened
    for (const User &u : users) {
        // The rights table is rebuilt for each user in turn, so no row of the one before can
        // affect the next.
        Common_Conn.exec("DELETE FROM ParaRights WHERE UserId = 77");
        if (u.rows) {
            QStringList values;
            // For the user who holds 2.1 alone this gives (77, '2.1', 1) and a 0 for every other
            // number.
            for (const QString &number : catalogue)
                values << QString("(77, '%1', %2)").arg(number).arg(number == u.holds ? 1 : 0);
            Common_Conn.exec("INSERT INTO ParaRights (UserId, ProcNo, ProcFlg) VALUES " + values.join(','));
        }
        Is_Admin = u.admin;
        // Reads the rights again after the rows were changed and the administrator flag was set,
        // so the gate answers for this user and not for the one before.
        Open_User_Rights();
        for (const Menu_Entry *e : entries) {
            // The expected answer, worked out from the entry and the user without asking the gate:
            // an administrator, a user without rows, an entry that asks nothing, or the one number
            // held.
            const bool allowed = u.admin || !u.rows || e->rights.isEmpty() || e->rights == u.holds;
            opened.clear();
            test::Box_Answers boxes;
            if (allowed && e->control == "mnuDatabase")
                boxes.queue(vbNo); // its question: the upgrade itself is not what this asks
            const Gate_Result result = Menu_Gate(*e);
            bool right;
            // An entry that names no window is judged by its result alone. value(0) gives an empty
            // string when nothing was opened, where indexing the empty list would be out of range.
            if (allowed)
                right = result == Gate_Result::Opened && (e->window.isEmpty() || opened.value(0) == e->window);
            else
                right = result == Gate_Result::No_Rights && opened.isEmpty() && boxes.calls().size() == 1
                        && boxes.lastPrompt() == refusal;
            ++answers;
            if (u.name == "every right withheld" && result == Gate_Result::Opened)
                openToEveryone << e->control;
            // The count goes up for every wrong answer, but just the first 25 are described, so
            // one broken rule does not flood the output with thousands of lines.
            if (!right && ++wrong <= 25)
                ADD_FAILURE() << u.name.toStdString() << ", " << e->control.toStdString() << " (right "
                              << e->rights.toStdString() << "): " << (allowed ? "should open" : "should be refused");
        }
    }
    Is_Admin = false;
    // Must be put back, or later code in this process could no longer end the program.
    End_Program = keep;
    std::printf("rights matrix: %lld entries x %lld users = %d answers, %d wrong\n", static_cast<long long>(entries.size()),
                static_cast<long long>(users.size()), answers, wrong);
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(entries.size(), 110);
    // Collected in tree order, so the list also fixes the order in which the three entries stand
    // in the menu.
    EXPECT_EQ(openToEveryone, QStringList({"MnuCompanySet", "exitmnu", "MnuExit"}));
    EXPECT_EQ(Register_Rows(), 0);
}

// Backup and both exits open the same window, frmExit. Call_Code tells them apart, 32 for backup
// and 31 for an exit, and End_Program runs for the exits alone.
TEST_F(MenuGate, ExitEndsTheProgramAfterTheWindowAndBackupDoesNot)
{
    QVector<int> codes;
    int ended = 0;
    Watch("frmExit", [&] { codes << Call_Code; });
    auto keep = End_Program;
    // Counts the calls instead of ending the test run; the counter goes 0, 1, 2 over the three
    // entries below.
    End_Program = [&ended] { ++ended; };
    test::Box_Answers boxes; // the date format put back may report
    Menu_Gate(Entry("backupmnu"));
    EXPECT_EQ(ended, 0);
    Menu_Gate(Entry("MnuExit"));
    EXPECT_EQ(ended, 1);
    Menu_Gate(Entry("exitmnu"));
    EXPECT_EQ(ended, 2);
    // One code for each opening, in order, copied while the window was open.
    EXPECT_EQ(codes, (QVector<int>{32, 31, 31}));
    End_Program = keep;
}

} // namespace

// The windows the program registers with its main window.
#include "app/launchers.h"
#include "company/CompanySet.h"
#include "company/years.h"
#include "core/FrmInit.h"
#include "core/rightsgate.h"
#include "core/session.h"
#include "mainwin/MDIForm1.h"
#include "mainwin/menutree.h"
#include "viewer/catalogue.h"
#include "schema/seed.h"
#include "viewer/request.h"
#include "support/testdb.h"

#include <QAction>
#include <QApplication>
#include <QMap>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

// Two plain lists drive this: window names checked against the registry, then menu control names
// checked against the actions of a loaded main window. A window can be registered while its entry
// stays disabled, so both are asked.
TEST(Launchers, BuiltWindowsAreRegisteredAndTheirEntriesEnabled)
{
    test::Use_Test_Databases();
    Register_Launchers();
    Register_Main_Window_Start([] {}); // no chooser in this test
    MDIForm1 main;
    main.MDIForm_Load();
    for (const char *window : {"Rights", "FrmLedgerMas", "FrmGroupMaster", "FrmComMas", "SelectedHelpXarray",
                               "CompanyMast", "CompanySet", "YearLock", "FrmColorSet", "frmExit", "FrmDoc", "FrmTrAdj",
                               "frmItemMaster", "frmLengthRangeMast", "frmFormMasterNew", "frmFormMaster", "frmConsignee",
                               "FrmBillSr", "frmInvoiceGST14", "frmInvoiceGST13", "FrmTransnew", "frmPurchaseGST1",
                               "frmPurchaseEntry", "frmPurchaseGST2", "FrmPurEntry", "frmSJOEntry", "frmDeliveryEnt",
                               "OpeningBill", "FrmParaTrans", "FrmBankUnclear", "FrmBankClear", "OpUnBnkEntry",
                               "frmInvoiceGST11", "frmInvoiceGST12", "frmInvoiceGST1", "frmInvoice", "frmInvoiceCMT",
                               "frmSale", "frmSale_R", "FrmLedRep", "WaitFrm", "YearEnd", "frmbkrest"})
        EXPECT_TRUE(Menu_Window_Registered(window)) << window;
    for (const char *entry : {"ledgermast", "groupmast", "mnuYearLock", "mnucompanymasters", "MnuCompanySet",
                              "mnumulbalupdate", "DocMenu", "prnvouchmnu", "mnuAdjustTran", "mnuItemMasetr", "mnuLenMaster",
                              "mnuGSTRateMast", "mnuFormMaster", "mnuconsignee", "mnubillSr", "mnuInvoiceEntryRoundWood",
                              "mnuInvoiceEntrySizeGST", "tranmnu", "mnuPurchaseEntryGST", "mnuURDPurchaseExpGST",
                              "mnuurPurchase", "mnuPurchaseEntry", "mnuPOEntry", "mnuDelchalan", "mnuopeningbill1",
                              "mnuAdvanceTransfer", "mnubnkreconsunclr", "mnubnkreconsClr", "mnuunclearedbank1",
                              "mnuInvoiceEntryGST", "mnuGSTCMTInvoice", "mnuInvoiceEntry", "mnuInvoiceCMT", "mnuinvEntryQtms",
                              "mnuInvoiceRoundwood", "mnujournal", "mnugeneralledger", "mnusummledger", "mnubankbook",
                              "mnucashbook", "mnudailybank", "mnudailyCashTran", "mnuclear", "mnuuncleared", "postingmnu", "yearendmnu"}) {
        // Stops the test when the action is missing, since the next line dereferences it. The
        // window check above lets the loop run on, so that one run names every missing window.
        ASSERT_TRUE(main.Menu_Action(entry)) << entry;
        EXPECT_TRUE(main.Menu_Action(entry)->isEnabled()) << entry;
    }
}

// The register window's entries: each alive, each naming its report, and
// the outstanding against closing balance entry placed after "Creditors".
TEST(Launchers, TheRegisterWindowsEntriesAreEnabledAndNameTheirReports)
{
    test::Use_Test_Databases();
    Register_Launchers();
    Register_Main_Window_Start([] {});
    MDIForm1 main;
    main.MDIForm_Load();
    EXPECT_TRUE(Menu_Window_Registered("FrmReport1"));
    // Control name, the report mode its request must set, and the sub mode, where -1 means none is
    // expected. The two checklist entries share the mode "PurSaleCheckList" and are told apart by
    // 5 and 6 alone.
    const struct {
        const char *entry, *mode;
        int subMode;
    } entries[] = {
        {"mnuFormIssueEntryForPurchase", "FormIssue", -1}, {"mnuformrecEntForInv", "FormReceive", -1},
        {"mnunegcashbankReg", "LedgerNeg", -1},           {"mnuDatewiseTrialBalance", "DateWiseTrialBal", -1},
        {"mnuBalgrpSheet", "GroupwiseBal", -1},           {"mnuOutStanLedClBal", "OutStanLedClBal", -1},
        {"PurAuditRegDet", "PurAuditReg", -1},            {"PurAuditRegSumm", "PurAuditRegSumm", -1},
        {"SaleAuditRegDet", "SaleAuditReg", -1},          {"SaleAuditRegSumm", "SaleAuditRegSumm", -1},
        {"mnuchecklistrepoPur", "PurSaleCheckList", 5},   {"mnuchecklistrepoSale", "PurSaleCheckList", 6},
        {"mnuPurissFormPending", "IssFormPen", -1},       {"mnuPurissFormIssue", "IssFormIss", -1},
        {"mnuInvRecFormPending", "RecFormPen", -1},       {"mnuInvRecFormIssue", "RecFormIss", -1},
    };
    for (const auto &e : entries) {
        ASSERT_TRUE(main.Menu_Action(e.entry)) << e.entry;
        EXPECT_TRUE(main.Menu_Action(e.entry)->isEnabled()) << e.entry;
        const Menu_Entry *m = Find_Menu_Entry(e.entry);
        ASSERT_NE(m, nullptr) << e.entry;
        EXPECT_EQ(m->window, "FrmReport1") << e.entry;
        // Both globals are reset before the request, so a value left by the row before cannot pass
        // for this one. Without it, "mnuchecklistrepoSale" would find "PurSaleCheckList" already
        // there from "mnuchecklistrepoPur", even if its own request set nothing.
        Report_Mode.clear();
        Report_Sub_Mode = -1;
        // Runs the entry's request by itself, without the gate or the window's opener, and reads
        // what it left in the two globals.
        m->request();
        EXPECT_EQ(Report_Mode, e.mode) << e.entry;
        if (e.subMode >= 0)
            EXPECT_EQ(Report_Sub_Mode, e.subMode) << e.entry;
    }
    // The mode outlives this test; the last row would otherwise leave "RecFormIss" behind.
    Report_Mode.clear();
    const Menu_Entry *outstanding = nullptr;
    // Looks three levels down: top menu, submenu, entry. The index starts at 1 because the entry
    // before is read too; an entry standing first in its submenu is therefore not found, and the
    // null check after the loops fails.
    for (const Menu_Entry &top : Main_Menu_Tree())
        for (const Menu_Entry &sub : top.children)
            for (int i = 1; i < sub.children.size(); ++i)
                if (sub.children[i].control == "mnuOutStanLedClBal") {
                    // Used after the loops end, so this relies on the menu tree outlasting them.
                    outstanding = &sub.children[i];
                    EXPECT_EQ(sub.children[i - 1].caption, "Creditors");
                    EXPECT_EQ(sub.caption, "OutStanding Reports");
                }
    ASSERT_NE(outstanding, nullptr);
    EXPECT_EQ(outstanding->caption, "Out Standing / Ledger Closing Balance Report");
}

TEST(Launchers, OpeningAYearSetsTheMainWindowsCaption)
{
    test::Use_Test_Databases();
    Register_Launchers();
    Register_Main_Window_Start([] {});
    MDIForm1 main;
    main.show();
    // Set before the notification, as the caption is expected to begin with it.
    Company_Name = "Acme Timber";
    Notify_Year_Opened();
    EXPECT_EQ(main.windowTitle(), Open_Year_Caption());
    // The comparison above would also hold if both captions were wrong in the same way; the
    // literal start, with its two spaces before "Year", rules that out.
    EXPECT_TRUE(main.windowTitle().startsWith("Acme Timber -  Year ")) << main.windowTitle().toStdString();
}

TEST(Launchers, CompanySetBringsTheOneChooserForward)
{
    test::Use_Test_Databases();
    Register_Launchers();
    test::Box_Answers boxes;
    // Asked for twice on purpose. A second call that built its own window would make the count
    // below 2, and a chooser that never showed would make it 0.
    Show_Menu_Window("CompanySet");
    Show_Menu_Window("CompanySet");
    int shown = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<CompanySet *>(w) && w->isVisible())
            ++shown;
    EXPECT_EQ(shown, 1);
    // Closes hidden choosers as well as the visible one, so none is left to the tests that follow.
    // The widget list is a copy, so closing a window does not disturb the walk.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<CompanySet *>(w))
            w->close();
}

// Once every window is built, nothing in the menu stays disabled: each entry
// that opens a window, or runs an action needing windows, finds them; and
// every report key the viewer knows has the document that binds it.
TEST(Launchers, EveryMenuEntryAndEveryReportKeyHasWhatItOpens)
{
    Register_Launchers();
    // A std::function rather than a plain lambda, because the body calls itself by name to go down
    // into submenus of whatever depth.
    std::function<void(const QVector<Menu_Entry> &)> walk = [&](const QVector<Menu_Entry> &entries) {
        // Submenus are walked, entries with a window or an action are checked, and separators and
        // entries with neither are passed over.
        for (const Menu_Entry &e : entries) {
            if (e.isMenu())
                walk(e.children);
            else if (!e.separator && (!e.window.isEmpty() || e.action))
                EXPECT_TRUE(Menu_Entry_Available(e)) << e.control.toStdString() << " " << e.window.toStdString();
        }
    };
    walk(Main_Menu_Tree());
    for (const Catalogue_Entry &entry : Report_Catalogue())
        for (const QString &key : entry.keys)
            EXPECT_TRUE(Binding_Block_Registered(key)) << key.toStdString();
}

// Every registered window opened other than by its menu entry, as one
// window opens another, asks the rights its entries ask: a user with every
// right withheld is refused each with the system's message and none opens;
// a user holding just those rights opens it. The windows that ask nothing
// are the chooser, the exit window and the balance update's group picker,
// each opened only inside an entry that asked its own.
TEST(Launchers, EveryRegisteredWindowOpenedFromAnotherAsksTheRightsOfItsEntries)
{
    test::Use_Test_Databases();
    Register_Launchers();
    Main_Menu_Tree(); // the main window's own windows too
    QStringList opened;
    QMap<QString, QStringList> rightsOf;
    for (const QString &window : Registered_Menu_Windows()) {
        rightsOf.insert(window, Window_Rights(window));
        // In place of the window, so one let through is seen, not shown.
        Register_Menu_Window(window, [&opened, window] { opened << window; }, rightsOf.value(window));
    }
    // Rights written out by hand. The loop further down takes its rights from the registry itself,
    // so it would not notice a window registered under the wrong number.
    const struct {
        const char *window, *right;
    } some[] = {{"FrmLedgerMas", "1.3.1"}, {"frmFormMaster", "4.1.4"}, {"frmLengthRangeMast", "4.1.9"},
                {"CompanyMast", "1.2"},    {"YearLock", "6.13"},        {"FrmInit", "6.11"},
                {"frmbkrest", "6.3"},      {"frmInvoiceGST1", "4.3.3"}, {"FrmTransnew", "2.1"}};
    for (const auto &s : some)
        EXPECT_EQ(rightsOf.value(s.window), QStringList{s.right}) << s.window;
    // These two are asked for one right among possibly several, so the list is searched, not
    // compared whole.
    EXPECT_TRUE(rightsOf.value("FrmReport").contains("5.1"));
    EXPECT_TRUE(rightsOf.value("FrmComMas").contains("1.6"));

    // The user and the administrator flag are globals shared with other tests; they are put back
    // at the end.
    const auto keptUser = User_Id;
    const bool keptAdmin = Is_Admin;
    User_Id = 77;
    Is_Admin = false;
    // Rewrites the test user's rights from nothing: a row for every known number, flagged 1 if
    // allowed and 0 if not. With {"1.2"} allowed, the row for 1.2 holds 1 and the others 0. The
    // rights are then opened again, so the next check goes by the new rows.
    auto hold = [](const QStringList &allowed) {
        Common_Conn.exec("DELETE FROM ParaRights WHERE UserId = 77");
        QStringList values;
        for (const QString &number : schema::Rights_Numbers())
            values << QString("(77, '%1', %2)").arg(number).arg(allowed.contains(number) ? 1 : 0);
        Common_Conn.exec("INSERT INTO ParaRights (UserId, ProcNo, ProcFlg) VALUES " + values.join(','));
        Open_User_Rights();
    };
    const QString refusal = "Sorry.......You Have No Rights .........";
    QStringList askNothing;
    for (auto it = rightsOf.constBegin(); it != rightsOf.constEnd(); ++it) {
        const QString &window = it.key();
        if (it.value().isEmpty()) {
            askNothing << window;
            continue;
        }
        // An empty list withholds every right. The list of opened windows still holds the previous
        // window's name from its allowed half, so it is emptied too.
        hold({});
        opened.clear();
        {
            // In a scope of its own, so that these boxes are gone before the allowed half makes
            // its own and counts from zero. Exactly one message is expected, even for a window
            // with several rights.
            test::Box_Answers boxes;
            EXPECT_FALSE(Show_Menu_Window(window)) << window.toStdString();
            EXPECT_TRUE(opened.isEmpty()) << window.toStdString();
            EXPECT_EQ(boxes.calls().size(), 1) << window.toStdString();
            EXPECT_EQ(boxes.lastPrompt(), refusal) << window.toStdString();
        }
        hold(it.value());
        test::Box_Answers boxes;
        EXPECT_TRUE(Show_Menu_Window(window)) << window.toStdString();
        EXPECT_EQ(opened, QStringList{window});
        EXPECT_TRUE(boxes.calls().isEmpty()) << window.toStdString();
    }
    // The order comes from the map, which walks its keys sorted with capitals before small
    // letters; that is why "frmExit" stands last.
    EXPECT_EQ(askNothing, QStringList({"CompanySet", "SelectedHelpXarray", "frmExit"}));
    Common_Conn.exec("DELETE FROM ParaRights WHERE UserId = 77");
    User_Id = keptUser;
    Is_Admin = keptAdmin;
    // Comes after the user is restored, so that the rights opened are that user's and not those of
    // 77.
    Open_User_Rights();
    for (const QString &window : rightsOf.keys())
        Register_Menu_Window(window, nullptr);
    Register_Launchers();
    Main_Menu_Tree();
}

// "&Initialize" under Utility opens the initialisation window, which keeps
// its code and confirmation and empties nothing while another user is in
// an entry window of the year.
TEST(Launchers, InitializeEntryOpensTheWindowThatRefusesWhileOthersAreInTheYear)
{
    test::Open_Year_Database("ylaunchinit");
    Register_Launchers();
    const Menu_Entry *entry = Find_Menu_Entry("mnuInitialize");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->caption, "&Initialize");
    EXPECT_EQ(entry->window, "FrmInit");
    // Searches the entries directly under the "&Utility" menu, not deeper ones.
    bool underUtility = false;
    for (const Menu_Entry &top : Main_Menu_Tree())
        if (top.caption == "&Utility")
            for (const Menu_Entry &sub : top.children)
                underUtility = underUtility || sub.control == "mnuInitialize";
    EXPECT_TRUE(underUtility);

    // Presses the window's button once it is up, as the user would.
    auto pressWhenOpen = [] {
        // The function is shared because the timer runs it after this lambda has returned, and it
        // needs to reach itself to be scheduled again.
        auto press = std::make_shared<std::function<void()>>();
        *press = [press] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *init = qobject_cast<FrmInit *>(w); init && init->isVisible()) {
                    init->Command1->click();
                    return;
                }
            // The window is not up yet, so it looks again in 10 milliseconds.
            QTimer::singleShot(10, *press);
        };
        QTimer::singleShot(0, *press);
    };
    auto rows = [] { return Year_Conn.scalar("SELECT COUNT(*) FROM autogenno").toInt(); };
    Year_Conn.exec("INSERT INTO autogenno (temp_srno) VALUES (1),(2)");
    // Stands for another user, BETA, at work in an entry window of the year; this row is what
    // brings the refusal.
    Year_Conn.exec("INSERT INTO ENTRYTABLE (MUSER, form, User_NO) VALUES ('BETA', 'TRANSACTION', 'BETA1')");
    {
        test::Box_Answers boxes;
        boxes.queueInput("5130725160");
        boxes.queue(vbYes);
        // Scheduled before the gate is called, because the checks after the gate expect the window
        // to have been shown, pressed and answered by the time it returns.
        pressWhenOpen();
        EXPECT_EQ(Menu_Gate(*entry), Gate_Result::Opened);
        // Three boxes: the code, the confirmation and the refusal. It stops the test on another
        // count, as the next line indexes the first call.
        ASSERT_EQ(boxes.calls().size(), 3);
        EXPECT_EQ(boxes.calls()[0].prompt, "Enter Passward ");
        EXPECT_EQ(boxes.lastPrompt(), "Other Users Exists in Entry....Let them Finish !!!!");
        EXPECT_EQ(rows(), 2);
    }
    // With the other user gone, what happens next depends on the code and the confirmation alone.
    Year_Conn.exec("DELETE FROM ENTRYTABLE");
    {
        test::Box_Answers boxes; // a wrong code empties nothing
        boxes.queueInput("1234");
        pressWhenOpen();
        // Still counted as opened: the gate tells whether the window was let through, not whether
        // it emptied anything.
        EXPECT_EQ(Menu_Gate(*entry), Gate_Result::Opened);
        EXPECT_EQ(boxes.lastPrompt(), "Sorry Wrong Passward");
        EXPECT_EQ(rows(), 2);
    }
    test::Box_Answers boxes;
    boxes.queueInput("5130725160");
    boxes.queue(vbYes);
    pressWhenOpen();
    EXPECT_EQ(Menu_Gate(*entry), Gate_Result::Opened);
    // The code and the confirmation, with no refusal after them; the two rows that survived both
    // earlier tries are now gone.
    EXPECT_EQ(boxes.calls().size(), 2);
    EXPECT_EQ(rows(), 0);
    Year_Conn.close();
}

} // namespace

// The windows the program registers with its main window.
#include "app/launchers.h"
#include "company/CompanySet.h"
#include "company/years.h"
#include "core/session.h"
#include "mainwin/MDIForm1.h"
#include "mainwin/menutree.h"
#include "support/testdb.h"

#include <QAction>
#include <QApplication>

#include <gtest/gtest.h>

namespace {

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
        ASSERT_TRUE(main.Menu_Action(entry)) << entry;
        EXPECT_TRUE(main.Menu_Action(entry)->isEnabled()) << entry;
    }
}

TEST(Launchers, OpeningAYearSetsTheMainWindowsCaption)
{
    test::Use_Test_Databases();
    Register_Launchers();
    Register_Main_Window_Start([] {});
    MDIForm1 main;
    main.show();
    Company_Name = "Acme Timber";
    Notify_Year_Opened();
    EXPECT_EQ(main.windowTitle(), Open_Year_Caption());
    EXPECT_TRUE(main.windowTitle().startsWith("Acme Timber -  Year ")) << main.windowTitle().toStdString();
}

TEST(Launchers, CompanySetBringsTheOneChooserForward)
{
    test::Use_Test_Databases();
    Register_Launchers();
    test::Box_Answers boxes;
    Show_Menu_Window("CompanySet");
    Show_Menu_Window("CompanySet");
    int shown = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<CompanySet *>(w) && w->isVisible())
            ++shown;
    EXPECT_EQ(shown, 1);
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<CompanySet *>(w))
            w->close();
}

} // namespace

/*
 * Connects window names to the code that opens them, so that the menu can open a window knowing
 * only its name. One function makes all the registrations in a single pass, and the callables
 * written here build their windows when they are called, not when they are registered. The usual
 * callable puts the window on the stack with the main window as parent, loads it and runs exec(),
 * so the window is destroyed on closing and the next opening starts afresh. The same function
 * installs the dead-edit sweeper, the step that picks a company after login and the handler that
 * retitles the main window.
 */
#include "app/launchers.h"
#include "core/editholds.h"
#include "maintenance/measurechange.h"
#include "maintenance/deadedits.h"

#include "bank/FrmBankRecon.h"
#include "bank/OpUnBnkEntry.h"
#include "bank/statement.h"
#include "company/CompanyMast.h"
#include "company/CompanySet.h"
#include "company/YearLock.h"
#include "company/years.h"
#include "core/FrmInit.h"
#include "masters/Rights.h"
#include "invoices/frmInvoiceGST13.h"
#include "invoices/frmInvoiceGST14.h"
#include "invoices/frmInvoice.h"
#include "invoices/frmInvoiceCMT.h"
#include "invoices/vatprints.h"
#include "invoices/frmInvoiceGST1.h"
#include "invoices/frmInvoiceGST11.h"
#include "invoices/frmInvoiceGST12.h"
#include "invoices/gstprints.h"
#include "invoices/frmSale.h"
#include "invoices/frmSale_R.h"
#include "invoices/prints.h"
#include "lookup/SelectedHelpXarray.h"
#include "maintenance/WaitFrm.h"
#include "maintenance/YearEnd.h"
#include "maintenance/frmbkrest.h"
#include "mainwin/MDIForm1.h"
#include "mainwin/menutree.h"
#include "masters/FrmBillSr.h"
#include "masters/FrmGroupMaster.h"
#include "masters/FrmLedgerMas.h"
#include "masters/frmConsignee.h"
#include "masters/frmFormMaster.h"
#include "masters/frmFormMasterNew.h"
#include "masters/frmItemMaster.h"
#include "masters/frmLengthRangeMast.h"
#include "masters/request.h"
#include "orders/frmDeliveryEnt.h"
#include "orders/frmSJOEntry.h"
#include "purchases/FrmPurEntry.h"
#include "purchases/frmPurchaseEntry.h"
#include "purchases/frmPurchaseGST1.h"
#include "purchases/frmPurchaseGST2.h"
#include "purchases/prints.h"
#include "reports/outstanding/DtAskRepo.h"
#include "reports/finals/FinalRep.h"
#include "reports/ledger/FrmLedRep.h"
#include "reports/finals/FrmPara.h"
#include "reports/registers/FrmReport1.h"
#include "reports/trading/FrmReport.h"
#include "reports/finals/finalprints.h"
#include "reports/ledger/ledgerreports.h"
#include "reports/prints/masterreports.h"
#include "reports/trading/orderreports.h"
#include "reports/outstanding/outstandingprints.h"
#include "reports/registers/registerreports.h"
#include "viewer/request.h"
#include "reports/trading/tradingdocs.h"
#include "reports/prints/voucherprints.h"
#include "vouchers/FrmDoc.h"
#include "vouchers/FrmParaTrans.h"
#include "vouchers/FrmTrAdj.h"
#include "vouchers/FrmTransnew.h"
#include "vouchers/OpeningBill.h"

#include <QApplication>
#include <QPointer>

namespace {

// Searches the application's top-level widgets at each call instead of remembering a pointer, so a
// main window that does not exist yet, or no longer, gives null and not a stale address. A null
// result passed on as a parent makes a window without one; the year-opened handler tests for it.
MDIForm1 *Main_Window()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *main = qobject_cast<MDIForm1 *>(w))
            return main;
    return nullptr;
}

// The chooser of "Company &Set" stays open beside the main window; choosing
// the entry again brings the one chooser to the front.
void Show_Chooser()
{
    // The QPointer turns null by itself when the chooser is deleted, so the test below tells an
    // open chooser from a closed one. A plain static pointer would dangle after the first close.
    static QPointer<CompanySet> chooser;
    if (!chooser) {
        chooser = new CompanySet(Main_Window());
        // Closing then deletes the widget, which resets the QPointer. Without the attribute a
        // closed chooser would only be hidden, and the same object would come back with its old
        // state.
        chooser->setAttribute(Qt::WA_DeleteOnClose);
    }
    // show() returns at once, unlike the exec() of the other windows. For a chooser that is
    // already visible show() changes nothing, so the two calls after it do the restacking and move
    // the keyboard focus.
    chooser->show();
    chooser->raise();
    chooser->activateWindow();
}

// A window that loads its first row before it is shown.
template <typename Window>
void Show_Loaded()
{
    // Asks of Window only a constructor taking a parent, Form_Load() and exec(). exec() blocks in
    // its own event loop until the window closes, so the stack object lives exactly as long as it
    // is needed.
    Window w(Main_Window());
    w.Form_Load();
    w.exec();
}

} // namespace

// Has to run before a window is opened by name, which is why the program calls it ahead of Main().
// The string in each registration is the key: Show_Menu_Window("CompanyMast") near the end relies
// on the same spelling as the registration, so a name changed on one side must be changed on the
// other.
void Register_Launchers()
{
    // Two steps in one callable: Put_Back_Dead_Edits works on the connection handed in, and its
    // result goes straight into Dead_Edits_Sentence, whose text is what the caller of the sweeper
    // receives.
    Set_Dead_Edit_Sweeper([](db::Connection &conn) { return Dead_Edits_Sentence(Put_Back_Dead_Edits(conn)); });
    Register_Measure_Change_Window();
    // Opened without Form_Load, as are CompanyMast, FrmInit and YearLock below, so Show_Loaded
    // does not fit these four.
    Register_Menu_Window(QStringLiteral("Rights"), [] {
        Rights w(Main_Window());
        w.exec();
    });
    // Step for step the same as Show_Loaded<FrmLedgerMas>; the written-out lambdas with Form_Load
    // and exec() and the template form are interchangeable.
    Register_Menu_Window(QStringLiteral("FrmLedgerMas"), [] {
        FrmLedgerMas w(Main_Window());
        w.Form_Load();
        w.exec();
    });
    Register_Menu_Window(QStringLiteral("FrmGroupMaster"), [] {
        FrmGroupMaster w(Main_Window());
        w.Form_Load();
        w.exec();
    });
    Register_Menu_Window(QStringLiteral("FrmComMas"), [] { Show_Com_Mas(); });
    Register_Menu_Window(QStringLiteral("frmItemMaster"), Show_Loaded<frmItemMaster>);
    Register_Menu_Window(QStringLiteral("frmLengthRangeMast"), Show_Loaded<frmLengthRangeMast>);
    Register_Menu_Window(QStringLiteral("frmFormMasterNew"), Show_Loaded<frmFormMasterNew>);
    Register_Menu_Window(QStringLiteral("frmFormMaster"), Show_Loaded<frmFormMaster>);
    Register_Menu_Window(QStringLiteral("frmConsignee"), Show_Loaded<frmConsignee>);
    Register_Menu_Window(QStringLiteral("FrmBillSr"), Show_Loaded<FrmBillSr>);
    Register_Master_Reports();
    Register_Menu_Window(QStringLiteral("SelectedHelpXarray"), [] {
        SelectedHelpXarray w(Main_Window());
        w.Show_Modal();
    });
    Register_Menu_Window(QStringLiteral("CompanyMast"), [] {
        CompanyMast w(Main_Window());
        w.exec();
    });
    // The chooser is not modal and has to outlive this call, so it cannot be a local object like
    // its neighbours: that would be destroyed as soon as show() returned.
    Register_Menu_Window(QStringLiteral("CompanySet"), Show_Chooser);
    Register_Menu_Window(QStringLiteral("FrmInit"), [] {
        FrmInit w(Main_Window());
        w.exec();
    });
    Register_Menu_Window(QStringLiteral("YearLock"), [] {
        YearLock w(Main_Window());
        w.exec();
    });
    Register_Invoice_Documents();
    Register_Menu_Window(QStringLiteral("frmInvoiceGST14"), [] {
        frmInvoiceGST14 w(Main_Window());
        w.Form_Load();
        w.exec();
    });
    Register_Menu_Window(QStringLiteral("frmInvoiceGST13"), [] {
        frmInvoiceGST13 w(Main_Window());
        w.Form_Load();
        w.exec();
    });
    // The VAT-era invoices: the one-grid windows (the menu enters "INVOICE"
    // for the first) and the two-grid sale windows (the menu opens the
    // sawn-size one inside its entry register).
    Register_Vat_Invoice_Documents();
    Register_Menu_Window(QStringLiteral("frmInvoice"), Show_Loaded<frmInvoice>);
    Register_Menu_Window(QStringLiteral("frmInvoiceCMT"), Show_Loaded<frmInvoiceCMT>);
    Register_Menu_Window(QStringLiteral("frmSale"), Show_Loaded<frmSale>);
    Register_Menu_Window(QStringLiteral("frmSale_R"), Show_Loaded<frmSale_R>);
    Register_Menu_Window(QStringLiteral("FrmTransnew"), [] {
        FrmTransnew w(Main_Window());
        w.Form_Load();
        w.exec();
    });
    Register_Menu_Window(QStringLiteral("FrmDoc"), [] {
        FrmDoc w(Main_Window());
        w.Form_Load();
        w.exec();
    });
    // Renumbering and range printing: the menu entry's Report_Mode decides.
    Register_Menu_Window(QStringLiteral("FrmTrAdj"), [] {
        FrmTrAdj w(Main_Window());
        w.Form_Load();
        w.exec();
    });
    Register_Voucher_Prints();
    // The ledger window and its documents; Report_Mode picks the report.
    Register_Ledger_Reports();
    Register_Menu_Window(QStringLiteral("FrmLedRep"), [] {
        FrmLedRep w(Main_Window());
        w.Form_Load();
        w.exec();
    });
    Register_Menu_Window(QStringLiteral("OpeningBill"), Show_Loaded<OpeningBill>);
    // Advances go to a bill the user picks first.
    Register_Menu_Window(QStringLiteral("FrmParaTrans"), [] { Show_Advance_Transfer(Main_Window()); });
    Register_Purchase_Documents();
    Register_Menu_Window(QStringLiteral("frmPurchaseGST1"), Show_Loaded<frmPurchaseGST1>);
    Register_Menu_Window(QStringLiteral("frmPurchaseEntry"), Show_Loaded<frmPurchaseEntry>);
    Register_Menu_Window(QStringLiteral("frmPurchaseGST2"), Show_Loaded<frmPurchaseGST2>);
    Register_Menu_Window(QStringLiteral("FrmPurEntry"), Show_Loaded<FrmPurEntry>);
    Register_Menu_Window(QStringLiteral("frmSJOEntry"), Show_Loaded<frmSJOEntry>);
    Register_Menu_Window(QStringLiteral("frmDeliveryEnt"), Show_Loaded<frmDeliveryEnt>);
    Register_Order_Reports();
    // The posting rebuild; the menu entry holds "DataPost" and sets Post_Mode.
    Register_Menu_Window(QStringLiteral("WaitFrm"), Show_Loaded<WaitFrm>);
    // The year end; the menu entry asks for rights "6.5" and holds "YearEnd".
    Register_Menu_Window(QStringLiteral("YearEnd"), Show_Loaded<YearEnd>);
    // The table restore, through its opener (rights, register, "Restore").
    Register_Menu_Window(QStringLiteral("frmbkrest"), [] { Open_Data_Restore(); }, {QStringLiteral("6.3")});
    // Bank reconciliation.
    Register_Bank_Statement();
    Register_Menu_Window(QStringLiteral("FrmBankUnclear"), Show_Loaded<FrmBankUnclear>);
    Register_Menu_Window(QStringLiteral("FrmBankClear"), Show_Loaded<FrmBankClear>);
    Register_Menu_Window(QStringLiteral("OpUnBnkEntry"), Show_Loaded<OpUnBnkEntry>);
    // The one-grid GST invoices; the first design's window has no menu entry of its own.
    Register_Gst_Invoice_Documents();
    Register_Menu_Window(QStringLiteral("frmInvoiceGST11"), Show_Loaded<frmInvoiceGST11>);
    Register_Menu_Window(QStringLiteral("frmInvoiceGST12"), Show_Loaded<frmInvoiceGST12>);
    // In this function only this registration and the one of frmbkrest pass a third argument, a
    // list with one string; the others leave it to the parameter's default.
    Register_Menu_Window(QStringLiteral("frmInvoiceGST1"), Show_Loaded<frmInvoiceGST1>, {QStringLiteral("4.3.3")});
    // The trading reports: stock, GST, registers and depreciation.
    Register_Trading_Reports();
    Register_Menu_Window(QStringLiteral("FrmReport"), Show_Frm_Report);
    // Final accounts and the outstanding reports.
    Register_Final_Account_Prints();
    Register_Menu_Window(QStringLiteral("FinalRep"), [] {
        FinalRep w(Main_Window());
        w.Form_Load();
        w.exec();
    });
    Register_Menu_Window(QStringLiteral("FrmPara"), [] {
        FrmPara w(Main_Window());
        w.Form_Load();
        w.exec();
    });
    Register_Outstanding_Prints();
    Register_Menu_Window(QStringLiteral("DtAskRepo"), [] {
        DtAskRepo w(Main_Window());
        w.Form_Load();
        w.exec();
    });
    // The register window and its documents; Report_Mode picks the report.
    Register_Register_Reports();
    Register_Menu_Window(QStringLiteral("FrmReport1"), [] {
        FrmReport1 w(Main_Window());
        w.Form_Load();
        w.exec();
    });

    // After login: the chooser, or the company master while there is no company.
    Register_Main_Window_Start([] {
        // A shared variable, set before the chooser is constructed so that its constructor and its
        // exec() both run with the value in place.
        Call_Code = 13;
        bool noCompany = false;
        {
            // A modal chooser of its own, not the shared one of Show_Chooser. The block ends its
            // life before the company master opens, so the two are not up together, and the record
            // count is copied out first because RecSet goes with the chooser.
            CompanySet chooser(Main_Window());
            chooser.exec();
            noCompany = chooser.RecSet.recordCount() == 0;
        }
        // Goes through the registered name, so it depends on the CompanyMast registration above.
        // With at least one company on record nothing more is opened here, whatever the user did
        // in the chooser.
        if (noCompany)
            Show_Menu_Window(QStringLiteral("CompanyMast"));
    });
    // The main window is looked up when the handler runs, not now, when it may not exist yet.
    // Without one the caption is left alone.
    Set_Year_Opened_Handler([] {
        if (MDIForm1 *main = Main_Window())
            main->setWindowTitle(Open_Year_Caption());
    });
}

// Every statement built while another workstation has documents open in
// Edit says so on its first page, and its figures do what it says: a
// document's postings leave the balances, the stock and the automatic
// journals the moment its edit starts, so each statement leaves the held
// documents out until they are saved, and counts them again once they are.
// A statement names only the held documents it would show once saved.
// A year the chooser made; its ledgers, items and bill series as a new firm
// adds them; an invoice and a purchase bill keyed in their windows and bank
// and cash receipts saved by the voucher window's own steps; held by the
// program's Edit on a second session, as another workstation holds them.

#include "invoices/keyed_fixture.h"
#include "receipt_steps.h"
#include "viewer_capture.h"

#include "app/launchers.h"
#include "bank/FrmBankRecon.h"
#include "core/editholds.h"
#include "core/settings.h"
#include "invoices/frmInvoiceGST11.h"
#include "lookup/SelectedHelpFilter.h"
#include "lookup/request.h"
#include "platform/datepicker.h"
#include "platform/msgbox.h"
#include "purchases/frmPurchaseGST1.h"
#include "reports/finals/FinalRep.h"
#include "reports/ledger/FrmLedRep.h"
#include "reports/outstanding/DtAskRepo.h"
#include "reports/registers/FrmReport1.h"
#include "reports/trading/FrmReport.h"
#include "support/invariants.h"
#include "viewer/catalogue.h"
#include "viewer/instances.h"
#include "vouchers/saving.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

constexpr double Receipt_Amount = 25332.31;

class Held_Statements : public Keyed_Invoice {
protected:
    void SetUp() override
    {
        Keyed_Invoice::SetUp();
        if (HasFatalFailure())
            return;
        Common_Conn.exec(QStringLiteral("REPLACE INTO Category (Autotrno, CT_CODE, ct_name, BalFlag, Annex) VALUES (6, 'BANK', 'BANK ACCOUNTS', 6, 0)"));
        Add_Masters();
        bank = Add_Ledger(QStringLiteral("HDFC"), QStringLiteral("HDFC BANK"), 6);
        Year_Conn.exec(QStringLiteral("UPDATE Master SET FlgType='B' WHERE Autotrno=%1").arg(bank));
        const qint64 nos = Id("SELECT Autotrno FROM UnitMast WHERE Code='NOS'");
        doors = Add_Item(QStringLiteral("GD2"), QStringLiteral("FLUSH DOORS"), {});
        Year_Conn.exec(QStringLiteral("UPDATE ItemMaster SET UnitAuto=%1, SaleRate=0, GSTAuto=0, StkReq=1, OpQty=10, OpValue=20000").arg(nos));
        Branch_Str = QStringLiteral("H");
        User_Name = QStringLiteral("ADMIN");
        Register_Launchers();
        Reset_Report_Instances();
    }
    void TearDown() override
    {
        Set_Msg_Box_Handler(m_boxes);
        Keyed_Invoice::TearDown();
    }

    // Four flush doors to GANESH SAW MILL, 18 % GST: 11,800, keyed in the
    // one-grid GST invoice window from Add to Save.
    void Key_Invoice(frmInvoiceGST11 &w)
    {
        Open(w);
        test::Keyboard kb;
        Key_Doors_Invoice(kb, w);
        ASSERT_TRUE(kb.run());
        invoice = Id("SELECT MAX(Autotrno) FROM Inv_Mast");
        ASSERT_EQ(Text(QStringLiteral("SELECT BillNo FROM Inv_Mast WHERE Autotrno=%1").arg(invoice)), "B013");
        ASSERT_DOUBLE_EQ(Number(QStringLiteral("SELECT NetAmount FROM Inv_Mast WHERE Autotrno=%1").arg(invoice)), 11800);
    }

    // GANESH SAW MILL's payment into HDFC, kept on account; then AMAR
    // TIMBER MART's.
    void Save_Receipt()
    {
        const Saved_Receipt r = Save_Bank_Receipt({QStringLiteral("HDFC"), QStringLiteral("P02"), Receipt_Amount, QDate::currentDate(),
                                                   QStringLiteral("On account")});
        receipt = r.id;
        receiptLine = r.lineKey;
        // Another party's, which nobody holds.
        Save_Bank_Receipt({QStringLiteral("HDFC"), QStringLiteral("P01"), 700, QDate::currentDate(), QStringLiteral("Cheque")});
        ASSERT_NEAR(Balance(bank), Receipt_Amount + 700, 1e-9);
    }

    // The other workstation, RAVI's, opens both in Edit.
    void Hold_Both(frmInvoiceGST11 &w)
    {
        ASSERT_NO_FATAL_FAILURE(Other_Edits_Receipt(true));
        ASSERT_NO_FATAL_FAILURE(Other_Edits(w, true));
    }
    // Saved there as they were: the books are whole again.
    void Release_Both(frmInvoiceGST11 &w)
    {
        ASSERT_NO_FATAL_FAILURE(Other_Edits_Receipt(false));
        ASSERT_NO_FATAL_FAILURE(Other_Edits(w, false));
    }
    // The invoice window's steps run on the other workstation's session.
    void On_Other(const std::function<void()> &step)
    {
        Year_Conn.swap(other);
        step();
        Year_Conn.swap(other);
    }

    // The masters of a purchase and of the cash book, as a new firm adds
    // them beside those of its sales: the account groups, a supplier (a
    // payable), teak logs by the cubic metre.
    void Add_Purchase_Masters()
    {
        for (const char *group : {"(5, 'CASH', 'CASH-IN-HAND', 6, 0)", "(8, 'SCR', 'SUNDRY CREDITORS', 5, 0)",
                                  "(15, 'PUR', 'PURCHASE ACCOUNTS', 1, 0)"})
            Common_Conn.exec(QStringLiteral("REPLACE INTO Category (Autotrno, CT_CODE, ct_name, BalFlag, Annex) VALUES ") + QLatin1String(group));
        supplier = Add_Ledger(QStringLiteral("SUP"), QStringLiteral("BHIL WOOD SUPPLIERS"), 8);
        Year_Conn.exec(QStringLiteral("UPDATE Master SET FlgType='P' WHERE Autotrno=%1").arg(supplier));
        const qint64 cmt = Id("SELECT Autotrno FROM UnitMast WHERE Code='CMT'");
        Add_Item(QStringLiteral("TK"), QStringLiteral("TEAK LOGS"), {});
        Year_Conn.exec(QStringLiteral("UPDATE ItemMaster SET UnitAuto=%1, SaleRate=0, GSTAuto=0, StkReq=1 WHERE ItemCode='TK'").arg(cmt));
    }

    // Two teak logs of 1.5 cubic metres at 4,000 from BHIL WOOD SUPPLIERS
    // into the local purchase account, 18 % GST: 7,080, keyed in the GST
    // purchase window from Add to Save.
    void Key_Purchase(frmPurchaseGST1 &w)
    {
        w.Form_Load();
        w.show();
        w.activateWindow();
        QApplication::setActiveWindow(&w);
        QApplication::processEvents();
        const auto focus = [](QWidget *box) { return [box] { return test::Focus() == box; }; };
        test::Keyboard kb;
        kb.alt('a')
            .until(focus(w.txt[0]), "the bill number has the focus")
            .type("PB/7")
            .enter()
            .until(focus(w.MSK[0]), "the date has the focus")
            .type(QDate::currentDate().toString(QStringLiteral("ddMMyyyy")))
            .enter()
            .until([] { return QApplication::activePopupWidget() != nullptr; }, "the bill type's list open")
            .enter()
            .until([&w] { return !QApplication::activePopupWidget() && test::Focus() == w.txt[1]; }, "the account has the focus")
            .type("LP")
            .enter()
            .until(focus(w.txt[2]), "the party has the focus")
            .type("SUP")
            .enter()
            .until(focus(w.txt[32]), "the vehicle has the focus")
            .enter()
            .until(focus(w.txt[33]), "the item name has the focus")
            .enter()
            .until([&w] { return w.TDB1->isAncestorOf(test::Focus()) || test::Focus() == w.TDB1; }, "the lines have the focus")
            .type("TK")
            .enter()
            .enter() // no second description
            .type("2")
            .enter()
            .type("1.5")
            .enter()
            .type("4000")
            .enter()
            .key(Qt::Key_Tab)
            .until(focus(w.txt[12]), "the first charge has the focus")
            .enter(9)
            .until(focus(w.txt[5]), "the rate class has the focus")
            .type("gst 18%")
            .enter()
            .alt('s')
            .until([&w] { return !w.Is_Adding; }, "the bill saved");
        ASSERT_TRUE(kb.run(60));
        purchase = Id("SELECT MAX(Autotrno) FROM Pur_Mast");
        ASSERT_EQ(Text(QStringLiteral("SELECT BillNo FROM Pur_Mast WHERE Autotrno=%1").arg(purchase)), "PB/7");
        ASSERT_DOUBLE_EQ(Number(QStringLiteral("SELECT NetAmount FROM Pur_Mast WHERE Autotrno=%1").arg(purchase)), 7080);
    }

    // AMAR TIMBER MART's cheque of `amount` marked cleared in the uncleared
    // entries' window (on the day it proposes), and saved there.
    static void Clear_Cheque(const QString &amount)
    {
        FrmBankUnclear w;
        w.Form_Load();
        w.show();
        w.MaskEdBox1->setMaskText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        w.DataGrid1->setCurrentCell(0, 0);
        w.SSTab1->setCurrentIndex(1);
        ASSERT_TRUE(w.Bank_Is_Open);
        int row = 0;
        while (row < w.TDBGrid1->rowCount() && w.TDBGrid1->cellText(row, 4) != amount)
            ++row;
        ASSERT_LT(row, w.TDBGrid1->rowCount()) << "the cheque is listed";
        w.TDBGrid1->setCurrentCell(row, 6);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(w.TDBGrid1, &enter);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        test::Box_Answers yes;
        yes.queue(vbYes);
        EXPECT_TRUE(w.BtnSave_Click());
    }

    // A step of RAVI's, on his workstation's session.
    void As_Ravi(const std::function<void()> &step)
    {
        if (!other.isOpen())
            other.open(test::Server_Params(Year_Db_Name));
        const QString here = User_Name;
        User_Name = QStringLiteral("RAVI");
        step();
        User_Name = here;
    }
    // RAVI presses Edit, or Cancel, in a document window.
    void Other_Edits(Document_Window &w, bool edit)
    {
        // The clerk comes back to the window.
        w.activateWindow();
        QApplication::setActiveWindow(&w);
        QApplication::processEvents();
        As_Ravi([&] {
            On_Other([&] {
                test::Keyboard kb;
                if (edit)
                    kb.alt('e').until([&] { return w.Is_Editing; }, "the document is in Edit");
                else
                    kb.alt('c').until([&] { return !w.Is_Editing; }, "the edit is cancelled");
                ASSERT_TRUE(kb.run());
            });
        });
    }
    // RAVI opens GANESH SAW MILL's receipt in Edit in the voucher window, or cancels the edit.
    void Other_Edits_Receipt(bool edit)
    {
        As_Ravi([&] {
            if (edit)
                ASSERT_EQ(Begin_Voucher_Edit(other, receipt).refused, Voucher_Refused::None);
            else
                ASSERT_EQ(Cancel_Voucher_Edit(other, receipt, {receiptLine}).refused, Voucher_Refused::None);
        });
    }

    // The documents RAVI opens in Edit (true) and lets go again (false), in
    // turn: the invoice and the purchase keyed in their windows, and the receipt.
    struct Held {
        const char *document;
        std::function<void(bool edit)> edit;
    };
    std::vector<Held> Held_In_Turn(Document_Window &invoiceWindow, Document_Window &purchaseWindow)
    {
        return {
            {"invoice B013", [this, &invoiceWindow](bool edit) { Other_Edits(invoiceWindow, edit); }},
            {"purchase PB/7", [this, &purchaseWindow](bool edit) { Other_Edits(purchaseWindow, edit); }},
            {"voucher BR 1", [this](bool edit) { Other_Edits_Receipt(edit); }},
        };
    }

    // What a View showed: the box told before the build, and the pages.
    struct Viewed {
        QStringList told;
        Shown shown;
        QString all; // every text of every page but the notice
    };
    Viewed View(const std::function<void()> &press)
    {
        Viewed v;
        Set_Msg_Box_Handler([&v](const Msg_Box_Call &call, QString *) {
            v.told << call.prompt;
            return int(vbOK);
        });
        v.shown = Catch_Viewer(press);
        Set_Msg_Box_Handler(m_boxes);
        for (const report::Page &p : v.shown.layout.pages)
            for (const report::PageItem &item : p.items)
                if (item.object != QLatin1String("FirstPageNotice"))
                    v.all += QLatin1Char('|') + item.text + QLatin1Char('|');
        return v;
    }

    // The ledger window's View of every ledger (mode), or of the books of a
    // kind of ledger.
    static std::function<void()> Ledger_Window(const QString &mode, const QString &kind = QString())
    {
        return [mode, kind] {
            Report_Mode = mode;
            Flg_Type = kind;
            FrmLedRep w;
            w.Form_Load();
            if (w.LedAll)
                w.LedAll->click();
            w.CmdView_Click();
        };
    }
    // The final accounts' window's View of a statement (mode).
    static std::function<void()> Final_Window(const QString &mode)
    {
        return [mode] {
            Report_Mode = mode;
            FinalRep w;
            w.Form_Load();
            w.Command1_Click();
        };
    }
    static void Closing_Trial_Balance() { Final_Window(QStringLiteral("ClosingSimple"))(); }
    // A statement window's View as its menu item opens it (mode and
    // sub-mode), after the choices `choose` makes.
    template <class Window>
    static std::function<void()> Statement_Window(const QString &mode, int subMode,
                                                  const std::function<void(Window &)> &choose = {})
    {
        return [mode, subMode, choose] {
            Report_Mode = mode;
            Report_Sub_Mode = subMode;
            Window w;
            w.Form_Load();
            if (choose)
                choose(w);
            w.CmdView_Click();
        };
    }

    // Whether a text of its own on the pages is the amount, as any of the
    // documents writes it.
    static bool Shows_Amount(const QString &all, double amount)
    {
        for (const QString &written : {QString::number(amount, 'f', 2), QLocale(QLocale::English).toString(amount, 'f', 2)})
            if (all.contains(QLatin1Char('|') + written + QLatin1Char('|')))
                return true;
        return false;
    }

    const Msg_Box_Handler m_boxes = Current_Msg_Box_Handler();
    db::Connection other;
    qint64 bank = 0, doors = 0, invoice = 0, receipt = 0, supplier = 0, purchase = 0;
    QString receiptLine;
};

// Which of the two held documents a statement would show, and so names.
enum class Names { Both, Invoice, Receipt, None };

// One statement family: how its window builds it, and what of each held
// document its figures show once the documents are saved.
struct Family {
    const char *name;
    std::function<void()> view;
    std::function<bool(const QString &all)> receiptShown, invoiceShown; // empty: the family has no figure of it
    Names names = Names::Both;
};

TEST_F(Held_Statements, EachFamilyLeavesTheHeldDocumentsOutAsItsNoticeSays)
{
    frmInvoiceGST11 invoiceWindow;
    ASSERT_NO_FATAL_FAILURE(Key_Invoice(invoiceWindow));
    ASSERT_NO_FATAL_FAILURE(Save_Receipt());
    const QDate today = QDate::currentDate();
    const auto amount = [](double a) { return [a](const QString &all) { return Shows_Amount(all, a); }; };
    const auto text = [](const char *t) { return [t](const QString &all) { return all.contains(QLatin1Char('|') + QLatin1String(t) + QLatin1Char('|')); }; };

    const auto tradingWindow = [](const QString &mode, int subMode) { return Statement_Window<FrmReport>(mode, subMode); };
    const std::vector<Family> families = {
        {"ledger", Ledger_Window(QStringLiteral("General Ledger")), amount(Receipt_Amount), text("B013")},
        // The invoice posts to no bank and is no voucher: neither book shows it.
        {"bank book", Ledger_Window(QStringLiteral("Bank Book"), QStringLiteral("B")), amount(Receipt_Amount), {}, Names::Receipt},
        {"journal register", Ledger_Window(QStringLiteral("J/V")), amount(Receipt_Amount), {}, Names::Receipt},
        {"trial balance", Closing_Trial_Balance, amount(Receipt_Amount + 700), amount(10000)},
        {"outstanding",
         [] {
             Report_Mode = QStringLiteral("D");
             DtAskRepo w;
             w.Form_Load();
             w.CmdView_Click();
         },
         amount(Receipt_Amount), text("B013")},
        // The doors issued by the invoice.
        {"valued stock summary", tradingWindow(QStringLiteral("ItemStkSummVal"), 0), {}, text("4.000"), Names::Invoice},
        // Its row in the doors' stock ledger, read apart from the opening.
        {"valued stock ledger", tradingWindow(QStringLiteral("ItemStkDetailVal"), 0), {}, text("B013"), Names::Invoice},
        {"sale register", tradingWindow(QStringLiteral("PurchaseRegister"), 2), {}, text("B013"), Names::Invoice},
        {"Form 201C", tradingWindow(QStringLiteral("FORM201C"), 0), {}, {}, Names::Invoice},
        {"GST B2B sheet",
         [] {
             Report_Mode = QStringLiteral("GSTReports");
             Report_Sub_Mode = 0;
             FrmReport w;
             w.Form_Load();
             w.OptB2B->setChecked(true);
             w.CmdView_Click();
         },
         {}, text("B013"), Names::Invoice},
        // A receipt is nothing to the purchase register, and the invoice neither.
        {"purchase register", tradingWindow(QStringLiteral("PurchaseRegister"), 1), {}, {}, Names::None},
        {"outstanding against ledger balance",
         [] {
             Report_Mode = QStringLiteral("OutStanLedClBal");
             FrmReport1 w;
             w.Form_Load();
             w.OptDebit->click();
             w.CmdView->click();
         },
         amount(11800 - Receipt_Amount < 0 ? Receipt_Amount - 11800 : 11800 - Receipt_Amount), amount(11800)},
        {"bank reconciliation statement",
         [today] {
             FrmBankUnclear w;
             w.Form_Load();
             w.show();
             w.MaskEdBox1->setMaskText(today.toString(QStringLiteral("dd/MM/yyyy")));
             w.DataGrid1->setCurrentCell(0, 0);
             w.SSTab1->setCurrentIndex(1);
             w.CmdPrn_Click();
             w.btnCancel_Click();
         },
         amount(Receipt_Amount), {}, Names::Receipt},
        // The opening trial balance reads the openings alone.
        {"opening trial balance", Final_Window(QStringLiteral("Trial")), {}, {}, Names::None},
        // The receipt moves the bank and the party, both of the balance
        // sheet; the invoice's sales are the trading account's, whose
        // result the profit and loss account and the balance sheet carry.
        {"trading account", Final_Window(QStringLiteral("TradSim")), {}, {}, Names::Invoice},
        {"profit and loss account", Final_Window(QStringLiteral("P&LSim")), {}, {}, Names::Invoice},
        {"balance sheet", Final_Window(QStringLiteral("BalSim")), {}, {}, Names::Both},
    };

    // Each held document named with its date, today's.
    const QString dated = QStringLiteral(" dated ") + today.toString(QStringLiteral("dd/MM/yyyy"));
    const auto notice = [&dated](Names names) {
        switch (names) {
        case Names::Both:
            return QStringLiteral("2 documents are open in Edit and left out of this statement until saved: voucher BR 1%1 (by RAVI), "
                                  "invoice B013%1 (by RAVI).")
                .arg(dated);
        case Names::Invoice:
            return QStringLiteral("1 document is open in Edit and left out of this statement until saved: invoice B013%1 (by RAVI).").arg(dated);
        case Names::Receipt:
            return QStringLiteral("1 document is open in Edit and left out of this statement until saved: voucher BR 1%1 (by RAVI).").arg(dated);
        case Names::None:
            break;
        }
        return QString();
    };
    ASSERT_NO_FATAL_FAILURE(Hold_Both(invoiceWindow));
    for (const Family &f : families) {
        SCOPED_TRACE(f.name);
        const Viewed v = View(f.view);
        ASSERT_TRUE(v.shown.opened);
        EXPECT_EQ(v.shown.texts("FirstPageNotice").join(' '), notice(f.names));
        if (f.names == Names::None) {
            EXPECT_TRUE(v.told.isEmpty()) << v.told.join('|').toStdString();
        } else {
            EXPECT_TRUE(v.told.isEmpty() || v.told == QStringList{notice(f.names)}) << v.told.join('|').toStdString();
        }
        if (f.receiptShown) {
            EXPECT_FALSE(f.receiptShown(v.all)) << "the receipt left out: " << v.all.toStdString();
        }
        if (f.invoiceShown) {
            EXPECT_FALSE(f.invoiceShown(v.all)) << "the invoice left out: " << v.all.toStdString();
        }
        Shot(v.shown.layout, QStringLiteral("held-") + QString::fromLatin1(f.name).replace(' ', '-'));
    }

    ASSERT_NO_FATAL_FAILURE(Release_Both(invoiceWindow));
    for (const Family &f : families) {
        SCOPED_TRACE(f.name);
        const Viewed v = View(f.view);
        ASSERT_TRUE(v.shown.opened);
        EXPECT_TRUE(v.shown.texts("FirstPageNotice").isEmpty());
        EXPECT_TRUE(v.told.isEmpty()) << v.told.join('|').toStdString();
        if (f.receiptShown) {
            EXPECT_TRUE(f.receiptShown(v.all)) << "the receipt counted: " << v.all.toStdString();
        }
        if (f.invoiceShown) {
            EXPECT_TRUE(f.invoiceShown(v.all)) << "the invoice counted: " << v.all.toStdString();
        }
    }
    test::Expect_Sound_Books(Year_Conn);
}

// Every statement of the report catalogue, viewed through its window while
// another workstation holds a credit invoice, a purchase bill and a bank
// receipt open in Edit, each in turn: a statement names the held document
// where its rows are not those of the saved books (the document would
// appear in them once saved), and names nothing where they are the same.
TEST_F(Held_Statements, EachStatementNamesAHeldDocumentOnlyWhereItWouldShowIt)
{
    ASSERT_NO_FATAL_FAILURE(Add_Purchase_Masters());
    frmInvoiceGST11 invoiceWindow;
    ASSERT_NO_FATAL_FAILURE(Key_Invoice(invoiceWindow));
    frmPurchaseGST1 purchaseWindow;
    ASSERT_NO_FATAL_FAILURE(Key_Purchase(purchaseWindow));
    ASSERT_NO_FATAL_FAILURE(Save_Receipt());
    ASSERT_NO_FATAL_FAILURE(Clear_Cheque(QStringLiteral("700.00")));
    // ZORAWAR WOOD WORKS' cheque, still to clear when GANESH's is held.
    Save_Bank_Receipt({QStringLiteral("HDFC"), QStringLiteral("P03"), 900, QDate::currentDate(), QStringLiteral("Cheque")});
    // AMAR TIMBER MART's cash, so the cash book has a row of its own.
    Save_Bank_Receipt({QStringLiteral("CASH A/C"), QStringLiteral("P01"), 1500, QDate::currentDate(), QStringLiteral("Cash"),
                       QStringLiteral("CR")});

    const auto ledgerWindow = [](const QString &mode, bool monthWise = false) {
        return [mode, monthWise] {
            Report_Mode = mode;
            FrmLedRep w;
            w.Form_Load();
            w.LedAll->click();
            w.PrnMonth->setChecked(monthWise);
            w.CmdView_Click();
        };
    };
    const auto registerWindow = Statement_Window<FrmReport1>;
    const auto tradingWindow = Statement_Window<FrmReport>;
    const auto outstandingWindow = [](const QString &mode, const std::function<void(DtAskRepo &)> &choose) {
        return Statement_Window<DtAskRepo>(mode, 0, choose);
    };
    const auto reconciliationWindow = [](bool cleared) {
        return [cleared] {
            std::unique_ptr<Bank_Recon_Window> w;
            if (cleared)
                w = std::make_unique<FrmBankClear>();
            else
                w = std::make_unique<FrmBankUnclear>();
            w->Form_Load();
            w->show();
            // The cheque cleared the day after its receipt.
            const QDate today = QDate::currentDate();
            w->MaskEdBox1->setMaskText(today.toString(QStringLiteral("dd/MM/yyyy")));
            if (cleared)
                w->MaskEdBox2->setMaskText(today.addDays(1).toString(QStringLiteral("dd/MM/yyyy")));
            w->DataGrid1->setCurrentCell(0, 0);
            w->SSTab1->setCurrentIndex(1);
            w->CmdPrn_Click();
            w->btnCancel_Click();
        };
    };
    // Every rate class ticked in the form-wise registers' picker.
    const auto everyRateClass = [] {
        SelectedHelpFilter &w = SelectedHelpFilter::Instance();
        if (!w.Form_Load()) {
            w.Form_Activate();
            return;
        }
        for (int r = 0; r < w.Full_Array.rowCount(); ++r)
            w.Full_Array.setValue(r, 0, 1);
        w.BtnList_Click();
    };
    const auto formRegister = [&](const QString &mode, bool detail) {
        return tradingWindow(mode, 0, [everyRateClass, detail](FrmReport &w) {
            (detail ? w.OptDetail : w.OptSummary)->setChecked(true);
            Set_Lookup_Window_Opener(everyRateClass);
        });
    };
    const auto gstReport = [&](QRadioButton *FrmReport::*option) {
        return tradingWindow(QStringLiteral("GSTReports"), 0, [option](FrmReport &w) { (w.*option)->setChecked(true); });
    };
    const auto formList = [&](const QString &mode) {
        return registerWindow(mode, 0, [](FrmReport1 &w) {
            w.OptPartyAll->setChecked(true);
            w.txt[3]->setText(QStringLiteral("G18"));
            w.txt_KeyDown(3, 13);
        });
    };

    struct Statement {
        const char *name;
        const char *key; // what the viewer shows
        std::function<void()> view;
    };
    const std::vector<Statement> statements = {
        {"journal register", "J/V", ledgerWindow(QStringLiteral("J/V"))},
        {"general ledger", "GLSimple", ledgerWindow(QStringLiteral("General Ledger"))},
        {"summary ledger", "SumLed", ledgerWindow(QStringLiteral("Summary Ledger"))},
        {"month-wise ledger", "MonthlyLedger", ledgerWindow(QStringLiteral("Summary Ledger"), true)},
        {"bank book", "BankBook", ledgerWindow(QStringLiteral("Bank Book"))},
        {"cash book", "CashBook", ledgerWindow(QStringLiteral("Cash Book"))},
        {"daily bank book", "DailyBankCash", ledgerWindow(QStringLiteral("DailyBank"))},
        {"daily cash book", "DailyBankCash", ledgerWindow(QStringLiteral("DailyCash"))},
        {"cleared bank entries", "Bank ReconC", ledgerWindow(QStringLiteral("Bank ReconC"))},
        {"uncleared bank entries", "Bank ReconU", ledgerWindow(QStringLiteral("Bank ReconU"))},
        {"bank receipts checklist", "ChkCashR", ledgerWindow(QStringLiteral("ChkBankR"))},
        {"cash receipts checklist", "ChkCashR", ledgerWindow(QStringLiteral("ChkCashR"))},
        {"bank payments checklist", "ChkCashP", ledgerWindow(QStringLiteral("ChkBankP"))},
        {"negative bank register", "LedgerNeg", registerWindow(QStringLiteral("LedgerNeg"), 0, [](FrmReport1 &w) {
             w.OptBank->setChecked(true);
             w.OptAllEntry->setChecked(true);
         })},
        {"negative cash register", "LedgerNeg", registerWindow(QStringLiteral("LedgerNeg"), 0, [](FrmReport1 &w) {
             w.OptCash->setChecked(true);
             w.OptAllEntry->setChecked(true);
         })},
        {"date-wise trial balance", "DateWiseTrialBal", registerWindow(QStringLiteral("DateWiseTrialBal"), 0, {})},
        {"group-wise balance sheet", "GroupwiseBal", registerWindow(QStringLiteral("GroupwiseBal"), 0, {})},
        {"debtors against their ledgers", "OutStanLedClBal",
         registerWindow(QStringLiteral("OutStanLedClBal"), 0, [](FrmReport1 &w) { w.OptDebit->setChecked(true); })},
        {"creditors against their ledgers", "OutStanLedClBal",
         registerWindow(QStringLiteral("OutStanLedClBal"), 0, [](FrmReport1 &w) { w.OptCredit->setChecked(true); })},
        {"purchase audit register", "PurAuditReg", registerWindow(QStringLiteral("PurAuditReg"), 0, {})},
        {"purchase audit summary", "PurAuditRegSum", registerWindow(QStringLiteral("PurAuditRegSumm"), 0, {})},
        {"sale audit register", "PurAuditReg", registerWindow(QStringLiteral("SaleAuditReg"), 0, {})},
        {"sale audit summary", "PurAuditRegSum", registerWindow(QStringLiteral("SaleAuditRegSumm"), 0, {})},
        {"purchase checklist", "PurSaleCheckList", registerWindow(QStringLiteral("PurSaleCheckList"), 5, {})},
        {"sale checklist", "PurSaleCheckList", registerWindow(QStringLiteral("PurSaleCheckList"), 6, {})},
        {"forms to receive", "RecFormPen", formList(QStringLiteral("RecFormPen"))},
        {"forms to issue", "RecFormPen", formList(QStringLiteral("IssFormPen"))},
        {"debtors' outstanding", "OutStandTemp", outstandingWindow(QStringLiteral("D"), {})},
        {"creditors' outstanding", "OutStandTemp", outstandingWindow(QStringLiteral("C"), {})},
        {"debtors' outstanding summary", "OutStandSum", outstandingWindow(QStringLiteral("D"), [](DtAskRepo &w) { w.Sum->setChecked(true); })},
        {"debtors' monthly outstanding", "OutStandMonSum",
         outstandingWindow(QStringLiteral("D"), [](DtAskRepo &w) { w.Check3->setChecked(true); })},
        {"debtors' pending letters", "OutStandPend", outstandingWindow(QStringLiteral("D"), [](DtAskRepo &w) {
             w.Check1->setChecked(true);
             w.Check2->setChecked(true);
         })},
        {"aging", "AgingRpt", outstandingWindow(QStringLiteral("Aging"), {})},
        {"bank statement, uncleared", "BankUnCl", reconciliationWindow(false)},
        {"bank statement, cleared", "BankCl", reconciliationWindow(true)},
        {"depreciation", "rptDepreciation", tradingWindow(QStringLiteral("rptDepreciation"), 0, {})},
        {"inward register", "InwardRegister", tradingWindow(QStringLiteral("InwardRegister"), 1, {})},
        {"outward register", "OutwardRegister", tradingWindow(QStringLiteral("OutwardRegister"), 2, {})},
        {"purchase register", "PurchaseRegister", tradingWindow(QStringLiteral("PurchaseRegister"), 1, {})},
        {"sale register", "PurchaseRegister", tradingWindow(QStringLiteral("PurchaseRegister"), 2, {})},
        {"reverse-charge register", "PurchaseRegister", tradingWindow(QStringLiteral("PurchaseRegister"), 7, {})},
        {"purchase monthly analysis", "PartywiseMonthlyReport", tradingWindow(QStringLiteral("PartywiseMonthlyReport"), 5, {})},
        {"sale monthly analysis", "PartywiseMonthlyReport", tradingWindow(QStringLiteral("PartywiseMonthlyReport"), 6, {})},
        {"Form 201 A detail", "SaleDetail", formRegister(QStringLiteral("Sale201ARegister"), true)},
        {"Form 201 A summary", "SaleSummary", formRegister(QStringLiteral("Sale201ARegister"), false)},
        {"Form 201 B detail", "PurchaseDetail", formRegister(QStringLiteral("Purchase201ARegister"), true)},
        {"Form 201 B summary", "PurchaseSummary", formRegister(QStringLiteral("Purchase201ARegister"), false)},
        {"Form 201 C", "FORM201C", tradingWindow(QStringLiteral("FORM201C"), 0, {})},
        {"party-wise purchase detail", "PurPartyDet", tradingWindow(QStringLiteral("PurPartyDet"), 0, {})},
        {"party-wise purchase summary", "PurPartySumm", tradingWindow(QStringLiteral("PurPartySumm"), 0, {})},
        {"item-wise purchase detail", "PurItemDet", tradingWindow(QStringLiteral("PurItemDet"), 0, {})},
        {"item-wise purchase summary", "PurItemSumm", tradingWindow(QStringLiteral("PurItemSumm"), 0, {})},
        {"party-wise sale detail", "SalePartyDet", tradingWindow(QStringLiteral("SalePartyDet"), 0, {})},
        {"party-wise sale summary", "SalePartySumm", tradingWindow(QStringLiteral("SalePartySumm"), 0, {})},
        {"item-wise sale detail", "SaleItemDet", tradingWindow(QStringLiteral("SaleItemDet"), 0, {})},
        {"item-wise sale summary", "SaleItemSumm", tradingWindow(QStringLiteral("SaleItemSumm"), 0, {})},
        {"stock ledger", "ItemStkDetail", tradingWindow(QStringLiteral("ItemStkDetail"), 0, {})},
        {"valued stock ledger", "ItemStkDetailVal", tradingWindow(QStringLiteral("ItemStkDetailVal"), 0, {})},
        {"stock summary", "ItemStkSumm", tradingWindow(QStringLiteral("ItemStkSumm"), 0, {})},
        {"valued stock summary", "ItemStkSummVal", tradingWindow(QStringLiteral("ItemStkSummVal"), 0, {})},
        {"GST B2B sheet", "B2B", gstReport(&FrmReport::OptB2B)},
        {"GST B2C detail", "B2CDetail", gstReport(&FrmReport::OptB2CDetail)},
        {"GSTR-1", "GST1", gstReport(&FrmReport::OptGST1)},
        {"GSTR-3B supplies", "GSTR3b3_1", gstReport(&FrmReport::OptGSTR3b3_1)},
        {"GSTR-3B outward supplies", "GSTR3b3_2", gstReport(&FrmReport::OptGSTR3b3_2)},
        {"opening trial balance", "Trial", Final_Window(QStringLiteral("Trial"))},
        {"closing trial balance", "ClosingSimple", Closing_Trial_Balance},
        {"trading account", "TradSim", Final_Window(QStringLiteral("TradSim"))},
        // Last: it writes the year's automatic journals from the books it reads.
        {"balance sheet", "BalSim", Final_Window(QStringLiteral("BalSim"))},
        {"profit and loss account", "TradSim", Final_Window(QStringLiteral("P&LSim"))},
    };

    // Every statement the catalogue says may leave a held document out is
    // viewed here.
    std::set<QString> viewed;
    for (const Statement &st : statements)
        viewed.insert(QLatin1String(st.key));
    for (const Catalogue_Entry &e : Report_Catalogue()) {
        if (!e.holds.holdsNothing()) {
            for (const QString &key : e.keys)
                EXPECT_TRUE(viewed.count(key)) << key.toStdString() << " is viewed";
        }
    }

    // The saved books.
    std::map<std::string, QString> saved;
    for (const Statement &st : statements) {
        SCOPED_TRACE(st.name);
        const Viewed v = View(st.view);
        ASSERT_TRUE(v.shown.opened) << v.told.join('|').toStdString();
        EXPECT_EQ(v.shown.key, QLatin1String(st.key));
        EXPECT_TRUE(v.shown.texts("FirstPageNotice").isEmpty());
        saved[st.name] = v.all;
        Set_Lookup_Window_Opener(nullptr);
    }

    const std::vector<Held> held = Held_In_Turn(invoiceWindow, purchaseWindow);
    // The pairs whose notice is not what the rows say, one a line.
    QStringList wrong;
    for (const Held &h : held) {
        SCOPED_TRACE(h.document);
        const QString notice = QStringLiteral("1 document is open in Edit and left out of this statement until saved: ") + QLatin1String(h.document)
            + QStringLiteral(" dated ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" (by RAVI).");
        ASSERT_NO_FATAL_FAILURE(h.edit(true));
        for (const Statement &st : statements) {
            SCOPED_TRACE(st.name);
            const Viewed v = View(st.view);
            Set_Lookup_Window_Opener(nullptr);
            ASSERT_TRUE(v.shown.opened) << v.told.join('|').toStdString();
            const bool shown = v.all != saved[st.name];
            const QString named = v.shown.texts("FirstPageNotice").join(' ');
            if (named.isEmpty() == shown)
                wrong << QStringLiteral("%1 on the %2: %3").arg(QLatin1String(h.document), QLatin1String(st.name),
                                                                  shown ? QStringLiteral("not named, yet its rows leave it out")
                                                                        : QStringLiteral("named, yet its rows are those of the saved books"));
            if (!named.isEmpty()) {
                EXPECT_EQ(named.toStdString(), notice.toStdString());
            }
            EXPECT_TRUE(v.told.isEmpty() || v.told == QStringList{named}) << v.told.join('|').toStdString();
        }
        ASSERT_NO_FATAL_FAILURE(h.edit(false));
        // The trading account and then the profit and loss account of the
        // saved books again: the latter carries the former's result, and
        // writes the year's automatic journals.
        for (const char *name : {"trading account", "profit and loss account"}) {
            const auto st = std::find_if(statements.begin(), statements.end(), [name](const Statement &x) { return std::string(x.name) == name; });
            EXPECT_EQ(View(st->view).all.toStdString(), saved[name].toStdString()) << name;
        }
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join('\n').toStdString();
    test::Expect_Sound_Books(Year_Conn);
}

// A statement of a period, viewed through its window with the period's
// first and last day in its pickers.
using Dated_View = std::function<void(const QDate &from, const QDate &to)>;

template <class Window>
Dated_View Dated_Window(const QString &mode, int subMode, DatePicker *Window::*first, DatePicker *Window::*last,
                        const std::function<void(Window &)> &choose = {})
{
    return [=](const QDate &from, const QDate &to) {
        Report_Mode = mode;
        Report_Sub_Mode = subMode;
        Window w;
        w.Form_Load();
        (w.*first)->setValue(from);
        (w.*last)->setValue(to);
        if (choose)
            choose(w);
        w.CmdView_Click();
    };
}

// A held document is named, with its date, by the statements whose period
// reaches it, and by no other: a register, a checklist, the journal or a
// GST sheet of a period before its date or after it says nothing of it; a
// ledger, the date-wise trial balance or the stock of a period after it
// carries it in the balance or the stock brought forward, and names it.
// Each statement's rows say which: it names the held document exactly
// where its rows are not those of the saved books.
TEST_F(Held_Statements, AHeldDocumentIsNamedWithItsDateWhereThePeriodReachesIt)
{
    ASSERT_NO_FATAL_FAILURE(Add_Purchase_Masters());
    frmInvoiceGST11 invoiceWindow;
    ASSERT_NO_FATAL_FAILURE(Key_Invoice(invoiceWindow));
    frmPurchaseGST1 purchaseWindow;
    ASSERT_NO_FATAL_FAILURE(Key_Purchase(purchaseWindow));
    ASSERT_NO_FATAL_FAILURE(Save_Receipt());
    const QDate today = QDate::currentDate();
    const QDate first = QDate::fromString(Year_Start_Date, QStringLiteral("dd/MM/yyyy")),
                last = QDate::fromString(Year_End_Date, QStringLiteral("dd/MM/yyyy"));
    ASSERT_TRUE(first < today && today < last) << "the documents are dated inside the year, with days before and after";

    const auto allLedgers = [](FrmLedRep &w) {
        if (w.LedAll)
            w.LedAll->click();
    };
    const auto ledgerWindow = [&](const QString &mode, bool journal = false) {
        return journal ? Dated_Window<FrmLedRep>(mode, 0, &FrmLedRep::DTPicker3, &FrmLedRep::DTPicker4, allLedgers)
                       : Dated_Window<FrmLedRep>(mode, 0, &FrmLedRep::DTPicker1, &FrmLedRep::DTPicker2, allLedgers);
    };
    const auto registerWindow = [](const QString &mode, int subMode) {
        return Dated_Window<FrmReport>(mode, subMode, &FrmReport::DTPicker1, &FrmReport::DTPicker2);
    };
    const auto lineWindow = [](const QString &mode) {
        return Dated_Window<FrmReport>(mode, 0, &FrmReport::DTPicker9, &FrmReport::DTPicker10);
    };
    const auto stockWindow = [](const QString &mode) {
        return Dated_Window<FrmReport>(mode, 0, &FrmReport::DTPicker5, &FrmReport::DTPicker6);
    };
    const struct {
        const char *name;
        Dated_View view;
    } statements[] = {
        {"general ledger", ledgerWindow(QStringLiteral("General Ledger"))},
        {"journal register", ledgerWindow(QStringLiteral("J/V"), true)},
        {"bank receipts checklist", ledgerWindow(QStringLiteral("ChkBankR"))},
        {"sale register", registerWindow(QStringLiteral("PurchaseRegister"), 2)},
        {"purchase register", registerWindow(QStringLiteral("PurchaseRegister"), 1)},
        {"sale monthly analysis", registerWindow(QStringLiteral("PartywiseMonthlyReport"), 6)},
        {"item-wise sale detail", lineWindow(QStringLiteral("SaleItemDet"))},
        {"party-wise purchase detail", lineWindow(QStringLiteral("PurPartyDet"))},
        {"valued stock summary", stockWindow(QStringLiteral("ItemStkSummVal"))},
        {"stock ledger", stockWindow(QStringLiteral("ItemStkDetail"))},
        {"GST B2B sheet", Dated_Window<FrmReport>(QStringLiteral("GSTReports"), 0, &FrmReport::DTPicker51, &FrmReport::DTPicker52,
                                                  [](FrmReport &w) { w.OptB2B->setChecked(true); })},
        {"date-wise trial balance",
         Dated_Window<FrmReport1>(QStringLiteral("DateWiseTrialBal"), 0, &FrmReport1::DTPicker3, &FrmReport1::DTPicker4)},
        {"sale checklist", Dated_Window<FrmReport1>(QStringLiteral("PurSaleCheckList"), 6, &FrmReport1::DTPicker9, &FrmReport1::DTPicker10)},
        {"purchase audit register",
         Dated_Window<FrmReport1>(QStringLiteral("PurAuditReg"), 0, &FrmReport1::DTPicker7, &FrmReport1::DTPicker8)},
    };
    const struct {
        const char *name;
        QDate from, to;
    } periods[] = {{"a period ending the day before", first, today.addDays(-1)},
                   {"the day itself", today, today},
                   {"a period from the day after", today.addDays(1), last}};

    // The saved books, statement by statement and period by period.
    std::map<std::string, QString> saved;
    for (const auto &st : statements)
        for (const auto &p : periods) {
            SCOPED_TRACE(std::string(st.name) + ", " + p.name);
            const Viewed v = View([&] { st.view(p.from, p.to); });
            ASSERT_TRUE(v.shown.opened) << v.told.join('|').toStdString();
            EXPECT_TRUE(v.shown.texts("FirstPageNotice").isEmpty());
            saved[std::string(st.name) + p.name] = v.all;
        }

    const std::vector<Held> held = Held_In_Turn(invoiceWindow, purchaseWindow);
    QStringList wrong;
    int named = 0, unnamed = 0;
    for (const Held &h : held) {
        SCOPED_TRACE(h.document);
        const QString notice = QStringLiteral("1 document is open in Edit and left out of this statement until saved: %1 dated %2 (by RAVI).")
                                   .arg(QLatin1String(h.document), today.toString(QStringLiteral("dd/MM/yyyy")));
        ASSERT_NO_FATAL_FAILURE(h.edit(true));
        for (const auto &st : statements)
            for (const auto &p : periods) {
                SCOPED_TRACE(std::string(st.name) + ", " + p.name);
                const Viewed v = View([&] { st.view(p.from, p.to); });
                ASSERT_TRUE(v.shown.opened) << v.told.join('|').toStdString();
                const bool shown = v.all != saved[std::string(st.name) + p.name];
                const QString said = v.shown.texts("FirstPageNotice").join(' ');
                if (said.isEmpty() == shown)
                    wrong << QStringLiteral("%1 on the %2 of %3: %4").arg(QLatin1String(h.document), QLatin1String(st.name), QLatin1String(p.name),
                                                                        shown ? QStringLiteral("not named, yet its rows leave it out")
                                                                              : QStringLiteral("named, yet its rows are those of the saved books"));
                if (!said.isEmpty()) {
                    ++named;
                    EXPECT_EQ(said.toStdString(), notice.toStdString());
                } else {
                    ++unnamed;
                }
                EXPECT_TRUE(v.told.isEmpty() || v.told == QStringList{said}) << v.told.join('|').toStdString();
            }
        ASSERT_NO_FATAL_FAILURE(h.edit(false));
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join('\n').toStdString();
    // Both answers are tried: each held document is named somewhere and left unnamed somewhere.
    EXPECT_GT(named, 0);
    EXPECT_GT(unnamed, 0);
    test::Expect_Sound_Books(Year_Conn);
}

// A voucher whose delete another workstation is confirming keeps its
// postings until it goes: the statements count it and name nothing.
TEST_F(Held_Statements, AVoucherWhoseDeleteIsBeingConfirmedElsewhereIsCountedAndUnnamed)
{
    ASSERT_NO_FATAL_FAILURE(Save_Receipt());
    other.open(test::Server_Params(Year_Db_Name));
    ASSERT_TRUE(Take_Voucher_Flag(other, receipt));
    for (const auto &[name, view, shown] : {std::tuple{"ledger", Ledger_Window(QStringLiteral("General Ledger")), Receipt_Amount},
                                            std::tuple{"trial balance", std::function<void()>(Closing_Trial_Balance), Receipt_Amount + 700}}) {
        SCOPED_TRACE(name);
        const Viewed v = View(view);
        ASSERT_TRUE(v.shown.opened);
        EXPECT_TRUE(v.shown.texts("FirstPageNotice").isEmpty());
        EXPECT_TRUE(v.told.isEmpty()) << v.told.join('|').toStdString();
        EXPECT_TRUE(Shows_Amount(v.all, shown)) << v.all.toStdString();
    }
    Release_Voucher_Flag(other, receipt);
    test::Expect_Sound_Books(Year_Conn);
}

} // namespace

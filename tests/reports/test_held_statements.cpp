// Every statement built while another workstation has documents open in
// Edit says so on its first page, and its figures do what it says: a
// document's postings leave the balances, the stock and the automatic
// journals the moment its edit starts, so each statement leaves the held
// documents out until they are saved, and counts them again once they are.
// A year the chooser made; its ledgers, items and bill series as a new firm
// adds them; an invoice keyed in its window and a bank receipt saved by the
// voucher window's own steps; both then held by the program's Edit on a
// second session, as another workstation holds them.

#include "invoices/keyed_fixture.h"
#include "receipt_steps.h"
#include "viewer_capture.h"

#include "app/launchers.h"
#include "bank/FrmBankRecon.h"
#include "core/editholds.h"
#include "core/settings.h"
#include "invoices/frmInvoiceGST11.h"
#include "lookup/request.h"
#include "platform/datepicker.h"
#include "platform/msgbox.h"
#include "reports/finals/FinalRep.h"
#include "reports/ledger/FrmLedRep.h"
#include "reports/outstanding/DtAskRepo.h"
#include "reports/registers/FrmReport1.h"
#include "reports/trading/FrmReport.h"
#include "support/invariants.h"
#include "viewer/instances.h"
#include "vouchers/saving.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <functional>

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
        other.open(test::Server_Params(Year_Db_Name));
        const QString here = User_Name;
        User_Name = QStringLiteral("RAVI");
        ASSERT_EQ(Begin_Voucher_Edit(other, receipt).refused, Voucher_Refused::None);
        On_Other([&] {
            test::Keyboard kb;
            kb.alt('e').until([&] { return w.Is_Editing; }, "the invoice is in Edit");
            ASSERT_TRUE(kb.run());
        });
        User_Name = here;
    }
    // Saved there as they were: the books are whole again.
    void Release_Both(frmInvoiceGST11 &w)
    {
        ASSERT_EQ(Cancel_Voucher_Edit(other, receipt, {receiptLine}).refused, Voucher_Refused::None);
        On_Other([&] {
            test::Keyboard kb;
            kb.alt('c').until([&] { return !w.Is_Editing; }, "the invoice's edit is cancelled");
            ASSERT_TRUE(kb.run());
        });
    }
    // The invoice window's steps run on the other workstation's session.
    void On_Other(const std::function<void()> &step)
    {
        Year_Conn.swap(other);
        step();
        Year_Conn.swap(other);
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
    qint64 bank = 0, doors = 0, invoice = 0, receipt = 0;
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

    const auto tradingWindow = [](const QString &mode, int subMode) {
        return [mode, subMode] {
            Report_Mode = mode;
            Report_Sub_Mode = subMode;
            FrmReport w;
            w.Form_Load();
            w.CmdView_Click();
        };
    };
    const std::vector<Family> families = {
        {"ledger", Ledger_Window(QStringLiteral("General Ledger")), amount(Receipt_Amount), text("B013")},
        {"bank book", Ledger_Window(QStringLiteral("Bank Book"), QStringLiteral("B")), amount(Receipt_Amount), {}},
        {"journal register", Ledger_Window(QStringLiteral("J/V")), amount(Receipt_Amount), {}},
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

    const auto notice = [](Names names) {
        switch (names) {
        case Names::Both:
            return QStringLiteral("2 documents are open in Edit and left out of this statement until saved: voucher BR 1 (by RAVI), "
                                  "invoice B013 (by RAVI).");
        case Names::Invoice:
            return QStringLiteral("1 document is open in Edit and left out of this statement until saved: invoice B013 (by RAVI).");
        case Names::Receipt:
            return QStringLiteral("1 document is open in Edit and left out of this statement until saved: voucher BR 1 (by RAVI).");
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
        if (f.names == Names::None)
            EXPECT_TRUE(v.told.isEmpty()) << v.told.join('|').toStdString();
        else
            EXPECT_TRUE(v.told.isEmpty() || v.told == QStringList{notice(f.names)}) << v.told.join('|').toStdString();
        if (f.receiptShown)
            EXPECT_FALSE(f.receiptShown(v.all)) << "the receipt left out: " << v.all.toStdString();
        if (f.invoiceShown)
            EXPECT_FALSE(f.invoiceShown(v.all)) << "the invoice left out: " << v.all.toStdString();
        Shot(v.shown.layout, QStringLiteral("held-") + QString::fromLatin1(f.name).replace(' ', '-'));
    }

    ASSERT_NO_FATAL_FAILURE(Release_Both(invoiceWindow));
    for (const Family &f : families) {
        SCOPED_TRACE(f.name);
        const Viewed v = View(f.view);
        ASSERT_TRUE(v.shown.opened);
        EXPECT_TRUE(v.shown.texts("FirstPageNotice").isEmpty());
        EXPECT_TRUE(v.told.isEmpty()) << v.told.join('|').toStdString();
        if (f.receiptShown)
            EXPECT_TRUE(f.receiptShown(v.all)) << "the receipt counted: " << v.all.toStdString();
        if (f.invoiceShown)
            EXPECT_TRUE(f.invoiceShown(v.all)) << "the invoice counted: " << v.all.toStdString();
    }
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

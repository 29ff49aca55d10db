// The voucher window keyed as a clerk keys it: every key to the focused
// widget, lookups and message boxes answered inside their own windows, and
// the rows and balances read back from the database. The year comes from the
// chooser, its ledgers from the ledger master in a working order, and the
// window opens on the day's earlier voucher, so the window's kept ledger
// list has been searched and left on some other row before each test keys.

#include "vouchers/FrmTransnew.h"

#include "company/years.h"
#include "core/entryregister.h"
#include "core/rightsgate.h"
#include "core/session.h"
#include "mainwin/menutree.h"
#include "maintenance/WaitFrm.h"
#include "core/settings.h"
#include "masters/FrmLedgerMas.h"
#include "platform/maskdate.h"
#include "platform/msgbox.h"
#include "support/chooseryear.h"
#include "support/deadlock.h"
#include "support/failingnet.h"
#include "support/invariants.h"
#include "support/keyboard.h"
#include "support/testdb.h"
#include "vouchers/billadjust.h"
#include "vouchers/doctypes.h"
#include "vouchers/lines.h"
#include "vouchers/openingbills.h"
#include "vouchers/saving.h"

#include <QApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace {

constexpr int Company = 7;
constexpr int Year = 2026;

class Voucher_Keyboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::Use_Test_Databases();
        Common_Conn.exec(QStringLiteral("DELETE FROM mycomp WHERE AutoTrNo = %1").arg(Company));
        Common_Conn.exec(QStringLiteral("INSERT INTO mycomp (AutoTrNo, Ac_Name, Ac_Add1, Ac_Add4, Ac_Phone1, KapatStyle, "
                                        "TdsStyle, Ac_Type, Editing) VALUES (%1, 'Sharma Timbers', 'Station Road', 'Katni', "
                                        "'2451', 'M', 'Y', 'Partnership Firm', 0)")
                             .arg(Company));
        test::Open_Chooser_Year(Company, Year);
        {
            // Making the books is not what these tests key: its boxes are answered here.
            test::Box_Answers setup;
            const int yearRow = Common_Conn
                                    .scalar(QStringLiteral("SELECT autotrno FROM myyear WHERE cauto = %1 AND myear = %2")
                                                .arg(Company)
                                                .arg(Year))
                                    .toInt();
            ASSERT_TRUE(Open_Year(Company, yearRow)) << setup.lastPrompt().toStdString();
            Start_Id = 1; // as the settings file the setup writes
            Is_Admin = true;
            User_Id = 1;
            User_Name = QStringLiteral("ADMIN");
            Entry_Mode.clear();
            // The order a new firm's ledgers are made in; the cash account the
            // year brings sits among the system ledgers, before them.
            Ledger("HDFC", "HDFC BANK", "BANK ACCOUNTS", "B", 0);
            Ledger("MOHAN", "MOHAN TIMBER DEPOT", "SUNDRY CREDITORS", "P", 0);
            Ledger("RAJ01", "RAJ SAW MILL", "SUNDRY DEBTORS", "R", 25000);
            Ledger("RENT", "RENT A/C", "INDIRECT EXPENSES", "O", 0);
            Ledger("ZEBRA", "ZEBRA FURNITURE", "SUNDRY DEBTORS", "R", 0);
            Ledger("SBI", "STATE BANK OF INDIA", "BANK ACCOUNTS", "B", 0);
            Ledger("OFFICE", "OFFICE EXPENSES", "INDIRECT EXPENSES", "O", 0);
            Document("CA", "CASH BOOK", "CASH A/C");
            Document("HB", "HDFC BANK BOOK", "HDFC");
            // RAJ SAW MILL enters the year owing one bill of last year.
            const Opening_Party raj = Find_Opening_Party(Year_Conn, QStringLiteral("RAJ01"));
            ASSERT_TRUE(raj.found);
            Opening_Bill bill = Add_Opening_Bill(Year_Conn, raj);
            bill.date = QDate(2026, 3, 10);
            bill.billNo = QStringLiteral("S-117");
            bill.amount = 25000;
            Save_Opening_Bill(Year_Conn, bill);
            Release_Opening_Party(Year_Conn, raj.id);
        }
        for (const char *code : {"CASH A/C", "HDFC", "MOHAN", "RAJ01", "RENT", "ZEBRA", "SBI"}) {
            ASSERT_GT(Id(code), First_Ledger()) << code;
            ASSERT_LT(Id(code), Last_Ledger()) << code;
        }
        Earlier_Bank_Receipt();
    }

    void TearDown() override { Year_Conn.close(); }

    // A ledger as the ledger master saves one.
    static void Ledger(const QString &code, const QString &name, const QString &group, const QString &kind, double opening)
    {
        FrmLedgerMas master;
        master.Form_Load();
        master.CmdAdd_Click();
        master.Text1[0]->setText(code);
        master.Text1[1]->setText(name);
        master.Text1[19]->setText(group);
        master.Group_Box_Enter();
        master.Text1[22]->setText(kind);
        master.Text1[33]->setText(QString::number(opening));
        ASSERT_TRUE(master.CmdSave_Click()) << code.toStdString();
    }

    static void Document(const QString &code, const QString &name, const QString &ledger)
    {
        ASSERT_EQ(Save_Document(Year_Conn, QStringLiteral("ADD"), Document_Type{code, name, ledger}, Id(ledger), QString(), User_Id,
                                QDateTime::currentDateTime()),
                  Document_Write::Done);
    }

    static qint64 Id(const QString &code)
    {
        return Year_Conn.scalar(QStringLiteral("SELECT Autotrno FROM Master WHERE AC_Code = '%1'").arg(code)).toLongLong();
    }
    static qint64 First_Ledger() { return Year_Conn.scalar(QStringLiteral("SELECT MIN(Autotrno) FROM Master")).toLongLong(); }
    static qint64 Last_Ledger() { return Year_Conn.scalar(QStringLiteral("SELECT MAX(Autotrno) FROM Master")).toLongLong(); }
    static double Balance(const QString &code)
    {
        return Year_Conn.scalar(QStringLiteral("SELECT CL_BAL FROM Master WHERE AC_Code = '%1'").arg(code)).toDouble();
    }
    static QVariant Value(const QString &sql) { return Year_Conn.scalar(sql); }

    // The window as the menu opens it, with the focus where it puts it.
    static std::unique_ptr<FrmTransnew> Open_Window()
    {
        auto w = std::make_unique<FrmTransnew>();
        w->Form_Load();
        // Modal, as the menu shows it, without waiting in its loop: the
        // keys are the loop's.
        w->setWindowModality(Qt::ApplicationModal);
        w->show();
        w->activateWindow();
        QApplication::processEvents();
        return w;
    }

    // Enter once more when the cursor stopped on the name cell: the window
    // before its mend stopped there after a code, the mended one goes on.
    static void Past_The_Name(FrmTransnew &w)
    {
        if (w.TDB1->col() != Col_Name)
            return;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(test::Focus(), &press);
        QApplication::processEvents();
    }

    // The day's first voucher: ZEBRA FURNITURE's advance into the bank
    // account opened last, keyed by codes. Opening the window afterwards
    // shows it, which searches the window's ledger list for that bank, one
    // of the last ledgers.
    void Earlier_Bank_Receipt()
    {
        auto w = Open_Window();
        test::Keyboard kb;
        kb.alt('A').type("BR").enter(2).type("02052026").enter().type("SBI").enter().type("Advance").enter();
        kb.type("ZEBRA").enter().check([&] { Past_The_Name(*w); }).type("1500").enter().alt('S');
        kb.until([&] { return w->BtnAdd->isEnabled(); }, "the receipt saved");
        ASSERT_TRUE(kb.run(60));
        ASSERT_EQ(Value("SELECT COUNT(*) FROM mast_tra WHERE typetra = 'BR'").toInt(), 1) << "the earlier receipt";
        w->close();
    }
};

// Cash paid for the month's rent, the cash account typed in the header and
// the expense picked with F10 in the lines.
TEST_F(Voucher_Keyboard, ACashPaymentWithoutADocumentTypeTakesTheTypedCashAccountAndAPickedLedger)
{
    auto w = Open_Window();
    test::Keyboard kb;
    kb.alt('A').type("CP").enter();
    kb.enter(); // no document type
    kb.type("05052026").enter();
    kb.type("CASH A/C").enter();
    kb.check([&] {
        EXPECT_TRUE(test::Open_Box_Text().isEmpty());
        EXPECT_EQ(w->lblLedgerName->text(), "CASH ACCOUNT");
        EXPECT_EQ(w->Label7->text(), "Credit Code ");
    });
    kb.type("Rent for May").enter();
    kb.f10().waitDialog().type("RENT").enter();
    kb.check([&] {
        EXPECT_EQ(w->Line(0, Col_Code), "RENT");
        EXPECT_EQ(w->Line(0, Col_Name), "RENT A/C") << "the picked ledger's name";
        EXPECT_EQ(w->TDB1->col(), Col_Name);
    });
    kb.enter().check([&] { EXPECT_EQ(w->TDB1->col(), Col_Amount) << "Enter goes on from the name to the amount"; });
    kb.type("5000").enter();
    kb.check([&] {
        EXPECT_EQ(w->Line(0, Col_Code), "RENT") << "the amount never reaches the code";
        EXPECT_EQ(w->Line(0, Col_Amount), "5000");
        EXPECT_EQ(w->MyNumAmt->text(), "-5000.00");
    });
    kb.alt('S').until([&] { return w->BtnAdd->isEnabled(); }, "the payment saved");
    ASSERT_TRUE(kb.run(60));

    EXPECT_EQ(Value("SELECT COUNT(*) FROM mast_tra WHERE typetra = 'CP'").toInt(), 1);
    EXPECT_EQ(Value("SELECT cr_acc FROM mast_tra WHERE typetra = 'CP'").toLongLong(), Id("CASH A/C"));
    EXPECT_EQ(Value("SELECT fd_type FROM mast_tra WHERE typetra = 'CP'").toString(), "");
    // The total as its box showed it: credits less debits.
    EXPECT_DOUBLE_EQ(Value("SELECT amount FROM mast_tra WHERE typetra = 'CP'").toDouble(), -5000);
    EXPECT_EQ(Value("SELECT code FROM mast_trm WHERE typetra = 'CP'").toLongLong(), Id("RENT"));
    EXPECT_EQ(Value("SELECT crdb FROM mast_trm WHERE typetra = 'CP'").toString(), "D");
    EXPECT_DOUBLE_EQ(Balance("CASH A/C"), -5000);
    EXPECT_DOUBLE_EQ(Balance("RENT"), 5000);
    EXPECT_DOUBLE_EQ(Balance("ZEBRA"), -1500);
}

// Add in an account's lookup opens the ledger master through the one
// registry of windows, so it asks the ledger master's right as the menu
// does: a clerk given voucher entry alone is refused with the system's
// message and nothing opens; a user holding the right gets the window.
TEST_F(Voucher_Keyboard, TheLookupsAddAsksTheLedgerMastersRight)
{
    int ledgerMasters = 0;
    Register_Menu_Window(QStringLiteral("FrmLedgerMas"), [&] { ++ledgerMasters; });
    Common_Conn.exec(QStringLiteral("DELETE FROM ParaRights WHERE UserId = %1").arg(User_Id));
    Common_Conn.exec(QStringLiteral("INSERT INTO ParaRights (UserId, ProcNo, ProcFlg) VALUES (%1, '2.1', 1), (%1, '1.3.1', 0)")
                         .arg(User_Id));
    Is_Admin = false;
    Open_User_Rights();
    const QString refusal = QStringLiteral("Sorry.......You Have No Rights .........");
    auto w = Open_Window();
    test::Keyboard kb;
    kb.alt('A').type("BP").enter().enter().type("11052026").enter();
    kb.until([&] { return w->Text1[2]->hasFocus(); }, "the account box after the date");
    kb.f10().waitDialog().alt('a').esc().answer(refusal);
    kb.until([&] { return QApplication::activeModalWidget() == w.get(); }, "back in the voucher");
    kb.check([&] { EXPECT_EQ(ledgerMasters, 0); });
    // The same keys by a user who holds the right.
    kb.check([&] { Common_Conn.exec(QStringLiteral("UPDATE ParaRights SET ProcFlg = 1 WHERE UserId = %1").arg(User_Id)); });
    kb.f10().waitDialog().alt('a').esc();
    kb.until([&] { return ledgerMasters == 1; }, "the ledger master opened");
    const bool keyed = kb.run(60);
    Is_Admin = true;
    Common_Conn.exec(QStringLiteral("DELETE FROM ParaRights WHERE UserId = %1").arg(User_Id));
    Open_User_Rights();
    Register_Menu_Window(QStringLiteral("FrmLedgerMas"), nullptr);
    ASSERT_TRUE(keyed);
    EXPECT_EQ(kb.boxes(), QStringList{refusal});
    w->close();
}

// The header account picked from its lookup shows its name, whichever row
// the window's ledger list was left on.
TEST_F(Voucher_Keyboard, AHeaderAccountPickedWithF10ShowsItsName)
{
    auto w = Open_Window();
    test::Keyboard kb;
    kb.alt('A').type("BP").enter().enter().type("11052026").enter();
    kb.until([&] { return w->Text1[2]->hasFocus(); }, "the account box after the date");
    kb.f10().waitDialog().type("HDFC").enter();
    kb.check([&] {
        EXPECT_EQ(w->Text1[2]->text(), "HDFC");
        EXPECT_EQ(w->lblLedgerName->text(), "HDFC BANK");
    });
    kb.enter().check([&] {
        EXPECT_TRUE(test::Open_Box_Text().isEmpty()) << test::Open_Box_Text().toStdString();
        EXPECT_TRUE(w->Text1[4]->hasFocus());
    });
    kb.alt('C').until([&] { return w->BtnAdd->isEnabled(); }, "the voucher given up");
    ASSERT_TRUE(kb.run(60));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM mast_tra WHERE typetra = 'BP'").toInt(), 0);
}

// The account lookups find a ledger by its name, as the masters' do; Esc
// closes a lookup with nothing picked, and what is typed next reaches the
// voucher, not a list left open behind it.
TEST_F(Voucher_Keyboard, AccountLookupsFindByNameAndEscPicksNothing)
{
    auto w = Open_Window();
    test::Keyboard kb;
    kb.alt('A').type("BP").enter().enter().type("12052026").enter();
    kb.until([&] { return w->Text1[2]->hasFocus(); }, "the account box after the date");
    // The lookup opened over a half-typed code, something typed, then Esc:
    // closed with nothing picked, the box keeping what it held.
    kb.type("SB").f10().waitDialog().type("hd").esc();
    kb.until([&] { return QApplication::activeModalWidget() == w.get(); }, "Esc closed the lookup");
    kb.check([&] {
        EXPECT_EQ(w->Text1[2]->text(), "SB") << "nothing picked";
        EXPECT_TRUE(w->lblLedgerName->text().isEmpty()) << w->lblLedgerName->text().toStdString();
    });
    kb.f10().waitDialog().type("state bank").enter();
    kb.until([&] { return QApplication::activeModalWidget() == w.get(); }, "the pick closed the lookup");
    kb.check([&] {
        EXPECT_EQ(w->Text1[2]->text(), "SBI");
        EXPECT_EQ(w->lblLedgerName->text(), "STATE BANK OF INDIA");
    });
    kb.enter().until([&] { return w->Text1[4]->hasFocus(); }, "the narration");
    kb.enter();
    kb.f10().waitDialog().type("office exp").enter();
    kb.until([&] { return QApplication::activeModalWidget() == w.get(); }, "the pick closed the lookup");
    kb.check([&] {
        EXPECT_EQ(w->Line(0, Col_Code), "OFFICE");
        EXPECT_EQ(w->Line(0, Col_Name), "OFFICE EXPENSES");
    });
    ASSERT_TRUE(kb.run(60));
    w->btnCancel_Click();
}

// Clerks type a ledger's code into the account lookups as readily as its
// name: "SBI" and "RAJ0" are in no ledger's name but begin codes, and are
// found by them as typed, with no "Not Found" on the way.
TEST_F(Voucher_Keyboard, AccountLookupsFindATypedCodeAsWellAsAName)
{
    auto w = Open_Window();
    test::Keyboard kb;
    kb.alt('A').type("BP").enter().enter().type("12052026").enter();
    kb.until([&] { return w->Text1[2]->hasFocus(); }, "the account box after the date");
    kb.f10().waitDialog().type("SBI").enter();
    kb.until([&] { return QApplication::activeModalWidget() == w.get(); }, "the pick closed the lookup");
    kb.check([&] {
        EXPECT_EQ(w->Text1[2]->text(), "SBI");
        EXPECT_EQ(w->lblLedgerName->text(), "STATE BANK OF INDIA");
    });
    kb.enter().until([&] { return w->Text1[4]->hasFocus(); }, "the narration");
    kb.enter();
    kb.f10().waitDialog().type("RAJ0").enter();
    kb.until([&] { return QApplication::activeModalWidget() == w.get(); }, "the pick closed the lookup");
    kb.check([&] {
        EXPECT_EQ(w->Line(0, Col_Code), "RAJ01");
        EXPECT_EQ(w->Line(0, Col_Name), "RAJ SAW MILL");
    });
    ASSERT_TRUE(kb.run(60));
    for (const QString &box : kb.boxes())
        EXPECT_FALSE(box.contains("Not Found")) << box.toStdString();
    w->btnCancel_Click();
}

// The cash book's document type brings the cash account into the locked
// header box; the party is typed by code, and Enter on it goes to the amount.
TEST_F(Voucher_Keyboard, ACashPaymentWithTheCashBookTypeFillsTheCreditCodeFromTheDocument)
{
    auto w = Open_Window();
    test::Keyboard kb;
    kb.alt('A').type("CP").enter();
    kb.type("CA").enter();
    kb.check([&] {
        EXPECT_EQ(w->Text1[2]->text(), "CASH A/C") << "the document's ledger in the Credit Code box";
        EXPECT_FALSE(w->Text1[2]->isEnabled());
        EXPECT_EQ(w->lblLedgerName->text(), "CASH ACCOUNT");
    });
    kb.type("06052026").enter();
    kb.until([&] { return w->Text1[4]->hasFocus(); }, "the narration box after the date");
    kb.type("Part payment").enter();
    kb.type("MOHAN").enter();
    kb.check([&] {
        EXPECT_EQ(w->Line(0, Col_Name), "MOHAN TIMBER DEPOT");
        EXPECT_EQ(w->TDB1->col(), Col_Amount) << "the name cell takes no focus";
    });
    kb.type("12000").enter();
    kb.alt('S').until([&] { return w->BtnAdd->isEnabled(); }, "the payment saved");
    ASSERT_TRUE(kb.run(60));

    EXPECT_EQ(Value("SELECT cr_acc FROM mast_tra WHERE typetra = 'CP'").toLongLong(), Id("CASH A/C"));
    EXPECT_EQ(Value("SELECT fd_type FROM mast_tra WHERE typetra = 'CP'").toString(), "CA");
    EXPECT_EQ(Value("SELECT code FROM mast_trm WHERE typetra = 'CP'").toLongLong(), Id("MOHAN"));
    EXPECT_DOUBLE_EQ(Value("SELECT amount FROM mast_trm WHERE typetra = 'CP'").toDouble(), 12000);
    EXPECT_DOUBLE_EQ(Balance("CASH A/C"), -12000);
    EXPECT_DOUBLE_EQ(Balance("MOHAN"), 12000);
}

// A key typed where the grid takes none, or one the line's checks turn away
// from its cell, changes no cell.
TEST_F(Voucher_Keyboard, KeysTheLinesGridCannotTakeChangeNoCell)
{
    auto w = Open_Window();
    test::Keyboard kb;
    kb.alt('A').type("CP").enter().type("CA").enter().type("07052026").enter();
    kb.until([&] { return w->Text1[4]->hasFocus(); }, "the narration box after the date");
    kb.enter();
    // A ledger made at another desk after the window opened is picked with
    // F10: its name shows, the cursor stays on the name, and digits typed
    // there go nowhere.
    kb.check([&] { Ledger("TEAK", "TEAK TRADERS", "SUNDRY CREDITORS", "P", 0); });
    kb.f10().waitDialog().type("TEAK").enter();
    kb.check([&] {
        EXPECT_EQ(w->Line(0, Col_Name), "TEAK TRADERS");
        EXPECT_EQ(w->TDB1->col(), Col_Name);
    });
    kb.type("93").check([&] {
        EXPECT_EQ(w->Line(0, Col_Code), "TEAK");
        EXPECT_EQ(w->Line(0, Col_Name), "TEAK TRADERS");
        EXPECT_EQ(w->Line(0, Col_Amount), "");
    });
    // A code no ledger has, not added, the lookup left with Esc: the cursor is
    // on the amount, and what is typed there never overwrites the code.
    kb.key(Qt::Key_Left).check([&] { EXPECT_EQ(w->TDB1->col(), Col_Code); });
    kb.type("NOSUCH").enter();
    kb.answer("Do You Want Add New Ledger", Qt::Key_N);
    kb.waitDialog().esc(); // the lookup closes at once, nothing picked
    kb.check([&] { EXPECT_EQ(w->TDB1->col(), Col_Amount); });
    kb.type("7").check([&] {
        EXPECT_EQ(w->Line(0, Col_Code), "NOSUCH");
        EXPECT_EQ(w->TDB1->col(), Col_Code) << "the unknown code is to be mended first";
    });
    ASSERT_TRUE(kb.run(60));
    EXPECT_EQ(w->Line(0, Col_Amount), "");
    w->btnCancel_Click();
}

// Money received at the bank from RAJ SAW MILL against last year's bill,
// settled in the bill-adjustment tab with the bill picked by F10.
TEST_F(Voucher_Keyboard, ABankReceiptSettlesTheOpeningBillInTheAdjustmentTab)
{
    auto w = Open_Window();
    test::Keyboard kb;
    kb.alt('A').type("BR").enter();
    kb.type("HB").enter();
    kb.check([&] {
        EXPECT_EQ(w->Text1[2]->text(), "HDFC") << "the bank book's ledger in the Debit Code box";
        EXPECT_EQ(w->Label7->text(), "Debit Code ");
    });
    kb.type("08052026").enter();
    kb.until([&] { return w->Text1[4]->hasFocus(); }, "the narration box after the date");
    kb.type("Cheque 402117").enter();
    kb.type("RAJ01").enter();
    kb.check([&] { EXPECT_EQ(w->Line(0, Col_Name), "RAJ SAW MILL"); });
    kb.check([&] { Past_The_Name(*w); });
    kb.type("20000").enter();
    kb.key(Qt::Key_F5);
    kb.until([&] { return w->Bill_Tab_Open() && w->TDB2->hasFocus(); }, "the bill-adjustment tab");
    kb.check([&] { EXPECT_EQ(w->TDB2->col(), Bill_Number); });
    kb.f10().waitDialog().enter();
    kb.check([&] {
        EXPECT_EQ(w->Bill_Array.value(0, Bill_Number).toString(), "S-117");
        EXPECT_DOUBLE_EQ(w->Bill_Array.value(0, Bill_Amount).toDouble(), 20000);
    });
    kb.alt('B').until([&] { return !w->Bill_Tab_Open(); }, "the settlement confirmed");
    kb.alt('S').until([&] { return w->BtnAdd->isEnabled(); }, "the receipt saved");
    ASSERT_TRUE(kb.run(60));

    EXPECT_DOUBLE_EQ(Balance("SBI"), 1500) << "the earlier receipt's bank";
    const QString key = Value("SELECT autotrno FROM mast_tra WHERE typetra = 'BR' AND fd_type = 'HB'").toString();
    ASSERT_FALSE(key.isEmpty());
    EXPECT_EQ(Value("SELECT db_acc FROM mast_tra WHERE autotrno = '" + key + "'").toLongLong(), Id("HDFC"));
    EXPECT_EQ(Value("SELECT code FROM mast_trm WHERE autotrno = '" + key + "'").toLongLong(), Id("RAJ01"));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM b_mast WHERE autotrno = '" + key + "'").toInt(), 1);
    EXPECT_DOUBLE_EQ(Value("SELECT rec_amt FROM b_mast WHERE autotrno = '" + key + "'").toDouble(), 20000);
    EXPECT_DOUBLE_EQ(Value("SELECT SUM(rec_amt) FROM a_mast WHERE bill_no = 'S-117'").toDouble(), 20000);
    EXPECT_DOUBLE_EQ(Balance("HDFC"), 20000);
    EXPECT_DOUBLE_EQ(Balance("RAJ01"), 25000 - 20000);
}

// A second receipt from RAJ SAW MILL, after 20,000 of the bill S-117 was
// received: the bill tab shows the bill's amount, what it has received and
// what it still has pending beside its number, and confirming less than the
// line names both totals and what stays on account.
TEST_F(Voucher_Keyboard, TheBillTabShowsWhatABillHasPendingAndTheMismatchNamesBothTotals)
{
    auto w = Open_Window();
    test::Keyboard kb;
    // Each on a day of its own: a second receipt of the book on the same
    // day would open the first.
    for (const auto &[amount, day] : {std::pair{"20000", "08052026"}, std::pair{"8000", "09052026"}}) {
        kb.alt('A').type("BR").enter().type("HB").enter().type(QString::fromLatin1(day)).enter();
        kb.until([&] { return w->Text1[4]->hasFocus(); }, "the narration box after the date");
        kb.type("Cheque").enter().type("RAJ01").enter();
        kb.check([&] { Past_The_Name(*w); });
        kb.type(QString::fromLatin1(amount)).enter().key(Qt::Key_F5);
        kb.until([&] { return w->Bill_Tab_Open() && w->TDB2->hasFocus(); }, "the bill-adjustment tab");
        kb.f10().waitDialog().enter();
        if (QLatin1String(amount) == QLatin1String("8000")) {
            kb.check([&] {
                EXPECT_EQ(w->TDB2->cellText(0, Bill_Bill_Amount), "25000.00");
                EXPECT_EQ(w->TDB2->cellText(0, Bill_Received), "20000.00");
                EXPECT_EQ(w->TDB2->cellText(0, Bill_Pending), "5000.00");
                EXPECT_EQ(w->TDB2->cellText(0, Bill_Amount), "5000.00");
                EXPECT_EQ(w->Label3->text(), "5000.00") << "the tab's total counts the amount proposed";
                // Read beside the bill's number, before the amount keyed.
                const QHeaderView *h = w->TDB2->horizontalHeader();
                EXPECT_EQ(h->visualIndex(Bill_Bill_Amount), h->visualIndex(Bill_Number) + 1);
                EXPECT_EQ(h->visualIndex(Bill_Pending) + 1, h->visualIndex(Bill_Amount));
            });
            kb.alt('B').answer("Amount Mismatch\r\nLine amount: 8000.00\r\nBills total: 5000.00\r\n"
                               "3000.00 of the line stays on account, settling no bill.");
        } else {
            kb.alt('B');
        }
        kb.until([&] { return !w->Bill_Tab_Open(); }, "the settlement confirmed");
        kb.alt('S').until([&] { return w->BtnAdd->isEnabled(); }, "the receipt saved");
    }
    ASSERT_TRUE(kb.run(90));
    EXPECT_DOUBLE_EQ(Value("SELECT rec_amt FROM a_mast WHERE bill_no = 'S-117'").toDouble(), 25000);
    EXPECT_DOUBLE_EQ(Balance("RAJ01"), 25000 - 28000) << "3,000 on account";
}

// A settled receipt edited: its line cut below what it settles, the
// settlement let go, then a second line copied from the first with F6. The
// header's "Transaction Amt." follows each change as the save stores it.
TEST_F(Voucher_Keyboard, AnEditedReceiptsHeaderAmountFollowsItsLines)
{
    auto w = Open_Window();
    test::Keyboard kb;
    kb.alt('A').type("BR").enter().type("HB").enter().type("08052026").enter();
    kb.until([&] { return w->Text1[4]->hasFocus(); }, "the narration box after the date");
    kb.type("Cheque 402117").enter().type("RAJ01").enter();
    kb.check([&] { Past_The_Name(*w); });
    kb.type("20000").enter().key(Qt::Key_F5);
    kb.until([&] { return w->Bill_Tab_Open() && w->TDB2->hasFocus(); }, "the bill-adjustment tab");
    kb.f10().waitDialog().enter();
    kb.alt('B').until([&] { return !w->Bill_Tab_Open(); }, "the settlement confirmed");
    kb.alt('S').until([&] { return w->BtnAdd->isEnabled(); }, "the receipt saved");
    ASSERT_TRUE(kb.run(60));
    const QString key = Value("SELECT autotrno FROM mast_tra WHERE typetra = 'BR' AND fd_type = 'HB'").toString();
    ASSERT_DOUBLE_EQ(Value("SELECT SUM(rec_amt) FROM a_mast WHERE bill_no = 'S-117'").toDouble(), 20000);

    kb.alt('E').until([&] { return w->MaskEdBox1[0]->hasFocus(); }, "the date of the receipt in edit");
    ASSERT_TRUE(kb.run(60));
    for (int box = 0; box < 6 && !w->TDB1->hasFocus(); ++box) {
        kb.enter();
        ASSERT_TRUE(kb.run(60));
    }
    kb.until([&] { return w->TDB1->hasFocus() && w->TDB1->row() == 0; }, "the receipt's line");
    kb.enter() // from the line's code on to its amount
        .until([&] { return w->TDB1->col() == Col_Amount; }, "the line's amount")
        .type("18000").enter()
        .answer("Against Bill Exits,Can't Change Amount", Qt::Key_Y)
        .check([&] {
            EXPECT_EQ(w->Line(0, Col_Amount), "18000");
            EXPECT_EQ(w->MyNumAmt->text(), "18000.00") << "the header follows the cut line";
        })
        .key(Qt::Key_Insert)
        .type("ZEBRA").enter()
        .check([&] { Past_The_Name(*w); })
        .key(Qt::Key_F6) // the amount of the line above
        .check([&] {
            EXPECT_EQ(w->Line(1, Col_Amount), "18000");
            EXPECT_EQ(w->MyNumAmt->text(), "36000.00") << "the header follows the copied amount";
        })
        .alt('S')
        .until([&] { return w->BtnAdd->isEnabled(); }, "the edit saved");
    ASSERT_TRUE(kb.run(60));
    EXPECT_DOUBLE_EQ(Value("SELECT amount FROM mast_tra WHERE autotrno = '" + key + "'").toDouble(), 36000);
    EXPECT_DOUBLE_EQ(Value("SELECT SUM(amount) FROM mast_trm WHERE autotrno = '" + key + "'").toDouble(), 36000);
    EXPECT_DOUBLE_EQ(Value("SELECT COALESCE(SUM(rec_amt), 0) FROM a_mast WHERE bill_no = 'S-117'").toDouble(), 0);
    EXPECT_DOUBLE_EQ(Balance("HDFC"), 36000);
    EXPECT_DOUBLE_EQ(Balance("RAJ01"), 25000 - 18000);
}

// Money for two bills settled in the adjustment tab with Enter alone: Enter
// after the first bill's T.D.S. goes on to a new row for the second bill
// (the shown-only date and party cells are not stops), as Insert would.
TEST_F(Voucher_Keyboard, EnterAfterABillsTdsGoesOnToTheNextBill)
{
    {
        const Opening_Party raj = Find_Opening_Party(Year_Conn, QStringLiteral("RAJ01"));
        ASSERT_TRUE(raj.found);
        Opening_Bill bill = Add_Opening_Bill(Year_Conn, raj);
        bill.date = QDate(2026, 3, 20);
        bill.billNo = QStringLiteral("S-118");
        bill.amount = 10000;
        Save_Opening_Bill(Year_Conn, bill);
        Release_Opening_Party(Year_Conn, raj.id);
    }
    auto w = Open_Window();
    test::Keyboard kb;
    kb.alt('A').type("BR").enter();
    kb.type("HB").enter();
    kb.type("09052026").enter();
    kb.until([&] { return w->Text1[4]->hasFocus(); }, "the narration box after the date");
    kb.type("Cheque 402118").enter();
    kb.type("RAJ01").enter();
    kb.check([&] { Past_The_Name(*w); });
    kb.type("33000").enter();
    kb.key(Qt::Key_F5);
    kb.until([&] { return w->Bill_Tab_Open() && w->TDB2->hasFocus(); }, "the bill-adjustment tab");
    kb.f10().waitDialog().enter();
    kb.check([&] { EXPECT_EQ(w->Bill_Array.value(0, Bill_Number).toString(), "S-117"); });
    kb.enter().type("24000").enter().type("400").enter().type("600").enter();
    kb.check([&] {
        EXPECT_EQ(w->Bill_Array.rowCount(), 2) << "Enter after the T.D.S. offers the next bill's row";
        EXPECT_EQ(w->TDB2->row(), 1);
        EXPECT_EQ(w->TDB2->col(), Bill_Number);
        EXPECT_EQ(w->Bill_Array.value(1, Bill_Kind).toString(), "P");
    });
    kb.f10().waitDialog().key(Qt::Key_Down).enter();
    kb.check([&] {
        EXPECT_EQ(w->Bill_Array.value(1, Bill_Number).toString(), "S-118");
        EXPECT_DOUBLE_EQ(w->Bill_Array.value(1, Bill_Amount).toDouble(), 9000) << "what is left of the money";
    });
    kb.alt('B').until([&] { return !w->Bill_Tab_Open(); }, "the settlement confirmed");
    kb.alt('S').until([&] { return w->BtnAdd->isEnabled(); }, "the receipt saved");
    ASSERT_TRUE(kb.run(60));

    const auto settled = [](const char *bill, const char *column) {
        return Value(QStringLiteral("SELECT SUM(%1) FROM b_mast WHERE bill_no = '%2'").arg(column, bill)).toDouble();
    };
    EXPECT_DOUBLE_EQ(settled("S-117", "rec_amt"), 24000);
    EXPECT_DOUBLE_EQ(settled("S-117", "kapatamt"), 400);
    EXPECT_DOUBLE_EQ(settled("S-117", "tdsamt"), 600);
    EXPECT_DOUBLE_EQ(settled("S-118", "rec_amt"), 9000);
    EXPECT_DOUBLE_EQ(Value("SELECT rec_amt FROM a_mast WHERE bill_no = 'S-117'").toDouble(), 25000);
    EXPECT_DOUBLE_EQ(Value("SELECT rec_amt FROM a_mast WHERE bill_no = 'S-118'").toDouble(), 9000);
}

// A receipt of 370,000 from RAJ SAW MILL settling two bills, the first
// with a kasar discount of 6,420, then edited to 360,000 and its
// settlements let go. The line's Closing Bal shown before the save is the
// balance the save stores, and the discount journal of the settlement goes
// with it: no journal of 0.00 stays behind, counted among the vouchers.
TEST_F(Voucher_Keyboard, AReceiptEditedPastItsSettlementsShowsTheSavedBalanceAndLeavesNoEmptyJournal)
{
    {
        const Opening_Party raj = Find_Opening_Party(Year_Conn, QStringLiteral("RAJ01"));
        ASSERT_TRUE(raj.found);
        Opening_Bill bill = Add_Opening_Bill(Year_Conn, raj);
        bill.date = QDate(2026, 3, 20);
        bill.billNo = QStringLiteral("S-119");
        bill.amount = 351420;
        Save_Opening_Bill(Year_Conn, bill);
        Release_Opening_Party(Year_Conn, raj.id);
    }
    auto w = Open_Window();
    test::Keyboard kb;
    kb.alt('A').type("BR").enter().type("HB").enter().type("08052026").enter();
    kb.until([&] { return w->Text1[4]->hasFocus(); }, "the narration box after the date");
    kb.type("Cheque 402119").enter().type("RAJ01").enter();
    kb.check([&] { Past_The_Name(*w); });
    kb.type("370000").enter().key(Qt::Key_F5);
    kb.until([&] { return w->Bill_Tab_Open() && w->TDB2->hasFocus(); }, "the bill-adjustment tab");
    kb.f10().waitDialog().enter();
    kb.enter().type("18580").enter().type("6420").enter().enter();
    kb.f10().waitDialog().key(Qt::Key_Down).enter();
    kb.check([&] {
        EXPECT_EQ(w->Bill_Array.value(1, Bill_Number).toString(), "S-119");
        EXPECT_DOUBLE_EQ(w->Bill_Array.value(1, Bill_Amount).toDouble(), 351420);
    });
    kb.alt('B').until([&] { return !w->Bill_Tab_Open(); }, "the settlements confirmed");
    kb.alt('S').until([&] { return w->BtnAdd->isEnabled(); }, "the receipt saved");
    ASSERT_TRUE(kb.run(90));
    const QString key = Value("SELECT autotrno FROM mast_tra WHERE typetra = 'BR' AND fd_type = 'HB'").toString();
    ASSERT_DOUBLE_EQ(Value("SELECT SUM(kapatamt) FROM b_mast WHERE autotrno = '" + key + "'").toDouble(), 6420);
    ASSERT_DOUBLE_EQ(Value("SELECT amount FROM mast_tra WHERE tr_des = 'Kapat Auto Entry'").toDouble(), 6420);
    ASSERT_DOUBLE_EQ(Balance("RAJ01"), 25000 - 370000 - 6420);

    kb.alt('E').until([&] { return w->MaskEdBox1[0]->hasFocus(); }, "the date of the receipt in edit");
    ASSERT_TRUE(kb.run(60));
    for (int box = 0; box < 6 && !w->TDB1->hasFocus(); ++box) {
        kb.enter();
        ASSERT_TRUE(kb.run(60));
    }
    QString shown;
    kb.until([&] { return w->TDB1->hasFocus() && w->TDB1->row() == 0; }, "the receipt's line")
        .enter()
        .until([&] { return w->TDB1->col() == Col_Amount; }, "the line's amount")
        .type("360000").enter()
        .answer("Against Bill Exits,Can't Change Amount", Qt::Key_Y)
        .check([&] {
            shown = w->Line(0, Col_Balance);
            EXPECT_EQ(w->MyNumAmt->text(), "360000.00");
        })
        .alt('S')
        .until([&] { return w->BtnAdd->isEnabled(); }, "the edit saved");
    ASSERT_TRUE(kb.run(60));

    EXPECT_DOUBLE_EQ(Balance("RAJ01"), 25000 - 360000) << "the discount went with its settlement";
    EXPECT_EQ(shown, "-335000.00") << "the Closing Bal shown before the save is the balance saved";
    EXPECT_DOUBLE_EQ(Balance("HDFC"), 360000);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM b_mast WHERE autotrno = '" + key + "'").toInt(), 0);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM mast_tra WHERE typetra = 'MJ'").toInt(), 0) << "no journal of 0.00 stays";
    EXPECT_EQ(Value("SELECT COUNT(*) FROM mast_trm WHERE typetra = 'MJ'").toInt(), 0);
    EXPECT_EQ(w->Label4->text(), "Total Records : 2");
}

// A clerk keys a receipt of 20,000 and a kasar of 500 against the bill S-117
// and confirms the bill tab; the administrator then runs the posting rebuild
// on another computer, going on past the question about users still in
// their windows. The receipt's place stays the clerk's: Save stores it once,
// in that place, its bill settled once and its discount journalled once,
// and no box speaks of a lost connection. A third workstation opening the
// voucher window afterwards (its clean-up of places left behind) leaves the
// bill settled.
TEST_F(Voucher_Keyboard, AReceiptKeyedWhileThePostingIsRebuiltElsewhereIsSavedOnceWithItsBillSettledOnce)
{
    ASSERT_TRUE(Enter_Entry_Form(QStringLiteral("TRANSACTION"))) << "the clerk registered as the menu registers him";
    auto w = Open_Window();
    test::Keyboard kb;
    kb.alt('A').type("BR").enter().type("HB").enter().type("08052026").enter();
    kb.until([&] { return w->Text1[4]->hasFocus(); }, "the narration box after the date");
    kb.type("Cheque 402120").enter().type("RAJ01").enter();
    kb.check([&] { Past_The_Name(*w); });
    kb.type("20000").enter().key(Qt::Key_F5);
    kb.until([&] { return w->Bill_Tab_Open() && w->TDB2->hasFocus(); }, "the bill-adjustment tab");
    kb.f10().waitDialog().enter();
    kb.enter().type("20000").enter().type("500").enter();
    kb.alt('B').until([&] { return !w->Bill_Tab_Open(); }, "the settlement confirmed");
    ASSERT_TRUE(kb.run(60));
    const qint64 place = w->Current_Id;
    const QString received = QStringLiteral("SELECT rec_amt FROM a_mast WHERE bill_no = 'S-117'");
    ASSERT_DOUBLE_EQ(Value(received).toDouble(), 20500);

    db::Connection admin;
    admin.open(test::Server_Params(Year_Conn.databaseName()));
    QVector<Msg_Box_Call> posting;
    test::As_Other_Session(admin, [&] {
        test::Box_Answers answers;
        answers.queue(vbYes);
        Post_Mode = QStringLiteral("All");
        WaitFrm job;
        job.Form_Load();
        job.Command2_Click();
        posting = answers.calls();
    });
    ASSERT_GE(posting.size(), 2);
    EXPECT_EQ(posting[0].prompt, "Other Users Exists in Entry....Let them Finish !!!! Want to continue");
    EXPECT_EQ(posting[1].prompt, " Posting Completed..");
    EXPECT_EQ(Value(QStringLiteral("SELECT InEdit FROM mast_tra WHERE id = %1").arg(place)).toInt(), 1)
        << "the place being keyed keeps its flag";
    EXPECT_DOUBLE_EQ(Value(received).toDouble(), 20500) << "the confirmed settlement stays in the bill";

    kb.alt('S').until([&] { return w->BtnAdd->isEnabled() || !test::Open_Box_Text().isEmpty(); }, "the receipt saved");
    kb.check([&] {
        // A box the clerk reads and closes with Enter; the checks below say what it should not have said.
        if (!test::Open_Box_Text().isEmpty()) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QApplication::sendEvent(test::Focus(), &press);
        }
    });
    kb.until([&] { return test::Open_Box_Text().isEmpty(); }, "the box closed");
    ASSERT_TRUE(kb.run(60));
    EXPECT_TRUE(kb.boxes().isEmpty()) << kb.boxes().join(" | ").toStdString();
    EXPECT_EQ(Entry_Mode, "") << "saved";
    const QString stored = QStringLiteral("typetra = 'BR' AND fd_type = 'HB'");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM mast_tra WHERE " + stored).toInt(), 1) << "stored once";
    EXPECT_EQ(Value("SELECT id FROM mast_tra WHERE " + stored).toLongLong(), place) << "in the place it was keyed in";
    const QString key = Value("SELECT autotrno FROM mast_tra WHERE " + stored).toString();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM b_mast WHERE autotrno = '" + key + "'").toInt(), 1);
    EXPECT_DOUBLE_EQ(Value("SELECT SUM(rec_amt) FROM b_mast WHERE autotrno = '" + key + "'").toDouble(), 20000);
    EXPECT_DOUBLE_EQ(Value("SELECT SUM(kapatamt) FROM b_mast WHERE autotrno = '" + key + "'").toDouble(), 500);

    // Another workstation opens the voucher window.
    db::Connection third;
    third.open(test::Server_Params(Year_Conn.databaseName()));
    test::As_Other_Session(third, [&] {
        FrmTransnew other;
        other.Form_Load();
    });
    const int unsettled = Value(received).toDouble() < 20500 - 0.005 ? 1 : 0;
    std::printf("[ count ] bills left unsettled by a posting rebuild beside a keying clerk: %d of 1\n", unsettled);
    EXPECT_DOUBLE_EQ(Value(received).toDouble(), 20500) << "the bill still settled";
    EXPECT_DOUBLE_EQ(Balance("RAJ01"), 25000 - 20000 - 500);
    EXPECT_DOUBLE_EQ(Balance("HDFC"), 20000);
    EXPECT_DOUBLE_EQ(Value("SELECT SUM(amount) FROM mast_tra WHERE tr_des = 'Kapat Auto Entry'").toDouble(), 500)
        << "the discount journalled once";
    Leave_Entry_Form(QStringLiteral("TRANSACTION"));
    test::Expect_Sound_Books(Year_Conn);
}

// 24,000 received on the bill S-117 of 25,000, with a kasar discount of
// 1,500: past what the bill has pending. The clerk is told the bill, its
// pending and the figures he keyed, which all stay for him to mend; a
// confirm of them is refused, and a lowered amount goes through.
TEST_F(Voucher_Keyboard, AnAmountAndDiscountPastTheBillsPendingAreRefusedByNameAndKeptAsKeyed)
{
    auto w = Open_Window();
    test::Keyboard kb;
    kb.alt('A').type("BR").enter().type("HB").enter().type("08052026").enter();
    kb.until([&] { return w->Text1[4]->hasFocus(); }, "the narration box after the date");
    kb.type("Cheque 402120").enter().type("RAJ01").enter();
    kb.check([&] { Past_The_Name(*w); });
    kb.type("24000").enter().key(Qt::Key_F5);
    kb.until([&] { return w->Bill_Tab_Open() && w->TDB2->hasFocus(); }, "the bill-adjustment tab");
    kb.f10().waitDialog().enter();
    const QString refusal = QStringLiteral("Bill No. S-117 has 25000.00 pending: the amount 24000.00 and the discount 1500.00 come "
                                           "to 25500.00. Please lower one of them; nothing keyed was changed.");
    kb.enter().type("24000").enter().type("1500").enter().answer(refusal);
    kb.check([&] {
        EXPECT_EQ(w->Bill_Array.value(0, Bill_Amount).toString(), "24000");
        EXPECT_EQ(w->Bill_Array.value(0, Bill_Kasar).toString(), "1500") << "the discount keyed stays";
        EXPECT_EQ(w->TDB2->col(), Bill_Amount);
    });
    kb.alt('B').answer(Bill_Overdrawn_Message("S-117", 25000));
    kb.check([&] { EXPECT_TRUE(w->Bill_Tab_Open()); });
    ASSERT_TRUE(kb.run(60));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM b_mast").toInt(), 0);

    // The amount lowered to what leaves room for the discount; the rest of
    // the line stays on account.
    kb.until([&] { return (test::Focus() == w->TDB2 || w->TDB2->isAncestorOf(test::Focus())) && w->TDB2->col() == Bill_Amount; },
             "the bill's amount");
    kb.type("23500").enter();
    kb.alt('B').answer("500.00 of the line stays on account, settling no bill.");
    kb.until([&] { return !w->Bill_Tab_Open(); }, "the settlement confirmed");
    kb.alt('S').until([&] { return w->BtnAdd->isEnabled(); }, "the receipt saved");
    ASSERT_TRUE(kb.run(60));
    EXPECT_DOUBLE_EQ(Value("SELECT rec_amt FROM b_mast").toDouble(), 23500);
    EXPECT_DOUBLE_EQ(Value("SELECT kapatamt FROM b_mast").toDouble(), 1500);
    EXPECT_DOUBLE_EQ(Value("SELECT rec_amt FROM a_mast WHERE bill_no = 'S-117'").toDouble(), 25000);
    EXPECT_DOUBLE_EQ(Balance("RAJ01"), 25000 - 24000 - 1500);
}

// Waits until `done` holds with no box on top, each box that comes
// meanwhile answered with Enter whatever it says, its text kept in `seen`
// for the test to read afterwards.
void Answer_Boxes_Until(test::Keyboard &kb, QStringList &seen, std::function<bool()> done, const QString &what)
{
    kb.until(
        [&seen, done] {
            const QString box = test::Open_Box_Text();
            if (box.isEmpty())
                return done();
            seen << box;
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QApplication::sendEvent(test::Focus(), &press);
            return false;
        },
        what, 30000);
}

// Whether a box said `words`; else every box, for the failure.
testing::AssertionResult Box_Said(const QStringList &seen, const QString &words)
{
    for (const QString &box : seen)
        if (box.contains(words))
            return testing::AssertionSuccess();
    return testing::AssertionFailure() << "no box said \"" << words.toStdString() << "\"; shown: " << seen.join(" | ").toStdString();
}

// The server goes away right after it has answered the COMMIT of a store
// (killed, restarted, its network gone): the store is in the books, and the
// window's next step, showing it again, cannot reach the server. The clerk
// is told it was stored and the window leaves the entry; Alt+S pressed
// again once the server answers stores nothing a second time. A new bank
// receipt, the Save of its edit, a cash payment, and the bill tab's OK
// followed by its receipt's Save. Before, each was told "Nothing was
// stored" and Save again stored the voucher a second time in a new place.
TEST_F(Voucher_Keyboard, AStoreWhoseServerWentRightAfterItsCommitIsToldStoredAndSaveAgainStoresNothingTwice)
{
    test::Failing_Network net;
    std::unique_ptr<FrmTransnew> w;
    // The next told store's COMMIT: its answer reaches the window, then the server goes.
    auto serverGoesAfterTheCommit = [&] {
        net.network.downAfter("COMMIT");
        net.network.onlyAfter("SET token = ");
    };
    auto lines = [&](const char *code, double amount) {
        return Value(QStringLiteral("SELECT COUNT(*) FROM mast_trm WHERE code = %1 AND amount = %2").arg(Id(code)).arg(amount)).toInt();
    };
    struct Case {
        const char *what;
        bool newWindow;                             // keyed in a window opened for it
        std::function<void(test::Keyboard &)> keys; // up to the store, the server still there
        char store;                                 // the letter that stores
        const char *told;                           // what the box of the store says
        bool entryLeft;                             // the voucher's entry ends with the store
        std::function<void()> check;                // once Save was pressed again
    };
    // Vouchers that Save pressed again stored a second time.
    int duplicates = 0;
    auto stored = [&](const char *code, double amount) {
        duplicates += qMax(0, lines(code, amount) - 1);
        EXPECT_EQ(lines(code, amount), 1) << "stored once";
    };
    const std::vector<Case> cases = {
        {"a new bank receipt", true,
         [&](test::Keyboard &kb) {
             kb.alt('A').type("BR").enter().type("HB").enter().type("08052026").enter();
             kb.until([&] { return w->Text1[4]->hasFocus(); }, "the narration box after the date");
             kb.type("Cheque 5512").enter().type("RAJ01").enter().check([&] { Past_The_Name(*w); }).type("1000").enter();
         },
         'S', "was saved under that number, and cannot be shown now", true,
         [&] {
             stored("RAJ01", 1000);
             EXPECT_EQ(Value("SELECT COUNT(*) FROM mast_tra WHERE typetra = 'BR' AND fd_type = 'HB'").toInt(), 1);
         }},
        {"the Save of that receipt's edit", false,
         [&](test::Keyboard &kb) {
             kb.alt('E').until([&] { return Entry_Mode == "EDIT"; }, "the receipt in edit");
             kb.until([&] { return w->MaskEdBox1[0]->hasFocus(); }, "the date of the receipt in edit");
             for (int box = 0; box < 6; ++box)
                 kb.check([&] {
                     if (!w->TDB1->hasFocus()) {
                         QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
                         QApplication::sendEvent(test::Focus(), &press);
                     }
                 });
             kb.until([&] { return w->TDB1->hasFocus() && w->TDB1->row() == 0; }, "the receipt's line");
             kb.enter().until([&] { return w->TDB1->col() == Col_Amount; }, "the line's amount").type("1500").enter();
         },
         'S', "was saved under that number, and cannot be shown now", true,
         [&] {
             EXPECT_EQ(lines("RAJ01", 1500), 1) << "the edit stored once";
             EXPECT_EQ(lines("RAJ01", 1000), 0);
             EXPECT_DOUBLE_EQ(Balance("HDFC"), 1500);
         }},
        {"a cash payment", true,
         [&](test::Keyboard &kb) {
             kb.alt('A').type("CP").enter().type("CA").enter().type("09052026").enter();
             kb.until([&] { return w->Text1[4]->hasFocus(); }, "the narration box after the date");
             kb.type("Part payment").enter().type("MOHAN").enter().type("12000").enter();
         },
         'S', "was saved under that number, and cannot be shown now", true,
         [&] {
             stored("MOHAN", 12000);
             EXPECT_DOUBLE_EQ(Balance("MOHAN"), 12000);
         }},
        {"the bill tab's OK, then the receipt's Save", true,
         [&](test::Keyboard &kb) {
             kb.alt('A').type("BR").enter().type("HB").enter().type("10052026").enter();
             kb.until([&] { return w->Text1[4]->hasFocus(); }, "the narration box after the date");
             kb.type("Cheque 402117").enter().type("RAJ01").enter().check([&] { Past_The_Name(*w); });
             kb.type("20000").enter().key(Qt::Key_F5);
             kb.until([&] { return w->Bill_Tab_Open() && w->TDB2->hasFocus(); }, "the bill-adjustment tab");
             kb.f10().waitDialog().enter();
         },
         'B', "were stored, and cannot be shown now", false,
         [&] {
             stored("RAJ01", 20000);
             const QString key = Value("SELECT autotrno FROM mast_trm WHERE amount = 20000").toString();
             EXPECT_EQ(Value("SELECT COUNT(*) FROM b_mast WHERE autotrno = '" + key + "'").toInt(), 1) << "settled once";
             EXPECT_DOUBLE_EQ(Value("SELECT rec_amt FROM a_mast WHERE bill_no = 'S-117'").toDouble(), 20000);
             EXPECT_DOUBLE_EQ(Balance("RAJ01"), 25000 - 1500 - 20000);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.newWindow)
            net.Act([&] {
                if (w)
                    w->close();
                w = Open_Window();
            });
        QStringList seen;
        test::Keyboard kb;
        c.keys(kb);
        kb.check(serverGoesAfterTheCommit).alt(c.store);
        Answer_Boxes_Until(kb, seen, [&] { return !seen.isEmpty(); }, "the store's box");
        kb.check([&] {
            EXPECT_TRUE(net.network.cut());
            EXPECT_TRUE(Box_Said(seen, c.told));
            for (const QString &box : seen)
                EXPECT_FALSE(box.contains("Nothing was stored")) << seen.join("\n | ").toStdString();
            if (c.entryLeft) {
                EXPECT_EQ(Entry_Mode, "") << "a second Save would store it twice";
                EXPECT_FALSE(w->BtnSave->isEnabled());
            } else {
                EXPECT_FALSE(w->Bill_Tab_Open());
                EXPECT_EQ(Entry_Mode, "ADD") << "the receipt still being keyed";
            }
        });
        // The server answers again; the clerk presses Save.
        kb.check([&] { net.network.refuseNew = false; }).alt('S');
        Answer_Boxes_Until(kb, seen, [&] { return Entry_Mode.isEmpty(); }, "Save pressed again");
        net.Act([&] { EXPECT_TRUE(kb.run(120)); });
        c.check();
    }
    std::printf("[ count ] Save again after an answered COMMIT stored %d duplicates\n", duplicates);
    net.Act([&] { w->close(); });
    test::Expect_Sound_Books(Year_Conn);
}

// A Cancel pressed while the server restarts reaches nothing: no connection
// is made, and the clerk is told that the cancel was not finished and that
// the server could not be reached, never that the program connected again
// and found anything. Once it answers, Cancel gives the entry up.
TEST_F(Voucher_Keyboard, ACancelWhileTheServerRestartsSaysOnlyWhatWasSeen)
{
    test::Failing_Network net;
    std::unique_ptr<FrmTransnew> w;
    net.Act([&] { w = Open_Window(); });
    struct Case {
        const char *what;
        std::function<void(test::Keyboard &)> keys;
        const char *told;
        const char *mode; // the entry the window stays in
    };
    const std::vector<Case> cases = {
        {"the cancel of a new receipt",
         [&](test::Keyboard &kb) {
             kb.alt('A').type("BR").enter().type("HB").enter().type("08052026").enter();
             kb.until([&] { return w->Text1[4]->hasFocus(); }, "the narration box after the date");
             kb.type("Cheque 5512").enter().type("RAJ01").enter().check([&] { Past_The_Name(*w); }).type("1000").enter();
         },
         "was not cancelled: the connection to the server was lost before the cancel was finished", "ADD"},
        {"the cancel of an edit",
         [&](test::Keyboard &kb) { kb.alt('E').until([&] { return Entry_Mode == "EDIT"; }, "the receipt in edit"); },
         "The edit of voucher BR No. 1 was not cancelled: the connection to the server was lost before the cancel was finished",
         "EDIT"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList seen;
        test::Keyboard kb;
        c.keys(kb);
        kb.check([&] { net.network.down(); }).alt('C');
        Answer_Boxes_Until(kb, seen, [&] { return !seen.isEmpty(); }, "the cancel's box");
        kb.check([&] {
            EXPECT_TRUE(Box_Said(seen, c.told));
            for (const QString &box : seen)
                EXPECT_FALSE(box.contains("onnected again")) << box.toStdString();
            EXPECT_EQ(Entry_Mode, c.mode) << "what was keyed stays on the screen";
        });
        kb.check([&] { net.network.refuseNew = false; }).alt('C');
        Answer_Boxes_Until(kb, seen, [&] { return Entry_Mode.isEmpty(); }, "the entry given up");
        net.Act([&] { EXPECT_TRUE(kb.run(120)); });
    }
    EXPECT_EQ(Value("SELECT COUNT(*) FROM mast_tra").toInt(), 1) << "the earlier receipt alone";
    EXPECT_DOUBLE_EQ(Balance("SBI"), 1500);
    test::Expect_Sound_Books(Year_Conn);
}

// Two programs run on one computer, ACCOUNTS-PC, by the same clerk: the
// first has the day's receipt open in Edit; the second, asking for it, is
// told who has it and in which of the computer's programs.
TEST_F(Voucher_Keyboard, AReceiptOpenInAnotherProgramOnTheSameComputerNamesThatProgram)
{
    const QString user = User_Name, computer = Workstation_Name, program = Program_Number;
    struct Restore {
        QString user, computer, program;
        ~Restore() { User_Name = user, Workstation_Name = computer, Program_Number = program; }
    } restore{user, computer, program};
    User_Name = QStringLiteral("RAMESH");
    Workstation_Name = QStringLiteral("ACCOUNTS-PC");
    const qint64 id = Value("SELECT id FROM mast_tra WHERE typetra = 'BR'").toLongLong();
    const QString key = Value("SELECT autotrno FROM mast_tra WHERE typetra = 'BR'").toString();

    db::Connection first;
    first.open(test::Server_Params(Year_Conn.databaseName()));
    Program_Number = QStringLiteral("4711");
    test::As_Other_Session(first, [&] { ASSERT_EQ(Begin_Voucher_Edit(Year_Conn, id).refused, Voucher_Refused::None); });

    Program_Number = QStringLiteral("4712");
    auto w = Open_Window();
    test::Keyboard kb;
    kb.alt('E').answer(QStringLiteral("Some One is using this Record.. So you can't Edit it.. !!!!\r"
                                      "RAMESH has it open in Edit on ACCOUNTS-PC (program 4711)."));
    kb.check([&] { EXPECT_EQ(Entry_Mode, ""); });
    ASSERT_TRUE(kb.run(60));
    EXPECT_TRUE(kb.boxes().contains(QStringLiteral("Some One is using this Record.. So you can't Edit it.. !!!!\r"
                                                   "RAMESH has it open in Edit on ACCOUNTS-PC (program 4711).")))
        << kb.boxes().join(" | ").toStdString();
    w->close();

    Program_Number = QStringLiteral("4711");
    test::As_Other_Session(first, [&] { Cancel_Voucher_Edit(Year_Conn, id, {key + QStringLiteral("001")}); });
    first.close();
    test::Expect_Sound_Books(Year_Conn);
}

// "31042026", a day April lacks, left while every box is answered at once,
// as the tests answer them: by Tab, Return, a click on the account box, the
// narration, the lines or Save, or Save's letter. Each leaving says
// "Invalid Date" once, empties the date and keeps the focus there; the
// account box the focus passed on its way back runs no check of its own (the
// two checks called each other until the program fell over), and the click
// or the letter reaches nothing.
// A good date typed then moves on as it would have at first.
TEST_F(Voucher_Keyboard, ADayTheMonthLacksSaysInvalidDateOnceHoweverTheDateIsLeft)
{
    using Leave = std::function<void(test::Keyboard &, FrmTransnew &)>;
    const std::pair<const char *, Leave> cases[] = {
        {"Tab", [](test::Keyboard &kb, FrmTransnew &) { kb.tab(); }},
        {"Return", [](test::Keyboard &kb, FrmTransnew &) { kb.enter(); }},
        {"a click on the account box", [](test::Keyboard &kb, FrmTransnew &w) { kb.click([&w] { return w.Text1[2]; }); }},
        {"a click on the narration", [](test::Keyboard &kb, FrmTransnew &w) { kb.click([&w] { return w.Text1[4]; }); }},
        {"a click on the lines", [](test::Keyboard &kb, FrmTransnew &w) { kb.click([&w] { return w.TDB1; }); }},
        {"a click on Save", [](test::Keyboard &kb, FrmTransnew &w) { kb.click([&w] { return w.BtnSave; }); }},
        // Save's letter leaves the date as the click does.
        {"Alt+S", [](test::Keyboard &kb, FrmTransnew &) { kb.altKey('s'); }},
        // Told once, the emptied date keeps the focus when left again.
        {"Tab, then a click on the account box and one on Save",
         [](test::Keyboard &kb, FrmTransnew &w) {
             kb.tab();
             kb.click([&w] { return w.Text1[2]; });
             kb.click([&w] { return w.BtnSave; });
         }},
        {"Tab, then a click back into the date", [](test::Keyboard &kb, FrmTransnew &w) {
             kb.tab();
             kb.click([&w] { return w.MaskEdBox1[0]; });
         }},
    };
    for (const auto &[what, leave] : cases) {
        SCOPED_TRACE(what);
        auto w = Open_Window();
        std::optional<test::Box_Answers> answers;
        test::Keyboard kb;
        kb.alt('A').type("BP").enter().enter();
        kb.until([&] { return w->MaskEdBox1[0]->hasFocus(); }, "the date after the document type");
        kb.check([&] { answers.emplace(); });
        kb.type("31042026");
        leave(kb, *w);
        kb.check([&] {
            QStringList said;
            for (const Msg_Box_Call &call : answers->calls())
                said << call.prompt;
            EXPECT_EQ(said, QStringList{QStringLiteral("Invalid Date")});
            EXPECT_EQ(test::Focus(), w->MaskEdBox1[0]);
            EXPECT_TRUE(w->MaskEdBox1[0]->isBlank()) << w->MaskEdBox1[0]->maskText().toStdString();
            EXPECT_EQ(Entry_Mode, "ADD") << "nothing saved or given up";
            answers->clear();
        });
        kb.type("05052026").enter();
        kb.check([&] {
            EXPECT_TRUE(answers->calls().isEmpty()) << answers->lastPrompt().toStdString();
            EXPECT_EQ(test::Focus(), w->Text1[2]) << "the account box after the date";
            EXPECT_EQ(w->MaskEdBox1[0]->maskText(), "05/05/2026");
        });
        ASSERT_TRUE(kb.run(60));
        answers.reset();
        w->btnCancel_Click();
    }
    EXPECT_EQ(Value("SELECT COUNT(*) FROM mast_tra WHERE typetra = 'BP'").toInt(), 0);
}

// The same date left by Tab with the box answered by a key, as a person
// answers it inside the box's own event loop: "Invalid Date" once and the
// focus back on the emptied date, not "Blank Not allowed" for the account
// box and the two boxes in turn without end.
TEST_F(Voucher_Keyboard, ADayTheMonthLacksAnsweredByAPersonSaysInvalidDateOnce)
{
    auto w = Open_Window();
    test::Keyboard kb;
    kb.alt('A').type("BP").enter().enter();
    kb.until([&] { return w->MaskEdBox1[0]->hasFocus(); }, "the date after the document type");
    kb.type("31042026").tab().answer("Invalid Date");
    kb.check([&] {
        EXPECT_EQ(test::Open_Box_Text(), "");
        EXPECT_EQ(test::Focus(), w->MaskEdBox1[0]);
        EXPECT_TRUE(w->MaskEdBox1[0]->isBlank()) << w->MaskEdBox1[0]->maskText().toStdString();
    });
    kb.type("05052026").enter().until([&] { return test::Focus() == w->Text1[2]; }, "the account box after the date");
    ASSERT_TRUE(kb.run(60));
    EXPECT_EQ(kb.boxes(), QStringList{QStringLiteral("Invalid Date")});
    w->btnCancel_Click();
}

} // namespace

// The single-item purchase voucher of an unregistered seller: its proposed
// numbers and defaults, its amount per 20, its posting through save, edit,
// cancel and delete, its number check, and its edit flag between
// workstations.

#include "purchase_fixture.h"

#include "platform/maskdate.h"
#include "purchases/FrmPurEntry.h"
#include "support/deadlock.h"
#include "support/invariants.h"

#include <QKeyEvent>

namespace {

class Purchase_Voucher : public Purchase_Fixture {
protected:
    void SetUp() override
    {
        Purchase_Fixture::SetUp();
        // Srno '1' is the row this window takes its defaults from: the purchase account and, as
        // party, the Cash ledger. It goes in after the base SetUp, which empties EntryType.
        Year_Conn.exec(QString("INSERT INTO EntryType (Srno, AcAuto, PartyAuto) VALUES ('1', %1, %2)").arg(Purchase).arg(Cash));
    }
    // A credit voucher of 1000: 100 at 200 per 20.
    static void Key_Voucher(FrmPurEntry &w)
    {
        // Add comes first because it fills the defaults that the following lines overwrite. The
        // rate follows the quantity, since entering the rate works the amount out: 100 x 200 / 20
        // = 1000.
        w.CmdAdd_Click();
        w.MSK0->setMaskText("15/06/2018");
        w.txt[2]->setText("Ramesh Bhil");
        w.txt[9]->setText("100");
        w.txt[10]->setText("200");
        w.cboTranType->setCurrentText("Credit");
    }
    static QString Busy() { return "Another User Exists In Same Record... \r        Please Try After Some Time..."; }
};

TEST(Purchase_Voucher_Amount, RatePerTwentyInWholeRupeesHalfToEven)
{
    // The amount is rate x quantity / 20: 187.5 goes to 188, 2.5 to 2 and 3.5 to 4, each to the
    // even neighbour. A text counts as far as its leading digits go, so 12abc gives 12 x 5 / 20 =
    // 3, and an empty rate gives 0.
    const struct {
        const char *rate, *qty;
        double amount;
    } cases[] = {{"30", "125", 188}, {"30", "110", 165}, {"50", "1", 2}, {"10", "7", 4}, {"", "7", 0}, {"12abc", "5", 3}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(Purchase_Voucher_Amount(c.rate, c.qty), c.amount) << c.rate << " x " << c.qty;
}

TEST_F(Purchase_Voucher, NumbersAndDefaultsOfANewVoucher)
{
    FrmPurEntry w;
    w.Form_Load();
    EXPECT_FALSE(w.CmdEdit->isEnabled()) << "an empty table opens empty";
    EXPECT_EQ(w.LblREcNo->text(), "Total Records: 0");
    w.CmdAdd_Click();
    EXPECT_EQ(w.txt[0]->text(), "0001");
    EXPECT_EQ(w.txt[5]->text(), "Camel Cart");
    EXPECT_EQ(w.txt[8]->text(), "Timber");
    EXPECT_EQ(w.MSK0->maskText(), "31/03/2019") << "the last day of the year gone by, not today";
    EXPECT_EQ(w.cboTranType->currentText(), "Cash");
    EXPECT_EQ(w.txt[1]->text(), "PUR");
    EXPECT_EQ(w.lblAcName->text(), "Purchase GST");
    EXPECT_EQ(w.lblPartyAuto->text(), QString::number(Cash));
    ASSERT_TRUE(w.CmdCancel_Click());

    // The next number follows the highest stored, 0012. Loading the window shows that newest
    // voucher, whose vehicle then takes the place of the Camel Cart default.
    Year_Conn.exec("INSERT INTO PurchaseEntry (Autotrno, VoucherNo, Vehicle) VALUES (1, '0007', ''), (2, '0012', 'Truck')");
    w.Form_Load();
    w.CmdAdd_Click();
    EXPECT_EQ(w.txt[0]->text(), "0013");
    EXPECT_EQ(w.txt[5]->text(), "Truck") << "the vehicle of the voucher on screen";
}

TEST_F(Purchase_Voucher, TheRateWorksTheAmountOutAndAQuantityAloneDoesNot)
{
    FrmPurEntry w;
    w.Form_Load();
    w.CmdAdd_Click();
    w.txt[9]->setText("125");
    EXPECT_TRUE(w.txt[11]->text().isEmpty());
    w.txt[10]->setText("30");
    EXPECT_EQ(w.txt[11]->text(), "188");
    // A new quantity leaves the old 188 standing; 110 x 30 / 20 = 165 appears only once a key
    // reaches the rate box.
    w.txt[9]->setText("110");
    EXPECT_EQ(w.txt[11]->text(), "188");
    // End changes no text, so this shows that the recalculation hangs on the key press itself and
    // not on a changed rate.
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QApplication::sendEvent(w.txt[10], &end);
    EXPECT_EQ(w.txt[11]->text(), "165") << "any key in the rate box";
    w.txt[11]->setText("170");
    EXPECT_EQ(w.txt[11]->text(), "170") << "a typed amount stays";
}

// Walks one voucher through its life in a single window. A save moves the amount from the party to
// the account, Edit takes that posting back, and Save or Cancel posts again, so each step is
// checked by the two balances.
TEST_F(Purchase_Voucher, SaveEditCancelAndDeleteMoveTheAmountBetweenPartyAndAccount)
{
    FrmPurEntry w;
    w.Form_Load();
    Key_Voucher(w);
    ASSERT_TRUE(w.CmdSave_Click());
    const db::Recordset rs = Year_Conn.execute("SELECT VoucherNo, TranType, PartyName, Amount, AcAuto, PartyAuto, InEdit FROM PurchaseEntry");
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.text("VoucherNo"), "0001");
    EXPECT_EQ(rs.value("TranType").toInt(), 2);
    EXPECT_DOUBLE_EQ(rs.value("Amount").toDouble(), 1000);
    Expect_Balances({{Cash, -1000}, {Purchase, 1000}}, "after the save");
    EXPECT_EQ(w.LblREcNo->text(), "Total Records: 1");
    EXPECT_EQ(Count("a_mast"), 0) << "a voucher has no bill-wise row";

    w.CmdEdit_Click();
    ASSERT_TRUE(w.Is_Editing);
    EXPECT_FALSE(w.txt[0]->isEnabled()) << "the number stays";
    Expect_Balances({{Cash, 0}, {Purchase, 0}}, "during the edit");
    // The amount becomes 100 x 240 / 20 = 1200, and it must replace the first 1000 in the
    // balances, not come on top of it.
    w.txt[10]->setText("240");
    ASSERT_TRUE(w.CmdSave_Click());
    Expect_Balances({{Cash, -1200}, {Purchase, 1200}}, "after the edited save");

    w.CmdEdit_Click();
    // This makes the amount 2500 on screen; Cancel drops it and posts the stored 1200 again.
    w.txt[10]->setText("500");
    ASSERT_TRUE(w.CmdCancel_Click());
    Expect_Balances({{Cash, -1200}, {Purchase, 1200}}, "after the cancel");
    EXPECT_EQ(Number("SELECT InEdit FROM PurchaseEntry"), 0);
    EXPECT_EQ(w.txt[11]->text(), "1200.00") << "the stored voucher shown again";

    // The window has not seen voucher 900, which is written straight to the table, until Delete
    // reads the newest one again, even after a No. Its amount of 0 keeps it out of the balances.
    Year_Conn.exec("INSERT INTO PurchaseEntry (Autotrno, VoucherNo, Amount) VALUES (900, '0099', 0)");
    boxes.queue(vbNo);
    w.CmdDelete_Click();
    EXPECT_EQ(w.Current_Id, 900) << "No still moves to the newest voucher";
    // Steps back to the saved voucher, so that Delete removes that one and 900 is left to show.
    w.Navigate(2);
    ASSERT_NE(w.Current_Id, 900);
    boxes.queue(vbYes);
    w.CmdDelete_Click();
    EXPECT_EQ(boxes.lastPrompt(), " Record Deleted ");
    Expect_Balances({{Cash, 0}, {Purchase, 0}}, "after the delete");
    EXPECT_EQ(w.Current_Id, 900);
}

// A posting rebuild run from another workstation while the voucher is open
// in Edit leaves it out of the books, for the clerk's Save to post it once.
TEST_F(Purchase_Voucher, AnEditOpenThroughAPostingRebuildIsPostedOnceBySave)
{
    FrmPurEntry w;
    w.Form_Load();
    Key_Voucher(w);
    ASSERT_TRUE(w.CmdSave_Click());
    db::Connection clerk;
    clerk.open(test::Server_Params(Year_Conn.databaseName()));
    test::As_Other_Session(clerk, [&] { w.CmdEdit_Click(); });
    ASSERT_TRUE(w.Is_Editing);
    // The rebuild must respect InEdit: had it posted the stored 1000, the Save's 1200 would come
    // on top and leave 2200 in the ledgers.
    Rebuild_Postings(Year_Conn, Open_Year_Rebuild_Setup());
    Expect_Balances({{Cash, 0}, {Purchase, 0}}, "still out after the rebuild");
    EXPECT_EQ(Number("SELECT InEdit FROM PurchaseEntry"), 1);
    w.txt[10]->setText("240");
    test::As_Other_Session(clerk, [&] { EXPECT_TRUE(w.CmdSave_Click()); });
    Expect_Balances({{Cash, -1200}, {Purchase, 1200}}, "posted once as saved");
    test::Expect_Sound_Books(Year_Conn, boxes.calls());
}

TEST_F(Purchase_Voucher, TheVoucherNumberIsCheckedOnEnterAndAtSave)
{
    FrmPurEntry w;
    w.Form_Load();
    Key_Voucher(w);
    // Ten characters are refused and nine accepted, so the limit itself is excluded. The box
    // record is cleared each round because a good number is proved by an empty last prompt.
    for (const auto &[number, message] : {std::pair{QString(" "), QString("Please fill PO No")},
                                          std::pair{QString("1234567890"), QString("Invalid Bill No (Length must be less than 10)")},
                                          std::pair{QString("123456789"), QString()}}) {
        boxes.clear();
        w.txt[0]->setText(number);
        w.Txt_Enter(0);
        EXPECT_EQ(boxes.lastPrompt(), message);
    }
    // Save makes the check itself, so a number that did not go through Enter is refused as well.
    w.txt[0]->setText("1234567890");
    EXPECT_FALSE(w.CmdSave_Click());
    w.MSK0->setMaskText("31/03/2020");
    // With the number good again, the refusal can come only from the date.
    w.txt[0]->setText("0001");
    EXPECT_FALSE(w.CmdSave_Click()) << "a date outside the year";
    EXPECT_TRUE(boxes.lastPrompt().startsWith("Please Enter Date In Between"));
    EXPECT_EQ(Count("PurchaseEntry"), 0);
}

TEST_F(Purchase_Voucher, AVoucherAnotherUserEditsIsNeitherEditedNorDeleted)
{
    FrmPurEntry w;
    w.Form_Load();
    Key_Voucher(w);
    ASSERT_TRUE(w.CmdSave_Click());
    auto other = Other_Workstation();
    // The flag is set in the database alone, so the window can refuse only by reading it afresh at
    // the click.
    other->exec("UPDATE PurchaseEntry SET InEdit=1");
    w.CmdEdit_Click();
    EXPECT_EQ(boxes.lastPrompt(), Busy());
    EXPECT_FALSE(w.Is_Editing);
    // Yes is queued so that a declined question cannot be what keeps the voucher.
    boxes.queue(vbYes);
    w.CmdDelete_Click();
    EXPECT_EQ(boxes.lastPrompt(), Busy());
    EXPECT_EQ(Count("PurchaseEntry"), 1);
    Expect_Balances({{Cash, -1000}, {Purchase, 1000}}, "untouched by the refusals");

    // Closing the window mid-edit posts the voucher again and frees it.
    other->exec("UPDATE PurchaseEntry SET InEdit=0");
    w.CmdEdit_Click();
    ASSERT_TRUE(w.Is_Editing);
    w.reject();
    EXPECT_EQ(Number("SELECT InEdit FROM PurchaseEntry"), 0);
    Expect_Balances({{Cash, -1000}, {Purchase, 1000}}, "after closing mid-edit");
}

} // namespace

namespace {

// Without a party ledger in the defaults a Cash voucher pays out of the cash
// ledger; a voucher that would still post one side only is refused.
TEST_F(Purchase_Voucher, AVoucherNeverPostsOneSideOnly)
{
    constexpr int Cash_Ac = 95;
    // The fixture's own ledger named Cash is inserted without a FLGTYPE; the check below expects
    // it to stay at 0 while this one is credited.
    Year_Conn.exec(QString("INSERT INTO Master (Autotrno, AC_Code, AC_NAME, OP_BAL, CL_BAL, FLGTYPE) VALUES (%1, 'CASH A/C', 'CASH ACCOUNT', 0, 0, 'C')")
                       .arg(Cash_Ac));
    Year_Conn.exec("UPDATE EntryType SET PartyAuto = 0");
    FrmPurEntry w;
    w.Form_Load();
    Key_Voucher(w);
    w.cboTranType->setCurrentText("Cash");
    ASSERT_TRUE(w.CmdSave_Click());
    Expect_Balances({{Cash_Ac, -1000}, {Purchase, 1000}, {Cash, 0}}, "a cash voucher credits the cash ledger");
    EXPECT_EQ(Number("SELECT PartyAuto FROM PurchaseEntry"), Cash_Ac) << "stored, so a rebuild posts it alike";

    // A Credit voucher has no ledger to fall back on, so the missing party stops it.
    Key_Voucher(w);
    ASSERT_EQ(w.cboTranType->currentText(), "Credit");
    boxes.clear();
    EXPECT_FALSE(w.CmdSave_Click());
    EXPECT_TRUE(boxes.lastPrompt().startsWith("Party ledger is missing")) << boxes.lastPrompt().toStdString();
    // As a Cash voucher it has its party side again, which leaves the missing account as the only
    // fault.
    w.cboTranType->setCurrentText("Cash");
    w.lblAcAuto->setText("0");
    EXPECT_FALSE(w.CmdSave_Click());
    EXPECT_TRUE(boxes.lastPrompt().startsWith("Purchase account is missing")) << boxes.lastPrompt().toStdString();
    EXPECT_EQ(Count("PurchaseEntry"), 1);
    Expect_Balances({{Cash_Ac, -1000}, {Purchase, 1000}}, "untouched by the refusals");

    // The cash ledger goes and the account is put back, so this refusal is about the cash ledger
    // alone. It comes from the same window that found the ledger before, so the lookup is made at
    // the save.
    Year_Conn.exec(QString("DELETE FROM Master WHERE Autotrno = %1").arg(Cash_Ac));
    w.lblAcAuto->setText(QString::number(Purchase));
    EXPECT_FALSE(w.CmdSave_Click());
    EXPECT_TRUE(boxes.lastPrompt().startsWith("Cash ledger is missing")) << boxes.lastPrompt().toStdString();
}

} // namespace

/*
 * Exercises the opening bills of a party, from the functions that number, hold and total them up
 * to the OpeningBill window that edits them. Loading a party marks its opening bills as being
 * edited, which keeps other workstations out until the window is closed. Cells are checked and
 * stored when the cursor leaves them, and the bills' total is compared with the party's opening
 * balance on Exit. The tests therefore look at the window, the message boxes and the a_mast rows
 * together.
 */
#include "vouchers/OpeningBill.h"

#include "lookup/request.h"
#include "settlement_fixture.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>

#include <atomic>
#include <thread>

namespace {

class Opening_Bills : public Settlement_Fixture {
protected:
    // The base set-up has to come first, because the update changes nothing unless ledger 127 is
    // already there. The 10000 and the 30 credit days come back later as "10000 Dr" on the window
    // and as the days of a new bill.
    void SetUp() override
    {
        Settlement_Fixture::SetUp();
        Year_Conn.exec("update Master set OP_BAL = 10000, CDays = 30 where autotrno = 127");
    }
    void TearDown() override
    {
        // An opener left in place would outlast the test that set it, along with whatever it
        // captured.
        Set_Lookup_Window_Opener(nullptr);
        Settlement_Fixture::TearDown();
    }

    static void Opening(const QString &key, const QString &billNo, int party, double amount, int purchase,
                        double received = 0, const QString &date = "2019-03-01")
    {
        // The first arg call fills %1 to %3 together, and each later one fills the lowest marker
        // left, so the order must follow the column list. The received amount goes in before the
        // purchase flag, the reverse of the parameter order. An empty date becomes an unquoted
        // Null.
        Year_Conn.exec(QStringLiteral("insert into a_mast (Autotrno, bill_no, bill_date, party, bill_amt, rec_amt, purcflag, op_flag, "
                                      "Editing) values ('%1','%2',%3,%4,%5,%6,%7,1,0)")
                           .arg(key, billNo, date.isEmpty() ? QStringLiteral("Null") : "'" + date + "'")
                           .arg(party)
                           .arg(amount)
                           .arg(received)
                           .arg(purchase));
    }
    // A hold is a mark on each opening bill of the party, so the count equals the number of its
    // bills while it is held and 0 when it is free.
    static int Held(int party)
    {
        return Year_Value(QStringLiteral("select count(*) from a_mast where op_flag=1 and Editing=1 and party=%1").arg(party)).toInt();
    }
    // A cell keyed and left for the next one, through the grid's own move.
    static void Key(OpeningBill &w, int row, int column, const QString &text, int toColumn)
    {
        w.TDBOpBill->setCurrentCell(row, column);
        w.TDBOpBill->setCellValue(row, column, text);
        // Leaving the cell is what sets off the window's check. When the entry is refused the
        // cursor does not arrive at toColumn, and tests read that from col().
        w.TDBOpBill->setCurrentCell(row, toColumn);
    }
    static void Choose(OpeningBill &w, const QString &code)
    {
        w.TAC_Code->setText(code);
        // Called directly, so the party loads without any focus change or lookup window.
        w.Load_Party();
    }
};

TEST_F(Opening_Bills, AKeyFollowsTheGreatestOpeningBillOfTheYear)
{
    EXPECT_EQ(Next_Opening_Bill_Key(Year_Conn), "19OP000001");
    // The greatest number counts, not the latest row: 41 and 7 give 42. The six digits keep their
    // width from 99 to 100. With only a bill keyed in the year before, its number 45 is carried on
    // as 46 under the new prefix.
    struct Case {
        QStringList keys; // opening bills of the year
        const char *next;
    } cases[] = {{{"19OP000041", "19OP000007"}, "19OP000042"},
                 {{"19OP000099"}, "19OP000100"},
                 {{"18S0000045"}, "19OP000046"}}; // carried from the year before
    for (const Case &c : cases) {
        SCOPED_TRACE(c.next);
        Year_Conn.exec("delete from a_mast");
        for (const QString &key : c.keys)
            Opening(key, "X", Customer, 100, 0);
        EXPECT_EQ(Next_Opening_Bill_Key(Year_Conn), c.next);
    }
    // A key another bill already has is passed over, however the bill got it.
    Year_Conn.exec("insert into a_mast (Autotrno, op_flag) values ('19OP000046', 0), ('19OP000047', -1)");
    // The loop's last row, 18S0000045, is still stored, so the search starts at 46. Bills that are
    // not ordinary opening bills hold 46 and 47, which leaves 48.
    EXPECT_EQ(Next_Opening_Bill_Key(Year_Conn), "19OP000048");
}

TEST_F(Opening_Bills, TwoWorkstationsAddingAtOnceGetDifferentKeys)
{
    const Opening_Party customer = Find_Opening_Party(Year_Conn, "CUST");
    ASSERT_TRUE(customer.found);
    auto other = Other_Workstation();
    std::atomic<int> failures{0};
    // An exception leaving a std::thread ends the whole program, so database errors are caught
    // here and counted. The counter is atomic because both threads may raise it.
    auto add = [&](db::Connection *conn) {
        try {
            for (int i = 0; i < 15; ++i)
                Add_Opening_Bill(*conn, customer);
        } catch (const db::DbError &) {
            ++failures;
        }
    };
    std::thread second(add, other.get());
    // The second workstation runs on its own thread and connection while this thread uses
    // Year_Conn, so no connection is shared between threads.
    add(&Year_Conn);
    second.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(Count("a_mast"), 30);
    EXPECT_EQ(Year_Value("select count(distinct autotrno) from a_mast").toInt(), 30);
    // Thirty distinct keys with 30 as the greatest means that none was repeated and none was
    // skipped.
    EXPECT_EQ(Year_Value("select max(autotrno) from a_mast").toString(), "19OP000030");
}

TEST_F(Opening_Bills, APartyIsHeldByOneWindowAtATime)
{
    Opening("19OP000001", "A", Customer, 6000, 0);
    Opening("19OP000002", "B", Customer, 4000, 0);
    auto other = Other_Workstation();
    // Both ask at the same moment: one has the party, the other is refused.
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        std::atomic<bool> otherHeld{false};
        std::thread second([&] { otherHeld = Hold_Opening_Party(*other, Customer); });
        const bool held = Hold_Opening_Party(Year_Conn, Customer);
        second.join();
        // Exactly one of the two must win; both succeeding or both failing breaks the test. The
        // join above makes sure the other answer is in before it is read.
        EXPECT_NE(held, otherHeld.load());
        EXPECT_EQ(Held(Customer), 2);
        // The release goes through Year_Conn whichever side won, so it works by party and not by
        // connection. Without it the next round would start with the party already held.
        Release_Opening_Party(Year_Conn, Customer);
        EXPECT_EQ(Held(Customer), 0);
    }
}

// The two labels write zero differently, "0 Cr" and "0.00", yet must count as equal. Comparing
// them as text would report a mismatch for a party with no balance and no bills. The side matters
// as well: 500 Cr and 500 Dr differ.
TEST_F(Opening_Bills, LabelsReadAsAmountsAndSidesWhenCompared)
{
    struct Label {
        double value;
        const char *balance, *total;
    } labels[] = {{10000, "10000 Dr", "10000 Dr"}, {-2500.5, "2500.5 Cr", "2500.5 Cr"}, {0, "0 Cr", "0.00"}};
    for (const Label &l : labels) {
        EXPECT_EQ(Opening_Balance_Text(l.value), l.balance);
        EXPECT_EQ(Bill_Total_Text(l.value), l.total);
        EXPECT_FALSE(Opening_Amounts_Differ(l.balance, l.total)) << l.balance;
    }
    EXPECT_TRUE(Opening_Amounts_Differ("10000 Dr", "2000 Dr"));
    EXPECT_TRUE(Opening_Amounts_Differ("500 Cr", "500 Dr"));
    EXPECT_TRUE(Opening_Amounts_Differ("0 Cr", "0.01 Dr"));
    QVector<Opening_Bill> bills(3);
    const double amounts[3] = {6000, 1500, 500};
    const int purchase[3] = {0, 1, -1}; // -1 counts as a sale
    for (int i = 0; i < 3; ++i) {
        bills[i].amount = amounts[i];
        bills[i].purchase = purchase[i];
    }
    // Sales add and purchases subtract: 6000 - 1500 + 500 = 5000. Only a flag of exactly 1 makes a
    // bill a purchase.
    EXPECT_DOUBLE_EQ(Opening_Bill_Total(bills), 5000);
}

TEST_F(Opening_Bills, APartysBillsAreKeyedAndCheckedAgainstItsOpeningBalance)
{
    OpeningBill w;
    w.Form_Load();
    EXPECT_TRUE(w.Frame1->isHidden());
    Choose(w, "CUST");
    ASSERT_FALSE(w.Frame1->isHidden()) << boxes.lastPrompt().toStdString();
    EXPECT_EQ(w.LedName->text(), "Sharma Furniture");
    EXPECT_EQ(w.LOpBal->text(), "10000 Dr");
    // A party without opening bills gets a first one, held by this window.
    ASSERT_EQ(w.Bill_Rows.rowCount(), 1);
    EXPECT_EQ(Cell_Text(w.Bill_Rows, 0, Op_Key), "19OP000001");
    // The new bill is already in the table before anything is keyed: a sale with the party's 30
    // credit days, marked as an opening bill and as being edited.
    EXPECT_EQ(Year_Value("select concat(purcflag, ' ', cdays, ' ', op_flag, ' ', Editing, ' ', party) from a_mast").toString(),
              "0 30 1 1 127");
    EXPECT_EQ(w.TDBOpBill->col(), Op_Date);

    Key(w, 0, Op_Date, "15/03/2019", Op_Bill_No);
    Key(w, 0, Op_Bill_No, "OB-1", Op_Amount);
    Key(w, 0, Op_Amount, "6000", Op_Purchase);
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
    // The total follows as soon as the amount cell is left, without saving or reloading.
    EXPECT_EQ(w.LBillAmt->text(), "6000 Dr");
    w.TDBOpBill_KeyDown(45, 0); // Insert
    ASSERT_EQ(w.Bill_Rows.rowCount(), 2);
    EXPECT_EQ(Cell_Text(w.Bill_Rows, 1, Op_Key), "19OP000002");
    EXPECT_EQ(w.TDBOpBill->row(), 1);
    // Another Insert while this row has no date is refused.
    w.TDBOpBill_KeyDown(45, 0);
    EXPECT_EQ(boxes.lastPrompt(), "Can Not Keep Blank Rows.........First Fill in it......");
    EXPECT_EQ(w.Bill_Rows.rowCount(), 2);

    // The cell checks keep the cursor where the entry is wrong.
    struct Check {
        int column;
        const char *typed;
        int toColumn;
        const char *message; // "": the cursor moves on
    } checks[] = {{Op_Date, "31/02/2019", Op_Bill_No, "Invalid Date.....Enter Again...."},
                  {Op_Date, "20/03/2019", Op_Bill_No, ""},
                  {Op_Bill_No, "", Op_Amount, "Blank not allowed.."},
                  {Op_Bill_No, "OB-1", Op_Amount, "Duplicate Bill No. Not Allowed.....Enter Again"}};
    for (const Check &c : checks) {
        SCOPED_TRACE(c.typed);
        // Clearing first means an empty lastPrompt proves that this entry raised no message, and
        // not that an earlier one was remembered.
        boxes.clear();
        Key(w, 1, c.column, c.typed, c.toColumn);
        EXPECT_EQ(boxes.lastPrompt(), c.message);
        EXPECT_EQ(w.TDBOpBill->col(), *c.message ? c.column : c.toColumn);
    }
    // A refused duplicate is wiped from the cell as well, so the number has to be keyed again.
    EXPECT_EQ(Cell_Text(w.Bill_Rows, 1, Op_Bill_No), "");
    boxes.clear();
    Key(w, 1, Op_Bill_No, "OB-2", Op_Amount);
    Key(w, 1, Op_Amount, "4000", Op_Credit_Days);
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
    EXPECT_EQ(w.LBillAmt->text(), "10000 Dr");
    // The row added with Insert is held like the first one, so the hold covers bills made after
    // the party was loaded.
    EXPECT_EQ(Held(Customer), 2);

    // The picture of the window with the party loaded.
    w.show();
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(QDir(test::Temp_Folder()).filePath("opening_bill.png")));

    // Balance and bills agree: no message, the hold let go.
    boxes.clear();
    EXPECT_TRUE(w.CmdExit_Click());
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
    EXPECT_EQ(Held(Customer), 0);
    // Dates are keyed day first and stored as real dates, so 15/03/2019 reads back as 2019-03-15.
    EXPECT_EQ(Year_Value("select group_concat(concat(bill_no, ':', bill_amt, ':', bill_date) order by autotrno) from a_mast")
                  .toString(),
              "OB-1:6000:2019-03-15 00:00:00,OB-2:4000:2019-03-20 00:00:00");

    // One of them a purchase bill: the window says so and closes all the same.
    OpeningBill again;
    again.Form_Load();
    Choose(again, "CUST");
    ASSERT_EQ(again.Bill_Rows.rowCount(), 2);
    Key(again, 1, Op_Purchase, "1", Op_Credit_Days);
    // Turning the 4000 bill into a purchase takes it off the total: 6000 - 4000 = 2000, against an
    // opening balance of 10000.
    EXPECT_EQ(again.LBillAmt->text(), "2000 Dr");
    boxes.clear();
    EXPECT_TRUE(again.CmdExit_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Opening Balance and Opening Bill Amount Mismatch............Retry.....");
    EXPECT_EQ(again.result(), QDialog::Accepted);
}

TEST_F(Opening_Bills, AHeldPartyIsRefusedAndOnlyTheOwnPartyIsCleanedUp)
{
    Opening("19OP000001", "A", Customer, 6000, 0);
    Opening("19OP000002", "S", Supplier, 500, 1);
    Opening("19OP000003", "", Supplier, 0, 1, 0, QString()); // being keyed on another workstation
    auto other = Other_Workstation();
    ASSERT_TRUE(Hold_Opening_Party(*other, Supplier));

    OpeningBill w;
    w.Form_Load();
    Choose(w, "SUPP");
    EXPECT_EQ(boxes.lastPrompt(), "Sorry....Another User Exists On the Same Party....Wait....Record Has Locked.......");
    EXPECT_TRUE(w.Frame1->isHidden());
    // The refused code is taken out of the box and the bills stay hidden, so nothing of the held
    // party can be edited here.
    EXPECT_EQ(w.TAC_Code->text(), "");
    // Its own party then, and the window closed without Exit.
    Choose(w, "CUST");
    ASSERT_FALSE(w.Frame1->isHidden());
    EXPECT_EQ(Held(Customer), 1);
    w.TDBOpBill_KeyDown(45, 0);
    EXPECT_EQ(Count("a_mast", "party = 127"), 2);
    // Closing by this way must clean up as Exit does: let go of the hold and drop the unfinished
    // row. Both steps are limited to the window's own party.
    w.reject();
    EXPECT_EQ(Held(Customer), 0);
    EXPECT_EQ(Count("a_mast", "party = 127"), 1);          // its own blank row went
    EXPECT_EQ(Held(Supplier), 2);                          // the other's hold stays
    EXPECT_EQ(Count("a_mast", "party = 128"), 2);          // and so does the other's blank row

    // A code that names no party says so.
    OpeningBill third;
    third.Form_Load();
    boxes.clear();
    Choose(third, "NOBODY");
    EXPECT_EQ(boxes.lastPrompt(), "Code not found ... ");
    EXPECT_TRUE(third.Frame1->isHidden());
}

TEST_F(Opening_Bills, ABillWithSomethingReceivedIsKeptAndNotLoweredBelowIt)
{
    Opening("19OP000001", "A", Customer, 6000, 0, 2500);
    Opening("19OP000002", "B", Customer, 4000, 0);
    OpeningBill w;
    w.Form_Load();
    Choose(w, "CUST");
    ASSERT_EQ(w.Bill_Rows.rowCount(), 2);

    boxes.clear();
    Key(w, 0, Op_Amount, "2000", Op_Purchase);
    EXPECT_EQ(boxes.lastPrompt(), "Bill Amount is Less than Received amount.....Enter again....");
    // The refused amount is reset in the grid only; the stored bill keeps its 6000. An amount
    // equal to the 2500 received is accepted just below.
    EXPECT_EQ(Cell_Text(w.Bill_Rows, 0, Op_Amount), "0.00");
    EXPECT_DOUBLE_EQ(Year_Value("select bill_amt from a_mast where autotrno='19OP000001'").toDouble(), 6000);
    Key(w, 0, Op_Amount, "2500", Op_Purchase);
    EXPECT_DOUBLE_EQ(Year_Value("select bill_amt from a_mast where autotrno='19OP000001'").toDouble(), 2500);

    // The answer is queued before the key is sent, because the question is asked and answered
    // inside the KeyDown call.
    boxes.queue(vbYes);
    w.TDBOpBill->setCurrentCell(0, Op_Bill_No);
    w.TDBOpBill_KeyDown(46, 0);
    // The question comes first and the refusal after it, so the last two boxes are read in that
    // order.
    EXPECT_EQ(boxes.calls()[boxes.calls().size() - 2].prompt, "Are you Sure...");
    EXPECT_EQ(boxes.lastPrompt(), "Bill Already Received/Paid So,You can't Delete It........");
    EXPECT_EQ(Count("a_mast"), 2);
    // One a receipt has settled is kept too, even while the receipt has it open.
    Year_Conn.exec("insert into b_mast (Autotrno, trsubtrno, bautotrno, bill_no, plflag, party, rec_amt, kapatamt, tdsamt) "
                   "values ('19A0000500', '19A0000500001', '19OP000002', 'B', 'P', 127, 100, 0, 0)");
    boxes.queue(vbYes);
    w.TDBOpBill->setCurrentCell(1, Op_Bill_No);
    w.TDBOpBill_KeyDown(46, 0);
    EXPECT_EQ(boxes.lastPrompt(), "Bill Already Received/Paid So,You can't Delete It........");
    Year_Conn.exec("delete from b_mast");
    boxes.queue(vbYes);
    w.TDBOpBill_KeyDown(46, 0);
    EXPECT_EQ(Count("a_mast"), 1);
    EXPECT_EQ(w.Bill_Rows.rowCount(), 1);
    EXPECT_EQ(w.LBillAmt->text(), "2500 Dr");
    w.CmdExit_Click();
}

} // namespace

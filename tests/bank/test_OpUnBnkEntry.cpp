// The opening uncleared bank entries window offscreen: loading a bank under
// its lock, the balance labels, entering rows with their checks, the guard
// on cleared rows, and leaving.

#include "bank_fixture.h"

#include "bank/OpUnBnkEntry.h"
#include "bank/openingentries.h"
#include "core/calculator.h"
#include "lookup/request.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

// Exercises the entry of opening uncleared bank entries, where a cell is checked and written to
// r_mast as the cursor leaves it. Loading a bank by its code sets Editing on its rows, which is
// the lock that keeps other windows out. The tests then type into the grid, move the current cell
// to make the check run, and read the outcome from the grid, the balance labels and the table. The
// lookup window is replaced by a function that sets Help_Value1.
class Opening_Window : public Bank_Fixture {
protected:
    void SetUp() override
    {
        Bank_Fixture::SetUp();
        // A positive opening balance is shown as Cr and a negative one as Dr, so the two banks
        // cover both sides.
        Add_Ledger(Bank, "B001", "Main Account", "B", 1500);
        Add_Ledger(Other_Bank, "B002", "Second Bank", "B", -250.5);
        Add_Ledger(Party_A, "P001", "Ram Traders", "O");
        Add_Ledger(Party_B, "P002", "Shyam Saw Mill", "O");
        Add_Opening("24UB000001", "BR", Bank, Party_A, QDate(2024, 3, 20), "101", 200);
        Add_Opening("24UB000002", "BP", Bank, Party_B, QDate(2024, 3, 22), "102", 50);
        Set_Calculator_Starter([] {});
    }
    // Both hooks are set outside the fixture and would otherwise last into the next test.
    void TearDown() override
    {
        Set_Calculator_Starter(nullptr);
        Set_Lookup_Window_Opener(nullptr);
    }

    static void Press(QWidget *w, int key, const QString &text = QString())
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(w, &e);
    }
    // Setting the text gives up the bank the window held; Load_Bank then takes the lock on the new
    // one, or refuses and empties the box.
    static void Load(OpUnBnkEntry &w, const QString &code)
    {
        w.TAC_Code->setText(code);
        w.Load_Bank();
    }
    // Types into the current cell of the grid and commits it.
    static void Type(OpUnBnkEntry &w, const QString &text)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!w.TDBOpUnBnk->isEditing())
            w.TDBOpUnBnk->edit(w.TDBOpUnBnk->currentIndex());
        auto *editor = w.TDBOpUnBnk->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        // The characters go in one at a time, so the cell's own filtering sees each of them. The
        // editor is left open at the end: the entry is checked and written when the caller moves
        // the current cell.
        for (QChar c : text) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(editor, &key);
        }
    }
    // Looks a row up by its Autotrno rather than by its place, and gives -1 if the grid does not
    // hold it.
    static int Row_Of(OpUnBnkEntry &w, const QString &key)
    {
        for (int r = 0; r < w.TDBOpUnBnk->rowCount(); ++r)
            if (w.TDBOpUnBnk->fieldValue(r, "Autotrno").toString() == key)
                return r;
        return -1;
    }
};

// The lock lies in the rows themselves: loading sets Editing to 1 on both entries of bank 12, and
// giving the bank up sets it back to 0.
TEST_F(Opening_Window, LoadingABankLocksItAndShowsItsBalances)
{
    OpUnBnkEntry w;
    w.Form_Load();
    w.show();
    EXPECT_FALSE(w.TDBOpUnBnk->isVisible());
    Load(w, "B001");
    ASSERT_TRUE(w.TDBOpUnBnk->isVisible());
    EXPECT_EQ(w.LedName->text(), "Main Account");
    EXPECT_EQ(w.LOpBal->text(), "1500 Cr");
    EXPECT_EQ(w.LBillAmt->text(), "1350 Cr"); // 1500 less the receipt of 200 plus the payment of 50
    EXPECT_EQ(w.TDBOpUnBnk->rowCount(), 2);
    EXPECT_EQ(w.TDBOpUnBnk->cellText(0, OpUnBnkEntry::Col_Party_Code), "P001");
    EXPECT_EQ(w.TDBOpUnBnk->cellText(0, OpUnBnkEntry::Col_Party_Name), "Ram Traders");
    EXPECT_EQ(w.TDBOpUnBnk->cellText(0, OpUnBnkEntry::Col_Amount), "200.00");
    EXPECT_EQ(w.Locked_Bank_Id, Bank);
    EXPECT_EQ(Year_Conn.scalar("select count(*) from r_mast where Code = 12 and Editing = 1").toInt(), 2);

    // A second window (another workstation's alike) is kept out.
    OpUnBnkEntry second;
    second.Form_Load();
    second.show();
    Load(second, "B001");
    EXPECT_EQ(boxes.lastPrompt(), "Sorry....Anothr User Exists On the Same Bank....Wait....Record Has Locked.......");
    EXPECT_FALSE(second.TDBOpUnBnk->isVisible());
    EXPECT_TRUE(second.TAC_Code->text().isEmpty());

    // The overdrawn bank, and a code that is no bank's.
    Load(second, "B002");
    EXPECT_EQ(second.LOpBal->text(), "250.5 Dr");
    // P001 exists as a ledger but is of type O, so a known code alone is not enough.
    Load(second, "P001");
    EXPECT_EQ(boxes.lastPrompt(), "Bank not found in Master.....");
    EXPECT_TRUE(second.TAC_Code->text().isEmpty());

    // Typing in the code box gives the bank up; the rows shown no longer change.
    w.TAC_Code->setText("B00");
    EXPECT_EQ(w.LOpBal->text(), "0.00");
    EXPECT_EQ(w.LBillAmt->text(), "0.00");
    EXPECT_EQ(w.Locked_Bank_Id, 0);
    EXPECT_EQ(Year_Conn.scalar("select count(*) from r_mast where Code = 12 and Editing = 1").toInt(), 0);
    // The rows stay on screen, but without the lock they must not change, so a digit opens no
    // editor and Insert leaves the count at 2.
    EXPECT_FALSE(w.TDBOpUnBnk->allowUpdate());
    w.TDBOpUnBnk->setCurrentCell(0, OpUnBnkEntry::Col_Amount);
    Press(w.TDBOpUnBnk, Qt::Key_9, "9");
    EXPECT_FALSE(w.TDBOpUnBnk->isEditing());
    Press(w.TDBOpUnBnk, Qt::Key_Insert);
    EXPECT_EQ(Year_Conn.scalar("select count(*) from r_mast where Code = 12").toInt(), 2);
}

// A bank without entries has no row to carry Editing, so loading adds an empty one at once, and
// leaving has to take this undated row away again.
TEST_F(Opening_Window, ABankWithoutEntriesGetsItsFirstRowUnderItsLockAndExitTakesItBack)
{
    // This row takes number 3, so the next one becomes 24UB000004: the numbers run on across
    // banks.
    Add_Opening_Row(Year_Conn, 14, "24", 3, QDateTime::currentDateTime(), false); // another bank's row being entered
    OpUnBnkEntry w;
    w.Form_Load();
    w.show();
    Load(w, "B002");
    ASSERT_EQ(w.TDBOpUnBnk->rowCount(), 1);
    EXPECT_EQ(w.TDBOpUnBnk->fieldValue(0, "Autotrno").toString(), "24UB000004");
    EXPECT_EQ(w.TDBOpUnBnk->cellText(0, OpUnBnkEntry::Col_Amount), "0.00");
    EXPECT_EQ(w.TDBOpUnBnk->col(), OpUnBnkEntry::Col_Date);
    EXPECT_EQ(Year_Conn.scalar("select Editing from r_mast where Autotrno = '24UB000004'").toInt(), 1);
    OpUnBnkEntry second;
    second.Form_Load();
    Load(second, "B002");
    EXPECT_EQ(boxes.lastPrompt(), "Sorry....Anothr User Exists On the Same Bank....Wait....Record Has Locked.......");

    w.close(); // the close box runs Exit's steps
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(Year_Conn.scalar("select count(*) from r_mast where Code = 13").toInt(), 0);
    EXPECT_EQ(Year_Conn.scalar("select count(*) from r_mast where Code = 14").toInt(), 1) << "another bank's undated row stays";
}

// Fills one new row cell by cell. Moving the current cell starts each check, and a refusal holds
// the cursor back or empties the cell, so every step relies on the ones before it.
TEST_F(Opening_Window, EnteringARowChecksEachCellAndStampsIt)
{
    OpUnBnkEntry w;
    w.Form_Load();
    w.show();
    Load(w, "B001");
    Press(w.TDBOpUnBnk, Qt::Key_Insert);
    ASSERT_EQ(w.TDBOpUnBnk->rowCount(), 3);
    const int row = Row_Of(w, "24UB000003");
    ASSERT_EQ(row, 2);
    EXPECT_EQ(w.TDBOpUnBnk->row(), row);
    // Insert stamps the adding user; EditUser is checked further down, after the date has been
    // accepted.
    EXPECT_EQ(Text("select AddUser from r_mast where Autotrno = '24UB000003'"), "7");
    // Another Insert while the bottom row has no date.
    Press(w.TDBOpUnBnk, Qt::Key_Insert);
    EXPECT_EQ(boxes.lastPrompt(), "Can Not Keep Blank Rows.........First Fill in it......");
    EXPECT_EQ(w.TDBOpUnBnk->rowCount(), 3);

    Type(w, "31022024");
    w.TDBOpUnBnk->setCurrentCell(row, OpUnBnkEntry::Col_Number);
    EXPECT_EQ(boxes.lastPrompt(), "Invalid Date.....Enter Again....\r\n31/02/2024 does not exist: February 2024 has 29 days.")
        << "the date named";
    EXPECT_EQ(w.TDBOpUnBnk->col(), OpUnBnkEntry::Col_Date);
    Type(w, "15032024");
    w.TDBOpUnBnk->setCurrentCell(row, OpUnBnkEntry::Col_Type);
    EXPECT_EQ(w.TDBOpUnBnk->col(), OpUnBnkEntry::Col_Type);
    EXPECT_EQ(Text("select TR_Date from r_mast where Autotrno = '24UB000003'"), "15/03/2024");
    EXPECT_EQ(Text("select EditUser from r_mast where Autotrno = '24UB000003'"), "7");
    // The type: typed lower case, it is upper case; "BX" is refused.
    Type(w, "bx");
    // The text is made upper case before it is checked; BX is neither BR nor BP, so the cell is
    // emptied.
    w.TDBOpUnBnk->setCurrentCell(row, OpUnBnkEntry::Col_Number);
    EXPECT_EQ(boxes.lastPrompt(), "Invalid Transact Type....Enter BR or BP.......");
    EXPECT_EQ(w.TDBOpUnBnk->cellText(row, OpUnBnkEntry::Col_Type), "");
    Type(w, "br");
    w.TDBOpUnBnk->setCurrentCell(row, OpUnBnkEntry::Col_Number);
    EXPECT_EQ(w.TDBOpUnBnk->cellText(row, OpUnBnkEntry::Col_Type), "BR");
    // Number 101 is the bank's other receipt's: refused and emptied.
    Type(w, "101");
    w.TDBOpUnBnk->setCurrentCell(row, OpUnBnkEntry::Col_Amount);
    EXPECT_EQ(boxes.lastPrompt(), "Duplicate Transaction No. Not Allowed.....Enter Again");
    EXPECT_EQ(w.TDBOpUnBnk->col(), OpUnBnkEntry::Col_Number);
    EXPECT_EQ(w.TDBOpUnBnk->cellText(row, OpUnBnkEntry::Col_Number), "");
    // Numbers are unique within one bank and one type: 101 collides with the receipt 24UB000001,
    // while 102 belongs to a payment and is free for a receipt.
    Type(w, "102"); // the payment's number, under the other type
    w.TDBOpUnBnk->setCurrentCell(row, OpUnBnkEntry::Col_Amount);
    EXPECT_EQ(w.TDBOpUnBnk->col(), OpUnBnkEntry::Col_Amount);
    // The amount takes digits and a point only.
    Type(w, "-1,250.50");
    // The minus sign and the comma are not taken in, which leaves 1250.50.
    w.TDBOpUnBnk->setCurrentCell(row, OpUnBnkEntry::Col_Party_Code);
    EXPECT_EQ(Text("select Amount from r_mast where Autotrno = '24UB000003'"), "1250.5");
    EXPECT_EQ(w.LBillAmt->text(), "99.5 Cr"); // 1350 less this receipt
    // A party that is a bank marks the row a transfer.
    Type(w, "b002");
    w.TDBOpUnBnk->setCurrentCell(row, OpUnBnkEntry::Col_Remark);
    EXPECT_EQ(w.TDBOpUnBnk->cellText(row, OpUnBnkEntry::Col_Party_Name), "Second Bank");
    EXPECT_EQ(Text("select concat(Ac_Code,' ',bankto_bank) from r_mast where Autotrno = '24UB000003'"), "13 1");
    w.TDBOpUnBnk->setCurrentCell(row, OpUnBnkEntry::Col_Party_Code);
    Type(w, "ZZZ");
    w.TDBOpUnBnk->setCurrentCell(row, OpUnBnkEntry::Col_Remark);
    EXPECT_EQ(boxes.lastPrompt(), "Invalid Party Code....Enter Again....");
    // F10 picks the party from the ledgers; nothing picked is said so.
    Set_Lookup_Window_Opener([] { Help_Value1 = QString::number(Party_B); });
    // The opener plays the user's choice by leaving a ledger id in Help_Value1, which the window
    // reads after the lookup; an empty value, as tried below, means nothing was picked.
    Press(w.TDBOpUnBnk, Qt::Key_F10);
    EXPECT_EQ(w.TDBOpUnBnk->cellText(row, OpUnBnkEntry::Col_Party_Name), "Shyam Saw Mill");
    EXPECT_EQ(w.TDBOpUnBnk->col(), OpUnBnkEntry::Col_Remark);
    // Party 21 is no bank, so the transfer flag goes back to 0.
    EXPECT_EQ(Text("select concat(Ac_Code,' ',bankto_bank) from r_mast where Autotrno = '24UB000003'"), "21 0");
    w.TDBOpUnBnk->setCurrentCell(row, OpUnBnkEntry::Col_Party_Code);
    Set_Lookup_Window_Opener([] { Help_Value1.clear(); });
    Press(w.TDBOpUnBnk, Qt::Key_F10);
    EXPECT_EQ(boxes.lastPrompt(), "There is no Records in Master First add in Master");
}

// 40000 is above 32767, the largest signed 16-bit number, so an id squeezed into a short integer
// on the way would load or lock the wrong bank.
TEST_F(Opening_Window, ABankWhoseIdPassesSixteenBitsLoadsLikeAnyOther)
{
    Add_Ledger(40000, "B040", "Far Bank", "B", 0);
    Add_Opening("24UB000003", "BP", 40000, Party_A, QDate(2024, 3, 1), "7", 300);
    OpUnBnkEntry w;
    w.Form_Load();
    w.show();
    Load(w, "B040");
    EXPECT_EQ(w.Bank_Id, 40000);
    ASSERT_EQ(w.TDBOpUnBnk->rowCount(), 1);
    EXPECT_EQ(w.LOpBal->text(), "0.00");
    // An opening balance of 0 plus the payment of 300 gives 300 Cr; zero itself is shown without a
    // side.
    EXPECT_EQ(w.LBillAmt->text(), "300 Cr");
    EXPECT_EQ(Year_Conn.scalar("select Editing from r_mast where Code = 40000").toInt(), 1);
}

// Typing, F10 and Delete are each guarded with a message of their own, so all three are tried on
// the cleared row.
TEST_F(Opening_Window, ACleardRowCannotBeTypedIntoLookedUpOrDeleted)
{
    Year_Conn.exec("update r_mast set bank_flg = 1, bank_date = '2024-04-02' where Autotrno = '24UB000001'");
    OpUnBnkEntry w;
    w.Form_Load();
    w.show();
    Load(w, "B001");
    const int cleared = Row_Of(w, "24UB000001");
    w.TDBOpUnBnk->setCurrentCell(cleared, OpUnBnkEntry::Col_Number);
    Press(w.TDBOpUnBnk, Qt::Key_5, "5");
    EXPECT_EQ(boxes.lastPrompt(), "Transation Already Paid/Received Can't Edit.........");
    EXPECT_FALSE(w.TDBOpUnBnk->isEditing());
    w.TDBOpUnBnk->setCurrentCell(cleared, OpUnBnkEntry::Col_Party_Code);
    Press(w.TDBOpUnBnk, Qt::Key_F10);
    EXPECT_EQ(boxes.lastPrompt(), "Transation Already Cleared Can't Change It.........");
    Press(w.TDBOpUnBnk, Qt::Key_Delete);
    EXPECT_EQ(boxes.lastPrompt(), "Transation Already Cleared Can't Delete.........");
    EXPECT_EQ(Year_Conn.scalar("select count(*) from r_mast where Autotrno = '24UB000001'").toInt(), 1);

    // An open row goes, answered Yes, and the balance follows; No keeps it.
    const int open = Row_Of(w, "24UB000002");
    w.TDBOpUnBnk->setCurrentCell(open, OpUnBnkEntry::Col_Number);
    boxes.queue(vbNo);
    // This Delete uses up the queued No and keeps both rows; the next one, with nothing queued, is
    // accepted.
    Press(w.TDBOpUnBnk, Qt::Key_Delete);
    EXPECT_EQ(w.TDBOpUnBnk->rowCount(), 2);
    Press(w.TDBOpUnBnk, Qt::Key_Delete);
    EXPECT_EQ(boxes.lastPrompt(), "Are you Sure...");
    EXPECT_EQ(w.TDBOpUnBnk->rowCount(), 1);
    // 1500 less the receipt of 200 is 1300: the payment of 50 is gone, while the cleared receipt
    // still counts.
    EXPECT_EQ(w.LBillAmt->text(), "1300 Cr");
}

} // namespace

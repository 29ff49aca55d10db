/*
 * Drives the posting window WaitFrm against a real year database and checks what it asks, what it
 * writes and what it leaves alone. The global Post_Mode chooses the job, so it is set before
 * Form_Load: "All" rebuilds the postings and "TranDel" moves orphaned settlements aside.
 * Command2_Click then runs the job, its message boxes answered from the queue in boxes. The
 * outcome is read back through Year_Conn, from the ledger balances, the entry register and the
 * locks in locktable.
 */
#include "maintenance/WaitFrm.h"

#include "mainwin/menutree.h"
#include "maintenance_fixture.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

using maintenancetest::Books;

// Post_Mode is a global that outlives a test, so the fixture sets it after the books are made and
// clears it before they are taken down. A test wanting another job overwrites it before loading
// the window.
class Posting_Window : public Books {
protected:
    void SetUp() override
    {
        Books::SetUp();
        Post_Mode = "All";
    }
    void TearDown() override
    {
        Post_Mode.clear();
        Books::TearDown();
    }
    static void Register_Rows(int rows)
    {
        for (int i = 0; i < rows; ++i)
            Year_Conn.exec(QString("INSERT INTO ENTRYTABLE (MUSER, form, EDATE) VALUES ('USER%1', 'TRANSACTION', NOW())").arg(i));
    }
    // Fixes the window's date, so that the posting date compared later does not depend on the day
    // the tests run.
    static void Today(WaitFrm &w) { w.Setup.today = QDate(2020, 2, 14); }
};

TEST_F(Posting_Window, TheMenuEntryHoldsThePostingLockWhileTheWindowIsOpenAndAnotherJobKeepsItShut)
{
    Worked_Books();
    const Menu_Entry *entry = Find_Menu_Entry("postingmnu");
    ASSERT_NE(entry, nullptr);
    // Filled inside the window's opener, because the lock is given back by the time Menu_Gate
    // returns and could not be seen from outside.
    QString seenMode, seenHolder;
    Register_Menu_Window("WaitFrm", [&] {
        WaitFrm w;
        w.Form_Load();
        Today(w);
        seenMode = Post_Mode;
        seenHolder = Year_Conn.scalar("SELECT CONCAT(fd_lock, mUser) FROM locktable WHERE FormName = 'DataPost'").toString();
        w.Command2_Click();
    });
    // Wipes the fixture's "All", so that the mode seen in the window can only have been set on the
    // way through the menu entry.
    Post_Mode.clear();
    EXPECT_EQ(Menu_Gate(*entry), Gate_Result::Opened);
    EXPECT_EQ(seenMode, "All");
    // The lock flag 1 and the holder ADMIN, joined by CONCAT.
    EXPECT_EQ(seenHolder, "1ADMIN");
    EXPECT_EQ(Count("SELECT fd_lock FROM locktable WHERE FormName = 'DataPost'"), 0) << "given back when the window closes";
    EXPECT_DOUBLE_EQ(Balance(10), 56900);

    // A year end running elsewhere keeps the posting shut, naming its user.
    Year_Conn.exec("UPDATE locktable SET fd_lock = 1, mUser = 'MEERA' WHERE FormName = 'YearEnd'");
    seenMode.clear();
    boxes.clear();
    EXPECT_EQ(Menu_Gate(*entry), Gate_Result::Lock_Held);
    EXPECT_TRUE(seenMode.isEmpty()) << "the window never opened";
    EXPECT_EQ(boxes.lastPrompt(), "Sorry.... MEERA Exists in the Same Entry !!!");
    EXPECT_EQ(Count("SELECT fd_lock FROM locktable WHERE FormName = 'DataPost'"), 0);
}

TEST_F(Posting_Window, NoChangesNothingAndYesEmptiesTheRegisterAndRebuildsOnce)
{
    Worked_Books();
    Register_Rows(2);
    Year_Conn.exec("UPDATE locktable SET fd_lock = 1, mUser = 'OTHER' WHERE FormName IN ('Group', 'LedMul')");
    WaitFrm w;
    w.Form_Load();
    Today(w);
    EXPECT_EQ(w.lblCaption->text(), "Offline Posting");
    EXPECT_EQ(w.Label1->text(), "Are you Sure for Recreate  ? ");
    // Opening the window gives the supplier an opening of 0 and keeps its 7.
    EXPECT_EQ(Year_Conn.scalar("SELECT CONCAT(OP_BAL, '/', CL_BAL) FROM Master WHERE Autotrno = 60").toString(), "0/7");
    // Taken after Form_Load, since opening the window has itself written the supplier's opening.
    const QStringList before = Snapshot();

    // Two refusals in a row show that a No leaves the window ready to be asked again. The register
    // is counted beside the snapshot.
    for (int round = 0; round < 2; ++round) {
        boxes.clear();
        boxes.queue(vbNo);
        w.Command2_Click();
        ASSERT_EQ(boxes.calls().size(), 1);
        EXPECT_EQ(boxes.calls()[0].prompt, "Other Users Exists in Entry....Let them Finish !!!! Want to continue");
        EXPECT_EQ(boxes.calls()[0].style, int(vbInformation + vbYesNo));
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM ENTRYTABLE"), 2);
        EXPECT_TRUE(w.Command2->isEnabled());
    }

    boxes.clear();
    boxes.queue(vbYes);
    w.Command2_Click();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ENTRYTABLE"), 0) << "users still in their windows are gone from the register";
    // Guards the index below: call 0 is the question answered Yes, call 1 the completion message.
    ASSERT_GE(boxes.calls().size(), 2);
    EXPECT_EQ(boxes.calls()[1].prompt, " Posting Completed..");
    EXPECT_EQ(boxes.calls()[1].title, "Velmora");
    EXPECT_EQ(w.Label1->text(), "Recreate Completed..");
    EXPECT_EQ(w.ProgressBar1->value(), 100);
    EXPECT_FALSE(w.Command2->isEnabled());
    EXPECT_TRUE(w.Command1->isEnabled());
    EXPECT_TRUE(w.Frame2->isHidden());
    EXPECT_EQ(Post_Date, "14/02/2020");
    // The closing of 7 that stood before the run is replaced by the balance worked out from the
    // postings.
    EXPECT_DOUBLE_EQ(Balance(60), -4341);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM locktable WHERE fd_lock = 1"), 0) << "other users' locks are given back after the job";
    // The finished window still paints; its picture goes with the test's own folder.
    const QTemporaryDir shots;
    ASSERT_TRUE(shots.isValid());
    EXPECT_TRUE(w.grab().save(shots.filePath(QStringLiteral("done.png"))));
}

TEST_F(Posting_Window, AFailedStepIsNamedNothingChangesAndOKCanBePressedAgain)
{
    Worked_Books();
    Year_Conn.exec("UPDATE locktable SET fd_lock = 1, mUser = 'OTHER' WHERE FormName = 'Group'");
    WaitFrm w;
    w.Form_Load();
    Today(w);
    const QStringList before = Snapshot();
    // Hiding a table the job needs makes one step fail. The name is put back straight after the
    // click, as the second press must find it.
    Year_Conn.exec("RENAME TABLE r_mast TO r_mast_away");
    w.Command2_Click();
    Year_Conn.exec("RENAME TABLE r_mast_away TO r_mast");
    ASSERT_FALSE(boxes.calls().isEmpty());
    EXPECT_TRUE(boxes.lastPrompt().startsWith("The posting stopped while clearing the row flags:")) << boxes.lastPrompt().toStdString();
    EXPECT_TRUE(boxes.lastPrompt().contains("Nothing has been changed"));
    EXPECT_EQ(boxes.calls().last().style, int(vbCritical));
    EXPECT_EQ(Snapshot(), before) << "the other user's lock included";
    EXPECT_TRUE(w.Command2->isEnabled());
    EXPECT_EQ(w.Label1->text(), "Are you Sure for Recreate  ? ");

    boxes.clear();
    w.Command2_Click();
    EXPECT_EQ(boxes.lastPrompt(), " Posting Completed..");
    EXPECT_DOUBLE_EQ(Balance(10), 56900);
}

TEST_F(Posting_Window, TheSettlementCleanUpMovesOrphanedSettlementsAsideInOneGo)
{
    Ledger(20, 0, 0);
    // Received 9,900, of which the orphans below take 7,900 + 900 + 50 = 8,850, leaving 1,050. The
    // settlements total only 8,950, so a figure summed afresh from the kept row would give 100
    // instead: the clean-up must subtract.
    Bill("19S0000012", "S-12", 20, 11800, 9900, "0");
    Bill("19S0000013", "S-13", 20, 500, 500, "0");
    Voucher("19A0000001", "BR", 10, 100, "2019-05-15", false);
    Line("19A0000001", 1, "BR", 20, "C", 100, "2019-05-15");
    // Kept: its line is there. Gone: two rows of a receipt whose lines are
    // gone (one key holding an apostrophe), and a debit note that is gone.
    Settlement({"19A0000001", "19A0000001001", "19S0000012", "S-12", "P", 20, 100, 0, 0, "2019-05-15", "C"});
    Settlement({"19A0000009", "19A0000009001", "19S0000012", "S-12", "P", 20, 7900, 100, 0, "2019-05-15", "C"});
    Settlement({"19A0000009", "19A0000009002", "19S0000013", "S-13", "P", 20, 500, 0, 0, "2019-05-15", "C"});
    // Unescaped, the apostrophe in this key would end the SQL text early.
    Settlement({"19A'00008", "19A'00008001", "19S0000012", "S-12", "P", 20, 900, 0, 0, "2019-05-16", "C"});
    Settlement({"19DR000004", "19DR000004001", "19S0000012", "S-12", "L", 20, 50, 0, 0, "2019-05-17", "C"});
    // Marks a column outside the keys and amounts, to show that the rows reach b_mastdel with it.
    Year_Conn.exec("UPDATE b_mast SET cheque = 'CHQ-1'");
    Post_Mode = "TranDel";
    WaitFrm w;
    w.Form_Load();
    w.Command2_Click();
    EXPECT_EQ(boxes.lastPrompt(), "PLEASE RUN BILL POSTING..");
    EXPECT_EQ(w.Cleanup_Label->text(), "Completed...");
    EXPECT_EQ(Year_Conn.scalar("SELECT GROUP_CONCAT(Autotrno ORDER BY Autotrno) FROM b_mast").toString(), "19A0000001");
    EXPECT_EQ(Year_Conn.scalar("SELECT GROUP_CONCAT(CONCAT(Autotrno, '/', cheque) ORDER BY Autotrno, trsubtrno) FROM b_mastdel").toString(),
              "19A'00008/CHQ-1,19A0000009/CHQ-1,19A0000009/CHQ-1,19DR000004/CHQ-1");
    // Each orphan's money comes off its bill once; discount and TDS stay.
    EXPECT_EQ(Bills(), QStringList({"19S0000012|S-12|20|11800.00|1050.00|0|0", "19S0000013|S-13|20|500.00|0.00|0|0"}));
}

} // namespace

// The account group master and the ledger master against a real server.

#include "masters_fixture.h"

#include "lookup/request.h"
#include "masters/FrmGroupMaster.h"
#include "masters/FrmLedgerMas.h"
#include "platform/maskdate.h"
#include "masters/editlock.h"
#include "support/deadlock.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <atomic>
#include <thread>

namespace {

// Use takes two lists of tables: the first holds those the tests reach through Year_Conn, the
// second those they reach through Common_Conn. Groups need just Category, so the first list is
// empty here.
class GroupMaster : public Masters_Fixture {
protected:
    void SetUp() override { Use({}, {"Category"}); }
};

TEST_F(GroupMaster, EmptyTableOpensWithOnlyAddAndExit)
{
    FrmGroupMaster w;
    w.Form_Load();
    EXPECT_TRUE(w.CmdAdd->isEnabled());
    EXPECT_TRUE(w.CmdExit->isEnabled());
    EXPECT_FALSE(w.CmdEdit->isEnabled());
    EXPECT_FALSE(w.CmdDelete->isEnabled());
    // With no groups the grid still has one row, so a row count of 1 means empty. Code that counts
    // groups from rowCount must allow for that extra row.
    EXPECT_EQ(w.Group_Array.rowCount(), 1);
}

TEST_F(GroupMaster, NewGroupTakesTheDefaultsAndRefusesAnEmptyCode)
{
    FrmGroupMaster w;
    w.Form_Load();
    w.CmdAdd_Click();
    // CmdAdd_Click must leave both lists on a usable choice, because the save further down stores
    // these defaults without the test touching them.
    EXPECT_EQ(w.cbogrpRelTo->currentText(), "01 - Trading Debit (Purchase / Op.Stock)");
    EXPECT_EQ(w.cboAnnex->currentText(), "No");

    w.txt[1]->setText("Sundry Debtors");
    w.CmdSave_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Please Fill Group Code . . . ");
    // The refusal has to come before anything is written, so the table is counted as well as the
    // message read.
    EXPECT_EQ(Common_Conn.scalar("select count(*) from Category").toInt(), 0);

    w.txt[0]->setText("SD");
    w.CmdSave_Click();
    const db::Recordset rs = Common_Conn.execute("select Ct_Code, Ct_Name, BalFlag, Annex, InEdit from Category");
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.valueAt(0, 0).toString(), "SD");
    // BalFlag is the list position plus one: the first entry, index 0, is stored as 1, and index 3
    // chosen for the second group below is stored as 4. Reordering the list would change the
    // meaning of rows already stored.
    EXPECT_EQ(rs.valueAt(0, 2).toInt(), 1);
    EXPECT_EQ(rs.valueAt(0, 3).toInt(), 0);
    // A new row has to start with a cleared flag, or the first attempt to edit it would be
    // refused.
    EXPECT_EQ(rs.valueAt(0, 4).toInt(), 0);
    // After the insert the window adopts the id of the stored row, which later edit, lock and
    // delete steps use to find it.
    EXPECT_NE(w.Current_Id, 0);

    // A second group may share the code.
    w.CmdAdd_Click();
    w.txt[0]->setText("SD");
    w.txt[1]->setText("Other");
    w.cbogrpRelTo->setCurrentIndex(3);
    w.CmdSave_Click();
    EXPECT_EQ(Common_Conn.scalar("select BalFlag from Category where Ct_Name='Other'").toInt(), 4);
    // Column 3 of the grid shows the wording that belongs to the stored number, here the text for
    // BalFlag 4, and not the number itself.
    EXPECT_EQ(w.Group_Array.value(1, 3).toString(), "Proft & Loss (Income) Credit");
}

// The lock is the InEdit column of the row, not a database lock. Both windows here share
// Common_Conn, where a database lock would not keep them apart, so the refusal can come only from
// the stored flag.
TEST_F(GroupMaster, EditLockIsTakenOnceAndRefusesTheSecondUser)
{
    Common_Conn.exec("insert into Category (Ct_Code, Ct_Name, BalFlag, Annex, InEdit) values ('A','Alpha',5,0,0)");
    FrmGroupMaster w;
    w.Form_Load();
    w.CmdEdit_Click();
    EXPECT_EQ(Common_Conn.scalar("select InEdit from Category").toInt(), 1);
    EXPECT_TRUE(w.CmdSave->isEnabled());
    // Another workstation now finds the flag taken.
    EXPECT_FALSE(Take_Row_Edit_Lock(Common_Conn, "Category", w.Current_Id));

    FrmGroupMaster second;
    second.Form_Load();
    second.CmdEdit_Click();
    EXPECT_EQ(boxes.calls().last().prompt,
              "Another User Exists In Same Record... \r        Please Try After Some Time...");
    EXPECT_EQ(boxes.calls().last().title, "VELMORA Message");
    // A refused edit must leave Save disabled, otherwise the second window could write over the
    // row that the first one holds.
    EXPECT_FALSE(second.CmdSave->isEnabled());

    w.CmdCancel_Click();
    EXPECT_EQ(Common_Conn.scalar("select InEdit from Category").toInt(), 0);
    // Taking the flag again proves the cancel really cleared it. Take_Row_Edit_Lock sets the flag
    // when it returns true, so the row is held once more when the test ends.
    EXPECT_TRUE(Take_Row_Edit_Lock(Common_Conn, "Category", w.Current_Id));
}

TEST_F(GroupMaster, AFailedSaveStaysInTheEditUntilCancelOrALaterSaveReleasesTheRow)
{
    Common_Conn.exec("insert into Category (Ct_Code, Ct_Name, BalFlag, Annex, InEdit) values ('A','Alpha',5,0,0)");
    FrmGroupMaster w;
    w.Form_Load();
    // The id is remembered to show that a failed save neither moves the window to another record
    // nor resets it.
    const qint32 id = w.Current_Id;
    w.CmdEdit_Click();
    w.txt[1]->setText("Alpha Renamed");

    // Another workstation holds the row while this save runs, so it fails.
    auto other = std::make_unique<db::Connection>();
    other->open(test::Server_Params(Common_Conn.databaseName()));
    test::Begin_Elsewhere(*other);
    // The rows selected for update stay locked until this transaction ends, so the window's own
    // write has to wait. Outside a transaction the locks would be gone as soon as the statement
    // finished.
    other->execute("select * from Category for update");
    // The wait is cut to one second so that the save fails quickly instead of sitting out the
    // server's normal timeout. SESSION limits the change to this one connection.
    Common_Conn.exec("SET SESSION innodb_lock_wait_timeout = 1");
    boxes.clear();
    w.CmdSave_Click();
    // The same connection serves the rest of the test, so the timeout goes back to the server's
    // default before anything else runs on it.
    Common_Conn.exec("SET SESSION innodb_lock_wait_timeout = DEFAULT");
    other->rollback();
    ASSERT_FALSE(boxes.calls().isEmpty());
    EXPECT_EQ(boxes.lastPrompt(), "Cannot Save Record !!! \r\n Some serious Error occured !!! ");
    EXPECT_TRUE(w.Editing) << "the edit goes on, so the row stays this window's to release";
    EXPECT_TRUE(w.CmdSave->isEnabled());
    EXPECT_TRUE(w.CmdCancel->isEnabled());
    EXPECT_EQ(w.Current_Id, id);
    EXPECT_EQ(w.txt[1]->text(), "Alpha Renamed");
    // The flag was set by the earlier CmdEdit_Click, outside the failed save, so undoing the save
    // must not clear it. If it did, another user could start editing while this window still shows
    // an open edit.
    EXPECT_EQ(Common_Conn.scalar("select InEdit from Category").toInt(), 1);

    // Saving again once the row is free stores the change and releases it.
    w.CmdSave_Click();
    EXPECT_FALSE(w.Editing);
    EXPECT_EQ(Common_Conn.scalar("select Ct_Name from Category").toString(), "Alpha Renamed");
    EXPECT_EQ(Common_Conn.scalar("select InEdit from Category").toInt(), 0);

    // Or Cancel after a failure releases it.
    w.CmdEdit_Click();
    test::Begin_Elsewhere(*other);
    other->execute("select * from Category for update");
    Common_Conn.exec("SET SESSION innodb_lock_wait_timeout = 1");
    w.CmdSave_Click();
    Common_Conn.exec("SET SESSION innodb_lock_wait_timeout = DEFAULT");
    // The other transaction has to end before the cancel, because clearing InEdit writes to the
    // very row it holds locked.
    other->rollback();
    EXPECT_TRUE(w.Editing);
    w.CmdCancel_Click();
    EXPECT_EQ(Common_Conn.scalar("select InEdit from Category").toInt(), 0);
}

TEST_F(GroupMaster, AGroupBeingEditedCannotBeDeleted)
{
    Common_Conn.exec("insert into Category (Ct_Code, Ct_Name, BalFlag, Annex, InEdit) values ('A','Alpha',5,0,0)");
    FrmGroupMaster editor;
    editor.Form_Load();
    editor.CmdEdit_Click();
    FrmGroupMaster deleter;
    deleter.Form_Load();
    boxes.clear();
    // The answer is queued before the click, since the box is raised and answered inside
    // CmdDelete_Click. With Yes given, only the flag can stop the delete.
    boxes.queue(vbYes);
    deleter.CmdDelete_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Another User Exists In Same Record... \r        Please Try After Some Time...");
    EXPECT_EQ(boxes.calls().last().title, "VELMORA Message");
    EXPECT_EQ(Common_Conn.scalar("select count(*) from Category").toInt(), 1);

    editor.CmdCancel_Click();
    boxes.queue(vbYes);
    // The deleter has not reloaded since it was refused, so its success shows that the flag is
    // read from the table at the moment of the click, not remembered from Form_Load.
    deleter.CmdDelete_Click();
    EXPECT_EQ(boxes.lastPrompt(), " Record Deleted ");
    EXPECT_EQ(Common_Conn.scalar("select count(*) from Category").toInt(), 0);
}

// Ledgers live in the year database and their groups in the common one. Each test therefore starts
// with one group already stored, whose id links the two.
class LedgerMaster : public Masters_Fixture {
protected:
    void SetUp() override
    {
        // Besides Master, the first list names the tables whose rows can refer to a ledger, which
        // the delete guard test fills one by one.
        Use({"Master", "PUR_MAST", "INV_MAST", "MAST_TRM", "a_mast", "b_mast", "documast", "FormMast", "INVTAX", "billsrno"},
            {"Category", "mycomp"});
        Common_Conn.exec("insert into Category (Ct_Code, Ct_Name, BalFlag) values ('SD','Sundry Debtors',6)");
        // The id is read back rather than assumed to be 1, because the server hands it out.
        groupId = Common_Conn.scalar("select max(autotrno) from Category").toInt();
        // This matches the AutoTrNo of the mycomp row that the delete guard test inserts, which
        // makes that row the open company.
        Company_No = 1;
    }

    // Leaves the window in an open add, filled but not saved, so that the caller decides when to
    // save. The group's name and id are both set by hand because this path skips Group_Box_Enter,
    // which would otherwise find the id from the name.
    void Fill_New(FrmLedgerMas &w, const QString &code, const QString &amount, const QString &side)
    {
        w.CmdAdd_Click();
        w.Text1[0]->setText(code);
        w.Text1[1]->setText("Party " + code);
        w.Text1[19]->setText("Sundry Debtors");
        w.lblGroupAuto->setText(QString::number(groupId));
        w.Text1[33]->setText(amount);
        w.list1->setCurrentText(side);
        // The closing balance depends on both the amount and the side, so it is worked out only
        // after the two are set.
        w.Recompute_Closing_Balance();
    }

    int groupId = 0;
};

// Balances are stored signed, with Dr positive and Cr negative, and shown as a plain amount with
// its side. So 1000 Cr is stored as -1000 and must come back as 1000 with Cr, not as -1000.
// Without postings the closing balance equals the opening one.
TEST_F(LedgerMaster, NewCreditLedgerIsStoredNegativeAndShownCr)
{
    FrmLedgerMas w;
    w.Form_Load();
    EXPECT_EQ(w.LblREcNo->text(), "Total Record: 0");
    Fill_New(w, "P1", "1000", "Cr");
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_DOUBLE_EQ(Year_Number("select OP_BAL from Master where AC_Code='P1'"), -1000);
    EXPECT_DOUBLE_EQ(Year_Number("select CL_BAL from Master where AC_Code='P1'"), -1000);
    EXPECT_EQ(Year_Number("select CT_CODE from Master where AC_Code='P1'"), groupId);
    EXPECT_EQ(w.ClBal->text(), "1000 Cr");
    EXPECT_EQ(w.list1->currentText(), "Cr");
    EXPECT_EQ(w.Text1[33]->text(), "1000");
    EXPECT_EQ(w.LblREcNo->text(), "Total Record: 1");
}

// The opening date proposed on Add lies in the open year: its last day when
// the year has gone by, today in the current year.
TEST_F(LedgerMaster, AddProposesAnOpeningDateInsideTheOpenYear)
{
    // The year limits are globals shared with other tests, so they are kept here and put back at
    // the end.
    const QString start = Year_Start_Date, end = Year_End_Date;
    Year_Start_Date = "01/04/2018";
    Year_End_Date = "31/03/2019";
    FrmLedgerMas w;
    w.Form_Load();
    w.CmdAdd_Click();
    EXPECT_EQ(w.MSK0->maskText(), "31/03/2019");
    w.CmdCancel_Click();
    const QDate today = QDate::currentDate();
    // The year runs from April to March, so January to March belong to the year that began the
    // previous April. For example, 10 February 2025 gives a start of 01/04/2024 and an end of
    // 31/03/2025.
    const QDate yearStart(today.month() >= 4 ? today.year() : today.year() - 1, 4, 1);
    Year_Start_Date = yearStart.toString("dd/MM/yyyy");
    Year_End_Date = yearStart.addYears(1).addDays(-1).toString("dd/MM/yyyy");
    // The window was loaded under the old year, so getting the new date shows that Add reads the
    // year limits on each click.
    w.CmdAdd_Click();
    EXPECT_EQ(w.MSK0->maskText(), today.toString("dd/MM/yyyy"));
    w.CmdCancel_Click();
    Year_Start_Date = start;
    Year_End_Date = end;
}

// The movement is closing less opening, 800 - 500 = 300. With the opening changed to 200 Cr the
// window shows -200 + 300 = 100 Dr. Another workstation then posts 50, so the save must apply the
// change of -700 to the stored 850, giving 150. Writing the shown 100 would lose that posting.
TEST_F(LedgerMaster, OpeningChangeMovesTheClosingBalanceAndKeepsPostingsMadeMeanwhile)
{
    Year_Conn.exec("insert into Master (AC_Code, AC_NAME, CT_CODE, OP_BAL, CL_BAL, OP_DATE) values "
                   "('P1','Party One'," + QString::number(groupId) + ",500,800,'2024-04-01')");
    FrmLedgerMas w;
    w.Form_Load();
    EXPECT_EQ(w.ClBal->text(), "800 Dr");
    EXPECT_DOUBLE_EQ(w.Posted_Movement, 300);
    w.Text1[19]->setText("Sundry Debtors");
    w.CmdEdit_Click();
    EXPECT_EQ(Year_Number("select InEdit from Master"), 1);
    w.Text1[33]->setText("200");
    w.list1->setCurrentText("Cr");
    w.Recompute_Closing_Balance();
    EXPECT_EQ(w.ClBal->text(), "100 Dr");

    // A posting of another workstation between showing and saving.
    auto other = Other_Workstation();
    // A posting moves CL_BAL alone and leaves OP_BAL as it was, and it does not ask for the edit
    // flag. An open edit therefore cannot count on the closing balance standing still.
    other->exec("UPDATE MASTER SET CL_BAL= CL_BAL + 50 where AC_Code='P1'");

    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_DOUBLE_EQ(Year_Number("select OP_BAL from Master"), -200);
    EXPECT_DOUBLE_EQ(Year_Number("select CL_BAL from Master"), 150);
    EXPECT_EQ(Year_Number("select InEdit from Master"), 0);
    // After saving, the window shows the stored figure again, not the 100 Dr it had worked out
    // before the posting.
    EXPECT_EQ(w.ClBal->text(), "150 Dr");
}

TEST_F(LedgerMaster, WithoutPostingsMeanwhileTheExampleGivesOneHundredDr)
{
    Year_Conn.exec("insert into Master (AC_Code, AC_NAME, CT_CODE, OP_BAL, CL_BAL) values ('P1','Party One',"
                   + QString::number(groupId) + ",500,800)");
    FrmLedgerMas w;
    w.Form_Load();
    w.Text1[19]->setText("Sundry Debtors");
    w.CmdEdit_Click();
    w.Text1[33]->setText("200");
    w.list1->setCurrentText("Cr");
    // Recompute_Closing_Balance is not called here, so the save has to work out the change itself:
    // -200 - 500 = -700, and 800 - 700 = 100.
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_DOUBLE_EQ(Year_Number("select CL_BAL from Master"), 100);
    EXPECT_EQ(w.ClBal->text(), "100 Dr");
}

TEST_F(LedgerMaster, EditLockRefusesASecondUserUntilTheFirstSavesOrCancels)
{
    Year_Conn.exec("insert into Master (AC_Code, AC_NAME, CT_CODE, OP_BAL, CL_BAL, InEdit) values ('P1','Party One',"
                   + QString::number(groupId) + ",0,0,NULL)");
    const qint64 id = Year_Conn.scalar("select autotrno from Master").toLongLong();
    FrmLedgerMas first;
    first.Form_Load();
    first.Text1[19]->setText("Sundry Debtors");
    first.CmdEdit_Click(); // a Null flag counts as free
    EXPECT_EQ(Year_Number("select InEdit from Master"), 1);
    EXPECT_TRUE(first.CmdSave->isEnabled());
    // Another workstation's attempt on its own connection finds the flag taken.
    auto other = Other_Workstation();
    // A separate connection sees the flag only once it is committed, so the edit must commit it at
    // once and not keep it in a transaction that stays open while the user types.
    EXPECT_FALSE(Take_Row_Edit_Lock(*other, "Master", id));

    FrmLedgerMas second;
    // The flag bars editing, not viewing: the second window still loads and shows the held ledger.
    second.Form_Load();
    boxes.clear();
    second.CmdEdit_Click();
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.lastPrompt(), "Another User Exists In Same Record... \r        Please Try After Some Time...");
    EXPECT_EQ(boxes.calls().last().title, "Velmora");
    EXPECT_FALSE(second.CmdSave->isEnabled());
    EXPECT_FALSE(second.Ledger_Editing);
    EXPECT_FALSE(second.CmdCancel->isEnabled()); // nothing of its own to cancel
    EXPECT_EQ(second.Shown_Ledger_Id, id);
    // The refused window must leave the flag alone, because clearing it would release a row that
    // the first window is still editing.
    EXPECT_EQ(Year_Number("select InEdit from Master"), 1);

    // The holder's save frees it, and the second user gets in.
    first.Text1[1]->setText("Party One Renamed");
    ASSERT_TRUE(first.CmdSave_Click());
    EXPECT_EQ(Year_Number("select InEdit from Master"), 0);
    boxes.clear();
    // The second window gets in without reloading, since the flag is tested afresh on each click.
    second.CmdEdit_Click();
    EXPECT_TRUE(boxes.calls().isEmpty());
    EXPECT_TRUE(second.CmdSave->isEnabled());
    EXPECT_EQ(Year_Number("select InEdit from Master"), 1);
    EXPECT_FALSE(Take_Row_Edit_Lock(*other, "Master", id));
    second.CmdCancel_Click();
    EXPECT_EQ(Year_Number("select InEdit from Master"), 0);
    EXPECT_TRUE(Take_Row_Edit_Lock(*other, "Master", id));
}

TEST_F(LedgerMaster, ALedgerBeingEditedCannotBeDeletedAndASaveOfADeletedOneFails)
{
    Year_Conn.exec("insert into Master (AC_Code, AC_NAME, CT_CODE, OP_BAL, CL_BAL) values ('P1','Party One',"
                   + QString::number(groupId) + ",0,0)");
    FrmLedgerMas editor;
    editor.Form_Load();
    editor.Text1[19]->setText("Sundry Debtors");
    editor.CmdEdit_Click();
    ASSERT_TRUE(editor.Ledger_Editing);

    // Another workstation's delete is refused while the edit holds the row.
    FrmLedgerMas deleter;
    deleter.Form_Load();
    boxes.clear();
    boxes.queue(vbYes);
    deleter.CmdDelete_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Another User Exists In Same Record... \r        Please Try After Some Time...");
    EXPECT_EQ(boxes.calls().last().title, "Velmora");
    EXPECT_EQ(Year_Number("select count(*) from Master"), 1);
    EXPECT_EQ(Year_Number("select InEdit from Master"), 1);

    // Should the row go all the same (a lock reset, then a delete), the save
    // says so and the edit stays open with what was typed.
    Other_Workstation()->exec("delete from Master");
    editor.Text1[1]->setText("Typed meanwhile");
    boxes.clear();
    // An UPDATE that matches no row is not an error to the server, so the save has to notice the
    // missing row itself and return false.
    EXPECT_FALSE(editor.CmdSave_Click());
    ASSERT_FALSE(boxes.calls().isEmpty());
    EXPECT_EQ(boxes.lastPrompt(), "Cannot Save Record !!! ");
    EXPECT_TRUE(editor.Ledger_Editing);
    EXPECT_TRUE(editor.CmdSave->isEnabled());
    EXPECT_EQ(editor.Text1[1]->text(), "Typed meanwhile");
    EXPECT_EQ(Year_Number("select count(*) from Master"), 0) << "nothing written for the missing row";

    // Once the edit ends, the delete goes through.
    Year_Conn.exec("insert into Master (AC_Code, AC_NAME, InEdit) values ('P2','Party Two',0)");
    // The ledger this window was showing is gone, so it loads again to show P2 before deleting.
    deleter.Form_Load();
    boxes.clear();
    boxes.queue(vbYes);
    deleter.CmdDelete_Click();
    EXPECT_EQ(boxes.lastPrompt(), " Record Deleted ");
    EXPECT_EQ(Year_Number("select count(*) from Master"), 0);
}

TEST_F(LedgerMaster, ADeleteWaitsForAnEditBeingTakenAndThenRefuses)
{
    // Another workstation is taking the edit flag right now (not yet
    // committed). The delete must wait for it and see it, never read the row
    // as free and remove it once the edit has begun.
    Year_Conn.exec("insert into Master (AC_Code, AC_NAME, InEdit) values ('P1','Party One',0)");
    auto other = Other_Workstation();
    test::Begin_Elsewhere(*other);
    // Until the commit, this update locks the row while ordinary reads still see the old InEdit of
    // 0. Form_Load therefore shows the row as free, and only a read that waits for the lock can
    // find the 1.
    other->exec("update Master set InEdit = 1 where AC_Code = 'P1'");
    FrmLedgerMas w;
    w.Form_Load();
    // CmdDelete_Click blocks this thread while it waits for the row, so the commit has to come
    // from a second one. The pause gives the delete time to reach the locked row first.
    std::thread committer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other->commit();
    });
    boxes.clear();
    boxes.queue(vbYes);
    w.CmdDelete_Click();
    // The thread uses the other connection, so it must have finished before that connection goes
    // out of scope.
    committer.join();
    EXPECT_EQ(boxes.lastPrompt(), "Another User Exists In Same Record... \r        Please Try After Some Time...");
    EXPECT_EQ(Year_Number("select count(*) from Master"), 1);
}

TEST_F(LedgerMaster, DuplicateCodeIsRefusedWithItsMessage)
{
    // The table accepts both rows, so nothing in the database itself keeps codes unique. The check
    // in the program has to do that, and must cope with more than one match.
    Year_Conn.exec("insert into Master (AC_Code, AC_NAME) values ('P1','First'),('P1','Second copy')");
    FrmLedgerMas w;
    w.Form_Load();
    w.CmdAdd_Click();
    w.Text1[0]->setText("P1");
    // Two ledgers already hold the code: still a duplicate, still told.
    EXPECT_FALSE(w.Code_Box_Leave());
    ASSERT_FALSE(boxes.calls().isEmpty());
    // Only the start of the message is compared, because either of the two holders may be the one
    // named after the code.
    EXPECT_TRUE(boxes.lastPrompt().startsWith("Code Already Given To Another Records \r\nP1 - "));
    EXPECT_EQ(boxes.calls().last().title, "Dublicate Code");
    w.Text1[0]->setText("P2");
    EXPECT_TRUE(w.Code_Box_Leave());
}

TEST_F(LedgerMaster, TwoWorkstationsSavingOneCodeAtOnceStoreItOnce)
{
    // This window saves while another workstation, on its own connection,
    // adds a ledger with the same code; both are let go at the same moment.
    auto other = Other_Workstation();
    FrmLedgerMas w;
    w.Form_Load();
    int windowSaves = 0, otherSaves = 0;
    // Which side gets there first varies from run to run, so the race is repeated, each time with
    // a fresh code from R0 to R24.
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE(round);
        const QString code = QStringLiteral("R%1").arg(round);
        Fill_New(w, code, "100", "Dr");
        std::atomic<bool> go{false};
        // Stays empty when the other side stored its row, and holds the text describing the
        // existing ledger when the code was already taken.
        std::optional<QString> otherHolder;
        bool otherFailed = false;
        std::thread racer([&] {
            // The thread spins instead of sleeping so that it starts the moment the flag turns
            // true, as close as possible to the window's save.
            while (!go.load()) {
            }
            try {
                otherHolder = Add_Ledger_With_Code(*other, code, [&] {
                    other->exec("insert into Master (AC_Code, AC_NAME) values ('" + code + "', 'Other " + code + "')");
                });
            } catch (const db::DbError &) {
                otherFailed = true;
            }
        });
        boxes.clear();
        go = true;
        const bool saved = w.CmdSave_Click();
        // The results are plain variables, safe to read only after the join. Joining before the
        // assertions also matters because a failed ASSERT returns at once, and destroying a
        // running thread ends the program.
        racer.join();
        ASSERT_FALSE(otherFailed);
        EXPECT_EQ(Year_Number("select count(*) from Master where AC_Code = '" + code + "'"), 1);
        // Saved is compared with whether the other side stored its row. If both stored it the
        // values are true and true, if neither did they are false and false, and both cases fail
        // the check.
        EXPECT_NE(saved, !otherHolder.has_value()) << "exactly one of the two stores the code";
        if (saved) {
            ++windowSaves;
        } else {
            ++otherSaves;
            EXPECT_EQ(boxes.lastPrompt(), "Code Already Given To Another Records \r\n" + code + " - Other " + code);
            EXPECT_TRUE(w.Ledger_Adding) << "the add stays open for another code";
            // The refused add is still open, so it is cancelled before the next round starts a new
            // one.
            w.CmdCancel_Click();
        }
    }
    // Only the sum is checked, since timing decides how the rounds are shared out between the two
    // sides.
    EXPECT_EQ(windowSaves + otherSaves, 25);
}

TEST_F(LedgerMaster, DeleteGuardRefusesEveryReferenceWithTheSameMessage)
{
    // Each statement makes one reference through one column, with %1 standing for the ledger's id.
    // A new column that can name a ledger needs a line here as well as a check in the delete.
    const QStringList references = {
        "insert into PUR_MAST (PARTYAUTO) values (%1)",
        "insert into INV_MAST (ACAUTO) values (%1)",
        "insert into MAST_TRM (CR_aCC) values (%1)",
        "insert into a_mast (Autotrno, party) values ('X1', %1)",
        "insert into b_mast (Autotrno, party) values ('X1', %1)",
        "insert into documast (CODE, Autotrno) values ('D1', %1)",
        // Tax classes, other taxes and bill series post their tax and sale
        // amounts to the ledgers they name.
        "insert into FormMast (Code, Party_Autotrno) values ('T1', %1)",
        "insert into FormMast (Code, Party_Autotrno1) values ('T1', %1)",
        "insert into FormMast (Code, Party_Autotrno2) values ('T1', %1)",
        "insert into FormMast (Code, Party_Autotrno3) values ('T1', %1)",
        "insert into INVTAX (TaxName, Party_Autotrno) values ('Freight', %1)",
        "insert into billsrno (id, srno, ac_code) values (1, 'A', %1)",
        "insert into billsrno (id, srno, p_code) values (1, 'A', %1)",
    };
    for (const QString &reference : references) {
        SCOPED_TRACE(reference.toStdString());
        // All tables are emptied in every round, so the refusal can come only from the single
        // reference inserted next.
        for (const char *t :
             {"Master", "PUR_MAST", "INV_MAST", "MAST_TRM", "a_mast", "b_mast", "documast", "FormMast", "INVTAX", "billsrno"})
            Year_Conn.exec(QString("delete from ") + t);
        Year_Conn.exec("insert into Master (AC_Code, AC_NAME) values ('P1','One')");
        // Deleting rows does not restart the numbering, so the ledger gets a different id each
        // round and has to be looked up.
        const qint64 id = Year_Conn.scalar("select max(autotrno) from Master").toLongLong();
        Year_Conn.exec(reference.arg(id));
        FrmLedgerMas w;
        w.Form_Load();
        boxes.clear();
        boxes.queue(vbYes);
        w.CmdDelete_Click();
        EXPECT_EQ(boxes.lastPrompt(), "Records Are Exits In Another Entry.... So You Cant Delete This Records...");
        EXPECT_EQ(Year_Number("select count(*) from Master"), 1);
    }

    // A system-ledger slot of the open company.
    for (const char *t : {"Master", "PUR_MAST", "INV_MAST", "MAST_TRM", "a_mast", "b_mast", "documast"})
        Year_Conn.exec(QString("delete from ") + t);
    Year_Conn.exec("insert into Master (AC_Code, AC_NAME) values ('P1','One'),('P2','Two')");
    const qint64 first = Year_Conn.scalar("select min(autotrno) from Master").toLongLong();
    // The reference now sits in the common database, in the row of the company numbered by
    // Company_No, so the delete has to look beyond the year's tables.
    Common_Conn.exec("insert into mycomp (AutoTrNo, CashAuto) values (1, " + QString::number(first) + ")");
    FrmLedgerMas w;
    w.Form_Load();
    // The shown ledger is set directly, so that the delete aims at the one mycomp names whichever
    // row Form_Load chose.
    w.Shown_Ledger_Id = qint32(first);
    boxes.queue(vbYes);
    w.CmdDelete_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Records Are Exits In Another Entry.... So You Cant Delete This Records...");

    // The unreferenced one goes.
    w.Navigate(4);
    boxes.queue(vbYes);
    w.CmdDelete_Click();
    EXPECT_EQ(boxes.lastPrompt(), " Record Deleted ");
    EXPECT_EQ(Year_Number("select count(*) from Master"), 1);
    // With its own row deleted, the window moves on to the ledger that is left instead of keeping
    // an id that no longer exists.
    EXPECT_EQ(w.Shown_Ledger_Id, first);
}

TEST_F(LedgerMaster, GroupLookupAnswersThroughTheHook)
{
    FrmLedgerMas w;
    w.Form_Load();
    w.CmdAdd_Click();
    // The hook stands in for the list window. The form puts its query in Help_Sql before opening
    // it and reads the pick from the Help values afterwards, so the function only has to check the
    // one and fill the others.
    Set_Lookup_Window_Opener([this] {
        EXPECT_EQ(Help_Sql, "SELECT Autotrno,Ct_Code,Ct_Name from Category order By Ct_Name");
        Help_Value1 = QString::number(groupId);
        Help_Value2 = "Sundry Debtors";
    });
    w.Text1[19]->setText("nothing like it");
    w.Group_Box_Enter();
    // The hook holds a pointer to this fixture, so it is removed before the test ends. From here
    // on no list can supply the answer.
    Set_Lookup_Window_Opener(nullptr);
    EXPECT_EQ(w.lblGroupAuto->text(), QString::number(groupId));
    EXPECT_EQ(w.Text1[19]->text(), "Sundry Debtors");
    // A typed name that matches needs no list.
    w.Text1[19]->setText("sundry debtors");
    // The id is wiped so that it can return only through a fresh match on the typed name, which
    // ignores upper and lower case.
    w.lblGroupAuto->clear();
    w.Group_Box_Enter();
    EXPECT_EQ(w.lblGroupAuto->text(), QString::number(groupId));
}

// A group name or tax-class code that names nothing opens its list; left
// without a pick, the box shows again what the ledger holds, never a text
// that would be saved as no group or no class.
TEST_F(LedgerMaster, AGroupOrTaxClassTypedThatNamesNothingGivesWayToTheOneHeld)
{
    // The id is given explicitly so that the label can be compared with a known 8.
    Year_Conn.exec("insert into FormMast (Autotrno, Code, Name, ExciseFlg) values (8, 'VAT5', 'Vat five', 1)");
    FrmLedgerMas w;
    w.Form_Load();
    w.CmdAdd_Click();
    w.Text1[19]->setText("Sundry Debtors");
    w.Group_Box_Enter();
    w.Text1[9]->setText("vat5");
    w.Tax_Box_Enter();
    EXPECT_EQ(w.lblTaxAuto->text(), "8");
    EXPECT_EQ(w.Text1[10]->text(), "Vat five");
    int lists = 0;
    // Clearing the Help values imitates a list closed without a pick, and the counter shows that
    // each box really did open its list.
    Set_Lookup_Window_Opener([&] {
        ++lists;
        Clear_Help_Values();
    });
    w.Text1[19]->setText("no such group");
    w.Group_Box_Enter();
    w.Text1[9]->setText("NOSUCH");
    w.Tax_Box_Enter();
    // The function refers to the local counter, so it must not stay installed after this test
    // returns.
    Set_Lookup_Window_Opener(nullptr);
    EXPECT_EQ(lists, 2);
    EXPECT_EQ(w.lblGroupAuto->text(), QString::number(groupId));
    EXPECT_EQ(w.Text1[19]->text(), "Sundry Debtors");
    EXPECT_EQ(w.lblTaxAuto->text(), "8");
    // The box goes back to the code as stored, VAT5, and not to the vat5 typed earlier, so the
    // text and the id in the label agree again.
    EXPECT_EQ(w.Text1[9]->text(), "VAT5");
    EXPECT_EQ(w.Text1[10]->text(), "Vat five");
    // An emptied tax box removes the class.
    w.Text1[9]->clear();
    w.Tax_Box_Enter();
    // Converting to a number accepts both an empty label and a 0, since either one means that no
    // class is held.
    EXPECT_EQ(w.lblTaxAuto->text().toLongLong(), 0);
    EXPECT_EQ(w.Text1[10]->text(), "");
    w.CmdCancel_Click();
}

} // namespace

/*
 * Presses the button of the year initialisation form and checks what the year database holds
 * afterwards. Each test starts from an opened year database with two autogenno rows added, queues
 * its answers to the form's boxes before Press, then reads back the recorded boxes and the table
 * counts. Answers are taken in the order the form asks, so the code goes in first and the Yes or
 * No second.
 */
#include "core/FrmInit.h"
#include "core/session.h"

#include <QPushButton>

#include "support/testdb.h"

#include <gtest/gtest.h>

namespace {

class DataInitialisation : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::Open_Year_Database("yinit");
        Year_Conn.exec("INSERT INTO autogenno (temp_srno) VALUES (1),(2)");
        // Taken before the form runs, so the later comparison is with what this database really
        // held and not with a fixed number.
        locks = Count("locktable");
        guards = Count("AUTONOSUB");
    }
    void TearDown() override { Year_Conn.close(); }
    int Count(const QString &table) { return Year_Conn.scalar("SELECT COUNT(*) FROM " + table).toInt(); }
    void Press()
    {
        FrmInit w;
        w.show();
        w.Command1->click();
        EXPECT_FALSE(w.isVisible()); // closes whatever the outcome
    }
    int locks = 0, guards = 0;
};

TEST_F(DataInitialisation, WrongCodeOrNoChangesNothing)
{
    // Empty, a blank in front, a blank behind and the last digit missing: the code has to match
    // exactly, with nothing trimmed.
    const char *const wrong[] = {"", " 5130725160", "5130725160 ", "513072516"};
    for (const char *code : wrong) {
        test::Box_Answers boxes;
        boxes.queueInput(code);
        Press();
        // The calls are indexed below, so any other count has to stop the test here.
        ASSERT_EQ(boxes.calls().size(), 2) << code;
        EXPECT_EQ(boxes.calls()[0].prompt, "Enter Passward ");
        EXPECT_TRUE(boxes.calls()[0].input);
        EXPECT_EQ(boxes.calls()[0].title, Application_Title);
        EXPECT_EQ(boxes.calls()[1].prompt, "Sorry Wrong Passward");
        EXPECT_EQ(boxes.calls()[1].style, int(vbOKOnly));
    }
    {
        test::Box_Answers boxes; // Cancel on the input box
        Press();
        EXPECT_EQ(boxes.lastPrompt(), "Sorry Wrong Passward");
    }
    test::Box_Answers boxes;
    boxes.queueInput("5130725160");
    boxes.queue(vbNo);
    Press();
    EXPECT_EQ(boxes.lastPrompt(), "Are You Sure want To Delete All Account Records ");
    // With the second button as the default, a bare Enter on this question means No.
    EXPECT_EQ(boxes.calls().last().style, int(vbYesNo + vbQuestion + vbDefaultButton2));
    EXPECT_EQ(Count("autogenno"), 2);
}

TEST_F(DataInitialisation, EmptiesTheYearButKeepsJobLocksAndDeleteGuard)
{
    Year_Conn.exec("UPDATE locktable SET fd_lock = 2, mUser = 'OLD' WHERE FormName = 'Group'");
    // Added and deleted again, so ENTRYTABLE is empty when the form looks; a row left there can
    // make it refuse.
    Year_Conn.exec("INSERT INTO ENTRYTABLE (MUSER, form) VALUES ('X', 'done')");
    Year_Conn.exec("DELETE FROM ENTRYTABLE");
    test::Box_Answers boxes;
    boxes.queueInput("5130725160");
    boxes.queue(vbYes);
    Press();
    EXPECT_EQ(boxes.calls().size(), 2);
    EXPECT_EQ(Count("autogenno"), 0);
    EXPECT_EQ(Count("locktable"), locks);
    EXPECT_EQ(Count("AUTONOSUB"), guards);
    // The lock rows stay but are released: the 2 and OLD set above must come back as 0 and a blank
    // name.
    EXPECT_EQ(Year_Conn.scalar("SELECT COUNT(*) FROM locktable WHERE fd_lock <> 0 OR mUser <> ''").toInt(), 0);
    // The common database is not touched.
    EXPECT_GT(Common_Conn.scalar("SELECT COUNT(*) FROM UserPass").toInt(), 0);
}

TEST_F(DataInitialisation, RefusedWhileOthersAreInTheRegisterOrHoldALock)
{
    Year_Conn.exec("INSERT INTO ENTRYTABLE (MUSER, form, User_NO) VALUES ('BETA', 'TRANSACTION', 'BETA1')");
    {
        test::Box_Answers boxes;
        boxes.queueInput("5130725160");
        boxes.queue(vbYes);
        Press();
        EXPECT_EQ(boxes.lastPrompt(), "Other Users Exists in Entry....Let them Finish !!!!");
        EXPECT_EQ(Count("autogenno"), 2);
        EXPECT_EQ(Count("ENTRYTABLE"), 1);
    }
    // With the register empty again, the refusal below can only come from the lock held by GAMMA.
    Year_Conn.exec("DELETE FROM ENTRYTABLE");
    Year_Conn.exec("UPDATE locktable SET fd_lock = 1, mUser = 'GAMMA' WHERE FormName = 'DataPost'");
    test::Box_Answers boxes;
    boxes.queueInput("5130725160");
    boxes.queue(vbYes);
    Press();
    EXPECT_EQ(boxes.lastPrompt(), "Sorry.... GAMMA Exists in the Same Entry !!!");
    EXPECT_EQ(Count("autogenno"), 2);
}

TEST_F(DataInitialisation, YearWithoutTablesRunsNothing)
{
    Server_Conn.exec("DROP DATABASE IF EXISTS `yempty" + test::Suffix() + "`");
    Server_Conn.exec("CREATE DATABASE `yempty" + test::Suffix() + "`");
    // Points the year connection at a database with no tables; TearDown closes it as usual.
    Year_Conn.open(test::Server_Params("yempty" + test::Suffix()));
    test::Box_Answers boxes;
    EXPECT_TRUE(Initialize_Year_Data(Year_Conn));
    EXPECT_TRUE(boxes.calls().isEmpty());
}

} // namespace

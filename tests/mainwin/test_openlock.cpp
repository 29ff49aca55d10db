/*
 * Runs Open_Lock against real databases, once with a year open and once without. The first test
 * plants lock and edit flags through Year_Conn and Common_Conn, plus one in a second year, then
 * reads back which were cleared. The second closes the year and expects a single box and untouched
 * flags. Both share those global connections, so each tidies up what would otherwise remain set.
 */
#include "mainwin_fixture.h"

#include "mainwin/openlock.h"
#include "schema/create.h"
#include "schema/seed.h"

#include <gtest/gtest.h>

namespace {

TEST(OpenLock, FreesJobLocksAndEditFlagsOfTheOpenYearAndTheCommonDatabase)
{
    const QString year = test::Open_Year_Database("ylock");
    const QString otherYear = "ylock2" + test::Suffix();
    Server_Conn.exec("DROP DATABASE IF EXISTS `" + otherYear + "`");
    Server_Conn.exec("CREATE DATABASE `" + otherYear + "`");
    // A connection of its own, because Year_Conn has to stay on the year being unlocked.
    db::Connection other;
    other.open(test::Server_Params(otherYear));
    schema::Create_Tables(other, schema::Kind::Year);
    other.exec("INSERT INTO Master (Ac_Code, InEdit) VALUES ('X', 1)");

    // Updates a row the year must already hold; without it the mUser check below fails.
    Year_Conn.exec("UPDATE locktable SET fd_lock = 1, mUser = 'GONE', Ldate = '2025-01-02' WHERE FormName = 'Group'");
    Year_Conn.exec("INSERT INTO Master (Ac_Code, InEdit) VALUES ('A', 1)");
    Year_Conn.exec("INSERT INTO a_mast (Editing) VALUES (1)");
    Year_Conn.exec("INSERT INTO ENTRYTABLE (MUSER, form) VALUES ('GONE', 'TRANSACTION')");
    Common_Conn.exec("UPDATE mycomp SET Editing = 1");
    Common_Conn.exec("INSERT INTO mycomp (AutoTrNo, ac_name, Editing) VALUES (990, 'Flagged', 1)");
    Common_Conn.exec("UPDATE Category SET InEdit = 1");

    // The second pass meets flags already clear and must still report completion.
    for (int run = 0; run < 2; ++run) {
        test::Box_Answers boxes;
        Open_Lock();
        ASSERT_EQ(boxes.calls().size(), 1);
        EXPECT_EQ(boxes.lastPrompt(), "Completed...");
        EXPECT_EQ(boxes.calls()[0].title, "Velmora");
        // 0x70 keeps only the icon bits of the style: vbInformation is 64, or 0x40, so button bits
        // cannot disturb the comparison.
        EXPECT_EQ(boxes.calls()[0].style & 0x70, vbInformation);
    }
    EXPECT_EQ(Year_Conn.scalar("SELECT COUNT(*) FROM locktable WHERE fd_lock <> 0").toInt(), 0);
    // The last holder and date stay on the row.
    EXPECT_EQ(Year_Conn.scalar("SELECT mUser FROM locktable WHERE FormName = 'Group'").toString(), "GONE");
    EXPECT_EQ(Year_Conn.scalar("SELECT Ldate FROM locktable WHERE FormName = 'Group'").toDate(), QDate(2025, 1, 2));
    EXPECT_EQ(Year_Conn.scalar("SELECT COUNT(*) FROM Master WHERE InEdit <> 0").toInt(), 0);
    EXPECT_EQ(Year_Conn.scalar("SELECT COUNT(*) FROM a_mast WHERE Editing <> 0").toInt(), 0);
    // The entry row survives: flags are reset, but ENTRYTABLE is not emptied.
    EXPECT_EQ(Year_Conn.scalar("SELECT COUNT(*) FROM ENTRYTABLE").toInt(), 1);
    EXPECT_EQ(Common_Conn.scalar("SELECT COUNT(*) FROM mycomp WHERE Editing <> 0").toInt(), 0);
    EXPECT_EQ(Common_Conn.scalar("SELECT COUNT(*) FROM Category WHERE InEdit <> 0").toInt(), 0);
    // Another year keeps its flags.
    EXPECT_EQ(other.scalar("SELECT COUNT(*) FROM Master WHERE InEdit <> 0").toInt(), 1);
    Common_Conn.exec("DELETE FROM mycomp WHERE AutoTrNo = 990");
    Year_Conn.close();
}

TEST(OpenLock, WithoutAnOpenYearOnlyTheErrorIsShownAndNothingIsCleared)
{
    test::Use_Test_Databases();
    Year_Conn.close();
    Common_Conn.exec("UPDATE Category SET InEdit = 1");
    test::Box_Answers boxes;
    Open_Lock();
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_NE(boxes.lastPrompt(), "Completed...");
    // Also fails if Category has no rows, so the test cannot pass on an empty table.
    EXPECT_GT(Common_Conn.scalar("SELECT COUNT(*) FROM Category WHERE InEdit = 1").toInt(), 0);
    Common_Conn.exec("UPDATE Category SET InEdit = 0");
}

} // namespace

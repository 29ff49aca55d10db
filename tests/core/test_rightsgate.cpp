/*
 * Checks that the rights gate lets a user into a numbered procedure or refuses with a message box,
 * and that scrambled text can be turned back. The gate's tests add users and rights rows to the
 * test database, log one in, call Check_Rights and count the boxes it raised. They share the
 * common connection and the logged-in session, so the fixture clears added users before and after
 * each test. The scrambling test needs no database and stands outside the fixture.
 */
#include "login_fixture.h"

#include "core/rightsgate.h"
#include "core/session.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

namespace {

class RightsGate : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test databases must be in use before the clean-up, which also runs here in case an
        // interrupted run left its users behind.
        test::Use_Test_Databases();
        logintest::Remove_Added_Users();
    }
    void TearDown() override { logintest::Remove_Added_Users(); }
};

TEST(Scrambling, DecriptUndoesEncriptAndKeepsPrintableTextPrintable)
{
    const QString samples[] = {"", "secret", "Admin123", " ~!@#$%^&*()_+{}|:\"<>?`-=[]\\;',./", "zZ~ "};
    for (const QString &plain : samples) {
        const QString stored = Encript(plain);
        EXPECT_EQ(stored.size(), plain.size());
        EXPECT_EQ(Decript(stored), plain) << plain.toStdString();
        for (QChar c : stored)
            EXPECT_TRUE(c.unicode() >= 32 && c.unicode() <= 126) << plain.toStdString();
        // The empty string is left out because it scrambles to itself.
        if (!plain.isEmpty()) {
            EXPECT_NE(stored, plain);
        }
    }
    EXPECT_EQ(Encript(""), "");
}

TEST_F(RightsGate, AnswersFromTheUsersRowsAsTheyStandNow)
{
    const qint32 clerk = logintest::Add_User("Clerk", "pw");
    // A zero or Null flag refuses and any other number allows, -1 included. Procedure 9.9.9 gets
    // no row on purpose, to show that a missing row allows.
    Common_Conn.exec(QStringLiteral("INSERT INTO ParaRights (UserId, ProcNo, ProcFlg) VALUES "
                                    "(%1,'1.4',0),(%1,'1.5',NULL),(%1,'1.7',1),(%1,'1.8',2),(%1,'2.2',-1)")
                         .arg(clerk));
    logintest::Log_In_As(clerk, "Clerk", false);

    struct Case { const char *code; bool allowed; };
    const Case cases[] = {
        {"1.4", false}, // flag 0
        {"1.5", false}, // flag Null
        {"1.7", true},  // 1
        {"1.8", true},  // 2
        {"2.2", true},  // -1
        {"9.9.9", true}, // no row for the number
    };
    for (const Case &c : cases) {
        // A new recorder for each case, so the count of boxes starts from zero.
        test::Box_Answers boxes;
        EXPECT_EQ(Check_Rights(c.code), c.allowed) << c.code;
        if (c.allowed) {
            EXPECT_TRUE(boxes.calls().isEmpty()) << c.code;
        } else {
            // ASSERT rather than EXPECT, because the lines below read the first call and there
            // must be one.
            ASSERT_EQ(boxes.calls().size(), 1) << c.code;
            EXPECT_EQ(boxes.lastPrompt(), "Sorry.......You Have No Rights .........");
            EXPECT_EQ(boxes.calls()[0].style, int(vbOKOnly));
            EXPECT_EQ(boxes.calls()[0].title, Application_Title);
        }
    }

    // An administrator elsewhere changes the rows: the next check sees it.
    db::Connection other;
    // The rows are changed over a second connection and without a new login, so rights remembered
    // from the login or from an earlier check would give the old answers below.
    other.open(test::Server_Params(Common_Db_Name));
    other.exec(QStringLiteral("UPDATE ParaRights SET ProcFlg = 1 WHERE UserId = %1 AND ProcNo = '1.4'").arg(clerk));
    other.exec(QStringLiteral("UPDATE ParaRights SET ProcFlg = 0 WHERE UserId = %1 AND ProcNo = '1.7'").arg(clerk));
    {
        test::Box_Answers boxes;
        EXPECT_TRUE(Check_Rights("1.4"));
        EXPECT_FALSE(Check_Rights("1.7"));
        // The one box belongs to the refusal of 1.7; the allowed 1.4 raises none.
        EXPECT_EQ(boxes.calls().size(), 1);
    }
    // With every row gone the user may do everything.
    other.exec(QStringLiteral("DELETE FROM ParaRights WHERE UserId = %1").arg(clerk));
    test::Box_Answers boxes;
    // This number was refused for its Null flag while its row existed.
    EXPECT_TRUE(Check_Rights("1.5"));
    EXPECT_TRUE(Check_Rights("1.7"));
    EXPECT_TRUE(boxes.calls().isEmpty());
}

TEST_F(RightsGate, AdministratorIsNeverAskedNorRefused)
{
    const qint32 boss = logintest::Add_User("Boss", "pw", 1);
    // This row would refuse an ordinary user, so the pass below can only come from being logged in
    // as administrator.
    Common_Conn.exec(QStringLiteral("INSERT INTO ParaRights (UserId, ProcNo, ProcFlg) VALUES (%1,'1.4',0)").arg(boss));
    logintest::Log_In_As(boss, "Boss", true);
    test::Box_Answers boxes;
    EXPECT_TRUE(Check_Rights("1.4"));
    EXPECT_TRUE(boxes.calls().isEmpty());
}

TEST_F(RightsGate, UserWithoutAnyRowsMayDoEverything)
{
    const qint32 clerk = logintest::Add_User("Clerk", "pw");
    logintest::Log_In_As(clerk, "Clerk", false);
    test::Box_Answers boxes;
    EXPECT_TRUE(Check_Rights("6.7.7"));
    EXPECT_TRUE(boxes.calls().isEmpty());
}

} // namespace

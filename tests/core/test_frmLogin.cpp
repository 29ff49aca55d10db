/*
 * Checks that a login works in two steps: the name is looked up when Enter is pressed in the name
 * box or the box loses focus, and OK then compares the typed password with that user's row. The
 * earlier tests call the window's handlers directly in that order, and the later ones send real
 * keys and focus moves. Success shows in the session globals and in a call of Open_Main_Window,
 * refusals in the recorded message boxes. The last test checks the main window's caption while no
 * year is open.
 */
#include "login_fixture.h"

#include "core/frmLogin.h"
#include "core/passwords.h"
#include "core/session.h"
#include "core/settings.h"
#include "mainwin/MDIForm1.h"
#include "platform/datefmt.h"
#include "support/keyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// The session values are globals that outlive a test, so they are reset here; otherwise a user
// left by one test could make the next one pass. Counting calls of Open_Main_Window lets a login
// be checked without building the real main window.
class Login : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::Use_Test_Databases();
        logintest::Remove_Added_Users();
        mainWindows = 0;
        Open_Main_Window = [this] { ++mainWindows; };
        User_Id = 0;
        User_Name.clear();
        Is_Admin = false;
    }
    void TearDown() override
    {
        // The hook is a global holding a lambda that captured this fixture. It must be cleared
        // before the fixture is destroyed, or a later call would write to a dead counter.
        Open_Main_Window = nullptr;
        logintest::Remove_Added_Users();
    }
    // Reduces the recorded boxes to their prompts, oldest first, so that one comparison checks
    // wording, number and order together.
    QStringList Prompts(const test::Box_Answers &boxes)
    {
        QStringList out;
        for (const Msg_Box_Call &c : boxes.calls())
            out << c.prompt;
        return out;
    }
    int mainWindows = 0;
};

// A NULL password in the table counts as an empty one, so OK with an empty password box is
// accepted. The handlers are called in the order a user causes them: the name first, then OK.
TEST_F(Login, AdminWithNullPasswordLogsInWithAnEmptyBoxAndOpensTheMainWindow)
{
    frmLogin login;
    EXPECT_EQ(login.txtUserName->text(), "Admin");
    EXPECT_EQ(login.txtPassword->text(), "");
    EXPECT_EQ(login.txtPassword->echoMode(), QLineEdit::Password);
    test::Box_Answers boxes;
    login.txtUserName_Enter();
    login.CmdOk_Click();
    EXPECT_TRUE(boxes.calls().isEmpty());
    EXPECT_TRUE(login.Main_Window_Opened());
    EXPECT_FALSE(login.Program_Ended());
    EXPECT_EQ(mainWindows, 1);
    EXPECT_EQ(User_Id, 1);
    EXPECT_EQ(User_Name, "Admin");
    EXPECT_TRUE(Is_Admin);
    EXPECT_EQ(frmLogin::pass, "");
}

TEST_F(Login, RightsRowsAreTheUsersOwnInProcedureOrder)
{
    const qint32 clerk = logintest::Add_User("Clerk", "Pa55 word");
    const qint32 other = logintest::Add_User("Other", "x");
    // The rows go in out of order and mixed with another user's, so neither insertion order nor a
    // missing user filter can pass. The first arg fills both %1 markers and the second fills %2.
    // Clerk must get 1.4 and then 3.1; the 1.4 row has flag 0 and is still returned, so the flag
    // does not filter rows.
    Common_Conn.exec(QStringLiteral("INSERT INTO ParaRights (UserId, ProcNo, ProcFlg) VALUES "
                                    "(%1,'3.1',1),(%2,'1.1',1),(%1,'1.4',0)")
                         .arg(clerk)
                         .arg(other));
    frmLogin login;
    test::Box_Answers boxes;
    login.txtUserName->setText("Clerk");
    login.txtUserName_Enter();
    login.txtPassword->setText("Pa55 word");
    login.CmdOk_Click();
    ASSERT_TRUE(login.Main_Window_Opened());
    EXPECT_EQ(User_Id, clerk);
    EXPECT_EQ(User_Name, "Clerk");
    EXPECT_FALSE(Is_Admin);
    // Compared through Password_Matches, not as plain text, so the check does not depend on the
    // form in which pass holds the password.
    EXPECT_TRUE(Password_Matches(frmLogin::pass, "Pa55 word"));
    db::Recordset &rows = User_Rights_Rows();
    // Stops the test here on a wrong count, since the reads below need two rows to stand on.
    ASSERT_EQ(rows.recordCount(), 2);
    rows.moveFirst();
    EXPECT_EQ(rows.text("ProcNo"), "1.4");
    rows.moveNext();
    EXPECT_EQ(rows.text("ProcNo"), "3.1");
}

// A row an older version wrote (a common database put back from its
// backup after Update Database): its user logs in with his password, not
// with the stored text, and from then on the row keeps a hash.
TEST_F(Login, AScrambledPasswordLogsInOnceAndIsThenKeptAsAHash)
{
    // The scrambled text may hold characters that mean something in SQL, such as a quote, so it is
    // escaped before it is joined into the INSERT.
    const QString scrambled = Encript("Kiln 7");
    Common_Conn.exec("INSERT INTO UserPass (mUser, mPassWord, Administrator) VALUES ('Sawyer', '" + Common_Conn.escape(scrambled) + "', 0)");
    // Runs the query anew at each call, so the checks below see the row as it is at that moment
    // and not a copy taken at the start.
    const auto Stored = [] { return Common_Conn.scalar("SELECT mPassWord FROM UserPass WHERE mUser = 'Sawyer'").toString(); };
    test::Box_Answers boxes;
    {
        // Typing the stored text itself is refused and must leave the row unchanged; the real
        // password then logs in through the same window. The block ends this window's life before
        // the second login starts.
        frmLogin login;
        login.txtUserName->setText("Sawyer");
        login.txtUserName_Enter();
        login.txtPassword->setText(scrambled);
        login.CmdOk_Click();
        EXPECT_FALSE(login.Main_Window_Opened());
        EXPECT_EQ(boxes.lastPrompt(), "Sorry !!! Wrong Password...Try Again");
        EXPECT_EQ(Stored(), scrambled);
        login.txtPassword->setText("Kiln 7");
        login.CmdOk_Click();
        EXPECT_TRUE(login.Main_Window_Opened());
    }
    // A successful login rewrites the row: the text differs from the old one, is no longer of the
    // scrambled kind, and still matches the same password.
    EXPECT_NE(Stored(), scrambled);
    EXPECT_FALSE(Is_Scrambled_Password(Stored())) << Stored().toStdString();
    EXPECT_TRUE(Password_Matches(Stored(), "Kiln 7"));
    // A second window now logs in against the rewritten row, which shows that the change of format
    // does not lock the user out.
    frmLogin again;
    again.txtUserName->setText("Sawyer");
    again.txtUserName_Enter();
    again.txtPassword->setText("Kiln 7");
    again.CmdOk_Click();
    EXPECT_TRUE(again.Main_Window_Opened());
}

// Three clicks give four boxes: the third wrong password shows the usual refusal first and then
// the final message. The name is looked up once and stays valid through the attempts.
TEST_F(Login, ThirdWrongPasswordEndsTheProgram)
{
    logintest::Add_User("Clerk", "right");
    frmLogin login;
    login.txtUserName->setText("Clerk");
    login.txtUserName_Enter();
    test::Box_Answers boxes;
    for (int i = 0; i < 3; ++i) {
        login.txtPassword->setText("wrong");
        login.CmdOk_Click();
    }
    EXPECT_EQ(Prompts(boxes), QStringList({"Sorry !!! Wrong Password...Try Again", "Sorry !!! Wrong Password...Try Again",
                                           "Sorry !!! Wrong Password...Try Again",
                                           "Sorry...You are not Authorised Person !!!!"}));
    for (const Msg_Box_Call &c : boxes.calls()) {
        EXPECT_EQ(c.style, int(vbOKOnly));
        EXPECT_EQ(c.title, Application_Title);
    }
    EXPECT_TRUE(login.Program_Ended());
    EXPECT_FALSE(login.Main_Window_Opened());
    EXPECT_EQ(mainWindows, 0);
}

TEST_F(Login, TwoWrongPasswordsThenTheRightOneLogsIn)
{
    logintest::Add_User("Clerk", "right");
    frmLogin login;
    login.txtUserName->setText("Clerk");
    login.txtUserName_Enter();
    test::Box_Answers boxes;
    // One try differs in case and the other by a trailing space, so the typed text must be neither
    // case-folded nor trimmed. Two failures stay one short of the limit, and the right password is
    // still accepted.
    for (const char *typed : {"Right", "right "}) {
        login.txtPassword->setText(typed); // exact, case-sensitive
        login.CmdOk_Click();
    }
    login.txtPassword->setText("right");
    login.CmdOk_Click();
    EXPECT_EQ(boxes.calls().size(), 2);
    EXPECT_TRUE(login.Main_Window_Opened());
    EXPECT_FALSE(login.Program_Ended());
}

// Five refusals come before the wrong passwords: two for an unknown name and three for an empty
// one. If even one of them counted as an attempt, the two wrong passwords at the end would reach
// three and end the program.
TEST_F(Login, UnknownAndEmptyNamesAreRefusedWithoutCountingAsAttempts)
{
    frmLogin login;
    test::Box_Answers boxes;
    login.txtUserName->setText("Nobody");
    login.txtUserName_Enter();
    EXPECT_EQ(boxes.lastPrompt(), "Invalid User........ Enter Again.........");
    EXPECT_EQ(login.txtUserName->text(), "Nobody"); // Enter keeps the typed name

    login.txtUserName_LostFocus();
    EXPECT_EQ(boxes.lastPrompt(), "Invalid User.....");
    EXPECT_EQ(login.txtUserName->text(), ""); // leaving empties it

    login.CmdOk_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Must Enter User Name");
    login.txtUserName_Enter();
    EXPECT_EQ(boxes.lastPrompt(), "Must Enter User Name");
    login.txtUserName_LostFocus();
    EXPECT_EQ(boxes.lastPrompt(), "Enter User Name ,Please....!!!!");
    for (const Msg_Box_Call &c : boxes.calls())
        EXPECT_EQ(c.title, Application_Title);

    // None of it counted: three wrong passwords are still needed.
    login.txtUserName->setText("Admin");
    login.txtUserName_Enter();
    for (int i = 0; i < 2; ++i) {
        login.txtPassword->setText("x");
        login.CmdOk_Click();
    }
    EXPECT_FALSE(login.Program_Ended());
}

// Clerk has an empty password and the password box is left empty, so a lookup result kept from the
// first name would log in as Clerk. Losing focus with the unknown name must drop that user as well
// as empty the box.
TEST_F(Login, KnownNameThenUnknownNameLeavesNoUserToLogInAs)
{
    logintest::Add_User("Clerk", "");
    frmLogin login;
    test::Box_Answers boxes;
    login.txtUserName->setText("Clerk");
    login.txtUserName_Enter();
    login.txtUserName->setText("Stranger");
    login.txtUserName_LostFocus();
    login.CmdOk_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Must Enter User Name");
    EXPECT_FALSE(login.Main_Window_Opened());
}

TEST_F(Login, NoUsersAtAllMeansNoLogin)
{
    Common_Conn.exec("DELETE FROM UserPass");
    frmLogin login;
    test::Box_Answers boxes;
    login.CmdOk_Click(); // "Admin" is in the box but was never found
    EXPECT_FALSE(login.Main_Window_Opened());
    EXPECT_EQ(boxes.lastPrompt(), "Invalid User........ Enter Again.........");
    // Puts the administrator back with number 1, which the first test expects in User_Id. The
    // checks above are EXPECT and not ASSERT, so a failure there does not skip this step and leave
    // the later tests without Admin.
    logintest::Remove_Added_Users();
    Common_Conn.exec("INSERT INTO UserPass (autotrno, mUser, mPassWord, Administrator) VALUES (1, 'Admin', NULL, 1)");
}

TEST_F(Login, ExitAsksAndOnlyYesEndsTheProgram)
{
    frmLogin login;
    test::Box_Answers boxes;
    // The answer is queued before the click, because the handler asks and reads the reply within
    // the same call.
    boxes.queue(vbNo);
    login.CmdCancel_Click();
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.lastPrompt(), "Are you Sure To Exit From Financial Accounting System ???? ");
    EXPECT_EQ(boxes.calls()[0].style, int(vbYesNo + vbQuestion));
    EXPECT_EQ(boxes.calls()[0].title, Application_Title);
    EXPECT_FALSE(login.Program_Ended());
    boxes.queue(vbYes);
    login.CmdCancel_Click();
    EXPECT_TRUE(login.Program_Ended());
    EXPECT_FALSE(login.Main_Window_Opened());
}

TEST_F(Login, RealKeysAndFocusMovesDriveTheNameBox)
{
    frmLogin login;
    login.show();
    // Focus events need an active window, and processEvents lets them arrive before the next
    // check. Without these steps the name box's handlers might not have run yet.
    QApplication::setActiveWindow(&login);
    login.txtUserName->setFocus();
    QApplication::processEvents();
    test::Box_Answers boxes;

    // Going to Exit with an empty name asks only the exit question.
    login.txtUserName->clear();
    // Exit is exempt from the name check; otherwise a user with an empty name would have to answer
    // a complaint about it before being able to leave.
    login.CmdCancel->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(boxes.calls().isEmpty());

    // Enter in the name box looks the user up and moves on.
    login.txtUserName->setFocus();
    login.txtUserName->setText("Admin");
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(login.txtUserName, &enter);
    QApplication::processEvents();
    EXPECT_TRUE(boxes.calls().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), login.txtPassword);

    // Leaving with an unknown name empties the box.
    login.txtUserName->setFocus();
    QApplication::processEvents();
    login.txtUserName->setText("Nobody");
    login.txtPassword->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(boxes.lastPrompt(), "Invalid User.....");
    EXPECT_EQ(login.txtUserName->text(), "");
    // The box with the focus is tinted and the one just left is white again, so the colours also
    // show that the refusal did not pull the focus back to the name box.
    EXPECT_EQ(login.txtPassword->palette().color(QPalette::Base), QColor(255, 192, 192));
    EXPECT_EQ(login.txtUserName->palette().color(QPalette::Base), QColor(Qt::white));
}

// Keyed as a clerk does: every key to the focus, boxes answered in their
// own dialogs. Enter on the focused OK presses it.
class Login_Keys : public Login {
protected:
    // Handles the pending events after activation, so that the name box has the focus before the
    // first key is sent.
    void Open(frmLogin &login)
    {
        login.show();
        login.activateWindow();
        QApplication::processEvents();
    }
};

// Each Enter does one step: the name box passes the focus to the password box, that box passes it
// to OK, and OK logs in. The window must also hide itself once the main window opens.
TEST_F(Login_Keys, EnterEnterEnterLogsTheAdministratorIn)
{
    frmLogin login;
    Open(login);
    test::Keyboard kb;
    kb.enter()
        .check([&] { EXPECT_EQ(test::Focus(), login.txtPassword); })
        .enter()
        .check([&] { EXPECT_EQ(test::Focus(), login.CmdOk); })
        .enter()
        .until([&] { return login.Main_Window_Opened(); }, "the main window");
    ASSERT_TRUE(kb.run(20));
    EXPECT_EQ(mainWindows, 1);
    EXPECT_EQ(User_Name, "Admin");
    EXPECT_FALSE(login.isVisible());
}

// The first try is wrong in case alone. After the box is answered, the focus is back in the
// password box, and typing the right password works without deleting anything, so the old text
// must not survive in front of the new.
TEST_F(Login_Keys, AClerkRetypesAWrongPasswordAndLogsIn)
{
    const qint32 clerk = logintest::Add_User("Clerk", "Pa55");
    logintest::Add_User("Zed", "z");
    frmLogin login;
    Open(login);
    test::Keyboard kb;
    // "Admin" is selected as the box takes the focus: typing replaces it.
    kb.type("Clerk").enter().type("pa55").enter().enter()
        .answer("Sorry !!! Wrong Password...Try Again")
        .check([&] {
            EXPECT_FALSE(login.Main_Window_Opened());
            EXPECT_EQ(test::Focus(), login.txtPassword);
            EXPECT_EQ(login.txtPassword->palette().color(QPalette::Base), QColor(255, 192, 192));
        })
        .type("Pa55").enter().enter()
        .until([&] { return login.Main_Window_Opened(); }, "the main window");
    ASSERT_TRUE(kb.run(30));
    EXPECT_EQ(kb.boxes(), QStringList{"Sorry !!! Wrong Password...Try Again"});
    EXPECT_EQ(User_Id, clerk);
    EXPECT_EQ(User_Name, "Clerk");
    EXPECT_EQ(mainWindows, 1);
}

// Empty company and year dates leave just the fixed separators at the front of the caption. The
// login time differs from run to run, so the text after the label is checked by its length of 19
// characters and not by its value.
TEST(MainWindow, CaptionBeforeAYearIsOpen)
{
    Company_Name.clear();
    Year_Start_Date.clear();
    Year_End_Date.clear();
    MySql_Server = "127.0.0.1";
    Set_App_Short_Date_Format("dd/MM/yyyy");
    MDIForm1 main;
    EXPECT_EQ(main.objectName(), "MDIForm1");
    const QString caption = main.windowTitle();
    EXPECT_TRUE(caption.startsWith(" -   To     [  IP - 127.0.0.1   ]   Login Time :")) << caption.toStdString();
    EXPECT_EQ(caption.size(), QString(" -   To     [  IP - 127.0.0.1   ]   Login Time :").size() + 19);
}

} // namespace

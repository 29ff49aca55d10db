/*
 * Exercises the window that changes passwords and users' rights, the login that must accept those
 * passwords, and the Add_User call that takes a connection, all against the common database.
 * Rights_Mode is a global the window goes by, so it is set before a Rights is built: "Pass" leads
 * to the password boxes in Frame2, "Rights" to Frame1 and then the grid in Frame3. Most steps fill
 * a box and call its Enter handler, in the order the window reveals the boxes, before CmdOk_Click.
 * Results are read from UserPass, ParaRights and the recorded message boxes.
 */
#include "login_fixture.h"

#include "masters/Rights.h"
#include "schema/seed.h"
#include "support/keyboard.h"
#include "support/usernames.h"
#include "core/frmLogin.h"
#include "core/passwords.h"
#include "core/session.h"
#include "core/settings.h"
#include "lookup/request.h"
#include "platform/olecolor.h"
#include "core/colorscheme.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMap>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

// Clears the added users before a test as well as after it, so rows left by a run that broke off
// do no harm. The same call resets Admin to a Null password and Administrator 1, which is why the
// tests enter Admin with an empty password.
class RightsWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::Use_Test_Databases();
        logintest::Remove_Added_Users();
    }
    void TearDown() override { logintest::Remove_Added_Users(); }
    // Gives the column as stored, which is a hash once a password is set, so callers check it with
    // Password_Matches and not by comparing it with the plain text.
    QString Stored_Password(qint32 id)
    {
        return Common_Conn.scalar(QStringLiteral("SELECT mPassWord FROM UserPass WHERE autotrno = %1").arg(id)).toString();
    }
    // The supervisor Boss (password "b") and the rights window's mode, the
    // administrator logged in.
    static void Add_Supervisor_Boss()
    {
        // Boss is added but Admin, the seeded row 1, is the one logged in; the window still asks
        // for a supervisor's name and password of its own.
        logintest::Add_User("Boss", "b", 1);
        Rights_Mode = "Rights";
        logintest::Log_In_As(1, "Admin", true);
    }
    // Boss's name and password given in the window, a new user's name asked next.
    static void Enter_As_Boss(Rights &w)
    {
        // Box 0 has to be entered first, because the password box stays hidden until a
        // supervisor's name is accepted.
        w.Text2[0]->setText("Boss");
        w.Text2_Enter(0);
        w.Text2[1]->setText("b");
        w.Text2_Enter(1);
    }
    // setText does not emit textEdited, so this fills a box without the signal a user's own typing
    // sends; a test that needs the signal emits it itself.
    static void Type(Rights &w, int box, const QString &text)
    {
        w.Text1[box]->setText(text);
        w.Text1_Enter(box);
    }
    static void Press_F10(QWidget *box)
    {
        // sendEvent returns only after the box has handled the key, so whatever the lookup
        // answered is in place on the next line.
        QKeyEvent f10(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
        QApplication::sendEvent(box, &f10);
    }
};

// Stands in for the lookup window: checks the request it was given and
// answers with a pick, or with nothing as a cancelled window does.
class User_Picker {
public:
    // The opener captures this object, so the picker has to live as long as the opener is set; the
    // destructor takes it out again.
    User_Picker()
    {
        Set_Lookup_Window_Opener([this] {
            ++opened;
            EXPECT_EQ(Help_Sql, "SELECT mUser,autotrno from UserPass ");
            EXPECT_EQ(Help_Field1, "mUser");
            EXPECT_EQ(Help_Value1, "USER Master");
            EXPECT_EQ(Help_Field2, "Autotrno");
            EXPECT_EQ(Help_Value2, "");
            EXPECT_EQ(Help_Kind, "HELPGRID");
            EXPECT_EQ(Help_Conn, "Conn");
            EXPECT_EQ(Help_Search_Col, 0);
            // The same globals carry the request in and the answer out: Help_Value1 arrives as
            // "USER Master" and leaves as the picked name, so the checks have to come before this
            // line.
            Help_Value1 = name;
            Help_Value2 = id;
        });
    }
    ~User_Picker() { Set_Lookup_Window_Opener(nullptr); }
    // The answer stays set for every later opening until pick or cancel is called again. The id
    // goes back as text, as Help_Value2 is a string.
    void pick(const QString &user, qint32 autotrno)
    {
        name = user;
        id = QString::number(autotrno);
    }
    void cancel()
    {
        name.clear();
        id.clear();
    }
    // Counts openings, so a test can also show that the list was not offered.
    int opened = 0;

private:
    QString name;
    QString id;
};

// Box 3 takes the old password, 4 the new one and 5 its repeat. The states that must not store
// anything come first, each followed by O.K. and a look at the stored hash, and the complete
// sequence comes last.
TEST_F(RightsWindow, OrdinaryUserChangesOnlyHisOwnPasswordAndTheLoginFollows)
{
    const qint32 clerk = logintest::Add_User("Clerk", "old");
    Rights_Mode = "Pass";
    logintest::Log_In_As(clerk, "Clerk", false);
    // Log_In_As does not set the hash the login holds, so it is set here; the end of the test
    // checks that the window renews it along with the row.
    frmLogin::pass = Stored_Password(clerk);
    test::Box_Answers boxes;
    Rights w;
    EXPECT_EQ(w.windowTitle(), "User Rights Form");
    EXPECT_EQ(boxes.lastPrompt(), "You Can Change Only Your Password Here....");
    // The window is never shown in this test, so isVisible would be false for everything in it;
    // isVisibleTo tells whether the frame would appear if the window did.
    EXPECT_TRUE(w.Frame2->isVisibleTo(&w));
    // Boxes 0 to 2 choose whose password changes, which an ordinary user may not do, so they are
    // hidden while box 2 still carries his name.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(w.Text1[i]->isVisibleTo(&w), i >= 3) << i;
    EXPECT_EQ(w.Text1[2]->text(), "Clerk");
    EXPECT_EQ(w.Text1_Label[3]->text(), "Enter Old Password :");

    // O.K. before anything is confirmed stores nothing.
    w.CmdOk_Click();
    EXPECT_TRUE(Password_Matches(Stored_Password(clerk), "old"));

    Type(w, 3, "wrong");
    EXPECT_EQ(boxes.lastPrompt(), "Not a Valid Password ..Enter Again....");
    // The refused text is removed, so the next try starts from an empty box.
    EXPECT_EQ(w.Text1[3]->text(), "");
    // New password typed twice alike but the old one never answered: refused.
    Type(w, 4, "new pw");
    Type(w, 5, "new pw");
    w.CmdOk_Click();
    EXPECT_TRUE(Password_Matches(Stored_Password(clerk), "old"));

    // Now the old password is right and the repeat differs in its last letter. Only box 5 is
    // emptied; the new password in box 4 stays.
    Type(w, 3, "old");
    Type(w, 4, "new pw");
    Type(w, 5, "new px");
    EXPECT_EQ(boxes.lastPrompt(), "Both Passwords are Not Match...Pl Enter Same...");
    EXPECT_EQ(w.Text1[5]->text(), "");
    EXPECT_EQ(w.Text1[4]->text(), "new pw");
    w.CmdOk_Click();
    EXPECT_TRUE(Password_Matches(Stored_Password(clerk), "old"));

    // Repeating box 5 is enough, as the answers in boxes 3 and 4 still stand.
    Type(w, 5, "new pw");
    w.CmdOk_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Your Password is Sucessfully changed......");
    EXPECT_TRUE(Password_Matches(Stored_Password(clerk), "new pw"));
    EXPECT_TRUE(Password_Matches(frmLogin::pass, "new pw")); // the login holds the new hash
    for (const Msg_Box_Call &c : boxes.calls())
        EXPECT_EQ(c.title, Application_Title);
}

// Every text a password could be read back from: itself, reversed, each
// shift within the printable characters (the scramble of older versions is
// one), its case changed, in base64 and in hex.
QStringList Reversible_Transforms(const QString &plain)
{
    // reverse works in place, so it is given a copy and the plain text stays whole for the other
    // forms.
    QString reversed = plain;
    std::reverse(reversed.begin(), reversed.end());
    QStringList out = {plain, reversed, plain.toUpper(), plain.toLower(),
                       QString::fromLatin1(plain.toUtf8().toBase64()), QString::fromLatin1(plain.toUtf8().toHex())};
    // Printable ASCII runs from 32 to 126, 95 characters, so shifts 1 to 94 are the ones that
    // change a text; shift 0 is the plain text already in the list.
    for (int shift = 1; shift < 95; ++shift)
        out << Shift_Printable(plain, shift);
    return out;
}

// Two users given one password by the administrator, keyed as he keys it:
// each row keeps a salted hash of its own, none of the texts the password
// can be read back from, and both users log in with it.
TEST_F(RightsWindow, APasswordIsStoredAsASaltedHashNoOneCanReadBack)
{
    // An empty but not null password, so Add_User stores the hash of an empty text and not Null;
    // box 3 is answered with an empty text below.
    const qint32 clerk = logintest::Add_User("Clerk", "");
    const qint32 typist = logintest::Add_User("Typist", "");
    Rights_Mode = "Pass";
    logintest::Log_In_As(1, "Admin", true);
    frmLogin::pass = "";
    const QString plain = "Teak&Sal 2024";
    test::Box_Answers boxes;
    for (const char *user : {"Clerk", "Typist"}) {
        // A new window for each user, so nothing answered for the first is carried over to the
        // second.
        Rights w;
        // The whole sequence in order: administrator's name, his password, the user to change,
        // that user's old password, the new one and its repeat.
        Type(w, 0, "Admin");
        Type(w, 1, "");
        Type(w, 2, user);
        Type(w, 3, "");
        Type(w, 4, plain);
        Type(w, 5, plain);
        w.CmdOk_Click();
        EXPECT_EQ(boxes.lastPrompt(), "Your Password is Sucessfully changed......");
        // What the window holds to check against is no readable password either.
        for (const QString &held : {w.Check_Pass, w.New_Pass})
            for (const QString &readable : Reversible_Transforms(plain))
                EXPECT_FALSE(held.contains(readable)) << held.toStdString();
    }
    const QString stored[] = {Stored_Password(clerk), Stored_Password(typist)};
    // The same password gives two different texts, so equal passwords cannot be recognised by
    // comparing rows.
    EXPECT_NE(stored[0], stored[1]);
    for (const QString &text : stored) {
        for (const QString &readable : Reversible_Transforms(plain))
            EXPECT_FALSE(text.contains(readable)) << text.toStdString() << " holds " << readable.toStdString();
        // Upper and lower case count: "TEAK&SAL 2024" must not open what "Teak&Sal 2024" does.
        EXPECT_FALSE(Password_Matches(text, plain.toUpper()));
    }

    // With no opener set a login that succeeds brings up no main window, and Main_Window_Opened
    // still tells that it got that far.
    Open_Main_Window = nullptr;
    for (const char *user : {"Clerk", "Typist"}) {
        frmLogin login;
        login.txtUserName->setText(user);
        login.txtUserName_Enter();
        login.txtPassword->setText(plain);
        login.CmdOk_Click();
        EXPECT_TRUE(login.Main_Window_Opened()) << user << ": " << boxes.lastPrompt().toStdString();
    }
}

TEST_F(RightsWindow, APasswordStopsAtItsColumnsWidthAndOneOfThatWidthLogsIn)
{
    // Sends each character as a key press of its own, with key code 0 and the character as the
    // event's text, so the box itself decides when it is full.
    auto Type_Keys = [](QLineEdit *box, const QString &text) {
        box->clear();
        for (QChar c : text) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &key);
        }
    };
    // A password of the longest length the boxes take.
    QString full;
    // Gives characters from 33 to 126, so no blanks: i = 0 gives 33, i = 13 gives 124, and i = 14
    // wraps round to 37. As 7 and 94 share no factor, the first 94 characters all differ, and a
    // lost or swapped one would show.
    for (int i = 0; i < 100; ++i)
        full += QChar(33 + (i * 7) % 94);
    const qint32 clerk = logintest::Add_User("Clerk", "old");
    Rights_Mode = "Pass";
    logintest::Log_In_As(clerk, "Clerk", false);
    frmLogin::pass = Stored_Password(clerk);
    test::Box_Answers boxes;
    {
        Rights w;
        Type(w, 3, "old");
        for (int box : {4, 5}) {
            // Three keys more than the box takes; they must be dropped without disturbing the 100
            // characters before them.
            Type_Keys(w.Text1[box], full + "XYZ");
            EXPECT_EQ(w.Text1[box]->text().toStdString(), full.toStdString()) << "the box stops at the longest password";
            w.Text1_Enter(box);
        }
        w.CmdOk_Click();
        EXPECT_EQ(boxes.lastPrompt(), "Your Password is Sucessfully changed......");
    }
    // The full text has to match, so nothing was cut between the box and the stored hash.
    EXPECT_TRUE(Password_Matches(Stored_Password(clerk), full));

    Open_Main_Window = nullptr;
    frmLogin login;
    login.txtUserName->setText("Clerk");
    login.txtUserName_Enter();
    Type_Keys(login.txtPassword, full + "XYZ");
    EXPECT_EQ(login.txtPassword->text().toStdString(), full.toStdString());
    // Removes the message about the changed password, so an empty list below means that the login
    // itself had nothing to say.
    boxes.clear();
    login.CmdOk_Click();
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
    EXPECT_TRUE(login.Main_Window_Opened());
}

// A confirmation holds only for the new password it was given for. Once box 4 is edited, O.K. must
// not store the "abc" confirmed earlier, although box 5 still shows it.
TEST_F(RightsWindow, ChangingTheNewPasswordAfterConfirmingNeedsConfirmingAgain)
{
    const qint32 clerk = logintest::Add_User("Clerk", "old");
    Rights_Mode = "Pass";
    logintest::Log_In_As(clerk, "Clerk", false);
    frmLogin::pass = Stored_Password(clerk);
    test::Box_Answers boxes;
    Rights w;
    Type(w, 3, "old");
    Type(w, 4, "abc");
    Type(w, 5, "abc");
    w.Text1[4]->clear(); // as the user's own editing does
    // clear does not send textEdited, the signal of a user's own editing, so it is emitted by
    // hand.
    emit w.Text1[4]->textEdited("");
    w.CmdOk_Click();
    EXPECT_TRUE(Password_Matches(Stored_Password(clerk), "old"));
}

// The old password is skipped only for Chief, whose Administrator is 1. Deputy with 2 is asked for
// it, and so is Clerk with 0, whose Null password is answered with an empty text.
TEST_F(RightsWindow, AdministratorIsAskedTheOldPasswordExceptForAnAdministratorOfOne)
{
    const qint32 chief = logintest::Add_User("Chief", "c", 1);
    const qint32 deputy = logintest::Add_User("Deputy", "d", 2);
    const qint32 clerk = logintest::Add_User("Clerk", QString()); // Null password
    Rights_Mode = "Pass";
    logintest::Log_In_As(1, "Admin", true);
    frmLogin::pass = "";
    test::Box_Answers boxes;

    struct Case { QString user; qint32 id; bool oldAsked; QString oldPass; };
    const Case cases[] = {{"Chief", chief, false, ""}, {"Deputy", deputy, true, "d"}, {"Clerk", clerk, true, ""}};
    for (const Case &c : cases) {
        Rights w;
        // The list is cleared at the end of each round, so this shows that an administrator opens
        // the window without the message an ordinary user gets.
        EXPECT_TRUE(boxes.calls().isEmpty());
        EXPECT_TRUE(w.Text1[0]->isVisibleTo(&w));
        // The box for the user to change appears only after the administrator's name and password
        // in boxes 0 and 1 are accepted.
        EXPECT_FALSE(w.Text1[2]->isVisibleTo(&w));
        Type(w, 0, "Admin");
        Type(w, 1, "");
        EXPECT_TRUE(w.Text1[2]->isVisibleTo(&w));
        Type(w, 2, c.user);
        EXPECT_EQ(w.Target_User, c.id);
        EXPECT_EQ(w.Text1[3]->isVisibleTo(&w), c.oldAsked) << c.user.toStdString();
        if (c.oldAsked)
            Type(w, 3, c.oldPass);
        Type(w, 4, "fresh");
        Type(w, 5, "fresh");
        w.CmdOk_Click();
        EXPECT_TRUE(Password_Matches(Stored_Password(c.id), "fresh")) << c.user.toStdString();
        EXPECT_EQ(boxes.lastPrompt(), "Your Password is Sucessfully changed......");
        EXPECT_EQ(frmLogin::pass, ""); // someone else's password: the login's stays
        boxes.clear();
    }

    Rights w;
    // A refused name is also removed from the box, and an empty box gets a message of its own.
    Type(w, 0, "Nobody");
    EXPECT_EQ(boxes.lastPrompt(), "Not a Valid User ..Enter Again....");
    EXPECT_EQ(w.Text1[0]->text(), "");
    Type(w, 0, "");
    EXPECT_EQ(boxes.lastPrompt(), "Can't keep blank....");
    Type(w, 0, "Admin");
    Type(w, 1, "");
    // An unknown user in box 2 gets a different message from one in box 0, as it points to the F10
    // list.
    Type(w, 2, "Nobody");
    EXPECT_EQ(boxes.lastPrompt(), "Invalid User Enter Again Or... Press <F10>........");
}

// Wrong answers are counted for the window and not for each box, and a right one does not start
// the count again: "x" in box 1 is the first, "y" in box 3 the second and "z" the third, with the
// right "d" between them.
TEST_F(RightsWindow, ThirdWrongPasswordInAnyBoxClosesTheWindow)
{
    logintest::Add_User("Deputy", "d", 2);
    Rights_Mode = "Pass";
    logintest::Log_In_As(1, "Admin", true);
    test::Box_Answers boxes;
    Rights w;
    // Shown for real, because the test tells by isVisible whether the window closed.
    w.show();
    Type(w, 0, "Deputy");
    Type(w, 1, "x");
    Type(w, 1, "d");
    Type(w, 2, "Deputy");
    Type(w, 3, "y");
    EXPECT_TRUE(w.isVisible());
    Type(w, 3, "z");
    EXPECT_EQ(boxes.lastPrompt(), "Your Turn is Over ...........");
    EXPECT_FALSE(w.isVisible());
}

// Follows the rights window from the supervisor's name to the last O.K.: refused names, a new user
// declined and then accepted, the rights rows he is given, and the flags switched in the grid.
TEST_F(RightsWindow, SupervisorCreatesAUserWhoGetsTheCatalogueAndTogglesHisRights)
{
    logintest::Add_User("Clerk", "c", 0);
    Add_Supervisor_Boss();
    test::Box_Answers boxes;
    // One catalogue flag is set to 0, so the test can tell a copy of the catalogue's flags from
    // rows that all start at 1.
    Common_Conn.exec("UPDATE Rights SET ProcFlg = 0 WHERE ProcNo = '1.4'");
    Rights w;
    EXPECT_TRUE(w.Frame1->isVisibleTo(&w));
    EXPECT_FALSE(w.Frame2->isVisibleTo(&w));
    EXPECT_FALSE(w.Text2[1]->isVisibleTo(&w));

    w.Text2[0]->setText("Nobody");
    w.Text2_Enter(0);
    EXPECT_EQ(boxes.lastPrompt(), "Not a Valid Name ..Enter Again....");
    // Clerk exists but his Administrator is 0, so he gets a different refusal from a name nobody
    // has.
    w.Text2[0]->setText("Clerk");
    w.Text2_Enter(0);
    EXPECT_EQ(boxes.lastPrompt(), "User is Not a Superviser....Enter Supervisor Code.....");
    EXPECT_EQ(w.Text2[0]->text(), "");
    w.Text2[0]->setText("Boss");
    w.Text2_Enter(0);
    EXPECT_TRUE(w.Text2[1]->isVisibleTo(&w));
    w.Text2[1]->setText("b");
    w.Text2_Enter(1);
    EXPECT_TRUE(w.Text2[2]->isVisibleTo(&w));

    // A name that is not there: No leaves everything as it was.
    boxes.queue(vbNo);
    w.Text2[2]->setText("Newbie");
    w.Text2_Enter(2);
    EXPECT_EQ(boxes.lastPrompt(), "User Does Not Exists...Do you Wan't to Create a New User....");
    EXPECT_EQ(boxes.calls().last().style, int(vbYesNo));
    EXPECT_EQ(w.Text2[2]->text(), "");
    EXPECT_EQ(Common_Conn.scalar("SELECT COUNT(*) FROM UserPass WHERE mUser = 'Newbie'").toInt(), 0);

    // Yes creates him with an empty password and the catalogue's flags.
    boxes.queue(vbYes);
    // Typed again because the No above emptied the box.
    w.Text2[2]->setText("Newbie");
    w.Text2_Enter(2);
    // Put back as soon as the new user's rows are made: the Rights table is shared by the tests,
    // and the fixture's clean-up does not touch it.
    Common_Conn.exec("UPDATE Rights SET ProcFlg = 1 WHERE ProcNo = '1.4'");
    db::Recordset user = Common_Conn.execute("SELECT * FROM UserPass WHERE mUser = 'Newbie'");
    ASSERT_EQ(user.recordCount(), 1);
    const qint32 id = user.value("autotrno").toInt();
    EXPECT_EQ(w.Target_User, id);
    EXPECT_EQ(user.text("mPassWord"), "");
    EXPECT_EQ(user.value("Administrator").toInt(), 0);
    const int catalogue = Common_Conn.scalar("SELECT COUNT(*) FROM Rights").toInt();
    // With an empty catalogue the counts below would agree at zero and prove nothing.
    ASSERT_GT(catalogue, 10);
    EXPECT_EQ(Common_Conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ParaRights WHERE UserId = %1").arg(id)).toInt(), catalogue);
    // As many different numbers as rows, so no right was given to him twice.
    EXPECT_EQ(Common_Conn.scalar(QStringLiteral("SELECT COUNT(DISTINCT ProcNo) FROM ParaRights WHERE UserId = %1").arg(id)).toInt(), catalogue);
    EXPECT_EQ(Common_Conn.scalar(QStringLiteral("SELECT ProcFlg FROM ParaRights WHERE UserId = %1 AND ProcNo = '1.4'").arg(id)).toInt(), 0);

    // The grid: his rows in number order, names shown, flag column current.
    EXPECT_FALSE(w.Frame1->isVisibleTo(&w));
    EXPECT_TRUE(w.Frame3->isVisibleTo(&w));
    ASSERT_EQ(w.TDBPara->rowCount(), catalogue);
    EXPECT_TRUE(w.TDBPara->isColumnHidden(0));
    EXPECT_TRUE(w.TDBPara->isColumnHidden(1));
    EXPECT_EQ(w.TDBPara->horizontalHeaderItem(3)->text(), "Able\nTo\nUse");
    EXPECT_EQ(w.TDBPara->currentColumn(), 3);
    // Choosing the name column puts the grid back on the flag column, so Enter and N act on a
    // flag.
    w.TDBPara->setCurrentCell(0, 2);
    EXPECT_EQ(w.TDBPara->currentColumn(), 3);
    const QString firstNo = Common_Conn.scalar(QStringLiteral("SELECT ProcNo FROM ParaRights WHERE UserId = %1 ORDER BY ProcNo LIMIT 1").arg(id)).toString();
    const QString firstName = Common_Conn.scalar("SELECT ProcName FROM Rights WHERE ProcNo = '" + firstNo + "'").toString();
    EXPECT_EQ(w.TDBPara->item(0, 2)->text(), firstName);

    // Reads the table and not the grid, to show that each switch is written at once, before O.K.
    // is pressed.
    auto flagOf = [&](const QString &no) {
        return Common_Conn.scalar(QStringLiteral("SELECT ProcFlg FROM ParaRights WHERE UserId = %1 AND ProcNo = '%2'").arg(id).arg(no));
    };
    int row = -1;
    // The name cell in column 2 keeps the right's number as user data, so a row is found by its
    // number and not by its place.
    for (int r = 0; r < w.TDBPara->rowCount(); ++r)
        if (w.TDBPara->item(r, 2)->data(Qt::UserRole).toString() == "1.4")
            row = r;
    ASSERT_GE(row, 0);
    w.TDBPara->setCurrentCell(row, 3);
    w.TDBPara_Enter(); // 0 -> 1
    EXPECT_EQ(flagOf("1.4").toInt(), 1);
    EXPECT_EQ(w.TDBPara->item(row, 3)->text(), "1");
    w.TDBPara_Enter(); // 1 -> 0
    EXPECT_EQ(flagOf("1.4").toInt(), 0);
    Common_Conn.exec(QStringLiteral("UPDATE ParaRights SET ProcFlg = NULL WHERE UserId = %1 AND ProcNo = '1.4'").arg(id));
    w.TDBPara_Enter(); // Null -> 1
    EXPECT_EQ(flagOf("1.4").toInt(), 1);
    w.TDBPara_Set_Flag(0); // the N key
    EXPECT_EQ(flagOf("1.4").toInt(), 0);

    w.TDBPara_Escape();
    EXPECT_FALSE(w.TDBPara->isEnabled());
    w.CmdOk_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Your Rights is Sucessfully changed......");
}

// The supervisor keys his way to a clerk's rights: the grid lists the whole
// catalogue in number order ("3.2" before "3.10", "5.2.4" before "5.12"),
// fills the window's height with rows, and F3 finds a right by its number,
// so N withholds the one asked for and no other.
TEST_F(RightsWindow, TheGridListsTheCatalogueInNumberOrderAndFindsARightByItsNumber)
{
    logintest::Add_User("Boss", "b", 1);
    const qint32 clerk = logintest::Add_User("Clerk", "c", 0); // no rights rows yet: he may do everything
    Rights_Mode = "Rights";
    logintest::Log_In_As(1, "Admin", true);
    Rights w;
    // Focus is checked below and keys need a focused box, so the window is shown, activated and
    // given its pending events before the script starts.
    w.show();
    w.activateWindow();
    QApplication::processEvents();
    auto flagOf = [&](const QString &no) {
        return Common_Conn.scalar(QStringLiteral("SELECT ProcFlg FROM ParaRights WHERE UserId = %1 AND ProcNo = '%2'").arg(clerk).arg(no));
    };
    auto currentNumber = [&] { return w.TDBPara->item(w.TDBPara->currentRow(), 2)->data(Qt::UserRole).toString(); };

    // The script is put together first and played by run at the end, so each check sees the window
    // as it stands at that step.
    test::Keyboard kb;
    kb.type("Boss").enter().type("b").enter().type("Clerk").enter();
    // Waits for the grid to have the focus, as the next keys would otherwise reach another box.
    kb.until([&] { return w.TDBPara->isVisible() && test::Focus() == w.TDBPara; }, "the rights grid has the focus");
    kb.check([&] {
        QStringList shown;
        for (int r = 0; r < w.TDBPara->rowCount(); ++r)
            shown << w.TDBPara->item(r, 2)->data(Qt::UserRole).toString();
        EXPECT_EQ(shown, schema::Rights_Numbers());
        // Numbers are compared part by part, 2 before 10; compared as text, "3.10" would come
        // before "3.2".
        EXPECT_LT(shown.indexOf("3.2"), shown.indexOf("3.10"));
        EXPECT_LT(shown.indexOf("5.2.4"), shown.indexOf("5.12"));
        int whole = 0;
        // Counts only rows whose flag cell lies wholly inside the viewport, so a row cut off at
        // the edge does not count.
        for (int r = 0; r < w.TDBPara->rowCount(); ++r)
            whole += w.TDBPara->viewport()->rect().contains(w.TDBPara->visualItemRect(w.TDBPara->item(r, 3))) ? 1 : 0;
        EXPECT_GE(whole, 12) << "rows in sight in a grid of " << w.TDBPara->viewport()->width() << "x"
                             << w.TDBPara->viewport()->height();
        EXPECT_EQ(flagOf("3.10").toInt(), 1) << "a number he had no row for was allowed, and stays so";
    });
    // The number is typed only once the find box is open, or its characters would go to the grid.
    kb.key(Qt::Key_F3).until([] { return test::Open_Box_Text().startsWith("Enter Right No."); }, "the find box").type("3.10").enter();
    kb.until([&] { return test::Focus() == w.TDBPara; }, "back in the grid");
    kb.check([&] { EXPECT_EQ(currentNumber(), "3.10"); });
    kb.key(Qt::Key_N);
    kb.key(Qt::Key_F3).until([] { return test::Open_Box_Text().startsWith("Enter Right No."); }, "the find box").type("9.9").enter();
    kb.answer("Right No. 9.9 Not Found....");
    kb.check([&] { EXPECT_EQ(currentNumber(), "3.10") << "a number not found leaves the row"; });
    ASSERT_TRUE(kb.run(30));
    EXPECT_EQ(flagOf("3.10").toInt(), 0);
    // Exactly one flag is 0, so N changed the right that was found and no other.
    EXPECT_EQ(Common_Conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ParaRights WHERE UserId = %1 AND ProcFlg = 0").arg(clerk)).toInt(), 1);
    // He had no rows at first; now he has one for each number in the catalogue.
    EXPECT_EQ(Common_Conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ParaRights WHERE UserId = %1").arg(clerk)).toInt(),
              schema::Rights_Numbers().size());
    w.close();
}

// The two calls may overlap differently each time, so 25 rounds with a fresh name each give a
// clash many chances to show.
TEST_F(RightsWindow, TwoWorkstationsAddingOneNameAtOnceMakeOneUser)
{
    // Each workstation on its own connection, both let go at the same moment.
    db::Connection first, second;
    first.open(test::Server_Params(Common_Db_Name));
    second.open(test::Server_Params(Common_Db_Name));
    const int catalogue = Common_Conn.scalar("SELECT COUNT(*) FROM Rights").toInt();
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE(round);
        const QString name = QStringLiteral("Twin%1").arg(round);
        std::atomic<int> ready{0};
        // Start at -1, which means the thread gave no answer; -2 stands for a database error, 0
        // for a name already taken and a positive number for the new user's id.
        qint32 ids[2] = {-1, -1};
        auto add = [&](db::Connection &conn, qint32 &id) {
            // Each thread counts itself and then spins until both have, so the two calls start as
            // close together as possible.
            ++ready;
            while (ready.load() < 2) {
            }
            try {
                // This is the program's own Add_User, which takes a connection, and not the helper
                // of the same name in logintest.
                id = Add_User(conn, name);
            } catch (const db::DbError &) {
                id = -2;
            }
        };
        std::thread a([&] { add(first, ids[0]); });
        std::thread b([&] { add(second, ids[1]); });
        a.join();
        b.join();
        const QString quoted = "'" + name + "'";
        EXPECT_EQ(Common_Conn.scalar("SELECT COUNT(*) FROM UserPass WHERE mUser = " + quoted).toInt(), 1);
        // Joined through the user's row, so the total also shows that the catalogue was copied
        // once and not by both threads.
        EXPECT_EQ(Common_Conn.scalar("SELECT COUNT(*) FROM ParaRights p JOIN UserPass u ON u.autotrno = p.UserId "
                                     "WHERE u.mUser = " + quoted).toInt(),
                  catalogue);
        // One call gets the new id and the other gets 0; an error or two ids would both fail here.
        EXPECT_TRUE((ids[0] > 0 && ids[1] == 0) || (ids[0] == 0 && ids[1] > 0)) << ids[0] << " " << ids[1];
    }
}

// Any name the program can keep and show is kept as typed, signs, quotes,
// markup and other alphabets alike; a name it cannot keep whole (too long
// for the holds and marks that name users to others, a control character,
// a blank at either end, which the server and the other workstations do
// not keep) is refused, saying why, and nothing is written. The window
// shows the refusal and adds nobody.
TEST_F(RightsWindow, AUserNameIsKeptAsTypedOrRefusedSayingWhy)
{
    // The longest name is made of Devanagari letters, each taking three bytes in UTF-8, so 30 of
    // them make 90 bytes: the limit counts characters and not bytes.
    const QStringList kept = test::Unusual_User_Names() + QStringList{QString(Longest_User_Name, QChar(0x0915))};
    for (const QString &name : kept) {
        const qint32 id = Add_User(Common_Conn, name);
        ASSERT_GT(id, 0) << name.toStdString();
        EXPECT_EQ(Common_Conn.scalar(QStringLiteral("SELECT mUser FROM UserPass WHERE autotrno = %1").arg(id)).toString(), name);
    }
    const int users = Common_Conn.scalar("SELECT COUNT(*) FROM UserPass").toInt();
    // Holds a part of the expected message, which the check looks for with contains, so the
    // wording around it is free.
    struct Refused {
        QString name;
        const char *says;
    };
    // Positions in the messages count from 1, so the tab in "Sales\tDesk" is character 6. 0xD800
    // is half of a surrogate pair and no character by itself. A name of blanks only is told that a
    // name is needed, not that it begins with a blank.
    const Refused refused[] = {
        {QString(Longest_User_Name + 1, 'a'), "has 31 characters: a user name is kept and shown to other workstations in at most 30."},
        {"Sales\tDesk", "The user name typed cannot be kept: it holds a tab as its character 6."},
        {"Sales\nDesk", "it holds a line break as its character 6."},
        {QString("Sales") + QChar(0x7F), "it holds a control character (U+007F) as its character 6."},
        {QString("Sales") + QChar(0xD800), "it holds a broken character."},
        {" Sales", "The user name \" Sales\" begins with a blank"},
        {"Sales ", "The user name \"Sales \" ends with a blank"},
        {"   ", "A user needs a name."},
    };
    for (const Refused &r : refused) {
        try {
            Add_User(Common_Conn, r.name);
            // Reached only if the name was accepted, since a refusal leaves the block by the
            // exception.
            ADD_FAILURE() << r.says;
        } catch (const db::DbError &e) {
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(r.says))) << e.text().toStdString();
        }
    }
    EXPECT_EQ(Common_Conn.scalar("SELECT COUNT(*) FROM UserPass").toInt(), users);

    Add_Supervisor_Boss();
    test::Box_Answers boxes;
    Rights w;
    Enter_As_Boss(w);
    boxes.queue(vbYes);
    w.Text2[2]->setText(QString(40, 'z'));
    w.Text2_Enter(2);
    EXPECT_TRUE(boxes.lastPrompt().contains("has 40 characters")) << boxes.lastPrompt().toStdString();
    EXPECT_FALSE(w.Frame3->isVisibleTo(&w));
    // The one user more is Boss, added after the count was taken; the name of 40 characters added
    // nobody.
    EXPECT_EQ(Common_Conn.scalar("SELECT COUNT(*) FROM UserPass").toInt(), users + 1);
}

// The window goes by the users it has read, while the database decides whether a name is still
// free. A name taken in between must end in a message and not in a second row.
TEST_F(RightsWindow, AWindowOpenedBeforeAnotherAddedTheUserSaysDuplicate)
{
    Add_Supervisor_Boss();
    test::Box_Answers boxes;
    Rights w;
    Enter_As_Boss(w);

    // Another workstation adds him while this window still lists the users it read.
    db::Connection other;
    other.open(test::Server_Params(Common_Db_Name));
    ASSERT_GT(Add_User(other, "Newbie"), 0);
    boxes.clear();
    // The window still asks whether to create him, as he is not in its list; the Yes then meets a
    // name already taken.
    boxes.queue(vbYes);
    w.Text2[2]->setText("Newbie");
    w.Text2_Enter(2);
    EXPECT_EQ(boxes.lastPrompt(), "Duplicate.....!");
    EXPECT_EQ(Common_Conn.scalar("SELECT COUNT(*) FROM UserPass WHERE mUser = 'Newbie'").toInt(), 1);
    EXPECT_FALSE(w.Frame3->isVisibleTo(&w));
    // Enter again finds the user now there and opens his rights.
    boxes.clear();
    // The name is not typed again: the box kept it after the message, so a second Enter is enough.
    w.Text2_Enter(2);
    EXPECT_TRUE(boxes.calls().isEmpty());
    EXPECT_TRUE(w.Frame3->isVisibleTo(&w));
    EXPECT_EQ(w.Target_User, Common_Conn.scalar("SELECT autotrno FROM UserPass WHERE mUser = 'Newbie'").toInt());
}

TEST_F(RightsWindow, AnExistingUserIsPickedWithoutAQuestion)
{
    const qint32 clerk = logintest::Add_User("Clerk", "c", 0);
    // One arg fills both places marked %1, so the two rows belong to the same user.
    Common_Conn.exec(QStringLiteral("INSERT INTO ParaRights (UserId, ProcNo, ProcFlg) VALUES (%1,'3.1',1),(%1,'1.4',0)").arg(clerk));
    Rights_Mode = "Rights";
    test::Box_Answers boxes;
    Rights w;
    w.Text2[0]->setText("Admin");
    w.Text2_Enter(0);
    w.Text2[1]->setText("");
    w.Text2_Enter(1);
    // Typed in small letters and still found as Clerk, so the case of a user's name does not
    // matter here.
    w.Text2[2]->setText("clerk");
    w.Text2_Enter(2);
    EXPECT_TRUE(boxes.calls().isEmpty());
    EXPECT_EQ(w.Target_User, clerk);
    // His two rows among the whole catalogue, the numbers he had none for allowed.
    ASSERT_EQ(w.TDBPara->rowCount(), schema::Rights_Numbers().size());
    QMap<QString, QString> flags;
    for (int r = 0; r < w.TDBPara->rowCount(); ++r)
        flags.insert(w.TDBPara->item(r, 2)->data(Qt::UserRole).toString(), w.TDBPara->item(r, 3)->text());
    EXPECT_EQ(flags.value("1.4"), "0");
    EXPECT_EQ(flags.value("3.1"), "1");
    // 2.1 had no row of its own and shows as allowed, while the two stored flags keep their 0 and
    // 1.
    EXPECT_EQ(flags.value("2.1"), "1");
}

// A user typed in box 2 has to give his old password, while one picked from the list does not.
// Deputy is typed first and Clerk picked after, so the test also shows what a pick replaces and
// what it leaves.
TEST_F(RightsWindow, AdministratorPicksTheUserWithoutTheOldPasswordAndACancelChangesNothing)
{
    const qint32 deputy = logintest::Add_User("Deputy", "d", 2);
    const qint32 clerk = logintest::Add_User("Clerk", "c", 0);
    Rights_Mode = "Pass";
    logintest::Log_In_As(1, "Admin", true);
    test::Box_Answers boxes;
    User_Picker picker;

    // The list is offered only when the name in box 0 is an administrator's.
    {
        Rights w;
        // Clerk's own name and password are accepted, but he is no administrator, so neither Enter
        // on the empty box nor F10 opens the list.
        Type(w, 0, "Clerk");
        Type(w, 1, "c");
        Type(w, 2, "");
        Press_F10(w.Text1[2]);
        EXPECT_EQ(picker.opened, 0);
        EXPECT_FALSE(w.Text1[4]->isVisibleTo(&w));
    }

    Rights w;
    Type(w, 0, "Admin");
    Type(w, 1, "");
    Type(w, 2, "Deputy"); // typed: his old password is asked
    ASSERT_TRUE(w.Text1[3]->isVisibleTo(&w));

    // A cancelled list must leave everything from the typed name in place: the user to change, the
    // text, the old password box and the hash it is checked against.
    picker.cancel();
    Press_F10(w.Text1[2]);
    EXPECT_EQ(picker.opened, 1);
    EXPECT_EQ(w.Target_User, deputy);
    EXPECT_EQ(w.Text1[2]->text(), "Deputy");
    EXPECT_TRUE(w.Text1[3]->isVisibleTo(&w));
    EXPECT_TRUE(Password_Matches(w.Check_Pass, "d"));

    picker.pick("Clerk", clerk);
    w.Text1[2]->clear();
    w.Text1_Enter(2); // Enter on the empty box opens the same list
    EXPECT_EQ(picker.opened, 2);
    EXPECT_EQ(w.Target_User, clerk);
    EXPECT_EQ(w.Text1[2]->text(), "Clerk");
    EXPECT_FALSE(w.Text1[3]->isVisibleTo(&w));
    EXPECT_TRUE(w.Text1[4]->isVisibleTo(&w));
    EXPECT_TRUE(w.Text1[5]->isVisibleTo(&w));
    EXPECT_TRUE(Password_Matches(w.Check_Pass, "d")); // a pick leaves it alone
    // Goes straight to the new password, as box 3 is hidden after a pick.
    Type(w, 4, "fresh");
    Type(w, 5, "fresh");
    w.CmdOk_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Your Password is Sucessfully changed......");
    EXPECT_TRUE(Password_Matches(Stored_Password(clerk), "fresh"));
    // Deputy was chosen before the pick, so his unchanged password shows that O.K. writes to the
    // user chosen last.
    EXPECT_TRUE(Password_Matches(Stored_Password(deputy), "d"));
}

// In the rights window a pick only fills the name box, and the rights load on the Enter that
// follows. A cancelled list must not be taken for a new name to create.
TEST_F(RightsWindow, SupervisorPicksTheUserWhoseRightsChange)
{
    const qint32 clerk = logintest::Add_User("Clerk", "c", 0);
    Common_Conn.exec(QStringLiteral("INSERT INTO ParaRights (UserId, ProcNo, ProcFlg) VALUES (%1,'3.1',1),(%1,'1.4',0)").arg(clerk));
    Rights_Mode = "Rights";
    logintest::Log_In_As(1, "Admin", true);
    test::Box_Answers boxes;
    User_Picker picker;
    const int users = Common_Conn.scalar("SELECT COUNT(*) FROM UserPass").toInt();
    Rights w;
    w.Text2[0]->setText("Admin");
    w.Text2_Enter(0);
    w.Text2[1]->setText("");
    w.Text2_Enter(1);

    // Cancelled on an empty box: no question, no new user, no grid.
    picker.cancel();
    w.Text2_Enter(2);
    EXPECT_EQ(picker.opened, 1);
    EXPECT_EQ(w.Text2[2]->text(), "");
    EXPECT_TRUE(w.Frame1->isVisibleTo(&w));
    EXPECT_FALSE(w.Frame3->isVisibleTo(&w));
    // Still 0, so no user has been chosen.
    EXPECT_EQ(w.Target_User, 0);
    EXPECT_TRUE(boxes.calls().isEmpty());
    EXPECT_EQ(Common_Conn.scalar("SELECT COUNT(*) FROM UserPass").toInt(), users);

    // A pick fills the box; its Enter then loads that user's rights.
    picker.pick("Clerk", clerk);
    Press_F10(w.Text2[2]);
    EXPECT_EQ(picker.opened, 2);
    EXPECT_EQ(w.Text2[2]->text(), "Clerk");
    // No override cursor may be left behind once the lookup has returned.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    w.Text2_Enter(2);
    EXPECT_TRUE(boxes.calls().isEmpty());
    EXPECT_EQ(w.Target_User, clerk);
    EXPECT_TRUE(w.Frame3->isVisibleTo(&w));
    ASSERT_EQ(w.TDBPara->rowCount(), schema::Rights_Numbers().size());
    // The grid follows the order of the catalogue's numbers, so the place of "3.1" in that list is
    // also its row.
    const int row = schema::Rights_Numbers().indexOf("3.1");
    EXPECT_EQ(w.TDBPara->item(row, 2)->data(Qt::UserRole).toString(), "3.1");
}

TEST_F(RightsWindow, IsPaintedInTheColourSchemeAtLoad)
{
    // Color_Scheme is a global shared with the other tests, so a copy is kept here and put back at
    // the end.
    const Color_Scheme_Values kept = Color_Scheme;
    Color_Scheme = Built_In_Colors;
    // These colours hold red in the lowest byte, the reverse of the usual RGB order: 0x0000FF is
    // red (255, 0, 0), 0x000080 is (128, 0, 0), and 0x123456 is red 86, green 52, blue 18.
    Color_Scheme.Color_Form_Back = 0x0000FF;
    Color_Scheme.Color_Label = 0x123456;
    Color_Scheme.Color_Text_Fore = 0x000080;
    Color_Scheme.Color_Command_Back = 0x00FF00;
    logintest::Log_In_As(1, "Admin", true);
    // Both modes are checked, and the labels and boxes of both frames each time, so a frame that
    // is hidden in a mode has to be painted too.
    for (const char *mode : {"Pass", "Rights"}) {
        Rights_Mode = mode;
        Rights w;
        EXPECT_EQ(w.palette().color(w.backgroundRole()), QColor(255, 0, 0)) << mode;
        EXPECT_EQ(w.Text1_Label[0]->palette().color(w.Text1_Label[0]->foregroundRole()), Ole_Color(0x123456)) << mode;
        EXPECT_EQ(w.Text2_Label[2]->palette().color(w.Text2_Label[2]->foregroundRole()), Ole_Color(0x123456)) << mode;
        EXPECT_EQ(w.Text2[0]->palette().color(w.Text2[0]->foregroundRole()), QColor(128, 0, 0)) << mode;
        EXPECT_EQ(w.CmdOk->palette().color(w.CmdOk->backgroundRole()), QColor(0, 255, 0)) << mode;
    }
    Color_Scheme = kept;
}

} // namespace

/*
 * Drives the year chooser, the year lock window and the company master, and checks what they leave
 * in their widgets, the session globals, the settings file and the tables. Some tests call the
 * click handlers directly, with Box_Answers replying to the message boxes. Others chain steps on a
 * test::Keyboard and let run() play them, so that focus, shortcuts and Enter take part as well.
 * Checks inside the chain see the window at that step, those after run() see the final state.
 */
#include "company_fixture.h"

#include "company/CompanyMast.h"
#include "company/YearLock.h"
#include "core/keys.h"
#include "core/passwords.h"
#include "core/rightsgate.h"
#include "lookup/request.h"
#include "platform/datepicker.h"
#include "platform/ini.h"
#include "viewer/RepForm.h"
#include "support/keyboard.h"

#include <QApplication>
#include <QDate>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace {

using companytest::Company_Test;

class Chooser : public Company_Test {
protected:
    // The key of Acme's row in myyear, which the year list carries as the data of its item.
    int acmeYear = 0;
    // Companies 3 (Zeta) and 7 (Acme); Acme's year 2021 exists on the server.
    void Two_Companies()
    {
        // Acme goes in first though its number is higher, and it also comes first by name, so only
        // sorting by number puts Zeta on top.
        Add_Company(7, "Acme Timber");
        Add_Company(3, "Zeta Woods");
        // Zeta gets a year row without a database, which gives the tests a year that is listed but
        // cannot be opened.
        Add_Year_Row(3, 2020);
        test::Box_Answers quiet;
        acmeYear = Add_Year_Row(7, 2021);
        ASSERT_TRUE(Create_Year_Database(7, 2021));
    }
    // The company and the year are remembered as list positions, not as numbers: company "1" is
    // the second row, Acme.
    static void Remember(const QString &autoselect, const QString &company, const QString &year)
    {
        Write_Ini(Ini_File, Db_Suffix, "autoselect", autoselect);
        Write_Ini(Ini_File, Db_Suffix, "listcomp_name", company);
        Write_Ini(Ini_File, Db_Suffix, "listyear", year);
    }
};

TEST_F(Chooser, ListsEveryCompanyInNumberOrderWithTheChosenCompanysYears)
{
    Two_Companies();
    // Code 13 hides the Add button; the tests that need it set 14 before they build the window.
    Call_Code = 13;
    CompanySet chooser;
    EXPECT_TRUE(chooser.commandaddyear->isHidden());
    ASSERT_EQ(chooser.Listcomp_name->count(), 2);
    EXPECT_EQ(chooser.Listcomp_name->item(0)->text(), "Zeta Woods");
    EXPECT_EQ(chooser.Listcomp_name->item(1)->data(Qt::UserRole).toInt(), 7);
    // The first company is chosen from the start, so the list already shows Zeta's year.
    ASSERT_EQ(chooser.Listyear->count(), 1);
    EXPECT_EQ(chooser.Listyear->item(0)->text(), "2020");
    chooser.Listcomp_name->setCurrentRow(1);
    // The handler is called after the row is set because it is what fills the year list for the
    // new company.
    chooser.Listcomp_name_Click();
    ASSERT_EQ(chooser.Listyear->count(), 1);
    EXPECT_EQ(chooser.Listyear->item(0)->data(Qt::UserRole).toInt(), acmeYear);
    EXPECT_EQ(chooser.Listyear->currentRow(), 0);
    EXPECT_EQ(chooser.RecSet.value("autotrno").toInt(), 7) << "RecSet stands on the chosen company";
}

// Deleting a year is a key on the year list; the window says which, whole
// and in sight on the smallest screen the firms use.
TEST_F(Chooser, TheWindowSaysHowToDeleteAYear)
{
    Two_Companies();
    Call_Code = 14;
    CompanySet chooser;
    chooser.show();
    QApplication::processEvents();
    EXPECT_LE(chooser.width(), 1024);
    // 768 less 40 for the top and 30 for the title bar leaves 698 lines.
    EXPECT_LE(chooser.height(), 768 - 40 - 30);
    QLabel *hint = nullptr;
    // The label is looked for by its words and not by a member name, so the hint may be moved or
    // renamed as long as it can be read.
    for (QLabel *label : chooser.findChildren<QLabel *>())
        if (label->isVisible() && label->text().contains("Delete") && label->text().contains("Year"))
            hint = label;
    ASSERT_TRUE(hint) << "no visible word on deleting a year";
    // A label narrower than its size hint would show only part of its text.
    EXPECT_GE(hint->width(), hint->sizeHint().width()) << hint->text().toStdString() << " is cut";
    // The label's own position is relative to its parent, so it is mapped to the window before the
    // comparison.
    const QRect at(hint->mapTo(&chooser, QPoint(0, 0)), hint->size());
    EXPECT_TRUE(chooser.rect().contains(at)) << "inside the window";
}

// An administrator's first year, keyed: Enter on the company, Tab to Add,
// Enter, the two questions and the year answered, then Enter again opens the
// new year instead of pressing Add a second time.
TEST_F(Chooser, AYearAddedWithTheKeysIsTheOneTheNextEnterOpens)
{
    Add_Company(3, "Zeta Woods");
    Add_Company(7, "Acme Timber");
    Call_Code = 14;
    CompanySet chooser;
    chooser.show();
    chooser.activateWindow();
    chooser.Listcomp_name->setFocus();
    // The year box is answered with Return alone, so the year it offers must be the current one,
    // and that is the entry expected in the list.
    const QString year = QString::number(QDate::currentDate().year());
    test::Keyboard kb;
    // The selection starts on Zeta in row 0, and one Down brings it to Acme in row 1.
    kb.key(Qt::Key_Down) // Acme, the second company
        .enter()
        .until([&] { return test::Focus() == chooser.Listyear; }, "Enter moves on to the years")
        .tab()
        .until([&] { return test::Focus() == chooser.commandaddyear; }, "Tab reaches Add")
        .enter()
        .answer("Do you want create a new year", Qt::Key_Y)
        .answer("Are you Sure", Qt::Key_Y)
        .answer("Enter Year", Qt::Key_Return)
        .answer("is Crated", Qt::Key_Return)
        .until([&] { return test::Focus() == chooser.Listyear; }, "the years list has the focus again")
        .check([&] {
            // The assertion guards the pointer read on the next line; when it fails it leaves this
            // lambda only, not the test.
            ASSERT_TRUE(chooser.Listyear->currentItem());
            EXPECT_EQ(chooser.Listyear->currentItem()->text(), year);
        })
        .enter()
        .until([&] { return !chooser.isVisible(); }, "the new year opens and the chooser closes", 20000);
    ASSERT_TRUE(kb.run(90));
    EXPECT_EQ(Company_No, 7);
    // The last Enter must open the year. Had it pressed Add again, the question would have been
    // recorded twice.
    EXPECT_EQ(kb.boxes().filter("create a new year").size(), 1) << "one year asked for, not a second";
}

// Enter in the lists opens, so Add does not dress as the default button
// there; with the focus on Add, Space and Enter each press it.
TEST_F(Chooser, AddIsNoDefaultButtonAndTakesSpaceAndEnterWhenFocused)
{
    Add_Company(7, "Acme Timber");
    Call_Code = 14;
    CompanySet chooser;
    chooser.show();
    chooser.activateWindow();
    chooser.Listcomp_name->setFocus();
    test::Keyboard kb;
    // Both questions are answered with N, so no year is made and the window stays. After the
    // first, the focus may be on either widget; it is put back on Add so that Enter is tried from
    // there.
    kb.check([&] { EXPECT_FALSE(chooser.commandaddyear->isDefault()) << "not the default button while a list has the focus"; })
        .enter()
        .until([&] { return test::Focus() == chooser.Listyear; }, "Enter moves on to the years")
        .tab()
        .until([&] { return test::Focus() == chooser.commandaddyear; }, "Tab reaches Add")
        .key(Qt::Key_Space)
        .answer("Do you want create a new year", Qt::Key_N)
        .until([&] { return test::Focus() == chooser.commandaddyear || test::Focus() == chooser.Listyear; }, "back in the chooser")
        .check([&] { chooser.commandaddyear->setFocus(); })
        .enter()
        .answer("Do you want create a new year", Qt::Key_N);
    ASSERT_TRUE(kb.run(30));
    // One question for Space and one for Enter.
    EXPECT_EQ(kb.boxes().filter("create a new year").size(), 2);
    chooser.close();
}

TEST_F(Chooser, DoubleClickRemembersThePositionsOpensTheYearAndCloses)
{
    Two_Companies();
    CompanySet chooser;
    chooser.show();
    chooser.Listcomp_name->setCurrentRow(1);
    chooser.Listcomp_name_Click();
    test::Box_Answers boxes;
    chooser.Listyear_DblClick();
    EXPECT_TRUE(boxes.calls().isEmpty());
    // The rows of the two lists are written, not the company number 7 or the year 2021.
    EXPECT_EQ(Read_Ini(Ini_File, Db_Suffix, "listcomp_name"), "1");
    EXPECT_EQ(Read_Ini(Ini_File, Db_Suffix, "listyear"), "0");
    EXPECT_EQ(Company_No, 7);
    EXPECT_FALSE(chooser.isVisible());
    EXPECT_EQ(chooser.result(), int(QDialog::Accepted));
    // Check1 was never ticked here, so 0 is stored.
    EXPECT_EQ(Read_Ini(Ini_File, Db_Suffix, "autoselect"), "0") << "closing saves the box";

    // Zeta's year has no database: the error is shown and the chooser stays.
    CompanySet again;
    again.show();
    again.Listyear_DblClick();
    // The recorder was still empty after the first opening, so the one call is the error for Zeta.
    EXPECT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.calls()[0].title, "Velmora");
    EXPECT_TRUE(again.isVisible());
    // A failed opening leaves the session on the company opened before.
    EXPECT_EQ(Company_No, 7);

    // No year selected: only the positions are written.
    again.Listyear->setCurrentRow(-1);
    again.Listyear_DblClick();
    // The missing selection is stored as -1, and the count of boxes stays at one: nothing was
    // tried and nothing was said.
    EXPECT_EQ(Read_Ini(Ini_File, Db_Suffix, "listyear"), "-1");
    EXPECT_EQ(boxes.calls().size(), 1);
}

TEST_F(Chooser, TheRememberedYearOpensByItselfOncePerRun)
{
    Two_Companies();
    // Automatic opening on, second company, first year: Acme's 2021, the one with a database.
    Remember("1", "1", "0");
    test::Box_Answers boxes;
    {
        CompanySet chooser;
        chooser.show();
        chooser.Form_Activate();
        EXPECT_EQ(Company_No, 7);
        EXPECT_TRUE(CompanySet::Auto_Open_Done);
        EXPECT_EQ(chooser.result(), int(QDialog::Accepted));
        EXPECT_EQ(Read_Ini(Ini_File, Db_Suffix, "autoselect"), "1");
    }
    // The session is cleared but Auto_Open_Done stays true. That flag alone keeps the second
    // chooser from opening the year again, though the settings still ask for it.
    companytest::Reset_Session();
    CompanySet again;
    again.show();
    again.Form_Activate();
    EXPECT_EQ(Company_No, 0) << "opened from the menu, it only shows the positions";
    EXPECT_EQ(again.Listcomp_name->currentRow(), 1);
    EXPECT_TRUE(again.Check1->isChecked());
    EXPECT_TRUE(again.isVisible());
    EXPECT_TRUE(boxes.calls().isEmpty());
}

TEST_F(Chooser, UnreadableOrMissingSettingsOpenNothingAndSayNothing)
{
    Two_Companies();
    // Only the exact text 1 turns automatic opening on. The position fields are valid in all but
    // the first case, so it is the first field that decides.
    struct Case { const char *autoselect, *company, *year; } cases[] = {
        {"", "", ""}, {"yes", "1", "0"}, {"1x", "1", "0"}, {"0", "1", "0"}, {"2", "1", "0"}};
    test::Box_Answers boxes;
    for (const Case &c : cases) {
        // Each activation sets the flag, so it is lowered again or the later cases would pass
        // without trying anything.
        CompanySet::Auto_Open_Done = false;
        Remember(c.autoselect, c.company, c.year);
        CompanySet chooser;
        chooser.show();
        chooser.Form_Activate();
        EXPECT_EQ(Company_No, 0) << c.autoselect;
        // The one attempt counts as used even when the settings open nothing.
        EXPECT_TRUE(CompanySet::Auto_Open_Done);
        EXPECT_FALSE(chooser.Check1->isChecked());
        chooser.close();
        // Closing stores the state of the box, so an unreadable text such as 1x is replaced by 0.
        EXPECT_EQ(Read_Ini(Ini_File, Db_Suffix, "autoselect"), "0");
    }
    // Positions that read as no number, or lie past the lists, fall back to the first entries.
    CompanySet::Auto_Open_Done = false;
    // The company position is no number and the year position 9 lies past a list of one entry;
    // both end on row 0.
    Remember("1", "x", "9");
    CompanySet chooser;
    chooser.show();
    chooser.Form_Activate();
    EXPECT_EQ(chooser.Listcomp_name->currentRow(), 0);
    EXPECT_EQ(chooser.Listyear->currentRow(), 0);
    EXPECT_TRUE(chooser.Check1->isChecked());
    EXPECT_EQ(Company_No, 0) << "Zeta's year has no database, so nothing opens";
    // The same year gives an error box on a double click, but the automatic attempt fails without
    // a word.
    EXPECT_TRUE(boxes.calls().isEmpty());
}

TEST_F(Chooser, OneCompanyRestoresNothingAndNoCompanyCloses)
{
    Add_Company(7, "Acme Timber");
    // The settings are valid, yet with a single company they are not applied: the box stays
    // unticked and the attempt is not used up.
    Remember("1", "0", "0");
    {
        CompanySet chooser;
        chooser.show();
        chooser.Form_Activate();
        EXPECT_FALSE(CompanySet::Auto_Open_Done);
        EXPECT_FALSE(chooser.Check1->isChecked());
        EXPECT_TRUE(chooser.isVisible());
    }
    Common_Conn.exec("DELETE FROM mycomp");
    // With the table empty there is nothing to choose, and activation closes the window.
    CompanySet empty;
    empty.show();
    empty.Form_Activate();
    EXPECT_FALSE(empty.isVisible());
    EXPECT_TRUE(empty.RecSet.isEmpty());
}

class YearLocking : public Company_Test {};

TEST_F(YearLocking, DatesOutsideTheYearAreRefusedWhenTheRowIsSaved)
{
    Add_Year_Lock_Row(7, 2021);
    // The year 2021 runs from 01/04/2021 to 31/03/2022, both days included. The order of the cases
    // matters: the second one saves 01/04/2021, and that is the date each refused case must still
    // find in the row. A day that does not exist and an empty text are refused with the same
    // prompt as one out of range.
    struct Case { const char *date; bool saved; } cases[] = {
        {"31/03/2022", true}, {"01/04/2021", true}, {"01/04/2022", false},
        {"31/03/2021", false}, {"31/02/2022", false}, {"", false}};
    for (const Case &c : cases) {
        test::Box_Answers boxes;
        EXPECT_EQ(Save_Year_Lock(7, 2021, c.date, true), c.saved) << c.date;
        if (!c.saved) {
            EXPECT_EQ(boxes.lastPrompt(), "Date Must be In Range : 01/04/2021  To : 31/03/2022");
            EXPECT_EQ(Common_Conn.scalar("SELECT UptoDate FROM yearlock").toDate(), QDate(2021, 4, 1)) << c.date;
        }
    }
}

TEST_F(YearLocking, TheWindowLocksAYearAndCloseRefreshesOnlyTheOpenYear)
{
    Add_Company(7, "Acme Timber");
    Add_Company(8, "Bright Woods");
    Add_Year_Row(7, 2021);
    Add_Year_Lock_Row(7, 2021);
    // Two rows belong to 2021 and one to 2022, so the grid for 2021 must show exactly two.
    Add_Year_Lock_Row(8, 2021);
    Add_Year_Lock_Row(7, 2022);
    // The fixture does not reset UserPass, so the stored value is kept here and written back at
    // the end of the test.
    const QVariant oldPassword = Common_Conn.scalar("SELECT mPassWord FROM UserPass WHERE Administrator = 1");
    Common_Conn.exec("UPDATE UserPass SET mPassWord = '" + Common_Conn.escape(Password_Hash("Secret")) + "' WHERE Administrator = 1");
    Company_No = 7;
    // The window takes the open year from the session's start date, here 2021.
    Year_Start_Date = "01/04/2021";

    test::Box_Answers boxes;
    {
        YearLock window;
        EXPECT_EQ(window.Combo1->currentText(), "2021") << "the open year is chosen";
        // The first try differs from the password only in the case of one letter and must be
        // refused, with the grid still hidden.
        window.Text1[1]->setText("secret");
        window.CmdOk_Click();
        EXPECT_EQ(boxes.lastPrompt(), "Sorry! ...., Wronge Password Not Allowed");
        EXPECT_TRUE(window.TDBGrid1->isHidden());
        window.Text1[1]->setText("Secret");
        window.CmdOk_Click();
        EXPECT_FALSE(window.TDBGrid1->isHidden());
        ASSERT_EQ(window.TDBGrid1->rowCount(), 2);
        EXPECT_EQ(window.TDBGrid1->item(0, 0)->text(), "Acme Timber");
        EXPECT_FALSE(window.TDBGrid1->item(0, 0)->flags() & Qt::ItemIsEditable);

        boxes.clear();
        // Setting a cell's text sets off the same check as typing in it. 01/04/2022 is one day
        // past the year, so the cell falls back to 31/03/2022.
        window.TDBGrid1->item(0, 2)->setText("01/04/2022");
        EXPECT_EQ(boxes.lastPrompt(), "Date Must be In Range : 01/04/2021  To : 31/03/2022");
        EXPECT_EQ(window.TDBGrid1->item(0, 2)->text(), "31/03/2022");
        window.TDBGrid1->item(0, 2)->setText("30/09/2021");
        // Column 2 holds the date up to which the year is locked, column 3 the tick that locks it.
        window.TDBGrid1->item(0, 3)->setCheckState(Qt::Checked);
        // Leaving through the button is what carries the new lock into the session, checked below.
        window.BtnExit_Click();
    }
    EXPECT_TRUE(Year_Locked);
    EXPECT_EQ(Lock_Upto_Date, "30/09/2021");
    // The lock includes its own date: 30/09/2021 is refused and the next day is free.
    EXPECT_FALSE(Check_Year_Lock("30/09/2021"));
    EXPECT_EQ(boxes.lastPrompt(), "Sorry....Data Has Already Locked !!!!");
    EXPECT_TRUE(Check_Year_Lock("01/10/2021"));

    // Another year's row never reaches the session of the open year.
    Common_Conn.exec("UPDATE yearlock SET fd_Lock = 0 WHERE myear = 2022");
    // The row for 2022 is now unlocked. Taken into the session by mistake it would clear
    // Year_Locked, so the call must return false and change nothing.
    EXPECT_FALSE(Refresh_Session_Year_Lock(2022));
    EXPECT_TRUE(Year_Locked);
    Common_Conn.exec("UPDATE UserPass SET mPassWord = " + db::Sql_Literal(&Common_Conn, oldPassword)
                     + " WHERE Administrator = 1");
}

class CompanyMaster : public Company_Test {};

TEST_F(CompanyMaster, ALongNameStopsAtTheColumnsWidthSoTheDuplicateCheckCatchesIt)
{
    // One key press for each character goes through the box's key handling and its length limit,
    // as typing does; setText would pass by the key handling.
    auto Type_Keys = [](QLineEdit *box, const QString &text) {
        box->clear();
        for (QChar c : text) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &key);
        }
    };
    const QString longName = QString("Acme Timber Traders ").repeated(15); // 300 characters
    test::Box_Answers boxes;
    CompanyMast window;
    // With no company on file, activation goes straight to add mode.
    window.Form_Activate();
    ASSERT_TRUE(window.Add_Mode);
    Type_Keys(window.Text1[0], longName);
    // Of the 300 characters typed the first 100 stay, the width of the name column.
    EXPECT_EQ(window.Text1[0]->text(), longName.left(100));
    window.CmdSave_Click();
    ASSERT_FALSE(window.Add_Mode);
    EXPECT_EQ(Common_Conn.scalar("SELECT Ac_Name FROM mycomp").toString(), longName.left(100));

    window.CmdAdd_Click();
    // The same 300 characters are cut to the same 100, so the comparison with the stored name
    // matches. An uncut text would differ from it and slip past the duplicate check.
    Type_Keys(window.Text1[0], longName);
    boxes.clear();
    EXPECT_FALSE(window.Name_Leave());
    EXPECT_EQ(boxes.lastPrompt(), "Duplicate Name ........Enter Again.......");
    window.CmdCancel_Click();
    EXPECT_EQ(Count(Common_Conn, "SELECT COUNT(*) FROM mycomp"), 1);

    // Pasted text stops at the width too.
    window.CmdAdd_Click();
    window.Text1[0]->clear();
    QApplication::clipboard()->setText(longName);
    window.Text1[0]->paste();
    EXPECT_EQ(window.Text1[0]->text().size(), 100);
    window.CmdCancel_Click();
}

// A company keyed from Add to Save as a clerk keys it: Enter walks every box,
// the opening date and the lists included, and what was typed lands in the
// columns of the boxes it was typed in.
// On a 1366x768 screen, below a 40-line top and under a title bar of 30
// lines, every control the focus can reach is on the screen: the master
// needs no scrolling.
TEST_F(CompanyMaster, FitsA1366By768ScreenWithEveryBoxInSight)
{
    Add_Company(4, "Acme Timber");
    CompanyMast window;
    window.show();
    window.activateWindow();
    QApplication::processEvents();
    // This leaves 698 lines for the window.
    const int room = 768 - 40 - 30;
    EXPECT_LE(window.height(), room) << window.width() << "x" << window.height();
    EXPECT_LE(window.width(), 1366);
    int boxes = 0;
    for (QWidget *f : window.findChildren<QWidget *>()) {
        // Labels and other widgets that take no focus are passed over, as are hidden ones.
        if (!f->isVisible() || f->focusPolicy() == Qt::NoFocus)
            continue;
        ++boxes;
        // Positions are mapped to the window because a box may sit inside a frame with coordinates
        // of its own.
        const QRect at(f->mapTo(&window, QPoint(0, 0)), f->size());
        EXPECT_LE(at.bottom(), room) << f->objectName().toStdString();
        EXPECT_LE(at.right(), 1366) << f->objectName().toStdString();
    }
    // The sum is 41. Without a lower bound the loop would also pass if it had found no boxes at
    // all.
    EXPECT_GE(boxes, 23 + 5 + 13) << "every box, list and button counted";
}

TEST_F(CompanyMaster, ACompanyIsKeyedFromAddToSaveWithEnterThroughEveryBox)
{
    Add_Company(4, "Acme Timber");
    Add_Company(9, "Bright Woods");
    CompanyMast window;
    window.show();
    window.activateWindow();
    QApplication::processEvents();
    test::Keyboard kb;
    // An enter() with no type() before it leaves that box empty, as in the third address line. One
    // Down in the company type picks the entry after the first, two Downs in Combo2 reach index 2,
    // stored as M, and the list after it is left on its first entry, stored as B. Space ticks
    // Check1, stored as 1.
    kb.alt('a')
        .check([&] {
            ASSERT_TRUE(window.Add_Mode);
            EXPECT_EQ(test::Focus(), window.Text1[0]);
        })
        .type("Sagar Saw Mill").enter()
        .type("Plot 12").enter().type("GIDC").enter().enter().type("Surat").enter()
        .type("0261 2345").enter().enter().enter()
        .type("sagar@mail.in").enter()
        .check([&] { EXPECT_EQ(test::Focus(), window.DTPicker1); })
        .type("15042025").enter()
        .check([&] { EXPECT_EQ(test::Focus(), window.Text1[7]); })
        .enter() // fax
        .type("ABCDE1234F").enter().type("24ABCDE1234F1Z5").enter().enter().type("Gujarat").enter()
        .enter().enter().enter() // TDS, VAT and CST numbers
        .type("Goods once sold").enter().enter(5)
        .check([&] { EXPECT_EQ(test::Focus(), window.list1); })
        .key(Qt::Key_Down).enter()
        .check([&] { EXPECT_EQ(test::Focus(), window.Combo2); })
        .key(Qt::Key_Down).key(Qt::Key_Down).enter()
        .enter()
        .check([&] { EXPECT_EQ(test::Focus(), window.Check1); })
        .key(Qt::Key_Space)
        .alt('s')
        .check([&] { EXPECT_FALSE(window.Add_Mode); });
    ASSERT_TRUE(kb.run(60));
    // A box at any step would mean that a value was refused or a question came up on the way, so
    // none may appear.
    EXPECT_TRUE(kb.boxes().isEmpty()) << kb.boxes().join(" | ").toStdString();

    // The new number is not known beforehand, so the row is found as the one that is neither 4 nor
    // 9.
    const db::Recordset rs = Common_Conn.execute(
        "SELECT Ac_Name, Ac_Add1, Ac_Add2, Ac_Add3, Ac_Add4, Ac_Phone1, Ac_email, Op_Date, Pan_No, GSTNo, HomeState, "
        "TCNo1, Ac_Type, KapatStyle, TdsStyle, MAINTAINSR FROM mycomp WHERE AutoTrNo NOT IN (4, 9)");
    ASSERT_EQ(rs.recordCount(), 1);
    // The texts stand in the order of the columns in the query; the empty one is the third address
    // line, passed with Enter alone.
    const QStringList expected = {"Sagar Saw Mill", "Plot 12", "GIDC", "", "Surat", "0261 2345", "sagar@mail.in",
                                  "2025-04-15", "ABCDE1234F", "24ABCDE1234F1Z5", "Gujarat", "Goods once sold",
                                  "Partnership Firm", "M", "B", "1"};
    for (int c = 0; c < expected.size(); ++c) {
        // Dates are brought to one format whether the column comes as a date or a date with time.
        // A NULL turns into an empty text and so equals an empty entry.
        QVariant v = rs.valueAt(0, c);
        const QString shown = v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime
            ? v.toDate().toString("yyyy-MM-dd")
            : v.toString().trimmed();
        EXPECT_EQ(shown, expected[c]) << rs.fieldInfo(c).name.toStdString();
    }
}

// A single click in the opening date, wherever it lands on the box, and the
// digits typed after it make the date that is saved: a day the month shown
// lacks is kept (31/05 under April, 29/02/2024 under February 2025), and a
// date that does not exist is refused by its name.
TEST_F(CompanyMaster, TheOpeningDateTakesTheDigitsTypedAfterOneClick)
{
    Add_Company(4, "Acme Timber");
    CompanyMast window;
    window.show();
    window.activateWindow();
    QApplication::processEvents();
    test::Keyboard kb;
    // The first click comes while the name box has the focus; the later ones land in a date box
    // that already has it. Both ways must start the date afresh.
    kb.alt('a')
        .check([&] { ASSERT_TRUE(window.Add_Mode); })
        .type("Sagar Saw Mill")
        .click([&] { return static_cast<QWidget *>(window.DTPicker1); })
        .type("15042025")
        .check([&] { EXPECT_EQ(window.DTPicker1->date(), QDate(2025, 4, 15)) << "clicked from the name"; });
    // Each date is typed over the one before, so the order matters: 31/05 follows 15/04/2025, and
    // 29/02/2024 follows 28/02/2025. The last one is also the date that must survive the refusal
    // below.
    const struct {
        const char *typed;
        QDate kept;
    } shorter[] = {{"31052025", QDate(2025, 5, 31)}, {"28022025", QDate(2025, 2, 28)}, {"29022024", QDate(2024, 2, 29)}};
    // The lambdas keep a reference to c, which is an element of the array and so still exists when
    // run() plays them.
    for (const auto &c : shorter)
        kb.click([&] { return static_cast<QWidget *>(window.DTPicker1); })
            .type(c.typed)
            .check([&] { EXPECT_EQ(window.DTPicker1->date(), c.kept) << c.typed; });
    // The refused date must leave 29/02/2024 in the box and not a nearby day such as 30/04/2026.
    // The next click and eight digits then work as before.
    kb.click([&] { return static_cast<QWidget *>(window.DTPicker1); })
        .type("31042026")
        .answer("31/04/2026 does not exist: April 2026 has 30 days.")
        .check([&] { EXPECT_EQ(window.DTPicker1->date(), QDate(2024, 2, 29)) << "nothing adjusted"; })
        .click([&] { return static_cast<QWidget *>(window.DTPicker1); })
        .type("01042026")
        .check([&] { EXPECT_EQ(window.DTPicker1->date(), QDate(2026, 4, 1)) << "clicked in the date with the focus"; })
        .alt('s')
        .check([&] { EXPECT_FALSE(window.Add_Mode); });
    ASSERT_TRUE(kb.run(60));
    // The one box is the refusal of 31/04/2026; the valid dates raise none.
    EXPECT_EQ(kb.boxes().size(), 1) << kb.boxes().join(" | ").toStdString();
    EXPECT_EQ(Common_Conn.scalar("SELECT Op_Date FROM mycomp WHERE Ac_Name = 'Sagar Saw Mill'").toDate(), QDate(2026, 4, 1));
}

// The lists show where the focus is as the boxes do, and Enter from the last
// of them goes to Save: never onto the caption-less Refresh beside the record
// number, whose Return would put the company shown over what was typed.
TEST_F(CompanyMaster, EnterFromTheListsReachesSaveAndEachListShowsTheFocus)
{
    Add_Company(4, "Acme Timber");
    CompanyMast window;
    window.show();
    window.activateWindow();
    QApplication::processEvents();
    const QColor focusColour(217, 214, 254);
    // The mark may sit in either the Base or the Button colour of the palette, so one test serves
    // the date box and the lists alike.
    auto marked = [](QWidget *w, const QColor &c) { return w->palette().color(QPalette::Base) == c || w->palette().color(QPalette::Button) == c; };
    test::Keyboard kb;
    // The counts follow the boxes: 4 address lines, 3 phones and the e-mail make 8, and 3 tax
    // numbers and 6 lines of terms make 9. A box added to the window or taken out of it shifts
    // these numbers.
    kb.alt('a')
        .type("Nandi Timbers").enter()
        .enter(8) // address, phones, e-mail
        .check([&] {
            EXPECT_EQ(test::Focus(), window.DTPicker1);
            EXPECT_TRUE(marked(window.DTPicker1, focusColour)) << "the date box";
        })
        .enter()
        .enter(5) // fax, PAN, GSTIN, Aadhaar, state
        .enter(9) // TDS, VAT, CST and the terms
        .check([&] {
            // The date box must have lost the colour by now; otherwise two boxes would seem to
            // have the focus.
            EXPECT_EQ(test::Focus(), window.list1);
            EXPECT_TRUE(marked(window.list1, focusColour)) << "Type of Company";
            EXPECT_FALSE(marked(window.DTPicker1, focusColour)) << "the mark goes with the focus";
        })
        .enter()
        .check([&] { EXPECT_TRUE(marked(window.Combo2, focusColour)) << "Kapat Posting"; })
        .enter()
        .check([&] { EXPECT_TRUE(marked(window.Combo3, focusColour)) << "TDS Posting"; })
        .enter()
        .check([&] { EXPECT_EQ(test::Focus(), window.Check1); })
        .enter()
        .check([&] { EXPECT_EQ(test::Focus(), window.CmdSave) << "Enter from the last box reaches Save"; })
        .enter()
        .until([&] { return !window.Add_Mode; }, "Return on Save stores the company");
    ASSERT_TRUE(kb.run(60));
    EXPECT_TRUE(kb.boxes().isEmpty()) << kb.boxes().join(" | ").toStdString();
    // The typed name is stored once and the older company is still there under its own name, so
    // the save neither doubled the new row nor wrote over the other.
    EXPECT_EQ(Common_Conn.scalar("SELECT COUNT(*) FROM mycomp WHERE Ac_Name = 'Nandi Timbers'").toInt(), 1);
    EXPECT_EQ(Common_Conn.scalar("SELECT COUNT(*) FROM mycomp WHERE Ac_Name = 'Acme Timber'").toInt(), 1);
}

TEST_F(CompanyMaster, AnotherWindowReturningToBrowsingLeavesAnEditsFlagAndTheCompany)
{
    Add_Company(4, "Acme Timber");
    Add_Company(9, "Bright Woods");
    test::Box_Answers boxes;
    // Two windows in one process stand for two workstations; they share the Editing flag through
    // the row in the table.
    CompanyMast editor;
    editor.CmdFirst_Click();
    ASSERT_EQ(editor.Current_Company_No, 4);
    editor.CmdEdit_Click();
    ASSERT_TRUE(editor.Edit_Mode);
    // Starting the edit writes the flag to the row at once, where the other window can see it.
    ASSERT_EQ(Common_Conn.scalar("SELECT Editing FROM mycomp WHERE AutoTrNo = 4").toInt(), 1);

    // A second workstation deletes company 9 and comes back to browsing on 4.
    CompanyMast other;
    other.CmdLast_Click();
    ASSERT_EQ(other.Current_Company_No, 9);
    // The answer must be queued before the click, because the question is asked inside the
    // handler.
    boxes.queue(vbYes);
    other.CmdDelete_Click();
    // With 9 gone the window moves to 4, the very company the first window is editing.
    ASSERT_EQ(other.Current_Company_No, 4);
    EXPECT_EQ(Common_Conn.scalar("SELECT Editing FROM mycomp WHERE AutoTrNo = 4").toInt(), 1)
        << "only the window that edits clears the flag";
    boxes.clear();
    boxes.queue(vbYes);
    // Even with Yes queued, the flag on company 4 stops the deletion.
    other.CmdDelete_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Sorry...Another mUser On the Same Entry.............");
    EXPECT_EQ(Common_Conn.scalar("SELECT COUNT(*) FROM mycomp WHERE AutoTrNo = 4").toInt(), 1);

    // Cancelling in the window that holds the edit releases the company.
    editor.CmdCancel_Click();
    EXPECT_EQ(Common_Conn.scalar("SELECT Editing FROM mycomp WHERE AutoTrNo = 4").toInt(), 0);
}

// Alt+S straight from the name: the company is saved and shown under its
// name, and the name just saved is no "duplicate" of itself.
TEST_F(CompanyMaster, SavedWithAltSFromItsNameItIsNoDuplicateOfItself)
{
    // The table is empty, so the company saved below gets this number.
    Start_Id = 4;
    CompanyMast window;
    // On an empty table this puts the window into add mode, ready for a name.
    window.Form_Activate();
    window.show();
    window.activateWindow();
    window.Text1[0]->setFocus();
    QApplication::processEvents();
    test::Keyboard kb;
    // The shortcut comes while the name box still has the focus, so the check on leaving the name
    // and the save meet in one step. Run after the save without leaving out the new row, that
    // check would find the name already stored.
    kb.type("Kota Woods").altKey('s').until([&] { return !window.Add_Mode; }, "the company saved");
    ASSERT_TRUE(kb.run(20));
    EXPECT_TRUE(kb.boxes().isEmpty()) << kb.boxes().join(" | ").toStdString();
    EXPECT_EQ(window.Text1[0]->text(), "Kota Woods");
    EXPECT_EQ(Common_Conn.scalar("SELECT Ac_Name FROM mycomp WHERE AutoTrNo = 4").toString(), "Kota Woods");
}

TEST_F(CompanyMaster, TheFirstCompanyIsAddedAtOnceThenEditedViewedAndPrinted)
{
    Start_Id = 4;
    test::Box_Answers boxes;
    CompanyMast window;
    window.Form_Activate();
    EXPECT_TRUE(window.Add_Mode);
    EXPECT_FALSE(window.Check1->isEnabled()) << "no bill series for the first company";
    // The opening date offered is 1 April of the current year.
    EXPECT_EQ(window.DTPicker1->value().toDate(), QDate(QDate::currentDate().year(), 4, 1));
    // Four keys are sent and two arrive: both quotes are dropped and M and G stay.
    for (const QString &typed : {QString("'"), QString("M"), QString("\""), QString("G")}) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, typed);
        QApplication::sendEvent(window.Text1[4], &key);
    }
    EXPECT_EQ(window.Text1[4]->text(), "MG") << "the quotes are refused as they are typed";

    // Nothing has been typed as a name yet, so the save is refused and the window stays in add
    // mode.
    window.CmdSave_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Company Name Can't Be Blank........");
    EXPECT_TRUE(window.Add_Mode);
    // Three blanks count as no name, both on leaving the box and on saving.
    window.Text1[0]->setText("   ");
    boxes.clear();
    EXPECT_FALSE(window.Name_Leave());
    EXPECT_EQ(boxes.lastPrompt(), "Company Name Can't Be Blank........");
    window.CmdSave_Click();
    EXPECT_TRUE(window.Add_Mode);
    EXPECT_EQ(Common_Conn.scalar("SELECT COUNT(*) FROM mycomp").toInt(), 0);
    window.Text1[0]->setText("Acme Timber");
    window.Text1[11]->setText("TDS1");
    // Index 2 is stored as the letter M.
    window.Combo3->setCurrentIndex(2);
    window.CmdSave_Click();
    EXPECT_FALSE(window.Add_Mode);
    EXPECT_EQ(window.Current_Company_No, 4);
    EXPECT_EQ(Common_Conn.scalar("SELECT TdsStyle FROM mycomp WHERE AutoTrNo = 4").toString(), "M");
    EXPECT_EQ(Common_Conn.scalar("SELECT MaintainSr FROM mycomp WHERE AutoTrNo = 4").toInt(), 0);

    // This row is added behind the window's back; the lookup and the Next button must still reach
    // it.
    Add_Company(9, "Bright Woods");
    window.CmdEdit_Click();
    EXPECT_TRUE(window.Edit_Mode);
    EXPECT_EQ(Common_Conn.scalar("SELECT Editing FROM mycomp WHERE AutoTrNo = 4").toInt(), 1);
    boxes.clear();
    // A name held by another company is refused and the box is emptied, so the duplicate cannot be
    // saved by going on.
    window.Text1[0]->setText("Bright Woods");
    EXPECT_FALSE(window.Name_Leave());
    EXPECT_EQ(boxes.lastPrompt(), "Duplicate Name ........Enter Again.......");
    EXPECT_EQ(window.Text1[0]->text(), "");
    window.Text1[0]->setText("Acme Timbers");
    EXPECT_TRUE(window.Name_Leave());
    // Cancel clears the Editing flag but does not take back the name, which Name_Leave has already
    // stored.
    window.CmdCancel_Click();
    EXPECT_EQ(Common_Conn.scalar("SELECT Ac_Name FROM mycomp WHERE AutoTrNo = 4").toString(), "Acme Timbers")
        << "a name left in an edit is written at once";
    EXPECT_EQ(Common_Conn.scalar("SELECT Editing FROM mycomp WHERE AutoTrNo = 4").toInt(), 0);

    // This opener takes the place of the lookup window: it checks what the master asks for and
    // sets Help_Value1 as a user's choice would.
    Set_Lookup_Window_Opener([] {
        EXPECT_EQ(Help_Kind, "HELPGRID");
        EXPECT_EQ(Help_Field1, "CompanyName");
        Help_Value1 = "Bright Woods";
    });
    window.CmdView_Click();
    // The opener is global, so it is taken out again before anything else asks for a lookup.
    Set_Lookup_Window_Opener(nullptr);
    EXPECT_EQ(window.Current_Company_No, 9);
    // The fixture stored this line with blanks on both sides.
    EXPECT_EQ(window.Text1[1]->text(), "Main Road") << "text columns are shown trimmed";
    EXPECT_EQ(window.Text1[5]->text(), " 2612 ") << "telephones are shown as stored";

    bool previewed = false;
    // The print preview is modal and holds up CmdPrint_Click until it closes. The timer must
    // therefore be set before the click; it fires in the preview's own event loop, notes the
    // window and closes it.
    QTimer::singleShot(0, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            previewed = modal->inherits("RepForm");
            modal->close();
        }
    });
    window.CmdPrint_Click();
    EXPECT_EQ(Report_Key, "Company");
    EXPECT_TRUE(previewed);

    window.CmdFirst_Click();
    EXPECT_EQ(window.Current_Company_No, 4);
    window.CmdNext_Click();
    EXPECT_EQ(window.Current_Company_No, 9);
    // Company 9 is the last one, so there is nothing further to move to.
    EXPECT_FALSE(window.CmdNext->isEnabled());

    Is_Admin = true;
    window.show();
    window.CmdExit_Click();
    // Leaving sets the code with which the chooser shows its Add button.
    EXPECT_EQ(Call_Code, 14);
    EXPECT_FALSE(window.isVisible());
    // A chooser opened on the way out would otherwise stay among the top-level windows and be
    // there for the next test.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits("CompanySet"))
            w->close();
}

} // namespace

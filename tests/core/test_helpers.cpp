/*
 * Checks the helpers that data entry windows share: which buttons are enabled, selecting the text
 * of the focused box, placing a window over the main one, and proposing a date for a new entry.
 * The button states and dates are tested from tables of cases, the window helpers with real
 * widgets. Several helpers read session globals, so the tests set these before the call and put
 * back those that could disturb later tests.
 */
#include "core/helpers.h"
#include "core/session.h"
#include "support/testdb.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

// Builds a bare window with the twelve buttons under their object names. Lookup by object name is
// case-sensitive, so the mixed spelling of Btn and btn matters. The window owns the buttons and
// deletes them with itself.
class EntryButtons : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char *const names[] = {"BtnFirst", "BtnPrev", "BtnNext", "BtnLast", "BtnAdd", "BtnEdit",
                                     "BtnDelete", "btnView", "BtnList", "BtnExit", "BtnSave", "btnCancel"};
        for (const char *name : names) {
            auto *b = new QPushButton(&window);
            b->setObjectName(name);
        }
        // With all rights granted, a disabled button can be put down to position or mode, unless a
        // case takes a right away itself.
        Can_Add = Can_Edit = Can_Delete = Can_View = Can_List = Can_Cancel = Can_Save = Can_Exit = true;
        Entry_Mode.clear();
        test::Use_Test_Databases();
    }
    void TearDown() override { Entry_Mode.clear(); }
    // Gives one character per button, 1 for enabled, in the order of the letters above the case
    // table. Changing the order here would shift the meaning of every expected string.
    QString Enabled()
    {
        QString out;
        for (const char *name : {"BtnFirst", "BtnPrev", "BtnNext", "BtnLast", "BtnAdd", "BtnEdit", "BtnDelete",
                                 "btnView", "BtnList", "BtnExit", "BtnSave", "btnCancel"})
            out += window.findChild<QWidget *>(name)->isEnabled() ? '1' : '0';
        return out;
    }
    // Only the number of rows matters, not what they hold; Rights must have at least three for the
    // largest case.
    db::Recordset Rows(int n)
    {
        return Common_Conn.execute(QStringLiteral("SELECT * FROM Rights LIMIT %1").arg(n));
    }
    QWidget window;
};

// Positions count from zero, so position 2 of three rows is the last and gives 110011111111: Next
// and Last go off. In the EDIT case the moves and Exit go off because of the mode, but Edit goes
// off because Can_Edit is false. A single row is both first and last, yet keeps its moves.
TEST_F(EntryButtons, FollowPositionRightsAndMode)
{
    struct Case { int rows; int pos; const char *mode; bool canEdit; const char *expected; };
    //                                         FPNLAEDVLXSC
    const Case cases[] = {
        {0, 0, "", true, "000010011111"},     // empty: navigation, edit and delete off
        {1, 0, "", true, "111111111111"},     // one row keeps all four moves
        {3, 0, "", true, "001111111111"},     // first of many
        {3, 1, "", true, "111111111111"},     // middle
        {3, 2, "", true, "110011111111"},     // last
        {3, 1, "ADD", true, "000011111011"},  // adding: no moves, no exit
        {3, 1, "EDIT", false, "000010111011"},
        {3, 1, "edit", true, "111111111111"}, // only capitals count
    };
    for (const Case &c : cases) {
        db::Recordset rs = Rows(c.rows);
        rs.setPosition(c.pos);
        Entry_Mode = c.mode;
        Can_Edit = c.canEdit;
        Set_Entry_Buttons(rs, &window);
        EXPECT_EQ(Enabled(), c.expected) << c.rows << "/" << c.pos << "/" << c.mode;
    }
}

TEST(WindowHelpers, SelectActiveTextSelectsOnlyTextBoxes)
{
    QWidget w;
    auto *box = new QLineEdit("some text", &w);
    auto *check = new QCheckBox("x", &w);
    w.show();
    QApplication::setActiveWindow(&w);
    box->setFocus();
    QApplication::processEvents();
    if (QApplication::focusWidget() != box)
        GTEST_SKIP() << "the platform gives no focus";
    // Clears the selection first, so that the selected text found afterwards can come only from
    // the helper.
    box->deselect();
    Select_Active_Text();
    EXPECT_EQ(box->selectedText(), "some text");
    check->setFocus();
    QApplication::processEvents();
    Select_Active_Text(); // nothing to select, nothing happens
    EXPECT_EQ(QApplication::focusWidget(), check);
}

TEST(WindowHelpers, CenterInMdiRoundsHalvesToEvenAndCanGoNegative)
{
    QWidget main;
    // The helper is passed the child alone, so this plain widget takes the main window's object
    // name to stand in for it.
    main.setObjectName("MDIForm1");
    main.resize(801, 600);
    main.show();
    QWidget child;
    child.resize(200, 100);
    Center_In_Mdi(&child);
    EXPECT_EQ(child.x(), 300); // 300.5 goes to the even 300
    // Half the spare height is (600 - 100) / 2 = 250, and the window then sits 25 higher than the
    // middle.
    EXPECT_EQ(child.y(), 250 - 25);
    child.resize(1001, 100);
    Center_In_Mdi(&child);
    // A child wider than the main window is not held at the left edge: (801 - 1001) / 2 = -100.
    EXPECT_EQ(child.x(), -100);
}

// Placed while it loads, before it is shown: the window is centred by the
// size it opens with, not by the size a window has before it is laid out.
TEST(WindowHelpers, CenterInMdiCentresAWindowNotYetShownBySizeItOpensWith)
{
    QWidget main;
    main.setObjectName("MDIForm1");
    main.resize(1366, 768);
    main.show();
    QDialog child;
    auto *layout = new QVBoxLayout(&child);
    layout->addWidget(new QLabel("DOCUMENT MASTER", &child));
    layout->addWidget(new QLineEdit(&child));
    layout->addWidget(new QPushButton("&Save", &child));
    Center_In_Mdi(&child);
    child.show();
    QApplication::processEvents();
    // 683 is half of 1366 and 384 half of 768. One pixel of difference is allowed because the
    // centre of an even-sized rectangle falls between two pixels and is rounded.
    EXPECT_LE(std::abs(child.geometry().center().x() - 683), 1);
    EXPECT_LE(std::abs(child.geometry().center().y() - (384 - 25)), 1);
}

// A new entry's proposed date lies in the open year: today while the year
// holds it; for a year gone by (or not begun) the date last keyed when the
// year holds it, else the year's nearest end.
TEST(ProposedEntryDate, TodayInsideTheOpenYearElseTheLastKeyedElseTheYearsNearestEnd)
{
    const QDate start(2018, 4, 1), end(2019, 3, 31);
    struct Case {
        const char *what;
        QDate today, lastKeyed, expected;
    };
    // A null QDate means that nothing was keyed. Both ends belong to the year: 31/03/2019 is
    // proposed as today, while 01/04/2019 falls back to the day before. A keyed date outside the
    // year is ignored, as 01/12/2026 shows.
    const Case cases[] = {
        {"today inside the year", QDate(2018, 11, 5), QDate(), QDate(2018, 11, 5)},
        {"today inside, another date keyed", QDate(2018, 11, 5), QDate(2018, 6, 1), QDate(2018, 11, 5)},
        {"today on the year's last day", QDate(2019, 3, 31), QDate(), QDate(2019, 3, 31)},
        {"a year gone by", QDate(2026, 12, 13), QDate(), QDate(2019, 3, 31)},
        {"a year gone by, a date of it keyed", QDate(2026, 12, 13), QDate(2018, 6, 1), QDate(2018, 6, 1)},
        {"a year gone by, a date outside it keyed", QDate(2026, 12, 13), QDate(2026, 12, 1), QDate(2019, 3, 31)},
        {"the day after the year", QDate(2019, 4, 1), QDate(), QDate(2019, 3, 31)},
        {"a year not begun", QDate(2018, 3, 31), QDate(), QDate(2018, 4, 1)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Proposed_Entry_Date(c.today, start, end, c.lastKeyed), c.expected) << c.what;
}

// The open year's proposal, from the session's year and a date box's text.
TEST(ProposedEntryDate, TheOpenYearsProposalReadsTheSessionsYearAndABoxsText)
{
    // The year's dates are globals, so they are kept here and put back at the end. The checks
    // between do not stop the test, so the values are restored even when one fails.
    const QString start = Year_Start_Date, end = Year_End_Date;
    Year_Start_Date = "01/04/2018";
    Year_End_Date = "31/03/2019";
    EXPECT_EQ(Proposed_Entry_Date_Text(), "31/03/2019");
    // The blank mask of an untouched date box counts as no date, the same as passing no text.
    EXPECT_EQ(Proposed_Entry_Date_Text("  /  /    "), "31/03/2019");
    EXPECT_EQ(Proposed_Entry_Date_Text("15/07/2018"), "15/07/2018");
    const QDate today = QDate::currentDate();
    // Builds the April to March year around today: on 10 February 2025 it runs from 01/04/2024 to
    // 31/03/2025. The test therefore holds on whatever day it runs.
    const QDate yearStart(today.month() >= 4 ? today.year() : today.year() - 1, 4, 1);
    Year_Start_Date = yearStart.toString("dd/MM/yyyy");
    Year_End_Date = yearStart.addYears(1).addDays(-1).toString("dd/MM/yyyy");
    EXPECT_EQ(Proposed_Entry_Date_Text("15/07/2018"), today.toString("dd/MM/yyyy")) << "the current year proposes today";
    Year_Start_Date = start;
    Year_End_Date = end;
}

} // namespace

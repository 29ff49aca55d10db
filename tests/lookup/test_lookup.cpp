// The lookup windows against the test server, with real widgets offscreen.

#include "core/session.h"
#include "core/settings.h"
#include "lookup/BillSrHelp.h"
#include "lookup/FrmTransLocate.h"
#include "lookup/SelectedHelpFilter.h"
#include "lookup/SelectedHelpXarray.h"
#include "lookup/SelectedHelpXarray1.h"
#include "lookup/marker.h"
#include "lookup/request.h"
#include "viewer/request.h"
#include "schema/create.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <memory>

namespace {

// Drives the lookup windows, the bill series list and the voucher locator against the test
// databases. A lookup test sets the session's globals (query, answer columns, mode, connection
// selector), then calls the window's load, activate and button methods itself, or opens it modally
// with a timer acting on it from inside. Answers come back through the same globals, through
// Entry_Mode or as markers in the branchstr columns. These globals and tables outlive a test, so
// set-up resets them first. The two LookupRules tests check functions that need no window.
class LookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The connection is opened by the first test that finds it closed and kept for the later
        // ones; the rows and globals are renewed for each test.
        test::Use_Test_Databases();
        if (!Year_Conn.isOpen())
            Year_Conn.open(test::Server_Params(schema::Template_Db_Name_For(test::Suffix())));
        Year_Conn.exec("DELETE FROM Master");
        Year_Conn.exec("DELETE FROM billsrno");
        Year_Conn.exec("DELETE FROM documast");
        Common_Conn.exec("DELETE FROM Category");
        // The marker that a confirmed pick adds to branchstr; the expected texts below, such as
        // "ABX", rest on it.
        Branch_Str = "X";
        Help_Kind = "HELPGRID";
        Help_Field1 = Help_Field2 = Help_Field3 = QString();
        Help_Value1 = Help_Value2 = Help_Value3 = QString();
        Help_Add_Allowed = Help_Add_Done = false;
        Help_Search_Col = 1;
        Help_Conn = "MainConn";
        // Neither answer of a named mode, the empty text or "Cancel", equals this value, so a test
        // that reads one of them knows that the window wrote it.
        Entry_Mode = "ADD";
    }

    // An invalid variant for the name or the branch becomes SQL NULL, which is how a test makes a
    // ledger without a name or marker. The texts go between quotes as they are, so they must hold
    // no apostrophe.
    static void Add_Ledger(int id, const QString &code, const QVariant &name, const QString &kind = "R",
                           const QVariant &branch = QVariant())
    {
        Year_Conn.exec(QString("INSERT INTO Master (Autotrno, AC_Code, AC_NAME, FLGTYPE, CT_CODE, branchstr) VALUES "
                               "(%1, '%2', %3, '%4', 1, %5)")
                           .arg(id)
                           .arg(code)
                           .arg(name.isValid() ? "'" + name.toString() + "'" : "NULL")
                           .arg(kind)
                           .arg(branch.isValid() ? "'" + branch.toString() + "'" : "NULL"));
    }

    // sendEvent delivers the key before it returns, so a test can check the result on the next
    // line. A key that is to type a character needs its `text` as well, since a line edit inserts
    // the text and not the key code.
    static void Key(QWidget *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = QString())
    {
        QKeyEvent e(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(w, &e);
    }

    // NULL comes back as "<null>", so a row never marked can be told from one whose marker was
    // stripped down to the empty text.
    static QString Branch(db::Connection &conn, const QString &table, int id)
    {
        return db::Recordset::toText(conn.scalar(QString("SELECT IFNULL(branchstr,'<null>') FROM %1 WHERE Autotrno=%2")
                                                     .arg(table)
                                                     .arg(id)));
    }
};

// ---- single pick ------------------------------------------------------------

TEST_F(LookupTest, SinglePickAnswersTrimmedValuesAndEmptyForNull)
{
    Add_Ledger(1, "A1", "  Spaced name  ");
    Add_Ledger(2, "B2", QVariant());
    Help_Sql = "SELECT master.Autotrno,master.Ac_Code as 'Ac Code',master.Ac_Name 'Ac Name' FROM master ORDER BY Ac_Code";
    // Help_Value1 serves both ways: before the load it brings the title in, after the pick it
    // holds the first answer.
    Help_Value1 = "Bank Account List";
    Help_Field1 = "Ac Code";
    Help_Field2 = "Ac Name";
    Help_Field3 = "Autotrno";
    SelectedHelpFilter w;
    ASSERT_TRUE(w.Form_Load());
    EXPECT_EQ(w.Label11->text(), "Bank Account List");
    EXPECT_TRUE(Help_Value1.isEmpty()); // the title is taken and emptied
    w.Form_Activate();
    EXPECT_EQ(w.TDBGrid1->row(), 0);
    w.BtnList_Click();
    EXPECT_TRUE(w.Was_Confirmed());
    EXPECT_EQ(Help_Value1, "A1");
    EXPECT_EQ(Help_Value2, "Spaced name");
    EXPECT_EQ(Help_Value3, "1"); // the hidden key can be an answer
    EXPECT_TRUE(Help_Field1.isEmpty() && Help_Field2.isEmpty() && Help_Field3.isEmpty());

    // The pick emptied the field names, so they are set again before the next load. The third
    // stays empty, and Help_Value3 must not keep the "1" of the first pick.
    Help_Field1 = "Ac Code";
    Help_Field2 = "Ac Name";
    ASSERT_TRUE(w.Form_Load());
    w.Form_Activate();
    w.TDBGrid1->setCurrentCell(1, 1);
    w.BtnList_Click();
    EXPECT_EQ(Help_Value1, "B2");
    EXPECT_EQ(Help_Value2, ""); // Null answers the empty text
    EXPECT_EQ(Help_Value3, ""); // not asked for this time
}

TEST_F(LookupTest, EmptyResultShowsTheMessageAndCancels)
{
    // Records the prompt, style and title of the message boxes raised while it is in scope.
    test::Box_Answers boxes;
    Help_Sql = "SELECT Autotrno, Ac_Code FROM master";
    Help_Field1 = "Ac_Code";
    Help_Value1 = "Title";
    // Set-up emptied the ledgers, so the query runs but finds no row. The title and the field name
    // must be used up all the same, or the next lookup would inherit them.
    Show_Selected_Help_Filter();
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.lastPrompt(), "There are no Records");
    EXPECT_EQ(boxes.calls().first().style, vbCritical);
    EXPECT_TRUE(Help_Value1.isEmpty());
    EXPECT_TRUE(Help_Field1.isEmpty());

    // A named mode answers the empty list as a cancel.
    Help_Kind = "MASTER";
    // The ledgers are still empty; in this mode the caller learns of the failure from Entry_Mode,
    // which set-up left at "ADD".
    Report_Mode = "Cash Book";
    Show_Selected_Help_Filter();
    EXPECT_EQ(Entry_Mode, "Cancel");
}

TEST_F(LookupTest, AddThenCancelOrOkReportsTheAddRequest)
{
    Add_Ledger(1, "A1", "One");
    Help_Sql = "SELECT Autotrno, Ac_Code FROM master";
    Help_Add_Allowed = true;
    SelectedHelpFilter w;
    Help_Field1 = "Ac_Code";
    ASSERT_TRUE(w.Form_Load());
    // isHidden tells whether the button itself was hidden. isVisible would be false here in any
    // case, because the window is never shown.
    EXPECT_FALSE(w.CmdAdd->isHidden());
    w.CmdAdd->click();
    EXPECT_FALSE(Help_Add_Allowed);
    EXPECT_TRUE(Help_Add_Done);
    w.CmdCancle->click();
    EXPECT_TRUE(Help_Add_Done);
    EXPECT_TRUE(Help_Value1.isEmpty());

    // The click turned both flags round, so they are put back before the second round, which ends
    // with OK instead of Cancel.
    Help_Add_Allowed = true;
    Help_Add_Done = false;
    Help_Field1 = "Ac_Code";
    ASSERT_TRUE(w.Form_Load());
    w.CmdAdd->click();
    // The test neither activates the window nor sets a cell first; OK then answers the first row,
    // and the add request still stands beside the answer.
    w.BtnList->click();
    EXPECT_TRUE(Help_Add_Done);
    EXPECT_EQ(Help_Value1, "A1");
}

TEST_F(LookupTest, ShownModallyThroughTheRequestAndClosingCancels)
{
    Add_Ledger(1, "A1", "One");
    Help_Sql = "SELECT Autotrno, Ac_Code, Ac_Name FROM master";
    Help_Field1 = "Ac_Code";
    // The timer is started before the window opens, because the call below does not return until
    // the window closes; the timer fires inside the window's own event loop.
    QTimer::singleShot(100, [] {
        auto *w = qobject_cast<SelectedHelpFilter *>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        w->close(); // the close box
    });
    Show_Selected_Help_Filter();
    EXPECT_TRUE(Help_Value1.isEmpty());
    EXPECT_TRUE(Help_Field1.isEmpty());

    Help_Field1 = "Ac_Code";
    // The same opening, but Return in the grid confirms the current row, so this time the first
    // ledger's code comes back.
    QTimer::singleShot(100, [] {
        auto *w = qobject_cast<SelectedHelpFilter *>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        Key(w->TDBGrid1, Qt::Key_Return);
    });
    Show_Selected_Help_Filter();
    EXPECT_EQ(Help_Value1, "A1");
}

TEST_F(LookupTest, ConnectionSelectorsOfTheCommonLookupAndTheLedgerLookup)
{
    Common_Conn.exec("INSERT INTO Category (Autotrno, CT_CODE, ct_name) VALUES (7, 'G7', 'Group seven')");
    Add_Ledger(1, "A1", "One");
    SelectedHelpFilter w;
    // The first two selectors lead to the year's database and the third to the common one; letter
    // case does not matter.
    for (const QString &selector : {"mainconn", "Year", "CONN"}) {
        Help_Conn = selector;
        // The ledgers and the groups were inserted through different connections, so the query has
        // to suit the database the selector leads to.
        Help_Sql = selector == "CONN" ? "SELECT CT_CODE FROM Category" : "SELECT Ac_Code FROM master";
        EXPECT_TRUE(w.Form_Load()) << selector.toStdString();
    }
    // An unknown selector makes the load throw; it does not fall back on one of the two
    // connections.
    Help_Conn = "Other";
    EXPECT_THROW(w.Form_Load(), std::exception);

    // The ledger master's lookup reads "Main" as the common database.
    SelectedHelpXarray1 x;
    Help_Conn = "Main";
    Help_Sql = "SELECT CT_CODE, ct_name, Autotrno FROM Category";
    EXPECT_TRUE(x.Form_Load());
    // The two windows read the selectors differently: "MainConn" loads the year's database in the
    // common lookup but is an error in this one, and with "Main" it is the other way round.
    Help_Conn = "MainConn";
    EXPECT_THROW(x.Form_Load(), std::exception);
}

TEST_F(LookupTest, EachLookupPicksFromTheDatabaseItsSelectorNames)
{
    // The pick answers the name of the database the query ran on, so a
    // selector read the wrong way shows up as the wrong database.
    const QString common = Common_Db_Name;
    const QString year = schema::Template_Db_Name_For(test::Suffix());
    // Both windows are tried with overlapping spellings. "YEAR" and "CONN" mean the same in both,
    // while "Main" and "MainConn" are each accepted by one window and refused by the other.
    const struct {
        const char *selector;
        bool ledgerLookup; // SelectedHelpXarray1, else SelectedHelpFilter
        QString database;  // empty: no connection, the load fails
    } cases[] = {
        {"MainConn", false, year}, {"mainconn", false, year}, {"YEAR", false, year}, {"Year", false, year},
        {"CONN", false, common},   {"Conn", false, common},   {"Main", false, ""},   {"", false, ""},
        {"Main", true, common},    {"main", true, common},    {"CONN", true, common}, {"conn", true, common},
        {"YEAR", true, year},      {"year", true, year},      {"MainConn", true, ""}, {"Year_Conn", true, ""},
    };
    for (const auto &c : cases) {
        const std::string what = std::string(c.ledgerLookup ? "ledger lookup " : "common lookup ") + c.selector;
        Help_Kind = "HELPGRID";
        Help_Conn = c.selector;
        // Needs no table and gives exactly one row, so the load cannot fail for want of records
        // and an exception points to the selector.
        Help_Sql = "SELECT DATABASE() AS Db, 'x' AS Name";
        Help_Field1 = "Db";
        Help_Value1.clear();
        std::unique_ptr<LookupWindow> w;
        if (c.ledgerLookup)
            w = std::make_unique<SelectedHelpXarray1>();
        else
            w = std::make_unique<SelectedHelpFilter>();
        if (c.database.isEmpty()) {
            EXPECT_THROW(w->Form_Load(), std::exception) << what;
            continue;
        }
        ASSERT_TRUE(w->Form_Load()) << what;
        w->TDBGrid1->setCurrentCell(0, 1);
        // The load is reached through the common base, OK through the window's own class. The same
        // flag chose the class above, so the cast fits the object.
        if (c.ledgerLookup)
            static_cast<SelectedHelpXarray1 *>(w.get())->BtnList_Click();
        else
            static_cast<SelectedHelpFilter *>(w.get())->BtnList_Click();
        // Compared in lower case because a server may store database names folded to it.
        EXPECT_EQ(Help_Value1.toLower(), c.database.toLower()) << what;
        EXPECT_EQ(Help_Conn, c.selector) << what; // never changed by the window
    }
}

// ---- grid set-up ----------------------------------------------------------------

TEST_F(LookupTest, SinglePickColumnWidthsHiddenKeysAndWindowWidth)
{
    Add_Ledger(1, "A1", "One");
    // The constants are there for their column names, since the names decide the widths. The two
    // names beginning with "autotrno", in either letter case, stand for hidden keys, one at the
    // front and one at the end.
    Help_Sql = "SELECT Autotrno, Ac_Code, Ac_Name, 1 AS ItemCode, 1 AS ItemName, 1 AS NetAmount, 1 AS BillDate,"
               " 1 AS Denomination, 1 AS Other, 2 AS autotrno_two FROM master";
    // In lower case on purpose: it must still find the column Ac_Code, at index 1.
    Help_Field1 = "ac_code";
    SelectedHelpFilter w;
    ASSERT_TRUE(w.Form_Load());
    // The first key's 1500 does not count towards the window. The next five widths, 1500 + 3800 +
    // 1800 + 3800 + 1600, make 12500, which passes 12000, so the 1300, 1300 and 2600 after them
    // are not added. The key at the end takes off 1500, leaving 11000, and 700 more gives a window
    // of 11700.
    const int expected[] = {1500, 1500, 3800, 1800, 3800, 1600, 1300, 1300, 2600, 1500};
    for (int j = 0; j < 10; ++j)
        EXPECT_EQ(w.Column_Width_Twips(j), expected[j]) << w.TDBGrid1->column(j).caption.toStdString();
    // Masked, because the alignment may hold a vertical flag too.
    EXPECT_EQ(w.TDBGrid1->column(5).alignment & Qt::AlignRight, Qt::AlignRight);
    EXPECT_FALSE(w.TDBGrid1->column(0).visible);
    EXPECT_FALSE(w.TDBGrid1->column(9).visible);
    EXPECT_TRUE(w.TDBGrid1->column(1).visible);
    EXPECT_EQ(w.TDBGrid1->col(), 1); // the key hidden, the code current
    EXPECT_EQ(w.Field1_Col, 1);
    // Widths stop adding once 12000 is passed (12500); the later key still takes its width off.
    EXPECT_EQ(w.Layout_Applied.window, 12500 - 1500 + 700);

    // With no key column nothing is hidden and column 0 is current. One column of 1500 plus 700
    // would give 2200, yet the window gets 8200 and the grid 250 less, so a narrow list does not
    // shrink the window that far.
    Help_Sql = "SELECT Ac_Code FROM master";
    ASSERT_TRUE(w.Form_Load());
    EXPECT_EQ(w.TDBGrid1->col(), 0);
    EXPECT_EQ(w.Layout_Applied.window, 8200);
    EXPECT_EQ(w.Layout_Applied.grid, 7950);
}

TEST(LookupRules, ColumnWidthRules)
{
    // Near-alike names stand side by side because they get different widths: ItemCode 1800 but
    // Ac_Code 1500, ItemName 3800 but FstName 1800. A rule that matches too widely shows up here.
    const struct {
        const char *name;
        int width;
    } cases[] = {{"Ac_Code", 1500}, {"ItemCode", 1800}, {"ItemType", 1800}, {"ItemName", 3800}, {"Ac_Name", 3800},
                 {"ItemDesc", 3800}, {"FstName", 1800}, {"BillDate", 1300}, {"BillNo", 1300}, {"NetAmount", 1600},
                 {"Total GST%", 2600}, {"Denomination", 1300}, {"Company Address", 6000}};
    for (const auto &c : cases)
        EXPECT_EQ(Helpgrid_Column_Width(c.name).width, c.width) << c.name;
    // The two sides of the limit: 11229 + 700 gives 11929, while one more answers -1 in place of a
    // width.
    EXPECT_EQ(Helpgrid_Window_Layout(11229).window, 11929);
    EXPECT_EQ(Helpgrid_Window_Layout(11230).window, -1);
}

// ---- search, filter and sort ---------------------------------------------------

TEST_F(LookupTest, FilterAsYouTypeContainsAnywhereAndCountsTheRows)
{
    const char *names[] = {"Slab", "CABIN", "Beam", "Post", "Plank"};
    for (int i = 0; i < 5; ++i)
        Add_Ledger(i + 1, QString("C%1").arg(i), names[i]);
    Help_Sql = "SELECT Autotrno, Ac_Code, Ac_Name FROM master ORDER BY Ac_Code";
    // Column 0 is the hidden key and column 1 the code, so 2 searches the names.
    Help_Search_Col = 2;
    Help_Field1 = "Ac_Code";
    SelectedHelpFilter w;
    ASSERT_TRUE(w.Form_Load());
    w.Form_Activate();
    EXPECT_EQ(w.Label1->text(), " Ac_Name");
    EXPECT_EQ(w.Search_Kind, "S");
    // Setting the text filters at once, without a key press. "ab" is found at the end of "Slab"
    // and, whatever the letter case, inside "CABIN".
    w.Text1->setText("ab");
    EXPECT_TRUE(w.Is_Filtered);
    ASSERT_EQ(w.Filter_Array.rowCount(), 2);
    EXPECT_EQ(w.Filter_Array.value(0, 2).toString(), "Slab");
    EXPECT_EQ(w.Filter_Array.value(1, 2).toString(), "CABIN");
    EXPECT_EQ(w.LblRec->text(), "Record : 1 Of 2");

    // OK on the filtered list answers from the full rows.
    w.TDBGrid1->setCurrentCell(1, 2);
    w.BtnList_Click();
    EXPECT_EQ(Help_Value1, "C1");

    Help_Field1 = "Ac_Code";
    ASSERT_TRUE(w.Form_Load());
    w.Form_Activate();
    w.Text1->setText("ab");
    // Emptying the box drops the filter and binds the grid to all five rows again.
    w.Text1->setText("");
    EXPECT_FALSE(w.Is_Filtered);
    EXPECT_EQ(w.TDBGrid1->model()->rowCount(), 5);

    // A filter that leaves no rows: OK keeps the window open and answers nothing.
    test::Box_Answers boxes;
    w.Text1->setText("zz");
    EXPECT_EQ(boxes.lastPrompt(), "Not Found ......!");
    EXPECT_EQ(w.Filter_Array.rowCount(), 0);
    w.BtnList_Click();
    // The same window was confirmed earlier in this test, so the flag must have been cleared
    // since. The field name below also stays, because no answer was given.
    EXPECT_FALSE(w.Was_Confirmed());
    EXPECT_EQ(Help_Field1, "Ac_Code");
}

TEST_F(LookupTest, NumberColumnIsSearchedAsTextAndFindNextDoesNotWrap)
{
    // As text, "15" is found in 150, 2015 and 15 but not in 1.5, which leaves rows N1, N2 and N4.
    // A search by value would have found one row.
    const double amounts[] = {150, 2015, 1.5, 15, 7};
    for (int i = 0; i < 5; ++i)
        Year_Conn.exec(QString("INSERT INTO Master (Autotrno, AC_Code, OP_BAL) VALUES (%1, 'N%1', %2)")
                           .arg(i + 1)
                           .arg(amounts[i]));
    Help_Sql = "SELECT Autotrno, Ac_Code, OP_BAL FROM master ORDER BY Autotrno";
    Help_Search_Col = 2;
    SelectedHelpFilter w;
    ASSERT_TRUE(w.Form_Load());
    w.Form_Activate();
    w.Text1->setText("15");
    ASSERT_EQ(w.Filter_Array.rowCount(), 3);
    EXPECT_EQ(w.Filter_Array.value(0, 1).toString(), "N1");
    EXPECT_EQ(w.Filter_Array.value(1, 1).toString(), "N2");
    EXPECT_EQ(w.Filter_Array.value(2, 1).toString(), "N4");

    test::Box_Answers boxes;
    // Stands on the last of the three filtered rows, so the step to the right has no further match
    // and must leave the cursor there; the step to the left then goes to row 1.
    w.TDBGrid1->setCurrentCell(2, 2);
    Key(w.Text1, Qt::Key_Right); // find next past the last match
    EXPECT_EQ(boxes.lastPrompt(), "Not Found ......!");
    EXPECT_EQ(boxes.calls().last().style, vbCritical);
    EXPECT_EQ(w.TDBGrid1->row(), 2);
    Key(w.Text1, Qt::Key_Left);
    EXPECT_EQ(w.TDBGrid1->row(), 1);

    // Sorting while filtered keeps each filtered row pointing at its own full row.
    w.Search_Col = 2;
    // Descending gives 2015, 150, 15, 7, 1.5. Sorted as text, 7 would have come first.
    w.Sort_Rows(true);
    EXPECT_EQ(w.Full_Array.value(0, 1).toString(), "N2"); // 2015 first, as a number
    EXPECT_EQ(w.Full_Array.value(4, 1).toString(), "N3"); // 1.5 last
    // The first filtered row is still N1, but N1 now lies at row 1 of the full rows with N2 above
    // it. A filter that kept the old row number 0 would answer N2.
    w.TDBGrid1->setCurrentCell(0, 2);
    Help_Field1 = "Ac_Code";
    // Help_Field1 was empty when the window loaded, so the answer column is set by hand to match
    // the name given just above.
    w.Field1_Col = 1;
    w.BtnList_Click();
    EXPECT_EQ(Help_Value1, "N1");
}

TEST_F(LookupTest, ApostrophesCannotBeTypedAndCtrlNStepsTheSearchColumn)
{
    Add_Ledger(1, "B1", "Zeta");
    Add_Ledger(2, "A2", "Alpha");
    Help_Sql = "SELECT Autotrno, Ac_Code, Ac_Name FROM master ORDER BY Autotrno";
    Help_Search_Col = 1;
    test::Box_Answers boxes;
    SelectedHelpFilter w;
    ASSERT_TRUE(w.Form_Load());
    w.Form_Activate();
    // The character is sent with the key, so it would land in the box if the window did not stop
    // it.
    Key(w.Text1, Qt::Key_Apostrophe, Qt::NoModifier, "'");
    Key(w.Text1, Qt::Key_QuoteDbl, Qt::NoModifier, "\"");
    EXPECT_TRUE(w.Text1->text().isEmpty());

    // The step also sorts on the new column: Alpha, entered second, comes before Zeta.
    Key(w.Text1, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(w.Search_Col, 2);
    EXPECT_EQ(w.Full_Array.value(0, 2).toString(), "Alpha"); // re-sorted on the name
    Key(w.Text1, Qt::Key_N, Qt::ControlModifier); // past the last column: the first shown one
    EXPECT_EQ(w.Search_Col, 1);
    Key(w.Text1, Qt::Key_P, Qt::ControlModifier); // its left neighbour is hidden: stays
    EXPECT_EQ(w.Search_Col, 1);
    Key(w.Text1, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier); // not Ctrl alone
    EXPECT_EQ(w.Search_Col, 1);
    // No box is expected in this test, so each one recorded is reported as a failure with its
    // text.
    for (const auto &c : boxes.calls())
        ADD_FAILURE() << c.prompt.toStdString();
}

// ---- named modes and the marker ------------------------------------------------

TEST_F(LookupTest, NamedModeStripsAtLoadAndMarksTheTickedRows)
{
    // The marker X is missing, stands in front or stands at the end, and one row holds NULL. The
    // strip must take it out wherever it stands and leave the other letters.
    Common_Conn.exec("INSERT INTO Category (Autotrno, CT_CODE, ct_name, branchstr) VALUES "
                     "(1, 'G1', 'Alpha', NULL), (2, 'G2', 'Beta', 'AB'), (3, 'G3', 'Gamma', 'XAB'), (4, 'G4', 'Delta', 'QX')");
    Help_Kind = "CATEGORY";
    // In this mode the columns are the tick, the hidden key, the code and the name, so 3 searches
    // the names.
    Help_Search_Col = 3;
    SelectedHelpFilter w;
    ASSERT_TRUE(w.Form_Load());
    EXPECT_EQ(Entry_Mode, "");
    EXPECT_EQ(w.Label11->text(), "Group Master");
    EXPECT_EQ(Branch(Common_Conn, "Category", 3), "AB"); // stripped at load
    EXPECT_EQ(Branch(Common_Conn, "Category", 4), "Q");
    EXPECT_EQ(w.TDBGrid1->column(2).caption, "Group Code");
    EXPECT_FALSE(w.TDBGrid1->column(1).visible);
    w.Form_Activate();

    // Ticks made while filtered reach the full rows; -1 counts as a tick.
    w.Text1->setText("ph"); // Alpha
    ASSERT_EQ(w.Filter_Array.rowCount(), 1);
    // Return in the search box ticks the one row left by the filter; the filter is then cleared,
    // and the tick must be found on the full row when OK is pressed.
    Key(w.Text1, Qt::Key_Return);
    w.Text1->setText("");
    int betaRow = -1;
    // Looked up by name, so that the test does not depend on the order of the rows.
    for (int i = 0; i < w.Full_Array.rowCount(); ++i)
        if (w.Full_Array.value(i, 3).toString() == "Beta")
            betaRow = i;
    w.Full_Array.setValue(betaRow, 0, -1);
    // OK adds the marker to the two ticked rows: NULL becomes "X" and "AB" becomes "ABX". Gamma
    // and Delta stay as the load stripped them.
    w.BtnList_Click();
    EXPECT_EQ(Entry_Mode, "");
    EXPECT_EQ(Branch(Common_Conn, "Category", 1), "X");
    EXPECT_EQ(Branch(Common_Conn, "Category", 2), "ABX");
    EXPECT_EQ(Branch(Common_Conn, "Category", 3), "AB");
    EXPECT_EQ(Branch(Common_Conn, "Category", 4), "Q");

    // Cancel after ticking marks nothing more; the load's strip stands.
    ASSERT_TRUE(w.Form_Load());
    w.Form_Activate();
    Key(&w, Qt::Key_F5);
    EXPECT_EQ(w.LblSel->text(), " Selecting : 4");
    w.CmdCancle_Click();
    EXPECT_EQ(Entry_Mode, "Cancel");
    // The pick above left "X" here and the second load stripped it, so the column now holds the
    // empty text and no longer NULL.
    EXPECT_EQ(Branch(Common_Conn, "Category", 1), "");
    EXPECT_EQ(Branch(Common_Conn, "Category", 2), "AB");
}

// Return in the search box ticks or unticks the row under the cursor; the
// count beside it follows, so "Selecting : 1" never stands over a list in
// which nothing is ticked (the report then shows nothing).
TEST_F(LookupTest, ReturnInTheSearchBoxKeepsTheSelectingCountTrue)
{
    Common_Conn.exec("INSERT INTO Category (Autotrno, CT_CODE, ct_name, branchstr) VALUES "
                     "(1, 'G1', 'Alpha', NULL), (2, 'G2', 'Beta', NULL), (3, 'G3', 'Gamma', NULL)");
    Help_Kind = "CATEGORY";
    Help_Search_Col = 3;
    SelectedHelpFilter w;
    ASSERT_TRUE(w.Form_Load());
    w.Form_Activate();
    // With all three ticked, a count that merely grew with each Return would show 4 at the next
    // step where 2 is right.
    Key(&w, Qt::Key_F5);
    EXPECT_EQ(w.LblSel->text(), " Selecting : 3");
    Key(w.Text1, Qt::Key_Return); // the row under the cursor unticked
    EXPECT_EQ(w.LblSel->text(), " Selecting : 2");
    Key(w.Text1, Qt::Key_Return); // and ticked again
    EXPECT_EQ(w.LblSel->text(), " Selecting : 3");
    w.CmdCancle_Click();
}

TEST_F(LookupTest, NamedModeClosedByItsCloseBoxCancelsAndMarksNothing)
{
    // The report after a closed list must not run on the ticks of this
    // opening, nor on the marks of an earlier one.
    Common_Conn.exec("INSERT INTO Category (Autotrno, CT_CODE, ct_name, branchstr) VALUES "
                     "(1, 'G1', 'Alpha', NULL), (2, 'G2', 'Beta', 'AB'), (3, 'G3', 'Gamma', 'XAB')");
    Help_Kind = "CATEGORY";
    Help_Search_Col = 3;
    // Carries the result out of the timer's function, so the test also fails if that function
    // never got as far as the ticks.
    bool ticked = false;
    QTimer::singleShot(100, [&ticked] {
        auto *w = qobject_cast<SelectedHelpFilter *>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(Entry_Mode, ""); // the load cleared the earlier answer
        Key(w->TDBGrid1, Qt::Key_F5);
        ticked = w->LblSel->text() == " Selecting : 3";
        // Esc only closes the search boxes in a selection mode; the window stays.
        Key(w, Qt::Key_Escape);
        EXPECT_TRUE(w->isVisible());
        w->close(); // the close box
    });
    Show_Selected_Help_Filter();
    EXPECT_TRUE(ticked);
    EXPECT_EQ(Entry_Mode, "Cancel");
    // This row held NULL, which the LIKE of the strip does not match, so it stays NULL and does
    // not turn into the empty text.
    EXPECT_EQ(Branch(Common_Conn, "Category", 1), "<null>");
    EXPECT_EQ(Branch(Common_Conn, "Category", 2), "AB");
    EXPECT_EQ(Branch(Common_Conn, "Category", 3), "AB"); // the load's strip stands
}

TEST_F(LookupTest, MasterModeListsByReportAndGroups)
{
    // One ledger of each kind, so the number of rows and the code show which kind a report lists.
    Add_Ledger(1, "C1", "Cash", "C");
    Add_Ledger(2, "B1", "Bank", "B");
    Add_Ledger(3, "R1", "Party", "R");
    Help_Kind = "MASTER";
    Report_Mode = "Cash Book";
    SelectedHelpFilter w;
    ASSERT_TRUE(w.Form_Load());
    EXPECT_EQ(w.Full_Array.rowCount(), 1);
    EXPECT_EQ(Flg_Type, "C");
    EXPECT_EQ(w.Label11->text(), " C A S H   H E L P  ");
    Report_Mode = "Bank ReconU";
    ASSERT_TRUE(w.Form_Load());
    // Column 2 holds the code here, after the tick and the hidden key.
    EXPECT_EQ(w.Full_Array.value(0, 2).toString(), "B1");
    // The ledger window's checklists pick from their own kind of book.
    for (const char *mode : {"ChkBankR", "ChkBankP", "ChkCashR", "ChkCashP"}) {
        Report_Mode = mode;
        ASSERT_TRUE(w.Form_Load());
        EXPECT_EQ(w.Full_Array.rowCount(), 1) << mode;
        EXPECT_EQ(Flg_Type, QString(mode).startsWith("ChkBank") ? "B" : "C") << mode;
    }
    Report_Mode = "Ledger";
    // With this set, the "Ledger" report lists all three kinds.
    All_Groups = true;
    ASSERT_TRUE(w.Form_Load());
    EXPECT_EQ(w.Full_Array.rowCount(), 3);
    All_Groups = false; // only the groups this workstation ticked: none
    // The load below finds no rows, so the recorder is in place before it.
    test::Box_Answers boxes;
    EXPECT_FALSE(w.Form_Load());
    // Set-up does not reset this global, so the test puts it back for those that follow.
    All_Groups = true;
}

TEST(LookupRules, MarkerStatementsKeepTheirTextsAndEscape)
{
    // The statements are compared to the letter, with their uneven letter case and blanks, so a
    // change of wording in them shows here.
    EXPECT_EQ(Selection_Strip_Sql("CATEGORY", "X"),
              "Update CATEGORY set branchstr = replace (branchstr,'X','') where branchstr like '%X%'");
    // rpad to one character more than the text adds the marker once: "AB" is padded to 3 and
    // becomes "ABX". NULL has no length to pad, so it gets the marker alone.
    EXPECT_EQ(Selection_Mark_Sql("VatHelp", "X", "12"),
              "Update FormMast set branchstr = if(( branchstr) is not null ,rpad(branchstr,char_length(branchstr)+1,'X') ,'X')"
              " where Autotrno = 12");
    EXPECT_EQ(Picker_Strip_Sql("MASTER", "X"),
              "Update Master set branchstr = replace (branchstr,'X','') where branchstr like \"%X%\"");
    // The picker pads with the marker and a blank, but to just one character more than before, so
    // the blank is cut off and the marker alone is added.
    EXPECT_EQ(Picker_Mark_Sql("MASTER", "X", "5"),
              "Update Master set branchstr = if(( branchstr) is not null ,rpad(branchstr,char_length(branchstr)+1,'X ') ,'X')"
              "where autotrno='5'");
    // An apostrophe as marker would end the SQL text early, so it is escaped in both places; the
    // doubled backslash is a single one in the statement.
    EXPECT_EQ(Selection_Strip_Sql("MASTER", "'"),
              "Update mASTER set branchstr = replace (branchstr,'\\'','')  where branchstr like '%\\'%'");
    // The C++ text holds two backslashes and the underscore. The server's string literal turns the
    // two into one, and LIKE then reads the underscore as a plain character instead of as a
    // wildcard.
    EXPECT_EQ(Marker_Like("_"), "\\\\_");
    // What follows the leading number of a key is dropped, so it cannot reach the statement.
    EXPECT_EQ(Selection_Mark_Sql("ItemHelp", "X", "1; drop table x"), Selection_Mark_Sql("ItemHelp", "X", "1"));
    // A report window's marking of whole tables, the marker escaped in both places.
    EXPECT_EQ(Strip_All_Sql("Master", "_", "flgtype='C'"),
              "Update Master set branchstr = replace (branchstr,'_','') where branchstr like \"%\\\\_%\" AND flgtype='C'");
    // The condition is the whole WHERE clause here, while the strip above adds it with AND after
    // its own LIKE.
    EXPECT_EQ(Mark_All_Sql("Category", "'", "flgtype='B'"),
              "Update Category set branchstr = if(( branchstr) is not null ,rpad(branchstr,char_length(branchstr)+1,'\\' ') ,'\\'')"
              " where flgtype='B'");
}

TEST_F(LookupTest, MarkingARowWithTextBeyondAsciiAddsTheMarkerOnce)
{
    // The marks of other workstations may sit beside any text; padding by
    // bytes instead of characters would add this marker once per extra byte.
    const QString held = QString::fromUtf8("Śrī Gaṇeś Timber ½");
    struct Case { const char *kind; bool picker; db::Connection *conn; const char *table; };
    // Several modes write to one table, for instance ItemMaster and ItemHelp; `picker` tells which
    // pair of functions builds the statements.
    const Case cases[] = {
        {"CATEGORY", false, &Common_Conn, "Category"}, {"MASTER", false, &Year_Conn, "Master"},
        {"ItemMaster", false, &Year_Conn, "ItemMaster"}, {"ItemHelp", false, &Year_Conn, "ItemMaster"},
        {"PartyHelp", false, &Year_Conn, "Master"}, {"VatHelp", false, &Year_Conn, "FormMast"},
        {"CATEGORY", true, &Common_Conn, "Category"}, {"MASTER", true, &Year_Conn, "Master"},
    };
    for (const Case &c : cases) {
        db::Connection &conn = *c.conn;
        conn.exec(QString("DELETE FROM %1").arg(c.table));
        conn.exec(QString("INSERT INTO %1 (Autotrno, branchstr) VALUES (7, %2)").arg(c.table, db::Sql_Literal(&conn, held)));
        // The held text has 18 characters but 24 bytes in UTF-8. Padding to 18 + 1 adds one X;
        // padding to 24 + 1 would add seven.
        conn.exec(c.picker ? Picker_Mark_Sql(c.kind, "X", "7") : Selection_Mark_Sql(c.kind, "X", "7"));
        EXPECT_EQ(Branch(conn, c.table, 7).toStdString(), (held + "X").toStdString()) << c.kind << (c.picker ? " picker" : "");
        // The held text contains no X of its own, so taking the marker out must give it back
        // unchanged.
        conn.exec(c.picker ? Picker_Strip_Sql(c.kind, "X") : Selection_Strip_Sql(c.kind, "X"));
        EXPECT_EQ(Branch(conn, c.table, 7).toStdString(), held.toStdString()) << c.kind << (c.picker ? " picker" : "");
        // Set-up does not empty ItemMaster or FormMast, so the rows are removed here before other
        // tests run.
        conn.exec(QString("DELETE FROM %1").arg(c.table));
    }
}

TEST_F(LookupTest, UnderscoreMarkerStripsOnlyItself)
{
    // LIKE reads a bare underscore as any one character, so the marker has to be escaped there;
    // this text holds no underscore and must come back whole.
    Common_Conn.exec("INSERT INTO Category (Autotrno, CT_CODE, ct_name, branchstr) VALUES (1, 'G1', 'A', 'QR')");
    Common_Conn.exec(Selection_Strip_Sql("CATEGORY", "_"));
    EXPECT_EQ(Branch(Common_Conn, "Category", 1), "QR");
}

// ---- the multi-select picker --------------------------------------------------

TEST_F(LookupTest, PickerCountersTicksAndMarking)
{
    // The two-digit codes sort like the keys, so ledger n stands in row n - 1. The first two hold
    // markers already, one of them this station's X, and the rest hold NULL.
    for (int i = 1; i <= 10; ++i)
        Add_Ledger(i, QString("P%1").arg(i, 2, 10, QChar('0')), QString("Party %1").arg(i), "R",
                   i == 1 ? QVariant("AB") : (i == 2 ? QVariant("XQ") : QVariant()));
    Help_Kind = "MASTER";
    Report_Mode = "D";
    Help_Search_Col = 1;
    test::Box_Answers boxes;
    SelectedHelpXarray w;
    ASSERT_TRUE(w.Form_Load());
    EXPECT_EQ(Flg_Type, "R");
    EXPECT_EQ(Entry_Mode, "");
    w.Form_Activate();
    EXPECT_EQ(w.Label1->text(), " Search For A/C Code");
    w.TDBGrid1->setCurrentCell(2, 1);
    // The counter starts at 1, so row 2 shows as the third.
    EXPECT_EQ(w.LblRec->text(), "Record :  3  Of  10");
    EXPECT_EQ(w.LblArray0->text(), "A/C Code : P03");

    // Prefix search: "Party 1" begins rows 1 and 10.
    w.Search_Col = 2;
    w.Search_Kind = "S";
    // Letter case is ignored, but the match must begin the text: "arty" is inside each name and is
    // still not found, unlike in the single pick's filter.
    w.Text1->setText("party 1");
    EXPECT_EQ(w.TDBGrid1->row(), 0);
    w.Text1->setText("arty");
    EXPECT_TRUE(w.Last_Not_Found);
    EXPECT_EQ(boxes.lastPrompt(), "Not Found ......!");

    // Enter toggles, F7 ticks the block up to the nearest ticked row.
    w.TDBGrid1->setCurrentCell(1, 1);
    // Row 1 is ticked here, so F7 on row 3 fills rows 2 and 3, which makes three ticks in all.
    Key(w.TDBGrid1, Qt::Key_Return);
    w.TDBGrid1->setCurrentCell(3, 1);
    Key(w.TDBGrid1, Qt::Key_F7);
    EXPECT_EQ(w.LblSel->text(), " Selected : 3");
    w.TDBGrid1->setCurrentCell(1, 1);
    Key(w.TDBGrid1, Qt::Key_F7); // the first two rows never block-tick
    EXPECT_EQ(w.Count_Ticks(), 3);
    Key(w.TDBGrid1, Qt::Key_F5);
    EXPECT_EQ(w.LblSel->text(), " Selected : 10");
    w.TDBGrid1->setCurrentCell(5, 1);
    Key(w.Text1, Qt::Key_F6); // from anywhere in the window
    EXPECT_EQ(w.LblSel->text(), " Selected : 0");
    EXPECT_EQ(w.TDBGrid1->row(), 0);

    // Tick rows 0 and 2 (P01 and P03); confirm.
    w.TDBGrid1->setCurrentCell(0, 1);
    Key(w.TDBGrid1, Qt::Key_Return);
    w.TDBGrid1->setCurrentCell(2, 1);
    Key(w.TDBGrid1, Qt::Key_Return);
    EXPECT_EQ(w.LblSel->text(), " Selected : 2");
    // The picker strips when OK is pressed: ledger 2 was not ticked, yet its "XQ" becomes "Q". The
    // ticked ones then gain the marker, "AB" becoming "ABX" and NULL becoming "X".
    w.BtnList_Click();
    EXPECT_EQ(Entry_Mode, "");
    EXPECT_EQ(Branch(Year_Conn, "Master", 1), "ABX");
    EXPECT_EQ(Branch(Year_Conn, "Master", 2), "Q");
    EXPECT_EQ(Branch(Year_Conn, "Master", 3), "X");
    EXPECT_EQ(Branch(Year_Conn, "Master", 4), "<null>");

    // Cancel and Esc change nothing and answer "Cancel".
    ASSERT_TRUE(w.Form_Load());
    w.Form_Activate();
    Key(w.TDBGrid1, Qt::Key_F5);
    Key(w.Text1, Qt::Key_Escape);
    EXPECT_EQ(Entry_Mode, "Cancel");
    // The load had run again before this cancel and the marker is still there, so loading the
    // picker does not strip; the single pick's named modes do strip at load.
    EXPECT_EQ(Branch(Year_Conn, "Master", 3), "X");
}

TEST_F(LookupTest, PickerClosedAnyOtherWayCountsAsCancel)
{
    // The row carries the marker beforehand, so a strip on opening or closing would show.
    Common_Conn.exec("INSERT INTO Category (Autotrno, CT_CODE, ct_name, branchstr) VALUES (1, 'G1', 'A', 'X')");
    Help_Kind = "CATEGORY";
    Help_Search_Col = 2;
    QTimer::singleShot(100, [] {
        auto *w = qobject_cast<SelectedHelpXarray *>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        w->close();
    });
    Show_Selected_Help_Xarray();
    EXPECT_EQ(Entry_Mode, "Cancel");
    EXPECT_EQ(Branch(Common_Conn, "Category", 1), "X");

    test::Box_Answers boxes;
    // With no group left to list, the picker shows a message and returns by itself, so no timer is
    // needed.
    Common_Conn.exec("DELETE FROM Category");
    Show_Selected_Help_Xarray();
    EXPECT_EQ(boxes.lastPrompt(), "There is no Records to display ... ");
    EXPECT_EQ(boxes.calls().last().title, "Velmora");
    EXPECT_EQ(Entry_Mode, "Cancel");
}

// ---- the ledger master's lookup ------------------------------------------------

TEST_F(LookupTest, LedgerLookupSearchesWithoutFilterAndAnswersUntrimmed)
{
    // "ash" is in the first and third names but not in the second, and the blanks around the first
    // show whether the answer is trimmed.
    Common_Conn.exec("INSERT INTO Category (Autotrno, CT_CODE, ct_name) VALUES (1, 'G1', ' Cash '), (2, 'G2', 'Bank'),"
                     " (3, 'G3', 'Ashes')");
    Help_Conn = "Conn";
    Help_Sql = "SELECT CT_CODE, ct_name, Autotrno FROM Category ORDER BY Autotrno";
    Help_Search_Col = 1;
    Help_Field1 = "CT_CODE";
    Help_Field2 = "ct_name";
    SelectedHelpXarray1 w;
    ASSERT_TRUE(w.Form_Load());
    EXPECT_EQ(w.LblRec->text(), "Record : 1 Of 3");
    w.Form_Activate();
    EXPECT_EQ(w.Label1->text(), " Search For ct_name");
    EXPECT_FALSE(w.CmdNext->isEnabled());
    EXPECT_TRUE(w.CmdSearch->isEnabled());
    // The cursor moves to the match and the three rows stay; the next step passes over "Bank" to
    // row 2, and one more finds nothing and stays there.
    w.Text1->setText("ash");
    EXPECT_EQ(w.TDBGrid1->row(), 0); // " Cash " contains it
    EXPECT_EQ(w.TDBGrid1->model()->rowCount(), 3); // no filter
    test::Box_Answers boxes;
    Key(w.Text1, Qt::Key_Right);
    EXPECT_EQ(w.TDBGrid1->row(), 2);
    Key(w.Text1, Qt::Key_Right);
    EXPECT_EQ(boxes.lastPrompt(), "Not Found ......!");
    EXPECT_EQ(w.TDBGrid1->row(), 2);
    w.TDBGrid1->setCurrentCell(0, 1);
    Key(w.Text1, Qt::Key_Return);
    EXPECT_EQ(Help_Value1, "G1");
    // The blanks are kept in this window, where the single pick trims them off.
    EXPECT_EQ(Help_Value2, " Cash ");
}

// ---- bill series ----------------------------------------------------------------

TEST_F(LookupTest, BillSeriesNoneOneAndSeveral)
{
    test::Box_Answers boxes;
    // A leftover value, so the empty text afterwards shows that the call cleared it.
    Bill_Series = "old";
    Show_Bill_Sr_Help();
    EXPECT_EQ(Bill_Series, "");
    EXPECT_EQ(boxes.lastPrompt(), "Bill Series Not found...\r\nBill series are made in Master Entry > Trading Master > Bill Series.");
    EXPECT_EQ(boxes.calls().last().title, "Velmora");

    // With a single series the call answers it directly. No timer is set to close a window, and no
    // box may appear.
    Year_Conn.exec("INSERT INTO billsrno (id, srno, LastNo) VALUES (1, 'A', 4)");
    boxes.clear();
    Show_Bill_Sr_Help();
    EXPECT_EQ(Bill_Series, "A");
    EXPECT_TRUE(boxes.calls().isEmpty());

    Year_Conn.exec("INSERT INTO billsrno (id, srno, LastNo) VALUES (2, 'B', 9)");
    BillSrHelp w;
    w.Form_Load();
    w.Form_Activate();
    EXPECT_EQ(w.Series.value(0, 0).toString(), "B"); // highest first
    w.TDBGrid1->setCurrentCell(1, 1); // Enter in the "Last No" column still answers the code
    Key(w.TDBGrid1, Qt::Key_Return);
    EXPECT_EQ(Bill_Series, "A");

    QTimer::singleShot(100, [] {
        auto *w = qobject_cast<BillSrHelp *>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        // The cursor is put on "A", which is also the answer of the pick before, so the empty text
        // shows that Esc neither picks the row nor keeps the old value.
        w->TDBGrid1->setCurrentCell(1, 0);
        Key(w, Qt::Key_Escape);
    });
    Show_Bill_Sr_Help();
    EXPECT_EQ(Bill_Series, "");
}

// ---- voucher locator ------------------------------------------------------------

TEST_F(LookupTest, VoucherLocatorChecksAndHandsOver)
{
    Year_Conn.exec("INSERT INTO documast (CODE, Name, Autotrno) VALUES ('CA', 'Cash', 1)");
    test::Box_Answers boxes;
    FrmTransLocate w;
    w.Form_Load();
    EXPECT_EQ(w.Text1[0]->text(), "BR");

    // Lower-case letters turn upper; the number box takes digits only.
    w.Text1[1]->clear();
    Key(w.Text1[1], Qt::Key_C, Qt::NoModifier, "c");
    Key(w.Text1[1], Qt::Key_A, Qt::NoModifier, "a");
    EXPECT_EQ(w.Text1[1]->text(), "CA");
    Key(w.Text1[2], Qt::Key_X, Qt::NoModifier, "x");
    Key(w.Text1[2], Qt::Key_Apostrophe, Qt::NoModifier, "'");
    Key(w.Text1[2], Qt::Key_4, Qt::NoModifier, "4");
    EXPECT_EQ(w.Text1[2]->text(), "4");

    // Two blanks pass but the empty text does not. Lower-case "br" is refused because setText goes
    // round the upper-casing, which happens on key presses.
    const struct {
        const char *type;
        bool ok;
    } types[] = {{"BR", true}, {"MJ", true}, {"  ", true}, {"br", false}, {"", false}, {"ZZ", false}};
    for (const auto &c : types) {
        w.Text1[0]->setText(c.type);
        boxes.clear();
        EXPECT_EQ(w.Check_Type(), c.ok) << c.type;
        if (!c.ok)
            EXPECT_EQ(boxes.lastPrompt(), "Type Not Defined...");
    }
    w.Text1[0]->setText("BR");
    w.Text1[1]->setText("ZZ");
    EXPECT_FALSE(w.Check_Document());
    EXPECT_EQ(boxes.lastPrompt(), "Document Doesn't Exists..");
    // The apostrophe must end in a plain refusal and not in an SQL error; an empty document, tried
    // next, is accepted.
    w.Text1[1]->setText("x'");
    EXPECT_FALSE(w.Check_Document());
    w.Text1[1]->setText("");
    EXPECT_TRUE(w.Check_Document());

    // Locate needs a number: it says so, puts the cursor there and locates nothing.
    for (const char *number : {"", "   "}) {
        w.Text1[2]->setText(number);
        // The focus starts in another box, so that its move to the number box can be seen.
        w.Text1[0]->setFocus();
        boxes.clear();
        w.Command1_Click();
        ASSERT_EQ(boxes.calls().size(), 1) << '"' << number << '"';
        EXPECT_EQ(boxes.lastPrompt(), "Transaction No. Not Given...");
        EXPECT_EQ(boxes.calls().last().style, vbInformation);
        EXPECT_EQ(boxes.calls().last().title, "Velmora");
        // focusWidget gives the child that last asked for the focus, which works although the
        // window is not shown.
        EXPECT_EQ(w.focusWidget(), w.Text1[2]);
        EXPECT_FALSE(w.Located);
        EXPECT_TRUE(w.TranType.isEmpty() && w.DocType.isEmpty() && w.TranNo.isEmpty());
    }
    w.Text1[1]->setText("CA");
    w.Text1[2]->setText("12");
    w.Command1_Click();
    EXPECT_TRUE(w.Located);
    EXPECT_EQ(w.TranType, "BR");
    EXPECT_EQ(w.DocType, "CA");
    EXPECT_EQ(w.TranNo, "12");

    // Cancel, and closing the window, hand over three empty texts.
    w.Form_Load();
    // The Locate before this round succeeded with "BR", "CA" and "12", so none of that may be left
    // once the window is closed without locating.
    w.Text1[2]->setText("5");
    w.show();
    w.close();
    EXPECT_FALSE(w.Located);
    EXPECT_TRUE(w.TranType.isEmpty() && w.DocType.isEmpty() && w.TranNo.isEmpty());
}

} // namespace

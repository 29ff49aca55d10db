/*
 * Tests the data grid from its parts upwards: the array behind it, the number, colour and date
 * mask helpers, then the grid over an array and over a database table. Typed text sits in an open
 * editor until updateRow or a cursor move commits it. Over an array it then lands in the cell;
 * over a table it waits in the changed row until the cursor leaves that row or writeRow is called.
 * Shown text is derived from the stored value by translation and number format, so tests compare
 * the two separately. The bound tests need the test database.
 */
#include "core/session.h"
#include "platform/datagrid.h"
#include "platform/maskdate.h"
#include "platform/numbox.h"
#include "platform/olecolor.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>

#include "support/keyboard.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <memory>

#include <stdexcept>

namespace {

// The event is delivered at once, so its handlers have finished when this returns. It carries no
// text, which suits the cursor and function keys but types nothing.
void Press(QWidget *w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// Dimension 1 is the rows and dimension 2 the columns. An upper bound is the last index, one less
// than the count, so an empty array gives -1 and redim(2, 3) gives 1 and 2.
TEST(XArrayTest, RedimKeepsWhatFitsAndGuardsItsBounds)
{
    XArray a;
    EXPECT_EQ(a.upperBound(1), -1);
    a.redim(2, 3);
    EXPECT_EQ(a.upperBound(1), 1);
    EXPECT_EQ(a.upperBound(2), 2);
    EXPECT_FALSE(a.value(1, 2).isValid()); // Null
    a.setValue(1, 2, 42);
    a.setValue(0, 0, "x");
    // Growing must keep each value at its own row and column, not merely keep the values.
    a.redim(3, 3);
    EXPECT_EQ(a.value(1, 2).toInt(), 42);
    EXPECT_EQ(a.value(0, 0).toString(), "x");
    // After redim(3, 3) valid indexes run from 0 to 2. Reading or writing outside them throws and
    // does not grow the array.
    EXPECT_THROW(a.value(3, 0), std::out_of_range);
    EXPECT_THROW(a.setValue(0, 3, 1), std::out_of_range);
    EXPECT_THROW(a.value(-1, 0), std::out_of_range);

    // The new row is Null throughout. Deleting row 0 moves the 42 up from row 1 to row 0, and
    // inserting an empty row there pushes it back down to row 1.
    a.appendRow();
    EXPECT_EQ(a.rowCount(), 4);
    EXPECT_FALSE(a.value(3, 0).isValid());
    a.deleteRow(0);
    EXPECT_EQ(a.rowCount(), 3);
    EXPECT_EQ(a.value(0, 2).toInt(), 42);
    a.insertRow(0);
    EXPECT_FALSE(a.value(0, 2).isValid());
    EXPECT_EQ(a.value(1, 2).toInt(), 42);
    a.clear();
    EXPECT_EQ(a.rowCount(), 0);
    EXPECT_EQ(a.columnCount(), 0);
}

TEST(NumberText, PatternsAndLeadingNumbers)
{
    struct Case { double value; const char *pattern; const char *text; };
    // Halves round away from zero on the decimal figure as written: 2.675 is stored in binary as
    // slightly less, yet must give 2.68, and 12.5 gives 13, not the even 12. A negative that
    // rounds to nothing loses its sign, so -0.001 shows 0.00.
    const Case cases[] = {
        {1250, "0.00", "1250.00"}, {0, "0.00", "0.00"}, {2.675, "0.00", "2.68"}, {-1.005, "0.00", "-1.01"},
        {-0.001, "0.00", "0.00"}, {1234567.5, "#,##0.00", "1,234,567.50"}, {12.5, "0", "13"}, {3.14159, "0.000", "3.142"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Format_Pattern_Number(c.value, c.pattern), c.text) << c.value << " " << c.pattern;

    struct Lead { const char *text; double value; };
    // Spaces are skipped even between digits, so " 1 2" reads as 12. Reading stops at the first
    // character that cannot continue the number, such as the second point in 1.2.3, and text
    // without a leading number gives 0.
    const Lead leads[] = {{"12.5 kg", 12.5}, {"abc", 0}, {"", 0}, {"-7", -7}, {" 1 2", 12}, {"1.2.3", 1.2}, {".5", 0.5}};
    for (const Lead &l : leads)
        EXPECT_DOUBLE_EQ(Leading_Number(l.text), l.value) << l.text;
}

// The lowest byte is red and the third is blue, the reverse of the usual RRGGBB order. With the
// top bit set, the low byte is an index into the system colours, and fixed colours are expected
// for those.
TEST(OleColorTest, StoredAndSystemColours)
{
    EXPECT_EQ(Ole_Color(0x0000FF), QColor(255, 0, 0));    // &H000000FF is red
    EXPECT_EQ(Ole_Color(0xEEEEEE), QColor(0xEE, 0xEE, 0xEE));
    EXPECT_EQ(Ole_Color(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(Ole_Color(0x80000005), QColor(Qt::white)); // window background
    EXPECT_EQ(Ole_Color(0x80000012), QColor(Qt::black)); // button text
    EXPECT_EQ(Ole_Color(0x8000000F), QColor(0xF0, 0xF0, 0xF0));
}

// Text shorter than the mask is filled up with underscores and otherwise left alone: 12/04/17
// becomes 12/04/17__, with no century put in. An underscore inside the text stays where it is.
TEST(MaskDateBoxTest, BlankPositionsReadAsUnderscores)
{
    MaskDateBox box;
    EXPECT_EQ(box.maskText(), "__/__/____");
    EXPECT_TRUE(box.isBlank());
    box.setMaskText("12/04/17");
    EXPECT_EQ(box.maskText(), "12/04/17__");
    box.setMaskText("5_/04/2017");
    EXPECT_EQ(box.maskText(), "5_/04/2017");
    box.setMaskText(Blank_Masked_Date);
    EXPECT_TRUE(box.isBlank());
}

// A small grid over an array, with a hidden id, an item code, a formatted quantity and a check
// box. The tests count columns from the hidden one, so the first column a user sees is 1.
class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.addColumn("Id", "Autotrno", 0);
        grid.column(0).visible = false;
        grid.addColumn("Item\nCode", "ItemAuto»ItemMaster»ItemCode»ItemDesc");
        grid.addColumn("Qty", "Qty");
        grid.column(2).numberFormat = "0.00";
        grid.column(2).alignment = Qt::AlignRight | Qt::AlignVCenter;
        grid.addColumn("Ok", "Ok");
        grid.column(3).checkBox = true;
        grid.applyColumns();
        // Row 0 has an item and a quantity but no tick. Row 1 has item 0, no quantity and a tick.
        // Cells that are not set stay Null, so each test has both filled and empty cells at hand.
        array.redim(2, 4);
        array.setValue(0, 1, 15);
        array.setValue(0, 2, 2.5);
        array.setValue(1, 1, 0);
        array.setValue(1, 3, 1);
        grid.setArray(&array);
        grid.resize(500, 200);
    }
    // The grid is given this array's address and reads through it. Declared before the grid, the
    // array is destroyed after it.
    XArray array;
    DataGrid grid;
};

TEST_F(GridTest, ShowsTranslatedCodesFormattedNumbersAndCheckBoxes)
{
    QAbstractItemModel *m = grid.model();
    EXPECT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "Item\nCode");
    EXPECT_TRUE(grid.isColumnHidden(0));
    EXPECT_EQ(grid.cellText(0, 1), "15"); // no translation yet
    // Row 1 holds the number 0 while its value item is given as the text "0", so the match has to
    // work across types.
    grid.setTranslate(1, true);
    grid.addValueItem(1, 15, "TEAK");
    grid.addValueItem(1, "0", "");
    EXPECT_EQ(grid.cellText(0, 1), "TEAK");
    EXPECT_EQ(grid.cellText(1, 1), "");
    EXPECT_EQ(m->data(m->index(0, 1)).toString(), "TEAK");
    EXPECT_EQ(grid.cellValue(0, 1).toInt(), 15); // the array keeps the id
    grid.addValueItem(1, 15, "TEAK-1"); // a later item for the same id wins
    EXPECT_EQ(grid.cellText(0, 1), "TEAK-1");
    EXPECT_EQ(grid.cellText(0, 2), "2.50");
    // A number format does not turn an empty cell into 0.00.
    EXPECT_EQ(grid.cellText(1, 2), "");
    EXPECT_EQ(m->data(m->index(0, 2), Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(m->data(m->index(1, 3), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(m->data(m->index(0, 3), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // Ticking a cell that was Null stores 1 in the array, the same value that row 1 was given as
    // its tick.
    EXPECT_TRUE(m->setData(m->index(0, 3), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(array.value(0, 3).toInt(), 1);

    // Rows are counted from 0, so the second row is the odd one. The even row returns no
    // background at all and keeps the view's own colour.
    grid.setOddRowColor(QColor(0xEE, 0xEE, 0xEE));
    EXPECT_EQ(m->data(m->index(1, 2), Qt::BackgroundRole).value<QColor>(), QColor(0xEE, 0xEE, 0xEE));
    EXPECT_FALSE(m->data(m->index(0, 2), Qt::BackgroundRole).isValid());

    // A lock closes one column and leaves its neighbour editable; setAllowUpdate(false) then
    // closes the neighbour too.
    grid.column(2).locked = true;
    EXPECT_FALSE(m->flags(m->index(0, 2)) & Qt::ItemIsEditable);
    EXPECT_TRUE(m->flags(m->index(0, 1)) & Qt::ItemIsEditable);
    grid.setAllowUpdate(false);
    EXPECT_FALSE(m->flags(m->index(0, 1)) & Qt::ItemIsEditable);
}

// A heading wider than the width its column was given ("Unit Code" in 45
// pixels, the bill grid's "Add(P)/Less(L) P") would show cut on both sides:
// the column takes at least its heading's width, its longest line when the
// heading has two, and a column given more keeps what it was given.
TEST(GridHeadings, AColumnIsNeverNarrowerThanItsHeading)
{
    DataGrid grid;
    grid.addColumn("Id", "Autotrno", 0);
    grid.column(0).visible = false;
    grid.addColumn("Unit Code", "Code", 45);
    grid.addColumn("Add(P)/Less(L) P", "Kind", 67);
    grid.addColumn("CR\n/ DB", "CrDb", 30);
    grid.addColumn("Name", "Name", 300);
    grid.applyColumns();
    QFont bold = grid.horizontalHeader()->font();
    bold.setBold(true); // the current column's heading is drawn bold
    const QFontMetrics metrics(bold);
    // For the heading of two lines the longer one, "/ DB", sets the minimum.
    for (const auto &[column, text] : {std::pair{1, "Unit Code"}, std::pair{2, "Add(P)/Less(L) P"}, std::pair{3, "/ DB"}})
        EXPECT_GE(grid.columnWidth(column), metrics.horizontalAdvance(QString::fromLatin1(text))) << text;
    EXPECT_EQ(grid.columnWidth(4), 300);
    // The minimum width must not bring a hidden column back into view.
    EXPECT_TRUE(grid.isColumnHidden(0));
}

// A unit shown beside a row's figure is drawn with it and nothing more:
// the editor opens on the figure alone, what is typed is stored alone, an
// empty cell shows no unit. A heading that changes while a cell is edited
// (it names the current row's unit) is drawn anew, the edit left open and
// the column widened where the heading needs it.
TEST_F(GridTest, AUnitShownBesideAFigureIsNeitherEditedNorStored)
{
    // Called with a row and a column; an empty answer draws nothing beside the figure. The units
    // differ by row, so a unit taken from the wrong row would show.
    grid.Shown_Beside = [](int row, int column) { return column == 2 ? QString(row == 0 ? "KGS" : "CMT") : QString(); };
    QAbstractItemModel *m = grid.model();
    EXPECT_EQ(grid.shownText(0, 2), "2.50 KGS");
    EXPECT_EQ(m->data(m->index(0, 2), Qt::DisplayRole).toString(), "2.50 KGS");
    // The unit belongs to the display role alone. The edit role and cellText give the formatted
    // figure without it.
    EXPECT_EQ(m->data(m->index(0, 2), Qt::EditRole).toString(), "2.50");
    EXPECT_EQ(grid.cellText(0, 2), "2.50");
    EXPECT_EQ(grid.shownText(1, 2), "") << "nothing beside an empty cell";
    EXPECT_EQ(grid.shownText(0, 1), "15") << "nor beside another column";

    grid.show();
    grid.setCurrentCell(0, 2);
    grid.edit(m->index(0, 2));
    ASSERT_TRUE(grid.isEditing());
    auto *editor = grid.findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "2.50");
    // Counts the redraws asked for, so setting the same heading twice can be told from setting a
    // new one.
    int headings = 0;
    QObject::connect(m, &QAbstractItemModel::headerDataChanged, [&] { ++headings; });
    const QString wide = "A HEADING WIDER THAN ITS COLUMN";
    grid.setColumnCaption(2, wide);
    EXPECT_EQ(headings, 1);
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), wide);
    EXPECT_TRUE(grid.isEditing()) << "the edit stays open";
    QFont bold = grid.horizontalHeader()->font();
    bold.setBold(true);
    EXPECT_GE(grid.columnWidth(2), QFontMetrics(bold).horizontalAdvance(wide));
    grid.setColumnCaption(2, wide);
    EXPECT_EQ(headings, 1) << "the same heading again draws nothing";
    // The array receives the text "7" as typed. The two decimals and the unit are added again when
    // the cell is shown, giving 7.00 KGS.
    editor->setText("7");
    grid.updateRow();
    EXPECT_EQ(array.value(0, 2).toString(), "7");
    EXPECT_EQ(grid.shownText(0, 2), "7.00 KGS");
}

// Row 1's quantity starts as Null. While the editor is open currentText gives what is typed and
// the array stays untouched; updateRow closes the editor and stores the text.
TEST_F(GridTest, PendingEditIsCommittedIntoTheArray)
{
    grid.show();
    grid.setCurrentCell(1, 2);
    grid.edit(grid.model()->index(1, 2));
    ASSERT_TRUE(grid.isEditing());
    auto *editor = grid.findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->setText("7");
    EXPECT_EQ(grid.currentText(), "7");
    EXPECT_FALSE(array.value(1, 2).isValid());
    grid.updateRow();
    EXPECT_FALSE(grid.isEditing());
    EXPECT_EQ(array.value(1, 2).toString(), "7");
    EXPECT_EQ(grid.cellText(1, 2), "7.00");
}

TEST_F(GridTest, ACellTakesNoMoreTextThanItsColumnHoldsTypedOrPasted)
{
    grid.addColumn("Note", "Note");
    grid.column(4).maxLength = 5;
    // The array needs a fifth column for the one just added, and reBind makes the grid take up the
    // new shape.
    array.redim(2, 5);
    grid.reBind();
    grid.show();
    auto Edit = [&](int row, int column) {
        // Qt deletes a closed editor later, from the event loop. Without this, findChild could
        // return the old editor in place of the one just opened.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the editor closed before
        grid.setCurrentCell(row, column);
        grid.edit(grid.model()->index(row, column));
        return grid.findChild<QLineEdit *>();
    };
    QLineEdit *editor = Edit(0, 4);
    ASSERT_NE(editor, nullptr);
    // Sent one character at a time, as typing does, because QLineEdit::setText would not show that
    // each further key is refused. The limit of 5 keeps abcde and drops fgh.
    for (QChar c : QString("abcdefgh")) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor, &key);
    }
    EXPECT_EQ(editor->text(), "abcde");
    grid.updateRow();
    EXPECT_EQ(array.value(0, 4).toString(), "abcde");

    editor = Edit(1, 4);
    ASSERT_NE(editor, nullptr);
    // Pasted text arrives in one piece and is cut to the limit, not refused whole.
    QApplication::clipboard()->setText("pasted text");
    editor->paste();
    grid.updateRow();
    EXPECT_EQ(array.value(1, 4).toString(), "paste");

    // A column without a limit takes any length.
    Edit(1, 2)->setText(QString(300, '7'));
    grid.updateRow();
    EXPECT_EQ(array.value(1, 2).toString().size(), 300);
}

// After setCurrentValue the editor's text no longer counts. If updateRow still committed it,
// "typed" would overwrite the 99.
TEST_F(GridTest, ValueSetFromCodeReplacesThePendingEdit)
{
    grid.show();
    grid.setCurrentCell(0, 1);
    grid.edit(grid.model()->index(0, 1));
    grid.findChild<QLineEdit *>()->setText("typed");
    grid.setCurrentValue(99);
    grid.updateRow();
    EXPECT_EQ(array.value(0, 1).toInt(), 99);
}

TEST_F(GridTest, EnterMovesRightAndOnToTheNextRow)
{
    grid.show();
    QVector<int> keys;
    QObject::connect(&grid, &DataGrid::keyDown, [&](int code, int) { keys << code; });
    grid.setCurrentCell(0, 1);
    Press(&grid, Qt::Key_Return);
    EXPECT_EQ(grid.col(), 2);
    Press(&grid, Qt::Key_Return);
    // The first of these goes from column 2 to 3, the second wraps round to row 1. It lands on
    // column 1 because column 0 is hidden.
    Press(&grid, Qt::Key_Return); // past the last column: the next row's first shown column
    EXPECT_EQ(grid.row(), 1);
    EXPECT_EQ(grid.col(), 1);
    grid.setCurrentCell(1, 3);
    Press(&grid, Qt::Key_Return); // last row, no adding: stays
    EXPECT_EQ(grid.row(), 1);
    // With adding allowed, Enter on the last cell appends a row to the array itself and moves the
    // cursor onto it.
    grid.setAllowAddNew(true);
    Press(&grid, Qt::Key_Return);
    EXPECT_EQ(array.rowCount(), 3);
    EXPECT_EQ(grid.row(), 2);
    Press(&grid, Qt::Key_F10);
    // Five Returns as 13 and one F10 as 121. The Return that could not move the cursor is reported
    // as well.
    EXPECT_EQ(keys, (QVector<int>{13, 13, 13, 13, 13, 121}));
}

TEST_F(GridTest, EnterInAnOpenEditorReachesTheKeyHandlerThenMovesRight)
{
    grid.show();
    grid.setCurrentCell(0, 1);
    grid.edit(grid.model()->index(0, 1));
    QString seen;
    // A handler must be able to read what was just typed, before the cursor moves on and
    // currentText means another cell.
    QObject::connect(&grid, &DataGrid::keyDown, [&](int code, int) {
        if (code == 13)
            seen = grid.currentText();
    });
    auto *editor = grid.findChild<QLineEdit *>();
    editor->setText("OAK");
    // The key goes to the editor, which is where it arrives while a cell is open, and the grid
    // still has to report it and move.
    Press(editor, Qt::Key_Return);
    EXPECT_EQ(seen, "OAK");
    EXPECT_EQ(array.value(0, 1).toString(), "OAK");
    EXPECT_EQ(grid.col(), 2);
}

TEST_F(GridTest, BeforeCellMoveCanRefuseTheMove)
{
    grid.show();
    grid.setCurrentCell(0, 1);
    // The third argument is the row the cursor would go to, and false keeps it where it is. Moves
    // within row 0 pass; row 1 is refused both to a call from code and to the Down key.
    grid.Before_Cell_Move = [](int, int, int toRow, int) { return toRow == 0; };
    grid.setCurrentCell(0, 2);
    EXPECT_EQ(grid.col(), 2);
    grid.setCurrentCell(1, 2);
    EXPECT_EQ(grid.row(), 0);
    EXPECT_EQ(grid.col(), 2);
    Press(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.row(), 0);
}

// A queued key waits for the event loop, so a handler can ask for a move that takes place after it
// has returned. The column is still 1 straight after the call and 2 once events are processed.
TEST_F(GridTest, QueuedKeysArriveAfterTheHandler)
{
    grid.show();
    grid.setCurrentCell(0, 1);
    grid.queueKey(Qt::Key_Right);
    EXPECT_EQ(grid.col(), 1);
    QApplication::processEvents();
    EXPECT_EQ(grid.col(), 2);
}

// Keys typed on straight after a click on the current cell, before the grid
// has turned to them, each land in the cell they were typed for: the click
// opens the cell at once (no double click's wait for the keys to fall
// into), and the move a handler queues at Return (a code looked up fills
// the next cell and passes it) comes before the keys typed after Return.
TEST(Grid_Typed_On, KeysTypedOnAtOnceAfterAClickOnTheCurrentCellLandWhereTheyWereMeant)
{
    DataGrid grid;
    for (const char *caption : {"Code", "Name", "Qty", "Rate"})
        grid.addColumn(QString::fromLatin1(caption), QString::fromLatin1(caption));
    grid.applyColumns();
    XArray array;
    array.redim(1, 4);
    grid.setArray(&array);
    grid.resize(500, 200);
    // Stands for a window that fills the next cell after a code and passes over it.
    QObject::connect(&grid, &DataGrid::keyDown, [&grid](int code, int) {
        if (code == DataGrid::Code_Enter && grid.col() == 0)
            grid.queueKey(Qt::Key_Right);
    });
    grid.show();
    grid.activateWindow();
    grid.setFocus();
    grid.setCurrentCell(0, 0);
    QApplication::processEvents();
    test::Click_At(grid.viewport(), QPointF(grid.visualRect(grid.model()->index(0, 0)).center()));
    // OAK and Return go from column 0 to 1, and the queued Right goes on to 2 before the 7
    // arrives. The second Return moves to column 3, where 25 stays in the open editor. If the
    // queued key came late, the 7 would land in column 1.
    test::Post_Keys(QStringLiteral("OAK\r7\r25"));
    QApplication::processEvents();
    EXPECT_EQ(array.value(0, 0).toString(), "OAK");
    EXPECT_FALSE(array.value(0, 1).isValid()) << array.value(0, 1).toString().toStdString();
    EXPECT_EQ(array.value(0, 2).toString(), "7");
    EXPECT_EQ(grid.col(), 3);
    EXPECT_EQ(grid.currentText(), "25");
}

// The array is changed behind the grid's back, so reBind has to fetch the new row count and drop
// the old texts.
TEST_F(GridTest, ReBindFollowsTheArray)
{
    array.clear();
    array.redim(1, 4);
    grid.reBind();
    EXPECT_EQ(grid.model()->rowCount(), 1);
    EXPECT_EQ(grid.cellText(0, 1), "");
}

// ---- a grid bound to a keyed table ---------------------------------------------

class BoundGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::Use_Test_Databases();
        // Dropped first as well as in TearDown, in case an interrupted run left the table behind.
        Common_Conn.exec("DROP TABLE IF EXISTS grid_probe");
        Common_Conn.exec("CREATE TABLE grid_probe (id INT PRIMARY KEY, owner VARCHAR(10), name VARCHAR(20), "
                         "party INT, paid DATE, amount DOUBLE)");
        // Row 3 belongs to another owner. It must neither show in the grid nor change when the
        // grid writes.
        Common_Conn.exec("INSERT INTO grid_probe VALUES (1,'me','teak',12,NULL,100),(2,'me','sal',13,'2024-04-05',200),"
                         "(3,'other','oak',12,NULL,300)");
        grid.addColumn("Name", "name");
        // Two columns share the party field, one showing a code and the other a name, each with
        // its own value items for the same ids.
        grid.addColumn("Code", "party");
        grid.addColumn("Party", "party");
        grid.addColumn("Paid", "paid");
        grid.addColumn("Amount", "amount");
        grid.column(4).numberFormat = "0.00";
        for (int c : {1, 2})
            grid.setTranslate(c, true);
        grid.addValueItem(1, 12, "P12");
        grid.addValueItem(1, 13, "P13");
        grid.addValueItem(2, 12, "Ram Traders");
        grid.addValueItem(2, 13, "Shyam & Co");
        Grid_Table t;
        // sql only reads the rows. A changed row is written to table, found by keyField and held
        // to writeCondition as well.
        t.conn = &Common_Conn;
        t.sql = "select * from grid_probe where owner = 'me' order by id";
        t.table = "grid_probe";
        t.keyField = "id";
        t.writeCondition = "owner = 'me'";
        grid.bindTable(t);
        // Records the error codes and turns off the grid's own report, so no message box stops the
        // test.
        grid.Data_Error = [this](int code, bool &showOwn) {
            errors << code;
            showOwn = false;
        };
        grid.resize(600, 200);
        grid.show();
    }
    void TearDown() override { Common_Conn.exec("DROP TABLE IF EXISTS grid_probe"); }

    // Opens the cell and returns its editor, after clearing away any earlier editor that is closed
    // but not yet deleted.
    QLineEdit *Edit(int row, int column)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        grid.setCurrentCell(row, column);
        grid.edit(grid.model()->index(row, column));
        return grid.findChild<QLineEdit *>();
    }
    // Reads the table directly, so it tells what was really written and not what the grid shows.
    static QString Stored(const QString &column, int id)
    {
        return db::Recordset::toText(Common_Conn.scalar("select " + column + " from grid_probe where id = " + QString::number(id)));
    }

    DataGrid grid;
    QVector<int> errors;
};

TEST_F(BoundGridTest, ShowsItsRowsAndWritesAChangedRowByItsKeyWhenTheCursorLeavesIt)
{
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.cellText(0, 1), "P12");
    EXPECT_EQ(grid.cellText(1, 2), "Shyam & Co");
    EXPECT_EQ(grid.cellText(1, 3), "05/04/2024");
    EXPECT_EQ(grid.cellText(0, 4), "100.00");

    Edit(0, 0)->setText("rosewood");
    grid.setCurrentCell(0, 3); // same row: nothing written yet
    EXPECT_EQ(Stored("name", 1), "teak");
    EXPECT_TRUE(grid.rowChanged(0));
    // The date joins the name as a second pending change, and leaving the row then writes both.
    Edit(0, 3)->setText("11/04/2024");
    grid.setCurrentCell(1, 3);
    EXPECT_EQ(Stored("name", 1), "rosewood");
    EXPECT_EQ(Stored("paid", 1), "11/04/2024");
    EXPECT_FALSE(grid.rowChanged(0));
    EXPECT_EQ(grid.fieldValue(0, "paid").typeId(), QMetaType::QDate);

    // A shown code typed into a translated column stores its value; both
    // columns of the field follow.
    Edit(1, 1)->setText("p12");
    grid.updateRow();
    // Small letters find the code too: p12 matches P12, whose value 12 replaces the 13 that row 1
    // was read with.
    EXPECT_EQ(grid.fieldValue(1, "party").toInt(), 12);
    EXPECT_EQ(grid.cellText(1, 2), "Ram Traders");
    // A value set from code is written with the row, when asked at once.
    grid.setFieldValue(1, "amount", 250.5);
    EXPECT_TRUE(grid.writeRow(1));
    // The party was changed earlier and not yet written, so it goes to the table together with the
    // amount.
    EXPECT_EQ(Stored("party", 2), "12");
    EXPECT_EQ(Stored("amount", 2), "250.5");
    // Only this grid's rows: the other owner's row is untouched throughout.
    EXPECT_EQ(Stored("name", 3), "oak");
    EXPECT_TRUE(errors.isEmpty());
}

// 31/02/2024 has the right shape but is no date. 12x is refused outright and not cut to its
// leading 12, which would silently store a wrong amount.
TEST_F(BoundGridTest, AValueTheFieldCannotHoldIsADataErrorAndStaysOut)
{
    Edit(0, 3)->setText("31/02/2024");
    grid.updateRow();
    Edit(0, 4)->setText("12x");
    grid.updateRow();
    EXPECT_EQ(errors, (QVector<int>{Grid_Error_Not_A_Date, Grid_Error_Not_A_Number}));
    EXPECT_FALSE(grid.fieldValue(0, "paid").isValid());
    EXPECT_EQ(grid.fieldValue(0, "amount").toDouble(), 100);
    // A refused value leaves the row unchanged, so moving off it has nothing to write.
    EXPECT_FALSE(grid.rowChanged(0));

    // Without a handler's word the grid shows its own report.
    grid.Data_Error = nullptr;
    test::Box_Answers boxes;
    Edit(0, 3)->setText("99/99/2024");
    grid.updateRow();
    ASSERT_EQ(boxes.calls().size(), 1);
}

TEST_F(BoundGridTest, ARowChangedElsewhereSinceItWasReadIsNotOverwritten)
{
    Edit(0, 0)->setText("mine");
    // A second connection plays another user who changes the same row between its reading and its
    // writing.
    db::Connection other;
    other.open(test::Server_Params(Common_Db_Name));
    other.exec("update grid_probe set name = 'theirs' where id = 1");
    grid.setCurrentCell(1, 0);
    EXPECT_EQ(errors, QVector<int>{Grid_Error_Row_Changed});
    EXPECT_EQ(grid.row(), 0) << "the cursor stays on the row that was not written";
    EXPECT_EQ(Stored("name", 1), "theirs");
    // Given up, the row shows what was read and the cursor may go.
    grid.cancelRowChanges(0);
    // The row goes back to what this grid read, teak, and not to the other user's theirs: giving
    // up does not read the table again.
    EXPECT_EQ(grid.cellText(0, 0), "teak");
    grid.setCurrentCell(1, 0);
    EXPECT_EQ(grid.row(), 1);
    // With its change given up the row needs no write, so the second move raises no further error.
    EXPECT_EQ(errors.size(), 1);
}

TEST_F(BoundGridTest, MaskedCellReadsItsTypedDigitsWithTheMasksCharacters)
{
    // Each # takes one character and the slashes are fixed. maskLiterals decides whether the
    // slashes are part of the text that is read.
    grid.column(3).editMask = "##/##/####";
    grid.column(3).maskLiterals = true;
    QLineEdit *editor = Edit(0, 3);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(grid.currentText(), "") << "an untouched mask reads as empty";
    for (QChar c : QString("1104")) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor, &key);
    }
    // Positions not yet typed read as spaces, so the length stays that of the mask: 10 characters
    // with the slashes and 8 without.
    EXPECT_EQ(grid.currentText(), "11/04/    ");
    grid.column(3).maskLiterals = false;
    EXPECT_EQ(grid.currentText(), "1104    ");
    // Turned on again before the row is updated, so the finished text reads 11/04/2024 with its
    // slashes.
    grid.column(3).maskLiterals = true;
    for (QChar c : QString("2024")) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor, &key);
    }
    grid.updateRow();
    EXPECT_EQ(grid.fieldValue(0, "paid").toDate(), QDate(2024, 4, 11));
}

TEST_F(BoundGridTest, HeaderClicksTypedCharactersAndCellMovesReachTheWindow)
{
    QVector<int> headers, moves;
    QObject::connect(&grid, &DataGrid::headerClicked, [&](int c) { headers << c; });
    QObject::connect(&grid, &DataGrid::rowColChanged, [&](int r, int c) { moves << r << c; });
    // Receives the column and the typed character's code and returns the code to use instead,
    // where 0 drops the character. Here column 0 turns letters into capitals and the other columns
    // drop a minus.
    grid.Key_Ascii = [](int column, int typed) { return column == 0 ? QChar(typed).toUpper().unicode() : (typed == '-' ? 0 : typed); };
    grid.horizontalHeader()->sectionClicked(4);
    EXPECT_EQ(headers, QVector<int>{4});
    grid.setCurrentCell(0, 0);
    // Forgets any move reported by the line above, so only the later one is counted.
    moves.clear();
    // The first letter goes to the grid and opens the editor by itself, the second goes to that
    // editor. Both have to pass through Key_Ascii to give BR.
    QKeyEvent b(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b");
    QApplication::sendEvent(&grid, &b);
    auto *editor = grid.findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    QKeyEvent r(QEvent::KeyPress, Qt::Key_R, Qt::NoModifier, "r");
    QApplication::sendEvent(editor, &r);
    EXPECT_EQ(editor->text(), "BR");
    grid.updateRow();
    grid.setCurrentCell(1, 4);
    // The signal carries the cell that was left, 0 and 0, not the one reached, 1 and 4.
    EXPECT_EQ(moves, (QVector<int>{0, 0}));
    QKeyEvent minus(QEvent::KeyPress, Qt::Key_Minus, Qt::NoModifier, "-");
    QApplication::sendEvent(&grid, &minus);
    EXPECT_FALSE(grid.isEditing()) << "a dropped character opens no edit";
}

} // namespace

// The handlers' key codes: the editing keys keep theirs, and a punctuation
// key typed into a cell never reads as one of them.
TEST(GridKeyCodes, PunctuationNeverReadsAsAnEditingKey)
{
    // The character codes of . - ' % & ( are 46, 45, 39, 37, 38 and 40, the very numbers of
    // Delete, Insert, Right, Left, Up and Down. Punctuation therefore reports the code of its key:
    // a full stop gives 190, and a shifted sign gives the digit under it, so % is 53, the 5 key.
    const std::pair<int, int> cases[] = {
        {Qt::Key_Delete, 46}, {Qt::Key_Insert, 45}, {Qt::Key_Left, 37}, {Qt::Key_Up, 38}, {Qt::Key_Right, 39},
        {Qt::Key_Down, 40},   {Qt::Key_Return, 13}, {Qt::Key_F10, 121}, {Qt::Key_A, 65},   {Qt::Key_7, 55},
        {Qt::Key_Period, 190}, {Qt::Key_Minus, 189}, {Qt::Key_Apostrophe, 222}, {Qt::Key_Percent, 53},
        {Qt::Key_Ampersand, 55}, {Qt::Key_ParenLeft, 57}, {Qt::Key_Comma, 188}};
    for (const auto &[key, code] : cases)
        EXPECT_EQ(DataGrid::Key_Code(key), code) << "key 0x" << std::hex << key;
}

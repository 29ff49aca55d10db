#pragma once
// The line grid of the document windows: a table view over an in-memory
// two-dimensional array, with per-column binding, presentation and value
// translation (a stored id shown as its code or name). Bound to a keyed
// table instead, the grid reads the table's rows into an array of its own
// and writes a changed row back by its key when the cursor leaves the row.

#include "platform/db.h"

#include <QColor>
#include <QHash>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTableView>
#include <QVariant>
#include <QVector>

#include <functional>

// The in-memory array behind a grid; rows and columns from 0. Null is an
// invalid QVariant. Reaching outside the bounds throws std::out_of_range.
class XArray {
public:
    void clear() { m_rows.clear(); m_columns = 0; }
    // Sizes the array to rows x columns, keeping the values that still fit.
    void redim(int rows, int columns);
    int rowCount() const { return m_rows.size(); }
    int columnCount() const { return m_columns; }
    // The last index of dimension 1 (rows) or 2 (columns); -1 when empty.
    int upperBound(int dimension) const { return (dimension == 1 ? rowCount() : columnCount()) - 1; }
    QVariant value(int row, int column) const;
    void setValue(int row, int column, const QVariant &value);
    void appendRow() { insertRow(rowCount()); }
    void insertRow(int row);
    void deleteRow(int row);
    // Sorts all rows on one column in place, stable: order 0 ascending, 1
    // descending; kind 9 text (case ignored), 4 date, 11 or 5 number (the
    // leading number of the text). Null sorts first. Answers, for each new
    // row position, the row it came from.
    QVector<int> sortRows(int column, int order, int kind);

private:
    void check(int row, int column) const;
    QVector<QVector<QVariant>> m_rows;
    int m_columns = 0;
};

struct Grid_Value_Item {
    QString value; // the stored value, compared as text
    QString text;  // what the cell shows
};

struct Grid_Column {
    QString dataField; // a column name or a Grid_Column_Spec; empty: not stored
    QString caption;   // "\n" starts a second heading line
    int width = 80;
    bool visible = true;
    bool locked = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QString numberFormat;       // e.g. "0.00"
    bool translate = false;     // show the value items' texts for stored values
    QVector<Grid_Value_Item> valueItems;
    bool lookup = false;        // the column's own lookup fills it
    bool checkBox = false;      // 0/1 shown as a check box
    int maxLength = 0;          // the longest text the cell editor takes; 0: no limit
    bool figure = false;        // an amount, rate or quantity: a figure beyond Largest_Figure is refused
    QColor backColor;           // the column's own back colour; invalid: the grid's
    // The array column the cell shows: -1 its own index. A grid bound to a
    // table sets it from dataField, so two columns may show one field.
    int field = -1;
    QString editMask;           // "#" a digit, other characters stand as typed: "##/##/####"
    bool maskLiterals = false;  // the mask's own characters go into the stored text
};

// A keyed table behind a grid.
struct Grid_Table {
    db::Connection *conn = nullptr;
    QString sql;            // the rows read, with every field the window needs
    QString table;          // where a changed row is written; empty: read-only rows
    QString keyField;       // the field that names a row of the table
    QString writeCondition; // a further condition every write carries; empty: none
};

// What the grid reports when it cannot store a value or write a row.
enum Grid_Data_Error : int {
    Grid_Error_Not_A_Date = 6156,        // a date field given text that is no date
    Grid_Error_Not_A_Number = 13,        // a number field given text that is no number
    Grid_Error_Blank = -3701,            // a field that must not be empty
    Grid_Error_Duplicate = -1605,        // a value the table holds in another row
    Grid_Error_Row_Changed = -2147217864, // the row changed or went since it was read
    Grid_Error_General = -2147467259,
};

class DataGridModel;

class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);

    // Columns.
    int gridColumnCount() const { return m_columns.size(); }
    void setGridColumnCount(int count);
    int addColumn(const QString &caption, const QString &dataField = QString(), int width = 80);
    Grid_Column &column(int index) { return m_columns[index]; }
    const Grid_Column &column(int index) const { return m_columns.at(index); }
    // Applies changed widths, visibility and captions of the columns.
    void applyColumns();
    // A column's heading changed while rows are shown (one that names what
    // the current row holds): the heading is drawn anew, the column widened
    // where it would cut it, and the rows, the current cell and an open
    // editor stay as they are.
    void setColumnCaption(int column, const QString &caption);

    // Translation of a column: value items and the switch.
    void setTranslate(int column, bool on);
    void addValueItem(int column, const QVariant &value, const QString &text);
    void clearValueItems(int column);

    // The array the grid shows (not owned) and re-reading it.
    void setArray(XArray *array);
    XArray *array() const { return m_array; }
    void reBind();
    void refresh();
    // `fill` appends `count` rows to the bound array; the view keeps its
    // place and its current cell, as a reset would not.
    void appendArrayRows(int count, const std::function<void()> &fill);

    // A keyed table: its rows are read at once (failures pass through) into
    // the grid's own array, whose columns are the fields read.
    void bindTable(const Grid_Table &table);
    bool isTableBound() const { return m_table.conn != nullptr; }
    const Grid_Table &boundTable() const { return m_table; }
    // Reads the rows again, the current cell kept where it still fits;
    // changes not yet written are lost.
    void requery();
    const QVector<db::Field> &fields() const { return m_fields; }
    int fieldIndex(const QString &name) const; // -1 when absent; case ignored
    QVariant fieldValue(int row, const QString &name) const;
    // A change of the row from code, written with the row.
    void setFieldValue(int row, const QString &name, const QVariant &value);
    int rowCount() const { return m_array ? m_array->rowCount() : 0; }
    // The array column a grid column shows; -1 for none.
    int arrayColumn(int column) const;
    bool rowChanged(int row) const { return m_original.contains(row); }
    // Writes the row's changes now (the current row's pending edit first):
    // only the fields changed, and only while the table's row still holds
    // what was read. A failure is reported as a data error; answers false.
    bool writeRow(int row = -1);
    // Forgets the row's changes not yet written and shows what was read.
    void cancelRowChanges(int row = -1);

    // The current cell (-1 when none).
    int row() const;
    int col() const;
    void setCurrentCell(int row, int column);
    QVariant cellValue(int row, int column) const;
    void setCellValue(int row, int column, const QVariant &value);
    QVariant currentValue() const { return cellValue(row(), col()); }
    void setCurrentValue(const QVariant &value) { setCellValue(row(), col(), value); }
    // What a cell shows: the translated text, the formatted number or the value.
    QString cellText(int row, int column) const;
    // The cell's text with what is shown beside it (Shown_Beside), as drawn.
    QString shownText(int row, int column) const;
    // The current cell's text, the pending edit's text while a cell is edited.
    QString currentText() const;
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }
    // The cell whose editor is open (-1 when none); during a move it is
    // still the cell being left.
    int editingRow() const { return m_editor ? m_editIndex.row() : -1; }
    int editingColumn() const { return m_editor ? m_editIndex.column() : -1; }
    // Commits a pending cell edit into the array.
    void updateRow();

    bool allowUpdate() const { return m_allowUpdate; }
    void setAllowUpdate(bool allow) { m_allowUpdate = allow; }
    // Moving on past the last row adds a row to the array.
    bool allowAddNew() const { return m_allowAddNew; }
    void setAllowAddNew(bool allow) { m_allowAddNew = allow; }

    // Colours.
    void setGridBackColor(const QColor &c);
    void setGridForeColor(const QColor &c);
    void setDeadAreaBackColor(const QColor &c);
    void setHeadBackColor(const QColor &c);
    void setEditBackColor(const QColor &c) { m_editBack = c; }
    void setOddRowColor(const QColor &c); // invalid: no alternate colour
    QColor gridBackColor() const { return m_back; }
    QColor gridForeColor() const { return m_fore; }
    QColor deadAreaBackColor() const { return m_deadArea; }
    QColor headBackColor() const { return m_headBack; }
    QColor editBackColor() const { return m_editBack; }
    QColor oddRowColor() const { return m_oddRow; }

    // A text drawn after a cell's own (the unit of a row's figure), never
    // its value: not edited, not stored, nothing beside an empty cell. ""
    // or no function: nothing.
    std::function<QString(int row, int column)> Shown_Beside;
    // Asked before the current cell moves; answering false keeps it.
    std::function<bool(int fromRow, int fromColumn, int toRow, int toColumn)> Before_Cell_Move;
    // Asked for every character typed into a cell; answering false drops it.
    std::function<bool(int column, QChar typed)> Key_Filter;
    // Asked next with the character's code: answers the character to type
    // in its place, 0 to drop it.
    std::function<int(int column, int typed)> Key_Ascii;
    // A value that cannot be stored or a row that cannot be written: the
    // handler may clear showOwnReport to keep the grid's own message away.
    std::function<void(int code, bool &showOwnReport)> Data_Error;
    // Function keys, Insert and Alt combinations typed while a cell is being
    // edited go to keyDown as they do outside the editor.
    bool editorFunctionKeys() const { return m_editorFunctionKeys; }
    void setEditorFunctionKeys(bool on) { m_editorFunctionKeys = on; }

    // The record selector column at the left.
    void setRecordSelectors(bool shown);

    // A keystroke to the grid after the running handler returns: in a key's
    // handler, as soon as that key's handling ends, before any key typed after it.
    void queueKey(int qtKey);
    // Called from a keyDown handler: the grid does nothing more with that key.
    void swallowKey() { m_swallowKey = true; }

    // Key codes as the windows' key handlers know them (F10 121, Enter 13).
    static int Key_Code(int qtKey);
    static constexpr int Code_Enter = 13, Code_Insert = 45, Code_Delete = 46, Code_F10 = 121;

signals:
    // A key pressed on the grid or in its cell editor, before the grid acts on it.
    void keyDown(int keyCode, int shift);
    // The user's edit of a cell has reached the array and its editor is closed.
    void cellCommitted(int row, int column);
    void headerClicked(int column);
    // The current cell has moved (to another row, another column or both).
    void rowColChanged(int previousRow, int previousColumn);
    // The focus came to the grid from outside it (not back from its own editor).
    void gotFocus();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    friend class DataGridModel;
    friend class DataGridDelegate;
    bool handleKey(QKeyEvent *event); // true when the key was used
    bool handleKeyDown(QKeyEvent *event);
    void keyPress(QKeyEvent *event);
    // A key's handling ends: the keys queued during it follow now.
    void endKey();
    bool refusesTyped(const QKeyEvent *event) const;
    // The character to type for a key (Key_Ascii); 0 drops it, -1 leaves the key as it is.
    int typedReplacement(const QKeyEvent *event) const;
    // A character typed on a cell that takes no typing, on a line with
    // nothing typed into it yet, moves the cursor to the next cell of the
    // line that takes it; false when that move was refused.
    bool moveToTypingCell(const QKeyEvent *event);
    void moveRight();
    void applyHeaderStyle();
    void resolveFields();
    // The width a column needs to show its heading whole.
    int headingWidth(const QString &caption) const;
    void keepOriginal(int row);
    // A typed text as the value the bound field stores; false after a data error.
    bool convertTyped(int column, const QString &text, QVariant &value);
    void reportDataError(int code, const QString &text);
    QString editorText() const;

    Grid_Table m_table;
    QVector<db::Field> m_fields;
    XArray m_ownArray;
    QHash<int, QVector<QVariant>> m_original; // rows changed since read or written, as they were
    bool m_editorClosing = false;

    DataGridModel *m_model;
    QPointer<QWidget> m_editor; // the open cell editor
    QPersistentModelIndex m_editIndex; // its cell
    QPersistentModelIndex m_pressedCurrent; // the current cell, pressed on: opened when let go
    XArray *m_array = nullptr;
    QVector<Grid_Column> m_columns;
    bool m_allowUpdate = true;
    bool m_allowAddNew = false;
    bool m_restoring = false;
    bool m_swallowKey = false;
    int m_keyDepth = 0;           // keys being handled, one inside another
    QVector<int> m_followingKeys; // queued while they were
    bool m_editorFunctionKeys = false;
    int m_committedRow = -1, m_committedColumn = -1; // an edit stored, not yet announced
    int m_refusedRow = -1, m_refusedColumn = -1;     // a figure too large, not stored, to be told
    QColor m_back, m_fore, m_deadArea, m_headBack, m_editBack, m_oddRow;
};

#pragma once
// The record-form engine: a data-bound window keeps its field-to-column
// mapping on its controls (dynamic properties "Tag", "LinkItem",
// "WhatsThisHelpID"); these functions load, save and move between records
// through it, and load and save the window's line grids.

#include "platform/datagrid.h"
#include "platform/db.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVector>
#include <QWidget>

// ---- bindings ---------------------------------------------------------------

QString Control_Tag(const QObject *control);  // trimmed
QString Control_Hint(const QObject *control); // LinkItem
int Control_Help_Id(const QObject *control);  // WhatsThisHelpID
void Bind_Control(QObject *control, const QString &tag, const QString &hint = QString(), int helpId = 0);

enum class Control_Kind {
    Other,
    Label,
    Grid,
    Command_Button,
    Text_Box,
    Frame,
    Combo_Box,
    Option_Button,
    Check_Box,
    Date_Picker,
    Masked_Date,
    Num_Box,
};
Control_Kind Kind_Of(const QWidget *control);

// The window's controls in binding order: its children as created, each
// container followed by its own; the parts of a control are not controls.
QList<QWidget *> Form_Controls(QWidget *window);

// "T", "F" and "N" on a label are marks, not columns.
bool Is_Mark_Tag(const QString &tag);

// The stored column of a grid column's DataField (the part before the first "»").
QString Grid_Stored_Column(const QString &dataField);

// ---- text widths ------------------------------------------------------------

// Each text box bound to a text column of the table takes the column's
// declared width as its longest text (core/textwidth.h). Every load does
// this; a window that can start adding before any record was loaded also
// calls it when it is set up.
void Limit_Form_Text(QWidget *window, const QString &table);

// False, after a message naming the control (which takes the focus), when a
// bound control holds more text than its column: such a save is refused
// rather than cut short by the server.
bool Check_Form_Text(QWidget *window, const QString &table);

// ---- records ----------------------------------------------------------------

// Shows the row whose key (autotrno, or keyColumn) is id. With no such row
// (or a failing query) clears the bound controls, sets id to 0, answers false.
bool Load_Form_Record(QWidget *window, const QString &table, qint32 &id, db::Connection &conn,
                      const QString &keyColumn = QString());

// The UPDATE that writes the window's bound controls into row id.
QString Form_Update_Sql(QWidget *window, const QString &table, qint64 id, bool newRecord, const QDateTime &now);

// Writes the bound controls into row id, creating the row first when
// newRecord (cleared when the row already exists). Answers the row's id, or
// 0 when the row could not be written (a row that no longer exists
// included); a failed save leaves nothing behind. A text longer than its
// column is refused first (Check_Form_Text).
// Runs in a transaction of its own, nested in the caller's when there is one.
qint32 Save_Form_Record(QWidget *window, const QString &table, qint32 id, db::Connection &conn, bool &newRecord,
                        bool keepId = false);

// The statement that finds the record of a move (1 first, 2 previous, 3 next, 4 last).
QString Move_Record_Sql(const QString &table, int mode, qint64 id, const QString &filter,
                        const QString &keyColumn = QString());
// Answers the id of the first, previous, next or last record (0: none) and
// sets the window's navigation buttons for the position reached.
qint32 Move_Record(const QString &table, int mode, qint32 id, db::Connection &conn, QWidget *window,
                   const QString &filter = QString());
qint32 Move_Record(const QString &table, int mode, qint32 id, db::Connection &conn, QWidget *window,
                   const QString &keyColumn, const QString &filter);

// ---- line grids -------------------------------------------------------------

// Fills the array from the SELECT (array column j for grid column j), binds
// the grid to it and gives each lookup column its translation list. Cells of
// a text column of the grid's table (its "Tag") take the column's width.
bool Load_Grid_Array(DataGrid *grid, XArray &array, const QString &sql, db::Connection &conn);

struct Grid_Save_Result {
    qint64 lastId = 0;   // the id of the last row written
    int failedSteps = 0; // rows or deletes that could not be written
    bool ok() const { return failedSteps == 0; }
};

// Writes every array row into the grid's table (its "Tag") under the header
// id, then deletes the removed rows. Any failed step rolls the whole save
// back and is reported in the result. A cell longer than its column is
// refused before anything is written, with a message, on that cell.
Grid_Save_Result Save_Grid_Rows(DataGrid *grid, const QString &detailSql, db::Connection &conn, XArray &array,
                                const QVector<qint64> &removedRows, qint64 headerId);

// Puts an id into a column of the current row, shown as the text.
void Set_Grid_Value_Item(DataGrid *grid, qint64 id, int column, const QString &text);

#pragma once
// Text boxes and grid cells hold no more than the column they are stored
// in. The widths come from the table declarations, so a text stops where
// its column ends while it is typed or pasted, and a longer text that
// reaches a save (set from code) is refused with a message instead of being
// cut short by the server.

#include <QString>

class DataGrid;
class QLineEdit;
class QWidget;

// Gives the box the column's declared width as its longest text. A
// narrower limit the window set stays; a column that holds no text (or is
// not declared) leaves the box as it is.
void Limit_Text_Box(QLineEdit *box, const QString &table, const QString &column);

// A number box (amount, rate, quantity) takes no figure beyond
// Largest_Figure: a keyed or pasted text that goes beyond it is refused with
// a message and the box keeps the figure it had.
void Bound_Figure_Box(QLineEdit *box);

// Each grid column whose DataField names a text column of table (a plain
// column, not a lookup hint, which stores an id) takes its width.
void Limit_Grid_Cells(DataGrid *grid, const QString &table);

// What a message calls a control: the caption of the label that names it,
// else its accessible name, else the fallback (its column).
QString Control_Caption(QWidget *control, const QString &fallback);

// "<what> Can't Be Longer Than <n> Characters........" for a text longer
// than table.column holds; "" when it fits.
QString Text_Too_Long(const QString &table, const QString &column, const QString &text, const QString &what);

// False, after showing the message, when the text is longer than the
// column holds.
bool Check_Text_Fits(const QString &table, const QString &column, const QString &text, const QString &what);

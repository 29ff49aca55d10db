#pragma once
// The search, sort, filter and tick rules that the lookup windows share.
// They work on the in-memory array behind a lookup grid, never on the
// database, so that typing and sorting stay instant on long lists.

#include "platform/datagrid.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>

enum class Column_Class { None, Text, Date, Number };

// The class of a column by its field's type code. With wideNumbers the big
// integer (20) and currency (6) codes count as numbers too.
Column_Class Column_Class_Of(int typeCode, bool wideNumbers);

// The array's sort kind for a class: 9 text, 4 date, 11 number ascending and
// 5 descending; -1 for a class that is not sorted.
int Sort_Kind_Of(Column_Class cls, bool descending);

enum class Match_Rule { Contains, Prefix };

// A cell matches when its text, case ignored, contains (or begins with) the
// sought text. A Null cell never matches; with emptyNeverMatches an empty
// cell does not either. An empty sought text matches every other cell.
bool Cell_Matches(const QVariant &cell, const QString &sought, Match_Rule rule, bool emptyNeverMatches = false);

// The day of a cell read as a date, or an invalid date.
QDate Cell_Date(const QVariant &cell);

// "MAIN" scans from the first row, "NEXT" from the row after `current`,
// "PREV" backwards from the row before it; no wrap-around. Answers the
// first row whose cell in `column` passes, or -1.
int Find_Row(const XArray &array, int column, const QString &from, int current,
             const std::function<bool(const QVariant &)> &passes);

// Rebuilds `filter` from `full`: the rows whose cell in `column` passes, in
// their order, each with one last column holding its row number in `full`.
void Build_Filter(const XArray &full, int column, const std::function<bool(const QVariant &)> &passes,
                  XArray &filter);

// After `full` was sorted (`from` as XArray::sortRows answers it), points
// each filter row's link at the new position of the row it came from.
void Relink_Filter(XArray &filter, const QVector<int> &from);

// Ticks: column 0 holding 1 or -1 counts as ticked.
bool Is_Ticked(const QVariant &tick);
int Count_Ticked(const XArray &array);
// The toggle of Enter: an empty cell reads 0; 0 (or Null) becomes 1, anything else 0.
int Toggled_Tick(const QVariant &tick);
void Set_All_Ticks(XArray &array, int value);
// Block selection: from row `current` (from the third row on) upwards to the
// nearest ticked row; ticks every row between them. Answers whether it ticked.
bool Block_Tick(XArray &array, int current);
// Column 0 of every filter row is written to the full row its link names.
void Copy_Ticks_Back(const XArray &filter, XArray &full);

// Stepping the search column with Ctrl+N and Ctrl+P over the grid's columns.
struct Column_Look {
    bool visible = true;
    int width = 0;
    QString caption;
};
int Step_Column_Next(int column, const QVector<Column_Look> &columns);
int Step_Column_Prev(int column, const QVector<Column_Look> &columns);

// Width (twips) and alignment of a single-pick column by the keywords in its name.
struct Helpgrid_Width {
    int width = 2600;
    bool rightAligned = false;
};
Helpgrid_Width Helpgrid_Column_Width(const QString &columnName);

// The single-pick window sized from the total width T of its shown columns;
// every width -1 when the window keeps its designed size.
struct Helpgrid_Layout {
    int window = -1, grid = -1, frame = -1, title = -1;
};
Helpgrid_Layout Helpgrid_Window_Layout(int total);

// The SQL-pattern form of a text inside a LIKE: %, _ and \ taken literally.
QString Like_Escape(const QString &text);

#pragma once
// The lookup of a line grid's code columns: F10 (or Enter on an empty cell)
// picks a row in the lookup window, Enter on a typed code takes it directly;
// the cell then holds the row's id, shown as its code, and the listed
// columns that show the same stored column follow.

#include "platform/db.h"

#include <QString>

class DataGrid;
class XArray;

// The lookup's SELECT for a Grid_Column_Spec, with the extra text after the table.
QString Grid_Lookup_Sql(const QString &columnSpec, const QString &extraSql);

// columnList: grid column numbers joined by ",". Answers true.
bool Lookup_Grid_Cell(DataGrid *grid, const QString &columnList, int row, int keyCode, int shift,
                      db::Connection &conn, const QString &connName, const QString &extraSql);
// The form some windows call with the grid's array in place of the shift state.
bool Lookup_Grid_Cell(DataGrid *grid, const QString &columnList, int row, int keyCode, XArray &array,
                      db::Connection &conn, const QString &connName, const QString &extraSql);

/*
 * Ties one data grid to the object that handles its edits, and moves a document's rows between the
 * grid's array and the database. The constructor routes commits, keys, cell moves and typed
 * characters to the handlers. Load_Rows and Save_Rows share Removed_Ids, which a load empties and
 * a save passes on.
 */
#include "invoices/entrygrid.h"

#include "core/session.h"

Entry_Grid::Entry_Grid(DataGrid *grid, XArray *array, QObject *parent) : QObject(parent), m_grid(grid), m_array(array)
{
    connect(m_grid, &DataGrid::cellCommitted, this, [this](int row, int column) { Cell_Committed(row, column); });
    connect(m_grid, &DataGrid::keyDown, this, [this](int code, int) { Key_Down(code); });
    // Unlike the connections above, these two callbacks are not dropped when this object dies, so
    // it must live as long as the grid may call them.
    m_grid->Before_Cell_Move = [this](int row, int column, int, int) { return Leave_Cell(row, column); };
    m_grid->Key_Filter = [this](int column, QChar typed) { return Key_Allowed(column, typed); };
}

bool Entry_Grid::Key_Allowed(int column, QChar typed) const
{
    // A column outside the grid counts as text, and is never looked up.
    const bool numeric = column >= 0 && column < m_grid->gridColumnCount()
        && (m_grid->column(column).alignment & Qt::AlignRight);
    if (numeric)
        return typed.isDigit() || typed == '-' || typed == '.' || typed.unicode() == 27 || typed.unicode() == 8;
    return typed != '\'' && typed != '"';
}

void Entry_Grid::Load_Rows(const QString &sql, int columns)
{
    // Ids left from the previous document would otherwise go into this one's next save.
    Removed_Ids.clear();
    Load_Grid_Array(m_grid, *m_array, sql, Year_Conn);
    if (m_array->columnCount() < columns)
        m_array->redim(m_array->rowCount(), columns);
}

Grid_Save_Result Entry_Grid::Save_Rows(const QString &sql, db::Connection &conn, qint64 documentId)
{
    m_grid->updateRow();
    return Save_Grid_Rows(m_grid, sql, conn, *m_array, Removed_Ids, documentId);
}

#pragma once
// What every grid a clerk keys a document's lines or pieces into shares: the
// grid's handlers wired to the object that owns them, the characters a cell
// takes, and the document's rows read and written with the ones removed.
// The lines grid and the pieces grid each bring their own handlers.

#include "platform/datagrid.h"
#include "records/engine.h"

#include <QObject>

class Entry_Grid : public QObject {
    Q_OBJECT
public:
    Entry_Grid(DataGrid *grid, XArray *array, QObject *parent);

    // Ids of stored rows the user removed, deleted by the next save. Kept as
    // wide as the ids themselves.
    QVector<qint64> Removed_Ids;

    DataGrid *grid() const { return m_grid; }
    XArray &array() const { return *m_array; }

    // Handlers, also called directly.
    virtual void Cell_Committed(int row, int column) = 0;
    virtual bool Leave_Cell(int row, int column) = 0; // false: refused, after its message
    virtual void Key_Down(int keyCode) = 0;
    // Amount columns (right aligned) take digits, the sign, the point, Esc
    // and Backspace; the others anything but quotes, which the stored
    // statements cannot carry.
    bool Key_Allowed(int column, QChar typed) const;

protected:
    // The document's stored rows (read by sql on the year's connection) in
    // place of the grid's, at least `columns` wide; forgets removed rows.
    void Load_Rows(const QString &sql, int columns);
    // The grid's rows written under the document, then the removed rows
    // deleted; any failed step rolls the whole save back.
    Grid_Save_Result Save_Rows(const QString &sql, db::Connection &conn, qint64 documentId);

    DataGrid *m_grid;
    XArray *m_array;
};

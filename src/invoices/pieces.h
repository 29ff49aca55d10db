#pragma once
// The pieces grid: one row per log or per size of sawn wood, each row's
// length range and cubic feet, the checks made when the cursor leaves a
// cell, the copy of the last row, removal, and the two totals. The invoice
// windows, the purchase windows and the delivery challan run it with the
// layout of their kind of piece.

#include "invoices/entrygrid.h"
#include "invoices/settings.h"
#include "platform/datagrid.h"
#include "records/engine.h"

#include <QObject>
#include <QString>
#include <QVector>

#include <functional>

// Where each measure sits in a kind's rows; -1 where the kind has none.
struct Piece_Layout {
    Pieces_Kind kind = Pieces_Kind::Round_Logs;
    QString table;        // the grid's detail table (Tag)
    QString selectList;   // columns of the load statement, in array order
    int item = 2, description = 3;
    int width = -1, thick = -1, length = -1, diameter = -1;
    int quantity = -1, divisor = -1, cft = -1, range = -1;
    int rangeMeasure = -1;        // the measure that picks the row's range
    bool divisorFromRange = true; // round logs: 144 or 1728 from the range; sawn: always 144
    bool copyKeepsRange = false;  // a copied row keeps the last row's range (and a divisor taken from it)
    bool copyLooksUpRange = false; // a copied row takes its range from its item and measure at once
    QString noRangeMessage;
    int columnCount() const { return range + 1; }
    // The statement that loads a document's pieces into the array.
    QString loadSql(qint64 documentId) const;
};

const Piece_Layout &Piece_Layout_For(Pieces_Kind kind);

// The messages of a cell left empty and of a measure no range holds.
extern const QString Length_Empty_Message;
extern const QString Diameter_Empty_Message;
extern const QString Quantity_Empty_Message;

// ---- rows as plain data -----------------------------------------------------

// Cubic feet of the row from its cells. A row without a range, or without a
// divisor yet, has none: its CFT is 0 rather than a division by nothing.
double Piece_Row_Cft(const Piece_Layout &layout, const XArray &pieces, int row);

// Looks up the row's range by its item and measure, stores the range (0 when
// none holds the measure) and, where the kind takes it from the range, the
// divisor; answers the range.
qint32 Assign_Piece_Range(const Piece_Layout &layout, XArray &pieces, int row);

// Writes the row's divisor (sawn: 144) and its CFT as the grid shows it.
void Write_Piece_Cft(const Piece_Layout &layout, XArray &pieces, int row);

// The text of a refusal when the cursor leaves the cell, "" when the move
// may go on; a measure that finds its range stores it on the way.
QString Check_Piece_Cell(const Piece_Layout &layout, XArray &pieces, int row, int column);

// Appends a copy of the last row (whatever row is current) for the document;
// answers the new row.
int Append_Copy_Of_Last_Piece(const Piece_Layout &layout, XArray &pieces, qint64 documentId);

struct Piece_Totals {
    double quantity = 0, cft = 0;
};
Piece_Totals Sum_Pieces(const Piece_Layout &layout, const XArray &pieces);

// The first row without an item, or with an item or a measure but no
// range; -1 for none.
int First_Piece_Without_Item(const Piece_Layout &layout, const XArray &pieces);
int First_Piece_Without_Range(const Piece_Layout &layout, const XArray &pieces);

// A row with neither an item nor any measure or quantity.
bool Piece_Row_Empty(const Piece_Layout &layout, const XArray &pieces, int row);

// Before the pieces are stored: empty rows go (the ids of stored ones are
// added to `removed`), and every other row takes its range again from its
// item and measure, so no row is stored under another item's range. Answers
// the first row no range holds, -1 when every row has one.
int Settle_Piece_Ranges(const Piece_Layout &layout, XArray &pieces, QVector<qint64> &removed);

// ---- the grid ---------------------------------------------------------------

class Pieces_Grid : public Entry_Grid {
    Q_OBJECT
public:
    Pieces_Grid(DataGrid *grid, XArray *array, const Piece_Layout &layout, QObject *parent = nullptr);

    const Piece_Layout &layout() const { return m_layout; }

    // What the window tells the grid.
    std::function<bool()> Is_Entry;              // adding or editing
    std::function<qint64()> Document_Id;         // the document on screen (0 while new)
    std::function<QString()> Lookup_Filter;      // extra text of the item lookup
    std::function<void(const Piece_Totals &)> Totals_Shown;

    // The rows were edited, added to or removed from since they were loaded.
    bool Changed = false;

    // Columns and one empty row; forgets removed rows.
    void Setup();
    // One empty row for a new document; forgets removed rows.
    void Reset();
    void Load(qint64 documentId);
    Grid_Save_Result Save(qint64 documentId, db::Connection &conn);

    // Handlers, also called directly.
    void Cell_Committed(int row, int column) override;
    bool Leave_Cell(int row, int column) override; // false: refused, after its message
    void Key_Down(int keyCode) override;
    void Show_Totals();
    Piece_Totals Totals() const { return Sum_Pieces(m_layout, *m_array); }

private:
    bool Entry() const { return !Is_Entry || Is_Entry(); }
    void Append_Copy(int focusColumn);
    void Remove_Current();

    const Piece_Layout &m_layout;
};

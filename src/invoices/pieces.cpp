/*
 * Keeps the measured pieces of a document in an array and works out each row's length range and
 * volume. A Piece_Layout tells which array column holds which measure, so the free functions serve
 * round logs, sawn sizes and challan sizes alike, and Pieces_Grid calls them as cells are
 * committed and left, rows copied and totals shown. The range has to be in the row before its
 * volume is worked out, because a row without a range has volume 0. Column 0 holds the stored
 * line's id and column 1 the document's.
 */
#include "invoices/pieces.h"

#include "core/rounding.h"
#include "core/session.h"
#include "core/sqlhelpers.h"
#include "invoices/amounts.h"
#include "invoices/cft.h"
#include "platform/msgbox.h"
#include "lookup/gridlookup.h"
#include "records/posting.h"

const QString Length_Empty_Message = QStringLiteral("Length Cannot Be Empty...Please Enter");
const QString Diameter_Empty_Message = QStringLiteral("Dia Meter Cannot Be Empty...Please Enter");
const QString Quantity_Empty_Message = QStringLiteral("Qty Cannot Be Empty...Please Enter");

namespace {

// The column numbers are positions in selectList, counted from 0, and Setup adds its grid columns
// in the same order; a column moved in one place must move in all three. ItemAuto is selected
// twice because the code and the description cells both hold the item's id and differ only in what
// they show.
Piece_Layout Make_Round()
{
    Piece_Layout l;
    l.kind = Pieces_Kind::Round_Logs;
    l.table = QStringLiteral("Inv_Multisub");
    l.selectList = QStringLiteral("Autotrno, MainAuto, ItemAuto, ItemAuto, Length, Diameter, Qty, CalculateOn, QtyCFT, LrAuto");
    l.length = 4;
    l.diameter = 5;
    l.quantity = 6;
    l.divisor = 7;
    l.cft = 8;
    l.range = 9;
    // A log's range is found by its diameter, a sawn piece's by its length.
    l.rangeMeasure = l.diameter;
    l.divisorFromRange = true;
    l.copyKeepsRange = false;
    l.noRangeMessage = QStringLiteral("Given Dia Meter is not valid... So enter valid Die Meter....");
    return l;
}

// Both sawn kinds share their columns, one more than a log has, so the volume sits in 9 and the
// range in 10. They differ in the table and in how a copied row gets its range.
Piece_Layout Make_Sawn(Pieces_Kind kind)
{
    Piece_Layout l;
    l.kind = kind;
    l.table = kind == Pieces_Kind::Challan_Sizes ? QStringLiteral("Delivery_Sub") : QStringLiteral("Inv_Multisub");
    l.selectList = QStringLiteral("Autotrno, MainAuto, ItemAuto, ItemAuto,  Width, Thick, Length, Qty, CalculateOn, QtyCFT, LrAuto");
    l.width = 4;
    l.thick = 5;
    l.length = 6;
    l.quantity = 7;
    l.divisor = 8;
    l.cft = 9;
    l.range = 10;
    l.rangeMeasure = l.length;
    l.divisorFromRange = false;
    l.copyKeepsRange = kind == Pieces_Kind::Sawn_Sizes;
    // Its length holds for the same item, so the copy is stored like any row.
    l.copyLooksUpRange = kind == Pieces_Kind::Challan_Sizes;
    l.noRangeMessage = QStringLiteral("Given Length is not valid... So enter valid length....");
    return l;
}

// An item cell holds the item's id once a lookup has resolved it; a typed
// code that matched no item is no id at all.
qint32 Item_Id_Of(const QVariant &cell)
{
    if (!cell.isValid() || cell.isNull())
        return 0;
    // The id is parsed from the cell's text: "12" gives 12, while "TK9", "0" and an empty text
    // give 0. Range cells are read through here too, so 0 also stands for no range.
    bool ok = false;
    const qint64 id = db::Recordset::toText(cell).trimmed().toLongLong(&ok);
    return ok && id > 0 ? qint32(id) : 0;
}

double Cell(const XArray &a, int row, int column)
{
    // A negative column is a measure the layout does not have, and reads as 0.
    return column < 0 ? 0 : Number_Of(a.value(row, column));
}

bool Is_Measure(const Piece_Layout &l, int column)
{
    return column == l.width || column == l.thick || column == l.length || column == l.diameter
        || column == l.quantity || column == l.divisor;
}

} // namespace

QString Piece_Layout::loadSql(qint64 documentId) const
{
    // Ordering by Autotrno brings the rows back in the order of their line ids.
    return QStringLiteral("Select ") + selectList + QStringLiteral(" from ") + table + QStringLiteral(" where MainAuto = ")
        + QString::number(documentId) + QStringLiteral(" Order By Autotrno");
}

const Piece_Layout &Piece_Layout_For(Pieces_Kind kind)
{
    // Built once and kept for the life of the program, so a caller may hold on to the reference. A
    // kind not named in the switch gets the round layout.
    static const Piece_Layout round = Make_Round();
    static const Piece_Layout sawn = Make_Sawn(Pieces_Kind::Sawn_Sizes);
    static const Piece_Layout challan = Make_Sawn(Pieces_Kind::Challan_Sizes);
    switch (kind) {
    case Pieces_Kind::Sawn_Sizes: return sawn;
    case Pieces_Kind::Challan_Sizes: return challan;
    default: return round;
    }
}

double Piece_Row_Cft(const Piece_Layout &l, const XArray &pieces, int row)
{
    // The range decides first: full measures without a range still give 0, which also keeps Enter
    // on the volume from adding another row.
    if (Item_Id_Of(pieces.value(row, l.range)) == 0)
        return 0;
    const double divisor = Cell(pieces, row, l.divisor);
    if (l.kind == Pieces_Kind::Round_Logs)
        return Round_Log_Cft(Cell(pieces, row, l.length), Cell(pieces, row, l.diameter), Cell(pieces, row, l.quantity),
                             divisor);
    return Sawn_Piece_Cft(Cell(pieces, row, l.width), Cell(pieces, row, l.thick), Cell(pieces, row, l.length),
                          Cell(pieces, row, l.quantity), divisor);
}

qint32 Assign_Piece_Range(const Piece_Layout &l, XArray &pieces, int row)
{
    const qint32 range = Get_Length_Range(Item_Id_Of(pieces.value(row, l.item)), Cell(pieces, row, l.rangeMeasure));
    // Written even when the lookup finds nothing, so a range that no longer fits the item or the
    // measure is replaced by 0 and the row shows up in First_Piece_Without_Range.
    pieces.setValue(row, l.range, range);
    if (l.divisorFromRange)
        pieces.setValue(row, l.divisor, Cft_Divisor);
    return range;
}

void Write_Piece_Cft(const Piece_Layout &l, XArray &pieces, int row)
{
    // Sawn rows get this divisor afresh on each call, over whatever the cell held. A log keeps the
    // divisor that was written with its range, so that must have happened before.
    if (!l.divisorFromRange)
        pieces.setValue(row, l.divisor, 144);
    // The cell keeps the volume at two decimals, so the totals add up the rounded figures of the
    // rows.
    pieces.setValue(row, l.cft, Format_Number(Piece_Row_Cft(l, pieces, row), QStringLiteral("0.00")));
}

// Answers the refusal to show, or an empty string when the cell may be left. It is more than a
// check: a range found for the measure is stored in the row, and Leave_Cell counts on that when it
// works out the volume next.
QString Check_Piece_Cell(const Piece_Layout &l, XArray &pieces, int row, int column)
{
    if (column == l.length && Cell(pieces, row, l.length) == 0)
        return Length_Empty_Message;
    if (column == l.diameter && Cell(pieces, row, l.diameter) == 0)
        return Diameter_Empty_Message;
    if (column == l.rangeMeasure) {
        const qint32 range = Get_Length_Range(Item_Id_Of(pieces.value(row, l.item)), Cell(pieces, row, l.rangeMeasure));
        // On a refusal nothing is written, unlike in Assign_Piece_Range.
        if (range == 0)
            return l.noRangeMessage;
        pieces.setValue(row, l.range, range);
        if (l.divisorFromRange)
            pieces.setValue(row, l.divisor, Cft_Divisor);
    }
    if (column == l.quantity && Cell(pieces, row, l.quantity) == 0)
        return Quantity_Empty_Message;
    return QString();
}

int Append_Copy_Of_Last_Piece(const Piece_Layout &l, XArray &pieces, qint64 documentId)
{
    const int last = pieces.rowCount() - 1;
    // An array narrower than the layout is widened first, so that the range column, the last one,
    // exists when it is written below.
    const int columns = qMax(pieces.columnCount(), l.columnCount());
    if (pieces.columnCount() < columns)
        pieces.redim(pieces.rowCount(), columns);
    pieces.appendRow();
    const int added = pieces.rowCount() - 1;
    // The line id in column 0 is not copied; otherwise two rows would claim the same stored line.
    pieces.setValue(added, 1, documentId);
    pieces.setValue(added, l.range, 0);
    // With no row to copy, the new one holds just the document's id and range 0.
    if (last < 0)
        return added;
    const qint32 item = Item_Id_Of(pieces.value(last, l.item));
    pieces.setValue(added, l.item, item);
    pieces.setValue(added, l.description, item);
    // The volume is carried over as a figure, not worked out again. Blank measures arrive as 0.
    for (int column : {l.width, l.thick, l.length, l.diameter, l.quantity, l.cft})
        if (column >= 0)
            pieces.setValue(added, column, Cell(pieces, last, column));
    if (l.copyKeepsRange) {
        pieces.setValue(added, l.range, Item_Id_Of(pieces.value(last, l.range)));
        // A range that sets the divisor comes with it, so the copied volume
        // is never worked out again over an empty divisor.
        if (l.divisorFromRange && l.divisor >= 0)
            pieces.setValue(added, l.divisor, pieces.value(last, l.divisor));
    }
    else if (l.copyLooksUpRange && item > 0)
        Assign_Piece_Range(l, pieces, added);
    return added;
}

Piece_Totals Sum_Pieces(const Piece_Layout &l, const XArray &pieces)
{
    return {Sum_Column(pieces, l.quantity), Sum_Column(pieces, l.cft)};
}

int First_Piece_Without_Item(const Piece_Layout &l, const XArray &pieces)
{
    // Looks at blankness alone: a typed code that matched no item is not blank and passes here.
    // Wholly empty rows are reported too, so Settle_Piece_Ranges, which drops them, changes what
    // this finds.
    for (int row = 0; row < pieces.rowCount(); ++row)
        if (Is_Blank(pieces.value(row, l.item)))
            return row;
    return -1;
}

bool Piece_Row_Empty(const Piece_Layout &l, const XArray &pieces, int row)
{
    if (!Is_Blank(pieces.value(row, l.item)))
        return false;
    // Volume, divisor and range are left out, so a row holding nothing but those still counts as
    // empty. A measure of 0 counts as not entered.
    for (int column : {l.width, l.thick, l.length, l.diameter, l.quantity})
        if (column >= 0 && Cell(pieces, row, column) != 0)
            return false;
    return true;
}

int First_Piece_Without_Range(const Piece_Layout &l, const XArray &pieces)
{
    for (int row = 0; row < pieces.rowCount(); ++row)
        if (!Piece_Row_Empty(l, pieces, row) && Item_Id_Of(pieces.value(row, l.range)) == 0)
            return row;
    return -1;
}

int Settle_Piece_Ranges(const Piece_Layout &l, XArray &pieces, QVector<qint64> &removed)
{
    // Runs from the last row up because a deletion shifts the rows below it: with rows 1 and 2
    // empty, going down would delete 1, move the old 2 into its place and skip it. Stored rows
    // leave their id in removed; rows never stored have none to leave.
    for (int row = pieces.rowCount() - 1; row >= 0; --row) {
        if (!Piece_Row_Empty(l, pieces, row))
            continue;
        const qint64 id = db::Recordset::toText(pieces.value(row, 0)).trimmed().toLongLong();
        if (id > 0)
            removed << id;
        pieces.deleteRow(row);
    }
    // Ranges are looked up afresh for the rows that remain, whatever a copy or an earlier edit
    // left there. The answer is the first row still without one, or -1, also when no row remains.
    for (int row = 0; row < pieces.rowCount(); ++row)
        Assign_Piece_Range(l, pieces, row);
    return First_Piece_Without_Range(l, pieces);
}

// ---- the grid ---------------------------------------------------------------

Pieces_Grid::Pieces_Grid(DataGrid *grid, XArray *array, const Piece_Layout &layout, QObject *parent)
    : Entry_Grid(grid, array, parent), m_layout(layout)
{
    m_grid->setProperty("Tag", layout.kind == Pieces_Kind::Challan_Sizes ? layout.table : QStringLiteral("Inv_MultiSub"));
}

void Pieces_Grid::Setup()
{
    struct Column {
        const char *caption;
        QString field;
        int twips;
        const char *format;
        bool shown;
    };
    // The hidden columns are added as well, so that a grid column and its array column have the
    // same number.
    QVector<Column> columns;
    const Piece_Layout &l = m_layout;
    columns << Column{"", QStringLiteral("Autotrno"), 0, "", false} << Column{"", QStringLiteral("MainAuto"), 0, "", false}
            << Column{"Item Code *", QStringLiteral("ItemAuto»ItemMaster»ItemCode»ItemDesc"), 1500, "", true}
            << Column{"Item Desc", QStringLiteral("ItemAuto»ItemMaster»ItemDesc»ItemCode"), 3000, "", true};
    if (l.kind == Pieces_Kind::Round_Logs)
        columns << Column{"Length", QStringLiteral("Length"), 1000, "0.00", true}
                << Column{"Dia Meter", QStringLiteral("DIAMETER"), 1000, "0.00", true};
    else
        columns << Column{"Width", QStringLiteral("Width"), 1000, "0.00", true}
                << Column{"Thick", QStringLiteral("Thick"), 1000, "0.00", true}
                << Column{"Length", QStringLiteral("Length"), 1000, "0.00", true};
    columns << Column{"Qty", QStringLiteral("Qty"), 1000, "", true}
            << Column{"CalculateOn", QStringLiteral("CalculateOn"), 1100, "0.00", false}
            << Column{"CFT", QStringLiteral("QtyCFT"), 1200, "0.00", true} << Column{"", QStringLiteral("LrAuto"), 0, "", false};
    m_grid->setGridColumnCount(0);
    for (int i = 0; i < columns.size(); ++i) {
        const Column &c = columns.at(i);
        // Fifteen twips make a pixel at 96 dpi, so 1500 becomes 100; a width of 0 becomes 1.
        m_grid->addColumn(QString::fromLatin1(c.caption), c.field, qMax(1, c.twips / 15));
        Grid_Column &g = m_grid->column(i);
        g.visible = c.shown;
        g.numberFormat = QString::fromLatin1(c.format);
        g.lookup = i == l.item;
        // From the first measure to the volume: 4 to 8 for logs, 4 to 9 for sawn pieces. Ids, item
        // cells and the range stay out.
        if (i >= 4 && i <= l.cft) {
            g.alignment = Qt::AlignRight | Qt::AlignVCenter;
            g.figure = true;
        }
    }
    m_grid->applyColumns();
    Reset();
}

void Pieces_Grid::Reset()
{
    // Ids left from the document shown before must not be taken for removals from the next one.
    Removed_Ids.clear();
    Changed = false;
    m_array->clear();
    m_array->redim(1, m_layout.columnCount());
    m_grid->setArray(m_array);
    // A fresh piece is keyed from its item on: the cursor must not rest on
    // the hidden line id, where what is typed would go.
    m_grid->setCurrentCell(0, m_layout.item);
    m_grid->refresh();
}

void Pieces_Grid::Load(qint64 documentId)
{
    Changed = false;
    Load_Rows(m_layout.loadSql(documentId), m_layout.columnCount());
}

Grid_Save_Result Pieces_Grid::Save(qint64 documentId, db::Connection &conn)
{
    return Save_Rows(m_layout.loadSql(documentId), conn, documentId);
}

void Pieces_Grid::Show_Totals()
{
    if (Totals_Shown)
        Totals_Shown(Totals());
}

void Pieces_Grid::Cell_Committed(int row, int column)
{
    if (!Entry() || row < 0 || row >= m_array->rowCount())
        return;
    Changed = true;
    const Piece_Layout &l = m_layout;
    if (l.kind == Pieces_Kind::Round_Logs) {
        // A log's range needs both item and diameter, so until both are there the row's range and
        // volume stay as they are.
        if (Is_Measure(l, column) && Item_Id_Of(m_array->value(row, l.item)) > 0 && Cell(*m_array, row, l.diameter) > 0) {
            Assign_Piece_Range(l, *m_array, row);
            Write_Piece_Cft(l, *m_array, row);
        }
    } else if (Is_Measure(l, column)) {
        // No range is looked up here for sawn pieces; that happens when the length is left. A
        // width typed into a new row therefore gives volume 0 at first, and the real figure
        // follows once the length has found its range.
        Write_Piece_Cft(l, *m_array, row);
    }
    m_grid->refresh();
    Show_Totals();
}

bool Pieces_Grid::Leave_Cell(int row, int column)
{
    if (row < 0 || row >= m_array->rowCount())
        return true;
    // The value being typed belongs to the cell that is left.
    m_grid->updateRow();
    const Piece_Layout &l = m_layout;
    const QString refusal = Check_Piece_Cell(l, *m_array, row, column);
    if (!refusal.isEmpty()) {
        Msg_Box(refusal, vbInformation, QString());
        return false;
    }
    // A log's length is missing here because Cell_Committed already reworks the volume when a
    // length is committed.
    const bool recompute = l.kind == Pieces_Kind::Round_Logs
        ? (column == l.diameter || column == l.quantity || column == l.divisor)
        : Is_Measure(l, column);
    if (recompute)
        Write_Piece_Cft(l, *m_array, row);
    m_grid->refresh();
    Show_Totals();
    return true;
}

void Pieces_Grid::Append_Copy(int focusColumn)
{
    // Brings a value still being typed into the array first, so the copy includes it.
    m_grid->updateRow();
    const int added = Append_Copy_Of_Last_Piece(m_layout, *m_array, Document_Id ? Document_Id() : 0);
    Changed = true;
    m_grid->reBind();
    m_grid->setCurrentCell(added, focusColumn);
    m_grid->refresh();
}

void Pieces_Grid::Remove_Current()
{
    const int row = m_grid->row();
    if (row < 0 || row >= m_array->rowCount())
        return;
    if (Msg_Box(QStringLiteral("Are You Sure You Want To Delete Record ? "), vbQuestion | vbYesNo, QString()) != vbYes)
        return;
    // The id has to be read before the row is deleted. A row without one was never stored and
    // needs no removal at the next save. The last row may go as well; Append_Copy then starts from
    // a blank one.
    const QString id = db::Recordset::toText(m_array->value(row, 0)).trimmed();
    if (!id.isEmpty())
        Removed_Ids << id.toLongLong();
    m_array->deleteRow(row);
    Changed = true;
    m_grid->reBind();
    m_grid->refresh();
}

void Pieces_Grid::Key_Down(int keyCode)
{
    if (!Entry())
        return;
    switch (keyCode) {
    case DataGrid::Code_Delete:
        m_grid->swallowKey();
        Remove_Current();
        break;
    case DataGrid::Code_Insert:
        m_grid->swallowKey();
        Append_Copy(m_layout.item);
        break;
    case DataGrid::Code_F10:
    case DataGrid::Code_Enter: {
        // Column, row and item are noted before the lookup, which may move the cursor or fill the
        // cell; comparing the item afterwards tells whether something was taken.
        const int column = m_grid->col();
        const int row = m_grid->row();
        const QVariant item = row >= 0 && row < m_array->rowCount() ? m_array->value(row, m_layout.item) : QVariant();
        Lookup_Grid_Cell(m_grid, QStringLiteral("2,3"), m_grid->row(), keyCode, *m_array, Year_Conn,
                         QStringLiteral("Mainconn"), Lookup_Filter ? Lookup_Filter() : QString());
        if (row >= 0 && row < m_array->rowCount() && m_array->value(row, m_layout.item) != item)
            Changed = true;
        // Enter on a volume above 0 ends the piece and starts the next as a copy, with the cursor
        // on the description; Insert does the same from any column but lands on the item. A volume
        // of 0.00 adds nothing.
        if (keyCode == DataGrid::Code_Enter && column == m_layout.cft && m_grid->row() >= 0
            && Cell(*m_array, m_grid->row(), m_layout.cft) > 0)
            Append_Copy(m_layout.description);
        m_grid->setFocus();
        m_grid->updateRow();
        break;
    }
    default:
        break;
    }
}

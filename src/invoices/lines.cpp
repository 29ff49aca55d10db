#include "invoices/lines.h"

#include "core/rounding.h"
#include "core/session.h"
#include "invoices/amounts.h"
#include "records/colorscheme.h"
#include "platform/olecolor.h"

namespace {

bool Is_Blank(const QVariant &v)
{
    return !v.isValid() || v.isNull() || db::Recordset::toText(v).trimmed().isEmpty();
}

} // namespace

QString Lines_Sql(qint64 invoiceId)
{
    return QStringLiteral("Select Autotrno, MainAuto, ItemAuto, ItemAuto, lrAuto,  Qty, CFT, UnitAuto, Rate, RatePer, Amount"
                          " from Inv_Sub where MainAuto = ")
        + QString::number(invoiceId) + QStringLiteral(" Order By Autotrno");
}

void Reprice_Line(XArray &lines, int row, int column)
{
    const double cft = Number_Of(lines.value(row, Line_Column::Cft));
    if (column == Line_Column::Rate) {
        const double amount = Amount_From_Rate(Number_Of(lines.value(row, Line_Column::Rate)), cft);
        lines.setValue(row, Line_Column::Amount, Format_Number(amount, QStringLiteral("0")));
    } else if (column == Line_Column::Amount) {
        if (const auto rate = Rate_From_Amount(Number_Of(lines.value(row, Line_Column::Amount)), cft))
            lines.setValue(row, Line_Column::Rate, Format_Number(*rate, QStringLiteral("0.00")));
    }
}

Line_Refusal Check_Lines_Priced(const XArray &lines, const QString &noRateMessage)
{
    for (int row = 0; row < lines.rowCount(); ++row) {
        if (Is_Blank(lines.value(row, Line_Column::Rate)))
            return {row, Line_Column::Rate, noRateMessage};
        if (Is_Blank(lines.value(row, Line_Column::Amount)))
            return {row, Line_Column::Amount, QStringLiteral("Amount Field is Blank. . .")};
    }
    return {};
}

QVector<Rebuilt_Line> Rebuild_Lines_From_Pieces(db::Connection &conn, qint64 invoiceId)
{
    const db::Recordset rs = conn.execute(
        QStringLiteral("Select lengthrangemaster.Autotrno as lrAuto,lengthrangemaster.Name as LrName,ItemMaster.Autotrno as ItemAuto,"
                       "ItemMaster.ItemCode,ItemMaster.ItemDesc,UnitMast.Autotrno as UnitAuto,UnitMast.Code,ItemMaster.OpRate as RatePer,"
                       "Sum(Qty) as Qty,Sum(QtyCFT) as CFT From Inv_Multisub Inner join ItemMaster on ItemMaster.Autotrno=Inv_Multisub.ItemAuto"
                       " Inner join UnitMast on UnitMast.AutoTrno=ItemMaster.UnitAuto Inner join lengthrangemaster on"
                       " lengthrangemaster.Autotrno=Inv_Multisub.LrAuto  Where MainAuto=")
        + QString::number(invoiceId) + QStringLiteral(" Group by lengthrangemaster.Autotrno,ItemMaster.Autotrno"));
    QVector<Rebuilt_Line> out;
    for (int i = 0; i < rs.recordCount(); ++i) {
        auto v = [&](const char *name) { return rs.valueAt(i, rs.fieldIndex(QLatin1String(name))); };
        Rebuilt_Line l;
        l.range = v("lrAuto").toLongLong();
        l.rangeName = db::Recordset::toText(v("LrName"));
        l.item = v("ItemAuto").toLongLong();
        l.itemCode = db::Recordset::toText(v("ItemCode"));
        l.itemDesc = db::Recordset::toText(v("ItemDesc"));
        l.unit = v("UnitAuto").toLongLong();
        l.unitCode = db::Recordset::toText(v("Code"));
        l.ratePer = v("RatePer");
        l.qty = Number_Of(v("Qty"));
        l.cft = Number_Of(v("CFT"));
        out << l;
    }
    return out;
}

// ---- the grid ---------------------------------------------------------------

Lines_Grid::Lines_Grid(DataGrid *grid, XArray *array, QObject *parent) : QObject(parent), m_grid(grid), m_array(array)
{
    m_grid->setProperty("Tag", QStringLiteral("iNV_Sub"));
    connect(m_grid, &DataGrid::cellCommitted, this, [this](int row, int column) { Cell_Committed(row, column); });
    connect(m_grid, &DataGrid::keyDown, this, [this](int code, int) { Key_Down(code); });
    m_grid->Before_Cell_Move = [this](int row, int column, int, int) { return Leave_Cell(row, column); };
    m_grid->Key_Filter = [this](int column, QChar typed) { return Key_Allowed(column, typed); };
}

void Lines_Grid::Setup()
{
    struct Column {
        const char *caption;
        const char *field;
        int twips;
        const char *format;
        bool shown;
        bool numeric;
    };
    static const Column columns[] = {
        {"", "Autotrno", 0, "", false, false},
        {"", "MainAuto", 0, "", false, false},
        {"Item Code *", "ItemAuto»ItemMaster»ItemCode»ItemDesc", 1500, "", true, false},
        {"Item Desc", "ItemAuto»ItemMaster»ItemDesc»ItemCode", 3000, "", true, false},
        {"Size Name", "LrAuto»lengthrangemaster»Code»Name", 1500, "", true, false},
        {"Qty", "Qty", 900, "", true, true},
        {"CFT", "CFT", 1200, "0.000", true, true},
        {"Unit", "UnitAuto»unitmast»code»name", 1000, "", true, false},
        {"Rate", "Rate", 1100, "0.00", true, true},
        {"Rate\nPer Qty", "RatePer", 1100, "0.000", false, true},
        {"Amount", "Amount", 1200, "0.00", true, true},
    };
    m_grid->setGridColumnCount(0);
    int i = 0;
    for (const Column &c : columns) {
        m_grid->addColumn(QString::fromUtf8(c.caption), QString::fromUtf8(c.field), qMax(1, c.twips / 15));
        Grid_Column &g = m_grid->column(i++);
        g.visible = c.shown;
        g.numberFormat = QString::fromLatin1(c.format);
        if (c.numeric)
            g.alignment = Qt::AlignRight | Qt::AlignVCenter;
    }
    m_grid->applyColumns();
    m_grid->setOddRowColor(Ole_Color(Color_Scheme.Color_Grid_Odd_Row));
    Reset();
}

void Lines_Grid::Reset()
{
    Removed_Ids.clear();
    m_array->clear();
    m_array->redim(1, 11);
    m_grid->setArray(m_array);
    m_grid->refresh();
}

void Lines_Grid::Load(qint64 invoiceId)
{
    Removed_Ids.clear();
    Load_Grid_Array(m_grid, *m_array, Lines_Sql(invoiceId), Year_Conn);
    if (m_array->columnCount() < 11)
        m_array->redim(m_array->rowCount(), 11);
}

Grid_Save_Result Lines_Grid::Save(qint64 invoiceId, db::Connection &conn)
{
    m_grid->updateRow();
    return Save_Grid_Rows(m_grid, Lines_Sql(invoiceId), conn, *m_array, Removed_Ids, invoiceId);
}

void Lines_Grid::Fill(const QVector<Rebuilt_Line> &rebuilt, qint64 invoiceId)
{
    m_array->clear();
    m_array->redim(qMax<int>(1, rebuilt.size()), 11);
    m_grid->reBind();
    for (int c : {Line_Column::Item, Line_Column::Description, Line_Column::Range, Line_Column::Unit})
        m_grid->setTranslate(c, true);
    for (int r = 0; r < rebuilt.size(); ++r) {
        const Rebuilt_Line &l = rebuilt.at(r);
        m_array->setValue(r, Line_Column::Main, invoiceId);
        m_array->setValue(r, Line_Column::Item, l.item);
        m_array->setValue(r, Line_Column::Description, l.item);
        m_grid->addValueItem(Line_Column::Item, l.item, l.itemCode);
        m_grid->addValueItem(Line_Column::Description, l.item, l.itemDesc);
        m_array->setValue(r, Line_Column::Range, l.range);
        m_grid->addValueItem(Line_Column::Range, l.range, l.rangeName);
        m_array->setValue(r, Line_Column::Qty, l.qty);
        m_array->setValue(r, Line_Column::Cft, l.cft);
        m_array->setValue(r, Line_Column::Unit, l.unit);
        m_grid->addValueItem(Line_Column::Unit, l.unit, l.unitCode);
        m_array->setValue(r, Line_Column::RatePer, l.ratePer);
    }
    m_grid->setArray(m_array);
    m_grid->setCurrentCell(0, Line_Column::Rate);
    m_grid->refresh();
}

void Lines_Grid::Cell_Committed(int row, int column)
{
    if (!Entry() || row < 0 || row >= m_array->rowCount())
        return;
    Reprice_Line(*m_array, row, column);
    m_grid->refresh();
    if (Amounts_Changed)
        Amounts_Changed();
}

bool Lines_Grid::Leave_Cell(int row, int column)
{
    if (!Entry() || row < 0 || row >= m_array->rowCount())
        return true;
    m_grid->updateRow();
    Reprice_Line(*m_array, row, column);
    m_grid->refresh();
    if (Amounts_Changed)
        Amounts_Changed();
    return true;
}

bool Lines_Grid::Key_Allowed(int column, QChar typed) const
{
    const bool numeric = column >= 0 && column < m_grid->gridColumnCount()
        && (m_grid->column(column).alignment & Qt::AlignRight);
    if (numeric)
        return typed.isDigit() || typed == '-' || typed == '.' || typed.unicode() == 27 || typed.unicode() == 8;
    return typed != '\'' && typed != '"';
}

void Lines_Grid::Key_Down(int keyCode)
{
    if (!Entry() || !m_grid->allowUpdate())
        return;
    // Enter on an amount goes to the next line's rate (the grid's own Enter
    // then moves from its unit to the rate); the last line stays where it is.
    if (keyCode == 13 && m_grid->col() == Line_Column::Amount && m_grid->row() + 1 < m_array->rowCount()) {
        m_grid->updateRow();
        m_grid->setCurrentCell(m_grid->row() + 1, Line_Column::Unit);
        m_grid->setFocus();
    }
}

bool Lines_Grid::Current_Has_Item() const
{
    const int row = m_grid->row() < 0 ? 0 : m_grid->row();
    return row < m_array->rowCount() && !Is_Blank(m_array->value(row, Line_Column::Item));
}

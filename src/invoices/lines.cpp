/*
 * Describes the line grids of the invoice and order windows as data, and runs the entry, pricing,
 * taxing and saving of their lines from those descriptions. A Line_Layout gives the columns, their
 * positions and the pricing rule; a position below 0 means the layout has no such column.
 * Lines_Grid works on an XArray, and a committed or left cell goes through Reprice_Line, then
 * Tax_Line, then the Amounts_Changed callback. That order matters, as the tax is worked from the
 * amount and the totals from both. Lines worked out from pieces or from an order enter through
 * Fill and Fill_From_Order.
 */
#include "invoices/lines.h"

#include "core/rounding.h"
#include "core/session.h"
#include "core/sqlhelpers.h"
#include "invoices/amounts.h"
#include "platform/msgbox.h"
#include "platform/olecolor.h"
#include "core/colorscheme.h"
#include "lookup/gridlookup.h"
#include "records/guard.h"
#include "schema/unitmeasures.h"

#include <QMap>

namespace {

// The select list, the columns and the positions must keep one order, since the array is addressed
// by number alone: counted from 0, Qty is field 5, CFT 6 and Amount 10. ItemAuto is selected twice
// because the code and the description are two columns over the same item id.
Line_Layout Make_Two_Grid()
{
    Line_Layout l;
    l.kind = Line_Kind::Two_Grid;
    l.selectList = QStringLiteral("Autotrno, MainAuto, ItemAuto, ItemAuto, lrAuto,  Qty, CFT, UnitAuto, Rate, RatePer, Amount");
    l.columns = {{QString(), QStringLiteral("Autotrno"), 0, QString(), false},
                 {QString(), QStringLiteral("MainAuto"), 0, QString(), false},
                 {QStringLiteral("Item Code *"), QStringLiteral("ItemAuto»ItemMaster»ItemCode»ItemDesc"), 1500},
                 {QStringLiteral("Item Desc"), QStringLiteral("ItemAuto»ItemMaster»ItemDesc»ItemCode"), 3000},
                 {QStringLiteral("Size Name"), QStringLiteral("LrAuto»lengthrangemaster»Code»Name"), 1500},
                 {QStringLiteral("Qty"), QStringLiteral("Qty"), 900, QString(), true, true},
                 {QStringLiteral("CFT"), QStringLiteral("CFT"), 1200, QStringLiteral("0.000"), true, true},
                 {QStringLiteral("Unit"), QStringLiteral("UnitAuto»unitmast»code»name"), 1000},
                 {QStringLiteral("Rate"), QStringLiteral("Rate"), 1100, QStringLiteral("0.00"), true, true},
                 {QStringLiteral("Rate\nPer Qty"), QStringLiteral("RatePer"), 1100, QStringLiteral("0.000"), false, true},
                 {QStringLiteral("Amount"), QStringLiteral("Amount"), 1200, QStringLiteral("0.00"), true, true}};
    l.range = Line_Column::Range;
    l.quantity = Line_Column::Qty;
    l.cft = Line_Column::Cft;
    l.unit = Line_Column::Unit;
    l.rate = Line_Column::Rate;
    l.ratePer = Line_Column::RatePer;
    l.amount = Line_Column::Amount;
    l.pricing = Line_Pricing::Rate_Per_Cft;
    // The amount follows the CFT, not the Qty, so Reprice_Line reads this column as its measure.
    l.priced = l.cft;
    return l;
}

// General goods and CMT lines share their ten positions and differ mainly at 6, which holds the
// unit for the one and the CMT figure for the other. The position that a kind lacks is set to -1,
// so code shared by both has to test unit and cft before using them.
Line_Layout Make_Keyed(Line_Kind kind)
{
    const bool cmt = kind == Line_Kind::Cmt;
    Line_Layout l;
    l.kind = kind;
    l.selectList = cmt ? QStringLiteral("Autotrno, MainAuto,ItemAuto , ItemAuto, Desc1, Qty, CFT, Rate, RatePer, Amount")
                       : QStringLiteral("Autotrno, MainAuto,ItemAuto , ItemAuto, Desc1, Qty, UnitAuto, Rate, RatePer, Amount");
    l.columns = {{QString(), QStringLiteral("Autotrno"), 0, QString(), false},
                 {QString(), QStringLiteral("MainAuto"), 0, QString(), false},
                 {QStringLiteral("Item Code *"), QStringLiteral("ItemAuto»ItemMaster»ItemCode»ItemDesc»HSNNo"), 1500, QString(), true, false, true},
                 {QStringLiteral("Item Desc"), QStringLiteral("ItemAuto»ItemMaster»ItemDesc»ItemCode"), 3000},
                 {QStringLiteral("Item Desc1"), QStringLiteral("Desc1"), 1600},
                 cmt ? Line_Column_Def{QStringLiteral("Qty"), QStringLiteral("Qty"), 1200, QStringLiteral("0"), true, true}
                     : Line_Column_Def{QStringLiteral("Qty"), QStringLiteral("Qty"), 1300, QStringLiteral("0.0000"), true, true},
                 cmt ? Line_Column_Def{QStringLiteral("CMT"), QStringLiteral("CFT"), 1400, QStringLiteral("0.0000"), true, true}
                     : Line_Column_Def{QStringLiteral("Unit"), QStringLiteral("UnitAuto»unitmast»code»name"), 900, QString(), true, false, true},
                 {QStringLiteral("Rate"), QStringLiteral("Rate"), 1100, QStringLiteral("0.00"), true, true},
                 {QStringLiteral("Rate\nPer Qty"), QStringLiteral("RatePer"), 1100, QStringLiteral("0.00"), false, true},
                 {QStringLiteral("Amount"), QStringLiteral("Amount"), 1200, QStringLiteral("0.00"), true, true}};
    l.quantity = 5;
    l.unit = cmt ? -1 : 6;
    l.cft = cmt ? 6 : -1;
    l.rate = 7;
    l.ratePer = 8;
    l.amount = 9;
    l.pricing = Line_Pricing::Rate_Per_Quantity;
    // A CMT line with Qty 4, CMT 2.5 and a rate of 100 per 1 comes to 250; the same Qty and rate
    // on a general line come to 400.
    l.priced = cmt ? l.cft : l.quantity;
    l.emptyQuantityMessage = cmt ? QStringLiteral("CMT Cannot Be Empty...Please Enter") : QStringLiteral("Qty Cannot Be Empty...Please Enter");
    if (cmt)
        l.missingMeasureMessage = QStringLiteral("Please Insert CMT. . .");
    l.keyed = true;
    // Positions of the columns the lookup keys work on: item code and description, and for general
    // goods the unit as well.
    l.lookupColumns = cmt ? QStringLiteral("2,3") : QStringLiteral("2,3,6");
    l.itemFollowUp = cmt ? Item_Follow_Up::None : Item_Follow_Up::Unit_Basis_And_Sale_Rate;
    return l;
}

// Goods lines of the first GST design: the general goods columns, then the
// line's GST class and its GST, split into its parts, and its net amount.
Line_Layout Make_Per_Line_Gst()
{
    // Positions 0 to 9 stay those of the general layout, so its pricing and quantity settings
    // still hold; the GST columns are only added behind them.
    Line_Layout l = Make_Keyed(Line_Kind::General);
    l.kind = Line_Kind::Gst_Per_Line;
    l.selectList = QStringLiteral("Autotrno, MainAuto,ItemAuto , ItemAuto, Desc1, Qty, UnitAuto, Rate, RatePer, Amount, TaxAuto, TaxPer,"
                                  " TaxAmt,  TaxPer1, TaxAmt1, TaxPer2, TaxAmt2, TaxPer3, TaxAmt3, NetAmount");
    l.columns[2].field = QStringLiteral("ItemAuto»ItemMaster»ItemCode»ItemDesc»HSNNo»GSTAuto[™FormMast«TPER3]");
    // Narrower descriptions keep the GST and the net amount in sight on a
    // 1024-pixel screen.
    l.columns[3].twips = 2100;
    const QString money = QStringLiteral("0.00");
    // Worked out from the class and the amount, never typed.
    auto worked = [&](const QString &caption, const QString &field, int twips, bool shown) {
        // Shown or not, the column keeps its place in the array and in the select list, so the
        // hidden parts of the tax travel with the line.
        Line_Column_Def c{caption, field, twips, money, shown, true};
        c.locked = true;
        return c;
    };
    l.columns << Line_Column_Def{QStringLiteral("GST Code"), QStringLiteral("TaxAuto»formmast»code»name»Tper3"), 1000, QString(), true,
                                 false, true}
              << worked(QStringLiteral("GST Per"), QStringLiteral("TaxPer"), 1000, true)
              << worked(QStringLiteral("GST Value"), QStringLiteral("TaxAmt"), 1000, true)
              << worked(QString(), QStringLiteral("TaxPer1"), 0, false) << worked(QString(), QStringLiteral("TaxAmt1"), 0, false)
              << worked(QString(), QStringLiteral("TaxPer2"), 0, false) << worked(QString(), QStringLiteral("TaxAmt2"), 0, false)
              << worked(QString(), QStringLiteral("TaxPer3"), 0, false) << worked(QString(), QStringLiteral("TaxAmt3"), 0, false)
              << worked(QStringLiteral("Net Amount"), QStringLiteral("NetAmount"), 1300, true);
    // Positions of the ten columns just added, from the class at 10 to the net amount at 19. A
    // column put in before them shifts all of these numbers, and the select list has to follow.
    l.tax = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    l.lookupColumns = QStringLiteral("2,3,6,10");
    l.itemFollowUp = Item_Follow_Up::Unit_Basis_Sale_Rate_And_Gst_Class;
    return l;
}

// A sales job order's lines: numbered, an item with its unit, the quantity
// ordered and the rate. Nothing is priced; Delete asks nothing.
Line_Layout Make_Order()
{
    Line_Layout l;
    l.kind = Line_Kind::Order;
    l.table = QStringLiteral("PO_Sub");
    l.tag = QStringLiteral("PO_Sub");
    l.selectList = QStringLiteral("Autotrno,MainAuto,SrNO,ItemAuto,ItemAuto,UnitAuto,Qty,Rate");
    Line_Column_Def serial{QStringLiteral("Sr No"), QStringLiteral("srno"), 800};
    serial.centred = true;
    serial.backColor = QColor(255, 192, 192);
    // The grid numbers the lines; a new line's cursor starts on its number,
    // and an item code typed there must not replace it.
    serial.locked = true;
    Line_Column_Def unit{QStringLiteral("Unit Of\nMeasure"), QStringLiteral("UnitAuto»UnitMast»code»Name"), 1000, QString(), true, false, true};
    // Item_Defaults fills the unit from the item, so the cell is not open for typing.
    unit.locked = true;
    l.columns = {{QString(), QStringLiteral("Autotrno"), 0, QString(), false},
                 {QString(), QStringLiteral("MainAuto"), 0, QString(), false},
                 serial,
                 {QStringLiteral("Item Code"), QStringLiteral("ItemAuto»ItemMaster»ItemCode»ItemDesc»UnitAuto[™UnitMast«Code]"), 1400,
                  QString(), true, false, true},
                 {QStringLiteral("Item Description"), QStringLiteral("ItemAuto»ItemMaster»ItemDesc»ItemCode"), 4000},
                 unit,
                 {QStringLiteral("Qty"), QStringLiteral("Qty"), 1000, QString(), true, true},
                 {QStringLiteral("Rate"), QStringLiteral("Rate"), 1100, QString(), true, true}};
    // No amount, priced or ratePer position is given, which is what keeps these lines out of
    // Reprice_Line and out of the repricing at the end of Item_Defaults.
    l.serial = 2;
    l.item = 3;
    l.description = 4;
    l.unit = 5;
    l.quantity = 6;
    l.rate = 7;
    l.keyed = true;
    l.lookupColumns = QStringLiteral("3,4,5");
    l.itemFollowUp = Item_Follow_Up::Unit_And_Sale_Rate;
    l.removeAsks = false;
    l.rateEnterOffersLine = true;
    l.appendColumn = l.serial;
    return l;
}

} // namespace

// The same text serves Load and Save, so its fields must stay in the layout's column order.
// Sorting by Autotrno brings the lines back in the same order on each load.
QString Line_Layout::loadSql(qint64 invoiceId) const
{
    return (kind == Line_Kind::Two_Grid ? QStringLiteral("Select ") : QStringLiteral("select ")) + selectList
        + QStringLiteral(" from ") + table + QStringLiteral(" where MainAuto = ") + QString::number(invoiceId)
        + QStringLiteral(" Order By Autotrno");
}

// All five layouts are built on the first call, whichever kind is asked for, and live until the
// program ends, so the reference may be kept. A kind not named in the switch gets the two-grid
// layout.
const Line_Layout &Line_Layout_For(Line_Kind kind)
{
    static const Line_Layout twoGrid = Make_Two_Grid();
    static const Line_Layout general = Make_Keyed(Line_Kind::General);
    static const Line_Layout cmt = Make_Keyed(Line_Kind::Cmt);
    static const Line_Layout order = Make_Order();
    static const Line_Layout perLineGst = Make_Per_Line_Gst();
    switch (kind) {
    case Line_Kind::General: return general;
    case Line_Kind::Gst_Per_Line: return perLineGst;
    case Line_Kind::Cmt: return cmt;
    case Line_Kind::Order: return order;
    default: return twoGrid;
    }
}

QString Lines_Sql(qint64 invoiceId)
{
    return Line_Layout_For(Line_Kind::Two_Grid).loadSql(invoiceId);
}

const QString Cubic_Metre_Measure = QStringLiteral("CMT");

// Ids of 0 or below are passed over and ids not found in ItemMaster get no entry, so a caller must
// be ready for an item that is not in the result. An id given twice does no harm, as the answer is
// keyed by item.
QHash<qint64, QString> Line_Measure_Names(db::Connection &conn, const QList<qint64> &items)
{
    QHash<qint64, QString> names;
    QStringList ids;
    for (qint64 item : items)
        if (item > 0)
            ids << QString::number(item);
    // An empty list would make the statement end in "In ()", which is not valid SQL.
    if (ids.isEmpty())
        return names;
    const db::Recordset rs = conn.execute(QStringLiteral("Select i.Autotrno,ifnull(u.Code,''),ifnull(u.Measure,'') From ItemMaster i"
                                                         " Left Join UnitMast u On u.Autotrno=i.UnitAuto Where i.Autotrno In (")
                                          + ids.join(QLatin1Char(',')) + QLatin1Char(')'));
    for (int r = 0; r < rs.recordCount(); ++r) {
        const QString code = db::Recordset::toText(rs.valueAt(r, 1)).trimmed();
        // The stock takes a cubic metre of the line as one of the item's
        // unit where that unit measures cubic metres or takes lines as keyed.
        const Unit_Measure measure = Measure_Of_Code(db::Recordset::toText(rs.valueAt(r, 2)));
        const bool asKeyed = measure == Unit_Measure::Cubic_Metres || measure == Unit_Measure::Keyed;
        // An item without a unit comes through the left join with an empty code and so gets CMT,
        // whatever its measure is taken to be.
        names.insert(rs.valueAt(r, 0).toLongLong(), asKeyed && !code.isEmpty() ? code : Cubic_Metre_Measure);
    }
    return names;
}

// Keeps rate and amount in step after a change in the given column. Under the per-quantity rule a
// new measure, rate or basis remakes the amount, and a keyed amount remakes the rate; other
// columns change nothing. A measure of 10 at a rate of 250 per 100 gives 10 * 250 / 100 = 25, and
// 30 keyed over that amount gives the rate 30 / 10 * 100 = 300.
void Reprice_Line(const Line_Layout &l, XArray &lines, int row, int column)
{
    if (l.amount < 0)
        return; // lines that carry no amount of their own
    const double measure = Number_Of(lines.value(row, l.priced));
    const double rate = Number_Of(lines.value(row, l.rate));
    // The amount is compared with what the rate makes because the cursor may only be passing over
    // it. In whole rupees, 3 at 33.50 makes 100.50 and shows 101; working that back would turn the
    // rate into 101 / 3 = 33.67 though nobody keyed anything.
    const double amount = Number_Of(lines.value(row, l.amount));
    // Whether the amount differs from the one the rate makes: only then was it keyed.
    const auto keyed = [&](const QString &fromRate) { return Number_Of(fromRate) != amount; };
    if (l.pricing == Line_Pricing::Rate_Per_Cft) {
        const QString fromRate = Format_Number(Amount_From_Rate(rate, measure), QStringLiteral("0"));
        // Under this rule only the rate and amount columns have an effect; a change of the measure
        // alone leaves the amount as it is.
        if (column == l.rate) {
            lines.setValue(row, l.amount, fromRate);
        } else if (column == l.amount && keyed(fromRate)) {
            // Without a result the old rate stands beside the keyed amount.
            if (const auto worked = Rate_From_Amount(amount, measure))
                lines.setValue(row, l.rate, Format_Number(*worked, QStringLiteral("0.00")));
        }
        return;
    }
    // A basis of 0 counts as 1, both here and where the rate is worked back. It keeps 0 out of the
    // divisor in the one and stops the rate from becoming 0 in the other.
    const double per = Number_Of(lines.value(row, l.ratePer));
    // The format rounds: whole rupees ("0") or paise ("0.00"), halves away from zero.
    const QString fromRate = Format_Number(measure * rate / (per == 0 ? 1 : per), l.amountFormat);
    if (column == l.priced || column == l.rate || column == l.ratePer) {
        lines.setValue(row, l.amount, fromRate);
    } else if (column == l.amount && measure > 0 && keyed(fromRate)) {
        // The formula above turned round; the measure is its divisor, which is why the branch asks
        // for one above 0.
        lines.setValue(row, l.rate, Format_Number(amount / measure * (per == 0 ? 1 : per), l.rateFormat));
    }
}

// Stops at the first line that fails and names its row and column along with the message, the rate
// being asked for before the amount. A default-made Line_Refusal means nothing was refused, which
// is also the answer for an array without rows.
Line_Refusal Check_Lines_Priced(const Line_Layout &l, const XArray &lines, const QString &noRateMessage)
{
    for (int row = 0; row < lines.rowCount(); ++row) {
        if (Is_Blank(lines.value(row, l.rate)))
            return {row, l.rate, noRateMessage};
        if (Is_Blank(lines.value(row, l.amount)))
            return {row, l.amount, QStringLiteral("Amount Field is Blank. . .")};
    }
    return {};
}

Line_Refusal Check_Lines_Entered(const Line_Layout &l, const XArray &lines)
{
    for (int row = 0; row < lines.rowCount(); ++row) {
        if (Is_Blank(lines.value(row, l.quantity)))
            return {row, l.quantity, QStringLiteral("Please Insert Qty. . .")};
        // Only a layout priced on another column than its quantity needs this second check. CMT
        // lines have Qty at 5 and CMT at 6; general lines are priced on Qty itself, tested just
        // above.
        if (l.priced != l.quantity && l.priced >= 0 && Is_Blank(lines.value(row, l.priced)))
            return {row, l.priced, l.missingMeasureMessage};
        if (Is_Blank(lines.value(row, l.rate)))
            return {row, l.rate, QStringLiteral("Please Insert Rate. . .")};
    }
    return {};
}

// Writes the tax cells of one line from its amount, the bill type and the rates of its class. The
// amount must be up to date before the call. Nothing is carried over from the tax cells' earlier
// contents, so it may be run on the same line as often as needed.
void Tax_Line(const Line_Layout &l, XArray &lines, int row, const QString &billType, const Gst_Rates &rates)
{
    const Line_Tax_Columns &t = l.tax;
    if (!t.present())
        return;
    const double amount = Number_Of(lines.value(row, l.amount));
    const Gst_Split g = Compute_Gst_Split(amount, billType, rates);
    const QString money = QStringLiteral("0.00");
    lines.setValue(row, t.taxPer, Format_Number(g.taxPer, money));
    lines.setValue(row, t.taxAmount, Format_Number(g.taxAmount, money));
    lines.setValue(row, t.cgstPer, Format_Number(g.cgstPer, money));
    lines.setValue(row, t.cgst, Format_Number(g.cgst, money));
    lines.setValue(row, t.sgstPer, Format_Number(g.sgstPer, money));
    lines.setValue(row, t.sgst, Format_Number(g.sgst, money));
    lines.setValue(row, t.igstPer, Format_Number(g.igstPer, money));
    lines.setValue(row, t.igst, Format_Number(g.igst, money));
    // The net takes the tax back from its cell, already rounded to paise, so it agrees with the
    // figures on the line: an amount of 250.00 with a tax of 45.00 gives 295.00.
    lines.setValue(row, t.net, Round_Half_Away(Number_Of(lines.value(row, t.taxAmount)) + amount, 2));
}

Line_Gst_Totals Sum_Line_Gst(const Line_Layout &l, const XArray &lines)
{
    Line_Gst_Totals s;
    const Line_Tax_Columns &t = l.tax;
    if (!t.present())
        return s;
    // Tax figures are rounded line by line before they are added, so the totals match the lines as
    // shown: two taxes of 2.344 give 2.34 + 2.34 = 4.68, where rounding their plain sum of 4.688
    // would give 4.69.
    auto rounded = [&](int row, int column) { return Round_Half_Away(Number_Of(lines.value(row, column)), 2); };
    for (int row = 0; row < lines.rowCount(); ++row) {
        // An array narrower than the layout has no net column to read. Its width is the same for
        // each row, so the loop ends at the first one with nothing added.
        if (lines.columnCount() <= t.net)
            break;
        s.amount += Number_Of(lines.value(row, l.amount));
        s.tax += rounded(row, t.taxAmount);
        s.cgst += rounded(row, t.cgst);
        s.sgst += rounded(row, t.sgst);
        s.igst += rounded(row, t.igst);
        s.net += Number_Of(lines.value(row, t.net));
    }
    // Adding doubles leaves tiny binary fractions behind, which this last rounding takes off.
    for (double *v : {&s.amount, &s.tax, &s.cgst, &s.sgst, &s.igst, &s.net})
        *v = Round_Half_Away(*v, 2);
    return s;
}

// Adds the pieces up to one line for each pair of size range and item: piece rows of 10 and 15 for
// the same pair make a line of 25. Pieces whose item or range is not in its master table are
// dropped by the inner joins. The lines come without a rate or an amount.
QVector<Rebuilt_Line> Rebuild_Lines_From_Pieces(db::Connection &conn, qint64 invoiceId)
{
    // An item may be saved without a unit: its pieces still make a line.
    const db::Recordset rs = conn.execute(
        QStringLiteral("Select lengthrangemaster.Autotrno as lrAuto,lengthrangemaster.Name as LrName,ItemMaster.Autotrno as ItemAuto,"
                       "ItemMaster.ItemCode,ItemMaster.ItemDesc,UnitMast.Autotrno as UnitAuto,UnitMast.Code,ItemMaster.OpRate as RatePer,"
                       "Sum(Qty) as Qty,Sum(QtyCFT) as CFT From Inv_Multisub Inner join ItemMaster on ItemMaster.Autotrno=Inv_Multisub.ItemAuto"
                       " Left join UnitMast on UnitMast.AutoTrno=ItemMaster.UnitAuto Inner join lengthrangemaster on"
                       " lengthrangemaster.Autotrno=Inv_Multisub.LrAuto  Where MainAuto=")
        + QString::number(invoiceId) + QStringLiteral(" Group by lengthrangemaster.Autotrno,ItemMaster.Autotrno"));
    QVector<Rebuilt_Line> out;
    for (int i = 0; i < rs.recordCount(); ++i) {
        // Fields are found by name. Three of the joined tables have an Autotrno, so the aliases in
        // the statement keep them apart and must match the names asked for here.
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

// Gives what is still open on the order: a line of 100 with 40 in SaleQty is returned as 60, and
// one with all 100 in SaleQty is not returned. The rate is the order's own, while the rate basis
// comes from the item's OpRate.
QVector<Pending_Order_Line> Pending_Order_Lines(db::Connection &conn, qint64 orderId)
{
    // Lines of an item without a unit are pending too.
    const db::Recordset rs = conn.execute(
        QStringLiteral("Select ItemMaster.Autotrno,ItemMaster.ItemCode,ItemMaster.ItemDesc,UnitMast.Autotrno as UnitAuto,UnitMast.Code,"
                       "Po_Sub.Qty,Po_Sub.SaleQty,Po_Sub.Rate,ItemMaster.OpRate From Po_SUb Inner join ItemMaster on"
                       " ItemMaster.Autotrno=Po_Sub.ItemAuto Left join UnitMast on UnitMast.AutoTrno=ItemMaster.UnitAuto"
                       " Where QTy - SaleQty > 0 And  MAinAuto=")
        + QString::number(orderId));
    QVector<Pending_Order_Line> out;
    for (int i = 0; i < rs.recordCount(); ++i) {
        auto v = [&](const char *name) { return rs.valueAt(i, rs.fieldIndex(QLatin1String(name))); };
        Pending_Order_Line l;
        l.item = v("Autotrno").toLongLong();
        l.itemCode = db::Recordset::toText(v("ItemCode"));
        l.itemDesc = db::Recordset::toText(v("ItemDesc"));
        l.unit = v("UnitAuto").toLongLong();
        l.unitCode = db::Recordset::toText(v("Code"));
        l.pending = Number_Of(v("Qty")) - Number_Of(v("SaleQty"));
        // Passed on as read, not through Number_Of, so that a blank rate is still blank when
        // Fill_From_Order tests for it.
        l.rate = v("Rate");
        l.ratePer = v("OpRate");
        out << l;
    }
    return out;
}

// ---- the grid ---------------------------------------------------------------

Lines_Grid::Lines_Grid(DataGrid *grid, XArray *array, const Line_Layout &layout, QObject *parent)
    : Entry_Grid(grid, array, parent), m_layout(layout)
{
    m_grid->setProperty("Tag", layout.tag);
}

// Builds the grid's columns from the layout and ends with Reset, so the grid is left with one
// blank line. Hidden columns are added too: grid column i must be layout column i, and leaving one
// out would shift all that follow. Starting from no columns lets it run again without doubling
// them.
void Lines_Grid::Setup()
{
    m_grid->setGridColumnCount(0);
    for (int i = 0; i < m_layout.columns.size(); ++i) {
        const Line_Column_Def &c = m_layout.columns.at(i);
        // Widths are given in twips, 15 to a pixel at 96 dpi, so 1500 makes 100 pixels. The lower
        // bound gives the hidden columns, set at 0, a width of 1.
        m_grid->addColumn(c.caption, c.field, qMax(1, c.twips / 15));
        Grid_Column &g = m_grid->column(i);
        g.visible = c.shown;
        g.numberFormat = c.format;
        g.lookup = c.lookup;
        g.locked = c.locked;
        g.backColor = c.backColor;
        g.figure = c.numeric;
        if (c.numeric)
            g.alignment = Qt::AlignRight | Qt::AlignVCenter;
        else if (c.centred)
            g.alignment = Qt::AlignCenter;
    }
    m_grid->applyColumns();
    m_grid->setOddRowColor(Ole_Color(Color_Scheme.Color_Grid_Odd_Row));
    Reset();
}

// Goes back to a single blank line. Removed_Ids is emptied as well, or lines taken off the last
// invoice would still be listed when the next one is saved.
void Lines_Grid::Reset()
{
    Removed_Ids.clear();
    m_array->clear();
    m_array->redim(1, m_layout.columnCount());
    // The first line gets its number here, and Append_Line counts on from it.
    if (m_layout.serial >= 0)
        m_array->setValue(0, m_layout.serial, 1);
    m_grid->setArray(m_array);
    if (m_layout.keyed) {
        // A fresh line is keyed from its item on; the cursor must not be
        // left in an empty quantity it could not be moved out of.
        m_filling = true;
        m_grid->setCurrentCell(0, m_layout.item);
        m_filling = false;
    }
    m_grid->refresh();
}

void Lines_Grid::Load(qint64 invoiceId)
{
    Load_Rows(m_layout.loadSql(invoiceId), m_layout.columnCount());
}

// Passes the same statement as Load, so an array position stands for the same field in both
// directions.
Grid_Save_Result Lines_Grid::Save(qint64 invoiceId, db::Connection &conn)
{
    return Save_Rows(m_layout.loadSql(invoiceId), conn, invoiceId);
}

// Replaces the lines by those worked out from the pieces. It writes the size range, CFT and unit
// positions without testing them, so it suits only a layout that has all three. An empty list
// still leaves one blank row. Rates and amounts stay blank, which is why the cursor ends on the
// first rate.
void Lines_Grid::Fill(const QVector<Rebuilt_Line> &rebuilt, qint64 invoiceId)
{
    const Line_Layout &l = m_layout;
    m_array->clear();
    m_array->redim(qMax<int>(1, rebuilt.size()), l.columnCount());
    m_grid->reBind();
    // These cells hold ids; with translation on, the grid shows the text that addValueItem pairs
    // with each id below.
    for (int c : {l.item, l.description, l.range, l.unit})
        if (c >= 0)
            m_grid->setTranslate(c, true);
    for (int r = 0; r < rebuilt.size(); ++r) {
        const Rebuilt_Line &line = rebuilt.at(r);
        m_array->setValue(r, Line_Column::Main, invoiceId);
        m_array->setValue(r, l.item, line.item);
        m_array->setValue(r, l.description, line.item);
        m_grid->addValueItem(l.item, line.item, line.itemCode);
        m_grid->addValueItem(l.description, line.item, line.itemDesc);
        m_array->setValue(r, l.range, line.range);
        m_grid->addValueItem(l.range, line.range, line.rangeName);
        m_array->setValue(r, l.quantity, line.qty);
        m_array->setValue(r, l.cft, line.cft);
        m_array->setValue(r, l.unit, line.unit);
        m_grid->addValueItem(l.unit, line.unit, line.unitCode);
        m_array->setValue(r, l.ratePer, line.ratePer);
    }
    m_grid->setArray(m_array);
    // While this is set Leave_Cell lets the cursor go without checking or repricing, so a move
    // made by the code is not treated as the user's.
    m_filling = true;
    m_grid->setCurrentCell(0, l.rate);
    m_filling = false;
    m_grid->refresh();
}

bool Lines_Grid::Fill_From_Order(const QVector<Pending_Order_Line> &pending, qint64 invoiceId)
{
    const Line_Layout &l = m_layout;
    // With nothing pending the lines on screen stay as they are, and false tells the caller so.
    if (pending.isEmpty())
        return false;
    m_grid->updateRow();
    // The lines the order's lines replace must not stay stored beside them.
    for (int r = 0; r < m_array->rowCount(); ++r) {
        const QString id = db::Recordset::toText(m_array->value(r, Line_Column::Id)).trimmed();
        if (!id.isEmpty() && id.toLongLong() > 0)
            Removed_Ids << id.toLongLong();
    }
    m_array->clear();
    // Fill needs a lower bound of 1 here; this method does not, as an empty list has already
    // returned.
    m_array->redim(pending.size(), l.columnCount());
    m_grid->reBind();
    for (int c : {l.item, l.description, l.unit})
        if (c >= 0)
            m_grid->setTranslate(c, true);
    for (int r = 0; r < pending.size(); ++r) {
        const Pending_Order_Line &line = pending.at(r);
        m_array->setValue(r, Line_Column::Main, invoiceId);
        m_array->setValue(r, l.item, line.item);
        m_array->setValue(r, l.description, line.item);
        m_grid->addValueItem(l.item, line.item, line.itemCode);
        m_grid->addValueItem(l.description, line.item, line.itemDesc);
        if (l.ratePer >= 0)
            m_array->setValue(r, l.ratePer, line.ratePer);
        if (l.unit >= 0) {
            m_array->setValue(r, l.unit, line.unit);
            m_grid->addValueItem(l.unit, line.unit, line.unitCode);
        }
        m_array->setValue(r, l.quantity, db::Sql_Number(line.pending));
        m_array->setValue(r, l.rate, line.rate);
        // Each line is priced as it is drawn, so the totals shown are what
        // the save stores without a row being visited; a line without a
        // rate is left for the save's check to ask for one.
        if (!Is_Blank(line.rate))
            Reprice_Line(l, *m_array, r, l.rate);
    }
    // Comes after the loop because each line's tax needs its amount, and before the callback at
    // the end, so the totals are taken from priced and taxed lines.
    Tax_All();
    m_grid->setArray(m_array);
    m_filling = true;
    m_grid->setCurrentCell(0, l.quantity);
    m_filling = false;
    m_grid->refresh();
    if (Amounts_Changed)
        Amounts_Changed();
    return true;
}

// Brings the line up to date after a value was committed to one of its cells: amount first, then
// the tax that depends on it, then the callback, so whoever adds up the totals finds both in
// place. Outside entry, or for a row that is not in the array, it does nothing.
void Lines_Grid::Cell_Committed(int row, int column)
{
    if (!Entry() || row < 0 || row >= m_array->rowCount())
        return;
    Reprice_Line(m_layout, *m_array, row, column);
    // A line's GST follows its amount and its class at once, so what the
    // grid shows is what the line will be stored with.
    if (m_layout.tax.present())
        Tax_Row(row);
    m_grid->refresh();
    if (Amounts_Changed)
        Amounts_Changed();
}

// Answers whether the cursor may leave the cell; false holds it there. When it may, the line goes
// through the same steps as in Cell_Committed.
bool Lines_Grid::Leave_Cell(int row, int column)
{
    if (m_filling || !Entry() || row < 0 || row >= m_array->rowCount())
        return true;
    // The typed value has to be in the array before the check and the repricing read it.
    m_grid->updateRow();
    // Only layouts with a message are held to a measure other than 0: a CMT line is stopped at its
    // CMT, a general line at its Qty.
    if (!m_layout.emptyQuantityMessage.isEmpty() && column == m_layout.priced
        && Number_Of(m_array->value(row, m_layout.priced)) == 0) {
        Msg_Box(m_layout.emptyQuantityMessage, vbInformation, QString());
        return false;
    }
    Reprice_Line(m_layout, *m_array, row, column);
    if (m_layout.tax.present())
        Tax_Row(row);
    m_grid->refresh();
    if (Amounts_Changed)
        Amounts_Changed();
    return true;
}

// Adds a line at the end, puts the cursor in the given column and returns the new row. The line's
// invoice id comes from the Document_Id callback, or is 0 when none is set.
int Lines_Grid::Append_Line(int column)
{
    const Line_Layout &l = m_layout;
    m_grid->updateRow();
    // An array narrower than the layout is widened first, as the writes below address columns by
    // the layout's positions.
    if (m_array->columnCount() < l.columnCount())
        m_array->redim(m_array->rowCount(), l.columnCount());
    m_array->appendRow();
    const int added = m_array->rowCount() - 1;
    m_array->setValue(added, Line_Column::Main, Document_Id ? Document_Id() : 0);
    // The rate counts per single unit until an item brings its own basis.
    if (l.ratePer >= 0)
        m_array->setValue(added, l.ratePer, 1);
    if (l.serial >= 0) {
        // The last line's number, whatever lines were removed before it.
        const qint64 last = added > 0 ? qint64(Number_Of(m_array->value(added - 1, l.serial))) : 0;
        // Lines numbered 1, 2 and 4 are followed by 5; a grid emptied of its lines starts again at
        // 1.
        m_array->setValue(added, l.serial, last + 1);
    }
    m_grid->reBind();
    m_grid->setCurrentCell(added, column);
    m_grid->refresh();
    return added;
}

// Takes the line off the grid but deletes nothing in the database. The id of a stored line is put
// on Removed_Ids, to be dealt with when the invoice is saved; a line that was not yet stored has
// no id and simply goes.
void Lines_Grid::Remove_Current()
{
    const int row = m_grid->row();
    if (row < 0 || row >= m_array->rowCount())
        return;
    if (m_layout.removeAsks
        && Msg_Box(QStringLiteral("Are You sure to Delete this Record.. ? "), vbQuestion | vbYesNo, QString()) != vbYes)
        return;
    const QString id = db::Recordset::toText(m_array->value(row, Line_Column::Id)).trimmed();
    if (!id.isEmpty()) {
        // A stored line that other rows still name stays (the guard said why).
        if (!m_layout.deleteGuard.isEmpty() && !Check_Delete_Allowed(m_layout.deleteGuard, Year_Conn, id))
            return;
        Removed_Ids << id.toLongLong();
    }
    m_array->deleteRow(row);
    m_grid->reBind();
    m_grid->refresh();
    // The totals lose the line at once, not when a cell is next left.
    if (Amounts_Changed)
        Amounts_Changed();
}

// Fills a line from its item; the layout's itemFollowUp decides which cells. Values already in
// those cells are overwritten, which is why Key_Down calls this only when the item has changed. A
// line without an item is left alone.
void Lines_Grid::Item_Defaults(int row)
{
    const QString item = QString::number(qint64(Number_Of(m_array->value(row, m_layout.item))));
    if (Number_Of(item) <= 0)
        return;
    auto of = [&](const char *column) {
        return Get_Field_Value(QStringLiteral("itemmaster"), Year_Conn, QStringLiteral("autotrno"), item, QLatin1String(column));
    };
    const Item_Follow_Up follow = m_layout.itemFollowUp;
    if (follow == Item_Follow_Up::Unit_Basis_And_Sale_Rate || follow == Item_Follow_Up::Unit_Per_One
        || follow == Item_Follow_Up::Unit_And_Sale_Rate || follow == Item_Follow_Up::Unit_Basis_Sale_Rate_And_Gst_Class) {
        const QString unit = of("UnitAuto");
        // Written even when the item has no unit, so that the unit of the item before it does not
        // stay on the line.
        m_array->setValue(row, m_layout.unit, unit);
        if (Number_Of(unit) > 0) {
            m_grid->setTranslate(m_layout.unit, true);
            m_grid->addValueItem(m_layout.unit, unit,
                                 Get_Field_Value(QStringLiteral("UnitMast"), Year_Conn, QStringLiteral("autotrno"), unit, QStringLiteral("Code")));
        }
    }
    switch (follow) {
    case Item_Follow_Up::Unit_Basis_And_Sale_Rate:
        m_array->setValue(row, m_layout.ratePer, of("OpRate"));
        m_array->setValue(row, m_layout.rate, of("SaleRate"));
        break;
    case Item_Follow_Up::Unit_Basis_Sale_Rate_And_Gst_Class: {
        m_array->setValue(row, m_layout.ratePer, of("OpRate"));
        m_array->setValue(row, m_layout.rate, of("SaleRate"));
        // An item without a class of its own leaves the line without one.
        const QString gstClass = of("GSTAuto");
        const int column = m_layout.tax.taxClass;
        if (Number_Of(gstClass) > 0) {
            m_array->setValue(row, column, gstClass);
            m_grid->setTranslate(column, true);
            m_grid->addValueItem(column, gstClass,
                                 Get_Field_Value(QStringLiteral("FormMast"), Year_Conn, QStringLiteral("autotrno"), gstClass, QStringLiteral("Code")));
        } else {
            m_array->setValue(row, column, QVariant());
        }
        // Needed for a line that has no measure yet, which the repricing below passes over. A
        // counted line is taxed again there on its new amount.
        Tax_Row(row);
        break;
    }
    case Item_Follow_Up::Unit_Per_One:
        m_array->setValue(row, m_layout.ratePer, 1);
        break;
    case Item_Follow_Up::Rate_Basis:
        m_array->setValue(row, m_layout.ratePer, of("OpRate"));
        break;
    case Item_Follow_Up::Unit_And_Sale_Rate:
        m_array->setValue(row, m_layout.rate, of("SaleRate"));
        break;
    case Item_Follow_Up::None:
        break;
    }
    // A line already counted takes its new item's rate into its amount.
    if (m_layout.priced >= 0 && m_layout.rate >= 0 && !Is_Blank(m_array->value(row, m_layout.priced))
        && !Is_Blank(m_array->value(row, m_layout.rate))) {
        // Naming the rate column makes the amount follow the new rate. Naming the amount column
        // would do the reverse and work the old amount back into the rate.
        Reprice_Line(m_layout, *m_array, row, m_layout.rate);
        Tax_Row(row);
        if (Amounts_Changed)
            Amounts_Changed();
    }
    m_grid->refresh();
}

void Lines_Grid::Key_Down(int keyCode)
{
    if (!Entry() || !m_grid->allowUpdate())
        return;
    const Line_Layout &l = m_layout;
    // Lines that are not keyed one by one have no insert, delete or lookup here; Enter on the
    // amount is the one key acted on.
    if (!l.keyed) {
        // Enter on an amount goes to the next line's rate (the grid's own
        // Enter then moves from its unit to the rate); the last line stays.
        if (keyCode == DataGrid::Code_Enter && m_grid->col() == l.amount && m_grid->row() + 1 < m_array->rowCount()) {
            m_grid->updateRow();
            m_grid->setCurrentCell(m_grid->row() + 1, l.unit);
            m_grid->setFocus();
        }
        return;
    }
    // While the callback reports true, Insert adds no line and Enter and F10 look nothing up.
    // Without a callback the rows count as free.
    const bool fixed = Rows_Fixed && Rows_Fixed();
    switch (keyCode) {
    case DataGrid::Code_Delete:
        m_grid->swallowKey();
        Remove_Current();
        break;
    case DataGrid::Code_Insert:
        m_grid->swallowKey();
        if (!fixed)
            Append_Line(l.appendColumn);
        break;
    case DataGrid::Code_F10:
    case DataGrid::Code_Enter:
        if (!fixed) {
            const int lookedUp = m_grid->row();
            const QVariant itemBefore = lookedUp >= 0 && lookedUp < m_array->rowCount() ? m_array->value(lookedUp, l.item) : QVariant();
            Lookup_Grid_Cell(m_grid, l.lookupColumns, m_grid->row(), keyCode, *m_array, Year_Conn, QStringLiteral("Mainconn"),
                             QString());
            // Read again because the lookup may leave the cursor elsewhere. itemBefore belongs to
            // the row looked up, so on any other row the item is taken as changed without
            // comparing.
            const int row = m_grid->row(), column = m_grid->col();
            // Only a line whose item changed takes the item's unit and rates:
            // Enter passing over a priced line keeps what was keyed on it.
            if (l.itemFollowUp != Item_Follow_Up::None && row >= 0 && row < m_array->rowCount() && (column == l.item || column == l.description)
                && (row != lookedUp || m_array->value(row, l.item) != itemBefore))
                Item_Defaults(row);
        }
        if (l.rateEnterOffersLine && keyCode == DataGrid::Code_Enter && m_grid->col() == l.rate) {
            // Puts the rate just typed into the array before the question comes up and a new line
            // is added.
            m_grid->updateRow();
            if (Msg_Box(QStringLiteral("Do You Want to add another records...? "), vbQuestion | vbYesNo, QString()) == vbYes) {
                // The new line's cursor stays where it is put, not one cell on.
                m_grid->swallowKey();
                Append_Line(l.appendColumn);
            }
        }
        m_grid->setFocus();
        m_grid->updateRow();
        break;
    default:
        break;
    }
}

// Taxes one line by the class it carries, reading that class's rates on each call. Layouts without
// tax columns return at once, so Item_Defaults can call it for any layout. Without a Bill_Type
// callback the bill type is passed as an empty text.
void Lines_Grid::Tax_Row(int row)
{
    if (!m_layout.tax.present() || row < 0 || row >= m_array->rowCount())
        return;
    if (m_array->columnCount() < m_layout.columnCount())
        m_array->redim(m_array->rowCount(), m_layout.columnCount());
    const qint64 gstClass = qint64(Number_Of(m_array->value(row, m_layout.tax.taxClass)));
    Tax_Line(m_layout, *m_array, row, Bill_Type ? Bill_Type() : QString(), Read_Gst_Rates(gstClass));
}

// Taxes all lines again from the amounts they have, without repricing them. It does not call
// Amounts_Changed, so a caller that shows totals must do so afterwards, as Fill_From_Order does.
void Lines_Grid::Tax_All()
{
    if (!m_layout.tax.present())
        return;
    m_grid->updateRow();
    if (m_array->columnCount() < m_layout.columnCount())
        m_array->redim(m_array->rowCount(), m_layout.columnCount());
    // One reading of each class for the whole invoice.
    QMap<qint64, Gst_Rates> classes;
    const QString billType = Bill_Type ? Bill_Type() : QString();
    for (int row = 0; row < m_array->rowCount(); ++row) {
        const qint64 gstClass = qint64(Number_Of(m_array->value(row, m_layout.tax.taxClass)));
        // An invoice of 20 lines in two classes reads rates twice, not 20 times.
        if (!classes.contains(gstClass))
            classes.insert(gstClass, Read_Gst_Rates(gstClass));
        Tax_Line(m_layout, *m_array, row, billType, classes.value(gstClass));
    }
    m_grid->refresh();
}

bool Lines_Grid::Current_Has_Item() const
{
    // A grid row below 0 counts as the first line. An array without rows then fails the bounds
    // test below and gives false.
    const int row = m_grid->row() < 0 ? 0 : m_grid->row();
    return row < m_array->rowCount() && !Is_Blank(m_array->value(row, m_layout.item));
}

// Adds up what is in the array, so a figure still being typed counts only once it has been
// committed there.
double Lines_Grid::Amount_Total() const
{
    return Sum_Column(*m_array, m_layout.amount);
}

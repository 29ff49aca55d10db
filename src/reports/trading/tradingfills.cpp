#include "reports/trading/tradingfills.h"

#include "core/booksmoment.h"
#include "core/rounding.h"
#include "core/scratch.h"
#include "core/session.h"
#include "lookup/marker.h"
#include "platform/report/quantity.h"
#include "reports/trading/tradingqueries.h"
#include "schema/stocklines.h"
#include "schema/unitmeasures.h"

#include <algorithm>
#include <utility>

namespace {

QString Lit(const QString &text)
{
    return QLatin1Char('\'') + db::Escape_Text(text) + QLatin1Char('\'');
}

QString Owner_Is(const QString &owner)
{
    return QStringLiteral("WsKey = ") + Lit(owner);
}

// The items a fill is of: those marked, or with markEveryItem every one.
// "All" marks them only once its fill is done, each mark in a transaction
// of its own: marks written in the fill's would keep every item's row from
// a clerk's save until the fill ends, and a fill that fails leaves the
// earlier marks.
QString Chosen_Items(const QString &marker, bool markEveryItem);

// The party of a stock ledger's cost adjustment ("CA").
const QString Cost_Adjustment_Party = QStringLiteral("EARLIER ISSUES AT YEAR'S COST");

// One workstation's fill of its own copy of a scratch table of the year
// (core/scratch.h), in one transaction: the owner's earlier rows go as it
// commits. The books are read by one statement of the work, without locks
// (core/booksmoment.h); its other statements work from the copy alone, or
// write its rows through the build (Scratch_Build::fill).
template <typename Work>
void Run_Fill(db::Connection &conn, const Scratch_Copy &table, const QString &owner, Work work)
{
    Scratch_Build scratch(conn, QString(), QVector<Scratch_Copy>{table}, owner);
    Books_Fill_Transaction tx(conn);
    scratch.empty();
    work(scratch);
    tx.commit();
    scratch.keep();
}

// The lines the stock reads, kind by kind (schema/stocklines.h).
using Line_Kind = Stock_Line_Kind;
constexpr const auto &Kinds = Stock_Line_Kinds;
constexpr const Line_Kind &Purchase_Lines = Stock_Purchase_Lines;
constexpr const Line_Kind &Sale_Lines = Stock_Sale_Lines;

// A table of the connection's own database (`database` empty) or of another
// on the same server.
QString Table_In(const QString &database, const char *table)
{
    if (database.isEmpty())
        return QLatin1String(table);
    return QLatin1Char('`') + QString(database).replace(QLatin1Char('`'), QStringLiteral("``")) + QStringLiteral("`.")
        + QLatin1String(table);
}

} // namespace

QString Year_Lines_Read_Settings(db::Connection &conn, const QString &database)
{
    // The server's estimate of the largest kind's lines: a hint, read in
    // no time, that sizes the memory and never decides a row.
    const qint64 lines =
        conn.scalar(QStringLiteral("SELECT IFNULL(MAX(TABLE_ROWS), 0) FROM information_schema.TABLES WHERE TABLE_SCHEMA = ")
                    + (database.isEmpty() ? QStringLiteral("DATABASE()") : Lit(database))
                    + QStringLiteral(" AND LOWER(TABLE_NAME) IN ('inv_sub', 'pur_sub', 'cr_sub', 'db_sub')"))
            .toLongLong();
    const qint64 mb = 1024 * 1024;
    const qint64 join = std::clamp<qint64>(lines * 40, 8 * mb, 512 * mb), memory = std::clamp<qint64>(lines * 256, 16 * mb, 4096 * mb);
    return QStringLiteral("SET STATEMENT join_cache_level=4, join_buffer_size=%1, join_buffer_space_limit=%2, tmp_memory_table_size=%3, "
                          "max_heap_table_size=%3, optimizer_switch='optimize_join_buffer_size=off,split_materialized=off' FOR ")
        .arg(join)
        .arg(4 * join)
        .arg(memory);
}

namespace {

// Whether a unit row joined as `alias` is the cubic metre, by its measure
// (schema/unitmeasures.h). Only the two volumes are converted, one into the
// other; an item kept in any other unit takes its lines as they were keyed.
QString Metric_Unit_Sql(const QString &alias)
{
    return Unit_Measures_Sql(alias, Unit_Measure::Cubic_Metres);
}

// Whether a unit row joined as `alias` is the cubic foot, by its measure.
QString Feet_Unit_Sql(const QString &alias)
{
    return Unit_Measures_Sql(alias, Unit_Measure::Cubic_Feet);
}

// The items counted in pieces (Count_Unit_Sql) and those kept in cubic
// metres and in cubic feet, each as a list of ids ("" for none), read
// together once per fill: testing the units' texts line by line would cost
// a fill of the year's lines more than its grouping does.
struct Item_Units {
    QString counted, metric, feet;
};
Item_Units Item_Units_Of(db::Connection &conn, const QString &database = QString())
{
    const QString counted = Count_Unit_Sql(QStringLiteral("u"));
    const QString metric = Metric_Unit_Sql(QStringLiteral("u"));
    const QString feet = Feet_Unit_Sql(QStringLiteral("u"));
    const db::Recordset rs = conn.execute(QStringLiteral("Select ItemMaster.Autotrno,") + counted + QLatin1Char(',') + metric
                                          + QStringLiteral(" From ") + Table_In(database, "ItemMaster") + QStringLiteral(" ItemMaster Left Join ")
                                          + Table_In(database, "UnitMast") + QStringLiteral(" u On u.Autotrno=ItemMaster.UnitAuto Where ")
                                          + counted + QStringLiteral(" or ") + metric + QStringLiteral(" or ") + feet);
    QStringList countedIds, metricIds, feetIds;
    for (int r = 0; r < rs.recordCount(); ++r)
        (rs.valueAt(r, 1).toInt() != 0 ? countedIds : rs.valueAt(r, 2).toInt() != 0 ? metricIds : feetIds)
            << QString::number(rs.valueAt(r, 0).toLongLong());
    return {countedIds.join(QLatin1Char(',')), metricIds.join(QLatin1Char(',')), feetIds.join(QLatin1Char(','))};
}

// A figure kept in doubles as the decimal it stands for (a double's noise
// beyond twelve decimals dropped), rounded half away from zero: values to
// the paisa, as the documents show them. The valuation works on these, so
// each step takes the value the page prints for the step before it.
QString Decimal_Of(const QString &expr, int decimals)
{
    return QStringLiteral("round(cast(ifnull(") + expr + QStringLiteral(",0) as decimal(36,12)),") + QString::number(decimals)
        + QLatin1Char(')');
}

const QString Cubic_Feet_Per_Metre = Cubic_Feet_Per_Cubic_Metre_Text();

QString Headed_In_Metres(const Line_Kind &k, const QString &lines, const QString &billMode)
{
    return Headed_In_Metres_Sql(k, lines, billMode);
}

// Whether a line's volume is in cubic metres, and whether in cubic feet: as
// the windows head it, or as the measure it was keyed in says where a
// change of its unit's measure kept it (KeyedIn, masters/unitlines.h). A
// line keyed in its unit as keyed is in neither.
QString Keyed_In_Metres(const Line_Kind &k, const QString &lines, const QString &billMode)
{
    return QStringLiteral("if(") + lines + QStringLiteral(".KeyedIn is null,") + Headed_In_Metres(k, lines, billMode) + QLatin1Char(',')
        + lines + QStringLiteral(".KeyedIn='") + Measure_Code(Unit_Measure::Cubic_Metres) + QStringLiteral("')");
}
QString Keyed_In_Feet(const Line_Kind &k, const QString &lines, const QString &billMode)
{
    return QStringLiteral("if(") + lines + QStringLiteral(".KeyedIn is null,not ") + Headed_In_Metres(k, lines, billMode) + QLatin1Char(',')
        + lines + QStringLiteral(".KeyedIn='") + Measure_Code(Unit_Measure::Cubic_Feet) + QStringLiteral("')");
}

// The decimals a converted quantity keeps: a document that prints each
// line takes it to the thousandth it prints, as an amount is taken to the
// paisa, so its lines add up to its totals; the stock keeps the timber
// whole, so that a change of measure values the same timber at the same
// cost.
constexpr int Printed_Line_Decimals = 3;
constexpr int Stock_Decimals = 12;

// A line's volume in its item's unit: a volume keyed in cubic metres for an
// item kept in cubic feet (`feet`, a condition on the line's item; "" for
// none) in cubic feet, one keyed in cubic feet for an item kept in cubic
// metres (`metric`) in cubic metres, and every other as it was keyed; a
// converted volume to `decimals`.
QString Volume_Of(const Line_Kind &k, const QString &lines, const QString &metric, const QString &feet, const QString &billMode,
                  int decimals = Printed_Line_Decimals)
{
    const QString cft = lines + QStringLiteral(".CFT");
    QString volume = cft;
    if (!feet.isEmpty())
        volume = QStringLiteral("if(") + feet + QStringLiteral(" and ") + Keyed_In_Metres(k, lines, billMode) + QLatin1Char(',')
            + Decimal_Of(cft + QLatin1Char('*') + Cubic_Feet_Per_Metre, decimals) + QLatin1Char(',') + volume + QLatin1Char(')');
    if (!metric.isEmpty())
        volume = QStringLiteral("if(") + metric + QStringLiteral(" and ") + Keyed_In_Feet(k, lines, billMode) + QLatin1Char(',')
            + Decimal_Of(cft + QLatin1Char('/') + Cubic_Feet_Per_Metre, decimals) + QLatin1Char(',') + volume + QLatin1Char(')');
    return volume;
}

// A line's Qty in its item's unit: kept in one volume (KeyedIn) for an
// item now kept in the other (`metric`, `feet` as Volume_Of takes them),
// converted to `decimals`; as keyed otherwise. An item counted in pieces is
// kept in neither volume, so its pieces stay pieces.
QString Qty_Of(const QString &lines, const QString &metric, const QString &feet, int decimals = Printed_Line_Decimals)
{
    const QString qty = QStringLiteral("ifnull(") + lines + QStringLiteral(".Qty,0)");
    const QString keyedIn = lines + QStringLiteral(".KeyedIn='");
    QString read = qty;
    if (!feet.isEmpty())
        read = QStringLiteral("if(") + feet + QStringLiteral(" and ") + keyedIn + Measure_Code(Unit_Measure::Cubic_Metres)
            + QStringLiteral("',") + Decimal_Of(qty + QLatin1Char('*') + Cubic_Feet_Per_Metre, decimals) + QLatin1Char(',') + read + QLatin1Char(')');
    if (!metric.isEmpty())
        read = QStringLiteral("if(") + metric + QStringLiteral(" and ") + keyedIn + Measure_Code(Unit_Measure::Cubic_Feet)
            + QStringLiteral("',") + Decimal_Of(qty + QLatin1Char('/') + Cubic_Feet_Per_Metre, decimals) + QLatin1Char(',') + read + QLatin1Char(')');
    return read;
}

// A kind's line quantity in its item's unit (Count_Unit_Sql), the
// counting items and the volumes' items given by their ids, as the stock
// counts it: the volume as Volume_Of gives it, converted whole.
QString Quantity_Of(const Line_Kind &k, const QString &countedIds, const QString &lines, const Item_Units &volumes, const QString &billMode)
{
    const auto among = [&](const QString &ids) {
        return ids.isEmpty() ? QString() : lines + QStringLiteral(".ItemAuto in (") + ids + QLatin1Char(')');
    };
    const QString qty = Qty_Of(lines, among(volumes.metric), among(volumes.feet), Stock_Decimals);
    if (k.volume == Volume_Column::None)
        return qty;
    const QString counted = countedIds.isEmpty() ? QString() : among(countedIds) + QStringLiteral(" or ");
    return QStringLiteral("if(") + counted + QStringLiteral("ifnull(") + lines + QStringLiteral(".CFT,0)=0,") + qty + QLatin1Char(',')
        + Volume_Of(k, lines, among(volumes.metric), among(volumes.feet), billMode, Stock_Decimals) + QLatin1Char(')');
}

// A line that gives an item counted in pieces a volume and no pieces: it
// cannot be counted in its item's unit. "" for a kind without volumes.
QString Uncounted_Line(const Line_Kind &k, const QString &countedIds, const QString &lines)
{
    if (k.volume == Volume_Column::None || countedIds.isEmpty())
        return {};
    return QStringLiteral("(") + lines + QStringLiteral(".ItemAuto in (") + countedIds + QStringLiteral(") and ifnull(") + lines
        + QStringLiteral(".Qty,0)=0 and ifnull(") + lines + QStringLiteral(".CFT,0)<>0)");
}

// The condition that keeps a fill to some items (ids, comma-separated) on
// a column that holds an item's id; none where every item is filled.
QString Items_Among(const QString &column, const QString &items)
{
    return items.isEmpty() ? QString() : QStringLiteral(" And ") + column + QStringLiteral(" In (") + items + QLatin1Char(')');
}

// A line's amount to the paisa, as its document shows it: a sum of lines
// and a bill's row of the stock ledger then add up to the same paisa.
QString Line_Amount(const QString &lines)
{
    return Decimal_Of(lines + QStringLiteral(".Amount"), 2);
}

// The quotient of a value by a quantity, or 0 where there is no quantity.
QString At_Cost(const QString &quantity, const QString &value, const QString &basisQuantity)
{
    return QStringLiteral("if(") + basisQuantity + QStringLiteral("=0,0,") + quantity + QStringLiteral("*") + value + QStringLiteral("/")
        + basisQuantity + QLatin1Char(')');
}

// What a weighted average cost is drawn from over the year up to a day:
// the opening and the purchases net of the debit notes. Stock below
// nothing at the opening is a hole that the purchases fill first, so it
// stays out of the cost; where nothing was bought into a stock not above
// nothing the last cost known stays, the opening's own (nothing without
// one). Expressions over the item's sums (s).
struct Cost_Basis {
    QString quantity, value;
    QString kept; // true where the last cost stays for want of a basis
};
Cost_Basis Basis_Of(const QString &purchased, const QString &paid, const QString &returned, const QString &refunded)
{
    const QString bought = QStringLiteral("((") + purchased + QStringLiteral(")-(") + returned + QStringLiteral("))");
    const QString cost = QStringLiteral("((") + paid + QStringLiteral(")-(") + refunded + QStringLiteral("))");
    const QString withOpening = QStringLiteral("(s.mQty>0 and s.mQty+") + bought + QStringLiteral(">0)");
    const QString alone = QStringLiteral("(s.mQty<=0 and ") + bought + QStringLiteral(">0)");
    Cost_Basis b;
    b.quantity = QStringLiteral("if(") + withOpening + QStringLiteral(",s.mQty+") + bought + QStringLiteral(",if(") + alone + QLatin1Char(',')
        + bought + QStringLiteral(",s.mQty))");
    b.value = QStringLiteral("if(") + withOpening + QStringLiteral(",s.mValue+") + cost + QStringLiteral(",if(") + alone + QLatin1Char(',')
        + cost + QStringLiteral(",s.mValue))");
    b.kept = QStringLiteral("not (") + withOpening + QStringLiteral(" or ") + alone + QLatin1Char(')');
    return b;
}

// The bill a line that cannot be counted came on, as a message names it;
// "" where there is none.
QString Uncounted_Bill(const QString &purchase, const QString &sale)
{
    const auto named = [](const char *kind, const QString &bill) {
        return QStringLiteral("concat('") + QLatin1String(kind) + QStringLiteral(" ',") + bill + QStringLiteral(".BillNo,' of ',date_format(")
            + bill + QStringLiteral(".BillDate,'%d/%m/%Y'))");
    };
    return QStringLiteral("ifnull(") + named("purchase bill", purchase) + QStringLiteral(",ifnull(") + named("invoice", sale)
        + QStringLiteral(",''))");
}

// What a stock ledger's opening says it is: the item master's opening, or
// after lines of the year its stock valued at the cost of the year up to
// the day before From.
const QString Opening_Stock_Party = QStringLiteral("OPENING STOCK");
// What else a cost adjustment may stand for (Cost_Adjustment_Party).
const QString Opening_Shortfall_Party = QStringLiteral("OPENING SHORTFALL AT YEAR'S COST");
const QString Closing_At_Cost_Party = QStringLiteral("CLOSING AT YEAR'S COST");
QString Opening_At_Cost_Party(const QDate &from)
{
    return QStringLiteral("OPENING AT YEAR'S COST TO ") + from.addDays(-1).toString(QStringLiteral("dd/MM/yyyy"));
}

// Stock_Valuation_Sql with the items' units already read.
QString Valuation_Sql(const Item_Units &units, const QString &database, const QDate &from, const QDate &to, const QString &itemCondition,
                      const QString &items, const Held_Out &held)
{
    // Each kind's lines up to the period's end in one pass, summed per item
    // before From and within the period; the items are met only after the
    // sums, through a hash of the grouped rows.
    const QString &countedIds = units.counted;
    const QString before = QStringLiteral("h.BillDate<'") + Sql_Date(from) + QLatin1Char('\'');
    const QString amount = Line_Amount(QStringLiteral("l"));
    const QString last = Sql_Date(std::max(to, from.addDays(-1)));
    const char *aliases[] = {"pb", "sb", "cn", "dn"};
    QString joins;
    for (int n = 0; n < 4; ++n) {
        const Line_Kind &k = Kinds[n];
        const QString a = QLatin1String(aliases[n]), qty = Quantity_Of(k, countedIds, QStringLiteral("l"), units, QStringLiteral("h.BillMode"));
        const QString uncounted = Uncounted_Line(k, countedIds, QStringLiteral("l"));
        joins += QStringLiteral(" Left Join (Select l.ItemAuto,Sum(if(") + before + QLatin1Char(',') + qty + QStringLiteral(",0)) as bQty,Sum(if(")
            + before + QLatin1Char(',') + amount + QStringLiteral(",0)) as bAmount,Sum(if(") + before + QStringLiteral(",0,") + qty
            + QStringLiteral(")) as Qty,Sum(if(") + before + QStringLiteral(",0,") + amount + QStringLiteral(")) as Amount,")
            + (uncounted.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("Min(if(") + uncounted + QStringLiteral(",h.Autotrno,NULL))"))
            + QStringLiteral(" as Uncounted From ") + Table_In(database, k.lines) + QStringLiteral(" l Inner Join ") + Table_In(database, k.headers)
            + QStringLiteral(" h On h.Autotrno=l.MainAuto Where h.BillDate<='") + last + QLatin1Char('\'')
            + held.Not_Held(QLatin1String(k.headers), QStringLiteral("h.Autotrno"))
            + Items_Among(QStringLiteral("l.ItemAuto"), items) + QStringLiteral(" Group By l.ItemAuto) ") + a + QStringLiteral(" On ") + a
            + QStringLiteral(".ItemAuto=itemmaster.Autotrno");
    }
    // Quantities keep the cubic metres' fourth decimal and more: a stock
    // ledger's bills then add up to the summary's quantity exactly.
    const auto quantity = [](const QString &e) { return Decimal_Of(e, 9); };
    const auto v2 = [](const QString &e) { return Decimal_Of(e, 2); };
    const QString sums = QStringLiteral("Select itemmaster.Autotrno,itemmaster.ItemCode,itemmaster.ItemDesc,ifnull(itemmaster.HSNNo,'') as HSNNo,"
                                        "itemmaster.OpRate,")
        + quantity(QStringLiteral("itemmaster.OpQty")) + QStringLiteral(" as mQty,") + v2(QStringLiteral("itemmaster.OpValue")) + QStringLiteral(" as mValue,")
        + quantity(QStringLiteral("pb.bQty")) + QStringLiteral(" as bPurQty,") + v2(QStringLiteral("pb.bAmount")) + QStringLiteral(" as bPurValue,")
        + quantity(QStringLiteral("sb.bQty")) + QStringLiteral(" as bSaleQty,") + quantity(QStringLiteral("cn.bQty")) + QStringLiteral(" as bCrQty,")
        + quantity(QStringLiteral("dn.bQty")) + QStringLiteral(" as bDbQty,") + v2(QStringLiteral("dn.bAmount")) + QStringLiteral(" as bDbValue,")
        + quantity(QStringLiteral("pb.Qty")) + QStringLiteral(" as PurQty,") + v2(QStringLiteral("pb.Amount")) + QStringLiteral(" as PurValue,")
        + quantity(QStringLiteral("sb.Qty")) + QStringLiteral(" as SaleQty,") + v2(QStringLiteral("sb.Amount")) + QStringLiteral(" as SaleValue,")
        + quantity(QStringLiteral("cn.Qty")) + QStringLiteral(" as CrQty,") + v2(QStringLiteral("cn.Amount")) + QStringLiteral(" as CrValue,")
        + quantity(QStringLiteral("dn.Qty")) + QStringLiteral(" as DbQty,") + v2(QStringLiteral("dn.Amount"))
        + QStringLiteral(" as DbValue,pb.Uncounted as PurUncounted,sb.Uncounted as SaleUncounted From ") + Table_In(database, "ItemMaster")
        + QStringLiteral(" itemmaster") + joins + QStringLiteral(" Where ") + itemCondition + Items_Among(QStringLiteral("itemmaster.Autotrno"), items);
    // The closing at To is valued at the cost of the year up to To, whatever
    // day the period starts on; the opening at From at the cost of the year
    // up to From, as a period ending the day before closes it.
    const Cost_Basis opening = Basis_Of(QStringLiteral("s.bPurQty"), QStringLiteral("s.bPurValue"), QStringLiteral("s.bDbQty"), QStringLiteral("s.bDbValue"));
    const Cost_Basis year = Basis_Of(QStringLiteral("s.bPurQty+s.PurQty"), QStringLiteral("s.bPurValue+s.PurValue"), QStringLiteral("s.bDbQty+s.DbQty"),
                                     QStringLiteral("s.bDbValue+s.DbValue"));
    const QString bases = QStringLiteral("Select s.*,(s.mQty+s.bPurQty+s.bCrQty-s.bSaleQty-s.bDbQty) as OpQty,") + opening.quantity
        + QStringLiteral(" as bBasisQty,") + opening.value + QStringLiteral(" as bBasisValue,") + year.quantity + QStringLiteral(" as BasisQty,")
        + year.value + QStringLiteral(" as BasisValue,if(") + year.kept + QStringLiteral(",1,0) as NoCostBasis From (") + sums + QStringLiteral(") s");
    const auto atCost = [](const QString &q) { return At_Cost(q, QStringLiteral("o.BasisValue"), QStringLiteral("o.BasisQty")); };
    const QString openingAtCost = At_Cost(QStringLiteral("o.OpQty"), QStringLiteral("o.bBasisValue"), QStringLiteral("o.bBasisQty"));
    // Credit notes come in at the cost.
    const QString valued = QStringLiteral("Select o.*,") + openingAtCost + QStringLiteral(" as OpAtCost,round(") + openingAtCost
        + QStringLiteral(",2) as OpValue,(o.OpQty+o.PurQty+o.CrQty-o.SaleQty-o.DbQty) as ClQty,round(") + atCost(QStringLiteral("o.CrQty"))
        + QStringLiteral(",2) as CrCost From (") + bases + QStringLiteral(") o");
    const QString closed = QStringLiteral("Select o.*,round(") + atCost(QStringLiteral("o.ClQty")) + QStringLiteral(",2) as ClValue From (") + valued
        + QStringLiteral(") o");
    // The stock ledger values its rows at amounts (the opening, purchases
    // and debit notes) and the sales and credit notes at the cost, as the
    // value they move the stock to from the opening at its cost unrounded
    // and the amounts (CostBase); whatever the cost comes to beyond them is
    // its cost adjustment, an issue, nothing where the issues before From
    // went at the year's cost.
    const QString base = QStringLiteral("(o.OpAtCost+o.PurValue-o.DbValue)");
    QString uncounted = QStringLiteral("''"), bills;
    if (!countedIds.isEmpty()) {
        uncounted = Uncounted_Bill(QStringLiteral("up"), QStringLiteral("us"));
        bills = QStringLiteral(" Left Join ") + Table_In(database, "Pur_Mast") + QStringLiteral(" up On up.Autotrno=o.PurUncounted Left Join ")
            + Table_In(database, "Inv_Mast") + QStringLiteral(" us On us.Autotrno=o.SaleUncounted");
    }
    return QStringLiteral("Select o.Autotrno,o.ItemCode,o.ItemDesc,o.HSNNo,o.OpRate,o.OpQty,o.OpValue,o.PurQty,o.PurValue,o.SaleQty,"
                          "o.SaleValue,o.CrQty,o.CrValue,o.DbQty,o.DbValue,")
        + atCost(QStringLiteral("1.000000000000")) + QStringLiteral(" as CostRate,o.PurQty+o.CrQty as RecQty,o.PurValue+o.CrCost as RecValue,"
                                                       "o.SaleQty+o.DbQty as IssueQty,o.OpValue+o.PurValue+o.CrCost-o.ClValue as IssueValue,"
                                                       "o.ClQty,o.ClValue,o.NoCostBasis,if(o.bPurQty<>0 or o.bPurValue<>0 or "
                                                       "o.bSaleQty<>0 or o.bCrQty<>0 or o.bDbQty<>0 or o.bDbValue<>0,")
        + Lit(Opening_At_Cost_Party(from)) + QLatin1Char(',') + Lit(Opening_Stock_Party) + QStringLiteral(") as OpParty,")
        + base + QStringLiteral(" as CostBase,") + base + QLatin1Char('-') + atCost(QStringLiteral("o.SaleQty"))
        + QStringLiteral(" as CreditBase,o.OpValue+o.PurValue-o.DbValue+round(") + base + QLatin1Char('+')
        + atCost(QStringLiteral("(o.CrQty-o.SaleQty)")) + QStringLiteral(",2)-round(") + base + QStringLiteral(",2)-o.ClValue as CostAdjust,")
        + uncounted + QStringLiteral(" as Uncounted From (") + closed + QStringLiteral(") o") + bills;
}

} // namespace

QString Stock_Valuation_Sql(db::Connection &conn, const QString &database, const QDate &from, const QDate &to,
                            const QString &itemCondition, const QString &items, const Held_Out &held)
{
    return Valuation_Sql(Item_Units_Of(conn, database), database, from, to, itemCondition, items, held);
}

QString Sql_Date(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString Count_Unit_Sql(const QString &alias)
{
    return Unit_Measures_Sql(alias, Unit_Measure::Pieces);
}

QString Sale_Volume_In_Item_Unit_Sql(const QString &lines, const QString &billMode, const QString &unit)
{
    return Volume_Of(Sale_Lines, lines, Metric_Unit_Sql(unit), Feet_Unit_Sql(unit), billMode);
}

QString Purchase_Volume_In_Item_Unit_Sql(const QString &lines, const QString &unit)
{
    return Volume_Of(Purchase_Lines, lines, Metric_Unit_Sql(unit), Feet_Unit_Sql(unit), QString());
}

QString Qty_In_Item_Unit_Sql(const QString &lines, const QString &unit)
{
    return Qty_Of(lines, Metric_Unit_Sql(unit), Feet_Unit_Sql(unit));
}

QString Unit_Measure_Sql(const QString &alias)
{
    return QStringLiteral("(case when ") + Count_Unit_Sql(alias) + QStringLiteral(" then %1 when ").arg(int(Unit_Measure::Pieces))
        + Metric_Unit_Sql(alias) + QStringLiteral(" then %1 when ").arg(int(Unit_Measure::Cubic_Metres)) + Feet_Unit_Sql(alias)
        + QStringLiteral(" then %1 else %2 end)").arg(int(Unit_Measure::Cubic_Feet)).arg(int(Unit_Measure::Keyed));
}

QString Sale_Keyed_In_Metres_Sql(const QString &lines, const QString &billMode)
{
    return Keyed_In_Metres(Sale_Lines, lines, billMode);
}

QString Sale_Headed_In_Metres_Sql(const QString &lines, const QString &billMode)
{
    return Headed_In_Metres(Sale_Lines, lines, billMode);
}

QString Cubic_Feet_Of_Metres_Sql(const QString &metres)
{
    return Decimal_Of(QLatin1Char('(') + metres + QStringLiteral(")*") + Cubic_Feet_Per_Metre, 3);
}

QString Marked_Item_Condition(const QString &marker)
{
    return QStringLiteral("itemmaster.branchstr like '%") + Marker_Like(marker) + QStringLiteral("%'");
}

namespace {

QString Chosen_Items(const QString &marker, bool markEveryItem)
{
    return markEveryItem ? QStringLiteral("1=1") : Marked_Item_Condition(marker);
}

} // namespace

QString Strip_Marker_Sql(Marked_Table table, const QString &marker)
{
    const QString name = table == Marked_Table::Ledgers ? QStringLiteral("Master") : QStringLiteral("ItemMaster");
    return QStringLiteral("Update ") + name + QStringLiteral(" set branchstr = replace (branchstr,'") + db::Escape_Text(marker)
        + QStringLiteral("','') where branchstr like '%") + Marker_Like(marker) + QStringLiteral("%'");
}

QString Mark_Every_Row_Sql(Marked_Table table, const QString &marker)
{
    // The stripped marker column, then the marker appended: every row is
    // written once.
    const QString name = table == Marked_Table::Ledgers ? QStringLiteral("Master") : QStringLiteral("ItemMaster");
    const QString m = db::Escape_Text(marker);
    const QString stripped = QStringLiteral("replace(branchstr,'") + m + QStringLiteral("','')");
    return QStringLiteral("update ") + name + QStringLiteral(" set branchstr = if(( branchstr) is not null ,rpad(") + stripped
        + QStringLiteral(",char_length(") + stripped + QStringLiteral(")+1,'") + m + QStringLiteral("') ,'") + m + QStringLiteral("')");
}

void Mark_Every_Row(db::Connection &conn, Marked_Table table, const QString &marker)
{
    db::Transaction tx(conn);
    conn.exec(Mark_Every_Row_Sql(table, marker));
    tx.commit();
}

void Fill_Inward_Register(db::Connection &conn, const QString &owner, const QDate &from, const QDate &to)
{
    const QString head = QStringLiteral("Insert into InwardRegister (MainAuto, VoucherNo, VoucherDate, PartyName, City, Taluko, "
                                        "DriverName, D_City, Vehicle, ItemDesc, Qty, CMT ,UnitCode, WsKey)");
    const Held_Out held = Held_Out::In_Statement(conn);
    // The vouchers, then the bills, read together. A bill's goods are those
    // of its lines, unit by unit: its TotQty adds up whatever its window's
    // quantity column holds, cubic metres and kilograms alike.
    Run_Fill(conn, Scratch_Copy(QStringLiteral("InwardRegister"), Scratch_Indexes(QStringLiteral("InwardRegister"))), owner, [&](Scratch_Build &) {
        conn.exec(head + QStringLiteral(" select purchaseentry.Autotrno, VoucherNo, VoucherDate, PartyName, City, Taluko, DriverName, "
                                        "D_City, Vehicle, ItemDesc, Qty,0 as CMT,null as UnitCode,")
                  + Lit(owner) + QStringLiteral(" from purchaseentry Where VoucherDate >='") + Sql_Date(from)
                  + QStringLiteral("' And VoucherDate <='") + Sql_Date(to) + QLatin1Char('\'')
                  + held.Not_Held(QStringLiteral("PurchaseEntry"), QStringLiteral("purchaseentry.Autotrno"))
                  + QStringLiteral(" union all select pur_mast.autotrno,billno as voucherno,billdate as voucherdate,master.ac_name as "
                                   "Partyname,f_city as city,'' as taluko, DriverName, '' as D_city,vehicleno as vehicle,"
                                   "itemname as itemdesc,0 as qty,ifnull(q.Qty,0) as CMT,ifnull(q.UnitCode,'') as UnitCode,")
                  + Lit(owner)
                  + QStringLiteral(" from Pur_mast inner join master on master.autotrno=pur_mast.partyauto Left Join (")
                  + Purchase_Bill_Quantities_Sql(from, to) + QStringLiteral(") as q On q.MainAuto=pur_mast.autotrno Where BillDate >='")
                  + Sql_Date(from) + QStringLiteral("' And BillDate <='") + Sql_Date(to) + QLatin1Char('\'')
                  + held.Not_Held(QStringLiteral("Pur_Mast"), QStringLiteral("pur_mast.autotrno")));
    });
}

namespace {

// What stops a stock that would add up an item's lines in unlike units: the
// item and the bill whose line it cannot count.
std::runtime_error Uncounted_Error(const QString &code, const QString &description, const QString &bill)
{
    return std::runtime_error((code.trimmed() + QLatin1Char(' ') + description.trimmed() + QStringLiteral(" is counted in pieces, but ") + bill
                               + QStringLiteral(" gives it a volume without a number of pieces: its stock cannot be added up. "
                                                "Please key the pieces on that bill."))
                                  .toStdString());
}

// Raises Uncounted_Error for the first row of sql (its item's code and
// description, the bill) if there is one.
void Refuse_Uncounted(db::Connection &conn, const QString &sql)
{
    const db::Recordset rs = conn.execute(sql + QStringLiteral(" Limit 1"));
    if (rs.recordCount() > 0)
        throw Uncounted_Error(db::Recordset::toText(rs.valueAt(0, 0)), db::Recordset::toText(rs.valueAt(0, 1)),
                              db::Recordset::toText(rs.valueAt(0, 2)));
}

} // namespace

void Fill_Item_Summary(db::Connection &conn, const QString &owner, const QString &marker, const QDate &from,
                       const QDate &to, bool markEveryItem)
{
    const Held_Out held = Held_Out::In_Statement(conn);
    Run_Fill(conn, Scratch_Copy(QStringLiteral("ItemSummary"), Scratch_Indexes(QStringLiteral("ItemSummary"))), owner, [&](Scratch_Build &) {
        // The summary lists its rows in the order they were written: the
        // items' own, whichever way the server joins the sums to them.
        conn.exec(Year_Lines_Read_Settings(conn)
                  + QStringLiteral("Insert Into ItemSummary (Autotrno,ItemCode,ItemDesc,GroupName,OpQty,OpValue,OpRate,PurQty,PurValue,"
                                   "sALEQty,saleValue,crQty,crValue,DbQty,DbValue,HSNNo,CostRate,RecQty,RecValue,IssueQty,IssueValue,"
                                   "ClQty,ClValue,NoCostBasis,Uncounted,WsKey) Select v.Autotrno,v.ItemCode,v.ItemDesc,'',v.OpQty,v.OpValue,"
                                   "v.OpRate,v.PurQty,v.PurValue,v.SaleQty,v.SaleValue,v.CrQty,v.CrValue,v.DbQty,v.DbValue,v.HSNNo,v.CostRate,"
                                   "v.RecQty,v.RecValue,v.IssueQty,v.IssueValue,v.ClQty,v.ClValue,v.NoCostBasis,v.Uncounted,")
                  + Lit(owner) + QStringLiteral(" From (")
                  + Stock_Valuation_Sql(conn, QString(), from, to,
                                        QStringLiteral("itemmaster.stkreq=1 And ") + Chosen_Items(marker, markEveryItem), QString(), held)
                  + QStringLiteral(") v Order By v.Autotrno"));
        Refuse_Uncounted(conn, QStringLiteral("Select ItemCode,ItemDesc,Uncounted From ItemSummary Where ") + Owner_Is(owner)
                                   + QStringLiteral(" And Uncounted<>'' Order By Autotrno"));
    });
    if (markEveryItem)
        Mark_Every_Row(conn, Marked_Table::Items, marker);
}

namespace {

// The stock ledger's fill of the marked items, or of those among items
// (ids, comma-separated) alone: their rows are those the fill of every
// marked item writes for them.
void Fill_Detail(db::Connection &conn, const QString &owner, const QString &marker, const QDate &from, const QDate &to,
                 bool markEveryItem, const QString &items)
{
    // Each kind's lines are summed per item and bill number. The bills of
    // the period that share a number are first given one key, found once in
    // one pass over the period's bills, so the lines group on numbers alone
    // and reach the key through their own bill's Autotrno. The row then
    // takes the party and date of the first bill of that number that
    // carries the item: another party's bill numbered alike never lends its
    // name to an item it did not carry. A bill without a party in the
    // ledgers gives no ledger line and takes no part in a number's key.
    // A fill of some items reads their lines by their item and keys only
    // the bills that carry them: the bills of a number among those still
    // share one key, so the lines group as they do in the whole fill.
    const Item_Units units = Item_Units_Of(conn);
    const QString &countedIds = units.counted;
    const QString settings = items.isEmpty() ? Year_Lines_Read_Settings(conn) : QString();
    const Held_Out held = Held_Out::In_Statement(conn);
    const QString quantity = countedIds.isEmpty()
        ? QStringLiteral("g.Volume")
        : QStringLiteral("if(g.ItemAuto in (") + countedIds + QStringLiteral("),g.Qty,g.Volume)");
    // The opening and the cost as the stock summary values them, and every
    // kind's rows after them, are read by one statement: the rows and the
    // cost they go at are those of one moment's books.
    const QStringList columns = QStringLiteral("ITEMAUTO,ItemCode,ItemDesc,GroupName,TRANSTYPE,PARTYNAME,OpQty,OpVal,OpRate,CostRate,CostBase,"
                                               "CreditBase,CostAdjust,Uncounted,WsKey,UnitCode,BILLNO,BILLDATE,RECQTY,RECVAL,ISSUEQTY,ISSUEVAL")
                                    .split(QLatin1Char(','));
    // The first select names each value as the column it fills: the rows of
    // the union are named by it.
    const QStringList openingValues = {QStringLiteral("v.Autotrno"), QStringLiteral("v.ItemCode"), QStringLiteral("v.ItemDesc"),
                                       QStringLiteral("''"), QStringLiteral("'OP'"), QStringLiteral("v.OpParty"), QStringLiteral("v.OpQty"),
                                       QStringLiteral("v.OpValue"), QStringLiteral("v.OpRate"), QStringLiteral("v.CostRate"),
                                       QStringLiteral("v.CostBase"), QStringLiteral("v.CreditBase"), QStringLiteral("v.CostAdjust"),
                                       QStringLiteral("v.Uncounted"), Lit(owner),
                                       Printed_Unit_Name_Sql(QStringLiteral("ifnull(u.Code,'')"), QStringLiteral("u.Measure")), QStringLiteral("NULL"),
                                       QStringLiteral("NULL"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
    QStringList named;
    for (int c = 0; c < columns.size(); ++c)
        named << openingValues[c] + QStringLiteral(" as ") + columns[c];
    QStringList reads;
    reads << QStringLiteral("Select ") + named.join(QLatin1Char(',')) + QStringLiteral(" From (")
            + Valuation_Sql(units, QString(), from, to, QStringLiteral("itemmaster.stkreq=1 And ") + Chosen_Items(marker, markEveryItem), items, held)
            + QStringLiteral(") v Left Join ItemMaster i On i.Autotrno=v.Autotrno Left Join UnitMast u On u.Autotrno=i.UnitAuto");
    QStringList atCost;
    for (const Line_Kind &k : Kinds) {
        const QString lines = QLatin1String(k.lines), headers = QLatin1String(k.headers);
        const QString carrying = items.isEmpty() ? QString()
                                                 : QStringLiteral(" And h.Autotrno In (Select c.MainAuto From ") + lines
                + QStringLiteral(" c Where c.ItemAuto In (") + items + QStringLiteral("))");
        const bool byBill = k.volume == Volume_Column::By_Bill;
        const QString keys = QStringLiteral("(Select h.Autotrno,Min(h.Autotrno) Over (Partition By h.BillNo) as Bill")
            + (byBill ? QStringLiteral(",h.BillMode") : QString()) + QStringLiteral(" From ") + headers
            + QStringLiteral(" h Inner Join MASTER On MASTER.AUTOTRNO=h.PARTYAUTO Where h.BillDate >='") + Sql_Date(from)
            + QStringLiteral("' And h.BillDate <='") + Sql_Date(to) + QLatin1Char('\'') + held.Not_Held(headers, QStringLiteral("h.Autotrno"))
            + carrying + QStringLiteral(") as n");
        // Both measures are summed here and the item's unit chooses between
        // them on the grouped rows: the lines need not meet their items.
        const QString volume = Quantity_Of(k, QString(), QStringLiteral("l"), units, byBill ? QStringLiteral("n.BillMode") : QString());
        const QString grouped = QStringLiteral("(SELECT l.ItemAuto,Min(l.MainAuto) as Bill,Sum(ifnull(l.Qty,0)) as Qty,Sum(") + volume
            + QStringLiteral(") as Volume,Sum(") + Line_Amount(QStringLiteral("l")) + QStringLiteral(") as Amount From ") + lines + QStringLiteral(" l Inner Join ") + keys
            + QStringLiteral(" On n.Autotrno=l.MainAuto") + (items.isEmpty() ? QString() : QStringLiteral(" Where l.ItemAuto In (") + items + QLatin1Char(')'))
            + QStringLiteral(" Group By l.ItemAuto,n.Bill Order By Null) as g");
        // Purchases and debit notes move at their own amounts, which make
        // the cost; sales and credit notes at the cost, valued below from
        // the rows written here.
        const QString value = k.atCost ? QStringLiteral("0") : QStringLiteral("g.Amount");
        const QString moved = k.receipt ? quantity + QLatin1Char(',') + value + QStringLiteral(",0,0") : QStringLiteral("0,0,") + quantity + QLatin1Char(',') + value;
        // The grouped rows find their items and bills through hashes of
        // the keys rather than a lookup row by row (Year_Lines_Read_Settings);
        // the groups come in no particular order (no two rows of a kind
        // share an item and a bill number, so the read's sort leaves no tie
        // among them to the order they were written in). A few items'
        // lines are few: read by their item, they meet their bills by key.
        reads << QStringLiteral("SELECT g.ItemAuto,ItemMaster.ITEMCODE,ItemMaster.ITEMDESC,NULL,'") + QLatin1String(k.code)
                     + QStringLiteral("',MASTER.AC_NAME,0,0,NULL,0,0,0,0,'',") + Lit(owner) + QLatin1Char(',')
                     + Printed_Unit_Name_Sql(QStringLiteral("ifnull(UnitMast.Code,'')"), QStringLiteral("UnitMast.Measure")) + QLatin1Char(',')
                     + headers + QStringLiteral(".BILLNO,") + headers + QStringLiteral(".BILLDATE,") + moved + QStringLiteral(" FROM ") + grouped
                     + QStringLiteral(" INNER JOIN ItemMaster ON ItemMaster.Autotrno=g.ItemAuto LEFT JOIN UnitMast ON"
                                      " UnitMast.Autotrno=ItemMaster.UnitAuto INNER JOIN ") + headers
                     + QStringLiteral(" ON ") + headers + QStringLiteral(".Autotrno=g.Bill INNER JOIN MASTER ON MASTER.AUTOTRNO=")
                     + headers + QStringLiteral(".PARTYAUTO where stkreq=1 And ") + Chosen_Items(marker, markEveryItem);
        if (!k.atCost)
            continue;
        // Sales and credit notes move at the cost, read from the item's
        // opening row, each row to the paisa: the value the stock reaches
        // with it less the value it reached before it, the kind's quantity
        // up to the row at the cost going on from the opening at its cost
        // and the amounts (CostBase), after the period's sales for the
        // credit notes (CreditBase). So the rows foot, and rounding them one
        // by one adds nothing up: they come to the closing at the cost but
        // for the cost adjustment.
        //
        // Each row's running quantity within its item is summed over the
        // kind's rows alone (x), sorted by their item, date and number, and
        // then meets its item's opening row (o): sorted joined with their
        // openings, a large year's rows outgrew the server's in-memory
        // temporary tables and were sorted on disk.
        const QString quantity = k.receipt ? QStringLiteral("m.RECQTY") : QStringLiteral("m.ISSUEQTY");
        const QString rowQty = QStringLiteral("x.Qty"), upTo = QStringLiteral("x.UpTo");
        const QString running = QStringLiteral("(SELECT m.id,m.ITEMAUTO,") + quantity + QStringLiteral(" as Qty,Sum(") + Decimal_Of(quantity, 9)
            + QStringLiteral(") Over (Partition By m.ITEMAUTO Order By m.BILLDATE,m.BILLNO Rows Unbounded Preceding) as UpTo FROM ItemDetail m"
                             " WHERE m.TRANSTYPE='")
            + QLatin1String(k.code) + QStringLiteral("' AND m.") + Owner_Is(owner) + QStringLiteral(") x");
        const auto reached = [&](const QString &q) {
            return QStringLiteral("round(") + Decimal_Of(k.receipt ? QStringLiteral("o.CreditBase") : QStringLiteral("o.CostBase"), 12)
                + (k.receipt ? QLatin1Char('+') : QLatin1Char('-')) + Decimal_Of(q, 9) + QLatin1Char('*')
                + Decimal_Of(QStringLiteral("o.CostRate"), 12) + QStringLiteral(",2)");
        };
        const QString after = reached(upTo), before = reached(upTo + QLatin1Char('-') + Decimal_Of(rowQty, 9));
        const QString column = k.receipt ? QStringLiteral("RECVAL") : QStringLiteral("ISSUEVAL");
        // Through a hash of the opening rows, as the kinds' rows are read.
        atCost << settings + QStringLiteral("UPDATE ItemDetail d INNER JOIN ") + running
                      + QStringLiteral(" ON x.id=d.id INNER JOIN ItemDetail o ON o.ITEMAUTO=x.ITEMAUTO AND o.TRANSTYPE='OP' AND o.") + Owner_Is(owner)
                      + QStringLiteral(" SET d.") + column + QLatin1Char('=')
                      + (k.receipt ? after + QLatin1Char('-') + before : before + QLatin1Char('-') + after);
    }
    // The stock ledger reads every row of the fill in item and date order:
    // sorted by the read (Item_Detail_Rows_Sql) in less time than an index
    // over the copy would add to writing its rows, so the copy keeps none.
    // The statement that reads the rows makes the copy with them: an INSERT
    // of a union would first copy all of a year's rows, at their full width,
    // into a temporary table of the server's own, written to disk.
    Run_Fill(conn, Scratch_Copy(QStringLiteral("ItemDetail"), {}, true), owner, [&](Scratch_Build &scratch) {
        // Written in the order read: the opening rows, then the kinds'.
        scratch.fill(QStringLiteral("ItemDetail"), columns, settings + reads.join(QStringLiteral(" UNION ALL ")));
        Refuse_Uncounted(conn, QStringLiteral("Select ItemCode,ItemDesc,Uncounted From ItemDetail Where ") + Owner_Is(owner)
                                   + QStringLiteral(" And TRANSTYPE='OP' And Uncounted<>'' Order By ITEMAUTO"));
        for (const QString &sql : atCost)
            conn.exec(sql);
        // What the stock's cost comes to beyond its rows, on the period's
        // last day after its bills: an opening below nothing filled at the
        // purchases' cost; else from the year's first day the closing
        // brought to the year's cost (there were no earlier issues), and
        // from later the issues before From at the year's cost rather than
        // at the cost they went at.
        conn.exec(QStringLiteral("INSERT INTO ItemDetail (ITEMAUTO,ItemCode,ItemDesc,TRANSTYPE,PARTYNAME,BILLDATE,ISSUEVAL,WsKey,UnitCode) Select "
                                 "o.ITEMAUTO,o.ItemCode,o.ItemDesc,'CA',if(o.OpQty<0,")
                  + Lit(Opening_Shortfall_Party) + QStringLiteral(",if(o.PARTYNAME=") + Lit(Opening_Stock_Party) + QLatin1Char(',')
                  + Lit(Closing_At_Cost_Party) + QLatin1Char(',') + Lit(Cost_Adjustment_Party) + QStringLiteral(")),'") + Sql_Date(to)
                  + QStringLiteral("',o.CostAdjust,o.WsKey,o.UnitCode From ItemDetail o Where o.TRANSTYPE='OP' And o.CostAdjust<>0 And o.")
                  + Owner_Is(owner));
        // The balance is printed to the quantity's fourth decimal, and a
        // volume converted between the measures is kept whole: printed row
        // by row, a receipt added to the balance above it could miss the
        // balance below by a ten-thousandth. Each row prints instead the
        // step between the balances, whole, before and after it, each
        // taken to the fourth decimal: the rows then foot as printed, their
        // sum is the item's total, and the last balance is the closing as
        // the stock summary prints it. A row keyed to four decimals prints
        // its own figure after any balance.
        const QString moved = Decimal_Of(QStringLiteral("OpQty"), 12) + QLatin1Char('+') + Decimal_Of(QStringLiteral("RECQTY"), 12)
            + QLatin1Char('-') + Decimal_Of(QStringLiteral("ISSUEQTY"), 12);
        const QString upTo = QStringLiteral("Sum(") + moved
            + QStringLiteral(") Over (Partition By ITEMAUTO Order By BILLDATE,TRANSTYPE='CA',BILLNO,id Rows Unbounded Preceding)");
        const QString places = QString::number(report::Kept_Quantity_Places);
        conn.exec(QStringLiteral("UPDATE ItemDetail d INNER JOIN (SELECT id,round(") + upTo + QLatin1Char(',') + places
                  + QStringLiteral(") as Reached,round(") + upTo + QStringLiteral("-(") + moved + QStringLiteral("),") + places
                  + QStringLiteral(") as Above FROM ItemDetail WHERE ") + Owner_Is(owner)
                  + QStringLiteral(") x ON x.id=d.id SET d.PrintedOpQty=if(d.TRANSTYPE='OP',x.Reached,0),"
                                   "d.PrintedRecQty=if(d.RECQTY=0,0,x.Reached-x.Above),d.PrintedIssueQty=if(d.ISSUEQTY=0,0,x.Above-x.Reached)"));
    });
    if (markEveryItem)
        Mark_Every_Row(conn, Marked_Table::Items, marker);
}

// The first marked stock items in the stock ledger's order whose lines of
// the period are enough for more than a page (Find_First_Keys).
First_Keys Find_First_Items(db::Connection &conn, const QString &marker, const QDate &from, const QDate &to, const Ledger_Head &reach)
{
    const db::Recordset marked = conn.execute(QStringLiteral("Select Autotrno From ItemMaster Where stkreq=1 And ")
                                              + Marked_Item_Condition(marker)
                                              + QStringLiteral(" Order By Autotrno Limit %1").arg(reach.accounts + 1));
    QStringList ids;
    for (int r = 0; r < marked.recordCount(); ++r)
        ids << QString::number(marked.valueAt(r, 0).toLongLong());
    return Find_First_Keys(ids, reach, [&](const QString &id) {
        QStringList kinds;
        for (const Line_Kind &k : Kinds)
            kinds << QStringLiteral("(Select Count(*) From (Select 1 From ") + QLatin1String(k.lines) + QStringLiteral(" l Inner Join ")
                    + QLatin1String(k.headers) + QStringLiteral(" h On h.Autotrno=l.MainAuto Where l.ItemAuto=") + id
                    + QStringLiteral(" And h.BillDate >='") + Sql_Date(from) + QStringLiteral("' And h.BillDate <='") + Sql_Date(to)
                    + QStringLiteral("' Limit %1) x)").arg(reach.rows);
        return conn.scalar(QStringLiteral("Select ") + kinds.join(QLatin1Char('+'))).toInt();
    });
}

Rows_Read &Kept_Stock_Read()
{
    static Rows_Read read;
    return read;
}

} // namespace

void Fill_Item_Detail(db::Connection &conn, const QString &owner, const QString &marker, const QDate &from,
                      const QDate &to, bool markEveryItem)
{
    Fill_Detail(conn, owner, marker, from, to, markEveryItem, QString());
}

Rows_Read Stock_Ledger_Rows(db::Connection &conn, const QString &owner, const QString &marker, const QDate &from, const QDate &to,
                            bool markEveryItem, const Ledger_Head &reach)
{
    db::Connection *on = &conn;
    // Another connection would not see what a transaction still open on
    // conn wrote: every item is filled here.
    if (conn.transactionDepth() > 0) {
        Fill_Detail(conn, owner, marker, from, to, markEveryItem, QString());
        return [on, owner] { return on->executeStreamed(Item_Detail_Rows_Sql(owner)); };
    }
    // The whole fill on a connection of its own must see the items marked.
    if (markEveryItem)
        Mark_Every_Row(conn, Marked_Table::Items, marker);
    const First_Keys first = Find_First_Items(conn, marker, from, to, reach);
    // Every marked item looked at: they are few, and their lines are read
    // by their items here at once.
    if (first.all) {
        // None marked: "In (NULL)" keeps every row out without a pass over the lines.
        Fill_Detail(conn, owner, marker, from, to, false, first.ids.isEmpty() ? QStringLiteral("NULL") : first.ids.join(QLatin1Char(',')));
        return [on, owner] { return on->executeStreamed(Item_Detail_Rows_Sql(owner)); };
    }
    // Started before the first items' fill, so that the two overlap.
    auto whole = std::make_shared<Whole_Ledger_Build>(conn.params(), [owner, marker, from, to](db::Connection &own) {
        Fill_Detail(own, owner, marker, from, to, false, QString());
    });
    Fill_Detail(conn, owner, marker, from, to, false, first.ids.join(QLatin1Char(',')));
    return Read_While_Built(conn, Item_Detail_Rows_Sql(owner), std::move(whole));
}

void Keep_Stock_Ledger_Rows(Rows_Read read)
{
    Kept_Stock_Read() = std::move(read);
}

Rows_Read Take_Stock_Ledger_Rows()
{
    return std::exchange(Kept_Stock_Read(), nullptr);
}

QVector<Stock_Closing_Row> Stock_Closing(db::Connection &conn, const QString &database, const QDate &from, const QDate &to)
{
    const db::Recordset rs = conn.execute(Year_Lines_Read_Settings(conn, database)
                                          + QStringLiteral("Select v.Autotrno,v.ItemCode,v.ItemDesc,v.ClQty,v.ClValue,v.Uncounted From (")
                                          + Stock_Valuation_Sql(conn, database, from, to, QStringLiteral("itemmaster.StkReq=1"))
                                          + QStringLiteral(") v Order By v.Autotrno"));
    QVector<Stock_Closing_Row> out;
    out.reserve(rs.recordCount());
    for (int row = 0; row < rs.recordCount(); ++row) {
        Stock_Closing_Row r;
        r.item = rs.valueAt(row, 0).toLongLong();
        r.code = db::Recordset::toText(rs.valueAt(row, 1));
        r.description = db::Recordset::toText(rs.valueAt(row, 2));
        r.quantity = rs.valueAt(row, 3).toDouble();
        r.value = rs.valueAt(row, 4).toDouble();
        const QString uncounted = db::Recordset::toText(rs.valueAt(row, 5));
        if (!uncounted.isEmpty())
            throw Uncounted_Error(r.code, r.description, uncounted);
        out << r;
    }
    return out;
}

QString Stock_Item_Note(const QString &code, const QString &description, double quantity, double value)
{
    return QStringLiteral("%1 %2: %3, value %4")
        .arg(code.trimmed(), description.trimmed(), QString::number(Round_Half_Away(quantity, 3), 'f', 3), QString::number(value, 'f', 2));
}

QStringList Items_Without_Cost(db::Connection &conn, const QString &owner)
{
    const db::Recordset rs = conn.execute(QStringLiteral("Select ItemCode,ItemDesc,ClQty,ClValue From ItemSummary Where ") + Owner_Is(owner)
                                          + QStringLiteral(" And NoCostBasis=1 And round(ClQty,3)<>0 Order By Autotrno"));
    QStringList out;
    for (int r = 0; r < rs.recordCount(); ++r)
        out << Stock_Item_Note(db::Recordset::toText(rs.valueAt(r, 0)), db::Recordset::toText(rs.valueAt(r, 1)), rs.valueAt(r, 2).toDouble(),
                               rs.valueAt(r, 3).toDouble());
    return out;
}

QString Inward_Register_Rows_Sql(const QString &owner)
{
    // A document's rows share the place of its first row as written: the
    // register lists the documents in that order, each on one line.
    return QStringLiteral("Select r.*,Min(r.id) Over (Partition By r.MainAuto,r.UnitCode is null) as DocOrder From InwardRegister r"
                          " where r.ItemDesc <> 'Nails' And r.")
        + Owner_Is(owner);
}

QString Item_Summary_Rows_Sql(const QString &owner)
{
    // Each item with the code of its unit, which its quantities are in, or
    // their measure where that code names the other volume.
    // The balances after each movement, whole, and each taken to the
    // fourth decimal a quantity is printed to (a converted volume is kept
    // whole, so printed alone each figure could miss the next balance).
    const auto kept = [](const QString &column) { return Decimal_Of(QStringLiteral("s.") + column, 12); };
    const QString places = QString::number(report::Kept_Quantity_Places);
    QStringList balances = {kept(QStringLiteral("OpQty"))};
    balances << balances.last() + QLatin1Char('+') + kept(QStringLiteral("PurQty"));
    balances << balances.last() + QLatin1Char('+') + kept(QStringLiteral("crQty"));
    balances << balances.last() + QLatin1Char('-') + kept(QStringLiteral("sALEQty"));
    balances << balances.last() + QLatin1Char('-') + kept(QStringLiteral("DbQty"));
    QStringList printed;
    for (const QString &b : std::as_const(balances))
        printed << QStringLiteral("round(") + b + QLatin1Char(',') + places + QLatin1Char(')');
    const auto step = [&](int from, int to) { return QLatin1Char('(') + printed[to] + QLatin1Char('-') + printed[from] + QLatin1Char(')'); };
    const QString columns = printed[0] + QStringLiteral(" as PrintedOpQty,") + step(0, 1) + QStringLiteral(" as PrintedPurQty,") + step(1, 2)
        + QStringLiteral(" as PrintedCrQty,") + step(3, 2) + QStringLiteral(" as PrintedSaleQty,") + step(4, 3)
        + QStringLiteral(" as PrintedDbQty,") + step(0, 2) + QStringLiteral(" as PrintedRecQty,") + step(4, 2)
        + QStringLiteral(" as PrintedIssueQty,") + printed[4] + QStringLiteral(" as PrintedClQty");
    return QStringLiteral("select * from (select s.*, ") + Printed_Unit_Name_Sql(QStringLiteral("u.Code"), QStringLiteral("u.Measure"))
        + QStringLiteral(" as UnitCode,") + columns
        + QStringLiteral(" from itemSummary s left join ItemMaster i on"
                         " i.Autotrno = s.Autotrno left join UnitMast u on u.Autotrno = i.UnitAuto) itemSummary Where ")
        + Owner_Is(owner);
}

QString Item_Detail_Rows_Sql(const QString &owner)
{
    // The server sorts rows this wide (their declared widths, not their
    // contents) by key and row position alone and then reads each row in
    // sorted order as it sends it. The stock ledger lays its first page out
    // as the first rows come, so it waits for the sort of the keys alone;
    // sorting the whole rows instead took twice as long before the first
    // of them was sent.
    // Rows alike in all three (a purchase and a credit note of one number
    // on one day) come in the order they were written, the kinds' order:
    // an item's rows read from a fill of a few items come as they do from
    // the fill of all. A cost adjustment comes after the bills of its day.
    return QStringLiteral("select * from ItemDetail Where ") + Owner_Is(owner)
        + QStringLiteral(" ORDER BY ITEMAUTO,BILLDATE,TRANSTYPE='CA',BILLNO,id");
}

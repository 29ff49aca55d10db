#include "masters/unitlines.h"

#include "schema/stocklines.h"

#include <algorithm>

namespace {

// The line tables, and whether a line names a unit of its own beside its item's.
struct Line_Table {
    const char *table;
    bool ownUnit;
};
const Line_Table Line_Tables[] = {
    {"Pur_Sub", true}, {"Inv_Sub", true},       {"PurSub", true}, {"PO_Sub", true},
    {"Cr_Sub", false}, {"Db_Sub", false}, {"delivery_Sub", false},
};

// The items named in a refusal before the rest are counted.
constexpr int Items_Named = 5;

// The lines the parts (each "ItemAuto, lines" rows, unioned) add up to, item by item.
Keyed_Lines Lines_Of(db::Connection &conn, const QStringList &parts)
{
    const db::Recordset rs = conn.execute(QStringLiteral("Select max(ifnull(i.ItemCode,'')) as Code,Sum(k.n) From (")
                                          + parts.join(QStringLiteral(" Union All "))
                                          + QStringLiteral(") k Left Join ItemMaster i On i.Autotrno=k.ItemAuto Group By k.ItemAuto"
                                                           " Order By Code,k.ItemAuto"));
    Keyed_Lines lines;
    lines.itemCount = rs.recordCount();
    for (int r = 0; r < rs.recordCount(); ++r) {
        lines.count += rs.valueAt(r, 1).toLongLong();
        if (lines.items.size() < Items_Named)
            lines.items << db::Recordset::toText(rs.valueAt(r, 0)).trimmed();
    }
    return lines;
}

QString Counted(qint64 n, const char *one, const char *many)
{
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
}

// "KIKAR", "KIKAR and TEAK", "A, B, C, D, E and 3 more".
QString Items_Named_In(const Keyed_Lines &lines)
{
    QStringList names = lines.items;
    if (lines.itemCount > names.size())
        return names.join(QStringLiteral(", ")) + QStringLiteral(" and %1 more").arg(lines.itemCount - names.size());
    const QString last = names.isEmpty() ? QString() : names.takeLast();
    return names.isEmpty() ? last : names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

// "3 lines of this year's opening stock and documents are keyed in it (the item KIKAR)".
QString Keyed_In_It(const Keyed_Lines &lines)
{
    return Counted(lines.count, "line", "lines") + QStringLiteral(" of this year's opening stock and documents ")
        + QLatin1String(lines.count == 1 ? "is" : "are") + QStringLiteral(" keyed in it (")
        + QLatin1String(lines.itemCount == 1 ? "the item " : "the items ") + Items_Named_In(lines) + QLatin1Char(')');
}

QString Unit_Named(const Unit_Row &unit)
{
    return unit.code.isEmpty() ? QStringLiteral("no unit (As Keyed)")
                               : QStringLiteral("the unit ") + unit.code + QStringLiteral(" (") + Measure_Name(unit.measure) + QLatin1Char(')');
}

} // namespace

Keyed_Lines Lines_Keyed_In_Unit(db::Connection &conn, qint64 unitId)
{
    const QString unit = QString::number(unitId);
    QStringList parts{QStringLiteral("Select Autotrno as ItemAuto,1 as n From ItemMaster Where UnitAuto=") + unit
                      + QStringLiteral(" And ifnull(OpQty,0)<>0")};
    for (const Line_Table &t : Line_Tables)
        parts << QStringLiteral("Select l.ItemAuto,Count(*) From ") + QLatin1String(t.table)
                     + QStringLiteral(" l Left Join ItemMaster i On i.Autotrno=l.ItemAuto Where i.UnitAuto=") + unit
                     + (t.ownUnit ? QStringLiteral(" Or l.UnitAuto=") + unit : QString()) + QStringLiteral(" Group By l.ItemAuto");
    return Lines_Of(conn, parts);
}

Keyed_Lines Lines_Keyed_For_Item(db::Connection &conn, qint64 itemId)
{
    const QString item = QString::number(itemId);
    QStringList parts{QStringLiteral("Select Autotrno as ItemAuto,1 as n From ItemMaster Where Autotrno=") + item
                      + QStringLiteral(" And ifnull(OpQty,0)<>0")};
    for (const Line_Table &t : Line_Tables)
        parts << QStringLiteral("Select ItemAuto,Count(*) From ") + QLatin1String(t.table) + QStringLiteral(" Where ItemAuto=") + item
                     + QStringLiteral(" Group By ItemAuto");
    return Lines_Of(conn, parts);
}

QString Unit_Measure_Refusal(const QString &unitCode, Unit_Measure from, Unit_Measure to, const Keyed_Lines &lines)
{
    return QStringLiteral("The unit %1 cannot change from %2 to %3: %4, and every statement would read %5 in the new measure.\r\n"
                          "A unit's measure can change only while nothing is keyed in it.")
        .arg(unitCode, Measure_Name(from), Measure_Name(to), Keyed_In_It(lines), lines.count == 1 ? QStringLiteral("it") : QStringLiteral("them"));
}

QString Unit_Lines_Changed_Refusal(const QString &unitCode, Unit_Measure to, qint64 shown, qint64 now)
{
    return QStringLiteral("The unit %1 was not changed to %2: when the change was shown, %3 of this year %4 keyed in it; now %5 "
                          "%6.\r\nPlease choose its measure again to see what the change does now.")
        .arg(unitCode, Measure_Name(to), Counted(shown, "line", "lines"), shown == 1 ? QStringLiteral("was") : QStringLiteral("were"),
             QString::number(now), now == 1 ? QStringLiteral("is") : QStringLiteral("are"));
}

QString Unit_Delete_Refusal(const QString &unitCode, Unit_Measure measure, const Keyed_Lines &lines)
{
    return QStringLiteral("The unit %1 (%2) cannot be deleted: %3, and %4 would be left without a unit.")
        .arg(unitCode, Measure_Name(measure), Keyed_In_It(lines),
             lines.itemCount == 1 ? QStringLiteral("that item") : QStringLiteral("those items"));
}

namespace {

// The unit's lines of a kind the stock reads (schema/stocklines.h), as `l`
// with its bill as `h`: of the unit's items alone (joined as i) where
// unitId is given, all of them otherwise; `set` makes it an UPDATE's
// tables, SET and WHERE, `condition` is on the line.
QString Unit_Lines(const Stock_Line_Kind &k, qint64 unitId, const QString &condition, const QString &set = QString())
{
    QString sql = QLatin1String(k.lines) + QStringLiteral(" l Join ") + QLatin1String(k.headers) + QStringLiteral(" h On h.Autotrno=l.MainAuto");
    if (unitId > 0)
        sql += QStringLiteral(" Join ItemMaster i On i.Autotrno=l.ItemAuto");
    if (!set.isEmpty())
        sql += QStringLiteral(" Set ") + set;
    sql += QStringLiteral(" Where ") + condition;
    if (unitId > 0)
        sql += QStringLiteral(" And i.UnitAuto=") + QString::number(unitId);
    return sql;
}

// The volumes a window heads by their item's unit ("CMT", or the unit's own
// code where it counts as keyed) that do not yet say the measure they were
// keyed in: every GST purchase line's, and the cubic-metre invoices' lines'.
QString Unkept_Headed_Volume(const Stock_Line_Kind &k)
{
    return QStringLiteral("l.KeyedIn Is Null And ") + Line_Counts_Volume_Sql(k, QStringLiteral("l")) + QStringLiteral(" And ")
        + Headed_In_Metres_Sql(k, QStringLiteral("l"), QStringLiteral("h.BillMode"));
}

QString Measure_Text(Unit_Measure m)
{
    return QLatin1Char('\'') + Measure_Code(m) + QLatin1Char('\'');
}

// Every such volume of the unit (every one where unitId is 0) kept in
// `kept`; with a day, those of bills up to it in cubic metres instead.
QStringList Keep_Volumes_In(qint64 unitId, Unit_Measure kept, const QDate &cmtUpTo = QDate())
{
    QString measure = Measure_Text(kept);
    if (cmtUpTo.isValid())
        measure = QStringLiteral("if(h.BillDate<='") + cmtUpTo.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("',")
            + Measure_Text(Unit_Measure::Cubic_Metres) + QLatin1Char(',') + measure + QLatin1Char(')');
    QStringList updates;
    for (const Stock_Line_Kind &k : Stock_Line_Kinds)
        if (k.volume != Volume_Column::None)
            updates << QStringLiteral("Update ") + Unit_Lines(k, unitId, Unkept_Headed_Volume(k), QStringLiteral("l.KeyedIn=") + measure);
    return updates;
}

// A line whose measure the firm is to say, whichever the reason.
QString Unsaid_Line()
{
    return QStringLiteral("l.KeyedIn In ('") + Unsaid_Measure_Code() + QStringLiteral("','") + Undated_Measure_Code() + QStringLiteral("')");
}

Lines_Keyed_Asker &Asker()
{
    static Lines_Keyed_Asker asker;
    return asker;
}

Units_Measures_Lister &Lister()
{
    static Units_Measures_Lister lister;
    return lister;
}

} // namespace

bool Unit_Has_Unkept_Volumes(db::Connection &conn, qint64 unitId)
{
    if (Unit_Of_Id(conn, unitId).measure != Unit_Measure::Keyed)
        return false;
    for (const Stock_Line_Kind &k : Stock_Line_Kinds)
        if (k.volume != Volume_Column::None
            && conn.scalar(QStringLiteral("Select Count(*) From ") + Unit_Lines(k, unitId, Unkept_Headed_Volume(k))).toLongLong() > 0)
            return true;
    return false;
}

Headed_Volumes Unit_Headed_Volumes(db::Connection &conn, qint64 unitId)
{
    Headed_Volumes volumes;
    for (const Stock_Line_Kind &k : Stock_Line_Kinds) {
        if (k.volume == Volume_Column::None)
            continue;
        const QString headed = Line_Counts_Volume_Sql(k, QStringLiteral("l")) + QStringLiteral(" And ")
            + Headed_In_Metres_Sql(k, QStringLiteral("l"), QStringLiteral("h.BillMode"));
        volumes.unkept = volumes.unkept
            || conn.scalar(QStringLiteral("Select Count(*) From ") + Unit_Lines(k, unitId, Unkept_Headed_Volume(k))).toLongLong() > 0;
        const QString keptInMetres = QStringLiteral("l.KeyedIn=") + Measure_Text(Unit_Measure::Cubic_Metres) + QStringLiteral(" And ") + headed;
        volumes.keptInMetres = volumes.keptInMetres
            || conn.scalar(QStringLiteral("Select Count(*) From ") + Unit_Lines(k, unitId, keptInMetres)).toLongLong() > 0;
    }
    return volumes;
}

namespace {

// A figure in cubic feet or cubic metres (an SQL expression, the measure it
// is in as `in`, a measure's stored value or a column holding one) as it
// reads in `to`: converted between the two volumes at full precision, as
// keyed otherwise.
QString Figure_In(const QString &figure, const QString &in, Unit_Measure to)
{
    const QString exact = QStringLiteral("cast(") + figure + QStringLiteral(" as decimal(36,12))");
    if (!Is_Volume(to))
        return figure;
    const Unit_Measure other = to == Unit_Measure::Cubic_Feet ? Unit_Measure::Cubic_Metres : Unit_Measure::Cubic_Feet;
    return QStringLiteral("if(") + in + QLatin1Char('=') + Measure_Text(other) + QLatin1Char(',') + exact
        + (to == Unit_Measure::Cubic_Feet ? QLatin1Char('*') : QLatin1Char('/')) + Cubic_Feet_Per_Cubic_Metre_Text() + QLatin1Char(',')
        + figure + QLatin1Char(')');
}

// Each opening of the unit's items keeps the figure keyed and the measure
// it was keyed in (OpKeyed, OpKeyedIn), whatever the unit measures
// meanwhile, and OpQty holds it as the unit measures now: converted at full
// precision between the volumes, the figure itself in any other measure.
// An opening the firm keyed again since (OpQty no longer the kept figure as
// the unit read it, to the thousandth the Item Master shows) is the one
// keyed, in the unit's measure before the change; an opening keyed while
// the unit counted as keyed (or in pieces) keeps its figure in the volume
// the unit becomes, as every other quantity does. Back in the measure it
// was keyed in, an opening is its figure again, and keeps no mark.
void Keep_Openings_Keyed(db::Connection &conn, qint64 unitId, Unit_Measure from, Unit_Measure to)
{
    const QString items = QStringLiteral("Update ItemMaster Set ");
    const QString ofUnit = QStringLiteral(" Where UnitAuto=") + QString::number(unitId);
    const QString kept = QStringLiteral("OpKeyedIn In (") + Measure_Text(Unit_Measure::Cubic_Feet) + QLatin1Char(',')
        + Measure_Text(Unit_Measure::Cubic_Metres) + QStringLiteral(") And OpKeyed Is Not Null");
    conn.exec(items + QStringLiteral("OpKeyed=Null,OpKeyedIn=Null") + ofUnit + QStringLiteral(" And OpKeyedIn Is Not Null And Not (") + kept
              + QStringLiteral(" And round(") + Figure_In(QStringLiteral("OpKeyed"), QStringLiteral("OpKeyedIn"), from)
              + QStringLiteral(",3)=round(ifnull(OpQty,0),3))"));
    const Unit_Measure keyedIn = Is_Volume(from) ? from : to;
    if (Is_Volume(keyedIn))
        conn.exec(items + QStringLiteral("OpKeyed=ifnull(OpQty,0),OpKeyedIn=") + Measure_Text(keyedIn) + ofUnit
                  + QStringLiteral(" And OpKeyedIn Is Null And ifnull(OpQty,0)<>0"));
    conn.exec(items + QStringLiteral("OpQty=") + Figure_In(QStringLiteral("OpKeyed"), QStringLiteral("OpKeyedIn"), to) + ofUnit
              + QStringLiteral(" And ") + kept);
    if (Is_Volume(to))
        conn.exec(items + QStringLiteral("OpKeyed=Null,OpKeyedIn=Null") + ofUnit + QStringLiteral(" And OpKeyedIn=") + Measure_Text(to));
}

} // namespace

void Change_Unit_Measure(db::Connection &conn, qint64 unitId, Unit_Measure from, Unit_Measure to, Lines_Origin origin)
{
    Change_Unit_Measure(conn, unitId, from, to, Lines_Keyed{origin, QDate()});
}

void Change_Unit_Measure(db::Connection &conn, qint64 unitId, Unit_Measure from, Unit_Measure to, const Lines_Keyed &keyed)
{
    const QString unit = QString::number(unitId);
    // A volume keyed under the unit's own code was keyed in the unit: it
    // keeps its figure in the measure the firm now says the unit is. Any
    // other was keyed under "CMT", and so was one of a bill up to the day
    // the firm gives.
    Unit_Measure kept = Unit_Measure::Cubic_Metres;
    if (from == Unit_Measure::Keyed && (keyed.origin == Lines_Origin::As_Headed || keyed.underCmtUpTo.isValid()))
        kept = Is_Volume(to) ? to : Unit_Measure::Keyed;
    for (const QString &update : Keep_Volumes_In(unitId, kept, from == Unit_Measure::Keyed ? keyed.underCmtUpTo : QDate()))
        conn.exec(update);
    // The quantities whose measure was unsaid take the one the firm says,
    // the unit's own where it says none.
    {
        const QString inUnit = Is_Volume(from) ? Measure_Text(from) : QStringLiteral("Null");
        QString said = inUnit;
        if (keyed.unsaidIn && Is_Volume(*keyed.unsaidIn)) {
            said = Measure_Text(*keyed.unsaidIn);
            if (keyed.unsaidUpTo.isValid())
                said = QStringLiteral("if(h.BillDate<='") + keyed.unsaidUpTo.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("',")
                    + said + QLatin1Char(',') + inUnit + QLatin1Char(')');
        }
        for (const Stock_Line_Kind &k : Stock_Line_Kinds)
            conn.exec(QStringLiteral("Update ") + Unit_Lines(k, unitId, Unsaid_Line(), QStringLiteral("l.KeyedIn=") + said));
    }
    // Every other quantity of every kind of line is in the unit's own
    // measure: in cubic feet or cubic metres it stays the same timber, and
    // a quantity counted as keyed (or in pieces) keeps its figure in the
    // volume the unit becomes.
    const Unit_Measure own = Is_Volume(from) ? from : to;
    if (Is_Volume(own) && from != to)
        for (const Stock_Line_Kind &k : Stock_Line_Kinds)
            conn.exec(QStringLiteral("Update ")
                      + Unit_Lines(k, unitId,
                                   QStringLiteral("((l.KeyedIn Is Null And Not ") + Line_Counts_Volume_Sql(k, QStringLiteral("l"))
                                       + QStringLiteral(") Or l.KeyedIn=") + Measure_Text(Unit_Measure::Keyed) + QLatin1Char(')'),
                                   QStringLiteral("l.KeyedIn=") + Measure_Text(own)));
    // The stock reads no URD purchase line, but its print does: each keeps
    // the measure its quantity was keyed in as well.
    if (Is_Volume(own) && from != to)
        conn.exec(QStringLiteral("Update PurSub l Join ItemMaster i On i.Autotrno=l.ItemAuto Set l.KeyedIn=") + Measure_Text(own)
                  + QStringLiteral(" Where l.KeyedIn Is Null And i.UnitAuto=") + unit);
    if (from != to)
        Keep_Openings_Keyed(conn, unitId, from, to);
    conn.exec(QStringLiteral("Update UnitMast Set Measure='") + Measure_Code(to) + QStringLiteral("' Where Autotrno=") + unit);
}

void Set_Measure_Change_Asker(Measure_Change_Asker asker)
{
    if (!asker) {
        Asker() = {};
        return;
    }
    Asker() = [asker = std::move(asker)](db::Connection &conn, qint64 unitId, Unit_Measure from,
                                         Unit_Measure to) -> std::optional<Lines_Keyed> {
        if (const std::optional<Lines_Origin> origin = asker(conn, unitId, from, to))
            return Lines_Keyed{*origin, QDate()};
        return std::nullopt;
    };
}

void Set_Measure_Change_Asker(std::nullptr_t)
{
    Asker() = {};
}

void Set_Measure_Change_Asker(Lines_Keyed_Asker asker)
{
    Asker() = std::move(asker);
}

const Lines_Keyed_Asker &Current_Measure_Change_Asker()
{
    return Asker();
}

QStringList Earlier_Release_Volume_Updates()
{
    return Keep_Volumes_In(0, Unit_Measure::Cubic_Metres);
}

QStringList Release_162_Quantity_Updates()
{
    QStringList updates;
    for (const Stock_Line_Kind &k : Stock_Line_Kinds)
        if (k.volume != Volume_Column::None)
            updates << QStringLiteral("Update ") + QLatin1String(k.lines)
                    + QStringLiteral(" l Set l.KeyedIn=Null Where l.KeyedIn Is Not Null And Not ") + Unsaid_Line() + QStringLiteral(" And Not ")
                    + Line_Counts_Volume_Sql(k, QStringLiteral("l"));
    return updates;
}

QString Whole_Openings_Update()
{
    QString whole = QStringLiteral("OpKeyed");
    for (Unit_Measure m : {Unit_Measure::Cubic_Feet, Unit_Measure::Cubic_Metres})
        whole = QStringLiteral("if(u.Measure=") + Measure_Text(m) + QLatin1Char(',') + Figure_In(QStringLiteral("i.OpKeyed"), QStringLiteral("i.OpKeyedIn"), m)
            + QLatin1Char(',') + whole + QLatin1Char(')');
    return QStringLiteral("Update ItemMaster i Join UnitMast u On u.Autotrno=i.UnitAuto Set i.OpQty=") + whole
        + QStringLiteral(" Where i.OpKeyed Is Not Null And i.OpKeyedIn In (") + Measure_Text(Unit_Measure::Cubic_Feet) + QLatin1Char(',')
        + Measure_Text(Unit_Measure::Cubic_Metres) + QStringLiteral(") And u.Measure In (") + Measure_Text(Unit_Measure::Cubic_Feet)
        + QLatin1Char(',') + Measure_Text(Unit_Measure::Cubic_Metres) + QStringLiteral(") And u.Measure<>i.OpKeyedIn And round(") + whole
        + QStringLiteral(",3)=round(ifnull(i.OpQty,0),3)");
}

QString Unsaid_Measure_Code()
{
    return QStringLiteral("UNSAID");
}

QString Undated_Measure_Code()
{
    return QStringLiteral("UNDATED");
}

qint64 Unit_Unsaid_Lines(db::Connection &conn, qint64 unitId)
{
    qint64 n = 0;
    for (const Stock_Line_Kind &k : Stock_Line_Kinds)
        n += conn.scalar(QStringLiteral("Select Count(*) From ") + Unit_Lines(k, unitId, Unsaid_Line())).toLongLong();
    return n;
}

qint64 Unit_Undated_Lines(db::Connection &conn, qint64 unitId)
{
    qint64 n = 0;
    for (const Stock_Line_Kind &k : Stock_Line_Kinds)
        n += conn.scalar(QStringLiteral("Select Count(*) From ")
                         + Unit_Lines(k, unitId, QStringLiteral("l.KeyedIn='") + Undated_Measure_Code() + QLatin1Char('\'')))
                 .toLongLong();
    return n;
}

QStringList Release_162_Unsaid_Updates(db::Connection &conn, bool release162)
{
    // Release 1.6.2 moved a unit between the volumes by marking its items'
    // purchase and cubic-metre invoice volumes "CMT", as their windows head
    // them, and no line else: their goods-window sales and notes it left
    // unmarked. A change of a later release marks those too, as it marks
    // every quantity it would read otherwise.
    const QString cubicMetres = Measure_Text(Unit_Measure::Cubic_Metres);
    const auto count = [&](const QString &sql) { return conn.scalar(sql).toLongLong(); };
    const db::Recordset rs = conn.execute(QStringLiteral("Select Autotrno,ifnull(Code,''),ifnull(Name,''),Measure From UnitMast Where Measure In (")
                                          + Measure_Text(Unit_Measure::Cubic_Feet) + QLatin1Char(',') + cubicMetres + QLatin1Char(')'));
    // Per unit found, the lines to mark, and whether its change is dated.
    struct Found {
        qint64 unitId;
        bool dated;
        QStringList lines; // per kind of line, its condition on l
    };
    QVector<Found> found;
    for (int r = 0; r < rs.recordCount(); ++r) {
        const qint64 unitId = rs.valueAt(r, 0).toLongLong();
        qint64 marked = 0, quantitiesMarked = 0;
        for (const Stock_Line_Kind &k : Stock_Line_Kinds) {
            const QString volume = Line_Counts_Volume_Sql(k, QStringLiteral("l"));
            const QString headed = Headed_In_Metres_Sql(k, QStringLiteral("l"), QStringLiteral("h.BillMode"));
            if (k.volume != Volume_Column::None)
                marked += count(QStringLiteral("Select Count(*) From ")
                                + Unit_Lines(k, unitId, QStringLiteral("l.KeyedIn=") + cubicMetres + QStringLiteral(" And ") + volume
                                                            + QStringLiteral(" And ") + headed));
            // The purchase lines without a volume, and those of the
            // cubic-metre window, release 1.6.2 marked with the volumes.
            if (k.volume != Volume_Column::Metres)
                quantitiesMarked += count(QStringLiteral("Select Count(*) From ")
                                          + Unit_Lines(k, unitId, QStringLiteral("l.KeyedIn Is Not Null And Not ") + volume
                                                                      + QStringLiteral(" And Not ") + headed));
        }
        if (marked == 0 || quantitiesMarked > 0)
            continue;
        // A change of a later release keeps beside each opening it moves
        // between the volumes the figure keyed, which release 1.6.2 kept
        // nowhere.
        const QString unit = QString::number(unitId);
        if (count(QStringLiteral("Select Count(*) From ItemMaster Where OpKeyedIn Is Not Null And UnitAuto=") + unit) > 0)
            continue;
        // Release 1.6.2 marked so every purchase and cubic-metre invoice
        // volume of a year it brought from release 1.5.1, of every unit,
        // measures given as their spellings proposed. A unit whose measure
        // is not its spelling's was moved; so was one whose marks stop at
        // its own lines, a purchase volume of another unit's item keyed
        // before its last marked one left unmarked.
        const Unit_Measure measure = Measure_Of_Code(db::Recordset::toText(rs.valueAt(r, 3)));
        bool moved = measure != Proposed_Measure(db::Recordset::toText(rs.valueAt(r, 1)), db::Recordset::toText(rs.valueAt(r, 2)));
        if (!moved)
            moved = count(QStringLiteral("Select Count(*) From Pur_Sub o Left Join ItemMaster oi On oi.Autotrno=o.ItemAuto"
                                         " Where o.KeyedIn Is Null And ifnull(o.CFT,0)<>0 And ifnull(oi.UnitAuto,0)<>")
                          + unit
                          + QStringLiteral(" And o.Autotrno<(Select Max(l.Autotrno) From Pur_Sub l Join ItemMaster i On i.Autotrno=l.ItemAuto"
                                           " Where i.UnitAuto=")
                          + unit + QStringLiteral(" And l.KeyedIn=") + cubicMetres + QStringLiteral(" And ifnull(l.CFT,0)<>0)"))
                > 0;
        if (!moved)
            continue;
        // Which release changed it: where no later release has opened the
        // year, release 1.6.2. Otherwise its lines tell only where one that
        // release left unmarked was there at the change, which a later
        // release's change would have marked: an opening (kept beside its
        // figure keyed), or a quantity keyed before a volume the change
        // marked (the lines of one table numbered as they were keyed). A
        // change the Unit Master made before any such line looks exactly
        // like one of release 1.6.2, and is not dated.
        Found unitFound{unitId, release162, {}};
        if (!unitFound.dated)
            unitFound.dated = count(QStringLiteral("Select Count(*) From ItemMaster Where ifnull(OpQty,0)<>0 And UnitAuto=") + unit) > 0;
        for (const Stock_Line_Kind &k : Stock_Line_Kinds) {
            const QString quantity = QStringLiteral("Not ") + Line_Counts_Volume_Sql(k, QStringLiteral("l"));
            if (k.volume == Volume_Column::None) {
                unitFound.lines << quantity;
                continue;
            }
            const QString headedVolume = Line_Counts_Volume_Sql(k, QStringLiteral("l")) + QStringLiteral(" And ")
                + Headed_In_Metres_Sql(k, QStringLiteral("l"), QStringLiteral("h.BillMode"));
            const qint64 lastMarked = count(QStringLiteral("Select ifnull(Max(l.Autotrno),0) From ")
                                            + Unit_Lines(k, unitId, QStringLiteral("l.KeyedIn=") + cubicMetres + QStringLiteral(" And ") + headedVolume));
            if (!unitFound.dated && lastMarked > 0)
                unitFound.dated = count(QStringLiteral("Select Count(*) From ")
                                        + Unit_Lines(k, unitId, QStringLiteral("l.KeyedIn Is Null And ") + quantity
                                                                    + QStringLiteral(" And l.Autotrno<") + QString::number(lastMarked)))
                    > 0;
            // Every change marks the volumes there: one left unmarked was
            // keyed after the last, and so was every line keyed after it.
            const qint64 firstUnmarked = count(QStringLiteral("Select ifnull(Min(l.Autotrno),0) From ")
                                               + Unit_Lines(k, unitId, QStringLiteral("l.KeyedIn Is Null And ") + headedVolume));
            unitFound.lines << quantity
                    + (firstUnmarked > 0 ? QStringLiteral(" And l.Autotrno<") + QString::number(firstUnmarked) : QString());
        }
        found << unitFound;
    }
    QStringList updates;
    for (const Found &f : found)
        for (int n = 0; n < f.lines.size(); ++n)
            updates << QStringLiteral("Update ")
                    + Unit_Lines(Stock_Line_Kinds[n], f.unitId, f.lines.at(n),
                                 QStringLiteral("l.KeyedIn='") + (f.dated ? Unsaid_Measure_Code() : Undated_Measure_Code()) + QLatin1Char('\''));
    return updates;
}

QStringList Release_162_Moves_Redated_Updates(db::Connection &conn)
{
    const QString cubicMetres = Measure_Text(Unit_Measure::Cubic_Metres);
    const QString unsaid = QStringLiteral("l.KeyedIn='") + Unsaid_Measure_Code() + QLatin1Char('\'');
    const QString unmarked = QStringLiteral("(l.KeyedIn Is Null Or ") + unsaid + QLatin1Char(')');
    const auto count = [&](const QString &sql) { return conn.scalar(sql).toLongLong(); };
    QStringList updates;
    const db::Recordset rs = conn.execute(QStringLiteral("Select Autotrno From UnitMast Order By Autotrno"));
    for (int r = 0; r < rs.recordCount(); ++r) {
        const qint64 unitId = rs.valueAt(r, 0).toLongLong();
        qint64 marked = 0;
        for (const Stock_Line_Kind &k : Stock_Line_Kinds)
            marked += count(QStringLiteral("Select Count(*) From ") + Unit_Lines(k, unitId, unsaid));
        if (marked == 0)
            continue;
        // Dated as a first look dates it: an opening of its items, or a
        // quantity keyed before a volume the move marked.
        bool dated = count(QStringLiteral("Select Count(*) From ItemMaster Where ifnull(OpQty,0)<>0 And UnitAuto=") + QString::number(unitId)) > 0;
        QStringList after; // per kind of line, its marked quantities keyed after the move
        for (const Stock_Line_Kind &k : Stock_Line_Kinds) {
            if (k.volume == Volume_Column::None) {
                after << QString();
                continue;
            }
            const QString quantity = QStringLiteral("Not ") + Line_Counts_Volume_Sql(k, QStringLiteral("l"));
            const QString headedVolume = Line_Counts_Volume_Sql(k, QStringLiteral("l")) + QStringLiteral(" And ")
                + Headed_In_Metres_Sql(k, QStringLiteral("l"), QStringLiteral("h.BillMode"));
            const qint64 lastMarked = count(QStringLiteral("Select ifnull(Max(l.Autotrno),0) From ")
                                            + Unit_Lines(k, unitId, QStringLiteral("l.KeyedIn=") + cubicMetres + QStringLiteral(" And ") + headedVolume));
            if (!dated && lastMarked > 0)
                dated = count(QStringLiteral("Select Count(*) From ")
                              + Unit_Lines(k, unitId, unmarked + QStringLiteral(" And ") + quantity + QStringLiteral(" And l.Autotrno<")
                                                          + QString::number(lastMarked)))
                    > 0;
            const qint64 firstUnmarked = count(QStringLiteral("Select ifnull(Min(l.Autotrno),0) From ")
                                               + Unit_Lines(k, unitId, QStringLiteral("l.KeyedIn Is Null And ") + headedVolume));
            after << (firstUnmarked > 0 ? QStringLiteral(" And l.Autotrno>") + QString::number(firstUnmarked) : QString());
        }
        for (int n = 0; n < after.size(); ++n) {
            const Stock_Line_Kind &k = Stock_Line_Kinds[n];
            if (!after.at(n).isEmpty())
                updates << QStringLiteral("Update ") + Unit_Lines(k, unitId, unsaid + after.at(n), QStringLiteral("l.KeyedIn=Null"));
            if (!dated)
                updates << QStringLiteral("Update ")
                        + Unit_Lines(k, unitId, unsaid, QStringLiteral("l.KeyedIn='") + Undated_Measure_Code() + QLatin1Char('\''));
        }
    }
    return updates;
}

namespace {

// A kept measure as the statements store it: CFT or CMT, none otherwise.
std::optional<Unit_Measure> Kept_Volume(const QString &stored)
{
    for (Unit_Measure m : {Unit_Measure::Cubic_Feet, Unit_Measure::Cubic_Metres})
        if (stored.trimmed() == Measure_Code(m))
            return m;
    return std::nullopt;
}

} // namespace

QVector<Line_Group> Unit_Line_Groups(db::Connection &conn, qint64 unitId, const QDate &upTo)
{
    QVector<Line_Group> groups;
    const auto read = [&](Line_Group_Kind kind, const QString &sql) {
        const db::Recordset rs = conn.execute(sql + QStringLiteral(" Group By 1,2 Order By 2 Desc,1"));
        for (int r = 0; r < rs.recordCount(); ++r) {
            const Line_Group group{kind, Kept_Volume(db::Recordset::toText(rs.valueAt(r, 0))), rs.valueAt(r, 1).toInt() != 0,
                                   rs.valueAt(r, 2).toLongLong()};
            const auto same = std::find_if(groups.begin(), groups.end(), [&](const Line_Group &g) {
                return g.kind == group.kind && g.keptIn == group.keptIn && g.upToDay == group.upToDay;
            });
            if (same != groups.end())
                same->count += group.count;
            else
                groups << group;
        }
    };
    read(Line_Group_Kind::Opening, QStringLiteral("Select OpKeyedIn,0,Count(*) From ItemMaster Where UnitAuto=") + QString::number(unitId)
                                       + QStringLiteral(" And ifnull(OpQty,0)<>0"));
    const QString day = upTo.isValid() ? QStringLiteral("h.BillDate<='") + upTo.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'')
                                       : QStringLiteral("0");
    for (const Stock_Line_Kind &k : Stock_Line_Kinds) {
        const QString volume = Line_Counts_Volume_Sql(k, QStringLiteral("l"));
        const QString headed = Headed_In_Metres_Sql(k, QStringLiteral("l"), QStringLiteral("h.BillMode"));
        const auto select = [&](const QString &keptIn, const QString &dated) {
            return QStringLiteral("Select ") + keptIn + QLatin1Char(',') + dated + QStringLiteral(",Count(*) From ");
        };
        if (k.volume != Volume_Column::None) {
            // A volume without a mark is in the measure its window heads it.
            read(Line_Group_Kind::Headed_Volumes, select(QStringLiteral("ifnull(l.KeyedIn,") + Measure_Text(Unit_Measure::Cubic_Metres)
                                                             + QLatin1Char(')'), day)
                                                      + Unit_Lines(k, unitId, volume + QStringLiteral(" And ") + headed));
            if (k.volume == Volume_Column::By_Bill)
                read(Line_Group_Kind::Sawn_Volumes, select(QStringLiteral("ifnull(l.KeyedIn,") + Measure_Text(Unit_Measure::Cubic_Feet)
                                                               + QLatin1Char(')'), QStringLiteral("0"))
                                                        + Unit_Lines(k, unitId, volume + QStringLiteral(" And Not ") + headed));
        }
        const Line_Group_Kind quantities = k.volume == Volume_Column::None ? Line_Group_Kind::Note_Quantities
            : k.receipt                                                    ? Line_Group_Kind::Purchase_Quantities
                                                                           : Line_Group_Kind::Goods_Quantities;
        read(quantities, select(QStringLiteral("l.KeyedIn"), QStringLiteral("0")) + Unit_Lines(k, unitId, QStringLiteral("Not ") + volume));
    }
    return groups;
}

void Set_Units_Measures_Lister(Units_Measures_Lister lister)
{
    Lister() = std::move(lister);
}

QString Units_Measures_Listed(db::Connection &conn, const QString &database)
{
    return Lister() ? Lister()(conn, database) : QString();
}

QString Item_Unit_Refusal(const QString &itemCode, const Unit_Row &from, const Unit_Row &to, const Keyed_Lines &lines)
{
    const bool one = lines.count == 1;
    return QStringLiteral("The item %1 cannot move from %2 to %3: %4 of this year's opening stock and documents %5 keyed for it, "
                          "and every statement would read %6 in the new measure.\r\nAn item's unit can change to one of "
                          "another measure only while nothing is keyed for it.")
        .arg(itemCode, Unit_Named(from), Unit_Named(to), Counted(lines.count, "line", "lines"), one ? QStringLiteral("is") : QStringLiteral("are"),
             one ? QStringLiteral("it") : QStringLiteral("them"));
}

Unit_Row Unit_Of_Id(db::Connection &conn, qint64 unitId, bool locked)
{
    Unit_Row unit;
    if (unitId <= 0)
        return unit;
    const db::Recordset rs = conn.execute(QStringLiteral("Select ifnull(Code,''),Measure From UnitMast Where Autotrno=")
                                          + QString::number(unitId) + (locked ? QStringLiteral(" For Update") : QString()));
    if (rs.isEmpty())
        return unit;
    unit.code = db::Recordset::toText(rs.valueAt(0, 0)).trimmed();
    unit.measure = Measure_Of_Code(db::Recordset::toText(rs.valueAt(0, 1)));
    return unit;
}

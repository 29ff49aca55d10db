#include "masters/unitlines.h"

#include "schema/stocklines.h"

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
    // An opening moved between cubic feet and cubic metres is the same
    // timber, to the thousandth the documents print, its value kept; the
    // figure keyed is kept beside it, and the opening moved back takes it
    // again, unless the firm changed the opening meanwhile.
    const QString items = QStringLiteral(" Where UnitAuto=") + unit;
    if (Is_Volume(from) && Is_Volume(to) && from != to) {
        const QString returning = QStringLiteral("'RETURNING'");
        const auto decimal = [](const char *column) {
            return QStringLiteral("cast(ifnull(") + QLatin1String(column) + QStringLiteral(",0) as decimal(36,12))");
        };
        const QChar forth = to == Unit_Measure::Cubic_Metres ? QLatin1Char('/') : QLatin1Char('*');
        const QChar back = to == Unit_Measure::Cubic_Metres ? QLatin1Char('*') : QLatin1Char('/');
        const QString factor = Cubic_Feet_Per_Cubic_Metre_Text();
        conn.exec(QStringLiteral("Update ItemMaster Set OpKeyedIn=") + returning + items + QStringLiteral(" And OpKeyedIn=") + Measure_Text(to)
                  + QStringLiteral(" And OpKeyed Is Not Null And round(") + decimal("OpKeyed") + back + factor + QStringLiteral(",3)=round(")
                  + decimal("OpQty") + QStringLiteral(",3)"));
        const QString converting = items + QStringLiteral(" And ifnull(OpKeyedIn,'')<>") + returning;
        conn.exec(QStringLiteral("Update ItemMaster Set OpKeyed=OpQty") + converting);
        conn.exec(QStringLiteral("Update ItemMaster Set OpQty=round(") + decimal("OpQty") + forth + factor + QStringLiteral(",3),OpKeyedIn=")
                  + Measure_Text(from) + converting);
        conn.exec(QStringLiteral("Update ItemMaster Set OpQty=OpKeyed") + items + QStringLiteral(" And OpKeyedIn=") + returning);
        conn.exec(QStringLiteral("Update ItemMaster Set OpKeyed=Null,OpKeyedIn=Null") + items + QStringLiteral(" And OpKeyedIn=") + returning);
    } else if (from != to) {
        // Kept as keyed: the figure is the opening's own in the new measure.
        conn.exec(QStringLiteral("Update ItemMaster Set OpKeyed=Null,OpKeyedIn=Null") + items);
    }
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
                    + QStringLiteral(" l Set l.KeyedIn=Null Where l.KeyedIn Is Not Null And Not ") + Line_Counts_Volume_Sql(k, QStringLiteral("l"));
    return updates;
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

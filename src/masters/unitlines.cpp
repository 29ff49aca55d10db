#include "masters/unitlines.h"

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

// The lines whose CFT column the windows head by their item's unit (cubic
// metres, or the unit's own code where it is counted as keyed): every GST
// purchase line, and the cubic-metre invoices' lines (BillMode 3, no length
// range).
struct Volume_Lines {
    const char *table;
    const char *joins;
    const char *condition;
};
const Volume_Lines Headed_Volume_Lines[] = {
    {"Pur_Sub", "", ""},
    {"Inv_Sub", " Join Inv_Mast h On h.Autotrno=l.MainAuto", " And ifnull(h.BillMode,0)=3 And ifnull(l.lrAuto,0)=0"},
};

// The lines of the kind not yet kept in the measure they were keyed in, as
// `l`: of the unit's items alone (joined as i) where unitId is given, all
// of them otherwise; `set` makes it an UPDATE's tables, SET and WHERE.
QString Unkept_Volume_Lines(const Volume_Lines &v, qint64 unitId, const QString &set = QString())
{
    QString sql = QLatin1String(v.table) + QStringLiteral(" l") + QLatin1String(v.joins);
    if (unitId > 0)
        sql += QStringLiteral(" Join ItemMaster i On i.Autotrno=l.ItemAuto");
    if (!set.isEmpty())
        sql += QStringLiteral(" Set ") + set;
    sql += QStringLiteral(" Where l.KeyedIn Is Null") + QLatin1String(v.condition);
    if (unitId > 0)
        sql += QStringLiteral(" And i.UnitAuto=") + QString::number(unitId);
    return sql;
}

// Every such line of the unit (every one where unitId is 0) kept in `kept`.
QStringList Keep_Volumes_In(qint64 unitId, Unit_Measure kept)
{
    QStringList updates;
    for (const Volume_Lines &v : Headed_Volume_Lines)
        updates << QStringLiteral("Update ") + Unkept_Volume_Lines(v, unitId, QStringLiteral("l.KeyedIn='") + Measure_Code(kept) + QLatin1Char('\''));
    return updates;
}

Measure_Change_Asker &Asker()
{
    static Measure_Change_Asker asker;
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
    for (const Volume_Lines &v : Headed_Volume_Lines)
        if (conn.scalar(QStringLiteral("Select Count(*) From ") + Unkept_Volume_Lines(v, unitId) + QStringLiteral(" And ifnull(l.CFT,0)<>0"))
                .toLongLong()
            > 0)
            return true;
    return false;
}

void Change_Unit_Measure(db::Connection &conn, qint64 unitId, Unit_Measure from, Unit_Measure to, Lines_Origin origin)
{
    // A line keyed under the unit's own code was keyed in the unit: it keeps
    // its figure in the measure the firm now says the unit is. Any other
    // was keyed under "CMT".
    Unit_Measure kept = Unit_Measure::Cubic_Metres;
    if (from == Unit_Measure::Keyed && origin == Lines_Origin::As_Headed)
        kept = Is_Volume(to) ? to : Unit_Measure::Keyed;
    for (const QString &update : Keep_Volumes_In(unitId, kept))
        conn.exec(update);
    // An opening keyed in cubic feet is the same timber in cubic metres, to
    // the thousandth the documents print.
    if (Is_Volume(from) && Is_Volume(to) && from != to)
        conn.exec(QStringLiteral("Update ItemMaster Set OpQty=round(cast(ifnull(OpQty,0) as decimal(36,12))")
                  + (to == Unit_Measure::Cubic_Metres ? QLatin1Char('/') : QLatin1Char('*')) + Cubic_Feet_Per_Cubic_Metre_Text()
                  + QStringLiteral(",3) Where UnitAuto=") + QString::number(unitId));
    conn.exec(QStringLiteral("Update UnitMast Set Measure='") + Measure_Code(to) + QStringLiteral("' Where Autotrno=") + QString::number(unitId));
}

void Set_Measure_Change_Asker(Measure_Change_Asker asker)
{
    Asker() = std::move(asker);
}

const Measure_Change_Asker &Current_Measure_Change_Asker()
{
    return Asker();
}

QStringList Earlier_Release_Volume_Updates()
{
    return Keep_Volumes_In(0, Unit_Measure::Cubic_Metres);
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

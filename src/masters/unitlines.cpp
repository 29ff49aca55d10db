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

QString Unit_Delete_Refusal(const QString &unitCode, Unit_Measure measure, const Keyed_Lines &lines)
{
    return QStringLiteral("The unit %1 (%2) cannot be deleted: %3, and every statement would read %4 as keyed.")
        .arg(unitCode, Measure_Name(measure), Keyed_In_It(lines), lines.count == 1 ? QStringLiteral("it") : QStringLiteral("them"));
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

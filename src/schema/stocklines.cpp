/*
 * Builds SQL conditions as text, so a statement can choose a line's quantity column and tell its
 * measure; the bare 0 and 1 drop into the same places as a full condition.
 */
#include "schema/stocklines.h"

QString Line_Counts_Volume_Sql(const Stock_Line_Kind &kind, const QString &lines)
{
    if (kind.volume == Volume_Column::None)
        return QStringLiteral("0");
    return QStringLiteral("(ifnull(") + lines + QStringLiteral(".CFT,0)<>0)");
}

QString Headed_In_Metres_Sql(const Stock_Line_Kind &kind, const QString &lines, const QString &billMode)
{
    switch (kind.volume) {
    case Volume_Column::None:
        return QStringLiteral("0");
    case Volume_Column::Metres:
        return QStringLiteral("1");
    case Volume_Column::By_Bill:
        break;
    }
    // A NULL mode or length range counts as 0.
    return QStringLiteral("(ifnull(") + billMode + QStringLiteral(",0)=3 and ifnull(") + lines + QStringLiteral(".lrAuto,0)=0)");
}

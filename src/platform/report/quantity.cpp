/*
 * Rounds quantities to a fixed number of decimals and drops trailing zeros, in C++ and as SQL text
 * for the database. The two sides must round alike, or one figure would read differently in each.
 */
#include "platform/report/quantity.h"

#include "platform/decimalround.h"

#include <algorithm>

namespace report {

int Kept_Places(double quantity)
{
    const Decimal_Digits d = Round_Decimal_Digits(quantity, Kept_Quantity_Places, Half_Rule::Away_From_Zero);
    int places = Kept_Quantity_Places;
    for (qsizetype i = d.scaled.size() - 1; places > 0 && i >= 0 && d.scaled.at(i) == QLatin1Char('0'); --i)
        --places;
    return places;
}

QString Kept_Quantity_Text(double quantity, int places, bool grouped)
{
    // Asking for too few decimals cuts nothing: 2.125 at two places still prints three, if three
    // are kept.
    places = std::clamp(std::max(places, Kept_Places(quantity)), 0, Kept_Quantity_Places);
    return Format_Fixed(quantity, places, grouped ? QStringLiteral(",") : QString());
}

QString Kept_Quantity_Value_Sql(const QString &expr)
{
    // The cast comes first so that halves round away from zero, as in Kept_Places; a
    // floating-point ROUND may not.
    return QStringLiteral("ROUND(CAST(") + expr + QStringLiteral(" AS DECIMAL(36,12)), ") + QString::number(Kept_Quantity_Places)
        + QLatin1Char(')');
}

QString Kept_Quantity_Text_Sql(const QString &expr, bool grouped, int fewest)
{
    const QString places = QString::number(Kept_Quantity_Places);
    const QString digits = grouped ? QStringLiteral("FORMAT(") + Kept_Quantity_Value_Sql(expr) + QStringLiteral(", ") + places
            + QStringLiteral(", 'en_US')")
                                   : QStringLiteral("CAST(") + Kept_Quantity_Value_Sql(expr) + QStringLiteral(" AS DECIMAL(36,")
            + places + QStringLiteral("))");
    // Bounds the zeros removed: with four places kept and fewest 2, 2.5000 becomes 2.50. The bound
    // also spares the whole part's zeros, as in 10.0000.
    const int spare = Kept_Quantity_Places - std::clamp(fewest, 0, Kept_Quantity_Places);
    if (spare == 0)
        return digits;
    // With no decimals left, the bare point goes too.
    return QStringLiteral("TRIM(TRAILING '.' FROM REGEXP_REPLACE(") + digits + QStringLiteral(", '0{1,") + QString::number(spare)
        + QStringLiteral("}$', ''))");
}

QString Kept_Places_Sql(const QString &expr)
{
    // Counts what follows the point: 2.5000 gives 1, 10.0000 gives 0.
    return QStringLiteral("LENGTH(SUBSTRING_INDEX(TRIM(TRAILING '0' FROM CAST(") + Kept_Quantity_Value_Sql(expr) + QStringLiteral(" AS DECIMAL(36,")
        + QString::number(Kept_Quantity_Places) + QStringLiteral("))), '.', -1))");
}

QString Kept_Quantity_Text_At_Sql(const QString &expr, const QString &places, bool grouped)
{
    const QString text = QStringLiteral("FORMAT(") + Kept_Quantity_Value_Sql(expr) + QStringLiteral(", ") + places + QStringLiteral(", 'en_US')");
    // FORMAT groups by itself, and en_US makes the separator the comma removed here.
    return grouped ? text : QStringLiteral("REPLACE(") + text + QStringLiteral(", ',', '')");
}

} // namespace report

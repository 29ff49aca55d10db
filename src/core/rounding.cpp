#include "core/rounding.h"

#include "platform/decimalround.h"
#include "platform/numbox.h"

#include <cmath>
#include <stdexcept>

namespace {

// A value well clear of a half at the rounding place rounds the same
// whichever way it is read, binary or decimal: the nearest whole number of
// the scaled value, divided back, is the nearest double to the decimal
// result. Only values near a half need their decimal digits, which is what
// keeps a year of shares and totals quick to round.
bool Round_Clear_Of_Half(double value, int decimals, double *rounded)
{
    static const double powers[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    if (decimals < 0 || decimals > 6)
        return false;
    const double scaled = value * powers[decimals];
    // Below 1e11 the scaled value is off by less than 1e-5; a margin of 1e-4
    // around the half leaves the decimal reading no other answer.
    if (!(std::fabs(scaled) < 1e11))
        return false;
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (std::fabs(fraction - 0.5) <= 1e-4)
        return false;
    const double nearest = fraction < 0.5 ? whole : whole + 1;
    *rounded = nearest == 0 ? 0.0 : nearest / powers[decimals];
    return true;
}

} // namespace

double Round_Half_Even(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    double rounded;
    if (Round_Clear_Of_Half(value, decimals, &rounded))
        return rounded;
    return Decimal_Digits_Value(Round_Decimal_Digits(value, decimals, Half_Rule::Even), decimals);
}

double Round_Half_Away(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    double rounded;
    if (Round_Clear_Of_Half(value, decimals, &rounded))
        return rounded;
    return Decimal_Digits_Value(Round_Decimal_Digits(value, decimals, Half_Rule::Away_From_Zero), decimals);
}

QString Format_Number(double value, const QString &pattern)
{
    const int point = pattern.indexOf('.');
    for (int i = 0; i < pattern.size(); ++i)
        if (pattern.at(i) != '0' && i != point)
            throw std::invalid_argument("unsupported number format: " + pattern.toStdString());
    // Where the windows' formatter shows the plain number (no pattern, no
    // finite value), a display format shows a whole number and zero.
    return Format_Pattern_Number(std::isfinite(value) ? value : 0.0,
                                 pattern.isEmpty() ? QStringLiteral("0") : pattern);
}

QString Sql_Round_Half_Even(const QString &expr, int decimals)
{
    const QString x = QLatin1Char('(') + expr + QLatin1Char(')');
    const QString scale = QStringLiteral("1") + QString(decimals, QLatin1Char('0'));
    const QString y = QStringLiteral("(%1 * %2)").arg(x, scale);
    // Far from a half, the nearest whole number of the scaled double is the
    // answer: cutting the value to 15 digits moves it by less than the
    // margin. Near a half the decimal digits decide.
    const QString farFromHalf = QStringLiteral("ABS(ABS(%1) - FLOOR(ABS(%1)) - 0.5) > ABS(%1) * 1e-14 + 1e-12").arg(y);
    const QString quick = QStringLiteral("ROUND(%1) / %2 + 0e0").arg(y, scale);
    // A double becomes DECIMAL by its shortest decimal text; ROUND of a
    // DECIMAL is exact, half away from zero, so it cuts the text to 15
    // significant digits as the program writes numbers, but where the place
    // rounded to lies at or past the fifteenth digit: the program then reads
    // the shortest text whole.
    const QString digits = QStringLiteral("IF(FLOOR(LOG10(ABS(%1))) + %2 >= 14, CAST(%1 AS DECIMAL(65,30)), "
                                          "ROUND(CAST(%1 AS DECIMAL(65,30)), 14 - FLOOR(LOG10(ABS(%1)))))")
                               .arg(x, QString::number(decimals));
    const QString scaled = QStringLiteral("(%1 * %2)").arg(digits, scale);
    const QString whole = QStringLiteral("TRUNCATE(%1, 0)").arg(scaled);
    // An exact half goes to the even neighbour; anything else to the nearest.
    const QString rounded = QStringLiteral("IF(ABS(%1 - %2) = 0.5, IF(MOD(%2, 2) = 0, %2, %2 + SIGN(%1)), ROUND(%1, 0))")
                                .arg(scaled, whole);
    return QStringLiteral("(CASE WHEN %1 IS NULL THEN NULL WHEN ABS(%1) < 1e11 AND %2 THEN %3 WHEN %1 = 0 THEN 0e0 "
                          "ELSE CAST(%4 / %5 AS DOUBLE) END)")
        .arg(x, farFromHalf, quick, rounded, scale);
}

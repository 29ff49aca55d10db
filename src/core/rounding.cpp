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

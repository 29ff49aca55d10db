#include "core/rounding.h"

#include "platform/decimalround.h"
#include "platform/numbox.h"

#include <cmath>
#include <stdexcept>

double Round_Half_Even(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    return Decimal_Digits_Value(Round_Decimal_Digits(value, decimals, Half_Rule::Even), decimals);
}

double Round_Half_Away(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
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

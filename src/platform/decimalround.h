#pragma once
// Rounding a number as it is written in decimal (15 significant digits),
// so that an amount typed as 2.675 rounds as 2.675 and not as the binary
// 2.67499... Every rounding and number display of the program rests on it.

#include <QString>

enum class Half_Rule { Even, Away_From_Zero };

// A value rounded to a number of decimals, kept as its digits: `scaled`
// (decimal text, no sign, at least one digit) stands for
// scaled / 10^decimals. A result of zero is never negative; infinities and
// NaN round to zero.
struct Decimal_Digits {
    bool negative = false;
    QString scaled;
};

Decimal_Digits Round_Decimal_Digits(double value, int decimals, Half_Rule half);

// The digits as the nearest double.
double Decimal_Digits_Value(const Decimal_Digits &rounded, int decimals);

// The digits written out with exactly `decimals` places after a "." and no
// group separators: ("1234", 2) gives "12.34", ("5", 2) gives "0.05".
QString Decimal_Digits_Text(const Decimal_Digits &rounded, int decimals);

// The value rounded half away from zero to `decimals` places and written
// with "." and, when a separator is given, its whole part grouped by three
// ("1,234.50"). A result of zero has no sign. The one fixed-point writer of
// the program's displays and reports.
QString Format_Fixed(double value, int decimals, const QString &groupSeparator = QString());

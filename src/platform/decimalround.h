#pragma once
// Rounding a number as it is written in decimal (15 significant digits),
// so that an amount typed as 2.675 rounds as 2.675 and not as the binary
// 2.67499... Where the place rounded to lies at or past the fifteenth digit
// (the paisa of ten thousand crore), the number is its shortest decimal
// instead. Every rounding and number display of the program rests on it.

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

// A sum of figures as the decimals they stand for: each double added is
// read as the decimal that became it (the fewest decimals that give it, as
// Format_Fixed reads it), those decimals are added exactly to the ninth
// place, and the sum is the nearest double to theirs. A column of a
// report's printed amounts then totals to the sum of what is printed, at
// ten thousand crore as at ten rupees: added as doubles, every addition
// past 2^43 rounds away part of a paisa. Figures past 10^20, infinities and
// NaN are added as doubles beside the rest.
class Decimal_Sum {
public:
    Decimal_Sum() = default;
    Decimal_Sum &operator+=(double value);
    double value() const;

private:
    __int128 m_units = 0; // the exact sum, in 10^-9
    double m_rest = 0;
};

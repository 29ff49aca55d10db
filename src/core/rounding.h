#pragma once
// The program's two roundings of money and measures. Both work on the
// number as it is written in decimal (15 significant digits, or where the
// place rounded to lies past them its shortest decimal), so that an amount
// typed as 2.675 rounds as 2.675 and not as the binary 2.67499...

#include <QString>

// The program's rounding to a number of decimals: an exact half goes to the
// even digit (0.125 -> 0.12, 0.375 -> 0.38, 10.125 -> 10.12).
double Round_Half_Even(double value, int decimals = 2);

// The rounding of the display formats: an exact half goes away from zero
// (0.125 -> 0.13, -2.5 -> -3).
double Round_Half_Away(double value, int decimals);

// A number shown in a display format of zeros with an optional decimal
// point ("0", "0.00", "0.000"), rounded half away from zero, "." as the
// decimal point, no group separators. A result of zero has no sign. The
// windows' pattern formatter (Format_Pattern_Number) writes it; anything
// but zeros and one point is refused with std::invalid_argument.
QString Format_Number(double value, const QString &pattern);

// The SQL expression that rounds the double expression `expr` on the server
// exactly as Round_Half_Even does in the program: through its decimal
// digits, then an exact half to the even digit. Null stays Null.
// Set-based builds round with it so that a row written by the server holds
// the amount the program's own rounding gives.
QString Sql_Round_Half_Even(const QString &expr, int decimals = 2);

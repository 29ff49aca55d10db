#pragma once
// A quantity as it is kept. The windows key a quantity into a column of at
// most four decimals ("0.0000": the goods and CMT grids), and the line's
// amount is worked out from that figure: every paper that prints the
// quantity prints that figure, so that the line's quantity times its rate
// gives the amount beside it and a total row is the sum of the lines above
// it. No print rounds a quantity to fewer decimals than it was kept with.

#include <QString>

namespace report {

// The decimals of the finest column a quantity is keyed in.
inline constexpr int Kept_Quantity_Places = 4;

// The decimals a quantity as kept has: its own, trailing zeros left out, at
// most Kept_Quantity_Places (1.2345 has 4, 10.50 has 1, 12 has 0).
int Kept_Places(double quantity);

// The quantity as kept, written with `places` decimals (its own where
// negative; never fewer than its own), its digits grouped by three where
// asked: (1.2345) gives "1.2345", (10.5, 3) "10.500", (12345.5, -1, true)
// "12,345.5".
QString Kept_Quantity_Text(double quantity, int places = -1, bool grouped = false);

// The same in SQL over a numeric expression (a column, a SUM): the number
// as kept, read as the decimal it stands for (a sum of doubles is no
// nearer than its fifteenth digit), and its text with its own decimals,
// grouped where asked ("1.2345", "22.5", "1,234.5"), never with fewer
// decimals than `fewest` ("10.500").
QString Kept_Quantity_Value_Sql(const QString &expr);
QString Kept_Quantity_Text_Sql(const QString &expr, bool grouped = false, int fewest = -1);
// The decimals a quantity as kept has, in SQL (Kept_Places); and its text
// with the decimals of an SQL expression, grouped where asked: a total
// written with the most decimals of the lines it sums.
QString Kept_Places_Sql(const QString &expr);
QString Kept_Quantity_Text_At_Sql(const QString &expr, const QString &places, bool grouped = false);

} // namespace report

#include "core/rounding.h"
#include "platform/decimalround.h"

#include "core/session.h"
#include "platform/db.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <random>

namespace {

TEST(Rounding, HalfEvenOnTheDecimalValue)
{
    struct Case { double value; int decimals; double expected; };
    const Case cases[] = {
        {0.125, 2, 0.12},   {0.375, 2, 0.38},     {10.125, 2, 10.12},  {1180.125, 2, 1180.12},
        {1180.5, 2, 1180.5}, {2.675, 2, 2.68},    // 2.675 is 2.67499.. in binary; its decimal value is a half
        {1.005, 2, 1.0},    {1.015, 2, 1.02},     {0.126, 2, 0.13},    {0.1251, 2, 0.13},
        {-0.125, 2, -0.12}, {-2.675, 2, -2.68},   {2.5, 0, 2.0},       {3.5, 0, 4.0},
        {0.5, 0, 0.0},      {9.995, 2, 10.0},     {0.004, 2, 0.0},     {0.0001, 2, 0.0},
        {123456789.125, 2, 123456789.12},         {1e20, 2, 1e20},     {0, 2, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Round_Half_Even(c.value, c.decimals), c.expected) << c.value << " to " << c.decimals;
}

TEST(Rounding, HalfAwayFromZero)
{
    struct Case { double value; int decimals; double expected; };
    const Case cases[] = {
        {0.125, 2, 0.13}, {2.675, 2, 2.68}, {1.005, 2, 1.01}, {-2.5, 0, -3.0}, {2.5, 0, 3.0},
        {0.124, 2, 0.12}, {99.995, 2, 100.0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Round_Half_Away(c.value, c.decimals), c.expected) << c.value << " to " << c.decimals;
}

TEST(Rounding, EveryValueRoundsAsItsDecimalDigitsDo)
{
    // Values clear of a half are rounded without their decimal digits; the
    // answer must be the one the digits give, for every kind of value.
    std::mt19937_64 random(20190401);
    std::uniform_real_distribution<double> money(-2e8, 2e8), small(-10, 10);
    std::uniform_int_distribution<int> places(0, 6);
    for (int i = 0; i < 200000; ++i) {
        double v = i % 3 == 0 ? money(random) : small(random);
        if (i % 5 == 0)
            v = std::round(v * 1000) / 1000; // typed amounts, halves among them
        const int d = i % 7 == 0 ? places(random) : 2;
        for (Half_Rule rule : {Half_Rule::Even, Half_Rule::Away_From_Zero}) {
            const double expected = Decimal_Digits_Value(Round_Decimal_Digits(v, d, rule), d);
            const double got = rule == Half_Rule::Even ? Round_Half_Even(v, d) : Round_Half_Away(v, d);
            ASSERT_EQ(got, expected) << v << " to " << d;
            ASSERT_FALSE(std::signbit(got) && got == 0) << v;
        }
    }
}

TEST(Rounding, EveryAmountIsWrittenAsItsDecimalDigitsAre)
{
    // Amounts that already stand at their places are written without
    // their decimal digits worked out; the text must be the one the digits give.
    std::mt19937_64 random(20240401);
    std::uniform_real_distribution<double> money(-2e9, 2e9), small(-10, 10);
    std::uniform_int_distribution<int> places(0, 8);
    for (int i = 0; i < 200000; ++i) {
        double v = i % 3 == 0 ? money(random) : small(random);
        const int d = i % 7 == 0 ? places(random) : 2;
        if (i % 2 == 0)
            v = std::round(v * std::pow(10.0, i % 4 == 0 ? d : 3)) / std::pow(10.0, i % 4 == 0 ? d : 3); // typed amounts
        if (i % 11 == 0)
            v = std::nextafter(v, 0.0);
        const QString expected = Decimal_Digits_Text(Round_Decimal_Digits(v, d, Half_Rule::Away_From_Zero), d);
        ASSERT_EQ(Format_Fixed(v, d), expected) << v << " to " << d;
        // Grouped by three: the same digits with a comma before every third of the whole part.
        QString grouped = expected;
        const int point = grouped.indexOf('.') < 0 ? grouped.size() : grouped.indexOf('.');
        for (int at = point - 3; at > (grouped.startsWith('-') ? 1 : 0); at -= 3)
            grouped.insert(at, ',');
        ASSERT_EQ(Format_Fixed(v, d, ","), grouped) << v << " to " << d;
    }
    for (double v : {1e15, 999999999999999.0, 123456789012.34, -0.0, 0.005, 2.675, 1180.5, 1e-9})
        for (int d : {0, 2, 3})
            EXPECT_EQ(Format_Fixed(v, d), Decimal_Digits_Text(Round_Decimal_Digits(v, d, Half_Rule::Away_From_Zero), d)) << v;
    EXPECT_EQ(Format_Fixed(1234567.5, 2, ","), "1,234,567.50");
    EXPECT_EQ(Format_Fixed(-1234567.5, 0, ","), "-1,234,568");
}

TEST(Rounding, DisplayFormats)
{
    struct Case { double value; const char *pattern; const char *text; };
    const Case cases[] = {
        {0.125, "0.00", "0.13"},   {1234.5, "0.00", "1234.50"}, {2.675, "0.00", "2.68"}, {0, "0.00", "0.00"},
        {-0.001, "0.00", "0.00"},  {-1.5, "0", "-2"},           {2.5, "0", "3"},         {0.4, "0", "0"},
        {99.995, "0.00", "100.00"}, {0.05, "0.000", "0.050"},   {1e15, "0", "1000000000000000"},
        {-12.345, "0.00", "-12.35"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Format_Number(c.value, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.text))
            << c.value << " as " << c.pattern;
    EXPECT_THROW(Format_Number(1.0, "#,##0.00"), std::invalid_argument);
}

// The server rounds set-based builds; its rounding must be the program's,
// ties and binary neighbours of ties included.
TEST(Rounding, TheServersHalfEvenIsTheProgramsToTheLastDigit)
{
    test::Use_Test_Databases();
    QVector<double> values = {0.125, 0.375, 10.125, 1180.125, 1180.5, 2.675, 1.005, 1.015, 1.035, 0.126, 0.1251,
                              -0.125, -2.675, -1.035, 9.995, 0.004, -0.004, 0.0001, 123456789.125, 1e13 + 0.125, 0,
                              1234.567, 1234.565, 0.1 + 0.2, 999.975, 1180.0 - 90.0125 - 90.0125, 500.005 - 90 - 50,
                              1e-9, -1e-9, 0.005, 0.015, 0.025, 4.445, 8.345, 0.1250001, 0.1249999, 2.6749999,
                              1.0150000001, -0.1250001, 99999999999.125, 123456789.995,
                              // Paise past ten thousand crore, where fifteen digits end before them.
                              22000000000103.06, 22000000000103.065, -20185502430163.73, 2e13 + 0.125, 4.4e13 + 0.375,
                              999999999999.995, 9999999999999.995, 89999999999999.99};
    QRandomGenerator random(20190401);
    for (int i = 0; i < 3000; ++i) {
        // Amounts of three decimals, and sums and differences of them as the
        // bills' shares are worked out.
        const double a = random.bounded(20000000) / 1000.0, b = random.bounded(200000) / 1000.0;
        values << a << -a << a - b << a + b - 0.005 << (a - b) - b;
    }
    QStringList rows;
    for (int i = 0; i < values.size(); ++i)
        rows << QStringLiteral("SELECT %1 AS n, CAST(%2 AS DOUBLE) AS x").arg(i).arg(QString::number(values[i], 'g', 17));
    db::Recordset rs = Common_Conn.execute(QStringLiteral("SELECT n, x, ") + Sql_Round_Half_Even(QStringLiteral("x"))
                                           + QStringLiteral(" AS r FROM (") + rows.join(QStringLiteral(" UNION ALL ")) + ") t ORDER BY n");
    ASSERT_EQ(rs.recordCount(), values.size());
    int checked = 0;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const double x = rs.value("x").toDouble();
        ASSERT_EQ(x, values[rs.value("n").toInt()]) << "the value itself reached the server changed";
        EXPECT_EQ(rs.value("r").toDouble(), Round_Half_Even(x)) << db::Sql_Number(x).toStdString();
        ++checked;
    }
    EXPECT_EQ(checked, values.size());
    EXPECT_TRUE(Common_Conn.scalar(QStringLiteral("SELECT ") + Sql_Round_Half_Even(QStringLiteral("NULL"))).isNull());
}

// At ten thousand crore the paise lie past the fifteenth digit: a figure
// is written and rounded as the decimal that became it, not cut to fifteen
// digits (20185502430163.73 was written .70).
TEST(Rounding, FiguresPastTenThousandCroreKeepTheirPaise)
{
    struct Case {
        double value;
        int decimals;
        const char *written; // Format_Fixed, half away from zero
        double even;         // Round_Half_Even
    };
    const Case cases[] = {
        {20185502430163.73, 2, "20185502430163.73", 20185502430163.73},
        {22000000000103.06, 2, "22000000000103.06", 22000000000103.06},
        {-44000000000000.01, 2, "-44000000000000.01", -44000000000000.01},
        {1e13 + 0.125, 2, "10000000000000.13", 1e13 + 0.12},   // an exact half
        {2e13 + 0.375, 2, "20000000000000.38", 2e13 + 0.38},
        {22000000000103.066, 2, "22000000000103.07", 22000000000103.07},
        {9999999999999.994, 2, "9999999999999.99", 9999999999999.99},
        {44000000000000.01, 2, "44000000000000.01", 44000000000000.01}, // up to 2^52 paise
        {1234567890123.4567, 3, "1234567890123.457", 1234567890123.457},
        {22000000000103.06, 0, "22000000000103", 22000000000103},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Format_Fixed(c.value, c.decimals), QLatin1String(c.written)) << c.written;
        EXPECT_EQ(Decimal_Digits_Text(Round_Decimal_Digits(c.value, c.decimals, Half_Rule::Away_From_Zero), c.decimals),
                  QLatin1String(c.written));
        EXPECT_EQ(Round_Half_Even(c.value, c.decimals), c.even) << c.written;
    }
    EXPECT_EQ(Format_Fixed(20185502430163.73, 2, ","), "20,185,502,430,163.73");
    // Written as their digits, the quick way or the long, up to 2^53 paise.
    std::mt19937_64 random(20130401);
    std::uniform_int_distribution<long long> paise(-9000000000000000LL, 9000000000000000LL);
    for (int i = 0; i < 20000; ++i) {
        const long long k = paise(random);
        SCOPED_TRACE(k);
        const double v = double(k) / 100;
        const QString expected = Decimal_Digits_Text(Round_Decimal_Digits(v, 2, Half_Rule::Away_From_Zero), 2);
        ASSERT_EQ(Format_Fixed(v, 2), expected) << k;
        if (std::llabs(k) < 4503599627370496LL) { // where a double holds every paisa apart
            ASSERT_EQ(expected, QString::number(double(k) / 100, 'f', 2)) << k;
        }
    }
}

// A column of printed figures sums to the sum of what is printed: each
// figure is taken as the decimal it stands for and the decimals are added
// exactly. Doubles added one after another lose part of a paisa at every
// addition past 2^43.
TEST(Rounding, ADecimalSumAddsTheFiguresAsPrinted)
{
    struct Case {
        QVector<double> figures;
        const char *sum; // written with two decimals
    };
    const Case cases[] = {
        {{0.1, 0.2}, "0.30"},
        {{2897007223886.09, 2892529623849.24, 2888065843565.59, 2883615819153.39, 2879179487123.99, 2874756784378.86,
          2870347648206.57},
         "20185502430163.73"},
        {{21999999999999.99, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01}, "22000000000000.06"},
        {{-22000000000103.06, 22000000000103.06, 0.05}, "0.05"},
        {{44000000000000.01, 44000000000000.01, -0.02}, "88000000000000.00"},
        {{1.005, 1.005, 1.005}, "3.02"}, // 3.015 as typed, half away
        {{0.333333333333, 0.333333333333, 0.333333333334}, "1.00"},
        {{}, "0.00"},
    };
    for (const Case &c : cases) {
        Decimal_Sum sum;
        for (double f : c.figures)
            sum += f;
        EXPECT_EQ(Format_Fixed(sum.value(), 2).toStdString(), c.sum);
    }
    // A thousand figures of 2,200 crore and a paisa, and a hundred of
    // 22,000 crore and seven paise: added as doubles they come to
    // 22000000000010.18 and 22000000000007.02.
    for (const auto &[count, figure, written] :
         {std::tuple{1000, 22000000000.01, "22000000000010.00"}, std::tuple{100, 220000000000.07, "22000000000007.00"}}) {
        Decimal_Sum sum;
        double doubles = 0;
        for (int i = 0; i < count; ++i) {
            sum += figure;
            doubles += figure;
        }
        EXPECT_EQ(Format_Fixed(sum.value(), 2).toStdString(), written);
        EXPECT_NE(Format_Fixed(doubles, 2).toStdString(), written) << "the case no longer shows what doubles lose";
    }
    // The sum itself is the double nearest its exact decimal, whatever its
    // size and places: the figures' decimals added, then read as text once.
    const struct {
        QVector<double> figures;
        const char *exact;
    } exactCases[] = {
        {{0.1, 0.2}, "0.3"},
        {{1.005, 2.001, -0.003}, "3.003"},
        {{0.000000001, 0.000000002}, "0.000000003"},
        {{-7.25, 0.125}, "-7.125"},
        {{123456.789, 0.001}, "123456.79"},
        {{123456789.123, 0.001}, "123456789.124"},
        {{1e10, 0.000000001}, "10000000000.000000001"}, // more digits than a double holds
        {{2897007223886.09, 2892529623849.24}, "5789536847735.33"},
        {{21999999999999.99, 0.01}, "22000000000000"},
        {{1e19, 1e19, 0.5}, "20000000000000000000.5"},
    };
    for (const auto &c : exactCases) {
        Decimal_Sum sum;
        for (double f : c.figures)
            sum += f;
        EXPECT_EQ(sum.value(), std::strtod(c.exact, nullptr)) << c.exact;
    }
    // Beside the exact figures: what no decimal holds.
    Decimal_Sum odd;
    odd += 1e25;
    odd += 2.5;
    EXPECT_EQ(odd.value(), 1e25 + 2.5);
    odd += std::numeric_limits<double>::infinity();
    EXPECT_TRUE(std::isinf(odd.value()));
}

} // namespace

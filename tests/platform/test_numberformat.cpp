#include "core/rounding.h"
#include "platform/numbox.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The windows' patterns round the amount as it was written: a binary value
// just under the half of a large amount still rounds up, and a value just
// under a half no longer does.
TEST(NumberFormat, PatternsRoundTheDecimalValue)
{
    struct Case { double value; const char *pattern; const char *text; };
    const Case cases[] = {
        {1234567.005, "0.00", "1234567.01"},      {-1234567.005, "#,##0.00", "-1,234,567.01"},
        {4.4999999999, "0", "4"},                 {1.00499999999, "0.00", "1.00"},
        {123456789012.345, "#,##0.00", "123,456,789,012.35"}, {0.285, "0.00", "0.29"},
        {999999.995, "#,##0.00", "1,000,000.00"}, {-0.004, "#,##0.00", "0.00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Format_Pattern_Number(c.value, c.pattern), c.text) << c.value << " as " << c.pattern;
}

// The display formats are the same formatter: on every format they accept
// both give the same text.
TEST(NumberFormat, DisplayFormatsAndPatternsAgree)
{
    const double values[] = {0, 0.125, -0.125, 2.675, -2.675, 1.005, 99.995, 0.0004, -0.0005, 2.5, -2.5,
                             1234567.005, 1e15, 123456789.125, 0.05};
    for (const char *pattern : {"0", "0.00", "0.000", ".00", "0."})
        for (double v : values)
            EXPECT_EQ(Format_Number(v, pattern), Format_Pattern_Number(v, pattern)) << v << " as " << pattern;
}

// Where they differ, each keeps what it did: the windows show a missing
// pattern or a value that is no number as it is; a display format shows a
// whole number and zero.
TEST(NumberFormat, WhereTheTwoStillDiffer)
{
    EXPECT_EQ(Format_Pattern_Number(2.5, ""), "2.5");
    EXPECT_EQ(Format_Number(2.5, ""), "3");
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(Format_Pattern_Number(inf, "0.00"), "inf");
    EXPECT_EQ(Format_Number(inf, "0.00"), "0.00");
    EXPECT_EQ(Format_Number(std::numeric_limits<double>::quiet_NaN(), "0"), "0");
    EXPECT_THROW(Format_Number(1.0, "0.0#"), std::invalid_argument);
}

} // namespace

#include "core/rounding.h"

#include <gtest/gtest.h>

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

} // namespace

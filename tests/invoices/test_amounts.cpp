// The invoice arithmetic as plain functions: cubic feet, line amounts, the
// GST split by bill type, the totals and the sawn-size header quantities.

#include "invoices/amounts.h"
#include "invoices/cft.h"
#include "platform/datagrid.h"

#include <gtest/gtest.h>

namespace {

TEST(Cft, RoundLogsAndSawnSizesRoundAsTheGridShowsThem)
{
    struct Log {
        double length, diameter, qty, divisor, cft;
    };
    const Log logs[] = {
        {20, 40, 2, 144, 27.78},  // 27.777...
        {10, 35, 1, 144, 5.32},   // 5.3168...
        {12, 45, 3, 144, 31.64},  // 31.640...
        {20, 40, 2, 1728, 2.31},  // the same log on an inch range
        {20, 40, 2, 0, 0},        // no divisor yet: no volume, never a division by zero
        {20, 40, 2, -1, 0},
    };
    for (const Log &l : logs)
        EXPECT_DOUBLE_EQ(Round_Log_Cft(l.length, l.diameter, l.qty, l.divisor), l.cft)
            << l.length << " x " << l.diameter << " x " << l.qty << " / " << l.divisor;

    struct Size {
        double width, thick, length, qty, cft;
    };
    const Size sizes[] = {
        {4, 2, 10, 3, 1.67},   // 240 / 144
        {6, 2, 10, 5, 4.17},   // 600 / 144
        {4.5, 1.5, 8, 1, 0.38}, // 0.375: the half goes up, on the decimal value
        {0, 2, 10, 5, 0},
    };
    for (const Size &s : sizes)
        EXPECT_DOUBLE_EQ(Sawn_Piece_Cft(s.width, s.thick, s.length, s.qty), s.cft) << s.width << " x " << s.thick << " x " << s.length;
    EXPECT_DOUBLE_EQ(Sawn_Piece_Cft(4, 2, 10, 3, 0), 0);
}

TEST(LineAmounts, RateTimesCftInWholeRupeesAndTheRateWorkedBack)
{
    EXPECT_DOUBLE_EQ(Amount_From_Rate(1250, 27.78), 34725);
    EXPECT_DOUBLE_EQ(Amount_From_Rate(1, 10.5), 11);
    EXPECT_DOUBLE_EQ(Amount_From_Rate(1, 10.49), 10);
    EXPECT_DOUBLE_EQ(Amount_From_Rate(1000.5, 2.5), 2501);
    EXPECT_DOUBLE_EQ(Amount_From_Rate(5, 0.5), 3);
    EXPECT_DOUBLE_EQ(*Rate_From_Amount(10000, 27.78), 359.97);
    EXPECT_DOUBLE_EQ(*Rate_From_Amount(1000, 3), 333.33);
    EXPECT_FALSE(Rate_From_Amount(1000, 0).has_value());
    // Lines priced per quantity (the one-grid windows): a rate-per of 0 counts 1.
    EXPECT_DOUBLE_EQ(Quantity_Amount(3, 10.5, 1), 32);
    EXPECT_DOUBLE_EQ(Quantity_Amount(2, 150, 100), 3);
    EXPECT_DOUBLE_EQ(Quantity_Amount(4, 2.5, 0), 10);
}

TEST(GstSplit, BillTypeChoosesCentralAndStateOrIntegratedTax)
{
    const Gst_Rates eighteen{9, 9, 18};
    struct Case {
        const char *billType;
        double taxable;
        Gst_Rates rates;
        double cgst, sgst, igst, tax;
    };
    const Case cases[] = {
        {"GST", 34725, eighteen, 3125.25, 3125.25, 0, 6250.50},
        {"IGST", 34725, eighteen, 0, 0, 6250.50, 6250.50},
        {"igst", 34725, eighteen, 0, 0, 6250.50, 6250.50},
        {"NIL GST", 34725, eighteen, 3125.25, 3125.25, 0, 6250.50}, // the class's rates, as chosen
        // Each half is rounded on its own, a half away from zero: 25.125 -> 25.13.
        {"GST", 1005, {2.5, 2.5, 5}, 25.13, 25.13, 0, 50.26},
        {"IGST", 1005, {2.5, 2.5, 5}, 0, 0, 50.25, 50.25},
        {"GST", 1005, {}, 0, 0, 0, 0}, // a class that does not exist
    };
    for (const Case &c : cases) {
        const Gst_Split s = Compute_Gst_Split(c.taxable, QString::fromLatin1(c.billType), c.rates);
        EXPECT_DOUBLE_EQ(s.cgst, c.cgst) << c.billType << " " << c.taxable;
        EXPECT_DOUBLE_EQ(s.sgst, c.sgst) << c.billType << " " << c.taxable;
        EXPECT_DOUBLE_EQ(s.igst, c.igst) << c.billType << " " << c.taxable;
        EXPECT_DOUBLE_EQ(s.taxAmount, c.tax) << c.billType << " " << c.taxable;
        EXPECT_DOUBLE_EQ(s.taxPer, c.rates.total) << c.billType;
    }
}

TEST(BillTotals, ChargesBeforeAndAfterTaxAndTheNetOfTheWorkedInvoice)
{
    Bill_Totals t = Compute_Bill_Totals(34725, {}, 6250.50);
    EXPECT_DOUBLE_EQ(t.taxable, 34725);
    EXPECT_DOUBLE_EQ(t.gross, 40975.50);
    EXPECT_DOUBLE_EQ(t.net, 40975.50);

    // Charge 1 at 2 % of the amount, charge 4 at 1 % of the gross.
    const double before = Charge_From_Percent(34725, 2);
    EXPECT_DOUBLE_EQ(before, 694.50);
    t = Compute_Bill_Totals(34725, {before, 0, 0, 0, 0, 0}, 0);
    EXPECT_DOUBLE_EQ(t.beforeTax, 694.50);
    EXPECT_DOUBLE_EQ(t.taxable, 35419.50);
    EXPECT_DOUBLE_EQ(Charge_From_Percent(41669, 1), 416.69);
    t = Compute_Bill_Totals(1000 + 2501, {50, 0, 0, 10, 5, 0}, 0);
    EXPECT_DOUBLE_EQ(t.taxable, 3551);
    EXPECT_DOUBLE_EQ(t.afterTax, 15);
    EXPECT_DOUBLE_EQ(t.net, 3566);
}

TEST(LineQuantities, SawnHeaderTakesCftPerRateAndPiecesAndSkipsLinesWithoutRatePer)
{
    XArray lines;
    lines.redim(3, 11);
    // (CFT 10, RatePer 3, Qty 12) and (CFT 5, RatePer 1, Qty 4): 3.333 + 5.000.
    lines.setValue(0, 6, 10.0);
    lines.setValue(0, 9, 3.0);
    lines.setValue(0, 5, 12.0);
    lines.setValue(1, 6, QStringLiteral("5"));
    lines.setValue(1, 9, QStringLiteral("1"));
    lines.setValue(1, 5, QStringLiteral("4"));
    // A line with no rate basis has no quotient: it adds its pieces only.
    lines.setValue(2, 6, 7.0);
    lines.setValue(2, 9, 0.0);
    lines.setValue(2, 5, 2.0);
    const Line_Quantities q = Sum_Line_Quantities(lines, 5, 6, 9);
    EXPECT_DOUBLE_EQ(q.totQty, 8.333);
    EXPECT_DOUBLE_EQ(q.netQty, 18);
}

TEST(Sums, CellsReadAsTheNumberTheirTextBeginsWith)
{
    XArray a;
    a.redim(4, 1);
    a.setValue(0, 0, QStringLiteral("1000"));
    a.setValue(1, 0, QStringLiteral("5abc"));
    a.setValue(2, 0, QVariant()); // a Null cell counts nothing
    a.setValue(3, 0, QStringLiteral("x"));
    EXPECT_DOUBLE_EQ(Sum_Column(a, 0), 1005);
    EXPECT_DOUBLE_EQ(Sum_Column(a, 3), 0); // a column the array does not have
}

} // namespace

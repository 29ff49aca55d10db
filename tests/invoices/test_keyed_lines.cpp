// Keyed invoice lines as plain arithmetic on their array: a line priced per
// quantity and its rate worked back, a line's own GST and the header sums
// of such lines, and what Save asks of every line.

#include "invoices/lines.h"

#include "core/sqlhelpers.h"

#include <gtest/gtest.h>

namespace {

QString Cell(const XArray &a, int row, int column)
{
    return db::Recordset::toText(a.value(row, column));
}

XArray One_Line(const Line_Layout &l)
{
    XArray a;
    a.redim(1, l.columnCount());
    return a;
}

TEST(KeyedLines, AmountFromQuantityRateAndBasisAndTheRateWorkedBackWithoutDividingByZero)
{
    const Line_Layout &goods = Line_Layout_For(Line_Kind::General);
    struct Case {
        const char *qty, *rate, *per;
        int edited;             // the cell just left
        const char *amountIn;   // the amount before (an amount typed when edited is 9)
        const char *amountOut, *rateOut;
    };
    const Case cases[] = {
        {"3", "10.50", "1", 7, "", "32", "10.50"},     // 31.5, halves away from zero
        {"2", "150", "100", 5, "", "3", "150"},
        {"4", "2.5", "0", 8, "", "10", "2.5"},         // a basis of 0 counts 1
        {"4", "2.5", "", 5, "", "10", "2.5"},
        {"3", "10.50", "1", 9, "33", "33", "11.0000"}, // the rate from a typed amount
        {"3", "10.50", "1", 9, "32", "32", "10.50"},   // the amount the rate makes: nothing typed
        {"3", "10.50", "0", 9, "100", "100", "33.3333"},
        {"0", "10.50", "1", 9, "32", "32", "10.50"},   // no quantity: the rate stays
        {"", "10.50", "1", 9, "32", "32", "10.50"},
        {"3", "10.50", "1", 4, "7", "7", "10.50"},     // another column prices nothing
        // The amount the rate makes, left or committed untouched: the rate
        // stays as keyed, not 987.75 (3951 / 4).
        {"4", "987.6543", "1", 9, "3951", "3951", "987.6543"},
        {"4", "987.6543", "1", 9, "3952", "3952", "988.0000"}, // a keyed amount
        {"7", "1475.5", "0", 9, "10329", "10329", "1475.5"},
        {"7", "1475.5", "0", 9, "10328.5", "10328.5", "1475.5000"},
    };
    for (const Case &c : cases) {
        XArray a = One_Line(goods);
        a.setValue(0, goods.quantity, c.qty);
        a.setValue(0, goods.rate, c.rate);
        a.setValue(0, goods.ratePer, c.per);
        a.setValue(0, goods.amount, c.amountIn);
        Reprice_Line(goods, a, 0, c.edited);
        EXPECT_EQ(Cell(a, 0, goods.amount), c.amountOut) << c.qty << " x " << c.rate << " / " << c.per << " at " << c.edited;
        EXPECT_EQ(Cell(a, 0, goods.rate), c.rateOut) << c.qty << " x " << c.rate << " / " << c.per << " at " << c.edited;
    }

    // CMT lines are priced on their cubic metres, not on their pieces.
    const Line_Layout &cmt = Line_Layout_For(Line_Kind::Cmt);
    XArray a = One_Line(cmt);
    a.setValue(0, 5, "7");
    a.setValue(0, 6, "1.2345");
    a.setValue(0, 7, "30000");
    Reprice_Line(cmt, a, 0, 7);
    EXPECT_EQ(Cell(a, 0, 9), "37035");
    Reprice_Line(cmt, a, 0, 5);
    EXPECT_EQ(Cell(a, 0, 9), "37035");
}

TEST(KeyedLines, ALinesOwnGstSplitsByTheBillTypeAndTheHeaderSumsTheLines)
{
    const Line_Layout &l = Line_Layout_For(Line_Kind::Gst_Per_Line);
    ASSERT_EQ(l.columnCount(), 20);
    const Gst_Rates eighteen{9, 9, 18};
    struct Case {
        const char *billType;
        const char *amount;
        Gst_Rates rates;
        const char *per, *gst, *cgstPer, *cgst, *sgst, *igstPer, *igst;
        double net;
    };
    const Case cases[] = {
        {"GST", "1001", eighteen, "18.00", "180.18", "9.00", "90.09", "90.09", "0.00", "0.00", 1181.18},
        {"NIL GST", "1001", eighteen, "18.00", "180.18", "9.00", "90.09", "90.09", "0.00", "0.00", 1181.18},
        {"IGST", "1001", eighteen, "18.00", "180.18", "0.00", "0.00", "0.00", "18.00", "180.18", 1181.18},
        {"", "1005", {2.5, 2.5, 5}, "5.00", "50.26", "2.50", "25.13", "25.13", "0.00", "0.00", 1055.26},
        {"GST", "1001", {}, "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", 1001}, // no class
    };
    XArray lines;
    lines.redim(static_cast<int>(std::size(cases)), l.columnCount());
    for (int row = 0; row < lines.rowCount(); ++row) {
        const Case &c = cases[row];
        lines.setValue(row, l.amount, c.amount);
        Tax_Line(l, lines, row, QString::fromLatin1(c.billType), c.rates);
        const std::string what = std::string(c.billType) + " " + c.amount;
        EXPECT_EQ(Cell(lines, row, 11), c.per) << what;
        EXPECT_EQ(Cell(lines, row, 12), c.gst) << what;
        EXPECT_EQ(Cell(lines, row, 13), c.cgstPer) << what;
        EXPECT_EQ(Cell(lines, row, 14), c.cgst) << what;
        EXPECT_EQ(Cell(lines, row, 16), c.sgst) << what;
        EXPECT_EQ(Cell(lines, row, 17), c.igstPer) << what;
        EXPECT_EQ(Cell(lines, row, 18), c.igst) << what;
        EXPECT_DOUBLE_EQ(lines.value(row, 19).toDouble(), c.net) << what;
    }
    const Line_Gst_Totals t = Sum_Line_Gst(l, lines);
    EXPECT_DOUBLE_EQ(t.amount, 5009);
    EXPECT_DOUBLE_EQ(t.tax, 590.80);
    EXPECT_DOUBLE_EQ(t.cgst, 205.31);
    EXPECT_DOUBLE_EQ(t.sgst, 205.31);
    EXPECT_DOUBLE_EQ(t.igst, 180.18);
    EXPECT_DOUBLE_EQ(t.net, 5599.80);

    // An empty grid sums to nothing.
    XArray empty;
    empty.redim(1, l.columnCount());
    const Line_Gst_Totals none = Sum_Line_Gst(l, empty);
    EXPECT_DOUBLE_EQ(none.net + none.tax + none.amount, 0);
}

TEST(KeyedLines, SaveAsksEachLineForItsQuantityTheCmtAndItsRateInThatOrder)
{
    const Line_Layout &goods = Line_Layout_For(Line_Kind::General);
    const Line_Layout &cmt = Line_Layout_For(Line_Kind::Cmt);
    struct Case {
        const Line_Layout *layout;
        QVariant qty, measure, rate;
        int row, column;
        const char *message;
    };
    const QVariant none;
    const Case cases[] = {
        {&goods, "2", none, "10", -1, -1, ""},
        {&goods, "0", none, "0", -1, -1, ""}, // 0 is a value, not a missing one
        {&goods, none, none, "10", 1, 5, "Please Insert Qty. . ."},
        {&goods, " ", none, none, 1, 5, "Please Insert Qty. . ."},
        {&goods, "2", none, "", 1, 7, "Please Insert Rate. . ."},
        {&cmt, "2", none, "10", 1, 6, "Please Insert CMT. . ."},
        {&cmt, "2", "0.5", none, 1, 7, "Please Insert Rate. . ."},
        {&cmt, none, none, none, 1, 5, "Please Insert Qty. . ."},
    };
    for (const Case &c : cases) {
        XArray a;
        a.redim(2, c.layout->columnCount());
        // The first line is complete: the refusal names the second.
        for (int col : {5, 6, 7})
            a.setValue(0, col, "1");
        a.setValue(1, 5, c.qty);
        a.setValue(1, 6, c.measure);
        a.setValue(1, 7, c.rate);
        const Line_Refusal r = Check_Lines_Entered(*c.layout, a);
        EXPECT_EQ(r.row, c.row) << c.message;
        EXPECT_EQ(r.column, c.column) << c.message;
        EXPECT_EQ(r.message, QString::fromLatin1(c.message));
    }
}

} // namespace

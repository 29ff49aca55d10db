#include "records/words.h"

#include "platform/numbox.h"

#include <gtest/gtest.h>

namespace {

// "·" in the expected texts stands for one blank, so that double blanks show.
QString Blanks(const char *text)
{
    return QString::fromUtf8(text).replace(QString::fromUtf8("·"), QStringLiteral(" "));
}

TEST(Amount_In_Words, TheListedResults)
{
    struct Case { double amount; const char *words; };
    const Case cases[] = {
        {0, "RUPEES··ONLY"},
        {0.05, "RUPEES··AND·PAISA·FIVE·ONLY"},
        {0.5, "RUPEES··AND·PAISA·FIFTY··ONLY"},
        {0.75, "RUPEES··AND·PAISA·SEVENTY·FIVE·ONLY"},
        {7, "RUPEES·SEVEN·ONLY"},
        {10, "RUPEES·TEN··ONLY"},
        {12, "RUPEES·TWELVE·ONLY"},
        {21, "RUPEES·TWENTY·ONE·ONLY"},
        {100, "RUPEES·ONE·HUNDRED··ONLY"},
        {115, "RUPEES·ONE·HUNDRED·FIFTEEN·ONLY"},
        {1005, "RUPEES·ONE·THOUSAND·FIVE·ONLY"},
        {1234.56, "RUPEES·ONE·THOUSAND·TWO·HUNDRED·THIRTY·FOUR·AND·PAISA·FIFTY·SIX·ONLY"},
        {2500.5, "RUPEES·TWO·THOUSAND·FIVE·HUNDRED··AND·PAISA·FIFTY··ONLY"},
        {12000, "RUPEES·TWELVE·THOUSAND··ONLY"},
        {110000, "RUPEES·ONE·LAC·TEN·THOUSAND··ONLY"},
        {1500000, "RUPEES·FIFTEEN·LAC··ONLY"},
        {110000000, "RUPEES·ELEVEN·CRORE··ONLY"},
        {200000000, "RUPEES·TWENTY··CRORE··ONLY"},
        {999999999.99, "RUPEES·NINTY·NINE·CRORE·NINTY·NINE·LAC·NINTY·NINE·THOUSAND·NINE·HUNDRED·NINTY·NINE·AND·PAISA·"
                       "NINTY·NINE·ONLY"},
        // Rounded to paise first, half away from zero as the printed figure:
        // three decimals never reach the words.
        {1234.565, "RUPEES·ONE·THOUSAND·TWO·HUNDRED·THIRTY·FOUR·AND·PAISA·FIFTY·SEVEN·ONLY"},
        {0.125, "RUPEES··AND·PAISA·THIRTEEN·ONLY"},
        {10.125, "RUPEES·TEN··AND·PAISA·THIRTEEN·ONLY"},
        {19.999, "RUPEES·TWENTY··ONLY"},
        // 100 crore and more: the crore count is spelled too.
        {1000000000, "RUPEES·ONE·HUNDRED·CRORE··ONLY"},
        {12345678950.5, "RUPEES·ONE·THOUSAND·TWO·HUNDRED·THIRTY·FOUR·CRORE·FIFTY·SIX·LAC·SEVENTY·EIGHT·THOUSAND·NINE·"
                        "HUNDRED·FIFTY··AND·PAISA·FIFTY··ONLY"},
        {1050000000, "RUPEES·ONE·HUNDRED·FIVE·CRORE··ONLY"},
        // Digits of the crore count above 99 lakh crore are spelled in crores again.
        {1e16, "RUPEES·ONE·HUNDRED·CRORE·CRORE··ONLY"},
        {-1180, "RUPEES·ONE·THOUSAND·ONE·HUNDRED·EIGHTY··ONLY"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Get_Amount_In_Words(c.amount, 2), Blanks(c.words)) << c.amount;
}

TEST(Amount_In_Words, TheAmountAsText)
{
    // The printing windows hand over the stored total as text.
    EXPECT_EQ(Get_Amount_In_Words(QStringLiteral("2500.5"), 2), Blanks("RUPEES·TWO·THOUSAND·FIVE·HUNDRED··AND·PAISA·FIFTY··ONLY"));
    EXPECT_EQ(Get_Amount_In_Words(QStringLiteral(" 7 "), 2), Blanks("RUPEES·SEVEN·ONLY"));
    EXPECT_EQ(Get_Amount_In_Words(QStringLiteral(""), 2), Blanks("RUPEES··ONLY"));
    EXPECT_EQ(Get_Amount_In_Words(QVariant(), 2), Blanks("RUPEES··ONLY"));
}

// The message for a figure beyond the largest names, in figures and in
// words, the first figure refused: the same words the bills spell it in.
TEST(Amount_In_Words, TheFigureTooLargeMessageNamesTheLimitInWords)
{
    const double limit = 100000000000.0; // 1,00,00,00,00,000
    EXPECT_TRUE(Figure_Fits(Largest_Figure));
    EXPECT_FALSE(Figure_Fits(limit));
    QString words = Get_Amount_In_Words(limit).simplified();
    ASSERT_TRUE(words.startsWith("RUPEES ") && words.endsWith(" ONLY")) << words.toStdString();
    words = words.mid(7, words.size() - 12);
    EXPECT_EQ(words, "TEN THOUSAND CRORE");
    const int open = Figure_Too_Large.indexOf('(');
    ASSERT_GT(open, 0) << Figure_Too_Large.toStdString();
    EXPECT_EQ(Figure_Too_Large.mid(open + 1).chopped(1).toUpper(), words) << Figure_Too_Large.toStdString();
    EXPECT_TRUE(Figure_Too_Large.contains("1,00,00,00,00,000")) << Figure_Too_Large.toStdString();
}

} // namespace

// The totals block of the VAT-era one-grid invoices: the VAT parts as the
// rate class's flags, percents and basis give them, shown on the window,
// and the charges around the tax.

#include "vat_fixture.h"

namespace {

class Vat_Totals : public Vat_Fixture {};

TEST_F(Vat_Totals, TheVatPartsFollowTheRateClassOnTheTaxableAmount)
{
    struct Case {
        const char *what;
        const char *flags; // TFlag1..3 as stored, "" for Null
        double rate1, rate2, rate3, flat, total;
        const char *taxable;
        const char *part1, *part2, *part3, *tax, *shownTotal;
    };
    const Case cases[] = {
        {"52.5 goes to the even 52", "1,0,0", 5, 0, 0, 0, 5, "1050.00", "52.00", "0.00", "0.00", "52.00", "5"},
        {"53.5 goes to the even 54", "1,0,0", 5, 0, 0, 0, 5, "1070.00", "54.00", "0.00", "0.00", "54.00", "5"},
        {"part 2 on part 1, unrounded", "1,1,0", 5, 10, 0, 0, 5.5, "1050.00", "52.00", "5.20", "0.00", "57.20", "5.5"},
        {"part 2 on the taxable amount, in rupees", "1,1,0", 5, 1, 0, 1, 6, "1050.00", "52.00", "10.00", "0.00", "62.00", "6"},
        {"part 3 on the taxable amount, unrounded", "1,0,1", 5, 0, 1, 1, 6, "1234.00", "62.00", "0.00", "12.34", "74.34", "6"},
        {"part 3 on an absent part 2", "1,0,1", 5, 0, 1, 0, 6, "1234.00", "62.00", "0.00", "0.00", "62.00", "6"},
        {"a flag of -1 applies", "-1,-1,0", 4, 10, 0, 0, 4.4, "1000.00", "40.00", "4.00", "0.00", "44.00", "4.4"},
        {"a flag of 2 does not", "1,2,0", 4, 10, 0, 0, 4.4, "1000.00", "40.00", "0.00", "0.00", "40.00", "4.4"},
        {"no part without the first", "0,1,1", 4, 10, 1, 1, 4, "1000.00", "0.00", "0.00", "0.00", "0.00", "4"},
        {"empty flags apply nothing", ",,", 4, 10, 1, 0, 4, "1000.00", "0.00", "0.00", "0.00", "0.00", "4"},
        {"the total rounded to two places, half to even", "1,0,0", 5, 0, 0, 0, 12.365, "100.00", "5.00", "0.00", "0.00", "5.00",
         "12.36"},
    };
    frmInvoice w;
    w.Form_Load();
    w.CmdAdd_Click();
    int id = 100;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList flags = QString(c.flags).split(',');
        for (QString &f : flags)
            f = f.isEmpty() ? QStringLiteral("NULL") : f;
        Year_Conn.exec(QString("INSERT INTO FormMast (Autotrno, Name, Tot_Per, TFlag1, TPer1, TFlag2, TPer2, TFlag3, TPer3, Flat_CalcReq)"
                               " VALUES (%1, 'C%1', %2, %3, %4, %5, %6, %7, %8, %9)")
                           .arg(++id)
                           .arg(c.total)
                           .arg(flags[0])
                           .arg(c.rate1)
                           .arg(flags[1])
                           .arg(c.rate2)
                           .arg(flags[2])
                           .arg(c.rate3)
                           .arg(c.flat));
        w.lblTaxableAmt->setText(c.taxable);
        Choose_Vat(w, id);
        EXPECT_EQ(w.lblTAXAMT[0]->text(), c.part1);
        EXPECT_EQ(w.lblTAXAMT[1]->text(), c.part2);
        EXPECT_EQ(w.lblTAXAMT[2]->text(), c.part3);
        EXPECT_EQ(w.txt[7]->text(), c.tax);
        EXPECT_EQ(w.lblTaxAmt->text(), c.tax);
        EXPECT_EQ(w.txt[6]->text(), c.shownTotal);
    }
    // A class that does not exist taxes nothing.
    Choose_Vat(w, 999);
    EXPECT_EQ(w.txt[7]->text(), "0.00");
    EXPECT_EQ(w.txt[6]->text(), "0");
}

TEST_F(Vat_Totals, ChargesStandBeforeAndAfterTheTaxAndTheGrossFollowsTheLastTotals)
{
    frmInvoice w;
    w.Form_Load();
    w.CmdAdd_Click();
    // An empty grid: the taxable amount is the charges before tax.
    w.txt[14]->setText("12.50");
    EXPECT_TRUE(w.Txt_Validate(14));
    EXPECT_EQ(w.lblAmount->text(), "0.00");
    EXPECT_EQ(w.lblTaxableAmt->text(), "12.50");

    Key_Line(w, Item_B, "4"); // 1,000
    Choose_Vat(w);             // 5 % of 1,012.50: 51 (50.625), and 5.10
    EXPECT_EQ(w.lblTaxAmt->text(), "56.10");
    EXPECT_EQ(w.lblNetAmount->text(), "1068.60");

    // A charge after tax moves only the after-tax total and the net.
    w.txt[26]->setText("0.125");
    EXPECT_EQ(w.lblAfterTax->text(), "0.13");
    EXPECT_EQ(w.lblNetAmount->text(), "1068.73");
    EXPECT_EQ(w.lblTaxableAmt->text(), "1012.50");
    EXPECT_EQ(w.lblTaxAmt->text(), "56.10");
    // One before tax moves the taxable amount, the VAT on it and the gross at once.
    w.txt[17]->setText("100");
    EXPECT_EQ(w.lblTaxableAmt->text(), "1112.50");
    EXPECT_EQ(w.lblTaxAmt->text(), "61.60"); // 56 (55.625) and 5.60
    EXPECT_EQ(w.lblGrossAmt->text(), "1174.10");
    EXPECT_EQ(w.lblNetAmount->text(), "1174.23");
    Leave_Lines(w);
    EXPECT_EQ(w.lblTaxAmt->text(), "61.60");
    EXPECT_EQ(w.lblNetAmount->text(), "1174.23");
    w.Show_Invoice_Totals();
    EXPECT_EQ(w.lblGrossAmt->text(), "1174.10");

    // Freight is kept but is no part of any total.
    w.txt[34]->setText("500");
    EXPECT_EQ(w.lblNetAmount->text(), "1174.23");
}

} // namespace

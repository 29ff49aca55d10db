// The money of a purchase bill: line amounts and rates of the three
// windows' grids, the VAT parts of a rate class, the tax base of the GST
// and URD windows, the charges and the line checks before a save.

#include "purchase_fixture.h"

#include "purchases/purchasestore.h"

namespace {

// One row of the table below. The cells are texts as a user types them, with an empty text for a
// cell not filled; window yields the settings whose line layout decides which measure prices the
// line.
struct Line_Case {
    const char *what;
    const Purchase_Settings &(*window)();
    const char *qty, *cmt, *rate, *ratePer, *amount;
    int left;              // the cell the cursor leaves
    const char *expected;  // the cell worked out: the amount, or the rate when the amount was left
};

TEST(Purchase_Line_Amounts, EachWindowPricesItsMeasureInItsOwnFormat)
{
    // 2.5 x 1000.5 is 2501.25 and becomes 2501; per 2 it is 1250.625 and becomes 1251. The GST
    // window keeps whole rupees and gives a derived rate four decimals (1000 / 4 = 250.0000), the
    // VAT window keeps paise (0.125 to 0.13) and three decimals (100 / 3 = 33.333). The URD line
    // ignores its 9 CMT: 4 x 250 / 2 = 500.
    const Line_Case cases[] = {
        {"GST: CMT x rate in whole rupees", Gst_Purchase_Settings, "9", "2.5", "1000.5", "", "", 7, "2501"},
        {"GST: per 2 CMT", Gst_Purchase_Settings, "9", "2.5", "1000.5", "2", "", 7, "1251"},
        {"GST: a half goes away from zero", Gst_Purchase_Settings, "1", "0.5", "1", "", "", 6, "1"},
        {"GST: the quantity prices nothing", Gst_Purchase_Settings, "4", "", "100", "", "", 7, "0"},
        {"GST: a typed amount gives the rate", Gst_Purchase_Settings, "1", "4", "", "1", "1000", 9, "250.0000"},
        {"VAT: quantity x rate in paise", Vat_Purchase_Settings, "0.25", "", "0.5", "", "", 7, "0.13"},
        {"VAT: the rate from an amount", Vat_Purchase_Settings, "3", "", "", "", "100", 9, "33.333"},
        {"URD: priced by the quantity", Urd_Purchase_Settings, "4", "9", "250", "2", "", 5, "500"},
    };
    for (const Line_Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Line_Layout &l = *c.window().lines;
        XArray a;
        a.redim(1, l.columnCount());
        a.setValue(0, 5, c.qty);
        a.setValue(0, 6, c.cmt);
        a.setValue(0, 7, c.rate);
        a.setValue(0, 8, c.ratePer);
        a.setValue(0, 9, c.amount);
        // The cell left sets the direction: leaving the amount (9) works out the rate in column 7,
        // while the other cells tried here work out the amount in column 9.
        Reprice_Line(l, a, 0, c.left);
        EXPECT_EQ(db::Recordset::toText(a.value(0, c.left == 9 ? 7 : 9)), c.expected);
    }
}

TEST(Purchase_Line_Amounts, AnAmountOnALineWithoutItsMeasureLeavesTheRate)
{
    const Line_Layout &l = *Gst_Purchase_Settings().lines;
    XArray a;
    a.redim(1, l.columnCount());
    a.setValue(0, 7, "12");
    a.setValue(0, 9, "1000");
    // Column 6 is empty, so there is no measure to divide the 1000 by and the rate of 12 stays.
    Reprice_Line(l, a, 0, 9);
    EXPECT_EQ(db::Recordset::toText(a.value(0, 7)), "12");
}

struct Vat_Case {
    const char *what;
    double flag1, rate1, flag2, rate2, flag3, rate3, flat;
    double part1, part2, part3, tax;
};

TEST(Purchase_Vat_Parts, PartsFollowTheClassFlagsAndItsBasis)
{
    // The taxable amount is 1012.50 in each case. Part 1 is 4 % of it, 40.5 rounded to 40; part 2
    // is 10 % of that 40, or of 1012.50 when flat is set (101.25 to 101). Part 3 keeps its
    // decimals, 5 % of 4 = 0.2, and the tax total is rounded to paise: 40 + 10.125 gives 50.13.
    const Vat_Case cases[] = {
        {"part 2 on part 1", 1, 4, 1, 10, 0, 0, 0, 40, 4, 0, 44},
        {"part 2 on the taxable amount", 1, 4, 1, 10, 0, 0, 1, 40, 101, 0, 141},
        {"a flag of -1 applies", -1, 4, -1, 10, 0, 0, 0, 40, 4, 0, 44},
        {"part 3 on part 2, unrounded", 1, 4, 1, 10, 1, 5, 0, 40, 4, 0.2, 44.2},
        {"part 3 on the taxable amount, unrounded", 1, 4, 0, 10, 1, 1, 1, 40, 0, 10.125, 50.13},
        {"nothing without part 1", 0, 4, 1, 10, 1, 5, 1, 0, 0, 0, 0},
    };
    for (const Vat_Case &c : cases) {
        SCOPED_TRACE(c.what);
        Vat_Class v;
        // 12.455 lies midway between 12.45 and 12.46, so it shows which way the total rate is
        // rounded.
        v.total = 12.455;
        v.flag = {c.flag1, c.flag2, c.flag3};
        v.rate = {c.rate1, c.rate2, c.rate3};
        v.flat = c.flat;
        const Vat_Parts p = Compute_Vat_Parts(1012.50, v);
        EXPECT_DOUBLE_EQ(p.amount[0], c.part1); // 40.5 goes to the even 40
        EXPECT_DOUBLE_EQ(p.amount[1], c.part2);
        EXPECT_DOUBLE_EQ(p.amount[2], c.part3);
        EXPECT_DOUBLE_EQ(p.taxAmount, c.tax);
        EXPECT_DOUBLE_EQ(p.taxPer, 12.46) << "half to even on the decimal value";
    }
}

class Purchase_Amounts : public Purchase_Fixture {};

TEST_F(Purchase_Amounts, GstTaxIsOnTheTaxableAmountAndUrdTaxOnTheLines)
{
    frmPurchaseGST1 gst;
    gst.Form_Load();
    gst.CmdAdd_Click();
    Key_Header(gst, "B1");
    Key_Line(gst, "1", "2", "500");
    // Head 1 is Freight, whose ledger takes both charges: the 25 before tax and the -0.40 after it
    // add up to the 24.60 checked below.
    gst.TAuto[0]->setText("1");
    gst.txt[13]->setText("2.5");
    EXPECT_TRUE(gst.Txt_Validate(13));
    EXPECT_EQ(gst.txt[14]->text(), "25.00") << "2.5 % of the lines' 1000";
    gst.TAuto[3]->setText("1"); // a charge posts only with its ledger
    gst.txt[23]->setText("-0.40");
    Leave_Lines(gst);
    // The charge before tax joins the taxable amount, 1000 + 25. Each half of the tax is 6 % of
    // 1025 = 61.50, and the net is 1025 + 123 - 0.40 = 1147.60.
    EXPECT_EQ(gst.lblTaxableAmt->text(), "1025.00");
    EXPECT_EQ(gst.lblTAXAMT[0]->text(), "61.50");
    EXPECT_EQ(gst.lblAfterTax->text(), "-0.40");
    EXPECT_EQ(gst.lblNetAmount->text(), "1147.60") << "a negative after-tax charge lowers the net";

    // Choosing IGST alone recomputes nothing; the save settles the tax on what the bill type says.
    gst.cbobilltype->setCurrentText("IGST");
    EXPECT_EQ(gst.lblTAXAMT[2]->text(), "0.00");
    // The save moves the tax to the IGST part, 12 % of 1025 = 123, so the CGST part is stored as
    // 0.
    ASSERT_TRUE(gst.CmdSave_Click());
    const db::Recordset h = Year_Conn.execute("SELECT TAXAMT1, TAXAMT3, TaxAmt, GrossAmt, NetAmount, T1AMT, T4AMT FROM Pur_Mast");
    EXPECT_DOUBLE_EQ(h.value("TAXAMT1").toDouble(), 0);
    EXPECT_DOUBLE_EQ(h.value("TAXAMT3").toDouble(), 123);
    EXPECT_DOUBLE_EQ(h.value("GrossAmt").toDouble(), 1148) << "taxable and tax as stored";
    EXPECT_DOUBLE_EQ(h.value("NetAmount").toDouble(), 1147.60);
    Expect_Balances({{Supplier, -1147.60}, {Igst, 123}, {Freight, 24.60}, {Purchase, 1000}}, "charges post to their ledger");

    frmPurchaseGST2 urd;
    urd.Form_Load();
    urd.CmdAdd_Click();
    Key_Header(urd, QString());
    // The line comes to 5 x 1 = 5 and each half of the tax to 6 % of it, 0.30, so the net is 5.60.
    // Figures this small would show a tax rounded to whole rupees.
    Key_Line(urd, "5", QString(), "1");
    Leave_Lines(urd);
    EXPECT_EQ(urd.lblTAXAMT[0]->text(), "0.30");
    EXPECT_EQ(urd.lblNetAmount->text(), "5.60");
    EXPECT_EQ(urd.lblBeforeTax, nullptr) << "the URD window has no charges";
}

TEST_F(Purchase_Amounts, SaveChecksTheHeaderThenEveryLineCellByCell)
{
    frmPurchaseGST1 w;
    w.Form_Load();
    w.CmdAdd_Click();
    // The one empty line of Add stops on its quantity.
    Key_Header(w, "B1");
    EXPECT_FALSE(w.CmdSave_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Please Insert Qty. . .");
    EXPECT_EQ(boxes.calls().last().title, "Velmora");
    EXPECT_EQ(w.TDB1->row(), 0);
    EXPECT_EQ(w.TDB1->col(), 5);

    // spoil holds the window by reference and breaks one header field just before the check runs.
    struct Header_Case {
        std::function<void()> spoil;
        const char *message;
        QWidget *focus;
    } headers[] = {
        {[&] { w.cbobilltype->setCurrentIndex(-1); }, "Please Select Bill Type", w.cbobilltype},
        {[&] { w.lblTaxAuto->setText("0"); }, "Please Select Vat Code...", w.txt[5]},
        {[&] { w.lblPartyAuto->setText("0"); }, "Please Select Party...", w.txt[2]},
        {[&] { w.lblAcAuto->setText(""); }, "Please Select Purchase Account...", w.txt[1]},
    };
    for (const Header_Case &c : headers) {
        // Keying the header afresh repairs what the case before spoiled, so each message answers a
        // single fault.
        Key_Header(w, "B1");
        c.spoil();
        boxes.clear();
        EXPECT_FALSE(w.Check_Bill_Header());
        EXPECT_EQ(boxes.lastPrompt(), c.message);
        EXPECT_EQ(boxes.calls().last().style & vbInformation, vbInformation);
        EXPECT_EQ(boxes.calls().last().title, Application_Title) << "no title of its own";
        EXPECT_FALSE(w.CmdSave_Click());
    }

    // Lines: a 0 is a value; an empty cell is not. The second line's rate is missing.
    Key_Header(w, "B1");
    // This fills the empty line that Add left, and its zeros are accepted; the line after it is
    // stopped for its empty rate, where the cursor is then placed.
    Key_Line(w, "0", "0", "0");
    Key_Line(w, "2", "1", "");
    EXPECT_FALSE(w.CmdSave_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Please Insert Rate. . .");
    EXPECT_EQ(w.TDB1->row(), 1);
    EXPECT_EQ(w.TDB1->col(), 7);
    w.Lines_Array.setValue(1, 7, "10");
    // The rate is now given and the CMT taken away, so the refusal is about column 6.
    w.Lines_Array.setValue(1, 6, QVariant());
    EXPECT_FALSE(w.CmdSave_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Please Insert CMT. . .");
    EXPECT_EQ(Count("Pur_Mast") + Count("Pur_Sub") + Count("a_mast"), 0);
    Expect_Balances({{Supplier, 0}}, "after the refusals");

    // The VAT-era window wants no CMT; the URD window names its rate class otherwise.
    const Line_Refusal vat = Check_Purchase_Lines(Vat_Purchase_Settings(), w.Lines_Array);
    // Row -1 means that no line was refused, although the second line still has no CMT.
    EXPECT_EQ(vat.row, -1);
    EXPECT_EQ(Urd_Purchase_Settings().taxClassMissing, "Please Select GST Code...");
}

} // namespace

// The tax invoices of the VAT-era windows and the other documents they
// print, printed from the window as the user prints them: heading on plain
// paper or letterpad, the title from the bill type, the charge and VAT lines
// shown by what the screen holds, the amount in words of the stored net;
// the two-grid windows' size invoice (also of an invoice without a rate
// class, and of round logs with a cess) and challans; the one-grid windows'
// goods and CMT invoices, delivery challan, forest pass, freight note and
// form 402; written to PDF and read back.

#include "vat_fixture.h"

#include "invoices/frmSale.h"
#include "invoices/frmSale_R.h"
#include "invoices/vatprints.h"
#include "masters/unitlines.h"
#include "records/words.h"
#include "viewer/catalogue.h"
#include "viewer/instances.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>

using namespace report;

namespace {

class Vat_Prints : public Vat_Fixture {
protected:
    void SetUp() override
    {
        Vat_Fixture::SetUp();
        Register_Vat_Invoice_Documents();
        Year_Conn.exec(QString("UPDATE Master SET CheckPost='Dholpur', F_STATE='Rajasthan' WHERE Autotrno=%1").arg(Party));
    }

    // A CMT invoice of these lines (each line's measure keyed, then its
    // pieces), VAT chosen, saved.
    void Save_Cmt_Invoice(frmInvoiceCMT &w, const QVector<Cmt_Line> &lines)
    {
        w.Form_Load();
        w.CmdAdd_Click();
        for (const Cmt_Line &line : lines)
            Type_Cell(w, Key_Line(w, line.item, line.cmt, line.rate), 5, line.pieces);
        Choose_Vat(w);
        Leave_Lines(w);
        ASSERT_TRUE(w.CmdSave_Click());
    }

    // Sizes priced 100 and 80 a cubic foot (3,400), freight 100 before tax,
    // loading 25 after tax, the cascading class: 3,666.40 in all.
    void Save_Sawn_Invoice(frmSale &w)
    {
        w.Form_Load();
        w.CmdAdd_Click();
        Key_Size(w, Item_B, 6, 4, 12, 12);
        Key_Size(w, Item_B, 5, 5, 18, 4);
        ASSERT_TRUE(w.CmdOk_Click());
        for (int r = 0; r < w.Lines_Array.rowCount(); ++r)
            Price_Line(w, r, w.Lines_Array.value(r, 4).toInt() == Range_S ? "100" : "80");
        w.TAuto[0]->setText("1");
        w.txt[12]->setText("Freight");
        w.txt[14]->setText("100");
        w.TAuto[5]->setText("2");
        w.txt[27]->setText("Loading");
        w.txt[29]->setText("25");
        w.txt[32]->setText("RJ20 GA 1234");
        w.txt[38]->setText("Mohan Lal");
        Choose_Vat(w, Vat_Cascading);
        ASSERT_TRUE(w.CmdSave_Click());
    }

    // An invoice of the case keyed and saved in the VAT-era window of its kind.
    std::unique_ptr<Invoice_Form> Saved_Load(const Load_Case &c)
    {
        Keep_Items_In(c.unitA, c.unitB);
        std::unique_ptr<Invoice_Form> w;
        switch (c.kind) {
        case Load_Kind::Round_Logs: w = std::make_unique<frmSale_R>(); break;
        case Load_Kind::Sawn_Sizes: w = std::make_unique<frmSale>(); break;
        case Load_Kind::Cmt: w = std::make_unique<frmInvoiceCMT>(); break;
        case Load_Kind::Goods: w = std::make_unique<frmInvoice>(); break;
        }
        w->Form_Load();
        w->CmdAdd_Click();
        if (!c.keyedPieces.isEmpty())
            Key_Pieces(*w, c);
        for (const Keyed_Line &line : c.lines) {
            const int row = Key_Line(*w, line.item, line.quantity, c.rate);
            if (c.kind == Load_Kind::Cmt)
                Type_Cell(*w, row, 5, line.piecesOrUnit);
            else
                w->Lines_Array.setValue(row, 6, Unit_Of(line.piecesOrUnit));
        }
        Choose_Vat(*w);
        if (!c.lines.isEmpty())
            Leave_Lines(*w);
        EXPECT_TRUE(w->CmdSave_Click()) << boxes.lastPrompt().toStdString();
        return w;
    }

    // The worked goods invoice with its transport details and freight, saved.
    static qint32 Saved_Goods_Invoice(frmInvoice &w)
    {
        w.Form_Load();
        w.CmdAdd_Click();
        Key_Worked_Lines(w);
        w.txt[34]->setText("1500");
        w.txt[32]->setText("RJ20 GA 1234");
        w.txt[43]->setText("Kota Roadways");
        w.txt[38]->setText("Mohan Lal");
        w.txt[35]->setText("LR-881");
        w.txt[30]->setText("C");
        EXPECT_TRUE(w.CmdSave_Click());
        return w.Record_Id;
    }
};

// ---- the two-grid sale windows' size invoice and challans -------------------

TEST_F(Vat_Prints, TaxInvoiceOnPlainPaperHoldsTheStoredLinesChargesVatAndWords)
{
    frmSale w;
    Save_Sawn_Invoice(w);
    const Layout plain = Print(w, "withoutletter");
    EXPECT_EQ(Report_Key, "InvoicePrint_Size");
    EXPECT_EQ(Report_Doc_Id, w.Record_Id);
    ASSERT_EQ(plain.pages.size(), 1);
    EXPECT_EQ(Texts(plain, "CompanyName"), QStringList{"Shree Ram's Timber"});
    EXPECT_EQ(Texts(plain, "CompanyPhone"), QStringList{"Phone No : 0744-2400000"});
    EXPECT_EQ(Texts(plain, "CompanyTaxNumbers"), QStringList{"TIN : 08987654321     CST No : CST/KOTA/77"});
    EXPECT_EQ(Texts(plain, "PlainTitleText"), QStringList{"TAX INVOICE"});
    EXPECT_TRUE(Texts(plain, "LetterheadTitleText").isEmpty());
    EXPECT_EQ(Texts(plain, "BillNo"), QStringList{"A013"});
    EXPECT_EQ(Texts(plain, "TranTypeName"), QStringList{"Debit"});
    EXPECT_EQ(Texts(plain, "PartyTaxNumbers"), QStringList{"TIN : 08123456789   CST : CST-9"});
    EXPECT_EQ(Texts(plain, "SizeName"), (QStringList{"6-16 ft", "17-24 ft"}));
    EXPECT_EQ(Texts(plain, "HsnNo"), (QStringList{"4407", "4407"}));
    EXPECT_EQ(Texts(plain, "Cft"), (QStringList{"24.000", "12.500"}));
    EXPECT_EQ(Texts(plain, "LineAmount"), (QStringList{"2,400.00", "1,000.00"}));
    EXPECT_EQ(Texts(plain, "TotalQty"), QStringList{"16"});
    EXPECT_EQ(Texts(plain, "Charge1"), QStringList{"100.00"});
    EXPECT_EQ(Texts(plain, "Charge6"), QStringList{"25.00"});
    EXPECT_EQ(Texts(plain, "Charge6Name"), QStringList{"Loading"});
    EXPECT_TRUE(Texts(plain, "Charge2").isEmpty()) << "a charge of 0 prints no line";
    EXPECT_EQ(Texts(plain, "TaxableValue"), QStringList{"3,500.00"});
    EXPECT_EQ(Texts(plain, "VatPart1Caption"), QStringList{"VAT @ 4 %"});
    EXPECT_EQ(Texts(plain, "VatPart1"), QStringList{"140.00"});
    EXPECT_EQ(Texts(plain, "VatPart2Caption"), QStringList{"Addl. VAT @ 1 %"});
    EXPECT_EQ(Texts(plain, "VatPart2"), QStringList{"1.40"});
    EXPECT_EQ(Texts(plain, "NetAmount"), QStringList{"3,666.40"});
    const QString words = Get_Amount_In_Words(QStringLiteral("3666.4"), 2);
    EXPECT_EQ(Texts(plain, "AmountInWords"), QStringList{words});
    EXPECT_TRUE(words.startsWith("RUPEES THREE THOUSAND SIX HUNDRED")) << words.toStdString();
    EXPECT_EQ(Texts(plain, "DriverName"), QStringList{"Mohan Lal"});

    // Letterpad: the stationery's heading, the same figures.
    const Layout letter = Print(w, "withletter");
    EXPECT_TRUE(Texts(letter, "CompanyName").isEmpty());
    EXPECT_TRUE(Texts(letter, "PlainTitleText").isEmpty());
    EXPECT_EQ(Texts(letter, "LetterheadTitleText"), QStringList{"TAX INVOICE"});
    EXPECT_EQ(Report_Instance("InvoicePrint_Size").formulaText(3), "' Phone No :0744-2400000'");
    EXPECT_EQ(Texts(letter, "NetAmount"), Texts(plain, "NetAmount"));
    EXPECT_EQ(Texts(letter, "LineAmount"), Texts(plain, "LineAmount"));
}

TEST_F(Vat_Prints, TitleAndChargeLinesFollowTheScreenAndTheWordsTheStoredNet)
{
    frmSale w;
    Save_Sawn_Invoice(w);
    // What the screen shows decides the title and the lines printed.
    w.cbobilltype->setCurrentText("Retail");
    w.txt[29]->setText("0.00");
    w.lblTAXAMT[1]->setText("0.00");
    for (const char *button : {"withletter", "withoutletter"}) {
        const Layout l = Print(w, button);
        EXPECT_EQ(Texts(l, QString(button) == "withletter" ? "LetterheadTitleText" : "PlainTitleText"), QStringList{"RETAIL INVOICE"})
            << button;
        EXPECT_TRUE(Texts(l, "Charge6").isEmpty()) << button;
        EXPECT_TRUE(Texts(l, "VatPart2").isEmpty()) << button;
        EXPECT_EQ(Texts(l, "Charge1"), QStringList{"100.00"}) << button;
    }
    EXPECT_EQ(Vat_Invoice_Title("RETAIL"), "TAX INVOICE") << "only the exact text makes a retail invoice";

    // The words follow the stored net amount, not the screen.
    Year_Conn.exec(QString("UPDATE Inv_Mast SET NetAmount=100 WHERE Autotrno=%1").arg(w.Record_Id));
    EXPECT_EQ(Texts(Print(w, "withoutletter"), "AmountInWords"), QStringList{Get_Amount_In_Words(QStringLiteral("100"), 2)});
}

TEST_F(Vat_Prints, AnInvoiceWithoutARateClassStillPrintsItsLinesAndNothingPrintsWhileKeyed)
{
    frmSale_R w;
    w.Form_Load();
    w.CmdAdd_Click();
    Key_Log(w, Item_A, 10, 24, 3);
    ASSERT_TRUE(w.CmdOk_Click());
    Price_Line(w, 0, "1000"); // 7,500, sold without VAT
    // Nothing stored to print yet.
    EXPECT_FALSE(w.Prepare_Print("withoutletter"));
    EXPECT_EQ(boxes.lastPrompt(), "Save the invoice before printing it...");
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Number("SELECT TaxAuto FROM Inv_Mast"), 0);
    const Layout l = Print(w, "withoutletter");
    EXPECT_EQ(Texts(l, "ItemDesc"), QStringList{"Teak Logs"});
    EXPECT_EQ(Texts(l, "SizeName"), QStringList{"R3"});
    EXPECT_EQ(Texts(l, "NetAmount"), QStringList{"7,500.00"});
    EXPECT_EQ(Texts(l, "VatPart1"), QStringList{"0.00"});
    EXPECT_TRUE(Texts(l, "VatPart3").isEmpty());

    // The round-wood window's challans read its logs.
    const Layout dc = Print(w, "btndeliverychallan");
    EXPECT_EQ(Report_Key, "Sizewise_DC1");
    EXPECT_EQ(Texts(dc, "Diameter"), QStringList{"24.00"});
}

TEST_F(Vat_Prints, ARoundWoodInvoicePrintsItsLogsLinesAndTheCessOfAFlatClass)
{
    frmSale_R w;
    w.Form_Load();
    w.CmdAdd_Click();
    Key_Log(w, Item_A, 10, 24, 3);
    Key_Log(w, Item_A, 12, 15, 2);
    ASSERT_TRUE(w.CmdOk_Click());
    for (int r = 0; r < w.Lines_Array.rowCount(); ++r)
        Price_Line(w, r, "1000");
    Choose_Vat(w, Vat_Flat);
    ASSERT_TRUE(w.CmdSave_Click());
    const Layout l = Print(w, "withletter");
    EXPECT_EQ(Texts(l, "LetterheadTitleText"), QStringList{"TAX INVOICE"});
    EXPECT_EQ(Texts(l, "SizeName"), (QStringList{"R3", "R4"}));
    EXPECT_EQ(Texts(l, "Cft"), (QStringList{"7.500", "0.200"}));
    EXPECT_EQ(Texts(l, "TaxableValue"), QStringList{"7,700.00"});
    EXPECT_EQ(Texts(l, "VatPart1"), QStringList{"308.00"});
    EXPECT_TRUE(Texts(l, "VatPart2").isEmpty());
    EXPECT_EQ(Texts(l, "VatPart3Caption"), QStringList{"Cess @ 0.25 %"});
    EXPECT_EQ(Texts(l, "VatPart3"), QStringList{"19.25"});
    EXPECT_EQ(Texts(l, "NetAmount"), QStringList{"8,027.25"});
}

// The item master lets an item be saved without a unit or a group: its
// invoices still make their lines from the pieces, and print every line and
// the totals, with the unit and group left blank.
TEST_F(Vat_Prints, InvoicesOfItemsWithoutAUnitOrAGroupPrintTheirLinesAndTotals)
{
    Year_Conn.exec("UPDATE ItemMaster SET UnitAuto=0, GrpAuto=0");
    {
        frmInvoice w;
        Saved_Goods_Invoice(w);
        const Layout l = Print(w, "withletter");
        EXPECT_EQ(Texts(l, "BillNo"), QStringList{"A013"});
        EXPECT_EQ(Texts(l, "PartyName"), QStringList{"Ganesh Saw Mill"});
        EXPECT_EQ(Texts(l, "Goods"), (QStringList{"Sal Sizes", "Teak Logs"}));
        EXPECT_EQ(Texts(l, "UnitCode"), (QStringList{"", ""}));
        EXPECT_EQ(Texts(l, "GroupName"), (QStringList{"", ""}));
        EXPECT_EQ(Texts(l, "LineAmount"), (QStringList{"2,500.00", "100.00"}));
        EXPECT_EQ(Texts(l, "FirstPart"), QStringList{"133.00"});
        EXPECT_EQ(Texts(l, "NetAmount"), QStringList{"2,821.30"});
    }
    {
        frmSale w;
        Save_Sawn_Invoice(w);
        ASSERT_EQ(Count("Inv_Sub"), 4) << "the goods invoice's two lines and this one's two";
        const Layout l = Print(w, "withletter");
        EXPECT_EQ(Texts(l, "SizeName"), (QStringList{"6-16 ft", "17-24 ft"}));
        EXPECT_EQ(Texts(l, "LineAmount"), (QStringList{"2,400.00", "1,000.00"}));
        EXPECT_EQ(Texts(l, "NetAmount"), QStringList{"3,666.40"});
    }
}

TEST_F(Vat_Prints, TheSawnWindowsChallansListEveryPieceOrOneLinePerSize)
{
    frmSale w;
    w.Form_Load();
    w.CmdAdd_Click();
    Key_Size(w, Item_B, 6, 4, 12, 5);
    Key_Size(w, Item_B, 4, 2, 10, 2);
    Key_Size(w, Item_B, 6, 4, 12, 3);
    ASSERT_TRUE(w.CmdOk_Click());
    Price_Line(w, 0, "100");
    ASSERT_TRUE(w.CmdSave_Click());
    const Layout every = Print(w, "btnDC1");
    EXPECT_EQ(Call_Code, 52);
    EXPECT_EQ(Texts(every, "Qty"), (QStringList{"5", "2", "3"}));
    const Layout summed = Print(w, "btndeliverychallan");
    EXPECT_EQ(Call_Code, 53);
    EXPECT_EQ(Texts(summed, "Width"), (QStringList{"4.00", "6.00"}));
    EXPECT_EQ(Texts(summed, "Qty"), (QStringList{"2", "8"}));
}

TEST_F(Vat_Prints, TheSizeInvoiceWrittenToPdfReadsBack)
{
    frmSale w;
    Save_Sawn_Invoice(w);
    const QString text = Pdf_Text(Print(w, "withoutletter"), "vat_size_invoice.pdf");
    if (QStandardPaths::findExecutable("gs").isEmpty())
        GTEST_SKIP() << "no Ghostscript to read the PDF's text back";
    for (const char *expected : {"TAX INVOICE", "Shree Ram's Timber", "TIN : 08987654321", "A013", "Ganesh Saw Mill", "4407",
                                 "6-16 ft", "24.000", "2,400.00", "3,500.00", "VAT @ 4 %", "140.00", "Loading", "3,666.40"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.left(1500).toStdString();
    EXPECT_TRUE(text.contains(Get_Amount_In_Words(QStringLiteral("3666.4"), 2).simplified())) << text.toStdString();
}

// ---- the one-grid windows' goods and CMT invoices and side documents --------

TEST_F(Vat_Prints, TheGoodsInvoiceOnPlainPaperHoldsTheStoredLinesChargesVatAndWords)
{
    frmInvoice w;
    Saved_Goods_Invoice(w);
    const Layout l = Print(w, "withoutletter");
    EXPECT_EQ(Report_Key, "InvoicePrint");
    ASSERT_EQ(l.pages.size(), 1);
    EXPECT_EQ(Texts(l, "CompanyName"), QStringList{"Shree Ram's Timber"});
    EXPECT_EQ(Texts(l, "CompanyPhone"), QStringList{"Phone No-0744-2400000 E-Mail-accounts@shreeram.in"});
    EXPECT_EQ(Texts(l, "TaxNumbers"), QStringList{"TIN : 08987654321     CST No : CST/KOTA/77"});
    EXPECT_EQ(Texts(l, "PlainTitleText"), QStringList{"TAX INVOICE"});
    EXPECT_TRUE(Texts(l, "LetterheadTitleText").isEmpty());
    EXPECT_EQ(Texts(l, "QtyCaptionText"), QStringList{"QTY"});
    EXPECT_EQ(Texts(l, "BillNo"), QStringList{"A013"});
    EXPECT_EQ(Texts(l, "PartyTin"), QStringList{"08123456789"});
    EXPECT_EQ(Texts(l, "PartyCity"), QStringList{"Kota  Rajasthan"});
    EXPECT_EQ(Texts(l, "DriverName"), QStringList{"Mohan Lal"});
    EXPECT_EQ(Texts(l, "LrNo"), QStringList{"LR-881"});
    EXPECT_EQ(Texts(l, "SaleKind"), QStringList{"Debit"});
    EXPECT_EQ(Texts(l, "Goods"), (QStringList{"Sal Sizes", "Teak Logs"}));
    EXPECT_EQ(Texts(l, "GroupName"), (QStringList{"Teak", "Teak"}));
    EXPECT_EQ(Texts(l, "UnitCode"), (QStringList{"CFT", "CFT"}));
    EXPECT_EQ(Texts(l, "Qty"), (QStringList{"10", "2.5"}));
    EXPECT_EQ(Texts(l, "Rate"), (QStringList{"250.00", "40.00"}));
    EXPECT_EQ(Texts(l, "LineAmount"), (QStringList{"2,500.00", "100.00"}));
    EXPECT_EQ(Texts(l, "TotalQty"), QStringList{"12.5"});
    EXPECT_EQ(Texts(l, "GoodsAmount"), QStringList{"2,600.00"});
    EXPECT_EQ(Texts(l, "Charge1Name"), QStringList{"Freight"});
    EXPECT_EQ(Texts(l, "Charge1"), QStringList{"65.00"});
    for (const char *absent : {"Charge2", "Charge3", "Charge5", "Charge6"})
        EXPECT_TRUE(Texts(l, absent).isEmpty()) << absent << ": a charge of 0 prints no line";
    EXPECT_EQ(Texts(l, "TaxableValue"), QStringList{"2,665.00"});
    EXPECT_EQ(Texts(l, "FirstPartName"), QStringList{"VAT @ 5 %"});
    EXPECT_EQ(Texts(l, "FirstPart"), QStringList{"133.00"});
    EXPECT_EQ(Texts(l, "SecondPartName"), QStringList{"Surcharge @ 10 %"});
    EXPECT_EQ(Texts(l, "SecondPart"), QStringList{"13.30"});
    EXPECT_EQ(Texts(l, "ThirdPart"), QStringList{""});
    EXPECT_EQ(Texts(l, "Charge4Name"), QStringList{"Loading"});
    EXPECT_EQ(Texts(l, "Charge4"), QStringList{"10.00"});
    EXPECT_EQ(Texts(l, "NetAmount"), QStringList{"2,821.30"});
    const QString words = Get_Amount_In_Words(QStringLiteral("2821.3"), 2);
    EXPECT_TRUE(words.startsWith("RUPEES TWO THOUSAND EIGHT HUNDRED")) << words.toStdString();
    EXPECT_EQ(Texts(l, "AmountInWords"), QStringList{words});

    // The words follow the stored net amount, not the screen.
    Year_Conn.exec("UPDATE Inv_Mast SET NetAmount=100");
    EXPECT_EQ(Texts(Print(w, "withoutletter"), "AmountInWords"), QStringList{Get_Amount_In_Words(QStringLiteral("100"), 2)});
}

// Each line's rate with the quantity it is for beside it: keyed per 100, or
// with a per of 0, which prices the line per one and prints 1.
TEST_F(Vat_Prints, TheGoodsAndCmtInvoicesPrintEachRatesPer)
{
    const struct {
        const char *name;
        bool cmt;
        const char *quantity, *rate, *per;
        QStringList printed; // rate, per, amount
    } cases[] = {
        {"goods per 100", false, "86.75", "9250", "100", {"9,250.00", "100", "8,024.00"}},
        {"goods of a per of nothing", false, "7", "1475.50", "0", {"1,475.50", "1", "10,329.00"}},
        {"cubic metres per 10", true, "2.5", "27000", "10", {"27,000.00", "10", "6,750.00"}},
        {"cubic metres of a per of nothing", true, "2.5", "400", "0", {"400.00", "1", "1,000.00"}},
        {"goods at a rate of four decimals per 1000", false, "4500", "1250.1234", "1000", {"1,250.1234", "1000", "5,626.00"}},
        {"cubic metres at a rate of four decimals", true, "9999.9999", "987.6543", "1", {"987.6543", "1", "9,876,543.00"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Invoice_Form> w = Added_Invoice(c.cmt);
        const int row = Key_Line(*w, Item_B, QLatin1String(c.quantity), QLatin1String(c.rate));
        Type_Cell(*w, row, w->Lines->layout().ratePer, QLatin1String(c.per));
        if (c.cmt)
            Type_Cell(*w, row, 5, "4");
        Choose_Vat(*w);
        Leave_Lines(*w);
        ASSERT_TRUE(w->CmdSave_Click()) << boxes.lastPrompt().toStdString();
        const Layout l = Print(*w, "withoutletter");
        EXPECT_EQ(Report_Key, c.cmt ? "InvoicePrintCMT" : "InvoicePrint");
        EXPECT_EQ(Texts(l, "HeadPer"), QStringList{"Per"});
        EXPECT_EQ(Texts(l, "Rate") + Texts(l, "LinePer") + Texts(l, "LineAmount"), c.printed);
    }
}

// A quantity keyed to four decimals prints as it is kept, with three
// decimals at least as the invoice prints them, on the invoice and its
// challan; each line's figures give its amount, and each unit's total is
// the sum of its printed lines.
TEST_F(Vat_Prints, AQuantityPrintsAsKeptAndItsLineGivesItsAmount)
{
    struct Line {
        const char *quantity, *unit, *rate, *per;
    };
    const Line lines[] = {{"1.2345", "CU.MTR", "38500", "1"}, {"86.7525", "KGS", "9250", "100"}, {"12.3", "SFT", "75", "1"}};
    const std::unique_ptr<Invoice_Form> w = Added_Invoice(false);
    for (const Line &line : lines) {
        const int row = Key_Line(*w, Item_B, QLatin1String(line.quantity), QLatin1String(line.rate));
        Type_Cell(*w, row, w->Lines->layout().ratePer, QLatin1String(line.per));
        w->Lines_Array.setValue(row, 6, Unit_Of(QLatin1String(line.unit)));
    }
    Choose_Vat(*w);
    Leave_Lines(*w);
    ASSERT_TRUE(w->CmdSave_Click()) << boxes.lastPrompt().toStdString();
    const Layout l = Print(*w, "withoutletter");
    EXPECT_EQ(Texts(l, "Qty"), (QStringList{"1.2345", "86.7525", "12.3"}));
    EXPECT_EQ(Texts(l, "TotalQty").join(' '), "1.2345 CU.MTR + 86.7525 KGS + 12.3 SFT");
    const QStringList quantities = Texts(l, "Qty"), rates = Texts(l, "Rate"), pers = Texts(l, "LinePer"), amounts = Texts(l, "LineAmount");
    ASSERT_EQ(amounts.size(), 3);
    EXPECT_EQ(amounts.first(), "47,528.00");
    for (int i = 0; i < 3; ++i)
        EXPECT_LE(std::fabs(QString(quantities[i]).remove(',').toDouble() * QString(rates[i]).remove(',').toDouble() / pers[i].toDouble()
                            - QString(amounts[i]).remove(',').toDouble()),
                  0.5)
            << quantities[i].toStdString() << " x " << rates[i].toStdString() << " / " << pers[i].toStdString();
    const Layout challan = Print(*w, "btndeliverychallan");
    EXPECT_EQ(Texts(challan, "Qty"), (QStringList{"1.2345", "86.7525", "12.3"}));
    EXPECT_EQ(Texts(challan, "TotalQty").join(' '), "1.2345 CU.MTR + 86.7525 KGS + 12.3 SFT");

    // Sawn sizes and round logs priced by the cubic foot, a piece's cubic
    // feet typed to four decimals over what the window worked out and its
    // pieces counted in parts: the invoice and each challan print them as
    // kept, each line's cubic feet at its rate give its amount, and each
    // total is the sum of its printed lines at their decimals.
    frmSale sizes;
    sizes.Form_Load();
    sizes.CmdAdd_Click();
    Key_Size(sizes, Item_B, 6, 2, 10, 1);
    Type_Piece(sizes, 0, "2.5", "1.2345");
    Key_Size(sizes, Item_B, 4, 2, 10, 3);
    Type_Piece(sizes, 1, "", "17.5");
    frmSale_R logs;
    logs.Form_Load();
    logs.CmdAdd_Click();
    Key_Log(logs, Item_A, 20, 40, 1);
    Type_Piece(logs, 0, "2.5", "1.2345");
    Key_Log(logs, Item_A, 10, 35, 1);
    Type_Piece(logs, 1, "1.5", "0.85");
    for (Invoice_Form *form : {static_cast<Invoice_Form *>(&sizes), static_cast<Invoice_Form *>(&logs)}) {
        ASSERT_TRUE(form->CmdOk_Click());
        for (int r = 0; r < form->Lines_Array.rowCount(); ++r)
            Price_Line(*form, r, "38500");
        Choose_Vat(*form);
        ASSERT_TRUE(form->CmdSave_Click()) << boxes.lastPrompt().toStdString();
    }
    struct Paper {
        Invoice_Form &window;
        const char *button;
        QStringList cft, qty;
        const char *totalCft, *totalQty;
    };
    const QStringList logsCft{"0.850", "1.2345"}, logsQty{"1.5", "2.5"};
    const Paper papers[] = {
        {sizes, "withoutletter", {"18.7345"}, {"5.5"}, "18.7345", "5.5"}, // the two sizes of one range make one line
        {sizes, "btnDC1", {"1.2345", "17.500"}, {"2.5", "3"}, "18.7345", "5.5"},
        {sizes, "btndeliverychallan", {"1.2345", "17.500"}, {"2.5", "3"}, "18.7345", "5.5"},
        {logs, "withoutletter", logsCft, logsQty, "2.0845", "4.0"},
        {logs, "btnDC", logsCft, logsQty, "2.0845", "4.0"},
        {logs, "btndeliverychallan", logsCft, logsQty, "2.0845", "4.0"},
    };
    for (const Paper &p : papers) {
        const Layout paper = Print(p.window, QLatin1String(p.button));
        SCOPED_TRACE(Report_Key.toStdString());
        EXPECT_EQ(Sorted(Texts(paper, "Cft")), p.cft);
        EXPECT_EQ(Sorted(Texts(paper, "Qty")), p.qty);
        EXPECT_EQ(Texts(paper, "TotalCft"), QStringList{p.totalCft});
        EXPECT_EQ(Texts(paper, "TotalQty"), QStringList{p.totalQty});
        Expect_Total_Of_Lines(paper, "Cft", "TotalCft");
        Expect_Total_Of_Lines(paper, "Qty", "TotalQty");
        Expect_Whole(paper, {"Cft", "Qty", "TotalCft", "TotalQty"});
        const QStringList cft = Texts(paper, "Cft"), rates = Texts(paper, "Rate"), amounts = Texts(paper, "LineAmount");
        ASSERT_EQ(rates.size(), amounts.size());
        for (int i = 0; i < amounts.size(); ++i)
            EXPECT_LE(std::fabs(QString(cft[i]).remove(',').toDouble() * QString(rates[i]).remove(',').toDouble()
                                - QString(amounts[i]).remove(',').toDouble()),
                      0.5)
                << cft[i].toStdString() << " CFT x " << rates[i].toStdString() << " is no " << amounts[i].toStdString();
        if (qEnvironmentVariableIsSet("VELMORA_SHOTS"))
            Pdf_Text(paper, QStringLiteral("kept-vat-%1-%2.pdf").arg(Report_Key, QLatin1String(p.button)));
    }
}

// At a firm's largest figures every rate, quantity and amount of the goods
// and CMT invoices prints at body size, whatever unit stands beside it.
TEST_F(Vat_Prints, TheLargestFiguresPrintAtBodySizeBesideAnyUnit)
{
    const struct {
        const char *name;
        bool cmt;
        const char *unit, *quantity, *rate;
        int lines;
    } cases[] = {
        {"rates of crores beside GADDI", false, "GADDI", "1", "299999999.99", 12},
        {"rates of crores beside a unit of the firm's own", false, "BORI-50KG", "1", "299999999.99", 12},
        {"the largest rate and amount", false, "KGS", "0.9", "99999999999.99", 1},
        {"the largest quantity", false, "GADDI", "99999999997.9999", "0.50", 1},
        {"cubic metres at rates of crores", true, "", "1", "299999999.99", 12},
        {"cubic metres at the largest rate", true, "", "0.9", "99999999999.99", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Invoice_Form> w = Added_Invoice(c.cmt);
        for (int n = 0; n < c.lines; ++n) {
            const int row = Key_Line(*w, Item_B, QLatin1String(c.quantity), QLatin1String(c.rate));
            if (c.cmt)
                Type_Cell(*w, row, 5, "99999");
            else
                w->Lines_Array.setValue(row, 6, Unit_Of(QLatin1String(c.unit)));
        }
        Choose_Vat(*w);
        Leave_Lines(*w);
        ASSERT_TRUE(w->CmdSave_Click()) << boxes.lastPrompt().toStdString();
        for (const char *button : {"withoutletter", "withletter"}) {
            SCOPED_TRACE(button);
            const Layout l = Print(*w, button);
            int rates = 0;
            for (const Page &p : l.pages)
                rates += p.texts("Rate").size();
            EXPECT_EQ(rates, c.lines);
            Expect_Whole(l, {"Qty", "Cmt", "Rate", "LinePer", "LineAmount", "TotalQty", "TotalCmt", "GoodsAmount"});
            if (QLatin1String(button) == "withoutletter" && qEnvironmentVariableIsSet("VELMORA_SHOTS"))
                Pdf_Text(l, QStringLiteral("vat-largest-%1.pdf").arg(QString::fromLatin1(c.name).replace(' ', '-')));
        }
    }
}

TEST_F(Vat_Prints, LetterpadLeavesTheHeadingToTheStationeryAndTheTitleFollowsTheBillType)
{
    const int Vat4 = 10; // VAT 4 %, one part
    Year_Conn.exec(QString("INSERT INTO FormMast (Autotrno, Name, Tot_Per, TFlag1, TPer1, Party_Autotrno) VALUES (%1, 'VAT 4%', 4, 1, 4, %2)")
                       .arg(Vat4).arg(Vat_Payable));
    frmInvoice w;
    w.Form_Load();
    w.CmdAdd_Click();
    w.cbobilltype->setCurrentText("Retail");
    Key_Line(w, Item_B, "4");
    Choose_Vat(w, Vat4);
    ASSERT_TRUE(w.CmdSave_Click());
    ASSERT_EQ(w.cbobilltype->currentText(), "Retail");

    const Layout letter = Print(w, "withletter");
    EXPECT_TRUE(Texts(letter, "CompanyName").isEmpty());
    EXPECT_TRUE(Texts(letter, "CompanyAddress").isEmpty());
    EXPECT_TRUE(Texts(letter, "PlainTitleText").isEmpty());
    EXPECT_EQ(Texts(letter, "LetterheadTitleText"), QStringList{"RETAIL INVOICE"});
    EXPECT_EQ(Texts(letter, "TaxNumbersOnLetterpad"), QStringList{"TIN : 08987654321     CST No : CST/KOTA/77"});
    EXPECT_EQ(Report_Instance("InvoicePrint").formulaText(3), "' Phone No :0744-2400000'");
    // No charge and no second part: all seven of their bands are hidden.
    for (const char *absent : {"Charge1", "Charge2", "Charge3", "Charge4", "Charge5", "Charge6", "SecondPart"})
        EXPECT_TRUE(Texts(letter, absent).isEmpty()) << absent;
    EXPECT_EQ(Texts(letter, "FirstPart"), QStringList{"40.00"});
    EXPECT_EQ(Texts(letter, "NetAmount"), QStringList{"1,040.00"});

    // Plain paper after letterpad brings its own heading back.
    const Layout plain = Print(w, "withoutletter");
    EXPECT_EQ(Texts(plain, "CompanyName"), QStringList{"Shree Ram's Timber"});
    EXPECT_EQ(Texts(plain, "PlainTitleText"), QStringList{"RETAIL INVOICE"});
    EXPECT_TRUE(Texts(plain, "TaxNumbersOnLetterpad").isEmpty());
}

TEST_F(Vat_Prints, TheCmtInvoicePrintsItsCmtWithAPlainPhoneLine)
{
    frmInvoiceCMT w;
    w.Form_Load();
    w.CmdAdd_Click();
    const int row = Key_Line(w, Item_A, "2.5", "400");
    Type_Cell(w, row, 5, "7");
    Choose_Vat(w);
    ASSERT_TRUE(w.CmdSave_Click());
    const Layout l = Print(w, "withoutletter");
    EXPECT_EQ(Report_Key, "InvoicePrintCMT");
    EXPECT_EQ(Texts(l, "CompanyPhone"), QStringList{"Phone No : 0744-2400000"});
    EXPECT_EQ(Texts(l, "QtyCaptionText"), QStringList{"Pcs"}) << "the CMT window leaves the caption as the document holds it";
    EXPECT_EQ(Texts(l, "Qty"), QStringList{"7"});
    EXPECT_EQ(Texts(l, "Cmt"), QStringList{"2.5000"});
    EXPECT_EQ(Texts(l, "TotalCmt"), QStringList{"2.5000"});
    EXPECT_EQ(Texts(l, "LineAmount"), QStringList{"1,000.00"});
    EXPECT_TRUE(Texts(l, "UnitCode").isEmpty());
    EXPECT_EQ(Texts(l, "NetAmount"), QStringList{"1,055.00"});

    // Its lines have no unit of their own: the challan and form 402 still
    // list them, their quantity as the pieces it counts.
    const Layout challan = Print(w, "btndeliverychallan");
    EXPECT_EQ(Texts(challan, "ItemDesc"), QStringList{"Teak Logs"});
    EXPECT_EQ(Texts(challan, "UnitCode"), QStringList{"Pcs"});
    EXPECT_EQ(Texts(Print(w, "btnform402"), "ItemCode"), QStringList{"A"});
}

// Quantities are totalled unit by unit on the goods invoice: cubic feet and
// pieces make no one figure; a bill of one unit totals as before. The CMT
// invoice's quantities are pieces, whatever its items are kept in, and add
// up as pieces.
TEST_F(Vat_Prints, TheQuantityTotalAddsOnlyWithinAUnit)
{
    constexpr int Unit_Nos = 7;
    Year_Conn.exec(QString("INSERT INTO UnitMast (Autotrno, Code, Name) VALUES (%1, 'NOS', 'Numbers')").arg(Unit_Nos));
    {
        frmInvoice w;
        w.Form_Load();
        w.CmdAdd_Click();
        Key_Line(w, Item_B, "10.5");
        const int pieces = Key_Line(w, Item_A, "1200", "2");
        w.Lines_Array.setValue(pieces, 6, Unit_Nos);
        Choose_Vat(w);
        Leave_Lines(w);
        ASSERT_TRUE(w.CmdSave_Click());
        const Layout l = Print(w, "withoutletter");
        EXPECT_EQ(Texts(l, "UnitCode"), (QStringList{"CFT", "NOS"}));
        EXPECT_EQ(Texts(l, "TotalQty"), QStringList{"10.5 CFT + 1,200 NOS"});
    }
    frmInvoiceCMT w;
    w.Form_Load();
    w.CmdAdd_Click();
    Type_Cell(w, Key_Line(w, Item_A, "2.5", "400"), 5, "7");
    Type_Cell(w, Key_Line(w, Item_B, "1.5", "400"), 5, "3");
    Choose_Vat(w);
    Leave_Lines(w);
    ASSERT_TRUE(w.CmdSave_Click());
    Year_Conn.exec(QString("UPDATE ItemMaster SET UnitAuto=%1 WHERE Autotrno=%2").arg(Unit_Nos).arg(Item_A));
    EXPECT_EQ(Texts(Print(w, "withoutletter"), "TotalQty"), QStringList{"10"});
    Year_Conn.exec(QString("UPDATE ItemMaster SET UnitAuto=%1").arg(Unit_Cft));
    EXPECT_EQ(Texts(Print(w, "withoutletter"), "TotalQty"), QStringList{"10"});
}

// Sal is kept in a unit the firm spells "CU.FT": 10.5 of it are sold while
// the unit measures cubic feet, then the unit is moved to cubic metres and
// two more are sold, beside three of teak in a unit "M3". Each line and
// each unit's total is named by the measure it was keyed in: never a cubic
// metre beside "CU.FT"; "M3" keeps its name.
TEST_F(Vat_Prints, TheGoodsInvoiceNamesEachLineByTheMeasureItWasKeyedInAfterItsUnitMoved)
{
    Year_Conn.exec(QString("UPDATE UnitMast SET Code = 'CU.FT', Name = 'Cu.Ft.' WHERE Autotrno = %1").arg(Unit_Cft));
    Year_Conn.exec("INSERT INTO UnitMast (Autotrno, Code, Name, Measure) VALUES (8, 'M3', 'Cu.Mtr.', 'CMT')");
    const auto sold = [](frmInvoice &w, const QString &qty, bool withTeak) {
        w.Form_Load();
        w.CmdAdd_Click();
        Key_Line(w, Item_B, qty);
        if (withTeak)
            w.Lines_Array.setValue(Key_Line(w, Item_A, "3", "25000"), 6, 8);
        Choose_Vat(w);
        Leave_Lines(w);
        EXPECT_TRUE(w.CmdSave_Click());
    };
    frmInvoice inFeet, inMetres, withTeak;
    sold(inFeet, "10.5", false);
    {
        db::Transaction tx(Year_Conn);
        Change_Unit_Measure(Year_Conn, Unit_Cft, Unit_Measure::Cubic_Feet, Unit_Measure::Cubic_Metres, Lines_Origin::As_Headed);
        tx.commit();
    }
    sold(inMetres, "2", false);
    sold(withTeak, "2", true);
    const struct {
        frmInvoice *w;
        const char *units, *total;
    } cases[] = {{&inFeet, "CU.FT", "10.5"}, {&inMetres, "CMT", "2"}, {&withTeak, "CMT, M3", "2 CMT + 3 M3"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.units);
        const Layout l = Print(*c.w, "withoutletter");
        EXPECT_EQ(Texts(l, "UnitCode").join(", ").toStdString(), c.units);
        EXPECT_EQ(Texts(l, "TotalQty").join(' ').replace(QChar(0x00A0), ' ').toStdString(), c.total);
    }
}

// A CMT line counts pieces and measures cubic metres, whatever unit its
// item is kept in: the invoice says so on each line and in its totals.
TEST_F(Vat_Prints, TheCmtInvoiceGivesPiecesAndCubicMetresEachOnTheirOwn)
{
    for (const Cmt_Print_Case &c : Cmt_Print_Cases()) {
        SCOPED_TRACE(c.name);
        Keep_Items_In(c.unitA, c.unitB);
        frmInvoiceCMT w;
        ASSERT_NO_FATAL_FAILURE(Save_Cmt_Invoice(w, c.lines));
        for (const char *button : {"withoutletter", "withletter"}) {
            SCOPED_TRACE(button);
            const Layout l = Print(w, button);
            Expect_Cmt_Print(l, c, "QtyCaptionText");
            Expect_Cmt_Pdf_Text(Pdf_Text(l, QStringLiteral("vat-cmt-%1-%2.pdf").arg(QString::fromLatin1(c.name).replace(' ', '-'), button)),
                                c);
        }
    }
}

// A CMT line of nails kept in kilograms gives kilograms: the invoice names
// them beside the line's measure and totals them apart.
TEST_F(Vat_Prints, TheCmtInvoiceNamesAMeasureInTheItemsOwnUnit)
{
    for (const Own_Measure_Case &c : Own_Measure_Cases()) {
        SCOPED_TRACE(c.name);
        Keep_Items_In(c.unitA, c.unitB);
        frmInvoiceCMT w;
        ASSERT_NO_FATAL_FAILURE(Save_Cmt_Invoice(w, c.lines));
        for (const char *button : {"withoutletter", "withletter"}) {
            SCOPED_TRACE(button);
            const Layout l = Print(w, button);
            Expect_Own_Measure_Print(l, c);
            const QString text = Pdf_Text(l, QStringLiteral("vat-own-measure-%1.pdf").arg(button));
            for (const QString &figure : c.cmt)
                EXPECT_TRUE(text.isEmpty() || text.contains(figure)) << figure.toStdString() << "\n" << text.toStdString();
        }
    }
}

TEST_F(Vat_Prints, TheSideDocumentsOfAGoodsInvoice)
{
    Year_Conn.exec(QString("INSERT INTO PO_Main (Autotrno, PONo, PartyPONO, PODate, PartyAuto) VALUES (50, 'SJO/00001', 'PO-7',"
                           " '2018-05-02', %1)")
                       .arg(Party));
    frmInvoice w;
    const qint32 id = Saved_Goods_Invoice(w);
    Year_Conn.exec(QString("UPDATE Inv_Mast SET OrderAuto=50 WHERE Autotrno=%1").arg(id));

    const Layout challan = Print(w, "btndeliverychallan");
    EXPECT_EQ(Report_Key, "DeliveryChallan");
    EXPECT_EQ(Texts(challan, "CompanyContact"), QStringList{"Phone No-0744-2400000 E-Mail-accounts@shreeram.in"});
    EXPECT_EQ(Texts(challan, "TaxNumbers"), QStringList{"TIN : 08987654321   CST No : CST/KOTA/77"}) << "the sales-tax numbers";
    QStringList codes = Texts(challan, "ItemCode");
    codes.sort();
    EXPECT_EQ(codes, (QStringList{"A", "B"})) << "a row a line, in no set order";
    EXPECT_EQ(Texts(challan, "OrderNo"), QStringList{"PO-7"}) << "the buyer's order it was drawn on";
    EXPECT_EQ(Texts(challan, "OrderDate"), QStringList{"02/05/2018"});
    EXPECT_EQ(Texts(challan, "TotalQty"), QStringList{"12.5"});

    const Layout pass = Print(w, "btnForestPass");
    EXPECT_EQ(Report_Key, "ForestPass");
    EXPECT_TRUE(Has(pass, "FOREST TRANSIT PASS"));
    EXPECT_TRUE(Has(pass, "NEEM WOOD"));
    EXPECT_EQ(Texts(pass, "LoadVolume"), QStringList{"12.500 CFT"}) << "the lines' cubic feet";
    EXPECT_TRUE(Has(pass, Get_Amount_In_Words(QStringLiteral("2821.3"), 2)));
    EXPECT_EQ(Texts(pass, "CompanyPhone"), QStringList{"0744-2400000"}) << "the phone alone";

    const Layout freight = Print(w, "btnFreightNote");
    EXPECT_EQ(Texts(freight, "Freight"), QStringList{"1,500.00"});
    EXPECT_TRUE(Has(freight, Get_Amount_In_Words(QStringLiteral("1500"), 2)));
    EXPECT_TRUE(Has(freight, "RJ20 GA 1234"));

    const Layout form = Print(w, "btnform402");
    codes = Texts(form, "ItemCode");
    codes.sort();
    EXPECT_EQ(codes, (QStringList{"A", "B"}));
    EXPECT_TRUE(Has(form, "Kota Roadways"));
    EXPECT_EQ(Texts(form, "CompanyHeader4"), QStringList{""});
    EXPECT_EQ(Texts(form, "TaxNumbers"), QStringList{"Tax No : 08987654321   CST No : CST/KOTA/77"});
}

TEST_F(Vat_Prints, TheInvoiceAndItsSideDocumentsWrittenToPdfReadBack)
{
    frmInvoice w;
    Saved_Goods_Invoice(w);
    if (QStandardPaths::findExecutable("gs").isEmpty())
        GTEST_SKIP() << "no Ghostscript to read the PDFs' text back";
    const QString words = Get_Amount_In_Words(QStringLiteral("2821.3"), 2).simplified();
    struct Document {
        const char *button;
        QStringList expected;
    };
    const Document documents[] = {
        {"withoutletter",
         {"TAX INVOICE", "Shree Ram's Timber", "TIN : 08987654321", "A013", "Ganesh Saw Mill", "08123456789", "Sal Sizes", "2,500.00",
          "Freight", "65.00", "Taxable Value", "2,665.00", "VAT @ 5 %", "133.00", "Surcharge @ 10 %", "13.30", "Loading",
          "2,821.30", words}},
        {"btndeliverychallan", {"DELIVERY CHALLAN", "Shree Ram's Timber", "Sal Sizes", "Teak Logs", "RJ20 GA 1234", "Kota Roadways"}},
        {"btnForestPass", {"FOREST TRANSIT PASS", "NEEM WOOD", "Dholpur", words}},
        {"btnFreightNote", {"FREIGHT NOTE", "1,500.00", Get_Amount_In_Words(QStringLiteral("1500"), 2).simplified()}},
        {"btnform402", {"FORM 402", "Kota Roadways", "Mohan Lal", "LR-881", "2,500.00"}},
    };
    for (const Document &d : documents) {
        SCOPED_TRACE(d.button);
        const QString text = Pdf_Text(Print(w, d.button), QLatin1String(d.button) + QStringLiteral(".pdf"));
        for (const QString &expected : d.expected)
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.left(1500).toStdString();
    }
}

// The forest pass, form 402 and challans of each kind of VAT-era invoice
// give each quantity with its own unit: the load's volume in cubic feet
// (lines keyed in cubic metres converted as the stock converts them), its
// pieces and each other unit's total apart, never the invoice's one
// quantity total of whatever its lines count.
TEST_F(Vat_Prints, TheTransportPapersGiveEachQuantityWithItsOwnUnit)
{
    for (const Load_Case &c : Load_Cases()) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Invoice_Form> w = Saved_Load(c);
        Expect_Transport_Papers(*w, c);
    }
}

// A goods invoice's quantity total gives each unit's total; however it
// wraps, no figure is parted from its unit, at everyday and largest
// figures, on the tax invoice (plain and letterpad, grouped by three) and
// the challan, each with its lines' decimals.
TEST_F(Vat_Prints, EachUnitsTotalKeepsItsFigureAndUnitOnOneLine)
{
    for (const Load_Case &c : Load_Cases()) {
        if (c.kind != Load_Kind::Goods)
            continue;
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Invoice_Form> w = Saved_Load(c);
        QStringList units;
        for (const Keyed_Line &line : c.lines)
            units << line.piecesOrUnit;
        units.sort();
        // The invoice and the challan alike: each unit's total with the
        // decimals its line keeps, grouped by three on the invoice.
        const auto totals = [&](bool grouped) {
            QStringList out;
            for (const QString &unit : units)
                for (const Keyed_Line &line : c.lines)
                    if (line.piecesOrUnit == unit) {
                        const qsizetype point = line.quantity.indexOf('.');
                        const int places = point < 0 ? 0 : int(line.quantity.size() - point - 1);
                        out << (grouped ? QLocale(QLocale::English).toString(line.quantity.toDouble(), 'f', places) : line.quantity) + ' '
                                + unit;
                    }
            return out.join(" + ");
        };
        for (const char *button : {"withoutletter", "withletter", "btndeliverychallan"}) {
            SCOPED_TRACE(button);
            const Layout l = Print(*w, button);
            EXPECT_EQ(Texts(l, "TotalQty").join(' '), totals(QLatin1String(button) != "btndeliverychallan"));
            Expect_Figures_Held(l, "TotalQty");
            Expect_Whole(l, {"TotalQty", "Qty", "UnitCode"});
        }
    }
}

} // namespace

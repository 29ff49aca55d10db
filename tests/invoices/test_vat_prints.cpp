// The VAT-era tax invoice of the two-grid sale windows, rendered from a
// saved invoice as the window's print buttons prepare it: heading on plain
// paper or letterpad, the title from the bill type, the charge and VAT
// lines shown by what the screen holds, the amount in words of the stored
// net, an invoice without a rate class, and the PDF read back.

#include "vat_fixture.h"

#include "invoices/frmSale.h"
#include "invoices/frmSale_R.h"
#include "invoices/vatprints.h"
#include "records/words.h"
#include "reports/catalogue.h"
#include "reports/instances.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

using namespace report;

namespace {

class Vat_Prints : public Vat_Fixture {
protected:
    void SetUp() override
    {
        Vat_Fixture::SetUp();
        Year_Conn.exec(QString("UPDATE Master SET F_ADD1='12 Timber Market', VAT_NO='08765432109', CstNo='CST-9' WHERE Autotrno=%1")
                           .arg(Party));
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
    static Layout Render(Invoice_Form &w, const QString &button)
    {
        if (!w.Prepare_Print(button))
            return {};
        Report *rep = Bind_Report(Report_Key);
        if (!rep) {
            ADD_FAILURE() << "nothing bound for " << Report_Key.toStdString();
            return {};
        }
        return rep->run();
    }
    static QStringList Texts(const Layout &l, const QString &object)
    {
        QStringList out;
        for (const Page &p : l.pages)
            out << p.texts(object);
        return out;
    }
};

TEST_F(Vat_Prints, TaxInvoiceOnPlainPaperHoldsTheStoredLinesChargesVatAndWords)
{
    frmSale w;
    Save_Sawn_Invoice(w);
    const Layout plain = Render(w, "withoutletter");
    EXPECT_EQ(Report_Key, "InvoicePrint_Size");
    EXPECT_EQ(Report_Doc_Id, w.Record_Id);
    ASSERT_EQ(plain.pages.size(), 1);
    EXPECT_EQ(Texts(plain, "CompanyName"), QStringList{"Shree Ram's Timber"});
    EXPECT_EQ(Texts(plain, "CompanyPhone"), QStringList{"Phone No : 0744-2400000"});
    EXPECT_EQ(Texts(plain, "CompanyTaxNumbers"), QStringList{"TIN : 08123456789     CST No : CST/KOTA/42"});
    EXPECT_EQ(Texts(plain, "PlainTitleText"), QStringList{"TAX INVOICE"});
    EXPECT_TRUE(Texts(plain, "LetterheadTitleText").isEmpty());
    EXPECT_EQ(Texts(plain, "BillNo"), QStringList{"A013"});
    EXPECT_EQ(Texts(plain, "TranTypeName"), QStringList{"Debit"});
    EXPECT_EQ(Texts(plain, "PartyTaxNumbers"), QStringList{"TIN : 08765432109   CST : CST-9"});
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
    const Layout letter = Render(w, "withletter");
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
        const Layout l = Render(w, button);
        EXPECT_EQ(Texts(l, QString(button) == "withletter" ? "LetterheadTitleText" : "PlainTitleText"), QStringList{"RETAIL INVOICE"})
            << button;
        EXPECT_TRUE(Texts(l, "Charge6").isEmpty()) << button;
        EXPECT_TRUE(Texts(l, "VatPart2").isEmpty()) << button;
        EXPECT_EQ(Texts(l, "Charge1"), QStringList{"100.00"}) << button;
    }
    EXPECT_EQ(Vat_Invoice_Title("RETAIL"), "TAX INVOICE") << "only the exact text makes a retail invoice";

    // The words follow the stored net amount, not the screen.
    Year_Conn.exec(QString("UPDATE Inv_Mast SET NetAmount=100 WHERE Autotrno=%1").arg(w.Record_Id));
    EXPECT_EQ(Texts(Render(w, "withoutletter"), "AmountInWords"), QStringList{Get_Amount_In_Words(QStringLiteral("100"), 2)});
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
    const Layout l = Render(w, "withoutletter");
    EXPECT_EQ(Texts(l, "ItemDesc"), QStringList{"Teak Logs"});
    EXPECT_EQ(Texts(l, "SizeName"), QStringList{"R3"});
    EXPECT_EQ(Texts(l, "NetAmount"), QStringList{"7,500.00"});
    EXPECT_EQ(Texts(l, "VatPart1"), QStringList{"0.00"});
    EXPECT_TRUE(Texts(l, "VatPart3").isEmpty());

    // The round-wood window's challans read its logs.
    const Layout dc = Render(w, "btndeliverychallan");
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
    const Layout l = Render(w, "withletter");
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
    const Layout every = Render(w, "btnDC1");
    EXPECT_EQ(Call_Code, 52);
    EXPECT_EQ(Texts(every, "Qty"), (QStringList{"5", "2", "3"}));
    const Layout summed = Render(w, "btndeliverychallan");
    EXPECT_EQ(Call_Code, 53);
    EXPECT_EQ(Texts(summed, "Width"), (QStringList{"4.00", "6.00"}));
    EXPECT_EQ(Texts(summed, "Qty"), (QStringList{"2", "8"}));
}

TEST_F(Vat_Prints, TheInvoiceWrittenToPdfReadsBack)
{
    frmSale w;
    Save_Sawn_Invoice(w);
    const Layout l = Render(w, "withoutletter");
    const QString path = QDir(test::Temp_Folder()).filePath("vat_invoice.pdf");
    Write_Pdf(l, path);
    const QString dir = qEnvironmentVariable("VELMORA_PNG_DIR");
    if (!dir.isEmpty())
        Write_Pdf(l, QDir(dir).filePath("vat_invoice.pdf"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ASSERT_TRUE(f.readAll().startsWith("%PDF"));
    const QString gs = QStandardPaths::findExecutable("gs");
    if (gs.isEmpty())
        GTEST_SKIP() << "no Ghostscript to read the PDF's text back";
    QProcess p;
    p.start(gs, {"-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=txtwrite", "-sOutputFile=-", path});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).simplified();
    for (const char *expected : {"TAX INVOICE", "Shree Ram's Timber", "TIN : 08123456789", "A013", "Ganesh Saw Mill", "4407",
                                 "6-16 ft", "24.000", "2,400.00", "3,500.00", "VAT @ 4 %", "140.00", "Loading", "3,666.40"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.left(1500).toStdString();
    EXPECT_TRUE(text.contains(Get_Amount_In_Words(QStringLiteral("3666.4"), 2).simplified())) << text.toStdString();
}

} // namespace

// The documents of the VAT-era one-grid invoices, printed from the window
// as the user prints them: the tax or retail invoice on plain paper and on
// letterpad, its bands following the charges and the second VAT part on
// screen, the CMT invoice, and the delivery challan, forest pass, freight
// note and form 402; written to PDF and read back.

#include "vat_fixture.h"

#include "invoices/vatprints.h"
#include "records/words.h"
#include "reports/catalogue.h"
#include "reports/instances.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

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

    // The worked invoice with its transport details and freight, saved.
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

    // Presses a button of the print frame; the viewer opened by it is closed
    // at once, and the report it showed is laid out again for the test.
    static Layout Print(Invoice_Form &w, const QString &button)
    {
        w.CmdPrint_Click();
        EXPECT_TRUE(w.MMain1->isVisibleTo(&w));
        EXPECT_FALSE(w.cmd402->isEnabled());
        bool viewerShown = false;
        QTimer::singleShot(0, [&] {
            if (QWidget *viewer = QApplication::activeModalWidget()) {
                viewerShown = viewer->inherits("RepForm");
                viewer->close();
            }
        });
        w.Print_Buttons.value(button)->click();
        EXPECT_TRUE(viewerShown) << button.toStdString();
        EXPECT_FALSE(w.MMain1->isVisibleTo(&w)) << "the print frame closes after the print";
        EXPECT_EQ(Report_Doc_Id, w.Record_Id);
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
    static bool Has(const Layout &l, const QString &text)
    {
        for (const Page &p : l.pages)
            if (p.contains(text))
                return true;
        return false;
    }
    // The text of the layout written to a PDF, as Ghostscript reads it back;
    // "" without Ghostscript. VELMORA_SHOTS names a folder that keeps the PDFs.
    static QString Pdf_Text(const Layout &l, const QString &name)
    {
        const QString path = QDir(qEnvironmentVariable("VELMORA_SHOTS", test::Temp_Folder())).filePath(name + ".pdf");
        Write_Pdf(l, path);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().startsWith("%PDF"));
        const QString gs = QStandardPaths::findExecutable("gs");
        if (gs.isEmpty())
            return QString();
        QProcess p;
        p.start(gs, {"-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=txtwrite", "-sOutputFile=-", path});
        EXPECT_TRUE(p.waitForFinished(60000));
        return QString::fromUtf8(p.readAllStandardOutput()).simplified();
    }
};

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
    EXPECT_EQ(Texts(l, "Qty"), (QStringList{"10.000", "2.500"}));
    EXPECT_EQ(Texts(l, "Rate"), (QStringList{"250.00", "40.00"}));
    EXPECT_EQ(Texts(l, "LineAmount"), (QStringList{"2,500.00", "100.00"}));
    EXPECT_EQ(Texts(l, "TotalQty"), QStringList{"12.500"});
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

TEST_F(Vat_Prints, LetterpadLeavesTheHeadingToTheStationeryAndTheTitleFollowsTheBillType)
{
    Year_Conn.exec(QString("INSERT INTO FormMast (Autotrno, Name, Tot_Per, TFlag1, TPer1, Party_Autotrno) VALUES (8, 'VAT 4%', 4, 1, 4, %1)")
                       .arg(Vat_Payable));
    frmInvoice w;
    w.Form_Load();
    w.CmdAdd_Click();
    w.cbobilltype->setCurrentText("Retail");
    Key_Line(w, Item_B, "4");
    Choose_Vat(w, 8);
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
    EXPECT_EQ(Texts(l, "QtyCaptionText"), QStringList{"Qty"}) << "the CMT window leaves the caption as it is";
    EXPECT_EQ(Texts(l, "Qty"), QStringList{"7"});
    EXPECT_EQ(Texts(l, "Cmt"), QStringList{"2.5000"});
    EXPECT_EQ(Texts(l, "TotalCmt"), QStringList{"2.5000"});
    EXPECT_EQ(Texts(l, "LineAmount"), QStringList{"1,000.00"});
    EXPECT_TRUE(Texts(l, "UnitCode").isEmpty());
    EXPECT_EQ(Texts(l, "NetAmount"), QStringList{"1,055.00"});

    // Its lines have no unit, and the challan and form 402 still list them.
    const Layout challan = Print(w, "btndeliverychallan");
    EXPECT_EQ(Texts(challan, "ItemDesc"), QStringList{"Teak Logs"});
    EXPECT_EQ(Texts(challan, "UnitCode"), QStringList{""});
    EXPECT_EQ(Texts(Print(w, "btnform402"), "ItemCode"), QStringList{"A"});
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
    EXPECT_TRUE(Has(pass, "12.50")) << "the total quantity";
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
        const QString text = Pdf_Text(Print(w, d.button), d.button);
        for (const QString &expected : d.expected)
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.left(1500).toStdString();
    }
}

} // namespace

// The documents of the two-grid invoices rendered from a saved invoice: the
// tax invoice on plain paper and on letterpad, its charge lines, the amount
// in words from the stored row, the challans, forest pass, freight note and
// form 402; the invoice written to a PDF and read back; the pages of a
// document that runs over several numbered.

#include "invoice_fixture.h"

#include "invoices/frmInvoiceGST13.h"
#include "invoices/frmInvoiceGST14.h"
#include "invoices/gstprints.h"
#include "invoices/prints.h"
#include "invoices/vatprints.h"
#include "records/words.h"
#include "viewer/catalogue.h"
#include "viewer/instances.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>

using namespace report;

namespace {

// Common ground for the print tests: an invoice is saved through its form or inserted into the
// tables, Render turns it into a Layout by way of one of the settings' print buttons, and the
// tests read the printed texts back by object name. No printer or screen is needed, since all
// checks run on the Layout or on a PDF written from it.
class Prints : public Invoice_Fixture {
protected:
    // The base SetUp has to come first, because the update below changes a party row that must
    // already exist. The check post set here is the one the forest pass test looks for.
    void SetUp() override
    {
        Invoice_Fixture::SetUp();
        Register_Invoice_Documents();
        Year_Conn.exec(QString("UPDATE Master SET F_ADD1='12 Timber Market', CheckPost='Dholpur', CstNo='CST-9' WHERE Autotrno=%1").arg(Party));
    }

    // The worked round-wood invoice with freight (charge 1) before tax and
    // nothing for charge 2, saved.
    qint32 Saved_Round_Invoice()
    {
        // Helpers that return a value can't use the ASSERT macros, which return nothing, so a
        // refused entry or save is only recorded by EXPECT and the helper still returns Record_Id.
        // The form is local: later renders work from the stored rows by id, not from this window.
        frmInvoiceGST14 w;
        w.Form_Load();
        w.CmdAdd_Click();
        Key_Log(w, Item_A, 20, 40, 2);
        Key_Log(w, Item_A, 10, 35, 1);
        Key_Log(w, Item_A, 12, 45, 3);
        EXPECT_TRUE(w.CmdOk_Click());
        // CmdOk_Click has gathered the three logs into one line per length range. The 20 x 40 and
        // 12 x 45 logs share R2 (27.78 + 31.64 = 59.42 CFT) and the 10 x 35 log is alone in R1
        // (5.32 CFT), so the loop prices two rows, not three.
        for (int r = 0; r < w.Lines_Array.rowCount(); ++r)
            Price_Line(w, r, "500");
        w.TAuto[0]->setText("1");
        w.txt[12]->setText("Freight");
        w.txt[14]->setText("100");
        // This 1500 is the sum the freight note prints. It is separate from the 100 keyed above as
        // charge 1, which is the only freight that enters the taxable value.
        w.txt[34]->setText("1500");
        w.txt[43]->setText("Kota Roadways");
        w.txt[32]->setText("RJ20 GA 1234");
        w.txt[38]->setText("Mohan Lal");
        Choose_Tax(w, Gst18, "GST");
        EXPECT_TRUE(w.CmdSave_Click());
        return w.Record_Id;
    }

    // Finds the print choice by its button name and runs its report. Charges are handed over apart
    // from the stored row, so a test that alters charge amounts in Inv_Mast must pass matching
    // figures here; the default matches the 100 of Saved_Round_Invoice. On failure an empty Layout
    // comes back, so callers check the page count before they index a page.
    static Layout Render(const QString &button, const Invoice_Settings &settings, qint32 id,
                         const std::array<double, 6> &charges = {100, 0, 0, 0, 0, 0})
    {
        for (const Print_Choice &c : settings.prints)
            if (c.button == button) {
                // Preparing comes before binding, because Bind_Report is given the global
                // Report_Key that this call sets. Each Render overwrites these globals, so a test
                // must check them before it renders again.
                Prepare_Invoice_Print(c, id, charges);
                Report *rep = Bind_Report(Report_Key);
                if (!rep) {
                    ADD_FAILURE() << "nothing bound for " << c.reportKey.toStdString();
                    return {};
                }
                return rep->run();
            }
        ADD_FAILURE() << "no print button " << button.toStdString();
        return {};
    }
};

// Follows one saved invoice through to its printed figures, then prints it on letterpad and once
// more after the stored net amount is changed behind the form's back.
TEST_F(Prints, TaxInvoiceHoldsTheLinesTaxesChargesAndWordsOfTheStoredInvoice)
{
    const qint32 id = Saved_Round_Invoice();
    const Layout plain = Render("withoutletter", Round_Wood_Gst_Settings(), id);
    // The numbers in the names don't pair up: the round-wood invoice is entered in frmInvoiceGST14
    // but prints under the key InvoicePrintGST13.
    EXPECT_EQ(Report_Key, "InvoicePrintGST13");
    EXPECT_EQ(Report_Doc_Id, id);
    ASSERT_EQ(plain.pages.size(), 1);
    EXPECT_EQ(Texts(plain, "CompanyName"), QStringList{"Shree Ram's Timber"});
    EXPECT_EQ(Texts(plain, "CompanyGstin"), QStringList{"GSTIN : 08AAACS1234F1Z5"});
    EXPECT_EQ(Texts(plain, "CompanyPhone"), QStringList{"Phone : 0744-2400000"});
    EXPECT_EQ(Texts(plain, "BillNo"), QStringList{"A013"});
    EXPECT_EQ(Texts(plain, "ItemDesc").size(), 2);
    EXPECT_EQ(Texts(plain, "HsnNo").first(), "4403");
    EXPECT_EQ(Texts(plain, "TotalCft"), QStringList{"64.740"});
    // Lines 59.42 and 5.32 CFT at 500: 29,710 + 2,660; freight 100 before tax.
    EXPECT_EQ(Texts(plain, "GoodsAmount"), QStringList{"32,370.00"});
    EXPECT_EQ(Texts(plain, "Charge1"), QStringList{"100.00"});
    // No item at all is expected here, unlike IgstAmount below, which is on the page with an empty
    // text. An empty list and a list holding one empty string are different results.
    EXPECT_TRUE(Texts(plain, "Charge2").isEmpty()) << "a charge of 0 prints no line";
    EXPECT_EQ(Texts(plain, "TaxableValue"), QStringList{"32,470.00"});
    // The 18 percent tax splits into two halves of 9 for a sale within the state: 32,470 x 0.09 =
    // 2,922.30 for each half.
    EXPECT_EQ(Texts(plain, "CgstCaption"), QStringList{"CGST @ 9.00 %"});
    EXPECT_EQ(Texts(plain, "CgstAmount"), QStringList{"2,922.30"});
    EXPECT_EQ(Texts(plain, "IgstAmount"), QStringList{""});
    // 32,470.00 + 2 x 2,922.30 = 38,314.60, with no rounding to whole rupees.
    EXPECT_EQ(Texts(plain, "NetAmount"), QStringList{"38,314.60"});
    const QString words = Get_Amount_In_Words(QStringLiteral("38314.6"), 2);
    EXPECT_EQ(Texts(plain, "AmountInWords"), QStringList{words});
    EXPECT_TRUE(words.startsWith("RUPEES THIRTY EIGHT THOUSAND")) << words.toStdString();
    EXPECT_EQ(Texts(plain, "Terms1"), QStringList{"Goods once sold will not be taken back."});
    // The buyer's particulars at one size, the reverse charge's among them.
    EXPECT_EQ(Texts(plain, "ReverseChargeCaption"), QStringList{"Reverse Charge :"});
    EXPECT_EQ(Texts(plain, "ReverseCharge"), QStringList{"No"});
    const QStringList buyerCaptions = {"PartyCaption", "PartyGstinCaption", "SupplyCaption", "ReverseChargeCaption"};
    // The count guards the loop below. If a caption were renamed or dropped, the loop would check
    // fewer items and still pass; comparing the count with the list at the end catches that.
    int captions = 0;
    for (const PageItem &it : plain.pages[0].items)
        if (buyerCaptions.contains(it.object)) {
            ++captions;
            EXPECT_EQ(it.fontSize, 9) << it.text.toStdString();
            EXPECT_LE(Text_Width(it.text, it.fontSize, it.bold), it.rect.width() + 0.01) << it.text.toStdString();
        }
    EXPECT_EQ(captions, buyerCaptions.size());

    // Letterpad: the same data under the stationery's own heading.
    const Layout letter = Render("withletter", Round_Wood_Gst_Settings(), id);
    EXPECT_TRUE(Texts(letter, "CompanyName").isEmpty());
    EXPECT_TRUE(Texts(letter, "CompanyAddress").isEmpty());
    EXPECT_EQ(Texts(letter, "CompanyGstinOnLetterpad"), QStringList{"GSTIN : 08AAACS1234F1Z5"});
    EXPECT_EQ(Texts(letter, "NetAmount"), Texts(plain, "NetAmount"));
    EXPECT_EQ(Texts(letter, "LineAmount"), Texts(plain, "LineAmount"));

    // The words follow the stored net amount, not what the screen may show.
    Year_Conn.exec(QString("UPDATE Inv_Mast SET NetAmount=100 WHERE Autotrno=%1").arg(id));
    EXPECT_EQ(Texts(Render("withoutletter", Round_Wood_Gst_Settings(), id), "AmountInWords"),
              QStringList{Get_Amount_In_Words(QStringLiteral("100"), 2)});
}

// Every charge prints where it adds up: charges 1 to 3 above the taxable
// value, 4 to 6 below the tax. An empty place of supply prints the party's
// state with its code; the seller's state and code stand under its GSTIN.
// The amount in words of a large bill wraps within the margin.
TEST_F(Prints, EveryChargeThePlaceOfSupplyTheSellersStateAndTheWordsPrintWhole)
{
    const qint32 id = Saved_Round_Invoice();
    // Written as insert-or-update so that it works whether or not the company already has a row.
    // HomeState is the state name expected in the seller's line further down.
    Common_Conn.exec(QString("INSERT INTO mycomp (AutoTrNo, ac_name, HomeState) VALUES (%1, 'Shree', 'Rajasthan') "
                             "ON DUPLICATE KEY UPDATE HomeState = 'Rajasthan'").arg(Company_No));
    Year_Conn.exec("INSERT INTO INVTAX (Autotrno, TaxName, Party_Autotrno) VALUES (3, 'Packing', 0), (6, 'Insurance', 0)");
    // The row is changed directly, not through the form, so the net amount no longer follows from
    // the lines. It is picked only to give words long enough to wrap.
    Year_Conn.exec(QString("UPDATE Inv_Mast SET T3Auto=3, T3AMT=30, T6Auto=6, T6AMT=7.5, NetAmount=98765432.47, ToStation='' "
                           "WHERE Autotrno=%1").arg(id));
    // The array counts from 0 while the charges count from 1: places 0, 2 and 5 are charges 1, 3
    // and 6, with the same 30 and 7.5 just stored as T3AMT and T6AMT.
    const Layout l = Render("withoutletter", Round_Wood_Gst_Settings(), id, {100, 0, 30, 0, 0, 7.5});
    ASSERT_EQ(l.pages.size(), 1);
    const Page &p = l.pages[0];
    EXPECT_EQ(Texts(l, "Charge3Name"), QStringList{"Packing"});
    EXPECT_EQ(Texts(l, "Charge3"), QStringList{"30.00"});
    EXPECT_EQ(Texts(l, "Charge6Name"), QStringList{"Insurance"});
    EXPECT_EQ(Texts(l, "Charge6"), QStringList{"7.50"});
    // Gives the top edge of the first item an object printed. The fallback -1.0 would satisfy some
    // of the "less than" checks below, so the recorded failure is what makes a missing object
    // count.
    auto top = [&](const QString &object) {
        for (const PageItem &it : p.items)
            if (it.object == object)
                return it.rect.top();
        ADD_FAILURE() << "nothing printed by " << object.toStdString();
        return -1.0;
    };
    // Positions grow down the page, so a smaller top means printed higher up.
    EXPECT_LT(top("Charge1"), top("TaxableValue"));
    EXPECT_LT(top("Charge3"), top("TaxableValue"));
    EXPECT_GT(top("Charge6"), top("SgstAmount"));
    EXPECT_LT(top("Charge6"), top("NetAmount"));
    EXPECT_EQ(Texts(l, "PlaceOfSupply"), QStringList{"Rajasthan, Code 08"});
    EXPECT_EQ(Texts(l, "CompanyState"), QStringList{"State : Rajasthan, Code 08"});

    // The words of a large bill: every line within its width and the page.
    const QString words = Get_Amount_In_Words(QStringLiteral("98765432.47"), 2);
    QStringList lines;
    double lastLineTop = 0;
    // Each wrapped line is an item of its own under the same object name, in reading order. That
    // is why the last top seen belongs to the last line, and why the lines joined by single spaces
    // must give back the whole text with no word lost.
    for (const PageItem &it : p.items)
        if (it.object == "AmountInWords") {
            lines << it.text;
            lastLineTop = it.rect.top();
            EXPECT_LE(Text_Width(it.text, it.fontSize, it.bold), it.rect.width()) << it.text.toStdString();
            EXPECT_LE(it.rect.right(), l.pageSize.width()) << it.text.toStdString();
        }
    EXPECT_GT(lines.size(), 1);
    EXPECT_EQ(lines.join(' '), words.simplified());
    EXPECT_GE(top("Terms1"), lastLineTop + 12) << "what follows the words moves down";

    // The place of supply as typed wins; without a GSTIN the stored state code serves.
    Year_Conn.exec(QString("UPDATE Master SET GSTNo='', StateCode=8 WHERE Autotrno=%1").arg(Party));
    // The stored 8 prints padded as 08, the same text as before the GSTIN was emptied. Below, a
    // state code of 0 counts as none, and the state's name then stands without a code.
    EXPECT_EQ(Texts(Render("withoutletter", Round_Wood_Gst_Settings(), id), "PlaceOfSupply"), QStringList{"Rajasthan, Code 08"});
    Year_Conn.exec(QString("UPDATE Master SET StateCode=0 WHERE Autotrno=%1").arg(Party));
    EXPECT_EQ(Texts(Render("withoutletter", Round_Wood_Gst_Settings(), id), "PlaceOfSupply"), QStringList{"Rajasthan"});
    Year_Conn.exec(QString("UPDATE Inv_Mast SET ToStation='Delhi' WHERE Autotrno=%1").arg(id));
    const Layout letter = Render("withletter", Round_Wood_Gst_Settings(), id);
    EXPECT_EQ(Texts(letter, "PlaceOfSupply"), QStringList{"Delhi"});
    EXPECT_EQ(Texts(letter, "CompanyStateOnLetterpad"), QStringList{"State : Rajasthan, Code 08"});

    // The PDF is written from l, the layout made before the place of supply was changed. The text
    // read back must therefore still hold "Rajasthan, Code 08", although the stored row now says
    // Delhi.
    const QString path = QDir(test::Temp_Folder()).filePath("charges.pdf");
    Write_Pdf(l, path);
    // For a look by eye: VELMORA_PNG_DIR names a folder the page is drawn into.
    if (const QString out = qEnvironmentVariable("VELMORA_PNG_DIR"); !out.isEmpty()) {
        QImage image((l.pageSize * 1.5).toSize(), QImage::Format_RGB32);
        // A new QImage holds undefined pixels, so it is filled before drawing. The factor 1.5 in
        // the image size and in Draw_Page must stay equal, or the page is cut off or leaves a
        // blank edge.
        image.fill(Qt::white);
        QPainter painter(&image);
        Draw_Page(painter, l.pages[0], 1.5);
        painter.end();
        image.save(QDir(out).filePath("invoice-charges.png"));
    }
    const QString gs = QStandardPaths::findExecutable("gs");
    // The skip leaves the test at this point, so the layout checks above have run on any machine,
    // while everything below, including the last check on the words, needs Ghostscript.
    if (gs.isEmpty())
        GTEST_SKIP() << "no Ghostscript to read the PDF's text back";
    QProcess pdf;
    // The text goes to standard output, so -q keeps Ghostscript's own messages out of it;
    // -dNOPAUSE and -dBATCH stop it from waiting for a key between pages or at a prompt when done.
    pdf.start(gs, {"-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=txtwrite", "-sOutputFile=-", path});
    ASSERT_TRUE(pdf.waitForFinished(60000));
    // The text device pads with spaces to imitate the page's layout. Collapsing each run of white
    // space to one space lets plain phrases be searched for.
    const QString text = QString::fromUtf8(pdf.readAllStandardOutput()).simplified();
    for (const QString &expected : {QStringLiteral("Packing"), QStringLiteral("30.00"), QStringLiteral("Insurance"),
                                    QStringLiteral("7.50"), QStringLiteral("Rajasthan, Code 08"),
                                    QStringLiteral("State : Rajasthan, Code 08"), lines.last()})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    EXPECT_TRUE(lines.last().endsWith("ONLY"));
}

// Takes the invoice all the way to a file. The check of the PDF header comes before the search for
// Ghostscript, so the writing itself is tested even where the text can't be read back.
TEST_F(Prints, InvoiceWrittenToPdfReadsBackWithItsFiguresAndWords)
{
    const qint32 id = Saved_Round_Invoice();
    const Layout l = Render("withoutletter", Round_Wood_Gst_Settings(), id);
    const QString path = QDir(test::Temp_Folder()).filePath("invoice.pdf");
    Write_Pdf(l, path);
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
    for (const char *expected : {"TAX INVOICE", "Shree Ram's Timber", "GSTIN : 08AAACS1234F1Z5", "A013", "Ganesh Saw Mill", "4403",
                                 "59.420", "32,370.00", "32,470.00", "CGST @ 9.00 %", "2,922.30", "38,314.60"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.left(1500).toStdString();
    EXPECT_TRUE(text.contains(Get_Amount_In_Words(QStringLiteral("38314.6"), 2).simplified())) << text.toStdString();
}

// An invoice of many lines, its challan and its form 402 print "Page n of
// m" at the foot of each page and, on every page but the last, that the
// document goes on; the same documents of one page print neither.
TEST_F(Prints, ADocumentOfSeveralPagesNumbersEachPageAndSaysItGoesOn)
{
    // Two lines to start with, which fit one page in all three documents. Each of the five later
    // rounds copies the lines then present, so they double: 4, 8, 16, 32, 64.
    const qint32 id = Saved_Round_Invoice();
    const char *const buttons[] = {"withoutletter", "btnDC", "btnform402"};
    for (const char *button : buttons) {
        const Layout one = Render(button, Round_Wood_Gst_Settings(), id);
        ASSERT_EQ(one.pages.size(), 1) << button;
        EXPECT_EQ(Texts(one, "PageOfPages"), QStringList{""}) << button;
        EXPECT_EQ(Texts(one, "ContinuesMark"), QStringList{""}) << button;
    }
    // The lines five times over: sixty-four lines.
    for (int i = 0; i < 5; ++i)
        Year_Conn.exec(QString("INSERT INTO Inv_Sub (MainAuto, ItemAuto, lrAuto, Qty, CFT, UnitAuto, Rate, RatePer, Amount, Desc1) "
                               "SELECT MainAuto, ItemAuto, lrAuto, Qty, CFT, UnitAuto, Rate, RatePer, Amount, Desc1 FROM Inv_Sub "
                               "WHERE MainAuto = %1").arg(id));
    for (const char *button : buttons) {
        SCOPED_TRACE(button);
        const Layout l = Render(button, Round_Wood_Gst_Settings(), id);
        const int count = l.pages.size();
        // Only a lower bound, since the three documents need not break at the same line. The
        // expected footers are built from the actual count.
        ASSERT_GE(count, 2);
        for (int p = 0; p < count; ++p) {
            SCOPED_TRACE(p + 1);
            const Page &page = l.pages[p];
            EXPECT_EQ(page.texts("PageOfPages"), QStringList{QStringLiteral("Page %1 of %2").arg(p + 1).arg(count)});
            // p counts from 0, so the next page's number is p + 2. With three pages the marks read
            // "Continued on page 2", "Continued on page 3" and an empty text.
            EXPECT_EQ(page.texts("ContinuesMark"), QStringList{p + 1 < count ? QStringLiteral("Continued on page %1").arg(p + 2) : ""});
            // At the foot of the page, under everything else on it.
            double lowest = 0, foot = 0;
            // The continuation mark is left out because it belongs to the foot itself, and items
            // with empty text because they take up room without printing anything.
            for (const PageItem &it : page.items) {
                if (it.object == "PageOfPages")
                    foot = it.rect.top();
                else if (it.object != "ContinuesMark" && !it.text.isEmpty())
                    lowest = std::max(lowest, it.rect.bottom());
            }
            EXPECT_GE(foot, lowest);
            // Keeps the foot clear of the bottom edge: on a page 842 high it could start no lower
            // than 806.
            EXPECT_LE(foot + 8, l.pageSize.height() - 28);
        }
        // For a look by eye: VELMORA_PNG_DIR names a folder the document is written to.
        if (const QString out = qEnvironmentVariable("VELMORA_PNG_DIR"); !out.isEmpty())
            Write_Pdf(l, QDir(out).filePath(QStringLiteral("%1-pages.pdf").arg(QLatin1String(button))));
    }

    // Every bill, challan and form 402 of the system has the same foot.
    Register_Gst_Invoice_Documents();
    Register_Vat_Invoice_Documents();
    // These are checked in their definitions, without rendering, so no saved invoice of each kind
    // is needed.
    for (const char *key : {"InvoicePrint", "InvoicePrint4", "InvoicePrintGST", "InvoicePrintGST12", "InvoicePrintGST13",
                            "InvoicePrint_Size", "InvoicePrintCMT", "DeliveryChallan", "DeliveryChallan1", "Sizewise_DC",
                            "Sizewise_DC1", "Form402"}) {
        // Collects the sources of the special objects in the page footers. Sorting makes their
        // order in the section irrelevant, and comparing the whole list also refuses a duplicate
        // or a third one. The source is ContinuedOnNext, while the printed object is found as
        // ContinuesMark.
        QStringList counted;
        for (const SectionDef &section : Report_Instance(key).definition().sections)
            if (section.kind == SectionKind::PageFooter)
                for (const ObjectDef &o : section.objects)
                    if (o.kind == ObjectDef::Special)
                        counted << o.source;
        counted.sort();
        EXPECT_EQ(counted, (QStringList{"ContinuedOnNext", "PageOfPages"})) << key;
    }
}

// Prints the papers that go with the goods from one saved invoice and checks on each the figures
// or particulars it draws from that invoice.
TEST_F(Prints, SideDocumentsOfARoundWoodInvoice)
{
    const qint32 id = Saved_Round_Invoice();
    const Layout dc = Render("btnDC", Round_Wood_Gst_Settings(), id);
    EXPECT_EQ(Texts(dc, "ItemCode").size(), 2);
    EXPECT_EQ(Texts(dc, "GstinLine"), QStringList{"GSTIN : 08AAACS1234F1Z5"});
    // Pieces, not volume: 2 + 1 + 3 logs.
    EXPECT_EQ(Texts(dc, "TotalQty"), QStringList{"6"});

    // The logs per length and diameter, in that order.
    const Layout size = Render("btndeliverychallan", Round_Wood_Gst_Settings(), id);
    // The logs were keyed with lengths 20, 10 and 12, so the printed order shows the sort.
    // Diameter only orders logs of equal length, which is why 45 stands before 40 in the next
    // check.
    EXPECT_EQ(Texts(size, "Length"), (QStringList{"10.00", "12.00", "20.00"}));
    EXPECT_EQ(Texts(size, "Diameter"), (QStringList{"35.00", "45.00", "40.00"}));
    EXPECT_EQ(Texts(size, "SizeName"), (QStringList{"R1", "R2", "R2"}));

    const Layout pass = Render("btnForestPass", Round_Wood_Gst_Settings(), id);
    EXPECT_TRUE(Has(pass, "FOREST TRANSIT PASS"));
    EXPECT_TRUE(Has(pass, "NEEM WOOD"));
    EXPECT_TRUE(Has(pass, "Dholpur")) << "the party's check post";
    EXPECT_EQ(Texts(pass, "LoadVolume"), QStringList{"64.740 CFT"}) << "the logs' cubic feet";
    // The value in words wraps within its line.
    EXPECT_EQ(Texts(pass, "AmountInWords").join(' '), Get_Amount_In_Words(QStringLiteral("38314.6"), 2).simplified());

    const Layout freight = Render("btnFreightNote", Round_Wood_Gst_Settings(), id);
    EXPECT_EQ(Texts(freight, "Freight"), QStringList{"1,500.00"});
    EXPECT_TRUE(Has(freight, Get_Amount_In_Words(QStringLiteral("1500"), 2)));
    EXPECT_TRUE(Has(freight, "RJ20 GA 1234"));

    const Layout form = Render("btnform402", Round_Wood_Gst_Settings(), id);
    EXPECT_EQ(Texts(form, "ItemCode").size(), 2);
    EXPECT_TRUE(Has(form, "Kota Roadways"));
    EXPECT_TRUE(Has(form, "Mohan Lal"));
    EXPECT_EQ(Texts(form, "CompanyHeader4"), QStringList{""});
}

// An item saved without a unit or a group: the invoice and its challan
// still print every line with the invoice's totals.
TEST_F(Prints, AnInvoiceOfAnItemWithoutAUnitOrAGroupPrintsItsLines)
{
    // Done before the invoice is saved, so both the stored lines and the items looked up at print
    // time lack a unit and a group. A query that joined either table strictly would drop the
    // lines, which the two descriptions and the unchanged totals would show.
    Year_Conn.exec("UPDATE ItemMaster SET UnitAuto=0, GrpAuto=0");
    const qint32 id = Saved_Round_Invoice();
    const Layout invoice = Render("withletter", Round_Wood_Gst_Settings(), id);
    EXPECT_EQ(Texts(invoice, "ItemDesc").size(), 2);
    EXPECT_EQ(Texts(invoice, "GoodsAmount"), QStringList{"32,370.00"});
    EXPECT_EQ(Texts(invoice, "NetAmount"), QStringList{"38,314.60"});
    const Layout dc = Render("btnDC", Round_Wood_Gst_Settings(), id);
    EXPECT_EQ(Texts(dc, "ItemCode").size(), 2);
    EXPECT_EQ(Texts(dc, "TotalQty"), QStringList{"6"});
}

// Logs are priced by the cubic foot whatever unit their item is kept in:
// each line's rate is per CFT, as its amount is worked out, not per the
// item's cubic metre or piece.
TEST_F(Prints, TheRateOfALogIsPerCubicFootWhateverItsItemsUnit)
{
    for (const char *unit : {"CFT", "CMT", "NOS"}) {
        SCOPED_TRACE(unit);
        // The unit is switched before each save, so every round stores a fresh invoice under the
        // unit being tried; the expected texts stay the same for all three.
        Keep_Items_In(QLatin1String(unit), QLatin1String(unit));
        const qint32 id = Saved_Round_Invoice();
        const Layout l = Render("withoutletter", Round_Wood_Gst_Settings(), id);
        EXPECT_EQ(Texts(l, "HeadPer"), QStringList{"Per"});
        EXPECT_EQ(Texts(l, "RatePerCft"), (QStringList{"CFT", "CFT"}));
        // Sorted because the order of the two lines is not what this test is about. The sort is by
        // text, so "2,660.00" comes before "29,710.00" below.
        EXPECT_EQ(Sorted(Texts(l, "Cft")), (QStringList{"5.320", "59.420"}));
        EXPECT_EQ(Texts(l, "Rate"), (QStringList{"500.00", "500.00"}));
        EXPECT_EQ(Sorted(Texts(l, "LineAmount")), (QStringList{"2,660.00", "29,710.00"}));
    }
}

// The rows go straight into the tables with their range and cubic feet already given, so only the
// grouping of the challan is tested, not the entry form's arithmetic.
TEST_F(Prints, RoundLogsOfOneLengthPrintALineForEachDiameter)
{
    Year_Conn.exec(QString("INSERT INTO lengthrangemaster (Autotrno, ItemAuto, StartRange, EndRange, CalcOn, Code, Name)"
                           " VALUES (23, %1, 10, 29.99, 0, 'R0', 'Poles')")
                       .arg(Item_A));
    Year_Conn.exec(QString("INSERT INTO Inv_Mast (Autotrno, BillNo, PartyAuto) VALUES (300, 'A099', %1)").arg(Party));
    Year_Conn.exec(QString("INSERT INTO Inv_Multisub (MainAuto, ItemAuto, Length, Diameter, Qty, QtyCFT, LrAuto) VALUES"
                           " (300, %1, 10, 12, 2, 1.25, 23), (300, %1, 10, 14, 1, 0.85, 23), (300, %1, 10, 12, 3, 1.88, 23)")
                       .arg(Item_A));
    const Layout logs = Render("btndeliverychallan", Round_Wood_Gst_Settings(), 300);
    EXPECT_EQ(Report_Key, "Sizewise_DC1");
    EXPECT_EQ(Texts(logs, "Length"), (QStringList{"10.00", "10.00"}));
    EXPECT_EQ(Texts(logs, "Diameter"), (QStringList{"12.00", "14.00"}));
    // The two rows of diameter 12 merge, 2 + 3 = 5 logs and 1.25 + 1.88 = 3.13 CFT, although the
    // row of diameter 14 was stored between them. Grouping by length alone would give one row of
    // 6.
    EXPECT_EQ(Texts(logs, "Qty"), (QStringList{"5", "1"}));
    EXPECT_EQ(Texts(logs, "Cft"), (QStringList{"3.130", "0.850"}));
}

// Sets two challans of the same pieces side by side: one adds up equal sizes, the other keeps each
// keyed row.
TEST_F(Prints, SizeWiseChallansOfASawnInvoiceSumPerSizeOrListEveryPiece)
{
    frmInvoiceGST13 w;
    w.Form_Load();
    w.CmdAdd_Click();
    Key_Size(w, Item_B, 6, 2, 10, 5);
    Key_Size(w, Item_B, 6, 2, 10, 3);
    Key_Size(w, Item_B, 4, 2, 10, 2);
    ASSERT_TRUE(w.CmdOk_Click());
    // Pricing row 0 is enough: all three pieces are 10 long and fall in the one range 6-16 ft, so
    // they make a single invoice line whatever their width.
    Price_Line(w, 0, "100");
    Choose_Tax(w, Gst5, "GST");
    ASSERT_TRUE(w.CmdSave_Click());

    const Layout summed = Render("btndeliverychallan", Sawn_Size_Gst_Settings(), w.Record_Id);
    EXPECT_EQ(Call_Code, 53);
    // Narrowest first, although the 6-wide pieces were keyed first; their rows of 5 and 3 add up
    // to 8.
    EXPECT_EQ(Texts(summed, "Width"), (QStringList{"4.00", "6.00"}));
    EXPECT_EQ(Texts(summed, "Qty"), (QStringList{"2", "8"}));
    EXPECT_EQ(Texts(summed, "CompanyGstin"), QStringList{"GSTIN : 08AAACS1234F1Z5"});
    const Layout every = Render("btnDC1", Sawn_Size_Gst_Settings(), w.Record_Id);
    EXPECT_EQ(Call_Code, 52);
    // One row for each keyed piece, in the order of entry. The volume is width x thickness x
    // length x quantity / 144, so the first is 6 x 2 x 10 x 5 / 144 = 4.17.
    EXPECT_EQ(Texts(every, "Qty"), (QStringList{"5", "3", "2"}));
    EXPECT_EQ(Texts(every, "Cft"), (QStringList{"4.170", "2.500", "1.110"}));
    const Layout invoice = Render("withletter", Sawn_Size_Gst_Settings(), w.Record_Id);
    EXPECT_EQ(Texts(invoice, "SizeName"), QStringList{"6-16 ft"});
}

} // namespace

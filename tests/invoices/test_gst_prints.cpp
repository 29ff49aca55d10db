// The documents of the one-grid GST invoices rendered from saved invoices:
// the tax invoice of goods, of CMT lines, of the first design's lines with
// their own GST and of a NIL GST bill, on plain paper and on letterpad, with
// the charges shown only when not 0 and the amount in words of the stored
// invoice; the goods delivery challan and form 402; a PDF read back.

#include "gst_fixture.h"

#include "invoices/frmInvoiceGST1.h"
#include "invoices/frmInvoiceGST11.h"
#include "invoices/frmInvoiceGST12.h"
#include "invoices/frmInvoiceGST13.h"
#include "invoices/frmInvoiceGST14.h"
#include "invoices/gstprints.h"
#include "invoices/prints.h"
#include "masters/unitlines.h"
#include "platform/report/fit.h"
#include "records/words.h"
#include "viewer/catalogue.h"
#include "viewer/instances.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

using namespace report;

namespace {

class Gst_Prints : public Gst_Fixture {
protected:
    void SetUp() override
    {
        Gst_Fixture::SetUp();
        Register_Gst_Invoice_Documents();
        Company_Email = "sales@shreeram.in";
        Company_Gst_No = "RJ-VAT-1001";
        Company_Cst_No = "CST-2002";
        Year_Conn.exec(QString("UPDATE Master SET F_ADD1='12 Timber Market' WHERE Autotrno=%1").arg(Party));
        Year_Conn.exec("DELETE FROM PO_Sub");
        Year_Conn.exec(QString("INSERT INTO PO_Main (Autotrno, PONo, PartyPONO, PartyAuto) VALUES (50, 'SJO/00001', 'PO-7', %1)").arg(Party));
        Year_Conn.exec(QString("INSERT INTO PO_Sub (MainAuto, SrNO, ItemAuto, Qty, Rate, SaleQty) VALUES (50, 1, %1, 10, 100, 0)").arg(Item_B));
    }

    // A CMT invoice of these lines at 5 % GST, saved.
    void Save_Cmt_Invoice(frmInvoiceGST12 &w, const QVector<Cmt_Line> &lines)
    {
        w.Form_Load();
        w.CmdAdd_Click();
        for (const Cmt_Line &line : lines)
            Key_Cmt(w, line.item, line.pieces, line.cmt, line.rate);
        Choose_Tax(w, Gst5, "GST");
        ASSERT_TRUE(w.CmdSave_Click());
    }

    // Goods: ten of B at 100 drawn from order PO-7 with "Planed" as its
    // details, freight 20 before tax, loading 12.50 after, 18 % within the
    // state: 1000 + 20 = 1020 taxable, 183.60 GST, 1216.10 in all.
    qint32 Saved_Goods_Invoice(const QString &billType = "GST")
    {
        frmInvoiceGST11 w;
        w.Form_Load();
        w.CmdAdd_Click();
        Answer_Lookup("50", "PO-7");
        w.Txt_F10(8);
        No_Lookup_Answer();
        Type(w, 0, 4, "Planed");
        Type(w, 0, 5, "10");
        Choose_Charge(w, 1, 1, "Freight");
        w.txt[14]->setText("20");
        Choose_Charge(w, 4, 2, "Loading");
        w.txt[23]->setText("12.50");
        w.txt[43]->setText("Kota Roadways");
        Choose_Tax(w, Gst18, billType);
        EXPECT_TRUE(w.CmdSave_Click());
        return w.Record_Id;
    }

    static Layout Render(const Invoice_Settings &settings, const QString &button, const Print_Context &context)
    {
        for (const Print_Choice &c : settings.prints)
            if (c.button == button) {
                Print_Context withKind = context;
                withKind.entryMode = settings.entryMode;
                if (c.prepare)
                    c.prepare(c, withKind);
                else
                    Prepare_Invoice_Print(c, context.id, context.charges);
                Report *rep = Bind_Report(Report_Key);
                if (!rep) {
                    ADD_FAILURE() << "nothing bound for " << Report_Key.toStdString();
                    return {};
                }
                return rep->run();
            }
        ADD_FAILURE() << "no print button " << button.toStdString();
        return {};
    }
    static Print_Context Screen(qint32 id, const QString &billType, std::array<double, 6> charges)
    {
        return Print_Context{id, 0, billType, charges};
    }
    // An invoice of the case keyed and saved in the GST window of its kind.
    std::unique_ptr<Invoice_Form> Saved_Load(const Load_Case &c)
    {
        Keep_Items_In(c.unitA, c.unitB);
        std::unique_ptr<Invoice_Form> w;
        switch (c.kind) {
        case Load_Kind::Round_Logs: w = std::make_unique<frmInvoiceGST14>(); break;
        case Load_Kind::Sawn_Sizes: w = std::make_unique<frmInvoiceGST13>(); break;
        case Load_Kind::Cmt: w = std::make_unique<frmInvoiceGST12>(); break;
        case Load_Kind::Goods: w = std::make_unique<frmInvoiceGST11>(); break;
        }
        w->Form_Load();
        w->CmdAdd_Click();
        if (!c.keyedPieces.isEmpty())
            Key_Pieces(*w, c);
        for (const Keyed_Line &line : c.lines) {
            if (c.kind == Load_Kind::Cmt) {
                Key_Cmt(*w, line.item, line.piecesOrUnit, line.quantity, c.rate);
            } else {
                const int row = Key_Goods(*w, line.item, line.quantity, c.rate);
                w->Lines_Array.setValue(row, 6, Unit_Of(line.piecesOrUnit));
            }
        }
        Choose_Tax(*w, Gst5, "GST");
        EXPECT_TRUE(w->CmdSave_Click()) << boxes.lastPrompt().toStdString();
        return w;
    }

    // A first-design GST bill of ten of item B at 100, its item under GST 18 %,
    // the item picked with F10; answers whether it saved.
    bool Save_Ten_Of_Item_B_At_Gst18(frmInvoiceGST1 &w)
    {
        Year_Conn.exec(QString("UPDATE ItemMaster SET SaleRate=100, GSTAuto=%1 WHERE Autotrno=%2").arg(Gst18).arg(Item_B));
        w.Form_Load();
        w.CmdAdd_Click();
        w.cbobilltype->setCurrentText("GST");
        w.TDB1->setCurrentCell(0, 2);
        Answer_Lookup(QString::number(Item_B), "B");
        w.Lines->Key_Down(121);
        No_Lookup_Answer();
        Type(w, 0, 5, "10");
        return w.CmdSave_Click();
    }
};

TEST_F(Gst_Prints, GoodsTaxInvoiceHoldsItsLinesTaxesChargesAndWordsAndReadsBackFromPdf)
{
    const qint32 id = Saved_Goods_Invoice();
    const Layout plain = Render(Gst_Goods_Settings(), "withoutletter", Screen(id, "GST", {20, 0, 0, 12.5, 0, 0}));
    EXPECT_EQ(Report_Key, "InvoicePrintGST");
    EXPECT_EQ(Report_Doc_Id, id);
    ASSERT_EQ(plain.pages.size(), 1);
    EXPECT_EQ(Texts(plain, "CompanyName"), QStringList{"Shree Ram's Timber"});
    EXPECT_EQ(Texts(plain, "CompanyGstin"), QStringList{"GSTIN : 08AAACS1234F1Z5"});
    EXPECT_EQ(Texts(plain, "QtyHeading"), QStringList{"QTY"});
    EXPECT_EQ(Texts(plain, "BillNo"), QStringList{"A013"});
    EXPECT_EQ(Texts(plain, "PartyName"), QStringList{"Ganesh Saw Mill"});
    EXPECT_EQ(Texts(plain, "HsnNo"), QStringList{"4407"});
    EXPECT_EQ(Texts(plain, "UnitCode"), QStringList{"CFT"});
    EXPECT_EQ(Texts(plain, "LineGstPer"), QStringList{""}) << "the class is the header's";
    EXPECT_EQ(Texts(plain, "GoodsAmount"), QStringList{"1,000.00"});
    EXPECT_EQ(Texts(plain, "Charge1"), QStringList{"20.00"});
    EXPECT_TRUE(Texts(plain, "Charge2").isEmpty()) << "a charge of 0 prints no line";
    EXPECT_EQ(Texts(plain, "Charge4"), QStringList{"12.50"});
    EXPECT_EQ(Texts(plain, "TaxableValue"), QStringList{"1,020.00"});
    EXPECT_EQ(Texts(plain, "CgstCaption"), QStringList{"CGST @ 9.00 %"});
    EXPECT_EQ(Texts(plain, "CgstAmount"), QStringList{"91.80"});
    EXPECT_TRUE(Texts(plain, "IgstCaption").isEmpty()) << "no line of integrated GST within the state";
    EXPECT_EQ(Texts(plain, "NetAmount"), QStringList{"1,216.10"});
    const QString words = Get_Amount_In_Words(QStringLiteral("1216.1"), 2);
    EXPECT_EQ(Texts(plain, "AmountInWords"), QStringList{words});
    EXPECT_EQ(Texts(plain, "Terms1"), QStringList{"Goods once sold will not be taken back."});

    const QString text = Pdf_Text(plain, "gst-goods.pdf");
    if (text.isEmpty())
        GTEST_SKIP() << "no Ghostscript to read the PDF's text back";
    for (const char *expected : {"TAX INVOICE", "Shree Ram's Timber", "GSTIN : 08AAACS1234F1Z5", "A013", "Ganesh Saw Mill", "4407", "QTY",
                                 "1,000.00", "Freight", "1,020.00", "CGST @ 9.00 %", "91.80", "Loading", "12.50", "1,216.10"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.left(1500).toStdString();
    EXPECT_TRUE(text.contains(words.simplified())) << text.toStdString();
}

// The buyer's particulars of a tax invoice, the NIL GST bill's as well:
// each caption at the size of its neighbours and within its box, clear of
// the bill's particulars beside them and of its values; the reverse-charge
// line says "No" (no sale of the books is taxed on reverse charge).
TEST_F(Gst_Prints, TheBuyersCaptionsPrintAtOneSizeAndSayThatNoTaxIsOnReverseCharge)
{
    const qint32 id = Saved_Goods_Invoice();
    for (const char *billType : {"GST", "NIL GST"}) {
        SCOPED_TRACE(billType);
        const Layout l = Render(Gst_Goods_Settings(), "withoutletter", Screen(id, billType, {20, 0, 0, 12.5, 0, 0}));
        ASSERT_FALSE(l.pages.isEmpty());
        const Page &p = l.pages[0];
        auto item = [&](const QString &object) -> const PageItem * {
            for (const PageItem &it : p.items)
                if (it.object == object)
                    return &it;
            ADD_FAILURE() << "nothing printed by " << object.toStdString();
            return nullptr;
        };
        EXPECT_EQ(p.texts("ReverseChargeCaption"), QStringList{"Reverse Charge :"});
        EXPECT_EQ(p.texts("ReverseCharge"), QStringList{"No"});
        const PageItem *gstin = item("PartyGstinCaption"), *value = item("PartyGstin"), *billNo = item("BillNo");
        ASSERT_TRUE(gstin && value && billNo);
        for (const char *caption : {"PartyCaption", "SupplyCaption", "ReverseChargeCaption"}) {
            const PageItem *it = item(caption);
            ASSERT_TRUE(it) << caption;
            EXPECT_EQ(it->fontSize, gstin->fontSize) << caption;
            EXPECT_LE(Text_Width(it->text, it->fontSize, it->bold), it->rect.width() + 0.01) << caption;
            EXPECT_LE(it->rect.right(), value->rect.left()) << caption;
            EXPECT_GE(it->rect.left(), billNo->rect.right()) << caption;
        }
        // Under the supply's place, above the lines.
        EXPECT_GT(item("ReverseCharge")->rect.top(), item("PlaceOfSupply")->rect.top());
        EXPECT_LE(item("ReverseCharge")->rect.bottom(), item("LineNo")->rect.top());
        // For a look by eye: VELMORA_PNG_DIR names a folder the bill is written to.
        if (const QString out = qEnvironmentVariable("VELMORA_PNG_DIR"); !out.isEmpty())
            Write_Pdf(l, QDir(out).filePath(QStringLiteral("gst-invoice-%1.pdf").arg(QString(billType).remove(' '))));
    }
}

TEST_F(Gst_Prints, LetterpadAndPlainHeadingsAndTheChargesFollowEachPrintAfresh)
{
    const qint32 id = Saved_Goods_Invoice("IGST");
    const Layout letter = Render(Gst_Goods_Settings(), "withletter", Screen(id, "IGST", {20, 0, 0, 12.5, 0, 0}));
    EXPECT_TRUE(Texts(letter, "CompanyName").isEmpty());
    EXPECT_TRUE(Texts(letter, "CompanyAddress").isEmpty());
    EXPECT_EQ(Texts(letter, "CompanyGstinOnLetterpad"), QStringList{"GSTIN : 08AAACS1234F1Z5"});
    EXPECT_EQ(Texts(letter, "IgstCaption"), QStringList{"IGST @ 18.00 %"});
    EXPECT_EQ(Texts(letter, "IgstAmount"), QStringList{"183.60"});
    EXPECT_TRUE(Texts(letter, "CgstCaption").isEmpty());
    EXPECT_TRUE(Texts(letter, "SgstCaption").isEmpty());

    // The next print of the same document sets everything it relies on again.
    const Layout plain = Render(Gst_Goods_Settings(), "withoutletter", Screen(id, "IGST", {0, 0, 0, -1, 0, 0}));
    EXPECT_EQ(Texts(plain, "CompanyName"), QStringList{"Shree Ram's Timber"});
    EXPECT_TRUE(Texts(plain, "CompanyGstinOnLetterpad").isEmpty());
    EXPECT_TRUE(Texts(plain, "Charge1").isEmpty());
    EXPECT_EQ(Texts(plain, "Charge4"), QStringList{"12.50"}) << "a charge shown as not 0 prints its stored amount";
}

TEST_F(Gst_Prints, NilGstBillPrintsOnItsOwnDocumentWithTheWordsInProperCase)
{
    const qint32 id = Saved_Goods_Invoice("NIL GST");
    Year_Conn.exec(QString("UPDATE Inv_Mast SET NetAmount=1234 WHERE Autotrno=%1").arg(id));
    const Layout nil = Render(Gst_Goods_Settings(), "withoutletter", Screen(id, "nil gst", {20, 0, 0, 12.5, 0, 0}));
    EXPECT_EQ(Report_Key, "InvoicePrint4");
    EXPECT_EQ(Report_Instance("InvoicePrint4").formulaText(7), "ProperCase('RUPEES ONE THOUSAND TWO HUNDRED THIRTY FOUR ONLY')");
    EXPECT_EQ(Texts(nil, "AmountInWords"), QStringList{"Rupees One Thousand Two Hundred Thirty Four Only"});
    // The viewer's own heading of this document.
    EXPECT_EQ(Texts(nil, "CompanyName"), QStringList{"Shree Ram's Timber"});
    EXPECT_EQ(Texts(nil, "CompanyAddress"), QStringList{"Station Road, Kota"});
    EXPECT_EQ(Texts(nil, "CompanyGstin"), QStringList{"OUR GSTIN : 08AAACS1234F1Z5"});
    EXPECT_EQ(Texts(nil, "Terms2"), QStringList{"Subject to Kota jurisdiction."});
    EXPECT_EQ(Texts(nil, "Charge1"), QStringList{"20.00"});
    EXPECT_TRUE(Texts(nil, "Charge2").isEmpty());
    EXPECT_EQ(Texts(nil, "UnitName"), QStringList{"Cubic Feet"});
    EXPECT_EQ(Texts(nil, "NetAmount"), QStringList{"1,234.00"});
    const QString text = Pdf_Text(nil, "nil-gst.pdf");
    if (!text.isEmpty())
        for (const char *expected : {"TAX INVOICE (NIL GST)", "OUR GSTIN : 08AAACS1234F1Z5", "Cubic Feet", "CGST @ 9.00 %", "1,234.00",
                                     "Rupees One Thousand Two Hundred Thirty Four Only"})
            EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.left(1500).toStdString();
    const Layout letter = Render(Gst_Goods_Settings(), "withletter", Screen(id, "NIL GST", {0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(Texts(letter, "CompanyName").isEmpty());
    EXPECT_TRUE(Texts(letter, "Charge1").isEmpty());

    // The CMT window prints every bill type on its own invoice document.
    Print_Choice cmtInvoice = Gst_Cmt_Settings().prints.last();
    EXPECT_EQ(Gst_Print_Key(cmtInvoice, Print_Context{id, 2, "NIL GST", {}}), "InvoicePrintGST12");
    // The amount in words of the net amount 1234 as the plain invoice sets it.
    Render(Gst_Goods_Settings(), "withoutletter", Screen(id, "GST", {}));
    EXPECT_EQ(Report_Instance("InvoicePrintGST").formulaText(8), "'RUPEES ONE THOUSAND TWO HUNDRED THIRTY FOUR ONLY'");
}

TEST_F(Gst_Prints, CmtInvoiceAndFormFourZeroTwoPrintTheirLinesWithoutAUnitOfTheirOwn)
{
    frmInvoiceGST12 w;
    w.Form_Load();
    w.CmdAdd_Click();
    Key_Cmt(w, Item_B, "5", "1.2345", "30000");
    w.txt[36]->setText("LR-55");
    w.txt[38]->setText("Mohan Lal");
    Choose_Tax(w, Gst5, "IGST");
    ASSERT_TRUE(w.CmdSave_Click());
    const Layout invoice = Render(Gst_Cmt_Settings(), "withoutletter", Screen(w.Record_Id, "IGST", {}));
    EXPECT_EQ(Report_Key, "InvoicePrintGST12");
    EXPECT_EQ(Texts(invoice, "Cmt"), QStringList{"1.2345"});
    EXPECT_EQ(Texts(invoice, "TotalCmt"), QStringList{"1.2345"});
    EXPECT_TRUE(Texts(invoice, "UnitCode").isEmpty()) << "no unit beside a count of pieces";
    EXPECT_EQ(Texts(invoice, "QtyHeading"), QStringList{"Pcs"});
    EXPECT_EQ(Texts(invoice, "Terms1"), QStringList{"Goods once sold will not be taken back."});
    EXPECT_EQ(Texts(invoice, "NetAmount"), QStringList{"38,886.75"});

    const Layout form = Render(Gst_Cmt_Settings(), "btnform402", Screen(w.Record_Id, "GST", {}));
    EXPECT_EQ(Report_Key, "Form402");
    EXPECT_EQ(Texts(form, "ItemCode"), QStringList{"B"});
    EXPECT_TRUE(Has(form, "Mohan Lal"));
    EXPECT_TRUE(Has(form, "LR-55"));
    EXPECT_EQ(Texts(form, "CompanyHeader4"), QStringList{""});

    const Layout freight = Render(Gst_Cmt_Settings(), "btnFreightNote", Screen(w.Record_Id, "GST", {}));
    EXPECT_EQ(Report_Key, "FreightNote");
    EXPECT_TRUE(Has(freight, Get_Amount_In_Words(QStringLiteral("0"), 2))) << "a freight of nothing in words";
}

// A CMT line counts pieces and measures cubic metres, whatever unit its
// item is kept in: the invoice says so on each line and in its totals.
TEST_F(Gst_Prints, CmtInvoiceGivesPiecesAndCubicMetresEachOnTheirOwn)
{
    for (const Cmt_Print_Case &c : Cmt_Print_Cases()) {
        SCOPED_TRACE(c.name);
        Keep_Items_In(c.unitA, c.unitB);
        frmInvoiceGST12 w;
        ASSERT_NO_FATAL_FAILURE(Save_Cmt_Invoice(w, c.lines));
        for (const char *button : {"withoutletter", "withletter"}) {
            SCOPED_TRACE(button);
            const Layout l = Render(Gst_Cmt_Settings(), button, Screen(w.Record_Id, "GST", {}));
            Expect_Cmt_Print(l, c, "QtyHeading");
            Expect_Cmt_Pdf_Text(Pdf_Text(l, QStringLiteral("gst-cmt-%1-%2.pdf").arg(QString::fromLatin1(c.name).replace(' ', '-'), button)),
                                c);
        }
    }
}

// A CMT line of nails kept in kilograms gives kilograms: the invoice names
// them beside the line's measure and totals them apart.
TEST_F(Gst_Prints, CmtInvoiceNamesAMeasureInTheItemsOwnUnit)
{
    for (const Own_Measure_Case &c : Own_Measure_Cases()) {
        SCOPED_TRACE(c.name);
        Keep_Items_In(c.unitA, c.unitB);
        frmInvoiceGST12 w;
        ASSERT_NO_FATAL_FAILURE(Save_Cmt_Invoice(w, c.lines));
        for (const char *button : {"withoutletter", "withletter"}) {
            SCOPED_TRACE(button);
            const Layout l = Print(w, button);
            Expect_Own_Measure_Print(l, c);
            const QString text = Pdf_Text(l, QStringLiteral("gst-own-measure-%1.pdf").arg(button));
            for (const QString &figure : c.cmt)
                EXPECT_TRUE(text.isEmpty() || text.contains(figure)) << figure.toStdString() << "\n" << text.toStdString();
        }
    }
}

TEST_F(Gst_Prints, FirstDesignInvoicePrintsEachLinesGstRateAndTheSummedParts)
{
    frmInvoiceGST1 w;
    ASSERT_TRUE(Save_Ten_Of_Item_B_At_Gst18(w));
    for (const char *button : {"withletter", "withoutletter"}) {
        const Layout l = Render(First_Gst_Design_Settings(), button, Screen(w.Record_Id, "GST", {}));
        EXPECT_EQ(Report_Key, "InvoicePrintGST") << button;
        EXPECT_EQ(Texts(l, "GstPerHeading"), QStringList{"GST %"}) << button;
        EXPECT_EQ(Texts(l, "LineGstPer"), QStringList{"18.00"}) << button;
        EXPECT_EQ(Texts(l, "TaxableValue"), QStringList{"1,000.00"}) << button;
        EXPECT_EQ(Texts(l, "CgstCaption"), QStringList{"CGST"}) << button;
        EXPECT_EQ(Texts(l, "SgstAmount"), QStringList{"90.00"}) << button;
        EXPECT_EQ(Texts(l, "NetAmount"), QStringList{"1,180.00"}) << button;
        const QString text = Pdf_Text(l, "first-design.pdf");
        if (!text.isEmpty())
            for (const char *expected : {"TAX INVOICE", "GST %", "18.00", "Taxable Value", "1,000.00", "CGST", "90.00", "1,180.00",
                                         "RUPEES ONE THOUSAND ONE HUNDRED EIGHTY"})
                EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.left(1500).toStdString();
    }
    // Its challan names the company's sales-tax numbers.
    const Layout dc = Render(First_Gst_Design_Settings(), "btndeliverychallan", Screen(w.Record_Id, "GST", {}));
    EXPECT_EQ(Texts(dc, "TaxNumbers"), QStringList{"GSTIN : RJ-VAT-1001   CST No : CST-2002"});
    const Layout form = Render(First_Gst_Design_Settings(), "btnform402", Screen(w.Record_Id, "GST", {}));
    EXPECT_EQ(Texts(form, "ItemCode"), QStringList{"B"}) << "no rate class on the header is needed";
}

// Each charge prints where it adds up: before tax above the taxable value,
// after tax below the tax. The first design's lines carry their own GST, so
// none of its charges is in the taxable value: all six print after the tax.
// A NIL GST bill prints its charges after tax too.
TEST_F(Gst_Prints, EveryChargePrintsWhereItAddsUpAndThePlaceOfSupplyFallsBackOnTheParty)
{
    Common_Conn.exec(QString("INSERT INTO mycomp (AutoTrNo, ac_name, HomeState) VALUES (%1, 'Shree', 'Rajasthan') "
                             "ON DUPLICATE KEY UPDATE HomeState = 'Rajasthan'").arg(Company_No));
    Year_Conn.exec("INSERT INTO INVTAX (Autotrno, TaxName, Party_Autotrno) VALUES (3, 'Packing', 0), (6, 'Insurance', 0)");
    auto top = [](const Layout &l, const QString &object) {
        for (const Page &p : l.pages)
            for (const PageItem &it : p.items)
                if (it.object == object)
                    return it.rect.top();
        ADD_FAILURE() << "nothing printed by " << object.toStdString();
        return -1.0;
    };
    const qint32 goods = Saved_Goods_Invoice();
    Year_Conn.exec(QString("UPDATE Inv_Mast SET T3Auto=3, T3AMT=5, T6Auto=6, T6AMT=7, ToStation='' WHERE Autotrno=%1").arg(goods));
    const Layout plain = Render(Gst_Goods_Settings(), "withoutletter", Screen(goods, "GST", {20, 0, 5, 12.5, 0, 7}));
    EXPECT_EQ(Texts(plain, "Charge3"), QStringList{"5.00"});
    EXPECT_EQ(Texts(plain, "Charge6"), QStringList{"7.00"});
    for (const char *before : {"Charge1", "Charge3"})
        EXPECT_LT(top(plain, before), top(plain, "TaxableValue")) << before;
    for (const char *after : {"Charge4", "Charge6"}) {
        EXPECT_GT(top(plain, after), top(plain, "SgstAmount")) << after;
        EXPECT_LT(top(plain, after), top(plain, "NetAmount")) << after;
    }
    EXPECT_EQ(Texts(plain, "PlaceOfSupply"), QStringList{"Rajasthan, Code 08"});
    EXPECT_EQ(Texts(plain, "CompanyState"), QStringList{"State : Rajasthan, Code 08"});

    // The same bill as NIL GST prints on its own document.
    Year_Conn.exec(QString("UPDATE Inv_Mast SET ToStation='Bhopal' WHERE Autotrno=%1").arg(goods));
    const Layout nilBill = Render(Gst_Goods_Settings(), "withoutletter", Screen(goods, "NIL GST", {20, 0, 0, 12.5, 0, 0}));
    EXPECT_EQ(Report_Key, "InvoicePrint4");
    EXPECT_EQ(Texts(nilBill, "Charge4"), QStringList{"12.50"});
    EXPECT_GT(top(nilBill, "Charge4"), top(nilBill, "Igst"));
    EXPECT_LT(top(nilBill, "Charge4"), top(nilBill, "NetAmount"));
    EXPECT_EQ(Texts(nilBill, "PlaceOfSupply"), QStringList{"Bhopal"});
    EXPECT_EQ(Texts(nilBill, "CompanyState"), QStringList{"State : Rajasthan, Code 08"});

    frmInvoiceGST1 w;
    ASSERT_TRUE(Save_Ten_Of_Item_B_At_Gst18(w));
    Year_Conn.exec(QString("UPDATE Inv_Mast SET T1Auto=1, T1AMT=20 WHERE Autotrno=%1").arg(w.Record_Id));
    const Layout first = Render(First_Gst_Design_Settings(), "withoutletter", Screen(w.Record_Id, "GST", {20, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Texts(first, "Charge1"), QStringList{"20.00"}) << "printed once";
    EXPECT_EQ(Texts(first, "TaxableValue"), QStringList{"1,000.00"});
    EXPECT_GT(top(first, "Charge1"), top(first, "SgstAmount")) << "not part of the taxable value";
    EXPECT_LT(top(first, "Charge1"), top(first, "NetAmount"));

    const QString text = Pdf_Text(plain, "gst-charges.pdf");
    if (text.isEmpty())
        GTEST_SKIP() << "no Ghostscript to read the PDF's text back";
    for (const char *expected : {"Packing", "5.00", "Insurance", "7.00", "Rajasthan, Code 08", "State : Rajasthan, Code 08"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
}

// Quantities are totalled unit by unit: cubic feet and pieces make no one
// figure. A bill of one unit totals as before.
TEST_F(Gst_Prints, TheQuantityTotalAddsOnlyWithinAUnit)
{
    Year_Conn.exec("INSERT INTO UnitMast (Autotrno, Code, Name) VALUES (7, 'NOS', 'Numbers')");
    frmInvoiceGST11 w;
    w.Form_Load();
    w.CmdAdd_Click();
    Key_Goods(w, Item_A, "10.5", "100");
    const int pieces = Key_Goods(w, Item_B, "12", "50");
    w.Lines_Array.setValue(pieces, 6, 7);
    Choose_Tax(w, Gst18, "GST");
    ASSERT_TRUE(w.CmdSave_Click()) << boxes.lastPrompt().toStdString();
    for (const char *billType : {"GST", "NIL GST"}) {
        SCOPED_TRACE(billType);
        const Layout l = Render(Gst_Goods_Settings(), "withoutletter", Screen(w.Record_Id, billType, {}));
        EXPECT_EQ(Texts(l, "TotalQty"), QStringList{"10.5 CFT + 12 NOS"});
    }
    const Layout challan = Render(Gst_Goods_Settings(), "btndeliverychallan", Screen(w.Record_Id, "GST", {}));
    EXPECT_EQ(Texts(challan, "TotalQty"), QStringList{"10.5 CFT + 12 NOS"});
    const qint32 oneUnit = Saved_Goods_Invoice();
    EXPECT_EQ(Texts(Render(Gst_Goods_Settings(), "withoutletter", Screen(oneUnit, "GST", {})), "TotalQty"), QStringList{"10"});
}

// The forest pass, form 402 and challans of each kind of GST invoice give
// each quantity with its own unit: the load's volume in cubic feet (lines
// keyed in cubic metres converted as the stock converts them), its pieces
// and each other unit's total apart, never the invoice's one quantity total
// of whatever its lines count.
TEST_F(Gst_Prints, TheTransportPapersGiveEachQuantityWithItsOwnUnit)
{
    Year_Conn.exec(QString("UPDATE Master SET CheckPost='Dholpur' WHERE Autotrno=%1").arg(Party));
    for (const Load_Case &c : Load_Cases()) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Invoice_Form> w = Saved_Load(c);
        Expect_Transport_Papers(*w, c);
    }
}

// Teak is kept in a unit the firm spells "CU.FT". Ten of it are sold on the
// goods window while the unit measures cubic feet; the firm then moves the
// unit to cubic metres, and two more are sold, beside three of sal in its
// unit "M3" (cubic metres). Each challan names its line by the measure the
// line was keyed in, and carries it into the load as that: ten cubic feet
// stay 10.000 CFT (not 353.147), two cubic metres are 70.629 CFT, named
// "CMT" beside the line, not "CU.FT". The tax invoice (GST and NIL GST, its
// unit's name) names each line and each unit's total the same way, and
// "M3" keeps its name, which says its measure.
TEST_F(Gst_Prints, EachPrintNamesEachLineByTheMeasureItWasKeyedInAfterItsUnitMoved)
{
    Year_Conn.exec(QString("UPDATE UnitMast SET Code = 'CU.FT', Name = 'Cu.Ft.' WHERE Autotrno = %1").arg(Unit_Cft));
    Year_Conn.exec("INSERT INTO UnitMast (Autotrno, Code, Name, Measure) VALUES (8, 'M3', 'Cu.Mtr.', 'CMT')");
    const auto sold = [&](const QString &qty, const QString &rate, bool withSal) {
        frmInvoiceGST11 w;
        w.Form_Load();
        w.CmdAdd_Click();
        Key_Goods(w, Item_A, qty, rate);
        if (withSal)
            w.Lines_Array.setValue(Key_Goods(w, Item_B, "3", "25000"), 6, 8);
        Choose_Tax(w, Gst18, "GST");
        EXPECT_TRUE(w.CmdSave_Click()) << boxes.lastPrompt().toStdString();
        return w.Record_Id;
    };
    const qint32 inFeet = sold("10", "800", false);
    {
        db::Transaction tx(Year_Conn);
        Change_Unit_Measure(Year_Conn, Unit_Cft, Unit_Measure::Cubic_Feet, Unit_Measure::Cubic_Metres, Lines_Origin::As_Headed);
        tx.commit();
    }
    const qint32 inMetres = sold("2", "28000", false), withSal = sold("2", "28000", true);
    const struct {
        qint32 id;
        const char *unit, *name, *load, *total;
    } cases[] = {{inFeet, "CU.FT", "Cu.Ft.", "10.000 CFT", "10"},
                 {inMetres, "CMT", "CMT", "70.629 CFT", "2"},
                 {withSal, "CMT, M3", "CMT, Cu.Mtr.", nullptr, "2 CMT + 3 M3"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.unit);
        const Layout l = Render(Gst_Goods_Settings(), "btndeliverychallan", Screen(c.id, "GST", {}));
        EXPECT_EQ(Texts(l, "UnitCode").join(", ").toStdString(), c.unit);
        if (c.load) {
            EXPECT_EQ(Texts(l, "LoadLine").join(' ').replace(No_Break, ' ').toStdString(), c.load);
        }
        EXPECT_EQ(Texts(l, "TotalQty").join(' ').replace(No_Break, ' ').toStdString(), c.total) << "the challan";
        if (qEnvironmentVariableIsSet("VELMORA_SHOTS"))
            Pdf_Text(l, QStringLiteral("moved-unit-challan-%1.pdf").arg(c.id));
        for (const char *billType : {"GST", "NIL GST"}) {
            SCOPED_TRACE(billType);
            const Layout invoice = Render(Gst_Goods_Settings(), "withoutletter", Screen(c.id, billType, {}));
            EXPECT_EQ(Texts(invoice, QLatin1String(billType) == "GST" ? "UnitCode" : "UnitName").join(", ").toStdString(),
                      QLatin1String(billType) == "GST" ? c.unit : c.name);
            EXPECT_EQ(Texts(invoice, "TotalQty").join(' ').replace(No_Break, ' ').toStdString(), c.total);
            Keep_Pictures(invoice, QStringLiteral("moved-unit-invoice-%1-%2").arg(c.id).arg(QString::fromLatin1(billType).remove(' ')));
        }
    }
}

// Every line of a cubic-metre bill counts pieces. Keyed before one of its
// items' units moved from cubic feet to cubic metres, the bill's challan
// still totals its pieces as one figure, as its load does; the lines keep
// their pieces and what each measures.
TEST_F(Gst_Prints, AChallanTotalsAllItsPiecesAsOneFigureAfterAUnitMoved)
{
    Keep_Items_In("CFT", "NOS");
    frmInvoiceGST12 w;
    w.Form_Load();
    w.CmdAdd_Click();
    Key_Cmt(w, Item_A, "4", "1.25", "30000");
    Key_Cmt(w, Item_B, "2", "0.5", "30000");
    Choose_Tax(w, Gst18, "GST");
    ASSERT_TRUE(w.CmdSave_Click()) << boxes.lastPrompt().toStdString();
    const auto challan = [&] {
        const Layout l = Render(Gst_Cmt_Settings(), "btndeliverychallan", Screen(w.Record_Id, "GST", {}));
        EXPECT_EQ(Report_Key, "DeliveryChallan");
        EXPECT_EQ(Texts(l, "Qty"), (QStringList{"4", "2"}));
        EXPECT_EQ(Texts(l, "UnitCode"), (QStringList{"Pcs", "Pcs"}));
        EXPECT_EQ(Texts(l, "Measure").join(", ").replace(No_Break, ' '), "1.2500 CMT, 0.5000 CMT");
        EXPECT_EQ(Texts(l, "TotalQty"), QStringList{"6"});
        EXPECT_TRUE(Texts(l, "LoadLine").join(' ').replace(No_Break, ' ').contains("6 Pcs")) << Texts(l, "LoadLine").join(' ').toStdString();
    };
    challan();
    {
        db::Transaction tx(Year_Conn);
        Change_Unit_Measure(Year_Conn, Unit_Cft, Unit_Measure::Cubic_Feet, Unit_Measure::Cubic_Metres, Lines_Origin::As_Headed);
        tx.commit();
    }
    challan();
}

// A goods invoice's quantity total gives each unit's total; however it
// wraps, no figure is parted from its unit, at everyday and largest
// figures, on the tax invoice (plain, letterpad and NIL GST) and the
// challan.
TEST_F(Gst_Prints, EachUnitsTotalKeepsItsFigureAndUnitOnOneLine)
{
    for (const Load_Case &c : Load_Cases()) {
        if (c.kind != Load_Kind::Goods)
            continue;
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Invoice_Form> w = Saved_Load(c);
        QStringList totals;
        for (const Keyed_Line &line : c.lines)
            totals << line.quantity + ' ' + line.piecesOrUnit;
        std::sort(totals.begin(), totals.end(), [](const QString &a, const QString &b) { return a.section(' ', 1) < b.section(' ', 1); });
        for (const char *billType : {"GST", "NIL GST"}) {
            w->cbobilltype->setCurrentText(billType);
            for (const char *button : {"withoutletter", "withletter", "btndeliverychallan"}) {
                SCOPED_TRACE(std::string(billType) + " " + button);
                const Layout l = Print(*w, button);
                EXPECT_EQ(Texts(l, "TotalQty").join(' '), totals.join(" + "));
                Expect_Figures_Held(l, "TotalQty");
                Expect_Whole(l, {"TotalQty", "Qty", "UnitCode"});
            }
        }
    }
}

// A rate keyed per 100 (or per any quantity) prints with its per beside
// it, on the line of its rate, on every tax invoice of the one-grid GST
// windows: 86.75 kilograms at 9,250.00 per 100 are 8,024.00, which the
// buyer reads back from the print. A per of 0 prices the line per one and
// prints 1. At the largest figures the line prints whole at body size.
TEST_F(Gst_Prints, ARatePerAQuantityPrintsWithItsPerOnEveryTaxInvoice)
{
    struct Case {
        const char *name;
        bool cmt;                // the CMT window, else the goods window
        const char *billType;    // as chosen on screen
        const char *key;         // the document printed
        const char *quantity, *unit, *rate, *per; // the line keyed (a CMT line: its cubic metres, 4 pieces)
        QStringList printed;     // its rate, per and amount as printed
    };
    const Case cases[] = {
        {"goods", false, "GST", "InvoicePrintGST", "86.75", "KGS", "9250", "100", {"9,250.00", "100", "8,024.00"}},
        {"NIL GST goods", false, "NIL GST", "InvoicePrint4", "86.75", "KGS", "9250", "100", {"9,250.00", "100", "8,024.00"}},
        {"cubic metres", true, "GST", "InvoicePrintGST12", "2.5", "", "27000", "10", {"27,000.00", "10", "6,750.00"}},
        {"a per of nothing", false, "GST", "InvoicePrintGST", "7", "NOS", "1475.50", "0", {"1,475.50", "1", "10,329.00"}},
        // A rate keyed to four decimals prints as kept: printed at two it
        // would miss the amount by 43.10 and 0.02 a thousand.
        {"a rate of four decimals", false, "GST", "InvoicePrintGST", "9999.9999", "C.F.", "987.6543", "1",
         {"987.6543", "1", "9,876,543.00"}},
        {"NIL GST, a rate of four decimals per thousand", false, "NIL GST", "InvoicePrint4", "4500", "NOS", "1250.1234", "1000",
         {"1,250.1234", "1000", "5,626.00"}},
        {"largest figures", false, "GST", "InvoicePrintGST", "99999.999", "KGS", "99999.99", "1000",
         {"99,999.99", "1000", "9,999,999.00"}},
        {"NIL GST, largest figures", false, "NIL GST", "InvoicePrint4", "99999.999", "KGS", "99999.99", "1000",
         {"99,999.99", "1000", "9,999,999.00"}},
        {"cubic metres, largest figures", true, "GST", "InvoicePrintGST12", "9999.9999", "", "99999.99", "1000",
         {"99,999.99", "1000", "1,000,000.00"}},
        {"largest per", false, "GST", "InvoicePrintGST", "99999.999", "KGS", "99999.99", "99999.99", {"99,999.99", "99999.99", "100,000.00"}},
        {"NIL GST, largest per", false, "NIL GST", "InvoicePrint4", "99999.999", "KGS", "99999.99", "99999.99",
         {"99,999.99", "99999.99", "100,000.00"}},
        {"cubic metres, largest per", true, "GST", "InvoicePrintGST12", "9999.9999", "", "99999.99", "99999.99",
         {"99,999.99", "99999.99", "10,000.00"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Invoice_Form> w;
        if (c.cmt)
            w = std::make_unique<frmInvoiceGST12>();
        else
            w = std::make_unique<frmInvoiceGST11>();
        w->Form_Load();
        w->CmdAdd_Click();
        int row = 0;
        if (c.cmt) {
            row = Key_Cmt(*w, Item_B, "4", c.quantity, c.rate);
            Type(*w, row, 8, c.per);
        } else {
            row = Key_Goods(*w, Item_B, c.quantity, c.rate, c.per);
            w->Lines_Array.setValue(row, 6, Unit_Of(QLatin1String(c.unit)));
        }
        Choose_Tax(*w, Gst18, QLatin1String(c.billType));
        ASSERT_TRUE(w->CmdSave_Click()) << boxes.lastPrompt().toStdString();
        for (const char *button : {"withoutletter", "withletter"}) {
            SCOPED_TRACE(button);
            const Layout l = Render(c.cmt ? Gst_Cmt_Settings() : Gst_Goods_Settings(), button, Screen(w->Record_Id, c.billType, {}));
            EXPECT_EQ(Report_Key, QLatin1String(c.key));
            EXPECT_EQ(Texts(l, "HeadPer"), QStringList{"Per"});
            EXPECT_EQ(Texts(l, "Rate") + Texts(l, "LinePer") + Texts(l, "LineAmount"), c.printed);
            // The per on the line of its rate, to its right, clear of it.
            for (const Page &p : l.pages) {
                const auto item = [&](const QString &object) -> const PageItem * {
                    for (const PageItem &it : p.items)
                        if (it.object == object)
                            return &it;
                    return nullptr;
                };
                const PageItem *rate = item("Rate"), *per = item("LinePer"), *amount = item("LineAmount");
                ASSERT_TRUE(rate && per && amount);
                EXPECT_EQ(per->rect.top(), rate->rect.top());
                EXPECT_GE(per->rect.left(), rate->rect.right());
                EXPECT_LE(per->rect.right(), amount->rect.left());
            }
            Expect_Whole(l, {"Qty", "Rate", "LinePer", "LineAmount", "HeadPer"});
            const QString text = Pdf_Text(l, QStringLiteral("per-%1-%2.pdf").arg(QString::fromLatin1(c.name).replace(", ", "-").replace(' ', '-'), button));
            if (!text.isEmpty()) {
                EXPECT_TRUE(text.contains(c.printed.join(' '))) << text.toStdString();
            }
        }
    }
}

// A quantity keyed to four decimals prints as it is kept, on the tax
// invoice (GST and NIL GST) and on the challan: 1.2345 cubic metres at
// 38,500.00 are 47,528.00, which the buyer reads back from the line; each
// unit's total is the sum of its printed lines.
TEST_F(Gst_Prints, AQuantityPrintsAsKeptAndItsLineGivesItsAmount)
{
    struct Line {
        const char *quantity, *unit, *rate, *per;
    };
    const Line lines[] = {{"1.2345", "CU.MTR", "38500", "1"},
                          {"86.7525", "KGS", "9250", "100"},
                          {"12.3456", "SFT", "75", "1"},
                          {"13.2475", "KGS", "9250", "100"}};
    frmInvoiceGST11 w;
    w.Form_Load();
    w.CmdAdd_Click();
    for (const Line &line : lines)
        w.Lines_Array.setValue(Key_Goods(w, Item_B, line.quantity, line.rate, line.per), 6, Unit_Of(line.unit));
    Choose_Tax(w, Gst18, "GST");
    ASSERT_TRUE(w.CmdSave_Click()) << boxes.lastPrompt().toStdString();
    QStringList kept;
    for (const QString &q : Text_Of(QString("SELECT GROUP_CONCAT(Qty ORDER BY Autotrno SEPARATOR '|') FROM Inv_Sub WHERE MainAuto=%1")
                                        .arg(w.Record_Id))
                                .split('|'))
        kept << QString::number(q.toDouble(), 'f', 4);
    ASSERT_EQ(kept, (QStringList{"1.2345", "86.7525", "12.3456", "13.2475"}));
    const QString totals = "1.2345 CU.MTR + 100.0000 KGS + 12.3456 SFT";
    for (const char *billType : {"GST", "NIL GST"}) {
        SCOPED_TRACE(billType);
        const Layout l = Render(Gst_Goods_Settings(), "withoutletter", Screen(w.Record_Id, billType, {}));
        EXPECT_EQ(Texts(l, "Qty"), kept);
        EXPECT_EQ(Texts(l, "TotalQty").join(' '), totals);
        const QStringList rates = Texts(l, "Rate"), pers = Texts(l, "LinePer"), amounts = Texts(l, "LineAmount");
        ASSERT_EQ(amounts.size(), 4);
        EXPECT_EQ(amounts.first(), "47,528.00");
        for (int i = 0; i < 4; ++i) {
            const double worked = kept[i].toDouble() * QString(rates[i]).remove(',').toDouble() / pers[i].toDouble();
            EXPECT_LE(std::fabs(worked - QString(amounts[i]).remove(',').toDouble()), 0.5)
                << kept[i].toStdString() << " x " << rates[i].toStdString() << " / " << pers[i].toStdString() << " is no "
                << amounts[i].toStdString();
        }
    }
    const Layout challan = Render(Gst_Goods_Settings(), "btndeliverychallan", Screen(w.Record_Id, "GST", {}));
    EXPECT_EQ(Texts(challan, "Qty"), kept);
    EXPECT_EQ(Texts(challan, "TotalQty").join(' '), totals);

    // Lines of one unit total to their sum, whatever decimals each has.
    frmInvoiceGST11 one;
    one.Form_Load();
    one.CmdAdd_Click();
    Key_Goods(one, Item_B, "1.2345", "38500");
    Key_Goods(one, Item_B, "2.5", "38500");
    Choose_Tax(one, Gst18, "GST");
    ASSERT_TRUE(one.CmdSave_Click()) << boxes.lastPrompt().toStdString();
    for (const char *button : {"withoutletter", "btndeliverychallan"}) {
        const Layout l = Render(Gst_Goods_Settings(), button, Screen(one.Record_Id, "GST", {}));
        EXPECT_EQ(Texts(l, "Qty"), (QStringList{"1.2345", "2.5"})) << button;
        EXPECT_EQ(Texts(l, "TotalQty"), QStringList{"3.7345"}) << button;
    }

    // Sawn sizes priced by the cubic foot: a piece's cubic feet typed to
    // four decimals over what the window worked out, and pieces counted in
    // parts. Each line's cubic feet at its rate give its amount; the totals
    // are the sums of the lines printed.
    frmInvoiceGST13 sizes;
    sizes.Form_Load();
    sizes.CmdAdd_Click();
    Key_Size(sizes, Item_B, 6, 2, 10, 1);
    Type_Piece(sizes, 0, "2.5", "1.2345");
    Key_Size(sizes, Item_A, 6, 4, 35, 3); // 17.5 CFT
    ASSERT_TRUE(sizes.CmdOk_Click());
    for (int r = 0; r < sizes.Lines_Array.rowCount(); ++r)
        Price_Line(sizes, r, "38500");
    Choose_Tax(sizes, Gst18, "GST");
    ASSERT_TRUE(sizes.CmdSave_Click()) << boxes.lastPrompt().toStdString();
    for (const char *button : {"withoutletter", "withletter"}) {
        SCOPED_TRACE(button);
        const Layout l = Render(Sawn_Size_Gst_Settings(), button, Screen(sizes.Record_Id, "GST", {}));
        const QStringList cft = Texts(l, "Cft"), rates = Texts(l, "Rate"), amounts = Texts(l, "LineAmount");
        EXPECT_EQ(Sorted(cft), (QStringList{"1.2345", "17.500"}));
        EXPECT_EQ(Sorted(Texts(l, "Qty")), (QStringList{"2.5", "3"}));
        EXPECT_EQ(Texts(l, "TotalCft"), QStringList{"18.7345"});
        EXPECT_EQ(Texts(l, "TotalQty"), QStringList{"5.5"});
        ASSERT_EQ(amounts.size(), 2);
        for (int i = 0; i < 2; ++i) {
            const double amount = QString(amounts[i]).remove(',').toDouble();
            EXPECT_LE(std::fabs(cft[i].toDouble() * QString(rates[i]).remove(',').toDouble() - amount), 0.5)
                << cft[i].toStdString() << " CFT x " << rates[i].toStdString() << " is no " << amounts[i].toStdString();
        }
        EXPECT_EQ(Sorted(amounts), (QStringList{"47,528.00", "673,750.00"}));
        EXPECT_EQ(Texts(l, "GoodsAmount"), QStringList{"721,278.00"}) << "the sum of the lines' amounts";
    }

    // Round logs, a log's cubic feet typed to four decimals, another's to two.
    frmInvoiceGST14 logs;
    logs.Form_Load();
    logs.CmdAdd_Click();
    Key_Log(logs, Item_A, 20, 40, 1);
    Type_Piece(logs, 0, "2.5", "1.2345");
    Key_Log(logs, Item_A, 10, 35, 1);
    Type_Piece(logs, 1, "1.5", "0.85");
    ASSERT_TRUE(logs.CmdOk_Click());
    for (int r = 0; r < logs.Lines_Array.rowCount(); ++r)
        Price_Line(logs, r, "38500");
    Choose_Tax(logs, Gst18, "GST");
    ASSERT_TRUE(logs.CmdSave_Click()) << boxes.lastPrompt().toStdString();

    // The challans of both, a line a piece, a size, an invoice line or a
    // length and diameter: each piece's cubic feet and pieces as kept, each
    // total the sum of its printed lines at their decimals, the load the
    // same sums.
    struct Challan {
        const Invoice_Settings &settings;
        qint32 id;
        const char *button;
        QStringList cft, qty;
        const char *totalCft, *totalQty, *load;
    };
    const char *const sizesLoad = "18.7345 CFT, 5.5 Pcs", *const logsLoad = "2.0845 CFT, 4 Pcs";
    const Challan challans[] = {
        {Sawn_Size_Gst_Settings(), sizes.Record_Id, "btndeliverychallan", {"1.2345", "17.500"}, {"2.5", "3"}, "18.7345", "5.5", sizesLoad},
        {Sawn_Size_Gst_Settings(), sizes.Record_Id, "btnDC1", {"1.2345", "17.500"}, {"2.5", "3"}, "18.7345", "5.5", sizesLoad},
        {Round_Wood_Gst_Settings(), logs.Record_Id, "btnDC", {"0.850", "1.2345"}, {"1.5", "2.5"}, "2.0845", "4.0", logsLoad},
        {Round_Wood_Gst_Settings(), logs.Record_Id, "btndeliverychallan", {"0.850", "1.2345"}, {"1.5", "2.5"}, "2.0845", "4.0", logsLoad},
    };
    for (const Challan &c : challans) {
        const Layout l = Render(c.settings, c.button, Screen(c.id, "GST", {}));
        SCOPED_TRACE(Report_Key.toStdString());
        EXPECT_EQ(Sorted(Texts(l, "Cft")), c.cft);
        EXPECT_EQ(Sorted(Texts(l, "Qty")), c.qty);
        EXPECT_EQ(Texts(l, "TotalCft"), QStringList{c.totalCft});
        EXPECT_EQ(Texts(l, "TotalQty"), QStringList{c.totalQty});
        Expect_Total_Of_Lines(l, "Cft", "TotalCft");
        Expect_Total_Of_Lines(l, "Qty", "TotalQty");
        Expect_Whole(l, {"Cft", "Qty", "TotalCft", "TotalQty"});
        EXPECT_EQ(Texts(l, "LoadLine").join(' ').replace(No_Break, ' '), QLatin1String(c.load));
        if (qEnvironmentVariableIsSet("VELMORA_SHOTS"))
            Pdf_Text(l, QStringLiteral("kept-%1-%2.pdf").arg(Report_Key, QLatin1String(c.button)));
    }
    // Form 402 gives each line's cubic feet as kept beside its pieces.
    const Layout form = Render(Sawn_Size_Gst_Settings(), "btnform402", Screen(sizes.Record_Id, "GST", {}));
    QStringList measures = Texts(form, "Measure");
    measures.replaceInStrings(QString(No_Break), QStringLiteral(" "));
    EXPECT_EQ(Sorted(measures), (QStringList{"1.2345 CFT", "17.500 CFT"}));
}

// At a firm's largest figures every rate, quantity and amount of a GST
// invoice prints at body size, whatever unit stands beside the quantity:
// the per and the unit take no room of theirs. The same on the invoice of
// sawn sizes and round logs, whose cubic feet the rate is for.
TEST_F(Gst_Prints, TheLargestFiguresPrintAtBodySizeBesideAnyUnit)
{
    struct Line {
        const char *quantity, *rate, *per;
    };
    // A piece of sawn sizes (width, thickness, length) or a log (length,
    // diameter), its quantity and, where typed over what the window worked
    // out, its cubic feet.
    struct Piece {
        int item;
        double a, b, c;
        const char *quantity, *cft;
    };
    enum class Window { Goods, Cmt, Sizes, Logs };
    struct Case {
        const char *name;
        Window window;              // CMT: its quantity the pieces, the CMT what the rate is for
        const char *unit;           // a goods line's unit
        QVector<Line> lines;        // goods and CMT lines
        QVector<Piece> pieces = {}; // sizes and logs, each line of them priced at `rate`
        const char *rate = "";
        bool longNames = false;     // the items and the sizes named at length
    };
    const QVector<Line> crores(12, Line{"1", "299999999.99", "1"});
    const Case cases[] = {
        {"rates of crores beside GADDI", Window::Goods, "GADDI", crores},
        {"rates of crores beside KGS", Window::Goods, "KGS", crores},
        {"rates of crores beside a unit of the firm's own", Window::Goods, "BORI-50KG", crores},
        {"the largest rate and amount", Window::Goods, "GADDI", {{"0.95", "99999999999.99", "1"}}},
        {"the largest quantity", Window::Goods, "BORI-50KG", {{"99999999997.99", "0.50", "1"}, {"1.0001", "1", "1"}}},
        {"cubic metres at rates of crores", Window::Cmt, "", crores},
        {"cubic metres at the largest rate", Window::Cmt, "", {{"0.95", "99999999999.99", "1"}}},
        {"sawn sizes at rates of crores", Window::Sizes, "", {},
         {{Item_B, 6, 2, 10, "5", ""}, {Item_A, 6, 2, 35, "5", ""}, {Item_A, 6, 2, 45, "5", ""}}, "299999999.99"},
        {"sawn sizes at the largest rate", Window::Sizes, "", {}, {{Item_B, 1, 1, 6, "1", "0.95"}}, "99999999999.99"},
        {"the most pieces and cubic feet", Window::Sizes, "", {},
         {{Item_B, 1, 1, 6, "99999999997.99", "99999999997.99"}, {Item_A, 1, 1, 35, "1.0001", "1.2345"}}, "0.50", true},
        {"round logs at rates of crores", Window::Logs, "", {}, {{Item_A, 20, 40, 0, "2", ""}, {Item_A, 10, 35, 0, "1", ""}},
         "299999999.99"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.longNames) {
            Year_Conn.exec("UPDATE ItemMaster SET ItemDesc=CONCAT(ItemDesc, ', kiln dried and planed on all four sides')");
            Year_Conn.exec("UPDATE lengthrangemaster SET Name=CONCAT(Name, ' long planks')");
        }
        std::unique_ptr<Invoice_Form> w;
        switch (c.window) {
        case Window::Goods: w = std::make_unique<frmInvoiceGST11>(); break;
        case Window::Cmt: w = std::make_unique<frmInvoiceGST12>(); break;
        case Window::Sizes: w = std::make_unique<frmInvoiceGST13>(); break;
        case Window::Logs: w = std::make_unique<frmInvoiceGST14>(); break;
        }
        const Invoice_Settings &settings = c.window == Window::Goods ? Gst_Goods_Settings()
            : c.window == Window::Cmt                                ? Gst_Cmt_Settings()
            : c.window == Window::Sizes                              ? Sawn_Size_Gst_Settings()
                                                                     : Round_Wood_Gst_Settings();
        w->Form_Load();
        w->CmdAdd_Click();
        for (const Line &line : c.lines) {
            if (c.window == Window::Cmt) {
                Key_Cmt(*w, Item_B, "99999", line.quantity, line.rate);
            } else {
                const int row = Key_Goods(*w, Item_B, line.quantity, line.rate, line.per);
                w->Lines_Array.setValue(row, 6, Unit_Of(QLatin1String(c.unit)));
            }
        }
        for (const Piece &p : c.pieces) {
            if (c.window == Window::Logs)
                Key_Log(*w, p.item, p.a, p.b, 1);
            else
                Key_Size(*w, p.item, p.a, p.b, p.c, 1);
            Type_Piece(*w, w->Pieces_Array.rowCount() - 1, QLatin1String(p.quantity), QLatin1String(p.cft));
        }
        if (!c.pieces.isEmpty()) {
            ASSERT_TRUE(w->CmdOk_Click());
            for (int r = 0; r < w->Lines_Array.rowCount(); ++r)
                Price_Line(*w, r, QLatin1String(c.rate));
        }
        Choose_Tax(*w, Gst5, "GST");
        ASSERT_TRUE(w->CmdSave_Click()) << boxes.lastPrompt().toStdString();
        const int lines = Count("Inv_Sub", QString("MainAuto=%1").arg(w->Record_Id));
        for (const char *billType : {"GST", "NIL GST"}) {
            if (c.window != Window::Goods && QLatin1String(billType) != "GST")
                continue;
            for (const char *button : {"withoutletter", "withletter"}) {
                SCOPED_TRACE(std::string(billType) + " " + button);
                const Layout l = Render(settings, button, Screen(w->Record_Id, billType, {}));
                int rates = 0;
                for (const Page &p : l.pages)
                    rates += p.texts("Rate").size();
                EXPECT_EQ(rates, lines);
                Expect_Whole(l, {"ItemDesc", "HsnNo", "SizeName", "Qty", "Cmt", "Cft", "Rate", "LinePer", "RatePerCft", "LineAmount",
                                 "TotalQty", "TotalCmt", "TotalCft", "GoodsAmount"});
                if (c.longNames)
                    EXPECT_GT(Texts(l, "ItemDesc").size(), lines) << "the goods' words wrap";
                if (QLatin1String(button) == "withoutletter" && qEnvironmentVariableIsSet("VELMORA_SHOTS"))
                    Pdf_Text(l, QStringLiteral("largest-%1-%2.pdf").arg(QString::fromLatin1(c.name).replace(' ', '-'), billType));
            }
        }
    }
}

TEST_F(Gst_Prints, GoodsDeliveryChallanListsTheLinesWithTheSalesJobOrder)
{
    const qint32 id = Saved_Goods_Invoice();
    const Layout dc = Render(Gst_Goods_Settings(), "btndeliverychallan", Screen(id, "GST", {}));
    EXPECT_EQ(Report_Key, "DeliveryChallan");
    EXPECT_EQ(Texts(dc, "CompanyContact"), QStringList{"Phone No-0744-2400000 E-Mail-sales@shreeram.in"});
    EXPECT_EQ(Texts(dc, "TaxNumbers"), QStringList{"GSTIN : 08AAACS1234F1Z5"});
    EXPECT_EQ(Texts(dc, "OrderNo"), QStringList{"PO-7"});
    EXPECT_EQ(Texts(dc, "ItemCode"), QStringList{"B"});
    EXPECT_EQ(Texts(dc, "Desc1"), QStringList{"Planed"});
    EXPECT_EQ(Texts(dc, "TotalQty"), QStringList{"10"});
    EXPECT_EQ(Texts(dc, "TransportName"), QStringList{"Kota Roadways"});

    const Layout pass = Render(Gst_Goods_Settings(), "btnForestPass", Screen(id, "GST", {}));
    EXPECT_EQ(Report_Key, "ForestPass");
    EXPECT_TRUE(Has(pass, Get_Amount_In_Words(QStringLiteral("1216.1"), 2)));
}

} // namespace

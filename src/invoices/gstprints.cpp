/*
 * Builds the printed invoices and delivery challan of the GST sales windows: report layouts, the
 * queries that feed them and the values preset before a print. Registration ties each report key
 * to a layout and to a binding block that runs its query for the invoice in Report_Doc_Id.
 * Prepare_Gst_Print registers the documents, settles the key, sets Report_Key and Report_Doc_Id,
 * then fills formulas and suppresses sections on that key's report instance. Layouts, queries and
 * presets meet only through field names, formula numbers and section names given as text, so a
 * change to one must be carried through the others.
 */
#include "invoices/gstprints.h"

#include "invoices/documentparts.h"
#include "invoices/prints.h"

#include "core/session.h"
#include "core/sqlhelpers.h"
#include "records/words.h"
#include "viewer/catalogue.h"
#include "viewer/instances.h"
#include "viewer/request.h"

using namespace report;
using namespace parts;
using namespace document_parts;

namespace {

// Each key joins a layout, its binding block and its report instance. Prepare_Gst_Print handles
// these four itself and passes any other key on to the shared invoice printing.
const QString Goods_Key = QStringLiteral("InvoicePrintGST");
const QString Cmt_Key = QStringLiteral("InvoicePrintGST12");
const QString Nil_Key = QStringLiteral("InvoicePrint4");
const QString Challan_Key = QStringLiteral("DeliveryChallan");

// The section of each other charge's line, charges 1 to 6.
const char *const Charge_Sections[6] = {"PageFooterSection10", "PageFooterSection4", "ReportFooterCharge3",
                                        "PageFooterSection6",  "PageFooterSection14", "ReportFooterCharge6"};
// The first design's charges 1 to 3 are not in its taxable value (its lines
// carry their own GST): they print after the tax instead, in these sections.
const char *const Charge_Sections_After_Tax[3] = {"ReportFooterCharge1AfterTax", "ReportFooterCharge2AfterTax",
                                                  "ReportFooterCharge3AfterTax"};
// Entry n - 1 belongs to charge n, both where the layout makes the sections and where
// Prepare_Gst_Print hides them. The names are not interchangeable with the tax invoice's:
// PageFooterSection14 holds charge 1 here but charge 5 there.
const char *const Nil_Charge_Sections[6] = {"PageFooterSection14", "ReportFooterCharge2", "ReportFooterCharge3",
                                            "ReportFooterCharge4", "ReportFooterCharge5", "ReportFooterCharge6"};

// The amount in words on a line of its own: the longest amounts take the
// page's whole width.
SectionDef Amount_In_Words_Section()
{
    // The caption starts at 4 and the words at 17, below it, so that the words can begin at the
    // left edge. A document using this section needs a formula named AmountInWords; the tax
    // invoice gives that name to formula 8.
    return Section(QStringLiteral("ReportFooterSection5"), SectionKind::ReportFooter, 0, 34,
                   {Text(QStringLiteral("WordsCaption"), QStringLiteral("Amount in words :"), 0, 4, 120),
                    Words(Formula(QStringLiteral("AmountInWords"), 0, 17, Page_Width, 8, Qt::AlignLeft, true))});
}

// The tax invoice of general goods (and of the first design's lines with
// their own GST) or of CMT lines. Formula fields as the windows preset them;
// the heading in sections 1, 2 and 6, the letterpad's space in section 7.
ReportDef Gst_Invoice_Document(bool cmt)
{
    ReportDef d = Document(QStringLiteral("inv"));
    // The layout refers to these formulas by name while Prepare_Gst_Print fills them by number, so
    // the two lists must agree. For example, its set(8, words) is what fills AmountInWords.
    QMap<int, QString> names = {{1, QStringLiteral("CompanyName")}, {2, QStringLiteral("CompanyAddress")},
                                {3, QStringLiteral("CompanyAddress2")}, {8, QStringLiteral("AmountInWords")},
                                {13, QStringLiteral("CompanyPhone")}, {14, QStringLiteral("CompanyGstin")}};
    // The two terms lines are formulas 15 and 16 on a goods invoice but 17 and 18 on a CMT
    // invoice. Prepare_Gst_Print makes the same choice when it fills them, and the count passed to
    // Preset_Formulas follows the higher number.
    names.insert(cmt ? 17 : 15, QStringLiteral("Terms1"));
    names.insert(cmt ? 18 : 16, QStringLiteral("Terms2"));
    Preset_Formulas(d, cmt ? 18 : 16, names);
    // The first design's lines carry their own rates: the parts are shown without one.
    const QString firstDesign = QStringLiteral("{inv.EntryMode} = 1");
    // Builds the caption formula of one GST part. The last argument is the comparison with bill
    // type 2 that blanks the caption: "=" blanks CGST and SGST on such a bill, "<>" blanks IGST on
    // the others. Outside the first design, a CGST rate of 9 in TaxPer1 gives "CGST @ 9.00 %"; in
    // the first design the caption is plain "CGST". Each arg call fills only the literal it is
    // attached to, so %1 is the comparison in the first and the name in the second.
    const auto part = [&](const char *name, const char *rate, const char *shown) {
        return QStringLiteral("if {inv.BILLTYPE} %1 2 then \"\" else if ").arg(QLatin1String(shown)) + firstDesign
            + QStringLiteral(" then \"%1\" else \"%1 @ \" & ToText({inv.%2},2,\"\") & \" %\"")
                  .arg(QLatin1String(name), QLatin1String(rate));
    };
    // The goods layout keeps its GST column in either design. Heading and cells are formulas that
    // turn empty unless EntryMode is 1, so one layout serves both without moving the other
    // columns.
    QVector<FormulaDef> own = {
        {QStringLiteral("TaxableValue"), QStringLiteral("if ") + firstDesign + QStringLiteral(" then {inv.MAINAMOUNT} else {inv.TaxableAmt}")},
        {QStringLiteral("GstPerHeading"), QStringLiteral("if ") + firstDesign + QStringLiteral(" then \"GST %\" else \"\"")},
        {QStringLiteral("LineGstPer"), QStringLiteral("if ") + firstDesign + QStringLiteral(" then ToText({inv.LineTaxPer},2,\"\") else \"\"")},
        // A CMT line counts pieces, of whatever item: they add up as pieces.
        {QStringLiteral("TotalQty"), cmt ? QStringLiteral("Sum({inv.qTY})") : Quantity_Total_Formula(QStringLiteral("inv"))}};
    if (cmt)
        own << Cmt_Measure_Formulas(QStringLiteral("inv"));
    d.formulas << Gst_Invoice_Formulas(part("CGST", "TaxPer1", "="), part("SGST", "TaxPer2", "="), part("IGST", "TaxPer", "<>"), own);
    // The bill's particulars on the left and the buyer's on the right, read
    // from the first line of the invoice.
    const QVector<Particular> consignee
        = {{QStringLiteral("ConsigneeCaption"),
            QStringLiteral("Consignee :"),
            {Value_Field(QStringLiteral("Consignee"), QStringLiteral("inv.Consignee"), 322, 217)}},
           {{}, {}, {Value_Field(QStringLiteral("ConsigneeAddress"), QStringLiteral("inv.C_Add1"), 322, 217)}}};
    // Two blocks share the section's height. The right block starts at 240 with captions 80 wide,
    // so the consignee's values start at 322, just past 320, and run 217 to 539. The address row
    // has no caption of its own because it continues the consignee's name.
    const SectionDef particulars
        = Section(QStringLiteral("ReportHeaderSection2"), SectionKind::ReportHeader, 0, 121,
                  Particulars(0, 84, Bill_Rows(150) + Dc_And_Order_Rows() + Transport_Rows(150))
                      + Particulars(240, 80, Buyer_Rows() + QVector<Particular>{Gstin_Row(), Supply_Row(), Reverse_Charge_Row()} + consignee));
    // Sr, goods, HSN, quantity, unit, rate, per, GST %, amount. A CMT line
    // keeps its pieces in the quantity and its cubic metres (or its measure
    // in its item's own unit), which its rate is for, beside them where the
    // goods' unit stands: the item's unit beside a count of pieces would
    // read as that many cubic feet or metres. A CMT invoice's lines carry
    // no GST of their own: its rate and per take the GST column's room.
    // Designed as wide as the largest a window takes, the columns are laid
    // out as wide as this invoice's own figures (Sized_Columns); the goods'
    // words wrap in what they leave.
    d.formulas << Per_Formula(QStringLiteral("inv"));
    // The columns are built at position 0 and get their places from Side_By_Side below. Pieces are
    // whole numbers, so a CMT quantity is given a width for no decimals.
    Column qty = Qty_Column(0, cmt ? Largest_Quantity_Width(true, 0) : Largest_Quantity_Width(false), QStringLiteral("inv.qTY"),
                            cmt ? 0 : -1, cmt);
    // Prepare_Gst_Print finds the heading by this object name to set it to QTY on a goods invoice.
    // It leaves a CMT invoice alone, so the caption Pcs set here stays.
    qty.head = QStringLiteral("QtyHeading");
    if (cmt)
        qty.caption = QStringLiteral("Pcs");
    const Column cmtColumn{QStringLiteral("HeadCmt"), QStringLiteral("@CmtHeading"),
                           Formula(QStringLiteral("Cmt"), 0, 0, Largest_Quantity_Width(true), 9, Qt::AlignRight)};
    const Column unit{QStringLiteral("HeadUnit"), QStringLiteral("Unit"),
                      Field(QStringLiteral("UnitCode"), QStringLiteral("inv.UNITCODE"), 0, 0, 40), false, 40};
    // The order matters beyond the look of the page: the totals below pick the quantity as
    // columns[3] and, for CMT lines, the measure as columns[4]. A column inserted before them
    // shifts both numbers.
    QVector<Column> columns = {Sr_Column(13), Goods_Column(0, 0), Hsn_Column(0, 44), qty};
    if (cmt)
        columns << cmtColumn << Rate_Column(0, Largest_Money_Width()) << Per_Column(0, Per_Width());
    else
        columns << unit << Rate_Column(0, Largest_Money_Width()) << Per_Column(0, Per_Width())
                << Column{QStringLiteral("GstPerHeading"), QStringLiteral("@GstPerHeading"),
                          Formula(QStringLiteral("LineGstPer"), 0, 0, 34, 9, Qt::AlignRight)};
    columns << Side_Amount_Column();
    columns = Side_By_Side(columns);
    // Quantity and amount are read back after Side_By_Side because the totals have to stand under
    // the columns as laid out. The qty built earlier is still the copy from before that step.
    qty = columns[3];
    const Column amount = columns.last();
    // The goods amount is taken from the stored MAINAMOUNT rather than added up from the lines, so
    // the printed total is the invoice's own figure. The quantity total is a formula, and pieces
    // and goods quantities use different ones.
    QVector<ObjectDef> totals = {cmt ? Column_Total(qty, QStringLiteral("TotalQty"), 0)
                                     : Quantity_Total(qty, QStringLiteral("TotalQty"), 64),
                                 Stored_Total(amount, QStringLiteral("GoodsAmount"), QStringLiteral("inv.MAINAMOUNT"))};
    if (cmt)
        totals << Column_Total(columns[4], QStringLiteral("TotalCmt"), 4);
    Size_Lines_By_What_They_Print(d, columns, totals);
    // Charges 1 to 3 get two places each, before and after the tax. Prepare_Gst_Print suppresses
    // at least one of the two for every print, so a charge cannot appear twice. Both section lists
    // must therefore stay in step with the loops there.
    d.sections << Gst_Invoice_Sections(
        {particulars, Heads(columns), Cells(columns), Totals(22, totals),
         Grouped(Formula(QStringLiteral("TaxableValue"), Figure_X, 0, Figure_Width, 9, Qt::AlignRight), 2), Charge_Sections,
         Charge_Sections_After_Tax, Amount_In_Words_Section()});
    return d;
}

// The bill of general goods of bill type NIL GST: the viewer puts the
// company heading, the GSTIN line and the six terms lines in; the window
// the amount in words.
ReportDef Nil_Gst_Invoice_Document()
{
    ReportDef d = Document(QStringLiteral("inv"));
    Preset_Plain_Bill_Formulas(d);
    // CompanyState starts as an empty string so that the field in PageHeaderSection8 has a formula
    // to refer to; Prepare_Gst_Print later replaces it by name with the seller's state line.
    d.formulas << Party_City_Formula(QStringLiteral("inv"))
               << FormulaDef{QStringLiteral("TotalQty"), Quantity_Total_Formula(QStringLiteral("inv"))} << For_Company_Formula()
               << Rate_Caption_Formulas(QStringLiteral("Line"), QStringLiteral("inv"))
               << FormulaDef{QStringLiteral("CompanyState"), QStringLiteral("\"\"")};
    QVector<Particular> buyer = Buyer_Rows();
    // The row is removed by position, so this relies on Buyer_Rows keeping an address line third.
    // If rows are added or reordered there, this would drop a different one.
    buyer.remove(2); // one address line
    // Sr, goods, HSN, quantity, unit, rate, per, amount.
    d.formulas << Per_Formula(QStringLiteral("inv"));
    // The field names are passed in because they have to match the select list of
    // Nil_Gst_Invoice_Print_Sql, such as Itemdesc, UnitName and Amount. The quantity is again at
    // index 3, which the totals below depend on.
    const QVector<Column> columns
        = Side_By_Side({Sr_Column(13),
                        Goods_Column(0, 0, QStringLiteral("inv.Itemdesc")),
                        Hsn_Column(0, 46),
                        Qty_Column(0, Largest_Quantity_Width(false), QStringLiteral("inv.Qty")),
                        {QStringLiteral("HeadUnit"), QStringLiteral("Unit"),
                         Field(QStringLiteral("UnitName"), QStringLiteral("inv.UnitName"), 0, 0, 54), false, 54},
                        Rate_Column(0, Largest_Money_Width(), QStringLiteral("inv.Rate")),
                        Per_Column(0, Per_Width()),
                        Side_Amount_Column(QStringLiteral("inv.Amount"))});
    const Column &qty = columns[3], &amount = columns.last();
    const QVector<ObjectDef> totals = {Quantity_Total(qty, QStringLiteral("TotalQty"), 64),
                                       Stored_Total(amount, QStringLiteral("GoodsAmount"), QStringLiteral("inv.BaseAmt"))};
    Size_Lines_By_What_They_Print(d, columns, totals);
    // PageHeaderSection1 and PageHeaderSection7 are alternatives: the printed heading, 64 high, or
    // an empty space of 90 for the letterpad's own. Prepare_Gst_Print suppresses one of them.
    // PageHeaderSection8 is left alone, so the GSTIN and state lines print in both cases.
    d.sections << Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 0, 64, Seller_Heading())
               << Section(QStringLiteral("PageHeaderSection7"), SectionKind::PageHeader, 0, 90, {})
               << Section(QStringLiteral("PageHeaderSection8"), SectionKind::PageHeader, 0, 28,
                          {Centred(QStringLiteral("CompanyGstin"), 0, 10, true), Centred(QStringLiteral("CompanyState"), 14)})
               << Section(QStringLiteral("ReportHeaderSection1"), SectionKind::ReportHeader, 0, 22,
                          {Title(QStringLiteral("InvoiceTitle"), QStringLiteral("TAX INVOICE (NIL GST)"), 4)})
               << Section(QStringLiteral("ReportHeaderSection2"), SectionKind::ReportHeader, 0, 82,
                          Particulars(0, 84,
                                      Bill_Rows(150) + Transport_Rows(150)
                                          + QVector<Particular>{{QStringLiteral("ConsigneeCaption"),
                                                                 QStringLiteral("Consignee :"),
                                                                 {Value_Field(QStringLiteral("Consignee"),
                                                                              QStringLiteral("inv.Consignee"), 86, 150)}}})
                              + Particulars(240, 80, buyer + QVector<Particular>{Gstin_Row(), Supply_Row(), Reverse_Charge_Row()}))
               << Section(QStringLiteral("ReportHeaderSection3"), SectionKind::ReportHeader, 0, 18, Heads(columns))
               << Continued_Head(QStringLiteral("Invoice No :"), QStringLiteral("inv.BILLNO"), Heads(columns))
               << Section(QStringLiteral("Section3"), SectionKind::Detail, 0, 14, Cells(columns))
               << Section(QStringLiteral("ReportFooterSection1"), SectionKind::ReportFooter, 0, 18, Totals(22, totals));
    // Takes the charge number counted from 1, while the array counts from 0: charge(4) uses
    // ReportFooterCharge4, the entry at index 3.
    const auto charge = [](int n) { return Charge_Line(QLatin1String(Nil_Charge_Sections[n - 1]), n); };
    // The footers are added in the order they are to print: charges 1 to 3, the tax parts, charges
    // 4 to 6, then the invoice total. This keeps the figures above the total in the order in which
    // they make it up.
    d.sections << charge(1) << charge(2) << charge(3)
               << Rate_Part_Lines({QStringLiteral("ReportFooterSection2"), QStringLiteral("ReportFooterSection3"),
                                   QStringLiteral("ReportFooterSection7")},
                                  QStringLiteral("Line"), QStringLiteral("inv"))
               << charge(4) << charge(5) << charge(6)
               << Net_Line(QStringLiteral("ReportFooterSection4"), QStringLiteral("Invoice Total"), QStringLiteral("NetAmount"),
                           QStringLiteral("inv.FinalAmt"))
               << Amount_In_Words_Section()
               << Section(QStringLiteral("ReportFooterSection6"), SectionKind::ReportFooter, 0, 72, Terms(6, 11) + Signature(56));
    d.sections << Page_Count_Footer();
    return d;
}

// The delivery challan of a goods invoice: one line per invoice line, with
// the sales job order it was drawn on.
ReportDef Goods_Delivery_Challan_Document()
{
    ReportDef d = Document(QStringLiteral("dc"));
    Preset_Formulas(d, 10,
                    {{1, QStringLiteral("CompanyName")}, {2, QStringLiteral("CompanyAddress")}, {3, QStringLiteral("CompanyContact")},
                     {9, QStringLiteral("CompanyCstNo")}, {10, QStringLiteral("CompanyTaxNo")}});
    // Each number brings its own caption and vanishes with it when empty. With tax number 11 and
    // CST number 22 the line reads "GSTIN : 11   CST No : 22"; without the second it is just
    // "GSTIN : 11". The caption is a separate formula so that Prepare_Gst_Print can change it to
    // TIN.
    d.formulas << FormulaDef{QStringLiteral("TaxNumbers"),
                             QStringLiteral("(if {@CompanyTaxNo} = \"\" then \"\" else {@TaxNoCaption} & {@CompanyTaxNo})"
                                            " & (if {@CompanyCstNo} = \"\" then \"\" else \"   CST No : \" & {@CompanyCstNo})")}
               << FormulaDef{QStringLiteral("TaxNoCaption"), QStringLiteral("\"GSTIN : \"")}
               << Party_City_Formula(QStringLiteral("dc"))
               << FormulaDef{QStringLiteral("TotalQty"), Quantity_Total_Formula(QStringLiteral("dc"))};
    // Both values come from the order columns that Goods_Delivery_Challan_Sql adds to the shared
    // challan query. The number runs from 92 to 152 and the date starts at 154, so they share one
    // row.
    const QVector<Particular> order = {{QStringLiteral("OrderCaption"),
                                        QStringLiteral("Order No / Date :"),
                                        {Value_Field(QStringLiteral("OrderNo"), QStringLiteral("dc.PartyPONo"), 92, 60),
                                         Value_Field(QStringLiteral("OrderDate"), QStringLiteral("dc.PODate"), 154, 70)}}};
    // Each line's quantity beside its unit (the pieces of a CMT line), and
    // what a CMT line measures: headed only where the invoice has such lines.
    d.formulas << FormulaDef{QStringLiteral("MeasureHeading"),
                             QStringLiteral("if IsNull({dc.MeasureTotals}) then \"\" else \"Measure\"")};
    const QVector<Column> columns = Side_By_Side(
        {Item_Code_Column(), Description_Column(0),
         {QStringLiteral("HeadDesc1"), QStringLiteral("Details"), Field(QStringLiteral("Desc1"), QStringLiteral("dc.Desc1"), 0, 0, 80),
          false, 80},
         Qty_Column(0, Largest_Quantity_Width(false), QStringLiteral("dc.Qty")),
         Unit_Column(0, Paper_Unit_Width, QStringLiteral("dc.QtyUnit")),
         Measure_Column(0, 96, QStringLiteral("dc.MeasureText"), QStringLiteral("@MeasureHeading"))});
    const QVector<ObjectDef> totals = {Quantity_Total(columns[3], QStringLiteral("TotalQty"), 114)};
    Size_Lines_By_What_They_Print(d, columns, totals);
    d.sections << Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 0, 84,
                          Company_Heading(QStringLiteral("CompanyContact"))
                              << Centred(QStringLiteral("TaxNumbers"), 46, 9, true)
                              << Title(QStringLiteral("Title"), QStringLiteral("DELIVERY CHALLAN"), 64))
               << Section(QStringLiteral("ReportHeaderSection1"), SectionKind::ReportHeader, 0, 70,
                          Particulars(0, 90, Challan_Rows() + order + Challan_Transport_Rows())
                              + Challan_Party_Particulars(Challan_Party_Rows(Formula(QStringLiteral("PartyCity"), 302, 0, 237))))
               << Challan_Lines(columns,
                                Totals(72, totals) + Load_Line(QStringLiteral("dc"), 18)
                                    << Receiver(66) << Signatory(66),
                                86);
    return d;
}

} // namespace

// Returns one row per invoice line, with the header repeated on each, in the order of the lines'
// own numbers. Party, lines and items are inner joins, so an invoice with no lines yields no rows.
// With cmtLines the unit comes from the item and the measures are selected; otherwise the unit
// comes from the line and the totals per unit are selected. The layout built with the same flag
// expects exactly that set.
QString Gst_Invoice_Print_Sql(qint32 id, bool cmtLines)
{
    // Masters a line merely names (its unit, its item's group) and the
    // header's rate class, which the first design has none of, are joined
    // so that a line or an invoice without them still prints.
    return QStringLiteral(
               " SELECT TaxableAmt,")
        + (cmtLines ? QStringLiteral("CFT,LQ.MeasureText,LQ.OwnMeasure,LD.OwnMeasures,LD.MeasureTotals,") : QString())
        + QStringLiteral(
               "HSNNo,Consignee,C_Add1,C_Add2,C_Add3,ToStation,TransportName,drivername,LicenseNo,Rateper,Partypono,podate,"
               "i.name as GroupName,INV_MAST.AUTOTRNO,BILLNO,BILLDATE,BILLTYPE,TRANTYPE,ORDERNO,ORDERDATE,DeliveryNo,DeliveryDate,"
               "VEHICLENO,M.AC_NAME,F_ADD1,F_ADD2,F_ADD3,M.F_ADD4,F_CITY,F_STATE,GSTNo, ")
        + Gst_Invoice_Columns()
        + QStringLiteral(
               ",I3.TAXNAME AS TAXNAME3,T3AMT,I6.TAXNAME AS TAXNAME6,T6AMT,INV_MAST.EntryMode,INV_SUB.TaxPer AS LineTaxPer,"
               "INV_SUB.TaxAmt AS LineTax,")
        + (cmtLines ? QString() : QStringLiteral("QU.QtyUnits,QU.QtyTotals,"))
        + Place_Of_Supply_Column(QStringLiteral("M"))
        + QStringLiteral(
               "  FROM INV_MAST INNER JOIN MASTER M ON M.AUTOTRNO=INV_MAST.PARTYAUTO INNER JOIN INV_SUB ON INV_MAST.AUTOTRNO=INV_SUB.MAINAUTO"
               " inner join ITEMMASTER ON INV_SUB.ITEMAUTO=ITEMMASTER.AUTOTRNO LEFT JOIN UNITMAST U ON U.AUTOTRNO=")
        + (cmtLines ? QStringLiteral("ITEMMASTER.UNITAUTO") : QStringLiteral("INV_SUB.UNITAUTO"))
        + QStringLiteral(
               "  LEFT JOIN FORMMAST F ON F.AUTOTRNO=INV_MAst.TAXAUTO LEFT JOIN INVTAX I1 ON INV_MAST.T1AUTO=I1.AUTOTRNO LEFT JOIN INVTAX I2"
               " ON INV_MAST.T2AUTO=I2.AUTOTRNO LEFT JOIN INVTAX I3 ON INV_MAST.T3AUTO=I3.AUTOTRNO LEFT JOIN INVTAX I4 ON"
               " INV_MAST.T4AUTO=I4.AUTOTRNO LEFT JOIN INVTAX I5 ON INV_MAST.T5AUTO=I5.AUTOTRNO LEFT JOIN INVTAX I6 ON"
               " INV_MAST.T6AUTO=I6.AUTOTRNO ")
        + QStringLiteral(
               "  left join itemgroupmaster i on i.autotrno=itemmaster.grpauto  left join po_main on po_main.Autotrno=inv_mast.orderauto ")
        + (cmtLines ? Line_Quantities_Join(id, QStringLiteral("INV_SUB.Autotrno")) + Invoice_Load_Join(id, QStringLiteral("INV_MAST.AUTOTRNO"))
                    : Quantity_Per_Unit_Join(id, false, QStringLiteral("INV_MAST.AUTOTRNO")))
        + QStringLiteral(" WHERE INV_MAST.AUTOTRNO=") + QString::number(id) + QStringLiteral(" Order by INV_SUB.Autotrno");
}

QString Nil_Gst_Invoice_Print_Sql(qint32 id)
{
    // The aliases are what the layout reads: the header's Amount becomes BaseAmt for the goods
    // total and NetAmount becomes FinalAmt for the invoice total. They also keep the header's
    // Amount apart from the line's, which is selected under its own name.
    return QStringLiteral(
               "SELECT OpRate,ToStation,TranType,Inv_Mast.BillNo,Billdate,TransportName,VehicleNo,Consignee,C_Add1,C_Add2,C_Add3,"
               "Master.ac_Name, F_Add1,F_Add2,F_Add3,F_Add4,F_City,F_State,Phone1,Mobile,GSTNo,Itemdesc,Desc1,HSNNo,"
               "")
        + Line_Unit_Sql(QStringLiteral("Inv_Sub"), QStringLiteral("UnitMast"), QStringLiteral("Name")) + QStringLiteral(" as UnitName, ")
        + QStringLiteral(
               " Qty,Rate,Inv_Sub.RatePer,Inv_Sub.Amount,Inv_Mast.TaxPer,Inv_Mast.TaxPer1,Inv_Mast.TaxPer2,Inv_Mast.TaxPer3, inv_Mast.TaxAmt1 as CGST,"
               "inv_Mast.TaxAmt2 as SGST,inv_Mast.TaxAmt3 as IGST,Inv_Mast.Amount as BaseAmt,T1Amt,T2Amt,T3Amt,  ")
        + QStringLiteral(" Inv_Mast.NetAmount as FinalAmt,i1.TaxName as TaxName1,i2.TaxName as TaxName2,i3.TaxName as TaxName3, ")
        // Charges 4 to 6 come after the tax; they print too.
        + QStringLiteral("T4Amt,T5Amt,T6Amt,i4.TaxName as TaxName4,i5.TaxName as TaxName5,i6.TaxName as TaxName6,"
                         "QU.QtyUnits,QU.QtyTotals,")
        + Place_Of_Supply_Column(QStringLiteral("Master"))
        + QStringLiteral(
               " from Inv_mast inner Join Master On Master.Autotrno=Inv_Mast.PartyAuto inner join Inv_sub on"
               " inv_sub.MainAuto=Inv_mast.Autotrno Left Join FormMast on FormMast.Autotrno=Inv_Mast.TaxAuto ")
        + QStringLiteral(
               " inner join Itemmaster on itemmaster.Autotrno=inv_sub.itemauto left join unitmast on unitmast.Autotrno=inv_sub.UnitAuto"
               " LEFT JOIN INVTAX I1 ON INV_MAST.T1AUTO=I1.AUTOTRNO ")
        + QStringLiteral(" LEFT JOIN INVTAX I2 ON INV_MAST.T2AUTO=I2.AUTOTRNO LEFT JOIN INVTAX I3 ON INV_MAST.T3AUTO=I3.AUTOTRNO")
        + QStringLiteral(" LEFT JOIN INVTAX I4 ON INV_MAST.T4AUTO=I4.AUTOTRNO LEFT JOIN INVTAX I5 ON INV_MAST.T5AUTO=I5.AUTOTRNO"
                         " LEFT JOIN INVTAX I6 ON INV_MAST.T6AUTO=I6.AUTOTRNO")
        + Quantity_Per_Unit_Join(id, false, QStringLiteral("Inv_Mast.Autotrno"))
        + QStringLiteral("  where inv_mast.autotrno=") + QString::number(id) + QStringLiteral(" Order by Inv_Sub.Autotrno");
}

// Adds the customer's order number and date to the shared challan query. The order is a left join,
// so an invoice drawn on no order still gets its challan, with those two values null.
QString Goods_Delivery_Challan_Sql(qint32 id)
{
    return Invoice_Challan_Sql(id, QStringLiteral("PartyPONo,PODate"),
                               QStringLiteral(" left join po_main on po_main.autotrno=inv_mast.orderauto"));
}

void Register_Gst_Invoice_Documents()
{
    static bool done = false;
    if (done)
        return;
    // Set before the registrations, so a call that came back here while they run would return at
    // once. Later prints skip the whole block, and Prepare_Gst_Print can call this function every
    // time.
    done = true;
    Register_Invoice_Documents(); // the side documents the windows share
    Register_Report_Document(Goods_Key, [] { return Gst_Invoice_Document(false); });
    Register_Report_Document(Cmt_Key, [] { return Gst_Invoice_Document(true); });
    Register_Report_Document(Nil_Key, Nil_Gst_Invoice_Document);
    Register_Report_Document(Challan_Key, Goods_Delivery_Challan_Document);
    // The query is built inside the block, not at registration, so each run reads the
    // Report_Doc_Id of the moment. Built outside, it would keep the id that stood there when the
    // documents were first registered.
    Register_Binding_Block(Goods_Key, [] { return Bind_Year_Document(Goods_Key, Gst_Invoice_Print_Sql(Report_Doc_Id, false)); });
    Register_Binding_Block(Cmt_Key, [] { return Bind_Year_Document(Cmt_Key, Gst_Invoice_Print_Sql(Report_Doc_Id, true)); });
    Register_Binding_Block(Nil_Key, [] {
        Report *rep = Bind_Year_Document(Nil_Key, Nil_Gst_Invoice_Print_Sql(Report_Doc_Id));
        // The viewer's own heading of this document.
        rep->setFormulaText(1, Formula_Text(Company_Name));
        // ProperCase has to be part of the formula, around the quoted text, for the report to
        // apply it. Passing the whole expression through Formula_Text would print the word
        // ProperCase itself.
        rep->setFormulaText(2, QStringLiteral("ProperCase(") + Formula_Text(Company_Address) + ')');
        rep->setFormulaText(3, QStringLiteral("ProperCase(") + Formula_Text(Company_Address2) + ')');
        rep->setFormulaText(4, Formula_Text(QStringLiteral("Phone : ") + Company_Phone));
        rep->setFormulaText(9, Formula_Text(QStringLiteral("OUR GSTIN : ") + Company_Gstin));
        // The six terms lines take formulas 10 to 15: Company_Tc_No[0] goes to 10 and
        // Company_Tc_No[5] to 15. Formula 7, the amount in words, is left for Prepare_Gst_Print,
        // which knows the invoice.
        for (int n = 0; n < 6; ++n)
            rep->setFormulaText(10 + n, Formula_Text(Company_Tc_No[n]));
        return rep;
    });
    Register_Binding_Block(Challan_Key,
                           [] { return Bind_Year_Document(Challan_Key, Goods_Delivery_Challan_Sql(Report_Doc_Id)); });
}

QString Gst_Print_Key(const Print_Choice &choice, const Print_Context &context)
{
    // The nil GST layout replaces only the goods layout, and only for entry mode 2. Case and outer
    // spaces do not matter, so " nil gst " matches. The same bill type in entry mode 1 keeps the
    // goods layout, as any other key keeps its own.
    if (choice.reportKey == Goods_Key && context.entryMode == 2 && context.billType.trimmed().toUpper() == QLatin1String("NIL GST"))
        return Nil_Key;
    return choice.reportKey;
}

void Prepare_Gst_Print(const Print_Choice &choice, const Print_Context &context)
{
    Register_Gst_Invoice_Documents();
    const QString key = Gst_Print_Key(choice, context);
    const qint32 id = context.id;
    if (key != Goods_Key && key != Cmt_Key && key != Nil_Key && key != Challan_Key) {
        // The forest pass, the freight note and form 402 as every invoice window presets them.
        Print_Choice shared = choice;
        shared.reportKey = key;
        Prepare_Invoice_Print(shared, id, context.charges);
        return;
    }
    // Both globals are set before the instance is asked for, because the binding blocks read
    // Report_Doc_Id when they run.
    Report_Key = key;
    Report_Doc_Id = id;
    Report &rep = Report_Instance(key);
    auto set = [&](int n, const QString &value) { rep.setFormulaText(n, Formula_Text(value)); };
    const bool letterpad = choice.kind == Print_Choice::Letterpad_Invoice;
    if (key == Challan_Key) {
        set(1, Company_Name);
        set(2, Company_Address);
        set(3, QStringLiteral("Phone No-") + Company_Phone + QStringLiteral(" E-Mail-") + Company_Email);
        // The first design's and the VAT era's challans name the company's
        // sales-tax numbers, the VAT era's under its TIN.
        const bool salesTax = context.entryMode != 2;
        set(10, salesTax ? Company_Gst_No : Company_Gstin);
        set(9, salesTax ? Company_Cst_No : QString());
        // Entry mode 0 prints TIN with the sales-tax numbers, mode 1 prints GSTIN with them, and
        // mode 2 prints GSTIN with the company's GSTIN and an empty CST number, which makes
        // TaxNumbers drop that part.
        rep.setFormulaText(QStringLiteral("TaxNoCaption"), Formula_Text(context.entryMode == 0 ? QStringLiteral("TIN : ")
                                                                                                   : QStringLiteral("GSTIN : ")));
        return;
    }
    // Fetched only past the challan's return, since a challan shows no amount. Both kinds of
    // invoice spell out the stored NetAmount.
    const QString words = Stored_Amount_In_Words(id, QStringLiteral("NetAmount"));
    rep.setFormulaText(QStringLiteral("CompanyState"), Formula_Text(Seller_State_Line()));
    if (key == Nil_Key) {
        rep.setSuppress(QStringLiteral("PageHeaderSection1"), letterpad);
        rep.setSuppress(QStringLiteral("PageHeaderSection7"), !letterpad);
        rep.setFormulaText(7, QStringLiteral("ProperCase(") + Formula_Text(words) + ')');
        // The test is for exactly zero, so a negative charge, say -50, still prints its line. The
        // amounts come from the print context, not from the query's rows.
        for (int n = 0; n < 6; ++n)
            rep.setSuppress(QLatin1String(Nil_Charge_Sections[n]), context.charges[n] == 0);
        return;
    }
    const bool cmt = key == Cmt_Key;
    set(1, Company_Name);
    set(2, Company_Address);
    set(3, Company_Address2);
    set(13, QStringLiteral("Phone : ") + Company_Phone);
    set(14, QStringLiteral("GSTIN : ") + Company_Gstin);
    set(cmt ? 17 : 15, Company_Tc_No[0]);
    set(cmt ? 18 : 16, Company_Tc_No[1]);
    set(8, words);
    if (!cmt)
        rep.setText(QStringLiteral("QtyHeading"), QStringLiteral("QTY"));
    // On a letterpad these three heading sections give way to the empty PageHeaderSection7, and on
    // plain paper the reverse, so the page never carries both a printed heading and the space for
    // one.
    for (const char *section : {"PageHeaderSection2", "PageHeaderSection1", "PageHeaderSection6"})
        rep.setSuppress(QLatin1String(section), letterpad);
    rep.setSuppress(QStringLiteral("PageHeaderSection7"), !letterpad);
    const bool firstDesign = context.entryMode == 1;
    // With charges 100, 0, 50, 20, 0, 0 the first design hides charges 1 to 3 here and prints 100
    // and 50 after the tax, while 20 stays in its usual section. In the other designs all three
    // amounts print from Charge_Sections and the after-tax sections are hidden.
    for (int n = 0; n < 6; ++n)
        rep.setSuppress(QLatin1String(Charge_Sections[n]), context.charges[n] == 0 || (n < 3 && firstDesign));
    for (int n = 0; n < 3; ++n)
        rep.setSuppress(QLatin1String(Charge_Sections_After_Tax[n]), context.charges[n] == 0 || !firstDesign);
    // Central and state GST, or integrated GST: the lines of the other kind stay out.
    const bool integrated = context.billType.trimmed().toUpper() == QLatin1String("IGST");
    rep.setSuppress(QStringLiteral("ReportFooterSection3"), integrated);
    rep.setSuppress(QStringLiteral("ReportFooterSection7"), integrated);
    rep.setSuppress(QStringLiteral("ReportFooterSection8"), !integrated);
}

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
using namespace document_parts;

namespace {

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
const char *const Nil_Charge_Sections[6] = {"PageFooterSection14", "ReportFooterCharge2", "ReportFooterCharge3",
                                            "ReportFooterCharge4", "ReportFooterCharge5", "ReportFooterCharge6"};

ObjectDef Special(const QString &name, const QString &what, double x, double width)
{
    ObjectDef o = Text(name, QString(), x, width);
    o.kind = ObjectDef::Special;
    o.source = what;
    return o;
}

// One figure line of the footer: a caption on the left of the figure.
SectionDef Figure_Line(const QString &section, const ObjectDef &caption, const ObjectDef &figure, bool bold = false)
{
    ObjectDef l = caption, r = figure;
    l.bold = r.bold = bold;
    return Section(section, SectionKind::ReportFooter, 14, {l, r});
}

// The amount in words on a line of its own: the longest amounts take the
// page's whole width.
SectionDef Amount_In_Words_Section()
{
    return Section(QStringLiteral("ReportFooterSection5"), SectionKind::ReportFooter, 34,
                   {Text(QStringLiteral("WordsCaption"), QStringLiteral("Amount in words :"), 0, 120, 9, false, Qt::AlignLeft, 4),
                    Words(Formula(QStringLiteral("AmountInWords"), 0, Page_Width, Qt::AlignLeft, 17, 8, true))});
}

// The bill's particulars on the left and the buyer's on the right, read
// from the first line of the invoice.
SectionDef Bill_And_Buyer(const QString &t, bool consignee)
{
    auto f = [&](const char *column) { return t + '.' + QLatin1String(column); };
    QVector<ObjectDef> o = {
        Text(QStringLiteral("BillNoCaption"), QStringLiteral("Invoice No :"), 0, 84),
        Field(QStringLiteral("BillNo"), f("BILLNO"), 86, 150, -1, Qt::AlignLeft, 0, 9, true),
        Text(QStringLiteral("BillDateCaption"), QStringLiteral("Date :"), 0, 84, 9, false, Qt::AlignLeft, 13),
        Field(QStringLiteral("BillDate"), f("BILLDATE"), 86, 150, -1, Qt::AlignLeft, 13),
        Text(QStringLiteral("DcCaption"), QStringLiteral("DC No / Date :"), 0, 84, 9, false, Qt::AlignLeft, 26),
        Field(QStringLiteral("DeliveryNo"), f("DeliveryNo"), 86, 56, -1, Qt::AlignLeft, 26),
        Field(QStringLiteral("DeliveryDate"), f("DeliveryDate"), 144, 70, -1, Qt::AlignLeft, 26),
        Text(QStringLiteral("OrderCaption"), QStringLiteral("Order No / Date :"), 0, 84, 9, false, Qt::AlignLeft, 39),
        Field(QStringLiteral("OrderNo"), f("ORDERNO"), 86, 56, -1, Qt::AlignLeft, 39),
        Field(QStringLiteral("OrderDate"), f("ORDERDATE"), 144, 70, -1, Qt::AlignLeft, 39),
        Text(QStringLiteral("VehicleCaption"), QStringLiteral("Vehicle No :"), 0, 84, 9, false, Qt::AlignLeft, 52),
        Field(QStringLiteral("VehicleNo"), f("VEHICLENO"), 86, 150, -1, Qt::AlignLeft, 52),
        Text(QStringLiteral("TransportCaption"), QStringLiteral("Transport :"), 0, 84, 9, false, Qt::AlignLeft, 65),
        Field(QStringLiteral("TransportName"), f("TransportName"), 86, 150, -1, Qt::AlignLeft, 65),
        Text(QStringLiteral("PartyCaption"), QStringLiteral("Buyer :"), 250, 70, 9, true),
        Field(QStringLiteral("PartyName"), f("AC_NAME"), 322, 217, -1, Qt::AlignLeft, 0, 9, true),
        Field(QStringLiteral("PartyAddress1"), f("F_ADD1"), 322, 217, -1, Qt::AlignLeft, 13),
        Field(QStringLiteral("PartyAddress2"), f("F_ADD2"), 322, 217, -1, Qt::AlignLeft, 26),
        Formula(QStringLiteral("PartyCity"), 322, 217, Qt::AlignLeft, 39),
        Text(QStringLiteral("PartyGstinCaption"), QStringLiteral("GSTIN :"), 250, 70, 9, false, Qt::AlignLeft, 52),
        Field(QStringLiteral("PartyGstin"), f("GSTNo"), 322, 217, -1, Qt::AlignLeft, 52, 9, true),
        Text(QStringLiteral("SupplyCaption"), QStringLiteral("Place of Supply :"), 250, 70, 9, false, Qt::AlignLeft, 65),
        Field(QStringLiteral("PlaceOfSupply"), f("SupplyPlace"), 322, 217, -1, Qt::AlignLeft, 65)};
    double height = 82;
    if (consignee) {
        o << Text(QStringLiteral("ConsigneeCaption"), QStringLiteral("Consignee :"), 250, 70, 9, false, Qt::AlignLeft, 78)
          << Field(QStringLiteral("Consignee"), f("Consignee"), 322, 217, -1, Qt::AlignLeft, 78)
          << Field(QStringLiteral("ConsigneeAddress"), f("C_Add1"), 322, 217, -1, Qt::AlignLeft, 91);
        height = 108;
    }
    return Section(QStringLiteral("ReportHeaderSection2"), SectionKind::ReportHeader, height, o);
}

// The tax invoice of general goods (and of the first design's lines with
// their own GST) or of CMT lines. Formula fields as the windows preset them;
// the heading in sections 1, 2 and 6, the letterpad's space in section 7.
ReportDef Gst_Invoice_Document(bool cmt)
{
    ReportDef d = Document(QStringLiteral("inv"));
    QMap<int, QString> names = {{1, QStringLiteral("CompanyName")}, {2, QStringLiteral("CompanyAddress")},
                                {3, QStringLiteral("CompanyAddress2")}, {8, QStringLiteral("AmountInWords")},
                                {13, QStringLiteral("CompanyPhone")}, {14, QStringLiteral("CompanyGstin")}};
    names.insert(cmt ? 17 : 15, QStringLiteral("Terms1"));
    names.insert(cmt ? 18 : 16, QStringLiteral("Terms2"));
    Preset_Formulas(d, cmt ? 18 : 16, names);
    const QString firstDesign = QStringLiteral("{inv.EntryMode} = 1");
    d.formulas << FormulaDef{QStringLiteral("PartyCity"), QStringLiteral("{inv.F_CITY} & \"  \" & {inv.F_STATE}")}
               // The first design's lines carry their own rates: the parts are shown without one.
               << FormulaDef{QStringLiteral("CgstCaption"), QStringLiteral("if {inv.BILLTYPE} = 2 then \"\" else if ") + firstDesign
                                                              + QStringLiteral(" then \"CGST\" else \"CGST @ \" & ToText({inv.TaxPer1},2,\"\") & \" %\"")}
               << FormulaDef{QStringLiteral("CgstAmount"), QStringLiteral("if {inv.BILLTYPE} = 2 then \"\" else ToText({inv.CGST},2,\",\")")}
               << FormulaDef{QStringLiteral("SgstCaption"), QStringLiteral("if {inv.BILLTYPE} = 2 then \"\" else if ") + firstDesign
                                                              + QStringLiteral(" then \"SGST\" else \"SGST @ \" & ToText({inv.TaxPer2},2,\"\") & \" %\"")}
               << FormulaDef{QStringLiteral("SgstAmount"), QStringLiteral("if {inv.BILLTYPE} = 2 then \"\" else ToText({inv.SGST},2,\",\")")}
               << FormulaDef{QStringLiteral("IgstCaption"), QStringLiteral("if {inv.BILLTYPE} <> 2 then \"\" else if ") + firstDesign
                                                              + QStringLiteral(" then \"IGST\" else \"IGST @ \" & ToText({inv.TaxPer},2,\"\") & \" %\"")}
               << FormulaDef{QStringLiteral("IgstAmount"), QStringLiteral("if {inv.BILLTYPE} = 2 then ToText({inv.IGST},2,\",\") else \"\"")}
               << FormulaDef{QStringLiteral("TaxableValue"), QStringLiteral("if ") + firstDesign
                                                               + QStringLiteral(" then {inv.MAINAMOUNT} else {inv.TaxableAmt}")}
               << FormulaDef{QStringLiteral("GstPerHeading"), QStringLiteral("if ") + firstDesign + QStringLiteral(" then \"GST %\" else \"\"")}
               << FormulaDef{QStringLiteral("LineGstPer"), QStringLiteral("if ") + firstDesign
                                                             + QStringLiteral(" then ToText({inv.LineTaxPer},2,\"\") else \"\"")}
               << FormulaDef{QStringLiteral("TotalQty"), QStringLiteral("Sum({inv.qTY})")}
               << FormulaDef{QStringLiteral("TotalCmt"), QStringLiteral("Sum({inv.CFT})")}
               << FormulaDef{QStringLiteral("ForCompany"), QStringLiteral("\"For \" & {@CompanyName}")}
               << FormulaDef{QStringLiteral("CompanyGstinOnLetterpad"), QStringLiteral("{@CompanyGstin}")}
               << FormulaDef{QStringLiteral("CompanyState"), QStringLiteral("\"\"")}
               << FormulaDef{QStringLiteral("CompanyStateOnLetterpad"), QStringLiteral("{@CompanyState}")};
    // Sr, goods, HSN, quantity, unit, CMT, rate, GST %, amount.
    const double c[] = {0, 22, 174, 220, 274, 310, 362, 420, 462};
    const double amountWidth = Page_Width - c[8];
    ObjectDef qtyHead = Text(QStringLiteral("QtyHeading"), QStringLiteral("Qty"), c[3], 50, 9, true, Qt::AlignRight);
    QVector<ObjectDef> heads = {Text(QStringLiteral("HeadSr"), QStringLiteral("Sr"), c[0], 20, 9, true),
                                Text(QStringLiteral("HeadGoods"), QStringLiteral("Description of Goods"), c[1], 150, 9, true),
                                Text(QStringLiteral("HeadHsn"), QStringLiteral("HSN"), c[2], 44, 9, true),
                                qtyHead,
                                Text(QStringLiteral("HeadUnit"), QStringLiteral("Unit"), c[4], 34, 9, true),
                                Text(QStringLiteral("HeadRate"), QStringLiteral("Rate"), c[6], 56, 9, true, Qt::AlignRight),
                                Formula(QStringLiteral("GstPerHeading"), c[7], 40, Qt::AlignRight, 0, 9, true),
                                Text(QStringLiteral("HeadAmount"), QStringLiteral("Amount"), c[8], amountWidth, 9, true, Qt::AlignRight)};
    QVector<ObjectDef> cells = {Special(QStringLiteral("LineNo"), QStringLiteral("RecordNumber"), c[0], 20),
                                Field(QStringLiteral("ItemDesc"), QStringLiteral("inv.ITEMDESC"), c[1], 150),
                                Field(QStringLiteral("HsnNo"), QStringLiteral("inv.HSNNo"), c[2], 44),
                                Field(QStringLiteral("Qty"), QStringLiteral("inv.qTY"), c[3], 50, -1, Qt::AlignRight),
                                Field(QStringLiteral("UnitCode"), QStringLiteral("inv.UNITCODE"), c[4], 34),
                                Field(QStringLiteral("Rate"), QStringLiteral("inv.rATE"), c[6], 56, 2, Qt::AlignRight),
                                Formula(QStringLiteral("LineGstPer"), c[7], 40, Qt::AlignRight),
                                Field(QStringLiteral("LineAmount"), QStringLiteral("inv.AMOUNT"), c[8], amountWidth, 2, Qt::AlignRight)};
    QVector<ObjectDef> totals = {Text(QStringLiteral("TotalCaption"), QStringLiteral("Total"), c[1], 100, 9, true, Qt::AlignLeft, 2),
                                 Formula(QStringLiteral("TotalQty"), c[3], 50, Qt::AlignRight, 2, 9, true),
                                 Field(QStringLiteral("GoodsAmount"), QStringLiteral("inv.MAINAMOUNT"), c[8], amountWidth, 2,
                                       Qt::AlignRight, 2, 9, true)};
    if (cmt) {
        heads << Text(QStringLiteral("HeadCmt"), QStringLiteral("CMT"), c[5], 50, 9, true, Qt::AlignRight);
        cells << Field(QStringLiteral("Cmt"), QStringLiteral("inv.CFT"), c[5], 50, 4, Qt::AlignRight);
        totals << Formula(QStringLiteral("TotalCmt"), c[5], 50, Qt::AlignRight, 2, 9, true, 4);
    }
    d.sections << Seller_Page_Headers()
               << Section(QStringLiteral("ReportHeaderSection1"), SectionKind::ReportHeader, 22,
                          {Text(QStringLiteral("InvoiceTitle"), QStringLiteral("TAX INVOICE"), 0, Page_Width, 12, true, Qt::AlignHCenter, 4)})
               << Bill_And_Buyer(QStringLiteral("inv"), true)
               << Section(QStringLiteral("ReportHeaderSection3"), SectionKind::ReportHeader, 18, heads)
               << Section(QStringLiteral("Section3"), SectionKind::Detail, 14, cells)
               << Section(QStringLiteral("ReportFooterSection1"), SectionKind::ReportFooter, 18, totals);
    const double caption = 300, figure = 440, figureWidth = Page_Width - 440;
    auto charge = [&](int n, const char *section = nullptr) {
        return Figure_Line(QLatin1String(section ? section : Charge_Sections[n - 1]),
                           Field(QStringLiteral("Charge%1Name").arg(n), QStringLiteral("inv.TAXNAME%1").arg(n), caption, 130),
                           Field(QStringLiteral("Charge%1").arg(n), QStringLiteral("inv.T%1AMT").arg(n), figure, figureWidth, 2, Qt::AlignRight));
    };
    d.sections << charge(1) << charge(2) << charge(3)
               << Figure_Line(QStringLiteral("ReportFooterSection2"), Text(QStringLiteral("TaxableCaption"), QStringLiteral("Taxable Value"), caption, 130),
                              Formula(QStringLiteral("TaxableValue"), figure, figureWidth, Qt::AlignRight, 0, 9, false, 2), true)
               << Figure_Line(QStringLiteral("ReportFooterSection3"), Formula(QStringLiteral("CgstCaption"), caption, 130),
                              Formula(QStringLiteral("CgstAmount"), figure, figureWidth, Qt::AlignRight))
               << Figure_Line(QStringLiteral("ReportFooterSection7"), Formula(QStringLiteral("SgstCaption"), caption, 130),
                              Formula(QStringLiteral("SgstAmount"), figure, figureWidth, Qt::AlignRight))
               << Figure_Line(QStringLiteral("ReportFooterSection8"), Formula(QStringLiteral("IgstCaption"), caption, 130),
                              Formula(QStringLiteral("IgstAmount"), figure, figureWidth, Qt::AlignRight))
               << charge(1, Charge_Sections_After_Tax[0]) << charge(2, Charge_Sections_After_Tax[1])
               << charge(3, Charge_Sections_After_Tax[2]) << charge(4) << charge(5) << charge(6)
               << Section(QStringLiteral("ReportFooterSection4"), SectionKind::ReportFooter, 20,
                          {Text(QStringLiteral("NetCaption"), QStringLiteral("Invoice Total"), caption, 130, 10, true, Qt::AlignLeft, 3),
                           Field(QStringLiteral("NetAmount"), QStringLiteral("inv.NETAMOUNT"), figure, figureWidth, 2, Qt::AlignRight, 3, 10, true)})
               << Amount_In_Words_Section()
               << Section(QStringLiteral("ReportFooterSection6"), SectionKind::ReportFooter, 70,
                          {Formula(QStringLiteral("Terms1"), 0, 300, Qt::AlignLeft, 0, 8),
                           Formula(QStringLiteral("Terms2"), 0, 300, Qt::AlignLeft, 12, 8),
                           Formula(QStringLiteral("ForCompany"), 300, Page_Width - 300, Qt::AlignRight, 0, 9, true),
                           Text(QStringLiteral("Signatory"), QStringLiteral("Authorised Signatory"), 300, Page_Width - 300, 9, false,
                                Qt::AlignRight, 50)});
    return d;
}

// The bill of general goods of bill type NIL GST: the viewer puts the
// company heading, the GSTIN line and the six terms lines in; the window
// the amount in words.
ReportDef Nil_Gst_Invoice_Document()
{
    ReportDef d = Document(QStringLiteral("inv"));
    Preset_Formulas(d, 15,
                    {{1, QStringLiteral("CompanyName")}, {2, QStringLiteral("CompanyAddress")}, {3, QStringLiteral("CompanyAddress2")},
                     {4, QStringLiteral("CompanyPhone")}, {7, QStringLiteral("AmountInWords")}, {9, QStringLiteral("CompanyGstin")},
                     {10, QStringLiteral("Terms1")}, {11, QStringLiteral("Terms2")}, {12, QStringLiteral("Terms3")},
                     {13, QStringLiteral("Terms4")}, {14, QStringLiteral("Terms5")}, {15, QStringLiteral("Terms6")}});
    d.formulas << FormulaDef{QStringLiteral("PartyCity"), QStringLiteral("{inv.F_City} & \"  \" & {inv.F_State}")}
               << FormulaDef{QStringLiteral("TotalQty"), QStringLiteral("Sum({inv.Qty})")}
               << FormulaDef{QStringLiteral("ForCompany"), QStringLiteral("\"For \" & {@CompanyName}")}
               << FormulaDef{QStringLiteral("CgstLine"), QStringLiteral("\"CGST @ \" & ToText({inv.TaxPer1},2,\"\") & \" %\"")}
               << FormulaDef{QStringLiteral("SgstLine"), QStringLiteral("\"SGST @ \" & ToText({inv.TaxPer2},2,\"\") & \" %\"")}
               << FormulaDef{QStringLiteral("IgstLine"), QStringLiteral("\"IGST @ \" & ToText({inv.TaxPer3},2,\"\") & \" %\"")}
               << FormulaDef{QStringLiteral("CompanyState"), QStringLiteral("\"\"")};
    d.sections << Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 64,
                          {Formula(QStringLiteral("CompanyName"), 0, Page_Width, Qt::AlignHCenter, 0, 16, true),
                           Formula(QStringLiteral("CompanyAddress"), 0, Page_Width, Qt::AlignHCenter, 22),
                           Formula(QStringLiteral("CompanyAddress2"), 0, Page_Width, Qt::AlignHCenter, 35),
                           Formula(QStringLiteral("CompanyPhone"), 0, Page_Width, Qt::AlignHCenter, 48)})
               << Section(QStringLiteral("PageHeaderSection7"), SectionKind::PageHeader, 90, {})
               << Section(QStringLiteral("PageHeaderSection8"), SectionKind::PageHeader, 28,
                          {Formula(QStringLiteral("CompanyGstin"), 0, Page_Width, Qt::AlignHCenter, 0, 10, true),
                           Formula(QStringLiteral("CompanyState"), 0, Page_Width, Qt::AlignHCenter, 14)})
               << Section(QStringLiteral("ReportHeaderSection1"), SectionKind::ReportHeader, 22,
                          {Text(QStringLiteral("InvoiceTitle"), QStringLiteral("TAX INVOICE (NIL GST)"), 0, Page_Width, 12, true,
                                Qt::AlignHCenter, 4)})
               << Section(QStringLiteral("ReportHeaderSection2"), SectionKind::ReportHeader, 82,
                          {Text(QStringLiteral("BillNoCaption"), QStringLiteral("Invoice No :"), 0, 84),
                           Field(QStringLiteral("BillNo"), QStringLiteral("inv.BillNo"), 86, 150, -1, Qt::AlignLeft, 0, 9, true),
                           Text(QStringLiteral("BillDateCaption"), QStringLiteral("Date :"), 0, 84, 9, false, Qt::AlignLeft, 13),
                           Field(QStringLiteral("BillDate"), QStringLiteral("inv.Billdate"), 86, 150, -1, Qt::AlignLeft, 13),
                           Text(QStringLiteral("VehicleCaption"), QStringLiteral("Vehicle No :"), 0, 84, 9, false, Qt::AlignLeft, 26),
                           Field(QStringLiteral("VehicleNo"), QStringLiteral("inv.VehicleNo"), 86, 150, -1, Qt::AlignLeft, 26),
                           Text(QStringLiteral("TransportCaption"), QStringLiteral("Transport :"), 0, 84, 9, false, Qt::AlignLeft, 39),
                           Field(QStringLiteral("TransportName"), QStringLiteral("inv.TransportName"), 86, 150, -1, Qt::AlignLeft, 39),
                           Text(QStringLiteral("ConsigneeCaption"), QStringLiteral("Consignee :"), 0, 84, 9, false, Qt::AlignLeft, 52),
                           Field(QStringLiteral("Consignee"), QStringLiteral("inv.Consignee"), 86, 150, -1, Qt::AlignLeft, 52),
                           Text(QStringLiteral("PartyCaption"), QStringLiteral("Buyer :"), 250, 70, 9, true),
                           Field(QStringLiteral("PartyName"), QStringLiteral("inv.ac_Name"), 322, 217, -1, Qt::AlignLeft, 0, 9, true),
                           Field(QStringLiteral("PartyAddress1"), QStringLiteral("inv.F_Add1"), 322, 217, -1, Qt::AlignLeft, 13),
                           Formula(QStringLiteral("PartyCity"), 322, 217, Qt::AlignLeft, 26),
                           Text(QStringLiteral("PartyGstinCaption"), QStringLiteral("GSTIN :"), 250, 70, 9, false, Qt::AlignLeft, 39),
                           Field(QStringLiteral("PartyGstin"), QStringLiteral("inv.GSTNo"), 322, 217, -1, Qt::AlignLeft, 39, 9, true),
                           Text(QStringLiteral("SupplyCaption"), QStringLiteral("Place of Supply :"), 250, 70, 9, false, Qt::AlignLeft, 52),
                           Field(QStringLiteral("PlaceOfSupply"), QStringLiteral("inv.SupplyPlace"), 322, 217, -1, Qt::AlignLeft, 52)})
               << Section(QStringLiteral("ReportHeaderSection3"), SectionKind::ReportHeader, 18,
                          {Text(QStringLiteral("HeadSr"), QStringLiteral("Sr"), 0, 20, 9, true),
                           Text(QStringLiteral("HeadGoods"), QStringLiteral("Description of Goods"), 22, 190, 9, true),
                           Text(QStringLiteral("HeadHsn"), QStringLiteral("HSN"), 214, 50, 9, true),
                           Text(QStringLiteral("HeadQty"), QStringLiteral("Qty"), 266, 60, 9, true, Qt::AlignRight),
                           Text(QStringLiteral("HeadUnit"), QStringLiteral("Unit"), 330, 60, 9, true),
                           Text(QStringLiteral("HeadRate"), QStringLiteral("Rate"), 392, 66, 9, true, Qt::AlignRight),
                           Text(QStringLiteral("HeadAmount"), QStringLiteral("Amount"), 460, Page_Width - 460, 9, true, Qt::AlignRight)})
               << Section(QStringLiteral("Section3"), SectionKind::Detail, 14,
                          {Special(QStringLiteral("LineNo"), QStringLiteral("RecordNumber"), 0, 20),
                           Field(QStringLiteral("ItemDesc"), QStringLiteral("inv.Itemdesc"), 22, 190),
                           Field(QStringLiteral("HsnNo"), QStringLiteral("inv.HSNNo"), 214, 50),
                           Field(QStringLiteral("Qty"), QStringLiteral("inv.Qty"), 266, 60, -1, Qt::AlignRight),
                           Field(QStringLiteral("UnitName"), QStringLiteral("inv.UnitName"), 330, 60),
                           Field(QStringLiteral("Rate"), QStringLiteral("inv.Rate"), 392, 66, 2, Qt::AlignRight),
                           Field(QStringLiteral("LineAmount"), QStringLiteral("inv.Amount"), 460, Page_Width - 460, 2, Qt::AlignRight)})
               << Section(QStringLiteral("ReportFooterSection1"), SectionKind::ReportFooter, 18,
                          {Text(QStringLiteral("TotalCaption"), QStringLiteral("Total"), 22, 100, 9, true, Qt::AlignLeft, 2),
                           Formula(QStringLiteral("TotalQty"), 266, 60, Qt::AlignRight, 2, 9, true),
                           Field(QStringLiteral("GoodsAmount"), QStringLiteral("inv.BaseAmt"), 460, Page_Width - 460, 2, Qt::AlignRight, 2, 9,
                                 true)});
    const double caption = 300, figure = 440, figureWidth = Page_Width - 440;
    auto charge = [&](int n) {
        return Figure_Line(QLatin1String(Nil_Charge_Sections[n - 1]),
                           Field(QStringLiteral("Charge%1Name").arg(n), QStringLiteral("inv.TaxName%1").arg(n), caption, 130),
                           Field(QStringLiteral("Charge%1").arg(n), QStringLiteral("inv.T%1Amt").arg(n), figure, figureWidth, 2,
                                 Qt::AlignRight));
    };
    d.sections << charge(1) << charge(2) << charge(3);
    d.sections << Figure_Line(QStringLiteral("ReportFooterSection2"), Formula(QStringLiteral("CgstLine"), caption, 130),
                              Field(QStringLiteral("Cgst"), QStringLiteral("inv.CGST"), figure, figureWidth, 2, Qt::AlignRight))
               << Figure_Line(QStringLiteral("ReportFooterSection3"), Formula(QStringLiteral("SgstLine"), caption, 130),
                              Field(QStringLiteral("Sgst"), QStringLiteral("inv.SGST"), figure, figureWidth, 2, Qt::AlignRight))
               << Figure_Line(QStringLiteral("ReportFooterSection7"), Formula(QStringLiteral("IgstLine"), caption, 130),
                              Field(QStringLiteral("Igst"), QStringLiteral("inv.IGST"), figure, figureWidth, 2, Qt::AlignRight))
               << charge(4) << charge(5) << charge(6)
               << Section(QStringLiteral("ReportFooterSection4"), SectionKind::ReportFooter, 20,
                          {Text(QStringLiteral("NetCaption"), QStringLiteral("Invoice Total"), caption, 130, 10, true, Qt::AlignLeft, 3),
                           Field(QStringLiteral("NetAmount"), QStringLiteral("inv.FinalAmt"), figure, figureWidth, 2, Qt::AlignRight, 3, 10, true)})
               << Amount_In_Words_Section();
    QVector<ObjectDef> terms;
    for (int n = 1; n <= 6; ++n)
        terms << Formula(QStringLiteral("Terms%1").arg(n), 0, 300, Qt::AlignLeft, (n - 1) * 11, 8);
    terms << Formula(QStringLiteral("ForCompany"), 300, Page_Width - 300, Qt::AlignRight, 0, 9, true)
          << Text(QStringLiteral("Signatory"), QStringLiteral("Authorised Signatory"), 300, Page_Width - 300, 9, false, Qt::AlignRight, 56);
    d.sections << Section(QStringLiteral("ReportFooterSection6"), SectionKind::ReportFooter, 72, terms);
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
    d.formulas << FormulaDef{QStringLiteral("TaxNumbers"),
                             QStringLiteral("(if {@CompanyTaxNo} = \"\" then \"\" else {@TaxNoCaption} & {@CompanyTaxNo})"
                                            " & (if {@CompanyCstNo} = \"\" then \"\" else \"   CST No : \" & {@CompanyCstNo})")}
               << FormulaDef{QStringLiteral("TaxNoCaption"), QStringLiteral("\"GSTIN : \"")}
               << FormulaDef{QStringLiteral("PartyCity"), QStringLiteral("{dc.F_CITY} & \"  \" & {dc.F_STATE}")}
               << FormulaDef{QStringLiteral("TotalQty"), QStringLiteral("Sum({dc.Qty})")};
    QVector<ObjectDef> head = Company_Heading(QStringLiteral("CompanyContact"));
    head << Formula(QStringLiteral("TaxNumbers"), 0, Page_Width, Qt::AlignHCenter, 46, 9, true)
         << Text(QStringLiteral("Title"), QStringLiteral("DELIVERY CHALLAN"), 0, Page_Width, 12, true, Qt::AlignHCenter, 64);
    d.sections << Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 84, head)
               << Section(QStringLiteral("ReportHeaderSection1"), SectionKind::ReportHeader, 70,
                          {Text(QStringLiteral("DcCaption"), QStringLiteral("Challan No / Date :"), 0, 90),
                           Field(QStringLiteral("DeliveryNo"), QStringLiteral("dc.DeliveryNo"), 92, 60),
                           Field(QStringLiteral("DeliveryDate"), QStringLiteral("dc.DeliveryDate"), 154, 70),
                           Text(QStringLiteral("BillCaption"), QStringLiteral("Invoice No / Date :"), 0, 90, 9, false, Qt::AlignLeft, 13),
                           Field(QStringLiteral("BillNo"), QStringLiteral("dc.BillNo"), 92, 60, -1, Qt::AlignLeft, 13),
                           Field(QStringLiteral("BillDate"), QStringLiteral("dc.Billdate"), 154, 70, -1, Qt::AlignLeft, 13),
                           Text(QStringLiteral("OrderCaption"), QStringLiteral("Order No / Date :"), 0, 90, 9, false, Qt::AlignLeft, 26),
                           Field(QStringLiteral("OrderNo"), QStringLiteral("dc.PartyPONo"), 92, 60, -1, Qt::AlignLeft, 26),
                           Field(QStringLiteral("OrderDate"), QStringLiteral("dc.PODate"), 154, 70, -1, Qt::AlignLeft, 26),
                           Text(QStringLiteral("VehicleCaption"), QStringLiteral("Vehicle / LR No :"), 0, 90, 9, false, Qt::AlignLeft, 39),
                           Field(QStringLiteral("VehicleNo"), QStringLiteral("dc.VehicleNo"), 92, 60, -1, Qt::AlignLeft, 39),
                           Field(QStringLiteral("LrNo"), QStringLiteral("dc.LrNo"), 154, 70, -1, Qt::AlignLeft, 39),
                           Text(QStringLiteral("TransportCaption"), QStringLiteral("Transport :"), 0, 90, 9, false, Qt::AlignLeft, 52),
                           Field(QStringLiteral("TransportName"), QStringLiteral("dc.TransportName"), 92, 150, -1, Qt::AlignLeft, 52),
                           Text(QStringLiteral("PartyCaption"), QStringLiteral("To :"), 270, 30, 9, true),
                           Field(QStringLiteral("PartyName"), QStringLiteral("dc.Ac_Name"), 302, 237, -1, Qt::AlignLeft, 0, 9, true),
                           Field(QStringLiteral("PartyAddress"), QStringLiteral("dc.F_ADD1"), 302, 237, -1, Qt::AlignLeft, 13),
                           Formula(QStringLiteral("PartyCity"), 302, 237, Qt::AlignLeft, 26),
                           Text(QStringLiteral("PartyGstinCaption"), QStringLiteral("GSTIN :"), 270, 30, 9, false, Qt::AlignLeft, 39),
                           Field(QStringLiteral("PartyGstin"), QStringLiteral("dc.VAT_NO"), 302, 237, -1, Qt::AlignLeft, 39)})
               << Section(QStringLiteral("ReportHeaderSection2"), SectionKind::ReportHeader, 16,
                          {Text(QStringLiteral("HeadCode"), QStringLiteral("Item Code"), 0, 70, 9, true),
                           Text(QStringLiteral("HeadDesc"), QStringLiteral("Description"), 72, 200, 9, true),
                           Text(QStringLiteral("HeadDesc1"), QStringLiteral("Details"), 274, 120, 9, true),
                           Text(QStringLiteral("HeadQty"), QStringLiteral("Qty"), 396, 70, 9, true, Qt::AlignRight),
                           Text(QStringLiteral("HeadUnit"), QStringLiteral("Unit"), 474, Page_Width - 474, 9, true)})
               << Section(QStringLiteral("Section3"), SectionKind::Detail, 14,
                          {Field(QStringLiteral("ItemCode"), QStringLiteral("dc.ItemCode"), 0, 70),
                           Field(QStringLiteral("ItemDesc"), QStringLiteral("dc.ItemDesc"), 72, 200),
                           Field(QStringLiteral("Desc1"), QStringLiteral("dc.Desc1"), 274, 120),
                           Field(QStringLiteral("Qty"), QStringLiteral("dc.Qty"), 396, 70, -1, Qt::AlignRight),
                           Field(QStringLiteral("UnitCode"), QStringLiteral("dc.UNITCODE"), 474, Page_Width - 474)})
               << Section(QStringLiteral("ReportFooterSection1"), SectionKind::ReportFooter, 70,
                          {Text(QStringLiteral("TotalCaption"), QStringLiteral("Total"), 72, 100, 9, true, Qt::AlignLeft, 2),
                           Formula(QStringLiteral("TotalQty"), 396, 70, Qt::AlignRight, 2, 9, true),
                           Text(QStringLiteral("Receiver"), QStringLiteral("Receiver's Signature"), 0, 200, 9, false, Qt::AlignLeft, 50),
                           Text(QStringLiteral("Signatory"), QStringLiteral("Authorised Signatory"), 300, Page_Width - 300, 9, false,
                                Qt::AlignRight, 50)});
    return d;
}

Report *Bind(const QString &report, const QString &sql)
{
    Report &rep = Report_Instance(report);
    Table_Logon(rep);
    Bind_Recordset(rep, 1, Year_Conn, sql);
    rep.DiscardSavedData();
    return &rep;
}

QString Words_Of_Stored(qint32 id, const QString &column)
{
    const QString amount = Get_Field_Value(QStringLiteral("Inv_Mast"), Year_Conn, QStringLiteral("Autotrno"), QString::number(id), column);
    return amount.trimmed().isEmpty() ? QString() : Get_Amount_In_Words(amount, 2);
}

} // namespace

QString Gst_Invoice_Print_Sql(qint32 id, bool cmtLines)
{
    // Masters a line merely names (its unit, its item's group) and the
    // header's rate class, which the first design has none of, are joined
    // so that a line or an invoice without them still prints.
    return QStringLiteral(
               " SELECT TaxableAmt,")
        + (cmtLines ? QStringLiteral("CFT,") : QString())
        + QStringLiteral(
               "HSNNo,Consignee,C_Add1,C_Add2,C_Add3,ToStation,TransportName,drivername,LicenseNo,Rateper,Partypono,podate,"
               "i.name as GroupName,INV_MAST.AUTOTRNO,BILLNO,BILLDATE,BILLTYPE,TRANTYPE,ORDERNO,ORDERDATE,DeliveryNo,DeliveryDate,"
               "VEHICLENO,M.AC_NAME,F_ADD1,F_ADD2,F_ADD3,M.F_ADD4,F_CITY,F_STATE,GSTNo, ")
        + QStringLiteral(
               "  INV_MAST.cdays,qTY,rATE,INV_SUB.AMOUNT,ITEMDESC,Inv_Sub.DESC1,U.CODE AS UNITCODE,U.NAME AS UNITNAME,InV_Mast.TaxPer,"
               "InV_Mast.TaxPer1,InV_Mast.TaxPer2,INV_MAST.TAXAMT1 as CGST,INV_MAST.TAXAMT2 as SGST,INV_MAST.TAXAMT3 as IGST,"
               "I1.TAXNAME AS TAXNAME1,T1AMT,I2.TAXNAME AS TAXNAME2,T2AMT,I4.TAXNAME AS TAXNAME4,T4AMT,I5.TAXNAME AS TAXNAME5,T5AMT,"
               "INV_MAST.AMOUNT AS MAINAMOUNT,INV_MAST.NETAMOUNT ")
        + QStringLiteral(
               ",I3.TAXNAME AS TAXNAME3,T3AMT,I6.TAXNAME AS TAXNAME6,T6AMT,INV_MAST.EntryMode,INV_SUB.TaxPer AS LineTaxPer,"
               "INV_SUB.TaxAmt AS LineTax,")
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
               "  left join itemgroupmaster i on i.autotrno=itemmaster.grpauto  left join po_main on po_main.Autotrno=inv_mast.orderauto "
               " WHERE INV_MAST.AUTOTRNO=")
        + QString::number(id) + QStringLiteral(" Order by INV_SUB.Autotrno");
}

QString Nil_Gst_Invoice_Print_Sql(qint32 id)
{
    return QStringLiteral(
               "SELECT OpRate,ToStation,TranType,Inv_Mast.BillNo,Billdate,TransportName,VehicleNo,Consignee,C_Add1,C_Add2,C_Add3,"
               "Master.ac_Name, F_Add1,F_Add2,F_Add3,F_Add4,F_City,F_State,Phone1,Mobile,GSTNo,Itemdesc,Desc1,HSNNo,"
               "UnitMast.Name as UnitName, ")
        + QStringLiteral(
               " Qty,Rate,Inv_Sub.Amount,Inv_Mast.TaxPer,Inv_Mast.TaxPer1,Inv_Mast.TaxPer2,Inv_Mast.TaxPer3, inv_Mast.TaxAmt1 as CGST,"
               "inv_Mast.TaxAmt2 as SGST,inv_Mast.TaxAmt3 as IGST,Inv_Mast.Amount as BaseAmt,T1Amt,T2Amt,T3Amt,  ")
        + QStringLiteral(" Inv_Mast.NetAmount as FinalAmt,i1.TaxName as TaxName1,i2.TaxName as TaxName2,i3.TaxName as TaxName3, ")
        // Charges 4 to 6 come after the tax; they print too.
        + QStringLiteral("T4Amt,T5Amt,T6Amt,i4.TaxName as TaxName4,i5.TaxName as TaxName5,i6.TaxName as TaxName6,")
        + Place_Of_Supply_Column(QStringLiteral("Master"))
        + QStringLiteral(
               " from Inv_mast inner Join Master On Master.Autotrno=Inv_Mast.PartyAuto inner join Inv_sub on"
               " inv_sub.MainAuto=Inv_mast.Autotrno Inner Join FormMast on FormMast.Autotrno=Inv_Mast.TaxAuto ")
        + QStringLiteral(
               " inner join Itemmaster on itemmaster.Autotrno=inv_sub.itemauto left join unitmast on unitmast.Autotrno=inv_sub.UnitAuto"
               " LEFT JOIN INVTAX I1 ON INV_MAST.T1AUTO=I1.AUTOTRNO ")
        + QStringLiteral(" LEFT JOIN INVTAX I2 ON INV_MAST.T2AUTO=I2.AUTOTRNO LEFT JOIN INVTAX I3 ON INV_MAST.T3AUTO=I3.AUTOTRNO")
        + QStringLiteral(" LEFT JOIN INVTAX I4 ON INV_MAST.T4AUTO=I4.AUTOTRNO LEFT JOIN INVTAX I5 ON INV_MAST.T5AUTO=I5.AUTOTRNO"
                         " LEFT JOIN INVTAX I6 ON INV_MAST.T6AUTO=I6.AUTOTRNO")
        + QStringLiteral("  where inv_mast.autotrno=") + QString::number(id) + QStringLiteral(" Order by Inv_Sub.Autotrno");
}

QString Goods_Delivery_Challan_Sql(qint32 id)
{
    return QStringLiteral(
               " SELECT PartyPONo,PODate,Inv_Mast.Autotrno as MainAuto,Inv_Sub.Autotrno,Inv_Mast.Billdate,Inv_Mast.BillNo, OrderNo,"
               "Orderdate,Inv_Mast.DeliveryNo,Inv_mast.DeliveryDate,Master.Ac_Name,Master.F_ADD1,Master.F_ADD2,Master.F_ADD3,"
               "Master.F_ADD4,Master.F_CITY,Master.F_STATE,Master.GSTNo as VAT_NO,ItemMaster.ItemDesc,Desc1,ItemCode,Inv_Sub.Qty,"
               "INV_MAST.TransportName,Unitmast.CODE AS UNITCODE,VehicleNo,Inv_mast.taxauto,formMast.code,formMast.name,Master.cstno,LrNo ")
        + QStringLiteral(
               " FROM Inv_Mast  inner join Inv_Sub on Inv_Mast.Autotrno=Inv_Sub.MainAuto inner Join ItemMaster on"
               " Inv_Sub.ItemAuto=ItemMaster.Autotrno  Inner join Master on Master.Autotrno=Inv_Mast.PartyAuto left Join UnitMast on"
               " UnitMast.Autotrno=Inv_Sub.UnitAuto Left Join FormMast On Inv_Mast.taxAuto=FormMast.Autotrno  left join po_main on"
               " po_main.autotrno=inv_mast.orderauto where inv_mast.Autotrno=")
        + QString::number(id) + QStringLiteral(" Order By Inv_Sub.Autotrno");
}

void Register_Gst_Invoice_Documents()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    Register_Invoice_Documents(); // the side documents the windows share
    Register_Report_Document(Goods_Key, [] { return Gst_Invoice_Document(false); });
    Register_Report_Document(Cmt_Key, [] { return Gst_Invoice_Document(true); });
    Register_Report_Document(Nil_Key, Nil_Gst_Invoice_Document);
    Register_Report_Document(Challan_Key, Goods_Delivery_Challan_Document);
    Register_Binding_Block(Goods_Key, [] { return Bind(Goods_Key, Gst_Invoice_Print_Sql(Report_Doc_Id, false)); });
    Register_Binding_Block(Cmt_Key, [] { return Bind(Cmt_Key, Gst_Invoice_Print_Sql(Report_Doc_Id, true)); });
    Register_Binding_Block(Nil_Key, [] {
        Report *rep = Bind(Nil_Key, Nil_Gst_Invoice_Print_Sql(Report_Doc_Id));
        // The viewer's own heading of this document.
        rep->setFormulaText(1, Formula_Text(Company_Name));
        rep->setFormulaText(2, QStringLiteral("ProperCase(") + Formula_Text(Company_Address) + ')');
        rep->setFormulaText(3, QStringLiteral("ProperCase(") + Formula_Text(Company_Address2) + ')');
        rep->setFormulaText(4, Formula_Text(QStringLiteral("Phone : ") + Company_Phone));
        rep->setFormulaText(9, Formula_Text(QStringLiteral("OUR GSTIN : ") + Company_Gstin));
        for (int n = 0; n < 6; ++n)
            rep->setFormulaText(10 + n, Formula_Text(Company_Tc_No[n]));
        return rep;
    });
    Register_Binding_Block(Challan_Key, [] { return Bind(Challan_Key, Goods_Delivery_Challan_Sql(Report_Doc_Id)); });
}

QString Gst_Print_Key(const Print_Choice &choice, const Print_Context &context)
{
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
        rep.setFormulaText(QStringLiteral("TaxNoCaption"), Formula_Text(context.entryMode == 0 ? QStringLiteral("TIN : ")
                                                                                                   : QStringLiteral("GSTIN : ")));
        return;
    }
    const QString words = Words_Of_Stored(id, QStringLiteral("NetAmount"));
    rep.setFormulaText(QStringLiteral("CompanyState"), Formula_Text(Seller_State_Line()));
    if (key == Nil_Key) {
        rep.setSuppress(QStringLiteral("PageHeaderSection1"), letterpad);
        rep.setSuppress(QStringLiteral("PageHeaderSection7"), !letterpad);
        rep.setFormulaText(7, QStringLiteral("ProperCase(") + Formula_Text(words) + ')');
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
    for (const char *section : {"PageHeaderSection2", "PageHeaderSection1", "PageHeaderSection6"})
        rep.setSuppress(QLatin1String(section), letterpad);
    rep.setSuppress(QStringLiteral("PageHeaderSection7"), !letterpad);
    const bool firstDesign = context.entryMode == 1;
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

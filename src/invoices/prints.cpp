#include "invoices/prints.h"

#include "invoices/documentparts.h"

#include "core/session.h"
#include "core/sqlhelpers.h"
#include "viewer/catalogue.h"
#include "viewer/instances.h"
#include "viewer/request.h"
#include "records/words.h"

using namespace report;
using namespace document_parts;

namespace {

ReportDef Invoice_Document()
{
    ReportDef d = Document(QStringLiteral("inv"));
    Preset_Formulas(d, 18,
                    {{1, QStringLiteral("CompanyName")}, {2, QStringLiteral("CompanyAddress")}, {3, QStringLiteral("CompanyAddress2")},
                     {8, QStringLiteral("AmountInWords")}, {13, QStringLiteral("CompanyPhone")}, {14, QStringLiteral("CompanyGstin")},
                     {17, QStringLiteral("Terms1")}, {18, QStringLiteral("Terms2")}});
    d.formulas << FormulaDef{QStringLiteral("PartyCity"), QStringLiteral("{inv.F_CITY} & \"  \" & {inv.F_STATE}")}
               << FormulaDef{QStringLiteral("CgstCaption"),
                             QStringLiteral("if {inv.BILLTYPE} = 2 then \"\" else \"CGST @ \" & ToText({inv.TaxPer1},2,\"\") & \" %\"")}
               << FormulaDef{QStringLiteral("CgstAmount"), QStringLiteral("if {inv.BILLTYPE} = 2 then \"\" else ToText({inv.CGST},2,\",\")")}
               << FormulaDef{QStringLiteral("SgstCaption"),
                             QStringLiteral("if {inv.BILLTYPE} = 2 then \"\" else \"SGST @ \" & ToText({inv.TaxPer2},2,\"\") & \" %\"")}
               << FormulaDef{QStringLiteral("SgstAmount"), QStringLiteral("if {inv.BILLTYPE} = 2 then \"\" else ToText({inv.SGST},2,\",\")")}
               << FormulaDef{QStringLiteral("IgstCaption"),
                             QStringLiteral("if {inv.BILLTYPE} = 2 then \"IGST @ \" & ToText({inv.TaxPer},2,\"\") & \" %\" else \"\"")}
               << FormulaDef{QStringLiteral("IgstAmount"), QStringLiteral("if {inv.BILLTYPE} = 2 then ToText({inv.IGST},2,\",\") else \"\"")}
               << FormulaDef{QStringLiteral("TotalCft"), QStringLiteral("Sum({inv.CFT})")}
               << FormulaDef{QStringLiteral("TotalQty"), QStringLiteral("Sum({inv.qTY})")}
               << FormulaDef{QStringLiteral("ForCompany"), QStringLiteral("\"For \" & {@CompanyName}")};
    const double c[] = {0, 22, 200, 248, 306, 346, 396, 446, 478}; // Sr, goods, HSN, size, qty, CFT, rate, per, amount
    d.sections << Seller_Page_Headers()
               // The bill's own details follow once, read from its first line.
               << Section(QStringLiteral("ReportHeaderSection1"), SectionKind::ReportHeader, 22,
                          {Text(QStringLiteral("InvoiceTitle"), QStringLiteral("TAX INVOICE"), 0, Page_Width, 12, true, Qt::AlignHCenter, 4)})
               << Section(QStringLiteral("ReportHeaderSection2"), SectionKind::ReportHeader, 96,
                          {Text(QStringLiteral("BillNoCaption"), QStringLiteral("Invoice No :"), 0, 84),
                           Field(QStringLiteral("BillNo"), QStringLiteral("inv.BILLNO"), 86, 120, -1, Qt::AlignLeft, 0, 9, true),
                           Text(QStringLiteral("BillDateCaption"), QStringLiteral("Date :"), 0, 84, 9, false, Qt::AlignLeft, 13),
                           Field(QStringLiteral("BillDate"), QStringLiteral("inv.BILLDATE"), 86, 120, -1, Qt::AlignLeft, 13),
                           Text(QStringLiteral("DcCaption"), QStringLiteral("DC No / Date :"), 0, 84, 9, false, Qt::AlignLeft, 26),
                           Field(QStringLiteral("DeliveryNo"), QStringLiteral("inv.DeliveryNo"), 86, 56, -1, Qt::AlignLeft, 26),
                           Field(QStringLiteral("DeliveryDate"), QStringLiteral("inv.DeliveryDate"), 144, 70, -1, Qt::AlignLeft, 26),
                           Text(QStringLiteral("OrderCaption"), QStringLiteral("Order No / Date :"), 0, 84, 9, false, Qt::AlignLeft, 39),
                           Field(QStringLiteral("OrderNo"), QStringLiteral("inv.ORDERNO"), 86, 56, -1, Qt::AlignLeft, 39),
                           Field(QStringLiteral("OrderDate"), QStringLiteral("inv.ORDERDATE"), 144, 70, -1, Qt::AlignLeft, 39),
                           Text(QStringLiteral("VehicleCaption"), QStringLiteral("Vehicle No :"), 0, 84, 9, false, Qt::AlignLeft, 52),
                           Field(QStringLiteral("VehicleNo"), QStringLiteral("inv.VEHICLENO"), 86, 130, -1, Qt::AlignLeft, 52),
                           Text(QStringLiteral("TransportCaption"), QStringLiteral("Transport :"), 0, 84, 9, false, Qt::AlignLeft, 65),
                           Field(QStringLiteral("TransportName"), QStringLiteral("inv.TransportName"), 86, 130, -1, Qt::AlignLeft, 65),
                           Text(QStringLiteral("PartyCaption"), QStringLiteral("Buyer :"), 270, 50, 9, true),
                           Field(QStringLiteral("PartyName"), QStringLiteral("inv.AC_NAME"), 322, 217, -1, Qt::AlignLeft, 0, 9, true),
                           Field(QStringLiteral("PartyAddress1"), QStringLiteral("inv.F_ADD1"), 322, 217, -1, Qt::AlignLeft, 13),
                           Field(QStringLiteral("PartyAddress2"), QStringLiteral("inv.F_ADD2"), 322, 217, -1, Qt::AlignLeft, 26),
                           Formula(QStringLiteral("PartyCity"), 322, 217, Qt::AlignLeft, 39),
                           Text(QStringLiteral("PartyGstinCaption"), QStringLiteral("GSTIN :"), 270, 50, 9, false, Qt::AlignLeft, 52),
                           Field(QStringLiteral("PartyGstin"), QStringLiteral("inv.GSTNo"), 322, 217, -1, Qt::AlignLeft, 52, 9, true),
                           Text(QStringLiteral("SupplyCaption"), QStringLiteral("Place of Supply :"), 270, 80, 9, false, Qt::AlignLeft, 65),
                           Field(QStringLiteral("PlaceOfSupply"), QStringLiteral("inv.SupplyPlace"), 352, 187, -1, Qt::AlignLeft, 65)})
               << Section(QStringLiteral("ReportHeaderSection3"), SectionKind::ReportHeader, 18,
                          {Text(QStringLiteral("HeadSr"), QStringLiteral("Sr"), c[0], 20, 9, true),
                           Text(QStringLiteral("HeadGoods"), QStringLiteral("Description of Goods"), c[1], 176, 9, true),
                           Text(QStringLiteral("HeadHsn"), QStringLiteral("HSN"), c[2], 46, 9, true),
                           Text(QStringLiteral("HeadSize"), QStringLiteral("Size"), c[3], 56, 9, true),
                           Text(QStringLiteral("HeadQty"), QStringLiteral("Qty"), c[4], 38, 9, true, Qt::AlignRight),
                           Text(QStringLiteral("HeadCft"), QStringLiteral("CFT"), c[5], 48, 9, true, Qt::AlignRight),
                           Text(QStringLiteral("HeadRate"), QStringLiteral("Rate"), c[6], 48, 9, true, Qt::AlignRight),
                           Text(QStringLiteral("HeadPer"), QStringLiteral("Per"), c[7], 30, 9, true),
                           Text(QStringLiteral("HeadAmount"), QStringLiteral("Amount"), c[8], Page_Width - c[8], 9, true, Qt::AlignRight)});
    ObjectDef sr;
    sr.kind = ObjectDef::Special;
    sr.name = QStringLiteral("LineNo");
    sr.source = QStringLiteral("RecordNumber");
    sr.width = 20;
    d.sections << Section(QStringLiteral("Section3"), SectionKind::Detail, 14,
                          {sr, Field(QStringLiteral("ItemDesc"), QStringLiteral("inv.ITEMDESC"), c[1], 176),
                           Field(QStringLiteral("HsnNo"), QStringLiteral("inv.HSNNo"), c[2], 46),
                           Field(QStringLiteral("SizeName"), QStringLiteral("inv.SizeName"), c[3], 56),
                           Field(QStringLiteral("Qty"), QStringLiteral("inv.qTY"), c[4], 38, -1, Qt::AlignRight),
                           Field(QStringLiteral("Cft"), QStringLiteral("inv.CFT"), c[5], 48, 3, Qt::AlignRight),
                           Field(QStringLiteral("Rate"), QStringLiteral("inv.rATE"), c[6], 48, 2, Qt::AlignRight),
                           Field(QStringLiteral("UnitCode"), QStringLiteral("inv.UNITCODE"), c[7], 30),
                           Field(QStringLiteral("LineAmount"), QStringLiteral("inv.AMOUNT"), c[8], Page_Width - c[8], 2, Qt::AlignRight)});
    const double caption = 300, figure = 440, figureWidth = Page_Width - 440;
    auto line = [&](const QString &section, const ObjectDef &left, const ObjectDef &right, bool bold = false) {
        ObjectDef l = left, r = right;
        l.bold = r.bold = bold;
        return Section(section, SectionKind::ReportFooter, 14, {l, r});
    };
    d.sections << Section(QStringLiteral("ReportFooterSection1"), SectionKind::ReportFooter, 18,
                          {Text(QStringLiteral("TotalCaption"), QStringLiteral("Total"), c[1], 100, 9, true, Qt::AlignLeft, 2),
                           Formula(QStringLiteral("TotalQty"), c[4], 38, Qt::AlignRight, 2, 9, true),
                           Formula(QStringLiteral("TotalCft"), c[5], 48, Qt::AlignRight, 2, 9, true, 3),
                           Field(QStringLiteral("GoodsAmount"), QStringLiteral("inv.MAINAMOUNT"), c[8], Page_Width - c[8], 2,
                                 Qt::AlignRight, 2, 9, true)})
               << line(QStringLiteral("PageFooterSection10"), Field(QStringLiteral("Charge1Name"), QStringLiteral("inv.TAXNAME1"), caption, 130),
                       Field(QStringLiteral("Charge1"), QStringLiteral("inv.T1AMT"), figure, figureWidth, 2, Qt::AlignRight))
               << line(QStringLiteral("PageFooterSection4"), Field(QStringLiteral("Charge2Name"), QStringLiteral("inv.TAXNAME2"), caption, 130),
                       Field(QStringLiteral("Charge2"), QStringLiteral("inv.T2AMT"), figure, figureWidth, 2, Qt::AlignRight))
               << line(QStringLiteral("ReportFooterCharge3"), Field(QStringLiteral("Charge3Name"), QStringLiteral("inv.TAXNAME3"), caption, 130),
                       Field(QStringLiteral("Charge3"), QStringLiteral("inv.T3AMT"), figure, figureWidth, 2, Qt::AlignRight))
               << line(QStringLiteral("ReportFooterSection2"), Text(QStringLiteral("TaxableCaption"), QStringLiteral("Taxable Value"), caption, 130),
                       Field(QStringLiteral("TaxableValue"), QStringLiteral("inv.TaxableAmt"), figure, figureWidth, 2, Qt::AlignRight), true)
               << line(QStringLiteral("ReportFooterSection3"), Formula(QStringLiteral("CgstCaption"), caption, 130),
                       Formula(QStringLiteral("CgstAmount"), figure, figureWidth, Qt::AlignRight))
               << line(QStringLiteral("ReportFooterSection7"), Formula(QStringLiteral("SgstCaption"), caption, 130),
                       Formula(QStringLiteral("SgstAmount"), figure, figureWidth, Qt::AlignRight))
               << line(QStringLiteral("ReportFooterSection8"), Formula(QStringLiteral("IgstCaption"), caption, 130),
                       Formula(QStringLiteral("IgstAmount"), figure, figureWidth, Qt::AlignRight))
               << line(QStringLiteral("PageFooterSection14"), Field(QStringLiteral("Charge4Name"), QStringLiteral("inv.TAXNAME4"), caption, 130),
                       Field(QStringLiteral("Charge4"), QStringLiteral("inv.T4AMT"), figure, figureWidth, 2, Qt::AlignRight))
               << line(QStringLiteral("PageFooterSection6"), Field(QStringLiteral("Charge5Name"), QStringLiteral("inv.TAXNAME5"), caption, 130),
                       Field(QStringLiteral("Charge5"), QStringLiteral("inv.T5AMT"), figure, figureWidth, 2, Qt::AlignRight))
               << line(QStringLiteral("ReportFooterCharge6"), Field(QStringLiteral("Charge6Name"), QStringLiteral("inv.TAXNAME6"), caption, 130),
                       Field(QStringLiteral("Charge6"), QStringLiteral("inv.T6AMT"), figure, figureWidth, 2, Qt::AlignRight))
               << Section(QStringLiteral("ReportFooterSection4"), SectionKind::ReportFooter, 20,
                          {Text(QStringLiteral("NetCaption"), QStringLiteral("Invoice Total"), caption, 130, 10, true, Qt::AlignLeft, 3),
                           Field(QStringLiteral("NetAmount"), QStringLiteral("inv.NETAMOUNT"), figure, figureWidth, 2, Qt::AlignRight, 3, 10, true)})
               << Section(QStringLiteral("ReportFooterSection5"), SectionKind::ReportFooter, 30,
                          {Text(QStringLiteral("WordsCaption"), QStringLiteral("Amount in words :"), 0, 90, 9, false, Qt::AlignLeft, 6),
                           Words(Formula(QStringLiteral("AmountInWords"), 92, Page_Width - 92, Qt::AlignLeft, 6, 9, true))})
               << Section(QStringLiteral("ReportFooterSection6"), SectionKind::ReportFooter, 70,
                          {Formula(QStringLiteral("Terms1"), 0, 300, Qt::AlignLeft, 0, 8),
                           Formula(QStringLiteral("Terms2"), 0, 300, Qt::AlignLeft, 12, 8),
                           Formula(QStringLiteral("ForCompany"), 300, Page_Width - 300, Qt::AlignRight, 0, 9, true),
                           Text(QStringLiteral("Signatory"), QStringLiteral("Authorised Signatory"), 300, Page_Width - 300, 9, false,
                                Qt::AlignRight, 50)});
    d.formulas << FormulaDef{QStringLiteral("CompanyGstinOnLetterpad"), QStringLiteral("{@CompanyGstin}")}
               << FormulaDef{QStringLiteral("CompanyState"), QStringLiteral("\"\"")}
               << FormulaDef{QStringLiteral("CompanyStateOnLetterpad"), QStringLiteral("{@CompanyState}")};
    return d;
}

ReportDef Delivery_Challan_Document()
{
    ReportDef d = Document(QStringLiteral("dc"));
    Preset_Formulas(d, 10,
                    {{1, QStringLiteral("CompanyName")}, {2, QStringLiteral("CompanyAddress")}, {3, QStringLiteral("CompanyPhone")},
                     {9, QStringLiteral("CompanyCstNo")}, {10, QStringLiteral("CompanyGstin")}});
    d.formulas << FormulaDef{QStringLiteral("GstinLine"), QStringLiteral("\"GSTIN : \" & {@CompanyGstin}")}
               << FormulaDef{QStringLiteral("TotalQty"), QStringLiteral("Sum({dc.Qty})")}
               << FormulaDef{QStringLiteral("TotalCft"), QStringLiteral("Sum({dc.CFT})")};
    QVector<ObjectDef> head = Company_Heading(QStringLiteral("CompanyPhone"));
    head << Formula(QStringLiteral("GstinLine"), 0, Page_Width, Qt::AlignHCenter, 46, 9, true)
         << Text(QStringLiteral("Title"), QStringLiteral("DELIVERY CHALLAN"), 0, Page_Width, 12, true, Qt::AlignHCenter, 64);
    d.sections << Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 84, head)
               << Section(QStringLiteral("ReportHeaderSection1"), SectionKind::ReportHeader, 70,
                          {Text(QStringLiteral("DcCaption"), QStringLiteral("Challan No / Date :"), 0, 90),
                           Field(QStringLiteral("DeliveryNo"), QStringLiteral("dc.DeliveryNo"), 92, 60),
                           Field(QStringLiteral("DeliveryDate"), QStringLiteral("dc.DeliveryDate"), 154, 70),
                           Text(QStringLiteral("BillCaption"), QStringLiteral("Invoice No / Date :"), 0, 90, 9, false, Qt::AlignLeft, 13),
                           Field(QStringLiteral("BillNo"), QStringLiteral("dc.BillNo"), 92, 60, -1, Qt::AlignLeft, 13),
                           Field(QStringLiteral("BillDate"), QStringLiteral("dc.Billdate"), 154, 70, -1, Qt::AlignLeft, 13),
                           Text(QStringLiteral("VehicleCaption"), QStringLiteral("Vehicle / LR No :"), 0, 90, 9, false, Qt::AlignLeft, 26),
                           Field(QStringLiteral("VehicleNo"), QStringLiteral("dc.VehicleNo"), 92, 60, -1, Qt::AlignLeft, 26),
                           Field(QStringLiteral("LrNo"), QStringLiteral("dc.LrNo"), 154, 70, -1, Qt::AlignLeft, 26),
                           Text(QStringLiteral("TransportCaption"), QStringLiteral("Transport :"), 0, 90, 9, false, Qt::AlignLeft, 39),
                           Field(QStringLiteral("TransportName"), QStringLiteral("dc.TransportName"), 92, 150, -1, Qt::AlignLeft, 39),
                           Text(QStringLiteral("PartyCaption"), QStringLiteral("To :"), 270, 30, 9, true),
                           Field(QStringLiteral("PartyName"), QStringLiteral("dc.Ac_Name"), 302, 237, -1, Qt::AlignLeft, 0, 9, true),
                           Field(QStringLiteral("PartyAddress"), QStringLiteral("dc.F_ADD1"), 302, 237, -1, Qt::AlignLeft, 13),
                           Field(QStringLiteral("PartyCity"), QStringLiteral("dc.F_CITY"), 302, 237, -1, Qt::AlignLeft, 26),
                           Text(QStringLiteral("PartyGstinCaption"), QStringLiteral("GSTIN :"), 270, 30, 9, false, Qt::AlignLeft, 39),
                           Field(QStringLiteral("PartyGstin"), QStringLiteral("dc.VAT_NO"), 302, 237, -1, Qt::AlignLeft, 39)})
               << Section(QStringLiteral("ReportHeaderSection2"), SectionKind::ReportHeader, 16,
                          {Text(QStringLiteral("HeadCode"), QStringLiteral("Item Code"), 0, 70, 9, true),
                           Text(QStringLiteral("HeadDesc"), QStringLiteral("Description"), 72, 240, 9, true),
                           Text(QStringLiteral("HeadQty"), QStringLiteral("Qty"), 314, 60, 9, true, Qt::AlignRight),
                           Text(QStringLiteral("HeadUnit"), QStringLiteral("Unit"), 380, 50, 9, true),
                           Text(QStringLiteral("HeadCft"), QStringLiteral("CFT"), 440, Page_Width - 440, 9, true, Qt::AlignRight)})
               << Section(QStringLiteral("Section3"), SectionKind::Detail, 14,
                          {Field(QStringLiteral("ItemCode"), QStringLiteral("dc.ItemCode"), 0, 70),
                           Field(QStringLiteral("ItemDesc"), QStringLiteral("dc.ItemDesc"), 72, 240),
                           Field(QStringLiteral("Qty"), QStringLiteral("dc.Qty"), 314, 60, -1, Qt::AlignRight),
                           Field(QStringLiteral("UnitCode"), QStringLiteral("dc.UNITCODE"), 380, 50),
                           Field(QStringLiteral("Cft"), QStringLiteral("dc.CFT"), 440, Page_Width - 440, 3, Qt::AlignRight)})
               << Section(QStringLiteral("ReportFooterSection1"), SectionKind::ReportFooter, 70,
                          {Text(QStringLiteral("TotalCaption"), QStringLiteral("Total"), 72, 100, 9, true, Qt::AlignLeft, 2),
                           Formula(QStringLiteral("TotalQty"), 314, 60, Qt::AlignRight, 2, 9, true),
                           Formula(QStringLiteral("TotalCft"), 440, Page_Width - 440, Qt::AlignRight, 2, 9, true, 3),
                           Text(QStringLiteral("Receiver"), QStringLiteral("Receiver's Signature"), 0, 200, 9, false, Qt::AlignLeft, 50),
                           Text(QStringLiteral("Signatory"), QStringLiteral("Authorised Signatory"), 300, Page_Width - 300, 9, false,
                                Qt::AlignRight, 50)});
    return d;
}

ReportDef Size_Challan_Document(bool roundLogs)
{
    ReportDef d = Document(QStringLiteral("dc"));
    Preset_Formulas(d, 3, {{1, QStringLiteral("CompanyName")}, {2, QStringLiteral("CompanyAddress")}, {3, QStringLiteral("CompanyGstin")}});
    d.formulas << FormulaDef{QStringLiteral("TotalQty"), QStringLiteral("Sum({dc.Qty})")}
               << FormulaDef{QStringLiteral("TotalCft"), QStringLiteral("Sum({dc.CFt})")};
    QVector<ObjectDef> head = Company_Heading(roundLogs ? QString() : QStringLiteral("CompanyGstin"));
    head << Text(QStringLiteral("Title"), QStringLiteral("DELIVERY CHALLAN (SIZE WISE)"), 0, Page_Width, 12, true, Qt::AlignHCenter, 50);
    d.sections << Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 70, head)
               << Section(QStringLiteral("ReportHeaderSection1"), SectionKind::ReportHeader, 44,
                          {Text(QStringLiteral("BillCaption"), QStringLiteral("Invoice No / Date :"), 0, 90),
                           Field(QStringLiteral("BillNo"), QStringLiteral("dc.BillNo"), 92, 60),
                           Field(QStringLiteral("BillDate"), QStringLiteral("dc.BillDate"), 154, 70),
                           Text(QStringLiteral("DcCaption"), QStringLiteral("Challan No / Date :"), 0, 90, 9, false, Qt::AlignLeft, 13),
                           Field(QStringLiteral("DeliveryNo"), QStringLiteral("dc.DeliveryNo"), 92, 60, -1, Qt::AlignLeft, 13),
                           Field(QStringLiteral("DeliveryDate"), QStringLiteral("dc.DeliveryDate"), 154, 70, -1, Qt::AlignLeft, 13),
                           Text(QStringLiteral("VehicleCaption"), QStringLiteral("Vehicle No :"), 0, 90, 9, false, Qt::AlignLeft, 26),
                           Field(QStringLiteral("VehicleNo"), QStringLiteral("dc.Vehicleno"), 92, 130, -1, Qt::AlignLeft, 26),
                           Text(QStringLiteral("PartyCaption"), QStringLiteral("To :"), 270, 30, 9, true),
                           Field(QStringLiteral("PartyName"), QStringLiteral("dc.Ac_Name"), 302, 237, -1, Qt::AlignLeft, 0, 9, true),
                           Field(QStringLiteral("PartyCity"), QStringLiteral("dc.F_City"), 302, 237, -1, Qt::AlignLeft, 13)});
    QVector<ObjectDef> heads = {Text(QStringLiteral("HeadCode"), QStringLiteral("Item"), 0, 60, 9, true),
                                Text(QStringLiteral("HeadDesc"), QStringLiteral("Description"), 62, 150, 9, true),
                                Text(QStringLiteral("HeadSize"), QStringLiteral("Size"), 214, 70, 9, true)};
    QVector<ObjectDef> cells = {Field(QStringLiteral("ItemCode"), QStringLiteral("dc.itemcode"), 0, 60),
                                Field(QStringLiteral("ItemDesc"), QStringLiteral("dc.itemdesc"), 62, 150),
                                Field(QStringLiteral("SizeName"), QStringLiteral("dc.Name"), 214, 70)};
    if (roundLogs) {
        heads << Text(QStringLiteral("HeadLength"), QStringLiteral("Length"), 286, 60, 9, true, Qt::AlignRight)
              << Text(QStringLiteral("HeadDia"), QStringLiteral("Dia Meter"), 348, 60, 9, true, Qt::AlignRight);
        cells << Field(QStringLiteral("Length"), QStringLiteral("dc.Length"), 286, 60, 2, Qt::AlignRight)
              << Field(QStringLiteral("Diameter"), QStringLiteral("dc.DiaMeter"), 348, 60, 2, Qt::AlignRight);
    } else {
        heads << Text(QStringLiteral("HeadWidth"), QStringLiteral("Width"), 286, 40, 9, true, Qt::AlignRight)
              << Text(QStringLiteral("HeadThick"), QStringLiteral("Thick"), 328, 40, 9, true, Qt::AlignRight)
              << Text(QStringLiteral("HeadLength"), QStringLiteral("Length"), 370, 40, 9, true, Qt::AlignRight);
        cells << Field(QStringLiteral("Width"), QStringLiteral("dc.WIdth"), 286, 40, 2, Qt::AlignRight)
              << Field(QStringLiteral("Thick"), QStringLiteral("dc.thick"), 328, 40, 2, Qt::AlignRight)
              << Field(QStringLiteral("Length"), QStringLiteral("dc.length"), 370, 40, 2, Qt::AlignRight);
    }
    heads << Text(QStringLiteral("HeadQty"), QStringLiteral("Qty"), 420, 50, 9, true, Qt::AlignRight)
          << Text(QStringLiteral("HeadCft"), QStringLiteral("CFT"), 472, Page_Width - 472, 9, true, Qt::AlignRight);
    cells << Field(QStringLiteral("Qty"), QStringLiteral("dc.Qty"), 420, 50, -1, Qt::AlignRight)
          << Field(QStringLiteral("Cft"), QStringLiteral("dc.CFt"), 472, Page_Width - 472, 2, Qt::AlignRight);
    d.sections << Section(QStringLiteral("ReportHeaderSection2"), SectionKind::ReportHeader, 16, heads)
               << Section(QStringLiteral("Section3"), SectionKind::Detail, 14, cells)
               << Section(QStringLiteral("ReportFooterSection1"), SectionKind::ReportFooter, 60,
                          {Text(QStringLiteral("TotalCaption"), QStringLiteral("Total"), 62, 100, 9, true, Qt::AlignLeft, 2),
                           Formula(QStringLiteral("TotalQty"), 420, 50, Qt::AlignRight, 2, 9, true),
                           Formula(QStringLiteral("TotalCft"), 472, Page_Width - 472, Qt::AlignRight, 2, 9, true, 2),
                           Text(QStringLiteral("Signatory"), QStringLiteral("Authorised Signatory"), 300, Page_Width - 300, 9, false,
                                Qt::AlignRight, 40)});
    return d;
}

// A form of captions and values, one pair a line, under the company heading.
ReportDef Form_Document(const QString &title, int formulas, const QMap<int, QString> &names, const QString &headingLine,
                        const QVector<QPair<QString, QString>> &lines, const QString &table)
{
    ReportDef d = Document(table);
    Preset_Formulas(d, formulas, names);
    QVector<ObjectDef> head = Company_Heading(headingLine);
    head << Text(QStringLiteral("Title"), title, 0, Page_Width, 12, true, Qt::AlignHCenter, 52);
    d.sections << Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 74, head);
    QVector<ObjectDef> body;
    double y = 0;
    int n = 0;
    for (const auto &[caption, source] : lines) {
        ++n;
        body << Text(QStringLiteral("Caption%1").arg(n), caption, 0, 118, 9, false, Qt::AlignLeft, y);
        ObjectDef value = source.startsWith('@') ? Formula(source.mid(1), 120, Page_Width - 120, Qt::AlignLeft, y, 9, true)
                                                 : Field(QStringLiteral("Value%1").arg(n), source, 120, Page_Width - 120, -1,
                                                         Qt::AlignLeft, y, 9, true);
        if (source.endsWith(QLatin1String("InWords")))
            value = Words(value);
        body << value;
        y += 15;
    }
    d.sections << Section(QStringLiteral("ReportHeaderSection1"), SectionKind::ReportHeader, y + 10, body);
    return d;
}

ReportDef Forest_Pass_Document()
{
    ReportDef d = Form_Document(QStringLiteral("FOREST TRANSIT PASS"), 12,
                                {{1, QStringLiteral("CompanyName")}, {2, QStringLiteral("CompanyAddress")},
                                 {3, QStringLiteral("CompanyPhone")}, {12, QStringLiteral("AmountInWords")}},
                                QStringLiteral("CompanyPhone"),
                                {{QStringLiteral("Pass against Invoice No"), QStringLiteral("fp.BillNo")},
                                 {QStringLiteral("Invoice Date"), QStringLiteral("fp.Billdate")},
                                 {QStringLiteral("Consignee"), QStringLiteral("fp.Ac_Name")},
                                 {QStringLiteral("Address"), QStringLiteral("fp.F_ADD1")},
                                 {QStringLiteral(""), QStringLiteral("fp.F_ADD2")},
                                 {QStringLiteral("City / State"), QStringLiteral("@PartyCity")},
                                 {QStringLiteral("Tax No / CST No"), QStringLiteral("@PartyTaxNumbers")},
                                 {QStringLiteral("Wood"), QStringLiteral("fp.ITEMnAME")},
                                 {QStringLiteral("Quantity (CFT)"), QStringLiteral("@Quantity")},
                                 {QStringLiteral("Value of Goods"), QStringLiteral("@Value")},
                                 {QStringLiteral("Value in words"), QStringLiteral("@AmountInWords")},
                                 {QStringLiteral("Check Post"), QStringLiteral("fp.CheckPost")},
                                 {QStringLiteral("Transport"), QStringLiteral("fp.TransportName")},
                                 {QStringLiteral("Vehicle No"), QStringLiteral("fp.VehicleNo")},
                                 {QStringLiteral("LR No"), QStringLiteral("fp.LrNo")},
                                 {QStringLiteral("Driver"), QStringLiteral("fp.dRIVERNAME")}},
                                QStringLiteral("fp"));
    d.formulas << FormulaDef{QStringLiteral("PartyCity"), QStringLiteral("{fp.F_CITY} & \"  \" & {fp.F_STATE}")}
               << FormulaDef{QStringLiteral("PartyTaxNumbers"), QStringLiteral("{fp.VAT_NO} & \"  \" & {fp.cstno}")}
               << FormulaDef{QStringLiteral("Quantity"), QStringLiteral("ToText({fp.NetQty},2,\",\")")}
               << FormulaDef{QStringLiteral("Value"), QStringLiteral("ToText({fp.nETaMOUNT},2,\",\")")};
    return d;
}

ReportDef Freight_Note_Document()
{
    ReportDef d = Form_Document(QStringLiteral("FREIGHT NOTE"), 8,
                                {{1, QStringLiteral("CompanyName")}, {2, QStringLiteral("CompanyAddress")},
                                 {3, QStringLiteral("CompanyPhone")}, {8, QStringLiteral("FreightInWords")}},
                                QStringLiteral("CompanyPhone"),
                                {{QStringLiteral("Invoice No"), QStringLiteral("fn.billno")},
                                 {QStringLiteral("Invoice Date"), QStringLiteral("fn.billdate")},
                                 {QStringLiteral("Consignee"), QStringLiteral("fn.ac_name")},
                                 {QStringLiteral("Address"), QStringLiteral("fn.f_Add1")},
                                 {QStringLiteral(""), QStringLiteral("fn.f_Add2")},
                                 {QStringLiteral("City / State"), QStringLiteral("@PartyCity")},
                                 {QStringLiteral("Goods"), QStringLiteral("fn.itemdesc")},
                                 {QStringLiteral("Vehicle No"), QStringLiteral("fn.vehicleno")},
                                 {QStringLiteral("Freight Amount"), QStringLiteral("@Freight")},
                                 {QStringLiteral("Freight in words"), QStringLiteral("@FreightInWords")}},
                                QStringLiteral("fn"));
    d.formulas << FormulaDef{QStringLiteral("PartyCity"), QStringLiteral("{fn.F_city} & \"  \" & {fn.F_State}")}
               << FormulaDef{QStringLiteral("Freight"), QStringLiteral("ToText({fn.FreightAmt},2,\",\")")};
    return d;
}

ReportDef Form_402_Document()
{
    ReportDef d = Document(QStringLiteral("f"));
    Preset_Formulas(d, 6,
                    {{1, QStringLiteral("CompanyName")}, {2, QStringLiteral("CompanyAddress")}, {3, QStringLiteral("CompanyPhone")},
                     {4, QStringLiteral("CompanyHeader4")}, {5, QStringLiteral("CompanyTaxNo")}, {6, QStringLiteral("CompanyCstNo")}});
    d.formulas << FormulaDef{QStringLiteral("TaxNumbers"), QStringLiteral("\"Tax No : \" & {@CompanyTaxNo} & \"   CST No : \" & {@CompanyCstNo}")}
               << FormulaDef{QStringLiteral("PartyCity"), QStringLiteral("{f.F_City} & \"  \" & {f.F_State}")}
               << FormulaDef{QStringLiteral("Licence"), QStringLiteral("{f.LicenseNo} & \"  (\" & {f.LicenseState} & \")\"")};
    QVector<ObjectDef> head = Company_Heading(QStringLiteral("CompanyPhone"));
    head << Formula(QStringLiteral("CompanyHeader4"), 0, Page_Width, Qt::AlignHCenter, 46)
         << Formula(QStringLiteral("TaxNumbers"), 0, Page_Width, Qt::AlignHCenter, 59)
         << Text(QStringLiteral("Title"), QStringLiteral("FORM 402 - TRANSPORT DECLARATION"), 0, Page_Width, 12, true, Qt::AlignHCenter, 76);
    d.sections << Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 96, head);
    const QVector<QPair<QString, QString>> pairs = {
        {QStringLiteral("Invoice No / Date"), QStringLiteral("f.BillNo")}, {QString(), QStringLiteral("f.BillDate")},
        {QStringLiteral("Consignee"), QStringLiteral("f.Ac_Name")}, {QStringLiteral("Address"), QStringLiteral("f.F_Add1")},
        {QString(), QStringLiteral("f.F_Add2")}, {QStringLiteral("City / State"), QStringLiteral("@PartyCity")},
        {QStringLiteral("Phone / Fax"), QStringLiteral("f.phone1")}, {QStringLiteral("Tax No"), QStringLiteral("f.vat_no")},
        {QStringLiteral("Check Post"), QStringLiteral("f.CheckPost")}, {QStringLiteral("Transport"), QStringLiteral("f.transportname")},
        {QStringLiteral("Transport Owner"), QStringLiteral("f.TransportOwner")},
        {QStringLiteral("Transport Address"), QStringLiteral("f.TransportAdd")}, {QStringLiteral("Vehicle No"), QStringLiteral("f.vehicleno")},
        {QStringLiteral("LR No"), QStringLiteral("f.lrno")}, {QStringLiteral("Driver"), QStringLiteral("f.drivername")},
        {QStringLiteral("Driver Address"), QStringLiteral("f.DriverAddress")}, {QStringLiteral("Licence"), QStringLiteral("@Licence")}};
    QVector<ObjectDef> body;
    double y = 0;
    int n = 0;
    for (const auto &[caption, source] : pairs) {
        ++n;
        body << Text(QStringLiteral("Caption%1").arg(n), caption, 0, 120, 9, false, Qt::AlignLeft, y);
        body << (source.startsWith('@') ? Formula(source.mid(1), 122, 300, Qt::AlignLeft, y)
                                        : Field(QStringLiteral("Value%1").arg(n), source, 122, 300, -1, Qt::AlignLeft, y));
        y += 14;
    }
    d.sections << Section(QStringLiteral("ReportHeaderSection1"), SectionKind::ReportHeader, y + 8, body)
               << Section(QStringLiteral("ReportHeaderSection2"), SectionKind::ReportHeader, 16,
                          {Text(QStringLiteral("HeadCode"), QStringLiteral("Item Code"), 0, 70, 9, true),
                           Text(QStringLiteral("HeadDesc"), QStringLiteral("Description"), 72, 220, 9, true),
                           Text(QStringLiteral("HeadQty"), QStringLiteral("Qty"), 294, 60, 9, true, Qt::AlignRight),
                           Text(QStringLiteral("HeadUnit"), QStringLiteral("Unit"), 360, 50, 9, true),
                           Text(QStringLiteral("HeadAmount"), QStringLiteral("Value"), 420, Page_Width - 420, 9, true, Qt::AlignRight)})
               << Section(QStringLiteral("Section3"), SectionKind::Detail, 14,
                          {Field(QStringLiteral("ItemCode"), QStringLiteral("f.itemcode"), 0, 70),
                           Field(QStringLiteral("ItemDesc"), QStringLiteral("f.ItemDesc"), 72, 220),
                           Field(QStringLiteral("Qty"), QStringLiteral("f.Qty"), 294, 60, -1, Qt::AlignRight),
                           Field(QStringLiteral("UnitCode"), QStringLiteral("f.code"), 360, 50),
                           Field(QStringLiteral("Amount"), QStringLiteral("f.Amount"), 420, Page_Width - 420, 2, Qt::AlignRight)})
               << Section(QStringLiteral("ReportFooterSection1"), SectionKind::ReportFooter, 60,
                          {Text(QStringLiteral("TaxCaption"), QStringLiteral("Tax"), 294, 100, 9, false, Qt::AlignLeft, 2),
                           Field(QStringLiteral("TaxAmount"), QStringLiteral("f.taxamt"), 420, Page_Width - 420, 2, Qt::AlignRight, 2),
                           Text(QStringLiteral("NetCaption"), QStringLiteral("Invoice Total"), 294, 100, 9, true, Qt::AlignLeft, 16),
                           Field(QStringLiteral("NetAmount"), QStringLiteral("f.netamount"), 420, Page_Width - 420, 2, Qt::AlignRight, 16, 9, true),
                           Text(QStringLiteral("Signatory"), QStringLiteral("Signature of the Dealer"), 300, Page_Width - 300, 9, false,
                                Qt::AlignRight, 44)});
    return d;
}

// ---- binding ----------------------------------------------------------------

Report *Bind(const QString &report, const QString &sql)
{
    Report &rep = Report_Instance(report);
    Table_Logon(rep);
    Bind_Recordset(rep, 1, Year_Conn, sql);
    rep.DiscardSavedData();
    return &rep;
}

QString Id_Text()
{
    return QString::number(Report_Doc_Id);
}

// The pieces of an invoice with their party, items and ranges.
const QString Pieces_Join = QStringLiteral(
    " from Inv_mast inner join Master on master.autotrno=inv_mast.PartyAuto Inner Join Inv_multisub on"
    " Inv_multisub.MainAuto=inv_Mast.Autotrno inner join ItemMaster on ItemMaster.Autotrno=inv_multiSub.ItemAuto  inner join"
    " LengthRangeMaster on LengthRangeMaster.Autotrno=inv_multisub.lrauto where inv_multisub.MainAuto=");

QString Words_Of_Stored(qint32 id, const QString &column)
{
    const QString amount = Get_Field_Value(QStringLiteral("Inv_Mast"), Year_Conn, QStringLiteral("Autotrno"), QString::number(id), column);
    // No stored invoice behind the window: nothing to put into words.
    return amount.trimmed().isEmpty() ? QString() : Get_Amount_In_Words(amount, 2);
}

} // namespace

QString Invoice_Print_Sql(qint32 id)
{
    return QStringLiteral(
               " SELECT lrauto,l.name as SizeName,TaxableAmt,CFT,HSNNo,Consignee,C_Add1,C_Add2,C_Add3,ToStation,TransportName,drivername,"
               "LicenseNo,Rateper,Partypono,podate,i.name as GroupName,INV_MAST.AUTOTRNO,BILLNO,BILLDATE,BILLTYPE,TRANTYPE,ORDERNO,ORDERDATE,"
               "DeliveryNo,DeliveryDate,VEHICLENO,M.AC_NAME,F_ADD1,F_ADD2,F_ADD3,M.F_ADD4,F_CITY,F_STATE,GSTNo, ")
        + QStringLiteral(
               "  INV_MAST.cdays,qTY,rATE,INV_SUB.AMOUNT,ITEMDESC,Inv_Sub.DESC1,U.CODE AS UNITCODE,U.NAME AS UNITNAME,InV_Mast.TaxPer,"
               "InV_Mast.TaxPer1,InV_Mast.TaxPer2,INV_MAST.TAXAMT1 as CGST,INV_MAST.TAXAMT2 as SGST,INV_MAST.TAXAMT3 as IGST,"
               "I1.TAXNAME AS TAXNAME1,T1AMT,I2.TAXNAME AS TAXNAME2,T2AMT,I4.TAXNAME AS TAXNAME4,T4AMT,I5.TAXNAME AS TAXNAME5,T5AMT,"
               "INV_MAST.AMOUNT AS MAINAMOUNT,INV_MAST.NETAMOUNT ")
        // Charges 3 and 6 print too, so that the printed lines add up to the total.
        + QStringLiteral(",I3.TAXNAME AS TAXNAME3,T3AMT,I6.TAXNAME AS TAXNAME6,T6AMT,") + Place_Of_Supply_Column(QStringLiteral("M"))
        + QStringLiteral(
               "  FROM INV_MAST INNER JOIN MASTER M ON M.AUTOTRNO=INV_MAST.PARTYAUTO INNER JOIN INV_SUB ON INV_MAST.AUTOTRNO=INV_SUB.MAINAUTO"
               " inner join ITEMMASTER ON INV_SUB.ITEMAUTO=ITEMMASTER.AUTOTRNO LEFT JOIN UNITMAST U ON U.AUTOTRNO=INV_SUB.UNITAUTO")
        + QStringLiteral(
               "  INNER JOIN FORMMAST F ON F.AUTOTRNO=INV_MAst.TAXAUTO LEFT JOIN INVTAX I1 ON INV_MAST.T1AUTO=I1.AUTOTRNO LEFT JOIN INVTAX I2"
               " ON INV_MAST.T2AUTO=I2.AUTOTRNO LEFT JOIN INVTAX I4 ON INV_MAST.T4AUTO=I4.AUTOTRNO LEFT JOIN INVTAX I5 ON"
               " INV_MAST.T5AUTO=I5.AUTOTRNO LEFT JOIN INVTAX I3 ON INV_MAST.T3AUTO=I3.AUTOTRNO LEFT JOIN INVTAX I6 ON"
               " INV_MAST.T6AUTO=I6.AUTOTRNO ")
        + QStringLiteral(
               "  inner join itemgroupmaster i on i.autotrno=itemmaster.grpauto  left join po_main on po_main.Autotrno=inv_mast.orderauto"
               " inner join lengthrangemaster l on l.autotrno=inv_sub.lrauto WHERE INV_MAST.AUTOTRNO=")
        + QString::number(id) + QStringLiteral(" Order by INV_SUB.Autotrno");
}

QString Sizewise_Challan_Sql(int callCode, qint32 id)
{
    const QString n = QString::number(id);
    switch (callCode) {
    case 51:
        return QStringLiteral(
                   " select Master.GSTNo,delivery_Main.Autotrno,DeliveryNo as BillNo,DeliveryDate as BillDate,DeliveryNo,DeliveryDate,"
                   "Master.Ac_Name,Master.F_City,Vehicleno,itemmaster.itemcode,itemmaster.itemdesc,Name,WIdth,thick,length,"
                   "Sum(delivery_Sub.Qty) as Qty,sum(delivery_Sub.QtyCFT) as CFt")
            + QStringLiteral(
                   " from delivery_Main inner join Master on master.autotrno=delivery_Main.PartyAuto Inner Join delivery_Sub on"
                   " delivery_Sub.MainAuto=delivery_Main.Autotrno inner join ItemMaster on ItemMaster.Autotrno=delivery_Sub.ItemAuto "
                   " inner join LengthRangeMaster on LengthRangeMaster.Autotrno=delivery_Sub.lrauto where delivery_Sub.MainAuto=")
            + n + QStringLiteral(" group by width,thick,length order by width,thick,length");
    case 52:
        return QStringLiteral(
                   " select Master.GSTNo,inv_mast.Autotrno,BillNo,BillDate,DeliveryNo,DeliveryDate,Master.Ac_Name,Master.F_City,Vehicleno,"
                   "itemmaster.itemcode,itemmaster.itemdesc,Name,WIdth,thick,length,inv_multisub.Qty as Qty,inv_multisub.QtyCFT as CFt")
            + Pieces_Join + n + QStringLiteral(" order by inv_multisub.Autotrno");
    case 53:
        return QStringLiteral(
                   " select Master.GSTNo, inv_mast.Autotrno,BillNo,BillDate,DeliveryNo,DeliveryDate,Master.Ac_Name,Master.F_City,Vehicleno,"
                   "itemmaster.itemcode,itemmaster.itemdesc,Name,WIdth,thick,length,Sum(inv_multisub.Qty) as Qty,"
                   "sum(inv_multisub.QtyCFT) as CFt")
            + Pieces_Join + n + QStringLiteral(" group by width,thick,length order by width,thick,length");
    default:
        return QString();
    }
}

void Register_Invoice_Documents()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    Register_Report_Document(QStringLiteral("InvoicePrintGST13"), Invoice_Document);
    Register_Report_Document(QStringLiteral("DeliveryChallan1"), Delivery_Challan_Document);
    Register_Report_Document(QStringLiteral("Sizewise_DC1"), [] { return Size_Challan_Document(true); });
    Register_Report_Document(QStringLiteral("Sizewise_DC"), [] { return Size_Challan_Document(false); });
    Register_Report_Document(QStringLiteral("ForestPass"), Forest_Pass_Document);
    Register_Report_Document(QStringLiteral("FreightNote"), Freight_Note_Document);
    Register_Report_Document(QStringLiteral("Form402"), Form_402_Document);

    Register_Binding_Block(QStringLiteral("InvoicePrintGST13"),
                           [] { return Bind(QStringLiteral("InvoicePrintGST13"), Invoice_Print_Sql(Report_Doc_Id)); });
    Register_Binding_Block(QStringLiteral("DeliveryChallan1"), [] {
        return Bind(QStringLiteral("DeliveryChallan1"),
                    QStringLiteral(" SELECT CFT,Inv_Mast.Autotrno as MainAuto,Inv_Sub.Autotrno,Inv_Mast.Billdate,Inv_Mast.BillNo, OrderNo,"
                                   "Orderdate,Inv_Mast.DeliveryNo,Inv_mast.DeliveryDate,Master.Ac_Name,Master.F_ADD1,Master.F_ADD2,"
                                   "Master.F_ADD3,Master.F_ADD4,Master.F_CITY,Master.F_STATE,Master.GSTNo as VAT_NO,ItemMaster.ItemDesc,"
                                   "Desc1,ItemCode,Inv_Sub.Qty,INV_MAST.TransportName,Unitmast.CODE AS UNITCODE,VehicleNo,Inv_mast.taxauto,"
                                   "formMast.code,formMast.name,Master.cstno,LrNo")
                        + QStringLiteral(" FROM Inv_Mast  inner join Inv_Sub on Inv_Mast.Autotrno=Inv_Sub.MainAuto inner Join ItemMaster"
                                         " on Inv_Sub.ItemAuto=ItemMaster.Autotrno  Inner join Master on"
                                         " Master.Autotrno=Inv_Mast.PartyAuto Inner Join UnitMast on UnitMast.Autotrno=Inv_Sub.UnitAuto"
                                         " Inner Join FormMast On Inv_Mast.taxAuto=FormMast.Autotrno where inv_mast.Autotrno=")
                        + Id_Text() + QStringLiteral(" Order By Inv_Sub.Autotrno"));
    });
    // Round logs have no width or thickness: one line per length and diameter,
    // so logs of different girths never share a line under one diameter.
    Register_Binding_Block(QStringLiteral("Sizewise_DC1"), [] {
        return Bind(QStringLiteral("Sizewise_DC1"),
                    QStringLiteral(" select inv_mast.Autotrno,BillNo,BillDate,DeliveryNo,DeliveryDate,Master.Ac_Name,Master.F_City,Vehicleno,"
                                   "itemmaster.itemcode,itemmaster.itemdesc,Name,Length,DiaMeter,Sum(inv_multisub.Qty) as Qty,"
                                   "sum(inv_multisub.QtyCFT) as CFt")
                        + Pieces_Join + Id_Text() + QStringLiteral(" group by length,DiaMeter order by length,DiaMeter"));
    });
    Register_Binding_Block(QStringLiteral("Sizewise_DC"), []() -> Report * {
        const QString sql = Sizewise_Challan_Sql(Call_Code, Report_Doc_Id);
        if (sql.isEmpty())
            return nullptr;
        return Bind(QStringLiteral("Sizewise_DC"), sql);
    });
    // The check post printed is the party's: the invoice windows never key one of their own.
    Register_Binding_Block(QStringLiteral("ForestPass"), [] {
        return Bind(QStringLiteral("ForestPass"),
                    QStringLiteral("  SELECT TOTQTY AS NetQty,Master.CheckPost,dRIVERNAME,nETaMOUNT,TOTQTY,ITEMnAME,Inv_Mast.Autotrno as MainAuto,"
                                   "Inv_Mast.Billdate,Inv_Mast.BillNo,Master.Ac_Name,Master.F_ADD1,Master.F_ADD2,Master.F_ADD3,Master.F_ADD4,"
                                   "Master.F_CITY,Master.F_STATE,Master.VAT_NO,INV_MAST.TransportName,VehicleNo,Master.cstno,LrNo")
                        + QStringLiteral("  FROM Inv_Mast  inner join Master on Master.Autotrno=Inv_Mast.PartyAuto where inv_mast.Autotrno=")
                        + Id_Text());
    });
    Register_Binding_Block(QStringLiteral("FreightNote"), [] {
        return Bind(QStringLiteral("FreightNote"),
                    QStringLiteral(" SELECT Master.ac_name,master.f_Add1,f_Add2,f_add3,f_add4,F_city,F_State,itemdesc,vehicleno,billno,"
                                   "billdate,FreightAmt")
                        + QStringLiteral("  FROM Inv_Mast  Inner join inv_sub on inv_mast.autotrno=inv_sub.mainauto inner join Master on"
                                         " Master.Autotrno=Inv_Mast.PartyAuto Inner join ItemMaster on itemmaster.autotrno=inv_sub.itemauto"
                                         " where inv_mast.Autotrno=")
                        + Id_Text() + QStringLiteral(" group by inv_mast.autotrno"));
    });
    Register_Binding_Block(QStringLiteral("Form402"), [] {
        return Bind(QStringLiteral("Form402"),
                    QStringLiteral(" Select F_State,Master.CheckPost,Inv_Mast.Autotrno as MainAuto,Inv_mast.Autotrno,Inv_Mast.BillNo,"
                                   "Inv_Mast.BillDate,Master.Ac_Name,master.F_Add1,master.F_Add2,master.F_Add3,master.F_Add4,master.F_City,"
                                   "master.faxno,master.phone1,master.vat_no,master.cstno,itemcode,ItemMaster.ItemDesc,Inv_Sub.Qty,"
                                   "unitmast.code,'' as deliveryat,inv_mast.taxper,inv_mast.taxamt,inv_sub.Amount,inv_mast.netamount,"
                                   "inv_mast.transportname,vehicleno,lrno,f_State,TransportAdd,TransportOwner,DriverAddress,LicenseNo,"
                                   "LicenseState,drivername")
                        // A line without a unit (CMT lines) and an invoice without a rate
                        // class on its header (the first GST design) still print.
                        + QStringLiteral(" from inv_mast inner join inv_sub on inv_mast.Autotrno=inv_sub.MainAuto  Left Join UnitMast on"
                                         " Unitmast.Autotrno=inv_sub.unitAuto  Left join FormMast on FormMast.Autotrno=Inv_Mast.TaxAuto "
                                         "  inner join ItemMaster on itemmaster.Autotrno=inv_sub.ItemAuto  inner join master on"
                                         " master.Autotrno=inv_mast.partyAuto  where Inv_Mast.Autotrno=")
                        + Id_Text());
    });
}

void Prepare_Invoice_Print(const Print_Choice &choice, qint32 id, const std::array<double, 6> &chargesOnScreen)
{
    Register_Invoice_Documents();
    Report_Key = choice.reportKey;
    Report_Doc_Id = id;
    Report &rep = Report_Instance(choice.reportKey);
    auto set = [&](int n, const QString &value) { rep.setFormulaText(n, Formula_Text(value)); };
    const QString key = choice.reportKey;
    if (key == QLatin1String("InvoicePrintGST13")) {
        set(1, Company_Name);
        set(2, Company_Address);
        set(3, Company_Address2);
        set(13, QStringLiteral("Phone : ") + Company_Phone);
        set(14, QStringLiteral("GSTIN : ") + Company_Gstin);
        rep.setFormulaText(QStringLiteral("CompanyState"), Formula_Text(Seller_State_Line()));
        set(17, Company_Tc_No[0]);
        set(18, Company_Tc_No[1]);
        const bool letterpad = choice.kind == Print_Choice::Letterpad_Invoice;
        rep.setSuppress(QStringLiteral("PageHeaderSection2"), letterpad);
        rep.setSuppress(QStringLiteral("PageHeaderSection1"), letterpad);
        rep.setSuppress(QStringLiteral("PageHeaderSection6"), letterpad);
        rep.setSuppress(QStringLiteral("PageHeaderSection7"), !letterpad);
        set(8, Words_Of_Stored(id, QStringLiteral("NetAmount")));
        const char *chargeSections[] = {"PageFooterSection10", "PageFooterSection4",  "ReportFooterCharge3",
                                        "PageFooterSection14", "PageFooterSection6", "ReportFooterCharge6"};
        for (int i = 0; i < 6; ++i)
            rep.setSuppress(QLatin1String(chargeSections[i]), chargesOnScreen[i] == 0);
    } else if (key == QLatin1String("DeliveryChallan1")) {
        set(1, Company_Name);
        set(2, Company_Address);
        set(3, Company_Phone);
        set(10, Company_Gstin);
    } else if (key == QLatin1String("Sizewise_DC1")) {
        set(1, Company_Name);
        set(2, Company_Address);
    } else if (key == QLatin1String("Sizewise_DC")) {
        set(1, Company_Name);
        set(2, Company_Address);
        set(3, QStringLiteral("GSTIN : ") + Company_Gstin);
        Call_Code = choice.callCode;
    } else if (key == QLatin1String("ForestPass")) {
        set(1, Company_Name);
        set(2, Company_Address);
        set(3, Company_Phone);
        set(12, Words_Of_Stored(id, QStringLiteral("NetAmount")));
    } else if (key == QLatin1String("FreightNote")) {
        set(1, Company_Name);
        set(2, Company_Address);
        set(3, Company_Phone);
        set(8, Words_Of_Stored(id, QStringLiteral("FreightAmt")));
    } else if (key == QLatin1String("Form402")) {
        set(1, Company_Name);
        set(2, Company_Address);
        set(3, Company_Phone);
        set(4, QString()); // the fourth heading line: nothing assigns one
        set(5, Company_Gst_No);
        set(6, Company_Cst_No);
    }
}

QString Stored_Amount_In_Words(qint32 id, const QString &column)
{
    return Words_Of_Stored(id, column);
}

void Prepare_Challan_Print(qint32 challanId)
{
    Register_Invoice_Documents();
    Report_Key = QStringLiteral("Sizewise_DC");
    Report_Doc_Id = challanId;
    Report &rep = Report_Instance(Report_Key);
    rep.setFormulaText(1, Formula_Text(Company_Name));
    rep.setFormulaText(2, Formula_Text(Company_Address));
    Call_Code = 51;
}

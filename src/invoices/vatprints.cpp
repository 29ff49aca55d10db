#include "invoices/vatprints.h"

#include "invoices/documentparts.h"
#include "invoices/gstprints.h"
#include "invoices/prints.h"

#include "core/session.h"
#include "viewer/catalogue.h"
#include "viewer/instances.h"
#include "viewer/request.h"

using namespace report;
using namespace document_parts;

namespace {

// The bands each tax invoice shows or hides by an amount on screen: the six
// charges, then the second VAT part.
const char *const Charge_Sections[] = {"PageFooterSection15", "PageFooterSection7", "PageFooterSection8",
                                       "PageFooterSection6",  "PageFooterSection9", "PageFooterSection5"};
const char *const Second_Part_Section = "PageFooterSection14";

// Where the captions of the totals stand, and their amounts.
const double Total_Caption_X = 300;
const double Total_Figure_X = 440;

// A caption and its amount on one line of the totals.
SectionDef Total_Line(const QString &section, const ObjectDef &caption, const QString &amountName, const QString &amountSource,
                      bool bold = false)
{
    ObjectDef left = caption;
    ObjectDef right = Field(amountName, amountSource, Total_Figure_X, Page_Width - Total_Figure_X, 2, Qt::AlignRight);
    left.bold = right.bold = bold;
    return Section(section, SectionKind::ReportFooter, 14, {left, right});
}

// Charge n (1-6) by its name, in its own band.
SectionDef Charge_Line(int n)
{
    return Total_Line(QLatin1String(Charge_Sections[n - 1]),
                      Field(QStringLiteral("Charge%1Name").arg(n), QStringLiteral("inv.TAXNAME%1").arg(n), Total_Caption_X, 130),
                      QStringLiteral("Charge%1").arg(n), QStringLiteral("inv.T%1AMT").arg(n));
}

// The sawn-size and round-wood invoice: one line per length range and item
// with its HSN, size, unit, pieces and cubic feet; the third VAT part in a
// band of its own.
ReportDef Size_Invoice_Document()
{
    ReportDef d = Document(QStringLiteral("inv"));
    Preset_Formulas(d, 10,
                    {{1, QStringLiteral("CompanyName")}, {2, QStringLiteral("CompanyAddress")}, {3, QStringLiteral("CompanyPhone")},
                     {4, QStringLiteral("CompanyTinNo")}, {5, QStringLiteral("CompanyCstNo")}, {10, QStringLiteral("AmountInWords")}});
    d.formulas << FormulaDef{QStringLiteral("CompanyTaxNumbers"),
                             QStringLiteral("\"TIN : \" & {@CompanyTinNo} & \"     CST No : \" & {@CompanyCstNo}")}
               << FormulaDef{QStringLiteral("PartyCity"), QStringLiteral("{inv.F_CITY} & \"  \" & {inv.F_STATE}")}
               << FormulaDef{QStringLiteral("PartyTaxNumbers"), QStringLiteral("\"TIN : \" & {inv.VAT_NO} & \"   CST : \" & {inv.CSTNO}")}
               << FormulaDef{QStringLiteral("TranTypeName"),
                             QStringLiteral("if {inv.TRANTYPE} = 1 then \"Cash\" else if {inv.TRANTYPE} = 2 then \"Debit\""
                                            " else if {inv.TRANTYPE} = 3 then \"Credit\" else \"\"")}
               << FormulaDef{QStringLiteral("PayTerms"),
                             QStringLiteral("if IsNull({inv.cdays}) then \"\" else if {inv.cdays} = 0 then \"\""
                                            " else ToText({inv.cdays},0,\"\") & \" Days\"")}
               // A class without a display name still names its parts.
               << FormulaDef{QStringLiteral("VatPart1Caption"),
                             QStringLiteral("if IsNull({inv.DISP_NAME1}) then \"VAT\" else if Trim({inv.DISP_NAME1}) = \"\" then \"VAT\""
                                            " else {inv.DISP_NAME1}")}
               << FormulaDef{QStringLiteral("VatPart2Caption"),
                             QStringLiteral("if IsNull({inv.DISP_NAME2}) then \"VAT 2\" else if Trim({inv.DISP_NAME2}) = \"\" then \"VAT 2\""
                                            " else {inv.DISP_NAME2}")}
               << FormulaDef{QStringLiteral("VatPart3Caption"),
                             QStringLiteral("if {inv.TAXAMT3} = 0 then \"\" else if IsNull({inv.DISP_NAME3}) then \"VAT 3\""
                                            " else {inv.DISP_NAME3}")}
               << FormulaDef{QStringLiteral("TotalQty"), QStringLiteral("Sum({inv.qTY})")}
               << FormulaDef{QStringLiteral("TotalCft"), QStringLiteral("Sum({inv.cft})")}
               << FormulaDef{QStringLiteral("ForCompany"), QStringLiteral("\"For \" & {@CompanyName}")};

    // Plain paper: the company's own heading.
    d.sections << Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 46,
                          {Formula(QStringLiteral("CompanyName"), 0, Page_Width, Qt::AlignHCenter, 0, 16, true),
                           Formula(QStringLiteral("CompanyAddress"), 0, Page_Width, Qt::AlignHCenter, 21),
                           Formula(QStringLiteral("CompanyPhone"), 0, Page_Width, Qt::AlignHCenter, 33)})
               << Section(QStringLiteral("PageHeaderSection6"), SectionKind::PageHeader, 38,
                          {Formula(QStringLiteral("CompanyTaxNumbers"), 0, Page_Width, Qt::AlignHCenter, 0, 9, true),
                           Text(QStringLiteral("PlainTitleText"), QStringLiteral("TAX INVOICE"), 0, Page_Width, 12, true,
                                Qt::AlignHCenter, 18)})
               // Letterpad: the stationery carries the heading; keep its room free.
               << Section(QStringLiteral("PageHeaderSection8"), SectionKind::PageHeader, 90, {})
               << Section(QStringLiteral("PageHeaderSection9"), SectionKind::PageHeader, 38,
                          {Formula(QStringLiteral("CompanyTaxNumbers"), 0, Page_Width, Qt::AlignRight, 0, 9, true),
                           Text(QStringLiteral("LetterheadTitleText"), QStringLiteral("TAX INVOICE"), 0, Page_Width, 12, true,
                                Qt::AlignHCenter, 18)});

    // The bill's own details, once, from its first line.
    const double v = 92; // values after their captions
    auto caption = [](const QString &name, const QString &text, double x, double y) {
        return Text(name, text, x, 90, 9, false, Qt::AlignLeft, y);
    };
    d.sections << Section(QStringLiteral("ReportHeaderSection1"), SectionKind::ReportHeader, 96,
                          {caption(QStringLiteral("BillNoCaption"), QStringLiteral("Invoice No :"), 0, 0),
                           Field(QStringLiteral("BillNo"), QStringLiteral("inv.BILLNO"), v, 120, -1, Qt::AlignLeft, 0, 9, true),
                           caption(QStringLiteral("BillDateCaption"), QStringLiteral("Date :"), 0, 13),
                           Field(QStringLiteral("BillDate"), QStringLiteral("inv.BILLDATE"), v, 120, -1, Qt::AlignLeft, 13),
                           caption(QStringLiteral("TranTypeCaption"), QStringLiteral("Sale :"), 0, 26),
                           Formula(QStringLiteral("TranTypeName"), v, 60, Qt::AlignLeft, 26),
                           Formula(QStringLiteral("PayTerms"), v + 62, 100, Qt::AlignLeft, 26),
                           caption(QStringLiteral("OrderCaption"), QStringLiteral("Order No / Date :"), 0, 39),
                           Field(QStringLiteral("OrderNo"), QStringLiteral("inv.ORDERNO"), v, 58, -1, Qt::AlignLeft, 39),
                           Field(QStringLiteral("OrderDate"), QStringLiteral("inv.ORDERDATE"), v + 60, 70, -1, Qt::AlignLeft, 39),
                           caption(QStringLiteral("DcCaption"), QStringLiteral("DC No / Date :"), 0, 52),
                           Field(QStringLiteral("DeliveryNo"), QStringLiteral("inv.DeliveryNo"), v, 58, -1, Qt::AlignLeft, 52),
                           Field(QStringLiteral("DeliveryDate"), QStringLiteral("inv.DeliveryDate"), v + 60, 70, -1, Qt::AlignLeft, 52),
                           caption(QStringLiteral("VehicleCaption"), QStringLiteral("Vehicle / LR No :"), 0, 65),
                           Field(QStringLiteral("VehicleNo"), QStringLiteral("inv.VEHICLENO"), v, 80, -1, Qt::AlignLeft, 65),
                           Field(QStringLiteral("LrNo"), QStringLiteral("inv.LRNO"), v + 82, 80, -1, Qt::AlignLeft, 65),
                           Text(QStringLiteral("PartyCaption"), QStringLiteral("Buyer :"), 270, 50, 9, true),
                           Field(QStringLiteral("PartyName"), QStringLiteral("inv.AC_NAME"), 322, 217, -1, Qt::AlignLeft, 0, 9, true),
                           Field(QStringLiteral("PartyAddress1"), QStringLiteral("inv.F_ADD1"), 322, 217, -1, Qt::AlignLeft, 13),
                           Field(QStringLiteral("PartyAddress2"), QStringLiteral("inv.F_ADD2"), 322, 217, -1, Qt::AlignLeft, 26),
                           Formula(QStringLiteral("PartyCity"), 322, 217, Qt::AlignLeft, 39),
                           Formula(QStringLiteral("PartyTaxNumbers"), 322, 217, Qt::AlignLeft, 52)});

    const double c[] = {0, 22, 174, 220, 282, 314, 356, 410, 466}; // Sr, goods, HSN, size, unit, qty, CFT, rate, amount
    d.sections << Section(QStringLiteral("ReportHeaderSection2"), SectionKind::ReportHeader, 18,
                          {Text(QStringLiteral("HeadSr"), QStringLiteral("Sr"), c[0], 20, 9, true),
                           Text(QStringLiteral("HeadGoods"), QStringLiteral("Description of Goods"), c[1], 150, 9, true),
                           Text(QStringLiteral("HeadHsn"), QStringLiteral("HSN"), c[2], 44, 9, true),
                           Text(QStringLiteral("HeadSize"), QStringLiteral("Size"), c[3], 60, 9, true),
                           Text(QStringLiteral("HeadUnit"), QStringLiteral("Unit"), c[4], 30, 9, true),
                           Text(QStringLiteral("HeadQty"), QStringLiteral("Pcs"), c[5], 40, 9, true, Qt::AlignRight),
                           Text(QStringLiteral("HeadCft"), QStringLiteral("CFT"), c[6], 52, 9, true, Qt::AlignRight),
                           Text(QStringLiteral("HeadRate"), QStringLiteral("Rate"), c[7], 54, 9, true, Qt::AlignRight),
                           Text(QStringLiteral("HeadAmount"), QStringLiteral("Amount"), c[8], Page_Width - c[8], 9, true, Qt::AlignRight)});
    ObjectDef sr;
    sr.kind = ObjectDef::Special;
    sr.name = QStringLiteral("LineNo");
    sr.source = QStringLiteral("RecordNumber");
    sr.width = 20;
    d.sections << Section(QStringLiteral("Section3"), SectionKind::Detail, 14,
                          {sr, Field(QStringLiteral("ItemDesc"), QStringLiteral("inv.ITEMDESC"), c[1], 150),
                           Field(QStringLiteral("HsnNo"), QStringLiteral("inv.HSNNo"), c[2], 44),
                           Field(QStringLiteral("SizeName"), QStringLiteral("inv.SizeName"), c[3], 60),
                           Field(QStringLiteral("UnitCode"), QStringLiteral("inv.UNITCODE"), c[4], 30),
                           Field(QStringLiteral("Qty"), QStringLiteral("inv.qTY"), c[5], 40, -1, Qt::AlignRight),
                           Field(QStringLiteral("Cft"), QStringLiteral("inv.cft"), c[6], 52, 3, Qt::AlignRight),
                           Field(QStringLiteral("Rate"), QStringLiteral("inv.rATE"), c[7], 54, 2, Qt::AlignRight),
                           Field(QStringLiteral("LineAmount"), QStringLiteral("inv.AMOUNT"), c[8], Page_Width - c[8], 2, Qt::AlignRight)});

    const double left = Total_Caption_X, figure = 440, figureWidth = Page_Width - 440;
    ObjectDef part3 = Field(QStringLiteral("VatPart3"), QStringLiteral("inv.TAXAMT3"), figure, figureWidth, 2, Qt::AlignRight);
    part3.blankZero = true;
    d.sections << Section(QStringLiteral("ReportFooterSection1"), SectionKind::ReportFooter, 18,
                          {Text(QStringLiteral("TotalCaption"), QStringLiteral("Total"), c[1], 100, 9, true, Qt::AlignLeft, 2),
                           Formula(QStringLiteral("TotalQty"), c[5], 40, Qt::AlignRight, 2, 9, true),
                           Formula(QStringLiteral("TotalCft"), c[6], 52, Qt::AlignRight, 2, 9, true, 3),
                           Field(QStringLiteral("GoodsAmount"), QStringLiteral("inv.MAINAMOUNT"), c[8], Page_Width - c[8], 2,
                                 Qt::AlignRight, 2, 9, true)})
               << Charge_Line(1)
               << Charge_Line(2)
               << Charge_Line(3)
               << Total_Line(QStringLiteral("ReportFooterSection2"), Text(QStringLiteral("TaxableCaption"), QStringLiteral("Taxable Value"), left, 130),
                       QStringLiteral("TaxableValue"), QStringLiteral("inv.TAXABLEAMT"), true)
               << Total_Line(QStringLiteral("ReportFooterSection3"), Formula(QStringLiteral("VatPart1Caption"), left, 130),
                       QStringLiteral("VatPart1"), QStringLiteral("inv.TAXAMT1"))
               << Total_Line(QLatin1String(Second_Part_Section), Formula(QStringLiteral("VatPart2Caption"), left, 130),
                       QStringLiteral("VatPart2"), QStringLiteral("inv.TAXAMT2"))
               << Section(QStringLiteral("ReportFooterSection7"), SectionKind::ReportFooter, 14,
                          {Formula(QStringLiteral("VatPart3Caption"), left, 130), part3})
               << Charge_Line(4)
               << Charge_Line(5)
               << Charge_Line(6)
               << Section(QStringLiteral("ReportFooterSection4"), SectionKind::ReportFooter, 20,
                          {Text(QStringLiteral("NetCaption"), QStringLiteral("Invoice Total"), left, 130, 10, true, Qt::AlignLeft, 3),
                           Field(QStringLiteral("NetAmount"), QStringLiteral("inv.NETAMOUNT"), figure, figureWidth, 2, Qt::AlignRight, 3, 10,
                                 true)})
               << Section(QStringLiteral("ReportFooterSection5"), SectionKind::ReportFooter, 30,
                          {Text(QStringLiteral("WordsCaption"), QStringLiteral("Amount in words :"), 0, 90, 9, false, Qt::AlignLeft, 6),
                           Words(Formula(QStringLiteral("AmountInWords"), 92, Page_Width - 92, Qt::AlignLeft, 6, 9, true))})
               << Section(QStringLiteral("ReportFooterSection6"), SectionKind::ReportFooter, 76,
                          {Text(QStringLiteral("DriverCaption"), QStringLiteral("Driver :"), 0, 70, 8),
                           Field(QStringLiteral("DriverName"), QStringLiteral("inv.drivername"), 72, 200, -1, Qt::AlignLeft, 0, 8),
                           Text(QStringLiteral("LicenceCaption"), QStringLiteral("Licence No :"), 0, 70, 8, false, Qt::AlignLeft, 12),
                           Field(QStringLiteral("LicenseNo"), QStringLiteral("inv.LicenseNo"), 72, 200, -1, Qt::AlignLeft, 12, 8),
                           Text(QStringLiteral("FormCaption"), QStringLiteral("Against Form :"), 0, 70, 8, false, Qt::AlignLeft, 24),
                           Field(QStringLiteral("AgainstForm"), QStringLiteral("inv.AgainstForm"), 72, 200, -1, Qt::AlignLeft, 24, 8),
                           Formula(QStringLiteral("ForCompany"), 300, Page_Width - 300, Qt::AlignRight, 0, 9, true),
                           Text(QStringLiteral("Signatory"), QStringLiteral("Authorised Signatory"), 300, Page_Width - 300, 9, false,
                                Qt::AlignRight, 56)});
    return d;
}

// The one-grid windows' invoice: the goods with a second description, their
// group and unit and the buyer's order (general goods), or their CMT (CMT
// lines); the third VAT part blanked when it is 0.
ReportDef Vat_Invoice_Document(bool cmt)
{
    ReportDef d = Document(QStringLiteral("inv"));
    Preset_Formulas(d, 10,
                    {{1, QStringLiteral("CompanyName")}, {2, QStringLiteral("CompanyAddress")}, {3, QStringLiteral("CompanyPhone")},
                     {4, QStringLiteral("CompanyTin")}, {5, QStringLiteral("CompanyCstNo")}, {10, QStringLiteral("AmountInWords")}});
    d.formulas << FormulaDef{QStringLiteral("TaxNumbers"), QStringLiteral("\"TIN : \" & {@CompanyTin} & \"     CST No : \" & {@CompanyCstNo}")}
               << FormulaDef{QStringLiteral("PartyCity"), QStringLiteral("Trim({inv.F_CITY} & \"  \" & {inv.F_STATE})")}
               << FormulaDef{QStringLiteral("Goods"), QStringLiteral("Trim({inv.ITEMDESC} & \"  \" & {inv.DESC1})")}
               << FormulaDef{QStringLiteral("SaleKind"), QStringLiteral("if {inv.TRANTYPE} = 1 then \"Cash\" else if {inv.TRANTYPE} = 2 then"
                                                                        " \"Debit\" else \"Credit\"")}
               << FormulaDef{QStringLiteral("ThirdPartCaption"), QStringLiteral("if {inv.TAXAMT3} = 0 then \"\" else {inv.DISP_NAME3}")}
               << FormulaDef{QStringLiteral("TotalQty"), QStringLiteral("Sum({inv.qTY})")}
               << FormulaDef{QStringLiteral("ForCompany"), QStringLiteral("\"For \" & {@CompanyName}")};
    if (cmt)
        d.formulas << FormulaDef{QStringLiteral("TotalCmt"), QStringLiteral("Sum({inv.cft})")};

    d.sections << Section(QStringLiteral("PageHeaderSection6"), SectionKind::PageHeader, 22,
                          {Formula(QStringLiteral("CompanyName"), 0, Page_Width, Qt::AlignHCenter, 0, 16, true)})
               << Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 64,
                          {Formula(QStringLiteral("CompanyAddress"), 0, Page_Width, Qt::AlignHCenter, 0),
                           Formula(QStringLiteral("CompanyPhone"), 0, Page_Width, Qt::AlignHCenter, 13),
                           Formula(QStringLiteral("TaxNumbers"), 0, Page_Width, Qt::AlignHCenter, 26, 9, true),
                           Text(QStringLiteral("PlainTitleText"), QStringLiteral("TAX INVOICE"), 0, Page_Width, 12, true, Qt::AlignHCenter,
                                44)})
               // Letterpad stationery carries the company's own heading: its space stays free.
               << Section(QStringLiteral("PageHeaderSection8"), SectionKind::PageHeader, 84, {})
               << Section(QStringLiteral("PageHeaderSection9"), SectionKind::PageHeader, 36,
                          {Formula(QStringLiteral("TaxNumbersOnLetterpad"), 0, Page_Width, Qt::AlignRight, 0, 9, true),
                           Text(QStringLiteral("LetterheadTitleText"), QStringLiteral("TAX INVOICE"), 0, Page_Width, 12, true,
                                Qt::AlignHCenter, 16)});
    d.formulas << FormulaDef{QStringLiteral("TaxNumbersOnLetterpad"), QStringLiteral("{@TaxNumbers}")};

    QVector<ObjectDef> details = {
        Text(QStringLiteral("BillNoCaption"), QStringLiteral("Invoice No :"), 0, 84),
        Field(QStringLiteral("BillNo"), QStringLiteral("inv.BILLNO"), 86, 130, -1, Qt::AlignLeft, 0, 9, true),
        Text(QStringLiteral("BillDateCaption"), QStringLiteral("Date :"), 0, 84, 9, false, Qt::AlignLeft, 13),
        Field(QStringLiteral("BillDate"), QStringLiteral("inv.BILLDATE"), 86, 130, -1, Qt::AlignLeft, 13),
        Text(QStringLiteral("DcCaption"), QStringLiteral("DC No / Date :"), 0, 84, 9, false, Qt::AlignLeft, 26),
        Field(QStringLiteral("DeliveryNo"), QStringLiteral("inv.DeliveryNo"), 86, 56, -1, Qt::AlignLeft, 26),
        Field(QStringLiteral("DeliveryDate"), QStringLiteral("inv.DeliveryDate"), 144, 70, -1, Qt::AlignLeft, 26),
        Text(QStringLiteral("OrderCaption"), QStringLiteral("Order No / Date :"), 0, 84, 9, false, Qt::AlignLeft, 39),
        Field(QStringLiteral("OrderNo"), QStringLiteral("inv.ORDERNO"), 86, 56, -1, Qt::AlignLeft, 39),
        Field(QStringLiteral("OrderDate"), QStringLiteral("inv.ORDERDATE"), 144, 70, -1, Qt::AlignLeft, 39),
        Text(QStringLiteral("VehicleCaption"), QStringLiteral("Vehicle / LR No :"), 0, 84, 9, false, Qt::AlignLeft, 52),
        Field(QStringLiteral("VehicleNo"), QStringLiteral("inv.VEHICLENO"), 86, 76, -1, Qt::AlignLeft, 52),
        Field(QStringLiteral("LrNo"), QStringLiteral("inv.LRNO"), 164, 70, -1, Qt::AlignLeft, 52),
        Text(QStringLiteral("SaleCaption"), QStringLiteral("Sale / Terms :"), 0, 84, 9, false, Qt::AlignLeft, 65),
        Formula(QStringLiteral("SaleKind"), 86, 50, Qt::AlignLeft, 65),
        Field(QStringLiteral("PayTerms"), QStringLiteral("inv.cdays"), 138, 76, -1, Qt::AlignLeft, 65),
        Text(QStringLiteral("PartyCaption"), QStringLiteral("Buyer :"), 270, 50, 9, true),
        Field(QStringLiteral("PartyName"), QStringLiteral("inv.AC_NAME"), 322, 217, -1, Qt::AlignLeft, 0, 9, true),
        Field(QStringLiteral("PartyAddress1"), QStringLiteral("inv.F_ADD1"), 322, 217, -1, Qt::AlignLeft, 13),
        Field(QStringLiteral("PartyAddress2"), QStringLiteral("inv.F_ADD2"), 322, 217, -1, Qt::AlignLeft, 26),
        Formula(QStringLiteral("PartyCity"), 322, 217, Qt::AlignLeft, 39),
        Text(QStringLiteral("PartyTinCaption"), QStringLiteral("TIN :"), 270, 50, 9, false, Qt::AlignLeft, 52),
        Field(QStringLiteral("PartyTin"), QStringLiteral("inv.VAT_NO"), 322, 217, -1, Qt::AlignLeft, 52, 9, true),
        Text(QStringLiteral("PartyCstCaption"), QStringLiteral("CST No :"), 270, 50, 9, false, Qt::AlignLeft, 65),
        Field(QStringLiteral("PartyCst"), QStringLiteral("inv.CSTNO"), 322, 217, -1, Qt::AlignLeft, 65),
        Text(QStringLiteral("FormCaption"), QStringLiteral("Against Form :"), 270, 60, 9, false, Qt::AlignLeft, 78),
        Field(QStringLiteral("AgainstForm"), QStringLiteral("inv.AgainstForm"), 332, 80, -1, Qt::AlignLeft, 78),
        Text(QStringLiteral("DriverCaption"), QStringLiteral("Driver :"), 414, 40, 9, false, Qt::AlignLeft, 78),
        Field(QStringLiteral("DriverName"), QStringLiteral("inv.drivername"), 456, 83, -1, Qt::AlignLeft, 78)};
    if (!cmt)
        details << Text(QStringLiteral("PartyOrderCaption"), QStringLiteral("Buyer's Order :"), 0, 84, 9, false, Qt::AlignLeft, 78)
                << Field(QStringLiteral("PartyOrderNo"), QStringLiteral("inv.Partypono"), 86, 76, -1, Qt::AlignLeft, 78)
                << Field(QStringLiteral("PartyOrderDate"), QStringLiteral("inv.podate"), 164, 70, -1, Qt::AlignLeft, 78);
    d.sections << Section(QStringLiteral("ReportHeaderSection1"), SectionKind::ReportHeader, 98, details);

    // Sr, goods, group or nothing, quantity, unit or CMT, rate, per, amount.
    const double c[] = {0, 22, 230, 306, 360, 410, 462, 490};
    QVector<ObjectDef> heads = {Text(QStringLiteral("HeadSr"), QStringLiteral("Sr"), c[0], 20, 9, true),
                                Text(QStringLiteral("HeadGoods"), QStringLiteral("Description of Goods"), c[1], 200, 9, true),
                                Text(QStringLiteral("QtyCaptionText"), QStringLiteral("Qty"), c[3], 52, 9, true, Qt::AlignRight),
                                Text(QStringLiteral("HeadRate"), QStringLiteral("Rate"), c[5], 50, 9, true, Qt::AlignRight),
                                Text(QStringLiteral("HeadPer"), QStringLiteral("Per"), c[6], 26, 9, true, Qt::AlignRight),
                                Text(QStringLiteral("HeadAmount"), QStringLiteral("Amount"), c[7], Page_Width - c[7], 9, true,
                                     Qt::AlignRight)};
    ObjectDef sr;
    sr.kind = ObjectDef::Special;
    sr.name = QStringLiteral("LineNo");
    sr.source = QStringLiteral("RecordNumber");
    sr.width = 20;
    QVector<ObjectDef> cells = {sr, Formula(QStringLiteral("Goods"), c[1], 200),
                                Field(QStringLiteral("Qty"), QStringLiteral("inv.qTY"), c[3], 52, cmt ? 0 : 3, Qt::AlignRight),
                                Field(QStringLiteral("Rate"), QStringLiteral("inv.rATE"), c[5], 50, 2, Qt::AlignRight),
                                Field(QStringLiteral("RatePer"), QStringLiteral("inv.RatePer"), c[6], 26, -1, Qt::AlignRight),
                                Field(QStringLiteral("LineAmount"), QStringLiteral("inv.AMOUNT"), c[7], Page_Width - c[7], 2,
                                      Qt::AlignRight)};
    QVector<ObjectDef> total = {Text(QStringLiteral("TotalCaption"), QStringLiteral("Total"), c[1], 100, 9, true, Qt::AlignLeft, 2),
                                Formula(QStringLiteral("TotalQty"), c[3], 52, Qt::AlignRight, 2, 9, true, cmt ? 0 : 3),
                                Field(QStringLiteral("GoodsAmount"), QStringLiteral("inv.MAINAMOUNT"), c[7], Page_Width - c[7], 2,
                                      Qt::AlignRight, 2, 9, true)};
    if (cmt) {
        heads << Text(QStringLiteral("HeadCmt"), QStringLiteral("CMT"), c[4], 48, 9, true, Qt::AlignRight);
        cells << Field(QStringLiteral("Cmt"), QStringLiteral("inv.cft"), c[4], 48, 4, Qt::AlignRight);
        total << Formula(QStringLiteral("TotalCmt"), c[4], 48, Qt::AlignRight, 2, 9, true, 4);
    } else {
        heads << Text(QStringLiteral("HeadGroup"), QStringLiteral("Group"), c[2], 74, 9, true)
              << Text(QStringLiteral("HeadUnit"), QStringLiteral("Unit"), c[4] + 4, 44, 9, true);
        cells << Field(QStringLiteral("GroupName"), QStringLiteral("inv.GroupName"), c[2], 74)
              << Field(QStringLiteral("UnitCode"), QStringLiteral("inv.UNITCODE"), c[4] + 4, 44);
    }
    d.sections << Section(QStringLiteral("ReportHeaderSection2"), SectionKind::ReportHeader, 18, heads)
               << Section(QStringLiteral("Section3"), SectionKind::Detail, 14, cells)
               << Section(QStringLiteral("ReportFooterSection1"), SectionKind::ReportFooter, 18, total);

    const double caption = Total_Caption_X;
    d.sections << Charge_Line(1) << Charge_Line(2) << Charge_Line(3)
               << Total_Line(QStringLiteral("ReportFooterSection2"), Text(QStringLiteral("TaxableCaption"), QStringLiteral("Taxable Value"),
                                                                          caption, 130),
                             QStringLiteral("TaxableValue"), QStringLiteral("inv.TAXABLEAMT"), true)
               << Total_Line(QStringLiteral("ReportFooterSection3"),
                             Field(QStringLiteral("FirstPartName"), QStringLiteral("inv.DISP_NAME1"), caption, 130),
                             QStringLiteral("FirstPart"), QStringLiteral("inv.TAXAMT1"))
               << Total_Line(QLatin1String(Second_Part_Section),
                             Field(QStringLiteral("SecondPartName"), QStringLiteral("inv.DISP_NAME2"), caption, 130),
                             QStringLiteral("SecondPart"), QStringLiteral("inv.TAXAMT2"));
    SectionDef third = Total_Line(QStringLiteral("ReportFooterSection4"), Formula(QStringLiteral("ThirdPartCaption"), caption, 130),
                                  QStringLiteral("ThirdPart"), QStringLiteral("inv.TAXAMT3"));
    third.objects[1].blankZero = true;
    d.sections << third << Charge_Line(4) << Charge_Line(5) << Charge_Line(6)
               << Section(QStringLiteral("ReportFooterSection5"), SectionKind::ReportFooter, 20,
                          {Text(QStringLiteral("NetCaption"), QStringLiteral("Invoice Total"), caption, 130, 10, true, Qt::AlignLeft, 3),
                           Field(QStringLiteral("NetAmount"), QStringLiteral("inv.NETAMOUNT"), 440, Page_Width - 440, 2, Qt::AlignRight, 3,
                                 10, true)})
               << Section(QStringLiteral("ReportFooterSection6"), SectionKind::ReportFooter, 30,
                          {Text(QStringLiteral("WordsCaption"), QStringLiteral("Amount in words :"), 0, 90, 9, false, Qt::AlignLeft, 6),
                           Words(Formula(QStringLiteral("AmountInWords"), 92, Page_Width - 92, Qt::AlignLeft, 6, 9, true))})
               << Section(QStringLiteral("ReportFooterSection7"), SectionKind::ReportFooter, 70,
                          {Text(QStringLiteral("Declaration"),
                                QStringLiteral("Certified that the particulars given above are true and correct."), 0, 300, 8),
                           Formula(QStringLiteral("ForCompany"), 300, Page_Width - 300, Qt::AlignRight, 0, 9, true),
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

// The rate class's printed part names, the VAT parts, the charges by name
// and the invoice's totals, as every VAT-era invoice reads them.
const QString Vat_Totals_Columns = QStringLiteral(
    "F.DISP_NAME1,F.DISP_NAME2,F.DISP_NAME3,INV_MAST.TAXAMT1,INV_MAST.TAXAMT2,INV_MAST.TAXAMT3,I1.TAXNAME AS TAXNAME1,T1AMT,"
    "I2.TAXNAME AS TAXNAME2,T2AMT,I3.TAXNAME AS TAXNAME3,T3AMT,I4.TAXNAME AS TAXNAME4,T4AMT,I5.TAXNAME AS TAXNAME5,T5AMT,"
    "I6.TAXNAME AS TAXNAME6,T6AMT,INV_MAST.AMOUNT AS MAINAMOUNT,INV_MAST.NETAMOUNT,TAXABLEAMT");

const QString Vat_Charges_Join = QStringLiteral(
    " LEFT JOIN INVTAX I1 ON INV_MAST.T1AUTO=I1.AUTOTRNO LEFT JOIN INVTAX I2 ON INV_MAST.T2AUTO=I2.AUTOTRNO "
    " LEFT JOIN INVTAX I3 ON INV_MAST.T3AUTO=I3.AUTOTRNO LEFT JOIN INVTAX I4 ON INV_MAST.T4AUTO=I4.AUTOTRNO LEFT JOIN INVTAX I5 ON"
    " INV_MAST.T5AUTO=I5.AUTOTRNO LEFT JOIN INVTAX I6 ON INV_MAST.T6AUTO=I6.AUTOTRNO ");

// A tax invoice of the VAT era and how its print is preset.
struct Vat_Document {
    QString key;
    ReportDef (*build)();
    QString (*sql)(qint32 id);
    bool plainPhoneWithEmail;     // plain paper's phone line names the e-mail too
    QString qtyCaption;           // the quantity column's caption; "" keeps the document's own
    QString thirdPartSection;     // the third VAT part's band, hidden at 0; "" where the document blanks the part itself
};

const Vat_Document Vat_Documents[] = {
    {QStringLiteral("InvoicePrint_Size"), Size_Invoice_Document, Size_Invoice_Print_Sql, false, QString(),
     QStringLiteral("ReportFooterSection7")},
    {QStringLiteral("InvoicePrint"), [] { return Vat_Invoice_Document(false); }, Vat_Invoice_Print_Sql, true, QStringLiteral("QTY"),
     QString()},
    {QStringLiteral("InvoicePrintCMT"), [] { return Vat_Invoice_Document(true); }, Vat_Cmt_Invoice_Print_Sql, false, QString(),
     QString()},
};

const Vat_Document *Vat_Document_Of(const QString &key)
{
    for (const Vat_Document &d : Vat_Documents)
        if (d.key == key)
            return &d;
    return nullptr;
}

} // namespace

QString Size_Invoice_Print_Sql(qint32 id)
{
    // The rate class is joined so that an invoice without one still prints
    // its lines rather than an empty page; the items' HSN is printed too.
    return QStringLiteral(
               " SELECT drivername,LicenseNo,AgainstForm,i.name as SizeName,INV_MAST.AUTOTRNO,BILLNO,BILLDATE,BILLTYPE,TRANTYPE,ORDERNO,"
               "ORDERDATE,DeliveryNo,DeliveryDate,VEHICLENO,LRNO,M.AC_NAME,F_ADD1,F_ADD2,F_ADD3,M.F_ADD4,F_CITY,F_STATE,M.VAT_NO,M.CSTNO,"
               "INV_MAST.cdays,qTY,cft,rATE,INV_SUB.AMOUNT,ITEMDESC,Inv_Sub.DESC1,U.CODE AS UNITCODE,U.NAME AS UNITNAME,")
        + Vat_Totals_Columns + QStringLiteral(",RatePer,HSNNo")
        + QStringLiteral(
               " FROM INV_MAST INNER JOIN MASTER M ON M.AUTOTRNO=INV_MAST.PARTYAUTO  INNER JOIN INV_SUB ON"
               " INV_MAST.AUTOTRNO=INV_SUB.MAINAUTO inner join ITEMMASTER ON INV_SUB.ITEMAUTO=ITEMMASTER.AUTOTRNO  INNER JOIN UNITMAST U"
               " ON U.AUTOTRNO=INV_SUB.UNITAUTO LEFT JOIN FORMMAST F ON F.AUTOTRNO=INV_MAST.TAXAUTO")
        + Vat_Charges_Join
        + QStringLiteral(" inner join lengthrangemaster i on i.autotrno=inv_sub.lrauto WHERE INV_MAST.AUTOTRNO=") + QString::number(id)
        + QStringLiteral(" Order by INV_SUB.Autotrno");
}

QString Vat_Invoice_Print_Sql(qint32 id)
{
    return QStringLiteral(
               " SELECT drivername,LicenseNo,INV_SUB.RatePer,Partypono,podate,AgainstForm,i.name as GroupName,INV_MAST.AUTOTRNO,BILLNO,"
               "BILLDATE,BILLTYPE,TRANTYPE,ORDERNO,ORDERDATE,DeliveryNo,DeliveryDate,VEHICLENO,LRNO,M.AC_NAME,F_ADD1,F_ADD2,F_ADD3,M.F_ADD4,"
               "F_CITY,F_STATE,M.VAT_NO,M.CSTNO,INV_MAST.cdays,qTY,rATE,INV_SUB.AMOUNT,ITEMDESC,Inv_Sub.DESC1,U.CODE AS UNITCODE,"
               "U.NAME AS UNITNAME,")
        + Vat_Totals_Columns
        + QStringLiteral(" FROM INV_MAST INNER JOIN MASTER M ON M.AUTOTRNO=INV_MAST.PARTYAUTO  INNER JOIN INV_SUB ON"
                         " INV_MAST.AUTOTRNO=INV_SUB.MAINAUTO inner join ITEMMASTER ON INV_SUB.ITEMAUTO=ITEMMASTER.AUTOTRNO "
                         " INNER JOIN UNITMAST U ON U.AUTOTRNO=INV_SUB.UNITAUTO INNER JOIN FORMMAST F ON F.AUTOTRNO=INV_MAST.TAXAUTO")
        + Vat_Charges_Join
        + QStringLiteral(" inner join itemgroupmaster i on i.autotrno=itemmaster.grpauto left join po_main on"
                         " po_main.Autotrno=inv_mast.orderauto WHERE INV_MAST.AUTOTRNO=")
        + QString::number(id) + QStringLiteral(" Order by INV_SUB.Autotrno");
}

QString Vat_Cmt_Invoice_Print_Sql(qint32 id)
{
    return QStringLiteral(
               " SELECT drivername,LicenseNo,AgainstForm,INV_MAST.AUTOTRNO,BILLNO,BILLDATE,BILLTYPE,TRANTYPE,ORDERNO,ORDERDATE,DeliveryNo,"
               "DeliveryDate,VEHICLENO,LRNO,M.AC_NAME,F_ADD1,F_ADD2,F_ADD3,M.F_ADD4,F_CITY,F_STATE,M.VAT_NO,M.CSTNO,INV_MAST.cdays,qTY,cft,"
               "rATE,INV_SUB.AMOUNT,ITEMDESC,Inv_Sub.DESC1,")
        + Vat_Totals_Columns + QStringLiteral(",RatePer")
        + QStringLiteral(" FROM INV_MAST INNER JOIN MASTER M ON M.AUTOTRNO=INV_MAST.PARTYAUTO  INNER JOIN INV_SUB ON"
                         " INV_MAST.AUTOTRNO=INV_SUB.MAINAUTO inner join ITEMMASTER ON INV_SUB.ITEMAUTO=ITEMMASTER.AUTOTRNO "
                         " INNER JOIN FORMMAST F ON F.AUTOTRNO=INV_MAST.TAXAUTO")
        + Vat_Charges_Join + QStringLiteral(" WHERE INV_MAST.AUTOTRNO=") + QString::number(id)
        + QStringLiteral(" Order by INV_SUB.Autotrno");
}

QString Vat_Invoice_Title(const QString &billType)
{
    return billType == QLatin1String("Retail") ? QStringLiteral("RETAIL INVOICE") : QStringLiteral("TAX INVOICE");
}

void Register_Vat_Invoice_Documents()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // The delivery challan of every one-grid invoice, the forest pass,
    // freight note and form 402 these windows print too.
    Register_Gst_Invoice_Documents();
    for (const Vat_Document &d : Vat_Documents) {
        Register_Report_Document(d.key, d.build);
        const QString key = d.key;
        QString (*sql)(qint32) = d.sql;
        Register_Binding_Block(key, [key, sql] { return Bind(key, sql(Report_Doc_Id)); });
    }
}

void Prepare_Vat_Print(const Print_Choice &choice, const Print_Context &context)
{
    Register_Vat_Invoice_Documents();
    const Vat_Document *document = Vat_Document_Of(choice.reportKey);
    if (!document) {
        // The side documents as every one-grid invoice presets them.
        Prepare_Gst_Print(choice, context);
        return;
    }
    const QString &key = document->key;
    const qint32 id = context.id;
    Report_Key = key;
    Report_Doc_Id = id;
    Report &rep = Report_Instance(key);
    auto set = [&](int n, const QString &value) { rep.setFormulaText(n, Formula_Text(value)); };
    const bool letterpad = choice.kind == Print_Choice::Letterpad_Invoice;
    set(1, Company_Name);
    set(2, Company_Address);
    if (letterpad)
        set(3, QStringLiteral(" Phone No :") + Company_Phone);
    else if (document->plainPhoneWithEmail)
        set(3, QStringLiteral("Phone No-") + Company_Phone + QStringLiteral(" E-Mail-") + Company_Email);
    else
        set(3, QStringLiteral("Phone No : ") + Company_Phone);
    set(4, Company_Gst_No);
    set(5, Company_Cst_No);
    set(10, Stored_Amount_In_Words(id, QStringLiteral("NetAmount")));
    rep.setSuppress(QStringLiteral("PageHeaderSection6"), letterpad);
    rep.setSuppress(QStringLiteral("PageHeaderSection1"), letterpad);
    rep.setSuppress(QStringLiteral("PageHeaderSection8"), !letterpad);
    rep.setSuppress(QStringLiteral("PageHeaderSection9"), !letterpad);
    if (!document->qtyCaption.isEmpty())
        rep.setText(QStringLiteral("QtyCaptionText"), document->qtyCaption);
    rep.setText(letterpad ? QStringLiteral("LetterheadTitleText") : QStringLiteral("PlainTitleText"), Vat_Invoice_Title(context.billType));
    for (int n = 0; n < 6; ++n)
        rep.setSuppress(QLatin1String(Charge_Sections[n]), context.charges[n] == 0);
    rep.setSuppress(QLatin1String(Second_Part_Section), context.taxParts[1] == 0);
    if (!document->thirdPartSection.isEmpty())
        rep.setSuppress(document->thirdPartSection, context.taxParts[2] == 0);
}

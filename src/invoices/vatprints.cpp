#include "invoices/vatprints.h"

#include "invoices/documentparts.h"

#include "core/session.h"
#include "core/sqlhelpers.h"
#include "records/words.h"
#include "reports/catalogue.h"
#include "reports/instances.h"
#include "reports/request.h"

using namespace report;
using namespace document_parts;

namespace {

const QString Size_Invoice_Key = QStringLiteral("InvoicePrint_Size");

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

    const double left = 300, figure = 440, figureWidth = Page_Width - 440;
    auto line = [&](const QString &section, const ObjectDef &name, const QString &name2, const QString &amount, bool bold = false) {
        ObjectDef l = name, r = Field(name2, amount, figure, figureWidth, 2, Qt::AlignRight);
        l.bold = r.bold = bold;
        return Section(section, SectionKind::ReportFooter, 14, {l, r});
    };
    auto named = [&](const QString &name, const QString &field) { return Field(name, field, left, 130); };
    ObjectDef part3 = Field(QStringLiteral("VatPart3"), QStringLiteral("inv.TAXAMT3"), figure, figureWidth, 2, Qt::AlignRight);
    part3.blankZero = true;
    d.sections << Section(QStringLiteral("ReportFooterSection1"), SectionKind::ReportFooter, 18,
                          {Text(QStringLiteral("TotalCaption"), QStringLiteral("Total"), c[1], 100, 9, true, Qt::AlignLeft, 2),
                           Formula(QStringLiteral("TotalQty"), c[5], 40, Qt::AlignRight, 2, 9, true),
                           Formula(QStringLiteral("TotalCft"), c[6], 52, Qt::AlignRight, 2, 9, true, 3),
                           Field(QStringLiteral("GoodsAmount"), QStringLiteral("inv.MAINAMOUNT"), c[8], Page_Width - c[8], 2,
                                 Qt::AlignRight, 2, 9, true)})
               << line(QStringLiteral("PageFooterSection15"), named(QStringLiteral("Charge1Name"), QStringLiteral("inv.TAXNAME1")),
                       QStringLiteral("Charge1"), QStringLiteral("inv.T1AMT"))
               << line(QStringLiteral("PageFooterSection7"), named(QStringLiteral("Charge2Name"), QStringLiteral("inv.TAXNAME2")),
                       QStringLiteral("Charge2"), QStringLiteral("inv.T2AMT"))
               << line(QStringLiteral("PageFooterSection8"), named(QStringLiteral("Charge3Name"), QStringLiteral("inv.TAXNAME3")),
                       QStringLiteral("Charge3"), QStringLiteral("inv.T3AMT"))
               << line(QStringLiteral("ReportFooterSection2"), Text(QStringLiteral("TaxableCaption"), QStringLiteral("Taxable Value"), left, 130),
                       QStringLiteral("TaxableValue"), QStringLiteral("inv.TAXABLEAMT"), true)
               << line(QStringLiteral("ReportFooterSection3"), Formula(QStringLiteral("VatPart1Caption"), left, 130),
                       QStringLiteral("VatPart1"), QStringLiteral("inv.TAXAMT1"))
               << line(QStringLiteral("PageFooterSection14"), Formula(QStringLiteral("VatPart2Caption"), left, 130),
                       QStringLiteral("VatPart2"), QStringLiteral("inv.TAXAMT2"))
               << Section(QStringLiteral("ReportFooterSection7"), SectionKind::ReportFooter, 14,
                          {Formula(QStringLiteral("VatPart3Caption"), left, 130), part3})
               << line(QStringLiteral("PageFooterSection6"), named(QStringLiteral("Charge4Name"), QStringLiteral("inv.TAXNAME4")),
                       QStringLiteral("Charge4"), QStringLiteral("inv.T4AMT"))
               << line(QStringLiteral("PageFooterSection9"), named(QStringLiteral("Charge5Name"), QStringLiteral("inv.TAXNAME5")),
                       QStringLiteral("Charge5"), QStringLiteral("inv.T5AMT"))
               << line(QStringLiteral("PageFooterSection5"), named(QStringLiteral("Charge6Name"), QStringLiteral("inv.TAXNAME6")),
                       QStringLiteral("Charge6"), QStringLiteral("inv.T6AMT"))
               << Section(QStringLiteral("ReportFooterSection4"), SectionKind::ReportFooter, 20,
                          {Text(QStringLiteral("NetCaption"), QStringLiteral("Invoice Total"), left, 130, 10, true, Qt::AlignLeft, 3),
                           Field(QStringLiteral("NetAmount"), QStringLiteral("inv.NETAMOUNT"), figure, figureWidth, 2, Qt::AlignRight, 3, 10,
                                 true)})
               << Section(QStringLiteral("ReportFooterSection5"), SectionKind::ReportFooter, 30,
                          {Text(QStringLiteral("WordsCaption"), QStringLiteral("Amount in words :"), 0, 90, 9, false, Qt::AlignLeft, 6),
                           Formula(QStringLiteral("AmountInWords"), 92, Page_Width - 92, Qt::AlignLeft, 6, 9, true)})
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

QString Words_Of_Stored_Net(qint32 id)
{
    const QString amount
        = Get_Field_Value(QStringLiteral("Inv_Mast"), Year_Conn, QStringLiteral("Autotrno"), QString::number(id), QStringLiteral("NetAmount"));
    return amount.trimmed().isEmpty() ? QString() : Get_Amount_In_Words(amount, 2);
}

} // namespace

QString Size_Invoice_Print_Sql(qint32 id)
{
    // The rate class is joined so that an invoice without one still prints
    // its lines rather than an empty page; the items' HSN is printed too.
    return QStringLiteral(
               " SELECT drivername,LicenseNo,AgainstForm,i.name as SizeName,INV_MAST.AUTOTRNO,BILLNO,BILLDATE,BILLTYPE,TRANTYPE,ORDERNO,"
               "ORDERDATE,DeliveryNo,DeliveryDate,VEHICLENO,LRNO,M.AC_NAME,F_ADD1,F_ADD2,F_ADD3,M.F_ADD4,F_CITY,F_STATE,M.VAT_NO,M.CSTNO,"
               "INV_MAST.cdays,qTY,cft,rATE,INV_SUB.AMOUNT,ITEMDESC,Inv_Sub.DESC1,U.CODE AS UNITCODE,U.NAME AS UNITNAME,F.DISP_NAME1,"
               "F.DISP_NAME2,F.DISP_NAME3,INV_MAST.TAXAMT1,INV_MAST.TAXAMT2,INV_MAST.TAXAMT3,I1.TAXNAME AS TAXNAME1,T1AMT,"
               "I2.TAXNAME AS TAXNAME2,T2AMT,I3.TAXNAME AS TAXNAME3,T3AMT,I4.TAXNAME AS TAXNAME4,T4AMT,I5.TAXNAME AS TAXNAME5,T5AMT,"
               "I6.TAXNAME AS TAXNAME6,T6AMT,INV_MAST.AMOUNT AS MAINAMOUNT,INV_MAST.NETAMOUNT,TAXABLEAMT,RatePer,HSNNo")
        + QStringLiteral(
               " FROM INV_MAST INNER JOIN MASTER M ON M.AUTOTRNO=INV_MAST.PARTYAUTO  INNER JOIN INV_SUB ON"
               " INV_MAST.AUTOTRNO=INV_SUB.MAINAUTO inner join ITEMMASTER ON INV_SUB.ITEMAUTO=ITEMMASTER.AUTOTRNO  INNER JOIN UNITMAST U"
               " ON U.AUTOTRNO=INV_SUB.UNITAUTO LEFT JOIN FORMMAST F ON F.AUTOTRNO=INV_MAST.TAXAUTO LEFT JOIN INVTAX I1 ON"
               " INV_MAST.T1AUTO=I1.AUTOTRNO LEFT JOIN INVTAX I2 ON INV_MAST.T2AUTO=I2.AUTOTRNO  LEFT JOIN INVTAX I3 ON"
               " INV_MAST.T3AUTO=I3.AUTOTRNO LEFT JOIN INVTAX I4 ON INV_MAST.T4AUTO=I4.AUTOTRNO LEFT JOIN INVTAX I5 ON"
               " INV_MAST.T5AUTO=I5.AUTOTRNO LEFT JOIN INVTAX I6 ON INV_MAST.T6AUTO=I6.AUTOTRNO  inner join lengthrangemaster i on"
               " i.autotrno=inv_sub.lrauto WHERE INV_MAST.AUTOTRNO=")
        + QString::number(id) + QStringLiteral(" Order by INV_SUB.Autotrno");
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
    Register_Report_Document(Size_Invoice_Key, Size_Invoice_Document);
    Register_Binding_Block(Size_Invoice_Key, [] {
        Report &rep = Report_Instance(Size_Invoice_Key);
        Table_Logon(rep);
        Bind_Recordset(rep, 1, Year_Conn, Size_Invoice_Print_Sql(Report_Doc_Id));
        rep.DiscardSavedData();
        return &rep;
    });
}

void Prepare_Vat_Invoice_Print(const QString &reportKey, bool letterpad, qint32 id, const Vat_Print_Screen &screen)
{
    Register_Vat_Invoice_Documents();
    Report_Key = reportKey;
    Report_Doc_Id = id;
    Report &rep = Report_Instance(reportKey);
    auto set = [&](int n, const QString &value) { rep.setFormulaText(n, Formula_Text(value)); };
    set(1, Company_Name);
    set(2, Company_Address);
    set(3, letterpad ? QStringLiteral(" Phone No :") + Company_Phone : QStringLiteral("Phone No : ") + Company_Phone);
    set(4, Company_Gst_No);
    set(5, Company_Cst_No);
    set(10, Words_Of_Stored_Net(id));
    rep.setSuppress(QStringLiteral("PageHeaderSection6"), letterpad);
    rep.setSuppress(QStringLiteral("PageHeaderSection1"), letterpad);
    rep.setSuppress(QStringLiteral("PageHeaderSection8"), !letterpad);
    rep.setSuppress(QStringLiteral("PageHeaderSection9"), !letterpad);
    rep.setText(letterpad ? QStringLiteral("LetterheadTitleText") : QStringLiteral("PlainTitleText"), Vat_Invoice_Title(screen.billType));
    const char *chargeSections[] = {"PageFooterSection15", "PageFooterSection7", "PageFooterSection8",
                                    "PageFooterSection6",  "PageFooterSection9", "PageFooterSection5"};
    for (int i = 0; i < 6; ++i)
        rep.setSuppress(QLatin1String(chargeSections[i]), screen.charges[i] == 0);
    rep.setSuppress(QStringLiteral("PageFooterSection14"), screen.vatPart2 == 0);
    rep.setSuppress(QStringLiteral("ReportFooterSection7"), screen.vatPart3 == 0);
}

void Prepare_Vat_Print(const Print_Choice &choice, const Print_Context &context)
{
    Prepare_Vat_Invoice_Print(choice.reportKey, choice.kind == Print_Choice::Letterpad_Invoice, context.id,
                              {context.billType, context.charges, context.taxParts[1], context.taxParts[2]});
}

#include "purchases/prints.h"

#include "core/session.h"
#include "core/sqlhelpers.h"
#include "invoices/documentparts.h"
#include "records/words.h"
#include "viewer/catalogue.h"
#include "viewer/instances.h"
#include "viewer/request.h"

using namespace report;
using namespace document_parts;

namespace {

QString Proper_Case_Of(const QString &value)
{
    return QStringLiteral("ProperCase(") + Formula_Text(value) + ')';
}

// The words of a stored amount; nothing for a document that is not stored.
QString Words_Of_Stored(const QString &table, qint32 id)
{
    const QString amount = Get_Field_Value(table, Year_Conn, QStringLiteral("Autotrno"), QString::number(id), QStringLiteral("Amount"));
    return amount.trimmed().isEmpty() ? QString() : Get_Amount_In_Words(amount, 2);
}

ReportDef Purchase_Document()
{
    ReportDef d = Document(QStringLiteral("pur"));
    Preset_Formulas(d, 15,
                    {{1, QStringLiteral("CompanyName")}, {2, QStringLiteral("CompanyAddress")}, {3, QStringLiteral("CompanyAddress2")},
                     {4, QStringLiteral("CompanyPhone")}, {7, QStringLiteral("AmountInWords")}, {9, QStringLiteral("CompanyGstin")},
                     {10, QStringLiteral("Terms1")}, {11, QStringLiteral("Terms2")}, {12, QStringLiteral("Terms3")},
                     {13, QStringLiteral("Terms4")}, {14, QStringLiteral("Terms5")}, {15, QStringLiteral("Terms6")}});
    d.formulas << FormulaDef{QStringLiteral("PartyCity"), QStringLiteral("{pur.F_City} & \"  \" & {pur.F_State}")}
               << FormulaDef{QStringLiteral("PartyPhone"), QStringLiteral("\"Phone : \" & {pur.Phone1} & \"  \" & {pur.Mobile}")}
               << FormulaDef{QStringLiteral("CgstCaption"), QStringLiteral("\"CGST @ \" & ToText({pur.TaxPer1},2,\"\") & \" %\"")}
               << FormulaDef{QStringLiteral("SgstCaption"), QStringLiteral("\"SGST @ \" & ToText({pur.TaxPer2},2,\"\") & \" %\"")}
               << FormulaDef{QStringLiteral("IgstCaption"), QStringLiteral("\"IGST @ \" & ToText({pur.TaxPer3},2,\"\") & \" %\"")}
               << FormulaDef{QStringLiteral("TotalQty"), QStringLiteral("Sum({pur.Qty})")}
               << FormulaDef{QStringLiteral("TotalCmt"), QStringLiteral("Sum({pur.CFT})")}
               << FormulaDef{QStringLiteral("ForCompany"), QStringLiteral("\"For \" & {@CompanyName}")};
    const double c[] = {0, 22, 190, 240, 290, 330, 386, 436, 470}; // Sr, goods, HSN, unit, qty, CMT, rate, per, amount
    d.sections << Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 96,
                          {Formula(QStringLiteral("CompanyName"), 0, Page_Width, Qt::AlignHCenter, 0, 16, true),
                           Formula(QStringLiteral("CompanyAddress"), 0, Page_Width, Qt::AlignHCenter, 22),
                           Formula(QStringLiteral("CompanyAddress2"), 0, Page_Width, Qt::AlignHCenter, 35),
                           Formula(QStringLiteral("CompanyPhone"), 0, Page_Width, Qt::AlignHCenter, 48),
                           Formula(QStringLiteral("CompanyGstin"), 0, Page_Width, Qt::AlignHCenter, 61, 10, true),
                           Text(QStringLiteral("Title"), QStringLiteral("PURCHASE INVOICE (UNREGISTERED DEALER)"), 0, Page_Width, 12, true,
                                Qt::AlignHCenter, 78)})
               << Section(QStringLiteral("ReportHeaderSection1"), SectionKind::ReportHeader, 96,
                          {Text(QStringLiteral("BillNoCaption"), QStringLiteral("Voucher No :"), 0, 80),
                           Field(QStringLiteral("BillNo"), QStringLiteral("pur.BillNo"), 82, 120, -1, Qt::AlignLeft, 0, 9, true),
                           Text(QStringLiteral("BillDateCaption"), QStringLiteral("Date :"), 0, 80, 9, false, Qt::AlignLeft, 13),
                           Field(QStringLiteral("BillDate"), QStringLiteral("pur.Billdate"), 82, 120, -1, Qt::AlignLeft, 13),
                           Text(QStringLiteral("VehicleCaption"), QStringLiteral("Vehicle No :"), 0, 80, 9, false, Qt::AlignLeft, 26),
                           Field(QStringLiteral("VehicleNo"), QStringLiteral("pur.VehicleNo"), 82, 120, -1, Qt::AlignLeft, 26),
                           Text(QStringLiteral("ConsigneeCaption"), QStringLiteral("Consignee :"), 0, 80, 9, false, Qt::AlignLeft, 42),
                           Field(QStringLiteral("Consignee"), QStringLiteral("pur.Consignee"), 82, 180, -1, Qt::AlignLeft, 42, 9, true),
                           Field(QStringLiteral("ConsigneeAddress1"), QStringLiteral("pur.C_Add1"), 82, 180, -1, Qt::AlignLeft, 55),
                           Field(QStringLiteral("ConsigneeAddress2"), QStringLiteral("pur.C_Add2"), 82, 180, -1, Qt::AlignLeft, 68),
                           Field(QStringLiteral("ConsigneeAddress3"), QStringLiteral("pur.C_Add3"), 82, 180, -1, Qt::AlignLeft, 81),
                           Text(QStringLiteral("PartyCaption"), QStringLiteral("Supplier :"), 280, 56, 9, true),
                           Field(QStringLiteral("PartyName"), QStringLiteral("pur.ac_Name"), 338, 201, -1, Qt::AlignLeft, 0, 9, true),
                           Field(QStringLiteral("PartyAddress1"), QStringLiteral("pur.F_Add1"), 338, 201, -1, Qt::AlignLeft, 13),
                           Field(QStringLiteral("PartyAddress2"), QStringLiteral("pur.F_Add2"), 338, 201, -1, Qt::AlignLeft, 26),
                           Field(QStringLiteral("PartyAddress3"), QStringLiteral("pur.F_Add3"), 338, 201, -1, Qt::AlignLeft, 39),
                           Field(QStringLiteral("PartyAddress4"), QStringLiteral("pur.F_Add4"), 338, 201, -1, Qt::AlignLeft, 52),
                           Formula(QStringLiteral("PartyCity"), 338, 201, Qt::AlignLeft, 65),
                           Formula(QStringLiteral("PartyPhone"), 338, 201, Qt::AlignLeft, 78),
                           Text(QStringLiteral("PartyGstinCaption"), QStringLiteral("GSTIN :"), 280, 56, 9, false, Qt::AlignLeft, 91),
                           Field(QStringLiteral("PartyGstin"), QStringLiteral("pur.GSTNo"), 338, 201, -1, Qt::AlignLeft, 91)})
               << Section(QStringLiteral("ReportHeaderSection2"), SectionKind::ReportHeader, 22,
                          {Text(QStringLiteral("HeadSr"), QStringLiteral("Sr"), c[0], 20, 9, true, Qt::AlignLeft, 6),
                           Text(QStringLiteral("HeadGoods"), QStringLiteral("Description of Goods"), c[1], 166, 9, true, Qt::AlignLeft, 6),
                           Text(QStringLiteral("HeadHsn"), QStringLiteral("HSN"), c[2], 48, 9, true, Qt::AlignLeft, 6),
                           Text(QStringLiteral("HeadUnit"), QStringLiteral("Unit"), c[3], 48, 9, true, Qt::AlignLeft, 6),
                           Text(QStringLiteral("HeadQty"), QStringLiteral("Qty"), c[4], 38, 9, true, Qt::AlignRight, 6),
                           Text(QStringLiteral("HeadCmt"), QStringLiteral("CMT"), c[5], 54, 9, true, Qt::AlignRight, 6),
                           Text(QStringLiteral("HeadRate"), QStringLiteral("Rate"), c[6], 48, 9, true, Qt::AlignRight, 6),
                           Text(QStringLiteral("HeadPer"), QStringLiteral("Per"), c[7], 32, 9, true, Qt::AlignRight, 6),
                           Text(QStringLiteral("HeadAmount"), QStringLiteral("Amount"), c[8], Page_Width - c[8], 9, true, Qt::AlignRight, 6)});
    ObjectDef sr;
    sr.kind = ObjectDef::Special;
    sr.name = QStringLiteral("LineNo");
    sr.source = QStringLiteral("RecordNumber");
    sr.width = 20;
    d.sections << Section(QStringLiteral("Section3"), SectionKind::Detail, 26,
                          {sr, Field(QStringLiteral("ItemDesc"), QStringLiteral("pur.Itemdesc"), c[1], 166),
                           Field(QStringLiteral("LineDesc"), QStringLiteral("pur.Desc1"), c[1], 166, -1, Qt::AlignLeft, 12, 8),
                           Field(QStringLiteral("HsnNo"), QStringLiteral("pur.HSNNo"), c[2], 48),
                           Field(QStringLiteral("UnitName"), QStringLiteral("pur.UnitName"), c[3], 48),
                           Field(QStringLiteral("Qty"), QStringLiteral("pur.Qty"), c[4], 38, -1, Qt::AlignRight),
                           Field(QStringLiteral("Cmt"), QStringLiteral("pur.CFT"), c[5], 54, 4, Qt::AlignRight),
                           Field(QStringLiteral("Rate"), QStringLiteral("pur.Rate"), c[6], 48, 2, Qt::AlignRight),
                           Field(QStringLiteral("RatePer"), QStringLiteral("pur.RatePer"), c[7], 32, -1, Qt::AlignRight),
                           Field(QStringLiteral("LineAmount"), QStringLiteral("pur.Amount"), c[8], Page_Width - c[8], 2, Qt::AlignRight)});
    const double caption = 300, figure = 440, figureWidth = Page_Width - 440;
    auto line = [&](const QString &section, const ObjectDef &left, const ObjectDef &right) {
        return Section(section, SectionKind::ReportFooter, 14, {left, right});
    };
    d.sections << Section(QStringLiteral("ReportFooterSection1"), SectionKind::ReportFooter, 18,
                          {Text(QStringLiteral("TotalCaption"), QStringLiteral("Total"), c[1], 100, 9, true, Qt::AlignLeft, 2),
                           Formula(QStringLiteral("TotalQty"), c[4], 38, Qt::AlignRight, 2, 9, true),
                           Formula(QStringLiteral("TotalCmt"), c[5], 54, Qt::AlignRight, 2, 9, true, 4),
                           Field(QStringLiteral("BaseAmount"), QStringLiteral("pur.BaseAmt"), c[8], Page_Width - c[8], 2, Qt::AlignRight, 2, 9,
                                 true)})
               << line(QStringLiteral("ReportFooterSection2"), Formula(QStringLiteral("CgstCaption"), caption, 130),
                       Field(QStringLiteral("Cgst"), QStringLiteral("pur.CGST"), figure, figureWidth, 2, Qt::AlignRight))
               << line(QStringLiteral("ReportFooterSection3"), Formula(QStringLiteral("SgstCaption"), caption, 130),
                       Field(QStringLiteral("Sgst"), QStringLiteral("pur.SGST"), figure, figureWidth, 2, Qt::AlignRight))
               << line(QStringLiteral("ReportFooterSection4"), Formula(QStringLiteral("IgstCaption"), caption, 130),
                       Field(QStringLiteral("Igst"), QStringLiteral("pur.IGST"), figure, figureWidth, 2, Qt::AlignRight))
               << Section(QStringLiteral("ReportFooterSection5"), SectionKind::ReportFooter, 20,
                          {Text(QStringLiteral("NetCaption"), QStringLiteral("Bill Total"), caption, 130, 10, true, Qt::AlignLeft, 3),
                           Field(QStringLiteral("FinalAmount"), QStringLiteral("pur.FinalAmt"), figure, figureWidth, 2, Qt::AlignRight, 3, 10, true)})
               << Section(QStringLiteral("ReportFooterSection6"), SectionKind::ReportFooter, 30,
                          {Text(QStringLiteral("WordsCaption"), QStringLiteral("Amount in words :"), 0, 90, 9, false, Qt::AlignLeft, 6),
                           Words(Formula(QStringLiteral("AmountInWords"), 92, Page_Width - 92, Qt::AlignLeft, 6, 9, true))})
               << Section(QStringLiteral("ReportFooterSection7"), SectionKind::ReportFooter, 90,
                          {Formula(QStringLiteral("Terms1"), 0, 300, Qt::AlignLeft, 0, 8), Formula(QStringLiteral("Terms2"), 0, 300, Qt::AlignLeft, 12, 8),
                           Formula(QStringLiteral("Terms3"), 0, 300, Qt::AlignLeft, 24, 8), Formula(QStringLiteral("Terms4"), 0, 300, Qt::AlignLeft, 36, 8),
                           Formula(QStringLiteral("Terms5"), 0, 300, Qt::AlignLeft, 48, 8), Formula(QStringLiteral("Terms6"), 0, 300, Qt::AlignLeft, 60, 8),
                           Formula(QStringLiteral("ForCompany"), 300, Page_Width - 300, Qt::AlignRight, 0, 9, true),
                           Text(QStringLiteral("Signatory"), QStringLiteral("Authorised Signatory"), 300, Page_Width - 300, 9, false,
                                Qt::AlignRight, 60)});
    return d;
}

ReportDef Voucher_Document()
{
    ReportDef d = Document(QStringLiteral("pe"));
    Preset_Formulas(d, 4,
                    {{1, QStringLiteral("AmountInWords")}, {2, QStringLiteral("CompanyName")}, {3, QStringLiteral("CompanyAddress")},
                     {4, QStringLiteral("CompanyPhone")}});
    d.formulas << FormulaDef{QStringLiteral("TranKind"), QStringLiteral("if {pe.TranType} = 2 then \"Credit\" else \"Cash\"")};
    QVector<ObjectDef> head = Company_Heading(QStringLiteral("CompanyPhone"));
    head << Text(QStringLiteral("Title"), QStringLiteral("PURCHASE ENTRY"), 0, Page_Width, 12, true, Qt::AlignHCenter, 52);
    auto pair = [](const QString &name, const QString &caption, const QString &field, double x, double y, int decimals = -1) {
        QVector<ObjectDef> o;
        o << Text(name + QStringLiteral("Caption"), caption, x, 90, 9, false, Qt::AlignLeft, y)
          << Field(name, field, x + 92, 160, decimals, decimals >= 0 ? Qt::AlignRight : Qt::AlignLeft, y, 9, decimals < 0 ? false : true);
        return o;
    };
    QVector<ObjectDef> body;
    body << pair(QStringLiteral("VoucherNo"), QStringLiteral("Voucher No :"), QStringLiteral("pe.VoucherNo"), 0, 0)
         << pair(QStringLiteral("VoucherDate"), QStringLiteral("Date :"), QStringLiteral("pe.VoucherDate"), 280, 0)
         << Text(QStringLiteral("TranKindCaption"), QStringLiteral("Type :"), 0, 90, 9, false, Qt::AlignLeft, 14)
         << Formula(QStringLiteral("TranKind"), 92, 160, Qt::AlignLeft, 14)
         << pair(QStringLiteral("PartyName"), QStringLiteral("Seller :"), QStringLiteral("pe.PartyName"), 0, 34)
         << pair(QStringLiteral("City"), QStringLiteral("City :"), QStringLiteral("pe.City"), 0, 48)
         << pair(QStringLiteral("Taluko"), QStringLiteral("Taluka :"), QStringLiteral("pe.Taluko"), 280, 48)
         << pair(QStringLiteral("Vehicle"), QStringLiteral("Vehicle :"), QStringLiteral("pe.Vehicle"), 0, 62)
         << pair(QStringLiteral("DriverName"), QStringLiteral("Driver :"), QStringLiteral("pe.DriverName"), 280, 62)
         << pair(QStringLiteral("DCity"), QStringLiteral("To City :"), QStringLiteral("pe.D_City"), 0, 76)
         << pair(QStringLiteral("ItemDesc"), QStringLiteral("Item :"), QStringLiteral("pe.ItemDesc"), 0, 96)
         << pair(QStringLiteral("Qty"), QStringLiteral("Quantity :"), QStringLiteral("pe.Qty"), 0, 110, 2)
         << pair(QStringLiteral("Rate"), QStringLiteral("Rate (per 20) :"), QStringLiteral("pe.Rate"), 0, 124, 2)
         << pair(QStringLiteral("Amount"), QStringLiteral("Amount :"), QStringLiteral("pe.Amount"), 0, 138, 2);
    d.sections << Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 72, head)
               << Section(QStringLiteral("Section3"), SectionKind::Detail, 156, body)
               << Section(QStringLiteral("ReportFooterSection1"), SectionKind::ReportFooter, 80,
                          {Text(QStringLiteral("WordsCaption"), QStringLiteral("Amount in words :"), 0, 90, 9, false, Qt::AlignLeft, 6),
                           Words(Formula(QStringLiteral("AmountInWords"), 92, Page_Width - 92, Qt::AlignLeft, 6, 9, true)),
                           Text(QStringLiteral("Receiver"), QStringLiteral("Seller's Signature"), 0, 200, 9, false, Qt::AlignLeft, 60),
                           Text(QStringLiteral("Signatory"), QStringLiteral("Authorised Signatory"), 300, Page_Width - 300, 9, false,
                                Qt::AlignRight, 60)});
    return d;
}

} // namespace

QString Purchase_Print_Sql(qint32 id)
{
    return QStringLiteral("SELECT UnitMast.Name as UnitName,RatePer, PurMast.BillNo,Billdate,VehicleNo,Consignee,C_Add1,C_Add2,C_Add3,"
                          "Master.ac_Name, F_Add1,F_Add2,F_Add3,F_Add4,F_City,F_State,Phone1,Mobile,GSTNo,Itemdesc,Desc1,HSNNo,PurSub.Qty,"
                          "Rate,PurSub.Amount,TaxPer,TaxPer1,TaxPer2,TaxPer3,CFT, ")
        + QStringLiteral(" PurMast.TaxAmt1 as CGST,PurMast.TaxAmt2 as SGST,PurMast.TaxAmt3 as IGST,PurMast.Amount as BaseAmt,"
                         "PurMast.NetAmount as FinalAmt ")
        + QStringLiteral(" from PurMast inner Join Master On Master.Autotrno=PurMast.PartyAuto inner join PurSub on"
                         " PurSub.MainAuto=PurMast.Autotrno ")
        + QStringLiteral(" Inner Join FormMast on FormMast.Autotrno=PurMast.TaxAuto inner join Itemmaster on"
                         " itemmaster.Autotrno=PurSub.itemauto  inner join UnitMast On UnitMast.Autotrno=ItemMaster.UnitAuto")
        + QStringLiteral("  where PurMast.autotrno=") + QString::number(id);
}

void Register_Purchase_Documents()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    Register_Report_Document(QStringLiteral("PurchasePrint"), Purchase_Document);
    Register_Report_Document(QStringLiteral("rptPurchaseEntry"), Voucher_Document);
    Register_Binding_Block(QStringLiteral("PurchasePrint"), [] {
        Report &rep = Report_Instance(QStringLiteral("PurchasePrint"));
        Table_Logon(rep);
        Bind_Recordset(rep, 1, Year_Conn, Purchase_Print_Sql(Report_Doc_Id));
        auto set = [&](int n, const QString &text) { rep.setFormulaText(n, text); };
        set(1, Formula_Text(Company_Name));
        set(2, Proper_Case_Of(Company_Address));
        set(3, Proper_Case_Of(Company_Address2));
        set(4, Formula_Text(QStringLiteral("Phone : ") + Company_Phone));
        set(9, Formula_Text(QStringLiteral("OUR GSTIN : ") + Company_Gstin));
        for (int n = 0; n < 6; ++n)
            set(10 + n, Formula_Text(Company_Tc_No[n]));
        rep.DiscardSavedData();
        return &rep;
    });
    // Only the voucher window's request (sub-mode 9) has a query of its own.
    Register_Binding_Block(QStringLiteral("rptPurchaseEntry"), []() -> Report * {
        if (Report_Sub_Mode != 9)
            return nullptr;
        Report &rep = Report_Instance(QStringLiteral("rptPurchaseEntry"));
        Table_Logon(rep);
        rep.setFormulaText(2, Formula_Text(Company_Name));
        rep.setFormulaText(3, Formula_Text(Company_Address));
        rep.setFormulaText(4, Formula_Text(QStringLiteral("Phone : ") + Company_Phone));
        Bind_Recordset(rep, 1, Year_Conn, QStringLiteral(" Select * From PurchaseEntry Where Autotrno=") + QString::number(Report_Doc_Id));
        rep.DiscardSavedData();
        return &rep;
    });
}

void Prepare_Purchase_Print(qint32 id)
{
    Register_Purchase_Documents();
    Report_Key = QStringLiteral("PurchasePrint");
    Report &rep = Report_Instance(QStringLiteral("PurchasePrint"));
    rep.setFormulaText(7, Proper_Case_Of(Words_Of_Stored(QStringLiteral("PurMast"), id)));
    Report_Doc_Id = id;
}

void Prepare_Purchase_Voucher_Print(qint32 id)
{
    Register_Purchase_Documents();
    Report &rep = Report_Instance(QStringLiteral("rptPurchaseEntry"));
    rep.setFormulaText(1, Formula_Text(Words_Of_Stored(QStringLiteral("PurchaseEntry"), id)));
    Report_Key = QStringLiteral("rptPurchaseEntry");
    Report_Doc_Id = id;
    Report_Sub_Mode = 9;
}

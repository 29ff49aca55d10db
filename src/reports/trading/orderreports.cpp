#include "reports/trading/orderreports.h"

#include "core/session.h"
#include "viewer/catalogue.h"
#include "viewer/instances.h"

using namespace report;

namespace {

ObjectDef Object(ObjectDef::Kind kind, const QString &name, const QString &source, double x, double y, double width,
                 Qt::Alignment align = Qt::AlignLeft, bool bold = false, int fontSize = 9)
{
    return Place_Object(kind, name, source, x, y, width, fontSize, align, bold);
}

ObjectDef Text(const QString &name, const QString &text, double x, double y, double width, Qt::Alignment align = Qt::AlignLeft,
               bool bold = false, int fontSize = 9)
{
    return Object(ObjectDef::Text, name, text, x, y, width, align, bold, fontSize);
}

ObjectDef Field(const QString &name, const QString &field, double x, double y, double width, Qt::Alignment align = Qt::AlignLeft,
                bool bold = false)
{
    return Object(ObjectDef::Field, name, QStringLiteral("command.") + field, x, y, width, align, bold);
}

ObjectDef Formula(const QString &name, double x, double y, double width, Qt::Alignment align = Qt::AlignLeft, bool bold = false,
                  int fontSize = 9)
{
    return Object(ObjectDef::Formula, name, name, x, y, width, align, bold, fontSize);
}

// Quantities print with three decimals, as the order lines are keyed.
ObjectDef Quantity(ObjectDef o)
{
    o.decimals = 3;
    o.align = Qt::AlignRight;
    return o;
}

SectionDef Section(const QString &name, SectionKind kind, int group, double height, QVector<ObjectDef> objects)
{
    return Make_Section(name, kind, group, height, std::move(objects));
}

// Fields 1 and 2 the company, 3 a third heading line nobody writes, 4 and
// 5 the period the report window presets.
QVector<FormulaDef> Preset_Fields()
{
    return {{QStringLiteral("CompanyName"), QString()},
            {QStringLiteral("CompanyAddress"), QString()},
            {QStringLiteral("Heading3"), QString()},
            {QStringLiteral("Date1"), QString()},
            {QStringLiteral("Date2"), QString()},
            {QStringLiteral("Period"),
             QStringLiteral("if IsNull({@Date1}) then \"\" else \"From \" & ToText({@Date1}) & \"  To \" & ToText({@Date2})")}};
}

SectionDef Page_Head(const QString &title, double width, QVector<ObjectDef> columns)
{
    QVector<ObjectDef> o = {Formula(QStringLiteral("CompanyName"), 0, 0, width, Qt::AlignHCenter, true, 14),
                            Formula(QStringLiteral("CompanyAddress"), 0, 20, width, Qt::AlignHCenter),
                            Formula(QStringLiteral("Heading3"), 0, 33, width, Qt::AlignHCenter),
                            Text(QStringLiteral("Title"), title, 0, 50, width, Qt::AlignHCenter, true, 11),
                            Formula(QStringLiteral("Period"), 0, 66, width, Qt::AlignHCenter)};
    for (ObjectDef &c : columns) {
        c.y = 86;
        c.bold = true;
        o << c;
    }
    return Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 0, 104, o);
}

SectionDef Page_Foot(double width)
{
    return Section(QStringLiteral("PageFooterSection1"), SectionKind::PageFooter, 0, 16,
                   {Formula(QStringLiteral("PageText"), width - 100, 2, 100, Qt::AlignRight)});
}

// One group per order: its number, date, the party's own number and the
// party; a line per item with what was ordered, invoiced and is pending.
ReportDef Pending_Order_Document()
{
    const double w = 539;
    ReportDef d;
    d.title = QStringLiteral("Pending Order Register");
    d.tables = {{QStringLiteral("command"), QString(), QString(), QString(), QString()}};
    d.formulas = Preset_Fields();
    d.formulas << FormulaDef{QStringLiteral("Pending"), QStringLiteral("{command.qty} - {command.saleqty}")}
               << FormulaDef{QStringLiteral("PendingLines"), QStringLiteral("Sum(if {@Pending} > 0 then 1 else 0)")}
               << FormulaDef{QStringLiteral("PendingQty"), QStringLiteral("Sum(if {@Pending} > 0 then {@Pending} else 0)")}
               << FormulaDef{QStringLiteral("OrderPendingQty"),
                             QStringLiteral("Sum(if {@Pending} > 0 then {@Pending} else 0, {command.Autotrno})")}
               << FormulaDef{QStringLiteral("PageText"), QStringLiteral("'Page ' & ToText(PageNumber, 0)")};
    d.groups = {{QStringLiteral("GroupOrder"), QStringLiteral("{command.Autotrno}")}};
    d.sections << Page_Head(QStringLiteral("PENDING ORDER REGISTER"), w,
                            {Text(QStringLiteral("HeadCode"), QStringLiteral("Item Code"), 20, 0, 70),
                             Text(QStringLiteral("HeadDesc"), QStringLiteral("Item Description"), 92, 0, 170),
                             Text(QStringLiteral("HeadQty"), QStringLiteral("Ordered"), 264, 0, 62, Qt::AlignRight),
                             Text(QStringLiteral("HeadRate"), QStringLiteral("Rate"), 328, 0, 62, Qt::AlignRight),
                             Text(QStringLiteral("HeadSold"), QStringLiteral("Invoiced"), 392, 0, 70, Qt::AlignRight),
                             Text(QStringLiteral("HeadPending"), QStringLiteral("Pending"), 464, 0, w - 464, Qt::AlignRight)});
    ObjectDef date = Field(QStringLiteral("PODate"), QStringLiteral("podate"), 150, 2, 70, Qt::AlignLeft, true);
    d.sections << Section(QStringLiteral("GroupHeaderSection1"), SectionKind::GroupHeader, 1, 18,
                          {Text(QStringLiteral("OrderCaption"), QStringLiteral("Order No :"), 0, 2, 50),
                           Field(QStringLiteral("PONo"), QStringLiteral("pono"), 52, 2, 70, Qt::AlignLeft, true),
                           Text(QStringLiteral("DateCaption"), QStringLiteral("Dt."), 128, 2, 20), date,
                           Text(QStringLiteral("PartyPOCaption"), QStringLiteral("Party Order No :"), 226, 2, 76),
                           Field(QStringLiteral("PartyPONo"), QStringLiteral("partypono"), 304, 2, 80, Qt::AlignLeft, true),
                           Field(QStringLiteral("PartyName"), QStringLiteral("ac_name"), 388, 2, w - 388, Qt::AlignLeft, true)})
               << Section(QStringLiteral("Section3"), SectionKind::Detail, 0, 14,
                          {Field(QStringLiteral("ItemCode"), QStringLiteral("itemcode"), 20, 0, 70),
                           Field(QStringLiteral("ItemDesc"), QStringLiteral("itemdesc"), 92, 0, 170),
                           Quantity(Field(QStringLiteral("Qty"), QStringLiteral("qty"), 264, 0, 62)),
                           [] {
                               ObjectDef rate = Field(QStringLiteral("Rate"), QStringLiteral("rate"), 328, 0, 62, Qt::AlignRight);
                               rate.decimals = 2;
                               return rate;
                           }(),
                           Quantity(Field(QStringLiteral("SaleQty"), QStringLiteral("saleqty"), 392, 0, 70)),
                           Quantity(Formula(QStringLiteral("Pending"), 464, 0, w - 464))})
               << Section(QStringLiteral("GroupFooterSection1"), SectionKind::GroupFooter, 1, 18,
                          {Text(QStringLiteral("OrderTotalCaption"), QStringLiteral("Pending on this order"), 264, 2, 198),
                           Quantity(Formula(QStringLiteral("OrderPendingQty"), 464, 2, w - 464, Qt::AlignRight, true))})
               << Section(QStringLiteral("ReportFooterSection1"), SectionKind::ReportFooter, 0, 36,
                          {Text(QStringLiteral("LinesCaption"), QStringLiteral("Pending Lines :"), 20, 6, 80, Qt::AlignLeft, true),
                           Formula(QStringLiteral("PendingLines"), 102, 6, 60, Qt::AlignLeft, true),
                           Text(QStringLiteral("QtyCaption"), QStringLiteral("Total Pending Qty"), 264, 6, 198, Qt::AlignLeft, true),
                           Quantity(Formula(QStringLiteral("PendingQty"), 464, 6, w - 464, Qt::AlignRight, true))})
               << Page_Foot(w);
    return d;
}

// One line per invoice line made against an order, in the order of the
// party's order number and the bill number, as the rows come.
ReportDef Order_Detail_Document()
{
    const double w = 786; // A4 landscape less the margins
    ReportDef d;
    d.title = QStringLiteral("Party Order Detail");
    d.orientation = QPageLayout::Landscape;
    d.tables = {{QStringLiteral("command"), QString(), QString(), QString(), QString()}};
    d.formulas = Preset_Fields();
    d.formulas << FormulaDef{QStringLiteral("TotalQty"), QStringLiteral("Sum({command.qty})")}
               << FormulaDef{QStringLiteral("PageText"), QStringLiteral("'Page ' & ToText(PageNumber, 0)")};
    d.sections << Page_Head(QStringLiteral("PARTY ORDER DETAIL"), w,
                            {Text(QStringLiteral("HeadPartyPO"), QStringLiteral("Party Order No"), 0, 0, 80),
                             Text(QStringLiteral("HeadPONo"), QStringLiteral("Order No"), 82, 0, 66),
                             Text(QStringLiteral("HeadPODate"), QStringLiteral("Order Date"), 150, 0, 58),
                             Text(QStringLiteral("HeadParty"), QStringLiteral("Party"), 210, 0, 150),
                             Text(QStringLiteral("HeadBill"), QStringLiteral("Bill No"), 362, 0, 60),
                             Text(QStringLiteral("HeadBillDate"), QStringLiteral("Bill Date"), 424, 0, 58),
                             Text(QStringLiteral("HeadCode"), QStringLiteral("Item Code"), 484, 0, 60),
                             Text(QStringLiteral("HeadDesc"), QStringLiteral("Item Description"), 546, 0, 110),
                             Text(QStringLiteral("HeadQty"), QStringLiteral("Qty"), 658, 0, 62, Qt::AlignRight),
                             Text(QStringLiteral("HeadRate"), QStringLiteral("Rate"), 722, 0, w - 722, Qt::AlignRight)});
    ObjectDef rate = Field(QStringLiteral("Rate"), QStringLiteral("rate"), 722, 0, w - 722, Qt::AlignRight);
    rate.decimals = 2;
    d.sections << Section(QStringLiteral("Section3"), SectionKind::Detail, 0, 14,
                          {Field(QStringLiteral("PartyPONo"), QStringLiteral("partypono"), 0, 0, 80),
                           Field(QStringLiteral("PONo"), QStringLiteral("pono"), 82, 0, 66),
                           Field(QStringLiteral("PODate"), QStringLiteral("podate"), 150, 0, 58),
                           Field(QStringLiteral("PartyName"), QStringLiteral("ac_name"), 210, 0, 150),
                           Field(QStringLiteral("BillNo"), QStringLiteral("billno"), 362, 0, 60),
                           Field(QStringLiteral("BillDate"), QStringLiteral("billdate"), 424, 0, 58),
                           Field(QStringLiteral("ItemCode"), QStringLiteral("itemcode"), 484, 0, 60),
                           Field(QStringLiteral("ItemDesc"), QStringLiteral("itemdesc"), 546, 0, 110),
                           Quantity(Field(QStringLiteral("Qty"), QStringLiteral("qty"), 658, 0, 62)), rate})
               << Section(QStringLiteral("ReportFooterSection1"), SectionKind::ReportFooter, 0, 24,
                          {Text(QStringLiteral("TotalCaption"), QStringLiteral("Total Qty"), 546, 6, 110, Qt::AlignLeft, true),
                           Quantity(Formula(QStringLiteral("TotalQty"), 658, 6, 62, Qt::AlignRight, true))})
               << Page_Foot(w);
    return d;
}

Report *Bind_Order_Report(const QString &key, const QString &sql)
{
    Report &rep = Report_Instance(key);
    Table_Logon(rep);
    Bind_Recordset(rep, 1, Year_Conn, sql);
    // The third heading line is left as it stands: these reports print no telephone.
    rep.setFormulaText(1, Formula_Text(Company_Name));
    rep.setFormulaText(2, Formula_Text(Company_Address));
    rep.DiscardSavedData();
    return &rep;
}

} // namespace

QString Pending_Order_Sql()
{
    return QStringLiteral(" select po_Main.Autotrno,po_main.PartyAuto,master.ac_name,master.branchstr,po_main.pono,podate,po_main.partypono,"
                          "po_sub.itemauto,itemmaster.itemcode,itemmaster.itemdesc,po_sub.qty,po_sub.rate,po_sub.saleqty ")
        + QStringLiteral(" from Po_Main inner join po_sub on po_main.autotrno=po_sub.mainauto inner join master on"
                         " master.autotrno=po_main.partyauto inner join itemmaster on itemmaster.autotrno=po_sub.itemauto");
}

QString Order_Detail_Sql()
{
    return QStringLiteral(" select po_Main.Autotrno,po_main.PartyAuto,master.ac_name,master.branchstr,po_main.pono,podate,po_main.partypono,"
                          "inv_sub.itemauto,itemmaster.itemcode,itemmaster.itemdesc,inv_sub.rate,inv_sub.qty,billno,billdate")
        + QStringLiteral(" from Po_Main inner join master on master.autotrno=po_main.partyauto inner join inv_mast on"
                         " inv_mast.orderauto=po_main.Autotrno inner join inv_sub on inv_sub.mainauto=inv_mast.autotrno inner join"
                         " itemmaster on itemmaster.autotrno=inv_sub.itemauto order by partypono,billno");
}

void Register_Order_Reports()
{
    Register_Report_Document(QStringLiteral("rptPendingOrder"), Pending_Order_Document);
    Register_Report_Document(QStringLiteral("rptOrderDetail"), Order_Detail_Document);
    Register_Binding_Block(QStringLiteral("rptPendingOrder"),
                           [] { return Bind_Order_Report(QStringLiteral("rptPendingOrder"), Pending_Order_Sql()); });
    Register_Binding_Block(QStringLiteral("rptOrderDetail"),
                           [] { return Bind_Order_Report(QStringLiteral("rptOrderDetail"), Order_Detail_Sql()); });
}

/*
 * Builds the page layouts of two order registers and ties each to the SQL that fills it.
 * Register_Order_Reports files a layout builder and a binding block under the same key. When a
 * block runs, Bind_Order_Report takes the report instance of that key, logs it on, binds the rows
 * and writes the company heading. Layout and SQL meet only by name: a cell reading command.qty
 * needs a qty column in the select. The preset formula fields meet their writers by position, so
 * their order is part of the contract.
 */
#include "reports/trading/orderreports.h"

#include "core/session.h"
#include "reports/parts/documentparts.h"
#include "viewer/catalogue.h"
#include "viewer/instances.h"

using namespace report;
using namespace parts;

namespace {

// Quantities print as kept, with three decimals at least, as the order
// lines are keyed.
ObjectDef Quantity(ObjectDef o)
{
    // Line cells and totals alike pass through here, so a total prints in the same form as the
    // figures above it.
    return Kept_Quantity(std::move(o), false, 3);
}

// Fields 1 and 2 the company, 3 a third heading line nobody writes, 4 and
// 5 the period the report window presets.
QVector<FormulaDef> Preset_Fields()
{
    // Keep these first and in this order. Bind_Order_Report writes fields 1 and 2 by number, and a
    // field inserted above would shift the rest. Each document appends its own formulas after
    // these six. Period tests Date1 alone, so the two dates have to be set together; with no Date1
    // the line prints blank.
    return {{QStringLiteral("CompanyName"), QString()},
            {QStringLiteral("CompanyAddress"), QString()},
            {QStringLiteral("Heading3"), QString()},
            {QStringLiteral("Date1"), QString()},
            {QStringLiteral("Date2"), QString()},
            {QStringLiteral("Period"),
             QStringLiteral("if IsNull({@Date1}) then \"\" else \"From \" & ToText({@Date1}) & \"  To \" & ToText({@Date2})")}};
}

// The company, the title and the period over the captions of the columns.
SectionDef Page_Head(const QString &title, double width, const QVector<Column> &columns)
{
    // Heading3 here has to match the name in Preset_Fields. The captions come from the same column
    // list as the detail cells, which keeps each caption over its values.
    return Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 0, 104,
                   Company_Heading(QStringLiteral("Heading3"), width)
                       << Text(QStringLiteral("Title"), title, 0, 50, width, 11, Qt::AlignHCenter, true)
                       << Formula(QStringLiteral("Period"), 0, 66, width, 9, Qt::AlignHCenter) << Heads(columns, 86));
}

// A column of a field of the rows.
Column Of(const char *head, const char *caption, const char *name, const char *field, double x, double width)
{
    // The prefix is the table name both documents declare, so the field argument must be a column
    // name or alias of the bound select.
    return {QLatin1String(head), QLatin1String(caption),
            Field(QLatin1String(name), QStringLiteral("command.") + QLatin1String(field), x, 0, width)};
}

// A column of a quantity of the rows.
Column Quantity_Of(const char *head, const char *caption, const char *name, const char *field, double x, double width)
{
    Column c = Of(head, caption, name, field, x, width);
    c.cell = Quantity(c.cell);
    return c;
}

// The rate as it was keyed: two decimals at least, four where it has them.
Column Rate(double x, double width)
{
    // The separator flag is cleared after Kept_Rate, so it stays off whatever that call sets: a
    // rate of 1234.5 prints as 1234.50.
    ObjectDef rate = Field(QStringLiteral("Rate"), QStringLiteral("command.rate"), x, 0, width, Qt::AlignRight);
    rate = Kept_Rate(rate);
    rate.thousands = false;
    return {QStringLiteral("HeadRate"), QStringLiteral("Rate"), rate};
}

SectionDef Page_Foot(double width)
{
    // The box ends at the right edge: at a width of 539 it runs from 439 to 539. PageText is not
    // among the preset fields, so each document that uses this foot has to define it.
    return Section(QStringLiteral("PageFooterSection1"), SectionKind::PageFooter, 0, 16,
                   {Formula(QStringLiteral("PageText"), width - 100, 2, 100, 9, Qt::AlignRight)});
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
    // Pending goes below zero when more is invoiced than ordered, and the line prints it so, but
    // the counts and totals take such a line as nothing. With lines of 10 ordered and 4 invoiced,
    // and 10 ordered and 12 invoiced, the lines show 6 and -2, the order's total is 6 and one line
    // counts as pending.
    d.formulas << FormulaDef{QStringLiteral("Pending"), QStringLiteral("{command.qty} - {command.saleqty}")}
               << FormulaDef{QStringLiteral("PendingLines"), QStringLiteral("Sum(if {@Pending} > 0 then 1 else 0)")}
               // Quantities are added only within a unit: an order of logs
               // in cubic feet and frames in numbers totals each apart.
               << FormulaDef{QStringLiteral("PendingQty"),
                             QStringLiteral("SumPerUnit(if {@Pending} > 0 then {@Pending} else 0, {command.UnitCode})")}
               << FormulaDef{QStringLiteral("OrderPendingQty"),
                             QStringLiteral("SumPerUnit(if {@Pending} > 0 then {@Pending} else 0, {command.UnitCode}, {command.Autotrno})")}
               << FormulaDef{QStringLiteral("PageText"), QStringLiteral("'Page ' & ToText(PageNumber, 0, '')")};
    // OrderPendingQty names this same field as its third argument. Change both together, or the
    // footer adds up rows other than those of its group.
    d.groups = {{QStringLiteral("GroupOrder"), QStringLiteral("{command.Autotrno}")}};
    // Built by hand because the cell shows a formula, where Of makes only cells of a table field.
    const Column pending = {QStringLiteral("HeadPending"), QStringLiteral("Pending"),
                            Quantity(Formula(QStringLiteral("Pending"), 464, 0, w - 464))};
    // Each column starts 2 after the one before it ends: 20 + 70 gives 90, so the next stands at
    // 92. The last runs from 464 to the page width of 539. Widening one means moving all those to
    // its right.
    const QVector<Column> columns = {Of("HeadCode", "Item Code", "ItemCode", "itemcode", 20, 70),
                                     Of("HeadDesc", "Item Description", "ItemDesc", "itemdesc", 92, 170),
                                     Quantity_Of("HeadQty", "Ordered", "Qty", "qty", 264, 62),
                                     Rate(328, 62),
                                     Quantity_Of("HeadSold", "Invoiced", "SaleQty", "saleqty", 392, 70),
                                     pending};
    d.sections << Page_Head(QStringLiteral("PENDING ORDER REGISTER"), w, columns);
    ObjectDef date = Field(QStringLiteral("PODate"), QStringLiteral("command.podate"), 150, 2, 70, Qt::AlignLeft, true);
    // The level 1 of the group header and footer ties them to the single group above. Both
    // quantity totals start at 416, left of the Pending column, and still end at its right edge;
    // the extra width gives room for totals in several units.
    d.sections
        << Section(QStringLiteral("GroupHeaderSection1"), SectionKind::GroupHeader, 1, 18,
                   {Text(QStringLiteral("OrderCaption"), QStringLiteral("Order No :"), 0, 2, 50),
                    Field(QStringLiteral("PONo"), QStringLiteral("command.pono"), 52, 2, 70, Qt::AlignLeft, true),
                    Text(QStringLiteral("DateCaption"), QStringLiteral("Dt."), 128, 2, 20), date,
                    Text(QStringLiteral("PartyPOCaption"), QStringLiteral("Party Order No :"), 226, 2, 76),
                    Field(QStringLiteral("PartyPONo"), QStringLiteral("command.partypono"), 304, 2, 80, Qt::AlignLeft, true),
                    Field(QStringLiteral("PartyName"), QStringLiteral("command.ac_name"), 388, 2, w - 388, Qt::AlignLeft, true)})
        << Section(QStringLiteral("Section3"), SectionKind::Detail, 0, 14, Cells(columns))
        << Section(QStringLiteral("GroupFooterSection1"), SectionKind::GroupFooter, 1, 18,
                   {Text(QStringLiteral("OrderTotalCaption"), QStringLiteral("Pending on this order"), 264, 2, 150),
                    Quantity(Formula(QStringLiteral("OrderPendingQty"), 416, 2, w - 416, 9, Qt::AlignRight, true))})
        << Section(QStringLiteral("ReportFooterSection1"), SectionKind::ReportFooter, 0, 36,
                   {Text(QStringLiteral("LinesCaption"), QStringLiteral("Pending Lines :"), 20, 6, 80, 9, Qt::AlignLeft, true),
                    Formula(QStringLiteral("PendingLines"), 102, 6, 60, 9, Qt::AlignLeft, true),
                    Text(QStringLiteral("QtyCaption"), QStringLiteral("Total Pending Qty"), 264, 6, 150, 9, Qt::AlignLeft, true),
                    Quantity(Formula(QStringLiteral("PendingQty"), 416, 6, w - 416, 9, Qt::AlignRight, true))})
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
    // With no third argument the sum covers the whole report, still unit by unit: 10 and 5 in one
    // unit and 3 in another give 15 and 3. The quantity is the invoiced one, since the select
    // takes qty from inv_sub.
    d.formulas << FormulaDef{QStringLiteral("TotalQty"), QStringLiteral("SumPerUnit({command.qty}, {command.UnitCode})")}
               << FormulaDef{QStringLiteral("PageText"), QStringLiteral("'Page ' & ToText(PageNumber, 0, '')")};
    const QVector<Column> columns = {Of("HeadPartyPO", "Party Order No", "PartyPONo", "partypono", 0, 80),
                                     Of("HeadPONo", "Order No", "PONo", "pono", 82, 66),
                                     Of("HeadPODate", "Order Date", "PODate", "podate", 150, 58),
                                     Of("HeadParty", "Party", "PartyName", "ac_name", 210, 150),
                                     Of("HeadBill", "Bill No", "BillNo", "billno", 362, 60),
                                     Of("HeadBillDate", "Bill Date", "BillDate", "billdate", 424, 58),
                                     Of("HeadCode", "Item Code", "ItemCode", "itemcode", 484, 60),
                                     Of("HeadDesc", "Item Description", "ItemDesc", "itemdesc", 546, 110),
                                     Quantity_Of("HeadQty", "Qty", "Qty", "qty", 658, 62),
                                     Rate(722, w - 722)};
    // There are no groups, so an order's number and party repeat on each of its lines. The total's
    // box, 604 + 116, ends at 720, as the Qty column does at 658 + 62.
    d.sections << Page_Head(QStringLiteral("PARTY ORDER DETAIL"), w, columns)
               << Section(QStringLiteral("Section3"), SectionKind::Detail, 0, 14, Cells(columns))
               << Section(QStringLiteral("ReportFooterSection1"), SectionKind::ReportFooter, 0, 24,
                          {Text(QStringLiteral("TotalCaption"), QStringLiteral("Total Qty"), 546, 6, 56, 9, Qt::AlignLeft, true),
                           Quantity(Formula(QStringLiteral("TotalQty"), 604, 6, 116, 9, Qt::AlignRight, true))})
               << Page_Foot(w);
    return d;
}

// The report returned is the one Report_Instance gives for the key, so the caller does not own it.
// Fields 4 and 5 are not written here, which leaves the period to whoever presets it.
Report *Bind_Order_Report(const QString &key, const QString &sql)
{
    Report &rep = Report_Instance(key);
    Table_Logon(rep);
    Bind_Recordset(rep, 1, Year_Conn, sql);
    // The third heading line is left as it stands: these reports print no telephone.
    rep.setFormulaText(1, Formula_Text(Company_Name));
    // The setter takes formula text, not a plain value, so Formula_Text first turns the address
    // into a literal; unquoted, it would be read as an expression.
    rep.setFormulaText(2, Formula_Text(Company_Address));
    // Drops rows kept from an earlier view, so that this one reads the tables again.
    rep.DiscardSavedData();
    return &rep;
}

} // namespace

QString Pending_Order_Sql()
{
    // The inner joins leave out an order without lines, and a line whose party or item is gone.
    // The left join keeps a line that has no unit, with UnitCode null. There is no where clause
    // and no row order: narrowing by date or party is left to the selection formula, and bringing
    // an order's lines together to the document's group.
    return QStringLiteral(" select po_Main.Autotrno,po_main.PartyAuto,master.ac_name,master.branchstr,po_main.pono,podate,po_main.partypono,"
                          "po_sub.itemauto,itemmaster.itemcode,itemmaster.itemdesc,po_sub.qty,po_sub.rate,po_sub.saleqty,"
                          "unitmast.Code as UnitCode ")
        + QStringLiteral(" from Po_Main inner join po_sub on po_main.autotrno=po_sub.mainauto inner join master on"
                         " master.autotrno=po_main.partyauto inner join itemmaster on itemmaster.autotrno=po_sub.itemauto"
                         " left join unitmast on unitmast.Autotrno=po_sub.UnitAuto");
}

QString Order_Detail_Sql()
{
    // A bill is joined to its order as a whole, through orderauto, not line by line: a bill of
    // three lines gives three rows, even for an item the order does not hold. An order with no
    // bill gives none. Rate and quantity are the bill's own. The two ids that end the sort keep
    // bills sharing a number apart and their lines in a fixed order. The second piece must keep
    // its leading space, as the first ends right at UnitCode.
    return QStringLiteral(" select po_Main.Autotrno,po_main.PartyAuto,master.ac_name,master.branchstr,po_main.pono,podate,po_main.partypono,"
                          "inv_sub.itemauto,itemmaster.itemcode,itemmaster.itemdesc,inv_sub.rate,inv_sub.qty,billno,billdate,"
                          "unitmast.Code as UnitCode")
        + QStringLiteral(" from Po_Main inner join master on master.autotrno=po_main.partyauto inner join inv_mast on"
                         " inv_mast.orderauto=po_main.Autotrno inner join inv_sub on inv_sub.mainauto=inv_mast.autotrno inner join"
                         " itemmaster on itemmaster.autotrno=inv_sub.itemauto left join unitmast on unitmast.Autotrno=inv_sub.UnitAuto"
                         " order by partypono,billno,inv_mast.autotrno,inv_sub.autotrno");
}

void Register_Order_Reports()
{
    Register_Report_Document(QStringLiteral("rptPendingOrder"), Pending_Order_Document);
    Register_Report_Document(QStringLiteral("rptOrderDetail"), Order_Detail_Document);
    // The key must be the same in the document, the block and the call inside it. The SQL and the
    // company heading are fetched when the block runs, not at registration, so a company chosen
    // later is the one printed.
    Register_Binding_Block(QStringLiteral("rptPendingOrder"),
                           [] { return Bind_Order_Report(QStringLiteral("rptPendingOrder"), Pending_Order_Sql()); });
    Register_Binding_Block(QStringLiteral("rptOrderDetail"),
                           [] { return Bind_Order_Report(QStringLiteral("rptOrderDetail"), Order_Detail_Sql()); });
}

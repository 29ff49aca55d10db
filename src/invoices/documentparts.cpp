/*
 * Builds the parts that printed invoices and challans are put together from: sections, columns,
 * formulas, and the SQL text that feeds them. Columns carry their own place and width; heads,
 * cells, totals and the sizing rules are derived from them, so they must be placed first. The SQL
 * builders return joins under fixed aliases (QU for totals by unit, LQ for a line's quantities, LD
 * for the load), and the formulas and fields read the columns of those joins by name. A renamed
 * alias, column or formula therefore has to change on both sides. Bind_Year_Document runs the
 * finished query and hands it to a report.
 */
#include "invoices/documentparts.h"

#include "core/session.h"
#include "platform/report/fit.h"
#include "platform/report/quantity.h"
#include "platform/decimalround.h"
#include "platform/numbox.h"
#include "reports/trading/tradingfills.h"
#include "viewer/instances.h"

#include <cmath>

using namespace report;

using namespace parts;

namespace document_parts {

namespace {

// A figure and its unit (none where it has none) as one text the page
// never breaks apart: the blanks between them, and in the unit's code, are
// no-break spaces.
QString Held_Together(const QString &figure, const QString &unit)
{
    // concat_ws leaves out null arguments, and nullif turns a blank unit into null, so a figure
    // without a unit gets no trailing blank. A null figure would leave the unit standing alone, so
    // the callers here give 0 or wrap the call in a case that tests for a value first.
    const QString held = QLatin1Char('\'') + QString(report::No_Break) + QLatin1Char('\'');
    return QStringLiteral("concat_ws(") + held + QLatin1Char(',') + figure + QStringLiteral(",replace(nullif(trim(") + unit
        + QStringLiteral("),''),' ',") + held + QStringLiteral("))");
}

// Totals of several units on one line, each figure held to its unit, in
// the order given (by the unit where none is): "10.5 CFT + 12 NOS".
QString Unit_Totals_Sql(const QString &figure, const QString &unit, const QString &order = QString())
{
    // The separator has ordinary blanks around its plus sign while the figures inside hold
    // no-break ones, so a long total can wrap between two units but not between a figure and its
    // unit. Without rows to group the result is null.
    return QStringLiteral("group_concat(") + Held_Together(figure, unit) + QStringLiteral(" ORDER BY ") + (order.isEmpty() ? unit : order)
        + QStringLiteral(" SEPARATOR ' + ')");
}

} // namespace

// The objects name formulas, so a report that takes these sections must define them all, the two
// letterpad ones included; Gst_Invoice_Formulas supplies the letterpad pair and CompanyState. In
// the last section the first text stands at 74 of 100, which is what keeps the space above it
// free.
QVector<SectionDef> Seller_Page_Headers()
{
    return {Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 0, 22,
                    {Centred(QStringLiteral("CompanyName"), 0, 16, true)}),
            Section(QStringLiteral("PageHeaderSection2"), SectionKind::PageHeader, 0, 40,
                    {Formula(QStringLiteral("CompanyAddress"), 0, 0, Page_Width, 9, Qt::AlignHCenter),
                     Formula(QStringLiteral("CompanyAddress2"), 0, 13, Page_Width, 9, Qt::AlignHCenter),
                     Formula(QStringLiteral("CompanyPhone"), 0, 26, Page_Width, 9, Qt::AlignHCenter)}),
            // The seller's state and its code under its GSTIN, for the place of supply.
            Section(QStringLiteral("PageHeaderSection6"), SectionKind::PageHeader, 0, 28,
                    {Formula(QStringLiteral("CompanyGstin"), 0, 0, Page_Width, 10, Qt::AlignHCenter, true),
                     Formula(QStringLiteral("CompanyState"), 0, 14, Page_Width, 9, Qt::AlignHCenter)}),
            // Letterpad stationery carries its own heading: its space stays free.
            Section(QStringLiteral("PageHeaderSection7"), SectionKind::PageHeader, 0, 100,
                    {Formula(QStringLiteral("CompanyGstinOnLetterpad"), 0, 74, Page_Width, 9, Qt::AlignRight, true),
                     Formula(QStringLiteral("CompanyStateOnLetterpad"), 0, 86, Page_Width, 9, Qt::AlignRight)})};
}

// The numbers are positions, not a running count: 5, 6 and 8 get no name here, and the six terms
// start at 10, so term n stands at n + 9 (Terms3 at 12). Moving a name changes which position
// fills it.
void Preset_Plain_Bill_Formulas(ReportDef &d)
{
    Preset_Formulas(d, 15,
                    {{1, QStringLiteral("CompanyName")},
                     {2, QStringLiteral("CompanyAddress")},
                     {3, QStringLiteral("CompanyAddress2")},
                     {4, QStringLiteral("CompanyPhone")},
                     {7, QStringLiteral("AmountInWords")},
                     {9, QStringLiteral("CompanyGstin")},
                     {10, QStringLiteral("Terms1")},
                     {11, QStringLiteral("Terms2")},
                     {12, QStringLiteral("Terms3")},
                     {13, QStringLiteral("Terms4")},
                     {14, QStringLiteral("Terms5")},
                     {15, QStringLiteral("Terms6")}});
}

// The seller's lines as objects for one section, where Seller_Page_Headers spreads them over
// several. The larger name gets 22 units, the lines after it 13 each: 22, 35, 48.
QVector<ObjectDef> Seller_Heading()
{
    return {Centred(QStringLiteral("CompanyName"), 0, 16, true), Centred(QStringLiteral("CompanyAddress"), 22),
            Centred(QStringLiteral("CompanyAddress2"), 35), Centred(QStringLiteral("CompanyPhone"), 48)};
}

// The box spans the whole page width, so the text is centred on the page whatever its length.
ObjectDef Centred(const QString &formula, double y, int fontSize, bool bold)
{
    return Formula(formula, 0, y, Page_Width, fontSize, Qt::AlignHCenter, bold);
}

// Reads the CompanyName formula, so a report using this one must define that one too.
FormulaDef For_Company_Formula() { return {QStringLiteral("ForCompany"), QStringLiteral("\"For \" & {@CompanyName}")}; }

// The one argument fills both places of %1, so city and state come from the same table. Buyer_Rows
// prints the result by the name PartyCity.
FormulaDef Party_City_Formula(const QString &table)
{
    return {QStringLiteral("PartyCity"), QStringLiteral("{%1.F_CITY} & \"  \" & {%1.F_STATE}").arg(table)};
}

// Stacks caption and value rows downwards from `top`, 13 units apart. `x` and `width` place the
// captions alone: the values keep the x they were built with, so a caption column has to end
// before its values begin.
QVector<ObjectDef> Particulars(double x, double width, const QVector<Particular> &rows, double top)
{
    QVector<ObjectDef> o;
    double y = top;
    for (const Particular &row : rows) {
        // A row without a name adds no caption object but still takes its 13 units, which is how
        // the address lines follow under "Buyer :".
        if (!row.name.isEmpty())
            o << Text(row.name, row.caption, x, y, width, 9, Qt::AlignLeft, row.bold);
        // Taken by value, since the row is const and the y is replaced. Values of one row share
        // that y, so a number and its date stand side by side.
        for (ObjectDef value : row.values) {
            value.y = y;
            o << value;
        }
        y += 13;
    }
    return o;
}

// Built with y 0, because Particulars sets the real one when the row gets its place.
ObjectDef Value_Field(const QString &name, const QString &source, double x, double width, bool bold)
{
    return Field(name, source, x, 0, width, Qt::AlignLeft, bold);
}

// The values start at 86, so the captions given to Particulars with these rows must end before
// that.
QVector<Particular> Bill_Rows(double width)
{
    return {{QStringLiteral("BillNoCaption"),
             QStringLiteral("Invoice No :"),
             {Value_Field(QStringLiteral("BillNo"), QStringLiteral("inv.BILLNO"), 86, width, true)}},
            {QStringLiteral("BillDateCaption"),
             QStringLiteral("Date :"),
             {Value_Field(QStringLiteral("BillDate"), QStringLiteral("inv.BILLDATE"), 86, width)}}};
}

// The number runs from 86 to 142 and the date from 144 to 214, leaving 2 units between them;
// widening one means moving the other.
QVector<Particular> Dc_And_Order_Rows()
{
    return {{QStringLiteral("DcCaption"),
             QStringLiteral("DC No / Date :"),
             {Value_Field(QStringLiteral("DeliveryNo"), QStringLiteral("inv.DeliveryNo"), 86, 56),
              Value_Field(QStringLiteral("DeliveryDate"), QStringLiteral("inv.DeliveryDate"), 144, 70)}},
            {QStringLiteral("OrderCaption"),
             QStringLiteral("Order No / Date :"),
             {Value_Field(QStringLiteral("OrderNo"), QStringLiteral("inv.ORDERNO"), 86, 56),
              Value_Field(QStringLiteral("OrderDate"), QStringLiteral("inv.ORDERDATE"), 144, 70)}}};
}

QVector<Particular> Transport_Rows(double width)
{
    return {{QStringLiteral("VehicleCaption"),
             QStringLiteral("Vehicle No :"),
             {Value_Field(QStringLiteral("VehicleNo"), QStringLiteral("inv.VEHICLENO"), 86, width)}},
            {QStringLiteral("TransportCaption"),
             QStringLiteral("Transport :"),
             {Value_Field(QStringLiteral("TransportName"), QStringLiteral("inv.TransportName"), 86, width)}}};
}

// Just the first row has a caption, in bold like the name beside it. The city row prints a
// formula, not a field, so the report needs Party_City_Formula for the same table.
QVector<Particular> Buyer_Rows()
{
    return {{QStringLiteral("PartyCaption"),
             QStringLiteral("Buyer :"),
             {Value_Field(QStringLiteral("PartyName"), QStringLiteral("inv.AC_NAME"), 322, 217, true)},
             true},
            {{}, {}, {Value_Field(QStringLiteral("PartyAddress1"), QStringLiteral("inv.F_ADD1"), 322, 217)}},
            {{}, {}, {Value_Field(QStringLiteral("PartyAddress2"), QStringLiteral("inv.F_ADD2"), 322, 217)}},
            {{}, {}, {Formula(QStringLiteral("PartyCity"), 322, 0, 217)}}};
}

Particular Gstin_Row()
{
    return {QStringLiteral("PartyGstinCaption"),
            QStringLiteral("GSTIN :"),
            {Value_Field(QStringLiteral("PartyGstin"), QStringLiteral("inv.GSTNo"), 322, 217, true)}};
}

// SupplyPlace is not a stored column but the alias that Place_Of_Supply_Column gives its
// expression, so the invoice's query must select that.
Particular Supply_Row()
{
    return {QStringLiteral("SupplyCaption"),
            QStringLiteral("Place of Supply :"),
            {Value_Field(QStringLiteral("PlaceOfSupply"), QStringLiteral("inv.SupplyPlace"), 322, 217)}};
}

// Whether tax on the supply is payable by the buyer: a timber trader's sale
// never is.
Particular Reverse_Charge_Row()
{
    return {QStringLiteral("ReverseChargeCaption"),
            QStringLiteral("Reverse Charge :"),
            {Text(QStringLiteral("ReverseCharge"), QStringLiteral("No"), 322, 0, 217)}};
}

// The challan's counterpart of the invoice rows, read from `dc` instead of `inv`. Its values start
// at 92, not 86, and both pairs end at 224 (154 + 70).
QVector<Particular> Challan_Rows()
{
    return {{QStringLiteral("DcCaption"),
             QStringLiteral("Challan No / Date :"),
             {Value_Field(QStringLiteral("DeliveryNo"), QStringLiteral("dc.DeliveryNo"), 92, 60),
              Value_Field(QStringLiteral("DeliveryDate"), QStringLiteral("dc.DeliveryDate"), 154, 70)}},
            {QStringLiteral("BillCaption"),
             QStringLiteral("Invoice No / Date :"),
             {Value_Field(QStringLiteral("BillNo"), QStringLiteral("dc.BillNo"), 92, 60),
              Value_Field(QStringLiteral("BillDate"), QStringLiteral("dc.Billdate"), 154, 70)}}};
}

// The vehicle and LR numbers end at 224 like the pairs of Challan_Rows. The transport name may run
// to 242, still short of 250, where Challan_Party_Particulars begins.
QVector<Particular> Challan_Transport_Rows()
{
    return {{QStringLiteral("VehicleCaption"),
             QStringLiteral("Vehicle / LR No :"),
             {Value_Field(QStringLiteral("VehicleNo"), QStringLiteral("dc.VehicleNo"), 92, 66),
              Value_Field(QStringLiteral("LrNo"), QStringLiteral("dc.LrNo"), 160, 64)}},
            {QStringLiteral("TransportCaption"),
             QStringLiteral("Transport :"),
             {Value_Field(QStringLiteral("TransportName"), QStringLiteral("dc.TransportName"), 92, 150)}}};
}

// The city comes as a finished object, so the caller can give a field or a formula; its y is set
// by Particulars. VAT_NO is the name under which Invoice_Challan_Sql selects the party's GSTNo.
QVector<Particular> Challan_Party_Rows(const ObjectDef &city)
{
    return {{QStringLiteral("PartyCaption"),
             QStringLiteral("To :"),
             {Value_Field(QStringLiteral("PartyName"), QStringLiteral("dc.Ac_Name"), 302, 237, true)},
             true},
            {{}, {}, {Value_Field(QStringLiteral("PartyAddress"), QStringLiteral("dc.F_ADD1"), 302, 237)}},
            {{}, {}, {city}},
            {QStringLiteral("PartyGstinCaption"),
             QStringLiteral("GSTIN :"),
             {Value_Field(QStringLiteral("PartyGstin"), QStringLiteral("dc.VAT_NO"), 302, 237)}}};
}

// Captions run from 250 to 300, just clear of the values at 302 in Challan_Party_Rows.
QVector<ObjectDef> Challan_Party_Particulars(const QVector<Particular> &rows)
{
    return Particulars(250, 50, rows);
}

// The number is the report's own record counter, not a field of the query, so it follows the order
// in which the rows arrive. The height is set afterwards because Place_Object is not given one
// here.
Column Sr_Column(double height)
{
    ObjectDef sr = Place_Object(ObjectDef::Special, QStringLiteral("LineNo"), QStringLiteral("RecordNumber"), 0, 0, 20, 9,
                                Qt::AlignLeft, false);
    sr.height = height;
    return {QStringLiteral("HeadSr"), QStringLiteral("Sr"), sr};
}

Column Goods_Column(double x, double width, const QString &source)
{
    return {QStringLiteral("HeadGoods"), QStringLiteral("Description of Goods"),
            Field(QStringLiteral("ItemDesc"), source, x, 0, width)};
}

// The last value is the column's most width: the wider of the given width and eight digits at size
// 9. A narrow starting width therefore does not hold an eight-digit code to a broken line.
Column Hsn_Column(double x, double width, const QString &source)
{
    // An HSN of eight digits reads whole; a longer code breaks at its edge,
    // as a unit's name does.
    return {QStringLiteral("HeadHsn"), QStringLiteral("HSN"), Field(QStringLiteral("HsnNo"), source, x, 0, width), false,
            std::max(width, Text_Width(QStringLiteral("00000000"), 9, false))};
}

// `fewest` and `grouped` go into the cell through Kept_Quantity, and Quantity_Total copies the
// resulting settings from there, so the total follows the column without being told the same
// things again.
Column Qty_Column(double x, double width, const QString &source, int fewest, bool grouped)
{
    return {QStringLiteral("HeadQty"), QStringLiteral("Qty"),
            Kept_Quantity(Field(QStringLiteral("Qty"), source, x, 0, width, Qt::AlignRight), grouped, fewest)};
}

Column Rate_Column(double x, double width, const QString &source)
{
    return {QStringLiteral("HeadRate"), QStringLiteral("Rate"), Kept_Rate(Field(QStringLiteral("Rate"), source, x, 0, width, Qt::AlignRight))};
}

// Prints the LinePer formula, so a report with this column must also take Per_Formula.
Column Per_Column(double x, double width)
{
    // Beside its rate, clear of the amount: a per longer than its column
    // takes the room the amount's figure leaves.
    return {QStringLiteral("HeadPer"), QStringLiteral("Per"), Formula(QStringLiteral("LinePer"), x, 0, width, 9, Qt::AlignLeft)};
}

// A rate with no per, or a per of 0, is a rate for one unit, so both print 1; a per of 100 prints
// 100. The null test comes first so that the comparison with 0 meets a real value.
FormulaDef Per_Formula(const QString &table, const QString &field)
{
    const QString per = QLatin1Char('{') + table + QLatin1Char('.') + field + QLatin1Char('}');
    return {QStringLiteral("LinePer"), QStringLiteral("if IsNull(%1) then 1 else if %1 = 0 then 1 else %1").arg(per)};
}

// Whatever x it is given, the column reaches the right edge of the page, since its width is what
// is left of Page_Width.
Column Amount_Column(double x, const QString &source)
{
    return {QStringLiteral("HeadAmount"), QStringLiteral("Amount"),
            Grouped(Field(QStringLiteral("LineAmount"), source, x, 0, Page_Width - x, Qt::AlignRight), 2)};
}

// Amount_Column at x 0 would be as wide as the page and leave Side_By_Side nothing to share out.
// The width is cut here to the largest amount a line can print; the x is filled in later.
Column Side_Amount_Column(const QString &source)
{
    Column amount = Amount_Column(0, source);
    amount.cell.width = Largest_Money_Width();
    return amount;
}

// The most width equals the starting width, so the two must be changed together if longer unit
// codes are to get more room.
Column Unit_Column(double x, double width, const QString &source)
{
    return {QStringLiteral("HeadUnit"), QStringLiteral("Unit"), Field(QStringLiteral("UnitCode"), source, x, 0, width), false, width};
}

// A caption that starts with @ names a formula heading, such as the CmtHeading of
// Cmt_Measure_Formulas; Sized_Columns drops the @ to find the object's name.
Column Measure_Column(double x, double width, const QString &source, const QString &caption)
{
    return {QStringLiteral("HeadMeasure"), caption, Field(QStringLiteral("Measure"), source, x, 0, width, Qt::AlignRight)};
}

// Measured with thousands separators, two decimals and the plain size 9 that Amount_Column prints
// in; a change of font or format there has to be made here too.
double Largest_Money_Width()
{
    return Text_Width(Format_Fixed(Largest_Figure, 2, QStringLiteral(",")), 9, false);
}

// The limit is floored first, so the decimals measured are those asked for in `places` and not a
// fraction of the limit itself. A bold total needs its own measurement, as bold digits may be
// wider.
double Largest_Quantity_Width(bool grouped, int places, bool bold)
{
    return Text_Width(Kept_Quantity_Text(std::floor(Largest_Figure), places, grouped), 9, bold);
}

double Per_Width() { return Text_Width(QStringLiteral("99999.99"), 9, false); }

// Sets the x of the columns from left to right and gives a column of width 0 the rest of the page.
// Give it at most one such column: a second would take the same rest again and push the row past
// the edge.
QVector<Column> Side_By_Side(QVector<Column> columns)
{
    constexpr double gap = 4;
    double fixed = 0;
    // Counts a gap after every column, the last included, though nothing follows that one; the
    // filling width below adds the extra gap back.
    for (const Column &c : std::as_const(columns))
        fixed += c.cell.width + gap;
    double x = 0;
    for (Column &c : columns) {
        c.cell.x = x;
        // With widths 20, 0 and 60, `fixed` is 24 + 4 + 64 = 92 and the middle column gets
        // Page_Width + 4 - 92, that is the page less 80 of columns and two gaps of 4. `fills`
        // marks it for Sized_Columns as the one that stretches.
        if (c.cell.width <= 0) {
            c.cell.width = Page_Width + gap - fixed;
            c.fills = true;
        }
        x += c.cell.width + gap;
    }
    return columns;
}

// Groups by name the objects that must move together when a column is resized: its cell, its
// heading and the totals under it. It reads the x and width of the columns, so they must have
// their final places by now.
ColumnsDef Sized_Columns(const QVector<Column> &columns, const QVector<ObjectDef> &more)
{
    ColumnsDef set;
    set.right = Page_Width;
    for (const Column &c : columns) {
        ColumnDef column;
        column.fill = c.fills;
        column.most = c.most;
        column.objects << c.cell.name;
        // A column without a heading adds no name. A heading that is a formula goes by the
        // formula's name, not by `head`: "@CmtHeading" is listed as CmtHeading.
        if (!c.head.isEmpty())
            column.objects << (c.caption.startsWith(QLatin1Char('@')) ? c.caption.mid(1) : c.head);
        const double left = c.cell.x, right = c.cell.x + c.cell.width;
        // A total belongs to the column in which its right edge falls, since Quantity_Total may
        // start far to the left of its own. For a column from 100 to 160, a total from 40 to 160
        // matches, and one ending at 100 goes to the column before. The half unit absorbs rounding
        // of measured widths.
        for (const ObjectDef &o : more)
            if (o.x + o.width > left + 0.5 && o.x + o.width <= right + 0.5)
                column.objects << o.name;
        set.columns << column;
    }
    return set;
}

// Pass in `more` the totals printed under the columns; one left out is in no column's list and
// does not follow when its column is resized. A second call adds another set rather than replacing
// the first.
void Size_Lines_By_What_They_Print(ReportDef &d, const QVector<Column> &columns, const QVector<ObjectDef> &more)
{
    d.columnSets << Sized_Columns(columns, more);
    d.footerWithLastLine = true;
}

// Ends at 70, so that Description_Column, which starts at 72, follows it; the two are placed by
// hand and do not go through Side_By_Side.
Column Item_Code_Column(const QString &source)
{
    return {QStringLiteral("HeadCode"), QStringLiteral("Item Code"), Field(QStringLiteral("ItemCode"), source, 0, 0, 70)};
}

Column Description_Column(double width, const QString &source)
{
    return {QStringLiteral("HeadDesc"), QStringLiteral("Description"), Field(QStringLiteral("ItemDesc"), source, 72, 0, width)};
}

// The headings are built twice from the same columns, once for the report header and once for the
// continued head that also carries the document's number, so both stay in line with the cells.
// `foot` brings its own positions, which must fit in `footHeight`.
QVector<SectionDef> Challan_Lines(const QVector<Column> &columns, const QVector<ObjectDef> &foot, double footHeight,
                                  const QString &numberCaption, const QString &numberSource)
{
    return {Section(QStringLiteral("ReportHeaderSection2"), SectionKind::ReportHeader, 0, 16, Heads(columns)),
            Continued_Head(numberCaption, numberSource, Heads(columns)),
            Section(QStringLiteral("Section3"), SectionKind::Detail, 0, 14, Cells(columns)),
            Section(QStringLiteral("ReportFooterSection1"), SectionKind::ReportFooter, 0, footHeight, foot), Page_Count_Footer()};
}

// The totals come by value so they can be changed here: whatever y and weight they were built
// with, they end on the caption's line in bold. The caption takes 40 units from x.
QVector<ObjectDef> Totals(double x, QVector<ObjectDef> totals)
{
    QVector<ObjectDef> o = {Text(QStringLiteral("TotalCaption"), QStringLiteral("Total"), x, 2, 40, 9, Qt::AlignLeft, true)};
    for (ObjectDef &t : totals) {
        t.y = 2;
        t.bold = true;
        o << t;
    }
    return o;
}

// Takes x and width from the column as they are at the call, so a column placed afterwards would
// leave its total behind.
ObjectDef Column_Total(const Column &column, const QString &formula, int decimals)
{
    return Grouped(Formula(formula, column.cell.x, 2, column.cell.width, 9, Qt::AlignRight, true), decimals);
}

// Prints a total that the query already carries, where Column_Total prints a formula; the place
// under the column is worked out the same way.
ObjectDef Stored_Total(const Column &column, const QString &name, const QString &source)
{
    return Grouped(Field(name, source, column.cell.x, 2, column.cell.width, Qt::AlignRight, true), 2);
}

// A line's own KeyedIn wins over the measure its unit has today, so a reprint names the unit the
// line was keyed in. `written` picks the unit's column, CODE or NAME.
QString Line_Unit_Sql(const QString &line, const QString &unit, const QString &written)
{
    return Printed_Unit_Name_Sql(unit + QLatin1Char('.') + written,
                                 QStringLiteral("ifnull(") + line + QStringLiteral(".KeyedIn,") + unit + QStringLiteral(".Measure)"));
}

// Needs INV_MAST, INV_SUB, the unit as U, and the charge heads as I1, I2, I4 and I5 in the query's
// joins. Charges 3 and 6 are not in this list, so a layout that prints them has to select
// TAXNAME3, T3AMT, TAXNAME6 and T6AMT as well. The aliases CGST, SGST and IGST are the names
// Gst_Invoice_Formulas reads.
QString Gst_Invoice_Columns()
{
    return QStringLiteral("  INV_MAST.cdays,qTY,rATE,INV_SUB.AMOUNT,ITEMDESC,Inv_Sub.DESC1,")
        + Line_Unit_Columns(QStringLiteral("INV_SUB"), QStringLiteral("U"))
        + QStringLiteral(",InV_Mast.TaxPer,InV_Mast.TaxPer1,InV_Mast.TaxPer2,INV_MAST.TAXAMT1 as CGST,INV_MAST.TAXAMT2 as SGST,"
                         "INV_MAST.TAXAMT3 as IGST,I1.TAXNAME AS TAXNAME1,T1AMT,I2.TAXNAME AS TAXNAME2,T2AMT,I4.TAXNAME AS TAXNAME4,"
                         "T4AMT,I5.TAXNAME AS TAXNAME5,T5AMT,INV_MAST.AMOUNT AS MAINAMOUNT,INV_MAST.NETAMOUNT ");
}

// Code and name both pass through Line_Unit_Sql, so the two cannot name different measures for the
// same line.
QString Line_Unit_Columns(const QString &line, const QString &unit)
{
    return Line_Unit_Sql(line, unit, QStringLiteral("CODE")) + QStringLiteral(" AS UNITCODE,")
        + Line_Unit_Sql(line, unit, QStringLiteral("NAME")) + QStringLiteral(" AS UNITNAME");
}

// For a unit read without a line: there is no KeyedIn to consult, so the unit's present measure
// decides.
QString Unit_Printed_Sql(const QString &unit, const QString &written)
{
    return Printed_Unit_Name_Sql(unit + QLatin1Char('.') + written, unit + QStringLiteral(".Measure"));
}

// Joins one row per document, as QU: the number of different units, and their totals as one text.
// The inner query sums by unit, the outer one strings the sums together, so 10.5 CFT and 12 NOS
// give QtyUnits 2 and "10.5 CFT + 12 NOS". Being one row, it does not multiply the document's
// lines.
QString Quantity_Per_Unit_Join(const Quantity_Lines &lines, qint32 id, const QString &key)
{
    // A unit's total as kept, with the most decimals of the lines it sums
    // (and no fewer than the column's least), grouped as the lines' column.
    const QString quantity = Kept_Quantity_Text_At_Sql(
        QStringLiteral("pu.Qty"), QStringLiteral("GREATEST(pu.Places, %1)").arg(std::max(lines.fewest, 0)), lines.grouped);
    // The measure is part of the grouping below as well. Lines keyed before a unit's measure
    // changed are thus summed apart from those keyed after it, instead of being added up as if
    // they measured the same.
    const QString measure = lines.keyedIn ? QStringLiteral("ifnull(s.KeyedIn, u.Measure)") : QStringLiteral("u.Measure");
    // A line without a unit still counts, in a group of its own, because the unit is a left join;
    // a line whose item is not found drops out through the inner join. The id stands inside the
    // subquery, so one document's lines are summed and not the whole table.
    return QStringLiteral(" LEFT JOIN (SELECT pu.MainAuto, COUNT(*) AS QtyUnits, ")
        + Unit_Totals_Sql(quantity, Printed_Unit_Name_Sql(QStringLiteral("pu.Code"), QStringLiteral("pu.Measure")))
        + QStringLiteral(" AS QtyTotals FROM (SELECT s.MainAuto, u.Code, ") + measure + QStringLiteral(" AS Measure, SUM(s.Qty) AS Qty, MAX(")
        + Kept_Places_Sql(QStringLiteral("s.Qty")) + QStringLiteral(") AS Places FROM ")
        + lines.table
        + QStringLiteral(" s INNER JOIN ItemMaster it ON it.Autotrno = s.ItemAuto LEFT JOIN UnitMast u ON u.Autotrno = ")
        + (lines.itemUnit ? QStringLiteral("it.UnitAuto") : QStringLiteral("s.UnitAuto")) + QStringLiteral(" WHERE s.MainAuto = ")
        + QString::number(id)
        + QStringLiteral(" GROUP BY s.MainAuto, u.Autotrno, u.Code, ") + measure
        + QStringLiteral(") pu GROUP BY pu.MainAuto) QU ON QU.MainAuto = ") + key + ' ';
}

// The short form for an invoice: the table and the other choices stay at the defaults of
// Quantity_Lines.
QString Quantity_Per_Unit_Join(qint32 invoiceId, bool itemUnit, const QString &invoiceKey)
{
    return Quantity_Per_Unit_Join({.itemUnit = itemUnit}, invoiceId, invoiceKey);
}

// Quantities in different units cannot be added, so with more than one unit the joined text is
// printed; with a single unit the lines are summed. The query must therefore carry QtyUnits and
// QtyTotals from a QU join.
QString Quantity_Total_Formula(const QString &table)
{
    return QStringLiteral("if {%1.QtyUnits} > 1 then {%1.QtyTotals} else Sum({%1.qTY})").arg(table);
}

// Widens the total to the left, as far as `from`, to make room for a text of several units, and
// leaves its right edge under the column. With a column at 300 of width 60 and `from` 200, the
// width is 160 and the edge stays at 360.
ObjectDef Quantity_Total(const Column &column, const QString &formula, double from)
{
    ObjectDef total = Column_Total(column, formula);
    // The format is copied so that a sum in a single unit looks like the figures above it. The
    // decimals can follow the lines' own field only when the cell is a field; a formula cell
    // leaves `decimalsOf` as it was.
    total.keptQuantity = column.cell.keptQuantity;
    total.decimals = column.cell.decimals;
    total.thousands = column.cell.thousands;
    if (column.cell.kind == ObjectDef::Field)
        total.decimalsOf = column.cell.source;
    total.width = column.cell.x + column.cell.width - from;
    total.x = from;
    return total;
}

ObjectDef Figure_Caption(const QString &name, const QString &text) { return Text(name, text, Figure_Caption_X, 0, 130); }

ObjectDef Figure(const QString &name, const QString &source)
{
    return Grouped(Field(name, source, Figure_X, 0, Figure_Width, Qt::AlignRight), 2);
}

// Caption and figure are taken by value because the weight given here replaces their own.
SectionDef Figure_Line(const QString &section, ObjectDef caption, ObjectDef figure, bool bold)
{
    caption.bold = figure.bold = bold;
    return Section(section, SectionKind::ReportFooter, 0, 14, {caption, figure});
}

// The number ties the name to the amount: n = 4 on `inv` prints inv.TAXNAME4 beside inv.T4AMT. The
// caption is a field, since the charge heads are data and not fixed words.
SectionDef Charge_Line(const QString &section, int n, const QString &table)
{
    return Figure_Line(
        section,
        Field(QStringLiteral("Charge%1Name").arg(n), QStringLiteral("%1.TAXNAME%2").arg(table).arg(n), Figure_Caption_X, 0, 130),
        Figure(QStringLiteral("Charge%1").arg(n), QStringLiteral("%1.T%2AMT").arg(table).arg(n)));
}

// For n = 2, suffix "Caption" and table "inv", this gives a formula SgstCaption that prints "SGST
// @ ", TaxPer2 with two decimals, and " %". The table must carry TaxPer1 to TaxPer3, and the
// suffix must match the one given to Rate_Part_Lines.
QVector<FormulaDef> Rate_Caption_Formulas(const QString &suffix, const QString &table)
{
    QVector<FormulaDef> f;
    for (int n = 1; n <= 3; ++n) {
        const QString part = QStringList{QStringLiteral("CGST"), QStringLiteral("SGST"), QStringLiteral("IGST")}.at(n - 1);
        f << FormulaDef{part.at(0) + part.mid(1).toLower() + suffix,
                        QStringLiteral("\"%1 @ \" & ToText({%2.TaxPer%3},2,\"\") & \" %\"").arg(part, table).arg(n)};
    }
    return f;
}

QVector<SectionDef> Rate_Part_Lines(const QStringList &sections, const QString &suffix, const QString &table)
{
    // The number of lines built so far picks the next section name, so `sections` needs at least
    // three, in the order CGST, SGST, IGST. The amount is read from the column named like the part
    // in capitals, such as inv.CGST.
    QVector<SectionDef> s;
    for (const QString &part : {QStringLiteral("Cgst"), QStringLiteral("Sgst"), QStringLiteral("Igst")})
        s << Figure_Line(sections.at(s.size()), Formula(part + suffix, Figure_Caption_X, 0, 130),
                         Figure(part, table + QLatin1Char('.') + part.toUpper()));
    return s;
}

// Set apart from the 14-unit figure lines by its height of 20, bold type and size 10.
SectionDef Net_Line(const QString &section, const QString &caption, const QString &name, const QString &source)
{
    return Section(section, SectionKind::ReportFooter, 0, 20,
                   {Text(QStringLiteral("NetCaption"), caption, Figure_Caption_X, 3, 130, 10, Qt::AlignLeft, true),
                    Grouped(Field(name, source, Figure_X, 3, Figure_Width, Qt::AlignRight, true, 10), 2)});
}

QVector<ObjectDef> Words_Objects()
{
    return {Text(QStringLiteral("WordsCaption"), QStringLiteral("Amount in words :"), 0, 6, 90),
            Words(Formula(QStringLiteral("AmountInWords"), 92, 6, Page_Width - 92, 9, Qt::AlignLeft, true))};
}

SectionDef Words_Line(const QString &section) { return Section(section, SectionKind::ReportFooter, 0, 30, Words_Objects()); }

// Term n stands at (n - 1) x step, so a step of 12 puts two terms at 0 and 12. The width of 300
// ends where Signature begins, which lets both share a section. The report must define Terms1 up
// to `count`.
QVector<ObjectDef> Terms(int count, double step)
{
    QVector<ObjectDef> o;
    for (int n = 1; n <= count; ++n)
        o << Formula(QStringLiteral("Terms%1").arg(n), 0, (n - 1) * step, 300, 8);
    return o;
}

ObjectDef Signatory(double y)
{
    return Text(QStringLiteral("Signatory"), QStringLiteral("Authorised Signatory"), 300, y, Page_Width - 300, 9, Qt::AlignRight);
}

// The company's line is fixed at the top of the section and `y` moves the signatory alone; the
// distance between them is the room for signing.
QVector<ObjectDef> Signature(double y)
{
    return {Formula(QStringLiteral("ForCompany"), 300, 0, Page_Width - 300, 9, Qt::AlignRight, true), Signatory(y)};
}

ObjectDef Receiver(double y) { return Text(QStringLiteral("Receiver"), QStringLiteral("Receiver's Signature"), 0, y, 200); }

// Puts a whole GST invoice together from a layout's heads, cells, totals and section names. The
// order of the list matters: charges 1 to 3 come before the taxable value, then the taxes, then
// charges 4 to 6 and the net amount, so the figures read as a sum from top to bottom.
QVector<SectionDef> Gst_Invoice_Sections(const Gst_Invoice_Layout &l)
{
    QVector<SectionDef> s = Seller_Page_Headers();
    s << Page_Count_Footer();
    // Charges count from 1 and the names from 0. `chargeSections` is a plain array without a
    // length, and all six of its entries are read here.
    const auto charge = [&](int n, const char *const *sections) { return Charge_Line(QLatin1String(sections[n - 1]), n); };
    s << Section(QStringLiteral("ReportHeaderSection1"), SectionKind::ReportHeader, 0, 22,
                 {Title(QStringLiteral("InvoiceTitle"), QStringLiteral("TAX INVOICE"), 4)})
      << l.particulars << Section(QStringLiteral("ReportHeaderSection3"), SectionKind::ReportHeader, 0, l.headHeight, l.heads)
      << Continued_Head(QStringLiteral("Invoice No :"), QStringLiteral("inv.BILLNO"), l.heads)
      << Section(QStringLiteral("Section3"), SectionKind::Detail, 0, l.lineHeight, l.cells)
      << Section(QStringLiteral("ReportFooterSection1"), SectionKind::ReportFooter, 0, 18, l.totals)
      << charge(1, l.chargeSections) << charge(2, l.chargeSections) << charge(3, l.chargeSections)
      << Figure_Line(QStringLiteral("ReportFooterSection2"),
                     Figure_Caption(QStringLiteral("TaxableCaption"), QStringLiteral("Taxable Value")), l.taxableValue, true);
    // Central and state GST, or integrated GST: the window hides the other kind.
    const QString taxes[3][2] = {{QStringLiteral("Cgst"), QStringLiteral("ReportFooterSection3")},
                                 {QStringLiteral("Sgst"), QStringLiteral("ReportFooterSection7")},
                                 {QStringLiteral("Igst"), QStringLiteral("ReportFooterSection8")}};
    // Each tax takes both texts from Gst_Invoice_Formulas, by the names part + "Caption" and part
    // + "Amount"; a renamed formula there would leave its line here without a source.
    for (const auto &[part, section] : taxes)
        s << Figure_Line(section, Formula(part + QStringLiteral("Caption"), Figure_Caption_X, 0, 130),
                         Formula(part + QStringLiteral("Amount"), Figure_X, 0, Figure_Width, 9, Qt::AlignRight));
    // A layout may leave this null. Otherwise its first three names give charges 1 to 3 a second
    // place after the tax. Both places hold objects of the same names, Charge1 to Charge3, so only
    // the section names tell them apart.
    if (l.chargeSectionsAfterTax)
        s << charge(1, l.chargeSectionsAfterTax) << charge(2, l.chargeSectionsAfterTax) << charge(3, l.chargeSectionsAfterTax);
    s << charge(4, l.chargeSections) << charge(5, l.chargeSections) << charge(6, l.chargeSections)
      << Net_Line(QStringLiteral("ReportFooterSection4"), QStringLiteral("Invoice Total"), QStringLiteral("NetAmount"),
                  QStringLiteral("inv.NETAMOUNT"))
      << l.words
      << Section(QStringLiteral("ReportFooterSection6"), SectionKind::ReportFooter, 0, 70, Terms(2, 12) + Signature(50));
    return s;
}

// A bill type of 2 prints the integrated tax and blanks the other two amounts; any other type does
// the reverse. The caption arguments are formula texts, not plain words. CompanyName and
// CompanyGstin are read here but not defined, so the report has to bring them.
QVector<FormulaDef> Gst_Invoice_Formulas(const QString &cgstCaption, const QString &sgstCaption, const QString &igstCaption,
                                         const QVector<FormulaDef> &own)
{
    // CompanyState starts as an empty text. The letterpad formulas refer to the plain ones instead
    // of repeating them, so a value set on CompanyState or CompanyGstin shows in both headings.
    return QVector<FormulaDef>{
               Party_City_Formula(QStringLiteral("inv")),
               {QStringLiteral("CgstCaption"), cgstCaption},
               {QStringLiteral("CgstAmount"), QStringLiteral("if {inv.BILLTYPE} = 2 then \"\" else ToText({inv.CGST},2,\",\")")},
               {QStringLiteral("SgstCaption"), sgstCaption},
               {QStringLiteral("SgstAmount"), QStringLiteral("if {inv.BILLTYPE} = 2 then \"\" else ToText({inv.SGST},2,\",\")")},
               {QStringLiteral("IgstCaption"), igstCaption},
               {QStringLiteral("IgstAmount"), QStringLiteral("if {inv.BILLTYPE} = 2 then ToText({inv.IGST},2,\",\") else \"\"")}}
    + own
        + QVector<FormulaDef>{For_Company_Formula(),
                              {QStringLiteral("CompanyGstinOnLetterpad"), QStringLiteral("{@CompanyGstin}")},
                              {QStringLiteral("CompanyState"), QStringLiteral("\"\"")},
                              {QStringLiteral("CompanyStateOnLetterpad"), QStringLiteral("{@CompanyState}")}};
}

} // namespace document_parts

namespace document_parts {

// A station keyed on the invoice wins. Otherwise the party's state is printed with a code: the
// first two digits of its GSTIN, or else its StateCode padded to two places, so 7 gives ", Code
// 07". The ifnull calls matter because concat returns null as soon as one part is null.
QString Place_Of_Supply_Column(const QString &party)
{
    const QString p = party + QLatin1Char('.');
    return QStringLiteral("case when trim(ifnull(INV_MAST.ToStation,'')) <> '' then INV_MAST.ToStation else concat(trim(ifnull(")
        + p + QStringLiteral("F_STATE,'')), case when ifnull(") + p
        + QStringLiteral("GSTNo,'') regexp '^[0-9]{2}' then concat(', Code ', left(") + p
        + QStringLiteral("GSTNo, 2)) when ifnull(") + p + QStringLiteral("StateCode, 0) > 0 then concat(', Code ', lpad(round(")
        + p + QStringLiteral("StateCode), 2, '0')) else '' end) end as SupplyPlace ");
}

// Gives the seller's line as "State : name, Code nn", leaving out the part that is not known. The
// state's name can come from the company's record alone, while the code may also come from the
// GSTIN.
QString Seller_State_Line()
{
    QString state, storedCode;
    // With the connection closed, or no record for the company, both texts stay empty and the
    // GSTIN can still supply a code.
    if (Common_Conn.isOpen()) {
        db::Recordset comp = Common_Conn.execute(QStringLiteral("select HomeState, StateCode from mycomp where AutoTrNo = ")
                                                 + QString::number(Company_No));
        if (!comp.isEmpty()) {
            state = comp.text(QStringLiteral("HomeState")).trimmed();
            storedCode = comp.text(QStringLiteral("StateCode")).trimmed();
        }
    }
    QString code;
    const QString gstin = Company_Gstin.trimmed();
    // The length is tested before the characters are read, as a GSTIN may be empty. Its two
    // leading digits win over the stored code; a stored code counts only above 0 and is padded, so
    // 7 becomes "07".
    if (gstin.size() >= 2 && gstin.at(0).isDigit() && gstin.at(1).isDigit())
        code = gstin.left(2);
    else if (const int stored = qRound(storedCode.toDouble()); stored > 0)
        code = QStringLiteral("%1").arg(stored, 2, 10, QLatin1Char('0'));
    // Returns an empty text instead of a bare "State : " when nothing is known.
    if (state.isEmpty() && code.isEmpty())
        return QString();
    QString line = QStringLiteral("State : ") + state;
    // The comma is needed just when a state stands before it; with a code alone the line reads
    // "State : Code 07".
    if (!code.isEmpty())
        line += (state.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("Code ") + code;
    return line;
}

} // namespace document_parts

namespace document_parts {

namespace {

// A quantity as kept, grouped by thousands.
QString Trimmed_Figure(const QString &expr)
{
    return Kept_Quantity_Text_Sql(expr, true);
}

// What a line's Qty measures (its unit as `lu`): the measure it was keyed
// in where its unit's measure changed since (KeyedIn), else its unit's.
QString Line_Measure_Sql()
{
    // Translates the stored code of a measure into the number of its Unit_Measure, because
    // Line_Quantities_Sql compares measures as numbers. A KeyedIn that matches no known code falls
    // to Keyed, which is neither feet nor metres, so such a line is not counted as volume.
    QString keyed = QStringLiteral("case s.KeyedIn");
    for (Unit_Measure m : All_Unit_Measures())
        keyed += QStringLiteral(" when '") + Measure_Code(m) + QStringLiteral("' then ") + QString::number(int(m));
    return QStringLiteral("if(s.KeyedIn is null, ") + Unit_Measure_Sql(QStringLiteral("lu")) + QStringLiteral(", ") + keyed
        + QStringLiteral(" else ") + QString::number(int(Unit_Measure::Keyed)) + QStringLiteral(" end)");
}

// The lines of one invoice and what each carries (Line_Quantities_Join):
// the pieces and the measure of a line of pieces (PieceLine), the other
// lines' Qty in their own unit, the volume of each in cubic feet.
QString Line_Quantities_Sql(qint32 invoiceId)
{
    const QString metres = Sale_Keyed_In_Metres_Sql(QStringLiteral("s"), QStringLiteral("h.BillMode"));
    const QString headed = Sale_Headed_In_Metres_Sql(QStringLiteral("s"), QStringLiteral("h.BillMode"));
    // All five places are filled in one call, so a percent sign inside an inserted expression is
    // not taken for a place. A line counts as one of pieces when it has an lrAuto or is headed in
    // metres; its Qty is then a count and its CFT the measure.
    const QString lines = QStringLiteral(
        "(SELECT s.Autotrno AS LineAuto, s.MainAuto, ifnull(s.Qty,0) AS Qty, ifnull(s.CFT,0) AS CFT, %1 AS Metres,"
        " (ifnull(s.lrAuto,0)<>0 or %5) AS PieceLine, iu.Autotrno AS ItemUnitId, iu.Code AS ItemUnit, %2 AS ItemMeasure,"
        " lu.Autotrno AS LineUnitId, lu.Code AS LineUnit, %3 AS LineMeasure, ifnull(s.KeyedIn, lu.Measure) AS LineMeasureCode"
        " FROM Inv_Sub s INNER JOIN Inv_Mast h ON h.Autotrno = s.MainAuto LEFT JOIN ItemMaster it ON it.Autotrno = s.ItemAuto"
        " LEFT JOIN UnitMast iu ON iu.Autotrno = it.UnitAuto LEFT JOIN UnitMast lu ON lu.Autotrno = s.UnitAuto"
        " WHERE s.MainAuto = %4)")
        .arg(metres, Unit_Measure_Sql(QStringLiteral("iu")), Line_Measure_Sql(), QString::number(invoiceId), headed);
    // A line keyed in metres of an item kept in a unit that neither counts
    // nor is a volume measures in that unit.
    const QString own = QStringLiteral("(l.PieceLine and l.Metres and l.ItemUnitId is not null and l.ItemMeasure = %1)")
                            .arg(int(Unit_Measure::Keyed));
    // The numbers of the two volume measures, the ones a line's Qty can be turned into cubic feet
    // from.
    const QString feet = QString::number(int(Unit_Measure::Cubic_Feet)), metric = QString::number(int(Unit_Measure::Cubic_Metres));
    // Sorts each line's figures so they can be summed safely: no line gives both a VolumeCft and
    // an OtherQty. Twenty pieces with a CFT of 35.5 in feet give Pieces 20, VolumeCft 35.5 and no
    // OtherQty. Measured in the item's own unit, the 35.5 goes to OtherQty instead. MeasureUnitId
    // uses -1 for metres and -2 for feet, to stay apart from the ids of real units.
    return QStringLiteral("(SELECT l.LineAuto, l.MainAuto, l.PieceLine, l.Qty AS LineQty, l.CFT AS Measure,")
        + QStringLiteral(" case when l.PieceLine then 'Pcs' else ")
        + Printed_Unit_Name_Sql(QStringLiteral("ifnull(l.LineUnit,'')"), QStringLiteral("l.LineMeasureCode")) + QStringLiteral(" end AS QtyUnit,")
        + QStringLiteral(" case when l.PieceLine then ")
        + Held_Together(QStringLiteral("if(l.Metres, ") + Kept_Quantity_Text_Sql(QStringLiteral("l.CFT"), true, 4) + QStringLiteral(", ")
                            + Kept_Quantity_Text_Sql(QStringLiteral("l.CFT"), true, 3) + QLatin1Char(')'),
                        QStringLiteral("case when ") + own + QStringLiteral(" then l.ItemUnit when l.Metres then 'CMT' else 'CFT' end"))
        + QStringLiteral(" end AS MeasureText,")
        + QStringLiteral(" if(") + own + QStringLiteral(",1,0) AS OwnMeasure,")
        + QStringLiteral(" case when ") + own + QStringLiteral(" then l.ItemUnitId when l.PieceLine and l.Metres then -1 when l.PieceLine then -2 end"
                                                 " AS MeasureUnitId,")
        + QStringLiteral(" case when not l.PieceLine then null when ") + own
        + QStringLiteral(" then l.ItemUnit when l.Metres then 'CMT' else 'CFT' end AS MeasureUnit,")
        + QStringLiteral(" case when ") + own + QStringLiteral(" then null when l.PieceLine and l.Metres then ")
        + Cubic_Feet_Of_Metres_Sql(QStringLiteral("l.CFT")) + QStringLiteral(" when l.PieceLine then l.CFT when l.LineMeasure = ") + feet
        + QStringLiteral(" then l.Qty when l.LineMeasure = ") + metric + QStringLiteral(" then ") + Cubic_Feet_Of_Metres_Sql(QStringLiteral("l.Qty"))
        + QStringLiteral(" end AS VolumeCft,")
        + QStringLiteral(" case when l.PieceLine then l.Qty end AS Pieces,")
        + QStringLiteral(" case when ") + own + QStringLiteral(" then l.CFT when not l.PieceLine and l.LineMeasure not in (") + feet
        + QLatin1Char(',') + metric + QStringLiteral(") then l.Qty end AS OtherQty,")
        + QStringLiteral(" if(l.PieceLine, l.ItemUnitId, l.LineUnitId) AS OtherUnitId, if(l.PieceLine, l.ItemUnit, l.LineUnit) AS OtherUnit")
        + QStringLiteral(" FROM ") + lines + QStringLiteral(" l)");
}

// A load's volume in cubic feet and its pieces, totalled from the rows
// grouped (`volume` null on a row without one): LoadVolume and LoadPieces,
// each null where there is none.
QString Volume_And_Pieces(const QString &volume, const QString &pieces)
{
    // count skips nulls, so the volume appears as soon as one row has one, even if the sum is 0.
    // Pieces that add up to 0 or to null give null, and so drop out of the load line.
    return QStringLiteral("case when count(") + volume + QStringLiteral(") > 0 then ")
        + Held_Together(Kept_Quantity_Text_Sql(QStringLiteral("sum(") + volume + QLatin1Char(')'), true, 3), QStringLiteral("'CFT'"))
        + QStringLiteral(" end AS LoadVolume, case when sum(") + pieces + QStringLiteral(") <> 0 then ")
        + Held_Together(Trimmed_Figure(QStringLiteral("sum(") + pieces + QLatin1Char(')')), QStringLiteral("'Pcs'"))
        + QStringLiteral(" end AS LoadPieces");
}

// The load's columns over its parts: the volume and the pieces (v), and the
// other units' totals (a column of the join given).
QString Load_Of(const QString &volume, const QString &othersJoin, const QString &others)
{
    // concat_ws passes over the null parts, so a load without pieces gets no stray comma: "120.5
    // CFT, 3 NOS". The `volume` query must supply OwnMeasures and MeasureTotals too, and `others`
    // is an SQL expression used twice, once as a column and once in the line.
    return QStringLiteral("SELECT v.MainAuto, v.LoadVolume, v.LoadPieces, ") + others
        + QStringLiteral(" AS LoadOthers, concat_ws(', ', v.LoadVolume, v.LoadPieces, ") + others
        + QStringLiteral(") AS LoadLine, v.OwnMeasures, v.MeasureTotals FROM ") + volume + QStringLiteral(" v ") + othersJoin;
}

} // namespace

// Gives one row per line of the invoice, so the join adds columns without repeating lines.
// `lineKey` is the line's id in the outer query.
QString Line_Quantities_Join(qint32 invoiceId, const QString &lineKey)
{
    return QStringLiteral(" LEFT JOIN ") + Line_Quantities_Sql(invoiceId) + QStringLiteral(" LQ ON LQ.LineAuto = ") + lineKey + QLatin1Char(' ');
}

// Differs from Quantity_Per_Unit_Join in grouping by the unit as printed: lines of pieces add up
// together as "Pcs", whatever unit their items are kept in. Both joins are called QU and give the
// same two columns, so a query takes one or the other, and Quantity_Total_Formula works with
// either.
QString Quantity_Per_Printed_Unit_Join(qint32 invoiceId, const QString &key)
{
    const QString quantity = Kept_Quantity_Text_At_Sql(QStringLiteral("pu.Qty"), QStringLiteral("pu.Places"));
    return QStringLiteral(" LEFT JOIN (SELECT pu.MainAuto, COUNT(*) AS QtyUnits, ") + Unit_Totals_Sql(quantity, QStringLiteral("pu.Unit"))
        + QStringLiteral(" AS QtyTotals FROM (SELECT q.MainAuto, q.QtyUnit AS Unit, SUM(q.LineQty) AS Qty, MAX(")
        + Kept_Places_Sql(QStringLiteral("q.LineQty")) + QStringLiteral(") AS Places FROM ") + Line_Quantities_Sql(invoiceId)
        + QStringLiteral(" q GROUP BY q.MainAuto, q.QtyUnit) pu GROUP BY pu.MainAuto) QU ON QU.MainAuto = ") + key + QLatin1Char(' ');
}

// `columns` opens the select list and is followed by a comma, so it cannot be empty; `joins` goes
// in before the quantity joins and needs blanks around it. An invoice without lines or without its
// party gives no rows, as those are inner joins. The three joins at the end match one row at most,
// and the final order keeps the lines as they were entered by id.
QString Invoice_Challan_Sql(qint32 invoiceId, const QString &columns, const QString &joins)
{
    return QStringLiteral(" SELECT ") + columns
        + QStringLiteral(",Inv_Mast.Autotrno as MainAuto,Inv_Sub.Autotrno,Inv_Mast.Billdate,Inv_Mast.BillNo,OrderNo,Orderdate,"
                         "Inv_Mast.DeliveryNo,Inv_mast.DeliveryDate,Master.Ac_Name,Master.F_ADD1,Master.F_ADD2,Master.F_ADD3,"
                         "Master.F_ADD4,Master.F_CITY,Master.F_STATE,Master.GSTNo as VAT_NO,ItemMaster.ItemDesc,Desc1,ItemCode,"
                         "Inv_Sub.Qty,INV_MAST.TransportName,")
        + Line_Unit_Sql(QStringLiteral("Inv_Sub"), QStringLiteral("UnitMast"), QStringLiteral("CODE"))
        + QStringLiteral(" AS UNITCODE,VehicleNo,Inv_mast.taxauto,formMast.code,formMast.name,Master.cstno,LrNo,"
                         "QU.QtyUnits,QU.QtyTotals,LQ.QtyUnit,LQ.MeasureText,")
        + Load_Columns()
        + QStringLiteral(" FROM Inv_Mast inner join Inv_Sub on Inv_Mast.Autotrno=Inv_Sub.MainAuto inner Join ItemMaster on"
                         " Inv_Sub.ItemAuto=ItemMaster.Autotrno inner join Master on Master.Autotrno=Inv_Mast.PartyAuto left Join"
                         " UnitMast on UnitMast.Autotrno=Inv_Sub.UnitAuto left Join FormMast On Inv_Mast.taxAuto=FormMast.Autotrno ")
        + joins + Quantity_Per_Printed_Unit_Join(invoiceId, QStringLiteral("Inv_Mast.Autotrno"))
        + Line_Quantities_Join(invoiceId, QStringLiteral("Inv_Sub.Autotrno"))
        + Invoice_Load_Join(invoiceId, QStringLiteral("Inv_Mast.Autotrno")) + QStringLiteral(" where inv_mast.Autotrno=")
        + QString::number(invoiceId) + QStringLiteral(" Order By Inv_Sub.Autotrno");
}

// Joins the invoice's load, as LD, from three readings of the same line query: the volume with the
// pieces, the measures of the piece lines by unit, and the quantities that are not volumes.
QString Invoice_Load_Join(qint32 invoiceId, const QString &key)
{
    const QString lines = Line_Quantities_Sql(invoiceId);
    // The subquery for MeasureTotals is not tied to the outer row; it is right because
    // Line_Quantities_Sql already holds a single invoice. Ordering by Own first puts metres and
    // feet before the items' own units. The fixed locale keeps commas for the thousands on any
    // server.
    const QString volume
        = QStringLiteral("(SELECT q.MainAuto, ") + Volume_And_Pieces(QStringLiteral("q.VolumeCft"), QStringLiteral("q.Pieces"))
        + QStringLiteral(", sum(q.OwnMeasure) AS OwnMeasures, (SELECT ")
        + Unit_Totals_Sql(QStringLiteral("format(m.Measure,4,'en_US')"), QStringLiteral("m.Unit"), QStringLiteral("m.Own, m.Unit"))
        + QStringLiteral(" FROM (SELECT q2.MeasureUnitId, max(q2.OwnMeasure) AS Own,"
                         " max(q2.MeasureUnit) AS Unit, sum(q2.Measure) AS Measure FROM ")
        + lines + QStringLiteral(" q2 WHERE q2.PieceLine GROUP BY q2.MeasureUnitId) m) AS MeasureTotals FROM ") + lines
        + QStringLiteral(" q GROUP BY q.MainAuto)");
    // Grouped by the unit's id, so two units that share a code stay apart. An invoice without such
    // quantities has no row here; the left join then gives null, which the load line leaves out.
    const QString others
        = QStringLiteral(" LEFT JOIN (SELECT o.MainAuto, ") + Unit_Totals_Sql(Trimmed_Figure(QStringLiteral("o.Qty")), QStringLiteral("o.Unit"))
        + QStringLiteral(" AS Totals FROM (SELECT q.MainAuto, q.OtherUnitId, max(q.OtherUnit) AS Unit,"
                         " sum(q.OtherQty) AS Qty FROM ")
        + lines + QStringLiteral(" q WHERE q.OtherQty IS NOT NULL GROUP BY q.MainAuto, q.OtherUnitId) o GROUP BY o.MainAuto) o"
                                 " ON o.MainAuto = v.MainAuto");
    return QStringLiteral(" LEFT JOIN (") + Load_Of(volume, others, QStringLiteral("o.Totals")) + QStringLiteral(") LD ON LD.MainAuto = ") + key
        + QLatin1Char(' ');
}

// A challan's lines carry their cubic feet and pieces directly, so there are no other units to
// total. The constant OwnMeasures and MeasureTotals are there so that LD has the same columns as
// for an invoice and Load_Columns fits both.
QString Challan_Load_Join(qint32 challanId, const QString &key)
{
    const QString volume
        = QStringLiteral("(SELECT d.MainAuto, ") + Volume_And_Pieces(QStringLiteral("d.QtyCFT"), QStringLiteral("ifnull(d.Qty,0)"))
        + QStringLiteral(", 0 AS OwnMeasures, null AS MeasureTotals FROM delivery_Sub d WHERE d.MainAuto = ")
        + QString::number(challanId) + QStringLiteral(" GROUP BY d.MainAuto)");
    return QStringLiteral(" LEFT JOIN (") + Load_Of(volume, QString(), QStringLiteral("null")) + QStringLiteral(") LD ON LD.MainAuto = ") + key
        + QLatin1Char(' ');
}

// Use it with Invoice_Load_Join or Challan_Load_Join in the same query, as those define LD.
QString Load_Columns()
{
    return QStringLiteral("LD.LoadVolume,LD.LoadPieces,LD.LoadOthers,LD.LoadLine,LD.OwnMeasures,LD.MeasureTotals");
}

// One line measured in its item's own unit changes the whole column: the heading, all cells and
// the total turn to texts that name their units, since a plain sum would add unlike measures. With
// none, the cells print CFT with four decimals and the total is their sum. The table needs
// OwnMeasures, MeasureText, MeasureTotals and CFT.
QVector<FormulaDef> Cmt_Measure_Formulas(const QString &table)
{
    // Where any line measures in another unit, every line names its unit
    // under a heading of measures.
    return {{QStringLiteral("CmtHeading"), QStringLiteral("if {%1.OwnMeasures} > 0 then \"Measure\" else \"CMT\"").arg(table)},
            {QStringLiteral("Cmt"), QStringLiteral("if {%1.OwnMeasures} > 0 then {%1.MeasureText} else if IsNull({%1.CFT}) then \"\""
                                                   " else ToText({%1.CFT},4,\",\")")
                                        .arg(table)},
            {QStringLiteral("TotalCmt"), QStringLiteral("if {%1.OwnMeasures} > 0 then {%1.MeasureTotals} else Sum({%1.CFT})").arg(table)}};
}

// Prints the LoadLine of a load join. The caption ends at 70, and the text has the rest of the
// page from 72, as several units can make it long.
QVector<ObjectDef> Load_Line(const QString &table, double y)
{
    return {Text(QStringLiteral("LoadCaption"), QStringLiteral("Total Load :"), 0, y, 70, 9, Qt::AlignLeft, true),
            Words(Field(QStringLiteral("LoadLine"), table + QStringLiteral(".LoadLine"), 72, y, Page_Width - 72, Qt::AlignLeft, true))};
}

// Logs the report on before binding the query's rows to its first table, then discards saved data
// so that it shows these rows and not those of an earlier run. The pointer is to the instance that
// Report_Instance keeps under this name, not to a new report made for the caller.
Report *Bind_Year_Document(const QString &report, const QString &sql)
{
    Report &rep = Report_Instance(report);
    Table_Logon(rep);
    Bind_Recordset(rep, 1, Year_Conn, sql);
    rep.DiscardSavedData();
    return &rep;
}

} // namespace document_parts

/*
 * Lays out the printed papers of an invoice or a delivery challan, supplies the statements that
 * fetch their rows, and readies the one that is about to print. Each paper is tied to a report key
 * in two registrations: a function that builds its layout, and a binding block that runs its
 * statement. A Prepare function registers them all, stores the key and the document id in the
 * shared Report_Key and Report_Doc_Id, and fills in the texts that come from the company settings
 * or from the stored amounts. The binding blocks read those shared values when they run, so a
 * Prepare call has to come before them. The size-wise challan also depends on Call_Code, which
 * picks among its three statements.
 */
#include "invoices/prints.h"

#include "invoices/documentparts.h"

#include "core/session.h"
#include "core/sqlhelpers.h"
#include "viewer/catalogue.h"
#include "viewer/instances.h"
#include "viewer/request.h"
#include "records/words.h"

#include <algorithm>

using namespace report;
using namespace parts;
using namespace document_parts;

namespace {

// The table name given to Document is the prefix of each field source in the layout, so a column
// renamed in Invoice_Print_Sql must be renamed here as "inv.Name" too. Sections are added last,
// after the columns have their final places, because the heads, cells and totals are all derived
// from those places.
ReportDef Invoice_Document()
{
    ReportDef d = Document(QStringLiteral("inv"));
    // The numbers are the contract with Prepare_Invoice_Print, which fills these texts by number
    // and not by name: moving Terms1 from 17 to another number here without changing the call
    // there would print the terms elsewhere or not at all.
    Preset_Formulas(d, 18,
                    {{1, QStringLiteral("CompanyName")}, {2, QStringLiteral("CompanyAddress")}, {3, QStringLiteral("CompanyAddress2")},
                     {8, QStringLiteral("AmountInWords")}, {13, QStringLiteral("CompanyPhone")}, {14, QStringLiteral("CompanyGstin")},
                     {17, QStringLiteral("Terms1")}, {18, QStringLiteral("Terms2")}});
    // The three tax captions share one test on the bill type, so a bill shows either the pair or
    // the single tax. With BILLTYPE 2 and TaxPer 18 the first two are empty and the third reads
    // "IGST @ 18.00 %"; with any other type and both halves at 9 the first two read "CGST @ 9.00
    // %" and "SGST @ 9.00 %" and the third is empty.
    d.formulas << Gst_Invoice_Formulas(
        QStringLiteral("if {inv.BILLTYPE} = 2 then \"\" else \"CGST @ \" & ToText({inv.TaxPer1},2,\"\") & \" %\""),
        QStringLiteral("if {inv.BILLTYPE} = 2 then \"\" else \"SGST @ \" & ToText({inv.TaxPer2},2,\"\") & \" %\""),
        QStringLiteral("if {inv.BILLTYPE} = 2 then \"IGST @ \" & ToText({inv.TaxPer},2,\"\") & \" %\" else \"\""),
        {{QStringLiteral("TotalCft"), QStringLiteral("Sum({inv.CFT})")},
         {QStringLiteral("TotalQty"), QStringLiteral("Sum({inv.qTY})")}});
    // The bill's own details follow once, read from its first line.
    const QVector<ObjectDef> supply = {Text(QStringLiteral("SupplyCaption"), QStringLiteral("Place of Supply :"), 270, 0, 80),
                                       Value_Field(QStringLiteral("PlaceOfSupply"), QStringLiteral("inv.SupplyPlace"), 352, 187)};
    // The answer is fixed text and not a field, so it prints the same on each invoice whatever is
    // stored.
    const QVector<ObjectDef> reverseCharge = {Text(QStringLiteral("ReverseChargeCaption"), QStringLiteral("Reverse Charge :"), 270, 0, 80),
                                              Text(QStringLiteral("ReverseCharge"), QStringLiteral("No"), 352, 0, 187)};
    // Two blocks stand side by side, the bill's details from the left edge and the buyer's from
    // 270. The last two rows on the right have an empty caption and source and bring their own
    // objects instead, because their captions are 80 wide and their values start at 352; those
    // objects carry page positions, so moving the right block means moving them as well.
    const SectionDef particulars
        = Section(QStringLiteral("ReportHeaderSection2"), SectionKind::ReportHeader, 0, 96,
                  Particulars(0, 84, Bill_Rows(120) + Dc_And_Order_Rows() + Transport_Rows(130))
                      + Particulars(270, 50, Buyer_Rows() + QVector<Particular>{Gstin_Row(), {{}, {}, supply},
                                                                                 {{}, {}, reverseCharge}}));
    // Sr, goods, qty, CFT, rate, per, amount, and under the goods on each
    // line's second line its HSN and size. A line of sizes or logs is
    // priced by the cubic foot, whatever unit its item is kept in and
    // whatever Rate Per its item gives: its rate is per CFT. The pieces and
    // the cubic feet print as kept (the cubic feet to three decimals at
    // least). The figures are laid out as wide as this invoice's own
    // (Sized_Columns), the per no wider than the "CFT" it holds. What they
    // leave is the goods' alone, their words wrapping in it: beside them the
    // HSN and the size would leave the words no room at the largest figures.
    const Column cft{QStringLiteral("HeadCft"), QStringLiteral("CFT"),
                     Kept_Quantity(Field(QStringLiteral("Cft"), QStringLiteral("inv.CFT"), 0, 0,
                                         Largest_Quantity_Width(true, Kept_Quantity_Places, true)),
                                   true, 3)};
    // The unit is a constant text here, so the column needs no source in the statement. Its width
    // is the larger of the regular "CFT" in the cells and the bold "Per" in the head, so that
    // neither is cut.
    const Column per{QStringLiteral("HeadPer"), QStringLiteral("Per"),
                     Text(QStringLiteral("RatePerCft"), QStringLiteral("CFT"), 0, 0,
                          std::max(Text_Width(QStringLiteral("CFT"), 9, false), Text_Width(QStringLiteral("Per"), 9, true)))};
    // The positions and the goods' width are given as 0 because Side_By_Side settles them from the
    // widths of the other columns. Anything that needs a column's place must therefore be built
    // from the list it returns, not from the column put in: that is why the CFT column is looked
    // up again below.
    const QVector<Column> columns = Side_By_Side({Sr_Column(), Goods_Column(0, 0), Qty_Column(0, Largest_Quantity_Width(false)), cft,
                                                  Rate_Column(0, Largest_Money_Width()), per, Side_Amount_Column()});
    // These pick columns by their place in the list above: 0 is the serial number, 1 the goods, 2
    // the quantity, 3 the cubic feet, 4 the rate, 5 the per and 6 the amount. Inserting a column
    // before the cubic feet shifts these indexes and would put totals under the wrong figures.
    // They are references into a constant list, so they stay valid to the end of the function.
    const Column &goods = columns[1], &qty = columns[2], &cubicFeet = columns[3], &amount = columns.last();
    // The size two digits' width clear of the longest HSN.
    constexpr double Second_Line = 12, Hsn_Width = 46;
    // The size starts 46 plus the width of two digits from the left edge of the goods, and takes
    // what is left of the goods' width, so the second line ends where the goods column ends.
    const double sizeX = Hsn_Width + Text_Width(QStringLiteral("00"), 9, false);
    // Built only now because both cells take their x, and the size its width, from the goods
    // column as Side_By_Side placed it.
    QVector<Column> under = {Hsn_Column(goods.cell.x, Hsn_Width),
                             {QStringLiteral("HeadSize"), QStringLiteral("Size"),
                              Field(QStringLiteral("SizeName"), QStringLiteral("inv.SizeName"), goods.cell.x + sizeX, 0,
                                    goods.cell.width - sizeX)}};
    // The cells are lowered by one line of 12 before they are used below. Their heads get the same
    // 12 as an argument, so head and cell keep the same order of lines; changing one without the
    // other would set the captions out of step with what they name.
    for (Column &c : under)
        c.cell.y = Second_Line;
    // The goods amount is read from the invoice's stored figure, while the two quantities are sums
    // over the printed lines. The total of the amounts therefore follows what was saved and is not
    // added up again here.
    const QVector<ObjectDef> totals = {Quantity_Total(qty, QStringLiteral("TotalQty"), 64),
                                       Quantity_Total(cubicFeet, QStringLiteral("TotalCft"), cubicFeet.cell.x),
                                       Stored_Total(amount, QStringLiteral("GoodsAmount"), QStringLiteral("inv.MAINAMOUNT"))};
    // The second line's heads and cells are handed over along with the totals because they are not
    // part of the columns list; left out, this call would know nothing of them.
    Size_Lines_By_What_They_Print(d, columns, totals + Heads(under, Second_Line) + Cells(under));
    // The order is that of charges 1 to 6. Prepare_Invoice_Print holds the same six names in the
    // same order and hides a section by name when its charge is zero, so the two lists must be
    // changed together.
    const char *const charges[6] = {"PageFooterSection10", "PageFooterSection4", "ReportFooterCharge3",
                                    "PageFooterSection14", "PageFooterSection6", "ReportFooterCharge6"};
    Gst_Invoice_Layout layout{particulars,
                              Heads(columns) + Heads(under, Second_Line),
                              Cells(columns) + Cells(under),
                              Totals(22, totals),
                              Figure(QStringLiteral("TaxableValue"), QStringLiteral("inv.TaxableAmt")),
                              charges,
                              nullptr,
                              Words_Line(QStringLiteral("ReportFooterSection5"))};
    layout.headHeight = 18 + Second_Line;
    layout.lineHeight = 14 + Second_Line;
    d.sections << Gst_Invoice_Sections(layout);
    return d;
}

// The challan printed from an invoice. Its rows come from Invoice_Challan_Sql through the binding
// block of "DeliveryChallan1", under the table name "dc", and formulas 1, 2, 3 and 10 are filled
// in by Prepare_Invoice_Print.
ReportDef Delivery_Challan_Document()
{
    ReportDef d = Document(QStringLiteral("dc"));
    Preset_Formulas(d, 10,
                    {{1, QStringLiteral("CompanyName")}, {2, QStringLiteral("CompanyAddress")}, {3, QStringLiteral("CompanyPhone")},
                     {9, QStringLiteral("CompanyCstNo")}, {10, QStringLiteral("CompanyGstin")}});
    // The "GSTIN : " caption is joined on here, so the text put into formula 10 has to be the bare
    // number. The invoice and the sawn size-wise challan do it the other way round, with the
    // caption already in the text they are given; doing both would print it twice.
    d.formulas << FormulaDef{QStringLiteral("GstinLine"), QStringLiteral("\"GSTIN : \" & {@CompanyGstin}")}
               << FormulaDef{QStringLiteral("TotalQty"), QStringLiteral("Sum({dc.Qty})")}
               << FormulaDef{QStringLiteral("TotalCft"), QStringLiteral("Sum({dc.CFT})")};
    // A line's quantity is its pieces, its CFT what they measure, each as
    // the invoice keeps it (the cubic feet to three decimals at least, as
    // the invoice prints them), and each total the sum of its lines.
    const QVector<Column> columns = Side_By_Side(
        {Item_Code_Column(), Description_Column(0), Qty_Column(0, Largest_Quantity_Width(false), QStringLiteral("dc.Qty")),
         Unit_Column(0, Paper_Unit_Width, QStringLiteral("dc.QtyUnit")),
         {QStringLiteral("HeadCft"), QStringLiteral("CFT"),
          Kept_Quantity(Field(QStringLiteral("Cft"), QStringLiteral("dc.CFT"), 0, 0,
                              Largest_Quantity_Width(true, Kept_Quantity_Places, true)),
                        true, 3)}});
    // Taken by place after Side_By_Side has set the positions: 2 is the quantity and 4 the cubic
    // feet, with the unit between them. The totals use the x of these cells to stand under their
    // columns.
    const Column &qty = columns[2], &cft = columns[4];
    const QVector<ObjectDef> totals
        = {Quantity_Total(qty, QStringLiteral("TotalQty"), qty.cell.x), Quantity_Total(cft, QStringLiteral("TotalCft"), cft.cell.x)};
    Size_Lines_By_What_They_Print(d, columns, totals);
    d.sections
        << Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 0, 84,
                   Company_Heading(QStringLiteral("CompanyPhone"))
                       << Centred(QStringLiteral("GstinLine"), 46, 9, true)
                       << Title(QStringLiteral("Title"), QStringLiteral("DELIVERY CHALLAN"), 64))
        << Section(QStringLiteral("ReportHeaderSection1"), SectionKind::ReportHeader, 0, 70,
                   Particulars(0, 90, Challan_Rows() + Challan_Transport_Rows())
                       + Challan_Party_Particulars(
                           Challan_Party_Rows(Value_Field(QStringLiteral("PartyCity"), QStringLiteral("dc.F_CITY"), 302, 237))))
        << Challan_Lines(columns, Totals(72, totals) + Load_Line(QStringLiteral("dc"), 18) << Receiver(66) << Signatory(66), 86);
    return d;
}

// One layout serves both kinds of piece. The flag changes the measure columns and whether the
// company's GSTIN stands in the heading; the rest is shared. The sawn form is registered as
// "Sizewise_DC", the round one as "Sizewise_DC1", and each has a statement that selects the
// measures its own form shows.
ReportDef Size_Challan_Document(bool roundLogs)
{
    ReportDef d = Document(QStringLiteral("dc"));
    Preset_Formulas(d, 3, {{1, QStringLiteral("CompanyName")}, {2, QStringLiteral("CompanyAddress")}, {3, QStringLiteral("CompanyGstin")}});
    d.formulas << FormulaDef{QStringLiteral("TotalQty"), QStringLiteral("Sum({dc.Qty})")}
               << FormulaDef{QStringLiteral("TotalCft"), QStringLiteral("Sum({dc.CFt})")};
    // The invoice's number first, then the challan's.
    QVector<Particular> bill = Challan_Rows();
    // Relies on Challan_Rows giving at least two rows, with the two numbers as its first two. The
    // vehicle is added after the swap, so it stays last.
    std::swap(bill[0], bill[1]);
    bill << Particular{QStringLiteral("VehicleCaption"),
                       QStringLiteral("Vehicle No :"),
                       {Value_Field(QStringLiteral("VehicleNo"), QStringLiteral("dc.Vehicleno"), 92, 130)}};
    const ObjectDef city = Value_Field(QStringLiteral("PartyCity"), QStringLiteral("dc.F_City"), 302, 237);
    // Each measure is a right-aligned figure with two decimals, as wide as the largest money
    // amount. Its position is 0 until Side_By_Side places it.
    const auto size = [](const char *head, const char *caption, const char *name, const char *source) {
        return Column{QLatin1String(head), QLatin1String(caption),
                      Grouped(Field(QLatin1String(name), QLatin1String(source), 0, 0, Largest_Money_Width(), Qt::AlignRight), 2)};
    };
    QVector<Column> columns = {{QStringLiteral("HeadCode"), QStringLiteral("Item"),
                                Field(QStringLiteral("ItemCode"), QStringLiteral("dc.itemcode"), 0, 0, 60)},
                               {QStringLiteral("HeadDesc"), QStringLiteral("Description"),
                                Field(QStringLiteral("ItemDesc"), QStringLiteral("dc.itemdesc"), 0, 0, 0)},
                               {QStringLiteral("HeadSize"), QStringLiteral("Size"),
                                Field(QStringLiteral("SizeName"), QStringLiteral("dc.Name"), 0, 0, 70), false, 70}};
    // Round logs get two measure columns and sawn wood three, so the finished list has 7 or 8
    // columns. Code after this point can't count on a fixed place for what follows the measures.
    if (roundLogs)
        columns << size("HeadLength", "Length", "Length", "dc.Length") << size("HeadDia", "Dia Meter", "Diameter", "dc.DiaMeter");
    else
        columns << size("HeadWidth", "Width", "Width", "dc.WIdth") << size("HeadThick", "Thick", "Thick", "dc.thick")
                << size("HeadLength", "Length", "Length", "dc.length");
    // The pieces and their cubic feet as the invoice keeps them (the cubic
    // feet to three decimals at least, as the invoice prints them), each
    // total the sum of its lines.
    columns << Qty_Column(0, Largest_Quantity_Width(false), QStringLiteral("dc.Qty"))
            << Column{QStringLiteral("HeadCft"), QStringLiteral("CFT"),
                      Kept_Quantity(Field(QStringLiteral("Cft"), QStringLiteral("dc.CFt"), 0, 0,
                                          Largest_Quantity_Width(true, Kept_Quantity_Places, true)),
                                    true, 3)};
    // The list is replaced as a whole here, so references to its columns may only be taken
    // afterwards; taken earlier they would point at columns that no longer exist.
    columns = Side_By_Side(columns);
    // Counted from the end because the number of measures differs: the quantity is column 5 for
    // round logs and column 6 for sawn wood, and the cubic feet come last in both.
    const Column &qty = columns[columns.size() - 2], &cft = columns.last();
    const QVector<ObjectDef> totals
        = {Quantity_Total(qty, QStringLiteral("TotalQty"), qty.cell.x), Quantity_Total(cft, QStringLiteral("TotalCft"), cft.cell.x)};
    Size_Lines_By_What_They_Print(d, columns, totals);
    // Round logs pass an empty name for the heading's extra line, since Prepare_Invoice_Print
    // fills no GSTIN text for them. In the party block only the first of the party's rows is used,
    // followed by a row that holds just the city field at its own position.
    d.sections
        << Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 0, 70,
                   Company_Heading(roundLogs ? QString() : QStringLiteral("CompanyGstin"))
                       << Title(QStringLiteral("Title"), QStringLiteral("DELIVERY CHALLAN (SIZE WISE)"), 50))
        << Section(QStringLiteral("ReportHeaderSection1"), SectionKind::ReportHeader, 0, 44,
                   Particulars(0, 90, bill) + Challan_Party_Particulars({Challan_Party_Rows(city).first(), {{}, {}, {city}}}))
        << Challan_Lines(columns, Totals(62, totals) + Load_Line(QStringLiteral("dc"), 18) << Signatory(56), 76);
    return d;
}

// Captions and their values, one pair a line step points apart: a value
// "@Name" is the formula of that name.
QVector<ObjectDef> Caption_Pairs(const QVector<QPair<QString, QString>> &lines, double captionWidth, double valueWidth,
                                 double step, bool bold)
{
    // The objects are named by their line, Caption1 with Value1 and so on, and a line with an
    // empty caption is counted too, so names stay unique and a second address line can stand under
    // the first. At a step of 15 the third pair gets the names Caption3 and Value3 and stands at y
    // 30.
    QVector<ObjectDef> body;
    double y = 0;
    int n = 0;
    for (const auto &[caption, source] : lines) {
        ++n;
        body << Text(QStringLiteral("Caption%1").arg(n), caption, 0, y, captionWidth);
        const double x = captionWidth + 2;
        // A source with a leading "@" loses that sign and is looked up as a formula: "@PartyCity"
        // shows the formula PartyCity. Anything else is taken as a field of the table, such as
        // "fn.billno". The formula may be added to the report after this call, since only its name
        // is used here.
        ObjectDef value = source.startsWith('@')
            ? Formula(source.mid(1), x, y, valueWidth, 9, Qt::AlignLeft, bold)
            : Field(QStringLiteral("Value%1").arg(n), source, x, y, valueWidth, Qt::AlignLeft, bold);
        // The test is on the end of the source's name and is case-sensitive. It catches
        // "@AmountInWords" and "@FreightInWords"; a new amount in words has to end the same way to
        // get this treatment.
        if (source.endsWith(QLatin1String("InWords")))
            value = Words(value);
        body << value;
        y += step;
    }
    return body;
}

// A form of captions and values, one pair a line, under the company heading.
ReportDef Form_Document(const QString &title, int formulas, const QMap<int, QString> &names, const QString &headingLine,
                        const QVector<QPair<QString, QString>> &lines, const QString &table)
{
    // The height follows from the number of lines at 15 each, plus 10 below: the freight note's 10
    // lines make 160 and the forest pass's 18 lines make 280. Captions take 118 and a gap of 2, so
    // values start at 120 and run to the edge of the page, which is why their width is the page's
    // less 120.
    ReportDef d = Document(table);
    Preset_Formulas(d, formulas, names);
    d.sections << Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 0, 74,
                          Company_Heading(headingLine) << Title(QStringLiteral("Title"), title, 52))
               << Section(QStringLiteral("ReportHeaderSection1"), SectionKind::ReportHeader, 0, lines.size() * 15 + 10,
                          Caption_Pairs(lines, 118, Page_Width - 120, 15, true));
    return d;
}

// A form of captions and values for one invoice. The lines that start with "@" name formulas:
// AmountInWords is one of the numbered texts filled in before printing, and the others are added
// to the report below, after the form is built.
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
                                 {QStringLiteral("Volume"), QStringLiteral("@LoadVolume")},
                                 {QStringLiteral("Pieces"), QStringLiteral("@LoadPieces")},
                                 {QStringLiteral("Other Goods"), QStringLiteral("@LoadOthers")},
                                 {QStringLiteral("Value of Goods"), QStringLiteral("@Value")},
                                 {QStringLiteral("Value in words"), QStringLiteral("@AmountInWords")},
                                 {QStringLiteral("Check Post"), QStringLiteral("fp.CheckPost")},
                                 {QStringLiteral("Transport"), QStringLiteral("fp.TransportName")},
                                 {QStringLiteral("Vehicle No"), QStringLiteral("fp.VehicleNo")},
                                 {QStringLiteral("LR No"), QStringLiteral("fp.LrNo")},
                                 {QStringLiteral("Driver"), QStringLiteral("fp.dRIVERNAME")}},
                                QStringLiteral("fp"));
    // The load's three figures can each be null, when the invoice has nothing of that sort; the
    // test for null comes first so that the form says "Nil" and not a blank that could be filled
    // in by hand.
    d.formulas << FormulaDef{QStringLiteral("PartyCity"), QStringLiteral("{fp.F_CITY} & \"  \" & {fp.F_STATE}")}
               << FormulaDef{QStringLiteral("PartyTaxNumbers"), QStringLiteral("{fp.VAT_NO} & \"  \" & {fp.cstno}")}
               // What the load is, each quantity in its unit: never the invoice's
               // quantity total, which adds whatever its lines count.
               << FormulaDef{QStringLiteral("LoadVolume"), QStringLiteral("if IsNull({fp.LoadVolume}) then \"Nil\" else {fp.LoadVolume}")}
               << FormulaDef{QStringLiteral("LoadPieces"), QStringLiteral("if IsNull({fp.LoadPieces}) then \"Nil\" else {fp.LoadPieces}")}
               << FormulaDef{QStringLiteral("LoadOthers"), QStringLiteral("if IsNull({fp.LoadOthers}) then \"Nil\" else {fp.LoadOthers}")}
               << FormulaDef{QStringLiteral("Value"), QStringLiteral("ToText({fp.nETaMOUNT},2,\",\")")};
    return d;
}

// Uses the same form as the forest pass, but its words are those of the freight: formula 8 gets
// the stored FreightAmt in words, not the invoice's net amount. The figure beside it is the same
// stored column, printed with two decimals and commas.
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

// A declaration with a block of captions and values on top and the invoice's lines below. The
// statement gives one row per invoice line with the header's columns repeated in each, so the
// block above and the tax and total below can read their fields from the same rows as the lines.
ReportDef Form_402_Document()
{
    ReportDef d = Document(QStringLiteral("f"));
    Preset_Formulas(d, 6,
                    {{1, QStringLiteral("CompanyName")}, {2, QStringLiteral("CompanyAddress")}, {3, QStringLiteral("CompanyPhone")},
                     {4, QStringLiteral("CompanyHeader4")}, {5, QStringLiteral("CompanyTaxNo")}, {6, QStringLiteral("CompanyCstNo")}});
    // The tax and CST numbers are joined into one heading line with their captions inside the
    // formula, so formulas 5 and 6 must hold the bare numbers.
    d.formulas << FormulaDef{QStringLiteral("TaxNumbers"), QStringLiteral("\"Tax No : \" & {@CompanyTaxNo} & \"   CST No : \" & {@CompanyCstNo}")}
               << FormulaDef{QStringLiteral("PartyCity"), QStringLiteral("{f.F_City} & \"  \" & {f.F_State}")}
               << FormulaDef{QStringLiteral("Licence"), QStringLiteral("{f.LicenseNo} & \"  (\" & {f.LicenseState} & \")\"")};
    d.sections << Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 0, 96,
                          Company_Heading(QStringLiteral("CompanyPhone"))
                              << Centred(QStringLiteral("CompanyHeader4"), 46) << Centred(QStringLiteral("TaxNumbers"), 59)
                              << Title(QStringLiteral("Title"), QStringLiteral("FORM 402 - TRANSPORT DECLARATION"), 76));
    // An empty caption continues the line above it: the date stands under the invoice number, and
    // the second address line under the first. The section's height below is counted from this
    // list, 17 pairs at 14 plus 8 making 246, so a pair can be added here without touching the
    // height.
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
    // Each line's quantity beside its unit (pieces where it counts them) and
    // what a line of pieces measures, with its own unit.
    const QVector<Column> columns = Side_By_Side(
        {Item_Code_Column(QStringLiteral("f.itemcode")), Description_Column(0, QStringLiteral("f.ItemDesc")),
         Qty_Column(0, Largest_Quantity_Width(false), QStringLiteral("f.Qty")),
         Unit_Column(0, Paper_Unit_Width, QStringLiteral("f.QtyUnit")),
         Measure_Column(0, 96, QStringLiteral("f.MeasureText")),
         {QStringLiteral("HeadAmount"), QStringLiteral("Value"),
          Grouped(Field(QStringLiteral("Amount"), QStringLiteral("f.Amount"), 0, 0, Largest_Money_Width(), Qt::AlignRight), 2)}});
    Size_Lines_By_What_They_Print(d, columns);
    // The tax and the invoice total share this right-aligned place from 420 to the page's edge, so
    // their digits line up under each other.
    const auto value = [](const char *name, const char *source, double y, bool bold) {
        return Grouped(Field(QLatin1String(name), QLatin1String(source), 420, y, Page_Width - 420, Qt::AlignRight, bold), 2);
    };
    d.sections << Section(QStringLiteral("ReportHeaderSection1"), SectionKind::ReportHeader, 0, pairs.size() * 14 + 8,
                          Caption_Pairs(pairs, 120, 300, 14, false))
               << Challan_Lines(
                      columns,
                      Load_Line(QStringLiteral("f"), 2)
                          << Text(QStringLiteral("TaxCaption"), QStringLiteral("Tax"), 294, 18, 100) << value("TaxAmount", "f.taxamt", 18, false)
                          << Text(QStringLiteral("NetCaption"), QStringLiteral("Invoice Total"), 294, 32, 100, 9, Qt::AlignLeft, true)
                          << value("NetAmount", "f.netamount", 32, true)
                          << Text(QStringLiteral("Signatory"), QStringLiteral("Signature of the Dealer"), 300, 60, Page_Width - 300, 9,
                                  Qt::AlignRight),
                      76, QStringLiteral("Invoice No :"), QStringLiteral("f.BillNo"));
    return d;
}

// ---- binding ----------------------------------------------------------------

QString Id_Text()
{
    // Reads the shared id each time it is called. Used inside a binding block, it gives the
    // document being printed now, not the one that was current when the block was registered.
    return QString::number(Report_Doc_Id);
}

// The pieces of an invoice with their party, items and ranges, and the
// load of the invoice (Invoice_Load_Join), up to the id of the condition.
QString Pieces_Join(qint32 id)
{
    // The text stops right after "MainAuto=", so the caller must append the id next and any
    // grouping or order after it. The id is passed in as well because the load join needs it for
    // itself. The range is joined outer, so a piece without a range still prints, with an empty
    // size; the party and the item are joined inner and have to exist.
    return QStringLiteral(
               " from Inv_mast inner join Master on master.autotrno=inv_mast.PartyAuto Inner Join Inv_multisub on"
               " Inv_multisub.MainAuto=inv_Mast.Autotrno inner join ItemMaster on ItemMaster.Autotrno=inv_multiSub.ItemAuto  left join"
               " LengthRangeMaster on LengthRangeMaster.Autotrno=inv_multisub.lrauto")
        + Invoice_Load_Join(id, QStringLiteral("inv_Mast.Autotrno")) + QStringLiteral(" where inv_multisub.MainAuto=");
}

// Reads the amount from the saved invoice and not from the window, so changes on screen that are
// not yet saved don't reach the words. A stored zero is not blank text and is still put into
// words.
QString Words_Of_Stored(qint32 id, const QString &column)
{
    const QString amount = Get_Field_Value(QStringLiteral("Inv_Mast"), Year_Conn, QStringLiteral("Autotrno"), QString::number(id), column);
    // No stored invoice behind the window: nothing to put into words.
    return amount.trimmed().isEmpty() ? QString() : Get_Amount_In_Words(amount, 2);
}

} // namespace

// Gives one row per invoice line, with the header's figures repeated in each; an invoice without
// lines gives no row, because the lines are joined inner, as are the party and the item. The final
// order by the line's own id keeps the printed lines in a fixed sequence.
QString Invoice_Print_Sql(qint32 id)
{
    // The masters a line or the header merely names (unit, group, size, rate
    // class) are joined outer: a saved invoice prints every line it has.
    return QStringLiteral(
               " SELECT lrauto,l.name as SizeName,TaxableAmt,CFT,HSNNo,Consignee,C_Add1,C_Add2,C_Add3,ToStation,TransportName,drivername,"
               "LicenseNo,Rateper,Partypono,podate,i.name as GroupName,INV_MAST.AUTOTRNO,BILLNO,BILLDATE,BILLTYPE,TRANTYPE,ORDERNO,ORDERDATE,"
               "DeliveryNo,DeliveryDate,VEHICLENO,M.AC_NAME,F_ADD1,F_ADD2,F_ADD3,M.F_ADD4,F_CITY,F_STATE,GSTNo, ")
        + Gst_Invoice_Columns()
        // Charges 3 and 6 print too, so that the printed lines add up to the total.
        + QStringLiteral(",I3.TAXNAME AS TAXNAME3,T3AMT,I6.TAXNAME AS TAXNAME6,T6AMT,") + Place_Of_Supply_Column(QStringLiteral("M"))
        + QStringLiteral(
               "  FROM INV_MAST INNER JOIN MASTER M ON M.AUTOTRNO=INV_MAST.PARTYAUTO INNER JOIN INV_SUB ON INV_MAST.AUTOTRNO=INV_SUB.MAINAUTO"
               " inner join ITEMMASTER ON INV_SUB.ITEMAUTO=ITEMMASTER.AUTOTRNO LEFT JOIN UNITMAST U ON U.AUTOTRNO=INV_SUB.UNITAUTO")
        + QStringLiteral(
               "  LEFT JOIN FORMMAST F ON F.AUTOTRNO=INV_MAst.TAXAUTO LEFT JOIN INVTAX I1 ON INV_MAST.T1AUTO=I1.AUTOTRNO LEFT JOIN INVTAX I2"
               " ON INV_MAST.T2AUTO=I2.AUTOTRNO LEFT JOIN INVTAX I4 ON INV_MAST.T4AUTO=I4.AUTOTRNO LEFT JOIN INVTAX I5 ON"
               " INV_MAST.T5AUTO=I5.AUTOTRNO LEFT JOIN INVTAX I3 ON INV_MAST.T3AUTO=I3.AUTOTRNO LEFT JOIN INVTAX I6 ON"
               " INV_MAST.T6AUTO=I6.AUTOTRNO ")
        + QStringLiteral(
               "  left join itemgroupmaster i on i.autotrno=itemmaster.grpauto  left join po_main on po_main.Autotrno=inv_mast.orderauto"
               " left join lengthrangemaster l on l.autotrno=inv_sub.lrauto WHERE INV_MAST.AUTOTRNO=")
        + QString::number(id) + QStringLiteral(" Order by INV_SUB.Autotrno");
}

// The call code decides which table the id belongs to: with 51 it is a delivery challan's, with 52
// and 53 an invoice's. An unknown code gives an empty text, which the binding block for
// "Sizewise_DC" takes as nothing to print.
QString Sizewise_Challan_Sql(int callCode, qint32 id)
{
    const QString n = QString::number(id);
    switch (callCode) {
    // The challan's number and date are also given under the names BillNo and BillDate, so its
    // rows have the same column names as those of the two invoice statements and one layout can
    // print all three. Lines of equal width, thickness and length are merged: 5 pieces and 7
    // pieces of one size print as a single line of 12, with their cubic feet added.
    case 51:
        return QStringLiteral(
                   " select Master.GSTNo,delivery_Main.Autotrno,DeliveryNo as BillNo,DeliveryDate as BillDate,DeliveryNo,DeliveryDate,"
                   "Master.Ac_Name,Master.F_City,Vehicleno,itemmaster.itemcode,itemmaster.itemdesc,Name,WIdth,thick,length,"
                   "Sum(delivery_Sub.Qty) as Qty,sum(delivery_Sub.QtyCFT) as CFt,")
            + Load_Columns()
            + QStringLiteral(
                   " from delivery_Main inner join Master on master.autotrno=delivery_Main.PartyAuto Inner Join delivery_Sub on"
                   " delivery_Sub.MainAuto=delivery_Main.Autotrno inner join ItemMaster on ItemMaster.Autotrno=delivery_Sub.ItemAuto "
                   " left join LengthRangeMaster on LengthRangeMaster.Autotrno=delivery_Sub.lrauto")
            + Challan_Load_Join(id, QStringLiteral("delivery_Main.Autotrno")) + QStringLiteral(" where delivery_Sub.MainAuto=")
            + n + QStringLiteral(" group by width,thick,length order by width,thick,length");
    // The one statement of the three that doesn't merge: each stored row of pieces prints as a
    // line of its own, in the order of its id, even when two have the same size.
    case 52:
        return QStringLiteral(
                   " select Master.GSTNo,inv_mast.Autotrno,BillNo,BillDate,DeliveryNo,DeliveryDate,Master.Ac_Name,Master.F_City,Vehicleno,"
                   "itemmaster.itemcode,itemmaster.itemdesc,Name,WIdth,thick,length,inv_multisub.Qty as Qty,inv_multisub.QtyCFT as CFt,")
            + Load_Columns() + Pieces_Join(id) + n + QStringLiteral(" order by inv_multisub.Autotrno");
    // The same pieces as code 52, but one line per size with the quantities and cubic feet added
    // up. The grouping looks at the three measures alone, so rows of different items that share a
    // size fall into one line.
    case 53:
        return QStringLiteral(
                   " select Master.GSTNo, inv_mast.Autotrno,BillNo,BillDate,DeliveryNo,DeliveryDate,Master.Ac_Name,Master.F_City,Vehicleno,"
                   "itemmaster.itemcode,itemmaster.itemdesc,Name,WIdth,thick,length,Sum(inv_multisub.Qty) as Qty,"
                   "sum(inv_multisub.QtyCFT) as CFt,")
            + Load_Columns() + Pieces_Join(id) + n + QStringLiteral(" group by width,thick,length order by width,thick,length");
    default:
        return QString();
    }
}

// For each paper, the key given to the layout, the key given to the binding block, the key inside
// that block and the one tested in Prepare_Invoice_Print have to be spelled alike, as they are
// matched as plain text.
void Register_Invoice_Documents()
{
    // Both Prepare functions call this before each print; the flag makes the second and later
    // calls return at once, so the registrations are made a single time in a run of the program.
    static bool done = false;
    if (done)
        return;
    done = true;
    Register_Report_Document(QStringLiteral("InvoicePrintGST13"), Invoice_Document);
    Register_Report_Document(QStringLiteral("DeliveryChallan1"), Delivery_Challan_Document);
    // The two size-wise forms need an argument, and a registered layout function takes none, so
    // each is wrapped in a small function that fixes the kind.
    Register_Report_Document(QStringLiteral("Sizewise_DC1"), [] { return Size_Challan_Document(true); });
    Register_Report_Document(QStringLiteral("Sizewise_DC"), [] { return Size_Challan_Document(false); });
    Register_Report_Document(QStringLiteral("ForestPass"), Forest_Pass_Document);
    Register_Report_Document(QStringLiteral("FreightNote"), Freight_Note_Document);
    Register_Report_Document(QStringLiteral("Form402"), Form_402_Document);

    // The blocks here capture nothing and read Report_Doc_Id when they run. That lets one
    // registration serve all later prints, each with the id set just before it.
    Register_Binding_Block(QStringLiteral("InvoicePrintGST13"), [] {
        return Bind_Year_Document(QStringLiteral("InvoicePrintGST13"), Invoice_Print_Sql(Report_Doc_Id));
    });
    Register_Binding_Block(QStringLiteral("DeliveryChallan1"), [] {
        return Bind_Year_Document(QStringLiteral("DeliveryChallan1"), Invoice_Challan_Sql(Report_Doc_Id, QStringLiteral("CFT")));
    });
    // Round logs have no width or thickness: one line per length and diameter,
    // so logs of different girths never share a line under one diameter.
    Register_Binding_Block(QStringLiteral("Sizewise_DC1"), [] {
        // The statement is written out here and doesn't go through Sizewise_Challan_Sql, so
        // Call_Code has no effect on the round-log form. It selects Length and DiaMeter, the two
        // measures that form prints.
        return Bind_Year_Document(
            QStringLiteral("Sizewise_DC1"),
            QStringLiteral(
                " select inv_mast.Autotrno,BillNo,BillDate,DeliveryNo,DeliveryDate,Master.Ac_Name,Master.F_City,Vehicleno,"
                "itemmaster.itemcode,itemmaster.itemdesc,Name,Length,DiaMeter,Sum(inv_multisub.Qty) as Qty,"
                "sum(inv_multisub.QtyCFT) as CFt,")
                + Load_Columns() + Pieces_Join(Report_Doc_Id) + Id_Text() + QStringLiteral(" group by length,DiaMeter order by length,DiaMeter"));
    });
    // The return type is spelled out because the block returns nullptr on one path and a report on
    // the other, and a lambda can't deduce one type from the two. The null is the answer to a call
    // code that has no statement.
    Register_Binding_Block(QStringLiteral("Sizewise_DC"), []() -> Report * {
        const QString sql = Sizewise_Challan_Sql(Call_Code, Report_Doc_Id);
        if (sql.isEmpty())
            return nullptr;
        return Bind_Year_Document(QStringLiteral("Sizewise_DC"), sql);
    });
    // The check post printed is the party's: the invoice windows never key one of their own.
    Register_Binding_Block(QStringLiteral("ForestPass"), [] {
        // Reads the invoice and its party without joining the invoice's lines, since the pass
        // describes the load as a whole through the load columns and not line by line.
        return Bind_Year_Document(
            QStringLiteral("ForestPass"),
            QStringLiteral(
                "  SELECT TOTQTY AS NetQty,Master.CheckPost,dRIVERNAME,nETaMOUNT,TOTQTY,ITEMnAME,Inv_Mast.Autotrno as MainAuto,"
                "Inv_Mast.Billdate,Inv_Mast.BillNo,Master.Ac_Name,Master.F_ADD1,Master.F_ADD2,Master.F_ADD3,Master.F_ADD4,"
                "Master.F_CITY,Master.F_STATE,Master.VAT_NO,INV_MAST.TransportName,VehicleNo,Master.cstno,LrNo,")
                + Load_Columns()
                + QStringLiteral("  FROM Inv_Mast  inner join Master on Master.Autotrno=Inv_Mast.PartyAuto")
                + Invoice_Load_Join(Report_Doc_Id, QStringLiteral("Inv_Mast.Autotrno")) + QStringLiteral(" where inv_mast.Autotrno=")
                + Id_Text());
    });
    // The lines are joined to reach an item's description, which alone would give a row for each
    // line of the invoice. Grouping by the invoice's id brings them back to one row, so the note
    // is printed once.
    Register_Binding_Block(QStringLiteral("FreightNote"), [] {
        return Bind_Year_Document(
            QStringLiteral("FreightNote"),
            QStringLiteral(" SELECT Master.ac_name,master.f_Add1,f_Add2,f_add3,f_add4,F_city,F_State,itemdesc,vehicleno,billno,"
                           "billdate,FreightAmt")
                + QStringLiteral(
                    "  FROM Inv_Mast  Inner join inv_sub on inv_mast.autotrno=inv_sub.mainauto inner join Master on"
                    " Master.Autotrno=Inv_Mast.PartyAuto Inner join ItemMaster on itemmaster.autotrno=inv_sub.itemauto"
                    " where inv_mast.Autotrno=")
                + Id_Text() + QStringLiteral(" group by inv_mast.autotrno"));
    });
    // The unit and the rate class are joined outer, the lines, items and party inner. Two more
    // joins bring in the quantities of each line, matched on the line's id, and the load of the
    // whole invoice, matched on the invoice's id.
    Register_Binding_Block(QStringLiteral("Form402"), [] {
        return Bind_Year_Document(
            QStringLiteral("Form402"),
            QStringLiteral(
                " Select F_State,Master.CheckPost,Inv_Mast.Autotrno as MainAuto,Inv_mast.Autotrno,Inv_Mast.BillNo,"
                "Inv_Mast.BillDate,Master.Ac_Name,master.F_Add1,master.F_Add2,master.F_Add3,master.F_Add4,master.F_City,"
                "master.faxno,master.phone1,master.vat_no,master.cstno,itemcode,ItemMaster.ItemDesc,Inv_Sub.Qty,"
                "unitmast.code,'' as deliveryat,inv_mast.taxper,inv_mast.taxamt,inv_sub.Amount,inv_mast.netamount,"
                "inv_mast.transportname,vehicleno,lrno,f_State,TransportAdd,TransportOwner,DriverAddress,LicenseNo,"
                "LicenseState,drivername,LQ.QtyUnit,LQ.MeasureText,")
                + Load_Columns()
                // A line without a unit (CMT lines) and an invoice without a rate
                // class on its header (the first GST design) still print.
                + QStringLiteral(" from inv_mast inner join inv_sub on inv_mast.Autotrno=inv_sub.MainAuto  Left Join UnitMast on"
                                 " Unitmast.Autotrno=inv_sub.unitAuto  Left join FormMast on FormMast.Autotrno=Inv_Mast.TaxAuto "
                                 "  inner join ItemMaster on itemmaster.Autotrno=inv_sub.ItemAuto  inner join master on"
                                 " master.Autotrno=inv_mast.partyAuto ")
                + Line_Quantities_Join(Report_Doc_Id, QStringLiteral("inv_sub.Autotrno"))
                + Invoice_Load_Join(Report_Doc_Id, QStringLiteral("Inv_Mast.Autotrno")) + QStringLiteral(" where Inv_Mast.Autotrno=")
                + Id_Text());
    });
}

// Readies an invoice, or a paper made from it, for printing. The charges come from the window,
// while the amounts in words come from the stored invoice with this id, so the invoice should be
// saved before this is called. A key that matches none of the branches gets its key and id set but
// no texts.
void Prepare_Invoice_Print(const Print_Choice &choice, qint32 id, const std::array<double, 6> &chargesOnScreen)
{
    Register_Invoice_Documents();
    Report_Key = choice.reportKey;
    Report_Doc_Id = id;
    Report &rep = Report_Instance(choice.reportKey);
    // The number is the one the layout gave the text in Preset_Formulas, so it means different
    // things in different papers: 3 is the second address line on the invoice, the GSTIN on the
    // sawn challan and the phone on the others that set it.
    auto set = [&](int n, const QString &value) { rep.setFormulaText(n, Formula_Text(value)); };
    const QString key = choice.reportKey;
    if (key == QLatin1String("InvoicePrintGST13")) {
        set(1, Company_Name);
        set(2, Company_Address);
        set(3, Company_Address2);
        set(13, QStringLiteral("Phone : ") + Company_Phone);
        set(14, QStringLiteral("GSTIN : ") + Company_Gstin);
        // Set by name because this formula is not among the numbered ones that Invoice_Document
        // presets.
        rep.setFormulaText(QStringLiteral("CompanyState"), Formula_Text(Seller_State_Line()));
        set(17, Company_Tc_No[0]);
        set(18, Company_Tc_No[1]);
        // On a letterpad three of the heading sections are hidden and section 7 takes their place;
        // on plain paper it is the reverse. All four are set on both paths, so a choice made for
        // an earlier print can't carry over on the same report.
        const bool letterpad = choice.kind == Print_Choice::Letterpad_Invoice;
        rep.setSuppress(QStringLiteral("PageHeaderSection2"), letterpad);
        rep.setSuppress(QStringLiteral("PageHeaderSection1"), letterpad);
        rep.setSuppress(QStringLiteral("PageHeaderSection6"), letterpad);
        rep.setSuppress(QStringLiteral("PageHeaderSection7"), !letterpad);
        set(8, Words_Of_Stored(id, QStringLiteral("NetAmount")));
        const char *chargeSections[] = {"PageFooterSection10", "PageFooterSection4",  "ReportFooterCharge3",
                                        "PageFooterSection14", "PageFooterSection6", "ReportFooterCharge6"};
        // Compares with exactly zero, so a negative charge still prints. With charges of 0, 150,
        // 0, -20, 0, 0 on screen, only PageFooterSection4 and PageFooterSection14 are shown. Each
        // section is set either way, which brings back one that an earlier invoice had hidden.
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
        // Has to be set before the report is bound, as the binding block for this key reads it to
        // choose the statement. The other keys leave it alone because their blocks don't look at
        // it.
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

// Opens the lookup to code outside this unit; an id with no stored invoice, or a blank column,
// gives an empty text.
QString Stored_Amount_In_Words(qint32 id, const QString &column)
{
    return Words_Of_Stored(id, column);
}

// Prints a delivery challan kept on its own, not one made from an invoice, using the same
// sawn-wood form. The id is that of the challan's own table.
void Prepare_Challan_Print(qint32 challanId)
{
    Register_Invoice_Documents();
    Report_Key = QStringLiteral("Sizewise_DC");
    Report_Doc_Id = challanId;
    Report &rep = Report_Instance(Report_Key);
    rep.setFormulaText(1, Formula_Text(Company_Name));
    rep.setFormulaText(2, Formula_Text(Company_Address));
    // Code 51 is what makes the binding block read the id as a delivery challan's. With 52 or 53
    // left over from an invoice print, the same number would be looked up among the invoices and
    // could print another party's goods.
    Call_Code = 51;
}

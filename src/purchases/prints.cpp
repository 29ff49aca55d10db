/*
 * Lays out the two printed purchase documents and readies a stored one for the viewer. A Prepare
 * call registers the layouts, puts the amount in words on the shared report instance and leaves
 * the key and id in the request globals. The binding block registered under that key reads the id
 * when it runs, fills in the company formulas and binds the query. Layout, query and block agree
 * only by formula number and by the column names behind the pur and pe aliases, so a change to one
 * has to be carried into the others.
 */
#include "purchases/prints.h"

#include "core/session.h"
#include "core/sqlhelpers.h"
#include "invoices/documentparts.h"
#include "platform/report/fit.h"
#include "records/words.h"
#include "viewer/catalogue.h"
#include "viewer/instances.h"
#include "viewer/request.h"

using namespace report;
using namespace parts;
using namespace document_parts;

namespace {

// Returns formula text, not a finished value: ProperCase is worked out by the report, so the value
// has to pass through Formula_Text first to stand as a literal inside the call.
QString Proper_Case_Of(const QString &value)
{
    return QStringLiteral("ProperCase(") + Formula_Text(value) + ')';
}

// The words of a stored amount; nothing for a document that is not stored.
QString Words_Of_Stored(const QString &table, qint32 id)
{
    // The amount comes from the stored row, so figures changed on screen but not yet saved do not
    // reach the words. A blank amount gives an empty text and skips the conversion.
    const QString amount = Get_Field_Value(table, Year_Conn, QStringLiteral("Autotrno"), QString::number(id), QStringLiteral("Amount"));
    return amount.trimmed().isEmpty() ? QString() : Get_Amount_In_Words(amount, 2);
}

// Builds the layout in the order its parts depend on each other: the columns first, then the
// second line and the totals placed from those columns, and last the sections that take them all
// in.
ReportDef Purchase_Document()
{
    ReportDef d = Document(QStringLiteral("pur"));
    // The binding block and Prepare_Purchase_Print set formulas by number (1 to 4, 7, 9 and 10 to
    // 15), so the preset numbering must stay in step with them. The formulas added below are used
    // by name.
    Preset_Plain_Bill_Formulas(d);
    d.formulas << Party_City_Formula(QStringLiteral("pur"))
               << FormulaDef{QStringLiteral("PartyPhone"), QStringLiteral("\"Phone : \" & {pur.Phone1} & \"  \" & {pur.Mobile}")}
               << Rate_Caption_Formulas(QStringLiteral("Caption"), QStringLiteral("pur"))
               << FormulaDef{QStringLiteral("TotalQty"), Quantity_Total_Formula(QStringLiteral("pur"))}
               << FormulaDef{QStringLiteral("TotalCmt"), QStringLiteral("Sum({pur.CFT})")} << For_Company_Formula();
    const auto value = [](const char *name, const char *source, double x, double width, bool bold = false) {
        return Value_Field(QLatin1String(name), QLatin1String(source), x, width, bold);
    };
    // The value x goes with the figures given to Particulars below: 0 + 80 + 2 = 82 here, and 280
    // + 56 + 2 = 338 for the supplier. Move a block and its values together.
    const QVector<Particular> bill
        = {{QStringLiteral("BillNoCaption"), QStringLiteral("Voucher No :"), {value("BillNo", "pur.BillNo", 82, 120, true)}},
           {QStringLiteral("BillDateCaption"), QStringLiteral("Date :"), {value("BillDate", "pur.Billdate", 82, 120)}},
           {QStringLiteral("VehicleCaption"), QStringLiteral("Vehicle No :"), {value("VehicleNo", "pur.VehicleNo", 82, 120)}}};
    // Rows with an empty caption carry on the one above. This block starts 42 down, under the
    // three bill rows, so another bill row needs that offset moved too.
    const QVector<Particular> consignee = {
        {QStringLiteral("ConsigneeCaption"), QStringLiteral("Consignee :"), {value("Consignee", "pur.Consignee", 82, 180, true)}},
        {{}, {}, {value("ConsigneeAddress1", "pur.C_Add1", 82, 180)}},
        {{}, {}, {value("ConsigneeAddress2", "pur.C_Add2", 82, 180)}},
        {{}, {}, {value("ConsigneeAddress3", "pur.C_Add3", 82, 180)}}};
    // City and phone are formulas, not fields, because each joins several columns into one line.
    // All the values share x 338 and width 201, which ends the block at 539.
    const QVector<Particular> supplier = {
        {QStringLiteral("PartyCaption"), QStringLiteral("Supplier :"), {value("PartyName", "pur.ac_Name", 338, 201, true)}, true},
        {{}, {}, {value("PartyAddress1", "pur.F_Add1", 338, 201)}},
        {{}, {}, {value("PartyAddress2", "pur.F_Add2", 338, 201)}},
        {{}, {}, {value("PartyAddress3", "pur.F_Add3", 338, 201)}},
        {{}, {}, {value("PartyAddress4", "pur.F_Add4", 338, 201)}},
        {{}, {}, {Formula(QStringLiteral("PartyCity"), 338, 0, 201)}},
        {{}, {}, {Formula(QStringLiteral("PartyPhone"), 338, 0, 201)}},
        {QStringLiteral("PartyGstinCaption"), QStringLiteral("GSTIN :"), {value("PartyGstin", "pur.GSTNo", 338, 201)}}};
    // Sr, goods, unit, qty, CMT, rate, per, amount, and under the goods on
    // each line's second line its HSN and second description: the figures
    // as wide as this bill's own at body size and two digits apart, the
    // unit's name wrapping in its room, the goods taking what they leave
    // (beside them the HSN would leave the words no room at the largest
    // figures).
    d.formulas << Per_Formula(QStringLiteral("pur"));
    // The x of 0 given to the columns is a placeholder; Side_By_Side sets them next to each other.
    // Code that needs a position must therefore read it from this result.
    const QVector<Column> columns
        = Side_By_Side({Sr_Column(),
                        Goods_Column(0, 0, QStringLiteral("pur.Itemdesc")),
                        {QStringLiteral("HeadUnit"), QStringLiteral("Unit"),
                         Field(QStringLiteral("UnitName"), QStringLiteral("pur.UnitName"), 0, 0, 56), false, 56},
                        Qty_Column(0, Largest_Quantity_Width(false), QStringLiteral("pur.Qty")),
                        {QStringLiteral("HeadCmt"), QStringLiteral("CMT"),
                         Grouped(Field(QStringLiteral("Cmt"), QStringLiteral("pur.CFT"), 0, 0,
                                       Largest_Quantity_Width(true, 4, true), Qt::AlignRight),
                                 4)},
                        Rate_Column(0, Largest_Money_Width(), QStringLiteral("pur.Rate")),
                        Per_Column(0, Per_Width()),
                        Side_Amount_Column(QStringLiteral("pur.Amount"))});
    // Taken by position: 0 is the serial number, 1 goods, 2 unit, 3 quantity, 4 CMT. A column put
    // in before CMT shifts these numbers, and the totals would then stand under the wrong heads.
    const Column &goods = columns[1], &qty = columns[3], &cmt = columns[4], &amount = columns.last();
    constexpr double Second_Line = 12, Hsn_Width = 46;
    // The description starts after the HSN and a gap of two digits at size 9. Its width is cut by
    // the same amount, so it ends at the right edge of the goods: were the gap 10, it would start
    // 56 in and be 56 narrower than the goods.
    const double descX = Hsn_Width + Text_Width(QStringLiteral("00"), 9, false);
    QVector<Column> under
        = {Hsn_Column(goods.cell.x, Hsn_Width, QStringLiteral("pur.HSNNo")),
           {QString(), QString(), Field(QStringLiteral("LineDesc"), QStringLiteral("pur.Desc1"), goods.cell.x + descX, 0,
                                        goods.cell.width - descX, Qt::AlignLeft, false, 8)}};
    // Only the cells are lowered here; the heads get their own offset where they are placed, 6 +
    // 12 = 18 in the report header and 12 in the continued head.
    for (Column &c : under)
        c.cell.y = Second_Line;
    // CMT is added up over the lines, but BaseAmt belongs to the bill and is repeated on every row
    // of the query. Summing it would give 1500 for a bill of 500 with three lines, so it is
    // printed as stored.
    const QVector<ObjectDef> totals
        = {Quantity_Total(qty, QStringLiteral("TotalQty"), 64), Column_Total(cmt, QStringLiteral("TotalCmt"), 4),
           Stored_Total(amount, QStringLiteral("BaseAmount"), QStringLiteral("pur.BaseAmt"))};
    // The totals and the second-line heads and cells are handed over along with the columns,
    // because they share the same page width and print figures or words of their own.
    Size_Lines_By_What_They_Print(d, columns, totals + Heads(under, 6 + Second_Line) + Cells(under));
    // Sections of one kind are listed in the order of their numbers. The heights follow the second
    // line: the head is 22 + 12 = 34 high, and the detail's 26 leaves 14 for the line that starts
    // at 12. Raising Second_Line means raising the detail height by hand.
    d.sections << Section(
        QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 0, 96,
        Seller_Heading() << Centred(QStringLiteral("CompanyGstin"), 61, 10, true)
                         << Title(QStringLiteral("Title"), QStringLiteral("PURCHASE INVOICE (UNREGISTERED DEALER)"), 78))
               << Section(QStringLiteral("ReportHeaderSection1"), SectionKind::ReportHeader, 0, 96,
                          Particulars(0, 80, bill) + Particulars(0, 80, consignee, 42) + Particulars(280, 56, supplier))
               << Section(QStringLiteral("ReportHeaderSection2"), SectionKind::ReportHeader, 0, 22 + Second_Line,
                          Heads(columns, 6) + Heads(under, 6 + Second_Line))
               << Continued_Head(QStringLiteral("Voucher No :"), QStringLiteral("pur.BillNo"),
                                 Heads(columns) + Heads(under, Second_Line))
               << Section(QStringLiteral("Section3"), SectionKind::Detail, 0, 26, Cells(columns) + Cells(under))
               << Section(QStringLiteral("ReportFooterSection1"), SectionKind::ReportFooter, 0, 18, Totals(22, totals))
               << Rate_Part_Lines({QStringLiteral("ReportFooterSection2"), QStringLiteral("ReportFooterSection3"),
                                   QStringLiteral("ReportFooterSection4")},
                                  QStringLiteral("Caption"), QStringLiteral("pur"))
               << Net_Line(QStringLiteral("ReportFooterSection5"), QStringLiteral("Bill Total"), QStringLiteral("FinalAmount"),
                           QStringLiteral("pur.FinalAmt"))
               << Words_Line(QStringLiteral("ReportFooterSection6"))
               << Section(QStringLiteral("ReportFooterSection7"), SectionKind::ReportFooter, 0, 90, Terms(6, 12) + Signature(60))
               << Page_Count_Footer();
    return d;
}

ReportDef Voucher_Document()
{
    // The alias given here is the prefix of every field below, so pe.Qty is the Qty column of the
    // PurchaseEntry row that the binding block selects.
    ReportDef d = Document(QStringLiteral("pe"));
    // Numbers 1 to 4 are filled from outside the layout: 1 by Prepare_Purchase_Voucher_Print, 2 to
    // 4 by the binding block.
    Preset_Formulas(d, 4,
                    {{1, QStringLiteral("AmountInWords")}, {2, QStringLiteral("CompanyName")}, {3, QStringLiteral("CompanyAddress")},
                     {4, QStringLiteral("CompanyPhone")}});
    // Only type 2 prints as Credit; any other number prints as Cash.
    d.formulas << FormulaDef{QStringLiteral("TranKind"), QStringLiteral("if {pe.TranType} = 2 then \"Credit\" else \"Cash\"")};
    const QVector<ObjectDef> head = Company_Heading(QStringLiteral("CompanyPhone"))
        << Title(QStringLiteral("Title"), QStringLiteral("PURCHASE ENTRY"), 52);
    // One caption with its value. Without decimals the value is text, set to the left; with 0 or
    // more it is a figure, set to the right. The value ends at x + 92 + 160, so a pair at 0 ends
    // at 252 and clears the second pair at 280.
    auto pair = [](const QString &name, const QString &caption, const QString &field, double x, double y, int decimals = -1) {
        QVector<ObjectDef> o;
        o << Text(name + QStringLiteral("Caption"), caption, x, y, 90)
          << Grouped(
                 Field(name, field, x + 92, y, 160, decimals >= 0 ? Qt::AlignRight : Qt::AlignLeft, decimals < 0 ? false : true),
                 decimals);
        return o;
    };
    // The type is placed by hand because its value is a formula, with the same 0, 92 and widths as
    // pair gives. The loop below finds the quantity by its object name, so renaming Qty here would
    // leave it without its own format.
    QVector<ObjectDef> body;
    body << pair(QStringLiteral("VoucherNo"), QStringLiteral("Voucher No :"), QStringLiteral("pe.VoucherNo"), 0, 0)
         << pair(QStringLiteral("VoucherDate"), QStringLiteral("Date :"), QStringLiteral("pe.VoucherDate"), 280, 0)
         << Text(QStringLiteral("TranKindCaption"), QStringLiteral("Type :"), 0, 14, 90)
         << Formula(QStringLiteral("TranKind"), 92, 14, 160)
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
    // The quantity as kept, two decimals at least.
    for (ObjectDef &o : body)
        if (o.name == QLatin1String("Qty"))
            o = Kept_Quantity(o, true, 2);
    // The whole voucher body sits in the detail section, which prints once for the single entry
    // selected by its id.
    d.sections << Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 0, 72, head)
               << Section(QStringLiteral("Section3"), SectionKind::Detail, 0, 156, body)
               << Section(QStringLiteral("ReportFooterSection1"), SectionKind::ReportFooter, 0, 80,
                          Words_Objects() << Text(QStringLiteral("Receiver"), QStringLiteral("Seller's Signature"), 0, 60, 200)
                                          << Signatory(60));
    return d;
}

} // namespace

QString Purchase_Print_Sql(qint32 id)
{
    // Gives one row per bill line, with the bill and party columns repeated on each. The aliases
    // (UnitName, CGST, BaseAmt, FinalAmt and so on) are the names the layout reads. The inner
    // joins mean that a bill without its party, or a line without its item, returns no row. A
    // column written without its table must exist in only one of the joined tables, or the query
    // fails as ambiguous.
    return QStringLiteral("SELECT ") + Line_Unit_Sql(QStringLiteral("PurSub"), QStringLiteral("UnitMast"), QStringLiteral("Name"))
        + QStringLiteral(" as UnitName,RatePer, PurMast.BillNo,Billdate,VehicleNo,Consignee,C_Add1,C_Add2,C_Add3,"
                          "Master.ac_Name, F_Add1,F_Add2,F_Add3,F_Add4,F_City,F_State,Phone1,Mobile,GSTNo,Itemdesc,Desc1,HSNNo,PurSub.Qty,"
                          "Rate,PurSub.Amount,TaxPer,TaxPer1,TaxPer2,TaxPer3,CFT, ")
        + QStringLiteral(" PurMast.TaxAmt1 as CGST,PurMast.TaxAmt2 as SGST,PurMast.TaxAmt3 as IGST,PurMast.Amount as BaseAmt,"
                         "PurMast.NetAmount as FinalAmt,QU.QtyUnits,QU.QtyTotals ")
        + QStringLiteral(" from PurMast inner Join Master On Master.Autotrno=PurMast.PartyAuto inner join PurSub on"
                         " PurSub.MainAuto=PurMast.Autotrno ")
        // A bill without a rate class, or of an item without a unit, still
        // prints its lines.
        + QStringLiteral(" Left Join FormMast on FormMast.Autotrno=PurMast.TaxAuto inner join Itemmaster on"
                         " itemmaster.Autotrno=PurSub.itemauto  left join UnitMast On UnitMast.Autotrno=ItemMaster.UnitAuto")
        // Totalled by the unit each line prints, its item's, in the measure
        // the line was keyed in.
        + Quantity_Per_Unit_Join({.table = QStringLiteral("PurSub"), .itemUnit = true}, id, QStringLiteral("PurMast.Autotrno"))
        + QStringLiteral("  where PurMast.autotrno=") + QString::number(id);
}

void Register_Purchase_Documents()
{
    // Both Prepare functions call this before every print, so the flag lets only the first call
    // register.
    static bool done = false;
    if (done)
        return;
    done = true;
    Register_Report_Document(QStringLiteral("PurchasePrint"), Purchase_Document);
    Register_Report_Document(QStringLiteral("rptPurchaseEntry"), Voucher_Document);
    // Runs when the report is opened, not at registration, so it picks up whatever Report_Doc_Id
    // holds by then. It leaves formula 7 alone, as Prepare_Purchase_Print has already put the
    // words there.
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
        // The six terms go to formulas 10 to 15, so the term at index 2 lands in formula 12.
        for (int n = 0; n < 6; ++n)
            set(10 + n, Formula_Text(Company_Tc_No[n]));
        // The instance is shared between prints, so rows held from an earlier bill have to go once
        // the new query is bound.
        rep.DiscardSavedData();
        return &rep;
    });
    // Only the voucher window's request (sub-mode 9) has a query of its own.
    Register_Binding_Block(QStringLiteral("rptPurchaseEntry"), []() -> Report * {
        // Prepare_Purchase_Voucher_Print sets the 9 tested here; under any other sub-mode the
        // report is left untouched.
        if (Report_Sub_Mode != 9)
            return nullptr;
        Report &rep = Report_Instance(QStringLiteral("rptPurchaseEntry"));
        Table_Logon(rep);
        rep.setFormulaText(2, Formula_Text(Company_Name));
        rep.setFormulaText(3, Formula_Text(Company_Address));
        rep.setFormulaText(4, Formula_Text(QStringLiteral("Phone : ") + Company_Phone));
        // All columns are taken, and the layout picks them by name, so a renamed table column must
        // be renamed there too.
        Bind_Recordset(rep, 1, Year_Conn, QStringLiteral(" Select * From PurchaseEntry Where Autotrno=") + QString::number(Report_Doc_Id));
        rep.DiscardSavedData();
        return &rep;
    });
}

void Prepare_Purchase_Print(qint32 id)
{
    // Registration comes first, so that the name already has its document when the instance is
    // asked for.
    Register_Purchase_Documents();
    Report_Key = QStringLiteral("PurchasePrint");
    Report &rep = Report_Instance(QStringLiteral("PurchasePrint"));
    rep.setFormulaText(7, Proper_Case_Of(Words_Of_Stored(QStringLiteral("PurMast"), id)));
    // The sub-mode is not set, since this document's block does not look at it.
    Report_Doc_Id = id;
}

void Prepare_Purchase_Voucher_Print(qint32 id)
{
    Register_Purchase_Documents();
    Report &rep = Report_Instance(QStringLiteral("rptPurchaseEntry"));
    // Must go on the same shared instance that the block fills later, because the block sets only
    // formulas 2 to 4.
    rep.setFormulaText(1, Formula_Text(Words_Of_Stored(QStringLiteral("PurchaseEntry"), id)));
    Report_Key = QStringLiteral("rptPurchaseEntry");
    Report_Doc_Id = id;
    Report_Sub_Mode = 9;
}

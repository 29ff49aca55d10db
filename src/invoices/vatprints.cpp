/*
 * Lays out, queries and presets the tax invoices of the VAT era: a size-wise one and a one-grid
 * one in a general and a CMT form. The table Vat_Documents ties each report key to a layout
 * builder, a query and a few print options, and the other steps work from it. Prepare_Vat_Print
 * registers the documents on first use, looks the key up, stores the invoice id in Report_Doc_Id,
 * then fills the numbered formulas and shows or hides bands by name. The registered binding block
 * reads that id when it runs, so the id must be set before the report is bound. Band, text and
 * formula names are the contract between layouts and presets, and the column names are that
 * between layouts and queries.
 */
#include "invoices/vatprints.h"

#include "invoices/documentparts.h"
#include "invoices/gstprints.h"
#include "invoices/prints.h"

#include "core/session.h"
#include "viewer/catalogue.h"
#include "viewer/instances.h"
#include "viewer/request.h"

using namespace report;
using namespace parts;
using namespace document_parts;

namespace {

// The bands each tax invoice shows or hides by an amount on screen: the six
// charges, then the second VAT part.
const char *const Charge_Sections[] = {"PageFooterSection15", "PageFooterSection7", "PageFooterSection8",
                                       "PageFooterSection6",  "PageFooterSection9", "PageFooterSection5"};
// The position in Charge_Sections is the charge number less one, and the band numbers follow no
// order: charge 1 is PageFooterSection15, charge 4 PageFooterSection6. Both layouts build their
// bands from these names and Prepare_Vat_Print hides them by the same names, so a renamed band has
// to change here and nowhere else.
const char *const Second_Part_Section = "PageFooterSection14";

// Charge n (1-6) by its name, in its own band.
SectionDef Vat_Charge_Line(int n) { return Charge_Line(QLatin1String(Charge_Sections[n - 1]), n); }

// A VAT part: its caption and its amount.
struct Vat_Part {
    QString section;
    // A whole object rather than a text, so that a layout may pass a formula with a fallback, as
    // the size invoice does, or the bare DISP_NAME field, as the one-grid invoice does for its
    // first two parts.
    ObjectDef caption;
    QString name, source;
};

// The figures under the lines: charges 1 to 3, the taxable value, the three
// VAT parts (the third blank at 0), charges 4 to 6, the total and the amount
// in words, in the bands given.
QVector<SectionDef> Vat_Figures(const Vat_Part (&parts)[3], const QString &netSection, const QString &wordsSection)
{
    // Charges 1 to 3 come before the taxable value and charges 4 to 6 after the VAT parts, so the
    // list follows the order of the sum: what is taxed, the tax, then what is added untaxed. Every
    // band is added whatever its amount; the hiding at 0 happens later, in Prepare_Vat_Print.
    QVector<SectionDef> s = {Vat_Charge_Line(1), Vat_Charge_Line(2), Vat_Charge_Line(3),
                             Figure_Line(QStringLiteral("ReportFooterSection2"),
                                         Figure_Caption(QStringLiteral("TaxableCaption"), QStringLiteral("Taxable Value")),
                                         Figure(QStringLiteral("TaxableValue"), QStringLiteral("inv.TAXABLEAMT")), true)};
    for (const Vat_Part &p : parts)
        s << Figure_Line(p.section, p.caption, Figure(p.name, p.source));
    // Right after the loop the last band is the third VAT part, and its object 1 is the amount,
    // object 0 being the caption. This line must stay before the next appends, or it would mark a
    // figure of another band. It matters most for the one-grid invoice, which keeps that band in
    // place at 0.
    s.last().objects[1].blankZero = true;
    s << Vat_Charge_Line(4) << Vat_Charge_Line(5) << Vat_Charge_Line(6)
      << Net_Line(netSection, QStringLiteral("Invoice Total"), QStringLiteral("NetAmount"), QStringLiteral("inv.NETAMOUNT"))
      << Words_Line(wordsSection);
    return s;
}

// The caption of VAT part n: its class's printed name, or the name given
// where the class has none.
FormulaDef Named_Part_Caption(int n, const QString &unnamed)
{
    // The first arg call fills every %1 with the part number and the second every %2 with the
    // fallback. For n = 2 and "VAT 2" the formula reads DISP_NAME2 and prints VAT 2 when that is
    // null or blank. Null is tested before Trim is applied to the field.
    return {
        QStringLiteral("VatPart%1Caption").arg(n),
        QStringLiteral(
            "if IsNull({inv.DISP_NAME%1}) then \"%2\" else if Trim({inv.DISP_NAME%1}) = \"\" then \"%2\" else {inv.DISP_NAME%1}")
            .arg(n)
            .arg(unnamed)};
}

// The sawn-size and round-wood invoice: one line per length range and item
// with its HSN, size, unit, pieces and cubic feet; the third VAT part in a
// band of its own.
ReportDef Size_Invoice_Document()
{
    ReportDef d = Document(QStringLiteral("inv"));
    // These numbers are the ones Prepare_Vat_Print passes to setFormulaText: 1 to 5 for the
    // company's details and 10 for the amount in words. The names may differ between the layouts,
    // as CompanyTinNo and CompanyTin do, but a number must mean the same in both. Slots 6 to 9 get
    // no name here.
    Preset_Formulas(d, 10,
                    {{1, QStringLiteral("CompanyName")}, {2, QStringLiteral("CompanyAddress")}, {3, QStringLiteral("CompanyPhone")},
                     {4, QStringLiteral("CompanyTinNo")}, {5, QStringLiteral("CompanyCstNo")}, {10, QStringLiteral("AmountInWords")}});
    // TRANTYPE prints 1 as Cash, 2 as Debit, 3 as Credit and any other number as nothing. PayTerms
    // leaves out null and 0 days, while 30 prints as "30 Days". CompanyTaxNumbers is built from
    // the preset formulas 4 and 5, so it shows whatever the print sets there.
    d.formulas << FormulaDef{QStringLiteral("CompanyTaxNumbers"),
                             QStringLiteral("\"TIN : \" & {@CompanyTinNo} & \"     CST No : \" & {@CompanyCstNo}")}
               << Party_City_Formula(QStringLiteral("inv"))
               << FormulaDef{QStringLiteral("PartyTaxNumbers"),
                             QStringLiteral("\"TIN : \" & {inv.VAT_NO} & \"   CST : \" & {inv.CSTNO}")}
               << FormulaDef{QStringLiteral("TranTypeName"),
                             QStringLiteral("if {inv.TRANTYPE} = 1 then \"Cash\" else if {inv.TRANTYPE} = 2 then \"Debit\""
                                            " else if {inv.TRANTYPE} = 3 then \"Credit\" else \"\"")}
               << FormulaDef{QStringLiteral("PayTerms"),
                             QStringLiteral("if IsNull({inv.cdays}) then \"\" else if {inv.cdays} = 0 then \"\""
                                            " else ToText({inv.cdays},0,\"\") & \" Days\"")}
               // A class without a display name still names its parts.
               << Named_Part_Caption(1, QStringLiteral("VAT")) << Named_Part_Caption(2, QStringLiteral("VAT 2"))
               << FormulaDef{QStringLiteral("VatPart3Caption"),
                             QStringLiteral("if {inv.TAXAMT3} = 0 then \"\" else if IsNull({inv.DISP_NAME3}) then \"VAT 3\""
                                            " else {inv.DISP_NAME3}")}
               << FormulaDef{QStringLiteral("TotalQty"), QStringLiteral("Sum({inv.qTY})")}
               << FormulaDef{QStringLiteral("TotalCft"), QStringLiteral("Sum({inv.cft})")} << For_Company_Formula();

    // Plain paper: the company's own heading.
    d.sections << Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 0, 46,
                          {Centred(QStringLiteral("CompanyName"), 0, 16, true), Centred(QStringLiteral("CompanyAddress"), 21),
                           Centred(QStringLiteral("CompanyPhone"), 33)})
               << Section(QStringLiteral("PageHeaderSection6"), SectionKind::PageHeader, 0, 38,
                          {Centred(QStringLiteral("CompanyTaxNumbers"), 0, 9, true),
                           Title(QStringLiteral("PlainTitleText"), QStringLiteral("TAX INVOICE"), 18)})
               // Letterpad: the stationery carries the heading; keep its room free.
               << Section(QStringLiteral("PageHeaderSection8"), SectionKind::PageHeader, 0, 90, {})
               << Section(QStringLiteral("PageHeaderSection9"), SectionKind::PageHeader, 0, 38,
                          {Formula(QStringLiteral("CompanyTaxNumbers"), 0, 0, Page_Width, 9, Qt::AlignRight, true),
                           Title(QStringLiteral("LetterheadTitleText"), QStringLiteral("TAX INVOICE"), 18)});

    // The bill's own details, once, from its first line; values at 92.
    const QVector<Particular> bill
        = {{QStringLiteral("BillNoCaption"),
            QStringLiteral("Invoice No :"),
            {Value_Field(QStringLiteral("BillNo"), QStringLiteral("inv.BILLNO"), 92, 120, true)}},
           {QStringLiteral("BillDateCaption"),
            QStringLiteral("Date :"),
            {Value_Field(QStringLiteral("BillDate"), QStringLiteral("inv.BILLDATE"), 92, 120)}},
           {QStringLiteral("TranTypeCaption"),
            QStringLiteral("Sale :"),
            {Formula(QStringLiteral("TranTypeName"), 92, 0, 60), Formula(QStringLiteral("PayTerms"), 154, 0, 100)}},
           {QStringLiteral("OrderCaption"),
            QStringLiteral("Order No / Date :"),
            {Value_Field(QStringLiteral("OrderNo"), QStringLiteral("inv.ORDERNO"), 92, 58),
             Value_Field(QStringLiteral("OrderDate"), QStringLiteral("inv.ORDERDATE"), 152, 70)}},
           {QStringLiteral("DcCaption"),
            QStringLiteral("DC No / Date :"),
            {Value_Field(QStringLiteral("DeliveryNo"), QStringLiteral("inv.DeliveryNo"), 92, 58),
             Value_Field(QStringLiteral("DeliveryDate"), QStringLiteral("inv.DeliveryDate"), 152, 70)}},
           {QStringLiteral("VehicleCaption"),
            QStringLiteral("Vehicle / LR No :"),
            {Value_Field(QStringLiteral("VehicleNo"), QStringLiteral("inv.VEHICLENO"), 92, 80),
             Value_Field(QStringLiteral("LrNo"), QStringLiteral("inv.LRNO"), 174, 80)}}};
    // The left block has its captions in 90 and its values from 92; the buyer's block starts at
    // 270 with values from 322. Paired values leave a gap of 2: the order number takes 92 to 150
    // and its date starts at 152. The party's tax numbers form a row without a caption and end at
    // 322 + 217 = 539.
    d.sections << Section(
        QStringLiteral("ReportHeaderSection1"), SectionKind::ReportHeader, 0, 96,
        Particulars(0, 90, bill)
            + Particulars(270, 50,
                          Buyer_Rows()
                              + QVector<Particular>{{{}, {}, {Formula(QStringLiteral("PartyTaxNumbers"), 322, 0, 217)}}}));

    // Sr, goods, HSN, size, unit, pieces, CFT, rate, amount.
    // The pieces and the cubic feet as kept (the cubic feet to three
    // decimals at least), each total the sum of its lines. The size's
    // and the unit's words wrap in their room, the goods' in what the
    // others leave: at the largest figures they leave the goods little.
    Column qty = Qty_Column(0, Largest_Quantity_Width(false), QStringLiteral("inv.qTY"));
    // The caption has to be changed before the list below is built, because the list takes a copy
    // of the column.
    qty.caption = QStringLiteral("Pcs");
    const Column cft{QStringLiteral("HeadCft"), QStringLiteral("CFT"),
                     Kept_Quantity(Field(QStringLiteral("Cft"), QStringLiteral("inv.cft"), 0, 0, Largest_Quantity_Width(true)), true, 3)};
    // The zeros given as x are placeholders: Side_By_Side works out the real positions. Anything
    // that needs a column's place must therefore read it from the returned list, as the totals do,
    // and not from qty or cft.
    const QVector<Column> columns = Side_By_Side({Sr_Column(),
                                                  Goods_Column(0, 0),
                                                  Hsn_Column(0, 44),
                                                  {QStringLiteral("HeadSize"), QStringLiteral("Size"),
                                                   Field(QStringLiteral("SizeName"), QStringLiteral("inv.SizeName"), 0, 0, 40), false, 40},
                                                  {QStringLiteral("HeadUnit"), QStringLiteral("Unit"),
                                                   Field(QStringLiteral("UnitCode"), QStringLiteral("inv.UNITCODE"), 0, 0, 40), false, 40},
                                                  qty,
                                                  cft,
                                                  Rate_Column(0, Largest_Money_Width()),
                                                  Side_Amount_Column()});
    // The indexes count from 0 through the list above: 0 serial number, 1 goods, 2 HSN, 3 size, 4
    // unit, 5 pieces, 6 cubic feet, 7 rate, 8 amount. A column put in before the pieces shifts
    // both numbers. The amount's total is the stored MAINAMOUNT and not a sum made by the report.
    const QVector<ObjectDef> totals = {Quantity_Total(columns[5], QStringLiteral("TotalQty"), columns[5].cell.x),
                                       Quantity_Total(columns[6], QStringLiteral("TotalCft"), columns[6].cell.x),
                                       Stored_Total(columns.last(), QStringLiteral("GoodsAmount"), QStringLiteral("inv.MAINAMOUNT"))};
    Size_Lines_By_What_They_Print(d, columns, totals);
    // The third part's band, ReportFooterSection7, is the one named for this document in
    // Vat_Documents, which is how Prepare_Vat_Print comes to hide it at 0. The captions are the
    // formulas defined above, so a part whose class has a null name still gets a caption.
    const Vat_Part parts[3]
        = {{QStringLiteral("ReportFooterSection3"), Formula(QStringLiteral("VatPart1Caption"), Figure_Caption_X, 0, 130),
            QStringLiteral("VatPart1"), QStringLiteral("inv.TAXAMT1")},
           {QLatin1String(Second_Part_Section), Formula(QStringLiteral("VatPart2Caption"), Figure_Caption_X, 0, 130),
            QStringLiteral("VatPart2"), QStringLiteral("inv.TAXAMT2")},
           {QStringLiteral("ReportFooterSection7"), Formula(QStringLiteral("VatPart3Caption"), Figure_Caption_X, 0, 130),
            QStringLiteral("VatPart3"), QStringLiteral("inv.TAXAMT3")}};
    // Builds one small caption and value pair on a line at y: the caption takes 0 to 70 and the
    // value starts at 72. The calls below step y by 12, at 0, 12 and 24, which leaves room for the
    // signature lower in the same band.
    const auto small = [](const char *name, const char *text, const char *value, const char *source, double y) {
        return QVector<ObjectDef>{Text(QLatin1String(name), QLatin1String(text), 0, y, 70, 8),
                                  Field(QLatin1String(value), QLatin1String(source), 72, y, 200, Qt::AlignLeft, false, 8)};
    };
    // The first heading, the heading for continued pages and the detail cells all come from the
    // same columns, which keeps captions and figures in line. Changing a column for one of them
    // alone would break that.
    d.sections << Section(QStringLiteral("ReportHeaderSection2"), SectionKind::ReportHeader, 0, 18, Heads(columns))
               << Continued_Head(QStringLiteral("Invoice No :"), QStringLiteral("inv.BILLNO"), Heads(columns))
               << Section(QStringLiteral("Section3"), SectionKind::Detail, 0, 14, Cells(columns))
               << Section(QStringLiteral("ReportFooterSection1"), SectionKind::ReportFooter, 0, 18, Totals(22, totals))
               << Vat_Figures(parts, QStringLiteral("ReportFooterSection4"), QStringLiteral("ReportFooterSection5"))
               << Section(QStringLiteral("ReportFooterSection6"), SectionKind::ReportFooter, 0, 76,
                          small("DriverCaption", "Driver :", "DriverName", "inv.drivername", 0)
                              + small("LicenceCaption", "Licence No :", "LicenseNo", "inv.LicenseNo", 12)
                              + small("FormCaption", "Against Form :", "AgainstForm", "inv.AgainstForm", 24) + Signature(56));
    d.sections << Page_Count_Footer();
    return d;
}

// The one-grid windows' invoice: the goods with a second description, their
// group and unit and the buyer's order (general goods), or their CMT (CMT
// lines); the third VAT part blanked when it is 0.
ReportDef Vat_Invoice_Document(bool cmt)
{
    // The flag chooses between two sets of columns, totals and formulas, but the band names stay
    // the same for both. That lets Prepare_Vat_Print treat the two forms alike, apart from the
    // options in Vat_Documents.
    ReportDef d = Document(QStringLiteral("inv"));
    Preset_Formulas(d, 10,
                    {{1, QStringLiteral("CompanyName")}, {2, QStringLiteral("CompanyAddress")}, {3, QStringLiteral("CompanyPhone")},
                     {4, QStringLiteral("CompanyTin")}, {5, QStringLiteral("CompanyCstNo")}, {10, QStringLiteral("AmountInWords")}});
    // SaleKind has no blank case: 1 is Cash, 2 is Debit and everything else is Credit, so a
    // TRANTYPE of 0 reads Credit here but prints nothing on the size invoice. In Goods the outer
    // Trim removes the two joining spaces when the second description is empty. ThirdPartCaption
    // is blank at 0 and goes with the amount blanked in Vat_Figures, so the band stays but prints
    // nothing.
    d.formulas << FormulaDef{QStringLiteral("TaxNumbers"),
                             QStringLiteral("\"TIN : \" & {@CompanyTin} & \"     CST No : \" & {@CompanyCstNo}")}
               << FormulaDef{QStringLiteral("PartyCity"), QStringLiteral("Trim({inv.F_CITY} & \"  \" & {inv.F_STATE})")}
               << FormulaDef{QStringLiteral("Goods"), QStringLiteral("Trim({inv.ITEMDESC} & \"  \" & {inv.DESC1})")}
               << FormulaDef{QStringLiteral("SaleKind"),
                             QStringLiteral("if {inv.TRANTYPE} = 1 then \"Cash\" else if {inv.TRANTYPE} = 2 then"
                                            " \"Debit\" else \"Credit\"")}
               << FormulaDef{QStringLiteral("ThirdPartCaption"),
                             QStringLiteral("if {inv.TAXAMT3} = 0 then \"\" else {inv.DISP_NAME3}")}
               // A CMT line counts pieces, of whatever item: they add up as pieces.
               << FormulaDef{QStringLiteral("TotalQty"),
                             cmt ? QStringLiteral("Sum({inv.qTY})") : Quantity_Total_Formula(QStringLiteral("inv"))}
               << For_Company_Formula();
    // Of the three queries it is the CMT one that selects the LQ and LD measure columns, so these
    // formulas are kept out of the general form.
    if (cmt)
        d.formulas << Cmt_Measure_Formulas(QStringLiteral("inv"));
    // The same text under a second name: TaxNumbers stands centred in the plain heading, this one
    // right-aligned in the letterpad heading, and the two objects can be told apart.
    d.formulas << FormulaDef{QStringLiteral("TaxNumbersOnLetterpad"), QStringLiteral("{@TaxNumbers}")};

    // Bands 6 and 1 make up the plain heading, 8 and 9 the letterpad one. Here band 6 comes first
    // and holds the company name, while on the size invoice band 1 does; this does no harm because
    // Prepare_Vat_Print switches the two of a pair together. Moving plain content into band 8 or 9
    // would print it on the letterpad.
    d.sections << Section(QStringLiteral("PageHeaderSection6"), SectionKind::PageHeader, 0, 22,
                          {Centred(QStringLiteral("CompanyName"), 0, 16, true)})
               << Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 0, 64,
                          {Centred(QStringLiteral("CompanyAddress"), 0), Centred(QStringLiteral("CompanyPhone"), 13),
                           Centred(QStringLiteral("TaxNumbers"), 26, 9, true),
                           Title(QStringLiteral("PlainTitleText"), QStringLiteral("TAX INVOICE"), 44)})
               // Letterpad stationery carries the company's own heading: its space stays free.
               << Section(QStringLiteral("PageHeaderSection8"), SectionKind::PageHeader, 0, 84, {})
               << Section(QStringLiteral("PageHeaderSection9"), SectionKind::PageHeader, 0, 36,
                          {Formula(QStringLiteral("TaxNumbersOnLetterpad"), 0, 0, Page_Width, 9, Qt::AlignRight, true),
                           Title(QStringLiteral("LetterheadTitleText"), QStringLiteral("TAX INVOICE"), 16)});

    const QVector<Particular> bill = {{QStringLiteral("VehicleCaption"),
                                       QStringLiteral("Vehicle / LR No :"),
                                       {Value_Field(QStringLiteral("VehicleNo"), QStringLiteral("inv.VEHICLENO"), 86, 76),
                                        Value_Field(QStringLiteral("LrNo"), QStringLiteral("inv.LRNO"), 164, 70)}},
                                      {QStringLiteral("SaleCaption"),
                                       QStringLiteral("Sale / Terms :"),
                                       {Formula(QStringLiteral("SaleKind"), 86, 0, 50),
                                        Value_Field(QStringLiteral("PayTerms"), QStringLiteral("inv.cdays"), 138, 76)}}};
    // The last row carries two captions of its own, so its caption slot is left empty and the
    // texts are placed by hand: 270 to 336, 338 to 412, 414 to 454 and 456 to 539. It ends where
    // the TIN and CST values do, at 322 + 217 = 539; widening one piece means narrowing another.
    const QVector<Particular> buyer = {{QStringLiteral("PartyTinCaption"),
                                        QStringLiteral("TIN :"),
                                        {Value_Field(QStringLiteral("PartyTin"), QStringLiteral("inv.VAT_NO"), 322, 217, true)}},
                                       {QStringLiteral("PartyCstCaption"),
                                        QStringLiteral("CST No :"),
                                        {Value_Field(QStringLiteral("PartyCst"), QStringLiteral("inv.CSTNO"), 322, 217)}},
                                       {{},
                                        {},
                                        {Text(QStringLiteral("FormCaption"), QStringLiteral("Against Form :"), 270, 0, 66),
                                         Value_Field(QStringLiteral("AgainstForm"), QStringLiteral("inv.AgainstForm"), 338, 74),
                                         Text(QStringLiteral("DriverCaption"), QStringLiteral("Driver :"), 414, 0, 40),
                                         Value_Field(QStringLiteral("DriverName"), QStringLiteral("inv.drivername"), 456, 83)}}};
    QVector<ObjectDef> details
        = Particulars(0, 84, Bill_Rows(130) + Dc_And_Order_Rows() + bill) + Particulars(270, 50, Buyer_Rows() + buyer);
    // Partypono and podate come from po_main, which the general query joins and the CMT query does
    // not. Shown on a CMT invoice, this row would name columns its data does not have.
    if (!cmt)
        details << Particulars(0, 84,
                               {{QStringLiteral("PartyOrderCaption"),
                                 QStringLiteral("Buyer's Order :"),
                                 {Value_Field(QStringLiteral("PartyOrderNo"), QStringLiteral("inv.Partypono"), 86, 76),
                                  Value_Field(QStringLiteral("PartyOrderDate"), QStringLiteral("inv.podate"), 164, 70)}}},
                               78);
    d.sections << Section(QStringLiteral("ReportHeaderSection1"), SectionKind::ReportHeader, 0, 98, details);

    // Sr, goods, group or nothing, quantity, unit or CMT, rate, per, amount.
    // A CMT line's quantity is its pieces, its CMT what the rate is for.
    Column qty = Qty_Column(0, Largest_Quantity_Width(true, cmt ? 0 : Kept_Quantity_Places), QStringLiteral("inv.qTY"), cmt ? 0 : -1, true);
    // Prepare_Vat_Print writes the table's qtyCaption to the text of this name, which is QTY for
    // the general invoice. The CMT entry leaves the option empty, so the Pcs set below stays.
    // Renaming the head here would leave that preset without its target.
    qty.head = QStringLiteral("QtyCaptionText");
    if (cmt)
        qty.caption = QStringLiteral("Pcs");
    // Designed as wide as the largest a window takes, the columns are laid
    // out as wide as this invoice's own figures (Sized_Columns); the goods'
    // words wrap in what they leave, the group's past its room.
    QVector<Column> columns = {Sr_Column(),
                               {QStringLiteral("HeadGoods"), QStringLiteral("Description of Goods"), Formula(QStringLiteral("Goods"), 0, 0, 0)}};
    // The group column exists for general goods alone and shifts what follows. The general order
    // is serial number, goods, group, quantity, unit, rate, per, amount; the CMT order is serial
    // number, goods, quantity, CMT, rate, per, amount. The indexes used further down depend on
    // this.
    if (!cmt)
        columns << Column{QStringLiteral("HeadGroup"), QStringLiteral("Group"),
                          Field(QStringLiteral("GroupName"), QStringLiteral("inv.GroupName"), 0, 0, 62), false, 62};
    columns << qty;
    if (cmt)
        columns << Column{QStringLiteral("HeadCmt"), QStringLiteral("@CmtHeading"),
                          Formula(QStringLiteral("Cmt"), 0, 0, Largest_Quantity_Width(true), 9, Qt::AlignRight)};
    else
        columns << Column{QStringLiteral("HeadUnit"), QStringLiteral("Unit"),
                          Field(QStringLiteral("UnitCode"), QStringLiteral("inv.UNITCODE"), 0, 0, 40), false, 40};
    columns << Rate_Column(0, Largest_Money_Width()) << Per_Column(0, Per_Width()) << Side_Amount_Column();
    columns = Side_By_Side(columns);
    // The quantity is read back because the earlier copy in qty was made before Side_By_Side gave
    // the columns their places. It stands at index 2 on a CMT invoice and at 3 on a general one,
    // after the group.
    qty = columns[cmt ? 2 : 3];
    const Column amount = columns.last();
    d.formulas << Per_Formula(QStringLiteral("inv"));
    // The kind of total goes with the TotalQty formula chosen above: the CMT form has a plain sum
    // of pieces and a Column_Total, the general form has Quantity_Total_Formula and a
    // Quantity_Total. Change the two choices together.
    QVector<ObjectDef> totals = {cmt ? Column_Total(qty, QStringLiteral("TotalQty"), 0) : Quantity_Total(qty, QStringLiteral("TotalQty"), 64),
                                 Stored_Total(amount, QStringLiteral("GoodsAmount"), QStringLiteral("inv.MAINAMOUNT"))};
    // Index 3 is the CMT column in this form only; in the general form the same index is the
    // quantity.
    if (cmt)
        totals << Column_Total(columns[3], QStringLiteral("TotalCmt"), 4);
    Size_Lines_By_What_They_Print(d, columns, totals);
    // The footer numbers do not mean the same as on the size invoice. Here ReportFooterSection4 is
    // the third VAT part, 5 the invoice total, 6 the words and 7 the declaration with the
    // signature; there 4 is the total, 5 the words, 6 the driver's details with the signature and
    // 7 the third part.
    const Vat_Part parts[3]
        = {{QStringLiteral("ReportFooterSection3"),
            Field(QStringLiteral("FirstPartName"), QStringLiteral("inv.DISP_NAME1"), Figure_Caption_X, 0, 130),
            QStringLiteral("FirstPart"), QStringLiteral("inv.TAXAMT1")},
           {QLatin1String(Second_Part_Section),
            Field(QStringLiteral("SecondPartName"), QStringLiteral("inv.DISP_NAME2"), Figure_Caption_X, 0, 130),
            QStringLiteral("SecondPart"), QStringLiteral("inv.TAXAMT2")},
           {QStringLiteral("ReportFooterSection4"), Formula(QStringLiteral("ThirdPartCaption"), Figure_Caption_X, 0, 130),
            QStringLiteral("ThirdPart"), QStringLiteral("inv.TAXAMT3")}};
    d.sections << Section(QStringLiteral("ReportHeaderSection2"), SectionKind::ReportHeader, 0, 18, Heads(columns))
               << Continued_Head(QStringLiteral("Invoice No :"), QStringLiteral("inv.BILLNO"), Heads(columns))
               << Section(QStringLiteral("Section3"), SectionKind::Detail, 0, 14, Cells(columns))
               << Section(QStringLiteral("ReportFooterSection1"), SectionKind::ReportFooter, 0, 18, Totals(22, totals))
               << Vat_Figures(parts, QStringLiteral("ReportFooterSection5"), QStringLiteral("ReportFooterSection6"))
               << Section(QStringLiteral("ReportFooterSection7"), SectionKind::ReportFooter, 0, 70,
                          QVector<ObjectDef>{Text(
                              QStringLiteral("Declaration"),
                              QStringLiteral("Certified that the particulars given above are true and correct."), 0, 0, 300, 8)}
                              + Signature(50));
    d.sections << Page_Count_Footer();
    return d;
}

// The rate class's printed part names, the VAT parts, the charges by name
// and the invoice's totals, as every VAT-era invoice reads them.
const QString Vat_Totals_Columns = QStringLiteral(
    "F.DISP_NAME1,F.DISP_NAME2,F.DISP_NAME3,INV_MAST.TAXAMT1,INV_MAST.TAXAMT2,INV_MAST.TAXAMT3,I1.TAXNAME AS TAXNAME1,T1AMT,"
    "I2.TAXNAME AS TAXNAME2,T2AMT,I3.TAXNAME AS TAXNAME3,T3AMT,I4.TAXNAME AS TAXNAME4,T4AMT,I5.TAXNAME AS TAXNAME5,T5AMT,"
    "I6.TAXNAME AS TAXNAME6,T6AMT,INV_MAST.AMOUNT AS MAINAMOUNT,INV_MAST.NETAMOUNT,TAXABLEAMT");

// INVTAX is joined six times, once for the name of each charge. The joins are outer because an
// invoice with, say, two charges has no match for the other four, and an inner join would then
// drop all its rows. The text is pasted between other joins, so the spaces at its ends must stay.
const QString Vat_Charges_Join = QStringLiteral(
    " LEFT JOIN INVTAX I1 ON INV_MAST.T1AUTO=I1.AUTOTRNO LEFT JOIN INVTAX I2 ON INV_MAST.T2AUTO=I2.AUTOTRNO "
    " LEFT JOIN INVTAX I3 ON INV_MAST.T3AUTO=I3.AUTOTRNO LEFT JOIN INVTAX I4 ON INV_MAST.T4AUTO=I4.AUTOTRNO LEFT JOIN INVTAX I5 ON"
    " INV_MAST.T5AUTO=I5.AUTOTRNO LEFT JOIN INVTAX I6 ON INV_MAST.T6AUTO=I6.AUTOTRNO ");

// A tax invoice of the VAT era and how its print is preset.
struct Vat_Document {
    // Serves as the report's registered name, as the name of its binding block and as the value
    // matched against the print choice's reportKey.
    QString key;
    // A plain function pointer. Vat_Invoice_Document takes a flag and does not fit it, so the
    // table wraps that call in lambdas, which must capture nothing to convert.
    ReportDef (*build)();
    QString (*sql)(qint32 id);
    bool plainPhoneWithEmail;     // plain paper's phone line names the e-mail too
    QString qtyCaption;           // the quantity column's caption; "" keeps the document's own
    QString thirdPartSection;     // the third VAT part's band, hidden at 0; "" where the document blanks the part itself
};

// A new invoice needs an entry here to be both registered and preset. The strings are built during
// static initialisation, so the table must not be used from another source file's static
// initialiser, which may run earlier.
const Vat_Document Vat_Documents[] = {
    {QStringLiteral("InvoicePrint_Size"), Size_Invoice_Document, Size_Invoice_Print_Sql, false, QString(),
     QStringLiteral("ReportFooterSection7")},
    {QStringLiteral("InvoicePrint"), [] { return Vat_Invoice_Document(false); }, Vat_Invoice_Print_Sql, true, QStringLiteral("QTY"),
     QString()},
    {QStringLiteral("InvoicePrintCMT"), [] { return Vat_Invoice_Document(true); }, Vat_Cmt_Invoice_Print_Sql, false, QString(),
     QString()},
};

// Finds the entry by exact key, or gives null for a document that is not one of these invoices,
// which the caller takes as its cue to hand the print on. The pointer leads into the static table
// and is not to be freed.
const Vat_Document *Vat_Document_Of(const QString &key)
{
    for (const Vat_Document &d : Vat_Documents)
        if (d.key == key)
            return &d;
    return nullptr;
}

} // namespace

// Gives one row per invoice line, with the header's columns repeated on each. Party, lines and
// items are joined inner: an invoice without lines gives no row, and a line whose item is gone is
// left out. HSNNo is selected here and not in the other two queries because this layout alone has
// an HSN column. The lines come in the order of their own numbers.
QString Size_Invoice_Print_Sql(qint32 id)
{
    // The masters a line or the header merely names (unit, size, rate class)
    // are joined outer, so that a saved invoice always prints its lines with
    // what it has rather than an empty page; the items' HSN is printed too.
    return QStringLiteral(
               " SELECT drivername,LicenseNo,AgainstForm,i.name as SizeName,INV_MAST.AUTOTRNO,BILLNO,BILLDATE,BILLTYPE,TRANTYPE,ORDERNO,"
               "ORDERDATE,DeliveryNo,DeliveryDate,VEHICLENO,LRNO,M.AC_NAME,F_ADD1,F_ADD2,F_ADD3,M.F_ADD4,F_CITY,F_STATE,M.VAT_NO,M.CSTNO,"
               "INV_MAST.cdays,qTY,cft,rATE,INV_SUB.AMOUNT,ITEMDESC,Inv_Sub.DESC1,")
        + Line_Unit_Columns(QStringLiteral("INV_SUB"), QStringLiteral("U")) + QStringLiteral(",")
        + Vat_Totals_Columns + QStringLiteral(",RatePer,HSNNo")
        + QStringLiteral(
               " FROM INV_MAST INNER JOIN MASTER M ON M.AUTOTRNO=INV_MAST.PARTYAUTO  INNER JOIN INV_SUB ON"
               " INV_MAST.AUTOTRNO=INV_SUB.MAINAUTO inner join ITEMMASTER ON INV_SUB.ITEMAUTO=ITEMMASTER.AUTOTRNO  LEFT JOIN UNITMAST U"
               " ON U.AUTOTRNO=INV_SUB.UNITAUTO LEFT JOIN FORMMAST F ON F.AUTOTRNO=INV_MAST.TAXAUTO")
        + Vat_Charges_Join
        + QStringLiteral(" left join lengthrangemaster i on i.autotrno=inv_sub.lrauto WHERE INV_MAST.AUTOTRNO=") + QString::number(id)
        + QStringLiteral(" Order by INV_SUB.Autotrno");
}

// Here the alias i is the item group, where the size query uses it for the length range. The id
// goes into the quantity join as well as the WHERE clause, and both must name the same invoice.
// The buyer's order is joined outer, so an invoice made without one still prints.
QString Vat_Invoice_Print_Sql(qint32 id)
{
    // An item may be saved without a unit or a group: its lines print all the
    // same, as do those of an invoice without a rate class.
    return QStringLiteral(
               " SELECT drivername,LicenseNo,INV_SUB.RatePer,Partypono,podate,AgainstForm,i.name as GroupName,INV_MAST.AUTOTRNO,BILLNO,"
               "BILLDATE,BILLTYPE,TRANTYPE,ORDERNO,ORDERDATE,DeliveryNo,DeliveryDate,VEHICLENO,LRNO,M.AC_NAME,F_ADD1,F_ADD2,F_ADD3,M.F_ADD4,"
               "F_CITY,F_STATE,M.VAT_NO,M.CSTNO,INV_MAST.cdays,qTY,rATE,INV_SUB.AMOUNT,ITEMDESC,Inv_Sub.DESC1,")
        + Line_Unit_Columns(QStringLiteral("INV_SUB"), QStringLiteral("U"))
        + QStringLiteral(",QU.QtyUnits,QU.QtyTotals,")
        + Vat_Totals_Columns
        + QStringLiteral(" FROM INV_MAST INNER JOIN MASTER M ON M.AUTOTRNO=INV_MAST.PARTYAUTO  INNER JOIN INV_SUB ON"
                         " INV_MAST.AUTOTRNO=INV_SUB.MAINAUTO inner join ITEMMASTER ON INV_SUB.ITEMAUTO=ITEMMASTER.AUTOTRNO "
                         " LEFT JOIN UNITMAST U ON U.AUTOTRNO=INV_SUB.UNITAUTO LEFT JOIN FORMMAST F ON F.AUTOTRNO=INV_MAST.TAXAUTO")
        + Vat_Charges_Join
        + QStringLiteral(" left join itemgroupmaster i on i.autotrno=itemmaster.grpauto left join po_main on"
                         " po_main.Autotrno=inv_mast.orderauto")
        + Quantity_Per_Unit_Join({.grouped = true}, id, QStringLiteral("INV_MAST.AUTOTRNO")) + QStringLiteral(" WHERE INV_MAST.AUTOTRNO=")
        + QString::number(id) + QStringLiteral(" Order by INV_SUB.Autotrno");
}

QString Vat_Cmt_Invoice_Print_Sql(qint32 id)
{
    // No unit is joined, as this layout shows a CMT column in its place. The LQ and LD columns
    // selected here depend on the two joins added near the end, one tied to the line's number and
    // the other to the invoice's, so neither join can go without its columns.
    return QStringLiteral(
               " SELECT drivername,LicenseNo,AgainstForm,INV_MAST.AUTOTRNO,BILLNO,BILLDATE,BILLTYPE,TRANTYPE,ORDERNO,ORDERDATE,DeliveryNo,"
               "DeliveryDate,VEHICLENO,LRNO,M.AC_NAME,F_ADD1,F_ADD2,F_ADD3,M.F_ADD4,F_CITY,F_STATE,M.VAT_NO,M.CSTNO,INV_MAST.cdays,qTY,cft,"
               "rATE,INV_SUB.AMOUNT,ITEMDESC,Inv_Sub.DESC1,LQ.MeasureText,LQ.OwnMeasure,LD.OwnMeasures,LD.MeasureTotals,")
        + Vat_Totals_Columns + QStringLiteral(",RatePer")
        + QStringLiteral(" FROM INV_MAST INNER JOIN MASTER M ON M.AUTOTRNO=INV_MAST.PARTYAUTO  INNER JOIN INV_SUB ON"
                         " INV_MAST.AUTOTRNO=INV_SUB.MAINAUTO inner join ITEMMASTER ON INV_SUB.ITEMAUTO=ITEMMASTER.AUTOTRNO "
                         " LEFT JOIN FORMMAST F ON F.AUTOTRNO=INV_MAST.TAXAUTO")
        + Vat_Charges_Join + Line_Quantities_Join(id, QStringLiteral("INV_SUB.Autotrno"))
        + Invoice_Load_Join(id, QStringLiteral("INV_MAST.AUTOTRNO")) + QStringLiteral(" WHERE INV_MAST.AUTOTRNO=") + QString::number(id)
        + QStringLiteral(" Order by INV_SUB.Autotrno");
}

// The comparison is exact and minds the case: "Retail" gives RETAIL INVOICE, while "retail", an
// empty text or any other type gives TAX INVOICE.
QString Vat_Invoice_Title(const QString &billType)
{
    return billType == QLatin1String("Retail") ? QStringLiteral("RETAIL INVOICE") : QStringLiteral("TAX INVOICE");
}

void Register_Vat_Invoice_Documents()
{
    static bool done = false;
    if (done)
        return;
    // The flag is set before the work starts, so a call that came back here during the
    // registration would return at once instead of registering again.
    done = true;
    // The delivery challan of every one-grid invoice, the forest pass,
    // freight note and form 402 these windows print too.
    Register_Gst_Invoice_Documents();
    for (const Vat_Document &d : Vat_Documents) {
        Register_Report_Document(d.key, d.build);
        const QString key = d.key;
        QString (*sql)(qint32) = d.sql;
        // The block keeps its own copies of the key and the query function but not of an invoice
        // id. It reads Report_Doc_Id each time it runs, so a single registration serves whatever
        // invoice was prepared last.
        Register_Binding_Block(key, [key, sql] { return Bind_Year_Document(key, sql(Report_Doc_Id)); });
    }
}

// Readies one print: registers the documents if need be, notes key and id, then sets the texts and
// the visible bands on the report's instance. The context must describe the same invoice as its
// id, because the bands are hidden by the amounts in the context while the figures printed in them
// come from the query.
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
    // The binding block takes the invoice from here, so a print bound before this line would show
    // the invoice prepared earlier.
    Report_Doc_Id = id;
    Report &rep = Report_Instance(key);
    // The report takes a formula and not a bare value, so each text passes through Formula_Text
    // first. The number n is the slot named by Preset_Formulas in the layouts.
    auto set = [&](int n, const QString &value) { rep.setFormulaText(n, Formula_Text(value)); };
    const bool letterpad = choice.kind == Print_Choice::Letterpad_Invoice;
    set(1, Company_Name);
    set(2, Company_Address);
    // The letterpad is tested first, so the e-mail option counts on plain paper alone. Of the
    // three documents InvoicePrint has that option set; the other two print just the phone number
    // there.
    if (letterpad)
        set(3, QStringLiteral(" Phone No :") + Company_Phone);
    else if (document->plainPhoneWithEmail)
        set(3, QStringLiteral("Phone No-") + Company_Phone + QStringLiteral(" E-Mail-") + Company_Email);
    else
        set(3, QStringLiteral("Phone No : ") + Company_Phone);
    set(4, Company_Gst_No);
    set(5, Company_Cst_No);
    set(10, Stored_Amount_In_Words(id, QStringLiteral("NetAmount")));
    // The two headings are exact opposites: on a letterpad bands 6 and 1 are hidden and 8 and 9
    // shown, on plain paper the reverse. All four are set on every print, so a choice left on the
    // instance by an earlier print cannot leave both headings on, or neither.
    rep.setSuppress(QStringLiteral("PageHeaderSection6"), letterpad);
    rep.setSuppress(QStringLiteral("PageHeaderSection1"), letterpad);
    rep.setSuppress(QStringLiteral("PageHeaderSection8"), !letterpad);
    rep.setSuppress(QStringLiteral("PageHeaderSection9"), !letterpad);
    if (!document->qtyCaption.isEmpty())
        rep.setText(QStringLiteral("QtyCaptionText"), document->qtyCaption);
    // Just the title in the visible heading is written; the other one sits in a hidden band and
    // can keep its old text.
    rep.setText(letterpad ? QStringLiteral("LetterheadTitleText") : QStringLiteral("PlainTitleText"), Vat_Invoice_Title(context.billType));
    // Index n is charge n + 1 in both arrays. With charges of 0, 0, 150, 0, 0 and 0 the one charge
    // band left is PageFooterSection8, that of charge 3. The test is for exactly 0, so a negative
    // charge still prints.
    for (int n = 0; n < 6; ++n)
        rep.setSuppress(QLatin1String(Charge_Sections[n]), context.charges[n] == 0);
    // taxParts counts from 0, so 1 is the second part. The first part has no such test and prints
    // even at 0.
    rep.setSuppress(QLatin1String(Second_Part_Section), context.taxParts[1] == 0);
    // The name comes from the table because the band differs by layout. ReportFooterSection7 is
    // the third part on the size invoice but the declaration and signature on the one-grid ones,
    // whose entries are therefore empty: hiding it there at 0 would take the signature off the
    // invoice.
    if (!document->thirdPartSection.isEmpty())
        rep.setSuppress(document->thirdPartSection, context.taxParts[2] == 0);
}

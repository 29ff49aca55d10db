#pragma once
// The blocks the invoices, challans and purchases are printed from, laid on
// the shared parts: the seller's heading, the rows of the bill's and the
// party's particulars, the lines table with its totals, the figure lines of
// charges and taxes, the bill's total, its amount in words, the terms and
// the signature. Each document keeps only its own rows and captions.

#include "platform/report/quantity.h"
#include "reports/parts/documentparts.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace document_parts {

// The SELECT column "SupplyPlace" of an invoice print over Inv_Mast and the
// party's Master row (alias party): the place of supply as typed, or else
// the party's state with its GST state code, the first two digits of its
// GSTIN (its stored state code when it has no GSTIN).
QString Place_Of_Supply_Column(const QString &party);

// The seller's state (the company's home state) and its GST state code
// (the first two digits of its GSTIN, else the stored code) as the heading
// prints them under its GSTIN: "State : Rajasthan, Code 08"; "" when the
// company has neither.
QString Seller_State_Line();

// The seller's heading of a tax invoice page: name, address, phone, its
// GSTIN and state, and the space letterpad stationery prints its own in.
QVector<report::SectionDef> Seller_Page_Headers();
// The fifteen fields the viewer presets on the NIL GST bill and the URD
// purchase: the seller's heading and GSTIN, the amount in words and six
// terms lines.
void Preset_Plain_Bill_Formulas(report::ReportDef &d);
// The seller's name (16-point bold), address, second address line and phone
// centred one under the other: the plain-paper heading of the bills whose
// GSTIN line stands apart.
QVector<report::ObjectDef> Seller_Heading();
// A formula line of a heading, centred over the page.
report::ObjectDef Centred(const QString &formula, double y, int fontSize = 9, bool bold = false);

// "For " and the company's name over the signature (formula "ForCompany").
report::FormulaDef For_Company_Formula();
// The party's city and state on one line (formula "PartyCity").
report::FormulaDef Party_City_Formula(const QString &table);

// ---- the particulars of the bill and of the party ----

// One row of particulars: a caption and its values on one line.
struct Particular {
    QString name; // the caption's object; "" for a row of values only
    QString caption;
    QVector<report::ObjectDef> values;
    bool bold = false; // the caption in bold (the party's)
};
// The rows one under the other, 13 points apart from top: each caption at
// x, width wide, and its values where they stand across the line.
QVector<report::ObjectDef> Particulars(double x, double width, const QVector<Particular> &rows, double top = 0);
// A value of a row: a field at x, width wide.
report::ObjectDef Value_Field(const QString &name, const QString &source, double x, double width, bool bold = false);
// The invoices' own rows over the table "inv", captions 84 points wide and
// values from 86: the bill's number (in bold) and date, width wide; the
// challan's and the order's numbers and dates; the vehicle and the
// transport, width wide.
QVector<Particular> Bill_Rows(double width);
QVector<Particular> Dc_And_Order_Rows();
QVector<Particular> Transport_Rows(double width);
// The buyer: the caption "Buyer :" and his name in bold, his two address
// lines and his city, values 217 points wide from 322.
QVector<Particular> Buyer_Rows();
// The buyer's GSTIN (in bold) and the place of supply, captioned as the rows
// they follow.
Particular Gstin_Row();
Particular Supply_Row();
// "Reverse Charge : No" under the place of supply of a tax invoice.
Particular Reverse_Charge_Row();
// The delivery challans' rows over the table "dc", captions 90 points wide:
// the challan's and the invoice's numbers and dates; the vehicle with its
// LR and the transport; the party "To :" with his address, the city given
// and his GSTIN, values 237 points wide from 302.
QVector<Particular> Challan_Rows();
QVector<Particular> Challan_Transport_Rows();
QVector<Particular> Challan_Party_Rows(const report::ObjectDef &city);
// Those rows placed: captions 50 points wide ending where the values begin,
// so that "GSTIN :" reads whole on its line beside the party's GSTIN.
QVector<report::ObjectDef> Challan_Party_Particulars(const QVector<Particular> &rows);

// ---- the lines table ----

// The line's number, first at the margin ("Sr").
parts::Column Sr_Column(double height = 12);
// The columns most lines tables have, over "inv" unless named: the goods,
// their HSN (no wider than `width` or eight digits, a longer code breaking
// at its edge),
// the quantity, the rate and the line's amount (to the margin).
parts::Column Goods_Column(double x, double width, const QString &source = QStringLiteral("inv.ITEMDESC"));
parts::Column Hsn_Column(double x, double width, const QString &source = QStringLiteral("inv.HSNNo"));
// Each quantity as kept (parts::Kept_Quantity), with its own decimals and
// no fewer than `fewest`, grouped where asked.
parts::Column Qty_Column(double x, double width, const QString &source = QStringLiteral("inv.qTY"), int fewest = -1,
                         bool grouped = false);
// The rate as kept (parts::Kept_Rate): 987.6543 reads "987.6543".
parts::Column Rate_Column(double x, double width, const QString &source = QStringLiteral("inv.rATE"));
// The quantity each line's rate is for ("Per"), beside the rate: a rate of
// 9,250.00 per 100 kilograms reads "9,250.00  100". The line's Rate Per Qty
// as keyed; none, or 0, prices the line per one, as its amount was worked
// out, and prints 1. The column prints formula "LinePer" (Per_Formula over
// the lines' table) at body size, from the left of its column.
parts::Column Per_Column(double x, double width);
report::FormulaDef Per_Formula(const QString &table, const QString &field = QStringLiteral("RatePer"));
parts::Column Amount_Column(double x, const QString &source = QStringLiteral("inv.AMOUNT"));
// The line's amount as the last of columns placed Side_By_Side.
parts::Column Side_Amount_Column(const QString &source = QStringLiteral("inv.AMOUNT"));
// The unit of each line's quantity, beside it ("Unit", no wider than
// `width`: a longer unit's words wrap), and what a line of
// pieces measures with its unit (Line_Quantities_Join's MeasureText), to
// the right of its box, under the caption given.
parts::Column Unit_Column(double x, double width, const QString &source);
// The room of the unit beside a challan's or Form 402's quantity, where
// the goods leave plenty: a firm's code of ten letters ("BORI-50KG") reads
// on one line.
constexpr double Paper_Unit_Width = 60;
parts::Column Measure_Column(double x, double width, const QString &source, const QString &caption = QStringLiteral("Measure"));
// The challans' item code (70 points at the margin) and description (from 72).
parts::Column Item_Code_Column(const QString &source = QStringLiteral("dc.ItemCode"));
parts::Column Description_Column(double width, const QString &source = QStringLiteral("dc.ItemDesc"));
// The room a figure of a line needs at body size, at the largest a window
// takes (Largest_Figure): a rate or amount (two decimals, grouped), a
// quantity as kept to the decimals of the column it is keyed in (grouped
// where its print groups it; pieces are keyed whole), and a rate's per as
// firms key it ("99999.99", printed plain). A column whose bold total has
// a total of its left neighbour beside it takes the bold figure's room.
double Largest_Money_Width();
double Largest_Quantity_Width(bool grouped, int places = report::Kept_Quantity_Places, bool bold = false);
double Per_Width();
// The lines' columns side by side across the page in the order given, as
// designed: each as wide as its cell is, the one of width 0 (the goods,
// whose words wrap) taking the room the others leave (marked as the one
// that fills), so that the last reaches the right margin. As the document
// is laid out, Sized_Columns sizes them anew by what it prints.
QVector<parts::Column> Side_By_Side(QVector<parts::Column> columns);
// The lines' columns as placed by Side_By_Side, sized as the document
// prints (report::ColumnsDef): each column as wide as its caption, its
// lines and the objects given that end within it (its totals, a second
// line under the goods) print at their sizes, the goods taking what the
// others leave, two digits' width between any two; an everyday bill's
// goods read on one line, and the largest figures a window takes still
// print whole. Size_Lines_By_What_They_Print sets them on the document,
// with its last line kept on the page of its totals.
report::ColumnsDef Sized_Columns(const QVector<parts::Column> &columns, const QVector<report::ObjectDef> &more = {});
void Size_Lines_By_What_They_Print(report::ReportDef &d, const QVector<parts::Column> &columns,
                                   const QVector<report::ObjectDef> &more = {});
// A challan's lines: the captions over the columns (a 16-point band, and
// again on each later page under the number of the given caption and
// field), the lines, and the foot holding the totals and the signatures.
QVector<report::SectionDef> Challan_Lines(const QVector<parts::Column> &columns, const QVector<report::ObjectDef> &foot,
                                          double footHeight = 70, const QString &numberCaption = QStringLiteral("Challan No :"),
                                          const QString &numberSource = QStringLiteral("dc.DeliveryNo"));
// The totals under the lines in bold, 2 points down: "Total" at x, then each
// total given.
QVector<report::ObjectDef> Totals(double x, QVector<report::ObjectDef> totals);
// The formula of that name totalled under a column's values.
report::ObjectDef Column_Total(const parts::Column &column, const QString &formula, int decimals = -1);
// A stored total (two decimals) under a column's values.
report::ObjectDef Stored_Total(const parts::Column &column, const QString &name, const QString &source);

// The unit a line's quantity is printed beside: the unit joined as `unit`
// by its `written` column (its Code or Name), named by the measure the line
// was keyed in (`line`.KeyedIn, else the unit's measure) where that
// spelling says the other volume (Printed_Unit_Name): two cubic metres
// keyed after a unit "CU.FT" moved to cubic metres print "2 CMT".
QString Line_Unit_Sql(const QString &line, const QString &unit, const QString &written);
// The same of a line that keeps no measure of its own: its unit's.
QString Unit_Printed_Sql(const QString &unit, const QString &written);
// The select columns a GST tax invoice's print reads of each line over
// INV_MAST, INV_SUB, the line's unit as U and charges 1, 2, 4 and 5 as I1...:
// the quantity, rate, amount, goods and second description, the unit
// (Line_Unit_Columns), the GST rates and parts, those charges by name and
// amount, the goods' and the bill's amounts.
QString Gst_Invoice_Columns();
// A print's select columns UNITCODE and UNITNAME: the line's unit by its
// code and by its name, each named by the measure the line was keyed in.
QString Line_Unit_Columns(const QString &line, const QString &unit);

// Quantities are added only within a unit: 10.5 CFT and 12 NOS make no 22.5.
// The join gives each row of a document's print the count of units its
// lines are in ("QtyUnits") and each unit's total before its printed name
// (Line_Unit_Sql), a unit's lines keyed in two measures totalled apart,
// units in the order of those names ("QtyTotals": "10.5 CFT + 12 NOS", each figure
// held to its unit by a no-break space, so that a total wrapping onto a
// second line breaks only between units). `key` is the print's column of
// the document's key.
struct Quantity_Lines {
    QString table = QStringLiteral("Inv_Sub"); // the lines: MainAuto, ItemAuto, Qty and their own UnitAuto
    bool itemUnit = false; // a line's unit is its item's, not its own
    bool keyedIn = true;   // the lines keep the measure they were keyed in (KeyedIn)
    // Each unit's total as the quantity column shows a quantity: grouped by
    // three, with no fewer decimals than `fewest`.
    bool grouped = false;
    int fewest = -1;
};
QString Quantity_Per_Unit_Join(const Quantity_Lines &lines, qint32 id, const QString &key);
// An invoice's lines, each in its own unit or its item's where `itemUnit`.
QString Quantity_Per_Unit_Join(qint32 invoiceId, bool itemUnit, const QString &invoiceKey);
// The quantity total of a print with that join over `table`: the sum where
// the lines are in one unit, each unit's total where they are in several.
QString Quantity_Total_Formula(const QString &table);
// That total under the quantity column, reaching left to `from` for the
// units' totals; a sum of one unit prints as the column prints its lines.
report::ObjectDef Quantity_Total(const parts::Column &column, const QString &formula, double from);

// ---- each quantity with its unit ----

// What each line of the invoice carries, each quantity in its own unit as
// the stock's unit rule tells it (reports/trading/tradingfills.h): a line of
// sawn sizes or round logs (a length range's) and a line of the invoices
// keyed in cubic metres count their pieces in Qty and measure the goods in
// their CFT column, in cubic feet or, keyed in metres, in cubic metres, or
// in the item's own unit where that is neither a volume nor a count (a CMT
// line of nails gives kilograms); any other line gives its Qty in its own
// unit, in the measure it was keyed in where its unit's measure changed
// since (KeyedIn). Joined as LQ on each line of a print (`lineKey`: the
// print's column of Inv_Sub.Autotrno), it gives:
// - QtyUnit: the unit of the line's Qty: "Pcs" for pieces, else its unit's
//   code, or the measure the Qty is in where that code names the other
//   volume (Printed_Unit_Name);
// - MeasureText: a measuring line's CFT column with its unit, held together
//   ("59.420 CFT", "0.8125 CMT", "86.7500 KGS"); null on other lines;
// - OwnMeasure: 1 where that measure is in the item's own unit, else 0.
QString Line_Quantities_Join(qint32 invoiceId, const QString &lineKey);

// The quantity total of an invoice's paper that names each line's quantity
// by what it counts (Line_Quantities_Join's QtyUnit), joined as QU on the
// print's column of the invoice's key as Quantity_Per_Unit_Join is: a line
// of pieces counts pieces whatever measure its volume was keyed in, so
// that the pieces of a bill make one total.
QString Quantity_Per_Printed_Unit_Join(qint32 invoiceId, const QString &key);
// A delivery challan of an invoice, a line a row: the columns given, then
// the bill's, its party's and each line's (its goods, its quantity with
// the unit it counts, what a line of pieces measures), the totals of
// Quantity_Per_Printed_Unit_Join and the load (Load_Columns); over the
// invoice, its lines, items, units, party and rate class, and the joins
// given.
QString Invoice_Challan_Sql(qint32 invoiceId, const QString &columns, const QString &joins = QString());

// The load an invoice carries, on one row joined as LD on the print's
// column of the invoice's key: its volume in cubic feet, the lines keyed in
// cubic metres and those in a volume unit converted as the stock converts
// them ("244.996 CFT"), its pieces ("33 Pcs") and each other unit's total
// ("86.75 KGS + 12 NOS"), each null where there is none, and all three on
// one line ("244.996 CFT, 33 Pcs"); and, for the invoices keyed in cubic
// metres, the measures totalled unit by unit ("2.5000 CMT + 86.7500 KGS")
// with the count of lines measured in an item's own unit. A figure and its
// unit are held together by no-break spaces. Load_Columns are its columns
// for the print's select list.
QString Invoice_Load_Join(qint32 invoiceId, const QString &key);
// The same of a delivery challan's pieces (delivery_Sub): their cubic feet
// and their pieces.
QString Challan_Load_Join(qint32 challanId, const QString &key);
QString Load_Columns();
// The CMT column of the invoices keyed in cubic metres over the table with
// both joins: its heading ("CmtHeading"), each line's measure ("Cmt") and
// their total ("TotalCmt"). Where every line measures cubic metres, those
// under "CMT"; where a line measures in its item's own unit, every line's
// measure with its unit under "Measure", and each unit's total.
QVector<report::FormulaDef> Cmt_Measure_Formulas(const QString &table);
// "Total Load :" and the load on one line, wrapping where it must, y points
// down a foot band.
QVector<report::ObjectDef> Load_Line(const QString &table, double y);

// ---- the figures under the lines ----

// Captions of the figure lines stand at 300, 130 points wide; the figures
// from 440 to the right margin.
constexpr double Figure_Caption_X = 300;
constexpr double Figure_X = 440;
constexpr double Figure_Width = parts::Page_Width - Figure_X;
report::ObjectDef Figure_Caption(const QString &name, const QString &text);
// A stored amount as a figure: two decimals, grouped, to the right.
report::ObjectDef Figure(const QString &name, const QString &source);
// A caption and its figure on one 14-point line of the report's footer,
// both in bold where asked.
report::SectionDef Figure_Line(const QString &section, report::ObjectDef caption, report::ObjectDef figure, bool bold = false);
// Charge n (1-6) by its name and amount (TAXNAMEn, TnAMT of the table).
report::SectionDef Charge_Line(const QString &section, int n, const QString &table = QStringLiteral("inv"));
// The three GST parts of a bill at its own rates (rates 1 to 3 of the
// table): the captions "CGST @ 9.00 %", "SGST ..." and "IGST ..." (formulas
// "Cgst", "Sgst" and "Igst" with the suffix given) and the parts' amounts,
// each in its band of the three given.
QVector<report::FormulaDef> Rate_Caption_Formulas(const QString &suffix, const QString &table);
QVector<report::SectionDef> Rate_Part_Lines(const QStringList &sections, const QString &suffix, const QString &table);
// The bill's total in 10-point bold on a 20-point line.
report::SectionDef Net_Line(const QString &section, const QString &caption, const QString &name, const QString &source);
// "Amount in words :" and the words (formula "AmountInWords") after it,
// wrapping within the page.
QVector<report::ObjectDef> Words_Objects();
report::SectionDef Words_Line(const QString &section);

// ---- the foot of the bill ----

// Terms lines (formulas "Terms1"...) in 8 points on the left half, step
// points apart.
QVector<report::ObjectDef> Terms(int count, double step);
// "Authorised Signatory" on the right half, y points down; with the
// signature, "For" and the company's name (formula "ForCompany") over it at
// the top of the band.
report::ObjectDef Signatory(double y);
QVector<report::ObjectDef> Signature(double y);
// "Receiver's Signature" on the left, y points down.
report::ObjectDef Receiver(double y);

// ---- the GST tax invoice ----

// The tax invoice of the GST windows under the seller's heading: the title,
// the particulars, the lines with their totals, charges 1 to 3, the taxable
// value, the central, state and integrated GST lines, charges 4 to 6 (the
// first design's 1 to 3 after the tax as well), the total, the amount in
// words, the terms and the signature.
struct Gst_Invoice_Layout {
    report::SectionDef particulars;
    QVector<report::ObjectDef> heads, cells, totals;
    report::ObjectDef taxableValue;
    const char *const *chargeSections; // charges 1 to 6
    const char *const *chargeSectionsAfterTax = nullptr; // charges 1 to 3 again
    report::SectionDef words;
    // The captions' band and a line's, each before its texts grow.
    double headHeight = 18, lineHeight = 14;
};
QVector<report::SectionDef> Gst_Invoice_Sections(const Gst_Invoice_Layout &layout);
// Its formulas after the presets: the buyer's city, the GST parts' captions
// given and their amounts, the document's own, then the signature's and the
// letterpad's.
QVector<report::FormulaDef> Gst_Invoice_Formulas(const QString &cgstCaption, const QString &sgstCaption,
                                                 const QString &igstCaption, const QVector<report::FormulaDef> &own);

// Binds the rows of sql on the year's database to the shared instance of the
// report, fresh, and answers it for the viewer.
report::Report *Bind_Year_Document(const QString &report, const QString &sql);

} // namespace document_parts

#pragma once
// The kinds of line the stock reads, listed once: the valuation adds them
// up (reports/trading/tradingfills.h), a change of a unit's measure gives
// each line the measure it was keyed in (masters/unitlines.h), and the year
// end carries the closing they make (maintenance/yearend.h). A kind of line
// left out of one of them would be read in a unit's new measure unconverted.
//
// Besides these lines the stock reads each item's opening (ItemMaster's
// OpQty). Orders and challans move no stock, and neither do the VAT-era
// purchase window's lines (PurSub): the stock reads none of them.
//
// A line's quantity is its CFT where its table keeps one and the line fills
// it, its Qty otherwise (and always for an item counted in pieces). Its
// KeyedIn names the measure that quantity was keyed in once its unit's
// measure changed under it; a volume without one is in the measure its
// window heads it, a Qty without one in its unit's measure.

#include <QString>

// What a line table keeps in its CFT column beside the Qty.
enum class Volume_Column {
    None,    // no such column: the Qty is in the item's unit
    Metres,  // cubic metres, whatever the bill
    By_Bill, // cubic metres on the bills keyed in cubic metres, cubic feet on the others
};

struct Stock_Line_Kind {
    const char *lines;   // the line table, as the statements spell it
    const char *headers; // and its header table
    const char *code;    // the stock ledger's kind of row
    bool receipt;        // purchases and credit notes come in
    bool atCost;         // moves stock at the cost, not at its amounts
    Volume_Column volume;
};

// The GST purchase window keeps its CMT column in CFT; the invoice windows
// keep cubic feet there (sawn sizes, round logs), but for those keyed in
// cubic metres, and the goods window keeps none (its Qty is the quantity).
// Credit and debit notes count their Qty.
inline constexpr Stock_Line_Kind Stock_Line_Kinds[] = {
    {"Pur_Sub", "Pur_Mast", "PB", true, false, Volume_Column::Metres},
    {"Inv_Sub", "Inv_Mast", "SB", false, true, Volume_Column::By_Bill},
    {"Cr_Sub", "Cr_Mast", "CN", true, true, Volume_Column::None},
    {"Db_Sub", "Db_Mast", "DN", false, false, Volume_Column::None},
};
inline constexpr const Stock_Line_Kind &Stock_Purchase_Lines = Stock_Line_Kinds[0];
inline constexpr const Stock_Line_Kind &Stock_Sale_Lines = Stock_Line_Kinds[1];

// Whether a line (its table as `lines`, its bill's BillMode as `billMode`)
// counts its CFT rather than its Qty, for an item not counted in pieces.
QString Line_Counts_Volume_Sql(const Stock_Line_Kind &kind, const QString &lines);

// Whether a line's volume is in cubic metres as the windows head it: every
// purchase line, and the lines of the invoice windows keyed in cubic
// metres, which save their bills with BillMode 3. The round-wood window of
// the VAT era saves its bills with BillMode 3 too, but measures its logs in
// cubic feet and builds each line within a length range, which the metre
// windows' lines never carry.
QString Headed_In_Metres_Sql(const Stock_Line_Kind &kind, const QString &lines, const QString &billMode);

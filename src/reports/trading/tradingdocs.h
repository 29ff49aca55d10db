#pragma once
// The documents of the trading reports and the viewer's binding of each:
// the goods, purchase, sale and RCM registers, the tax-class registers of
// the VAT forms, the party-wise monthly analysis, the party-wise and
// item-wise line reports, the stock summaries, the stock ledgers, Form
// 201C, the GST return summaries and the depreciation schedule.
//
// What the report window presets on a document (formula fields by
// position, the record selection formula, the grouping field, texts and
// hidden objects) is read by the document as it runs. The viewer adds the
// company heading and the rows; where it selects the rows of a period
// itself, the window hands it the period here.

#include <QDate>
#include <QString>

namespace report {
class Report;
}

// The period of the report being requested, for the viewer's own queries
// (the purchase, sale and RCM registers and the GST reports).
extern QDate Trading_Report_From;
extern QDate Trading_Report_To;

// Registers every document and binding block of the trading reports.
void Register_Trading_Reports();

// Formula-field positions and object names the report window sets.
namespace trading {
// The party-wise and item-wise documents ItemDetail and ItemSummary.
constexpr int Line_Date1 = 6, Line_Date2 = 7;
extern const char *const Group_Area;         // "GH1"
extern const char *const Title_Object;       // "Title"
extern const char *const Group_Label;        // ItemDetail: "Item :" or "Party :"
extern const char *const Column_Heading;     // ItemDetail: "Party Name" or "Item Desc"
extern const char *const Summary_Heading;    // ItemSummary: "Item :" or "Party :"
extern const char *const Group_Party_Name;   // the group's line: the party's name
extern const char *const Group_Item_Name;    // the group's line: the item's name
extern const char *const Detail_Item_Desc;   // ItemDetail's line: the item's description
extern const char *const Detail_Party_Name;  // ItemDetail's line: the party's name
// Groups the lines of ItemDetail or ItemSummary by a field of their rows
// (the item's or the party's), the group's quantity total with them.
void Group_Lines_By(report::Report &rep, const QString &field);
// Shows the names and headings of the lines' grouping on ItemDetail
// (detail) or ItemSummary: the party's name by party, else the item's.
void Show_Group_Names(report::Report &rep, bool party, bool detail);
// The rate ItemDetail prints on a line. A line printed as its bill keeps
// it (rateKept: its own quantity, its rate for one of it) prints its rate
// as kept, with its own decimals, two to four: the bill's rate, whatever
// rounding made its amount. Any other line prints a rate such that its
// printed quantity at it gives its printed amount to the paisa: the line's
// rate for that quantity (two decimals) where it does, else the amount over
// the quantity to the fewest decimals, two or more, that do. Such a line's
// rate is keyed per 100 or per a cubic metre of pieces counted, or its
// quantity was put into the other volume, so its own rate seldom
// reproduces it. No rate where no quantity is printed beside an amount: "".
QString Printed_Line_Rate(double amount, double quantity, double rate, bool rateKept = false);
} // namespace trading

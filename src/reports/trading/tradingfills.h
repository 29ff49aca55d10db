#pragma once
// The scratch tables the trading reports are read from, filled for one
// workstation: the inward goods register, the item stock summary and the
// item stock ledger. Each table is declared once for every workstation of
// the company-year; a fill writes into its session's own copy of it
// (core/scratch.h), so the documents read it on the fill's connection. Each
// row carries its owner key, and every reader reads only those. A fill runs
// in one transaction, so a failure leaves the owner's earlier rows as they
// were, and reads the books by one statement of it (core/booksmoment.h):
// its rows are those of one moment's books, every document whole or
// absent, the documents held in Edit at that moment left out.
//
// Quantities are in each item's unit (Count_Unit_Sql); stock is valued at
// cost (Stock_Valuation_Sql).

#include "platform/db.h"
#include "reports/ledger/ledgerreports.h"
#include "schema/unitmeasures.h"

#include <QDate>
#include <QString>
#include <QVector>

// The chosen rows of a master travel through the database: this
// workstation's marker in their branchstr column. "All" strips the marker
// from every row and marks every row, both in one statement; the statements
// read the table as Master or ItemMaster spell it.
enum class Marked_Table { Ledgers, Items };
QString Strip_Marker_Sql(Marked_Table table, const QString &marker);
QString Mark_Every_Row_Sql(Marked_Table table, const QString &marker);
void Mark_Every_Row(db::Connection &conn, Marked_Table table, const QString &marker);

// The condition on an item's marker column as the statements write it.
QString Marked_Item_Condition(const QString &marker);

// The purchase vouchers and bills of the period: one row per voucher (its
// quantity in Qty, no unit: UnitCode null) and, for each bill, one row per
// unit its goods are in (Purchase_Bill_Quantities_Sql): the bill's quantity
// of that unit in CMT, the unit as its figures are printed in UnitCode
// (Printed_Unit_Name; '' for items kept without a unit), no voucher
// quantity; a bill without lines one row of no quantity.
void Fill_Inward_Register(db::Connection &conn, const QString &owner, const QDate &from, const QDate &to);

// One row per marked stock item: its stock for the period, both ends
// included, as Stock_Valuation_Sql gives it. With markEveryItem the fill
// is of every stock item and then marks every item ("All"), in a
// transaction of its own (a fill that fails marks nothing). Raises
// std::runtime_error naming the item and the bill, and writes nothing, where
// an item's lines cannot be counted in its unit.
//
// Fills of one table run one after another across workstations; the lock
// is taken before the transaction, so a fill never waits for it while
// holding rows another fill reads.
void Fill_Item_Summary(db::Connection &conn, const QString &owner, const QString &marker, const QDate &from,
                       const QDate &to, bool markEveryItem = false);

// The stock ledger of the marked stock items: an opening row per item
// ("OP", "OPENING STOCK") and one row per item, kind and bill number of the
// period: "PB" purchases and "CN" credit notes as receipts, "SB" sales and
// "DN" debit notes as issues. Bills sharing a number that carry the item are
// one row, with the party and date of the first of them; a bill of that
// number without the item lends it neither. The opening row holds the
// opening and the cost (CostRate) of Stock_Valuation_Sql; purchases and
// debit notes carry their amounts, sales and credit notes their quantity at
// that cost, each row to the paisa, and a row "CA" on the period's last day
// after its bills holds what the cost comes to beyond them (CostAdjust), so
// every row foots and an item's balance closes at the summary's closing
// value. Refuses lines it cannot count as Fill_Item_Summary does.
void Fill_Item_Detail(db::Connection &conn, const QString &owner, const QString &marker, const QDate &from,
                      const QDate &to, bool markEveryItem = false);

// The stock ledger as the report window asks for it: the rows Fill_Item_Detail
// writes, read while they are still being made, as General_Ledger_Rows
// reads the ledger's. The first marked items in the ledger's order, as many
// as bring lines of the period enough for more than a page (reach: lines
// counted up to rows, among so many items at the most), are filled here on
// conn, their lines read by their items, and their rows come at once; the
// rest come from the fill of every marked item, made meanwhile on a
// connection of its own. Where every marked item was looked at, they alone
// are filled here. With markEveryItem every item is marked first, in a
// transaction of its own: the other connection must see the marks. Letting
// go of the read or its rows before the whole fill is done stops that fill.
Rows_Read Stock_Ledger_Rows(db::Connection &conn, const QString &owner, const QString &marker, const QDate &from, const QDate &to,
                            bool markEveryItem = false, const Ledger_Head &reach = Ledger_Head());
// The report window hands the read to the stock ledger's documents, which
// take it for their next layout (none: they read their own statement).
void Keep_Stock_Ledger_Rows(Rows_Read read);
Rows_Read Take_Stock_Ledger_Rows();

// Whether a unit counts things (its measure is Pieces) rather than
// measuring them, as the statements test it for a unit row joined under
// `alias`.
//
// A line's quantity in its item's unit: a sawn or round-wood line keeps its
// pieces in Qty and its volume (or the measure the window priced) in CFT;
// under a counting unit it counts its pieces, under any other unit its CFT;
// a line without one (and a line table without the column) counts its Qty.
// The stock fills, the HSN sheet and the sale line reports all follow this
// rule. What a unit measures is the measure kept with it in the Unit Master
// (schema/unitmeasures.h), never its spelling. Only the two volumes are
// converted, one into the other: a purchase's CFT column holds the GST
// purchase window's cubic metres, and so does a sale's on the invoices
// keyed in cubic metres; an item whose unit measures cubic feet takes cubic
// metres times 35.3147, one whose unit measures cubic metres cubic feet
// divided by it, each converted line whole in the stock and to the
// thousandth in a document that prints it line by line; an item whose unit
// is counted as keyed (KGS, SFT, SET, a unit of the firm's own) takes every
// line as keyed. A line giving an item counted in pieces a volume without
// pieces cannot be counted.
QString Count_Unit_Sql(const QString &alias);
// A sale line's volume (the line table as `lines`, its bill's BillMode as
// `billMode`) in the unit of its item, whose unit row is joined as `unit`:
// as the stock counts it.
QString Sale_Volume_In_Item_Unit_Sql(const QString &lines, const QString &billMode, const QString &unit);
// A purchase line's volume (the line table as `lines`) in the unit of its
// item, whose unit row is joined as `unit`: as the stock counts it.
QString Purchase_Volume_In_Item_Unit_Sql(const QString &lines, const QString &unit);
// A line's Qty (the line table as `lines`) in the unit of its item, whose
// unit row is joined as `unit`: as the stock counts a line that keeps no
// volume, converted from the volume it was keyed in (KeyedIn) where its
// unit's measure changed since.
QString Qty_In_Item_Unit_Sql(const QString &lines, const QString &unit);

// What a unit measures, as the rule above tells it for a unit row joined as
// `alias`: the number of its Unit_Measure (no unit row at all Keyed). The
// documents that give each quantity with its unit read their units through it.
QString Unit_Measure_Sql(const QString &alias);
// Whether a sale line (the line table as `lines`, its bill's BillMode as
// `billMode`) keeps cubic metres in its CFT column, as the rule above
// reads it: the lines of the invoices keyed in cubic metres.
// A line whose unit's measure changed since it was keyed keeps the
// measure it was keyed in (KeyedIn); the windows' heading alone, whatever
// the line was kept in: Sale_Headed_In_Metres_Sql.
QString Sale_Keyed_In_Metres_Sql(const QString &lines, const QString &billMode);
QString Sale_Headed_In_Metres_Sql(const QString &lines, const QString &billMode);
// A volume in cubic metres as cubic feet, to the thousandth: the rule's one
// conversion.
QString Cubic_Feet_Of_Metres_Sql(const QString &metres);

// Every item the condition keeps (on the item master as "itemmaster") with
// its stock for the period from..to valued at cost, as one statement to
// select from: the stock summary, the stock ledger, Form 201C and the year
// end's carry all value stock through it, so none can differ. Tables of
// `database` (empty: the connection's own); among items (ids,
// comma-separated) the lines are read by their item.
//
// Quantities are in each item's unit (Count_Unit_Sql), values to the
// paisa, half away from zero, so every value is the one the documents print
// and each row adds across:
// - OpQty, OpValue: the stock before From, valued at the cost of the year
//   up to the day before From (as a period ending then closes it); without
//   lines before From, the item master's opening;
// - PurQty, PurValue, SaleQty, SaleValue, CrQty, CrValue, DbQty, DbValue:
//   the period's lines of each kind at their own quantities and amounts;
// - CostRate: the weighted average cost of the year from its first day to
//   To, whatever the From: the item master's opening and the purchases net
//   of the debit notes, their value over their quantity. An opening below
//   nothing is a hole the purchases fill first, so they alone make the
//   cost; where nothing was bought into a stock not above nothing the last
//   cost known stays, the opening's own, else 0, and NoCostBasis is 1;
// - ClQty = OpQty + PurQty + CrQty - SaleQty - DbQty, ClValue = ClQty x
//   CostRate: stock sold out is worth nothing, stock below nothing is
//   valued at the same cost;
// - RecQty, RecValue: purchases at their amounts and credit notes at cost;
//   IssueQty, IssueValue: debit notes at their amounts and the rest at
//   cost, IssueValue = OpValue + RecValue - ClValue to the paisa;
// - CostBase, CreditBase, CostAdjust: what the stock ledger's rows at
//   amounts come to (the opening at its cost unrounded, PurValue -
//   DbValue), which its sales at the cost go on from, and its credit notes
//   after the sales (CostBase - SaleQty x CostRate); and what the cost comes
//   to beyond all its rows (the issues before From at the year's cost
//   rather than at the cost they went at, a hole at the opening filled at
//   the purchases' cost), an issue: nothing where neither is;
// - Uncounted: the first bill of a line the item's unit cannot count
//   ("purchase bill P-7 of 04/05/2019"), "" for none.
// - OpParty: what the stock ledger's opening says it is: "OPENING STOCK",
//   or after lines of the year "OPENING AT YEAR'S COST TO" the day before
//   From;
// Also Autotrno, ItemCode, ItemDesc, HSNNo and the item's own OpRate.
// The documents held leave their lines out.
QString Stock_Valuation_Sql(db::Connection &conn, const QString &database, const QDate &from, const QDate &to,
                            const QString &itemCondition, const QString &items = QString(), const Held_Out &held = Held_Out());

// Every stock item's closing at `to`, valued for the period from..to, from
// the tables of `database` (empty: the connection's own), one row per stock
// item in the order of their numbers. Refuses lines it cannot count as
// Fill_Item_Summary does.
struct Stock_Closing_Row {
    qint64 item = 0;
    QString code, description;
    double quantity = 0;
    double value = 0;
};
QVector<Stock_Closing_Row> Stock_Closing(db::Connection &conn, const QString &database, const QDate &from, const QDate &to);

// An item as the stock notes name it: "TEAK Teak logs: -3.000, value
// -300.00".
QString Stock_Item_Note(const QString &code, const QString &description, double quantity, double value);

// The items of the owner's stock summary that hold stock at a cost kept for
// want of a purchase (NoCostBasis), as Stock_Item_Note names them.
QStringList Items_Without_Cost(db::Connection &conn, const QString &owner);

// The settings a statement over a year's document lines runs under (in
// front of it, ending in "FOR "): its joins through hashes of their keys and
// its grouped rows held in memory, each sized to the year's lines so that
// a hash is filled once and the table after it read once however large the
// year (a fixed size took one more reading of the bills for every few
// hundred thousand lines, and grouped rows past the server's default
// memory went to disk: a year four times as large took ten times as
// long). Read from the tables of `database` (empty: the connection's own).
QString Year_Lines_Read_Settings(db::Connection &conn, const QString &database = QString());

// What the report viewer reads back of one owner's rows. The inward
// register's carry DocOrder, one number for each voucher's or bill's rows,
// in the order the documents were written.
QString Inward_Register_Rows_Sql(const QString &owner);
// The stock summary's rows carry, beside the quantities as kept, each as the
// summaries print it (PrintedOpQty, PrintedPurQty, PrintedCrQty,
// PrintedSaleQty, PrintedDbQty, PrintedRecQty, PrintedIssueQty,
// PrintedClQty): the opening and the closing to the fourth decimal, and
// each movement as the step between the balances, so taken, before and
// after it, in the order opening, purchases, credit notes, sales, debit
// notes. A row then foots as printed (opening + received - issued =
// closing), a quantity keyed to four decimals prints its own figure, and
// the closing is the stock ledger's last balance.
QString Item_Summary_Rows_Sql(const QString &owner);
QString Item_Detail_Rows_Sql(const QString &owner);

// A date as the statements write it: 'yyyy-MM-dd' without the quotes.
QString Sql_Date(const QDate &date);

#pragma once
// The rows the report viewer feeds to the trading reports, one statement
// per report key. Queries that select a period themselves take it as
// arguments; the others hand over every row of the year and leave the
// period and the chosen rows to the document's record selection formula.
// Every query leaves out the documents held (core/editholds.h).

#include "core/editholds.h"

#include <QDate>
#include <QString>

// "B2B", "B2CDetail", "GST1", "GSTR3b3_1", "GSTR3b3_2"; "" for another key.
QString Gst_Report_Sql(const QString &key, const QDate &from, const QDate &to, const Held_Out &held = Held_Out());
// Of the documents open in Edit, those the GST report of the key would
// count, were they saved (by their stored rows, whatever the period).
Held_Scope Gst_Report_Holds(const QString &key);

// The purchase (1), sale (2) and reverse-charge (7) registers: the
// documents of the period whose account ledger carries the marker.
QString Purchase_Register_Sql(int subMode, const QString &marker, const QDate &from, const QDate &to,
                              const Held_Out &held = Held_Out());
QString Purchase_Register_Title(int subMode); // "Purchase Register From Date : " ...

// Every sale bill with its party's name and city, and its goods unit by
// unit (Sale_Bill_Quantities_Sql): a row per bill and unit, Qty and
// UnitCode, the bill's NetAmount on its first row and 0 on the others; a
// bill without lines has one row, of no unit and no quantity.
QString Outward_Register_Sql(const Held_Out &held = Held_Out());

// Each bill's goods unit by unit, its lines counted as the party-wise and
// item-wise reports count them (each in its item's unit, as kept or, put
// into the other volume, to the thousandth):
// a row per bill and unit, with MainAuto (the bill), UnitCode (the unit as
// its figures are printed, Printed_Unit_Name; '' for items kept without a
// unit), Qty and UnitNo (1 for the bill's first unit in the order of those
// names, then 2...). A bill without lines has none.
// Every sale bill (Inv_Mast); the purchase bills (Pur_Mast) dated from..to.
QString Sale_Bill_Quantities_Sql();
QString Purchase_Bill_Quantities_Sql(const QDate &from, const QDate &to);

// The tax-class registers "SaleDetail", "SaleSummary", "PurchaseDetail",
// "PurchaseSummary": every bill of the year with its class.
QString Tax_Class_Register_Sql(const QString &key, const Held_Out &held = Held_Out());

// The party-wise monthly analysis: purchases (5) or sales (6).
QString Monthly_Report_Sql(int subMode, const Held_Out &held = Held_Out());

// One row per bill line for the party-wise and item-wise reports: the
// purchase keys ("Pur...") read purchase bills, the sale keys sale bills.
// A line's quantity is in its item's unit: kept in that unit's own measure,
// as the bill keeps it; put into the other volume, to the thousandth. Its
// rate is for that quantity (the quantity at the rate is the line's amount),
// and RateKept is 1 where it is the line's own rate as keyed, for the
// line's own quantity. Its tax and net amount are its share of its bill's
// (or its own GST where the line carries it), so each bill's lines add up to
// the bill as the purchase and sale registers show it. The rows carry the
// unit's printed name (UnitCode) and RateKept after the 17 columns below.
QString Party_Item_Rows_Sql(const QString &key, const Held_Out &held = Held_Out());
// The 17 columns of those rows, by the positions the report window names.
const QStringList &Party_Item_Columns();

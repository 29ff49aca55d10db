#pragma once
// The documents of the sales job orders, and their bindings in the viewer:
// the pending-order register ("rptPendingOrder"), every order line with the
// quantities ordered, invoiced and still pending, and the party-wise order
// detail ("rptOrderDetail"), the invoice lines made against each order. The
// report window presets the period (formula fields 4 and 5, "Date1" and
// "Date2") and a selection formula on the order date, and the picked
// parties' marker; the blocks bind the rows and the company heading.

#include <QString>

// The rows of the two reports.
QString Pending_Order_Sql();
QString Order_Detail_Sql();

// Registers the documents and their binding blocks; safe to call again.
void Register_Order_Reports();

#pragma once
// The documents the purchase windows print: the self-invoiced purchase of an
// unregistered dealer (URD) and the single-item purchase voucher. Each is a
// report document with its binding block; the window puts the amount in
// words of the stored document on the shared report instance, sets the
// request and opens the viewer.

#include <QString>

// Registers the two documents and their binding blocks (once).
void Register_Purchase_Documents();

// The lines of a URD purchase with its party, items, units and rate class.
QString Purchase_Print_Sql(qint32 id);

// The request for the URD purchase: the amount in words of its stored
// Amount (the lines before GST) into formula 7.
void Prepare_Purchase_Print(qint32 id);

// The request for a single-item purchase voucher: the amount in words of
// its stored Amount into formula 1.
void Prepare_Purchase_Voucher_Print(qint32 id);

#pragma once
// The documents the invoice windows print: the tax invoice (on letterpad or
// plain paper), the delivery challans, the size-wise challans of the pieces
// (which also print the delivery challan window's challans), the forest
// pass, the freight note and form 402. Each is a report document
// with its binding block; the window presets the heading and text fields on
// the shared report instance and opens the viewer.

#include "invoices/settings.h"

#include <array>

// Registers the documents and their binding blocks (once).
void Register_Invoice_Documents();

// The statements the viewer binds for an invoice id.
QString Invoice_Print_Sql(qint32 id);
QString Sizewise_Challan_Sql(int callCode, qint32 id);

// Sets the report request for the invoice and presets the report of the
// print choice: company heading, amounts in words (from the stored
// invoice), letterpad or plain heading, and the lines of the six charges,
// each hidden when its amount on screen is 0.
void Prepare_Invoice_Print(const Print_Choice &choice, qint32 id, const std::array<double, 6> &chargesOnScreen);

// A stored amount column of the invoice in words; "" when no invoice is stored.
QString Stored_Amount_In_Words(qint32 id, const QString &column);

// Sets the report request for a stored delivery challan's size-wise print
// (one line per size) and presets its company heading.
void Prepare_Challan_Print(qint32 challanId);

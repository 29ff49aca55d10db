#pragma once
// The documents of the VAT-era one-grid invoice windows: the tax (or
// retail) invoice of general goods and of CMT lines, on letterpad or plain
// paper. The delivery challan is the one-grid invoices' own (gstprints),
// the forest pass, freight note and form 402 the invoice family's own
// (prints); these windows preset them the same way.

#include "invoices/settings.h"

// Registers the documents and their binding blocks (once).
void Register_Vat_Invoice_Documents();

// The statements the viewer binds for an invoice id.
QString Vat_Invoice_Print_Sql(qint32 id);     // "InvoicePrint": general goods
QString Vat_Cmt_Invoice_Print_Sql(qint32 id); // "InvoicePrintCMT"

// Sets the report request for the invoice and presets the report of the
// print choice: company heading with its tax numbers, the stored net amount
// in words, letterpad or plain heading, the title by the bill type on
// screen, and each charge line and the second VAT part hidden when its
// amount on screen is 0.
void Prepare_Vat_Invoice_Print(const Print_Choice &choice, const Print_Context &screen);

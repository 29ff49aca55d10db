#pragma once
// The tax invoices of the VAT-era windows: the company with its TIN and CST
// numbers (printed, or left to the letterpad), the buyer with his, the lines,
// the charges before tax, the taxable value, the VAT parts by their printed
// names, the charges after tax, the total and the amount in words.
//
// - "InvoicePrint_Size": the two-grid sale windows' (sawn sizes and round
//   logs), one line per length range and item with its HSN, size, pieces and
//   cubic feet;
// - "InvoicePrint": the one-grid window of general goods, with the goods'
//   group, unit and the buyer's order;
// - "InvoicePrintCMT": the one-grid window of CMT lines, with their CMT.
//
// The window decides the title (a retail or a tax invoice) and which charge
// and VAT-part lines print; everything else is read from the stored
// invoice. The one-grid windows' delivery challan is the one-grid invoices'
// own (gstprints); the forest pass, freight note and form 402 are the
// invoice family's own (prints).

#include "invoices/settings.h"

#include <QString>

// Registers the documents and their binding blocks (once).
void Register_Vat_Invoice_Documents();

// The statements the viewer binds for an invoice id.
QString Size_Invoice_Print_Sql(qint32 id);    // "InvoicePrint_Size": sawn sizes and round logs
QString Vat_Invoice_Print_Sql(qint32 id);     // "InvoicePrint": general goods
QString Vat_Cmt_Invoice_Print_Sql(qint32 id); // "InvoicePrintCMT"

// "RETAIL INVOICE" for the bill type "Retail" exactly, "TAX INVOICE" for any other.
QString Vat_Invoice_Title(const QString &billType);

// The preparer of every VAT-era window's print buttons. For a tax invoice it
// sets the report request for the stored invoice and presets the document:
// company heading (or the letterpad's room for it) with its tax numbers, the
// title by the bill type on screen, the amount in words of the stored net
// amount, and each charge line and VAT part the screen shows as 0 hidden
// (as far as the document leaves the part a line of its own). Any other
// document is preset as every one-grid invoice presets it.
void Prepare_Vat_Print(const Print_Choice &choice, const Print_Context &context);

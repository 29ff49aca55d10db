#pragma once
// The tax invoice of the VAT-era sale windows: the company with its TIN and
// CST numbers, the party with its own, one line per invoice line (length
// range, goods, HSN, unit, pieces, cubic feet, rate, amount), the charges
// before and after tax, the VAT parts of the rate class, the total and the
// amount in words. Letterpad paper leaves the heading to the stationery.
// The window decides the title (a retail or a tax invoice) and which charge
// lines print; everything else is read from the stored invoice.

#include "invoices/settings.h"

#include <QString>

#include <array>

// What the window on screen decides about the print.
struct Vat_Print_Screen {
    QString billType;                // the bill type as shown: "Retail" prints a retail invoice
    std::array<double, 6> charges{}; // charges 1-6 as their boxes hold them
    double vatPart2 = 0;             // the second VAT part as its label holds it
    double vatPart3 = 0;             // the third, whose line prints only when it is not 0
};

// Registers the documents and their binding blocks (once).
void Register_Vat_Invoice_Documents();

// The lines of the sawn-size and round-wood invoices with everything the
// document prints, for an invoice id.
QString Size_Invoice_Print_Sql(qint32 id);

// "RETAIL INVOICE" for the bill type "Retail" exactly, "TAX INVOICE" for any other.
QString Vat_Invoice_Title(const QString &billType);

// Sets the report request for the stored invoice and presets the document:
// company heading (or the letterpad's room for it), title, amount in words
// of the stored net amount, and the charge and second-VAT-part lines, each
// hidden when the screen shows 0 for it.
void Prepare_Vat_Invoice_Print(const QString &reportKey, bool letterpad, qint32 id, const Vat_Print_Screen &screen);

// The preparer of the VAT windows' two invoice buttons (letterpad and plain).
void Prepare_Vat_Print(const Print_Choice &choice, const Print_Context &context);

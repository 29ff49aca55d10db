#pragma once
// What the two VAT-era two-grid sale windows (sawn sizes and round logs)
// share as settings of the invoice engine: the VAT of a rate class, the
// bill types "Retail" and "Taxable", the header in the order Enter leads
// through it, the tax row between the charges, and the invoice prints.

#include "invoices/settings.h"

Invoice_Settings Vat_Two_Grid_Settings();

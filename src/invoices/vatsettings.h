#pragma once
// The VAT-era sales invoice windows, each the invoice engine with these
// settings. All four share the VAT of a rate class, the bill types "Retail"
// and "Taxable", the tax row between the charges before and after tax, the
// rate-class lookup and the tax invoice prints. The two-grid sale windows
// (sawn sizes, round logs) lay their header out in their own order, rebuild
// their lines from pieces confirmed before Save and price them by cubic
// feet; the one-grid windows (general goods, drawn on sales job orders where
// the buyer ordered; goods measured in CMT) key their lines, check them on
// Save and print the side documents of the one-grid invoices.

#include "invoices/lines.h"
#include "invoices/settings.h"

const Invoice_Settings &Sawn_Size_Vat_Settings();  // frmSale
const Invoice_Settings &Round_Wood_Vat_Settings(); // frmSale_R
const Invoice_Settings &Vat_Goods_Settings();      // frmInvoice
const Invoice_Settings &Vat_Cmt_Settings();        // frmInvoiceCMT

// The one-grid windows' lines: item, a second description, the quantity
// (and for CMT lines the CMT the rate is for), the rate per a number of
// units and the amount.
const Line_Layout &Vat_Goods_Lines();
const Line_Layout &Vat_Cmt_Lines();

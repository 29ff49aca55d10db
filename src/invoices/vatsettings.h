#pragma once
// The VAT-era sales invoices with one grid of keyed lines: general goods
// (frmInvoice, drawn on sales job orders where the buyer ordered) and goods
// measured in CMT (frmInvoiceCMT). Both are the invoice engine with these
// settings and line layouts.

#include "invoices/lines.h"
#include "invoices/settings.h"

const Invoice_Settings &Vat_Goods_Settings(); // frmInvoice
const Invoice_Settings &Vat_Cmt_Settings();   // frmInvoiceCMT

// The lines: item, a second description, the quantity (and for CMT lines
// the CMT the rate is for), the rate per a number of units and the amount.
const Line_Layout &Vat_Goods_Lines();
const Line_Layout &Vat_Cmt_Lines();

#pragma once
// The one-grid GST sales invoices as settings of the invoice engine: general
// goods and goods measured in CMT, whose GST is worked out once on the
// invoice's taxable amount under the header's rate class, and the invoices
// of the first GST design, whose every line carries its own class and GST.

#include "invoices/settings.h"

const Invoice_Settings &Gst_Goods_Settings();      // frmInvoiceGST11
const Invoice_Settings &Gst_Cmt_Settings();        // frmInvoiceGST12
const Invoice_Settings &First_Gst_Design_Settings(); // frmInvoiceGST1

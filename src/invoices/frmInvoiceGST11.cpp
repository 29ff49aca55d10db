/*
 * Opens Invoice_Form with Gst_Goods_Settings(), whose EntryMode is 2 and BillMode 1.
 */
#include "invoices/frmInvoiceGST11.h"

#include "invoices/gstonegrid.h"

frmInvoiceGST11::frmInvoiceGST11(QWidget *parent) : Invoice_Form(Gst_Goods_Settings(), parent) {}

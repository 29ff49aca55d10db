/*
 * Opens Invoice_Form with Gst_Cmt_Settings(), whose EntryMode is 2 and BillMode 3.
 */
#include "invoices/frmInvoiceGST12.h"

#include "invoices/gstonegrid.h"

frmInvoiceGST12::frmInvoiceGST12(QWidget *parent) : Invoice_Form(Gst_Cmt_Settings(), parent) {}

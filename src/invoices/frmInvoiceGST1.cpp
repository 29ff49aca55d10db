/*
 * Opens Invoice_Form with First_Gst_Design_Settings(), whose EntryMode is 1 and BillMode 1.
 */
#include "invoices/frmInvoiceGST1.h"

#include "invoices/gstonegrid.h"

frmInvoiceGST1::frmInvoiceGST1(QWidget *parent) : Invoice_Form(First_Gst_Design_Settings(), parent) {}

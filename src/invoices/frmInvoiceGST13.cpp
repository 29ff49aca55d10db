/*
 * Leaves all behaviour to Invoice_Form, steered by what Sawn_Size_Gst_Settings() returns.
 */
#include "invoices/frmInvoiceGST13.h"

frmInvoiceGST13::frmInvoiceGST13(QWidget *parent) : Invoice_Form(Sawn_Size_Gst_Settings(), parent) {}

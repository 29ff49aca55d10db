/*
 * Leaves all behaviour to Invoice_Form, steered by what Round_Wood_Gst_Settings() returns.
 */
#include "invoices/frmInvoiceGST14.h"

frmInvoiceGST14::frmInvoiceGST14(QWidget *parent) : Invoice_Form(Round_Wood_Gst_Settings(), parent) {}

/*
 * Differs from the other invoice windows only in passing Vat_Cmt_Settings() to Invoice_Form.
 */
#include "invoices/frmInvoiceCMT.h"

#include "invoices/vatsettings.h"

frmInvoiceCMT::frmInvoiceCMT(QWidget *parent) : Invoice_Form(Vat_Cmt_Settings(), parent) {}

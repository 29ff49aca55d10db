/*
 * Runs the shared Invoice_Form on the settings Vat_Goods_Settings() returns, adding nothing.
 */
#include "invoices/frmInvoice.h"

#include "invoices/vatsettings.h"

frmInvoice::frmInvoice(QWidget *parent) : Invoice_Form(Vat_Goods_Settings(), parent) {}

/*
 * Runs the shared Invoice_Form on the settings Round_Wood_Vat_Settings() returns, adding nothing.
 */
#include "invoices/frmSale_R.h"

#include "invoices/vatsettings.h"

frmSale_R::frmSale_R(QWidget *parent) : Invoice_Form(Round_Wood_Vat_Settings(), parent) {}

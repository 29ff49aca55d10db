/*
 * Runs the shared Invoice_Form on the settings Sawn_Size_Vat_Settings() returns, adding nothing.
 */
#include "invoices/frmSale.h"

#include "invoices/vatsettings.h"

frmSale::frmSale(QWidget *parent) : Invoice_Form(Sawn_Size_Vat_Settings(), parent) {}

/*
 * Opens the shared purchase window with the settings of VAT bills.
 */
#include "purchases/frmPurchaseEntry.h"

frmPurchaseEntry::frmPurchaseEntry(QWidget *parent) : Purchase_Form(Vat_Purchase_Settings(), parent) {}

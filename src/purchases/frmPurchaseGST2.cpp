/*
 * Opens the shared purchase window with the settings of URD bills.
 */
#include "purchases/frmPurchaseGST2.h"

frmPurchaseGST2::frmPurchaseGST2(QWidget *parent) : Purchase_Form(Urd_Purchase_Settings(), parent) {}

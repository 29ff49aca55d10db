/*
 * Opens the shared purchase window with the settings of GST bills.
 */
#include "purchases/frmPurchaseGST1.h"

frmPurchaseGST1::frmPurchaseGST1(QWidget *parent) : Purchase_Form(Gst_Purchase_Settings(), parent) {}

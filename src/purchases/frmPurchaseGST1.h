#pragma once
// The GST purchase bill: lines measured in cubic metres, GST split by the bill
// type, charges before and after tax, and the Form 402 details frame.

#include "purchases/PurchaseForm.h"

class frmPurchaseGST1 : public Purchase_Form {
    Q_OBJECT
public:
    explicit frmPurchaseGST1(QWidget *parent = nullptr);
};

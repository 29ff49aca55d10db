#pragma once
// The VAT-era purchase bill: lines by quantity and unit, the VAT parts of the
// rate class, charges before and after tax; it browses every Pur_Mast bill.

#include "purchases/PurchaseForm.h"

class frmPurchaseEntry : public Purchase_Form {
    Q_OBJECT
public:
    explicit frmPurchaseEntry(QWidget *parent = nullptr);
};

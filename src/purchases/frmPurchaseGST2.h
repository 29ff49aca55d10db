#pragma once
// The purchase or expense bought from an unregistered dealer (URD): numbered
// from a bill series, GST on the lines' amount, no charges; only the
// amount of the lines moves between the supplier and the account.

#include "purchases/PurchaseForm.h"

class frmPurchaseGST2 : public Purchase_Form {
    Q_OBJECT
public:
    explicit frmPurchaseGST2(QWidget *parent = nullptr);
};

#pragma once
// The VAT-era sales invoice of round logs: each log keyed by length,
// diameter and quantity, its length range (by the diameter) giving the
// divisor of its cubic feet. It keeps the invoices of BillMode 3 whatever
// their EntryMode, and stores none of its own.

#include "invoices/InvoiceForm.h"

class frmSale_R : public Invoice_Form {
    Q_OBJECT
public:
    explicit frmSale_R(QWidget *parent = nullptr);
};

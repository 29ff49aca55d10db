#pragma once
// The GST sales invoice of round logs: each log keyed by length, diameter and
// quantity; its length range (by the diameter) gives the divisor of its
// cubic feet.

#include "invoices/InvoiceForm.h"

class frmInvoiceGST14 : public Invoice_Form {
    Q_OBJECT
public:
    explicit frmInvoiceGST14(QWidget *parent = nullptr);
};

#pragma once
// The VAT-era sales invoice of general goods: keyed lines of quantity, unit
// and rate per a number of units, VAT by the invoice's rate class, and the
// lines of a sales job order the buyer placed.

#include "invoices/InvoiceForm.h"

class frmInvoice : public Invoice_Form {
    Q_OBJECT
public:
    explicit frmInvoice(QWidget *parent = nullptr);
};

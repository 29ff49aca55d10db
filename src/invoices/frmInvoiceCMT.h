#pragma once
// The VAT-era sales invoice of goods measured in CMT: each line priced by
// its CMT at a rate per a number of units, VAT by the invoice's rate class.

#include "invoices/InvoiceForm.h"

class frmInvoiceCMT : public Invoice_Form {
    Q_OBJECT
public:
    explicit frmInvoiceCMT(QWidget *parent = nullptr);
};

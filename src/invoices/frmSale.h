#pragma once
// The VAT-era sales invoice of sawn sizes: each size keyed by width,
// thickness, length and pieces, the lines rebuilt per length range and item,
// the VAT of the rate class in up to three parts. Opened inside the entry
// register; its messages carry the firm's own title.

#include "invoices/InvoiceForm.h"

class frmSale : public Invoice_Form {
    Q_OBJECT
public:
    explicit frmSale(QWidget *parent = nullptr);
};

#pragma once
// The GST sales invoice of sawn sizes: each size keyed by width, thickness,
// length and pieces; saving also takes the lines off the items' stock.

#include "invoices/InvoiceForm.h"

class frmInvoiceGST13 : public Invoice_Form {
    Q_OBJECT
public:
    explicit frmInvoiceGST13(QWidget *parent = nullptr);
};

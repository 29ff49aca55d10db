#pragma once
// The GST sales invoice of general goods: lines keyed with quantity, unit
// and rate, or drawn from a sales job order, whose quantities the invoice
// then keeps on the order; GST on the taxable amount under the header's
// rate class.

#include "invoices/InvoiceForm.h"

class frmInvoiceGST11 : public Invoice_Form {
    Q_OBJECT
public:
    explicit frmInvoiceGST11(QWidget *parent = nullptr);
};

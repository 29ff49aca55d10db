#pragma once
// The GST sales invoice of goods measured in CMT: each line priced on its
// cubic metres; GST on the taxable amount under the header's rate class.

#include "invoices/InvoiceForm.h"

class frmInvoiceGST12 : public Invoice_Form {
    Q_OBJECT
public:
    explicit frmInvoiceGST12(QWidget *parent = nullptr);
};

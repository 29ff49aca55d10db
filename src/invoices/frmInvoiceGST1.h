#pragma once
// The GST sales invoice of the first design: every line carries its own GST
// class and its own CGST, SGST or IGST, and the header sums the lines and
// adds six other charges. No menu entry opens it; its invoices are kept
// apart from the current design's by their EntryMode.

#include "invoices/InvoiceForm.h"

class frmInvoiceGST1 : public Invoice_Form {
    Q_OBJECT
public:
    explicit frmInvoiceGST1(QWidget *parent = nullptr);
};

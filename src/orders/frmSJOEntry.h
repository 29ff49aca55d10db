#pragma once
// The sales job order window: what a customer ordered, item by item. The
// invoices draw on an order's lines and keep the quantity invoiced against
// each (SaleQty); the order itself posts nothing and prints nothing yet.

#include "invoices/lines.h"
#include "orders/documentform.h"

class frmSJOEntry : public Document_Form {
    Q_OBJECT
public:
    explicit frmSJOEntry(QWidget *parent = nullptr);

    XArray Line_Array;
    Lines_Grid *Lines = nullptr;

    void CmdPrint_Click() override;

protected:
    QString Next_Number() override;
    void Number_Box_For_Entry(bool adding) override;
    bool Field_Enter(int index) override;
    bool Field_Left(int index) override;
};

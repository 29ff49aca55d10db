#pragma once
// The delivery challan window: sawn wood sent to a customer piece by piece,
// each piece's length in one of its item's ranges and its cubic feet worked
// out from its sizes. A challan posts nothing; it prints size-wise.

#include "invoices/pieces.h"
#include "orders/documentform.h"

class frmDeliveryEnt : public Document_Form {
    Q_OBJECT
public:
    explicit frmDeliveryEnt(QWidget *parent = nullptr);

    QLabel *TotQty = nullptr, *lblTotalpiece = nullptr, *lblTotalCFT = nullptr;
    XArray Piece_Array;
    Pieces_Grid *Pieces = nullptr;

    void CmdPrint_Click() override;

protected:
    bool Grid_Refused() override;
    void Grid_Saved(qint32 id) override;
    void Before_Save() override;
    void Record_Shown() override;
    QString Next_Number() override;
    void Number_Box_For_Entry(bool adding) override;
    bool Field_Left(int index) override;

private:
    bool m_numberReadOnly = false; // once an edit began, for the window's life
};

#pragma once
// The purchase bill window: a bill window (invoices/billform.h) with the
// keyed lines grid, the tax (and, where the window has them, charge) frame
// and the consignee boxes of the header or of the Form 402 frame. What a
// given window is comes from its Purchase_Settings.

#include "invoices/billform.h"
#include "purchases/settings.h"

class Purchase_Form : public Bill_Form {
    Q_OBJECT
public:
    Purchase_Form(const Purchase_Settings &settings, QWidget *parent = nullptr);

    const Purchase_Settings &Settings;

    qint32 &Current_Bill_Id = Record_Id; // the bill on screen; 0 while adding or when there is none
    qint32 &Previous_Bill_Id = Kept_Id;  // the bill shown before Add, Edit, View or a move

    bool Show_Bill(qint32 id) { return Show_Record(id); }
    void CmdAdd_Click() override;
    void CmdPrint_Click() override;

    // False, after its message and with the focus on the field at fault.
    bool Check_Bill_Header();

    void Sum_Line_Amounts() { Show_Lines_Amount(); }
    void Compute_Bill_Totals() { Show_Totals(); } // windows with charges

protected:
    XArray *Entry_Array() override { return &Lines_Array; }
    void Grids_Setup() override;
    void Grids_Emptied() override;
    void Grids_Reset() override;
    void Take_Back(qint32 id) override;
    bool Save_Checks() override;
    void Post_Saved(qint32 id) override;
    void Post(qint32 id) override;
    void Remove_Stored(qint32 id) override;

private:
    void Build();
};

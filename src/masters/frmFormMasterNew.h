#pragma once
// The GST rate master: the FormMast rows with ExciseFlg 0, their CGST,
// SGST, IGST and cess percentages, display names and ledgers, beside the
// list of every rate.

#include "masters/masterwindow.h"

class frmFormMasterNew : public Master_Window {
    Q_OBJECT
public:
    explicit frmFormMasterNew(QWidget *parent = nullptr);

    // Index 0 CGST, 1 SGST, 2 IGST, 3 cess.
    QLabel *AC_Auto[4] = {};  // the ledger's id (saved)
    QLabel *ACName[4] = {};   // the ledger's code
    static constexpr int Ledger_Box[4] = {8, 9, 10, 13};

    void Ledger_Lookup(int tax);
    // Enter on a typed ledger: the tax ledger of that code or name, else the
    // list; a text that picks nothing gives way to the ledger held.
    void Resolve_Typed_Ledger(int tax);

    bool Check_Fields() override;
    bool Field_Enter(int index) override;
    void Field_F10(int index) override;
};

Master_Settings Gst_Rate_Settings();

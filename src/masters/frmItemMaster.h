#pragma once
// The item master: the goods of the open company-year (ItemMaster), their
// unit, item group, HSN number, GST rate, opening stock and rates.

#include "masters/masterwindow.h"

class frmItemMaster : public Master_Window {
    Q_OBJECT
public:
    explicit frmItemMaster(QWidget *parent = nullptr);

    QLabel *lblUnitAuto = nullptr, *lblUnitName = nullptr; // unit id and name
    QLabel *lblTaxAuto = nullptr, *lblTaxName = nullptr;   // item group id and name
    QLabel *GSTAuto = nullptr, *GSTName = nullptr;         // GST rate id and name
    QComboBox *cboStkReq = nullptr;

    void Unit_Lookup();
    void Group_Lookup();
    void Gst_Lookup();

    void Set_Add_Defaults() override;
    // An item with lines keeps a unit of the measure they were keyed in.
    bool Check_Fields() override;
    bool Field_Enter(int index) override;
    void Field_F10(int index) override;
};

// The settings that make the master window the item master.
Master_Settings Item_Master_Settings();

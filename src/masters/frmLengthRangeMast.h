#pragma once
// The length-range master: the ranges of an item's lengths (or diameters)
// that the invoices and challans file their pieces under, each with its
// cubic-feet basis.

#include "masters/masterwindow.h"

#include <QStringList>

// The other ranges of the item whose bounds meet [start, end] (both ends
// included), as "code (start - end)", oldest first.
QStringList Overlapping_Ranges(db::Connection &conn, qint64 itemId, double start, double end, qint64 exceptId);

class frmLengthRangeMast : public Master_Window {
    Q_OBJECT
public:
    explicit frmLengthRangeMast(QWidget *parent = nullptr);

    QLabel *lblUnitAuto = nullptr, *lblUnitName = nullptr; // the item's id and description
    QComboBox *cboCalc = nullptr;                           // "Foot" 0, "Inch" 1

    void Item_Lookup();

    void Set_Add_Defaults() override;
    bool Confirm_Save() override;
    bool Field_Enter(int index) override;
    void Field_F10(int index) override;
};

Master_Settings Length_Range_Settings();

#pragma once
// The consignee master: names and addresses of consignees and consignors,
// one list in the common database for every company and year.

#include "masters/masterwindow.h"

class frmConsignee : public Master_Window {
    Q_OBJECT
public:
    explicit frmConsignee(QWidget *parent = nullptr);

    bool Check_Fields() override;
};

Master_Settings Consignee_Settings();

#pragma once
// The bill-series picker of the invoice and purchase windows: lists the
// series of the open year and answers the chosen series code in Bill_Series
// (empty: none chosen). With exactly one series it answers at once.

#include "platform/datagrid.h"

#include <QDialog>

class QPushButton;

class BillSrHelp : public QDialog {
    Q_OBJECT
public:
    explicit BillSrHelp(QWidget *parent = nullptr);

    void Show_Modal();
    void Form_Load();
    void Form_Activate();
    void Choose_Current(); // Enter or double-click in the grid
    void Command1_Click(); // Cancel

    DataGrid *TDBGrid1;
    QPushButton *Command1;
    XArray Series;

protected:
    void reject() override;

private:
    void Close_Window();
    bool m_ending = false;
};

void Show_Bill_Sr_Help();

// What the picker says when the open year has no bill series: where they are made.
QString Bill_Series_Missing_Message();

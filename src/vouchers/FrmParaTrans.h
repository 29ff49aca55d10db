#pragma once
// The advance-transfer window: a party's receipt (or payment) lines that
// still offer an amount are listed; the lines ticked are applied, by date,
// to one pending bill of the party. The bill is handed over in the hidden
// boxes before the window is shown; Show_Advance_Transfer lets the user pick
// one of the pending bills and opens the window for it.

#include "vouchers/advances.h"

#include "platform/datagrid.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

enum Advance_Column : int {
    Adv_Tick = 0,
    Adv_Date = 1,
    Adv_Tr_No = 2,
    Adv_Amount = 3,
    Adv_Code = 4,
    Adv_Voucher_Key = 5,
    Adv_Mtr_No = 6,
    Adv_Cheque = 7,
    Adv_Line_Key = 8,
    Adv_Type = 9,
    Adv_Columns = 10,
};

class FrmParaTrans : public QDialog {
    Q_OBJECT
public:
    explicit FrmParaTrans(QWidget *parent = nullptr);

    // Filled by the opener.
    QLineEdit *Text1 = nullptr;     // the party's ledger id
    QLineEdit *Text2 = nullptr;     // the bill number
    QLineEdit *Text3 = nullptr;     // the amount to apply
    QLineEdit *Invautotr = nullptr; // the bill's key
    QLineEdit *Calling = nullptr;   // "S" for a sale bill

    QLabel *Label1 = nullptr; // the party's code
    QLabel *Label2 = nullptr; // the bill number
    QLabel *Label6 = nullptr; // the amount
    QLineEdit *Text4 = nullptr; // the total ticked
    DataGrid *TDBGrid1 = nullptr;
    QPushButton *Command1 = nullptr, *Command2 = nullptr;

    XArray Advance_Rows;

    void Form_Load();
    // What the hidden boxes ask for: the labels and the list, read afresh.
    void Form_Activate();
    Advance_Request Request() const;
    // A tick set or cleared by the user in row `row`.
    void Tick_Changed(int row);
    void TDBGrid1_KeyDown(int keyCode, int shift);
    // Applies the ticked lines and closes; false (the window stays) when it failed.
    bool Command1_Click();
    void Command2_Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_filling = false;
};

// Picks a pending bill and opens the window for it.
void Show_Advance_Transfer(QWidget *parent);

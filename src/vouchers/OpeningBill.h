#pragma once
// The opening-bills window: a party is chosen, its opening bills are kept in
// a grid, and on leaving the window compares the party's opening balance
// with the total of its bills. The party chosen is held for this window
// until another party is chosen or the window closes, whichever way.

#include "vouchers/openingbills.h"

#include "platform/datagrid.h"

#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// Columns of the grid.
enum Opening_Column : int {
    Op_Key = 0,
    Op_Date = 1,
    Op_Bill_No = 2,
    Op_Amount = 3,
    Op_Purchase = 4,
    Op_Party = 5,
    Op_Received = 6,
    Op_Flag = 7,
    Op_Credit_Days = 8,
    Op_Editing = 9,
    Op_Columns = 10,
};

class OpeningBill : public QDialog {
    Q_OBJECT
public:
    explicit OpeningBill(QWidget *parent = nullptr);
    ~OpeningBill() override;

    QLineEdit *TAC_Code = nullptr;
    QPushButton *Command1 = nullptr; // the party lookup
    QLabel *LedName = nullptr, *LOpBal = nullptr, *LBillAmt = nullptr;
    QFrame *Frame1 = nullptr;
    DataGrid *TDBOpBill = nullptr;
    QPushButton *CmdExit = nullptr;

    XArray Bill_Rows;
    Opening_Party Party;
    qint64 Party_Id = 0;
    qint64 Locked_Party_Id = 0; // the party this window holds; 0 for none
    bool Row_Insert_Flag = false;
    bool Lookup_Allowed_Flag = false;

    void Form_Load();
    // F10 (or Enter in an empty box) and the lookup button.
    void Party_Lookup();
    // Loads the party of the code box; false when none was loaded. A code
    // that names no party is said so when `tellUnknown`.
    bool Load_Party(bool tellUnknown = true);
    // The code box was typed in: the party shown is let go.
    void Party_Text_Changed();
    // The checks of leaving a cell; false keeps the cursor there.
    bool Leave_Cell(int row, int column);
    void Show_Opening_Bill_Total();
    void TDBOpBill_KeyDown(int keyCode, int shift);
    void Insert_Row();
    void Delete_Row();
    // Exit: false while a failure keeps the window open.
    bool CmdExit_Click();

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Bind_Bill_Grid();
    void Fill_Rows(const QVector<Opening_Bill> &bills);
    Opening_Bill Row_Bill(int row) const;
    void Write_Row(int row);
    void Reload_Row(int row);
    void Focus_First_Bill_Date();
    // Lets the held party go and removes its bills that never got a date.
    void Leave_Party();
    bool Grid_Shows_Rows() const;
    void Inform(const QString &text);
    void Show_Error(const db::DbError &error);

    bool m_loading = false;
};

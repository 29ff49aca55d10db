#pragma once
// "Parameter Entry": the year's PARA rows in a grid, edited in memory and
// written by Save. Insert adds a row (companies with capital accounts only),
// Delete removes one, F10 in "A/C Code" picks a ledger; the partners'
// shares must total 100 before the window can be left.

#include "platform/datagrid.h"
#include "reports/finals/parameters.h"

#include <QDialog>

class QLabel;
class QPushButton;

class FrmPara : public QDialog {
    Q_OBJECT
public:
    explicit FrmPara(QWidget *parent = nullptr);

    QLabel *Label20 = nullptr;
    QLabel *Label1 = nullptr;
    DataGrid *TDBGrid1 = nullptr;
    QPushButton *CmdSave = nullptr;
    QPushButton *BtnExit = nullptr;

    XArray Table;       // the rows as the user edits them
    Para_Store Store;   // the rows as the database holds them
    bool Uses_Capital_Accounts = false;

    void Form_Load();
    void Db_Load();
    void Grid_Setting();
    void Load_Account_Codes(int column);
    void Set_Account_Code(qint64 ledgerId, int column, const QString &code);
    // A ledger code or name typed into the A/C Code cell: that ledger, or a
    // refusal that empties the cell.
    void Resolve_Typed_Ledger(int row);
    bool CmdSave_Click();   // false when nothing was written
    void BtnExit_Click();
    // The grid's keys: F10 picks a ledger, Insert adds a row, Delete removes one.
    void Grid_KeyDown(int keyCode, int shift);
    // Applies the column locks of the row's type.
    void Apply_Locks(int row);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_leaving = false; // the capital check has passed for this close
};

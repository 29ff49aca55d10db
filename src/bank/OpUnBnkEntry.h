#pragma once
// The opening uncleared bank entries window: the receipts and payments a
// bank ledger's books held before the year began that the bank had not
// cleared, entered per bank in a grid that writes every change at once.
// Loading a bank takes its lock, so one workstation at a time enters it.

#include "platform/datagrid.h"

#include <QDialog>
#include <QHash>
#include <QSet>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class OpUnBnkEntry : public QDialog {
    Q_OBJECT
public:
    explicit OpUnBnkEntry(QWidget *parent = nullptr);

    QLabel *Label11 = nullptr, *LedName = nullptr, *LOpBal = nullptr, *LBillAmt = nullptr;
    QLineEdit *TAC_Code = nullptr;
    QPushButton *Command1 = nullptr, *CmdExit = nullptr;
    DataGrid *TDBOpUnBnk = nullptr;

    qint32 Bank_Id = 0;
    qint32 Locked_Bank_Id = 0; // the bank whose lock this window holds; 0 for none
    bool Add_Flag = false;
    bool Skip_Blank_Check = false;

    // Grid columns.
    enum Column {
        Col_Key, Col_Date, Col_Number, Col_Amount, Col_Type, Col_Party_Code, Col_Party_Name, Col_Remark,
        Col_Bank, Col_Bank_Flag, Col_Bank_To_Bank, Col_Bank_To_Flag, Col_Op_Flag, Col_Editing,
    };

    void Form_Load();
    void Setup_Bank_Grid();
    // Loads the bank whose code the box holds.
    void Load_Bank();
    void Command1_Click(); // the bank lookup
    void TAC_Code_Change();
    void Show_Bank_Balance();
    // Exit's steps; false keeps the window open after a failure shown.
    bool Exit_Steps();
    void CmdExit_Click();

    // The grid's handlers.
    void Grid_KeyDown(int keyCode, int shift);
    int Grid_KeyAscii(int column, int typed);
    bool Leave_Cell(int row, int column);
    void Cell_Committed(int row, int column);
    bool Can_Change_Current_Row() const;

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Ledger {
        QString code, name, kind;
    };
    void Bind_Rows(const QString &current = QString());
    void Insert_Row();
    void Delete_Row();
    void Party_Lookup();
    bool Refuse(const QString &prompt);
    void Release_Lock();
    bool Row_Is_Editable(int row) const;

    QHash<qint32, Ledger> m_ledgers; // the party list: every ledger but the hidden ones
    double m_openingBalance = 0;
    bool m_canChangeExisting = true;
    bool m_rowsReadOnly = false;     // the box has changed: the rows shown belong to no loaded bank
    QSet<QString> m_addedKeys;       // rows this window added, changeable without the right to change
    bool m_loading = false;
    bool m_closing = false;
};

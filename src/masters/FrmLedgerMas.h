#pragma once
// The ledger account master: the Master rows of the open company-year, one
// at a time through the record-form engine, with the signed opening balance
// and the closing balance that follows it.

#include "platform/db.h"

#include "records/formsetup.h"

#include <QDialog>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

class MaskDateBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// A signed balance as the windows show it: "1000 Cr", "0 Dr".
QString Ledger_Balance_Text(double balance);

// True when any document, voucher line, opening bill, settlement, document
// type, tax class, other tax, bill series or system-ledger slot of the open
// company names the ledger.
bool Ledger_Delete_Guard(qint64 id);

// Adds a ledger under its code: in one transaction, looks for a ledger that
// already has the code and, when none does, runs write (which stores the new
// ledger on conn) and commits. Answers the name of the ledger holding the
// code, nothing being written, or nothing once written. Two workstations
// adding one code at once store it once: the second finds the first's.
std::optional<QString> Add_Ledger_With_Code(db::Connection &conn, const QString &code, const std::function<void()> &write);

// "Code Already Given To Another Records", naming the ledger that has it.
void Show_Code_Taken(const QString &code, const QString &holder);

class FrmLedgerMas : public QDialog, public Record_Buttons {
    Q_OBJECT
public:
    explicit FrmLedgerMas(QWidget *parent = nullptr);

    QMap<int, QLineEdit *> Text1;
    MaskDateBox *MSK0 = nullptr;
    QComboBox *Combo1 = nullptr, *cboRegistration = nullptr, *cbodepriReq = nullptr;
    QComboBox *list1 = nullptr; // "Dr" / "Cr"
    QLabel *lblGroupAuto = nullptr, *lblTaxAuto = nullptr, *DJClBal = nullptr, *ClBal = nullptr, *LblREcNo = nullptr;
    QLabel *lblDepriRate = nullptr;

    qint32 Shown_Ledger_Id = 0;
    qint32 Saved_Ledger_Id = 0;
    bool Ledger_Adding = false;
    bool Ledger_Editing = false;
    double Posted_Movement = 0;
    double Shown_Closing_Balance = 0;

    // Also the voucher window's quick-add ledger asks it, so both refuse alike.
    static bool D_Check_Dublicate(db::Connection &conn, const QString &table, const QString &field, const QString &value,
                           const QString &mainField, const QString &mode, qint64 curAuto, const QString &autoFieldName);

    void Form_Load();
    void Show_Ledger_Balances();
    void Recompute_Closing_Balance();
    void CmdAdd_Click();
    void CmdEdit_Click();
    bool CmdSave_Click();
    void CmdCancel_Click();
    void CmdDelete_Click();
    void CmdView_Click();
    void Navigate(int mode);
    // Leaving the code box; answers false when the focus is to stay.
    bool Code_Box_Leave();
    void Group_Box_Enter();
    void Group_Box_F10();
    void Tax_Box_Enter();
    void Tax_Box_F10();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Show_Ledger();
    void Show_Record_Count();
    void Empty_State();
    void Depreciation_Choice_Changed();
};

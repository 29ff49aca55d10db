#pragma once
// The single-item purchase voucher of an unregistered wood seller: a typed
// seller, one item, its quantity, a rate per 20 units and the amount, which
// moves between the voucher's party ledger and its purchase account.

#include "records/formsetup.h"

#include <QDialog>
#include <QMap>
#include <QString>

class MaskDateBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The number proposed for a new voucher: the largest number of the vouchers
// plus one, four digits ("0001"); "" (after its message) when it does not fit.
QString Purchase_Voucher_No();

// The voucher's amount: rate x quantity / 20 in whole rupees, a half going
// to the even rupee; texts that hold no number count 0.
double Purchase_Voucher_Amount(const QString &rate, const QString &quantity);

class FrmPurEntry : public QDialog, public Record_Buttons {
    Q_OBJECT
public:
    explicit FrmPurEntry(QWidget *parent = nullptr);

    // Controls: txt(0) number, (1) account code, (2) seller, (3) city, (4)
    // taluka, (5) vehicle, (6) driver, (7) second city, (8) item, (9)
    // quantity, (10) rate, (11) amount.
    QLabel *LblTitle = nullptr, *LblREcNo = nullptr;
    QMap<int, QLineEdit *> txt;
    MaskDateBox *MSK0 = nullptr;
    QComboBox *cboTranType = nullptr;
    QLabel *lblAcAuto = nullptr, *lblAcName = nullptr, *lblPartyAuto = nullptr;

    qint32 Current_Id = 0;  // the voucher on screen; 0 while adding or when there is none
    qint32 Previous_Id = 0; // the voucher to fall back to
    bool Is_Adding = false;
    bool Is_Editing = false;

    void Form_Load();
    bool Show_Voucher(qint32 id);
    void Navigate(int mode); // 1 first, 2 previous, 3 next, 4 last
    void CmdView_Click();
    void CmdAdd_Click();
    void CmdEdit_Click();
    bool CmdSave_Click();
    bool CmdCancel_Click();
    void CmdDelete_Click();
    void CmdPrint_Click();

    void Txt_Enter(int index);
    void Txt_F10(int index);
    bool Txt_Validate(int index); // false: the focus stays in the box
    bool Date_Validate();
    void Work_Out_Amount();

    // Closing the window: an add or edit in progress is cancelled first.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *Box(int index, const QString &column, const QString &hint = QString());
    bool Voucher_No_Refused(bool leaving);
    void Empty_State();
    void Show_Newest();
    void Show_Record_Count();
    void Focus_Next(QWidget *from);
    bool Pick_Text_Into(int index, const QString &sql, const QString &heading);

    bool m_validating = false;
};

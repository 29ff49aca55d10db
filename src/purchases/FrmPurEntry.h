#pragma once
// The single-item purchase voucher of an unregistered wood seller: a typed
// seller, one item, its quantity, a rate per 20 units and the amount, which
// moves between the voucher's party ledger and its purchase account.

#include "documents/documentwindow.h"

#include <QString>

// The number proposed for a new voucher: the largest number of the vouchers
// plus one, four digits ("0001"); "" (after its message) when it does not fit.
QString Purchase_Voucher_No();

// The voucher's amount: rate x quantity / 20 in whole rupees, a half going
// to the even rupee; texts that hold no number count 0.
double Purchase_Voucher_Amount(const QString &rate, const QString &quantity);

// The company's cash ledger in the open year: the one the company keeps as
// its cash account when that ledger is in this year, else the year's
// "CASH A/C"; 0 when there is none.
qint32 Cash_Ledger_Id();

// The two sides a voucher posts. A Cash voucher without a party ledger pays
// out of the cash ledger; a side still missing names itself in `missing`
// and the voucher must not be saved, since it would post one side only.
struct Voucher_Ledgers {
    qint32 account = 0;
    qint32 party = 0;
    QString missing;
};
Voucher_Ledgers Resolve_Voucher_Ledgers(qint32 account, qint32 party, bool cash);

class FrmPurEntry : public Document_Window {
    Q_OBJECT
public:
    explicit FrmPurEntry(QWidget *parent = nullptr);

    // Controls: txt(0) number, (1) account code, (2) seller, (3) city, (4)
    // taluka, (5) vehicle, (6) driver, (7) second city, (8) item, (9)
    // quantity, (10) rate, (11) amount.
    MaskDateBox *MSK0 = nullptr;
    QComboBox *cboTranType = nullptr;

    qint32 &Current_Id = Record_Id; // the voucher on screen; 0 while adding or when there is none
    qint32 &Previous_Id = Kept_Id;  // the voucher to fall back to

    void CmdAdd_Click() override;
    void CmdPrint_Click() override;

    void Txt_Enter(int index) override;
    void Txt_F10(int index) override;
    bool Txt_Validate(int index) override;
    void Txt_Changed(int index) override;
    void Work_Out_Amount();

protected:
    void Record_Showing() override;
    void Record_Loaded(qint32 id, bool loaded) override;
    void Number_Box_For_Entry(bool adding) override;
    void Take_Back(qint32 id) override;
    bool Save_Checks() override;
    void Store_With_Header(qint32 id) override;
    void Post(qint32 id) override;
    void Remove_Stored(qint32 id) override;
    void Box_Key(int index) override;

private:
    bool Voucher_No_Refused(bool leaving);
    bool Pick_Text_Into(int index, const QString &sql, const QString &heading);
};

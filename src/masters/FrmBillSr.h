#pragma once
// The bill-series window: the series that begin the numbers of sales bills,
// their default sales account and party and the last number issued. It
// keeps billsrno with statements of its own (its key is `id`, given by the
// window), opened by the menu under the job lock "BillSeries".

#include "masters/boxmaster.h"
#include "platform/db.h"

class FrmBillSr : public Box_Master {
    Q_OBJECT
public:
    explicit FrmBillSr(QWidget *parent = nullptr);
    ~FrmBillSr() override;

    // Text1: series, account code, party code, last number.
    QLabel *Label8 = nullptr; // "Last Sr No"

    qint32 Current_Id = 0;   // the series on screen
    qint32 Kept_Id = 0;      // the series shown before Add
    db::Recordset Rows;      // the rows read for display
    bool Field_Checks_On = true;

    void Form_Load();
    void BtnFirst_Click();
    void BtnLast_Click();
    void BtnNext_Click();
    void BtnPrev_Click();
    void Navigate(int mode) override;
    void BtnAdd_Click() override;
    void BtnEdit_Click() override;
    bool BtnSave_Click() override;
    void btnCancel_Click() override;
    void BtnDelete_Click() override;
    void btnView_Click() override;
    void BtnList_Click() override;
    void Ledger_Lookup(int index);

    // The check of one box as the focus leaves it (or Enter); false keeps
    // the focus there.
    bool Chk_Field_Condition(int index);

    void Fill_Entry();
    void done(int result) override;

protected:
    bool Box_Enter(int index) override;
    void Box_F10(int index) override;
    void Box_Left(int index, Qt::FocusReason reason) override;

private:
    // The first or the last series; Next (3) or Previous (2) from the one on screen.
    void Move_To_End(bool last);
    void Step(int mode);
    void Reload_Current_Series();
    void Show_Indicator(const QString &lead);
    void Move_Buttons(bool first, bool last);
};

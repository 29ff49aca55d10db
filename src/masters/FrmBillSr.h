#pragma once
// The bill-series window: the series that begin the numbers of sales bills,
// their default sales account and party and the last number issued. It
// keeps billsrno with statements of its own (its key is `id`, given by the
// window), opened by the menu under the job lock "BillSeries".

#include "platform/db.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class FrmBillSr : public QDialog {
    Q_OBJECT
public:
    explicit FrmBillSr(QWidget *parent = nullptr);
    ~FrmBillSr() override;

    QLineEdit *Text1[4] = {};      // series, account code, party code, last number
    QLabel *Label4 = nullptr;      // record indicator
    QLabel *Label8 = nullptr;      // "Last Sr No"
    QPushButton *BtnFirst, *BtnPrev, *BtnNext, *BtnLast, *BtnAdd, *BtnEdit, *BtnSave, *btnCancel, *BtnDelete,
        *btnView, *BtnList, *BtnExit;

    qint32 Current_Id = 0;   // the series on screen
    qint32 Kept_Id = 0;      // the series shown before Add
    db::Recordset Rows;      // the rows read for display
    bool Field_Checks_On = true;

    void Form_Load();
    void BtnFirst_Click();
    void BtnLast_Click();
    void BtnNext_Click();
    void BtnPrev_Click();
    void BtnAdd_Click();
    void BtnEdit_Click();
    bool BtnSave_Click();
    void btnCancel_Click();
    void BtnDelete_Click();
    void btnView_Click();
    void BtnList_Click();
    void Ledger_Lookup(int index);

    // The check of one box as the focus leaves it (or Enter); false keeps
    // the focus there.
    bool Chk_Field_Condition(int index);

    void Fill_Entry();
    void Clear_Entry();
    void Entry_Allow();
    void Entry_NotAllow();

    bool In_Entry() const;
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Reload_Current_Series();
    void Show_Indicator(const QString &lead);
    void View_Rights(bool hasSeries);
    void Entry_Rights();
    void Move_Buttons(bool first, bool last);
    void White_Boxes();
};

#pragma once
// The company master: shows one company of mycomp at a time; adds, edits,
// deletes, finds by name, prints, and moves by company number.

#include "company/companies.h"
#include "platform/db.h"

#include <QDialog>
#include <QMap>

class DatePicker;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CompanyMast : public QDialog {
    Q_OBJECT
public:
    explicit CompanyMast(QWidget *parent = nullptr);

    QMap<int, QLineEdit *> Text1; // by the indexes the company boxes carry
    DatePicker *DTPicker1 = nullptr;
    QComboBox *list1 = nullptr, *Combo2 = nullptr, *Combo3 = nullptr;
    QCheckBox *Check1 = nullptr;
    QLabel *RecNo = nullptr;
    QPushButton *CmdAdd = nullptr, *CmdEdit = nullptr, *CmdDelete = nullptr, *CmdSave = nullptr, *CmdCancel = nullptr,
                *CmdView = nullptr, *CmdPrint = nullptr, *CmdExit = nullptr, *CmdFirst = nullptr, *CmdPrev = nullptr,
                *CmdNext = nullptr, *CmdLast = nullptr, *BtnRefresh = nullptr;

    db::Recordset AdComp;
    qint32 Current_Company_No = 0;
    bool Add_Mode = false;
    bool Edit_Mode = false;

    void Form_Activate();
    void CmdAdd_Click();
    void CmdEdit_Click();
    void CmdSave_Click();
    void CmdCancel_Click();
    void CmdDelete_Click();
    void CmdView_Click();
    void CmdPrint_Click();
    void CmdExit_Click();
    void CmdFirst_Click();
    void CmdPrev_Click();
    void CmdNext_Click();
    void CmdLast_Click();
    void BtnRefresh_Click();
    // The checks run when the name box is left; false when the name was refused.
    bool Name_Leave();

    void Show_Company();
    void Clear_Company_Controls();
    Company_Values Values() const;

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Enter_To_Next();
    void Set_View_State();
    void Set_Entry_State();
    void Reload_Current_Company();
    void Read_All();
    void Set_Move_Buttons(bool first, bool prev, bool next, bool last);
    void No_Record();
    // Shows the company of that number with its record counter.
    void Show_Company_No(qint32 company);
    // First and Last: the company the statement names; none says so.
    bool Show_End_Company(const QString &sql);
    int m_yearRows = 0;
};

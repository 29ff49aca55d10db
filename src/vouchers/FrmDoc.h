#pragma once
// The document master: the voucher document types of the open year, one at
// a time, with add, edit, delete, a pick list and browsing. The menu entry
// holds the job lock "Document", so one workstation at a time keeps them.

#include "masters/boxmaster.h"
#include "platform/db.h"

class FrmDoc : public Box_Master {
    Q_OBJECT
public:
    explicit FrmDoc(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr; // the title
    // Text1: code, name, account code; Label4: "Record No : n".

    db::Recordset Doc_List_Rs;
    QString Doc_Old_Code;

    void Form_Load();
    void BtnAdd_Click() override;
    void BtnEdit_Click() override;
    void btnCancel_Click() override;
    bool BtnSave_Click() override;
    void BtnDelete_Click() override;
    void btnView_Click() override;
    void BtnList_Click() override;
    void Navigate(int mode) override; // 1 first, 2 previous, 3 next, 4 last
    // The checks of leaving the code box; false after the refusal was shown.
    bool Check_Code_Box();
    // F10 in the account box.
    void Account_Lookup();

protected:
    void Box_F10(int index) override;
    void Box_Left(int index, Qt::FocusReason reason) override;

private:
    void Fill_Entry();
    void Record_Label();
    void Show_Current_Or_Empty();

    bool m_checking = false;
    bool m_codeCheckOwed = false; // the code box was left for a button
};

#pragma once
// The document master: the voucher document types of the open year, one at
// a time, with add, edit, delete, a pick list and browsing. The menu entry
// holds the job lock "Document", so one workstation at a time keeps them.

#include "platform/db.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class FrmDoc : public QDialog {
    Q_OBJECT
public:
    explicit FrmDoc(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr; // the title
    QLineEdit *Text1[3] = {}; // code, name, account code
    QLabel *Label4 = nullptr; // "Record No : n"
    QPushButton *BtnAdd = nullptr, *BtnEdit = nullptr, *BtnDelete = nullptr, *btnView = nullptr, *BtnList = nullptr,
                *BtnSave = nullptr, *btnCancel = nullptr, *BtnExit = nullptr, *BtnFirst = nullptr, *BtnPrev = nullptr,
                *BtnNext = nullptr, *BtnLast = nullptr;

    db::Recordset Doc_List_Rs;
    QString Doc_Old_Code;

    void Form_Load();
    void BtnAdd_Click();
    void BtnEdit_Click();
    void btnCancel_Click();
    void BtnSave_Click();
    void BtnDelete_Click();
    void btnView_Click();
    void BtnList_Click();
    void Navigate(int mode); // 1 first, 2 previous, 3 next, 4 last
    // The checks of leaving the code box; false after the refusal was shown.
    bool Check_Code_Box();
    // F10 in the account box.
    void Account_Lookup();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Fill_Entry();
    void Clear_Entry();
    void Entry_Allow();
    void Entry_NotAllow();
    void Record_Label();
    void View_Rights();
    void Paint_Boxes_White();
    void Show_Current_Or_Empty();

    bool m_checking = false;
    bool m_codeCheckOwed = false; // the code box was left for a button
};

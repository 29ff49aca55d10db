#pragma once
// The account group master: the groups of Category (common database), one
// at a time through the record-form engine, with the list of all groups.

#include "platform/datagrid.h"

#include "records/formsetup.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class FrmGroupMaster : public QDialog, public Record_Buttons {
    Q_OBJECT
public:
    explicit FrmGroupMaster(QWidget *parent = nullptr);

    QLabel *LblTitle = nullptr;
    QLineEdit *txt[2] = {nullptr, nullptr}; // group code, group name
    QComboBox *cbogrpRelTo = nullptr;
    QComboBox *cboAnnex = nullptr;
    DataGrid *TDB1 = nullptr;
    QLabel *LblREcNo = nullptr;

    qint32 Current_Id = 0;
    qint32 Previous_Id = 0;
    bool Adding = false;
    bool Editing = false;
    QString Group_List_Sql;
    XArray Group_Array;

    void Form_Load();
    void CmdAdd_Click();
    void CmdEdit_Click();
    void CmdSave_Click();
    void CmdCancel_Click();
    void CmdDelete_Click();
    void CmdView_Click();
    void Navigate(int mode); // 1 first, 2 previous, 3 next, 4 last
    void Fill_Group_Grid();
    void List_Row_Changed(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Show_Group();
    void Select_List_Row();
    void Empty_State();
};

// The list of groups as the window shows it.
extern const char *const Group_List_Query;

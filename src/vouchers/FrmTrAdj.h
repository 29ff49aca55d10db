#pragma once
// One small window for two jobs, chosen by Report_Mode when it opens:
// "AdjustTran" renumbers the vouchers of the ticked types by date; any other
// mode prints a range of vouchers of one type through the report viewer.

#include "platform/db.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class FrmTrAdj : public QDialog {
    Q_OBJECT
public:
    explicit FrmTrAdj(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QCheckBox *Check1[5] = {}; // BR, CR, BP, CP, MJ
    QCheckBox *Transfer = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *Text1[4] = {}; // type, document, first number, last number
    QLabel *Text1_Caption[4] = {};
    QPushButton *CmdOk = nullptr;
    QPushButton *CmdCancel = nullptr;

    db::Recordset Document_Rows; // range printing: the document codes

    bool Renumbering() const { return m_renumbering; }

    void Form_Load();
    void CmdOk_Click();
    void CmdCancel_Click();
    // The F10 pick lists of the type and document boxes.
    void Help_Proc(int index);
    // The checks of leaving box 0 or 1; false after the refusal was shown.
    bool Check_Box(int index);
    bool Is_Type_Selected(const QString &type) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Renumber();
    void Print_Range();
    int Box_Index(QObject *watched) const;

    bool m_renumbering = false;
    bool m_inHelp = false;
};

#pragma once
// The register report window: the date-wise trial balance, the group-wise
// balance sheet, the negative cash and bank register, the outstanding
// against the ledger closing balance, the purchase and sale audit registers,
// the purchase and sale checklists, the statutory form lists and the entry
// of form numbers against bills, chosen by the menu's Report_Mode. Each mode
// shows its own frame; View builds the mode's report (registers.h), presets
// its document and shows it, or opens the form-number grid.

#include "viewer/RepForm.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QString>

#include <optional>

class DatePicker;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class FrmReport1 : public QDialog {
    Q_OBJECT
public:
    explicit FrmReport1(QWidget *parent = nullptr);

    QLabel *lblCaption = nullptr;
    // The period of the two ledger reports, with their options.
    QFrame *Frame12 = nullptr, *FrameCategory = nullptr, *FrameNegLed = nullptr;
    DatePicker *DTPicker3 = nullptr, *DTPicker4 = nullptr;
    QRadioButton *OptCatAll = nullptr, *OptCatSel = nullptr;
    QRadioButton *OptBank = nullptr, *OptCash = nullptr, *OptAllEntry = nullptr, *OptOnlyNeg = nullptr;
    QFrame *GroupwiseBalFrame = nullptr;
    QCheckBox *Check1 = nullptr;
    QFrame *FrameOutStand = nullptr, *Frame10 = nullptr;
    QRadioButton *OptCredit = nullptr, *OptDebit = nullptr, *OptCrDbAll = nullptr;
    QRadioButton *OptionAll = nullptr, *OptionMismatch = nullptr, *Option10 = nullptr, *Option11 = nullptr;
    QLabel *Label21 = nullptr;
    QFrame *FramePurAudit = nullptr;
    DatePicker *DTPicker7 = nullptr, *DTPicker8 = nullptr;
    QFrame *FramePurSaleChklist = nullptr;
    DatePicker *DTPicker9 = nullptr, *DTPicker10 = nullptr;
    QRadioButton *OptAll = nullptr, *OptSel = nullptr;
    QFrame *FrameIssRec = nullptr;
    DatePicker *DTPicker5 = nullptr, *DTPicker6 = nullptr;
    QRadioButton *OptPartyAll = nullptr, *OptPartySel = nullptr;
    QLabel *lblTaxAuto = nullptr, *lblTaxName = nullptr;
    QFrame *FrameFormIssueReceive = nullptr;
    DatePicker *DTPicker1 = nullptr;
    QLabel *lblPartyAuto = nullptr, *lblPartyName = nullptr, *lblFormAuto = nullptr, *lblFormName = nullptr;
    // 0 party code, 1 form code, 2 form number, 3 tax code, 4 least bill amount, 5 balance
    QLineEdit *txt[6] = {};
    QPushButton *CmdView = nullptr, *BtnExit = nullptr;

    // The period of the last trial balance or negative register run, and as
    // "dd/mm/yyyy" text.
    QDate DSTLedDt, DEdLEddt;
    QString MStLedDt, MEdLedDt;

    void Form_Load();
    void CmdView_Click();
    void BtnExit_Click();
    void OptionAll_Click();
    void OptionMismatch_Click();
    void DTPicker4_Change();
    // The text boxes' keys: Enter looks a code up, F10 opens its picker.
    void txt_KeyDown(int index, int keyCode);

    // The mode's controls in their tab order.
    QList<QWidget *> Tab_Order() const { return m_order; }
    static QString Caption_Of(const QString &mode, int subMode);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Each mode's View block; false when the run ended before a report.
    bool View_Trial_Balance();
    bool View_Negative_Register();
    bool View_Outstanding();
    bool View_Groupwise_Balance();
    bool View_Audit_Register();
    bool View_Checklist();
    bool View_Form_List();
    bool View_Form_Entry();
    void Clear_Form_Entry();
    // The multi-select picker of a named mode; false when cancelled.
    bool Pick(const QString &helpKind);
    void Look_Up(int index);
    void Open_Picker(int index);
    void Set_Tab_Order(const QList<QWidget *> &order);
    // Tells which of the documents open in Edit the View's statement would
    // show (RepForm::Tell_Documents_In_Edit), kept until the View ends. A
    // statement of the accounts or parties asked for tells once they are
    // marked.
    void Tell_Held(const Held_Scope &scope);

    QList<QWidget *> m_order;
    std::optional<RepForm::Told_In_Edit> m_told;
};

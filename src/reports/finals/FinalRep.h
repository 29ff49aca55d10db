#pragma once
// The "Final Accounts" window. Report_Mode chooses what View does: the two
// trial balances ("Trial", "ClosingSimple") mark the account groups to show
// with this workstation's marker; the three statements ("TradSim",
// "P&LSim", "BalSim") are built into this workstation's scratch rows (the
// profit and loss account replacing the year journals). Either way the
// report viewer follows.

#include "reports/finals/finalaccounts.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class FinalRep : public QDialog {
    Q_OBJECT
public:
    explicit FinalRep(QWidget *parent = nullptr);

    QLabel *lblCaption = nullptr;
    QGroupBox *FrameCategory = nullptr;
    QLabel *Label4 = nullptr;
    QRadioButton *OptAll = nullptr;
    QRadioButton *optselected = nullptr;
    QLabel *Label1 = nullptr;
    QCheckBox *Check1 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *BtnExit = nullptr;

    // The last statement build's side totals (the balance sheet: the sundry
    // creditors' and debtors' totals), its rounded difference and result.
    double Cr_Amt = 0;
    double Db_Amt = 0;
    double Diff_Amt = 0;
    double Pl_Amt = 0;
    bool Uses_Capital_Accounts = false;

    void Form_Load();
    // View: the run of the window's mode.
    void Command1_Click();
    void Check1_Click();
    void BtnExit_Click();

    // Marks every account group, or lets the user pick them; false when
    // the pick was cancelled.
    bool Mark_Groups();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Run_Trial();
    void Run_Statement(Statement_Kind kind);
};

// The statements that put this workstation's marker on every account group:
// its marker taken off every group, then appended to each.
QStringList Mark_All_Groups_Sql(const QString &marker);

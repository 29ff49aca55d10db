#pragma once
// The year-end window: five carry-forwards to tick, the status line and the
// progress of the one job its OK runs.

#include "maintenance/yearend.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

class YearEnd : public QDialog {
    Q_OBJECT
public:
    explicit YearEnd(QWidget *parent = nullptr);
    ~YearEnd() override;

    // Rows, top to bottom: closing balances, pending bills, items, parameters, masters.
    QCheckBox *BalChk = nullptr, *BillChk = nullptr, *ItemChk = nullptr, *ParaChk = nullptr, *chkMaster = nullptr;
    QLabel *Label1 = nullptr, *Label4 = nullptr, *Label6 = nullptr, *Label8 = nullptr, *Label10 = nullptr; // captions
    QLabel *Label2 = nullptr, *Label3 = nullptr, *Label5 = nullptr, *Label7 = nullptr, *Label9 = nullptr;  // "Yes" / "No"
    QLabel *LblCap = nullptr;
    QLabel *lblCaption = nullptr;
    QProgressBar *ProgressBar2 = nullptr;
    QPushButton *Command2 = nullptr; // "&O.K"
    QPushButton *Command1 = nullptr; // "C&lose"

    // The next year's connection of the last run, held until the window closes.
    std::unique_ptr<db::Connection> Next_Conn;
    Next_Year Next;
    bool Next_Db_Found = false;

    void Form_Load();
    // A caption label clicked: its row's box is toggled.
    void Caption_Click(QLabel *caption);
    void Command2_Click();
    void Command1_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Show_Status(const QString &text);
    Year_End_Choice Choice() const;
};

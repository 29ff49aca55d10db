#pragma once
// The ledger report window: general and summary ledgers, cash and bank
// books, daily books, the journal register, the cleared and uncleared bank
// lists and the voucher checklists, chosen by the menu's Report_Mode. View
// checks the period, marks the chosen groups and ledgers with this
// workstation's marker, has the temporary ledger built for them, presets the
// report's values and shows it.

#include <QDate>
#include <QDialog>
#include <QString>

class DatePicker;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

class FrmLedRep : public QDialog {
    Q_OBJECT
public:
    explicit FrmLedRep(QWidget *parent = nullptr);

    QLabel *lblCaption = nullptr;
    QFrame *Frame1 = nullptr;
    QLabel *Label2 = nullptr, *Label3 = nullptr;
    DatePicker *DTPicker1 = nullptr, *DTPicker2 = nullptr;
    QFrame *Frame5 = nullptr;
    QLabel *Label1 = nullptr;
    QRadioButton *LedAll = nullptr, *LedSel = nullptr;
    QLabel *Label5 = nullptr;
    QFrame *Frame4 = nullptr;
    QRadioButton *CatAll = nullptr, *CatSel = nullptr;
    QCheckBox *PrnClosing = nullptr, *PrnOpening = nullptr, *PrnMonth = nullptr, *chkNextPage = nullptr;
    QFrame *Frame6 = nullptr;
    QLabel *Label7 = nullptr, *Label8 = nullptr;
    DatePicker *DTPicker3 = nullptr, *DTPicker4 = nullptr;
    QLabel *Label6 = nullptr;
    QCheckBox *PrintJV = nullptr;
    QPushButton *CmdView = nullptr, *BtnExit = nullptr;

    // The period of the last View: From and To, and as "mm/dd/yyyy" text.
    QDate DSTLedDt, DEdLEddt;
    QString MStLedDt, MEdLedDt, SelForm;

    // Arranges the window for Report_Mode.
    void Form_Load();
    void CmdView_Click();
    void BtnExit_Click();
    void LedAll_Click();
    void LedSel_Click();
    void PrintJV_Click();

    // Builds the temporary ledger of this workstation's marked accounts for
    // the window's period and mode. Raises db::DbError; nothing is kept then.
    void Ledger_Posting();

    // The report key View hands the viewer for the mode ("" for none).
    static QString Report_Key_Of(const QString &mode, bool monthWise);
    // The heading of the mode.
    static QString Caption_Of(const QString &mode);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool Mark_Groups_And_Ledgers();
    void Preset_Report_Values();
    bool Journal() const;
};

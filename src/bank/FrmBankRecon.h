#pragma once
// The bank reconciliation window, one design in two modes: the uncleared
// entries of a bank up to a date, whose clearing dates the user types from
// the bank's statement and saves (FrmBankUnclear), and the entries the bank
// cleared within a period, whose clearing the user takes back (FrmBankClear).
// The first tab lists the bank ledgers; opening the second takes the bank's
// flag, builds this workstation's list and shows it with the balances.

#include "bank/reconciliation.h"
#include "platform/datagrid.h"

#include <QDialog>
#include <QString>
#include <QVector>

class MaskDateBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// What tells the two modes apart.
struct Recon_Settings {
    Recon_Mode mode = Recon_Mode::Uncleared;
    QString name;            // the window's object name
    QString caption;         // the window's title bar
    QString title;           // the title line
    QString badDateMessage;  // a date box left with no date in it
    QString bankBalanceCaption, otherBalanceCaption; // beside Label5 and Label7
    QString saveQuestion;
    QString reportKey;       // the statement's key
    QString statementHeading; // formula 15 of the statement
    bool f5NeedsRows = true;           // F5 opens the entries only when banks are listed
    bool typingOverDateRefused = true; // a cell holding a date takes no typing
    bool gridReportsSuppressed = true; // the grid's data errors are answered by the window
    bool searchFieldBoxTitled = false; // "Select Any one Field" after Search: information, "Velmora"
    bool clearDaysEnterToList = false; // Enter in the clear-days box goes to the bank list
    int topOffset = 0;                 // pixels below the centre of the screen
};
const Recon_Settings &Uncleared_Recon_Settings();
const Recon_Settings &Cleared_Recon_Settings();

class Bank_Recon_Window : public QDialog {
    Q_OBJECT
public:
    explicit Bank_Recon_Window(const Recon_Settings &settings, QWidget *parent = nullptr);
    ~Bank_Recon_Window() override;

    const Recon_Settings &settings() const { return m_settings; }

    // Controls.
    QLabel *Label11 = nullptr, *Label1 = nullptr, *Label4 = nullptr, *Label5 = nullptr, *Label6 = nullptr,
           *Label7 = nullptr, *Label8 = nullptr, *Label10 = nullptr;
    MaskDateBox *MaskEdBox1 = nullptr, *MaskEdBox2 = nullptr, *MyDate = nullptr;
    QLineEdit *MyNum2 = nullptr, *Text1 = nullptr, *MyNum1 = nullptr;
    QTabWidget *SSTab1 = nullptr;
    DataGrid *DataGrid1 = nullptr; // the bank list
    DataGrid *TDBGrid1 = nullptr;  // the entries
    QPushButton *BtnSave = nullptr, *btnCancel = nullptr, *BtnExit = nullptr, *CmdPrn = nullptr, *CmdSearch = nullptr,
                *CmdPrev = nullptr, *CmdNext = nullptr;

    // The open bank and its balances (uncleared: Our_Bal, Bank_Bal and
    // Op_Bal; cleared: Bank_Op_Bal and Bank_Cl_Bal).
    qint32 Bank_Id = 0;
    bool Bank_Is_Open = false;
    double Our_Bal = 0, Bank_Bal = 0, Op_Bal = 0;
    double Bank_Op_Bal = 0, Bank_Cl_Bal = 0;

    // The search: the grid it works on (1 the bank list, 2 the entries),
    // the field, its type code and the kind of value ("S", "I", "D").
    int Search_Grid = 1;
    QString Search_Field, Field_Type, Search_Kind;
    int Search_Start = -1;

    void Form_Load();
    void Db_Load();
    void Grid_Setting1();
    void Grid_Setting2();
    // Opens the chosen bank on the entries tab; false leaves the first tab current.
    bool Open_Bank();
    void btnCancel_Click();
    // False while the bank stays open: the question answered No, or a failure shown.
    bool BtnSave_Click();
    void CmdPrn_Click();
    void Calculate_Balance();

    // The entries grid: a key, a clearing date typed into a row.
    void Entries_KeyDown(int keyCode, int shift);
    void Accept_Typed_Date(int row, const QString &text);
    // The bank list's keys (Alt+S, F5).
    void Banks_KeyDown(int keyCode, int shift);

    // Finding rows.
    void Header_Click(int grid, int column);
    void Search_String(const QString &mode);
    void Search_Number(const QString &mode);
    void Search_Date(const QString &mode);
    void CmdSearch_Click();
    void CmdNext_Click();
    void CmdPrev_Click();

    // The balance the grid moves: Bank_Bal, or Bank_Cl_Bal in the cleared mode.
    double &Bank_Side_Balance();

    // However the window closes, an open bank's flag is given back.
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Build();
    void Bind_Entries();
    void Set_Row_Date(int row, const QVariant &date);
    void Unmark(int row);
    void Show_Bank_Side_Balance();
    void Show_Remark();
    bool Write_Pending_Rows();
    void Reset_To_Bank_List();
    bool Date_Box_Left(MaskDateBox *box);
    bool Clear_Days_Left();
    void Choose_Search_Column(int grid, int column, bool byKey);
    void Run_Search(const QString &kind, const QString &mode);
    DataGrid *Searched_Grid() const;
    QDate Box_Date(MaskDateBox *box) const;
    int Clear_Days() const;

    Recon_Settings m_settings;
    QString m_owner;
    QString m_bankCode, m_bankName;
    QVector<QVariant> m_marks; // each entry's clearing date as the bank-side balance counts it
    bool m_switchingTab = false;
};

class FrmBankUnclear : public Bank_Recon_Window {
    Q_OBJECT
public:
    explicit FrmBankUnclear(QWidget *parent = nullptr) : Bank_Recon_Window(Uncleared_Recon_Settings(), parent) {}
};

class FrmBankClear : public Bank_Recon_Window {
    Q_OBJECT
public:
    explicit FrmBankClear(QWidget *parent = nullptr) : Bank_Recon_Window(Cleared_Recon_Settings(), parent) {}
};

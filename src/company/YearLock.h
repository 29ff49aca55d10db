#pragma once
// The year-lock window: after the administrator's password, the lock rows
// of every company for one financial year, edited in a grid.

#include "platform/db.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableWidget;

// "Date Must be In Range : 01/04/<year>  To : 31/03/<year + 1>".
QString Year_Lock_Range_Message(int year);

// Stores one company-year lock. A date that is no date or lies outside the
// financial year is refused with the range message and nothing is written.
bool Save_Year_Lock(qint32 company, int year, const QString &uptoText, bool locked);

// Sets Year_Locked and Lock_Upto_Date from the open company's lock row of
// the year, when the year is the open one. Answers true when it did.
bool Refresh_Session_Year_Lock(int year);

class YearLock : public QDialog {
    Q_OBJECT
public:
    explicit YearLock(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr;
    QLineEdit *Text1[2] = {nullptr, nullptr};
    QComboBox *Combo1 = nullptr;
    QPushButton *CmdOk = nullptr, *CmdCancel = nullptr, *BtnExit = nullptr;
    QTableWidget *TDBGrid1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;

    void Db_Load();
    void CmdOk_Click();
    void BtnExit_Click();
    // Saves the grid row after the user changed its date or its flag.
    void Save_Grid_Row(int row);

    int Chosen_Year() const { return m_year; }

private:
    void Bind_Lock_Grid();
    QString m_password;
    int m_year = 0;
    bool m_binding = false;
};

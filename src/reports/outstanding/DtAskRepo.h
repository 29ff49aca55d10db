#pragma once
// The outstanding and aging window. Report_Mode "D" lists debtors' bills,
// "C" creditors', "Aging" ages the debtors' pending bills in four columns
// of days. View marks the parties (all of the kind, or those picked), has
// the outstanding rows built for this workstation and opens the report the
// options choose.

#include "reports/outstanding/outstanding.h"

#include <QDialog>
#include <QString>

#include <functional>

class DatePicker;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class DtAskRepo : public QDialog {
    Q_OBJECT
public:
    explicit DtAskRepo(QWidget *parent = nullptr);

    QLabel *lblCaption = nullptr;
    QGroupBox *Frame2 = nullptr;
    QLabel *Label4 = nullptr;
    QRadioButton *Option6 = nullptr; // all parties
    QRadioButton *Option7 = nullptr; // the parties picked
    QLabel *Label6 = nullptr;
    DatePicker *DTPicker3 = nullptr;
    QCheckBox *Check1 = nullptr;     // only pending bills
    QCheckBox *Check2 = nullptr;     // pending letter
    QCheckBox *Sum = nullptr;        // summary
    QCheckBox *Check3 = nullptr;     // monthly summary
    QPushButton *Command1 = nullptr; // on to the aging columns
    QGroupBox *Frame13 = nullptr;
    QLineEdit *Text1[8] = {};        // first and last day of the four columns
    QLabel *Label30 = nullptr;       // where the open last column begins
    QRadioButton *Option17 = nullptr; // detail
    QRadioButton *Option16 = nullptr; // summary
    QRadioButton *Option24 = nullptr; // ages as they are
    QRadioButton *Option18 = nullptr; // ages less the bill's days of credit
    QPushButton *CmdView = nullptr;
    QPushButton *CmdExit = nullptr;

    QString Str1;
    QString reptype;
    QString Fs[4], Ts[4];
    QString TDate;
    QString Party_Flg_Type;

    void Form_Load();
    void CmdView_Click();
    void Command1_Click();
    void Check1_Click();
    void Check2_Click();
    void Sum_LostFocus();
    // Leaving box i: the checks, the next column moved along, the bound
    // taken. False when the box was refused and keeps the focus.
    bool Leave_Box(int index);

    // The choices as the outstanding builder takes them.
    Outstanding_Options Options() const;
    // The report the options choose and its heading.
    QString Report_Key_Of() const;
    QString Heading() const;

    // The party picker; tests answer it in place of the window.
    using Party_Picker = std::function<void()>;
    static void Set_Party_Picker(Party_Picker picker);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool Mark_Parties();
    bool Bounds_From_Boxes();
    bool m_boundsOpen = false; // the aging columns' panel has been shown
};

// The statements that put this workstation's marker on every ledger of a
// kind: taken off every ledger, then appended to each of the kind.
QStringList Mark_All_Parties_Sql(const QString &marker, const QString &kind);

// "DateTime(2020,3,5,00,00,00)": the as-on date for a report formula.
QString As_On_Formula(const QDate &date);

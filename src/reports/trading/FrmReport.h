#pragma once
// The trading reports' window: the menu entry's Report_Mode chooses the
// frame of controls it shows (dates, the choice of parties, items or tax
// classes, the GST and VAT-form options). View prepares the mode's report
// and shows it in the viewer; the window stays behind the viewer for the
// next report. In five modes Excel writes the report as a workbook.
//
// A request runs in one transaction: marking the chosen rows for "All" and
// filling the mode's table. A failure shows its text, keeps nothing of the
// request and opens no viewer; the window stays as it was.

#include <QDialog>
#include <QString>

#include <functional>

struct Held_Scope;
class DatePicker;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

class FrmReport : public QDialog {
    Q_OBJECT
public:
    explicit FrmReport(QWidget *parent = nullptr);

    QLabel *lblCaption = nullptr;
    QFrame *FrameGST = nullptr, *frmPurReg = nullptr, *FramePurSale = nullptr, *FrameItemStock = nullptr, *frameForm = nullptr,
           *FrameDepri = nullptr;
    DatePicker *DTPicker51 = nullptr, *DTPicker52 = nullptr; // GST reports
    DatePicker *DTPicker1 = nullptr, *DTPicker2 = nullptr;   // registers and orders
    DatePicker *DTPicker9 = nullptr, *DTPicker10 = nullptr;  // party-wise and item-wise
    DatePicker *DTPicker5 = nullptr, *DTPicker6 = nullptr;   // stock
    DatePicker *DTPicker3 = nullptr, *DTPicker4 = nullptr;   // the VAT forms
    QRadioButton *OptB2B = nullptr, *OptB2CDetail = nullptr, *OptGST1 = nullptr, *OptGSTR3b3_1 = nullptr,
                 *OptGSTR3b3_2 = nullptr;
    QRadioButton *OptPartyAll = nullptr, *OptPartySel = nullptr;
    QLabel *Label4 = nullptr;
    QRadioButton *OptPurAll = nullptr, *OptPurSel = nullptr;
    QLabel *LabelPurSale = nullptr;
    QRadioButton *OptItemGrpAll = nullptr, *OptItemGrpSel = nullptr;
    QRadioButton *OptAll = nullptr, *OptRetail = nullptr, *OptTaxable = nullptr, *OptDetail = nullptr, *OptSummary = nullptr;
    QPushButton *CmdView = nullptr, *CmdExit = nullptr, *cmdEXCEL = nullptr;

    void Form_Load();
    void CmdView_Click();
    void cmdEXCEL_Click();
    void CmdExit_Click();

    // The tables the stock and depreciation reports read, filled for this
    // workstation from the window's period; with markEveryItem every item is
    // marked first ("All"), in the same transaction (the stock ledger: in one
    // of its own, and the read of its rows kept for the viewer,
    // Stock_Ledger_Rows).
    void jItemSummary(bool markEveryItem = false);
    // Names the items of the stock summary just filled that are valued at a
    // cost kept for want of a purchase.
    void Tell_Items_Without_Cost();
    void jItemDetail(bool markEveryItem = false);
    void jDeprecition();

    // The choice of parties, items or tax classes (see the variants in the
    // source). "All" marks nothing yet: the request marks every row in its
    // own transaction.
    enum class Row_Choice { Cancelled, Selected, All };
    struct Row_Variant {
        QRadioButton *selected = nullptr; // nullptr: the picker always opens
        QString picker;                   // the picker's mode
        int subMode = -1;                 // Report_Sub_Mode before the picker; -1 leaves it
        QString list;                     // the picker's list where the caller gives it
        QString column;                   // the selection formula's marker column, "" none
    };
    Row_Choice Choose_Report_Rows(const Row_Variant &variant);
    // " and 'm' in {Command.column}" for this workstation's marker m.
    static QString Marker_Clause(const QString &column);

    // The mode's controls in their tab order.
    QList<QWidget *> Tab_Order() const { return m_order; }

    // Shows the viewer for Report_Key; tests watch the requests instead.
    using Viewer_Opener = std::function<void(QWidget *requester)>;
    static void Set_Viewer_Opener(Viewer_Opener opener);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString Prepare_Report(); // the branch of the mode: its report key, "" for none
    QString Prepare_Registers();
    QString Prepare_Gst();
    QString Gst_Key() const; // the GST report chosen; "" for none
    Held_Scope View_Holds() const; // the held documents a View would show
    QString Prepare_Forms();
    QString Prepare_Party_Item();
    QString Prepare_Stock();
    void Export_Gstr1_Workbook();
    void Export_Bill_Register();
    void Export_Form_Wise_Register();
    void Export_Form201_C();
    void Set_Order(const QList<QWidget *> &order);
    Row_Variant Register_Parties() const;

    QList<QWidget *> m_order;
};

// Opens the window over the main window in the menu's Report_Mode.
void Show_Frm_Report();

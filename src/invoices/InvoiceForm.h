#pragma once
// The sales-invoice window: a header bound through the record-form engine,
// the lines grid and (for the two-grid kinds) the pieces grid on two tabs,
// the tax and charge frame with the totals, the transport frame, the quick
// new-ledger frame, the record buttons and the print frame. What a given
// window is comes from its Invoice_Settings.

#include "invoices/lines.h"
#include "invoices/pieces.h"
#include "invoices/quickledger.h"
#include "invoices/settings.h"
#include "platform/datagrid.h"
#include "records/formsetup.h"

#include <QDialog>
#include <QMap>

#include <array>
#include <functional>

class MaskDateBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class Invoice_Form : public QDialog, public Record_Buttons {
    Q_OBJECT
public:
    Invoice_Form(const Invoice_Settings &settings, QWidget *parent = nullptr);

    const Invoice_Settings &Settings;

    // Opens the bill-series picker and answers Bill_Series; tests answer instead.
    static void Set_Series_Picker(std::function<void()> picker);

    // ---- controls -----------------------------------------------------------
    QLabel *LblTitle = nullptr;
    QGroupBox *Frame4 = nullptr, *femTax = nullptr, *Frame402 = nullptr, *MMain1 = nullptr;
    Quick_Ledger_Frame *FrameSaleDtl = nullptr;
    QFrame *Frame2 = nullptr;
    QMap<int, QLineEdit *> txt;
    QMap<int, MaskDateBox *> MSK;
    QComboBox *cbobilltype = nullptr, *cboTranType = nullptr, *Combo1 = nullptr;
    QLabel *lblAcAuto = nullptr, *lblAcName = nullptr, *lblPartyAuto = nullptr, *lblPartyName = nullptr;
    QLabel *EntryMode = nullptr, *BillMode = nullptr, *TotQty = nullptr, *NetQty = nullptr;
    QLabel *lblTaxAuto = nullptr, *lblTaxAmt = nullptr;
    QLabel *lblOrderAuto = nullptr; // the sales job order drawn on, where the window links one
    std::array<QLabel *, 3> lblTaxPer{}, lblTAXAMT{};
    std::array<QLabel *, 6> TAuto{}; // T1Auto ... T6Auto
    QLabel *lblAmount = nullptr, *lblBeforeTax = nullptr, *lblTaxableAmt = nullptr, *lblGrossAmt = nullptr,
           *lblAfterTax = nullptr, *lblNetAmount = nullptr;
    QLabel *lblTotalpiece = nullptr, *lblTotalCFT = nullptr, *LblREcNo = nullptr;
    QTabWidget *SSTab1 = nullptr;
    DataGrid *TDB1 = nullptr, *TDB2 = nullptr;
    QPushButton *CmdOk = nullptr, *btnCancel = nullptr, *cmd402 = nullptr, *btnClose = nullptr;
    // The quick-ledger frame's own controls.
    QMap<int, QLineEdit *> Text1;
    QLabel *LblGrpAuto = nullptr, *LblGrpDesc = nullptr;
    QPushButton *Cmd_OK = nullptr, *Cmd_Cancel = nullptr;
    QMap<QString, QPushButton *> Print_Buttons;

    XArray Lines_Array, Pieces_Array;
    Lines_Grid *Lines = nullptr;
    Pieces_Grid *Pieces = nullptr;

    // ---- state --------------------------------------------------------------
    qint32 Record_Id = 0;
    qint32 Kept_Id = 0;
    bool Is_Adding = false;
    bool Is_Editing = false;
    bool New_Ledger_For_Account = false;
    QString Add_Series; // the series chosen at Add

    // ---- operations ---------------------------------------------------------
    void Form_Load();
    bool Show_Invoice(qint32 id);
    void Navigate(int mode);
    void CmdView_Click();
    void CmdAdd_Click();
    void CmdEdit_Click();
    bool CmdSave_Click();
    bool CmdCancel_Click();
    void CmdDelete_Click();
    void CmdPrint_Click();
    void Print_Click(const QString &button);
    // The report request and presets of a print button, without the viewer;
    // false when nothing is to be printed (after saying why).
    bool Prepare_Print(const QString &button);
    bool CmdOk_Click();   // pieces confirmed
    void btnCancel_Click(); // pieces tab closed
    void SSTab1_Click(int previousTab);

    void Show_Lines_Amount();
    void Show_Invoice_Totals();
    void Compute_Gst_Split();
    void Compute_Vat();
    // The tax of the window's kind: the GST split or the VAT parts of the class.
    void Compute_Tax();
    void Show_Piece_Totals();
    // The lines of the order just chosen, as far as they are still to be invoiced.
    void Fill_Lines_From_Order();

    // Header boxes.
    void Txt_Enter(int index);
    void Txt_F10(int index);
    bool Txt_Validate(int index); // false: the focus stays in the box
    void Txt_Changed(int index);
    bool Date_Validate(int index);

    // Quick new-ledger frame.
    void Open_Quick_Ledger(bool forAccount);
    bool Cmd_OK_Click();
    void Cmd_Cancel_Click();
    void Group_Enter();
    void Show_Group_Help();

    void cmd402_Click();
    void btnClose_Click();

    // Closing the window: an add or edit in progress is cancelled first.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Build();
    QLineEdit *Box(int index, QWidget *parent, const QString &column, const QString &hint = QString());
    QLabel *Bound_Label(QWidget *parent, const char *name, const QString &column, const QString &hint, bool shown = true);
    void Empty_State();
    void Show_Record_Count();
    void Entry_Ended();
    bool Lines_Refused(const QString &noRateMessage);
    bool Kind_Checks_Refused(); // bill type and rate class, where the window asks for them
    bool Header_Refused();
    void Settle_Totals();
    void Put_Header_Quantities();
    void Offer_New_Ledger(int index);
    bool Quick_Ledger_Showing() const;
    void Focus_Next(QWidget *from);
    void Set_Size_Tab(bool available, bool shown);
    QString Title() const { return Settings.messageTitle; }
    double Value_Of(const QLabel *label) const;
    double Value_Of(int index) const;

    Piece_Layout m_pieceLayout; // the kind's, with the window's own differences
    QWidget *m_lastHeaderControl = nullptr; // where Enter leaves the header
    int m_lastTab = 0;
    bool m_validating = false;
};

#pragma once
// The purchase bill window: a header bound through the record-form engine,
// the keyed lines grid of the invoice engine, the tax (and, where the window
// has them, charge) frame with the totals, the quick new-ledger frame and
// the record buttons. What a given window is comes from its
// Purchase_Settings.

#include "invoices/lines.h"
#include "invoices/quickledger.h"
#include "platform/datagrid.h"
#include "purchases/settings.h"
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

class Purchase_Form : public QDialog, public Record_Buttons {
    Q_OBJECT
public:
    Purchase_Form(const Purchase_Settings &settings, QWidget *parent = nullptr);

    const Purchase_Settings &Settings;

    // Opens the bill-series picker and answers Bill_Series; tests answer instead.
    static void Set_Series_Picker(std::function<void()> picker);

    // ---- controls -----------------------------------------------------------
    QLabel *LblTitle = nullptr;
    QGroupBox *Frame4 = nullptr, *femTax = nullptr, *Frame402 = nullptr;
    Quick_Ledger_Frame *FrameSaleDtl = nullptr;
    QFrame *Frame2 = nullptr;
    QMap<int, QLineEdit *> txt;
    QMap<int, MaskDateBox *> MSK;
    QComboBox *cbobilltype = nullptr;
    QLabel *lblAcAuto = nullptr, *lblAcName = nullptr, *lblPartyAuto = nullptr, *lblPartyName = nullptr;
    QLabel *EntryMode = nullptr, *BillMode = nullptr, *TotQty = nullptr;
    QLabel *lblTaxAuto = nullptr, *lblTaxAmt = nullptr;
    std::array<QLabel *, 3> lblTaxPer{}, lblTAXAMT{};
    std::array<QLabel *, 6> TAuto{}; // T1Auto ... T6Auto; none in a window without charges
    QLabel *lblAmount = nullptr, *lblBeforeTax = nullptr, *lblTaxableAmt = nullptr, *lblGrossAmt = nullptr,
           *lblAfterTax = nullptr, *lblNetAmount = nullptr, *LblREcNo = nullptr;
    DataGrid *TDB1 = nullptr;
    QPushButton *cmd402 = nullptr, *btnClose = nullptr;

    XArray Lines_Array;
    Lines_Grid *Lines = nullptr;

    // ---- state --------------------------------------------------------------
    qint32 Current_Bill_Id = 0;  // the bill on screen; 0 while adding or when there is none
    qint32 Previous_Bill_Id = 0; // the bill shown before Add, Edit, View or a move
    bool Is_Adding = false;
    bool Is_Editing = false;
    bool Quick_Ledger_For_Account = false;
    QString Add_Series; // the bill series chosen at Add

    // ---- commands -----------------------------------------------------------
    void Form_Load();
    bool Show_Bill(qint32 id);
    void Navigate(int mode); // 1 first, 2 previous, 3 next, 4 last
    void CmdView_Click();
    void CmdAdd_Click();
    void CmdEdit_Click();
    bool CmdSave_Click();
    bool CmdCancel_Click();
    void CmdDelete_Click();
    void CmdPrint_Click();
    void cmd402_Click();
    void btnClose_Click();

    // False, after its message and with the focus on the field at fault.
    bool Check_Bill_Header();

    // ---- amounts ------------------------------------------------------------
    void Sum_Line_Amounts();
    void Compute_Bill_Totals(); // windows with charges
    void Compute_Gst_Split();
    void Compute_Vat_Parts();
    void Compute_Tax(); // the window's own: GST split or VAT parts

    // ---- header boxes -------------------------------------------------------
    void Txt_Enter(int index);
    void Txt_F10(int index);
    bool Txt_Validate(int index); // false: the focus stays in the box
    void Txt_Changed(int index);
    bool Date_Validate();

    // ---- quick new ledger ---------------------------------------------------
    void Open_Quick_Ledger(bool forAccount);
    bool Cmd_OK_Click();
    void Cmd_Cancel_Click();

    // Closing the window: an add or edit in progress is cancelled first.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Build();
    QLineEdit *Box(int index, QWidget *parent, const QString &column, const QString &hint = QString());
    QLabel *Bound_Label(QWidget *parent, const QString &name, const QString &column, const QString &hint, bool shown = true);
    void Empty_State();
    void Show_Record_Count();
    void Entry_Ended();
    bool Lines_Refused();
    void Settle_Totals();
    void Offer_New_Ledger(int index);
    void Focus_Next(QWidget *from);
    void Enable_402(bool on);
    double Value_Of(const QLabel *label) const;
    double Value_Of(int index) const;

    bool m_validating = false;
};

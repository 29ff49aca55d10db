#pragma once
// What the sales invoice and the purchase bill windows share on top of the
// document window: the keyed lines grid, the bill type, the tax and charge
// frame with its totals (the GST split of a rate class, the VAT parts, the
// charges before and after tax), the header's rate-class, item-name and
// charge boxes, the Form 402 frame, and the bill key, lines and posting of
// a save. Each window gives its Bill_Settings and its own steps.

#include "documents/documentwindow.h"
#include "invoices/lines.h"
#include "invoices/settings.h"
#include "platform/datagrid.h"

#include <array>

class QGroupBox;
class QPushButton;

struct Bill_Settings {
    Tax_Kind tax = Tax_Kind::Gst;
    bool charges = true;             // charges 1-6 and the before-tax, taxable, gross and after-tax totals
    bool taxBetweenCharges = false;  // the frame leads through charges 1-3, the tax row, then charges 4-6
    bool taxAmountWithTotals = false; // the tax amount stands among the totals, not below the tax parts
    QString taxCaption;              // caption of the rate-class box
    QStringList taxPartCaptions = {QStringLiteral("CGST"), QStringLiteral("SGST"), QStringLiteral("IGST")};
    // The rate-class lookup of txt(5), and the FormMast column Enter on a
    // class reads into the rate box.
    QString rateClassSql;
    QString rateClassHeading = QStringLiteral("    F O R M   M A S T E R   H E L P     ");
    QString rateClassPercent;
    QString rateColumn;
    bool accountBringsTaxClass = false; // Enter on an account code brings the ledger's own rate class
    bool changeRecomputes = true;       // a header box's change works out the totals again
    // The bill number: the longest accepted, the messages of Enter on an
    // empty or too long one (their icon), and of leaving it empty ("" the
    // number is checked on Enter only).
    int longestBillNo = 10;
    QString billNoEmpty = QStringLiteral("Please fill Invoice No");
    QString billNoTooLong = QStringLiteral("Invalid Bill No (Length must be less than 10)");
    int billNoStyle = 64; // vbInformation
    QString billNoEmptyOnLeave;
    QString keyLetter;                  // of the bill key (core/keys.h)
    int first402Box = 43;               // the box the Form 402 frame opens on
};

class Bill_Form : public Document_Window {
    Q_OBJECT
public:
    Bill_Form(Document_Settings document, Bill_Settings bill, QWidget *parent = nullptr);

    const Bill_Settings &Bill() const { return m_bill; }

    // ---- controls -----------------------------------------------------------
    QGroupBox *Frame4 = nullptr, *femTax = nullptr, *Frame402 = nullptr;
    QComboBox *cbobilltype = nullptr;
    QLabel *EntryMode = nullptr, *BillMode = nullptr, *TotQty = nullptr;
    QLabel *lblTaxAuto = nullptr, *lblTaxAmt = nullptr;
    std::array<QLabel *, 3> lblTaxPer{}, lblTAXAMT{};
    std::array<QLabel *, 6> TAuto{}; // T1Auto ... T6Auto; none in a window without charges
    QLabel *lblAmount = nullptr, *lblBeforeTax = nullptr, *lblTaxableAmt = nullptr, *lblGrossAmt = nullptr,
           *lblAfterTax = nullptr, *lblNetAmount = nullptr;
    DataGrid *TDB1 = nullptr;
    QPushButton *cmd402 = nullptr, *btnClose = nullptr;

    XArray Lines_Array;
    Lines_Grid *Lines = nullptr;

    // ---- amounts ------------------------------------------------------------
    void Show_Lines_Amount();
    void Show_Totals();
    void Compute_Gst_Split();
    void Compute_Vat();
    void Compute_Tax(); // the window's kind: the GST split or the VAT parts
    std::array<double, 6> Charges() const; // T1AMT ... T6AMT as shown

    // ---- header boxes -------------------------------------------------------
    void Txt_Enter(int index) override;
    void Txt_F10(int index) override;
    bool Txt_Validate(int index) override;
    void Txt_Changed(int index) override;

    void cmd402_Click();
    void btnClose_Click();

protected:
    // The lines grid on `layout`, placed where the window puts TDB1.
    void Make_Lines(const Line_Layout &layout);
    // The tax and charge frame with the totals.
    void Build_Tax_Frame();
    // What the window stores and posts after the header and the lines, in the save's transaction.
    void Store_With_Header(qint32 id) override;
    virtual void Post_Saved(qint32 id) = 0;
    void Account_Known(const QString &id) override;
    bool Party_Left(const QString &id) override;
    // The lines' first refusal is told, and the grid takes the focus on it: true.
    bool Refuse_Line(const Line_Refusal &refusal);
    // A header check's refusal: the message, and the focus on the control at fault.
    static bool Refuse(const QString &prompt, int style, const QString &title, QWidget *focus);
    void Enable_402(bool on);
    static QString Money(double value);

private:
    Bill_Settings m_bill;
};

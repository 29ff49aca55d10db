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

// The charge head (INVTAX) a typed name names, letter case aside: its id,
// 0 when none does.
qint32 Charge_Id_Of(const QString &name);

// The first of a bill's six charges with an amount but no ledger to post it
// to (no head, or a head without its ledger): its index 0-5, -1 when every
// charge with an amount has one.
int Charge_Without_Ledger(const std::array<qint32, 6> &heads, const std::array<double, 6> &amounts);

class Bill_Form : public Document_Window {
    Q_OBJECT
public:
    Bill_Form(Bill_Settings settings, QWidget *parent = nullptr);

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
    void Recompute_Totals();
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
    // The measure a line keeps in the CMT column, named by its item
    // (Line_Measure_Names); "CMT" for a line without an item.
    QString Line_Measure(int row);
    // The tax and charge frame with the totals.
    void Build_Tax_Frame();
    // The lines of the bill shown, and its amounts; the Form 402 button
    // and the lines removed follow the entry.
    void Record_Loaded(qint32 id, bool loaded) override;
    void Browse_Ended() override;
    void Entry_Closed() override;
    void Edit_Started() override;
    // What the window stores and posts after the header and the lines, in the save's transaction.
    void Store_With_Header(qint32 id) override;
    virtual void Post_Saved(qint32 id) = 0;
    void Account_Known(const QString &id) override;
    bool Party_Left(const QString &id) override;
    // The lines' first refusal is told, and the grid takes the focus on it: true.
    bool Refuse_Line(const Line_Refusal &refusal);
    // Save's last check: a figure worked out from keyed ones (a line's
    // amount or measure, a tax, a total, the net amount) beyond what a keyed
    // figure may be is refused with the keyed figure's message.
    bool Computed_Figure_Refused();
    // A charge with an amount that would post without its ledger is told,
    // and its name box takes the focus: true.
    bool Charges_Refused();
    // A header check's refusal: the message, and the focus on the control at fault.
    static bool Refuse(const QString &prompt, int style, const QString &title, QWidget *focus);
    void Enable_402(bool on);
    static QString Money(double value);

private:
    // Where the settings name the measures by item: the CMT column's
    // heading names the current line's measure, and each line measured
    // otherwise shows its own beside its figure. The clerk keys a line's
    // kilograms under "KGS", and no figure stands under a heading not its
    // own without saying what it is.
    void Name_Measures_By_Item();
    void Follow_Measures();
    QHash<qint64, QString> m_measureNames; // by item, read as the lines name them
    bool m_measuresUnread = false;         // the last read failed: none until the lines change or move
    // A stored line kept in the measure it was keyed in (KeyedIn) since its
    // unit's measure changed is headed by that measure, by line id.
    QHash<qint64, QString> m_keptMeasures;
    bool m_keptMeasuresRead = false;

    // The rate class lookup; `typed`, a text the box held that names no
    // class, opens it searched for.
    void Rate_Class_Pick(const QString &typed);

    // The rate class's percents as the last tax worked out read them: a
    // recompute on a change (a keystroke in a charge, a line committed)
    // takes them again for the same class without asking the server; a
    // class chosen or typed, and the tax worked out for a save, read them
    // afresh.
    enum class Class_Rates { Read, Known };
    void Compute_Tax(Class_Rates rates);
    void Compute_Gst_Split(Class_Rates rates);
    void Compute_Vat(Class_Rates rates);
    // True, the class now remembered, when its percents are to be read.
    bool Rates_Needed(Class_Rates rates, qint64 classId);
    qint64 m_ratesClass = -1;
    Gst_Rates m_gstRates;
    Vat_Class m_vatClass;

    Bill_Settings m_bill;
};

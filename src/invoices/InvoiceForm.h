#pragma once
// The sales-invoice window: a bill window (invoices/billform.h) whose lines
// grid and (for the two-grid kinds) pieces grid sit on two tabs, with the
// transport frame behind Form 402 and the print frame. What a given window
// is comes from its Invoice_Settings.

#include "invoices/billform.h"
#include "invoices/pieces.h"
#include "invoices/settings.h"

#include <QHash>
#include <QMap>
#include <QPair>
#include <QVariant>

class QTabWidget;

class Invoice_Form : public Bill_Form {
    Q_OBJECT
public:
    Invoice_Form(const Invoice_Settings &settings, QWidget *parent = nullptr);

    const Invoice_Settings &Settings;

    // ---- controls -----------------------------------------------------------
    QGroupBox *MMain1 = nullptr;
    QComboBox *cboTranType = nullptr, *Combo1 = nullptr;
    QLabel *NetQty = nullptr;
    QLabel *lblOrderAuto = nullptr; // the sales job order drawn on, where the window links one
    QLabel *lblTotalpiece = nullptr, *lblTotalCFT = nullptr;
    QTabWidget *SSTab1 = nullptr;
    DataGrid *TDB2 = nullptr;
    QPushButton *CmdOk = nullptr, *btnCancel = nullptr;
    // The quick-ledger frame's own controls.
    QMap<int, QLineEdit *> Text1;
    QLabel *LblGrpAuto = nullptr, *LblGrpDesc = nullptr;
    QPushButton *Cmd_OK = nullptr, *Cmd_Cancel = nullptr;
    QMap<QString, QPushButton *> Print_Buttons;

    XArray Pieces_Array;
    Pieces_Grid *Pieces = nullptr;

    // ---- operations ---------------------------------------------------------
    void CmdAdd_Click() override;
    void CmdPrint_Click() override;
    void Print_Click(const QString &button);
    // The report request and presets of a print button, without the viewer;
    // false when nothing is to be printed (after saying why).
    bool Prepare_Print(const QString &button);
    bool CmdOk_Click();   // pieces confirmed
    void btnCancel_Click(); // pieces tab closed
    void SSTab1_Click(int previousTab);

    void Show_Invoice_Totals() { Show_Totals(); }
    void Show_Piece_Totals();
    // The lines of the order just chosen, as far as they are still to be
    // invoiced; false when it has none left (the grid keeps its lines).
    bool Fill_Lines_From_Order();

    void Txt_Enter(int index) override;
    void Txt_F10(int index) override;

protected:
    XArray *Entry_Array() override { return nullptr; }
    void Grids_Setup() override;
    void Grids_Emptied() override;
    void Grids_Reset() override;
    void Record_Loaded(qint32 id, bool loaded) override;
    void Entry_Closed() override;
    void Take_Back(qint32 id) override;
    void Edit_Started() override;
    bool Save_Checks() override;
    qint32 Save_Target() const override { return Record_Id; } // the pieces' OK may have stored the header already
    bool Entry_Stored(qint32 id) override; // the header is written before the Save: stored once its account is
    void Post_Saved(qint32 id) override;
    void Saved() override;
    Entry_Undo Undo_Entry() override;
    void Post(qint32 id) override;
    void Remove_Stored(qint32 id) override;
    void Focus_Next(QWidget *from) override;

private:
    void Build();
    bool Lines_Refused(const QString &noRateMessage);
    bool Kind_Checks_Refused(); // bill type and rate class, where the window asks for them
    bool Header_Refused();
    void Settle_Totals();
    void Put_Header_Quantities();
    void Set_Size_Tab(bool available, bool shown);
    void Pieces_Stored(qint32 stored, const QHash<QString, QPair<QVariant, QVariant>> &rates);
    QString Rate_Key(int row) const;

    Piece_Layout m_pieceLayout; // the kind's, with the window's own differences
    int m_lastTab = 0;
    bool m_creditOver = false;
};

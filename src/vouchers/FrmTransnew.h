#pragma once
// The voucher window: bank and cash receipts and payments, purchase and
// sales bill vouchers, credit and debit notes and multiple journals are
// keyed, checked, numbered, browsed, edited, cancelled, deleted and printed
// here. The saving, the balances and the numbers are plain functions of this
// folder; the window reads its boxes, calls them and shows what they answer.

#include "vouchers/billwise.h"
#include "vouchers/saving.h"
#include "records/vouchernumbers.h"
#include "vouchers/types.h"
#include "vouchers/voucherreads.h"

#include "platform/datagrid.h"
#include "platform/db.h"

#include <QDate>
#include <QDialog>
#include <QMap>
#include <QString>
#include <QVector>

class MaskDateBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
struct Pending_Bill;

// The question Delete asks before it takes out a voucher the bank
// reconciliation cleared on `clearedOn`.
QString Cleared_Delete_Question(const QDate &clearedOn);

class FrmTransnew : public QDialog {
    Q_OBJECT
public:
    explicit FrmTransnew(QWidget *parent = nullptr);
    ~FrmTransnew() override;

    // ---- controls ----
    // 0 type, 1 document, 2 header account, 4 narration; the quick-add
    // ledger frame: 13 code, 14 name, 12 city, 15 kind letter, 11 group.
    QMap<int, QLineEdit *> Text1;
    QMap<int, MaskDateBox *> MaskEdBox1; // 0: the voucher date
    QLineEdit *MyTrno = nullptr;         // the voucher number (shown only)
    QLineEdit *MyNumAmt = nullptr;       // the voucher amount (shown only)
    QLabel *Label20 = nullptr;           // title
    QLabel *Label7 = nullptr;            // caption of the header account box
    QLabel *lblLedgerName = nullptr;
    QLabel *Label9 = nullptr;            // the header account's balance
    QLabel *Label4 = nullptr;            // status line
    QLabel *Label1 = nullptr;            // the line being adjusted against bills
    QLabel *Label2 = nullptr, *Label3 = nullptr; // total of the bill grid
    QLabel *LblGrpDesc = nullptr, *LblGrpAuto = nullptr;
    QTabWidget *SSTab1 = nullptr;
    DataGrid *TDB1 = nullptr; // lines
    DataGrid *TDB2 = nullptr; // bill adjustment of a line
    QFrame *frameTransaction = nullptr;
    QPushButton *Cmd_OK = nullptr, *Cmd_Cancel = nullptr, *Command1 = nullptr, *Command2 = nullptr;
    QPushButton *BtnAdd = nullptr, *BtnEdit = nullptr, *BtnDelete = nullptr, *btnView = nullptr, *BtnList = nullptr,
                *BtnPrint = nullptr, *BtnRefresh = nullptr, *BtnSave = nullptr, *btnCancel = nullptr, *BtnExit = nullptr,
                *BtnFirst = nullptr, *BtnPrev = nullptr, *BtnNext = nullptr, *BtnLast = nullptr;

    // ---- state ----
    qint64 Current_Id = 0;            // mast_tra.id on screen; 0 when none
    QString Current_Voucher_Key;      // its AUTOTRNO
    QString Current_Type_Letter;
    bool Header_Is_Debit = true;
    QString Header_Side;              // "ADD" or "MINUS"
    Taken_Voucher_No Number_Taken;    // the number this Add took, if any
    qint64 Previous_Voucher_No = 0;
    qint64 Shown_Voucher_Id = 0;
    bool Field_Checks_On = true;
    // The date box holds what a refused date left of it (nothing) and the
    // clerk has typed nothing since: he has been told, and leaving it again
    // keeps the focus there without telling him twice.
    bool Date_Told_Invalid = false;
    QString Lines_Sql;
    XArray Lines_Array, Bill_Array;
    double Settled_Amount = 0;
    QString Settled_Party;
    // The line whose bill adjustments are open on the second tab, and its
    // stored settlements as opening took them out of their bills.
    int Adjusted_Line = -1;
    QString Adjusted_Line_Key;
    QVector<Settlement> Opened_Settlements;
    db::Recordset Voucher_Rs, Voucher_Lines_Rs, Document_Rs;
    // The ledgers the window has named, read by their code or id.
    Keyed_Ledgers Ledgers;
    // The locator's answer.
    QString TranType, DocType, TranNo;

    // ---- window ----
    void Form_Load();
    void Db_Load();
    void Reload_Current_Voucher();
    void Type_chk();
    void Entry_Setting(const QString &type);
    void Entry_Allow();
    void Entry_NotAllow();
    void Set_Mode_Buttons(const QString &mode);
    void Fill_Entry();
    void Clear_Header();

    // ---- header ----
    void Help_Proc(int index);
    // Leaving box `index`; the checks run only while `chk`. False when the
    // box took the focus back.
    bool Chk_Field_Condition(int index, bool chk);
    void Doc_Type(const QString &document, const QString &type);
    bool Ledger_chk();
    QString Get_Party_Code(const QString &ledgerId);
    // Enter in a header box; true when the focus is to move on.
    bool Header_Enter(int index);
    bool Date_Enter();
    // The date box is being left; false when it took the focus back.
    bool Date_Leave();
    void Get_Trno();
    double Main_Bal_Show(const QString &code, const QString &side, double amount);
    void Add_SubMaster(const QString &ledgerId);

    // ---- lines ----
    void Layout_Grid1();
    void Initialize_Grid1();
    void Calculate_total();
    void Sub_total();
    void TDB1_KeyDown(int keyCode, int shift);
    // A character typed into the lines grid: the character to take, 0 to drop it.
    int TDB1_KeyPress(int character);
    // The checks a character typed into the line's cell runs: the character
    // to take, 0 to drop it.
    int TDB1_Line_Checks(int row, int column, int character);
    void TDB1_AfterColUpdate(int row, int column);
    // The line's closing balance after this voucher and the header total.
    void Show_Line_Figures(int row);
    // Settlements were let go or confirmed: their discount and TDS postings
    // moved the parties' balances, so every line's figure is read again.
    void Settlements_Changed();
    // A refusal of the voucher on screen, naming who holds it open.
    QString With_Holder(const QString &refusal) const;
    void TDB1_GotFocus();
    // Insert: appends a line; false (after saying so) when the voucher is full.
    bool New_Line();
    void Account_Lookup();
    void Narration_Lookup();
    void Account_Code_Enter();
    bool Chk_Different_Party(const QString &code, const QString &lineKey);
    // The line's committed code against the party its settlements belong
    // to: false when the user kept the settled party (the code is put back).
    bool Settled_Party_Check(int row);
    void Excise_Serial();
    bool Cmd_OK_Click();
    void Cmd_Cancel_Click();
    void Group_Box_Enter();
    void Group_Lookup();
    // Delete in the lines grid: false when the line stays.
    bool Delete_Line(int row);
    void Open_Bill_Adjustment(); // F5
    void SSTab1_Click(int previousTab);
    // Opens the current line's adjustments; false (after saying why) when it could not.
    bool Initialize_Grid2();
    void Fill_Bill_Grid();
    // The row's bill as it stands for the adjusted line: its amount, what
    // other settlements received and what it has pending (empty for none);
    // false after telling a failure to read it.
    bool Show_Bill_Figures(int row, const Pending_Bill &bill);
    bool Bill_Tab_Open() const { return m_billTabOpen; }
    void TDB2_KeyDown(int keyCode, int shift);
    // A character typed into the bill grid: the character to take, 0 to drop it.
    int TDB2_KeyPress(int character);
    void TDB2_AfterColUpdate(int column);
    bool Chk_Valid_Bill_No(const QString &billNo, int currentRow) const;
    // F10 in the Bill No column: the bill lookup and what the pick fills in.
    void Bill_Pick();
    // A new settlement row, "P", with the cursor in it.
    void Add_Bill_Row();
    // Enter past the row's last keyed cell: the next row's bill number, or
    // a new row after the last one.
    void Next_Bill_Row(int row);
    // The typed bill number of the current row matched to the party's bill;
    // false after saying why not.
    bool Bill_Number_Check(bool afterEdit);
    // A "P" row's AMOUNT, discount and TDS against what its bill has
    // pending as stored now; false after telling the clerk.
    bool Bill_Amount_Check(int row);
    // Confirms the rows as the line's settlements; false while the tab stays open.
    bool Command1_Click();
    // Abandons them; false while the tab stays open.
    bool Command2_Click();

    // ---- buttons ----
    void BtnAdd_Click();
    void BtnEdit_Click();
    bool BtnSave_Click();
    // Asks again after an action whose fate the server could not tell (a
    // save, an edit's start, a cancel, a delete); false when what was
    // pressed must not go on (still unknown, or found done and shown).
    bool Lost_Action_Resolved();
    void Saved_Voucher_Shown();
    // The entry of a voucher stored that the server cannot show now: out of
    // Add or Edit, what was keyed left on the screen as it was stored,
    // nothing asked of the server.
    void Saved_Voucher_Left();
    // The entry over, shown or not: its boxes closed, Add to press next.
    void Saved_Voucher_Buttons();
    // Out of an add or an edit whose end is stored, or with the voucher on
    // screen deleted (`deleted`: its boxes emptied), the server unable to
    // show the books now; nothing asked of the server.
    void Entry_Left(bool deleted);
    bool Own_Edit_Resumed(qint64 id);
    void btnCancel_Click();
    void BtnDelete_Click();
    void BtnList_Click();
    void btnView_Click();
    void BtnPrint_Click();
    void BtnFirst_Click();
    void BtnPrev_Click();
    void BtnNext_Click();
    void BtnLast_Click();
    void BtnRefresh_Click();
    void BtnExit_Click();
    bool Check_Valid_Entry();
    bool Check_For_Valid_Amt();

    // The header as its boxes hold it.
    Voucher_Header Header() const;
    int Current_Line() const;
    QString Line(int row, int column) const;
    void Set_Line(int row, int column, const QVariant &value);

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Yes to the cleared voucher's question, or a voucher nobody cleared.
    bool Cleared_Delete_Confirmed(const QString &key);
    void Build();
    int Text_Index(QObject *watched) const;
    void Focus_Colour(QWidget *box, bool focused);
    void Show_Found_Voucher();
    void After_Move(bool atFirst, bool atLast);
    void Back_To_View();
    void Show_Error(const db::DbError &error);
    // "voucher BR No. 12": the voucher on screen as the clerk knows it.
    QString Shown_Voucher_Text() const;
    // An action of this window on the document named, for a lost connection
    // (core/action.h); settled brings the window to its fate once told.
    Told_Action Told(const QString &document, std::function<void(bool)> settled);
    // The steps after an action, so that one told only later ends the same way.
    void Edit_Shown(const Voucher_Action_Result &started, bool balanceAsStored);
    void Add_Cancelled();
    void Cancel_Shown(bool editing, qint64 edited);
    void Deleted_Shown();
    void Give_Up_Placeholder();
    // The new voucher's place, kept; or, when it was given up while the
    // connection was lost, a new one taken (its number kept while no stored
    // voucher has it), every keyed line moved to it. False, with what was
    // keyed still on the screen and the clerk told why, when no new place
    // can be had now, or the bill adjustments went with the old one.
    bool Place_Kept();
    // The new voucher's place given up: a new one taken, every keyed line
    // moved to it. False, the clerk told why, when none can be had now.
    bool Move_To_New_Place();
    // The bill tab's OK refused for a voucher that no longer stands where
    // it was keyed: nothing was stored; a new voucher takes a new place.
    void Adjustment_Place_Lost(bool newVoucher, const QString &document);
    void Assign_Line_Keys();
    void Same_Date_Rule();
    void Propose_Cheque_No();
    void Number_Lines();
    void Show_Header_Balance(const QString &code);
    bool Bill_Tab_Available() const;
    QString Ledger_Id(const QString &code);
    qint64 Adjusted_Party();
    double Adjusted_Line_Amount() const;
    QString Bill_Cell(int row, int column) const;
    void Set_Bill_Cell(int row, int column, const QVariant &value);
    void Bill_Grid_Column(int column);
    void Leave_Bill_Tab();

    qint64 m_placeholder = 0; // the placeholder row this window holds the lock of
    quint64 m_placeSession = 0; // the session that took it
    // How the place given up last was lost, as the clerk is told.
    QString m_placeLostCause;
    // Bill adjustments were confirmed for this Add's lines.
    bool m_billsAdjusted = false;
    // The number the new voucher had when its place was given up ("0"
    // before it had one): the clerk is told of its new place once it is
    // saved. Empty while its first place is kept.
    QString m_placeMoved;
    // The voucher whose delete hold could not be let go (the server gone
    // after it was taken): let go before the window's next change.
    qint64 m_deleteHold = 0;
    bool m_switchingTab = false;
    // The bill tab being left: a header box the focus passes through on
    // its way back to the lines was not keyed, and is not checked.
    bool m_leavingBillTab = false;
    bool m_leaving = false;
    bool m_billTabOpen = false;
    bool m_picking = false;
    // Set when the last committed AMOUNT or KASAR was refused, so that Enter
    // leaves the cursor on the AMOUNT.
    bool m_amountRefused = false;
};

/*
 * Enters, checks and posts one-item purchase vouchers. Each header box is bound to a PurchaseEntry
 * column, while the two ledger ids live in labels, lblAcAuto and lblPartyAuto, rather than in
 * boxes. Save_Checks settles both ids and refuses a voucher with a side missing; the posting
 * overrides then hand the voucher's id to one helper, with mode 1 to post and mode 0 to take a
 * posting back. The free functions hold the rules for numbering, rounding and finding ledgers,
 * apart from the window.
 */
#include "purchases/FrmPurEntry.h"

#include "core/rounding.h"
#include "core/helpers.h"
#include "core/session.h"
#include "core/sqlhelpers.h"
#include "invoices/amounts.h"
#include "platform/maskdate.h"
#include "platform/msgbox.h"
#include "purchases/prints.h"
#include "purchases/settings.h"
#include "records/numbering.h"
#include "records/posting.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

const QString Table = QStringLiteral("PurchaseEntry");
const QString Dec_Hint = QStringLiteral("DEC½0.00");

// Mode 1 is used by Store_With_Header and Post, mode 0 by Take_Back and Remove_Stored. Only the id
// and the column names are passed, so the row must be in the table when this runs.
void Post_Voucher(qint32 id, qint16 mode)
{
    Post_Entry_Balance(Table, mode, QStringLiteral("PartyAuto"), QStringLiteral("AcAuto"), QStringLiteral("Autotrno"), id);
}

} // namespace

QString Purchase_Voucher_No()
{
    // Taking left() over the text's own length gives the whole VoucherNo, so no prefix or suffix
    // is cut off before the numbers are compared.
    return Generate_Next_No(Table, QStringLiteral("left(VoucherNo,length(VoucherNo))"), QString(), true, QString(), 4);
}

// The kept id comes from the company's record on Common_Conn, but ledgers belong to a year on
// Year_Conn, so an id kept there may not exist in the year now open.
qint32 Cash_Ledger_Id()
{
    const qint32 kept = Common_Conn.scalar(QStringLiteral("select ifnull(CashAuto,0) from mycomp where AutoTrNo = ")
                                           + QString::number(Company_No))
                            .toInt();
    if (kept != 0
        && Year_Conn.scalar(QStringLiteral("select count(*) from Master where Autotrno = ") + QString::number(kept)).toInt() > 0)
        return kept;
    // Should several ledgers carry this code, the one with the lowest Autotrno is taken, so
    // repeated calls agree.
    return Year_Conn.scalar(QStringLiteral("select Autotrno from Master where ac_code = 'CASH A/C' order by Autotrno limit 1")).toInt();
}

// A party that is given stays, even for Cash. With account 12, party 0 and a cash ledger 5, Cash
// gives 12 and 5 with nothing missing, while Credit gives 12 and 0 and names the party. The
// account is tested first, so when both sides are missing only the account is named.
Voucher_Ledgers Resolve_Voucher_Ledgers(qint32 account, qint32 party, bool cash)
{
    Voucher_Ledgers ledgers{account, party, QString()};
    if (ledgers.party == 0 && cash)
        ledgers.party = Cash_Ledger_Id();
    if (ledgers.account == 0)
        ledgers.missing = QStringLiteral("Purchase account is missing: choose the Ac Code (F10)");
    else if (ledgers.party == 0)
        ledgers.missing = cash ? QStringLiteral("Cash ledger is missing: the year has no CASH A/C")
                               : QStringLiteral("Party ledger is missing: a Credit voucher needs the party ledger of the UR purchase defaults");
    return ledgers;
}

double Purchase_Voucher_Amount(const QString &rate, const QString &quantity)
{
    // Rate 50 for 30 units gives 1500 / 20 = 75. Halves go to the even side: 10 x 5 / 20 = 2.5
    // becomes 2, and 10 x 7 / 20 = 3.5 becomes 4.
    return Round_Half_Even(Number_Of(rate) * Number_Of(quantity) / 20, 0);
}

FrmPurEntry::FrmPurEntry(QWidget *parent) : Document_Window(Purchase_Voucher_Settings(), parent)
{
    // Made in the order Enter and Tab lead through them.
    Set_Header_Flow(1, false);
    Place(QStringLiteral("Voucher No"), Box(0, this, QStringLiteral("VoucherNo")));
    MSK0 = Date_Box(0, this, QStringLiteral("VoucherDate"));
    Place(QStringLiteral("Voucher Date"), MSK0);
    // The item data is 1 for Cash and 2 for Credit; Save_Checks tests for 1, so these values must
    // stay in step with it.
    cboTranType = Combo("cboTranType", this, QStringLiteral("TranType"), {QStringLiteral("Cash"), QStringLiteral("Credit")}, {1, 2});
    Place(QStringLiteral("Type"), cboTranType);
    QLineEdit *account = Box(1, this, QStringLiteral("AcAuto"), QStringLiteral("Master»Ac_Code"));
    Header_Grid()->addWidget(Ledger_Labels(1, this), Header_Cell(), 2);
    Place(QStringLiteral("Ac Code (F10)"), account);
    lblPartyAuto = Bound_Label(this, QStringLiteral("lblPartyAuto"), QStringLiteral("PartyAuto"), QStringLiteral("num"), false);
    Place(QStringLiteral("Party Name"), Box(2, this, QStringLiteral("PartyName")));
    Place(QStringLiteral("City (F10)"), Box(3, this, QStringLiteral("City")));
    Place(QStringLiteral("Taluka"), Box(4, this, QStringLiteral("Taluko")));
    Place(QStringLiteral("Vehicle"), Box(5, this, QStringLiteral("Vehicle")));
    Place(QStringLiteral("Driver Name"), Box(6, this, QStringLiteral("DriverName")));
    Place(QStringLiteral("To City (F10)"), Box(7, this, QStringLiteral("D_City")));
    Place(QStringLiteral("Item (F10)"), Box(8, this, QStringLiteral("ItemDesc")));
    Place(QStringLiteral("Qty"), Box(9, this, QStringLiteral("Qty"), Dec_Hint));
    Place(QStringLiteral("Rate (per 20)"), Box(10, this, QStringLiteral("Rate"), Dec_Hint));
    Place(QStringLiteral("Amount"), Box(11, this, QStringLiteral("Amount"), Dec_Hint));
    Add_Record_Buttons();
    Finish_Building();
}

// ---- the voucher's own steps ------------------------------------------------

void FrmPurEntry::Record_Showing()
{
    // Index -1 means no type is chosen. Its data then reads as 0, which Save_Checks does not take
    // for Cash.
    cboTranType->setCurrentIndex(-1);
}

void FrmPurEntry::Record_Loaded(qint32, bool loaded)
{
    // Current_Id is a reference to Record_Id, so clearing it here also tells users of that name
    // that no voucher is on screen.
    if (!loaded)
        Record_Id = 0;
}

void FrmPurEntry::Number_Box_For_Entry(bool adding)
{
    // The number can be typed only while a voucher is being added; an existing voucher keeps the
    // one it has.
    txt[0]->setEnabled(adding);
}

void FrmPurEntry::CmdAdd_Click()
{
    // Vehicle, item and date are read before the base class's Add runs and written back after it,
    // so that a run of similar vouchers need not be retyped.
    const QString vehicle = txt[5]->text().trimmed().isEmpty() ? QStringLiteral("Camel Cart") : txt[5]->text();
    const QString item = txt[8]->text().trimmed().isEmpty() ? Default_Item_Name : txt[8]->text();
    // The voucher on screen's date, else a day of the open year.
    const QString date = MSK0->maskText() == Blank_Masked_Date ? Proposed_Entry_Date_Text() : MSK0->maskText();
    Document_Window::CmdAdd_Click();
    MSK0->setMaskText(date);
    Number_Box_For_Entry(true);
    txt[0]->setText(Purchase_Voucher_No());
    txt[0]->setFocus();
    txt[5]->setText(vehicle);
    txt[8]->setText(item);
    // The default ledgers are asked for before the type is set to Cash; if they bring no party,
    // Save_Checks can still fall back on the cash ledger.
    Entry_Type_Ledgers(QStringLiteral("1"));
    cboTranType->setCurrentIndex(cboTranType->findText(QStringLiteral("Cash")));
}

void FrmPurEntry::Take_Back(qint32 id)
{
    Post_Voucher(id, 0);
}

bool FrmPurEntry::Save_Checks()
{
    if (!In_Entry())
        return false;
    // The number and the date are checked as their boxes are left; a click on
    // Save straight from one of them must not store what that check refuses.
    if (Voucher_No_Refused(true))
        return false;
    if (!Date_Validate()) {
        MSK0->setFocus();
        return false;
    }
    // A type other than Cash gets no fallback, so the party must already be in its label.
    const Voucher_Ledgers ledgers = Resolve_Voucher_Ledgers(qint32(Number_Of(lblAcAuto->text())), qint32(Number_Of(lblPartyAuto->text())),
                                                            cboTranType->currentData().toInt() == 1);
    if (!ledgers.missing.isEmpty()) {
        Msg_Box(ledgers.missing, vbExclamation, QStringLiteral("Velmora"));
        // Only the account has a box where the clerk can put it right; the party ledger is held in
        // a label, so the focus is left alone for it.
        if (ledgers.account == 0)
            txt[1]->setFocus();
        return false;
    }
    // The party may have just been filled from the cash ledger. It goes back into the label bound
    // to PartyAuto, the column Post_Voucher names for the party side.
    lblPartyAuto->setText(QString::number(ledgers.party));
    return true;
}

void FrmPurEntry::Store_With_Header(qint32 id)
{
    Post_Voucher(id, 1);
}

void FrmPurEntry::Post(qint32 id)
{
    Post_Voucher(id, 1);
}

void FrmPurEntry::Remove_Stored(qint32 id)
{
    // The posting is taken back while the row still exists; once it is deleted, the id would lead
    // to nothing.
    Post_Voucher(id, 0);
    Year_Conn.exec(QStringLiteral("Delete from PurchaseEntry where Autotrno = ") + QString::number(id));
}

void FrmPurEntry::CmdPrint_Click()
{
    Show_Document_Print(Prepare_Purchase_Voucher_Print);
}

// ---- fields -----------------------------------------------------------------

void FrmPurEntry::Work_Out_Amount()
{
    // This fills box 11, whose own change does nothing in Txt_Changed, so the two do not call each
    // other in a loop.
    txt[11]->setText(db::Sql_Number(Purchase_Voucher_Amount(txt[10]->text(), txt[9]->text())));
}

void FrmPurEntry::Txt_Changed(int index)
{
    if (index == 10 && In_Entry())
        Work_Out_Amount();
}

void FrmPurEntry::Box_Key(int index)
{
    // The rate's every key works the amount out from the boxes as they stand.
    if (index == 10 && In_Entry())
        Work_Out_Amount();
}

// Returns true when the number is refused. Nine characters pass and ten do not, counted without
// outer spaces. An empty number always takes the focus back, while one too long does so only when
// `leaving` is set, as Txt_Validate and Save_Checks do.
bool FrmPurEntry::Voucher_No_Refused(bool leaving)
{
    QLineEdit *box = txt[0];
    const QString number = box->text().trimmed();
    if (number.isEmpty()) {
        Msg_Box(QStringLiteral("Please fill PO No"), vbOKOnly, QString());
        box->selectAll();
        box->setFocus();
        return true;
    }
    if (number.size() >= 10) {
        Msg_Box(QStringLiteral("Invalid Bill No (Length must be less than 10)"), vbOKOnly, QString());
        if (leaving)
            box->setFocus();
        return true;
    }
    return false;
}

bool FrmPurEntry::Pick_Text_Into(int index, const QString &sql, const QString &heading)
{
    Show_Single_Pick({.sql = sql, .conn = QStringLiteral("Conn"), .heading = heading, .searchCol = 1, .field1 = QStringLiteral("Name")});
    // An empty Help_Value1 means nothing was picked: the box keeps its text and the focus moves
    // on. After a pick the focus stays in the box, which receives the name and not the id.
    if (Help_Value1.isEmpty()) {
        Focus_Next(txt[index]);
        return false;
    }
    txt[index]->setText(Help_Value1);
    txt[index]->setFocus();
    return true;
}

void FrmPurEntry::Txt_F10(int index)
{
    // The account goes through the base class's ledger help; both city boxes share the station
    // list. Boxes not named here have no help.
    switch (index) {
    case 1:
        Document_Window::Txt_F10(1);
        txt[1]->setFocus();
        break;
    case 3:
    case 7:
        Pick_Text_Into(index, QStringLiteral("SELECT Autotrno,name From station"), QStringLiteral(" Station Master Help "));
        break;
    case 8:
        Pick_Text_Into(index, QStringLiteral("SELECT Autotrno,name From ItemGrp"), QStringLiteral("        W O O D   H E L P      "));
        break;
    default:
        break;
    }
}

void FrmPurEntry::Txt_Enter(int index)
{
    QLineEdit *box = txt.value(index);
    if (!box)
        return;
    // Enter checks the number before moving on, without asking for the focus back when it is too
    // long, since it has not left the box.
    if (index == 0) {
        if (!Voucher_No_Refused(false))
            Focus_Next(box);
        return;
    }
    if (index != 1) {
        Focus_Next(box);
        return;
    }
    // An unknown account code leaves the account as it was until one is picked.
    const QString code = box->text().trimmed();
    box->setText(code);
    const QString id = code.isEmpty() ? QString() : Ledger_Id(code);
    // An empty code and an unknown one both end here and open the ledger help; the id and name
    // labels are written only for a ledger that was found.
    if (Number_Of(id) == 0) {
        Txt_F10(1);
        return;
    }
    lblAcAuto->setText(id);
    lblAcName->setText(Ledger_Field(id, QStringLiteral("Ac_Name")));
    Focus_Next(box);
}

bool FrmPurEntry::Txt_Validate(int index)
{
    // True lets the box be left. For other boxes the first test settles it, so no message can
    // appear.
    return index != 0 || !Voucher_No_Refused(true);
}

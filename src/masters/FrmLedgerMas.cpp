/*
 * Edits the ledgers of Master on Year_Conn, one at a time in bound controls, with group and tax
 * class chosen by lookup. Balances are signed numbers, debit positive and credit negative, but the
 * window shows a plain amount with a Dr or Cr choice, so Show_Ledger_Balances splits the sign off
 * and CmdSave_Click puts it back. Shown_Ledger_Id is the row on screen and Saved_Ledger_Id the one
 * Cancel returns to; Ledger_Adding and Ledger_Editing select how codes are checked and how a save
 * runs. Keys and focus changes pass through eventFilter, which starts the lookups, the code check
 * and the balance refresh. The free functions hold the rules for deleting a ledger and for storing
 * a new code.
 */
#include "masters/FrmLedgerMas.h"

#include "core/serverlock.h"
#include "core/helpers.h"
#include "core/session.h"
#include "core/sqlhelpers.h"
#include "lookup/request.h"
#include "masters/editlock.h"
#include "platform/keyrules.h"
#include "platform/maskdate.h"
#include "platform/msgbox.h"
#include "platform/numbox.h"
#include "records/engine.h"
#include "records/fieldguard.h"
#include "records/formsetup.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Serves both the boxes and the SQL text, so a figure is written the same way in each.
QString Plain_Number(double v)
{
    return db::Sql_Number(v);
}

// A missing or null column counts as a balance of zero.
double Value_Number(const QVariant &v)
{
    return v.isValid() && !v.isNull() ? v.toDouble() : 0.0;
}

} // namespace

// The sign turns into a suffix: -250 is written as 250 with Cr. Zero counts as Dr, as it does in
// Show_Ledger_Balances.
QString Ledger_Balance_Text(double balance)
{
    return balance >= 0 ? Plain_Number(balance) + QStringLiteral(" Dr") : Plain_Number(-balance) + QStringLiteral(" Cr");
}

// Tells whether anything still refers to the ledger; true means it must stay. The checks go from
// vouchers to bills and tax set-up in the year database, then to the company row in the common
// one, and stop at the first hit. A new table or column that stores a ledger id has to be added
// here, or its ledger could be deleted from under it.
bool Ledger_Delete_Guard(qint64 id)
{
    const QString n = QString::number(id);
    // UNION ALL is enough, because only the presence of a row counts and duplicates need no
    // removing.
    const QString sql = QStringLiteral(" SELECT AUTOTRNO FROM PUR_MAST WHERE PARTYAUTO=") + n
        + QStringLiteral(" UNION ALL SELECT AUTOTRNO FROM PUR_MAST WHERE ACAUTO=") + n + QStringLiteral(" UNION ALL")
        + QStringLiteral(" SELECT AUTOTRNO FROM INV_MAST WHERE PARTYAUTO=") + n
        + QStringLiteral(" UNION ALL SELECT AUTOTRNO FROM INV_MAST WHERE ACAUTO=") + n + QStringLiteral(" UNION ALL")
        + QStringLiteral(" SELECT AUTOTRNO FROM MAST_TRM WHERE DB_aCC=") + n
        + QStringLiteral(" UNION ALL SELECT AUTOTRNO FROM MAST_TRM WHERE CR_aCC=") + n + QStringLiteral(" UNION ALL")
        + QStringLiteral(" SELECT AUTOTRNO FROM MAST_TRM WHERE CODE=") + n;
    if (!Year_Conn.execute(sql).isEmpty())
        return true;
    // Opening bills, their settlements and the document types hold the id
    // too; removing the ledger would leave them pointing at nothing.
    // So do the tax classes, the other taxes and the bill series, whose
    // invoices post to the ledgers they name.
    const QString more = QStringLiteral("SELECT 1 FROM a_mast WHERE party=") + n
        + QStringLiteral(" UNION ALL SELECT 1 FROM b_mast WHERE party=") + n
        + QStringLiteral(" UNION ALL SELECT 1 FROM documast WHERE Autotrno=") + n
        + QStringLiteral(" UNION ALL SELECT 1 FROM FormMast WHERE ") + n
        + QStringLiteral(" IN (ifnull(Party_Autotrno,0),ifnull(Party_Autotrno1,0),ifnull(Party_Autotrno2,0),ifnull(Party_Autotrno3,0))")
        + QStringLiteral(" UNION ALL SELECT 1 FROM INVTAX WHERE Party_Autotrno=") + n
        + QStringLiteral(" UNION ALL SELECT 1 FROM billsrno WHERE ac_code=") + n + QStringLiteral(" OR p_code=") + n;
    if (!Year_Conn.execute(more).isEmpty())
        return true;
    // The company row names ledgers in ten columns, so one id is tested against them all. Unset
    // columns are read as 0, which matches no real ledger: with id 12, a row holding 0, 12 and
    // zeros is a hit.
    const QString slotSql = QStringLiteral("SELECT 1 FROM mycomp WHERE AutoTrNo=") + QString::number(Company_No)
        + QStringLiteral(" AND ") + n + QStringLiteral(" IN (ifnull(tdsauto,0),ifnull(Kapatauto,0),ifnull(jvauto,0),")
        + QStringLiteral("ifnull(plauto,0),ifnull(CashAuto,0),ifnull(DepriAuto,0),ifnull(CGSTAuto,0),ifnull(SGSTAuto,0),")
        + QStringLiteral("ifnull(IGSTAuto,0),ifnull(CessAuto,0))");
    return !Common_Conn.execute(slotSql).isEmpty();
}

// Shared by the check on leaving the code box and by the save, so both report a taken code in the
// same words, with the code and the name of its holder on the second line.
void Show_Code_Taken(const QString &code, const QString &holder)
{
    Msg_Box(QStringLiteral("Code Already Given To Another Records ") + QStringLiteral("\r\n") + code + QStringLiteral(" - ") + holder,
            vbCritical, QStringLiteral("Dublicate Code"));
}

// Returns the name of the ledger that already has the code, or nullopt once write has run and been
// committed. An error thrown by write passes on to the caller with nothing committed.
std::optional<QString> Add_Ledger_With_Code(db::Connection &conn, const QString &code, const std::function<void()> &write)
{
    // One workstation at a time looks for the code and stores it. Existing
    // years may already hold duplicate or empty codes, so no unique index
    // can do this.
    Server_Lock codes(conn, Server_Lock_Name(conn, QStringLiteral("master.ac_code")));
    // Declared after the lock, so it is destroyed before it: the transaction is over by the time
    // another workstation may look for a code.
    db::Transaction tx(conn);
    const db::Recordset rs = conn.execute(QStringLiteral("select ac_NAme from master Where ac_code = '") + conn.escape(code)
                                          + '\'');
    // Leaves before write is called. A holder with an empty name still gives a filled optional, so
    // callers must test the optional and not the text.
    if (!rs.isEmpty())
        return db::Recordset::toText(rs.valueAt(0, 0));
    write();
    tx.commit();
    return std::nullopt;
}

namespace {

const QColor Ledger_Focus_Colour(255, 192, 192);

} // namespace

FrmLedgerMas::FrmLedgerMas(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmLedgerMas"));
    setWindowTitle(QStringLiteral("LEDGER MASTER"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("LEDGER MASTER"), this);
    title->setObjectName(QStringLiteral("LblTitle"));
    layout->addWidget(title);
    auto *grid = new QGridLayout;
    layout->addLayout(grid);
    int line = 0;
    auto place = [&](const QString &caption, QWidget *w) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(w); // also names the box in messages
        grid->addWidget(label, line / 2, (line % 2) * 2);
        grid->addWidget(w, line / 2, (line % 2) * 2 + 1);
        ++line;
    };
    // Makes one numbered box, binds it to its column and routes its events through eventFilter.
    // The numbers are keys with gaps and do not follow the screen order, and other methods address
    // the boxes by them, so they must not be renumbered.
    auto text = [&](int index, const QString &caption, const QString &column, const QString &hint = QString()) {
        auto *box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("Text1_%1").arg(index));
        Text1[index] = box;
        Bind_Control(box, column, hint);
        box->installEventFilter(this);
        place(caption, box);
        return box;
    };
    // Created in the order Enter moves through them.
    text(0, QStringLiteral("Party Code"), QStringLiteral("AC_CODE"));
    MSK0 = new MaskDateBox(this);
    MSK0->setObjectName(QStringLiteral("MSK_0"));
    Bind_Control(MSK0, QStringLiteral("OP_DATE"));
    MSK0->installEventFilter(this);
    place(QStringLiteral("Opening Date"), MSK0);
    text(1, QStringLiteral("Party Name"), QStringLiteral("AC_NAME"));
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->addItems({QStringLiteral("Company"), QStringLiteral("Firm"), QStringLiteral("Individual / Huf (Above 10 Lacs)"),
                      QStringLiteral("Co - Op Socienty / Local Authority")});
    Bind_Control(Combo1, QStringLiteral("Firm_Status"));
    place(QStringLiteral("Firm Status"), Combo1);
    // The column number trails the box number by two: box 3 is F_ADD1 and box 6 is F_ADD4.
    for (int i = 3; i <= 6; ++i)
        text(i, QStringLiteral("Address"), QStringLiteral("F_ADD%1").arg(i - 2));
    text(7, QStringLiteral("City"), QStringLiteral("F_CITY"));
    text(8, QStringLiteral("State"), QStringLiteral("F_STATE"));
    text(2, QStringLiteral("Phone"), QStringLiteral("PHONE1"));
    text(15, QString(), QStringLiteral("PHONE2"));
    text(16, QStringLiteral("Mobile"), QStringLiteral("MOBILE"));
    text(17, QStringLiteral("Fax"), QStringLiteral("FAXNO"));
    text(19, QStringLiteral("Group"), QStringLiteral("CT_CODE"), Common_Db_Name + QStringLiteral(".Category»ct_name"));
    // CT_CODE is bound twice: box 19 shows the group's name, while this hidden label holds its id.
    // The lookup methods must change the two together.
    lblGroupAuto = new QLabel(this);
    lblGroupAuto->setObjectName(QStringLiteral("lblGroupAuto"));
    Bind_Control(lblGroupAuto, QStringLiteral("CT_CODE"), QStringLiteral("NUM"));
    lblGroupAuto->hide();
    text(9, QStringLiteral("Tax Auto"), QStringLiteral("TaxAuto"), QStringLiteral("FormMast»Code"));
    text(10, QString(), QStringLiteral("TaxAuto"), QStringLiteral("FormMast»Name"));
    // The same split for the tax class, with the code in box 9, the name in box 10 and the id in
    // this hidden label.
    lblTaxAuto = new QLabel(this);
    lblTaxAuto->setObjectName(QStringLiteral("lblTaxAuto"));
    Bind_Control(lblTaxAuto, QStringLiteral("TaxAuto"), QStringLiteral("NUM"));
    lblTaxAuto->hide();
    text(11, QStringLiteral("Check Post"), QStringLiteral("CheckPost"));
    text(18, QStringLiteral("E-Mail"), QStringLiteral("EMAIL"));
    text(22, QStringLiteral("(B)ank/(C)ash/(R)eceivable/(P)ayabal/C(O)mmon"), QStringLiteral("FLGTYPE"))->setMaxLength(1);
    text(13, QStringLiteral("GST No"), QStringLiteral("GSTNo"))->setMaxLength(15);
    text(12, QStringLiteral("Aadhar No"), QStringLiteral("AadharNo"))->setMaxLength(12);
    text(24, QStringLiteral("VAT No."), QStringLiteral("VAT_NO"));
    text(23, QStringLiteral("C.S.T No."), QStringLiteral("CstNo"));
    cboRegistration = new QComboBox(this);
    cboRegistration->setObjectName(QStringLiteral("cboRegistration"));
    const char *kinds[] = {"Regular", "Composition", "Consumer", "Un Register"};
    // The item data starts at 0 here, so Regular is 0 and Un Register is 3.
    for (int i = 0; i < 4; ++i)
        cboRegistration->addItem(QString::fromLatin1(kinds[i]), i);
    Bind_Control(cboRegistration, QStringLiteral("RegistrationType"), QString(), 1);
    place(QStringLiteral("Registration Type"), cboRegistration);
    cbodepriReq = new QComboBox(this);
    cbodepriReq->setObjectName(QStringLiteral("cbodepriReq"));
    cbodepriReq->addItem(QStringLiteral("NO"), 0);
    cbodepriReq->addItem(QStringLiteral("YES"), 1);
    Bind_Control(cbodepriReq, QStringLiteral("DeprecitionReq"), QString(), 1);
    place(QStringLiteral("Deprecition Req. ?"), cbodepriReq);
    text(30, QStringLiteral("Deprecition %"), QStringLiteral("DeprecitionRate"), QStringLiteral("DEC½0.00"));
    text(33, QStringLiteral("Opening Bal."), QStringLiteral("OP_BAL"), QStringLiteral("DEC½0.00"));
    // Not bound to a column: Dr or Cr is the sign of OP_BAL, set from it on showing and applied to
    // it on saving.
    list1 = new QComboBox(this);
    list1->setObjectName(QStringLiteral("list1"));
    list1->addItems({QStringLiteral("Dr"), QStringLiteral("Cr")});
    list1->installEventFilter(this);
    place(QString(), list1);
    text(34, QStringLiteral("Credit Days"), QStringLiteral("CDAYS"), QStringLiteral("DEC½0.00"));
    text(35, QStringLiteral("Credit Limit"), QStringLiteral("CreditLimit"), QStringLiteral("DEC½0.00"));
    // The hidden label is bound to CL_BAL and carries the signed number; ClBal, which the user
    // sees, is unbound and shows the amount with Dr or Cr.
    DJClBal = new QLabel(this);
    DJClBal->setObjectName(QStringLiteral("DJClBal"));
    Bind_Control(DJClBal, QStringLiteral("CL_BAL"), QStringLiteral("DEC½0.00"));
    DJClBal->hide();
    ClBal = new QLabel(QStringLiteral("0"), this);
    ClBal->setObjectName(QStringLiteral("ClBal"));
    place(QStringLiteral("Closing Balance"), ClBal);
    LblREcNo = new QLabel(this);
    LblREcNo->setObjectName(QStringLiteral("LblREcNo"));
    layout->addWidget(LblREcNo);
    // The caption labels are made inside place and not kept, so this one is found by its text. It
    // must stay equal to the caption given to box 30, or the label would not be hidden along with
    // the box.
    for (QObject *o : children())
        if (auto *l = qobject_cast<QLabel *>(o); l && l->text() == QLatin1String("Deprecition %"))
            lblDepriRate = l;
    // Connected after the combo is filled and box 30 exists, because adding the first item already
    // changes the current index.
    connect(cbodepriReq, &QComboBox::currentIndexChanged, this, [this] { Depreciation_Choice_Changed(); });
    for (QComboBox *combo : {Combo1, cboRegistration, cbodepriReq})
        Drop_Down_On_Focus(combo, [this] { focusNextChild(); }, [this] { focusPreviousChild(); });

    Limit_Form_Text(this, QStringLiteral("Master")); // the first ledger is added before any is loaded

    auto *buttons = new QHBoxLayout;
    static_cast<Record_Buttons &>(*this) = Make_Record_Buttons(this, buttons);
    layout->addLayout(buttons);
    Connect_Record_Buttons(this, [] { Msg_Box(QStringLiteral("Pending..."), vbOKOnly, QString()); });
}

// The rate box and its caption are shown only for YES.
void FrmLedgerMas::Depreciation_Choice_Changed()
{
    const bool yes = cbodepriReq->currentText() == QLatin1String("YES");
    Text1[30]->setVisible(yes);
    if (lblDepriRate)
        lblDepriRate->setVisible(yes);
}

// Gets the keys that eventFilter and the focused control have not used up. Return moves on like
// Tab, and Escape closes the window only when no add or edit is under way.
void FrmLedgerMas::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        if (!CmdSave->isEnabled())
            reject();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Returning true ends an event here, so the box does not see the key and keyPressEvent does not
// run for it. Boxes are looked up with value(), which gives null for a number not yet created;
// events arriving while the window is being built therefore match nothing.
bool FrmLedgerMas::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        const bool enter = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
        if (watched == Text1.value(22)) {
            // Key presses in this box all end here, so it holds at most one of B, C, O, P and R;
            // typing r replaces the content with R. The length test is needed because contains()
            // is true for an empty text, which keys such as Shift produce.
            const QString t = ke->text().toUpper();
            if (enter) {
                focusNextChild();
            } else if (t.size() == 1 && QStringLiteral("BCOPR").contains(t)) {
                Text1[22]->setText(t);
            }
            return true;
        }
        if (watched == Text1.value(19) && (enter || ke->key() == Qt::Key_F10)) {
            enter ? Group_Box_Enter() : Group_Box_F10();
            return true;
        }
        if (watched == Text1.value(9) && (enter || ke->key() == Qt::Key_F10)) {
            enter ? Tax_Box_Enter() : Tax_Box_F10();
            return true;
        }
        // Does not return: Enter goes on to keyPressEvent, which moves the focus after the balance
        // has been refreshed.
        if (watched == Text1.value(33) && enter)
            Recompute_Closing_Balance();
        // The key is used up whether or not the code is accepted, so a refused code keeps the
        // focus in the box.
        if (watched == Text1.value(0) && enter) {
            if (Code_Box_Leave())
                focusNextChild();
            return true;
        }
        // A result of 0 from the filter drops the character. Keys without text, such as the
        // arrows, are let through whatever the filter says, and Enter and the date box are left
        // out.
        if (auto *box = qobject_cast<QLineEdit *>(watched); box && !enter && qobject_cast<MaskDateBox *>(watched) == nullptr) {
            if (Filter_Field_Key(this, QStringLiteral("KEYDOWN"), ke->text().isEmpty() ? 0 : ke->text().at(0).unicode()) == 0
                && !ke->text().isEmpty())
                return true;
        }
    } else if (event->type() == QEvent::FocusOut && watched == list1) {
        // The Dr or Cr choice changes the sign of the opening amount, so the closing balance is
        // worked out again when the list is left.
        Recompute_Closing_Balance();
    } else if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        // The box being typed in shows light red; the date box stays white.
        if (auto *box = qobject_cast<QLineEdit *>(watched)) {
            const bool in = event->type() == QEvent::FocusIn;
            if (watched != MSK0)
                Set_Background(box, in ? Ledger_Focus_Colour : QColor(Qt::white));
            if (in)
                Select_On_Focus(box, static_cast<QFocusEvent *>(event)->reason());
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Returns true when another row has the value, after telling the user who holds it. The value is
// escaped, but table and column names go into the SQL as given, so callers must pass fixed names.
bool FrmLedgerMas::D_Check_Dublicate(db::Connection &conn, const QString &table, const QString &field,
                                     const QString &value, const QString &mainField, const QString &mode,
                                     qint64 curAuto, const QString &autoFieldName)
{
    QString sql = QStringLiteral("select ") + mainField + QStringLiteral(" from ") + table + QStringLiteral(" Where ") + field
        + QStringLiteral(" = '") + conn.escape(value) + '\'';
    // Outside ADD the row itself is left out, or every ledger would clash with its own code:
    // editing row 7 adds "And autotrno <> 7".
    if (mode.toUpper() != QLatin1String("ADD"))
        sql += QStringLiteral(" And ") + autoFieldName + QStringLiteral(" <> ") + QString::number(curAuto);
    const db::Recordset rs = conn.execute(sql);
    // One other ledger or several: the code is taken either way.
    if (rs.isEmpty())
        return false;
    Show_Code_Taken(value, db::Recordset::toText(rs.valueAt(0, 0)));
    return true;
}

void FrmLedgerMas::Show_Record_Count()
{
    LblREcNo->setText(QStringLiteral("Total Record: ")
                      + QString::number(Year_Conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Master")).toLongLong()));
}

void FrmLedgerMas::Empty_State()
{
    Set_Form_Controls(this, false, true, false);
    Set_Button_State(this, false, true, 0);
    list1->setCurrentText(QStringLiteral("Cr"));
    ClBal->setText(QStringLiteral("0"));
    LblREcNo->setText(QStringLiteral("No Record"));
}

void FrmLedgerMas::Form_Load()
{
    Set_Form_Controls(this, true, false, false);
    // Opens on the newest ledger. An id of 0 means the table has no rows, and the form then offers
    // only what Empty_State allows.
    if (const qint32 newest = Newest_Row_Id(Year_Conn, QStringLiteral("Master")); newest == 0) {
        Empty_State();
    } else {
        Shown_Ledger_Id = newest;
        Set_Button_State(this, true, false, 0);
        Show_Ledger();
        Set_Form_Controls(this, false, false, false);
    }
    Show_Record_Count();
    Ledger_Editing = false;
}

// The order matters: the bound load comes first, and the balances then replace the signed figures
// in box 33 and DJClBal with the form the window works in.
void FrmLedgerMas::Show_Ledger()
{
    Load_Form_Record(this, QStringLiteral("Master"), Shown_Ledger_Id, Year_Conn);
    Show_Ledger_Balances();
}

void FrmLedgerMas::Show_Ledger_Balances()
{
    const db::Recordset rs = Year_Conn.execute(QStringLiteral("Select * from Master Where Autotrno=") + QString::number(Shown_Ledger_Id));
    if (rs.isEmpty()) {
        Text1[33]->setText(QStringLiteral("0"));
        ClBal->setText(QStringLiteral("0"));
        return;
    }
    const double opening = Value_Number(rs.value(QStringLiteral("OP_BAL")));
    const double closing = Value_Number(rs.value(QStringLiteral("CL_BAL")));
    // What postings have added since the opening. An opening of -500 and a closing of 300 give a
    // movement of 800, and the box shows 500 with Cr.
    Posted_Movement = closing - opening;
    list1->setCurrentText(opening >= 0 ? QStringLiteral("Dr") : QStringLiteral("Cr"));
    Text1[33]->setText(Plain_Number(qAbs(opening)));
    Shown_Closing_Balance = closing;
    DJClBal->setText(Plain_Number(closing));
    ClBal->setText(Ledger_Balance_Text(closing));
}

// Refreshes the closing balance on screen from the typed opening and the movement read at showing.
// With a movement of 800, typing 200 with Cr gives -200 + 800, shown as 600 Dr. CmdSave_Click
// works out the stored balance anew from the row itself.
void FrmLedgerMas::Recompute_Closing_Balance()
{
    const double amount = Leading_Number(Text1[33]->text());
    Shown_Closing_Balance = (list1->currentText() == QLatin1String("Cr") ? -amount : amount) + Posted_Movement;
    DJClBal->setText(Plain_Number(Shown_Closing_Balance));
    ClBal->setText(Ledger_Balance_Text(Shown_Closing_Balance));
}

void FrmLedgerMas::CmdAdd_Click()
{
    // Read before the form is switched to adding, because the date proposed for the new ledger is
    // derived from the one on screen.
    const QString shownDate = MSK0->maskText();
    Saved_Ledger_Id = Shown_Ledger_Id;
    Shown_Ledger_Id = 0;
    Set_Button_State(this, false, false, 0);
    Set_Form_Controls(this, false, true, true);
    Ledger_Adding = true;
    Text1[0]->setEnabled(true);
    Text1[0]->setFocus();
    Combo1->setCurrentText(QStringLiteral("Company"));
    MSK0->setMaskText(Proposed_Entry_Date_Text(shownDate));
    list1->setCurrentText(QStringLiteral("Dr"));
    ClBal->setText(QStringLiteral("0"));
    // A new ledger has no postings, so its closing balance equals its opening one. Left over from
    // the last ledger shown, the movement would be added to it.
    Posted_Movement = 0;
    cboRegistration->setCurrentIndex(0);
    cbodepriReq->setCurrentIndex(0);
    // Called directly, since setting index 0 sends no signal when the combo already stands there.
    Depreciation_Choice_Changed();
    // Box 10 only mirrors the name of the class chosen in box 9, so it is disabled again after
    // Set_Form_Controls has set up the form for entry.
    Text1[10]->setEnabled(false);
}

// Starts an edit only if the row could be taken for it; otherwise the form stays as it was.
void FrmLedgerMas::CmdEdit_Click()
{
    if (!Begin_Row_Edit(Year_Conn, QStringLiteral("master"), Shown_Ledger_Id, QStringLiteral("Velmora")))
        return;
    Saved_Ledger_Id = Shown_Ledger_Id;
    Set_Form_Controls(this, false, false, true);
    Set_Button_State(this, false, false, 0);
    Ledger_Adding = false;
    Text1[1]->setFocus();
    // The code is fixed once a ledger exists, which is why the edit path of CmdSave_Click stores
    // the row without a check for duplicates. The focus goes to the name first, so it is not on
    // the box being disabled.
    Text1[0]->setEnabled(false);
    Ledger_Editing = true;
    Text1[10]->setEnabled(false);
}

// Returns true when the focus may leave the code box. This is an early warning only:
// Add_Ledger_With_Code looks again under its lock, as another workstation may take the code in the
// meantime.
bool FrmLedgerMas::Code_Box_Leave()
{
    const QString code = Text1[0]->text();
    // OK keeps the user in the box and Cancel lets them go on with no code; CmdSave_Click still
    // refuses an empty one.
    if (code.isEmpty())
        return Msg_Box(QStringLiteral("Please Enter Ledger Code..."), vbInformation | vbOKCancel, QString()) != vbOK;
    bool taken = false;
    if (Ledger_Editing)
        taken = D_Check_Dublicate(Year_Conn, QStringLiteral("master"), QStringLiteral("ac_code"), code, QStringLiteral("Ac_name"),
                                  QStringLiteral("EDIT"), Shown_Ledger_Id, QStringLiteral("autotrno"));
    else if (Ledger_Adding)
        taken = D_Check_Dublicate(Year_Conn, QStringLiteral("master"), QStringLiteral("ac_code"), code, QStringLiteral("ac_NAme"),
                                  QStringLiteral("ADD"), 0, QString());
    if (taken)
        Text1[0]->setFocus();
    return !taken;
}

// Turns the typed name into a group id. A match sets the id and rewrites the box with the stored
// name. Otherwise the pick list opens, and an emptied box first drops the group held before. The
// focus moves on in each case.
void FrmLedgerMas::Group_Box_Enter()
{
    const QString held = lblGroupAuto->text();
    const bool emptied = Text1[19]->text().trimmed().isEmpty();
    const QString id = Get_Field_Value(QStringLiteral("Category"), Common_Conn, QStringLiteral("Ct_Name"), Text1[19]->text(),
                                       QStringLiteral("Autotrno"));
    // An id of 0, or text that is not a number, gives an empty name without a lookup.
    const auto nameOf = [](const QString &group) {
        return group.toLongLong() == 0 ? QString()
                                       : Get_Field_Value(QStringLiteral("Category"), Common_Conn, QStringLiteral("Autotrno"), group,
                                                         QStringLiteral("Ct_Name"));
    };
    if (id.toLongLong() != 0) {
        lblGroupAuto->setText(id);
        Text1[19]->setText(nameOf(id));
    } else {
        if (emptied)
            lblGroupAuto->setText(id);
        Group_Box_F10();
        // A name of no group, left without a pick, gives way to the group
        // still held: the box never shows a group the ledger is not saved in.
        if (!emptied && lblGroupAuto->text() == held)
            Text1[19]->setText(nameOf(held));
    }
    focusNextChild();
}

void FrmLedgerMas::Group_Box_F10()
{
    Show_Single_Pick({.sql = QStringLiteral("SELECT Autotrno,Ct_Code,Ct_Name from Category order By Ct_Name"),
                      .conn = QStringLiteral("Conn"),
                      .heading = QStringLiteral("  Group Master Help "),
                      .searchCol = 2,
                      .field1 = QStringLiteral("Autotrno"),
                      .field2 = QStringLiteral("Ct_Name")});
    // Id and name are replaced together, and only after a pick, so the box and the hidden id keep
    // naming the same group.
    if (!Help_Value1.isEmpty()) {
        lblGroupAuto->setText(Help_Value1);
        Text1[19]->setText(Help_Value2);
    }
}

// Works like Group_Box_Enter, but by code and with one difference: a tax class is optional, so an
// emptied box clears the class and does not open the list.
void FrmLedgerMas::Tax_Box_Enter()
{
    const QString held = lblTaxAuto->text();
    const bool emptied = Text1[9]->text().trimmed().isEmpty();
    const QString id = Get_Field_Value(QStringLiteral("FormMast"), Year_Conn, QStringLiteral("Code"), Text1[9]->text(),
                                       QStringLiteral("Autotrno"));
    // Fills code and name from one id, so that the two boxes cannot show different classes; with
    // no class both are blank.
    const auto show = [this](const QString &taxClass) {
        const bool none = taxClass.toLongLong() == 0;
        const auto field = [&](const char *column) {
            return none ? QString()
                        : Get_Field_Value(QStringLiteral("FormMast"), Year_Conn, QStringLiteral("Autotrno"), taxClass, QLatin1String(column));
        };
        Text1[9]->setText(field("Code"));
        Text1[10]->setText(field("Name"));
    };
    if (id.toLongLong() != 0) {
        lblTaxAuto->setText(id);
        show(id);
    } else if (emptied) {
        lblTaxAuto->setText(id);
        Text1[10]->clear();
    } else {
        // A code of no class opens the list; left without a pick, the box
        // shows the class still held rather than a code that is not saved.
        Tax_Box_F10();
        if (lblTaxAuto->text() == held)
            show(held);
    }
    focusNextChild();
}

void FrmLedgerMas::Tax_Box_F10()
{
    Show_Single_Pick({.sql = QStringLiteral("SELECT Autotrno,Code,Name from FormMast order By Code"),
                      .conn = QStringLiteral("MainConn"),
                      .heading = QStringLiteral("Tax Master Help"),
                      .searchCol = 2,
                      .field1 = QStringLiteral("Autotrno"),
                      .field2 = QStringLiteral("Code"),
                      .field3 = QStringLiteral("Name")});
    // Without a pick the id stays unchanged, which is how Tax_Box_Enter knows to put the held
    // class back.
    if (!Help_Value1.isEmpty()) {
        lblTaxAuto->setText(Help_Value1);
        Text1[9]->setText(Help_Value2);
        Text1[10]->setText(Help_Value3);
    }
}

// Returns true only when the ledger is stored. Code, name and group are required, in that order.
// After a refusal or an error the form stays in its add or edit with what was typed, since the
// flags and Shown_Ledger_Id change only after the commit.
bool FrmLedgerMas::CmdSave_Click()
{
    auto refuse = [&](const QString &prompt, QWidget *focus) {
        Msg_Box(prompt, vbInformation, QStringLiteral("Velmora"));
        focus->setFocus();
        return false;
    };
    if (Text1[0]->text().isEmpty())
        return refuse(QStringLiteral("Please Fill Party Code ..."), Text1[0]);
    if (Text1[1]->text().isEmpty())
        return refuse(QStringLiteral("Please Fill Party Name ..."), Text1[1]);
    if (Text1[19]->text().isEmpty())
        return refuse(QStringLiteral("Please Select Group Name ..."), Text1[19]);
    // The amount may have been typed and left without Enter, in which case the closing figure on
    // screen is still the old one.
    Recompute_Closing_Balance();
    const double amount = Leading_Number(Text1[33]->text());
    const bool credit = list1->currentText() == QLatin1String("Cr");
    const double opening = credit ? -amount : amount;
    qint32 id = 0;
    // Runs inside the save's transaction.
    auto write = [&] {
        double storedOpening = 0, storedClosing = 0;
        bool stored = false;
        if (!Ledger_Adding && Shown_Ledger_Id != 0) {
            // Locked until the save ends, so a posting of another
            // workstation lands either before this read or after the save.
            const db::Recordset rs = Year_Conn.execute(QStringLiteral("Select OP_BAL, CL_BAL from Master Where Autotrno=")
                                                       + QString::number(Shown_Ledger_Id) + QStringLiteral(" for update"));
            if (!rs.isEmpty()) {
                stored = true;
                storedOpening = Value_Number(rs.valueAt(0, 0));
                storedClosing = Value_Number(rs.valueAt(0, 1));
            }
        }
        bool adding = Ledger_Adding;
        id = Save_Form_Record(this, QStringLiteral("Master"), Ledger_Adding ? 0 : Shown_Ledger_Id, Year_Conn, adding, false);
        // The exception leaves the save before its commit, so the transaction is not completed,
        // and the handler below shows the message.
        if (id == 0)
            throw db::DbError(db::ErrorKind::Other, 0, QStringLiteral("Cannot Save Record !!! "));
        const QString key = QString::number(id);
        // Box 33 holds the amount without its sign, so OP_BAL is written again with it: 500 with
        // Cr is stored as -500.
        Year_Conn.exec((credit ? QStringLiteral("Update Master Set Op_Bal= -1* ") : QStringLiteral("Update Master Set Op_Bal="))
                       + Plain_Number(amount) + QStringLiteral(" Where Autotrno=") + key);
        // The closing balance moves by the change of the opening balance
        // against the stored row, never from the copy read at showing.
        const double closing = stored ? storedClosing + (opening - storedOpening) : opening;
        // With a stored opening of 100 and closing of 900, a new opening of 250 gives 900 + 150 =
        // 1050. A new ledger has no stored row, and its closing is its opening.
        Year_Conn.exec(QStringLiteral("Update Master Set CL_BAL=") + Plain_Number(closing) + QStringLiteral(" Where Autotrno=") + key);
    };
    std::optional<QString> holder;
    try {
        // Only an add can bring in a new code, so only it goes through the code lock. An edit
        // needs just a transaction, which also keeps its row locked from the read to the commit.
        if (Ledger_Adding) {
            holder = Add_Ledger_With_Code(Year_Conn, Text1[0]->text(), write);
        } else {
            db::Transaction tx(Year_Conn);
            write();
            tx.commit();
        }
    } catch (const db::DbError &e) {
        Msg_Box(QString::fromUtf8(e.what()), vbCritical, QString());
        return false;
    }
    // A code taken meanwhile by another workstation.
    if (holder) {
        Show_Code_Taken(Text1[0]->text(), *holder);
        Text1[0]->setFocus();
        return false;
    }
    // The id comes from the write step and is taken over only now that the commit is done.
    // Show_Ledger then reads the row back, so the balances and the movement on screen match what
    // is stored.
    Shown_Ledger_Id = id;
    Ledger_Adding = false;
    Ledger_Editing = false;
    Set_Form_Controls(this, false, false, false);
    Set_Button_State(this, true, false, 0);
    Show_Ledger();
    Show_Record_Count();
    CmdAdd->setFocus();
    return true;
}

void FrmLedgerMas::CmdCancel_Click()
{
    // Releases the row of an edit while Shown_Ledger_Id still names it; an add holds no row.
    if (Ledger_Editing && Shown_Ledger_Id != 0)
        Release_Row_Edit(Year_Conn, QStringLiteral("Master"), Shown_Ledger_Id);
    Set_Form_Controls(this, false, false, false);
    Set_Button_State(this, true, false, 0);
    Shown_Ledger_Id = Saved_Ledger_Id;
    // A saved id of 0 means the add began with no ledger on screen, so the buttons go back to the
    // state for an empty table. Show_Ledger_Balances then finds no row and shows zeros.
    if (Shown_Ledger_Id == 0)
        Set_Button_State(this, false, true, 0);
    Show_Ledger();
    Ledger_Adding = false;
    Ledger_Editing = false;
    // Cancel has just disabled itself: left alone, the focus would fall to
    // Delete, and the next Return would ask to delete the ledger shown.
    if (CmdAdd->isEnabled())
        CmdAdd->setFocus();
}

void FrmLedgerMas::CmdDelete_Click()
{
    if (Msg_Box(QStringLiteral("Are You sure to Delete this Record.. ? "), vbQuestion | vbYesNo, QString()) != vbYes)
        return;
    // A refusal is told once the row is let go.
    Row_Delete done = Row_Delete::Deleted;
    try {
        // The id is copied into the check, so the row tested for use is the one being deleted.
        // Held and In_Use are separate refusals with messages of their own, and after either the
        // ledger stays on screen.
        done = Delete_Row_Not_Held(Year_Conn, QStringLiteral("master"), Shown_Ledger_Id,
                                   [id = Shown_Ledger_Id] { return Ledger_Delete_Guard(id); });
    } catch (const db::DbError &e) {
        Msg_Box(QString::fromUtf8(e.what()), vbCritical, QString());
        return;
    }
    if (done == Row_Delete::Held) {
        Show_Row_In_Use(QStringLiteral("Velmora"));
        return;
    }
    if (done == Row_Delete::In_Use) {
        Msg_Box(QStringLiteral("Records Are Exits In Another Entry.... So You Cant Delete This Records..."), vbInformation,
                QStringLiteral("Velmora"));
        return;
    }
    Msg_Box(QStringLiteral(" Record Deleted "), vbInformation, QStringLiteral("Velmora"));
    // The newest remaining ledger takes the place of the deleted one, or the empty state if there
    // is none.
    Shown_Ledger_Id = Newest_Row_Id(Year_Conn, QStringLiteral("master"));
    if (Shown_Ledger_Id == 0) {
        Empty_State();
        return;
    }
    Show_Ledger();
    Show_Record_Count();
}

void FrmLedgerMas::CmdView_Click()
{
    // Category is in the common database while the query runs on the year's connection, hence the
    // qualified names. The left join keeps ledgers whose group is not found in the list.
    Show_Single_Pick({.sql = QStringLiteral("select Master.Autotrno,Ac_Code,Ac_Name,F_City,") + Common_Db_Name
                          + QStringLiteral(".Category.Ct_Name,Vat_No,Op_Bal from Master left join ") + Common_Db_Name
                          + QStringLiteral(".Category on Master.Ct_Code=") + Common_Db_Name
                          + QStringLiteral(".Category.Autotrno Order By Ac_Name"),
                      .conn = QStringLiteral("MainConn"),
                      .heading = QStringLiteral(" L E D G E R   M A S T E R  "),
                      .searchCol = 2,
                      .field1 = QStringLiteral("Autotrno")});
    // Without a pick the id stays, and the ledger already shown is loaded again.
    if (!Help_Value1.trimmed().isEmpty())
        Shown_Ledger_Id = Help_Value1.trimmed().toInt();
    Load_Form_Record(this, QStringLiteral("MASTER"), Shown_Ledger_Id, Year_Conn);
    Show_Ledger_Balances();
}

// Moves to another ledger in the direction given by mode. A result of 0 means none was reached,
// and the present one is shown again.
void FrmLedgerMas::Navigate(int mode)
{
    if (mode == 2 || mode == 3)
        Saved_Ledger_Id = Shown_Ledger_Id;
    const qint32 reached = Move_Record(QStringLiteral("MASTER"), mode, Shown_Ledger_Id, Year_Conn, this, QString(), QString());
    if (reached != 0)
        Shown_Ledger_Id = reached;
    Show_Ledger();
}

#include "purchases/FrmPurEntry.h"

#include "core/action.h"
#include "core/editholds.h"
#include "records/formsetup.h"
#include "masters/editlock.h"

#include "core/rounding.h"
#include "core/session.h"
#include "core/sqlhelpers.h"
#include "invoices/amounts.h"
#include "invoices/invoicestore.h"
#include "lookup/request.h"
#include "platform/maskdate.h"
#include "platform/msgbox.h"
#include "purchases/prints.h"
#include "purchases/settings.h"
#include "records/engine.h"
#include "records/fieldguard.h"
#include "records/numbering.h"
#include "records/posting.h"
#include "viewer/RepForm.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString Table = QStringLiteral("PurchaseEntry");
const QString Dec_Hint = QStringLiteral("DEC½0.00");
const QColor Focus_Colour(255, 192, 192);

void Post_Voucher(qint32 id, qint16 mode)
{
    Post_Entry_Balance(Table, mode, QStringLiteral("PartyAuto"), QStringLiteral("AcAuto"), QStringLiteral("Autotrno"), id);
}

} // namespace

QString Purchase_Voucher_No()
{
    return Generate_Next_No(Table, QStringLiteral("left(VoucherNo,length(VoucherNo))"), QString(), true, QString(), 4);
}

double Purchase_Voucher_Amount(const QString &rate, const QString &quantity)
{
    return Round_Half_Even(Number_Of(rate) * Number_Of(quantity) / 20, 0);
}

FrmPurEntry::FrmPurEntry(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmPurEntry"));
    setWindowTitle(QStringLiteral("UR Purchase Entry"));
    auto *outer = new QVBoxLayout(this);
    LblTitle = new QLabel(QStringLiteral("PURCHASE ENTRY"), this);
    LblTitle->setObjectName(QStringLiteral("LblTitle"));
    LblTitle->setProperty("Tag", QStringLiteral("T"));
    LblTitle->setAlignment(Qt::AlignCenter);
    QFont big = LblTitle->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    LblTitle->setFont(big);
    outer->addWidget(LblTitle);

    auto *fields = new QGridLayout;
    outer->addLayout(fields);
    int line = 0;
    auto place = [&](const QString &caption, QWidget *w, QWidget *beside = nullptr) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(w);
        fields->addWidget(label, line, 0);
        fields->addWidget(w, line, 1);
        if (beside)
            fields->addWidget(beside, line, 2);
        ++line;
    };
    // Made in the order Enter and Tab lead through them.
    place(QStringLiteral("Voucher No"), Box(0, QStringLiteral("VoucherNo")));
    MSK0 = new MaskDateBox(this);
    MSK0->setObjectName(QStringLiteral("MSK_0"));
    Bind_Control(MSK0, QStringLiteral("VoucherDate"));
    MSK0->installEventFilter(this);
    place(QStringLiteral("Voucher Date"), MSK0);
    cboTranType = new QComboBox(this);
    cboTranType->setObjectName(QStringLiteral("cboTranType"));
    cboTranType->addItem(QStringLiteral("Cash"), 1);
    cboTranType->addItem(QStringLiteral("Credit"), 2);
    Bind_Control(cboTranType, QStringLiteral("TranType"), QString(), 1);
    cboTranType->installEventFilter(this);
    place(QStringLiteral("Type"), cboTranType);
    QLineEdit *account = Box(1, QStringLiteral("AcAuto"), QStringLiteral("Master»Ac_Code"));
    lblAcAuto = new QLabel(this);
    lblAcAuto->setObjectName(QStringLiteral("lblAcAuto"));
    Bind_Control(lblAcAuto, QStringLiteral("AcAuto"), QStringLiteral("num"));
    lblAcAuto->hide();
    lblAcName = new QLabel(this);
    lblAcName->setObjectName(QStringLiteral("lblAcName"));
    Bind_Control(lblAcName, QStringLiteral("AcAuto"), QStringLiteral("Master»Ac_Name"));
    lblAcName->setMinimumWidth(200);
    place(QStringLiteral("Ac Code (F10)"), account, lblAcName);
    lblPartyAuto = new QLabel(this);
    lblPartyAuto->setObjectName(QStringLiteral("lblPartyAuto"));
    Bind_Control(lblPartyAuto, QStringLiteral("PartyAuto"), QStringLiteral("num"));
    lblPartyAuto->hide();
    place(QStringLiteral("Party Name"), Box(2, QStringLiteral("PartyName")));
    place(QStringLiteral("City (F10)"), Box(3, QStringLiteral("City")));
    place(QStringLiteral("Taluka"), Box(4, QStringLiteral("Taluko")));
    place(QStringLiteral("Vehicle"), Box(5, QStringLiteral("Vehicle")));
    place(QStringLiteral("Driver Name"), Box(6, QStringLiteral("DriverName")));
    place(QStringLiteral("To City (F10)"), Box(7, QStringLiteral("D_City")));
    place(QStringLiteral("Item (F10)"), Box(8, QStringLiteral("ItemDesc")));
    place(QStringLiteral("Qty"), Box(9, QStringLiteral("Qty"), Dec_Hint));
    place(QStringLiteral("Rate (per 20)"), Box(10, QStringLiteral("Rate"), Dec_Hint));
    place(QStringLiteral("Amount"), Box(11, QStringLiteral("Amount"), Dec_Hint));
    Limit_Form_Text(this, Table);
    connect(txt[10], &QLineEdit::textChanged, this, [this] {
        if (Is_Adding || Is_Editing)
            Work_Out_Amount();
    });

    auto *buttons = new QHBoxLayout;
    static_cast<Record_Buttons &>(*this) = Make_Record_Buttons(this, buttons);
    LblREcNo = new QLabel(this);
    LblREcNo->setObjectName(QStringLiteral("LblREcNo"));
    buttons->addWidget(LblREcNo);
    outer->addLayout(buttons);
    for (QPushButton *b : findChildren<QPushButton *>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(CmdAdd, &QPushButton::clicked, this, [this] { CmdAdd_Click(); });
    connect(CmdEdit, &QPushButton::clicked, this, [this] { CmdEdit_Click(); });
    connect(CmdSave, &QPushButton::clicked, this, [this] { CmdSave_Click(); });
    connect(CmdCancel, &QPushButton::clicked, this, [this] { CmdCancel_Click(); });
    connect(CmdDelete, &QPushButton::clicked, this, [this] { CmdDelete_Click(); });
    connect(CmdView, &QPushButton::clicked, this, [this] { CmdView_Click(); });
    connect(CmdFirst, &QPushButton::clicked, this, [this] { Navigate(1); });
    connect(CmdPrev, &QPushButton::clicked, this, [this] { Navigate(2); });
    connect(CmdNext, &QPushButton::clicked, this, [this] { Navigate(3); });
    connect(CmdLast, &QPushButton::clicked, this, [this] { Navigate(4); });
    connect(CmdPrint, &QPushButton::clicked, this, [this] { CmdPrint_Click(); });
    connect(CmdExit, &QPushButton::clicked, this, [this] { accept(); });
}

QLineEdit *FrmPurEntry::Box(int index, const QString &column, const QString &hint)
{
    auto *box = new QLineEdit(this);
    box->setObjectName(QStringLiteral("txt_%1").arg(index));
    Bind_Control(box, column, hint);
    if (!hint.isEmpty() && hint.startsWith(QLatin1String("DEC")))
        box->setAlignment(Qt::AlignRight);
    box->installEventFilter(this);
    txt[index] = box;
    return box;
}

void FrmPurEntry::Focus_Next(QWidget *from)
{
    if (from)
        from->setFocus();
    focusNextChild();
}

void FrmPurEntry::Show_Record_Count()
{
    LblREcNo->setText(QStringLiteral("Total Records: ")
                      + QString::number(Year_Conn.scalar(QStringLiteral("select count(*)  from PurchaseEntry")).toLongLong()));
}

// ---- browsing ---------------------------------------------------------------

void FrmPurEntry::Form_Load()
{
    Set_Form_Controls(this, true, false, false);
    Is_Adding = false;
    Is_Editing = false;
    const QVariant newest = Year_Conn.scalar(QStringLiteral("select max(Autotrno) from PurchaseEntry"));
    if (!newest.isValid() || newest.isNull()) {
        Current_Id = 0;
        Empty_State();
    } else {
        Current_Id = newest.toInt();
        Set_Form_Controls(this, false, true, false);
        Set_Button_State(this, true, false, 0);
        Show_Voucher(Current_Id);
    }
    Show_Record_Count();
}

void FrmPurEntry::Empty_State()
{
    Set_Form_Controls(this, false, true, false);
    Set_Button_State(this, false, true, 0);
}

bool FrmPurEntry::Show_Voucher(qint32 id)
{
    cboTranType->setCurrentIndex(-1);
    Current_Id = id;
    return Load_Form_Record(this, Table, Current_Id, Year_Conn);
}

void FrmPurEntry::Navigate(int mode)
{
    if (mode != 4)
        Previous_Id = Current_Id;
    const qint32 reached = Move_Record(Table, mode, Current_Id, Year_Conn, this, QString());
    const qint32 id = (reached == 0 && (mode == 2 || mode == 3)) ? Current_Id : reached;
    Show_Voucher(id);
}

void FrmPurEntry::CmdView_Click()
{
    Show_Single_Pick({.sql = QStringLiteral("select PurchaseEntry.Autotrno,VoucherNo,VoucherDate, PartyName,Amount from PurchaseEntry"
                                            " order by VoucherDate"),
                      .conn = QStringLiteral("MainConn"),
                      .heading = QStringLiteral(" P U R C H A S E   E N T R Y "),
                      .searchCol = 1,
                      .field1 = QStringLiteral("Autotrno")});
    if (!Help_Value1.isEmpty()) {
        Previous_Id = Current_Id;
        Show_Voucher(qint32(Number_Of(Help_Value1)));
    }
}

// ---- add, edit, save, cancel, delete ----------------------------------------

void FrmPurEntry::CmdAdd_Click()
{
    const QString vehicle = txt[5]->text().trimmed().isEmpty() ? QStringLiteral("Camel Cart") : txt[5]->text();
    const QString item = txt[8]->text().trimmed().isEmpty() ? Default_Item_Name : txt[8]->text();
    const QString date = MSK0->maskText() == Blank_Masked_Date ? QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))
                                                                : MSK0->maskText();
    if (!Is_Adding)
        Previous_Id = Current_Id;
    Current_Id = 0;
    Set_Button_State(this, false, false, 0);
    Is_Adding = true;
    Is_Editing = false;
    Set_Form_Controls(this, false, true, true);
    MSK0->setMaskText(date);
    txt[0]->setEnabled(true);
    txt[0]->setText(Purchase_Voucher_No());
    txt[0]->setFocus();
    txt[5]->setText(vehicle);
    txt[8]->setText(item);
    const db::Recordset rs = Year_Conn.execute(QStringLiteral("Select * From EntryType where SrNo='1'"));
    if (!rs.isEmpty()) {
        auto id = [&](const char *column) {
            const QVariant v = rs.valueAt(0, rs.fieldIndex(QLatin1String(column)));
            return (!v.isValid() || v.isNull()) ? QStringLiteral("0") : db::Recordset::toText(v);
        };
        lblAcAuto->setText(id("AcAuto"));
        lblPartyAuto->setText(id("PartyAuto"));
        txt[1]->setText(Get_Field_Value(QStringLiteral("Master"), Year_Conn, QStringLiteral("Autotrno"), lblAcAuto->text(), QStringLiteral("Ac_Code")));
        lblAcName->setText(Get_Field_Value(QStringLiteral("Master"), Year_Conn, QStringLiteral("Autotrno"), lblAcAuto->text(), QStringLiteral("Ac_Name")));
    }
    cboTranType->setCurrentIndex(cboTranType->findText(QStringLiteral("Cash")));
}

void FrmPurEntry::CmdEdit_Click()
{
    if (Current_Id == 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Edit_Flag flag = Edit_Flag::Missing;
    try {
        db::Transaction tx(Year_Conn);
        flag = Read_Edit_Flag(Table, Current_Id);
        if (flag == Edit_Flag::Free) {
            Post_Voucher(Current_Id, 0);
            Set_Edit_Flag(Table, Current_Id, true);
            Hold_Edit(Year_Conn, Table, Current_Id, QStringLiteral("FrmPurEntry"));
        }
        tx.commit();
    } catch (const std::exception &e) {
        QApplication::restoreOverrideCursor();
        Msg_Box(QString::fromUtf8(e.what()), vbCritical, QStringLiteral("Velmora"));
        return;
    }
    QApplication::restoreOverrideCursor();
    if (flag == Edit_Flag::Held) {
        Show_Row_In_Use(QStringLiteral("Velmora"));
        return;
    }
    if (flag == Edit_Flag::Missing) {
        // Another workstation deleted it meanwhile: show what there is now.
        Show_Newest();
        return;
    }
    Previous_Id = Current_Id;
    Set_Form_Controls(this, false, false, true);
    txt[0]->setEnabled(false);
    Set_Button_State(this, false, false, 0);
    Is_Adding = false;
    Is_Editing = true;
    MSK0->setFocus();
}

bool FrmPurEntry::CmdSave_Click()
{
    if (!Is_Adding && !Is_Editing)
        return false;
    // The number and the date are checked as their boxes are left; a click on
    // Save straight from one of them must not store what that check refuses.
    if (Voucher_No_Refused(true))
        return false;
    if (!Date_Validate()) {
        MSK0->setFocus();
        return false;
    }
    qint32 saved = 0;
    bool editLost = false;
    try {
        Run_Action(Year_Conn, [&] {
            // An edit put back meanwhile as a dead workstation's would be posted twice.
            if (!Is_Adding && !Edit_Still_Held(Year_Conn, Table, Current_Id)) {
                editLost = true;
                throw db::DbError(db::ErrorKind::Other, 0, Edit_Lost_Message());
            }
            bool adding = Is_Adding;
            saved = Save_Form_Record(this, Table, adding ? 0 : Current_Id, Year_Conn, adding);
            if (saved == 0)
                throw db::DbError(db::ErrorKind::Other, 0, QString());
            Post_Voucher(saved, 1);
            Release_Edit(Year_Conn, Table, saved);
        });
    } catch (const std::exception &) {
        Msg_Box(editLost ? Edit_Lost_Message() : Save_Failed_Message(), vbCritical, QStringLiteral("Velmora"));
        return false;
    }
    Set_Form_Controls(this, false, false, false);
    Set_Button_State(this, true, false, 0);
    Is_Adding = false;
    Is_Editing = false;
    Show_Voucher(saved);
    Show_Record_Count();
    CmdAdd->setFocus();
    return true;
}

bool FrmPurEntry::CmdCancel_Click()
{
    if (Is_Editing && Current_Id != 0) {
        try {
            db::Transaction tx(Year_Conn);
            // Put back already as a dead workstation's: nothing left to undo.
            if (Edit_Still_Held(Year_Conn, Table, Current_Id)) {
                Post_Voucher(Current_Id, 1);
                Set_Edit_Flag(Table, Current_Id, false);
                Release_Edit(Year_Conn, Table, Current_Id);
            }
            tx.commit();
        } catch (const std::exception &e) {
            Msg_Box(QString::fromUtf8(e.what()), vbCritical, QStringLiteral("Velmora"));
            return false;
        }
    }
    // A new voucher is written only by its Save: there is nothing to remove.
    Is_Adding = false;
    Is_Editing = false;
    Set_Form_Controls(this, false, true, false);
    Set_Button_State(this, true, false, 0);
    if (Previous_Id == 0 || !Show_Voucher(Previous_Id)) {
        Current_Id = 0;
        Empty_State();
    }
    return true;
}

void FrmPurEntry::CmdDelete_Click()
{
    if (Current_Id != 0 && Msg_Box(QStringLiteral("Are You sure to Delete this Record.. ? "), vbQuestion | vbYesNo, QString()) == vbYes) {
        Edit_Flag flag = Edit_Flag::Missing;
        try {
            db::Transaction tx(Year_Conn);
            flag = Read_Edit_Flag(Table, Current_Id);
            if (flag == Edit_Flag::Free) {
                Post_Voucher(Current_Id, 0);
                Year_Conn.exec(QStringLiteral("Delete from PurchaseEntry where Autotrno = ") + QString::number(Current_Id));
            }
            tx.commit();
        } catch (const std::exception &e) {
            Msg_Box(QString::fromUtf8(e.what()), vbCritical, QStringLiteral("Velmora"));
            return;
        }
        // Another user's edit has taken its posting back already: deleting it
        // now would take it back twice.
        if (flag == Edit_Flag::Held) {
            Show_Row_In_Use(QStringLiteral("Velmora"));
            return;
        }
        if (flag == Edit_Flag::Free)
            Msg_Box(QStringLiteral(" Record Deleted "), vbInformation, QStringLiteral("Velmora"));
    }
    Show_Newest();
}

void FrmPurEntry::Show_Newest()
{
    const QVariant newest = Year_Conn.scalar(QStringLiteral("Select Max(Autotrno) from PurchaseEntry "));
    if (!newest.isValid() || newest.isNull()) {
        Current_Id = 0;
        Empty_State();
    } else {
        Show_Voucher(newest.toInt());
    }
}

void FrmPurEntry::CmdPrint_Click()
{
    if (Current_Id == 0)
        return;
    try {
        Prepare_Purchase_Voucher_Print(Current_Id);
    } catch (const std::exception &e) {
        Msg_Box(QString::fromUtf8(e.what()), vbCritical, QStringLiteral("Velmora"));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RepForm::Show_Report(this);
    QApplication::restoreOverrideCursor();
}

void FrmPurEntry::reject()
{
    // Closing the window while a voucher is added or edited cancels it, so
    // its posting is not left taken back nor its edit flag held.
    if (Is_Adding || Is_Editing) {
        if (!CmdCancel_Click())
            return;
    }
    QDialog::reject();
}

void FrmPurEntry::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        if (!CmdSave->isEnabled())
            QDialog::reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- fields -----------------------------------------------------------------

void FrmPurEntry::Work_Out_Amount()
{
    txt[11]->setText(db::Sql_Number(Purchase_Voucher_Amount(txt[10]->text(), txt[9]->text())));
}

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
    switch (index) {
    case 1:
        Show_Single_Pick({.sql = QStringLiteral("SELECT master.Autotrno,master.Ac_Code as 'Ac Code',master.Ac_Name 'Ac Name',F_City,"
                                                "c.CT_NAME as `Account Type` From master inner join ")
                              + Common_Db_Name + QStringLiteral(".category  c on master.CT_CODE = c.AutoTrNo"),
                          .conn = QStringLiteral("MainConn"),
                          .heading = QStringLiteral("    L E D G E R   M A S T E R   H E L P     "),
                          .searchCol = 2,
                          .field1 = QStringLiteral("Autotrno"),
                          .field2 = QStringLiteral("Ac Code"),
                          .field3 = QStringLiteral("Ac Name")});
        if (!Help_Value1.isEmpty()) {
            lblAcAuto->setText(QString::number(qint64(Number_Of(Help_Value1))));
            txt[1]->setText(Help_Value2);
            lblAcName->setText(Help_Value3);
        }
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
    switch (index) {
    case 0:
        if (!Voucher_No_Refused(false))
            Focus_Next(box);
        return;
    case 1: {
        const QString code = box->text().trimmed();
        box->setText(code);
        const QString id = code.isEmpty() ? QString()
                                          : Get_Field_Value(QStringLiteral("Master"), Year_Conn, QStringLiteral("Ac_Code"), code,
                                                            QStringLiteral("Autotrno"));
        if (Number_Of(id) != 0) {
            lblAcAuto->setText(id);
            lblAcName->setText(Get_Field_Value(QStringLiteral("Master"), Year_Conn, QStringLiteral("Autotrno"), id, QStringLiteral("Ac_Name")));
            Focus_Next(box);
        } else {
            Txt_F10(1);
        }
        return;
    }
    default:
        Focus_Next(box);
        return;
    }
}

bool FrmPurEntry::Txt_Validate(int index)
{
    if (index == 0)
        return !Voucher_No_Refused(true);
    return true;
}

bool FrmPurEntry::Date_Validate()
{
    return Validate_Date_Field(MSK0, true, 0, true);
}

bool FrmPurEntry::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    const int index = txt.key(qobject_cast<QLineEdit *>(watched), -1);
    const bool isDate = watched == MSK0;
    const bool isCombo = watched == cboTranType;
    if (event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        const bool enter = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
        if (index >= 0) {
            // The rate's every key works the amount out from the boxes as they stand.
            if (index == 10 && (Is_Adding || Is_Editing))
                Work_Out_Amount();
            if (enter || (index == 0 && ke->key() == Qt::Key_Alt)) {
                Txt_Enter(index);
                return true;
            }
            if (ke->key() == Qt::Key_F10) {
                Txt_F10(index);
                return true;
            }
            const QString typed = ke->text();
            if (!typed.isEmpty() && typed.at(0).isPrint()) {
                const QChar c = typed.at(0);
                if (Control_Hint(widget).startsWith(QLatin1String("DEC")))
                    return !(c.isDigit() || c == ' ' || c == '-' || c == '.');
                return c == '\'' || c == '"';
            }
        } else if ((isDate || isCombo) && enter) {
            Focus_Next(widget);
            return true;
        }
    } else if (event->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (index >= 0 || isDate) {
            Set_Background(widget, Focus_Colour);
            if (auto *box = qobject_cast<QLineEdit *>(watched))
                box->selectAll();
        } else if (isCombo && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && cboTranType->isEnabled()) {
            cboTranType->showPopup();
        }
    } else if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (isCombo) {
            // The list taking the focus as it opens is not the user leaving.
            if (reason != Qt::PopupFocusReason && !Into_Own_List(cboTranType))
                cboTranType->hidePopup();
        } else if (index >= 0 || isDate) {
            Set_Background(widget, Qt::white);
            if (auto *box = qobject_cast<QLineEdit *>(watched))
                box->setCursorPosition(0);
            QWidget *next = QApplication::focusWidget();
            const bool userMove = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason;
            if (!m_validating && userMove && next != CmdCancel && next != CmdExit && (Is_Adding || Is_Editing)) {
                m_validating = true;
                const bool stays = isDate ? !Date_Validate() : !Txt_Validate(index);
                m_validating = false;
                if (stays)
                    widget->setFocus();
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

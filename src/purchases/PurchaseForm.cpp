#include "purchases/PurchaseForm.h"

#include "core/action.h"
#include "core/editholds.h"
#include "records/formsetup.h"
#include "masters/editlock.h"

#include "core/keys.h"
#include "core/rounding.h"
#include "core/session.h"
#include "core/sqlhelpers.h"
#include "invoices/amounts.h"
#include "invoices/invoicestore.h"
#include "lookup/BillSrHelp.h"
#include "lookup/request.h"
#include "platform/maskdate.h"
#include "platform/msgbox.h"
#include "purchases/prints.h"
#include "purchases/purchasestore.h"
#include "records/engine.h"
#include "records/fieldguard.h"
#include "records/numbering.h"
#include "core/textwidth.h"
#include "viewer/RepForm.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString Dec_Hint = QStringLiteral("DEC½0.00");
const QString Num_Hint = QStringLiteral("num");
const QColor Focus_Colour(255, 192, 192);
const std::array<int, 6> Charge_Name_Boxes = {12, 15, 18, 21, 24, 27};

std::function<void()> &Series_Picker()
{
    static std::function<void()> picker;
    return picker;
}

QString Money(double value)
{
    return Format_Number(value, QStringLiteral("0.00"));
}

// An id from a lookup's answer: its number, "0" for one without.
QString Id_Of(const QString &answer)
{
    return QString::number(qint64(Number_Of(answer)));
}

bool User_Move(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason;
}

} // namespace

void Purchase_Form::Set_Series_Picker(std::function<void()> picker)
{
    Series_Picker() = std::move(picker);
}

// ---- building ---------------------------------------------------------------

Purchase_Form::Purchase_Form(const Purchase_Settings &settings, QWidget *parent) : QDialog(parent), Settings(settings)
{
    setObjectName(settings.windowName);
    setWindowTitle(settings.title);
    Build();
    Lines = new Lines_Grid(TDB1, &Lines_Array, *settings.lines, this);
    Lines->Document_Id = [this] { return qint64(Current_Bill_Id); };
    Lines->Is_Entry = [this] { return Is_Adding || Is_Editing; };
    Lines->Amounts_Changed = [this] { Sum_Line_Amounts(); };
    // Leaving the lines grid as a whole (not one of its cell editors, nor
    // for the grid's own lookup window): the bill's tax follows its lines.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        const bool wasIn = old && (old == TDB1 || TDB1->isAncestorOf(old));
        const bool isIn = now && (now == TDB1 || TDB1->isAncestorOf(now));
        if (wasIn && !isIn && now && isAncestorOf(now)) {
            TDB1->updateRow();
            Sum_Line_Amounts();
            Compute_Bill_Totals();
            if (Value_Of(lblTaxAuto) > 0)
                Compute_Tax();
        }
    });
}

QLineEdit *Purchase_Form::Box(int index, QWidget *parent, const QString &column, const QString &hint)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QStringLiteral("txt_%1").arg(index));
    Bind_Control(box, column, hint);
    // Text boxes hold what their column holds; lookups and numbers store no text.
    if (hint.isEmpty())
        Limit_Text_Box(box, Settings.headerTable, column);
    if (Is_Number_Hint(hint)) {
        box->setAlignment(Qt::AlignRight);
        Bound_Figure_Box(box);
    }
    box->installEventFilter(this);
    connect(box, &QLineEdit::textChanged, this, [this, index] { Txt_Changed(index); });
    txt[index] = box;
    return box;
}

QLabel *Purchase_Form::Bound_Label(QWidget *parent, const QString &name, const QString &column, const QString &hint, bool shown)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    Bind_Control(label, column, hint);
    label->setVisible(shown);
    if (!shown)
        label->setAttribute(Qt::WA_DontShowOnScreen);
    if (Is_Number_Hint(hint))
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(70);
    return label;
}

void Purchase_Form::Build()
{
    const Purchase_Settings &s = Settings;
    auto *outer = new QVBoxLayout(this);
    LblTitle = new QLabel(s.title, this);
    LblTitle->setObjectName(QStringLiteral("LblTitle"));
    LblTitle->setProperty("Tag", QStringLiteral("T"));
    LblTitle->setAlignment(Qt::AlignCenter);
    QFont big = LblTitle->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    LblTitle->setFont(big);
    outer->addWidget(LblTitle);

    // Header.
    Frame4 = new QGroupBox(this);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    auto *head = new QGridLayout(Frame4);
    int cell = 0;
    auto place = [&](const QString &caption, QWidget *w, int span = 1) {
        const int row = cell / 3, column = (cell % 3) * 2;
        auto *label = new QLabel(caption, Frame4);
        label->setBuddy(w);
        head->addWidget(label, row, column);
        head->addWidget(w, row, column + 1, 1, span * 2 - 1);
        cell += span;
    };
    place(s.billNoCaption, Box(0, Frame4, QStringLiteral("BillNo")));
    auto *date = new MaskDateBox(Frame4);
    date->setObjectName(QStringLiteral("MSK_0"));
    Bind_Control(date, QStringLiteral("BillDate"));
    date->installEventFilter(this);
    MSK[0] = date;
    place(s.billDateCaption, date);
    cbobilltype = new QComboBox(Frame4);
    cbobilltype->setObjectName(QStringLiteral("cbobilltype"));
    for (int i = 0; i < s.billTypes.size(); ++i)
        cbobilltype->addItem(s.billTypes.at(i), i + 1);
    Bind_Control(cbobilltype, QStringLiteral("BillType"), QString(), 1);
    cbobilltype->installEventFilter(this);
    place(s.billTypeCaption, cbobilltype);
    place(QStringLiteral("Ac Code (F10)"), Box(1, Frame4, QStringLiteral("AcAuto"), QStringLiteral("Master»Ac_Code")));
    lblAcAuto = Bound_Label(Frame4, QStringLiteral("lblAcAuto"), QStringLiteral("AcAuto"), Num_Hint, false);
    lblAcName = Bound_Label(Frame4, QStringLiteral("lblAcName"), QStringLiteral("AcAuto"), QStringLiteral("Master»Ac_Name"));
    head->addWidget(lblAcName, cell / 3, (cell % 3) * 2, 1, 4);
    cell += 2;
    place(QStringLiteral("Party Code (F10)"), Box(2, Frame4, QStringLiteral("PartyAuto"), QStringLiteral("Master»Ac_Code")));
    lblPartyAuto = Bound_Label(Frame4, QStringLiteral("lblPartyAuto"), QStringLiteral("PartyAuto"), Num_Hint, false);
    lblPartyName = Bound_Label(Frame4, QStringLiteral("lblPartyName"), QStringLiteral("PartyAuto"), QStringLiteral("Master»Ac_Name"));
    head->addWidget(lblPartyName, cell / 3, (cell % 3) * 2, 1, 4);
    cell += 2;
    place(QStringLiteral("Vehicle No"), Box(32, Frame4, QStringLiteral("VehicleNo")));
    place(QStringLiteral("Item Name"), Box(33, Frame4, QStringLiteral("ItemName")));
    // Consignee, its address, the place of supply and the driver: in the
    // header of the URD window, in the Form 402 frame of the GST window.
    QWidget *consigneeParent = nullptr;
    QGridLayout *consigneeGrid = nullptr;
    if (s.consigneeInHeader) {
        consigneeParent = Frame4;
        consigneeGrid = head;
        cell = (cell + 2) / 3 * 3;
    } else if (s.form402) {
        Frame402 = new QGroupBox(QStringLiteral("Form 402 Details"), this);
        Frame402->setObjectName(QStringLiteral("Frame402"));
        consigneeParent = Frame402;
        consigneeGrid = new QGridLayout(Frame402);
    }
    if (consigneeParent) {
        const int first = consigneeGrid == head ? cell / 3 : 0;
        auto boxAt = [&](int index, const QString &column, const QString &caption, int row, int column2) {
            if (!caption.isEmpty())
                consigneeGrid->addWidget(new QLabel(caption, consigneeParent), first + row, column2);
            consigneeGrid->addWidget(Box(index, consigneeParent, column), first + row, column2 + 1);
        };
        boxAt(30, QStringLiteral("Consignee"), QStringLiteral("Consignee"), 0, 0);
        boxAt(11, QStringLiteral("C_Add1"), QString(), 1, 0);
        boxAt(35, QStringLiteral("C_Add2"), QString(), 2, 0);
        boxAt(31, QStringLiteral("C_Add3"), QString(), 3, 0);
        boxAt(10, QStringLiteral("ToStation"), QStringLiteral("Place Of Supply"), 0, 2);
        boxAt(3, QStringLiteral("DriverName"), QStringLiteral("Driver Name"), 1, 2);
        if (Frame402) {
            btnClose = new QPushButton(QStringLiteral("&Close"), Frame402);
            btnClose->setObjectName(QStringLiteral("btnClose"));
            consigneeGrid->addWidget(btnClose, 3, 3);
        }
    }
    if (s.form402) {
        cmd402 = new QPushButton(QStringLiteral("Form 402"), Frame4);
        cmd402->setObjectName(QStringLiteral("cmd402"));
        head->addWidget(cmd402, 0, 6);
    }
    EntryMode = Bound_Label(Frame4, QStringLiteral("EntryMode"), QStringLiteral("EntryMode"), Num_Hint, false);
    BillMode = Bound_Label(Frame4, QStringLiteral("BillMode"), QStringLiteral("BillMode"), Num_Hint, false);
    TotQty = Bound_Label(Frame4, QStringLiteral("TotQty"), QStringLiteral("TotQty"), Num_Hint, false);
    outer->addWidget(Frame4);

    // Lines.
    TDB1 = new DataGrid(this);
    TDB1->setObjectName(QStringLiteral("TDB1"));
    // Room for the header and five lines at least: left to the layout the
    // grid shrank to a line and a half, and a bill's lines scrolled away as
    // they were keyed.
    TDB1->setMinimumHeight(7 * TDB1->verticalHeader()->defaultSectionSize() + 2 * TDB1->frameWidth());
    outer->addWidget(TDB1, 1);
    auto *legend = new QLabel(QStringLiteral("* Means F10"), this);
    outer->addWidget(legend);
    if (Frame402) {
        Frame402->hide();
        outer->addWidget(Frame402);
    }

    // The quick new-ledger frame.
    FrameSaleDtl = new Quick_Ledger_Frame(s.quickLedger, this);
    outer->addWidget(FrameSaleDtl);

    // Taxes, charges and totals.
    femTax = new QGroupBox(this);
    femTax->setObjectName(QStringLiteral("femTax"));
    auto *tax = new QGridLayout(femTax);
    auto chargeRow = [&](int n, int row) {
        const int name = Charge_Name_Boxes[n];
        tax->addWidget(new QLabel(n < 3 ? QStringLiteral("Before Tax") : QStringLiteral("After Tax"), femTax), row, 0);
        tax->addWidget(Box(name, femTax, QStringLiteral("T%1Auto").arg(n + 1), QStringLiteral("INVTAX»TaxName")), row, 1);
        TAuto[n] = Bound_Label(femTax, QStringLiteral("T%1Auto").arg(n + 1), QStringLiteral("T%1Auto").arg(n + 1), Num_Hint, false);
        tax->addWidget(new QLabel(QStringLiteral("%"), femTax), row, 2);
        tax->addWidget(Box(name + 1, femTax, QStringLiteral("T%1PER").arg(n + 1), Dec_Hint), row, 3);
        tax->addWidget(new QLabel(QStringLiteral("Amt :"), femTax), row, 4);
        tax->addWidget(Box(name + 2, femTax, QStringLiteral("T%1AMT").arg(n + 1), Dec_Hint), row, 5);
    };
    int row = 0;
    if (s.charges)
        for (int n = 0; n < 3; ++n)
            chargeRow(n, row++);
    tax->addWidget(new QLabel(s.taxCaption, femTax), row, 0);
    tax->addWidget(Box(5, femTax, QStringLiteral("TAXAuto"), QStringLiteral("FormMast»Name")), row, 1);
    lblTaxAuto = Bound_Label(femTax, QStringLiteral("lblTaxAuto"), QStringLiteral("TaxAuto"), Num_Hint, false);
    tax->addWidget(new QLabel(QStringLiteral("%"), femTax), row, 2);
    tax->addWidget(Box(6, femTax, QStringLiteral("TaxPer"), Dec_Hint), row, 3);
    tax->addWidget(new QLabel(QStringLiteral("Tax"), femTax), row, 4);
    tax->addWidget(Box(7, femTax, QStringLiteral("TaxAmt"), Dec_Hint), row, 5);
    ++row;
    const QStringList parts = s.tax == Tax_Kind::Vat ? QStringList{QStringLiteral("VAT 1"), QStringLiteral("VAT 2"), QStringLiteral("VAT 3")}
                                                     : QStringList{QStringLiteral("CGST"), QStringLiteral("SGST"), QStringLiteral("IGST")};
    for (int i = 0; i < 3; ++i) {
        tax->addWidget(new QLabel(parts.at(i) + QStringLiteral(" %"), femTax), row, i * 2);
        lblTaxPer[i] = Bound_Label(femTax, QStringLiteral("lblTaxPer%1").arg(i + 1), QStringLiteral("TaxPer%1").arg(i + 1), Dec_Hint);
        tax->addWidget(lblTaxPer[i], row, i * 2 + 1);
        tax->addWidget(new QLabel(parts.at(i), femTax), row + 1, i * 2);
        lblTAXAMT[i] = Bound_Label(femTax, QStringLiteral("lblTAXAMT%1").arg(i + 1), QStringLiteral("TAXAMT%1").arg(i + 1), Dec_Hint);
        tax->addWidget(lblTAXAMT[i], row + 1, i * 2 + 1);
    }
    row += 2;
    if (s.charges)
        for (int n = 3; n < 6; ++n)
            chargeRow(n, row++);
    auto *money = new QGridLayout;
    int line = 0;
    auto total = [&](const QString &caption, const QString &name, const QString &column) {
        money->addWidget(new QLabel(caption, femTax), line, 0);
        QLabel *l = Bound_Label(femTax, name, column, Dec_Hint);
        money->addWidget(l, line++, 1);
        return l;
    };
    lblAmount = total(QStringLiteral("Amount"), QStringLiteral("lblAmount"), QStringLiteral("AMOUNT"));
    if (s.charges) {
        lblBeforeTax = total(QStringLiteral("Before Tax"), QStringLiteral("lblBeforeTax"), QStringLiteral("BeforeTaxAmt"));
        lblTaxableAmt = total(QStringLiteral("Taxable Amount"), QStringLiteral("lblTaxableAmt"), QStringLiteral("TaxableAmt"));
    }
    lblTaxAmt = total(QStringLiteral("Tax Amount"), QStringLiteral("lblTaxAmt"), QStringLiteral("TaxAmt"));
    if (s.charges) {
        lblGrossAmt = total(QStringLiteral("Gross Amount"), QStringLiteral("lblGrossAmt"), QStringLiteral("GrossAmt"));
        lblAfterTax = total(QStringLiteral("After Tax"), QStringLiteral("lblAfterTax"), QStringLiteral("AfterTaxAmt"));
    }
    lblNetAmount = total(QStringLiteral("Net Amount :"), QStringLiteral("lblNetAmount"), QStringLiteral("netamount"));
    QFont bold = lblNetAmount->font();
    bold.setBold(true);
    lblNetAmount->setFont(bold);
    tax->addLayout(money, 0, 6, qMax(row, line), 2);
    outer->addWidget(femTax);

    // Record buttons and the count.
    Frame2 = new QFrame(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto *buttons = new QHBoxLayout(Frame2);
    static_cast<Record_Buttons &>(*this) = Make_Record_Buttons(this, buttons);
    LblREcNo = new QLabel(Frame2);
    LblREcNo->setObjectName(QStringLiteral("LblREcNo"));
    buttons->addWidget(LblREcNo);
    outer->addWidget(Frame2);

    // Enter and Tab lead through the bill in this order.
    QList<QWidget *> order = {txt[0], MSK[0], cbobilltype, txt[1], txt[2], txt[32], txt[33]};
    if (s.consigneeInHeader)
        order << txt[30] << txt[11] << txt[35] << txt[31] << txt[10] << txt[3];
    order << TDB1;
    if (s.charges)
        for (int i = 12; i <= 20; ++i)
            order << txt[i];
    order << txt[5] << txt[6] << txt[7];
    if (s.charges)
        for (int i = 21; i <= 29; ++i)
            order << txt[i];
    if (cmd402)
        order << cmd402;
    if (Frame402)
        order << txt[30] << txt[11] << txt[35] << txt[31] << txt[10] << txt[3] << btnClose;
    for (int i : s.quickLedger.order)
        order << FrameSaleDtl->Text1[i];
    order << FrameSaleDtl->Cmd_OK << FrameSaleDtl->Cmd_Cancel;
    for (QPushButton *b : {CmdAdd, CmdEdit, CmdSave, CmdCancel, CmdDelete, CmdView, CmdFirst, CmdPrev, CmdNext, CmdLast, CmdPrint, CmdExit})
        order << b;
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));

    for (QPushButton *b : findChildren<QPushButton *>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    FrameSaleDtl->Blocked = {Frame4, TDB1, femTax, Frame2};
    FrameSaleDtl->Created = [this](qint64 id, const QString &name) {
        if (Quick_Ledger_For_Account) {
            lblAcAuto->setText(QString::number(id));
            lblAcName->setText(name);
            txt[Settings.focusAfterNewAccount]->setFocus();
        } else {
            lblPartyAuto->setText(QString::number(id));
            lblPartyName->setText(name);
            txt[Settings.focusAfterNewParty]->setFocus();
        }
    };
    FrameSaleDtl->Cancelled = [this] {
        const int box = Quick_Ledger_For_Account ? 1 : 2;
        Txt_F10(box);
        txt[box]->setFocus();
    };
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
    if (cmd402)
        connect(cmd402, &QPushButton::clicked, this, [this] { cmd402_Click(); });
    if (btnClose)
        connect(btnClose, &QPushButton::clicked, this, [this] { btnClose_Click(); });
}

// ---- small helpers ----------------------------------------------------------

double Purchase_Form::Value_Of(const QLabel *label) const
{
    return label ? Number_Of(label->text()) : 0;
}

double Purchase_Form::Value_Of(int index) const
{
    return txt.contains(index) ? Number_Of(txt[index]->text()) : 0;
}

void Purchase_Form::Focus_Next(QWidget *from)
{
    if (from)
        from->setFocus();
    focusNextChild();
}

void Purchase_Form::Enable_402(bool on)
{
    if (cmd402)
        cmd402->setEnabled(on);
}

void Purchase_Form::Show_Record_Count()
{
    LblREcNo->setText(QStringLiteral("Total Records: ") + QString::number(Year_Conn.scalar(Settings.countSql).toLongLong()));
}

// ---- loading and browsing ---------------------------------------------------

void Purchase_Form::Form_Load()
{
    Set_Form_Controls(this, true, false, false);
    const QVariant newest = Year_Conn.scalar(Settings.newestSql);
    Lines->Setup();
    Limit_Grid_Cells(TDB1, Settings.lines->tag);
    Is_Adding = false;
    Is_Editing = false;
    if (!newest.isValid() || newest.isNull()) {
        Current_Bill_Id = 0;
        Empty_State();
    } else {
        Current_Bill_Id = newest.toInt();
        Set_Form_Controls(this, false, true, false);
        Set_Button_State(this, true, false, 0);
        Show_Bill(Current_Bill_Id);
    }
    Enable_402(false);
    Show_Record_Count();
}

void Purchase_Form::Empty_State()
{
    Set_Form_Controls(this, false, true, false, &Lines_Array, true);
    Lines_Array.clear();
    TDB1->reBind();
    Set_Button_State(this, false, true, 0);
    Sum_Line_Amounts();
    Compute_Bill_Totals();
}

bool Purchase_Form::Show_Bill(qint32 id)
{
    qint32 found = id;
    const bool loaded = Load_Form_Record(this, Settings.headerTable, found, Year_Conn);
    Lines->Load(id);
    Sum_Line_Amounts();
    Compute_Bill_Totals();
    return loaded;
}

void Purchase_Form::Navigate(int mode)
{
    if (mode != 4)
        Previous_Bill_Id = Current_Bill_Id;
    const qint32 reached = Move_Record(Settings.headerTable, mode, Current_Bill_Id, Year_Conn, this, Settings.kindFilter);
    Current_Bill_Id = (reached == 0 && (mode == 2 || mode == 3)) ? Previous_Bill_Id : reached;
    Show_Bill(Current_Bill_Id);
}

void Purchase_Form::CmdView_Click()
{
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    Show_Single_Pick({.sql = Settings.viewSql,
                      .conn = QStringLiteral("MainConn"),
                      .heading = Settings.viewTitle,
                      .searchCol = 1,
                      .field1 = QStringLiteral("Autotrno")});
    QApplication::restoreOverrideCursor();
    if (!Help_Value1.isEmpty()) {
        Previous_Bill_Id = Current_Bill_Id;
        Current_Bill_Id = qint32(Number_Of(Help_Value1));
        Show_Bill(Current_Bill_Id);
    }
    Enable_402(false);
}

// ---- add, edit, save, cancel, delete ----------------------------------------

void Purchase_Form::CmdAdd_Click()
{
    QString itemName = Settings.itemNameCapitals ? Default_Item_Name.toUpper() : Default_Item_Name;
    if (Settings.itemNameKept && !txt[33]->text().trimmed().isEmpty())
        itemName = txt[33]->text();
    // A second Add (no series was chosen the first time) keeps the bill to go back to.
    if (!Is_Adding)
        Previous_Bill_Id = Current_Bill_Id;
    Current_Bill_Id = 0;
    Set_Button_State(this, false, false, 0);
    Is_Adding = true;
    Is_Editing = false;
    Set_Form_Controls(this, false, true, true, &Lines_Array, true);
    Lines->Reset();
    Sum_Line_Amounts();
    Compute_Bill_Totals();
    cbobilltype->setCurrentIndex(Settings.billTypeDefault);
    if (Settings.kindLabels)
        Entry_Mode = QStringLiteral("ADD");
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    auto kindLabels = [&] {
        if (!Settings.kindLabels)
            return;
        BillMode->setText(QStringLiteral("3"));
        EntryMode->setText(QStringLiteral("2"));
    };

    if (Settings.billSeries) {
        Add_Series.clear();
        Bill_Series.clear();
        if (Series_Picker())
            Series_Picker()();
        else
            Show_Bill_Sr_Help();
        Add_Series = Bill_Series;
        if (Add_Series.isEmpty()) {
            CmdAdd->setEnabled(true);
            CmdAdd->setFocus();
            return;
        }
        txt[0]->setText(Get_Next_Bill_No(Add_Series));
        txt[0]->setReadOnly(true);
        MSK[0]->setMaskText(today);
        MSK[0]->setFocus();
        txt[33]->setText(itemName);
        txt[30]->clear();
        kindLabels();
        return;
    }

    MSK[0]->setMaskText(today);
    txt[0]->setReadOnly(false);
    txt[0]->setFocus();
    if (Settings.entryTypeDefaults) {
        const db::Recordset rs = Year_Conn.execute(QStringLiteral("Select * From EntryType where SrNo='2'"));
        if (!rs.isEmpty()) {
            auto ledger = [&](const char *column, QLabel *id, QLineEdit *code, QLabel *name) {
                const QVariant v = rs.valueAt(0, rs.fieldIndex(QLatin1String(column)));
                const QString ledgerId = (!v.isValid() || v.isNull()) ? QStringLiteral("0") : db::Recordset::toText(v);
                id->setText(ledgerId);
                code->setText(Get_Field_Value(QStringLiteral("Master"), Year_Conn, QStringLiteral("Autotrno"), ledgerId, QStringLiteral("Ac_Code")));
                name->setText(Get_Field_Value(QStringLiteral("Master"), Year_Conn, QStringLiteral("Autotrno"), ledgerId, QStringLiteral("Ac_Name")));
            };
            ledger("AcAuto", lblAcAuto, txt[1], lblAcName);
            ledger("PartyAuto", lblPartyAuto, txt[2], lblPartyName);
        }
    }
    txt[33]->setText(itemName);
    if (txt.contains(30))
        txt[30]->clear();
    Enable_402(true);
    kindLabels();
}

void Purchase_Form::CmdEdit_Click()
{
    if (Current_Bill_Id == 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Edit_Flag flag = Edit_Flag::Missing;
    try {
        // The flag is read and taken under the row's lock, and the posting
        // taken back with it: all of it, or none.
        db::Transaction tx(Year_Conn);
        flag = Read_Edit_Flag(Settings.headerTable, Current_Bill_Id);
        if (flag == Edit_Flag::Free) {
            Take_Back_Purchase(Settings, Current_Bill_Id);
            Set_Edit_Flag(Settings.headerTable, Current_Bill_Id, true);
            Hold_Edit(Year_Conn, Settings.headerTable, Current_Bill_Id, Settings.windowName);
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
        // Another workstation deleted the bill: show what there is now.
        const QVariant newest = Year_Conn.scalar(Settings.newestAfterDeleteSql);
        Current_Bill_Id = (!newest.isValid() || newest.isNull()) ? 0 : newest.toInt();
        if (Current_Bill_Id == 0)
            Empty_State();
        else
            Show_Bill(Current_Bill_Id);
        return;
    }
    Previous_Bill_Id = Current_Bill_Id;
    Set_Form_Controls(this, false, false, true);
    txt[0]->setReadOnly(true);
    Set_Button_State(this, false, false, 0);
    Is_Adding = false;
    Is_Editing = true;
    Lines->Removed_Ids.clear();
    MSK[0]->setFocus();
    Enable_402(true);
}

bool Purchase_Form::Check_Bill_Header()
{
    auto refuse = [](const QString &prompt, int style, QWidget *focus) {
        Msg_Box(prompt, style, QString());
        focus->setFocus();
        return false;
    };
    if (cbobilltype->currentText().trimmed().isEmpty())
        return refuse(QStringLiteral("Please Select Bill Type"), Settings.billTypeMissingStyle, cbobilltype);
    if (qint64(Value_Of(lblTaxAuto)) == 0)
        return refuse(Settings.taxClassMissing, vbInformation, txt[5]);
    // A bill posts to its supplier and its purchase account: without either
    // its amounts would be written to no ledger.
    if (qint64(Value_Of(lblPartyAuto)) <= 0)
        return refuse(QStringLiteral("Please Select Party..."), vbInformation, txt[2]);
    if (qint64(Value_Of(lblAcAuto)) <= 0)
        return refuse(QStringLiteral("Please Select Purchase Account..."), vbInformation, txt[1]);
    return true;
}

bool Purchase_Form::Lines_Refused()
{
    TDB1->updateRow();
    const Line_Refusal refusal = Check_Purchase_Lines(Settings, Lines_Array);
    if (refusal.row < 0)
        return false;
    Msg_Box(refusal.message, vbInformation, QStringLiteral("Velmora"));
    TDB1->setCurrentCell(refusal.row, refusal.column);
    TDB1->setFocus();
    return true;
}

// The totals and the tax once more from the lines as they stand, as leaving
// the grid works them out, so a stored header never holds a tax or a gross
// that its amounts and bill type contradict.
void Purchase_Form::Settle_Totals()
{
    Sum_Line_Amounts();
    Compute_Bill_Totals();
    if (Value_Of(lblTaxAuto) > 0)
        Compute_Tax();
    Compute_Bill_Totals();
}

bool Purchase_Form::CmdSave_Click()
{
    if (!Is_Adding && !Is_Editing)
        return false;
    if (Frame402)
        Frame402->hide();
    if (!Check_Bill_Header())
        return false;
    if (Lines_Refused())
        return false;
    TotQty->setText(db::Sql_Number(Total_Quantity(Settings, Lines_Array)));
    Settle_Totals();
    const bool newBill = Is_Adding;
    const QString shownBillNo = txt[0]->text().trimmed();
    QString billNo = shownBillNo;
    qint32 saved = 0;
    bool editLost = false;
    try {
        // Run again from the start when the server breaks a deadlock with it.
        Run_Action(Year_Conn, [&] {
            // The number is taken now, under the series' row lock: another
            // window may have saved the number proposed at Add meanwhile.
            if (newBill && Settings.billSeries && !Add_Series.isEmpty()) {
                const QString taken = Take_Bill_No(Add_Series, shownBillNo, Settings.headerTable, 0);
                billNo = taken.isEmpty() ? shownBillNo : taken;
                txt[0]->setText(billNo);
            }
            // An edit put back meanwhile as a dead workstation's would be posted twice.
            if (!newBill && !Edit_Still_Held(Year_Conn, Settings.headerTable, Current_Bill_Id)) {
                editLost = true;
                throw db::DbError(db::ErrorKind::Other, 0, Edit_Lost_Message());
            }
            bool adding = Is_Adding;
            saved = Save_Form_Record(this, Settings.headerTable, adding ? 0 : Current_Bill_Id, Year_Conn, adding);
            if (saved == 0)
                throw db::DbError(db::ErrorKind::Other, 0, Save_Failed_Message());
            Set_Bill_Key(Settings.keyLetter, Settings.headerTable, QStringLiteral("ACAutotrno"), saved, Year_Conn);
            if (!Lines->Save(saved, Year_Conn).ok())
                throw db::DbError(db::ErrorKind::Other, 0, Save_Failed_Message());
            Post_Purchase(Settings, saved);
            Post_Purchase_Bill_Wise(Settings, saved);
            // The series moves with the stored bill, never without it.
            if (newBill && Settings.billSeries)
                Record_Series_Number(Add_Series, billNo);
            if (!newBill)
                Release_Edit(Year_Conn, Settings.headerTable, saved);
        });
    } catch (const std::exception &) {
        txt[0]->setText(shownBillNo);
        // Nothing was written: the bill stays on screen to be saved again or cancelled.
        Msg_Box(editLost ? Edit_Lost_Message() : Save_Failed_Message(), vbCritical, QStringLiteral("Velmora"));
        return false;
    }
    if (billNo != shownBillNo)
        Show_Bill_No_Moved(shownBillNo, billNo);
    Current_Bill_Id = saved;
    Set_Form_Controls(this, false, false, false);
    Set_Button_State(this, true, false, 0);
    Entry_Ended();
    Show_Bill(Current_Bill_Id);
    Show_Record_Count();
    CmdAdd->setFocus();
    return true;
}

void Purchase_Form::Entry_Ended()
{
    Is_Adding = false;
    Is_Editing = false;
    Add_Series.clear();
    Lines->Removed_Ids.clear();
    Enable_402(false);
    txt[0]->setReadOnly(false);
}

bool Purchase_Form::CmdCancel_Click()
{
    if (Is_Editing && Current_Bill_Id != 0) {
        try {
            // The stored bill is unchanged: it is posted again as it stands.
            db::Transaction tx(Year_Conn);
            // Put back already as a dead workstation's: nothing left to undo.
            if (Edit_Still_Held(Year_Conn, Settings.headerTable, Current_Bill_Id)) {
                Post_Purchase(Settings, Current_Bill_Id);
                Set_Edit_Flag(Settings.headerTable, Current_Bill_Id, false);
                Release_Edit(Year_Conn, Settings.headerTable, Current_Bill_Id);
            }
            tx.commit();
        } catch (const std::exception &e) {
            Msg_Box(QString::fromUtf8(e.what()), vbCritical, QStringLiteral("Velmora"));
            return false;
        }
    }
    // A new bill was never written before its Save: there is nothing to remove.
    Set_Form_Controls(this, false, true, false, &Lines_Array, true);
    Set_Button_State(this, true, false, 0);
    Current_Bill_Id = Previous_Bill_Id;
    Entry_Ended();
    if (Current_Bill_Id != 0 && Show_Bill(Current_Bill_Id))
        return true;
    Current_Bill_Id = 0;
    Empty_State();
    return true;
}

void Purchase_Form::CmdDelete_Click()
{
    if (Msg_Box(QStringLiteral("Are You sure to Delete this Record.. ? "), vbQuestion | vbYesNo, QString()) == vbYes
        && Current_Bill_Id != 0) {
        Edit_Flag flag = Edit_Flag::Missing;
        try {
            db::Transaction tx(Year_Conn);
            flag = Read_Edit_Flag(Settings.headerTable, Current_Bill_Id);
            if (flag == Edit_Flag::Free)
                Delete_Stored_Purchase(Settings, Current_Bill_Id);
            tx.commit();
        } catch (const std::exception &e) {
            Msg_Box(QString::fromUtf8(e.what()), vbCritical, QStringLiteral("Velmora"));
            return;
        }
        // A bill another user is editing has its posting taken back and
        // would be stored again by his Save: it stays.
        if (flag == Edit_Flag::Held) {
            Show_Row_In_Use(QStringLiteral("Velmora"));
            return;
        }
        if (flag == Edit_Flag::Free)
            Msg_Box(QStringLiteral(" Record Deleted "), vbInformation, QStringLiteral("Velmora"));
    }
    const QVariant newest = Year_Conn.scalar(Settings.newestAfterDeleteSql);
    if (!newest.isValid() || newest.isNull()) {
        Current_Bill_Id = 0;
        Empty_State();
    } else {
        Current_Bill_Id = newest.toInt();
        Show_Bill(Current_Bill_Id);
    }
    Enable_402(false);
}

void Purchase_Form::CmdPrint_Click()
{
    switch (Settings.print) {
    case Purchase_Print::Nothing:
        return;
    case Purchase_Print::Notice:
        Msg_Box(QStringLiteral("Work In Progress..."), vbOKOnly, QString());
        return;
    case Purchase_Print::Document:
        break;
    }
    if (Current_Bill_Id == 0)
        return;
    try {
        Prepare_Purchase_Print(Current_Bill_Id);
    } catch (const std::exception &e) {
        Msg_Box(QString::fromUtf8(e.what()), vbCritical, QStringLiteral("Velmora"));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RepForm::Show_Report(this);
    QApplication::restoreOverrideCursor();
}

void Purchase_Form::cmd402_Click()
{
    if (!Frame402)
        return;
    Frame402->show();
    btnClose->setEnabled(true);
    txt[30]->setFocus();
}

void Purchase_Form::btnClose_Click()
{
    if (Frame402)
        Frame402->hide();
    CmdSave->setFocus();
}

void Purchase_Form::reject()
{
    // Closing the window while a bill is added or edited cancels it, so its
    // posting is not left taken back nor its edit flag held.
    if (Is_Adding || Is_Editing) {
        if (!CmdCancel_Click())
            return;
    }
    QDialog::reject();
}

void Purchase_Form::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        if (!CmdSave->isEnabled())
            QDialog::reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- amounts ----------------------------------------------------------------

void Purchase_Form::Sum_Line_Amounts()
{
    lblAmount->setText(Money(Lines->Amount_Total()));
}

void Purchase_Form::Compute_Bill_Totals()
{
    if (!Settings.charges)
        return;
    std::array<double, 6> charges{};
    for (int n = 0; n < 6; ++n)
        charges[n] = Value_Of(Charge_Name_Boxes[n] + 2);
    const Bill_Totals t = ::Compute_Bill_Totals(Value_Of(lblAmount), charges, Value_Of(lblTaxAmt));
    lblBeforeTax->setText(Money(t.beforeTax));
    lblTaxableAmt->setText(Money(t.taxable));
    lblGrossAmt->setText(Money(t.gross));
    lblAfterTax->setText(Money(t.afterTax));
    lblNetAmount->setText(Money(t.net));
}

void Purchase_Form::Compute_Tax()
{
    if (Settings.tax == Tax_Kind::Vat)
        Compute_Vat_Parts();
    else
        Compute_Gst_Split();
}

void Purchase_Form::Compute_Gst_Split()
{
    const Gst_Rates rates = Read_Gst_Rates(qint64(Value_Of(lblTaxAuto)));
    const double base = Settings.charges ? Value_Of(lblTaxableAmt) : Value_Of(lblAmount);
    const Gst_Split g = ::Compute_Gst_Split(base, cbobilltype->currentText(), rates);
    txt[6]->setText(Money(g.taxPer));
    txt[7]->setText(Money(g.taxAmount));
    lblTaxAmt->setText(txt[7]->text());
    lblTaxPer[0]->setText(Money(g.cgstPer));
    lblTAXAMT[0]->setText(Money(g.cgst));
    lblTaxPer[1]->setText(Money(g.sgstPer));
    lblTAXAMT[1]->setText(Money(g.sgst));
    lblTaxPer[2]->setText(Money(g.igstPer));
    lblTAXAMT[2]->setText(Money(g.igst));
    lblNetAmount->setText(Money(Net_Amount(Value_Of(lblAmount), Value_Of(lblBeforeTax), Value_Of(lblTaxAmt), Value_Of(lblAfterTax))));
}

void Purchase_Form::Compute_Vat_Parts()
{
    const Vat_Parts p = ::Compute_Vat_Parts(Value_Of(lblTaxableAmt), Read_Vat_Class(qint64(Value_Of(lblTaxAuto))));
    txt[6]->setText(db::Sql_Number(p.taxPer));
    txt[7]->setText(Money(p.taxAmount));
    lblTaxAmt->setText(txt[7]->text());
    for (int i = 0; i < 3; ++i) {
        lblTaxPer[i]->setText(Money(p.rate[i]));
        lblTAXAMT[i]->setText(Money(p.amount[i]));
    }
    lblNetAmount->setText(Money(Net_Amount(Value_Of(lblAmount), Value_Of(lblBeforeTax), Value_Of(lblTaxAmt), Value_Of(lblAfterTax))));
}

// ---- header boxes -----------------------------------------------------------

void Purchase_Form::Txt_Changed(int index)
{
    if (!Settings.changeRecomputes || (!Is_Adding && !Is_Editing))
        return;
    if (index == 13)
        Sum_Line_Amounts();
    Compute_Bill_Totals();
}

void Purchase_Form::Txt_F10(int index)
{
    const QString ledgerSql = QStringLiteral("SELECT master.Autotrno,master.Ac_Code as 'Ac Code',master.Ac_Name 'Ac Name',F_City,c.CT_NAME as `Account Type`");
    const QString ledgerFrom = QStringLiteral(" From master inner join ") + Common_Db_Name
        + QStringLiteral(".category  c on master.CT_CODE = c.AutoTrNo");
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    switch (index) {
    case 1:
        Show_Single_Pick({.sql = ledgerSql + ledgerFrom, .conn = QStringLiteral("MainConn"),
                          .heading = QStringLiteral("    L E D G E R   M A S T E R   H E L P     "), .searchCol = Settings.ledgerSearchCol,
                          .field1 = QStringLiteral("Autotrno"), .field2 = QStringLiteral("Ac Code"), .field3 = QStringLiteral("Ac Name")});
        if (!Help_Value1.isEmpty()) {
            lblAcAuto->setText(Id_Of(Help_Value1));
            txt[1]->setText(Help_Value2);
            lblAcName->setText(Help_Value3);
        }
        break;
    case 2:
        Show_Single_Pick({.sql = ledgerSql + QStringLiteral(",Cl_Bal as `Closing Balance`") + ledgerFrom, .conn = QStringLiteral("MainConn"),
                          .heading = QStringLiteral("<------ Party Help ------->"), .searchCol = Settings.ledgerSearchCol,
                          .field1 = QStringLiteral("Autotrno"), .field2 = QStringLiteral("Ac Code"), .field3 = QStringLiteral("Ac Name")});
        if (!Help_Value1.isEmpty()) {
            lblPartyAuto->setText(Id_Of(Help_Value1));
            txt[2]->setText(Help_Value2);
            lblPartyName->setText(Help_Value3);
        }
        break;
    case 5:
        Show_Single_Pick({.sql = Settings.rateClassSql, .conn = QStringLiteral("MainConn"),
                          .heading = QStringLiteral("    F O R M   M A S T E R   H E L P     "), .searchCol = 1,
                          .field1 = QStringLiteral("Autotrno"), .field2 = QStringLiteral("Name"), .field3 = Settings.rateClassField3});
        if (!Help_Value1.isEmpty()) {
            lblTaxAuto->setText(Id_Of(Help_Value1));
            txt[5]->setText(Help_Value2);
            txt[6]->setText(Help_Value3);
            Compute_Tax();
        }
        break;
    case 33:
        Show_Single_Pick({.sql = QStringLiteral("SELECT Autotrno,name From ItemGrp"), .conn = QStringLiteral("Conn"),
                          .heading = QStringLiteral("        W O O D   H E L P      "), .searchCol = 1,
                          .field1 = QStringLiteral("Name")});
        if (!Help_Value1.isEmpty())
            txt[33]->setText(Help_Value1);
        break;
    default: {
        const int charge = int(std::find(Charge_Name_Boxes.begin(), Charge_Name_Boxes.end(), index) - Charge_Name_Boxes.begin());
        if (charge >= 6 || !Settings.charges)
            break;
        Show_Single_Pick({.sql = QStringLiteral("SELECT Autotrno, TaxName as `Tax Name`,Autotrno From INVTAX"),
                          .conn = QStringLiteral("MainConn"), .heading = QStringLiteral("    Tax Master Help     "), .searchCol = 1,
                          .field1 = QStringLiteral("Autotrno"), .field3 = QStringLiteral("Tax Name")});
        if (!Help_Value1.isEmpty()) {
            TAuto[charge]->setText(Id_Of(Help_Value1));
            txt[index]->setText(Help_Value3);
        }
        break;
    }
    }
    QApplication::restoreOverrideCursor();
}

void Purchase_Form::Offer_New_Ledger(int index)
{
    if (Msg_Box(QStringLiteral("Do You Want to Create New Ledger..."), vbInformation | vbYesNo, QString()) == vbYes)
        Open_Quick_Ledger(index == 1);
    else
        Txt_F10(index);
}

void Purchase_Form::Txt_Enter(int index)
{
    QLineEdit *box = txt.value(index);
    if (!box)
        return;
    const QString code = box->text().trimmed();
    auto field = [](const QString &table, const QString &key, const QString &value, const QString &result) {
        return Get_Field_Value(table, Year_Conn, key, value, result);
    };
    switch (index) {
    case 0:
        if (code.isEmpty()) {
            Msg_Box(Settings.billNoEmpty, Settings.billNoMessageStyle, QString());
            box->selectAll();
            box->setFocus();
        } else if (code.size() >= Settings.billNoLimit) {
            Msg_Box(QStringLiteral("Invalid Bill No (Length must be less than %1)").arg(Settings.billNoLimit),
                    Settings.billNoMessageStyle, QString());
            box->setFocus();
        } else {
            Focus_Next(box);
        }
        return;
    case 1: {
        if (code.isEmpty()) {
            Txt_F10(1);
            return;
        }
        box->setText(code);
        const QString id = field(QStringLiteral("Master"), QStringLiteral("Ac_Code"), code, QStringLiteral("Autotrno"));
        lblAcAuto->setText(id);
        if (Number_Of(id) == 0) {
            Offer_New_Ledger(1);
            return;
        }
        lblAcName->setText(field(QStringLiteral("Master"), QStringLiteral("Autotrno"), id, QStringLiteral("Ac_Name")));
        if (Settings.accountBringsTaxClass) {
            const QString taxClass = field(QStringLiteral("Master"), QStringLiteral("Autotrno"), id, QStringLiteral("TaxAuto"));
            lblTaxAuto->setText(taxClass);
            txt[5]->setText(field(QStringLiteral("FormMast"), QStringLiteral("Autotrno"), taxClass, QStringLiteral("Name")));
            txt[6]->setText(field(QStringLiteral("FormMast"), QStringLiteral("Autotrno"), taxClass, QStringLiteral("Tot_Per")));
        }
        Focus_Next(box);
        return;
    }
    case 2: {
        if (code.isEmpty()) {
            lblPartyAuto->setText(QStringLiteral("0"));
            Txt_F10(2);
            return;
        }
        box->setText(code);
        const QString id = field(QStringLiteral("Master"), QStringLiteral("Ac_Code"), code, QStringLiteral("Autotrno"));
        lblPartyAuto->setText(id);
        lblPartyName->setText(field(QStringLiteral("Master"), QStringLiteral("Autotrno"), id, QStringLiteral("Ac_Name")));
        if (Settings.partyFillsPlaceOfSupply && txt.contains(10))
            txt[10]->setText(field(QStringLiteral("Master"), QStringLiteral("Autotrno"), id, QStringLiteral("F_State")));
        if (Number_Of(id) != 0)
            Focus_Next(box);
        else
            Offer_New_Ledger(2);
        return;
    }
    case 5: {
        if (code.isEmpty()) {
            Txt_F10(5);
            return;
        }
        box->setText(code);
        const QString id = field(QStringLiteral("FormMast"), QStringLiteral("Name"), code, QStringLiteral("Autotrno"));
        lblTaxAuto->setText(id);
        if (Number_Of(id) == 0) {
            Txt_F10(5);
            return;
        }
        txt[6]->setText(field(QStringLiteral("FormMast"), QStringLiteral("Autotrno"), id, Settings.rateColumn));
        Compute_Tax();
        Focus_Next(box);
        return;
    }
    default:
        Focus_Next(box);
        return;
    }
}

bool Purchase_Form::Txt_Validate(int index)
{
    Sum_Line_Amounts();
    Compute_Bill_Totals();
    QLineEdit *box = txt.value(index);
    if (!box)
        return true;
    const QString code = box->text().trimmed();
    switch (index) {
    case 0:
        if (!Settings.billNoCheckedOnLeave)
            return true;
        if (code.isEmpty()) {
            Msg_Box(QStringLiteral("Please fill PO No"), vbOKOnly, QString());
            return false;
        }
        if (code.size() >= Settings.billNoLimit) {
            Msg_Box(QStringLiteral("Invalid Bill No (Length must be less than %1)").arg(Settings.billNoLimit), vbOKOnly, QString());
            return false;
        }
        return true;
    case 1:
    case 2: {
        if (code.isEmpty()) {
            Txt_F10(index);
            return false;
        }
        if (FrameSaleDtl->Showing())
            return true;
        box->setText(code);
        QLabel *idLabel = index == 1 ? lblAcAuto : lblPartyAuto;
        QLabel *nameLabel = index == 1 ? lblAcName : lblPartyName;
        const QString id = Get_Field_Value(QStringLiteral("Master"), Year_Conn, QStringLiteral("Ac_Code"), code, QStringLiteral("Autotrno"));
        idLabel->setText(id);
        nameLabel->setText(Get_Field_Value(QStringLiteral("Master"), Year_Conn, QStringLiteral("Autotrno"), id, QStringLiteral("Ac_Name")));
        if (Number_Of(id) == 0) {
            Txt_Enter(index);
            return false;
        }
        if (index == 1)
            return true;
        // The same party's bill number once: the number box is emptied for another.
        const std::optional<QString> taken = Duplicate_Bill_No(Settings, txt[0]->text(), qint64(Number_Of(id)), Current_Bill_Id);
        if (taken) {
            Msg_Box(QStringLiteral("Bill No ") + *taken + QStringLiteral(" Already Exists..."), vbCritical, QString());
            txt[0]->setReadOnly(false);
            txt[0]->clear();
            txt[0]->setFocus();
        }
        return true;
    }
    case 13: case 16: case 19: case 22: case 25: case 28: {
        if (!Settings.charges)
            return true;
        const double percent = Number_Of(box->text());
        if (percent != 0) {
            const double base = index <= 19 ? Value_Of(lblAmount) : Value_Of(lblGrossAmt);
            txt[index + 1]->setText(Money(Charge_From_Percent(base, percent)));
        }
        return true;
    }
    default:
        return true;
    }
}

bool Purchase_Form::Date_Validate()
{
    return Validate_Date_Field(MSK[0], true, 0, true);
}

// ---- quick new ledger -------------------------------------------------------

void Purchase_Form::Open_Quick_Ledger(bool forAccount)
{
    Quick_Ledger_For_Account = forAccount;
    FrameSaleDtl->Open(txt[forAccount ? 1 : 2], forAccount);
}

bool Purchase_Form::Cmd_OK_Click()
{
    return FrameSaleDtl->OK_Click();
}

void Purchase_Form::Cmd_Cancel_Click()
{
    FrameSaleDtl->Cancel_Click();
}

// ---- keys and focus ---------------------------------------------------------

bool Purchase_Form::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    const int txtIndex = txt.key(qobject_cast<QLineEdit *>(watched), -1);
    const bool isDate = watched == MSK.value(0);
    const bool isCombo = watched == cbobilltype;
    if (event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        const bool enter = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
        if (txtIndex >= 0) {
            if (enter || (txtIndex == 0 && ke->key() == Qt::Key_Alt)) {
                Txt_Enter(txtIndex);
                return true;
            }
            if (ke->key() == Qt::Key_F10) {
                Txt_F10(txtIndex);
                return true;
            }
            const QString typed = ke->text();
            if (!typed.isEmpty() && typed.at(0).isPrint()) {
                const QChar c = typed.at(0);
                if (Is_Number_Hint(Control_Hint(widget)))
                    return !(c.isDigit() || c == ' ' || c == '-' || c == '.');
                return c == '\'' || c == '"';
            }
        } else if ((isDate || isCombo) && enter) {
            Focus_Next(widget);
            return true;
        }
    } else if (event->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (txtIndex >= 0 || isDate) {
            Set_Background(widget, Focus_Colour);
            if (auto *box = qobject_cast<QLineEdit *>(watched))
                box->selectAll();
        } else if (isCombo && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && cbobilltype->isEnabled()) {
            // The list opens as the user reaches it and closes as he leaves.
            cbobilltype->showPopup();
        }
    } else if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (isCombo) {
            // The list taking the focus as it opens is not the user leaving.
            if (reason != Qt::PopupFocusReason && !Into_Own_List(cbobilltype))
                cbobilltype->hidePopup();
            return QDialog::eventFilter(watched, event);
        }
        if (txtIndex < 0 && !isDate)
            return QDialog::eventFilter(watched, event);
        Set_Background(widget, Qt::white);
        if (auto *box = qobject_cast<QLineEdit *>(watched))
            box->setCursorPosition(0);
        // Checks run when the user moves on inside the window, not when a
        // box or another window takes the focus, nor on the way to Cancel or Exit.
        QWidget *next = QApplication::focusWidget();
        if (!m_validating && User_Move(reason) && next != CmdCancel && next != CmdExit && widget->isEnabled()
            && (Is_Adding || Is_Editing)) {
            m_validating = true;
            const bool stays = txtIndex >= 0 ? !Txt_Validate(txtIndex) : !Date_Validate();
            m_validating = false;
            if (stays)
                widget->setFocus();
        }
    }
    return QDialog::eventFilter(watched, event);
}

#include "invoices/InvoiceForm.h"

#include "core/action.h"
#include "core/editholds.h"
#include "records/formsetup.h"
#include "masters/editlock.h"

#include "core/helpers.h"
#include "core/keys.h"
#include "core/rounding.h"
#include "core/session.h"
#include "core/sqlhelpers.h"
#include "invoices/amounts.h"
#include "invoices/invoicestore.h"
#include "invoices/prints.h"
#include "lookup/BillSrHelp.h"
#include "lookup/request.h"
#include "platform/maskdate.h"
#include "platform/msgbox.h"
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
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString Dec_Hint = QStringLiteral("DEC½0.00");
const QString Num_Hint = QStringLiteral("num");
const QColor Focus_Colour(255, 192, 192);
const int Main_Tab = 0;
const int Size_Tab = 1;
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

} // namespace

void Invoice_Form::Set_Series_Picker(std::function<void()> picker)
{
    Series_Picker() = std::move(picker);
}

// ---- building ---------------------------------------------------------------

Invoice_Form::Invoice_Form(const Invoice_Settings &settings, QWidget *parent) : QDialog(parent), Settings(settings)
{
    setObjectName(settings.windowName);
    setWindowTitle(settings.title);
    Build();
    Lines = new Lines_Grid(TDB1, &Lines_Array, settings.lineLayout ? *settings.lineLayout : Line_Layout_For(settings.lines), this);
    Lines->Document_Id = [this] { return qint64(Record_Id); };
    Lines->Is_Entry = [this] { return Is_Adding || Is_Editing; };
    Lines->Amounts_Changed = [this] {
        Show_Lines_Amount();
        Show_Invoice_Totals();
    };
    // While an order is linked its lines are the invoice's: none is added or looked up.
    Lines->Rows_Fixed = [this] { return lblOrderAuto && Value_Of(lblOrderAuto) > 0; };
    Lines->Bill_Type = [this] { return cbobilltype->currentText(); };
    m_pieceLayout = Piece_Layout_For(settings.pieces);
    if (!settings.pieceNoRangeMessage.isEmpty())
        m_pieceLayout.noRangeMessage = settings.pieceNoRangeMessage;
    if (settings.pieceCopyKeepsRange)
        m_pieceLayout.copyKeepsRange = *settings.pieceCopyKeepsRange;
    Pieces = new Pieces_Grid(TDB2, &Pieces_Array, m_pieceLayout, this);
    Pieces->Is_Entry = [this] { return Is_Adding || Is_Editing; };
    Pieces->Document_Id = [this] { return qint64(Record_Id); };
    Pieces->Lookup_Filter = [this] {
        return TDB1->col() == Lines->layout().item ? Settings.pieceLookupFilter : QString();
    };
    Pieces->Totals_Shown = [this](const Piece_Totals &t) {
        lblTotalpiece->setText(Money(t.quantity));
        lblTotalCFT->setText(Money(t.cft));
    };
    // Leaving the lines grid as a whole (not one of its cell editors).
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        const bool wasIn = old && (old == TDB1 || TDB1->isAncestorOf(old));
        const bool isIn = now && (now == TDB1 || TDB1->isAncestorOf(now));
        if (wasIn && !isIn && now && isAncestorOf(now)) {
            TDB1->updateRow();
            Show_Lines_Amount();
            Show_Invoice_Totals();
            if (lblTaxAuto && Value_Of(lblTaxAuto) != 0)
                Compute_Tax();
        }
    });
    // Lines that carry their own GST are split again when the bill type changes.
    connect(cbobilltype, &QComboBox::currentIndexChanged, this, [this] {
        if ((Is_Adding || Is_Editing) && Lines->layout().tax.present()) {
            Lines->Tax_All();
            Show_Lines_Amount();
            Show_Invoice_Totals();
        }
    });
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int now) {
        const int left = m_lastTab;
        m_lastTab = now;
        SSTab1_Click(left);
    });
}

QLineEdit *Invoice_Form::Box(int index, QWidget *parent, const QString &column, const QString &hint)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QStringLiteral("txt_%1").arg(index));
    Bind_Control(box, column, hint);
    // Text boxes hold what their column holds; lookups and numbers store no text.
    if (hint.isEmpty())
        Limit_Text_Box(box, QStringLiteral("Inv_Mast"), column);
    else if (Is_Number_Hint(hint))
        Bound_Figure_Box(box);
    box->installEventFilter(this);
    connect(box, &QLineEdit::textChanged, this, [this, index] { Txt_Changed(index); });
    txt[index] = box;
    return box;
}

QLabel *Invoice_Form::Bound_Label(QWidget *parent, const char *name, const QString &column, const QString &hint, bool shown)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    Bind_Control(label, column, hint);
    label->setVisible(shown);
    if (Is_Number_Hint(hint))
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(70);
    return label;
}

void Invoice_Form::Build()
{
    const Invoice_Settings &s = Settings;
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
        const int row = cell / 4, column = (cell % 4) * 2;
        head->addWidget(new QLabel(caption, Frame4), row, column);
        head->addWidget(w, row, column + 1, 1, span);
        cell += span;
        if (w->focusPolicy() != Qt::NoFocus)
            m_lastHeaderControl = w;
    };
    auto date = [&](int index, const QString &column) {
        auto *box = new MaskDateBox(Frame4);
        box->setObjectName(QStringLiteral("MSK_%1").arg(index));
        Bind_Control(box, column);
        box->installEventFilter(this);
        MSK[index] = box;
        return box;
    };
    auto combo = [&](const char *name, const QString &column, const QStringList &items, const QList<int> &data) {
        auto *c = new QComboBox(Frame4);
        c->setObjectName(QLatin1String(name));
        for (int i = 0; i < items.size(); ++i)
            c->addItem(items.at(i), data.at(i));
        Bind_Control(c, column, QString(), 1);
        c->installEventFilter(this);
        return c;
    };
    QList<int> billTypeData;
    for (int i = 0; i < s.billTypes.size(); ++i)
        billTypeData << i + 1;
    for (const Header_Field field : s.headerOrder) {
        switch (field) {
        case Header_Field::Bill_No:
            place(QStringLiteral("Bill No"), Box(0, Frame4, QStringLiteral("BillNo")));
            break;
        case Header_Field::Bill_Date:
            place(QStringLiteral("Bill Date"), date(0, QStringLiteral("BillDate")));
            break;
        case Header_Field::Bill_Type:
            cbobilltype = combo("cbobilltype", QStringLiteral("BillType"), s.billTypes, billTypeData);
            place(s.billTypeCaption, cbobilltype);
            break;
        case Header_Field::Tran_Mode:
            if (s.businessMode) {
                Combo1 = combo("Combo1", QStringLiteral("TranMode"), {QStringLiteral("B2C"), QStringLiteral("B2B")}, {0, 1});
                place(QStringLiteral("Buiness Mode"), Combo1);
            }
            break;
        case Header_Field::Account:
            cell = (cell + 3) / 4 * 4; // the code and its name take a row of their own
            place(QStringLiteral("Ac Code"), Box(1, Frame4, QStringLiteral("AcAuto"), QStringLiteral("Master»Ac_Code")));
            lblAcAuto = Bound_Label(Frame4, "lblAcAuto", QStringLiteral("AcAuto"), Num_Hint, false);
            lblAcName = Bound_Label(Frame4, "lblAcName", QStringLiteral("AcAuto"), QStringLiteral("Master»Ac_Name"));
            lblAcName->setMinimumWidth(200);
            place(QString(), lblAcName, 2);
            ++cell;
            break;
        case Header_Field::Party:
            cell = (cell + 3) / 4 * 4; // the code and its name take a row of their own
            place(QStringLiteral("Party Code"), Box(2, Frame4, QStringLiteral("PartyAuto"), QStringLiteral("Master»Ac_Code")));
            lblPartyAuto = Bound_Label(Frame4, "lblPartyAuto", QStringLiteral("PartyAuto"), Num_Hint, false);
            lblPartyName = Bound_Label(Frame4, "lblPartyName", QStringLiteral("PartyAuto"), QStringLiteral("Master»Ac_Name"));
            lblPartyName->setMinimumWidth(200);
            place(QString(), lblPartyName, 2);
            ++cell;
            break;
        case Header_Field::Delivery_No:
            place(QStringLiteral("DC NO"), Box(3, Frame4, QStringLiteral("DeliveryNo")));
            break;
        case Header_Field::Delivery_Date:
            place(QStringLiteral("DC Date"), date(1, QStringLiteral("DeliveryDate")));
            break;
        case Header_Field::Order_No:
            place(QStringLiteral("Order No"), Box(4, Frame4, QStringLiteral("OrderNo")));
            break;
        case Header_Field::Order_Date:
            place(QStringLiteral("Order Date"), date(2, QStringLiteral("OrderDate")));
            break;
        case Header_Field::Order_Link:
            if (s.orderLink) {
                place(QStringLiteral("Order No"), Box(8, Frame4, QStringLiteral("OrderAuto"), QStringLiteral("PO_Main»PartyPONo")));
                lblOrderAuto = Bound_Label(Frame4, "lblOrderAuto", QStringLiteral("OrderAuto"), Num_Hint, false);
            }
            break;
        case Header_Field::Vehicle_No:
            place(QStringLiteral("Vehicle No"), Box(32, Frame4, QStringLiteral("VehicleNo")));
            break;
        case Header_Field::Item_Name:
            place(QStringLiteral("Item Name"), Box(33, Frame4, QStringLiteral("ItemName")));
            break;
        case Header_Field::Freight:
            place(s.freightCaption, Box(34, Frame4, QStringLiteral("FreightAmt"), Dec_Hint));
            break;
        case Header_Field::Pay_Terms:
            if (s.payTerms)
                place(QStringLiteral("Pay Terms"), Box(9, Frame4, QStringLiteral("Cdays")));
            break;
        case Header_Field::Tran_Type:
            cboTranType = combo("cboTranType", QStringLiteral("TranType"),
                                {QStringLiteral("Cash"), QStringLiteral("Debit"), QStringLiteral("Credit")}, {1, 2, s.creditTranType});
            place(QStringLiteral("Tran Type"), cboTranType);
            break;
        }
    }
    cmd402 = new QPushButton(QStringLiteral("Form 402"), Frame4);
    cmd402->setObjectName(QStringLiteral("cmd402"));
    head->addWidget(cmd402, cell / 4 + 1, 7);
    if (s.entryModeBound)
        EntryMode = Bound_Label(Frame4, "EntryMode", QStringLiteral("EntryMode"), Num_Hint, false);
    BillMode = Bound_Label(Frame4, "BillMode", QStringLiteral("BillMode"), Num_Hint, false);
    TotQty = Bound_Label(Frame4, "TotQty", QStringLiteral("TotQty"), Num_Hint, false);
    if (s.quantities == Header_Quantities::Lines_Per_Rate)
        NetQty = Bound_Label(Frame4, "NetQty", QStringLiteral("NetQty"), Num_Hint, false);
    outer->addWidget(Frame4);

    // The two tabs.
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto *mainTab = new QWidget;
    auto *mainLayout = new QVBoxLayout(mainTab);
    TDB1 = new DataGrid(mainTab);
    TDB1->setObjectName(QStringLiteral("TDB1"));
    mainLayout->addWidget(TDB1);
    Frame402 = new QGroupBox(mainTab);
    Frame402->setObjectName(QStringLiteral("Frame402"));
    auto *transport = new QGridLayout(Frame402);
    for (int i = 0; i < s.transport.size(); ++i) {
        const Transport_Box &b = s.transport.at(i);
        transport->addWidget(new QLabel(b.caption, Frame402), i / 3, (i % 3) * 2);
        transport->addWidget(Box(b.index, Frame402, b.column), i / 3, (i % 3) * 2 + 1);
    }
    btnClose = new QPushButton(QStringLiteral("&Close"), Frame402);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    transport->addWidget(btnClose, (s.transport.size() + 2) / 3, 5);
    Frame402->hide();
    mainLayout->addWidget(Frame402);
    SSTab1->addTab(mainTab, QStringLiteral("&Main Entry"));

    auto *sizeTab = new QWidget;
    auto *sizeLayout = new QVBoxLayout(sizeTab);
    TDB2 = new DataGrid(sizeTab);
    TDB2->setObjectName(QStringLiteral("TDB2"));
    sizeLayout->addWidget(TDB2);
    auto *sizeRow = new QHBoxLayout;
    sizeRow->addWidget(new QLabel(QStringLiteral("* Means F10"), sizeTab));
    sizeRow->addStretch();
    sizeRow->addWidget(new QLabel(QStringLiteral("Total Qty"), sizeTab));
    lblTotalpiece = new QLabel(QStringLiteral("0.00"), sizeTab);
    lblTotalpiece->setObjectName(QStringLiteral("lblTotalpiece"));
    sizeRow->addWidget(lblTotalpiece);
    sizeRow->addWidget(new QLabel(QStringLiteral("Total CFT"), sizeTab));
    if (s.quantities == Header_Quantities::Pieces_Cft)
        lblTotalCFT = Bound_Label(sizeTab, "lblTotalCFT", QStringLiteral("TotQty"), Num_Hint);
    else
        lblTotalCFT = new QLabel(QStringLiteral("0.00"), sizeTab);
    lblTotalCFT->setObjectName(QStringLiteral("lblTotalCFT"));
    sizeRow->addWidget(lblTotalCFT);
    CmdOk = new QPushButton(QStringLiteral("&OK"), sizeTab);
    CmdOk->setObjectName(QStringLiteral("CmdOk"));
    btnCancel = new QPushButton(QStringLiteral("Close"), sizeTab);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    sizeRow->addWidget(CmdOk);
    sizeRow->addWidget(btnCancel);
    sizeLayout->addLayout(sizeRow);

    SSTab1->addTab(sizeTab, QStringLiteral("Si&ze Entry"));
    SSTab1->setTabVisible(Size_Tab, s.pieces != Pieces_Kind::None);
    // One grid needs no tabs to choose between.
    SSTab1->tabBar()->setVisible(s.pieces != Pieces_Kind::None);
    outer->addWidget(SSTab1, 1);

    // The quick new-ledger frame, shown in place of nothing while a ledger is made.
    Quick_Ledger_Settings ledger;
    ledger.messageTitle = s.messageTitle;
    ledger.emptyGroupClearsId = true;
    ledger.groupPickClearsTaxNo = s.ledgerGroupPickClearsTaxNo;
    ledger.taxColumn = s.ledgerTaxColumn;
    ledger.taxCaption = s.ledgerTaxCaption;
    ledger.order = s.ledgerBoxOrder;
    FrameSaleDtl = new Quick_Ledger_Frame(ledger, this);
    Text1 = FrameSaleDtl->Text1;
    LblGrpAuto = FrameSaleDtl->LblGrpAuto;
    LblGrpDesc = FrameSaleDtl->LblGrpDesc;
    Cmd_OK = FrameSaleDtl->Cmd_OK;
    Cmd_Cancel = FrameSaleDtl->Cmd_Cancel;
    outer->addWidget(FrameSaleDtl);

    // Taxes, charges and totals.
    femTax = new QGroupBox(this);
    femTax->setObjectName(QStringLiteral("femTax"));
    auto *tax = new QGridLayout(femTax);
    // Lines that carry their own GST leave the header without a class: it sums them.
    const bool headerTax = s.tax != Tax_Kind::Gst_Per_Line;
    // The rate class, its parts and the tax amount take four rows from `row`.
    auto taxRows = [&](int row) {
        if (headerTax) {
            tax->addWidget(new QLabel(s.taxCaption, femTax), row, 0);
            tax->addWidget(Box(5, femTax, QStringLiteral("TAXAuto"), QStringLiteral("FormMast»Name")), row, 1);
            lblTaxAuto = Bound_Label(femTax, "lblTaxAuto", QStringLiteral("TaxAuto"), Num_Hint, false);
            tax->addWidget(new QLabel(QStringLiteral("%"), femTax), row, 2);
            tax->addWidget(Box(6, femTax, QStringLiteral("TaxPer"), Dec_Hint), row, 3);
            tax->addWidget(new QLabel(QStringLiteral("Tax"), femTax), row, 4);
            tax->addWidget(Box(7, femTax, QStringLiteral("TaxAmt"), Dec_Hint), row, 5);
        }
        const QStringList &parts = s.taxPartCaptions;
        for (int i = 0; i < 3; ++i) {
            if (headerTax) {
                tax->addWidget(new QLabel(parts.value(i) + QStringLiteral(" %"), femTax), row + 1, i * 2);
                lblTaxPer[i] = Bound_Label(femTax, QStringLiteral("lblTaxPer%1").arg(i + 1).toLatin1().constData(),
                                           QStringLiteral("TaxPer%1").arg(i + 1), Dec_Hint);
                tax->addWidget(lblTaxPer[i], row + 1, i * 2 + 1);
            }
            tax->addWidget(new QLabel(parts.value(i), femTax), row + 2, i * 2);
            lblTAXAMT[i] = Bound_Label(femTax, QStringLiteral("lblTAXAMT%1").arg(i + 1).toLatin1().constData(),
                                       QStringLiteral("TAXAMT%1").arg(i + 1), Dec_Hint);
            tax->addWidget(lblTAXAMT[i], row + 2, i * 2 + 1);
        }
        tax->addWidget(new QLabel(QStringLiteral("Tax Amount"), femTax), row + 3, 0);
        lblTaxAmt = Bound_Label(femTax, "lblTaxAmt", QStringLiteral("TaxAmt"), Dec_Hint);
        tax->addWidget(lblTaxAmt, row + 3, 1);
    };
    auto chargeRow = [&](int n, int row) {
        const int name = Charge_Name_Boxes[n];
        const QString placeCaption = !headerTax ? QStringLiteral("Other Charge") : n < 3 ? QStringLiteral("Before Tax") : QStringLiteral("After Tax");
        tax->addWidget(new QLabel(placeCaption, femTax), row, 0);
        tax->addWidget(Box(name, femTax, QStringLiteral("T%1Auto").arg(n + 1), QStringLiteral("INVTAX»TaxName")), row, 1);
        TAuto[n] = Bound_Label(femTax, QStringLiteral("T%1Auto").arg(n + 1).toLatin1().constData(), QStringLiteral("T%1Auto").arg(n + 1),
                               Num_Hint, false);
        tax->addWidget(new QLabel(QStringLiteral("%"), femTax), row, 2);
        tax->addWidget(Box(name + 1, femTax, QStringLiteral("T%1PER").arg(n + 1), Dec_Hint), row, 3);
        tax->addWidget(new QLabel(QStringLiteral("Amt :"), femTax), row, 4);
        tax->addWidget(Box(name + 2, femTax, QStringLiteral("T%1AMT").arg(n + 1), Dec_Hint), row, 5);
    };
    if (s.taxBetweenCharges) {
        for (int n = 0; n < 3; ++n)
            chargeRow(n, n);
        taxRows(3);
        for (int n = 3; n < 6; ++n)
            chargeRow(n, 4 + n);
    } else {
        taxRows(0);
        for (int n = 0; n < 6; ++n)
            chargeRow(n, 4 + n);
    }
    auto *money = new QGridLayout;
    auto total = [&](int row, const QString &caption, const char *name, const QString &column) {
        money->addWidget(new QLabel(caption, femTax), row, 0);
        QLabel *l = Bound_Label(femTax, name, column, Dec_Hint);
        money->addWidget(l, row, 1);
        return l;
    };
    lblAmount = total(0, QStringLiteral("Amount"), "lblAmount", QStringLiteral("AMOUNT"));
    if (headerTax) {
        lblBeforeTax = total(1, QStringLiteral("Before Tax"), "lblBeforeTax", QStringLiteral("BeforeTaxAmt"));
        lblTaxableAmt = total(2, QStringLiteral("Taxable Amount"), "lblTaxableAmt", QStringLiteral("TaxableAmt"));
    }
    lblGrossAmt = total(3, headerTax ? QStringLiteral("Gross Amount") : QStringLiteral("Amount With GST"), "lblGrossAmt",
                        QStringLiteral("GrossAmt"));
    lblAfterTax = total(4, headerTax ? QStringLiteral("After Tax") : QStringLiteral("Other Charges"), "lblAfterTax",
                        QStringLiteral("AfterTaxAmt"));
    lblNetAmount = total(5, QStringLiteral("Net Amount :"), "lblNetAmount", QStringLiteral("netamount"));
    QFont bold = lblNetAmount->font();
    bold.setBold(true);
    lblNetAmount->setFont(bold);
    tax->addLayout(money, 0, 6, 10, 2);
    outer->addWidget(femTax);

    // Record buttons, the count and the print frame.
    Frame2 = new QFrame(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto *buttons = new QHBoxLayout(Frame2);
    static_cast<Record_Buttons &>(*this) = Make_Record_Buttons(this, buttons);
    LblREcNo = new QLabel(Frame2);
    LblREcNo->setObjectName(QStringLiteral("LblREcNo"));
    buttons->addWidget(LblREcNo);
    outer->addWidget(Frame2);
    MMain1 = new QGroupBox(this);
    MMain1->setObjectName(QStringLiteral("MMain1"));
    auto *printRow = new QHBoxLayout(MMain1);
    for (const Print_Choice &p : s.prints) {
        auto *b = new QPushButton(p.caption, MMain1);
        b->setObjectName(p.button);
        printRow->addWidget(b);
        Print_Buttons[p.button] = b;
        connect(b, &QPushButton::clicked, this, [this, name = p.button] { Print_Click(name); });
    }
    MMain1->hide();
    outer->addWidget(MMain1);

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
    connect(CmdOk, &QPushButton::clicked, this, [this] { CmdOk_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
    connect(cmd402, &QPushButton::clicked, this, [this] { cmd402_Click(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnClose_Click(); });
    FrameSaleDtl->Blocked = {Frame4, TDB1, femTax, Frame2};
    FrameSaleDtl->Created = [this](qint64 id, const QString &name) {
        if (New_Ledger_For_Account) {
            lblAcAuto->setText(QString::number(id));
            lblAcName->setText(name);
            txt[2]->setFocus();
        } else {
            lblPartyAuto->setText(QString::number(id));
            lblPartyName->setText(name);
            txt[4]->setFocus();
        }
    };
    FrameSaleDtl->Cancelled = [this] {
        if (New_Ledger_For_Account) {
            txt[4]->setFocus();
        } else {
            Txt_F10(2);
            txt[2]->setFocus();
        }
    };
}

// ---- small helpers ----------------------------------------------------------

double Invoice_Form::Value_Of(const QLabel *label) const
{
    return Number_Of(label->text());
}

double Invoice_Form::Value_Of(int index) const
{
    return txt.contains(index) ? Number_Of(txt[index]->text()) : 0;
}

void Invoice_Form::Focus_Next(QWidget *from)
{
    // In one grid the lines follow the header: Enter on its last box goes to
    // the first line, wherever the cursor was left before the invoice was shown.
    if (from && from == m_lastHeaderControl && Settings.pieces == Pieces_Kind::None && TDB1->isEnabled()) {
        TDB1->setCurrentCell(0, Lines->layout().item);
        TDB1->setFocus();
        return;
    }
    if (from)
        from->setFocus();
    focusNextChild();
}

void Invoice_Form::Set_Size_Tab(bool available, bool shown)
{
    available = available && Settings.pieces != Pieces_Kind::None;
    // Moves made here are the window's own, not the user's tab click.
    const QSignalBlocker quiet(SSTab1);
    SSTab1->setTabEnabled(Size_Tab, available);
    SSTab1->setTabEnabled(Main_Tab, !(available && shown));
    SSTab1->setCurrentIndex(shown && available ? Size_Tab : Main_Tab);
    m_lastTab = SSTab1->currentIndex();
}

bool Invoice_Form::Quick_Ledger_Showing() const
{
    return FrameSaleDtl->Showing();
}

void Invoice_Form::Show_Record_Count()
{
    LblREcNo->setText(QStringLiteral("Total Records: ") + QString::number(Year_Conn.scalar(Settings.countSql).toLongLong()));
}

// ---- loading and browsing ---------------------------------------------------

void Invoice_Form::Form_Load()
{
    Set_Form_Controls(this, true, false, false);
    Set_Size_Tab(false, false);
    Lines->Setup();
    Pieces->Setup();
    Limit_Grid_Cells(TDB1, QStringLiteral("Inv_Sub"));
    Limit_Grid_Cells(TDB2, QStringLiteral("Inv_Multisub"));
    const QVariant newest = Year_Conn.scalar(Settings.newestSql);
    if (!newest.isValid() || newest.isNull()) {
        Record_Id = 0;
        Empty_State();
    } else {
        Record_Id = newest.toInt();
        Set_Form_Controls(this, false, true, false);
        Set_Button_State(this, true, false, 0);
        Show_Invoice(Record_Id);
    }
    Show_Record_Count();
    cmd402->setEnabled(false);
}

void Invoice_Form::Empty_State()
{
    Set_Form_Controls(this, false, true, false);
    Lines->Reset();
    Pieces->Reset();
    Set_Button_State(this, false, true, 0);
}

bool Invoice_Form::Show_Invoice(qint32 id)
{
    qint32 found = id;
    const bool loaded = Load_Form_Record(this, QStringLiteral("Inv_Mast"), found, Year_Conn);
    Lines->Load(id);
    Pieces->Load(id);
    Show_Lines_Amount();
    Show_Invoice_Totals();
    if (Settings.totalCftAsStored)
        lblTotalpiece->setText(Money(Pieces->Totals().quantity));
    else
        Show_Piece_Totals();
    return loaded;
}

void Invoice_Form::Navigate(int mode)
{
    if (mode != 4)
        Kept_Id = Record_Id;
    const qint32 reached = Move_Record(QStringLiteral("Inv_Mast"), mode, Record_Id, Year_Conn, this, Settings.kindFilter);
    Record_Id = (reached == 0 && (mode == 2 || mode == 3)) ? Kept_Id : reached;
    Show_Invoice(Record_Id);
}

void Invoice_Form::CmdView_Click()
{
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    Show_Single_Pick({.sql = Settings.viewSql(),
                      .conn = QStringLiteral("MainConn"),
                      .heading = Settings.viewTitle,
                      .searchCol = 1,
                      .field1 = QStringLiteral("Autotrno")});
    QApplication::restoreOverrideCursor();
    if (!Help_Value1.isEmpty()) {
        Kept_Id = Record_Id;
        Record_Id = qint32(Number_Of(Help_Value1));
        Show_Invoice(Record_Id);
    }
    cmd402->setEnabled(false);
}

// ---- add, edit, cancel, delete ----------------------------------------------

void Invoice_Form::CmdAdd_Click()
{
    QString itemName = Settings.itemNameDefault;
    if (Settings.itemNameFollowsShown && !txt[33]->text().trimmed().isEmpty())
        itemName = txt[33]->text();
    Kept_Id = Record_Id;
    Record_Id = 0;
    Set_Button_State(this, false, false, 0);
    Is_Adding = true;
    Is_Editing = false;
    Set_Form_Controls(this, false, true, true);
    Lines->Reset();
    Pieces->Reset();
    Show_Piece_Totals();
    if (Combo1)
        Combo1->setCurrentIndex(1);
    cbobilltype->setCurrentIndex(Settings.billTypeDefault);
    cboTranType->setCurrentIndex(1);
    Entry_Mode = QStringLiteral("ADD");
    Bill_Series.clear();
    if (Series_Picker())
        Series_Picker()();
    else
        Show_Bill_Sr_Help();
    Add_Series = Bill_Series;
    if (Add_Series.isEmpty()) {
        // Pieces belong to a bill of a series: none is keyed before one is chosen.
        Set_Size_Tab(false, false);
        CmdAdd->setEnabled(true);
        CmdAdd->setFocus();
        return;
    }
    txt[0]->setText(Get_Next_Bill_No(Add_Series));
    txt[0]->setReadOnly(true);
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    MSK[0]->setMaskText(today);
    txt[3]->setText(Generate_Next_No(QStringLiteral("INV_MAST"), QStringLiteral("left(DeliveryNo,length(DeliveryNo))"), QString(),
                                     true, QString(), 0));
    MSK[1]->setMaskText(today);
    const QString account = QString::number(Series_Ac_Code), party = QString::number(Series_Party_Code);
    lblAcAuto->setText(account);
    txt[1]->setText(Get_Field_Value(QStringLiteral("Master"), Year_Conn, QStringLiteral("Autotrno"), account, QStringLiteral("Ac_Code")));
    lblAcName->setText(Get_Field_Value(QStringLiteral("Master"), Year_Conn, QStringLiteral("Autotrno"), account, QStringLiteral("Ac_Name")));
    lblPartyAuto->setText(party);
    txt[2]->setText(Get_Field_Value(QStringLiteral("Master"), Year_Conn, QStringLiteral("Autotrno"), party, QStringLiteral("Ac_Code")));
    lblPartyName->setText(Get_Field_Value(QStringLiteral("Master"), Year_Conn, QStringLiteral("Autotrno"), party, QStringLiteral("Ac_Name")));
    if (EntryMode)
        EntryMode->setText(QString::number(Settings.entryMode));
    BillMode->setText(QString::number(Settings.billMode));
    txt[33]->setText(itemName);
    cmd402->setEnabled(true);
    Set_Size_Tab(true, true);
    MSK[0]->setFocus();
}

void Invoice_Form::CmdEdit_Click()
{
    if (Record_Id == 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Edit_Flag flag = Edit_Flag::Missing;
    try {
        db::Transaction tx(Year_Conn);
        flag = Read_Invoice_Edit_Flag(Record_Id);
        if (flag == Edit_Flag::Free) {
            Take_Back_Invoice(Settings, Record_Id);
            Set_Invoice_Edit_Flag(Record_Id, true);
            Hold_Edit(Year_Conn, QStringLiteral("Inv_Mast"), Record_Id, Settings.windowName);
        }
        tx.commit();
    } catch (const std::exception &e) {
        QApplication::restoreOverrideCursor();
        Msg_Box(QString::fromUtf8(e.what()), vbCritical, Title());
        return;
    }
    QApplication::restoreOverrideCursor();
    if (flag == Edit_Flag::Held) {
        Show_Row_In_Use(Title());
        return;
    }
    if (flag == Edit_Flag::Missing)
        return;
    Kept_Id = Record_Id;
    Set_Form_Controls(this, false, false, true);
    txt[0]->setReadOnly(true);
    Set_Button_State(this, false, false, 0);
    Is_Adding = false;
    Is_Editing = true;
    Lines->Removed_Ids.clear();
    Pieces->Removed_Ids.clear();
    Set_Size_Tab(true, false);
    cmd402->setEnabled(true);
    MSK[0]->setFocus();
}

void Invoice_Form::Entry_Ended()
{
    Is_Adding = false;
    Is_Editing = false;
    Add_Series.clear();
    Lines->Removed_Ids.clear();
    Pieces->Removed_Ids.clear();
    cmd402->setEnabled(false);
    txt[0]->setReadOnly(false);
}

bool Invoice_Form::Lines_Refused(const QString &noRateMessage)
{
    TDB1->updateRow();
    const Line_Refusal refusal = Settings.lineChecks == Line_Checks::Quantity_Measure_Rate
        ? Check_Lines_Entered(Lines->layout(), Lines_Array)
        : Check_Lines_Priced(Lines->layout(), Lines_Array, noRateMessage);
    if (refusal.row < 0)
        return false;
    Msg_Box(refusal.message, vbInformation, Title());
    TDB1->setEnabled(true);
    TDB1->setCurrentCell(refusal.row, refusal.column);
    TDB1->setFocus();
    return true;
}

bool Invoice_Form::Kind_Checks_Refused()
{
    if (!Settings.billTypeRequired.isEmpty() && cbobilltype->currentText().trimmed().isEmpty()) {
        Msg_Box(Settings.billTypeRequired, Settings.billTypeRequiredIcon, QString());
        cbobilltype->setFocus();
        return true;
    }
    if (Settings.taxClassRequired && lblTaxAuto && Value_Of(lblTaxAuto) == 0) {
        Msg_Box(QStringLiteral("Please Select Vat Code..."), vbInformation, QString());
        txt[5]->setFocus();
        return true;
    }
    return false;
}

bool Invoice_Form::Header_Refused()
{
    auto refuse = [&](const QString &prompt, QLineEdit *box) {
        Msg_Box(prompt, vbInformation, Title());
        box->setFocus();
        return true;
    };
    if (qint64(Value_Of(lblPartyAuto)) <= 0)
        return refuse(QStringLiteral("Please Select Party..."), txt[2]);
    if (qint64(Value_Of(lblAcAuto)) <= 0)
        return refuse(QStringLiteral("Please Select Sales Account..."), txt[1]);
    return false;
}

// The GST and totals once more from the lines as they stand, so a stored
// header never holds a tax or a gross that its taxable amount and bill type
// contradict.
void Invoice_Form::Settle_Totals()
{
    // A line keyed with its quantity and rate but never given its amount
    // (a line drawn from an order) is stored priced, not at nothing.
    const Line_Layout &l = Lines->layout();
    if (l.keyed && l.amount >= 0 && l.rate >= 0) {
        TDB1->updateRow();
        for (int row = 0; row < Lines_Array.rowCount(); ++row)
            if (db::Recordset::toText(Lines_Array.value(row, l.amount)).trimmed().isEmpty())
                Reprice_Line(l, Lines_Array, row, l.rate);
        TDB1->refresh();
    }
    if (l.tax.present())
        Lines->Tax_All();
    Show_Lines_Amount();
    Show_Invoice_Totals();
    if (lblTaxAuto) {
        Compute_Tax();
        Show_Invoice_Totals();
    }
}

void Invoice_Form::Put_Header_Quantities()
{
    const Line_Layout &l = Lines->layout();
    if (Settings.quantities == Header_Quantities::Lines_Quantity) {
        TDB1->updateRow();
        double total = 0;
        for (int row = 0; row < Lines_Array.rowCount(); ++row)
            total += Number_Of(Lines_Array.value(row, l.quantity));
        TotQty->setText(db::Sql_Number(total));
        return;
    }
    if (Settings.quantities != Header_Quantities::Lines_Per_Rate)
        return;
    const Line_Quantities q = Sum_Line_Quantities(Lines_Array, l.quantity, l.cft, l.ratePer);
    TotQty->setText(db::Sql_Number(q.totQty));
    if (NetQty)
        NetQty->setText(db::Sql_Number(q.netQty));
}

bool Invoice_Form::CmdCancel_Click()
{
    if (Is_Adding) {
        try {
            db::Transaction tx(Year_Conn);
            Remove_Unsaved_Invoice(Record_Id);
            tx.commit();
        } catch (const std::exception &e) {
            Msg_Box(QString::fromUtf8(e.what()), vbCritical, Title());
            return false;
        }
        TDB1->setEnabled(true);
    } else if (Is_Editing && Settings.cancelEditKeepsStored) {
        // The stored invoice is posted again as it was before the edit; what
        // the screen changed is dropped.
        try {
            db::Transaction tx(Year_Conn);
            // Put back already as a dead workstation's: nothing left to undo.
            if (Edit_Still_Held(Year_Conn, QStringLiteral("Inv_Mast"), Record_Id)) {
                Post_Invoice(Settings, Record_Id);
                Set_Invoice_Edit_Flag(Record_Id, false);
                Release_Edit(Year_Conn, QStringLiteral("Inv_Mast"), Record_Id);
            }
            tx.commit();
        } catch (const std::exception &e) {
            Msg_Box(QString::fromUtf8(e.what()), vbCritical, Title());
            return false;
        }
    } else if (Is_Editing) {
        // The invoice goes back to file as it stands on screen and is posted again.
        if (Lines_Refused(QStringLiteral("Please Insert Rate and Save Records")))
            return false;
        Settle_Totals();
        Put_Header_Quantities();
        try {
            db::Transaction tx(Year_Conn);
            if (Edit_Still_Held(Year_Conn, QStringLiteral("Inv_Mast"), Record_Id)) {
                bool adding = false;
                if (Save_Form_Record(this, QStringLiteral("Inv_Mast"), Record_Id, Year_Conn, adding) == 0)
                    throw db::DbError(db::ErrorKind::Other, 0, Save_Failed_Message());
                if (!Lines->Save(Record_Id, Year_Conn).ok())
                    throw db::DbError(db::ErrorKind::Other, 0, Save_Failed_Message());
                Post_Invoice(Settings, Record_Id);
                Set_Invoice_Edit_Flag(Record_Id, false);
                Release_Edit(Year_Conn, QStringLiteral("Inv_Mast"), Record_Id);
            }
            tx.commit();
        } catch (const std::exception &) {
            Msg_Box(Save_Failed_Message(), vbCritical, QString());
            return false;
        }
    }
    Set_Form_Controls(this, false, true, false);
    Set_Button_State(this, true, false, 0);
    Record_Id = Kept_Id;
    Set_Size_Tab(false, false);
    Entry_Ended();
    if (Record_Id != 0 && Show_Invoice(Record_Id))
        return true;
    if (Record_Id != 0)
        Msg_Box(QStringLiteral("Cannot Display Record !!! ") + QStringLiteral("\r\n") + QStringLiteral(" Some serious problem occured !!! "),
                vbCritical, Title());
    Record_Id = 0;
    Empty_State();
    return true;
}

bool Invoice_Form::CmdSave_Click()
{
    // Pieces changed since the last OK would otherwise be dropped without a
    // word while the lines of the old pieces are saved.
    if (Settings.piecesConfirmedBeforeSave && Pieces->Changed) {
        Msg_Box(QStringLiteral("Please Confirm The Size Entry With OK Before Saving..."), vbInformation, Title());
        TDB1->setEnabled(false);
        Set_Size_Tab(true, true);
        TDB2->setFocus();
        return false;
    }
    TDB1->setEnabled(true);
    Set_Size_Tab(false, false);
    Frame402->hide();
    if (Kind_Checks_Refused())
        return false;
    if (Lines_Refused(QStringLiteral("Please Insert Rate. . .")))
        return false;
    if (Header_Refused())
        return false;
    Put_Header_Quantities();
    Settle_Totals();
    const bool newBill = Is_Adding;
    const QString shownBillNo = txt[0]->text().trimmed();
    QString billNo = shownBillNo;
    qint32 saved = 0;
    bool creditOver = false;
    bool editLost = false;
    try {
        // Run again from the start when the server breaks a deadlock with it.
        Run_Action(Year_Conn, [&] {
            // The number is taken now, under the series' row lock: another
            // window may have saved the number proposed at Add meanwhile.
            if (newBill && !Add_Series.isEmpty()) {
                const QString taken = Take_Bill_No(Add_Series, shownBillNo, QStringLiteral("Inv_Mast"), Record_Id);
                billNo = taken.isEmpty() ? shownBillNo : taken;
                txt[0]->setText(billNo);
            }
            // An edit put back meanwhile as a dead workstation's would be posted twice.
            if (!newBill && !Edit_Still_Held(Year_Conn, QStringLiteral("Inv_Mast"), Record_Id)) {
                editLost = true;
                throw db::DbError(db::ErrorKind::Other, 0, Edit_Lost_Message());
            }
            bool adding = Is_Adding;
            saved = Save_Form_Record(this, QStringLiteral("Inv_Mast"), Record_Id, Year_Conn, adding);
            if (saved == 0)
                throw db::DbError(db::ErrorKind::Other, 0, Save_Failed_Message());
            Set_Bill_Key(Sale_Bill_Key_Letter, QStringLiteral("Inv_Mast"), QStringLiteral("ACAutotrno"), saved, Year_Conn);
            if (!Lines->Save(saved, Year_Conn).ok())
                throw db::DbError(db::ErrorKind::Other, 0, Save_Failed_Message());
            Post_Invoice(Settings, saved);
            Post_Invoice_Bill_Wise(saved);
            creditOver = Credit_Limit_Over(qint32(Value_Of(lblPartyAuto)));
            if (newBill)
                Record_Series_Number(Add_Series, billNo);
            else
                Release_Edit(Year_Conn, QStringLiteral("Inv_Mast"), saved);
        });
    } catch (const std::exception &) {
        txt[0]->setText(shownBillNo);
        // Nothing was written: the invoice stays on screen to be saved again or cancelled.
        Msg_Box(editLost ? Edit_Lost_Message() : Save_Failed_Message(), vbCritical, QString());
        return false;
    }
    if (billNo != shownBillNo)
        Show_Bill_No_Moved(shownBillNo, billNo);
    // A warning only, once the invoice is safely stored.
    if (creditOver)
        Msg_Box(QStringLiteral("Credit Limit is over...."), vbInformation, QString());
    Record_Id = saved;
    Set_Form_Controls(this, false, false, false);
    Set_Button_State(this, true, false, 0);
    Entry_Ended();
    Show_Invoice(Record_Id);
    Show_Record_Count();
    CmdAdd->setFocus();
    return true;
}

void Invoice_Form::CmdDelete_Click()
{
    if (Msg_Box(QStringLiteral("Are You sure to Delete this Record.. ? "), vbQuestion | vbYesNo, QString()) == vbYes
        && Record_Id != 0) {
        Edit_Flag flag = Edit_Flag::Missing;
        try {
            db::Transaction tx(Year_Conn);
            flag = Read_Invoice_Edit_Flag(Record_Id);
            if (flag == Edit_Flag::Free)
                Delete_Stored_Invoice(Settings, Record_Id);
            tx.commit();
        } catch (const std::exception &e) {
            Msg_Box(QString::fromUtf8(e.what()), vbCritical, Title());
            return;
        }
        if (flag == Edit_Flag::Held) {
            Show_Row_In_Use(Title());
            return;
        }
        if (flag == Edit_Flag::Free)
            Msg_Box(QStringLiteral(" Record Deleted "), vbInformation, Title());
    }
    const QVariant newest = Year_Conn.scalar(Settings.newestAfterDeleteSql);
    if (!newest.isValid() || newest.isNull()) {
        Record_Id = 0;
        Empty_State();
    } else {
        Record_Id = newest.toInt();
        Show_Invoice(Record_Id);
    }
    cmd402->setEnabled(false);
}

void Invoice_Form::reject()
{
    // Closing the window while an invoice is added or edited cancels it, so
    // no half-keyed rows or held edit flag are left behind; a cancel the
    // invoice refuses keeps the window open.
    if (Is_Adding || Is_Editing) {
        if (!CmdCancel_Click())
            return;
    }
    QDialog::reject();
}

void Invoice_Form::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        if (!CmdSave->isEnabled())
            QDialog::reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- pieces -----------------------------------------------------------------

void Invoice_Form::Show_Piece_Totals()
{
    Pieces->Show_Totals();
}

bool Invoice_Form::CmdOk_Click()
{
    TDB2->updateRow();
    const Piece_Layout &layout = Pieces->layout();
    const int noItem = First_Piece_Without_Item(layout, Pieces_Array);
    if (noItem >= 0) {
        Msg_Box(QStringLiteral("Please Insert Item. . ."), vbInformation, Title());
        TDB2->setCurrentCell(noItem, 5);
        TDB2->setFocus();
        return false;
    }
    // A piece with no range would be stored and then silently left out of the lines.
    const int noRange = First_Piece_Without_Range(layout, Pieces_Array);
    if (noRange >= 0) {
        Msg_Box(layout.noRangeMessage, vbInformation, QString());
        TDB2->setCurrentCell(noRange, layout.rangeMeasure);
        TDB2->setFocus();
        return false;
    }
    TDB1->setEnabled(true);
    Set_Size_Tab(true, false);
    Show_Piece_Totals();
    qint32 stored = 0;
    try {
        db::Transaction tx(Year_Conn);
        // Storing the pieces does not end the add: Save still sees a new bill.
        bool adding = Is_Adding;
        stored = Save_Form_Record(this, QStringLiteral("Inv_Mast"), Record_Id, Year_Conn, adding);
        if (stored == 0)
            throw db::DbError(db::ErrorKind::Other, 0, Save_Failed_Message());
        // The header store clears InEdit; the edit is still going on.
        if (Is_Editing)
            Set_Invoice_Edit_Flag(stored, true);
        if (!Pieces->Save(stored, Year_Conn).ok())
            throw db::DbError(db::ErrorKind::Other, 0, Save_Failed_Message());
        Year_Conn.exec(QStringLiteral("Delete From Inv_Sub Where MainAuto=") + QString::number(stored));
        tx.commit();
    } catch (const std::exception &) {
        Msg_Box(Save_Failed_Message(), vbCritical, QString());
        return false;
    }
    Record_Id = stored;
    Pieces->Load(Record_Id);
    Show_Piece_Totals();
    Lines->Fill(Rebuild_Lines_From_Pieces(Year_Conn, Record_Id), Record_Id);
    Show_Lines_Amount();
    Show_Invoice_Totals();
    TDB1->setCurrentCell(0, Lines->layout().rate);
    TDB1->setFocus();
    return true;
}

void Invoice_Form::btnCancel_Click()
{
    TDB1->setEnabled(true);
    Set_Size_Tab(SSTab1->isTabEnabled(Size_Tab), false);
    TDB1->setFocus();
}

void Invoice_Form::SSTab1_Click(int previousTab)
{
    if (previousTab != Main_Tab || !Lines->Current_Has_Item())
        return;
    TDB1->setEnabled(false);
    TDB2->setCurrentCell(qMax(0, TDB2->row()), 4);
    TDB2->setFocus();
    SSTab1->setTabEnabled(Main_Tab, false);
    Show_Piece_Totals();
}

void Invoice_Form::Fill_Lines_From_Order()
{
    const qint64 order = qint64(Value_Of(lblOrderAuto));
    if (order <= 0)
        return;
    Lines->Fill_From_Order(Pending_Order_Lines(Year_Conn, order), Record_Id);
}

// ---- totals -----------------------------------------------------------------

void Invoice_Form::Show_Lines_Amount()
{
    lblAmount->setText(Money(Lines->Amount_Total()));
}

void Invoice_Form::Show_Invoice_Totals()
{
    std::array<double, 6> charges{};
    for (int n = 0; n < 6; ++n)
        charges[n] = Value_Of(Charge_Name_Boxes[n] + 2);
    if (!lblTaxAuto) {
        // No class on the header: the lines' GST summed, and the six
        // charges after the lines with their GST.
        const Line_Gst_Totals lines = Sum_Line_Gst(Lines->layout(), Lines_Array);
        lblTaxAmt->setText(Money(lines.tax));
        lblTAXAMT[0]->setText(Money(lines.cgst));
        lblTAXAMT[1]->setText(Money(lines.sgst));
        lblTAXAMT[2]->setText(Money(lines.igst));
        lblGrossAmt->setText(Money(lines.net));
        const double afterLines = Round_Half_Away(charges[0] + charges[1] + charges[2] + charges[3] + charges[4] + charges[5], 2);
        lblAfterTax->setText(Money(afterLines));
        lblNetAmount->setText(Money(Value_Of(lblAfterTax) + Value_Of(lblGrossAmt)));
        return;
    }
    const Bill_Totals t = Compute_Bill_Totals(Value_Of(lblAmount), charges, Value_Of(lblTaxAmt));
    lblBeforeTax->setText(Money(t.beforeTax));
    lblTaxableAmt->setText(Money(t.taxable));
    lblGrossAmt->setText(Money(t.gross));
    lblAfterTax->setText(Money(t.afterTax));
    lblNetAmount->setText(Money(t.net));
}

void Invoice_Form::Compute_Tax()
{
    if (Settings.tax == Tax_Kind::Vat)
        Compute_Vat();
    else
        Compute_Gst_Split();
}

void Invoice_Form::Compute_Vat()
{
    if (!lblTaxAuto)
        return;
    const Vat_Parts p = Compute_Vat_Parts(Value_Of(lblTaxableAmt), Read_Vat_Class(qint64(Value_Of(lblTaxAuto))));
    txt[6]->setText(db::Sql_Number(p.taxPer));
    txt[7]->setText(Money(p.taxAmount));
    lblTaxAmt->setText(txt[7]->text());
    for (int i = 0; i < 3; ++i) {
        lblTaxPer[i]->setText(Money(p.rate[i]));
        lblTAXAMT[i]->setText(Money(p.amount[i]));
    }
    lblNetAmount->setText(Money(Net_Amount(Value_Of(lblAmount), Value_Of(lblBeforeTax), Value_Of(lblTaxAmt), Value_Of(lblAfterTax))));
}

void Invoice_Form::Compute_Gst_Split()
{
    if (!lblTaxAuto)
        return; // each line carries its own GST
    const Gst_Rates rates = Read_Gst_Rates(qint64(Value_Of(lblTaxAuto)));
    const Gst_Split g = ::Compute_Gst_Split(Value_Of(lblTaxableAmt), cbobilltype->currentText(), rates);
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

// ---- header boxes -----------------------------------------------------------

void Invoice_Form::Txt_Changed(int index)
{
    if (!Is_Adding && !Is_Editing)
        return;
    if (index == 13)
        Show_Lines_Amount();
    Show_Invoice_Totals();
}

void Invoice_Form::Txt_F10(int index)
{
    const QString ledgerSql = QStringLiteral("SELECT master.Autotrno,master.Ac_Code as 'Ac Code',master.Ac_Name 'Ac Name',F_City,c.CT_NAME as `Account Type`");
    const QString ledgerFrom = QStringLiteral(" From master inner join ") + Common_Db_Name
        + QStringLiteral(".category  c on master.CT_CODE = c.AutoTrNo");
    switch (index) {
    case 1:
        Show_Single_Pick({.sql = ledgerSql + ledgerFrom, .conn = QStringLiteral("MainConn"),
                          .heading = QStringLiteral("    L E D G E R   M A S T E R   H E L P     "), .searchCol = Settings.accountSearchCol,
                          .field1 = QStringLiteral("Autotrno"), .field2 = QStringLiteral("Ac Code"), .field3 = QStringLiteral("Ac Name")});
        if (!Help_Value1.isEmpty()) {
            lblAcAuto->setText(QString::number(qint64(Number_Of(Help_Value1))));
            txt[1]->setText(Help_Value2);
            lblAcName->setText(Help_Value3);
        }
        break;
    case 2:
        Show_Single_Pick({.sql = ledgerSql + QStringLiteral(",Cl_Bal as `Closing Balance`") + ledgerFrom, .conn = QStringLiteral("MainConn"),
                          .heading = QStringLiteral("<------ Party Help ------->"),
                          .searchCol = Settings.partySearchCol >= 0 ? Settings.partySearchCol : Settings.partyFillsPlaceOfSupply ? 2 : 1,
                          .field1 = QStringLiteral("Autotrno"),
                          .field2 = QStringLiteral("Ac Code"), .field3 = QStringLiteral("Ac Name")});
        if (!Help_Value1.isEmpty()) {
            lblPartyAuto->setText(QString::number(qint64(Number_Of(Help_Value1))));
            txt[2]->setText(Help_Value2);
            lblPartyName->setText(Help_Value3);
        }
        break;
    case 5: {
        if (!lblTaxAuto)
            break; // the place of supply where the lines carry their own GST
        Show_Single_Pick({.sql = Settings.taxLookupSql, .conn = QStringLiteral("MainConn"), .heading = Settings.taxLookupHeading,
                          .searchCol = 1, .field1 = QStringLiteral("Autotrno"), .field2 = QStringLiteral("Name"),
                          .field3 = Settings.taxLookupPercent});
        if (!Help_Value1.isEmpty()) {
            lblTaxAuto->setText(QString::number(qint64(Number_Of(Help_Value1))));
            txt[5]->setText(Help_Value2);
            txt[6]->setText(Help_Value3);
            Compute_Tax();
        }
        break;
    }
    case 8:
        if (!lblOrderAuto)
            break;
        Show_Single_Pick({.sql = QStringLiteral("Select PO_Main.Autotrno,PartyPONO as `Order No`,PODate as `Order Date`,Remark from Po_Main"
                                                " inner Join Master on master.Autotrno=Po_Main.PartyAuto WHERE master.autotrno=")
                              + QString::number(qint64(Value_Of(lblPartyAuto))),
                          .conn = QStringLiteral("MainConn"), .heading = QStringLiteral("    Sales Job Order"), .searchCol = 1,
                          .field1 = QStringLiteral("Autotrno"), .field2 = QStringLiteral("Order No")});
        if (!Help_Value1.isEmpty()) {
            lblOrderAuto->setText(QString::number(qint64(Number_Of(Help_Value1))));
            txt[8]->setText(Help_Value2);
            Fill_Lines_From_Order();
        }
        break;
    case 33:
        Show_Single_Pick({.sql = QStringLiteral("SELECT Autotrno,name From ItemGrp"), .conn = QStringLiteral("Conn"),
                          .heading = QStringLiteral("        W O O D   H E L P      "), .searchCol = 1,
                          .field1 = QStringLiteral("Name")});
        if (!Help_Value1.isEmpty())
            txt[33]->setText(Help_Value1);
        break;
    case 43:
        Show_Single_Pick({.sql = QStringLiteral("SELECT Autotrno,Name,Owner,Address From TransportMast"), .conn = QStringLiteral("Conn"),
                          .heading = QStringLiteral("Transport Master"), .searchCol = 1, .field1 = QStringLiteral("Name"),
                          .field2 = QStringLiteral("Owner"), .field3 = QStringLiteral("Address")});
        if (!Help_Value1.isEmpty()) {
            txt[43]->setText(Help_Value1);
            if (txt.contains(42))
                txt[42]->setText(Help_Value2);
            if (txt.contains(41))
                txt[41]->setText(Help_Value3);
        }
        break;
    default: {
        const int charge = int(std::find(Charge_Name_Boxes.begin(), Charge_Name_Boxes.end(), index) - Charge_Name_Boxes.begin());
        if (charge >= 6)
            break;
        Show_Single_Pick({.sql = QStringLiteral("SELECT Autotrno, TaxName as `Tax Name`,Autotrno From INVTAX"),
                          .conn = QStringLiteral("MainConn"), .heading = QStringLiteral("    Tax Master Help     "), .searchCol = 1,
                          .field1 = QStringLiteral("Autotrno"), .field3 = QStringLiteral("Tax Name")});
        if (!Help_Value1.isEmpty()) {
            TAuto[charge]->setText(QString::number(qint64(Number_Of(Help_Value1))));
            txt[index]->setText(Help_Value3);
        }
        break;
    }
    }
}

void Invoice_Form::Offer_New_Ledger(int index)
{
    if (Msg_Box(QStringLiteral("Do You Want to Create New Ledger..."), vbInformation | vbYesNo, QString()) == vbYes)
        Open_Quick_Ledger(index == 1);
    else
        Txt_F10(index);
}

void Invoice_Form::Txt_Enter(int index)
{
    QLineEdit *box = txt.value(index);
    if (!box)
        return;
    const QString code = box->text().trimmed();
    switch (index) {
    case 0:
        if (code.isEmpty()) {
            Msg_Box(QStringLiteral("Please fill Invoice No"), vbInformation, QString());
            box->selectAll();
            box->setFocus();
        } else if (code.size() > Settings.billNoLimit) {
            Msg_Box(QStringLiteral("Invalid Bill No (Length must be less than 10)"), vbInformation, QString());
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
        const QString id = Get_Field_Value(QStringLiteral("Master"), Year_Conn, QStringLiteral("Ac_Code"), code, QStringLiteral("Autotrno"));
        lblAcAuto->setText(id);
        if (Number_Of(id) == 0) {
            if (Settings.quickLedgerForAccount)
                Offer_New_Ledger(1);
            else
                Txt_F10(1);
            return;
        }
        lblAcName->setText(Get_Field_Value(QStringLiteral("Master"), Year_Conn, QStringLiteral("Autotrno"), id, QStringLiteral("Ac_Name")));
        if (Settings.accountBringsTaxClass) {
            const QString taxClass
                = Get_Field_Value(QStringLiteral("Master"), Year_Conn, QStringLiteral("Autotrno"), id, QStringLiteral("TaxAuto"));
            lblTaxAuto->setText(taxClass.isEmpty() ? QStringLiteral("0") : taxClass);
            txt[5]->setText(Get_Field_Value(QStringLiteral("FormMast"), Year_Conn, QStringLiteral("Autotrno"), taxClass, QStringLiteral("Name")));
            txt[6]->setText(Get_Field_Value(QStringLiteral("FormMast"), Year_Conn, QStringLiteral("Autotrno"), taxClass, QStringLiteral("Tot_Per")));
        }
        Focus_Next(box);
        return;
    }
    case 2: {
        if (code.isEmpty()) {
            if (Settings.emptyPartyClearsId)
                lblPartyAuto->setText(QStringLiteral("0"));
            Txt_F10(2);
            return;
        }
        const QString id = Get_Field_Value(QStringLiteral("Master"), Year_Conn, QStringLiteral("Ac_Code"), code, QStringLiteral("Autotrno"));
        lblPartyAuto->setText(id);
        lblPartyName->setText(Get_Field_Value(QStringLiteral("Master"), Year_Conn, QStringLiteral("Autotrno"), id, QStringLiteral("Ac_Name")));
        if (Settings.partyFillsPlaceOfSupply && txt.contains(10))
            txt[10]->setText(Get_Field_Value(QStringLiteral("Master"), Year_Conn, QStringLiteral("Autotrno"), id, QStringLiteral("F_State")));
        if (Number_Of(id) != 0)
            Focus_Next(box);
        else
            Offer_New_Ledger(2);
        return;
    }
    case 5: {
        if (!lblTaxAuto) {
            Focus_Next(box); // the place of supply where the lines carry their own GST
            return;
        }
        if (code.isEmpty()) {
            Txt_F10(5);
            return;
        }
        const QString id = Get_Field_Value(QStringLiteral("FormMast"), Year_Conn, QStringLiteral("Name"), code, QStringLiteral("Autotrno"));
        lblTaxAuto->setText(id);
        if (Number_Of(id) == 0) {
            Txt_F10(5);
            return;
        }
        txt[6]->setText(Get_Field_Value(QStringLiteral("FormMast"), Year_Conn, QStringLiteral("Autotrno"), id,
                                        Settings.tax == Tax_Kind::Vat ? QStringLiteral("Tot_Per") : QStringLiteral("TPER3")));
        Compute_Tax();
        Focus_Next(box);
        return;
    }
    case 33:
        if (Settings.pieces == Pieces_Kind::None) {
            Focus_Next(box);
        } else if (Is_Adding) {
            TDB1->setEnabled(false);
            TDB2->setCurrentCell(qMax(0, TDB2->row()), 2);
            TDB2->setFocus();
        }
        return;
    default:
        Focus_Next(box);
        return;
    }
}

bool Invoice_Form::Txt_Validate(int index)
{
    Show_Lines_Amount();
    Show_Invoice_Totals();
    QLineEdit *box = txt.value(index);
    if (!box)
        return true;
    const QString code = box->text().trimmed();
    switch (index) {
    case 0:
        if (Settings.billNoEmptyOnLeave.isEmpty())
            return true; // the window checks its bill number on Enter only
        if (code.isEmpty()) {
            Msg_Box(Settings.billNoEmptyOnLeave, vbOKOnly, QString());
            return false;
        }
        if (code.size() > Settings.billNoLimit) {
            Msg_Box(QStringLiteral("Invalid Bill No (Length must be less than 10)"), vbOKOnly, QString());
            return false;
        }
        return true;
    case 1: {
        if (Quick_Ledger_Showing())
            return true;
        if (code.isEmpty()) {
            Txt_F10(1);
            return false;
        }
        const QString id = Get_Field_Value(QStringLiteral("Master"), Year_Conn, QStringLiteral("Ac_Code"), code, QStringLiteral("Autotrno"));
        lblAcAuto->setText(id);
        lblAcName->setText(Get_Field_Value(QStringLiteral("Master"), Year_Conn, QStringLiteral("Autotrno"), id, QStringLiteral("Ac_Name")));
        if (Number_Of(id) == 0) {
            Txt_Enter(1);
            return false;
        }
        return true;
    }
    case 2: {
        if (Quick_Ledger_Showing())
            return true;
        if (code.isEmpty()) {
            Txt_F10(2);
            return false;
        }
        const QString id = Get_Field_Value(QStringLiteral("Master"), Year_Conn, QStringLiteral("Ac_Code"), code, QStringLiteral("Autotrno"));
        lblPartyAuto->setText(id);
        lblPartyName->setText(Get_Field_Value(QStringLiteral("Master"), Year_Conn, QStringLiteral("Autotrno"), id, QStringLiteral("Ac_Name")));
        if (Number_Of(id) == 0) {
            Txt_Enter(2);
            return false;
        }
        const db::Recordset rs = Year_Conn.execute(QStringLiteral("select billno from Inv_Mast where billno='")
                                                   + Year_Conn.escape(txt[0]->text()) + QStringLiteral("' and PartyAuto=")
                                                   + QString::number(qint64(Number_Of(id))) + QStringLiteral(" AND Autotrno <> ")
                                                   + QString::number(Record_Id));
        if (!rs.isEmpty()) {
            Msg_Box(QStringLiteral("Bill No ") + db::Recordset::toText(rs.valueAt(0, 0)) + QStringLiteral(" Already Exists..."),
                    vbCritical, QString());
            txt[0]->setReadOnly(false);
            txt[0]->clear();
            txt[0]->setFocus();
        }
        return true;
    }
    case 13: case 16: case 19: case 22: case 25: case 28: {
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

bool Invoice_Form::Date_Validate(int index)
{
    return Validate_Date_Field(MSK[index], index == 0, 0, true);
}

// ---- quick new ledger -------------------------------------------------------

void Invoice_Form::Open_Quick_Ledger(bool forAccount)
{
    New_Ledger_For_Account = forAccount;
    FrameSaleDtl->Open(txt[forAccount ? 1 : 2], forAccount);
}

bool Invoice_Form::Cmd_OK_Click()
{
    return FrameSaleDtl->OK_Click();
}

void Invoice_Form::Cmd_Cancel_Click()
{
    FrameSaleDtl->Cancel_Click();
}

void Invoice_Form::Group_Enter()
{
    FrameSaleDtl->Group_Enter();
}

void Invoice_Form::Show_Group_Help()
{
    FrameSaleDtl->Show_Group_Help();
}

// ---- transport frame and prints ---------------------------------------------

void Invoice_Form::cmd402_Click()
{
    Frame402->show();
    btnClose->setEnabled(true);
    txt[43]->setFocus();
}

void Invoice_Form::btnClose_Click()
{
    Frame402->hide();
    CmdSave->setFocus();
}

void Invoice_Form::CmdPrint_Click()
{
    cmd402->setEnabled(false);
    MMain1->show();
    // The choices take the keyboard; on a screen too short for the whole
    // window, whose page then scrolls, they are scrolled into sight once laid out.
    if (!Settings.prints.isEmpty())
        if (QPushButton *first = Print_Buttons.value(Settings.prints.first().button))
            first->setFocus();
    QTimer::singleShot(0, MMain1, [frame = MMain1] {
        for (QWidget *up = frame->parentWidget(); up; up = up->parentWidget())
            if (auto *area = qobject_cast<QScrollArea *>(up)) {
                area->ensureWidgetVisible(frame, 0, 0);
                return;
            }
    });
}

bool Invoice_Form::Prepare_Print(const QString &button)
{
    for (const Print_Choice &choice : Settings.prints) {
        if (choice.button != button)
            continue;
        // Documents read the stored invoice: none is printed for an invoice
        // still being keyed, nor once the print frame has outlived the
        // invoice it was opened for.
        if (Record_Id == 0 || Is_Adding || Is_Editing) {
            Msg_Box(QStringLiteral("Save the invoice before printing it..."), vbInformation, Title());
            return false;
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            if (choice.prepare) {
                Print_Context context{Record_Id, Settings.entryMode, cbobilltype->currentText(), {}};
                for (int n = 0; n < 6; ++n)
                    context.charges[n] = Value_Of(Charge_Name_Boxes[n] + 2);
                for (int i = 0; i < 3; ++i)
                    context.taxParts[i] = Value_Of(lblTAXAMT[i]);
                choice.prepare(choice, context);
            } else {
                std::array<double, 6> charges{};
                for (int n = 0; n < 6; ++n)
                    charges[n] = Value_Of(Charge_Name_Boxes[n] + 2);
                Prepare_Invoice_Print(choice, Record_Id, charges);
            }
        } catch (const std::exception &e) {
            QApplication::restoreOverrideCursor();
            Msg_Box(QString::fromUtf8(e.what()), vbCritical, Title());
            return false;
        }
        QApplication::restoreOverrideCursor();
        return true;
    }
    return false;
}

void Invoice_Form::Print_Click(const QString &button)
{
    if (!Prepare_Print(button))
        return;
    RepForm::Show_Report(this);
    MMain1->hide();
}

// ---- keys and focus ---------------------------------------------------------

bool Invoice_Form::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    const int txtIndex = txt.key(qobject_cast<QLineEdit *>(watched), -1);
    const int mskIndex = MSK.key(qobject_cast<MaskDateBox *>(watched), -1);
    const bool isBox = txtIndex >= 0 || mskIndex >= 0;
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
        } else if (mskIndex >= 0 || qobject_cast<QComboBox *>(watched)) {
            if (enter) {
                Focus_Next(widget);
                return true;
            }
        }
    } else if (event->type() == QEvent::FocusIn && isBox) {
        Set_Background(widget, Focus_Colour);
        if (auto *box = qobject_cast<QLineEdit *>(watched))
            box->selectAll();
    } else if (event->type() == QEvent::FocusOut && isBox) {
        Set_Background(widget, Qt::white);
        if (auto *box = qobject_cast<QLineEdit *>(watched))
            box->setCursorPosition(0);
        // Checks run when the user moves on inside the window, not when a
        // box or another window takes the focus, nor on the way to Cancel or Exit.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        QWidget *next = QApplication::focusWidget();
        const bool userMove = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason;
        if (!m_validating && userMove && next != CmdCancel && next != CmdExit && widget->isEnabled()) {
            m_validating = true;
            const bool stays = txtIndex >= 0 ? !Txt_Validate(txtIndex) : mskIndex >= 0 ? !Date_Validate(mskIndex) : false;
            m_validating = false;
            if (stays)
                widget->setFocus();
        }
    }
    return QDialog::eventFilter(watched, event);
}

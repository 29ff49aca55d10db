#include "invoices/InvoiceForm.h"

#include "core/action.h"
#include "core/editholds.h"
#include "core/helpers.h"
#include "core/keys.h"
#include "core/rounding.h"
#include "core/session.h"
#include "core/sqlhelpers.h"
#include "invoices/amounts.h"
#include "invoices/invoicestore.h"
#include "invoices/prints.h"
#include "lookup/request.h"
#include "masters/editlock.h"
#include "platform/maskdate.h"
#include "platform/msgbox.h"
#include "records/engine.h"
#include "records/numbering.h"
#include "core/textwidth.h"
#include "viewer/RepForm.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

const QString Dec_Hint = QStringLiteral("DEC½0.00");
const QString Num_Hint = QStringLiteral("num");
const int Main_Tab = 0;
const int Size_Tab = 1;

// The invoice's window settings with what they work out from the rest.
Bill_Settings Invoice_Window(const Invoice_Settings &s)
{
    Bill_Settings b = s;
    b.view = Document_List(s.viewSql(), s.viewTitle);
    b.view.pages = Bill_List_Pages(s.table, s.kindFilter);
    b.partySearchCol = s.partySearchCol >= 0 ? s.partySearchCol : s.partyFillsPlaceOfSupply ? 2 : 1;
    b.rateColumn = s.tax == Tax_Kind::Vat ? QStringLiteral("Tot_Per") : QStringLiteral("TPER3");
    return b;
}

} // namespace

// ---- building ---------------------------------------------------------------

Invoice_Form::Invoice_Form(const Invoice_Settings &settings, QWidget *parent)
    : Bill_Form(Invoice_Window(settings), parent), Settings(settings)
{
    Build();
    Make_Lines(settings.lineLayout ? *settings.lineLayout : Line_Layout_For(settings.lines));
    Lines->Amounts_Changed = [this] {
        // The header class's tax follows each changed line at once.
        if (Settings.tax != Tax_Kind::Gst_Per_Line) {
            Recompute_Totals();
        } else {
            Show_Lines_Amount();
            Show_Totals();
        }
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
    Pieces->Is_Entry = [this] { return In_Entry(); };
    Pieces->Document_Id = [this] { return qint64(Record_Id); };
    Pieces->Lookup_Filter = [this] {
        return TDB1->col() == Lines->layout().item ? Settings.pieceLookupFilter : QString();
    };
    Pieces->Totals_Shown = [this](const Piece_Totals &t) {
        lblTotalpiece->setText(Money(t.quantity));
        lblTotalCFT->setText(Money(t.cft));
    };
    // The GST is split again when the bill type changes: each line's where
    // the lines carry their own, the header class's otherwise.
    connect(cbobilltype, &QComboBox::currentIndexChanged, this, [this] {
        if (!In_Entry())
            return;
        if (Lines->layout().tax.present()) {
            Lines->Tax_All();
            Show_Lines_Amount();
            Show_Totals();
        } else if (Settings.tax == Tax_Kind::Gst) {
            Recompute_Totals();
        }
    });
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int now) {
        const int left = m_lastTab;
        m_lastTab = now;
        SSTab1_Click(left);
    });
}

void Invoice_Form::Build()
{
    const Invoice_Settings &s = Settings;
    // Header.
    QList<int> billTypeData;
    for (int i = 0; i < s.billTypes.size(); ++i)
        billTypeData << i + 1;
    for (const Header_Field field : s.headerOrder) {
        switch (field) {
        case Header_Field::Bill_No:
            Place(QStringLiteral("Bill No"), Box(0, Frame4, QStringLiteral("BillNo")));
            break;
        case Header_Field::Bill_Date:
            Place(QStringLiteral("Bill Date"), Date_Box(0, Frame4, QStringLiteral("BillDate")));
            break;
        case Header_Field::Bill_Type:
            cbobilltype = Combo("cbobilltype", Frame4, QStringLiteral("BillType"), s.billTypes, billTypeData);
            Place(s.billTypeCaption, cbobilltype);
            break;
        case Header_Field::Tran_Mode:
            if (s.businessMode) {
                Combo1 = Combo("Combo1", Frame4, QStringLiteral("TranMode"), {QStringLiteral("B2C"), QStringLiteral("B2B")}, {0, 1});
                Place(QStringLiteral("Buiness Mode"), Combo1);
            }
            break;
        case Header_Field::Account:
        case Header_Field::Party: {
            // The code and its name take a row of their own.
            const int index = field == Header_Field::Account ? 1 : 2;
            Start_Header_Row();
            Place(index == 1 ? QStringLiteral("Ac Code") : QStringLiteral("Party Code"),
                  Box(index, Frame4, index == 1 ? QStringLiteral("AcAuto") : QStringLiteral("PartyAuto"), QStringLiteral("Master»Ac_Code")));
            Place_To_Row_End(Ledger_Labels(index, Frame4));
            break;
        }
        case Header_Field::Delivery_No:
            Place(QStringLiteral("DC NO"), Box(3, Frame4, QStringLiteral("DeliveryNo")));
            break;
        case Header_Field::Delivery_Date:
            Place(QStringLiteral("DC Date"), Date_Box(1, Frame4, QStringLiteral("DeliveryDate")));
            break;
        case Header_Field::Order_No:
            Place(QStringLiteral("Order No"), Box(4, Frame4, QStringLiteral("OrderNo")));
            break;
        case Header_Field::Order_Date:
            Place(QStringLiteral("Order Date"), Date_Box(2, Frame4, QStringLiteral("OrderDate")));
            break;
        case Header_Field::Order_Link:
            if (s.orderLink) {
                Place(QStringLiteral("Order No"), Box(8, Frame4, QStringLiteral("OrderAuto"), QStringLiteral("PO_Main»PartyPONo")));
                lblOrderAuto = Bound_Label(Frame4, QStringLiteral("lblOrderAuto"), QStringLiteral("OrderAuto"), Num_Hint, false);
            }
            break;
        case Header_Field::Vehicle_No:
            Place(QStringLiteral("Vehicle No"), Box(32, Frame4, QStringLiteral("VehicleNo")));
            break;
        case Header_Field::Item_Name:
            Place(QStringLiteral("Item Name"), Box(33, Frame4, QStringLiteral("ItemName")));
            break;
        case Header_Field::Freight:
            Place(s.freightCaption, Box(34, Frame4, QStringLiteral("FreightAmt"), Dec_Hint));
            break;
        case Header_Field::Pay_Terms:
            if (s.payTerms)
                Place(QStringLiteral("Pay Terms"), Box(9, Frame4, QStringLiteral("Cdays")));
            break;
        case Header_Field::Tran_Type:
            cboTranType = Combo("cboTranType", Frame4, QStringLiteral("TranType"),
                                {QStringLiteral("Cash"), QStringLiteral("Debit"), QStringLiteral("Credit")}, {1, 2, s.creditTranType});
            Place(QStringLiteral("Tran Type"), cboTranType);
            break;
        }
    }
    cmd402 = new QPushButton(QStringLiteral("Form 402"), Frame4);
    cmd402->setObjectName(QStringLiteral("cmd402"));
    Header_Grid()->addWidget(cmd402, Header_Cell() / 4 + 1, 7);
    if (s.entryModeBound)
        EntryMode = Bound_Label(Frame4, QStringLiteral("EntryMode"), QStringLiteral("EntryMode"), Num_Hint, false);
    BillMode = Bound_Label(Frame4, QStringLiteral("BillMode"), QStringLiteral("BillMode"), Num_Hint, false);
    TotQty = Bound_Label(Frame4, QStringLiteral("TotQty"), QStringLiteral("TotQty"), Num_Hint, false);
    if (s.quantities == Header_Quantities::Lines_Per_Rate)
        NetQty = Bound_Label(Frame4, QStringLiteral("NetQty"), QStringLiteral("NetQty"), Num_Hint, false);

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
        lblTotalCFT = Bound_Label(sizeTab, QStringLiteral("lblTotalCFT"), QStringLiteral("TotQty"), Num_Hint);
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
    Outer()->addWidget(SSTab1, 1);

    // The quick new-ledger frame, shown in place of nothing while a ledger is made.
    Quick_Ledger_Settings ledger;
    ledger.messageTitle = s.messageTitle;
    ledger.emptyGroupClearsId = true;
    ledger.groupPickClearsTaxNo = s.ledgerGroupPickClearsTaxNo;
    ledger.taxColumn = s.ledgerTaxColumn;
    ledger.taxCaption = s.ledgerTaxCaption;
    ledger.order = s.ledgerBoxOrder;
    Add_Quick_Ledger(ledger);
    Text1 = FrameSaleDtl->Text1;
    LblGrpAuto = FrameSaleDtl->LblGrpAuto;
    LblGrpDesc = FrameSaleDtl->LblGrpDesc;
    Cmd_OK = FrameSaleDtl->Cmd_OK;
    Cmd_Cancel = FrameSaleDtl->Cmd_Cancel;

    Build_Tax_Frame();

    // Record buttons, the count and the print frame.
    Add_Record_Buttons();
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
    Outer()->addWidget(MMain1);
    Finish_Building();

    connect(CmdOk, &QPushButton::clicked, this, [this] { CmdOk_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
    connect(cmd402, &QPushButton::clicked, this, [this] { cmd402_Click(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnClose_Click(); });
    FrameSaleDtl->Blocked = {Frame4, TDB1, femTax, Frame2};
}

// ---- small helpers ----------------------------------------------------------

void Invoice_Form::Focus_Next(QWidget *from)
{
    // In one grid the lines follow the header: Enter on its last box goes to
    // the first line, wherever the cursor was left before the invoice was shown.
    if (from && from == Last_Header_Control() && Settings.pieces == Pieces_Kind::None && TDB1->isEnabled()) {
        TDB1->setCurrentCell(0, Lines->layout().item);
        TDB1->setFocus();
        return;
    }
    Document_Window::Focus_Next(from);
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

// ---- the document's own steps -----------------------------------------------

void Invoice_Form::Grids_Setup()
{
    Set_Size_Tab(false, false);
    Lines->Setup();
    Pieces->Setup();
    Limit_Grid_Cells(TDB1, QStringLiteral("Inv_Sub"));
    Limit_Grid_Cells(TDB2, QStringLiteral("Inv_Multisub"));
}

void Invoice_Form::Grids_Emptied()
{
    Lines->Reset();
    Pieces->Reset();
}

void Invoice_Form::Grids_Reset()
{
    Lines->Reset();
    Pieces->Reset();
    Show_Piece_Totals();
}

void Invoice_Form::Record_Loaded(qint32 id, bool loaded)
{
    Bill_Form::Record_Loaded(id, loaded);
    Pieces->Load(id);
    if (Settings.totalCftAsStored)
        lblTotalpiece->setText(Money(Pieces->Totals().quantity));
    else
        Show_Piece_Totals();
}

void Invoice_Form::Entry_Closed()
{
    Bill_Form::Entry_Closed();
    Pieces->Removed_Ids.clear();
    Set_Size_Tab(false, false);
}

void Invoice_Form::CmdAdd_Click()
{
    QString itemName = Settings.itemNameDefault;
    if (Settings.itemNameFollowsShown && !txt[33]->text().trimmed().isEmpty())
        itemName = txt[33]->text();
    const QString shownDate = MSK[0]->maskText();
    Document_Window::CmdAdd_Click();
    if (Combo1)
        Combo1->setCurrentIndex(1);
    cbobilltype->setCurrentIndex(Settings.billTypeDefault);
    cboTranType->setCurrentIndex(1);
    Entry_Mode = QStringLiteral("ADD");
    if (!Number_From_Series()) {
        // Pieces belong to a bill of a series: none is keyed before one is chosen.
        Set_Size_Tab(false, false);
        return;
    }
    // Bill and DC date: a day of the open year, so a past year's invoice is
    // not proposed (and printed) with today's date.
    const QString today = Proposed_Entry_Date_Text(shownDate);
    MSK[0]->setMaskText(today);
    txt[3]->setText(Generate_Next_No(QStringLiteral("INV_MAST"), QStringLiteral("left(DeliveryNo,length(DeliveryNo))"), QString(),
                                     true, QString(), 0));
    MSK[1]->setMaskText(today);
    const QString account = QString::number(Series_Ac_Code), party = QString::number(Series_Party_Code);
    lblAcAuto->setText(account);
    txt[1]->setText(Ledger_Field(account, QStringLiteral("Ac_Code")));
    lblAcName->setText(Ledger_Field(account, QStringLiteral("Ac_Name")));
    lblPartyAuto->setText(party);
    txt[2]->setText(Ledger_Field(party, QStringLiteral("Ac_Code")));
    lblPartyName->setText(Ledger_Field(party, QStringLiteral("Ac_Name")));
    if (EntryMode)
        EntryMode->setText(QString::number(Settings.entryMode));
    BillMode->setText(QString::number(Settings.billMode));
    txt[33]->setText(itemName);
    cmd402->setEnabled(true);
    Set_Size_Tab(true, true);
    MSK[0]->setFocus();
}

void Invoice_Form::Take_Back(qint32 id)
{
    if (!Settings.cancelEditKeepsStored)
        Keep_Invoice_For_Cancel(Year_Conn, id);
    Take_Back_Invoice(Settings, id);
}

void Invoice_Form::Edit_Started()
{
    Bill_Form::Edit_Started();
    Pieces->Removed_Ids.clear();
    Set_Size_Tab(true, false);
}

bool Invoice_Form::Lines_Refused(const QString &noRateMessage)
{
    TDB1->updateRow();
    return Refuse_Line(Settings.lineChecks == Line_Checks::Quantity_Measure_Rate
                           ? Check_Lines_Entered(Lines->layout(), Lines_Array)
                           : Check_Lines_Priced(Lines->layout(), Lines_Array, noRateMessage));
}

bool Invoice_Form::Kind_Checks_Refused()
{
    if (!Settings.billTypeRequired.isEmpty() && cbobilltype->currentText().trimmed().isEmpty())
        return Refuse(Settings.billTypeRequired, Settings.billTypeRequiredIcon, QString(), cbobilltype);
    if (Settings.taxClassRequired && lblTaxAuto && Value_Of(lblTaxAuto) == 0)
        return Refuse(QStringLiteral("Please Select Vat Code..."), vbInformation, QString(), txt[5]);
    return false;
}

bool Invoice_Form::Header_Refused()
{
    if (qint64(Value_Of(lblPartyAuto)) <= 0)
        return Refuse(QStringLiteral("Please Select Party..."), vbInformation, Title(), txt[2]);
    if (qint64(Value_Of(lblAcAuto)) <= 0)
        return Refuse(QStringLiteral("Please Select Sales Account..."), vbInformation, Title(), txt[1]);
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
    Show_Totals();
    if (lblTaxAuto) {
        Compute_Tax();
        Show_Totals();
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


bool Invoice_Form::Save_Checks()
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
    if (Kind_Checks_Refused() || Lines_Refused(QStringLiteral("Please Insert Rate. . .")) || Header_Refused())
        return false;
    Put_Header_Quantities();
    Settle_Totals();
    return !Computed_Figure_Refused();
}

void Invoice_Form::Post_Saved(qint32 id)
{
    if (!Settings.cancelEditKeepsStored)
        Drop_Kept_Invoice(Year_Conn, id);
    Post_Invoice(Settings, id);
    Post_Invoice_Bill_Wise(id);
    m_creditOver = Credit_Limit_Over(qint32(Value_Of(lblPartyAuto)));
}

bool Invoice_Form::Entry_Stored(qint32 id)
{
    return Invoice_Saved(id);
}

void Invoice_Form::Saved()
{
    // A warning only, once the invoice is safely stored.
    if (m_creditOver)
        Msg_Box(QStringLiteral("Credit Limit is over...."), vbInformation, QString());
}

Document_Window::Entry_Undo Invoice_Form::Undo_Entry()
{
    if (Is_Adding) {
        TDB1->setEnabled(true);
        // A save told as lost that reached the server after all has stored
        // the invoice whole: it is no longer this add's to remove.
        if (Record_Id != 0 && Invoice_Saved(Record_Id))
            return Entry_Undo::Found_Saved;
        Remove_Unsaved_Invoice(Record_Id);
        return Entry_Undo::Undone;
    }
    // The stored invoice is posted again as it was before the edit; what
    // the screen changed is dropped.
    if (!Is_Editing || Settings.cancelEditKeepsStored)
        return Document_Window::Undo_Entry();
    // The pieces' OK stored part of the edit: the invoice as it was when the
    // edit began goes back in place of it, and is posted again.
    Run_Action(Year_Conn, [&] {
        if (!Edit_Still_Held(Year_Conn, QStringLiteral("Inv_Mast"), Record_Id))
            return;
        Restore_Kept_Invoice(Year_Conn, Record_Id);
        Post_Invoice(Settings, Record_Id);
        Set_Invoice_Edit_Flag(Record_Id, false);
        Release_Edit(Year_Conn, QStringLiteral("Inv_Mast"), Record_Id);
    });
    return Entry_Undo::Undone;
}

void Invoice_Form::Post(qint32 id)
{
    Post_Invoice(Settings, id);
}

void Invoice_Form::Remove_Stored(qint32 id)
{
    Delete_Stored_Invoice(Settings, id);
}

// ---- pieces -----------------------------------------------------------------

void Invoice_Form::Show_Piece_Totals()
{
    Pieces->Show_Totals();
}

bool Invoice_Form::CmdOk_Click()
{
    // An action before it whose fate was not known: the sizes may be stored already.
    if (!Lost_Action_Resolved())
        return false;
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
    // The lines are made again from the pieces; during an edit each keeps
    // the rate its item and range had, rather than lose every rate keyed.
    const Line_Layout &lineLayout = Lines->layout();
    QHash<QString, QPair<QVariant, QVariant>> rates;
    if (Is_Editing && lineLayout.rate >= 0)
        for (int row = 0; row < Lines_Array.rowCount(); ++row)
            if (!Lines_Array.value(row, lineLayout.rate).toString().trimmed().isEmpty())
                rates.insert(Rate_Key(row), {Lines_Array.value(row, lineLayout.rate),
                                            lineLayout.ratePer >= 0 ? Lines_Array.value(row, lineLayout.ratePer) : QVariant()});
    qint32 stored = 0;
    const QString number = txt[0]->text().trimmed();
    const QString document = QStringLiteral("the sizes of ")
        + (number.isEmpty() ? Document().documentName : Document().documentName + QLatin1Char(' ') + number);
    // The header's id as the OK wrote it, for an OK whose fate is told only later.
    const auto storedId = std::make_shared<qint32>(0);
    const bool adding = Is_Adding;
    const auto shown = [this, storedId, rates, adding] {
        if (In_Entry() && Is_Adding == adding && (Record_Id == 0 || Record_Id == *storedId))
            Pieces_Stored(*storedId, rates);
    };
    Told_Action told = Told(Action_Kind::Pieces, document, [shown](bool stored) {
        if (stored)
            shown();
    });
    // Once stored, the lines are made from them: now, or before the
    // window's next change when the server went right after the store.
    told.shown = shown;
    Action_Done done;
    try {
        done = Run_Told_Action(Year_Conn, [&] {
            // Storing the pieces does not end the add: Save still sees a new bill.
            bool addingNow = Is_Adding;
            stored = Save_Form_Record(this, QStringLiteral("Inv_Mast"), Record_Id, Year_Conn, addingNow);
            if (stored == 0)
                throw db::DbError(db::ErrorKind::Other, 0, Save_Failed_Message());
            *storedId = stored;
            // The header store clears InEdit; the edit is still going on.
            if (Is_Editing)
                Set_Invoice_Edit_Flag(stored, true);
            if (!Pieces->Save(stored, Year_Conn).ok())
                throw db::DbError(db::ErrorKind::Other, 0, Save_Failed_Message());
            Year_Conn.exec(QStringLiteral("Delete From Inv_Sub Where MainAuto=") + QString::number(stored));
        }, told);
    } catch (const Lost_Action &e) {
        // Whether the sizes were stored is what the clerk must know.
        Msg_Box(e.text(), vbCritical, Title());
        return false;
    } catch (const std::exception &) {
        Msg_Box(Save_Failed_Message(), vbCritical, QString());
        return false;
    }
    if (!done.told.isEmpty())
        Msg_Box(done.told, done.unshown ? vbExclamation : vbInformation, Title());
    return true;
}

// The item and range a line's rate is kept by across the lines' rebuild.
QString Invoice_Form::Rate_Key(int row) const
{
    const Line_Layout &lineLayout = Lines->layout();
    return Lines_Array.value(row, lineLayout.item).toString() + QLatin1Char('|')
        + (lineLayout.range >= 0 ? Lines_Array.value(row, lineLayout.range).toString() : QString());
}

// The lines made again from the pieces the OK stored under the header id,
// each keeping the rate (by item and range) it had before.
void Invoice_Form::Pieces_Stored(qint32 stored, const QHash<QString, QPair<QVariant, QVariant>> &rates)
{
    const Line_Layout &lineLayout = Lines->layout();
    Record_Id = stored;
    Pieces->Load(Record_Id);
    Show_Piece_Totals();
    Lines->Fill(Rebuild_Lines_From_Pieces(Year_Conn, Record_Id), Record_Id);
    for (int row = 0; row < Lines_Array.rowCount() && !rates.isEmpty(); ++row) {
        const auto kept = rates.constFind(Rate_Key(row));
        if (kept == rates.constEnd() || !Lines_Array.value(row, lineLayout.rate).toString().trimmed().isEmpty())
            continue;
        if (lineLayout.ratePer >= 0 && kept->second.isValid())
            Lines_Array.setValue(row, lineLayout.ratePer, kept->second);
        Lines_Array.setValue(row, lineLayout.rate, kept->first);
        Lines->Cell_Committed(row, lineLayout.rate);
    }
    Show_Lines_Amount();
    Show_Totals();
    TDB1->setCurrentCell(0, Lines->layout().rate);
    TDB1->setFocus();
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

bool Invoice_Form::Fill_Lines_From_Order()
{
    const qint64 order = qint64(Value_Of(lblOrderAuto));
    if (order <= 0)
        return false;
    return Lines->Fill_From_Order(Pending_Order_Lines(Year_Conn, order), Record_Id);
}

// ---- header boxes -----------------------------------------------------------

void Invoice_Form::Txt_Enter(int index)
{
    if (index != 33 || !txt.contains(33)) {
        Bill_Form::Txt_Enter(index);
        return;
    }
    if (Settings.pieces == Pieces_Kind::None) {
        Focus_Next(txt[33]);
    } else if (Is_Adding) {
        TDB1->setEnabled(false);
        TDB2->setCurrentCell(qMax(0, TDB2->row()), 2);
        TDB2->setFocus();
    } else if (TDB1->isEnabled()) {
        // Editing: the pieces stand, the first line's rate is where a change
        // starts; Return here must not leave the focus where it is.
        TDB1->setCurrentCell(0, Lines->layout().rate);
        TDB1->setFocus();
    } else {
        Document_Window::Focus_Next(txt[33]);
    }
}

void Invoice_Form::Txt_F10(int index)
{
    switch (index) {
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
            // The order's lines stand in the grid with the first one's
            // quantity current: the clerk's next keys are for it.
            if (Fill_Lines_From_Order())
                TDB1->setFocus();
        }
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
    default:
        Bill_Form::Txt_F10(index);
        break;
    }
}

// ---- transport frame and prints ---------------------------------------------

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
                Print_Context context{Record_Id, Settings.entryMode, cbobilltype->currentText(), Charges()};
                for (int i = 0; i < 3; ++i)
                    context.taxParts[i] = Value_Of(lblTAXAMT[i]);
                choice.prepare(choice, context);
            } else {
                Prepare_Invoice_Print(choice, Record_Id, Charges());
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


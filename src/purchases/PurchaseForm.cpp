/*
 * Builds and runs a purchase bill window whose shape follows its Purchase_Settings: captions, bill
 * types, charges, the consignee's place and the way bills are numbered. The lines live in
 * Lines_Array behind the TDB1 grid, and a changed amount leads to the totals being worked out
 * again. Before a save, the header, charges and lines are checked in turn and the figures are
 * computed afresh from the lines. Posting, taking back and deleting are passed to the purchase
 * store functions together with the same settings.
 */
#include "purchases/PurchaseForm.h"

#include "core/helpers.h"
#include "core/session.h"
#include "invoices/amounts.h"
#include "platform/maskdate.h"
#include "platform/msgbox.h"
#include "purchases/prints.h"
#include "purchases/purchasestore.h"
#include "records/engine.h"
#include "core/textwidth.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString Num_Hint = QStringLiteral("num");

} // namespace

// ---- building ---------------------------------------------------------------

Purchase_Form::Purchase_Form(const Purchase_Settings &settings, QWidget *parent)
    : Bill_Form(settings, parent), Settings(settings)
{
    Build();
    // Settings.lines is dereferenced here and again in Grids_Setup, so settings for this window
    // must always carry a line layout.
    Make_Lines(*settings.lines);
    // The totals and the tax follow each changed line at once, as Save
    // works them out.
    Lines->Amounts_Changed = [this] { Recompute_Totals(); };
}

// Widgets are made first and linked last: the tab order near the end picks them up by index and
// pointer, so a box added to the window must be created above that list and entered in it under
// the same condition.
void Purchase_Form::Build()
{
    const Purchase_Settings &s = Settings;
    // Header.
    Set_Header_Flow(3, true);
    QGridLayout *head = Header_Grid();
    Place(s.billNoCaption, Box(0, Frame4, QStringLiteral("BillNo")));
    Place(s.billDateCaption, Date_Box(0, Frame4, QStringLiteral("BillDate")));
    QList<int> billTypeData;
    // The stored bill type counts from 1 while the combo's index counts from 0: with three types,
    // the indexes 0, 1, 2 carry 1, 2, 3.
    for (int i = 0; i < s.billTypes.size(); ++i)
        billTypeData << i + 1;
    cbobilltype = Combo("cbobilltype", Frame4, QStringLiteral("BillType"), s.billTypes, billTypeData);
    Place(s.billTypeCaption, cbobilltype);
    for (const int index : {1, 2}) {
        Place(index == 1 ? QStringLiteral("Ac Code (F10)") : QStringLiteral("Party Code (F10)"),
              Box(index, Frame4, index == 1 ? QStringLiteral("AcAuto") : QStringLiteral("PartyAuto"), QStringLiteral("Master»Ac_Code")));
        // A header cell spans two grid columns, caption and box, with three cells to a row. Cell 4
        // thus lies in row 4 / 3 = 1 at column (4 % 3) * 2 = 2. The labels span four columns,
        // which is two cells, so two cells are skipped after them.
        head->addWidget(Ledger_Labels(index, Frame4), Header_Cell() / 3, (Header_Cell() % 3) * 2, 1, 4);
        Skip_Cells(2);
    }
    Place(QStringLiteral("Vehicle No"), Box(32, Frame4, QStringLiteral("VehicleNo")));
    Place(QStringLiteral("Item Name"), Box(33, Frame4, QStringLiteral("ItemName")));
    // Consignee, its address, the place of supply and the driver: in the
    // header of the URD window, in the Form 402 frame of the GST window.
    QWidget *consigneeParent = nullptr;
    QGridLayout *consigneeGrid = nullptr;
    // The header wins when both settings are on: Frame402 and btnClose then stay null, though
    // cmd402 is still made, which is why each of them is tested on its own further down.
    if (s.consigneeInHeader) {
        consigneeParent = Frame4;
        consigneeGrid = head;
        Start_Header_Row();
    } else if (s.form402) {
        Frame402 = new QGroupBox(QStringLiteral("Form 402 Details"), this);
        Frame402->setObjectName(QStringLiteral("Frame402"));
        consigneeParent = Frame402;
        consigneeGrid = new QGridLayout(Frame402);
    }
    if (consigneeParent) {
        // In the header the block starts at the row reached so far, in its own frame at row 0. The
        // rows given to boxAt are offsets from there, and the box sits one column right of its
        // caption: column 2 for the caption means 3 for the box.
        const int first = consigneeGrid == head ? Header_Cell() / 3 : 0;
        auto boxAt = [&](int index, const QString &column, const QString &caption, int row, int column2) {
            // The address lines have no caption, so the column beside them stays empty under
            // Consignee.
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
        // Columns 0 to 5 belong to the three caption and box pairs, so the button takes the next
        // one.
        head->addWidget(cmd402, 0, 6);
    }
    // These three values are bound to columns but have no box to type in: CmdAdd_Click sets the
    // two modes and Save_Checks sets the quantity.
    EntryMode = Bound_Label(Frame4, QStringLiteral("EntryMode"), QStringLiteral("EntryMode"), Num_Hint, false);
    BillMode = Bound_Label(Frame4, QStringLiteral("BillMode"), QStringLiteral("BillMode"), Num_Hint, false);
    TotQty = Bound_Label(Frame4, QStringLiteral("TotQty"), QStringLiteral("TotQty"), Num_Hint, false);

    // Lines.
    TDB1 = new DataGrid(this);
    TDB1->setObjectName(QStringLiteral("TDB1"));
    // Room for the header and five lines at least: left to the layout the
    // grid shrank to a line and a half, and a bill's lines scrolled away as
    // they were keyed.
    TDB1->setMinimumHeight(7 * TDB1->verticalHeader()->defaultSectionSize() + 2 * TDB1->frameWidth());
    Outer()->addWidget(TDB1, 1);
    Outer()->addWidget(new QLabel(QStringLiteral("* Means F10"), this));
    if (Frame402) {
        Frame402->hide();
        Outer()->addWidget(Frame402);
    }
    Add_Quick_Ledger(s.quickLedger);
    Build_Tax_Frame();
    Add_Record_Buttons();

    // Enter and Tab lead through the bill in this order.
    QList<QWidget *> order = {txt[0], MSK[0], cbobilltype, txt[1], txt[2], txt[32], txt[33]};
    // The consignee's boxes exist in one place or the other, or not at all. They are led through
    // straight after the header here, or after the Form 402 button when they sit in its frame.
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
    // Each call links one neighbour to the next, so A, B, C needs two calls, A to B and B to C.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));

    Finish_Building();
    FrameSaleDtl->Blocked = {Frame4, TDB1, femTax, Frame2};
    if (cmd402)
        connect(cmd402, &QPushButton::clicked, this, [this] { cmd402_Click(); });
    if (btnClose)
        connect(btnClose, &QPushButton::clicked, this, [this] { btnClose_Click(); });
}

// ---- the bill's own steps ---------------------------------------------------

void Purchase_Form::Grids_Setup()
{
    // The grid's cells are limited by the tag of the same layout the lines were made from, after
    // the lines have set the grid up.
    Lines->Setup();
    Limit_Grid_Cells(TDB1, Settings.lines->tag);
}

void Purchase_Form::Grids_Emptied()
{
    // The array is emptied before the grid binds again, so that the grid shows no old lines; the
    // amounts follow from the empty array.
    Lines_Array.clear();
    TDB1->reBind();
    Show_Lines_Amount();
    Show_Totals();
}

void Purchase_Form::Grids_Reset()
{
    Lines->Reset();
    Show_Lines_Amount();
    Show_Totals();
}

void Purchase_Form::CmdAdd_Click()
{
    // A kept item name is used just as it was typed; the capitals setting touches only the default
    // name. A box holding only spaces counts as empty.
    QString itemName = Settings.itemNameCapitals ? Default_Item_Name.toUpper() : Default_Item_Name;
    if (Settings.itemNameKept && !txt[33]->text().trimmed().isEmpty())
        itemName = txt[33]->text();
    // The date and the item name on screen are read before the base class's Add, because both are
    // needed after it has run.
    const QString shownDate = MSK[0]->maskText();
    Document_Window::CmdAdd_Click();
    cbobilltype->setCurrentIndex(Settings.billTypeDefault);
    if (Settings.kindLabels)
        Entry_Mode = QStringLiteral("ADD");
    auto kindLabels = [&] {
        if (!Settings.kindLabels)
            return;
        BillMode->setText(QStringLiteral("3"));
        EntryMode->setText(QStringLiteral("2"));
    };
    // When the series gives no number the method stops here, before the date, the item name and
    // the kind labels are filled in.
    if (Settings.billSeries && !Number_From_Series())
        return;
    MSK[0]->setMaskText(Proposed_Entry_Date_Text(shownDate));
    // A number from the series needs no typing, so the entry starts at the date; otherwise the
    // number box is opened for typing and entry starts there.
    if (Settings.billSeries) {
        MSK[0]->setFocus();
    } else {
        txt[0]->setReadOnly(false);
        txt[0]->setFocus();
        if (Settings.entryTypeDefaults)
            Entry_Type_Ledgers(QStringLiteral("2"));
    }
    txt[33]->setText(itemName);
    // Box 30 exists only in windows with a consignee, so its presence is tested before it is
    // cleared.
    if (txt.contains(30))
        txt[30]->clear();
    if (!Settings.billSeries)
        Enable_402(true);
    kindLabels();
}

void Purchase_Form::Take_Back(qint32 id)
{
    Take_Back_Purchase(Settings, id);
}

bool Purchase_Form::Check_Bill_Header()
{
    // The checks run from the type to the tax class, the party and the account, and stop at the
    // first that fails, so the clerk gets one message with the focus on the box concerned.
    if (cbobilltype->currentText().trimmed().isEmpty())
        return !Refuse(QStringLiteral("Please Select Bill Type"), Settings.billTypeMissingStyle, QString(), cbobilltype);
    // Only 0 counts as no tax class. A negative value passes this test, and Save_Checks then
    // leaves out Compute_Tax.
    if (qint64(Value_Of(lblTaxAuto)) == 0)
        return !Refuse(Settings.taxClassMissing, vbInformation, QString(), txt[5]);
    // A bill posts to its supplier and its purchase account: without either
    // its amounts would be written to no ledger.
    if (qint64(Value_Of(lblPartyAuto)) <= 0)
        return !Refuse(QStringLiteral("Please Select Party..."), vbInformation, QString(), txt[2]);
    if (qint64(Value_Of(lblAcAuto)) <= 0)
        return !Refuse(QStringLiteral("Please Select Purchase Account..."), vbInformation, QString(), txt[1]);
    return true;
}

bool Purchase_Form::Save_Checks()
{
    if (!In_Entry())
        return false;
    if (Frame402)
        Frame402->hide();
    if (!Check_Bill_Header() || Charges_Refused())
        return false;
    // The row still being keyed is brought in first, since the checks and the total quantity below
    // read Lines_Array and not the grid.
    TDB1->updateRow();
    if (Refuse_Line(Check_Purchase_Lines(Settings, Lines_Array)))
        return false;
    TotQty->setText(db::Sql_Number(Total_Quantity(Settings, Lines_Array)));
    // The totals and the tax once more from the lines as they stand, as leaving
    // the grid works them out, so a stored header never holds a tax or a gross
    // that its amounts and bill type contradict.
    Show_Lines_Amount();
    // The totals are shown before the tax is computed and again after it, so that the final ones
    // take in the new tax. The last check therefore looks at the figures as they will be stored.
    Show_Totals();
    if (Value_Of(lblTaxAuto) > 0)
        Compute_Tax();
    Show_Totals();
    return !Computed_Figure_Refused();
}

// A saved bill is posted to the ledgers and also bill by bill, whereas Post below repeats only the
// ledger posting.
void Purchase_Form::Post_Saved(qint32 id)
{
    Post_Purchase(Settings, id);
    Post_Purchase_Bill_Wise(Settings, id);
}

void Purchase_Form::Post(qint32 id)
{
    Post_Purchase(Settings, id);
}

void Purchase_Form::Remove_Stored(qint32 id)
{
    // Unlike the voucher window, nothing is taken back here first; the store function receives the
    // settings and the id and does the whole removal.
    Delete_Stored_Purchase(Settings, id);
}

void Purchase_Form::CmdPrint_Click()
{
    // The settings decide what Print does: nothing at all, a message only, or the bill's print
    // through Prepare_Purchase_Print.
    switch (Settings.print) {
    case Purchase_Print::Nothing:
        return;
    case Purchase_Print::Notice:
        Msg_Box(QStringLiteral("Work In Progress..."), vbOKOnly, QString());
        return;
    case Purchase_Print::Document:
        Show_Document_Print(Prepare_Purchase_Print);
        return;
    }
}

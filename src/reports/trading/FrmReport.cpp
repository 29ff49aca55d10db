/*
 * Runs one request window that serves many trading reports; the globals Report_Mode and
 * Report_Sub_Mode decide which. The constructor builds a hidden frame for each family of reports,
 * and Form_Load, which must run after the mode is set and before the window is shown, reveals the
 * frame that fits. View goes through Prepare_Report, which writes the period into the report
 * document, has rows marked or working data filled, and gives back the key the viewer opens; an
 * empty key opens nothing. EXCEL takes the same choices but builds a workbook without touching
 * Report_Key. The marks are tied to Branch_Str and the stock figures to Workstation_Key(), so the
 * marking or filling has to come before whatever reads it.
 */
#include "reports/trading/FrmReport.h"

#include "core/session.h"
#include "core/settings.h"
#include "core/sqlhelpers.h"
#include "lookup/request.h"
#include "platform/busycursor.h"
#include "platform/datepicker.h"
#include "platform/msgbox.h"
#include "platform/report/report.h"
#include "platform/spreadsheet.h"
#include "records/depreciation.h"
#include "records/formsetup.h"
#include "reports/parts/requestparts.h"
#include "reports/trading/tradingdocs.h"
#include "reports/trading/tradingfills.h"
#include "reports/trading/tradingqueries.h"
#include "reports/trading/workbooks.h"
#include "viewer/instances.h"
#include "viewer/RepForm.h"
#include "viewer/catalogue.h"
#include "viewer/request.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// A static inside the function is made on first use, so an opener may be set during start-up of
// other code. While it is empty, CmdView_Click falls back on RepForm::Show_Report.
FrmReport::Viewer_Opener &Opener()
{
    static FrmReport::Viewer_Opener opener;
    return opener;
}

struct Mode_Setting {
    const char *mode;
    int subMode; // -1: any
    const char *heading;
};

// The heading of each mode, as the menu's table gives it.
constexpr Mode_Setting Headings[] = {
    {"rptDepreciation", -1, "Depreciation Report"},
    {"GSTReports", -1, "GST Reports"},
    {"InwardRegister", -1, "Inward Goods Register (Purchase)"},
    {"OutwardRegister", -1, "Outward Goods Register (Sale)"},
    {"PurchaseRegister", 1, "Purchase Register"},
    {"PurchaseRegister", 2, "Sale Register"},
    {"PurchaseRegister", 7, "RCM Register"},
    {"rptPendingOrder", -1, "Pending Order"},
    {"rptOrderDetail", -1, "Party Order Detail"},
    {"PartywiseMonthlyReport", 5, "Partywise Purchase Monthly Report"},
    {"PartywiseMonthlyReport", 6, "Partywise Sale Monthly Report"},
    {"Sale201ARegister", -1, "FORM 201 A SALE"},
    {"Purchase201ARegister", -1, "FORM 201 B PURCHASE"},
    {"FORM201C", -1, "Form 201 C "},
    {"PurPartyDet", -1, "Partywise Purchase Detail"},
    {"PurPartySumm", -1, "Partywise Purchase Summary"},
    {"PurItemDet", -1, "Itemwise Purchase Detail"},
    {"PurItemSumm", -1, "Itemwise Purchase Summary"},
    {"SalePartyDet", -1, "Partywise Sale Detail"},
    {"SalePartySumm", -1, "Partywise Sale Summary"},
    {"SaleItemDet", -1, "Itemwise Sale Detail"},
    {"SaleItemSumm", -1, "Itemwise Sale Summary"},
    {"ItemStkDetail", -1, "Item Stock Detail"},
    {"ItemStkDetailVal", -1, "Item Stock Detail With Value"},
    {"ItemStkSumm", -1, "Item Stock Summary"},
    {"ItemStkSummVal", -1, "Item Stock Summary With Value"},
};

// The first matching row wins, and a row with sub mode -1 matches whatever the sub mode is.
// PurchaseRegister has rows for 1, 2 and 7 alone, so with sub mode 3 it gets an empty caption, as
// does an unknown mode.
QString Heading_Of(const QString &mode, int subMode)
{
    for (const Mode_Setting &m : Headings)
        if (mode == QLatin1String(m.mode) && (m.subMode < 0 || m.subMode == subMode))
            return QString::fromLatin1(m.heading);
    return {};
}

// These names are taken apart by Prepare_Party_Item: the start "Sale" means sales, the end "Det"
// means detail, and "Party" within means party-wise. A name added here must follow that pattern,
// or it is prepared as the wrong report.
const QStringList Party_Item_Modes = {"PurItemDet", "SaleItemDet", "PurPartyDet", "SalePartyDet",
                                      "PurItemSumm", "SaleItemSumm", "PurPartySumm", "SalePartySumm"};
// Prepare_Stock sends the names starting with "ItemStkDetail" to the stock ledger and the others,
// FORM201C among them, to the item summary.
const QStringList Stock_Modes = {"ItemStkSumm", "FORM201C", "ItemStkSummVal", "ItemStkDetail", "ItemStkDetailVal"};

// Of the documents open in Edit, those a View of the mode would show: a
// register, a list or a form-wise register one side's bills, as its own
// reads take them (the purchase bills, the unregistered dealers' purchases,
// the reverse-charge purchases); the stock the sale invoices and purchase
// bills; a GST report (gstKey) the bills it counts; depreciation the
// vouchers on its ledgers.
Held_Scope Held_Scope_Of_View(const QString &mode, int subMode, const QString &gstKey)
{
    using K = Held_Kind;
    if (mode == QLatin1String("rptDepreciation"))
        return Depreciation_Holds();
    if (mode == QLatin1String("GSTReports"))
        return Gst_Report_Holds(gstKey);
    // Sub mode 2 is the sale side and 7 the reverse-charge purchases; whatever else comes counts
    // as purchase bills. This must stand before the "Pur" test below, which would also match
    // PurchaseRegister and lose the difference.
    if (mode == QLatin1String("PurchaseRegister"))
        return subMode == 2 ? Held_Scope::Sale_Bills() : subMode == 7 ? Held_Scope::Of({K::Reverse_Charge}) : Held_Scope::Purchase_Bills();
    // Sub mode 6 makes the monthly report one of sales; its other sub modes and the inward
    // register take ordinary and unregistered purchases together.
    if (mode == QLatin1String("PartywiseMonthlyReport") || mode == QLatin1String("InwardRegister"))
        return mode == QLatin1String("PartywiseMonthlyReport") && subMode == 6 ? Held_Scope::Sale_Bills()
                                                                              : Held_Scope::Of({K::Purchases, K::Unregistered});
    // The prefix covers the four sale line reports and Sale201ARegister; OutwardRegister is named
    // apart because its name does not start with "Sale".
    if (mode.startsWith(QLatin1String("Sale")) || mode == QLatin1String("OutwardRegister"))
        return Held_Scope::Sale_Bills();
    if (mode.startsWith(QLatin1String("Pur")))
        return Held_Scope::Purchase_Bills();
    // What is left here is the stock statements and the two order reports, besides modes this
    // window does not know.
    return Report_Holds(mode);
}

// Drops the time of day, so that periods are compared by whole days.
QDate Date_Of(const DatePicker *picker)
{
    return picker->value().toDateTime().date();
}

QDate Year_Date(const QString &ddmmyyyy)
{
    return To_Date_Time(ddmmyyyy).date();
}

// Frames start hidden, since they share one layout and Form_Load shows just the one its mode
// needs.
QFrame *Frame(QWidget *parent, const char *name)
{
    auto *f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    f->setFrameShape(QFrame::NoFrame);
    f->hide();
    return f;
}

// The rows a report covers: the choice is asked (false when cancelled);
// "All" marks every row of the table, a pick narrows the selection (when
// given) to this workstation's marked rows by the variant's column.
bool Mark_Chosen_Rows(FrmReport &window, const FrmReport::Row_Variant &variant, Marked_Table table, QString *selection)
{
    const FrmReport::Row_Choice choice = window.Choose_Report_Rows(variant);
    if (choice == FrmReport::Row_Choice::Cancelled)
        return false;
    // "All" leaves the selection formula as it was, since every row now carries the mark. A pick
    // adds the marker clause instead; with a null selection, as PurchaseRegister passes, a pick
    // adds nothing here and the marks alone carry the choice.
    if (choice == FrmReport::Row_Choice::All)
        Mark_Every_Row(Year_Conn, table, Branch_Str);
    else if (selection)
        *selection += FrmReport::Marker_Clause(variant.column);
    return true;
}

// The report document's date formula fields.
void Period_Fields(report::Report &rep, int first, const QDate &from, const QDate &to)
{
    // The two dates lie in neighbouring fields, so first = 4 writes the from date to field 4 and
    // the to date to field 5. The position differs between report documents, and callers must pass
    // the right one.
    rep.setFormulaText(first, Formula_Date(from));
    rep.setFormulaText(first + 1, Formula_Date(to));
}

QString Period_Selection(const QString &field, const QString &date1, const QString &date2)
{
    // Both ends are included. For BillDate, Date1 and Date2 it gives ({command.BillDate} >=
    // {@Date1} and {command.BillDate} <= {@Date2}). The formula names the document's date fields
    // and not the dates, so it works only together with Period_Fields.
    return QStringLiteral("({command.%1} >= {@%2} and {command.%1} <= {@%3})").arg(field, date1, date2);
}

} // namespace

// The opener is shared by all windows of this class, not kept per window. Passing an empty one
// brings back the ordinary viewer.
void FrmReport::Set_Viewer_Opener(Viewer_Opener opener)
{
    Opener() = std::move(opener);
}

// Builds the controls of every mode at once, with their default options but without dates or
// heading, which depend on the mode and come in Form_Load.
FrmReport::FrmReport(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmReport"));
    setWindowTitle(QString());
    auto *layout = new QVBoxLayout(this);
    lblCaption = Add_Request_Caption(this, layout, 5);
    lblCaption->setMinimumWidth(420);

    // GST reports.
    FrameGST = Frame(this, "FrameGST");
    {
        QGridLayout *g = Fill_Period(FrameGST, {&DTPicker51, "DTPicker51", &DTPicker52, "DTPicker52"});
        g->addWidget(new QLabel(QStringLiteral("Type"), FrameGST), 1, 0);
        g->addWidget(Fill_Option_Row(new QWidget(FrameGST), {{&OptB2B, "OptB2B", "B2B"},
                                                             {&OptB2CDetail, "OptB2CDetail", "B2C Detail"},
                                                             {&OptGST1, "OptGST1", "Rate Summary"},
                                                             {&OptGSTR3b3_1, "OptGSTR3b3_1", "GSTR3B 3.1"},
                                                             {&OptGSTR3b3_2, "OptGSTR3b3_2", "GSTR3B 3.2"}}),
                     1, 1, 1, 3);
        // The default is not the type EXCEL accepts: cmdEXCEL_Click exports B2B alone, so the user
        // must change the option before exporting.
        OptB2CDetail->setChecked(true);
    }
    layout->addWidget(FrameGST);

    // Registers and orders; party-wise and item-wise lines; stock.
    frmPurReg = Frame(this, "frmPurReg");
    // Label4 is kept as a member because Form_Load hides it, with the two party options, for the
    // goods registers.
    Fill_Period_Choice(frmPurReg, {.period = {&DTPicker1, "DTPicker1", &DTPicker2, "DTPicker2"},
                                   .caption = QStringLiteral("Party"), .captionName = "Label4", .captionLabel = &Label4,
                                   .all = {&OptPartyAll, "OptPartyAll", "All"},
                                   .selected = {&OptPartySel, "OptPartySel", "Selected"}});
    FramePurSale = Frame(this, "FramePurSale");
    // The caption label is kept because Form_Load changes it to "Item" for the item-wise modes.
    Fill_Period_Choice(FramePurSale, {.period = {&DTPicker9, "DTPicker9", &DTPicker10, "DTPicker10"},
                                      .caption = QStringLiteral("Party"), .captionName = "LabelPurSale", .captionLabel = &LabelPurSale,
                                      .all = {&OptPurAll, "OptPurAll", "All"},
                                      .selected = {&OptPurSel, "OptPurSel", "Selected"}});
    FrameItemStock = Frame(this, "FrameItemStock");
    Fill_Period_Choice(FrameItemStock, {.period = {&DTPicker5, "DTPicker5", &DTPicker6, "DTPicker6"},
                                        .caption = QStringLiteral("Item Name"),
                                        .all = {&OptItemGrpAll, "OptItemGrpAll", "All"},
                                        .selected = {&OptItemGrpSel, "OptItemGrpSel", "Selected"}});
    for (QFrame *frame : {frmPurReg, FramePurSale, FrameItemStock})
        layout->addWidget(frame);
    // With "All" ticked, View can run at once: Choose_Report_Rows opens the picker only when the
    // "Selected" option is on.
    for (QRadioButton *all : {OptPartyAll, OptPurAll, OptItemGrpAll})
        all->setChecked(true);

    // The VAT forms: tax type, and detail or summary in a row of its own.
    frameForm = Frame(this, "frameForm");
    {
        QGridLayout *g = Fill_Period(frameForm, {&DTPicker3, "DTPicker3", &DTPicker4, "DTPicker4"});
        g->addWidget(new QLabel(QStringLiteral("Tax Type"), frameForm), 1, 0);
        g->addWidget(Fill_Option_Row(new QWidget(frameForm), {{&OptAll, "OptAll", "All"},
                                                              {&OptRetail, "OptRetail", "Retail"},
                                                              {&OptTaxable, "OptTaxable", "Taxable"}}),
                     1, 1, 1, 3);
        // Radio buttons exclude one another within the same parent, so detail and summary get a
        // frame of their own; beside the tax types, choosing one would clear the other.
        g->addWidget(Fill_Option_Row(Make_Named<QFrame>("FrameDetail", frameForm),
                                     {{&OptDetail, "OptDetail", "Detail"}, {&OptSummary, "OptSummary", "Summary"}}),
                     2, 1, 1, 3);
        OptAll->setChecked(true);
        OptDetail->setChecked(true);
    }
    layout->addWidget(frameForm);

    // Stays empty, because the depreciation schedule covers the whole year and asks for nothing.
    FrameDepri = Frame(this, "FrameDepri");
    layout->addWidget(FrameDepri);

    Add_Request_Buttons(this, layout, {{&CmdView, "CmdView", "&View"}, {&CmdExit, "CmdExit", "E&xit"}, {&cmdEXCEL, "cmdEXCEL", "&EXCEL"}});
    // EXCEL stands between View and Exit, though the focus reaches it last.
    if (auto *row = qobject_cast<QBoxLayout *>(layout->itemAt(layout->count() - 1)->layout())) {
        // The button row is the layout's last item because Add_Request_Buttons has just added it;
        // adding anything to the layout in between would make this look at the wrong item.
        row->removeWidget(cmdEXCEL);
        row->insertWidget(2, cmdEXCEL);
    }

    connect(CmdView, &QPushButton::clicked, this, [this] { CmdView_Click(); });
    connect(CmdExit, &QPushButton::clicked, this, [this] { CmdExit_Click(); });
    connect(cmdEXCEL, &QPushButton::clicked, this, [this] { cmdEXCEL_Click(); });

    // Enter moves on as Tab does, and Esc closes, from any control.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

// The list serves twice: Tab follows it through Qt's focus chain, and eventFilter walks it for
// Enter. Each control is chained to the one before it, so A, B, C gives A to B and B to C, and a
// list of one or none chains nothing.
void FrmReport::Set_Order(const QList<QWidget *> &order)
{
    m_order = order;
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

// Fits the built window to Report_Mode: caption, visible frame, dates and focus order. An unknown
// mode shows no frame and leaves the order empty.
void FrmReport::Form_Load()
{
    Set_Form_Controls(this, true, false, false, nullptr, true);
    // Hidden first, then shown again by the modes that have a workbook to export.
    cmdEXCEL->hide();
    // The pickers start on the whole financial year, whatever period was asked the last time.
    const QDate start = Year_Date(Year_Start_Date), end = Year_Date(Year_End_Date);
    const QString &mode = Report_Mode;
    lblCaption->setText(Heading_Of(mode, Report_Sub_Mode));
    auto dates = [&](DatePicker *from, DatePicker *to) {
        from->setValue(start);
        to->setValue(end);
    };
    static const QStringList registers = {"InwardRegister", "PurchaseRegister", "OutwardRegister", "rptPendingOrder", "rptOrderDetail"};
    if (registers.contains(mode) || mode == QLatin1String("PartywiseMonthlyReport")) {
        frmPurReg->show();
        // The inward and outward goods registers cover every party; Prepare_Registers asks no
        // choice of rows for them, so the options would have no effect.
        const bool goods = mode == QLatin1String("InwardRegister") || mode == QLatin1String("OutwardRegister");
        for (QWidget *w : std::initializer_list<QWidget *>{OptPartyAll, OptPartySel, Label4})
            w->setVisible(!goods);
        // Of the sub modes of PurchaseRegister, only those Is_Bill_Register accepts can be
        // exported, the same test cmdEXCEL_Click makes before it builds the workbook.
        if (mode == QLatin1String("PurchaseRegister") && Is_Bill_Register(Report_Sub_Mode))
            cmdEXCEL->show();
        dates(DTPicker1, DTPicker2);
        // The party options are listed even when the goods registers hide them; Enter passes over
        // controls that are not visible.
        Set_Order({DTPicker1, DTPicker2, OptPartyAll, OptPartySel, CmdView, CmdExit});
    } else if (mode == QLatin1String("GSTReports")) {
        FrameGST->show();
        cmdEXCEL->show();
        dates(DTPicker51, DTPicker52);
        Set_Order({DTPicker51, DTPicker52, OptB2B, OptB2CDetail, OptGST1, OptGSTR3b3_1, OptGSTR3b3_2, CmdView, CmdExit});
    } else if (mode == QLatin1String("rptDepreciation")) {
        FrameDepri->show();
        Set_Order({CmdView, CmdExit});
    } else if (Party_Item_Modes.contains(mode)) {
        FramePurSale->show();
        // The picker opened later matches this word: Prepare_Party_Item asks for parties or items
        // by the same test on the mode's name.
        LabelPurSale->setText(mode.contains(QLatin1String("Party")) ? QStringLiteral("Party") : QStringLiteral("Item"));
        dates(DTPicker9, DTPicker10);
        Set_Order({DTPicker9, DTPicker10, OptPurAll, OptPurSel, CmdView, CmdExit});
    } else if (Stock_Modes.contains(mode)) {
        FrameItemStock->show();
        if (mode == QLatin1String("FORM201C"))
            cmdEXCEL->show();
        dates(DTPicker5, DTPicker6);
        Set_Order({DTPicker5, DTPicker6, OptItemGrpAll, OptItemGrpSel, CmdView, CmdExit});
    } else if (mode == QLatin1String("Sale201ARegister") || mode == QLatin1String("Purchase201ARegister")) {
        frameForm->show();
        cmdEXCEL->show();
        dates(DTPicker3, DTPicker4);
        Set_Order({DTPicker3, DTPicker4, OptAll, OptRetail, OptTaxable, OptDetail, OptSummary, CmdView, CmdExit});
    }
    // Done after the frame is shown, so that the window takes the size of the visible controls and
    // not of the hidden frames.
    adjustSize();
    // An unknown mode leaves the list empty, and first() may not be called on an empty list.
    if (!m_order.isEmpty())
        m_order.first()->setFocus();
}

// ---- the choice of rows ---------------------------------------------------------

QString FrmReport::Marker_Clause(const QString &column)
{
    // The text starts with " and ", so it can only be added to a selection that already has a
    // condition. For the column Branchstr it reads: and, the marker as a formula text, then in
    // {Command.Branchstr}. It tests whether the marker occurs in the column, not whether the two
    // are equal.
    return QStringLiteral(" and ") + Formula_Text(Branch_Str) + QStringLiteral(" in {Command.") + column + QLatin1Char('}');
}

// A variant without a "Selected" option goes straight to the picker and can never answer All. The
// picker takes its sub mode and query from globals, so they are set before it opens, and they keep
// the new values afterwards.
FrmReport::Row_Choice FrmReport::Choose_Report_Rows(const Row_Variant &v)
{
    if (v.selected && !v.selected->isChecked())
        return Row_Choice::All;
    // Callers whose sub mode tells which report is wanted, such as PurchaseRegister and
    // PartywiseMonthlyReport, must pass -1 here; otherwise the picker's number would replace it.
    if (v.subMode >= 0)
        Report_Sub_Mode = v.subMode;
    // An empty list leaves Help_Sql as it stands.
    if (!v.list.isEmpty())
        Help_Sql = v.list;
    return Pick_Marked_Rows(v.picker) ? Row_Choice::Selected : Row_Choice::Cancelled;
}

FrmReport::Row_Variant FrmReport::Register_Parties() const
{
    // The accounts the register's own bills are booked to, which is what the
    // register keeps: purchase bills, sale bills or reverse-charge purchases.
    const QString table = Report_Sub_Mode == 1 ? QStringLiteral("PUR_MAST") : Report_Sub_Mode == 2 ? QStringLiteral("INV_MAST")
                                                                                                  : QStringLiteral("PurMast");
    // The inner join leaves out accounts without a bill in that table, and Distinct turns a party
    // with three bills into one line of the picker. The marker column is empty because the
    // register's callers add no marker clause.
    return {OptPartySel, QStringLiteral("AccountHelp"), -1,
            QStringLiteral("Select Distinct(M.Autotrno),0,Ac_Code,M.ac_Name From master M Inner Join ") + table
                + QStringLiteral(" P On P.ACAUTO=M.Autotrno"),
            QString()};
}

// ---- View -------------------------------------------------------------------------

void FrmReport::CmdView_Click()
{
    QString key;
    // The scope is read from the controls as they stand at the click, before anything is prepared.
    // The result is held until the function returns, past the opening of the viewer.
    const RepForm::Told_In_Edit told = RepForm::Tell_Documents_In_Edit(View_Holds());
    {
        // The block limits the busy cursor to the preparation, so it is gone before the note on
        // items without cost and the viewer appear.
        Override_Cursor busy;
        try {
            key = Prepare_Report();
        } catch (const db::DbError &e) {
            // The handlers lie inside the cursor's block, so it is released by hand before the
            // message box waits for the user.
            busy.release();
            Msg_Box(e.text(), vbCritical);
            return;
        } catch (const report::ReportError &e) {
            busy.release();
            Msg_Box(e.text(), vbCritical);
            return;
        } catch (const std::runtime_error &e) {
            busy.release();
            Msg_Box(QString::fromUtf8(e.what()), vbCritical);
            return;
        }
    }
    // Empty when the choice of rows was cancelled, no GST type is ticked or the mode is unknown.
    // The window stays open and Report_Key keeps its former value.
    if (key.isEmpty())
        return;
    // These two statements rest on the item summary that Prepare_Stock has just filled, which the
    // check for missing costs needs.
    if (key == QLatin1String("ItemStkSummVal") || key == QLatin1String("FORM201C"))
        Tell_Items_Without_Cost();
    Report_Key = key;
    if (Opener())
        Opener()(this);
    else
        RepForm::Show_Report(this);
}

// The key returned is not always the mode: a GST report returns its type, such as B2B, and the VAT
// forms a name such as SaleDetail. Errors are thrown on to CmdView_Click, and an empty key means
// there is nothing to show.
QString FrmReport::Prepare_Report()
{
    const QString &mode = Report_Mode;
    if (mode == QLatin1String("GSTReports"))
        return Prepare_Gst();
    if (mode == QLatin1String("Sale201ARegister") || mode == QLatin1String("Purchase201ARegister"))
        return Prepare_Forms();
    if (Party_Item_Modes.contains(mode))
        return Prepare_Party_Item();
    if (Stock_Modes.contains(mode))
        return Prepare_Stock();
    // Takes the year's own dates, as its frame has no pickers, and builds the schedule before the
    // key goes back to the viewer.
    if (mode == QLatin1String("rptDepreciation")) {
        report::Report &rep = Report_Instance(QStringLiteral("rptDepreciation"));
        Period_Fields(rep, 4, Year_Date(Year_Start_Date), Year_Date(Year_End_Date));
        jDeprecition();
        return mode;
    }
    return Prepare_Registers();
}

// Serves the modes that share the first frame's pickers. The selection is set after the choice of
// rows, so a cancelled choice leaves the document's former selection in place.
QString FrmReport::Prepare_Registers()
{
    const QString &mode = Report_Mode;
    const QDate from = Date_Of(DTPicker1), to = Date_Of(DTPicker2);
    // Kept in globals besides the document's fields, and set before the mode is looked at, so even
    // a cancelled choice leaves the new period there.
    Trading_Report_From = from;
    Trading_Report_To = to;
    if (mode == QLatin1String("InwardRegister")) {
        report::Report &rep = Report_Instance(mode);
        Period_Fields(rep, 4, from, to);
        // The inward register's lines are first gathered under this workstation's key; the outward
        // register below needs no such step.
        Fill_Inward_Register(Year_Conn, Workstation_Key(), from, to);
        rep.setRecordSelectionFormula(Period_Selection(QStringLiteral("VoucherDate"), QStringLiteral("Date1"), QStringLiteral("Date2")));
        return mode;
    }
    if (mode == QLatin1String("OutwardRegister")) {
        report::Report &rep = Report_Instance(mode);
        Period_Fields(rep, 4, from, to);
        rep.setRecordSelectionFormula(Period_Selection(QStringLiteral("BillDate"), QStringLiteral("Date1"), QStringLiteral("Date2")));
        return mode;
    }
    if (mode == QLatin1String("PurchaseRegister")) {
        report::Report &rep = Report_Instance(mode);
        Period_Fields(rep, 4, from, to);
        // No selection formula is set: the period goes through the date fields and globals, and
        // the parties through their marks. For "All" every ledger is marked, so that earlier picks
        // do not narrow the register.
        return Mark_Chosen_Rows(*this, Register_Parties(), Marked_Table::Ledgers, nullptr) ? mode : QString();
    }
    if (mode == QLatin1String("rptPendingOrder") || mode == QLatin1String("rptOrderDetail")) {
        // The order reports' documents come with the order windows; until
        // then the key still goes to the viewer, which shows it empty.
        report::Report *rep = Report_Document_Exists(mode) ? &Report_Instance(mode) : nullptr;
        // rep is null when there is no document for the mode, so each use of it below is guarded;
        // the choice of parties is still asked.
        if (rep)
            Period_Fields(*rep, 4, from, to);
        QString selection = Period_Selection(QStringLiteral("PODate"), QStringLiteral("Date1"), QStringLiteral("Date2"));
        // Sub mode 7 is meant for the party picker and stays in Report_Sub_Mode afterwards, which
        // does no harm to the order modes since their headings and reads here do not depend on it.
        if (!Mark_Chosen_Rows(*this, {OptPartySel, QStringLiteral("PartyHelp"), 7, QString(), QStringLiteral("Branchstr")},
                              Marked_Table::Ledgers, &selection))
            return {};
        if (rep)
            rep->setRecordSelectionFormula(selection);
        return mode;
    }
    if (mode == QLatin1String("PartywiseMonthlyReport")) {
        report::Report &rep = Report_Instance(mode);
        Period_Fields(rep, 4, from, to);
        QString selection = Period_Selection(QStringLiteral("BillDate"), QStringLiteral("DATE1"), QStringLiteral("DATE2"));
        // The -1 keeps sub mode 5 or 6, which tells purchases from sales in the heading and in
        // View_Holds.
        if (!Mark_Chosen_Rows(*this, {OptPartySel, QStringLiteral("PartyHelp"), -1, QString(), QStringLiteral("Branchstr")},
                              Marked_Table::Ledgers, &selection))
            return {};
        rep.setRecordSelectionFormula(selection);
        return mode;
    }
    return {};
}

// The key has three uses: the document to load, the viewer's key and the kind of held bills to
// look for. It is empty when no option is ticked.
QString FrmReport::Gst_Key() const
{
    const struct {
        QRadioButton *option;
        const char *key;
    } options[] = {{OptB2B, "B2B"}, {OptB2CDetail, "B2CDetail"}, {OptGST1, "GST1"}, {OptGSTR3b3_1, "GSTR3b3_1"}, {OptGSTR3b3_2, "GSTR3b3_2"}};
    for (const auto &o : options)
        if (o.option && o.option->isChecked())
            return QString::fromLatin1(o.key);
    return {};
}

// Of the mode's kinds of held documents (Held_Scope_Of_View), those dated
// within the period asked: a register's, a line report's, a form-wise
// register's or a GST report's bills are of its period alone; the stock
// brings its opening forward, so its statements show every bill up to
// their last day. The depreciation schedule is of the whole year.
Held_Scope FrmReport::View_Holds() const
{
    const QString &mode = Report_Mode;
    Held_Scope scope = Held_Scope_Of_View(mode, Report_Sub_Mode, Gst_Key());
    static const QStringList registers = {"InwardRegister", "PurchaseRegister", "OutwardRegister", "rptPendingOrder", "rptOrderDetail",
                                          "PartywiseMonthlyReport"};
    if (registers.contains(mode))
        return scope.dated(Date_Of(DTPicker1), Date_Of(DTPicker2));
    if (mode == QLatin1String("GSTReports"))
        return scope.dated(Date_Of(DTPicker51), Date_Of(DTPicker52));
    if (Party_Item_Modes.contains(mode))
        return scope.dated(Date_Of(DTPicker9), Date_Of(DTPicker10));
    // The null first date leaves the start open. With a period from the 10th to the 20th, a bill
    // of the 5th still counts, as it is part of the opening, and one of the 21st does not.
    if (Stock_Modes.contains(mode))
        return scope.dated(QDate(), Date_Of(DTPicker6));
    if (mode == QLatin1String("Sale201ARegister") || mode == QLatin1String("Purchase201ARegister"))
        return scope.dated(Date_Of(DTPicker3), Date_Of(DTPicker4));
    return scope;
}

// Asks no choice of rows and sets no selection formula; the period reaches the report through the
// globals and the two date fields.
QString FrmReport::Prepare_Gst()
{
    const QString key = Gst_Key();
    if (key.isEmpty())
        return {};
    Trading_Report_From = Date_Of(DTPicker51);
    Trading_Report_To = Date_Of(DTPicker52);
    Period_Fields(Report_Instance(key), 4, Trading_Report_From, Trading_Report_To);
    return key;
}

QString FrmReport::Prepare_Forms()
{
    const bool sale = Report_Mode == QLatin1String("Sale201ARegister");
    QString selection = Period_Selection(QStringLiteral("BillDate"), QStringLiteral("DATE1"), QStringLiteral("DATE2"));
    // With no "Selected" option in the variant, the picker opens every time. The answer is
    // therefore a pick or a cancel, which is why the marker clause below is added without a test
    // for "All".
    const Row_Choice choice = Choose_Report_Rows(
        {nullptr, QStringLiteral("VatHelp"), -1, QStringLiteral("select Distinct(f.Autotrno),0,code,name from formmast f"), QString()});
    if (choice == Row_Choice::Cancelled)
        return {};
    selection += Marker_Clause(QStringLiteral("Branchstr"));
    const bool detail = OptDetail->isChecked();
    const QString key = sale ? (detail ? QStringLiteral("SaleDetail") : QStringLiteral("SaleSummary"))
                             : (detail ? QStringLiteral("PurchaseDetail") : QStringLiteral("PurchaseSummary"));
    report::Report &rep = Report_Instance(key);
    // The detail documents hold their dates in fields 3 and 4, the summaries in 9 and 10.
    Period_Fields(rep, detail ? 3 : 9, Date_Of(DTPicker3), Date_Of(DTPicker4));
    // The tax type "All" adds no condition. The numbers are the same as those
    // Export_Form_Wise_Register passes as billType, so View and EXCEL must be changed together.
    if (OptRetail->isChecked())
        selection += QStringLiteral(" and {Command.billtype}=1");
    else if (OptTaxable->isChecked())
        selection += QStringLiteral(" and {Command.billtype}=2");
    rep.setRecordSelectionFormula(selection);
    return key;
}

// Eight modes share two documents, ItemDetail and ItemSummary, so title, grouping, names and
// selection are written anew on every run; anything left out would show what the previous mode
// set.
QString FrmReport::Prepare_Party_Item()
{
    const QString &mode = Report_Mode;
    const bool sale = mode.startsWith(QLatin1String("Sale"));
    const bool detail = mode.endsWith(QLatin1String("Det"));
    const bool party = mode.contains(QLatin1String("Party"));
    report::Report &rep = Report_Instance(detail ? QStringLiteral("ItemDetail") : QStringLiteral("ItemSummary"));
    const QDate from = Date_Of(DTPicker9), to = Date_Of(DTPicker10);
    Period_Fields(rep, trading::Line_Date1, from, to);
    QString selection = Period_Selection(QStringLiteral("BillDate"), QStringLiteral("Date1"), QStringLiteral("Date2"));
    // PurPartySumm gives "Partywise Purchase Summary Report : From Date", followed by the two
    // dates with the day first.
    const QString title = QStringLiteral("%1wise %2 %3 Report : From Date ")
                              .arg(party ? QStringLiteral("Party") : QStringLiteral("Item"),
                                   sale ? QStringLiteral("Sales") : QStringLiteral("Purchase"),
                                   detail ? QStringLiteral("Detail") : QStringLiteral("Summary"))
        + from.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" To Date : ") + to.toString(QStringLiteral("dd/MM/yyyy"));
    // Positions count from 1 and the list from 0, so group(6) takes entry 5 and group(17) entry
    // 16. The list must therefore hold at least 17 columns.
    auto group = [&](int position) { trading::Group_Lines_By(rep, Party_Item_Columns().at(position - 1)); };
    auto present = [&] {
        rep.setText(QLatin1String(trading::Title_Object), title);
        trading::Show_Group_Names(rep, party, detail);
    };
    if (!party) {
        group(6);
        present();
        // The picker's sub mode is 1 for purchased and 2 for sold items; the party picker below
        // uses 5 and 6 for the same two sides.
        if (!Mark_Chosen_Rows(*this, {OptPurSel, QStringLiteral("ItemHelp"), sale ? 2 : 1, QString(), QStringLiteral("itembranchstr")},
                              Marked_Table::Items, &selection))
            return {};
    } else {
        if (!Mark_Chosen_Rows(*this, {OptPurSel, QStringLiteral("PartyHelp"), sale ? 6 : 5, QString(), QStringLiteral("Partybranchstr")},
                              Marked_Table::Ledgers, &selection))
            return {};
        // Party-wise reports group by a different column in detail and in summary, whereas
        // item-wise ones use column 6 for both.
        group(detail ? 15 : 17);
        present();
    }
    rep.setRecordSelectionFormula(selection);
    return mode;
}

// Adds no marker clause: the choice is handed to the fill as a flag, and the statement then shows
// what was filled.
QString FrmReport::Prepare_Stock()
{
    const QString &mode = Report_Mode;
    report::Report &rep = Report_Instance(mode);
    Period_Fields(rep, mode == QLatin1String("FORM201C") ? 3 : 4, Date_Of(DTPicker5), Date_Of(DTPicker6));
    const Row_Choice choice = Choose_Report_Rows({OptItemGrpSel, QStringLiteral("ItemMaster"), -1, QString(), QString()});
    if (choice == Row_Choice::Cancelled)
        return {};
    // The prefix also catches ItemStkDetailVal, so the ledger with value is made from the same
    // rows as the one without.
    if (mode.startsWith(QLatin1String("ItemStkDetail")))
        jItemDetail(choice == Row_Choice::All);
    else
        jItemSummary(choice == Row_Choice::All);
    return mode;
}

// The rows are filled under this workstation's key, and both Tell_Items_Without_Cost and
// Export_Form201_C look them up by that key, so it has to run before them.
void FrmReport::jItemSummary(bool markEveryItem)
{
    Fill_Item_Summary(Year_Conn, Workstation_Key(), Branch_Str, Date_Of(DTPicker5), Date_Of(DTPicker6), markEveryItem);
}

// Takes the same period and marks as the summary, but passes rows on to the viewer to be drawn bit
// by bit instead of completing them here.
void FrmReport::jItemDetail(bool markEveryItem)
{
    // The viewer shows the first page while the rest is still being made.
    Keep_Stock_Ledger_Rows(Stock_Ledger_Rows(Year_Conn, Workstation_Key(), Branch_Str, Date_Of(DTPicker5), Date_Of(DTPicker6), markEveryItem));
}

// Gets the workstation key but no period, so it speaks of whatever jItemSummary filled last; the
// day in the message is read from the picker. It says nothing when no item lacks a cost.
void FrmReport::Tell_Items_Without_Cost()
{
    const QStringList items = Items_Without_Cost(Year_Conn, Workstation_Key());
    if (!items.isEmpty())
        Msg_Box(QStringLiteral("The opening and the purchases less the debit notes of these items come to nothing or less up to ")
                    + Date_Of(DTPicker6).toString(QStringLiteral("dd/MM/yyyy"))
                    + QStringLiteral(", so they have no cost of the year: they are valued at their last known cost, or at nothing; "
                                     "please check their entries:\r\n\r\n")
                    + items.join(QStringLiteral("\r\n")),
                vbExclamation);
}

void FrmReport::jDeprecition()
{
    Build_Depreciation();
}

// ---- Excel --------------------------------------------------------------------------

void FrmReport::cmdEXCEL_Click()
{
    const QString &mode = Report_Mode;
    const RepForm::Told_In_Edit told = RepForm::Tell_Documents_In_Edit(View_Holds());
    try {
        if (mode == QLatin1String("GSTReports")) {
            if (!OptB2B->isChecked()) {
                Msg_Box(QStringLiteral("Only GST B2B Report Generate....."), vbOKOnly);
                return;
            }
            Export_Gstr1_Workbook();
        } else if (mode == QLatin1String("PurchaseRegister")) {
            const Row_Choice choice = Choose_Report_Rows(Register_Parties());
            if (choice == Row_Choice::Cancelled)
                return;
            // The workbook keeps to marked ledgers, so "All" must mark each one; without this it
            // would hold just the parties of an earlier pick.
            if (choice == Row_Choice::All) {
                Override_Cursor busy;
                Mark_Every_Row(Year_Conn, Marked_Table::Ledgers, Branch_Str);
            }
            if (!Is_Bill_Register(Report_Sub_Mode)) {
                Msg_Box(QStringLiteral("Only Purchase Report Generate....."), vbOKOnly);
                return;
            }
            Export_Bill_Register();
        } else if (mode == QLatin1String("Sale201ARegister") || mode == QLatin1String("Purchase201ARegister")) {
            if (!OptDetail->isChecked()) {
                Msg_Box(QStringLiteral("Only Detail Report Generate....."), vbOKOnly);
                return;
            }
            // Only a cancel matters here, as the picked forms reach the export through their marks
            // and Branch_Str.
            if (Choose_Report_Rows({nullptr, QStringLiteral("VatHelp"), -1,
                                    QStringLiteral("select Distinct(f.Autotrno),0,code,name from formmast f"), QString()})
                == Row_Choice::Cancelled)
                return;
            Export_Form_Wise_Register();
        } else if (mode == QLatin1String("FORM201C")) {
            const Row_Choice choice = Choose_Report_Rows({OptItemGrpSel, QStringLiteral("ItemMaster"), -1, QString(), QString()});
            if (choice == Row_Choice::Cancelled)
                return;
            {
                // The block ends the busy cursor before the message about missing costs can open.
                Override_Cursor busy;
                // The same fill View makes; the check and the export after it both read its rows.
                jItemSummary(choice == Row_Choice::All);
            }
            Tell_Items_Without_Cost();
            Export_Form201_C();
        }
    } catch (const db::DbError &e) {
        // The cursors belong to inner blocks that are left before a handler runs, so nothing is
        // released here, unlike in CmdView_Click.
        Msg_Box(e.text(), vbCritical);
    } catch (const xlsx::Spreadsheet_Error &e) {
        Msg_Box(e.text(), vbCritical);
    } catch (const std::runtime_error &e) {
        Msg_Box(QString::fromUtf8(e.what()), vbCritical);
    }
}

// As in the other exports, the workbook is built under the busy cursor, and the cursor is dropped
// before the finished book is offered to the user.
void FrmReport::Export_Gstr1_Workbook()
{
    const QDate to = Date_Of(DTPicker52);
    xlsx::Workbook wb;
    {
        Override_Cursor busy;
        wb = Build_Gstr1_Workbook(Year_Conn, {Date_Of(DTPicker51), to, Company_Name, Company_Gstin});
    }
    Offer_Workbook(this, wb, Gstr1_File_Name(Company_Name, to));
}

void FrmReport::Export_Bill_Register()
{
    Bill_Register_Input in;
    in.subMode = Report_Sub_Mode;
    in.from = Date_Of(DTPicker1);
    in.to = Date_Of(DTPicker2);
    // Limits the register to the parties marked for this workstation, so cmdEXCEL_Click must have
    // made the choice before calling.
    in.marker = Branch_Str;
    in.companyName = Company_Name;
    in.companyGstin = Company_Gstin;
    xlsx::Workbook wb;
    {
        Override_Cursor busy;
        wb = Build_Bill_Register(Year_Conn, in);
    }
    Offer_Workbook(this, wb, Bill_Register_File_Name(in.subMode, in.to));
}

void FrmReport::Export_Form_Wise_Register()
{
    Form_Wise_Input in;
    in.purchases = Report_Mode == QLatin1String("Purchase201ARegister");
    // 1 is retail and 2 taxable; 0 stands for "All" and sets no limit on the type.
    in.billType = OptRetail->isChecked() ? 1 : OptTaxable->isChecked() ? 2 : 0;
    in.from = Date_Of(DTPicker3);
    in.to = Date_Of(DTPicker4);
    in.marker = Branch_Str;
    in.companyName = Company_Name;
    xlsx::Workbook wb;
    {
        Override_Cursor busy;
        wb = Build_Form_Wise_Register(Year_Conn, in);
    }
    // This file is named after the first day of the period, while the GST workbook and the bill
    // register take the last.
    Offer_Workbook(this, wb, Form_Wise_File_Name(in.from));
}

void FrmReport::Export_Form201_C()
{
    Form201C_Input in;
    in.from = Date_Of(DTPicker5);
    in.to = Date_Of(DTPicker6);
    // Picks out the summary rows that jItemSummary filled under the same key; without that fill
    // the form would show old rows or none.
    in.owner = Workstation_Key();
    in.companyName = Company_Name;
    xlsx::Workbook wb;
    {
        Override_Cursor busy;
        wb = Build_Form201_C(Year_Conn, in);
    }
    Offer_Workbook(this, wb, Form201C_File_Name);
}

// ---- Exit and keys ------------------------------------------------------------------

void FrmReport::CmdExit_Click()
{
    // The window reads its mode from this global, so it must be set again before Form_Load runs
    // next.
    Report_Mode.clear();
    reject();
}

// Sees the keys of the controls that existed when the constructor ended; one added later needs the
// filter installed for itself.
bool FrmReport::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // The picker's own edit box counts as the picker.
        QWidget *control = qobject_cast<QWidget *>(watched);
        // Climbs from the widget that got the key to the listed control that holds it, and stops
        // at the window or at the top if there is none.
        while (control && !m_order.contains(control) && control != this)
            control = control->parentWidget();
        // Only pickers and options move on with Enter. A button is left to Qt's own handling, so
        // Enter on View still presses it.
        if (enter && (qobject_cast<DatePicker *>(control) || qobject_cast<QRadioButton *>(control))) {
            const int at = m_order.indexOf(control);
            if (at >= 0) {
                // Skips hidden and disabled controls: in the outward register, Enter on the second
                // date passes the two hidden party options and lands on View.
                for (int i = at + 1; i < m_order.size(); ++i)
                    if (m_order.at(i)->isVisibleTo(this) && m_order.at(i)->isEnabled()) {
                        m_order.at(i)->setFocus(Qt::TabFocusReason);
                        break;
                    }
            } else {
                focusNextChild();
            }
            // The key is swallowed even if no control follows, so that Enter does not also reach
            // the dialog and press its default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Handles Esc when the window itself has the focus, as the filter is installed on its children and
// not on it.
void FrmReport::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        reject(); // leaves Report_Mode as it was, unlike Exit
        return;
    }
    QDialog::keyPressEvent(event);
}

// Report_Mode and Report_Sub_Mode must be set before the call. The window is modal and lives on
// the stack, so the call returns once it has been closed.
void Show_Frm_Report()
{
    // Stays null when no main window is open, and the request window then simply has no parent.
    QWidget *main = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits("MDIForm1"))
            main = w;
    FrmReport w(main);
    // Must come before exec(), or the window would open with every frame hidden and no dates.
    w.Form_Load();
    w.exec();
}

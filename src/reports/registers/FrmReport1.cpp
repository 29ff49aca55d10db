/*
 * Runs one request window for many registers, balances, checklists and form entries, switched by
 * the global Report_Mode. The constructor builds a frame for each kind of request and hides them
 * all; Form_Load then shows the one the mode needs, so the mode must be set before the load. Codes
 * typed or picked end up as ids in hidden labels, which the View methods read. CmdView_Click calls
 * the View method of the mode, which prepares the data, fills a report instance and sets
 * Report_Key; its true result opens the viewer. The form entry modes go to a bill list instead,
 * handing it their choices through globals.
 */
#include "reports/registers/FrmReport1.h"

#include "core/helpers.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/sqlhelpers.h"
#include "core/textwidth.h"
#include "lookup/marker.h"
#include "lookup/request.h"
#include "masters/request.h"
#include "platform/busycursor.h"
#include "platform/datalabel.h"
#include "platform/datepicker.h"
#include "platform/msgbox.h"
#include "platform/numbox.h"
#include "records/formsetup.h"
#include "reports/ledger/ledgerbuild.h"
#include "reports/ledger/ledgerreports.h"
#include "reports/parts/requestparts.h"
#include "reports/registers/registers.h"
#include "viewer/instances.h"
#include "viewer/RepForm.h"
#include "viewer/request.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString Velmora = QStringLiteral("Velmora");

// Pairs a mode with the heading shown for it. PurSaleCheckList has no row here, because its
// heading also depends on the sub-mode; Caption_Of answers it before it searches the table.
struct Mode_Caption {
    const char *mode, *caption;
};
constexpr Mode_Caption Captions[] = {
    {"DateWiseTrialBal", "Datewise Trial Balance"},
    {"GroupwiseBal", "Groupwise BalanceShit"},
    {"LedgerNeg", "Negative Cash / Bank Register"},
    {"OutStanLedClBal", "Outstanding / Ledger Summary Reprot"},
    {"PurAuditReg", "Purchase Audit Register (Detail)"},
    {"PurAuditRegSumm", "Purchase Audit Register (Summary)"},
    {"SaleAuditReg", "Sale Audit Register (Detail)"},
    {"SaleAuditRegSumm", "Sale Audit Register (Summary)"},
    {"RecFormPen", "Receive Form Pending List"},
    {"RecFormIss", "Receive Form Issue List"},
    {"IssFormPen", "Issue Form Pending List"},
    {"IssFormIss", "Issue Form Issue List"},
    {"FormIssue", "Form Issue Entry For Purchase"},
    {"FormReceive", "Form Receive Entry For Invoice"},
};

// Compares the mode exactly, case included, with each name and stops at the first match. An empty
// mode, as BtnExit_Click leaves it, matches none of the lists used here.
bool Is_One_Of(const QString &mode, std::initializer_list<const char *> modes)
{
    for (const char *m : modes)
        if (mode == QLatin1String(m))
            return true;
    return false;
}

bool Is_Audit_Mode(const QString &mode)
{
    return Is_One_Of(mode, {"PurAuditReg", "PurAuditRegSumm", "SaleAuditReg", "SaleAuditRegSumm"});
}

// The four lists share one frame, one View method and one report; Form_List_Mode_Of supplies what
// differs between them. A new list mode has to be added here as well as to Captions, or Form_Load
// shows no frame for it.
bool Form_List(const QString &mode)
{
    return Is_One_Of(mode, {"RecFormPen", "RecFormIss", "IssFormPen", "IssFormIss"});
}

bool Form_Entry(const QString &mode)
{
    return Is_One_Of(mode, {"FormIssue", "FormReceive"});
}

// The bills of a checklist (purchases, sub-mode 5, or sales) of the parties
// marked.
Held_Scope Checklist_Holds(int subMode)
{
    // Any sub-mode but 5 counts as sales. The condition reads the marks on the accounts, so the
    // parties must be marked before this is called; View_Checklist marks every account when no
    // choice is made.
    return (subMode == 5 ? Held_Scope::Purchase_Bills() : Held_Scope::Sale_Bills())
        .narrow(subMode == 5 ? Held_Kind::Purchases : Held_Kind::Sales,
                QStringLiteral("d.PartyAuto in (") + Marked_Ids_Sql(QStringLiteral("Master"), Branch_Str) + QLatin1Char(')'));
}

// Drops the time of day, so that periods are compared and passed on as whole days.
QDate Date_Of(DatePicker *p)
{
    return p->value().toDateTime().date();
}

// Day comes first: "01/04/2019" gives 1 April 2019. A text of another shape gives an invalid
// QDate, not an error.
QDate Year_Date(const QString &text)
{
    return QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
}

// The parent owns the frame, so nobody deletes it by hand. It comes without a layout; the caller
// or one of the Fill helpers adds that.
QFrame *Frame(const char *name, QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

// An object name is given just to labels whose text or visibility the window changes later; plain
// captions go without.
QLabel *Label(const QString &text, QWidget *parent, const char *name = nullptr)
{
    auto *l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QLatin1String(name));
    return l;
}

} // namespace

// Builds the controls of every mode at once, whatever Report_Mode holds. The order matters:
// controls exist first, then the frames are hidden and the defaults checked, and the signals are
// connected last, so none of the window's own handlers runs while it is being built.
FrmReport1::FrmReport1(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmReport1"));
    setWindowTitle(Velmora);
    auto *layout = new QVBoxLayout(this);
    lblCaption = Add_Request_Caption(this, layout, 5);

    // The index is the box's identity in eventFilter, txt_KeyDown, Look_Up and Open_Picker: 0
    // party code, 1 form code, 2 form number, 3 tax code, 4 least bill amount, 5 balance. The
    // boxes start on the dialog itself and move into their frames below.
    for (int i = 0; i < 6; ++i) {
        txt[i] = new QLineEdit(this);
        txt[i]->setObjectName(QStringLiteral("txt%1").arg(i));
        txt[i]->installEventFilter(this);
    }
    // The form number is written into the bills' FormNo (of sales and of purchases alike).
    Limit_Text_Box(txt[2], QStringLiteral("Inv_Mast"), QStringLiteral("FormNo"));
    Limit_Text_Box(txt[2], QStringLiteral("Pur_Mast"), QStringLiteral("FormNo"));

    // The period of the trial balance and the negative register.
    Frame12 = Frame("Frame12", this);
    {
        QGridLayout *g = Fill_Period(Frame12, {&DTPicker3, "DTPicker3", &DTPicker4, "DTPicker4"});
        // FrameCategory and FrameNegLed both sit inside Frame12, below its two dates. Form_Load
        // shows one and hides the other, so the trial balance and the negative register share the
        // same date pickers.
        FrameCategory = Frame("FrameCategory", Frame12);
        auto *c = new QHBoxLayout(FrameCategory);
        c->addWidget(Label(QStringLiteral("Group Type"), FrameCategory));
        // Each row of options gets a widget of its own. Qt keeps radio buttons exclusive among
        // those with the same parent, so two rows under one parent would clear each other's
        // choice.
        c->addWidget(Fill_Option_Row(new QWidget(FrameCategory), {{&OptCatAll, "OptCatAll", "All"}, {&OptCatSel, "OptCatSel", "Selected"}}));
        g->addWidget(FrameCategory, 1, 0, 1, 4);
        FrameNegLed = Frame("FrameNegLed", Frame12);
        auto *n = new QGridLayout(FrameNegLed);
        n->addWidget(Label(QStringLiteral("Ledger Type"), FrameNegLed), 0, 0);
        n->addWidget(Fill_Option_Row(new QWidget(FrameNegLed), {{&OptBank, "OptBank", "Bank"}, {&OptCash, "OptCash", "Cash"}}), 0, 1);
        n->addWidget(Label(QStringLiteral("Entry Type"), FrameNegLed), 1, 0);
        n->addWidget(Fill_Option_Row(new QWidget(FrameNegLed), {{&OptAllEntry, "OptAllEntry", "All Entry"}, {&OptOnlyNeg, "OptOnlyNeg", "Only Negative Entry"}}), 1, 1);
        n->addWidget(Label(QStringLiteral("Balance"), FrameNegLed), 2, 0);
        txt[5]->setParent(FrameNegLed);
        n->addWidget(txt[5], 2, 1);
        g->addWidget(FrameNegLed, 2, 0, 1, 4);
    }
    layout->addWidget(Frame12);

    GroupwiseBalFrame = Frame("GroupwiseBalFrame", this);
    {
        auto *l = new QHBoxLayout(GroupwiseBalFrame);
        Check1 = new QCheckBox(QStringLiteral("Auto Arrange Annexure ???"), GroupwiseBalFrame);
        Check1->setObjectName(QStringLiteral("Check1"));
        l->addWidget(Check1);
    }
    layout->addWidget(GroupwiseBalFrame);

    FrameOutStand = Frame("FrameOutStand", this);
    {
        auto *g = new QGridLayout(FrameOutStand);
        g->addWidget(Label(QStringLiteral("Party Type"), FrameOutStand), 0, 0);
        g->addWidget(Fill_Option_Row(new QWidget(FrameOutStand), {{&OptCredit, "OptCredit", "Creditors"}, {&OptDebit, "OptDebit", "Debtors"}, {&OptCrDbAll, "OptCrDbAll", "All"}}),
                     0, 1);
        g->addWidget(Label(QStringLiteral("Balance"), FrameOutStand), 1, 0);
        g->addWidget(Fill_Option_Row(new QWidget(FrameOutStand), {{&OptionAll, "OptionAll", "All"}, {&OptionMismatch, "OptionMismatch", "Mismatch"}}), 1, 1);
        Label21 = Label(QStringLiteral("With Zero"), FrameOutStand, "Label21");
        // Frame10 holds the Yes and No buttons so that they can be hidden in one step together
        // with Label21. Without border and margins it looks like the other option rows.
        Frame10 = Frame("Frame10", FrameOutStand);
        Frame10->setFrameShape(QFrame::NoFrame);
        auto *z = new QHBoxLayout(Frame10);
        z->setContentsMargins(0, 0, 0, 0);
        z->addWidget(Fill_Option_Row(new QWidget(Frame10), {{&Option10, "Option10", "Yes"}, {&Option11, "Option11", "No"}}));
        g->addWidget(Label21, 2, 0);
        g->addWidget(Frame10, 2, 1);
    }
    layout->addWidget(FrameOutStand);

    FramePurAudit = Frame("FramePurAudit", this);
    Fill_Period(FramePurAudit, {&DTPicker7, "DTPicker7", &DTPicker8, "DTPicker8"});
    layout->addWidget(FramePurAudit);

    FramePurSaleChklist = Frame("FramePurSaleChklist", this);
    {
        QGridLayout *g = Fill_Period_Choice(FramePurSaleChklist, {.period = {&DTPicker9, "DTPicker9", &DTPicker10, "DTPicker10"},
                                                                  .caption = QStringLiteral("Party"),
                                                                  .all = {&OptAll, "OptAll", "All"},
                                                                  .selected = {&OptSel, "OptSel", "Selected"}});
        g->addWidget(Label(QStringLiteral("Bill Amount >= "), FramePurSaleChklist), 2, 0);
        txt[4]->setParent(FramePurSaleChklist);
        g->addWidget(txt[4], 2, 1);
    }
    layout->addWidget(FramePurSaleChklist);

    FrameIssRec = Frame("FrameIssRec", this);
    {
        QGridLayout *g = Fill_Period_Choice(FrameIssRec, {.period = {&DTPicker5, "DTPicker5", &DTPicker6, "DTPicker6"},
                                                          .caption = QStringLiteral("Party"),
                                                          .all = {&OptPartyAll, "OptPartyAll", "All"},
                                                          .selected = {&OptPartySel, "OptPartySel", "Selected"}});
        g->addWidget(Label(QStringLiteral("Tax Code"), FrameIssRec), 2, 0);
        txt[3]->setParent(FrameIssRec);
        g->addWidget(txt[3], 2, 1);
        // The hidden label carries the id behind the tax code, and "0" stands for none found yet.
        // View_Form_List takes its rate class from here, not from the code typed in txt[3].
        lblTaxAuto = Label(QStringLiteral("0"), FrameIssRec, "lblTaxAuto");
        lblTaxAuto->hide();
        lblTaxName = Label(QString(), FrameIssRec, "lblTaxName");
        Show_As_Written(lblTaxName);
        g->addWidget(lblTaxName, 2, 2, 1, 2);
    }
    layout->addWidget(FrameIssRec);

    FrameFormIssueReceive = Frame("FrameFormIssueReceive", this);
    {
        auto *g = new QGridLayout(FrameFormIssueReceive);
        // These two hidden labels hold the ids of the party and the form. View_Form_Entry builds
        // the bill list from them, so they have to change together with the code boxes, as
        // Look_Up, Open_Picker and Clear_Form_Entry see to.
        lblPartyAuto = Label(QStringLiteral("0"), FrameFormIssueReceive, "lblPartyAuto");
        lblFormAuto = Label(QStringLiteral("0"), FrameFormIssueReceive, "lblFormAuto");
        lblPartyAuto->hide();
        lblFormAuto->hide();
        lblPartyName = Label(QString(), FrameFormIssueReceive, "lblPartyName");
        lblFormName = Label(QString(), FrameFormIssueReceive, "lblFormName");
        Show_As_Written(lblPartyName);
        Show_As_Written(lblFormName);
        for (int i : {0, 1, 2})
            txt[i]->setParent(FrameFormIssueReceive);
        DTPicker1 = Make_Named<DatePicker>("DTPicker1", FrameFormIssueReceive);
        g->addWidget(Label(QStringLiteral("Party Code"), FrameFormIssueReceive), 0, 0);
        g->addWidget(txt[0], 0, 1);
        g->addWidget(lblPartyName, 0, 2);
        g->addWidget(Label(QStringLiteral("Form Code"), FrameFormIssueReceive), 1, 0);
        g->addWidget(txt[1], 1, 1);
        g->addWidget(lblFormName, 1, 2);
        g->addWidget(Label(QStringLiteral("Form No"), FrameFormIssueReceive), 2, 0);
        g->addWidget(txt[2], 2, 1);
        g->addWidget(Label(QStringLiteral("Form Date"), FrameFormIssueReceive), 3, 0);
        g->addWidget(DTPicker1, 3, 1);
    }
    layout->addWidget(FrameFormIssueReceive);

    Add_Request_Buttons(this, layout, {{&CmdView, "CmdView", "&View"}, {&BtnExit, "BtnExit", "E&xit"}});

    // A frame left out of this list would show in every mode, since Form_Load shows frames but
    // hides none of these again.
    for (QFrame *f : {Frame12, GroupwiseBalFrame, FrameOutStand, FramePurAudit, FramePurSaleChklist, FrameIssRec, FrameFormIssueReceive})
        f->hide();
    // One default for each option row. The View methods rely on a button being checked: some test
    // just one of a pair and take the other for granted.
    for (QRadioButton *r : {OptCatAll, OptBank, OptAllEntry, OptCredit, OptionAll, Option10, OptAll, OptPartySel})
        r->setChecked(true);
    // The filter on the option buttons and date pickers lets Enter move on to the next control.
    // The text boxes got it when they were made, as their Enter may first look up a code.
    for (QRadioButton *r : {OptCatAll, OptCatSel, OptBank, OptCash, OptAllEntry, OptOnlyNeg, OptCredit, OptDebit, OptCrDbAll, OptionAll,
                            OptionMismatch, Option10, Option11, OptAll, OptSel, OptPartyAll, OptPartySel})
        r->installEventFilter(this);
    for (DatePicker *p : {DTPicker1, DTPicker3, DTPicker4, DTPicker5, DTPicker6, DTPicker7, DTPicker8, DTPicker9, DTPicker10})
        p->installEventFilter(this);

    connect(CmdView, &QPushButton::clicked, this, [this] { CmdView_Click(); });
    connect(BtnExit, &QPushButton::clicked, this, [this] { BtnExit_Click(); });
    // clicked comes from the user's action and not from setChecked, so these two handlers follow
    // real choices. The window opens with OptionAll checked and the zero-balance row showing,
    // which agree without a call.
    connect(OptionAll, &QRadioButton::clicked, this, [this] { OptionAll_Click(); });
    connect(OptionMismatch, &QRadioButton::clicked, this, [this] { OptionMismatch_Click(); });
    // dateTimeChanged also fires when the program sets the value, so Form_Load's preset of
    // DTPicker4 runs this handler too.
    connect(DTPicker4, &QDateTimeEdit::dateTimeChanged, this, [this] { DTPicker4_Change(); });
}

// For the checklist, sub-mode 5 gives the purchase heading, 6 the sale heading and any other an
// empty one. The other modes ignore the sub-mode, and a mode not in the table gives an empty text.
QString FrmReport1::Caption_Of(const QString &mode, int subMode)
{
    if (mode == QLatin1String("PurSaleCheckList"))
        return subMode == 5 ? QStringLiteral("Purchase Checklist Report") : subMode == 6 ? QStringLiteral("Sale Checklist Report") : QString();
    for (const Mode_Caption &c : Captions)
        if (mode == QLatin1String(c.mode))
            return QLatin1String(c.caption);
    return QString();
}

// Links each control to the one before it: for A, B, C it calls setTabOrder(A, B) and then
// setTabOrder(B, C). Enter follows the same chain, since the filter uses focusNextChild. The list
// is kept because Form_Load gives the focus to its first entry.
void FrmReport1::Set_Tab_Order(const QList<QWidget *> &order)
{
    m_order = order;
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// Prepares the window for the current Report_Mode: heading, visible frame, preset values and tab
// order. Most periods start as the whole book year. A mode with no branch here shows no frame and
// leaves m_order as it was.
void FrmReport1::Form_Load()
{
    Set_Form_Controls(this, true, false, false, nullptr, true);
    const QDate start = Year_Date(Year_Start_Date), end = Year_Date(Year_End_Date);
    const QString mode = Report_Mode;
    lblCaption->setText(Caption_Of(mode, Report_Sub_Mode));
    if (mode == QLatin1String("DateWiseTrialBal")) {
        Frame12->show();
        FrameCategory->show();
        FrameNegLed->hide();
        // The start goes in before the end, because the change of DTPicker4 takes its lower limit
        // from DTPicker3. The other way round, the limit would come from whatever date DTPicker3
        // held before.
        DTPicker3->setValue(start);
        DTPicker4->setValue(end);
        Set_Tab_Order({DTPicker3, DTPicker4, OptCatAll, OptCatSel, CmdView, BtnExit});
    } else if (mode == QLatin1String("GroupwiseBal")) {
        GroupwiseBalFrame->show();
        Set_Tab_Order({CmdView, BtnExit});
    } else if (mode == QLatin1String("LedgerNeg")) {
        Frame12->show();
        FrameNegLed->show();
        FrameCategory->hide();
        DTPicker3->setValue(start);
        DTPicker4->setValue(end);
        // The balance starts as a number because View_Negative_Register refuses a text that is
        // none.
        txt[5]->setText(QStringLiteral("0"));
        Set_Tab_Order({DTPicker3, DTPicker4, OptBank, OptCash, OptAllEntry, OptOnlyNeg, txt[5], CmdView, BtnExit});
    } else if (mode == QLatin1String("PurSaleCheckList")) {
        FramePurSaleChklist->show();
        DTPicker9->setValue(start);
        DTPicker10->setValue(end);
        txt[4]->setText(QStringLiteral("0.00"));
        Set_Tab_Order({DTPicker9, DTPicker10, OptAll, OptSel, txt[4], CmdView, BtnExit});
    } else if (Is_Audit_Mode(mode)) {
        FramePurAudit->show();
        DTPicker7->setValue(start);
        DTPicker8->setValue(end);
        Set_Tab_Order({DTPicker7, DTPicker8, CmdView, BtnExit});
    } else if (Form_List(mode)) {
        FrameIssRec->show();
        DTPicker5->setValue(start);
        DTPicker6->setValue(end);
        Set_Tab_Order({DTPicker5, DTPicker6, OptPartyAll, OptPartySel, txt[3], CmdView, BtnExit});
    } else if (Form_Entry(mode)) {
        FrameFormIssueReceive->show();
        // A form entry has a single date and not a period, so it starts from a proposed date in
        // the open year instead of the year's limits.
        DTPicker1->setValue(Proposed_Open_Year_Date());
        Set_Tab_Order({txt[0], txt[1], txt[2], DTPicker1, CmdView, BtnExit});
    } else if (mode == QLatin1String("OutStanLedClBal")) {
        FrameOutStand->show();
        Set_Tab_Order({OptCredit, OptDebit, OptCrDbAll, OptionAll, OptionMismatch, Option10, Option11, CmdView, BtnExit});
    }
    if (!m_order.isEmpty())
        m_order.first()->setFocus();
}

// Brings back the zero-balance row that OptionMismatch_Click hides. The Yes or No chosen earlier
// is still checked, as hiding does not reset it.
void FrmReport1::OptionAll_Click()
{
    Frame10->show();
    Label21->show();
}

void FrmReport1::OptionMismatch_Click()
{
    Frame10->hide();
    Label21->hide();
}

// Keeps the period from ending before it starts. Qt raises a value that lies below a new minimum:
// with a start of 10 May, an end of 5 May becomes 10 May. That raise fires the signal once more,
// and the second call changes nothing.
void FrmReport1::DTPicker4_Change()
{
    DTPicker4->setMinimumDate(Date_Of(DTPicker3));
}

// Clears the shared mode as well as closing, so code that reads Report_Mode afterwards finds it
// empty.
void FrmReport1::BtnExit_Click()
{
    Report_Mode.clear();
    close();
}

// Escape closes the window but, unlike BtnExit_Click, leaves Report_Mode as it is. The early
// return keeps QDialog from handling the key a second time.
void FrmReport1::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Serves the text boxes first, then the option buttons and date pickers. Returning true swallows a
// key, so Enter does not travel on to the dialog, where it could press a default button; other
// events go on as usual.
bool FrmReport1::eventFilter(QObject *watched, QEvent *event)
{
    for (int i = 0; i < 6; ++i) {
        if (watched != txt[i])
            continue;
        if (event->type() == QEvent::FocusIn) {
            if (txt[i]->isEnabled())
                txt[i]->selectAll();
            // The tint shows which box has the focus, and FocusOut puts white back.
            txt[i]->setStyleSheet(QStringLiteral("background-color: rgb(255, 192, 192);"));
        } else if (event->type() == QEvent::FocusOut) {
            txt[i]->setStyleSheet(QStringLiteral("background-color: white;"));
            // Going back to position 0 shows the start of a text longer than the box and drops the
            // selection made on entry.
            txt[i]->setCursorPosition(0);
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F10) {
                // txt_KeyDown works with key numbers: both Enter keys arrive as 13 and F10 as 121.
                txt_KeyDown(i, key == Qt::Key_F10 ? 121 : 13);
                return true;
            }
        }
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ------------------------------------------------------------ text boxes

void FrmReport1::txt_KeyDown(int index, int keyCode)
{
    if (keyCode == 13) {
        if (index == 0 || index == 1 || index == 3)
            Look_Up(index);
        focusNextChild();
    } else if (keyCode == 121 && (index == 0 || index == 1 || index == 3)) {
        Open_Picker(index);
    }
}

// A code the books know fills its id and name; one they do not opens the picker.
void FrmReport1::Look_Up(int index)
{
    const bool party = index == 0;
    const QString table = party ? QStringLiteral("Master") : QStringLiteral("FormMast");
    const QString codeColumn = party ? QStringLiteral("Ac_Code") : QStringLiteral("Code");
    const QString nameColumn = party ? QStringLiteral("Ac_Name") : QStringLiteral("Name");
    QLabel *id = party ? lblPartyAuto : index == 1 ? lblFormAuto : lblTaxAuto;
    QLabel *name = party ? lblPartyName : index == 1 ? lblFormName : lblTaxName;
    try {
        // A code typed with a blank before it is still the code the user means.
        id->setText(Get_Field_Value(table, Year_Conn, codeColumn, txt[index]->text().trimmed(), QStringLiteral("Autotrno")));
        // An id that reads as 0 means the code was not found, and control falls through to the
        // picker. The label already holds that result, so the id of an earlier code does not
        // survive a failed search.
        if (Leading_Number(id->text()) != 0) {
            txt[index]->setText(txt[index]->text().trimmed());
            name->setText(Get_Field_Value(table, Year_Conn, QStringLiteral("Autotrno"), id->text(), nameColumn));
            return;
        }
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbCritical, Velmora);
        return;
    }
    Open_Picker(index);
}

// Offers the parties or the forms and copies the choice into the box and its labels. The dialog
// answers through the globals Help_Value1 to Help_Value3, in the order of field1 to field3: id,
// code, name.
void FrmReport1::Open_Picker(int index)
{
    Single_Pick pick;
    pick.conn = QStringLiteral("MainConn");
    pick.searchCol = 1;
    if (index == 0) {
        // The list holds just parties that have bills on the side in question: purchases for
        // FormIssue, sales otherwise. The join yields a party once for each bill, and Distinct
        // reduces that to one row.
        pick.sql = Report_Mode == QLatin1String("FormIssue")
            ? QStringLiteral("SELECT Distinct(Master.Autotrno),Ac_Code,Ac_Name From Master Inner Join Pur_Mast On Pur_Mast.PartyAuto=Master.Autotrno")
            : QStringLiteral("SELECT Distinct(Master.Autotrno),Ac_Code,Ac_Name From Master Inner Join Inv_Mast On Inv_Mast.PartyAuto=Master.Autotrno");
        pick.heading = QStringLiteral("P A  R T Y   M A S T E R   H E L P ");
        pick.field1 = QStringLiteral("Autotrno");
        pick.field2 = QStringLiteral("AC_Code");
        pick.field3 = QStringLiteral("AC_Name");
    } else {
        pick.sql = QStringLiteral("SELECT Autotrno,Code,Name From fORMMast");
        pick.heading = QStringLiteral("F O R M   M A S T E R   H E L P ");
        pick.field1 = QStringLiteral("Autotrno");
        pick.field2 = QStringLiteral("Code");
        pick.field3 = QStringLiteral("Name");
    }
    Show_Single_Pick(pick);
    // An empty first value means nothing was chosen; the box and its labels then stay as they are.
    if (Help_Value1.isEmpty())
        return;
    QLabel *id = index == 0 ? lblPartyAuto : index == 1 ? lblFormAuto : lblTaxAuto;
    QLabel *name = index == 0 ? lblPartyName : index == 1 ? lblFormName : lblTaxName;
    id->setText(Help_Value1);
    name->setText(Help_Value3);
    txt[index]->setText(Help_Value2);
}

// ------------------------------------------------------------------ View

bool FrmReport1::Pick(const QString &helpKind)
{
    return Pick_Marked_Rows(helpKind);
}

// Keeps the result in m_told, so it lasts beyond the View method that asked for it; CmdView_Click
// releases it. The arrow covers the busy cursor of the running View while the user may have to
// answer. Callers mark their accounts first, as the scope can depend on the marks, and build or
// post afterwards.
void FrmReport1::Tell_Held(const Held_Scope &scope)
{
    Override_Cursor arrow(Qt::ArrowCursor);
    m_told.emplace(RepForm::Tell_Documents_In_Edit(scope));
}

// Sends the request to the View method of its mode and opens the viewer if that returns true. A
// false result means a failed check or a cancelled choice, already dealt with, so nothing more is
// said.
void FrmReport1::CmdView_Click()
{
    const QString mode = Report_Mode;
    bool show = false;
    // Releases m_told on every way out, errors and early returns included. It is declared outside
    // the block below, so what Tell_Held stored lives until Show_Report has returned.
    struct Untold {
        std::optional<RepForm::Told_In_Edit> &told;
        ~Untold() { told.reset(); }
    } untold{m_told};
    {
        // The busy cursor ends with this block, before the viewer is shown. Messages inside it
        // need an arrow cursor of their own.
        Override_Cursor busy;
        try {
            if (mode == QLatin1String("DateWiseTrialBal"))
                show = View_Trial_Balance();
            else if (mode == QLatin1String("GroupwiseBal"))
                show = View_Groupwise_Balance();
            else if (mode == QLatin1String("LedgerNeg"))
                show = View_Negative_Register();
            else if (mode == QLatin1String("OutStanLedClBal"))
                show = View_Outstanding();
            else if (Is_Audit_Mode(mode))
                show = View_Audit_Register();
            else if (mode == QLatin1String("PurSaleCheckList"))
                show = View_Checklist();
            else if (Form_List(mode))
                show = View_Form_List();
            else if (Form_Entry(mode)) {
                // Form entry has no report, so it returns before Show_Report. The boxes are
                // cleared just after the bill list was shown; after a failed check they stay, and
                // the user can add what is missing.
                if (View_Form_Entry())
                    Clear_Form_Entry();
                return;
            }
        } catch (const db::DbError &e) {
            // What the run wrote is undone; no report is shown.
            Override_Cursor arrow(Qt::ArrowCursor);
            Msg_Box(e.text(), vbCritical, mode == QLatin1String("GroupwiseBal") ? QString() : Velmora);
            return;
        } catch (const report::ReportError &e) {
            Override_Cursor arrow(Qt::ArrowCursor);
            Msg_Box(QString::fromUtf8(e.what()), vbCritical, Velmora);
            return;
        }
    }
    if (show)
        RepForm::Show_Report(this);
}

// Marks the accounts wanted, builds their ledger for the period and hands both dates to the
// report. The period also goes into shared globals, once as dates and once as dd/MM/yyyy text.
bool FrmReport1::View_Trial_Balance()
{
    DSTLedDt = Date_Of(DTPicker3);
    DEdLEddt = Date_Of(DTPicker4);
    MStLedDt = DSTLedDt.toString(QStringLiteral("dd/MM/yyyy"));
    MEdLedDt = DEdLEddt.toString(QStringLiteral("dd/MM/yyyy"));
    // Starts from no marks, so those of an earlier request cannot add accounts to this one.
    Unmark_Accounts();
    if (!OptCatSel->isChecked()) {
        Mark_All_Groups_And_Their_Accounts();
    } else {
        if (!Pick(QStringLiteral("CATEGORY")))
            return false;
        // The user picks groups, but the ledger works on accounts, so the marks are carried from
        // the groups to their accounts.
        Mark_Accounts_Of_Marked_Groups();
    }
    Tell_Held(Ledger_Build_Holds(Session_Build_Request(DSTLedDt, DEdLEddt, QString()), Register_Window_Options()));
    Build_Register_Ledger(DSTLedDt, DEdLEddt, true);
    report::Report &rep = Report_Instance(QStringLiteral("DateWiseTrialBal"));
    rep.setFormulaText(6, Formula_Date(DSTLedDt));
    rep.setFormulaText(7, Formula_Date(DEdLEddt));
    // Set last, when the report is ready. A cancelled choice or an error leaves the earlier key in
    // place.
    Report_Key = QStringLiteral("DateWiseTrialBal");
    return true;
}

// Checks the balance figure before it touches the period, the marks or the report, so a refused
// request changes nothing but the focus. The bank or cash choice decides both the accounts marked
// and the title.
bool FrmReport1::View_Negative_Register()
{
    // The figure reaches the report as a number it compares with.
    if (!Valid_Balance_Figure(txt[5]->text())) {
        Override_Cursor arrow(Qt::ArrowCursor);
        Msg_Box(QStringLiteral("Balance Must Be A Number..."), vbInformation, Velmora);
        txt[5]->setFocus();
        return false;
    }
    DSTLedDt = Date_Of(DTPicker3);
    DEdLEddt = Date_Of(DTPicker4);
    MStLedDt = DSTLedDt.toString(QStringLiteral("dd/MM/yyyy"));
    MEdLedDt = DEdLEddt.toString(QStringLiteral("dd/MM/yyyy"));
    const bool bank = OptBank->isChecked();
    Mark_Accounts_Of_Kind(bank ? QStringLiteral("B") : QStringLiteral("C"));
    Tell_Held(Ledger_Build_Holds(Session_Build_Request(DSTLedDt, DEdLEddt, QString()), Register_Window_Options()));
    Build_Register_Ledger(DSTLedDt, DEdLEddt, false);
    report::Report &rep = Report_Instance(QStringLiteral("LedgerNeg"));
    rep.setReportTitle(bank ? QStringLiteral("Negative Bank Register") : QStringLiteral("Negative Cash Register"));
    rep.setFormulaText(1, Formula_Text(Company_Name));
    rep.setFormulaText(2, Formula_Text(Company_Address));
    rep.setFormulaText(3, Formula_Text(Company_Phone));
    rep.setFormulaText(4, Period_Caption(DSTLedDt, DEdLEddt));
    // The figure goes in as bare digits, while the company texts pass through Formula_Text.
    // Formula 18 gets "2" for all entries and "1" for the negative ones alone.
    rep.setFormulaText(19, txt[5]->text().trimmed());
    rep.setFormulaText(18, OptAllEntry->isChecked() ? QStringLiteral("2") : QStringLiteral("1"));
    Report_Key = QStringLiteral("LedgerNeg");
    return true;
}

// With neither Creditors nor Debtors checked, all parties are taken. They are marked before
// Tell_Held because its scope is limited to the marked accounts. No ledger is built here; the
// selection formula picks the rows by mismatch and zero balance.
bool FrmReport1::View_Outstanding()
{
    const Outstanding_Parties parties = OptCredit->isChecked()  ? Outstanding_Parties::Creditors
                                      : OptDebit->isChecked() ? Outstanding_Parties::Debtors
                                                              : Outstanding_Parties::All;
    Mark_Outstanding_Parties(parties);
    Tell_Held(Held_Scope::Everything().within(Marked_Ids_Sql(QStringLiteral("Master"), Branch_Str), Kapat_Ledger_Id, Tds_Ledger_Id));
    report::Report &rep = Report_Instance(QStringLiteral("OutStanLedClBal"));
    rep.setReportTitle(Outstanding_Title(parties, Proposed_Open_Year_Date()));
    rep.setRecordSelectionFormula(Outstanding_Selection(OptionMismatch->isChecked(), Option10->isChecked()));
    Report_Key = QStringLiteral("OutStanLedClBal");
    return true;
}

bool FrmReport1::View_Groupwise_Balance()
{
    // Every document stands in the balance sheet.
    Tell_Held(Held_Scope::Everything());
    // A false result brings a message but does not stop the request; the balance sheet is still
    // shown.
    if (!Build_Groupwise_Balance_Sheet(Check1->isChecked())) {
        Override_Cursor arrow(Qt::ArrowCursor);
        Msg_Box(QStringLiteral("Please Insert INVENTORY Group In Group Master"), vbInformation, QString());
    }
    Report_Key = QStringLiteral("GroupwiseBal");
    return true;
}

// Serves the detail and summary registers of both sides, with Audit_Mode_Of supplying the report
// key, the amount formula and the labels. The scope is built with empty dates and then limited to
// the period by dated(). It is told before Audit_Posting runs.
bool FrmReport1::View_Audit_Register()
{
    const QDate from = Date_Of(DTPicker7), to = Date_Of(DTPicker8);
    const Audit_Mode a = Audit_Mode_Of(Report_Mode);
    // One side's bills, and the unregistered dealers' purchases.
    Tell_Held(Ledger_Build_Holds(Session_Build_Request(QDate(), QDate(), Report_Mode), Audit_Options(a.purchases)).dated(from, to));
    Audit_Posting(Report_Mode, from, to);
    report::Report &rep = Report_Instance(a.key);
    rep.setFormulaText(1, Formula_Text(Company_Name));
    rep.setFormulaText(2, Formula_Text(Company_Address));
    rep.setFormulaText(3, Formula_Text(Company_Phone));
    // The summary needs its amount formula in two places, since a subreport has formulas of its
    // own: number 4 in the main report and number 1 in the subreport.
    if (a.summary) {
        rep.setFormulaText(4, a.amount);
        rep.OpenSubreport(QStringLiteral("PurAuditSum.rpt")).setFormulaText(1, a.amount);
    }
    rep.setReportTitle(Audit_Title(a, from, to));
    if (a.summary)
        rep.setText(QStringLiteral("TotalLabel"), a.totalLabel);
    Report_Key = a.key;
    return true;
}

// Fills the period and the least amount before the party choice, so a cancelled choice leaves them
// set on the report; Report_Key is not changed, and the viewer does not open.
bool FrmReport1::View_Checklist()
{
    const QDate from = Date_Of(DTPicker9), to = Date_Of(DTPicker10);
    report::Report &rep = Report_Instance(QStringLiteral("PurSaleCheckList"));
    rep.setFormulaText(4, Formula_Date(from));
    rep.setFormulaText(5, Formula_Date(to));
    rep.setFormulaText(6, Checklist_Amount(txt[4]->text()));
    const bool picked = OptSel->isChecked();
    if (picked) {
        if (!Pick(QStringLiteral("PartyHelp")))
            return false;
    } else {
        // Checklist_Holds looks at marked parties alone, so "All" has to mark every account
        // instead of leaving the marks out.
        Mark_Every_Account();
    }
    Tell_Held(Checklist_Holds(Report_Sub_Mode).dated(from, to));
    rep.setReportTitle(Checklist_Title(Report_Sub_Mode));
    rep.setRecordSelectionFormula(Checklist_Selection(picked));
    Report_Key = QStringLiteral("PurSaleCheckList");
    return true;
}

// Requires a tax code, marks the parties, posts the forms of the period and shows them. The four
// list modes share the report RecFormPen and differ in title and visible objects.
bool FrmReport1::View_Form_List()
{
    if (txt[3]->text().trimmed().isEmpty()) {
        Override_Cursor arrow(Qt::ArrowCursor);
        Msg_Box(QStringLiteral("Plz Fill Tax Code..."), vbOKOnly, QString());
        txt[3]->setFocus();
        return false;
    }
    const Form_List_Mode f = Form_List_Mode_Of(Report_Mode);
    if (OptPartySel->isChecked()) {
        // Uses the checklist's numbers, 5 for purchases and 6 for sales, and is set before the
        // party picker opens. The shared sub-mode keeps this value afterwards.
        Report_Sub_Mode = f.purchases ? 5 : 6;
        if (!Pick(QStringLiteral("PartyHelp")))
            return false;
    } else {
        Mark_Every_Account();
    }
    const qint64 rateClass = static_cast<qint64>(Leading_Number(lblTaxAuto->text()));
    Tell_Held(Form_List_Holds(Report_Mode, rateClass).dated(Date_Of(DTPicker5), Date_Of(DTPicker6)));
    Form_Posting(Report_Mode, Date_Of(DTPicker5), Date_Of(DTPicker6), rateClass);
    report::Report &rep = Report_Instance(QStringLiteral("RecFormPen"));
    rep.setReportTitle(f.title);
    const char *objects[] = {"T1", "T2", "T3", "F1", "F2", "F3"};
    // Suppress is the reverse of shown: a true shown[0] gives T1 a false. All six are set each
    // time, so an object hidden for one list comes back for the next that needs it.
    for (int i = 0; i < 6; ++i)
        rep.setSuppress(QLatin1String(objects[i]), !f.shown[i]);
    Report_Key = QStringLiteral("RecFormPen");
    return true;
}

// Checks the three boxes, puts the choices into globals and opens the bill list. It reads the ids
// from the hidden labels and not from the codes typed.
bool FrmReport1::View_Form_Entry()
{
    const struct {
        int box;
        const char *message;
    } checks[] = {{0, "Plz Fill Party Code..."}, {1, "Plz Fill Tax Code..."}, {2, "Plz Fill Form No..."}};
    // Goes through the boxes in tab order and stops at the first empty one, so the user gets one
    // message at a time and the focus lands where it is needed. Blanks alone count as empty.
    for (const auto &c : checks)
        if (txt[c.box]->text().trimmed().isEmpty()) {
            Override_Cursor arrow(Qt::ArrowCursor);
            Msg_Box(QLatin1String(c.message), vbOKOnly, QString());
            txt[c.box]->setFocus();
            return false;
        }
    // An issued form belongs to purchases and a received one to sales, which decides the table and
    // the bills listed.
    const bool issue = Report_Mode == QLatin1String("FormIssue");
    const QString table = issue ? QStringLiteral("PUR_MAST") : QStringLiteral("INV_MAST");
    Com_Mas_Conn = QStringLiteral("MainConn");
    Com_Mas_Key.clear();
    Com_Mas_Simple = 0;
    List_Sql = Form_Bill_List_Sql(issue, static_cast<qint64>(Leading_Number(lblPartyAuto->text())),
                                  static_cast<qint64>(Leading_Number(lblFormAuto->text())), txt[2]->text());
    Com_Mas_Table = table;
    // Here the key is a table name and not a report's; CmdView_Click does not open the viewer
    // after it.
    Report_Key = table;
    // Party, number and date are copied out of the window before the list opens. The date becomes
    // year first, so 5 April 2019 is "2019-04-05".
    Form_Party_Name = lblPartyName->text();
    Form_Number = txt[2]->text().trimmed();
    Form_Date = Date_Of(DTPicker1).toString(QStringLiteral("yyyy-MM-dd"));
    {
        // CmdView_Click's busy cursor is still on, and the user has to work in the list, so the
        // arrow is put over it for that time.
        Override_Cursor arrow(Qt::ArrowCursor);
        Show_Com_Mas();
    }
    return true;
}

// Readies the window for the next form. The ids go back to "0", as at the start, so an old party
// or form cannot stay behind an empty code box. The form date is kept.
void FrmReport1::Clear_Form_Entry()
{
    lblPartyAuto->setText(QStringLiteral("0"));
    lblFormAuto->setText(QStringLiteral("0"));
    lblPartyName->clear();
    lblFormName->clear();
    for (int i : {0, 1, 2})
        txt[i]->clear();
}

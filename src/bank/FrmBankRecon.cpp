/*
 * Shows the entries of one bank account and lets the user date those that have cleared. A single
 * window class serves the uncleared and the cleared lists, with a Recon_Settings choosing texts
 * and behaviour. Going to the Entries tab runs Open_Bank, which takes the bank's flag, makes this
 * workstation's list and binds the grid to it. Date changes pass through Set_Row_Date, which keeps
 * grid, m_marks and balance in step, and saving hands the list to Save_Bank_Marks. Cancelling or
 * closing gives the flag back, since a held flag shuts other users out of that bank.
 */
#include "bank/FrmBankRecon.h"

#include "core/calculator.h"
#include "bank/statement.h"
#include "core/helpers.h"
#include "core/keys.h"
#include "core/session.h"
#include "lookup/lookupsearch.h"
#include "platform/datalabel.h"
#include "platform/datechecker.h"
#include "platform/leavecheck.h"
#include "platform/maskdate.h"
#include "platform/msgbox.h"
#include "platform/numbox.h"
#include "records/formsetup.h"
#include "viewer/RepForm.h"
#include "viewer/instances.h"
#include "viewer/request.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString Title = QStringLiteral("Velmora");
const QString Date_Mask = QStringLiteral("##/##/####");

// Columns of the entries grid.
enum Entry_Column { Col_Tr_Date, Col_Our_No, Col_Computer_No, Col_Type, Col_Deposit, Col_Withdrawal, Col_Bank_Date };

// Fifteen twips make a pixel at 96 dots an inch (1440 / 96). The division drops the rest: 1150
// gives 76.
int Twips(int t)
{
    return t / 15;
}

// Besides display, Run_Search compares amounts through this text, so values that differ only
// beyond the second decimal count as equal.
QString Money(double value)
{
    return Format_Pattern_Number(value, QStringLiteral("0.00"));
}

// A date box's text as typed: the mask's blanks left out, so "5_/4_/2024"
// reads as the date it names.
QString Typed_Date(const MaskDateBox *box)
{
    // The null test serves the uncleared window, which has no second date box.
    return box ? box->maskText().remove(QLatin1Char('_')) : QString();
}

} // namespace

// Filled once, at the first call, and shared from then on. Switches not named here keep the
// defaults of Recon_Settings; the cleared settings below override five of them, so a changed
// default alters the uncleared window.
const Recon_Settings &Uncleared_Recon_Settings()
{
    static const Recon_Settings s = [] {
        Recon_Settings r;
        r.mode = Recon_Mode::Uncleared;
        r.name = QStringLiteral("FrmBankUnclear");
        r.caption = QStringLiteral("Bank Reconciliation - Uncleared");
        r.title = QStringLiteral(" Bank Reconciliation - UnCleared");
        r.badDateMessage = QStringLiteral("Not a Valid Date...");
        r.bankBalanceCaption = QStringLiteral("Bank Balance : ");
        r.otherBalanceCaption = QStringLiteral("Our Balance : ");
        r.saveQuestion = QStringLiteral("Want to Clear Checked Transaction ???? ");
        r.reportKey = QStringLiteral("BankUnCl");
        // The inner quotes are part of the value, which CmdPrn_Click passes on as the text of a
        // report formula.
        r.statementHeading = QStringLiteral("'(UnCleared)'");
        return r;
    }();
    return s;
}

const Recon_Settings &Cleared_Recon_Settings()
{
    static const Recon_Settings s = [] {
        Recon_Settings r;
        r.mode = Recon_Mode::Cleared;
        r.name = QStringLiteral("FrmBankClear");
        r.caption = QStringLiteral("Bank Reconcilation - Cleared");
        r.title = QStringLiteral(" Bank Reconciliation - Cleared");
        r.badDateMessage = QStringLiteral("Date Not Valid....");
        r.bankBalanceCaption = QStringLiteral("Opening Balance");
        r.otherBalanceCaption = QStringLiteral("Closing Balance :");
        r.saveQuestion = QStringLiteral("Are You Sure to Save Checked Transaction ???? ");
        r.reportKey = QStringLiteral("BankCl");
        r.statementHeading = QStringLiteral("'(Cleared)'");
        // These five switches are where the two windows differ in behaviour: F5 on an empty bank
        // list, typing over a date already entered, who reports a bad value in the grid, the style
        // of one search message, and where Enter goes from the clear days.
        r.f5NeedsRows = false;
        r.typingOverDateRefused = false;
        r.gridReportsSuppressed = false;
        r.searchFieldBoxTitled = true;
        r.clearDaysEnterToList = true;
        // 16 pixels, which Form_Load adds to the centred position, so this window opens a little
        // lower.
        r.topOffset = Twips(240);
        return r;
    }();
    return s;
}

// m_owner is fixed here and passed to the calls that make, bind, save, print and clear the list,
// so they all address the same rows. The constructor makes widgets only; Form_Load must follow to
// fill them.
Bank_Recon_Window::Bank_Recon_Window(const Recon_Settings &settings, QWidget *parent)
    : QDialog(parent), m_settings(settings), m_owner(Workstation_Key())
{
    setObjectName(settings.name);
    setWindowTitle(settings.caption);
    Build();
}

Bank_Recon_Window::~Bank_Recon_Window() = default;

void Bank_Recon_Window::Build()
{
    auto *outer = new QVBoxLayout(this);
    Label11 = new QLabel(m_settings.title, this);
    Label11->setObjectName(QStringLiteral("Label11"));
    QFont titleFont(QStringLiteral("Verdana"));
    titleFont.setPointSize(12);
    titleFont.setBold(true);
    Label11->setFont(titleFont);
    outer->addWidget(Label11);

    // The dates and the clear days.
    auto *dates = new QFrame(this);
    dates->setFrameShape(QFrame::StyledPanel);
    auto *dateRow = new QHBoxLayout(dates);
    const bool cleared = m_settings.mode == Recon_Mode::Cleared;
    MaskEdBox1 = new MaskDateBox(dates);
    MaskEdBox1->setObjectName(QStringLiteral("MaskEdBox1"));
    dateRow->addWidget(new QLabel(cleared ? QStringLiteral("From Date : ") : QStringLiteral("UpTo Date : "), dates));
    dateRow->addWidget(MaskEdBox1);
    // MaskEdBox2 exists only in the cleared window. Loops and handlers that name it have to allow
    // for null.
    if (cleared) {
        MaskEdBox2 = new MaskDateBox(dates);
        MaskEdBox2->setObjectName(QStringLiteral("MaskEdBox2"));
        dateRow->addWidget(new QLabel(QStringLiteral("To Date :"), dates));
        dateRow->addWidget(MaskEdBox2);
    }
    MyNum2 = new QLineEdit(dates);
    MyNum2->setObjectName(QStringLiteral("MyNum2"));
    // A minus sign can be typed; it is Clear_Days_Left that refuses a negative number when the box
    // is left.
    MyNum2->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,4}")), MyNum2));
    MyNum2->setAlignment(Qt::AlignRight);
    MyNum2->setMaximumWidth(Twips(900));
    dateRow->addWidget(new QLabel(QStringLiteral("Clear Days : "), dates));
    dateRow->addWidget(MyNum2);
    dateRow->addStretch();
    outer->addWidget(dates);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    // Tab and Enter go from the boxes straight to the bank list, where the
    // keys the window's legend names work; the tabs keep their Alt letters.
    SSTab1->setFocusPolicy(Qt::NoFocus);
    auto *bankTab = new QWidget(SSTab1);
    auto *bankLayout = new QVBoxLayout(bankTab);
    DataGrid1 = new DataGrid(bankTab);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    bankLayout->addWidget(DataGrid1);
    SSTab1->addTab(bankTab, QStringLiteral("&Bank Code"));

    auto *entryTab = new QWidget(SSTab1);
    auto *entryLayout = new QGridLayout(entryTab);
    Label10 = Data_Label(entryTab);
    Label10->setObjectName(QStringLiteral("Label10"));
    entryLayout->addWidget(Label10, 0, 0, 1, 4);
    TDBGrid1 = new DataGrid(entryTab);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    entryLayout->addWidget(TDBGrid1, 1, 0, 1, 4);
    Label8 = Data_Label(entryTab);
    Label8->setObjectName(QStringLiteral("Label8"));
    entryLayout->addWidget(Label8, 2, 0, 1, 4);
    Label4 = new QLabel(m_settings.bankBalanceCaption, entryTab);
    Label5 = new QLabel(QStringLiteral("0.00"), entryTab);
    Label6 = new QLabel(m_settings.otherBalanceCaption, entryTab);
    Label7 = new QLabel(QStringLiteral("0.00"), entryTab);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label5->setObjectName(QStringLiteral("Label5"));
    Label6->setObjectName(QStringLiteral("Label6"));
    Label7->setObjectName(QStringLiteral("Label7"));
    for (QLabel *l : {Label5, Label7}) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMinimumWidth(Twips(1500));
    }
    entryLayout->addWidget(Label4, 3, 0);
    entryLayout->addWidget(Label5, 3, 1);
    entryLayout->addWidget(Label6, 3, 2);
    entryLayout->addWidget(Label7, 3, 3);
    BtnSave = new QPushButton(QStringLiteral("&Save"), entryTab);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), entryTab);
    BtnSave->setObjectName(QStringLiteral("BtnSave"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    entryLayout->addWidget(BtnSave, 4, 2);
    entryLayout->addWidget(btnCancel, 4, 3);
    SSTab1->addTab(entryTab, QStringLiteral("&Entries"));
    outer->addWidget(SSTab1, 1);

    // Close, print and the search.
    auto *buttons = new QFrame(this);
    buttons->setFrameShape(QFrame::StyledPanel);
    auto *buttonRow = new QHBoxLayout(buttons);
    BtnExit = new QPushButton(QStringLiteral("&Close"), buttons);
    CmdPrn = new QPushButton(QStringLiteral("&Print"), buttons);
    CmdSearch = new QPushButton(QStringLiteral("Searc&h"), buttons);
    CmdPrev = new QPushButton(QStringLiteral("Pre&vious"), buttons);
    CmdNext = new QPushButton(QStringLiteral("&Next"), buttons);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    CmdPrn->setObjectName(QStringLiteral("CmdPrn"));
    CmdSearch->setObjectName(QStringLiteral("CmdSearch"));
    CmdPrev->setObjectName(QStringLiteral("CmdPrev"));
    CmdNext->setObjectName(QStringLiteral("CmdNext"));
    Label1 = new QLabel(buttons);
    Label1->setObjectName(QStringLiteral("Label1"));
    Text1 = new QLineEdit(buttons);
    Text1->setObjectName(QStringLiteral("Text1"));
    // A quote would end the text the search looks for.
    Text1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^'\"]*")), Text1));
    MyNum1 = new QLineEdit(buttons);
    MyNum1->setObjectName(QStringLiteral("MyNum1"));
    MyNum1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*\\.?[0-9]*")), MyNum1));
    MyNum1->setAlignment(Qt::AlignRight);
    MyDate = new MaskDateBox(buttons);
    MyDate->setObjectName(QStringLiteral("MyDate"));
    for (QWidget *w : {static_cast<QWidget *>(BtnExit), static_cast<QWidget *>(CmdPrn), static_cast<QWidget *>(Label1),
                       static_cast<QWidget *>(Text1), static_cast<QWidget *>(MyNum1), static_cast<QWidget *>(MyDate),
                       static_cast<QWidget *>(CmdSearch), static_cast<QWidget *>(CmdPrev), static_cast<QWidget *>(CmdNext)})
        buttonRow->addWidget(w);
    outer->addWidget(buttons);
    auto *help = new QLabel(QStringLiteral("<Enter> Select / Unselect  <F5> Entry. <F9> Calculator <Col Head> Search <Esc> Exit"), this);
    help->setTextFormat(Qt::PlainText);
    outer->addWidget(help);
    resize(Twips(9800), Twips(7600));

    // F9 anywhere in the window.
    auto *calculator = new QShortcut(QKeySequence(Qt::Key_F9), this);
    calculator->setContext(Qt::WindowShortcut);
    connect(calculator, &QShortcut::activated, this, [] { Start_Calculator(); });

    // The filter gives these boxes their Enter key and the date and day boxes their checks on
    // leaving. Text1 is not among them, because it searches at each change through its own signal.
    for (QWidget *w : {static_cast<QWidget *>(MaskEdBox1), static_cast<QWidget *>(MaskEdBox2), static_cast<QWidget *>(MyNum2),
                       static_cast<QWidget *>(MyNum1), static_cast<QWidget *>(MyDate)})
        if (w)
            w->installEventFilter(this);

    // Index 1 is the Entries tab. Opening the bank hangs on the tab change, so a click, the Alt
    // letter and F5 all take the same path. When Open_Bank refuses, the window returns to the bank
    // list.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int index) {
        if (index != 1 || m_switchingTab)
            return;
        if (!Open_Bank()) {
            m_switchingTab = true;
            SSTab1->setCurrentIndex(0);
            m_switchingTab = false;
        }
    });
    connect(BtnSave, &QPushButton::clicked, this, [this] { BtnSave_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, &Bank_Recon_Window::btnCancel_Click);
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::accept);
    connect(CmdPrn, &QPushButton::clicked, this, &Bank_Recon_Window::CmdPrn_Click);
    connect(CmdSearch, &QPushButton::clicked, this, &Bank_Recon_Window::CmdSearch_Click);
    connect(CmdNext, &QPushButton::clicked, this, &Bank_Recon_Window::CmdNext_Click);
    connect(CmdPrev, &QPushButton::clicked, this, &Bank_Recon_Window::CmdPrev_Click);
    // Searches while the user types. Text in the box offers Next and Previous in place of Search;
    // an emptied box reverses that, and Search_String ignores the blank text.
    connect(Text1, &QLineEdit::textChanged, this, [this](const QString &text) {
        CmdNext->setEnabled(!text.isEmpty());
        CmdPrev->setEnabled(!text.isEmpty());
        CmdSearch->setEnabled(text.isEmpty());
        Search_String(QStringLiteral("MAIN"));
    });

    connect(DataGrid1, &DataGrid::headerClicked, this, [this](int column) { Header_Click(1, column); });
    connect(TDBGrid1, &DataGrid::headerClicked, this, [this](int column) { Header_Click(2, column); });
    connect(DataGrid1, &DataGrid::keyDown, this, &Bank_Recon_Window::Banks_KeyDown);
    connect(TDBGrid1, &DataGrid::keyDown, this, &Bank_Recon_Window::Entries_KeyDown);
    connect(TDBGrid1, &DataGrid::gotFocus, this, [this] {
        if (TDBGrid1->rowCount() > 0 && TDBGrid1->col() != Col_Bank_Date)
            TDBGrid1->setCurrentCell(qMax(0, TDBGrid1->row()), Col_Bank_Date);
    });
    // Moving the cursor to the date column raises this signal again. The test on col() ends that,
    // since the second time the column already matches.
    connect(TDBGrid1, &DataGrid::rowColChanged, this, [this](int, int) {
        const int row = TDBGrid1->row();
        if (TDBGrid1->rowCount() > 0 && row >= 0 && TDBGrid1->col() != Col_Bank_Date)
            TDBGrid1->setCurrentCell(row, Col_Bank_Date);
        // A marked row of the uncleared list takes no typing over its date,
        // however an edit would be started.
        if (m_settings.typingOverDateRefused && row >= 0 && row < m_marks.size())
            TDBGrid1->column(Col_Bank_Date).locked = m_marks.at(row).isValid() && !m_marks.at(row).isNull();
        Show_Remark();
    });
    // A date the grid took in itself (the cursor left the cell some other
    // way than by Enter) goes through the same checks as one entered.
    connect(TDBGrid1, &DataGrid::cellCommitted, this, [this](int row, int column) {
        if (column == Col_Bank_Date && row >= 0 && row < m_marks.size())
            Accept_Typed_Date(row, TDBGrid1->cellText(row, column));
    });
    // The grid calls this when it cannot take a value. In the cleared window it returns at once
    // and the grid's own report stands; in the uncleared window that report is silenced and one of
    // the messages below replaces it.
    TDBGrid1->Data_Error = [this](int code, bool &showOwnReport) {
        if (!m_settings.gridReportsSuppressed)
            return;
        showOwnReport = false;
        if (code == Grid_Error_Not_A_Date) {
            Msg_Box(With_Date_Refusal(QStringLiteral("Not Valid Date...."), TDBGrid1->currentText()), vbOKOnly, QString());
            // The mask goes first and the row is then emptied through Set_Row_Date, so that a row
            // that had a date also leaves the balance.
            TDBGrid1->column(Col_Bank_Date).editMask.clear();
            TDBGrid1->column(Col_Bank_Date).maskLiterals = false;
            if (TDBGrid1->row() >= 0)
                Set_Row_Date(TDBGrid1->row(), QVariant());
        } else {
            // A list row that cannot be written is said so, not passed over.
            Msg_Box(QStringLiteral("The entry could not be kept in the list. Please try again."), vbInformation, Title);
        }
        TDBGrid1->setFocus();
    };
}

// Runs once, after construction and before the window is shown. A database error is reported but
// does not end the load, so the window still opens, with an empty bank list if that query failed.
void Bank_Recon_Window::Form_Load()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Set_Form_Controls(this, true, false, false);
    if (QScreen *screen = QApplication::primaryScreen()) {
        const QRect r = screen->availableGeometry();
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2 + m_settings.topOffset);
    }
    try {
        Db_Load();
    } catch (const db::DbError &e) {
        // Override cursors form a stack. The wait cursor is taken off for the message and pushed
        // again, so that the one restore at the end of the method still has a cursor to remove.
        QApplication::restoreOverrideCursor();
        Msg_Box(e.text(), vbCritical, Title);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    CmdPrn->setEnabled(false);
    const QString today = Proposed_Entry_Date_Text();
    MaskEdBox1->setMaskText(today);
    if (MaskEdBox2)
        MaskEdBox2->setMaskText(today);
    MyNum2->setText(QStringLiteral("1"));
    Grid_Setting1();
    if (DataGrid1->rowCount() > 0) {
        DataGrid1->setCurrentCell(0, 0);
        DataGrid1->selectRow(0);
        // Gives the search a column before a heading has been clicked. Ac_Code is the first field
        // of the bank query, which is why the type is taken from field 0.
        Search_Field = QStringLiteral("Ac_Code");
        Field_Type = QString::number(DataGrid1->fields().value(0).type);
    }
    Search_Grid = 1;
    SSTab1->setCurrentIndex(0);
    QApplication::restoreOverrideCursor();
}

void Bank_Recon_Window::Db_Load()
{
    Grid_Table banks;
    banks.conn = &Year_Conn;
    // autotrno is fetched though no column shows it: it is the row key here, and Open_Bank reads
    // it as Bank_Id.
    banks.sql = QStringLiteral("select ac_code as Ac_Code, ac_name as Ac_Name,autotrno from Master where flgtype = 'B' order by ac_code");
    banks.keyField = QStringLiteral("autotrno");
    DataGrid1->bindTable(banks);
    // A list left by this workstation's last reconciliation has no use now.
    Clear_Bank_Rec(Year_Conn, m_owner);
}

void Bank_Recon_Window::Grid_Setting1()
{
    // Removes earlier columns before adding the two of this list, so a repeated call does not
    // double them. The bank list is for choosing only, hence the locked columns and whole-row
    // selection.
    DataGrid1->setGridColumnCount(0);
    DataGrid1->addColumn(QStringLiteral("Account Code"), QStringLiteral("Ac_Code"), Twips(2500));
    DataGrid1->addColumn(QStringLiteral("Account  Name"), QStringLiteral("Ac_Name"), Twips(3500));
    for (int c = 0; c < 2; ++c)
        DataGrid1->column(c).locked = true;
    DataGrid1->setAllowUpdate(false);
    DataGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataGrid1->applyColumns();
    for (QWidget *w : {static_cast<QWidget *>(Text1), static_cast<QWidget *>(MyNum1), static_cast<QWidget *>(MyDate),
                       static_cast<QWidget *>(Label1)})
        w->hide();
    CmdNext->setEnabled(false);
    CmdPrev->setEnabled(false);
}

void Bank_Recon_Window::Grid_Setting2()
{
    DataGrid *g = TDBGrid1;
    g->setGridColumnCount(0);
    struct Column {
        const char *caption, *field;
        int width;
        Qt::Alignment align;
        const char *format;
    };
    // The order has to follow Entry_Column, because the rest of the window addresses columns by
    // those numbers. Bank Date is seventh here and Col_Bank_Date is 6; a column put in between
    // needs its place in both.
    const Column columns[] = {
        {"Tr. Date", "tr_date", 1150, Qt::AlignCenter, ""},
        {"Our Number", "cheque_no", 1150, Qt::AlignCenter, ""},
        {"Computer No.", "mtr_no", 1350, Qt::AlignCenter, ""},
        {"Tr. Type", "typetra", 800, Qt::AlignCenter, ""},
        {"Deposit ", "debitamt", 1200, Qt::AlignRight | Qt::AlignVCenter, "0.00"},
        {"Withdrawal", "creditamt", 1200, Qt::AlignRight | Qt::AlignVCenter, "0.00"},
        {"Bank Date", "bank_date", 1500, Qt::AlignCenter, ""},
    };
    // A date column shows its whole date in the window's font.
    const int dateWidth = g->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 8;
    for (const Column &c : columns) {
        int width = Twips(c.width);
        // Applies to tr_date and bank_date. The former has 1150 twips, or 76 pixels, and gets the
        // measured text width instead when the font needs more.
        if (QLatin1String(c.field).endsWith(QLatin1String("date")))
            width = qMax(width, dateWidth);
        const int i = g->addColumn(QLatin1String(c.caption), QLatin1String(c.field), width);
        g->column(i).alignment = c.align;
        g->column(i).numberFormat = QLatin1String(c.format);
        // Only the bank date can be changed by the user; the other columns show what the list was
        // made with.
        g->column(i).locked = i != Col_Bank_Date;
    }
    g->setAllowUpdate(true);
    g->setAllowAddNew(false);
    g->setRecordSelectors(true);
    g->applyColumns();
    for (QWidget *w : {static_cast<QWidget *>(Label1), static_cast<QWidget *>(MyNum1), static_cast<QWidget *>(Text1),
                       static_cast<QWidget *>(MyDate)})
        w->hide();
    CmdNext->setEnabled(false);
    CmdPrev->setEnabled(false);
}

QDate Bank_Recon_Window::Box_Date(MaskDateBox *box) const
{
    return Date_Check::Parse(Typed_Date(box));
}

int Bank_Recon_Window::Clear_Days() const
{
    return int(Leading_Number(MyNum2->text()));
}

// True means that the flag is held, the list is made and the grid is bound. The steps run from
// those that change nothing (a selected row, valid dates) to those that do (flag, then list), so
// an early refusal leaves nothing to undo. After the flag is taken, each way out with false tries
// to release it.
bool Bank_Recon_Window::Open_Bank()
{
    if (DataGrid1->rowCount() == 0 || DataGrid1->row() < 0)
        return false;
    for (MaskDateBox *box : {MaskEdBox1, MaskEdBox2})
        if (box && !Date_Checker.IsDate(Typed_Date(box))) {
            Msg_Box(m_settings.badDateMessage, vbOKOnly, QString());
            box->setFocus();
            return false;
        }
    const bool cleared = m_settings.mode == Recon_Mode::Cleared;
    // The uncleared list has no lower limit: it passes a null first date and uses its only box as
    // the last one. The cleared list uses both boxes.
    const QDate from = cleared ? Box_Date(MaskEdBox1) : QDate();
    const QDate to = cleared ? Box_Date(MaskEdBox2) : Box_Date(MaskEdBox1);
    const int bankRow = DataGrid1->row();
    Bank_Id = DataGrid1->fieldValue(bankRow, QStringLiteral("autotrno")).toInt();
    m_bankCode = db::Recordset::toText(DataGrid1->fieldValue(bankRow, QStringLiteral("Ac_Code")));
    m_bankName = db::Recordset::toText(DataGrid1->fieldValue(bankRow, QStringLiteral("Ac_Name")));
    // Tells the handler below whether the flag is ours. An error inside Take_Bank_Flag leaves this
    // false, so a flag that belongs to another user is not released by mistake.
    bool flagHeld = false;
    try {
        switch (Take_Bank_Flag(Year_Conn, Bank_Id)) {
        case Bank_Flag::Missing:
            Msg_Box(QStringLiteral("No Data Found in this Company"), vbInformation, Title);
            return false;
        case Bank_Flag::Held:
            Msg_Box(QStringLiteral("Sorry !! Another User Exists in Same Bank....."), vbInformation, Title);
            return false;
        case Bank_Flag::Taken:
            break;
        }
        flagHeld = true;
        Search_Grid = 2;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const int rows = Make_Bank_Rec(Year_Conn, m_owner, m_settings.mode, Bank_Id, from, to);
        // Without entries the flag goes back at once and the user stays in the bank list. flagHeld
        // is cleared only after the release, so if the release throws, the handler tries it once
        // more.
        if (rows == 0) {
            Release_Bank_Flag(Year_Conn, Bank_Id);
            flagHeld = false;
            QApplication::restoreOverrideCursor();
            Msg_Box(QStringLiteral("No Cheques Pending....."), vbInformation, Title);
            DataGrid1->setFocus();
            return false;
        }
        Calculate_Balance();
        Grid_Setting2();
        Bind_Entries();
        QApplication::restoreOverrideCursor();
    } catch (const db::DbError &e) {
        QApplication::restoreOverrideCursor();
        if (flagHeld) {
            try {
                Release_Bank_Flag(Year_Conn, Bank_Id);
            } catch (const db::DbError &) {
                // The flag stays until the lock reset; the error below says why.
            }
        }
        Msg_Box(e.text(), vbCritical, Title);
        return false;
    }
    // From here done() and Cancel know that there is a flag to release. The date boxes are
    // disabled because the list was made for those dates, and Close because a bank is meant to be
    // left by Save or Cancel.
    Bank_Is_Open = true;
    for (QWidget *w : {static_cast<QWidget *>(MaskEdBox1), static_cast<QWidget *>(MaskEdBox2), static_cast<QWidget *>(BtnExit)})
        if (w)
            w->setEnabled(false);
    CmdPrn->setEnabled(true);
    SSTab1->setTabEnabled(0, false);
    Label10->setText(QStringLiteral("  For the Bank Account : ") + m_bankCode + QStringLiteral("  -  ") + m_bankName);
    TDBGrid1->setFocus();
    return true;
}

void Bank_Recon_Window::Bind_Entries()
{
    Grid_Table list;
    // On the connection that made the list: its rows are that session's.
    list.conn = &Year_Conn;
    list.sql = Bank_Rec_Rows_Sql(m_owner);
    list.table = Bank_Rec_Table();
    list.keyField = QStringLiteral("id");
    list.writeCondition = Bank_Rec_Owner(m_owner);
    TDBGrid1->bindTable(list);
    // One mark for each grid row, in the same order: the date last accepted for it. The cell may
    // hold something half typed, so the mark is what a refusal goes back to and what tells whether
    // the balance already counts the row.
    m_marks.resize(TDBGrid1->rowCount());
    for (int r = 0; r < m_marks.size(); ++r)
        m_marks[r] = TDBGrid1->fieldValue(r, QStringLiteral("bank_date"));
    if (TDBGrid1->rowCount() > 0)
        TDBGrid1->setCurrentCell(0, Col_Bank_Date);
    // The lock belongs to the whole column and not to a cell, so it describes the current row
    // only. It is set for row 0 here and again whenever the cursor moves.
    if (m_settings.typingOverDateRefused && !m_marks.isEmpty())
        TDBGrid1->column(Col_Bank_Date).locked = m_marks.at(0).isValid() && !m_marks.at(0).isNull();
    Show_Remark();
}

void Bank_Recon_Window::Calculate_Balance()
{
    // The labels change their meaning with the mode. Uncleared shows the bank's balance in Label5
    // and ours in Label7; cleared shows the opening balance in Label5 and the closing one in
    // Label7.
    if (m_settings.mode == Recon_Mode::Uncleared) {
        Our_Bal = 0;
        Bank_Bal = 0;
        const Uncleared_Balances b = Calculate_Uncleared_Balances(Year_Conn, Bank_Id, Box_Date(MaskEdBox1));
        // When the bank is not found Op_Bal keeps its earlier value, while the two balances on
        // show are overwritten in any case.
        if (b.bankFound)
            Op_Bal = b.opBal;
        Our_Bal = b.ourBal;
        Bank_Bal = b.bankBal;
        Label5->setText(Money(Bank_Bal));
        Label7->setText(Money(Our_Bal));
    } else {
        const Cleared_Balances b = Calculate_Cleared_Balances(Year_Conn, m_owner, Bank_Id, Box_Date(MaskEdBox1));
        Bank_Op_Bal = b.bankOpBal;
        Bank_Cl_Bal = b.bankClBal;
        Label5->setText(Money(Bank_Op_Bal));
        Label7->setText(Money(Bank_Cl_Bal));
    }
}

// Gives a reference, so that Set_Row_Date can add to whichever balance the mode moves.
// Show_Bank_Side_Balance has to make the same choice of mode for its label.
double &Bank_Recon_Window::Bank_Side_Balance()
{
    return m_settings.mode == Recon_Mode::Uncleared ? Bank_Bal : Bank_Cl_Bal;
}

void Bank_Recon_Window::Show_Bank_Side_Balance()
{
    (m_settings.mode == Recon_Mode::Uncleared ? Label5 : Label7)->setText(Money(Bank_Side_Balance()));
}

void Bank_Recon_Window::Show_Remark()
{
    const int r = TDBGrid1->row();
    // With no valid current row the remark is emptied, so that it does not go on showing the text
    // of another entry.
    Label8->setText(r >= 0 && r < TDBGrid1->rowCount() ? db::Recordset::toText(TDBGrid1->fieldValue(r, QStringLiteral("Remark")))
                                                       : QString());
}

// Every change of a row's clearing date goes through here, so the
// bank-side balance always follows what the rows hold.
void Bank_Recon_Window::Set_Row_Date(int row, const QVariant &date)
{
    if (row < 0 || row >= m_marks.size())
        return;
    // Has to be read before m_marks is overwritten below; comparing the old state with the new
    // decides whether the balance moves.
    const bool wasMarked = m_marks.at(row).isValid() && !m_marks.at(row).isNull();
    const bool marked = date.isValid() && !date.isNull();
    TDBGrid1->setCellValue(row, Col_Bank_Date, date);
    m_marks[row] = date;
    // Only for the current row, since the column's lock would otherwise describe a row the cursor
    // is not on.
    if (m_settings.typingOverDateRefused && row == TDBGrid1->row())
        TDBGrid1->column(Col_Bank_Date).locked = marked;
    // Only a step between dated and undated counts. With a balance of 1000.00 and a row amount of
    // 250.00, dating the row gives 1250.00 and clearing it gives 1000.00 again, while changing its
    // date from the 5th to the 6th leaves the balance as it is.
    if (wasMarked != marked) {
        const double amount = Bank_Row_Amount(TDBGrid1->fieldValue(row, QStringLiteral("debitamt")),
                                              TDBGrid1->fieldValue(row, QStringLiteral("creditamt")));
        Bank_Side_Balance() += marked ? amount : -amount;
        Show_Bank_Side_Balance();
    }
}

// The callers have checked that row is within m_marks. The date being removed must itself pass the
// year lock; if it does not, writing the mark back undoes what was typed in the cell.
void Bank_Recon_Window::Unmark(int row)
{
    if (!Check_Year_Lock(m_marks.at(row))) {
        Set_Row_Date(row, m_marks.at(row));
        return;
    }
    // Entries_KeyDown puts the mask on again at the next key in an empty cell.
    TDBGrid1->column(Col_Bank_Date).editMask.clear();
    TDBGrid1->column(Col_Bank_Date).maskLiterals = false;
    Set_Row_Date(row, QVariant());
}

// Reached from Enter and from the grid's own commit, so both follow the same rules. Empty text
// removes the date; otherwise the old date must be free of the year lock, the new text must be a
// date, and that date must be free too. A refusal puts the earlier date back, or empties the cell
// if there was none.
void Bank_Recon_Window::Accept_Typed_Date(int row, const QString &text)
{
    if (row < 0 || row >= m_marks.size())
        return;
    const QVariant before = m_marks.at(row);
    const bool replacing = before.isValid() && !before.isNull();
    if (text.trimmed().isEmpty()) {
        if (replacing)
            Unmark(row);
        else
            Set_Row_Date(row, QVariant());
        return;
    }
    // A date typed over a cleared one must be free to change too.
    if (replacing && !Check_Year_Lock(before)) {
        Set_Row_Date(row, before);
        return;
    }
    if (!Date_Checker.IsDate(text.trimmed())) {
        TDBGrid1->column(Col_Bank_Date).editMask.clear();
        TDBGrid1->column(Col_Bank_Date).maskLiterals = false;
        Set_Row_Date(row, replacing ? before : QVariant());
        return;
    }
    QDate date = Date_Check::Parse(text.trimmed());
    if (!Check_Year_Lock(date)) {
        Set_Row_Date(row, replacing ? before : QVariant());
        return;
    }
    const QDate trDate = Cell_Date(TDBGrid1->fieldValue(row, QStringLiteral("tr_date")));
    // A date before the transaction is replaced and not merely refused. For an entry of 10/04/2024
    // with 2 clear days, typing 08/04/2024 gives the message and then 12/04/2024. The transaction
    // date itself is accepted.
    if (date < trDate) {
        Msg_Box(QStringLiteral("Clear Date Must be Greter than Transaction Date..."), vbOKOnly, QString());
        date = trDate.addDays(Clear_Days());
    }
    Set_Row_Date(row, date);
}

void Bank_Recon_Window::Entries_KeyDown(int keyCode, int)
{
    // Keys arrive as Windows virtual-key numbers: 120 is F9 and 13 is Enter.
    if (keyCode == 120) {
        Start_Calculator();
        return;
    }
    const int row = TDBGrid1->row();
    if (row < 0 || row >= m_marks.size())
        return;
    Grid_Column &dateColumn = TDBGrid1->column(Col_Bank_Date);
    const QString text = TDBGrid1->currentText();
    // Enter is left out of the lock because it is the key that takes a date off again further
    // down.
    if (m_settings.typingOverDateRefused && !text.isEmpty() && keyCode != 13)
        dateColumn.locked = true;
    // A date is typed into the mask; where typing over a date is allowed, a
    // new date replaces the old one in the mask too.
    if (text.isEmpty() || !m_settings.typingOverDateRefused) {
        dateColumn.locked = false;
        dateColumn.editMask = Date_Mask;
        dateColumn.maskLiterals = true;
    }
    // Other keys only prepare the lock and the mask above. Enter in the date column goes on to
    // change the row.
    if (keyCode != 13 || TDBGrid1->col() != Col_Bank_Date) {
        Search_Grid = 2;
        return;
    }
    // Enter has four outcomes. An empty cell is dated, an impossible date still being edited is
    // refused and stays, other text being edited or not yet accepted is checked, and an accepted
    // date that is not being edited is removed. Pressing Enter twice on an undated row therefore
    // dates it and clears it again.
    const bool marked = m_marks.at(row).isValid() && !m_marks.at(row).isNull();
    if (text.isEmpty()) {
        // Marked with the transaction date and the clear days.
        const QDate trDate = Cell_Date(TDBGrid1->fieldValue(row, QStringLiteral("tr_date")));
        // An entry of 30/04/2024 with 1 clear day is dated 01/05/2024; with 0 days it gets its own
        // transaction date. The year lock is asked about the resulting date, not the
        // transaction's.
        const QDate dated = trDate.addDays(Clear_Days());
        if (!Check_Year_Lock(dated))
            return;
        Set_Row_Date(row, dated);
    } else if (TDBGrid1->isEditing() && !Date_Text_Refusal(text).isEmpty()) {
        // A whole date that does not exist (31/04) is named and stays typed,
        // for the clerk to correct; emptied, it was lost without a word.
        Msg_Box(With_Date_Refusal(QStringLiteral("Not Valid Date...."), text), vbOKOnly, QString());
        // Keeps the grid from acting on the same Enter after this handler, which would end the
        // edit.
        TDBGrid1->swallowKey();
        Search_Grid = 2;
        return;
    } else if (TDBGrid1->isEditing() || !marked) {
        Accept_Typed_Date(row, text);
    } else {
        Unmark(row);
        Search_Grid = 2;
        return;
    }
    TDBGrid1->setFocus();
    Search_Grid = 2;
}

// updateRow comes first, to finish the edit in the current row; the loop then writes the rows
// still marked as changed and stops at the first failure. On false neither Save nor Print goes on,
// so they do not work from a list that lags behind the grid.
bool Bank_Recon_Window::Write_Pending_Rows()
{
    TDBGrid1->updateRow();
    for (int r = 0; r < TDBGrid1->rowCount(); ++r)
        if (TDBGrid1->rowChanged(r) && !TDBGrid1->writeRow(r))
            return false;
    return true;
}

// The counterpart of the last part of Open_Bank: enables what that disabled and returns to the
// first tab. It does not touch the bank's flag, so callers deal with that beforehand.
void Bank_Recon_Window::Reset_To_Bank_List()
{
    Bank_Is_Open = false;
    for (QWidget *w : {static_cast<QWidget *>(MaskEdBox1), static_cast<QWidget *>(MaskEdBox2), static_cast<QWidget *>(BtnExit)})
        if (w)
            w->setEnabled(true);
    SSTab1->setTabEnabled(0, true);
    CmdPrn->setEnabled(false);
    m_switchingTab = true;
    SSTab1->setCurrentIndex(0);
    m_switchingTab = false;
    DataGrid1->setFocus();
}

bool Bank_Recon_Window::BtnSave_Click()
{
    if (!Bank_Is_Open)
        return false;
    // No writes nothing: the marks stay in the list and the bank stays open.
    if (Msg_Box(m_settings.saveQuestion, vbYesNo + vbQuestion, Title) != vbYes)
        return false;
    // Save_Bank_Marks receives the owner, the mode and the bank but nothing from the grid, so what
    // the user entered has to be in the list table before it runs.
    if (!Write_Pending_Rows())
        return false;
    Recon_Save_Result result;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        result = Save_Bank_Marks(Year_Conn, m_owner, m_settings.mode, Bank_Id);
    } catch (const db::DbError &e) {
        // The wait cursor comes off before the message. After an error the method leaves without
        // resetting the window, so the bank stays open with its marks and saving can be tried
        // again.
        QApplication::restoreOverrideCursor();
        Msg_Box(e.text(), vbCritical, Title);
        return false;
    }
    QApplication::restoreOverrideCursor();
    Reset_To_Bank_List();
    // Skipped entries do not make the save fail: the window is already back at the bank list, and
    // the result is still true.
    if (result.skipped > 0)
        Msg_Box(QString::number(result.skipped) + QStringLiteral(" entries were changed by another user and were not saved"),
                vbInformation, Title);
    return true;
}

// Drops the marks simply by not calling Save_Bank_Marks. If the flag cannot be released the bank
// stays open, so that Bank_Is_Open remains true and a second Cancel, or closing, tries again.
void Bank_Recon_Window::btnCancel_Click()
{
    if (!Bank_Is_Open)
        return;
    try {
        Release_Bank_Flag(Year_Conn, Bank_Id);
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbCritical, Title);
        return;
    }
    Reset_To_Bank_List();
}

void Bank_Recon_Window::CmdPrn_Click()
{
    // Writing the pending rows first brings dates that are entered but not yet saved into the
    // statement.
    if (!Bank_Is_Open || !Write_Pending_Rows())
        return;
    const bool cleared = m_settings.mode == Recon_Mode::Cleared;
    // The report takes its input from shared variables and not from arguments, so the key, the
    // caption and the statement values must all be set before Show_Report.
    Report_Key = m_settings.reportKey;
    Bank_Caption = QStringLiteral("For the Bank ") + m_bankCode + QStringLiteral(" - ") + m_bankName;
    Bank_Statement.owner = m_owner;
    Bank_Statement.balance = cleared ? Bank_Cl_Bal : Bank_Bal;
    Bank_Statement.withOpening = cleared;
    Bank_Statement.openingBalance = cleared ? Bank_Op_Bal : 0;
    try {
        Report_Instance(QStringLiteral("BankConU")).setFormulaText(15, m_settings.statementHeading);
    } catch (const report::ReportError &e) {
        Msg_Box(e.text(), vbCritical, Title);
        return;
    }
    // Held in a named local so that it lives until Show_Report has returned; an unnamed temporary
    // would be destroyed at the end of this line.
    const RepForm::Told_In_Edit named = RepForm::Name_Documents_In_Edit(Bank_Rec_Holds(m_settings.mode, Bank_Id));
    RepForm::Show_Report(this);
}

// QDialog brings accept, reject and Esc here, so the flag is also released when the user leaves by
// Esc while Close is disabled. Errors are reported or passed over but do not keep the window from
// closing.
void Bank_Recon_Window::done(int result)
{
    if (Bank_Is_Open) {
        try {
            Release_Bank_Flag(Year_Conn, Bank_Id);
        } catch (const db::DbError &e) {
            Msg_Box(e.text(), vbCritical, Title);
        }
        Bank_Is_Open = false;
    }
    try {
        Clear_Bank_Rec(Year_Conn, m_owner);
    } catch (const db::DbError &) {
        // A list left behind is emptied by this workstation's next one.
    }
    QDialog::done(result);
}

// ---- the bank list's keys and the boxes -------------------------------------------

void Bank_Recon_Window::Banks_KeyDown(int keyCode, int shift)
{
    if (keyCode == 120) {
        Start_Calculator();
        return;
    }
    // 4 is the Alt bit of the shift state, so this is Alt+S on the bank list. The key is swallowed
    // so that the grid does not act on it as well.
    if (keyCode == 'S' && shift == 4) {
        DataGrid1->swallowKey();
        Choose_Search_Column(1, DataGrid1->col(), true);
    }
    Search_Grid = 1;
    // 116 is F5. It only changes the tab, and the tab's handler opens the bank. Where rows are not
    // required, an empty list still switches, Open_Bank refuses and the tab returns.
    if (keyCode == 116 && (!m_settings.f5NeedsRows || DataGrid1->rowCount() > 0))
        SSTab1->setCurrentIndex(1);
}

bool Bank_Recon_Window::Date_Box_Left(MaskDateBox *box)
{
    if (!Date_Checker.IsDate(Typed_Date(box))) {
        Msg_Box(m_settings.badDateMessage, vbOKOnly, QString());
        box->setFocus();
        return false;
    }
    // Rewrites a short entry in full: "5_/4_/2024" becomes "05/04/2024". The other code then finds
    // a complete date in the box.
    box->setMaskText(Date_Check::Parse(Typed_Date(box)).toString(QStringLiteral("dd/MM/yyyy")));
    return true;
}

bool Bank_Recon_Window::Clear_Days_Left()
{
    // Only a negative number is refused. Zero passes and dates entries with their own transaction
    // date.
    if (Leading_Number(MyNum2->text()) < 0) {
        Msg_Box(QStringLiteral("Must be Greter than 1..."), vbOKOnly, QString());
        MyNum2->setFocus();
        return false;
    }
    return true;
}

bool Bank_Recon_Window::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<MaskDateBox *>(watched);
    const bool dateBox = box && (box == MaskEdBox1 || box == MaskEdBox2);
    if (event->type() == QEvent::FocusIn && (dateBox || watched == MyNum2 || watched == MyNum1)) {
        Select_On_Focus(static_cast<QLineEdit *>(watched), static_cast<QFocusEvent *>(event)->reason());
    }
    // The visibility test keeps the checks from running while the window is hidden or closing,
    // when a message about a date would only be in the way.
    if (event->type() == QEvent::FocusOut && isVisible()) {
        const auto *leaving = static_cast<QFocusEvent *>(event);
        if (dateBox)
            Run_Leave_Check(box, leaving, [this, box] { return Date_Box_Left(box); });
        else if (watched == MyNum2)
            Run_Leave_Check(MyNum2, leaving, [this] { return Clear_Days_Left(); });
        // When a failed check has given the focus back to the box, the event is stopped here, so
        // that the box does not handle the loss of a focus it has again.
        if ((dateBox || watched == MyNum2) && Has_Focus_Back(static_cast<QWidget *>(watched)))
            return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter moves on as Tab does. Returning true also keeps the key from QDialog, where Enter
        // would press a default button.
        if (enter && dateBox) {
            focusNextChild();
            return true;
        }
        if (enter && watched == MyNum2) {
            if (m_settings.clearDaysEnterToList)
                DataGrid1->setFocus();
            else
                focusNextChild();
            return true;
        }
        if (enter && watched == MyNum1) {
            CmdNext->setEnabled(true);
            CmdPrev->setEnabled(true);
            CmdSearch->setEnabled(false);
            Search_Number(QStringLiteral("MAIN"));
            return true;
        }
        if (watched == MyDate) {
            if (enter) {
                if (!Date_Checker.IsDate(Typed_Date(MyDate))) {
                    Msg_Box(QStringLiteral("Invalid Date"), vbOKOnly, QString());
                    MyDate->setMaskText(Blank_Masked_Date);
                    MyDate->setFocus();
                    return true;
                }
                MyDate->setMaskText(Date_Check::Parse(Typed_Date(MyDate)).toString(QStringLiteral("dd/MM/yyyy")));
                Search_Date(QStringLiteral("MAIN"));
            }
            // Any key in the date box makes Next and Previous available, but only Enter is
            // consumed; the others return false and reach the box for typing.
            CmdNext->setEnabled(true);
            CmdPrev->setEnabled(true);
            CmdSearch->setEnabled(false);
            return enter;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- finding rows -------------------------------------------------------------------

DataGrid *Bank_Recon_Window::Searched_Grid() const
{
    // Any value other than 2 means the bank list, so the search has a grid before anything was
    // opened.
    return Search_Grid == 2 ? TDBGrid1 : DataGrid1;
}

// Serves a click on a heading and, with byKey, the Alt+S key. Both take the field's type to choose
// one of three search boxes. The click starts over, with an emptied box, a label and Search
// enabled; the key keeps what the box held and enables Next and Previous.
void Bank_Recon_Window::Choose_Search_Column(int grid, int column, bool byKey)
{
    DataGrid *g = grid == 2 ? TDBGrid1 : DataGrid1;
    if (!byKey && g->rowCount() == 0)
        return;
    // Turns the grid's column into an index of the query's fields, which need not have the same
    // order. The bounds test covers a column that has no field.
    const int field = g->arrayColumn(column);
    if (field < 0 || field >= g->fields().size()) {
        if (byKey) {
            Msg_Box(QStringLiteral("Select Any one Field"), vbInformation, Title);
            g->setFocus();
        }
        return;
    }
    Field_Type = QString::number(g->fields().at(field).type);
    Search_Field = g->fields().at(field).name;
    if (byKey) {
        CmdPrev->setEnabled(true);
        CmdNext->setEnabled(true);
        Label1->hide();
    } else {
        if (g->rowCount() > 0 && g->row() >= 0)
            g->setCurrentCell(g->row(), column);
        CmdPrev->setEnabled(false);
        CmdNext->setEnabled(false);
    }
    for (QWidget *w : {static_cast<QWidget *>(MyNum1), static_cast<QWidget *>(Text1), static_cast<QWidget *>(MyDate)})
        w->hide();
    QWidget *box = nullptr;
    switch (Column_Class_Of(Field_Type.toInt(), false)) {
    case Column_Class::Text:
        Search_Kind = QStringLiteral("S");
        if (!byKey) {
            // Clearing the box would otherwise raise textChanged, whose handler switches the
            // buttons while they are being set here.
            const QSignalBlocker quiet(Text1);
            Text1->clear();
        }
        box = Text1;
        break;
    case Column_Class::Date:
        Search_Kind = QStringLiteral("D");
        if (!byKey)
            MyDate->setMaskText(Blank_Masked_Date);
        box = MyDate;
        break;
    case Column_Class::Number:
        Search_Kind = QStringLiteral("I");
        if (!byKey)
            MyNum1->setText(QStringLiteral("0.00"));
        box = MyNum1;
        break;
    case Column_Class::None:
        break;
    }
    if (box) {
        box->show();
        box->setFocus();
    }
    if (!byKey) {
        Label1->setText(QStringLiteral(" Search For ") + g->column(column).caption);
        Label1->show();
        CmdSearch->setEnabled(true);
        CmdNext->setEnabled(false);
        CmdPrev->setEnabled(false);
    }
    Search_Grid = grid;
}

void Bank_Recon_Window::Header_Click(int grid, int column)
{
    Choose_Search_Column(grid, column, false);
}

void Bank_Recon_Window::Search_String(const QString &mode)
{
    if (Text1->text().trimmed().isEmpty())
        return;
    Run_Search(QStringLiteral("S"), mode);
}

void Bank_Recon_Window::Search_Number(const QString &mode)
{
    if (MyNum1->text().trimmed().isEmpty())
        return;
    // The box is rewritten with two decimals before the search, so "12.5" reads "12.50" and shows
    // what is compared.
    MyNum1->setText(Money(Leading_Number(MyNum1->text())));
    Run_Search(QStringLiteral("I"), mode);
}

void Bank_Recon_Window::Search_Date(const QString &mode)
{
    Run_Search(QStringLiteral("D"), mode);
}

// Turns the kind into a test for a single cell and lets Find_Row walk the rows in the direction
// the mode names, from the current row. The field is looked up by name in the grid being searched,
// so a name left over from the other grid gives -1 and ends as not found.
void Bank_Recon_Window::Run_Search(const QString &kind, const QString &mode)
{
    DataGrid *g = Searched_Grid();
    if (g->rowCount() == 0)
        return;
    Search_Start = qMax(0, g->row());
    const int field = g->fieldIndex(Search_Field);
    int found = -1;
    if (field >= 0) {
        std::function<bool(const QVariant &)> passes;
        if (kind == QLatin1String("S")) {
            const QString sought = Text1->text().trimmed();
            passes = [sought](const QVariant &v) { return Cell_Matches(v, sought, Match_Rule::Contains, true); };
        } else if (kind == QLatin1String("I")) {
            const double sought = Leading_Number(MyNum1->text());
            passes = [sought](const QVariant &v) {
                // Compares the amounts as two-decimal texts, so 100.004 is found by 100.00; empty
                // cells match no number, not even zero.
                return v.isValid() && !v.isNull() && Money(v.toDouble()) == Money(sought);
            };
        } else {
            // The empty mask looks for rows without a date.
            const bool blank = MyDate->isBlank();
            const QDate sought = Date_Check::Parse(Typed_Date(MyDate));
            passes = [blank, sought](const QVariant &v) {
                if (blank)
                    return !v.isValid() || v.isNull();
                // The validity test is needed because two invalid QDates compare as equal, and a
                // cell without a date would otherwise match a sought date that could not be read.
                return Cell_Date(v).isValid() && Cell_Date(v) == sought;
            };
        }
        found = Find_Row(*g->array(), field, mode, Search_Start, passes);
    }
    const int column = qMax(0, g->col());
    if (found < 0) {
        // Returns to the row the search began on. selectRow can move the current cell to another
        // column, so the cell is set again after it.
        g->setCurrentCell(Search_Start, column);
        g->selectRow(Search_Start);
        g->setCurrentCell(Search_Start, column);
        Msg_Box(QStringLiteral("Not Found ......!"), vbOKOnly, QString());
    } else {
        g->setCurrentCell(found, column);
        if (g == DataGrid1)
            g->selectRow(found);
    }
    g->refresh();
}

void Bank_Recon_Window::CmdSearch_Click()
{
    DataGrid *g = Searched_Grid();
    if (g->rowCount() == 0) {
        Msg_Box(QStringLiteral("No Records to Search...."), vbOKOnly, QString());
        return;
    }
    // Search works on the column the cursor is in, which may differ from the heading clicked last,
    // so type and field name are taken afresh here.
    const int field = g->arrayColumn(g->col());
    if (field < 0 || field >= g->fields().size()) {
        Msg_Box(QStringLiteral("Select Any one Field"), m_settings.searchFieldBoxTitled ? vbInformation : vbOKOnly,
                m_settings.searchFieldBoxTitled ? Title : QString());
        g->setFocus();
        return;
    }
    Field_Type = QString::number(g->fields().at(field).type);
    Search_Field = g->fields().at(field).name;
    CmdSearch->setEnabled(false);
    // The box that is visible and filled decides which search runs. With an empty text or number
    // box nothing is searched, and the code below still shows the box that suits the column.
    if (Text1->isVisible() && !Text1->text().isEmpty()) {
        Search_String(QStringLiteral("MAIN"));
    } else if (MyNum1->isVisible() && !MyNum1->text().trimmed().isEmpty()) {
        Search_Number(QStringLiteral("MAIN"));
    } else if (MyDate->isVisible()) {
        if (!Date_Checker.IsDate(Typed_Date(MyDate))) {
            Msg_Box(QStringLiteral("Invalid Date"), vbOKOnly, QString());
            MyDate->setMaskText(Blank_Masked_Date);
            MyDate->setFocus();
            return;
        }
        MyDate->setMaskText(Date_Check::Parse(Typed_Date(MyDate)).toString(QStringLiteral("dd/MM/yyyy")));
        Search_Date(QStringLiteral("MAIN"));
    }
    CmdPrev->setEnabled(true);
    CmdNext->setEnabled(true);
    for (QWidget *w : {static_cast<QWidget *>(MyNum1), static_cast<QWidget *>(Text1), static_cast<QWidget *>(MyDate)})
        w->hide();
    QWidget *box = nullptr;
    switch (Column_Class_Of(Field_Type.toInt(), false)) {
    case Column_Class::Text: Search_Kind = QStringLiteral("S"); box = Text1; break;
    case Column_Class::Date: Search_Kind = QStringLiteral("D"); box = MyDate; break;
    case Column_Class::Number: Search_Kind = QStringLiteral("I"); box = MyNum1; break;
    case Column_Class::None: break;
    }
    if (box) {
        box->show();
        box->setFocus();
    }
    Label1->setText(QStringLiteral(" Search For ") + g->column(qMax(0, g->col())).caption);
    Label1->show();
}

void Bank_Recon_Window::CmdNext_Click()
{
    // Repeats the search of the kind chosen last, from the current row. Before a kind has been
    // chosen none of the tests match and the button does nothing.
    if (Search_Kind == QLatin1String("S"))
        Search_String(QStringLiteral("NEXT"));
    else if (Search_Kind == QLatin1String("I"))
        Search_Number(QStringLiteral("NEXT"));
    else if (Search_Kind == QLatin1String("D"))
        Search_Date(QStringLiteral("NEXT"));
}

void Bank_Recon_Window::CmdPrev_Click()
{
    // The same three kinds as in CmdNext_Click with the other direction; a new kind of search has
    // to be added to both.
    if (Search_Kind == QLatin1String("S"))
        Search_String(QStringLiteral("PREV"));
    else if (Search_Kind == QLatin1String("I"))
        Search_Number(QStringLiteral("PREV"));
    else if (Search_Kind == QLatin1String("D"))
        Search_Date(QStringLiteral("PREV"));
}

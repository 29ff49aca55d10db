/*
 * Lets the user enter a party's opening bills in a grid and compares their total with the party's
 * opening balance. Load_Party finds the party, takes a hold on it and copies its bills into
 * Bill_Rows, the array the grid shows. From there Leave_Cell checks a cell as the cursor leaves
 * it, and Write_Row stores the whole row at once, so there is no separate save step.
 * Locked_Party_Id ties this together: while it is 0 Write_Row stores nothing, so pending rows have
 * to be written before Leave_Party gives the hold up. Form_Load has to run before a party is
 * loaded, because it binds the grid to the array.
 */
#include "vouchers/OpeningBill.h"

#include "core/calculator.h"
#include "core/helpers.h"
#include "core/rightsgate.h"
#include "core/session.h"
#include "lookup/request.h"
#include "platform/datalabel.h"
#include "platform/leavecheck.h"
#include "platform/msgbox.h"
#include "platform/numbox.h"
#include "records/formsetup.h"
#include "schema/tables.h"
#include "vouchers/billwise.h"
#include "vouchers/lines.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Qt keeps override cursors on a stack, so each set needs its own restore. Tying the pair to a
// scope keeps them matched on early returns and when a database error is thrown.
struct Hourglass {
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
};

// An invalid date becomes an empty cell, which is what Insert_Row and CmdExit_Click look for to
// recognise a row not yet filled in. A valid one takes ten characters, such as 05/04/2024 for 5
// April, matching the length limit of the date column.
QString Date_Cell(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace

// Builds and wires the widgets but gives the grid neither columns nor data; Form_Load does that
// afterwards.
OpeningBill::OpeningBill(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OpeningBill"));
    setWindowTitle(QStringLiteral("Opening Bill Entry"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QGridLayout;
    layout->addLayout(top);
    top->addWidget(new QLabel(QStringLiteral("Party Code :"), this), 0, 0);
    TAC_Code = new QLineEdit(this);
    TAC_Code->setObjectName(QStringLiteral("TAC_Code"));
    // The limit comes from the declared width of the database column. QLineEdit also cuts text set
    // by code to this length, so a code put in by Party_Lookup is held to it too.
    TAC_Code->setMaxLength(schema::Declared_Width(QStringLiteral("Master"), QStringLiteral("AC_Code")));
    top->addWidget(TAC_Code, 0, 1);
    Command1 = new QPushButton(QStringLiteral(".."), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter pressed elsewhere
    // in the window could click them.
    Command1->setAutoDefault(false);
    Command1->setMaximumWidth(Command1->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
    top->addWidget(Command1, 0, 2);
    LedName = Data_Label(QStringLiteral("Party Name"), this);
    LedName->setObjectName(QStringLiteral("LedName"));
    top->addWidget(LedName, 0, 3, 1, 3);
    top->addWidget(new QLabel(QStringLiteral("Opening Balance :"), this), 1, 0);
    LOpBal = new QLabel(QStringLiteral("0.00"), this);
    LOpBal->setObjectName(QStringLiteral("LOpBal"));
    top->addWidget(LOpBal, 1, 1);
    top->addWidget(new QLabel(QStringLiteral("Opening Bill  :"), this), 1, 3);
    LBillAmt = new QLabel(QStringLiteral("0.00"), this);
    LBillAmt->setObjectName(QStringLiteral("LBillAmt"));
    top->addWidget(LBillAmt, 1, 4);
    top->setColumnStretch(5, 1);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::Box);
    auto *frame = new QVBoxLayout(Frame1);
    TDBOpBill = new DataGrid(Frame1);
    TDBOpBill->setObjectName(QStringLiteral("TDBOpBill"));
    frame->addWidget(TDBOpBill);
    layout->addWidget(Frame1, 1);
    // The grid stays out of sight until Load_Party succeeds. Grid_Shows_Rows reads this hidden
    // state to tell whether a party's bills are on show.
    Frame1->hide();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    CmdExit = new QPushButton(QStringLiteral("E&xit"), this);
    CmdExit->setObjectName(QStringLiteral("CmdExit"));
    CmdExit->setAutoDefault(false);
    buttons->addWidget(CmdExit);
    layout->addLayout(buttons);

    connect(Command1, &QPushButton::clicked, this, [this] { Party_Lookup(); });
    connect(CmdExit, &QPushButton::clicked, this, [this] { CmdExit_Click(); });
    // textEdited fires for the user's typing but not for setText or clear. Load_Party can
    // therefore empty the box without setting off Party_Text_Changed, while Party_Lookup has to
    // call it itself.
    connect(TAC_Code, &QLineEdit::textEdited, this, [this] { Party_Text_Changed(); });
    connect(TDBOpBill, &DataGrid::keyDown, this, [this](int code, int shift) { TDBOpBill_KeyDown(code, shift); });
    TDBOpBill->Before_Cell_Move = [this](int fromRow, int fromColumn, int, int) { return Leave_Cell(fromRow, fromColumn); };
    // Runs for a typed character and returns whether the column takes it. Typing also ends the
    // allowance Row_Insert_Flag gives to a fresh row. Quote marks are refused before the column
    // rules are looked at, so they are barred from bill numbers as well.
    TDBOpBill->Key_Filter = [this](int column, QChar typed) {
        Row_Insert_Flag = false;
        if (typed == QLatin1Char('\'') || typed == QLatin1Char('"'))
            return false;
        if (column == Op_Amount)
            return typed.isDigit() || typed == QLatin1Char('.') || typed == QLatin1Char('-');
        if (column == Op_Purchase || column == Op_Credit_Days)
            return typed.isDigit();
        if (column == Op_Date)
            return typed.isDigit() || typed == QLatin1Char('/');
        return true;
    };
    // The filter sees these widgets' events before they do, which is how F9 works from each of
    // them and how the code box gets its F10, Enter and focus handling.
    for (QWidget *w : {static_cast<QWidget *>(TAC_Code), static_cast<QWidget *>(Command1), static_cast<QWidget *>(CmdExit),
                       static_cast<QWidget *>(TDBOpBill)})
        w->installEventFilter(this);
    resize(760, 520);
}

// Last chance to give the hold up if the window is destroyed without being closed. After an
// earlier successful release Locked_Party_Id is 0 and this does nothing, and Leave_Party catches
// database errors, so none escapes the destructor.
OpeningBill::~OpeningBill()
{
    Leave_Party();
}

// Prepares the window for its first party. It sets the held id to 0 without releasing anything, so
// it belongs before a party is loaded, not after.
void OpeningBill::Form_Load()
{
    Hourglass hourglass;
    Set_Form_Controls(this, true, false, false);
    Center_In_Mdi(this);
    Help_Add_Allowed = false;
    Party_Id = Locked_Party_Id = 0;
    Bind_Bill_Grid();
}

void OpeningBill::Inform(const QString &text)
{
    Msg_Box(text, vbOKOnly, QString());
}

void OpeningBill::Show_Error(const db::DbError &error)
{
    Msg_Box(error.text(), vbInformation, QStringLiteral("Velmora"));
}

// Hands the grid the address of Bill_Rows, so both work on the same data; code that adds or
// removes rows in the array calls reBind afterwards to bring the grid into line.
void OpeningBill::Bind_Bill_Grid()
{
    TDBOpBill->setArray(&Bill_Rows);
    TDBOpBill->setGridColumnCount(0);
    struct Column_Def {
        const char *caption;
        int width;
        bool shown;
        Qt::Alignment align;
        int maxLength;
    };
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter, right = Qt::AlignRight | Qt::AlignVCenter;
    // The entries must stand in the order of Opening_Column, because cells are read and written by
    // those numbers. The hidden columns are not spare: the key and the received amount are read
    // back from them when a row is checked or saved.
    const Column_Def columns[Op_Columns] = {
        {"AutoTrNo", 0, false, left, 0},
        {"Bill Date", 100, true, left, 10},
        {"Bill No.", 140, true, left, schema::Declared_Width(QStringLiteral("a_mast"), QStringLiteral("BILL_NO"))},
        {"Bill Amount", 120, true, right, 18},
        {"Purchase (Y)\nSale (N)", 90, true, Qt::AlignCenter, 1},
        {"Party Code", 0, false, left, 0},
        {"Rec. Amt", 0, false, right, 0},
        {"Op_Flg", 0, false, left, 0},
        {"Credit\nDays", 70, true, right, 5},
        {"Editing", 0, false, left, 0},
    };
    for (int c = 0; c < Op_Columns; ++c) {
        TDBOpBill->addColumn(QString::fromLatin1(columns[c].caption), QString(), columns[c].width);
        Grid_Column &col = TDBOpBill->column(c);
        col.visible = columns[c].shown;
        col.alignment = columns[c].align;
        col.maxLength = columns[c].maxLength;
    }
    TDBOpBill->column(Op_Credit_Days).numberFormat = QStringLiteral("#0");
    TDBOpBill->column(Op_Amount).figure = true;
    TDBOpBill->column(Op_Received).figure = true;
    TDBOpBill->applyColumns();
    TDBOpBill->reBind();
}

// Replaces the whole content of the grid, so anything typed but not yet stored is lost. Load_Party
// calls it only once the party is held.
void OpeningBill::Fill_Rows(const QVector<Opening_Bill> &bills)
{
    Bill_Rows.clear();
    Bill_Rows.redim(int(bills.size()), Op_Columns);
    for (int r = 0; r < bills.size(); ++r) {
        const Opening_Bill &b = bills[r];
        Bill_Rows.setValue(r, Op_Key, b.key);
        Bill_Rows.setValue(r, Op_Date, Date_Cell(b.date));
        Bill_Rows.setValue(r, Op_Bill_No, b.billNo);
        Bill_Rows.setValue(r, Op_Amount, Format_Pattern_Number(b.amount, QStringLiteral("0.00")));
        Bill_Rows.setValue(r, Op_Purchase, QString::number(b.purchase));
        Bill_Rows.setValue(r, Op_Party, b.party);
        Bill_Rows.setValue(r, Op_Received, b.received);
        Bill_Rows.setValue(r, Op_Flag, 1);
        Bill_Rows.setValue(r, Op_Credit_Days, b.creditDays);
        Bill_Rows.setValue(r, Op_Editing, 1);
    }
    TDBOpBill->reBind();
}

// Turns the text of a row back into a record for saving and totalling. The party comes from
// Party_Id, not from the row's own party cell, so the result belongs to whichever party is loaded
// at that moment.
Opening_Bill OpeningBill::Row_Bill(int row) const
{
    Opening_Bill b;
    b.key = Cell_Text(Bill_Rows, row, Op_Key);
    b.date = Date_Check::Parse(Cell_Text(Bill_Rows, row, Op_Date));
    b.billNo = Cell_Text(Bill_Rows, row, Op_Bill_No);
    b.amount = Leading_Number(Cell_Text(Bill_Rows, row, Op_Amount));
    b.purchase = int(Leading_Number(Cell_Text(Bill_Rows, row, Op_Purchase)));
    b.party = Party_Id;
    b.received = Leading_Number(Cell_Text(Bill_Rows, row, Op_Received));
    b.creditDays = Bill_Rows.value(row, Op_Credit_Days);
    return b;
}

// Skips silently when the row is out of range, has no key, or the party is not held. The last
// condition lets Show_Opening_Bill_Total run after the release without changing stored data.
// Database errors pass through to the caller.
void OpeningBill::Write_Row(int row)
{
    if (row < 0 || row >= Bill_Rows.rowCount() || Cell_Text(Bill_Rows, row, Op_Key).isEmpty() || Locked_Party_Id == 0)
        return;
    Save_Opening_Bill(Year_Conn, Row_Bill(row));
}

// Puts stored values back over what was typed. It reads the party's bills again and picks the one
// with the row's key; if the key is no longer there, the row stays as it is. Only the five visible
// columns are refreshed.
void OpeningBill::Reload_Row(int row)
{
    const QString key = Cell_Text(Bill_Rows, row, Op_Key);
    for (const Opening_Bill &b : Opening_Bills(Year_Conn, Party_Id))
        if (b.key == key) {
            TDBOpBill->setCellValue(row, Op_Date, Date_Cell(b.date));
            TDBOpBill->setCellValue(row, Op_Bill_No, b.billNo);
            TDBOpBill->setCellValue(row, Op_Amount, Format_Pattern_Number(b.amount, QStringLiteral("0.00")));
            TDBOpBill->setCellValue(row, Op_Purchase, QString::number(b.purchase));
            TDBOpBill->setCellValue(row, Op_Credit_Days, b.creditDays);
            return;
        }
}

bool OpeningBill::Grid_Shows_Rows() const
{
    // isHidden reports the frame's own state, whereas isVisible would also be false whenever the
    // window itself is not on screen.
    return !Frame1->isHidden() && Bill_Rows.rowCount() > 0;
}

// Passes its request to the lookup window through the shared Help_ variables and reads the choice
// back from Help_Value1. It only fills in the code; loading the party is left to Load_Party.
void OpeningBill::Party_Lookup()
{
    if (!Lookup_Allowed_Flag)
        return;
    {
        // The inner block ends before the lookup opens, so the user does not choose under a wait
        // cursor.
        Hourglass hourglass;
        Clear_Help_Fields();
        Help_Sql = Opening_Party_Lookup_Sql(Year_Db_Name, Common_Db_Name);
        Help_Field1 = QStringLiteral("Code");
        // Cleared beforehand so that a leftover from an earlier lookup is not taken for an answer;
        // an empty value afterwards means nothing was chosen.
        Help_Value1.clear();
        Help_Kind = QStringLiteral("HELPGRID");
        Help_Conn = QStringLiteral("MainConn");
        Help_Search_Col = 1;
        Help_Add_Allowed = false;
    }
    Show_Selected_Help_Filter();
    const QString answer = Help_Value1.trimmed();
    Help_Value1.clear();
    if (answer.isEmpty()) {
        TAC_Code->setFocus();
        return;
    }
    TAC_Code->setText(answer);
    // setText does not emit textEdited, so the party shown before has to be let go by this call.
    Party_Text_Changed();
    Lookup_Allowed_Flag = false;
}

// Works in a fixed order: find the party, let the previous one go, take the hold, fill the grid,
// then total it. Until the code has been found nothing on screen changes.
bool OpeningBill::Load_Party(bool tellUnknown)
{
    // A message box opened during loading takes the focus from the code box, and the resulting
    // FocusOut would start a second load inside the first. The flag stops that, and the Done guard
    // clears it on every way out.
    if (m_loading)
        return false;
    m_loading = true;
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_loading};
    Opening_Party party;
    try {
        party = Find_Opening_Party(Year_Conn, TAC_Code->text());
    } catch (const db::DbError &e) {
        Show_Error(e);
        return false;
    }
    if (!party.found) {
        // An empty box is not reported as unknown. This matters when Enter opened the lookup and
        // the user chose nothing, since the event filter calls Load_Party all the same.
        if (tellUnknown && !TAC_Code->text().trimmed().isEmpty())
            Inform(QStringLiteral("Code not found ... "));
        return false;
    }
    Hourglass hourglass;
    TDBOpBill->setEnabled(true);
    LedName->setText(party.name);
    LOpBal->setText(Opening_Balance_Text(party.openingBalance));
    try {
        // The party held before is let go, this one first among them.
        Leave_Party();
        Party = party;
        Party_Id = party.id;
        TDBOpBill->setAllowUpdate(Check_Rights(QStringLiteral("1.7.b")));
        QVector<Opening_Bill> bills = Opening_Bills(Year_Conn, Party_Id);
        if (bills.isEmpty()) {
            // Nothing to flag yet: the first bill is born held.
            bills << Add_Opening_Bill(Year_Conn, Party);
            Locked_Party_Id = Party_Id;
        } else if (!Hold_Opening_Party(Year_Conn, Party_Id)) {
            // Locked_Party_Id has not been set to this party, so a later Leave_Party will not
            // release a hold that belongs to someone else.
            Inform(QStringLiteral("Sorry....Another User Exists On the Same Party....Wait....Record Has Locked......."));
            Frame1->hide();
            TAC_Code->clear();
            TAC_Code->setFocus();
            return false;
        } else {
            Locked_Party_Id = Party_Id;
            // Read a second time because the first read came before the hold, and another
            // workstation could have changed the bills in between.
            bills = Opening_Bills(Year_Conn, Party_Id);
        }
        Fill_Rows(bills);
        Show_Opening_Bill_Total();
    } catch (const db::DbError &e) {
        Show_Error(e);
        return false;
    }
    Frame1->show();
    Focus_First_Bill_Date();
    return true;
}

void OpeningBill::Focus_First_Bill_Date()
{
    if (Bill_Rows.rowCount() == 0)
        return;
    TDBOpBill->setCurrentCell(0, Op_Date);
    if (TDBOpBill->isEnabled())
        TDBOpBill->setFocus();
}

// Can be called from every way out of a party, since it does nothing once the held id is 0.
void OpeningBill::Leave_Party()
{
    if (Locked_Party_Id == 0)
        return;
    try {
        // The dateless bills go while the party is still held. Releasing first would leave a
        // moment in which another user could open the party and find them.
        Remove_Dateless_Opening_Bills(Year_Conn, Locked_Party_Id);
        Release_Opening_Party(Year_Conn, Locked_Party_Id);
    } catch (const db::DbError &) {
        // A connection lost lets no flag go; the lock reset clears it.
        return;
    }
    // A party let go is forgotten, so it is never let go again on another's behalf.
    Locked_Party_Id = 0;
}

void OpeningBill::Party_Text_Changed()
{
    // The first edit lets the party go and sets the held id to 0, so the keystrokes after it
    // return here.
    if (!Grid_Shows_Rows() || Locked_Party_Id == 0)
        return;
    TDBOpBill->updateRow();
    try {
        // Called for its side effect as much as for the figure: it stores the current row, which
        // has to happen before Leave_Party because Write_Row refuses once the hold is gone.
        Show_Opening_Bill_Total();
    } catch (const db::DbError &e) {
        Show_Error(e);
    }
    Leave_Party();
    LOpBal->setText(QStringLiteral("0.00"));
    LBillAmt->setText(QStringLiteral("0.00"));
    // The rows still shown are no longer this window's to change.
    TDBOpBill->setEnabled(false);
}

// Rows are checked one column at a time, and a cell that passes has its whole row stored. A
// refusal or a database error returns false, so the cursor stays where the problem is.
bool OpeningBill::Leave_Cell(int row, int column)
{
    if (Bill_Rows.rowCount() == 0 || row < 0 || row >= Bill_Rows.rowCount())
        return true;
    // Returns false so that a check can show its message and refuse the move in one return
    // statement.
    auto stay = [&](const QString &message) {
        Inform(message);
        if (TDBOpBill->isEnabled())
            TDBOpBill->setFocus();
        return false;
    };
    try {
        switch (column) {
        case Op_Date:
            if (Row_Insert_Flag)
                Row_Insert_Flag = false;
            else if (Cell_Text(Bill_Rows, row, Op_Key).isEmpty())
                return stay(QStringLiteral("Blank not allowed.."));
            if (!Date_Checker.IsDate(Cell_Text(Bill_Rows, row, Op_Date)))
                return stay(QStringLiteral("Invalid Date.....Enter Again...."));
            // Rewrites the accepted date in the form Date_Cell gives, so the cell looks the same
            // as one loaded from the database.
            TDBOpBill->setCellValue(row, Op_Date, Date_Cell(Date_Check::Parse(Cell_Text(Bill_Rows, row, Op_Date))));
            Write_Row(row);
            return true;
        case Op_Bill_No: {
            const QString number = Cell_Text(Bill_Rows, row, Op_Bill_No);
            if (number.isEmpty())
                return stay(QStringLiteral("Blank not allowed.."));
            // The row's own key goes along with the number because this bill may already be stored
            // under that same number.
            if (Opening_Bill_No_Taken(Year_Conn, Party_Id, number, Cell_Text(Bill_Rows, row, Op_Key))) {
                TDBOpBill->setCellValue(row, Op_Bill_No, QString());
                return stay(QStringLiteral("Duplicate Bill No. Not Allowed.....Enter Again"));
            }
            Write_Row(row);
            return true;
        }
        case Op_Amount:
            // A bill may not be cut below what has been received on it. With 500 received, an
            // entry of 300 is refused: the row goes back to its stored values and then the amount
            // is set to 0.00 for a new entry. A cell that reads exactly 0.00 is not compared.
            if (Cell_Text(Bill_Rows, row, Op_Amount) != QLatin1String("0.00")
                && Leading_Number(Cell_Text(Bill_Rows, row, Op_Received)) > Leading_Number(Cell_Text(Bill_Rows, row, Op_Amount))) {
                Reload_Row(row);
                TDBOpBill->setCellValue(row, Op_Amount, QStringLiteral("0.00"));
                return stay(QStringLiteral("Bill Amount is Less than Received amount.....Enter again...."));
            }
            Write_Row(row);
            Show_Opening_Bill_Total();
            return true;
        case Op_Purchase:
            Write_Row(row);
            Show_Opening_Bill_Total();
            return true;
        default:
            Write_Row(row);
            return true;
        }
    } catch (const db::DbError &e) {
        Show_Error(e);
        return false;
    }
}

// Does more than add up: it first stores the current row if its date is valid. The sum is then
// taken from the grid's rows, not from the database, so it follows what the user sees.
void OpeningBill::Show_Opening_Bill_Total()
{
    if (Bill_Rows.rowCount() == 0)
        return;
    TDBOpBill->updateRow();
    const int row = TDBOpBill->row();
    if (row >= 0 && Date_Checker.IsDate(Cell_Text(Bill_Rows, row, Op_Date)))
        Write_Row(row);
    QVector<Opening_Bill> bills;
    for (int r = 0; r < Bill_Rows.rowCount(); ++r)
        bills << Row_Bill(r);
    LBillAmt->setText(Bill_Total_Text(Opening_Bill_Total(bills)));
}

// Creates the bill in the database first and shows it afterwards, because the row needs the key
// the stored bill brings. If storing fails, the grid gains no row.
void OpeningBill::Insert_Row()
{
    if (!Check_Rights(QStringLiteral("1.7.a")))
        return;
    Row_Insert_Flag = true;
    const int last = Bill_Rows.rowCount() - 1;
    // New rows are added at the end, so testing the last one is enough to stop a second blank row
    // being started straight after the first.
    if (last >= 0 && Cell_Text(Bill_Rows, last, Op_Date).trimmed().isEmpty()) {
        Inform(QStringLiteral("Can Not Keep Blank Rows.........First Fill in it......"));
        if (TDBOpBill->isEnabled())
            TDBOpBill->setFocus();
        return;
    }
    Opening_Bill bill;
    try {
        TDBOpBill->updateRow();
        if (last >= 0)
            Write_Row(TDBOpBill->row());
        bill = Add_Opening_Bill(Year_Conn, Party);
        Locked_Party_Id = Party_Id;
    } catch (const db::DbError &e) {
        Show_Error(e);
        return;
    }
    // Taken before the append, the count is the index of the new row: with three rows, 0 to 2, the
    // new one is 3.
    const int row = Bill_Rows.rowCount();
    Bill_Rows.appendRow();
    Bill_Rows.setValue(row, Op_Key, bill.key);
    Bill_Rows.setValue(row, Op_Date, QString());
    Bill_Rows.setValue(row, Op_Bill_No, QString());
    Bill_Rows.setValue(row, Op_Amount, QStringLiteral("0.00"));
    Bill_Rows.setValue(row, Op_Purchase, QString::number(bill.purchase));
    Bill_Rows.setValue(row, Op_Party, bill.party);
    Bill_Rows.setValue(row, Op_Received, 0);
    Bill_Rows.setValue(row, Op_Flag, 1);
    Bill_Rows.setValue(row, Op_Credit_Days, bill.creditDays);
    Bill_Rows.setValue(row, Op_Editing, 1);
    TDBOpBill->reBind();
    // Moving to the new row leaves the row before through its checks once more.
    Row_Insert_Flag = true;
    TDBOpBill->setCurrentCell(row, Op_Date);
    // Leave_Cell uses the flag up only when the cursor comes from the date column. Coming from
    // another column it would still be set, and would wrongly apply to a later move.
    Row_Insert_Flag = false;
    if (TDBOpBill->isEnabled())
        TDBOpBill->setFocus();
}

// A false answer from Delete_Opening_Bill means money has been received on the bill, so the row
// stays and is refreshed. Answering No also reloads the row, which drops edits not yet stored.
void OpeningBill::Delete_Row()
{
    const int row = TDBOpBill->row();
    if (!Grid_Shows_Rows() || row < 0 || row >= Bill_Rows.rowCount())
        return;
    if (Msg_Box(QStringLiteral("Are you Sure..."), vbYesNo, QString()) == vbYes) {
        try {
            if (Delete_Opening_Bill(Year_Conn, Cell_Text(Bill_Rows, row, Op_Key))) {
                // The row leaves the grid only after the database has deleted the bill, so an
                // error in between leaves it on show.
                Bill_Rows.deleteRow(row);
                TDBOpBill->reBind();
            } else {
                Inform(Bill_Received_Message);
                Reload_Row(row);
            }
        } catch (const db::DbError &e) {
            Show_Error(e);
        }
    } else {
        try {
            Reload_Row(row);
        } catch (const db::DbError &e) {
            Show_Error(e);
        }
    }
    // Kept in its own try block so that the total is still redone when the delete or reload above
    // has failed.
    try {
        Show_Opening_Bill_Total();
    } catch (const db::DbError &e) {
        Show_Error(e);
    }
    if (TDBOpBill->isEnabled())
        TDBOpBill->setFocus();
}

void OpeningBill::TDBOpBill_KeyDown(int keyCode, int)
{
    switch (keyCode) {
    case 120:
        Start_Calculator();
        TDBOpBill->swallowKey();
        return;
    case 45:
        Insert_Row();
        TDBOpBill->swallowKey();
        return;
    case 46:
        // While a cell is being edited the key is not swallowed, so it can act on the text instead
        // of removing the whole bill.
        if (!TDBOpBill->isEditing()) {
            Delete_Row();
            TDBOpBill->swallowKey();
        }
        return;
    case 27:
        // The grid stays disabled until Load_Party enables it again, which is why other methods
        // test isEnabled before giving it the focus.
        TDBOpBill->setEnabled(false);
        CmdExit->setFocus();
        TDBOpBill->swallowKey();
        return;
    default:
        Row_Insert_Flag = false;
        return;
    }
}

// Stores and totals the rows, releases the party, and only then compares the two amounts. A
// mismatch is reported but does not keep the window open; a database error does.
bool OpeningBill::CmdExit_Click()
{
    if (Grid_Shows_Rows() && Locked_Party_Id != 0) {
        try {
            TDBOpBill->updateRow();
            // Grid_Shows_Rows has just confirmed that there is at least one row, so this index is
            // not negative.
            const int last = Bill_Rows.rowCount() - 1;
            if (Cell_Text(Bill_Rows, last, Op_Date).trimmed().isEmpty()) {
                Delete_Opening_Bill(Year_Conn, Cell_Text(Bill_Rows, last, Op_Key));
                Bill_Rows.deleteRow(last);
                TDBOpBill->reBind();
            }
            Show_Opening_Bill_Total();
            Leave_Party();
            // Rows that never got a date are gone from the books now.
            for (int r = Bill_Rows.rowCount() - 1; r >= 0; --r)
                if (!Date_Checker.IsDate(Cell_Text(Bill_Rows, r, Op_Date)))
                    Bill_Rows.deleteRow(r);
            TDBOpBill->reBind();
            if (Bill_Rows.rowCount() > 0) {
                // The hold is gone by now, so this call only adds up the remaining rows and stores
                // nothing.
                Show_Opening_Bill_Total();
                if (Opening_Amounts_Differ(LOpBal->text(), LBillAmt->text()))
                    Inform(QStringLiteral("Opening Balance and Opening Bill Amount Mismatch............Retry....."));
            }
        } catch (const db::DbError &e) {
            Show_Error(e);
            return false;
        }
    }
    accept();
    return true;
}

// Leaves without the comparison of balance and bills that CmdExit_Click makes; only the release is
// done.
void OpeningBill::reject()
{
    Leave_Party();
    QDialog::reject();
}

void OpeningBill::closeEvent(QCloseEvent *event)
{
    // QDialog's own close handling can call reject, which releases again; the second call finds no
    // held party and returns.
    Leave_Party();
    QDialog::closeEvent(event);
}

bool OpeningBill::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->key() == Qt::Key_F9) {
            // Holding F9 down starts one calculator, but the repeats are still consumed so that
            // they do not reach the widget.
            if (!ke->isAutoRepeat())
                Start_Calculator();
            return true;
        }
        if (watched == TAC_Code) {
            if (ke->key() == Qt::Key_F10) {
                Lookup_Allowed_Flag = true;
                Party_Lookup();
                return true;
            }
            if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
                if (TAC_Code->text().isEmpty()) {
                    Lookup_Allowed_Flag = true;
                    Party_Lookup();
                }
                // Runs after the lookup too, so one press of Enter in an empty box both chooses a
                // party and loads it. Consuming the key keeps it from the dialog's default
                // handling.
                Load_Party();
                return true;
            }
        }
        return false;
    }
    // Both parts of the test below count: typing a code and then restoring it gives the same text,
    // but the hold was dropped at the first edit, so the party is loaded again.
    if (event->type() == QEvent::FocusOut && watched == TAC_Code) {
        // Leaving the code box for the party already shown loads nothing.
        if (isVisible() && !(Locked_Party_Id != 0 && Party.code == TAC_Code->text()))
            Run_Leave_Check(TAC_Code, static_cast<QFocusEvent *>(event), [this] {
                // An unknown code is passed over quietly when the focus leaves; only Enter in the
                // box reports it.
                Load_Party(false);
                return true;
            });
        if (Has_Focus_Back(TAC_Code))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

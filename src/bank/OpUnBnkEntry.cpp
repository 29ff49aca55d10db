/*
 * Lets a clerk enter the receipts and withdrawals still uncleared at a bank's opening, kept as
 * R_Mast rows with Op_Flag=1. Leaving the code box, or Enter in it, runs Load_Bank, which gives up
 * the former bank's lock, takes the new one and binds its rows to the grid. Leave_Cell checks a
 * cell before the cursor moves on, and Cell_Committed stamps and writes the row. Whether a row can
 * be changed hangs on shared state: Locked_Bank_Id, m_rowsReadOnly, m_canChangeExisting and
 * m_addedKeys. Closing by any route passes through done and Exit_Steps, which settle the current
 * row and release the lock.
 */
#include "bank/OpUnBnkEntry.h"

#include "core/calculator.h"
#include "bank/openingentries.h"
#include "core/rightsgate.h"
#include "core/session.h"
#include "lookup/request.h"
#include "platform/datechecker.h"
#include "platform/datalabel.h"
#include "platform/leavecheck.h"
#include "platform/msgbox.h"
#include "records/formsetup.h"

#include <QApplication>
#include <QDateTime>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Heads the boxes that show database errors; the prompts to the clerk pass an empty title instead.
const QString Title = QStringLiteral("Velmora");

// Turns twips into pixels at 96 dpi, where 1440 twips to the inch make 15 to a pixel: 1800 gives
// 120. The division drops the remainder, so 1250 gives 83.
int Twips(int t)
{
    return t / 15;
}

// The window's word for a date it cannot take, with the date named when it
// is whole but does not exist (31/04), so the clerk sees what to correct.
QString Invalid_Date_Text(const QString &typed)
{
    return With_Date_Refusal(QStringLiteral("Invalid Date.....Enter Again...."), typed);
}

} // namespace

// Only builds and wires the controls. The grid gets its columns in Form_Load and its rows in
// Load_Bank, so nothing here touches the database.
OpUnBnkEntry::OpUnBnkEntry(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OpUnBnkEntry"));
    setWindowTitle(QStringLiteral("Opening Uncleared Bank Entries"));
    auto *outer = new QVBoxLayout(this);
    Label11 = new QLabel(QStringLiteral("Uncleared Bank Receipt / Withdrawal Entry"), this);
    Label11->setObjectName(QStringLiteral("Label11"));
    QFont titleFont = Label11->font();
    titleFont.setPointSize(titleFont.pointSize() + 3);
    titleFont.setBold(true);
    Label11->setFont(titleFont);
    outer->addWidget(Label11);

    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    auto *bankRow = new QHBoxLayout(frame);
    bankRow->addWidget(new QLabel(QStringLiteral("Bank Code :"), frame));
    TAC_Code = new QLineEdit(frame);
    TAC_Code->setObjectName(QStringLiteral("TAC_Code"));
    TAC_Code->setMaximumWidth(Twips(1800));
    bankRow->addWidget(TAC_Code);
    Command1 = new QPushButton(QStringLiteral(".."), frame);
    Command1->setObjectName(QStringLiteral("Command1"));
    // Stays disabled until F10, or Enter on an empty code box, enables it just before running the
    // pick; Command1_Click disables it again at its end.
    Command1->setEnabled(false);
    Command1->setMaximumWidth(Twips(450));
    bankRow->addWidget(Command1);
    LedName = Data_Label(frame);
    LedName->setObjectName(QStringLiteral("LedName"));
    bankRow->addWidget(LedName, 1);
    outer->addWidget(frame);

    TDBOpUnBnk = new DataGrid(this);
    TDBOpUnBnk->setObjectName(QStringLiteral("TDBOpUnBnk"));
    outer->addWidget(TDBOpUnBnk, 1);

    auto *strip = new QHBoxLayout;
    LOpBal = new QLabel(QStringLiteral("0.00"), this);
    LBillAmt = new QLabel(QStringLiteral("0.00"), this);
    LOpBal->setObjectName(QStringLiteral("LOpBal"));
    LBillAmt->setObjectName(QStringLiteral("LBillAmt"));
    for (QLabel *l : {LOpBal, LBillAmt}) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMinimumWidth(Twips(1800));
    }
    strip->addWidget(new QLabel(QStringLiteral("Opening Balance :"), this));
    strip->addWidget(LOpBal);
    strip->addSpacing(Twips(600));
    strip->addWidget(new QLabel(QStringLiteral("Balance :"), this));
    strip->addWidget(LBillAmt);
    strip->addStretch();
    CmdExit = new QPushButton(QStringLiteral("E&xit"), this);
    CmdExit->setObjectName(QStringLiteral("CmdExit"));
    strip->addWidget(CmdExit);
    outer->addLayout(strip);
    resize(Twips(11400), Twips(6800));

    TAC_Code->installEventFilter(this);
    // The Exit button is watched only so that F9 opens the calculator there too; the grid handles
    // its own F9 in Grid_KeyDown.
    CmdExit->installEventFilter(this);
    connect(TAC_Code, &QLineEdit::textChanged, this, [this] { TAC_Code_Change(); });
    connect(Command1, &QPushButton::clicked, this, &OpUnBnkEntry::Command1_Click);
    connect(CmdExit, &QPushButton::clicked, this, &OpUnBnkEntry::CmdExit_Click);
    connect(TDBOpUnBnk, &DataGrid::keyDown, this, &OpUnBnkEntry::Grid_KeyDown);
    connect(TDBOpUnBnk, &DataGrid::cellCommitted, this, &OpUnBnkEntry::Cell_Committed);
    // The right to change is decided row by row, so the grid's switch has to be set again on each
    // move.
    connect(TDBOpUnBnk, &DataGrid::rowColChanged, this, [this](int, int) {
        TDBOpUnBnk->setAllowUpdate(Row_Is_Editable(TDBOpUnBnk->row()));
    });
    // Entering the grid starts at the date, the first visible column. A negative row, meaning no
    // current one, is taken as row 0.
    connect(TDBOpUnBnk, &DataGrid::gotFocus, this, [this] {
        if (TDBOpUnBnk->rowCount() > 0 && TDBOpUnBnk->col() != Col_Date)
            TDBOpUnBnk->setCurrentCell(qMax(0, TDBOpUnBnk->row()), Col_Date);
    });
    // The first two arguments name the cell being left, the one Leave_Cell checks; its false
    // answer holds the cursor there.
    TDBOpUnBnk->Before_Cell_Move = [this](int row, int column, int, int) { return Leave_Cell(row, column); };
    TDBOpUnBnk->Key_Ascii = [this](int column, int typed) { return Grid_KeyAscii(column, typed); };
    TDBOpUnBnk->setEditorFunctionKeys(true);
    // Three known errors get this window's own wording and switch the grid's report off; any other
    // code leaves that report as it was. The focus goes back to the grid in each case.
    TDBOpUnBnk->Data_Error = [this](int code, bool &showOwnReport) {
        switch (code) {
        case Grid_Error_Blank:
            showOwnReport = false;
            Msg_Box(QStringLiteral("Can Not Be Blank ....! "), vbOKOnly, QString());
            break;
        case Grid_Error_Duplicate:
            showOwnReport = false;
            Msg_Box(QStringLiteral("Duplicate ....! "), vbOKOnly, QString());
            break;
        case Grid_Error_Not_A_Date:
            showOwnReport = false;
            Msg_Box(Invalid_Date_Text(TDBOpUnBnk->currentText()), vbOKOnly, QString());
            break;
        default:
            break;
        }
        TDBOpUnBnk->setFocus();
    };
}

void OpUnBnkEntry::Form_Load()
{
    Set_Form_Controls(this, true, false, false);
    Help_Add_Allowed = false;
    Add_Flag = false;
    // Bank_Id is the bank last looked up, Locked_Bank_Id the one whose lock this window holds, 0
    // for none. They part when the code is edited: the lock goes while Bank_Id still names the
    // bank of the rows shown.
    Bank_Id = 0;
    Locked_Bank_Id = 0;
    try {
        Setup_Bank_Grid();
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbInformation, Title);
    }
    // Visibility is also read as state: TAC_Code_Change, Insert_Row and Exit_Steps treat a hidden
    // grid as no bank loaded.
    TDBOpUnBnk->hide();
}

// Reads the ledgers that are not hidden, once, into m_ledgers and into the grid's value lists.
// Leave_Cell later checks party codes against m_ledgers without a query, so a ledger added
// meanwhile is unknown until this runs again.
void OpUnBnkEntry::Setup_Bank_Grid()
{
    m_ledgers.clear();
    const db::Recordset ledgers = Year_Conn.execute(
        QStringLiteral("SELECT A.AC_CODE , A.AC_NAME , A.autotrno, A.flgtype FROM Master AS A WHERE ifnull(A.hide_change,0)<>1 "
                       "Order by A.Autotrno"));
    DataGrid *g = TDBOpUnBnk;
    g->setGridColumnCount(0);
    struct Column {
        const char *caption, *field;
        int width;
        bool shown;
    };
    // The Col_ constants address these columns by position, so a line added or moved here needs
    // the constants changed with it. Both party columns are bound to Ac_Code, which holds the
    // ledger's id.
    const Column columns[] = {
        {"", "Autotrno", 0, false},
        {"Transact\nDate", "TR_Date", 1250, true},
        {"Tr No /\nCheque No", "TR_No", 1200, true},
        {"Amount", "Amount", 1300, true},
        {"Tr.Type\n(BR/BP)", "TypeTra", 900, true},
        {"Party Code", "Ac_Code", 1200, true},
        {"Party Name", "Ac_Code", 2700, true},
        {"Remark", "Remark", 2400, true},
        {"", "Code", 0, false},
        {"", "bank_flg", 0, false},
        {"", "bankto_bank", 0, false},
        {"", "bankTo_flg", 0, false},
        {"", "Op_Flag", 0, false},
        {"", "Editing", 0, false},
    };
    for (const Column &c : columns) {
        const int i = g->addColumn(QLatin1String(c.caption), QLatin1String(c.field), Twips(c.width));
        g->column(i).visible = c.shown;
    }
    g->column(Col_Date).editMask = QStringLiteral("##/##/####");
    g->column(Col_Date).maskLiterals = true;
    g->column(Col_Amount).numberFormat = QStringLiteral("0.00");
    g->column(Col_Amount).figure = true;
    g->column(Col_Amount).alignment = Qt::AlignRight | Qt::AlignVCenter;
    g->column(Col_Number).maxLength = 20;
    g->column(Col_Remark).maxLength = 200;
    // With translation on, the stored id is shown through the value list: as the ledger's code in
    // one column and its name in the other.
    for (int c : {Col_Party_Code, Col_Party_Name}) {
        g->clearValueItems(c);
        g->setTranslate(c, true);
    }
    for (int r = 0; r < ledgers.recordCount(); ++r) {
        const qint32 id = ledgers.valueAt(r, 2).toInt();
        const Ledger l{db::Recordset::toText(ledgers.valueAt(r, 0)), db::Recordset::toText(ledgers.valueAt(r, 1)),
                       db::Recordset::toText(ledgers.valueAt(r, 3))};
        m_ledgers.insert(id, l);
        g->addValueItem(Col_Party_Code, id, l.code);
        g->addValueItem(Col_Party_Name, id, l.name);
    }
    // An entry with no party yet holds 0, which is shown as an empty code rather than as a figure.
    g->addValueItem(Col_Party_Code, 0, QString());
    g->setRecordSelectors(true);
    g->applyColumns();
}

// Reads the locked bank's opening entries afresh and puts the cursor on the row whose key is
// given, or on the first row when the key is empty or not found.
void OpUnBnkEntry::Bind_Rows(const QString &current)
{
    Grid_Table rows;
    rows.conn = &Year_Conn;
    // isnull(TR_Date) is 1 for an undated row and 0 for a dated one, so undated rows sort last.
    // Insert_Row relies on this when it looks at the last row alone for a missing date.
    rows.sql = QStringLiteral("select * from R_Mast where Op_Flag=1 and code = ") + QString::number(Bank_Id)
        + QStringLiteral(" order by isnull(TR_Date), TR_Date, Autotrno");
    rows.table = QStringLiteral("R_Mast");
    rows.keyField = QStringLiteral("Autotrno");
    rows.writeCondition = QStringLiteral("Op_Flag=1 and Code = ") + QString::number(Bank_Id);
    TDBOpUnBnk->bindTable(rows);
    int row = 0;
    for (int r = 0; r < TDBOpUnBnk->rowCount(); ++r)
        if (!current.isEmpty() && db::Recordset::toText(TDBOpUnBnk->fieldValue(r, QStringLiteral("Autotrno"))) == current)
            row = r;
    if (TDBOpUnBnk->rowCount() > 0) {
        m_loading = true; // no cell check while the rows are put in place
        TDBOpUnBnk->setCurrentCell(row, Col_Date);
        m_loading = false;
    }
    // With no rows the range check in Row_Is_Editable answers false, so an empty grid takes no
    // typing.
    TDBOpUnBnk->setAllowUpdate(Row_Is_Editable(TDBOpUnBnk->row()));
}

void OpUnBnkEntry::Release_Lock()
{
    if (Locked_Bank_Id == 0)
        return;
    // Rows this window started and never dated go with its lock.
    db::Transaction tx(Year_Conn);
    Delete_Undated_Rows(Year_Conn, Locked_Bank_Id);
    Release_Opening_Bank(Year_Conn, Locked_Bank_Id);
    tx.commit();
    // Cleared only after the commit: if a step above throws, the window still counts the bank as
    // its own and a later call tries again.
    Locked_Bank_Id = 0;
}

// Loads the bank whose code is in the box, even when it is the one already shown: its lock is then
// released and taken anew. An empty code does nothing.
void OpUnBnkEntry::Load_Bank()
{
    const QString code = TAC_Code->text().trimmed();
    if (code.isEmpty() || m_loading)
        return;
    // Message boxes and setFocus below can move the focus and so bring this method in again; the
    // flag turns such a call away. Done clears it on each way out, exceptions included.
    m_loading = true;
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_loading};
    try {
        // Only ledgers of type B that are not hidden count as banks, so the code of a customer's
        // ledger is answered with "not found".
        const db::Recordset bank = Year_Conn.execute(
            QStringLiteral("SELECT AC_CODE, AC_NAME, autotrno, Op_Bal FROM Master WHERE ifnull(hide_change,0)<>1 and "
                           "flgtype='B' and AC_CODE = '")
            + Year_Conn.escape(code) + '\'');
        if (bank.isEmpty()) {
            Msg_Box(QStringLiteral("Bank not found in Master....."), vbOKOnly, QString());
            TAC_Code->clear();
            TAC_Code->setFocus();
            return;
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
        LedName->setText(db::Recordset::toText(bank.valueAt(0, 1)));
        const QVariant opening = bank.valueAt(0, 3);
        // A null opening balance counts as 0.
        m_openingBalance = opening.isValid() && !opening.isNull() ? opening.toDouble() : 0.0;
        LOpBal->setText(Bank_Side_Text(m_openingBalance));
        Bank_Id = bank.valueAt(0, 2).toInt();
        // Bank_Id already names the new bank at this point. Release_Lock goes by Locked_Bank_Id,
        // so it is the former bank's lock and undated rows that go.
        Release_Lock();
        QApplication::restoreOverrideCursor();
        m_canChangeExisting = Check_Rights(QStringLiteral("1.8.b"));
        QString firstKey;
        // firstKey comes back filled when the call has started a first row for the bank. That row
        // is then treated like one added with Insert: listed in m_addedKeys and made current.
        if (Take_Opening_Bank(Year_Conn, Bank_Id, Year_Code, User_Id, QDateTime::currentDateTime(), &firstKey)
            == Opening_Lock::Held) {
            Msg_Box(QStringLiteral("Sorry....Anothr User Exists On the Same Bank....Wait....Record Has Locked......."),
                    vbOKOnly, QString());
            // Hidden before the box is cleared, because clearing runs TAC_Code_Change, which
            // returns at once when no grid is showing.
            TDBOpUnBnk->hide();
            TAC_Code->clear();
            TAC_Code->setFocus();
            return;
        }
        // The lock, the read-only flag and the added keys must be set before Bind_Rows, which ends
        // by asking Row_Is_Editable and would otherwise judge by the former bank.
        Locked_Bank_Id = Bank_Id;
        m_rowsReadOnly = false;
        // Rows added under an earlier lock count as existing ones from here on and need the right
        // 1.8.b to be changed.
        m_addedKeys.clear();
        if (!firstKey.isEmpty()) {
            m_addedKeys.insert(firstKey);
            Add_Flag = true;
        }
        Bind_Rows(firstKey);
        // Esc in the grid disables it, so a load has to enable it again.
        TDBOpUnBnk->setEnabled(true);
        TDBOpUnBnk->show();
        Show_Bank_Balance();
    } catch (const db::DbError &e) {
        // Qt ignores a restore when no override cursor is set, so this one line serves errors
        // thrown before, during and after the wait cursor.
        QApplication::restoreOverrideCursor();
        Msg_Box(e.text(), vbInformation, Title);
    }
}

// Offers the banks in a pick list, whose answer comes back in the global Help_Value1, here a
// ledger code. Setting the text runs TAC_Code_Change but loads nothing; Load_Bank follows on Enter
// or when the box is left.
void OpUnBnkEntry::Command1_Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Single_Pick pick;
    pick.sql = QStringLiteral("SELECT A.AC_CODE as Code, A.AC_NAME as Name, c.ct_name as CategoryName, A.autotrno FROM Master AS A, `")
        + Common_Db_Name
        + QStringLiteral("`.Category AS c WHERE (ifnull(A.hide_change,0)<>1) and A.flgtype='B' and A.ct_code=c.autotrno ORDER BY A.Ac_code ");
    pick.conn = QStringLiteral("MainConn");
    pick.heading = QStringLiteral(" L E D G E R   M A S T E R");
    pick.searchCol = 1;
    pick.field1 = QStringLiteral("Code");
    QApplication::restoreOverrideCursor();
    Show_Single_Pick(pick);
    if (!Help_Value1.trimmed().isEmpty())
        TAC_Code->setText(Help_Value1.trimmed());
    Command1->setEnabled(false);
}

void OpUnBnkEntry::TAC_Code_Change()
{
    // Only the first change after a load gets past this test. It sets m_rowsReadOnly below, so
    // further keystrokes neither reset the balances nor try the release again.
    if (!TDBOpUnBnk->isVisible() || TDBOpUnBnk->rowCount() == 0 || m_rowsReadOnly)
        return;
    LOpBal->setText(QStringLiteral("0.00"));
    LBillAmt->setText(QStringLiteral("0.00"));
    try {
        Release_Lock();
    } catch (const db::DbError &e) {
        // After a failed release Locked_Bank_Id is still set, and the next Load_Bank tries again
        // before it takes another bank.
        Msg_Box(e.text(), vbInformation, Title);
    }
    // The rows shown stay until the next bank is loaded, but no longer under
    // this window's lock: they can no longer be changed here.
    m_rowsReadOnly = true;
    TDBOpUnBnk->setAllowUpdate(false);
}

// Adds up the amounts in the grid, not those in R_Mast, which is why Leave_Cell calls updateRow
// before it. Each amount goes with its BR or BP type, and a null amount counts as 0.
void OpUnBnkEntry::Show_Bank_Balance()
{
    const int rows = TDBOpUnBnk->rowCount();
    if (rows == 0)
        return;
    QVector<Opening_Entry_Amount> entries;
    entries.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        const QVariant amount = TDBOpUnBnk->fieldValue(r, QStringLiteral("Amount"));
        entries.push_back({db::Recordset::toText(TDBOpUnBnk->fieldValue(r, QStringLiteral("TypeTra"))),
                           amount.isValid() && !amount.isNull() ? amount.toDouble() : 0.0});
    }
    LBillAmt->setText(Bank_Side_Text(Opening_Entries_Balance(m_openingBalance, entries)));
}

// Answers whether this user, under this lock, may touch the row; Can_Change_Current_Row asks
// whether the entry's own bank flags still allow it. Without the right 1.8.b a clerk can change a
// row added since the bank was loaded, but not the older one beside it.
bool OpUnBnkEntry::Row_Is_Editable(int row) const
{
    if (m_rowsReadOnly || Locked_Bank_Id == 0 || row < 0 || row >= TDBOpUnBnk->rowCount())
        return false;
    return m_canChangeExisting
        || m_addedKeys.contains(db::Recordset::toText(TDBOpUnBnk->fieldValue(row, QStringLiteral("Autotrno"))));
}

bool OpUnBnkEntry::Can_Change_Current_Row() const
{
    const int row = TDBOpUnBnk->row();
    if (row < 0 || row >= TDBOpUnBnk->rowCount())
        return false;
    return Can_Change_Row(TDBOpUnBnk->fieldValue(row, QStringLiteral("bank_flg")),
                          TDBOpUnBnk->fieldValue(row, QStringLiteral("bankto_bank")),
                          TDBOpUnBnk->fieldValue(row, QStringLiteral("bankTo_flg")));
}

// Returns false in every case, so that Leave_Cell can show the reason and hold the cursor in one
// statement.
bool OpUnBnkEntry::Refuse(const QString &prompt)
{
    Msg_Box(prompt, vbOKOnly, QString());
    TDBOpUnBnk->setFocus();
    return false;
}

// ---- the grid ----------------------------------------------------------------------

void OpUnBnkEntry::Grid_KeyDown(int keyCode, int)
{
    // The codes are Windows virtual-key numbers: 120 is F9, 45 Insert, 121 F10, 46 Delete, 27 Esc
    // and 13 Enter. A swallowed key is not acted on by the grid as well.
    switch (keyCode) {
    case 120:
        Start_Calculator();
        TDBOpUnBnk->swallowKey();
        return;
    case 45:
        TDBOpUnBnk->swallowKey();
        Insert_Row();
        return;
    case 121:
        TDBOpUnBnk->swallowKey();
        Party_Lookup();
        return;
    case 46:
        if (TDBOpUnBnk->isEditing())
            return; // the key takes out a character of the cell being typed
        TDBOpUnBnk->swallowKey();
        Delete_Row();
        return;
    case 27:
        TDBOpUnBnk->swallowKey();
        TDBOpUnBnk->setEnabled(false);
        CmdExit->setFocus();
        Add_Flag = false;
        return;
    case 13:
        // Enter on an empty party code opens the lookup instead of moving on; F10 does the same at
        // any time.
        if (TDBOpUnBnk->col() == Col_Party_Code && TDBOpUnBnk->currentText().trimmed().isEmpty()) {
            TDBOpUnBnk->swallowKey();
            Party_Lookup();
            return;
        }
        // The cell is checked before Enter takes the cursor on.
        if (TDBOpUnBnk->row() >= 0 && !Leave_Cell(TDBOpUnBnk->row(), TDBOpUnBnk->col()))
            TDBOpUnBnk->swallowKey();
        return;
    default:
        Skip_Blank_Check = false;
    }
}

// Filters each typed character: the value returned is what the cell receives, and 0 drops the key.
int OpUnBnkEntry::Grid_KeyAscii(int column, int typed)
{
    if (TDBOpUnBnk->rowCount() == 0)
        return typed;
    Skip_Blank_Check = false;
    if (typed == 8)
        return typed;
    // Digits and the point only, so an amount cannot be typed with a minus sign.
    if (column == Col_Amount && !(QChar(typed).isDigit() || typed == '.'))
        return 0;
    if (!Row_Is_Editable(TDBOpUnBnk->row()))
        return 0;
    if (!Can_Change_Current_Row()) {
        Msg_Box(QStringLiteral("Transation Already Paid/Received Can't Edit........."), vbOKOnly, QString());
        return 0;
    }
    // Leave_Cell compares the type with "BR" and "BP" exactly, so "br" has to reach the cell as
    // "BR".
    if (column == Col_Type || column == Col_Party_Code)
        return QChar(typed).toUpper().unicode();
    return typed;
}

void OpUnBnkEntry::Insert_Row()
{
    if (m_rowsReadOnly || Locked_Bank_Id == 0 || !TDBOpUnBnk->isVisible())
        return;
    if (!Check_Rights(QStringLiteral("1.8.a")))
        return;
    // Lets the empty date or number of a row be left once without the "Blank" refusal. Leave_Cell
    // uses the flag up, and typing clears it.
    Skip_Blank_Check = true;
    const int rows = TDBOpUnBnk->rowCount();
    if (rows > 0) {
        // A date still being typed into the last row is not yet in the cell, so the open editor's
        // text is read instead. Otherwise a row just being dated would be refused as blank.
        const bool editingLast = TDBOpUnBnk->isEditing() && TDBOpUnBnk->row() == rows - 1 && TDBOpUnBnk->col() == Col_Date;
        const QString lastDate = editingLast ? TDBOpUnBnk->currentText() : TDBOpUnBnk->cellText(rows - 1, Col_Date);
        if (lastDate.trimmed().isEmpty()) {
            Refuse(QStringLiteral("Can Not Keep Blank Rows.........First Fill in it......"));
            return;
        }
    }
    // The current row has to be stored first, because Bind_Rows reads everything again from the
    // table. If the write fails, no row is added.
    if (!TDBOpUnBnk->writeRow())
        return;
    try {
        const QString key = Add_Opening_Row(Year_Conn, Bank_Id, Year_Code, User_Id, QDateTime::currentDateTime(), true);
        // Entered before the rebind, so that a clerk without the right to change existing rows can
        // fill in the new one.
        m_addedKeys.insert(key);
        Add_Flag = true;
        Bind_Rows(key);
        Skip_Blank_Check = true;
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbInformation, Title);
        Bind_Rows();
    }
    TDBOpUnBnk->setFocus();
}

void OpUnBnkEntry::Delete_Row()
{
    if (m_rowsReadOnly || Locked_Bank_Id == 0 || !Check_Rights(QStringLiteral("1.8.d")) || TDBOpUnBnk->rowCount() == 0)
        return;
    const int row = TDBOpUnBnk->row();
    if (Msg_Box(QStringLiteral("Are you Sure..."), vbYesNo, QString()) == vbYes) {
        Add_Flag = false;
        const QString key = db::Recordset::toText(TDBOpUnBnk->fieldValue(row, QStringLiteral("Autotrno")));
        bool deleted = false;
        try {
            // Two tests must pass: the entry's flags as the grid shows them, then
            // Delete_Opening_Row itself. A false from either leads to the same "Already Cleared"
            // message.
            deleted = Can_Change_Current_Row() && Delete_Opening_Row(Year_Conn, Bank_Id, key);
        } catch (const db::DbError &e) {
            Msg_Box(e.text(), vbInformation, Title);
            return;
        }
        if (deleted) {
            // Drops edits not yet written before the rows are read again, as the row they belong
            // to is gone.
            TDBOpUnBnk->cancelRowChanges(row);
            Bind_Rows();
            Show_Bank_Balance();
        } else {
            Msg_Box(QStringLiteral("Transation Already Cleared Can't Delete........."), vbOKOnly, QString());
            TDBOpUnBnk->cancelRowChanges(row);
        }
    } else {
        TDBOpUnBnk->cancelRowChanges(row);
    }
    TDBOpUnBnk->setFocus();
    Add_Flag = false;
}

// Picks the party for the current row, and only in the party code column. The open bank is left
// out of the list, so an entry cannot be given its own bank from here.
void OpUnBnkEntry::Party_Lookup()
{
    if (TDBOpUnBnk->rowCount() == 0 || !Row_Is_Editable(TDBOpUnBnk->row()))
        return;
    const int row = TDBOpUnBnk->row();
    if (!Can_Change_Current_Row()) {
        Msg_Box(QStringLiteral("Transation Already Cleared Can't Change It........."), vbOKOnly, QString());
        TDBOpUnBnk->cancelRowChanges(row);
        return;
    }
    if (TDBOpUnBnk->col() != Col_Party_Code)
        return;
    Single_Pick pick;
    pick.sql = QStringLiteral("SELECT A.AC_CODE,A.AC_NAME as Name,c.ct_name as CategoryName, A.autotrno as AutoTrNo FROM Master AS A "
                              "Inner Join `")
        + Common_Db_Name + QStringLiteral("`.Category as c on A.ct_code=c.autotrno Where  A.autotrno <> ")
        + QString::number(Bank_Id) + QStringLiteral(" ORDER BY A.Ac_code");
    pick.conn = QStringLiteral("MainConn");
    pick.searchCol = 1;
    // The pick returns the ledger's id, not its code as in Command1_Click, because the cell stores
    // the id.
    pick.field1 = QStringLiteral("AutoTrNo");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::restoreOverrideCursor();
    Show_Single_Pick(pick);
    if (Help_Value1.trimmed().isEmpty()) {
        Msg_Box(QStringLiteral("There is no Records in Master First add in Master"), vbOKOnly, QString());
        TAC_Code->setFocus();
        return;
    }
    TDBOpUnBnk->setCellValue(row, Col_Party_Code, Help_Value1.trimmed().toInt());
    // Moving on to the remark makes the cursor leave the party cell, so Leave_Cell checks the
    // picked id, sets bankto_bank and has the row written.
    TDBOpUnBnk->setCurrentCell(row, Col_Remark);
    TDBOpUnBnk->setFocus();
}

// Decides whether the cursor may leave a cell and takes in the cell's value on the way. True lets
// it go; false comes from Refuse, after its message. Moves made under m_loading and rows that
// cannot be edited pass unchecked.
bool OpUnBnkEntry::Leave_Cell(int row, int column)
{
    if (m_loading || TDBOpUnBnk->rowCount() == 0 || row < 0 || row >= TDBOpUnBnk->rowCount() || !Row_Is_Editable(row))
        return true;
    // An edit still open in the cell being left is read as typed.
    const bool typing = TDBOpUnBnk->editingRow() == row && TDBOpUnBnk->editingColumn() == column;
    const QString text = typing ? TDBOpUnBnk->currentText() : TDBOpUnBnk->cellText(row, column);
    switch (column) {
    case Col_Date:
    case Col_Number: {
        // The exemption set by Insert_Row holds for one leave only: the first time a blank date is
        // left it passes, the next time it is refused.
        const bool skip = Skip_Blank_Check;
        Skip_Blank_Check = false;
        if (text.trimmed().isEmpty()) {
            if (skip)
                return true;
            return Refuse(QStringLiteral("Blank not allowed.."));
        }
        if (column == Col_Date) {
            if (!Date_Checker.IsDate(text.trimmed()))
                return Refuse(Invalid_Date_Text(text));
            TDBOpUnBnk->updateRow();
            return true;
        }
        const QString key = db::Recordset::toText(TDBOpUnBnk->fieldValue(row, QStringLiteral("Autotrno")));
        bool taken = false;
        try {
            // The number is checked within this bank, together with the row's type and key. A
            // number already taken is wiped from the cell, so it cannot stay behind after the
            // message.
            taken = ChkDuplicateTr(Year_Conn, Bank_Id, TDBOpUnBnk->cellText(row, Col_Type), text, key);
        } catch (const db::DbError &e) {
            Msg_Box(e.text(), vbInformation, Title);
            return true;
        }
        if (taken) {
            TDBOpUnBnk->setCellValue(row, column, QVariant());
            return Refuse(QStringLiteral("Duplicate Transaction No. Not Allowed.....Enter Again"));
        }
        TDBOpUnBnk->updateRow();
        Show_Bank_Balance();
        return true;
    }
    case Col_Amount:
        TDBOpUnBnk->updateRow();
        Show_Bank_Balance();
        return true;
    case Col_Type:
        // An empty type matches neither value and is refused too, so there is no passing this
        // column without BR or BP.
        if (text == QLatin1String("BR") || text == QLatin1String("BP")) {
            TDBOpUnBnk->updateRow();
            Show_Bank_Balance();
            return true;
        }
        TDBOpUnBnk->setCellValue(row, column, QVariant());
        return Refuse(QStringLiteral("Invalid Transact Type....Enter BR or BP......."));
    case Col_Party_Code: {
        if (text.trimmed().isEmpty())
            return true;
        qint32 id = 0;
        bool known = false;
        // An open editor holds a code as typed, which is looked up without regard to case: "c01"
        // finds the ledger "C01" and yields its id. A closed cell already holds the id.
        if (typing) {
            for (auto it = m_ledgers.cbegin(); it != m_ledgers.cend() && !known; ++it)
                if (it.value().code.compare(text.trimmed(), Qt::CaseInsensitive) == 0) {
                    id = it.key();
                    known = true;
                }
        } else {
            id = TDBOpUnBnk->cellValue(row, column).toInt();
            known = m_ledgers.contains(id);
        }
        // A stored 0 means no party yet and may be left; any other id not in m_ledgers is wiped
        // and refused.
        if (!known && id == 0 && !typing)
            return true;
        if (!known) {
            TDBOpUnBnk->setCellValue(row, column, QVariant());
            return Refuse(QStringLiteral("Invalid Party Code....Enter Again...."));
        }
        TDBOpUnBnk->setCellValue(row, column, id);
        // Kept in step with the party: 1 when the other side is itself a bank ledger, 0 otherwise.
        // Can_Change_Row later reads this field.
        TDBOpUnBnk->setFieldValue(row, QStringLiteral("bankto_bank"), m_ledgers.value(id).kind == QLatin1String("B") ? 1 : 0);
        // Called directly to stamp and write the row. This happens each time a filled party cell
        // is left, even when the code has not changed.
        Cell_Committed(row, column);
        return true;
    }
    default:
        TDBOpUnBnk->updateRow();
        return true;
    }
}

void OpUnBnkEntry::Cell_Committed(int row, int)
{
    if (!Row_Is_Editable(row))
        return;
    const QString key = db::Recordset::toText(TDBOpUnBnk->fieldValue(row, QStringLiteral("Autotrno")));
    // The stamp and the change go in together or not at all.
    try {
        db::Transaction tx(Year_Conn);
        Stamp_Opening_Row(Year_Conn, key, User_Id, QDateTime::currentDateTime(), false);
        // When the write is turned down the commit is skipped, so the new stamp does not stay
        // without its change.
        if (TDBOpUnBnk->writeRow(row))
            tx.commit();
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbInformation, Title);
        return;
    }
    TDBOpUnBnk->refresh();
}

// ---- leaving ------------------------------------------------------------------------

bool OpUnBnkEntry::Exit_Steps()
{
    // Release_Lock sets Locked_Bank_Id to 0 before the outer commit below. Should that commit
    // fail, the catch needs the old value to put back.
    const qint32 held = Locked_Bank_Id;
    try {
        db::Transaction tx(Year_Conn);
        const int row = TDBOpUnBnk->row();
        if (TDBOpUnBnk->isVisible() && TDBOpUnBnk->rowCount() > 0 && !m_rowsReadOnly && Locked_Bank_Id != 0 && row >= 0) {
            TDBOpUnBnk->updateRow();
            const QString key = db::Recordset::toText(TDBOpUnBnk->fieldValue(row, QStringLiteral("Autotrno")));
            if (TDBOpUnBnk->cellText(row, Col_Date).isEmpty())
                Year_Conn.exec(QStringLiteral("delete from R_Mast where Autotrno = '") + Year_Conn.escape(key)
                               + QStringLiteral("' and isnull(TR_Date)"));
            else if (!TDBOpUnBnk->writeRow(row))
                return false;
        }
        // Comes after the current row is settled: a refused write has returned above with the lock
        // still held and the window open.
        Release_Lock();
        tx.commit();
    } catch (const db::DbError &e) {
        Locked_Bank_Id = held; // nothing was given up
        Msg_Box(e.text(), vbInformation, Title);
        return false;
    }
    return true;
}

void OpUnBnkEntry::CmdExit_Click()
{
    // QDialog turns a close into reject, which calls done, so the button and the title bar's close
    // box take the same path.
    close();
}

void OpUnBnkEntry::done(int result)
{
    // The close box runs Exit's steps too; a failure keeps the window open.
    if (m_closing)
        return;
    // Exit_Steps can show a message box, which takes the focus. While the flag is set a second
    // done returns at once and the event filter does not load a bank from the code box.
    m_closing = true;
    const bool left = Exit_Steps();
    m_closing = false;
    if (left)
        QDialog::done(result);
}

bool OpUnBnkEntry::eventFilter(QObject *watched, QEvent *event)
{
    // Load_Bank reports its own failures and puts the focus back itself, so the check answers true
    // regardless; what counts is where the focus is afterwards. If it is back in the code box, the
    // event goes no further.
    if (watched == TAC_Code && event->type() == QEvent::FocusOut && !m_closing) {
        Run_Leave_Check(TAC_Code, static_cast<QFocusEvent *>(event), [this] {
            Load_Bank();
            return true;
        });
        if (Has_Focus_Back(TAC_Code))
            return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F9) {
            Start_Calculator();
            return true;
        }
        if (watched == TAC_Code && key->key() == Qt::Key_F10) {
            Command1->setEnabled(true);
            Command1_Click();
            return true;
        }
        if (watched == TAC_Code && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // Enter on an empty box offers the pick list first. If nothing is chosen the box is
            // still empty and Load_Bank returns without a message.
            if (TAC_Code->text().trimmed().isEmpty()) {
                Command1->setEnabled(true);
                Command1_Click();
            }
            Load_Bank();
            if (TDBOpUnBnk->isVisible()) {
                m_loading = true; // leaving the box loads nothing a second time
                TDBOpUnBnk->setFocus();
                m_loading = false;
            }
            // Enter is used up here; passed on, it would reach QDialog, which may press a default
            // button such as Exit.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

/*
 * Edits the year's PARA rows in a memory table behind a grid and hands them to Save_Para together.
 * Form_Load has to run after construction: it settles whether the company uses capital accounts,
 * loads the rows and only then binds and locks the grid. The grid's callbacks carry the edits,
 * setting the locks for the row being entered and turning typed ledger codes into ids. Removed
 * rows are remembered in Store until the save. The Exit button, Esc and the title bar all pass
 * through BtnExit_Click and its capital check.
 */
#include "reports/finals/FrmPara.h"

#include "core/session.h"
#include "core/sqlhelpers.h"
#include "lookup/request.h"
#include "platform/msgbox.h"
#include "records/formsetup.h"
#include "reports/finals/finalaccounts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

const QString Velmora = QStringLiteral("Velmora");

// Twips as the window's column widths are given, in pixels.
int Pixels(int twips)
{
    // An inch is 1440 twips, so 15 to a pixel means 96 pixels to the inch. The division drops the
    // remainder: 2000 twips give 133 pixels.
    return twips / 15;
}

// The destructor takes the wait pointer off on every way out of the scope, an exception included,
// so a failed load or save can't leave it on.
struct Busy_Pointer {
    Busy_Pointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Busy_Pointer() { QApplication::restoreOverrideCursor(); }
};

} // namespace

FrmPara::FrmPara(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmPara"));
    setWindowTitle(QStringLiteral("Parameter Entry"));
    auto *layout = new QVBoxLayout(this);
    Label20 = new QLabel(QStringLiteral("Parameter Entry"), this);
    Label20->setObjectName(QStringLiteral("Label20"));
    Label20->setAlignment(Qt::AlignCenter);
    QFont big = Label20->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);
    Label20->setFont(big);
    layout->addWidget(Label20);

    TDBGrid1 = new DataGrid(this);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    TDBGrid1->setTabKeyNavigation(false);
    TDBGrid1->setEditorFunctionKeys(true);
    // Rows are added only by the Insert branch of Grid_KeyDown, which checks the company type and
    // fills the new cells.
    TDBGrid1->setAllowAddNew(false);
    layout->addWidget(TDBGrid1, 1);

    Label1 = new QLabel(QStringLiteral("<Ins> - Add New Record     <Del> - Delete Row"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // The caption holds <Ins> and <Del>, which a label left to detect its own format could take
    // for markup and hide.
    Label1->setTextFormat(Qt::PlainText);
    layout->addWidget(Label1);

    CmdSave = new QPushButton(QStringLiteral("&Save"), this);
    CmdSave->setObjectName(QStringLiteral("CmdSave"));
    BtnExit = new QPushButton(QStringLiteral("E&xit"), this);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    // Buttons in a QDialog are auto-default, so without this an Enter meant for the grid could
    // press Save or Exit.
    CmdSave->setAutoDefault(false);
    BtnExit->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdSave);
    buttons->addWidget(BtnExit);
    layout->addLayout(buttons);
    resize(560, 320);

    connect(CmdSave, &QPushButton::clicked, this, [this] { CmdSave_Click(); });
    connect(BtnExit, &QPushButton::clicked, this, [this] { BtnExit_Click(); });
    connect(TDBGrid1, &DataGrid::keyDown, this, [this](int code, int shift) { Grid_KeyDown(code, shift); });
    // Locks belong to whole columns, not to cells, so they must be switched to the target row's
    // type before the cursor gets there.
    TDBGrid1->Before_Cell_Move = [this](int, int, int toRow, int) {
        Apply_Locks(toRow);
        return true;
    };
    // The type is one letter, A to E, kept in capitals.
    TDBGrid1->Key_Filter = [](int column, QChar typed) {
        if (column != Para_Type)
            return true;
        // The filter only judges the letter: a small c passes, and the commit handler below stores
        // it as C.
        const QChar up = typed.toUpper();
        return up >= QLatin1Char('A') && up <= QLatin1Char('E');
    };
    connect(TDBGrid1, &DataGrid::cellCommitted, this, [this](int row, int column) {
        if (column == Para_Type) {
            const QString up = Table.value(row, Para_Type).toString().toUpper();
            TDBGrid1->setCellValue(row, Para_Type, up);
        } else if (column == Para_Ledger) {
            Resolve_Typed_Ledger(row);
        }
    });
}

// Blank text and whole numbers are left as they are, because the cell's stored value is a ledger
// id; other text is looked up.
void FrmPara::Resolve_Typed_Ledger(int row)
{
    if (row < 0 || row >= Table.rowCount())
        return;
    const QString typed = Table.value(row, Para_Ledger).toString().trimmed();
    bool number = false;
    typed.toLongLong(&number);
    if (typed.isEmpty() || number)
        return;
    // The column shows ledgers by their code: a code typed is that ledger,
    // else a name; the stored value is always the ledger's id.
    const db::Recordset rs = Ledger_By_Code_Or_Name(Year_Conn, typed);
    // Set_Account_Code writes to the grid's current row, so the committed cell is made current
    // first.
    TDBGrid1->setCurrentCell(row, Para_Ledger);
    if (rs.isEmpty()) {
        TDBGrid1->setCellValue(row, Para_Ledger, QString());
        Msg_Box(QStringLiteral("Ledger Not Found.... Press <F10> For Help"), vbInformation, Velmora);
        return;
    }
    Set_Account_Code(rs.valueAt(0, 0).toLongLong(), Para_Ledger, db::Recordset::toText(rs.valueAt(0, 1)));
}

// The order matters: Grid_Setting applies the first row's locks, which need Uses_Capital_Accounts,
// and shows the rows that Db_Load has put in Table.
void FrmPara::Form_Load()
{
    Busy_Pointer busy;
    Set_Form_Controls(this, true, false, false);
    // The leading :: reaches the free function, which the member of the same name would otherwise
    // hide.
    Uses_Capital_Accounts = ::Uses_Capital_Accounts(Company_Type);
    if (QScreen *screen = QApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Centred in the free screen area, then moved down by 240 twips, which is 16 pixels.
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2 + Pixels(240));
    }
    Db_Load();
    Grid_Setting();
}

void FrmPara::Db_Load()
{
    Load_Para(Year_Conn, Table, Store);
}

void FrmPara::Grid_Setting()
{
    TDBGrid1->setArray(&Table);
    TDBGrid1->setGridColumnCount(Para_Column_Count);
    // The entries stand in the order of the Para_ column numbers, because the loop uses its index
    // for both. A new column needs an entry here, or the loop reads past the end.
    const struct {
        const char *caption;
        int width;
        bool right;
    } columns[] = {{"Type", Pixels(900), false},   {"Name", Pixels(2000), false},   {"Capital (%)", Pixels(1300), true},
                   {"Amount", Pixels(1500), true}, {"A/C Code", Pixels(1500), false}, {"AUTOTRNO", 0, false}};
    for (int c = 0; c < Para_Column_Count; ++c) {
        Grid_Column &col = TDBGrid1->column(c);
        col.caption = QString::fromLatin1(columns[c].caption);
        col.width = columns[c].width;
        col.alignment = (columns[c].right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }
    TDBGrid1->column(Para_Type).maxLength = 1;
    // The row id is hidden but must stay in the table: Delete reads it to know which stored row to
    // remove.
    TDBGrid1->column(Para_Id).visible = false;
    Load_Account_Codes(Para_Ledger);
    TDBGrid1->applyColumns();
    TDBGrid1->reBind();
    if (Table.rowCount() > 0) {
        Apply_Locks(0);
        // Name is the starting cell because Apply_Locks leaves it open for every row type.
        TDBGrid1->setCurrentCell(0, Para_Name);
    }
}

// Lists just the ledgers that PARA rows already point to, so the column can show codes for its
// stored ids. A ledger picked later brings its own entry through Set_Account_Code.
void FrmPara::Load_Account_Codes(int column)
{
    db::Recordset rs = Year_Conn.execute(QStringLiteral("select m.autotrno,m.ac_code from Master m inner join para p on p.db_acc=m.autotrno"));
    if (rs.isEmpty())
        return;
    TDBGrid1->clearValueItems(column);
    TDBGrid1->setTranslate(column, true);
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        TDBGrid1->addValueItem(column, rs.value(0), rs.text(QStringLiteral("ac_code")));
    // A row without a ledger may hold 0; this entry shows it as blank.
    TDBGrid1->addValueItem(column, 0, QString());
}

// The id and code pair is added before the cell is set, so that the id has a text to show as soon
// as it is stored.
void FrmPara::Set_Account_Code(qint64 ledgerId, int column, const QString &code)
{
    TDBGrid1->setTranslate(column, true);
    TDBGrid1->addValueItem(column, ledgerId, code);
    TDBGrid1->setCellValue(TDBGrid1->row(), column, ledgerId);
    TDBGrid1->refresh();
}

// A row outside the table counts as having an empty type, so the call is harmless on an empty
// grid.
void FrmPara::Apply_Locks(int row)
{
    const QString type = row >= 0 && row < Table.rowCount() ? Table.value(row, Para_Type).toString() : QString();
    const Para_Locks locks = Para_Row_Locks(type, Uses_Capital_Accounts);
    TDBGrid1->column(Para_Type).locked = locks.type;
    TDBGrid1->column(Para_Name).locked = false;
    TDBGrid1->column(Para_Share).locked = locks.share;
    TDBGrid1->column(Para_Amount).locked = locks.amount;
    TDBGrid1->column(Para_Ledger).locked = locks.ledger;
}

void FrmPara::Grid_KeyDown(int keyCode, int)
{
    const int row = TDBGrid1->row();
    if (keyCode == 121) { // F10
        if (TDBGrid1->col() != Para_Ledger || TDBGrid1->column(Para_Ledger).locked || row < 0)
            return;
        TDBGrid1->swallowKey();
        Help_Kind = QStringLiteral("HELPGRID");
        Help_Sql = QStringLiteral("select A.AC_code as AC_Code, A.AC_name as Name , A.autotrno, ct_name as Category from Master as A,")
            + Common_Db_Name + QStringLiteral(".category as c  where c.autotrno = A.ct_code order by AC_code");
        Help_Field1 = QStringLiteral("Autotrno");
        Help_Field2 = QStringLiteral("AC_Code");
        Help_Conn = QStringLiteral("MainConn");
        Help_Search_Col = 1;
        // The help window answers through these shared variables. They are emptied first, so that
        // a cancelled pick isn't mistaken for an earlier one.
        Help_Value1.clear();
        Help_Value2.clear();
        Show_Selected_Help_Filter();
        if (!Help_Value1.isEmpty()) {
            Set_Account_Code(Help_Value1.toLongLong(), Para_Ledger, Help_Value2);
            TDBGrid1->updateRow();
        }
        return;
    }
    if (keyCode == 45) { // Insert
        TDBGrid1->swallowKey();
        if (!Uses_Capital_Accounts)
            return;
        // The edit in progress is stored before the table grows and the grid is bound again.
        TDBGrid1->updateRow();
        const int added = Table.rowCount();
        Table.appendRow();
        // The empty id marks the row as not yet stored, which the Delete branch relies on.
        for (int c = 0; c < Para_Column_Count; ++c)
            Table.setValue(added, c, QString());
        TDBGrid1->reBind();
        Apply_Locks(added);
        TDBGrid1->setCurrentCell(added, Para_Type);
        return;
    }
    // While a cell is being edited, Delete belongs to the editor and must not remove the row.
    if (keyCode == 46 && !TDBGrid1->isEditing()) { // Delete
        TDBGrid1->swallowKey();
        if (Msg_Box(QStringLiteral("Delete a Row ? "), vbYesNo | vbQuestion, Velmora) != vbYes || row < 0
            || row >= Table.rowCount())
            return;
        const QVariant id = Table.value(row, Para_Id);
        // A row without an id was added since loading, so dropping it from the table is enough; a
        // stored one is noted for the save.
        if (!Table.value(row, Para_Type).toString().isEmpty() && !id.toString().trimmed().isEmpty())
            Store.deleted << id.toLongLong();
        Table.deleteRow(row);
        TDBGrid1->reBind();
        if (Table.rowCount() > 0) {
            // The cursor stays on the same position, now the following row, or goes to the new
            // last one: deleting row 3 of rows 0 to 3 gives qMin(3, 2), row 2.
            const int next = qMin(row, Table.rowCount() - 1);
            Apply_Locks(next);
            TDBGrid1->setCurrentCell(next, Para_Name);
        }
    }
}

// A bad number stops the save, but shares that fail the capital check only bring a message and the
// rows are still written. The check is binding on leaving, not on saving.
bool FrmPara::CmdSave_Click()
{
    TDBGrid1->updateRow();
    const QString problem = Para_Number_Problem(Table);
    if (!problem.isEmpty()) {
        Msg_Box(problem, vbExclamation, Velmora);
        return false;
    }
    if (!Capital_Check(Table))
        Msg_Box(Capital_Message, vbOKOnly);
    try {
        // Declared inside the try block, so the normal pointer is back before the error message is
        // shown.
        Busy_Pointer busy;
        Save_Para(Year_Conn, Table, Store);
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbCritical, Velmora);
        return false;
    }
    TDBGrid1->refresh();
    return true;
}

// Checks the rows as they stand in memory and writes nothing itself.
void FrmPara::BtnExit_Click()
{
    TDBGrid1->updateRow();
    if (!Capital_Check(Table)) {
        Msg_Box(Capital_Message, vbOKOnly);
        return;
    }
    // Must be set before close(), which calls closeEvent; otherwise closeEvent would send the
    // request back here.
    m_leaving = true;
    close();
}

void FrmPara::closeEvent(QCloseEvent *event)
{
    if (!m_leaving) {
        // Closing by the title bar is leaving too: the same check holds.
        event->ignore();
        BtnExit_Click();
        return;
    }
    QDialog::closeEvent(event);
}

void FrmPara::keyPressEvent(QKeyEvent *event)
{
    // QDialog answers Esc with reject(); catching it here puts the capital check first.
    if (event->key() == Qt::Key_Escape) {
        BtnExit_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

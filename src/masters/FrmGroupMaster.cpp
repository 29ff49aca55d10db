/*
 * Edits the rows of Category on Common_Conn one at a time in bound controls, beside a grid that
 * lists them all. Current_Id ties the parts together: grid clicks, navigation, the help list,
 * saving and deleting set it, then Show_Group loads that row and Select_List_Row moves the grid to
 * match. Form_Load has to run after construction, because it sets the list query and the first
 * row. Adding and Editing say what a save or cancel ends, and Previous_Id holds the row that
 * Cancel returns to. The grid's enabled state doubles as a switch: while it is off, a change of
 * current row is ignored.
 */
#include "masters/FrmGroupMaster.h"

#include "core/session.h"
#include "lookup/request.h"
#include "masters/editlock.h"
#include "platform/msgbox.h"
#include "records/engine.h"
#include "records/formsetup.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Column order matters: Fill_Group_Grid copies columns 0 to 4 by position, with autotrno first.
// The query ends without an order clause so that one can be appended, and CmdView_Click searches
// it for ",Annex  From" with two spaces, so a change of spacing there would leave Annex in the
// help list. A BalFlag outside 1 to 6 gives a null GroupBelongs.
const char *const Group_List_Query =
    "select autotrno,Ct_Code,Ct_Name,(CASE WHEN BalFlag = 1 THEN 'Trading Debit (Purchase / Op.Stock)' WHEN BalFlag = 2 "
    "THEN 'Trading Credit (Sales / Cl.Stock)'  WHEN BalFlag = 3 THEN 'Profit & Loss (Expenses) Debit'  WHEN BalFlag = 4 "
    "THEN 'Proft & Loss (Income) Credit' WHEN BalFlag = 5 THEN 'Balance Sheet Liabilities' WHEN BalFlag = 6 THEN 'Balance "
    "Sheet ASSETS' END ) as GroupBelongs,Annex  From Category";

FrmGroupMaster::FrmGroupMaster(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmGroupMaster"));
    setWindowTitle(QStringLiteral("GROUP MASTER"));
    auto *layout = new QVBoxLayout(this);
    LblTitle = new QLabel(QStringLiteral("GROUP MASTER"), this);
    LblTitle->setObjectName(QStringLiteral("LblTitle"));
    layout->addWidget(LblTitle);

    auto *fields = new QGridLayout;
    const char *labels[] = {"Group Code", "Group Name"};
    for (int i = 0; i < 2; ++i) {
        txt[i] = new QLineEdit(this);
        txt[i]->setObjectName(QStringLiteral("txt_%1").arg(i));
        auto *caption = new QLabel(QString::fromLatin1(labels[i]), this);
        caption->setBuddy(txt[i]);
        fields->addWidget(caption, i, 0);
        fields->addWidget(txt[i], i, 1);
    }
    Bind_Control(txt[0], QStringLiteral("Ct_Code"));
    Bind_Control(txt[1], QStringLiteral("Ct_Name"));
    Limit_Form_Text(this, QStringLiteral("Category")); // the first group is added before any is loaded

    cbogrpRelTo = new QComboBox(this);
    cbogrpRelTo->setObjectName(QStringLiteral("cbogrpRelTo"));
    const char *parts[] = {"01 - Trading Debit (Purchase / Op.Stock)", "02 - Trading Credit (Sales / Cl.Stock)",
                           "03 - Profit & Loss (Expenses) Debit", "04 - Profit & Loss (Income) Credit",
                           "05 - Balance Sheet Liabilities", "06 - Balance Sheet Assets"};
    // The item data, not the caption, carries the BalFlag number: index 0 holds 1 and index 5
    // holds 6, the same numbers the CASE in Group_List_Query turns into words.
    for (int i = 0; i < 6; ++i)
        cbogrpRelTo->addItem(QString::fromLatin1(parts[i]), i + 1);
    Bind_Control(cbogrpRelTo, QStringLiteral("BalFlag"), QString(), 1);
    fields->addWidget(new QLabel(QStringLiteral("Group Related To ?"), this), 2, 0);
    fields->addWidget(cbogrpRelTo, 2, 1);

    cboAnnex = new QComboBox(this);
    cboAnnex->setObjectName(QStringLiteral("cboAnnex"));
    cboAnnex->addItem(QStringLiteral("No"), 0);
    cboAnnex->addItem(QStringLiteral("Yes"), 1);
    Bind_Control(cboAnnex, QStringLiteral("Annex"), QString(), 1);
    fields->addWidget(new QLabel(QStringLiteral("Annexeture"), this), 3, 0);
    fields->addWidget(cboAnnex, 3, 1);
    layout->addLayout(fields);

    TDB1 = new DataGrid(this);
    TDB1->setObjectName(QStringLiteral("TDB1"));
    TDB1->setAllowUpdate(false);
    TDB1->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(TDB1);
    LblREcNo = new QLabel(this);
    LblREcNo->setObjectName(QStringLiteral("LblREcNo"));
    layout->addWidget(LblREcNo);

    auto *buttons = new QHBoxLayout;
    // Assigns just the Record_Buttons base part of this window, which gives CmdAdd, CmdSave and
    // the others their widgets before any method uses them.
    static_cast<Record_Buttons &>(*this) = Make_Record_Buttons(this, buttons);
    layout->addLayout(buttons);

    Connect_Record_Buttons(this, {});
    // Moves of the current row made by code arrive here too. The code turns the grid off around
    // them, so only a move made while the grid is enabled loads a record.
    connect(TDB1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &) {
                if (current.isValid() && TDB1->isEnabled())
                    List_Row_Changed(current.row());
            });
}

void FrmGroupMaster::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the window only while Save is disabled, that is, outside an add or edit.
    // Otherwise the key is swallowed, since QDialog would close the window and drop what was
    // typed.
    if (event->key() == Qt::Key_Escape) {
        if (!CmdSave->isEnabled())
            reject();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The state for a table without rows. CmdCancel_Click calls it after setting the normal buttons,
// so its button state has to come last.
void FrmGroupMaster::Empty_State()
{
    Set_Form_Controls(this, false, true, false);
    Set_Button_State(this, false, true, 0);
}

// The query text must be set before Fill_Group_Grid, which appends its order clause to it. The
// newest group is shown first; an id of 0 means there is none.
void FrmGroupMaster::Form_Load()
{
    Set_Form_Controls(this, true, false, false);
    Group_List_Sql = QString::fromLatin1(Group_List_Query);
    Fill_Group_Grid();
    Current_Id = Newest_Row_Id(Common_Conn, QStringLiteral("Category"));
    if (Current_Id == 0) {
        Empty_State();
        return;
    }
    Set_Form_Controls(this, false, false, false);
    Set_Button_State(this, true, false, 0);
    Show_Group();
    TDB1->setEnabled(true);
    Select_List_Row();
}

void FrmGroupMaster::Fill_Group_Grid()
{
    // Autotrno order keeps the list in step with Previous and Next.
    const db::Recordset rs = Common_Conn.execute(Group_List_Sql + QStringLiteral(" order by autotrno"));
    const bool wasEnabled = TDB1->isEnabled();
    TDB1->setEnabled(false); // refilling is not a row change of the user's
    Group_Array = XArray();
    // An empty table still gets one blank row. The copy loop below runs on recordCount, so it
    // reads nothing in that case.
    const int rows = qMax(1, rs.recordCount());
    Group_Array.redim(rows, 5);
    for (int r = 0; r < rs.recordCount(); ++r)
        for (int c = 0; c < 5; ++c)
            Group_Array.setValue(r, c, rs.valueAt(r, c));
    // The columns are built on the first fill and kept on later ones. Widths are divided as
    // integers: 900 / 15 gives 60 and 4000 / 15 gives 266.
    if (TDB1->gridColumnCount() != 5) {
        TDB1->setGridColumnCount(0);
        const char *captions[] = {"", "Code", "Name", "Group Belongs To", "Annex Y/N"};
        const int widths[] = {0, 900, 4000, 4000, 1000};
        for (int c = 0; c < 5; ++c)
            TDB1->addColumn(QString::fromLatin1(captions[c]), QString(), widths[c] / 15);
        // The hidden column holds autotrno, which List_Row_Changed and Select_List_Row read back
        // from Group_Array.
        TDB1->column(0).visible = false;
        TDB1->column(1).alignment = Qt::AlignCenter;
        TDB1->column(4).checkBox = true;
        TDB1->column(4).alignment = Qt::AlignCenter;
        TDB1->applyColumns();
    }
    TDB1->setArray(&Group_Array);
    TDB1->setEnabled(wasEnabled);
}

// Finds Current_Id in Group_Array, so the array must be filled after any add or delete before this
// runs. The grid is off meanwhile, or setCurrentCell would lead to List_Row_Changed and load the
// record a second time. Row index 2 of 7 shows as 3 / 7; with no match the label and the current
// cell stay as they were.
void FrmGroupMaster::Select_List_Row()
{
    const bool wasEnabled = TDB1->isEnabled();
    TDB1->setEnabled(false);
    for (int r = 0; r < Group_Array.rowCount(); ++r)
        if (db::Recordset::toText(Group_Array.value(r, 0)).toLongLong() == Current_Id) {
            // Column 1 is used because column 0 is hidden.
            TDB1->setCurrentCell(r, 1);
            LblREcNo->setText(QStringLiteral(" Records : - ") + QString::number(r + 1) + QStringLiteral(" / ")
                              + QString::number(Group_Array.rowCount()));
            break;
        }
    TDB1->setEnabled(wasEnabled);
}

void FrmGroupMaster::Show_Group()
{
    Load_Form_Record(this, QStringLiteral("Category"), Current_Id, Common_Conn);
}

// Answers a row change by the user: the clicked row's hidden id becomes Current_Id and its record
// is loaded.
void FrmGroupMaster::List_Row_Changed(int row)
{
    if (row < 0 || row >= Group_Array.rowCount())
        return;
    Current_Id = qint32(db::Recordset::toText(Group_Array.value(row, 0)).toLongLong());
    Show_Group();
    LblREcNo->setText(QStringLiteral(" Records : - ") + QString::number(row + 1) + QStringLiteral(" / ")
                      + QString::number(Group_Array.rowCount()));
}

void FrmGroupMaster::CmdAdd_Click()
{
    // Kept before Current_Id is cleared. With group 7 shown, Add leaves Previous_Id at 7 and
    // Current_Id at 0, and Cancel goes back to 7.
    Previous_Id = Current_Id;
    Current_Id = 0;
    Set_Button_State(this, false, false, 0);
    Set_Form_Controls(this, false, true, true);
    Adding = true;
    Editing = false;
    // With the grid off, a click in the list cannot replace the record being typed.
    TDB1->setEnabled(false);
    txt[0]->setFocus();
    cbogrpRelTo->setCurrentIndex(0);
    cboAnnex->setCurrentIndex(0);
}

void FrmGroupMaster::CmdEdit_Click()
{
    // When the row cannot be taken for editing, nothing has been changed yet and the form stays in
    // its viewing state.
    if (!Begin_Row_Edit(Common_Conn, QStringLiteral("Category"), Current_Id, QStringLiteral("VELMORA Message")))
        return;
    Previous_Id = Current_Id;
    Set_Form_Controls(this, false, false, true);
    Set_Button_State(this, false, false, 0);
    Adding = false;
    Editing = true;
    TDB1->setEnabled(false);
    txt[0]->setFocus();
}

void FrmGroupMaster::CmdSave_Click()
{
    if (txt[0]->text().isEmpty()) {
        Msg_Box(QStringLiteral("Please Fill Group Code . . . "), vbInformation, QString());
        txt[0]->setFocus();
        return;
    }
    if (txt[1]->text().isEmpty()) {
        Msg_Box(QStringLiteral("Please Fill Group Name . . . "), vbInformation, QString());
        txt[1]->setFocus();
        return;
    }
    // A local copy is handed over, so Adding itself changes only further down, after the save has
    // succeeded.
    bool adding = Adding;
    const qint32 saved = Save_Form_Record(this, QStringLiteral("Category"), Adding ? 0 : Current_Id, Common_Conn, adding);
    if (saved == 0) {
        Msg_Box(Save_Failed_Message(), vbCritical, QString());
        // The add or edit goes on with what was typed: the row's edit flag
        // stays this window's, for Cancel or a later save to release.
        return;
    }
    Current_Id = saved;
    Adding = false;
    Editing = false;
    Set_Form_Controls(this, false, false, false);
    Set_Button_State(this, true, false, 0);
    // The record is reloaded and the list refilled before the row is selected, as a new group is
    // not in Group_Array until then.
    Show_Group();
    Fill_Group_Grid();
    TDB1->setEnabled(true);
    Select_List_Row();
    CmdAdd->setFocus();
}

void FrmGroupMaster::CmdCancel_Click()
{
    // Only an edit holds a row to release; an add has no row yet. This must precede the change of
    // Current_Id below.
    if (Editing && Current_Id != 0)
        Release_Row_Edit(Common_Conn, QStringLiteral("Category"), Current_Id);
    Adding = false;
    Editing = false;
    Set_Form_Controls(this, false, false, false);
    Set_Button_State(this, true, false, 0);
    Current_Id = Previous_Id;
    if (Current_Id != 0)
        Show_Group();
    else
        Empty_State();
    Fill_Group_Grid();
    TDB1->setEnabled(true);
    Select_List_Row();
    CmdAdd->setFocus();
}

void FrmGroupMaster::CmdDelete_Click()
{
    if (Msg_Box(QStringLiteral("Are You sure to Delete this Record.. ? "), vbQuestion | vbYesNo, QString()) != vbYes)
        return;
    // A refusal is told once the row is let go.
    Row_Delete done = Row_Delete::Deleted;
    try {
        done = Delete_Row_Not_Held(Common_Conn, QStringLiteral("Category"), Current_Id);
    } catch (const db::DbError &e) {
        Msg_Box(QString::fromUtf8(e.what()), vbCritical, QString());
        return;
    }
    if (done == Row_Delete::Held) {
        Show_Row_In_Use(QStringLiteral("VELMORA Message"));
        return;
    }
    Msg_Box(QStringLiteral(" Record Deleted "), vbInformation, QString());
    // After a delete the newest remaining group is shown, not the neighbour of the deleted one.
    // The list is refilled before the test for 0, so the deleted row leaves it even when it was
    // the last.
    Current_Id = Newest_Row_Id(Common_Conn, QStringLiteral("Category"));
    Fill_Group_Grid();
    if (Current_Id == 0) {
        Empty_State();
        return;
    }
    Show_Group();
    Select_List_Row();
}

void FrmGroupMaster::CmdView_Click()
{
    // The help list is the same query without its Annex column. Search column 2 is Ct_Name,
    // counted from 0.
    Show_Single_Pick({.sql = QString::fromLatin1(Group_List_Query).replace(QStringLiteral(",Annex  From"), QStringLiteral(" From")),
                      .conn = QStringLiteral("Conn"),
                      .heading = QStringLiteral("Item Group Master Help"),
                      .searchCol = 2,
                      .field1 = QStringLiteral("Autotrno")});
    // An empty Help_Value1 means no pick, and the group shown before is loaded again.
    if (!Help_Value1.trimmed().isEmpty())
        Current_Id = Help_Value1.trimmed().toInt();
    Show_Group();
    TDB1->setEnabled(true);
    Select_List_Row();
}

void FrmGroupMaster::Navigate(int mode)
{
    if (mode == 2 || mode == 3)
        Previous_Id = Current_Id;
    // A result of 0 means no row was reached, and Current_Id then stays on the row it was on.
    // Selecting the list row afterwards keeps the grid in step.
    const qint32 reached = Move_Record(QStringLiteral("Category"), mode, Current_Id, Common_Conn, this);
    if (reached == 0 && (mode == 2 || mode == 3))
        Current_Id = Previous_Id;
    else if (reached != 0)
        Current_Id = reached;
    Show_Group();
    Select_List_Row();
}

/*
 * Runs the browse, add, edit, delete, view and print cycle of a one-table master, steered by a
 * Master_Settings and by the fields and overrides of the derived window. Record_Id is the row
 * shown (0 for none or a new one), Kept_Id the row to go back to, and Is_Adding and Is_Editing
 * mark an open entry. An edit first takes the row's InEdit flag, which must be given back when the
 * edit is abandoned. Saving passes a chain of checks, writes in one transaction and returns
 * through Browse_Again. A derived constructor adds its fields first and calls Fields_Made last.
 */
#include "masters/masterwindow.h"
#include "records/formsetup.h"

#include "core/helpers.h"
#include "core/rightsgate.h"
#include "core/session.h"
#include "core/sqlhelpers.h"
#include "lookup/request.h"
#include "masters/editlock.h"
#include "platform/datalabel.h"
#include "platform/keyrules.h"
#include "platform/leavecheck.h"
#include "platform/msgbox.h"
#include "platform/numbox.h"
#include "platform/olecolor.h"
#include "records/engine.h"
#include "records/fieldguard.h"
#include "viewer/RepForm.h"
#include "viewer/request.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// ---- the steps that need no window -----------------------------------------

QString Master_Row_Used_In(db::Connection &conn, const QString &usageSql)
{
    // A master without a usage query has nothing to test, and its rows count as unused.
    if (usageSql.isEmpty())
        return {};
    // One row is enough: its first column is the name of the entry that holds the record, which
    // the refusal then shows.
    const db::Recordset rs = conn.execute(usageSql);
    return rs.isEmpty() ? QString() : db::Recordset::toText(rs.valueAt(0, 0));
}

// Flag, usage test and delete share one transaction, so each return before the commit undoes the
// flag as well. The caller learns from the result which step stopped it and words the message
// itself.
Master_Delete Delete_Master_Row(db::Connection &conn, const QString &table, qint64 id, const QString &usageSql)
{
    const QString key = QString::number(id);
    Master_Delete out;
    db::Transaction tx(conn);
    // Taking the flag is the row lock of this delete: a user editing the row
    // keeps it, and nobody starts an edit of a row about to go.
    if (conn.exec(QStringLiteral("Update ") + table + QStringLiteral(" set InEdit = 1 where autotrno =") + key
                  + QStringLiteral(" and COALESCE(InEdit,0) = 0"))
        == 0) {
        // No row updated means either that the flag was already set or that the row does not
        // exist; the count tells the two apart.
        const bool exists =
            conn.scalar(QStringLiteral("Select count(*) from ") + table + QStringLiteral(" where autotrno =") + key).toLongLong() > 0;
        out.result = exists ? Master_Delete_Result::Being_Edited : Master_Delete_Result::Gone;
        return out;
    }
    // Tested only once the flag is held, so the answer belongs to a row that no other user has
    // open for editing.
    out.usedIn = Master_Row_Used_In(conn, usageSql);
    if (!out.usedIn.isEmpty()) {
        out.result = Master_Delete_Result::In_Use;
        return out; // rolled back: the flag is free again
    }
    conn.exec(QStringLiteral("Delete from ") + table + QStringLiteral("  where autotrno = ") + key);
    tx.commit();
    out.result = Master_Delete_Result::Deleted;
    return out;
}

// The row with the given id is left out, so an edited row does not clash with itself; an add
// passes 0. The lock taken by "for update" lasts only as long as the caller's transaction, so call
// this inside the one that saves.
bool Master_Code_Taken(db::Connection &conn, const QString &table, const QString &codeColumn, const QString &code,
                       qint64 id)
{
    return !conn
                .execute(QStringLiteral("Select autotrno from ") + table + QStringLiteral(" where ") + codeColumn
                         + QStringLiteral(" = '") + conn.escape(code) + QStringLiteral("' and autotrno <> ")
                         + QString::number(id) + QStringLiteral(" for update"))
                .isEmpty();
}

// With usedIn "SALE" the text reads "Records Are Exits In SALE Entry ....", so the usage queries
// should return a name that fits this sentence.
QString Used_In_Entry_Refusal(const QString &usedIn)
{
    return QStringLiteral("Records Are Exits In ") + usedIn + QStringLiteral(" Entry .... So You Cant Delete This Records...");
}

QString Plain_Number_Text(double value)
{
    return db::Sql_Number(value);
}

// ---- the window --------------------------------------------------------------

namespace {

// Qt reports the main Enter key and the one on the number pad as two different keys.
bool Is_Enter(const QKeyEvent *e)
{
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

} // namespace

// The settings are moved into m_settings, so the body must read the member and not the parameter.
// Fields is left empty here for the derived constructor to fill.
Master_Window::Master_Window(Master_Settings settings, QWidget *parent) : QDialog(parent), m_settings(std::move(settings))
{
    setObjectName(m_settings.name);
    setWindowTitle(m_settings.title);
    auto *outer = new QVBoxLayout(this);
    LblTitle = new QLabel(m_settings.title, this);
    LblTitle->setObjectName(QStringLiteral("LblTitle"));
    LblTitle->setAlignment(Qt::AlignCenter);
    QFont big = LblTitle->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    LblTitle->setFont(big);
    Bind_Control(LblTitle, QStringLiteral("T"));
    outer->addWidget(LblTitle);

    auto *middle = new QHBoxLayout;
    outer->addLayout(middle);
    auto *left = new QVBoxLayout;
    middle->addLayout(left, 1);
    Fields = new QGridLayout;
    left->addLayout(Fields);

    // TDB1 stays null in a master without a grid query, so code that touches the grid has to test
    // it first.
    if (!m_settings.gridSql.isEmpty()) {
        TDB1 = new DataGrid(this);
        TDB1->setObjectName(QStringLiteral("TDB1"));
        TDB1->setAllowUpdate(false);
        TDB1->setSelectionBehavior(QAbstractItemView::SelectRows);
        TDB1->setMinimumHeight(140);
        left->addWidget(TDB1, 1);
        // Moving through the grid loads the row under the cursor. Moves made by the code itself
        // (m_filling) are left out, and so are those during an entry, where they would change
        // Record_Id under the user's hands.
        connect(TDB1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex &current, const QModelIndex &) {
                    if (current.isValid() && TDB1->isEnabled() && !m_filling && !In_Entry())
                        List_Row_Changed(current.row());
                });
    } else {
        left->addStretch(1);
    }

    auto *column = new QVBoxLayout;
    middle->addLayout(column);
    // The whole set of buttons is assigned to the Record_Buttons base at once; until this line the
    // Cmd pointers used below are not set.
    static_cast<Record_Buttons &>(*this) = Make_Record_Buttons(this, column);
    CmdPrint->setText(m_settings.printCaption);
    // The four moves stand in the navigation bar under the fields, the rest
    // in the column in the order the users know.
    auto *nav = new QFrame(this);
    nav->setObjectName(QStringLiteral("FrameNavigation"));
    auto *navRow = new QHBoxLayout(nav);
    for (QPushButton *b : {CmdFirst, CmdPrev, CmdNext, CmdLast}) {
        column->removeWidget(b);
        navRow->addWidget(b);
    }
    LblREcNo = new QLabel(this);
    LblREcNo->setObjectName(QStringLiteral("LblREcNo"));
    navRow->addWidget(LblREcNo, 1);
    // Each button is taken out and appended again, so the order of this list is the order in the
    // column.
    for (QPushButton *b : {CmdAdd, CmdEdit, CmdDelete, CmdSave, CmdCancel, CmdView, CmdPrint, CmdExit}) {
        column->removeWidget(b);
        column->addWidget(b);
    }
    column->addStretch(1);
    outer->addWidget(nav);

    Connect_Record_Buttons(this, [this] { CmdPrint_Click(); });
    // Push buttons in a QDialog are auto-default, so Enter in a field could press one. Here Enter
    // moves through the fields, or clicks the button that has the focus (see keyPressEvent).
    for (QPushButton *b : {CmdAdd, CmdEdit, CmdDelete, CmdSave, CmdCancel, CmdView, CmdPrint, CmdExit, CmdFirst, CmdPrev,
                           CmdNext, CmdLast})
        b->setAutoDefault(false);
}

Master_Window::~Master_Window()
{
    // A window torn down without closing (the program ending) still gives
    // its row back.
    if (Is_Editing && Record_Id != 0) {
        // An exception leaving a destructor would end the program, so a failed update is dropped.
        // After an ordinary close there is nothing to do here, as done() has already cancelled the
        // entry.
        try {
            Conn().exec(QStringLiteral("Update ") + m_settings.table + QStringLiteral("  set InEdit = 0 where autotrno =")
                        + QString::number(Record_Id));
        } catch (const std::exception &) {
        }
    }
}

db::Connection &Master_Window::Conn() const
{
    return Conn_For(m_settings.conn);
}

// ---- building the member's fields -------------------------------------------

QLineEdit *Master_Window::Add_Text(int index, const QString &column, const QString &hint, int maxLength)
{
    // The index is the box's identity throughout: the settings name required boxes and the code
    // box by it, and Field_Enter, Field_F10 and Field_Left receive it.
    auto *box = new QLineEdit(this);
    box->setObjectName(m_settings.fieldArray + QStringLiteral("_%1").arg(index));
    Bind_Control(box, column, hint);
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    // The first three letters of the hint decide the alignment, in either case: "DEC½0.00" and
    // "num" both put the text to the right.
    const QString head = hint.left(3).toUpper();
    if (head == QLatin1String("NUM") || head == QLatin1String("DEC"))
        box->setAlignment(Qt::AlignRight);
    box->installEventFilter(this);
    // The two maps serve opposite directions: txt finds a box by index and keeps them in index
    // order, m_textIndex tells eventFilter which index an event belongs to.
    txt[index] = box;
    m_textIndex[box] = index;
    return box;
}

// A label with shown false is a holder for a value, such as the id behind a code box. It is bound
// to its column like the visible ones.
QLabel *Master_Window::Add_Label(const QString &name, const QString &column, const QString &hint, bool shown)
{
    QLabel *label = Data_Label(this);
    label->setObjectName(name);
    Bind_Control(label, column, hint);
    label->setMinimumWidth(shown ? 160 : 0);
    label->setVisible(shown);
    if (!shown)
        label->setAttribute(Qt::WA_DontShowOnScreen); // never laid out, never shown
    return label;
}

QComboBox *Master_Window::Add_Combo(const QString &name, const QString &column, const QVector<QPair<QString, int>> &entries)
{
    auto *combo = new QComboBox(this);
    combo->setObjectName(name);
    // Each entry carries its number as item data beside the text, as "Inch" with 1.
    for (const auto &[text, data] : entries)
        combo->addItem(text, data);
    Bind_Control(combo, column, QString(), 1);
    combo->installEventFilter(this);
    Drop_Down_On_Focus(combo, [this] { focusNextChild(); }, [this] { focusPreviousChild(); });
    return combo;
}

// The caption takes the given column and the field starts one to the right: column 0 with span 3
// puts the caption in 0 and the field in 1 to 3. Without a caption the field still starts one to
// the right.
void Master_Window::Place(QWidget *w, int row, int column, const QString &caption, int span)
{
    if (!caption.isEmpty())
        Fields->addWidget(new QLabel(caption, this), row, column);
    Fields->addWidget(w, row, column + 1, 1, span);
}

// To be called at the end of a derived constructor, when the boxes it works on exist.
void Master_Window::Fields_Made()
{
    Limit_Form_Text(this, m_settings.table);
}

bool Master_Window::Pick_Into(const QString &sql, const QString &heading, const QString &field2, const QString &field3,
                              QLabel *id, QLineEdit *code, QLabel *name, int searchCol, const QString &field1)
{
    // The Help_Value variables are shared by the lookups; without clearing them, a list closed
    // without a pick would hand over the choice of an earlier one.
    Clear_Help_Values();
    Show_Single_Pick({.sql = sql,
                      .conn = QStringLiteral("MainConn"),
                      .heading = heading,
                      .searchCol = searchCol,
                      .field1 = field1,
                      .field2 = field2,
                      .field3 = field3});
    // No pick: the three controls keep what they held, and callers can tell by the unchanged id.
    if (Help_Value1.trimmed().isEmpty())
        return false;
    id->setText(Help_Value1);
    if (name)
        name->setText(Help_Value3);
    code->setText(Help_Value2);
    return true;
}

void Master_Window::Resolve_Typed_Code(const QString &table, const QString &codeColumn, const QString &nameColumn,
                                       QLineEdit *code, QLabel *id, QLabel *name, const std::function<void()> &lookup)
{
    // The id held before is remembered, because comparing with it after the lookup is the only way
    // to see that nothing new was picked.
    const QString held = id->text();
    const bool emptied = code->text().trimmed().isEmpty();
    const QString found = Get_Field_Value(table, Conn(), codeColumn, code->text(), QStringLiteral("Autotrno"));
    // Code and name are read again from the row's id, so the box shows the code as stored and not
    // as typed. An id of 0 empties both.
    const auto show = [&](const QString &row) {
        const bool none = Leading_Number(row) == 0;
        code->setText(none ? QString() : Get_Field_Value(table, Conn(), QStringLiteral("Autotrno"), row, codeColumn));
        name->setText(none ? QString() : Get_Field_Value(table, Conn(), QStringLiteral("Autotrno"), row, nameColumn));
    };
    if (Leading_Number(found) != 0) {
        id->setText(found);
        show(found);
        return;
    }
    // An emptied box drops the old reference before the list opens, so closing the list leaves the
    // field without a row instead of bringing the old one back.
    if (emptied) {
        id->setText(found);
        name->clear();
    }
    lookup();
    // Text that matches no row must not stand beside the id of another. With row 7, code "A1",
    // held and "ZZ" typed, closing the list puts "A1" back.
    if (!emptied && id->text() == held)
        show(held);
}

void Master_Window::Resolve_Typed_Ledger(QLineEdit *box, QLabel *id, QLabel *name, const QString &condition, bool boxShowsCode,
                                         const std::function<void()> &lookup)
{
    const QString typed = box->text().trimmed();
    const QString held = id->text();
    const qint64 heldId = qint64(Leading_Number(held));
    const QString shownColumn = boxShowsCode ? QStringLiteral("AC_CODE") : QStringLiteral("AC_NAME");
    // The text the box would show for a ledger: its code or its name, as boxShowsCode says, and
    // empty for an id of 0 or below.
    const auto shownOf = [&](qint64 ledger) {
        return ledger > 0 ? Get_Field_Value(QStringLiteral("Master"), Conn(), QStringLiteral("Autotrno"), QString::number(ledger),
                                            shownColumn)
                          : QString();
    };
    // Text that still names the held ledger, case apart, changes nothing. Without this test,
    // passing through the box could swap it for another ledger of the same name that the search
    // finds first.
    if (heldId > 0 && typed.compare(shownOf(heldId), Qt::CaseInsensitive) == 0)
        return;
    const db::Recordset rs = Ledger_By_Code_Or_Name(Conn(), typed, condition);
    // The first match is taken. Box and label share code and name between them, so whichever one
    // the box does not show goes to the label.
    if (!rs.isEmpty()) {
        const QString code = db::Recordset::toText(rs.valueAt(0, 1)), ledgerName = db::Recordset::toText(rs.valueAt(0, 2));
        id->setText(db::Recordset::toText(rs.valueAt(0, 0)));
        box->setText(boxShowsCode ? code : ledgerName);
        name->setText(boxShowsCode ? ledgerName : code);
        return;
    }
    lookup();
    // Nothing new was picked: the box returns to the held ledger, or to empty when none was held,
    // so that text and id agree.
    if (id->text() == held)
        box->setText(shownOf(heldId));
}

// Both Enter in a box and CmdSave_Click ask this, so a required field gives the same prompt either
// way. Blanks alone count as empty, and an index without a box passes.
bool Master_Window::Filled_In(int index)
{
    for (const auto &[required, prompt] : m_settings.required)
        if (required == index && txt.value(index) && txt[index]->text().trimmed().isEmpty())
            return Refuse(prompt, vbOKOnly, QString(), txt[index]);
    return true;
}

// Returns false in every case, so that a check can show its message, place the cursor and fail in
// one return statement.
bool Master_Window::Refuse(const QString &prompt, int style, const QString &title, QWidget *focus)
{
    Msg_Box(prompt, style, title);
    if (focus)
        focus->setFocus();
    return false;
}

// ---- states -----------------------------------------------------------------

qint32 Master_Window::Newest_Id()
{
    return Newest_Row_Id(Conn(), m_settings.table, m_settings.rowFilter);
}

// For a table without a row to show, when Record_Id is 0. The grid is enabled again here and in
// Browse_State, since an entry disables it.
void Master_Window::Empty_State()
{
    Set_Form_Controls(this, false, true, false);
    Set_Button_State(this, false, true, 0);
    if (TDB1)
        TDB1->setEnabled(true);
}

void Master_Window::Browse_State()
{
    Set_Form_Controls(this, false, false, false);
    Set_Button_State(this, true, false, 0);
    if (TDB1)
        TDB1->setEnabled(true);
}

// The common way back from an entry and the first display on loading. Callers set Record_Id
// beforehand; it decides between the empty and the browsing state. The entry flags are cleared
// before anything is shown.
void Master_Window::Browse_Again()
{
    Is_Adding = false;
    Is_Editing = false;
    Fill_List();
    if (Record_Id == 0) {
        Empty_State();
    } else {
        Browse_State();
        Show_Record();
    }
    Show_Count();
}

void Master_Window::Load_Row()
{
    // A Null column shows no entry rather than the one of the row before.
    for (QComboBox *combo : findChildren<QComboBox *>())
        if (!Control_Tag(combo).isEmpty())
            combo->setCurrentIndex(-1);
    Load_Form_Record(this, m_settings.table, Record_Id, Conn());
}

// Moves the grid to the row as well. List_Row_Changed calls Load_Row alone, because there the grid
// is already on the row.
void Master_Window::Show_Record()
{
    Load_Row();
    Select_List_Row();
}

// With a grid the label gives the position in the list, otherwise the number of rows in the table.
void Master_Window::Show_Count()
{
    if (TDB1) {
        Select_List_Row();
        return;
    }
    LblREcNo->setText(QStringLiteral("Total Record: ")
                      + QString::number(Conn().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + m_settings.table).toLongLong()));
}

void Master_Window::Fill_List()
{
    if (!TDB1)
        return;
    const db::Recordset rs = Conn().execute(m_settings.gridSql);
    // Held while the grid is refilled, because a change of the current row would otherwise reach
    // List_Row_Changed and replace Record_Id.
    m_filling = true;
    List_Array = XArray();
    const int columns = rs.fieldCount();
    // At least one row is laid out, even when the query returns none.
    List_Array.redim(qMax(1, rs.recordCount()), columns);
    for (int r = 0; r < rs.recordCount(); ++r)
        for (int c = 0; c < columns; ++c)
            List_Array.setValue(r, c, rs.valueAt(r, c));
    // Columns are built when their number differs from the query's, as on the first fill; a
    // refresh keeps them as they are.
    if (TDB1->gridColumnCount() != columns) {
        TDB1->setGridColumnCount(0);
        for (int c = 0; c < columns; ++c) {
            // Column 0 of the query is the row's id and is hidden below, so the settings describe
            // the columns from 1 on: grid column 1 uses gridColumns entry 0. A column without an
            // entry gets the defaults.
            const Master_Grid_Column gridColumn = c == 0 ? Master_Grid_Column{} : m_settings.gridColumns.value(c - 1);
            TDB1->addColumn(gridColumn.caption, QString(), gridColumn.width / 15);
            TDB1->column(c).alignment = gridColumn.alignment;
            TDB1->column(c).checkBox = gridColumn.checkBox;
        }
        TDB1->column(0).visible = false;
        TDB1->applyColumns();
    }
    // The grid receives a pointer, which is why the data lives in a member and not in a local
    // variable.
    TDB1->setArray(&List_Array);
    m_filling = false;
}

void Master_Window::Select_List_Row()
{
    if (!TDB1)
        return;
    m_filling = true;
    for (int r = 0; r < List_Array.rowCount(); ++r)
        if (Record_Id != 0 && db::Recordset::toText(List_Array.value(r, 0)).toLongLong() == Record_Id) {
            // Column 1 is the first visible one. A Record_Id that is not in the list leaves both
            // the grid's cursor and the label alone.
            TDB1->setCurrentCell(r, 1);
            // Rows count from 0 but are shown from 1: r = 4 in a list of 10 reads "5 / 10".
            LblREcNo->setText(QStringLiteral(" Records : - ") + QString::number(r + 1) + QStringLiteral(" / ")
                              + QString::number(List_Array.rowCount()));
            break;
        }
    m_filling = false;
}

// The id comes from the hidden column 0, so the grid query must return autotrno first.
void Master_Window::List_Row_Changed(int row)
{
    if (row < 0 || row >= List_Array.rowCount())
        return;
    Record_Id = qint32(Leading_Number(db::Recordset::toText(List_Array.value(row, 0))));
    Load_Row();
    LblREcNo->setText(QStringLiteral(" Records : - ") + QString::number(row + 1) + QStringLiteral(" / ")
                      + QString::number(List_Array.rowCount()));
}

// An empty rights code means that the action needs no right.
bool Master_Window::Rights(const QString &code)
{
    return code.isEmpty() || Check_Rights(code);
}

// ---- the handlers -------------------------------------------------------------

void Master_Window::Form_Load()
{
    Set_Form_Controls(this, true, false, false);
    Record_Id = Newest_Id();
    Browse_Again();
}

void Master_Window::CmdAdd_Click()
{
    if (!Rights(m_settings.addRights))
        return;
    // Cancel, or a save that fails, goes back to this row. Record_Id becomes 0 because the new row
    // has no id yet.
    Kept_Id = Record_Id;
    Record_Id = 0;
    Set_Button_State(this, false, false, 0);
    Set_Form_Controls(this, false, true, true);
    Is_Adding = true;
    Is_Editing = false;
    if (TDB1)
        TDB1->setEnabled(false);
    Set_Add_Defaults();
    if (!txt.isEmpty())
        txt.first()->setFocus();
}

void Master_Window::CmdEdit_Click()
{
    if (Record_Id == 0 || !Rights(m_settings.editRights))
        return;
    const QString key = QString::number(Record_Id);
    try {
        // A row another workstation deleted meanwhile has nothing to edit.
        if (Conn().scalar(QStringLiteral("Select count(*) from ") + m_settings.table + QStringLiteral(" where autotrno =") + key)
                .toLongLong()
            == 0) {
            // The newest row takes the place of the one that is gone, and the list is read again
            // so that it no longer offers it.
            Record_Id = Newest_Id();
            Fill_List();
            Record_Id == 0 ? Empty_State() : Show_Record();
            Show_Count();
            return;
        }
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbOKOnly, QString());
        return;
    }
    // Is_Editing may be set only after this succeeds: cancelling and the destructor clear the flag
    // whenever it is set, and would otherwise clear the one another user holds.
    if (!Begin_Row_Edit(Conn(), m_settings.table, Record_Id, m_settings.busyTitle))
        return;
    Kept_Id = Record_Id;
    Set_Form_Controls(this, false, false, true);
    Set_Button_State(this, false, false, 0);
    Is_Adding = false;
    Is_Editing = true;
    if (TDB1)
        TDB1->setEnabled(false);
    if (m_settings.codeIndex >= 0 && txt.contains(m_settings.codeIndex)) {
        QLineEdit *code = txt[m_settings.codeIndex];
        // With the code locked, the cursor starts in the box with the next higher index, if there
        // is one.
        if (m_settings.codeLockedInEdit) {
            code->setEnabled(false);
            auto next = txt.upperBound(m_settings.codeIndex);
            if (next != txt.end())
                next.value()->setFocus();
        } else {
            code->setFocus();
        }
    } else if (!txt.isEmpty()) {
        txt.first()->setFocus();
    }
}

bool Master_Window::Code_Check()
{
    // The messages below move the focus and can bring the leave check back in here; m_checkingCode
    // lets that second call pass.
    if (m_settings.codeIndex < 0 || !In_Entry() || m_checkingCode)
        return true;
    QLineEdit *box = txt.value(m_settings.codeIndex);
    if (!box || box->text().trimmed().isEmpty())
        return true;
    m_checkingCode = true;
    const QString mode = m_settings.codeModeFollowsEntry ? (Is_Adding ? QStringLiteral("ADD") : QStringLiteral("EDIT"))
                                                          : QStringLiteral("False");
    bool taken = false;
    try {
        taken = Chk_Duplicate_Code(Conn(), m_settings.table, m_settings.codeColumn, box->text(), m_settings.codeNameColumn,
                                   mode, Record_Id, QStringLiteral("autotrno"));
    } catch (const db::DbError &e) {
        // A query that failed counts as not taken, so the user is not held in the box.
        // CmdSave_Click tests the code again inside its transaction.
        Msg_Box(e.text(), vbCritical, QString());
    }
    if (taken) {
        Msg_Box(m_settings.duplicateText, m_settings.duplicateStyle, m_settings.duplicateTitle);
        if (m_settings.duplicateEmptiesCode)
            box->clear();
        box->setFocus();
    }
    m_checkingCode = false;
    return !taken;
}

// The checks run from the plain ones to the question put to the user, and the first to fail leaves
// the entry open. Nothing is written until all have passed. The result is true only when the row
// was saved.
bool Master_Window::CmdSave_Click()
{
    if (!In_Entry())
        return false;
    for (const auto &[index, prompt] : m_settings.required)
        if (!Filled_In(index))
            return false;
    if (!Check_Fields())
        return false;
    // A text too long for its column is refused here, before anything is
    // written, and the entry stays open for the user to shorten it.
    if (!Check_Form_Text(this, m_settings.table))
        return false;
    if (!Code_Check())
        return false;
    if (!Confirm_Save())
        return false;
    const bool adding = Is_Adding;
    qint32 saved = 0;
    bool duplicate = false;
    try {
        db::Transaction tx(Conn());
        // When editing, this locks the row and shows whether it still exists. If it was deleted
        // meanwhile, neither branch below runs and saved stays 0, which ends in the failure
        // message.
        const bool present = adding
            || !Conn()
                    .execute(QStringLiteral("Select autotrno from ") + m_settings.table + QStringLiteral(" where autotrno = ")
                             + QString::number(Record_Id) + QStringLiteral(" for update"))
                    .isEmpty();
        // The check of leaving the box is repeated under lock: another
        // workstation may have saved the same code since.
        if (present && m_settings.codeIndex >= 0
            && Master_Code_Taken(Conn(), m_settings.table, m_settings.codeColumn, txt[m_settings.codeIndex]->text().trimmed(),
                                 adding ? 0 : Record_Id))
            duplicate = true;
        else if (present) {
            bool newRecord = adding;
            saved = Save_Form_Record(this, m_settings.table, adding ? 0 : Record_Id, Conn(), newRecord);
            // An id of 0 means that nothing was saved; without the commit the transaction is
            // undone on leaving the block.
            if (saved != 0)
                tx.commit();
        }
    } catch (const db::DbError &) {
        saved = 0;
    }
    // Told only after the transaction has ended, so no lock is held while the message waits for an
    // answer. The entry stays open for another code.
    if (duplicate) {
        QLineEdit *code = txt[m_settings.codeIndex];
        Msg_Box(m_settings.duplicateText, m_settings.duplicateStyle, m_settings.duplicateTitle);
        if (m_settings.duplicateEmptiesCode)
            code->clear();
        code->setFocus();
        return false;
    }
    if (saved == 0) {
        Msg_Box(Save_Failed_Message(), vbCritical, QString());
        // The edit ends, so its flag goes back too.
        if (!adding && Record_Id != 0)
            Release_Row_Edit(Conn(), m_settings.table, Record_Id);
        // A failed save ends the entry and goes back to the row shown before it.
        Record_Id = Kept_Id;
    } else {
        Record_Id = saved;
    }
    Browse_Again();
    CmdAdd->setFocus();
    return saved != 0;
}

// Also reached through done(), so closing the window in the middle of an entry takes the same
// path.
void Master_Window::CmdCancel_Click()
{
    if (!In_Entry())
        return;
    // While adding nothing was written yet; an edit gives its flag back.
    if (Is_Editing && Record_Id != 0)
        Release_Row_Edit(Conn(), m_settings.table, Record_Id);
    Record_Id = Kept_Id;
    Browse_Again();
    // Never left where the disabled Cancel hands it on (Delete, in most of
    // these windows).
    if (TDB1)
        TDB1->setFocus();
    else if (CmdAdd->isEnabled())
        CmdAdd->setFocus();
}

void Master_Window::CmdDelete_Click()
{
    if (Record_Id == 0 || In_Entry())
        return;
    const QString usage = m_settings.usageSql ? m_settings.usageSql(QString::number(Record_Id)) : QString();
    auto refuse = [&](const QString &usedIn) {
        Msg_Box(m_settings.usageRefusal(usedIn), m_settings.usageStyle, m_settings.usageTitle);
    };
    Master_Delete done;
    try {
        // Some masters refuse a used row before asking. Delete_Master_Row tests again in any case,
        // since an entry may be made while the question is open.
        if (m_settings.usageBeforeQuestion) {
            const QString usedIn = Master_Row_Used_In(Conn(), usage);
            if (!usedIn.isEmpty()) {
                refuse(usedIn);
                return;
            }
        }
        if (Msg_Box(QStringLiteral("Are You sure to Delete this Record.. ? "), vbYesNo | vbQuestion, QString()) != vbYes)
            return;
        done = Delete_Master_Row(Conn(), m_settings.table, Record_Id, usage);
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbCritical, QString());
        return;
    }
    switch (done.result) {
    case Master_Delete_Result::In_Use:
        refuse(done.usedIn);
        return;
    case Master_Delete_Result::Being_Edited:
        Show_Row_In_Use(m_settings.busyTitle);
        return;
    case Master_Delete_Result::Deleted:
        Msg_Box(QStringLiteral(" Record Deleted "), vbInformation, QStringLiteral("Velmora"));
        break;
    // Another workstation deleted the row first. The outcome is the one wanted, so the window just
    // moves on without a message.
    case Master_Delete_Result::Gone:
        break;
    }
    Record_Id = Newest_Id();
    Fill_List();
    if (Record_Id == 0) {
        Empty_State();
        LblREcNo->setText(m_settings.noRecordText);
        return;
    }
    Show_Record();
    Show_Count();
}

void Master_Window::CmdView_Click()
{
    if (In_Entry())
        return;
    Show_Single_Pick({.sql = m_settings.viewSql,
                      .conn = m_settings.conn,
                      .heading = m_settings.viewHeading,
                      .searchCol = m_settings.viewSearchCol,
                      .field1 = QStringLiteral("Autotrno"),
                      .field2 = m_settings.viewField2});
    // Without a pick Record_Id stays, and the same row is read again below.
    if (!Help_Value1.trimmed().isEmpty())
        Record_Id = qint32(Leading_Number(Help_Value1.trimmed()));
    Show_Record();
    if (TDB1) {
        TDB1->setEnabled(true);
        TDB1->setFocus();
    }
}

void Master_Window::CmdPrint_Click()
{
    switch (m_settings.print) {
    case Master_Settings::Print::Report:
        if (!Rights(m_settings.printRights))
            return;
        // Must be set before Show_Report, which is passed only the window and no key.
        Report_Key = m_settings.reportKey;
        RepForm::Show_Report(this);
        break;
    case Master_Settings::Print::Pending:
        Msg_Box(QStringLiteral("Pending"), vbOKOnly, QString());
        break;
    case Master_Settings::Print::Nothing:
        break;
    }
}

void Master_Window::Navigate(int mode)
{
    if (In_Entry())
        return;
    if (mode == 2 || mode == 3)
        Kept_Id = Record_Id;
    const qint32 reached = Move_Record(m_settings.table, mode, Record_Id, Conn(), this, m_settings.rowFilter);
    // In modes 2 and 3 a result of 0 keeps the row already shown; in the other modes the result is
    // taken as it is, 0 included.
    if ((mode == 2 || mode == 3) && reached == 0)
        Record_Id = Kept_Id;
    else
        Record_Id = reached;
    Show_Record();
}

// QDialog sends accepting, rejecting and the title bar's close through here, so an open entry is
// cancelled, and its row given back, whichever way the window closes.
void Master_Window::done(int result)
{
    if (In_Entry())
        CmdCancel_Click();
    QDialog::done(result);
}

// ---- keys ---------------------------------------------------------------------

void Master_Window::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Escape is not passed on to QDialog, which would close the window at once whatever the
        // settings say.
        switch (m_settings.escape) {
        case Master_Settings::Escape::Close_In_Browse:
            // An enabled Save button is the sign of an open entry, in which Escape does nothing
            // here.
            if (!CmdSave->isEnabled())
                reject();
            break;
        case Master_Settings::Escape::Ask_To_Close:
            if (Msg_Box(QStringLiteral("Do You want to exit ?"), vbYesNo | vbQuestion | vbDefaultButton2,
                        QStringLiteral("Velmora"))
                == vbYes)
                reject(); // an add or edit under way is cancelled on the way out
            break;
        case Master_Settings::Escape::Nothing:
            break;
        }
        return;
    case Qt::Key_PageDown:
        // Page Down only brings the cursor to Save; Enter then presses it.
        if (m_settings.escape != Master_Settings::Escape::Nothing && CmdSave->isEnabled())
            CmdSave->setFocus();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Needed because the buttons are not auto-default: Enter clicks the one in focus, and from
        // any other control moves to the next.
        if (auto *button = qobject_cast<QPushButton *>(focusWidget()))
            button->click();
        else
            focusNextChild();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

bool Master_Window::eventFilter(QObject *watched, QEvent *event)
{
    if (auto *combo = qobject_cast<QComboBox *>(watched)) {
        // Opening, closing and Enter are the drop-down rule's (Add_Combo).
        if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            Combo_Left(combo);
        return QDialog::eventFilter(watched, event);
    }
    const auto found = m_textIndex.constFind(watched);
    if (found == m_textIndex.constEnd())
        return QDialog::eventFilter(watched, event);
    const int index = found.value();
    auto *box = static_cast<QLineEdit *>(watched);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *ke = static_cast<QKeyEvent *>(event);
        // Enter is used up here and does not reach keyPressEvent, which would move on without
        // these checks. The cursor stays when the box is required and empty or when Field_Enter
        // refuses.
        if (Is_Enter(ke)) {
            if (Filled_In(index) && Field_Enter(index))
                focusNextChild();
            return true;
        }
        if (ke->key() == Qt::Key_F10) {
            Field_F10(index);
            return true;
        }
        // A result of 0 from the filter swallows the key before the box sees it. Keys that carry
        // no text, such as the arrows, are not filtered.
        if (m_settings.keyFilter && !ke->text().isEmpty()
            && Filter_Field_Key(this, QStringLiteral("KEYDOWN"), ke->text().at(0).unicode()) == 0)
            return true;
        break;
    }
    case QEvent::FocusIn:
        Select_On_Focus(box, static_cast<QFocusEvent *>(event)->reason());
        Set_Background(box, Ole_Color(m_settings.focusColour));
        break;
    case QEvent::FocusOut: {
        Set_Background(box, Ole_Color(0xFFFFFF));
        const QString hint = Control_Hint(box);
        // The part of the hint after the ½ is the number pattern: with "DEC½0.00" a typed 12.5
        // becomes "12.50". Text that is not a number stays as typed.
        if (m_settings.formatNumbersOnLeave && hint.contains(QStringLiteral("½"))) {
            bool ok = false;
            const double value = box->text().trimmed().toDouble(&ok);
            if (ok)
                box->setText(Format_Pattern_Number(value, hint.section(QStringLiteral("½"), 1)));
        }
        // Text longer than the box then shows its beginning and not its end.
        box->setCursorPosition(0);
        // Checks wait while another window (a message, a lookup) has the
        // focus, and for the way out through Cancel or Exit.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        QWidget *next = QApplication::focusWidget();
        const bool leaving = next == CmdCancel || next == CmdExit || !isVisible()
            || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
        // A code box locked for editing loses the focus on being disabled and must not be checked
        // for that. When the check fails, the focus is set back only after the present focus
        // change has finished; with box as the timer's context, nothing runs if the box is gone by
        // then.
        if (index == m_settings.codeIndex && box->isEnabled() && !leaving
            && !Run_Leave_Check(box, static_cast<QFocusEvent *>(event), [this] { return Code_Check(); }))
            QTimer::singleShot(0, box, [box] { box->setFocus(); });
        Field_Left(index);
        // When the box has the focus again, the event is used up, so that the line edit does not
        // act as if it had been left.
        if (Has_Focus_Back(box))
            return true;
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

/*
 * Drives a data-entry dialog over the table billsrno of the year database: it walks the series by
 * id and adds, edits, deletes, looks up and reports them. Rows and Current_Id hold the series on
 * screen, and Entry_Mode ("ADD", "EDIT" or empty) decides which handlers act. An add first commits
 * a placeholder row and an edit first sets the row's InEdit flag, so an entry has to end in a save
 * or in btnCancel_Click, which deletes the placeholder or clears the flag. Closing or destroying
 * the window in mid-entry therefore cancels. Form_Load comes first, as it picks the series shown
 * and sets the buttons.
 */
#include "masters/FrmBillSr.h"

#include "core/entryregister.h"
#include "core/helpers.h"
#include "core/rightsgate.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/sqlhelpers.h"
#include "lookup/request.h"
#include "masters/billseries.h"
#include "platform/msgbox.h"
#include "platform/numbox.h"
#include "records/engine.h"
#include "records/formsetup.h"
#include "viewer/RepForm.h"
#include "viewer/request.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>

// The order of the four fields is relied on throughout: Text1 and Captions are indexed by it, 0
// being the series and 3 the last number. Moving or inserting a field means renumbering the
// checks, the lookup and the save.
FrmBillSr::FrmBillSr(QWidget *parent)
    : Box_Master({.name = QStringLiteral("FrmBillSr"),
                  .title = QStringLiteral("Bill Series Entry"),
                  .band = QStringLiteral("Bill Series Entry"),
                  .bandName = QStringLiteral("Label11"),
                  .bandIsTitle = true,
                  .fields = {{QStringLiteral("Bill Series Entry"), QStringLiteral("Label1"), 4},
                             {QStringLiteral("A/c. Code"), QStringLiteral("Label2"), 10},
                             {QStringLiteral("Party Code"), QStringLiteral("Label3"), 10},
                             // within what a whole-number column holds
                             {QStringLiteral("Last Sr No"), QStringLiteral("Label8"), 9}},
                  .records = {QStringLiteral("BtnAdd"), QStringLiteral("BtnEdit"), QStringLiteral("BtnSave"),
                              QStringLiteral("btnCancel"), QStringLiteral("BtnDelete"), QStringLiteral("btnView"),
                              QStringLiteral("BtnList"), QStringLiteral("BtnExit")},
                  .enterClicksButtons = true},
                 parent)
{
    // Kept under a name of its own because Form_Load hides it and BtnEdit_Click shows it, together
    // with Text1[3].
    Label8 = Captions[3];
    // The last number is a number: anything else could not be stored as one.
    Text1[3]->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), Text1[3]));
    // Series and codes turn into capitals while they are typed. textEdited is not sent for
    // setText, so the handler does not call itself. setText moves the cursor to the end, hence the
    // saved position: a "b" typed between A and C leaves the cursor at 2, and it is put back to 2
    // once the text is ABC.
    for (int i = 0; i < 3; ++i)
        connect(Text1[i], &QLineEdit::textEdited, this, [box = Text1[i]](const QString &text) {
            if (text != text.toUpper()) {
                const int at = box->cursorPosition();
                box->setText(text.toUpper());
                box->setCursorPosition(at);
            }
        });
    // The hints stand beside the account and the party box, the two for which Box_F10 opens the
    // ledger list.
    Fields->addWidget(new QLabel(QStringLiteral("F10"), this), 1, 2);
    Fields->addWidget(new QLabel(QStringLiteral("F10"), this), 2, 2);
}

FrmBillSr::~FrmBillSr()
{
    // Torn down without closing (the program ending): the series goes back too.
    if (In_Entry())
        btnCancel_Click();
}

// ---- showing -------------------------------------------------------------------

void FrmBillSr::Reload_Current_Series()
{
    // Current_Id keeps its value when the row is gone, so a caller has to look at Rows.isEmpty()
    // and not at the id.
    Rows = Year_Conn.execute(QStringLiteral("SELECT * from billsrno where id = ") + QString::number(Current_Id));
    if (!Rows.isEmpty()) {
        Rows.moveFirst();
        Current_Id = qint32(Rows.value(QStringLiteral("id")).toLongLong());
    }
}

// Shows the current row of Rows. Without a row the boxes are left untouched, so a caller that
// wants them blank calls Clear_Entry itself. The account and the party are stored as ledger ids
// and turned back into codes here.
void FrmBillSr::Fill_Entry()
{
    if (Rows.isEmpty())
        return;
    Text1[1]->setText(Ledger_Code_Of_Id(Year_Conn, Rows.value(QStringLiteral("ac_code"))));
    Text1[2]->setText(Ledger_Code_Of_Id(Year_Conn, Rows.value(QStringLiteral("p_code"))));
    const QString series = Rows.text(QStringLiteral("srno"));
    // Room for the reserved series, and never less than a stored text holds.
    Text1[0]->setMaxLength(series == Reserved_Series ? 6 : qMax(4, int(series.size())));
    // Set after the limit, because a line edit cuts its text to maxLength: a stored series of 7
    // characters raises the limit to 7 first, while one of 2 characters leaves it at 4.
    Text1[0]->setText(series);
    Text1[3]->setText(Rows.text(QStringLiteral("LastNo")));
}

// The number shown is the id, not a position among the rows, so it can jump where series were
// deleted.
void FrmBillSr::Show_Indicator(const QString &lead)
{
    Show_Record_Number(!Rows.isEmpty(), lead, Current_Id);
}

// Each flag says that the series on screen stands at that end of the table; both false leaves all
// four buttons enabled.
void FrmBillSr::Move_Buttons(bool first, bool last)
{
    BtnFirst->setEnabled(!first);
    BtnPrev->setEnabled(!first);
    BtnNext->setEnabled(!last);
    BtnLast->setEnabled(!last);
}

// ---- the handlers ----------------------------------------------------------------

void FrmBillSr::Form_Load()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Set_Form_Controls(this, true, false, false);
    Center_In_Mdi(this);
    Field_Checks_On = true;
    Entry_Mode.clear();
    // The window opens on the highest id. max(id) over an empty table gives one row holding NULL,
    // so a null value is tested as well as an invalid one, and both become 0.
    const QVariant top = Year_Conn.scalar(QStringLiteral("select max(id) from BillSrno"));
    Current_Id = (!top.isValid() || top.isNull()) ? 0 : qint32(top.toLongLong());
    Rows = Current_Id == 0 ? Year_Conn.execute(QStringLiteral("select * from BillSrno"))
                           : Year_Conn.execute(QStringLiteral(" select * from BillSrno where id = ") + QString::number(Current_Id));
    if (Rows.isEmpty())
        Clear_Entry();
    else
        Fill_Entry();
    View_Rights(!Rows.isEmpty());
    // The last number stays out of sight until BtnEdit_Click shows its label and its box.
    Label8->setVisible(false);
    Text1[3]->setVisible(false);
    Entry_NotAllow();
    Set_Entry_Buttons(Rows, this);
    Show_Indicator(QStringLiteral("Record No : "));
    QApplication::restoreOverrideCursor();
}

// 1 is first, 2 previous, 3 next and anything else last; 2 and 3 are the same values Step hands to
// Series_Neighbour.
void FrmBillSr::Navigate(int mode)
{
    switch (mode) {
    case 1: BtnFirst_Click(); break;
    case 2: BtnPrev_Click(); break;
    case 3: BtnNext_Click(); break;
    default: BtnLast_Click(); break;
    }
}

void FrmBillSr::BtnFirst_Click()
{
    Move_To_End(false);
}

void FrmBillSr::BtnLast_Click()
{
    Move_To_End(true);
}

// Asks the table for its lowest or highest id on each call, so series added or deleted by other
// workstations meanwhile are taken into account. On an empty table the id becomes 0, a message is
// shown and the boxes keep what they held.
void FrmBillSr::Move_To_End(bool last)
{
    if (last)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    const QVariant end = Year_Conn.scalar(last ? QStringLiteral("select max(id) from billsrno")
                                               : QStringLiteral("select min(id) as a1 from billsrno "));
    Current_Id = (!end.isValid() || end.isNull()) ? 0 : qint32(end.toLongLong());
    Reload_Current_Series();
    // The wait cursor is taken off before a message box can open.
    if (last)
        QApplication::restoreOverrideCursor();
    if (Rows.isEmpty()) {
        Msg_Box(QStringLiteral(" No Record Found !!!!"), vbOKOnly, QString());
    } else {
        Fill_Entry();
        Entry_Mode.clear();
    }
    Move_Buttons(!last, last);
    Show_Indicator(QStringLiteral("Record : "));
}

void FrmBillSr::BtnNext_Click()
{
    Step(3);
}

void FrmBillSr::BtnPrev_Click()
{
    Step(2);
}

// The mode is 3 for next; anything else counts as previous. On an empty table both clear the
// boxes, but only previous also puts up a message.
void FrmBillSr::Step(int mode)
{
    const bool forward = mode == 3;
    const qint32 reached = Series_Neighbour(Year_Conn, Current_Id, mode);
    if (reached == 0) { // the table is empty: nothing to walk to
        Rows = Year_Conn.execute(QStringLiteral("select * from billsrno"));
        Clear_Entry();
        if (!forward)
            Msg_Box(QStringLiteral(" No Record Found !!!!"), vbInformation, QStringLiteral("Velmora"));
        Show_Indicator(QString());
        return;
    }
    Current_Id = reached;
    Reload_Current_Series();
    Fill_Entry();
    // The end is compared with the table after the move, so the buttons go off as soon as it is
    // reached: if Next lands on id 9 and max(id) is 9, Next and Last are disabled while First and
    // Previous stay on.
    const bool atEnd = Year_Conn.scalar(forward ? QStringLiteral("select max(id) from billsrno") : QStringLiteral("select min(id) from billsrno"))
                           .toLongLong()
        == Current_Id;
    Move_Buttons(!forward && atEnd, forward && atEnd);
    Show_Indicator(QStringLiteral("Record : "));
}

// Reserves an id by writing a placeholder row before the clerk types anything. BtnSave_Click later
// fills that row and btnCancel_Click deletes it.
void FrmBillSr::BtnAdd_Click()
{
    if (In_Entry() || !Check_Rights(QStringLiteral("4.1.8.1")))
        return;
    // Taken before Current_Id is replaced, so a cancel can return to the series shown until now; 0
    // when there was none.
    Kept_Id = Rows.isEmpty() ? 0 : Current_Id;
    qint32 id = 0;
    try {
        // Inside the menu's job lock nobody else numbers a series meanwhile.
        db::Transaction tx(Year_Conn);
        id = Next_Series_Id(Year_Conn, Start_Id);
        Year_Conn.exec(Series_Placeholder_Sql(id, User_Id, QDateTime::currentDateTime()));
        // Committed at once: the id is taken in the table from here on, and no transaction stays
        // open while the clerk types.
        tx.commit();
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbCritical, QStringLiteral("Velmora"));
        return;
    }
    Start_Id = id; // on an empty table it already was
    Entry_Mode = QStringLiteral("ADD");
    Clear_Entry();
    Entry_Rights();
    Current_Id = id;
    Reload_Current_Series();
    Set_Entry_Buttons(Rows, this);
    Entry_Allow();
    // Fill_Entry may have left a wider limit behind, from the reserved series or a longer stored
    // one.
    Text1[0]->setMaxLength(4);
    Text1[0]->setFocus();
}

void FrmBillSr::BtnEdit_Click()
{
    if (In_Entry())
        return;
    // A series deleted meanwhile ends the edit here without a word. Without this read the update
    // below would change no row for it either, and the clerk would be told that another user has
    // it.
    const db::Recordset row =
        Year_Conn.execute(QStringLiteral("select InEdit from billsrno where id = ") + QString::number(Current_Id));
    if (row.isEmpty())
        return;
    // Taking the flag is one statement: two edits can never both start.
    if (Year_Conn.exec(QStringLiteral("update billsrno set InEdit=1 where id='") + QString::number(Current_Id)
                       + QStringLiteral("' and COALESCE(InEdit,0)=0"))
        == 0) {
        Msg_Box(QStringLiteral("Sorry !!, Another User Exists on the Same Entry"), vbInformation, QStringLiteral("Velmora"));
        return;
    }
    Entry_Mode = QStringLiteral("EDIT");
    Entry_Rights();
    Entry_Allow();
    Label8->setVisible(true);
    Text1[3]->setVisible(true);
    // A series already used in bills keeps its text. The disabled box is also the sign by which
    // Chk_Field_Condition and BtnSave_Click skip the duplicate check.
    if (Series_Used_In_Bills(Year_Conn, Text1[0]->text())) {
        Text1[0]->setEnabled(false);
        Text1[1]->setFocus();
    } else {
        Text1[0]->setFocus();
    }
    Set_Entry_Buttons(Rows, this);
}

// Answers true at once outside an entry, and also while Ledger_Lookup has switched Field_Checks_On
// off, so a half-typed code is not judged while the list is open.
bool FrmBillSr::Chk_Field_Condition(int index)
{
    if (!Field_Checks_On || !In_Entry())
        return true;
    QLineEdit *box = Text1[index];
    // Always answers false, so a case can tell the clerk, put the focus back and fail in one
    // statement.
    auto refuse = [&](const QString &prompt) {
        Msg_Box(prompt, vbInformation, QStringLiteral("Velmora"));
        box->setFocus();
        box->selectAll();
        return false;
    };
    switch (index) {
    case 0:
        if (box->text().isEmpty())
            return refuse(QStringLiteral("Must Enter Bill Series..."));
        // An edit may not take another series' text either.
        if (box->isEnabled()
            && Chk_Duplicate_Code(Year_Conn, QStringLiteral("BILLSRNO"), QStringLiteral("SRNO"), box->text(), QStringLiteral("ID"),
                                  Entry_Mode, Current_Id, QStringLiteral("ID")))
            return refuse(QStringLiteral("Duplicate Bill Series Not Allowed "));
        break;
    case 1:
    case 2:
        // An empty code passes: the series then has no default account or party. For a typed code
        // the AUTOTRNO is fetched only to learn whether the ledger exists.
        if (!box->text().isEmpty()
            && Get_Field_Value(QStringLiteral("MASTER"), Year_Conn, QStringLiteral("AC_CODE"), box->text(), QStringLiteral("AUTOTRNO"))
                   .isEmpty())
            return refuse(index == 1 ? QStringLiteral("A/c. Code Not Found in Master ") : QStringLiteral("Party Not Found in Master "));
        break;
    // The last number needs no check here, since its validator lets in nothing but up to nine
    // digits.
    default:
        break;
    }
    return true;
}

// Checks the boxes, then writes in one transaction and answers true only after the commit. A
// refusal or a failed write leaves Entry_Mode as it was, so the clerk can correct the entry and
// save again, or cancel.
bool FrmBillSr::BtnSave_Click()
{
    if (!In_Entry())
        return false;
    White_Boxes();
    if (Text1[0]->text().isEmpty()) {
        Msg_Box(QStringLiteral("Must Enter Bill Series"), vbInformation, QStringLiteral("Velmora"));
        Text1[0]->setFocus();
        return false;
    }
    if (Text1[0]->isEnabled()
        && Chk_Duplicate_Code(Year_Conn, QStringLiteral("BILLSRNO"), QStringLiteral("SRNO"), Text1[0]->text(), QStringLiteral("ID"),
                              Entry_Mode, Current_Id, QStringLiteral("ID"))) {
        Msg_Box(QStringLiteral("Duplicate Bill Series Not Allowed "), vbInformation, QStringLiteral("Velmora"));
        Text1[0]->setFocus();
        return false;
    }
    // A code no ledger has would be stored as no ledger at all: refused here
    // too, for a Save pressed straight from the box.
    for (int i : {1, 2})
        if (!Chk_Field_Condition(i))
            return false;
    const bool adding = Entry_Mode == QLatin1String("ADD");
    const Series_Entry entry{Text1[0]->text(), Text1[1]->text(), Text1[2]->text(), Text1[3]->text()};
    // The reserved series carries the company's longest series prefix.
    QString maxBillChar;
    if (entry.series == Reserved_Series) {
        // The question is asked before the transaction begins, so no rows are held while the clerk
        // answers it.
        const QString stored = Get_Field_Value(Common_Db_Name + QStringLiteral(".mycomp"), Year_Conn, QStringLiteral("AutoTrNo"),
                                               QString::number(Company_No), QStringLiteral("MaxBillChar"));
        const QString typed = Input_Box(QStringLiteral("Longest Bill Series Allowed (characters)"), QStringLiteral("Velmora"),
                                        stored.isEmpty() ? QStringLiteral("4") : stored)
                                  .trimmed();
        bool ok = false;
        const int n = typed.toInt(&ok);
        // Only a whole number from 1 to 20 is taken. With 0, 25 or "abc" maxBillChar stays empty
        // and the stored length is not touched.
        if (ok && n > 0 && n <= 20)
            maxBillChar = QString::number(n);
    }
    bool duplicate = false;
    try {
        db::Transaction tx(Year_Conn);
        // Asked once more inside the transaction, as another workstation may have stored the same
        // text since the first check. A duplicate skips the writes and the commit.
        duplicate = Text1[0]->isEnabled() && Series_Text_Taken(Year_Conn, entry.series, Current_Id) != 0;
        if (!duplicate) {
            // No row written means the series was deleted after the entry began. Throwing keeps
            // the commit from being reached and sends the clerk the same message as a database
            // error.
            if (Year_Conn.exec(Series_Save_Sql(Year_Conn, adding, Current_Id, entry, User_Id, QDateTime::currentDateTime())) == 0)
                throw db::DbError(db::ErrorKind::Other, 0, QStringLiteral("The series is no longer there."));
            // Sent in the same transaction as the series, so a failure of either statement leaves
            // both uncommitted.
            if (!maxBillChar.isEmpty())
                Year_Conn.exec(QStringLiteral("update ") + Common_Db_Name + QStringLiteral(".mycomp set maxBillChar = ") + maxBillChar
                               + QStringLiteral(" where autotrno = ") + QString::number(Company_No));
            tx.commit();
        }
    } catch (const db::DbError &e) {
        Msg_Box(QStringLiteral("Cannot Save Record !!! ") + QStringLiteral("\r\n") + e.text(), vbCritical, QStringLiteral("Velmora"));
        return false;
    }
    // Told once the transaction has ended: its rows are not held while the clerk reads.
    if (duplicate) {
        Msg_Box(QStringLiteral("Duplicate Bill Series Not Allowed "), vbInformation, QStringLiteral("Velmora"));
        Text1[0]->setFocus();
        return false;
    }
    // The entry ends only after the commit. Were the mode cleared earlier, a failed save would
    // leave nothing to try again or to cancel.
    Entry_NotAllow();
    Entry_Mode.clear();
    Reload_Current_Series();
    View_Rights(true);
    Set_Entry_Buttons(Rows, this);
    Show_Indicator(QStringLiteral("Record No : "));
    return true;
}

// Takes back what BtnAdd_Click or BtnEdit_Click wrote. A database error is told, but the window
// still leaves entry mode, so done() can go on to close it.
void FrmBillSr::btnCancel_Click()
{
    if (!In_Entry())
        return;
    const bool adding = Entry_Mode == QLatin1String("ADD");
    try {
        if (adding) {
            Year_Conn.exec(QStringLiteral("delete from BillSrno where id = ") + QString::number(Current_Id));
        } else {
            // A row deleted meanwhile reads as 0 here and is left alone.
            const QVariant flag = Year_Conn.scalar(QStringLiteral("select InEdit from billsrno where id=") + QString::number(Current_Id));
            if (flag.toLongLong() == 1)
                Year_Conn.exec(QStringLiteral("UPDATE billsrno set InEdit=0 where id='") + QString::number(Current_Id) + '\'');
        }
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbCritical, QStringLiteral("Velmora"));
    }
    White_Boxes();
    Entry_Mode.clear();
    // After an Add the series shown before comes back, not the removed one.
    if (adding)
        Current_Id = Kept_Id;
    // When the add began with nothing on screen Kept_Id is 0; if no row is found the boxes are
    // cleared instead of filled.
    Reload_Current_Series();
    if (Rows.isEmpty())
        Clear_Entry();
    else
        Fill_Entry();
    View_Rights(!Rows.isEmpty());
    Entry_NotAllow();
    Set_Entry_Buttons(Rows, this);
    BtnExit->setEnabled(true);
    Show_Indicator(QStringLiteral("Record No : "));
}

void FrmBillSr::BtnDelete_Click()
{
    if (In_Entry() || !Check_Rights(QStringLiteral("4.1.8.3")))
        return;
    // Refuses before asking the question. Delete_Series can still answer Reserved, because the
    // text on screen may be older than the stored one.
    if (Text1[0]->text() == Reserved_Series) {
        Msg_Box(QStringLiteral("This Series Not allowed to Delete... "), vbInformation, QStringLiteral("Velmora"));
        return;
    }
    if (Msg_Box(QStringLiteral("Are you Sure to Delete ?"), vbQuestion | vbYesNo, QStringLiteral("Velmora")) != vbYes)
        return;
    Series_Delete_Result done = Series_Delete_Result::Gone;
    try {
        done = Delete_Series(Year_Conn, Current_Id);
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbCritical, QStringLiteral("Velmora"));
        return;
    }
    switch (done) {
    case Series_Delete_Result::Reserved:
        Msg_Box(QStringLiteral("This Series Not allowed to Delete... "), vbInformation, QStringLiteral("Velmora"));
        return;
    case Series_Delete_Result::Being_Edited:
        Msg_Box(QStringLiteral("Sorry !!, Another User Exists on the Same Entry"), vbInformation, QStringLiteral("Velmora"));
        return;
    // A series somebody else has already deleted counts as deleted: either way it is gone and the
    // window moves on.
    case Series_Delete_Result::Deleted:
    case Series_Delete_Result::Gone:
        break;
    }
    // The whole table is read only to learn whether a series is left; BtnPrev_Click then replaces
    // Rows by a single row.
    Rows = Year_Conn.execute(QStringLiteral("select * from billsrno"));
    if (Rows.isEmpty()) {
        Clear_Entry();
        Can_Edit = Can_Delete = false;
    } else {
        // Current_Id still names the deleted series, and the search for its neighbour starts from
        // there.
        BtnPrev_Click();
    }
    Entry_Mode.clear();
    Set_Entry_Buttons(Rows, this);
    Show_Indicator(QStringLiteral("Record No : "));
}

void FrmBillSr::btnView_Click()
{
    if (In_Entry() || !Check_Rights(QStringLiteral("4.1.8.4")))
        return;
    // Master is joined twice, once for the account and once for the party. Both are left joins, so
    // a series without either still appears in the list.
    Help_Sql = QStringLiteral("Select A.Srno as Bill_Sr, M.AC_Name as AcName, P.AC_CODE as PartyName, A.Lastno from billsrno A "
                              "left join Master M on M.autotrno = A.ac_code left join Master P on P.autotrno = A.p_code");
    Help_Conn = QStringLiteral("MainConn");
    Clear_Help_Fields();
    Help_Field1 = QStringLiteral("Bill_Sr");
    // Help_Value1 carries the heading into the lookup and the picked series out of it; empty
    // afterwards means that nothing was picked.
    Help_Value1 = QStringLiteral(" B I L L  S E R I E S   M A S T E R");
    Help_Search_Col = 0;
    Help_Kind = QStringLiteral("HELPGRID");
    Show_Selected_Help_Filter();
    const QString picked = Help_Value1.trimmed();
    if (picked.isEmpty())
        return;
    // The row is found by its series text, since the list does not fetch the id; the text is
    // escaped because it goes between quotes.
    Rows = Year_Conn.execute(QStringLiteral("select * from billsrno where srno='") + Year_Conn.escape(picked) + '\'');
    if (!Rows.isEmpty()) {
        Rows.moveFirst();
        Fill_Entry();
        Current_Id = qint32(Rows.value(QStringLiteral("Id")).toLongLong());
    }
    Set_Entry_Buttons(Rows, this);
    Show_Indicator(QStringLiteral("Record No : "));
}

void FrmBillSr::BtnList_Click()
{
    if (!Check_Rights(QStringLiteral("4.1.8.5")))
        return;
    // Rows only tells whether there is anything to print; the report is chosen by Report_Key.
    if (Rows.isEmpty()) {
        Msg_Box(QStringLiteral("No Record for Print"), vbOKOnly, QString());
        return;
    }
    Report_Key = QStringLiteral("BillSeries");
    RepForm::Show_Report(this);
}

void FrmBillSr::Ledger_Lookup(int index)
{
    // Off while the list is open: the box may lose the focus to it, and Box_Left would then check
    // an unfinished code.
    Field_Checks_On = false;
    Help_Kind = QStringLiteral("HELPGRID");
    Help_Sql = QStringLiteral("select AC_code as AC_Code,AC_name as AC_Name from ") + Year_Db_Name
        + QStringLiteral(".master Where hide_change = 0");
    Clear_Help_Fields();
    Help_Field1 = QStringLiteral("AC_Code");
    Help_Conn = QStringLiteral("MainConn");
    Help_Value1 = QStringLiteral(" L E D G E R   M A S T E R");
    Help_Search_Col = 1;
    Show_Selected_Help_Filter();
    Text1[index]->setText(Help_Value1);
    Field_Checks_On = true;
    Set_Entry_Buttons(Rows, this);
}

void FrmBillSr::done(int result)
{
    // Leaving in the middle of an add or an edit cancels it, then the job
    // lock of the window goes (the menu frees it once more).
    if (In_Entry())
        btnCancel_Click();
    // A job lock that cannot be released must not keep the window from closing, so an error here
    // is dropped.
    try {
        Unlock_Form_Entry(QStringLiteral("BillSeries"));
    } catch (const std::exception &) {
    }
    QDialog::done(result);
}

// ---- keys -----------------------------------------------------------------------

bool FrmBillSr::Box_Enter(int index)
{
    return Chk_Field_Condition(index);
}

void FrmBillSr::Box_F10(int index)
{
    if (index == 1 || index == 2)
        Ledger_Lookup(index);
}

void FrmBillSr::Box_Left(int index, Qt::FocusReason reason)
{
    QLineEdit *box = Text1[index];
    // Switching to another window or opening a popup is not leaving the box, Cancel must stay
    // reachable with a wrong code in it, and a window already hidden needs no check. The focus
    // goes back from the event loop because Qt is still moving it when this runs; with the box as
    // the timer's context, nothing happens if the box is destroyed first.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && QApplication::focusWidget() != btnCancel
        && isVisible() && !Chk_Field_Condition(index))
        QTimer::singleShot(0, box, [box] { box->setFocus(); });
}

/*
 * Keeps the rows of DocuMast, showing one at a time. Doc_List_Rs holds the rows, its position
 * marks the one on show, and Fill_Entry copies that row into the three boxes. Form_Load has to run
 * before the button handlers, because it opens the recordset they work on. Entry_Mode is the state
 * they share: it is empty while browsing and ADD or EDIT while an entry is open, and both the code
 * check and the save branch on it. A save goes through the code check, the blank checks and the
 * ledger checks before Save_Document writes; then the table is read again.
 */
#include "vouchers/FrmDoc.h"

#include "core/helpers.h"
#include "core/rightsgate.h"
#include "core/session.h"
#include "core/sqlhelpers.h"
#include "lookup/request.h"
#include "platform/busycursor.h"
#include "platform/msgbox.h"
#include "records/formsetup.h"
#include "viewer/RepForm.h"
#include "viewer/request.h"
#include "vouchers/doctypes.h"

#include <QApplication>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString Velmora = QStringLiteral("Velmora");

} // namespace

// The order of .fields fixes the Text1 indexes used by number throughout: 0 is the code, 1 the
// name, 2 the account code. Moving a field here means changing each of those places too.
FrmDoc::FrmDoc(QWidget *parent)
    : Box_Master({.name = QStringLiteral("FrmDoc"),
                  .title = QStringLiteral("Document Master"),
                  .band = QStringLiteral("DOCUMENT MASTER"),
                  .bandName = QStringLiteral("Label1"),
                  .fields = {{QStringLiteral("Document Code"), QString(), 2},
                             {QStringLiteral("Document Name"), QString(), 30},
                             {QStringLiteral("Account Code"), QString(), 10}},
                  .records = {QStringLiteral("BtnAdd"), QStringLiteral("BtnEdit"), QStringLiteral("BtnDelete"),
                              QStringLiteral("btnView"), QStringLiteral("BtnList"), QStringLiteral("BtnSave"),
                              QStringLiteral("btnCancel"), QStringLiteral("BtnExit")},
                  .recordsBeforeMoves = true,
                  .selectNow = true,
                  .refuseQuotes = true},
                 parent)
{
    Label1 = Band;
    // Boxes as wide as what they hold.
    Text1[0]->setMaximumWidth(Text1[0]->fontMetrics().horizontalAdvance(QStringLiteral("WWWW")) + 12);
    // If a W measures 11 pixels, this box is capped at 11 * 10 + 12 = 122, while the name box
    // below gets at least 220 and no upper limit.
    Text1[2]->setMaximumWidth(Text1[2]->fontMetrics().horizontalAdvance(QStringLiteral("W")) * 10 + 12);
    Text1[1]->setMinimumWidth(Text1[1]->fontMetrics().horizontalAdvance(QStringLiteral("W")) * 20);
    // Column 1 takes the spare width, so a wider window lengthens the name box and not the two
    // capped ones.
    Fields->setColumnStretch(1, 1);
}

// Reads the table, lets Doc_update work on it when it has rows, and reads it once more, so that
// the boxes show the table as it stands after that call and not the earlier snapshot.
void FrmDoc::Form_Load()
{
    Override_Cursor hourglass;
    Set_Form_Controls(this, true, false, false);
    Center_In_Mdi(this);
    Entry_Mode.clear();
    Doc_List_Rs = Year_Conn.execute(QStringLiteral("select * from DocuMast order by code"));
    if (!Doc_List_Rs.isEmpty()) {
        Doc_update(Year_Conn);
        Doc_List_Rs.requery();
        Doc_List_Rs.moveFirst();
        Fill_Entry();
    } else {
        Clear_Entry();
    }
    View_Rights(!Doc_List_Rs.isEmpty());
    Entry_NotAllow();
    Set_Entry_Buttons(Doc_List_Rs, this);
    Record_Label();
}

// Leaves the boxes as they are when the cursor stands on no row. A caller that may face an empty
// table has to clear them itself, as Show_Current_Or_Empty does.
void FrmDoc::Fill_Entry()
{
    if (Doc_List_Rs.eof() || Doc_List_Rs.bof())
        return;
    Text1[0]->setText(Doc_List_Rs.text(QStringLiteral("CODE")));
    Text1[1]->setText(Doc_List_Rs.text(QStringLiteral("Name")));
    Text1[2]->setText(Doc_List_Rs.text(QStringLiteral("Ac_Code")));
}

void FrmDoc::Record_Label()
{
    // Positions count from 0, so the row at position 0 is shown as record 1.
    Show_Record_Number(!Doc_List_Rs.isEmpty(), QStringLiteral("Record No : "), Doc_List_Rs.position() + 1);
}

void FrmDoc::Show_Current_Or_Empty()
{
    if (Doc_List_Rs.isEmpty()) {
        Clear_Entry();
        // With no row left there is nothing to edit or delete. The callers run Set_Entry_Buttons
        // after this, so the flags are already down by then.
        Can_Edit = Can_Delete = false;
    } else {
        Fill_Entry();
    }
}

// Starts an empty entry without moving Doc_List_Rs, so btnCancel_Click can bring back the row that
// was on show. A refused right returns before the mode or the boxes change.
void FrmDoc::BtnAdd_Click()
{
    if (!Check_Rights(QStringLiteral("1.5.a"))) {
        BtnAdd->setFocus();
        return;
    }
    Entry_Mode = QStringLiteral("ADD");
    Clear_Entry();
    Entry_Rights();
    Set_Entry_Buttons(Doc_List_Rs, this);
    Entry_Allow();
    Text1[0]->setFocus();
}

void FrmDoc::BtnEdit_Click()
{
    if (!Check_Rights(QStringLiteral("1.5.b"))) {
        BtnEdit->setFocus();
        return;
    }
    if (Doc_List_Rs.isEmpty())
        return;
    const bool used = Document_Code_In_Use(Year_Conn, Text1[0]->text());
    Entry_Mode = QStringLiteral("EDIT");
    Entry_Rights();
    Entry_Allow();
    Set_Entry_Buttons(Doc_List_Rs, this);
    // A code that vouchers carry cannot change under them.
    if (used) {
        // Comes after Entry_Allow, so the code box ends up shut whatever that call enables. A
        // disabled box is also passed over by the code check in BtnSave_Click and by Box_Left.
        Text1[0]->setEnabled(false);
        Text1[1]->setFocus();
    } else {
        Text1[0]->setFocus();
    }
    // The code as stored, taken from the row and not from the box. Save_Document receives it
    // beside the new code, and BtnSave_Click puts it back in the box when the change is refused.
    Doc_Old_Code = Doc_List_Rs.text(QStringLiteral("CODE"));
}

void FrmDoc::btnCancel_Click()
{
    // Clicking Cancel from the code box has just set this flag through Box_Left. Left standing, it
    // would make the next entry's Save run a check that belongs to the abandoned one.
    m_codeCheckOwed = false;
    Entry_Mode.clear();
    White_Boxes();
    View_Rights(true);
    Show_Current_Or_Empty();
    Entry_NotAllow();
    Set_Entry_Buttons(Doc_List_Rs, this);
}

// Refuses a blank code or one another document has. The message box and the setFocus calls move
// the focus themselves, so m_checking stays up meanwhile to keep Box_Left from starting the check
// a second time; Done lowers it on every way out.
bool FrmDoc::Check_Code_Box()
{
    m_codeCheckOwed = false;
    m_checking = true;
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_checking};
    const QString code = Text1[0]->text();
    if (code.isEmpty()) {
        Msg_Box(QStringLiteral("Blank Not Allowed"), vbOKOnly, QString());
        Text1[0]->setFocus();
        return false;
    }
    bool duplicate = false;
    if (Entry_Mode == QLatin1String("ADD")) {
        // A new entry has no stored row to leave out of the comparison, hence the 0 and the empty
        // field name; the EDIT branch passes the row's own id instead.
        duplicate = Chk_Duplicate_Code(Year_Conn, QStringLiteral("DOCUMAST"), QStringLiteral("CODE"), code,
                                       QStringLiteral("autotrno"), QStringLiteral("ADD"), 0, QString());
    } else if (Entry_Mode == QLatin1String("EDIT")) {
        // The row being edited is told apart by the ledger it is stored
        // under; the account box may already name another ledger, and the
        // row would then count as a duplicate of itself.
        const qint64 ownLedger = Doc_List_Rs.eof() || Doc_List_Rs.bof()
            ? 0 : Doc_List_Rs.value(QStringLiteral("Autotrno")).toLongLong();
        duplicate = Chk_Duplicate_Code(Year_Conn, QStringLiteral("DOCUMAST"), QStringLiteral("CODE"), code,
                                       QStringLiteral("autotrno"), QStringLiteral("EDIT"), ownLedger,
                                       QStringLiteral("AUTOTRNO"));
    }
    if (!duplicate)
        return true;
    Msg_Box(QStringLiteral("Code Duplicate Not Allowed"), vbOKOnly, QString());
    // A refused new code is wiped, while in EDIT the text stays in the box to be corrected.
    if (Entry_Mode == QLatin1String("ADD"))
        Text1[0]->clear();
    Text1[0]->setFocus();
    return false;
}

// The pick runs on MainConn and not on Year_Conn, so the table name carries Year_Db_Name. The
// answer comes back through the shared Help_Value1 and is looked up in MASTER when the entry is
// saved.
void FrmDoc::Account_Lookup()
{
    Show_Single_Pick({.sql = QStringLiteral("select AC_code as AC_Code, AC_name as Name from ") + Year_Db_Name
                          + QStringLiteral(".master Where FLGTYPE='B' OR FLGTYPE='C' order by AC_code"),
                      .conn = QStringLiteral("MainConn"),
                      .heading = QStringLiteral(" L E D G E R   M A S T E R"),
                      .searchCol = 1,
                      .field1 = QStringLiteral("AC_Code")});
    Text1[2]->setText(Help_Value1);
    Set_Entry_Buttons(Doc_List_Rs, this);
}

// Returns true only once the row is written and the list has been read again. On a refusal
// Entry_Mode stays as it is, so the user can correct the boxes and press Save again.
bool FrmDoc::BtnSave_Click()
{
    if (!In_Entry())
        return false;
    // Pressing Save from the code box leaves it: its checks come first.
    if (Text1[0]->isEnabled() && (m_codeCheckOwed || Text1[0]->hasFocus()) && !Check_Code_Box())
        return false;
    White_Boxes();
    // The first blank box in this order is the one reported: with name and account both empty, the
    // message is about the name.
    const struct { int box; const char *message; } required[] = {
        {0, "Must Enter Doc. Code...."}, {1, "Must Enter Doc. Name......"}, {2, "Must Enter A/c. Code......."}};
    for (const auto &r : required)
        if (Text1[r.box]->text().isEmpty()) {
            Text1[r.box]->setFocus();
            Msg_Box(QString::fromLatin1(r.message), vbInformation, Velmora);
            return false;
        }
    const QString acCode = Text1[2]->text();
    const QString ledger = Get_Field_Value(QStringLiteral("MASTER"), Year_Conn, QStringLiteral("AC_CODE"), acCode,
                                           QStringLiteral("AUTOTRNO"));
    // The lookup yields the ledger's id as text, and an empty text means that no ledger has this
    // account code. It must be ruled out before the conversion below, which would turn it into 0.
    if (ledger.isEmpty()) {
        Text1[2]->setFocus();
        Msg_Box(QStringLiteral("A/c. Not Found in Master "), vbInformation, Velmora);
        return false;
    }
    const qint64 ledgerId = ledger.toLongLong();
    // A new document may not take an account that another document already holds. The test applies
    // to ADD alone.
    if (Entry_Mode == QLatin1String("ADD")
        && Chk_Duplicate_Code(Year_Conn, QStringLiteral("DOCUMAST"), QStringLiteral("AC_CODE"), acCode,
                              QStringLiteral("autotrno"), Entry_Mode, ledgerId, QStringLiteral("AUTOTRNO"))) {
        Text1[2]->setFocus();
        Msg_Box(QStringLiteral("Duplicate A/c. Not Valid "), vbInformation, Velmora);
        return false;
    }
    // The ledger's id as the database has it now: one added by another
    // workstation since the window opened is found all the same.
    const Document_Type doc{Text1[0]->text(), Text1[1]->text(), acCode};
    try {
        if (Save_Document(Year_Conn, Entry_Mode, doc, ledgerId, Doc_Old_Code, User_Id, QDateTime::currentDateTime())
            == Document_Write::Code_In_Use) {
            // Vouchers can take up the code after BtnEdit_Click found it unused. The old code then
            // returns and its box is shut, but the entry stays open, so a changed name or account
            // can still be saved.
            Msg_Box(QStringLiteral("Transaction Done for This Code ......Can't Change!!!"), vbInformation, Velmora);
            Text1[0]->setText(Doc_Old_Code);
            Text1[0]->setEnabled(false);
            Text1[1]->setFocus();
            return false;
        }
        Doc_List_Rs = Year_Conn.execute(QStringLiteral("SELECT * FROM DOCUMAST"));
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbCritical, Velmora);
        return false;
    }
    Doc_List_Rs.moveFirst();
    Fill_Entry();
    Entry_NotAllow();
    Entry_Mode.clear();
    View_Rights(true);
    Set_Entry_Buttons(Doc_List_Rs, this);
    Record_Label();
    return true;
}

void FrmDoc::BtnDelete_Click()
{
    if (!Check_Rights(QStringLiteral("1.5.d"))) {
        BtnDelete->setFocus();
        return;
    }
    if (Doc_List_Rs.isEmpty() || Doc_List_Rs.eof() || Doc_List_Rs.bof())
        return;
    const QString code = Doc_List_Rs.text(QStringLiteral("CODE"));
    const QString refused = QStringLiteral("Transaction Done for This Code ......Can't Delete!!!");
    try {
        // Asked before the question, so the user is not made to confirm a delete that would be
        // refused anyway.
        if (Document_Code_In_Use(Year_Conn, code)) {
            Msg_Box(refused, vbInformation, Velmora);
            return;
        }
        if (Msg_Box(QStringLiteral("Are you Sure to Delete ?"), vbQuestion | vbYesNo, Velmora) != vbYes)
            return;
        // Asked again inside the delete: a voucher saved under the code
        // while the question was up keeps its document.
        if (Delete_Document(Year_Conn, code, Doc_List_Rs.value(QStringLiteral("Autotrno"))) == Document_Write::Code_In_Use) {
            Msg_Box(refused, vbInformation, Velmora);
            return;
        }
        // Noted before the requery, which builds the rows anew. Deleting position 4 of ten rows
        // leaves nine, and qBound(0, 3, 8) lands on 3, the row before the deleted one; deleting
        // position 0 gives -1, which is raised to 0.
        const int at = Doc_List_Rs.position();
        Doc_List_Rs.requery();
        if (Doc_List_Rs.isEmpty()) {
            Clear_Entry();
            Can_Edit = Can_Delete = false;
        } else {
            Doc_List_Rs.setPosition(qBound(0, at - 1, Doc_List_Rs.recordCount() - 1));
            Fill_Entry();
        }
    } catch (const db::DbError &e) {
        // The failure is told, and the window goes back to a row it can show.
        Msg_Box(e.text(), vbCritical, Velmora);
        // Reading again can fail for the same reason as the delete did. The user has already seen
        // that error, so a second one is dropped and the window carries on with the rows the
        // recordset has.
        try {
            Doc_List_Rs.requery();
        } catch (const db::DbError &) {
        }
        Doc_List_Rs.moveFirst();
        Show_Current_Or_Empty();
    }
    Entry_Mode.clear();
    Set_Entry_Buttons(Doc_List_Rs, this);
    Record_Label();
}

void FrmDoc::btnView_Click()
{
    if (!Check_Rights(QStringLiteral("1.5.c"))) {
        btnView->setFocus();
        return;
    }
    // A document row carries the AUTOTRNO of its ledger, which is what joins the two tables. A
    // document whose ledger is not in master does not appear in the list.
    Show_Single_Pick({.sql = QStringLiteral("Select A.code as Doc_Code, A.name as Name, A.autotrno, b.ac_NAME as ")
                          + QStringLiteral("\"A/c_Name\"") + QStringLiteral(" from ") + Year_Db_Name
                          + QStringLiteral(".documast as A, ") + Year_Db_Name
                          + QStringLiteral(".master as b WHERE A.AUTOTRNO = b.AUTOTRNO order by A.code"),
                      .conn = QStringLiteral("MainConn"),
                      .heading = QStringLiteral(" D O C U M E N T   M A S T E R"),
                      .searchCol = 0,
                      .field1 = QStringLiteral("Doc_Code")});
    const QString answer = Help_Value1.trimmed();
    if (answer.isEmpty())
        return;
    // Searched in memory, so the picked text never reaches a criterion.
    const int column = Doc_List_Rs.fieldIndex(QStringLiteral("CODE"));
    // The first row whose code matches, case aside, becomes the current one. Without a match the
    // position is unchanged and the same row is shown again; a negative column ends the loop at
    // once.
    for (int r = 0; column >= 0 && r < Doc_List_Rs.recordCount(); ++r)
        if (db::Recordset::toText(Doc_List_Rs.valueAt(r, column)).compare(answer, Qt::CaseInsensitive) == 0) {
            Doc_List_Rs.setPosition(r);
            break;
        }
    Fill_Entry();
    Set_Entry_Buttons(Doc_List_Rs, this);
    Record_Label();
}

void FrmDoc::BtnList_Click()
{
    if (!Check_Rights(QStringLiteral("1.5.c"))) {
        BtnList->setFocus();
        return;
    }
    Report_Key = QStringLiteral("Document");
    RepForm::Show_Report(this);
}

void FrmDoc::Navigate(int mode)
{
    if (Doc_List_Rs.isEmpty()) {
        Msg_Box(QStringLiteral(" No Record Found !!!!"), vbInformation, Velmora);
        return;
    }
    // A move past either end stays on the row at that end.
    switch (mode) {
    case 1: Doc_List_Rs.moveFirst(); break;
    // Positions run from 0 to recordCount() - 1. With five rows, previous at 0 gives max(0, -1) =
    // 0, and next at 4 gives min(4, 5) = 4.
    case 2: Doc_List_Rs.setPosition(qMax(0, Doc_List_Rs.position() - 1)); break;
    case 3: Doc_List_Rs.setPosition(qMin(Doc_List_Rs.recordCount() - 1, Doc_List_Rs.position() + 1)); break;
    default: Doc_List_Rs.moveLast(); break;
    }
    Fill_Entry();
    Entry_Mode.clear();
    Set_Entry_Buttons(Doc_List_Rs, this);
    Record_Label();
}

void FrmDoc::Box_F10(int index)
{
    if (index == 2)
        Account_Lookup();
}

// Runs the code check when the user really moves on from the code box. Switching to another
// window, opening a popup menu and the focus changes made by the check itself do not count, and
// neither does leaving the box outside an entry.
void FrmDoc::Box_Left(int index, Qt::FocusReason reason)
{
    if (index != 0 || m_checking || !isVisible() || !Text1[0]->isEnabled() || reason == Qt::ActiveWindowFocusReason
        || reason == Qt::PopupFocusReason || !In_Entry())
        return;
    // Cancel abandons the entry; Save runs this check itself first.
    if (qobject_cast<QPushButton *>(QApplication::focusWidget())) {
        // When Save runs, the focus is already on the button, so hasFocus() no longer shows that
        // the code went unchecked. This flag carries that over.
        m_codeCheckOwed = true;
        return;
    }
    Check_Code_Box();
}

/*
 * Runs one dialog in two modes, chosen by Rights_Mode: "Pass" changes a password, "Rights"
 * switches a user's rights on and off. Enter in a box reaches Text1_Enter or Text2_Enter through
 * the event filter, which checks the text and then shows or focuses the next box. The steps share
 * state: Find_User leaves m_users on the row found, the caller reads that row, Check_Pass holds
 * the stored password for the next password box, and Target_User is the user to be changed. A new
 * password is written when O.K is pressed, whereas a right is written as soon as its key is
 * pressed. The free functions at file level do the name checks, the ordering of right numbers and
 * the database work of adding a user.
 */
#include "masters/Rights.h"

#include "core/frmLogin.h"
#include "core/passwords.h"
#include "core/rightsgate.h"
#include "core/serverlock.h"
#include "core/session.h"
#include "lookup/request.h"
#include "platform/ini.h"
#include "platform/msgbox.h"
#include "records/formsetup.h"
#include "core/textwidth.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The grid copies the first four columns of ParaRights in their order, so this one number serves
// both as the grid column and as the index into m_rightsRows. A change in the table's column order
// would break both uses.
const int Flag_Column = 3;

void Paint_Box(QLineEdit *box, const QColor &colour)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, colour);
    box->setPalette(p);
}

// Both modes pick the user from the same list of names.
void Ask_For_User()
{
    // Question and answer travel through the same Help_ globals: after the call the callers read
    // the name from Help_Value1 and the autotrno from Help_Value2, so both must be read before
    // another lookup is started.
    Help_Sql = QStringLiteral("SELECT mUser,autotrno from UserPass ");
    Help_Field1 = QStringLiteral("mUser");
    Help_Value1 = QStringLiteral("USER Master");
    Help_Field2 = QStringLiteral("Autotrno");
    // Emptied first, so that a number left by an earlier lookup is not handed in with this one;
    // Text1_Pick_User takes whatever number stands here afterwards as the user's id.
    Help_Value2 = QString();
    Help_Kind = QStringLiteral("HELPGRID");
    Help_Conn = QStringLiteral("Conn");
    Help_Search_Col = 0;
    Show_Selected_Help_Filter();
}

// Fills the caller's boxes and labels arrays with count pairs, one grid row to a pair; the four
// arrays must hold at least count entries. The widgets belong to the frame, so the arrays are
// plain references. Box names carry their index, as in "Text1_0".
QFrame *Make_Frame(QWidget *parent, const char *name, QLineEdit **boxes, QLabel **labels, int count,
                   const char *const *captions, const char *const *labelNames, const char *boxName)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setFrameShape(QFrame::Box);
    auto *grid = new QGridLayout(frame);
    for (int i = 0; i < count; ++i) {
        labels[i] = new QLabel(QString::fromLatin1(captions[i]), frame);
        labels[i]->setObjectName(QString::fromLatin1(labelNames[i]));
        boxes[i] = new QLineEdit(frame);
        boxes[i]->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(boxName)).arg(i));
        grid->addWidget(labels[i], i, 0);
        grid->addWidget(boxes[i], i, 1);
        // Hidden one by one, not just through the frame: Qt keeps an explicitly hidden child
        // hidden when its parent is shown, so showing the frame reveals nothing until Show is
        // called for a pair.
        labels[i]->hide();
        boxes[i]->hide();
    }
    frame->hide();
    return frame;
}

} // namespace

// Orders dotted right numbers part by part, numbers by value: "3.2" comes before "3.10" because 2
// < 10. Parts that are equal in value, such as "02" and "2", count as the same, so two different
// texts can tie; the stable sort in Fill_Grid then keeps them in the order of the query.
bool Rights_Number_Less(const QString &a, const QString &b)
{
    const QStringList x = a.split(QLatin1Char('.'));
    const QStringList y = b.split(QLatin1Char('.'));
    for (int i = 0; i < qMin(x.size(), y.size()); ++i) {
        bool xNumber = false, yNumber = false;
        const int xn = x[i].toInt(&xNumber);
        const int yn = y[i].toInt(&yNumber);
        if (xNumber && yNumber) {
            if (xn != yn)
                return xn < yn;
        } else if (xNumber != yNumber) {
            // With a number on one side only, the text part goes first: "3.a" is less than "3.1",
            // and the reverse question answers false, which keeps the order consistent for the
            // sort.
            return yNumber;
        } else if (const int c = x[i].compare(y[i], Qt::CaseInsensitive); c != 0) {
            return c < 0;
        }
    }
    // The shared parts are equal, so the shorter number leads: "3" stands before "3.1". Two
    // identical numbers answer false both ways, as std::stable_sort requires.
    return x.size() < y.size();
}

// Gives the user a ParaRights row, with flag 1, for each number in the Rights catalogue he has no
// row for. Rows he already has keep their flag, so running it again adds nothing. Add_User
// differs: it copies the flag from the catalogue.
void Complete_User_Rights(db::Connection &conn, qint32 userId)
{
    const QString id = QString::number(userId);
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("INSERT INTO ParaRights (UserId, ProcNo, ProcFlg) SELECT ") + id
              + QStringLiteral(", r.ProcNo, 1 FROM Rights r WHERE NOT EXISTS (SELECT 1 FROM ParaRights p WHERE p.UserId = ") + id
              + QStringLiteral(" AND p.ProcNo = r.ProcNo)"));
    tx.commit();
}

// Builds the widgets of both modes and then opens the first step of one. Rights_Mode is read here,
// so it must be set before the dialog is constructed; with another value neither frame is shown.
Rights::Rights(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Rights"));
    setWindowTitle(QStringLiteral("User Rights Form"));
    auto *layout = new QVBoxLayout(this);

    static const char *const passCaptions[] = {"Enter Admin Name :", "Admin Password :", "Change Password Of User :",
                                              "Enter Old Password :", "Enter New Password :", "Re-Enter Password :"};
    static const char *const passLabels[] = {"Label4", "Label5", "Label6", "Label9", "Label7", "Label8"};
    Frame2 = Make_Frame(this, "Frame2", Text1, Text1_Label, 6, passCaptions, passLabels, "Text1");
    static const char *const superCaptions[] = {"Superviser Name :", "Superviser Password :", "Change Rights For :"};
    static const char *const superLabels[] = {"Label1", "Label2", "Label3"};
    Frame1 = Make_Frame(this, "Frame1", Text2, Text2_Label, 3, superCaptions, superLabels, "Text2");
    // Box 2 takes a user name and stays readable, while 1, 3, 4 and 5 take passwords. Box 0, also
    // a name, is left at the default echo.
    for (int i = 1; i < 6; ++i)
        Text1[i]->setEchoMode(i == 2 ? QLineEdit::Normal : QLineEdit::Password);
    Text2[1]->setEchoMode(QLineEdit::Password);
    // Names stop at the width of their UserPass column; passwords at the
    // length the login takes.
    for (QLineEdit *box : {Text1[0], Text1[2], Text2[0], Text2[2]})
        Limit_Text_Box(box, QStringLiteral("UserPass"), QStringLiteral("mUser"));
    for (QLineEdit *box : {Text1[1], Text1[3], Text1[4], Text1[5], Text2[1]})
        box->setMaxLength(Password_Max_Length);

    Frame3 = new QFrame(this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    auto *gridLayout = new QVBoxLayout(Frame3);
    TDBPara = new QTableWidget(Frame3);
    TDBPara->setObjectName(QStringLiteral("TDBPara"));
    // Cells cannot be edited in place: a flag changes through Save_Flag, which writes it to the
    // database and reads the grid again.
    TDBPara->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TDBPara->setSelectionMode(QAbstractItemView::SingleSelection);
    Label10 = new QLabel(QStringLiteral("<Enter> Select/UnSelect         <Y>-Select  <N>-UnSelect         <F3>-Find"), Frame3);
    Label10->setObjectName(QStringLiteral("Label10"));
    gridLayout->addWidget(TDBPara);
    gridLayout->addWidget(Label10);
    Frame3->hide();

    layout->addWidget(Frame2);
    layout->addWidget(Frame1);
    layout->addWidget(Frame3, 1); // the rights grid takes the height the window has
    CmdOk = new QPushButton(QStringLiteral("&O.K"), this);
    CmdOk->setObjectName(QStringLiteral("CmdOk"));
    CmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    // An auto-default button in a QDialog can be pressed by Enter from elsewhere in the window.
    // Here Enter belongs to the boxes and the grid, so both buttons give that up.
    CmdOk->setAutoDefault(false);
    CmdCancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdOk);
    buttons->addWidget(CmdCancel);
    layout->addLayout(buttons);
    connect(CmdOk, &QPushButton::clicked, this, &Rights::CmdOk_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &Rights::CmdCancel_Click);

    // The boxes and the grid have no key handlers of their own; without these filters Enter, F10,
    // the grid keys and the focus colours would do nothing.
    for (QLineEdit *box : Text1)
        box->installEventFilter(this);
    for (QLineEdit *box : Text2)
        box->installEventFilter(this);
    TDBPara->installEventFilter(this);
    // A confirmation holds only for the texts it compared.
    for (int i : {4, 5})
        connect(Text1[i], &QLineEdit::textEdited, this, [this] { m_newPassConfirmed = false; New_Pass.clear(); });
    // Sends the cursor back to the flag column when a click or an arrow key leaves it. The call
    // raises this signal once more, but then with the flag column, so it ends there.
    connect(TDBPara, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        if (row >= 0 && column != Flag_Column)
            TDBPara->setCurrentCell(row, Flag_Column);
    });

    Set_Form_Controls(this, true, false, false);
    m_users = Common_Conn.execute(QStringLiteral("Select * from UserPass "));
    Try_Count = 0;

    if (Rights_Mode == QLatin1String("Pass")) {
        for (int i = 0; i < 5; ++i)
            setTabOrder(Text1[i], Text1[i + 1]);
        setTabOrder(Text1[5], CmdOk);
        setTabOrder(CmdOk, CmdCancel);
        Frame2->show();
        // A user who is no admin does not see the three name and admin boxes: name, id and stored
        // password come from the login, and his chain starts at the old password in box 3.
        if (!Is_Admin) {
            for (int i : {3, 4, 5})
                Show(Text1_Label[i], Text1[i]);
            Text1[2]->setText(User_Name);
            Check_Pass = frmLogin::pass;
            Target_User = User_Id;
            Msg_Box(QStringLiteral("You Can Change Only Your Password Here...."), vbOKOnly);
            Text1[3]->setFocus();
        } else {
            // An admin first gives his own name and password; box 2, the user to change, appears
            // once box 1 has been accepted.
            for (int i : {0, 1})
                Show(Text1_Label[i], Text1[i]);
            Text1[0]->setFocus();
        }
    } else if (Rights_Mode == QLatin1String("Rights")) {
        setTabOrder(Text2[0], Text2[1]);
        setTabOrder(Text2[1], Text2[2]);
        setTabOrder(Text2[2], CmdOk);
        setTabOrder(CmdOk, CmdCancel);
        Frame1->show();
        Show(Text2_Label[0], Text2[0]);
        m_rightsRows = Common_Conn.execute(QStringLiteral("Select * from ParaRights order by userid,ProcNo"));
        m_catalogue = Common_Conn.execute(QStringLiteral("Select * from Rights"));
        Text2[0]->setFocus();
    }
}

void Rights::Show(QWidget *label, QWidget *box)
{
    label->show();
    box->show();
}

// Ignores case. On true m_users stands on the matching row, and the callers take the password, the
// flag and the id from there. On false it stands past the end, so no field may be read until it is
// moved or queried again.
bool Rights::Find_User(const QString &name)
{
    // Compared here rather than through a criterion text, so that a name
    // with an apostrophe is simply not found.
    for (m_users.moveFirst(); !m_users.eof(); m_users.moveNext())
        if (m_users.text(QStringLiteral("mUser")).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Answers true when the text does not match Check_Pass, so callers stop on true; the box before
// must have set Check_Pass. Try_Count runs on from box to box: two misses at the admin password
// and one at the old password close the dialog as rejected.
bool Rights::Wrong_Password(QLineEdit *box)
{
    if (Password_Matches(Check_Pass, box->text()))
        return false;
    Msg_Box(QStringLiteral("Not a Valid Password ..Enter Again...."), vbOKOnly);
    box->clear();
    ++Try_Count;
    if (Try_Count >= 3) {
        Msg_Box(QStringLiteral("Your Turn is Over ..........."), vbOKOnly);
        done(QDialog::Rejected);
    }
    return true;
}

// Checks for a blank, then for an empty user list, then for the name. True means m_users stands on
// that user. An unknown name is cleared from the box, and an empty list answers false with no
// message.
bool Rights::Known_User_Typed(QLineEdit *box, const QString &unknownText)
{
    if (box->text().isEmpty()) {
        Msg_Box(QStringLiteral("Can't keep blank...."), vbOKOnly);
        return false;
    }
    if (m_users.isEmpty())
        return false;
    if (!Find_User(box->text())) {
        Msg_Box(unknownText, vbOKOnly);
        box->clear();
        return false;
    }
    return true;
}

// Handles Enter in the password boxes, numbered in the order of their captions: 0 and 1 admin name
// and password, 2 the user, 3 the old password, 4 and 5 the new one twice. Box 2 settles
// Target_User and box 5 settles New_Pass; CmdOk_Click relies on both.
void Rights::Text1_Enter(int index)
{
    QLineEdit *box = Text1[index];
    switch (index) {
    case 0:
        if (!Known_User_Typed(box, QStringLiteral("Not a Valid User ..Enter Again....")))
            return;
        Check_Pass = m_users.text(QStringLiteral("mPassword"));
        // Decides whether Text1_Pick_User may open the list of users later on.
        Admin_Flag = m_users.value(QStringLiteral("Administrator")).toInt() != 0;
        Text1[1]->setFocus();
        return;
    case 1:
        if (m_users.isEmpty() || Wrong_Password(box))
            return;
        Show(Text1_Label[2], Text1[2]);
        Text1[2]->setFocus();
        return;
    case 2:
        if (box->text().isEmpty()) {
            Text1_Pick_User();
            return;
        }
        if (m_users.isEmpty())
            return;
        if (!Find_User(box->text())) {
            Msg_Box(QStringLiteral("Invalid User Enter Again Or... Press <F10>........"), vbOKOnly);
            box->clear();
            return;
        }
        if (m_users.value(QStringLiteral("Administrator")).toInt() != 1) {
            Show(Text1_Label[3], Text1[3]);
            m_oldPassChecked = false;
        } else {
            m_oldPassChecked = true;
        }
        Target_User = m_users.value(QStringLiteral("autotrno")).toInt();
        // From here Check_Pass is the password of the user chosen, no longer that of the admin, so
        // box 3 is compared with the right one. It has to be read while m_users still stands on
        // the row Find_User found.
        Check_Pass = m_users.text(QStringLiteral("mPassword"));
        for (int i : {4, 5})
            Show(Text1_Label[i], Text1[i]);
        // isVisibleTo asks whether the box has been revealed inside the dialog, whatever the state
        // of the window itself; a plain isVisible would also need the window to be on screen.
        if (Text1[3]->isVisibleTo(this))
            Text1[3]->setFocus();
        else
            Text1[4]->setFocus();
        return;
    case 3:
        if (Wrong_Password(box))
            return;
        m_oldPassChecked = true;
        Text1[4]->setFocus();
        return;
    case 4:
        Text1[5]->setFocus();
        return;
    case 5:
        if (box->text() == Text1[4]->text()) {
            // The hash is kept, not the text. Typing in box 4 or 5 afterwards drops it again, and
            // CmdOk_Click compares it once more with what the boxes hold.
            New_Pass = Password_Hash(box->text());
            m_newPassConfirmed = true;
            CmdOk->setFocus();
        } else {
            Msg_Box(QStringLiteral("Both Passwords are Not Match...Pl Enter Same..."), vbOKOnly);
            box->clear();
            m_newPassConfirmed = false;
            New_Pass.clear();
        }
        return;
    default:
        return;
    }
}

// Handles Enter in the rights boxes: 0 the supervisor's name, 1 his password, 2 the user whose
// rights are to change. Box 2 can also create that user; in both cases Target_User is set before
// the grid is loaded.
void Rights::Text2_Enter(int index)
{
    QLineEdit *box = Text2[index];
    switch (index) {
    case 0:
        if (!Known_User_Typed(box, QStringLiteral("Not a Valid Name ..Enter Again....")))
            return;
        // A name without the Administrator flag is turned away here, before Check_Pass is set and
        // the password box is shown.
        if (m_users.value(QStringLiteral("Administrator")).toInt() == 0) {
            Msg_Box(QStringLiteral("User is Not a Superviser....Enter Supervisor Code....."), vbOKOnly);
            box->clear();
            return;
        }
        Check_Pass = m_users.text(QStringLiteral("mpassword"));
        Show(Text2_Label[1], Text2[1]);
        Text2[1]->setFocus();
        return;
    case 1:
        if (m_users.isEmpty() || Wrong_Password(box))
            return;
        Show(Text2_Label[2], Text2[2]);
        Text2[2]->setFocus();
        return;
    case 2:
        // Enter on an empty box opens the list. The name picked lands in the box, and a second
        // Enter then treats it like a typed one.
        if (box->text().isEmpty()) {
            Text2_Pick_User();
            return;
        }
        if (m_users.isEmpty())
            return;
        if (Find_User(box->text())) {
            Target_User = m_users.value(QStringLiteral("AutotrNo")).toInt();
        } else {
            // A name that cannot be kept is refused before the question: a
            // Yes to it would add nobody.
            if (const QString problem = User_Name_Problem(box->text()); !problem.isEmpty()) {
                Msg_Box(problem, vbInformation, QStringLiteral("Velmora"));
                return;
            }
            if (Msg_Box(QStringLiteral("User Does Not Exists...Do you Wan't to Create a New User...."), vbYesNo) != vbYes) {
                box->clear();
                return;
            }
            try {
                if (!Create_User(box->text())) {
                    // Added meanwhile by another workstation: Enter again opens him.
                    Msg_Box(QStringLiteral("Duplicate.....!"), vbInformation, QStringLiteral("Velmora"));
                    return;
                }
            } catch (const db::DbError &e) {
                Msg_Box(e.text(), vbInformation, QStringLiteral("Velmora"));
                return;
            }
        }
        // Reached for a user found and for one just created; any refusal or database error above
        // has returned already.
        Load_Rights_Grid();
        return;
    default:
        return;
    }
}

// Takes the user by the id from the list, so the name is not searched for again, and goes straight
// on to the new password. Does nothing unless the name in box 0 set Admin_Flag.
void Rights::Text1_Pick_User()
{
    if (!Admin_Flag)
        return;
    Ask_For_User();
    if (Help_Value1.isEmpty())
        return;
    bool ok = false;
    // An empty or non-numeric answer leaves ok false, and the user chosen before stays in place.
    const qint32 id = Help_Value2.toInt(&ok);
    if (!ok)
        return;
    Target_User = id;
    Text1[2]->setText(Help_Value1);
    // A picked user is not asked his old password; a box still showing from
    // a user typed before would otherwise hold O.K. back against his.
    Text1_Label[3]->hide();
    Text1[3]->hide();
    Text1[3]->clear();
    m_oldPassChecked = true;
    for (int i : {4, 5})
        Show(Text1_Label[i], Text1[i]);
    Text1[4]->setFocus();
}

// Puts the picked name in the box and leaves Target_User alone; that is set by the next Enter, in
// Text2_Enter. The inner block ends the wait cursor before the box is filled.
void Rights::Text2_Pick_User()
{
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        struct Restore { ~Restore() { QApplication::restoreOverrideCursor(); } } restore;
        Ask_For_User();
    }
    Text2[2]->setText(Help_Value1);
    Text2[2]->setFocus();
}

// Answers an empty text when the name can be kept, otherwise the sentence to show. The order of
// the tests matters: a blank name goes first because front and back below need at least one
// character, and broken or control characters go before the messages that quote the name.
QString User_Name_Problem(const QString &name)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("A user needs a name.");
    // Half a character, which the server's character set cannot take.
    if (!name.isValidUtf16())
        return QStringLiteral("The user name typed cannot be kept: it holds a broken character.");
    const QString named = QStringLiteral("The user name ") + Quoted_Value(name);
    const QList<uint> characters = name.toUcs4();
    // Counts from 1, as a person would: a tab in "a<tab>b" is reported as character 2.
    int at = 0;
    for (const uint c : characters) {
        ++at;
        const QChar::Category kind = QChar::category(char32_t(c));
        if (kind == QChar::Other_Control || kind == QChar::Separator_Line || kind == QChar::Separator_Paragraph)
            // The name is not shown: the character would break the text that shows it.
            return QStringLiteral("The user name typed cannot be kept: it holds ") + Character_Named(char32_t(c), at)
                + QLatin1Char('.');
    }
    // Measured in whole characters from toUcs4, not in QChars: a character stored as a surrogate
    // pair counts once here, though name.size() would count it twice.
    if (characters.size() > Longest_User_Name)
        return named + QStringLiteral(" has ") + QString::number(characters.size())
            + QStringLiteral(" characters: a user name is kept and shown to other workstations in at most ")
            + QString::number(Longest_User_Name) + QStringLiteral(".");
    if (name.front().isSpace())
        return named + QStringLiteral(" begins with a blank, which other workstations would not be shown.");
    if (name.back().isSpace())
        return named + QStringLiteral(" ends with a blank: the server takes it for the same name without the blank.");
    return {};
}

// Answers the new id, or 0 when the name is there already, and throws db::DbError when the name
// cannot be kept or the database fails. The check is repeated here so that a caller who skipped it
// still cannot store such a name.
qint32 Add_User(db::Connection &conn, const QString &name)
{
    if (const QString problem = User_Name_Problem(name); !problem.isEmpty())
        throw db::DbError(db::ErrorKind::Refused, 0, problem);
    const db::Recordset catalogue = conn.execute(QStringLiteral("Select * from Rights"));
    // One workstation at a time looks for the name and adds it.
    Server_Lock names(conn, Server_Lock_Name(conn, QStringLiteral("UserPass.mUser")));
    // Declared after the lock and so destroyed before it: the transaction has ended by the time
    // the next workstation gets its turn, and that one's search finds the name.
    db::Transaction tx(conn);
    if (!conn.execute(QStringLiteral("Select autotrno from UserPass where mUser = '") + conn.escape(name) + '\'').isEmpty())
        return 0;
    conn.exec(QStringLiteral("Insert Into UserPass (mUser,mPassWord,Administrator) values ('") + conn.escape(name)
              + QStringLiteral("','',0)"));
    // Must be read before the ParaRights rows go in, since those inserts could replace the
    // connection's last id.
    const qint32 id = qint32(conn.lastInsertId());
    // Every catalogue number, with the flag a new user gets.
    for (int r = 0; r < catalogue.recordCount(); ++r)
        conn.exec(QStringLiteral("Insert Into ParaRights (UserId,ProcNo,ProcFlg) values (") + QString::number(id)
                  + QStringLiteral(",'") + conn.escape(db::Recordset::toText(catalogue.valueAt(r, catalogue.fieldIndex(QStringLiteral("ProcNo")))))
                  + QStringLiteral("',") + db::Sql_Literal(&conn, catalogue.valueAt(r, catalogue.fieldIndex(QStringLiteral("ProcFlg"))))
                  + ')');
    // User and rights are stored together; an error in the loop leaves before this line, so no
    // user remains with half his rights.
    tx.commit();
    return id;
}

// Answers false when the name was already there, leaving Target_User as it was. A db::DbError
// passes through to Text2_Enter, and the cursor is restored on the way out.
bool Rights::Create_User(const QString &name)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore { ~Restore() { QApplication::restoreOverrideCursor(); } } restore;
    const qint32 id = Add_User(Common_Conn, name);
    // Queried again for either result, so that Find_User also sees a user another workstation has
    // just added.
    m_users.requery();
    if (id == 0)
        return false;
    Target_User = id;
    return true;
}

// Completes the user's rights, fills the grid and only then swaps the name boxes for it.
// Target_User must be set. If completing fails, the message is shown and the grid opens with the
// rows that exist.
void Rights::Load_Rights_Grid()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore { ~Restore() { QApplication::restoreOverrideCursor(); } } restore;
    try {
        Complete_User_Rights(Common_Conn, Target_User);
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbInformation, QStringLiteral("Velmora"));
    }
    Fill_Grid(0);
    // Has to follow Fill_Grid, which creates the columns. Later refills keep the column count, so
    // the two stay hidden.
    TDBPara->setColumnHidden(0, true);
    TDBPara->setColumnHidden(1, true);
    Frame1->hide();
    Frame3->show();
    // The window was sized for the name boxes; the grid gets most of the
    // screen's height, so that many rights show at once.
    const QRect room = screen() ? screen()->availableGeometry() : QRect(0, 0, 800, 600);
    // Grows the window but does not shrink it: with 1920 by 1080 available it becomes at least 520
    // wide and 1080 * 4 / 5 = 864 high.
    resize(qMax(width(), qMin(room.width(), 520)), qMax(height(), room.height() * 4 / 5));
    // When the taller window would run off the bottom it is moved up, though not above the top of
    // the available area.
    if (!geometry().intersects(room) || geometry().bottom() > room.bottom())
        move(x(), qMax(room.top(), room.bottom() - frameGeometry().height()));
    TDBPara->setEnabled(true);
    TDBPara->setFocus();
    if (TDBPara->rowCount() > 0)
        TDBPara->setCurrentCell(0, Flag_Column);
}

// Reads the user's rights afresh and rebuilds the grid, then puts the cursor on currentRow if that
// row exists. m_order maps a grid row to its row in m_rightsRows, so whoever reads m_rightsRows
// for a grid row must go through it.
void Rights::Fill_Grid(int currentRow)
{
    m_rightsRows = Common_Conn.execute(QStringLiteral("Select * from ParaRights where userid = ")
                                       + QString::number(Target_User) + QStringLiteral(" order by userid,ProcNo "));
    QHash<QString, QString> names;
    db::Recordset catalogue = Common_Conn.execute(QStringLiteral("select * from rights "));
    for (catalogue.moveFirst(); !catalogue.eof(); catalogue.moveNext())
        names.insert(catalogue.text(QStringLiteral("ProcNo")), catalogue.text(QStringLiteral("ProcName")));

    // Stays in force to the end of the method, so clearing, refilling and the final setCurrentCell
    // do not set off the cursor handler connected in the constructor.
    const QSignalBlocker block(TDBPara);
    TDBPara->clear();
    TDBPara->setColumnCount(4);
    TDBPara->setHorizontalHeaderLabels({QStringLiteral("AutoTrNo"), QStringLiteral("UserId"), QStringLiteral("ProcNo"),
                                        QStringLiteral("Able\nTo\nUse")});
    // Sorted here, not by the query: the server orders the numbers as text,
    // which put "3.10" before "3.2".
    m_order.clear();
    for (int r = 0; r < m_rightsRows.recordCount(); ++r)
        m_order << r;
    // Sorts row indexes, not the rows: for "3.1", "3.10", "3.2" as read, m_order becomes 0, 2, 1,
    // and grid row 1 shows record 2.
    std::stable_sort(m_order.begin(), m_order.end(), [this](int a, int b) {
        return Rights_Number_Less(db::Recordset::toText(m_rightsRows.valueAt(a, 2)),
                                  db::Recordset::toText(m_rightsRows.valueAt(b, 2)));
    });
    TDBPara->setRowCount(m_order.size());
    for (int row = 0; row < m_order.size(); ++row) {
        const int r = m_order[row];
        for (int c = 0; c < 4; ++c) {
            QString text = db::Recordset::toText(m_rightsRows.valueAt(r, c));
            // Shows the right's name in place of its number; a number missing from the catalogue
            // is shown as it is.
            if (c == 2)
                text = names.value(text, text);
            auto *item = new QTableWidgetItem(text);
            if (c == 2)
                item->setData(Qt::UserRole, m_rightsRows.valueAt(r, c));
            TDBPara->setItem(row, c, item);
        }
    }
    TDBPara->resizeColumnsToContents();
    if (currentRow >= 0 && currentRow < TDBPara->rowCount())
        TDBPara->setCurrentCell(currentRow, Flag_Column);
}

// Writes one right at once and rereads the grid, so the screen shows what was stored. The row must
// be checked by the caller, as both do: m_order.value answers 0 for a row out of range, which
// would address the first record. On an error the grid stays unchanged.
void Rights::Save_Flag(int row, int value)
{
    try {
        db::Transaction tx(Common_Conn);
        Common_Conn.exec(QStringLiteral("Update ParaRights Set ProcFlg=") + QString::number(value)
                         + QStringLiteral(" Where ") + m_rightsRows.fieldInfo(0).name + '='
                         + db::Sql_Literal(&Common_Conn, m_rightsRows.valueAt(m_order.value(row), 0)));
        tx.commit();
        Fill_Grid(row);
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbInformation, QStringLiteral("Velmora"));
    }
}

// Turns the flag over: 1 becomes 0, and 0, null or another value becomes 1. The old value comes
// from m_rightsRows, not from the cell's text.
void Rights::TDBPara_Enter()
{
    const int row = TDBPara->currentRow();
    if (row < 0 || row >= m_order.size())
        return;
    const QVariant flag = m_rightsRows.valueAt(m_order[row], Flag_Column);
    Save_Flag(row, flag.isValid() && !flag.isNull() && flag.toInt() == 1 ? 0 : 1);
}

void Rights::TDBPara_Set_Flag(int value)
{
    const int row = TDBPara->currentRow();
    if (row >= 0 && row < m_order.size())
        Save_Flag(row, value);
}

// Looks for the right's number, not the name on screen, and wants the whole of it: "3.1" does not
// stop at "3.10". The last number asked for is offered again.
void Rights::TDBPara_Find()
{
    const QString number = Input_Box(QStringLiteral("Enter Right No. To Find "), QStringLiteral("Find"), m_findText).trimmed();
    if (number.isEmpty())
        return;
    m_findText = number;
    for (int row = 0; row < m_order.size(); ++row)
        if (db::Recordset::toText(m_rightsRows.valueAt(m_order[row], 2)).compare(number, Qt::CaseInsensitive) == 0) {
            TDBPara->setCurrentCell(row, Flag_Column);
            TDBPara->scrollToItem(TDBPara->item(row, Flag_Column), QAbstractItemView::PositionAtCenter);
            TDBPara->setFocus();
            return;
        }
    Msg_Box(QStringLiteral("Right No. ") + number + QStringLiteral(" Not Found...."), vbOKOnly);
    TDBPara->setFocus();
}

// Leaves the grid for the Cancel button without closing the window; flags already changed are
// stored.
void Rights::TDBPara_Escape()
{
    TDBPara->setEnabled(false);
    CmdCancel->setFocus();
}

// In "Rights" mode there is nothing left to write, since Save_Flag stored each change, so it just
// reports and closes. In "Pass" mode this is where the new password reaches the database.
void Rights::CmdOk_Click()
{
    if (Rights_Mode == QLatin1String("Rights")) {
        Msg_Box(QStringLiteral("Your Rights is Sucessfully changed......"), vbOKOnly);
        done(QDialog::Accepted);
        return;
    }
    if (Rights_Mode != QLatin1String("Pass") || m_users.isEmpty())
        return;
    // Nothing is stored until the new password was typed twice alike, and
    // the old one answered where it was asked.
    const bool confirmed = m_newPassConfirmed && Text1[5]->text() == Text1[4]->text()
                           && Password_Matches(New_Pass, Text1[4]->text());
    // Instead of a message the focus goes to what is still open: an unanswered old password first,
    // otherwise the first new password box. If neither is shown, the focus stays where it is.
    if (!confirmed || (Text1[3]->isVisibleTo(this) && !m_oldPassChecked)) {
        QLineEdit *next = Text1[3]->isVisibleTo(this) && !m_oldPassChecked ? Text1[3]
                          : Text1[4]->isVisibleTo(this)                      ? Text1[4]
                                                                             : nullptr;
        if (next)
            next->setFocus();
        return;
    }
    // The update goes ahead only for an id among the rows held in m_users; otherwise the window
    // stays open with nothing written.
    bool found = false;
    for (m_users.moveFirst(); !m_users.eof(); m_users.moveNext())
        if (m_users.value(QStringLiteral("Autotrno")).toInt() == Target_User) {
            found = true;
            break;
        }
    if (!found)
        return;
    try {
        db::Transaction tx(Common_Conn);
        Common_Conn.exec(QStringLiteral("Update UserPass Set mPassword='") + Common_Conn.escape(New_Pass)
                         + QStringLiteral("' Where autotrno=") + QString::number(Target_User));
        // Committed before frmLogin::pass is touched: if the write fails, the method returns and
        // the login still remembers the old stored password.
        tx.commit();
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbInformation, QStringLiteral("Velmora"));
        return;
    }
    // The login remembers the user's own stored password; it follows the change.
    if (Target_User == User_Id)
        frmLogin::pass = New_Pass;
    Msg_Box(QStringLiteral("Your Password is Sucessfully changed......"), vbOKOnly);
    done(QDialog::Accepted);
}

// Undoes nothing: rights switched in the grid were committed one by one and remain.
void Rights::CmdCancel_Click()
{
    done(QDialog::Rejected);
}

// Answering true swallows the key, so Escape in the grid does not close the dialog and Y or N does
// not start the table's own search by typing. Other keys, and the focus events, go on to their
// widget after this.
bool Rights::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (watched == TDBPara) {
            switch (key) {
            case Qt::Key_Return: case Qt::Key_Enter: TDBPara_Enter(); return true;
            case Qt::Key_Escape: TDBPara_Escape(); return true;
            case Qt::Key_Y: TDBPara_Set_Flag(1); return true;
            case Qt::Key_N: TDBPara_Set_Flag(0); return true;
            case Qt::Key_F3: TDBPara_Find(); return true;
            default: break;
            }
        } else if (key == Qt::Key_F10) {
            // F10 opens the user list from the two boxes that name the user to be changed; in the
            // others it passes through.
            if (watched == Text1[2]) {
                Text1_Pick_User();
                return true;
            }
            if (watched == Text2[2]) {
                Text2_Pick_User();
                return true;
            }
        } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            for (int i = 0; i < 6; ++i)
                if (watched == Text1[i]) {
                    Text1_Enter(i);
                    return true;
                }
            for (int i = 0; i < 3; ++i)
                if (watched == Text2[i]) {
                    Text2_Enter(i);
                    return true;
                }
        }
    } else if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        // The grid is watched too, so the cast keeps the colouring to the text boxes.
        if (auto *box = qobject_cast<QLineEdit *>(watched))
            Paint_Box(box, event->type() == QEvent::FocusIn ? QColor(255, 192, 192) : QColor(Qt::white));
    }
    return QDialog::eventFilter(watched, event);
}

/*
 * Adds a ledger to MASTER from a small frame inside the entry window. Open fills the frame from
 * the box that asked and disables the Blocked widgets; OK_Click checks the name and group, inserts
 * through Create_Quick_Ledger, closes the frame and hands the new id and name to Created. The
 * group lives in two places: its code in Text1[3] and its id in the hidden LblGrpAuto, which
 * Group_Enter or Show_Group_Help fills. Only the id is stored, so whatever changes the code must
 * keep the id in step.
 */
#include "documents/quickledger.h"
#include "records/formsetup.h"

#include "core/session.h"
#include "core/sqlhelpers.h"
#include "lookup/request.h"
#include "mainwin/menutree.h"
#include "masters/FrmLedgerMas.h"
#include "platform/datalabel.h"
#include "platform/msgbox.h"
#include "platform/numbox.h"
#include "core/textwidth.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QColor Focus_Colour(255, 192, 192);

} // namespace

// The insert runs as a callback of Add_Ledger_With_Code, which answers with a holder when the code
// is already taken. The caller then gets id 0 and that holder; a database error is not caught here
// and reaches OK_Click as an exception. taxColumn is joined in as a column name, without quoting,
// so it must come from the window's settings and not from typed text.
Quick_Ledger_Result Create_Quick_Ledger(db::Connection &conn, const Quick_Ledger_Row &row, const QString &taxColumn)
{
    Quick_Ledger_Result result;
    auto quoted = [&](const QString &text) { return conn.escape(text); };
    const std::optional<QString> holder = Add_Ledger_With_Code(conn, row.code, [&] {
        conn.exec(QStringLiteral("INSERT INTO MASTER (AC_CODE,AC_NAME,FLGTYPE,CT_CODE,Firm_Status,f_City,") + taxColumn
                  + QStringLiteral(") VALUES('") + quoted(row.code) + QStringLiteral("','") + quoted(row.name) + QStringLiteral("','")
                  + quoted(row.kind) + QStringLiteral("',") + QString::number(row.group) + QStringLiteral(",'Company','")
                  + quoted(row.city) + QStringLiteral("','") + quoted(row.taxNo) + QStringLiteral("')"));
        // LAST_INSERT_ID belongs to the connection, so it is read on conn straight after the
        // insert, before another insert there can replace it.
        result.id = conn.scalar(QStringLiteral("SELECT LAST_INSERT_ID()")).toLongLong();
    });
    if (holder) {
        result.id = 0;
        result.holder = *holder;
    }
    return result;
}

// Returns the group's number only if CATEGORY has a row with that Autotrno, otherwise 0. Zero and
// negative numbers give 0 without a query.
qint64 Valid_Account_Group(const QString &groupId)
{
    const qint64 group = qint64(Leading_Number(groupId));
    if (group <= 0)
        return 0;
    const QString found = Get_Field_Value(QStringLiteral("CATEGORY"), Common_Conn, QStringLiteral("Autotrno"), QString::number(group),
                                          QStringLiteral("Autotrno"));
    return found.isEmpty() ? 0 : group;
}

// The Text1 indexes have fixed meanings, 0 to 5, and settings.order only decides the row each box
// stands on: an order starting 1, 0 puts the name above the code. The order must hold all six,
// because the code below and Open use boxes by index, and LblGrpDesc is made only along with box
// 3.
Quick_Ledger_Frame::Quick_Ledger_Frame(const Quick_Ledger_Settings &settings, QWidget *parent)
    : QGroupBox(QStringLiteral("New Ledger"), parent), Settings(settings)
{
    setObjectName(QStringLiteral("FrameSaleDtl"));
    auto *grid = new QGridLayout(this);
    const QString captions[] = {QStringLiteral("Party Code"), QStringLiteral("Party Name *"),
                                QStringLiteral("(R)eceivable/(P)ayabal/C(O)mmon"), QStringLiteral("Group (F10)"),
                                QStringLiteral("City"), settings.taxCaption};
    const char *columns[][2] = {{"Master", "AC_Code"}, {"Master", "AC_NAME"}, {"Master", "FLGTYPE"},
                                {"Category", "Ct_Code"}, {"Master", "F_City"}, {"Master", nullptr}};
    int row = 0;
    for (int i : settings.order) {
        auto *box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("Text1_%1").arg(i));
        box->installEventFilter(this);
        Text1[i] = box;
        const QString column = columns[i][1] ? QLatin1String(columns[i][1]) : settings.taxColumn;
        Limit_Text_Box(box, QLatin1String(columns[i][0]), column);
        auto *label = new QLabel(captions[i], this);
        label->setBuddy(box);
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
        if (i == 3) {
            LblGrpDesc = Data_Label(this);
            LblGrpDesc->setObjectName(QStringLiteral("LblGrpDesc"));
            grid->addWidget(LblGrpDesc, row, 2);
        }
        ++row;
    }
    // The limit can only narrow what the column allows: with a column of 10, a codeLimit of 6
    // gives 6 and one of 20 leaves 10. Zero means no extra limit.
    if (settings.codeLimit > 0)
        Text1[0]->setMaxLength(qMin(Text1[0]->maxLength(), settings.codeLimit));
    Text1[2]->setMaxLength(1);
    if (settings.cityLimit > 0)
        Text1[4]->setMaxLength(qMin(Text1[4]->maxLength(), settings.cityLimit));
    LblGrpAuto = new QLabel(this);
    LblGrpAuto->setObjectName(QStringLiteral("LblGrpAuto"));
    LblGrpAuto->hide();
    Cmd_OK = new QPushButton(QStringLiteral("&OK"), this);
    Cmd_OK->setObjectName(QStringLiteral("Cmd_OK"));
    Cmd_Cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    Cmd_Cancel->setObjectName(QStringLiteral("Cmd_Cancel"));
    // Push buttons inside a QDialog are auto-default, so without this Enter in a box could press
    // one instead of moving on.
    for (QPushButton *b : {Cmd_OK, Cmd_Cancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    grid->addWidget(Cmd_OK, 6, 1);
    grid->addWidget(Cmd_Cancel, 6, 2);
    connect(Cmd_OK, &QPushButton::clicked, this, [this] { OK_Click(); });
    connect(Cmd_Cancel, &QPushButton::clicked, this, [this] { Cancel_Click(); });
    hide();
}

// Returns false before anything has changed when the user lacks the rights to the ledger window.
bool Quick_Ledger_Frame::Open(QLineEdit *asking, bool forAccount)
{
    if (!Check_Window_Rights(QStringLiteral("FrmLedgerMas")))
        return false;
    For_Account = forAccount;
    show();
    // Close_Frame enables each of these again without recalling its earlier state, so Blocked
    // should hold only widgets that are enabled during an entry.
    for (QWidget *w : Blocked)
        w->setEnabled(false);
    for (QLineEdit *box : Text1)
        box->clear();
    LblGrpAuto->clear();
    LblGrpDesc->clear();
    Text1[0]->setText(asking->text().trimmed());
    Set_Background(asking, Qt::white);
    Text1[1]->setFocus();
    Text1[2]->setText(forAccount ? QStringLiteral("O") : Settings.partyKind);
    // The new ledger must carry the code typed in the asking box, so it cannot be altered here.
    Text1[0]->setReadOnly(true);
    return true;
}

void Quick_Ledger_Frame::Close_Frame()
{
    hide();
    for (QWidget *w : Blocked)
        w->setEnabled(true);
}

// True only once the ledger is stored and Created has run. Every refusal leaves the frame open
// with what was keyed, so the user can correct it and press OK again.
bool Quick_Ledger_Frame::OK_Click()
{
    const QString title = Settings.messageTitle;
    if (Text1[1]->text().trimmed().isEmpty()) {
        Msg_Box(QStringLiteral("Please Enter Name..."), vbInformation, title);
        Text1[1]->setFocus();
        return false;
    }
    // A ledger belongs to a group: without one the row could not be written.
    const qint64 group = Valid_Account_Group(LblGrpAuto->text());
    if (group == 0) {
        Msg_Box(QStringLiteral("Please Select Group..."), vbInformation, title);
        Text1[3]->setFocus();
        return false;
    }
    Quick_Ledger_Row row;
    row.code = Text1[0]->text().trimmed();
    row.name = Text1[1]->text().trimmed();
    row.kind = Text1[2]->text().trimmed();
    row.group = group;
    row.city = Text1[4]->text().trimmed();
    row.taxNo = Text1[5]->text().trimmed();
    Quick_Ledger_Result made;
    try {
        made = Create_Quick_Ledger(Year_Conn, row, Settings.taxColumn);
    } catch (const std::exception &e) {
        Msg_Box(QString::fromUtf8(e.what()), vbCritical, title);
        return false;
    }
    if (made.id == 0) {
        // Another ledger took the code since the box was checked.
        Show_Code_Taken(row.code, made.holder);
        Text1[1]->setFocus();
        return false;
    }
    // Closed first, so the Blocked widgets are enabled again when Created runs and can take the
    // focus.
    Close_Frame();
    if (Created)
        Created(made.id, row.name);
    return true;
}

void Quick_Ledger_Frame::Cancel_Click()
{
    Close_Frame();
    if (Cancelled)
        Cancelled();
}

// An unknown code raises no message here: the id comes back empty, and OK_Click later refuses it
// as a missing group.
void Quick_Ledger_Frame::Group_Enter()
{
    const QString code = Text1[3]->text().trimmed();
    if (code.isEmpty()) {
        if (Settings.emptyGroupClearsId)
            LblGrpAuto->setText(QStringLiteral("0"));
        Show_Group_Help();
        return;
    }
    Text1[3]->setText(code);
    const QString id = Get_Field_Value(QStringLiteral("CATEGORY"), Common_Conn, QStringLiteral("CT_CODE"), code, QStringLiteral("Autotrno"));
    LblGrpAuto->setText(id);
    LblGrpDesc->setText(Get_Field_Value(QStringLiteral("CATEGORY"), Common_Conn, QStringLiteral("Autotrno"), id, QStringLiteral("CT_Name")));
}

void Quick_Ledger_Frame::Show_Group_Help()
{
    Show_Single_Pick({.sql = QStringLiteral("select ct_code as Code,ct_name as Name,AUTOTRNO from category order by ct_code"),
                      .conn = QStringLiteral("Conn"), .heading = QString(), .searchCol = 1, .field1 = QStringLiteral("Code"),
                      .field2 = QStringLiteral("AUTOTRNO"), .field3 = QStringLiteral("Name")});
    // The pick answers in the shared Help_Value1 to 3, in the order of field1 to field3: code, id,
    // name.
    if (!Help_Value1.trimmed().isEmpty()) {
        Text1[3]->setText(Help_Value1.trimmed());
        LblGrpAuto->setText(Help_Value2);
        LblGrpDesc->setText(Help_Value3.trimmed());
        if (Settings.groupPickClearsTaxNo)
            Text1[5]->clear();
        Text1[3]->setFocus();
    } else {
        Msg_Box(QStringLiteral("There is no Records in Group Master First add in Master"), vbOKOnly, QString());
        Text1[5]->setFocus();
    }
}

bool Quick_Ledger_Frame::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    const int index = Text1.key(box, -1);
    if (index < 0)
        return QGroupBox::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *ke = static_cast<QKeyEvent *>(event);
        // Consumed here, since Escape passed on to the dialog would close the whole window rather
        // than this frame.
        if (ke->key() == Qt::Key_Escape) {
            Cancel_Click();
            return true;
        }
        if (index == 3 && ke->key() == Qt::Key_F10) {
            Show_Group_Help();
            return true;
        }
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            if (index == 3)
                Group_Enter();
            // Group_Enter may have moved the focus, to Text1[5] when nothing was picked, so it is
            // set back to this box first and the step to the next one starts from there.
            if (!isHidden()) {
                box->setFocus();
                focusNextChild();
            }
            return true;
        }
        // Quotes are refused as they are typed.
        const QString typed = ke->text();
        // Only keystrokes are seen here, not pasted text, so Create_Quick_Ledger still has to
        // escape the values.
        if (!typed.isEmpty() && (typed.at(0) == '\'' || typed.at(0) == '"'))
            return true;
        break;
    }
    case QEvent::FocusIn:
        Set_Background(box, Focus_Colour);
        box->selectAll();
        break;
    case QEvent::FocusOut:
        Set_Background(box, Qt::white);
        // Shows a long text from its beginning once the box is left.
        box->setCursorPosition(0);
        break;
    default:
        break;
    }
    return QGroupBox::eventFilter(watched, event);
}

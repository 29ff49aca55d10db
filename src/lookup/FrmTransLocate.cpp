/*
 * Asks for a voucher's type, document code and number and hands them over in TranType, DocType and
 * TranNo, with Located telling a search from a cancel. Form_Load has to run before the checks,
 * since Check_Document searches the Document_List it reads. The event filter on the three boxes
 * cleans typed keys and checks the type and document as their boxes are left. Locate repeats those
 * checks and adds the number's before it publishes anything.
 */
#include "lookup/FrmTransLocate.h"

#include "core/session.h"
#include "platform/leavecheck.h"
#include "platform/msgbox.h"
#include "records/formsetup.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

// Matched exactly and with case. Two blanks are an accepted type, whereas an empty box is refused.
const QStringList FrmTransLocate::Accepted_Types = {"BR", "BP", "CR", "CP", "PB", "SB", "CN", "DN", "MJ", "  "};

FrmTransLocate::FrmTransLocate(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmTransLocate"));
    setWindowTitle(QStringLiteral("Locate Transaction For"));
    setModal(true);
    auto *form = new QFormLayout;
    const char *labels[3] = {"Transaction Type ", "Document Type ", "Transaciton No. "};
    for (int i = 0; i < 3; ++i) {
        Text1[i] = new QLineEdit(this);
        Text1[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        Text1[i]->installEventFilter(this);
        form->addRow(QString::fromLatin1(labels[i]), Text1[i]);
    }
    Text1[0]->setMaxLength(2);
    Text1[1]->setMaxLength(2);
    Text1[2]->setAlignment(Qt::AlignRight);
    Command1 = new QPushButton(QStringLiteral("&Locate"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("&Cancel"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command1->setAutoDefault(false);
    Command2->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

void FrmTransLocate::Form_Load()
{
    Set_Form_Controls(this, true, false, false, nullptr, true);
    Text1[0]->setText(QStringLiteral("BR"));
    Text1[1]->clear();
    Text1[2]->clear();
    Document_List = Year_Conn.execute(QStringLiteral("select * from DocuMast order by code"));
    // Clears the flag of an earlier search, so a reopened window does not count as located until
    // Locate succeeds.
    Located = false;
}

bool FrmTransLocate::Check_Type()
{
    if (Accepted_Types.contains(Text1[0]->text()))
        return true;
    // Regaining focus selects the whole text through the event filter, so the next key typed
    // replaces the refused type.
    Text1[0]->setFocus();
    Msg_Box(QStringLiteral("Type Not Defined..."), vbInformation, QStringLiteral("Velmora"));
    return false;
}

// The document code is optional, so an empty one passes. Case is ignored in the comparison, and a
// list without a CODE column refuses whatever code is given.
bool FrmTransLocate::Check_Document()
{
    const QString code = Text1[1]->text();
    if (code.isEmpty())
        return true;
    // Compared in memory, so no typed text ever reaches a statement.
    const int column = Document_List.fieldIndex(QStringLiteral("CODE"));
    for (int i = 0; column >= 0 && i < Document_List.recordCount(); ++i)
        if (db::Recordset::toText(Document_List.valueAt(i, column)).compare(code, Qt::CaseInsensitive) == 0)
            return true;
    Text1[1]->setFocus();
    Msg_Box(QStringLiteral("Document Doesn't Exists.."), vbInformation, QStringLiteral("Velmora"));
    return false;
}

bool FrmTransLocate::Check_Number()
{
    // The voucher search needs a number to look for.
    if (!Text1[2]->text().trimmed().isEmpty())
        return true;
    Text1[2]->setFocus();
    Msg_Box(QStringLiteral("Transaction No. Not Given..."), vbInformation, QStringLiteral("Velmora"));
    return false;
}

void FrmTransLocate::Command1_Click()
{
    // The checks stop at the first refusal, so one message shows at a time and the hand-over
    // fields keep their former values.
    if (!Check_Type() || !Check_Document() || !Check_Number())
        return;
    TranType = Text1[0]->text();
    DocType = Text1[1]->text();
    TranNo = Text1[2]->text();
    Located = true;
    End_Window();
}

void FrmTransLocate::Command2_Click()
{
    TranType.clear();
    DocType.clear();
    TranNo.clear();
    Located = false;
    End_Window();
}

// The flag has two readers: reject() then goes to the base class instead of Command2_Click, which
// would wipe the texts just handed over, and the event filter skips the leave check for the box
// that loses focus as the window hides. It must therefore stay set until after hide().
void FrmTransLocate::End_Window()
{
    m_ending = true;
    QDialog::reject();
    hide();
    m_ending = false;
}

void FrmTransLocate::reject()
{
    // Esc or the close box: the same as Cancel, so no earlier answer stays behind.
    if (m_ending)
        QDialog::reject();
    else
        Command2_Click();
}

bool FrmTransLocate::eventFilter(QObject *watched, QEvent *event)
{
    int index = -1;
    for (int i = 0; i < 3; ++i)
        if (watched == Text1[i])
            index = i;
    // Events of other watched objects go to the base class, and index is a valid box number from
    // here on.
    if (index < 0)
        return QDialog::eventFilter(watched, event);
    auto *box = Text1[index];
    if (event->type() == QEvent::FocusIn) {
        QPalette p = box->palette();
        p.setColor(QPalette::Base, QColor(255, 192, 192));
        box->setPalette(p);
        box->selectAll();
    } else if (event->type() == QEvent::FocusOut) {
        QPalette p = box->palette();
        p.setColor(QPalette::Base, Qt::white);
        box->setPalette(p);
        // The user can always leave for Cancel.
        if (QApplication::focusWidget() == Command2 || m_ending || !isVisible() || index > 1)
            return false;
        Run_Leave_Check(box, static_cast<QFocusEvent *>(event), [this, index] { return index == 0 ? Check_Type() : Check_Document(); });
        // Returning true withholds the focus-out from the line edit itself.
        return Has_Focus_Back(box);
    } else if (event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            // Enter acts as Tab here, and the focus change it causes brings on the leave check
            // above.
            focusNextChild();
            return true;
        }
        const QString text = ke->text();
        // In the type and document boxes, keys without printable text, such as arrows and Ctrl
        // shortcuts, pass through to the line edit untouched.
        if (text.isEmpty() || !text.at(0).isPrint())
            return index == 2 && ke->key() == Qt::Key_Backspace;
        if (text == QLatin1String("'") || text == QLatin1String("\""))
            return true;
        // The number box takes typed digits only, so a minus sign or decimal point is dropped.
        if (index == 2 && !text.at(0).isDigit())
            return true;
        // Inserts the capital in place of the typed letter and consumes the key, or the letter
        // would appear twice. With "BR" selected, typing c then p gives "C" and then "CP", which
        // the case-sensitive type check accepts.
        if (text.at(0).isLetter() && text != text.toUpper()) {
            box->insert(text.toUpper());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

/*
 * One dialog that does two jobs, chosen by Report_Mode. With "AdjustTran" the user ticks voucher
 * types and CmdOk_Click renumbers them; with any other value the user gives a type, a document
 * code and a number range, and CmdOk_Click checks them and opens the report. Form_Load must run
 * first: it shows the controls of the job at hand and, for printing, reads the Document_Rows that
 * the checks compare against. The event filter on the four boxes adds the pick lists, the capitals
 * and the checks on leaving a box.
 */
#include "vouchers/FrmTrAdj.h"

#include "core/session.h"
#include "lookup/request.h"
#include "platform/leavecheck.h"
#include "platform/msgbox.h"
#include "records/formsetup.h"
#include "viewer/RepForm.h"
#include "viewer/request.h"
#include "vouchers/printrange.h"
#include "vouchers/renumbering.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

const QString Velmora = QStringLiteral("Velmora");

void Paint_Box(QLineEdit *box, const QColor &colour)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, colour);
    box->setPalette(p);
}

// Clicking the label switches the option beside it.
class Click_Label : public QLabel {
public:
    Click_Label(const QString &text, QCheckBox *target, QWidget *parent) : QLabel(text, parent), m_target(target) {}

protected:
    // Goes through the check box's own toggle(), so its signals fire as they do for a click on the
    // box itself.
    void mouseReleaseEvent(QMouseEvent *) override { m_target->toggle(); }

private:
    // Not owned: the check box is a child of the dialog, as this label is.
    QCheckBox *m_target;
};

} // namespace

FrmTrAdj::FrmTrAdj(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmTrAdj"));
    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    QFont big = Label1->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);
    Label1->setFont(big);
    layout->addWidget(Label1);

    // The order has to match Renumber_Types, because Is_Type_Selected uses a type's index there as
    // the index of its check box.
    const char *captions[5] = {"Bank &Receipt", "Cas&h Receipt", "Bank Pa&yement", "C&ash Payment", "&Multiple J/v"};
    auto *types = new QGridLayout;
    for (int i = 0; i < 5; ++i) {
        Check1[i] = new QCheckBox(QString::fromLatin1(captions[i]), this);
        Check1[i]->setObjectName(QStringLiteral("Check1_%1").arg(i));
        // Three to a row: box 2 lands in row 0, column 2, and box 4 in row 1, column 1.
        types->addWidget(Check1[i], i / 3, i % 3);
    }
    layout->addLayout(types);
    auto *transferRow = new QHBoxLayout;
    // Built before its label, whose constructor takes the pointer.
    Transfer = new QCheckBox(this);
    Transfer->setObjectName(QStringLiteral("Transfer"));
    Label3 = new Click_Label(QStringLiteral("Do you want to &transfer sub Trno.for BR/CR/CP ??"), Transfer, this);
    Label3->setObjectName(QStringLiteral("Label3"));
    // The check box has no caption of its own, so the buddy link is what lets the label's Alt+T
    // reach it.
    Label3->setBuddy(Transfer);
    transferRow->addWidget(Transfer);
    transferRow->addWidget(Label3, 1);
    layout->addLayout(transferRow);

    const char *boxCaptions[4] = {"Transaction Type ", "Document Type ", "Voucher From ", "Voucher To"};
    auto *boxes = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        Text1[i] = new QLineEdit(this);
        Text1[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        Text1[i]->installEventFilter(this);
        Text1_Caption[i] = new QLabel(QString::fromLatin1(boxCaptions[i]), this);
        boxes->addWidget(Text1_Caption[i], i, 0);
        boxes->addWidget(Text1[i], i, 1);
    }
    Text1[0]->setMaxLength(2);
    Text1[1]->setMaxLength(2);
    // Digits only, typed or pasted; nine of them stay within a voucher number.
    for (int i = 2; i < 4; ++i) {
        // Nine digits reach 999999999, below the 2147483647 that a signed 32-bit integer can hold;
        // ten digits could pass it. The pattern also accepts an empty box, so a blank number is
        // left to Check_Voucher_Range.
        Text1[i]->setMaxLength(9);
        Text1[i]->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Text1[i]));
        Text1[i]->setAlignment(Qt::AlignRight);
    }
    layout->addLayout(boxes);

    CmdOk = new QPushButton(QStringLiteral("&View"), this);
    CmdOk->setObjectName(QStringLiteral("CmdOk"));
    CmdCancel = new QPushButton(QStringLiteral("C&lose"), this);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    // Without this, Enter pressed on a check box could set off View, which in renumbering mode
    // starts the job.
    CmdOk->setAutoDefault(false);
    CmdCancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdOk);
    buttons->addWidget(CmdCancel);
    layout->addLayout(buttons);

    connect(CmdOk, &QPushButton::clicked, this, [this] { CmdOk_Click(); });
    connect(CmdCancel, &QPushButton::clicked, this, [this] { CmdCancel_Click(); });
}

// Sets the dialog up for one of its jobs and hides the controls of the other. The document rows
// are read for printing only, since renumbering uses no document code.
void FrmTrAdj::Form_Load()
{
    Set_Form_Controls(this, true, false, false);
    m_renumbering = Report_Mode == QLatin1String("AdjustTran");
    if (m_renumbering) {
        setWindowTitle(QStringLiteral("Adjust Transaction No. "));
        Label1->setText(QStringLiteral("Voucher Print"));
    } else {
        setWindowTitle(QStringLiteral("Print Voucher "));
        Label1->setText(QStringLiteral("Voucher Range"));
        Document_Rows = Year_Conn.execute(QStringLiteral("SELECT * FROM Documast"));
    }
    for (QCheckBox *box : Check1)
        box->setVisible(m_renumbering);
    Transfer->setVisible(m_renumbering);
    Transfer->setChecked(false);
    Label3->setVisible(m_renumbering);
    for (int i = 0; i < 4; ++i) {
        Text1[i]->setVisible(!m_renumbering);
        Text1_Caption[i]->setVisible(!m_renumbering);
    }
    // Hidden controls take no room in a layout, so the dialog can shrink to the half in use. This
    // has to follow the visibility changes.
    adjustSize();
}

// An unknown type gives index -1 and counts as not selected. Renumber_Types must not outgrow the
// five check boxes, as its index goes straight into Check1.
bool FrmTrAdj::Is_Type_Selected(const QString &type) const
{
    const int i = Renumber_Types.indexOf(type);
    return i >= 0 && Check1[i]->isChecked();
}

void FrmTrAdj::CmdOk_Click()
{
    // The mode is read again, as the menu entry that opened the window left it.
    m_renumbering = Report_Mode == QLatin1String("AdjustTran");
    if (m_renumbering)
        Renumber();
    else
        Print_Range();
}

// Collects the ticked types in the order of Renumber_Types, whatever order they were clicked in,
// and passes them on in one call. Each outcome other than success leaves the ticks standing.
void FrmTrAdj::Renumber()
{
    QStringList ticked;
    for (const QString &type : Renumber_Types)
        if (Is_Type_Selected(type))
            ticked << type;
    if (ticked.isEmpty()) {
        Msg_Box(QStringLiteral("Select Transaction Type For Adjustment"), vbInformation, Velmora);
        Check1[0]->setFocus();
        return;
    }
    Renumber_Result result = Renumber_Result::Done;
    QString failure;
    {
        // The inner block ends before any message is shown, so the wait cursor is gone by the time
        // the user has to answer. The destructor restores it even when an exception other than
        // DbError leaves the block.
        struct Hourglass {
            Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
            ~Hourglass() { QApplication::restoreOverrideCursor(); }
        } hourglass;
        try {
            result = Renumber_Vouchers(Year_Conn, ticked, Transfer->isChecked());
        } catch (const db::DbError &e) {
            failure = e.text();
        }
    }
    if (!failure.isEmpty()) {
        // Nothing was kept: the ticks stay for another try.
        Msg_Box(failure, vbCritical, Velmora);
        return;
    }
    if (result == Renumber_Result::Voucher_Window_Open) {
        Msg_Box(Voucher_Window_Busy_Message, vbInformation, Velmora);
        return;
    }
    Msg_Box(QStringLiteral("Completed Successfully....."), vbInformation, Velmora);
    // With the ticks cleared, a second press of the button meets the request to select a type
    // instead of renumbering again. The transfer option keeps its state.
    for (QCheckBox *box : Check1)
        box->setChecked(false);
}

// Checks all four boxes together, whether or not they were checked one by one before. An empty
// message means the range is accepted; otherwise refusal.box says which of the Text1 boxes gets
// the focus.
void FrmTrAdj::Print_Range()
{
    const Range_Refusal refusal = Check_Voucher_Range(Text1[0]->text(), Text1[1]->text(), Text1[2]->text(),
                                                      Text1[3]->text(), Document_Rows);
    if (!refusal.message.isEmpty()) {
        Msg_Box(refusal.message, vbInformation, Velmora);
        Text1[refusal.box]->setFocus();
        return;
    }
    // Has to be set before Show_Report, since the viewer picks its report by this key while it
    // loads.
    Report_Key = QStringLiteral("PrintVoue");
    RepForm::Show_Report(this);
}

void FrmTrAdj::CmdCancel_Click()
{
    reject();
}

// Checks the type or the document code and puts the focus back on a refused box. The number boxes
// have no check here, so any other index returns true. The type is compared with case, which is
// why it matters that eventFilter turns typed letters into capitals.
bool FrmTrAdj::Check_Box(int index)
{
    QString message;
    if (index == 0) {
        if (Text1[0]->text().isEmpty())
            message = QStringLiteral("Blank Type Not allowed");
        else if (!Printable_Voucher_Types.contains(Text1[0]->text()))
            message = QStringLiteral("Transaction Type Not Valid ...Press <F10>");
    } else if (index == 1) {
        if (!Document_Code_Known(Text1[1]->text(), Document_Rows))
            message = QStringLiteral("Document Type Not valid... Press <F10>");
    }
    if (message.isEmpty())
        return true;
    Msg_Box(message, vbInformation, Velmora);
    Text1[index]->setFocus();
    return false;
}

// Opens the pick list for the type or the document code. While m_inHelp is up, the focus going to
// the list does not trigger the check on leaving the box, which would complain about the very
// value the user is looking for.
void FrmTrAdj::Help_Proc(int index)
{
    m_inHelp = true;
    if (index == 0) {
        QStringList rows;
        // Paired by position with Printable_Voucher_Types, so each type there needs its name here,
        // in the same order.
        const char *names[] = {"Bank Receipt", "Bank Payment", "Cash Receipt", "Cash Payment",
                               "Purchase Bill", "Sales Bill", "Credit Note", "Debit Note"};
        for (int i = 0; i < Printable_Voucher_Types.size(); ++i)
            rows << QStringLiteral("select '%1' as Type, '%2' as Name").arg(Printable_Voucher_Types.at(i), QLatin1String(names[i]));
        // The rows are constants joined with "union all", so this list reads no table.
        Show_Single_Pick({.sql = rows.join(QStringLiteral(" union all ")),
                          .conn = QStringLiteral("MainConn"),
                          .heading = QStringLiteral(" V O U C H E R   T Y P E"),
                          .searchCol = 0,
                          .field1 = QStringLiteral("Type")});
        // A blank answer keeps what was typed in the box.
        if (!Help_Value1.trimmed().isEmpty())
            Text1[0]->setText(Help_Value1.trimmed());
    } else if (index == 1 && !Document_Rows.isEmpty()) {
        Show_Single_Pick({.sql = QStringLiteral("select code as Doc_Code, name as Doc_Name, ac_code as 'A/c_Code' from documast order by code"),
                          .conn = QStringLiteral("MainConn"),
                          .heading = QString(),
                          .searchCol = 0,
                          .field1 = QStringLiteral("Doc_Code")});
        Text1[1]->setText(Help_Value1);
    }
    // Lowered only after the list has closed; from here on, leaving the box is checked as usual.
    m_inHelp = false;
    Text1[index]->setFocus();
}

// Gives -1 for an object that is none of the four boxes; eventFilter then leaves the event to
// QDialog.
int FrmTrAdj::Box_Index(QObject *watched) const
{
    for (int i = 0; i < 4; ++i)
        if (watched == Text1[i])
            return i;
    return -1;
}

// Returning true ends an event here, so the box never sees it; the cases that only break still let
// it through to the box.
bool FrmTrAdj::eventFilter(QObject *watched, QEvent *event)
{
    const int index = Box_Index(watched);
    if (index < 0)
        return QDialog::eventFilter(watched, event);
    QLineEdit *box = Text1[index];
    switch (event->type()) {
    case QEvent::FocusIn:
        Paint_Box(box, QColor(255, 192, 192));
        box->selectAll();
        break;
    case QEvent::FocusOut: {
        Paint_Box(box, Qt::white);
        // Not while a pick list is up, nor on the way to a button: Close
        // needs none, and View checks the whole range itself.
        if (index > 1 || m_inHelp || !isVisible() || qobject_cast<QPushButton *>(QApplication::focusWidget()))
            break;
        Run_Leave_Check(box, static_cast<QFocusEvent *>(event), [this, index] { return Check_Box(index); });
        // After a refusal the box has the focus again. The event is dropped, so the box does not
        // act on a loss of focus that has already been undone.
        if (Has_Focus_Back(box))
            return true;
        break;
    }
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter moves on like Tab, so the boxes can be filled from the keyboard without
            // pressing a button.
            focusNextChild();
            return true;
        }
        if (key->key() == Qt::Key_F10) {
            if (index <= 1)
                Help_Proc(index);
            // Swallowed in the number boxes too, though they have no list to open.
            return true;
        }
        const QString text = key->text();
        if (index <= 1 && !text.isEmpty() && text.at(0).isLetter() && text != text.toUpper()) {
            // Typing b inserts B, and the original key is then dropped so that the small letter
            // does not follow it. insert() replaces any selection and keeps to the maximum length,
            // just as typing does.
            box->insert(text.toUpper());
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void FrmTrAdj::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

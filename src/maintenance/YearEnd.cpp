/*
 * Takes the ticked parts of the open year into the next year's database. OK works in a fixed
 * order: it reads the ticks once, checks the register and, for balances, any refusal, asks for
 * confirmation, makes the next year, connects to it, carries, and then reports what the carry
 * noted. The checks on the open year come before the question, so a refusal there leaves the next
 * year untouched. Next and Next_Conn are filled on the way and used by the later steps. A failure
 * up to the end of the carry stops the run with a message; the steps after it only inform.
 */
#include "maintenance/YearEnd.h"

#include "core/entryregister.h"

#include "company/years.h"
#include "core/helpers.h"
#include "core/session.h"
#include "platform/msgbox.h"
#include "records/formsetup.h"

#include <QApplication>
#include <cmath>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>

namespace {

const QString Title = QStringLiteral("Velmora");

// One object covers a whole run from confirmation to the last message; Tell steps around it for
// each message.
class Busy_Cursor {
public:
    Busy_Cursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Busy_Cursor() { QApplication::restoreOverrideCursor(); }
};

// A message shown with the normal pointer, whatever the job was doing.
void Tell(const QString &text, int style = vbInformation)
{
    // Takes one entry off Qt's cursor stack and puts one back, so a Busy_Cursor alive in the
    // caller still finds an entry to remove when it ends. With no override set, the stack is left
    // alone.
    const bool busy = QApplication::overrideCursor() != nullptr;
    if (busy)
        QApplication::restoreOverrideCursor();
    Msg_Box(text, style, Title);
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

} // namespace

YearEnd::YearEnd(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("YearEnd"));
    setWindowTitle(QStringLiteral("Year End Procedure "));
    setModal(true);
    auto *layout = new QGridLayout(this);
    lblCaption = new QLabel(QStringLiteral("Year End"), this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lblCaption->setProperty("Tag", QStringLiteral("T"));
    lblCaption->setAlignment(Qt::AlignCenter);
    QFont heading = lblCaption->font();
    heading.setBold(true);
    heading.setPointSize(heading.pointSize() + 4);
    lblCaption->setFont(heading);
    layout->addWidget(lblCaption, 0, 0, 1, 3);
    // Holds the addresses of the member pointers, not their values, because the widgets do not
    // exist yet; the loop below creates them and stores them through these addresses.
    struct Row {
        QCheckBox **box;
        const char *boxName;
        QLabel **caption;
        const char *captionName;
        const char *text;
        QLabel **indicator;
        const char *indicatorName;
    };
    // The label numbers do not pair the same way throughout: in the first row the caption is
    // Label1 and the indicator Label2, but from the second row on the caption has the higher
    // number, as in Label4 with Label3. Caption_Click repeats the caption and box pairs, so a
    // change here must be made there too.
    const Row rows[] = {
        {&BalChk, "BalChk", &Label1, "Label1", "Transfer Closing Balance ", &Label2, "Label2"},
        {&BillChk, "BillChk", &Label4, "Label4", "Transfer Pending Bill", &Label3, "Label3"},
        {&ItemChk, "ItemChk", &Label6, "Label6", "Transfer Item Master", &Label5, "Label5"},
        {&ParaChk, "ParaChk", &Label8, "Label8", "Transfer Para Entry ", &Label7, "Label7"},
        {&chkMaster, "chkMaster", &Label10, "Label10", "Transfer Master Entry", &Label9, "Label9"},
    };
    int line = 1;
    for (const Row &r : rows) {
        QCheckBox *box = new QCheckBox(this);
        box->setObjectName(QLatin1String(r.boxName));
        QLabel *caption = new QLabel(QLatin1String(r.text), this);
        caption->setObjectName(QLatin1String(r.captionName));
        caption->setCursor(Qt::PointingHandCursor);
        // A QLabel has no clicked signal, so the window watches its events to make the caption
        // work like the box's own text.
        caption->installEventFilter(this);
        // "No" agrees with a new, unticked box; toggled fires only on a change, so the starting
        // text must be given here.
        QLabel *indicator = new QLabel(QStringLiteral("No"), this);
        indicator->setObjectName(QLatin1String(r.indicatorName));
        *r.box = box;
        *r.caption = caption;
        *r.indicator = indicator;
        // The indicator pointer is captured by value because the local variable ends with each
        // turn of the loop, while the label lives on as the window's child.
        connect(box, &QCheckBox::toggled, this,
                [indicator](bool on) { indicator->setText(on ? QStringLiteral("Yes") : QStringLiteral("No")); });
        layout->addWidget(box, line, 0);
        layout->addWidget(caption, line, 1);
        layout->addWidget(indicator, line, 2);
        ++line;
    }
    LblCap = new QLabel(QStringLiteral("Transfer Closing Balance "), this);
    LblCap->setObjectName(QStringLiteral("LblCap"));
    // Room for two lines of text and 4 pixels more, so a two-line status does not push the rows
    // about: a font height of 16 gives 36.
    LblCap->setMinimumHeight(2 * LblCap->fontMetrics().height() + 4);
    layout->addWidget(LblCap, line++, 0, 1, 3);
    ProgressBar2 = new QProgressBar(this);
    ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    ProgressBar2->setRange(0, 100);
    ProgressBar2->setValue(0);
    layout->addWidget(ProgressBar2, line++, 0, 1, 3);
    auto *buttons = new QHBoxLayout;
    Command2 = new QPushButton(QStringLiteral("&O.K"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command1 = new QPushButton(QStringLiteral("C&lose"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    buttons->addStretch();
    buttons->addWidget(Command2);
    buttons->addWidget(Command1);
    layout->addLayout(buttons, line, 0, 1, 3);
    setMinimumWidth(420);
    connect(Command2, &QPushButton::clicked, this, &YearEnd::Command2_Click);
    connect(Command1, &QPushButton::clicked, this, &YearEnd::Command1_Click);
}

YearEnd::~YearEnd() = default;

// Not called by the constructor. Unticking a box that was on also sets its indicator back to "No"
// through the toggled signal.
void YearEnd::Form_Load()
{
    Set_Form_Controls(this, true, false, false);
    Center_In_Mdi(this);
    Next_Db_Found = false;
    for (QCheckBox *box : {BalChk, BillChk, ItemChk, ParaChk, chkMaster})
        box->setChecked(false);
}

bool YearEnd::eventFilter(QObject *watched, QEvent *event)
{
    // The release of any mouse button counts. The event still goes on to the base class, so the
    // label handles it as usual.
    if (event->type() == QEvent::MouseButtonRelease)
        if (auto *caption = qobject_cast<QLabel *>(watched))
            Caption_Click(caption);
    return QDialog::eventFilter(watched, event);
}

void YearEnd::Caption_Click(QLabel *caption)
{
    const QPair<QLabel *, QCheckBox *> rows[] = {
        {Label1, BalChk}, {Label4, BillChk}, {Label6, ItemChk}, {Label8, ParaChk}, {Label10, chkMaster}};
    // A label outside these five changes nothing. setChecked raises toggled, which updates the
    // Yes/No text, so it needs no call here.
    for (const auto &[label, box] : rows)
        if (label == caption)
            box->setChecked(!box->isChecked());
}

void YearEnd::Command1_Click()
{
    reject();
}

// A copy of the ticks as they stand now; the run works from this copy and does not read the boxes
// again.
Year_End_Choice YearEnd::Choice() const
{
    Year_End_Choice c;
    c.balances = BalChk->isChecked();
    c.bills = BillChk->isChecked();
    c.items = ItemChk->isChecked();
    c.para = ParaChk->isChecked();
    c.masters = chkMaster->isChecked();
    return c;
}

void YearEnd::Show_Status(const QString &text)
{
    LblCap->setText(text);
    LblCap->repaint();
    // User input is held back so that OK or Close cannot act in the middle of the job, while the
    // window can still be redrawn.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void YearEnd::Command2_Click()
{
    const Year_End_Choice choice = Choice();
    if (!choice.any()) {
        Tell(QStringLiteral("No Selection ...Please Select Option..."));
        return;
    }
    try {
        // Anyone registered in the open year stops the run; unlike the posting window, this one
        // offers no way to continue.
        if (Entry_Register_Count(Year_Conn) > 0) {
            Tell(QStringLiteral("Other Users Exists in Entry....Let them Finish !!!!"));
            return;
        }
    } catch (const db::DbError &e) {
        Tell(e.text(), vbCritical);
        return;
    }
    // Asked only when balances are to be carried. An empty refusal means they may be.
    if (choice.balances) {
        try {
            const QString refusal = Year_End_Refusal(Year_Conn);
            if (!refusal.isEmpty()) {
                Tell(refusal, vbExclamation);
                return;
            }
        } catch (const db::DbError &e) {
            Tell(e.text(), vbCritical);
            return;
        }
    }
    if (Msg_Box(QStringLiteral("Are you Sure To Run Year-End Procedure.???"), vbYesNo + vbQuestion, Title) != vbYes) {
        Command2->setFocus();
        return;
    }
    Next = Next_Year_Of_Open_Year();
    // Declared outside the try blocks, so the wait pointer lasts through making the year, the
    // carry and the reports, and is still set inside the handlers, where Tell lifts it.
    Busy_Cursor busy;
    bool recorded = false;
    try {
        // Must be asked before Make_Next_Year: once the year has been made, the answer would no
        // longer tell whether the database had been there before.
        Next_Db_Found = Database_On_Server(Next.database);
        recorded = Make_Next_Year(Next, [this](const QString &text) { Show_Status(text); });
    } catch (const std::exception &e) {
        // A database error brings its own text; any other exception has only what(), which is read
        // as UTF-8.
        const auto *d = dynamic_cast<const db::DbError *>(&e);
        Tell(QStringLiteral("The year ") + Next.yearText + QStringLiteral(" could not be made complete:\r\n")
                 + (d ? d->text() : QString::fromUtf8(e.what()))
                 + QStringLiteral("\r\n\r\nThe year is not recorded and nothing has been carried. Please run the Year-End again."),
             vbCritical);
        return;
    }
    // False is not a failure: the run goes on to the carry without this message.
    if (recorded)
        Tell(QStringLiteral("Company For Year ") + Next.yearText + QStringLiteral(" is Crated"));

    Carry_Notes notes;
    try {
        // A connection of its own for the next year's database; the one from an earlier run is
        // replaced. It outlives this block because the opening balance check uses it again.
        Next_Conn = std::make_unique<db::Connection>();
        Next_Conn->open(Connection_Params(Next.database));
        // The carry writes into the next year, where others may already be entering, so its
        // register is checked as well. A stop here comes after the year has been made, and the
        // year stays.
        if (Entry_Register_Count(*Next_Conn) > 0) {
            Tell(QStringLiteral("Other Users Exists in Entry....Let them Finish !!!!"));
            return;
        }
        notes = Carry_Forward(
            *Next_Conn, Next, choice, [this](int percent) { ProgressBar2->setValue(percent); },
            [this](const QString &text) { Show_Status(text); });
    } catch (const Carry_Failed &e) {
        // When untold() is true the outcome is not known, so the message must not claim that
        // nothing was carried; it says whole or not at all. Otherwise it can state plainly that
        // nothing was.
        if (e.untold())
            Tell(QStringLiteral("The Year-End stopped while ") + e.carry() + QStringLiteral(":\r\n") + e.why()
                     + QStringLiteral("\r\n\r\nWhat was to be carried into ") + Next.yearText
                     + QStringLiteral(" is either carried whole or not at all; the year itself is ready. Once the server "
                                      "answers, please run the Year-End again."),
                 vbCritical);
        else
            Tell(QStringLiteral("The Year-End stopped while ") + e.carry() + QStringLiteral(":\r\n") + e.why()
                     + QStringLiteral("\r\n\r\nNothing has been carried into ") + Next.yearText
                     + QStringLiteral("; the year itself is ready. Please run the Year-End again."),
                 vbCritical);
        return;
    } catch (const db::DbError &e) {
        Tell(e.text(), vbCritical);
        return;
    }
    // From here on the carry is done. Each note is shown only if it has content, and none of them
    // stops the run.
    if (!notes.foundStored.isEmpty())
        Tell(notes.foundStored, vbInformation);
    if (!notes.accounts.isEmpty())
        Tell(QStringLiteral("These accounts were not carried: in ") + Next.yearText
                 + QStringLiteral(" their number belongs to another account.\r\n\r\n") + notes.accounts.join(QStringLiteral("\r\n")),
             vbExclamation);
    if (!notes.settlements.isEmpty())
        Tell(QStringLiteral("Settlements of ") + Next.yearText + QStringLiteral(" against carried bills were changed:\r\n\r\n")
                 + notes.settlements.join(QStringLiteral("\r\n")),
             vbExclamation);
    if (!notes.parameters.isEmpty())
        Tell(notes.parameters.join(QStringLiteral("\r\n")), vbExclamation);
    if (!notes.stock.isEmpty())
        Tell(QStringLiteral("These items close the year with a negative stock and open ") + Next.yearText
                 + QStringLiteral(" with it as it stands; please check their entries:\r\n\r\n") + notes.stock.join(QStringLiteral("\r\n")),
             vbExclamation);
    if (choice.balances) {
        try {
            const double difference = Next_Year_Opening_Difference(*Next_Conn);
            // The sign picks the side and the amount is shown without it: -150.5 is reported as
            // the credit side exceeding the debit side by 150.50.
            if (difference != 0)
                Tell(QStringLiteral("The opening balances of ") + Next.yearText + (difference > 0 ? QStringLiteral(" do not agree: the debit side exceeds the credit side by ")
                                         : QStringLiteral(" do not agree: the credit side exceeds the debit side by "))
                         + QString::number(std::fabs(difference), 'f', 2)
                         + QStringLiteral(".\r\nThe trial balance shows it as \"Difference in Opening Balances\"."),
                     vbExclamation);
        } catch (const db::DbError &e) {
            // The balances are already carried, so a failed check is only shown and the completion
            // message still follows.
            Tell(e.text(), vbCritical);
        }
    }
    Tell(QStringLiteral("Year-End Completed..."));
}

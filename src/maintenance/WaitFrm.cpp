/*
 * Runs one of two maintenance jobs on the open year's connection, chosen by Post_Mode when OK is
 * pressed; a mode that is neither "TranDel" nor "All" does nothing. Both jobs first pass the entry
 * register question. They run on the window's own thread and report through callbacks that set the
 * labels and bars and then force a redraw. The rebuild path also locks the buttons, releases other
 * users' job locks after success and restores the window after a failure.
 */
#include "maintenance/WaitFrm.h"

#include "core/helpers.h"
#include "core/session.h"
#include "platform/msgbox.h"
#include "records/formsetup.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shared because a failed rebuild puts the opening question back.
const QString Ask_Text = QStringLiteral("Are you Sure for Recreate  ? ");

// Lets the window show a new step while the job holds the thread.
void Repaint(QWidget *w)
{
    // The redraw happens at once, and pending events other than user input are then handled.
    // Leaving user input out keeps a click from starting a second job or closing the window inside
    // the callback; such input stays queued until later.
    w->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Qt stacks override cursors, so each set needs one restore; the destructor gives it on return and
// on an exception alike.
class Busy_Cursor {
public:
    Busy_Cursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Busy_Cursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

WaitFrm::WaitFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("WaitFrm"));
    setWindowTitle(QStringLiteral("Velmora A/c. Wise Posting "));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    lblCaption = new QLabel(this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lblCaption->setProperty("Tag", QStringLiteral("T"));
    lblCaption->setAlignment(Qt::AlignCenter);
    QFont heading(QStringLiteral("Verdana"));
    heading.setBold(true);
    heading.setPointSize(heading.pointSize() + 4);
    lblCaption->setFont(heading);
    Label1 = new QLabel(Ask_Text, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(false);
    Frame2 = new QFrame(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setFrameShape(QFrame::StyledPanel);
    auto *frame = new QVBoxLayout(Frame2);
    Step_Label = new QLabel(Frame2);
    Step_Label->setObjectName(QStringLiteral("Step_Label"));
    frame->addWidget(Step_Label);
    Cleanup_Label = new QLabel(Frame2);
    Cleanup_Label->setObjectName(QStringLiteral("Cleanup_Label"));
    frame->addWidget(Cleanup_Label);
    ProgressBar2 = new QProgressBar(Frame2);
    ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    ProgressBar2->setValue(0);
    frame->addWidget(ProgressBar2);
    Frame2->setVisible(false);
    Label2 = new QFrame(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFrameShape(QFrame::Panel);
    auto *buttons = new QHBoxLayout(Label2);
    Command2 = new QPushButton(QStringLiteral("&OK"), Label2);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command1 = new QPushButton(QStringLiteral("&Close"), Label2);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setToolTip(QStringLiteral("Exit"));
    buttons->addStretch();
    buttons->addWidget(Command2);
    buttons->addWidget(Command1);
    buttons->addStretch();
    layout->addWidget(lblCaption);
    layout->addWidget(Label1);
    layout->addWidget(ProgressBar1);
    layout->addWidget(Frame2);
    layout->addWidget(Label2);
    setMinimumWidth(460);

    connect(Command2, &QPushButton::clicked, this, &WaitFrm::Command2_Click);
    connect(Command1, &QPushButton::clicked, this, &WaitFrm::Command1_Click);
    // Filled at construction, so a caller that wants another company or year replaces it
    // afterwards, before OK is pressed.
    Setup = Open_Year_Rebuild_Setup();
}

// The constructor does not call this; whoever opens the window must. A database error while
// clearing the openings is shown, and the window still opens.
void WaitFrm::Form_Load()
{
    Set_Form_Controls(this, true, false, false);
    Center_In_Mdi(this);
    ProgressBar1->setVisible(true);
    try {
        Clear_Empty_Openings(Year_Conn);
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbCritical, QStringLiteral("Velmora"));
    }
    lblCaption->setText(QStringLiteral("Offline Posting"));
}

void WaitFrm::Command1_Click()
{
    // The dialog result is Rejected even after a completed rebuild, so it cannot tell a caller
    // whether the job ran.
    reject();
}

// True lets the job start: either the register was empty, or the user chose to go on and it has
// been emptied. A "No" or a database error, also one while emptying, gives false and the job does
// not run.
bool WaitFrm::Register_Allows()
{
    try {
        if (Entry_Register_Rows(Year_Conn) == 0)
            return true;
        if (Msg_Box(QStringLiteral("Other Users Exists in Entry....Let them Finish !!!! Want to continue"), vbInformation + vbYesNo,
                    QString())
            != vbYes)
            return false;
        Empty_Entry_Register(Year_Conn);
        return true;
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbCritical, QStringLiteral("Velmora"));
        return false;
    }
}

void WaitFrm::Command2_Click()
{
    if (Post_Mode == QLatin1String("TranDel")) {
        if (Register_Allows())
            Run_Cleanup();
        return;
    }
    // The mode is tested first, so an unknown mode neither asks about the register nor empties it.
    if (Post_Mode != QLatin1String("All") || !Register_Allows())
        return;
    Label1->setText(QStringLiteral("Please Wait......"));
    ProgressBar1->setValue(10);
    Frame2->setVisible(true);
    Cleanup_Label->setVisible(false);
    ProgressBar2->setVisible(false);
    // Both buttons are locked before the first Repaint, which already handles events.
    Command2->setEnabled(false);
    Command1->setEnabled(false);
    Repaint(this);
    if (!Data_Post()) {
        // Nothing was changed: the window is ready for another try.
        Label1->setText(Ask_Text);
        ProgressBar1->setValue(0);
        Frame2->setVisible(false);
        Command2->setEnabled(true);
        Command1->setEnabled(true);
        return;
    }
    // Other users' job locks go only once the rebuilt books are in.
    try {
        Release_Other_Job_Locks(Year_Conn);
    } catch (const db::DbError &e) {
        // A failure here is only shown: the rebuild itself stands, so the window still goes on to
        // the completed state.
        Msg_Box(e.text(), vbCritical, QStringLiteral("Velmora"));
    }
    ProgressBar1->setValue(100);
    Label1->setText(QStringLiteral("Recreate Completed.."));
    Command2->setEnabled(false);
    Command1->setEnabled(true);
    Frame2->setVisible(false);
}

bool WaitFrm::Data_Post()
{
    Posting_Rebuild_Report report;
    {
        // The inner block ends the wait cursor before the result messages below are shown.
        Busy_Cursor busy;
        try {
            report = Rebuild_Postings(Year_Conn, Setup, [this](int percent, const QString &step) {
                ProgressBar1->setValue(percent);
                Step_Label->setText(QStringLiteral("Done: ") + step);
                Repaint(this);
            });
        } catch (const Posting_Rebuild_Failed &e) {
            // This handler lies inside the scope of busy, so the wait cursor is still set. It is
            // lifted for the message and set again so that the destructor's restore has its own
            // entry to remove and not one set elsewhere.
            QApplication::restoreOverrideCursor();
            Msg_Box(e.message(), vbCritical, QStringLiteral("Velmora"));
            QApplication::setOverrideCursor(Qt::WaitCursor);
            return false;
        }
    }
    // Reached only after success. The date is the setup's day, not the clock's, so it agrees with
    // what the rebuild was given.
    Post_Date = Setup.today.toString(QStringLiteral("dd/MM/yyyy"));
    if (!report.foundStored.isEmpty())
        Msg_Box(report.foundStored, vbInformation, QStringLiteral("Velmora"));
    Msg_Box(QStringLiteral(" Posting Completed.."), vbInformation, QStringLiteral("Velmora"));
    // Leftover settlements and refused journals are warnings about a finished rebuild; they do not
    // change the true result.
    if (report.voucherless.count > 0)
        Msg_Box(Voucherless_Settlements_Text(report.voucherless), vbExclamation, QStringLiteral("Velmora"));
    if (!report.refused.isEmpty())
        Msg_Box(QStringLiteral("These discount and TDS amounts are posted to the balances, but their automatic journals could not "
                               "take them:\r\n\r\n")
                    + report.refused.join(QStringLiteral("\r\n")),
                vbExclamation, QStringLiteral("Velmora"));
    return true;
}

void WaitFrm::Run_Cleanup()
{
    Frame2->setVisible(true);
    Step_Label->setVisible(false);
    try {
        // Declared inside the try, so unwinding restores the pointer before the handler shows its
        // message.
        Busy_Cursor busy;
        Clean_Orphan_Settlements(Year_Conn, [this](const QString &status, int position, int count) {
            Cleanup_Label->setText(status);
            // The maximum is set before the value because the bar ignores a value outside its
            // range. One more than count also keeps an empty walk from giving the range 0 to 0,
            // which Qt draws as a busy bar; with count 19, position 10 shows 50%.
            ProgressBar2->setMaximum(count + 1);
            ProgressBar2->setValue(position);
            Repaint(this);
        });
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbCritical, QStringLiteral("Velmora"));
        // Leaves before the closing prompt, so bill posting is asked for only after a clean-up
        // that ran to its end.
        return;
    }
    Msg_Box(QStringLiteral("PLEASE RUN BILL POSTING.."), vbInformation, QString());
}

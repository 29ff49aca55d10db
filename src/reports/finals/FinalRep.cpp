/*
 * Asks for the options of a trial balance or a final statement, prepares its data and opens the
 * report viewer. Report_Mode steers it all: it must be set before Form_Load, which shows the
 * controls that mode needs, and Command1_Click reads it again to choose Run_Statement or
 * Run_Trial. Both paths report a failure in a message and stop; on success they set Report_Key and
 * then call RepForm::Show_Report.
 */
#include "reports/finals/FinalRep.h"

#include "core/session.h"
#include "core/settings.h"
#include "lookup/marker.h"
#include "lookup/request.h"
#include "platform/msgbox.h"
#include "records/formsetup.h"
#include "reports/finals/finalprints.h"
#include "reports/parts/requestparts.h"
#include "viewer/instances.h"
#include "viewer/RepForm.h"
#include "viewer/request.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString Velmora = QStringLiteral("Velmora");

// The hourglass for as long as it lives, whichever way the run ends.
struct Busy_Pointer {
    // Qt keeps override cursors on a stack, so each set here must be matched by the one restore in
    // the destructor.
    Busy_Pointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Busy_Pointer() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// The statements are returned in the order they must run: the picker's strip first, then the
// update that adds the marker to every Category row.
QStringList Mark_All_Groups_Sql(const QString &marker)
{
    const QString m = db::Escape_Text(marker);
    // Padding to one character more than the present length appends the marker: with marker X,
    // "AB" becomes "ABX". A Null branchstr would stay Null through rpad, so the if writes the
    // marker alone there.
    return {Picker_Strip_Sql(QStringLiteral("CATEGORY"), marker),
            QStringLiteral("Update Category set branchstr = if(( branchstr) is not null, rpad(branchstr,char_length(branchstr)+1,'")
                + m + QStringLiteral(" ') ,'") + m + QStringLiteral("')")};
}

FinalRep::FinalRep(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FinalRep"));
    setWindowTitle(QStringLiteral("Final Accounts"));
    auto *layout = new QVBoxLayout(this);
    lblCaption = Add_Request_Caption(this, layout, 4);
    lblCaption->setTextFormat(Qt::PlainText);

    FrameCategory = new QGroupBox(QStringLiteral("Category Selection"), this);
    FrameCategory->setObjectName(QStringLiteral("FrameCategory"));
    auto *frame = new QHBoxLayout(FrameCategory);
    Label4 = Make_Named<QLabel>("Label4", QStringLiteral("Group Type"), FrameCategory);
    OptAll = Make_Named<QRadioButton>("OptAll", QStringLiteral("All"), FrameCategory);
    optselected = Make_Named<QRadioButton>("optselected", QStringLiteral("Selected"), FrameCategory);
    frame->addWidget(Label4);
    frame->addWidget(OptAll);
    frame->addWidget(optselected);
    frame->addStretch();
    layout->addWidget(FrameCategory);
    // The filter sees Enter before the radio buttons do; see eventFilter.
    OptAll->installEventFilter(this);
    optselected->installEventFilter(this);

    auto *previous = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Req. Previous Year Balance ?"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Check1 = new QCheckBox(QStringLiteral("No"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    previous->addWidget(Label1);
    previous->addWidget(Check1);
    previous->addStretch();
    layout->addLayout(previous);

    Command1 = new QPushButton(QStringLiteral("&View"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    BtnExit = new QPushButton(QStringLiteral("E&xit"), this);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(BtnExit);
    layout->addLayout(buttons);
    // Enter may fall to View as the dialog's default button, but not to Exit.
    Command1->setAutoDefault(true);
    BtnExit->setAutoDefault(false);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(BtnExit, &QPushButton::clicked, this, [this] { BtnExit_Click(); });
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
}

// Starts from everything optional hidden and the previous year answer at No, then each mode shows
// what it needs. An unknown mode leaves the caption as it was built.
void FinalRep::Form_Load()
{
    Set_Form_Controls(this, true, false, false);
    Check1->setChecked(false);
    Check1->setText(QStringLiteral("No"));
    Check1->hide();
    Label1->hide();
    FrameCategory->hide();
    const bool trial = Report_Mode == QLatin1String("Trial") || Report_Mode == QLatin1String("ClosingSimple");
    if (Report_Mode == QLatin1String("TradSim")) {
        lblCaption->setText(QStringLiteral("Trading Account"));
    } else if (Report_Mode == QLatin1String("P&LSim")) {
        // Shown as one ampersand: a label without a buddy takes "&" as it stands.
        lblCaption->setText(QStringLiteral("Profit & Loss"));
    } else if (Report_Mode == QLatin1String("BalSim")) {
        lblCaption->setText(QStringLiteral("Balance Sheet"));
        Check1->show();
        Label1->show();
    } else if (trial) {
        FrameCategory->show();
        lblCaption->setText(Report_Mode == QLatin1String("Trial") ? QStringLiteral("Trial Balance - Opening")
                                                                   : QStringLiteral("Trial Balance - Closing"));
        OptAll->setChecked(true);
        setTabOrder(OptAll, optselected);
        setTabOrder(optselected, Command1);
        setTabOrder(Command1, BtnExit);
    }
    // The leading :: reaches the free function, since the plain name here means the variable being
    // assigned.
    Uses_Capital_Accounts = ::Uses_Capital_Accounts(Company_Type);
    setTabOrder(Command1, BtnExit);
    setTabOrder(BtnExit, Check1);
    // Done after the hiding and showing above, so the size fits the controls this mode leaves
    // visible.
    adjustSize();
    if (trial)
        OptAll->setFocus();
    else
        Command1->setFocus();
}

void FinalRep::Check1_Click()
{
    Check1->setText(Check1->isChecked() ? QStringLiteral("Yes") : QStringLiteral("No"));
}

void FinalRep::BtnExit_Click()
{
    // Only this button clears the mode; closing with Escape leaves Report_Mode as it was.
    Report_Mode.clear();
    close();
}

// Marks the Category rows the trial balance is to cover, either by the user's picking or all at
// once. False makes Run_Trial stop without a message; a database error passes up to its handlers.
bool FinalRep::Mark_Groups()
{
    if (optselected->isChecked())
        return Pick_Marked_Rows(QStringLiteral("CATEGORY"));
    // Both updates are committed together, so other connections don't see the old marks gone and
    // the new ones still missing.
    db::Transaction tx(Common_Conn);
    for (const QString &sql : Mark_All_Groups_Sql(Branch_Str))
        Common_Conn.exec(sql);
    tx.commit();
    return true;
}

void FinalRep::Run_Trial()
{
    // Copied before the picker may open, so the mode tested below and the one stored in Report_Key
    // are the same.
    const QString mode = Report_Mode;
    try {
        if (!Mark_Groups())
            return;
        if (mode == QLatin1String("ClosingSimple")) {
            report::Report &trial = Report_Instance(QStringLiteral("Trial"));
            Company_Heading(trial);
            // The inner quotes belong to the formula, making it a text constant. Only the closing
            // trial balance sets it; the opening one goes straight to the viewer.
            trial.setFormulaText(4, QStringLiteral("'C'"));
        }
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbCritical, Velmora);
        return;
    } catch (const report::ReportError &e) {
        Msg_Box(e.text(), vbCritical, Velmora);
        return;
    }
    Report_Key = mode;
    RepForm::Show_Report(this);
}

void FinalRep::Run_Statement(Statement_Kind kind)
{
    Final_Accounts_Context ctx = Final_Accounts_Context::From_Session();
    // The check box is offered for the balance sheet alone, so its state is ignored for the other
    // two statements.
    ctx.previousYear = kind == Statement_Kind::Balance_Sheet && Check1->isChecked();
    Statement_Result result;
    try {
        // Lives only inside the try block, so the normal pointer is back before a message box or
        // the viewer appears.
        Busy_Pointer busy;
        result = Run_Final_Statement(Year_Conn, kind, ctx);
        // Trading and profit and loss share the FSimple report, so its title has to be set on
        // every run or the previous statement's title would remain.
        if (kind != Statement_Kind::Balance_Sheet)
            Report_Instance(QStringLiteral("FSimple"))
                .setFormulaText(9, kind == Statement_Kind::Trading ? QStringLiteral("'Trading Account - Simple'")
                                                                    : QStringLiteral("'Profit & Loss Account - Simple'"));
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbCritical, Velmora);
        return;
    } catch (const report::ReportError &e) {
        Msg_Box(e.text(), vbCritical, Velmora);
        // The general handler stands last, so the two error types with their own text() are
        // matched first.
        return;
    } catch (const std::exception &e) {
        Msg_Box(QString::fromUtf8(e.what()), vbCritical, Velmora);
        return;
    }
    // Reached only after a successful run, so a failed one leaves the earlier figures untouched.
    Cr_Amt = result.crAmt;
    Db_Amt = result.dbAmt;
    Diff_Amt = result.diffAmt;
    // The other two kinds leave Pl_Amt at the value of the last profit and loss run.
    if (kind == Statement_Kind::Profit_And_Loss)
        Pl_Amt = result.plAmt;
    Final_Request = {Cr_Amt, Db_Amt, ctx.previousYear};
    // Profit and loss also opens under the TradSim key; the title formula set above tells the two
    // apart.
    Report_Key = kind == Statement_Kind::Balance_Sheet ? QStringLiteral("BalSim") : QStringLiteral("TradSim");
    RepForm::Show_Report(this);
}

void FinalRep::Command1_Click()
{
    Statement_Kind kind;
    // kind has no value until Statement_Kind_Of accepts the mode, so it is used only inside this
    // branch. A mode matching neither branch does nothing.
    if (Statement_Kind_Of(Report_Mode, &kind)) {
        // The result is held in a named variable so that it lives until the branch ends, through
        // the whole run and the opening of the viewer.
        const RepForm::Told_In_Edit told = RepForm::Tell_Documents_In_Edit(Statement_Holds(kind, Final_Accounts_Context::From_Session()));
        Run_Statement(kind);
    } else if (Report_Mode == QLatin1String("Trial") || Report_Mode == QLatin1String("ClosingSimple")) {
        // The opening trial balance reads the openings alone.
        const RepForm::Told_In_Edit told = RepForm::Tell_Documents_In_Edit(
            Report_Mode == QLatin1String("Trial") ? Held_Scope::Nothing() : Held_Scope::Everything());
        Run_Trial();
    }
}

void FinalRep::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool FinalRep::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == OptAll || watched == optselected)) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter on either choice moves the focus on as Tab would. Returning true ends the event
        // here, so it doesn't go on to the dialog and press its default button.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

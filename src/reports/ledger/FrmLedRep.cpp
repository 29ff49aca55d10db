/*
 * Runs the request window for the ledgers, books, bank lists, checklists and journal, with the
 * global Report_Mode deciding at each step which controls, accounts and report apply. The
 * constructor creates the controls of all modes at once, and Form_Load then shows those of the
 * current one, so Report_Mode has to be set before Form_Load runs. CmdView_Click drives a run in a
 * fixed order: check the period, mark accounts, build the temporary ledger, preset report values,
 * set Report_Key, show the report. The journal leaves that path early, as it needs neither marks
 * nor a build. Marks in the database and session globals carry the choices from one step to the
 * next.
 */
#include "reports/ledger/FrmLedRep.h"

#include "core/session.h"
#include "core/settings.h"
#include "lookup/marker.h"
#include "lookup/request.h"
#include "platform/busycursor.h"
#include "platform/datepicker.h"
#include "platform/msgbox.h"
#include "records/formsetup.h"
#include "reports/ledger/ledgerbuild.h"
#include "reports/ledger/ledgerreports.h"
#include "reports/parts/requestparts.h"
#include "viewer/catalogue.h"
#include "viewer/instances.h"
#include "viewer/RepForm.h"
#include "viewer/request.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString Velmora = QStringLiteral("Velmora");

struct Mode_Caption {
    const char *mode, *caption;
};
// The table serves twice: Caption_Of takes headings from it, and Book_Mode counts a mode listed
// here as a book. A mode added here also needs a line in Report_Key_Of, which otherwise gives it
// an empty key, and its name decides in Mark_Groups_And_Ledgers whether bank or cash ledgers are
// marked.
constexpr Mode_Caption Book_Modes[] = {
    {"Cash Book", "Cash Book Register"},
    {"Bank Book", "Bank Book Register"},
    {"Bank ReconC", "Bank Reconsilation List - Cleared"},
    {"Bank ReconU", "Bank Reconsilation List - Uncleared"},
    {"DailyBank", "Daily Bank Book"},
    {"DailyCash", "Daily Cash Book"},
    {"ChkBankR", "CheckList Bank Receive"},
    {"ChkBankP", "CheckList Bank Payment"},
    {"ChkCashR", "CheckList Cash Receive"},
    {"ChkCashP", "CheckList Cash Payment"},
};

// Compares the whole name, case included. The general and summary ledgers and the journal are not
// in the table and give false, so Form_Load handles them in branches of their own.
bool Book_Mode(const QString &mode)
{
    for (const Mode_Caption &m : Book_Modes)
        if (mode == QLatin1String(m.mode))
            return true;
    return false;
}

} // namespace

FrmLedRep::FrmLedRep(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmLedRep"));
    setWindowTitle(QStringLiteral("Velmora"));
    auto *layout = new QVBoxLayout(this);

    lblCaption = Add_Request_Caption(this, layout, 5);

    // The period and options of every mode but the journal.
    Frame1 = Make_Named<QFrame>("Frame1", this);
    Frame1->setFrameShape(QFrame::StyledPanel);
    QGridLayout *grid = Fill_Period(Frame1, {&DTPicker1, "DTPicker1", &DTPicker2, "DTPicker2", "Label2", "Label3", &Label2, &Label3});

    Label1 = Make_Named<QLabel>("Label1", QStringLiteral("Ledger"), Frame1);
    Frame5 = Make_Named<QFrame>("Frame5", Frame1);
    Fill_Option_Row(Frame5, {{&LedAll, "LedAll", "All"}, {&LedSel, "LedSel", "Selected"}});
    grid->addWidget(Label1, 1, 0);
    grid->addWidget(Frame5, 1, 1, 1, 3);

    Label5 = Make_Named<QLabel>("Label5", QStringLiteral("Group Type"), Frame1);
    Frame4 = Make_Named<QFrame>("Frame4", Frame1);
    Fill_Option_Row(Frame4, {{&CatAll, "CatAll", "All"}, {&CatSel, "CatSel", "Selected"}});
    grid->addWidget(Label5, 2, 0);
    grid->addWidget(Frame4, 2, 1, 1, 3);

    PrnClosing = Make_Named<QCheckBox>("PrnClosing", QStringLiteral("Print Closing Balance "), Frame1);
    PrnOpening = Make_Named<QCheckBox>("PrnOpening", QStringLiteral("Print Opening Balance "), Frame1);
    PrnMonth = Make_Named<QCheckBox>("PrnMonth", QStringLiteral("Print Month-Wise Report"), Frame1);
    chkNextPage = Make_Named<QCheckBox>("chkNextPage", QStringLiteral("Show Ledger In Next Page"), Frame1);
    grid->addWidget(PrnClosing, 3, 0, 1, 2);
    grid->addWidget(PrnOpening, 3, 2, 1, 2);
    grid->addWidget(PrnMonth, 4, 0, 1, 2);
    grid->addWidget(chkNextPage, 4, 2, 1, 2);
    layout->addWidget(Frame1);

    // The journal register's own period.
    Frame6 = Make_Named<QFrame>("Frame6", this);
    Frame6->setFrameShape(QFrame::StyledPanel);
    QGridLayout *journal =
        Fill_Period(Frame6, {&DTPicker3, "DTPicker3", &DTPicker4, "DTPicker4", "Label7", "Label8", &Label7, &Label8});
    Label6 = Make_Named<QLabel>("Label6", QStringLiteral("Print JV of Trading And  P & L ?"), Frame6);
    PrintJV = Make_Named<QCheckBox>("PrintJV", QStringLiteral("No"), Frame6);
    journal->addWidget(Label6, 1, 0, 1, 2);
    journal->addWidget(PrintJV, 1, 2);
    layout->addWidget(Frame6);

    Add_Request_Buttons(this, layout, {{&CmdView, "CmdView", "&View"}, {&BtnExit, "BtnExit", "E&xit"}});

    // setChecked does not emit clicked, so LedSel_Click does not run here. None is needed: Frame4
    // starts enabled, which is the state that goes with LedSel.
    LedSel->setChecked(true);
    CatAll->setChecked(true);
    PrnClosing->setChecked(true);
    PrnOpening->setChecked(true);
    PrnClosing->hide();
    PrnOpening->hide();
    // Form_Load shows this box for the general ledger and hides it for no mode, so the other modes
    // rely on its being hidden here.
    chkNextPage->hide();

    connect(CmdView, &QPushButton::clicked, this, [this] { CmdView_Click(); });
    connect(BtnExit, &QPushButton::clicked, this, [this] { BtnExit_Click(); });
    connect(LedAll, &QRadioButton::clicked, this, [this] { LedAll_Click(); });
    connect(LedSel, &QRadioButton::clicked, this, [this] { LedSel_Click(); });
    connect(PrintJV, &QCheckBox::clicked, this, [this] { PrintJV_Click(); });
    // The inputs pass their key presses through eventFilter first. The two buttons are left out,
    // so Enter on View or Exit reaches the button itself.
    for (QWidget *w : {static_cast<QWidget *>(DTPicker1), static_cast<QWidget *>(DTPicker2), static_cast<QWidget *>(DTPicker3),
                       static_cast<QWidget *>(DTPicker4), static_cast<QWidget *>(LedAll), static_cast<QWidget *>(LedSel),
                       static_cast<QWidget *>(CatAll), static_cast<QWidget *>(CatSel), static_cast<QWidget *>(PrnOpening),
                       static_cast<QWidget *>(PrnClosing), static_cast<QWidget *>(PrnMonth), static_cast<QWidget *>(chkNextPage),
                       static_cast<QWidget *>(PrintJV)})
        w->installEventFilter(this);
}

QString FrmLedRep::Caption_Of(const QString &mode)
{
    if (mode == QLatin1String("General Ledger") || mode == QLatin1String("Summary Ledger"))
        return mode;
    if (mode == QLatin1String("J/V"))
        return QStringLiteral("Journal Report");
    for (const Mode_Caption &m : Book_Modes)
        if (mode == QLatin1String(m.mode))
            return QLatin1String(m.caption);
    // A mode found in neither place has no heading. Form_Load does not ask for one then and leaves
    // the caption as it was built.
    return QString();
}

// The monthWise flag matters to the summary ledger alone: ticked gives MonthlyLedger, unticked
// SumLed. The other modes ignore it, so a tick on the hidden PrnMonth box has no effect on them.
QString FrmLedRep::Report_Key_Of(const QString &mode, bool monthWise)
{
    if (mode == QLatin1String("General Ledger"))
        return QStringLiteral("GLSimple");
    if (mode == QLatin1String("Summary Ledger"))
        return monthWise ? QStringLiteral("MonthlyLedger") : QStringLiteral("SumLed");
    if (mode == QLatin1String("Cash Book"))
        return QStringLiteral("CashBook");
    if (mode == QLatin1String("Bank Book"))
        return QStringLiteral("BankBook");
    if (mode == QLatin1String("Bank ReconC") || mode == QLatin1String("Bank ReconU") || mode == QLatin1String("J/V"))
        return mode;
    // The bank and cash checklists of one direction share a report, so ChkBankR gives ChkCashR.
    // Their rows still differ, because the build picks the voucher type by Report_Mode and not by
    // this key.
    if (mode == QLatin1String("ChkBankR") || mode == QLatin1String("ChkCashR"))
        return QStringLiteral("ChkCashR");
    if (mode == QLatin1String("ChkBankP") || mode == QLatin1String("ChkCashP"))
        return QStringLiteral("ChkCashP");
    if (mode == QLatin1String("DailyBank") || mode == QLatin1String("DailyCash"))
        return QStringLiteral("DailyBankCash");
    return QString();
}

bool FrmLedRep::Journal() const
{
    return Report_Mode == QLatin1String("J/V");
}

void FrmLedRep::Form_Load()
{
    Override_Cursor hourglass;
    Set_Form_Controls(this, true, false, false, nullptr, true);
    // The bounds of the year are held as text in day, month, year order, and text in another form
    // parses to an invalid QDate. They become the default period, so an untouched window covers
    // the whole year.
    const QDate start = QDate::fromString(Year_Start_Date, QStringLiteral("dd/MM/yyyy"));
    const QDate end = QDate::fromString(Year_End_Date, QStringLiteral("dd/MM/yyyy"));
    if (Journal()) {
        Frame1->hide();
        Frame6->show();
        lblCaption->setText(Caption_Of(Report_Mode));
        PrintJV->show();
        Label6->show();
        DTPicker3->setValue(start);
        DTPicker4->setValue(end);
        PrintJV->setChecked(false);
        // setChecked does not emit clicked, so the handler is called by hand to bring the Yes or
        // No text in line with the box.
        PrintJV_Click();
        return;
    }
    Frame1->show();
    Frame6->hide();
    if (Report_Mode == QLatin1String("General Ledger")) {
        lblCaption->setText(Caption_Of(Report_Mode));
        PrnClosing->show();
        chkNextPage->show();
        PrnOpening->hide();
        PrnMonth->hide();
    } else if (Report_Mode == QLatin1String("Summary Ledger")) {
        lblCaption->setText(Caption_Of(Report_Mode));
        PrnOpening->show();
        PrnMonth->show();
        PrnClosing->hide();
    } else if (Book_Mode(Report_Mode)) {
        lblCaption->setText(Caption_Of(Report_Mode));
        // These modes are chosen by ledger alone, so the group row goes. On a new window CatAll
        // still has its tick from the constructor, and marking then takes all groups without
        // opening the group picker.
        for (QWidget *w : {static_cast<QWidget *>(Label5), static_cast<QWidget *>(Frame4), static_cast<QWidget *>(PrnClosing),
                           static_cast<QWidget *>(PrnOpening), static_cast<QWidget *>(PrnMonth)})
            w->hide();
    }
    DTPicker1->setValue(start);
    DTPicker2->setValue(end);
}

void FrmLedRep::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (Journal())
        DTPicker3->setFocus();
}

// All ledgers implies all groups: the group choice goes back to All and is locked, so a run over
// all ledgers does not open the group picker. LedSel_Click unlocks the choice but leaves it at
// All.
void FrmLedRep::LedAll_Click()
{
    Frame4->setEnabled(false);
    CatAll->setChecked(true);
}

void FrmLedRep::LedSel_Click()
{
    Frame4->setEnabled(true);
}

void FrmLedRep::PrintJV_Click()
{
    PrintJV->setText(PrintJV->isChecked() ? QStringLiteral("Yes") : QStringLiteral("No"));
}

void FrmLedRep::BtnExit_Click()
{
    close();
}

void FrmLedRep::keyPressEvent(QKeyEvent *event)
{
    // Escape is caught before QDialog sees it, so it leaves through close() as the Exit button
    // does, not through the dialog's own reject().
    if (event->key() == Qt::Key_Escape) {
        BtnExit_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool FrmLedRep::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter on the last options goes to View; elsewhere it moves on as Tab does.
            if (watched == PrnClosing || watched == PrnMonth || watched == chkNextPage || watched == PrintJV)
                CmdView->setFocus();
            else
                focusNextChild();
            // Returning true uses up the key press, so the dialog does not also take Enter as a
            // click on its default button. After Enter on chkNextPage the focus is on View, and a
            // second Enter, no longer filtered, presses it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Both ways use the same request and options. The modes in shownEarly hand their rows on through
// Keep_General_Ledger_Rows, while for the summary ledger, bank lists and checklists Build_Ledger
// has committed the whole ledger when it returns. A db::DbError passes through to CmdView_Click,
// which shows it.
void FrmLedRep::Ledger_Posting()
{
    const Ledger_Build_Request request = Session_Build_Request(DSTLedDt, DEdLEddt, Report_Mode);
    // The general ledger and the books show their first accounts while the
    // rest is built: their rows are the same build's.
    static const QStringList shownEarly = {QStringLiteral("General Ledger"), QStringLiteral("Cash Book"), QStringLiteral("Bank Book"),
                                           QStringLiteral("DailyCash"), QStringLiteral("DailyBank")};
    if (shownEarly.contains(Report_Mode))
        Keep_General_Ledger_Rows(General_Ledger_Rows(Common_Conn, request, Ledger_Window_Options()));
    else
        Build_Ledger(Common_Conn, request, Ledger_Window_Options());
}

// Takes this workstation's marker off every ledger and group, then marks the
// groups and ledgers of the run: all of them, or those picked. False when a
// pick was cancelled (or a statement failed, with its message shown).
bool FrmLedRep::Mark_Groups_And_Ledgers()
{
    // Session_Build_Request passes this same Branch_Str as the marker, and the build looks for it
    // in each ledger's branchstr. Marking and building must therefore use the same text, or the
    // build finds no accounts.
    const QString m = Branch_Str;
    try {
        {
            // The year's and the common tables are reached over separate connections, so each gets
            // a transaction of its own. What is committed here stays changed when a later pick is
            // cancelled.
            db::Transaction tx(Year_Conn);
            Year_Conn.exec(Picker_Strip_Sql(QStringLiteral("MASTER"), m));
            tx.commit();
        }
        {
            db::Transaction tx(Common_Conn);
            Common_Conn.exec(Picker_Strip_Sql(QStringLiteral("CATEGORY"), m));
            tx.commit();
        }
        if (CatSel->isChecked()) {
            Help_Conn = QStringLiteral("MainConn");
            Help_Kind = QStringLiteral("CATEGORY");
            Help_Search_Col = 3;
            // The picker reports a cancel through Entry_Mode, so it is cleared first; a "Cancel"
            // left from an earlier pick would otherwise end this run.
            Entry_Mode.clear();
            Show_Selected_Help_Filter();
            if (Entry_Mode == QLatin1String("Cancel"))
                return false;
        } else {
            db::Transaction tx(Common_Conn);
            // Stripping has to come before marking, or it would take off the marks just set. One
            // commit covers both statements.
            Common_Conn.exec(Strip_All_Sql(QStringLiteral("Category"), m));
            Common_Conn.exec(Mark_All_Sql(QStringLiteral("Category"), m));
            tx.commit();
        }
        if (LedSel->isChecked()) {
            Help_Kind = QStringLiteral("MASTER");
            Help_Search_Col = 3;
            Entry_Mode.clear();
            Show_Selected_Help_Filter();
            if (Entry_Mode == QLatin1String("Cancel"))
                return false;
        } else {
            db::Transaction tx(Year_Conn);
            // The mode's name chooses the ledgers: "ChkBankP" and "DailyBank" contain "Bank" and
            // mark type B, while "DailyCash" and "ChkCashR" fall through to type C. The test is
            // case-sensitive.
            if (Report_Mode == QLatin1String("General Ledger") || Report_Mode == QLatin1String("Summary Ledger")) {
                // Every ledger of the year, hidden system ledgers too.
                Year_Conn.exec(Strip_All_Sql(QStringLiteral("Master"), m));
                Year_Conn.exec(Mark_All_Sql(QStringLiteral("Master"), m));
            } else if (Report_Mode.contains(QLatin1String("Bank"))) {
                Year_Conn.exec(Strip_All_Sql(QStringLiteral("Master"), m));
                Year_Conn.exec(Mark_All_Sql(QStringLiteral("Master"), m, QStringLiteral("flgtype='B'")));
            } else {
                Year_Conn.exec(Strip_All_Sql(QStringLiteral("Master"), m, QStringLiteral("flgtype='C'")));
                Year_Conn.exec(Mark_All_Sql(QStringLiteral("Master"), m, QStringLiteral("flgtype='C'")));
            }
            tx.commit();
        }
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbCritical, Velmora);
        return false;
    }
    return true;
}

// Reads the period stored in DSTLedDt and DEdLEddt, so it runs after View has set them and before
// the report is shown. Modes other than the two books and the daily books need no values here.
void FrmLedRep::Preset_Report_Values()
{
    const QString from = DSTLedDt.toString(QStringLiteral("dd/MM/yyyy")), to = DEdLEddt.toString(QStringLiteral("dd/MM/yyyy"));
    if (Report_Mode == QLatin1String("Bank Book") || Report_Mode == QLatin1String("Cash Book")) {
        // Both books preset the one BCLedger instance although their report keys differ. Formula
        // 4, the period as a line of text, is set for the bank book only.
        report::Report &book = Report_Instance(QStringLiteral("BCLedger"));
        if (Report_Mode == QLatin1String("Bank Book"))
            book.setFormulaText(4, Formula_Text(QStringLiteral("Range From Date : ") + from + QStringLiteral("  To Date : ") + to));
        book.setFormulaText(19, Formula_Date_Time(DSTLedDt));
        book.setFormulaText(20, Formula_Date_Time(DEdLEddt));
    } else if (Report_Mode == QLatin1String("DailyBank") || Report_Mode == QLatin1String("DailyCash")) {
        Report_Title = QStringLiteral("From ") + from + QStringLiteral(" To ") + to;
    }
}

void FrmLedRep::CmdView_Click()
{
    if (Report_Mode == QLatin1String("PopUpLedger"))
        return;
    // The journal has pickers of its own; the checks below work on whichever pair is on show.
    DatePicker *fromPicker = Journal() ? DTPicker3 : DTPicker1;
    DatePicker *toPicker = Journal() ? DTPicker4 : DTPicker2;
    // Times are dropped, so whole days are compared. The same day in both pickers passes and gives
    // a period of one day.
    const QDate from = fromPicker->value().toDateTime().date(), to = toPicker->value().toDateTime().date();
    // A picker left blank gives no period either.
    if (!from.isValid() || !to.isValid() || from > to) {
        Msg_Box(QStringLiteral("Starting Date Must Be Less than Ending Date..."), vbInformation, Velmora);
        fromPicker->setFocus();
        return;
    }
    DSTLedDt = from;
    DEdLEddt = to;
    MStLedDt = from.toString(QStringLiteral("MM/dd/yyyy"));
    MEdLedDt = to.toString(QStringLiteral("MM/dd/yyyy"));
    if (Journal()) {
        // Held in a named local, so it lives until this branch returns, after Show_Report.
        const RepForm::Told_In_Edit told = RepForm::Tell_Documents_In_Edit(Report_Holds(QStringLiteral("J/V")).dated(from, to));
        // The journal needs no build: the viewer reads the lines and the period itself.
        Report_Key = QStringLiteral("J/V");
        RepForm::Show_Report(this);
        return;
    }
    All_Groups = CatAll->isChecked();
    if (!Mark_Groups_And_Ledgers())
        return;
    // Told once the ledgers asked for are marked: the documents posting to
    // none of them are none of the statement's.
    const RepForm::Told_In_Edit told
        = RepForm::Tell_Documents_In_Edit(Ledger_Build_Holds(Session_Build_Request(DSTLedDt, DEdLEddt, Report_Mode), Ledger_Window_Options()));
    {
        // The inner block ends the wait cursor before the report is shown.
        Override_Cursor hourglass;
        try {
            Ledger_Posting();
        } catch (const db::DbError &e) {
            // Nothing of the build was kept; the report is not shown.
            QApplication::restoreOverrideCursor();
            Msg_Box(e.text(), vbCritical, Velmora);
            // The hourglass object is still alive here and takes one override cursor off as the
            // block ends. The one removed for the message is put back first, so that Qt's cursor
            // stack stays balanced.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            return;
        }
    }
    Preset_Report_Values();
    Report_Key = Report_Key_Of(Report_Mode, PrnMonth->isChecked());
    RepForm::Show_Report(this);
    Flg_Type.clear();
}

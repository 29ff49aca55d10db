/*
 * Builds and runs the dialog that asks for an outstanding or aging report, then hands the request
 * to the viewer. The constructor only makes the widgets and their connections; Form_Load fits them
 * to the session's Report_Mode, so that has to be set before it runs. View reads the aging bounds,
 * marks the parties, has the rows built, sets the report's formulas and fills Outstanding_Req and
 * Report_Key before the viewer opens. Each step relies on the one before: the holds and the build
 * find their parties by the marker that Mark_Parties leaves. The event filter moves the focus on
 * Enter and checks the bound boxes as they are left.
 */
#include "reports/outstanding/DtAskRepo.h"

#include "core/helpers.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/sqlhelpers.h"
#include "lookup/marker.h"
#include "lookup/request.h"
#include "lookup/SelectedHelpXarray.h"
#include "platform/busycursor.h"
#include "platform/datepicker.h"
#include "platform/leavecheck.h"
#include "platform/msgbox.h"
#include "records/formsetup.h"
#include "reports/outstanding/outstandingprints.h"
#include "reports/parts/requestparts.h"
#include "viewer/instances.h"
#include "viewer/RepForm.h"
#include "viewer/request.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace {

const QString Velmora = QStringLiteral("Velmora");
// Pairs of first and last day, one pair for each column: an even index is a column's first day,
// the odd one after it its last. Form_Load and Command1_Click both start from these, so the stored
// bounds and the boxes agree when the panel opens.
const char *const Default_Bounds[8] = {"0", "15", "16", "30", "31", "45", "46", "60"};

// A local static, made at first use, so it exists whenever Set_Party_Picker is called. It stays
// empty until then, and Mark_Parties takes an empty one to mean the real window.
DtAskRepo::Party_Picker &Picker()
{
    static DtAskRepo::Party_Picker picker;
    return picker;
}

// Blank text reads as 0, so callers that must tell a blank from a typed 0 test the text first.
qint64 Box_Number(const QLineEdit *box)
{
    return box->text().trimmed().toLongLong();
}

} // namespace

// The strip has to come first: it keeps a second run from adding the marker again, and clears
// parties marked by an earlier choice. A null branchstr is given the marker outright, because rpad
// of null stays null.
QStringList Mark_All_Parties_Sql(const QString &marker, const QString &kind)
{
    const QString m = db::Escape_Text(marker);
    return {Picker_Strip_Sql(QStringLiteral("MASTER"), marker),
            QStringLiteral("Update Master set branchstr = if(( branchstr) is not null ,rpad(branchstr,char_length(branchstr)+1,'") + m
                + QStringLiteral(" ') ,'") + m + QStringLiteral("') where FlgType = '") + db::Escape_Text(kind) + '\''};
}

QString As_On_Formula(const QDate &date)
{
    return Formula_Date_Time(date);
}

// The picker is shared by all windows of this class. Setting an empty function brings back the
// normal selection window.
void DtAskRepo::Set_Party_Picker(Party_Picker picker)
{
    Picker() = std::move(picker);
}

DtAskRepo::DtAskRepo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DtAskRepo"));
    setWindowTitle(QStringLiteral("Out Standing Reports"));
    auto *layout = new QVBoxLayout(this);
    lblCaption = Add_Request_Caption(this, layout, 4);

    Frame2 = new QGroupBox(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto *choices = new QGridLayout(Frame2);
    Label4 = new QLabel(Frame2);
    Label4->setObjectName(QStringLiteral("Label4"));
    Option6 = Make_Named<QRadioButton>("Option6", QStringLiteral("All"), Frame2);
    Option7 = Make_Named<QRadioButton>("Option7", QStringLiteral("Selected"), Frame2);
    choices->addWidget(Label4, 0, 0);
    choices->addWidget(Option6, 0, 1);
    choices->addWidget(Option7, 0, 2);
    Label6 = new QLabel(QStringLiteral("As On Date :"), Frame2);
    Label6->setObjectName(QStringLiteral("Label6"));
    DTPicker3 = new DatePicker(Frame2);
    DTPicker3->setObjectName(QStringLiteral("DTPicker3"));
    DTPicker3->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    choices->addWidget(Label6, 1, 0);
    choices->addWidget(DTPicker3, 1, 1, 1, 2);
    Check1 = Make_Named<QCheckBox>("Check1", QStringLiteral("Only Pending Detail"), Frame2);
    Check2 = Make_Named<QCheckBox>("Check2", QStringLiteral("Pending Letter"), Frame2);
    Sum = Make_Named<QCheckBox>("Sum", QStringLiteral("Summary"), Frame2);
    Check3 = Make_Named<QCheckBox>("Check3", QStringLiteral("Monthly Summary"), Frame2);
    choices->addWidget(Check1, 2, 0);
    choices->addWidget(Check2, 2, 1);
    choices->addWidget(Sum, 3, 0);
    choices->addWidget(Check3, 3, 1);
    Command1 = new QPushButton(QStringLiteral("For Next Selection "), Frame2);
    Command1->setObjectName(QStringLiteral("Command1"));
    choices->addWidget(Command1, 4, 0, 1, 3);
    layout->addWidget(Frame2);

    Frame13 = new QGroupBox(this);
    Frame13->setObjectName(QStringLiteral("Frame13"));
    auto *bounds = new QGridLayout(Frame13);
    for (int row = 0; row < 4; ++row) {
        bounds->addWidget(new QLabel(QStringLiteral("Slab Range - %1 :").arg(row + 1), Frame13), row, 0);
        for (int side = 0; side < 2; ++side) {
            // Boxes are numbered across, then down: row 2 holds boxes 4 and 5, the first and last
            // day of the third column. Leave_Box and Bounds_From_Boxes rely on this numbering.
            const int i = row * 2 + side;
            Text1[i] = new QLineEdit(Frame13);
            Text1[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
            Text1[i]->setAlignment(Qt::AlignRight);
            Text1[i]->setMaxLength(5);
            // Days are whole numbers: digits only, typed or pasted.
            Text1[i]->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Text1[i]));
            Text1[i]->installEventFilter(this);
            bounds->addWidget(Text1[i], row, side + 1);
        }
    }
    bounds->addWidget(new QLabel(QStringLiteral("Range Above :"), Frame13), 4, 0);
    Label30 = new QLabel(QStringLiteral("60"), Frame13);
    Label30->setObjectName(QStringLiteral("Label30"));
    bounds->addWidget(Label30, 4, 1);
    bounds->addWidget(new QLabel(QStringLiteral("Report :"), Frame13), 5, 0);
    bounds->addWidget(Fill_Option_Row(new QGroupBox(Frame13), {{&Option17, "Option17", "Detail"}, {&Option16, "Option16", "Summary"}}),
                      5, 1, 1, 2);
    bounds->addWidget(new QLabel(QStringLiteral("Based On :"), Frame13), 6, 0);
    bounds->addWidget(Fill_Option_Row(new QGroupBox(Frame13), {{&Option24, "Option24", "Actual"}, {&Option18, "Option18", "Credit Days"}}),
                      6, 1, 1, 2);
    layout->addWidget(Frame13);
    Frame13->hide();

    Add_Request_Buttons(this, layout, {{&CmdView, "CmdView", "&View"}, {&CmdExit, "CmdExit", "E&xit"}});

    // Enter moves on from these as it does from the bound boxes, except on Sum, which is watched
    // for its loss of focus.
    for (QWidget *w : std::initializer_list<QWidget *>{Check1, Option6, Option7, DTPicker3, Sum})
        w->installEventFilter(this);
    connect(CmdView, &QPushButton::clicked, this, [this] { CmdView_Click(); });
    connect(CmdExit, &QPushButton::clicked, this, [this] { close(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    connect(Check2, &QCheckBox::clicked, this, [this] { Check2_Click(); });
}

// Sets every choice back to its start for the current Report_Mode. setChecked does not raise
// clicked, so the click handlers stay silent here and the visibility of the boxes is set directly.
void DtAskRepo::Form_Load()
{
    Override_Cursor busy;
    Set_Form_Controls(this, true, false, false);
    if (QScreen *screen = QApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The size must be settled before the move, which works from width() and height(). The
        // window is centred across and sits a sixth of the spare height down: 600 spare pixels put
        // it 100 below the top.
        adjustSize();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 6);
    }
    // A year running from 2020 into 2021 gives "2020-2021".
    Report_Period = QString::number(To_Date_Time(Year_Start_Date).date().year()) + '-'
        + QString::number(To_Date_Time(Year_End_Date).date().year());
    const bool aging = Report_Mode == QLatin1String("Aging");
    if (Report_Mode == QLatin1String("D")) {
        lblCaption->setText(QStringLiteral("Out Standing Reports - Debtors "));
        Label4->setText(QStringLiteral("Debetors :"));
    } else if (Report_Mode == QLatin1String("C")) {
        lblCaption->setText(QStringLiteral("Out Standing Reports - Creditors "));
        Label4->setText(QStringLiteral("Creditors :"));
    } else if (aging) {
        lblCaption->setText(QStringLiteral("Aging Report"));
        Label4->setText(QStringLiteral("Debtors"));
    }
    // Aging covers debtors, so it takes their kind. Mark_Parties changes this to "R" or "P" when
    // all parties are asked for; the builder treats "C" and "P" alike as purchases and any other
    // kind as sales.
    Party_Flg_Type = aging ? QStringLiteral("D") : Report_Mode;
    Command1->setVisible(aging);
    Sum->setVisible(!aging);
    Frame2->show();
    Frame13->hide();
    m_boundsOpen = false;
    Option6->setChecked(true);
    Option17->setChecked(true);
    Option24->setChecked(true);
    // As on a day of the open year: a past year's bills aged to today
    // would all read as long overdue.
    DTPicker3->setValue(Proposed_Open_Year_Date());
    Check1->setChecked(false);
    Check2->setChecked(false);
    Sum->setChecked(false);
    Check3->setChecked(false);
    Check1->setVisible(!aging);
    Check2->setVisible(!aging);
    Check3->setVisible(!aging);
    // Check1 is hidden for aging but ticked, because Options still reads it and so asks for
    // pending bills only. The bounds are filled here so that View works without the column panel
    // ever being opened: for i = 1 they become "16" and "30".
    if (aging) {
        Check1->setChecked(true);
        for (int i = 0; i < 4; ++i) {
            Fs[i] = QLatin1String(Default_Bounds[i * 2]);
            Ts[i] = QLatin1String(Default_Bounds[i * 2 + 1]);
        }
    }
    setTabOrder(Option6, Option7);
    setTabOrder(Option7, DTPicker3);
    // Aging hides the check boxes, so the chain passes through Command1 instead. The cast gives
    // both sides of the choice one type, which a button and a check box pointer lack.
    setTabOrder(DTPicker3, aging ? static_cast<QWidget *>(Command1) : Check1);
    if (!aging)
        setTabOrder(Check1, Check2);
    setTabOrder(aging ? static_cast<QWidget *>(Command1) : Check2, CmdView);
}

void DtAskRepo::Check1_Click()
{
    Check2->setVisible(Report_Mode != QLatin1String("Aging") && Check1->isChecked());
}

// The letter is a report of its own, and Report_Key_Of puts it before both summaries, so they are
// not offered beside it.
void DtAskRepo::Check2_Click()
{
    Sum->setVisible(!Check2->isChecked());
    Check3->setVisible(!Check2->isChecked());
}

// Runs when Sum loses the focus, called from eventFilter, not at the click. The monthly choice
// goes because the summary takes precedence over it in Report_Key_Of.
void DtAskRepo::Sum_LostFocus()
{
    Check3->setVisible(!Sum->isChecked());
}

// Moves from the first panel to the aging columns. Only Form_Load brings the first panel back, so
// the user is asked to confirm.
void DtAskRepo::Command1_Click()
{
    if (Msg_Box(QStringLiteral("Confirm Up to This....."), vbYesNo) != vbYes)
        return;
    Frame2->hide();
    Frame13->show();
    // From here the boxes are the source of the bounds: Bounds_From_Boxes reads them and
    // eventFilter checks each one as it is left.
    m_boundsOpen = true;
    for (int i = 0; i < 8; ++i)
        Text1[i]->setText(QLatin1String(Default_Bounds[i]));
    Label30->setText(QStringLiteral("60"));
    for (int i = 0; i < 7; ++i)
        setTabOrder(Text1[i], Text1[i + 1]);
    setTabOrder(Text1[7], Option17);
    setTabOrder(Option17, Option16);
    setTabOrder(Option16, Option24);
    setTabOrder(Option24, Option18);
    setTabOrder(Option18, CmdView);
    setTabOrder(CmdView, CmdExit);
    Text1[0]->setFocus();
}

// Runs after box i has lost the focus. A refused box gets the focus back and its bound is not
// stored; an accepted one goes to Fs or Ts at i / 2, so box 5 fills Ts[2].
bool DtAskRepo::Leave_Box(int i)
{
    QLineEdit *box = Text1[i];
    if (box->text().trimmed().isEmpty()) {
        Msg_Box(QStringLiteral("Can't Keep Blank........"), vbOKOnly);
        box->setFocus();
        return false;
    }
    // These boxes end a column that has another after it. With 0 and 20 in the first column, the
    // second becomes 21 to 41, again 21 days counting both ends. Columns further on stay put until
    // the end of the one before them is left.
    if (i == 1 || i == 3 || i == 5) {
        const qint64 first = Box_Number(Text1[i - 1]), last = Box_Number(box);
        if (first > last) {
            Msg_Box(QStringLiteral("Enter Proper Value....."), vbOKOnly);
            box->clear();
            box->setFocus();
            return false;
        }
        // The next column follows on, as wide as this one.
        Text1[i + 1]->setText(QString::number(last + 1));
        Text1[i + 2]->setText(QString::number(last + 1 + (last - first)));
    }
    // The last column has no successor, so its end moves the open range's label instead: 75 shows
    // 76.
    if (i == 7)
        Label30->setText(QString::number(Box_Number(box) + 1));
    (i % 2 ? Ts[i / 2] : Fs[i / 2]) = box->text();
    return true;
}

// Takes the bounds afresh when View is pressed. This also picks up columns that Leave_Box filled
// in but the user never entered, whose Fs and Ts still hold older values. With the panel unopened,
// the values from Form_Load stand.
bool DtAskRepo::Bounds_From_Boxes()
{
    if (!m_boundsOpen)
        return true;
    // The report counts with the columns the boxes show, whichever box
    // was left last.
    for (int i = 0; i < 8; ++i)
        if (Text1[i]->text().trimmed().isEmpty()) {
            Msg_Box(QStringLiteral("Can't Keep Blank........"), vbOKOnly);
            Text1[i]->setFocus();
            return false;
        }
    // Going through a number drops leading zeros and spaces, so "015" is passed on as "15".
    for (int i = 0; i < 8; ++i)
        (i % 2 ? Ts[i / 2] : Fs[i / 2]) = QString::number(Box_Number(Text1[i]));
    return true;
}

// Reads the widgets as they stand, except for the party kind, which Mark_Parties may change.
// CmdView_Click therefore calls it after the marking.
Outstanding_Options DtAskRepo::Options() const
{
    Outstanding_Options o;
    o.partyKind = Party_Flg_Type;
    o.onlyPending = Check1->isChecked();
    o.pendingLetter = Check2->isChecked();
    // With both ticked the summary is what opens, and it reads bills with
    // their settlements: the monthly rows (holding what is pending in place
    // of what was received) would print wrong amounts under it.
    o.monthly = Check3->isChecked() && !Sum->isChecked();
    o.summary = Sum->isChecked();
    o.asOn = DTPicker3->date();
    // The basis is chosen on the aging panel, so it counts for that report alone.
    o.creditDays = Report_Mode == QLatin1String("Aging") && Option18->isChecked();
    return o;
}

// The order of the tests is the precedence: letter, then summary, then monthly. With Sum and
// Check3 both ticked the key is "OutStandSum", which agrees with Options turning monthly off.
QString DtAskRepo::Report_Key_Of() const
{
    if (Report_Mode != QLatin1String("Aging") && Check2->isChecked())
        return QStringLiteral("OutStandPend");
    if (Report_Mode == QLatin1String("Aging"))
        return QStringLiteral("AgingRpt");
    if (Sum->isChecked())
        return QStringLiteral("OutStandSum");
    if (Check3->isChecked())
        return QStringLiteral("OutStandMonSum");
    return QStringLiteral("OutStandTemp");
}

// Tests Sum before Check3, as Report_Key_Of does, so heading and report match. A summary reads "
// Outstanding Bill Register Summary Report As On 05/03/2020".
QString DtAskRepo::Heading() const
{
    const QString date = DTPicker3->date().toString(QStringLiteral("dd/MM/yyyy"));
    if (Report_Mode == QLatin1String("Aging"))
        return QStringLiteral(" Aging Report As On ") + date;
    const QString kind = Sum->isChecked() ? QStringLiteral("Summary") : Check3->isChecked() ? QStringLiteral("Monthly Summury ") : QString();
    return QStringLiteral(" Outstanding Bill Register ") + kind + QStringLiteral(" Report As On ") + date;
}

// Returns false only when the user cancels the picker. A database error leaves as an exception,
// which CmdView_Click catches.
bool DtAskRepo::Mark_Parties()
{
    if (Option7->isChecked()) {
        Help_Kind = QStringLiteral("MASTER");
        Help_Search_Col = 1;
        // Cleared first, or a "Cancel" left by an earlier window would be read as this picker's
        // answer.
        Entry_Mode.clear();
        if (Picker())
            Picker()();
        else
            Show_Selected_Help_Xarray();
        if (Entry_Mode == QLatin1String("Cancel")) {
            CmdView->setFocus();
            return false;
        }
        return true;
    }
    // The kind is now the letter matched against FlgType in the ledger: "P" for creditors, "R" for
    // debtors and for aging.
    Party_Flg_Type = Report_Mode == QLatin1String("C") ? QStringLiteral("P") : QStringLiteral("R");
    // One transaction holds both statements, so the marks are not left stripped without the new
    // ones being added.
    db::Transaction tx(Year_Conn);
    for (const QString &sql : Mark_All_Parties_Sql(Branch_Str, Party_Flg_Type))
        Year_Conn.exec(sql);
    tx.commit();
    return true;
}

// Nothing is marked or built until the bounds pass. A cancelled picker or a caught error returns
// before Outstanding_Req and Report_Key are touched, so they keep the previous request.
void DtAskRepo::CmdView_Click()
{
    if (!Bounds_From_Boxes())
        return;
    const QString key = Report_Key_Of();
    // Declared outside the try so that it lives until Show_Report has returned; it is optional
    // because it can be filled only after the marking.
    std::optional<RepForm::Told_In_Edit> told;
    try {
        if (!Mark_Parties())
            return;
        // Told once the parties asked for are marked.
        told.emplace(RepForm::Tell_Documents_In_Edit(
            Outstanding_Holds(Options(), Outstanding_Context::From_Session(), key != QLatin1String("AgingRpt"))));
        // Starts after the picker has closed and ends with the try block, so neither an error box
        // nor the viewer opens under the busy cursor.
        Override_Cursor busy;
        // On the connection the documents read the rows on; the bill
        // register shows its first parties while the rest are built.
        Build_For_Outstanding_Report(Year_Conn, key, Options(), Outstanding_Context::From_Session());
        TDate = As_On_Formula(DTPicker3->date());
        const QString marker = Formula_Text(Branch_Str);
        // The formula numbers belong to each report: the date is 19 in the summary, 55 in the
        // monthly one and 21 in the plain register. The pending letter gets none here.
        if (key == QLatin1String("AgingRpt")) {
            Set_Aging_Form(Report_Instance(key), Option17->isChecked());
        } else if (key == QLatin1String("OutStandSum")) {
            Report_Instance(key).setFormulaText(19, TDate);
        } else if (key == QLatin1String("OutStandMonSum")) {
            Report_Instance(key).setFormulaText(54, marker);
            Report_Instance(key).setFormulaText(55, TDate);
        } else if (key == QLatin1String("OutStandTemp")) {
            Report_Instance(QStringLiteral("OutstandTemp")).setFormulaText(20, marker);
            Report_Instance(QStringLiteral("OutstandTemp")).setFormulaText(21, TDate);
        }
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbCritical, Velmora);
        return;
    } catch (const report::ReportError &e) {
        Msg_Box(e.text(), vbCritical, Velmora);
        return;
    }
    if (key != QLatin1String("OutStandPend"))
        Str1 = Heading();
    // Every run covers the open company's parties the user chose.
    reptype = QStringLiteral("Selected");
    Outstanding_Req.Str1 = Str1;
    Outstanding_Req.reptype = reptype;
    // Outside aging these are empty, since Form_Load fills them for that mode alone.
    for (int i = 0; i < 4; ++i) {
        Outstanding_Req.Fs[i] = Fs[i];
        Outstanding_Req.Ts[i] = Ts[i];
    }
    Outstanding_Req.asOn = DTPicker3->date();
    Report_Key = key;
    RepForm::Show_Report(this);
}

bool DtAskRepo::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // On Sum, Enter is left to the normal handling. Elsewhere the key is consumed once the
        // focus has moved, so it does not go on to press a default button.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && watched != Sum) {
            focusNextChild();
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut) {
        if (watched == Sum) {
            Sum_LostFocus();
        } else if (!Leave_Check_Running(this)) {
            // Reached only when no leave check is under way: Leave_Box shows messages and moves
            // the focus itself, and that must not queue another check.
            for (int i = 0; i < 8; ++i)
                if (watched == Text1[i] && m_boundsOpen) {
                    // Checked once the focus has settled, so a refusal can take it back.
                    QTimer::singleShot(0, this, [this, i] { Run_Leave_Check(Text1[i], nullptr, [this, i] { return Leave_Box(i); }); });
                }
        }
    }
    // Focus events are passed on even when a check was queued, because the widget still needs them
    // to update itself.
    return QDialog::eventFilter(watched, event);
}

// Escape takes the same close() as the Exit button, in place of QDialog's own reject().
void DtAskRepo::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

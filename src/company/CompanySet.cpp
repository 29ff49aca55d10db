/*
 * Shows a dialog where a company is picked in one list and one of its years in the other, then
 * opens, adds or deletes that year. RecSet holds the company rows, Chosen_Years the year rows of
 * the selected company, and list items carry the autotrno that ties a line back to its row. The
 * constructor fills both lists; window activation then restores the remembered selection and may
 * open it through the same path as a double click. List positions and the startup tick are kept in
 * the settings file, so a later chooser can start from them.
 */
#include "company/CompanySet.h"

#include "core/rightsgate.h"
#include "core/session.h"
#include "core/settings.h"
#include "platform/ini.h"
#include "platform/msgbox.h"
#include "platform/olecolor.h"
#include "core/colorscheme.h"
#include "records/formsetup.h"
#include "viewer/request.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

bool CompanySet::Auto_Open_Done = false;

namespace {

// The number a settings value or an answer starts with; 0 when it starts
// with none (an empty or missing value included).
int Leading_Number(const QString &text)
{
    // Takes an optional sign and the digits after it, and ignores the rest: "2009 abc" gives 2009
    // and "-3x" gives -3.
    const QString t = text.trimmed();
    int i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+'))
        ++i;
    int start = i;
    while (i < t.size() && t[i].isDigit())
        ++i;
    // A lone sign counts as no number, because start already stands past it.
    if (i == start)
        return 0;
    return t.left(i).toInt();
}

// A settings value that is not a whole number (a missing one included) reads as 0.
int Read_Ini_Number(const QString &key)
{
    // Stricter than Leading_Number: the whole trimmed value must be a number, so "1x" gives 0 here
    // but 1 there.
    bool ok = false;
    const int value = Read_Ini(Ini_File, Db_Suffix, key).trimmed().toInt(&ok);
    return ok ? value : 0;
}

} // namespace

CompanySet::CompanySet(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CompanySet"));
    setWindowTitle(QStringLiteral("Company And Year Selecation"));
    auto *grid = new QGridLayout(this);
    Label5 = new QLabel(QStringLiteral("Company And Year Selecation"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label1 = new QLabel(QStringLiteral("Company "), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("Year"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Listcomp_name = new QListWidget(this);
    Listcomp_name->setObjectName(QStringLiteral("Listcomp_name"));
    Listyear = new QListWidget(this);
    Listyear->setObjectName(QStringLiteral("Listyear"));
    commandaddyear = new QPushButton(QStringLiteral("Add"), this);
    commandaddyear->setObjectName(QStringLiteral("commandaddyear"));
    commandaddyear->setToolTip(QStringLiteral("Add New Year"));
    // Enter on the lists opens the company and year, so Add is no default
    // button to look like one; it takes Enter and Space when it has the focus.
    commandaddyear->setAutoDefault(false);
    commandaddyear->installEventFilter(this);
    Check1 = new QCheckBox(this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Label4 = new QLabel(QStringLiteral("Auto Select at Startup"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label3 = new QLabel(QStringLiteral("<DbClick on Year> Select Compary"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    // The label paints its palette's window colour only with this set; Form_Activate supplies the
    // colour for both hint labels.
    Label3->setAutoFillBackground(true);
    Label6 = new QLabel(QStringLiteral("<Delete on Year> Delete the Year"), this);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setAutoFillBackground(true);

    grid->addWidget(Label5, 0, 0, 1, 2);
    grid->addWidget(Label1, 1, 0);
    grid->addWidget(Label2, 1, 1);
    grid->addWidget(Listcomp_name, 2, 0);
    grid->addWidget(Listyear, 2, 1);
    grid->addWidget(Check1, 3, 0);
    grid->addWidget(Label4, 3, 1);
    grid->addWidget(commandaddyear, 4, 1);
    grid->addWidget(Label3, 5, 0, 1, 2);
    grid->addWidget(Label6, 6, 0, 1, 2);

    Listcomp_name->installEventFilter(this);
    Listyear->installEventFilter(this);
    // itemClicked comes from the mouse only. Code that changes the row with setCurrentRow must
    // call Listcomp_name_Click itself, or the years of the former company stay listed.
    connect(Listcomp_name, &QListWidget::itemClicked, this, [this] { Listcomp_name_Click(); });
    connect(Listyear, &QListWidget::itemDoubleClicked, this, [this] { Listyear_DblClick(); });
    connect(commandaddyear, &QPushButton::clicked, this, &CompanySet::commandaddyear_Click);

    commandaddyear->setVisible(Call_Code == 14);
    Set_Form_Controls(this, true, false, false);
    Check1->setChecked(false);
    try {
        Load_Data();
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbCritical, QStringLiteral("Velmora"));
    }
}

void CompanySet::Load_Data()
{
    // Companies and years are read once as two plain lists; a company's
    // years are the year rows that carry its number.
    RecSet = Common_Conn.execute(QStringLiteral("select * from mycomp order by autotrno"));
    if (RecSet.isEmpty())
        return;
    // Chosen_Years is still empty on this first call, so only companies appear; the click handler
    // below loads the years.
    Fill_Choice_Lists();
    Listcomp_name->setCurrentRow(0);
    Listcomp_name_Click();
}

void CompanySet::Fill_Choice_Lists()
{
    Listcomp_name->clear();
    Listyear->clear();
    // The loop leaves RecSet past its last row. The callers follow with Listcomp_name_Click, which
    // puts it back on a company.
    for (RecSet.moveFirst(); !RecSet.eof(); RecSet.moveNext()) {
        auto *item = new QListWidgetItem(RecSet.text(QStringLiteral("ac_name")), Listcomp_name);
        item->setData(Qt::UserRole, RecSet.value(QStringLiteral("autotrno")).toInt());
    }
    for (const Year_Row &row : Chosen_Years) {
        auto *item = new QListWidgetItem(QString::number(row.myear), Listyear);
        item->setData(Qt::UserRole, row.autotrno);
    }
}

qint32 CompanySet::Selected_Company() const
{
    QListWidgetItem *item = Listcomp_name->currentItem();
    // 0 stands for no selection, and the callers test for it before they use the number.
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

// The pointer leads into Chosen_Years, so it holds only until that vector is next cleared or
// appended to. Null means no year is selected or no row matches.
const Year_Row *CompanySet::Selected_Year() const
{
    QListWidgetItem *item = Listyear->currentItem();
    if (!item)
        return nullptr;
    const qint32 id = item->data(Qt::UserRole).toInt();
    for (const Year_Row &row : Chosen_Years)
        if (row.autotrno == id)
            return &row;
    return nullptr;
}

void CompanySet::Listcomp_name_Click()
{
    Listyear->clear();
    Chosen_Years.clear();
    const qint32 company = Selected_Company();
    // The fill loop or an earlier choice may have left the cursor anywhere, so the search is
    // started from the first row. A successful find also leaves RecSet on the chosen company.
    RecSet.moveFirst();
    if (company != 0 && RecSet.find(QStringLiteral("autotrno = ") + QString::number(company))) {
        db::Recordset years = Common_Conn.execute(QStringLiteral("select * from myyear where cauto = ")
                                                  + QString::number(company));
        for (years.moveFirst(); !years.eof(); years.moveNext()) {
            Year_Row row;
            row.autotrno = years.value(QStringLiteral("autotrno")).toInt();
            row.cauto = years.value(QStringLiteral("cauto")).toInt();
            row.myear = years.value(QStringLiteral("myear")).toInt();
            row.postDate = years.value(QStringLiteral("post_dt"));
            Chosen_Years << row;
            auto *item = new QListWidgetItem(QString::number(row.myear), Listyear);
            item->setData(Qt::UserRole, row.autotrno);
        }
    }
    if (Listyear->count() > 0)
        Listyear->setCurrentRow(0);
    commandaddyear->setEnabled(true);
}

// Runs each time the window becomes active, not just the first time, so its steps must stand being
// repeated; Auto_Open_Done keeps the automatic opening to one attempt.
void CompanySet::Form_Activate()
{
    if (RecSet.isEmpty()) {
        close();
        return;
    }
    for (QLabel *hint : {Label3, Label6}) {
        QPalette p = hint->palette();
        p.setColor(QPalette::Window, Ole_Color(Color_Scheme.Color_Title_Back));
        hint->setPalette(p);
    }
    // With a single company the constructor's selection stands, and neither the saved positions
    // nor the startup tick are read.
    if (RecSet.recordCount() < 2)
        return;
    // A missing or unreadable value reads as 0: nothing is restored or opened.
    if (Read_Ini_Number(QStringLiteral("autoselect")) != 1) {
        // Set although nothing was opened: if the box is ticked now, another chooser in this run
        // restores the selection but leaves the opening to the user.
        Auto_Open_Done = true;
        return;
    }
    int companyIndex = Read_Ini_Number(QStringLiteral("listcomp_name"));
    // The saved values are row positions, not keys, so they are checked against the current count:
    // position 5 in a list of 3 falls back to 0.
    if (companyIndex < 0 || companyIndex >= Listcomp_name->count())
        companyIndex = 0;
    Listcomp_name->setCurrentRow(companyIndex);
    Listcomp_name_Click();
    int yearIndex = Leading_Number(Read_Ini(Ini_File, Db_Suffix, QStringLiteral("listyear")));
    // A year position that does not fit drops the remembered company too. With 3 years listed, a
    // saved 4 leads to the first company and its first year.
    if (yearIndex < 0 || yearIndex >= Listyear->count()) {
        Listcomp_name->setCurrentRow(0);
        Listcomp_name_Click();
        yearIndex = 0;
    }
    if (Listyear->count() > 0)
        Listyear->setCurrentRow(yearIndex);
    Check1->setChecked(true);
    const Year_Row *row = Selected_Year();
    bool present = false;
    if (row) {
        try {
            // Only a year whose database is found is opened unasked. After an error the message is
            // shown, present stays false and the selection is merely restored.
            present = Database_On_Server(Year_Db_Name_For(row->cauto, row->myear));
        } catch (const db::DbError &e) {
            Msg_Box(e.text(), vbOKOnly, QString());
        }
    }
    if (!present || Auto_Open_Done) {
        Auto_Open_Done = true;
        return;
    }
    // Set before the opening starts, so an activation arriving meanwhile finds it set and does not
    // open the year again.
    Auto_Open_Done = true;
    Listyear_DblClick();
}

void CompanySet::Listyear_DblClick()
{
    // Both positions are stored before the opening is tried, so the choice is remembered even if
    // Open_Year fails. No selection is stored as -1, which the range checks in Form_Activate turn
    // away.
    Write_Ini(Ini_File, Db_Suffix, QStringLiteral("listcomp_name"), QString::number(Listcomp_name->currentRow()));
    Write_Ini(Ini_File, Db_Suffix, QStringLiteral("listyear"), QString::number(Listyear->currentRow()));
    const Year_Row *row = Selected_Year();
    if (!row)
        return;
    if (Open_Year(row->cauto, row->autotrno))
        accept();
}

void CompanySet::Listyear_Delete()
{
    const Year_Row *row = Selected_Year();
    if (!row)
        return;
    if (!Delete_Year(*row))
        return;
    try {
        RecSet.requery();
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbCritical, QStringLiteral("Velmora"));
    }
    // Cleared first because Fill_Choice_Lists would otherwise list the old year rows again. The
    // row pointer above is not valid after this.
    Chosen_Years.clear();
    Fill_Choice_Lists();
    if (Listcomp_name->count() > 0) {
        Listcomp_name->setCurrentRow(0);
        Listcomp_name_Click();
    }
}

void CompanySet::commandaddyear_Click()
{
    // The second question is asked only after a yes to the first; any other answer to either goes
    // back to the year list.
    if (Msg_Box(QStringLiteral("Do you want create a new year.. ? "), vbYesNo + vbQuestion, QString()) != vbYes
        || Msg_Box(QStringLiteral("Are you Sure..... ? "), vbYesNo + vbQuestion, QString()) != vbYes) {
        Listyear->setFocus();
        return;
    }
    if (!Check_Rights(QStringLiteral("1.1.1")))
        return;
    const qint32 company = Selected_Company();
    if (company == 0)
        return;
    int year = 0;
    // Only a company without years is asked for one; otherwise the last listed year plus one is
    // taken, so 2009 at the end gives 2010.
    if (Listyear->count() == 0)
        year = Leading_Number(Input_Box(QStringLiteral(" Enter Year  [ e.g. : 2009 ] "), QStringLiteral("Enter Year"),
                                        QString::number(QDate::currentDate().year())));
    else
        year = Listyear->item(Listyear->count() - 1)->text().toInt() + 1;
    // An empty answer, or one that does not start with a number, arrives here as 0 and ends the
    // adding.
    if (year == 0)
        return;
    // The rows come unsorted, so the computed year can exist already: 2010 followed by 2009 gives
    // 2010 again. Add_Company_Year is told so, and no second line is listed for it.
    bool recorded = false;
    for (const Year_Row &row : Chosen_Years)
        recorded = recorded || row.myear == year;
    qint32 id = 0;
    if (!Add_Company_Year(company, year, recorded, &id) || recorded)
        return;
    Year_Row row;
    row.autotrno = id;
    row.cauto = company;
    row.myear = year;
    Chosen_Years << row;
    auto *item = new QListWidgetItem(QString::number(year), Listyear);
    item->setData(Qt::UserRole, row.autotrno);
    // The new year is the one to open next: Enter on it opens it, where Enter
    // left on the Add button would ask for yet another year.
    Listyear->setCurrentItem(item);
    Listyear->setFocus();
}

void CompanySet::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // The event comes both when the window gains and when it loses activation; only the gain
    // counts.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void CompanySet::done(int result)
{
    // Accepting and rejecting both end here. m_saved keeps the tick from being written twice when
    // closeEvent has stored it before passing the close on to QDialog.
    if (!m_saved) {
        Write_Ini(Ini_File, Db_Suffix, QStringLiteral("autoselect"),
                  Check1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        m_saved = true;
    }
    QDialog::done(result);
}

void CompanySet::closeEvent(QCloseEvent *event)
{
    if (!m_saved) {
        Write_Ini(Ini_File, Db_Suffix, QStringLiteral("autoselect"),
                  Check1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        m_saved = true;
    }
    QDialog::closeEvent(event);
}

bool CompanySet::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter loads the years and moves the focus on, so the choice can be finished from the
        // keyboard. Returning true here, as in the branches below, keeps the key from the list and
        // the dialog.
        if (watched == Listcomp_name && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            Listcomp_name_Click();
            focusNextChild();
            return true;
        }
        if (watched == Listyear && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            Listyear_DblClick();
            return true;
        }
        if (watched == commandaddyear && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // A held Enter sends repeated presses; they are swallowed so that one long press
            // starts the adding once.
            if (!key->isAutoRepeat())
                commandaddyear->click();
            return true;
        }
        if (watched == Listyear && key->key() == Qt::Key_Delete) {
            Listyear_Delete();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

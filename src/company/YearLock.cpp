/*
 * Locks the books of one financial year company by company and carries the change into the running
 * session. The window first shows a name, a password and a year; CmdOk_Click checks the password
 * against the hash read by Db_Load, fixes m_year and swaps those fields for a grid filled by
 * Bind_Lock_Grid. From then on a changed date or tick goes through cellChanged to Save_Grid_Row
 * and Save_Year_Lock, with no separate save step. Code that writes to the grid sets m_binding
 * first, so that its own writes are not taken for the user's. The Close button then runs
 * Refresh_Session_Year_Lock.
 */
#include "company/YearLock.h"

#include "core/passwords.h"
#include "core/rightsgate.h"
#include "core/session.h"
#include "core/sqlhelpers.h"
#include "platform/datechecker.h"
#include "platform/msgbox.h"
#include "core/textwidth.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>

namespace {

// These are grid positions: they must agree with the header labels and the column count of 4 in
// the constructor.
enum Lock_Column { Col_Company = 0, Col_Year = 1, Col_Upto = 2, Col_Locked = 3 };

// A financial year goes by the calendar year it starts in: 2023 gives 01/04/2023 here and
// 31/03/2024 from Last_Day.
QString First_Day(int year)
{
    return QStringLiteral("01/04/") + QString::number(year);
}

QString Last_Day(int year)
{
    return QStringLiteral("31/03/") + QString::number(year + 1);
}

} // namespace

// The bounds are text here and QDate values in Save_Year_Lock, so a change to them has to be made
// in both places.
QString Year_Lock_Range_Message(int year)
{
    return QStringLiteral("Date Must be In Range : ") + First_Day(year) + QStringLiteral("  To : ") + Last_Day(year);
}

// False means a refused date; a database failure leaves as db::DbError, which the caller has to
// catch.
bool Save_Year_Lock(qint32 company, int year, const QString &uptoText, bool locked)
{
    const QDate upto = Date_Check::Parse(uptoText.trimmed());
    // Both end days are allowed. For 2023, 01/04/2023 and 31/03/2024 pass, while 31/03/2023 and
    // 01/04/2024 are refused.
    if (!upto.isValid() || upto < QDate(year, 4, 1) || upto > QDate(year + 1, 3, 31)) {
        Msg_Box(Year_Lock_Range_Message(year), vbOKOnly, QString());
        return false;
    }
    db::Transaction t(Common_Conn);
    // This changes an existing row and adds none; Add_Year_Lock_Row makes the row when the year is
    // created. The date is turned round for the server, so 31/03/2024 is written as 2024-03-31.
    Common_Conn.exec(QStringLiteral("Update yearlock set UptoDate = '") + upto.toString(QStringLiteral("yyyy-MM-dd"))
                     + QStringLiteral("', fd_Lock = ") + (locked ? QStringLiteral("1") : QStringLiteral("0"))
                     + QStringLiteral(" where comp_code = ") + QString::number(company) + QStringLiteral(" and myear = ")
                     + QString::number(year));
    t.commit();
    return true;
}

// The open year is read from the last four characters of Year_Start_Date, so 01/04/2023 gives
// 2023; a shorter text counts as no open year. Whenever the answer is false the session values are
// left as they were.
bool Refresh_Session_Year_Lock(int year)
{
    // The session describes the open company-year; another year's lock row
    // must not overwrite it.
    if (Year_Start_Date.size() < 4 || Year_Start_Date.right(4).toInt() != year)
        return false;
    db::Recordset rs = Common_Conn.execute(QStringLiteral("SELECT * FROM YEARlock where mYEAR  = ") + QString::number(year));
    rs.moveFirst();
    if (rs.isEmpty() || !rs.find(QStringLiteral("comp_code = ") + QString::number(Company_No)))
        return false;
    const QVariant flag = rs.value(QStringLiteral("fd_Lock"));
    // A Null flag counts as not locked.
    Year_Locked = flag.isValid() && !flag.isNull() && flag.toInt() != 0;
    // The session holds this date as dd/MM/yyyy text, the same form Open_Year gives it. A Null
    // date leaves the earlier text in place.
    const QVariant upto = rs.value(QStringLiteral("UptoDate"));
    if (upto.isValid() && !upto.isNull())
        Lock_Upto_Date = To_Date_Time(upto).date().toString(QStringLiteral("dd/MM/yyyy"));
    return true;
}

// Builds both stages of the window at once and hides the second, which CmdOk_Click brings up. The
// widgets have the dialog as parent, so Qt deletes them with it.
YearLock::YearLock(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("YearLock"));
    setWindowTitle(QStringLiteral("Locking Data System Form"));
    auto *grid = new QGridLayout(this);
    Label1 = new QLabel(QStringLiteral("Supervisor Name"), this);
    Label2 = new QLabel(QStringLiteral("Supervisor Password"), this);
    Label3 = new QLabel(QStringLiteral("For the Year"), this);
    Label4 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3->setObjectName(QStringLiteral("Label3"));
    Label4->setObjectName(QStringLiteral("Label4"));
    for (int i = 0; i < 2; ++i) {
        Text1[i] = new QLineEdit(this);
        Text1[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
    }
    // Db_Load fills in the name from the administrator's row, so only the password is typed.
    Text1[0]->setReadOnly(true);
    Text1[1]->setEchoMode(QLineEdit::Password);
    Limit_Text_Box(Text1[0], QStringLiteral("UserPass"), QStringLiteral("mUser"));
    Text1[1]->setMaxLength(Password_Max_Length);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    CmdOk = new QPushButton(QStringLiteral("O.K"), this);
    CmdOk->setObjectName(QStringLiteral("CmdOk"));
    CmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    BtnExit = new QPushButton(QStringLiteral("&Close"), this);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    TDBGrid1 = new QTableWidget(0, 4, this);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    TDBGrid1->setHorizontalHeaderLabels({QStringLiteral("Company Name "), QStringLiteral("  Year"),
                                         QStringLiteral("UpTo Date"), QStringLiteral("Locked")});
    TDBGrid1->verticalHeader()->hide();
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Text1[0], 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Text1[1], 1, 1);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(Combo1, 2, 1);
    grid->addWidget(CmdOk, 3, 0);
    grid->addWidget(CmdCancel, 3, 1);
    grid->addWidget(TDBGrid1, 4, 0, 1, 2);
    grid->addWidget(Label4, 5, 0, 1, 2);
    grid->addWidget(BtnExit, 6, 1);
    grid->addWidget(StatusBar1, 7, 0, 1, 2);

    connect(CmdOk, &QPushButton::clicked, this, &YearLock::CmdOk_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnExit, &QPushButton::clicked, this, &YearLock::BtnExit_Click);
    // Qt raises cellChanged for changes made by code as well as by the user, stored role data
    // included. Without the m_binding test, filling the grid would save rows and a save would set
    // off another.
    connect(TDBGrid1, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (!m_binding && (column == Col_Upto || column == Col_Locked))
            Save_Grid_Row(row);
    });

    TDBGrid1->hide();
    BtnExit->hide();
    Label4->hide();
    // Catching here lets the window open even when the database fails, with whatever was loaded
    // before the failure.
    try {
        Db_Load();
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbCritical, QStringLiteral("Velmora"));
    }
}

void YearLock::Db_Load()
{
    db::Recordset admin = Common_Conn.execute(QStringLiteral("SELECT * FROM USERPASS WHERE ADMINISTRATOR = 1"));
    // If several users are administrators, the first row gives both the name and the hash, so the
    // two belong to the same user.
    if (!admin.isEmpty()) {
        admin.moveFirst();
        m_password = admin.text(QStringLiteral("mPassword")); // the stored hash, never the password
        Text1[0]->setText(admin.text(QStringLiteral("muser")));
    }
    // myyear holds a row for each company and year, hence the distinct: three companies with 2023
    // give one entry in the list.
    db::Recordset years = Common_Conn.execute(QStringLiteral("SELECT distinct(myear) FROM myyear "));
    for (years.moveFirst(); !years.eof(); years.moveNext())
        Combo1->addItem(db::Recordset::toText(years.value(0)));
    // findText answers -1 when the open year is not in the list, and the combo then keeps its own
    // selection.
    const int open = Combo1->findText(Year_Start_Date.right(4));
    if (open >= 0)
        Combo1->setCurrentIndex(open);
}

void YearLock::CmdOk_Click()
{
    if (!Password_Matches(m_password, Text1[1]->text())) {
        Msg_Box(QStringLiteral("Sorry! ...., Wronge Password Not Allowed"), vbInformation, QStringLiteral("Velmora"));
        Text1[1]->setFocus();
        return;
    }
    // toInt gives 0 for an empty or non-numeric text, so an empty list ends here quietly. Once
    // set, m_year serves the grid, the saves and the refresh on closing.
    m_year = Combo1->currentText().trimmed().toInt();
    if (m_year == 0)
        return;
    for (QWidget *w : {static_cast<QWidget *>(Text1[0]), static_cast<QWidget *>(Text1[1]),
                       static_cast<QWidget *>(Combo1), static_cast<QWidget *>(Label1), static_cast<QWidget *>(Label2),
                       static_cast<QWidget *>(Label3), static_cast<QWidget *>(CmdOk), static_cast<QWidget *>(CmdCancel)})
        w->hide();
    // The queries run before the grid is touched, so if one fails the grid stays empty and Close
    // still appears as the way out.
    try {
        Bind_Lock_Grid();
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbCritical, QStringLiteral("Velmora"));
    }
    TDBGrid1->show();
    BtnExit->show();
    Label4->setText(Year_Lock_Range_Message(m_year));
    Label4->show();
}

void YearLock::Bind_Lock_Grid()
{
    // The names are read once into a hash, which spares a query for each lock row.
    QHash<qint32, QString> names;
    db::Recordset comps = Common_Conn.execute(QStringLiteral("SELECT * FROM mycomp "));
    for (comps.moveFirst(); !comps.eof(); comps.moveNext())
        names.insert(comps.value(QStringLiteral("autotrno")).toInt(), comps.text(QStringLiteral("ac_name")));
    db::Recordset ylock = Common_Conn.execute(QStringLiteral("SELECT * FROM YEARlock where mYEAR  = ") + QString::number(m_year));
    m_binding = true;
    TDBGrid1->setRowCount(0);
    for (ylock.moveFirst(); !ylock.eof(); ylock.moveNext()) {
        const int row = TDBGrid1->rowCount();
        TDBGrid1->insertRow(row);
        const qint32 company = ylock.value(QStringLiteral("comp_code")).toInt();
        // A lock row can outlive its company; with no name to be found, the number is shown
        // instead.
        auto *name = new QTableWidgetItem(names.value(company, QString::number(company)));
        // The company number travels with the name cell, and Save_Grid_Row takes it from there
        // because the visible name is no key.
        name->setData(Qt::UserRole, company);
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        auto *year = new QTableWidgetItem(ylock.text(QStringLiteral("mYear")));
        year->setFlags(year->flags() & ~Qt::ItemIsEditable);
        year->setTextAlignment(Qt::AlignCenter);
        const QVariant uptoValue = ylock.value(QStringLiteral("UptoDate"));
        auto *upto = new QTableWidgetItem(uptoValue.isNull() || !uptoValue.isValid()
                                              ? QString()
                                              : To_Date_Time(uptoValue).date().toString(QStringLiteral("dd/MM/yyyy")));
        upto->setTextAlignment(Qt::AlignCenter);
        // The user role of the date cell, and of the tick cell below, remembers the stored value,
        // which Save_Grid_Row puts back after a refusal.
        upto->setData(Qt::UserRole, upto->text());
        auto *locked = new QTableWidgetItem();
        // The cell can be ticked, but no text can be typed into it.
        locked->setFlags((locked->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
        locked->setCheckState(ylock.value(QStringLiteral("fd_Lock")).toInt() != 0 ? Qt::Checked : Qt::Unchecked);
        locked->setData(Qt::UserRole, int(locked->checkState()));
        TDBGrid1->setItem(row, Col_Company, name);
        TDBGrid1->setItem(row, Col_Year, year);
        TDBGrid1->setItem(row, Col_Upto, upto);
        TDBGrid1->setItem(row, Col_Locked, locked);
    }
    m_binding = false;
}

// Date and tick are saved together, whichever of them changed. With 31/03/2024 stored for the year
// 2023, typing 05/04/2024 is refused and the cell returns to 31/03/2024.
void YearLock::Save_Grid_Row(int row)
{
    QTableWidgetItem *name = TDBGrid1->item(row, Col_Company);
    QTableWidgetItem *upto = TDBGrid1->item(row, Col_Upto);
    QTableWidgetItem *locked = TDBGrid1->item(row, Col_Locked);
    if (!name || !upto || !locked)
        return;
    // It stays false when the update throws, so a database failure restores the row just as a
    // refused date does.
    bool saved = false;
    try {
        saved = Save_Year_Lock(name->data(Qt::UserRole).toInt(), m_year, upto->text(), locked->checkState() == Qt::Checked);
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbCritical, QStringLiteral("Velmora"));
    }
    m_binding = true;
    if (saved) {
        upto->setData(Qt::UserRole, upto->text());
        locked->setData(Qt::UserRole, int(locked->checkState()));
    } else {
        // The row keeps what is stored; the cursor goes back to the date.
        upto->setText(upto->data(Qt::UserRole).toString());
        locked->setCheckState(Qt::CheckState(locked->data(Qt::UserRole).toInt()));
        TDBGrid1->setCurrentCell(row, Col_Upto);
    }
    m_binding = false;
}

// The window closes even if the refresh fails, since the grid's changes were committed row by row.
// For a year other than the open one the refresh changes nothing.
void YearLock::BtnExit_Click()
{
    try {
        Refresh_Session_Year_Lock(m_year);
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbCritical, QStringLiteral("Velmora"));
    }
    accept();
}

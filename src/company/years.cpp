#include "company/years.h"

#include "core/editholds.h"

#include "core/rightsgate.h"
#include "core/session.h"
#include "core/sessions.h"
#include "core/settings.h"
#include "core/sqlhelpers.h"
#include "core/startup.h"
#include "platform/ini.h"
#include "platform/msgbox.h"
#include "platform/namedlock.h"
#include "schema/seed.h"

#include <QDate>
#include <QSet>

namespace {

bool Is_Null_Value(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

Year_Copy_Progress &Copy_Progress()
{
    static Year_Copy_Progress handler;
    return handler;
}

Year_Opened_Handler &Opened_Handler()
{
    static Year_Opened_Handler handler;
    return handler;
}

// The lock under which a workstation opens a year, and another deletes it.
class Year_Opening_Lock : public db::Named_Lock {
public:
    explicit Year_Opening_Lock(const QString &yearDb)
        : db::Named_Lock(Common_Conn, QStringLiteral("velmora open ") + yearDb.toLower(), 30,
                         QStringLiteral("Another user is opening this year....Please, Wait"))
    {
    }
};

QString Number(qint64 n)
{
    return QString::number(n);
}

qint32 Int_Of(const QVariant &v)
{
    return Is_Null_Value(v) ? 0 : v.toInt();
}

} // namespace

int Year_Db_Lock_Wait_Seconds = 5;

void Set_Year_Copy_Progress(Year_Copy_Progress handler)
{
    Copy_Progress() = std::move(handler);
}

QString Company_Number_Text(qint64 company)
{
    QString text = QString::number(company).trimmed();
    if (text.size() == 1)
        return QStringLiteral("00") + text;
    if (text.size() == 2)
        return QStringLiteral("0") + text;
    return text;
}

QString Year_Db_Name_For(qint64 company, int year)
{
    return QStringLiteral("D") + Company_Number_Text(company) + QString::number(year) + Db_Suffix;
}

QString Template_Db_Name()
{
    return QStringLiteral("DYEAR") + Db_Suffix;
}

bool Database_On_Server(const QString &name)
{
    db::Recordset rs = Server_Conn.execute(QStringLiteral("show databases"));
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        if (db::Recordset::toText(rs.value(0)).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

qint32 Record_Year_Row(qint64 company, int year)
{
    db::Transaction t(Common_Conn);
    Common_Conn.exec(QStringLiteral("Insert into myyear (cAuto, MYEAR) values (") + Number(company)
                     + QStringLiteral(", ") + Number(year) + ')');
    const qint32 id = qint32(Common_Conn.lastInsertId());
    t.commit();
    return id;
}

namespace {

const unsigned Er_Lock_Wait_Timeout = 1205;

// The connection waits at most this long for a lock of the server while the
// object lives, then goes back to the wait it had: a session connection must
// not keep a short limit for the user's other work.
class Lock_Wait_Limit {
public:
    Lock_Wait_Limit(db::Connection &conn, int seconds) : m_conn(conn)
    {
        m_previous = m_conn.scalar(QStringLiteral("SELECT @@SESSION.lock_wait_timeout")).toString();
        m_conn.exec(QStringLiteral("SET SESSION lock_wait_timeout = ") + QString::number(seconds));
    }
    ~Lock_Wait_Limit()
    {
        try {
            if (m_conn.isOpen() && !m_previous.isEmpty())
                m_conn.exec(QStringLiteral("SET SESSION lock_wait_timeout = ") + m_previous);
        } catch (const db::DbError &) {
        }
    }

private:
    db::Connection &m_conn;
    QString m_previous;
};

QString Error_Text(const std::exception &e)
{
    if (const auto *d = dynamic_cast<const db::DbError *>(&e))
        return d->text();
    return QString::fromUtf8(e.what());
}

QString Not_Created_Message(int year, const QString &why)
{
    return QStringLiteral("Company For Year ") + Number(year) + QStringLiteral(" Is Not Created....\r\n\r\n") + why;
}

// Removes a database this workstation made a moment ago. Answers "" or the
// reason it is still there; a backup's read lock is given a while to end.
QString Drop_Made_Database(const QString &name)
{
    try {
        Lock_Wait_Limit wait(Server_Conn, 3 * Year_Db_Lock_Wait_Seconds);
        Server_Conn.exec(QStringLiteral("Drop Database IF EXISTS ") + name);
        return QString();
    } catch (const std::exception &e) {
        return QStringLiteral("The part made of ") + name + QStringLiteral(" could not be removed: ") + Error_Text(e);
    }
}

// Creates the year's database from the template (or the database named as
// the source) and gives it its system rows; raises the reason when it could
// not. A database this call made is dropped again before it raises
// (*databaseCreated is then false, and the reason says when the drop failed
// too). `perTable` is told each table as it is reached.
void Make_Year_Database(qint64 company, int year, bool *databaseCreated, const QString &source = QString(),
                        const Year_Table_Progress &perTable = {})
{
    *databaseCreated = false;
    const QString name = Year_Db_Name_For(company, year);
    const QString templateName = source.isEmpty() ? Template_Db_Name() : source;
    bool created = false;
    // The first statement the server refused, to say why a table is missing.
    QString refused;
    // A statement the server refuses is passed over (a table another
    // workstation made meanwhile); a wait for a lock that did not end is not,
    // so a backup's read lock costs one wait, not one per table.
    auto step = [&refused](const std::function<void()> &work) {
        try {
            work();
        } catch (const db::DbError &e) {
            if (e.kind() != db::ErrorKind::Refused || e.code() == Er_Lock_Wait_Timeout || db::Is_Deadlock_Code(e.code()))
                throw;
            if (refused.isEmpty())
                refused = e.text();
        }
    };
    try {
        {
            Lock_Wait_Limit wait(Server_Conn, Year_Db_Lock_Wait_Seconds);
            // The server says whether this statement made the database: only
            // then may a failure below drop it again.
            step([&] { created = Server_Conn.exec(QStringLiteral("Create Database IF NOT EXISTS ") + name) > 0; });
        }
        *databaseCreated = created;
        QStringList templateTables;
        step([&] {
            db::Recordset status = Common_Conn.execute(QStringLiteral("Show Table Status From ") + templateName);
            for (status.moveFirst(); !status.eof(); status.moveNext())
                templateTables << db::Recordset::toText(status.value(0));
        });
        db::Connection templateConn;
        db::Connection newConn;
        templateConn.open(Connection_Params(templateName));
        newConn.open(Connection_Params(name));
        for (db::Connection *c : {&templateConn, &newConn})
            c->exec(QStringLiteral("SET SESSION lock_wait_timeout = ") + Number(Year_Db_Lock_Wait_Seconds));
        QSet<QString> existing;
        step([&] {
            db::Recordset have = newConn.execute(QStringLiteral("Show Tables "));
            for (have.moveFirst(); !have.eof(); have.moveNext())
                existing.insert(db::Recordset::toText(have.value(0)).trimmed().toLower());
        });
        int copied = 0;
        if (Copy_Progress())
            Copy_Progress()(copied, templateTables.size());
        for (const QString &table : templateTables) {
            if (perTable)
                perTable(table, copied, templateTables.size());
            step([&] {
                db::Recordset def = templateConn.execute(QStringLiteral("Show Create Table ") + table);
                if (existing.contains(table.trimmed().toLower()))
                    return;
                newConn.exec(db::Recordset::toText(def.value(1)));
            });
            ++copied;
            if (Copy_Progress())
                Copy_Progress()(copied, templateTables.size());
        }

        // The year counts only when every table of the template is there.
        if (templateTables.isEmpty())
            throw std::runtime_error(QStringLiteral("The template database %1 holds no tables").arg(templateName).toStdString());
        QSet<QString> made;
        db::Recordset have = newConn.execute(QStringLiteral("Show Tables "));
        for (have.moveFirst(); !have.eof(); have.moveNext())
            made.insert(db::Recordset::toText(have.value(0)).trimmed().toLower());
        int present = 0;
        for (const QString &table : templateTables)
            present += made.contains(table.trimmed().toLower()) ? 1 : 0;
        if (present < templateTables.size()) {
            QString why = QStringLiteral("Only %1 of the %2 tables of %3 could be made.")
                              .arg(present)
                              .arg(templateTables.size())
                              .arg(templateName);
            if (!refused.isEmpty())
                why += QStringLiteral("\r\n") + refused;
            throw std::runtime_error(why.toStdString());
        }
        // The template's rows are not copied: the year gets its own job-lock
        // keys and delete-guard catalogue, as every year the system makes.
        schema::Seed_Year(newConn);
    } catch (const std::exception &e) {
        if (!created)
            throw;
        *databaseCreated = false;
        const QString left = Drop_Made_Database(name);
        if (left.isEmpty())
            throw;
        throw std::runtime_error((Error_Text(e) + QStringLiteral("\r\n\r\n") + left).toStdString());
    }
}

void Say_Created(int year)
{
    Msg_Box(QStringLiteral("Company For Year ") + Number(year) + QStringLiteral(" is Crated"), vbInformation,
            QStringLiteral("Velmora"));
}

} // namespace

void Make_Year_Database_Like(qint64 company, int year, const QString &sourceDb, const Year_Table_Progress &progress)
{
    bool created = false;
    Make_Year_Database(company, year, &created, sourceDb, progress);
}

bool Create_Year_Database(qint64 company, int year)
{
    try {
        bool created = false;
        Make_Year_Database(company, year, &created);
    } catch (const std::exception &e) {
        Msg_Box(Not_Created_Message(year, Error_Text(e)), vbCritical, QStringLiteral("Velmora"));
        return false;
    }
    Say_Created(year);
    return true;
}

bool Add_Company_Year(qint64 company, int year, bool recorded, qint32 *newRowId)
{
    if (newRowId)
        *newRowId = 0;
    if (recorded)
        Msg_Box(QStringLiteral("This Year Already Created..."), vbOKOnly, QString());
    bool databaseCreated = false;
    bool databaseMade = false;
    QString why;
    // The year's rows are written in one transaction that commits only once
    // its database is complete; any failure rolls them back.
    const bool outermost = Common_Conn.transactionDepth() == 0;
    try {
        Lock_Wait_Limit wait(Common_Conn, Year_Db_Lock_Wait_Seconds);
        db::Transaction rows(Common_Conn);
        qint32 id = 0;
        if (!recorded)
            id = Record_Year_Row(company, year);
        if (!recorded || !Database_On_Server(Year_Db_Name_For(company, year))) {
            Make_Year_Database(company, year, &databaseCreated);
            databaseMade = true;
        }
        Add_Year_Lock_Row(company, year);
        rows.commit();
        if (newRowId)
            *newRowId = id;
    } catch (const std::exception &e) {
        why = Error_Text(e);
    }
    if (why.isEmpty()) {
        if (databaseMade)
            Say_Created(year);
        return true;
    }
    // A commit the server refused may leave the transaction open there.
    if (outermost) {
        try {
            Common_Conn.exec(QStringLiteral("ROLLBACK"));
        } catch (const db::DbError &) {
        }
    }
    if (databaseCreated) {
        const QString left = Drop_Made_Database(Year_Db_Name_For(company, year));
        if (!left.isEmpty())
            why += QStringLiteral("\r\n\r\n") + left;
    }
    Msg_Box(Not_Created_Message(year, why), vbCritical, QStringLiteral("Velmora"));
    return false;
}

void Add_Year_Lock_Row(qint64 company, int year)
{
    db::Transaction t(Common_Conn);
    db::Recordset rs = Common_Conn.execute(QStringLiteral("select * from yearlock where myear = ") + Number(year));
    rs.moveFirst();
    if (rs.find(QStringLiteral("comp_code = ") + Number(company))) {
        // Nothing to add; committing keeps a caller's transaction whole.
        t.commit();
        return;
    }
    const QDate upto(year + 1, 3, 31);
    Common_Conn.exec(QStringLiteral("Insert into yearlock (comp_code, myear, fd_Lock, UptoDate) values (")
                     + Number(company) + QStringLiteral(", ") + Number(year) + QStringLiteral(", 0, '")
                     + upto.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("')"));
    t.commit();
}

bool Delete_Year(const Year_Row &row)
{
    // A year's books are gone with it: deleting one is a right of its own.
    if (!Check_Rights(QStringLiteral("1.1.2")))
        return false;
    const QString name = Year_Db_Name_For(row.cauto, row.myear);
    // Dropping the database under the session's own connection would leave
    // every window of this workstation writing into nothing.
    if (!Year_Db_Name.isEmpty() && Year_Db_Name.compare(name, Qt::CaseInsensitive) == 0) {
        Msg_Box(QStringLiteral("Sorry....This Year Is Open....Can't Delete....."), vbOKOnly + vbExclamation);
        return false;
    }
    // And under another workstation's, its user's work; asked again under
    // the year's lock just before the drop, so nobody opens it in between.
    const auto openElsewhere = [&name] {
        const QStringList users = Users_In_Year(Common_Conn, Common_Db_Name, name, Workstation_Key());
        if (users.isEmpty())
            return false;
        Msg_Box(QStringLiteral("Sorry....This Year Is Open On Another Workstation By ") + users.join(QStringLiteral(", "))
                    + QStringLiteral("....Can't Delete....."),
                vbOKOnly + vbExclamation);
        return true;
    };
    try {
        if (openElsewhere())
            return false;
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbCritical, QStringLiteral("Velmora"));
        return false;
    }
    if (Msg_Box(QStringLiteral("Are you Sure to Delete ?\r\n\r\nIt Will Delete All Data Of This Company's Year"),
                vbYesNo + vbCritical, QString())
        != vbYes)
        return false;
    // The database goes first and the rows only once it is gone: rows
    // removed over a database that stayed would let a later "Add" of the
    // year bring the deleted books back.
    try {
        Year_Opening_Lock noneOpens(name);
        if (openElsewhere())
            return false;
        Lock_Wait_Limit wait(Server_Conn, Year_Db_Lock_Wait_Seconds);
        Server_Conn.exec(QStringLiteral("Drop Database IF EXISTS ") + name);
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbCritical, QStringLiteral("Velmora"));
        return false;
    }
    try {
        db::Transaction t(Common_Conn);
        db::Recordset years = Common_Conn.execute(QStringLiteral("Select * from myyear where myear = ") + Number(row.myear));
        years.moveFirst();
        if (!years.isEmpty() && years.find(QStringLiteral("cAuto =") + Number(row.cauto)))
            Common_Conn.exec(QStringLiteral("Delete from myyear where autotrno = ") + Number(Int_Of(years.value(QStringLiteral("autotrno")))));
        db::Recordset locks = Common_Conn.execute(QStringLiteral("select * from yearlock where myear = ") + Number(row.myear));
        locks.moveFirst();
        if (!locks.isEmpty() && locks.find(QStringLiteral("comp_code = ") + Number(row.cauto)))
            Common_Conn.exec(QStringLiteral("Delete from yearlock where myear = ") + Number(row.myear)
                             + QStringLiteral(" and comp_code = ") + Number(row.cauto) + QStringLiteral(" limit 1"));
        t.commit();
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbCritical, QStringLiteral("Velmora"));
        return false;
    }
    return true;
}

namespace {

struct Ledger_Spec {
    const char *code;
    const char *name;
    int hideChange;
    const char *flgType; // nullptr: the table's default
    int ctCode;          // 0: the table's default
    const char *column;  // mycomp column keeping the id; nullptr: none
};

// The four hidden ledgers take a group as the others do, so that the final
// accounts list their balances: the TDS deducted by customers is an asset
// (loans and advances), the discount allowed an indirect expense, what the
// journal control account holds waits in suspense, and the profit and loss
// account keeps the result with the reserves.
const Ledger_Spec System_Ledgers[] = {
    {"TDS A/C", "TDS ACCOUNT", -1, nullptr, 12, "tdsauto"},
    {"KASAR A/C", "KASAR ACCOUNT", -1, nullptr, 21, "Kapatauto"},
    {"JVCONTROL", "JV CONTROL ACCOUNT", -1, nullptr, 25, "jvauto"},
    {"PLA/C", "P&L ACCOUNT", -1, nullptr, 2, "plauto"},
    {"CASH A/C", "CASH ACCOUNT", 0, "C", 5, "CashAuto"},
    {"DEPRECIATION A/C", "DEPRECIATION A/C", 0, "O", 17, "DepriAuto"},
    {"CGST A/C", "CGST ACCOUNT", 0, "O", 18, "CGSTAuto"},
    {"SGST A/C", "SGST ACCOUNT", 0, "O", 18, "SGSTAuto"},
    {"IGST A/C", "IGST ACCOUNT", 0, "O", 18, "IGSTAuto"},
    {"CESS A/C", "CESS ACCOUNT", 0, "O", 18, "CessAuto"},
    {"LP", "LOCAL PURCHASE", 0, "O", 15, nullptr},
    {"LS", "LOCAL SALE", 0, "O", 14, nullptr},
};

qint32 Find_Ledger_By_Code(db::Connection &yearConn, const QString &code)
{
    QVariant id = yearConn.scalar(QStringLiteral("select Autotrno from Master where ac_code = '")
                                  + yearConn.escape(code) + QStringLiteral("' order by Autotrno limit 1"));
    return Int_Of(id);
}

bool Ledger_Is(db::Connection &yearConn, qint32 id, const QString &code)
{
    QVariant found = yearConn.scalar(QStringLiteral("select Autotrno from Master where Autotrno = ") + Number(id)
                                     + QStringLiteral(" and ac_code = '") + yearConn.escape(code) + '\'');
    return !Is_Null_Value(found);
}

qint32 Add_Ledger(db::Connection &yearConn, const Ledger_Spec &ledger)
{
    QString columns = QStringLiteral("AC_Code, AC_NAME, Hide_Change, CL_BAL, OP_BAL, Firm_Status");
    QString values = '\'' + yearConn.escape(QLatin1String(ledger.code)) + QStringLiteral("', '")
        + yearConn.escape(QLatin1String(ledger.name)) + QStringLiteral("', ") + Number(ledger.hideChange)
        + QStringLiteral(", 0, 0, 'Company'");
    if (ledger.flgType) {
        columns += QStringLiteral(", FLGTYPE");
        values += QStringLiteral(", '") + QLatin1String(ledger.flgType) + '\'';
    }
    if (ledger.ctCode) {
        columns += QStringLiteral(", CT_CODE");
        values += QStringLiteral(", ") + Number(ledger.ctCode);
    }
    yearConn.exec(QStringLiteral("Insert into Master (") + columns + QStringLiteral(") values (") + values + ')');
    return qint32(yearConn.lastInsertId());
}

qint32 Find_Or_Add_Ledger(db::Connection &yearConn, const Ledger_Spec &ledger)
{
    qint32 id = Find_Ledger_By_Code(yearConn, QLatin1String(ledger.code));
    return id != 0 ? id : Add_Ledger(yearConn, ledger);
}

} // namespace

System_Ledger_Ids Ensure_System_Ledgers(db::Connection &yearConn, qint64 company)
{
    db::Recordset comp = Common_Conn.execute(QStringLiteral("select * from mycomp where AutoTrNo = ") + Number(company));
    if (comp.isEmpty())
        throw std::runtime_error("The company of this year no longer exists");
    System_Ledger_Ids ids;
    qint32 *session[] = {&ids.tds, &ids.kapat, &ids.jv, &ids.pl, nullptr, &ids.depreciation,
                         nullptr, nullptr, nullptr, nullptr};
    for (int i = 0; i < 12; ++i) {
        const Ledger_Spec &ledger = System_Ledgers[i];
        if (!ledger.column) {
            Find_Or_Add_Ledger(yearConn, ledger);
            continue;
        }
        const QString column = QLatin1String(ledger.column);
        const qint32 stored = Int_Of(comp.value(column));
        // The ids are kept per company but the ledgers live per year: a year
        // made empty from the chooser has none of them, so a stored id is
        // trusted only when it names the ledger in this year.
        qint32 id = stored;
        if (id == 0 || !Ledger_Is(yearConn, id, QLatin1String(ledger.code)))
            id = Find_Or_Add_Ledger(yearConn, ledger);
        if (id != stored)
            Common_Conn.exec(QStringLiteral("Update mycomp set ") + column + QStringLiteral(" = ") + Number(id)
                             + QStringLiteral(" where AutoTrNo = ") + Number(company));
        if (session[i])
            *session[i] = id;
    }
    return ids;
}

void Give_System_Ledgers_Groups(db::Connection &yearConn)
{
    for (int i = 0; i < 4; ++i) {
        const Ledger_Spec &ledger = System_Ledgers[i];
        yearConn.exec(QStringLiteral("Update Master set CT_CODE = ") + Number(ledger.ctCode)
                      + QStringLiteral(" where (CT_CODE is null or CT_CODE = 0) and ac_code = '")
                      + yearConn.escape(QLatin1String(ledger.code)) + '\'');
    }
}

void Ensure_Para_Rows(db::Connection &yearConn, qint32 plLedgerId)
{
    const QString inserts[] = {
        QStringLiteral("INSERT INTO PARA (FD_TYPE,NAME,DB_ACC) VALUES ('A','OPENING STOCK',0)"),
        QStringLiteral("INSERT INTO PARA (FD_TYPE,NAME,DB_ACC) VALUES ('B','CLOSING STOCK',0)"),
        QStringLiteral("INSERT INTO PARA (FD_TYPE,NAME,DB_ACC) VALUES ('C','Trading Profit',0)"),
        QStringLiteral("INSERT INTO PARA (FD_TYPE,NAME,DB_ACC) VALUES ('D','P & L',") + Number(plLedgerId) + ')',
        QStringLiteral("INSERT INTO PARA (FD_TYPE,NAME,DB_ACC,CAP_PER) VALUES ('E','CAPITAL A/C',0,100)"),
    };
    const QString types = QStringLiteral("ABCDE");
    db::Recordset para = yearConn.execute(QStringLiteral("SELECT * FROM PARA"));
    for (int i = 0; i < 5; ++i) {
        para.moveFirst();
        if (para.isEmpty() || !para.find(QStringLiteral(" FD_TYPE='") + types[i] + '\''))
            yearConn.exec(inserts[i]);
    }
}

namespace {

// Everything an opening sets, worked out before the session changes.
struct Staged_Session {
    qint32 companyNo = 0;
    QString companyCode, yearLabel, yearDbName, yearStart, yearEnd, postDate, kapatStyle, tdsStyle;
    System_Ledger_Ids ledgers;
    QString name, yearCode, address, address2, phone, email, pan, type, cstNo, gstNo, gstin, tc[6];
    bool hasLock = false, locked = false;
    QString lockUpto;
};

QString Text_Of(const db::Recordset &rs, const char *column)
{
    return rs.text(QLatin1String(column));
}

} // namespace

bool Open_Year(qint64 company, qint32 yearRowId)
{
    Staged_Session s;
    try {
        db::Recordset yearRow = Common_Conn.execute(QStringLiteral("select * from myyear where autotrno = ")
                                                    + Number(yearRowId) + QStringLiteral(" and cauto = ") + Number(company));
        if (yearRow.isEmpty())
            throw std::runtime_error("The chosen year no longer exists");
        const QString cautoText = yearRow.text(QStringLiteral("cauto")).trimmed();
        const int myear = Int_Of(yearRow.value(QStringLiteral("myear")));
        const QString myearText = QString::number(myear);
        s.companyNo = cautoText.toInt();
        s.companyCode = QString::number(Company_Number_Text(s.companyNo).toInt());
        s.yearLabel = myearText + '/' + QString::number(myear + 1).right(2);
        s.yearDbName = QStringLiteral("D") + Company_Number_Text(s.companyNo) + myearText + Db_Suffix;

        db::Connection staged;
        staged.open(Connection_Params(s.yearDbName.trimmed()));
        s.yearStart = QStringLiteral("01/04/") + myearText;
        s.yearEnd = QStringLiteral("31/03/") + QString::number(myear + 1);
        s.postDate = yearRow.text(QStringLiteral("post_dt"));

        db::Recordset comp = Common_Conn.execute(QStringLiteral("select * from mycomp where AutoTrNo = ") + Number(s.companyNo));
        if (comp.isEmpty())
            throw std::runtime_error("The company of this year no longer exists");
        s.kapatStyle = Text_Of(comp, "KapatStyle");
        s.tdsStyle = Text_Of(comp, "TdsStyle");

        // Two workstations opening the same new year at once must not both
        // find its system ledgers and PARA rows missing: the looking and the
        // adding run under one lock per year, taken before the transactions
        // begin, so the second sees what the first committed.
        Year_Opening_Lock oneAtATime(s.yearDbName.trimmed());
        // The ledgers, their ids and the PARA rows go in together or not at all.
        db::Transaction commonWrite(Common_Conn);
        db::Transaction yearWrite(staged);
        s.ledgers = Ensure_System_Ledgers(staged, s.companyNo);
        Give_System_Ledgers_Groups(staged);

        s.name = Text_Of(comp, "Ac_Name");
        s.yearCode = myearText.trimmed().mid(2, 2);
        s.address = Text_Of(comp, "Ac_Add1").trimmed() + ' ' + Text_Of(comp, "Ac_Add2").trimmed();
        s.address2 = Text_Of(comp, "Ac_Add3").trimmed() + ' ' + Text_Of(comp, "Ac_Add4").trimmed();
        s.phone = Text_Of(comp, "Ac_Phone1").trimmed() + ',' + Text_Of(comp, "Ac_Phone2").trimmed();
        s.email = Text_Of(comp, "Ac_Email");
        s.pan = Text_Of(comp, "Pan_No");
        s.type = Text_Of(comp, "Ac_Type");
        s.cstNo = Text_Of(comp, "Cst_No");
        s.gstNo = Text_Of(comp, "Gst_No").trimmed();
        s.gstin = Text_Of(comp, "GSTNo").trimmed();
        for (int i = 0; i < 6; ++i)
            s.tc[i] = comp.text(QStringLiteral("TCNo") + QString::number(i + 1)).trimmed();

        db::Recordset lock = Common_Conn.execute(QStringLiteral("select * from yearlock where myear = ") + myearText);
        lock.moveFirst();
        if (!lock.isEmpty() && lock.find(QStringLiteral("comp_code = ") + Number(s.companyNo))) {
            s.hasLock = true;
            s.locked = Int_Of(lock.value(QStringLiteral("fd_Lock"))) != 0;
            const QVariant upto = lock.value(QStringLiteral("UptoDate"));
            if (Is_Null_Value(upto)) {
                if (s.locked)
                    throw std::runtime_error("The year is locked but its lock has no date");
            } else {
                s.lockUpto = To_Date_Time(upto).date().toString(QStringLiteral("dd/MM/yyyy"));
            }
        }

        Ensure_Para_Rows(staged, s.ledgers.pl);
        yearWrite.commit();
        commonWrite.commit();
        // Still under the year's lock: a workstation deleting the year
        // finds this one in it.
        Note_Session_Year(Common_Conn, Common_Db_Name, Workstation_Key(), User_Name, s.yearDbName.trimmed());
        // Only now does the workstation leave the year it had open: the
        // checked connection becomes Year_Conn and the old one closes.
        Year_Conn.swap(staged);
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbCritical, QStringLiteral("Velmora"));
        return false;
    } catch (const std::exception &e) {
        Msg_Box(QString::fromUtf8(e.what()), vbCritical, QStringLiteral("Velmora"));
        return false;
    }

    Company_No = s.companyNo;
    Company_Code = s.companyCode;
    Year_Label = s.yearLabel;
    Year_Db_Name = s.yearDbName;
    // A message naming one of its tables names the year as the clerk knows it.
    db::Set_Database_Named(s.yearDbName, QStringLiteral("the year %1 of %2").arg(s.yearLabel, Shown_Value(s.name.trimmed())));
    Year_Start_Date = s.yearStart;
    Year_End_Date = s.yearEnd;
    Post_Date = s.postDate;
    Kapat_Style = s.kapatStyle;
    Tds_Style = s.tdsStyle;
    Tds_Ledger_Id = s.ledgers.tds;
    Kapat_Ledger_Id = s.ledgers.kapat;
    Jv_Ledger_Id = s.ledgers.jv;
    Pl_Ledger_Id = s.ledgers.pl;
    Depreciation_Ledger_Id = s.ledgers.depreciation;
    Company_Name = s.name;
    Year_Code = s.yearCode;
    Company_Address = s.address;
    Company_Address2 = s.address2;
    Company_Phone = s.phone;
    Company_Email = s.email;
    Company_Pan = s.pan;
    Company_Type = s.type;
    Company_Cst_No = s.cstNo;
    Company_Gst_No = s.gstNo;
    Company_Gstin = s.gstin;
    for (int i = 0; i < 6; ++i)
        Company_Tc_No[i] = s.tc[i];
    Year_Locked = s.hasLock && s.locked;
    if (s.hasLock && !s.lockUpto.isEmpty())
        Lock_Upto_Date = s.lockUpto;

    Notify_Year_Opened();
    // Edits a workstation left unfinished when it stopped go back first.
    Put_Back_Dead_Edits_Now();
    Register_Dsn(Year_Db_Name, QStringLiteral("C0272002"));
    Register_Dsn(Year_Db_Name, QStringLiteral("VelmoraYear"));
    return true;
}

QString Open_Year_Caption()
{
    return Company_Name.trimmed() + QStringLiteral(" -  Year ") + Year_Start_Date.right(4) + '-'
        + Year_End_Date.right(4) + QStringLiteral("    [  IP - ") + MySql_Server + QStringLiteral("   ]");
}

void Notify_Year_Opened()
{
    if (Opened_Handler())
        Opened_Handler()();
}

void Set_Year_Opened_Handler(Year_Opened_Handler handler)
{
    Opened_Handler() = std::move(handler);
}

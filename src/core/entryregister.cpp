#include "core/entryregister.h"

#include "core/serverlock.h"
#include "platform/msgbox.h"

#include <QDateTime>

#include <optional>

const QString Busy_Message = QStringLiteral("Data Post/Year-End /Ledger Merge /Backup /Restore In Process....Please, Wait");
const QStringList Exclusive_Job_Keys = {QStringLiteral("YearEnd"), QStringLiteral("DataPost"),
                                        QStringLiteral("Restore"), QStringLiteral("Backup")};

namespace {

QString Quoted(db::Connection &conn, const QString &text)
{
    return '\'' + conn.escape(text) + '\'';
}

// The row of the key in a read of locktable, or -1.
int Find_Lock_Row(db::Recordset &locks, const QString &key)
{
    for (int r = 0; r < locks.recordCount(); ++r) {
        locks.setPosition(r);
        if (locks.text(QStringLiteral("FormName")).compare(key, Qt::CaseInsensitive) == 0)
            return r;
    }
    return -1;
}

bool Held(const db::Recordset &locks)
{
    return locks.value(QStringLiteral("fd_lock")).toInt() == 1;
}

void Show_Holder(const db::Recordset &lock)
{
    Msg_Box(Job_Lock_Holder_Message(lock), vbInformation, QStringLiteral("Velmora"));
}

void Name_Lock_Holder_Gone(db::Connection &conn, const QString &key)
{
    try {
        conn.exec(QStringLiteral("Update locktable Set ws_name='' Where FormName=") + Quoted(conn, key));
    } catch (const db::DbError &) {
    }
}

// The computer and program of this workstation go beside its user in the
// lock (a year not yet brought to the current layout has no place for them).
void Name_Lock_Holder(db::Connection &conn, const QString &key)
{
    try {
        conn.exec(QStringLiteral("Update locktable Set ws_name=") + Quoted(conn, Workstation_Label())
                  + QStringLiteral(" Where FormName=") + Quoted(conn, key));
    } catch (const db::DbError &) {
    }
}

} // namespace

QString Job_Lock_Holder_Message(const db::Recordset &lock)
{
    const QString user = lock.text(QStringLiteral("mUser"));
    const QString where = lock.fieldIndex(QStringLiteral("ws_name")) >= 0 ? lock.text(QStringLiteral("ws_name")).trimmed() : QString();
    QString message = QStringLiteral("Sorry.... ") + user + QStringLiteral(" Exists in the Same Entry !!!");
    if (!where.isEmpty())
        message += '\r' + (user.trimmed().isEmpty() ? QStringLiteral("Another user") : user.trimmed())
            + QStringLiteral(" has it open on ") + where + '.';
    return message;
}

bool Is_Exclusive_Job_Key(const QString &key)
{
    for (const QString &job : Exclusive_Job_Keys)
        if (job.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

Entry_Gate::Entry_Gate(db::Connection &conn, int waitSeconds)
    : Server_Lock(conn, Server_Lock_Name(conn, QStringLiteral("exclusive jobs")), waitSeconds)
{
}

qint64 Entry_Register_Count(db::Connection &conn)
{
    const Entry_Gate gate(conn);
    return conn.scalar(QStringLiteral("select count(*) from EntryTable")).toLongLong();
}

bool Enter_Entry_Form(const QString &key, db::Connection &conn)
{
    // The check and the register row are one step against the jobs: a job
    // that takes its lock either sees this row or is seen here.
    std::optional<Entry_Gate> gate;
    try {
        gate.emplace(conn);
    } catch (const db::DbError &) {
        // Only an exclusive job holds the gate for long.
        return false;
    }
    try {
        db::Recordset locks = conn.execute(QStringLiteral("select * from locktable order by formname"));
        if (!locks.isEmpty()) {
            for (const QString &job : Exclusive_Job_Keys) {
                if (Find_Lock_Row(locks, job) >= 0 && Held(locks))
                    return false;
            }
        }
        db::Transaction tx(conn);
        conn.exec(QStringLiteral("Insert Into ENTRYTABLE (MUSER,form,EDATE) values (") + Quoted(conn, User_Name) + ','
                  + Quoted(conn, key) + ','
                  + Quoted(conn, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))) + ')');
        qint64 id = conn.scalar(QStringLiteral("select last_insert_id()")).toLongLong();
        conn.exec(QStringLiteral("Update ENTRYTABLE Set User_NO=") + Quoted(conn, User_Name + QString::number(id))
                  + QStringLiteral(" Where Id=") + QString::number(id));
        tx.commit();
        Entry_Row_Id = id;
    } catch (const db::DbError &) {
        // The window opens all the same; the register only informs the jobs.
    }
    return true;
}

void Leave_Entry_Form(const QString &, db::Connection &conn)
{
    // By the row's own id: the name and id run together cannot tell "AB"+12
    // from "AB1"+2.
    try {
        db::Transaction tx(conn);
        conn.exec(QStringLiteral("Delete From ENTRYTABLE Where Id=") + QString::number(Entry_Row_Id)
                  + QStringLiteral(" And MUSER=") + Quoted(conn, User_Name));
        tx.commit();
    } catch (const db::DbError &) {
    }
}

bool Lock_Form_Entry(const QString &key, db::Connection &conn)
{
    try {
        // The exclusive jobs keep each other out: a rebuild under a restore,
        // or a year end over a rebuild, would work on books being rewritten.
        // Whether another is held and taking this one are one step across
        // every workstation.
        std::optional<Entry_Gate> jobs;
        if (Is_Exclusive_Job_Key(key)) {
            try {
                jobs.emplace(conn);
            } catch (const db::DbError &e) {
                Msg_Box(e.text(), vbInformation, QStringLiteral("Velmora"));
                return true;
            }
            QStringList others;
            for (const QString &job : Exclusive_Job_Keys)
                if (job.compare(key, Qt::CaseInsensitive) != 0)
                    others << Quoted(conn, job);
            db::Recordset held = conn.execute(QStringLiteral("Select * From locktable Where fd_lock = 1 And FormName In (")
                                              + others.join(',') + QStringLiteral(") order by formname"));
            if (!held.isEmpty()) {
                held.moveFirst();
                Show_Holder(held);
                return true;
            }
        }
        db::Recordset locks = conn.execute(QStringLiteral("select * from locktable order by formname"));
        if (locks.isEmpty() || Find_Lock_Row(locks, key) < 0)
            return false;
        // One statement takes the lock only while it is free, so two
        // workstations can never both hold it.
        qint64 taken = 0;
        {
            db::Transaction tx(conn);
            taken = conn.exec(QStringLiteral("Update locktable Set mUser=") + Quoted(conn, User_Name)
                              + QStringLiteral(", Ldate=")
                              + Quoted(conn, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")))
                              + QStringLiteral(", fd_lock=1 Where FormName=") + Quoted(conn, key)
                              + QStringLiteral(" And Not (fd_lock <=> 1)"));
            if (taken > 0)
                Name_Lock_Holder(conn, key);
            tx.commit();
        }
        if (taken > 0)
            return false;
        db::Recordset holder = conn.execute(QStringLiteral("Select * From locktable Where FormName=") + Quoted(conn, key));
        if (holder.isEmpty())
            Msg_Box(QStringLiteral("Sorry....Another User Exists in Same Entry"), vbInformation, QStringLiteral("Velmora"));
        else
            Show_Holder(holder);
        return true;
    } catch (const db::DbError &) {
        return false;
    }
}

void Unlock_Form_Entry(const QString &key, db::Connection &conn)
{
    try {
        db::Transaction tx(conn);
        conn.exec(QStringLiteral("Update locktable Set mUser='', Ldate=Null, fd_lock=0 Where FormName=")
                  + Quoted(conn, key));
        Name_Lock_Holder_Gone(conn, key);
        tx.commit();
    } catch (const db::DbError &) {
    }
}

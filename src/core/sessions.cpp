/*
 * Keeps a register of running programs in WsSession and tells the live ones from the ended by a
 * named server lock. A run takes its lock, then writes its row, then notes its user and year as
 * they change. A row whose lock nobody holds belongs to a run that ended, however it ended, since
 * the server frees a lock with its connection. Cleaning up collects those keys, deletes the
 * scratch rows they own in the common and year databases, and takes them off the register last.
 */
#include "core/sessions.h"

#include "core/session.h"

#include <QCryptographicHash>

namespace {

const int Longest_Lock_Name = 64;

QString Name(const QString &name)
{
    // A backtick inside the name is doubled, so a`b becomes `a``b` and cannot end the quoting
    // early.
    QString n = name;
    return QLatin1Char('`') + n.replace(QLatin1Char('`'), QStringLiteral("``")) + QLatin1Char('`');
}

QString Quoted(const db::Connection &conn, const QString &text)
{
    return QLatin1Char('\'') + conn.escape(text) + QLatin1Char('\'');
}

QString Session_Table(const QString &commonDb)
{
    // With no database given, the bare name is looked up in the connection's current database.
    return commonDb.isEmpty() ? Name(QStringLiteral("WsSession")) : Name(commonDb) + QStringLiteral(".") + Name(QStringLiteral("WsSession"));
}

} // namespace

QString Workstation_Lock_Name(const QString &key)
{
    const QString prefix = QStringLiteral("velmora_ws_");
    // The prefix is 11 characters, so a 36-character key from Workstation_Key gives 47 and stays
    // readable; only keys over 53 are replaced by their digest. Holder and asker both come through
    // here and so agree on the name.
    if (prefix.size() + key.size() <= Longest_Lock_Name)
        return prefix + key;
    return prefix + QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex());
}

// One connection holds the lock for the whole run, the common one by preference. Another
// connection takes it only when the common one is closed or does not hold it.
void Hold_Workstation_Lock(db::Connection &conn, const QString &key)
{
    const QString name = Workstation_Lock_Name(key);
    // Asking the common connection also opens again a session the server
    // dropped, which takes the lock back before a year connection could.
    if (&conn != &Common_Conn && Common_Conn.isOpen() && Common_Conn.holdsLock(name))
        return;
    conn.holdLock(name);
}

void Hold_Workstation_Session(db::Connection &conn, const QString &commonDb, const QString &key, bool createTable)
{
    if (createTable) {
        if (const schema::Table_Def *def = schema::Find_Table(QStringLiteral("WsSession"))) {
            QString create = schema::Create_Table_Sql(*def);
            create.replace(QStringLiteral("CREATE TABLE `WsSession`"),
                           QStringLiteral("CREATE TABLE IF NOT EXISTS ") + Session_Table(commonDb));
            conn.exec(create);
        }
    }
    // The lock before the row: a registered key whose lock is free is
    // always an ended run, never one still starting.
    Hold_Workstation_Lock(conn, key);
    conn.exec(QStringLiteral("INSERT IGNORE INTO ") + Session_Table(commonDb) + QStringLiteral(" (WsKey, Started) VALUES (")
              + Quoted(conn, key) + QStringLiteral(", NOW())"));
    // The run has no year open yet: the row of the key's earlier run, when
    // nobody cleared it, still names that run's year and user.
    Note_Session_Year(conn, commonDb, key, QString(), QString());
}

bool Workstation_Session_Live(db::Connection &conn, const QString &key)
{
    // IS_USED_LOCK gives the holder's connection id, or NULL when the lock is free, so any
    // connection can ask without trying to take the lock.
    return !conn.scalar(QStringLiteral("SELECT IS_USED_LOCK(") + Quoted(conn, Workstation_Lock_Name(key)) + ')').isNull();
}

namespace {

// A common database made before the session table kept the open year: the
// table or its columns are missing until Update Database adds them.
bool Older_Session_Table(const db::DbError &e)
{
    // Callers read true as "nothing recorded" and carry on; other errors, such as a lost
    // connection, are still raised.
    return e.kind() == db::ErrorKind::NoSuchTable || e.code() == 1054 /* unknown column */;
}

} // namespace

// Changes an existing row only: a key not yet registered by Hold_Workstation_Session is left
// unrecorded without an error.
void Note_Session_Year(db::Connection &conn, const QString &commonDb, const QString &key, const QString &user,
                       const QString &yearDb)
{
    try {
        conn.exec(QStringLiteral("UPDATE ") + Session_Table(commonDb) + QStringLiteral(" SET UserName = ") + Quoted(conn, user)
                  + QStringLiteral(", YearDb = ") + Quoted(conn, yearDb) + QStringLiteral(" WHERE WsKey = ") + Quoted(conn, key));
    } catch (const db::DbError &e) {
        if (!Older_Session_Table(e))
            throw;
    }
}

QStringList Users_In_Year(db::Connection &conn, const QString &commonDb, const QString &yearDb, const QString &ownKey)
{
    QStringList users;
    try {
        db::Recordset rs = conn.execute(QStringLiteral("SELECT WsKey, UserName FROM ") + Session_Table(commonDb)
                                        + QStringLiteral(" WHERE YearDb = ") + Quoted(conn, yearDb) + QStringLiteral(" AND WsKey <> ")
                                        + Quoted(conn, ownKey) + QStringLiteral(" ORDER BY Started, WsKey"));
        // The row alone proves nothing, because a run that broke off leaves its year behind; its
        // lock decides. A user at two workstations is listed twice.
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            if (Workstation_Session_Live(conn, rs.text(QStringLiteral("WsKey"))))
                users << rs.text(QStringLiteral("UserName")).trimmed();
    } catch (const db::DbError &e) {
        if (!Older_Session_Table(e))
            throw;
    }
    return users;
}

// The caller's own key is not left out of the query: only its held lock keeps it off the list.
QStringList Ended_Sessions(db::Connection &conn, const QString &commonDb)
{
    QStringList keys;
    try {
        db::Recordset rs = conn.execute(QStringLiteral("SELECT WsKey FROM ") + Session_Table(commonDb));
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            keys << rs.text(QStringLiteral("WsKey"));
    } catch (const db::DbError &e) {
        // Just the missing table is forgiven here, since this query reads no column that an older
        // table could lack.
        if (e.kind() == db::ErrorKind::NoSuchTable)
            return {};
        throw;
    }
    QStringList ended;
    for (const QString &key : keys)
        if (!Workstation_Session_Live(conn, key))
            ended << key;
    return ended;
}

qint64 Clear_Session_Rows(db::Connection &conn, const QString &database, schema::Kind kind, const QStringList &ended)
{
    // Besides saving work, this avoids "IN ()", which the server rejects as a syntax error.
    if (ended.isEmpty())
        return 0;
    QStringList values;
    for (const QString &key : ended)
        values << Quoted(conn, key);
    qint64 removed = 0;
    for (const schema::Table_Def &table : schema::Owned_Tables(kind)) {
        try {
            removed += conn.exec(QStringLiteral("DELETE FROM ") + Name(database) + '.' + Name(table.name)
                                 + QStringLiteral(" WHERE WsKey IN (") + values.join(',') + ')');
        } catch (const db::DbError &e) {
            // A table this database does not have holds no rows to clear, so the loop goes on to
            // the next one.
            if (e.kind() != db::ErrorKind::NoSuchTable)
                throw;
        }
    }
    return removed;
}

void Clear_Ended_Sessions(db::Connection &conn, const QString &commonDb, const QString &suffix)
{
    const QStringList ended = Ended_Sessions(conn, commonDb);
    if (ended.isEmpty())
        return;
    QStringList years;
    db::Recordset rs = conn.execute(QStringLiteral("SHOW DATABASES LIKE '%") + conn.escape(suffix) + '\'');
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const QString name = db::Recordset::toText(rs.value(0));
        // The common database may end in the suffix too; it is cleared separately, with its own
        // kind of tables.
        if (name.compare(commonDb, Qt::CaseInsensitive) != 0)
            years << name;
    }
    Clear_Session_Rows(conn, commonDb, schema::Kind::Common, ended);
    for (const QString &year : years)
        Clear_Session_Rows(conn, year, schema::Kind::Year, ended);
    QStringList values;
    for (const QString &key : ended)
        values << Quoted(conn, key);
    // The register rows go last: if a delete above raises an error, the keys are still registered
    // and the next call finds them again.
    conn.exec(QStringLiteral("DELETE FROM ") + Session_Table(commonDb) + QStringLiteral(" WHERE WsKey IN (") + values.join(',') + ')');
}

/*
 * Builds lock names from a database and a subject, and holds such a lock on the server from
 * GET_LOCK in the constructor to RELEASE_LOCK in the destructor, both on one connection.
 */
#include "core/serverlock.h"

#include <QCryptographicHash>

namespace {

const int Longest_Name = 64;

QString Quoted(const db::Connection &conn, const QString &text)
{
    return '\'' + conn.escape(text) + '\'';
}

} // namespace

QString Server_Lock_Name(const db::Connection &conn, const QString &what)
{
    return Server_Lock_Name_In(conn.databaseName(), what);
}

QString Server_Lock_Name_In(const QString &database, const QString &what)
{
    // Lowered before the length test, so spellings that differ only in case share a digest too;
    // "Acc" and "Bill" give "velmora.acc.bill", 16 characters, kept whole.
    const QString name = QStringLiteral("velmora.") + database.toLower() + '.' + what.toLower();
    if (name.size() <= Longest_Name)
        return name;
    return QStringLiteral("velmora.")
        + QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex());
}

Server_Lock::Server_Lock(db::Connection &conn, const QString &name, int waitSeconds) : m_conn(conn), m_name(name)
{
    const QVariant got = conn.scalar(QStringLiteral("SELECT GET_LOCK(") + Quoted(conn, name) + ','
                                     + QString::number(waitSeconds) + ')');
    // GET_LOCK gives 1 when taken, 0 when the wait ran out and NULL on an error; after this throw
    // the destructor does not run.
    if (!got.isValid() || got.isNull() || got.toInt() != 1)
        throw db::DbError(db::ErrorKind::Other, 0,
                          QStringLiteral("Another workstation is saving the same entry. Please try again."));
}

Server_Lock::~Server_Lock()
{
    try {
        m_conn.scalar(QStringLiteral("SELECT RELEASE_LOCK(") + Quoted(m_conn, m_name) + ')');
    } catch (...) {
        // A connection that has gone has let the lock go with it.
    }
}

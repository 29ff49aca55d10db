#include "platform/namedlock.h"

#include <QCryptographicHash>

namespace db {

namespace {

// The server refuses names longer than 64 characters: a long one is made
// short by its digest, so that it still names one thing only.
QString Lock_Name(const QString &name)
{
    if (name.size() <= 64)
        return name;
    return name.left(24)
        + QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5).toHex());
}

} // namespace

Named_Lock::Named_Lock(Connection &conn, const QString &name, int timeoutSeconds, const QString &busyText)
    : m_conn(conn), m_name(Lock_Name(name))
{
    const QVariant got = m_conn.scalar(QStringLiteral("SELECT GET_LOCK('") + m_conn.escape(m_name) + QStringLiteral("', ")
                                       + QString::number(timeoutSeconds) + ')');
    if (got.toInt() != 1)
        throw DbError(ErrorKind::Other, 0, busyText);
}

Named_Lock::~Named_Lock()
{
    try {
        if (m_conn.isOpen())
            m_conn.exec(QStringLiteral("DO RELEASE_LOCK('") + m_conn.escape(m_name) + QStringLiteral("')"));
    } catch (const DbError &) {
    }
}

} // namespace db

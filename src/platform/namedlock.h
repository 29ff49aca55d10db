#pragma once
// A server-wide lock of a name (GET_LOCK), for steps that two workstations
// must not run side by side: the second waits until the first has finished,
// and then sees what the first wrote.

#include "platform/db.h"

#include <QString>

namespace db {

class Named_Lock {
public:
    // Takes the lock, waiting at most timeoutSeconds. When it stays taken
    // raises DbError with busyText. A connection may take the same name
    // again while it holds it; each taking is given back on its own.
    Named_Lock(Connection &conn, const QString &name, int timeoutSeconds, const QString &busyText);
    // Gives the lock back; a lost connection has given it back already.
    ~Named_Lock();
    Named_Lock(const Named_Lock &) = delete;
    Named_Lock &operator=(const Named_Lock &) = delete;

private:
    Connection &m_conn;
    QString m_name;
};

} // namespace db

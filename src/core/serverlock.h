#pragma once
// Locks named on the database server. Each is held by one connection at a
// time, so a check and the write that depends on it (is this code free? then
// take it) run as one step across every workstation of the server.

#include "platform/db.h"

#include <QString>

// The name of the lock on something of the connection's database; the
// server takes at most 64 characters, so a longer name is shortened to a
// digest of itself.
QString Server_Lock_Name(const db::Connection &conn, const QString &what);
// The same for something of the database named.
QString Server_Lock_Name_In(const QString &database, const QString &what);

// Held from construction to destruction (or until the connection ends). Take
// it before the transaction it guards begins and let the transaction end
// first, so the next holder reads what this one committed.
class Server_Lock {
public:
    // Waits up to waitSeconds for another holder; raises a DbError when the
    // lock cannot be had.
    Server_Lock(db::Connection &conn, const QString &name, int waitSeconds = 30);
    ~Server_Lock();
    Server_Lock(const Server_Lock &) = delete;
    Server_Lock &operator=(const Server_Lock &) = delete;

private:
    db::Connection &m_conn;
    QString m_name;
};

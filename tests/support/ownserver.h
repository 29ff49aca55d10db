#pragma once
// A server of a test's own, for a test that stops and starts its server
// again: the tests' server serves every test program at once. It listens on
// 127.0.0.1 and the tests' server's port + 203 (Own_Server_Port), keeps its
// data in the scratch folder, is set as scripts/db --test sets the tests'
// server, and its account, the program's (Program_Account, password
// velmora), holds every right on it. It is stopped, and its folder
// removed, when the object goes.

#include "platform/db.h"

#include <QString>

namespace test {

int Own_Server_Port();

// The account of such a server, on the port given.
db::ConnectionParams Own_Server_Params(int port, const QString &database = QString());

class Own_Server {
public:
    // Made and started: error() says why not, "" once it answers.
    Own_Server();
    ~Own_Server();
    Own_Server(const Own_Server &) = delete;
    Own_Server &operator=(const Own_Server &) = delete;

    QString error() const { return m_error; }
    int port() const { return m_port; }
    db::ConnectionParams params(const QString &database = QString()) const { return Own_Server_Params(m_port, database); }

    // Stopped, each session ending as in any restart, and started again;
    // false (error() says why) when it does not answer again.
    bool restart();

private:
    bool run(const QString &script);
    QString m_folder;
    int m_port = 0;
    QString m_error;
};

} // namespace test

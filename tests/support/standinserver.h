#pragma once
// Whatever takes a database server's port while the server is stopped: it
// greets a client as a MariaDB server does (handshake v10, offering
// mysql_native_password), and on the client's login answers with a switch
// to the login method it names (an auth switch request), then keeps what the
// client sends after the switch. A client that hands over its password
// there has given it to whoever listens.
//
// Or one that lets every login in and answers every statement as done, but
// answers the statements it chooses with a request for a workstation file
// of its choosing (as a server asks for the file of LOAD DATA LOCAL INFILE),
// and keeps what the client sends for it.

#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace test {

// A request for a workstation file, and what came for it.
struct File_Request {
    QByteArray statement; // the one it answered
    QByteArray asked;     // the file's name
    QByteArray received;  // every byte the client sent for it
};

class Stand_In_Server {
public:
    // The file asked for in answer to a statement; empty, none.
    using File_Asker = std::function<QByteArray(const QByteArray &statement)>;

    // Listens on a port of its own on 127.0.0.1; `data` goes with the switch
    // (a dialog's prompt), a scramble of its own when empty.
    explicit Stand_In_Server(const QByteArray &method, const QByteArray &data = {});
    // Refuses every connection as a server does before its greeting (no
    // connection left, this machine blocked): the error `code` with `text`.
    Stand_In_Server(unsigned short code, const QByteArray &text);
    // Lets every login in; asks for the files `ask` names.
    explicit Stand_In_Server(File_Asker ask);
    ~Stand_In_Server();
    Stand_In_Server(const Stand_In_Server &) = delete;
    Stand_In_Server &operator=(const Stand_In_Server &) = delete;
    QString port() const { return QString::number(m_port); }
    // The socket file it listens on as well, as a server of this machine
    // does for clients that name it localhost ("" when none could be made).
    QString socketPath() const { return m_socketPath; }

    // The logins that reached the switch, and what each client sent after it
    // (empty: nothing, the connection closed or silent); a login under way
    // is waited for.
    int switched() const;
    std::vector<QByteArray> afterSwitch() const;
    // How many of the clients' answers to the switch hold `password`.
    int passwordsCaptured(const QByteArray &password) const;
    // The files asked for, in order, and what came for each; a session
    // under way is waited for.
    std::vector<File_Request> fileRequests() const;

private:
    void Run();
    void Serve(int client);
    void Answer_Statements(int client);
    // Waits (under lock) until no login is under way.
    void Settle(std::unique_lock<std::mutex> &lock) const;

    void Listen();

    QByteArray m_method;
    QByteArray m_data;
    unsigned short m_refusal = 0;
    QByteArray m_refusalText;
    int m_listen = -1;
    unsigned short m_port = 0;
    int m_socketListen = -1;
    QString m_socketPath;
    mutable std::mutex m_guard;
    mutable std::condition_variable m_settled;
    bool m_serving = false;
    int m_switched = 0;
    std::vector<QByteArray> m_after;
    File_Asker m_ask;
    std::vector<File_Request> m_requests;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace test

#pragma once
// A network between the program and the tests' server that can fail the way
// a real one does: a connection cut before a statement reaches the server,
// or after it reached it and before its answer came back, and a server that
// cannot be reached for a while.

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace test {

class Server_Proxy {
public:
    // Listens on a port of its own on 127.0.0.1 and passes every connection
    // on to the server at serverPort.
    explicit Server_Proxy(unsigned short serverPort);
    ~Server_Proxy();
    Server_Proxy(const Server_Proxy &) = delete;
    Server_Proxy &operator=(const Server_Proxy &) = delete;
    QString port() const { return QString::number(m_port); }

    // The next statement whose text holds `text` never reaches the server:
    // its connection is cut, and the server ends the session (and rolls its
    // transaction back).
    void cutBefore(const QByteArray &text);
    // The next statement whose text holds `text` waits until `kill` has run
    // (in the proxy's thread: it ends the session from another connection,
    // as KILL CONNECTION does), then goes on to the server.
    void killBefore(const QByteArray &text, std::function<void()> kill);
    // The next statement whose text holds `text` reaches the server, and its
    // connection is cut `pause` later, before the answer gets back.
    void cutAfter(const QByteArray &text, std::chrono::milliseconds pause = std::chrono::milliseconds(300));
    // Whether the statement of cutBefore or cutAfter has been met.
    bool cut() const { return m_cut; }
    // New connections are closed at once, as by a server that is down.
    std::atomic<bool> refuseNew{false};

private:
    struct Pair {
        int client, server;
        bool muted = false; // the server's answers no longer pass
        std::chrono::steady_clock::time_point cutAt{};
    };
    void Run();
    void Accept();
    // True when the pair is to be cut now, before the chunk goes on.
    bool Inspect(Pair &pair, const char *data, size_t size);

    int m_listen = -1;
    unsigned short m_port = 0;
    unsigned short m_serverPort = 0;
    std::vector<Pair> m_pairs;
    std::mutex m_guard; // the statement looked for
    QByteArray m_text;
    bool m_after = false;
    std::function<void()> m_kill;
    std::chrono::milliseconds m_pause{0};
    std::atomic<bool> m_cut{false};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace test

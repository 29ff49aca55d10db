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

// A socket listening on a port the system chose on 127.0.0.1, that port
// given back in `port`: where the tests' stand-ins and proxies wait.
int Listen_On_Loopback(unsigned short &port, int backlog = 16);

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
    // connection is cut `pause` later, before the answer gets back. With
    // `then`, the connection is cut as soon as the server has answered and
    // `then` has run (in the proxy's thread): something another workstation
    // does between the server's answer and the client's learning of the cut.
    void cutAfter(const QByteArray &text, std::chrono::milliseconds pause = std::chrono::milliseconds(300),
                  std::function<void()> then = {});
    // The next statement whose text holds `text` is held back and its
    // connection cut on the client's side at once, while the server's side
    // stays open: the statement reaches the server `delay` later (a network
    // that delivers it late), or never with Never, the session then waiting
    // on the server until it is ended there. Once the server has answered it,
    // `then` runs (in the proxy's thread) and the server's side is closed.
    static constexpr std::chrono::milliseconds Never{-1};
    void cutLate(const QByteArray &text, std::chrono::milliseconds delay, std::function<void()> then = {});
    // The server goes away as soon as it has answered the next statement
    // holding `text`: the answer reaches the client, then every connection
    // is cut and new ones are refused (refuseNew, until the test clears it),
    // as when the server is killed or restarts right after a COMMIT.
    void downAfter(const QByteArray &text);
    // The server goes away now, while no statement is on its way: every
    // connection is cut and new ones are refused until refuseNew is cleared.
    void down();
    // The cut armed last applies only once a statement holding `text` has
    // gone by: a cut at one COMMIT among the several an action sends.
    void onlyAfter(const QByteArray &text);
    // Whether the statement of cutBefore, cutAfter or cutLate has been met.
    bool cut() const { return m_cut; }
    // Whether the statement cutLate held back has reached the server, and
    // whether its answer has come.
    bool delivered() const { return m_delivered; }
    bool answered() const { return m_answered; }
    // New connections are closed at once, as by a server that is down.
    std::atomic<bool> refuseNew{false};
    // A cut the server never hears of (a cable pulled, no word on the
    // wire): the server's side of a cut connection stays open, its session
    // idle on the server, until the proxy ends.
    std::atomic<bool> serverUnaware{false};

private:
    struct Pair {
        int client, server; // client -1: cut on the client's side only
        bool muted = false; // the server's answers no longer pass
        std::chrono::steady_clock::time_point cutAt{};
        std::function<void()> then; // runs once the server has answered
        QByteArray held;            // a statement on its way late
        bool never = false;         // ... that never arrives
        bool awaiting = false;      // ... that has arrived, its answer awaited
        bool cutNow = false;        // ends as a cut, not as the client's own close
        bool downAfter = false;     // the server goes once this pair's answer has passed
        std::chrono::steady_clock::time_point sendAt{};
    };
    enum class Verdict { Pass, Cut, Held };
    // A new cut at the next statement holding `text`, in place of any armed
    // before (under m_guard).
    void Arm(const QByteArray &text);
    void Run();
    void Accept();
    // What becomes of the chunk the client sent: passed on, the pair cut
    // before it goes on, or held back (cutLate).
    Verdict Inspect(Pair &pair, const char *data, size_t size);
    // A pair that ends: both sides closed, or with serverUnaware and a cut,
    // the client's only.
    void End_Pair(const Pair &pair);

    int m_listen = -1;
    unsigned short m_port = 0;
    unsigned short m_serverPort = 0;
    std::vector<Pair> m_pairs;
    std::vector<int> m_unaware; // servers' sides of cuts they never heard of
    std::mutex m_guard; // the statement looked for
    QByteArray m_text;
    QByteArray m_gate; // onlyAfter's
    bool m_after = false;
    bool m_late = false;
    bool m_down = false;
    std::function<void()> m_kill;
    std::function<void()> m_then;
    std::chrono::milliseconds m_pause{0};
    std::atomic<bool> m_cut{false};
    std::atomic<bool> m_delivered{false};
    std::atomic<bool> m_answered{false};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_downNow{false};
    std::thread m_thread;
};

} // namespace test

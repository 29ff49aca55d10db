/*
 * Passes bytes between clients and the tests' server from one thread, and breaks the traffic at a
 * chosen statement. A test arms one fault under m_guard; the thread's loop shows each chunk from a
 * client to the inspection, which matches the text and marks the pair of sockets or says what to
 * do with the chunk. The loop then carries out the marks: dropping answers, sending late, or
 * closing. The pairs belong to that thread until it is joined, and tests learn of progress through
 * the atomic flags.
 */
#include "support/netproxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace test {

namespace {

// A client's statement: a packet of the protocol (three bytes of length, one
// of sequence) whose command is COM_QUERY.
constexpr unsigned char Com_Query = 3;

void Close_Side(int fd)
{
    // A pair whose client's side was closed early holds -1 there.
    if (fd < 0)
        return;
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

void Close_Pair(int client, int server)
{
    Close_Side(client);
    Close_Side(server);
}

} // namespace

int Listen_On_Loopback(unsigned short &port, int backlog)
{
    const int listening = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listening, reinterpret_cast<sockaddr *>(&a), sizeof a);
    ::listen(listening, backlog);
    socklen_t len = sizeof a;
    ::getsockname(listening, reinterpret_cast<sockaddr *>(&a), &len);
    // The address was bound with port 0, so the real port is known only after getsockname.
    port = ntohs(a.sin_port);
    return listening;
}

Server_Proxy::Server_Proxy(unsigned short serverPort) : m_serverPort(serverPort)
{
    m_listen = Listen_On_Loopback(m_port);
    // Started last, since the loop uses the listening socket from its first round.
    m_thread = std::thread([this] { Run(); });
}

Server_Proxy::~Server_Proxy()
{
    m_stop = true;
    // Joined before the sockets are closed, because the loop may still be using them and the list
    // of pairs. An idle loop sees the flag within about 20 ms, its poll's timeout.
    m_thread.join();
    for (const Pair &p : m_pairs)
        Close_Pair(p.client, p.server);
    for (int server : m_unaware)
        Close_Side(server);
    ::close(m_listen);
}

void Server_Proxy::End_Pair(const Pair &pair)
{
    // The pair stays in m_pairs: the caller has to erase it, or its closed descriptors would be
    // polled again.
    if (pair.cutNow && serverUnaware) {
        Close_Side(pair.client);
        m_unaware.push_back(pair.server);
        return;
    }
    Close_Pair(pair.client, pair.server);
}

void Server_Proxy::Arm(const QByteArray &text)
{
    m_text = text;
    // Arming drops the gate too, so onlyAfter has to be called after the method that arms the cut.
    // The caller already holds m_guard, which cannot be locked twice by one thread.
    m_gate.clear();
    m_after = false;
    m_late = false;
    m_down = false;
    m_kill = nullptr;
    m_then = nullptr;
    m_cut = false;
}

void Server_Proxy::cutBefore(const QByteArray &text)
{
    std::lock_guard<std::mutex> lock(m_guard);
    Arm(text);
}

void Server_Proxy::killBefore(const QByteArray &text, std::function<void()> kill)
{
    std::lock_guard<std::mutex> lock(m_guard);
    Arm(text);
    m_kill = std::move(kill);
}

void Server_Proxy::cutAfter(const QByteArray &text, std::chrono::milliseconds pause, std::function<void()> then)
{
    std::lock_guard<std::mutex> lock(m_guard);
    Arm(text);
    m_after = true;
    m_then = std::move(then);
    m_pause = pause;
}

void Server_Proxy::cutLate(const QByteArray &text, std::chrono::milliseconds delay, std::function<void()> then)
{
    std::lock_guard<std::mutex> lock(m_guard);
    Arm(text);
    m_late = true;
    m_then = std::move(then);
    // The one field m_pause serves both as cutAfter's pause and as this delay; a negative value
    // means the statement is never sent.
    m_pause = delay;
    m_delivered = false;
    m_answered = false;
}

void Server_Proxy::downAfter(const QByteArray &text)
{
    std::lock_guard<std::mutex> lock(m_guard);
    Arm(text);
    m_down = true;
}

void Server_Proxy::down()
{
    // Set before the cut, so that a client connecting again at once is refused.
    refuseNew = true;
    m_downNow = true;
    // Waits until the loop has closed the pairs, so it must not be called from a callback in the
    // proxy's thread, which would wait for itself.
    while (m_downNow)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void Server_Proxy::onlyAfter(const QByteArray &text)
{
    std::lock_guard<std::mutex> lock(m_guard);
    m_gate = text;
}

Server_Proxy::Verdict Server_Proxy::Inspect(Pair &pair, const char *data, size_t size)
{
    std::lock_guard<std::mutex> lock(m_guard);
    // Four bytes of header come first, so the command is byte 4 and the statement's text starts at
    // byte 5.
    if (m_text.isEmpty() || size < 5 || static_cast<unsigned char>(data[4]) != Com_Query)
        return Verdict::Pass;
    const QByteArray statement = QByteArray::fromRawData(data + 5, qsizetype(size - 5));
    if (!m_gate.isEmpty()) {
        if (statement.contains(m_gate))
            m_gate.clear();
        // The statement that opens the gate passes even if it holds m_text as well; matching
        // starts with the next one.
        return Verdict::Pass;
    }
    if (!statement.contains(m_text))
        return Verdict::Pass;
    // Emptied so that one arming meets one statement; later ones pass until a test arms again.
    m_text.clear();
    m_cut = true;
    if (m_kill) {
        // Runs with m_guard held, so `kill` must not call a method that arms. The statement goes
        // on only after it returns.
        m_kill();
        m_kill = nullptr;
        return Verdict::Pass;
    }
    if (m_down) {
        pair.downAfter = true;
        return Verdict::Pass;
    }
    if (m_late) {
        // A copy, as `data` points into the loop's buffer, which is gone by the time the statement
        // is sent.
        pair.held = QByteArray(data, qsizetype(size));
        pair.never = m_pause < std::chrono::milliseconds(0);
        pair.sendAt = std::chrono::steady_clock::now() + (pair.never ? std::chrono::milliseconds(0) : m_pause);
        pair.then = std::move(m_then);
        m_then = nullptr;
        return Verdict::Held;
    }
    if (!m_after)
        return Verdict::Cut;
    pair.muted = true;
    pair.cutAt = std::chrono::steady_clock::now() + m_pause;
    pair.then = std::move(m_then);
    m_then = nullptr;
    return Verdict::Pass;
}

void Server_Proxy::Run()
{
    while (!m_stop) {
        if (m_downNow) {
            for (Pair &p : m_pairs) {
                p.cutNow = true;
                End_Pair(p);
            }
            m_pairs.clear();
            // Cleared only after the pairs are gone, as this releases the thread waiting in
            // down().
            m_downNow = false;
        }
        const auto now = std::chrono::steady_clock::now();
        for (size_t i = 0; i < m_pairs.size();) {
            Pair &p = m_pairs[i];
            if (!p.held.isEmpty() && !p.never && now >= p.sendAt) {
                // The late statement reaches the server at last.
                const bool sent = ::write(p.server, p.held.constData(), size_t(p.held.size())) == p.held.size();
                p.held.clear();
                p.awaiting = sent;
                m_delivered = sent;
            }
            // With `then` set, the time limit does not apply: the pair waits for the server's
            // answer instead.
            if (p.muted && !p.then && now >= p.cutAt) {
                p.cutNow = true;
                End_Pair(p);
                m_pairs.erase(m_pairs.begin() + long(i));
            } else {
                ++i;
            }
        }
        std::vector<pollfd> fds{{m_listen, POLLIN, 0}};
        for (const Pair &p : m_pairs) {
            fds.push_back({p.client, POLLIN, 0}); // -1 (cut on the client's side) is passed over
            // An answer to a muted pair without `then` is left unread; asking for POLLIN would
            // make poll return at once, round after round.
            fds.push_back({p.server, short(p.muted && !p.then ? 0 : POLLIN), 0});
        }
        // The timeout lets the loop come back to late statements, due cuts and the stop flag when
        // no traffic comes.
        if (::poll(fds.data(), fds.size(), 20) <= 0)
            continue;
        if (fds[0].revents & POLLIN)
            Accept();
        std::vector<size_t> ended;
        bool down = false;
        for (size_t i = 1; i < fds.size(); ++i) {
            if (!fds[i].revents)
                continue;
            // Slot 0 is the listening socket, then two slots for each pair: slots 3 and 4 are the
            // client and server of pair 1. A pair just accepted is at the end of m_pairs and has
            // no slot until the next round.
            const size_t index = (i - 1) / 2;
            Pair &p = m_pairs[index];
            const bool fromClient = (i - 1) % 2 == 0;
            char buf[65536];
            const ssize_t n = ::read(fromClient ? p.client : p.server, buf, sizeof buf);
            bool end = n <= 0;
            if (!end && fromClient) {
                switch (Inspect(p, buf, size_t(n))) {
                case Verdict::Pass:
                    break;
                case Verdict::Cut:
                    p.cutNow = true;
                    end = true;
                    break;
                case Verdict::Held:
                    // The client's side goes at once; the server's stays.
                    Close_Side(p.client);
                    p.client = -1;
                    continue;
                }
            }
            if (!end && !fromClient && (p.client < 0 || p.muted)) {
                // An answer nobody receives: once it has come, what happens
                // meanwhile elsewhere runs, and the pair goes.
                if (p.awaiting || p.then) {
                    m_answered = true;
                    if (p.then)
                        p.then();
                    p.then = nullptr;
                    p.cutNow = true;
                    end = true;
                } else if (p.muted) {
                    // Read and dropped, so the client never sees it.
                    continue;
                }
            }
            if (!end && !(p.muted && !fromClient) && p.client >= 0)
                end = ::write(fromClient ? p.server : p.client, buf, size_t(n)) != n;
            if (!end && !fromClient && p.downAfter) {
                // Answered: the server goes, with every session it had.
                refuseNew = true;
                down = true;
            }
            // Both sides of a pair may end in one round; their slots are neighbours, so comparing
            // with the last entry keeps the index from being listed twice.
            if (end && (ended.empty() || ended.back() != index))
                ended.push_back(index);
        }
        if (down) {
            for (Pair &p : m_pairs) {
                p.cutNow = true;
                End_Pair(p);
            }
            m_pairs.clear();
            // Skips the erasing below, whose indexes no longer fit the emptied list.
            continue;
        }
        // From the back, so that erasing pair 2 leaves the index of pair 0 right.
        for (auto it = ended.rbegin(); it != ended.rend(); ++it) {
            End_Pair(m_pairs[*it]);
            m_pairs.erase(m_pairs.begin() + long(*it));
        }
    }
}

void Server_Proxy::Accept()
{
    const int client = ::accept(m_listen, nullptr, nullptr);
    if (client < 0)
        return;
    if (refuseNew) {
        ::close(client);
        return;
    }
    const int server = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(m_serverPort);
    // With no server to reach, the client's connection is closed as well, and no pair is made.
    if (::connect(server, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        ::close(client);
        ::close(server);
        return;
    }
    m_pairs.push_back({client, server});
}

} // namespace test

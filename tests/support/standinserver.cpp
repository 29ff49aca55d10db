/*
 * Plays the server's side of the MySQL protocol on a loopback port and a Unix socket, one client
 * at a time, on a background thread. The constructor used decides what a client meets: a refusal
 * in place of the greeting, a request to switch authentication method whose answer is recorded, or
 * an accepted login whose statements may be answered by asking for a file. What clients send is
 * stored under m_guard, and the accessors first wait until no client is being served, so a test
 * reads finished results.
 */
#include "support/standinserver.h"

#include "support/netproxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>

#include <chrono>
#include <cstdio>

namespace test {

namespace {

// A packet of the protocol: three bytes of length, one of sequence.
QByteArray Packet(unsigned char sequence, const QByteArray &body)
{
    QByteArray p;
    const auto n = quint32(body.size());
    // Lowest byte first: a body of 300 bytes is sent as 0x2c 0x01 0x00, then the sequence number.
    p.append(char(n & 0xff)).append(char((n >> 8) & 0xff)).append(char((n >> 16) & 0xff)).append(char(sequence));
    return p + body;
}

void Send_All(int fd, const QByteArray &bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // send() may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed
        // connection into an error return instead of a SIGPIPE that would end the test program.
        const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += n;
    }
}

// What the client sends until one whole packet has come, it closes, or it
// stays silent for the wait.
QByteArray Read_Packet(int fd, std::chrono::milliseconds wait)
{
    // The result keeps the four header bytes, and may be a partial packet or hold bytes of the
    // next one, so callers check its size.
    QByteArray got;
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (got.size() >= 4) {
            const auto *b = reinterpret_cast<const unsigned char *>(got.constData());
            const qsizetype length = b[0] | (b[1] << 8) | (b[2] << 16);
            if (got.size() >= 4 + length)
                return got;
        }
        // Counted from a fixed deadline, so a client that trickles bytes cannot stretch the wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return got;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, int(left.count())) <= 0)
            return got;
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return got;
        got.append(buffer, qsizetype(n));
    }
}

// Reads one packet at a time from what the client sends: its sequence
// number and body, none once the client closes or stays silent for the wait.
class Packet_Reader {
public:
    explicit Packet_Reader(int fd) : m_fd(fd) {}
    bool next(std::chrono::milliseconds wait, unsigned char &sequence, QByteArray &body)
    {
        const auto until = std::chrono::steady_clock::now() + wait;
        for (;;) {
            if (m_buffer.size() >= 4) {
                const auto *b = reinterpret_cast<const unsigned char *>(m_buffer.constData());
                const qsizetype length = b[0] | (b[1] << 8) | (b[2] << 16);
                if (m_buffer.size() >= 4 + length) {
                    sequence = b[3];
                    body = m_buffer.mid(4, length);
                    // Only this packet is taken out; later ones that arrived in the same recv()
                    // wait for the next call.
                    m_buffer.remove(0, 4 + length);
                    return true;
                }
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, int(left.count())) <= 0)
                return false;
            char buffer[4096];
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return false;
            m_buffer.append(buffer, qsizetype(n));
        }
    }

private:
    int m_fd;
    QByteArray m_buffer;
};

// A statement done: no rows, no warnings, autocommit.
QByteArray Ok_Body()
{
    // The length is given because the constructor would otherwise stop at the first zero byte.
    return QByteArray("\x00\x00\x00\x02\x00\x00\x00", 7);
}

const QByteArray Scramble = QByteArrayLiteral("k3Jq9xPz#w2Lm8Vb4Nc7");

// The server's greeting: protocol 10, a MariaDB version, the scramble, and
// mysql_native_password as its method; no TLS offered.
QByteArray Handshake()
{
    const quint32 capabilities = 0x1 | 0x2 | 0x4 | 0x8 | 0x200 | 0x2000 | 0x8000 | 0x20000 | 0x80000 | 0x200000;
    QByteArray body;
    body.append(char(10));
    body.append("5.5.5-10.11.19-MariaDB").append('\0');
    body.append("\x07\x00\x00\x00", 4); // connection id
    // The scramble travels in two parts, eight bytes here and the rest after the ten zero bytes;
    // the length sent between them counts the closing zero too, 20 + 1 = 21.
    body.append(Scramble.left(8)).append('\0');
    body.append(char(capabilities & 0xff)).append(char((capabilities >> 8) & 0xff));
    body.append(char(0x21));            // utf8_general_ci
    body.append("\x02\x00", 2);         // autocommit
    body.append(char((capabilities >> 16) & 0xff)).append(char((capabilities >> 24) & 0xff));
    body.append(char(Scramble.size() + 1));
    body.append(QByteArray(10, '\0'));
    body.append(Scramble.mid(8)).append('\0');
    body.append("mysql_native_password").append('\0');
    return body;
}

} // namespace

// With no data given, the switch carries the same scramble as the greeting, closed by a zero byte.
Stand_In_Server::Stand_In_Server(const QByteArray &method, const QByteArray &data)
    : m_method(method), m_data(data.isEmpty() ? QByteArray(Scramble).append(char(0)) : data)
{
    Listen();
}

Stand_In_Server::Stand_In_Server(unsigned short code, const QByteArray &text) : m_refusal(code), m_refusalText(text)
{
    Listen();
}

Stand_In_Server::Stand_In_Server(File_Asker ask) : m_ask(std::move(ask))
{
    Listen();
}

void Stand_In_Server::Listen()
{
    // Comes first because the socket file's name contains the port.
    m_listen = Listen_On_Loopback(m_port);
    // A socket file of this machine's too, where a client reaches a server named localhost.
    m_socketPath = QDir::tempPath() + QStringLiteral("/velmora-standin-%1-%2.sock").arg(::getpid()).arg(m_port);
    const QByteArray path = m_socketPath.toLocal8Bit();
    ::unlink(path.constData());
    m_socketListen = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.constData());
    if (m_socketListen < 0 || ::bind(m_socketListen, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(m_socketListen, 16) != 0) {
        if (m_socketListen >= 0)
            ::close(m_socketListen);
        // A failed socket file is tolerated: Run() then polls the TCP listener alone.
        m_socketListen = -1;
        m_socketPath.clear();
    }
    // Started last, since Run() reads both listening descriptors.
    m_thread = std::thread([this] { Run(); });
}

Stand_In_Server::~Stand_In_Server()
{
    m_stop = true;
    // Joined before the descriptors are closed, so Run() never polls a closed one. It sees m_stop
    // after about 50 ms when idle, or once the current client is done.
    m_thread.join();
    ::close(m_listen);
    if (m_socketListen >= 0) {
        ::close(m_socketListen);
        ::unlink(m_socketPath.toLocal8Bit().constData());
    }
}

void Stand_In_Server::Settle(std::unique_lock<std::mutex> &lock) const
{
    // The lock is released while waiting and held again on return. After ten seconds the caller
    // goes on with whatever is recorded.
    m_settled.wait_for(lock, std::chrono::seconds(10), [this] { return !m_serving; });
}

int Stand_In_Server::switched() const
{
    std::unique_lock<std::mutex> lock(m_guard);
    Settle(lock);
    return m_switched;
}

std::vector<QByteArray> Stand_In_Server::afterSwitch() const
{
    std::unique_lock<std::mutex> lock(m_guard);
    Settle(lock);
    return m_after;
}

std::vector<File_Request> Stand_In_Server::fileRequests() const
{
    std::unique_lock<std::mutex> lock(m_guard);
    Settle(lock);
    return m_requests;
}

int Stand_In_Server::passwordsCaptured(const QByteArray &password) const
{
    int captured = 0;
    for (const QByteArray &sent : afterSwitch())
        captured += sent.contains(password) ? 1 : 0;
    return captured;
}

void Stand_In_Server::Run()
{
    while (!m_stop) {
        pollfd p[2] = {{m_listen, POLLIN, 0}, {m_socketListen, POLLIN, 0}};
        if (::poll(p, m_socketListen >= 0 ? 2 : 1, 50) <= 0)
            continue;
        // When both have a client waiting, TCP goes first and the other stays queued for a later
        // round.
        const int listening = (p[0].revents & POLLIN) ? m_listen : m_socketListen;
        // Marked before the greeting: a client that has been greeted finds
        // its login recorded, or under way, when it asks.
        {
            std::lock_guard<std::mutex> lock(m_guard);
            m_serving = true;
        }
        const int client = ::accept(listening, nullptr, nullptr);
        if (client >= 0) {
            Serve(client);
            ::close(client);
        }
        {
            std::lock_guard<std::mutex> lock(m_guard);
            m_serving = false;
        }
        m_settled.notify_all();
    }
}

void Stand_In_Server::Serve(int client)
{
    using namespace std::chrono_literals;
    // The refusal takes the place of the greeting. The code goes low byte first: 1045 as 0x15,
    // 0x04.
    if (m_refusal != 0) {
        QByteArray error;
        error.append(char(0xff)).append(char(m_refusal & 0xff)).append(char(m_refusal >> 8)).append(m_refusalText);
        Send_All(client, Packet(0, error));
        return;
    }
    Send_All(client, Packet(0, Handshake()));
    if (m_ask) {
        Answer_Statements(client);
        return;
    }
    const QByteArray login = Read_Packet(client, 5s);
    if (login.size() < 4)
        return;
    const auto sequence = static_cast<unsigned char>(login[3]);
    // 0xfe asks the client to switch authentication: method name, zero byte, then the method's
    // data.
    Send_All(client, Packet(sequence + 1, QByteArray(1, char(0xfe)) + m_method + '\0' + m_data));
    QByteArray answer = Read_Packet(client, 3s);
    // Numbers run on across both sides: login 1, switch 2, answer 3, so the next is 4.
    unsigned char next = sequence + 3;
    // caching_sha2_password's second step (kept with what came after the
    // switch): the scramble answered, the
    // stand-in asks for a full login, as a server does that has not
    // yet seen the account's password since it started.
    if (m_method == "caching_sha2_password" && answer.size() > 4) {
        Send_All(client, Packet(next, QByteArray("\x01\x04", 2)));
        answer += Read_Packet(client, 3s);
        // The request and the client's reply used one number each.
        next += 2;
    }
    {
        std::lock_guard<std::mutex> lock(m_guard);
        // Recorded even if the client said nothing, so the count and the list of answers stay the
        // same length.
        ++m_switched;
        m_after.push_back(answer);
    }
    // Refused as a server refuses a wrong password, so the client ends.
    QByteArray denied;
    denied.append(char(0xff)).append("\x15\x04", 2).append("#28000").append("Access denied");
    Send_All(client, Packet(next, denied));
}

void Stand_In_Server::Answer_Statements(int client)
{
    using namespace std::chrono_literals;
    Packet_Reader reader(client);
    unsigned char sequence = 0;
    QByteArray body;
    if (!reader.next(5s, sequence, body))
        return;
    Send_All(client, Packet(sequence + 1, Ok_Body()));
    while (!m_stop && reader.next(5s, sequence, body)) {
        if (body.isEmpty() || body[0] == char(0x01)) // COM_QUIT
            return;
        // 0x03 marks a query; other commands leave the statement empty and are answered with a
        // plain OK.
        const QByteArray statement = body[0] == char(0x03) ? body.mid(1) : QByteArray();
        const QByteArray asked = statement.isEmpty() ? QByteArray() : m_ask(statement);
        if (asked.isEmpty()) {
            Send_All(client, Packet(sequence + 1, Ok_Body()));
            continue;
        }
        // 0xfb in place of a result asks the client for the named local file.
        Send_All(client, Packet(sequence + 1, QByteArray(1, char(0xfb)) + asked));
        // The client sends the file in packets and ends it with an empty one.
        File_Request request{statement, asked, {}};
        // Starts at the request's own number, so the reply is numbered right even if no packet
        // comes. Query 0, request 1, contents 2 and empty packet 3 give reply 4.
        unsigned char last = sequence + 1;
        QByteArray part;
        while (reader.next(3s, last, part) && !part.isEmpty())
            request.received += part;
        {
            std::lock_guard<std::mutex> lock(m_guard);
            m_requests.push_back(request);
        }
        Send_All(client, Packet(last + 1, Ok_Body()));
    }
}

} // namespace test

#include "support/brokenlogins.h"

#include <mysql.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace test {

namespace {

sockaddr_in Address(const char *ip, int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, ip, &a.sin_addr);
    return a;
}

} // namespace

bool Break_Off_Logins(const char *from, int port, int count)
{
    for (int i = 0; i < count; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        // A server that accepts but says nothing makes recv fail after ten seconds, which counts
        // as a connection not made.
        const timeval wait{10, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        // Port 0 lets the system pick a free source port; just the address matters.
        const sockaddr_in source = Address(from, 0);
        const sockaddr_in server = Address("127.0.0.1", port);
        char greeting[512];
        const bool made = ::bind(fd, reinterpret_cast<const sockaddr *>(&source), sizeof source) == 0
            && ::connect(fd, reinterpret_cast<const sockaddr *>(&server), sizeof server) == 0 && ::recv(fd, greeting, sizeof greeting, 0) > 0;
        ::close(fd);
        if (!made)
            return false;
    }
    return true;
}

QString Login_From(const char *from, int port, const QString &user, const QString &password)
{
    MYSQL *m = ::mysql_init(nullptr);
    const unsigned timeout = 10;
    ::mysql_optionsv(m, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    ::mysql_optionsv(m, MYSQL_OPT_BIND, from);
    const QByteArray name = user.toUtf8();
    const QByteArray secret = password.toUtf8();
    QString said;
    // The error text belongs to the handle, so it is copied before mysql_close.
    if (!::mysql_real_connect(m, "127.0.0.1", name.constData(), secret.constData(), nullptr, static_cast<unsigned>(port), nullptr, 0))
        said = QString::fromUtf8(::mysql_error(m)) + QStringLiteral(" (%1)").arg(::mysql_errno(m));
    ::mysql_close(m);
    return said;
}

} // namespace test

#pragma once
// Connections to a server on 127.0.0.1 from another address of the
// loopback network (127.0.0.2, say): the server counts what it counts per
// address, and 127.0.0.1 itself it never counts.

#include <QString>

namespace test {

// `count` connections from `from`, each reading the server's greeting and
// breaking off without a word, as a port scan or a workstation cut off in
// the middle of its login does. False when one could not be made.
bool Break_Off_Logins(const char *from, int port, int count);

// A login of `user` from `from`: "" when the server lets it in, else the
// server's words and their number.
QString Login_From(const char *from, int port, const QString &user, const QString &password);

} // namespace test

// What a session's login meets, told in the program's words: whatever
// answers on the server's port never gets the password (a session logs in
// only by the server's hashed methods, and one asked for another is refused
// before anything is sent), and a server that refuses before its greeting
// (no connection left, this machine blocked) is named with what to do.

#include "platform/db.h"

#include "support/standinserver.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <errmsg.h>
#include <mysql.h>

namespace {

const QByteArray Books_Password = "Books-Secret-7Qz!";

db::ConnectionParams Stand_In_Params(const test::Stand_In_Server &standIn)
{
    db::ConnectionParams p;
    p.server = QStringLiteral("127.0.0.1");
    p.port = standIn.port();
    p.user = QStringLiteral("velmora");
    p.password = QString::fromLatin1(Books_Password);
    p.connectTimeout = 10;
    return p;
}

// A stopped server's port taken by someone else, who greets the program as
// the server does and then asks for the password by a method that hands it
// over (in clear, through a dialog's prompt, or encrypted with a key the
// stand-in gives) or sends what gives it away (the weak scramble of before
// MySQL 4.1). The session ends at the request: nothing at all reaches the
// stand-in after it, and the clerk is told why, naming the server and its
// port, and each method with what it would truly send: the box said of every
// method that it "hands over the password itself", of the old scramble and
// of caching_sha2_password's first step too (the connector does not tell
// which method was asked for). The stand-in's own recording is shown by a
// switch to the hashed method, which the session answers (with a scramble,
// never the password).
TEST(Login_Methods, AStandInAskingForThePasswordItselfLearnsNothing)
{
    struct Case {
        const char *method;
        QByteArray data; // what comes with the switch; a scramble when empty
    };
    const Case cases[] = {
        {"mysql_clear_password", {}}, {"dialog", QByteArray("\x05" "Password: ")}, {"sha256_password", {}},
        {"caching_sha2_password", {}}, {"mysql_old_password", {}},        {"auth_gssapi_client", {}},
    };
    const QString methods = QStringLiteral(
        "by a login method other than the server's hashed ones (mysql_native_password, ed25519, which send only a scramble of "
        "the password that the server checks against the hash it keeps), and the program sent no password. The other methods "
        "would let whoever answers learn it: mysql_clear_password and dialog send the password itself; sha256_password and "
        "caching_sha2_password, once the answering side asks for a full login, send the password itself or encrypted with a "
        "key that the answering side gives, which lets that side read it all the same (which of the two, the client library "
        "decides by its version and the connection: over this machine's own socket it is the password itself); "
        "mysql_old_password sends a scramble so weak that the password is found from it in moments.");
    int captured = 0;
    for (const Case &c : cases) {
        test::Stand_In_Server standIn(c.method, c.data);
        db::Connection conn;
        QString said;
        try {
            conn.open(Stand_In_Params(standIn));
            ADD_FAILURE() << c.method << ": the stand-in was taken for a server";
        } catch (const db::DbError &e) {
            said = e.text();
        }
        EXPECT_EQ(standIn.switched(), 1) << c.method << ": the stand-in never asked";
        captured += standIn.passwordsCaptured(Books_Password);
        for (const QByteArray &sent : standIn.afterSwitch())
            EXPECT_TRUE(sent.isEmpty()) << c.method << ": sent after the switch: " << sent.toHex().toStdString();
        for (const QString &part : {QStringLiteral("The database server 127.0.0.1, port %1,").arg(standIn.port()),
                                    QStringLiteral("the account velmora"),
                                    QStringLiteral("another program answers on that port")})
            EXPECT_TRUE(said.contains(part)) << c.method << ": " << part.toStdString() << " in " << said.toStdString();
        EXPECT_TRUE(said.contains(methods)) << c.method << ": " << said.toStdString();
        EXPECT_FALSE(said.contains(QLatin1String("hands over the password itself"))) << c.method << ": " << said.toStdString();
        EXPECT_FALSE(said.contains(QLatin1String("restricted_auth"))) << c.method << ": the connector's words: " << said.toStdString();
    }
    EXPECT_EQ(captured, 0) << "passwords the stand-ins captured";

    test::Stand_In_Server hashed("mysql_native_password");
    db::Connection conn;
    EXPECT_THROW(conn.open(Stand_In_Params(hashed)), db::DbError);
    const std::vector<QByteArray> sent = hashed.afterSwitch();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].size(), 4 + 20) << "a packet holding the 20 bytes of the scramble";
    EXPECT_EQ(hashed.passwordsCaptured(Books_Password), 0);
}

// What the box says of caching_sha2_password, held to what a stand-in asking
// for a full login gets from this workstation's connector when it is not
// kept to the hashed methods, over the network and over this machine's own
// socket: the password itself, or a request for the answering side's key
// to encrypt it with (which that side can read all the same). The box said
// "over the network, encrypted", where a connector may send it in clear.
TEST(Login_Methods, WhatTheBoxSaysCachingSha2SendsIsWhatTheAnsweringSideGets)
{
    db::ConnectionParams asked;
    asked.server = QStringLiteral("127.0.0.1");
    asked.port = QStringLiteral("3306");
    asked.user = QStringLiteral("velmora");
    const QString said = db::Connection_Refusal_Text(asked, CR_PLUGIN_NOT_ALLOWED, QString());
    const QString itself = "caching_sha2_password, once the answering side asks for a full login, send the password itself";
    const QString keyed = "or encrypted with a key that the answering side gives, which lets that side read it all the same";
    const QString onSocket = "over this machine's own socket it is the password itself";
    EXPECT_FALSE(said.contains("over the network, encrypted")) << said.toStdString();
    for (const bool socket : {false, true}) {
        SCOPED_TRACE(socket ? "this machine's socket" : "the network");
        test::Stand_In_Server standIn("caching_sha2_password");
        if (socket) {
            ASSERT_FALSE(standIn.socketPath().isEmpty());
        }
        MYSQL *m = mysql_init(nullptr);
        ASSERT_NE(m, nullptr);
        const unsigned timeout = 5;
        mysql_options(m, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
        mysql_options(m, MYSQL_OPT_READ_TIMEOUT, &timeout);
        const QByteArray path = standIn.socketPath().toLocal8Bit();
        EXPECT_EQ(mysql_real_connect(m, socket ? "localhost" : "127.0.0.1", "velmora", Books_Password.constData(), nullptr,
                                     socket ? 0 : standIn.port().toUInt(), socket ? path.constData() : nullptr, 0),
                  nullptr);
        mysql_close(m);
        EXPECT_EQ(standIn.switched(), 1);
        const std::vector<QByteArray> sent = standIn.afterSwitch();
        ASSERT_EQ(sent.size(), 1u);
        // The scramble's answer (32 bytes), then what the full login sends.
        const bool inClear = standIn.passwordsCaptured(Books_Password) == 1;
        const bool keyAsked = sent[0].endsWith(QByteArray("\x01\x00\x00\x05\x02", 5));
        EXPECT_TRUE(inClear != keyAsked) << sent[0].toHex().toStdString();
        EXPECT_TRUE(said.contains(inClear ? itself : keyed)) << said.toStdString();
        if (socket) {
            EXPECT_TRUE(inClear && said.contains(onSocket)) << said.toStdString();
        }
    }
}

// A server refuses these before it greets the client, in its own words;
// the clerk is told what they mean and what to do.
TEST(Login_Refusals, AServerFullOrBlockingThisMachineIsToldWithWhatToDo)
{
    struct Case {
        unsigned short code;
        const char *serverWords;
        QStringList says;
    };
    const Case cases[] = {
        {1040, "Too many connections", {"takes no more connections", "max_connections"}},
        {1129, "Host '127.0.0.1' is blocked because of many connection errors; unblock with 'mariadb-admin flush-hosts'",
         {"has blocked this machine's address", "max_connect_errors", "FLUSH HOSTS"}},
    };
    for (const Case &c : cases) {
        test::Stand_In_Server server(c.code, c.serverWords);
        db::Connection conn;
        try {
            conn.open(Stand_In_Params(server));
            ADD_FAILURE() << c.code << ": a session was let in";
        } catch (const db::DbError &e) {
            EXPECT_EQ(e.code(), c.code);
            const QString said = e.text();
            for (const QString &part : c.says + QStringList{QStringLiteral("The database server 127.0.0.1, port %1,").arg(server.port())})
                EXPECT_TRUE(said.contains(part)) << c.code << ": " << part.toStdString() << " in " << said.toStdString();
            EXPECT_FALSE(said.contains(QLatin1String(c.serverWords))) << c.code << ": the server's words in " << said.toStdString();
        }
    }
}

// The hashed methods still log in on a real server: an account of the
// server's ed25519 method as well as one of mysql_native_password (every
// other test's).
TEST(Login_Methods, AnEd25519AccountLogsIn)
{
    const bool installed = test::Server_Admin_Sql(QStringLiteral("SELECT COUNT(*) FROM information_schema.PLUGINS "
                                                                 "WHERE PLUGIN_NAME = 'ed25519' AND PLUGIN_STATUS = 'ACTIVE'"))
                               .trimmed()
                           == QLatin1String("1");
    if (!installed)
        test::Server_Admin_Sql(QStringLiteral("INSTALL SONAME 'auth_ed25519'"));
    const QString name = QStringLiteral("ed") + test::Suffix().right(12);
    const QString password = QStringLiteral("Ed-Secret-42");
    for (const char *host : {"127.0.0.1", "localhost"})
        test::Server_Admin_Sql(QStringLiteral("DROP USER IF EXISTS '%1'@'%2'; CREATE USER '%1'@'%2' IDENTIFIED VIA ed25519 "
                                              "USING PASSWORD('%3');")
                                   .arg(name, QLatin1String(host), password));
    db::ConnectionParams p = test::Server_Params();
    p.user = name;
    p.password = password;
    db::Connection conn;
    try {
        conn.open(p);
        EXPECT_EQ(conn.scalar(QStringLiteral("SELECT 1")).toInt(), 1);
    } catch (const db::DbError &e) {
        ADD_FAILURE() << "an ed25519 account refused: " << e.text().toStdString();
    }
    conn.close();
    for (const char *host : {"127.0.0.1", "localhost"})
        test::Server_Admin_Sql(QStringLiteral("DROP USER IF EXISTS '%1'@'%2'").arg(name, QLatin1String(host)));
    if (!installed)
        test::Server_Admin_Sql(QStringLiteral("UNINSTALL SONAME 'auth_ed25519'"));
}

} // namespace

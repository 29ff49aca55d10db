// An encrypted connection the workstation's TLS library would not set up is
// told by its cause, each in its own words, and names the authority's file
// so that a long path still makes a box of a few lines.
#include "core/loginrefusal.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <errmsg.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>

namespace {

// Parameters for an encrypted connection with the given authority file. The refusal text is
// expected to repeat the server address set here, so changing it means changing the "does not name
// the address" case too. The test against a live port overrides server and port.
db::ConnectionParams Tls_Params(const QString &ca)
{
    db::ConnectionParams p;
    p.server = QStringLiteral("192.168.1.10");
    p.port = QStringLiteral("3306");
    p.user = QStringLiteral("velmora");
    p.tls = true;
    p.tlsCa = ca;
    return p;
}

TEST(Tls_Refusals, EachCauseTheLibraryGivesIsToldInItsOwnWords)
{
    struct Case {
        const char *library; // the connector's words
        const char *told;
    };
    const Case cases[] = {
        {"TLS/SSL error: certificate is not yet valid", "the server's certificate is not valid yet: its first day is still to come"},
        {"TLS/SSL error: certificate has expired", "the server's certificate has expired."},
        {"TLS/SSL error: no certificate or crl found", "the authority's file holds no certificate"},
        {"TLS/SSL error: PEM lib", "the authority's certificate could not be read"},
        {"TLS/SSL error: unable to get local issuer certificate", "the server's certificate is not signed by that authority"},
        {"TLS/SSL error: Validation of SSL server certificate failed", "the server's certificate does not name the address 192.168.1.10"},
        {"TLS/SSL error: something new", "the encryption could not be set up"},
    };
    // One fragment for each cause, in the order of the cases. They are counted in every message,
    // so a text that gives two causes, or adds the general one to a particular one, fails even
    // though it contains the expected words.
    const QStringList reasons{QStringLiteral("not valid yet"), QStringLiteral("has expired"), QStringLiteral("holds no certificate"),
                              QStringLiteral("could not be read"), QStringLiteral("not signed"), QStringLiteral("does not name"),
                              QStringLiteral("could not be set up")};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.library);
        // The error kind and code are the same in every case, so the cause can be told apart only
        // by the library's words. The last case stands for words the program does not know, which
        // must fall back to the general sentence.
        const db::DbError refused(db::ErrorKind::Connection, CR_SSL_CONNECTION_ERROR, QString::fromUtf8(c.library));
        const QString said = Login_Refusal_Text(refused, Tls_Params(QStringLiteral("/etc/velmora/ca.pem")), Settings_Form::Settings_File);
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.told))) << said.toStdString();
        EXPECT_TRUE(said.contains(QLatin1String("(/etc/velmora/ca.pem)"))) << said.toStdString();
        EXPECT_FALSE(said.contains(QLatin1String("TLS/SSL error"))) << "the library's words: " << said.toStdString();
        int causes = 0;
        for (const QString &reason : reasons)
            causes += said.contains(reason) ? 1 : 0;
        EXPECT_EQ(causes, 1) << said.toStdString();
    }
}

// A certificate of its own authority for `address`, valid from `fromDays`
// to `toDays` days from now, and its key, written as PEM files.
void Write_Certificate(const QString &certificate, const QString &key, const char *address, long fromDays, long toDays)
{
    EVP_PKEY *pkey = EVP_EC_gen("P-256");
    ASSERT_NE(pkey, nullptr);
    X509 *x = X509_new();
    // The version field counts from zero: 2 means X.509 version 3, the one that may carry the
    // extensions added below.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
    // The offsets are in seconds from now, so negative days lie in the past: -30 gives -2592000
    // seconds, a date thirty days ago.
    X509_gmtime_adj(X509_getm_notBefore(x), fromDays * 86400);
    X509_gmtime_adj(X509_getm_notAfter(x), toDays * 86400);
    X509_set_pubkey(x, pkey);
    X509_NAME *name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(address), -1, -1, 0);
    // Issuer and subject are the same, which makes the certificate self-signed. The one file can
    // then be both served by the port and trusted as the authority.
    X509_set_issuer_name(x, name);
    // Kept in a variable outside the loop because the list below holds only a pointer into it.
    const std::string named = std::string("IP:") + address;
    // The first extension lets the certificate act as an authority; the second holds the IP
    // address that a client compares with the one it connected to.
    for (const auto &[nid, value] : {std::pair{NID_basic_constraints, "critical,CA:TRUE"},
                                     std::pair{NID_subject_alt_name, named.c_str()}}) {
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, x, x, nullptr, nullptr, 0);
        X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        ASSERT_NE(ext, nullptr);
        // X509_add_ext stores a copy, so the extension is still ours to free; -1 appends it.
        X509_add_ext(x, ext, -1);
        X509_EXTENSION_free(ext);
    }
    // Signing comes last because the signature covers the dates, names, key and extensions set
    // above. It returns the signature's size, or 0 on failure.
    ASSERT_GT(X509_sign(x, pkey, EVP_sha256()), 0);
    FILE *c = std::fopen(QFile::encodeName(certificate).constData(), "w");
    FILE *k = std::fopen(QFile::encodeName(key).constData(), "w");
    ASSERT_TRUE(c && k);
    PEM_write_X509(c, x);
    // No cipher is given, so the key is written unencrypted and the server side can load it
    // without a passphrase.
    PEM_write_PrivateKey(k, pkey, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(c);
    std::fclose(k);
    X509_free(x);
    EVP_PKEY_free(pkey);
}

// A port that greets a client as a server offering encryption does, and
// then sets up the encryption with the certificate given: whatever the
// client's TLS library finds wrong is its own finding.
class Tls_Stand_In {
public:
    // The socket is already listening and its port known when the constructor returns, so a client
    // may connect at once. The thread starts last because Serve() uses both the context and the
    // socket.
    Tls_Stand_In(const QString &certificate, const QString &key)
    {
        m_ctx = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate_file(m_ctx, QFile::encodeName(certificate).constData(), SSL_FILETYPE_PEM);
        SSL_CTX_use_PrivateKey_file(m_ctx, QFile::encodeName(key).constData(), SSL_FILETYPE_PEM);
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr *>(&a), sizeof a);
        ::listen(m_listen, 4);
        // The port was left at zero in the address, so the system picked a free one; it is read
        // back here for port().
        socklen_t size = sizeof a;
        ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &size);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    // Shutting the listening socket down wakes a Serve() still waiting for a client, so the join
    // need not sit out its ten seconds. The context is freed only after the join, as the thread
    // may be using it.
    ~Tls_Stand_In()
    {
        ::shutdown(m_listen, SHUT_RDWR);
        ::close(m_listen);
        m_thread.join();
        SSL_CTX_free(m_ctx);
    }
    QString port() const { return QString::number(m_port); }

private:
    // Serves a single client and ends, so each connection attempt needs its own object. Every wait
    // has a limit, which keeps a silent client from hanging the destructor's join.
    void Serve()
    {
        pollfd p{m_listen, POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0)
            return;
        const int client = ::accept(m_listen, nullptr, nullptr);
        if (client < 0)
            return;
        // Protocol 41, secure connection, plugin auth and TLS offered.
        const unsigned caps = 0x0200 | 0x0800 | 0x8000 | 0x80000 | 0x1 | 0x4;
        // The literal is split so that the hex escape does not swallow the digits after it. The
        // length is one protocol byte and sixteen of version text; the terminating zero is added
        // separately.
        QByteArray body("\x0a" "10.11.19-MariaDB", 17);
        body += '\0';
        body += QByteArray("\x07\0\0\0" "abcdefgh", 12) + '\0';
        // The flags come to 0x88A05 and travel in two halves, low byte first: 05 8A here, then 08
        // 00 after the character set and status bytes.
        body += char(caps & 0xff);
        body += char((caps >> 8) & 0xff);
        body += QByteArray("\x21\x02\0", 3);
        body += char((caps >> 16) & 0xff);
        body += char((caps >> 24) & 0xff);
        // Length of the scramble: the eight bytes sent above, the twelve below and a closing zero.
        body += char(21);
        body += QByteArray(10, '\0');
        body += QByteArray("ijklmnopqrst", 12) + '\0';
        body += QByteArray("mysql_native_password") + '\0';
        QByteArray packet;
        // Packet header: the length in three bytes, low first, then sequence number 0. The body is
        // 84 bytes, so the first byte is 0x54 and the other two are zero.
        packet += char(body.size() & 0xff);
        packet += char((body.size() >> 8) & 0xff);
        packet += char(0);
        packet += char(0);
        packet += body;
        ::send(client, packet.constData(), size_t(packet.size()), MSG_NOSIGNAL);
        // The client's request for encryption is a 4-byte header and 32 bytes of body. Exactly
        // that much is read, since anything beyond it is the start of the TLS handshake and must
        // stay in the socket for SSL_accept.
        char request[4 + 32];
        qsizetype got = 0;
        while (got < qsizetype(sizeof request)) {
            pollfd c{client, POLLIN, 0};
            if (::poll(&c, 1, 5000) <= 0)
                break;
            const ssize_t n = ::recv(client, request + got, sizeof request - size_t(got), 0);
            if (n <= 0)
                break;
            got += n;
        }
        if (got == qsizetype(sizeof request)) {
            SSL *ssl = SSL_new(m_ctx);
            SSL_set_fd(ssl, client);
            // The result is not looked at: a client that rejects the certificate makes this fail,
            // and the test judges the client's error instead.
            SSL_accept(ssl);
            // SSL_set_fd leaves the descriptor with the caller, so freeing the SSL object does not
            // close it.
            SSL_free(ssl);
        }
        ::close(client);
    }

    SSL_CTX *m_ctx = nullptr;
    int m_listen = -1;
    unsigned short m_port = 0;
    std::thread m_thread;
};

// The same causes as the TLS library of this workstation finds them, with
// certificates made for the purpose and a port that offers encryption.
TEST(Tls_Refusals, EachCauseAsThisWorkstationsLibraryFindsItIsTold)
{
    const QString folder = QDir(test::Temp_Folder()).filePath(QStringLiteral("tls-refusals"));
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto In = [&](const char *name) { return QDir(folder).filePath(QString::fromUtf8(name)); };
    {
        QFile text(In("notes.pem"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("The firm's certificate is with the accountant.\n");
    }
    struct Case {
        const char *what;
        const char *served;   // the certificate the port serves
        long fromDays, toDays;
        const char *address;  // the address it names
        const char *ca;       // the file the workstation trusts
        const char *told;
    };
    // Each case has one flaw. The first two and the last trust the very certificate served, so
    // only its dates or its address can be at fault; the third serves a good certificate but
    // trusts a file of plain text.
    const Case cases[] = {
        {"not valid yet", "future", 30, 400, "127.0.0.1", "future.pem", "the server's certificate is not valid yet"},
        {"expired", "past", -400, -30, "127.0.0.1", "past.pem", "the server's certificate has expired"},
        {"an authority file of text", "good", -1, 400, "127.0.0.1", "notes.pem", "the authority's file holds no certificate"},
        {"another address", "other", -1, 400, "10.9.9.9", "other.pem", "the server's certificate does not name the address 127.0.0.1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString certificate = In(c.served) + QStringLiteral(".pem");
        const QString key = In(c.served) + QStringLiteral(".key");
        ASSERT_NO_FATAL_FAILURE(Write_Certificate(certificate, key, c.address, c.fromDays, c.toDays));
        Tls_Stand_In standIn(certificate, key);
        db::ConnectionParams p = Tls_Params(In(c.ca));
        p.server = QStringLiteral("127.0.0.1");
        p.port = standIn.port();
        p.connectTimeout = 5;
        QString said;
        try {
            db::Connection conn;
            conn.open(p);
            ADD_FAILURE() << "connected";
        } catch (const db::DbError &e) {
            // Told already where the program's words are installed (as
            // the start-up installs them); else told here.
            said = e.text().startsWith(QLatin1String("The connection to the database server"))
                ? e.text()
                : Login_Refusal_Text(e, p, Settings_Form::Settings_File);
        }
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.told))) << said.toStdString();
        EXPECT_FALSE(said.contains(QLatin1String("could not be set up"))) << said.toStdString();
    }
}

TEST(Tls_Refusals, ALongAuthorityPathIsNamedByItsStartAndItsFileName)
{
    // 9 characters and 12 times 35 make 429. With "/ca-2026.pem" the path has 441, with the slash
    // and 300 letters 730; those are the totals the messages must state after the first 64
    // characters.
    const QString deep = QStringLiteral("/srv/firm") + QStringLiteral("/certificates-of-the-branch-offices").repeated(12);
    struct Case {
        QString ca;
        QStringList says, never;
    };
    const Case cases[] = {
        {deep + QStringLiteral("/ca-2026.pem"),
         {deep.left(64) + QStringLiteral(".../ca-2026.pem (%1 characters)").arg(deep.size() + 12)}, {deep}},
        // A file name too long to show whole: the start and the length alone.
        {deep + QLatin1Char('/') + QStringLiteral("x").repeated(300),
         {deep.left(64) + QStringLiteral("... (%1 characters)").arg(deep.size() + 301)}, {QStringLiteral("x").repeated(100)}},
    };
    for (const Case &c : cases) {
        const db::DbError refused(db::ErrorKind::Connection, CR_SSL_CONNECTION_ERROR,
                                  QStringLiteral("TLS/SSL error: certificate has expired"));
        const QString said = Login_Refusal_Text(refused, Tls_Params(c.ca), Settings_Form::Setup_Options);
        for (const QString &part : c.says)
            EXPECT_TRUE(said.contains(part)) << part.toStdString() << " in " << said.toStdString();
        for (const QString &part : c.never)
            EXPECT_FALSE(said.contains(part)) << said.toStdString();
        // The bound covers the whole message, so the shortened path and the advice around it must
        // fit together.
        EXPECT_LT(said.size(), 800) << said.toStdString();
    }
}

} // namespace

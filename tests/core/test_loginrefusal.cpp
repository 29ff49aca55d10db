// An encrypted connection the workstation's TLS library would not set up is
// told by its cause, each in its own words, and names the authority's file
// so that a long path still makes a box of a few lines.
#include "core/loginrefusal.h"

#include <gtest/gtest.h>

#include <errmsg.h>

namespace {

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
    const QStringList reasons{QStringLiteral("not valid yet"), QStringLiteral("has expired"), QStringLiteral("holds no certificate"),
                              QStringLiteral("could not be read"), QStringLiteral("not signed"), QStringLiteral("does not name"),
                              QStringLiteral("could not be set up")};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.library);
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

TEST(Tls_Refusals, ALongAuthorityPathIsNamedByItsStartAndItsFileName)
{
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
        EXPECT_LT(said.size(), 800) << said.toStdString();
    }
}

} // namespace

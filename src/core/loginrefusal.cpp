/*
 * Turns a failed connection to the database server into the text its user reads, with the settings
 * to look at. Login_Refusal_Text has the db layer sort the error into a kind and picks a text by
 * it; an unverified encrypted connection also goes through Tls_Failure_Reason, which matches the
 * TLS library's words, and Shown_Path, which shortens the authority's path. Two further functions
 * serve a server without the common database and one that cannot be reached. Settings and
 * certificate files are read while the text is built, so they are seen as they stand then, not as
 * they were at the connection attempt.
 */
#include "core/loginrefusal.h"

#include "core/settings.h"
#include "platform/ini.h"

#include <QDir>
#include <QFile>

namespace {

// The authority's file as the box names it: whole when of a normal length;
// else its start, its file name (whole, unless that alone is long) and the
// path's length, so that the box still says which file it is.
QString Shown_Path(const QString &path)
{
    constexpr qsizetype wholeUpTo = 256;
    constexpr qsizetype start = 64;
    if (path.size() <= wholeUpTo)
        return path;
    // Without a '/' this is -1: the name is then the whole path, and the test below sends it to
    // Shown_Value.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = path.mid(slash + 1);
    // A last slash before position 64 would put part of the name into the start as well, showing
    // it twice; a name over 192 characters (256 - 64) would make the short form long again.
    if (slash < start || name.size() > wholeUpTo - start)
        return Shown_Value(path);
    // A cut between the two halves of a surrogate pair would leave a broken character, so the
    // start is then 63 units long instead of 64.
    const qsizetype cut = path.at(start - 1).isHighSurrogate() ? start - 1 : start;
    // A path of 300 characters with its last slash at 279 shows its first 64, ".../", the 20 of
    // the name and "(300 characters)". One arg call fills the three places together, so a "%2"
    // within the path stays as it is.
    return QStringLiteral("%1.../%2 (%3 characters)").arg(path.left(cut), name, QString::number(path.size()));
}

// Why the encryption failed, in the program's words, from the words of the
// workstation's TLS library (which go to the log, not to the clerk).
// Whether the authority's file holds a certificate in PEM form: the TLS
// library, given a file without one, goes on with no authority and tells
// only that the server's certificate could not be verified. A file that
// cannot be read is told by the library.
bool Holds_No_Certificate(const QString &ca)
{
    // No file named means the system's authorities are used, so there is no file to blame.
    if (ca.isEmpty())
        return false;
    QFile file(ca);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The read is bounded, so a wrongly named huge file is not taken into memory whole; a marker
    // counts only within these first bytes.
    const QByteArray text = file.read(Ini_Max_Size);
    // One opening line is enough: what follows it is not parsed, so a damaged certificate is left
    // to the library's words.
    for (const char *begins : {"-----BEGIN CERTIFICATE-----", "-----BEGIN TRUSTED CERTIFICATE-----", "-----BEGIN X509 CERTIFICATE-----"})
        if (text.contains(begins))
            return false;
    return true;
}

// The first match wins, so the tests run from the particular to the general. "certificate verify
// failed: certificate has expired" holds both "expired" and "verify" and must stop at the former;
// moved up, the "verify" test would blame the authority for it.
QString Tls_Failure_Reason(const QString &library, const QString &host, const QString &ca)
{
    // The words sought below are all in lower case, so the library's capitals do not matter.
    const QString t = library.toLower();
    if (t.contains(QLatin1String("does not support")) || t.contains(QLatin1String("doesn't support")))
        return QStringLiteral("the server offers no encryption (it has no certificate, or another program answers on that "
                              "port)");
    // Comes after the test for a server without encryption, which no authority's file could mend,
    // and before the "verify" test, whose words are all the library gives for a file without a
    // certificate. The file is opened only when the words do not settle it.
    if (t.contains(QLatin1String("no certificate or crl found")) || Holds_No_Certificate(ca))
        return QStringLiteral("the authority's file holds no certificate (a certificate in PEM form begins with "
                              "\"-----BEGIN CERTIFICATE-----\")");
    if (t.contains(QLatin1String("not yet valid")))
        return QStringLiteral("the server's certificate is not valid yet: its first day is still to come by this workstation's "
                              "clock (check the date and time of this workstation and of the server, or give the server a "
                              "certificate valid from today)");
    if (t.contains(QLatin1String("expired")))
        return QStringLiteral("the server's certificate has expired");
    if (t.contains(QLatin1String("validation of ssl server certificate")) || t.contains(QLatin1String("hostname"))
        || t.contains(QLatin1String("host name")) || t.contains(QLatin1String("mismatch")))
        return QStringLiteral("the server's certificate does not name the address %1").arg(host);
    // Both spellings of self-signed are sought because TLS libraries and their versions differ in
    // the hyphen.
    if (t.contains(QLatin1String("verify")) || t.contains(QLatin1String("issuer")) || t.contains(QLatin1String("self-signed"))
        || t.contains(QLatin1String("self signed")) || t.contains(QLatin1String("unknown ca")))
        return QStringLiteral("the server's certificate is not signed by that authority");
    // "load" and "pem" are short and turn up in many messages, so they are tried last.
    if (t.contains(QLatin1String("no such file")) || t.contains(QLatin1String("load")) || t.contains(QLatin1String("pem")))
        return QStringLiteral("the authority's certificate could not be read");
    return QStringLiteral("the encryption could not be set up");
}

} // namespace

// Each kind of refusal returns its own text from the switch, while a plain wrong password leaves
// it for the text at the end. The form changes only where the reader is sent: keys of the settings
// file or options of the setup tool.
QString Login_Refusal_Text(const db::DbError &e, const db::ConnectionParams &params, Settings_Form form)
{
    const db::Login_Refusal refusal = db::Login_Refusal_Of(e, params);
    if (refusal == db::Login_Refusal::None)
        return {};
    const bool file = form == Settings_Form::Settings_File;
    const QString host = db::Shown_Server(params);
    const QString port = db::Shown_Port(params);
    // Ends in a comma because the texts below carry the sentence on, each beginning with a space:
    // "The database server X, port 3306, has locked the account ...".
    const QString server = QStringLiteral("The database server %1, port %2,").arg(host, port);
    const QString account = Shown_Value(params.user.trimmed());
    const QString inFile = QStringLiteral("in section [pravesta] of the settings file %1").arg(QDir::toNativeSeparators(Ini_File));
    // A password refused whose marks stand doubled in the file: said, marks named.
    const QString doubled = file ? Doubled_Password_Marks(Read_Ini(Ini_File, QStringLiteral("pravesta"), QStringLiteral("MySqlPass")))
                                 : QString();
    // Brings its own leading space, so it can follow a full stop directly and adds nothing when
    // there are no doubled marks.
    const QString marks = doubled.isEmpty() ? QString() : QLatin1Char(' ') + doubled;
    switch (refusal) {
    // The refusal does not tell a wrong password from an account that demands TLS, so the text
    // gives both causes and the remedy for each.
    case db::Login_Refusal::Password_Or_Tls:
        return server
            + QStringLiteral(" refused the account %1 with the password given, over a connection in clear: the password is not "
                             "the account's, the account may not log in from this machine, or the server takes the account only "
                             "over an encrypted connection (TLS). ")
                  .arg(account)
            + (file ? QStringLiteral("MySqluser and MySqlPass %1 give the account and its password. A server that requires "
                                     "encryption needs the certificate of the authority that signed its certificate (the "
                                     "server's ca.pem) copied to this workstation, and TLS=1 and TLSCA=<that file> there; "
                                     "velmora-setup --tls-ca <that file> ... --force writes them all anew.")
                                  .arg(inFile)
                              + marks
                    : QStringLiteral("Check --user and the password given. A server that requires encryption needs "
                                     "velmora-setup --tls-ca <the certificate of the authority that signed the server's "
                                     "certificate, the server's ca.pem> (--tls alone for a certificate of a public "
                                     "authority); the settings file then gets TLS=1 and TLSCA."));
    case db::Login_Refusal::Tls_Unverified: {
        // The reason comes from the workstation's own TLS library, not the
        // server; its own words go to the log.
        const QString caKey = file ? QStringLiteral("TLSCA") : QStringLiteral("--tls-ca");
        // All six places are filled in one call, so a percent sign in a path or host is not taken
        // for a place. The library's text goes in only to choose %5. %6 names the authority's
        // setting even when none is given, since naming one is the remedy.
        return QStringLiteral("The connection to the database server %1, port %2, cannot be encrypted and verified (%3) with "
                              "%4: %5. Check that the server has its certificate and that %6 names the certificate of the "
                              "authority that signed it: a server moved or given a new certificate needs that authority's ca.pem.")
            .arg(host, port, file ? QStringLiteral("TLS=1 ") + inFile : QStringLiteral("--tls"),
                 params.tlsCa.isEmpty() ? QStringLiteral("the system's authorities")
                                        : QStringLiteral("the authority %1 names (%2)").arg(caKey, Shown_Path(params.tlsCa)),
                 Tls_Failure_Reason(e.text(), host, params.tlsCa), caKey);
    }
    case db::Login_Refusal::Account_Locked:
        return server
            + QStringLiteral(" has locked the account %1 (%2): the server's administrator unlocks it with ALTER USER ... ACCOUNT "
                             "UNLOCK.")
                  .arg(account, file ? QStringLiteral("MySqluser ") + inFile : QStringLiteral("--user"));
    // Unlike a locked account, this one is blocked again by any workstation still logging in with
    // a wrong password, hence the advice to check it before unblocking.
    case db::Login_Refusal::Account_Blocked:
        return server
            + QStringLiteral(" has blocked the account %1 (%2) after too many logins with a wrong password: every "
                             "workstation that logs in with it is refused until the server's administrator unblocks it with "
                             "FLUSH PRIVILEGES. Check the password%3 first: a workstation with a wrong one blocks it again.")
                  .arg(account, file ? QStringLiteral("MySqluser ") + inFile : QStringLiteral("--user"),
                       file ? QStringLiteral(" (MySqlPass)") : QString());
    case db::Login_Refusal::Host_Not_Allowed:
        // %1 stands twice in the text and the single arg fills both, so the CREATE USER example
        // shows the refused account itself.
        return server
            + QStringLiteral(" takes no login from this machine's address: the server's administrator gives the account %1 "
                             "a host that includes this workstation's network (CREATE USER '%1'@'<network>').")
                  .arg(account);
    // None has returned above and is listed only to complete the switch. There is no default, so a
    // compiler that checks enum switches can point out a kind added later; unhandled, it would get
    // the password text below.
    case db::Login_Refusal::Password:
    case db::Login_Refusal::None:
        break;
    }
    // The account and the advice go in by one arg call, so a percent sign in the account's name
    // cannot take the place meant for the advice.
    return server
        + QStringLiteral(" refused the account %1 with the password given: the password is not the account's, or the account "
                         "may not log in from this machine. %2")
              .arg(account, file ? QStringLiteral("MySqluser and MySqlPass %1 give them; velmora-setup ... --force writes them "
                                                  "anew.")
                                           .arg(inFile)
                                       + marks
                                 : QStringLiteral("Check --user and the password given."));
}

// Takes no Settings_Form: the text always points to the settings file, and to the setup tool only
// for a new server.
QString No_Common_Database_Text(const db::ConnectionParams &params, const QString &database)
{
    const QString host = db::Shown_Server(params);
    const QString port = db::Shown_Port(params);
    return QStringLiteral("The database server %1, port %2, has no database %3, which holds the companies, their years and the "
                          "users: the books are not on this server. If they are on another, MySqlSer and PORT in section "
                          "[pravesta] of the settings file %4 name it; a new server gets the common and template databases "
                          "from velmora-setup.")
        .arg(host, port, database, QDir::toNativeSeparators(Ini_File));
}

QString Unreachable_Settings_Text(const db::ConnectionParams &params)
{
    const QString host = db::Shown_Server(params);
    const QString port = db::Shown_Port(params);
    // The values in use stand beside their keys, so the reader can compare them with the server's
    // real address and port without opening the file.
    return QStringLiteral("If the books' server is another machine or listens on another port, the settings may be "
                          "wrong: MySqlSer (%1) and PORT (%2) in section [pravesta] of the settings file %3 name it; "
                          "velmora-setup ... --force writes them anew.")
        .arg(host, port, QDir::toNativeSeparators(Ini_File));
}

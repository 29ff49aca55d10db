#include "platform/db.h"
#include "platform/dblogin.h"
#include "platform/eventlog.h"
#include "platform/ini.h"
#include "platform/localfile.h"
#include "platform/places.h"

#include <errmsg.h>
#include <mysql.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>
#include <sys/socket.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace db {

const char *const Lax_Sql_Mode = "NO_ENGINE_SUBSTITUTION";

namespace {

// The transactions open, by the thread that began each (Transactions_Open_Here):
// one thread may end what another began.
QMutex &Open_Guard()
{
    static QMutex guard;
    return guard;
}

QHash<Qt::HANDLE, int> &Open_By_Thread()
{
    static QHash<Qt::HANDLE, int> open;
    return open;
}

Qt::HANDLE Transaction_Began()
{
    const Qt::HANDLE here = QThread::currentThreadId();
    QMutexLocker lock(&Open_Guard());
    ++Open_By_Thread()[here];
    return here;
}

void Transaction_Ended(Qt::HANDLE beganOn)
{
    QMutexLocker lock(&Open_Guard());
    const auto it = Open_By_Thread().find(beganOn);
    if (it == Open_By_Thread().end())
        return;
    if (--*it <= 0)
        Open_By_Thread().erase(it);
}

} // namespace

bool Is_Text_Type(int code)
{
    return code == Type_Char || code == Type_VarChar || code == Type_LongVarChar
        || code == Type_VarWChar || code == Type_LongVarWChar;
}

bool Is_Date_Type(int code)
{
    return code == Type_Date || code == Type_DateTime || code == Type_DBDate;
}

bool Is_Numeric_Type(int code)
{
    switch (code) {
    case Type_SmallInt: case Type_Integer: case Type_Single: case Type_Double:
    case Type_TinyInt: case Type_BigInt: case Type_Numeric: case Type_Boolean:
        return true;
    default:
        return false;
    }
}

DbError::DbError(ErrorKind kind, unsigned code, const QString &text)
    : std::runtime_error(text.toStdString()), m_kind(kind), m_code(code), m_text(text)
{
    Note_Server_Error(code, text);
}

// The session is gone: the server went away, ended it (a kill, a shutdown)
// or stopped answering in time.
static bool Is_Session_Lost(unsigned code)
{
    return code == CR_SERVER_GONE_ERROR || code == CR_SERVER_LOST || code == 2055 /* lost, with detail */
        || code == 1927 /* connection killed */ || code == 1053 /* server shutdown */
        || code == 4031 /* ended for standing idle, as newer servers say */;
}

static ErrorKind Kind_Of(unsigned code)
{
    if (code == 1146)
        return ErrorKind::NoSuchTable;
    if (code == 1044 || code == 1045 || code == 1049 || (code >= 2000 && code < 3000) || Is_Session_Lost(code))
        return ErrorKind::Connection;
    if (code >= 1000 && code < 2000)
        return ErrorKind::Refused;
    return ErrorKind::Other;
}

// The server cannot be reached or the session went with it: a stopped or
// crashed server, a full disk under it, a network gone.
static bool Is_Server_Unreachable(unsigned code)
{
    return Is_Session_Lost(code) || code == CR_CONNECTION_ERROR || code == CR_CONN_HOST_ERROR
        || code == CR_UNKNOWN_HOST || code == CR_SERVER_HANDSHAKE_ERR;
}

// The server found a table's pages or its index contradicting themselves:
// every statement that reads that part of the table meets it again until
// the table is rebuilt or restored.
static bool Is_Table_Damaged(unsigned code, const QString &text)
{
    return code == 1034 /* ER_NOT_KEYFILE */ || code == 1194 /* ER_CRASHED_ON_USAGE */
        || code == 1195 /* ER_CRASHED_ON_REPAIR */ || code == 1712 /* ER_INDEX_CORRUPT */
        || code == 1817 /* ER_INNODB_INDEX_CORRUPT */ || code == 1877 /* ER_TABLE_CORRUPT */
        || (code == 1030 /* ER_GET_ERRNO */ && text.contains(QLatin1String("corrupt"), Qt::CaseInsensitive));
}

// The server could not write for want of space on its disk: a table or its
// log could not grow.
static bool Is_Disk_Full(unsigned code, const QString &text)
{
    return code == 1021 /* disk full */ || code == 1114 /* table is full */
        || text.contains(QLatin1String("Errcode: 28")) || text.contains(QLatin1String("error 28 "));
}

namespace {

// Where each server said it writes its log, noted while it answered: once it
// is gone it can no longer be asked.
QMutex &Server_Logs_Guard()
{
    static QMutex m;
    return m;
}

QHash<QString, QString> &Server_Logs()
{
    static QHash<QString, QString> logs;
    return logs;
}

QString Server_Key(const ConnectionParams &p)
{
    return p.server.trimmed().toLower() + QLatin1Char(':') + p.port.trimmed();
}

bool Is_This_Machine(const QString &server)
{
    const QString s = server.trimmed().toLower();
    return s.isEmpty() || s == QLatin1String("localhost") || s == QLatin1String("127.0.0.1") || s == QLatin1String("::1");
}

// The server's log as a person finds it on the server's machine.
QString Server_Log_Place(const ConnectionParams &p)
{
    {
        QMutexLocker lock(&Server_Logs_Guard());
        const auto it = Server_Logs().constFind(Server_Key(p));
        if (it != Server_Logs().constEnd() && !it->isEmpty())
            return *it;
    }
    if (Is_This_Machine(p.server))
        return Data_Home() + QStringLiteral("/server/mysqld.err (the private server of scripts/db), "
                                            "or \"sudo journalctl -u mariadb\" (the system's server)");
    return QStringLiteral("\"sudo journalctl -u mariadb\" on the server's machine (a Debian server)");
}

// What a reason the server's log gave for not starting is about: each
// calls for its own remedy, and only a damaged data folder for a restore.
enum class Start_Trouble { Port_Taken, Setting_Refused, Folder_Unreadable, Disk_Full, Damaged, Other };

Start_Trouble Trouble_Of(const QString &reason)
{
    const auto has = [&](const char *words) { return reason.contains(QLatin1String(words), Qt::CaseInsensitive); };
    if (has("Address already in use") || has("Bind on TCP/IP port") || has("another mysqld server running")
        || has("another mariadbd server running"))
        return Start_Trouble::Port_Taken;
    if (has("No space left") || has("Errcode: 28") || has("error 28") || has("error number 28") || has("disk is full")
        || has("disk full"))
        return Start_Trouble::Disk_Full;
    if (has("Permission denied") || has("Errcode: 13") || has("error number 13") || has("Can't change dir")
        || has("Can't read dir") || has("Can't create/write to file") || has("read-only file system"))
        return Start_Trouble::Folder_Unreadable;
    if (has("unknown variable") || has("unknown option") || has("ambiguous option") || has("requires an argument")
        || has("Incorrect value") || has("Invalid value") || has("Error while setting value") || has("invalid argument")
        || has("Unknown suffix") || has("Found option without preceding group"))
        return Start_Trouble::Setting_Refused;
    if (has("corrupt") || has("checksum mismatch") || has("Failed to read page") || has("is in the future")
        || has("Missing MLOG_CHECKPOINT")
        || has("Missing FILE_CHECKPOINT") || has("Incorrect file format") || has("marked as crashed"))
        return Start_Trouble::Damaged;
    return Start_Trouble::Other;
}

// What whoever looks after the server does for that kind of reason.
QString Start_Remedy(Start_Trouble trouble, const QString &port, const QString &folder)
{
    switch (trouble) {
    case Start_Trouble::Port_Taken:
        return QStringLiteral("Another program holds the port %1 the server listens on: whoever looks after the server stops "
                              "that program (\"scripts/db status\" names it) or gives the books' server another port. Nothing "
                              "of the books is damaged, and no restore is needed.")
            .arg(port);
    case Start_Trouble::Setting_Refused:
        return QStringLiteral("The server refuses a setting (named above) of its settings file %1/my.cnf, which scripts/db "
                              "writes: a server of another version than scripts/db was made for does so. Whoever looks after "
                              "the server puts the setting or the server right. Nothing of the books is damaged, and no "
                              "restore is needed.")
            .arg(folder);
    case Start_Trouble::Folder_Unreadable:
        return QStringLiteral("The server cannot read or write a folder or file it needs (named above): whoever looks after "
                              "the server gives it back to the account that runs the server. Nothing of the books is "
                              "damaged, and no restore is needed.");
    case Start_Trouble::Disk_Full:
        return QStringLiteral("The disk of the server's folder %1 is full: whoever looks after the server frees space on it. "
                              "No restore is needed.")
            .arg(folder);
    case Start_Trouble::Damaged:
        return QStringLiteral("The server finds its data folder damaged: whoever looks after the server restores the books "
                              "from the latest backup.");
    case Start_Trouble::Other:
        break;
    }
    return QStringLiteral("Whoever looks after the server puts right what the log names (\"scripts/db status\" tells it too).");
}

// The lines of the server's start that its watch keeps, as a box shows
// them: so many at most, each bounded and with what would act on the text
// made visible (the log is written by the server, and by whatever wrote to
// it); the file read to a bound.
constexpr int Start_Reasons_Shown = 10;
constexpr qint64 Start_Failure_Read = 8 * 1024 * 1024;

} // namespace

Start_Failure Local_Start_Failure(const ConnectionParams &p)
{
    if (!Is_This_Machine(p.server))
        return {};
    const QString folder = Data_Home() + QStringLiteral("/server");
    QFile file(folder + QStringLiteral("/start-failed"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString port, since, tries;
    QStringList reasons;
    QList<Start_Trouble> troubles;
    int reasonCount = 0;
    for (const QString &line : QString::fromUtf8(file.read(Start_Failure_Read)).split(QLatin1Char('\n'))) {
        const QString value = line.section(QLatin1Char('='), 1);
        if (line.startsWith(QLatin1String("port=")))
            port = value.trimmed();
        else if (line.startsWith(QLatin1String("since=")))
            since = value.trimmed();
        else if (line.startsWith(QLatin1String("tries=")))
            tries = value.trimmed();
        else if (line.startsWith(QLatin1String("reason=")) && !value.trimmed().isEmpty()) {
            ++reasonCount;
            const Start_Trouble trouble = Trouble_Of(value);
            if (!troubles.contains(trouble))
                troubles << trouble;
            if (reasons.size() < Start_Reasons_Shown)
                reasons << QStringLiteral("    ") + Shown_As_Text(value.trimmed());
        }
    }
    const QString wanted = p.port.trimmed().isEmpty() ? QStringLiteral("3306") : p.port.trimmed();
    if (port != wanted || reasons.isEmpty())
        return {};
    if (reasonCount > reasons.size())
        reasons << QStringLiteral("    (%1 lines more)").arg(reasonCount - reasons.size());
    // The other lines of a start that failed for a named reason say no
    // more than it: a server that could not read its files, or found no
    // room, tells of pages it could not read too, which are not damaged.
    if (troubles.size() > 1)
        troubles.removeAll(Start_Trouble::Other);
    const bool named = std::any_of(troubles.cbegin(), troubles.cend(), [](Start_Trouble t) {
        return t != Start_Trouble::Damaged && t != Start_Trouble::Other;
    });
    if (named)
        troubles.removeAll(Start_Trouble::Damaged);
    QStringList remedies;
    for (const Start_Trouble trouble : troubles)
        remedies << Start_Remedy(trouble, wanted, folder);
    Start_Failure failure;
    failure.why = QStringLiteral("the server on this machine cannot start (since %1, tried %2 times); its log %3 says why:\n%4")
                      .arg(Shown_As_Text(since, 40), Shown_As_Text(tries, 20), folder + QStringLiteral("/mysqld.err"),
                           reasons.join(QLatin1Char('\n')));
    failure.remedy = remedies.join(QLatin1Char(' ')) + QStringLiteral(" Its watch starts it again meanwhile.");
    failure.damaged = troubles.contains(Start_Trouble::Damaged);
    return failure;
}

namespace {

// A server that refuses a connection before its handshake (a host it takes
// no login from, one it has blocked, no connection left) sends its error at
// once. Over TLS that error arrives before the encryption is set up, and the
// connector reports it as a failure to connect, the server's code inside its
// words: the code is taken out, so the refusal is told for what it is.
void Unwrap_Refusal_Before_Tls(unsigned &code, QString &text)
{
    if (code != CR_CONNECTION_ERROR)
        return;
    static const QRegularExpression wrapped(QStringLiteral("before completion of TLS handshake.*?: (\\d+) - (.*)$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = wrapped.match(text);
    if (!match.hasMatch())
        return;
    code = match.captured(1).toUInt();
    text = match.captured(2).trimmed();
}

} // namespace

namespace {

// The session's socket asks the server's machine whether it is still there
// once the network has been silent a while (see Keepalive_Idle_Seconds),
// and gives up on data the server's machine has not taken in as long: a
// statement sent into a network gone silent is told lost then, not after
// the read timeout. A socket of this machine's own (the server's socket
// file) takes none of it, and needs none.
void Keep_Alive(MYSQL *m)
{
    const int fd = int(mysql_get_socket(m));
    if (fd < 0)
        return;
    const int on = 1;
    const int idle = Keepalive_Idle_Seconds;
    const int interval = Keepalive_Interval_Seconds;
    const int probes = Keepalive_Probes;
    const unsigned silence = unsigned(idle + interval * probes) * 1000u;
    ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
    ::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &silence, sizeof silence);
}

// The first row of a statement run while a session is set up, each cell
// as its text ("" for Null): none when the statement fails, an empty list
// when it has no row.
std::optional<QStringList> First_Row_Of(MYSQL *m, const QByteArray &sql)
{
    if (mysql_real_query(m, sql.constData(), sql.size()) != 0)
        return std::nullopt;
    MYSQL_RES *res = mysql_store_result(m);
    if (!res)
        return std::nullopt;
    QStringList cells;
    if (MYSQL_ROW row = mysql_fetch_row(res))
        for (unsigned i = 0; i < mysql_num_fields(res); ++i)
            cells << (row[i] ? QString::fromUtf8(row[i]) : QString());
    mysql_free_result(res);
    return cells;
}

} // namespace

bool Is_Unreachable_Error(const DbError &e)
{
    return e.kind() == ErrorKind::Connection && Is_Server_Unreachable(e.code());
}

bool Is_Unreachable_Code(unsigned code)
{
    return Is_Server_Unreachable(code);
}

namespace {

// Connections of other threads (a statement built aside) make sessions too.
QMutex &Refusal_Words_Guard()
{
    static QMutex guard;
    return guard;
}

Login_Refusal_Words &Refusal_Words()
{
    static Login_Refusal_Words words;
    return words;
}

QString Told_Login_Refusal(const DbError &failure, const ConnectionParams &params)
{
    Login_Refusal_Words words;
    {
        QMutexLocker lock(&Refusal_Words_Guard());
        words = Refusal_Words();
    }
    return words && Login_Refusal_Of(failure, params) != Login_Refusal::None ? words(failure, params) : QString();
}

} // namespace

void Set_Login_Refusal_Words(Login_Refusal_Words words)
{
    QMutexLocker lock(&Refusal_Words_Guard());
    Refusal_Words() = std::move(words);
}

QString Shown_Server(const ConnectionParams &params)
{
    return params.server.trimmed().isEmpty() ? QStringLiteral("localhost") : Shown_Value(params.server.trimmed());
}

QString Shown_Port(const ConnectionParams &params)
{
    return params.port.trimmed().isEmpty() ? QStringLiteral("3306") : Shown_Value(params.port.trimmed());
}

namespace {

// The account's sessions all in use (its MAX_USER_CONNECTIONS, or the
// server's max_user_connections): every workstation logs in with the one
// account, so one that holds too many keeps all the others out.
QString Sessions_Taken_Text(const QString &where, const QString &port, const QString &account, const QString &held,
                            bool one = false)
{
    return QStringLiteral("The database server %1, port %2, takes no more sessions of the account %3: %4 that the server "
                          "allows it at once %5 in use, by this program on the firm's workstations (each keeps three "
                          "and opens a few more for a moment) or by other programs with the same account. Close the "
                          "program where it is not needed (its other windows on this machine, the workstations not in "
                          "use) and start it again. Should it happen again, the server's administrator finds %6 "
                          "(the account's sessions in information_schema.PROCESSLIST, by HOST) and, "
                          "for a firm of more workstations, raises the bound (ALTER USER ... WITH MAX_USER_CONNECTIONS "
                          "...).")
        .arg(where, port, account, held, one ? QStringLiteral("is") : QStringLiteral("are"),
             one ? QStringLiteral("which machine holds it") : QStringLiteral("which machines hold them"));
}

// The login methods a session accepts (the connector's names): those that
// send only a scramble of the password, which the server checks against
// the hash it keeps.
const char *const Hashed_Login_Methods = "mysql_native_password,client_ed25519";

} // namespace

QString Connection_Refusal_Text(const ConnectionParams &params, unsigned code, const QString &serverText)
{
    const QString where = Shown_Server(params);
    const QString port = Shown_Port(params);
    const QString account = Shown_Value(params.user.trimmed());
    switch (code) {
    case CR_PLUGIN_NOT_ALLOWED:
        // The connector does not say which method was asked for (its words
        // name a piece of another), so each is said with what it sends.
        return QStringLiteral("The database server %1, port %2, asked for the password of the account %3 by a login method "
                              "other than the server's hashed ones (mysql_native_password, ed25519, which send only a "
                              "scramble of the password that the server checks against the hash it keeps), and the "
                              "program sent no password. The other methods would let whoever answers learn it: "
                              "mysql_clear_password and dialog send the password itself; sha256_password and "
                              "caching_sha2_password, once the answering side asks for a full login, send the password "
                              "itself or encrypted with a key that the answering side gives, which lets that side read it "
                              "all the same (which of the two, the client library decides by its version and the "
                              "connection: over this machine's own socket it is the password itself); mysql_old_password "
                              "sends a scramble so weak that the password is found from it in moments. The books' server does not ask so: either another "
                              "program answers on that port (anyone on that machine can take the port while the server is "
                              "stopped or starting again, and anyone on the network can stand in for a server reached "
                              "without encryption), or the account was given such a method. Tell the server's "
                              "administrator, who gives the account a hashed password (ALTER USER ... IDENTIFIED BY "
                              "'<password>') and checks what listens on the port.")
            .arg(where, port, account);
    case 1226: { // ER_USER_LIMIT_REACHED: a bound set on the account
        static const QRegularExpression bound(QStringLiteral("'([a-z_]+)' resource \\(current value: (\\d+)\\)"));
        const QRegularExpressionMatch match = bound.match(serverText);
        const QString resource = match.hasMatch() ? match.captured(1) : QString();
        const QString value = match.hasMatch() ? match.captured(2) : QString();
        if (resource == QLatin1String("max_connections_per_hour"))
            return QStringLiteral("The database server %1, port %2, takes no more logins of the account %3 this hour: it "
                                  "allows the account %4 logins an hour (its MAX_CONNECTIONS_PER_HOUR). Start the program again "
                                  "after the hour; should it happen again, the server's administrator raises the bound "
                                  "(ALTER USER ... WITH MAX_CONNECTIONS_PER_HOUR ...).")
                .arg(where, port, account, value);
        if (!resource.isEmpty() && resource != QLatin1String("max_user_connections"))
            return QStringLiteral("The database server %1, port %2, takes no more sessions of the account %3: the account "
                                  "has reached the bound %4 (%5) that the server's administrator set for it, who raises it "
                                  "with ALTER USER.")
                .arg(where, port, account, resource.toUpper(), value);
        if (value == QLatin1String("1"))
            return Sessions_Taken_Text(where, port, account, QStringLiteral("the one session"), true);
        return Sessions_Taken_Text(where, port, account,
                                   value.isEmpty() ? QStringLiteral("all the sessions") : QStringLiteral("all %1 sessions").arg(value));
    }
    case 1203: // ER_TOO_MANY_USER_CONNECTIONS: the server's bound for every account
        return Sessions_Taken_Text(where, port, account, QStringLiteral("all the sessions"));
    case 1040: // ER_CON_COUNT_ERROR
        return QStringLiteral("The database server %1, port %2, takes no more connections: all that its setting "
                              "max_connections allows are in use. Close the program where it is not needed and start it "
                              "again; should it happen again, the server's administrator raises max_connections in the "
                              "server's settings (each workstation keeps a few connections open) and restarts the server.")
            .arg(where, port);
    case 1129: // ER_HOST_IS_BLOCKED
        return QStringLiteral("The database server %1, port %2, has blocked this machine's address: too many connections "
                              "from it broke off before logging in (the server's setting max_connect_errors). The server's "
                              "administrator unblocks it with FLUSH HOSTS (or mariadb-admin flush-hosts), once what broke "
                              "them off is found: a faulty network, or another program knocking at the server's port.")
            .arg(where, port);
    default:
        return QString();
    }
}

namespace {

// What to check, by what is known of the server: nothing is said of a stop
// that is not known to have happened.
QString Server_Checks(const ConnectionParams &params, Server_Seen seen)
{
    switch (seen) {
    case Server_Seen::Kept_Running:
        return QStringLiteral("The server kept running: the network between this workstation and the server failed, or the "
                              "server ended this workstation's session (as it ends one that stands still in the middle of an "
                              "action).");
    case Server_Seen::Restarted:
        return QStringLiteral("The server stopped and started again meanwhile; its log tells why it stopped: %1.")
            .arg(Server_Log_Place(params));
    case Server_Seen::Unknown:
        break;
    }
    return QStringLiteral("Check that the server is running, that its disk has free space and that this workstation reaches "
                          "it over the network; should the server have stopped, its log tells why: %1.")
        .arg(Server_Log_Place(params));
}

} // namespace

QString Server_Failure_Text(const ConnectionParams &params, unsigned code, const QString &serverText,
                            const QString &savedNote)
{
    const QString where = Shown_Server(params);
    const QString port = Shown_Port(params);
    const bool full = Is_Disk_Full(code, serverText);
    QString text = (full                   ? QStringLiteral("The database server %1, port %2, cannot write: its disk is full (%3)")
                    : Is_Session_Lost(code) ? QStringLiteral("The connection to the database server %1, port %2, was lost: %3")
                                            : QStringLiteral("The database server %1, port %2, cannot be reached: %3"))
                       .arg(where, port, serverText);
    if (!savedNote.isEmpty())
        text += QLatin1Char('\n') + savedNote;
    if (full)
        text += QStringLiteral("\nFree space on the server's disk; its log tells more: %1.").arg(Server_Log_Place(params));
    else
        text += QLatin1Char('\n') + Server_Checks(params, Server_Seen::Unknown);
    return text;
}

namespace {

// The names a person knows the databases by ("the year 2026/27 of Pravesta
// Timbers"), as the program opened them.
QMutex &Database_Names_Guard()
{
    static QMutex guard;
    return guard;
}

QHash<QString, QString> &Database_Names()
{
    static QHash<QString, QString> names;
    return names;
}

// A name as a statement takes it: between backquotes, each of its own doubled.
QString Sql_Name(const QString &name)
{
    return QLatin1Char('`') + QString(name).replace(QLatin1Char('`'), QStringLiteral("``")) + QLatin1Char('`');
}

struct Table_Named {
    QString database; // "" when the server's words do not name it
    QString table;    // "" when they name no table
};

// The table the server's words for a damaged table name, as it writes it:
// 'name', './db/name', 'db.name', `db`.`name`, or after the word "table".
// The server quotes a name without doubling the quotes inside it: a quote
// followed by more of a word (o'brien) is part of the name.
// Its words for a corrupt index (1712, 1817) name the index, or the table
// only after the word "table"; a storage engine's error (1030) names none.
Table_Named Damaged_Table_Of(unsigned code, const QString &serverText)
{
    static const QRegularExpression afterWord(
        QStringLiteral("\\btable\\s+(?:`((?:[^`]|``)+)`\\.)?(?:'((?:[^']|'(?=[^\\s.,;:)']))+)'|`((?:[^`]|``)+)`|([A-Za-z0-9_$]+[./][A-Za-z0-9_$./]+))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression first(QStringLiteral("(?:`((?:[^`]|``)+)`\\.)?(?:'((?:[^']|'(?=[^\\s.,;:)']))+)'|`((?:[^`]|``)+)`)"));
    QRegularExpressionMatch match = afterWord.match(serverText);
    const bool namesTable = code == 1034 || code == 1194 || code == 1195 || code == 1877;
    if (!match.hasMatch() && namesTable)
        match = first.match(serverText);
    if (!match.hasMatch())
        return {};
    Table_Named named;
    named.database = match.captured(1).replace(QStringLiteral("``"), QStringLiteral("`"));
    QString written;
    for (int i = 2; i <= match.lastCapturedIndex() && written.isEmpty(); ++i)
        written = match.captured(i);
    written.replace(QStringLiteral("``"), QStringLiteral("`"));
    // A file's path: ./db/name, its extension dropped.
    if (written.contains(QLatin1Char('/'))) {
        const QStringList parts = written.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        written = parts.value(parts.size() - 1);
        if (parts.size() >= 2 && parts.value(parts.size() - 2) != QLatin1String("."))
            named.database = parts.value(parts.size() - 2);
        static const QRegularExpression extension(QStringLiteral("\\.(MYI|MYD|MAI|MAD|ibd|frm)$"),
                                                  QRegularExpression::CaseInsensitiveOption);
        written.remove(extension);
    }
    // db.name: the books' tables hold no dot in their names.
    if (named.database.isEmpty() && written.contains(QLatin1Char('.'))) {
        named.database = written.section(QLatin1Char('.'), 0, -2);
        written = written.section(QLatin1Char('.'), -1);
    }
    named.table = written;
    return named;
}

} // namespace

void Set_Database_Named(const QString &database, const QString &named)
{
    QMutexLocker lock(&Database_Names_Guard());
    Database_Names().insert(database.trimmed().toLower(), named);
}

QString Database_Named(const QString &database)
{
    QMutexLocker lock(&Database_Names_Guard());
    return Database_Names().value(database.trimmed().toLower());
}

namespace {

// The database the statement names the table in (`db`.`name` or db.name),
// or "" when it names the table alone.
QString Database_In_Statement(const QString &statement, const QString &table)
{
    if (statement.isEmpty() || table.isEmpty())
        return QString();
    const QString quoted = QString(table).replace(QLatin1Char('`'), QStringLiteral("``"));
    const QRegularExpression qualified(
        QStringLiteral("(?:`((?:[^`]|``)+)`|(?<![A-Za-z0-9_$`])([A-Za-z0-9_$]+))\\s*\\.\\s*(?:`%1`|%2(?![A-Za-z0-9_$]))")
            .arg(QRegularExpression::escape(quoted), QRegularExpression::escape(table)),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = qualified.match(statement);
    if (!match.hasMatch())
        return QString();
    const QString backquoted = match.captured(1);
    return backquoted.isEmpty() ? match.captured(2) : QString(backquoted).replace(QStringLiteral("``"), QStringLiteral("`"));
}

} // namespace

QString Damaged_Table_Text(const ConnectionParams &params, unsigned code, const QString &serverText, const QString &statement)
{
    const Table_Named found = Damaged_Table_Of(code, serverText);
    // Words that name the table alone: the database the statement read it
    // in (a table of the common database read through a year's session),
    // else the session's own.
    QString database = found.database;
    if (database.isEmpty())
        database = Database_In_Statement(statement, found.table);
    if (database.isEmpty())
        database = params.database.trimmed();
    const QString known = Database_Named(database);
    QString year;
    if (!database.isEmpty())
        year = known.isEmpty() ? QStringLiteral(" of the database %1").arg(Shown_Value(database))
                               : QStringLiteral(" of %1 (database %2)").arg(known, Shown_Value(database));
    const QString qualified = (database.isEmpty() ? QString() : Sql_Name(database) + QLatin1Char('.')) + Sql_Name(found.table);
    const QString named = found.table.isEmpty() ? QStringLiteral("one of the books' tables") + year
                                                : QStringLiteral("the books' table ") + Quoted_Value(found.table) + year;
    const QString check = found.table.isEmpty()
        ? (database.isEmpty() ? QStringLiteral("CHECK TABLE on each of its tables")
                              : QStringLiteral("mariadb-check --databases %1, or CHECK TABLE on each of its tables")
                                    .arg(Shown_Value(database)))
        : QStringLiteral("CHECK TABLE ") + Shown_Value(qualified);
    const QString rebuild = found.table.isEmpty() ? QStringLiteral("ALTER TABLE ... FORCE")
                                                  : QStringLiteral("ALTER TABLE %1 FORCE").arg(Shown_Value(qualified));
    return QStringLiteral("The database server %1, port %2, finds %3 damaged: its pages or its index contradict "
                          "themselves, so the server could not do what was asked.\n"
                          "Every workstation that reads that table meets the same until it is put right: whoever looks "
                          "after the server checks it (%4) and rebuilds it (%5), or restores it from the latest backup; "
                          "the server's log tells more: %6.")
        .arg(Shown_Server(params), Shown_Port(params), named, check, rebuild, Server_Log_Place(params));
}

QString Lost_Connection_Text(const ConnectionParams &params, const QString &serverText, Server_Seen seen)
{
    return QStringLiteral("The connection to the database server %1, port %2, was lost: %3")
               .arg(Shown_Server(params), Shown_Port(params), serverText)
        + QLatin1Char('\n') + Server_Checks(params, seen);
}

// Maps a server column type onto the type codes the system branches on.
static int Type_Code_Of(const MYSQL_FIELD &f)
{
    switch (f.type) {
    case MYSQL_TYPE_DECIMAL: case MYSQL_TYPE_NEWDECIMAL: return Type_Numeric;
    case MYSQL_TYPE_TINY: return f.length == 1 ? Type_Boolean : Type_TinyInt;
    case MYSQL_TYPE_BIT: return Type_Boolean;
    case MYSQL_TYPE_SHORT: case MYSQL_TYPE_YEAR: return Type_SmallInt;
    case MYSQL_TYPE_LONG: case MYSQL_TYPE_INT24: return Type_Integer;
    case MYSQL_TYPE_LONGLONG: return Type_BigInt;
    case MYSQL_TYPE_FLOAT: return Type_Single;
    case MYSQL_TYPE_DOUBLE: return Type_Double;
    case MYSQL_TYPE_DATE: case MYSQL_TYPE_NEWDATE: return Type_Date;
    case MYSQL_TYPE_DATETIME: case MYSQL_TYPE_TIMESTAMP: return Type_DateTime;
    case MYSQL_TYPE_TIME: return Type_DBTime;
    case MYSQL_TYPE_STRING: return f.charsetnr == 63 ? Type_Binary : Type_Char;
    case MYSQL_TYPE_TINY_BLOB: case MYSQL_TYPE_MEDIUM_BLOB: case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
        return f.charsetnr == 63 ? Type_LongVarBinary : Type_LongVarChar;
    default: return Type_VarChar;
    }
}

// The server's own layouts, "yyyy-MM-dd" and "yyyy-MM-dd HH:mm:ss", read
// digit by digit: a year's report reads hundreds of thousands of them, and
// the general parser takes several times as long. Anything else (a zero
// date, another layout) is left to the general parser.
static bool Digits(const char *p, int count, int &value)
{
    value = 0;
    for (int i = 0; i < count; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return false;
        value = value * 10 + (p[i] - '0');
    }
    return true;
}

static QDate Server_Date(const char *p, unsigned long len)
{
    int y, m, d;
    if (len < 10 || p[4] != '-' || p[7] != '-' || !Digits(p, 4, y) || !Digits(p + 5, 2, m) || !Digits(p + 8, 2, d))
        return {};
    return QDate(y, m, d);
}

static QTime Server_Time(const char *p, unsigned long len)
{
    int h, m, s;
    if (len < 19 || p[10] != ' ' || p[13] != ':' || p[16] != ':' || !Digits(p + 11, 2, h) || !Digits(p + 14, 2, m)
        || !Digits(p + 17, 2, s))
        return {};
    return QTime(h, m, s);
}

static QVariant Convert(const char *data, unsigned long len, int type)
{
    if (!data)
        return QVariant();
    if (type == Type_Date) {
        const QDate d = Server_Date(data, len);
        if (d.isValid())
            return QVariant(d);
    } else if (type == Type_DateTime) {
        const QDate d = Server_Date(data, len);
        const QTime t = Server_Time(data, len);
        if (d.isValid() && t.isValid())
            return QVariant(QDateTime(d, t));
    }
    // Numbers and texts are read straight from the connector's buffer: a
    // copy of each cell first would cost a year's report an allocation per
    // value.
    const QByteArrayView cell(data, qsizetype(len));
    switch (type) {
    case Type_SmallInt: case Type_Integer: case Type_TinyInt: case Type_BigInt: case Type_Boolean:
        return QVariant(cell.toLongLong());
    case Type_Single: case Type_Double: case Type_Numeric:
        return QVariant(cell.toDouble());
    case Type_Binary: case Type_LongVarBinary:
        return QVariant(cell.toByteArray());
    case Type_Date: case Type_DateTime:
        break;
    default:
        return QVariant(QString::fromUtf8(cell));
    }
    // A zero date or another layout: the general parsers.
    const QString raw = QString::fromLatin1(cell);
    if (type == Type_Date) {
        QDate d = QDate::fromString(raw.left(10), "yyyy-MM-dd");
        return d.isValid() ? QVariant(d) : QVariant(); // zero dates read back as Null
    }
    QDateTime t = QDateTime::fromString(raw.left(19), "yyyy-MM-dd HH:mm:ss");
    if (!t.isValid()) {
        QDate d = QDate::fromString(raw.left(10), "yyyy-MM-dd");
        return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant();
    }
    return QVariant(t);
}

int Recordset::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Recordset::value(const QString &name) const
{
    int i = fieldIndex(name);
    if (i < 0)
        throw DbError(ErrorKind::Other, 0,
                      QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal. (%1)").arg(name));
    return value(i);
}

QVariant Recordset::value(int index) const
{
    if (index < 0 || index >= m_fields.size())
        throw DbError(ErrorKind::Other, 0,
                      QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
    if (eof() || bof())
        throw DbError(ErrorKind::Other, 3021,
                      QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current record."));
    return m_rows[m_pos][index];
}

void Recordset::setValue(const QString &name, const QVariant &v)
{
    int i = fieldIndex(name);
    if (i < 0 || eof() || bof())
        throw DbError(ErrorKind::Other, 0, QStringLiteral("Cannot set %1: no such field or no current row").arg(name));
    m_rows[m_pos][i] = v;
}

QString Recordset::toText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Double: {
        double d = v.toDouble();
        // Shown text, not SQL: a value that is no number shows as it always has.
        return std::isfinite(d) ? Sql_Number(d) : QStringLiteral("0");
    }
    case QMetaType::QDate:
        return v.toDate().toString("dd/MM/yyyy");
    case QMetaType::QDateTime: {
        QDateTime t = v.toDateTime();
        if (t.time() == QTime(0, 0))
            return t.date().toString("dd/MM/yyyy");
        return t.toString("dd/MM/yyyy HH:mm:ss");
    }
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

namespace {
struct Criterion {
    QString column;
    QString op;
    QString value;
    bool quoted = false;
    bool isDate = false;
};

bool Parse_Criterion(const QString &text, Criterion &c)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*\\[?([A-Za-z0-9_.$]+)\\]?\\s*(<>|<=|>=|=|<|>|\\blike\\b)\\s*(.*?)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    c.column = m.captured(1);
    c.op = m.captured(2).toLower();
    QString v = m.captured(3);
    if (v.size() >= 2 && v.startsWith('\'') && v.endsWith('\'')) {
        c.quoted = true;
        v = v.mid(1, v.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    } else if (v.size() >= 2 && v.startsWith('#') && v.endsWith('#')) {
        c.isDate = true;
        v = v.mid(1, v.size() - 2);
    }
    c.value = v;
    return true;
}

int Compare_Values(const QVariant &field, int type, const Criterion &c, bool &comparable)
{
    comparable = true;
    if (!field.isValid() || field.isNull()) {
        comparable = false;
        return 0;
    }
    if (Is_Date_Type(type) || c.isDate) {
        QDate want = QDate::fromString(c.value, "dd/MM/yyyy");
        if (!want.isValid())
            want = QDate::fromString(c.value, "yyyy-MM-dd");
        if (!want.isValid())
            want = QDate::fromString(c.value, "M/d/yyyy");
        QDate have = field.typeId() == QMetaType::QDateTime ? field.toDateTime().date() : field.toDate();
        return have < want ? -1 : (have > want ? 1 : 0);
    }
    if (Is_Numeric_Type(type)) {
        bool ok = false;
        double want = c.value.toDouble(&ok);
        if (!ok) {
            comparable = false;
            return 0;
        }
        double have = field.toDouble();
        return have < want ? -1 : (have > want ? 1 : 0);
    }
    return QString::compare(Recordset::toText(field), c.value, Qt::CaseInsensitive);
}

bool Like_Match(const QString &text, const QString &pattern)
{
    QString rx;
    for (QChar ch : pattern) {
        if (ch == '*' || ch == '%')
            rx += QStringLiteral(".*");
        else if (ch == '_' || ch == '?')
            rx += '.';
        else
            rx += QRegularExpression::escape(QString(ch));
    }
    QRegularExpression re(QRegularExpression::anchoredPattern(rx),
                          QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re.match(text).hasMatch();
}
} // namespace

bool Recordset::find(const QString &criterion, bool forward)
{
    Criterion c;
    if (!Parse_Criterion(criterion, c))
        throw DbError(ErrorKind::Other, 0, QStringLiteral("Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another. (%1)").arg(criterion));
    int col = fieldIndex(c.column.section('.', -1));
    if (col < 0)
        throw DbError(ErrorKind::Other, 0, QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal. (%1)").arg(c.column));
    int type = m_fields[col].type;
    int start = m_pos < 0 ? 0 : m_pos;
    for (int r = start; r >= 0 && r < m_rows.size(); r += forward ? 1 : -1) {
        const QVariant &v = m_rows[r][col];
        bool ok = false;
        bool hit = false;
        if (c.op == QLatin1String("like")) {
            hit = v.isValid() && !v.isNull() && Like_Match(toText(v), c.value);
        } else {
            int cmp = Compare_Values(v, type, c, ok);
            if (ok) {
                if (c.op == QLatin1String("=")) hit = cmp == 0;
                else if (c.op == QLatin1String("<>")) hit = cmp != 0;
                else if (c.op == QLatin1String("<")) hit = cmp < 0;
                else if (c.op == QLatin1String(">")) hit = cmp > 0;
                else if (c.op == QLatin1String("<=")) hit = cmp <= 0;
                else if (c.op == QLatin1String(">=")) hit = cmp >= 0;
            }
        }
        if (hit) {
            m_pos = r;
            return true;
        }
    }
    m_pos = forward ? m_rows.size() : -1;
    return false;
}

void Recordset::requery()
{
    if (!m_conn)
        throw DbError(ErrorKind::Other, 0, QStringLiteral("Operation is not allowed when the object is closed."));
    *this = m_conn->execute(m_sql);
}

Connection::Connection() = default;

Connection::~Connection()
{
    close();
}

void Connection::open(const ConnectionParams &params)
{
    static std::atomic<quint64> openings{0};
    close();
    m_params = params;
    connectSession();
    m_open = true;
    m_openingId = ++openings;
}

// Makes the session: also when a lost one is replaced, so everything a
// session needs is set here and nowhere else.
namespace {

// Why a new session could not be had, as the clerk is told it: the
// connector's words name its own steps ("handshake: reading initial
// communication packet"), which tell a clerk nothing.
QString Not_Connected_Words(unsigned code)
{
    switch (code) {
    case CR_UNKNOWN_HOST: return QStringLiteral("the network does not know the server's name.");
    case CR_CONNECTION_ERROR:
    case CR_CONN_HOST_ERROR:
        return QStringLiteral("nothing answers at that address and port: the server is not running, or it is stopping or "
                              "starting.");
    case 1053: return QStringLiteral("the server is shutting down.");
    default:
        return QStringLiteral("the server broke the connection off while it was being made: it may be stopping or starting, "
                              "or the network failed.");
    }
}

// A new session that could not be had: nothing was asked of the server on
// it. One made again for a statement (the last one lost) tells that
// nothing of the statement was stored; a connection being opened (the
// login, a job's own connection) comes before any action, and says only
// that none could be made. Said in the program's words; the log keeps the
// connector's.
[[noreturn]] void Raise_Not_Connected(const ConnectionParams &params, unsigned code, const QString &connectorText,
                                      bool opening)
{
    Log_Event(QStringLiteral("server error %1: %2").arg(code).arg(connectorText));
    const QString head =
        QStringLiteral("The database server %1, port %2, cannot be reached: ").arg(Shown_Server(params), Shown_Port(params));
    const QString nothing = opening ? QStringLiteral("No connection to the server could be made.")
                                    : QStringLiteral("Nothing was stored: no connection to the server could be made.");
    // Nothing listens at all: a server of this machine that cannot start
    // says why where its watch keeps it, and what puts that right.
    const Start_Failure failing =
        code == CR_CONNECTION_ERROR || code == CR_CONN_HOST_ERROR ? Local_Start_Failure(params) : Start_Failure{};
    const QString text = failing.why.isEmpty()
        ? head + Not_Connected_Words(code) + QLatin1Char('\n') + nothing + QLatin1Char('\n') + Server_Checks(params, Server_Seen::Unknown)
        : head + failing.why + QLatin1Char('\n') + (opening ? QString() : nothing + QLatin1Char('\n')) + failing.remedy;
    Log_Event(QStringLiteral("server error %1: %2").arg(code).arg(text));
    throw DbError(ErrorKind::Connection, code, text);
}

} // namespace

// A server asks for a workstation file by its own choice of name, in answer
// to any statement: one that stands in for the books' server, or a server
// changed to do so, would read whatever this workstation's user can read
// (the settings file and its password, ~/.odbc.ini, the environment). So
// every session answers such a request itself: with the one file its
// params name, and with nothing for any other name; a session that names
// none does not take requests at all.
struct Local_File_Grant {
    QByteArray allowed; // as the statement named it; empty, none
    QString where;
    QString port;
    // The refusal of the last request refused, in the program's words:
    // the connector's message holds only its start.
    QString refused;
};

namespace {

// The files whose bytes are sent from a descriptor (Local_File_Source), by
// the name the statement gives them.
QMutex &Local_File_Sources_Guard()
{
    static QMutex m;
    return m;
}

QHash<QByteArray, int> &Local_File_Sources()
{
    static QHash<QByteArray, int> sources;
    return sources;
}

int Local_File_Descriptor(const QByteArray &name)
{
    QMutexLocker lock(&Local_File_Sources_Guard());
    return Local_File_Sources().value(name, -1);
}

} // namespace

Local_File_Source::Local_File_Source(const QString &path, int descriptor) : m_name(path.toUtf8())
{
    QMutexLocker lock(&Local_File_Sources_Guard());
    Local_File_Sources().insert(m_name, descriptor);
}

Local_File_Source::~Local_File_Source()
{
    QMutexLocker lock(&Local_File_Sources_Guard());
    Local_File_Sources().remove(m_name);
}

namespace {

// The refusal of a server's request for a workstation file: `asked` as the
// server named it ("" when the connector, taking no request at all, did
// not say), and whether the session was to send one file.
QString File_Request_Refusal(const QString &where, const QString &port, const QString &asked, bool oneFile)
{
    const QString file = asked.isEmpty() ? QStringLiteral("one of its files") : QStringLiteral("its file ") + Shown_Value(asked);
    return (oneFile ? QStringLiteral("The database server %1, port %2, asked this workstation for %3 instead of the file "
                                     "being restored: nothing was sent.")
                    : QStringLiteral("The database server %1, port %2, asked this workstation for %3: the program sends "
                                     "no file here, and sent nothing."))
               .arg(where, port, file)
        + QStringLiteral(" The books' server asks for no other file: another program may answer on that port. Tell the "
                         "server's administrator.");
}

// A session that takes no request for a file (Connection::answerFileRequests)
// is refused it by the connector itself, in its own words: told in the
// program's, the connector's to the log.
void Word_Refused_File_Request(const ConnectionParams &params, unsigned code, QString &text)
{
    if (code != CR_UNKNOWN_ERROR || !text.contains(QLatin1String("local infile forbidden"), Qt::CaseInsensitive))
        return;
    Log_Event(QStringLiteral("server error %1: %2").arg(code).arg(text));
    text = File_Request_Refusal(Shown_Server(params), Shown_Port(params), QString(), false);
}

struct Local_File_Read {
    Local_File_Grant *grant = nullptr;
    QFile file;
    int descriptor = -1; // the file's, when sent from one (Local_File_Source)
    off_t sent = 0;      // read from it so far
    QString refusal;
};

int Local_File_Open(void **state, const char *name, void *grant)
{
    auto *read = new Local_File_Read;
    read->grant = static_cast<Local_File_Grant *>(grant);
    *state = read;
    const QByteArray asked(name ? name : "");
    const QString shown = Shown_Value(QString::fromUtf8(asked));
    if (read->grant->allowed.isEmpty() || asked != read->grant->allowed) {
        read->refusal = File_Request_Refusal(read->grant->where, read->grant->port, QString::fromUtf8(asked),
                                             !read->grant->allowed.isEmpty());
        read->grant->refused = read->refusal;
        Log_Event(QStringLiteral("refused the server's request for the workstation file %1").arg(QString::fromUtf8(asked)));
        return 1;
    }
    read->descriptor = Local_File_Descriptor(asked);
    if (read->descriptor >= 0)
        return 0;
    read->file.setFileName(QString::fromUtf8(asked));
    if (!read->file.open(QIODevice::ReadOnly)) {
        read->refusal = QStringLiteral("Cannot read %1: %2").arg(shown, read->file.errorString());
        return 1;
    }
    return 0;
}

int Local_File_Next(void *state, char *buffer, unsigned int length)
{
    auto *read = static_cast<Local_File_Read *>(state);
    if (read->descriptor >= 0) {
        ssize_t n;
        do
            n = ::pread(read->descriptor, buffer, length, read->sent);
        while (n < 0 && errno == EINTR);
        if (n < 0) {
            read->refusal = QStringLiteral("Cannot read %1: %2")
                                .arg(Shown_Value(QString::fromUtf8(read->grant->allowed)), QString::fromLocal8Bit(std::strerror(errno)));
            return -1;
        }
        read->sent += n;
        return int(n);
    }
    const qint64 n = read->file.read(buffer, length);
    if (n < 0)
        read->refusal = QStringLiteral("Cannot read %1: %2").arg(Shown_Value(read->file.fileName()), read->file.errorString());
    return int(n);
}

void Local_File_Close(void *state)
{
    delete static_cast<Local_File_Read *>(state);
}

// The connector takes the message as a printf format: every "%" of it (the
// name the server chose among them) is doubled, and none is left alone at
// the end of a message cut to the room given.
int Local_File_Refusal(void *state, char *message, unsigned int length)
{
    const auto *read = static_cast<const Local_File_Read *>(state);
    QByteArray text = (read ? read->refusal : QStringLiteral("No file was sent.")).toUtf8();
    text.replace('%', "%%");
    if (length == 0)
        return CR_UNKNOWN_ERROR;
    qsizetype n = qMin<qsizetype>(text.size(), qsizetype(length) - 1);
    qsizetype percents = 0;
    while (percents < n && text.at(n - 1 - percents) == '%')
        ++percents;
    if (percents % 2 != 0)
        --n;
    std::memcpy(message, text.constData(), size_t(n));
    message[n] = '\0';
    return CR_UNKNOWN_ERROR;
}

// The statements a new session sends of its own (where the server keeps its
// log, the session's place) go on without their answers when they fail. One
// that the server answered with a request for a file is no failure to pass
// over: the books' server asks for no file there, so the session is not
// used, and the refusal is told as at any other statement.
void Refuse_Session_File_Request(MYSQL *m, const ConnectionParams &params, const Local_File_Grant *grant)
{
    const unsigned code = mysql_errno(m);
    if (code == 0)
        return;
    QString text = QString::fromUtf8(mysql_error(m));
    if (code == CR_UNKNOWN_ERROR && grant && !grant->refused.isEmpty()) {
        Log_Event(QStringLiteral("server error %1: %2").arg(code).arg(text));
        text = grant->refused;
    } else {
        const QString asked = text;
        Word_Refused_File_Request(params, code, text);
        if (text == asked)
            return;
    }
    mysql_close(m);
    throw DbError(Kind_Of(code), code, text);
}
} // namespace

void Connection::answerFileRequests(MYSQL *m)
{
    if (!m_localFileGrant)
        m_localFileGrant = std::make_shared<Local_File_Grant>();
    m_localFileGrant->allowed = m_params.localFile.toUtf8();
    m_localFileGrant->where = Shown_Server(m_params);
    m_localFileGrant->port = Shown_Port(m_params);
    m_localFileGrant->refused.clear();
    const unsigned int takes = m_localFileGrant->allowed.isEmpty() ? 0 : 1;
    mysql_options(m, MYSQL_OPT_LOCAL_INFILE, &takes);
    mysql_set_local_infile_handler(m, Local_File_Open, Local_File_Next, Local_File_Close, Local_File_Refusal,
                                   m_localFileGrant.get());
}

void Connection::connectSession()
{
    MYSQL *m = mysql_init(nullptr);
    if (!m)
        throw DbError(ErrorKind::Other, 0, QStringLiteral("Out of memory"));
    mysql_options(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // Whatever answers on the server's port chooses the login method, and
    // the connector would hand the password itself to one that asks for it
    // (mysql_clear_password, dialog; sha256_password encrypts it with a key
    // the answering side gives), and a weak scramble of it to one that asks
    // by mysql_old_password. Only the hashed methods are taken: a
    // stand-in for a stopped server learns no password. A connector that
    // cannot be so bound is not used at all.
    const my_bool clearText = 0;
    mysql_options(m, MYSQL_ENABLE_CLEARTEXT_PLUGIN, &clearText);
    if (mysql_optionsv(m, MARIADB_OPT_RESTRICTED_AUTH, Hashed_Login_Methods) != 0) {
        mysql_close(m);
        throw DbError(ErrorKind::Connection, 0,
                      QStringLiteral("This workstation's MariaDB client library cannot be kept to the database server's "
                                     "hashed login methods, so the program does not log in with it: it could hand the "
                                     "password to whatever answers on port %1 of %2. Install libmariadb3 3.3 or later.")
                          .arg(Shown_Port(m_params), Shown_Server(m_params)));
    }
    // The connector's own reconnecting would go on silently after a lost
    // transaction, on a session without the settings below.
    my_bool reconnect = 0;
    mysql_options(m, MYSQL_OPT_RECONNECT, &reconnect);
    const unsigned connectTimeout = unsigned(qMax(0, m_params.connectTimeout));
    const unsigned readTimeout = unsigned(qMax(0, m_params.readTimeout));
    const unsigned writeTimeout = unsigned(qMax(0, m_params.writeTimeout));
    mysql_options(m, MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout);
    mysql_options(m, MYSQL_OPT_READ_TIMEOUT, &readTimeout);
    mysql_options(m, MYSQL_OPT_WRITE_TIMEOUT, &writeTimeout);
    answerFileRequests(m);
    if (m_params.tls) {
        const my_bool on = 1;
        mysql_options(m, MYSQL_OPT_SSL_ENFORCE, &on);
        mysql_options(m, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
        if (!m_params.tlsCa.isEmpty())
            mysql_options(m, MYSQL_OPT_SSL_CA, m_params.tlsCa.toUtf8().constData());
    }
    QByteArray host = m_params.server.toUtf8();
    QByteArray user = m_params.user.toUtf8();
    QByteArray pass = m_params.password.toUtf8();
    QByteArray dbName = m_params.database.toUtf8();
    bool portOk = false;
    unsigned port = m_params.port.trimmed().toUInt(&portOk);
    if (!mysql_real_connect(m, host.constData(), user.constData(), pass.constData(),
                            m_params.database.isEmpty() ? nullptr : dbName.constData(),
                            portOk ? port : 0, nullptr, CLIENT_FOUND_ROWS)) {
        unsigned code = mysql_errno(m);
        QString text = QString::fromUtf8(mysql_error(m));
        mysql_close(m);
        Unwrap_Refusal_Before_Tls(code, text);
        if (Is_Server_Unreachable(code))
            Raise_Not_Connected(m_params, code, text, !m_open);
        QString refusal = Connection_Refusal_Text(m_params, code, text);
        const DbError failure(Kind_Of(code), code, text);
        if (refusal.isEmpty())
            refusal = Told_Login_Refusal(failure, m_params);
        if (!refusal.isEmpty()) {
            Log_Event(QStringLiteral("server error %1: %2").arg(code).arg(text));
            throw DbError(ErrorKind::Connection, code, refusal);
        }
        throw failure;
    }
    Keep_Alive(m);
    noteServerLog(m);
    Refuse_Session_File_Request(m, m_params, m_localFileGrant.get());
    const QByteArray mode = QByteArray("SET SESSION sql_mode='") + Lax_Sql_Mode + '\'';
    if (mysql_real_query(m, mode.constData(), mode.size()) != 0) {
        unsigned code = mysql_errno(m);
        QString text = QString::fromUtf8(mysql_error(m));
        mysql_close(m);
        if (Is_Server_Unreachable(code))
            Raise_Not_Connected(m_params, code, text, !m_open);
        Word_Refused_File_Request(m_params, code, text);
        throw DbError(Kind_Of(code), code, text);
    }
    noteSession(m);
    Refuse_Session_File_Request(m, m_params, m_localFileGrant.get());
    m_mysql = m;
    m_lockWait = 0;
}


// Read while the session is new, so that a session lost later can be told
// from another that the server gave its id meanwhile. Nothing is known of
// it when the server will not say (the session is then never ended as
// this workstation's own).
void Connection::noteSession(MYSQL *m)
{
    static const QByteArray ask = Session_Place_Sql(QStringLiteral("CONNECTION_ID()")).toUtf8();
    const std::optional<QStringList> row = First_Row_Of(m, ask);
    m_serverStarted = row && row->size() == 2 ? row->at(0).toLongLong() : 0;
    m_sessionHost = row && row->size() == 2 ? row->at(1) : QString();
}

QString Session_Place_Sql(const QString &session)
{
    return QStringLiteral("SELECT UNIX_TIMESTAMP() - VARIABLE_VALUE, (SELECT HOST FROM information_schema.PROCESSLIST WHERE ID = %1) "
                          "FROM information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME = 'UPTIME'")
        .arg(session);
}

Login_Refusal Login_Refusal_Of(const DbError &e, const ConnectionParams &params)
{
    switch (e.code()) {
    case 4151: // ER_ACCOUNT_HAS_BEEN_LOCKED
        return Login_Refusal::Account_Locked;
    case 4150: // ER_USER_IS_BLOCKED: too many failed logins
        return Login_Refusal::Account_Blocked;
    case 1130: // ER_HOST_NOT_PRIVILEGED
        return Login_Refusal::Host_Not_Allowed;
    case CR_SSL_CONNECTION_ERROR:
        return params.tls ? Login_Refusal::Tls_Unverified : Login_Refusal::None;
    case 1045: // ER_ACCESS_DENIED_ERROR
        // The server checks the password before the encryption an account
        // requires, and denies either in the same words. A second login,
        // encrypted, would tell them apart, but with a wrong password it
        // would count twice against the server's limit of failed logins
        // (max_password_errors) and block the firm's account sooner.
        return params.tls ? Login_Refusal::Password : Login_Refusal::Password_Or_Tls;
    default:
        return Login_Refusal::None;
    }
}

QString Statement_Logging_Refusal(bool logging, const QString &binlogFormat)
{
    if (!logging || binlogFormat.trimmed().compare(QLatin1String("ROW"), Qt::CaseInsensitive) == 0)
        return QString();
    return QStringLiteral("The database server writes statements to its binary log (binlog_format=%1). A replica "
                          "replaying such a log can lose entries of this program, and the reports' temporary tables "
                          "reach it. Set binlog_format=ROW in the server's settings and start the server again.")
        .arg(binlogFormat.trimmed().toUpper());
}

QString Statement_Logging_Refusal(Connection &conn)
{
    Recordset rs = conn.execute(QStringLiteral("SELECT @@GLOBAL.log_bin, @@GLOBAL.binlog_format"));
    return Statement_Logging_Refusal(rs.value(0).toInt() != 0, Recordset::toText(rs.value(1)));
}

void Connection::swap(Connection &other) noexcept
{
    std::swap(m_mysql, other.m_mysql);
    std::swap(m_stream, other.m_stream);
    if (m_stream)
        m_stream->m_conn = this;
    if (other.m_stream)
        other.m_stream->m_conn = &other;
    std::swap(m_params, other.m_params);
    std::swap(m_affected, other.m_affected);
    std::swap(m_depth, other.m_depth);
    std::swap(m_rollbackOnly, other.m_rollbackOnly);
    std::swap(m_open, other.m_open);
    std::swap(m_lost, other.m_lost);
    std::swap(m_deadlocked, other.m_deadlocked);
    std::swap(m_lockWaitTimedOut, other.m_lockWaitTimedOut);
    std::swap(m_lockWait, other.m_lockWait);
    std::swap(m_openingId, other.m_openingId);
    std::swap(m_beganOn, other.m_beganOn);
    std::swap(m_serverStarted, other.m_serverStarted);
    std::swap(m_sessionHost, other.m_sessionHost);
    std::swap(m_transactionsLost, other.m_transactionsLost);
    std::swap(m_commitUnanswered, other.m_commitUnanswered);
    std::swap(m_keptLocks, other.m_keptLocks);
    std::swap(m_lostLocks, other.m_lostLocks);
    std::swap(m_lostSessions, other.m_lostSessions);
    std::swap(m_localFileGrant, other.m_localFileGrant);
}

void Connection::noteLostSession()
{
    // A few are enough: a lost session lingers until the server sees it end.
    if (m_lostSessions.size() >= 16)
        m_lostSessions.removeFirst();
    m_lostSessions.append({quint64(mysql_thread_id(m_mysql)), m_serverStarted});
}

bool Connection::isLostSession(quint64 id) const
{
    if (id == 0 || !m_mysql || m_serverStarted == 0)
        return false;
    for (const auto &[lost, started] : m_lostSessions)
        if (lost == id && started != 0 && qAbs(started - m_serverStarted) <= 1)
            return true;
    return false;
}

quint64 Connection::sessionId() const
{
    return m_mysql ? quint64(mysql_thread_id(m_mysql)) : 0;
}

void Connection::close()
{
    if (m_stream)
        m_stream->end(QStringLiteral("The connection was closed before every row of the statement was read."));
    if (m_mysql) {
        mysql_close(m_mysql);
        m_mysql = nullptr;
    }
    m_open = false;
    m_lost = false;
    m_deadlocked = false;
    m_lockWaitTimedOut = false;
    if (m_depth > 0)
        Transaction_Ended(m_beganOn);
    m_depth = 0;
    m_rollbackOnly = false;
    m_lockWait = 0;
    m_keptLocks.clear();
    m_lostLocks.clear();
    m_lostSessions.clear();
}

namespace {

bool Server_In_Transaction(MYSQL *m)
{
    unsigned int status = 0;
    mariadb_get_infov(m, MARIADB_CONNECTION_SERVER_STATUS, &status);
    return (status & SERVER_STATUS_IN_TRANS) != 0;
}

// Between statements the server sends nothing, so anything waiting on the
// socket is the end of the session or a last word before it. Asking costs
// no round trip while nothing waits.
bool Session_Ended(MYSQL *m)
{
    pollfd p{int(mysql_get_socket(m)), POLLIN, 0};
    if (p.fd < 0)
        return true;
    if (::poll(&p, 1, 0) <= 0)
        return false;
    return mysql_ping(m) != 0;
}

const QString Not_Saved = QStringLiteral("This action's changes were not saved.");

// Why a session went, as the clerk is told it.
QString Lost_Session_Words(unsigned code)
{
    switch (code) {
    case 1053: return QStringLiteral("The server is shutting down.");
    case 1927:
    case 4031: return QStringLiteral("The server ended this workstation's session.");
    default: return QStringLiteral("The session had ended before the server's answer came.");
    }
}

} // namespace

// Drops the handle of a session that is gone; answers whether a transaction
// went with it. The next statement outside a transaction opens a new one.
bool Connection::dropLostSession()
{
    const bool inTransaction = m_depth > 0 || (m_mysql && Server_In_Transaction(m_mysql));
    if (m_stream) {
        m_stream->m_failureCode = CR_SERVER_LOST;
        m_stream->end(Server_Failure_Text(m_params, CR_SERVER_LOST,
                                          QStringLiteral("The rows being read did not all arrive."), QString()));
    }
    if (m_mysql) {
        noteLostSession();
        mysql_close(m_mysql);
        m_mysql = nullptr;
    }
    if (m_depth > 0)
        m_lost = true;
    if (inTransaction)
        ++m_transactionsLost;
    return inTransaction;
}

void Connection::raiseLostTransaction()
{
    raiseUnreachable(CR_SERVER_LOST, QStringLiteral("Lost connection to the server."), Not_Saved);
}

void Connection::raiseUnreachable(unsigned code, const QString &serverText, const QString &savedNote)
{
    ++m_unreachableMet;
    const QString text = Server_Failure_Text(m_params, code, serverText, savedNote);
    Log_Event(QStringLiteral("server error %1: %2").arg(code).arg(text));
    throw DbError(ErrorKind::Connection, code, text);
}

// Asked at each new session, while the server answers, so that the message
// of its loss can say where to read why (another server may have taken the
// port since the last session).
void Connection::noteServerLog(MYSQL *m)
{
    const QString key = Server_Key(m_params);
    static const QByteArray ask = "SELECT @@GLOBAL.log_error, @@GLOBAL.datadir";
    QString place;
    const std::optional<QStringList> row = First_Row_Of(m, ask);
    if (!row)
        return;
    if (row->size() == 2) {
        const QString logError = row->at(0).trimmed();
        const QString dataDir = row->at(1).trimmed();
        if (logError.isEmpty())
            // Written to the server's standard error, which systemd keeps.
            place = Is_This_Machine(m_params.server)
                ? QStringLiteral("\"sudo journalctl -u mariadb\"")
                : QStringLiteral("\"sudo journalctl -u mariadb\" on the server's machine");
        else
            place = QDir::cleanPath(QDir(dataDir).filePath(logError))
                + (Is_This_Machine(m_params.server) ? QString() : QStringLiteral(" on the server's machine"));
    }
    QMutexLocker lock(&Server_Logs_Guard());
    Server_Logs().insert(key, place);
}

void Connection::prepare(Reopen reopen)
{
    settleStream();
    if (!m_open)
        throw DbError(ErrorKind::Connection, CR_SERVER_GONE_ERROR,
                      QStringLiteral("Operation is not allowed when the object is closed."));
    if (m_mysql && Session_Ended(m_mysql) && dropLostSession())
        raiseLostTransaction();
    if (m_lost || (!m_mysql && m_depth > 0))
        raiseLostTransaction();
    if (m_deadlocked)
        raiseDeadlock();
    if (!m_mysql) {
        if (reopen == Reopen::Never)
            raiseUnreachable(CR_SERVER_LOST,
                             QStringLiteral("Lost connection to the server before the new record's number was read."),
                             QString());
        if (reopen == Reopen::Same_Session)
            raiseUnreachable(CR_SERVER_LOST, QStringLiteral("Lost connection to the server."), Not_Saved);
        try {
            connectSession();
        } catch (const DbError &e) {
            if (Is_Unreachable_Error(e))
                ++m_unreachableMet;
            throw;
        }
        retakeLocks();
    }
}

// A session ended by the server took its locks with it; the new one takes
// them back at once, so others never see them free for longer than the gap.
void Connection::retakeLocks()
{
    const QStringList kept = m_keptLocks;
    m_keptLocks.clear();
    for (const QString &name : kept) {
        bool taken = false;
        const QByteArray q = QByteArray("SELECT GET_LOCK('") + escape(name).toUtf8() + "', 0)";
        if (mysql_real_query(m_mysql, q.constData(), q.size()) == 0) {
            if (MYSQL_RES *res = mysql_store_result(m_mysql)) {
                MYSQL_ROW row = mysql_fetch_row(res);
                taken = row && row[0] && row[0][0] == '1';
                mysql_free_result(res);
            }
        }
        if (taken)
            m_keptLocks << name;
        else
            m_lostLocks << name;
    }
}

bool Connection::holdLock(const QString &name)
{
    // GET_LOCK counts: a name held already is not taken a second time, so
    // one release lets it go.
    if (!holdsLock(name)
        && scalar(QStringLiteral("SELECT GET_LOCK('") + escape(name) + QStringLiteral("', 0)")).toInt() != 1)
        return false;
    if (!m_keptLocks.contains(name))
        m_keptLocks << name;
    m_lostLocks.removeAll(name);
    return true;
}

void Connection::releaseLock(const QString &name)
{
    m_lostLocks.removeAll(name);
    if (!m_keptLocks.removeAll(name))
        return;
    scalar(QStringLiteral("SELECT RELEASE_LOCK('") + escape(name) + QStringLiteral("')"));
}

bool Connection::holdsLock(const QString &name)
{
    return scalar(QStringLiteral("SELECT IS_USED_LOCK('") + escape(name) + QStringLiteral("') = CONNECTION_ID()")).toInt() == 1;
}

// The server has rolled the whole transaction back to break a deadlock and
// would run the next statements on their own, each committed at once; so
// nothing more of the action reaches it until the action is rolled back.
void Connection::raiseDeadlock()
{
    throw DbError(ErrorKind::Refused, Deadlock_Code,
                  QStringLiteral("Deadlock found when trying to get lock; the action was rolled back. ") + Not_Saved);
}

void Connection::raise(bool committing)
{
    unsigned code = m_mysql ? mysql_errno(m_mysql) : CR_SERVER_GONE_ERROR;
    QString text = m_mysql ? QString::fromUtf8(mysql_error(m_mysql))
                           : QStringLiteral("Operation is not allowed when the object is closed.");
    if (Is_Deadlock_Code(code) && m_depth > 0)
        m_deadlocked = true;
    if (code == Lock_Wait_Timeout_Code && m_depth > 0) {
        m_lockWaitTimedOut = true;
        // A server set to give the whole transaction up on a lock wait
        // (innodb_rollback_on_timeout) would run the next statements on
        // their own, each committed at once, as after a deadlock.
        const std::optional<QStringList> row = First_Row_Of(m_mysql, "SELECT @@in_transaction");
        if (row && !row->isEmpty() && row->first() == QLatin1String("0"))
            m_deadlocked = true;
    }
    if (Is_Session_Lost(code)) {
        // The connector's words name its own steps: the clerk is told in
        // the program's, the log keeps them.
        Log_Event(QStringLiteral("server error %1: %2").arg(code).arg(text));
        text = Lost_Session_Words(code);
        QString note;
        if (dropLostSession()) {
            // A lost COMMIT may have reached the server before the session went.
            note = committing ? QStringLiteral("It is not known whether this action's changes were saved.") : Not_Saved;
            m_commitUnanswered = committing;
        } else {
            // No transaction went with the session: the program's changes
            // run in one, so nothing of the action's was on its way (a
            // change sent on its own is told before it comes here).
            note = Not_Saved;
        }
        raiseUnreachable(code, text, note);
    }
    if (Is_Disk_Full(code, text)) {
        text = Server_Failure_Text(m_params, code, text, QString());
        Log_Event(QStringLiteral("server error %1: %2").arg(code).arg(text));
    } else if (Is_Table_Damaged(code, text)) {
        Log_Event(QStringLiteral("server error %1: %2").arg(code).arg(text));
        text = Damaged_Table_Text(m_params, code, text, m_statement);
    }
    Word_Refused_File_Request(m_params, code, text);
    throw DbError(Kind_Of(code), code, text);
}

qint64 Connection::execRepeatable(const QString &sql)
{
    if (m_depth > 0)
        return exec(sql);
    const quint64 lostBefore = m_transactionsLost;
    try {
        return exec(sql);
    } catch (const DbError &e) {
        // Only a session found gone outside any transaction of its own: a
        // lost transaction is the action's to tell.
        if (m_depth > 0 || m_mysql || !Is_Session_Lost(e.code()) || m_transactionsLost != lostBefore)
            throw;
    }
    return exec(sql);
}

Recordset Connection::execute(const QString &sql)
{
    // A new session would answer last_insert_id() with 0.
    return run(sql, sql.contains(QLatin1String("last_insert_id"), Qt::CaseInsensitive) ? Reopen::Never : Reopen::Allowed);
}

// The columns of a result as the recordsets describe them.
static QVector<Field> Fields_Of(MYSQL_RES *res)
{
    const unsigned n = mysql_num_fields(res);
    MYSQL_FIELD *fields = mysql_fetch_fields(res);
    QVector<Field> out;
    out.resize(int(n));
    for (unsigned i = 0; i < n; ++i) {
        Field &f = out[int(i)];
        f.name = QString::fromUtf8(fields[i].name);
        f.type = Type_Code_Of(fields[i]);
        f.length = int(fields[i].length);
        f.decimals = int(fields[i].decimals);
    }
    return out;
}

// Whether a statement may change stored rows (reads, the session's
// settings, its locks and the ends of a transaction store nothing).
static bool Changes_Rows(const QString &sql)
{
    static const QRegularExpression reads(QStringLiteral("^\\s*(SELECT|SHOW|SET|START|BEGIN|ROLLBACK|DO|EXPLAIN|DESCRIBE|DESC|KILL)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    return !reads.match(sql).hasMatch();
}

MYSQL_RES *Connection::storedResult(const QString &sql, Reopen reopen)
{
    prepare(reopen);
    m_statement = sql;
    const QByteArray q = sql.toUtf8();
    const bool committing = reopen == Reopen::Never && sql == QLatin1String("COMMIT");
    if (mysql_real_query(m_mysql, q.constData(), q.size()) != 0) {
        const unsigned code = mysql_errno(m_mysql);
        if (!committing && m_depth == 0 && Is_Session_Lost(code) && Changes_Rows(sql)) {
            // A change sent on its own, outside any transaction, may have
            // reached the server before its session went.
            Log_Event(QStringLiteral("server error %1: %2").arg(code).arg(QString::fromUtf8(mysql_error(m_mysql))));
            const bool transactionLost = dropLostSession();
            raiseUnreachable(code, Lost_Session_Words(code),
                             transactionLost ? Not_Saved : QStringLiteral("It is not known whether this action's changes were saved."));
        }
        raise(committing);
    }
    MYSQL_RES *res = mysql_store_result(m_mysql);
    if (!res) {
        if (mysql_field_count(m_mysql) != 0)
            raise();
        m_affected = qint64(mysql_affected_rows(m_mysql));
        return nullptr;
    }
    m_affected = 0;
    return res;
}

Recordset Connection::run(const QString &sql, Reopen reopen)
{
    Recordset rs;
    rs.m_conn = this;
    rs.m_sql = sql;
    MYSQL_RES *res = storedResult(sql, reopen);
    if (!res)
        return rs;
    const unsigned n = mysql_num_fields(res);
    rs.m_fields = Fields_Of(res);
    rs.m_rows.reserve(int(mysql_num_rows(res)));
    // A text the row before holds too (an account's name on each of its
    // entries, a voucher type) shares that row's value instead of being read
    // again: the rows stay in the connector's buffer until the end.
    std::vector<bool> text(n);
    for (unsigned i = 0; i < n; ++i)
        text[i] = Is_Text_Type(rs.m_fields[int(i)].type);
    MYSQL_ROW before = nullptr;
    std::vector<unsigned long> beforeLens(n);
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
        unsigned long *lens = mysql_fetch_lengths(res);
        QVector<QVariant> values;
        values.resize(int(n));
        for (unsigned i = 0; i < n; ++i) {
            if (text[i] && before && row[i] && before[i] && lens[i] == beforeLens[i] && std::memcmp(row[i], before[i], lens[i]) == 0)
                values[int(i)] = rs.m_rows.constLast().at(int(i));
            else
                values[int(i)] = Convert(row[i], lens[i], rs.m_fields[int(i)].type);
        }
        rs.m_rows.push_back(std::move(values));
        before = row;
        std::copy(lens, lens + n, beforeLens.begin());
    }
    mysql_free_result(res);
    rs.m_pos = 0;
    return rs;
}

Packed_Rows::~Packed_Rows()
{
    if (m_result)
        mysql_free_result(m_result);
}

QVariant Packed_Rows::value(int row, int column) const
{
    const QByteArrayView cell = text(row, column);
    return Convert(isNull(row, column) ? nullptr : cell.data(), static_cast<unsigned long>(cell.size()), m_fields.at(column).type);
}

std::shared_ptr<const Packed_Rows> Connection::executePacked(const QString &sql)
{
    auto out = std::make_shared<Packed_Rows>();
    MYSQL_RES *res = storedResult(sql, Reopen::Allowed);
    if (!res)
        return out;
    out->m_result = res;
    const unsigned n = mysql_num_fields(res);
    out->m_fields = Fields_Of(res);
    // The connector keeps each stored row where it is until the result is
    // freed: its cells are read there.
    const size_t rows = size_t(mysql_num_rows(res));
    out->m_rows.reserve(rows);
    out->m_lengths.reserve(rows * n);
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
        const unsigned long *lens = mysql_fetch_lengths(res);
        out->m_rows.push_back(row);
        out->m_lengths.insert(out->m_lengths.end(), lens, lens + n);
    }
    // Every row is read: the rows owe the session nothing more, and may
    // outlive it (a session the server ended is replaced by a new one).
    res->handle = nullptr;
    return out;
}

std::shared_ptr<Row_Stream> Connection::executeStreamed(const QString &sql)
{
    prepare(Reopen::Allowed);
    m_statement = sql;
    const QByteArray q = sql.toUtf8();
    if (mysql_real_query(m_mysql, q.constData(), q.size()) != 0)
        raise();
    auto out = std::make_shared<Row_Stream>();
    MYSQL_RES *res = mysql_use_result(m_mysql);
    if (!res) {
        if (mysql_field_count(m_mysql) != 0)
            raise();
        m_affected = qint64(mysql_affected_rows(m_mysql));
        return out;
    }
    m_affected = 0;
    out->m_fields = Fields_Of(res);
    out->m_result = res;
    out->m_conn = this;
    m_stream = out.get();
    return out;
}

void Connection::settleStream()
{
    if (m_stream)
        m_stream->readRest();
}

Row_Stream::~Row_Stream()
{
    // Freeing the result reads the rows still on their way off the session.
    if (m_conn)
        end(QString());
}

bool Row_Stream::readRow()
{
    MYSQL_ROW row = mysql_fetch_row(m_result);
    if (!row) {
        MYSQL *m = m_conn->m_mysql;
        const unsigned code = mysql_errno(m);
        m_failureCode = code;
        QString failure = code ? QString::fromUtf8(mysql_error(m)) : QString();
        // The session went while its rows came: told as any lost session is,
        // never in the server's bare words.
        if (Is_Session_Lost(code)) {
            Log_Event(QStringLiteral("server error %1: %2").arg(code).arg(failure));
            failure = Server_Failure_Text(m_conn->m_params, code, QStringLiteral("The rows being read did not all arrive."), QString());
        } else if (Is_Table_Damaged(code, failure)) {
            Log_Event(QStringLiteral("server error %1: %2").arg(code).arg(failure));
            failure = Damaged_Table_Text(m_conn->m_params, code, failure, m_conn->m_statement);
        }
        end(failure);
        return false;
    }
    const unsigned long *lens = mysql_fetch_lengths(m_result);
    const size_t n = size_t(m_fields.size());
    m_rowLengths.resize(n);
    for (size_t c = 0; c < n; ++c)
        m_rowLengths[c] = row[c] ? quint32(lens[c]) : Null_Length;
    appendRow(row, m_rowLengths.data());
    return true;
}

void Row_Stream::appendRow(const char *const *row, const quint32 *lengths)
{
    const size_t n = size_t(m_fields.size());
    if (m_blocks.empty() || m_kept % Block_Rows == 0) {
        if (!m_blocks.empty())
            m_blocks.back().bytes.shrink_to_fit();
        m_blocks.emplace_back();
        m_blocks.back().cells.reserve(size_t(Block_Rows) * n * 2);
        m_blocks.back().bytes.reserve(size_t(Block_Rows) * 64);
    }
    Block &b = m_blocks.back();
    for (size_t c = 0; c < n; ++c) {
        b.cells.push_back(quint32(b.bytes.size()));
        if (lengths[c] == Null_Length) {
            b.cells.push_back(Null_Length);
            continue;
        }
        b.cells.push_back(lengths[c]);
        b.bytes.insert(b.bytes.end(), row[c], row[c] + lengths[c]);
    }
    ++m_kept;
    if (m_sequelWhole)
        m_prints += rowPrint(rowsRead() - 1, m_compared);
}

void Row_Stream::end(const QString &failure)
{
    if (m_result)
        mysql_free_result(m_result);
    m_result = nullptr;
    if (m_conn)
        m_conn->m_stream = nullptr;
    m_conn = nullptr;
    m_failure = failure;
}

void Row_Stream::readRest()
{
    while (m_conn && readRow()) {
    }
}

bool Row_Stream::fetch(int row, bool waitForSequel)
{
    for (;;) {
        while (rowsRead() <= row && m_conn && readRow()) {
        }
        if (row < rowsRead())
            return true;
        if (!m_failure.isEmpty())
            throw DbError(Kind_Of(m_failureCode), m_failureCode, m_failure);
        if (!m_sequel || (!waitForSequel && waiting()))
            return false;
        const auto open = std::exchange(m_sequel, {});
        m_sequelReady = {};
        const std::shared_ptr<Row_Stream> next = open();
        if (!std::exchange(m_sequelWhole, false)) {
            adopt(*next);
            continue;
        }
        // The whole read again: where it begins with the rows read here, it
        // goes on from there.
        const int here = rowsRead();
        quint64 prints = 0;
        bool same = here == 0 || next->fetch(here - 1);
        for (int r = 0; same && r < here; ++r)
            prints += next->rowPrint(r, m_compared);
        if (same && prints == m_prints && (here == 0 || next->firstKept() == 0)) {
            adopt(*next, here);
            continue;
        }
        m_blocks.clear();
        m_base = 0;
        m_kept = 0;
        m_sequelBegins = -1;
        adopt(*next);
        ++m_replacements;
        throw Rows_Replaced();
    }
}

void Row_Stream::followWith(std::function<bool()> ready, std::function<std::shared_ptr<Row_Stream>()> open)
{
    m_sequelReady = std::move(ready);
    m_sequel = std::move(open);
    if (m_sequelBegins < 0)
        m_sequelBegins = INT_MAX;
}

void Row_Stream::followWithWhole(std::function<bool()> ready, std::function<std::shared_ptr<Row_Stream>()> open, const QStringList &ignored)
{
    followWith(std::move(ready), std::move(open));
    m_sequelWhole = true;
    m_compared.assign(size_t(m_fields.size()), true);
    for (int c = 0; c < m_fields.size(); ++c)
        m_compared[size_t(c)] = !ignored.contains(m_fields.at(c).name, Qt::CaseInsensitive);
    m_prints = 0;
    for (int r = firstKept(); r < rowsRead(); ++r)
        m_prints += rowPrint(r, m_compared);
}

// FNV-1a over the compared cells, each with its length (Null apart), mixed
// with the row's number, so that rows in another order print otherwise.
quint64 Row_Stream::rowPrint(int row, const std::vector<bool> &compared) const
{
    quint64 h = 14695981039346656037ull ^ quint64(row);
    auto mix = [&h](const char *data, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            h ^= quint8(data[i]);
            h *= 1099511628211ull;
        }
    };
    for (int c = 0; c < m_fields.size(); ++c) {
        if (size_t(c) < compared.size() && !compared[size_t(c)])
            continue;
        const auto [data, length] = cell(row, c);
        mix(reinterpret_cast<const char *>(&length), sizeof length);
        if (length != Null_Length)
            mix(data, length);
    }
    return h * 0x9E3779B97F4A7C15ull;
}

bool Row_Stream::waiting() const
{
    return !m_conn && m_failure.isEmpty() && m_sequel && m_sequelReady && !m_sequelReady();
}

void Row_Stream::adopt(Row_Stream &next, int from)
{
    if (next.m_fields.size() != m_fields.size()) {
        m_failureCode = 0;
        m_failure = QStringLiteral("The rows that follow a read have other columns than it.");
        throw DbError(ErrorKind::Other, 0, m_failure);
    }
    if (m_sequelBegins == INT_MAX)
        m_sequelBegins = rowsRead();
    // Rows the sequel read before it came here (a statement run meanwhile
    // on its connection) come first.
    const size_t n = size_t(m_fields.size());
    std::vector<const char *> cells(n);
    std::vector<quint32> lengths(n);
    for (int r = std::max(next.firstKept(), from); r < next.rowsRead(); ++r) {
        for (size_t c = 0; c < n; ++c) {
            const auto [data, length] = next.cell(r, int(c));
            cells[c] = data;
            lengths[c] = length;
        }
        appendRow(cells.data(), lengths.data());
    }
    m_result = std::exchange(next.m_result, nullptr);
    m_conn = std::exchange(next.m_conn, nullptr);
    if (m_conn)
        m_conn->m_stream = this;
    m_failure = next.m_failure;
    m_failureCode = next.m_failureCode;
    m_sequelReady = std::move(next.m_sequelReady);
    m_sequel = std::move(next.m_sequel);
    // The connection's holder goes after the rows it sends: the earlier
    // holder stays too, for a connection of its that a sequel still reads.
    if (next.m_holder)
        m_holder = std::make_shared<std::pair<std::shared_ptr<void>, std::shared_ptr<void>>>(std::move(next.m_holder), m_holder);
}

void Row_Stream::release(int row)
{
    while (m_blocks.size() > 1 && row >= m_base + Block_Rows) {
        m_blocks.pop_front();
        m_base += Block_Rows;
        m_kept -= Block_Rows;
    }
}

std::pair<const char *, quint32> Row_Stream::cell(int row, int column) const
{
    const size_t local = size_t(row - m_base);
    const Block &b = m_blocks[local / Block_Rows];
    const size_t at = ((local % Block_Rows) * size_t(m_fields.size()) + size_t(column)) * 2;
    return {b.bytes.data() + b.cells[at], b.cells[at + 1]};
}

QVariant Row_Stream::value(int row, int column) const
{
    const auto [data, length] = cell(row, column);
    return Convert(length == Null_Length ? nullptr : data, length == Null_Length ? 0 : length, m_fields.at(column).type);
}

qint64 Connection::exec(const QString &sql)
{
    execute(sql);
    return m_affected;
}

qint64 Connection::lastInsertId()
{
    return scalar(QStringLiteral("select last_insert_id()")).toLongLong();
}

QVariant Connection::scalar(const QString &sql)
{
    Recordset rs = execute(sql);
    if (rs.isEmpty() || rs.fieldCount() == 0)
        return QVariant();
    return rs.valueAt(0, 0);
}

QString Connection::escape(const QString &text) const
{
    if (!m_mysql)
        return Escape_Text(text);
    QByteArray from = text.toUtf8();
    QByteArray to(from.size() * 2 + 1, '\0');
    unsigned long n = mysql_real_escape_string(m_mysql, to.data(), from.constData(), from.size());
    return QString::fromUtf8(to.constData(), int(n));
}

void Connection::begin()
{
    if (m_depth == 0) {
        m_commitUnanswered = false;
        execRepeatable(QStringLiteral("START TRANSACTION"));
        m_rollbackOnly = false;
        m_lockWaitTimedOut = false;
        m_beganOn = Transaction_Began();
    }
    ++m_depth;
}

void Connection::setLockWait(int seconds)
{
    // A new session waits as the server has it wait.
    if (!m_mysql && seconds == 0)
        m_lockWait = 0;
    if (seconds == m_lockWait)
        return;
    execRepeatable(seconds > 0 ? QStringLiteral("SET SESSION innodb_lock_wait_timeout = %1").arg(seconds)
                               : QStringLiteral("SET SESSION innodb_lock_wait_timeout = DEFAULT"));
    m_lockWait = seconds;
}

qint64 Connection::execOnThisSession(const QString &sql)
{
    run(sql, Reopen::Same_Session);
    return m_affected;
}

void Connection::commit()
{
    if (m_depth <= 0)
        return;
    if (m_depth == 1 && m_lost) {
        m_depth = 0;
        Transaction_Ended(m_beganOn);
        m_lost = false;
        m_rollbackOnly = false;
        raiseLostTransaction();
    }
    if (m_depth == 1 && m_deadlocked) {
        m_depth = 0;
        Transaction_Ended(m_beganOn);
        m_deadlocked = false;
        m_rollbackOnly = false;
        raiseDeadlock();
    }
    if (--m_depth == 0) {
        Transaction_Ended(m_beganOn);
        if (m_rollbackOnly) {
            m_rollbackOnly = false;
            run(QStringLiteral("ROLLBACK"), Reopen::Never);
            throw DbError(ErrorKind::Other, 0, QStringLiteral("The transaction was rolled back by an inner step."));
        }
        run(QStringLiteral("COMMIT"), Reopen::Never);
    }
}

void Connection::rollback()
{
    if (m_depth <= 0)
        return;
    if (--m_depth == 0) {
        Transaction_Ended(m_beganOn);
        m_rollbackOnly = false;
        m_deadlocked = false;
        const bool lost = m_lost;
        m_lost = false;
        // The server rolls back a lost session's transaction itself.
        if (m_mysql && !lost && mysql_real_query(m_mysql, "ROLLBACK", 8) != 0 && Is_Session_Lost(mysql_errno(m_mysql))) {
            noteLostSession();
            mysql_close(m_mysql);
            m_mysql = nullptr;
            ++m_transactionsLost;
        }
    } else {
        m_rollbackOnly = true;
    }
}

int Transactions_Open_Here()
{
    QMutexLocker lock(&Open_Guard());
    return Open_By_Thread().value(QThread::currentThreadId());
}

Transaction::Transaction(Connection &conn) : m_conn(conn)
{
    m_conn.begin();
}

Transaction::~Transaction()
{
    if (!m_done)
        m_conn.rollback();
}

void Transaction::commit()
{
    m_done = true;
    m_conn.commit();
}

// The client library sets up its character tables when it is initialised;
// escaping before any connection has been made would read them unset.
static void Ready_Client_Library()
{
    static const int failed = mysql_library_init(0, nullptr, nullptr);
    if (failed)
        throw DbError(ErrorKind::Other, 0, QStringLiteral("The database client library could not be initialised."));
}

QString Escape_Text(const QString &text)
{
    Ready_Client_Library();
    QByteArray from = text.toUtf8();
    QByteArray to(from.size() * 2 + 1, '\0');
    unsigned long n = mysql_escape_string(to.data(), from.constData(), from.size());
    return QString::fromUtf8(to.constData(), int(n));
}

QString Sql_Number(double value)
{
    if (!std::isfinite(value))
        throw DbError(ErrorKind::Other, 0,
                      QStringLiteral("Invalid number: %1 is not a finite value.")
                          .arg(std::isnan(value) ? QStringLiteral("NaN")
                                                 : value > 0 ? QStringLiteral("infinity") : QStringLiteral("-infinity")));
    if (value == 0)
        return QStringLiteral("0");
    // Fifteen significant digits as d.dddddddddddddde±x, then written out in
    // full; to_chars ignores the locale, so the point is always ".".
    char buf[64];
    const auto end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14).ptr;
    QString s = QString::fromLatin1(buf, int(end - buf));
    bool negative = s.startsWith('-');
    if (negative)
        s.remove(0, 1);
    int ePos = s.indexOf('e');
    int exponent = s.mid(ePos + 1).toInt();
    QString digits = s.left(ePos).remove('.');
    while (digits.size() > 1 && digits.endsWith('0'))
        digits.chop(1);
    QString out;
    int pointAt = exponent + 1; // digits before the decimal point
    if (pointAt <= 0) {
        out = QStringLiteral("0.") + QString(-pointAt, '0') + digits;
    } else if (pointAt >= digits.size()) {
        out = digits + QString(pointAt - digits.size(), '0');
    } else {
        out = digits.left(pointAt) + '.' + digits.mid(pointAt);
    }
    return negative ? '-' + out : out;
}

QString Sql_Literal(const Connection *conn, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("Null");
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::Long:
        return QString::number(value.toLongLong());
    case QMetaType::Double: case QMetaType::Float:
        return Sql_Number(value.toDouble());
    case QMetaType::QDate:
        return '\'' + value.toDate().toString("yyyy-MM-dd") + '\'';
    case QMetaType::QDateTime:
        return '\'' + value.toDateTime().toString("yyyy-MM-dd HH:mm:ss") + '\'';
    default: {
        QString t = value.toString();
        return '\'' + (conn ? conn->escape(t) : Escape_Text(t)) + '\'';
    }
    }
}

void Update_Row_Checked(Connection &conn, const QString &table, const QString &keyColumn,
                        const QVariant &key, const QVector<QPair<QString, QVariant>> &oldValues,
                        const QVector<QPair<QString, QVariant>> &newValues)
{
    if (newValues.isEmpty())
        return;
    QStringList sets;
    for (const auto &p : newValues)
        sets << p.first + '=' + Sql_Literal(&conn, p.second);
    QString sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(',')
        + QStringLiteral(" WHERE ") + keyColumn + '=' + Sql_Literal(&conn, key);
    for (const auto &p : oldValues)
        sql += QStringLiteral(" AND ") + p.first + QStringLiteral(" <=> ") + Sql_Literal(&conn, p.second);
    if (conn.exec(sql) == 0)
        throw DbError(ErrorKind::UpdateConflict, 0,
                      QStringLiteral("Row cannot be located for updating. Some values may have been changed since it was last read."));
}

} // namespace db

/*
 * Gives each running test program databases and a scratch folder of its own, and points the
 * program's global session state at them. Use_Test_Databases makes the shared databases and sets
 * the globals, and Open_Year_Database builds on it to make a fresh year. The process id in the
 * names lets the cleanup functions tell this program's databases, and the folders of ended
 * programs, from those in use. Work that needs the server's administrator goes through the mariadb
 * command-line client on the server's socket, which is how Statements_Sent reads the general log.
 * Box_Answers stands apart and answers message boxes while it lives.
 */
#include "support/testdb.h"

#include "core/session.h"
#include "core/settings.h"
#include "schema/create.h"
#include "schema/seed.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

namespace test {

QString Server_Folder()
{
    return QStringLiteral(VELMORA_TEST_SERVER_FOLDER);
}

// Takes the first line that begins exactly with "socket=", whatever section it is in; with no such
// line or no settings file, it falls back to mysqld.sock in the folder.
QString Server_Socket(const QString &folder)
{
    QFile settings(folder + QStringLiteral("/my.cnf"));
    if (settings.open(QIODevice::ReadOnly))
        for (const QByteArray &line : settings.readAll().split('\n'))
            if (line.startsWith("socket="))
                return QString::fromLocal8Bit(line.mid(7).trimmed());
    return folder + QStringLiteral("/mysqld.sock");
}

namespace {

// Read once: scripts/db keeps the password while the server lives.
QString Server_Password()
{
    // A failed read is remembered too: the message appears once and the password stays empty for
    // the whole run.
    static const QString password = [] {
        const QString path = Server_Folder() + QStringLiteral("/password");
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "the tests' server's password cannot be read from %s (%s): start the server with"
                                 " scripts/db --test, as the user that runs it\n",
                         qPrintable(path), qPrintable(f.errorString()));
            return QString();
        }
        return QString::fromUtf8(f.readAll()).trimmed();
    }();
    return password;
}

} // namespace

QString Program_Account()
{
    return QStringLiteral("velmora:program");
}

db::ConnectionParams Server_Params(const QString &database)
{
    db::ConnectionParams p;
    p.server = QStringLiteral("127.0.0.1");
    p.port = qEnvironmentVariable("VELMORA_DB_PORT", QStringLiteral("23062"));
    p.user = Program_Account();
    p.password = Server_Password();
    p.database = database;
    return p;
}

// Uses the effective user, and "root" when that user has no passwd entry.
QString Server_Admin()
{
    const passwd *me = ::getpwuid(::geteuid());
    return QString::fromLocal8Bit(me ? me->pw_name : "root");
}

QString Server_Admin_Sql(const QString &sql)
{
    QProcess client;
    client.start(QStringLiteral("mariadb"), {QStringLiteral("--socket=") + Server_Socket(), QStringLiteral("--user=") + Server_Admin(),
                                             QStringLiteral("--batch"), QStringLiteral("--skip-column-names"), QStringLiteral("-e"), sql});
    // A client that fails or runs past 60 seconds marks the current test as failed but does not
    // stop it; the caller still gets whatever was printed.
    const bool finished = client.waitForFinished(60000);
    const QString said = QString::fromUtf8(client.readAllStandardError());
    EXPECT_TRUE(finished && client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0)
        << sql.toStdString() << ": " << said.toStdString();
    // Batch mode without column names gives one row per line with tabs between values, the form
    // Statements_Sent splits.
    return QString::fromUtf8(client.readAllStandardOutput());
}

QString Suffix()
{
    // A program db_tests with pid 4321 gives "tdbtests4321", so programs running side by side do
    // not share databases.
    static const QString s = QStringLiteral("t%1%2")
                                 .arg(QFileInfo(QCoreApplication::applicationFilePath()).fileName().remove('_'))
                                 .arg(::getpid());
    return s;
}

void Use_Test_Databases()
{
    static bool made = false;
    if (!made) {
        // The flag is set only after this succeeds, so a call that raised is tried again by the
        // next test.
        schema::Ensure_Databases(Server_Params(), Suffix());
        made = true;
    }
    // The globals are set on every call, not just the first, because a test may have changed them.
    Db_Suffix_Default = Suffix();
    Db_Suffix = Suffix();
    db::ConnectionParams p = Server_Params();
    MySql_Server = p.server;
    MySql_Port = p.port;
    MySql_User = p.user;
    MySql_Password = p.password;
    Common_Db_Name = schema::Common_Db_Name_For(Suffix());
    // Opens again when a test closed the connection or left it on another database.
    if (!Common_Conn.isOpen() || Common_Conn.databaseName() != Common_Db_Name)
        Common_Conn.open(Server_Params(Common_Db_Name));
    if (!Server_Conn.isOpen())
        Server_Conn.open(Server_Params());
}

QString Open_Year_Database(const QString &stem)
{
    Use_Test_Databases();
    const QString name = stem + Suffix();
    // A second call with the same stem thus starts from an empty database, not from the rows of an
    // earlier test.
    Server_Conn.exec(QStringLiteral("DROP DATABASE IF EXISTS `") + name + '`');
    Server_Conn.exec(QStringLiteral("CREATE DATABASE `") + name + '`');
    Year_Conn.open(Server_Params(name));
    schema::Create_Tables(Year_Conn, schema::Kind::Year);
    schema::Seed_Year(Year_Conn);
    Year_Db_Name = name;
    return name;
}

void Drop_Test_Databases()
{
    // Uses its own connection, since the tests may have left Server_Conn closed. An error ends the
    // dropping quietly, so cleaning up cannot change the run's outcome.
    try {
        db::Connection server;
        server.open(Server_Params());
        db::Recordset rs = server.execute(QStringLiteral("SHOW DATABASES"));
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            QString name = rs.text(QStringLiteral("Database"));
            // Case is ignored because a server may store database names in lower case.
            if (name.endsWith(Suffix(), Qt::CaseInsensitive))
                server.exec(QStringLiteral("DROP DATABASE `") + name + '`');
        }
    } catch (const std::exception &) {
    }
}

// The handler holds this object's address, and the destructor puts back the handler found here, so
// nested objects must end in the reverse order of their making.
Box_Answers::Box_Answers() : m_previous(Current_Msg_Box_Handler())
{
    Set_Msg_Box_Handler([this](const Msg_Box_Call &call, QString *text) {
        m_calls << call;
        if (call.input) {
            // With no input left the box is cancelled and the caller's text stays untouched.
            if (m_inputs.isEmpty())
                return int(vbCancel);
            *text = m_inputs.takeFirst();
            return int(vbOK);
        }
        if (!m_answers.isEmpty())
            return m_answers.takeFirst();
        // The low three bits choose the buttons; the icon and default button lie above them.
        // vbYesNo with vbQuestion is 4 + 32 = 36, and 36 & 7 is 4.
        switch (call.style & 7) {
        case vbYesNo: case vbYesNoCancel: return int(vbYes);
        case vbAbortRetryIgnore: return int(vbAbort);
        case vbRetryCancel: return int(vbRetry);
        default: return int(vbOK);
        }
    });
}

Box_Answers::~Box_Answers()
{
    Set_Msg_Box_Handler(m_previous);
}

namespace {

// Scratch folders are named by their program's pid, so that one whose
// program has ended can be told from one in use.
const QString Scratch_Prefix = QStringLiteral("velmora-test-");

} // namespace

QString Temp_Folder()
{
    // Made on the first call and removed when the program exits normally; a killed program leaves
    // its folder behind for Remove_Scratch_Of_Ended_Programs.
    static QTemporaryDir dir(
        QDir(QDir::tempPath()).filePath(Scratch_Prefix + QString::number(QCoreApplication::applicationPid()) + QStringLiteral("-XXXXXX")));
    return dir.path();
}

void Remove_Scratch_Of_Ended_Programs()
{
    const QDir temp(QDir::tempPath());
    for (const QFileInfo &entry : temp.entryInfoList({Scratch_Prefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoSymLinks)) {
        if (!entry.isDir() || entry.ownerId() != ::getuid())
            continue;
        bool number = false;
        // "velmora-test-4321-aB3xYz" gives 4321.
        const qint64 pid = entry.fileName().mid(Scratch_Prefix.size()).section(QLatin1Char('-'), 0, 0).toLongLong(&number);
        // Zero and negative numbers must not reach kill, where they mean process groups.
        if (!number || pid <= 0 || pid == QCoreApplication::applicationPid())
            continue;
        // Signal 0 sends nothing and only asks whether the process exists. Other errors, such as
        // EPERM for another user's process, mean it does, so only ESRCH lets the folder go.
        if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            QDir(entry.filePath()).removeRecursively();
    }
}

QString Logging_Calculator(const QString &name)
{
    const QString log = QDir(Temp_Folder()).filePath(name + ".log");
    const QString script = QDir(Temp_Folder()).filePath(name + ".sh");
    // An old log would look like a start; after this, the file exists only once the script has
    // run.
    QFile::remove(log);
    QFile f(script);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(QString("#!/bin/sh\necho started >> '%1'\n").arg(log).toUtf8());
    // Writes out the buffered text before anything can run the script.
    f.close();
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("VELMORA_CALCULATOR", script.toUtf8());
    return log;
}

QStringList Statements_Sent(db::Connection &conn, const std::function<void()> &work)
{
    // The general log holds every session's statements; this id picks out those of conn.
    const QString thread = conn.scalar(QStringLiteral("SELECT CONNECTION_ID()")).toString();
    // The log is the server's: switched on and back by its administrator.
    const QStringList was = Server_Admin_Sql(QStringLiteral("SELECT @@GLOBAL.log_output, @@GLOBAL.general_log")).trimmed().split('\t');
    Server_Admin_Sql(QStringLiteral("SET GLOBAL log_output = 'TABLE', GLOBAL general_log = 1"));
    work();
    Server_Admin_Sql(QStringLiteral("SET GLOBAL general_log = %1; SET GLOBAL log_output = '%2'").arg(was.value(1), was.value(0)));
    // A statement a line, in hexadecimal: its own line breaks and tabs kept.
    QStringList sent;
    // Only entries logged as Query are read; the server logs prepared statements under other
    // command types.
    const QString rows = Server_Admin_Sql(QStringLiteral("SELECT HEX(CONVERT(argument USING utf8mb4)) FROM mysql.general_log"
                                                         " WHERE command_type = 'Query' AND thread_id = %1 ORDER BY event_time")
                                              .arg(thread));
    for (const QString &row : rows.split('\n', Qt::SkipEmptyParts))
        sent << QString::fromUtf8(QByteArray::fromHex(row.toLatin1()));
    return sent;
}

} // namespace test

// A firm's installation as scripts/run makes it: the books' server started
// by scripts/db, its account's password handed to velmora-setup, which
// makes the databases and keeps it in the settings file, a company's year
// opened by the program's start-up. The setup tool refuses a server that
// could not hold the books before it makes anything, and the books' server
// keeps every save it acknowledged through a kill of the server (its watch
// bringing it back) and through a full disk, and fits its redo log to a
// small one; no other account of the machine reaches its books. A firm's
// shared server moved to a new one, and one that requires encrypted
// connections, by the README's own commands (the blocks it marks "move:"
// and "tls:"). Loopback ports only (VELMORA_DB_PORT + 200 and + 201); the
// small disks are tmpfs mounts (as root only); the servers are stopped, the
// disks unmounted and the test's folder removed at the end.

#include "company/companies.h"
#include "company/years.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/startup.h"
#include "platform/ini.h"
#include "records/vouchernumbers.h"
#include "support/brokenlogins.h"
#include "support/chooseryear.h"
#include "support/scriptcaller.h"
#include "support/standinserver.h"
#include "support/testdb.h"
#include "vouchers/lines.h"
#include "vouchers/placeholder.h"
#include "vouchers/saving.h"
#include "vouchers/types.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <csignal>
#include <functional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/types.h>

namespace {

const qint64 Company = 1;
const int Start_Year = 2024;
enum : int { Bank = 901, Customer = 910 };

int Base_Port()
{
    return qEnvironmentVariable("VELMORA_DB_PORT", QStringLiteral("23062")).toInt();
}
int Books_Port()
{
    return Base_Port() + 200;
}
int Plain_Port()
{
    return Base_Port() + 201;
}

// Under the build folder, by port, so that checkouts side by side never
// share one.
QString Work_Folder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/setup-%1").arg(Books_Port());
}
// The books' server's folder: the tests on a small disk of its own mount
// one in its place.
QString &Books_Home_Now()
{
    static QString home;
    return home;
}
QString Books_Home()
{
    return Books_Home_Now().isEmpty() ? Work_Folder() + QStringLiteral("/home") : Books_Home_Now();
}
QString Settings_Folder()
{
    return Work_Folder() + QStringLiteral("/workstation");
}

struct Run_Result {
    int exitCode = -1;
    QString output;
};

Run_Result Run_Program(const QString &program, const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(),
                       const QByteArray &input = QByteArray())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(300000);
    Run_Result r;
    r.output = QString::fromUtf8(p.readAll());
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

// The scripts' own helpers (server_socket among them), sourced by the
// servers these tests make themselves, so that theirs keep a socket of a
// length the system takes wherever the build folder lies.
QString With_Server_Lib(const char *script)
{
    return QStringLiteral(". '%1/lib/server.sh'\n").arg(QFileInfo(QStringLiteral(VELMORA_DB_SCRIPT)).absolutePath()) + QString::fromLatin1(script);
}

QProcessEnvironment Books_Environment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELMORA_HOME"), Books_Home());
    env.insert(QStringLiteral("VELMORA_DB_PORT"), QString::number(Books_Port()));
    return env;
}

// scripts/db as scripts/run runs it, with the books in this test's folder,
// by a caller that reads what it says: it must let its caller go as soon as
// it ends, whatever it leaves running.
test::Script_Run Run_Db(const QStringList &arguments, const QProcessEnvironment &env = Books_Environment(),
                        const QString &script = QStringLiteral(VELMORA_DB_SCRIPT))
{
    const test::Script_Run run = test::Run_As_Reading_Caller(QStringList{QStringLiteral("bash"), script} + arguments, env, 180);
    EXPECT_TRUE(run.returned) << "scripts/db " << arguments.join(' ').toStdString() << " kept its caller waiting " << run.seconds
                              << " s: what it left running holds the caller's input, output or error\n" << run.output.toStdString();
    return run;
}

// A script run with its output and its errors apart, as a caller that
// reads its output (x=$(scripts/db)) sees only the first.
struct Separate_Run {
    bool returned = false;
    int exitCode = -1;
    QString output;
    QString errors;
    double seconds = 0;
};
Separate_Run Run_Separately(const QStringList &command, const QProcessEnvironment &env, int limitSeconds)
{
    QProcess p;
    p.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    p.start(command.first(), command.mid(1));
    p.closeWriteChannel();
    Separate_Run run;
    run.returned = p.waitForFinished(limitSeconds * 1000) && p.exitStatus() == QProcess::NormalExit;
    run.seconds = clock.elapsed() / 1000.0;
    if (!run.returned) {
        p.kill();
        p.waitForFinished();
    }
    run.exitCode = run.returned ? p.exitCode() : -1;
    run.output = QString::fromUtf8(p.readAllStandardOutput());
    run.errors = QString::fromUtf8(p.readAllStandardError());
    return run;
}

QString Replica_Script()
{
    return QFileInfo(QStringLiteral(VELMORA_DB_SCRIPT)).absolutePath() + QStringLiteral("/replica");
}

Run_Result Books_Server(const QString &action)
{
    const test::Script_Run run = Run_Db({action});
    return {run.returned ? run.exitCode : -1, run.output};
}

// "scripts/db account" as scripts/run runs it: the password it hands on
// descriptor 3 ("" when the account keeps its own).
QString Books_Account_Password(bool newOne = false)
{
    QProcessEnvironment env = Books_Environment();
    env.insert(QStringLiteral("VELMORA_DB_NEW_PASSWORD"), newOne ? QStringLiteral("1") : QStringLiteral("0"));
    const test::Script_Run run = Run_Db({QStringLiteral("account")}, env);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    return run.descriptor3.trimmed();
}

// The books' server's password, as its settings file keeps it.
QString &Books_Password()
{
    static QString password;
    return password;
}

// The account on the books' server's port: the program's account of the
// books' server of scripts/db, or the README's where a shared server of the
// README's takes that port (below).
QString &Books_User()
{
    static QString user = test::Program_Account();
    return user;
}

// A books' server made anew gives its account a password on the first
// "scripts/db account", as scripts/run asks for it; one that has its
// password hands on nothing and keeps it.
void Take_Books_Password()
{
    const QString handed = Books_Account_Password();
    if (!handed.isEmpty())
        Books_Password() = handed;
}

// A statement as the books' server's administrator (the machine's user that
// runs it, through the server's socket): the program's account may not
// change its settings.
Run_Result Books_Root_Sql(const QString &sql, const QString &asUser = QString())
{
    QStringList args = {QStringLiteral("--socket=") + test::Server_Socket(Books_Home() + QStringLiteral("/server")),
                        QStringLiteral("--user=") + test::Server_Admin(), QStringLiteral("-N"), QStringLiteral("-e"), sql};
    if (asUser.isEmpty())
        return Run_Program(QStringLiteral("mariadb"), args);
    return Run_Program(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), asUser, QStringLiteral("--"), QStringLiteral("mariadb")} + args);
}

// A small file's text, trimmed ("" when it cannot be read).
QString File_Text(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}

qint64 Books_Server_Pid()
{
    return File_Text(Books_Home() + QStringLiteral("/server/mysqld.pid")).toLongLong();
}

// velmora-setup as scripts/run runs it on the books' server (the password
// on its standard input), or with --password on the plain server.
Run_Result Run_Setup(int port)
{
    QStringList args = {QStringLiteral("--server"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"), QString::number(port),
                        QStringLiteral("--user"), port == Books_Port() ? Books_User() : QStringLiteral("velmora"), QStringLiteral("--ini"),
                        Settings_Folder() + QStringLiteral("/VELMORA.ini")};
    if (port == Books_Port())
        return Run_Program(QStringLiteral(VELMORA_SETUP_PROGRAM), args, QProcessEnvironment::systemEnvironment(),
                           Books_Password().toUtf8() + '\n');
    return Run_Program(QStringLiteral(VELMORA_SETUP_PROGRAM), args + QStringList{QStringLiteral("--password"), QStringLiteral("velmora")});
}

// The program's account of the server on port: the books' server's with
// the password its settings file keeps, the README's account velmora on the
// servers these tests make.
db::ConnectionParams Node(int port, const QString &database = QString())
{
    db::ConnectionParams p = test::Server_Params(database);
    p.port = QString::number(port);
    p.user = port == Books_Port() ? Books_User() : QStringLiteral("velmora");
    p.password = port == Books_Port() ? Books_Password() : QStringLiteral("velmora");
    return p;
}

QStringList Databases(int port)
{
    db::Connection server;
    server.open(Node(port));
    QStringList out;
    db::Recordset rs = server.execute(QStringLiteral("SHOW DATABASES"));
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        out << db::Recordset::toText(rs.value(0));
    return out;
}

// A server with nothing but MariaDB's own defaults, as a Debian package sets
// one up: table names keep their case and the sql_mode is strict.
const char *const Plain_Server_Script = R"sh(
set -euo pipefail
dir="$1"; port="$2"
rm -rf "$dir"; mkdir -p "$dir/tmp"
sock="$(server_socket "$dir")"
cat > "$dir/my.cnf" <<CNF
[mysqld]
datadir=$dir/data
tmpdir=$dir/tmp
socket=$sock
pid-file=$dir/mysqld.pid
port=$port
bind-address=127.0.0.1
user=$(id -un)
skip-log-bin
innodb_buffer_pool_size=64M
log-error=$dir/mysqld.err
CNF
mariadb-install-db --defaults-file="$dir/my.cnf" --auth-root-authentication-method=socket --skip-test-db >"$dir/install.log" 2>&1 \
  || { cat "$dir/install.log"; exit 1; }
nohup mariadbd --defaults-file="$dir/my.cnf" >/dev/null 2>&1 &
for _ in $(seq 1 300); do mariadb-admin --socket="$sock" -u"$(id -un)" ping >/dev/null 2>&1 && break; sleep 0.2; done
mariadb --socket="$sock" -u"$(id -un)" <<SQL || { cat "$dir/mysqld.err"; exit 1; }
CREATE USER 'velmora'@'127.0.0.1' IDENTIFIED BY 'velmora';
GRANT ALL PRIVILEGES ON *.* TO 'velmora'@'127.0.0.1';
SQL
)sh";

QString Plain_Folder()
{
    return Work_Folder() + QStringLiteral("/plain");
}

void Stop_Plain_Server()
{
    Run_Program(QStringLiteral("bash"),
                {QStringLiteral("-c"), QStringLiteral("mariadb-admin --socket=\"$1\" -u\"$(id -un)\" shutdown 2>/dev/null || true"),
                 QStringLiteral("stop"),
                 test::Server_Socket(Plain_Folder())});
}

// A checkout of its own, its scripts copied, for a tests' server of
// scripts/db --test made afresh in its build/testdb, on the plain server's
// port. Its path is 120 characters long (longer where the build folder's
// is): a path to a server's socket in it passes the 107 characters the
// system takes.
QString Copied_Checkout()
{
    const QString start = Work_Folder() + QStringLiteral("/checkout-");
    return start + QString(qMax<qsizetype>(0, 120 - start.size()), QLatin1Char('c'));
}
QString Copied_Db_Script()
{
    return Copied_Checkout() + QStringLiteral("/scripts/db");
}
QString Copied_Replica_Script()
{
    return Copied_Checkout() + QStringLiteral("/scripts/replica");
}
QProcessEnvironment Copied_Tests_Environment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELMORA_DB_PORT"), QString::number(Plain_Port()));
    return env;
}
// The copied checkout's books' server, its books inside the checkout.
QProcessEnvironment Copied_Books_Environment()
{
    QProcessEnvironment env = Copied_Tests_Environment();
    env.insert(QStringLiteral("VELMORA_HOME"), Copied_Checkout() + QStringLiteral("/home"));
    return env;
}
// The copied checkout's replicated pair, in its var/.
QProcessEnvironment Copied_Pair_Environment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELMORA_PRIMARY_PORT"), QString::number(Plain_Port()));
    env.insert(QStringLiteral("VELMORA_REPLICA_PORT"), QString::number(Books_Port()));
    env.remove(QStringLiteral("VELMORA_REPLICA_HOME"));
    return env;
}
void Stop_Copied_Tests_Server()
{
    if (!QFileInfo::exists(Copied_Db_Script()))
        return;
    Run_Db({QStringLiteral("--test"), QStringLiteral("stop")}, Copied_Tests_Environment(), Copied_Db_Script());
    Run_Db({QStringLiteral("stop")}, Copied_Books_Environment(), Copied_Db_Script());
    Run_Db({QStringLiteral("stop")}, Copied_Pair_Environment(), Copied_Replica_Script());
}
// The checkout's server scripts and the README (whose blocks the pair's
// script runs), copied into the copied checkout afresh.
void Copy_Checkout()
{
    Stop_Copied_Tests_Server();
    QDir(Copied_Checkout()).removeRecursively();
    const QString scripts = QFileInfo(QStringLiteral(VELMORA_DB_SCRIPT)).absolutePath();
    ASSERT_TRUE(QDir().mkpath(Copied_Checkout() + QStringLiteral("/scripts/lib")));
    for (const char *file : {"db", "replica", "lib/daemon.sh", "lib/server.sh"})
        ASSERT_TRUE(QFile::copy(scripts + '/' + QLatin1String(file), Copied_Checkout() + QStringLiteral("/scripts/") + QLatin1String(file)))
            << file;
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_README), Copied_Checkout() + QStringLiteral("/README.md")));
}

// What is mounted at or under folder, as this process's mount table has it.
QStringList Mounted_Under(const QString &folder)
{
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    QStringList out;
    if (!mounts.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &line : mounts.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // The table writes a blank in a path as \040.
        const QString at = fields.size() > 1 ? QString::fromLocal8Bit(fields[1]).replace(QLatin1String("\\040"), QLatin1String(" ")) : QString();
        if (at == folder || at.startsWith(folder + '/'))
            out << at;
    }
    return out;
}

class Installation : public ::testing::Test {
protected:
    static void TearDownTestSuite()
    {
        Books_Server(QStringLiteral("stop"));
        Stop_Plain_Server();
        Stop_Copied_Tests_Server();
        // A disk left mounted would outlive the run in the build folder.
        EXPECT_EQ(Mounted_Under(Work_Folder()), QStringList()) << "left mounted";
        // Its servers' data is no use after the run.
        QDir(Work_Folder()).removeRecursively();
    }
};

TEST_F(Installation, TheSetupToolRefusesAServerThatKeepsTheCaseOfTableNamesAndMakesNothing)
{
    Stop_Plain_Server();
    QDir(Settings_Folder()).removeRecursively();
    const Run_Result started = Run_Program(QStringLiteral("bash"), {QStringLiteral("-c"), With_Server_Lib(Plain_Server_Script),
                                                           QStringLiteral("plain"), Plain_Folder(), QString::number(Plain_Port())});
    ASSERT_EQ(started.exitCode, 0) << started.output.toStdString();
    const QStringList before = Databases(Plain_Port());

    const Run_Result setup = Run_Setup(Plain_Port());
    EXPECT_EQ(setup.exitCode, 1) << setup.output.toStdString();
    for (const char *named : {"lower_case_table_names=0", "lower_case_table_names=1", "STRICT_TRANS_TABLES",
                              "sql_mode=NO_ENGINE_SUBSTITUTION", "nothing was created"})
        EXPECT_TRUE(setup.output.contains(QLatin1String(named))) << named << "\n" << setup.output.toStdString();
    EXPECT_EQ(Databases(Plain_Port()), before);
    EXPECT_FALSE(QFileInfo::exists(Settings_Folder() + QStringLiteral("/VELMORA.ini")));
    Stop_Plain_Server();
}

// Start-up as the program makes it, with the company's year opened.
void Open_Company_Year() { test::Start_Up_And_Open_Year(Settings_Folder(), Company, Start_Year); }

void Close_Connections()
{
    Year_Conn.close();
    Common_Conn.close();
    Server_Conn.close();
}

// The books' server as an older version left it (the account velmora with
// the published password and every right on *.*) has that account locked
// at its next start, and removed once the program's account has its
// password; the password scripts/run then gets is random, kept in the 0600
// settings file, and the account has no right on *.* but to connect, yet
// makes the company's years the program makes while it runs. Another user
// of the machine (nobody) reaches no book by any door.
TEST_F(Installation, ThePrivateServerIsItsOwnersAloneAndItsAccountHoldsNothingOnTheServer)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "runuser needs root";
    Books_Server(QStringLiteral("stop"));
    QDir(Books_Home()).removeRecursively();
    QDir(Settings_Folder()).removeRecursively();
    ASSERT_EQ(Books_Server(QStringLiteral("start")).exitCode, 0);
    for (const char *host : {"127.0.0.1", "localhost"})
        ASSERT_EQ(Books_Root_Sql(QStringLiteral("CREATE USER 'velmora'@'%1' IDENTIFIED BY 'velmora';"
                                                "GRANT ALL PRIVILEGES ON *.* TO 'velmora'@'%1' WITH GRANT OPTION")
                                     .arg(QLatin1String(host)))
                      .exitCode,
                  0);
    const QString port = QString::number(Books_Port());
    const auto Nobody_Logs_In = [&](const QString &user, const QString &password) {
        return Run_Program(QStringLiteral("runuser"), {QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"), QStringLiteral("mariadb"),
                                                       QStringLiteral("-h127.0.0.1"), QStringLiteral("-P") + port, QStringLiteral("-u") + user,
                                                       QStringLiteral("-p") + password, QStringLiteral("-e"), QStringLiteral("SELECT 1")})
                   .exitCode
            == 0;
    };
    const QString older = QStringLiteral("velmora");
    ASSERT_TRUE(Nobody_Logs_In(older, QStringLiteral("velmora"))) << "the older version's account as it was";

    ASSERT_EQ(Books_Server(QStringLiteral("stop")).exitCode, 0);
    const Run_Result restarted = Books_Server(QStringLiteral("start"));
    ASSERT_EQ(restarted.exitCode, 0) << restarted.output.toStdString();
    EXPECT_TRUE(restarted.output.contains(QLatin1String("lost its rights on every database"))) << restarted.output.toStdString();
    EXPECT_FALSE(Nobody_Logs_In(older, QStringLiteral("velmora")));
    for (const char *host : {"127.0.0.1", "localhost"}) {
        const QString grants = Books_Root_Sql(QStringLiteral("SHOW GRANTS FOR 'velmora'@'%1'").arg(QLatin1String(host))).output;
        EXPECT_EQ(grants.trimmed(), QStringLiteral("GRANT USAGE ON *.* TO `velmora`@`%1` IDENTIFIED BY PASSWORD '*0000000000000000000000000000000000000000'")
                                        .arg(QLatin1String(host)));
    }

    // As scripts/run: the password handed on, the settings file written,
    // the older account gone.
    Books_Password() = Books_Account_Password();
    ASSERT_GE(Books_Password().size(), 24);
    EXPECT_EQ(Books_Root_Sql(QStringLiteral("SELECT COUNT(*) FROM mysql.user WHERE User = 'velmora'")).output.trimmed(), "0");
    EXPECT_EQ(Books_Account_Password(), "") << "a second run keeps the password";
    const Run_Result setup = Run_Setup(Books_Port());
    ASSERT_EQ(setup.exitCode, 0) << setup.output.toStdString();
    const QString ini = Settings_Folder() + QStringLiteral("/VELMORA.ini");
    EXPECT_EQ(QFileInfo(ini).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther), 0);
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(QString::fromUtf8(file.readAll()).contains(Books_Password())) << "kept scrambled";

    // No other user of the machine: not with the account's password he could
    // guess, not without one, not as the server's root, not through the file.
    for (const QString &user : {older, test::Program_Account()}) {
        EXPECT_FALSE(Nobody_Logs_In(user, QStringLiteral("velmora"))) << user.toStdString();
        EXPECT_FALSE(Nobody_Logs_In(user, QString())) << user.toStdString();
    }
    EXPECT_NE(Books_Root_Sql(QStringLiteral("SELECT 1"), QStringLiteral("nobody")).exitCode, 0);
    EXPECT_NE(Run_Program(QStringLiteral("runuser"), {QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"), QStringLiteral("cat"), ini}).exitCode, 0);

    {
        db::Connection conn;
        conn.open(Node(Books_Port()));
        db::Recordset grants = conn.execute(QStringLiteral("SHOW GRANTS"));
        for (grants.moveFirst(); !grants.eof(); grants.moveNext()) {
            const QString grant = db::Recordset::toText(grants.value(0));
            if (grant.contains(QLatin1String(" ON *.* "))) {
                EXPECT_TRUE(grant.startsWith(QLatin1String("GRANT USAGE ON *.* TO"))) << grant.toStdString();
            }
        }
        for (const char *refused : {"SELECT 'x' INTO DUMPFILE '/tmp/velmora-setup-dumpfile'", "SET GLOBAL sql_mode = ''",
                                    "CREATE DATABASE elsewhere", "SELECT COUNT(*) FROM mysql.user"}) {
            try {
                conn.exec(QString::fromLatin1(refused));
                ADD_FAILURE() << "the program's account may run: " << refused;
            } catch (const db::DbError &) {
            }
        }
        // Nor through a table's DATA DIRECTORY: its files stay with the books.
        const QString outside = Work_Folder() + QStringLiteral("/outside-private");
        QDir(outside).removeRecursively();
        QDir().mkpath(outside);
        conn.exec(QStringLiteral("CREATE DATABASE IF NOT EXISTS d0992030pravesta"));
        conn.exec(QStringLiteral("CREATE TABLE d0992030pravesta.inno (id INT PRIMARY KEY) DATA DIRECTORY = '%1'").arg(outside));
        EXPECT_TRUE(QDir(outside).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) << "a table's files outside the data folder";
        EXPECT_TRUE(QFileInfo::exists(Books_Home() + QStringLiteral("/server/data/d0992030pravesta/inno.ibd")));
        conn.exec(QStringLiteral("DROP DATABASE d0992030pravesta"));
        QDir(outside).removeRecursively();
    }

    // The program makes a company's year, a database of its own, as it runs.
    Company_Values firm;
    firm.name = QStringLiteral("Kota Timber Mart");
    firm.openingDate = QDate(Start_Year, 4, 1);
    firm.homeState = QStringLiteral("Rajasthan");
    ASSERT_NO_FATAL_FAILURE(test::Start_Up_And_Make_Year(Settings_Folder(), firm, Company, Start_Year));
    EXPECT_TRUE(Year_Conn.isOpen());
    Close_Connections();
    Books_Server(QStringLiteral("stop"));
}

// Whether another user of the machine (nobody) runs the client with these
// arguments to the end.
bool Nobody_Runs_Client(const QStringList &arguments)
{
    return Run_Program(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"),
                                                              QStringLiteral("mariadb")} + arguments)
               .exitCode
        == 0;
}

// The tests' server in folder on port is its owner's alone: another user of
// the machine logs in to it neither with the password of an older version
// nor without one, nor as its root through its socket, and reads not the
// password file; the account, with the password the file keeps, holds no
// right over the server's files, settings or accounts. Answers its grants.
QStringList Expect_Tests_Server_Its_Owners_Alone(const QString &folder, int port)
{
    for (const QString &user : {QStringLiteral("velmora"), test::Program_Account()})
        for (const char *password : {"--password=velmora", "--skip-password"})
            EXPECT_FALSE(Nobody_Runs_Client({QStringLiteral("-h127.0.0.1"), QStringLiteral("-P%1").arg(port), QStringLiteral("-u") + user,
                                             QLatin1String(password), QStringLiteral("-e"), QStringLiteral("SELECT 1")}))
                << "another user logged in as " << user.toStdString() << " with " << password;
    EXPECT_FALSE(Nobody_Runs_Client({QStringLiteral("--socket=") + test::Server_Socket(folder), QStringLiteral("--user=") + test::Server_Admin(),
                                     QStringLiteral("-e"), QStringLiteral("SELECT 1")}));
    const QString passwordFile = folder + QStringLiteral("/password");
    EXPECT_NE(Run_Program(QStringLiteral("runuser"), {QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"), QStringLiteral("cat"),
                                                      passwordFile})
                  .exitCode,
              0);
    EXPECT_EQ(QFileInfo(passwordFile).permissions() & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::Permissions());

    db::ConnectionParams p = test::Server_Params();
    p.port = QString::number(port);
    p.password = File_Text(passwordFile);
    db::Connection conn;
    conn.open(p);
    QStringList grants;
    db::Recordset rs = conn.execute(QStringLiteral("SHOW GRANTS"));
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        grants << db::Recordset::toText(rs.value(0)).remove(QRegularExpression(QStringLiteral(" IDENTIFIED BY PASSWORD '[^']*'")));
    for (const QString &grant : grants)
        for (const char *right : {" FILE", "SUPER", "ALL PRIVILEGES", "GRANT OPTION", "CREATE USER", "SHUTDOWN"})
            EXPECT_FALSE(grant.contains(QLatin1String(right))) << grant.toStdString();
    for (const char *refused : {"SELECT 'x' INTO DUMPFILE '/tmp/velmora-tests-dumpfile'", "SET GLOBAL max_connections = @@GLOBAL.max_connections",
                                "CREATE USER 'velmora-other'@'localhost'", "SELECT COUNT(*) FROM mysql.user"}) {
        try {
            conn.exec(QString::fromLatin1(refused));
            ADD_FAILURE() << "the tests' account may run: " << refused;
        } catch (const db::DbError &) {
        }
    }
    return grants;
}

// The test command's own server (scripts/db --test, on which these tests
// run) is its owner's alone. A tests' server made afresh in a checkout of
// its own is too; one whose account an older version left (velmora, with
// the password velmora and every right on the server) loses it at its next
// start, the tests' account keeping its password; each run of scripts/db
// --test lets its caller go at once.
TEST_F(Installation, TheTestsServerIsItsOwnersAlone)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "runuser needs root";
    const QStringList grants = Expect_Tests_Server_Its_Owners_Alone(test::Server_Folder(), test::Server_Params().port.toInt());
    std::printf("the tests' account holds:\n  %s\n", qPrintable(grants.join(QStringLiteral("\n  "))));

    Stop_Plain_Server();
    ASSERT_NO_FATAL_FAILURE(Copy_Checkout());
    const QString folder = Copied_Checkout() + QStringLiteral("/build/testdb");

    test::Script_Run run = Run_Db({QStringLiteral("--test")}, Copied_Tests_Environment(), Copied_Db_Script());
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_LT(run.seconds, 170) << "a tests' server made and started";
    EXPECT_EQ(Expect_Tests_Server_Its_Owners_Alone(folder, Plain_Port()), grants);

    const QString socket = QStringLiteral("--socket=") + test::Server_Socket(folder);
    for (const char *host : {"127.0.0.1", "localhost"})
        ASSERT_EQ(Run_Program(QStringLiteral("mariadb"), {socket, QStringLiteral("--user=") + test::Server_Admin(), QStringLiteral("-e"),
                                                          QStringLiteral("CREATE USER 'velmora'@'%1' IDENTIFIED BY 'velmora';"
                                                                         "GRANT ALL PRIVILEGES ON *.* TO 'velmora'@'%1' WITH GRANT OPTION")
                                                              .arg(QLatin1String(host))})
                      .exitCode,
                  0);
    ASSERT_TRUE(Nobody_Runs_Client({QStringLiteral("-h127.0.0.1"), QStringLiteral("-P%1").arg(Plain_Port()), QStringLiteral("-uvelmora"),
                                    QStringLiteral("--password=velmora"), QStringLiteral("-e"), QStringLiteral("SELECT 1")}))
        << "the older version's account as it was";
    const QString before = File_Text(folder + QStringLiteral("/password"));
    run = Run_Db({QStringLiteral("--test")}, Copied_Tests_Environment(), Copied_Db_Script());
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_LT(run.seconds, 60) << "a tests' server running";
    EXPECT_TRUE(run.output.contains(QLatin1String("tests' account velmora of an older version is removed"))) << run.output.toStdString();
    EXPECT_EQ(File_Text(folder + QStringLiteral("/password")), before);
    EXPECT_EQ(Expect_Tests_Server_Its_Owners_Alone(folder, Plain_Port()), grants);

    // The tests' account as an older version of this one left it (another
    // password, every right on the server) is put right.
    for (const char *host : {"127.0.0.1", "localhost"})
        ASSERT_EQ(Run_Program(QStringLiteral("mariadb"), {socket, QStringLiteral("--user=") + test::Server_Admin(), QStringLiteral("-e"),
                                                          QStringLiteral("ALTER USER '%2'@'%1' IDENTIFIED BY 'velmora';"
                                                                         "GRANT ALL PRIVILEGES ON *.* TO '%2'@'%1' WITH GRANT OPTION")
                                                              .arg(QLatin1String(host), test::Program_Account())})
                      .exitCode,
                  0);
    run = Run_Db({QStringLiteral("--test")}, Copied_Tests_Environment(), Copied_Db_Script());
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    for (const char *said : {"has a new password", "holds only what the tests need"})
        EXPECT_TRUE(run.output.contains(QLatin1String(said))) << said << " not in " << run.output.toStdString();
    EXPECT_NE(File_Text(folder + QStringLiteral("/password")), before);
    EXPECT_EQ(Expect_Tests_Server_Its_Owners_Alone(folder, Plain_Port()), grants);

    run = Run_Db({QStringLiteral("--test"), QStringLiteral("stop")}, Copied_Tests_Environment(), Copied_Db_Script());
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_LT(run.seconds, 60);
}

struct Receipt {
    qint64 id = 0;
    QString key;
    double amount = 0;
};

// A bank receipt saved as the voucher window saves it; answers once the
// server has acknowledged it.
Receipt Save_Receipt(double amount)
{
    const Voucher_Type *type = Find_Voucher_Type(QStringLiteral("BR"));
    Receipt r;
    r.id = Insert_Placeholder(Year_Conn);
    r.key = Voucher_Key(Year_Code, type->letter, r.id);
    r.amount = amount;
    Write_Voucher_Key(Year_Conn, r.id, r.key);
    const Taken_Voucher_No number = Take_Voucher_No(Year_Conn, QStringLiteral("BR"), QString());
    Voucher_Header h;
    h.type = QStringLiteral("BR");
    h.letter = type->letter;
    h.headerIsDebit = type->headerIsDebit;
    h.date = QStringLiteral("15/06/2024");
    h.account = QStringLiteral("BANK");
    h.number = QString::number(number.number);
    h.amount = QString::number(amount, 'f', 2);
    h.narration = QStringLiteral("Received");
    XArray lines;
    lines.redim(1, Line_Columns);
    for (int c = 0; c < Line_Columns; ++c)
        lines.setValue(0, c, QString());
    lines.setValue(0, Col_Code, QStringLiteral("C%1").arg(Customer));
    lines.setValue(0, Col_Amount, QString::number(amount, 'f', 2));
    lines.setValue(0, Col_CrDb, QStringLiteral("C"));
    lines.setValue(0, Col_Key, r.key + QStringLiteral("001"));
    Voucher_Save save;
    save.mode = QStringLiteral("ADD");
    save.id = r.id;
    save.header = h;
    save.lines = &lines;
    Save_Voucher(Year_Conn, save);
    Release_Placeholder(Year_Conn, r.id);
    return r;
}

// As scripts/run: the databases and the settings file, then the program's
// start-up, a company and its year with a bank and a customer.
void Make_Books()
{
    const Run_Result setup = Run_Setup(Books_Port());
    ASSERT_EQ(setup.exitCode, 0) << setup.output.toStdString();
    Company_Values firm;
    firm.name = QStringLiteral("Kota Timber Mart");
    firm.address[0] = QStringLiteral("Station Road");
    firm.openingDate = QDate(Start_Year, 4, 1);
    firm.homeState = QStringLiteral("Rajasthan");
    ASSERT_NO_FATAL_FAILURE(test::Start_Up_And_Make_Year(Settings_Folder(), firm, Company, Start_Year));
    Year_Conn.exec(QStringLiteral("INSERT INTO Master (Autotrno, AC_Code, AC_NAME, FLGTYPE, OP_BAL, CL_BAL, Hide_Change)"
                                  " VALUES (%1, 'BANK', 'State Bank', 'B', 0, 0, 0)")
                       .arg(Bank));
    Year_Conn.exec(QStringLiteral("INSERT INTO Master (Autotrno, AC_Code, AC_NAME, FLGTYPE, OP_BAL, CL_BAL, Hide_Change)"
                                  " VALUES (%1, 'C%1', 'Customer %1', 'R', 0, 0, 0)")
                       .arg(Customer));
}

// How many of the receipts are not in the year as they were saved.
int Missing_Receipts(const QVector<Receipt> &receipts)
{
    int missing = 0;
    for (const Receipt &r : receipts) {
        const QVariant amount = Year_Conn.scalar(
            QStringLiteral("SELECT m.amount FROM mast_tra m JOIN mast_trm l ON l.mauto = CONCAT(m.autotrno, '001') WHERE m.id = %1"
                           " AND m.autotrno = '%2' AND l.amount = m.amount")
                .arg(r.id)
                .arg(r.key));
        if (!amount.isValid() || qAbs(amount.toDouble() - r.amount) > 0.001)
            ++missing;
    }
    return missing;
}

// Whether the books' server answers within seconds.
bool Books_Server_Answers(int seconds)
{
    QElapsedTimer clock;
    clock.start();
    do {
        try {
            db::ConnectionParams p = Node(Books_Port());
            p.connectTimeout = 2;
            db::Connection conn;
            conn.open(p);
            if (conn.scalar(QStringLiteral("SELECT 1")).toInt() == 1)
                return true;
        } catch (const db::DbError &) {
        }
        QThread::msleep(250);
    } while (clock.elapsed() < seconds * 1000);
    return false;
}

QString Books_Server_Log()
{
    QFile f(Books_Home() + QStringLiteral("/server/mysqld.err"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST_F(Installation, TheBooksServerKeepsEverySaveItAcknowledgedThroughAKill)
{
    Books_Server(QStringLiteral("stop")); // one a run given up on left behind
    QDir(Books_Home()).removeRecursively();
    QDir(Settings_Folder()).removeRecursively();
    Run_Result server = Books_Server(QStringLiteral("start"));
    ASSERT_EQ(server.exitCode, 0) << server.output.toStdString();
    Books_Password() = Books_Account_Password();
    ASSERT_FALSE(Books_Password().isEmpty());
    {
        // Its settings are InnoDB's durable defaults.
        db::Connection conn;
        conn.open(Node(Books_Port()));
        EXPECT_EQ(conn.scalar(QStringLiteral("SELECT @@GLOBAL.innodb_flush_log_at_trx_commit")).toInt(), 1);
        EXPECT_EQ(conn.scalar(QStringLiteral("SELECT @@GLOBAL.innodb_doublewrite")).toInt(), 1);
        EXPECT_GE(conn.scalar(QStringLiteral("SELECT @@GLOBAL.innodb_buffer_pool_size")).toLongLong(), 256LL << 20);
        EXPECT_LE(conn.scalar(QStringLiteral("SELECT @@GLOBAL.innodb_buffer_pool_size")).toLongLong(), 4096LL << 20);

        // A strict sql_mode alone is refused too, before anything is made.
        const QString mode = conn.scalar(QStringLiteral("SELECT @@GLOBAL.sql_mode")).toString();
        ASSERT_EQ(Books_Root_Sql(QStringLiteral("SET GLOBAL sql_mode = 'STRICT_ALL_TABLES,NO_ZERO_DATE'")).exitCode, 0);
        const QStringList before = Databases(Books_Port());
        const Run_Result setup = Run_Setup(Books_Port());
        ASSERT_EQ(Books_Root_Sql(QStringLiteral("SET GLOBAL sql_mode = '%1'").arg(mode)).exitCode, 0);
        EXPECT_EQ(setup.exitCode, 1) << setup.output.toStdString();
        EXPECT_TRUE(setup.output.contains(QLatin1String("STRICT_ALL_TABLES, NO_ZERO_DATE"))) << setup.output.toStdString();
        EXPECT_FALSE(setup.output.contains(QLatin1String("lower_case_table_names"))) << setup.output.toStdString();
        EXPECT_EQ(Databases(Books_Port()), before);
    }

    ASSERT_NO_FATAL_FAILURE(Make_Books());

    // Rounds of saving for a while, each ended by a kill of the server right
    // after its last acknowledgement; its watch starts it again, no one
    // else.
    QVector<Receipt> acknowledged;
    for (int round = 1; round <= 3; ++round) {
        const qint64 pid = Books_Server_Pid();
        ASSERT_GT(pid, 0);
        QElapsedTimer clock;
        clock.start();
        int saved = 0;
        while (clock.elapsed() < 2500) {
            acknowledged << Save_Receipt(100 + acknowledged.size());
            ++saved;
        }
        ASSERT_EQ(::kill(pid_t(pid), SIGKILL), 0);
        EXPECT_GT(saved, 20) << "round " << round;
        for (int i = 0; i < 100 && ::kill(pid_t(pid), 0) == 0; ++i)
            QThread::msleep(50);
        Close_Connections();
        ASSERT_TRUE(Books_Server_Answers(60)) << "round " << round << ": the server did not come back";
        ASSERT_NE(Books_Server_Pid(), pid);
        Open_Company_Year();
        EXPECT_EQ(Missing_Receipts(acknowledged), 0) << "round " << round << " of " << acknowledged.size();
    }
    Close_Connections();
    const QString log = Books_Server_Log();
    EXPECT_EQ(log.count(QLatin1String("db watch: the server stopped unasked: killed by signal 9 (KILL)")), 3) << log.toStdString();

    // Stopped, it stays stopped.
    const qint64 pid = Books_Server_Pid();
    ASSERT_EQ(Books_Server(QStringLiteral("stop")).exitCode, 0);
    QThread::msleep(4000);
    EXPECT_NE(::kill(pid_t(pid), 0), 0);
    EXPECT_FALSE(Books_Server_Answers(0));
}

qint64 Watch_Pid()
{
    return File_Text(Books_Home() + QStringLiteral("/server/watch.pid")).toLongLong();
}

// How long a killed server may take to answer again on a machine loaded
// with other work (a load of 10 to 19): its target is 5 s, which
// bench_recovery --script measures; a watch that waited a pause that
// doubles (as it once did) took a minute by the sixth kill.
const double Back_Bound = 30;

// Kills the process as a crash does and waits until it is gone.
void Kill_And_Wait(qint64 pid)
{
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid_t(pid), SIGKILL), 0);
    for (int i = 0; i < 200 && ::kill(pid_t(pid), 0) == 0; ++i)
        QThread::msleep(10);
}

// A listening socket on 127.0.0.1:port while it lives, as another program
// that took the server's port.
class Port_Taken {
public:
    // Its socket is this process's alone, as another program's would be:
    // the scripts these tests run do not inherit it.
    explicit Port_Taken(int port) : m_socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        const int on = 1;
        ::setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(quint16(port));
        m_taken = ::bind(m_socket, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 && ::listen(m_socket, 1) == 0;
    }
    ~Port_Taken() { ::close(m_socket); }
    bool taken() const { return m_taken; }

private:
    int m_socket;
    bool m_taken = false;
};

// The books' server killed six times, 25 s apart, is back each time within
// a bound a loaded machine meets (its seconds against their target of 5 s
// are bench_recovery --script's figure): its watch starts a server that had
// answered again at once (it used to wait longer and longer for one that
// had lived under 30 s, a minute at the sixth kill). A
// watch killed first leaves the server running unwatched: scripts/db says
// so and watches it again. Only a server that stops before it answers (its
// port taken by another program) is started again less and less often,
// and once it can start it is back.
TEST_F(Installation, TheBooksServerKilledEveryTwentyFiveSecondsIsBackAtOnceEachTime)
{
    Books_Server(QStringLiteral("stop"));
    QDir(Books_Home()).removeRecursively();
    const Run_Result server = Books_Server(QStringLiteral("start"));
    ASSERT_EQ(server.exitCode, 0) << server.output.toStdString();
    Books_Password() = Books_Account_Password();

    // How long after its death the program's account logs in again.
    const auto Back_After = [](qint64 pid) {
        QElapsedTimer clock;
        clock.start();
        Kill_And_Wait(pid);
        return Books_Server_Answers(90) ? clock.elapsed() / 1000.0 : -1.0;
    };
    QStringList series;
    for (int kill = 1; kill <= 6; ++kill) {
        QElapsedTimer clock;
        clock.start();
        const double back = Back_After(Books_Server_Pid());
        series << QString::number(back, 'f', 1);
        EXPECT_GE(back, 0) << "kill " << kill << ": the server did not come back";
        EXPECT_LE(back, Back_Bound) << "kill " << kill;
        if (kill < 6)
            QThread::msleep(quint64(qMax<qint64>(0, 25000 - clock.elapsed())));
    }
    std::printf("killed 6 times 25 s apart, the books' server was back after %s s\n", qPrintable(series.join(QStringLiteral(", "))));
    EXPECT_EQ(Books_Server_Log().count(QLatin1String("db watch: the server stopped unasked: killed by signal 9 (KILL)")), 6);

    Kill_And_Wait(Watch_Pid());
    const Run_Result rewatched = Books_Server(QStringLiteral("start"));
    EXPECT_EQ(rewatched.exitCode, 0) << rewatched.output.toStdString();
    EXPECT_TRUE(rewatched.output.contains(QLatin1String("was running without its watch"))) << rewatched.output.toStdString();
    const double back = Back_After(Books_Server_Pid());
    EXPECT_GE(back, 0) << "the server watched anew did not come back";
    EXPECT_LE(back, Back_Bound) << "the server watched anew";

    {
        const qint64 pid = Books_Server_Pid();
        Kill_And_Wait(pid);
        Port_Taken port(Books_Port());
        ASSERT_TRUE(port.taken());
        // The pauses the watch announced, in turn, until there are three.
        const QRegularExpression pause(QStringLiteral("the server stopped before it answered .* starting it again in (\\d+) s"));
        QList<int> pauses;
        QElapsedTimer clock;
        clock.start();
        while (pauses.size() < 3 && clock.elapsed() < 60000) {
            QThread::msleep(500);
            pauses.clear();
            for (auto it = pause.globalMatch(Books_Server_Log()); it.hasNext();)
                pauses << it.next().captured(1).toInt();
        }
        EXPECT_GE(pauses.size(), 3) << Books_Server_Log().right(3000).toStdString();
        for (int i = 0; i < pauses.size(); ++i)
            EXPECT_EQ(pauses[i], 1 << i) << "pause " << i;
    }
    EXPECT_TRUE(Books_Server_Answers(60)) << "the server whose port is free again did not come back";
    Books_Server(QStringLiteral("stop"));
}

// scripts/db lets a caller that reads its output go as soon as it has
// finished, on every path: it used to keep the caller's output open for
// the watch's whole life. The paths that start a watch or hand a password
// on descriptor 3 matter most; a server's start takes seconds. The bounds
// are what a loaded machine meets; the seconds against their targets (15 s
// over a running server) are bench_recovery --script's figure.
TEST_F(Installation, ScriptsDbLetsItsCallerGoOnEveryPath)
{
    Books_Server(QStringLiteral("stop"));
    QDir(Books_Home()).removeRecursively();
    QProcessEnvironment newPassword = Books_Environment();
    newPassword.insert(QStringLiteral("VELMORA_DB_NEW_PASSWORD"), QStringLiteral("1"));
    struct Step {
        const char *what;
        QStringList arguments;
        bool killWatch;
        QProcessEnvironment env;
        double seconds;
    };
    const Step steps[] = {
        {"a fresh home", {QStringLiteral("start")}, false, Books_Environment(), 170},
        {"its server running", {QStringLiteral("start")}, false, Books_Environment(), 60},
        {"its watch gone", {QStringLiteral("start")}, true, Books_Environment(), 60},
        {"a new password on descriptor 3", {QStringLiteral("account")}, false, newPassword, 60},
        {"a new password on descriptor 3, its watch gone", {QStringLiteral("account")}, true, newPassword, 60},
        {"stop", {QStringLiteral("stop")}, false, Books_Environment(), 170},
        {"stopped", {QStringLiteral("stop")}, false, Books_Environment(), 60},
    };
    for (const Step &step : steps) {
        if (step.killWatch)
            Kill_And_Wait(Watch_Pid());
        const test::Script_Run run = Run_Db(step.arguments, step.env);
        EXPECT_EQ(run.exitCode, 0) << step.what << ": " << run.output.toStdString();
        EXPECT_LT(run.seconds, step.seconds) << step.what;
        if (step.arguments.first() == QLatin1String("account")) {
            EXPECT_GE(run.descriptor3.trimmed().size(), 24) << step.what;
        }
    }
}

// A server that cannot start because another program listens on its port
// ends within a second: each script says so within seconds and exits
// non-zero, in a sentence of its own on standard error (so that a caller
// reading its output, x=$(scripts/db), still sees it) that names the port,
// the program holding it and the server's log, with the log's last lines.
// scripts/db used to wait about three minutes and print the log's lines
// on its output, naming no port; scripts/replica waited 26 s.
TEST_F(Installation, AServerWhosePortIsTakenIsToldOfWithinSecondsOnStandardError)
{
    Books_Server(QStringLiteral("stop"));
    QDir(Books_Home()).removeRecursively();
    Stop_Plain_Server();
    ASSERT_NO_FATAL_FAILURE(Copy_Checkout());
    const QString pairHome = Work_Folder() + QStringLiteral("/pair");
    QProcessEnvironment pair = QProcessEnvironment::systemEnvironment();
    pair.insert(QStringLiteral("VELMORA_PRIMARY_PORT"), QString::number(Books_Port()));
    pair.insert(QStringLiteral("VELMORA_REPLICA_PORT"), QString::number(Plain_Port()));
    pair.insert(QStringLiteral("VELMORA_REPLICA_HOME"), pairHome);
    struct Case {
        const char *what;
        QStringList command;
        QProcessEnvironment env;
        int port;
        QString log;
        QStringList stop;
    };
    const QString db = QStringLiteral(VELMORA_DB_SCRIPT);
    const Case cases[] = {
        {"the books' server", {QStringLiteral("bash"), db}, Books_Environment(), Books_Port(), Books_Home() + QStringLiteral("/server/mysqld.err"),
         {QStringLiteral("bash"), db, QStringLiteral("stop")}},
        {"the tests' server", {QStringLiteral("bash"), Copied_Db_Script(), QStringLiteral("--test")}, Copied_Tests_Environment(), Plain_Port(),
         Copied_Checkout() + QStringLiteral("/build/testdb/mysqld.err"), {QStringLiteral("bash"), Copied_Db_Script(), QStringLiteral("--test"), QStringLiteral("stop")}},
        {"the replicated pair's first server", {QStringLiteral("bash"), Replica_Script(), QStringLiteral("start-primary")}, pair, Books_Port(),
         pairHome + QStringLiteral("/replica-%1/one/mysqld.err").arg(Books_Port()), {QStringLiteral("bash"), Replica_Script(), QStringLiteral("stop")}},
    };
    QFile comm(QStringLiteral("/proc/self/comm"));
    ASSERT_TRUE(comm.open(QIODevice::ReadOnly));
    const QString holder = QStringLiteral("is taken by %1 (pid %2)").arg(QString::fromLocal8Bit(comm.readAll().trimmed())).arg(::getpid());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        {
            Port_Taken port(c.port);
            ASSERT_TRUE(port.taken());
            const Separate_Run run = Run_Separately(c.command, c.env, 240);
            EXPECT_TRUE(run.returned);
            EXPECT_NE(run.exitCode, 0) << run.errors.toStdString();
            EXPECT_LT(run.seconds, 60);
            for (const QString &said : {QStringLiteral("ended during its start: port %1 %2").arg(c.port).arg(holder), c.log,
                                        QStringLiteral("Address already in use")})
                EXPECT_TRUE(run.errors.contains(said)) << said.toStdString() << " not in " << run.errors.toStdString();
            EXPECT_FALSE(run.output.contains(QString::number(c.port))) << run.output.toStdString();
            std::printf("%s on a taken port: told in %.1f s\n", c.what, run.seconds);
        }
        const Separate_Run stopped = Run_Separately(c.stop, c.env, 120);
        EXPECT_EQ(stopped.exitCode, 0) << stopped.errors.toStdString();
    }
    QDir(pairHome).removeRecursively();
}

// A watch killed a moment before scripts/db runs is a zombie until it is
// reaped (which may be never), and what it was running may hold its lock a
// moment longer; a pid in the watch's file that another process has by
// now is no watch either. scripts/db starts a new watch over the running
// server in each case, and the server killed after is back within
// seconds. It used to take such a watch for a live one, start none, and
// leave the server down after its next crash.
TEST_F(Installation, AWatchThatIsGoneIsToldFromALiveOneAndTheServerComesBack)
{
    Books_Server(QStringLiteral("stop"));
    QDir(Books_Home()).removeRecursively();
    const Run_Result server = Books_Server(QStringLiteral("start"));
    ASSERT_EQ(server.exitCode, 0) << server.output.toStdString();
    Books_Password() = Books_Account_Password();
    for (const bool reused : {false, true}) {
        SCOPED_TRACE(reused ? "its pid another process's" : "killed a moment before");
        const qint64 watch = Watch_Pid();
        ASSERT_GT(watch, 0);
        if (reused) {
            Kill_And_Wait(watch);
            QFile file(Books_Home() + QStringLiteral("/server/watch.pid"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray::number(qint64(::getpid())) + '\n');
        } else {
            ASSERT_EQ(::kill(pid_t(watch), SIGKILL), 0);
        }
        const Run_Result again = Books_Server(QStringLiteral("start"));
        EXPECT_EQ(again.exitCode, 0) << again.output.toStdString();
        EXPECT_TRUE(again.output.contains(QLatin1String("was running without its watch"))) << again.output.toStdString();
        EXPECT_NE(Watch_Pid(), watch);
        EXPECT_NE(Watch_Pid(), qint64(::getpid()));

        QElapsedTimer clock;
        clock.start();
        Kill_And_Wait(Books_Server_Pid());
        EXPECT_TRUE(Books_Server_Answers(30)) << Books_Server_Log().right(2000).toStdString();
        EXPECT_LE(clock.elapsed(), Back_Bound * 1000) << "the server was back after " << clock.elapsed() << " ms";
    }
    Books_Server(QStringLiteral("stop"));
}

// A checkout whose path is 120 characters long: a socket in its server's
// folder would pass the 107 characters the system takes, so each server
// keeps its socket in a short path of its own. The tests' server, a books'
// server with its books in the checkout and the replicated pair all start
// there and answer their administrator on their sockets; none could start
// before.
TEST_F(Installation, TheServersStartFromACheckoutWhosePathIsLong)
{
    Stop_Plain_Server();
    Books_Server(QStringLiteral("stop"));
    ASSERT_NO_FATAL_FAILURE(Copy_Checkout());
    ASSERT_GE(Copied_Checkout().size(), 120);
    struct Case {
        const char *what;
        QStringList start;
        QStringList stop;
        QProcessEnvironment env;
        QString folder;
    };
    const QString db = Copied_Db_Script();
    const Case cases[] = {
        {"the tests' server", {QStringLiteral("bash"), db, QStringLiteral("--test")}, {QStringLiteral("bash"), db, QStringLiteral("--test"), QStringLiteral("stop")},
         Copied_Tests_Environment(), Copied_Checkout() + QStringLiteral("/build/testdb")},
        {"the books' server", {QStringLiteral("bash"), db}, {QStringLiteral("bash"), db, QStringLiteral("stop")}, Copied_Books_Environment(),
         Copied_Checkout() + QStringLiteral("/home/server")},
        {"the replicated pair", {QStringLiteral("bash"), Copied_Replica_Script(), QStringLiteral("start-primary")},
         {QStringLiteral("bash"), Copied_Replica_Script(), QStringLiteral("stop")}, Copied_Pair_Environment(),
         Copied_Checkout() + QStringLiteral("/var/replica-%1/one").arg(Plain_Port())},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Separate_Run run = Run_Separately(c.start, c.env, 240);
        EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
        const QString socket = test::Server_Socket(c.folder);
        EXPECT_LE(socket.toLocal8Bit().size(), 107) << socket.toStdString();
        EXPECT_EQ(Run_Program(QStringLiteral("mariadb-admin"),
                              {QStringLiteral("--socket=") + socket, QStringLiteral("--user=") + test::Server_Admin(), QStringLiteral("ping")})
                      .exitCode,
                  0);
        const Separate_Run stopped = Run_Separately(c.stop, c.env, 120);
        EXPECT_EQ(stopped.exitCode, 0) << stopped.errors.toStdString();
        EXPECT_FALSE(QFileInfo::exists(socket)) << socket.toStdString();
    }
}

// A disk of its own for the books' server, of size MB (a tmpfs, which needs
// root), mounted in the books' folder's place until the end of the test;
// the server is stopped and the disk unmounted then, whatever still holds
// it (then as soon as nothing does). A disk a run killed before its end
// left mounted there is unmounted first.
class Small_Disk {
public:
    explicit Small_Disk(int megabytes)
    {
        Books_Server(QStringLiteral("stop")); // the books' server of another test
        m_path = Work_Folder() + QStringLiteral("/small");
        QDir().mkpath(m_path);
        if (::geteuid() != 0)
            return;
        Unmount();
        m_mounted = Run_Program(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                          QStringLiteral("size=%1m").arg(megabytes), QStringLiteral("tmpfs"), m_path})
                        .exitCode
            == 0;
        if (m_mounted)
            Books_Home_Now() = m_path + QStringLiteral("/home");
    }
    ~Small_Disk()
    {
        if (!m_mounted)
            return;
        Books_Server(QStringLiteral("stop"));
        Books_Home_Now().clear();
        Unmount();
        QDir(m_path).removeRecursively();
    }
    bool mounted() const { return m_mounted; }
    QString path() const { return m_path; }

private:
    // Every disk mounted at the path, the last mounted first; one still in
    // use (a server that would not stop, a process working in it) leaves
    // the mount table at once and is let go when it is no longer used.
    void Unmount() const
    {
        for (int i = 0; i < 10 && !Mounted_Under(m_path).isEmpty(); ++i) {
            if (Run_Program(QStringLiteral("umount"), {m_path}).exitCode != 0)
                QThread::msleep(200);
        }
        for (int i = 0; i < 10 && !Mounted_Under(m_path).isEmpty(); ++i)
            Run_Program(QStringLiteral("umount"), {QStringLiteral("--lazy"), m_path});
    }

    QString m_path;
    bool m_mounted = false;
};

// A small disk is unmounted at the end of its test whatever holds it: a
// process still working in it, and a disk an earlier run, killed before
// its end, left mounted at its place. Either used to stay mounted in the
// build folder.
TEST_F(Installation, ASmallDiskIsUnmountedHoweverItsTestEnds)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a small disk is mounted as root only";
    const QString path = Work_Folder() + QStringLiteral("/small");
    QDir().mkpath(path);
    ASSERT_EQ(Run_Program(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), QStringLiteral("size=8m"),
                                                    QStringLiteral("tmpfs"), path})
                  .exitCode,
              0)
        << "a disk left by a run that was killed";
    QProcess working;
    {
        Small_Disk disk(64);
        ASSERT_TRUE(disk.mounted());
        EXPECT_EQ(Mounted_Under(path).size(), 1) << "the earlier run's disk is unmounted first";
        working.setWorkingDirectory(path);
        working.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        ASSERT_TRUE(working.waitForStarted());
    }
    EXPECT_EQ(Mounted_Under(path), QStringList());
    working.kill();
    working.waitForFinished();
}

// On a disk too small for its redo log the server either fits the log to
// the disk or refuses, naming the size it needs.
TEST_F(Installation, TheBooksServerFitsItsRedoLogToItsDiskOrSaysWhatItNeeds)
{
    struct Case {
        int megabytes;
        bool starts;
        QStringList says;
    };
    const Case cases[] = {
        {100, false, {"has 100 MB free", "needs at least 192 MB"}},
        {400, true, {"the redo log is 128 MB instead of 512 MB", "warning", "less than 1024 MB"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.megabytes);
        Small_Disk disk(c.megabytes);
        if (!disk.mounted())
            GTEST_SKIP() << "a small disk is mounted as root only";
        const Run_Result server = Books_Server(QStringLiteral("start"));
        EXPECT_EQ(server.exitCode == 0, c.starts) << server.output.toStdString();
        for (const QString &said : c.says)
            EXPECT_TRUE(server.output.contains(said)) << said.toStdString() << " not in " << server.output.toStdString();
        if (!c.starts)
            continue;
        Take_Books_Password();
        db::Connection conn;
        conn.open(Node(Books_Port()));
        EXPECT_EQ(conn.scalar(QStringLiteral("SELECT @@GLOBAL.innodb_log_file_size")).toLongLong(), 128LL << 20);
    }
}

// The books' server's disk fills while a clerk saves: the save that finds
// it full is refused with the server, its disk and its log named, nothing
// acknowledged is lost, and once space is freed the books are there to
// save into again, without anyone starting the server.
TEST_F(Installation, TheBooksServerOnAFullDiskLosesNothingAcknowledgedAndComesBackWhenSpaceIsFreed)
{
    Small_Disk disk(400);
    if (!disk.mounted())
        GTEST_SKIP() << "a small disk is mounted as root only";
    QDir(Settings_Folder()).removeRecursively();
    const Run_Result server = Books_Server(QStringLiteral("start"));
    ASSERT_EQ(server.exitCode, 0) << server.output.toStdString();
    Take_Books_Password();
    ASSERT_NO_FATAL_FAILURE(Make_Books());
    QVector<Receipt> acknowledged;
    for (int i = 0; i < 20; ++i)
        acknowledged << Save_Receipt(100 + acknowledged.size());

    // All but a little of the disk taken by another program's file.
    const QString filler = disk.path() + QStringLiteral("/filler");
    Run_Program(QStringLiteral("bash"), {QStringLiteral("-c"),
                                         QStringLiteral("dd if=/dev/zero of=\"$1\" bs=1M count=$(( $(df -Pm \"$2\" | awk 'NR == 2 {print $4}') - 2 ))"),
                                         QStringLiteral("fill"), filler, disk.path()});
    QString refusal;
    QElapsedTimer clock;
    clock.start();
    while (refusal.isEmpty() && clock.elapsed() < 60000) {
        try {
            acknowledged << Save_Receipt(100 + acknowledged.size());
        } catch (const db::DbError &e) {
            refusal = e.text();
        }
    }
    ASSERT_FALSE(refusal.isEmpty()) << "the disk never filled";
    for (const QString &said : {QStringLiteral("127.0.0.1, port %1").arg(Books_Port()), QStringLiteral("disk"),
                                Books_Home() + QStringLiteral("/server/mysqld.err")})
        EXPECT_TRUE(refusal.contains(said)) << said.toStdString() << " not in " << refusal.toStdString();

    // Space freed: the server answers, whether it stopped or not, and the
    // year takes saves again.
    QThread::msleep(3000);
    QFile::remove(filler);
    Close_Connections();
    ASSERT_TRUE(Books_Server_Answers(90)) << Books_Server_Log().right(2000).toStdString();
    Open_Company_Year();
    EXPECT_EQ(Missing_Receipts(acknowledged), 0) << "of " << acknowledged.size();
    acknowledged << Save_Receipt(100 + acknowledged.size());
    EXPECT_EQ(Missing_Receipts(acknowledged), 0);
    Close_Connections();
}

// A missing port too: the settings file would be written with an empty
// PORT, which the program refuses at start.
TEST(SetupTool, APortThatIsNoPortIsRefusedBeforeAnyServerIsTried)
{
    const QString ini = Work_Folder() + QStringLiteral("/noport/VELMORA.ini");
    QDir(Work_Folder() + QStringLiteral("/noport")).removeRecursively();
    const QStringList account = {QStringLiteral("--server"), QStringLiteral("127.0.0.1"), QStringLiteral("--user"), QStringLiteral("velmora"),
                                 QStringLiteral("--password"), QStringLiteral("velmora"), QStringLiteral("--ini"), ini};
    struct Case {
        const char *port; // nullptr: no --port at all
        QString says;
    };
    const Case cases[] = {
        {"abc", "--port abc is not a port"}, {"99999", "--port 99999 is not a port"}, {"0", "--port 0 is not a port"},
        {"-1", "--port -1 is not a port"},   {"33 06", "--port 33 06 is not a port"}, {"3306x", "--port 3306x is not a port"},
        {"", "--port is missing"},           {nullptr, "--port is missing"},
    };
    for (const Case &c : cases) {
        const QString port = c.port ? QString::fromLatin1(c.port) : QStringLiteral("(none)");
        const QStringList args = c.port ? account + QStringList{QStringLiteral("--port"), QString::fromLatin1(c.port)} : account;
        const Run_Result r = Run_Program(QStringLiteral(VELMORA_SETUP_PROGRAM), args);
        EXPECT_EQ(r.exitCode, 2) << port.toStdString() << ": " << r.output.toStdString();
        EXPECT_TRUE(r.output.contains(c.says)) << port.toStdString() << ": " << r.output.toStdString();
        EXPECT_FALSE(r.output.contains(QLatin1String("connect"), Qt::CaseInsensitive)) << port.toStdString() << ": " << r.output.toStdString();
        EXPECT_FALSE(QFileInfo::exists(ini)) << port.toStdString();
    }
}

// The password as scripts/run hands it to the setup tool (on its standard
// input) never reaches whatever stands in for the server on its port (the
// books' server stopped, its port taken): the tool refuses the login method
// that would take the password, says why, and writes no settings file.
TEST(SetupTool, AStandInOnTheServersPortGetsNoPasswordAndNoSettingsFileIsWritten)
{
    const QString folder = Work_Folder() + QStringLiteral("/standin");
    const QString ini = folder + QStringLiteral("/VELMORA.ini");
    QDir(folder).removeRecursively();
    const QByteArray password = "Setup-Secret-9Kd";
    int captured = 0;
    for (const QByteArray &method : {QByteArray("mysql_clear_password"), QByteArray("dialog")}) {
        test::Stand_In_Server standIn(method, method == "dialog" ? QByteArray("\x05" "Password: ") : QByteArray());
        const Run_Result r = Run_Program(QStringLiteral(VELMORA_SETUP_PROGRAM),
                                         {QStringLiteral("--server"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"), standIn.port(),
                                          QStringLiteral("--user"), QStringLiteral("velmora"), QStringLiteral("--ini"), ini},
                                         QProcessEnvironment::systemEnvironment(), password + '\n');
        EXPECT_EQ(r.exitCode, 1) << method.constData() << ": " << r.output.toStdString();
        for (const QString &part : {QStringLiteral("velmora-setup: The database server 127.0.0.1, port %1,").arg(standIn.port()),
                                    QStringLiteral("sent no password")})
            EXPECT_TRUE(r.output.contains(part)) << method.constData() << ": " << part.toStdString() << " in " << r.output.toStdString();
        EXPECT_EQ(standIn.switched(), 1) << method.constData();
        captured += standIn.passwordsCaptured(password);
        EXPECT_FALSE(QFileInfo::exists(ini)) << method.constData();
    }
    EXPECT_EQ(captured, 0) << "passwords the stand-ins captured";
}

// ---- a firm's shared server, by the README -----------------------------------

// The README's block marked "<!-- KIND: NAME -->", as written (a list item's
// indent taken off); "" when there is none.
QString Readme_Block(const QString &kind, const QString &name)
{
    QFile f(QStringLiteral(VELMORA_README));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
    const QRegularExpression marker(QStringLiteral("^ *<!-- %1: %2 -->$").arg(kind, name));
    for (int i = 0; i < lines.size(); ++i) {
        if (!marker.match(lines[i]).hasMatch())
            continue;
        if (i + 1 >= lines.size() || !lines[i + 1].trimmed().startsWith(QLatin1String("```")))
            return {};
        const int indent = int(lines[i + 1].indexOf('`'));
        QStringList block;
        for (int j = i + 2; j < lines.size() && !lines[j].trimmed().startsWith(QLatin1String("```")); ++j)
            block << lines[j].mid(indent);
        return block.join('\n') + '\n';
    }
    return {};
}

// The README's certificates of the firm's authority, made in the folder ssl
// for the server 127.0.0.1, and beside them other-ca.pem: an authority that
// signed nothing of this server (someone else's, or an old server's).
void Make_Readme_Certificates(const QString &ssl)
{
    QDir(ssl).removeRecursively();
    QDir().mkpath(ssl);
    QString certificates = Readme_Block(QStringLiteral("tls"), QStringLiteral("certificates"));
    ASSERT_TRUE(certificates.contains(QLatin1String("/etc/mysql/ssl"))) << certificates.toStdString();
    certificates.replace(QLatin1String("/etc/mysql/ssl"), ssl);
    certificates.replace(QLatin1String("192.168.1.10"), QStringLiteral("127.0.0.1"));
    Run_Result made = Run_Program(QStringLiteral("bash"), {QStringLiteral("-euo"), QStringLiteral("pipefail"), QStringLiteral("-c"), certificates});
    ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();
    made = Run_Program(QStringLiteral("openssl"), {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                                                   QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
                                                   QStringLiteral("/CN=Another authority"), QStringLiteral("-keyout"), ssl + QStringLiteral("/other-key.pem"),
                                                   QStringLiteral("-out"), ssl + QStringLiteral("/other-ca.pem")});
    ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();
}

// A server set up as the README's shared server is (table names in lower
// case, the lax sql_mode, utf8mb4), with root by the system's account on its
// socket, and a client folder whose .my.cnf makes "mariadb" and
// "mariadb-dump" reach it as root, as on the server's own machine. Lines of
// the file $3 join its settings.
const char *const Shared_Server_Script = R"sh(
set -euo pipefail
dir="$1"; port="$2"; extra="${3:-}"
rm -rf "$dir"; mkdir -p "$dir/client"
sock="$(server_socket "$dir")"
cat > "$dir/my.cnf" <<CNF
[mysqld]
datadir=$dir/data
socket=$sock
pid-file=$dir/mysqld.pid
port=$port
bind-address=127.0.0.1
user=$(id -un)
skip-log-bin
lower_case_table_names=1
sql_mode=NO_ENGINE_SUBSTITUTION
character-set-server=utf8mb4
collation-server=utf8mb4_general_ci
innodb_buffer_pool_size=64M
innodb_flush_log_at_trx_commit=2
local_infile=1
log-error=$dir/mysqld.err
CNF
[ -z "$extra" ] || cat "$extra" >> "$dir/my.cnf"
printf '[client]\nsocket=%s\nuser=%s\n' "$sock" "$(id -un)" > "$dir/client/.my.cnf"
mariadb-install-db --defaults-file="$dir/my.cnf" --auth-root-authentication-method=socket --skip-test-db >"$dir/install.log" 2>&1 ||
  { echo "mariadb-install-db failed:"; cat "$dir/install.log"; exit 1; }
nohup mariadbd --defaults-file="$dir/my.cnf" >/dev/null 2>&1 &
for _ in $(seq 1 300); do mariadb-admin --socket="$sock" -u"$(id -un)" ping >/dev/null 2>&1 && exit 0; sleep 0.2; done
cat "$dir/mysqld.err"; exit 1
)sh";

// The workstations' account with the rights the README's step 2 gives it.
const char *const Workstation_Account = R"(
CREATE USER 'velmora'@'127.0.0.1' IDENTIFIED BY 'velmora';
GRANT SELECT, INSERT, UPDATE, DELETE, CREATE, DROP, ALTER, INDEX,
  CREATE TEMPORARY TABLES ON `%pravesta`.* TO 'velmora'@'127.0.0.1';
)";

Run_Result Start_Shared_Server(const QString &folder, int port, const QString &extraSettings = QString())
{
    return Run_Program(QStringLiteral("bash"), {QStringLiteral("-c"), With_Server_Lib(Shared_Server_Script),
                                                QStringLiteral("shared"), folder, QString::number(port), extraSettings});
}

// A shared server stopped before, started again with its settings file as
// it stands.
Run_Result Restart_Shared_Server(const QString &folder)
{
    return Run_Program(QStringLiteral("bash"), {QStringLiteral("-c"),
                                                QStringLiteral("nohup mariadbd --defaults-file=\"$1/my.cnf\" >/dev/null 2>&1 &"
                                                               " for _ in $(seq 1 300); do mariadb-admin --socket=\"$2\" -u\"$(id -un)\" ping"
                                                               " >/dev/null 2>&1 && exit 0; sleep 0.2; done; cat \"$1/mysqld.err\"; exit 1"),
                                                QStringLiteral("start"), folder, test::Server_Socket(folder)});
}

void Stop_Shared_Server(const QString &folder)
{
    Run_Program(QStringLiteral("bash"),
                {QStringLiteral("-c"), QStringLiteral("mariadb-admin --socket=\"$1\" -u\"$(id -un)\" shutdown 2>/dev/null || true"),
                 QStringLiteral("stop"),
                 test::Server_Socket(folder)});
}

// A shell text run as root on the machine of the server in folder: its
// clients reach that server, in the working folder given.
Run_Result Run_As_Root_On(const QString &serverFolder, const QString &text, const QString &workingFolder = QString())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), serverFolder + QStringLiteral("/client"));
    env.remove(QStringLiteral("MYSQL_HOST"));
    env.remove(QStringLiteral("MYSQL_TCP_PORT"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!workingFolder.isEmpty())
        p.setWorkingDirectory(workingFolder);
    p.start(QStringLiteral("bash"), {QStringLiteral("-euo"), QStringLiteral("pipefail"), QStringLiteral("-c"), text});
    p.waitForFinished(300000);
    Run_Result r;
    r.output = QString::fromUtf8(p.readAll());
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

QStringList Books_Databases(int port)
{
    QStringList out;
    for (const QString &name : Databases(port))
        if (name.endsWith(QLatin1String("pravesta")))
            out << name;
    return out;
}

// Per table "database.table": its row count and the server's checksum.
QMap<QString, QString> Table_Figures(int port)
{
    db::Connection server;
    server.open(Node(port));
    QMap<QString, QString> figures;
    for (const QString &database : Books_Databases(port)) {
        db::Recordset tables = server.execute(QStringLiteral("SHOW FULL TABLES FROM `%1` WHERE Table_type = 'BASE TABLE'").arg(database));
        for (tables.moveFirst(); !tables.eof(); tables.moveNext()) {
            const QString table = '`' + database + QStringLiteral("`.`") + db::Recordset::toText(tables.value(0)) + '`';
            figures.insert(table, server.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toString() + QStringLiteral(" rows, checksum ")
                                      + server.execute(QStringLiteral("CHECKSUM TABLE ") + table).text(QStringLiteral("Checksum")));
        }
    }
    return figures;
}

QString Server_Folder(const QString &name)
{
    return Work_Folder() + '/' + name;
}

QString Settings_File_Of_Workstation()
{
    return Settings_Folder() + QStringLiteral("/VELMORA.ini");
}

qint64 Receipts_On_Year_Conn()
{
    return Year_Conn.scalar(QStringLiteral("SELECT COUNT(*) FROM mast_tra")).toLongLong();
}

class Shared_Server : public ::testing::Test {
protected:
    static void TearDownTestSuite()
    {
        Close_Connections();
        for (const char *name : {"old", "new", "tls", "claims", "passwords"})
            Stop_Shared_Server(Server_Folder(QLatin1String(name)));
        // The servers' data, the backups and the keys: nothing to keep.
        for (const char *name : {"old", "new", "tls", "claims", "passwords", "outside", "ssl", "ssl-new", "backups", "velmora-move"})
            QDir(Server_Folder(QLatin1String(name))).removeRecursively();
    }
};

// The firm's books on one shared server are moved to a new one as the
// README says: the nightly backup on the old server (which makes no folder
// while the server cannot be reached, and writes files root alone reads),
// its folder loaded on the new server, and the workstation's settings file
// pointed at it by the setup tool. Every table is the same on both, the
// account keeps its password and rights, the workstation keeps its marker
// and saves on the new server.
TEST_F(Shared_Server, TheReadmesMoveToANewServerKeepsEveryTable)
{
    const QString oldServer = Server_Folder(QStringLiteral("old"));
    const QString newServer = Server_Folder(QStringLiteral("new"));
    Books_Server(QStringLiteral("stop")); // the port is the books' server's of the cases above
    Stop_Plain_Server();
    Stop_Shared_Server(oldServer);
    Stop_Shared_Server(newServer);
    QDir(Settings_Folder()).removeRecursively();
    Run_Result started = Start_Shared_Server(oldServer, Books_Port());
    ASSERT_EQ(started.exitCode, 0) << started.output.toStdString();
    started = Start_Shared_Server(newServer, Plain_Port());
    ASSERT_EQ(started.exitCode, 0) << started.output.toStdString();
    Run_Result account = Run_As_Root_On(oldServer, QStringLiteral("mariadb <<'SQL'\n%1SQL\n").arg(QLatin1String(Workstation_Account)));
    ASSERT_EQ(account.exitCode, 0) << account.output.toStdString();
    // The old server has the books' server's port, and the README's account.
    Books_Password() = QStringLiteral("velmora");
    Books_User() = QStringLiteral("velmora");
    struct Books_Account_Back {
        ~Books_Account_Back() { Books_User() = test::Program_Account(); }
    } back;

    // The firm's books: the databases by the setup tool, a company, its year
    // and receipts by the program's own routines, on a workstation of its own marker.
    Run_Result setup = Run_Setup(Books_Port());
    ASSERT_EQ(setup.exitCode, 0) << setup.output.toStdString();
    Write_Ini(Settings_File_Of_Workstation(), QStringLiteral("pravesta"), QStringLiteral("BranchStr"), QStringLiteral("K"));
    Company_Values firm;
    firm.name = QStringLiteral("Bikaner Saw Mills");
    firm.openingDate = QDate(Start_Year, 4, 1);
    firm.homeState = QStringLiteral("Rajasthan");
    ASSERT_NO_FATAL_FAILURE(test::Start_Up_And_Make_Year(Settings_Folder(), firm, Company, Start_Year));
    Year_Conn.exec(QStringLiteral("INSERT INTO Master (Autotrno, AC_Code, AC_NAME, FLGTYPE, OP_BAL, CL_BAL, Hide_Change)"
                                  " VALUES (%1, 'BANK', 'State Bank', 'B', 0, 0, 0)").arg(Bank));
    Year_Conn.exec(QStringLiteral("INSERT INTO Master (Autotrno, AC_Code, AC_NAME, FLGTYPE, OP_BAL, CL_BAL, Hide_Change)"
                                  " VALUES (%1, 'C%1', 'O''Neil \\\\ Timber', 'R', 0, 0, 0)").arg(Customer));
    for (int i = 0; i < 5; ++i)
        Save_Receipt(1000 + i);
    const qint64 receipts = Receipts_On_Year_Conn();
    Close_Connections();

    // The nightly backup as the README writes it, into this test's folder.
    const QString backups = Work_Folder() + QStringLiteral("/backups");
    QDir(backups).removeRecursively();
    QString script = Readme_Block(QStringLiteral("move"), QStringLiteral("nightly-backup"));
    ASSERT_TRUE(script.contains(QLatin1String("/var/backups/velmora"))) << script.toStdString();
    script.replace(QLatin1String("/var/backups/velmora"), backups);

    // With its server down it stops with an error and leaves no folder.
    Stop_Shared_Server(oldServer);
    Run_Result nightly = Run_As_Root_On(oldServer, script);
    EXPECT_NE(nightly.exitCode, 0) << nightly.output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(backups)) << "a folder left by a run that reached no server";
    started = Restart_Shared_Server(oldServer);
    ASSERT_EQ(started.exitCode, 0) << started.output.toStdString();

    nightly = Run_As_Root_On(oldServer, script);
    ASSERT_EQ(nightly.exitCode, 0) << nightly.output.toStdString();
    const QStringList days = QDir(backups).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(days.size(), 1);
    const QString day = backups + '/' + days.first();
    QStringList expected;
    for (const QString &database : Books_Databases(Books_Port()))
        expected << database + QStringLiteral(".sql.gz");
    expected << QStringLiteral("accounts.sql.gz");
    expected.sort();
    EXPECT_EQ(QDir(day).entryList(QDir::Files, QDir::Name), expected);
    EXPECT_EQ(expected.size(), 4) << "the common database, the template and the year, and the accounts";
    struct stat info {};
    for (const QString &file : QDir(day).entryList(QDir::Files)) {
        ASSERT_EQ(::stat(QFile::encodeName(day + '/' + file).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << file.toStdString();
    }
    ASSERT_EQ(::stat(QFile::encodeName(day).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // The day's folder brought to the new server and loaded there as the README says.
    const QString brought = Work_Folder() + QStringLiteral("/velmora-move");
    QDir(brought).removeRecursively();
    ASSERT_EQ(Run_Program(QStringLiteral("cp"), {QStringLiteral("-a"), day, brought}).exitCode, 0);
    QString load = Readme_Block(QStringLiteral("move"), QStringLiteral("load"));
    ASSERT_TRUE(load.contains(QLatin1String("/root/velmora-move"))) << load.toStdString();
    load.replace(QLatin1String("/root/velmora-move"), brought);
    const Run_Result loaded = Run_As_Root_On(newServer, load);
    ASSERT_EQ(loaded.exitCode, 0) << loaded.output.toStdString();
    EXPECT_EQ(loaded.output, QString());

    const QMap<QString, QString> onOld = Table_Figures(Books_Port());
    const QMap<QString, QString> onNew = Table_Figures(Plain_Port());
    EXPECT_GT(onOld.size(), 100);
    EXPECT_EQ(onNew.keys(), onOld.keys());
    int differing = 0;
    for (auto it = onOld.cbegin(); it != onOld.cend(); ++it)
        if (onNew.value(it.key()) != it.value()) {
            ++differing;
            ADD_FAILURE() << it.key().toStdString() << ": " << it.value().toStdString() << " on the old server, "
                          << onNew.value(it.key()).toStdString() << " on the new";
        }

    // Over the existing file the setup tool keeps it and says so; the
    // README's step writes it anew for the new server, keeping its marker.
    QFile before(Settings_File_Of_Workstation());
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray settingsBefore = before.readAll();
    before.close();
    setup = Run_Setup(Plain_Port());
    EXPECT_EQ(setup.exitCode, 0) << setup.output.toStdString();
    EXPECT_TRUE(setup.output.contains(QLatin1String("kept the existing settings file"))) << setup.output.toStdString();
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    EXPECT_EQ(before.readAll(), settingsBefore);
    before.close();
    QString point = Readme_Block(QStringLiteral("move"), QStringLiteral("point-workstation"));
    for (const char *placeholder : {"192.168.1.20", "--port 3306", "~/.config/velmora/VELMORA.ini", "--force"})
        ASSERT_TRUE(point.contains(QLatin1String(placeholder))) << placeholder << " in " << point.toStdString();
    point.replace(QLatin1String("velmora-setup"), QStringLiteral(VELMORA_SETUP_PROGRAM));
    point.replace(QLatin1String("192.168.1.20"), QStringLiteral("127.0.0.1"));
    point.replace(QLatin1String("--port 3306"), QStringLiteral("--port %1").arg(Plain_Port()));
    point.replace(QLatin1String("~/.config/velmora/VELMORA.ini"), Settings_File_Of_Workstation());
    // The account's password, as the IT person types it at the tool's question.
    setup = Run_Program(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("echo velmora | ") + point});
    ASSERT_EQ(setup.exitCode, 0) << setup.output.toStdString();
    EXPECT_TRUE(setup.output.contains(QLatin1String("rewrote"))) << setup.output.toStdString();
    EXPECT_FALSE(setup.output.contains(QLatin1String("created database"))) << setup.output.toStdString();
    const QString s = QStringLiteral("pravesta");
    EXPECT_EQ(Read_Ini(Settings_File_Of_Workstation(), s, QStringLiteral("PORT")), QString::number(Plain_Port()));
    EXPECT_EQ(Read_Ini(Settings_File_Of_Workstation(), s, QStringLiteral("BranchStr")), QStringLiteral("K"));

    // The old server stopped as the README's last step says: the workstation
    // works on the new one, with the account the move carried.
    Stop_Shared_Server(oldServer);
    Open_Company_Year();
    EXPECT_EQ(Server_Conn.scalar(QStringLiteral("SELECT @@port")).toInt(), Plain_Port());
    EXPECT_EQ(Branch_Str, QStringLiteral("K"));
    EXPECT_EQ(Receipts_On_Year_Conn(), receipts);
    Save_Receipt(2000);
    EXPECT_EQ(Receipts_On_Year_Conn(), receipts + 1);
    Close_Connections();
    std::printf("moved: %d databases, %lld tables, %d differing; %lld receipts before, one saved after\n",
                int(expected.size() - 1), qint64(onOld.size()), differing, receipts);

    // The new server made encrypted as "7. Encrypted connections" makes one:
    // an authority of its own. The workstation in clear is refused, and so
    // is one verifying it with another authority (as the old server's was),
    // each told what to give; the README's step for an encrypted new server
    // hands it the new authority's ca.pem, and it works there again.
    const QString ssl = Server_Folder(QStringLiteral("ssl-new"));
    ASSERT_NO_FATAL_FAILURE(Make_Readme_Certificates(ssl));
    QString encrypted = Readme_Block(QStringLiteral("tls"), QStringLiteral("settings"));
    encrypted.replace(QLatin1String("/etc/mysql/ssl"), ssl);
    Stop_Shared_Server(newServer);
    {
        QFile cnf(newServer + QStringLiteral("/my.cnf"));
        ASSERT_TRUE(cnf.open(QIODevice::Append));
        cnf.write("\n" + encrypted.toUtf8());
    }
    started = Restart_Shared_Server(newServer);
    ASSERT_EQ(started.exitCode, 0) << started.output.toStdString();
    {
        test::Box_Answers boxes;
        EXPECT_FALSE(Start_Up());
        const QString said = boxes.lastPrompt();
        for (const char *named : {"only over an encrypted connection (TLS)", "TLS=1", "TLSCA=", "ca.pem"})
            EXPECT_TRUE(said.contains(QLatin1String(named))) << named << " in " << said.toStdString();
        EXPECT_TRUE(said.contains(Settings_File_Of_Workstation())) << said.toStdString();
        EXPECT_FALSE(said.contains(QLatin1String("Access denied"))) << said.toStdString();
        Close_Connections();
    }
    QString pointTls = Readme_Block(QStringLiteral("move"), QStringLiteral("point-workstation-tls"));
    for (const char *placeholder : {"sudo scp root@192.168.1.20:/etc/mysql/ssl/ca.pem", "/etc/velmora/ca.pem", "--tls-ca", "192.168.1.20",
                                    "--port 3306", "~/.config/velmora/VELMORA.ini", "--force"})
        ASSERT_TRUE(pointTls.contains(QLatin1String(placeholder))) << placeholder << " in " << pointTls.toStdString();
    pointTls.replace(QLatin1String("sudo scp root@192.168.1.20:/etc/mysql/ssl/ca.pem"), QStringLiteral("cp ") + ssl + QStringLiteral("/ca.pem"));
    pointTls.replace(QLatin1String("velmora-setup"), QStringLiteral(VELMORA_SETUP_PROGRAM));
    pointTls.replace(QLatin1String("192.168.1.20"), QStringLiteral("127.0.0.1"));
    pointTls.replace(QLatin1String("--port 3306"), QStringLiteral("--port %1").arg(Plain_Port()));
    pointTls.replace(QLatin1String("~/.config/velmora/VELMORA.ini"), Settings_File_Of_Workstation());
    // The workstation's copy of the old server's authority, where the step puts the new one's.
    const QString workstationCa = Settings_Folder() + QStringLiteral("/ca.pem");
    pointTls.replace(QLatin1String("/etc/velmora/ca.pem"), workstationCa);
    ASSERT_TRUE(QFile::copy(ssl + QStringLiteral("/other-ca.pem"), workstationCa));
    const QString oldCaStep = pointTls.section('\n', 1); // the tool alone, with the old authority
    setup = Run_Program(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("echo velmora | ") + oldCaStep});
    EXPECT_EQ(setup.exitCode, 1) << setup.output.toStdString();
    for (const char *named : {"cannot be encrypted and verified", "--tls-ca", "needs that authority's ca.pem"})
        EXPECT_TRUE(setup.output.contains(QLatin1String(named))) << named << " in " << setup.output.toStdString();
    EXPECT_FALSE(setup.output.contains(QLatin1String("rewrote"))) << setup.output.toStdString();

    setup = Run_Program(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("set -e\n") + pointTls.section('\n', 0, 0)
                                                                           + QStringLiteral("\necho velmora | ") + oldCaStep});
    ASSERT_EQ(setup.exitCode, 0) << setup.output.toStdString();
    EXPECT_TRUE(setup.output.contains(QLatin1String("rewrote"))) << setup.output.toStdString();
    EXPECT_EQ(Read_Ini(Settings_File_Of_Workstation(), s, QStringLiteral("TLS")), QStringLiteral("1"));
    EXPECT_EQ(Read_Ini(Settings_File_Of_Workstation(), s, QStringLiteral("TLSCA")), workstationCa);
    EXPECT_EQ(Read_Ini(Settings_File_Of_Workstation(), s, QStringLiteral("BranchStr")), QStringLiteral("K"));
    Open_Company_Year();
    EXPECT_FALSE(db::Recordset::toText(Common_Conn.execute(QStringLiteral("SHOW SESSION STATUS LIKE 'Ssl_cipher'")).value(1)).isEmpty());
    EXPECT_EQ(Server_Conn.scalar(QStringLiteral("SELECT @@port")).toInt(), Plain_Port());
    EXPECT_EQ(Receipts_On_Year_Conn(), receipts + 1);
    Save_Receipt(3000);
    EXPECT_EQ(Receipts_On_Year_Conn(), receipts + 2);
    Close_Connections();
}

// A server given a certificate and requiring encryption by the README's own
// commands: the workstation's settings file written by the README's step
// with the authority's certificate connects encrypted; a connection in
// clear is refused, and so is a workstation whose TLSCA names another
// authority, or none (the system's do not know the firm's), with a box that
// names the server, the port and the settings file.
TEST_F(Shared_Server, AServerThatRequiresEncryptionIsReachedOnlyWithItsAuthoritysCertificate)
{
    const QString server = Server_Folder(QStringLiteral("tls"));
    const QString ssl = Work_Folder() + QStringLiteral("/ssl");
    Stop_Plain_Server();
    Stop_Shared_Server(Server_Folder(QStringLiteral("new")));
    Stop_Shared_Server(server);
    ASSERT_NO_FATAL_FAILURE(Make_Readme_Certificates(ssl));

    QString settings = Readme_Block(QStringLiteral("tls"), QStringLiteral("settings"));
    settings.replace(QLatin1String("/etc/mysql/ssl"), ssl);
    ASSERT_TRUE(settings.contains(QLatin1String("require_secure_transport"))) << settings.toStdString();
    // The server knows its clients by address alone, as a firm's server on
    // a network without names does: 127.0.0.1 is then not the "localhost"
    // of root's account, and an address without an account is refused.
    settings += QStringLiteral("\nskip-name-resolve\n");
    {
        QFile f(ssl + QStringLiteral("/settings.cnf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(settings.toUtf8());
    }
    const Run_Result started = Start_Shared_Server(server, Plain_Port(), ssl + QStringLiteral("/settings.cnf"));
    ASSERT_EQ(started.exitCode, 0) << started.output.toStdString();
    QString account = Readme_Block(QStringLiteral("tls"), QStringLiteral("account"));
    account.replace(QLatin1String("192.168.1.%"), QStringLiteral("127.0.0.1"));
    const Run_Result accounts =
        Run_As_Root_On(server, QStringLiteral("mariadb <<'SQL'\n%1%2SQL\n").arg(QLatin1String(Workstation_Account), account));
    ASSERT_EQ(accounts.exitCode, 0) << accounts.output.toStdString();

    // In clear: refused, and the setup tool says what the server asks for
    // and which of its options give it, never the server's words.
    try {
        db::Connection clear;
        clear.open(Node(Plain_Port()));
        ADD_FAILURE() << "a connection in clear was let in";
    } catch (const db::DbError &) {
    }
    {
        QDir(Settings_Folder()).removeRecursively();
        const Run_Result clear = Run_Setup(Plain_Port());
        EXPECT_EQ(clear.exitCode, 1) << clear.output.toStdString();
        for (const char *named : {"127.0.0.1, port", "only over an encrypted connection (TLS)", "--tls-ca", "TLS=1"})
            EXPECT_TRUE(clear.output.contains(QLatin1String(named))) << named << " in " << clear.output.toStdString();
        EXPECT_FALSE(clear.output.contains(QLatin1String("Access denied"))) << clear.output.toStdString();
        EXPECT_FALSE(QFileInfo::exists(Settings_File_Of_Workstation()));
    }

    // The README's step for the workstation, with the authority's certificate.
    QDir(Settings_Folder()).removeRecursively();
    QString workstation = Readme_Block(QStringLiteral("tls"), QStringLiteral("workstation"));
    ASSERT_TRUE(workstation.contains(QLatin1String("--tls-ca /etc/velmora/ca.pem"))) << workstation.toStdString();
    workstation.replace(QLatin1String("velmora-setup"), QStringLiteral(VELMORA_SETUP_PROGRAM));
    workstation.replace(QLatin1String("192.168.1.10"), QStringLiteral("127.0.0.1"));
    workstation.replace(QLatin1String("--port 3306"), QStringLiteral("--port %1").arg(Plain_Port()));
    workstation.replace(QLatin1String("/etc/velmora/ca.pem"), ssl + QStringLiteral("/ca.pem"));
    workstation.replace(QLatin1String("~/.config/velmora/VELMORA.ini"), Settings_File_Of_Workstation());
    const Run_Result setup = Run_Program(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("echo velmora | ") + workstation});
    ASSERT_EQ(setup.exitCode, 0) << setup.output.toStdString();
    EXPECT_TRUE(setup.output.contains(QLatin1String("created database"))) << setup.output.toStdString();

    Program_Folder = Settings_Folder();
    {
        test::Box_Answers boxes;
        ASSERT_TRUE(Start_Up()) << boxes.lastPrompt().toStdString();
        for (db::Connection *conn : {&Common_Conn, &Server_Conn}) {
            db::Recordset cipher = conn->execute(QStringLiteral("SHOW SESSION STATUS LIKE 'Ssl_cipher'"));
            EXPECT_FALSE(db::Recordset::toText(cipher.value(1)).isEmpty());
        }
        Close_Connections();
    }

    // Refusals whose cause the workstation can tell, each told with the
    // settings keys that give what the server asks for, in place of the
    // server's "Access denied".
    const QString ini = Settings_File_Of_Workstation();
    const QString pravesta = QStringLiteral("pravesta");
    struct Login_Case {
        const char *what;
        std::function<void()> make, undo;
        QStringList says;
    };
    const Login_Case logins[] = {
        {"in clear",
         [&] { Write_Ini(ini, pravesta, QStringLiteral("TLS"), QStringLiteral("0")); Write_Ini(ini, pravesta, QStringLiteral("TLSCA"), QString()); },
         [&] { Write_Ini(ini, pravesta, QStringLiteral("TLS"), QStringLiteral("1")); Write_Ini(ini, pravesta, QStringLiteral("TLSCA"), ssl + QStringLiteral("/ca.pem")); },
         {"only over an encrypted connection (TLS)", "TLS=1", "TLSCA=", "velmora-setup --tls-ca"}},
        {"the account locked", [&] { Run_As_Root_On(server, QStringLiteral("mariadb -e \"ALTER USER 'velmora'@'127.0.0.1' ACCOUNT LOCK\"")); },
         [&] { Run_As_Root_On(server, QStringLiteral("mariadb -e \"ALTER USER 'velmora'@'127.0.0.1' ACCOUNT UNLOCK\"")); },
         {"has locked the account velmora", "MySqluser", "ACCOUNT UNLOCK"}},
        {"a wrong password", [&] { Write_Ini(ini, pravesta, QStringLiteral("MySqlPass"), Scramble_Ini_Value(QStringLiteral("not-it"), 1)); },
         [&] { Write_Ini(ini, pravesta, QStringLiteral("MySqlPass"), Scramble_Ini_Value(QStringLiteral("velmora"), 1)); },
         {"refused the account velmora with the password given", "MySqlPass"}},
    };
    for (const Login_Case &c : logins) {
        c.make();
        test::Box_Answers boxes;
        EXPECT_FALSE(Start_Up()) << c.what;
        const QString said = boxes.lastPrompt();
        for (const QString &named : c.says + QStringList{QStringLiteral("127.0.0.1, port %1").arg(Plain_Port()), ini})
            EXPECT_TRUE(said.contains(named)) << c.what << ": " << named.toStdString() << " in " << said.toStdString();
        EXPECT_FALSE(said.contains(QLatin1String("Access denied"))) << c.what << ": " << said.toStdString();
        Close_Connections();
        c.undo();
    }
    {
        test::Box_Answers boxes;
        ASSERT_TRUE(Start_Up()) << "each case put back: " << boxes.lastPrompt().toStdString();
        Close_Connections();
    }

    // Refused for its address (a workstation on a new subnet): over TLS the
    // refusal comes before the handshake ends, and is still told as one.
    {
        const Run_Result moved = Run_As_Root_On(server, QStringLiteral("mariadb -e \"RENAME USER 'velmora'@'127.0.0.1' TO 'velmora'@'10.9.9.%'\""));
        ASSERT_EQ(moved.exitCode, 0) << moved.output.toStdString();
        test::Box_Answers boxes;
        EXPECT_FALSE(Start_Up()) << "an address without an account";
        const QString said = boxes.lastPrompt();
        for (const QString &named : {QStringLiteral("127.0.0.1, port %1").arg(Plain_Port()), QStringLiteral("takes no login from this machine's address"),
                                     QStringLiteral("CREATE USER 'velmora'@'<network>'")})
            EXPECT_TRUE(said.contains(named)) << named.toStdString() << " in " << said.toStdString();
        for (const char *wrong : {"cannot be reached", "is not allowed to connect", "TLS handshake"})
            EXPECT_FALSE(said.contains(QLatin1String(wrong))) << wrong << " in " << said.toStdString();
        Close_Connections();
        const Run_Result back = Run_As_Root_On(server, QStringLiteral("mariadb -e \"RENAME USER 'velmora'@'10.9.9.%' TO 'velmora'@'127.0.0.1'\""));
        ASSERT_EQ(back.exitCode, 0) << back.output.toStdString();
    }

    // Every connection the server allows in use: told in the program's
    // words, with what to do.
    {
        const Run_Result limited = Run_As_Root_On(server, QStringLiteral("mariadb -e \"SET GLOBAL max_connections = 10\""));
        ASSERT_EQ(limited.exitCode, 0) << limited.output.toStdString();
        db::ConnectionParams params = Node(Plain_Port());
        params.user = QStringLiteral("velmora");
        params.password = QStringLiteral("velmora");
        params.tls = true;
        params.tlsCa = ssl + QStringLiteral("/ca.pem");
        std::vector<std::unique_ptr<db::Connection>> taken;
        unsigned refusedWith = 0;
        for (int i = 0; i < 20 && refusedWith == 0; ++i) {
            auto conn = std::make_unique<db::Connection>();
            try {
                conn->open(params);
                taken.push_back(std::move(conn));
            } catch (const db::DbError &e) {
                refusedWith = e.code();
            }
        }
        ASSERT_EQ(refusedWith, 1040u);
        test::Box_Answers boxes;
        EXPECT_FALSE(Start_Up()) << "every connection in use";
        const QString said = boxes.lastPrompt();
        for (const QString &named : {QStringLiteral("127.0.0.1, port %1").arg(Plain_Port()), QStringLiteral("takes no more connections"),
                                     QStringLiteral("max_connections")})
            EXPECT_TRUE(said.contains(named)) << named.toStdString() << " in " << said.toStdString();
        EXPECT_FALSE(said.contains(QLatin1String("Too many connections"))) << said.toStdString();
        Close_Connections();
        taken.clear();
        const Run_Result restored = Run_As_Root_On(server, QStringLiteral("mariadb -e \"SET GLOBAL max_connections = DEFAULT\""));
        ASSERT_EQ(restored.exitCode, 0) << restored.output.toStdString();
    }

    // A server that blocks an account after two failed logins in a row
    // (max_password_errors): a workstation in clear with a wrong password
    // costs one of them, as any wrong password does, and a right login
    // after it passes. Two wrong ones block the account, and the box says
    // so in place of the server's words.
    const auto Root_Sql = [&](const char *sql) {
        const Run_Result r = Run_As_Root_On(server, QStringLiteral("mariadb -e \"%1\"").arg(QLatin1String(sql)));
        ASSERT_EQ(r.exitCode, 0) << sql << ": " << r.output.toStdString();
    };
    const auto Wrong_Password_In_Clear = [&] {
        Write_Ini(ini, pravesta, QStringLiteral("TLS"), QStringLiteral("0"));
        Write_Ini(ini, pravesta, QStringLiteral("TLSCA"), QString());
        Write_Ini(ini, pravesta, QStringLiteral("MySqlPass"), Scramble_Ini_Value(QStringLiteral("not-it"), 1));
        test::Box_Answers boxes;
        EXPECT_FALSE(Start_Up());
        Close_Connections();
        Write_Ini(ini, pravesta, QStringLiteral("TLS"), QStringLiteral("1"));
        Write_Ini(ini, pravesta, QStringLiteral("TLSCA"), ssl + QStringLiteral("/ca.pem"));
        Write_Ini(ini, pravesta, QStringLiteral("MySqlPass"), Scramble_Ini_Value(QStringLiteral("velmora"), 1));
        return boxes.lastPrompt();
    };
    ASSERT_NO_FATAL_FAILURE(Root_Sql("SET GLOBAL max_password_errors = 2"));
    {
        const QString said = Wrong_Password_In_Clear();
        for (const char *named : {"refused the account velmora with the password given", "MySqlPass", "only over an encrypted connection (TLS)",
                                  "TLS=1", "TLSCA="})
            EXPECT_TRUE(said.contains(QLatin1String(named))) << named << " in " << said.toStdString();
        test::Box_Answers boxes;
        EXPECT_TRUE(Start_Up()) << "one wrong password in clear blocked the account: " << boxes.lastPrompt().toStdString();
        Close_Connections();
    }
    Wrong_Password_In_Clear();
    Wrong_Password_In_Clear();
    {
        test::Box_Answers boxes;
        EXPECT_FALSE(Start_Up()) << "two wrong passwords in a row";
        const QString said = boxes.lastPrompt();
        for (const QString &named : {QStringLiteral("127.0.0.1, port %1").arg(Plain_Port()), QStringLiteral("has blocked the account velmora"),
                                     QStringLiteral("MySqlPass"), QStringLiteral("FLUSH PRIVILEGES"), ini})
            EXPECT_TRUE(said.contains(named)) << named.toStdString() << " in " << said.toStdString();
        EXPECT_FALSE(said.contains(QLatin1String("User is blocked"))) << said.toStdString();
        Close_Connections();
    }
    ASSERT_NO_FATAL_FAILURE(Root_Sql("SET GLOBAL max_password_errors = DEFAULT; FLUSH PRIVILEGES"));
    {
        test::Box_Answers boxes;
        ASSERT_TRUE(Start_Up()) << "unblocked: " << boxes.lastPrompt().toStdString();
        Close_Connections();
    }

    struct Case { const char *what; QString ca; };
    const Case refused[] = {
        {"another authority", ssl + QStringLiteral("/other-ca.pem")},
        {"the system's authorities", QString()},
    };
    for (const Case &c : refused) {
        Write_Ini(Settings_File_Of_Workstation(), QStringLiteral("pravesta"), QStringLiteral("TLSCA"), c.ca);
        test::Box_Answers boxes;
        EXPECT_FALSE(Start_Up()) << c.what;
        const QString said = boxes.lastPrompt();
        for (const QString &named : {QStringLiteral("127.0.0.1"), QString::number(Plain_Port()), Settings_File_Of_Workstation()})
            EXPECT_TRUE(said.contains(named)) << c.what << ": " << named.toStdString() << " in " << said.toStdString();
        EXPECT_FALSE(Common_Conn.isOpen()) << c.what;
    }
    Close_Connections();
    Stop_Shared_Server(server);
}

// The workstations' account as the README's steps 1 and 2 make it, held to
// what its sections say of it, claim by claim: what it can do to the books,
// and that it reads and writes none of the server's other files (no table
// file outside the data folder, by DATA DIRECTORY or INDEX DIRECTORY
// either), keeps nothing out of the binary log, sees and ends no other
// account's session, changes no setting and gives its rights to no one.
TEST_F(Shared_Server, TheReadmesAccountCanDoWhatItsSectionsSayAndNothingMore)
{
    const QString server = Server_Folder(QStringLiteral("claims"));
    const QString outside = Server_Folder(QStringLiteral("outside"));
    Stop_Plain_Server();
    Stop_Shared_Server(Server_Folder(QStringLiteral("new")));
    Stop_Shared_Server(Server_Folder(QStringLiteral("tls")));
    Stop_Shared_Server(server);
    QDir(outside).removeRecursively();
    QDir().mkpath(outside);

    // Step 1's settings with this machine's address, a port of the test's
    // and sizes for a test.
    QString settings = Readme_Block(QStringLiteral("shared"), QStringLiteral("settings"));
    const QString local[][2] = {
        {"bind-address = 192.168.1.10", "bind-address = 127.0.0.1"},
        {"port = 3306", QStringLiteral("port = %1").arg(Plain_Port())},
        {"innodb_buffer_pool_size = 2G", "innodb_buffer_pool_size = 64M"},
        {"innodb_log_file_size = 512M", "innodb_log_file_size = 48M"},
    };
    for (const auto &l : local) {
        ASSERT_TRUE(settings.contains(l[0])) << l[0].toStdString() << " in " << settings.toStdString();
        settings.replace(l[0], l[1]);
    }
    const QString cnf = Work_Folder() + QStringLiteral("/claims.cnf");
    {
        QFile f(cnf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(settings.toUtf8());
    }
    Run_Result started = Start_Shared_Server(server, Plain_Port(), cnf);
    ASSERT_EQ(started.exitCode, 0) << started.output.toStdString();
    QString account = Readme_Block(QStringLiteral("replica"), QStringLiteral("workstation-account"));
    account.replace(QLatin1String("192.168.1.%"), QStringLiteral("127.0.0.1")).replace(QLatin1String("<password>"), QStringLiteral("velmora"));
    Run_Result made = Run_As_Root_On(server, QStringLiteral("mariadb <<'SQL'\n%1SQL\n").arg(account));
    ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();
    QDir(Settings_Folder()).removeRecursively();
    made = Run_Setup(Plain_Port());
    ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();

    // "SHOW GRANTS ... must show only USAGE on *.* and the line above."
    db::Connection conn;
    conn.open(Node(Plain_Port()));
    db::Recordset grants = conn.execute(QStringLiteral("SHOW GRANTS"));
    QStringList shown;
    for (grants.moveFirst(); !grants.eof(); grants.moveNext())
        shown << db::Recordset::toText(grants.value(0));
    ASSERT_EQ(shown.size(), 2) << shown.join('\n').toStdString();
    EXPECT_TRUE(shown[0].startsWith(QLatin1String("GRANT USAGE ON *.* TO `velmora`@`127.0.0.1` IDENTIFIED BY PASSWORD"))) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].endsWith(QLatin1String(" WITH MAX_USER_CONNECTIONS 400"))) << shown[0].toStdString();
    EXPECT_EQ(shown[1], "GRANT SELECT, INSERT, UPDATE, DELETE, CREATE, DROP, INDEX, ALTER, CREATE TEMPORARY TABLES ON `%pravesta`.* TO "
                        "`velmora`@`127.0.0.1`");
    // The server takes step 1's bounds on a stalled workstation's session
    // and on connections that never log in, and writes its pages with its
    // own threads as the books' server of scripts/db does (the settings
    // left that out, and the server took the kernel's asynchronous I/O), as
    // its check command must show them.
    const db::Recordset bounds = conn.execute(QStringLiteral(
        "SELECT @@idle_transaction_timeout, @@tcp_keepalive_time, @@tcp_keepalive_interval, @@tcp_keepalive_probes,"
        " @@max_connections, @@connect_timeout, @@max_connect_errors, @@innodb_use_native_aio"));
    QStringList held;
    for (int column = 0; column < 8; ++column)
        held << bounds.valueAt(0, column).toString();
    EXPECT_EQ(held, QStringList({"20", "20", "10", "3", "2000", "5", "4294967295", "0"}));

    // Connections that break off before their login shut no workstation's
    // address out: at the former max_connect_errors of 100, the 101st
    // blocked the address (behind a router, the whole office) until
    // flush-hosts. From 127.0.0.2: the server never counts 127.0.0.1.
    {
        const Run_Result desk = Run_As_Root_On(server, QStringLiteral("mariadb -e \"CREATE USER 'desk'@'127.0.0.2' IDENTIFIED BY 'desk-password'\""));
        ASSERT_EQ(desk.exitCode, 0) << desk.output.toStdString();
        ASSERT_EQ(test::Login_From("127.0.0.2", Plain_Port(), QStringLiteral("desk"), QStringLiteral("desk-password")).toStdString(), std::string());
        ASSERT_TRUE(test::Break_Off_Logins("127.0.0.2", Plain_Port(), 101));
        EXPECT_EQ(test::Login_From("127.0.0.2", Plain_Port(), QStringLiteral("desk"), QStringLiteral("desk-password")).toStdString(), std::string());
    }

    // What it can do to the books (the year made here stands for any).
    const QString common = QStringLiteral("ac_comp_mast_pravesta");
    const QString year = QStringLiteral("d0992030pravesta");
    const QString can[][2] = {
        {"reads every row of the common database, the users' password hashes included", "SELECT mUser, mPassWord FROM " + common + ".UserPass"},
        {"changes any row", "UPDATE " + common + ".UserPass SET mUser = mUser"},
        {"makes new years", "CREATE DATABASE " + year},
        {"makes new tables", "CREATE TABLE " + year + ".books (id INT PRIMARY KEY, v VARCHAR(10))"},
        {"writes rows", "INSERT INTO " + year + ".books VALUES (1, 'a')"},
        {"deletes rows", "DELETE FROM " + year + ".books"},
        {"changes any table's layout", "ALTER TABLE " + year + ".books ADD COLUMN w INT"},
        {"drops any table", "DROP TABLE " + year + ".books"},
    };
    for (const auto &c : can) {
        try {
            conn.exec(c[1]);
        } catch (const db::DbError &e) {
            ADD_FAILURE() << "the README says it " << c[0].toStdString() << ": " << e.text().toStdString();
        }
    }

    // Its tables' files stay in the data folder whatever folder it names.
    const QString into = QStringLiteral(" DATA DIRECTORY = '%1'").arg(outside);
    for (const QString &create : {"CREATE TABLE " + year + ".inno (id INT PRIMARY KEY) ENGINE=InnoDB" + into,
                                  "CREATE TABLE " + year + ".isam (id INT PRIMARY KEY) ENGINE=MyISAM" + into
                                      + QStringLiteral(" INDEX DIRECTORY = '%1'").arg(outside),
                                  "CREATE TABLE " + year + ".aria (id INT PRIMARY KEY) ENGINE=Aria" + into,
                                  "CREATE TABLE " + year + ".part (id INT PRIMARY KEY) ENGINE=InnoDB PARTITION BY HASH(id) (PARTITION p0"
                                      + into + ", PARTITION p1)"}) {
        try {
            conn.exec(create);
        } catch (const db::DbError &e) {
            ADD_FAILURE() << create.toStdString() << ": " << e.text().toStdString();
        }
    }
    QStringList written;
    for (QDirIterator it(outside, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        written << it.next();
    EXPECT_TRUE(written.isEmpty()) << "table files outside the data folder: " << written.join(", ").toStdString();
    for (const char *file : {"inno.ibd", "isam.MYD", "isam.MYI", "aria.MAD", "part#P#p0.ibd"})
        EXPECT_TRUE(QFileInfo::exists(server + QStringLiteral("/data/") + year + '/' + QLatin1String(file))) << file;

    // A session of the server's root, which the account must neither see nor end.
    QProcess rootSession;
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), server + QStringLiteral("/client"));
        rootSession.setProcessEnvironment(env);
    }
    rootSession.start(QStringLiteral("mariadb"), {QStringLiteral("-e"), QStringLiteral("SELECT SLEEP(60)")});
    QString rootId;
    for (int i = 0; i < 100 && rootId.isEmpty(); ++i) {
        QThread::msleep(100);
        rootId = Run_As_Root_On(server, QStringLiteral("mariadb -N -e \"SELECT ID FROM information_schema.PROCESSLIST WHERE INFO = 'SELECT SLEEP(60)'\""))
                     .output.trimmed();
    }
    ASSERT_FALSE(rootId.isEmpty());
    db::Recordset sessions = conn.execute(QStringLiteral("SHOW PROCESSLIST"));
    for (sessions.moveFirst(); !sessions.eof(); sessions.moveNext())
        EXPECT_EQ(sessions.text(QStringLiteral("User")), QStringLiteral("velmora")) << "sees another account's session";

    const QString refused[][2] = {
        {"reads the server's files", "LOAD DATA INFILE '/etc/hostname' INTO TABLE " + year + ".inno"},
        {"writes the server's files", QStringLiteral("SELECT 1 INTO OUTFILE '%1/out.txt'").arg(outside)},
        {"writes the server's files", QStringLiteral("SELECT 'x' INTO DUMPFILE '%1/dump.bin'").arg(outside)},
        {"switches its binary log off", "SET SESSION sql_log_bin = 0"},
        {"purges the binary log", "PURGE BINARY LOGS BEFORE NOW()"},
        {"ends another account's session", "KILL " + rootId},
        {"changes the server's settings", "SET GLOBAL max_connections = 10"},
        {"makes accounts", "CREATE USER 'another'@'127.0.0.1' IDENTIFIED BY 'x'"},
        {"gives its rights to another account", "GRANT SELECT ON `%pravesta`.* TO 'root'@'localhost'"},
        {"reads the server's accounts", "SELECT COUNT(*) FROM mysql.user"},
    };
    for (const auto &c : refused) {
        try {
            conn.exec(c[1]);
            ADD_FAILURE() << "the README says it never " << c[0].toStdString() << ", yet it ran: " << c[1].toStdString();
        } catch (const db::DbError &) {
        }
    }
    EXPECT_TRUE(conn.scalar(QStringLiteral("SELECT LOAD_FILE('/etc/hostname')")).isNull()) << "reads the server's files";
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT @@SESSION.sql_log_bin")).toInt(), 1);
    written.clear();
    for (QDirIterator it(outside, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        written << it.next();
    EXPECT_TRUE(written.isEmpty()) << written.join(", ").toStdString();
    EXPECT_EQ(Run_As_Root_On(server, QStringLiteral("mariadb -N -e \"SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = %1\"").arg(rootId))
                  .output.trimmed(),
              QStringLiteral("1"))
        << "the root's session was ended: " << rootSession.readAll().toStdString();
    rootSession.kill();
    rootSession.waitForFinished();

    // Last: "drop ... any company-year and the common database itself".
    for (const QString &database : {year, common}) {
        try {
            conn.exec(QStringLiteral("DROP DATABASE ") + database);
        } catch (const db::DbError &e) {
            ADD_FAILURE() << "the README says it drops " << database.toStdString() << ": " << e.text().toStdString();
        }
    }
    EXPECT_EQ(Books_Databases(Plain_Port()), QStringList{QStringLiteral("dyearpravesta")});
    conn.close();
    Stop_Shared_Server(server);
}

// A password as the README's statements take it: each ' written '' and
// each \ written \\.
QString Sql_Password(const QString &password)
{
    return QString(password).replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("''"));
}

// The README's firewall rules for the shared server are ones nftables
// takes as written, for IPv4 and IPv6: checked as the firm's "systemctl
// enable --now nftables" would load them (nft -c), which changes no rule
// of this machine.
TEST_F(Shared_Server, TheReadmesFirewallRulesAreOnesNftablesTakes)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "nft checks rules as root only";
    if (QProcess::execute(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("command -v nft >/dev/null")}) != 0)
        GTEST_SKIP() << "nftables is not installed";
    const QString rules = Readme_Block(QStringLiteral("shared"), QStringLiteral("firewall"));
    // The workstations' network alone, and a bound for each address, over
    // IPv4 and IPv6 alike: rules for IPv4 alone let any IPv6 address in,
    // with as many connections as it liked.
    for (const char *line : {"tcp dport 3306 ip saddr != 192.168.1.0/24 drop", "tcp dport 3306 ip6 saddr != ",
                             "{ ip saddr ct count over 40 } reject with tcp reset", "{ ip6 saddr ct count over 40 } reject with tcp reset"})
        EXPECT_TRUE(rules.contains(QLatin1String(line))) << line << " in " << rules.toStdString();
    const QString file = Work_Folder() + QStringLiteral("/firewall.nft");
    QDir().mkpath(Work_Folder());
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(rules.toUtf8());
    }
    const Run_Result checked = Run_Program(QStringLiteral("nft"), {QStringLiteral("-c"), QStringLiteral("-f"), file});
    EXPECT_EQ(checked.exitCode, 0) << checked.output.toStdString();
    QFile::remove(file);
}

// Every password a firm may give the workstations' account works from the
// setup tool to the program's start: the README's account made with it,
// velmora-setup taking it on its standard input and keeping it in the
// settings file, start-up connecting with it. Before, a password that began
// or ended with "x" (one in 32 of the README's `openssl rand -base64 18`)
// was written, the tool said it had succeeded, and the program was refused
// at every start. One the file cannot keep is refused by name before
// anything is tried, the file left as it was.
TEST_F(Shared_Server, EveryPasswordOfPrintableCharactersWorksFromTheSetupToolToTheProgramsStart)
{
    const QString server = Server_Folder(QStringLiteral("passwords"));
    Stop_Plain_Server();
    for (const char *other : {"new", "tls", "claims"})
        Stop_Shared_Server(Server_Folder(QLatin1String(other)));
    Stop_Shared_Server(server);
    const Run_Result started = Start_Shared_Server(server, Plain_Port());
    ASSERT_EQ(started.exitCode, 0) << started.output.toStdString();
    const auto Give_Password = [&](const QString &password, bool create) {
        QString sql = create ? Readme_Block(QStringLiteral("replica"), QStringLiteral("workstation-account"))
                             : QStringLiteral("ALTER USER 'velmora'@'192.168.1.%' IDENTIFIED BY '<password>';\n");
        sql.replace(QLatin1String("192.168.1.%"), QStringLiteral("127.0.0.1")).replace(QLatin1String("<password>"), Sql_Password(password));
        const Run_Result r = Run_As_Root_On(server, QStringLiteral("mariadb <<'SQL'\n%1SQL\n").arg(sql));
        EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    };
    const QStringList setup = {QStringLiteral("--server"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"), QString::number(Plain_Port()),
                               QStringLiteral("--user"), QStringLiteral("velmora"), QStringLiteral("--ini"), Settings_File_Of_Workstation(),
                               QStringLiteral("--force")};
    QDir(Settings_Folder()).removeRecursively();
    Program_Folder = Settings_Folder();

    const QString passwords[] = {
        QStringLiteral("xJ4bq9Tz+Kd/2vLw8RmN0pQx"), QStringLiteral("x"), QStringLiteral("abcx"), QStringLiteral("xabc"),
        QStringLiteral(" blank at both ends "), QStringLiteral("\"double\" and 'single'"), QStringLiteral("=;#\\ signs =;#\\"),
        QStringLiteral("back\\"), QString::fromUtf8("पासवर्ड ünïcödé €"), QString::fromUtf8("\u00A0nbsp\u00A0"),
        QString::fromUtf8("«marks»"),
    };
    bool first = true;
    for (const QString &password : passwords) {
        Give_Password(password, first);
        first = false;
        const Run_Result wrote = Run_Program(QStringLiteral(VELMORA_SETUP_PROGRAM), setup, QProcessEnvironment::systemEnvironment(),
                                             password.toUtf8() + '\n');
        EXPECT_EQ(wrote.exitCode, 0) << password.toStdString() << ": " << wrote.output.toStdString();
        test::Box_Answers boxes;
        EXPECT_TRUE(Start_Up()) << password.toStdString() << ": " << boxes.lastPrompt().toStdString();
        EXPECT_EQ(MySql_Password.toStdString(), password.toStdString());
        Close_Connections();
    }

    // A tab: refused by name, nothing tried, the file as it was.
    const QString kept = File_Text(Settings_File_Of_Workstation());
    const QString tabbed = QStringLiteral("tab\tinside");
    const Run_Result refused = Run_Program(QStringLiteral(VELMORA_SETUP_PROGRAM), setup, QProcessEnvironment::systemEnvironment(),
                                           tabbed.toUtf8() + '\n');
    EXPECT_EQ(refused.exitCode, 2) << refused.output.toStdString();
    for (const char *named : {"the password cannot be kept in the settings file", "a tab as its character 4", "printable characters",
                              "Nothing was created"})
        EXPECT_TRUE(refused.output.contains(QLatin1String(named))) << named << " in " << refused.output.toStdString();
    EXPECT_FALSE(refused.output.contains(QLatin1String("inside"))) << refused.output.toStdString();
    EXPECT_EQ(File_Text(Settings_File_Of_Workstation()).toStdString(), kept.toStdString());
    Stop_Shared_Server(server);
}

} // namespace

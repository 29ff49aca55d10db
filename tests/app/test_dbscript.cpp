// scripts/db and scripts/run as a firm runs them, again and again: the
// books' server started and stopped many times in a row, from a short
// folder and from a deep one, some stops issued while a start is at work;
// its socket's folder already taken by another account of the machine; run
// by an account other than root, the books' and the tests' server made and
// logged in to, and the README's run command from a fresh copy of the
// checkout to the program's login window; a running server brought up to
// the settings of a newer scripts/db. Verdicts come from what the scripts
// say and what runs afterwards, never from how long anything took: a slow
// machine makes these tests slow, not failing. One server at a time, on
// VELMORA_DB_PORT + 202 (+ 204 once moved to another port), its folders
// under the build folder, stopped and removed at the end (with the account
// made for them when root runs them).

#include "platform/ini.h"
#include "support/brokenlogins.h"
#include "support/scriptcaller.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <future>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

int Port()
{
    return qEnvironmentVariable("VELMORA_DB_PORT", QStringLiteral("23062")).toInt() + 202;
}

// Under the build folder, by port, so that checkouts side by side never
// share one.
QString Work_Folder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/dbscript-%1").arg(Port());
}

QString Scripts_Folder()
{
    return QFileInfo(QStringLiteral(VELMORA_DB_SCRIPT)).absolutePath();
}

// A checkout of its own whose path is 120 characters long (longer where the
// build folder's is), its server scripts copied: a socket in its server's
// folder would pass the 107 characters the system takes.
QString Deep_Checkout()
{
    const QString start = Work_Folder() + QStringLiteral("/deep-");
    return start + QString(qMax<qsizetype>(0, 120 - start.size()), QLatin1Char('d'));
}

void Copy_Scripts(const QString &checkout)
{
    QDir(checkout).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(checkout + QStringLiteral("/scripts/lib")));
    for (const char *file : {"db", "lib/daemon.sh", "lib/server.sh"})
        ASSERT_TRUE(QFile::copy(Scripts_Folder() + '/' + QLatin1String(file), checkout + QStringLiteral("/scripts/") + QLatin1String(file))) << file;
}

// The same, with the replicated pair's script and the README whose blocks
// it runs.
void Copy_Scripts_And_Pair(const QString &checkout)
{
    ASSERT_NO_FATAL_FAILURE(Copy_Scripts(checkout));
    ASSERT_TRUE(QFile::copy(Scripts_Folder() + QStringLiteral("/replica"), checkout + QStringLiteral("/scripts/replica")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_README), checkout + QStringLiteral("/README.md")));
}

// A place a books' server is started from: its scripts/db and the folder
// of its books (VELMORA_HOME).
struct Place {
    const char *what;
    QString script;
    QString home;
    QString server() const { return home + QStringLiteral("/server"); }
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELMORA_HOME"), home);
        env.insert(QStringLiteral("VELMORA_DB_PORT"), QString::number(Port()));
        return env;
    }
};

// scripts/db as scripts/run runs it, by a caller that reads what it says.
test::Script_Run Db(const Place &place, const QString &action)
{
    return test::Run_As_Reading_Caller({QStringLiteral("bash"), place.script, action}, place.environment(), 600);
}

QString File_Text(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The processes now running (zombies left out) whose command line holds
// `argument` as one whole argument, and whose name is `name` when given.
QList<qint64> Processes_With_Argument(const QString &argument, const QString &name = QString())
{
    QList<qint64> out;
    const QByteArray wanted = argument.toLocal8Bit();
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        const QString stat = File_Text(QStringLiteral("/proc/%1/stat").arg(pid));
        const QString state = stat.mid(stat.lastIndexOf(')') + 2, 1);
        if (state.isEmpty() || state == QLatin1String("Z") || state == QLatin1String("X"))
            continue;
        if (!name.isEmpty() && File_Text(QStringLiteral("/proc/%1/comm").arg(pid)).trimmed() != name)
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().split('\0').contains(wanted))
            out << pid;
    }
    return out;
}

// The processes that hold `file` open.
QList<qint64> Processes_Holding(const QString &file)
{
    QList<qint64> out;
    const QString target = QFileInfo(file).canonicalFilePath();
    if (target.isEmpty())
        return out;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
        for (const QString &fd : fds.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
            if (QFileInfo(fds.filePath(fd)).symLinkTarget() == target) {
                out << pid;
                break;
            }
    }
    return out;
}

// A program run as nobody, another account of the machine, that says
// "<word> <its pid>" once it is ready; ended, by its pid too, with the test.
struct Nobodys_Program {
    QProcess process;
    QString said;
    qint64 pid = 0;
    explicit Nobodys_Program(const QStringList &command)
    {
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--")} + command);
        while (process.waitForReadyRead(10000) || process.state() == QProcess::Running) {
            said += QString::fromUtf8(process.readAll());
            if (said.contains('\n') || process.state() != QProcess::Running)
                break;
        }
        pid = said.section(' ', 1).trimmed().toLongLong();
    }
    ~Nobodys_Program()
    {
        if (pid > 0)
            ::kill(pid_t(pid), SIGKILL);
        process.kill();
        process.waitForFinished();
    }
};

// The servers running with the place's settings.
QList<qint64> Servers_Of(const Place &place)
{
    return Processes_With_Argument(QStringLiteral("--defaults-file=") + place.server() + QStringLiteral("/my.cnf"), QStringLiteral("mariadbd"));
}

// The lock a watch of the place holds while it lives, in a folder only
// the server's owner can open.
QString Watch_Lock(const Place &place)
{
    return place.server() + QStringLiteral("/locks/watch.lock");
}

// The watches of the place: what holds its watch's lock, and the process
// its pid file names while that one lives.
QList<qint64> Watches_Of(const Place &place)
{
    QList<qint64> out = Processes_Holding(Watch_Lock(place));
    const qint64 named = File_Text(place.server() + QStringLiteral("/watch.pid")).trimmed().toLongLong();
    if (named > 0 && !out.contains(named) && QFileInfo::exists(QStringLiteral("/proc/%1").arg(named))) {
        const QString stat = File_Text(QStringLiteral("/proc/%1/stat").arg(named));
        if (stat.mid(stat.lastIndexOf(')') + 2, 1) != QLatin1String("Z"))
            out << named;
    }
    return out;
}

// Whether the watch the place's pid file names runs and holds its lock.
bool Watch_Runs(const Place &place)
{
    const qint64 named = File_Text(place.server() + QStringLiteral("/watch.pid")).trimmed().toLongLong();
    return named > 0
        && QFileInfo(QStringLiteral("/proc/%1/fd/9").arg(named)).symLinkTarget() == QFileInfo(Watch_Lock(place)).canonicalFilePath();
}

// Whether the place's server answers its administrator on its socket.
bool Answers(const Place &place)
{
    QString socket = place.server() + QStringLiteral("/mysqld.sock");
    for (const QString &line : File_Text(place.server() + QStringLiteral("/my.cnf")).split('\n'))
        if (line.startsWith(QLatin1String("socket=")))
            socket = line.mid(7).trimmed();
    QProcess ping;
    ping.start(QStringLiteral("mariadb-admin"),
               {QStringLiteral("--socket=") + socket, QStringLiteral("--user=") + test::Server_Admin(), QStringLiteral("ping")});
    return ping.waitForFinished(60000) && ping.exitStatus() == QProcess::NormalExit && ping.exitCode() == 0;
}

QString List(const QList<qint64> &pids)
{
    QStringList out;
    for (qint64 pid : pids)
        out << QString::number(pid);
    return out.join(' ');
}

qint64 Log_Size(const Place &place)
{
    return QFileInfo(place.server() + QStringLiteral("/mysqld.err")).size();
}
QString Log_From(const Place &place, qint64 from)
{
    return File_Text(place.server() + QStringLiteral("/mysqld.err")).toUtf8().mid(from);
}

// ---- An account other than root ---------------------------------------------
// The scripts are run as an account other than root, as a firm's clerk runs
// them: the account that runs these tests when it is not root; as root (as
// CI runs them), one made for these tests with useradd and removed at the
// end. It works in folders of its own, in its login's environment: its
// home, and the PATH a login gives an account other than root, without the
// system's sbin folders.
bool As_Root()
{
    return ::geteuid() == 0;
}

// A system account the scripts run as, and its home.
struct System_Account {
    QString name;
    QString home;
    // Made by these tests (as root), not the account that runs them.
    bool made() const { return As_Root(); }
};

System_Account Clerk()
{
    if (!As_Root())
        return {test::Server_Admin(), Work_Folder()};
    return {QStringLiteral("velmora-clerk-%1").arg(Port()), Work_Folder() + QStringLiteral("/clerk")};
}

QString Clerk_Name()
{
    return Clerk().name;
}

QString Clerk_Home()
{
    return Clerk().home;
}

// A program's exit code (-1 when it did not end by itself) and its output
// and errors.
struct Ran {
    int exitCode = -1;
    QString output;
};
Ran Run_Program(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    const bool ended = p.waitForFinished(300000) && p.exitStatus() == QProcess::NormalExit;
    return {ended ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

// Made anew: one a run killed before its end left goes first.
void Make_Account(const System_Account &account, const QString &comment = QString())
{
    QDir().mkpath(Work_Folder());
    Run_Program(QStringLiteral("userdel"), {QStringLiteral("--remove"), account.name});
    QStringList options = {QStringLiteral("--create-home"), QStringLiteral("--home-dir"), account.home, QStringLiteral("--shell"), QStringLiteral("/bin/bash"),
                           QStringLiteral("--user-group")};
    if (!comment.isEmpty())
        options << QStringLiteral("--comment") << comment;
    const Ran add = Run_Program(QStringLiteral("useradd"), options + QStringList{account.name});
    ASSERT_EQ(Run_Program(QStringLiteral("id"), {QStringLiteral("-u"), account.name}).exitCode, 0) << add.output.toStdString();
    // Its programs' runtime folder, which a login would give it, in its home:
    // nothing of it is left in /tmp.
    const QString runtime = account.home + QStringLiteral("/runtime");
    ASSERT_EQ(Run_Program(QStringLiteral("install"), {QStringLiteral("-d"), QStringLiteral("-m700"), QStringLiteral("-o"), account.name, runtime}).exitCode,
              0);
}

// Made the first time a test needs it: one a run killed before its end
// left is made anew, or used as it is when something of it still runs.
void Make_Clerk()
{
    static bool made = false;
    if (!As_Root() || made)
        return;
    ASSERT_NO_FATAL_FAILURE(Make_Account(Clerk()));
    made = true;
}

// Before an account made for these tests goes: the folders a deep folder's
// server of it kept its socket in.
void Remove_Account(const System_Account &account)
{
    const Ran uid = Run_Program(QStringLiteral("id"), {QStringLiteral("-u"), account.name});
    if (!account.made() || uid.exitCode != 0)
        return;
    const QString name = QStringLiteral("velmora-") + uid.output.trimmed();
    for (const QFileInfo &folder : QDir(QStringLiteral("/tmp")).entryInfoList({name, name + QStringLiteral(".*")}, QDir::Dirs | QDir::NoSymLinks))
        if (folder.ownerId() == uid.output.trimmed().toUInt())
            QDir(folder.filePath()).removeRecursively();
    const Ran removed = Run_Program(QStringLiteral("userdel"), {QStringLiteral("--remove"), account.name});
    EXPECT_EQ(removed.exitCode, 0) << "the account " << account.name.toStdString() << " made for these tests stays: " << removed.output.toStdString();
}

void Remove_Clerk()
{
    Remove_Account(Clerk());
}

// The account's own from now on: a copy made for it by root.
void Give_To(const System_Account &account, const QString &path)
{
    if (account.made()) {
        const Ran chown = Run_Program(QStringLiteral("chown"), {QStringLiteral("-R"), account.name + QStringLiteral(":"), path});
        ASSERT_EQ(chown.exitCode, 0) << path.toStdString() << ": " << chown.output.toStdString();
    }
}

void Give_To_Clerk(const QString &path)
{
    Give_To(Clerk(), path);
}

// command as run by the account, at its login's environment and `variables`.
QStringList As_Account(const System_Account &account, const QStringList &command, const QStringList &variables)
{
    if (!account.made())
        return QStringList{QStringLiteral("env")} + variables + command;
    return QStringList{QStringLiteral("runuser"), QStringLiteral("-u"), account.name, QStringLiteral("--"),
                       QStringLiteral("env"), QStringLiteral("-i"), QStringLiteral("HOME=") + account.home, QStringLiteral("USER=") + account.name,
                       QStringLiteral("LOGNAME=") + account.name, QStringLiteral("SHELL=/bin/bash"), QStringLiteral("PATH=/usr/local/bin:/usr/bin:/bin"),
                       QStringLiteral("LANG=C.UTF-8"), QStringLiteral("XDG_RUNTIME_DIR=") + account.home + QStringLiteral("/runtime")}
        + variables + command;
}

QStringList As_Clerk(const QStringList &command, const QStringList &variables)
{
    return As_Account(Clerk(), command, variables);
}

// The account's checkout, its server scripts copied, and its books' folder.
Place Clerk_Place()
{
    return {"the account's checkout", Clerk_Home() + QStringLiteral("/checkout/scripts/db"), Clerk_Home() + QStringLiteral("/books")};
}

// scripts/db with `arguments`, run by the account as scripts/run runs it.
test::Script_Run Account_Db(const System_Account &account, const Place &place, const QStringList &arguments, int limitSeconds = 600)
{
    return test::Run_As_Reading_Caller(As_Account(account, QStringList{QStringLiteral("bash"), place.script} + arguments,
                                                  {QStringLiteral("VELMORA_HOME=") + place.home, QStringLiteral("VELMORA_DB_PORT=%1").arg(Port())}),
                                       QProcessEnvironment::systemEnvironment(), limitSeconds);
}

test::Script_Run Clerk_Db(const Place &place, const QStringList &arguments, int limitSeconds = 600)
{
    return Account_Db(Clerk(), place, arguments, limitSeconds);
}

// A statement as the server's administrator, by the account, through the
// socket of the server of `folder`: the rows, tab-separated.
Ran Account_Sql(const System_Account &account, const QString &folder, const QString &sql)
{
    const QStringList command = As_Account(account,
                                           {QStringLiteral("mariadb"), QStringLiteral("--socket=") + test::Server_Socket(folder),
                                            QStringLiteral("--user=") + account.name, QStringLiteral("-N"), QStringLiteral("-B"),
                                            QStringLiteral("-e"), sql},
                                           {});
    return Run_Program(command.first(), command.mid(1));
}

Ran Clerk_Sql(const QString &folder, const QString &sql)
{
    return Account_Sql(Clerk(), folder, sql);
}

// The program's account of the server on `port` (this test's by default),
// logged in to through the Connector with `password`: its own name as the
// server knows it, "" when it is refused.
QString Account_Login(const QString &password, int port = Port(), const QString &user = test::Program_Account())
{
    db::ConnectionParams p;
    p.server = QStringLiteral("127.0.0.1");
    p.port = QString::number(port);
    p.user = user;
    p.password = password;
    try {
        db::Connection conn;
        conn.open(p);
        return conn.scalar(QStringLiteral("SELECT CURRENT_USER()")).toString();
    } catch (const std::exception &e) {
        ADD_FAILURE() << user.toStdString() << " is refused on port " << port << ": " << e.what();
        return QString();
    }
}

class Db_Script : public ::testing::Test {
protected:
    static void TearDownTestSuite()
    {
        QList<Place> places = Places();
        for (const Place &place : places)
            if (QFileInfo::exists(place.script))
                Db(place, QStringLiteral("stop"));
        for (const Place &place : {Fresh_Place(), Clerk_Place()})
            if (QFileInfo::exists(place.script)) {
                Clerk_Db(place, {QStringLiteral("--test"), QStringLiteral("stop")});
                Clerk_Db(place, {QStringLiteral("stop")});
            }
        Remove_Clerk();
        QDir(Work_Folder()).removeRecursively();
    }

public:
    static QList<Place> Places()
    {
        return {{"a short folder", QStringLiteral(VELMORA_DB_SCRIPT), Work_Folder() + QStringLiteral("/home")},
                {"a deep folder", Deep_Checkout() + QStringLiteral("/scripts/db"), Deep_Checkout() + QStringLiteral("/home")}};
    }
    // A fresh copy of the whole checkout, its books beside it.
    static Place Fresh_Place()
    {
        return {"a fresh checkout", Clerk_Home() + QStringLiteral("/fresh/scripts/db"), Clerk_Home() + QStringLiteral("/fresh-home")};
    }
};

// A start returns 0 only with its server answering and watched, and says
// nothing failed; a stop leaves neither server nor watch, also when it is
// issued while a start is at work (every third time, once that start's
// watch runs, at a pause that varies from one time to the next): it waits
// for the start and stops what it started. Thirty times in a row from a
// new server's folder, from a short folder and from a deep one. A start
// used to say its server "ended during its start" and exit 1 while the
// watch's ping ran, in about half of the starts; a stop issued during a
// start returned 0 and left the server, often its watch too.
TEST_F(Db_Script, StartedAndStoppedThirtyTimesEveryStartAnswersAndEveryStopLeavesNothing)
{
    ASSERT_NO_FATAL_FAILURE(Copy_Scripts(Deep_Checkout()));
    const int pauses[] = {0, 150, 400, 900};
    for (const Place &place : Places()) {
        SCOPED_TRACE(place.what);
        Db(place, QStringLiteral("stop"));
        QDir(place.home).removeRecursively();
        QList<double> starts;
        int during = 0;
        for (int cycle = 1; cycle <= 30 && !HasFailure(); ++cycle) {
            SCOPED_TRACE(cycle);
            const qint64 logFrom = Log_Size(place);
            if (cycle % 3 != 0) {
                const test::Script_Run start = Db(place, QStringLiteral("start"));
                ASSERT_TRUE(start.returned);
                ASSERT_EQ(start.exitCode, 0) << start.output.toStdString();
                starts << start.seconds;
                EXPECT_FALSE(start.output.contains(QLatin1String("ended during its start"))) << start.output.toStdString();
                EXPECT_TRUE(Answers(place)) << "the start returned 0 without a server that answers\n" << Log_From(place, logFrom).toStdString();
                EXPECT_EQ(Servers_Of(place).size(), 1) << List(Servers_Of(place)).toStdString();
                EXPECT_FALSE(Watches_Of(place).isEmpty()) << "the server runs without its watch";
                if (cycle == 1) {
                    // The README's client command for the server's
                    // administrator, its folder this place's: it named the
                    // socket in the folder, where a deep folder's is not.
                    const QString readme = File_Text(QStringLiteral(VELMORA_README));
                    const QString command = QStringLiteral("mariadb --defaults-file=build/testdb/my.cnf");
                    ASSERT_TRUE(readme.contains(command));
                    const Ran said = Run_Program(QStringLiteral("mariadb"), {QStringLiteral("--defaults-file=") + place.server() + QStringLiteral("/my.cnf"),
                                                                            QStringLiteral("-N"), QStringLiteral("-e"), QStringLiteral("SELECT CURRENT_USER()")});
                    EXPECT_EQ(said.output.trimmed(), QString::fromLocal8Bit(::getpwuid(::getuid())->pw_name) + QStringLiteral("@localhost"))
                        << said.output.toStdString();
                }
                const test::Script_Run stop = Db(place, QStringLiteral("stop"));
                ASSERT_TRUE(stop.returned);
                EXPECT_EQ(stop.exitCode, 0) << stop.output.toStdString();
            } else {
                // The stop is issued once this start's watch runs (the
                // start is then at work for certain), after a pause.
                const QList<qint64> watchesBefore = Watches_Of(place);
                ASSERT_TRUE(watchesBefore.isEmpty()) << List(watchesBefore).toStdString();
                auto started = std::async(std::launch::async, [&] { return Db(place, QStringLiteral("start")); });
                while (!Watch_Runs(place) && started.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
                }
                const int pause = pauses[(cycle / 3) % 4];
                QThread::msleep(pause);
                const bool startAtWork = started.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
                during += startAtWork ? 1 : 0;
                const test::Script_Run stop = Db(place, QStringLiteral("stop"));
                const test::Script_Run start = started.get();
                ASSERT_TRUE(start.returned && stop.returned);
                EXPECT_EQ(start.exitCode, 0) << "a start with a stop issued " << pause << " ms after its watch began: "
                                             << start.output.toStdString();
                EXPECT_EQ(stop.exitCode, 0) << stop.output.toStdString();
                // A start that returned 0 had its server answer.
                if (start.exitCode == 0) {
                    EXPECT_TRUE(Log_From(place, logFrom).contains(QLatin1String("ready for connections"))) << Log_From(place, logFrom).toStdString();
                }
            }
            EXPECT_EQ(Servers_Of(place), QList<qint64>()) << "a server still runs after the stop";
            EXPECT_EQ(Watches_Of(place), QList<qint64>()) << "a watch still runs after the stop";
            EXPECT_FALSE(Answers(place));
        }
        EXPECT_GE(during, 1) << "no stop was issued while a start was at work";
        std::sort(starts.begin(), starts.end());
        if (!starts.isEmpty())
            std::printf("%s: 30 starts and stops, %d stops issued during a start; a start took %.1f s to %.1f s (median %.1f s)\n",
                        place.what, during, starts.first(), starts.last(), starts[starts.size() / 2]);
    }
}

// A books' server whose data folder cannot start, for a setting it refuses
// or for a damaged page: scripts/db says so and quotes why its log says it
// cannot, and so does scripts/db status for as long as its watch keeps
// trying; a workstation of this machine is told the same reason in the
// program's words, not only that the server cannot be reached. Once the
// cause is gone the next start answers and nothing of the reason is left.
// Before, the start printed the log's last lines whatever they were, the
// watch started the server again for ever saying so in the log alone, and a
// workstation heard only that nothing answered on the port.
TEST_F(Db_Script, AServerThatCannotStartIsToldWithItsLogsReasonByTheScriptAndAWorkstation)
{
    const Place place = Places().first();
    // The watch of scripts/db keeps the reason (a systemd unit's journal
    // would keep it instead).
    QProcessEnvironment watched = place.environment();
    watched.insert(QStringLiteral("VELMORA_DB_SUPERVISOR"), QStringLiteral("watch"));
    const auto Watched_Db = [&](const QString &action) {
        return test::Run_As_Reading_Caller({QStringLiteral("bash"), place.script, action}, watched, 600);
    };
    Watched_Db(QStringLiteral("stop"));
    QDir(place.home).removeRecursively();
    ASSERT_EQ(Watched_Db(QStringLiteral("start")).exitCode, 0);
    ASSERT_EQ(Watched_Db(QStringLiteral("stop")).exitCode, 0);
    const QString tablespace = place.server() + QStringLiteral("/data/ibdata1");
    QFile good(tablespace);
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray kept = good.readAll();
    good.close();
    const auto Put_Tablespace = [&](const QByteArray &bytes) {
        QFile f(tablespace);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    };
    QByteArray damaged = kept;
    // The page that keeps the server's transactions: no start gets past it.
    const QByteArray scrawl("a damaged page, a damaged page, a damaged page");
    damaged.replace(5 * 16384 + 200, scrawl.size(), scrawl);

    struct Case {
        const char *what;
        QString pool;      // VELMORA_DB_POOL_MB, "" for the script's own
        bool damagedPage;
        QString reason;    // as the server's log words it
    };
    const Case cases[] = {
        {"a setting it refuses", QStringLiteral("64x"), false, QStringLiteral("Error while setting value '64xM' to 'innodb-buffer-pool-size'")},
        {"a damaged page", QString(), true, QStringLiteral("Failed to read page 5 from file './ibdata1'")},
    };
    const QString log = place.server() + QStringLiteral("/mysqld.err");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QProcessEnvironment env = watched;
        if (!c.pool.isEmpty())
            env.insert(QStringLiteral("VELMORA_DB_POOL_MB"), c.pool);
        if (c.damagedPage)
            ASSERT_NO_FATAL_FAILURE(Put_Tablespace(damaged));
        const test::Script_Run start = test::Run_As_Reading_Caller({QStringLiteral("bash"), place.script, QStringLiteral("start")}, env, 600);
        ASSERT_TRUE(start.returned);
        EXPECT_EQ(start.exitCode, 1) << start.output.toStdString();
        EXPECT_TRUE(start.output.contains(QStringLiteral("cannot start; its log %1 says why:").arg(log))) << start.output.toStdString();
        EXPECT_TRUE(start.output.contains(c.reason)) << start.output.toStdString();
        EXPECT_FALSE(start.output.contains(QLatin1String("[ERROR]"))) << "the log's own marks: " << start.output.toStdString();

        // The watch keeps the reason once it has seen the start fail.
        QElapsedTimer clock;
        clock.start();
        while (!QFileInfo::exists(place.server() + QStringLiteral("/start-failed")) && clock.elapsed() < 60000)
            QThread::msleep(100);
        const test::Script_Run status = Watched_Db(QStringLiteral("status"));
        EXPECT_EQ(status.exitCode, 1) << status.output.toStdString();
        EXPECT_TRUE(status.output.contains(QStringLiteral("cannot start (since "))) << status.output.toStdString();
        EXPECT_TRUE(status.output.contains(c.reason)) << status.output.toStdString();
        EXPECT_TRUE(status.output.contains(QLatin1String("its watch"))) << status.output.toStdString();

        const QByteArray home = qgetenv("VELMORA_HOME");
        qputenv("VELMORA_HOME", place.home.toUtf8());
        QString told;
        try {
            db::ConnectionParams p;
            p.server = QStringLiteral("127.0.0.1");
            p.port = QString::number(Port());
            p.user = test::Program_Account();
            db::Connection conn;
            conn.open(p);
            ADD_FAILURE() << "a server that cannot start answered";
        } catch (const db::DbError &e) {
            told = e.text();
        }
        qputenv("VELMORA_HOME", home);
        if (home.isEmpty())
            qunsetenv("VELMORA_HOME");
        EXPECT_TRUE(told.contains(QStringLiteral("port %1, cannot be reached: the server on this machine cannot start").arg(Port())))
            << told.toStdString();
        EXPECT_TRUE(told.contains(c.reason)) << told.toStdString();
        // The login comes before any action; a restore is only for what is damaged.
        EXPECT_FALSE(told.contains(QLatin1String("Nothing was stored"))) << told.toStdString();
        EXPECT_EQ(told.contains(QLatin1String("latest backup")), c.damagedPage) << told.toStdString();

        // Put right, it starts and answers, and no reason is left.
        if (c.damagedPage)
            ASSERT_NO_FATAL_FAILURE(Put_Tablespace(kept));
        const test::Script_Run again = Watched_Db(QStringLiteral("start"));
        EXPECT_EQ(again.exitCode, 0) << again.output.toStdString();
        EXPECT_TRUE(Answers(place));
        EXPECT_FALSE(QFileInfo::exists(place.server() + QStringLiteral("/start-failed")));
        const test::Script_Run answering = Watched_Db(QStringLiteral("status"));
        EXPECT_EQ(answering.exitCode, 0) << answering.output.toStdString();
        EXPECT_TRUE(answering.output.contains(QStringLiteral("on port %1 answers").arg(Port()))) << answering.output.toStdString();
        ASSERT_EQ(Watched_Db(QStringLiteral("stop")).exitCode, 0);
    }
}

// Another account of the machine made the socket's folder first: anyone
// may make /tmp/velmora-<uid>, which the server of a deep folder used to
// insist on, so it could not start until root removed that folder. It
// starts now with its socket in a folder of its owner's alone, which the
// other account cannot enter. Run in a mount namespace of its own, whose
// /tmp is a new one, so that no other server of this machine is touched.
TEST_F(Db_Script, ASocketFolderTakenByAnotherAccountKeepsNoServerFromStarting)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another account's folder is made as root only";
    ASSERT_NO_FATAL_FAILURE(Copy_Scripts(Deep_Checkout()));
    const Place place = Places()[1];
    Db(place, QStringLiteral("stop"));
    QDir(place.home).removeRecursively();
    const char *const script = R"sh(
set -u
db="$1"
work="$2"
# A checkout under /tmp is brought into the new /tmp, at its own path.
case "$work" in
/tmp/*) mount --bind /tmp /mnt || exit 2 ;;
esac
mount -t tmpfs -o mode=1777 tmpfs /tmp || exit 2
case "$work" in
/tmp/*) mkdir -p "$work" && mount --bind "/mnt/${work#/tmp/}" "$work" || exit 2 ;;
esac
taken="/tmp/velmora-$(id -u)"
mkdir -m 700 "$taken" && chown nobody "$taken" || exit 2
trap 'bash "$db" stop >/dev/null 2>&1' EXIT
bash "$db" 2>&1
echo "start: $?"
sock="$(sed -n 's/^socket=//p' "$VELMORA_HOME/server/my.cnf")"
echo "socket: $sock"
echo "folder: $(stat -c '%U %a' "$(dirname "$sock")")"
mariadb-admin --socket="$sock" -uroot ping >/dev/null 2>&1; echo "answers: $?"
runuser -u nobody -- mariadb-admin --socket="$sock" -uroot ping >/dev/null 2>&1; echo "answers another account: $?"
echo "the taken folder: $(stat -c '%U' "$taken")"
bash "$db" stop 2>&1
echo "stop: $?"
)sh";
    QProcess p;
    p.setProcessEnvironment(place.environment());
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("unshare"), {QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"), QStringLiteral("bash"),
                                        QStringLiteral("-c"), QString::fromLatin1(script), QStringLiteral("taken"), place.script, Work_Folder()});
    ASSERT_TRUE(p.waitForFinished(600000));
    const QString said = QString::fromUtf8(p.readAll());
    if (p.exitCode() == 2)
        GTEST_SKIP() << "no mount namespace of its own here: " << said.toStdString();
    for (const char *line : {"start: 0", "folder: root 700", "answers: 0", "the taken folder: nobody", "stop: 0"})
        EXPECT_TRUE(said.contains(QLatin1String(line))) << line << " not in\n" << said.toStdString();
    EXPECT_FALSE(said.contains(QLatin1String("answers another account: 0"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("socket: /tmp/velmora-%1/").arg(::geteuid()))) << said.toStdString();
    EXPECT_EQ(Servers_Of(place), QList<qint64>());
}

// A server's folder removed while it ran and made again at its path (a
// checkout deleted and cloned again there): the server of the removed copy
// still names the folder's settings and holds the port. A start took it
// for its own and waited five minutes for an answer on a socket that was
// gone. The books' server of a removed folder is left to its owner, who is
// told at once what to stop, and a start after that works; the tests'
// server of a removed copy is stopped and a new one started.
TEST_F(Db_Script, AServerOfAFolderRemovedWhileItRanIsToldOrStopped)
{
    ASSERT_NO_FATAL_FAILURE(Copy_Scripts(Deep_Checkout()));
    const Place place = Places()[1];
    Db(place, QStringLiteral("stop"));
    QDir(place.home).removeRecursively();
    const test::Script_Run first = Db(place, QStringLiteral("start"));
    ASSERT_EQ(first.exitCode, 0) << first.output.toStdString();
    const QList<qint64> removed = Servers_Of(place);
    ASSERT_EQ(removed.size(), 1);
    QDir(place.home).removeRecursively();

    const test::Script_Run told = Db(place, QStringLiteral("start"));
    ASSERT_TRUE(told.returned);
    EXPECT_EQ(told.exitCode, 1) << told.output.toStdString();
    EXPECT_LT(told.seconds, 10);
    EXPECT_TRUE(told.output.contains(QLatin1String("removed while its server ran"))) << told.output.toStdString();
    const QRegularExpressionMatch kill = QRegularExpression(QStringLiteral("\\(kill ([0-9 ]+)\\)")).match(told.output);
    ASSERT_TRUE(kill.hasMatch()) << told.output.toStdString();
    const QStringList named = kill.captured(1).split(' ', Qt::SkipEmptyParts);
    EXPECT_TRUE(named.contains(QString::number(removed.first()))) << told.output.toStdString();
    EXPECT_EQ(named.size(), 2) << "the server and its watch: " << told.output.toStdString();
    // As the firm is told.
    QProcess::execute(QStringLiteral("kill"), named);
    for (int i = 0; i < 300 && !Servers_Of(place).isEmpty(); ++i)
        QThread::msleep(100);
    ASSERT_EQ(Servers_Of(place), QList<qint64>());
    const test::Script_Run again = Db(place, QStringLiteral("start"));
    EXPECT_EQ(again.exitCode, 0) << again.output.toStdString();
    EXPECT_TRUE(Answers(place));
    EXPECT_EQ(Db(place, QStringLiteral("stop")).exitCode, 0);
    EXPECT_EQ(Servers_Of(place), QList<qint64>());
    EXPECT_EQ(Watches_Of(place), QList<qint64>());

    // The tests' server of the deep checkout, in its build folder.
    const QString testdb = Deep_Checkout() + QStringLiteral("/build/testdb");
    const auto tests_db = [&](const char *action) {
        return test::Run_As_Reading_Caller({QStringLiteral("bash"), place.script, QStringLiteral("--test"), QLatin1String(action)},
                                           place.environment(), 600);
    };
    const auto tests_servers = [&] {
        return Processes_With_Argument(QStringLiteral("--defaults-file=") + testdb + QStringLiteral("/my.cnf"), QStringLiteral("mariadbd"));
    };
    tests_db("stop");
    QDir(Deep_Checkout() + QStringLiteral("/build")).removeRecursively();
    const test::Script_Run testsFirst = tests_db("start");
    ASSERT_EQ(testsFirst.exitCode, 0) << testsFirst.output.toStdString();
    const QList<qint64> testsRemoved = tests_servers();
    ASSERT_EQ(testsRemoved.size(), 1);
    QDir(Deep_Checkout() + QStringLiteral("/build")).removeRecursively();
    const test::Script_Run testsAgain = tests_db("start");
    EXPECT_EQ(testsAgain.exitCode, 0) << testsAgain.output.toStdString();
    EXPECT_LT(testsAgain.seconds, 120);
    const QList<qint64> now = tests_servers();
    EXPECT_EQ(now.size(), 1) << List(now).toStdString();
    EXPECT_FALSE(now.contains(testsRemoved.first())) << "the removed copy's server still runs";
    EXPECT_EQ(tests_db("stop").exitCode, 0);
    EXPECT_EQ(tests_servers(), QList<qint64>());
}

// The account's checkout with a copy of this checkout's server scripts, its
// books' folder removed.
void Clerk_Checkout()
{
    ASSERT_NO_FATAL_FAILURE(Make_Clerk());
    const Place place = Clerk_Place();
    const QString checkout = QFileInfo(place.script).absolutePath() + QStringLiteral("/..");
    ASSERT_NO_FATAL_FAILURE(Copy_Scripts(QDir::cleanPath(checkout)));
    ASSERT_NO_FATAL_FAILURE(Give_To_Clerk(QDir::cleanPath(checkout)));
    QDir(place.home).removeRecursively();
}

// Run by an account other than root, scripts/db makes its books' server,
// makes the program's account on it and hands on its password
// (which logs in through the Connector), and stops it; scripts/db --test
// makes the tests' server with its account, which logs in with the
// password its file keeps. Each logs in to its own server as that system
// account, the administrator its socket lets in. They logged in as the
// server's root, whom the socket lets in for the system's root alone:
// "ERROR 1698 (28000): Access denied for user 'root'@'localhost'" and exit
// 1, no account made; and with the PATH a login gives such an account,
// without /usr/sbin, the server's program was not found, the server said
// to have "ended during its start".
TEST_F(Db_Script, AnAccountOtherThanRootRunsTheBooksAndTheTestsServer)
{
    ASSERT_NO_FATAL_FAILURE(Clerk_Checkout());
    const Place place = Clerk_Place();
    const test::Script_Run start = Clerk_Db(place, {QStringLiteral("start")});
    ASSERT_TRUE(start.returned);
    EXPECT_EQ(start.exitCode, 0) << start.output.toStdString();
    EXPECT_FALSE(start.output.contains(QLatin1String("ERROR"))) << start.output.toStdString();
    EXPECT_EQ(Clerk_Sql(place.server(), QStringLiteral("SELECT CURRENT_USER()")).output.trimmed(), Clerk_Name() + QStringLiteral("@localhost"));
    const test::Script_Run account = Clerk_Db(place, {QStringLiteral("account")});
    EXPECT_EQ(account.exitCode, 0) << account.output.toStdString();
    const QString password = account.descriptor3.trimmed();
    EXPECT_EQ(password.size(), 32) << account.output.toStdString();
    EXPECT_TRUE(Account_Login(password).startsWith(test::Program_Account() + '@'));
    const test::Script_Run stop = Clerk_Db(place, {QStringLiteral("stop")});
    EXPECT_EQ(stop.exitCode, 0) << stop.output.toStdString();
    EXPECT_EQ(Servers_Of(place), QList<qint64>());

    const QString testdb = QFileInfo(place.script).absolutePath() + QStringLiteral("/../build/testdb");
    const test::Script_Run tests = Clerk_Db(place, {QStringLiteral("--test")});
    ASSERT_TRUE(tests.returned);
    EXPECT_EQ(tests.exitCode, 0) << tests.output.toStdString();
    EXPECT_FALSE(tests.output.contains(QLatin1String("ERROR"))) << tests.output.toStdString();
    EXPECT_TRUE(Account_Login(File_Text(testdb + QStringLiteral("/password")).trimmed()).startsWith(test::Program_Account() + '@'));
    const test::Script_Run testsStop = Clerk_Db(place, {QStringLiteral("--test"), QStringLiteral("stop")});
    EXPECT_EQ(testsStop.exitCode, 0) << testsStop.output.toStdString();
    const QString testsSettings = QStringLiteral("--defaults-file=") + QDir::cleanPath(testdb) + QStringLiteral("/my.cnf");
    EXPECT_EQ(Processes_With_Argument(testsSettings, QStringLiteral("mariadbd")), QList<qint64>());
}

// A server's log may hold anything: a terminal's escapes, a mark that turns
// the line right to left, a line of a megabyte. scripts/db, scripts/db
// status and the start-failed file a workstation quotes show its lines as
// text: each control character and direction mark written out, each line
// cut at 300 characters saying so, at most ten of them. A stand-in for the
// server's program, first on the PATH, writes such lines into the server's
// log and ends, as a server that cannot start does. Before, they reached
// the terminal and the file as they were, the megabyte whole.
TEST_F(Db_Script, AServersLogLinesAreShownAsBoundedVisibleText)
{
    const Place place = Places().first();
    QProcessEnvironment env = place.environment();
    env.insert(QStringLiteral("VELMORA_DB_SUPERVISOR"), QStringLiteral("watch"));
    const auto Run = [&](const QProcessEnvironment &with, const QString &action) {
        return test::Run_As_Reading_Caller({QStringLiteral("bash"), place.script, action}, with, 600);
    };
    Run(env, QStringLiteral("stop"));
    QDir(place.home).removeRecursively();
    ASSERT_EQ(Run(env, QStringLiteral("start")).exitCode, 0);
    ASSERT_EQ(Run(env, QStringLiteral("stop")).exitCode, 0);

    const QString bin = Work_Folder() + QStringLiteral("/standin-bin");
    QDir(bin).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(bin));
    {
        QFile standIn(bin + QStringLiteral("/mariadbd"));
        ASSERT_TRUE(standIn.open(QIODevice::WriteOnly));
        standIn.write(R"sh(#!/bin/bash
for a in "$@"; do case "$a" in --defaults-file=*) cnf="${a#*=}" ;; esac; done
log="$(sed -n 's/^log-error=//p' "$cnf")"
{
  printf '2026-12-16 10:00:00 0 [ERROR] \e]0;taken\a\e[2J\e[31mthe screen cleared\e[0m and a bell\a\r\n'
  printf '2026-12-16 10:00:00 0 [ERROR] a name \xe2\x80\xaeturned about\xe2\x80\x8f and \xe2\x81\xa6isolated\xe2\x81\xa9, \xc2\x85 next line, \x7f\x08\n'
  printf '2026-12-16 10:00:00 0 [ERROR] a long line '
  head -c 1048576 /dev/zero | tr '\0' w
  printf '\n'
  for n in $(seq 1 14); do printf '2026-12-16 10:00:00 0 [ERROR] error %d of many\n' "$n"; done
  printf '2026-12-16 10:00:00 0 [ERROR] Aborting\n'
} >>"$log"
exit 1
)sh");
        standIn.setPermissions(standIn.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther);
    }
    QProcessEnvironment failing = env;
    failing.insert(QStringLiteral("PATH"), bin + ':' + env.value(QStringLiteral("PATH")));

    // Shown as text: no control character but the line's end, no direction
    // mark, no line longer than the bound with its note; the escapes and
    // marks written out, the long line's beginning there, cut.
    const auto Expect_Shown_As_Text = [](const QString &what, const QString &text, int maxLines) {
        SCOPED_TRACE(what.toStdString());
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            const bool control = (u < 0x20 && u != '\n') || (u >= 0x7F && u <= 0x9F);
            const bool direction = u == 0x61C || u == 0x200E || u == 0x200F || (u >= 0x2028 && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
            if (control || direction) {
                ADD_FAILURE() << "U+" << QString::number(u, 16).toStdString() << " shown as it is in:\n" << text.left(2000).toStdString();
                break;
            }
        }
        const QStringList lines = text.split('\n');
        for (const QString &line : lines)
            EXPECT_LE(line.size(), 500) << line.left(600).toStdString();
        EXPECT_LE(lines.size(), maxLines) << text.left(4000).toStdString();
        EXPECT_TRUE(text.contains(QLatin1String("\\x1B[2J\\x1B[31mthe screen cleared"))) << text.left(4000).toStdString();
        EXPECT_TRUE(text.contains(QLatin1String("a name \\u202Eturned about\\u200F and \\u2066isolated\\u2069, \\u0085 next line, \\x7F\\x08")))
            << text.left(4000).toStdString();
        EXPECT_TRUE(text.contains(QLatin1String("a long line wwwwwwwwww"))) << text.left(4000).toStdString();
        EXPECT_TRUE(text.contains(QLatin1String("the line holds"))) << "the long line is not said to be cut";
        EXPECT_LT(text.size(), 16000);
    };

    const test::Script_Run start = Run(failing, QStringLiteral("start"));
    ASSERT_TRUE(start.returned);
    EXPECT_EQ(start.exitCode, 1) << start.output.left(4000).toStdString();
    EXPECT_TRUE(start.output.contains(QLatin1String("cannot start; its log"))) << start.output.left(4000).toStdString();
    Expect_Shown_As_Text(QStringLiteral("scripts/db"), start.output, 20);

    const QString failed = place.server() + QStringLiteral("/start-failed");
    QElapsedTimer clock;
    clock.start();
    while (!QFileInfo::exists(failed) && clock.elapsed() < 60000)
        QThread::msleep(100);
    const QString kept = File_Text(failed);
    EXPECT_LE(kept.count(QLatin1String("reason=")), 10) << kept.left(4000).toStdString();
    Expect_Shown_As_Text(QStringLiteral("start-failed"), kept, 16);

    const test::Script_Run status = Run(env, QStringLiteral("status"));
    EXPECT_EQ(status.exitCode, 1) << status.output.left(4000).toStdString();
    EXPECT_TRUE(status.output.contains(QLatin1String("cannot start (since "))) << status.output.left(4000).toStdString();
    Expect_Shown_As_Text(QStringLiteral("scripts/db status"), status.output, 16);

    ASSERT_EQ(Run(env, QStringLiteral("stop")).exitCode, 0);
    EXPECT_EQ(Watches_Of(place), QList<qint64>());
    QDir(bin).removeRecursively();
}

// The books' data folder of a firm is never removed: a folder that holds a
// company year but not the server's own tables (copied or restored without
// its mysql folder), and one the account that runs scripts/db cannot read,
// are left as they are; scripts/db exits with 1 and it and scripts/db
// status say what is wrong and what to do. A new server is made only where
// there is no folder or an empty one, or where all there is is the
// script's own making of one that was cut short (its server's bootstrap
// killed). Run by an account other than root. Before, the first folder was
// removed and an empty server made in its place, exit 0; the second drew
// only rm's "Permission denied", and status then said "scripts/db starts
// it".
TEST_F(Db_Script, AFolderItCannotStartIsLeftAsItIsAndToldWhatToDo)
{
    ASSERT_NO_FATAL_FAILURE(Clerk_Checkout());
    const Place place = Clerk_Place();
    const QString data = place.server() + QStringLiteral("/data");
    // The folder's files and their contents.
    const auto Files = [&] {
        QStringList out;
        QDirIterator it(data, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            out << path.mid(data.size()) + ':' + QString::fromLatin1(File_Text(path).toUtf8().toHex());
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    const auto Put_Company_Year = [&] {
        ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/d0012026pravesta")));
        for (const QString &file : {QStringLiteral("/d0012026pravesta/db.opt"), QStringLiteral("/d0012026pravesta/Cr_Sub.frm"),
                                    QStringLiteral("/d0012026pravesta/Cr_Sub.ibd"), QStringLiteral("/ibdata1"), QStringLiteral("/ib_logfile0")}) {
            QFile f(data + file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("a firm's books: " + file.toUtf8());
        }
    };
    struct Case {
        const char *what;
        bool unreadable;
        QStringList told; // what is wrong, in the script's words
    };
    const Case cases[] = {
        {"a company year without the server's own tables", false,
         {QStringLiteral("d0012026pravesta"), QStringLiteral("but not the server's own tables (the folder mysql): a folder copied or restored without them"),
          QStringLiteral("mv %1 %1.kept").arg(data)}},
        {"a data folder the account cannot read", true,
         {QStringLiteral("and the account %1 cannot read it").arg(Clerk_Name()), QStringLiteral("chown -R %1: %2").arg(Clerk_Name(), data)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Clerk_Db(place, {QStringLiteral("stop")});
        QDir(place.home).removeRecursively();
        ASSERT_NO_FATAL_FAILURE(Put_Company_Year());
        ASSERT_NO_FATAL_FAILURE(Give_To_Clerk(place.home));
        const QStringList before = Files();
        ASSERT_FALSE(before.isEmpty());
        if (c.unreadable) {
            // Root's own (as CI runs the tests), or taken from its owner.
            if (As_Root())
                ASSERT_EQ(Run_Program(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("root:"), data}).exitCode, 0);
            ASSERT_EQ(Run_Program(QStringLiteral("chmod"), {As_Root() ? QStringLiteral("700") : QStringLiteral("000"), data}).exitCode, 0);
        }

        const test::Script_Run start = Clerk_Db(place, {QStringLiteral("start")});
        ASSERT_TRUE(start.returned);
        EXPECT_EQ(start.exitCode, 1) << start.output.toStdString();
        for (const QString &told : c.told)
            EXPECT_TRUE(start.output.contains(told)) << told.toStdString() << " in:\n" << start.output.toStdString();
        EXPECT_TRUE(start.output.contains(QLatin1String("Nothing was changed."))) << start.output.toStdString();
        EXPECT_FALSE(start.output.contains(QLatin1String("Permission denied"))) << start.output.toStdString();
        EXPECT_EQ(Servers_Of(place), QList<qint64>());
        EXPECT_EQ(Watches_Of(place), QList<qint64>());

        const test::Script_Run status = Clerk_Db(place, {QStringLiteral("status")});
        EXPECT_EQ(status.exitCode, 1) << status.output.toStdString();
        EXPECT_TRUE(status.output.contains(QStringLiteral("on port %1 cannot start: its data folder %2").arg(Port()).arg(data)))
            << status.output.toStdString();
        for (const QString &told : c.told)
            EXPECT_TRUE(status.output.contains(told)) << told.toStdString() << " in:\n" << status.output.toStdString();
        EXPECT_FALSE(status.output.contains(QLatin1String("scripts/db starts it"))) << status.output.toStdString();

        if (c.unreadable)
            ASSERT_EQ(Run_Program(QStringLiteral("chmod"), {QStringLiteral("700"), data}).exitCode, 0);
        EXPECT_EQ(Files(), before) << "the folder was changed";
    }

    // The script's own making cut short (its bootstrap server killed once
    // it has written the system tablespace) is made again by the next start.
    Clerk_Db(place, {QStringLiteral("stop")});
    QDir(place.home).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(place.home));
    ASSERT_NO_FATAL_FAILURE(Give_To_Clerk(place.home));
    auto making = std::async(std::launch::async, [&] { return Clerk_Db(place, {QStringLiteral("start")}); });
    bool killed = false;
    while (!killed && making.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        if (!QFileInfo::exists(data + QStringLiteral("/ibdata1")))
            continue;
        for (qint64 pid : Processes_With_Argument(QStringLiteral("--bootstrap"), QStringLiteral("mariadbd")))
            killed = ::kill(pid_t(pid), SIGKILL) == 0 || killed;
    }
    const test::Script_Run cut = making.get();
    if (!killed)
        GTEST_SKIP() << "the making ended before its bootstrap could be killed: " << cut.output.toStdString();
    EXPECT_NE(cut.exitCode, 0) << cut.output.toStdString();
    const test::Script_Run again = Clerk_Db(place, {QStringLiteral("start")});
    EXPECT_EQ(again.exitCode, 0) << again.output.toStdString();
    EXPECT_EQ(Clerk_Sql(place.server(), QStringLiteral("SELECT CURRENT_USER()")).output.trimmed(), Clerk_Name() + QStringLiteral("@localhost"));
    EXPECT_EQ(Clerk_Db(place, {QStringLiteral("stop")}).exitCode, 0);
}

// What a folder holds, for telling whether it was changed: each entry's
// path, owner, rights and contents' checksum (a link's target), links not
// followed.
QStringList Tree(const QString &top)
{
    QStringList out;
    const auto entry = [&](const QFileInfo &info) {
        QString what = info.isSymLink() ? QStringLiteral("link ") + info.symLinkTarget() : QStringLiteral("folder");
        if (!info.isSymLink() && !info.isDir()) {
            QFile f(info.filePath());
            QCryptographicHash hash(QCryptographicHash::Sha1);
            what = f.open(QIODevice::ReadOnly) && hash.addData(&f) ? QString::fromLatin1(hash.result().toHex()) : QStringLiteral("unreadable");
        }
        out << info.filePath().mid(top.size()) + ' ' + QString::number(info.ownerId()) + ' ' + QString::number(int(info.permissions()), 16) + ' ' + what;
    };
    entry(QFileInfo(top));
    QDirIterator it(top, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        entry(it.fileInfo());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A books' server is never started from a folder another account of the
// machine can write in, or owns: one that made server/ (open to everyone)
// before the owner's first start could put its own my.cnf there later (an
// init_file) and be let in with every right when the watch started the
// server from it. Each case is refused before anything is made or changed:
// scripts/db exits with 1 and it and scripts/db status say what is wrong,
// whose the folder is and what to do; no server starts. A VELMORA_HOME or
// server/ that is a file, root's copy, or one in a folder of root's, drew
// mkdir's own words, and status said "scripts/db starts it". Run by an
// account other than root; the cases of other accounts' folders as root
// only, which gives them.
TEST_F(Db_Script, AFolderAnotherAccountOwnsOrCanWriteIsRefusedAndNoServerIsStartedFromIt)
{
    ASSERT_NO_FATAL_FAILURE(Clerk_Checkout());
    const Place own = Clerk_Place();
    const QString home = own.home;
    const QString server = own.server();
    const auto Run = [](const QStringList &command) { ASSERT_EQ(Run_Program(command.first(), command.mid(1)).exitCode, 0) << command.join(' ').toStdString(); };
    const auto Write = [](const QString &path, const QByteArray &text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        f.write(text);
    };
    struct Case {
        const char *what;
        bool asRootOnly;
        QString home;                 // VELMORA_HOME
        std::function<void()> make;   // after home is made the account's
        QStringList told;
    };
    const QString nobody = QStringLiteral("nobody");
    const Case cases[] = {
        {"a server folder another account made, open to everyone", true, home,
         [&] {
             ASSERT_TRUE(QDir().mkpath(server));
             Run({QStringLiteral("chown"), nobody, server});
             Run({QStringLiteral("chmod"), QStringLiteral("777"), server});
         },
         {QStringLiteral("its folder %1 is the account nobody's (rights 777), not this account's (%2)").arg(server, Clerk_Name()),
          QStringLiteral("mv %1 %1.kept").arg(server)}},
        {"its own server folder where another account put a my.cnf while it was open to everyone", true, home,
         [&] {
             ASSERT_TRUE(QDir().mkpath(server));
             Give_To_Clerk(home);
             Run({QStringLiteral("chmod"), QStringLiteral("700"), server});
             Write(server + QStringLiteral("/my.cnf"), "[mysqld]\ninit_file=/tmp/another-accounts.sql\n");
             Run({QStringLiteral("chown"), nobody, server + QStringLiteral("/my.cnf")});
         },
         {QStringLiteral("its folder %1 holds what another account put there: my.cnf (the account nobody's)").arg(server),
          QStringLiteral("rm -rf -- my.cnf")}},
        {"a data folder of another account's", true, home,
         [&] {
             ASSERT_TRUE(QDir().mkpath(server + QStringLiteral("/data/mysql")));
             Give_To_Clerk(home);
             Run({QStringLiteral("chmod"), QStringLiteral("700"), server});
             Run({QStringLiteral("chown"), QStringLiteral("-R"), nobody, server + QStringLiteral("/data")});
         },
         {QStringLiteral("its data folder %1/data is the account nobody's").arg(server)}},
        {"a VELMORA_HOME of root's", true, home,
         [&] {
             Run({QStringLiteral("chown"), QStringLiteral("root:"), home});
             Run({QStringLiteral("chmod"), QStringLiteral("755"), home});
         },
         {QStringLiteral("its books' folder (VELMORA_HOME) %1 is root's (rights 755), not this account's (%2)").arg(home, Clerk_Name()),
          QStringLiteral("chown -R %1: %2").arg(Clerk_Name(), home)}},
        {"a VELMORA_HOME in a folder of root's", true, home + QStringLiteral("/root-only/velmora"),
         [&] {
             ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/root-only")));
             Run({QStringLiteral("chown"), QStringLiteral("root:"), home + QStringLiteral("/root-only")});
             Run({QStringLiteral("chmod"), QStringLiteral("755"), home + QStringLiteral("/root-only")});
         },
         {QStringLiteral("its books' folder (VELMORA_HOME) %1/root-only/velmora cannot be made: this account (%2) may not make folders in %1/root-only")
              .arg(home, Clerk_Name()),
          QStringLiteral("install -d -o %1 -m 700 %2/root-only/velmora").arg(Clerk_Name(), home)}},
        {"a VELMORA_HOME other accounts can write in", false, home,
         [&] { Run({QStringLiteral("chmod"), QStringLiteral("777"), home}); },
         {QStringLiteral("other accounts of the machine can write in its books' folder (VELMORA_HOME) %1 (rights 777").arg(home),
          QStringLiteral("chmod 700 %1").arg(home)}},
        {"a VELMORA_HOME that is a file", false, home + QStringLiteral("/a-file"),
         [&] { Write(home + QStringLiteral("/a-file"), "not a folder"); },
         {QStringLiteral("its books' folder (VELMORA_HOME) %1/a-file is no folder").arg(home), QStringLiteral("mv %1/a-file %1/a-file.kept").arg(home)}},
        {"a server folder that is a file", false, home,
         [&] { Write(server, "not a folder"); },
         {QStringLiteral("its folder %1 is no folder").arg(server), QStringLiteral("mv %1 %1.kept").arg(server)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.asRootOnly && !As_Root())
            continue;
        Clerk_Db(own, {QStringLiteral("stop")});
        QDir(home).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(home));
        ASSERT_NO_FATAL_FAILURE(Give_To_Clerk(home));
        ASSERT_NO_FATAL_FAILURE(c.make());
        const Place place{c.what, own.script, c.home};
        const QStringList before = Tree(home);

        const test::Script_Run start = Clerk_Db(place, {QStringLiteral("start")});
        ASSERT_TRUE(start.returned);
        EXPECT_EQ(start.exitCode, 1) << start.output.toStdString();
        EXPECT_TRUE(start.output.contains(QStringLiteral("on port %1 cannot start: ").arg(Port()))) << start.output.toStdString();
        for (const QString &told : c.told + QStringList{QStringLiteral("Nothing")})
            EXPECT_TRUE(start.output.contains(told)) << told.toStdString() << " in:\n" << start.output.toStdString();
        for (const char *raw : {"mkdir:", "Permission denied", "cannot create"})
            EXPECT_FALSE(start.output.contains(QLatin1String(raw))) << start.output.toStdString();
        EXPECT_EQ(Servers_Of(place), QList<qint64>());
        EXPECT_EQ(Processes_With_Argument(QStringLiteral("--defaults-file=") + server + QStringLiteral("/my.cnf")), QList<qint64>());

        const test::Script_Run status = Clerk_Db(place, {QStringLiteral("status")});
        EXPECT_EQ(status.exitCode, 1) << status.output.toStdString();
        EXPECT_TRUE(status.output.contains(QStringLiteral("on port %1 cannot start: ").arg(Port()) + c.told.first().section(' ', 0, 2)))
            << status.output.toStdString();
        for (const QString &told : c.told)
            EXPECT_TRUE(status.output.contains(told)) << told.toStdString() << " in:\n" << status.output.toStdString();
        EXPECT_FALSE(status.output.contains(QLatin1String("scripts/db starts it"))) << status.output.toStdString();
        EXPECT_EQ(Tree(home).join('\n').toStdString(), before.join('\n').toStdString()) << "the folder was changed";
    }

    // The account's own server folder left open to everyone, with nothing
    // of another account's in it, is made its owner's alone and started.
    Clerk_Db(own, {QStringLiteral("stop")});
    QDir(home).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(server));
    ASSERT_NO_FATAL_FAILURE(Give_To_Clerk(home));
    ASSERT_NO_FATAL_FAILURE(Run({QStringLiteral("chmod"), QStringLiteral("777"), server}));
    const test::Script_Run start = Clerk_Db(own, {QStringLiteral("start")});
    EXPECT_EQ(start.exitCode, 0) << start.output.toStdString();
    EXPECT_TRUE(start.output.contains(QStringLiteral("other accounts could write in %1; it is this account's alone now").arg(server)))
        << start.output.toStdString();
    EXPECT_EQ(QFileInfo(server).permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther | QFileDevice::ReadOther), QFileDevice::Permissions());
    EXPECT_EQ(QFileInfo(server + QStringLiteral("/my.cnf")).permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther), QFileDevice::Permissions());
    EXPECT_TRUE(Answers(own));
    EXPECT_EQ(Clerk_Db(own, {QStringLiteral("stop")}).exitCode, 0);
}

// The watch starts a server that stopped unasked again only from settings
// no other account can write: my.cnf made writable by everyone, the server
// killed, the watch notes why it starts none, scripts/db status says so,
// and the next scripts/db writes the file anew, its owner's alone, and the
// server starts. Before, the watch started it from whatever the file said.
TEST_F(Db_Script, TheWatchStartsNoServerFromSettingsAnotherAccountCanWrite)
{
    const Place place = Places().first();
    QProcessEnvironment env = place.environment();
    env.insert(QStringLiteral("VELMORA_DB_SUPERVISOR"), QStringLiteral("watch"));
    const auto Run = [&](const QString &action) { return test::Run_As_Reading_Caller({QStringLiteral("bash"), place.script, action}, env, 600); };
    Run(QStringLiteral("stop"));
    QDir(place.home).removeRecursively();
    ASSERT_EQ(Run(QStringLiteral("start")).exitCode, 0);
    const QList<qint64> servers = Servers_Of(place);
    ASSERT_EQ(servers.size(), 1);
    const QString cnf = place.server() + QStringLiteral("/my.cnf");
    ASSERT_TRUE(QFile::setPermissions(cnf, QFile::permissions(cnf) | QFileDevice::WriteOther | QFileDevice::ReadOther));
    const qint64 logFrom = Log_Size(place);
    ::kill(pid_t(servers.first()), SIGKILL);
    const QString refused = QStringLiteral("db watch: the server is not started: other accounts of the machine can write its settings file %1").arg(cnf);
    QElapsedTimer clock;
    clock.start();
    while (!Log_From(place, logFrom).contains(refused) && clock.elapsed() < 60000)
        QThread::msleep(100);
    EXPECT_TRUE(Log_From(place, logFrom).contains(refused)) << Log_From(place, logFrom).toStdString();
    EXPECT_EQ(Servers_Of(place), QList<qint64>()) << "started from settings others can write";
    EXPECT_FALSE(Watches_Of(place).isEmpty());
    const test::Script_Run status = Run(QStringLiteral("status"));
    EXPECT_EQ(status.exitCode, 1) << status.output.toStdString();
    EXPECT_TRUE(status.output.contains(QStringLiteral("cannot start: other accounts of the machine can write its settings file %1").arg(cnf)))
        << status.output.toStdString();

    const test::Script_Run again = Run(QStringLiteral("start"));
    EXPECT_EQ(again.exitCode, 0) << again.output.toStdString();
    EXPECT_EQ(QFileInfo(cnf).permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther | QFileDevice::ReadOther), QFileDevice::Permissions());
    EXPECT_TRUE(Answers(place));
    EXPECT_EQ(Run(QStringLiteral("stop")).exitCode, 0);
}

// A making mark (server/data-being-made) left beside a whole data folder,
// its making long ended, is taken away and the server started, books and
// the server's own accounts as they were: with a company year in it the
// start was refused with advice to restore a backup; without one, the
// folder's server tables were made anew, its accounts lost.
TEST_F(Db_Script, AStaleMakingMarkBesideAWholeDataFolderIsRemovedAndTheServerStarts)
{
    const Place place = Places().first();
    Db(place, QStringLiteral("stop"));
    QDir(place.home).removeRecursively();
    const QString mark = place.server() + QStringLiteral("/data-being-made");
    const auto Sql = [&](const QString &sql) {
        return Run_Program(QStringLiteral("mariadb"), {QStringLiteral("--defaults-file=") + place.server() + QStringLiteral("/my.cnf"), QStringLiteral("-N"),
                                                       QStringLiteral("-e"), sql});
    };
    for (const bool companyYear : {true, false}) {
        SCOPED_TRACE(companyYear ? "beside a company year" : "beside the server's own tables alone");
        ASSERT_EQ(Db(place, QStringLiteral("start")).exitCode, 0);
        ASSERT_EQ(Sql(QStringLiteral("CREATE USER IF NOT EXISTS 'kept'@'localhost'")).exitCode, 0);
        if (companyYear)
            ASSERT_EQ(Sql(QStringLiteral("CREATE DATABASE IF NOT EXISTS d0012026pravesta")).exitCode, 0);
        else
            ASSERT_EQ(Sql(QStringLiteral("DROP DATABASE IF EXISTS d0012026pravesta")).exitCode, 0);
        ASSERT_EQ(Db(place, QStringLiteral("stop")).exitCode, 0);
        {
            QFile f(mark);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("making since 2026-04-01 10:00:00\n");
        }
        const test::Script_Run start = Db(place, QStringLiteral("start"));
        EXPECT_EQ(start.exitCode, 0) << start.output.toStdString();
        EXPECT_TRUE(start.output.contains(QStringLiteral("%1 was left over from a making of %2/data that had ended").arg(mark, place.server())))
            << start.output.toStdString();
        EXPECT_FALSE(QFileInfo::exists(mark));
        EXPECT_EQ(Sql(QStringLiteral("SELECT COUNT(*) FROM mysql.user WHERE User = 'kept'")).output.trimmed(), QStringLiteral("1"));
        EXPECT_EQ(Sql(QStringLiteral("SHOW DATABASES LIKE 'd0012026pravesta'")).output.trimmed(),
                  companyYear ? QStringLiteral("d0012026pravesta") : QString());
        ASSERT_EQ(Db(place, QStringLiteral("stop")).exitCode, 0);
    }
}

// A server of another start (started by hand, from settings of its own)
// that holds the data folder's files keeps scripts/db stop waiting a
// minute at most, by the clock, whatever it holds open; then the script
// says whose server it is: its pid, its account and its command. The wait
// counted 600 tries, each reading the name of the process once for every
// file it held open: still waiting after 17 minutes. A stand-in named
// mariadbd holds the system tablespace open 1500 times.
TEST_F(Db_Script, AServerOfAnotherStartHoldingTheDataIsNamedAfterAMinute)
{
    const Place place = Places().first();
    Db(place, QStringLiteral("stop"));
    QDir(place.home).removeRecursively();
    ASSERT_EQ(Db(place, QStringLiteral("start")).exitCode, 0);
    ASSERT_EQ(Db(place, QStringLiteral("stop")).exitCode, 0);
    const QString bin = Work_Folder() + QStringLiteral("/holder-bin");
    QDir(bin).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString standIn = bin + QStringLiteral("/mariadbd");
    ASSERT_TRUE(QFile::link(QStringLiteral("/bin/sleep"), standIn));
    QProcess holder;
    holder.start(QStringLiteral("bash"), {QStringLiteral("-c"),
                                          QStringLiteral("ulimit -n 4096 || exit 2; for i in $(seq 10 1510); do eval \"exec $i<\\\"$1\\\"\"; done; exec \"$2\" 900"),
                                          QStringLiteral("holder"), place.server() + QStringLiteral("/data/ibdata1"), standIn});
    ASSERT_TRUE(holder.waitForStarted());
    struct Release {
        QProcess &process;
        ~Release()
        {
            process.kill();
            process.waitForFinished();
        }
    } release{holder};
    const qint64 pid = holder.processId();
    QElapsedTimer clock;
    clock.start();
    while (File_Text(QStringLiteral("/proc/%1/comm").arg(pid)).trimmed() != QLatin1String("mariadbd") && clock.elapsed() < 30000)
        QThread::msleep(50);
    ASSERT_EQ(File_Text(QStringLiteral("/proc/%1/comm").arg(pid)).trimmed(), QStringLiteral("mariadbd")) << holder.readAllStandardError().toStdString();

    const test::Script_Run stop = Db(place, QStringLiteral("stop"));
    ASSERT_TRUE(stop.returned);
    EXPECT_EQ(stop.exitCode, 1) << stop.output.toStdString();
    EXPECT_LT(stop.seconds, 150) << stop.output.toStdString();
    const QString me = QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
    EXPECT_TRUE(stop.output.contains(QStringLiteral("a minute on, the files of %1/data are still held by a server: pid %2 (the account %3: %4 900)")
                                         .arg(place.server())
                                         .arg(pid)
                                         .arg(me, standIn)))
        << stop.output.toStdString();
    EXPECT_TRUE(stop.output.contains(QStringLiteral("(kill %1)").arg(pid))) << stop.output.toStdString();
    std::printf("a stop beside another start's server holding 1500 files: told after %.1f s\n", stop.seconds);
    QDir(bin).removeRecursively();
}

// What another account's program calls itself, and what start-failed
// holds, are shown as text: the name of the program holding the port (as
// root, which sees every account's) with a terminal's escapes in it, and
// start-failed's date and count, which scripts/db status printed as they
// were.
TEST_F(Db_Script, AnotherAccountsProgramNameAndTheStartFailedFieldsAreShownAsText)
{
    const Place place = Places().first();
    QProcessEnvironment env = place.environment();
    env.insert(QStringLiteral("VELMORA_DB_SUPERVISOR"), QStringLiteral("watch"));
    const auto Run = [&](const QString &action) { return test::Run_As_Reading_Caller({QStringLiteral("bash"), place.script, action}, env, 600); };
    const auto Expect_Text = [](const QString &text) {
        for (const QChar c : text)
            if ((c.unicode() < 0x20 && c != '\n') || (c.unicode() >= 0x7F && c.unicode() <= 0x9F)) {
                ADD_FAILURE() << "U+" << QString::number(c.unicode(), 16).toStdString() << " shown as it is in:\n" << text.toStdString();
                return;
            }
    };
    Run(QStringLiteral("stop"));
    QDir(place.home).removeRecursively();
    ASSERT_EQ(Run(QStringLiteral("start")).exitCode, 0);
    ASSERT_EQ(Run(QStringLiteral("stop")).exitCode, 0);

    {
        QFile f(place.server() + QStringLiteral("/start-failed"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("port=" + QByteArray::number(Port()) + "\nsince=\x1b[2J2026-12-16 \xc2\x9b" "10:00\ntries=\x1b]0;taken\x07" "3\nreason=a reason\n");
    }
    const test::Script_Run status = Run(QStringLiteral("status"));
    EXPECT_EQ(status.exitCode, 1) << status.output.toStdString();
    EXPECT_TRUE(status.output.contains(QLatin1String("cannot start (since \\x1B[2J2026-12-16 \\u009B10:00, \\x1B]0;taken\\x073 tries)")))
        << status.output.toStdString();
    Expect_Text(status.output);
    QFile::remove(place.server() + QStringLiteral("/start-failed"));

    if (!As_Root())
        return;
    const Nobodys_Program listener(
        {QStringLiteral("perl"), QStringLiteral("-MIO::Socket::INET"), QStringLiteral("-e"),
         QStringLiteral("$0 = \"\\e]0;owned\\a\\e[2Jx\"; $| = 1; my $socket = IO::Socket::INET->new(LocalAddr => '127.0.0.1', "
                        "LocalPort => $ARGV[0], Listen => 5, ReuseAddr => 1) or die \"$!\\n\"; print \"listening $$\\n\"; sleep 600"),
         QString::number(Port())});
    const qint64 listenerPid = listener.pid;
    ASSERT_TRUE(listener.said.startsWith(QLatin1String("listening ")) && listenerPid > 0) << listener.said.toStdString();
    const test::Script_Run start = Run(QStringLiteral("start"));
    EXPECT_EQ(start.exitCode, 1) << start.output.toStdString();
    EXPECT_TRUE(start.output.contains(QStringLiteral("port %1 is taken by \\x1B]0;owned\\x07\\x1B[2Jx (pid %2)").arg(Port()).arg(listenerPid)))
        << start.output.toStdString();
    Expect_Text(start.output);
    EXPECT_EQ(Run(QStringLiteral("stop")).exitCode, 0);
}

// A stop issued at any moment of a start, 0.1 s to 0.5 s after it was
// issued, ends the server and its watch, twenty times in a row: whether the
// start already had its turn (the stop waits for it and stops what it
// started) or had not yet reached it, as on a busy machine, where a start
// takes a moment before its first step (every other time here it is issued
// 0.6 s late): then it starts nothing and says why, and the stop stands.
// Before, such a stop took the turn first, found nothing to stop and
// returned, and the start then started the server and its watch (3 of 25
// stops issued 0.2-0.4 s into a start on a loaded machine).
TEST_F(Db_Script, AStopIssuedAtAnyMomentOfAStartEndsTheServerAndItsWatch)
{
    const Place place = Places().first();
    Db(place, QStringLiteral("stop"));
    QDir(place.home).removeRecursively();
    int started = 0;
    int overtaken = 0;
    for (int run = 0; run < 20 && !HasFailure(); ++run) {
        const int after = 100 + run * 400 / 19;
        const bool busy = run % 2 == 1;
        SCOPED_TRACE(QStringLiteral("a stop %1 ms into a start%2").arg(after).arg(busy ? QStringLiteral(" that reaches its first step late") : QString()).toStdString());
        const QStringList command = busy ? QStringList{QStringLiteral("bash"), QStringLiteral("-c"), QStringLiteral("sleep 0.6; exec bash \"$0\" start"), place.script}
                                         : QStringList{QStringLiteral("bash"), place.script, QStringLiteral("start")};
        QElapsedTimer clock;
        clock.start();
        auto start = std::async(std::launch::async, [&] { return test::Run_As_Reading_Caller(command, place.environment(), 600); });
        QThread::msleep(qMax<qint64>(0, after - clock.elapsed()));
        const test::Script_Run stop = Db(place, QStringLiteral("stop"));
        const test::Script_Run began = start.get();
        ASSERT_TRUE(began.returned && stop.returned);
        EXPECT_EQ(stop.exitCode, 0) << stop.output.toStdString();
        if (began.exitCode == 0) {
            ++started;
        } else {
            ++overtaken;
            EXPECT_TRUE(began.output.contains(QLatin1String("was not started: scripts/db stop was issued after this start began")))
                << began.output.toStdString();
        }
        EXPECT_EQ(Servers_Of(place), QList<qint64>()) << "a server runs after the stop: " << began.output.toStdString() << stop.output.toStdString();
        EXPECT_EQ(Watches_Of(place), QList<qint64>()) << "a watch runs after the stop: " << began.output.toStdString() << stop.output.toStdString();
        EXPECT_FALSE(Answers(place));
    }
    std::printf("20 stops issued 0.1-0.5 s into a start: %d starts had begun their work and were stopped after it, %d were overtaken and started nothing\n",
                started, overtaken);
}

// A workstation whose address made connections that broke off before
// their login (a port scan, logins cut off by a flaky network; behind a
// router, any machine of the office) still logs in: 101 of them shut the
// address out ("Host ... is blocked", 1129) until someone ran
// mariadb-admin flush-hosts. On the books' server and the tests' server,
// from 127.0.0.2 (the server never counts 127.0.0.1 itself).
TEST_F(Db_Script, ConnectionsThatBreakOffBeforeTheirLoginShutNoAddressOut)
{
    ASSERT_NO_FATAL_FAILURE(Clerk_Checkout());
    const Place place = Clerk_Place();
    const QString testdb = QDir::cleanPath(QFileInfo(place.script).absolutePath() + QStringLiteral("/../build/testdb"));
    const struct {
        const char *what;
        QStringList mode;
        QString folder;
    } servers[] = {{"the books' server", {}, place.server()}, {"the tests' server", {QStringLiteral("--test")}, testdb}};
    for (const auto &server : servers) {
        SCOPED_TRACE(server.what);
        const test::Script_Run start = Clerk_Db(place, server.mode + QStringList{QStringLiteral("start")});
        ASSERT_EQ(start.exitCode, 0) << start.output.toStdString();
        const Ran made = Clerk_Sql(server.folder, QStringLiteral("CREATE OR REPLACE USER 'desk'@'127.0.0.2' IDENTIFIED BY 'desk-password'"));
        ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();
        ASSERT_EQ(test::Login_From("127.0.0.2", Port(), QStringLiteral("desk"), QStringLiteral("desk-password")).toStdString(), std::string());
        ASSERT_TRUE(test::Break_Off_Logins("127.0.0.2", Port(), 101));
        EXPECT_EQ(test::Login_From("127.0.0.2", Port(), QStringLiteral("desk"), QStringLiteral("desk-password")).toStdString(), std::string());
        EXPECT_EQ(Clerk_Db(place, server.mode + QStringList{QStringLiteral("stop")}).exitCode, 0);
    }
}

// A books' server whose administrator cannot log in through its socket
// (its login changed to a password, or the account locked alone) or lacks
// its rights (and the right to let others act as it) is given them back by
// the next start, which says so in its own words alone: the client's
// "ERROR 1045" or "ERROR 1142", with the statement it ran, stood in about
// one start of five, from a second login that raced the first one's
// statements; a locked account was not given back at all ("ERROR 4151"
// four times, rc 1). Eight times, by turns.
TEST_F(Db_Script, AnAdministratorGivenBackItsLoginAndRightsIsToldInTheScriptsOwnWords)
{
    ASSERT_NO_FATAL_FAILURE(Clerk_Checkout());
    const Place place = Clerk_Place();
    const test::Script_Run first = Clerk_Db(place, {QStringLiteral("start")});
    ASSERT_EQ(first.exitCode, 0) << first.output.toStdString();
    const QString admin = QStringLiteral("'%1'@'localhost'").arg(Clerk_Name());
    const QString takenAway[] = {
        QStringLiteral("ALTER USER %1 IDENTIFIED BY 'not-its-socket'").arg(admin),
        QStringLiteral("REVOKE ALL PRIVILEGES, GRANT OPTION FROM %1").arg(admin),
        QStringLiteral("DELETE FROM mysql.proxies_priv WHERE User = '%1'; FLUSH PRIVILEGES; REVOKE ALL PRIVILEGES, GRANT OPTION FROM %2")
            .arg(Clerk_Name(), admin),
        QStringLiteral("ALTER USER %1 ACCOUNT LOCK").arg(admin),
    };
    for (int round = 0; round < 8; ++round) {
        const QString &statement = takenAway[round % std::size(takenAway)];
        SCOPED_TRACE(statement.toStdString());
        const Ran taken = Clerk_Sql(place.server(), statement);
        ASSERT_EQ(taken.exitCode, 0) << taken.output.toStdString();
        const test::Script_Run start = Clerk_Db(place, {QStringLiteral("start")});
        ASSERT_TRUE(start.returned);
        EXPECT_EQ(start.exitCode, 0) << start.output.toStdString();
        EXPECT_TRUE(start.output.contains(QLatin1String("It is given back its login and its rights now"))) << start.output.toStdString();
        for (const char *stray : {"ERROR", "GRANT ", "FLUSH"})
            EXPECT_FALSE(start.output.contains(QLatin1String(stray))) << stray << " in " << start.output.toStdString();
        EXPECT_EQ(Clerk_Sql(place.server(), QStringLiteral("SELECT CURRENT_USER(), COUNT(*) > 0 FROM mysql.global_priv")).output.trimmed(),
                  Clerk_Name() + QStringLiteral("@localhost\t1"));
        EXPECT_EQ(Clerk_Sql(place.server(), QStringLiteral("SELECT COUNT(*) FROM mysql.proxies_priv WHERE User = '%1' AND Host = 'localhost' AND With_grant = 1").arg(Clerk_Name()))
                      .output.trimmed(),
                  QStringLiteral("1"));
    }
    EXPECT_EQ(Clerk_Db(place, {QStringLiteral("stop")}).exitCode, 0);
}

// One test at a time on this machine holds it: the system account named
// velmora is one for the whole machine, whichever checkout's tests make it.
class Machine_Lock {
public:
    explicit Machine_Lock(const char *path) : m_fd(::open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
    }
    ~Machine_Lock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Machine_Lock(const Machine_Lock &) = delete;
    Machine_Lock &operator=(const Machine_Lock &) = delete;

private:
    int m_fd;
};

// The system account may bear any name the server takes, the program's own
// among them: mariadb-install-db makes the server's administrator under the
// account's name, velmora@localhost, which scripts/db took for an older
// version's program account, stripped of its rights and locked. The first
// start said so and returned 0; scripts/db account and every later start
// failed with 1045, and only the system's root got in. Run by a system
// account named velmora (made for the test, as root only): the books'
// server made, its program's account given a password and logged in to, a
// second start, the tests' server and the replicated pair. Each returns 0,
// its administrator still logs in through the socket and the program's
// account through TCP.
TEST_F(Db_Script, AnAccountNamedVelmoraRunsEveryServerAndKeepsItsAdministrator)
{
    if (!As_Root())
        GTEST_SKIP() << "an account named velmora is made as root only";
    const Machine_Lock machine("/run/lock/velmora-account-test.lock");
    const System_Account velmora{QStringLiteral("velmora"), Work_Folder() + QStringLiteral("/velmora")};
    const char *const mark = "made by the velmora tests";
    const Ran existing = Run_Program(QStringLiteral("getent"), {QStringLiteral("passwd"), velmora.name});
    if (existing.exitCode == 0 && existing.output.section(':', 4, 4) != QLatin1String(mark))
        GTEST_SKIP() << "this machine has an account velmora of its own: " << existing.output.toStdString();
    ASSERT_NO_FATAL_FAILURE(Make_Account(velmora, QLatin1String(mark)));
    const QString checkout = velmora.home + QStringLiteral("/checkout");
    ASSERT_NO_FATAL_FAILURE(Copy_Scripts_And_Pair(checkout));
    ASSERT_NO_FATAL_FAILURE(Give_To(velmora, checkout));
    const Place place{"velmora's checkout", checkout + QStringLiteral("/scripts/db"), velmora.home + QStringLiteral("/books")};
    const QString pairHome = velmora.home + QStringLiteral("/pairs");
    const QStringList pairPorts = {QStringLiteral("VELMORA_PRIMARY_PORT=%1").arg(Port()), QStringLiteral("VELMORA_REPLICA_PORT=%1").arg(Port() + 2),
                                   QStringLiteral("VELMORA_REPLICA_HOME=") + pairHome};
    const auto pair = [&](const char *action) {
        return test::Run_As_Reading_Caller(As_Account(velmora, {QStringLiteral("bash"), checkout + QStringLiteral("/scripts/replica"), QLatin1String(action)},
                                                      pairPorts),
                                           QProcessEnvironment::systemEnvironment(), 600);
    };
    // Whatever the test leaves running goes with the account.
    struct Cleanup {
        std::function<void()> run;
        ~Cleanup() { run(); }
    } cleanup{[&] {
        Account_Db(velmora, place, {QStringLiteral("stop")});
        Account_Db(velmora, place, {QStringLiteral("--test"), QStringLiteral("stop")});
        pair("stop");
        Remove_Account(velmora);
    }};
    const auto administrator = [&](const QString &folder) {
        return Account_Sql(velmora, folder, QStringLiteral("SELECT CURRENT_USER()")).output.trimmed().toStdString();
    };
    const std::string admin = "velmora@localhost";
    // The program's account logged in as, whichever of its hosts the server
    // names the connection's.
    const std::string program = test::Program_Account().toStdString();
    const auto logged_in = [](const QString &account) { return account.section('@', 0, 0).toStdString(); };

    const test::Script_Run first = Account_Db(velmora, place, {QStringLiteral("start")});
    ASSERT_TRUE(first.returned);
    EXPECT_EQ(first.exitCode, 0) << first.output.toStdString();
    EXPECT_FALSE(first.output.contains(QLatin1String("lost its rights"))) << first.output.toStdString();
    EXPECT_EQ(administrator(place.server()), admin);
    const test::Script_Run account = Account_Db(velmora, place, {QStringLiteral("account")});
    EXPECT_EQ(account.exitCode, 0) << account.output.toStdString();
    const QString password = account.descriptor3.trimmed();
    EXPECT_EQ(password.size(), 32) << account.output.toStdString();
    EXPECT_EQ(logged_in(Account_Login(password)), program);
    const test::Script_Run second = Account_Db(velmora, place, {QStringLiteral("start")});
    EXPECT_EQ(second.exitCode, 0) << second.output.toStdString();
    EXPECT_FALSE(second.output.contains(QLatin1String("ERROR"))) << second.output.toStdString();
    EXPECT_EQ(administrator(place.server()), admin);
    EXPECT_EQ(logged_in(Account_Login(password)), program);
    EXPECT_EQ(Account_Db(velmora, place, {QStringLiteral("stop")}).exitCode, 0);
    EXPECT_EQ(Servers_Of(place), QList<qint64>());

    const QString testdb = checkout + QStringLiteral("/build/testdb");
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const test::Script_Run tests = Account_Db(velmora, place, {QStringLiteral("--test")});
        ASSERT_TRUE(tests.returned);
        EXPECT_EQ(tests.exitCode, 0) << tests.output.toStdString();
        EXPECT_FALSE(tests.output.contains(QLatin1String("ERROR"))) << tests.output.toStdString();
        EXPECT_EQ(administrator(testdb), admin);
        EXPECT_EQ(logged_in(Account_Login(File_Text(testdb + QStringLiteral("/password")).trimmed())), program);
    }
    EXPECT_EQ(Account_Db(velmora, place, {QStringLiteral("--test"), QStringLiteral("stop")}).exitCode, 0);

    const test::Script_Run started = pair("start");
    ASSERT_TRUE(started.returned);
    EXPECT_EQ(started.exitCode, 0) << started.output.toStdString();
    const QString pairFolder = pairHome + QStringLiteral("/replica-%1").arg(Port());
    EXPECT_EQ(administrator(pairFolder + QStringLiteral("/one")), admin);
    EXPECT_EQ(administrator(pairFolder + QStringLiteral("/two")), admin);
    const QString pairPassword = File_Text(pairFolder + QStringLiteral("/password")).trimmed();
    for (const int port : {Port(), Port() + 2})
        EXPECT_EQ(logged_in(Account_Login(pairPassword, port)), program) << port;
    EXPECT_EQ(pair("stop").exitCode, 0);
}

// A system account whose name the server cannot take for its
// administrator's (mariadb-install-db writes it between quotes into a
// statement, the settings file takes "#" for a comment, a letter outside
// ASCII does not match the socket's login) is refused by name by each
// script before it makes anything: a quote in the name made the server's
// making fail with the install's words, a letter outside ASCII a server
// whose administrator could never log in. As root only: the accounts are
// made for the test.
TEST_F(Db_Script, AnAccountWhoseNameTheServerCannotTakeIsRefusedBeforeAnythingIsMade)
{
    if (!As_Root())
        GTEST_SKIP() << "the accounts are made as root only";
    const char *const names[] = {"o'brien", "back\\slash", "a#b", "a b", "d\xc3\xa9v"};
    int number = 0;
    for (const char *raw : names) {
        const QString name = QString::fromUtf8(raw);
        SCOPED_TRACE(name.toStdString());
        const System_Account account{name, Work_Folder() + QStringLiteral("/named-%1").arg(++number)};
        Run_Program(QStringLiteral("userdel"), {QStringLiteral("--remove"), name});
        const Ran added = Run_Program(QStringLiteral("useradd"), {QStringLiteral("--badname"), QStringLiteral("--create-home"), QStringLiteral("--home-dir"),
                                                                  account.home, QStringLiteral("--shell"), QStringLiteral("/bin/bash"), name});
        if (added.exitCode != 0) {
            std::printf("no account %s on this machine: %s", raw, qPrintable(added.output));
            continue;
        }
        const QString checkout = account.home + QStringLiteral("/checkout");
        ASSERT_NO_FATAL_FAILURE(Copy_Scripts_And_Pair(checkout));
        ASSERT_NO_FATAL_FAILURE(Give_To(account, checkout));
        const QStringList variables = {QStringLiteral("VELMORA_HOME=") + account.home + QStringLiteral("/books"),
                                       QStringLiteral("VELMORA_DB_PORT=%1").arg(Port()), QStringLiteral("VELMORA_PRIMARY_PORT=%1").arg(Port()),
                                       QStringLiteral("VELMORA_REPLICA_PORT=%1").arg(Port() + 2)};
        const QString said = QStringLiteral("the system account \"%1\" cannot run a server of its own").arg(name);
        for (const QStringList &command : {QStringList{QStringLiteral("scripts/db")}, QStringList{QStringLiteral("scripts/db"), QStringLiteral("--test")},
                                           QStringList{QStringLiteral("scripts/db"), QStringLiteral("account")},
                                           QStringList{QStringLiteral("scripts/replica"), QStringLiteral("start")}}) {
            SCOPED_TRACE(command.join(' ').toStdString());
            const test::Script_Run run = test::Run_As_Reading_Caller(
                As_Account(account, QStringList{QStringLiteral("bash"), checkout + '/' + command.first()} + command.mid(1), variables),
                QProcessEnvironment::systemEnvironment(), 120);
            ASSERT_TRUE(run.returned);
            EXPECT_EQ(run.exitCode, 1) << run.output.toStdString();
            EXPECT_TRUE(run.output.contains(said)) << run.output.toStdString();
        }
        QStringList made;
        for (const QString &folder : {account.home + QStringLiteral("/books"), checkout + QStringLiteral("/build"), checkout + QStringLiteral("/var")})
            if (QFileInfo::exists(folder))
                made << folder;
        EXPECT_EQ(made, QStringList()) << "made before the name was refused";
        Remove_Account(account);
    }
}

// Another account of the machine may open whatever it can read, and a lock
// is taken on a file opened for reading: the lock files of a server's
// folder were readable by everyone. Holding the watch's lock, another
// account made the owner's start fail after a minute with no server;
// holding the folder's turn, it kept the owner's stop waiting for as long
// as it liked. Here the folder is as an older version left it (readable by
// everyone, its two lock files too), both held by another account (nobody)
// from before the start: the owner's start and stop still return 0, and
// that account can open none of the lock files the scripts now use.
TEST_F(Db_Script, AnotherAccountHoldingTheLockFilesKeepsNoStartOrStopWaiting)
{
    if (!As_Root())
        GTEST_SKIP() << "another account is given the files as root only";
    ASSERT_NO_FATAL_FAILURE(Clerk_Checkout());
    const Place place = Clerk_Place();
    ASSERT_TRUE(QDir().mkpath(place.server()));
    const QString older[] = {place.server() + QStringLiteral("/db.lock"), place.server() + QStringLiteral("/watch.lock")};
    for (const QString &file : older) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }
    ASSERT_NO_FATAL_FAILURE(Give_To_Clerk(place.home));
    ASSERT_EQ(Run_Program(QStringLiteral("chmod"), {QStringLiteral("755"), place.home, place.server()}).exitCode, 0);

    const Nobodys_Program holder({QStringLiteral("bash"), QStringLiteral("-c"),
                                  QStringLiteral("exec 8<\"$1\" 9<\"$2\" && flock -n 8 && flock -n 9 && echo \"held $$\" && exec sleep 900"),
                                  QStringLiteral("holder"), older[0], older[1]});
    const qint64 holderPid = holder.pid;
    ASSERT_TRUE(holder.said.startsWith(QLatin1String("held ")) && holderPid > 0) << holder.said.toStdString();

    const test::Script_Run start = Clerk_Db(place, {QStringLiteral("start")}, 300);
    ASSERT_TRUE(start.returned) << start.output.toStdString();
    EXPECT_EQ(start.exitCode, 0) << start.output.toStdString();
    EXPECT_TRUE(Answers(place));
    EXPECT_FALSE(Watches_Of(place).isEmpty()) << "the server runs without its watch";
    // Every lock file in the server's folder is out of the other account's reach.
    QStringList locks;
    for (QDirIterator it(place.server(), {QStringLiteral("*.lock")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        locks << it.next();
    EXPECT_GE(locks.size(), 2) << locks.join(' ').toStdString();
    for (const QString &lock : locks) {
        const Ran taken = Run_Program(QStringLiteral("runuser"), {QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"), QStringLiteral("flock"),
                                                                  QStringLiteral("-n"), QStringLiteral("-E"), QStringLiteral("99"), lock, QStringLiteral("true")});
        EXPECT_NE(taken.exitCode, 0) << "another account locks " << lock.toStdString();
    }
    const test::Script_Run stop = Clerk_Db(place, {QStringLiteral("stop")}, 300);
    ASSERT_TRUE(stop.returned) << "the stop waits for another account's lock: " << stop.output.toStdString();
    EXPECT_EQ(stop.exitCode, 0) << stop.output.toStdString();
    EXPECT_EQ(Servers_Of(place), QList<qint64>());
    EXPECT_EQ(Watches_Of(place), QList<qint64>());
}

// A server started by an older scripts/db runs with that version's settings
// until it is started again. The next scripts/db sets on it, live, what its
// my.cnf now says otherwise and says so in one line, and names the settings
// the server takes only at a start, with the commands that start it again;
// run once more it has nothing left to set, and started again the server
// takes the rest. For the books' server (1.6.0's steady flushing among its
// settings) and the tests' server, run by an account other than root.
TEST_F(Db_Script, AServerStartedWithOlderSettingsIsBroughtUpToDateByTheNextStart)
{
    ASSERT_NO_FATAL_FAILURE(Clerk_Checkout());
    const Place place = Clerk_Place();
    const QString testdb = QDir::cleanPath(QFileInfo(place.script).absolutePath() + QStringLiteral("/../build/testdb"));
    // A setting's line as the older script writes it, and the server's value
    // of it before and after.
    struct Setting {
        QString name;
        QString older;
        QString before;
        QString after;
    };
    struct Case {
        const char *what;
        QStringList mode;
        QString folder;
        QList<Setting> live;
        Setting atStart;
        const char *again;
    };
    const Case cases[] = {
        {"the books' server",
         {},
         place.server(),
         {{QStringLiteral("innodb_io_capacity"), QStringLiteral("200"), QStringLiteral("200"), QStringLiteral("1000")},
          {QStringLiteral("innodb_adaptive_flushing_lwm"), QStringLiteral("10"), QStringLiteral("10.000000"), QStringLiteral("2.000000")},
          {QStringLiteral("innodb_max_dirty_pages_pct_lwm"), QStringLiteral("0"), QStringLiteral("0.000000"), QStringLiteral("0.001000")}},
         {QStringLiteral("tmpdir"), QStringLiteral("$var"), place.server(), place.server() + QStringLiteral("/tmp")},
         "scripts/db stop; scripts/db"},
        {"the tests' server",
         {QStringLiteral("--test")},
         testdb,
         {{QStringLiteral("innodb_flush_log_at_trx_commit"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0")}},
         {QStringLiteral("innodb_doublewrite"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0")},
         "scripts/db --test stop; scripts/db --test"},
    };
    const QString current = File_Text(place.script);
    // The script file replaced, as a checkout's update replaces it, while
    // the watch of the older one still runs it.
    const auto put_script = [&](const QString &text) {
        QFile::remove(place.script);
        QFile f(place.script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        f.close();
        ASSERT_NO_FATAL_FAILURE(Give_To_Clerk(place.script));
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto db = [&](const QString &action) { return Clerk_Db(place, c.mode + QStringList{action}); };
        const auto values = [&](const QList<Setting> &settings) {
            QStringList names;
            for (const Setting &setting : settings)
                names << QStringLiteral("@@GLOBAL.") + setting.name;
            return Clerk_Sql(c.folder, QStringLiteral("SELECT ") + names.join(',')).output.trimmed().split('\t');
        };
        const auto column = [](const QList<Setting> &settings, QString Setting::*field) {
            QStringList out;
            for (const Setting &setting : settings)
                out << QDir::cleanPath(setting.*field);
            return out;
        };
        const QList<Setting> every = c.live + QList<Setting>{c.atStart};

        QString older = current;
        for (const Setting &setting : every) {
            const QRegularExpression line(QStringLiteral("^%1=[^\"\\n]*").arg(setting.name), QRegularExpression::MultilineOption);
            ASSERT_EQ(older.count(line), 1) << setting.name.toStdString();
            older.replace(line, setting.name + '=' + setting.older);
        }
        ASSERT_NO_FATAL_FAILURE(put_script(older));
        const test::Script_Run first = db(QStringLiteral("start"));
        ASSERT_EQ(first.exitCode, 0) << first.output.toStdString();
        QStringList held = values(every);
        for (QString &value : held)
            value = QDir::cleanPath(value);
        ASSERT_EQ(held, column(every, &Setting::before));

        ASSERT_NO_FATAL_FAILURE(put_script(current));
        const test::Script_Run next = db(QStringLiteral("start"));
        EXPECT_EQ(next.exitCode, 0) << next.output.toStdString();
        const QStringList lines = next.output.split('\n');
        const QStringList updated = lines.filter(QLatin1String("was running with older settings; brought up to date now: "));
        ASSERT_EQ(updated.size(), 1) << next.output.toStdString();
        for (const Setting &setting : c.live)
            EXPECT_TRUE(updated.first().contains(setting.name + '=')) << setting.name.toStdString() << " not in " << updated.first().toStdString();
        EXPECT_FALSE(updated.first().contains(c.atStart.name)) << updated.first().toStdString();
        const QStringList restart = lines.filter(QLatin1String(" only when started again: ") + QLatin1String(c.again));
        ASSERT_EQ(restart.size(), 1) << next.output.toStdString();
        EXPECT_TRUE(restart.first().contains(c.atStart.name + '=')) << restart.first().toStdString();
        held = values(every);
        for (QString &value : held)
            value = QDir::cleanPath(value);
        EXPECT_EQ(held, column(c.live, &Setting::after) + QStringList{QDir::cleanPath(c.atStart.before)});

        const test::Script_Run again = db(QStringLiteral("start"));
        EXPECT_EQ(again.exitCode, 0) << again.output.toStdString();
        EXPECT_FALSE(again.output.contains(QLatin1String("brought up to date"))) << again.output.toStdString();
        EXPECT_TRUE(again.output.contains(QLatin1String(" only when started again: "))) << again.output.toStdString();

        EXPECT_EQ(db(QStringLiteral("stop")).exitCode, 0);
        const test::Script_Run restarted = db(QStringLiteral("start"));
        EXPECT_EQ(restarted.exitCode, 0) << restarted.output.toStdString();
        EXPECT_FALSE(restarted.output.contains(QLatin1String("brought up to date"))) << restarted.output.toStdString();
        EXPECT_FALSE(restarted.output.contains(QLatin1String("only when started again"))) << restarted.output.toStdString();
        held = values(every);
        for (QString &value : held)
            value = QDir::cleanPath(value);
        EXPECT_EQ(held, column(every, &Setting::after));
        EXPECT_EQ(db(QStringLiteral("stop")).exitCode, 0);
    }
}

// The command the README's "Two commands on a fresh Debian machine" gives
// to set everything up and start the program, as written there.
QString Readme_Run_Command()
{
    const QStringList lines = File_Text(QStringLiteral(VELMORA_README)).split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines[i].startsWith(QLatin1String("Set everything up and start the program")))
            continue;
        for (int j = i + 1; j < lines.size(); ++j)
            if (lines[j].startsWith(QLatin1String("    ")))
                return lines[j].trimmed();
    }
    return QString();
}

// A fresh copy of the checkout: the files git keeps, as a clone holds them
// (the changes not yet committed among them), and nothing built.
void Copy_Fresh_Checkout(const QString &to)
{
    QDir(to).removeRecursively();
    QProcess git;
    git.start(QStringLiteral("git"), {QStringLiteral("-C"), QStringLiteral(VELMORA_SOURCE_DIR), QStringLiteral("ls-files"), QStringLiteral("-z"),
                                      QStringLiteral("--cached"), QStringLiteral("--others"), QStringLiteral("--exclude-standard")});
    ASSERT_TRUE(git.waitForFinished(120000) && git.exitCode() == 0) << git.readAllStandardError().toStdString();
    int copied = 0;
    for (const QByteArray &name : git.readAllStandardOutput().split('\0')) {
        const QString file = QString::fromLocal8Bit(name);
        const QString from = QStringLiteral(VELMORA_SOURCE_DIR) + '/' + file;
        if (file.isEmpty() || !QFileInfo(from).isFile())
            continue;
        QDir().mkpath(QFileInfo(to + '/' + file).absolutePath());
        ASSERT_TRUE(QFile::copy(from, to + '/' + file)) << file.toStdString();
        QFile::setPermissions(to + '/' + file, QFile::permissions(from));
        ++copied;
    }
    ASSERT_GT(copied, 100);
}

// The README's run command typed in a fresh copy of the checkout, on a
// virtual display, by an account other than root: it installs what is
// missing, builds the program and the setup tool, starts the books' server
// (a new one), gives its account a password, makes the databases and shows
// the program's login window, which the program opens once it has logged
// in to the server as that account. Its run used to stop after the build
// in about half of the fresh starts, its server said to have "ended during
// its start" though it had started; run by an account other than root, it
// stopped at "ERROR 1698 (28000): Access denied for user 'root'@'localhost'".
// Then the server is stopped and the command run again on another port, as
// a firm moves its books' server off a port something else now needs: the
// settings file follows the server to its new port, said in one line, and
// the login window is shown again. The file kept naming the first port, and
// the program said the server could not be reached.
TEST_F(Db_Script, TheReadmesRunCommandFromAFreshCheckoutReachesTheLoginWindow)
{
    for (const char *tool : {"xvfb-run", "xwininfo"})
        if (QProcess::execute(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("command -v %1 >/dev/null").arg(QLatin1String(tool))}) != 0)
            GTEST_SKIP() << tool << " is missing: scripts/setup installs it";
    // The build takes about a gigabyte, the server's first start one more.
    QDir().mkpath(Work_Folder());
    const qint64 free = QStorageInfo(Work_Folder()).bytesAvailable();
    if (free < 4LL << 30)
        GTEST_SKIP() << "a fresh build needs 4 GB free on the build folder's disk; it has " << (free >> 20) << " MB";
    const QString command = Readme_Run_Command();
    ASSERT_EQ(command, QStringLiteral("scripts/run"));
    ASSERT_NO_FATAL_FAILURE(Make_Clerk());
    const QString checkout = Clerk_Home() + QStringLiteral("/fresh");
    ASSERT_NO_FATAL_FAILURE(Copy_Fresh_Checkout(checkout));
    ASSERT_NO_FATAL_FAILURE(Give_To_Clerk(checkout));
    const Place place = Fresh_Place();
    QDir(place.home).removeRecursively();
    // The replicated pair's second port, free while this test runs.
    const int movedTo = Port() + 2;

    // Each run of the command is in a session of its own, so that whatever
    // it left running is ended with it when the window is not shown in
    // time; the first builds, the second on the other port has nothing to
    // build. The server is stopped between them, and at the end.
    const char *const script = R"sh(
checkout="$1"; command="$2"; log="$3"; first="$4"; second="$5"
cd "$checkout" || exit 1
show() {
  local port="$1" limit="$2" out="$3" run
  VELMORA_DB_PORT="$port" setsid bash -c "$command" >"$out" 2>&1 </dev/null &
  run=$!
  SECONDS=0
  until xwininfo -root -tree 2>/dev/null | grep -q '"Login"'; do
    if ! kill -0 "$run" 2>/dev/null; then
      wait "$run"
      echo "on port $port the command ended with $? before a login window was shown"
      return 1
    fi
    if [ "$SECONDS" -ge "$limit" ]; then
      echo "on port $port no login window within $SECONDS s"
      kill -- -"$run"
      wait "$run"
      return 1
    fi
    sleep 1
  done
  echo "on port $port the login window is shown after $SECONDS s"
  kill -- -"$run"
  wait "$run"
  return 0
}
show "$first" 2400 "$log" || exit 1
VELMORA_DB_PORT="$first" scripts/db stop || exit 1
# The program's window of the first run is gone before the second looks for one.
while xwininfo -root -tree 2>/dev/null | grep -q '"Login"'; do sleep 0.2; done
status=0
show "$second" 600 "$log.moved" || status=1
VELMORA_DB_PORT="$second" scripts/db stop || status=1
exit "$status"
)sh";
    QStringList variables = {QStringLiteral("VELMORA_HOME=") + place.home, QStringLiteral("QT_QPA_PLATFORM=xcb")};
    if (qEnvironmentVariableIsSet("VELMORA_JOBS"))
        variables << QStringLiteral("VELMORA_JOBS=") + qEnvironmentVariable("VELMORA_JOBS");
    const QString log = Clerk_Home() + QStringLiteral("/fresh-run.log");
    const QStringList run = As_Clerk({QStringLiteral("xvfb-run"), QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1366x768x24"),
                                      QStringLiteral("bash"), QStringLiteral("-c"), QString::fromLatin1(script), QStringLiteral("fresh"), checkout,
                                      command, log, QString::number(Port()), QString::number(movedTo)},
                                     variables);
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(run.first(), run.mid(1));
    ASSERT_TRUE(p.waitForFinished(3300 * 1000)) << "the run did not end";
    const QString said = QString::fromUtf8(p.readAll());
    const QString ran = File_Text(log);
    const QString moved = File_Text(log + QStringLiteral(".moved"));
    EXPECT_TRUE(said.contains(QStringLiteral("on port %1 the login window is shown").arg(Port()))) << said.toStdString() << "\nscripts/run said:\n"
                                                                                                   << ran.right(6000).toStdString();
    for (const QString &out : {ran, moved}) {
        EXPECT_FALSE(out.contains(QLatin1String("ended during its start"))) << out.right(6000).toStdString();
        EXPECT_FALSE(out.contains(QLatin1String("Access denied"))) << out.right(6000).toStdString();
    }
    EXPECT_TRUE(said.contains(QStringLiteral("on port %1 the login window is shown").arg(movedTo))) << said.toStdString() << "\nscripts/run said:\n"
                                                                                                   << moved.right(6000).toStdString();
    const QString ini = checkout + QStringLiteral("/build/src/VELMORA.ini");
    EXPECT_EQ(Read_Ini(ini, QStringLiteral("pravesta"), QStringLiteral("PORT")), QString::number(movedTo));
    EXPECT_EQ(Read_Ini(ini, QStringLiteral("pravesta"), QStringLiteral("MySqlSer")), QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(Read_Ini(ini, QStringLiteral("pravesta"), QStringLiteral("MySqlPass")).isEmpty()) << "the file kept its password";
    const QStringList told = moved.split('\n').filter(QStringLiteral("on port %1; it names the books' server this run started now, 127.0.0.1 on port %2")
                                                          .arg(Port())
                                                          .arg(movedTo));
    EXPECT_EQ(told.size(), 1) << moved.right(6000).toStdString();
    EXPECT_FALSE(ran.contains(QLatin1String("it names the books' server this run started now"))) << "a file written for this server: " << ran.toStdString();
    std::printf("as %s: %s", qPrintable(Clerk_Name()), qPrintable(said));

    const test::Script_Run stop = Clerk_Db(place, {QStringLiteral("stop")});
    EXPECT_EQ(stop.exitCode, 0) << stop.output.toStdString();
    EXPECT_EQ(Servers_Of(place), QList<qint64>());
    QDir(checkout).removeRecursively();
    QDir(place.home).removeRecursively();
}

} // namespace

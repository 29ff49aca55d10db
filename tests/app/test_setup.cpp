// A firm's installation as scripts/run makes it: the books' server started
// by scripts/db, its account's password handed to velmora-setup, which
// makes the databases and keeps it in the settings file, a company's year
// opened by the program's start-up. The setup tool refuses a server that
// could not hold the books before it makes anything; the books' server
// keeps every save it acknowledged through a kill of the server, and no
// other account of the machine reaches its books.
// Loopback ports only (VELMORA_DB_PORT + 200 and + 201); both servers are
// stopped at the end.

#include "company/companies.h"
#include "company/years.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/startup.h"
#include "records/vouchernumbers.h"
#include "support/chooseryear.h"
#include "support/testdb.h"
#include "vouchers/lines.h"
#include "vouchers/placeholder.h"
#include "vouchers/saving.h"
#include "vouchers/types.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <unistd.h>
#include <sys/types.h>

namespace {

const qint64 Company = 1;
const int Start_Year = 2024;
enum : int { Bank = 901, Customer = 910 };

int Base_Port()
{
    return qEnvironmentVariable("VELMORA_DB_PORT", QStringLiteral("33062")).toInt();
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
QString Books_Home()
{
    return Work_Folder() + QStringLiteral("/home");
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

QProcessEnvironment Books_Environment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELMORA_HOME"), Books_Home());
    env.insert(QStringLiteral("VELMORA_DB_PORT"), QString::number(Books_Port()));
    return env;
}

// scripts/db as scripts/run runs it, with the books in this test's folder.
Run_Result Books_Server(const QString &action)
{
    return Run_Program(QStringLiteral("bash"), {QStringLiteral(VELMORA_DB_SCRIPT), action}, Books_Environment());
}

// "scripts/db account" as scripts/run runs it: the password it hands on
// descriptor 3 ("" when the account keeps its own).
QString Books_Account_Password(bool newOne = false)
{
    QProcessEnvironment env = Books_Environment();
    env.insert(QStringLiteral("VELMORA_DB_NEW_PASSWORD"), newOne ? QStringLiteral("1") : QStringLiteral("0"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("bash \"$0\" account 3>&1 1>&2"), QStringLiteral(VELMORA_DB_SCRIPT)});
    p.waitForFinished(300000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The books' server's password, as its settings file keeps it.
QString &Books_Password()
{
    static QString password;
    return password;
}

// A statement as the books' server's root (the machine's own user, through
// the server's socket): the program's account may not change its settings.
Run_Result Books_Root_Sql(const QString &sql, const QString &asUser = QString())
{
    QStringList args = {QStringLiteral("--socket=") + Books_Home() + QStringLiteral("/server/mysqld.sock"), QStringLiteral("-uroot"),
                        QStringLiteral("-N"), QStringLiteral("-e"), sql};
    if (asUser.isEmpty())
        return Run_Program(QStringLiteral("mariadb"), args);
    return Run_Program(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), asUser, QStringLiteral("--"), QStringLiteral("mariadb")} + args);
}

qint64 Books_Server_Pid()
{
    QFile f(Books_Home() + QStringLiteral("/server/mysqld.pid"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).trimmed().toLongLong() : 0;
}

// velmora-setup as scripts/run runs it on the books' server (the password
// on its standard input), or with --password on the plain server.
Run_Result Run_Setup(int port)
{
    QStringList args = {QStringLiteral("--server"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"), QString::number(port),
                        QStringLiteral("--user"), QStringLiteral("velmora"), QStringLiteral("--ini"),
                        Settings_Folder() + QStringLiteral("/VELMORA.ini")};
    if (port == Books_Port())
        return Run_Program(QStringLiteral(VELMORA_SETUP_PROGRAM), args, QProcessEnvironment::systemEnvironment(),
                           Books_Password().toUtf8() + '\n');
    return Run_Program(QStringLiteral(VELMORA_SETUP_PROGRAM), args + QStringList{QStringLiteral("--password"), QStringLiteral("velmora")});
}

db::ConnectionParams Node(int port, const QString &database = QString())
{
    db::ConnectionParams p = test::Server_Params(database);
    p.port = QString::number(port);
    if (port == Books_Port())
        p.password = Books_Password();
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
const char *const Plain_Server_Script = R"(
set -euo pipefail
dir="$1"; port="$2"
rm -rf "$dir"; mkdir -p "$dir"
cat > "$dir/my.cnf" <<CNF
[mysqld]
datadir=$dir/data
socket=$dir/mysqld.sock
pid-file=$dir/mysqld.pid
port=$port
bind-address=127.0.0.1
user=$(id -un)
skip-log-bin
innodb_buffer_pool_size=64M
log-error=$dir/mysqld.err
CNF
mariadb-install-db --defaults-file="$dir/my.cnf" --auth-root-authentication-method=socket --skip-test-db >"$dir/install.log" 2>&1
nohup mariadbd --defaults-file="$dir/my.cnf" >/dev/null 2>&1 &
for _ in $(seq 1 300); do mariadb-admin --socket="$dir/mysqld.sock" -uroot ping >/dev/null 2>&1 && break; sleep 0.2; done
mariadb --socket="$dir/mysqld.sock" -uroot <<SQL
CREATE USER 'velmora'@'127.0.0.1' IDENTIFIED BY 'velmora';
GRANT ALL PRIVILEGES ON *.* TO 'velmora'@'127.0.0.1';
SQL
)";

QString Plain_Folder()
{
    return Work_Folder() + QStringLiteral("/plain");
}

void Stop_Plain_Server()
{
    Run_Program(QStringLiteral("bash"), {QStringLiteral("-c"),
                                 QStringLiteral("mariadb-admin --socket=\"$1/mysqld.sock\" -uroot shutdown 2>/dev/null || true"),
                                 QStringLiteral("stop"), Plain_Folder()});
}

class Installation : public ::testing::Test {
protected:
    static void TearDownTestSuite()
    {
        Books_Server(QStringLiteral("stop"));
        Stop_Plain_Server();
    }
};

TEST_F(Installation, TheSetupToolRefusesAServerThatKeepsTheCaseOfTableNamesAndMakesNothing)
{
    Stop_Plain_Server();
    QDir(Settings_Folder()).removeRecursively();
    const Run_Result started = Run_Program(QStringLiteral("bash"), {QStringLiteral("-c"), QString::fromLatin1(Plain_Server_Script),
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
// the published password and every right on *.*) is moved at its next
// start; the password scripts/run then gets is random, kept in the 0600
// settings file alone, and the account has no right on *.* but to connect,
// yet makes the company's years the program makes while it runs. Another
// user of the machine (nobody) reaches no book by any door.
TEST_F(Installation, ThePrivateServerIsItsOwnersAloneAndItsAccountHoldsNothingOnTheServer)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "runuser needs root";
    Books_Server(QStringLiteral("stop"));
    QDir(Books_Home()).removeRecursively();
    QDir(Settings_Folder()).removeRecursively();
    ASSERT_EQ(Books_Server(QStringLiteral("start")).exitCode, 0);
    for (const char *host : {"127.0.0.1", "localhost"})
        ASSERT_EQ(Books_Root_Sql(QStringLiteral("ALTER USER 'velmora'@'%1' IDENTIFIED BY 'velmora' ACCOUNT UNLOCK;"
                                                "GRANT ALL PRIVILEGES ON *.* TO 'velmora'@'%1' WITH GRANT OPTION")
                                     .arg(QLatin1String(host)))
                      .exitCode,
                  0);
    const QString port = QString::number(Books_Port());
    const auto Nobody_Logs_In = [&](const QString &password) {
        return Run_Program(QStringLiteral("runuser"), {QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"), QStringLiteral("mariadb"),
                                                       QStringLiteral("-h127.0.0.1"), QStringLiteral("-P") + port, QStringLiteral("-uvelmora"),
                                                       QStringLiteral("-p") + password, QStringLiteral("-e"), QStringLiteral("SELECT 1")})
                   .exitCode
            == 0;
    };
    ASSERT_TRUE(Nobody_Logs_In(QStringLiteral("velmora"))) << "the older version's account as it was";

    ASSERT_EQ(Books_Server(QStringLiteral("stop")).exitCode, 0);
    const Run_Result restarted = Books_Server(QStringLiteral("start"));
    ASSERT_EQ(restarted.exitCode, 0) << restarted.output.toStdString();
    EXPECT_FALSE(Nobody_Logs_In(QStringLiteral("velmora")));
    for (const char *host : {"127.0.0.1", "localhost"}) {
        const QString grants = Books_Root_Sql(QStringLiteral("SHOW GRANTS FOR 'velmora'@'%1'").arg(QLatin1String(host))).output;
        EXPECT_EQ(grants.trimmed().split(QLatin1Char('\n')),
                  (QStringList{QStringLiteral("GRANT USAGE ON *.* TO `velmora`@`%1` IDENTIFIED BY PASSWORD '*0000000000000000000000000000000000000000'").arg(QLatin1String(host)),
                               QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE, CREATE, DROP, INDEX, ALTER, CREATE TEMPORARY TABLES ON `%pravesta`.* TO `velmora`@`%1`").arg(QLatin1String(host))}))
            << grants.toStdString();
    }

    // As scripts/run: the password handed on, the settings file written.
    Books_Password() = Books_Account_Password();
    ASSERT_GE(Books_Password().size(), 24);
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
    EXPECT_FALSE(Nobody_Logs_In(QStringLiteral("velmora")));
    EXPECT_FALSE(Nobody_Logs_In(QString()));
    EXPECT_NE(Books_Root_Sql(QStringLiteral("SELECT 1"), QStringLiteral("nobody")).exitCode, 0);
    EXPECT_NE(Run_Program(QStringLiteral("runuser"), {QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"), QStringLiteral("cat"), ini}).exitCode, 0);

    {
        db::Connection conn;
        conn.open(Node(Books_Port()));
        db::Recordset grants = conn.execute(QStringLiteral("SHOW GRANTS"));
        for (grants.moveFirst(); !grants.eof(); grants.moveNext()) {
            const QString grant = db::Recordset::toText(grants.value(0));
            if (grant.contains(QLatin1String(" ON *.* ")))
                EXPECT_TRUE(grant.startsWith(QLatin1String("GRANT USAGE ON *.* TO"))) << grant.toStdString();
        }
        for (const char *refused : {"SELECT 'x' INTO DUMPFILE '/tmp/velmora-setup-dumpfile'", "SET GLOBAL sql_mode = ''",
                                    "CREATE DATABASE elsewhere", "SELECT COUNT(*) FROM mysql.user"}) {
            try {
                conn.exec(QString::fromLatin1(refused));
                ADD_FAILURE() << "the program's account may run: " << refused;
            } catch (const db::DbError &) {
            }
        }
    }

    // The program makes a company's year, a database of its own, as it runs.
    Program_Folder = Settings_Folder();
    {
        test::Box_Answers boxes;
        ASSERT_TRUE(Start_Up()) << boxes.lastPrompt().toStdString();
        Company_Values firm;
        firm.name = QStringLiteral("Kota Timber Mart");
        firm.openingDate = QDate(Start_Year, 4, 1);
        firm.homeState = QStringLiteral("Rajasthan");
        ASSERT_EQ(Insert_Company(firm), Company);
        qint32 row = 0;
        ASSERT_TRUE(Add_Company_Year(Company, Start_Year, false, &row)) << boxes.lastPrompt().toStdString();
    }
    Open_Company_Year();
    EXPECT_TRUE(Year_Conn.isOpen());
    Close_Connections();
    Books_Server(QStringLiteral("stop"));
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

    // As scripts/run: the databases and the settings file, then the
    // program's start-up, a company and its year.
    const Run_Result setup = Run_Setup(Books_Port());
    ASSERT_EQ(setup.exitCode, 0) << setup.output.toStdString();
    Program_Folder = Settings_Folder();
    {
        test::Box_Answers boxes;
        ASSERT_TRUE(Start_Up()) << boxes.lastPrompt().toStdString();
        Company_Values firm;
        firm.name = QStringLiteral("Kota Timber Mart");
        firm.address[0] = QStringLiteral("Station Road");
        firm.openingDate = QDate(Start_Year, 4, 1);
        firm.homeState = QStringLiteral("Rajasthan");
        ASSERT_EQ(Insert_Company(firm), Company);
        qint32 row = 0;
        ASSERT_TRUE(Add_Company_Year(Company, Start_Year, false, &row)) << boxes.lastPrompt().toStdString();
    }
    Open_Company_Year();
    Year_Conn.exec(QStringLiteral("INSERT INTO Master (Autotrno, AC_Code, AC_NAME, FLGTYPE, OP_BAL, CL_BAL, Hide_Change)"
                                  " VALUES (%1, 'BANK', 'State Bank', 'B', 0, 0, 0)")
                       .arg(Bank));
    Year_Conn.exec(QStringLiteral("INSERT INTO Master (Autotrno, AC_Code, AC_NAME, FLGTYPE, OP_BAL, CL_BAL, Hide_Change)"
                                  " VALUES (%1, 'C%1', 'Customer %1', 'R', 0, 0, 0)")
                       .arg(Customer));

    // Rounds of saving for a while, each ended by a kill of the server right
    // after its last acknowledgement, and the server started again as the
    // run command starts it.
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
        server = Books_Server(QStringLiteral("start"));
        ASSERT_EQ(server.exitCode, 0) << server.output.toStdString();
        ASSERT_NE(Books_Server_Pid(), pid);
        Open_Company_Year();

        int missing = 0;
        for (const Receipt &r : acknowledged) {
            const QVariant amount = Year_Conn.scalar(
                QStringLiteral("SELECT m.amount FROM mast_tra m JOIN mast_trm l ON l.mauto = CONCAT(m.autotrno, '001') WHERE m.id = %1"
                               " AND m.autotrno = '%2' AND l.amount = m.amount")
                    .arg(r.id)
                    .arg(r.key));
            if (!amount.isValid() || qAbs(amount.toDouble() - r.amount) > 0.001)
                ++missing;
        }
        EXPECT_EQ(missing, 0) << "round " << round << ": " << missing << " of " << acknowledged.size()
                              << " acknowledged receipts are gone";
    }
    Close_Connections();
}

} // namespace

#include "core/session.h"
#include "core/settings.h"
#include "core/startup.h"
#include "platform/datefmt.h"
#include "platform/ini.h"
#include "platform/odbcini.h"
#include "support/standinserver.h"
#include "support/testdb.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class StartUp : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::Use_Test_Databases(); // makes the databases of this program
        Common_Conn.close();
        Server_Conn.close();
        Db_Suffix_Default = test::Suffix();
        folder = test::Temp_Folder() + "/startup";
        QDir().mkpath(folder);
        QFile::remove(folder + "/VELMORA.ini");
        Program_Folder = folder;
    }
    void Write_Settings(const QString &password, const QString &startIni = "1")
    {
        db::ConnectionParams p = test::Server_Params();
        QString ini = folder + "/VELMORA.ini";
        Write_Ini(ini, "pravesta", "MySqlSer", p.server);
        Write_Ini(ini, "pravesta", "PORT", p.port);
        Write_Ini(ini, "pravesta", "MySqluser", p.user);
        Write_Ini(ini, "pravesta", "MySqlPass", Scramble_Ini_Value(password, 1));
        Write_Ini(ini, "pravesta", "StartIni", startIni);
        Write_Ini(ini, "pravesta", "BranchStr", "K");
    }
    QString folder;
};

TEST_F(StartUp, FailuresShowTheErrorTitledVelmoraAndEnd)
{
    // Whatever holds the server's port while the server is stopped, asking
    // for the password in clear.
    const test::Stand_In_Server standIn("mysql_clear_password");
    struct Case { const char *what; std::function<void()> prepare; QString textPart; };
    const Case cases[] = {
        {"missing settings file", [] {}, "VELMORA.ini was not found"},
        {"wrong password", [this] { Write_Settings("not-the-password"); },
         QStringLiteral("refused the account %1 with the password given").arg(test::Program_Account())},
        // The account's password marked twice by hand reads as one that
        // itself begins with "«" and ends with "»": refused naming the marks.
        {"the password's marks doubled",
         [this] {
             Write_Settings(test::Server_Params().password);
             Write_Ini(folder + "/VELMORA.ini", "pravesta", "MySqlPass",
                       QString::fromUtf8("««") + Scramble_Ini_Value(test::Server_Params().password, 1) + QString::fromUtf8("»»"));
         },
         "MySqlPass begins with the marks «« and ends with »»: a password is kept between one « and one »"},
        {"no common database",
         [this] {
             Write_Settings(test::Server_Params().password);
             Db_Suffix_Default = test::Suffix() + "nosuch"; // a test's own name: the account may ask for it
         },
         "has no database Ac_Comp_Mast_"},
        // Nothing listens on port 1: the settings may name the wrong server or port.
        {"nothing at the server's port",
         [this] {
             Write_Settings(test::Server_Params().password);
             Write_Ini(folder + "/VELMORA.ini", "pravesta", "PORT", "1");
         },
         ") and PORT (1) in section [pravesta] of the settings file"},
        {"a stand-in on the server's port",
         [this, &standIn] {
             Write_Settings(test::Server_Params().password);
             Write_Ini(folder + "/VELMORA.ini", "pravesta", "PORT", standIn.port());
         },
         QStringLiteral("The database server 127.0.0.1, port %1, asked for the password").arg(standIn.port())},
        // Encryption asked for, and a server that offers none: told in the
        // program's words (the TLS library's went into the box).
        {"a server without encryption, TLS=1",
         [this, &standIn] {
             Write_Settings(test::Server_Params().password);
             Write_Ini(folder + "/VELMORA.ini", "pravesta", "PORT", standIn.port());
             Write_Ini(folder + "/VELMORA.ini", "pravesta", "TLS", "1");
         },
         QStringLiteral("The connection to the database server 127.0.0.1, port %1, cannot be encrypted and verified (TLS=1 in "
                        "section [pravesta] of the settings file %2) with the system's authorities: the server offers no "
                        "encryption")
             .arg(standIn.port(), QDir::toNativeSeparators(folder + "/VELMORA.ini"))},
    };
    for (const Case &c : cases) {
        SetUp();
        c.prepare();
        test::Box_Answers boxes;
        EXPECT_FALSE(Start_Up()) << c.what;
        ASSERT_EQ(boxes.calls().size(), 1) << c.what;
        EXPECT_EQ(boxes.calls()[0].title, "Velmora");
        EXPECT_EQ(boxes.calls()[0].style & 0x70, int(vbCritical));
        EXPECT_TRUE(boxes.lastPrompt().contains(c.textPart)) << c.what << ": " << boxes.lastPrompt().toStdString();
        for (const char *words : {"Access denied", "Unknown database", "TLS/SSL error", "SSL is required"})
            EXPECT_FALSE(boxes.lastPrompt().contains(words)) << c.what << ": the server's own words";
        EXPECT_FALSE(Common_Conn.isOpen());
    }
    EXPECT_EQ(standIn.switched(), 1);
    EXPECT_EQ(standIn.passwordsCaptured(test::Server_Params().password.toUtf8()), 0) << "the program's password given away";
    Db_Suffix_Default = test::Suffix();
}

// A PORT of a million digits made a box of a megabyte, which took 17 s to
// appear; the box quotes its start and its length.
TEST_F(StartUp, APortOfAMillionDigitsIsRefusedWithAShortBox)
{
    Write_Settings(test::Server_Params().password);
    Write_Ini(folder + "/VELMORA.ini", "pravesta", "PORT", QString(1000000, '9'));
    test::Box_Answers boxes;
    EXPECT_FALSE(Start_Up());
    ASSERT_EQ(boxes.calls().size(), 1);
    const QString said = boxes.lastPrompt();
    EXPECT_LT(said.size(), 1000);
    for (const QString &part : {QString("PORT in section [pravesta]"), "\"" + QString(40, '9'), QString("(1000000 characters)"),
                                QString("not a port")})
        EXPECT_TRUE(said.contains(part)) << part.toStdString() << " in " << said.left(500).toStdString();
    EXPECT_FALSE(Common_Conn.isOpen());
}

// An account of this test's own on the tests' server, on the hosts the
// program connects from, with its rights on this program's databases.
class Own_Account {
public:
    explicit Own_Account(const QString &password)
        : name("ra" + test::Suffix().right(12))
    {
        Drop();
        for (const char *host : {"127.0.0.1", "localhost"})
            test::Server_Admin_Sql(QStringLiteral("CREATE USER '%1'@'%2' IDENTIFIED BY '%3'; GRANT ALL ON `%%4`.* TO '%1'@'%2';")
                                       .arg(name, QLatin1String(host), password, test::Suffix()));
    }
    ~Own_Account() { Drop(); }
    void Each_Host(const QString &sqlOfHost) const
    {
        for (const char *host : {"127.0.0.1", "localhost"})
            test::Server_Admin_Sql(QString(sqlOfHost).replace("@HOST", QStringLiteral("'%1'@'%2'").arg(name, QLatin1String(host))));
    }
    const QString name;

private:
    void Drop() const
    {
        for (const char *host : {"127.0.0.1", "localhost"})
            test::Server_Admin_Sql(QStringLiteral("DROP USER IF EXISTS '%1'@'%2'").arg(name, QLatin1String(host)));
    }
};

// Waits until the server has let the session go.
void Kill_Session(qint64 id)
{
    test::Server_Admin_Sql(QStringLiteral("KILL %1").arg(id));
    for (int i = 0; i < 250; ++i) {
        if (test::Server_Admin_Sql(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID=%1").arg(id)).trimmed()
            == "0")
            return;
        QThread::msleep(20);
    }
    ADD_FAILURE() << "session " << id << " still there";
}

// A running workstation whose session is lost and whose new one the server
// refuses is told so as start-up tells it: by the settings that give the
// account and its password, never in the server's words ("Access denied",
// "Account is locked"). Before, the server's words reached the clerk.
TEST_F(StartUp, ANewSessionRefusedWhileTheProgramRunsIsToldAsAtStart)
{
    const Own_Account account("first-pass");
    const db::ConnectionParams p = test::Server_Params();
    Write_Workstation_Settings(folder + "/VELMORA.ini", p.server, p.port, account.name, "first-pass");
    struct Case {
        const char *what;
        QString refuse, undo;
        QStringList says, serverWords;
    };
    const Case cases[] = {
        {"the password changed", "ALTER USER @HOST IDENTIFIED BY 'second-pass'", "ALTER USER @HOST IDENTIFIED BY 'first-pass'",
         {"refused the account " + account.name + " with the password given", "MySqluser and MySqlPass"},
         {"Access denied"}},
        {"the account locked", "ALTER USER @HOST ACCOUNT LOCK", "ALTER USER @HOST ACCOUNT UNLOCK",
         {"has locked the account " + account.name, "ACCOUNT UNLOCK", "MySqluser"},
         {"Access denied", "Account is locked"}},
    };
    {
        test::Box_Answers boxes;
        ASSERT_TRUE(Start_Up()) << boxes.lastPrompt().toStdString();
    }
    for (const Case &c : cases) {
        const qint64 session = Common_Conn.scalar("SELECT CONNECTION_ID()").toLongLong();
        account.Each_Host(c.refuse);
        Kill_Session(session);
        try {
            Common_Conn.execute("SELECT 1");
            ADD_FAILURE() << c.what << ": a new session was let in";
        } catch (const db::DbError &e) {
            const QString said = e.text();
            for (const QString &part : c.says + QStringList{"127.0.0.1, port " + p.port, folder + "/VELMORA.ini"})
                EXPECT_TRUE(said.contains(part)) << c.what << ": " << part.toStdString() << " in " << said.toStdString();
            for (const QString &words : c.serverWords)
                EXPECT_FALSE(said.contains(words)) << c.what << ": the server's words in " << said.toStdString();
        }
        account.Each_Host(c.undo);
        EXPECT_EQ(Common_Conn.scalar("SELECT 1").toInt(), 1) << c.what << ": put back, the next action connects";
    }
    Common_Conn.close();
    Server_Conn.close();
}

// Every workstation logs in with the one account: sessions held up to the
// bound the server sets it (a workstation gone wrong, or someone with the
// password) keep every other workstation out. The next start is told so in
// the program's words, with what to do, and so is a running workstation
// whose lost session cannot be replaced; each goes on once one is let go.
TEST_F(StartUp, TheAccountsSessionsAllTakenAreToldWithWhatToDo)
{
    const Own_Account account("bound-pass");
    account.Each_Host("ALTER USER @HOST WITH MAX_USER_CONNECTIONS 3");
    db::ConnectionParams held = test::Server_Params();
    held.user = account.name;
    held.password = "bound-pass";
    Write_Workstation_Settings(folder + "/VELMORA.ini", held.server, held.port, held.user, held.password);
    std::vector<std::unique_ptr<db::Connection>> sessions;
    for (int i = 0; i < 3; ++i) {
        sessions.push_back(std::make_unique<db::Connection>());
        sessions.back()->open(held);
    }
    {
        test::Box_Answers boxes;
        EXPECT_FALSE(Start_Up());
        ASSERT_EQ(boxes.calls().size(), 1);
        const QString said = boxes.lastPrompt();
        for (const QString &part : {"The database server 127.0.0.1, port " + held.port + ",",
                                    "takes no more sessions of the account " + account.name, QString("all 3 sessions"),
                                    QString("Close the program where it is not needed"), QString("MAX_USER_CONNECTIONS")})
            EXPECT_TRUE(said.contains(part)) << part.toStdString() << " in " << said.toStdString();
        for (const char *words : {"has exceeded", "resource (current value"})
            EXPECT_FALSE(said.contains(words)) << "the server's words in " << said.toStdString();
        EXPECT_FALSE(Common_Conn.isOpen());
    }
    // The server counts a session let go a moment after its client closed it.
    const auto Take_Session = [&] {
        for (int i = 0; i < 50; ++i) {
            try {
                sessions.push_back(std::make_unique<db::Connection>());
                sessions.back()->open(held);
                return;
            } catch (const db::DbError &) {
                sessions.pop_back();
                QThread::msleep(100);
            }
        }
        ADD_FAILURE() << "no session let go";
    };
    sessions.clear();
    bool started = false;
    for (int i = 0; i < 50 && !started; ++i) {
        test::Box_Answers boxes;
        started = Start_Up();
        if (!started)
            QThread::msleep(100);
    }
    ASSERT_TRUE(started);

    // Running, the program keeps two sessions; another takes the third. The
    // program's session lost is taken before the program replaces it: the
    // clerk's next action is told the same, and once a session is let go
    // the action after it goes through.
    Take_Session();
    Kill_Session(Common_Conn.scalar("SELECT CONNECTION_ID()").toLongLong());
    Take_Session();
    try {
        Common_Conn.execute("SELECT 1");
        ADD_FAILURE() << "a session past the bound was let in";
    } catch (const db::DbError &e) {
        const QString said = e.text();
        for (const QString &part : {"The database server 127.0.0.1, port " + held.port + ",",
                                    "takes no more sessions of the account " + account.name, QString("all 3 sessions")})
            EXPECT_TRUE(said.contains(part)) << part.toStdString() << " in " << said.toStdString();
    }
    sessions.pop_back();
    bool back = false;
    for (int i = 0; i < 50 && !back; ++i) {
        try {
            back = Common_Conn.scalar("SELECT 1").toInt() == 1;
        } catch (const db::DbError &) {
            QThread::msleep(100);
        }
    }
    EXPECT_TRUE(back) << "a session let go, the next action connects";
    sessions.clear();
    Common_Conn.close();
    Server_Conn.close();
}

TEST_F(StartUp, OpensConnectionsSetsDateFormatAndRegistersDataSources)
{
    Write_Settings(test::Server_Params().password);
    Set_App_Short_Date_Format("M/d/yy");
    QFile::remove(Odbc_Ini_Path());
    test::Box_Answers boxes;
    ASSERT_TRUE(Start_Up());
    EXPECT_TRUE(boxes.calls().isEmpty());
    EXPECT_EQ(Common_Db_Name, "Ac_Comp_Mast_" + test::Suffix());
    EXPECT_EQ(Common_Conn.scalar("SELECT DATABASE()").toString().toLower(), Common_Db_Name.toLower());
    EXPECT_FALSE(Server_Conn.scalar("SELECT DATABASE()").isValid());
    EXPECT_EQ(App_Short_Date_Format(), "dd/MM/yyyy");

    const QString odbc = Odbc_Ini_Path();
    for (const char *dsn : {"AC_Comp_Mast", "VelmoraCommon"}) {
        EXPECT_EQ(Read_Ini(odbc, dsn, "Database"), Common_Db_Name);
        EXPECT_EQ(Read_Ini(odbc, dsn, "Description"), "MySQL ODBC 3.51 Driver");
        EXPECT_EQ(Read_Ini(odbc, dsn, "Server"), test::Server_Params().server);
        EXPECT_EQ(Read_Ini(odbc, dsn, "Port"), test::Server_Params().port);
        EXPECT_EQ(Read_Ini(odbc, dsn, "UID"), test::Program_Account());
        EXPECT_EQ(Read_Ini(odbc, dsn, "PWD"), test::Server_Params().password);
        EXPECT_EQ(Read_Ini(odbc, dsn, "Option"), "3");
        EXPECT_EQ(Read_Ini(odbc, "ODBC Data Sources", dsn), "MySQL ODBC 3.51 Driver");
    }
    EXPECT_EQ(QFile::permissions(odbc) & 0x0077, QFileDevice::Permissions());

    // A second start rewrites the same data sources.
    ASSERT_TRUE(Start_Up());
    EXPECT_EQ(Read_Ini(odbc, "VelmoraCommon", "Database"), Common_Db_Name);

    Restore_Short_Date_Format();
    EXPECT_EQ(App_Short_Date_Format(), "dd/MM/yyyy"); // the second start kept its own format
    Saved_Date_Format = "M/d/yy";
    Restore_Short_Date_Format();
    EXPECT_EQ(App_Short_Date_Format(), "M/d/yy");
}

} // namespace

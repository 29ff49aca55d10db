#include "core/session.h"
#include "core/settings.h"
#include "core/startup.h"
#include "platform/datefmt.h"
#include "platform/ini.h"
#include "platform/odbcini.h"
#include "support/testdb.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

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
    struct Case { const char *what; std::function<void()> prepare; const char *textPart; };
    const Case cases[] = {
        {"missing settings file", [] {}, "VELMORA.ini was not found"},
        {"wrong password", [this] { Write_Settings("not-the-password"); }, "refused the account velmora with the password given"},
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
        for (const char *words : {"Access denied", "Unknown database"})
            EXPECT_FALSE(boxes.lastPrompt().contains(words)) << c.what << ": the server's own words";
        EXPECT_FALSE(Common_Conn.isOpen());
    }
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
        EXPECT_EQ(Read_Ini(odbc, dsn, "UID"), "velmora");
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

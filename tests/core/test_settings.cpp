#include "core/settings.h"
#include "platform/ini.h"
#include "support/testdb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

namespace {

// A program folder with a settings file of the given keys.
QString Folder_With(const QString &name, const QList<QPair<QString, QString>> &keys)
{
    QString folder = test::Temp_Folder() + '/' + name;
    QDir().mkpath(folder);
    QFile::remove(folder + "/VELMORA.ini");
    for (const auto &k : keys)
        Write_Ini(folder + "/VELMORA.ini", "pravesta", k.first, k.second);
    return folder;
}

TEST(Settings, ReadsEveryStartUpKey)
{
    Program_Folder = Folder_With("full", {
        {"mdbAt", "/var/lib/mysql"}, {"MySqlSer", " 10.0.0.5 "}, {"MySqluser", "acct"},
        {"MySqlPass", Scramble_Ini_Value("s3cret pass", 1)}, {"PORT", "3307"}, {"TempDir", "/tmp/rep"},
        {"StartIni", "1001"}, {"BranchStr", "K"},
        {"alldataflag", Scramble_Ini_Value("ABCDEY", 2)}, {"alltabflag", Scramble_Ini_Value("ABCDEy", 3)},
    });
    Read_Settings();
    EXPECT_EQ(Ini_File, Program_Folder + "/VELMORA.ini");
    EXPECT_EQ(MySql_Data_Folder, "/var/lib/mysql");
    EXPECT_EQ(MySql_Server, "10.0.0.5");
    EXPECT_EQ(MySql_User, "acct");
    EXPECT_EQ(MySql_Password, "s3cret pass");
    EXPECT_EQ(MySql_Port, "3307");
    EXPECT_EQ(Temp_Folder, "/tmp/rep");
    EXPECT_EQ(Start_Id, 1001);
    EXPECT_EQ(Branch_Str, "K");
    EXPECT_TRUE(All_Data_Flag);
    EXPECT_FALSE(All_Tab_Flag); // lower-case y does not count
}

TEST(Settings, RestoreFlagsNeedAnUpperCaseYInSixthPlace)
{
    struct Case { const char *plain; bool expected; };
    const Case cases[] = {{"12345Y", true}, {"12345YZZ", true}, {"12345y", false}, {"1234Y", false}, {"", false}, {"Y", false}};
    for (const Case &c : cases) {
        Program_Folder = Folder_With("flags", {{"StartIni", "1"}, {"BranchStr", "K"}, {"alldataflag", Scramble_Ini_Value(c.plain, 2)}});
        Read_Settings();
        EXPECT_EQ(All_Data_Flag, c.expected) << c.plain;
    }
}

TEST(Settings, StartIdThatIsNoNumberStopsStartUp)
{
    struct Case { const char *value; const char *error; };
    const Case cases[] = {{"", "Type mismatch"}, {"abc", "Type mismatch"}, {"99999999999", "Overflow"},
                          {"nan", "Type mismatch"}, {"inf", "Type mismatch"}, {"-Infinity", "Type mismatch"},
                          {"1e400", "Overflow"}, {"-1e400", "Overflow"}};
    for (const Case &c : cases) {
        Program_Folder = Folder_With("startini", {{"StartIni", c.value}, {"BranchStr", "K"}});
        try {
            Read_Settings();
            FAIL() << c.value;
        } catch (const std::runtime_error &e) {
            // The conversion's own word, with the key and the file it came from.
            const QString text = QString::fromUtf8(e.what());
            EXPECT_TRUE(text.contains(c.error)) << e.what();
            EXPECT_TRUE(text.contains("StartIni in section [pravesta] of the settings file " + Program_Folder + "/VELMORA.ini"))
                << e.what();
        }
    }
    Program_Folder = Folder_With("startini-e", {{"StartIni", "1.2e3"}, {"BranchStr", "K"}});
    Read_Settings();
    EXPECT_EQ(Start_Id, 1200);
}

TEST(Settings, AFileThatCannotServeIsNamedWithWhatIsWrong)
{
    const QString root = test::Temp_Folder() + "/unusable";
    struct Case { const char *what; std::function<void(const QString &ini)> make; const char *says; };
    const Case cases[] = {
        {"missing", [](const QString &) {}, "not found"},
        {"a folder", [](const QString &ini) { QDir().mkpath(ini); }, "cannot be read"},
        // A settings file is a few hundred bytes; this one would take minutes and gigabytes to read.
        {"huge", [](const QString &ini) {
             QFile f(ini);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("[pravesta]\r\nStartIni=1\r\nBranchStr=K\r\n");
             ASSERT_TRUE(f.resize(qint64(400) << 20));
         }, "too large"},
    };
    for (const Case &c : cases) {
        Program_Folder = root + '/' + c.what;
        QDir(Program_Folder).removeRecursively();
        QDir().mkpath(Program_Folder);
        const QString ini = Program_Folder + "/VELMORA.ini";
        c.make(ini);
        QElapsedTimer clock;
        clock.start();
        try {
            Read_Settings();
            ADD_FAILURE() << c.what;
        } catch (const std::runtime_error &e) {
            const QString text = QString::fromUtf8(e.what());
            EXPECT_TRUE(text.contains(QDir::toNativeSeparators(ini))) << c.what << ": " << e.what();
            EXPECT_TRUE(text.contains(c.says)) << c.what << ": " << e.what();
        }
        EXPECT_LT(clock.elapsed(), 2000) << c.what;
        QDir(Program_Folder).removeRecursively();
    }
}

// A file that is there but cannot serve, and keys that cannot, each told by
// the file and the key, beside the word the conversion itself gives.
TEST(Settings, AFileOrAKeyThatCannotServeIsNamedByFileAndKey)
{
    const QString root = test::Temp_Folder() + "/faults";
    const QString certificate = root + "/ca.pem";
    QDir().mkpath(root);
    {
        QFile f(certificate);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("-----BEGIN CERTIFICATE-----\n");
    }
    const QByteArray good = "[pravesta]\r\nMySqlSer=10.0.0.5\r\nStartIni=1\r\nBranchStr=K\r\n";
    struct Case {
        const char *what;
        QByteArray text;
        QStringList says;
        QStringList hides; // never in the words: the password
    };
    // A hand edit that leaves a NUL in a value made start-up log in with the
    // value cut at it ("Secret12<NUL>tail" as "Secret12"); a password mark
    // left without its pair read as a password that never was.
    const QByteArray nul(1, '\0');
    const QByteArray stored = Stored_Password("Secret12").toUtf8();
    const QByteArray account = "MySqlSer=10.0.0.5\r\nMySqluser=velmora\r\nStartIni=1\r\nBranchStr=K\r\n";
    const QStringList secret = {"Secret12", Scramble_Ini_Value("Secret12", 1)};
    const QByteArray scrambled = Scramble_Ini_Value("Secret12", 1).toUtf8();
    const QByteArray opening = QString(QChar(0x00AB)).toUtf8(), closing = QString(QChar(0x00BB)).toUtf8();
    QByteArray randomBytes;
    for (int i = 0; i < 512; ++i)
        randomBytes += char((i * 131 + 17) % 256);
    const Case cases[] = {
        {"empty", "", {"is empty", "StartIni", "Type mismatch"}},
        {"blank lines", "\r\n  \r\n", {"is empty", "StartIni", "Type mismatch"}},
        {"random bytes", randomBytes, {"no text", "StartIni", "Type mismatch"}},
        {"another section", "[other]\r\nStartIni=1\r\nBranchStr=K\r\n", {"has no section [pravesta]", "StartIni", "Type mismatch"}},
        {"no StartIni", "[pravesta]\r\nBranchStr=K\r\n", {"StartIni in section [pravesta]", "missing", "Type mismatch"}},
        {"port not a number", good + "PORT=abc\r\n", {"PORT in section [pravesta]", "\"abc\"", "not a port"}},
        {"port out of range", good + "PORT=99999\r\n", {"PORT in section [pravesta]", "\"99999\"", "not a port"}},
        {"port zero", good + "PORT=0\r\n", {"PORT in section [pravesta]", "not a port"}},
        {"port with a sign", good + "PORT=+3306\r\n", {"PORT in section [pravesta]", "not a port"}},
        {"port empty", good + "PORT=\r\n", {"PORT in section [pravesta]", "is empty", "3306"}},
        {"port blank", good + "PORT=   \r\n", {"PORT in section [pravesta]", "is empty"}},
        {"TLS a word", good + "TLS=yes\r\n", {"TLS in section [pravesta]", "\"yes\""}},
        {"TLSCA without TLS", good + "TLSCA=" + certificate.toUtf8() + "\r\n", {"TLSCA in section [pravesta]", "TLS is not 1"}},
        {"TLSCA missing", good + "TLS=1\r\nTLSCA=" + root.toUtf8() + "/none.pem\r\n", {"TLSCA in section [pravesta]", "none.pem", "no file"}},
        {"Drive missing", good + "Drive=" + root.toUtf8() + "/none\r\n", {"Drive in section [pravesta]", "Device unavailable"}},
        {"a NUL in the password",
         "[pravesta]\r\n" + account + "MySqlPass=" + Stored_Password("Secret12" + QString(QChar(0)) + "tail").toUtf8() + "\r\n",
         {"MySqlPass in section [pravesta]", "U+0000"}, secret},
        {"a NUL in the server",
         "[pravesta]\r\nMySqlSer=10.0.0.5" + nul + "9\r\nStartIni=1\r\nBranchStr=K\r\nMySqlPass=" + stored + "\r\n",
         {"MySqlSer in section [pravesta]", "U+0000"}, secret},
        {"a NUL in the account", good + "MySqluser=velmora" + nul + "x\r\nMySqlPass=" + stored + "\r\n",
         {"MySqluser in section [pravesta]", "U+0000"}, secret},
        {"a bell in the password", "[pravesta]\r\n" + account + "MySqlPass=" + Stored_Password("Secret12\a").toUtf8() + "\r\n",
         {"MySqlPass in section [pravesta]", "U+0007"}, secret},
        {"the opening mark alone", "[pravesta]\r\n" + account + "MySqlPass=" + stored.chopped(2) + "\r\n",
         {"MySqlPass in section [pravesta]", "does not end with its pair"}, secret},
        {"the closing mark alone", "[pravesta]\r\n" + account + "MySqlPass=" + stored.mid(2) + "\r\n",
         {"MySqlPass in section [pravesta]", "does not begin with its pair"}, secret},
        {"nothing but the opening mark", "[pravesta]\r\n" + account + "MySqlPass=" + stored.left(2) + "\r\n",
         {"MySqlPass in section [pravesta]", "does not end with its pair"}, secret},
        // Before, a value marked the wrong way round read as an older
        // version's unmarked password, and the server refused it.
        {"the marks reversed", "[pravesta]\r\n" + account + "MySqlPass=" + closing + scrambled + opening + "\r\n",
         {"MySqlPass in section [pravesta]", QString::fromUtf8("begins with the mark » and ends with the mark «: its marks are reversed")},
         secret},
        {"the marks reversed around x", "[pravesta]\r\n" + account + "MySqlPass=" + closing + "x" + opening + "\r\n",
         {"MySqlPass in section [pravesta]", "its marks are reversed"}},
        {"the closing mark first", "[pravesta]\r\n" + account + "MySqlPass=" + closing + scrambled + "\r\n",
         {"MySqlPass in section [pravesta]", QString::fromUtf8("begins with the mark », which ends a password")}, secret},
        {"the opening mark last", "[pravesta]\r\n" + account + "MySqlPass=" + scrambled + opening + "\r\n",
         {"MySqlPass in section [pravesta]", QString::fromUtf8("ends with the mark «, which begins a password")}, secret},
    };
    for (const Case &c : cases) {
        Program_Folder = root + '/' + QString::fromLatin1(c.what).replace(' ', '-');
        QDir().mkpath(Program_Folder);
        const QString ini = Program_Folder + "/VELMORA.ini";
        {
            QFile f(ini);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.text);
        }
        try {
            Read_Settings();
            ADD_FAILURE() << c.what;
        } catch (const std::runtime_error &e) {
            const QString text = QString::fromUtf8(e.what());
            EXPECT_TRUE(text.contains(ini)) << c.what << ": " << e.what();
            for (const QString &part : c.says)
                EXPECT_TRUE(text.contains(part)) << c.what << ": \"" << part.toStdString() << "\" in " << e.what();
            for (const QString &part : c.hides)
                EXPECT_FALSE(text.contains(part)) << c.what << ": the password told in " << e.what();
        }
    }
    // What may stand there: no port at all (an older file) is the client's
    // default, TLS on with the authority's certificate or the system's.
    for (const QByteArray &extra : {QByteArray(), QByteArray("PORT=65535\r\nTLS=1\r\n"),
                                    "TLS=1\r\nTLSCA=" + certificate.toUtf8() + "\r\n", QByteArray("TLS=0\r\nTLSCA=\r\n")}) {
        Program_Folder = root + "/fine";
        QDir().mkpath(Program_Folder);
        QFile f(Program_Folder + "/VELMORA.ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[pravesta]\r\nStartIni=1\r\nBranchStr=K\r\n" + extra);
        f.close();
        EXPECT_NO_THROW(Read_Settings()) << extra.toStdString();
        EXPECT_EQ(MySql_Tls, extra.contains("TLS=1")) << extra.toStdString();
        EXPECT_EQ(MySql_Tls_Ca, extra.contains("TLSCA=/") ? certificate : QString()) << extra.toStdString();
    }
    MySql_Tls = false;
    MySql_Tls_Ca.clear();
}

TEST(Settings, BranchStrMustBeOnePrintableCharacter)
{
    for (const char *good : {"K", "#", "_", "~", "9"}) {
        Program_Folder = Folder_With("branch", {{"StartIni", "1"}, {"BranchStr", good}});
        Read_Settings();
        EXPECT_EQ(Branch_Str, QString::fromLatin1(good));
    }
    // Empty, it would read as every row's mark; longer, as several workstations' marks.
    for (const QString &bad : {QString(), QString("KL"), QString::fromUtf8("Ś"), QString("\t")}) {
        Program_Folder = Folder_With("branch", {{"StartIni", "1"}, {"BranchStr", bad}});
        try {
            Read_Settings();
            ADD_FAILURE() << bad.toStdString();
        } catch (const std::runtime_error &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains("BranchStr")) << e.what();
        }
    }
}

TEST(Settings, ScramblingKeepsPrintableTextPrintable)
{
    QString all;
    for (int c = 32; c <= 126; ++c)
        all += QChar(c);
    for (int mode : {1, 2, 3}) {
        QString s = Scramble_Ini_Value(all, mode);
        EXPECT_NE(s, all);
        for (QChar ch : s)
            EXPECT_TRUE(ch.unicode() >= 32 && ch.unicode() <= 126);
        EXPECT_EQ(Unscramble_Ini_Value(s, mode), all);
    }
    EXPECT_NE(Scramble_Ini_Value("abc", 1), Scramble_Ini_Value("abc", 2));
}

TEST(Settings, ANewWorkstationsFileIsReadByStartUpAndByItsOwnerAlone)
{
    const mode_t previous = umask(022); // the usual mask, under which files are made readable by all
    Program_Folder = test::Temp_Folder() + "/workstation";
    QDir().mkpath(Program_Folder);
    const QString file = Program_Folder + "/VELMORA.ini";
    QFile::remove(file);
    Write_Workstation_Settings(file, "192.168.1.10", "3306", "velmora", "pa55 'word");
    umask(previous);
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains("pa55")) << "the password is stored scrambled";
    Read_Settings();
    EXPECT_EQ(MySql_Server, "192.168.1.10");
    EXPECT_EQ(MySql_Port, "3306");
    EXPECT_EQ(MySql_User, "velmora");
    EXPECT_EQ(MySql_Password, "pa55 'word");
    EXPECT_EQ(Start_Id, 1);
    EXPECT_EQ(Branch_Str, "A");
}

// The passwords a firm may choose, a random one of `openssl rand -base64 18`
// among them, and every character they may hold at either end: written for a
// workstation and read back by start-up, each whole. Before, the scrambling
// turned an "x" into a blank and the line lost it at either end (one random
// password in 32), as it lost a blank of another alphabet.
TEST(Settings, EveryPasswordOfPrintableCharactersIsReadBackWhole)
{
    QString printable;
    for (int c = 32; c <= 126; ++c)
        printable += QChar(c);
    const QString passwords[] = {
        "xJ4bq9Tz+Kd/2vLw8RmN0pQx", // an openssl one that begins and ends with "x"
        "x", "xx", "xabcx", "abcx", "xabc",
        " pass word ", "  ", "\"quoted\"", "'single'", "=starts=", ";semi;", "#hash#", "\\back\\", "a=b;c#d\\e",
        "«inside»", "«", "»",
        QString::fromUtf8("पासवर्ड"), QString::fromUtf8("\u00A0nbsp\u00A0"), QString::fromUtf8("\u3000ideographic\u3000"),
        QString::fromUtf8("😀emoji😀"), printable, "", "~}|{",
    };
    const QString file = test::Temp_Folder() + "/passwords/VELMORA.ini";
    Program_Folder = QFileInfo(file).absolutePath();
    QDir().mkpath(Program_Folder);
    for (const QString &password : passwords) {
        QFile::remove(file);
        Write_Workstation_Settings(file, "192.168.1.10", "3306", "velmora", password);
        Read_Settings();
        EXPECT_EQ(MySql_Password.toStdString(), password.toStdString());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Letters of other alphabets are kept as they are, as always.
        const bool ascii = std::all_of(password.begin(), password.end(), [](QChar c) { return c.unicode() < 128; });
        if (ascii && password.size() > 3) {
            EXPECT_FALSE(f.readAll().contains(password.toUtf8())) << password.toStdString() << ": kept in clear";
        }
    }
}

// A file an older version wrote holds the scrambled password alone; every
// password that worked in it reads as before, those whose scrambled form
// begins or ends with a sign too.
TEST(Settings, APasswordAnOlderVersionWroteReadsAsBefore)
{
    const QString passwords[] = {"velmora", "s3cret pass", "zebraz", "Ab12+/Cd34", "w", "\"'=;#\\", " lead", "trail ",
                                 QString::fromUtf8("पासवर्ड")};
    const QString folder = test::Temp_Folder() + "/older";
    for (const QString &password : passwords) {
        Program_Folder = folder;
        QDir().mkpath(folder);
        QFile f(folder + "/VELMORA.ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(("[pravesta]\r\nMySqlSer=10.0.0.5\r\nMySqlPass=" + Scramble_Ini_Value(password, 1) + "\r\nStartIni=1\r\nBranchStr=K\r\n")
                    .toUtf8());
        f.close();
        Read_Settings();
        EXPECT_EQ(MySql_Password.toStdString(), password.toStdString());
    }
}

// A value the file could not keep as given is refused before anything is
// written, by the key it was for, without the password in the words.
TEST(Settings, AValueTheFileCannotKeepIsRefusedByItsKey)
{
    const QString file = test::Temp_Folder() + "/unkept/VELMORA.ini";
    QDir().mkpath(QFileInfo(file).absolutePath());
    struct Case {
        const char *what;
        QString user, password, tlsCa;
        QStringList says;
    };
    const Case cases[] = {
        {"a tab in the password", "velmora", "pass\tword", "", {"MySqlPass", "a tab as its character 5"}},
        {"a line break in the password", "velmora", "pass\nword", "", {"MySqlPass", "a line break"}},
        {"a control character", "velmora", QString("pass") + QChar(1), "", {"MySqlPass", "U+0001"}},
        {"a line separator", "velmora", QString("pass") + QChar(0x2028), "", {"MySqlPass", "a line separator"}},
        {"an account that begins with a blank", " velmora", "secret", "", {"MySqluser", "begins with a blank"}},
        {"an account that ends with a blank", "velmora ", "secret", "", {"MySqluser", "ends with a blank"}},
        {"a certificate that ends with a blank", "velmora", "secret", "/etc/velmora/ca.pem ", {"TLSCA", "ends with a blank"}},
    };
    for (const Case &c : cases) {
        QFile::remove(file);
        try {
            Write_Workstation_Settings(file, "192.168.1.10", "3306", c.user, c.password, !c.tlsCa.isEmpty(), c.tlsCa);
            ADD_FAILURE() << c.what;
        } catch (const std::runtime_error &e) {
            const QString text = QString::fromUtf8(e.what());
            for (const QString &part : c.says + QStringList{file})
                EXPECT_TRUE(text.contains(part)) << c.what << ": \"" << part.toStdString() << "\" in " << e.what();
            EXPECT_FALSE(text.contains("pass")) << c.what << ": the password told in " << e.what();
        }
        EXPECT_FALSE(QFileInfo::exists(file)) << c.what;
    }
}

// A refusal quotes a long value by its start and its length: a PORT of a
// million digits made a box of a megabyte, which took 17 s to appear.
TEST(Settings, ARefusalQuotesALongValueByItsStartAndLength)
{
    const QString digits = QString(1000000, '7');
    const QString word = QString(5000, 'w');
    struct Case {
        const char *key;
        QString value;
    };
    const Case cases[] = {{"PORT", digits}, {"StartIni", digits}, {"TLS", word}, {"BranchStr", word},
                          {"Drive", "/no/such/" + word}};
    for (const Case &c : cases) {
        Program_Folder = Folder_With(QStringLiteral("long-%1").arg(QLatin1String(c.key)), {{"StartIni", "1"}, {"BranchStr", "K"}});
        Write_Ini(Program_Folder + "/VELMORA.ini", "pravesta", c.key, c.value);
        try {
            Read_Settings();
            ADD_FAILURE() << c.key;
        } catch (const std::runtime_error &e) {
            const QString text = QString::fromUtf8(e.what());
            EXPECT_LT(text.size(), 1000) << c.key;
            EXPECT_TRUE(text.contains(QLatin1String(c.key))) << text.toStdString();
            EXPECT_TRUE(text.contains('"' + c.value.left(40))) << text.left(300).toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("(%1 characters)").arg(c.value.size()))) << text.left(300).toStdString();
        }
    }
    // A value of an everyday length is quoted whole.
    Program_Folder = Folder_With("short-port", {{"StartIni", "1"}, {"BranchStr", "K"}, {"PORT", "3306x"}});
    try {
        Read_Settings();
        ADD_FAILURE() << "3306x";
    } catch (const std::runtime_error &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("is \"3306x\", not a port")) << e.what();
    }
}

// velmora-setup writes what it is given; start-up must read back every
// character, or a certificate's path reads as "no file" and a password as
// not the account's at every start.
TEST(Settings, LongValuesWrittenForAWorkstationAreReadWhole)
{
    Program_Folder = test::Temp_Folder() + "/long-values";
    const QString deep = Program_Folder + "/" + QString(120, 'c') + "/" + QString(120, 'd');
    QDir().mkpath(deep);
    const QString ca = deep + "/authority-certificate-of-the-firm.pem";
    {
        QFile f(ca);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("-----BEGIN CERTIFICATE-----\n");
    }
    ASSERT_GT(ca.size(), 300);
    const QString file = Program_Folder + "/VELMORA.ini";
    QFile::remove(file);
    const QString password = QString(280, 'p') + "-end of it";
    Write_Workstation_Settings(file, "192.168.1.10", "3306", "velmora", password, true, ca);
    Read_Settings();
    EXPECT_EQ(MySql_Password, password);
    EXPECT_EQ(MySql_Tls_Ca, ca);
    EXPECT_TRUE(MySql_Tls);
}

} // namespace

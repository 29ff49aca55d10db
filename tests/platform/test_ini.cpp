/*
 * Exercises Read_Ini and Write_Ini on real files in the test folder, then Shown_As_Text on plain
 * strings. The ini tests put raw bytes on disk through Ini_With or let Write_Ini make the file,
 * and judge the result by reading a key back, by the file's text, or by its size and permission
 * bits. The folder outlives a single test, so each test uses file names of its own, and where
 * Write_Ini must create the file any leftover is removed first.
 */
#include "platform/ini.h"
#include "support/testdb.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QString Ini_With(const QString &name, const QByteArray &text)
{
    // The returned path is ready to read: f closes as the function returns, which flushes the
    // bytes. Truncate drops whatever an earlier run left under the same name.
    QString path = test::Temp_Folder() + '/' + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text);
    return path;
}

TEST(Ini, ReadsValuesTrimmedWithoutRegardToCase)
{
    // StartIni stands in two sections, the wrong one first, so a lookup that ignored sections
    // would answer 9 for pravesta instead of 5.
    QString ini = Ini_With("read.ini",
                           "[other]\r\nStartIni=9\r\n[PRAVESTA]\r\n  MySqlSer =   db.local   \r\nstartini=5\r\n; a comment\r\nEmpty=\r\n");
    struct Case { const char *section, *key, *expected; };
    const Case cases[] = {
        {"pravesta", "MySqlSer", "db.local"},
        {"Pravesta", "STARTINI", "5"},
        {"other", "StartIni", "9"},
        {"pravesta", "Empty", ""},
        {"pravesta", "Missing", ""},
        {"nosection", "StartIni", ""},
    };
    // An empty value, a missing key and a missing section all compare equal to "", since a null
    // QString equals an empty one; a caller cannot tell them apart by this comparison.
    for (const Case &c : cases)
        EXPECT_EQ(Read_Ini(ini, c.section, c.key), QString::fromLatin1(c.expected)) << c.section << "/" << c.key;
    EXPECT_EQ(Read_Ini(test::Temp_Folder() + "/no-such-file.ini", "pravesta", "StartIni"), "");
}

TEST(Ini, ALongValueIsReadWhole)
{
    // 300 characters in all; the closing y shows that the end arrived, while the spaces around the
    // value must still be trimmed.
    const QByteArray value = QByteArray(299, 'x') + 'y';
    QString ini = Ini_With("long.ini", "[pravesta]\nkey=  " + value + "  \n");
    EXPECT_EQ(Read_Ini(ini, "pravesta", "key"), QString::fromLatin1(value));
}

TEST(Ini, AFileFarTooLargeReadsAsEmptyAndIsNotRewritten)
{
    QString ini = Ini_With("huge.ini", "[pravesta]\r\nlistyear=2\r\n");
    QFile f(ini);
    // 300 << 20 is 314572800 bytes. The file grows behind its first lines, so the key is still
    // there and an empty answer comes from the size, not from a missing key.
    const qint64 size = qint64(300) << 20;
    ASSERT_TRUE(f.resize(size));
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(Read_Ini(ini, "pravesta", "listyear"), "");
    Write_Ini(ini, "pravesta", "listyear", "3"); // would put one line in place of what it could not read
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(QFileInfo(ini).size(), size);
    QFile::remove(ini);
}

TEST(Ini, WriteCreatesReplacesAndKeepsOtherKeys)
{
    QString ini = test::Temp_Folder() + "/write.ini";
    QFile::remove(ini);
    Write_Ini(ini, "pravesta", "listyear", "0");
    EXPECT_EQ(Read_Ini(ini, "pravesta", "listyear"), "0");

    Write_Ini(ini, "pravesta", "autoselect", "1");
    Write_Ini(ini, "second", "k", "v");
    Write_Ini(ini, "PRAVESTA", "LISTYEAR", "3"); // same key, other spelling
    EXPECT_EQ(Read_Ini(ini, "pravesta", "listyear"), "3");
    EXPECT_EQ(Read_Ini(ini, "pravesta", "autoselect"), "1");
    EXPECT_EQ(Read_Ini(ini, "second", "k"), "v");

    QFile f(ini);
    f.open(QIODevice::ReadOnly);
    // A second spelling added as a new line would make this 2, even if Read_Ini still found the
    // newer value.
    EXPECT_EQ(QString::fromUtf8(f.readAll()).count("listyear", Qt::CaseInsensitive), 1);
}

// The file's permission bits as the system holds them.
unsigned Mode_Of(const QString &file)
{
    struct stat st {};
    // 0xFFFF lies above the 07777 mask, so a failed stat can never pass for a real mode.
    if (stat(QFile::encodeName(file).constData(), &st) != 0)
        return 0xFFFF;
    return st.st_mode & 07777;
}

TEST(Ini, TheFileIsWrittenForItsOwnerAloneAndAWiderOneIsTightened)
{
    // With no mask at all a file made the usual way would be open to everyone.
    const mode_t previous = umask(0);
    const QString made = test::Temp_Folder() + "/owner.ini";
    QFile::remove(made);
    Write_Ini(made, "pravesta", "MySqlPass", "secret");
    EXPECT_EQ(Mode_Of(made), 0600u);

    const QString wide = Ini_With("wide.ini", "[pravesta]\r\nMySqlPass=secret\r\n");
    // Set outright, so the file is surely readable by others before a write to a different key has
    // to narrow it and keep the password line.
    ASSERT_EQ(chmod(QFile::encodeName(wide).constData(), 0644), 0);
    Write_Ini(wide, "pravesta", "listyear", "1");
    EXPECT_EQ(Mode_Of(wide), 0600u);
    EXPECT_EQ(Read_Ini(wide, "pravesta", "MySqlPass"), "secret");
    umask(previous);
}

} // namespace

namespace {

// A line another program wrote, as a box shows it: every mark that would
// turn the line round by its code, and a line too long cut with its true
// length, which a line the scripts cut already tells in their own note.
TEST(ShownAsText, ActingMarksByTheirCodesAndACutLineWithItsTrueLength)
{
    const QString scriptsNote = QStringLiteral(" [... cut here: the line holds 5000 bytes]");
    struct Case {
        const char *what;
        QString line;
        qsizetype bound;
        QString shown;
    };
    // A note at the end does not count against the bound: 300 y's with the note pass whole at
    // bound 300. In the last row the note is inside the text, so all 42 + 2 = 44 characters count
    // and the first four, "a [.", are kept.
    const Case cases[] = {
        {"plain", QStringLiteral("InnoDB: page corrupted"), 300, QStringLiteral("InnoDB: page corrupted")},
        {"the Arabic letter mark", QStringLiteral("ab") + QChar(0x061C) + QStringLiteral("cd"), 300,
         QStringLiteral("ab<U+061C>cd")},
        {"a right-to-left override", QStringLiteral("a") + QChar(0x202E) + QStringLiteral("b"), 300, QStringLiteral("a<U+202E>b")},
        {"cut here", QString(10, QLatin1Char('x')), 4, QStringLiteral("xxxx... (10 characters)")},
        {"cut by the scripts, whole here", QString(300, QLatin1Char('y')) + scriptsNote, 300,
         QString(300, QLatin1Char('y')) + scriptsNote},
        {"cut by the scripts and here", QString(10, QLatin1Char('z')) + scriptsNote, 4, QStringLiteral("zzzz...") + scriptsNote},
        {"a note not at the end is text", QStringLiteral("a") + scriptsNote + QStringLiteral("b"), 4,
         QStringLiteral("a [.") + QStringLiteral("... (%1 characters)").arg(scriptsNote.size() + 2)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Shown_As_Text(c.line, c.bound).toStdString(), c.shown.toStdString()) << c.what;
}

} // namespace

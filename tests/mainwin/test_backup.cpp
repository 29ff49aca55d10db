#include "mainwin_fixture.h"

#include "core/settings.h"
#include "mainwin/backup.h"
#include "mainwin/frmExit.h"
#include "viewer/request.h"
#include "support/chooseryear.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Every row of every table, each row as its values, rows sorted.
QMap<QString, QVector<QVariantList>> All_Rows(db::Connection &conn)
{
    QMap<QString, QVector<QVariantList>> all;
    db::Recordset tables = conn.execute("SHOW TABLES");
    for (tables.moveFirst(); !tables.eof(); tables.moveNext()) {
        const QString t = db::Recordset::toText(tables.value(0));
        db::Recordset rs = conn.execute("SELECT * FROM `" + t + "`");
        QVector<QVariantList> rows;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            QVariantList row;
            for (int c = 0; c < rs.fieldCount(); ++c)
                row << rs.value(c);
            rows << row;
        }
        std::sort(rows.begin(), rows.end(), [](const QVariantList &a, const QVariantList &b) {
            for (int i = 0; i < a.size(); ++i) {
                const QString x = a[i].toString(), y = b[i].toString();
                if (x != y)
                    return x < y;
            }
            return false;
        });
        all.insert(t.toLower(), rows);
    }
    return all;
}

class Backup : public ::testing::Test {
protected:
    void SetUp() override
    {
        year = test::Open_Year_Database("ybak");
        folder = test::Temp_Folder() + "/bk" + QString::number(++counter);
        QDir().mkpath(folder);
        // Values that a careless copy loses: quotes, backslashes, line
        // breaks, Null, a double that needs all its digits, other scripts,
        // zero dates.
        Year_Conn.exec("INSERT INTO Master (Ac_Code, Ac_Name, Op_Bal, Cl_Bal) VALUES "
                       "('Q1', 'O''Brien \\\\ \"Timber\"\\nLine two;', 0.1e0 + 0.2e0, NULL),"
                       "('Q2', 'देवदार ; --', -1234567.891234567, 1e-7)");
        Year_Conn.exec("INSERT INTO Inv_Mast (BillDate, SupplyDate, Consignee) VALUES ('2024-04-01', '0000-00-00', NULL)");
        Year_Db_Name = year;
    }
    void TearDown() override { Year_Conn.close(); }

    QString year, folder;
    static int counter;
};
int Backup::counter = 0;

TEST(DayFolder, OneSeparatorBeforeTheDaysName)
{
    const QDate d(2025, 3, 7);
    EXPECT_EQ(Day_Folder("/data/bk", d), "/data/bk/07032025");
    EXPECT_EQ(Day_Folder("/data/bk/", d), "/data/bk/07032025");
    EXPECT_EQ(Day_Folder("D:\\", d), "D:\\07032025");
    EXPECT_EQ(Day_Folder("  /data/bk  ", d), "/data/bk/07032025");
}

TEST_F(Backup, EveryDatabaseIsWrittenAndRestoresRowForRow)
{
    test::Box_Answers boxes;
    int copied = 0;
    EXPECT_EQ(Run_Backup(32, folder, &copied), 0);
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
    const QString day = Day_Folder(folder, QDate::currentDate());
    QStringList names;
    db::Recordset rs = Common_Conn.execute("show databases like '%" + test::Suffix() + "'");
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        names << db::Recordset::toText(rs.value(0));
    EXPECT_EQ(copied, names.size());
    for (const QString &n : names)
        EXPECT_TRUE(QFile::exists(day + "/" + n + ".sql")) << n.toStdString();

    // The year and the common database restored into fresh databases.
    for (const QString &source : {year, Common_Db_Name}) {
        const QString target = "rst" + QString::number(counter) + source.left(4) + test::Suffix();
        Server_Conn.exec("DROP DATABASE IF EXISTS `" + target + "`");
        Server_Conn.exec("CREATE DATABASE `" + target + "`");
        db::Connection restored, original;
        restored.open(test::Server_Params(target));
        original.open(test::Server_Params(source));
        QString file;
        for (const QString &n : names)
            if (n.compare(source, Qt::CaseInsensitive) == 0)
                file = day + "/" + n + ".sql";
        ASSERT_FALSE(file.isEmpty());
        Restore_Dump(restored, file);
        const auto before = All_Rows(original);
        const auto after = All_Rows(restored);
        EXPECT_EQ(before.keys(), after.keys());
        for (const QString &t : before.keys())
            EXPECT_TRUE(before[t] == after[t]) << source.toStdString() << "." << t.toStdString();
        // The server's own checksums see every bit of every value.
        for (const QString &t : before.keys())
            EXPECT_EQ(original.execute("CHECKSUM TABLE `" + t + "`").value(1),
                      restored.execute("CHECKSUM TABLE `" + t + "`").value(1))
                << t.toStdString();
        if (source == year)
            EXPECT_EQ(restored.scalar("SELECT Op_Bal = 0.1e0 + 0.2e0 FROM Master WHERE Ac_Code = 'Q1'").toInt(), 1);
        Server_Conn.exec("DROP DATABASE `" + target + "`");
    }
}

TEST_F(Backup, TheWindowCompletesOnlyWhenEveryCopySucceeded)
{
    frmExit w;
    EXPECT_EQ(w.windowTitle(), "Velmora Auto Backup System");
    EXPECT_EQ(w.Text1->text(), Program_Folder);
    w.show();
    {
        test::Box_Answers boxes;
        w.Text1->setText("   ");
        w.btnOk_Click();
        ASSERT_EQ(boxes.calls().size(), 1);
        EXPECT_EQ(boxes.lastPrompt(), "Please Select Database Path...");
        EXPECT_TRUE(w.isVisible());
    }
    {
        // A chosen folder that does not exist: each failure is reported, no
        // completion is claimed and the window stays for another folder.
        test::Box_Answers boxes;
        Call_Code = 31;
        w.Text1->setText(folder + "/missing");
        w.btnOk_Click();
        EXPECT_GE(boxes.calls().size(), 1);
        for (const Msg_Box_Call &c : boxes.calls())
            EXPECT_NE(c.prompt, "Back up Completed ....");
        EXPECT_TRUE(w.isVisible());
    }
    {
        test::Box_Answers boxes;
        Call_Code = 31;
        w.Text1->setText(folder);
        w.btnOk_Click();
        ASSERT_EQ(boxes.calls().size(), 1);
        EXPECT_EQ(boxes.lastPrompt(), "Back up Completed ....");
        EXPECT_EQ(boxes.calls()[0].title, "Velmora");
        EXPECT_FALSE(w.isVisible());
        const QDir day(Day_Folder(folder, QDate::currentDate()));
        EXPECT_EQ(day.entryList(QDir::Files).size(), 1);
        EXPECT_EQ(day.entryList(QDir::Files).value(0).compare(year + ".sql", Qt::CaseInsensitive), 0);
    }
}

TEST_F(Backup, ExitWithNoYearOpenCopiesNothing)
{
    Year_Db_Name.clear();
    test::Box_Answers boxes;
    int copied = -1;
    EXPECT_EQ(Run_Backup(31, folder, &copied), 0);
    EXPECT_EQ(copied, 0);
    EXPECT_FALSE(QDir(Day_Folder(folder, QDate::currentDate())).exists());
    frmExit w;
    w.show();
    Call_Code = 31;
    w.Text1->setText(folder);
    w.btnOk_Click();
    EXPECT_TRUE(boxes.calls().isEmpty());
    EXPECT_FALSE(w.isVisible());
}

// Every table with its checksum, to see that a refused restore changed nothing.
std::string Checksums(db::Connection &conn)
{
    QStringList sums;
    db::Recordset tables = conn.execute("SHOW TABLES");
    for (tables.moveFirst(); !tables.eof(); tables.moveNext()) {
        const QString t = db::Recordset::toText(tables.value(0));
        sums << t + "=" + conn.execute("CHECKSUM TABLE `" + t + "`").text("Checksum");
    }
    return sums.join(' ').toStdString();
}

// The databases besides the target whose names begin with the target's own.
std::string Databases_Beside(const QString &target)
{
    QStringList names;
    db::Recordset rs = Server_Conn.execute("SHOW DATABASES");
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const QString n = db::Recordset::toText(rs.value(0));
        if (n.startsWith(target, Qt::CaseInsensitive) && n.compare(target, Qt::CaseInsensitive) != 0)
            names << n;
    }
    return names.join(' ').toStdString();
}

TEST(Restore, ACutShortDumpRestoresNothingAndAWholeOneReplacesTheTables)
{
    const QString name = test::Open_Chooser_Year(7, 2035);
    Year_Db_Name = name;
    Year_Conn.exec("INSERT INTO Master (AC_Code, AC_NAME) VALUES ('B1', 'In the backup'), ('B2', 'In the backup'),"
                   " ('B3', 'In the backup')");
    const QString folder = test::Temp_Folder() + "/cut";
    QDir().mkpath(folder);
    const QString whole = folder + "/whole.sql";
    Dump_Database(name, whole);
    // The books moved on after the backup.
    Year_Conn.exec("DELETE FROM Master");
    Year_Conn.exec("INSERT INTO Master (AC_Code, AC_NAME) VALUES ('NOW', 'Keyed since')");
    Year_Conn.exec("INSERT INTO PARA (fd_type, NAME) VALUES ('A', 'Keyed since')");

    QFile in(whole);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray text = in.readAll();
    in.close();
    // Cut in the middle of Master's second row, and cut after whole
    // statements (a copy that stopped between lines).
    const QByteArray lower = text.toLower(); // the server may keep table names in lower case
    const int second = lower.indexOf("insert into `master`", lower.indexOf("insert into `master`") + 1);
    ASSERT_GT(second, 0);
    const int lineEnd = lower.indexOf('\n', lower.indexOf("create table `para`"));
    ASSERT_GT(lineEnd, second);
    const QList<QByteArray> cuts = {text.left(second + 30), text.left(lineEnd + 1)};

    const std::string before = Checksums(Year_Conn);
    for (int i = 0; i < cuts.size(); ++i) {
        const QString file = folder + QString("/cut%1.sql").arg(i);
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(cuts[i]);
        out.close();
        EXPECT_ANY_THROW(Restore_Dump(Year_Conn, file)) << "cut " << i;
        EXPECT_EQ(Checksums(Year_Conn), before) << "cut " << i;
        EXPECT_EQ(Year_Conn.scalar("SELECT AC_Code FROM Master").toString().toStdString(), "NOW") << "cut " << i;
        EXPECT_EQ(Databases_Beside(name), "") << "no scratch database is left, cut " << i;
    }

    Restore_Dump(Year_Conn, whole);
    EXPECT_EQ(Year_Conn.scalar("SELECT COUNT(*) FROM Master WHERE AC_NAME = 'In the backup'").toInt(), 3);
    EXPECT_EQ(Year_Conn.scalar("SELECT COUNT(*) FROM Master").toInt(), 3);
    EXPECT_EQ(Year_Conn.scalar("SELECT COUNT(*) FROM PARA").toInt(), 0);
    EXPECT_EQ(Year_Conn.scalar("SELECT COUNT(*) FROM locktable").toInt(), 14);
    EXPECT_EQ(Databases_Beside(name), "");
    Year_Conn.close();
}

} // namespace

#include "mainwin_fixture.h"

#include "core/settings.h"
#include "mainwin/backup.h"
#include "mainwin/frmExit.h"
#include "reports/request.h"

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

} // namespace

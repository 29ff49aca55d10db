#include "mainwin_fixture.h"

#include "core/settings.h"
#include "maintenance/rebuild.h"
#include "mainwin/backup.h"
#include "mainwin/frmExit.h"
#include "viewer/request.h"
#include "platform/eventlog.h"
#include "support/chooseryear.h"
#include "support/keyboard.h"
#include "support/workload.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

#include <algorithm>
#include <cstdio>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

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

// The README's steps for putting a backup back on this machine (the block
// under "### On this machine"), with this server's port and settings, the database, the
// backup's day and file in place of the example's. The block's "cd" names the
// folder the other commands run in; each further command comes as one text.
struct Readme_Steps {
    QString folder;
    QStringList commands;
};

Readme_Steps Readme_Restore_Steps(const QString &database, const QString &file)
{
    Readme_Steps steps;
    QFile readme(QStringLiteral(VELMORA_README));
    if (!readme.open(QIODevice::ReadOnly))
        return steps;
    const QStringList lines = QString::fromUtf8(readme.readAll()).split('\n');
    const int heading = lines.indexOf("### On this machine");
    if (heading < 0)
        return steps;
    int at = heading + 1;
    while (at < lines.size() && !lines[at].startsWith("    "))
        ++at;
    const QFileInfo info(file);
    const QString day = info.dir().dirName();
    QString command;
    for (; at < lines.size() && lines[at].startsWith("    "); ++at) {
        QString line = lines[at].trimmed();
        line.replace("33061", test::Server_Params().port);
        // The tests' server of scripts/db --test, beside the tests in the
        // build folder: its settings file names its socket as the books'
        // server's does.
        line.replace("\"$HOME/.local/share/velmora/server/my.cnf\"", '"' + test::Server_Folder() + "/my.cnf\"");
        line.replace("13122026/D0012024pravesta.sql", day + '/' + info.fileName());
        line.replace("D0012024pravesta", database);
        if (line.startsWith("cd ")) {
            // The backup window's first folder, where this test wrote its day.
            steps.folder = line.mid(3) == "~/.local/share/velmora/backup" ? info.dir().absolutePath() + "/.." : QString();
            continue;
        }
        command += line;
        if (command.endsWith('\\')) {
            command.chop(1);
            continue;
        }
        steps.commands << command;
        command.clear();
    }
    return steps;
}

struct Step_Result {
    int exitCode = -1;
    QString out, err;
};

Step_Result Run_Step(const Readme_Steps &steps, const QString &command)
{
    QProcess shell;
    shell.setWorkingDirectory(steps.folder);
    shell.start("/bin/sh", {"-c", command});
    Step_Result r;
    if (!shell.waitForFinished(300000))
        return r;
    r.exitCode = shell.exitStatus() == QProcess::NormalExit ? shell.exitCode() : -1;
    r.out = QString::fromUtf8(shell.readAllStandardOutput());
    r.err = QString::fromUtf8(shell.readAllStandardError());
    return r;
}

// Follows the README's steps to put the file back into the database: nobody
// in it, the file's first and last lines, the client run on the file.
void Put_Back_As_The_Readme_Says(const QString &database, const QString &file)
{
    const Readme_Steps steps = Readme_Restore_Steps(database, file);
    ASSERT_EQ(steps.commands.size(), 4) << "the README's block under \"### On this machine\"";
    ASSERT_FALSE(steps.folder.isEmpty());
    ASSERT_TRUE(steps.commands[0].contains("PROCESSLIST")) << steps.commands[0].toStdString();
    ASSERT_TRUE(steps.commands[1].startsWith("head -n 1 ")) << steps.commands[1].toStdString();
    ASSERT_TRUE(steps.commands[2].startsWith("tail -n 1 ")) << steps.commands[2].toStdString();
    ASSERT_TRUE(steps.commands[3].contains(" < ")) << steps.commands[3].toStdString();

    const Step_Result nobody = Run_Step(steps, steps.commands[0]);
    ASSERT_EQ(nobody.exitCode, 0) << nobody.err.toStdString();
    ASSERT_EQ(nobody.out, "") << "still connected to " << database.toStdString();
    const Step_Result head = Run_Step(steps, steps.commands[1]);
    ASSERT_EQ(head.out.trimmed().compare("-- Velmora backup of " + database, Qt::CaseInsensitive), 0) << head.out.toStdString();
    const Step_Result tail = Run_Step(steps, steps.commands[2]);
    ASSERT_EQ(tail.out, "-- End of Velmora backup\n");
    const Step_Result client = Run_Step(steps, steps.commands[3]);
    ASSERT_EQ(client.exitCode, 0) << client.err.toStdString();
    EXPECT_EQ(client.out + client.err, "");
}

// Each table with the server's checksum of its rows and their count.
QMap<QString, QPair<QString, qint64>> Table_Figures(db::Connection &conn)
{
    QMap<QString, QPair<QString, qint64>> figures;
    db::Recordset tables = conn.execute("SHOW FULL TABLES WHERE Table_type = 'BASE TABLE'");
    for (tables.moveFirst(); !tables.eof(); tables.moveNext()) {
        const QString t = db::Recordset::toText(tables.value(0)).toLower();
        figures.insert(t, {conn.execute("CHECKSUM TABLE `" + t + "`").text("Checksum"),
                           conn.scalar("SELECT COUNT(*) FROM `" + t + "`").toLongLong()});
    }
    return figures;
}

void Expect_Same_Figures(const QMap<QString, QPair<QString, qint64>> &then, const QMap<QString, QPair<QString, qint64>> &now,
                         const QString &database)
{
    EXPECT_EQ(then.keys(), now.keys()) << database.toStdString();
    for (const QString &t : then.keys()) {
        EXPECT_EQ(then[t].first, now.value(t).first) << database.toStdString() << "." << t.toStdString() << " checksum";
        EXPECT_EQ(then[t].second, now.value(t).second) << database.toStdString() << "." << t.toStdString() << " rows";
    }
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

TEST_F(Backup, EveryDatabaseIsWrittenAndComesBackRowForRowByTheReadmesSteps)
{
    test::Box_Answers boxes;
    int copied = 0;
    const mode_t umaskBefore = ::umask(022); // a desktop's usual umask
    EXPECT_EQ(Run_Backup(32, folder, &copied), 0);
    ::umask(umaskBefore);
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
    const QString day = Day_Folder(folder, QDate::currentDate());
    QStringList names;
    db::Recordset rs = Common_Conn.execute("show databases like '%" + test::Suffix() + "'");
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        names << db::Recordset::toText(rs.value(0));
    EXPECT_EQ(copied, names.size());
    for (const QString &n : names) {
        const QString file = day + "/" + n + ".sql";
        EXPECT_TRUE(QFile::exists(file)) << n.toStdString();
        // The books and the users' passwords are for the owner's eyes only,
        // whatever the umask.
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        EXPECT_EQ(QFile::permissions(file) & others, QFileDevice::Permissions()) << n.toStdString();
    }

    // The year and the common database lose every row, then come back by
    // the README's steps, with everyone out of them first.
    for (const QString &source : {year, Common_Db_Name}) {
        QString file;
        for (const QString &n : names)
            if (n.compare(source, Qt::CaseInsensitive) == 0)
                file = day + "/" + n + ".sql";
        ASSERT_FALSE(file.isEmpty());
        db::Connection conn;
        conn.open(test::Server_Params(source));
        const auto rows = All_Rows(conn);
        const auto figures = Table_Figures(conn);
        for (const QString &t : rows.keys())
            conn.exec("DELETE FROM `" + t + "`");
        conn.close();
        Year_Conn.close();
        Common_Conn.close();
        Put_Back_As_The_Readme_Says(source, file);
        test::Use_Test_Databases();
        conn.open(test::Server_Params(source));
        const auto after = All_Rows(conn);
        EXPECT_EQ(rows.keys(), after.keys());
        for (const QString &t : rows.keys())
            EXPECT_TRUE(rows[t] == after[t]) << source.toStdString() << "." << t.toStdString();
        // The server's own checksums see every bit of every value.
        Expect_Same_Figures(figures, Table_Figures(conn), source);
        if (source == year) {
            EXPECT_EQ(conn.scalar("SELECT Op_Bal = 0.1e0 + 0.2e0 FROM Master WHERE Ac_Code = 'Q1'").toInt(), 1);
        }
    }
}

TEST_F(Backup, TheWindowCompletesOnlyWhenEveryCopySucceeded)
{
    // The folder offered first is "backup" in the user's data folder, made
    // when missing, never the program's own.
    const QString home = folder + "/home";
    qputenv("VELMORA_HOME", home.toUtf8());
    frmExit w;
    qunsetenv("VELMORA_HOME");
    EXPECT_EQ(w.windowTitle(), "Velmora Auto Backup System");
    EXPECT_EQ(w.Text1->text(), home + "/backup");
    EXPECT_TRUE(QFileInfo(home + "/backup").isDir());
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

// Enter, Enter on the exit's backup window, as a clerk leaves a program
// that scripts/run started from the checkout (its working folder): the
// backup goes into the folder the window offers, the checkout gets nothing.
// The chooser, when asked for, opens at that folder too; a folder named
// from no root is refused rather than taken from the working folder.
TEST_F(Backup, EnterEnterBacksUpIntoTheFolderOfferedNeverTheWorkingFolder)
{
    const QString home = folder + "/home";
    const QString offered = home + "/backup";
    const QString checkout = QStringLiteral(VELMORA_SOURCE_DIR);
    const QString day = Day_Folder(offered, QDate::currentDate()).section('/', -1);
    const QString workingBefore = QDir::currentPath();
    ASSERT_FALSE(QFileInfo::exists(checkout + '/' + day));
    qputenv("VELMORA_HOME", home.toUtf8());
    QDir::setCurrent(checkout);
    Call_Code = 31;
    {
        frmExit w;
        w.show();
        w.activateWindow();
        QApplication::processEvents();
        test::Keyboard kb;
        kb.check([&] {
              EXPECT_EQ(test::Focus(), w.Text1);
              EXPECT_EQ(w.Text1->text(), offered);
          })
            .enter()
            .answer("Back up Completed ....");
        EXPECT_TRUE(kb.run(60));
        EXPECT_FALSE(w.isVisible()) << "Enter is OK";
    }
    {
        frmExit w;
        w.show();
        w.activateWindow();
        QApplication::processEvents();
        test::Keyboard kb;
        kb.click([&] { return static_cast<QWidget *>(w.btnView); })
            .waitDialog()
            .check([&] {
                auto *chooser = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                ASSERT_NE(chooser, nullptr);
                EXPECT_EQ(chooser->directory().absolutePath(), offered);
            })
            .esc()
            .until([&] { return !QApplication::activeModalWidget() || QApplication::activeModalWidget() == &w; }, "the chooser gone")
            .check([&] { EXPECT_EQ(w.Text1->text(), offered); })
            .click([&] { return static_cast<QWidget *>(w.Text1); })
            .key(Qt::Key_A, Qt::ControlModifier)
            .type("backup")
            .enter()
            .answer("is not named from its root")
            .check([&] { EXPECT_TRUE(w.isVisible()); })
            .esc();
        EXPECT_TRUE(kb.run(60));
    }
    QDir::setCurrent(workingBefore);
    qunsetenv("VELMORA_HOME");
    const QDir kept(offered + '/' + day);
    EXPECT_EQ(kept.entryList(QDir::Files).size(), 1);
    EXPECT_EQ(kept.entryList(QDir::Files).value(0).compare(year + ".sql", Qt::CaseInsensitive), 0);
    EXPECT_FALSE(QFileInfo::exists(checkout + '/' + day)) << "a backup in the checkout";
    EXPECT_FALSE(QFileInfo::exists(checkout + "/backup")) << "a backup in the checkout";
}

// A folder whose disk is full (a tmpfs of two pages) and one that does not
// exist: the clerk keys the folder and OK; each failure is an error box that
// names the database, the file and the reason, and the log holds the same.
TEST_F(Backup, AFailedCopyNamesTheDatabaseTheFileAndTheReasonAndIsLogged)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small filesystem needs root";
    const QString full = folder + "/full";
    QDir().mkpath(full);
    ASSERT_EQ(QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=8k", "tmpfs", full}), 0);
    struct Unmount {
        QString at;
        ~Unmount() { QProcess::execute("umount", {at}); }
    } unmount{full};
    const QString log = folder + "/velmora.log";
    Start_Event_Log(log);

    struct Case { QString chosen; QString reason; };
    const Case cases[] = {
        {full, "No space left on device"},
        {folder + "/missing", "Path not found"},
    };
    frmExit w;
    w.show();
    w.activateWindow();
    for (const Case &c : cases) {
        const QString file = Day_Folder(c.chosen, QDate::currentDate()) + '/' + year + ".sql";
        test::Box_Answers boxes;
        Call_Code = 31;
        w.Text1->setFocus();
        test::Keyboard kb;
        kb.key(Qt::Key_A, Qt::ControlModifier).type(c.chosen).alt('o');
        ASSERT_TRUE(kb.run());
        ASSERT_FALSE(boxes.calls().isEmpty()) << c.reason.toStdString();
        const Msg_Box_Call &shown = boxes.calls().last();
        EXPECT_EQ(shown.style & 0x70, int(vbCritical)) << shown.prompt.toStdString();
        for (const QString &named : {year, file, c.reason})
            EXPECT_TRUE(shown.prompt.contains(named)) << named.toStdString() << " in " << shown.prompt.toStdString();
        for (const Msg_Box_Call &call : boxes.calls())
            EXPECT_NE(call.prompt, "Back up Completed ....");
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(QFileInfo::exists(file)) << "a part of the copy left as if whole";

        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(logged.contains(shown.prompt)) << logged.toStdString();
    }
    Start_Event_Log(QString());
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

// A year of about 3,000 documents made as the program makes it: the year by
// the chooser's routine, the books as their windows store them, the postings
// by the posting rebuild. The exit's backup copies it; the books move on and
// a table is lost; the README's steps put the backup back.
TEST(RoundTrip, AYearBackedUpAtExitComesBackTableForTableByTheReadmesSteps)
{
    const QString name = test::Open_Chooser_Year(4, 2019);
    Company_No = 4;
    Year_Code = "19";
    Year_Start_Date = "01/04/2019";
    Year_End_Date = "31/03/2020";
    Kapat_Ledger_Id = test::Workload_Ledgers::Kasar;
    Tds_Ledger_Id = test::Workload_Ledgers::Tds;
    Jv_Ledger_Id = test::Workload_Ledgers::JvControl;
    Kapat_Style = "M";
    Tds_Style = "B";
    test::Workload_Size size;
    size.parties = 200;
    size.invoices = 1000;
    size.purchases = 400;
    size.urdPurchases = 50;
    size.singleItems = 50;
    size.vouchers = 1500;
    const test::Workload_Counts books = test::Generate_Year_Workload(Year_Conn, size);
    const Posting_Rebuild_Report posted = Rebuild_Postings(Year_Conn, Open_Year_Rebuild_Setup());
    EXPECT_GT(posted.journals, 0);
    // The units are the dump's last table: a restore that never commits the
    // last table's rows shows there.
    Year_Conn.exec("INSERT INTO UnitMast (Code, Name, AddUser, AddDateTime) VALUES ('CFT', 'Cubic feet', 7, NOW()),"
                   " ('NOS', 'Numbers', 7, NOW())");

    const QString folder = test::Temp_Folder() + "/roundtrip";
    QDir().mkpath(folder);
    QElapsedTimer clock;
    clock.start();
    {
        test::Box_Answers boxes;
        frmExit w;
        w.show();
        Call_Code = 31;
        w.Text1->setText(folder);
        w.btnOk_Click();
        ASSERT_EQ(boxes.lastPrompt(), "Back up Completed ....");
    }
    const double backupSeconds = clock.elapsed() / 1000.0;
    const QString file = Day_Folder(folder, QDate::currentDate()) + "/" + name + ".sql";
    ASSERT_TRUE(QFile::exists(file));
    const auto then = Table_Figures(Year_Conn);

    // The books move on: other books in place of these, a lost table.
    test::Workload_Size later = size;
    later.seed = 7;
    later.invoices = 1200;
    test::Generate_Year_Workload(Year_Conn, later);
    Rebuild_Postings(Year_Conn, Open_Year_Rebuild_Setup());
    Year_Conn.exec("UPDATE Master SET AC_NAME = CONCAT(AC_NAME, ' (renamed)')");
    Year_Conn.exec("DROP TABLE b_mast");
    Year_Conn.exec("DELETE FROM UnitMast WHERE Code = 'NOS'");
    const auto changed = Table_Figures(Year_Conn);
    int differing = 0;
    for (const QString &t : then.keys())
        differing += changed.value(t) != then[t];
    EXPECT_GE(differing, 10) << "the change reaches the year's book tables";

    Year_Conn.close(); // this workstation leaves the year
    clock.restart();
    Put_Back_As_The_Readme_Says(name, file);
    const double restoreSeconds = clock.elapsed() / 1000.0;
    Year_Conn.open(test::Server_Params(name));
    const auto now = Table_Figures(Year_Conn);
    Expect_Same_Figures(then, now, name);

    qint64 rows = 0;
    for (const auto &f : then)
        rows += f.second;
    std::printf("round trip: %lld documents, %d tables, %lld rows, %d tables changed after the backup; "
                "dump %.1f MB written in %.2f s, put back by the client in %.2f s; %d tables equal by checksum and count\n",
                books.documents, int(then.size()), rows, differing, QFileInfo(file).size() / 1e6, backupSeconds, restoreSeconds,
                int(std::count_if(then.keyBegin(), then.keyEnd(), [&](const QString &t) { return now.value(t) == then[t]; })));
    Kapat_Ledger_Id = Tds_Ledger_Id = Jv_Ledger_Id = 0;
    Year_Conn.close();
}

} // namespace

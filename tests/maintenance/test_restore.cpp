// Tables reloaded from text files (and written to them), the restore window
// over a company database of this program's own, and its opener's locks.
#include "maintenance/frmbkrest.h"

#include "core/settings.h"
#include "maintenance/tablerestore.h"
#include "maintenance_fixture.h"
#include "support/standinserver.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include <atomic>
#include <cstdio>

namespace {

using maintenancetest::Books;

// The company restored in these tests is a throwaway database with three tables of identical shape
// and one row each, set up again for every test with an empty folder for the text files. Tests
// drive the window by calling its handlers directly, then read the tables back through Server(), a
// connection the fixture keeps for itself. That way a result is judged by what the server holds
// and not by what the window reports.
class Table_Restore : public Books {
protected:
    void SetUp() override
    {
        Books::SetUp();
        // Restore_Mode is a program-wide flag: true opens the window for backup, false for
        // restore. The backup test turns it on, so each test starts by putting it back.
        Restore_Mode = false;
        // The server keeps database names in lower case.
        company = (QStringLiteral("C001") + test::Suffix()).toLower();
        // A database left behind by a run that stopped before TearDown would make the CREATE fail,
        // so any of the same name goes first.
        Server().exec("DROP DATABASE IF EXISTS `" + company + "`");
        Server().exec("CREATE DATABASE `" + company + "`");
        // All three tables share one layout, so a text line of four fields fits each of them, and
        // a line with three or five fits none. The columns cover a key, text, a decimal and a
        // date, and all but the key accept NULL.
        for (const char *table : {"acct", "items", "notes"})
            Server().exec(QString("CREATE TABLE `%1`.%2 (id int primary key, name varchar(40), amount decimal(12,2), made date)")
                              .arg(company, table));
        Fill("acct", {"(1, 'old acct', 1.00, '2019-04-01')"});
        Fill("items", {"(1, 'old item', 2.00, NULL)"});
        Fill("notes", {"(1, 'old note', 3.00, NULL)"});
        // GoogleTest builds a new fixture object for each test, but round is static and keeps
        // counting: restore1, restore2 and so on. Files written by one test therefore never show
        // up in the file list of the next.
        folder = QDir(test::Temp_Folder()).filePath(QString("restore%1").arg(++round));
        QDir().mkpath(folder);
    }
    void TearDown() override
    {
        Server().exec("DROP DATABASE IF EXISTS `" + company + "`");
        Books::TearDown();
    }
    // One connection serves all tests of the fixture. It is opened on first use and again if it is
    // found closed, so callers need no setup of their own.
    static db::Connection &Server()
    {
        static db::Connection server;
        if (!server.isOpen())
            server.open(test::Server_Params());
        return server;
    }
    // Each element of rows is a complete SQL tuple, quotes and escapes included, and all go into a
    // single INSERT: "(2, ...)" and "(3, ...)" become VALUES (2, ...),(3, ...).
    void Fill(const QString &table, const QStringList &rows)
    {
        Server().exec(QString("INSERT INTO `%1`.%2 VALUES %3").arg(company, table, rows.join(',')));
    }
    // Gives each row as one text in key order, so whole tables can be compared as lists. CONCAT_WS
    // leaves out NULL arguments, hence the IFNULL around name and made. A NULL amount has none and
    // simply drops out: (4, NULL, NULL, '2020-03-31') reads "4|NULL|2020-03-31".
    QStringList Rows(const QString &database, const QString &table)
    {
        QStringList out;
        db::Recordset rs = Server().execute(
            QString("SELECT CONCAT_WS('|', id, IFNULL(name, 'NULL'), amount, IFNULL(made, 'NULL')) FROM `%1`.%2 ORDER BY id")
                .arg(database, table));
        for (int r = 0; r < rs.recordCount(); ++r)
            out << db::Recordset::toText(rs.valueAt(r, 0));
        return out;
    }
    // The file is opened without the Text flag, so the bytes land exactly as given and "\n" stays
    // a single byte, as the load statement's line ending expects. The content is flushed when f
    // goes out of scope, before the caller goes on. A failed ASSERT leaves only this helper, not
    // the test.
    void Write(const QString &file, const QByteArray &content)
    {
        QFile f(QDir(folder).filePath(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // The window as its opener leaves it, the data folder out of reach.
    static void Open(frmbkrest &w)
    {
        w.Label53->setText("Data Restore");
        w.Form_Load();
        // This has to follow Form_Load, or whatever folder the load puts there would stand. With
        // it empty, the restore has no server folder to copy into and loads the file from the
        // workstation.
        w.Data_Folder.clear();
    }
    // Follows the order a user would: folder, database, then table. Without a table name the table
    // list stays as the database choice left it, which the whole-database test relies on.
    void Choose(frmbkrest &w, const QString &database, const QString &table = QString())
    {
        w.Folder_Chosen(folder);
        const int d = w.dbcombo->findText(database);
        // findText answers -1 for a missing name, and setting index -1 would clear the selection.
        // The assertion stops here and names the database that was not offered.
        ASSERT_GE(d, 0) << database.toStdString();
        w.dbcombo->setCurrentIndex(d);
        w.dbcombo_Click();
        if (!table.isEmpty()) {
            const int t = w.tabcombo->findText(table);
            ASSERT_GE(t, 0) << table.toStdString();
            w.tabcombo->setCurrentIndex(t);
            w.tabcombo_Click();
        }
    }

    QString company;
    QString folder;
    static inline int round = 0; // a fresh folder for every test
};

TEST_F(Table_Restore, StatementsAndFileNamesAreTheSystemsOwn)
{
    // Both names are trimmed and joined by an underscore, the database first. Backup and restore
    // find each other's files by this name alone, so a change here strands the backups already
    // written.
    EXPECT_EQ(Table_Text_File(" Ac_Comp_Mast_pravesta ", "mycomp "), "Ac_Comp_Mast_pravesta_mycomp.txt");
    EXPECT_EQ(Load_Statement(Year_Conn, "Ac_Comp_Mast_pravesta_mycomp.txt", "mycomp"),
              " LOAD DATA INFILE \"Ac_Comp_Mast_pravesta_mycomp.txt\" into table mycomp FIELDS TERMINATED BY ',' "
              "OPTIONALLY ENCLOSED BY '\"' LINES TERMINATED BY \"\\n\";");
    EXPECT_EQ(Export_Statement(Year_Conn, "Ac_Comp_Mast_pravesta_mycomp.txt", "mycomp"),
              " SELECT * INTO OUTFILE \"Ac_Comp_Mast_pravesta_mycomp.txt\" FIELDS TERMINATED BY ',' OPTIONALLY ENCLOSED BY '\"' "
              "LINES TERMINATED BY \"\\n\" FROM mycomp;");
    // A workstation path read through LOCAL: its quotes and backslashes stay inside the text.
    EXPECT_EQ(Load_Statement(Year_Conn, "C:\\back\"up\\a.txt", "my table", true),
              " LOAD DATA LOCAL INFILE \"C:\\\\back\\\"up\\\\a.txt\" into table `my table` FIELDS TERMINATED BY ',' "
              "OPTIONALLY ENCLOSED BY '\"' LINES TERMINATED BY \"\\n\";");
    // The folder may come with or without its closing slash; the result has exactly one either
    // way.
    EXPECT_EQ(Server_Copy_Path("/srv/mysql/", "db", "f.txt"), "/srv/mysql/db/f.txt");
    EXPECT_EQ(Server_Copy_Path("/srv/mysql", "db", "f.txt"), "/srv/mysql/db/f.txt");
    EXPECT_FALSE(Server_Folder_Reachable(QString(), "db"));
    // An empty list places no limit, so any name gives 1. Otherwise the name has to be in the
    // list, compared without regard to case, and one that is not gives 0.
    EXPECT_EQ(chkdb({}, "any"), 1);
    EXPECT_EQ(chkdb({"Ac_Comp_Mast_x"}, "ac_comp_mast_X"), 1);
    EXPECT_EQ(chkdb({"Ac_Comp_Mast_x"}, "D0012019x"), 0);
    // A short text is trimmed and filled with blanks to the width: "  ab " at 4 gives "ab  ". A
    // text too long is cut as it stands, leading blank included, so " abcdef" at 4 gives " abc".
    EXPECT_EQ(Menu_Pad("  ab ", 4), "ab  ");
    EXPECT_EQ(Menu_Pad(" abcdef", 4), " abc");
}

TEST_F(Table_Restore, TheListsOfferCompanyAndCommonDatabasesOnceButNoYearAndEitherCaseOfTextFiles)
{
    // The common database is passed both as its own argument and in the extra list, so the count
    // of one below shows that duplicates are dropped.
    const QStringList databases = Restore_Database_List(Server(), Common_Db_Name, Db_Suffix, {Common_Db_Name});
    EXPECT_EQ(databases.first(), "ALL DATABASES");
    EXPECT_TRUE(databases.contains(company));
    EXPECT_EQ(databases.count(Common_Db_Name), 1);
    EXPECT_FALSE(databases.contains(Year_Db_Name)) << "a company-year database is never offered";
    EXPECT_EQ(Restore_Table_List(Server(), company), QStringList({"ALL TABLES", "acct", "items", "notes"}));

    // Written out of order on purpose: the list comes back sorted, takes .TXT as well as .txt, and
    // leaves the .csv out.
    Write("b.TXT", "");
    Write("a.txt", "");
    Write("c.csv", "");
    EXPECT_EQ(Text_Files_In(folder), QStringList({"a.txt", "b.TXT"}));
}

TEST_F(Table_Restore, OneChosenTableIsReplacedByTheChosenFileAndTheRunSaysSoOnlyThen)
{
    // In the file the first line reads 7,"new, \"quoted\" acct",12.50,2020-01-31: the comma inside
    // the quotes belongs to the field and the backslashes are dropped on loading. A bare \N stands
    // for NULL.
    Write("picked.txt", "7,\"new, \\\"quoted\\\" acct\",12.50,2020-01-31\n8,\\N,0.10,\\N\n");
    frmbkrest w;
    Open(w);
    EXPECT_EQ(w.windowTitle(), "Korvath MySql Restore Facility...");
    EXPECT_EQ(w.CmdView->text(), "&Restore");
    EXPECT_FALSE(w.pg1->isVisible());
    Choose(w, company, "acct");
    ASSERT_EQ(w.File1->count(), 1);
    w.File1_Click(w.File1->item(0));
    EXPECT_EQ(w.Text1->text(), QDir::toNativeSeparators(folder) + "/picked.txt");
    w.CmdView_Click();
    EXPECT_EQ(w.Label2->text(), "Restore of Data file Completed...");
    EXPECT_TRUE(boxes.calls().isEmpty());
    // The old row 1 is gone: a restore replaces the table's rows and does not add to them. The
    // next check shows that the neighbouring table is left alone.
    EXPECT_EQ(Rows(company, "acct"), QStringList({"7|new, \"quoted\" acct|12.50|2020-01-31", "8|NULL|0.10|NULL"}));
    EXPECT_EQ(Rows(company, "items"), QStringList({"1|old item|2.00|NULL"}));
    // A finished run disables the button and sets the database list back to its first entry, so a
    // second click cannot repeat the restore. Choosing a database again, as dbcombo_Click does
    // below, clears the message and enables the button.
    EXPECT_FALSE(w.CmdView->isEnabled()) << "a new choice is needed for another run";
    EXPECT_EQ(w.dbcombo->currentIndex(), 0);
    EXPECT_TRUE(w.Run_Finished);
    w.dbcombo_Click();
    EXPECT_TRUE(w.Label2->text().isEmpty());
    EXPECT_TRUE(w.CmdView->isEnabled());
}

// Each case gets a fresh window and has to end with the old row intact and one message naming the
// table. The duplicate key is the telling one: its first line is valid on its own, so keeping the
// old row and nothing else means that a load that fails midway is undone as a whole.
TEST_F(Table_Restore, ABadOrMissingFileKeepsTheTablesRowsAndIsReported)
{
    struct Case {
        const char *why;
        QByteArray content; // empty: no file at all
    };
    const Case cases[] = {
        {"too few fields", "5,\"short\"\n"},
        {"too many fields", "5,\"long\",1.00,2020-01-01,9\n"},
        {"text in a number", "x,\"bad\",1.00,2020-01-01\n"},
        {"duplicate key", "5,\"a\",1.00,2020-01-01\n5,\"b\",1.00,2020-01-01\n"},
        {"no file", QByteArray()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // The previous case's file has to go, or the last case, which writes none, would find it
        // still there.
        QFile::remove(QDir(folder).filePath("bad.txt"));
        if (!c.content.isEmpty())
            Write("bad.txt", c.content);
        frmbkrest w;
        Open(w);
        Choose(w, company, "acct");
        // The path is set directly and not picked from the file list, because in the last case
        // there is no file to pick.
        w.Text1->setText(QDir(folder).filePath("bad.txt"));
        boxes.clear();
        w.CmdView_Click();
        EXPECT_EQ(Rows(company, "acct"), QStringList({"1|old acct|1.00|2019-04-01"}));
        EXPECT_NE(w.Label2->text(), "Restore of Data file Completed...");
        ASSERT_EQ(boxes.calls().size(), 1);
        EXPECT_TRUE(boxes.lastPrompt().contains(company + ".acct: ")) << boxes.lastPrompt().toStdString();
    }
}

TEST_F(Table_Restore, AReachableDataFolderGetsTheServerCopyAndARefusedLoadKeepsTheRows)
{
    // A data folder this workstation can write, but not the one the server
    // reads: the copy lands there and the server's load (of its bare name,
    // as the statement test shows) fails: an account without the right to
    // have the server read files, as the workstations' is, is refused
    // before the server looks. The rows stay and the table is named.
    const QString dataFolder = QDir(folder).filePath("mysqldata");
    QDir().mkpath(QDir(dataFolder).filePath(company));
    Write("picked.txt", "9,\"new\",1.00,\\N\n");
    frmbkrest w;
    Open(w);
    // Set after Open, which clears this field, and before the restore runs, so this run takes the
    // way through the server's folder.
    w.Data_Folder = dataFolder;
    Choose(w, company, "acct");
    w.Text1->setText(QDir(folder).filePath("picked.txt"));
    w.CmdView_Click();
    // The copy is stored under the name made from database and table, not under the name of the
    // picked file: picked.txt becomes the company's acct file within the company's subfolder.
    const QString serverCopy = QDir(dataFolder).filePath(company + "/" + Table_Text_File(company, "acct"));
    QFile copy(serverCopy);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "9,\"new\",1.00,\\N\n");
    EXPECT_EQ(Rows(company, "acct"), QStringList({"1|old acct|1.00|2019-04-01"}));
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_TRUE(boxes.lastPrompt().contains(company + ".acct: ")) << boxes.lastPrompt().toStdString();
}

TEST_F(Table_Restore, AllTablesReloadThoseWithAFileAndAFailedOneDoesNotStopTheOthers)
{
    // When a whole database is restored no file is picked; each table is matched to its file by
    // name. These names therefore come from the same function the program uses.
    Write(Table_Text_File(company, "acct"), "2,\"acct two\",5.00,2019-05-01\n3,\"acct three\",6.00,2019-05-02\n");
    Write(Table_Text_File(company, "items"), "2,\"item two\"\n"); // does not fit: the items keep theirs
    Write(Table_Text_File(company, "notes"), "4,\"note four\",7.00,\\N\n");
    frmbkrest w;
    Open(w);
    Choose(w, company);
    EXPECT_FALSE(w.File1->isVisible());
    w.CmdView_Click();
    EXPECT_EQ(Rows(company, "acct"), QStringList({"2|acct two|5.00|2019-05-01", "3|acct three|6.00|2019-05-02"}));
    EXPECT_EQ(Rows(company, "items"), QStringList({"1|old item|2.00|NULL"}));
    EXPECT_EQ(Rows(company, "notes"), QStringList({"4|note four|7.00|NULL"}));
    // Failures are gathered into one message at the end of the run. It names items but not acct,
    // which was restored before it, and the completion text is withheld although two of the three
    // tables were reloaded.
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_TRUE(boxes.lastPrompt().contains(company + ".items")) << boxes.lastPrompt().toStdString();
    EXPECT_FALSE(boxes.lastPrompt().contains(".acct"));
    EXPECT_NE(w.Label2->text(), "Restore of Data file Completed...");
}

TEST_F(Table_Restore, ABackupCopyOfEveryDatabaseRestoresToIdenticalRows)
{
    // These rows hold what a text format can easily lose: double and single quotes, a comma, a
    // backslash, a line break inside a field, a negative amount, an all-zero date, and NULL beside
    // real values. The stored name of row 2 is Sharma "6'x2'", back\slash.
    Fill("acct", {"(2, 'Sharma \"6''x2''\", back\\\\slash', -0.05, '0000-00-00')", "(3, 'two\\nlines', 99999.99, NULL)",
                  "(4, NULL, NULL, '2020-03-31')"});
    // The table is emptied first because the comparisons below use scalar, which reads a single
    // value: with one row there is no doubt which one it came from.
    Common_Conn.exec("DELETE FROM mycomp");
    Common_Conn.exec("INSERT INTO mycomp (AutoTrNo, ac_name, AadharNo, StateCode, Op_Date, AddDateTime) "
                     "VALUES (1, 'Acme, \"Timber\"', 123456789012, 27, '2019-04-01', '2019-04-01 10:11:12')");
    // Both baselines are read before the backup starts, and the restored rows are compared with
    // these texts at the end.
    const QStringList acct = Rows(company, "acct");
    const QString mycomp = Common_Conn.scalar("SELECT CONCAT_WS('|', AutoTrNo, ac_name, AadharNo, StateCode, Op_Date, "
                                              "AddDateTime, IFNULL(ac_add1, 'NULL')) FROM mycomp")
                               .toString();

    // The flag has to be set before Form_Load, which takes the window's title and task from it.
    Restore_Mode = true;
    frmbkrest backup;
    backup.Form_Load();
    backup.Data_Folder.clear();
    EXPECT_EQ(backup.windowTitle(), " Korvath MySql Backup Facility...");
    backup.Folder_Chosen(folder);
    // A backup does not write into the chosen folder itself but into a dated one below it: on 5
    // March 2020 that would be ASOn05032020. The restore further down has to be given this inner
    // folder.
    const QString target = backup.Text1->text();
    EXPECT_TRUE(target.endsWith("/ASOn" + QDate::currentDate().toString("ddMMyyyy"))) << target.toStdString();
    backup.CmdView_Click();
    EXPECT_EQ(backup.Label2->text(), "Backup Of Data File from database(s) Completed.......");
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
    EXPECT_TRUE(QFileInfo::exists(QDir(target).filePath(Table_Text_File(company, "acct"))));
    EXPECT_TRUE(QFileInfo::exists(QDir(target).filePath(Table_Text_File(Common_Db_Name, "mycomp"))));

    // Every row is changed and one is deleted, so the comparison passes only if the restore both
    // overwrites values and brings back missing rows.
    Server().exec(QString("UPDATE `%1`.acct SET name = 'changed', amount = 0").arg(company));
    Server().exec(QString("DELETE FROM `%1`.acct WHERE id = 3").arg(company));
    Common_Conn.exec("UPDATE mycomp SET ac_name = 'changed', ac_add1 = 'x'");

    Restore_Mode = false;
    frmbkrest restore;
    Open(restore);
    restore.Folder_Chosen(target);
    // Entry 0 is "ALL DATABASES", so this run reloads the company and the common database together
    // from the one folder.
    restore.dbcombo->setCurrentIndex(0);
    restore.dbcombo_Click();
    restore.CmdView_Click();
    EXPECT_EQ(restore.Label2->text(), "Restore of Data file Completed...");
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
    EXPECT_EQ(Rows(company, "acct"), acct);
    EXPECT_EQ(Common_Conn.scalar("SELECT CONCAT_WS('|', AutoTrNo, ac_name, AadharNo, StateCode, Op_Date, AddDateTime, "
                                 "IFNULL(ac_add1, 'NULL')) FROM mycomp")
                  .toString(),
              mycomp);
    EXPECT_FALSE(restore.pg1->isVisible());
    EXPECT_EQ(restore.pg1->value(), 100) << "an every-database run ends at 100";
}

// Whatever answers on the server's port during a restore chooses the file it
// asks the workstation for, and may ask in answer to any statement: one
// asked for the settings file, ~/.odbc.ini and the environment, and got
// them. It gets the file being restored, when the workstation loads it
// itself, and nothing else, whether the server reads its own copy (its
// data folder reachable) or not; the restore then stops in the program's
// words, naming the file asked for.
TEST(Table_Restore_Stand_In, AServerAskingForAnotherFileGetsNothingButTheFileRestored)
{
    const QString folder = QDir(test::Temp_Folder()).filePath(QStringLiteral("standin-restore"));
    const QString dataFolder = QDir(folder).filePath(QStringLiteral("mysqldata"));
    // The subfolder carries the name of the database in the connection below, since the server's
    // copy goes to data folder, database, file.
    ASSERT_TRUE(QDir().mkpath(QDir(dataFolder).filePath(QStringLiteral("books"))));
    const QString restored = QDir(folder).filePath(QStringLiteral("picked.txt"));
    const QString settings = QDir(folder).filePath(QStringLiteral("VELMORA.ini"));
    const QByteArray rows = "1,\"acct\",1.00,\\N\n";
    for (const auto &[path, content] : {std::pair{restored, rows}, std::pair{settings, QByteArray("[pravesta]\nMySqlPass=Secret-9\n")}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    struct Case {
        const char *what;
        QByteArray asked;   // the file the stand-in asks for
        enum { Load, Every, First } at; // the statements answered with the request
    };
    // Only the last case asks for the very file being restored, by its full path. The relative
    // "picked.txt" names the same file but does not match and is refused like the others. The name
    // of printf signs has to come back unchanged in the message.
    const Case cases[] = {
        {"the settings file at the load", settings.toUtf8(), Case::Load},
        {"the environment at the load", "/proc/self/environ", Case::Load},
        {"the settings file from the first statement on", settings.toUtf8(), Case::Every},
        {"the settings file at the session's first statement alone", settings.toUtf8(), Case::First},
        {"a relative name at the load", "picked.txt", Case::Load},
        {"a name of printf signs at the load", "%s%n%x%s.txt", Case::Load},
        {"the file being restored at the load", restored.toUtf8(), Case::Load},
    };
    // Seven cases on two routes make fourteen runs, each with its own server and its own statement
    // count.
    for (const bool serverReads : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (serverReads ? ", the server reading its own copy" : ", loaded from the workstation"));
            std::atomic<int> statements{0};
            test::Stand_In_Server standIn([&c, &statements](const QByteArray &statement) {
                const bool first = statements++ == 0;
                return c.at == Case::Every || (c.at == Case::First && first) || (c.at == Case::Load && statement.contains("LOAD DATA"))
                    ? c.asked
                    : QByteArray();
            });
            db::ConnectionParams p;
            p.server = QStringLiteral("127.0.0.1");
            p.port = standIn.port();
            p.database = QStringLiteral("books");
            p.user = QStringLiteral("velmora");
            p.password = QStringLiteral("Books-Secret");
            QString failure;
            try {
                EXPECT_TRUE(Restore_Table(p, QStringLiteral("acct"), restored, serverReads ? dataFolder : QString()));
            } catch (const Table_Transfer_Failed &e) {
                failure = e.why();
            }
            // The one combination in which bytes may leave the workstation: it loads the file
            // itself and is asked for exactly that file. In every other run the received bytes
            // have to add up to nothing.
            const bool sendsIt = !serverReads && c.asked == restored.toUtf8();
            QByteArray received;
            for (const test::File_Request &r : standIn.fileRequests()) {
                EXPECT_EQ(r.asked, c.asked);
                received += r.received;
            }
            EXPECT_EQ(received, sendsIt ? rows : QByteArray());
            if (sendsIt) {
                EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
                continue;
            }
            // The server reading its own copy, the session takes no request
            // at all: the connector refuses it without the name.
            const QString told = serverReads ? QStringLiteral("asked this workstation for one of its files: the program sends no "
                                                              "file here, and sent nothing.")
                                             : QStringLiteral("asked this workstation for its file %1 instead of the file being "
                                                              "restored: nothing was sent.")
                                                   .arg(QString::fromUtf8(c.asked));
            // The port is filled in before the rest is appended, so percent signs in the requested
            // name are not taken for placeholders. The comparison covers only the start, leaving
            // room for further text after it.
            EXPECT_TRUE(failure.startsWith(QStringLiteral("The database server 127.0.0.1, port %1, ").arg(standIn.port()) + told))
                << failure.toStdString();
        }
    }
}

// A restore folder's file that is a symbolic link leads wherever its maker
// chose (the settings file and its password): it is refused by its name,
// and nothing is sent or copied. A file swapped for such a link once it was
// checked is sent as it was checked.
TEST(Table_Restore_Stand_In, TheFileSentIsTheFileCheckedNeverWhereALinkLeads)
{
    const QString folder = QDir(test::Temp_Folder()).filePath(QStringLiteral("linked-restore"));
    // The folder has a fixed name, so leftovers are cleared first. An old server copy would upset
    // the check that none was made, and QFile::link does not replace an existing file.
    QDir(folder).removeRecursively();
    const QString dataFolder = QDir(folder).filePath(QStringLiteral("mysqldata"));
    ASSERT_TRUE(QDir().mkpath(QDir(dataFolder).filePath(QStringLiteral("books"))));
    const QString secret = QDir(folder).filePath(QStringLiteral("VELMORA.ini"));
    const QString restored = QDir(folder).filePath(QStringLiteral("books_acct.txt"));
    const QByteArray rows = "1,\"acct\",1.00,\\N\n";
    const QByteArray secretBytes = "[pravesta]\nMySqlPass=Secret-9\n";
    // A failed ASSERT inside a lambda leaves only the lambda. The calls are wrapped in
    // ASSERT_NO_FATAL_FAILURE so that the test itself stops too.
    const auto Write = [](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    ASSERT_NO_FATAL_FAILURE(Write(secret, secretBytes));
    const auto Params = [](const test::Stand_In_Server &standIn) {
        db::ConnectionParams p;
        p.server = QStringLiteral("127.0.0.1");
        p.port = standIn.port();
        p.database = QStringLiteral("books");
        p.user = QStringLiteral("velmora");
        p.password = QStringLiteral("Books-Secret");
        return p;
    };
    const QString serverCopy = Server_Copy_Path(dataFolder, QStringLiteral("books"), Table_Text_File(QStringLiteral("books"), QStringLiteral("acct")));

    // A link in the folder: refused, whichever way the server would read it.
    QFile::remove(restored);
    ASSERT_TRUE(QFile::link(secret, restored));
    for (const bool serverReads : {false, true}) {
        SCOPED_TRACE(serverReads ? "the server reading its own copy" : "loaded from the workstation");
        // On the workstation route any LOAD DATA would be answered with a request for the file.
        // Finding no request afterwards therefore shows that the link was refused before the
        // statement was sent.
        test::Stand_In_Server standIn([&](const QByteArray &statement) {
            return statement.contains("LOAD DATA") ? (serverReads ? QByteArray() : restored.toUtf8()) : QByteArray();
        });
        QString failure;
        try {
            Restore_Table(Params(standIn), QStringLiteral("acct"), restored, serverReads ? dataFolder : QString());
            // Reached only if Restore_Table returns normally; whatever value it returns, that
            // counts as a failure here.
            ADD_FAILURE() << "a link was restored from";
        } catch (const Table_Transfer_Failed &e) {
            failure = e.why();
        }
        EXPECT_EQ(failure, restored + QStringLiteral(" is a symbolic link: a restore reads only the folder's own files, and "
                                                     "restored nothing from it."));
        EXPECT_TRUE(standIn.fileRequests().empty());
        EXPECT_FALSE(QFileInfo::exists(serverCopy));
    }

    // The plain file checked, then its name swapped for a link as the server
    // asks for it: the rows checked are sent, the secret is not.
    QFile::remove(restored);
    ASSERT_NO_FATAL_FAILURE(Write(restored, rows));
    const QString link = restored + QStringLiteral(".link");
    test::Stand_In_Server standIn([&](const QByteArray &statement) {
        if (!statement.contains("LOAD DATA"))
            return QByteArray();
        // The link is built under a second name and then renamed over the restored file, so the
        // path changes from file to link in one step. std::rename is used because QFile::rename
        // does not overwrite an existing file.
        QFile::remove(link);
        EXPECT_TRUE(QFile::link(secret, link));
        EXPECT_EQ(std::rename(QFile::encodeName(link).constData(), QFile::encodeName(restored).constData()), 0);
        return restored.toUtf8();
    });
    try {
        EXPECT_TRUE(Restore_Table(Params(standIn), QStringLiteral("acct"), restored, QString()));
    } catch (const Table_Transfer_Failed &e) {
        ADD_FAILURE() << e.why().toStdString();
    }
    // Without this check the test could pass with the swap never having happened, and would then
    // prove nothing about it.
    EXPECT_TRUE(QFileInfo(restored).isSymLink()) << "the swap was made";
    QByteArray received;
    for (const test::File_Request &r : standIn.fileRequests())
        received += r.received;
    EXPECT_EQ(received, rows);
}

TEST_F(Table_Restore, TheOpenerAsksTheRegisterBeforeHoldingTheRestoreLockAndGivesBothBack)
{
    QString seen;
    // The callback stands in for showing the window and runs while the opener holds its locks, so
    // the state of both tables can be read at that moment: lock and user, the entries in the
    // register, and the mode.
    Open_Data_Restore([&] {
        seen = Year_Conn.scalar("SELECT CONCAT(fd_lock, mUser) FROM locktable WHERE FormName = 'Restore'").toString() + "/"
            + Year_Conn.scalar("SELECT GROUP_CONCAT(form) FROM ENTRYTABLE").toString() + "/"
            + (Restore_Mode ? "backup" : "restore");
    });
    // The expected text breaks down into lock 1 held by ADMIN, a single register entry "Restore
    // Data" (a second would be added after a comma), and restore mode. The counts below show that
    // lock and entry are released once the callback returns.
    EXPECT_EQ(seen, "1ADMIN/Restore Data/restore");
    EXPECT_EQ(Count("SELECT fd_lock FROM locktable WHERE FormName = 'Restore'"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ENTRYTABLE"), 0);
    EXPECT_TRUE(boxes.calls().isEmpty());

    // Another job running keeps the window shut, with nothing left behind.
    for (const char *job : {"DataPost", "Backup", "Restore"}) {
        SCOPED_TRACE(job);
        Year_Conn.exec(QString("UPDATE locktable SET fd_lock = 1, mUser = 'MEERA' WHERE FormName = '%1'").arg(job));
        boxes.clear();
        bool opened = false;
        Open_Data_Restore([&] { opened = true; });
        EXPECT_FALSE(opened);
        EXPECT_EQ(boxes.lastPrompt(), "Data Post/Year-End /Ledger Merge /Backup /Restore  In Process....Please, Wait");
        EXPECT_EQ(Count("SELECT COUNT(*) FROM ENTRYTABLE"), 0);
        EXPECT_EQ(Year_Conn.scalar(QString("SELECT mUser FROM locktable WHERE FormName = '%1'").arg(job)).toString(), "MEERA");
        // Frees every lock, so the next round is refused because of its own job and not the
        // previous one.
        Year_Conn.exec("UPDATE locktable SET fd_lock = 0, mUser = ''");
    }
}

} // namespace

/*
 * Drives the adding, deleting and opening of company years against a live database server, then
 * compares the message boxes, the rows in the common database, the databases on the server and the
 * session globals with what is expected. Adds and deletes go through the chooser form, while
 * openings call Open_Year directly. Connections, the current year and the settings are globals
 * shared with the code under test, so a test has to arrange them before it acts and the fixtures
 * put some of them back. A Box_Answers object must exist, with its answers queued, before the
 * action that shows the boxes. Part-way failures are caused from the copy progress hook, from
 * second connections and from helper threads, and one race is run with two further processes of
 * this same executable.
 */
#include "company_fixture.h"

#include "core/keys.h"
#include "platform/ini.h"
#include "platform/odbcini.h"
#include "schema/create.h"
#include "support/chooseryear.h"
#include "support/deadlock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>

#include <chrono>
#include <future>
#include <thread>

namespace {

using companytest::Company_Test;

class Years : public Company_Test {
protected:
    // The chooser as an administrator leaving the company master shows it.
    static void Add_Year_Through_Chooser(test::Box_Answers &boxes, int companyIndex, const QString &typed = QString())
    {
        // Has to be set before the chooser is constructed, because the Add button is expected to
        // be visible straight afterwards.
        Call_Code = 14;
        CompanySet chooser;
        EXPECT_FALSE(chooser.commandaddyear->isHidden());
        chooser.Listcomp_name->setCurrentRow(companyIndex);
        // The click handler is called by hand once the row is set. The year list belongs to the
        // company chosen here, so adds and deletes come after this call.
        chooser.Listcomp_name_Click();
        // A null string means nothing is queued, while an empty but non-null one would be queued
        // as typed text. With nothing queued, an input box behaves as if it had been cancelled.
        if (!typed.isNull())
            boxes.queueInput(typed);
        chooser.commandaddyear_Click();
    }
    // The settings a test may change, put back whatever it ended with.
    void TearDown() override
    {
        // Hooks set by the tests capture locals by reference, and those are gone by now, so the
        // hook is cleared before anything else can run a copy. The base teardown comes last and so
        // sees the run's normal suffix again. Googletest calls this after a failed ASSERT too.
        Set_Year_Copy_Progress(nullptr);
        Year_Db_Lock_Wait_Seconds = savedWait;
        Db_Suffix = test::Suffix();
        Company_Test::TearDown();
    }
    // Googletest builds a new fixture object for each test, so this initialiser reads the setting
    // before the test body can change it.
    const int savedWait = Year_Db_Lock_Wait_Seconds;
    static int Lock_Rows(int company, int year)
    {
        // Returns the count rather than a yes or no, so that a lock row written twice shows up as
        // 2.
        return Count(Common_Conn, QString("SELECT COUNT(*) FROM yearlock WHERE comp_code = %1 AND myear = %2")
                                      .arg(company)
                                      .arg(year));
    }
};

TEST_F(Years, DatabaseNamesPadTheCompanyToThreeDigits)
{
    // The company number is padded to at least three digits and is not cut: 7 with 2021 gives D,
    // 007, 2021, whereas 1234 keeps its four digits and makes the name one character longer.
    struct Case { qint64 company; int year; const char *name; } cases[] = {
        {7, 2021, "D0072021"}, {12, 2020, "D0122020"}, {123, 2019, "D1232019"}, {1234, 2021, "D12342021"}};
    for (const Case &c : cases)
        EXPECT_EQ(Year_Db_Name_For(c.company, c.year), QString(c.name) + test::Suffix());
    EXPECT_EQ(Template_Db_Name(), schema::Template_Db_Name_For(test::Suffix()));
}

TEST_F(Years, AddingAYearCreatesItsDatabaseFromTheTemplateAndItsLock)
{
    Add_Company(7, "Acme Timber");
    test::Box_Answers boxes;
    // The typed year carries a trailing blank, and the names and rows checked below must come out
    // as plain 2021. The two questions before the input box have no queued answer, and the add
    // goes on past them.
    Add_Year_Through_Chooser(boxes, 0, "2021 ");
    // Guards the indexed reads of the first three boxes below.
    ASSERT_GE(boxes.calls().size(), 3);
    EXPECT_EQ(boxes.calls()[0].prompt, "Do you want create a new year.. ? ");
    EXPECT_EQ(boxes.calls()[0].style, int(vbYesNo + vbQuestion));
    EXPECT_EQ(boxes.calls()[1].prompt, "Are you Sure..... ? ");
    EXPECT_TRUE(boxes.calls()[2].input);
    EXPECT_EQ(boxes.calls()[2].prompt, " Enter Year  [ e.g. : 2009 ] ");
    EXPECT_EQ(boxes.calls()[2].title, "Enter Year");
    EXPECT_EQ(boxes.calls()[2].defaultText, QString::number(QDate::currentDate().year()));
    EXPECT_EQ(boxes.lastPrompt(), "Company For Year 2021 is Crated");
    EXPECT_EQ(boxes.calls().last().style, int(vbInformation));

    const QString name = "D0072021" + test::Suffix();
    ASSERT_TRUE(Database_On_Server(name));
    // Compares the table lists of the two databases, so a table left out or one too many both
    // fail.
    EXPECT_EQ(Tables(name), Tables(Template_Db_Name()));
    EXPECT_EQ(Count(Common_Conn, "SELECT COUNT(*) FROM myyear WHERE cauto = 7 AND myear = 2021"), 1);
    EXPECT_EQ(Lock_Rows(7, 2021), 1);
    EXPECT_EQ(Common_Conn.scalar("SELECT fd_Lock FROM yearlock WHERE comp_code = 7").toInt(), 0);
    // The lock date starts at the end of the financial year: year 2021 runs from 1 April 2021 to
    // 31 March 2022.
    EXPECT_EQ(Common_Conn.scalar("SELECT UptoDate FROM yearlock WHERE comp_code = 7").toDate(), QDate(2022, 3, 31));
    {
        db::Connection year;
        year.open(test::Server_Params(name));
        EXPECT_EQ(Count(year, "SELECT COUNT(*) FROM Master"), 0) << "definitions only, never rows";
    }

    // The next Add takes the year after the last listed one without asking.
    boxes.clear();
    // No text is queued, so if an input box did appear it would count as cancelled and 2022 would
    // not be made.
    Add_Year_Through_Chooser(boxes, 0);
    EXPECT_EQ(boxes.lastPrompt(), "Company For Year 2022 is Crated");
    EXPECT_TRUE(Database_On_Server("D0072022" + test::Suffix()));
}

TEST_F(Years, AYearAlreadyRecordedIsNotRecordedTwiceAndOnlyAMissingDatabaseIsMade)
{
    Add_Company(7, "Acme Timber");
    // Listed in the server's order, so the last entry is 2021 and Add offers 2022.
    Add_Year_Row(7, 2022);
    Add_Year_Row(7, 2021);
    test::Box_Answers boxes;
    Add_Year_Through_Chooser(boxes, 0);
    // Two questions, the notice that the year exists and the closing message make at least four
    // boxes. The notice is therefore read at index 2, where the input box stands in an add with a
    // typed year.
    ASSERT_GE(boxes.calls().size(), 4);
    EXPECT_EQ(boxes.calls()[2].prompt, "This Year Already Created...");
    EXPECT_EQ(boxes.calls()[2].style, int(vbOKOnly));
    EXPECT_EQ(boxes.lastPrompt(), "Company For Year 2022 is Crated") << "the missing database is made";
    // The recorded year row is reused, while the lock row, which was not there before, is added
    // next to it.
    EXPECT_EQ(Count(Common_Conn, "SELECT COUNT(*) FROM myyear WHERE myear = 2022"), 1);
    EXPECT_EQ(Lock_Rows(7, 2022), 1);

    boxes.clear();
    Add_Year_Through_Chooser(boxes, 0);
    // The last listed year is still 2021, so 2022 is offered again. Its row and its database both
    // exist now, and the add stops at the notice after the two questions.
    ASSERT_EQ(boxes.calls().size(), 3);
    EXPECT_EQ(boxes.lastPrompt(), "This Year Already Created...");
    EXPECT_EQ(Lock_Rows(7, 2022), 1);
}

TEST_F(Years, NoAnswersCancelAndNumbersOfFourDigitsOrMore)
{
    Add_Company(7, "Acme Timber");
    {
        test::Box_Answers boxes;
        // A No to the first question ends the add there, which is why just one box is counted.
        boxes.queue(vbNo);
        Add_Year_Through_Chooser(boxes, 0);
        EXPECT_EQ(boxes.calls().size(), 1);
    }
    {
        test::Box_Answers boxes; // Cancel in the input box: nothing at all
        Add_Year_Through_Chooser(boxes, 0);
        // Both questions and the input box were shown, so the cancel took effect at the last step
        // before anything is written.
        EXPECT_EQ(boxes.calls().size(), 3);
        EXPECT_EQ(Count(Common_Conn, "SELECT COUNT(*) FROM myyear"), 0);
        EXPECT_EQ(Count(Common_Conn, "SELECT COUNT(*) FROM yearlock"), 0);
    }
    test::Box_Answers boxes;
    // Called without the chooser and for a company that has no row in this test, so the database
    // is made from the two numbers alone.
    ASSERT_TRUE(Create_Year_Database(1234, 2021));
    EXPECT_TRUE(Database_On_Server("D12342021" + test::Suffix()));
    // A database with some of the template's tables gets only the missing ones.
    db::Connection year;
    year.open(test::Server_Params("D12342021" + test::Suffix()));
    // One table is taken away and a marker row is put into another. The second call has to restore
    // PARA without recreating Master, which would lose the marker.
    year.exec("DROP TABLE PARA");
    year.exec("INSERT INTO Master (AC_Code) VALUES ('KEPT')");
    ASSERT_TRUE(Create_Year_Database(1234, 2021));
    EXPECT_EQ(Tables("D12342021" + test::Suffix()), Tables(Template_Db_Name()));
    // The one row is the marker, as tables made from the template come without rows.
    EXPECT_EQ(Count(year, "SELECT COUNT(*) FROM Master"), 1);
}

TEST_F(Years, DeletingAYearRemovesItsRowsAndDatabaseButNeverTheOpenYear)
{
    Add_Company(7, "Acme Timber");
    Add_Company(12, "Bright Woods");
    test::Box_Answers boxes;
    for (int year : {2020, 2021}) {
        // Each year gets its row, its lock row and its database, the three things that a delete
        // has to remove together.
        Add_Year_Row(12, year);
        Add_Year_Lock_Row(12, year);
        ASSERT_TRUE(Create_Year_Database(12, year));
    }
    CompanySet chooser;
    // Company 12 was added second, so it is at row 1 of the list.
    chooser.Listcomp_name->setCurrentRow(1);
    chooser.Listcomp_name_Click();
    ASSERT_EQ(chooser.Listyear->count(), 2);

    boxes.clear();
    boxes.queue(vbNo);
    // The test picks no row in the year list itself; the delete works on 2020, the year that was
    // added first.
    chooser.Listyear_Delete();
    EXPECT_EQ(boxes.lastPrompt(), "Are you Sure to Delete ?\r\n\r\nIt Will Delete All Data Of This Company's Year");
    EXPECT_EQ(boxes.calls().last().style, int(vbYesNo + vbCritical));
    EXPECT_TRUE(Database_On_Server("D0122020" + test::Suffix()));

    // The open year is refused before any question.
    Year_Db_Name = "D0122020" + test::Suffix();
    boxes.clear();
    chooser.Listyear_Delete();
    EXPECT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.lastPrompt(), "Sorry....This Year Is Open....Can't Delete.....");
    EXPECT_TRUE(Database_On_Server("D0122020" + test::Suffix()));

    // The open year is now 2021 of the same company. Deleting 2020 must go through, which shows
    // that the refusal depends on the year's database and not on the company.
    Year_Db_Name = "D0122021" + test::Suffix();
    Company_No = 12;
    boxes.clear();
    chooser.Listyear_Delete();
    EXPECT_FALSE(Database_On_Server("D0122020" + test::Suffix()));
    EXPECT_EQ(Count(Common_Conn, "SELECT COUNT(*) FROM myyear WHERE cauto = 12 AND myear = 2020"), 0);
    EXPECT_EQ(Lock_Rows(12, 2020), 0);
    // The lock row of the other year stays, so the rows are removed by company and year together.
    EXPECT_EQ(Lock_Rows(12, 2021), 1);
    EXPECT_EQ(Year_Db_Name, "D0122021" + test::Suffix()) << "the open year's values stay";
    EXPECT_EQ(Company_No, 12);
    EXPECT_EQ(chooser.Listcomp_name->currentRow(), 0) << "the lists show the first company again";

    // A year without its lock row still goes.
    Common_Conn.exec("DELETE FROM yearlock");
    // Without this the delete of 2021 would be refused, since that is the year set as open above.
    // The company also has to be picked again, because the last delete put the list back on its
    // first entry.
    Year_Db_Name.clear();
    chooser.Listcomp_name->setCurrentRow(1);
    chooser.Listcomp_name_Click();
    chooser.Listyear_Delete();
    EXPECT_FALSE(Database_On_Server("D0122021" + test::Suffix()));
    EXPECT_EQ(Count(Common_Conn, "SELECT COUNT(*) FROM myyear"), 0);
}

TEST_F(Years, AYearWhoseDatabaseCannotBeDroppedKeepsItsRowsAndSaysWhy)
{
    using namespace std::chrono_literals;
    // Makes the delete give up after a short wait, well before the 15 seconds after which the
    // helper thread would release the database anyway.
    Year_Db_Lock_Wait_Seconds = 1;
    Add_Company(12, "Bright Woods");
    const QString name = test::Open_Chooser_Year(12, 2020);
    Year_Conn.exec("INSERT INTO Master (AC_Code, AC_NAME) VALUES ('PARTY', 'Books of the year')");
    // This process must let go of the year first. With the name still set, the delete would be
    // refused as being for the open year and would not reach the server's lock.
    Year_Conn.close();
    Year_Db_Name.clear();

    // Another workstation is in the middle of a transaction in that year, so
    // the server cannot drop it yet; it finishes when the delete has ended.
    db::Connection other;
    other.open(test::Server_Params(name));
    test::Begin_Elsewhere(other);
    // Reading a table inside a transaction holds a metadata lock on it until the transaction ends,
    // and dropping the database has to wait for that lock.
    other.execute("SELECT * FROM Master");
    std::promise<void> ended;
    // The thread rolls back as soon as the promise is set, or after 15 seconds so that a delete
    // which keeps waiting cannot hang the test. No ASSERT may stand between here and the join:
    // returning early would destroy a joinable thread, which terminates the process.
    std::thread finisher([&other, done = ended.get_future()] {
        done.wait_for(15s);
        other.rollback();
    });
    CompanySet chooser;
    chooser.Listcomp_name->setCurrentRow(0);
    chooser.Listcomp_name_Click();
    test::Box_Answers boxes;
    chooser.Listyear_Delete();
    ended.set_value();
    // From the start of the thread until this join the second connection belongs to the thread.
    // The main thread uses it again only in the checks below.
    finisher.join();

    ASSERT_GE(boxes.calls().size(), 2);
    EXPECT_EQ(boxes.calls().last().title, "Velmora");
    // The mask keeps the icon part of the style and drops the buttons: vbYesNo + vbCritical is 4 +
    // 16 = 20, and 20 & 0x70 is 16, which is vbCritical.
    EXPECT_EQ(boxes.calls().last().style & 0x70, int(vbCritical));
    ASSERT_TRUE(Database_On_Server(name));
    // The rows must outlive a failed drop. If they went first, the database would stay on the
    // server with no entry in the list from which to delete it again.
    EXPECT_EQ(Count(Common_Conn, "SELECT COUNT(*) FROM myyear WHERE cauto = 12 AND myear = 2020"), 1);
    EXPECT_EQ(Lock_Rows(12, 2020), 1);
    EXPECT_EQ(chooser.Listyear->count(), 1) << "the year is still listed";
    EXPECT_EQ(Count(other, "SELECT COUNT(*) FROM Master WHERE AC_NAME = 'Books of the year'"), 1);

    // Once the other workstation is done the same delete goes through.
    boxes.clear();
    // The same form is used without picking the company again, so the failed delete must have left
    // the selection usable.
    chooser.Listyear_Delete();
    EXPECT_FALSE(Database_On_Server(name));
    EXPECT_EQ(Count(Common_Conn, "SELECT COUNT(*) FROM myyear WHERE cauto = 12"), 0);
    EXPECT_EQ(Lock_Rows(12, 2020), 0);
}

// Adds that fail part-way, through the chooser's own "Add".
class Year_Failures : public Years {
protected:
    // The failure is said (title "Velmora"), success is not, and the add
    // left neither the database nor a row of the year behind.
    static void Expect_Nothing_Made(const test::Box_Answers &boxes, int year, const QString &database)
    {
        // Also guards the call to last() below. A failing ASSERT leaves this helper but not the
        // test that called it.
        ASSERT_FALSE(boxes.calls().isEmpty());
        // Looks through all the boxes, as a success message shown before the error would be just
        // as wrong as one at the end.
        for (const Msg_Box_Call &c : boxes.calls())
            EXPECT_FALSE(c.prompt.contains("is Crated")) << c.prompt.toStdString();
        EXPECT_EQ(boxes.calls().last().title, "Velmora");
        EXPECT_EQ(boxes.calls().last().style & 0x70, int(vbCritical));
        EXPECT_FALSE(Database_On_Server(database)) << database.toStdString();
        // Counts by year without the company, so the year passed in must not be recorded for
        // another company in the same test.
        EXPECT_EQ(Count(Common_Conn, QString("SELECT COUNT(*) FROM myyear WHERE myear = %1").arg(year)), 0);
        EXPECT_EQ(Count(Common_Conn, QString("SELECT COUNT(*) FROM yearlock WHERE myear = %1").arg(year)), 0);
    }
    // Ends the copying connection to the new database, as a dropped network would.
    static void Kill_Copy_Connection(const QString &database)
    {
        db::Connection watcher;
        watcher.open(test::Server_Params());
        // The copying session is recognised by its current database. The watcher connects without
        // naming that database, so it does not find itself.
        const QVariant id = watcher.scalar("SELECT ID FROM information_schema.PROCESSLIST WHERE DB = '" + database + "'");
        // No session in that database means there is nothing to end. Stopping here reports that,
        // instead of sending a KILL without an id.
        ASSERT_TRUE(id.isValid());
        watcher.exec("KILL CONNECTION " + id.toString());
    }
};

TEST_F(Year_Failures, AnAddThatFailsPartWayLeavesNoDatabaseNoRowsAndSaysWhy)
{
    Add_Company(7, "Acme Timber");
    {
        // No template under this suffix: the empty database made first goes again.
        Db_Suffix = "nt" + test::Suffix();
        test::Box_Answers boxes;
        Add_Year_Through_Chooser(boxes, 0, "2033");
        Expect_Nothing_Made(boxes, 2033, "D0072033nt" + test::Suffix());
        // The checks above needed the other suffix. It is put back here because the following
        // blocks need the real template.
        Db_Suffix = test::Suffix();
    }
    {
        // The server cannot be reached any more after 8 tables.
        const QString name = "D0072033" + test::Suffix();
        // Throwing from the progress hook makes the add fail at a chosen point, with tables
        // already copied that must be removed again. The hook throws each time the count is 8, so
        // a second attempt reaching that count would fail as well.
        Set_Year_Copy_Progress([&](int copied, int) {
            if (copied == 8)
                throw db::DbError(db::ErrorKind::Connection, 2013, "Lost connection to server during query");
        });
        test::Box_Answers boxes;
        Add_Year_Through_Chooser(boxes, 0, "2033");
        Expect_Nothing_Made(boxes, 2033, name);
    }
    {
        // A database of the name that was there before is never dropped.
        const QString name = "D0072034" + test::Suffix();
        Server_Conn.exec("CREATE DATABASE `" + name + "`");
        {
            db::Connection own;
            own.open(test::Server_Params(name));
            // A table and row of its own mark the database as older than the add.
            own.exec("CREATE TABLE Kept (id int)");
            own.exec("INSERT INTO Kept VALUES (1)");
        }
        Set_Year_Copy_Progress([&](int copied, int) {
            if (copied == 8)
                throw db::DbError(db::ErrorKind::Connection, 2013, "Lost connection to server during query");
        });
        test::Box_Answers boxes;
        Add_Year_Through_Chooser(boxes, 0, "2034");
        // Expect_Nothing_Made does not fit here, since it demands that the database is gone. What
        // must be gone are the year's rows, while the marker row has to survive the failed copy.
        ASSERT_TRUE(Database_On_Server(name));
        db::Connection own;
        own.open(test::Server_Params(name));
        EXPECT_EQ(Count(own, "SELECT COUNT(*) FROM Kept"), 1);
        EXPECT_EQ(Count(Common_Conn, "SELECT COUNT(*) FROM myyear"), 0);
        EXPECT_EQ(Count(Common_Conn, "SELECT COUNT(*) FROM yearlock"), 0);
        EXPECT_EQ(boxes.calls().last().title, "Velmora");
    }
    // Nothing of the failures is in the way of a good add.
    Set_Year_Copy_Progress(nullptr);
    test::Box_Answers boxes;
    // Uses 2033 again, the year whose add failed above, so a leftover database or row under that
    // name would show in this result.
    Add_Year_Through_Chooser(boxes, 0, "2033");
    EXPECT_EQ(boxes.lastPrompt(), "Company For Year 2033 is Crated");
    EXPECT_EQ(Tables("D0072033" + test::Suffix()), Tables(Template_Db_Name()));
    EXPECT_EQ(Lock_Rows(7, 2033), 1);
}

TEST_F(Year_Failures, ACopyingSessionEndedByTheServerIsReopenedAndTheYearComesOutWhole)
{
    Add_Company(7, "Acme Timber");
    const QString name = "D0072035" + test::Suffix();
    // Here the hook does not throw. It ends the server session behind the copy's back, so the copy
    // finds out through its own next statement and has to connect again.
    Set_Year_Copy_Progress([&](int copied, int) {
        if (copied == 8)
            Kill_Copy_Connection(name);
    });
    test::Box_Answers boxes;
    Add_Year_Through_Chooser(boxes, 0, "2035");
    Set_Year_Copy_Progress(nullptr);
    EXPECT_EQ(boxes.lastPrompt(), "Company For Year 2035 is Crated");
    // Equal table lists show that the table being copied around the break was not skipped.
    EXPECT_EQ(Tables(name), Tables(Template_Db_Name()));
    EXPECT_EQ(Lock_Rows(7, 2035), 1);
}

TEST_F(Year_Failures, UnderABackupsReadLockTheAddEndsSoonWithNothingMade)
{
    using namespace std::chrono_literals;
    Add_Company(7, "Acme Timber");
    // With a wait of one second, an add that keeps to the setting ends long before the 15 seconds
    // for which the first block may hold the lock.
    Year_Db_Lock_Wait_Seconds = 1;
    const QString name = "D0072033" + test::Suffix();
    db::Connection backup;
    // The global read lock belongs to the session that took it, so UNLOCK TABLES has to be sent
    // over this same connection.
    backup.open(test::Server_Params());
    // The backup lets go after `after`, or as soon as the add has ended.
    std::promise<void> ended;
    std::thread releaser;
    // Takes the lock on the calling thread, so it is in force when the call returns, and leaves
    // the release to a thread. Each call needs a finish() before the next one: a promise gives out
    // its future once, and assigning over a joinable thread terminates the process.
    auto holdFor = [&](std::chrono::milliseconds after) {
        backup.exec("FLUSH TABLES WITH READ LOCK");
        releaser = std::thread([&backup, after, done = ended.get_future()] {
            done.wait_for(after);
            backup.exec("UNLOCK TABLES");
        });
    };
    // Wakes the releasing thread, waits until the lock is really gone, then puts in a fresh
    // promise so that holdFor can be used again.
    auto finish = [&] {
        ended.set_value();
        releaser.join();
        ended = std::promise<void>();
    };

    {
        // Held before the add starts.
        holdFor(15s);
        test::Box_Answers boxes;
        QElapsedTimer clock;
        clock.start();
        Add_Year_Through_Chooser(boxes, 0, "2033");
        // The time is read before finish(), so it covers the add alone. Staying under 10 seconds
        // proves that the add gave up by itself and did not sit out the 15 seconds.
        const qint64 took = clock.elapsed();
        finish();
        EXPECT_LT(took, 10000);
        Expect_Nothing_Made(boxes, 2033, name);
    }
    {
        // Taken when the table copies start; the backup ends a little later.
        Set_Year_Copy_Progress([&](int copied, int) {
            // At a count of 0 the new database already exists but no table has been copied. The
            // read lock also blocks dropping a database, so the add can clear up only after the
            // release. The 1.8 seconds are longer than one wait of 1 second, so the clearing up
            // has to last beyond a single wait.
            if (copied == 0)
                holdFor(1800ms);
        });
        test::Box_Answers boxes;
        QElapsedTimer clock;
        clock.start();
        Add_Year_Through_Chooser(boxes, 0, "2033");
        const qint64 took = clock.elapsed();
        finish();
        EXPECT_LT(took, 10000);
        Expect_Nothing_Made(boxes, 2033, name);
    }
}

// Derives from Company_Test and not from Years, so the copy hook and the lock wait are not put
// back here. A test in this group that changes them must restore them itself.
class Opening : public Company_Test {
protected:
    // Id of the year row made last, as Open_Year expects it. The next Make_Year overwrites it, so
    // a test that returns to an earlier year has to keep a copy.
    int yearRow = 0;
    void Make_Year(int company, int year)
    {
        // Takes the boxes of the set-up and ends with it, so a recorder that the test creates
        // later starts empty.
        test::Box_Answers quiet;
        yearRow = Add_Year_Row(company, year);
        Add_Year_Lock_Row(company, year);
        ASSERT_TRUE(Create_Year_Database(company, year));
    }
    static QVariant Company_Column(int company, const QString &column)
    {
        // Returned as a QVariant so that a Null column can be told from a stored 0. The column
        // name goes into the statement as it stands, so pass a fixed name.
        return Common_Conn.scalar("SELECT " + column + " FROM mycomp WHERE AutoTrNo = " + QString::number(company));
    }
};

TEST_F(Opening, SetsEverySessionValueAndMakesTheSystemRowsOnce)
{
    MySql_Server = "127.0.0.1";
    Add_Company(7, "Acme Timber");
    Make_Year(7, 2021);
    Common_Conn.exec("UPDATE myyear SET post_dt = '2021-09-30'");
    // Blanks are put around these values on purpose: the checks below show which fields keep them
    // and which one is trimmed.
    Common_Conn.exec("UPDATE mycomp SET ac_email = ' accounts@acme.in ', Pan_No = ' ABCDE1234F ', Cst_No = ' CST/77 ', "
                     "GST_NO = ' 24-GST-9 ' WHERE AutoTrNo = 7");
    // With the file removed first, the data source entries read further down must have been
    // written by this opening.
    QFile::remove(Odbc_Ini_Path());
    int opened = 0;
    Set_Year_Opened_Handler([&] { ++opened; });

    test::Box_Answers boxes;
    ASSERT_TRUE(Open_Year(7, yearRow));
    EXPECT_TRUE(boxes.calls().isEmpty());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(Company_No, 7);
    EXPECT_EQ(Company_Code, "7");
    // One starting year gives several forms: 2021 becomes the label 2021/22, the code 21, the
    // dates 01/04/2021 to 31/03/2022, and 2021-2022 in the caption.
    EXPECT_EQ(Year_Label, "2021/22");
    EXPECT_EQ(Year_Db_Name, "D0072021" + test::Suffix());
    EXPECT_TRUE(Year_Conn.isOpen());
    EXPECT_EQ(Year_Conn.databaseName(), Year_Db_Name);
    EXPECT_EQ(Year_Start_Date, "01/04/2021");
    EXPECT_EQ(Year_End_Date, "31/03/2022");
    EXPECT_EQ(Post_Date, "30/09/2021");
    EXPECT_EQ(Kapat_Style, "M");
    EXPECT_EQ(Tds_Style, "Y");
    EXPECT_EQ(Company_Name, "Acme Timber");
    EXPECT_EQ(Year_Code, "21");
    EXPECT_EQ(Company_Address, "Main Road Near Gate");
    EXPECT_EQ(Company_Address2, " Surat") << "a Null address line reads as nothing";
    EXPECT_EQ(Company_Phone, "2612,");
    EXPECT_EQ(Company_Type, "Trust");
    EXPECT_EQ(Company_Gstin, "24ABCDE1234F1Z5");
    EXPECT_EQ(Company_Email, " accounts@acme.in ");
    EXPECT_EQ(Company_Pan, " ABCDE1234F ");
    EXPECT_EQ(Company_Cst_No, " CST/77 ") << "the CST number is not trimmed";
    EXPECT_EQ(Company_Gst_No, "24-GST-9") << "the sales-tax number is trimmed";
    EXPECT_EQ(Company_Tc_No[0], "Goods once sold");
    EXPECT_EQ(Company_Tc_No[5], "");
    EXPECT_FALSE(Year_Locked);
    EXPECT_EQ(Open_Year_Caption(), "Acme Timber -  Year 2021-2022    [  IP - 127.0.0.1   ]");
    // The reports reach the open year through two data sources of the user.
    const QString odbc = Odbc_Ini_Path();
    for (const char *dsn : {"C0272002", "VelmoraYear"}) {
        // A data source needs both entries: its own section naming the database, and a line in the
        // common list naming the driver.
        EXPECT_EQ(Read_Ini(odbc, dsn, "Database"), Year_Db_Name) << dsn;
        EXPECT_EQ(Read_Ini(odbc, "ODBC Data Sources", dsn), "MySQL ODBC 3.51 Driver") << dsn;
    }

    // Twelve ledgers in the order of the table, ten ids kept by the company.
    db::Recordset master = Year_Conn.execute("SELECT * FROM Master ORDER BY Autotrno");
    // The recordset is sorted by the automatic number, so this list is also the order in which the
    // ledgers have to be created.
    const QStringList codes = {"TDS A/C", "KASAR A/C", "JVCONTROL", "PLA/C", "CASH A/C", "DEPRECIATION A/C",
                               "CGST A/C", "SGST A/C", "IGST A/C", "CESS A/C", "LP", "LS"};
    // Guards codes[i] in the loop, which has exactly twelve entries.
    ASSERT_EQ(master.recordCount(), 12);
    int i = 0;
    for (master.moveFirst(); !master.eof(); master.moveNext(), ++i) {
        EXPECT_EQ(master.text("AC_Code"), codes[i]);
        // The first four ledgers carry -1, the value of True in Visual Basic, and the other eight
        // carry 0.
        EXPECT_EQ(master.value("Hide_Change").toInt(), i < 4 ? -1 : 0) << codes[i].toStdString();
        EXPECT_EQ(master.text("Firm_Status"), "Company");
    }
    // The loop above ends behind the last row. Each search from here on is preceded by a move to
    // the first row, so it does not depend on where the previous one stopped.
    master.moveFirst();
    master.find("AC_Code = 'CASH A/C'");
    EXPECT_EQ(master.text("FLGTYPE"), "C");
    EXPECT_EQ(master.value("CT_CODE").toInt(), 5);
    master.moveFirst();
    master.find("AC_Code = 'LS'");
    EXPECT_EQ(master.value("CT_CODE").toInt(), 14);
    // The hidden ledgers have a group too, so the final accounts list them:
    // TDS with the assets, the discount with the expenses, the journal
    // control in suspense, the profit and loss account with the reserves.
    for (const auto &[code, group] : {std::pair<const char *, int>{"TDS A/C", 12}, {"KASAR A/C", 21}, {"JVCONTROL", 25}, {"PLA/C", 2}}) {
        master.moveFirst();
        ASSERT_TRUE(master.find(QStringLiteral("AC_Code = '") + code + '\''));
        EXPECT_EQ(master.value("CT_CODE").toInt(), group) << code;
        EXPECT_TRUE(master.value("FLGTYPE").isNull() || master.text("FLGTYPE").isEmpty()) << code;
    }
    const auto idOf = [&](const QString &code) {
        // Reads the id from the table at each call, so the session values are compared with what
        // is stored now, including after the second opening.
        return Year_Conn.scalar("SELECT Autotrno FROM Master WHERE AC_Code = '" + Year_Conn.escape(code) + "'").toInt();
    };
    EXPECT_EQ(Tds_Ledger_Id, idOf("TDS A/C"));
    EXPECT_EQ(Kapat_Ledger_Id, idOf("KASAR A/C"));
    EXPECT_EQ(Jv_Ledger_Id, idOf("JVCONTROL"));
    EXPECT_EQ(Pl_Ledger_Id, idOf("PLA/C"));
    EXPECT_EQ(Depreciation_Ledger_Id, idOf("DEPRECIATION A/C"));
    // The ids are held twice, in the session and in the company's row, and both must name the same
    // ledger.
    EXPECT_EQ(Company_Column(7, "plauto").toInt(), Pl_Ledger_Id);
    EXPECT_EQ(Company_Column(7, "CessAuto").toInt(), idOf("CESS A/C"));

    db::Recordset para = Year_Conn.execute("SELECT * FROM PARA ORDER BY autono");
    ASSERT_EQ(para.recordCount(), 5);
    EXPECT_EQ(para.text("fd_type"), "A");
    para.moveFirst();
    ASSERT_TRUE(para.find("fd_type = 'D'"));
    // This row refers to the profit and loss ledger by id, so the ledger must exist before the
    // PARA row is written.
    EXPECT_EQ(para.value("DB_ACC").toInt(), Pl_Ledger_Id);
    EXPECT_EQ(para.text("NAME"), "P & L");
    para.moveFirst();
    ASSERT_TRUE(para.find("fd_type = 'E'"));
    EXPECT_EQ(para.value("CAP_PER").toDouble(), 100.0);

    // Opening again adds nothing; LP deleted by a user comes back.
    Year_Conn.exec("DELETE FROM Master WHERE AC_Code = 'LP'");
    ASSERT_TRUE(Open_Year(7, yearRow));
    // Back at twelve: eleven rows were left after the delete, and the second opening added just
    // the one that was gone.
    EXPECT_EQ(Count(Year_Conn, "SELECT COUNT(*) FROM Master"), 12);
    EXPECT_EQ(Count(Year_Conn, "SELECT COUNT(*) FROM PARA"), 5);
    EXPECT_EQ(Tds_Ledger_Id, idOf("TDS A/C"));
}

// One workstation of the race below, run as a process of its own: it opens
// the year named in VELMORA_OPEN_RACE as soon as the start file appears.
TEST(OpeningRace, Workstation)
{
    // Five fields: suffix, company, year row, ready file and start file. In an ordinary run the
    // variable is unset, the split gives a single empty string, and the test skips itself.
    const QStringList args = QString::fromLocal8Bit(qgetenv("VELMORA_OPEN_RACE")).split('|');
    if (args.size() != 5)
        GTEST_SKIP() << "started by Opening.TwoWorkstationsOpeningANewYearAtOnceMakeItsSystemRowsOnce";
    const db::ConnectionParams server = test::Server_Params();
    // There is no fixture here, so the process sets up its own session. The suffix comes first
    // because the common database's name is derived from it, and it must be the parent's suffix to
    // reach the same databases.
    Db_Suffix = args[0];
    MySql_Server = server.server;
    MySql_Port = server.port;
    MySql_User = server.user;
    MySql_Password = server.password;
    Common_Db_Name = schema::Common_Db_Name_For(Db_Suffix);
    Common_Conn.open(test::Server_Params(Common_Db_Name));
    Server_Conn.open(server);
    // Written after both connections are open, so that connecting takes no part in the race and
    // the two processes meet inside Open_Year.
    QFile ready(args[3]);
    ASSERT_TRUE(ready.open(QIODevice::WriteOnly));
    ready.close();
    QElapsedTimer clock;
    clock.start();
    // Polls every millisecond to start close to the other process. After 20 seconds it goes on
    // without the start file instead of hanging.
    while (!QFile::exists(args[4]) && clock.elapsed() < 20000)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    test::Box_Answers boxes;
    // A failure here gives the process a non-zero exit code, which is how the parent learns of it.
    EXPECT_TRUE(Open_Year(args[1].toLongLong(), args[2].toInt())) << boxes.lastPrompt().toStdString();
}

TEST_F(Opening, TwoWorkstationsOpeningANewYearAtOnceMakeItsSystemRowsOnce)
{
    Add_Company(7, "Acme Timber");
    const QString folder = test::Temp_Folder();
    // Each round takes a fresh year, 2040 to 2044, because system rows are made when a year does
    // not have them yet. Several rounds give the two processes more chances to overlap.
    for (int round = 0; round < 5; ++round) {
        const int year = 2040 + round;
        const QString name = test::Open_Chooser_Year(7, year);
        Year_Conn.close();
        Year_Db_Name.clear();
        // Count serves here to read a single number: the id of the year row, not a number of rows.
        const int row = Count(Common_Conn, QString("SELECT autotrno FROM myyear WHERE cauto = 7 AND myear = %1").arg(year));
        const QString go = folder + QString("/race%1.go").arg(round);
        QProcess stations[2];
        QStringList ready;
        for (int i = 0; i < 2; ++i) {
            // The round and station are part of the file names. The files of earlier rounds stay
            // in the folder, and a start file left under the same name would release the next pair
            // too early.
            ready << folder + QString("/race%1.%2.ready").arg(round).arg(i);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // The order must match the indexes that the workstation test reads, and no field may
            // contain the separator.
            env.insert("VELMORA_OPEN_RACE", QStringList{test::Suffix(), "7", QString::number(row), ready[i], go}.join('|'));
            stations[i].setProcessEnvironment(env);
            stations[i].setProcessChannelMode(QProcess::MergedChannels);
            stations[i].start(QCoreApplication::applicationFilePath(), {"--gtest_filter=OpeningRace.Workstation"});
        }
        QElapsedTimer clock;
        clock.start();
        // The start file is created once both processes report ready, or after 20 seconds at the
        // latest.
        while (!(QFile::exists(ready[0]) && QFile::exists(ready[1])) && clock.elapsed() < 20000)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        QFile start(go);
        ASSERT_TRUE(start.open(QIODevice::WriteOnly));
        start.close();
        for (QProcess &p : stations) {
            ASSERT_TRUE(p.waitForFinished(60000));
            EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
        }

        db::Connection y;
        y.open(test::Server_Params(name));
        EXPECT_EQ(Count(y, "SELECT COUNT(*) FROM Master"), 12) << "round " << round;
        // Both counts are needed: a doubled ledger raises the total above 12, while one doubled
        // and another left out would still total 12 but have only 11 different codes.
        EXPECT_EQ(Count(y, "SELECT COUNT(DISTINCT AC_Code) FROM Master"), 12) << "round " << round;
        EXPECT_EQ(Count(y, "SELECT COUNT(*) FROM PARA"), 5) << "round " << round;
        EXPECT_EQ(Count(y, "SELECT COUNT(DISTINCT fd_type) FROM PARA"), 5) << "round " << round;
        // The company keeps the ids of the ledgers that stayed.
        EXPECT_EQ(Company_Column(7, "tdsauto").toInt(), Count(y, "SELECT MIN(Autotrno) FROM Master WHERE AC_Code = 'TDS A/C'"));
        // Count again reads an id. It must be that of the surviving ledger, or the PARA row would
        // point at nothing.
        EXPECT_EQ(Count(y, "SELECT DB_ACC FROM PARA WHERE fd_type = 'D'"),
                  Count(y, "SELECT MIN(Autotrno) FROM Master WHERE AC_Code = 'PLA/C'"));
    }
}

TEST_F(Opening, StoredLedgerIdsAreCheckedAgainstThisYearsMaster)
{
    Add_Company(7, "Acme Timber");
    Make_Year(7, 2021);
    ASSERT_TRUE(Open_Year(7, yearRow));
    const int firstTds = Tds_Ledger_Id;

    // The next year made empty from the chooser holds none of the stored ids,
    // and the user keyed a TDS ledger of his own before the CASH row.
    Make_Year(7, 2022);
    {
        db::Connection year;
        year.open(test::Server_Params("D0072022" + test::Suffix()));
        // Five parties come first, so the TDS ledger cannot have the number it had in 2021, where
        // it was the first row. If numbering starts at 1, the stored id 1 would mean party P0
        // here.
        for (int i = 0; i < 5; ++i)
            year.exec("INSERT INTO Master (AC_Code, AC_NAME) VALUES ('P" + QString::number(i) + "', 'Party')");
        year.exec("INSERT INTO Master (AC_Code, AC_NAME) VALUES ('TDS A/C', 'Own TDS')");
        // Types A, B and E are already present under a name of the user's. The opening has to add
        // the other two and leave these as they are.
        year.exec("INSERT INTO PARA (FD_TYPE, NAME, DB_ACC) VALUES ('A','Mine',0), ('B','Mine',0), ('E','Mine',0)");
    }
    ASSERT_TRUE(Open_Year(7, yearRow));
    const int ownTds = Year_Conn.scalar("SELECT Autotrno FROM Master WHERE AC_NAME = 'Own TDS'").toInt();
    EXPECT_EQ(Tds_Ledger_Id, ownTds);
    EXPECT_NE(Tds_Ledger_Id, firstTds);
    // The company's row now holds the id valid in the year just opened, in place of the one from
    // 2021.
    EXPECT_EQ(Company_Column(7, "tdsauto").toInt(), ownTds);
    EXPECT_EQ(Count(Year_Conn, "SELECT COUNT(*) FROM Master WHERE AC_Code = 'TDS A/C'"), 1);
    EXPECT_EQ(Pl_Ledger_Id, Year_Conn.scalar("SELECT Autotrno FROM Master WHERE AC_Code = 'PLA/C'").toInt());
    EXPECT_EQ(Count(Year_Conn, "SELECT COUNT(*) FROM PARA"), 5) << "C and D were added, nothing else";
    EXPECT_EQ(Year_Conn.scalar("SELECT DB_ACC FROM PARA WHERE fd_type = 'D'").toInt(), Pl_Ledger_Id);
    EXPECT_EQ(Year_Conn.scalar("SELECT NAME FROM PARA WHERE fd_type = 'A'").toString(), "Mine");
}

TEST_F(Opening, AFailureLeavesTheOldSessionAndSaysWhy)
{
    Add_Company(7, "Acme Timber");
    Make_Year(7, 2021);
    ASSERT_TRUE(Open_Year(7, yearRow));

    Add_Company(8, "Bright Woods");
    const int missing = Add_Year_Row(8, 2021); // recorded, but no database
    test::Box_Answers boxes;
    EXPECT_FALSE(Open_Year(8, missing));
    // Exactly one box, so the failure is reported once and not again by an outer step.
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.calls()[0].title, "Velmora");
    // The session values and the connection must still belong together after the failure. A new
    // company number beside the old connection would send entries to the wrong books.
    EXPECT_EQ(Company_No, 7);
    EXPECT_EQ(Company_Name, "Acme Timber");
    EXPECT_EQ(Year_Db_Name, "D0072021" + test::Suffix());
    EXPECT_TRUE(Year_Conn.isOpen());
    EXPECT_EQ(Year_Conn.databaseName(), Year_Db_Name);

}

TEST_F(Opening, AFailingStepKeepsNoneOfTheOpeningsWrites)
{
    Add_Company(7, "Acme Timber");
    Make_Year(7, 2021);
    ASSERT_TRUE(Open_Year(7, yearRow));
    // Kept because the next Make_Year replaces yearRow.
    const int openedRow = yearRow;
    // A year whose PARA is gone fails after its ledgers: none of them stay.
    Add_Company(8, "Bright Woods");
    Make_Year(8, 2022);
    db::Connection year;
    year.open(test::Server_Params("D0082022" + test::Suffix()));
    year.exec("DROP TABLE PARA");
    test::Box_Answers boxes;
    EXPECT_FALSE(Open_Year(8, yearRow));
    EXPECT_EQ(boxes.calls().size(), 1);
    // Read over a separate connection, so it shows what was really committed in the year's
    // database.
    EXPECT_EQ(Count(year, "SELECT COUNT(*) FROM Master"), 0);
    // This column is in the common database, which has its own connection, so undoing the year's
    // writes alone would not be enough.
    EXPECT_TRUE(Company_Column(8, "tdsauto").isNull());
    EXPECT_EQ(Company_No, 7);
    // The earlier year can be opened again, so the failed attempt left nothing behind that blocks
    // the next opening.
    EXPECT_TRUE(Open_Year(7, openedRow));
}

TEST_F(Opening, TheYearLockIsReadAndRefusesDatesUpToIt)
{
    Add_Company(7, "Acme Timber");
    Make_Year(7, 2021);
    // A date that belongs to neither year nor lock, so it can be seen whether the opening touched
    // it.
    Lock_Upto_Date = "15/06/2020";
    // Make_Year added a lock row, and the first half of the test needs a year without one.
    Common_Conn.exec("DELETE FROM yearlock");
    ASSERT_TRUE(Open_Year(7, yearRow));
    EXPECT_FALSE(Year_Locked);
    EXPECT_EQ(Lock_Upto_Date, "15/06/2020") << "no lock row leaves the date as it was";

    Common_Conn.exec("INSERT INTO yearlock (comp_code, myear, fd_Lock, UptoDate) VALUES (7, 2021, 1, '2021-12-31')");
    ASSERT_TRUE(Open_Year(7, yearRow));
    EXPECT_TRUE(Year_Locked);
    EXPECT_EQ(Lock_Upto_Date, "31/12/2021");
    test::Box_Answers boxes;
    // The limit is inclusive: with a lock up to 31/12/2021 that day itself is refused, and
    // 01/01/2022 is the first date accepted.
    EXPECT_FALSE(Check_Year_Lock("31/12/2021"));
    EXPECT_EQ(boxes.lastPrompt(), "Sorry....Data Has Already Locked !!!!");
    EXPECT_TRUE(Check_Year_Lock("01/01/2022"));
}

} // namespace

// Which runs are alive and what is left of the ones that ended: two live
// workstations and one whose program has gone share the scratch tables of
// the common database and of a year.
#include "core/editholds.h"
#include "core/scratch.h"
#include "core/session.h"
#include "core/sessions.h"
#include "support/testdb.h"

#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

class Sessions : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::Use_Test_Databases();
        m_common = Common_Conn.databaseName();
        m_year = test::Open_Year_Database("sessions");
        Common_Conn.exec("DELETE FROM WsSession");
        for (const char *table : {"ledger", "tempmast", "FinalRepo"})
            Common_Conn.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    }

    // A workstation: its own connection to the common database, its run
    // registered, and a row in each of three scratch tables of the common
    // database and in the stock ledger of the year.
    std::unique_ptr<db::Connection> Start(const QString &key)
    {
        auto conn = std::make_unique<db::Connection>();
        conn->open(test::Server_Params(m_common));
        Hold_Workstation_Session(*conn, m_common, key, true);
        Fill(key);
        return conn;
    }

    void Fill(const QString &key)
    {
        const QString k = Common_Conn.escape(key);
        Common_Conn.exec("INSERT INTO ledger (WsKey, party, debit) VALUES ('" + k + "', 7, 10), ('" + k + "', 8, 20)");
        Common_Conn.exec("INSERT INTO tempmast (WsKey, party) VALUES ('" + k + "', 7)");
        Common_Conn.exec("INSERT INTO FinalRepo (WsKey, Narration) VALUES ('" + k + "', 'Liabilities')");
        Year_Conn.exec("INSERT INTO ItemDetail (WsKey, ITEMAUTO) VALUES ('" + k + "', 3)");
    }

    // Rows of key in ledger, tempmast, FinalRepo and the year's ItemDetail.
    QString Rows(const QString &key)
    {
        const QString k = Common_Conn.escape(key);
        QStringList counts;
        for (const char *table : {"ledger", "tempmast", "FinalRepo"})
            counts << Common_Conn.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE WsKey = '%2'").arg(QLatin1String(table), k)).toString();
        counts << Year_Conn.scalar("SELECT count(*) FROM ItemDetail WHERE WsKey = '" + k + "'").toString();
        return counts.join(' ');
    }

    bool Registered(const QString &key)
    {
        return Common_Conn.scalar("SELECT count(*) FROM WsSession WHERE WsKey = '" + Common_Conn.escape(key) + "'").toInt() == 1;
    }

    // The server frees a closed connection's lock as it ends its thread.
    void End(std::unique_ptr<db::Connection> &conn, const QString &key)
    {
        conn->close();
        conn.reset();
        for (int i = 0; i < 100 && Workstation_Session_Live(Common_Conn, key); ++i)
            QThread::msleep(50);
        ASSERT_FALSE(Workstation_Session_Live(Common_Conn, key));
    }

    QString m_common, m_year;
};

TEST_F(Sessions, StartUpRemovesEveryRowOfAnEndedRunAndNoneOfALiveOne)
{
    auto first = Start("run-first");
    auto second = Start("run-second");
    auto gone = Start("run-gone");
    Fill("never-registered"); // a key no run registered: nobody's to judge
    EXPECT_TRUE(Workstation_Session_Live(Common_Conn, "run-gone"));
    End(gone, "run-gone");

    Clear_Ended_Sessions(*first, m_common, test::Suffix());

    EXPECT_EQ(Rows("run-first"), "2 1 1 1");
    EXPECT_EQ(Rows("run-second"), "2 1 1 1");
    EXPECT_EQ(Rows("never-registered"), "2 1 1 1");
    EXPECT_EQ(Rows("run-gone"), "0 0 0 0");
    EXPECT_FALSE(Registered("run-gone"));
    EXPECT_TRUE(Registered("run-first"));
    EXPECT_TRUE(Registered("run-second"));
}

// A live run whose connection the server dropped has lost its lock; its
// next build takes it back before anybody else's tidying can count it gone.
TEST_F(Sessions, ARunWhoseConnectionWasDroppedTakesItsLockBackAtItsNextBuild)
{
    auto other = Start("run-other");
    auto dropped = Start("run-dropped");
    const qint64 id = dropped->scalar("SELECT CONNECTION_ID()").toLongLong();
    Common_Conn.exec("KILL " + QString::number(id));
    for (int i = 0; i < 100 && Workstation_Session_Live(Common_Conn, "run-dropped"); ++i)
        QThread::msleep(50);
    ASSERT_FALSE(Workstation_Session_Live(Common_Conn, "run-dropped"));

    {
        Scratch_Build build(*dropped, m_common, {"ledger"}, "run-dropped");
        build.keep();
    }
    EXPECT_TRUE(Workstation_Session_Live(Common_Conn, "run-dropped"));
    Clear_Ended_Sessions(*other, m_common, test::Suffix());
    EXPECT_EQ(Rows("run-dropped"), "2 1 1 1");
    EXPECT_TRUE(Registered("run-dropped"));
}

// The run registered on its common connection keeps its lock there: an edit
// held through a year connection never moves it, so closing that connection
// (the user changing year) ends nothing, not even after the server dropped
// the common connection and the edit came first.
TEST_F(Sessions, TheRunsLockStaysOnItsCommonConnectionWhenAYearConnectionEditsAndCloses)
{
    const QString mine = Workstation_Key();
    Hold_Workstation_Session(Common_Conn, m_common, mine, true);
    Fill(mine);
    Year_Conn.exec("DELETE FROM edit_holds");
    Year_Conn.exec("KILL " + Common_Conn.scalar("SELECT CONNECTION_ID()").toString());
    for (int i = 0; i < 100 && Workstation_Session_Live(Year_Conn, mine); ++i)
        QThread::msleep(50);
    ASSERT_FALSE(Workstation_Session_Live(Year_Conn, mine));

    auto year = std::make_unique<db::Connection>();
    year->open(test::Server_Params(m_year));
    Hold_Edit(*year, "mast_tra", 7);
    EXPECT_TRUE(Common_Conn.holdsLock(Workstation_Lock_Name(mine)));
    Hold_Adjustment(*year, "19A0000007001");
    year->close();
    year.reset();

    EXPECT_TRUE(Workstation_Session_Live(Year_Conn, mine));
    EXPECT_TRUE(Dead_Holds(Year_Conn).isEmpty());
    auto other = Start("run-other");
    Clear_Ended_Sessions(*other, m_common, test::Suffix());
    EXPECT_EQ(Rows(mine), "2 1 1 1");
    EXPECT_TRUE(Registered(mine));

    // Once the run ends, its holds are another's to put back.
    Common_Conn.releaseLock(Workstation_Lock_Name(mine));
    EXPECT_EQ(Dead_Holds(Year_Conn).size(), 2);
    Year_Conn.exec("DELETE FROM edit_holds");
}

// Who has a year open: the runs still alive that noted it, the asking run
// left out (a run started again on a workstation has none until it opens
// one), the year's name matched whatever its case. A common database
// whose session table predates the notes keeps none and refuses nothing.
TEST_F(Sessions, AYearIsOpenForTheLiveRunsThatNotedIt)
{
    auto ramesh = Start("year-a");
    auto sita = Start("year-b");
    auto gita = Start("year-c");
    Note_Session_Year(*ramesh, m_common, "year-a", "RAMESH", "D0012024x");
    Note_Session_Year(*sita, m_common, "year-b", "SITA", "D0012024x");
    Note_Session_Year(*gita, m_common, "year-c", "GITA", "D0012025x");
    EXPECT_EQ(Users_In_Year(Common_Conn, m_common, "d0012024x", "year-a"), QStringList{"SITA"});
    EXPECT_EQ(Users_In_Year(Common_Conn, m_common, "D0012024x", "elsewhere"), (QStringList{"RAMESH", "SITA"}));
    ASSERT_NO_FATAL_FAILURE(End(sita, "year-b"));
    EXPECT_TRUE(Users_In_Year(Common_Conn, m_common, "D0012024x", "year-a").isEmpty()) << "an ended run has nothing open";
    sita = Start("year-b");
    EXPECT_TRUE(Users_In_Year(Common_Conn, m_common, "D0012024x", "year-a").isEmpty())
        << "the workstation's program started again has no year open yet";
    Note_Session_Year(*gita, m_common, "year-c", "GITA", "D0012024x");
    EXPECT_EQ(Users_In_Year(Common_Conn, m_common, "D0012024x", "year-a"), QStringList{"GITA"}) << "a run that changed year";

    Common_Conn.exec("ALTER TABLE WsSession DROP COLUMN UserName, DROP COLUMN YearDb");
    EXPECT_NO_THROW(Note_Session_Year(*ramesh, m_common, "year-a", "RAMESH", "D0012024x"));
    EXPECT_TRUE(Users_In_Year(Common_Conn, m_common, "D0012024x", "elsewhere").isEmpty());
    Common_Conn.exec("ALTER TABLE WsSession ADD COLUMN UserName varchar(100) default '', ADD COLUMN YearDb varchar(100) default ''");
}

} // namespace

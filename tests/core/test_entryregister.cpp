#include "core/entryregister.h"
#include "core/session.h"
#include "support/chooseryear.h"
#include "support/testdb.h"

#include <QDate>

#include <chrono>
#include <future>
#include <thread>

#include <gtest/gtest.h>

namespace {

// What a refused workstation is told of a lock the user took through this
// program: who holds it, and on which computer and in which program.
QString Held_By(const QString &user)
{
    return "Sorry.... " + user + " Exists in the Same Entry !!!\r" + user + " has it open on " + Workstation_Label() + ".";
}

// One workstation: its own connection to the year database and its own
// logged-in user and register row.
struct Workstation {
    QString user;
    db::Connection *conn = nullptr;
    qint64 rowId = 0;

    template <typename F>
    auto operator()(F f)
    {
        User_Name = user;
        Entry_Row_Id = rowId;
        struct Keep {
            Workstation *w;
            ~Keep() { w->rowId = Entry_Row_Id; }
        } keep{this};
        return f(*conn);
    }
};

class EntryRegister : public ::testing::Test {
protected:
    void SetUp() override
    {
        dbName = test::Open_Year_Database("yreg");
        second.open(test::Server_Params(dbName));
        alpha = {"ALPHA", &Year_Conn, 0};
        beta = {"BETA", &second, 0};
    }
    void TearDown() override
    {
        second.close();
        Year_Conn.close();
    }
    QVariant Lock_Value(const QString &key, const QString &column)
    {
        return Year_Conn.scalar("SELECT " + column + " FROM locktable WHERE FormName = '" + key + "'");
    }
    qint64 Register_Rows() { return Year_Conn.scalar("SELECT COUNT(*) FROM ENTRYTABLE").toLongLong(); }

    QString dbName;
    db::Connection second;
    Workstation alpha, beta;
};

TEST_F(EntryRegister, HeldLockRefusesEveryoneWithTheHoldersNameUntilReleased)
{
    test::Box_Answers boxes;
    EXPECT_FALSE(alpha([](db::Connection &c) { return Lock_Form_Entry("Group", c); }));
    EXPECT_EQ(Lock_Value("Group", "fd_lock").toInt(), 1);
    EXPECT_EQ(Lock_Value("Group", "mUser").toString(), "ALPHA");
    EXPECT_EQ(Lock_Value("Group", "Ldate").toDateTime().date(), QDate::currentDate());
    EXPECT_TRUE(boxes.calls().isEmpty());

    EXPECT_TRUE(beta([](db::Connection &c) { return Lock_Form_Entry("Group", c); }));
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.lastPrompt(), Held_By("ALPHA"));
    EXPECT_EQ(boxes.calls()[0].style, int(vbInformation));
    EXPECT_EQ(boxes.calls()[0].title, "Velmora");
    EXPECT_EQ(Lock_Value("Group", "mUser").toString(), "ALPHA");

    // The holder opening the same entry again is refused with his own name.
    EXPECT_TRUE(alpha([](db::Connection &c) { return Lock_Form_Entry("Group", c); }));
    EXPECT_EQ(boxes.lastPrompt(), Held_By("ALPHA"));

    // Other keys are free.
    EXPECT_FALSE(beta([](db::Connection &c) { return Lock_Form_Entry("Document", c); }));

    // Any workstation may release; then the other takes it.
    beta([](db::Connection &c) { Unlock_Form_Entry("Group", c); });
    EXPECT_EQ(Lock_Value("Group", "fd_lock").toInt(), 0);
    EXPECT_EQ(Lock_Value("Group", "mUser").toString(), "");
    EXPECT_FALSE(Lock_Value("Group", "Ldate").isValid());
    EXPECT_FALSE(beta([](db::Connection &c) { return Lock_Form_Entry("Group", c); }));
    EXPECT_EQ(Lock_Value("Group", "mUser").toString(), "BETA");
}

TEST_F(EntryRegister, TakingWaitsForALockBeingSetElsewhereAndThenRefuses)
{
    // BETA's workstation has set the lock but not yet committed. ALPHA read
    // the row as free a moment before; its one taking statement must wait for
    // BETA and then find the lock held, not take it over.
    using namespace std::chrono_literals;
    const QString alphaId = Year_Conn.scalar("SELECT CONNECTION_ID()").toString();
    Year_Conn.exec("SET SESSION innodb_lock_wait_timeout = 20"); // a lost wake-up fails, never hangs
    second.exec("SET SESSION innodb_lock_wait_timeout = 20");
    db::Connection watcher;
    watcher.open(test::Server_Params(dbName));
    second.begin();
    second.exec("UPDATE locktable SET fd_lock = 1, mUser = 'BETA', Ldate = CURDATE() WHERE FormName = 'Group'");

    test::Box_Answers boxes;
    User_Name = "ALPHA";
    std::promise<bool> refusedPromise;
    std::future<bool> refused = refusedPromise.get_future();
    std::thread alphaThread([&refusedPromise] {
        try {
            refusedPromise.set_value(Lock_Form_Entry("Group", Year_Conn));
        } catch (...) {
            refusedPromise.set_exception(std::current_exception());
        }
    });

    // Until BETA commits, ALPHA's statement sits in a lock wait on the row.
    bool waiting = false;
    for (auto until = std::chrono::steady_clock::now() + 10s; !waiting && std::chrono::steady_clock::now() < until;) {
        waiting = watcher.scalar("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = " + alphaId
                                 + " AND COMMAND = 'Query' AND INFO LIKE 'Update locktable%'")
                      .toInt() > 0;
        if (!waiting)
            std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(waiting) << "the taking statement never waited for the uncommitted lock";
    EXPECT_EQ(refused.wait_for(0ms), std::future_status::timeout) << "answered while BETA still held the row";

    second.commit();
    if (refused.wait_for(30s) != std::future_status::ready) {
        ADD_FAILURE() << "the taking statement did not finish after BETA committed";
        watcher.exec("KILL QUERY " + alphaId); // frees the thread so the test can end
    }
    alphaThread.join(); // the message boxes are read only after this

    bool answer = false;
    EXPECT_NO_THROW(answer = refused.get());
    EXPECT_TRUE(answer) << "ALPHA took a lock that BETA held";
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.lastPrompt(), "Sorry.... BETA Exists in the Same Entry !!!");
    EXPECT_EQ(boxes.calls()[0].style, int(vbInformation));
    EXPECT_EQ(Lock_Value("Group", "mUser").toString(), "BETA");
    EXPECT_EQ(Lock_Value("Group", "fd_lock").toInt(), 1);
}

TEST_F(EntryRegister, AWindowRegisteringSlowlyIsSeenByAJobThatTakesItsLockMeanwhile)
{
    // ALPHA has found no job running, but its register row is slow to go in
    // (another session holds the register's gap). BETA's posting job takes
    // its lock meanwhile and counts the register: either it sees ALPHA's row
    // or ALPHA is refused; never both in.
    using namespace std::chrono_literals;
    const QString alphaId = Year_Conn.scalar("SELECT CONNECTION_ID()").toString();
    Year_Conn.exec("SET SESSION innodb_lock_wait_timeout = 20");
    db::Connection blocker, watcher;
    blocker.open(test::Server_Params(dbName));
    watcher.open(test::Server_Params(dbName));
    blocker.begin();
    blocker.execute("SELECT * FROM ENTRYTABLE FOR UPDATE");

    test::Box_Answers boxes;
    User_Name = "ALPHA";
    std::future<bool> entered = std::async(std::launch::async, [] { return Enter_Entry_Form("TRANSACTION", Year_Conn); });
    bool waiting = false;
    for (auto until = std::chrono::steady_clock::now() + 10s; !waiting && std::chrono::steady_clock::now() < until;) {
        waiting = watcher.scalar("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = " + alphaId
                                 + " AND INFO LIKE 'Insert Into ENTRYTABLE%'")
                      .toInt() > 0;
        if (!waiting)
            std::this_thread::sleep_for(20ms);
    }
    ASSERT_TRUE(waiting) << "the register row never waited";
    std::thread release([&] {
        std::this_thread::sleep_for(700ms);
        blocker.commit();
    });

    const bool jobRefused = Lock_Form_Entry("DataPost", second);
    const qint64 seen = Entry_Register_Count(second);
    release.join();
    ASSERT_EQ(entered.wait_for(30s), std::future_status::ready);
    const bool windowIn = entered.get();
    EXPECT_FALSE(jobRefused);
    EXPECT_TRUE(windowIn); // it had checked before the job took its lock
    EXPECT_EQ(seen, 1) << "the job saw an empty register while a window was getting in";
    EXPECT_EQ(Register_Rows(), 1);
    Unlock_Form_Entry("DataPost", second);
}

TEST_F(EntryRegister, OnlyAFlagOfOneCountsAsHeld)
{
    for (const char *flag : {"2", "-1", "NULL"}) {
        Year_Conn.exec(QStringLiteral("UPDATE locktable SET fd_lock = %1, mUser = 'GHOST' WHERE FormName = 'Balsim'").arg(flag));
        test::Box_Answers boxes;
        EXPECT_FALSE(alpha([](db::Connection &c) { return Lock_Form_Entry("Balsim", c); })) << flag;
        EXPECT_EQ(Lock_Value("Balsim", "mUser").toString(), "ALPHA") << flag;
        EXPECT_TRUE(boxes.calls().isEmpty());
    }
}

TEST_F(EntryRegister, KeyWithoutARowAndAnEmptyTableLockNothing)
{
    test::Box_Answers boxes;
    EXPECT_FALSE(alpha([](db::Connection &c) { return Lock_Form_Entry("NoSuchKey", c); }));
    EXPECT_FALSE(beta([](db::Connection &c) { return Lock_Form_Entry("NoSuchKey", c); }));
    beta([](db::Connection &c) { Unlock_Form_Entry("NoSuchKey", c); });
    EXPECT_EQ(Year_Conn.scalar("SELECT COUNT(*) FROM locktable WHERE FormName = 'NoSuchKey'").toInt(), 0);

    Year_Conn.exec("DELETE FROM locktable");
    EXPECT_FALSE(alpha([](db::Connection &c) { return Lock_Form_Entry("Group", c); }));
    EXPECT_EQ(Year_Conn.scalar("SELECT COUNT(*) FROM locktable").toInt(), 0);
    EXPECT_TRUE(alpha([](db::Connection &c) { return Enter_Entry_Form("TRANSACTION", c); }));
    EXPECT_EQ(Register_Rows(), 1);
    EXPECT_TRUE(boxes.calls().isEmpty());
}

TEST_F(EntryRegister, RegistersWithUserNumberAndTime)
{
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    EXPECT_TRUE(alpha([](db::Connection &c) { return Enter_Entry_Form("Group Master", c); }));
    EXPECT_TRUE(beta([](db::Connection &c) { return Enter_Entry_Form("Group Master", c); })); // not exclusive
    db::Recordset rows = Year_Conn.execute("SELECT * FROM ENTRYTABLE ORDER BY Id");
    ASSERT_EQ(rows.recordCount(), 2);
    rows.moveFirst();
    EXPECT_EQ(rows.value("Id").toLongLong(), alpha.rowId);
    EXPECT_EQ(rows.text("MUSER"), "ALPHA");
    EXPECT_EQ(rows.text("form"), "Group Master");
    EXPECT_EQ(rows.text("User_NO"), "ALPHA" + QString::number(alpha.rowId));
    EXPECT_GE(rows.value("EDATE").toDateTime(), before);
    rows.moveNext();
    EXPECT_EQ(rows.text("User_NO"), "BETA" + QString::number(beta.rowId));

    alpha([](db::Connection &c) { Leave_Entry_Form("ignored", c); });
    rows = Year_Conn.execute("SELECT MUSER FROM ENTRYTABLE");
    ASSERT_EQ(rows.recordCount(), 1);
    EXPECT_EQ(rows.text("MUSER"), "BETA");
}

TEST_F(EntryRegister, AnExclusiveJobKeepsRegisteredWindowsShutButNotLockOnlyOnes)
{
    test::Box_Answers boxes;
    for (const char *job : {"DataPost", "YearEnd", "Restore", "Backup"}) {
        EXPECT_FALSE(alpha([job](db::Connection &c) { return Lock_Form_Entry(job, c); }));
        EXPECT_FALSE(beta([](db::Connection &c) { return Enter_Entry_Form("TRANSACTION", c); })) << job;
        EXPECT_EQ(Register_Rows(), 0) << job;
        alpha([job](db::Connection &c) { Unlock_Form_Entry(job, c); });
    }
    EXPECT_FALSE(alpha([](db::Connection &c) { return Lock_Form_Entry("DataPost", c); }));
    EXPECT_FALSE(beta([](db::Connection &c) { return Lock_Form_Entry("Group", c); })); // a lock-only window opens
    alpha([](db::Connection &c) { Unlock_Form_Entry("DataPost", c); });
    EXPECT_TRUE(beta([](db::Connection &c) { return Enter_Entry_Form("TRANSACTION", c); }));
    EXPECT_EQ(Register_Rows(), 1);
    EXPECT_TRUE(boxes.calls().isEmpty());
    EXPECT_EQ(Busy_Message, "Data Post/Year-End /Ledger Merge /Backup /Restore In Process....Please, Wait");
}

TEST_F(EntryRegister, TheExclusiveJobsKeepEachOtherOutWithTheHoldersName)
{
    test::Box_Answers boxes;
    const QStringList jobs = {"DataPost", "YearEnd", "Restore", "Backup"};
    for (const QString &held : jobs) {
        EXPECT_FALSE(alpha([&](db::Connection &c) { return Lock_Form_Entry(held, c); })) << held.toStdString();
        for (const QString &other : jobs) {
            if (other == held)
                continue;
            boxes.clear();
            EXPECT_TRUE(beta([&](db::Connection &c) { return Lock_Form_Entry(other, c); }))
                << other.toStdString() << " while " << held.toStdString();
            EXPECT_EQ(boxes.lastPrompt(), Held_By("ALPHA"));
            EXPECT_EQ(Lock_Value(other, "fd_lock").toInt(), 0) << other.toStdString();
        }
        // Another kind of lock is not an exclusive job's business.
        EXPECT_FALSE(beta([](db::Connection &c) { return Lock_Form_Entry("Group", c); }));
        beta([](db::Connection &c) { Unlock_Form_Entry("Group", c); });
        alpha([&](db::Connection &c) { Unlock_Form_Entry(held, c); });
    }

    // Two workstations starting two different jobs at once: one gets its lock.
    for (int round = 0; round < 5; ++round) {
        // The refused one's message goes to the box answerer of the test.
        auto start = [this](const QString &job) {
            db::Connection c;
            c.open(test::Server_Params(dbName));
            return !Lock_Form_Entry(job, c);
        };
        auto a = std::async(std::launch::async, start, QString("DataPost"));
        auto b = std::async(std::launch::async, start, QString("YearEnd"));
        EXPECT_NE(a.get(), b.get()) << "round " << round;
        EXPECT_EQ(Year_Conn.scalar("SELECT COUNT(*) FROM locktable WHERE fd_lock = 1").toInt(), 1);
        Year_Conn.exec("UPDATE locktable SET fd_lock = 0");
    }
}

TEST_F(EntryRegister, LeavingRemovesOnlyTheOwnRowWhenNamePlusIdCollide)
{
    // "AB1" gets row 2 and "AB" row 12: both read "AB12" run together.
    Year_Conn.exec("INSERT INTO ENTRYTABLE (Id, MUSER, form) VALUES (1, 'X', 'pad')");
    Workstation ab1{"AB1", &Year_Conn, 0};
    Workstation ab{"AB", &second, 0};
    EXPECT_TRUE(ab1([](db::Connection &c) { return Enter_Entry_Form("TRANSACTION", c); }));
    ASSERT_EQ(ab1.rowId, 2);
    Year_Conn.exec("ALTER TABLE ENTRYTABLE AUTO_INCREMENT = 12");
    EXPECT_TRUE(ab([](db::Connection &c) { return Enter_Entry_Form("TRANSACTION", c); }));
    ASSERT_EQ(ab.rowId, 12);
    EXPECT_EQ(Year_Conn.scalar("SELECT COUNT(*) FROM ENTRYTABLE WHERE User_NO = 'AB12'").toInt(), 2);

    ab([](db::Connection &c) { Leave_Entry_Form("TRANSACTION", c); });
    EXPECT_EQ(Year_Conn.scalar("SELECT COUNT(*) FROM ENTRYTABLE WHERE Id = 2").toInt(), 1);
    EXPECT_EQ(Year_Conn.scalar("SELECT COUNT(*) FROM ENTRYTABLE WHERE Id = 12").toInt(), 0);
    ab1([](db::Connection &c) { Leave_Entry_Form("TRANSACTION", c); });
    EXPECT_EQ(Register_Rows(), 1); // only the padding row is left
}

TEST_F(EntryRegister, MenuProtocolAcrossTwoWorkstations)
{
    // The password change as the main window runs it: lock, register, window, leave, unlock.
    test::Box_Answers boxes;
    auto open = [](db::Connection &c) {
        if (Lock_Form_Entry("PassChange", c))
            return false;
        bool entered = Enter_Entry_Form("mPassword", c);
        return entered;
    };
    EXPECT_TRUE(alpha(open));
    EXPECT_FALSE(beta(open));
    EXPECT_EQ(boxes.lastPrompt(), Held_By("ALPHA"));
    alpha([](db::Connection &c) {
        Leave_Entry_Form("mPassword", c);
        Unlock_Form_Entry("PassChange", c);
    });
    EXPECT_EQ(Register_Rows(), 0);
    EXPECT_TRUE(beta(open));
}

// A year as the chooser makes it, not the template: its job locks and the
// register's refusal during an exclusive job work from its first day.
TEST(EntryRegisterInANewYear, JobLocksAndTheRegisterWorkInAYearTheChooserMade)
{
    const QString name = test::Open_Chooser_Year(7, 2031);
    db::Connection second;
    second.open(test::Server_Params(name));
    Workstation alpha{"ALPHA", &Year_Conn, 0};
    Workstation beta{"BETA", &second, 0};
    EXPECT_EQ(Year_Conn.scalar("SELECT COUNT(DISTINCT FormName) FROM locktable WHERE fd_lock = 0").toInt(), 14);
    EXPECT_EQ(Year_Conn.scalar("SELECT COUNT(*) FROM locktable").toInt(), 14);

    test::Box_Answers boxes;
    EXPECT_FALSE(alpha([](db::Connection &c) { return Lock_Form_Entry("Group", c); }));
    EXPECT_TRUE(beta([](db::Connection &c) { return Lock_Form_Entry("Group", c); }));
    EXPECT_EQ(boxes.lastPrompt(), Held_By("ALPHA"));

    EXPECT_FALSE(alpha([](db::Connection &c) { return Lock_Form_Entry("DataPost", c); }));
    EXPECT_FALSE(beta([](db::Connection &c) { return Enter_Entry_Form("TRANSACTION", c); }));
    EXPECT_EQ(Year_Conn.scalar("SELECT COUNT(*) FROM ENTRYTABLE").toInt(), 0);
    second.close();
    Year_Conn.close();
}

} // namespace

// Each session's own copies of the scratch tables: a build's rows replace
// the earlier ones only when it is kept, two sessions never see each other's
// rows, builds nest inside one transaction, and a session the server ended
// leaves nothing behind.
#include "core/scratch.h"
#include "core/session.h"
#include "support/deadlock.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class Scratch : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::Use_Test_Databases();
        m_db = Common_Conn.databaseName();
    }

    std::unique_ptr<db::Connection> Session()
    {
        auto conn = std::make_unique<db::Connection>();
        conn->open(test::Server_Params(m_db));
        return conn;
    }

    // Rows of owner in ledger as conn sees them: "party" each, in id order.
    static QStringList Parties(db::Connection &conn, const QString &owner)
    {
        QStringList out;
        db::Recordset rs = conn.execute("SELECT party FROM ledger WHERE WsKey = '" + conn.escape(owner) + "' ORDER BY ID");
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            out << rs.text("party");
        return out;
    }

    static void Write(db::Connection &conn, const QString &owner, const QList<int> &parties)
    {
        for (int p : parties)
            conn.exec(QStringLiteral("INSERT INTO ledger (WsKey, party) VALUES ('%1', %2)").arg(conn.escape(owner)).arg(p));
    }

    // One build of owner's rows; kept when keep is true, else given up
    // after its rows were written.
    void Build(db::Connection &conn, const QString &owner, const QList<int> &parties, bool keep = true)
    {
        Scratch_Build scratch(conn, m_db, QStringList{"ledger", "tempmast"}, owner);
        db::Transaction tx(conn);
        scratch.empty();
        Write(conn, owner, parties);
        if (!keep)
            return;
        tx.commit();
        scratch.keep();
    }

    QString m_db;
};

TEST_F(Scratch, ABuildsRowsReplaceTheEarlierOnesOnlyWhenItIsKept)
{
    auto conn = Session();
    Build(*conn, "me", {1, 2, 3});
    EXPECT_EQ(Parties(*conn, "me"), (QStringList{"1", "2", "3"}));
    EXPECT_TRUE(Has_Scratch_Copy(*conn, m_db, "ledger"));

    Build(*conn, "me", {4, 5}, false);
    EXPECT_EQ(Parties(*conn, "me"), (QStringList{"1", "2", "3"})) << "a failed build leaves the earlier rows";
    // A build given up before its transaction began.
    { Scratch_Build scratch(*conn, m_db, {"ledger"}, "me"); }
    EXPECT_EQ(Parties(*conn, "me"), (QStringList{"1", "2", "3"}));

    Build(*conn, "me", {6, 7});
    EXPECT_EQ(Parties(*conn, "me"), (QStringList{"6", "7"}));
    EXPECT_FALSE(Has_Scratch_Copy(*conn, m_db, "ledger_earlier")) << "the earlier rows went with their copy";
    EXPECT_EQ(conn->transactionDepth(), 0);
}

// Each session works in its copies, even under one owner key; the shared
// table receives nothing.
TEST_F(Scratch, TwoSessionsNeverSeeEachOthersRows)
{
    auto first = Session(), second = Session();
    Build(*first, "ws", {1, 2});
    Build(*second, "ws", {3});
    Build(*first, "other", {4});
    EXPECT_EQ(Parties(*first, "ws"), (QStringList{"1", "2"}));
    EXPECT_EQ(Parties(*second, "ws"), (QStringList{"3"}));
    EXPECT_TRUE(Parties(*second, "other").isEmpty());
    auto third = Session();
    EXPECT_TRUE(Parties(*third, "ws").isEmpty());
    EXPECT_FALSE(Has_Scratch_Copy(*third, m_db, "ledger"));
}

// Rows of another owner in a session's copy (a session writing for
// several) stay; the build's owner's rows go inside its transaction.
TEST_F(Scratch, RowsOfAnotherOwnerInTheCopyStay)
{
    auto conn = Session();
    Make_Scratch_Copy(*conn, m_db, "ledger");
    Write(*conn, "theirs", {9});
    Build(*conn, "me", {1});
    Build(*conn, "me", {2}, false);
    EXPECT_EQ(Parties(*conn, "me"), QStringList{"1"});
    Build(*conn, "me", {3});
    EXPECT_EQ(Parties(*conn, "me"), QStringList{"3"});
    EXPECT_EQ(Parties(*conn, "theirs"), QStringList{"9"});
}

// A copy only one owner's builds have filled is set aside without a row of
// it being read, however many it holds; one the builds cannot vouch for
// (filled directly, or by another owner's build inside a transaction) is
// read for other owners' rows, and those stay.
TEST_F(Scratch, EarlierRowsGoUnreadUnlessAnotherOwnersMayBeAmongThem)
{
    auto conn = Session();
    auto rowsRead = [&] {
        qint64 n = 0;
        db::Recordset rs = conn->execute("SHOW SESSION STATUS LIKE 'Handler_read_%'");
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            n += rs.value(1).toLongLong();
        return n;
    };
    // Made with its key alone, as the largest builds make theirs: nothing
    // finds another owner's rows there but reading every row.
    const QVector<Scratch_Copy> keyAlone{Scratch_Copy(QStringLiteral("ledger"), {})};
    {
        Scratch_Build scratch(*conn, m_db, keyAlone, "me");
        db::Transaction tx(*conn);
        scratch.empty();
        conn->exec("INSERT INTO ledger (WsKey, party) SELECT 'me', seq FROM seq_1_to_20000");
        tx.commit();
        scratch.keep();
    }
    const qint64 before = rowsRead();
    {
        Scratch_Build scratch(*conn, m_db, keyAlone, "me");
        db::Transaction tx(*conn);
        scratch.empty();
        Write(*conn, "me", {1});
        tx.commit();
        scratch.keep();
    }
    EXPECT_LT(rowsRead() - before, 2000) << "the 20000 earlier rows were read to be set aside";
    EXPECT_EQ(Parties(*conn, "me"), QStringList{"1"});

    Make_Scratch_Copy(*conn, m_db, "ledger");
    Write(*conn, "theirs", {9});
    Build(*conn, "me", {2});
    EXPECT_EQ(Parties(*conn, "theirs"), QStringList{"9"}) << "a row written directly went with the earlier rows";
    EXPECT_EQ(Parties(*conn, "me"), QStringList{"2"});

    auto other = Session();
    Build(*other, "me", {1});
    {
        db::Transaction tx(*other);
        Scratch_Build scratch(*other, m_db, {"ledger"}, "theirs");
        scratch.empty();
        Write(*other, "theirs", {8});
        tx.commit();
        scratch.keep();
    }
    Build(*other, "me", {3});
    EXPECT_EQ(Parties(*other, "theirs"), QStringList{"8"}) << "another owner's build in a transaction was set aside with the earlier rows";
    EXPECT_EQ(Parties(*other, "me"), QStringList{"3"});
}

// A build made inside another's transaction joins the tables the outer one
// looks after; one inside a caller's own transaction empties by deleting,
// which the caller's rollback undoes.
TEST_F(Scratch, ABuildInsideATransactionJoinsTheOuterBuildOrDeletes)
{
    auto conn = Session();
    Build(*conn, "me", {1});
    {
        Scratch_Build outer(*conn, m_db, QStringList{"ledger", "tempmast"}, "me");
        db::Transaction tx(*conn);
        outer.empty();
        Write(*conn, "me", {2});
        {
            Scratch_Build inner(*conn, m_db, {"ledger"}, "me");
            inner.empty();
            Write(*conn, "me", {3});
            inner.keep();
        }
        tx.commit();
        outer.keep();
    }
    EXPECT_EQ(Parties(*conn, "me"), (QStringList{"2", "3"}));

    {
        db::Transaction tx(*conn);
        Scratch_Build scratch(*conn, m_db, {"ledger"}, "me");
        scratch.empty();
        EXPECT_TRUE(Parties(*conn, "me").isEmpty());
        Write(*conn, "me", {4});
    }
    EXPECT_EQ(Parties(*conn, "me"), (QStringList{"2", "3"}));
}

// A copy left to its fill is made by the fill's statement, with its rows
// and the indexes asked for; a build kept without a fill, given up, or
// refused for a value no column names, and an inner build that writes into
// it first, each leave the session a copy of its own, so no read reaches
// the shared table.
TEST_F(Scratch, ACopyLeftToItsFillIsMadeByItOrEmptyOnEveryOtherPath)
{
    auto conn = Session();
    Common_Conn.exec("INSERT INTO ledger (WsKey, party) VALUES ('me', 99)");
    const QString index = "WsKey,TrsubTrno,ID";
    const QStringList columns{"WsKey", "party"};
    // One build of the ledger left to its fill; fill, when given, is its
    // select; commit: the build is kept.
    auto build = [&](const QString &fill, bool commit, db::Connection *over = nullptr) {
        db::Connection &c = over ? *over : *conn;
        Scratch_Build scratch(c, m_db, QVector<Scratch_Copy>{Scratch_Copy("ledger", {index}, true)}, "me");
        db::Transaction tx(c);
        scratch.empty();
        if (!fill.isEmpty())
            scratch.fill("ledger", columns, fill);
        if (!commit)
            return;
        tx.commit();
        scratch.keep();
    };
    const QString rows = "SET STATEMENT join_cache_level=3 FOR (SELECT 'me' AS WsKey, 1 AS party) UNION ALL (SELECT 'me', 2)";

    build(rows, true);
    EXPECT_EQ(Parties(*conn, "me"), (QStringList{"1", "2"}));
    EXPECT_TRUE(Has_Scratch_Copy(*conn, m_db, "ledger"));
    EXPECT_TRUE(Has_Scratch_Index(*conn, m_db, "ledger", index));

    build("SELECT 'me' AS WsKey, 3 AS party", false);
    EXPECT_EQ(Parties(*conn, "me"), (QStringList{"1", "2"})) << "a build given up after its fill";
    EXPECT_THROW(build("SELECT 'me' AS WsKey, 3 AS partie", true), std::logic_error);
    EXPECT_EQ(Parties(*conn, "me"), (QStringList{"1", "2"})) << "a fill refused";
    EXPECT_EQ(conn->execute("SELECT * FROM ledger LIMIT 0").fieldCount(), Common_Conn.execute("SELECT * FROM ledger LIMIT 0").fieldCount())
        << "the copy has no column of the refused value's";

    build(QString(), true);
    EXPECT_TRUE(Parties(*conn, "me").isEmpty()) << "a build kept without a fill";
    EXPECT_TRUE(Has_Scratch_Copy(*conn, m_db, "ledger"));

    // A session with no copy yet, its build given up before its fill.
    auto fresh = Session();
    build(QString(), false, fresh.get());
    EXPECT_TRUE(Has_Scratch_Copy(*fresh, m_db, "ledger"));
    EXPECT_TRUE(Parties(*fresh, "me").isEmpty());

    {
        Scratch_Build outer(*conn, m_db, QVector<Scratch_Copy>{Scratch_Copy("ledger", {index}, true)}, "me");
        db::Transaction tx(*conn);
        outer.empty();
        {
            Scratch_Build inner(*conn, m_db, {"ledger"}, "me");
            inner.empty();
            Write(*conn, "me", {4});
            inner.keep();
        }
        outer.fill("ledger", columns, rows);
        tx.commit();
        outer.keep();
    }
    EXPECT_EQ(Parties(*conn, "me"), (QStringList{"4", "1", "2"}));
    EXPECT_TRUE(Has_Scratch_Index(*conn, m_db, "ledger", index));
    Common_Conn.exec("DELETE FROM ledger WHERE WsKey = 'me'");
}

// The server ends a session: its copies go with it, its readers reach the
// shared table and find none of the owner's rows, and its next build makes
// new copies.
TEST_F(Scratch, ASessionTheServerEndedLeavesNoRows)
{
    auto conn = Session();
    Build(*conn, "me", {1, 2});
    test::Kill_Session(Common_Conn, conn->scalar("SELECT CONNECTION_ID()").toLongLong());
    EXPECT_TRUE(Parties(*conn, "me").isEmpty());
    EXPECT_FALSE(Has_Scratch_Copy(*conn, m_db, "ledger"));
    Build(*conn, "me", {3});
    EXPECT_EQ(Parties(*conn, "me"), QStringList{"3"});
}

// Dropping the copies lets the session reach the shared tables again.
TEST_F(Scratch, DroppedCopiesLeaveTheSharedTables)
{
    auto conn = Session();
    Build(*conn, "me", {1});
    Drop_Scratch_Copies(*conn, m_db, schema::Kind::Common);
    EXPECT_FALSE(Has_Scratch_Copy(*conn, m_db, "ledger"));
    EXPECT_FALSE(Has_Scratch_Copy(*conn, m_db, "tempmast"));
    EXPECT_TRUE(Parties(*conn, "me").isEmpty());
}

} // namespace

#include "platform/db.h"

#include <mysql.h>

#include "platform/decimalround.h"
#include "platform/eventlog.h"
#include "platform/ini.h"
#include "platform/msgbox.h"
#include "platform/serverchecks.h"
#include "support/deadlock.h"
#include "support/netproxy.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <thread>
#include <vector>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

class Db : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        db::Connection server;
        server.open(test::Server_Params());
        server.exec("CREATE DATABASE IF NOT EXISTS `dbtest" + test::Suffix() + "`");
    }
    void SetUp() override
    {
        conn.open(test::Server_Params("dbtest" + test::Suffix()));
        conn.exec("DROP TABLE IF EXISTS Sample");
        conn.exec("CREATE TABLE Sample (Autotrno int NOT NULL AUTO_INCREMENT PRIMARY KEY, Name varchar(50), "
                  "Code char(4), Memo text, Amount double, Qty int, Flag tinyint(1), Big bigint, Rate decimal(10,2), "
                  "BillDate date, Stamp datetime, Ts timestamp NULL DEFAULT NULL) ENGINE=InnoDB");
    }
    db::Connection conn;
};

TEST_F(Db, TypeCodesAndValues)
{
    conn.exec("INSERT INTO Sample (Name, Code, Memo, Amount, Qty, Flag, Big, Rate, BillDate, Stamp) VALUES "
              "('Teak', 'T1', 'long', 12.5, 7, 1, 9000000000, 3.25, '2024-04-01', '2024-04-01 13:05:09')");
    db::Recordset rs = conn.execute("SELECT * FROM Sample");
    ASSERT_EQ(rs.recordCount(), 1);
    struct Case { const char *field; int type; };
    const Case cases[] = {
        {"Autotrno", db::Type_Integer}, {"Name", db::Type_VarChar}, {"Code", db::Type_Char},
        {"Memo", db::Type_LongVarChar}, {"Amount", db::Type_Double}, {"Qty", db::Type_Integer},
        {"Flag", db::Type_Boolean}, {"Big", db::Type_BigInt}, {"Rate", db::Type_Numeric},
        {"BillDate", db::Type_Date}, {"Stamp", db::Type_DateTime}, {"Ts", db::Type_DateTime},
    };
    for (const Case &c : cases) {
        int i = rs.fieldIndex(QString::fromLatin1(c.field).toLower()); // names without regard to case
        ASSERT_GE(i, 0) << c.field;
        EXPECT_EQ(rs.fieldInfo(i).type, c.type) << c.field;
    }
    EXPECT_EQ(rs.text("name"), "Teak");
    EXPECT_DOUBLE_EQ(rs.value("Amount").toDouble(), 12.5);
    EXPECT_EQ(rs.value("Big").toLongLong(), 9000000000LL);
    EXPECT_EQ(rs.value("BillDate").toDate(), QDate(2024, 4, 1));
    EXPECT_EQ(rs.value("Stamp").toDateTime(), QDateTime(QDate(2024, 4, 1), QTime(13, 5, 9)));
    EXPECT_FALSE(rs.value("Ts").isValid()); // Null kept
    EXPECT_THROW(rs.value("NoSuchField"), db::DbError);
}

TEST_F(Db, ZeroDatesReadBackAsNull)
{
    conn.exec("INSERT INTO Sample (BillDate, Stamp) VALUES ('0000-00-00', '0000-00-00 00:00:00')");
    db::Recordset rs = conn.execute("SELECT BillDate, Stamp FROM Sample");
    EXPECT_FALSE(rs.value("BillDate").isValid());
    EXPECT_FALSE(rs.value("Stamp").isValid());
}

// A document's rows kept as the server sent them read every cell as a
// recordset reads it: types, Nulls, zero dates, texts beyond ASCII.
TEST_F(Db, PackedRowsReadEveryCellAsTheRecordsetDoes)
{
    conn.exec("INSERT INTO Sample (Name, Code, Memo, Amount, Qty, Flag, Big, Rate, BillDate, Stamp, Ts) VALUES "
              "('Teak \u20b9 s\u0101l', 'T1', 'long memo', -12.5, 7, 1, 9000000000, 3.25, '2024-04-01', '2024-04-01 13:05:09', "
              "'2024-04-02 08:00:00'), "
              "(NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
              "('', '', '', 0, 0, 0, 0, 0, '0000-00-00', '0000-00-00 00:00:00', '0000-00-00 00:00:00')");
    const QString sql = "SELECT * FROM Sample ORDER BY Autotrno";
    db::Recordset rs = conn.execute(sql);
    std::shared_ptr<const db::Packed_Rows> packed = conn.executePacked(sql);
    ASSERT_EQ(packed->rowCount(), 3);
    ASSERT_EQ(packed->fieldCount(), rs.fieldCount());
    for (int c = 0; c < rs.fieldCount(); ++c) {
        EXPECT_EQ(packed->fieldInfo(c).name, rs.fieldInfo(c).name);
        EXPECT_EQ(packed->fieldInfo(c).type, rs.fieldInfo(c).type) << qPrintable(rs.fieldInfo(c).name);
        for (int r = 0; r < rs.recordCount(); ++r) {
            const QVariant expected = rs.valueAt(r, c), got = packed->value(r, c);
            EXPECT_EQ(got.isValid(), expected.isValid()) << qPrintable(rs.fieldInfo(c).name) << " row " << r;
            EXPECT_EQ(got, expected) << qPrintable(rs.fieldInfo(c).name) << " row " << r;
            EXPECT_EQ(packed->isNull(r, c), r == 1 && c != rs.fieldIndex("Autotrno")) << qPrintable(rs.fieldInfo(c).name) << " row " << r;
        }
    }
    EXPECT_EQ(packed->text(0, rs.fieldIndex("Name")).toByteArray(), QString::fromUtf8("Teak \u20b9 s\u0101l").toUtf8());

    // The rows outlive the session that read them.
    std::shared_ptr<const db::Packed_Rows> kept = conn.executePacked(sql);
    conn.close();
    EXPECT_EQ(kept->value(0, rs.fieldIndex("Qty")).toLongLong(), 7);
    kept.reset();
    conn.open(test::Server_Params("dbtest" + test::Suffix()));

    // A statement without rows gives none; a refused one raises.
    EXPECT_EQ(conn.executePacked("UPDATE Sample SET Qty = 1")->rowCount(), 0);
    EXPECT_EQ(conn.affectedRows(), 3);
    EXPECT_THROW(conn.executePacked("SELECT * FROM NoSuchTable"), db::DbError);
}

// Rows read as they are asked for give the cells packed rows give, a block
// of rows at a time; a statement run meanwhile on the connection reads the
// rest first and both go on; a connection closed meanwhile ends the read.
TEST_F(Db, StreamedRowsComeAsAskedForAndLeaveTheSessionFreeForOtherStatements)
{
    conn.exec("INSERT INTO Sample (Name, Qty, BillDate) VALUES ('Teak \u20b9', 1, '2024-04-01'), (NULL, 2, '0000-00-00')");
    // Enough rows for several of the stream's blocks.
    for (int i = 0; i < 13; ++i)
        conn.exec("INSERT INTO Sample (Name, Qty) SELECT CONCAT('Sal ', Autotrno), Qty + 2 FROM Sample");
    const QString sql = "SELECT Autotrno, Name, Qty, BillDate FROM Sample ORDER BY Autotrno";
    std::shared_ptr<const db::Packed_Rows> packed = conn.executePacked(sql);
    const int total = packed->rowCount();
    ASSERT_EQ(total, 2 << 13);

    std::shared_ptr<db::Row_Stream> rows = conn.executeStreamed(sql);
    ASSERT_EQ(rows->fieldCount(), 4);
    EXPECT_EQ(rows->fieldInfo(3).type, db::Type_Date);
    ASSERT_TRUE(rows->fetch(1));
    EXPECT_FALSE(rows->finished());
    EXPECT_LT(rows->rowsRead(), total);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 2; ++r) {
            EXPECT_EQ(rows->value(r, c), packed->value(r, c)) << r << "," << c;
            EXPECT_EQ(rows->isNull(r, c), packed->isNull(r, c)) << r << "," << c;
        }
    // Rows let go of are gone a block at a time; those after stay readable.
    ASSERT_TRUE(rows->fetch(5000));
    rows->release(5000);
    EXPECT_GT(rows->firstKept(), 0);
    EXPECT_LE(rows->firstKept(), 5000);
    EXPECT_EQ(rows->text(5000, 1).toByteArray(), packed->text(5000, 1).toByteArray());

    // Another statement meanwhile: the rest is read first and kept.
    EXPECT_EQ(conn.scalar("SELECT COUNT(*) FROM Sample").toInt(), total);
    EXPECT_TRUE(rows->finished());
    EXPECT_EQ(rows->rowsRead(), total);
    EXPECT_TRUE(rows->fetch(total - 1));
    EXPECT_FALSE(rows->fetch(total));
    EXPECT_EQ(rows->value(total - 1, 0), packed->value(total - 1, 0));

    // A stream given up early leaves the session free.
    rows = conn.executeStreamed(sql);
    ASSERT_TRUE(rows->fetch(10));
    rows.reset();
    EXPECT_EQ(conn.scalar("SELECT 7").toInt(), 7);

    // A connection closed while rows are on their way: the rows not read raise.
    rows = conn.executeStreamed(sql);
    ASSERT_TRUE(rows->fetch(10));
    conn.close();
    EXPECT_TRUE(rows->fetch(10));
    EXPECT_THROW(rows->fetch(total - 1), db::DbError);
    conn.open(test::Server_Params("dbtest" + test::Suffix()));

    EXPECT_THROW(conn.executeStreamed("SELECT * FROM NoSuchTable"), db::DbError);
    EXPECT_FALSE(conn.executeStreamed("UPDATE Sample SET Qty = 1")->fetch(0));
}

// Rows that follow a read once it ends: numbered on after it, opened once
// when a row past its end is asked for, over a connection of their own that
// they keep; waiting() while they are not ready; a statement run meanwhile
// on their connection keeps them; other columns are refused.
TEST_F(Db, StreamedRowsGoOnWithTheRowsThatFollowThem)
{
    conn.exec("INSERT INTO Sample (Qty) SELECT seq FROM seq_1_to_5000");
    auto other = std::make_shared<db::Connection>();
    other->open(test::Server_Params("dbtest" + test::Suffix()));
    std::weak_ptr<db::Connection> kept = other;
    std::atomic<bool> ready{false};
    int opened = 0;
    std::shared_ptr<db::Row_Stream> rows = conn.executeStreamed("SELECT Qty, Name FROM Sample WHERE Qty <= 3 ORDER BY Qty");
    rows->followWith([&] { return ready.load(); },
                     [&, other] {
                         ++opened;
                         auto rest = other->executeStreamed("SELECT Qty, Name FROM Sample WHERE Qty > 3 ORDER BY Qty");
                         rest->holdWhileRead(other);
                         // The last rows follow in their turn.
                         rest->followWith(nullptr, [&] { return conn.executeStreamed("SELECT 9999, 'last'"); });
                         return rest;
                     });
    other.reset();
    ASSERT_TRUE(rows->fetch(2));
    EXPECT_FALSE(rows->waiting()); // its own rows are still on their way
    EXPECT_EQ(conn.scalar("SELECT 1").toInt(), 1); // which reads them in
    EXPECT_TRUE(rows->waiting());
    EXPECT_EQ(opened, 0);
    ready = true;
    EXPECT_FALSE(rows->waiting());
    ASSERT_TRUE(rows->fetch(3));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(rows->value(2, 0).toInt(), 3);
    EXPECT_EQ(rows->value(3, 0).toInt(), 4);
    ASSERT_TRUE(rows->fetch(2500));
    rows->release(2500);
    // A statement on the rows' connection reads the rest of them into the stream.
    EXPECT_FALSE(kept.expired());
    EXPECT_EQ(kept.lock()->scalar("SELECT 2").toInt(), 2);
    EXPECT_EQ(rows->rowsRead(), 5000);
    ASSERT_TRUE(rows->fetch(5000));
    EXPECT_EQ(rows->value(4999, 0).toInt(), 5000);
    EXPECT_EQ(rows->text(5000, 1).toByteArray(), QByteArray("last"));
    EXPECT_FALSE(rows->fetch(5001));
    EXPECT_TRUE(rows->finished());
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(kept.expired()); // held as long as the stream
    rows.reset();
    EXPECT_TRUE(kept.expired());

    rows = conn.executeStreamed("SELECT Qty FROM Sample WHERE Qty = 1");
    rows->followWith(nullptr, [&] { return conn.executeStreamed("SELECT Qty, Name FROM Sample WHERE Qty = 2"); });
    EXPECT_TRUE(rows->fetch(0));
    EXPECT_THROW(rows->fetch(1), db::DbError);
    EXPECT_THROW(rows->fetch(1), db::DbError);
}

// Rows read again whole at a later moment (followWithWhole): where its
// first rows are those read (ids aside), the rest follow them; where they
// differ, its rows take the place of those read, from row 0, and the read
// that reaches them says so.
TEST_F(Db, RowsReadAgainWholeGoOnWhereTheyAgreeAndReplaceThoseReadWhereNot)
{
    conn.exec("INSERT INTO Sample (Qty, Name) SELECT seq, concat('n', seq) FROM seq_1_to_3000");
    struct Case {
        const char *name;
        const char *again; // the whole read again; the first read is Qty <= 2500
        bool replaced;
        int rows;
        int qtyOfRow1; // row 1 once the rows are read to their end
    };
    const Case cases[] = {
        {"the same rows and more", "SELECT Autotrno + 100000 AS ID, Qty, Name FROM Sample ORDER BY Qty", false, 3000, 2},
        {"a row of the first part changed", "SELECT Autotrno AS ID, IF(Qty = 2, 20, Qty), Name FROM Sample ORDER BY Qty", true, 3000, 20},
        {"a row of the first part gone", "SELECT Autotrno AS ID, Qty, Name FROM Sample WHERE Qty <> 2 ORDER BY Qty", true, 2999, 3},
        {"fewer rows than read", "SELECT Autotrno AS ID, Qty, Name FROM Sample WHERE Qty <= 10 ORDER BY Qty", true, 10, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<db::Row_Stream> rows = conn.executeStreamed("SELECT Autotrno AS ID, Qty, Name FROM Sample WHERE Qty <= 2500 ORDER BY Qty");
        auto other = std::make_shared<db::Connection>();
        other->open(test::Server_Params("dbtest" + test::Suffix()));
        rows->followWithWhole(nullptr, [&, other] {
            auto again = other->executeStreamed(c.again);
            again->holdWhileRead(other);
            return again;
        }, {"id"});
        ASSERT_TRUE(rows->fetch(2499));
        rows->release(2100); // rows laid out and let go before the rest came
        bool replaced = false;
        try {
            rows->fetchAll();
        } catch (const db::Rows_Replaced &) {
            replaced = true;
        }
        EXPECT_EQ(replaced, c.replaced);
        EXPECT_EQ(rows->replacements(), c.replaced ? 1 : 0);
        rows->fetchAll();
        EXPECT_EQ(rows->rowsRead(), c.rows);
        if (c.replaced) {
            ASSERT_EQ(rows->firstKept(), 0) << "read again from row 0";
            EXPECT_EQ(rows->value(1, 1).toInt(), c.qtyOfRow1);
        }
        EXPECT_EQ(rows->value(c.rows - 1, 2).toString(), QString("n%1").arg(c.rows == 2999 || c.rows == 3000 ? 3000 : 10));
    }
}

TEST_F(Db, MovingAndFinding)
{
    for (const char *name : {"Sal", "Teak", "Sheesham", "teak"})
        conn.exec(QString("INSERT INTO Sample (Name, Qty, BillDate) VALUES ('%1', %2, '2024-05-0%2')").arg(name).arg(strlen(name)));
    db::Recordset rs = conn.execute("SELECT * FROM Sample ORDER BY Autotrno");
    EXPECT_FALSE(rs.eof());
    rs.moveLast();
    EXPECT_EQ(rs.text("Name"), "teak");
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    rs.moveFirst();
    rs.movePrevious();
    EXPECT_TRUE(rs.bof());

    rs.moveFirst();
    EXPECT_TRUE(rs.find("Name = 'TEAK'")); // text compares without regard to case
    EXPECT_EQ(rs.position(), 1);
    rs.moveNext();
    EXPECT_TRUE(rs.find("name = 'teak'"));
    EXPECT_EQ(rs.position(), 3);
    rs.moveFirst();
    EXPECT_TRUE(rs.find("Qty = 8"));
    EXPECT_EQ(rs.text("Name"), "Sheesham");
    rs.moveFirst();
    EXPECT_TRUE(rs.find("Qty > 3"));
    EXPECT_EQ(rs.text("Name"), "Teak");
    rs.moveFirst();
    EXPECT_TRUE(rs.find("Name like 'Sh*'"));
    EXPECT_EQ(rs.text("Name"), "Sheesham");
    rs.moveFirst();
    EXPECT_FALSE(rs.find("Name = 'Oak'"));
    EXPECT_TRUE(rs.eof());

    conn.exec("INSERT INTO Sample (Name) VALUES ('Oak')");
    rs.requery();
    EXPECT_EQ(rs.recordCount(), 5);
}

TEST_F(Db, EscapingKeepsEveryCharacter)
{
    const QString texts[] = {"O'Neil", "C:\\wood\\new", QString("nul") + QChar(0) + "here", "line\nbreak", "\"q\"", "½ inch"};
    for (const QString &t : texts) {
        conn.exec("DELETE FROM Sample");
        conn.exec("INSERT INTO Sample (Name) VALUES (" + db::Sql_Literal(&conn, t) + ")");
        EXPECT_EQ(conn.scalar("SELECT Name FROM Sample").toString(), t);
        EXPECT_EQ(db::Escape_Text(t), conn.escape(t));
    }
}

TEST(SqlNumber, FifteenSignificantDigitsNeverAnExponent)
{
    struct Case { double value; const char *text; };
    const Case cases[] = {
        {0, "0"}, {1180, "1180"}, {-90.5, "-90.5"}, {0.1 + 0.2, "0.3"}, {10.125, "10.125"},
        {1e20, "100000000000000000000"}, {1.5e-7, "0.00000015"}, {123456789.123456789, "123456789.123457"},
        {-0.001, "-0.001"}, {2147483648.0, "2147483648"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(db::Sql_Number(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST(SqlNumber, RefusesWhatIsNoFiniteNumber)
{
    // Written as 0, a failed division would post a zero amount as if it were right.
    for (double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()}) {
        try {
            db::Sql_Number(v);
            ADD_FAILURE() << v;
        } catch (const db::DbError &e) {
            EXPECT_EQ(e.kind(), db::ErrorKind::Other);
            EXPECT_FALSE(e.text().isEmpty());
        }
        EXPECT_THROW(db::Sql_Literal(nullptr, v), db::DbError) << v;
    }
}

TEST(EscapeText, WorksBeforeAnyConnectionIsOpen)
{
    // A process of its own, so no connection of another test has readied the client library.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool right = db::Escape_Text(QString::fromUtf8("O'Neil \\ Śrī\n")) == QString::fromUtf8("O\\'Neil \\\\ Śrī\\n");
            std::_Exit(right ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(SqlNumber, TheDesktopsLocaleChangesNothing)
{
    // Qt takes the C locale from the environment; a comma-decimal desktop
    // must not turn 1180.5 into "1,18.05" in a statement.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE.UTF-8 locale on this machine";
    EXPECT_EQ(db::Sql_Number(1180.5), "1180.5");
    EXPECT_EQ(db::Sql_Number(-0.001), "-0.001");
    EXPECT_EQ(Format_Fixed(1180.125, 2), "1180.13");
    EXPECT_EQ(Format_Fixed(1234567.5, 1, ","), "1,234,567.5");
    EXPECT_DOUBLE_EQ(Decimal_Digits_Value(Round_Decimal_Digits(10.125, 2, Half_Rule::Even), 2), 10.12);
    std::setlocale(LC_NUMERIC, "C");
}

TEST_F(Db, ErrorKinds)
{
    try {
        conn.exec("SELEC nonsense");
        FAIL();
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.kind(), db::ErrorKind::Refused);
    }
    try {
        conn.exec("SELECT * FROM NoSuchTable");
        FAIL();
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.kind(), db::ErrorKind::NoSuchTable);
    }
    try {
        conn.exec("ALTER TABLE Sample ADD COLUMN Name varchar(5)");
        FAIL();
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.kind(), db::ErrorKind::Refused); // duplicate column
    }
    db::ConnectionParams bad = test::Server_Params();
    bad.password = "wrong";
    db::Connection other;
    try {
        other.open(bad);
        FAIL();
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.kind(), db::ErrorKind::Connection);
        EXPECT_TRUE(e.text().contains("Access denied")) << e.text().toStdString();
    }
}

TEST_F(Db, UpdateReportsRowsMatchedAndLastInsertId)
{
    conn.exec("INSERT INTO Sample (Name) VALUES ('Sal')");
    qint64 id = conn.lastInsertId();
    EXPECT_GT(id, 0);
    // An UPDATE that changes nothing still counts the row it matched.
    EXPECT_EQ(conn.exec(QString("UPDATE Sample SET Name='Sal' WHERE Autotrno=%1").arg(id)), 1);
}

TEST_F(Db, TransactionRollsBackUnlessCommitted)
{
    try {
        db::Transaction tx(conn);
        conn.exec("INSERT INTO Sample (Name) VALUES ('half')");
        {
            db::Transaction inner(conn); // an inner step joins the outer unit
            conn.exec("INSERT INTO Sample (Name) VALUES ('inner')");
            inner.commit();
        }
        conn.exec("INSERT INTO NoSuchTable VALUES (1)");
        tx.commit();
    } catch (const db::DbError &) {
    }
    EXPECT_EQ(conn.scalar("SELECT COUNT(*) FROM Sample").toInt(), 0);

    {
        db::Transaction tx(conn);
        conn.exec("INSERT INTO Sample (Name) VALUES ('whole')");
        tx.commit();
    }
    EXPECT_EQ(conn.scalar("SELECT COUNT(*) FROM Sample").toInt(), 1);
}

TEST_F(Db, CheckedUpdateRefusesARowChangedSinceRead)
{
    conn.exec("INSERT INTO Sample (Name, Amount) VALUES ('Sal', 10)");
    qint64 id = conn.lastInsertId();
    db::Update_Row_Checked(conn, "Sample", "Autotrno", id, {{"Amount", 10.0}, {"Memo", QVariant()}}, {{"Amount", 20.0}});
    EXPECT_EQ(conn.scalar("SELECT Amount FROM Sample").toDouble(), 20);
    try {
        db::Update_Row_Checked(conn, "Sample", "Autotrno", id, {{"Amount", 10.0}}, {{"Amount", 30.0}});
        FAIL();
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.kind(), db::ErrorKind::UpdateConflict);
    }
    EXPECT_EQ(conn.scalar("SELECT Amount FROM Sample").toDouble(), 20);
}

} // namespace

// ---- lost and frozen connections ---------------------------------------------

namespace {

qint64 Session_Id(db::Connection &conn)
{
    return conn.scalar("SELECT CONNECTION_ID()").toLongLong();
}

// Waits until the server has let the session go, as after a restart.
void Wait_Gone(qint64 id)
{
    db::Connection admin;
    admin.open(test::Server_Params());
    for (int i = 0; i < 250; ++i) {
        if (admin.scalar(QString("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID=%1").arg(id)).toInt() == 0)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ADD_FAILURE() << "session " << id << " still there";
}

void Kill_Session(qint64 id)
{
    db::Connection admin;
    admin.open(test::Server_Params());
    admin.exec(QString("KILL %1").arg(id));
    Wait_Gone(id);
}

// Passes connections through to the test server until it is frozen; frozen,
// it takes nothing and answers nothing, like a server that has hung.
class Freezable_Proxy {
public:
    Freezable_Proxy()
    {
        m_listen = test::Listen_On_Loopback(m_port, 8);
        m_thread = std::thread([this] { Run(); });
    }
    ~Freezable_Proxy()
    {
        m_stop = true;
        m_thread.join();
        for (const Pair &p : m_pairs) {
            ::close(p.client);
            ::close(p.server);
        }
        ::close(m_listen);
    }
    QString port() const { return QString::number(m_port); }
    std::atomic<bool> frozen{false};

private:
    struct Pair { int client, server; };

    void Run()
    {
        while (!m_stop) {
            if (frozen) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                continue;
            }
            std::vector<pollfd> fds{{m_listen, POLLIN, 0}};
            for (const Pair &p : m_pairs) {
                fds.push_back({p.client, POLLIN, 0});
                fds.push_back({p.server, POLLIN, 0});
            }
            if (::poll(fds.data(), fds.size(), 20) <= 0 || frozen)
                continue;
            if (fds[0].revents & POLLIN)
                Accept();
            for (size_t i = 1; i < fds.size(); ++i) {
                if (!fds[i].revents)
                    continue;
                Pair &p = m_pairs[(i - 1) / 2];
                const bool fromClient = (i - 1) % 2 == 0;
                char buf[16384];
                ssize_t n = ::read(fromClient ? p.client : p.server, buf, sizeof buf);
                if (n <= 0 || ::write(fromClient ? p.server : p.client, buf, size_t(n)) != n) {
                    ::shutdown(p.client, SHUT_RDWR);
                    ::shutdown(p.server, SHUT_RDWR);
                }
            }
        }
    }
    void Accept()
    {
        int client = ::accept(m_listen, nullptr, nullptr);
        int server = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(test::Server_Params().port.toUShort());
        if (::connect(server, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
            ::close(client);
            ::close(server);
            return;
        }
        m_pairs.push_back({client, server});
    }

    int m_listen = -1;
    unsigned short m_port = 0;
    std::vector<Pair> m_pairs;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

void Expect_Connection_Error(const std::function<void()> &action, const char *what)
{
    try {
        action();
        ADD_FAILURE() << what << ": no error";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.kind(), db::ErrorKind::Connection) << what << ": " << e.text().toStdString();
    }
}

TEST_F(Db, ASessionTheServerEndedIsReopenedAtTheNextAction)
{
    // A restart or a kill, and the server's own idle timeout, both end the session under an idle program.
    struct Case { const char *what; std::function<void(db::Connection &)> end; };
    const Case cases[] = {
        {"killed", [](db::Connection &c) { Kill_Session(Session_Id(c)); }},
        {"idle timeout", [](db::Connection &c) {
             const qint64 id = Session_Id(c);
             c.exec("SET SESSION wait_timeout=1");
             std::this_thread::sleep_for(std::chrono::milliseconds(1500));
             Wait_Gone(id);
         }},
    };
    const QString name = QString::fromUtf8("Śrī Gaṇeś Timber ½");
    for (const Case &c : cases) {
        conn.exec("DELETE FROM Sample");
        const qint64 before = Session_Id(conn);
        c.end(conn);
        // The action right after works, in a session set up as the first one was.
        conn.exec("INSERT INTO Sample (Name, BillDate) VALUES (" + db::Sql_Literal(&conn, name) + ", '0000-00-00')");
        EXPECT_NE(Session_Id(conn), before) << c.what;
        EXPECT_EQ(conn.scalar("SELECT Name FROM Sample").toString(), name) << c.what;
        EXPECT_EQ(conn.scalar("SELECT @@SESSION.sql_mode").toString(), db::Lax_Sql_Mode) << c.what;
        EXPECT_EQ(conn.scalar("SELECT DATABASE()").toString(), "dbtest" + test::Suffix()) << c.what;
        EXPECT_TRUE(conn.isOpen());
    }
    conn.close();
    Expect_Connection_Error([&] { conn.exec("SELECT 1"); }, "closed by the program"); // stays closed
}

// A session the server ended while the program stood idle, no word of the
// end reaching this side (its network down at that moment): the next
// statement meets it. One that does the same run once or twice (a
// transaction's start, a setting of the session, a flag let go) is sent
// again on a new session; any other is told lost in the program's words,
// never in the connector's ("Lost connection to server during query").
TEST_F(Db, AStatementMeetingASessionEndedUnseenIsSentAgainOrToldInTheProgramsWords)
{
    test::Server_Proxy network(test::Server_Params().port.toUShort());
    db::ConnectionParams p = test::Server_Params("dbtest" + test::Suffix());
    p.port = network.port();
    db::Connection c;
    c.open(p);
    c.exec("DELETE FROM Sample");
    struct Case {
        const char *what;
        const char *text; // of the statement that meets the ended session
        std::function<void()> step;
        bool sentAgain;
    };
    const Case cases[] = {
        {"a transaction's start", "START TRANSACTION",
         [&] {
             db::Transaction tx(c);
             c.exec("INSERT INTO Sample (Name) VALUES ('kept')");
             tx.commit();
         },
         true},
        {"a setting of the session", "SET SESSION",
         [&] {
             c.setLockWait(3);
             EXPECT_EQ(c.scalar("SELECT @@SESSION.innodb_lock_wait_timeout").toInt(), 3);
         },
         true},
        {"a flag let go", "UPDATE Sample", [&] { c.execRepeatable("UPDATE Sample SET Name = 'let go' WHERE Name = 'kept'"); }, true},
        {"any other statement", "INSERT", [&] { c.exec("INSERT INTO Sample (Name) VALUES ('lost')"); }, false},
    };
    for (const Case &k : cases) {
        const qint64 id = Session_Id(c);
        network.killBefore(k.text, [id] { Kill_Session(id); });
        QString told;
        try {
            k.step();
        } catch (const db::DbError &e) {
            told = e.text();
        }
        EXPECT_TRUE(network.cut()) << k.what;
        if (k.sentAgain) {
            EXPECT_EQ(told, "") << k.what;
        } else {
            EXPECT_TRUE(told.startsWith("The connection to the database server 127.0.0.1, port " + p.port + ", was lost: "))
                << k.what << ": " << told.toStdString();
            EXPECT_FALSE(told.contains("during query") || told.contains("Lost connection to server")) << k.what << ": " << told.toStdString();
        }
        EXPECT_NE(Session_Id(c), id) << k.what << ": a new session";
    }
    EXPECT_EQ(c.scalar("SELECT GROUP_CONCAT(Name) FROM Sample").toString(), "let go");
}

// Every lost or refused connection is told in the program's words, never
// the connector's, and says whether what was asked was stored: a connection
// the server breaks off while it is being made (a server restarting) stored
// nothing; a read or a transaction's statement whose session ends stored
// nothing; a change sent on its own may have been.
TEST_F(Db, ALostConnectionSaysInTheProgramsWordsWhetherAnythingWasStored)
{
    test::Server_Proxy network(test::Server_Params().port.toUShort());
    db::ConnectionParams p = test::Server_Params("dbtest" + test::Suffix());
    p.port = network.port();
    db::Connection c;
    c.open(p);
    c.exec("DELETE FROM Sample");
    const QString lost = "The connection to the database server 127.0.0.1, port " + p.port + ", was lost: ";
    const QString unreachable = "The database server 127.0.0.1, port " + p.port + ", cannot be reached: ";
    struct Case {
        const char *what;
        const char *killedBefore; // the statement whose session is ended; none: the server is being restarted
        std::function<void()> step;
        QString begins;
        const char *stored;
    };
    const Case cases[] = {
        {"a new connection while the server restarts", nullptr,
         [&] {
             db::Connection fresh;
             fresh.open(p);
         },
         unreachable + "the server broke the connection off while it was being made",
         "No connection to the server could be made."},
        {"a read", "SELECT Name", [&] { c.execute("SELECT Name FROM Sample"); }, lost,
         "This action's changes were not saved."},
        {"a statement of a transaction", "INSERT INTO Sample (Name) VALUES ('in')",
         [&] {
             db::Transaction tx(c);
             c.exec("INSERT INTO Sample (Name) VALUES ('in')");
             tx.commit();
         },
         lost, "This action's changes were not saved."},
        {"a change sent on its own", "INSERT INTO Sample (Name) VALUES ('alone')",
         [&] { c.exec("INSERT INTO Sample (Name) VALUES ('alone')"); }, lost,
         "It is not known whether this action's changes were saved."},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        if (k.killedBefore) {
            const qint64 id = Session_Id(c);
            network.killBefore(k.killedBefore, [id] { Kill_Session(id); });
        } else {
            // The server's port takes the connection and closes it before
            // its greeting, as a server stopping or starting does.
            network.refuseNew = true;
        }
        QString told;
        try {
            k.step();
        } catch (const db::DbError &e) {
            EXPECT_EQ(e.kind(), db::ErrorKind::Connection);
            EXPECT_TRUE(db::Is_Unreachable_Error(e));
            told = e.text();
        }
        network.refuseNew = false;
        EXPECT_TRUE(told.startsWith(k.begins)) << told.toStdString();
        EXPECT_TRUE(told.contains(k.stored)) << told.toStdString();
        for (const char *connectors : {"handshake", "communication packet", "Lost connection to server", "during query"})
            EXPECT_FALSE(told.contains(connectors)) << told.toStdString();
    }
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM Sample WHERE Name = 'in'").toInt(), 0);
}

TEST_F(Db, ATransactionLostWithItsSessionIsReportedAndNothingIsHalfWritten)
{
    struct Case { const char *what; bool duringStatement; };
    for (const Case &c : {Case{"between statements", false}, Case{"during a statement", true}}) {
        conn.exec("DELETE FROM Sample");
        {
            db::Transaction tx(conn);
            db::Transaction inner(conn);
            conn.exec("INSERT INTO Sample (Name) VALUES ('first')");
            const qint64 id = Session_Id(conn);
            if (c.duringStatement) {
                std::thread killer([id] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    Kill_Session(id);
                });
                Expect_Connection_Error([&] { conn.exec("SELECT SLEEP(5)"); }, c.what);
                killer.join();
            } else {
                Kill_Session(id);
                Expect_Connection_Error([&] { conn.exec("INSERT INTO Sample (Name) VALUES ('second')"); }, c.what);
            }
            // A caller that goes on regardless never writes the rest on a new session.
            Expect_Connection_Error([&] { conn.exec("INSERT INTO Sample (Name) VALUES ('third')"); }, c.what);
            Expect_Connection_Error([&] { inner.commit(); tx.commit(); }, c.what);
        }
        // The next action, after the rollback, works.
        EXPECT_EQ(conn.scalar("SELECT COUNT(*) FROM Sample").toInt(), 0) << c.what;
        db::Transaction tx(conn);
        conn.exec("INSERT INTO Sample (Name) VALUES ('next')");
        tx.commit();
        EXPECT_EQ(conn.scalar("SELECT COUNT(*) FROM Sample").toInt(), 1) << c.what;
    }
}

TEST_F(Db, ATransactionGivenUpInADeadlockRefusesTheRestAndCommitsNothing)
{
    conn.exec("INSERT INTO Sample (Autotrno, Name) VALUES (1, 'one'), (2, 'two')");
    unsigned met = 0;
    bool refused = false, commitRefused = false;
    const bool deadlocked = test::Deadlock_During(conn, "SELECT * FROM Sample WHERE Autotrno = 2 FOR UPDATE",
                                                  "SELECT * FROM Sample WHERE Autotrno = 1 FOR UPDATE", [&] {
        db::Transaction tx(conn);
        conn.exec("UPDATE Sample SET Name = 'first' WHERE Autotrno = 1");
        try {
            conn.exec("UPDATE Sample SET Name = 'second' WHERE Autotrno = 2");
        } catch (const db::DbError &e) {
            met = e.code();
        }
        // The server has rolled the transaction back; a caller that goes on
        // regardless must not have this written on its own.
        try {
            conn.exec("INSERT INTO Sample (Autotrno, Name) VALUES (3, 'third')");
        } catch (const db::DbError &e) {
            refused = e.code() == db::Deadlock_Code;
        }
        try {
            tx.commit();
        } catch (const db::DbError &e) {
            commitRefused = e.code() == db::Deadlock_Code;
        }
    });
    ASSERT_TRUE(deadlocked);
    EXPECT_EQ(met, db::Deadlock_Code);
    EXPECT_TRUE(refused);
    EXPECT_TRUE(commitRefused);
    EXPECT_FALSE(conn.transactionDeadlocked());
    EXPECT_EQ(conn.scalar("SELECT GROUP_CONCAT(Name ORDER BY Autotrno) FROM Sample").toString(), "one,two");
    // The next action works.
    db::Transaction tx(conn);
    conn.exec("INSERT INTO Sample (Autotrno, Name) VALUES (3, 'third')");
    tx.commit();
    EXPECT_EQ(conn.scalar("SELECT COUNT(*) FROM Sample").toInt(), 3);
}

TEST_F(Db, KeptLocksAreTakenBackByTheNextSession)
{
    const QString kept = "velmora_test_kept_" + test::Suffix(), taken = "velmora_test_taken_" + test::Suffix();
    ASSERT_TRUE(conn.holdLock(kept));
    ASSERT_TRUE(conn.holdLock(taken));
    ASSERT_TRUE(conn.holdLock(kept)); // held once, released once
    db::Connection other;
    other.open(test::Server_Params("dbtest" + test::Suffix()));
    EXPECT_FALSE(other.holdLock(kept));

    Kill_Session(Session_Id(conn));
    // In the gap another session takes one of them.
    ASSERT_TRUE(other.holdLock(taken));
    EXPECT_EQ(conn.scalar("SELECT 1").toInt(), 1); // a new session
    EXPECT_TRUE(conn.holdsLock(kept));
    EXPECT_FALSE(conn.holdsLock(taken));
    EXPECT_EQ(conn.lostLocks(), QStringList{taken});
    EXPECT_FALSE(other.holdLock(kept));

    conn.releaseLock(kept);
    EXPECT_TRUE(other.holdLock(kept));
    other.releaseLock(kept);
    other.releaseLock(taken);
}

// A network that goes silent (a pulled cable, the server's machine lost)
// tells nothing: every session's socket asks the server's machine after
// 20 s of silence, every 10 s after that, and gives up after 3 tries, also
// a session made anew after a lost one. And each session knows the
// server's start and its own place as the server lists them, by which a
// lost session is told from another given its id.
TEST_F(Db, EverySessionFindsASilentNetworkWithinAMinuteAndKnowsItsPlace)
{
    const auto option = [](const db::Connection &c, int level, int name) {
        int value = -1;
        socklen_t size = sizeof value;
        ::getsockopt(int(mysql_get_socket(c.handle())), level, name, &value, &size);
        return value;
    };
    for (const char *when : {"opened", "made anew after a lost one"}) {
        if (QLatin1String(when) != QLatin1String("opened")) {
            Kill_Session(Session_Id(conn));
            conn.scalar("SELECT 1");
        }
        EXPECT_EQ(option(conn, SOL_SOCKET, SO_KEEPALIVE), 1) << when;
        EXPECT_EQ(option(conn, IPPROTO_TCP, TCP_KEEPIDLE), 20) << when;
        EXPECT_EQ(option(conn, IPPROTO_TCP, TCP_KEEPINTVL), 10) << when;
        EXPECT_EQ(option(conn, IPPROTO_TCP, TCP_KEEPCNT), 3) << when;
        EXPECT_EQ(option(conn, IPPROTO_TCP, TCP_USER_TIMEOUT), 50000) << when;
        EXPECT_EQ(conn.sessionHost(), conn.scalar("SELECT HOST FROM information_schema.PROCESSLIST WHERE ID = CONNECTION_ID()").toString())
            << when;
        const qint64 started = conn.scalar("SELECT UNIX_TIMESTAMP() - VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS "
                                           "WHERE VARIABLE_NAME = 'UPTIME'")
                                   .toLongLong();
        EXPECT_LE(std::abs(conn.serverStarted() - started), 1) << when;
    }
}

// A statement that waited its longest for a row another session holds is
// known as such to the transaction, which goes on; a server that gives the
// whole transaction up then (innodb_rollback_on_timeout) has the rest
// refused, as after a deadlock, never committed on its own.
TEST_F(Db, ALockWaitGivenUpIsKnownToItsTransaction)
{
    conn.exec("INSERT INTO Sample (Autotrno, Name) VALUES (1, 'one'), (2, 'two')");
    db::Connection other;
    other.open(test::Server_Params("dbtest" + test::Suffix()));
    other.begin();
    other.exec("SELECT * FROM Sample WHERE Autotrno = 2 FOR UPDATE");
    conn.setLockWait(1);
    {
        db::Transaction tx(conn);
        conn.exec("UPDATE Sample SET Name = 'first' WHERE Autotrno = 1");
        try {
            conn.exec("UPDATE Sample SET Name = 'second' WHERE Autotrno = 2");
            ADD_FAILURE() << "no lock wait";
        } catch (const db::DbError &e) {
            EXPECT_EQ(e.code(), db::Lock_Wait_Timeout_Code);
        }
        EXPECT_TRUE(conn.transactionLockWaitTimedOut());
        EXPECT_FALSE(conn.transactionDeadlocked()) << "the server keeps the transaction";
        tx.commit();
    }
    other.rollback();
    conn.setLockWait(0);
    EXPECT_EQ(conn.scalar("SELECT @@SESSION.innodb_lock_wait_timeout").toInt(), conn.scalar("SELECT @@GLOBAL.innodb_lock_wait_timeout").toInt());
    EXPECT_EQ(conn.scalar("SELECT GROUP_CONCAT(Name ORDER BY Autotrno) FROM Sample").toString(), "first,two");
}

// Rows that stop coming because their session is lost (a ledger read while
// the network fails) are told as any lost session is, in the program's
// words with the server and what to check, never in the server's bare
// words; and so is a statement run meanwhile on the connection.
TEST_F(Db, StreamedRowsCutOffByALostSessionAreToldInTheProgramsWords)
{
    struct Case {
        const char *what;
        std::function<void(db::Row_Stream &)> read;
    };
    const Case cases[] = {
        {"the rows read on", [](db::Row_Stream &rows) { rows.fetchAll(); }},
        {"another statement run meanwhile", [this](db::Row_Stream &rows) {
             conn.scalar("SELECT 1");
             rows.fetchAll();
         }},
    };
    for (const Case &c : cases) {
        std::shared_ptr<db::Row_Stream> rows = conn.executeStreamed("SELECT seq, REPEAT('x', 200) FROM seq_1_to_2000000");
        ASSERT_TRUE(rows->fetch(10)) << c.what;
        Kill_Session(qint64(conn.sessionId()));
        QString told;
        try {
            c.read(*rows);
            ADD_FAILURE() << c.what << ": every row arrived";
        } catch (const db::DbError &e) {
            told = e.text();
        }
        EXPECT_TRUE(told.startsWith("The connection to the database server 127.0.0.1, port " + conn.params().port + ", was lost: "))
            << c.what << ": " << told.toStdString();
        EXPECT_FALSE(told.contains("during query")) << c.what << ": " << told.toStdString();
        EXPECT_EQ(conn.scalar("SELECT 2").toInt(), 2) << c.what << ": a new session";
    }
}

TEST_F(Db, ANewRecordsNumberIsNeverReadFromANewSession)
{
    conn.exec("INSERT INTO Sample (Name) VALUES ('placeholder')");
    Kill_Session(Session_Id(conn));
    // A new session would answer 0, and the record's fields would go nowhere.
    Expect_Connection_Error([&] { conn.lastInsertId(); }, "last insert id");
    EXPECT_EQ(conn.scalar("SELECT COUNT(*) FROM Sample").toInt(), 1);
}

TEST_F(Db, AServerThatStopsAnsweringIsReportedWithinTheTimeouts)
{
    Freezable_Proxy proxy;
    db::ConnectionParams p = test::Server_Params("dbtest" + test::Suffix());
    p.port = proxy.port();
    p.connectTimeout = 2;
    p.readTimeout = 2;
    db::Connection c;
    c.open(p);
    EXPECT_EQ(c.scalar("SELECT 1").toInt(), 1);

    proxy.frozen = true;
    struct Step { const char *what; std::function<void()> action; };
    const Step steps[] = {
        {"a statement", [&] { c.exec("SELECT 2"); }},
        {"the reopening at the next action", [&] { c.exec("SELECT 3"); }},
        {"opening a connection", [&] { db::Connection other; other.open(p); }},
    };
    for (const Step &s : steps) {
        QElapsedTimer clock;
        clock.start();
        Expect_Connection_Error(s.action, s.what);
        EXPECT_LT(clock.elapsed(), 6000) << s.what;
    }
    proxy.frozen = false;
    EXPECT_EQ(c.scalar("SELECT 4").toInt(), 4);

    // A statement may wait for a row another user holds (innodb_lock_wait_timeout)
    // or run long over a whole year; the default wait for an answer outlasts both.
    EXPECT_GT(db::ConnectionParams().readTimeout, 2 * c.scalar("SELECT @@innodb_lock_wait_timeout").toInt());
}

} // namespace

namespace {

// A session keeps the server's own logging (choosing its own would need a
// privilege that also switches the log off); a server that keeps a binary
// log in any format but rows is refused with a message saying what to set.
TEST_F(Db, SessionsKeepTheServersLoggingAndOnlyARowLogIsAccepted)
{
    EXPECT_EQ(conn.scalar("SELECT @@SESSION.binlog_format").toString(), conn.scalar("SELECT @@GLOBAL.binlog_format").toString());
    struct Case {
        bool logging;
        const char *format;
        bool fit;
    };
    const Case cases[] = {{true, "ROW", true},       {true, "row", true},    {true, "MIXED", false}, {true, "mixed", false},
                          {true, "STATEMENT", false}, {false, "MIXED", true}, {false, "STATEMENT", true}};
    for (const Case &c : cases) {
        const QString refusal = db::Statement_Logging_Refusal(c.logging, QString(c.format));
        EXPECT_EQ(refusal.isEmpty(), c.fit) << c.logging << " " << c.format;
        if (!c.fit) {
            EXPECT_TRUE(refusal.contains("binlog_format=" + QString(c.format).toUpper())) << refusal.toStdString();
            EXPECT_TRUE(refusal.contains("binlog_format=ROW")) << refusal.toStdString();
        }
    }
    const bool logging = conn.scalar("SELECT @@GLOBAL.log_bin").toInt() != 0;
    const QString global = conn.scalar("SELECT @@GLOBAL.binlog_format").toString();
    EXPECT_EQ(db::Statement_Logging_Refusal(conn), db::Statement_Logging_Refusal(logging, global));
}

// A server the books cannot live on is named by each setting it gets wrong,
// with the value the setting needs.
TEST(ServerSettings, EachUnfitSettingIsNamedWithTheValueItNeeds)
{
    struct Case {
        int lowerCase;
        const char *mode;
        QStringList named; // empty: fit
    };
    const QVector<Case> cases = {
        {1, "NO_ENGINE_SUBSTITUTION", {}},
        {1, "", {}},
        {1, "ERROR_FOR_DIVISION_BY_ZERO,NO_AUTO_CREATE_USER,NO_ENGINE_SUBSTITUTION", {}},
        {0, "NO_ENGINE_SUBSTITUTION", {"lower_case_table_names=0", "lower_case_table_names=1"}},
        {2, "", {"lower_case_table_names=2", "lower_case_table_names=1"}},
        {1, "STRICT_TRANS_TABLES,NO_ENGINE_SUBSTITUTION", {"STRICT_TRANS_TABLES", "sql_mode=NO_ENGINE_SUBSTITUTION"}},
        {1, "no_zero_in_date,only_full_group_by", {"NO_ZERO_IN_DATE, ONLY_FULL_GROUP_BY"}},
        {1, "REAL_AS_FLOAT,PIPES_AS_CONCAT,ANSI_QUOTES,IGNORE_SPACE,ANSI", {"ANSI_QUOTES"}},
        {0, "STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_AUTO_CREATE_USER,NO_ENGINE_SUBSTITUTION",
         {"lower_case_table_names=0", "STRICT_TRANS_TABLES"}},
    };
    for (const Case &c : cases) {
        const QString refusal = db::Server_Settings_Refusal(c.lowerCase, QString::fromLatin1(c.mode));
        EXPECT_EQ(refusal.isEmpty(), c.named.isEmpty()) << c.lowerCase << " " << c.mode << ": " << refusal.toStdString();
        for (const QString &named : c.named)
            EXPECT_TRUE(refusal.contains(named)) << named.toStdString() << " in " << refusal.toStdString();
    }
    EXPECT_TRUE(db::Table_Name_Case_Refusal(1).isEmpty());
    EXPECT_TRUE(db::Table_Name_Case_Refusal(0).contains("lower_case_table_names=1"));
}

TEST_F(Db, TheTestServerIsFitForTheBooks)
{
    EXPECT_EQ(db::Server_Settings_Refusal(conn), "");
    EXPECT_EQ(db::Table_Name_Case_Refusal(conn), "");
}

// Every box a user is shown, whatever its icon, is written to the log once
// the program has started it, what the server refused named as such.
TEST_F(Db, ErrorsShownAndTheServersRefusalsGoToTheLog)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/state/velmora/velmora.log";
    test::Box_Answers boxes;
    Msg_Box("Before the log", vbCritical);
    Start_Event_Log(file);
    try {
        conn.exec("SELECT * FROM no_such_table_here");
        ADD_FAILURE() << "the statement ran";
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbInformation, "Velmora");
    }
    Msg_Box("Back up Completed ....", vbInformation + vbOKOnly, "Velmora");
    Msg_Box("Cannot Save Record !!! \r\nline two", vbCritical);
    Msg_Box("Check the date", vbExclamation);
    Start_Event_Log(QString());
    Msg_Box("After the log", vbCritical);

    QFile log(file);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].contains("server error 1146 shown (Velmora): ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("no_such_table_here")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith("message shown (Velmora): Back up Completed ....")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].endsWith("error shown (Velmora): Cannot Save Record !!!  / line two")) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].endsWith("warning shown (Velmora): Check the date")) << lines[3].toStdString();
    EXPECT_EQ(log.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
}

} // namespace

namespace {

QString Log_Text(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A port nothing listens on: taken from the system, then let go.
QString Closed_Port()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &len);
    ::close(s);
    return QString::number(ntohs(a.sin_port));
}

// A server that is down or lost is named with its port; the clerk is told
// whether the action was saved, to check the server and its disk, and where
// its log is; and the log holds it even when no box showed it.
TEST_F(Db, AServerOutOfReachIsNamedWithWhatToCheckAndLogged)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/velmora.log";
    Start_Event_Log(file);
    const QString serverLog = conn.scalar("SELECT @@GLOBAL.log_error").toString();

    db::ConnectionParams down = test::Server_Params();
    down.port = Closed_Port();
    QString unreachable;
    try {
        db::Connection other;
        other.open(down);
        ADD_FAILURE() << "opened a connection to a closed port";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.kind(), db::ErrorKind::Connection);
        unreachable = e.text();
    }

    QString lost;
    {
        db::Transaction tx(conn);
        conn.exec("INSERT INTO Sample (Name) VALUES ('first')");
        Kill_Session(Session_Id(conn));
        try {
            conn.exec("INSERT INTO Sample (Name) VALUES ('second')");
            ADD_FAILURE() << "a statement ran on a lost session";
        } catch (const db::DbError &e) {
            EXPECT_EQ(e.kind(), db::ErrorKind::Connection);
            lost = e.text();
        }
    }
    Start_Event_Log(QString());

    struct Case { const char *what; QString text; QStringList says; };
    const Case cases[] = {
        {"unreachable", unreachable, {"The database server 127.0.0.1, port " + down.port + ", cannot be reached: ",
                                      "server is running", "free space", "log"}},
        {"lost", lost, {"The connection to the database server 127.0.0.1, port " + conn.params().port + ", was lost: ",
                        "This action's changes were not saved.", "server is running", "free space", serverLog}},
    };
    const QString logged = Log_Text(file);
    for (const Case &c : cases) {
        for (const QString &said : c.says)
            EXPECT_TRUE(c.text.contains(said)) << c.what << ": \"" << said.toStdString() << "\" not in " << c.text.toStdString();
        EXPECT_TRUE(logged.contains(QString(c.text).replace('\n', " / "))) << c.what << ": " << logged.toStdString();
    }
    EXPECT_FALSE(serverLog.isEmpty());
    EXPECT_EQ(conn.scalar("SELECT COUNT(*) FROM Sample").toInt(), 0);
}

// A server of this machine that cannot start is told by why its log says it
// cannot, as its watch keeps that beside the server's files, not only as
// one that cannot be reached; a file of another port's server, or none,
// leaves the words of a server not running.
TEST_F(Db, ALocalServerThatCannotStartIsToldByItsLogsReason)
{
    QTemporaryDir home;
    const QByteArray before = qgetenv("VELMORA_HOME");
    qputenv("VELMORA_HOME", home.path().toUtf8());
    ASSERT_TRUE(QDir().mkpath(home.path() + "/server"));
    const QString port = Closed_Port();
    const QString reason = "InnoDB: Failed to read page 5 from file './ibdata1': Page read from tablespace is corrupted.";
    struct Case { const char *what; QString file; QString server; bool told; };
    const Case cases[] = {
        {"its own port", "port=" + port + "\nsince=2024-06-15 10:02:11\ntries=4\nreason=" + reason + "\nreason=InnoDB: File './ibdata1' is corrupted\n",
         "127.0.0.1", true},
        {"named localhost", "port=" + port + "\nsince=2024-06-15 10:02:11\ntries=4\nreason=" + reason + "\n", "localhost", true},
        {"another port's server", "port=1\nsince=2024-06-15 10:02:11\ntries=4\nreason=" + reason + "\n", "127.0.0.1", false},
        {"no reason kept", QString(), "127.0.0.1", false},
    };
    for (const Case &c : cases) {
        QFile::remove(home.path() + "/server/start-failed");
        if (!c.file.isNull()) {
            QFile f(home.path() + "/server/start-failed");
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.file.toUtf8());
        }
        db::ConnectionParams down = test::Server_Params();
        down.server = c.server;
        down.port = port;
        QString told;
        try {
            db::Connection other;
            other.open(down);
            ADD_FAILURE() << c.what << ": opened a connection to a closed port";
        } catch (const db::DbError &e) {
            EXPECT_EQ(e.kind(), db::ErrorKind::Connection) << c.what;
            told = e.text();
        }
        EXPECT_TRUE(told.startsWith("The database server " + c.server + ", port " + port + ", cannot be reached: ")) << told.toStdString();
        // A connection being opened comes before any action.
        EXPECT_FALSE(told.contains("Nothing was stored")) << c.what << ": " << told.toStdString();
        EXPECT_EQ(told.contains("the server on this machine cannot start (since 2024-06-15 10:02:11, tried 4 times); its log "
                                + home.path() + "/server/mysqld.err says why:\n    " + reason),
                  c.told)
            << c.what << ": " << told.toStdString();
        EXPECT_EQ(told.contains("nothing answers at that address and port"), !c.told) << c.what << ": " << told.toStdString();
    }
    qputenv("VELMORA_HOME", before);
    if (before.isEmpty())
        qunsetenv("VELMORA_HOME");
}

// The box of a server of this machine that cannot start says what puts
// its log's reason right: a restore from the latest backup only for a
// damaged data folder; for a port another program holds, a setting the
// server refuses, a folder it cannot read or a full disk, what that is and
// that nothing needs restoring. It comes at the login, before any action,
// so it says nothing of what was stored.
TEST_F(Db, AServerThatCannotStartIsToldWhatPutsItsReasonRight)
{
    QTemporaryDir home;
    const QByteArray before = qgetenv("VELMORA_HOME");
    qputenv("VELMORA_HOME", home.path().toUtf8());
    ASSERT_TRUE(QDir().mkpath(home.path() + "/server"));
    const QString port = Closed_Port();
    struct Case {
        const char *what;
        QStringList reasons;
        QStringList says;
        bool restore;
    };
    const Case cases[] = {
        {"a damaged data folder",
         {"InnoDB: Failed to read page 5 from file './ibdata1': Page read from tablespace is corrupted.",
          "Plugin 'InnoDB' registration as a STORAGE ENGINE failed."},
         {"finds its data folder damaged", "restores the books from the latest backup"},
         true},
        {"its port held by another program",
         {"Can't start server: Bind on TCP/IP port. Got error: 98: Address already in use",
          "Do you already have another server running on port: " + port + " ?"},
         {"Another program holds the port " + port, "\"scripts/db status\" names it", "no restore is needed"},
         false},
        {"a setting it refuses",
         {"/usr/sbin/mariadbd: unknown variable 'innodb_log_checksums=ON'"},
         {"The server refuses a setting", home.path() + "/server/my.cnf", "no restore is needed"},
         false},
        {"a folder it cannot read",
         {"Can't change dir to '/var/books/data/' (Errcode: 13 \"Permission denied\")",
          "InnoDB: Operating system error number 13 in a file operation.",
          "InnoDB: Cannot open datafile for read-only: './ibdata1' OS error: 81"},
         {"cannot read or write a folder or file it needs", "no restore is needed"},
         false},
        {"a full disk",
         {"InnoDB: Error: Write to file ./ib_logfile0 failed at offset 0: No space left on device"},
         {"is full: whoever looks after the server frees space on it", "No restore is needed"},
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile f(home.path() + "/server/start-failed");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(("port=" + port + "\nsince=2024-06-15 10:02:11\ntries=4\nreason=" + c.reasons.join("\nreason=") + "\n").toUtf8());
        f.close();
        db::ConnectionParams down = test::Server_Params();
        down.server = "127.0.0.1";
        down.port = port;
        QString told;
        try {
            db::Connection other;
            other.open(down);
            ADD_FAILURE() << "opened a connection to a closed port";
        } catch (const db::DbError &e) {
            told = e.text();
        }
        for (const QString &reason : c.reasons)
            EXPECT_TRUE(told.contains("\n    " + reason)) << told.toStdString();
        for (const QString &said : c.says)
            EXPECT_TRUE(told.contains(said)) << "\"" << said.toStdString() << "\" not in " << told.toStdString();
        EXPECT_EQ(told.contains("backup"), c.restore) << told.toStdString();
        EXPECT_EQ(told.contains("data folder damaged"), c.restore) << told.toStdString();
        EXPECT_FALSE(told.contains("Nothing was stored")) << told.toStdString();
        EXPECT_EQ(db::Local_Start_Failure(down).damaged, c.restore);
    }
    qputenv("VELMORA_HOME", before);
    if (before.isEmpty())
        qunsetenv("VELMORA_HOME");
}

// The server's log lines the box quotes are text another program wrote:
// a terminal's escapes, a mark that turns the line right to left, C1
// controls and DEL are shown by their codes, a line of a megabyte by its
// start and its length, and only the first lines of many, so that the box
// is of a few bounded lines and reads as the log was written.
TEST_F(Db, TheServersLogLinesAreShownAsBoundedText)
{
    QTemporaryDir home;
    const QByteArray before = qgetenv("VELMORA_HOME");
    qputenv("VELMORA_HOME", home.path().toUtf8());
    ASSERT_TRUE(QDir().mkpath(home.path() + "/server"));
    db::ConnectionParams down = test::Server_Params();
    down.server = "127.0.0.1";
    down.port = Closed_Port();
    QByteArray file = "port=" + down.port.toUtf8() + "\nsince=2024-06-15\x1b[2J 10:02:11\ntries=4\n";
    file += "reason=\x1b[31mInnoDB: page corrupted\x1b[0m\x07\n";
    file += "reason=table \xe2\x80\xae" "stsixe ton seod\xe2\x80\xac and \xe2\x80\x8f" "marks \xe2\x81\xa6" "isolated\xe2\x81\xa9\n";
    file += "reason=C1 \xc2\x9b" "31m and DEL \x7f and a tab\there\n";
    file += "reason=" + QByteArray(1000000, 'x') + "\n";
    for (int i = 0; i < 20; ++i)
        file += "reason=InnoDB: line " + QByteArray::number(i) + "\n";
    QFile f(home.path() + "/server/start-failed");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(file);
    f.close();
    QString told;
    try {
        db::Connection other;
        other.open(down);
        ADD_FAILURE() << "opened a connection to a closed port";
    } catch (const db::DbError &e) {
        told = e.text();
    }
    for (const QString &shown : {QStringLiteral("<U+001B>[31mInnoDB: page corrupted<U+001B>[0m<U+0007>"),
                                 QStringLiteral("table <U+202E>stsixe ton seod<U+202C> and <U+200F>marks <U+2066>isolated<U+2069>"),
                                 QStringLiteral("C1 <U+009B>31m and DEL <U+007F> and a tab<U+0009>here"),
                                 QStringLiteral("(since 2024-06-15<U+001B>[2J 10:02:11, tried 4 times)"),
                                 QStringLiteral("... (1000000 characters)"), QStringLiteral("(14 lines more)")})
        EXPECT_TRUE(told.contains(shown)) << shown.toStdString() << " not in " << told.left(3000).toStdString();
    for (const QChar c : told)
        EXPECT_TRUE(c == QLatin1Char('\n') || !Is_Acting_Character(c.unicode())) << "U+" << std::hex << unsigned(c.unicode());
    EXPECT_LT(told.size(), 6000) << "the box's text is bounded";
    EXPECT_LT(told.count(QLatin1Char('\n')), 20) << told.toStdString();
    EXPECT_FALSE(told.contains("InnoDB: line 6")) << "only the first lines";
    qputenv("VELMORA_HOME", before);
    if (before.isEmpty())
        qunsetenv("VELMORA_HOME");
}

// A table the server reports damaged is told in the program's words: which
// table, that the server could not do what was asked, and what puts it
// right; never the server's own "try to repair it", which no clerk can do.
TEST_F(Db, ATableTheServerReportsDamagedIsToldWithWhatPutsItRight)
{
    // Which company's year and which table: the one the server's words name
    // for each code (the words of a corrupt index name the index, or the
    // table only after "table"), its name quoted in the statements as a
    // statement takes it.
    const QString books = conn.databaseName();
    db::Set_Database_Named(books, "the year 2026/27 of Pravesta Timbers");
    const QString year = " of the year 2026/27 of Pravesta Timbers (database " + books + ")";
    const QString some = "mariadb-check --databases " + books;
    struct Case {
        unsigned code;
        QString said;
        QString named;
        QString check; // how the check is named
    };
    const Case cases[] = {
        {1034, "Index for table 'edit_holds' is corrupt; try to repair it", "the books' table \"edit_holds\"" + year,
         "CHECK TABLE `" + books + "`.`edit_holds`"},
        {1194, "Table './" + books + "/edit_holds' is marked as crashed and should be repaired",
         "the books' table \"edit_holds\"" + year, "CHECK TABLE `" + books + "`.`edit_holds`"},
        {1194, "Table './books/edit_holds' is marked as crashed and should be repaired",
         "the books' table \"edit_holds\" of the database books", "CHECK TABLE `books`.`edit_holds`"},
        {1195, "Table 'bill`s' is marked as crashed and last (automatic?) repair failed", "the books' table \"bill`s\"" + year,
         "CHECK TABLE `" + books + "`.`bill``s`"},
        {1194, "Table 'o'brien' is marked as crashed and should be repaired", "the books' table \"o'brien\"" + year,
         "CHECK TABLE `" + books + "`.`o'brien`"},
        {1194, "Table './" + books + "/o'brien' is marked as crashed and should be repaired", "the books' table \"o'brien\"" + year,
         "CHECK TABLE `" + books + "`.`o'brien`"},
        {1877, "Table `" + books + "`.`mast_tra` is corrupted. Please drop the table and recreate.",
         "the books' table \"mast_tra\"" + year, "CHECK TABLE `" + books + "`.`mast_tra`"},
        {1877, "Operation cannot be performed. The table '" + books + ".mast_tra' is missing, corrupt or contains bad data.",
         "the books' table \"mast_tra\"" + year, "CHECK TABLE `" + books + "`.`mast_tra`"},
        {1712, "Index PRIMARY is corrupted", "one of the books' tables" + year, some},
        {1817, "Index corrupt: Externally stored column(3) has a reference length of 5 in the cluster index `PRIMARY`",
         "one of the books' tables" + year, some},
        {1817, "Index corrupt: Index `ix_party` of table `" + books + "`.`inv_mast` is corrupted",
         "the books' table \"inv_mast\"" + year, "CHECK TABLE `" + books + "`.`inv_mast`"},
        {1030, "Got error 176 \"Page is corrupt\" from storage engine Aria", "one of the books' tables" + year, some},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.said.toStdString());
        QString told;
        try {
            conn.exec(QString("SIGNAL SQLSTATE 'HY000' SET MYSQL_ERRNO = %1, MESSAGE_TEXT = '%2'").arg(c.code).arg(conn.escape(c.said)));
            ADD_FAILURE() << c.code << ": no error";
        } catch (const db::DbError &e) {
            EXPECT_EQ(e.code(), c.code);
            told = e.text();
        }
        EXPECT_TRUE(told.startsWith("The database server 127.0.0.1, port " + conn.params().port + ", finds " + c.named + " damaged"))
            << c.code << ": " << told.toStdString();
        EXPECT_TRUE(told.contains("(" + c.check)) << c.code << ": " << told.toStdString();
        if (c.check.startsWith("CHECK TABLE ")) {
            EXPECT_TRUE(told.contains("(ALTER TABLE " + c.check.mid(12) + " FORCE)")) << told.toStdString();
        }
        EXPECT_FALSE(told.contains("PRIMARY") || told.contains("ix_party")) << "an index named as a table: " << told.toStdString();
        for (const char *part : {"could not do what was asked", "restores it from the latest backup", "log"})
            EXPECT_TRUE(told.contains(part)) << c.code << ": \"" << part << "\" not in " << told.toStdString();
        EXPECT_FALSE(told.contains("try to repair") || told.contains("should be repaired") || told.contains("drop the table")) << told.toStdString();
    }
    db::Set_Database_Named(books, QString());
    // A table is still read once the error has passed.
    EXPECT_EQ(conn.scalar("SELECT COUNT(*) FROM Sample").toInt(), 0);
}

// Words that name a table alone are read against the statement that met
// it: a table of the common database read through a year's session is
// named in the common database, never in the year's.
TEST(DamagedTable, IsNamedInTheDatabaseTheStatementReadItIn)
{
    db::ConnectionParams year;
    year.server = QStringLiteral("127.0.0.1");
    year.port = QStringLiteral("3306");
    year.database = QStringLiteral("vel_c7_y2026");
    const QString crashed = QStringLiteral("Table 'mycomp' is marked as crashed and should be repaired");
    struct Case {
        const char *what;
        QString statement;
        QString database;
    };
    const Case cases[] = {
        {"backquoted", QStringLiteral("SELECT Ac_Name FROM `velmora_common`.`mycomp` WHERE AutoTrNo = 7"), QStringLiteral("velmora_common")},
        {"bare, spaced, another case", QStringLiteral("select * from velmora_common . MyComp where 1"), QStringLiteral("velmora_common")},
        {"named alone", QStringLiteral("SELECT * FROM mycomp"), QStringLiteral("vel_c7_y2026")},
        {"no statement", QString(), QStringLiteral("vel_c7_y2026")},
        {"another table qualified", QStringLiteral("SELECT * FROM velmora_common.mycompany, mycomp"), QStringLiteral("vel_c7_y2026")},
    };
    for (const Case &c : cases) {
        const QString told = db::Damaged_Table_Text(year, 1194, crashed, c.statement);
        EXPECT_TRUE(told.contains("finds the books' table \"mycomp\" of the database " + c.database + " damaged")) << c.what << ": " << told.toStdString();
        EXPECT_TRUE(told.contains("CHECK TABLE `" + c.database + "`.`mycomp`")) << c.what << ": " << told.toStdString();
    }
}

// The log is kept to its size: the file before it is kept once, older ones go.
TEST(EventLog, IsKeptToItsSizeWithOneOldFile)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/velmora.log";
    const qint64 limit = 2000;
    Start_Event_Log(file, limit);
    for (int i = 0; i < 200; ++i)
        Log_Event(QString("event %1 ").arg(i, 4, 10, QChar('0')) + QString(30, 'x'));
    Start_Event_Log(QString());
    EXPECT_LE(QFileInfo(file).size(), limit);
    EXPECT_LE(QFileInfo(file + ".1").size(), limit);
    EXPECT_GT(QFileInfo(file + ".1").size(), limit / 2);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    EXPECT_TRUE(Log_Text(file).contains("event 0199")) << "the newest event is in the file itself";
    EXPECT_FALSE(Log_Text(file + ".1").contains("event 0000 ")) << "older files are dropped";
    EXPECT_EQ(QFileInfo(file + ".1").permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
}

} // namespace

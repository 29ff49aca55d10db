#include "platform/db.h"
#include "platform/decimalround.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <clocale>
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

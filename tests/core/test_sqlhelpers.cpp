/*
 * Checks the helpers that turn values into SQL literals, look up fields by key and search open
 * recordsets. The literal checks call the helpers directly, while the rest run real queries on
 * Common_Conn against a small Wood table. That table is rebuilt before each such test, so a test
 * may add or delete rows without upsetting the next. Expected counts, positions and messages all
 * follow from the rows inserted there and their order.
 */
#include "core/session.h"
#include "core/sqlhelpers.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

namespace {

TEST(MakeSqlValue, TableOfCases)
{
    struct Case { QVariant value; const char *type; const char *literal; };
    // The type decides the form as much as the value does: 0 is quoted under "129" and bare under
    // "3". Text under a numeric type goes bare if it is a number ("1180"), otherwise it stays one
    // quoted string. Dates read day first and come out unpadded: "01/04/2024" gives 2024-4-1, and
    // 02:05:09 PM gives 14:05:09.
    const Case cases[] = {
        {QVariant(), "200", " Null "},
        {QString(""), "200", " Null "},
        {QString("  /  /    "), "7", "Null"},
        {QString("O'Neil"), "200", "'O\"Neil'"},
        {QString("O'Neil"), "203", "'O\"Neil'"},
        {QString("C:\\logs"), "202", "'C:\\\\logs'"},
        {QString("a\nb"), "201", "'a\\nb'"},
        {0, "129", "'0'"},
        {0, "3", "0"},
        {12.5, "5", "12.5"},
        {QString("1180"), "5", "1180"},
        {QString("1; DROP TABLE Master"), "3", "'1; DROP TABLE Master'"},
        {false, "11", "0"},
        {true, "11", "1"},
        {-1, "11", "1"},
        {true, "3", "1"}, // what the server stores for TRUE
        {false, "5", "0"},
        {QString("01/04/2024"), "7", "'2024-4-1'"},
        {QDate(2024, 4, 1), "135", "'2024-4-1'"},
        {QString("15/08/2024 02:05:09 PM"), "135", "'2024-8-15 14:05:09'"},
        {QDateTime(QDate(2024, 12, 31), QTime(9, 0, 0)), "135", "'2024-12-31 09:00:00'"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Make_Sql_Value(c.value, c.type), QString::fromLatin1(c.literal)) << c.value.toString().toStdString() << " / " << c.type;
    // An apostrophe is replaced by a double quote, not doubled, so the text stored differs from
    // the text given.
    EXPECT_EQ(Replace_Apostrophe("it's Ram's"), "it\"s Ram\"s");
    // Well formed, but February has no day 31: it must throw and not roll over into March.
    EXPECT_THROW(Make_Sql_Value(QString("31/02/2024"), "7"), std::runtime_error);
    // NaN and the infinities have no SQL literal, so they are refused even under "200", where a
    // value would be quoted as text.
    for (const char *type : {"5", "200"})
        for (double v : {qQNaN(), qInf(), -qInf()})
            EXPECT_THROW(Make_Sql_Value(v, type), db::DbError) << type << " " << v;
}

class Lookups : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::Use_Test_Databases();
        // Dropping first also restarts Autotrno at 1, which leaves 0 free to mean no record.
        Common_Conn.exec("DROP TABLE IF EXISTS Wood");
        Common_Conn.exec("CREATE TABLE Wood (Autotrno int AUTO_INCREMENT PRIMARY KEY, Code varchar(10), Name varchar(50), Rate double)");
        // Two layers of escaping apply, C++ and then SQL: the stored values are O'N and Oak\Ash.
        // SL has a Null rate and DUP is held twice on purpose.
        Common_Conn.exec("INSERT INTO Wood (Code, Name, Rate) VALUES ('TK', 'Teak', 10), ('SL', 'Sal', NULL), "
                         "('O\\'N', 'Oak\\\\Ash', 5), ('DUP', 'First', 1), ('DUP', 'Second', 2)");
    }
};

TEST_F(Lookups, GetFieldValue)
{
    // Unescaped, 'A\B' would read as "AB" on the server and 'Z\' would
    // swallow its closing quote.
    Common_Conn.exec("INSERT INTO Wood (Code, Name) VALUES ('A\\\\B', 'Backslash'), ('AB', 'Plain'), ('Z\\\\', 'Trailing')");
    struct Case { const char *table, *key, *value, *result, *expected; };
    const Case cases[] = {
        {"Wood", "Code", "A\\B", "Name", "Backslash"}, // a backslash in the key is escaped
        {"Wood", "Code", "AB", "Name", "Plain"},
        {"Wood", "Code", "Z\\", "Name", "Trailing"},
        {"Wood", "Code", "TK", "Name", "Teak"},
        {"Wood", "Code", "SL", "Rate", ""},      // Null
        {"Wood", "Code", "XX", "Name", ""},      // no row
        {"Wood", "Code", "O'N", "Name", "Oak\\Ash"}, // apostrophe in the key is escaped
        {"Wood", "Code", "", "Name", ""},        // empty key: no query at all
        {"", "Code", "TK", "Name", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Get_Field_Value(c.table, Common_Conn, c.key, c.value, c.result), QString::fromUtf8(c.expected)) << c.value;
    // An empty key never reaches the server, so even a missing table answers "".
    EXPECT_EQ(Get_Field_Value("NoSuchTable", Common_Conn, "Code", "", "Name"), "");
    // With a key the query does run, and its failure is thrown, not passed off as "no row".
    EXPECT_THROW(Get_Field_Value("NoSuchTable", Common_Conn, "Code", "TK", "Name"), db::DbError);
}

TEST_F(Lookups, TableEmptyAndDuplicateCodes)
{
    EXPECT_FALSE(Is_Table_Empty(Common_Conn, "Wood", "Code"));
    // The same five rows count as empty here: the answer depends on the column's values, not on
    // the rows alone.
    EXPECT_TRUE(Is_Table_Empty(Common_Conn, "Wood", "NULL"));
    Common_Conn.exec("DELETE FROM Wood");
    EXPECT_TRUE(Is_Table_Empty(Common_Conn, "Wood", "Code"));
}

TEST_F(Lookups, DuplicateCodeMessagesForOneHolder)
{
    qint64 teak = Common_Conn.scalar("SELECT Autotrno FROM Wood WHERE Code='TK'").toLongLong();
    test::Box_Answers boxes;
    EXPECT_TRUE(Chk_Duplicate_Code(Common_Conn, "Wood", "Code", "TK", "Name", "add", 0, "Autotrno"));
    // Stops the test here if no box was shown, since the next lines index the first call.
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.calls()[0].prompt, "Code Already Given To Another Records \nTK - Teak");
    EXPECT_EQ(boxes.calls()[0].title, "Dublicate Code");
    // The mask 0x70 keeps just the icon bits of the style, so the buttons don't matter.
    EXPECT_EQ(boxes.calls()[0].style & 0x70, int(vbCritical));

    // Cleared so that the last check covers only the three calls below.
    boxes.clear();
    EXPECT_FALSE(Chk_Duplicate_Code(Common_Conn, "Wood", "Code", "TK", "Name", "EDIT", teak, "Autotrno")); // its own code
    EXPECT_FALSE(Chk_Duplicate_Code(Common_Conn, "Wood", "Code", "NEW", "Name", "ADD", 0, "Autotrno"));
    EXPECT_TRUE(Chk_Duplicate_Code(Common_Conn, "Wood", "Code", "DUP", "Name", "ADD", 0, "Autotrno"));
    EXPECT_TRUE(boxes.calls().isEmpty()); // two holders: refused without a message
}

TEST_F(Lookups, RecordsetHelpersKeepThePosition)
{
    db::Recordset rs = Common_Conn.execute("SELECT * FROM Wood ORDER BY Autotrno");
    // Leaves the cursor on position 1, the second row, so a helper that fell back to the first row
    // would be noticed.
    rs.moveFirst();
    rs.moveNext();
    // The trailing space in the field name is tolerated. DUP sits at positions 3 and 4, so the
    // search has to move and then come back.
    EXPECT_TRUE(Find_In_Recordset("Code ", rs, "S", "DUP"));
    EXPECT_EQ(rs.position(), 1);
    EXPECT_FALSE(Find_In_Recordset("Rate", rs, "I", "99"));
    EXPECT_EQ(rs.position(), 1);
    EXPECT_TRUE(Find_In_Recordset("Rate", rs, "I", "5"));
    // A single row holds TK, which is not yet a duplicate.
    EXPECT_FALSE(Chk_Duplicate_Name(rs, "Code", "S", "TK"));

    // Collecting starts from the first row even though the cursor is on the second: all five names
    // come back, Teak first.
    QVector<QVariant> names = Collect_Field_Values(rs, "Name");
    ASSERT_EQ(names.size(), 5);
    EXPECT_EQ(names[0].toString(), "Teak");
    EXPECT_EQ(rs.position(), 1);
    EXPECT_FALSE(Is_Recordset_Empty(rs));

    // A condition that is never true gives the columns without rows, so the helpers must cope with
    // having no current row.
    db::Recordset none = Common_Conn.execute("SELECT * FROM Wood WHERE 1=0");
    EXPECT_TRUE(Collect_Field_Values(none, "Name").isEmpty());
    EXPECT_TRUE(Is_Recordset_Empty(none));
    EXPECT_FALSE(Find_In_Recordset("Code", none, "S", "TK"));
}

TEST_F(Lookups, AutotrnoByLedgerCode)
{
    // The fixture rebuilds Wood only, so this test clears its own table.
    Common_Conn.exec("DROP TABLE IF EXISTS LedgerCodes");
    Common_Conn.exec("CREATE TABLE LedgerCodes (autotrno int, ac_code varchar(20))");
    Common_Conn.exec("INSERT INTO LedgerCodes VALUES (7, 'CASH A/C'), (9, 'TDS A/C')");
    db::Recordset rs = Common_Conn.execute("SELECT * FROM LedgerCodes");
    // The match is in the second row, so the search must go past the first. The number comes back
    // as text, and an unknown code gives "".
    EXPECT_EQ(Get_Autotrno_By_Code(rs, "TDS A/C"), "9");
    EXPECT_EQ(Get_Autotrno_By_Code(rs, "NONE"), "");
}

} // namespace

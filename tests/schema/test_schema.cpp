/*
 * Holds the schema declarations against the databases a real server made from them, and checks the
 * parser of those declarations on its own. In the server tests the declared list is walked, each
 * table's kind picks the common or the year connection, and the server's own catalogue or a small
 * statement gives the answer to compare. The fixture opens both connections for each test but
 * deletes no rows itself, so a test that counts rows in a table others write to empties it first.
 * The SchemaDeclarations tests open no connection.
 */
#include "schema/create.h"
#include "schema/tables.h"
#include "support/chooseryear.h"
#include "support/testdb.h"

#include <QSet>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

class Schema : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before the two opens, which need both databases to be there.
        test::Use_Test_Databases();
        common.open(test::Server_Params(schema::Common_Db_Name_For(test::Suffix())));
        year.open(test::Server_Params(schema::Template_Db_Name_For(test::Suffix())));
    }
    // Names are put in lower case because a server may keep them as declared or in lower case,
    // depending on its settings. SHOW TABLES lists views as well, so a view would add to the count
    // taken from this set.
    QSet<QString> Tables_In(db::Connection &conn)
    {
        QSet<QString> names;
        db::Recordset rs = conn.execute("SHOW TABLES");
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            names << rs.value(0).toString().toLower();
        return names;
    }
    db::Connection common, year;
};

// Works in both directions: each declared table must be in the database of its kind, and the total
// at the end leaves no room for a table nobody declared.
TEST_F(Schema, BothDatabasesHoldEveryDeclaredTable)
{
    QSet<QString> inCommon = Tables_In(common), inYear = Tables_In(year);
    int declared = 0;
    for (const schema::Table_Def &t : schema::All_Tables()) {
        ++declared;
        const QSet<QString> &where = t.kind == schema::Kind::Common ? inCommon : inYear;
        EXPECT_TRUE(where.contains(t.name.toLower())) << t.name.toStdString();
        db::Connection &conn = t.kind == schema::Kind::Common ? common : year;
        // The condition is never true, so the server returns the column list without reading rows.
        db::Recordset rs = conn.execute("SELECT * FROM " + t.name + " WHERE 1=0");
        // SELECT * leaves invisible columns out, so they must not be counted on the declared side
        // either.
        const auto visible = std::count_if(t.columns.cbegin(), t.columns.cend(), [](const schema::Column_Def &c) { return !c.invisible; });
        EXPECT_EQ(rs.fieldCount(), visible) << t.name.toStdString();
    }
    // A table made in both databases would be counted twice here and fail, even though the loop
    // above had found it.
    EXPECT_EQ(inCommon.size() + inYear.size(), declared);
    // These names are written out because the loop above cannot notice a table removed from the
    // declarations: both sides would shrink together.
    for (const char *table : {"UserPass", "Rights", "ParaRights", "mycomp", "myyear", "yearlock", "Category",
                              "setcolorMain", "setcolorSub", "ledger", "tempmast", "templedger", "TempDebit",
                              "TempCredit", "TempRec", "bank_rec", "FinalRepo", "PendLetter", "TranType"})
        EXPECT_TRUE(inCommon.contains(QString(table).toLower())) << table;
    for (const char *table : {"Master", "mast_tra", "mast_trm", "a_mast", "b_mast", "Inv_Mast", "Inv_Sub", "Inv_Multisub",
                              "Pur_Mast", "Pur_Sub", "PurMast", "PurSub", "PurchaseEntry", "ItemMaster", "FormMast",
                              "INVTAX", "billsrno", "lengthrangemaster", "UnitMast", "PARA", "NoMast", "documast",
                              "ENTRYTABLE", "locktable", "AUTONOSUB", "autogenno", "Depreciation", "ItemSummary",
                              "ItemDetail", "InwardRegister", "PO_Main", "PO_Sub", "Delivery_Main", "Delivery_Sub"})
        EXPECT_TRUE(inYear.contains(QString(table).toLower())) << table;
}

TEST_F(Schema, SeedRowsArePresent)
{
    db::Recordset admin = common.execute("SELECT * FROM UserPass WHERE mUser='Admin'");
    // An assertion that ends the test, since the checks below read from this row.
    ASSERT_EQ(admin.recordCount(), 1);
    EXPECT_FALSE(admin.value("mPassWord").isValid()); // Null: the first login has an empty password
    EXPECT_EQ(admin.value("Administrator").toInt(), 1);

    // Counts the rows that break the rule, so an empty table would pass too; the lookups below
    // show that rows are there.
    EXPECT_EQ(common.scalar("SELECT COUNT(*) FROM Rights WHERE ProcFlg <> 1 OR ProcName IS NULL").toInt(), 0);
    for (const char *n : {"1", "1.3.1", "2.1.d", "6.7.6", "6.7.7", "3.7.1"})
        EXPECT_EQ(common.scalar(QString("SELECT COUNT(*) FROM Rights WHERE ProcNo='%1'").arg(n)).toInt(), 1) << n;
    for (int id : {5, 14, 15, 17, 18})
        EXPECT_EQ(common.scalar(QString("SELECT COUNT(*) FROM Category WHERE Autotrno=%1").arg(id)).toInt(), 1) << id;
    // Six distinct whole numbers between 1 and 6 mean that each of the six occurs at least once.
    EXPECT_EQ(common.scalar("SELECT COUNT(DISTINCT BalFlag) FROM Category WHERE BalFlag BETWEEN 1 AND 6").toInt(), 6);
    // Exact counts need the seed rows untouched. The placeholder test further down adds rows to
    // tables with an auto key and does not remove them; gtest runs tests in the order they are
    // defined unless told to shuffle.
    EXPECT_EQ(common.scalar("SELECT COUNT(*) FROM PendLetter").toInt(), 1);
    EXPECT_EQ(common.scalar("SELECT COUNT(*) FROM TranType").toInt(), 9);

    for (const char *key : {"Group", "Document", "BillSeries", "Tradsim", "P&Lsim", "Balsim", "ParaEnt", "PassChange",
                            "UserRights", "LedMul", "DataPost", "YearEnd", "Restore", "Backup"})
        EXPECT_EQ(year.scalar(QString("SELECT COUNT(*) FROM locktable WHERE FormName='%1' AND fd_lock=0").arg(key)).toInt(), 1) << key;
    // Every reference the delete guard lists names a real table and column.
    db::Recordset guard = year.execute("SELECT * FROM AUTONOSUB");
    // Keeps the loop below from passing merely because the guard table is empty.
    EXPECT_GT(guard.recordCount(), 10);
    for (guard.moveFirst(); !guard.eof(); guard.moveNext()) {
        // No row is read, but the server must still resolve both names, so a misspelt table or
        // column raises an error.
        QString sql = "SELECT " + guard.text("AUTOFIELD") + " FROM " + guard.text("TABLENAME") + " WHERE 1=0";
        EXPECT_NO_THROW(year.execute(sql)) << sql.toStdString();
        EXPECT_EQ(guard.text("MAINTABLE"), guard.text("MAINTABLE").toUpper());
    }
}

// A row is made by its key alone: null in an auto-increment column makes the server number the
// row, and the other columns are left to their defaults.
TEST_F(Schema, PlaceholderInsertSucceedsInEveryKeptTable)
{
    for (const schema::Table_Def &t : schema::All_Tables()) {
        const schema::Column_Def *key = nullptr;
        // MySQL allows one auto-increment column in a table, so the loop finds at most one.
        for (const schema::Column_Def &c : t.columns)
            if (c.autoIncrement)
                key = &c;
        if (!key)
            continue;
        db::Connection &conn = t.kind == schema::Kind::Common ? common : year;
        conn.exec("insert into " + t.name + " (" + key->name + ") values (null)");
        EXPECT_GT(conn.lastInsertId(), 0) << t.name.toStdString();
    }
    year.exec("Insert into mast_tra (id,InEdit) values(null,1)");
    // Written as A_mast and read back as a_mast, which needs a server that ignores case in table
    // names.
    year.exec("insert into A_mast(autotrno) values  ('24S0000001')");
    EXPECT_EQ(year.scalar("SELECT rec_amt FROM a_mast WHERE autotrno='24S0000001'").toDouble(), 0.0);
    year.exec("insert into PO_Sub (MainAuto) values (1)");
    EXPECT_EQ(year.scalar("SELECT SaleQty FROM PO_Sub WHERE MainAuto=1").toDouble(), 0.0);
}

// The tables of a database the server knows no primary key of.
QStringList Tables_Without_Primary_Key(db::Connection &conn, const QString &database)
{
    QStringList out;
    // The database is named in the query, so one connection can ask about several. Views are left
    // out, as they have no keys. An unknown database name also gives an empty list, so callers
    // must pass one that exists.
    db::Recordset rs = conn.execute("SELECT t.TABLE_NAME FROM information_schema.TABLES t WHERE t.TABLE_SCHEMA = '" + conn.escape(database)
                                    + "' AND t.TABLE_TYPE = 'BASE TABLE' AND NOT EXISTS (SELECT 1 FROM information_schema.TABLE_CONSTRAINTS c"
                                      " WHERE c.TABLE_SCHEMA = t.TABLE_SCHEMA AND c.TABLE_NAME = t.TABLE_NAME"
                                      " AND c.CONSTRAINT_TYPE = 'PRIMARY KEY') ORDER BY 1");
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        out << rs.value(0).toString();
    return out;
}

TEST_F(Schema, EveryTableOfTheCommonTemplateAndACompanysYearHasAPrimaryKey)
{
    const QString company = test::Open_Chooser_Year(9, 2031);
    // Comparing with an empty list, not a count, makes a failure print the names of the tables
    // concerned.
    for (const QString &database : {schema::Common_Db_Name_For(test::Suffix()), schema::Template_Db_Name_For(test::Suffix()), company})
        EXPECT_EQ(Tables_Without_Primary_Key(common, database), QStringList()) << database.toStdString();
}

// A key that no statement names: SELECT * and an INSERT, a copy or a load
// without a column list see the table's declared columns alone.
TEST_F(Schema, ASurrogateKeyIsInvisibleToStatementsThatNameNoColumns)
{
    // Rows left by earlier tests, such as the placeholder ones, would upset the count of two
    // below.
    for (const char *t : {"a_mast", "b_mast", "b_mastdel"})
        year.exec(QString("DELETE FROM ") + t);
    // Fourteen values for fourteen visible columns: if the key were visible, the server would
    // refuse the statement for a wrong column count.
    year.exec("INSERT INTO a_mast VALUES ('25S0000001', 'S1', '2025-05-01', 7, 100, 0, 0, 0, 0, 0, NULL, 'D', NULL, '#')");
    // Copies the row onto its own table. This works because SELECT * leaves the key out and the
    // server numbers the copy afresh; a copied key would be a duplicate.
    year.exec("INSERT INTO a_mast SELECT * FROM a_mast");
    db::Recordset rows = year.execute("SELECT * FROM a_mast");
    EXPECT_EQ(rows.recordCount(), 2);
    EXPECT_EQ(rows.fieldCount(), 14);
    // The key can still be read when a statement names it, and the two rows must have different
    // ones.
    EXPECT_EQ(year.scalar("SELECT COUNT(DISTINCT id) FROM a_mast").toInt(), 2);
    year.exec("INSERT INTO b_mast (Autotrno, party) VALUES ('25R0000001', 7)");
    // Values are matched by position, so the visible columns of both tables must agree in number
    // and order. The check below reads two of them back by name.
    year.exec("INSERT INTO b_mastdel SELECT * FROM b_mast");
    EXPECT_EQ(year.scalar("SELECT CONCAT(Autotrno, '|', party) FROM b_mastdel").toString(), "25R0000001|7");
    for (const char *t : {"a_mast", "b_mast", "b_mastdel"})
        year.exec(QString("DELETE FROM ") + t);
}

TEST_F(Schema, DeclaredWidthsAreTheWidthsTheServerMade)
{
    for (const schema::Table_Def &t : schema::All_Tables()) {
        db::Connection &conn = t.kind == schema::Kind::Common ? common : year;
        // This catalogue lists invisible columns too, so the count is compared with all declared
        // columns, unlike the SELECT * check earlier.
        db::Recordset rs = conn.execute("SELECT COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, CHARACTER_OCTET_LENGTH"
                                        " FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE()"
                                        " AND TABLE_NAME = '" + t.name + "'");
        ASSERT_EQ(rs.recordCount(), t.columns.size()) << t.name.toStdString();
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const QString column = rs.text("COLUMN_NAME");
            const QString type = rs.text("DATA_TYPE").toLower();
            const schema::Text_Limit limit = schema::Column_Text_Limit(t.name, column);
            const std::string where = (t.name + "." + column).toStdString();
            if (type == "char" || type == "varchar") {
                // For char and varchar the limit is a number of characters, and Declared_Width
                // must give the same figure.
                EXPECT_EQ(limit.width, rs.value("CHARACTER_MAXIMUM_LENGTH").toLongLong()) << where;
                EXPECT_FALSE(limit.inBytes) << where;
                EXPECT_EQ(schema::Declared_Width(t.name, column), limit.width) << where;
            } else if (type.endsWith("text")) {
                // The text types are limited in bytes, so the catalogue's octet length is the one
                // to compare.
                EXPECT_EQ(limit.width, rs.value("CHARACTER_OCTET_LENGTH").toLongLong()) << where;
                EXPECT_TRUE(limit.inBytes) << where;
            } else {
                // Numbers, dates and other types carry no text limit, which Declared_Width reports
                // as 0.
                EXPECT_FALSE(limit.limited()) << where;
                EXPECT_EQ(schema::Declared_Width(t.name, column), 0) << where;
            }
        }
    }
}

TEST_F(Schema, AVarcharHoldsItsWidthInCharactersHoweverManyBytesTheyTake)
{
    // A temporary table belongs to this connection alone. Overlong text is put in and read back
    // shortened, so the session must let the server cut text rather than refuse it.
    common.exec("CREATE TEMPORARY TABLE WidthProbe (v varchar(5), t tinytext) DEFAULT CHARSET=utf8mb4");
    const schema::Text_Limit chars = schema::Type_Text_Limit("varchar(5)");
    const schema::Text_Limit bytes = schema::Type_Text_Limit("tinytext");
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, four bytes, two UTF-16 units
    // The first text is 5 characters, 11 bytes and 6 UTF-16 units, so it fits varchar(5) although
    // QString counts 6. Six emoji are too many characters for v, but their 24 bytes fit t. The 128
    // accented letters take 256 bytes, one more than a tinytext holds, and the last two texts sit
    // on either side of that 255 limit.
    for (const QString &text : {QString::fromUtf8("\xC3\xA9\xC3\xA9\xC3\xA9") + emoji + "e", QString("abcde"),
                                QString("abcdef"), emoji.repeated(6), QString::fromUtf8("\xC3\xA9").repeated(128),
                                QString("a").repeated(255), QString("a").repeated(256)}) {
        common.exec("DELETE FROM WidthProbe");
        common.exec("INSERT INTO WidthProbe (v, t) VALUES ('" + common.escape(text) + "', '" + common.escape(text) + "')");
        db::Recordset rs = common.execute("SELECT v, t FROM WidthProbe");
        // The server is the judge: fits must say yes exactly when the stored text comes back
        // whole.
        EXPECT_EQ(chars.fits(text), rs.text("v") == text) << text.toStdString();
        EXPECT_EQ(bytes.fits(text), rs.text("t") == text) << text.toStdString();
    }
    common.exec("DROP TEMPORARY TABLE WidthProbe");
}

TEST_F(Schema, CreatingAgainMakesNothingAndAMissingDatabaseIsMadeAlone)
{
    // Both databases exist by now, and the returned list names only those newly made, so it must
    // be empty.
    EXPECT_TRUE(schema::Ensure_Databases(test::Server_Params(), test::Suffix()).isEmpty());
    const QString other = test::Suffix() + "x";
    db::Connection server;
    server.open(test::Server_Params());
    // Only the common database is made by hand, so the call below must report the template alone.
    server.exec("CREATE DATABASE `" + schema::Common_Db_Name_For(other) + "`");
    QStringList made = schema::Ensure_Databases(test::Server_Params(), other);
    EXPECT_EQ(made, QStringList{schema::Template_Db_Name_For(other)});
    // Both must go, because the CREATE DATABASE above would fail on the next run if its database
    // were still there.
    server.exec("DROP DATABASE `" + schema::Common_Db_Name_For(other) + "`");
    server.exec("DROP DATABASE `" + schema::Template_Db_Name_For(other) + "`");
}

TEST(SchemaDeclarations, ParseErrorsNameTheLine)
{
    try {
        // Column a is declared a second time on the fourth line, counting from 1, and the message
        // must point there.
        schema::Parse_Tables("database year\ntable T\n  a int pk auto\n  a int\n");
        FAIL();
    } catch (const std::runtime_error &e) {
        EXPECT_NE(std::string(e.what()).find("line 4"), std::string::npos);
    }
    // A column needs a table above it, and a database line must say common or year.
    EXPECT_THROW(schema::Parse_Tables("  col int\n"), std::runtime_error);
    EXPECT_THROW(schema::Parse_Tables("database other\n"), std::runtime_error);
    auto t = schema::Parse_Tables("database common\ntable X\n  id int pk auto\n  amt double default 0\n  adv double not null default 0\n"
                                  "  n int not null\n  index amt\n");
    ASSERT_EQ(t.size(), 1);
    // The text is compared whole. The key comes out NOT NULL without being declared so, amt and
    // adv differ only by their "not null", and the index on amt is named ix_amt.
    EXPECT_EQ(schema::Create_Table_Sql(t[0]),
              "CREATE TABLE `X` (\n  `id` int NOT NULL AUTO_INCREMENT,\n  `amt` double DEFAULT 0,\n  `adv` double NOT NULL DEFAULT 0,\n"
              "  `n` int NOT NULL,\n  PRIMARY KEY (`id`),\n  KEY `ix_amt` (`amt`)\n) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4");
    // A "not" without its "null" is refused rather than ignored.
    EXPECT_THROW(schema::Parse_Tables("database year\ntable T\n  a int not\n"), std::runtime_error);
}

TEST(SchemaDeclarations, ColumnWidthsByTableAndColumnName)
{
    // Width 0 stands for no limit, and the lookup gives it alike for a column that is not text, an
    // unknown column and an unknown table.
    struct Case { const char *table, *column; qint64 width; bool inBytes; } cases[] = {
        {"mycomp", "Ac_Name", 100, false},
        {"MYCOMP", "ac_name", 100, false},                     // names in any case
        {"ac_comp_mast_pravesta.Category", "ct_name", 100, false}, // a table with its database in front
        {"`UserPass`", "`mPassWord`", 128, false},
        {"Master", "FLGTYPE", 1, false},
        {"PendLetter", "Header", 65535, true},
        {"Master", "OP_BAL", 0, false},   // not text
        {"mycomp", "AadharNo", 0, false}, // a number, however it is typed
        {"Master", "NoSuchColumn", 0, false},
        {"NoSuchTable", "Name", 0, false},
    };
    for (const Case &c : cases) {
        const schema::Text_Limit limit = schema::Column_Text_Limit(c.table, c.column);
        EXPECT_EQ(limit.width, c.width) << c.table << "." << c.column;
        EXPECT_EQ(limit.inBytes, c.inBytes) << c.table << "." << c.column;
    }
    // The largest width is 2^32 - 1 bytes, which needs a 64-bit number.
    EXPECT_EQ(schema::Type_Text_Limit("longtext").width, 4294967295LL);
    EXPECT_EQ(schema::Declared_Width("x", "y"), 0);
    // With no limit, 5000 characters fit: a width of 0 must not be read as room for nothing.
    EXPECT_TRUE(schema::Column_Text_Limit("Master", "OP_BAL").fits(QString(5000, 'x')));
}

} // namespace

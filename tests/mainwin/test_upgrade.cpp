#include "company/years.h"
#include "core/frmLogin.h"
#include "core/passwords.h"
#include "core/rightsgate.h"
#include "core/scratch.h"
#include "core/session.h"
#include "core/settings.h"
#include "mainwin/upgrade.h"
#include "schema/create.h"
#include "schema/seed.h"
#include "schema/tables.h"
#include "support/chooseryear.h"
#include "support/keyboard.h"
#include "support/testdb.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QTimer>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// A year database of that name made afresh with the declared tables, and
// conn opened on it.
void Make_Year_Database(db::Connection &conn, const QString &name)
{
    Server_Conn.exec("DROP DATABASE IF EXISTS `" + name + "`");
    Server_Conn.exec("CREATE DATABASE `" + name + "`");
    conn.open(test::Server_Params(name));
    schema::Create_Tables(conn, schema::Kind::Year);
}

// The columns the upgrade adds, per database kind, as they are dropped to
// make an "old" database.
const QMap<QString, QStringList> &Year_Added()
{
    static const QMap<QString, QStringList> m = {
        {"Inv_Mast", {"NetQty", "EntryMode", "Consignee", "C_Add1", "C_Add2", "C_Add3", "SupplyDate", "TranMode"}},
        {"Master", {"RegistrationType", "GSTNo", "AaDharNo", "StateCode"}},
        {"formmast", {"TPer4", "Disp_Name4", "Party_Autotrno3"}},
        {"ItemMaster", {"GSTAuto", "ItemTyPe", "HSNNo"}},
        {"Inv_Sub", {"Amount1", "TaxAuto", "Rate1", "TaxPer", "TaxAmt", "TaxPer1", "TaxAmt1", "TaxPer2", "TaxAmt2",
                     "TaxPer3", "TaxAmt3", "NetAmount"}},
        {"Pur_Mast", {"EntryMode", "BillMode", "Consignee", "C_Add1", "C_Add2", "C_Add3", "SupplyDate"}},
        {"Pur_Sub", {"Amount1", "TaxAuto", "Rate1", "TaxPer", "TaxAmt", "TaxPer1", "TaxAmt1", "TaxPer2", "TaxAmt2",
                     "TaxPer3", "TaxAmt3", "NetAmount", "CFT"}},
        // Each workstation's own rows of the shared scratch tables.
        {"Depreciation", {"WsKey"}},
        {"InwardRegister", {"WsKey"}},
        {"ItemDetail", {"WsKey"}},
        {"ItemSummary", {"WsKey"}},
    };
    return m;
}

const QStringList Common_Added = {"GSTNo", "AadharNo", "CGSTAuto", "SGSTAuto", "IGSTAuto", "CessAuto", "TCNo1", "TCNO2",
                                  "TCNO3", "TCNO4", "TCNo5", "TCNo6", "HomeState", "StateCode"};

QStringList Columns(db::Connection &conn, const QString &table)
{
    QStringList names;
    db::Recordset rs = conn.execute("SHOW COLUMNS FROM `" + table + "`");
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        names << db::Recordset::toText(rs.value(0)).toLower();
    return names;
}

void Drop_Columns(db::Connection &conn, const QString &table, const QStringList &columns)
{
    QStringList clauses;
    for (const QString &c : columns)
        clauses << "DROP COLUMN `" + c + "`";
    conn.exec("ALTER TABLE `" + table + "` " + clauses.join(", "));
}

QString Engine_Of(db::Connection &conn, const QString &table)
{
    return conn.scalar("SELECT ENGINE FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = '"
                       + conn.escape(table) + "'")
        .toString();
}

// Every table's CREATE text, to see that a run changed nothing.
QMap<QString, QString> Layout(db::Connection &conn)
{
    QMap<QString, QString> m;
    db::Recordset tables = conn.execute("SHOW TABLES");
    for (tables.moveFirst(); !tables.eof(); tables.moveNext()) {
        const QString t = db::Recordset::toText(tables.value(0));
        db::Recordset c = conn.execute("SHOW CREATE TABLE `" + t + "`");
        m.insert(t, db::Recordset::toText(c.value(1)).remove(QRegularExpression(" AUTO_INCREMENT=\\d+")));
    }
    return m;
}

TEST(SchemaUpgrade, OldDatabasesGetEveryColumnInPlaceAndASecondRunChangesNothing)
{
    test::Use_Test_Databases();
    const QString templ = schema::Template_Db_Name_For(test::Suffix());
    const QString year1 = "yup1" + test::Suffix();
    const QString year2 = "yup2" + test::Suffix();
    for (const QString &name : {year1, year2}) {
        db::Connection c;
        Make_Year_Database(c, name);
    }

    // The declared layouts, then "old" databases: the template and the first
    // year lack every added column and table; the second already has one
    // column of a multi-column statement and one of the tables.
    db::Connection t;
    t.open(test::Server_Params(templ));
    QMap<QString, QStringList> declared;
    for (const QString &table : Year_Added().keys())
        declared[table] = Columns(t, table);
    declared["PurMast"] = Columns(t, "PurMast");
    declared["PurSub"] = Columns(t, "PurSub");
    const QStringList declaredMycomp = Columns(Common_Conn, "mycomp");
    const QStringList declaredFinalRepo = Columns(Common_Conn, "FinalRepo");

    for (const QString &name : {templ, year1, year2}) {
        db::Connection c;
        c.open(test::Server_Params(name));
        for (auto it = Year_Added().cbegin(); it != Year_Added().cend(); ++it) {
            QStringList drop = it.value();
            if (name == year2 && it.key() == "Inv_Sub")
                drop.removeAll("TaxPer");
            Drop_Columns(c, it.key(), drop);
        }
        c.exec("DROP TABLE PurSub");
        if (name != year2)
            c.exec("DROP TABLE PurMast");
    }
    Drop_Columns(Common_Conn, "mycomp", Common_Added);
    Common_Conn.exec("DROP TABLE FinalRepo");
    Common_Conn.exec("UPDATE Category SET Annex = 0");

    QStringList others;
    {
        db::Recordset rs = Common_Conn.execute("show databases like '%" + test::Suffix() + "'");
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const QString n = db::Recordset::toText(rs.value(0));
            if (n.toLower() != Common_Db_Name.toLower())
                others << n;
        }
    }
    ASSERT_TRUE(others.contains(templ, Qt::CaseInsensitive));

    auto expectMessages = [&](const test::Box_Answers &boxes) {
        QStringList prompts;
        for (const Msg_Box_Call &c : boxes.calls())
            prompts << c.prompt;
        QStringList expected{Update_Database_Question};
        for (const QString &n : others)
            expected << n + " Updation Completed";
        expected << "Completed ....";
        EXPECT_EQ(prompts, expected) << prompts.join(" | ").toStdString();
        ASSERT_GE(boxes.calls().size(), 2);
        EXPECT_EQ(boxes.calls().first().style & 0x70, vbQuestion);
        EXPECT_EQ(boxes.calls().at(1).style & 0x70, vbInformation);
        EXPECT_EQ(boxes.calls().last().title, "Velmora");
    };

    {
        test::Box_Answers boxes;
        Update_Database();
        expectMessages(boxes);
    }
    for (const QString &name : {templ, year1, year2}) {
        db::Connection c;
        c.open(test::Server_Params(name));
        for (auto it = declared.cbegin(); it != declared.cend(); ++it)
            EXPECT_EQ(Columns(c, it.key()), it.value()) << name.toStdString() << " " << it.key().toStdString();
        const QStringList master = Columns(c, "Master");
        const int vat = master.indexOf("vat_no");
        ASSERT_GE(vat, 0);
        EXPECT_EQ(master.mid(vat, 4), QStringList({"vat_no", "aadharno", "gstno", "registrationtype"}));
        EXPECT_EQ(Columns(c, "Pur_Mast").mid(0, 3), QStringList({"autotrno", "billmode", "entrymode"}));
        // The tables the upgrade makes (both in the template and the first
        // year; only pursub in the second) are transactional like the rest.
        for (const char *table : {"pursub", "purmast"})
            EXPECT_EQ(Engine_Of(c, table), "InnoDB") << name.toStdString() << " " << table;
    }
    EXPECT_EQ(Columns(Common_Conn, "mycomp"), declaredMycomp);
    EXPECT_EQ(Columns(Common_Conn, "FinalRepo"), declaredFinalRepo);
    EXPECT_EQ(Engine_Of(Common_Conn, "FinalRepo"), "InnoDB");
    // The Annex column was there: the users' marks are left alone.
    EXPECT_EQ(Common_Conn.scalar("SELECT COUNT(*) FROM Category WHERE Annex <> 0").toInt(), 0);

    // A second run changes no layout and says the same.
    QMap<QString, QMap<QString, QString>> before;
    for (const QString &name : others + QStringList{Common_Db_Name}) {
        db::Connection c;
        c.open(test::Server_Params(name));
        before[name] = Layout(c);
    }
    {
        test::Box_Answers boxes;
        Update_Database();
        expectMessages(boxes);
    }
    for (const QString &name : others + QStringList{Common_Db_Name}) {
        db::Connection c;
        c.open(test::Server_Params(name));
        EXPECT_EQ(Layout(c), before[name]) << name.toStdString();
    }
}

namespace {

// Each table of a database as the server describes it: its engine and
// collation, its columns in order (type, nullability, default, and whether
// it is an auto-increment key or invisible) and its indexes, the primary key
// among them (columns in order, and whether unique). One text per table.
QMap<QString, QString> Table_Layouts(const QString &database)
{
    QMap<QString, QString> out;
    const QString schema = Server_Conn.escape(database);
    db::Recordset tables = Server_Conn.execute("SELECT TABLE_NAME, ENGINE, TABLE_COLLATION FROM information_schema.TABLES "
                                               "WHERE TABLE_SCHEMA = '" + schema + "'");
    for (tables.moveFirst(); !tables.eof(); tables.moveNext())
        out[tables.text("TABLE_NAME").toLower()] = tables.text("ENGINE") + " " + tables.text("TABLE_COLLATION") + "\n";
    db::Recordset columns = Server_Conn.execute(
        "SELECT TABLE_NAME, COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE, COLUMN_DEFAULT, EXTRA FROM information_schema.COLUMNS "
        "WHERE TABLE_SCHEMA = '" + schema + "' ORDER BY TABLE_NAME, ORDINAL_POSITION");
    for (columns.moveFirst(); !columns.eof(); columns.moveNext())
        out[columns.text("TABLE_NAME").toLower()] += QStringLiteral("  %1 %2 null:%3 default:%4 %5\n")
                                                         .arg(columns.text("COLUMN_NAME"), columns.text("COLUMN_TYPE"),
                                                              columns.text("IS_NULLABLE"),
                                                              columns.value("COLUMN_DEFAULT").isNull() ? QStringLiteral("(none)")
                                                                                                       : columns.text("COLUMN_DEFAULT"),
                                                              columns.text("EXTRA"));
    db::Recordset indexes = Server_Conn.execute(
        "SELECT TABLE_NAME, INDEX_NAME, NON_UNIQUE, GROUP_CONCAT(COLUMN_NAME ORDER BY SEQ_IN_INDEX) AS COLS "
        "FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = '" + schema + "' "
        "GROUP BY TABLE_NAME, INDEX_NAME, NON_UNIQUE ORDER BY TABLE_NAME, INDEX_NAME");
    for (indexes.moveFirst(); !indexes.eof(); indexes.moveNext())
        out[indexes.text("TABLE_NAME").toLower()] += QStringLiteral("  index %1%2 (%3)\n")
                                                         .arg(indexes.text("INDEX_NAME"),
                                                              indexes.value("NON_UNIQUE").toInt() == 0 ? QStringLiteral(" unique") : QString(),
                                                              indexes.text("COLS"));
    return out;
}

void Expect_Layouts(const QString &database, const QMap<QString, QString> &wanted)
{
    const QMap<QString, QString> got = Table_Layouts(database);
    EXPECT_EQ(got.keys(), wanted.keys()) << database.toStdString();
    int differing = 0;
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it)
        if (got.contains(it.key()) && got.value(it.key()) != it.value())
            ADD_FAILURE() << database.toStdString() << ": " << ++differing << ". " << it.key().toStdString() << " is\n"
                          << got.value(it.key()).toStdString() << "where a new year's is\n" << it.value().toStdString();
}

// A database of that name made with the tables of the program's first
// version, as that version made its template and years.
void Make_First_Version_Database(const QString &name)
{
    QFile file(QStringLiteral(VELMORA_SOURCE_DIR "/tests/mainwin/first_version_year.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    Server_Conn.exec("DROP DATABASE IF EXISTS `" + name + "`");
    Server_Conn.exec("CREATE DATABASE `" + name + "`");
    db::Connection conn;
    conn.open(test::Server_Params(name));
    for (const schema::Table_Def &table : schema::Parse_Tables(QString::fromUtf8(file.readAll())))
        conn.exec(schema::Create_Table_Sql(table));
}

} // namespace

// The template and a year as the first version left them, and Update
// Database run as its menu entry runs it: each table of both then has the
// layout of the same table in a year the chooser makes now (from a
// template the program makes from its declarations), column for column and
// index for index, so that a table or column declared later, the stock
// fills' among them, cannot miss the upgrade. A year the chooser makes
// from the upgraded template has that layout too.
TEST(SchemaUpgrade, AnUpgradedYearAndTemplateHaveANewYearsLayoutAndSoDoYearsMadeAfter)
{
    test::Use_Test_Databases();
    const QString templ = schema::Template_Db_Name_For(test::Suffix());
    Server_Conn.exec("DROP DATABASE IF EXISTS `" + templ + "`");
    schema::Ensure_Databases(test::Server_Params(), test::Suffix());
    const QMap<QString, QString> current = Table_Layouts(test::Open_Chooser_Year(6, 2041));
    ASSERT_GT(current.size(), 40);
    ASSERT_TRUE(current.value("itemsummary").contains("ClValue"));

    ASSERT_NO_FATAL_FAILURE(Make_First_Version_Database(templ));
    const QString older = test::Open_Chooser_Year(6, 2042);
    ASSERT_FALSE(Table_Layouts(older).value("itemsummary").contains("ClValue"));
    Year_Conn.close();
    {
        test::Box_Answers boxes;
        Update_Database();
        EXPECT_EQ(boxes.lastPrompt(), "Completed ....");
        for (const Msg_Box_Call &call : boxes.calls())
            EXPECT_TRUE(call.style & vbQuestion || call.prompt.endsWith(" Updation Completed") || call.prompt == "Completed ....")
                << call.prompt.toStdString();
    }
    Expect_Layouts(templ, current);
    Expect_Layouts(older, current);
    Expect_Layouts(test::Open_Chooser_Year(6, 2043), current);
}

TEST(SchemaUpgrade, TablesTheUpgradeMakesAreInnoDbWhateverTheServerDefault)
{
    // This server makes InnoDB tables by default, so the checks above would
    // pass without the upgrade naming the engine. Here the session default is
    // MyISAM: only the upgrade's own engine clause gives InnoDB.
    test::Use_Test_Databases();
    const QString year = "yeng" + test::Suffix();
    db::Connection y;
    Make_Year_Database(y, year);
    y.exec("DROP TABLE PurMast");
    y.exec("DROP TABLE PurSub");
    y.exec("SET SESSION default_storage_engine = MyISAM");
    y.exec("CREATE TABLE engine_probe (id int)");
    ASSERT_EQ(Engine_Of(y, "engine_probe"), "MyISAM");
    test::Box_Answers boxes;
    EXPECT_TRUE(Upgrade_Year_Database(y));
    EXPECT_EQ(Engine_Of(y, "purmast"), "InnoDB");
    EXPECT_EQ(Engine_Of(y, "pursub"), "InnoDB");

    db::Connection c;
    c.open(test::Server_Params(Common_Db_Name));
    c.exec("DROP TABLE FinalRepo");
    c.exec("SET SESSION default_storage_engine = MyISAM");
    EXPECT_TRUE(Upgrade_Common_Database(c));
    EXPECT_EQ(Engine_Of(c, "FinalRepo"), "InnoDB");
    EXPECT_TRUE(boxes.calls().isEmpty());
    Server_Conn.exec("DROP DATABASE `" + year + "`");
}

// Update Database reached by a stray key asks first, and the Return that
// follows answers No: nothing is run, nothing more is said.
TEST(SchemaUpgrade, UpdateDatabaseAsksFirstAndAStrayReturnRunsNothing)
{
    test::Use_Test_Databases();
    Common_Conn.exec("ALTER TABLE Category DROP COLUMN Annex");
    bool returned = false;
    test::Keyboard kb;
    kb.check([&] {
          QTimer::singleShot(0, [&] {
              Update_Database(); // as the menu entry runs it
              returned = true;
          });
      })
        .answer("Update Database brings the tables of every company", Qt::Key_Return)
        .until([&] { return returned; }, "the job gave up");
    ASSERT_TRUE(kb.run(30));
    ASSERT_EQ(kb.boxes().size(), 1) << kb.boxes().join(" | ").toStdString();
    EXPECT_EQ(Common_Conn.scalar("SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = "
                                 "'Category' AND COLUMN_NAME = 'Annex'")
                  .toInt(),
              0)
        << "the common database was left as it was";
    test::Box_Answers boxes;
    EXPECT_TRUE(Upgrade_Common_Database(Common_Conn));
}

TEST(SchemaUpgrade, AnnexMarksAreSetOnlyWhenTheColumnIsNew)
{
    test::Use_Test_Databases();
    Common_Conn.exec("ALTER TABLE Category DROP COLUMN Annex");
    test::Box_Answers boxes;
    EXPECT_TRUE(Upgrade_Common_Database(Common_Conn));
    const int groups = Common_Conn.scalar("SELECT COUNT(*) FROM Category").toInt();
    EXPECT_GT(groups, 0);
    EXPECT_EQ(Common_Conn.scalar("SELECT COUNT(*) FROM Category WHERE Annex = 1").toInt(), groups);
    Common_Conn.exec("UPDATE Category SET Annex = 0 WHERE Autotrno = (SELECT MIN(Autotrno) FROM (SELECT Autotrno FROM Category) x)");
    EXPECT_TRUE(Upgrade_Common_Database(Common_Conn));
    EXPECT_EQ(Common_Conn.scalar("SELECT COUNT(*) FROM Category WHERE Annex = 1").toInt(), groups - 1);
    EXPECT_TRUE(boxes.calls().isEmpty());
}

// Rights numbers that came after a database was made: Update Database lists
// them in the rights catalogue and gives each user who has rights a row,
// allowed, for every number he lacks, so that he keeps what he could do and
// an administrator can now withhold it. Rows already there stay as they are.
TEST(SchemaUpgrade, NewRightsReachTheCatalogueAndEveryUserKeepsWhatHeCouldDo)
{
    test::Use_Test_Databases();
    const QStringList catalogue = schema::Rights_Numbers();
    const QStringList added = {"2.1", "4.2.4", "4.3.3", "3.11.4", "5.1", "6.8", "1.2", "4.1.4", "4.1.9", "6.1", "6.2", "6.4", "6.13"};
    Common_Conn.exec("DELETE FROM Rights WHERE ProcNo IN ('" + added.join("','") + "')");
    // Numbers an older catalogue had and nothing asks.
    Common_Conn.exec("DELETE FROM Rights WHERE ProcNo IN ('1.9.1', '1.9.2')");
    Common_Conn.exec("INSERT INTO Rights (ProcNo, ProcName, ProcFlg) VALUES ('1.9.1', 'Service Tax Master Add', 1), "
                     "('1.9.2', 'Service Tax Master Edit', 1)");
    Common_Conn.exec("DELETE FROM UserPass WHERE autotrno IN (81, 82, 83)");
    Common_Conn.exec("DELETE FROM ParaRights WHERE UserId IN (81, 82, 83)");
    Common_Conn.exec("INSERT INTO UserPass (autotrno, mUser, Administrator) VALUES (81, 'CLERK', 0), (82, 'NOROWS', 0), (83, 'SUPER', 1)");
    // The clerk was given voucher print and the ledger, and refused the group master.
    Common_Conn.exec("INSERT INTO ParaRights (UserId, ProcNo, ProcFlg) VALUES (81, '2.2', 1), (81, '3.3', 1), (81, '1.4', 0), "
                     "(81, '1.9.1', 0), (83, '6.7.7', 1), (83, '1.9.2', 1)");
    // A user removed long ago left rows behind; he gets nothing more.
    Common_Conn.exec("DELETE FROM ParaRights WHERE UserId = 99");
    Common_Conn.exec("INSERT INTO ParaRights (UserId, ProcNo, ProcFlg) VALUES (99, '1.4', 1)");

    test::Box_Answers boxes;
    for (int run = 0; run < 2; ++run) {
        EXPECT_TRUE(Upgrade_Common_Database(Common_Conn)) << run;
        EXPECT_TRUE(boxes.calls().isEmpty()) << run;
        EXPECT_EQ(Common_Conn.scalar("SELECT COUNT(*) FROM Rights").toInt(), catalogue.size()) << run;
        EXPECT_EQ(Common_Conn.scalar("SELECT COUNT(DISTINCT ProcNo) FROM Rights").toInt(), catalogue.size()) << run;
        EXPECT_EQ(Common_Conn.scalar("SELECT ProcName FROM Rights WHERE ProcNo = '4.3.3'").toString(), "GST Invoice Entry") << run;
        EXPECT_EQ(Common_Conn.scalar("SELECT COUNT(*) FROM ParaRights WHERE ProcNo IN ('1.9.1', '1.9.2')").toInt(), 0) << run;
        for (int user : {81, 83}) {
            EXPECT_EQ(Common_Conn.scalar(QString("SELECT COUNT(*) FROM ParaRights WHERE UserId = %1").arg(user)).toInt(),
                      catalogue.size())
                << user << " run " << run;
            EXPECT_EQ(Common_Conn.scalar(QString("SELECT COUNT(DISTINCT ProcNo) FROM ParaRights WHERE UserId = %1").arg(user)).toInt(),
                      catalogue.size())
                << user << " run " << run;
        }
        EXPECT_EQ(Common_Conn.scalar("SELECT COUNT(*) FROM ParaRights WHERE UserId = 82").toInt(), 0) << "may still do everything";
        EXPECT_EQ(Common_Conn.scalar("SELECT COUNT(*) FROM ParaRights WHERE UserId = 99").toInt(), 1);
        EXPECT_EQ(Common_Conn.scalar("SELECT GROUP_CONCAT(ProcNo ORDER BY ProcNo) FROM ParaRights WHERE UserId = 81 AND ProcFlg = 0")
                      .toString(),
                  "1.4")
            << run;
    }

    // As the clerk: everything he could open still opens, the group master stays refused.
    User_Id = 81;
    Is_Admin = false;
    Open_User_Rights();
    for (const QString &number : catalogue) {
        boxes.clear();
        EXPECT_EQ(Check_Rights(number), number != "1.4") << number.toStdString();
    }
}

// Deleting a year came to the catalogue after users could delete years: a
// user given rights keeps it while he holds the Company Master's rights
// (the window and its delete), and finds it withheld otherwise; a row he
// has already stays as it is, and a user without rows gets none.
TEST(SchemaUpgrade, DeletingAYearGoesToTheUsersWhoHoldTheCompanyMastersRights)
{
    test::Use_Test_Databases();
    Common_Conn.exec("DELETE FROM Rights WHERE ProcNo = '1.1.2'");
    Common_Conn.exec("DELETE FROM ParaRights WHERE UserId BETWEEN 81 AND 86");
    Common_Conn.exec("DELETE FROM UserPass WHERE autotrno BETWEEN 81 AND 86");
    struct Case {
        int user;
        const char *rows; // his rights rows before the upgrade
        int flag;         // his row of 1.1.2 after it; -1: none
    };
    const Case cases[] = {
        {81, "(81, '3.3', 1)", 1},                               // no row of the company's: allowed
        {82, "(82, '1.2', 1), (82, '1.2.d', 1)", 1},
        {83, "(83, '1.2', 1), (83, '1.2.d', 0)", 0},             // may not delete a company
        {84, "(84, '1.2', NULL), (84, '1.2.d', 1)", 0},          // may not open the company master
        {85, "(85, '1.2', 0), (85, '1.1.2', 1)", 1},             // an administrator allowed it before
        {86, "", -1},                                            // no rows: may do everything
    };
    for (const Case &c : cases) {
        Common_Conn.exec(QString("INSERT INTO UserPass (autotrno, mUser, Administrator) VALUES (%1, 'U%1', 0)").arg(c.user));
        if (*c.rows)
            Common_Conn.exec(QString("INSERT INTO ParaRights (UserId, ProcNo, ProcFlg) VALUES ") + c.rows);
    }
    test::Box_Answers boxes;
    EXPECT_TRUE(Upgrade_Common_Database(Common_Conn));
    EXPECT_EQ(Common_Conn.scalar("SELECT ProcName FROM Rights WHERE ProcNo = '1.1.2'").toString(), "Financial Year Delete");
    for (const Case &c : cases) {
        const QVariant flag = Common_Conn.scalar(QString("SELECT ProcFlg FROM ParaRights WHERE UserId = %1 AND ProcNo = '1.1.2'").arg(c.user));
        EXPECT_EQ(flag.isValid() ? flag.toInt() : -1, c.flag) << "user " << c.user;
    }
    Common_Conn.exec("DELETE FROM ParaRights WHERE UserId BETWEEN 81 AND 86");
    Common_Conn.exec("DELETE FROM UserPass WHERE autotrno BETWEEN 81 AND 86");
}

// Each declared index of a table as its columns in order, by index name.
QMap<QString, QString> Index_Columns_Of(db::Connection &conn, const QString &table)
{
    QMap<QString, QString> m;
    db::Recordset rs = conn.execute("SELECT INDEX_NAME, GROUP_CONCAT(COLUMN_NAME ORDER BY SEQ_IN_INDEX) FROM information_schema.STATISTICS "
                                    "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = '" + table + "' GROUP BY INDEX_NAME");
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        m.insert(db::Recordset::toText(rs.value(0)).toLower(), db::Recordset::toText(rs.value(1)).toLower());
    return m;
}

// The owner column and the indexes that lead with it: on databases whose
// tables lack the column (the indexes lost it with it), and on databases of
// the layout before, where the owner had an index of its own only.
TEST(SchemaUpgrade, TheLedgerTablesGetTheirOwnerColumnWithItsIndexes)
{
    test::Use_Test_Databases();
    const QStringList tables = {"ledger", "tempmast", "templedger"};
    for (const char *layout : {"without the owner column", "with the owner's index of its own only"}) {
        SCOPED_TRACE(layout);
        for (const QString &table : tables) {
            if (QString::fromLatin1(layout).startsWith("without")) {
                Common_Conn.exec(QStringLiteral("ALTER TABLE `%1` DROP COLUMN WsKey").arg(table));
                if (table == QLatin1String("ledger"))
                    Common_Conn.exec("ALTER TABLE ledger DROP COLUMN PartyText, DROP COLUMN DayOrder");
            } else {
                for (const QString &index : schema::Find_Table(table)->indexes)
                    Common_Conn.exec(QStringLiteral("ALTER TABLE `%1` DROP INDEX `%2`").arg(table, schema::Index_Name(index)));
                Common_Conn.exec(QStringLiteral("ALTER TABLE `%1` ADD INDEX ix_WsKey (WsKey)").arg(table));
                // An owner-first index of an earlier declaration.
                if (table == QLatin1String("ledger"))
                    Common_Conn.exec("ALTER TABLE ledger ADD INDEX ix_WsKey_party (WsKey, party)");
            }
        }
        test::Box_Answers boxes;
        EXPECT_TRUE(Upgrade_Common_Database(Common_Conn));
        // The audit registers' party column and each row's place within its
        // day come back unseen by SELECT *.
        EXPECT_TRUE(Columns(Common_Conn, "ledger").contains("partytext"));
        EXPECT_TRUE(Columns(Common_Conn, "ledger").contains("dayorder"));
        EXPECT_EQ(Common_Conn.execute("SELECT * FROM ledger LIMIT 0").fieldCount(), Columns(Common_Conn, "ledger").size() - 2);
        for (const QString &table : tables) {
            EXPECT_TRUE(Columns(Common_Conn, table).contains("wskey")) << table.toStdString();
            const QMap<QString, QString> made = Index_Columns_Of(Common_Conn, table);
            QStringList declared;
            for (const QString &index : schema::Find_Table(table)->indexes) {
                EXPECT_EQ(made.value(schema::Index_Name(index).toLower()), index.toLower())
                    << table.toStdString() << " " << index.toStdString();
                declared << schema::Index_Name(index).toLower();
            }
            // An index the declarations no longer ask for only slows each
            // build down: the layout before loses it.
            QStringList kept = made.keys();
            kept.removeAll(QStringLiteral("primary"));
            declared.sort();
            kept.sort();
            EXPECT_EQ(kept.join(u' ').toStdString(), declared.join(u' ').toStdString()) << table.toStdString();
        }
        EXPECT_TRUE(Upgrade_Common_Database(Common_Conn));
        EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
    }
}

// A session that built reports has its own copies of the scratch tables,
// which its statements reach in place of the shared ones: the upgrade
// drops them and alters the shared tables.
TEST(SchemaUpgrade, TheSharedScratchTablesAreUpgradedNotTheSessionsCopies)
{
    test::Use_Test_Databases();
    const QString index = schema::Find_Table("ledger")->indexes.first();
    Common_Conn.exec(QStringLiteral("ALTER TABLE `ledger` DROP INDEX `%1`").arg(schema::Index_Name(index)));
    Make_Scratch_Copy(Common_Conn, QString(), "ledger");
    test::Box_Answers boxes;
    EXPECT_TRUE(Upgrade_Common_Database(Common_Conn));
    EXPECT_FALSE(Has_Scratch_Copy(Common_Conn, QString(), "ledger"));
    EXPECT_EQ(Index_Columns_Of(Common_Conn, "ledger").value(schema::Index_Name(index).toLower()), index.toLower());
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
}

TEST(SchemaUpgrade, TheLedgersIdsBecome64Bit)
{
    test::Use_Test_Databases();
    Common_Conn.exec("ALTER TABLE `ledger` MODIFY `ID` int NOT NULL AUTO_INCREMENT");
    Common_Conn.exec("INSERT INTO ledger (WsKey, party) VALUES ('upgrade', 1)");
    const qint64 id = Common_Conn.scalar("SELECT MAX(ID) FROM ledger WHERE WsKey = 'upgrade'").toLongLong();
    test::Box_Answers boxes;
    EXPECT_TRUE(Upgrade_Common_Database(Common_Conn));
    auto type = [] {
        return Common_Conn.scalar("SELECT DATA_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                  "AND TABLE_NAME = 'ledger' AND COLUMN_NAME = 'ID'")
            .toString();
    };
    EXPECT_EQ(type(), "bigint");
    EXPECT_EQ(Common_Conn.scalar("SELECT MAX(ID) FROM ledger WHERE WsKey = 'upgrade'").toLongLong(), id);
    Common_Conn.exec("ALTER TABLE `ledger` AUTO_INCREMENT = 3000000000");
    Common_Conn.exec("INSERT INTO ledger (WsKey, party) VALUES ('upgrade', 2)");
    EXPECT_GT(Common_Conn.scalar("SELECT MAX(ID) FROM ledger WHERE WsKey = 'upgrade'").toLongLong(), 2147483647LL);
    Common_Conn.exec("DELETE FROM ledger WHERE WsKey = 'upgrade'");
    EXPECT_TRUE(Upgrade_Common_Database(Common_Conn));
    EXPECT_EQ(type(), "bigint");
    EXPECT_TRUE(boxes.calls().isEmpty());
}

TEST(SchemaUpgrade, OtherErrorsAreReportedAndTheWalkGoesOn)
{
    test::Use_Test_Databases();
    const QString name = "ybroken" + test::Suffix();
    db::Connection c;
    Make_Year_Database(c, name);
    c.exec("DROP TABLE formmast");
    c.exec("ALTER TABLE Master DROP COLUMN AaDharNo");
    test::Box_Answers boxes;
    EXPECT_FALSE(Upgrade_Year_Database(c));
    // One report per statement on the missing table; the others ran.
    int reports = 0;
    for (const Msg_Box_Call &call : boxes.calls()) {
        EXPECT_TRUE(call.prompt.contains("formmast", Qt::CaseInsensitive)) << call.prompt.toStdString();
        ++reports;
    }
    EXPECT_EQ(reports, 3);
    EXPECT_TRUE(Columns(c, "Master").contains("aadharno"));
    Server_Conn.exec("DROP DATABASE `" + name + "`");
}

TEST(SchemaUpgrade, YearsGetTheMissingJobLocksAndGuardRowsOnceAndAHeldLockStays)
{
    // A year made before years got their system rows: one lock held by a
    // user at work, one catalogue row of the system's and one of the user's.
    test::Use_Test_Databases();
    const QString name = "yseed" + test::Suffix();
    db::Connection c;
    Make_Year_Database(c, name);
    c.exec("INSERT INTO locktable (FormName, fd_lock, mUser, Ldate) VALUES ('DataPost', 1, 'ALPHA', '2024-05-01')");
    c.exec("INSERT INTO AUTONOSUB (MAINTABLE, TABLENAME, AUTOFIELD) VALUES ('MASTER', 'Inv_Mast', 'PartyAuto'),"
           " ('MYTABLE', 'MyChild', 'MyKey')");
    db::Connection templ;
    templ.open(test::Server_Params(schema::Template_Db_Name_For(test::Suffix())));
    const int catalogue = templ.scalar("SELECT COUNT(*) FROM AUTONOSUB").toInt();
    ASSERT_GT(catalogue, 1);

    test::Box_Answers boxes;
    for (int run = 1; run <= 2; ++run) {
        EXPECT_TRUE(Upgrade_Year_Database(c)) << run;
        EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM locktable").toInt(), 14) << run;
        EXPECT_EQ(c.scalar("SELECT COUNT(DISTINCT FormName) FROM locktable").toInt(), 14) << run;
        EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM locktable WHERE fd_lock = 1").toInt(), 1) << run;
        EXPECT_EQ(c.scalar("SELECT mUser FROM locktable WHERE FormName = 'DataPost'").toString(), "ALPHA") << run;
        EXPECT_EQ(c.scalar("SELECT Ldate FROM locktable WHERE FormName = 'DataPost'").toDate(), QDate(2024, 5, 1));
        EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM AUTONOSUB").toInt(), catalogue + 1) << run;
        EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM (SELECT DISTINCT MAINTABLE, TABLENAME, AUTOFIELD FROM AUTONOSUB) d").toInt(),
                  catalogue + 1)
            << run;
    }
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
    Server_Conn.exec("DROP DATABASE `" + name + "`");
}

QStringList Index_Names(db::Connection &conn, const QString &table)
{
    QStringList names;
    db::Recordset rs = conn.execute("SHOW INDEX FROM `" + table + "` WHERE Seq_in_index = 1");
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        names << rs.text("Key_name");
    return names;
}

TEST(SchemaUpgrade, TheSettlementCopyTableTakesTheSettlementsLayoutAndTheJoinsGetTheirIndexes)
{
    // A year whose settlement copy table has the old order and no cheque,
    // and whose settlements have no indexes; one copied row must survive.
    test::Use_Test_Databases();
    const QString name = "ybmast" + test::Suffix();
    db::Connection c;
    Make_Year_Database(c, name);
    c.exec("DROP TABLE b_mastdel");
    c.exec("CREATE TABLE b_mastdel (autotrno varchar(30), bautotrno varchar(30), trsubtrno varchar(30), plflag varchar(1),"
           " rec_amt double, kapatamt double, tdsamt double, EntryType varchar(1), party int, tr_date date, Bill_no varchar(20))"
           " ENGINE=InnoDB DEFAULT CHARSET=utf8mb4");
    c.exec("INSERT INTO b_mastdel VALUES ('19A0000001', '19S0000012', '19A0000001001', 'P', 7900, 100, 0, 'C', 20,"
           " '2019-05-15', 'S-12')");
    for (const QString &ix : Index_Names(c, "b_mast").filter(QRegularExpression("^ix_")))
        c.exec(QString("ALTER TABLE b_mast DROP INDEX `%1`").arg(ix));
    EXPECT_THROW(c.exec("INSERT INTO b_mastdel SELECT * FROM b_mast"), db::DbError) << "the copy the clean-up makes fails";

    test::Box_Answers boxes;
    ASSERT_TRUE(Upgrade_Year_Database(c));
    auto typed = [](db::Connection &conn, const QString &table) {
        QStringList out;
        db::Recordset rs = conn.execute("SHOW COLUMNS FROM `" + table + "`");
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            if (!rs.text("Extra").contains("INVISIBLE"))
                out << (rs.text("Field") + " " + rs.text("Type") + " " + rs.text("Null") + " " + rs.text("Default")).toLower();
        return out.join(", ").toStdString();
    };
    // As a new year has it: the settlements' columns in their order and
    // types, the key among them nullable, as it takes the settlements' key.
    db::Connection fresh;
    Make_Year_Database(fresh, "ybmastnew" + test::Suffix());
    const std::string newYear = typed(fresh, "b_mastdel");
    EXPECT_EQ(typed(c, "b_mastdel"), newYear);
    EXPECT_NE(typed(c, "b_mast"), newYear) << "the settlements' own key is no copy's";
    const QMap<QString, QString> after = Layout(c);
    EXPECT_EQ(c.scalar("SELECT CONCAT_WS('|', Autotrno, trsubtrno, bautotrno, bill_no, party, rec_amt, kapatamt, tr_date,"
                       " IFNULL(cheque, 'none')) FROM b_mastdel").toString(),
              "19A0000001|19A0000001001|19S0000012|S-12|20|7900|100|2019-05-15 00:00:00|none");
    for (const char *column : {"Autotrno", "trsubtrno", "bautotrno"})
        EXPECT_EQ(c.scalar(QString("SELECT COUNT(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE()"
                                   " AND TABLE_NAME = 'b_mast' AND COLUMN_NAME = '%1' AND SEQ_IN_INDEX = 1").arg(column))
                      .toInt(),
                  1)
            << column;
    c.exec("INSERT INTO b_mast (Autotrno, party, cheque) VALUES ('19B0000001', 60, '000123')");
    EXPECT_NO_THROW(c.exec("INSERT INTO b_mastdel SELECT * FROM b_mast"));
    EXPECT_EQ(c.scalar("SELECT cheque FROM b_mastdel WHERE Autotrno = '19B0000001'").toString(), "000123");

    ASSERT_TRUE(Upgrade_Year_Database(c));
    EXPECT_EQ(Layout(c), after) << "a second run changes nothing";

    // A year an earlier Update Database gave the settlements' NOT NULL key.
    c.exec("ALTER TABLE b_mastdel MODIFY id bigint NOT NULL");
    ASSERT_TRUE(Upgrade_Year_Database(c));
    EXPECT_EQ(typed(c, "b_mastdel"), newYear);
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM b_mastdel").toInt(), 2) << "copied rows stay";
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
    Server_Conn.exec("DROP DATABASE IF EXISTS `ybmastnew" + test::Suffix() + "`");
}

// The index names of a table, with whether each is unique.
QMap<QString, bool> Indexes(db::Connection &conn, const QString &table)
{
    QMap<QString, bool> m;
    db::Recordset rs = conn.execute("SHOW INDEX FROM `" + table + "`");
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        if (rs.value("Seq_in_index").toInt() == 1)
            m.insert(rs.text("Column_name").toLower(), rs.value("Non_unique").toInt() == 0);
    return m;
}

TEST(SchemaUpgrade, TheReconciliationListsColumnsAndTheDeclaredIndexesComeToOldDatabases)
{
    test::Use_Test_Databases();
    const QString name = "ybank" + test::Suffix();
    db::Connection y;
    Make_Year_Database(y, name);
    const QStringList declaredList = Columns(Common_Conn, "bank_rec");
    // Old layouts: the list without its key, owner and read marks; the year
    // without the indexes declared since.
    Common_Conn.exec("ALTER TABLE bank_rec DROP COLUMN id, DROP COLUMN head_key, DROP COLUMN read_flg, "
                     "DROP COLUMN read_date, DROP COLUMN saved, DROP COLUMN WsKey");
    y.exec("ALTER TABLE r_mast DROP INDEX ux_Autotrno");
    y.exec("ALTER TABLE mast_trm DROP INDEX ix_cr_acc_tr_date, DROP INDEX ix_autotrno");
    y.exec("INSERT INTO r_mast (Autotrno, Op_Flag) VALUES ('24UB000001', 1), ('24UB000002', 1)");
    // Voucher lines, settlements and note lines without a key of their own,
    // two of each alike.
    for (const char *lines : {"mast_trm", "b_mast", "Cr_Sub", "Db_Sub"})
        y.exec(QString("ALTER TABLE %1 DROP COLUMN id").arg(lines));
    y.exec("ALTER TABLE b_mastdel DROP COLUMN id");
    y.exec("INSERT INTO mast_trm (mauto, code, amount) VALUES ('24BR0000010001', 7, 5), ('24BR0000010001', 7, 5)");
    y.exec("INSERT INTO b_mast (Autotrno, trsubtrno, rec_amt) VALUES ('24BR0000010', '24BR0000010001', 5), ('24BR0000010', '24BR0000010001', 5)");
    y.exec("INSERT INTO Cr_Sub (MainAuto, ItemAuto, Qty) VALUES (3, 9, 1), (3, 9, 1)");
    y.exec("INSERT INTO Db_Sub (MainAuto, ItemAuto, Qty) VALUES (4, 9, 1), (4, 9, 1)");

    test::Box_Answers boxes;
    EXPECT_TRUE(Upgrade_Common_Database(Common_Conn));
    EXPECT_TRUE(Upgrade_Year_Database(y));
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
    EXPECT_EQ(Columns(Common_Conn, "bank_rec"), declaredList);
    EXPECT_TRUE(Indexes(Common_Conn, "bank_rec").contains("wskey"));
    EXPECT_TRUE(Indexes(y, "r_mast").value("autotrno"));
    for (const char *column : {"cr_acc", "autotrno", "code", "mauto"})
        EXPECT_TRUE(Indexes(y, "mast_trm").contains(column)) << column;
    for (const char *lines : {"mast_trm", "b_mast", "Cr_Sub", "Db_Sub"}) {
        EXPECT_TRUE(Indexes(y, lines).value("id")) << lines << ": each line is found by its own key";
        EXPECT_EQ(y.scalar(QString("SELECT COUNT(DISTINCT id) FROM %1").arg(lines)).toInt(), 2) << lines;
        // The key follows the columns of the layout before it; the measure
        // a note line was keyed in, declared since, follows the key.
        QStringList columns = Columns(y, lines);
        EXPECT_EQ(columns.last(), QString(lines).endsWith("_Sub") ? "keyedin" : "id") << lines;
        columns.removeAll("keyedin");
        EXPECT_EQ(columns.last(), "id") << lines << ": files of the layout before load column by column";
    }
    // The clean-up still copies a settlement column by column, key and all.
    y.exec("INSERT INTO b_mastdel SELECT * FROM b_mast WHERE id = (SELECT MIN(id) FROM b_mast)");
    EXPECT_EQ(y.scalar("SELECT COUNT(*) FROM b_mastdel d JOIN b_mast b ON b.id = d.id").toInt(), 1);
    // The list's key numbers rows again from the start.
    Common_Conn.exec("INSERT INTO bank_rec (typetra, WsKey) VALUES ('BR', 'probe')");
    EXPECT_GT(Common_Conn.scalar("SELECT id FROM bank_rec WHERE WsKey = 'probe'").toInt(), 0);
    Common_Conn.exec("DELETE FROM bank_rec WHERE WsKey = 'probe'");

    // Keys that repeat keep the unique index away: said so, the rest goes on.
    y.exec("ALTER TABLE r_mast DROP INDEX ux_Autotrno");
    y.exec("INSERT INTO r_mast (Autotrno, Op_Flag) VALUES ('24UB000002', 1)");
    y.exec("ALTER TABLE mast_trm DROP INDEX ix_code_tr_date");
    EXPECT_FALSE(Upgrade_Year_Database(y));
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_TRUE(boxes.lastPrompt().contains("Duplicate", Qt::CaseInsensitive)) << boxes.lastPrompt().toStdString();
    EXPECT_FALSE(Indexes(y, "r_mast").value("autotrno"));
    EXPECT_TRUE(Indexes(y, "mast_trm").contains("code"));
    Server_Conn.exec("DROP DATABASE `" + name + "`");
}

TEST(SchemaUpgrade, VoucherLinesWithoutAnAdvanceAmountTakeZeroAndTheColumnDefaultsToIt)
{
    test::Use_Test_Databases();
    const QString name = "yadv" + test::Suffix();
    db::Connection y;
    Make_Year_Database(y, name);
    const QMap<QString, QString> declared = Layout(y);
    // The layout before: the column empty by default, lines saved without it.
    y.exec("ALTER TABLE mast_trm MODIFY advamt double DEFAULT NULL");
    y.exec("INSERT INTO mast_trm (mauto, code, amount) VALUES ('24BR0000010001', 7, 5), ('24BR0000010002', 7, 6)");
    y.exec("INSERT INTO mast_trm (mauto, code, amount, advamt) VALUES ('24BR0000011001', 7, 9, 4.5), ('24BR0000011002', 7, 9, NULL)");

    test::Box_Answers boxes;
    EXPECT_TRUE(Upgrade_Year_Database(y));
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
    EXPECT_EQ(y.scalar("SELECT GROUP_CONCAT(CONCAT(mauto, '=', IFNULL(advamt, 'NULL')) ORDER BY mauto) FROM mast_trm").toString(),
              "24BR0000010001=0,24BR0000010002=0,24BR0000011001=4.5,24BR0000011002=0");
    EXPECT_EQ(Layout(y).value("mast_trm"), declared.value("mast_trm"));
    // A line saved without the column takes 0, and no line can be left empty.
    y.exec("INSERT INTO mast_trm (mauto, code, amount) VALUES ('24BR0000012001', 7, 1)");
    EXPECT_EQ(y.scalar("SELECT advamt FROM mast_trm WHERE mauto = '24BR0000012001'").toString(), "0");
    EXPECT_THROW(y.exec("INSERT INTO mast_trm (mauto, code, amount, advamt) VALUES ('24BR0000012002', 7, 1, NULL)"), db::DbError);

    // Once there, a second run leaves the table alone.
    const QMap<QString, QString> after = Layout(y);
    EXPECT_TRUE(Upgrade_Year_Database(y));
    EXPECT_EQ(Layout(y), after);
    Server_Conn.exec("DROP DATABASE `" + name + "`");
}

// A year from before units said what they measure: the upgrade gives each
// unit the measure its code (failing that, its name) proposes, for the firm
// to see in the Unit Master, and the layout a new year has; what the firm
// then changes stays through a later upgrade.
TEST(SchemaUpgrade, AnOlderYearsUnitsAreProposedTheirMeasuresFromTheirSpellings)
{
    test::Use_Test_Databases();
    const QString name = "yunits" + test::Suffix();
    db::Connection y;
    Make_Year_Database(y, name);
    const QMap<QString, QString> declared = Layout(y);
    Drop_Columns(y, "UnitMast", {"Measure"});
    y.exec("INSERT INTO UnitMast (Code, Name) VALUES ('Cb.Ft', 'Cb.Ft'), ('CUB FT', NULL), ('FT³', 'Feet³'), ('M³', 'M³'),"
           " ('CMTR', 'Cu Mtr'), ('MT3', ''), ('NOS', 'Numbers'), ('GADDI', 'Gaddi'), ('SZ', 'Cubic Feet'), ('KGS', 'Kilograms')");

    test::Box_Answers boxes;
    EXPECT_TRUE(Upgrade_Year_Database(y));
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
    EXPECT_EQ(y.scalar("SELECT GROUP_CONCAT(CONCAT(Code, '=', Measure) ORDER BY Autotrno) FROM UnitMast").toString(),
              QString::fromUtf8("Cb.Ft=CFT,CUB FT=CFT,FT³=CFT,M³=CMT,CMTR=CMT,MT3=CMT,NOS=PIECES,GADDI=KEYED,SZ=CFT,KGS=KEYED"));
    EXPECT_EQ(Layout(y).value("unitmast"), declared.value("unitmast"));

    y.exec("UPDATE UnitMast SET Measure = 'CMT' WHERE Code = 'GADDI'");
    y.exec("UPDATE UnitMast SET Measure = 'KEYED' WHERE Code = 'SZ'");
    EXPECT_TRUE(Upgrade_Year_Database(y));
    EXPECT_EQ(y.scalar("SELECT GROUP_CONCAT(CONCAT(Code, '=', Measure) ORDER BY Autotrno) FROM UnitMast WHERE Code IN ('GADDI', 'SZ')").toString(),
              "GADDI=CMT,SZ=KEYED");
    Server_Conn.exec("DROP DATABASE `" + name + "`");
}

// A year whose settlements held twenty characters of their bill's number:
// the upgrade widens them, and the settlement copy table with them, to the
// forty the bills hold, keeping what was stored; so does the outstanding
// list of the common database.
TEST(SchemaUpgrade, SettlementsHoldTheirBillsNumberWhole)
{
    test::Use_Test_Databases();
    const QString name = "ybill" + test::Suffix();
    db::Connection y;
    Make_Year_Database(y, name);
    const QMap<QString, QString> declared = Layout(y);
    for (const char *table : {"b_mast", "b_mastdel"})
        y.exec(QString("ALTER TABLE %1 MODIFY bill_no varchar(20) DEFAULT NULL").arg(table));
    y.exec("INSERT INTO b_mast (Autotrno, bautotrno, bill_no, plflag, rec_amt) VALUES ('19A0000001', '19S0000001', 'S-1', 'P', 5)");
    Common_Conn.exec("ALTER TABLE ledger MODIFY bill_no varchar(20) DEFAULT NULL");

    test::Box_Answers boxes;
    EXPECT_TRUE(Upgrade_Year_Database(y));
    EXPECT_TRUE(Upgrade_Common_Database(Common_Conn));
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
    EXPECT_EQ(Layout(y).value("b_mast"), declared.value("b_mast"));
    const auto width = [](db::Connection &conn, const char *table) {
        return conn.scalar(QString("SELECT CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE()"
                                   " AND TABLE_NAME = '%1' AND COLUMN_NAME = 'bill_no'").arg(table)).toInt();
    };
    EXPECT_EQ(width(y, "b_mastdel"), 40);
    EXPECT_EQ(y.scalar("SELECT bill_no FROM b_mast").toString(), "S-1");
    const QString forty = "SAWN-SIZES/2019-20/RAJ/DISPATCH-00012345";
    ASSERT_EQ(forty.size(), 40);
    y.exec("UPDATE b_mast SET bill_no = '" + forty + "'");
    EXPECT_EQ(y.scalar("SELECT bill_no FROM b_mast").toString(), forty);
    EXPECT_EQ(width(Common_Conn, "ledger"), 40);
    const QMap<QString, QString> after = Layout(y);
    EXPECT_TRUE(Upgrade_Year_Database(y));
    EXPECT_EQ(Layout(y), after);
    Server_Conn.exec("DROP DATABASE `" + name + "`");
}

// A year of the layout before, whose document lines and bills are found by
// scanning: the upgrade gives the lines their index on their document, the
// bill-wise rows theirs on the number and the pick mark, the sale and
// purchase bills theirs on their kind, bill date and number, one on their
// kind alone and theirs on party and account by date, the ledgers theirs on
// their code and balances, the settlements theirs on the line with the
// amounts, the voucher lines theirs on each account by date in place of
// those on the account alone; the common database's colour lines the same.
TEST(SchemaUpgrade, DocumentLinesAndBillsGetTheirIndexes)
{
    test::Use_Test_Databases();
    const QString name = "ylines" + test::Suffix();
    db::Connection y;
    Make_Year_Database(y, name);
    const QStringList lines = {"Inv_Sub", "Inv_Multisub", "Pur_Sub", "PurSub", "PO_Sub", "delivery_Sub", "Cr_Sub", "Db_Sub"};
    for (const QString &table : lines)
        y.exec("ALTER TABLE `" + table + "` DROP INDEX ix_MainAuto");
    y.exec("ALTER TABLE a_mast DROP INDEX ix_BILL_NO_party, DROP INDEX ix_PURCFLAG");
    for (const char *bills : {"Inv_Mast", "Pur_Mast"})
        y.exec(QString("ALTER TABLE %1 DROP INDEX ix_BillMode_EntryMode_BillDate_BillNo_PartyAuto_NetAmount, DROP INDEX ix_BillMode_EntryMode,"
                       " DROP INDEX ix_BillNo").arg(bills));
    y.exec("ALTER TABLE Master DROP INDEX ix_OP_BAL, DROP INDEX ix_CL_BAL");
    y.exec("ALTER TABLE b_mast DROP INDEX ix_trsubtrno_id_rec_amt_kapatamt_tdsamt, ADD INDEX ix_trsubtrno_id_rec_amt (trsubtrno, id, rec_amt)");
    y.exec("ALTER TABLE Master DROP INDEX ix_AC_Code");
    // The voucher lines' account indexes without the date, the bills none by account.
    y.exec("ALTER TABLE mast_trm DROP INDEX ix_code_tr_date, DROP INDEX ix_db_acc_tr_date, DROP INDEX ix_cr_acc_tr_date,"
           " ADD INDEX ix_code (code), ADD INDEX ix_db_acc (db_acc), ADD INDEX ix_cr_acc (cr_acc)");
    for (const char *bills : {"Inv_Mast", "Pur_Mast"})
        y.exec(QString("ALTER TABLE %1 DROP INDEX ix_PartyAuto_BillDate, DROP INDEX ix_AcAuto_BillDate").arg(bills));
    // One the user made himself stays, though a declared index widens it.
    y.exec("ALTER TABLE mast_trm ADD INDEX mine_code (code)");
    Common_Conn.exec("ALTER TABLE setcolorSub DROP INDEX ix_MainAuto");
    for (const QString &table : lines)
        ASSERT_FALSE(Indexes(y, table).contains("mainauto")) << table.toStdString();

    test::Box_Answers boxes;
    EXPECT_TRUE(Upgrade_Common_Database(Common_Conn));
    EXPECT_TRUE(Upgrade_Year_Database(y));
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
    for (const QString &table : lines)
        EXPECT_TRUE(Indexes(y, table).contains("mainauto")) << table.toStdString();
    EXPECT_TRUE(Indexes(Common_Conn, "setcolorSub").contains("mainauto"));
    EXPECT_EQ(Index_Columns_Of(y, "a_mast").value("ix_bill_no_party"), "bill_no,party");
    EXPECT_TRUE(Indexes(y, "a_mast").contains("purcflag"));
    EXPECT_TRUE(Indexes(y, "Master").contains("ac_code"));
    for (const char *bills : {"Inv_Mast", "Pur_Mast"}) {
        EXPECT_EQ(Index_Columns_Of(y, bills).value("ix_billmode_entrymode"), "billmode,entrymode") << bills;
        EXPECT_EQ(Index_Columns_Of(y, bills).value("ix_billmode_entrymode_billdate_billno_partyauto_netamount"),
                  "billmode,entrymode,billdate,billno,partyauto,netamount") << bills;
        EXPECT_TRUE(Indexes(y, bills).contains("billno")) << bills;
    }
    EXPECT_EQ(Index_Columns_Of(y, "Inv_Mast").value("ix_billmode_entrymode"), "billmode,entrymode");
    EXPECT_EQ(Index_Columns_Of(y, "Master").value("ix_op_bal"), "op_bal");
    EXPECT_EQ(Index_Columns_Of(y, "Master").value("ix_cl_bal"), "cl_bal");
    EXPECT_EQ(Index_Columns_Of(y, "b_mast").value("ix_trsubtrno_id_rec_amt_kapatamt_tdsamt"), "trsubtrno,id,rec_amt,kapatamt,tdsamt");
    // The narrower indexes the wider ones replace are gone; the settlements'
    // shorter one of the layout before too.
    const QMap<QString, QString> lineIndexes = Index_Columns_Of(y, "mast_trm");
    for (const char *column : {"code", "db_acc", "cr_acc"}) {
        EXPECT_EQ(lineIndexes.value(QString("ix_%1_tr_date").arg(column)), QString("%1,tr_date").arg(column)) << column;
        EXPECT_FALSE(lineIndexes.contains(QString("ix_%1").arg(column))) << column;
    }
    EXPECT_EQ(lineIndexes.value("mine_code"), "code");
    EXPECT_FALSE(Index_Columns_Of(y, "b_mast").contains("ix_trsubtrno_id_rec_amt"));
    for (const char *bills : {"Inv_Mast", "Pur_Mast"}) {
        EXPECT_EQ(Index_Columns_Of(y, bills).value("ix_partyauto_billdate"), "partyauto,billdate") << bills;
        EXPECT_EQ(Index_Columns_Of(y, bills).value("ix_acauto_billdate"), "acauto,billdate") << bills;
    }
    // A second run finds nothing to do.
    const QMap<QString, QString> after = Layout(y);
    EXPECT_TRUE(Upgrade_Year_Database(y));
    EXPECT_EQ(Layout(y), after);
    Server_Conn.exec("DROP DATABASE `" + name + "`");
}

} // namespace

namespace {

TEST(SchemaUpgrade, HiddenSystemLedgersWithoutAGroupGetTheOneANewYearGives)
{
    // A year made when the four hidden ledgers had no group; the user has
    // since put the TDS ledger into a group of his own.
    test::Use_Test_Databases();
    const QString name = "ysysgrp" + test::Suffix();
    db::Connection c;
    Make_Year_Database(c, name);
    c.exec("INSERT INTO Master (AC_Code, AC_NAME, CT_CODE) VALUES ('TDS A/C', 'TDS ACCOUNT', 10), ('KASAR A/C', 'KASAR ACCOUNT', NULL),"
           " ('JVCONTROL', 'JV CONTROL ACCOUNT', 0), ('PLA/C', 'P&L ACCOUNT', NULL), ('SALARY', 'SALARY', NULL)");
    test::Box_Answers boxes;
    for (int run = 1; run <= 2; ++run) {
        EXPECT_TRUE(Upgrade_Year_Database(c)) << run;
        db::Recordset rs = c.execute("SELECT AC_Code, CT_CODE FROM Master ORDER BY Autotrno");
        QStringList groups;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            groups << rs.text("AC_Code") + '=' + rs.text("CT_CODE");
        EXPECT_EQ(groups, (QStringList{"TDS A/C=10", "KASAR A/C=21", "JVCONTROL=25", "PLA/C=2", "SALARY="})) << run;
    }
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
    Server_Conn.exec("DROP DATABASE `" + name + "`");
}

// A year kept by a version that left the automatic discount and TDS
// journals of settlements let go behind at 0.00: the upgrade removes those
// nothing refers to, header and lines, and keeps every journal something
// still needs. A second run changes nothing.
TEST(SchemaUpgrade, ZeroAutomaticJournalsNothingRefersToAreRemoved)
{
    test::Use_Test_Databases();
    const QString name = "yzeroj" + test::Suffix();
    db::Connection c;
    Make_Year_Database(c, name);
    struct Journal {
        const char *key;
        double amount;
        const char *why; // what keeps it; "" for a journal that goes
        bool kept;
    } journals[] = {
        {"K1121", 0, "", false},                   // a bill-wise discount journal let go
        {"T202612", 0, "", false},                 // a yearly TDS journal let go
        {"K0512", 0, "", false},                   // a monthly one
        {"K3312", 640, "its amount", true},        // still carries its discount
        {"K0412", 0, "a line's amount", true},     // header at nothing, a line not
        {"K0612", 0, "a cleared line", true},      // a line the bank reconciliation cleared
        {"K7712", 0, "bills it settles", true},    // edited into a voucher that settles a bill
        {"K8812", 0, "a bill its line made", true},
        {"K0912", 0, "a settlement feeding it", true}, // a discount of September still goes into it
        {"KB-712", 0, "a bill-wise settlement", true}, // the bill B-7's discount
        {"T202712", 0, "", false},
    };
    for (const Journal &j : journals) {
        c.exec(QStringLiteral("INSERT INTO mast_tra (autotrno, typetra, entry_code, tr_no, tr_des, tr_date, amount, InEdit)"
                              " VALUES ('%1', 'MJ', '%2', 1, '%3', '2026-05-31', %4, 0)")
                   .arg(QLatin1String(j.key), QString(QLatin1Char(j.key[0])),
                        j.key[0] == 'K' ? QStringLiteral("Kapat Auto Entry") : QStringLiteral("TDS Auto Entry"))
                   .arg(j.amount));
        for (const char *line : {"001", "002"})
            c.exec(QStringLiteral("INSERT INTO mast_trm (autotrno, mauto, code, amount, typetra, entry_code, bank_flg, bankto_flg)"
                                  " VALUES ('%1', '%1%2', 12, %3, 'MJ', '%4', 0, 0)")
                       .arg(QLatin1String(j.key), QLatin1String(line))
                       .arg(j.amount)
                       .arg(QLatin1Char(j.key[0])));
    }
    c.exec("UPDATE mast_trm SET amount = 15 WHERE mauto = 'K0412002'");
    c.exec("UPDATE mast_trm SET bank_flg = 1 WHERE mauto = 'K0612001'");
    c.exec("INSERT INTO b_mast (Autotrno, trsubtrno, bautotrno, bill_no, plflag, party, rec_amt, kapatamt, tdsamt, tr_date)"
           " VALUES ('K7712', 'K7712001', '26S0000001001', 'S-1', 'P', 12, 100, 0, 0, '2026-05-02')");
    c.exec("INSERT INTO a_mast (Autotrno, bill_no, party, bill_amt, rec_amt) VALUES ('K8812001', 'K8812001', 12, 50, 0)");
    // Settlements of other vouchers: one with September's discount, one with
    // the bill B-7's, and one whose discount is 0 (it feeds nothing).
    c.exec("INSERT INTO b_mast (Autotrno, trsubtrno, bautotrno, bill_no, plflag, party, rec_amt, kapatamt, tdsamt, tr_date) VALUES"
           " ('26BR0000040', '26BR0000040001', '26S0000002001', 'S-2', 'P', 12, 100, 5, 0, '2026-09-03'),"
           " ('26BR0000041', '26BR0000041001', '26S0000003001', 'B-7', 'P', 12, 100, 7, 0, '2025-04-03'),"
           " ('26BR0000042', '26BR0000042001', '26S0000004001', '11', 'P', 21, 100, 0, 0, '2026-05-03')");
    // An ordinary journal of 0.00 keyed by a clerk is his own.
    c.exec("INSERT INTO mast_tra (autotrno, typetra, entry_code, tr_no, amount) VALUES ('26MJ0000050', 'MJ', 'J', 3, 0)");

    test::Box_Answers boxes;
    for (int run = 1; run <= 2; ++run) {
        EXPECT_TRUE(Upgrade_Year_Database(c)) << run;
        for (const Journal &j : journals) {
            SCOPED_TRACE(QStringLiteral("%1, run %2").arg(QLatin1String(j.key)).arg(run).toStdString());
            EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM mast_tra WHERE autotrno = '%1'").arg(QLatin1String(j.key))).toInt(),
                      j.kept ? 1 : 0)
                << j.why;
            EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM mast_trm WHERE autotrno = '%1'").arg(QLatin1String(j.key))).toInt(),
                      j.kept ? 2 : 0)
                << j.why;
        }
        EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM mast_tra WHERE autotrno = '26MJ0000050'").toInt(), 1);
    }
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
    Server_Conn.exec("DROP DATABASE `" + name + "`");
}

// A year whose lock closes a period keeps that period's vouchers as they
// were closed: a 0.00 automatic journal dated inside it stays (its number
// would otherwise leave a gap in a closed period), one after it goes.
TEST(SchemaUpgrade, ZeroAutomaticJournalsOfAPeriodTheYearLockClosesAreKept)
{
    test::Use_Test_Databases();
    const qint64 company = 917;
    const int year = 2026;
    const QString name = Year_Db_Name_For(company, year);
    struct Lock {
        const char *what;
        const char *row; // the lock row's fd_Lock and UptoDate; nullptr: no row
        bool insideKept, afterKept;
    } locks[] = {
        {"locked up to 30/06", "1, '2026-06-30'", true, false},
        {"a lock row, not locked", "0, '2026-06-30'", false, false},
        {"no lock row", nullptr, false, false},
        {"locked without a day", "1, NULL", true, true},
    };
    for (const Lock &lock : locks) {
        SCOPED_TRACE(lock.what);
        db::Connection c;
        Make_Year_Database(c, name);
        Common_Conn.exec(QStringLiteral("DELETE FROM yearlock WHERE comp_code = %1 AND myear = %2").arg(company).arg(year));
        if (lock.row)
            Common_Conn.exec(QStringLiteral("INSERT INTO yearlock (comp_code, myear, fd_Lock, UptoDate) VALUES (%1, %2, %3)")
                                 .arg(company)
                                 .arg(year)
                                 .arg(QLatin1String(lock.row)));
        for (const auto &[key, day] : {std::pair{"K1121", "2026-05-31"}, std::pair{"K2221", "2026-06-30"}, std::pair{"K3321", "2026-07-01"}}) {
            c.exec(QStringLiteral("INSERT INTO mast_tra (autotrno, typetra, entry_code, tr_no, tr_des, tr_date, amount, InEdit)"
                                  " VALUES ('%1', 'MJ', 'K', 1, 'Kapat Auto Entry', '%2', 0, 0)")
                       .arg(QLatin1String(key), QLatin1String(day)));
            c.exec(QStringLiteral("INSERT INTO mast_trm (autotrno, mauto, code, amount, typetra, entry_code, bank_flg, bankto_flg)"
                                  " VALUES ('%1', '%1001', 12, 0, 'MJ', 'K', 0, 0)")
                       .arg(QLatin1String(key)));
        }
        test::Box_Answers boxes;
        EXPECT_TRUE(Upgrade_Year_Database(c));
        EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
        for (const auto &[key, kept] : {std::pair{"K1121", lock.insideKept}, std::pair{"K2221", lock.insideKept}, std::pair{"K3321", lock.afterKept}}) {
            EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM mast_tra WHERE autotrno = '%1'").arg(QLatin1String(key))).toInt(), kept ? 1 : 0) << key;
            EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM mast_trm WHERE autotrno = '%1'").arg(QLatin1String(key))).toInt(), kept ? 1 : 0) << key;
        }
        c.close();
        Server_Conn.exec("DROP DATABASE `" + name + "`");
    }
    Common_Conn.exec(QStringLiteral("DELETE FROM yearlock WHERE comp_code = %1 AND myear = %2").arg(company).arg(year));
}

} // namespace

namespace {

QStringList Tables_Without_Primary_Key(db::Connection &conn)
{
    QStringList out;
    db::Recordset rs = conn.execute("SELECT t.TABLE_NAME FROM information_schema.TABLES t WHERE t.TABLE_SCHEMA = DATABASE()"
                                    " AND NOT EXISTS (SELECT 1 FROM information_schema.TABLE_CONSTRAINTS c WHERE c.TABLE_SCHEMA = t.TABLE_SCHEMA"
                                    " AND c.TABLE_NAME = t.TABLE_NAME AND c.CONSTRAINT_TYPE = 'PRIMARY KEY') ORDER BY 1");
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        out << rs.value(0).toString().toLower();
    return out;
}

QStringList All_Rows(db::Connection &conn, const QString &table)
{
    QStringList out;
    db::Recordset rs = conn.execute("SELECT * FROM " + table);
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        QStringList row;
        for (int c = 0; c < rs.fieldCount(); ++c)
            row << (rs.value(c).isNull() ? QStringLiteral("NULL") : db::Recordset::toText(rs.value(c)));
        out << row.join('|');
    }
    out.sort();
    return out;
}

} // namespace

// Databases made before every table had a key: the tables without one get
// their invisible key, numbered in the order of the rows' columns, and
// every statement reads what it read before. A run cut short after adding
// the column is finished by the next.
TEST(SchemaUpgrade, TablesWithoutAKeyGetAnInvisibleOneAndEveryStatementReadsWhatItDid)
{
    test::Use_Test_Databases();
    const QString name = "ykeys" + test::Suffix();
    db::Connection c;
    Make_Year_Database(c, name);
    for (const char *table : {"a_mast", "AUTONOSUB", "documast", "r_mast"})
        c.exec(QString("ALTER TABLE %1 DROP COLUMN id").arg(table));
    c.exec("ALTER TABLE b_mastdel DROP COLUMN del_id");
    // Cut short: the column is there, unnumbered, and no key yet.
    c.exec("ALTER TABLE autogenno DROP PRIMARY KEY, MODIFY id bigint NULL INVISIBLE");
    c.exec("UPDATE autogenno SET id = NULL");
    ASSERT_TRUE(Tables_Without_Primary_Key(c).contains("a_mast"));
    c.exec("INSERT INTO a_mast VALUES ('19S0000002', 'S2', '2019-05-01', 7, 300, 0, 0, 0, 0, 0, NULL, 'D', NULL, '#'),"
           " ('19S0000001', 'S1', '2019-04-01', 7, 100, 0, 0, 0, 0, 0, NULL, 'D', NULL, '#'),"
           " ('19S0000001', 'S1', '2019-04-01', 7, 100, 0, 0, 0, 0, 0, NULL, 'D', NULL, '#')");
    c.exec("INSERT INTO autogenno VALUES (5), (3)");
    c.exec("INSERT INTO b_mastdel (Autotrno, id) VALUES ('19R0000001', 44)");
    const QStringList bills = All_Rows(c, "a_mast"), numbers = All_Rows(c, "autogenno"), copies = All_Rows(c, "b_mastdel");

    test::Box_Answers boxes;
    ASSERT_TRUE(Upgrade_Year_Database(c));
    EXPECT_EQ(Tables_Without_Primary_Key(c), QStringList());
    EXPECT_EQ(All_Rows(c, "a_mast"), bills);
    EXPECT_EQ(All_Rows(c, "autogenno"), numbers);
    EXPECT_EQ(All_Rows(c, "b_mastdel"), copies);
    EXPECT_EQ(c.scalar("SELECT GROUP_CONCAT(BILL_NO ORDER BY id) FROM a_mast").toString(), "S1,S1,S2");
    EXPECT_EQ(c.scalar("SELECT GROUP_CONCAT(temp_srno ORDER BY id) FROM autogenno").toString(), "3,5");
    c.exec("INSERT INTO a_mast (Autotrno) VALUES ('19S0000003')");
    EXPECT_EQ(c.scalar("SELECT id FROM a_mast WHERE Autotrno = '19S0000003'").toInt(), 4);
    EXPECT_NO_THROW(c.exec("INSERT INTO b_mastdel SELECT * FROM b_mast"));

    const QMap<QString, QString> after = Layout(c);
    ASSERT_TRUE(Upgrade_Year_Database(c));
    EXPECT_EQ(Layout(c), after) << "a second run changes nothing";
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
    Server_Conn.exec("DROP DATABASE `" + name + "`");

    // The common database's tables as well: the rights list keeps its rows.
    Common_Conn.exec("ALTER TABLE Rights DROP COLUMN id");
    Common_Conn.exec("ALTER TABLE yearlock DROP COLUMN id");
    const QStringList rights = All_Rows(Common_Conn, "Rights");
    ASSERT_TRUE(Upgrade_Common_Database(Common_Conn));
    EXPECT_EQ(Tables_Without_Primary_Key(Common_Conn), QStringList());
    EXPECT_EQ(All_Rows(Common_Conn, "Rights"), rights);
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
}

// Passwords an older version scrambled, in its narrower column: Update
// Database moves each to a salted hash the column holds whole, and the user
// logs in with the same password keyed into the login window; a password
// changed meanwhile is left alone, and an empty one stays empty.
TEST(SchemaUpgrade, ScrambledPasswordsBecomeHashesAndTheirUsersStillLogIn)
{
    test::Use_Test_Databases();
    Common_Conn.exec("DELETE FROM UserPass WHERE autotrno <> 1");
    Common_Conn.exec("ALTER TABLE UserPass MODIFY mPassWord varchar(100) DEFAULT NULL");
    Common_Conn.exec("INSERT INTO UserPass (mUser, mPassWord, Administrator) VALUES ('Clerk', '" + Common_Conn.escape(Encript("Sal 42/b")) + "', 0)");
    Common_Conn.exec("INSERT INTO UserPass (mUser, mPassWord, Administrator) VALUES ('Empty', '', 0)");

    {
        test::Box_Answers boxes;
        EXPECT_TRUE(Upgrade_Common_Database(Common_Conn));
        EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
    }
    EXPECT_EQ(Common_Conn.scalar("SELECT CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE()"
                                 " AND TABLE_NAME = 'userpass' AND COLUMN_NAME = 'mPassWord'").toInt(), 128);
    const QString stored = Common_Conn.scalar("SELECT mPassWord FROM UserPass WHERE mUser = 'Clerk'").toString();
    EXPECT_FALSE(Is_Scrambled_Password(stored)) << stored.toStdString();
    EXPECT_NE(stored, Encript("Sal 42/b"));
    EXPECT_TRUE(Password_Matches(stored, "Sal 42/b"));
    EXPECT_EQ(Common_Conn.scalar("SELECT mPassWord FROM UserPass WHERE mUser = 'Empty'").toString(), "");
    EXPECT_TRUE(Common_Conn.scalar("SELECT mPassWord FROM UserPass WHERE autotrno = 1").isNull());

    // A second run finds nothing to move.
    {
        test::Box_Answers boxes;
        EXPECT_TRUE(Upgrade_Common_Database(Common_Conn));
    }
    EXPECT_EQ(Common_Conn.scalar("SELECT mPassWord FROM UserPass WHERE mUser = 'Clerk'").toString(), stored);

    const auto Log_In = [](const QString &name, const QString &password, const QString &refusal) {
        Open_Main_Window = nullptr;
        frmLogin login;
        login.show();
        QApplication::setActiveWindow(&login);
        login.txtUserName->setFocus();
        test::Keyboard kb;
        kb.key(Qt::Key_A, Qt::ControlModifier).type(name).enter().type(password).enter().key(Qt::Key_Space);
        if (!refusal.isEmpty())
            kb.answer(refusal);
        EXPECT_TRUE(kb.run());
        const bool opened = login.Main_Window_Opened();
        login.close();
        return std::make_pair(opened, kb.boxes());
    };
    const auto wrong = Log_In("Clerk", "Sal 42/c", "Wrong Password");
    EXPECT_FALSE(wrong.first);
    EXPECT_EQ(wrong.second, QStringList{"Sorry !!! Wrong Password...Try Again"});
    const auto right = Log_In("Clerk", "Sal 42/b", QString());
    EXPECT_TRUE(right.first) << right.second.join(" | ").toStdString();
    EXPECT_TRUE(right.second.isEmpty()) << right.second.join(" | ").toStdString();
    EXPECT_EQ(User_Name, "Clerk");

    Common_Conn.exec("DELETE FROM UserPass WHERE autotrno <> 1");
    Common_Conn.exec("DELETE FROM ParaRights");
}

#include "maintenance/YearEnd.h"

#include "company/years.h"
#include "maintenance/rebuild.h"
#include "maintenance_fixture.h"
#include "support/chooseryear.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>

namespace {

using maintenancetest::Books;

class Year_End : public Books {
protected:
    void SetUp() override
    {
        Books::SetUp();
        for (const char *table : {"PARA", "BillSrNo", "ItemMaster", "UnitMast", "itemgroupmaster", "EntryType", "LengthRangeMaster"})
            Year_Conn.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        next = Next_Year_Of_Open_Year();
        Server_Conn.exec("DROP DATABASE IF EXISTS `" + next.database + "`");
        Common_Conn.exec("DELETE FROM myyear WHERE cauto = 1 AND myear = 2020");
        Common_Conn.exec("DELETE FROM yearlock WHERE comp_code = 1 AND myear = 2020");
    }

    // A group of the common database with the balance-sheet flag given.
    static int Group(int balFlag)
    {
        return Common_Conn.scalar(QString("SELECT MIN(Autotrno) FROM category WHERE BalFlag = %1").arg(balFlag)).toInt();
    }
    static void Group_Of(std::initializer_list<int> ledgers, int balFlag)
    {
        for (int id : ledgers)
            Year_Conn.exec(QString("UPDATE Master SET CT_CODE = %1 WHERE Autotrno = %2").arg(Group(balFlag)).arg(id));
    }
    // The worked books rebuilt, their groups, parameters, a series, items and a unit.
    static void Worked_Year()
    {
        Worked_Books();
        Posting_Rebuild_Setup setup = Open_Year_Rebuild_Setup();
        Rebuild_Postings(Year_Conn, setup);
        Group_Of({10, 20}, 6);
        Group_Of({40, 41, 42, 43, 51, 52, 60}, 5);
        Group_Of({30}, 2);
        Group_Of({50}, 4);
        Group_Of({70}, 1);
        Year_Conn.exec("INSERT INTO PARA (fd_type, NAME, DB_ACC, CAP_PER, Amount) VALUES ('A', 'OPENING STOCK', NULL, NULL, 50000),"
                       " ('B', 'CLOSING STOCK', NULL, NULL, 84000), ('C', 'Trading Profit', NULL, NULL, 1234),"
                       " ('D', 'P & L', 70, NULL, 567), ('E', 'CAPITAL A/C', 20, 100, 700)");
        Year_Conn.exec("INSERT INTO BillSrNo (id, srno, ac_code, LastNo) VALUES (1, 'A', 30, 41)");
        Year_Conn.exec("INSERT INTO ItemMaster (Autotrno, ItemCode, ItemDesc, OpRate, OpQty, OpValue, ClQty, ClValue) VALUES"
                       " (1, '6''x2''', 'Plank six by two', 500, 10, 5000, 3, 1500), (2, 'TEAK', 'Teak logs', 900, 4, 3600, 4, 3600)");
        Year_Conn.exec("INSERT INTO UnitMast (Autotrno, Code, Name) VALUES (1, 'NOS', 'Numbers')");
    }
    db::Connection &Next_Db()
    {
        if (!nextConn.isOpen())
            nextConn.open(test::Server_Params(next.database));
        return nextConn;
    }
    QVariant Next_Value(const QString &sql) { return Next_Db().scalar(sql); }
    QStringList Next_Rows(const QString &sql)
    {
        QStringList out;
        db::Recordset rs = Next_Db().execute(sql);
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            out << db::Recordset::toText(rs.value(0));
        return out;
    }
    static QStringList Prompts(const test::Box_Answers &b)
    {
        QStringList out;
        for (const Msg_Box_Call &c : b.calls())
            out << c.prompt;
        return out;
    }
    // Runs the window's OK with every box ticked (the first through its caption).
    QVector<int> Run_All(YearEnd &w)
    {
        QVector<int> progress;
        const QMetaObject::Connection watch =
            QObject::connect(w.ProgressBar2, &QProgressBar::valueChanged, [&](int v) { progress << v; });
        w.Caption_Click(w.Label1);
        for (QCheckBox *box : {w.BillChk, w.ItemChk, w.ParaChk, w.chkMaster})
            box->setChecked(true);
        w.Command2_Click();
        QObject::disconnect(watch);
        return progress;
    }

    Next_Year next;
    db::Connection nextConn;
};

TEST_F(Year_End, TheWorkedYearIsCarriedIntoANewDatabaseMadeFromItsOwnTables)
{
    Worked_Year();
    YearEnd w;
    w.Form_Load();
    EXPECT_EQ(w.Label2->text(), "No");
    w.Command2_Click();
    EXPECT_EQ(boxes.lastPrompt(), "No Selection ...Please Select Option...");
    EXPECT_FALSE(Database_On_Server(next.database));

    boxes.clear();
    const QVector<int> progress = Run_All(w);
    EXPECT_EQ(w.Label2->text(), "Yes");
    EXPECT_EQ(Prompts(boxes), QStringList({"Are you Sure To Run Year-End Procedure.???", "Company For Year 2020 is Crated",
                                           "Year-End Completed..."}));
    EXPECT_EQ(boxes.calls()[0].style, int(vbYesNo + vbQuestion));
    EXPECT_EQ(progress, QVector<int>({20, 35, 45, 55, 60, 75, 85, 100}));
    EXPECT_EQ(next.database, "D0012020" + test::Suffix());
    EXPECT_EQ(Common_Conn.scalar("SELECT COUNT(*) FROM myyear WHERE cauto = 1 AND myear = 2020").toInt(), 1);

    // Every table of the year, those carried into filled, the others empty;
    // the job locks every year is made with.
    QStringList open;
    db::Recordset rs = Year_Conn.execute("SHOW TABLES");
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        open << db::Recordset::toText(rs.value(0)).toLower();
    EXPECT_EQ(Next_Rows("SHOW TABLES"), open);
    for (const char *table : {"mast_tra", "mast_trm", "b_mast", "Inv_Mast", "Pur_Mast", "ENTRYTABLE"})
        EXPECT_EQ(Next_Value(QString("SELECT COUNT(*) FROM %1").arg(table)).toInt(), 0) << table;
    EXPECT_EQ(Next_Value("SELECT COUNT(*) FROM locktable").toInt(), 14);

    EXPECT_EQ(Next_Rows("SELECT CONCAT_WS('/', Autotrno, OP_BAL, CL_BAL) FROM Master ORDER BY Autotrno"),
              QStringList({"10/56900/56900", "20/6800/6800", "30/0/0", "40/-900/-900", "41/-900/-900", "42/450/450", "43/450/450",
                           "50/0/0", "51/-59/-59", "52/0/0", "60/-4341/-4341", "70/0/0"}));
    EXPECT_EQ(Next_Rows("SELECT CONCAT_WS('/', Autotrno, bill_amt, rec_amt, op_flag, purcflag) FROM a_mast ORDER BY Autotrno"),
              QStringList({"19I0000001002/1500/0/1/1", "19OP000001/3000/0/1/0", "19P0000005/2841/0/1/1", "19S0000012/3800/0/1/0"}));
    EXPECT_EQ(Next_Rows("SELECT CONCAT_WS('/', fd_type, IFNULL(Amount,'-'), IFNULL(CAP_PER,'-')) FROM PARA ORDER BY autono"),
              QStringList({"A/84000/-", "B/84000/-", "C/1234/-", "D/567/-", "E/-/100"}));
    EXPECT_EQ(Next_Value("SELECT CONCAT(LastNo, '/', ac_code) FROM BillSrNo WHERE srno = 'A'").toString(), "0/30");
    EXPECT_EQ(Next_Rows("SELECT CONCAT_WS('/', ItemCode, OpQty, OpValue, ClQty) FROM ItemMaster ORDER BY Autotrno"),
              QStringList({"6'x2'/10/5000/3", "TEAK/4/3600/4"}));
    EXPECT_EQ(Next_Value("SELECT Name FROM UnitMast WHERE Code = 'NOS'").toString(), "Numbers");

    // Run again: the year is not recorded twice and nothing doubles.
    boxes.clear();
    w.Command2_Click();
    EXPECT_EQ(Prompts(boxes), QStringList({"Are you Sure To Run Year-End Procedure.???", "Year-End Completed..."}));
    EXPECT_EQ(Common_Conn.scalar("SELECT COUNT(*) FROM myyear WHERE cauto = 1 AND myear = 2020").toInt(), 1);
    EXPECT_EQ(Next_Value("SELECT COUNT(*) FROM a_mast").toInt(), 4);
    EXPECT_EQ(Next_Value("SELECT CONCAT(OP_BAL, '/', CL_BAL) FROM Master WHERE Autotrno = 10").toString(), "56900/56900");
    w.grab().save("/tmp/velmora_yearend_done.png");
}

TEST_F(Year_End, ALaterRunMergesIntoWhatTheNextYearHasDoneMeanwhile)
{
    Worked_Year();
    Ledger(80, 0, 1200, "SAFE");    // an asset closing at 1200
    Ledger(81, 0, 900, "COMMISSION"); // an income
    Ledger(77, 0, 500, "L77");
    Group_Of({80}, 6);
    Group_Of({81, 77}, 4);
    Bill("19S0000050", "S-50", 20, 10000, 4000, "0");
    Bill("19S0000051", "S-51", 20, 800, 800, "0");
    {
        YearEnd w;
        w.Form_Load();
        Run_All(w);
    }
    // Meanwhile the next year posted, numbered an account of its own 77,
    // took a receipt of 7000 against the bill carried at 6000, one against a
    // bill that is no longer pending and one against a bill of its own, and
    // renamed its unit, added an item and a series of its own.
    db::Connection &n = Next_Db();
    n.exec("UPDATE Master SET OP_BAL = 0, CL_BAL = 300 WHERE Autotrno = 80");
    n.exec("UPDATE Master SET OP_BAL = 0, CL_BAL = 250 WHERE Autotrno = 81");
    n.exec("UPDATE Master SET AC_Code = 'OTHER', CL_BAL = 42 WHERE Autotrno = 77");
    n.exec("INSERT INTO a_mast (Autotrno, bill_no, party, bill_amt, rec_amt, op_flag) VALUES ('20S0000001', 'S-1', 20, 100, 0, 0)");
    n.exec("INSERT INTO b_mast (Autotrno, trsubtrno, bautotrno, bill_no, plflag, party, rec_amt, kapatamt, tdsamt, tr_date, EntryType)"
           " VALUES ('20A0000001', '20A0000001001', '19S0000050', 'S-50', 'P', 20, 7000, 5, 10, '2020-04-10', 'C'),"
           " ('20A0000002', '20A0000002001', '19S0000051', 'S-51', 'P', 20, 100, 0, 0, '2020-04-11', 'C'),"
           " ('20A0000003', '20A0000003001', '20S0000001', 'S-1', 'P', 20, 60, 0, 0, '2020-04-12', 'C')");
    n.exec("UPDATE UnitMast SET Name = 'Pieces' WHERE Code = 'NOS'");
    n.exec("UPDATE BillSrNo SET LastNo = 7, ac_code = 99 WHERE srno = 'A'");
    n.exec("UPDATE ItemMaster SET ItemDesc = 'Old teak', OpRate = 1, ClQty = 99 WHERE ItemCode = 'TEAK'");
    n.exec("DELETE FROM ItemMaster WHERE ItemCode = '6''x2'''");
    Year_Conn.exec("INSERT INTO BillSrNo (id, srno, ac_code, LastNo) VALUES (2, 'B', 30, 12)");
    Year_Conn.exec("INSERT INTO UnitMast (Autotrno, Code, Name) VALUES (2, 'CFT', 'Cubic feet')");

    boxes.clear();
    YearEnd w;
    w.Form_Load();
    Run_All(w);
    EXPECT_EQ(boxes.lastPrompt(), "Year-End Completed...");
    // A balance-sheet account opens at its closing and keeps what the next
    // year posted; an income account keeps only that; the account whose
    // number the next year gave away is named and left alone.
    EXPECT_EQ(Next_Value("SELECT CONCAT(OP_BAL, '/', CL_BAL) FROM Master WHERE Autotrno = 80").toString(), "1200/1500");
    EXPECT_EQ(Next_Value("SELECT CONCAT(OP_BAL, '/', CL_BAL) FROM Master WHERE Autotrno = 81").toString(), "0/250");
    EXPECT_EQ(Next_Value("SELECT CONCAT(AC_Code, '/', OP_BAL, '/', CL_BAL) FROM Master WHERE Autotrno = 77").toString(), "OTHER/0/42");
    QStringList prompts = Prompts(boxes);
    EXPECT_TRUE(prompts.filter("77: L77 in this year, OTHER in 2020").size() == 1) << prompts.join(" | ").toStdString();
    // The receipt is cut to what was carried, the stale one goes, the next
    // year's own is left; both changes are listed.
    EXPECT_EQ(Next_Rows("SELECT CONCAT_WS('/', Autotrno, rec_amt, kapatamt, tdsamt) FROM b_mast ORDER BY Autotrno"),
              QStringList({"20A0000001/6000/0/0", "20A0000003/60/0/0"}));
    EXPECT_EQ(Next_Rows("SELECT CONCAT_WS('/', Autotrno, bill_amt, rec_amt, op_flag) FROM a_mast WHERE Autotrno IN ('19S0000050', '20S0000001')"
                        " ORDER BY Autotrno"),
              QStringList({"19S0000050/6000/6000/1", "20S0000001/100/0/0"}));
    EXPECT_EQ(prompts.filter("20A0000001 on bill S-50 (19S0000050): 7015.00 cut to 6000.00").size(), 1) << prompts.join(" | ").toStdString();
    EXPECT_EQ(prompts.filter("20A0000002 on bill S-51 (19S0000051): 100.00 removed").size(), 1);
    // Items and masters merge by their codes.
    EXPECT_EQ(Next_Rows("SELECT CONCAT_WS('/', ItemCode, ItemDesc, OpRate, ClQty) FROM ItemMaster ORDER BY ItemCode"),
              QStringList({"6'x2'/Plank six by two/500/3", "TEAK/Teak logs/900/99"}));
    EXPECT_EQ(Next_Rows("SELECT CONCAT_WS('/', Code, Name) FROM UnitMast ORDER BY Code"), QStringList({"CFT/Cubic feet", "NOS/Numbers"}));
    EXPECT_EQ(Next_Rows("SELECT CONCAT_WS('/', srno, LastNo, ac_code) FROM BillSrNo ORDER BY srno"), QStringList({"A/7/30", "B/0/30"}));

    EXPECT_EQ(Closing_Status(2020, 17, 240), "Transferring Last Year Closing as Opening to 2020...\r\n17 / 240");
}

TEST_F(Year_End, AFailureWhileTheTablesAreMadeRecordsNoYearAndTheNextRunCompletes)
{
    Worked_Year();
    int tables = 0;
    EXPECT_THROW(Make_Next_Year(next,
                                [&](const QString &text) {
                                    if (text.startsWith("Creating Tables...") && ++tables == 30)
                                        throw std::runtime_error("the connection to the server was lost");
                                }),
                 std::runtime_error);
    EXPECT_EQ(Common_Conn.scalar("SELECT COUNT(*) FROM myyear WHERE cauto = 1 AND myear = 2020").toInt(), 0) << "no year to open";

    YearEnd w;
    w.Form_Load();
    Run_All(w);
    EXPECT_EQ(boxes.lastPrompt(), "Year-End Completed...");
    EXPECT_EQ(Common_Conn.scalar("SELECT COUNT(*) FROM myyear WHERE cauto = 1 AND myear = 2020").toInt(), 1);
    EXPECT_EQ(Next_Value("SELECT CL_BAL FROM Master WHERE Autotrno = 10").toDouble(), 56900);
}

TEST_F(Year_End, ACarryThatFailsCarriesNothingAndSaysWhere)
{
    Worked_Year();
    {
        YearEnd w;
        w.Form_Load();
        Run_All(w);
    }
    // The next year has given the number of an item to one of its own.
    Next_Db().exec("DELETE FROM ItemMaster WHERE ItemCode = 'TEAK'");
    Next_Db().exec("UPDATE ItemMaster SET ItemCode = 'SAL', Autotrno = 2 WHERE Autotrno = 1");
    Next_Db().exec("UPDATE Master SET CL_BAL = 111 WHERE Autotrno = 10");
    Year_Conn.exec("UPDATE Master SET CL_BAL = 99999 WHERE Autotrno = 10");
    boxes.clear();
    YearEnd w;
    w.Form_Load();
    Run_All(w);
    EXPECT_TRUE(boxes.lastPrompt().startsWith("The Year-End stopped while carrying the items:")) << boxes.lastPrompt().toStdString();
    EXPECT_TRUE(boxes.lastPrompt().contains("Nothing has been carried into 2020"));
    EXPECT_EQ(Next_Value("SELECT CONCAT(OP_BAL, '/', CL_BAL) FROM Master WHERE Autotrno = 10").toString(), "56900/111")
        << "the balances carried before the failure are rolled back";
}

TEST_F(Year_End, TheRegistersAndTheParameterRowsStopWhatTheyMust)
{
    Worked_Year();
    Year_Conn.exec("INSERT INTO ENTRYTABLE (MUSER, form) VALUES ('OTHER', 'TRANSACTION')");
    YearEnd w;
    w.Form_Load();
    Run_All(w);
    EXPECT_EQ(Prompts(boxes), QStringList({"Other Users Exists in Entry....Let them Finish !!!!"}));
    EXPECT_FALSE(Database_On_Server(next.database));
    Year_Conn.exec("DELETE FROM ENTRYTABLE");

    // Someone at work in the next year: the year is made, nothing carried.
    ASSERT_TRUE(Make_Next_Year(next));
    Next_Db().exec("INSERT INTO ENTRYTABLE (MUSER, form) VALUES ('OTHER', 'TRANSACTION')");
    boxes.clear();
    w.Command2_Click();
    EXPECT_EQ(Prompts(boxes), QStringList({"Are you Sure To Run Year-End Procedure.???", "Other Users Exists in Entry....Let them Finish !!!!"}));
    EXPECT_EQ(Next_Value("SELECT COUNT(*) FROM Master").toInt(), 0);
    Next_Db().exec("DELETE FROM ENTRYTABLE");

    // One parameter row cannot give the next year its opening stock.
    Year_Conn.exec("DELETE FROM PARA WHERE fd_type <> 'A'");
    Next_Db().exec("INSERT INTO PARA (fd_type, NAME, Amount) VALUES ('A', 'OPENING STOCK', 1)");
    boxes.clear();
    w.Command2_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Year-End Completed...");
    EXPECT_EQ(Prompts(boxes).filter("The parameters were not carried").size(), 1);
    EXPECT_EQ(Next_Rows("SELECT CONCAT(fd_type, '/', Amount) FROM PARA"), QStringList({"A/1"}));
    EXPECT_EQ(Next_Value("SELECT CL_BAL FROM Master WHERE Autotrno = 10").toDouble(), 56900) << "the rest is carried";
}

// A year the chooser made and opened, with an account kept as the ledger
// master keeps it, carried into the next year; that year then opens as the
// chooser opens a year, with its system rows and the carried balance.
TEST(Year_End_Of_A_Chooser_Year, TheNextYearIsRecordedWholeAndOpens)
{
    const qint64 company = 9;
    test::Box_Answers boxes;
    test::Open_Chooser_Year(company, 2033);
    Common_Conn.exec("DELETE FROM mycomp WHERE AutoTrNo = 9");
    Common_Conn.exec("INSERT INTO mycomp (AutoTrNo, Ac_Name, KapatStyle, TdsStyle, Editing) VALUES (9, 'Chooser Timber', 'M', 'Y', 0)");
    const qint32 row = Common_Conn.scalar("SELECT autotrno FROM myyear WHERE cauto = 9 AND myear = 2033").toInt();
    ASSERT_TRUE(Open_Year(company, row)) << boxes.lastPrompt().toStdString();
    const int assets = Common_Conn.scalar("SELECT MIN(Autotrno) FROM category WHERE BalFlag = 6").toInt();
    Year_Conn.exec(QString("INSERT INTO Master (Autotrno, AC_Code, AC_NAME, CT_CODE, OP_BAL, CL_BAL) VALUES (501, 'HDFC', 'HDFC Bank', %1, 100, 250)")
                       .arg(assets));

    const Next_Year next = Next_Year_Of_Open_Year();
    EXPECT_EQ(next.startYear, 2034);
    Server_Conn.exec("DROP DATABASE IF EXISTS `" + next.database + "`");
    Common_Conn.exec("DELETE FROM myyear WHERE cauto = 9 AND myear = 2034");
    Common_Conn.exec("DELETE FROM yearlock WHERE comp_code = 9 AND myear = 2034");
    ASSERT_TRUE(Make_Next_Year(next));
    {
        db::Connection nextConn;
        nextConn.open(test::Server_Params(next.database));
        Year_End_Choice choice;
        choice.balances = true;
        Carry_Forward(nextConn, next, choice);
    }

    const qint32 nextRow = Common_Conn.scalar("SELECT autotrno FROM myyear WHERE cauto = 9 AND myear = 2034").toInt();
    ASSERT_GT(nextRow, 0);
    ASSERT_TRUE(Open_Year(company, nextRow)) << boxes.lastPrompt().toStdString();
    EXPECT_EQ(Year_Db_Name, next.database);
    EXPECT_EQ(Year_Start_Date, "01/04/2034");
    EXPECT_EQ(Year_Conn.scalar("SELECT COUNT(*) FROM locktable").toInt(), 14);
    EXPECT_DOUBLE_EQ(Year_Conn.scalar("SELECT OP_BAL FROM Master WHERE Autotrno = 501").toDouble(), 250);
}

} // namespace

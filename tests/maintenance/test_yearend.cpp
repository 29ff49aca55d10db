#include "maintenance/YearEnd.h"

#include "company/years.h"
#include "core/action.h"
#include "core/rounding.h"
#include "live_books.h"
#include "keyed_documents.h"
#include "maintenance/rebuild.h"
#include "mainwin/menutree.h"
#include "masters/FrmComMas.h"
#include "masters/frmItemMaster.h"
#include "masters/request.h"
#include "platform/datepicker.h"
#include "platform/maskdate.h"
#include "platform/report/quantity.h"
#include "maintenance_fixture.h"
#include "core/settings.h"
#include "support/netproxy.h"
#include "maintenance/measurechange.h"
#include "mainwin/upgrade.h"
#include "../reports/stock_ledger_print.h"
#include "../reports/viewer_capture.h"
#include "reports/finals/FinalRep.h"
#include "reports/finals/FrmPara.h"
#include "reports/finals/finalaccounts.h"
#include "reports/finals/finalprints.h"
#include "reports/finals/parameters.h"
#include "reports/registers/registers.h"
#include "reports/trading/FrmReport.h"
#include "reports/trading/tradingdocs.h"
#include "reports/trading/tradingfills.h"
#include "reports/trading/workbooks.h"
#include "schema/create.h"
#include "schema/unitmeasures.h"
#include "viewer/catalogue.h"
#include "support/bookyear.h"
#include "support/chooseryear.h"
#include "support/keyboard.h"
#include "support/keyedyear.h"
#include "support/workbookreader.h"
#include "vouchers/FrmTransnew.h"
#include "vouchers/lines.h"
#include "viewer/instances.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QTableWidget>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <chrono>
#include <future>

namespace {

using maintenancetest::Books;

class Year_End : public Books {
protected:
    void SetUp() override
    {
        Books::SetUp();
        for (const char *table : {"PARA", "BillSrNo", "ItemMaster", "UnitMast", "itemgroupmaster", "EntryType", "LengthRangeMaster"})
            Year_Conn.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        // The worked books keep no profit and loss ledger: their result is
        // not moved (the years below that keep one say where it goes).
        Pl_Ledger_Id = 0;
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
                       " ('D', 'P & L', 70, NULL, 567), ('E', 'CAPITAL A/C', NULL, 100, 700)");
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
    // The worked books were keyed out of balance: the year end says so.
    const QString outOfBalance = "The opening balances of 2020 do not agree: the debit side exceeds the credit side by 142400.00.\r\n"
                                 "The trial balance shows it as \"Difference in Opening Balances\".";
    EXPECT_EQ(Prompts(boxes), QStringList({"Are you Sure To Run Year-End Procedure.???", "Company For Year 2020 is Crated",
                                           outOfBalance, "Year-End Completed..."}));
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
    EXPECT_EQ(Prompts(boxes), QStringList({"Are you Sure To Run Year-End Procedure.???", outOfBalance, "Year-End Completed..."}));
    EXPECT_EQ(Common_Conn.scalar("SELECT COUNT(*) FROM myyear WHERE cauto = 1 AND myear = 2020").toInt(), 1);
    EXPECT_EQ(Next_Value("SELECT COUNT(*) FROM a_mast").toInt(), 4);
    EXPECT_EQ(Next_Value("SELECT CONCAT(OP_BAL, '/', CL_BAL) FROM Master WHERE Autotrno = 10").toString(), "56900/56900");
    // The finished window still paints; its picture goes with the test's own folder.
    const QTemporaryDir shots;
    ASSERT_TRUE(shots.isValid());
    EXPECT_TRUE(w.grab().save(shots.filePath(QStringLiteral("done.png"))));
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

// Each unit reaches the next year with what it measures, the firm's own
// choice as well as a proposed one. A later run brings a unit new to the
// next year with the open year's measure, and leaves a unit the next year
// has with its own, whatever the open year's says by then: its lines there
// were keyed in it.
TEST_F(Year_End, UnitsCarryWhatTheyMeasure)
{
    Worked_Year();
    Year_Conn.exec("INSERT INTO UnitMast (Autotrno, Code, Name) VALUES (2, 'Cb.Ft', 'Cubic Feet')");
    Year_Conn.exec("INSERT INTO UnitMast (Autotrno, Code, Name, Measure) VALUES (3, 'GDI', 'Gaddi', 'CMT')");
    {
        YearEnd w;
        w.Form_Load();
        Run_All(w);
    }
    EXPECT_EQ(Next_Rows("SELECT CONCAT_WS('/', Code, Name, Measure) FROM UnitMast ORDER BY Autotrno"),
              QStringList({"NOS/Numbers/PIECES", "Cb.Ft/Cubic Feet/CFT", "GDI/Gaddi/CMT"}));

    Next_Db().exec("UPDATE UnitMast SET Measure = 'KEYED' WHERE Code = 'GDI'");
    Year_Conn.exec("UPDATE UnitMast SET Measure = 'CFT' WHERE Code = 'GDI'");
    Year_Conn.exec("INSERT INTO UnitMast (Autotrno, Code, Name, Measure) VALUES (4, 'BDL', 'Bundle', 'PIECES')");
    boxes.clear();
    YearEnd w;
    w.Form_Load();
    Run_All(w);
    EXPECT_EQ(boxes.lastPrompt(), "Year-End Completed...");
    EXPECT_EQ(Next_Rows("SELECT CONCAT_WS('/', Code, Measure) FROM UnitMast ORDER BY Autotrno"),
              QStringList({"NOS/PIECES", "Cb.Ft/CFT", "GDI/KEYED", "BDL/PIECES"}));
}

// The next year's firm says its unit of logs measures cubic metres and its
// gaddi cubic feet. A later year end opens the logs' 35.315 cubic feet as
// the 1.000 cubic metre they are, at their value; it carries nothing into
// the gaddi's new measure, naming the item, its unit and both measures.
TEST_F(Year_End, ALaterYearEndConvertsBetweenTheVolumesAndRefusesAnyOtherChangeOfMeasure)
{
    Worked_Year();
    Year_Conn.exec("INSERT INTO UnitMast (Autotrno, Code, Name, Measure) VALUES (2, 'CFT', 'Cubic Feet', 'CFT'),"
                   " (3, 'GDI', 'Gaddi', 'KEYED')");
    Year_Conn.exec("INSERT INTO ItemMaster (Autotrno, ItemCode, ItemDesc, UnitAuto, StkReq, OpQty, OpValue) VALUES"
                   " (3, 'LOGS', 'Sal logs', 2, 1, 35.315, 20000), (4, 'GAD', 'Gaddi of sizes', 3, 1, 10, 1000)");
    {
        YearEnd w;
        w.Form_Load();
        Run_All(w);
    }
    const QString carried = "SELECT CONCAT_WS('/', ItemCode, ROUND(OpQty, 3), ROUND(OpValue, 2)) FROM ItemMaster WHERE ItemCode IN ('LOGS', 'GAD')"
                            " ORDER BY ItemCode";
    ASSERT_EQ(Next_Rows(carried), QStringList({"GAD/10.000/1000.00", "LOGS/35.315/20000.00"})) << Prompts(boxes).join(" | ").toStdString();

    Next_Db().exec("UPDATE UnitMast SET Measure = 'CMT' WHERE Code = 'CFT'");
    Next_Db().exec("UPDATE ItemMaster SET OpQty = 0, OpValue = 0");
    boxes.clear();
    {
        YearEnd w;
        w.Form_Load();
        Run_All(w);
    }
    EXPECT_EQ(boxes.lastPrompt(), "Year-End Completed...");
    EXPECT_EQ(Next_Rows(carried), QStringList({"GAD/10.000/1000.00", "LOGS/1.000/20000.00"})) << "not 35.315 cubic metres";

    Next_Db().exec("UPDATE UnitMast SET Measure = 'CFT' WHERE Code = 'GDI'");
    Next_Db().exec("UPDATE ItemMaster SET OpQty = 0, OpValue = 0");
    boxes.clear();
    {
        YearEnd w;
        w.Form_Load();
        Run_All(w);
    }
    EXPECT_EQ(Prompts(boxes).filter("GAD (GDI, As Keyed in this year, Cubic Feet in 2020)").size(), 1) << Prompts(boxes).join(" | ").toStdString();
    EXPECT_EQ(Next_Rows(carried), QStringList({"GAD/0.000/0.00", "LOGS/0.000/0.00"})) << "nothing carried";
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

// The carry's COMMIT reaches the server and only its answer is lost: the
// carry's mark, read once connected again, tells it stored, and the clerk
// is told so, never that nothing has been carried.
TEST_F(Year_End, ACarryWhoseCommitAnswerIsLostIsToldStored)
{
    Worked_Year();
    {
        YearEnd w;
        w.Form_Load();
        Run_All(w);
    }
    Year_Conn.exec("UPDATE Master SET CL_BAL = 61234 WHERE Autotrno = 10");
    boxes.clear();
    test::Server_Proxy network(test::Server_Params().port.toUShort());
    const QString port = MySql_Port;
    MySql_Port = network.port(); // the next year's connection of the window runs through it
    network.cutAfter("COMMIT");
    network.onlyAfter("SET token = ");
    {
        YearEnd w;
        w.Form_Load();
        Run_All(w);
    }
    MySql_Port = port;
    EXPECT_TRUE(network.cut()) << "the answer to the carry's COMMIT was lost";
    const QStringList told = Prompts(boxes);
    EXPECT_TRUE(told.filter("Nothing has been carried").isEmpty()) << told.join(" | ").toStdString();
    EXPECT_EQ(told.filter("All its work is stored").size(), 1) << told.join(" | ").toStdString();
    EXPECT_EQ(told.filter("carrying the year end into 2020").size(), 1) << told.join(" | ").toStdString();
    EXPECT_EQ(Next_Value("SELECT OP_BAL FROM Master WHERE Autotrno = 10").toDouble(), 61234) << "carried";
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

// The items' stock through the year end: each stock item opens the next
// year at the closing the stock summary gives for the open year, in the
// item's unit and at cost (the item's rate is only the basis its rate is
// quoted per); a later run carries it again.
TEST_F(Year_End, EachStockItemOpensTheNextYearAtItsClosingStock)
{
    Year_Conn.exec("INSERT INTO UnitMast (Autotrno, Code, Name) VALUES (1, 'CFT', 'Cubic Feet'), (2, 'NOS', 'Numbers')");
    // Sawn wood kept in CFT (its opening row never kept its running
    // closing), boxes counted in numbers, wood keyed without opening or
    // rate, and an item that keeps no stock.
    Year_Conn.exec("INSERT INTO ItemMaster (Autotrno, ItemCode, ItemDesc, UnitAuto, StkReq, OpRate, OpQty, OpValue, ClQty, ClValue) VALUES"
                   " (101, 'SGS', 'Sal sizes', 1, 1, 1000, 100, 100000, NULL, NULL), (102, 'BOX', 'Packing boxes', 2, 1, 50, 10, 500, 10, 500),"
                   " (103, 'NORATE', 'Unrated logs', 1, 1, NULL, NULL, NULL, NULL, NULL), (104, 'NAILS', 'Nails', 2, 0, 5, 7, 35, 7, 35)");
    const auto bill = [](const char *kind, int id, const char *date) {
        Year_Conn.exec(QString("INSERT INTO %1_Mast (Autotrno, BillNo, BillDate) VALUES (%2, '%2', '%3')").arg(kind).arg(id).arg(date));
    };
    const auto line = [](const char *kind, int bill, int item, double qty, const char *cft, double amount) {
        const QString volume = cft ? QString(", CFT) VALUES (%1, %2, %3, %4, %5)").arg(bill).arg(item).arg(qty).arg(amount).arg(cft)
                                   : QString(") VALUES (%1, %2, %3, %4)").arg(bill).arg(item).arg(qty).arg(amount);
        Year_Conn.exec(QString("INSERT INTO %1_Sub (MainAuto, ItemAuto, Qty, Amount").arg(kind) + volume);
    };
    bill("Pur", 901, "2019-05-10");
    line("Pur", 901, 101, 20, nullptr, 20000); // 20 CFT, a line without a volume
    line("Pur", 901, 102, 5, "7.5", 250);   // counted: 5 boxes
    line("Pur", 901, 103, 4.5, nullptr, 0);
    line("Pur", 901, 104, 100, "0", 500);
    bill("Inv", 902, "2019-11-02");
    line("Inv", 902, 101, 30, "115", 138000);
    line("Inv", 902, 102, 3, "0", 240);
    bill("Inv", 903, "2020-04-02");         // after the year's last day
    line("Inv", 903, 101, 1, "3", 3600);
    bill("Cr", 904, "2020-01-15");
    line("Cr", 904, 101, 2, nullptr, 2400);
    bill("Db", 905, "2020-02-20");
    line("Db", 905, 101, 1, nullptr, 1000);

    // The open year's stock summary closes SGS at 100 + 20 + 2 - 115 - 1.
    Fill_Item_Summary(Year_Conn, "ws", "B", QDate(2019, 4, 1), QDate(2020, 3, 31), true);
    QStringList closing;
    db::Recordset rs = Year_Conn.execute(Item_Summary_Rows_Sql("ws") + " ORDER BY Autotrno");
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        closing << db::Recordset::toText(rs.value("ItemCode")) + '/'
                       + QString::number(rs.value("OpQty").toDouble() + rs.value("PurQty").toDouble() + rs.value("crQty").toDouble()
                                         - rs.value("sALEQty").toDouble() - rs.value("DbQty").toDouble());
    EXPECT_EQ(closing, QStringList({"SGS/6", "BOX/12", "NORATE/4.5"}));

    const auto carry = [&] {
        Year_End_Choice items;
        items.items = true;
        Carry_Forward(Next_Db(), next, items);
    };
    const QString rows = "SELECT CONCAT_WS('/', ItemCode, OpQty, IFNULL(OpValue, '-'), IFNULL(ClQty, '-'), IFNULL(OpRate, '-'))"
                         " FROM ItemMaster ORDER BY Autotrno";
    ASSERT_TRUE(Make_Next_Year(next));
    carry();
    // SGS at the cost (100000 + 20000 - 1000) / (100 + 20 - 1), BOX at
    // (500 + 250) / (10 + 5), NORATE bought for nothing.
    EXPECT_EQ(Next_Rows(rows), QStringList({"SGS/6/6000/-/1000", "BOX/12/600/10/50", "NORATE/4.5/0/-/-", "NAILS/7/35/7/5"}));

    // The next year's stock summary opens with them.
    Fill_Item_Summary(Next_Db(), "ws", "B", QDate(2020, 4, 1), QDate(2021, 3, 31), true);
    EXPECT_EQ(Next_Rows("SELECT CONCAT_WS('/', ItemCode, OpQty, IFNULL(OpValue, '-')) FROM ItemSummary ORDER BY Autotrno"),
              QStringList({"SGS/6/6000", "BOX/12/600", "NORATE/4.5/0"}));

    // A purchase keyed late into the open year, and a run again: the
    // opening follows it; the next year's rate takes the open year's again,
    // and its running closing stays.
    bill("Pur", 906, "2020-03-31");
    line("Pur", 906, 101, 1.5, nullptr, 1500);
    Next_Db().exec("UPDATE ItemMaster SET OpRate = 1200, ClQty = 4 WHERE ItemCode = 'SGS'");
    Next_Db().exec("UPDATE ItemMaster SET Autotrno = 201 WHERE ItemCode = 'BOX'");
    carry();
    EXPECT_EQ(Next_Rows(rows), QStringList({"SGS/7.5/7500/4/1000", "NORATE/4.5/0/-/-", "NAILS/7/35/7/5", "BOX/12/600/10/50"}));
}

// Stock sold at a margin leaves the year at its cost, never at what it sold
// for: teak of 100 CFT opened at 2,000 and all sold at 2,500 opens the next
// year at nothing, and sal sold in part opens at the year's average cost of
// its opening and purchase, bought by the cubic metre and kept in cubic
// feet.
TEST_F(Year_End, AnItemSoldAtAMarginOpensTheNextYearAtCost)
{
    Year_Conn.exec("INSERT INTO UnitMast (Autotrno, Code, Name) VALUES (1, 'CFT', 'Cubic Feet')");
    Year_Conn.exec("INSERT INTO ItemMaster (Autotrno, ItemCode, ItemDesc, UnitAuto, StkReq, OpRate, OpQty, OpValue) VALUES"
                   " (121, 'TEAK', 'Teak sizes', 1, 1, 2000, 100, 200000), (122, 'SAL', 'Sal sizes', 1, 1, 1500, 100, 150000)");
    Year_Conn.exec("INSERT INTO Pur_Mast (Autotrno, BillNo, BillDate) VALUES (921, 'P-921', '2019-07-01')");
    Year_Conn.exec("INSERT INTO Pur_Sub (MainAuto, ItemAuto, Qty, CFT, Amount) VALUES (921, 122, 10, 2, 107000)");
    Year_Conn.exec("INSERT INTO Inv_Mast (Autotrno, BillNo, BillDate) VALUES (922, 'S-922', '2019-10-01')");
    Year_Conn.exec("INSERT INTO Inv_Sub (MainAuto, ItemAuto, Qty, CFT, Amount) VALUES (922, 121, 20, 100, 250000), (922, 122, 24, 120, 204000)");

    ASSERT_TRUE(Make_Next_Year(next));
    Year_End_Choice items;
    items.items = true;
    const Carry_Notes notes = Carry_Forward(Next_Db(), next, items);
    EXPECT_TRUE(notes.stock.isEmpty()) << notes.stock.join(" | ").toStdString();
    // SAL: 2 cubic metres are 70.6294 CFT; 50.6294 CFT left at
    // (150000 + 107000) / (100 + 70.6294).
    EXPECT_EQ(Next_Rows("SELECT CONCAT_WS('/', ItemCode, OpQty, OpValue) FROM ItemMaster ORDER BY Autotrno"),
              QStringList({"TEAK/0/0", "SAL/50.6294/76257.41"}));
    Fill_Item_Summary(Next_Db(), "ws", "B", QDate(2020, 4, 1), QDate(2021, 3, 31), true);
    EXPECT_EQ(Next_Rows("SELECT CONCAT_WS('/', ItemCode, OpQty, OpValue, ClQty, ClValue) FROM ItemSummary ORDER BY Autotrno"),
              QStringList({"TEAK/0/0/0/0", "SAL/50.6294/76257.41/50.6294/76257.41"}));
}

// The year end against the stock summary with values of the same year: a
// firm's planks (100 pieces worth 50,000 at a rate per piece of 1, 15 sold),
// sawn wood whose purchase (3.5 cubic metres, 123.60145 CFT) comes to a half
// paisa, and an item sold beyond its stock. Each opens the next year at the
// quantity and value the summary closes it with, to the paisa as the
// summary shows it (a server rounding of 1234.565 gives 1234.56); the item
// below nothing is carried and named.
TEST_F(Year_End, TheStockOpensAtTheValuedSummarysClosing)
{
    Worked_Year();
    Year_Conn.exec("INSERT INTO UnitMast (Autotrno, Code, Name) VALUES (2, 'PCS', 'Pieces'), (3, 'CFT', 'Cubic Feet')");
    Year_Conn.exec("INSERT INTO ItemMaster (Autotrno, ItemCode, ItemDesc, UnitAuto, StkReq, OpRate, OpQty, OpValue) VALUES"
                   " (11, 'PLANK', 'Sal planks', 2, 1, 1, 100, 50000), (12, 'SAWN', 'Sawn sizes', 3, 1, 1, 0, 0),"
                   " (13, 'SHORT', 'Short ends', 2, 1, 1, 5, 500)");
    Year_Conn.exec("INSERT INTO Pur_Mast (Autotrno, BillNo, BillDate) VALUES (911, 'P-911', '2019-06-01')");
    Year_Conn.exec("INSERT INTO Pur_Sub (MainAuto, ItemAuto, Qty, CFT, Amount) VALUES (911, 12, 2, 3.5, 1234.565)");
    Year_Conn.exec("INSERT INTO Inv_Mast (Autotrno, BillNo, BillDate) VALUES (912, 'S-912', '2019-09-01')");
    Year_Conn.exec("INSERT INTO Inv_Sub (MainAuto, ItemAuto, Qty, CFT, Amount) VALUES (912, 11, 15, 0, 9750), (912, 13, 8, 0, 960)");

    Register_Trading_Reports();
    Fill_Item_Summary(Year_Conn, Workstation_Key(), "B", QDate(2019, 4, 1), QDate(2020, 3, 31), true);
    report::Report *valued = Bind_Report("ItemStkSummVal");
    ASSERT_TRUE(valued);
    const report::Layout shown = valued->run();
    Shot(shown, "valued-stock-summary");
    QStringList codes, quantities, values;
    for (const report::Page &page : shown.pages) {
        codes << page.texts("ItemCode");
        quantities << page.texts("ClQty");
        values << page.texts("ClValue");
    }
    QStringList summary;
    for (int i = 0; i < codes.size(); ++i)
        summary << codes[i] + '/' + quantities.value(i) + '/' + values.value(i);
    summary.sort();
    EXPECT_EQ(summary, QStringList({"PLANK/85.000/42500.00", "SAWN/123.6015/1234.57", "SHORT/-3.000/-300.00"}));

    YearEnd w;
    w.Form_Load();
    Run_All(w);
    EXPECT_EQ(boxes.lastPrompt(), "Year-End Completed...") << Prompts(boxes).join(" | ").toStdString();
    const QStringList warned = Prompts(boxes).filter("negative stock");
    ASSERT_EQ(warned.size(), 1) << Prompts(boxes).join(" | ").toStdString();
    EXPECT_TRUE(warned[0].contains("open 2020")) << warned[0].toStdString();
    EXPECT_TRUE(warned[0].endsWith("SHORT Short ends: -3.000, value -300.00")) << warned[0].toStdString();
    EXPECT_FALSE(warned[0].contains("PLANK"));
    // Each opening carried, its quantity printed as the summary prints it,
    // with its own decimals, at least three.
    QStringList carried;
    db::Recordset rs = Next_Db().execute("SELECT ItemCode, OpQty, OpValue FROM ItemMaster WHERE StkReq = 1 ORDER BY ItemCode");
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        carried << rs.text("ItemCode") + '/' + report::Kept_Quantity_Text(rs.value("OpQty").toDouble(), 3) + '/'
                       + QString::number(rs.value("OpValue").toDouble(), 'f', 2);
    EXPECT_EQ(carried, summary);
    EXPECT_EQ(Next_Value("SELECT OpValue FROM ItemMaster WHERE ItemCode = 'SAWN'").toDouble(), 1234.57) << "to the paisa, no further";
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


// ------------------------------------------------ the year's final accounts

// What the statements, the trial balances and the group-wise balance sheet
// show of one year, read as the printed documents read them.
struct Year_Figures {
    // This workstation's lines of the statement last built: "name|amount".
    static QStringList Lines(const QString &table)
    {
        const QString amount = table == "TempDebit" ? "Debit" : "credit";
        db::Recordset rs = Year_Conn.execute("SELECT ac_name, " + amount + " FROM `" + Common_Db_Name + "`." + table
                                             + " WHERE WsKey = '" + Workstation_Key() + "' AND " + amount + " IS NOT NULL ORDER BY ac_name");
        QStringList out;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            out << rs.text("ac_name") + '|' + QString::number(rs.value(1).toDouble(), 'f', 2);
        return out;
    }
    static double Total(const QString &table)
    {
        const QString amount = table == "TempDebit" ? "Debit" : "credit";
        return Year_Conn.scalar("SELECT ROUND(COALESCE(SUM(" + amount + "),0),2) FROM `" + Common_Db_Name + "`." + table + " WHERE WsKey = '"
                                + Workstation_Key() + "'")
            .toDouble();
    }
    // The ledgers a statement lists line by line (with an amount).
    static QList<qint64> Listed()
    {
        QList<qint64> ids;
        for (const char *t : {"TempDebit", "TempCredit"}) {
            const QString amount = QLatin1String(t) == QLatin1String("TempDebit") ? "Debit" : "credit";
            db::Recordset rs = Year_Conn.execute("SELECT autotrno FROM `" + Common_Db_Name + "`." + t + " WHERE WsKey = '" + Workstation_Key()
                                                 + "' AND IsLed = 1 AND " + amount + " <> 0");
            for (rs.moveFirst(); !rs.eof(); rs.moveNext())
                ids << rs.value(0).toLongLong();
        }
        return ids;
    }
    // A trial balance's debit and credit totals and its difference line, as
    // the document sums the rows it selects (every group marked).
    struct Trial {
        double debit = 0, credit = 0, difference = 0;
    };
    static Trial Trial_Balance(db::Connection &conn, bool closing, const QString &marker)
    {
        const QString b = closing ? "cl_bal" : "op_bal";
        db::Recordset rs = conn.execute("SELECT ROUND(SUM(IF(" + b + " > 0, " + b + ", 0)),2), ROUND(SUM(IF(" + b + " < 0, -" + b
                                        + ", 0)),2), ROUND(SUM(IF(ac_name = '" + Opening_Difference_Caption + "', " + b + ", 0)),2) FROM ("
                                        + Trial_Query(marker) + ") t");
        return {rs.value(0).toDouble(), rs.value(1).toDouble(), rs.value(2).toDouble()};
    }
    // The group-wise balance sheet's two totals: liabilities, assets.
    static std::pair<double, double> Groupwise()
    {
        Build_Groupwise_Balance_Sheet(false);
        db::Recordset rs = Common_Conn.execute("SELECT ROUND(SUM(IF(Narration = 'Liabilities', -Amount, 0)),2), "
                                               "ROUND(SUM(IF(Narration = 'Liabilities', 0, Amount)),2) FROM FinalRepo WHERE WsKey = '"
                                               + Workstation_Key() + "'");
        return {rs.value(0).toDouble(), rs.value(1).toDouble()};
    }
    // The sum of the closing balances of the trading and profit and loss
    // ledgers, the transfer journal's line on the profit and loss ledger
    // taken out.
    static double Income_And_Expenses(qint64 plLedger)
    {
        const double ledgers = Year_Conn.scalar("SELECT COALESCE(SUM(m.CL_BAL),0) FROM Master m JOIN `" + Common_Db_Name
                                                + "`.Category c ON c.Autotrno = m.CT_CODE WHERE c.BalFlag BETWEEN 1 AND 4")
                                   .toDouble();
        const double transfer = Year_Conn.scalar(QString("SELECT COALESCE(SUM(IF(crdb = 'D', amount, -amount)),0) FROM mast_trm m JOIN Master l"
                                                         " ON l.Autotrno = m.code JOIN `%1`.Category c ON c.Autotrno = l.CT_CODE"
                                                         " WHERE m.autotrno LIKE '__P&L%' AND m.code = %2 AND c.BalFlag BETWEEN 1 AND 4")
                                                     .arg(Common_Db_Name)
                                                     .arg(plLedger))
                                   .toDouble();
        return ledgers - transfer;
    }
    static double Para_Amount(const char *type)
    {
        return Year_Conn.scalar(QString("SELECT COALESCE(SUM(ABS(Amount)),0) FROM PARA WHERE fd_type = '%1'").arg(type)).toDouble();
    }
};

// One report of the final-accounts window as the clerk asks for it: the
// mode's menu entry, View pressed, the viewer's pages caught. With
// VELMORA_SHOTS set they are also written there as a PDF.
Shown View_Final(const QString &mode, const QString &pdf = QString())
{
    Register_Final_Account_Prints();
    Reset_Report_Instances();
    Report_Mode = mode;
    FinalRep w;
    w.show();
    w.Form_Load();
    Shown shown = Catch_Viewer([&w] { w.Command1_Click(); });
    const QString folder = qEnvironmentVariable("VELMORA_SHOTS");
    if (!pdf.isEmpty() && !folder.isEmpty())
        report::Write_Pdf(shown.layout, folder + '/' + pdf + ".pdf");
    return shown;
}

QString All_Texts(const Shown &shown)
{
    QStringList out;
    for (const report::Page &p : shown.layout.pages)
        for (const report::PageItem &item : p.items)
            out << item.text;
    return out.join('|');
}

// The parameters window's row of that type.
int Para_Row(const FrmPara &w, const QString &type)
{
    for (int r = 0; r < w.Table.rowCount(); ++r)
        if (w.Table.value(r, Para_Type).toString() == type)
            return r;
    return -1;
}

Statement_Result Run_Statement(Statement_Kind kind)
{
    return Run_Final_Statement(Year_Conn, kind, Final_Accounts_Context::From_Session());
}

double Round2(double v)
{
    return std::round(v * 100) / 100;
}

// Runs the year end as the clerk does: closing balances and parameters ticked, OK.
QStringList Year_End_Prompts(test::Box_Answers &boxes)
{
    boxes.clear();
    YearEnd w;
    w.Form_Load();
    w.BalChk->setChecked(true);
    w.ParaChk->setChecked(true);
    w.Command2_Click();
    QStringList out;
    for (const Msg_Box_Call &c : boxes.calls())
        out << c.prompt;
    return out;
}

// The voucher window as its menu item opens it, with the keyboard.
void Open_Voucher_Window(FrmTransnew &w)
{
    Start_Id = 1;
    User_Name = QStringLiteral("ADMIN");
    Entry_Mode.clear();
    w.Form_Load();
    w.setWindowModality(Qt::ApplicationModal);
    w.show();
    w.activateWindow();
    QApplication::processEvents();
}

// Enter once more when the code's Enter left the cursor on the name.
void Past_The_Name(test::Keyboard &kb, FrmTransnew &w)
{
    kb.check([&] {
        if (w.TDB1->col() == Col_Name) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QApplication::sendEvent(test::Focus(), &press);
            QApplication::processEvents();
        }
    });
}

// The closing stock typed into the parameters window and saved.
void Key_Closing_Stock(const QString &amount)
{
    FrmPara w;
    w.show();
    w.Form_Load();
    w.activateWindow();
    QApplication::processEvents();
    const int row = Para_Row(w, "B");
    ASSERT_GE(row, 0);
    test::Keyboard kb;
    kb.until([&] { return test::Focus() == w.TDBGrid1; }, "the grid has the focus");
    for (int r = 0; r < row; ++r)
        kb.key(Qt::Key_Down);
    kb.key(Qt::Key_Right).key(Qt::Key_Right);
    kb.check([&] { EXPECT_EQ(std::make_pair(w.TDBGrid1->row(), w.TDBGrid1->col()), std::make_pair(row, int(Para_Amount))); });
    kb.type(amount).enter();
    kb.alt('S').until([&] { return Year_Figures::Para_Amount("B") == amount.toDouble(); }, "the parameters saved");
    ASSERT_TRUE(kb.run(30));
    EXPECT_TRUE(kb.boxes().isEmpty()) << kb.boxes().join(" | ").toStdString();
}

// A bank payment from HDFC to one ledger, keyed from Add to Save.
bool Key_Bank_Payment(const QString &date, const QString &narration, const QString &code, const QString &amount)
{
    FrmTransnew w;
    Open_Voucher_Window(w);
    test::Keyboard kb;
    kb.alt('A').type("BP").enter();
    kb.enter(); // no document type
    kb.type(date).enter();
    kb.type("HDFC").enter();
    kb.type(narration).enter();
    kb.type(code).enter();
    Past_The_Name(kb, w);
    kb.type(amount).enter();
    kb.alt('S').until([&] { return w.BtnAdd->isEnabled(); }, "the payment saved");
    const bool ran = kb.run(60);
    EXPECT_TRUE(kb.boxes().isEmpty()) << kb.boxes().join(" | ").toStdString();
    w.close();
    return ran;
}

// A trader's year keyed through its windows: parties and a bank with
// opening balances (the bank's keyed without a contra), a GST purchase,
// four sawn-size sales (one inter-state), a bank receipt settling two bills
// with a discount and TDS in the bill-adjustment tab, an expense paid, the
// closing stock in the parameters. Its statements add up to the paisa, first with the result
// kept as "As Per P&L", then on the capital ledger the parameters window
// names; the year end refuses a stale profit and loss run, then carries the
// year with every income and expense ledger closed.
TEST(Final_Accounts_Of_A_Kept_Year, TheStatementsAddUpAndTheNextYearOpensWithTheSameDifference)
{
    test::Box_Answers boxes;
    test::Use_Test_Databases();
    for (const char *group : {"(1,'CAP','CAPITAL ACCOUNT',5,0)", "(2,'RES','RESERVES & SURPLUS',5,0)", "(12,'LA','LOANS & ADVANCES (ASSET)',6,0)",
                              "(16,'INV','INVENTORY',6,0)", "(25,'SUSP','SUSPENSE ACCOUNT',5,0)"})
        Common_Conn.exec(QStringLiteral("REPLACE INTO Category (Autotrno, CT_CODE, ct_name, BalFlag, Annex) VALUES ") + group);
    test::Open_Keyed_Year(35, 2026, QStringLiteral("Final Accounts Timber"));
    const QString marker = QStringLiteral("F");
    Branch_Str = marker;
    // The parties, the bank and the capital keyed in the ledger master with
    // their openings: the bank's 50,000 has no contra, the others balance.
    Is_Admin = true;
    User_Id = 1;
    using maintenancetest::Key_Ledger;
    const qint64 bank = Key_Ledger("HDFC", "HDFC Bank", "BANK ACCOUNTS", "b", 50000);
    const qint64 arjun = Key_Ledger("ARJ", "Arjun Furniture", "SUNDRY DEBTORS", "r", 80000);
    const qint64 zenith = Key_Ledger("ZEN", "Zenith Sawing", "SUNDRY CREDITORS", "p", -20000);
    const qint64 capital = Key_Ledger("CAPR", "Ramesh Capital", "CAPITAL ACCOUNT", "", -60000);
    ASSERT_TRUE(bank && arjun && zenith && capital);
    EXPECT_EQ(Year_Conn.scalar("SELECT GROUP_CONCAT(CONCAT_WS('/', AC_Code, COALESCE(FLGTYPE,''), OP_BAL, CL_BAL) ORDER BY AC_Code) FROM Master"
                               " WHERE AC_Code IN ('HDFC','ARJ','ZEN','CAPR')").toString(),
              "ARJ/R/80000/80000,CAPR//-60000/-60000,HDFC/B/50000/50000,ZEN/P/-20000/-20000");
    const qint64 sales = test::Make_Ledger("SALE", "Sales Sawn Sizes", "SALE");
    const qint64 purchases = test::Make_Ledger("PURC", "Purchase Logs", "PUR");
    test::Make_Ledger("FRT", "Freight", "IEXP");
    test::Make_Gst18_Class();
    Year_Conn.exec("INSERT INTO UnitMast (Code, Name) VALUES ('NOS', 'Numbers'), ('CFT', 'Cubic Feet')");
    const qint64 cft = Year_Conn.scalar("SELECT Autotrno FROM UnitMast WHERE Code = 'CFT'").toLongLong();
    Year_Conn.exec(QString("INSERT INTO ItemMaster (ItemCode, ItemDesc, HSNNo, UnitAuto, OpRate, ClQty, ClValue) VALUES"
                           " ('LOG', 'Sal Logs', '4403', %1, 1, 0, 0), ('SZ', 'Sal Sizes', '4407', %1, 1, 100, 50000)")
                       .arg(cft));
    Year_Conn.exec(QString("INSERT INTO lengthrangemaster (ItemAuto, StartRange, EndRange, CalcOn, Code, Name) VALUES (%1, 6, 16, 0, '6-16', '6-16')")
                       .arg(test::Item_Id("SZ")));
    Year_Conn.exec(QString("INSERT INTO billsrno (id, srno, ac_code, p_code, LastNo, InEdit) VALUES (1, 'S', %1, %2, 0, 0)").arg(sales).arg(arjun));
    using maintenancetest::Key_Gst_Purchase;
    using maintenancetest::Key_Sawn_Sale;
    ASSERT_FALSE(Key_Gst_Purchase("Z-101", "10052026", "ZEN", "PURC", "LOG", "10", "5000").isEmpty());
    // Sawn sizes of 10 CFT each: 20,000, 10,000, 30,000 across the state and 15,000.
    const QString s1 = Key_Sawn_Sale("02062026", false, "ARJ", "SALE", "SZ", "2000");
    const QString s2 = Key_Sawn_Sale("09062026", false, "ARJ", "SALE", "SZ", "1000");
    ASSERT_FALSE(Key_Sawn_Sale("01072026", true, "ARJ", "SALE", "SZ", "3000").isEmpty());
    ASSERT_FALSE(Key_Sawn_Sale("03082026", false, "ARJ", "SALE", "SZ", "1500").isEmpty());
    ASSERT_FALSE(s1.isEmpty());
    ASSERT_FALSE(s2.isEmpty());
    EXPECT_EQ(Year_Conn.scalar("SELECT GROUP_CONCAT(CONCAT_WS('/', NetAmount, TAXAMT1, TAXAMT2, TAXAMT3) ORDER BY Autotrno) FROM Inv_Mast").toString(),
              "23600/1800/1800/0,11800/900/900/0,35400/0/0/5400,17700/1350/1350/0");
    EXPECT_EQ(Year_Conn.scalar("SELECT CONCAT_WS('/', NetAmount, TAXAMT1, TAXAMT2) FROM Pur_Mast").toString(), "59000/4500/4500");
    EXPECT_EQ(Year_Conn.scalar(QString("SELECT CL_BAL FROM Master WHERE Autotrno = %1").arg(purchases)).toDouble(), 50000);
    const auto billNo = [](const QString &key) {
        return Year_Conn.scalar("SELECT bill_no FROM a_mast WHERE Autotrno = '" + key + "'").toString();
    };
    // The bank receipt of 33,600: S-1 settled with 1,200 TDS, S-2 with a
    // 600 discount, both in the bill-adjustment tab.
    {
        FrmTransnew w;
        Open_Voucher_Window(w);
        test::Keyboard kb;
        kb.alt('A').type("BR").enter();
        kb.enter(); // no document type
        kb.type("01092026").enter();
        kb.type("HDFC").enter();
        kb.type("Cheque from Arjun").enter();
        kb.type("ARJ").enter();
        Past_The_Name(kb, w);
        kb.type("33600").enter();
        kb.key(Qt::Key_F5);
        kb.until([&] { return w.Bill_Tab_Open() && w.TDB2->hasFocus(); }, "the bill-adjustment tab");
        kb.check([&] { EXPECT_EQ(w.TDB2->col(), Bill_Number); });
        kb.type(billNo(s1)).enter();
        kb.check([&] { EXPECT_EQ(w.TDB2->col(), Bill_Amount); });
        kb.type("22400").enter();
        kb.enter(); // no discount
        kb.type("1200").enter();
        kb.key(Qt::Key_Insert);
        kb.check([&] { EXPECT_EQ(w.TDB2->row(), 1); });
        kb.enter();
        kb.type(billNo(s2)).enter();
        kb.type("11200").enter();
        kb.type("600").enter();
        kb.check([&] {
            for (int r = 0; r < 2; ++r)
                EXPECT_EQ(QStringList({w.Bill_Array.value(r, Bill_Number).toString(), w.Bill_Array.value(r, Bill_Amount).toString(),
                                       w.Bill_Array.value(r, Bill_Kasar).toString(), w.Bill_Array.value(r, Bill_Tds).toString()})
                              .join('/')
                              .toStdString(),
                          (r == 0 ? billNo(s1) + "/22400//1200" : billNo(s2) + "/11200/600/").toStdString())
                    << r;
        });
        kb.alt('B').until([&] { return !w.Bill_Tab_Open(); }, "the settlement confirmed");
        kb.alt('S').until([&] { return w.BtnAdd->isEnabled(); }, "the receipt saved");
        ASSERT_TRUE(kb.run(60));
        EXPECT_TRUE(kb.boxes().isEmpty()) << kb.boxes().join(" | ").toStdString();
        w.close();
    }
    EXPECT_EQ(Year_Conn.scalar("SELECT GROUP_CONCAT(CONCAT_WS('/', bill_no, rec_amt, kapatamt, tdsamt) ORDER BY bill_no) FROM b_mast").toString(),
              billNo(s1) + "/22400/0/1200," + billNo(s2) + "/11200/600/0");
    // The discount and the TDS taken off the party by the receipt's own journals.
    EXPECT_EQ(Year_Conn.scalar(QString("SELECT CL_BAL FROM Master WHERE Autotrno = %1").arg(arjun)).toDouble(), 80000 + 88500 - 33600 - 1200 - 600);
    // The freight paid from the bank, keyed in the voucher window.
    ASSERT_TRUE(Key_Bank_Payment("05102026", "Freight October", "FRT", "2000"));
    EXPECT_EQ(Year_Conn.scalar("SELECT CL_BAL FROM Master WHERE AC_Code = 'FRT'").toDouble(), 2000);
    // The closing stock, typed into the parameters window and saved.
    ASSERT_NO_FATAL_FAILURE(Key_Closing_Stock("15000"));
    EXPECT_EQ(Year_Figures::Para_Amount("B"), 15000);
    EXPECT_EQ(Year_Conn.scalar(QString("SELECT CL_BAL FROM Master WHERE Autotrno = %1").arg(Kapat_Ledger_Id)).toDouble(), 600);
    EXPECT_EQ(Year_Conn.scalar(QString("SELECT CL_BAL FROM Master WHERE Autotrno = %1").arg(Tds_Ledger_Id)).toDouble(), 1200);

    // Sales 75,000 less purchases 50,000, freight 2,000 and the discount
    // 600, with the closing stock of 15,000: a profit of 37,400.
    ASSERT_TRUE(View_Final("TradSim", "kept-year-trading").opened);
    const double ledgersBefore = Year_Figures::Income_And_Expenses(Pl_Ledger_Id);
    const Shown pl = View_Final("P&LSim", "kept-year-profit-and-loss");
    const double plAmt = Year_Conn.scalar("SELECT Amount FROM PARA WHERE fd_type = 'D'").toDouble();
    EXPECT_EQ(plAmt, 37400.0);
    EXPECT_EQ(plAmt, Round2(-ledgersBefore + Year_Figures::Para_Amount("B") - Year_Figures::Para_Amount("A")));
    EXPECT_TRUE(Year_Figures::Lines("TempDebit").contains("KASAR ACCOUNT|600.00")) << Year_Figures::Lines("TempDebit").join(", ").toStdString();
    EXPECT_EQ(pl.texts("LeftTotal"), pl.texts("RightTotal"));

    // No capital ledger in the parameters: the result stands as "As Per
    // P&L"; the bank's 50,000 without a contra is named; the TDS, the
    // GST ledgers (common accounts of a balance-sheet group) are listed.
    const Shown sheet = View_Final("BalSim", "kept-year-balance-sheet");
    EXPECT_EQ(sheet.texts("LeftTotal"), sheet.texts("RightTotal"));
    EXPECT_TRUE(All_Texts(sheet).contains("Difference in Opening Balances"));
    const QStringList liabilities = Year_Figures::Lines("TempCredit"), assets = Year_Figures::Lines("TempDebit");
    for (const char *line : {"As Per P&L|37400.00", "Difference in Opening Balances|50000.00", "Ramesh Capital|60000.00", "IGST ACCOUNT|5400.00",
                             "Sundry Craditors|79000.00"})
        EXPECT_TRUE(liabilities.contains(line)) << line << " in " << liabilities.join(", ").toStdString();
    for (const char *line : {"TDS ACCOUNT|1200.00", "CGST ACCOUNT|450.00", "SGST ACCOUNT|450.00", "HDFC Bank|81600.00", "As Per Closing Stock|15000.00"})
        EXPECT_TRUE(assets.contains(line)) << line << " in " << assets.join(", ").toStdString();
    const double side = Year_Figures::Total("TempDebit");
    EXPECT_EQ(side, Year_Figures::Total("TempCredit"));
    EXPECT_EQ(Year_Figures::Groupwise(), std::make_pair(side - 900, side - 900)) << "the CGST and SGST debits among the duties";
    for (bool closing : {false, true}) {
        const Year_Figures::Trial t = Year_Figures::Trial_Balance(Year_Conn, closing, marker);
        EXPECT_EQ(t.debit, t.credit) << closing;
        EXPECT_EQ(t.difference, -50000.0) << closing;
        const Shown trial = View_Final(closing ? "ClosingSimple" : "Trial", closing ? "kept-year-trial-closing" : "kept-year-trial-opening");
        EXPECT_EQ(trial.texts("TotalDebit"), trial.texts("TotalCredit")) << closing;
        EXPECT_TRUE(All_Texts(trial).contains("Difference in Opening Balances")) << closing;
    }

    // Ended now, with no capital ledger to take it, the year's result opens
    // the next year in the profit and loss ledger, the discount closed into
    // it; the capital keeps its own opening and the openings are out by the
    // same 50,000. The next year is made afresh for the ending below.
    {
        const Next_Year next = Next_Year_Of_Open_Year();
        Server_Conn.exec("DROP DATABASE IF EXISTS `" + next.database + "`");
        Common_Conn.exec("DELETE FROM myyear WHERE cauto = 35 AND myear = 2027");
        const QStringList prompts = Year_End_Prompts(boxes);
        EXPECT_EQ(prompts.last(), "Year-End Completed...") << prompts.join(" | ").toStdString();
        db::Connection n;
        n.open(test::Server_Params(next.database));
        EXPECT_EQ(n.scalar(QString("SELECT OP_BAL FROM Master WHERE Autotrno = %1").arg(Pl_Ledger_Id)).toDouble(), -37400);
        EXPECT_EQ(n.scalar(QString("SELECT OP_BAL FROM Master WHERE Autotrno = %1").arg(Kapat_Ledger_Id)).toDouble(), 0);
        EXPECT_EQ(n.scalar(QString("SELECT OP_BAL FROM Master WHERE Autotrno = %1").arg(capital)).toDouble(), -60000);
        const Year_Figures::Trial opening = Year_Figures::Trial_Balance(n, false, marker);
        EXPECT_EQ(opening.debit, opening.credit);
        EXPECT_EQ(opening.difference, -50000.0);
        EXPECT_EQ(Next_Year_Opening_Difference(n), 50000.0);
        n.close();
        Server_Conn.exec("DROP DATABASE IF EXISTS `" + next.database + "`");
        Common_Conn.exec("DELETE FROM myyear WHERE cauto = 35 AND myear = 2027");
    }

    // The capital ledger picked with F10 in the parameters window: the
    // transfer journal carries the result there and nothing is left "As Per
    // P&L".
    {
        FrmPara w;
        w.show();
        w.Form_Load();
        w.activateWindow();
        QApplication::processEvents();
        const int row = Para_Row(w, "E");
        ASSERT_GE(row, 0);
        test::Keyboard kb;
        kb.until([&] { return test::Focus() == w.TDBGrid1; }, "the grid has the focus");
        for (int r = 0; r < row; ++r)
            kb.key(Qt::Key_Down);
        kb.key(Qt::Key_Right).key(Qt::Key_Right).key(Qt::Key_Right);
        kb.check([&] { EXPECT_EQ(std::make_pair(w.TDBGrid1->row(), w.TDBGrid1->col()), std::make_pair(row, int(Para_Ledger))); });
        kb.f10().waitDialog().type("ramesh").enter();
        kb.until([&] { return QApplication::activeModalWidget() == nullptr || QApplication::activeModalWidget() == &w; }, "the lookup closed");
        kb.check([&] { EXPECT_EQ(w.TDBGrid1->cellText(row, Para_Ledger), "CAPR"); });
        kb.alt('S').until([&] { return Year_Conn.scalar("SELECT DB_ACC FROM PARA WHERE fd_type = 'E'").toLongLong() == capital; },
                          "the parameters saved");
        ASSERT_TRUE(kb.run(30));
        EXPECT_TRUE(kb.boxes().isEmpty()) << kb.boxes().join(" | ").toStdString();
    }
    EXPECT_EQ(Year_Conn.scalar("SELECT DB_ACC FROM PARA WHERE fd_type = 'E'").toLongLong(), capital);
    Run_Statement(Statement_Kind::Trading);
    EXPECT_EQ(Run_Statement(Statement_Kind::Profit_And_Loss).plAmt, 37400.0);
    const Shown capitalSheet = View_Final("BalSim", "kept-year-balance-sheet-capital");
    EXPECT_EQ(capitalSheet.texts("LeftTotal"), capitalSheet.texts("RightTotal"));
    EXPECT_TRUE(Year_Figures::Lines("TempCredit").contains("Ramesh Capital|97400.00")) << Year_Figures::Lines("TempCredit").join(", ").toStdString();
    EXPECT_TRUE(Year_Figures::Lines("TempCredit").filter("As Per P&L").isEmpty());
    EXPECT_TRUE(Year_Figures::Lines("TempDebit").filter("P&L ACCOUNT").isEmpty());
    EXPECT_EQ(Year_Figures::Total("TempDebit"), side);
    EXPECT_EQ(Year_Figures::Total("TempCredit"), side);
    EXPECT_EQ(Year_Figures::Groupwise(), std::make_pair(side - 900, side - 900)) << "the CGST and SGST debits among the duties";
    const Year_Figures::Trial closingTrial = Year_Figures::Trial_Balance(Year_Conn, true, marker);
    EXPECT_EQ(closingTrial.debit, closingTrial.credit);

    // A payment after the last profit and loss run: the capital ledger does
    // not hold the year's result, and the year end says so.
    ASSERT_TRUE(Key_Bank_Payment("30032027", "Freight March", "FRT", "100"));
    const Next_Year next = Next_Year_Of_Open_Year();
    Server_Conn.exec("DROP DATABASE IF EXISTS `" + next.database + "`");
    Common_Conn.exec("DELETE FROM myyear WHERE cauto = 35 AND myear = 2027");
    QStringList prompts = Year_End_Prompts(boxes);
    ASSERT_EQ(prompts.size(), 1) << prompts.join(" | ").toStdString();
    EXPECT_TRUE(prompts[0].contains("run the Trading Account and then the Profit and Loss account")) << prompts[0].toStdString();
    EXPECT_FALSE(Database_On_Server(next.database));

    Run_Statement(Statement_Kind::Trading);
    EXPECT_EQ(Run_Statement(Statement_Kind::Profit_And_Loss).plAmt, 37300.0);
    prompts = Year_End_Prompts(boxes);
    EXPECT_EQ(prompts.last(), "Year-End Completed...");
    EXPECT_EQ(prompts.filter("The opening balances of 2027 do not agree: the debit side exceeds the credit side by 50000.00").size(), 1)
        << prompts.join(" | ").toStdString();

    // The next year: income and expenses open at 0, the capital with the
    // result, the stock carried; its opening trial balance names the same
    // difference and nothing else.
    db::Connection n;
    n.open(test::Server_Params(next.database));
    EXPECT_EQ(n.scalar(QString("SELECT COUNT(*) FROM Master m JOIN `%1`.Category c ON c.Autotrno = m.CT_CODE"
                               " WHERE c.BalFlag BETWEEN 1 AND 4 AND m.OP_BAL <> 0").arg(Common_Db_Name)).toInt(), 0);
    EXPECT_EQ(n.scalar(QString("SELECT OP_BAL FROM Master WHERE Autotrno = %1").arg(capital)).toDouble(), -97300);
    EXPECT_EQ(n.scalar(QString("SELECT OP_BAL FROM Master WHERE Autotrno = %1").arg(Pl_Ledger_Id)).toDouble(), 0);
    EXPECT_EQ(n.scalar(QString("SELECT OP_BAL FROM Master WHERE Autotrno = %1").arg(Kapat_Ledger_Id)).toDouble(), 0);
    EXPECT_EQ(n.scalar(QString("SELECT OP_BAL FROM Master WHERE Autotrno = %1").arg(Tds_Ledger_Id)).toDouble(), 1200);
    const Year_Figures::Trial opening = Year_Figures::Trial_Balance(n, false, marker);
    EXPECT_EQ(opening.debit, opening.credit);
    EXPECT_EQ(opening.difference, -50000.0);
    EXPECT_EQ(Next_Year_Opening_Difference(n), 50000.0);

    // Opened as the chooser opens it, its opening trial balance agrees.
    const qint32 nextRow = Common_Conn.scalar("SELECT autotrno FROM myyear WHERE cauto = 35 AND myear = 2027").toInt();
    ASSERT_TRUE(Open_Year(35, nextRow)) << boxes.lastPrompt().toStdString();
    const Shown nextTrial = View_Final("Trial", "next-year-trial-opening");
    EXPECT_EQ(nextTrial.texts("TotalDebit"), nextTrial.texts("TotalCredit"));
    EXPECT_TRUE(All_Texts(nextTrial).contains("Difference in Opening Balances"));
    EXPECT_TRUE(All_Texts(nextTrial).contains("Opening Stock"));
}

// A timber firm's year as its clerks have it before they key documents:
// made and opened as the chooser does, a supplier and a buyer, the sales
// and purchase accounts, the GST 18 % rate class and a sales series.
void Open_Timber_Year(qint64 company, int year, const QString &companyName)
{
    test::Open_Keyed_Year(company, year, companyName);
    Branch_Str = QStringLiteral("K");
    Is_Admin = true;
    User_Id = 1;
    test::Make_Ledger("ZEN", "Zenith Sawing", "SCR", 0);
    test::Make_Ledger("ARJ", "Arjun Furniture", "SDR", 0);
    const qint64 sales = test::Make_Ledger("SALE", "Sales Sawn Sizes", "SALE");
    test::Make_Ledger("PURC", "Purchase Logs", "PUR");
    const auto id = [](const char *sql) { return Year_Conn.scalar(QString::fromLatin1(sql)).toLongLong(); };
    test::Make_Gst18_Class();
    Year_Conn.exec(QString("INSERT INTO billsrno (id, srno, ac_code, p_code, LastNo, InEdit) VALUES (1, 'S', %1, %2, 0, 0)")
                       .arg(sales)
                       .arg(id("SELECT Autotrno FROM Master WHERE AC_Code = 'ARJ'")));
}

// An item kept in a unit, with a length range for the sawn-size window.
qint64 Make_Stock_Item(const QString &code, const QString &name, const QString &hsn, const QString &unit, double opQty, double opValue)
{
    Year_Conn.exec(QString("INSERT INTO ItemMaster (ItemCode, ItemDesc, HSNNo, UnitAuto, StkReq, OpRate, OpQty, OpValue) VALUES"
                           " ('%1', '%2', '%3', (SELECT Autotrno FROM UnitMast WHERE Code = '%4'), 1, 1, %5, %6)")
                       .arg(Year_Conn.escape(code), Year_Conn.escape(name), hsn, Year_Conn.escape(unit))
                       .arg(opQty)
                       .arg(opValue, 0, 'f', 2));
    const qint64 item = test::Item_Id(code);
    Year_Conn.exec(QString("INSERT INTO lengthrangemaster (ItemAuto, StartRange, EndRange, CalcOn, Code, Name) VALUES (%1, 6, 16, 0,"
                           " '%2', '%2')").arg(item).arg(code + "6-16"));
    return item;
}

// The stock documents as the report window gives them: the mode chosen,
// the period keyed, View pressed, and the document laid out (and written
// to VELMORA_SHOTS as a PDF when that is set).
class Stock_Documents {
public:
    Stock_Documents()
    {
        FrmReport::Set_Viewer_Opener([this](QWidget *) { m_shown = Report_Key; });
        Register_Trading_Reports();
    }
    ~Stock_Documents() { FrmReport::Set_Viewer_Opener({}); }
    report::Layout view(const char *mode, const QDate &from, const QDate &to, const QString &pdf = QString())
    {
        Reset_Report_Instances();
        Report_Mode = QLatin1String(mode);
        FrmReport w;
        w.Form_Load();
        w.DTPicker5->setDate(from);
        w.DTPicker6->setDate(to);
        m_shown.clear();
        w.CmdView_Click();
        EXPECT_EQ(m_shown, QLatin1String(mode));
        report::Report *rep = Bind_Report(QLatin1String(mode));
        const report::Layout l = rep ? rep->run() : report::Layout();
        const QString folder = qEnvironmentVariable("VELMORA_SHOTS");
        if (!folder.isEmpty())
            report::Write_Pdf(l, QString("%1/%2-%3-%4.pdf").arg(folder, pdf.isEmpty() ? QStringLiteral("stock") : pdf, mode,
                                                            from.toString("ddMM")));
        return l;
    }
    static QStringList texts(const report::Layout &l, const char *object)
    {
        QStringList out;
        for (const report::Page &p : l.pages)
            out << p.texts(QLatin1String(object));
        return out;
    }
    // Each item's row: its code, quantity and value as printed.
    static QStringList rows(const report::Layout &l, const char *qty, const char *value)
    {
        const QStringList codes = texts(l, "ItemCode"), quantities = texts(l, qty), values = texts(l, value);
        QStringList out;
        for (int r = 0; r < codes.size(); ++r)
            out << codes[r] + '/' + quantities.value(r) + '/' + values.value(r);
        return out;
    }

private:
    QString m_shown;
};

// A timber firm's stock keyed through its windows, each item in its own
// unit: logs kept in cubic feet bought by the cubic metre on the GST
// purchase bill and sold by the foot on sawn-size invoices, sizes kept in
// cubic feet sold by the foot, on a cubic-metre invoice and as round logs, teak kept in
// cubic metres bought and sold by the metre and once by the foot, an item
// bought before and after October, one opening below nothing, and doors
// counted by the piece whatever volume their lines carry; nails in
// kilograms, plywood in square feet, beading in running feet, hinges in
// sets and a unit of the firm's own, each counted as keyed, the two volumes
// under other spellings too, with credit and debit notes. The valued stock
// summary, the stock ledger (each printed row and item total footing in
// quantity and value), Form 201C (document and workbook), the item-wise
// sale detail and the HSN sheet, and the next year's opening close each
// item at its quantity
// times the weighted average cost of the year up to its last day, both
// worked out here from what was keyed, from April and from October alike;
// the opening at October is valued at the cost of the year up to it.
TEST(Stock_Of_A_Kept_Year, EachItemClosesAtItsCostInItsOwnUnitWhateverTheFrom)
{
    test::Box_Answers boxes;
    Open_Timber_Year(36, 2026, QStringLiteral("Stock At Cost Timber"));
    Year_Conn.exec("INSERT INTO UnitMast (Code, Name) VALUES ('NOS', 'Numbers'), ('CFT', 'Cubic Feet'), ('CMT', 'Cubic Metre'),"
                   " ('KGS', 'Kilograms'), ('SFT', 'Square Feet'), ('RFT', 'Running Feet'), ('SET', 'Sets'), ('GDI', 'Gaddi'),"
                   " ('CU.FT', 'Cu. Ft.'), ('CU.MTR', 'Cu Mtr')");

    // What was keyed, in each item's own unit: a cubic metre is 35.3147
    // cubic feet, a volume converted from one to the other whole in the
    // stock and to the thousandth on a document that prints each line; any
    // other unit takes the volume column as keyed.
    const double feet = 35.3147;
    enum class Kind { Purchase, Sale, Credit, Debit };
    struct Moved {
        QDate date;
        double quantity, amount; // sales and credit notes: the amount plays no part in the cost
        Kind kind;
        double printed = 0; // a sale as its line prints
    };
    struct Item {
        const char *code, *name, *unit;
        double opQty, opValue;
        QVector<Moved> moved;
        qint64 id = 0;
        QString hsn;
    };
    QVector<Item> items = {{"LOG", "Sal logs", "CFT", 0, 0}, {"SZ", "Sal sizes", "CFT", 100, 50000}, {"TEAKM", "Teak logs", "CMT", 10, 300000},
                           {"SPLIT", "Neem logs", "CMT", 10, 1000}, {"HOLE", "Shisham logs", "CMT", -0.5, -10000},
                           {"DOOR", "Flush doors", "NOS", 10, 5000}, {"NAILS", "Nails", "KGS", 10, 1000}, {"PLY", "Plywood", "SFT", 0, 0},
                           {"BEAD", "Beading", "RFT", 100, 800}, {"HINGE", "Hinges", "SET", 0, 0}, {"GADDI", "Sal gaddi", "GDI", 5, 500},
                           {"PLANK", "Sal planks", "CU.FT", 0, 0}, {"SQUARE", "Teak squares", "CU.MTR", 1.5, 60000}};
    QMap<QString, Item *> byCode;
    for (Item &i : items) {
        i.hsn = QString("44%1").arg(10 + int(&i - items.data()));
        i.id = Make_Stock_Item(i.code, i.name, i.hsn, i.unit, i.opQty, i.opValue);
        byCode[i.code] = &i;
    }
    using maintenancetest::Key_Cmt_Sale;
    using maintenancetest::Key_Gst_Purchase;
    using maintenancetest::Key_Sawn_Sale;
    // A line's pieces and volume (in cubic metres or, on a sawn-size
    // invoice, in cubic feet) in its item's unit.
    const auto whole_in_unit = [&](const Item &i, double pieces, double volume, bool metres) {
        const QString unit = QLatin1String(i.unit);
        if (unit == "NOS")
            return pieces;
        if (unit == "CFT" || unit == "CU.FT")
            return metres ? volume * feet : volume;
        if (unit == "CMT" || unit == "CU.MTR")
            return metres ? volume : volume / feet;
        return volume;
    };
    const auto printed_in_unit = [&](const Item &i, double pieces, double volume, bool metres) {
        const double whole = whole_in_unit(i, pieces, volume, metres);
        return whole == volume || whole == pieces ? whole : Round_Half_Away(whole, 3);
    };
    const auto in_unit = whole_in_unit;
    // A GST purchase bill: pieces and cubic metres (or the item's own
    // measure) at a rate a metre, its amount the whole rupees of the two.
    int bills = 0;
    const auto bought = [&](const QString &on, const char *code, double pieces, double metres, double rate) {
        Item &i = *byCode[code];
        const QString key = Key_Gst_Purchase(QString("Z-%1").arg(++bills), on, "ZEN", "PURC", code, QString::number(metres),
                                             QString::number(rate), QString::number(pieces));
        EXPECT_FALSE(key.isEmpty()) << code << " bought " << on.toStdString();
        i.moved << Moved{QDate::fromString(on, "ddMMyyyy"), in_unit(i, pieces, metres, true), Round_Half_Away(metres * rate, 0), Kind::Purchase};
    };
    // A sawn-size invoice of ten pieces of 12" x 1" x 12 ft: 10 CFT.
    const auto sawn = [&](const QString &on, const char *code) {
        Item &i = *byCode[code];
        EXPECT_FALSE(Key_Sawn_Sale(on, false, "ARJ", "SALE", code, "900").isEmpty()) << code << " sold " << on.toStdString();
        i.moved << Moved{QDate::fromString(on, "ddMMyyyy"), in_unit(i, 10, 10, false), 0, Kind::Sale, printed_in_unit(i, 10, 10, false)};
    };
    // A round-wood invoice of one log 16 ft long and 12" round: 1 CFT.
    const auto round = [&](const QString &on, const char *code) {
        Item &i = *byCode[code];
        EXPECT_FALSE(maintenancetest::Key_Round_Sale(on, "ARJ", "SALE", code, "16", "12", "700").isEmpty()) << code << " sold " << on.toStdString();
        i.moved << Moved{QDate::fromString(on, "ddMMyyyy"), in_unit(i, 1, 1, false), 0, Kind::Sale, printed_in_unit(i, 1, 1, false)};
    };
    // A cubic-metre invoice: pieces and cubic metres (or the item's own
    // measure).
    const auto metres = [&](const QString &on, const char *code, double pieces, double cubic) {
        Item &i = *byCode[code];
        EXPECT_FALSE(Key_Cmt_Sale(on, "ARJ", "SALE", code, QString::number(pieces), QString::number(cubic), "30000").isEmpty())
            << code << " sold " << on.toStdString();
        i.moved << Moved{QDate::fromString(on, "ddMMyyyy"), in_unit(i, pieces, cubic, true), 0, Kind::Sale,
                         printed_in_unit(i, pieces, cubic, true)};
    };
    // A credit note (goods back from the buyer) or a debit note (goods sent
    // back to the supplier at their amount) of a quantity in the item's unit.
    int notes = 0;
    const auto note = [&](bool credit, const QString &on, const char *code, double quantity, double amount) {
        Item &i = *byCode[code];
        const QString head = credit ? "cr_Mast" : "db_Mast", lines = credit ? "cr_Sub" : "db_Sub";
        const QDate date = QDate::fromString(on, "ddMMyyyy");
        Year_Conn.exec(QString("INSERT INTO %1 (BillNo, BillDate, PartyAuto) VALUES ('N-%2', '%3', (SELECT Autotrno FROM Master WHERE"
                               " AC_Code = '%4'))").arg(head).arg(++notes).arg(date.toString("yyyy-MM-dd"), credit ? "ARJ" : "ZEN"));
        Year_Conn.exec(QString("INSERT INTO %1 (MainAuto, ItemAuto, Qty, Amount) VALUES ((SELECT MAX(Autotrno) FROM %2), %3, %4, %5)")
                           .arg(lines, head)
                           .arg(i.id)
                           .arg(quantity)
                           .arg(amount));
        i.moved << Moved{date, quantity, amount, credit ? Kind::Credit : Kind::Debit};
    };
    bought("10052026", "LOG", 1, 2.5, 27087); // about 767 a cubic foot
    sawn("02062026", "LOG");
    sawn("05112026", "LOG");
    sawn("15062026", "SZ");
    metres("20112026", "SZ", 2, 0.5);
    bought("15072026", "TEAKM", 2, 4, 40000);
    sawn("05092026", "TEAKM");
    metres("10122026", "TEAKM", 3, 1.5);
    // 10 opened at 1,000, 10 bought at 2,000 and 15 sold before October, 10
    // bought at 3,000 on its first day.
    bought("15052026", "SPLIT", 10, 10, 200);
    metres("20062026", "SPLIT", 15, 15);
    bought("01102026", "SPLIT", 10, 10, 300);
    // Half a metre carried below nothing at 20,000, then 2 bought at 30,000.
    bought("01082026", "HOLE", 2, 2, 30000);
    bought("12052026", "DOOR", 6, 0.5, 6600);
    metres("15112026", "DOOR", 4, 0.2);
    // Nails: 10 kg opened at 1,000, 50 kg bought at 100, 15 kg sold: 45 kg
    // at 4,500.
    bought("20052026", "NAILS", 1, 50, 100);
    metres("25052026", "NAILS", 1, 15);
    bought("03062026", "PLY", 10, 320, 50);
    sawn("10062026", "PLY");
    note(true, "12062026", "PLY", 5, 400);
    note(false, "14062026", "PLY", 20, 1000);
    bought("04062026", "BEAD", 1, 400, 10);
    metres("11112026", "BEAD", 2, 50);
    bought("05062026", "HINGE", 24, 24, 100);
    sawn("16062026", "HINGE");
    note(false, "18062026", "HINGE", 2, 200);
    bought("06062026", "GADDI", 2, 12, 120);
    metres("17102026", "GADDI", 1, 3);
    note(true, "19102026", "GADDI", 1, 150);
    bought("07062026", "PLANK", 1, 2.5, 27087);
    sawn("20062026", "PLANK");
    metres("21112026", "PLANK", 1, 0.5);
    bought("08062026", "SQUARE", 2, 4, 40000);
    sawn("22062026", "SQUARE");
    metres("22112026", "SQUARE", 3, 1.5);
    round("09072026", "LOG");
    round("23062026", "SQUARE");
    round("20102026", "GADDI");
    ASSERT_FALSE(::testing::Test::HasFailure());

    // The cost of the year up to a day: the opening and the purchases net of
    // the debit notes, the purchases alone filling an opening below nothing;
    // without any, the opening's own.
    const auto cost = [](const Item &i, const QDate &until) {
        double quantity = std::max(i.opQty, 0.0), value = i.opQty > 0 ? i.opValue : 0;
        for (const Moved &m : i.moved)
            if ((m.kind == Kind::Purchase || m.kind == Kind::Debit) && m.date <= until) {
                const double sign = m.kind == Kind::Purchase ? 1 : -1;
                quantity += sign * m.quantity;
                value += sign * m.amount;
            }
        return quantity > 0 ? value / quantity : i.opQty != 0 ? i.opValue / i.opQty : 0;
    };
    const auto stock = [](const Item &i, const QDate &until) {
        double quantity = i.opQty;
        for (const Moved &m : i.moved)
            if (m.date <= until)
                quantity += m.kind == Kind::Purchase || m.kind == Kind::Credit ? m.quantity : -m.quantity;
        return quantity;
    };
    const auto q3 = [](double q) { return QString::number(Round_Half_Away(q, 3), 'f', 3); };
    const auto v2 = [](double v) { return QString::number(Round_Half_Away(v, 2), 'f', 2); };
    const QDate yearEnd(2027, 3, 31);
    // What an item's row reads: its code, its closing quantity and value,
    // each quantity printed with its own decimals, at least three.
    const auto expected = [&](const QDate &from, bool opening) {
        const QDate until = opening ? from.addDays(-1) : yearEnd;
        QStringList out;
        for (const Item &i : items)
            out << QString(i.code) + '/' + report::Kept_Quantity_Text(stock(i, until), 3) + '/' + v2(stock(i, until) * cost(i, until));
        return out;
    };

    // The stock documents as the report window gives them.
    Stock_Documents documents;
    const auto view = [&](const char *mode, const QDate &from, const QDate &to) { return documents.view(mode, from, to); };
    const auto texts = &Stock_Documents::texts;
    const auto rows = &Stock_Documents::rows;
    double closingTotal = 0;
    for (const QString &row : expected(QDate(2026, 4, 1), false))
        closingTotal += row.section('/', 2).toDouble();
    for (const QDate &from : {QDate(2026, 4, 1), QDate(2026, 10, 1)}) {
        SCOPED_TRACE(from.toString("'from' dd/MM/yyyy").toStdString());
        const report::Layout summary = view("ItemStkSummVal", from, yearEnd);
        EXPECT_EQ(rows(summary, "ClQty", "ClValue"), expected(from, false));
        EXPECT_TRUE(rows(summary, "ClQty", "ClValue").contains("NAILS/45.000/4500.00")) << "not 1,589.16 kg at 5,369.59";
        EXPECT_EQ(texts(summary, "TotalClValue"), QStringList{v2(closingTotal)});
        EXPECT_EQ(rows(summary, "OpQty", "OpValue"), expected(from, true));
        const report::Layout form = view("FORM201C", from, yearEnd);
        EXPECT_EQ(rows(form, "ClQty", "ClValue"), expected(from, false));

        // The stock ledger: each item's rows foot, from its opening at the
        // summary's opening value to its closing.
        const Stock_Ledger_Print ledger = Read_Stock_Ledger(view("ItemStkDetailVal", from, yearEnd));
        EXPECT_TRUE(ledger.faults.isEmpty()) << ledger.faults.join("; ").toStdString();
        EXPECT_EQ(ledger.openings, texts(summary, "OpValue"));
        QStringList closing;
        for (const Item &i : items)
            closing << report::Kept_Quantity_Text(stock(i, yearEnd), 3) + '/' + v2(stock(i, yearEnd) * cost(i, yearEnd));
        EXPECT_EQ(ledger.closings, closing);
    }

    // The item-wise sale detail gives each item's sales in its unit too,
    // whichever invoice window keyed them, each item's total the sum of its
    // printed lines beside its unit; the HSN sheet gives each HSN number the
    // same.
    {
        const report::Layout detail = view("SaleItemDet", QDate(2026, 4, 1), yearEnd);
        QStringList sold, shown = texts(detail, "G1Qty"), hsn, hsnShown;
        for (const Item &i : items) {
            double quantity = 0;
            bool any = false;
            for (const Moved &m : i.moved)
                if (m.kind == Kind::Sale) {
                    quantity += m.printed;
                    any = true;
                }
            if (any) {
                sold << q3(quantity) + ' ' + QLatin1String(i.unit);
                hsn << i.hsn + '/' + q3(quantity);
            }
        }
        sold.sort();
        shown.sort();
        EXPECT_EQ(shown, sold);
        QStringList faults;
        qint64 lines = 0;
        for (const report::Page &p : detail.pages)
            for (const report::PageItem &t : p.items)
                if (t.object == "Qty") {
                    lines += qRound64(t.text.toDouble() * 1000);
                } else if (t.object == "G1Qty") {
                    if (qRound64(t.text.section(' ', 0, 0).toDouble() * 1000) != lines)
                        faults << QString("%1 printed, its lines come to %2").arg(t.text).arg(lines / 1000.0, 0, 'f', 3);
                    lines = 0;
                }
        EXPECT_TRUE(faults.isEmpty()) << faults.join("; ").toStdString();
        for (const Hsn_Row &r : Gstr1_Hsn_Rows(Year_Conn, QDate(2026, 4, 1), yearEnd))
            hsnShown << r.hsn + '/' + q3(r.qty);
        hsn.sort();
        hsnShown.sort();
        EXPECT_EQ(hsnShown, hsn);
    }

    // Form 201C's workbook closes each item alike.
    const QString book = QDir(test::Temp_Folder()).filePath("stock-201c.xlsx");
    QFile::remove(book);
    Set_Save_Dialog([&](QWidget *, const QString &, const QString &, const QString &) { return book; });
    {
        Report_Mode = QStringLiteral("FORM201C");
        FrmReport w;
        w.Form_Load();
        boxes.clear();
        boxes.queue(vbOK);
        boxes.queue(vbNo);
        w.cmdEXCEL_Click();
    }
    Set_Save_Dialog({});
    EXPECT_TRUE(QFile::exists(book));
    if (test::Openpyxl_Available()) { // else another program cannot read it back here
        const test::Read_Workbook read(book);
        ASSERT_TRUE(read.ok()) << read.error().toStdString();
        QStringList sheet;
        for (int r = 4; r < 4 + items.size(); ++r)
            sheet << read.cell("Form 201 C ", QString("B%1").arg(r)).text + '/' + q3(read.cell("Form 201 C ", QString("I%1").arg(r)).number)
                    + '/' + v2(read.cell("Form 201 C ", QString("J%1").arg(r)).number);
        QStringList byItemCode;
        for (const Item &i : items)
            byItemCode << QString(i.code) + '/' + q3(stock(i, yearEnd)) + '/' + v2(stock(i, yearEnd) * cost(i, yearEnd));
        byItemCode.sort();
        EXPECT_EQ(sheet, byItemCode);
    }

    // The accountant keys the valued summary's closing into the parameters:
    // the trading account and the balance sheet close the stock at it.
    const QString closingStock = texts(view("ItemStkSummVal", QDate(2026, 4, 1), yearEnd), "TotalClValue").value(0);
    ASSERT_NO_FATAL_FAILURE(Key_Closing_Stock(closingStock));
    ASSERT_TRUE(View_Final("TradSim").opened);
    EXPECT_TRUE(Year_Figures::Lines("TempCredit").contains("CLOSING STOCK|" + closingStock)) << Year_Figures::Lines("TempCredit").join(", ").toStdString();
    ASSERT_TRUE(View_Final("BalSim").opened);
    EXPECT_TRUE(Year_Figures::Lines("TempDebit").contains("As Per Closing Stock|" + closingStock))
        << Year_Figures::Lines("TempDebit").join(", ").toStdString();

    // The year end carries each item at that closing, and the next year's
    // valued summary opens with it, its total the next year's opening stock.
    const Next_Year next = Next_Year_Of_Open_Year();
    Server_Conn.exec("DROP DATABASE IF EXISTS `" + next.database + "`");
    Common_Conn.exec("DELETE FROM myyear WHERE cauto = 36 AND myear = 2027");
    {
        boxes.clear();
        YearEnd w;
        w.Form_Load();
        w.ItemChk->setChecked(true);
        w.ParaChk->setChecked(true);
        w.Command2_Click();
        EXPECT_EQ(boxes.lastPrompt(), "Year-End Completed...");
    }
    const qint32 nextRow = Common_Conn.scalar("SELECT autotrno FROM myyear WHERE cauto = 36 AND myear = 2027").toInt();
    ASSERT_TRUE(Open_Year(36, nextRow)) << boxes.lastPrompt().toStdString();
    const report::Layout opened = view("ItemStkSummVal", QDate(2027, 4, 1), QDate(2028, 3, 31));
    EXPECT_EQ(rows(opened, "OpQty", "OpValue"), expected(QDate(2026, 4, 1), false));
    EXPECT_EQ(texts(opened, "TotalOpValue"), QStringList{closingStock});
    EXPECT_EQ(QString::number(Year_Figures::Para_Amount("A"), 'f', 2), closingStock);
    FrmReport::Set_Viewer_Opener({});
}


// The Unit Master as its menu entry opens it, keyed by `keys` from the
// grid's first cell, saved and left; where the save is `refused`, left
// after Save (the boxes answered by the test's answers).
void Key_Unit_Master(const std::function<void(test::Keyboard &, FrmComMas &)> &keys, bool refused = false)
{
    if (!Menu_Window_Registered(QStringLiteral("FrmComMas")))
        Register_Menu_Window(QStringLiteral("FrmComMas"), [] { Show_Com_Mas(); });
    const Menu_Entry *entry = Find_Menu_Entry(QStringLiteral("MnuUnitMaster"));
    ASSERT_NE(entry, nullptr);
    FrmComMas &w = FrmComMas::Instance();
    test::Keyboard kb;
    kb.check([entry] { EXPECT_EQ(Menu_Gate(*entry), Gate_Result::Opened); })
        .until([&w] { return w.isVisible() && (test::Focus() == w.TDB1 || w.TDB1->isAncestorOf(test::Focus())); },
               "the Unit Master open, its grid with the keys")
        .key(Qt::Key_Home, Qt::ControlModifier)
        .check([&w] { EXPECT_EQ(std::make_pair(w.TDB1->row(), w.TDB1->col()), std::make_pair(0, 1)); });
    keys(kb, w);
    kb.alt('s');
    if (refused)
        kb.check([&w] { EXPECT_TRUE(w.Unsaved()) << "the save refused"; });
    else
        kb.until([&w] { return !w.Unsaved(); }, "the units saved");
    kb.alt('x').until([&w] { return !w.isVisible(); }, "the Unit Master closed");
    ASSERT_TRUE(kb.run(90));
}

// Units as firms spell them, made in the Unit Master as a clerk keys them
// (one of them told there to measure cubic metres, one refused a later
// change to cubic feet), each item's opening of 50 in its unit valued at 40,000.01, a
// cubic metre of it bought at 24,000 on the GST purchase window and ten
// cubic feet of it sold on the sawn-size window: the valued summary and
// Form 201C close each item by what its unit measures, worked out here, a
// cubic foot unit at 50 + 35.315 - 10 whatever its spelling, a cubic metre
// unit at 50 + 1 - 0.283, a unit of the firm's own at 50 + 1 - 10; the HSN
// sheet gives an HSN number's two spellings of cubic feet one row.
TEST(Stock_Of_A_Kept_Year, EachItemCountsAsItsUnitMeasuresWhateverItsSpelling)
{
    test::Box_Answers boxes;
    Open_Timber_Year(37, 2026, QStringLiteral("Unit Spellings Timber"));
    struct Unit_Case {
        const char *code, *name;
        const char *typed; // the measure the clerk types; nullptr: the one proposed kept
        Unit_Measure measure;
        const char *item, *hsn;
    };
    const Unit_Case units[] = {
        {"Cb.Ft", "Cb.Ft", nullptr, Unit_Measure::Cubic_Feet, "CBFT", "4407"},
        {"CUB FT", "Cub Ft", nullptr, Unit_Measure::Cubic_Feet, "CUBFT", "4407"},
        {"FT³", "Feet³", nullptr, Unit_Measure::Cubic_Feet, "FT3", "4408"},
        {"M³", "M³", nullptr, Unit_Measure::Cubic_Metres, "M3", "4409"},
        {"CMTR", "Cu Mtr", nullptr, Unit_Measure::Cubic_Metres, "CMTR", "4410"},
        {"MT3", "MT3", nullptr, Unit_Measure::Cubic_Metres, "MT3", "4411"},
        {"GADDI", "Gaddi", nullptr, Unit_Measure::Keyed, "GADDI", "4412"},
        {"TIKKI", "Tikki", "m", Unit_Measure::Cubic_Metres, "TIKKI", "4413"},
        {"KHANDI", "Khandi", nullptr, Unit_Measure::Keyed, "KHANDI", "4414"},
    };
    Key_Unit_Master([&](test::Keyboard &kb, FrmComMas &w) {
        for (const Unit_Case &u : units) {
            const int row = int(&u - units);
            kb.type(QString::fromUtf8(u.code)).enter().type(QString::fromUtf8(u.name)).enter();
            if (u.typed)
                kb.type(QLatin1String(u.typed));
            kb.check([&w, &u, row] {
                EXPECT_EQ(w.TDB1->column(w.TDB1->col()).caption, "Measure") << u.code;
                EXPECT_EQ(w.TDB1->currentText(), u.typed ? QString::fromLatin1(u.typed) : Measure_Name(u.measure)) << u.code;
                EXPECT_EQ(w.TDB1->row(), row);
            });
            kb.enter();
        }
    });
    for (const Unit_Case &u : units)
        EXPECT_EQ(Year_Conn.scalar("SELECT Measure FROM UnitMast WHERE Code = '" + Year_Conn.escape(QString::fromUtf8(u.code)) + "'")
                      .toString(),
                  Measure_Code(u.measure))
            << u.code;

    const double feet = 35.3147, opening = 50, openingValue = 40000.01, rate = 24000;
    for (const Unit_Case &u : units) {
        const int n = int(&u - units) + 1;
        Make_Stock_Item(u.item, QString("Sal %1").arg(u.item).toLower(), u.hsn, QString::fromUtf8(u.code), opening, openingValue);
        EXPECT_FALSE(maintenancetest::Key_Gst_Purchase(QString("Z-%1").arg(n), QDate(2026, 5, 10 + n).toString("ddMMyyyy"), "ZEN", "PURC",
                                                       u.item, "1", QString::number(rate))
                         .isEmpty())
            << u.item << " bought";
        EXPECT_FALSE(
            maintenancetest::Key_Sawn_Sale(QDate(2026, 6, 10 + n).toString("ddMMyyyy"), false, "ARJ", "SALE", u.item, "900").isEmpty())
            << u.item << " sold";
    }
    ASSERT_FALSE(::testing::Test::HasFailure());

    // An item's closing as its unit's measure counts a cubic metre bought
    // and ten cubic feet sold, each converted line whole, the quantities
    // printed with the decimals of the finest.
    const auto q3 = [](double q) { return QString::number(Round_Half_Away(q, 3), 'f', 3); };
    const auto v2 = [](double v) { return QString::number(Round_Half_Away(v, 2), 'f', 2); };
    const auto closing = [&](Unit_Measure measure) {
        double bought = 1, sold = 10;
        if (measure == Unit_Measure::Cubic_Feet)
            bought = feet;
        else if (measure == Unit_Measure::Cubic_Metres)
            sold = 10 / feet;
        const double quantity = opening + bought - sold, cost = (openingValue + rate) / (opening + bought);
        return std::pair{quantity, quantity * cost};
    };
    const auto expected = [&](const std::function<Unit_Measure(const Unit_Case &)> &measureOf) {
        QStringList out;
        for (const Unit_Case &u : units) {
            const auto [quantity, value] = closing(measureOf(u));
            out << QString(u.item) + '/' + report::Kept_Quantity_Text(quantity, 3) + '/' + v2(value);
        }
        return out;
    };
    const auto asSaved = [](const Unit_Case &u) { return u.measure; };
    const QDate from(2026, 4, 1), to(2027, 3, 31);
    Stock_Documents documents;
    const report::Layout summary = documents.view("ItemStkSummVal", from, to, "unit-measures");
    EXPECT_EQ(Stock_Documents::rows(summary, "ClQty", "ClValue"), expected(asSaved));
    EXPECT_TRUE(Stock_Documents::rows(summary, "ClQty", "ClValue").contains("CBFT/75.3147/56498.37")) << "not 41 at 1,254.90 = 51,450.99";
    EXPECT_EQ(Stock_Documents::rows(documents.view("FORM201C", from, to, "unit-measures"), "ClQty", "ClValue"), expected(asSaved));

    // Cubic feet spelt two ways under one HSN number are one row of the sheet.
    QStringList hsn;
    for (const Hsn_Row &r : Gstr1_Hsn_Rows(Year_Conn, from, to))
        hsn << r.hsn + '/' + q3(r.qty);
    hsn.sort();
    EXPECT_EQ(hsn, QStringList({"4407/20.000", "4408/10.000", "4409/0.283", "4410/0.283", "4411/0.283", "4412/10.000", "4413/0.283",
                                "4414/10.000"}));

    // The firm says in the Unit Master that its khandi measures cubic feet:
    // refused, its opening, purchase and sale being keyed in it, and the
    // khandi item counts as it was keyed.
    // Its row in the master, listed by code.
    const int row = Year_Conn.scalar("SELECT COUNT(*) FROM UnitMast WHERE Code < 'KHANDI'").toInt();
    boxes.clear();
    Key_Unit_Master([&](test::Keyboard &kb, FrmComMas &w) {
        for (int r = 0; r < row; ++r)
            kb.key(Qt::Key_Down);
        kb.enter().enter();
        kb.check([&w, row] { EXPECT_EQ(std::make_pair(w.TDB1->row(), w.TDB1->column(w.TDB1->col()).caption), std::make_pair(row, QString("Measure"))); });
        kb.type("Cubic Feet").key(Qt::Key_Tab);
        kb.check([&w, row] {
            EXPECT_EQ(std::make_pair(w.TDB1->row(), w.TDB1->column(w.TDB1->col()).caption), std::make_pair(row, QString("Measure")));
            EXPECT_EQ(w.TDB1->currentText(), "As Keyed");
        });
    });
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.lastPrompt(), "The unit KHANDI cannot change from As Keyed to Cubic Feet: 3 lines of this year's opening stock and "
                                  "documents are keyed in it (the item KHANDI), and every statement would read them in the new "
                                  "measure.\r\nA unit's measure can change only while nothing is keyed in it.");
    EXPECT_EQ(Year_Conn.scalar("SELECT Measure FROM UnitMast WHERE Code = 'KHANDI'").toString(), "KEYED");
    EXPECT_EQ(Stock_Documents::rows(documents.view("ItemStkSummVal", from, to), "ClQty", "ClValue"), expected(asSaved));
    EXPECT_EQ(Stock_Documents::rows(documents.view("FORM201C", from, to), "ClQty", "ClValue"), expected(asSaved));
}

// The Unit Master shows a change of measure in its window while this lives.
struct Measure_Change_Shown {
    Measure_Change_Shown() { Register_Measure_Change_Window(); }
    ~Measure_Change_Shown() { Set_Measure_Change_Asker({}); }
};

// The measure-change window on top, once it is shown.
Measure_Change_Window *Shown_Measure_Change()
{
    return qobject_cast<Measure_Change_Window *>(QApplication::activeModalWidget());
}

// What the window on top says of each item: "code/now/value now/after/value after".
QStringList Measure_Change_Rows()
{
    QStringList out;
    if (Measure_Change_Window *w = Shown_Measure_Change())
        for (int r = 0; r < w->Items->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < w->Items->columnCount(); ++c)
                cells << w->Items->item(r, c)->text();
            out << cells.join('/');
        }
    return out;
}

// A unit whose spelling the firm keys as its own, "C.F.", counted as keyed
// (as release 1.6 proposed it): the GST purchase window heads KIKAR's line
// "C.F." and the clerk keys 100 there at 650 in June, beside an opening of
// 50 worth 30,000 and ten cubic feet sold on the sawn-size window in
// August. In October the firm tells the Unit Master that C.F. measures
// cubic feet: a window shows KIKAR closing at 140.000 C.F. worth 88,666.67
// now and 140.000 CFT after, and how each kind of line is read; No leaves the unit as
// keyed, Yes changes it, and KIKAR still closes at the keyed 140 at 633.33
// in the valued summary and Form 201C, not at 3,571.470 with the June bill
// read as 3,531.470 cubic feet. A unit with nothing keyed in it takes a new
// measure at once; a unit that lines use is not deleted, counted as keyed
// or not, refused as Delete is pressed with its row kept; and the Item
// Master keeps KIKAR off a unit of another measure, while one of the same
// measure takes it.
TEST(Stock_Of_A_Kept_Year, AUnitsMeasureChangesOverItsLinesOnlyOnTheFirmsWordAndTheyKeepWhatTheyWereKeyedAs)
{
    test::Box_Answers boxes;
    const Measure_Change_Shown shown_;
    Open_Timber_Year(38, 2026, QStringLiteral("Kikar Timber"));
    Year_Conn.exec("INSERT INTO UnitMast (Code, Name, Measure) VALUES ('C.F.', 'C.F.', 'KEYED')");
    const char *const units[][2] = {{"CFT", "Cubic Feet"}, {"GDI", "Gaddi"}, {"BDL", "Bundle"}};
    Key_Unit_Master([&](test::Keyboard &kb, FrmComMas &) {
        kb.key(Qt::Key_Insert);
        for (const auto &u : units)
            kb.type(QLatin1String(u[0])).enter().type(QLatin1String(u[1])).enter().enter();
    });
    const auto measures = [] {
        QStringList out;
        const db::Recordset rs = Year_Conn.execute("SELECT CONCAT_WS('/', Code, Measure) FROM UnitMast ORDER BY Code");
        for (int r = 0; r < rs.recordCount(); ++r)
            out << rs.valueAt(r, 0).toString();
        return out;
    };
    ASSERT_EQ(measures(), QStringList({"BDL/KEYED", "C.F./KEYED", "CFT/CFT", "GDI/KEYED"}));
    Make_Stock_Item("TEAK", "Teak Sizes", "4407", "CFT", 20, 20000);
    Make_Stock_Item("KIKAR", "Kikar Logs", "4403", "C.F.", 50, 30000);
    ASSERT_FALSE(maintenancetest::Key_Gst_Purchase("K-1", "15062026", "ZEN", "PURC", "KIKAR", "100", "650").isEmpty());
    ASSERT_FALSE(maintenancetest::Key_Sawn_Sale("10082026", false, "ARJ", "SALE", "KIKAR", "900").isEmpty());

    const QDate from(2026, 4, 1), to(2027, 3, 31);
    Stock_Documents documents;
    const auto kikar = [&](const char *mode) {
        return Stock_Documents::rows(documents.view(mode, from, to, QStringLiteral("kikar")), "ClQty", "ClValue").filter(QRegularExpression("^KIKAR/"));
    };
    const QStringList keyed{"KIKAR/140.000/88666.67"}; // 50 + 100 - 10 at (30,000 + 65,000) / 150
    EXPECT_EQ(kikar("ItemStkSummVal"), keyed);

    // The units listed by code: BDL, C.F., CFT, GDI. C.F. is to measure
    // cubic feet: the window says what that does, and No keeps it as keyed.
    // Delete on C.F. and on CFT is refused at once, each row kept. GDI takes
    // cubic metres without a word.
    const QStringList shown{"KIKAR  Kikar Logs/140.000 C.F./88,666.67/140.000 CFT/88,666.67"};
    boxes.clear();
    Key_Unit_Master([&](test::Keyboard &kb, FrmComMas &w) {
        kb.key(Qt::Key_Down).enter().enter().type("Cubic Feet").key(Qt::Key_Tab).waitDialog();
        kb.check([&] {
            Measure_Change_Window *window = Shown_Measure_Change();
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(window->Intro->text(), "The unit C.F. is to measure Cubic Feet instead of As Keyed. Lines of this year are keyed "
                                             "in it, and its items then close the year so. Change the unit's measure?");
            EXPECT_EQ(Measure_Change_Rows(), shown);
            EXPECT_EQ(window->Readings->text().toStdString(),
                      "How each kind of line will then be read:\nThe opening stock: as keyed, in cubic feet.\nPurchase and cubic-metre "
                      "invoice lines keyed under \"C.F.\": in cubic feet.\nSawn-size and round-log sale lines: in cubic feet.");
            EXPECT_TRUE(window->AsHeaded->isVisible() && window->AsHeaded->isChecked());
            EXPECT_EQ(test::Focus(), static_cast<QWidget *>(window->CmdNo));
        });
        kb.alt('n').until([] { return !Shown_Measure_Change(); }, "the window closed");
        kb.check([&w] {
            EXPECT_EQ(std::make_pair(w.TDB1->row(), w.TDB1->column(w.TDB1->col()).caption), std::make_pair(1, QString("Measure")));
            EXPECT_EQ(w.TDB1->currentText(), "As Keyed");
        });
        kb.key(Qt::Key_Delete).check([&w] {
            EXPECT_EQ(w.Grid_Array.rowCount(), 4);
            EXPECT_EQ(w.TDB1->row(), 1);
        });
        kb.key(Qt::Key_Down).key(Qt::Key_Delete).check([&w] { EXPECT_EQ(w.Grid_Array.rowCount(), 4); });
        kb.key(Qt::Key_Down).type("m").key(Qt::Key_Tab);
    });
    ASSERT_EQ(boxes.calls().size(), 2);
    EXPECT_EQ(boxes.calls().at(0).prompt, "The unit C.F. (As Keyed) cannot be deleted: 3 lines of this year's opening stock and "
                                          "documents are keyed in it (the item KIKAR), and that item would be left without a unit.");
    EXPECT_EQ(boxes.calls().at(1).prompt, "The unit CFT (Cubic Feet) cannot be deleted: 1 line of this year's opening stock and "
                                          "documents is keyed in it (the item TEAK), and that item would be left without a unit.");
    EXPECT_EQ(measures(), QStringList({"BDL/KEYED", "C.F./KEYED", "CFT/CFT", "GDI/CMT"}));
    EXPECT_EQ(kikar("ItemStkSummVal"), keyed);

    // Yes: C.F. measures cubic feet, and KIKAR's lines keep what they were
    // keyed as under "C.F.".
    boxes.clear();
    Key_Unit_Master([&](test::Keyboard &kb, FrmComMas &) {
        kb.key(Qt::Key_Down).enter().enter().type("f").key(Qt::Key_Tab).waitDialog();
        kb.check([&] { EXPECT_EQ(Measure_Change_Rows(), shown); });
        kb.alt('y').until([] { return !Shown_Measure_Change(); }, "the window closed");
    });
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
    EXPECT_EQ(measures(), QStringList({"BDL/KEYED", "C.F./CFT", "CFT/CFT", "GDI/CMT"}));
    EXPECT_EQ(kikar("ItemStkSummVal"), keyed) << "not 3,571.470 with the June bill in cubic feet";
    EXPECT_EQ(kikar("FORM201C"), keyed);

    // A cubic metre bought after the change under its "CMT" heading is
    // 35.3147 cubic feet.
    ASSERT_FALSE(maintenancetest::Key_Gst_Purchase("K-2", "15112026", "ZEN", "PURC", "KIKAR", "1", "22000").isEmpty());
    EXPECT_EQ(kikar("ItemStkSummVal"), QStringList({"KIKAR/175.3147/110686.42"})); // 140 + 35.3147 at (95,000 + 22,000) / 185.3147

    // The Item Master: KIKAR, the item shown last made, refused GDI (cubic
    // metres) and given CFT, which measures what C.F. now does.
    boxes.clear();
    frmItemMaster items;
    test::Show_Keyed_Window(items);
    test::Keyboard kb;
    kb.check([&] { EXPECT_EQ(items.txt[0]->text(), "KIKAR"); })
        .alt('e')
        .until([&] { return items.Is_Editing && test::Focus() == static_cast<QWidget *>(items.txt[1]); }, "KIKAR in Edit")
        .enter()
        .type("GDI")
        .enter()
        .check([&] { EXPECT_EQ(items.lblUnitName->text(), "Gaddi"); })
        .alt('s')
        .check([&] {
            EXPECT_TRUE(items.Is_Editing);
            EXPECT_EQ(test::Focus(), static_cast<QWidget *>(items.txt[2]));
        })
        .type("CFT")
        .enter()
        .alt('s')
        .until([&] { return !items.In_Entry(); }, "KIKAR saved");
    ASSERT_TRUE(kb.run(60));
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.lastPrompt(), "The item KIKAR cannot move from the unit C.F. (Cubic Feet) to the unit GDI (Cubic Metres): 4 lines "
                                  "of this year's opening stock and documents are keyed for it, and every statement would read them "
                                  "in the new measure.\r\nAn item's unit can change to one of another measure only while nothing is "
                                  "keyed for it.");
    EXPECT_EQ(Year_Conn.scalar("SELECT u.Code FROM ItemMaster i JOIN UnitMast u ON u.Autotrno = i.UnitAuto WHERE i.ItemCode = 'KIKAR'")
                  .toString(),
              "CFT");
    EXPECT_EQ(kikar("ItemStkSummVal"), QStringList({"KIKAR/175.3147/110686.42"}));
}

// A year keyed under release 1.5.1's windows, which headed the volume of
// every purchase line and cubic-metre invoice line "CMT": SAL kept in
// "C.F.", opening at 50 worth 40,000.01, one cubic metre bought at 24,000,
// ten cubic feet sold on the sawn-size window and a tenth of a cubic metre
// on the cubic-metre window; KAIL kept in "CF" and DEODAR in "Log CFT",
// each opening at 20 worth 10,000 with half a cubic metre bought at 12,000.
// Read as keyed (as release 1.6 proposed the three units), SAL closes at
// 40.9 worth 51,325.50; its lines mean 50 + 35.315 - 10 - 3.531 = 71.784
// cubic feet at (40,000.01 + 24,000) / 85.315, worth 53,849.58.
struct Earlier_Release_Year {
    QStringList keyedSummary{"SAL/40.900/51325.50", "KAIL/20.500/22000.00", "DEODAR/20.500/22000.00"};
    QStringList meantSummary{"SAL/71.7832/53849.19", "KAIL/37.6574/22000.00", "DEODAR/37.6574/22000.00"};

    // The year as 1.5.1 left it: no unit says what it measures, no line the
    // measure it was keyed in.
    Earlier_Release_Year(qint64 company, const QString &name)
    {
        Open_Timber_Year(company, 2026, name);
        Year_Conn.exec("INSERT INTO UnitMast (Code, Name, Measure) VALUES ('C.F.', 'C.F.', 'KEYED'), ('CF', 'CF', 'KEYED'),"
                       " ('Log CFT', 'Log CFT', 'KEYED')");
        Make_Stock_Item("SAL", "Sal sizes", "4407", "C.F.", 50, 40000.01);
        Make_Stock_Item("KAIL", "Kail logs", "4403", "CF", 20, 10000);
        Make_Stock_Item("DEODAR", "Deodar logs", "4403", "Log CFT", 20, 10000);
        EXPECT_FALSE(maintenancetest::Key_Gst_Purchase("P-1", "10052026", "ZEN", "PURC", "SAL", "1", "24000").isEmpty());
        EXPECT_FALSE(maintenancetest::Key_Gst_Purchase("P-2", "11052026", "ZEN", "PURC", "KAIL", "0.5", "24000").isEmpty());
        EXPECT_FALSE(maintenancetest::Key_Gst_Purchase("P-3", "12052026", "ZEN", "PURC", "DEODAR", "0.5", "24000").isEmpty());
        EXPECT_FALSE(maintenancetest::Key_Sawn_Sale("10062026", false, "ARJ", "SALE", "SAL", "900").isEmpty());
        EXPECT_FALSE(maintenancetest::Key_Cmt_Sale("11062026", "ARJ", "SALE", "SAL", "1", "0.1", "30000").isEmpty());
        Year_Conn.exec("ALTER TABLE UnitMast DROP COLUMN Measure");
        Year_Conn.exec("ALTER TABLE Pur_Sub DROP COLUMN KeyedIn");
        Year_Conn.exec("ALTER TABLE Inv_Sub DROP COLUMN KeyedIn");
    }
    static QStringList summary()
    {
        Stock_Documents documents;
        return Stock_Documents::rows(documents.view("ItemStkSummVal", QDate(2026, 4, 1), QDate(2027, 3, 31), "earlier-release"), "ClQty",
                                     "ClValue");
    }
};

// Update Database brings the year to this release: each unit proposes
// cubic feet from its spelling, the lines are read as 1.5.1 headed them,
// and the firm is told each unit that lines use with what it measures and
// the stock it gives, beside the stock counted as keyed.
TEST(Stock_Of_An_Earlier_Releases_Year, UpdateDatabaseReadsItsVolumesAsThatReleaseHeadedThemAndListsEachUnitsStock)
{
    test::Box_Answers boxes;
    const Earlier_Release_Year year(41, QStringLiteral("Sal Timber"));
    ASSERT_FALSE(::testing::Test::HasFailure());
    ASSERT_TRUE(Upgrade_Year_Database(Year_Conn));
    EXPECT_EQ(Year_Conn.scalar("SELECT GROUP_CONCAT(CONCAT(Code, '=', Measure) ORDER BY Code) FROM UnitMast").toString(),
              "C.F.=CFT,CF=CFT,Log CFT=CFT");
    EXPECT_EQ(Earlier_Release_Year::summary(), year.meantSummary) << "not " << year.keyedSummary.join(", ").toStdString();
    EXPECT_EQ(Units_Measures_Listing(Year_Conn, "YEAR").toStdString(),
              "The units of YEAR that lines use, with what each measures and the stock it gives their items:\r\n"
              "C.F. (Cubic Feet): SAL closes at 71.7832 C.F. worth 53,849.19 (counted as keyed, 40.900 C.F. worth 51,325.50).\r\n"
              "CF (Cubic Feet): KAIL closes at 37.6574 CF worth 22,000.00 (counted as keyed, 20.500 CF worth 22,000.00).\r\n"
              "Log CFT (Cubic Feet): DEODAR closes at 37.6574 Log CFT worth 22,000.00 (counted as keyed, 20.500 Log CFT worth "
              "22,000.00).\r\nPlease see that each is right before working in the year. A unit's measure is changed in the Unit "
              "Master, which shows what the change does to the stock before it is made.");
    // A second run reads the lines as the first left them.
    ASSERT_TRUE(Upgrade_Year_Database(Year_Conn));
    EXPECT_EQ(Earlier_Release_Year::summary(), year.meantSummary);

    // The firm counts C.F. as keyed, then sets it to cubic feet again: the
    // window says that SAL's volumes, kept in cubic metres as release 1.5.1
    // headed them, are converted, as they are, and asks nothing of them.
    const Measure_Change_Shown shown_;
    boxes.clear();
    for (const char *typed : {"k", "f"})
        Key_Unit_Master([&](test::Keyboard &kb, FrmComMas &) {
            kb.enter().enter().type(QLatin1String(typed)).key(Qt::Key_Tab).waitDialog();
            if (QLatin1String(typed) == QLatin1String("f"))
                kb.check([&] {
                    Measure_Change_Window *window = Shown_Measure_Change();
                    ASSERT_NE(window, nullptr);
                    EXPECT_FALSE(window->AsHeaded->isVisible());
                    EXPECT_EQ(Measure_Change_Rows(), QStringList({"SAL  Sal sizes/40.900 C.F./51,325.50/71.7832 CFT/53,849.19"}));
                    EXPECT_EQ(window->Readings->text().toStdString(),
                              "How each kind of line will then be read:\nThe opening stock: as keyed, in cubic feet.\nPurchase and "
                              "cubic-metre invoice lines keyed under \"CMT\": in cubic metres, converted to cubic feet (1 CMT = 35.3147 "
                              "CFT).\nSawn-size and round-log sale lines: in cubic feet.");
                });
            kb.alt('y').until([] { return !Shown_Measure_Change(); }, "the window closed");
        });
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
    EXPECT_EQ(Earlier_Release_Year::summary(), year.meantSummary);
}

// The same year brought to release 1.6 before: its units counted as keyed,
// its lines read so, 40.9 worth 51,325.50. The firm sets C.F. to cubic feet
// in the Unit Master, and the window lets it say how the lines were keyed:
// under "C.F." they stay 40.9; under "CMT", as release 1.5.1 headed them,
// SAL closes at 71.784 worth 53,849.58, and Yes makes it so.
TEST(Stock_Of_An_Earlier_Releases_Year, TheFirmSetsTheMeasureOfAUnitItsLinesUseAndTheyAreReadAsTheirReleaseHeadedThem)
{
    test::Box_Answers boxes;
    const Measure_Change_Shown shown_;
    const Earlier_Release_Year year(42, QStringLiteral("Sal Timber Two"));
    ASSERT_FALSE(::testing::Test::HasFailure());
    // What release 1.6 did: each unit told what its spelling then proposed.
    Year_Conn.exec("ALTER TABLE UnitMast ADD COLUMN Measure varchar(12) NOT NULL DEFAULT 'KEYED'");
    ASSERT_TRUE(Upgrade_Year_Database(Year_Conn));
    EXPECT_EQ(Earlier_Release_Year::summary(), year.keyedSummary);

    // C.F. then DEODAR's Log CFT, listed by code: C.F., CF, Log CFT.
    boxes.clear();
    Key_Unit_Master([&](test::Keyboard &kb, FrmComMas &) {
        kb.enter().enter().type("Cubic Feet").key(Qt::Key_Tab).waitDialog();
        kb.check([&] {
            Measure_Change_Window *window = Shown_Measure_Change();
            ASSERT_NE(window, nullptr);
            EXPECT_TRUE(window->UnderCmt->isVisible());
            EXPECT_EQ(Measure_Change_Rows(), QStringList({"SAL  Sal sizes/40.900 C.F./51,325.50/40.900 CFT/51,325.50"}));
        });
        kb.alt('r').check([&] {
            EXPECT_EQ(Measure_Change_Rows(), QStringList({"SAL  Sal sizes/40.900 C.F./51,325.50/71.7832 CFT/53,849.19"}));
            EXPECT_TRUE(Shown_Measure_Change()->Readings->text().contains(
                "Purchase and cubic-metre invoice lines keyed under \"CMT\": in cubic metres, converted to cubic feet (1 CMT = 35.3147 "
                "CFT)."));
        });
        kb.alt('y').until([] { return !Shown_Measure_Change(); }, "the window closed");
    });
    Key_Unit_Master([&](test::Keyboard &kb, FrmComMas &) {
        kb.key(Qt::Key_Down).key(Qt::Key_Down).enter().enter().type("f").key(Qt::Key_Tab).waitDialog();
        kb.alt('r').alt('y').until([] { return !Shown_Measure_Change(); }, "the window closed");
    });
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
    EXPECT_EQ(Year_Conn.scalar("SELECT GROUP_CONCAT(CONCAT(Code, '=', Measure) ORDER BY Code) FROM UnitMast").toString(),
              "C.F.=CFT,CF=KEYED,Log CFT=CFT");
    EXPECT_EQ(Earlier_Release_Year::summary(), QStringList({"SAL/71.7832/53849.19", "KAIL/20.500/22000.00", "DEODAR/37.6574/22000.00"}));
}

// Three items kept in one unit of cubic feet, each opening at 100 worth
// 80,000 with 2 cubic metres bought at 25,000 and ten cubic feet sold on
// the sawn-size window: PLAIN alone, NOTES with 5 taken back on a credit
// note and 3 sent back on a debit note of 2,100, GOODS with 20 sold on the
// goods window. Each item's closing in each measure is worked out apart,
// every line converted whole: the same timber at the same cost, its value
// the same in cubic feet and in cubic metres.
struct Three_Item_Year {
    struct Item_Case {
        const char *code;
        int credit, debit, goods; // cubic feet on a credit note, a debit note (at 700) and the goods window
        const char *feet[2], *metres[2]; // the closing and its value in each measure, worked out apart
    };
    static constexpr Item_Case items[] = {
        {"GOODS", 0, 0, 20, {"140.6294", "107143.45"}, {"3.9822", "107143.45"}},
        {"NOTES", 5, 3, 0, {"162.6294", "124085.04"}, {"4.6051", "124085.04"}},
        {"PLAIN", 0, 0, 0, {"160.6294", "122381.15"}, {"4.5485", "122381.15"}},
    };

    Three_Item_Year(qint64 company, const QString &name)
    {
        Open_Timber_Year(company, 2026, name);
        Year_Conn.exec("INSERT INTO UnitMast (Code, Name, Measure) VALUES ('CFT', 'Cubic Feet', 'CFT')");
        int n = 0;
        const auto note = [&n](const char *head, const char *lines, const char *party, const char *item, int quantity, double amount) {
            Year_Conn.exec(QString("INSERT INTO %1 (BillNo, BillDate, PartyAuto) VALUES ('N-%2', '2026-07-01', (SELECT Autotrno FROM Master"
                                   " WHERE AC_Code = '%3'))").arg(QLatin1String(head)).arg(n).arg(QLatin1String(party)));
            Year_Conn.exec(QString("INSERT INTO %1 (MainAuto, ItemAuto, Qty, Amount) VALUES ((SELECT MAX(Autotrno) FROM %2), %3, %4, %5)")
                               .arg(QLatin1String(lines), QLatin1String(head))
                               .arg(test::Item_Id(QLatin1String(item)))
                               .arg(quantity)
                               .arg(amount));
        };
        for (const Item_Case &i : items) {
            ++n;
            Make_Stock_Item(i.code, QString("%1 sizes").arg(i.code).toLower(), "4407", "CFT", 100, 80000);
            EXPECT_FALSE(maintenancetest::Key_Gst_Purchase(QString("T-%1").arg(n), QDate(2026, 5, 10 + n).toString("ddMMyyyy"), "ZEN",
                                                           "PURC", i.code, "2", "25000")
                             .isEmpty());
            EXPECT_FALSE(
                maintenancetest::Key_Sawn_Sale(QDate(2026, 6, 10 + n).toString("ddMMyyyy"), false, "ARJ", "SALE", i.code, "900").isEmpty());
            if (i.goods)
                EXPECT_FALSE(maintenancetest::Key_Goods_Sale(QDate(2026, 8, 10).toString("ddMMyyyy"), "ARJ", "SALE", i.code,
                                                             QString::number(i.goods), "900")
                                 .isEmpty());
            if (i.credit)
                note("cr_Mast", "cr_Sub", "ARJ", i.code, i.credit, i.credit * 900);
            if (i.debit)
                note("db_Mast", "db_Sub", "ZEN", i.code, i.debit, i.debit * 700);
        }
    }

    // Each item as the valued summary closes it.
    static QStringList summary()
    {
        Stock_Documents documents;
        return Stock_Documents::rows(documents.view("ItemStkSummVal", QDate(2026, 4, 1), QDate(2027, 3, 31), "three-items"), "ClQty",
                                     "ClValue");
    }
    static QStringList closings(bool metres)
    {
        QStringList out;
        for (const Item_Case &i : items)
            out << QString("%1/%2/%3").arg(QLatin1String(i.code), QLatin1String(metres ? i.metres[0] : i.feet[0]),
                                           QLatin1String(metres ? i.metres[1] : i.feet[1]));
        return out;
    }
};

// The firm sets the three items' unit to cubic metres in the Unit Master
// and later back to cubic feet. Each time the window shows, and the valued
// summary then closes, every item at what its lines make in that measure,
// the figures labelled by their measure: NOTES at 4.6051, not 6.549 worth
// 4,57,214.57 with its notes read in cubic metres; GOODS at 3.9822, not
// -15.451. Changed back, each figure is the one keyed: the openings are 100
// again.
TEST(Stock_Of_A_Kept_Year, EveryKindOfLineKeepsItsTimberThroughAChangeOfItsUnitsMeasureAndBack)
{
    test::Box_Answers boxes;
    const Measure_Change_Shown shown_;
    const Three_Item_Year year(43, QStringLiteral("Three Items Timber"));
    const auto &items = Three_Item_Year::items;
    using Item_Case = Three_Item_Year::Item_Case;
    ASSERT_FALSE(::testing::Test::HasFailure());

    const QDate from(2026, 4, 1), to(2027, 3, 31);
    // Each item as the window shows it now and after, in the measure each
    // figure is in.
    const auto summary = &Three_Item_Year::summary;
    const auto closings = &Three_Item_Year::closings;
    const auto shown = [&](bool toMetres) {
        const auto figure = [](const char *const f[2], const char *measure) {
            return report::Kept_Quantity_Text(QString(f[0]).toDouble(), 3, true) + ' ' + measure + '/'
                + QLocale(QLocale::English).toString(QString(f[1]).toDouble(), 'f', 2);
        };
        QStringList out;
        for (const Item_Case &i : items) {
            const QString feet = figure(i.feet, "CFT"), metres = figure(i.metres, "CMT");
            out << QString("%1  %2 sizes/").arg(QLatin1String(i.code), QString(i.code).toLower()) + (toMetres ? feet + '/' + metres : metres + '/' + feet);
        }
        return out;
    };
    ASSERT_EQ(summary(), closings(false));

    const auto change = [&](const char *typed, bool toMetres, const QString &readings) {
        boxes.clear();
        Key_Unit_Master([&](test::Keyboard &kb, FrmComMas &) {
            kb.enter().enter().type(QLatin1String(typed)).key(Qt::Key_Tab).waitDialog();
            kb.check([&] {
                Measure_Change_Window *window = Shown_Measure_Change();
                ASSERT_NE(window, nullptr);
                EXPECT_EQ(Measure_Change_Rows(), shown(toMetres));
                EXPECT_EQ(window->Items->horizontalHeaderItem(3)->text(), toMetres ? "Closing after (Cubic Metres)" : "Closing after (Cubic Feet)");
                EXPECT_EQ(window->Readings->text().toStdString(), readings.toStdString());
                EXPECT_FALSE(window->AsHeaded->isVisible());
            });
            kb.alt('y').until([] { return !Shown_Measure_Change(); }, "the window closed");
        });
        EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
    };
    change("m", true,
           "How each kind of line will then be read:\nThe opening stock: in cubic feet, converted to cubic metres, its value kept.\n"
           "Purchase and cubic-metre invoice lines keyed under \"CMT\": in cubic metres.\nSawn-size and round-log sale lines: in cubic "
           "feet, converted to cubic metres.\nGoods-window sale lines: in cubic feet, converted to cubic metres.\nCredit and debit note "
           "lines: in cubic feet, converted to cubic metres.");
    EXPECT_EQ(Year_Conn.scalar("SELECT Measure FROM UnitMast WHERE Code = 'CFT'").toString(), "CMT");
    EXPECT_EQ(summary(), closings(true)) << "not GOODS/-15.451/-415693.29, NOTES/6.549/457214.57";
    EXPECT_EQ(Year_Conn.scalar("SELECT GROUP_CONCAT(ROUND(OpQty, 9) ORDER BY Autotrno) FROM ItemMaster").toString(),
              "2.831681991,2.831681991,2.831681991")
        << "the opening whole, not 2.832";
    EXPECT_EQ(Stock_Documents::rows(Stock_Documents().view("FORM201C", from, to), "ClQty", "ClValue"), closings(true));
    // The HSN sheet counts the sales as the stock does: three sawn sizes of
    // 0.283 and the goods window's 0.566, not 20.
    QStringList hsn;
    for (const Hsn_Row &r : Gstr1_Hsn_Rows(Year_Conn, from, to))
        hsn << r.hsn + '/' + QString::number(Round_Half_Away(r.qty, 3), 'f', 3);
    EXPECT_EQ(hsn, QStringList({"4407/1.415"}));

    // The goods-window line and the notes were keyed in cubic feet: they are
    // read so again, not converted from cubic metres.
    change("f", false,
           "How each kind of line will then be read:\nThe opening stock: as keyed, in cubic feet.\n"
           "Purchase and cubic-metre invoice lines keyed under \"CMT\": in cubic metres, converted to cubic feet (1 CMT = 35.3147 CFT).\n"
           "Sawn-size and round-log sale lines: in cubic feet.\nGoods-window sale lines: in cubic feet.\nCredit and debit note lines: "
           "in cubic feet.");
    EXPECT_EQ(summary(), closings(false));
    EXPECT_EQ(Year_Conn.scalar("SELECT GROUP_CONCAT(CONCAT(OpQty, '/', OpValue, '/', ifnull(OpKeyedIn, '-')) ORDER BY Autotrno)"
                               " FROM ItemMaster").toString(),
              "100/80000/-,100/80000/-,100/80000/-")
        << "not 100.001 back from 2.832";
}

// Two items, each in a unit of cubic feet of its own (ALPHA in "CFT", BETA
// in "CU.FT"), each opening at 100 cubic feet worth 80,000, with 2 cubic
// metres bought at 25,000, 10 cubic feet sold in sizes and 20 on the goods
// window, 5 taken back on a credit note and 3 sent back on a debit note of
// 2,100. The firm takes CFT to As Keyed, to Cubic Metres and back to Cubic
// Feet (after a No, which changes nothing), and CU.FT to Cubic Metres, to
// As Keyed and back. At each step the valued summary, and the window
// before it, close each item at what its opening and lines mean in its
// unit's measure, worked out here apart: as keyed, every figure as it was
// keyed (74 worth 95,602.02), not the opening read as 100 cubic metres or
// as 2.832 cubic feet. Back in cubic feet the openings are 100 again.
TEST(Stock_Of_A_Kept_Year, EveryFigureKeepsTheMeasureItWasKeyedInThroughAsKeyed)
{
    test::Box_Answers boxes;
    const Measure_Change_Shown shown_;
    Open_Timber_Year(46, 2026, QStringLiteral("As Keyed Timber"));
    Year_Conn.exec("INSERT INTO UnitMast (Code, Name, Measure) VALUES ('CFT', 'Cubic Feet', 'CFT'), ('CU.FT', 'Cu. Ft.', 'CFT')");
    const char *const codes[] = {"ALPHA", "BETA"};
    for (int n = 0; n < 2; ++n) {
        const QString item = QLatin1String(codes[n]);
        Make_Stock_Item(item, item.toLower() + " sizes", "4407", n == 0 ? "CFT" : "CU.FT", 100, 80000);
        EXPECT_FALSE(maintenancetest::Key_Gst_Purchase(QString("A-%1").arg(n), QDate(2026, 5, 10 + n).toString("ddMMyyyy"), "ZEN", "PURC", item, "2", "25000")
                         .isEmpty());
        EXPECT_FALSE(maintenancetest::Key_Sawn_Sale(QDate(2026, 6, 10 + n).toString("ddMMyyyy"), false, "ARJ", "SALE", item, "900").isEmpty());
        EXPECT_FALSE(maintenancetest::Key_Goods_Sale(QDate(2026, 8, 10 + n).toString("ddMMyyyy"), "ARJ", "SALE", item, "20", "900").isEmpty());
        for (const auto &[head, lines, party, quantity, amount] :
             {std::tuple{"Cr_Mast", "Cr_Sub", "ARJ", 5, 4500}, std::tuple{"Db_Mast", "Db_Sub", "ZEN", 3, 2100}}) {
            Year_Conn.exec(QString("INSERT INTO %1 (BillNo, BillDate, PartyAuto) VALUES ('%2-%3', '2026-09-01', (SELECT Autotrno FROM "
                                   "Master WHERE AC_Code = '%4'))")
                               .arg(QLatin1String(head), QLatin1String(head).left(2))
                               .arg(n)
                               .arg(QLatin1String(party)));
            Year_Conn.exec(QString("INSERT INTO %1 (MainAuto, ItemAuto, Qty, Amount) VALUES ((SELECT MAX(Autotrno) FROM %2), %3, %4, %5)")
                               .arg(QLatin1String(lines), QLatin1String(head))
                               .arg(test::Item_Id(item))
                               .arg(quantity)
                               .arg(amount));
        }
    }
    ASSERT_FALSE(::testing::Test::HasFailure());

    // What the opening and each line mean in a measure: each figure in the
    // measure it was keyed in, converted between the volumes, taken as
    // keyed where the unit counts as keyed. Worth the opening and the
    // purchases net of the debit note, 80,000 + 50,000 - 2,100.
    struct Keyed_Figure {
        double figure;
        Unit_Measure keyedIn;
        int sign;
    };
    const Keyed_Figure figures[] = {
        {100, Unit_Measure::Cubic_Feet, 1},   {2, Unit_Measure::Cubic_Metres, 1}, {10, Unit_Measure::Cubic_Feet, -1},
        {20, Unit_Measure::Cubic_Feet, -1},   {5, Unit_Measure::Cubic_Feet, 1},   {3, Unit_Measure::Cubic_Feet, -1},
    };
    const auto meant = [&](Unit_Measure m) {
        double closing = 0, basis = 0;
        for (const Keyed_Figure &f : figures) {
            double q = f.figure;
            if (m == Unit_Measure::Cubic_Feet && f.keyedIn == Unit_Measure::Cubic_Metres)
                q *= 35.3147;
            if (m == Unit_Measure::Cubic_Metres && f.keyedIn == Unit_Measure::Cubic_Feet)
                q /= 35.3147;
            closing += f.sign * q;
            if (&f != &figures[2] && &f != &figures[3] && &f != &figures[4])
                basis += f.sign * q; // the opening and the purchases net of the debit note
        }
        return std::pair{closing, closing * 127900 / basis};
    };
    // The summary prints each row's quantity with its own decimals, at
    // least three.
    const auto expected = [&](Unit_Measure alpha, Unit_Measure beta) {
        const std::pair<const char *, Unit_Measure> items[] = {{"ALPHA", alpha}, {"BETA", beta}};
        QStringList out;
        for (const auto &[code, m] : items) {
            const auto [q, v] = meant(m);
            out << QString("%1/%2/%3").arg(QLatin1String(code), report::Kept_Quantity_Text(q, 3)).arg(Round_Half_Away(v, 2), 0, 'f', 2);
        }
        return out;
    };
    const auto summary = [] {
        Stock_Documents documents;
        return Stock_Documents::rows(documents.view("ItemStkSummVal", QDate(2026, 4, 1), QDate(2027, 3, 31), "as-keyed"), "ClQty", "ClValue");
    };
    Unit_Measure now[2] = {Unit_Measure::Cubic_Feet, Unit_Measure::Cubic_Feet};
    ASSERT_EQ(summary(), expected(now[0], now[1]));

    // The unit in row `row` to `typed`, the window answered `yes` or No;
    // where `readings` is given, the window says so.
    const auto change = [&](int row, const char *typed, Unit_Measure to, bool yes, const QString &readings = QString()) {
        SCOPED_TRACE(QString("%1 to %2").arg(row == 0 ? "CFT" : "CU.FT", Measure_Name(to)).toStdString());
        const QString unit = row == 0 ? "CFT" : "CU.FT";
        boxes.clear();
        Key_Unit_Master([&](test::Keyboard &kb, FrmComMas &) {
            if (row > 0)
                kb.key(Qt::Key_Down);
            kb.enter().enter().type(QLatin1String(typed)).key(Qt::Key_Tab).waitDialog();
            kb.check([&] {
                Measure_Change_Window *window = Shown_Measure_Change();
                ASSERT_NE(window, nullptr);
                // The window shows what Yes gives.
                const auto [q, v] = meant(to);
                const QStringList rows = Measure_Change_Rows();
                ASSERT_EQ(rows.size(), 1);
                EXPECT_TRUE(rows.at(0).endsWith('/' + Effect_Quantity(q, to, unit) + '/' + Effect_Value(Round_Half_Away(v, 2))))
                    << rows.at(0).toStdString();
                if (!readings.isEmpty())
                    EXPECT_EQ(window->Readings->text().toStdString(), readings.toStdString());
            });
            kb.alt(yes ? 'y' : 'n').until([] { return !Shown_Measure_Change(); }, "the window closed");
        });
        EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
        if (yes)
            now[row] = to;
        EXPECT_EQ(summary(), expected(now[0], now[1]));
    };
    change(0, "m", Unit_Measure::Cubic_Metres, false);
    change(0, "k", Unit_Measure::Keyed, true);
    change(0, "m", Unit_Measure::Cubic_Metres, true,
           "How each kind of line will then be read:\nThe opening stock: in cubic feet, converted to cubic metres, its value kept.\n"
           "Purchase and cubic-metre invoice lines keyed under \"CMT\": in cubic metres.\nSawn-size and round-log sale lines: in cubic "
           "feet, converted to cubic metres.\nGoods-window sale lines: in cubic feet, converted to cubic metres.\nCredit and debit note "
           "lines: in cubic feet, converted to cubic metres.");
    change(0, "f", Unit_Measure::Cubic_Feet, true,
           "How each kind of line will then be read:\nThe opening stock: as keyed, in cubic feet.\nPurchase and cubic-metre invoice lines keyed "
           "under \"CMT\": in cubic metres, converted to cubic feet (1 CMT = 35.3147 CFT).\nSawn-size and round-log sale lines: in cubic "
           "feet.\nGoods-window sale lines: in cubic feet.\nCredit and debit note lines: in cubic feet.");
    change(1, "m", Unit_Measure::Cubic_Metres, true);
    change(1, "k", Unit_Measure::Keyed, true,
           "How each kind of line will then be read:\nThe opening stock: in cubic feet, each cubic foot counted as one CU.FT.\n"
           "Purchase and cubic-metre invoice lines keyed under \"CMT\": in cubic metres, each cubic metre counted as one CU.FT.\n"
           "Sawn-size and round-log sale lines: in cubic feet, each cubic foot counted as one CU.FT.\nGoods-window sale lines: in cubic "
           "feet, each cubic foot counted as one CU.FT.\nCredit and debit note lines: in cubic feet, each cubic foot counted as one "
           "CU.FT.");
    change(1, "f", Unit_Measure::Cubic_Feet, true);
    EXPECT_EQ(Year_Conn.scalar("SELECT GROUP_CONCAT(CONCAT(ItemCode, '/', OpQty, '/', OpValue, '/', ifnull(OpKeyedIn, '-')) ORDER BY "
                               "ItemCode) FROM ItemMaster").toString(),
              "ALPHA/100/80000/-,BETA/100/80000/-")
        << "not 3,531.470 nor 2.832";
}

// A unit "CF" of cubic feet: SAL opens at 50 worth 40,000, a cubic metre
// bought at 24,000 under the purchase window's "CMT" heading, and 5 cubic
// feet sold on the goods window. Moved to cubic metres, the same timber is
// worth the same to the paisa, 60,249.18 (not 60,238.41), its opening kept
// whole, 1.41584 and on, not 1.416; moved back, every figure is the one
// keyed.
TEST(Stock_Of_A_Kept_Year, AChangeBetweenTheVolumesValuesTheSameTimberAtTheSameCost)
{
    test::Box_Answers boxes;
    const Measure_Change_Shown shown_;
    Open_Timber_Year(47, 2026, QStringLiteral("Same Cost Timber"));
    Year_Conn.exec("INSERT INTO UnitMast (Code, Name, Measure) VALUES ('CF', 'CF', 'CFT')");
    Make_Stock_Item("SAL", "Sal sizes", "4407", "CF", 50, 40000);
    ASSERT_FALSE(maintenancetest::Key_Gst_Purchase("P-1", "10052026", "ZEN", "PURC", "SAL", "1", "24000").isEmpty());
    ASSERT_FALSE(maintenancetest::Key_Goods_Sale("10062026", "ARJ", "SALE", "SAL", "5", "900").isEmpty());
    const auto summary = [] {
        Stock_Documents documents;
        return Stock_Documents::rows(documents.view("ItemStkSummVal", QDate(2026, 4, 1), QDate(2027, 3, 31), "same-cost"), "ClQty", "ClValue");
    };
    // 50 + 35.3147 - 5 at 64,000 / 85.3147; in cubic metres each figure over 35.3147.
    ASSERT_EQ(summary(), QStringList({"SAL/80.3147/60249.18"}));
    const struct {
        const char *typed, *closing, *opening;
    } steps[] = {
        {"m", "SAL/2.2743/60249.18", "1.415840995"},
        {"f", "SAL/80.3147/60249.18", "50"},
    };
    for (const auto &step : steps) {
        Key_Unit_Master([&](test::Keyboard &kb, FrmComMas &) {
            kb.enter().enter().type(QLatin1String(step.typed)).key(Qt::Key_Tab).waitDialog();
            kb.alt('y').until([] { return !Shown_Measure_Change(); }, "the window closed");
        });
        EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
        EXPECT_EQ(summary(), QStringList({step.closing})) << step.typed;
        EXPECT_EQ(Year_Conn.scalar("SELECT ROUND(OpQty, 9) FROM ItemMaster WHERE ItemCode = 'SAL'").toString(), step.opening) << step.typed;
    }

    // An opening the release before converted to the thousandth, 1.416, is
    // converted again whole by Update Database, from the 50 keyed; one the
    // firm keyed since in the unit's measure stays.
    Year_Conn.exec("UPDATE UnitMast SET Measure = 'CMT'");
    Year_Conn.exec("UPDATE ItemMaster SET OpQty = 1.416, OpKeyed = 50, OpKeyedIn = 'CFT' WHERE ItemCode = 'SAL'");
    ASSERT_TRUE(Upgrade_Year_Database(Year_Conn));
    EXPECT_EQ(Year_Conn.scalar("SELECT ROUND(OpQty, 9) FROM ItemMaster WHERE ItemCode = 'SAL'").toString(), "1.415840995");
    EXPECT_EQ(summary(), QStringList({"SAL/2.2743/60249.18"}));
    Year_Conn.exec("UPDATE ItemMaster SET OpQty = 1.5 WHERE ItemCode = 'SAL'");
    ASSERT_TRUE(Upgrade_Year_Database(Year_Conn));
    EXPECT_EQ(Year_Conn.scalar("SELECT OpQty FROM ItemMaster WHERE ItemCode = 'SAL'").toString(), "1.5");
}

// A sawmill's year whose logs are kept in "Log CFT", keyed under release
// 1.5.1 up to June: 51 opening worth 40,038.50, a cubic metre bought at
// 24,000 and a tenth sold on the cubic-metre window, both under that
// release's "CMT" heading, and ten cubic feet sold in sizes. Brought then
// to release 1.6.1, whose windows head the logs' volumes "Log CFT", the
// same timber is keyed again in July and August as 35.315 bought at 700
// and 3.531 sold. Read as keyed the logs close at 73.684, read all as
// cubic metres at 1,195.227; the firm tells the window the day up to which
// its lines were keyed under "CMT", and the logs close at 104.568 worth
// 76,308.50. Yes with that choice but no day keyed is refused, the window
// kept.
TEST(Stock_Of_An_Earlier_Releases_Year, AFirmWhoseLinesWereKeyedUnderBothHeadingsSaysUpToWhichDayAndReachesItsStock)
{
    test::Box_Answers boxes;
    const Measure_Change_Shown shown_;
    Open_Timber_Year(44, 2026, QStringLiteral("Log Sawmill"));
    Year_Conn.exec("INSERT INTO UnitMast (Code, Name, Measure) VALUES ('Log CFT', 'Log CFT', 'KEYED')");
    Make_Stock_Item("DEODAR", "Deodar logs", "4403", "Log CFT", 51, 40038.5);
    EXPECT_FALSE(maintenancetest::Key_Gst_Purchase("P-1", "10052026", "ZEN", "PURC", "DEODAR", "1", "24000").isEmpty());
    EXPECT_FALSE(maintenancetest::Key_Cmt_Sale("11052026", "ARJ", "SALE", "DEODAR", "1", "0.1", "30000").isEmpty());
    EXPECT_FALSE(maintenancetest::Key_Sawn_Sale("10062026", false, "ARJ", "SALE", "DEODAR", "900").isEmpty());
    EXPECT_FALSE(maintenancetest::Key_Gst_Purchase("P-2", "15072026", "ZEN", "PURC", "DEODAR", "35.315", "700").isEmpty());
    EXPECT_FALSE(maintenancetest::Key_Cmt_Sale("11082026", "ARJ", "SALE", "DEODAR", "1", "3.531", "850").isEmpty());
    // The year as release 1.6.1 left it: its units say what they measure,
    // no line or opening the measure it was keyed in.
    for (const char *sql : {"ALTER TABLE Pur_Sub DROP COLUMN KeyedIn", "ALTER TABLE Inv_Sub DROP COLUMN KeyedIn",
                            "ALTER TABLE Cr_Sub DROP COLUMN KeyedIn", "ALTER TABLE Db_Sub DROP COLUMN KeyedIn",
                            "ALTER TABLE ItemMaster DROP COLUMN OpKeyed, DROP COLUMN OpKeyedIn"})
        Year_Conn.exec(QLatin1String(sql));
    ASSERT_FALSE(::testing::Test::HasFailure());
    ASSERT_TRUE(Upgrade_Year_Database(Year_Conn));
    EXPECT_EQ(Earlier_Release_Year::summary(), QStringList({"DEODAR/73.684/74902.99"}));

    const QString row = "DEODAR  Deodar logs/73.684 Log CFT/74,902.99/";
    boxes.clear();
    Key_Unit_Master([&](test::Keyboard &kb, FrmComMas &) {
        kb.enter().enter().type("Cubic Feet").key(Qt::Key_Tab).waitDialog();
        kb.check([&] {
            Measure_Change_Window *window = Shown_Measure_Change();
            ASSERT_NE(window, nullptr);
            EXPECT_TRUE(window->UpToDay->isVisible() && window->CmtUpTo->isVisible());
            EXPECT_EQ(Measure_Change_Rows(), QStringList({row + "73.684 CFT/74,902.99"}));
        });
        kb.alt('r').check([&] { EXPECT_EQ(Measure_Change_Rows(), QStringList({row + "1,195.2257 CFT/79,558.56"})); });
        kb.alt('b').alt('y').check([&] {
            ASSERT_NE(Shown_Measure_Change(), nullptr) << "Yes without the day";
            EXPECT_EQ(boxes.lastPrompt(), "Please key the last day whose bills were keyed under \"CMT\".");
            EXPECT_EQ(test::Focus(), static_cast<QWidget *>(Shown_Measure_Change()->CmtUpTo));
        });
        kb.type("30062026").check([&] {
            EXPECT_EQ(Measure_Change_Rows(), QStringList({row + "104.5672 CFT/76,308.13"}));
            EXPECT_EQ(Shown_Measure_Change()->Readings->text().toStdString(),
                      "How each kind of line will then be read:\nThe opening stock: as keyed, in cubic feet.\nPurchase and cubic-metre "
                      "invoice lines of bills up to 30/06/2026, keyed under \"CMT\": in cubic metres, converted to cubic feet (1 CMT = "
                      "35.3147 CFT).\nPurchase and cubic-metre invoice lines of bills after 30/06/2026, keyed under \"Log CFT\": in "
                      "cubic feet.\nSawn-size and round-log sale lines: in cubic feet.");
        });
        kb.alt('y').until([] { return !Shown_Measure_Change(); }, "the window closed");
    });
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(Year_Conn.scalar("SELECT Measure FROM UnitMast").toString(), "CFT");
    EXPECT_EQ(Earlier_Release_Year::summary(), QStringList({"DEODAR/104.5672/76308.13"})) << "not 73.684 nor 1,195.2257";
}

// A year of release 1.6.2, which gave every purchase line of a unit it
// changed (and of a year from release 1.5.1) the measure of a volume, the
// lines without one too: LOGS, kept in cubic feet, bought 5 on a line that
// counts its Qty, marked "CMT". Update Database takes such marks back: the
// stock reads the 5 as that release did, not 176.574.
TEST(Stock_Of_An_Earlier_Releases_Year, UpdateDatabaseLeavesALineWithoutAVolumeInItsUnitsMeasure)
{
    test::Box_Answers boxes;
    Open_Timber_Year(45, 2026, QStringLiteral("Quantity Timber"));
    Year_Conn.exec("INSERT INTO UnitMast (Code, Name, Measure) VALUES ('CFT', 'Cubic Feet', 'CFT')");
    Make_Stock_Item("LOGS", "Sal logs", "4403", "CFT", 0, 0);
    ASSERT_FALSE(maintenancetest::Key_Gst_Purchase("P-1", "10052026", "ZEN", "PURC", "LOGS", "1", "24000").isEmpty());
    Year_Conn.exec("UPDATE Pur_Sub SET CFT = 0, Qty = 5, KeyedIn = 'CMT'");
    for (const char *sql : {"ALTER TABLE Cr_Sub DROP COLUMN KeyedIn", "ALTER TABLE Db_Sub DROP COLUMN KeyedIn",
                            "ALTER TABLE ItemMaster DROP COLUMN OpKeyed, DROP COLUMN OpKeyedIn"})
        Year_Conn.exec(QLatin1String(sql));
    ASSERT_TRUE(Upgrade_Year_Database(Year_Conn));
    EXPECT_EQ(Earlier_Release_Year::summary(), QStringList({"LOGS/5.000/24000.00"}));
}

// The three-item year whose unit release 1.6.2 moved to cubic metres: that
// release marked the purchase lines "CMT" and converted the openings to
// the thousandth (2.832), but left the goods-window sale and the notes,
// keyed in cubic feet, unmarked, read since as cubic metres: NOTES closes
// at 6.549 and GOODS at -15.451. Update Database finds the unit and lists
// each item's stock with those lines read in cubic feet; the firm chooses
// the unit's own measure again in the Unit Master and says in the window
// that they were keyed in cubic feet (first up to a day, which takes the
// notes of July but not the goods sale of August): NOTES closes at 4.6055
// and GOODS at 3.9825, nothing keyed again.
TEST(Stock_Of_An_Earlier_Releases_Year, AUnitRelease162MovedIsFoundAndItsQuantitiesSetRightWithoutKeyingThemAgain)
{
    test::Box_Answers boxes;
    const Measure_Change_Shown shown_;
    const Three_Item_Year year(48, QStringLiteral("Release 162 Timber"));
    ASSERT_FALSE(::testing::Test::HasFailure());
    const QString unit = Year_Conn.scalar("SELECT Autotrno FROM UnitMast WHERE Code = 'CFT'").toString();
    // What release 1.6.2's change to cubic metres did, and the columns it had.
    for (const QString &sql :
         {"UPDATE Pur_Sub l JOIN ItemMaster i ON i.Autotrno = l.ItemAuto SET l.KeyedIn = 'CMT' WHERE i.UnitAuto = " + unit
              + " AND l.KeyedIn IS NULL",
          "UPDATE Inv_Sub l JOIN Inv_Mast h ON h.Autotrno = l.MainAuto JOIN ItemMaster i ON i.Autotrno = l.ItemAuto SET l.KeyedIn = 'CMT'"
          " WHERE i.UnitAuto = " + unit + " AND l.KeyedIn IS NULL AND IFNULL(h.BillMode, 0) = 3 AND IFNULL(l.lrAuto, 0) = 0",
          "UPDATE ItemMaster SET OpQty = ROUND(CAST(IFNULL(OpQty, 0) AS DECIMAL(36,12)) / 35.3147, 3) WHERE UnitAuto = " + unit,
          "UPDATE UnitMast SET Measure = 'CMT' WHERE Autotrno = " + unit, QString("ALTER TABLE Cr_Sub DROP COLUMN KeyedIn"),
          QString("ALTER TABLE Db_Sub DROP COLUMN KeyedIn"), QString("ALTER TABLE ItemMaster DROP COLUMN OpKeyed, DROP COLUMN OpKeyedIn")})
        Year_Conn.exec(sql);

    // Each item's stock in cubic metres from the opening 1.6.2 left, its
    // goods-window sale and notes read in cubic feet (`feet`) or as cubic
    // metres, worth the opening and the purchases net of the debit note.
    const auto closing = [](bool feet) {
        QStringList out;
        for (const Three_Item_Year::Item_Case &i : Three_Item_Year::items) {
            const double quantity = feet ? 1 / 35.3147 : 1;
            const double basis = 2.832 + 2 - i.debit * quantity;
            const double q = basis - 10 / 35.3147 - i.goods * quantity + i.credit * quantity;
            out << QString("%1/%2/%3").arg(QLatin1String(i.code), report::Kept_Quantity_Text(q, 3))
                       .arg(Round_Half_Away(q * (130000 - 700 * i.debit) / basis, 2), 0, 'f', 2);
        }
        return out;
    };
    const QStringList misread = closing(false), meant = closing(true);
    ASSERT_EQ(misread.mid(0, 2), QStringList({"GOODS/-15.4512/-415697.82", "NOTES/6.5488/457202.83"})) << "as the firm saw it";
    ASSERT_EQ(meant.mid(0, 2), QStringList({"GOODS/3.9825/107144.95", "NOTES/4.6055/124085.29"}));

    ASSERT_TRUE(Upgrade_Year_Database(Year_Conn));
    EXPECT_EQ(Three_Item_Year::summary(), misread) << "read as before until the firm says";
    const QString listing = Units_Measures_Listing(Year_Conn, "YEAR");
    EXPECT_TRUE(listing.contains("CFT (Cubic Metres; its spelling proposes Cubic Feet; release 1.6.2 changed its measure and left 3 lines "
                                 "without a volume (goods-window sales, credit and debit notes) read in cubic metres, which may have been "
                                 "keyed in cubic feet):"))
        << listing.toStdString();
    EXPECT_TRUE(listing.contains(" GOODS closes at -15.4512 CMT worth -415,697.82")) << listing.toStdString();
    EXPECT_TRUE(listing.contains("(those lines in cubic feet, 3.9825 cubic metres worth 107,144.95)")) << listing.toStdString();
    EXPECT_TRUE(listing.contains("(those lines in cubic feet, 4.6055 cubic metres worth 124,085.29)")) << listing.toStdString();

    const auto rows = [](const QStringList &closings) {
        QStringList out;
        for (int n = 0; n < closings.size(); ++n) {
            const QStringList f = closings.at(n).split('/');
            const double q = f.at(1).toDouble(), v = f.at(2).toDouble();
            out << f.at(0) + "  " + f.at(0).toLower() + " sizes/" + Effect_Quantity(q, Unit_Measure::Cubic_Metres, "CFT") + '/' + Effect_Value(v);
        }
        return out;
    };
    const auto after = [](const QStringList &shown) {
        QStringList out;
        for (const QString &row : shown)
            out << row.section('/', 0, 0) + '/' + row.section('/', 3);
        return out;
    };
    boxes.clear();
    Key_Unit_Master([&](test::Keyboard &kb, FrmComMas &) {
        kb.enter().enter().type("m").key(Qt::Key_Tab).waitDialog();
        kb.check([&] {
            Measure_Change_Window *window = Shown_Measure_Change();
            ASSERT_NE(window, nullptr);
            EXPECT_TRUE(window->UnsaidEarlier->isVisible());
            EXPECT_TRUE(window->UnsaidInUnit->isChecked());
            EXPECT_FALSE(window->AsHeaded->isVisible());
            EXPECT_EQ(window->UnsaidQuestion->text().toStdString(), "Release 1.6.2 changed this unit's measure and left 3 lines without a volume "
                                                       "(goods-window sales, credit and debit notes) unmarked, read since in cubic "
                                                       "metres. They were keyed:");
            EXPECT_EQ(after(Measure_Change_Rows()), rows(misread));
        });
        // Yes with a day chosen but none keyed is refused, the window kept;
        // the notes of July in cubic feet, the goods sale of August not yet.
        kb.alt('d').alt('y').check([&] {
            ASSERT_NE(Shown_Measure_Change(), nullptr) << "Yes without the day";
            EXPECT_EQ(boxes.lastPrompt(), "Please key the last day whose bills' quantities were keyed in cubic feet.");
            EXPECT_EQ(test::Focus(), static_cast<QWidget *>(Shown_Measure_Change()->UnsaidUpTo));
        });
        kb.type("31072026").check([&] {
            QStringList upToJuly = misread;
            upToJuly[1] = meant[1];
            EXPECT_EQ(after(Measure_Change_Rows()), rows(upToJuly));
        });
        kb.alt('e').check([&] {
            EXPECT_EQ(after(Measure_Change_Rows()), rows(meant));
            EXPECT_EQ(Shown_Measure_Change()->Readings->text().toStdString(),
                      "How each kind of line will then be read:\nThe opening stock: as it stands, in cubic metres (release 1.6.2 "
                      "converted the unit's openings to the thousandth as it moved it).\nPurchase and cubic-metre "
                      "invoice lines keyed under \"CMT\": in cubic metres.\nSawn-size and round-log sale lines: in cubic feet, converted to "
                      "cubic metres.\nGoods-window sale lines: in cubic feet, converted to cubic metres.\nCredit and debit note lines: in "
                      "cubic feet, converted to cubic metres.");
        });
        kb.alt('y').until([] { return !Shown_Measure_Change(); }, "the window closed");
    });
    EXPECT_EQ(boxes.calls().size(), 1) << boxes.lastPrompt().toStdString();
    EXPECT_EQ(Year_Conn.scalar("SELECT Measure FROM UnitMast").toString(), "CMT");
    EXPECT_EQ(Three_Item_Year::summary(), meant) << "not NOTES/6.549, GOODS/-15.451";
    EXPECT_EQ(Unit_Unsaid_Lines(Year_Conn, unit.toLongLong()), 0);
}

// The layouts of the releases a year may have come through, made from this
// release's: what release 1.6.2 had (no measure on a note line or an
// opening, none on a URD purchase line, no record of Update Database's
// looks), and what release 1.6.3's Update Database then did to such a year
// (the note lines and openings given their columns, unmarked; the purchase
// and sale lines without a volume cleared of the measure 1.6.2 gave them).
void As_Release_162_Left_It()
{
    for (const char *sql : {"ALTER TABLE Cr_Sub DROP COLUMN KeyedIn", "ALTER TABLE Db_Sub DROP COLUMN KeyedIn",
                            "ALTER TABLE ItemMaster DROP COLUMN OpKeyed, DROP COLUMN OpKeyedIn", "ALTER TABLE PurSub DROP COLUMN KeyedIn",
                            "DROP TABLE UpgradeLooks"})
        Year_Conn.exec(QLatin1String(sql));
}
void As_Release_163_Upgraded_It()
{
    for (const char *sql : {"ALTER TABLE Cr_Sub ADD COLUMN KeyedIn varchar(12)", "ALTER TABLE Db_Sub ADD COLUMN KeyedIn varchar(12)",
                            "ALTER TABLE ItemMaster ADD COLUMN OpKeyed double, ADD COLUMN OpKeyedIn varchar(12)",
                            "UPDATE Pur_Sub SET KeyedIn = NULL WHERE IFNULL(CFT, 0) = 0",
                            "UPDATE Inv_Sub SET KeyedIn = NULL WHERE IFNULL(CFT, 0) = 0"})
        Year_Conn.exec(QLatin1String(sql));
}

// The three-item year whose unit release 1.6.2 moved to cubic metres at the
// end of September, half a cubic metre of GOODS sold on the goods window in
// October after it, then opened by release 1.6.3's Update Database before
// this release's (and, the last case, by this release's straight away).
// The unit is found and listed alike either way, its four goods-window and
// note lines marked unsaid; each answer then reads them as its words say:
// "As the unit measures now" all in cubic metres, "In the earlier measure"
// all in cubic feet, "Up to a day" with the day of the move those up to it
// in cubic feet and October's sale in cubic metres, the firm's true stock.
// A further Update Database lists nothing and marks nothing again.
TEST(Stock_Of_An_Earlier_Releases_Year, AUnitRelease162MovedIsFoundWhicheverReleasesOpenedTheYearSince)
{
    test::Box_Answers boxes;
    const Measure_Change_Shown shown_; // and Update Database lists the units
    enum Answer { In_Unit, Earlier, Up_To_The_Move };
    struct Path_Case {
        Answer answer;
        bool via163;
    };
    const Path_Case cases[] = {{In_Unit, true}, {Earlier, true}, {Up_To_The_Move, true}, {Up_To_The_Move, false}};
    const QDate moved(2026, 9, 30);
    // Each item's closing in cubic metres worked out from its rows: the
    // opening 1.6.2 left (2.832), 2 bought, the sawn sale of ten cubic feet,
    // the notes and the August sale in cubic feet where `feet`, October's
    // half cubic metre in cubic feet where `lateInFeet`; valued at the cost
    // of the opening and the purchases net of the debit note.
    const auto closing = [](bool feet, bool lateInFeet) {
        QStringList out;
        for (const Three_Item_Year::Item_Case &i : Three_Item_Year::items) {
            const double quantity = feet ? 1 / 35.3147 : 1;
            const double late = QLatin1String(i.code) == QLatin1String("GOODS") ? (lateInFeet ? 0.5 / 35.3147 : 0.5) : 0;
            const double basis = 2.832 + 2 - i.debit * quantity;
            const double q = basis - 10 / 35.3147 - i.goods * quantity + i.credit * quantity - late;
            out << QString("%1/%2/%3").arg(QLatin1String(i.code), report::Kept_Quantity_Text(q, 3))
                       .arg(Round_Half_Away(q * (130000 - 700 * i.debit) / basis, 2), 0, 'f', 2);
        }
        return out;
    };
    QString firstListing;
    int company = 91;
    for (const Path_Case &c : cases) {
        SCOPED_TRACE(QString("answer %1, %2").arg(int(c.answer)).arg(c.via163 ? "through 1.6.3" : "straight").toStdString());
        const Three_Item_Year year(company++, QStringLiteral("Moved Timber %1").arg(company));
        ASSERT_FALSE(::testing::Test::HasFailure());
        const QString unit = Year_Conn.scalar("SELECT Autotrno FROM UnitMast WHERE Code = 'CFT'").toString();
        // What release 1.6.2's change to cubic metres did; then a sale keyed in them.
        for (const QString &sql :
             {"UPDATE Pur_Sub l JOIN ItemMaster i ON i.Autotrno = l.ItemAuto SET l.KeyedIn = 'CMT' WHERE i.UnitAuto = " + unit
                  + " AND l.KeyedIn IS NULL",
              "UPDATE Inv_Sub l JOIN Inv_Mast h ON h.Autotrno = l.MainAuto JOIN ItemMaster i ON i.Autotrno = l.ItemAuto SET l.KeyedIn = 'CMT'"
              " WHERE i.UnitAuto = " + unit + " AND l.KeyedIn IS NULL AND IFNULL(h.BillMode, 0) = 3 AND IFNULL(l.lrAuto, 0) = 0",
              "UPDATE ItemMaster SET OpQty = ROUND(CAST(IFNULL(OpQty, 0) AS DECIMAL(36,12)) / 35.3147, 3) WHERE UnitAuto = " + unit,
              "UPDATE UnitMast SET Measure = 'CMT' WHERE Autotrno = " + unit})
            Year_Conn.exec(sql);
        ASSERT_FALSE(maintenancetest::Key_Goods_Sale("05102026", "ARJ", "SALE", "GOODS", "0.5", "30000").isEmpty());
        ASSERT_EQ(Year_Conn.scalar("SELECT COUNT(*) FROM Inv_Sub WHERE KeyedIn IS NOT NULL AND IFNULL(CFT, 0) = 0").toInt(), 0);
        As_Release_162_Left_It();
        if (c.via163)
            As_Release_163_Upgraded_It();

        bool ok = false;
        const QString listing = Upgrade_Year_And_Listing(Year_Conn, "YEAR", &ok);
        ASSERT_TRUE(ok);
        EXPECT_TRUE(listing.contains("CFT (Cubic Metres; its spelling proposes Cubic Feet; release 1.6.2 changed its measure and left 4 "
                                     "lines without a volume"))
            << listing.toStdString();
        if (firstListing.isNull())
            firstListing = listing;
        EXPECT_EQ(listing, firstListing) << "listed alike whichever releases opened the year";
        EXPECT_EQ(Unit_Unsaid_Lines(Year_Conn, unit.toLongLong()), 4);
        EXPECT_EQ(Three_Item_Year::summary(), closing(false, false)) << "read as before until the firm says";

        Lines_Keyed keyed;
        if (c.answer != In_Unit)
            keyed.unsaidIn = Unit_Measure::Cubic_Feet;
        if (c.answer == Up_To_The_Move)
            keyed.unsaidUpTo = moved;
        {
            db::Transaction tx(Year_Conn);
            Change_Unit_Measure(Year_Conn, unit.toLongLong(), Unit_Measure::Cubic_Metres, Unit_Measure::Cubic_Metres, keyed);
            tx.commit();
        }
        const QStringList expected = c.answer == In_Unit ? closing(false, false) : closing(true, c.answer == Earlier);
        EXPECT_EQ(Three_Item_Year::summary(), expected);
        EXPECT_EQ(Unit_Unsaid_Lines(Year_Conn, unit.toLongLong()), 0);

        // The look is kept as taken: nothing is listed or marked again.
        EXPECT_EQ(Upgrade_Year_And_Listing(Year_Conn, "YEAR"), QString());
        EXPECT_EQ(Unit_Unsaid_Lines(Year_Conn, 0), 0);
        EXPECT_EQ(Three_Item_Year::summary(), expected);
    }
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
}

// A year keyed under release 1.5.1 that release 1.6.2 brought forward,
// marking every purchase and cubic-metre invoice line "CMT" as 1.5.1 headed
// them and giving each unit the measure its spelling proposed, then five
// cubic feet of SAL sold on the goods window. Whether release 1.6.3 opened
// it or not, this release's Update Database lists no unit as moved by 1.6.2
// (it moved none), marks no line unsaid, and the stock reads the sale in
// cubic feet: SAL closes at 66.7832.
TEST(Stock_Of_An_Earlier_Releases_Year, AYearRelease162OnlyBroughtForwardIsNotToldOfAMoveItNeverHad)
{
    test::Box_Answers boxes;
    const Measure_Change_Shown shown_; // and Update Database lists the units
    int company = 95;
    for (const bool via163 : {false, true}) {
        SCOPED_TRACE(via163 ? "through 1.6.3" : "straight");
        const Earlier_Release_Year year(company++, QStringLiteral("Sal Forward %1").arg(company));
        ASSERT_FALSE(::testing::Test::HasFailure());
        for (const char *sql : {"ALTER TABLE UnitMast ADD COLUMN Measure varchar(12) NOT NULL DEFAULT 'KEYED'",
                                "UPDATE UnitMast SET Measure = 'CFT'", "ALTER TABLE Pur_Sub ADD COLUMN KeyedIn varchar(12)",
                                "ALTER TABLE Inv_Sub ADD COLUMN KeyedIn varchar(12)", "UPDATE Pur_Sub SET KeyedIn = 'CMT'",
                                "UPDATE Inv_Sub l JOIN Inv_Mast h ON h.Autotrno = l.MainAuto SET l.KeyedIn = 'CMT'"
                                " WHERE IFNULL(h.BillMode, 0) = 3 AND IFNULL(l.lrAuto, 0) = 0"})
            Year_Conn.exec(QLatin1String(sql));
        ASSERT_FALSE(maintenancetest::Key_Goods_Sale("10092026", "ARJ", "SALE", "SAL", "5", "900").isEmpty());
        As_Release_162_Left_It();
        if (via163)
            As_Release_163_Upgraded_It();

        bool ok = false;
        EXPECT_EQ(Upgrade_Year_And_Listing(Year_Conn, "YEAR", &ok).toStdString(), "");
        EXPECT_TRUE(ok);
        EXPECT_EQ(Unit_Unsaid_Lines(Year_Conn, 0), 0);
        const double q = 50 + 35.3147 - 10 - 0.1 * 35.3147 - 5;
        const QStringList summary = Earlier_Release_Year::summary();
        ASSERT_FALSE(summary.isEmpty());
        EXPECT_EQ(summary.first(), QString("SAL/%1/%2").arg(report::Kept_Quantity_Text(q, 3))
                                       .arg(Round_Half_Away(q * 64000.01 / (50 + 35.3147), 2), 0, 'f', 2));
        EXPECT_EQ(summary.mid(1), year.meantSummary.mid(1));
    }
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
}

// A firm that set its unit "CFT" to cubic metres under release 1.6.1 and
// sold two cubic metres of SAL on the goods window, then had release 1.6.2
// move the unit to cubic feet, as its spelling says. Only SAL's purchase
// carries that release's mark, KAIL's bought before it in another unit
// none: the unit is found though it measures what its spelling proposes.
// Its lines are those a later release's Unit Master leaves moving it before
// the sale (the purchase marked, the sale keyed after unmarked), so the
// listing tells the move as one its lines do not date, naming no release.
TEST(Stock_Of_An_Earlier_Releases_Year, AUnitRelease162MovedToWhatItsSpellingProposesIsFoundByItsMarksAlone)
{
    test::Box_Answers boxes;
    const Measure_Change_Shown shown_; // and Update Database lists the units
    Open_Timber_Year(98, 2026, QStringLiteral("Spelled Move Timber"));
    Year_Conn.exec("INSERT INTO UnitMast (Code, Name, Measure) VALUES ('CFT', 'Cubic Feet', 'CMT'), ('CMT', 'Cubic Metre', 'CMT')");
    Make_Stock_Item("SAL", "Sal sizes", "4407", "CFT", 0, 0);
    Make_Stock_Item("KAIL", "Kail logs", "4403", "CMT", 0, 0);
    ASSERT_FALSE(maintenancetest::Key_Gst_Purchase("P-1", "10052026", "ZEN", "PURC", "KAIL", "1", "24000").isEmpty());
    ASSERT_FALSE(maintenancetest::Key_Gst_Purchase("P-2", "11052026", "ZEN", "PURC", "SAL", "3", "25000").isEmpty());
    ASSERT_FALSE(maintenancetest::Key_Goods_Sale("10062026", "ARJ", "SALE", "SAL", "2", "30000").isEmpty());
    const QString unit = Year_Conn.scalar("SELECT Autotrno FROM UnitMast WHERE Code = 'CFT'").toString();
    for (const QString &sql : {"UPDATE Pur_Sub l JOIN ItemMaster i ON i.Autotrno = l.ItemAuto SET l.KeyedIn = 'CMT' WHERE i.UnitAuto = " + unit,
                               "UPDATE UnitMast SET Measure = 'CFT' WHERE Autotrno = " + unit})
        Year_Conn.exec(sql);
    As_Release_162_Left_It();
    As_Release_163_Upgraded_It();

    const QString listing = Upgrade_Year_And_Listing(Year_Conn, "YEAR");
    EXPECT_TRUE(listing.contains("CFT (Cubic Feet; its measure was changed after lines were keyed in it, and its lines do not tell when, "
                                 "nor by which release: 1 line without a volume"))
        << listing.toStdString();
    EXPECT_EQ(Unit_Unsaid_Lines(Year_Conn, unit.toLongLong()), 1);
    EXPECT_EQ(Unit_Unsaid_Lines(Year_Conn, 0), 1);
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
}

// A unit this release moves to cubic metres while its items have an
// opening and a purchase but no goods-window sale or note yet, five cubic
// metres sold on the goods window after. Update Database, run over the
// year before it kept its looks, takes the move for none of release
// 1.6.2's: nothing listed, nothing marked unsaid, the sale in cubic metres.
TEST(Stock_Of_An_Earlier_Releases_Year, AUnitALaterReleaseMovedIsNotTakenForOneRelease162Moved)
{
    test::Box_Answers boxes;
    const Measure_Change_Shown shown_; // and Update Database lists the units
    Open_Timber_Year(97, 2026, QStringLiteral("Later Move Timber"));
    Year_Conn.exec("INSERT INTO UnitMast (Code, Name, Measure) VALUES ('CFT', 'Cubic Feet', 'CFT')");
    Make_Stock_Item("LOGS", "Sal logs", "4403", "CFT", 100, 80000);
    ASSERT_FALSE(maintenancetest::Key_Gst_Purchase("P-1", "10052026", "ZEN", "PURC", "LOGS", "2", "25000").isEmpty());
    const qint64 unit = Year_Conn.scalar("SELECT Autotrno FROM UnitMast WHERE Code = 'CFT'").toLongLong();
    {
        db::Transaction tx(Year_Conn);
        Change_Unit_Measure(Year_Conn, unit, Unit_Measure::Cubic_Feet, Unit_Measure::Cubic_Metres, Lines_Origin::As_Headed);
        tx.commit();
    }
    ASSERT_FALSE(maintenancetest::Key_Goods_Sale("10102026", "ARJ", "SALE", "LOGS", "5", "30000").isEmpty());
    Year_Conn.exec("DELETE FROM UpgradeLooks");

    bool ok = false;
    EXPECT_EQ(Upgrade_Year_And_Listing(Year_Conn, "YEAR", &ok).toStdString(), "");
    EXPECT_TRUE(ok);
    EXPECT_EQ(Unit_Unsaid_Lines(Year_Conn, 0), 0);
    const double q = 100 / 35.3147 + 2 - 5;
    EXPECT_EQ(Earlier_Release_Year::summary(),
              QStringList{QString("LOGS/%1/%2").arg(report::Kept_Quantity_Text(q, 3)).arg(Round_Half_Away(q * 130000 / (100 / 35.3147 + 2), 2), 0, 'f', 2)});
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
}

// A year of release 1.6.3 or 1.6.4 whose unit "CMT" the firm moved to
// cubic feet in the Unit Master after buying a cubic metre of LOGS at
// 26,000, before any goods-window sale or note was keyed in it. Its lines
// are those release 1.6.2's change would have left: the purchase marked
// "CMT", the later quantities unmarked. Update Database names no release as
// having changed the unit. Twenty cubic feet sold on the goods window (or a
// credit note) after the move: the listing says the lines do not tell when
// the unit changed nor by which release, LOGS closing at 15.3147 cubic feet
// as it does; the Unit Master asks, naming no release either, and "As the
// unit measures now" leaves the stock as it was. A goods-window sale keyed
// after a cubic-metre invoice made since the move (a tenth of a cubic
// metre, left unmarked) was keyed after the move: nothing is asked of it,
// nothing listed.
TEST(Stock_Of_An_Earlier_Releases_Year, AUnitTheUnitMasterMovedBeforeAnyQuantityIsNotToldAsOneRelease162Moved)
{
    test::Box_Answers boxes;
    const Measure_Change_Shown shown_; // and Update Database lists the units
    enum After { Goods_Sale, Credit_Note, Cmt_Sale_Then_Sale };
    struct Move_Case {
        After after;
        qint64 asked;  // lines whose measure the firm is asked
        double closing; // LOGS's cubic feet
    };
    const Move_Case cases[] = {{Goods_Sale, 1, 35.3147 - 20}, {Credit_Note, 1, 35.3147 + 3}, {Cmt_Sale_Then_Sale, 0, 35.3147 - 3.53147 - 20}};
    int company = 86;
    for (const Move_Case &c : cases) {
        SCOPED_TRACE(int(c.after));
        Open_Timber_Year(company++, 2026, QStringLiteral("Moved Logs %1").arg(company));
        Year_Conn.exec("INSERT INTO UnitMast (Code, Name, Measure) VALUES ('CMT', 'Cubic Metre', 'CMT')");
        Make_Stock_Item("LOGS", "Sal logs", "4403", "CMT", 0, 0);
        ASSERT_FALSE(maintenancetest::Key_Gst_Purchase("P-1", "10052026", "ZEN", "PURC", "LOGS", "1", "26000").isEmpty());
        const qint64 unit = Year_Conn.scalar("SELECT Autotrno FROM UnitMast WHERE Code = 'CMT'").toLongLong();
        {
            db::Transaction tx(Year_Conn);
            Change_Unit_Measure(Year_Conn, unit, Unit_Measure::Cubic_Metres, Unit_Measure::Cubic_Feet, Lines_Origin::As_Headed);
            tx.commit();
        }
        if (c.after == Cmt_Sale_Then_Sale)
            ASSERT_FALSE(maintenancetest::Key_Cmt_Sale("12062026", "ARJ", "SALE", "LOGS", "1", "0.1", "26000").isEmpty());
        if (c.after == Credit_Note) {
            Year_Conn.exec("INSERT INTO cr_Mast (BillNo, BillDate, PartyAuto) VALUES ('N-1', '2026-07-01', (SELECT Autotrno FROM Master"
                           " WHERE AC_Code = 'ARJ'))");
            Year_Conn.exec(QString("INSERT INTO cr_Sub (MainAuto, ItemAuto, Qty, Amount) VALUES ((SELECT MAX(Autotrno) FROM cr_Mast), %1, 3,"
                                   " 2700)").arg(test::Item_Id("LOGS")));
        } else {
            ASSERT_FALSE(maintenancetest::Key_Goods_Sale("10072026", "ARJ", "SALE", "LOGS", "20", "900").isEmpty());
        }
        const QStringList summary = Earlier_Release_Year::summary();
        // The year as release 1.6.4 left it: no record of Update Database's
        // looks, no measure on a URD purchase line.
        Year_Conn.exec("DROP TABLE UpgradeLooks");
        Year_Conn.exec("ALTER TABLE PurSub DROP COLUMN KeyedIn");

        bool ok = false;
        const QString listing = Upgrade_Year_And_Listing(Year_Conn, "YEAR", &ok);
        EXPECT_TRUE(ok);
        EXPECT_FALSE(listing.contains("1.6.")) << listing.toStdString();
        EXPECT_EQ(Unit_Unsaid_Lines(Year_Conn, unit), c.asked);
        EXPECT_EQ(Unit_Undated_Lines(Year_Conn, unit), c.asked);
        EXPECT_EQ(Earlier_Release_Year::summary(), summary) << "read as before";
        ASSERT_EQ(summary.size(), 1);
        EXPECT_EQ(summary.first().section('/', 0, 1), QString("LOGS/%1").arg(report::Kept_Quantity_Text(c.closing, 3)));
        if (c.asked == 0) {
            EXPECT_EQ(listing.toStdString(), "");
            continue;
        }
        EXPECT_TRUE(listing.contains("CMT (Cubic Feet; its spelling proposes Cubic Metres; its measure was changed after lines were keyed "
                                     "in it, and its lines do not tell when, nor by which release: 1 line without a volume (goods-window "
                                     "sales, credit and debit notes) is read in cubic feet, which is right for lines keyed after the "
                                     "change; any keyed before it and left unmarked by it were keyed in cubic metres):"))
            << listing.toStdString();
        if (c.after == Goods_Sale)
            EXPECT_TRUE(listing.contains(" LOGS closes at 15.3147 CFT worth 11,275.25")
                        && listing.contains("(were those lines keyed before the change, in cubic metres, -670.9793 cubic feet worth "
                                            "-494,000.00)"))
                << listing.toStdString();
        {
            const Measure_Change_Window window(Year_Conn, unit, Unit_Measure::Cubic_Feet, Unit_Measure::Cubic_Feet);
            EXPECT_EQ(window.UnsaidQuestion->text().toStdString(),
                      "This unit's measure was changed after lines were keyed in it, and its lines do not tell when, nor by which release. "
                      "1 line without a volume (goods-window sales, credit and debit notes) is read since in cubic feet, which is right for "
                      "lines keyed after the change. It was keyed:");
            EXPECT_EQ(window.UnsaidEarlier->text().toStdString(), "In the &earlier measure: in cubic metres, keyed before the unit's change");
            EXPECT_FALSE(window.Readings->text().contains("1.6.")) << window.Readings->text().toStdString();
        }
        {
            db::Transaction tx(Year_Conn);
            Change_Unit_Measure(Year_Conn, unit, Unit_Measure::Cubic_Feet, Unit_Measure::Cubic_Feet, Lines_Keyed{});
            tx.commit();
        }
        EXPECT_EQ(Unit_Unsaid_Lines(Year_Conn, unit), 0);
        EXPECT_EQ(Earlier_Release_Year::summary(), summary);
        EXPECT_EQ(Upgrade_Year_And_Listing(Year_Conn, "YEAR"), QString()) << "the look is kept as taken";
    }
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
}

// A clerk's action under way on another workstation while Update Database
// runs over the open year: it holds the year's gate, which the run's
// year-wide fixes wait for. `kill`: the run is killed as a fix waits there
// (its session ended, as the end of its workstation's program leaves it);
// otherwise the fix gives up waiting, the wait shortened to 2 s.
class Gate_Held_Elsewhere {
public:
    explicit Gate_Held_Elsewhere(bool kill)
    {
        const QString database = Year_Conn.databaseName();
        const QString run = Year_Conn.scalar("SELECT CONNECTION_ID()").toString();
        std::promise<void> held;
        std::future<void> holding = held.get_future();
        const std::shared_future<void> release = m_release.get_future().share();
        m_clerk = std::async(std::launch::async, [database, run, kill, release, held = std::move(held)]() mutable {
            db::Connection clerk;
            clerk.open(test::Server_Params(database));
            schema::Create_Missing_Table(clerk, "books_gate");
            clerk.exec("INSERT IGNORE INTO books_gate (id) VALUES (1)");
            clerk.begin();
            clerk.execute("SELECT id FROM books_gate WHERE id = 1 LOCK IN SHARE MODE");
            held.set_value();
            const QString waiting = "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = " + run
                + " AND INFO LIKE '%books_gate%FOR UPDATE%'";
            bool killed = false;
            while (!killed && release.wait_for(std::chrono::milliseconds(20)) == std::future_status::timeout)
                if (kill && clerk.scalar(waiting).toInt() > 0) {
                    clerk.exec("KILL CONNECTION " + run);
                    killed = true;
                }
            clerk.rollback();
            return killed;
        });
        holding.get();
        if (!kill)
            Set_Action_Patience(2);
    }
    ~Gate_Held_Elsewhere()
    {
        if (m_clerk.valid())
            end();
    }
    // Lets the gate go; answers whether the run was killed at it.
    bool end()
    {
        m_release.set_value();
        Set_Action_Patience(0);
        return m_clerk.get();
    }

private:
    std::promise<void> m_release;
    std::future<bool> m_clerk;
};

// What Update Database's fixes leave in a year: each purchase and sale
// line's measure, each unit's, and the rows of its looks and fixes (to do
// or taken).
QStringList Fixes_Left()
{
    QStringList out;
    for (const char *sql :
         {"SELECT CONCAT_WS('/', 'Pur_Sub', Autotrno, IFNULL(KeyedIn, '-')) FROM Pur_Sub ORDER BY Autotrno",
          "SELECT CONCAT_WS('/', 'Inv_Sub', Autotrno, IFNULL(KeyedIn, '-')) FROM Inv_Sub ORDER BY Autotrno",
          "SELECT CONCAT_WS('/', 'UnitMast', Code, Measure) FROM UnitMast ORDER BY Autotrno",
          "SELECT CONCAT_WS('/', Look, IF(TakenAt IS NULL, 'to do', 'taken')) FROM UpgradeLooks ORDER BY Look"}) {
        db::Recordset rs = Year_Conn.execute(QLatin1String(sql));
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            out << db::Recordset::toText(rs.value(0));
    }
    return out;
}

// Update Database over a year of release 1.5.1 (SAGWAN-LOG, kept in "LOGS",
// one and a half cubic metres bought under that release's "CMT" heading)
// and over one in release 1.6.2's layout (STEADY, kept in cubic feet,
// opening at 100 worth 80,000, two cubic metres bought at 25,000, ten
// counted on a purchase line without a volume at 8,000 that release marked
// "CMT", twenty cubic feet sold in sizes), its year-wide fix cut short:
// killed as it waits for a workstation's action, or given up waiting
// ("please try again"). The next run does what the first could not: at the
// firm's next change of LOGS to cubic feet, the window's first answer
// closes SAGWAN-LOG at 52.9721 CFT, not at the 1.5 keyed; STEADY closes at
// 160.6294 worth 1,22,720.10, not at 503.7764 with the ten read as cubic
// metres. The 1.5.1 year's units are listed with their stock by each run
// up to the one that completes the fix. A further run lists nothing and
// changes nothing.
TEST(Stock_Of_An_Earlier_Releases_Year, AnUpdateCutShortIsFinishedByTheNextRunWhichAFurtherRunLeavesAsItIs)
{
    test::Box_Answers boxes;
    const Measure_Change_Shown shown_; // and Update Database lists the units
    enum Release { Release_151, Release_162 };
    struct Cut_Case {
        Release release;
        bool killed;
    };
    const Cut_Case cases[] = {{Release_151, true}, {Release_151, false}, {Release_162, true}, {Release_162, false}};
    int company = 60;
    for (const Cut_Case &c : cases) {
        SCOPED_TRACE(QString("%1, %2").arg(c.release == Release_151 ? "1.5.1" : "1.6.2", c.killed ? "killed" : "given up").toStdString());
        Open_Timber_Year(company++, 2026, QStringLiteral("Cut Update %1").arg(company));
        if (c.release == Release_151) {
            Year_Conn.exec("INSERT INTO UnitMast (Code, Name, Measure) VALUES ('LOGS', 'Logs', 'KEYED')");
            Make_Stock_Item("SAGWAN-LOG", "Sagwan logs", "4403", "LOGS", 0, 0);
            ASSERT_FALSE(maintenancetest::Key_Gst_Purchase("P-1", "10052026", "ZEN", "PURC", "SAGWAN-LOG", "1.5", "24000").isEmpty());
            for (const char *sql : {"ALTER TABLE UnitMast DROP COLUMN Measure", "ALTER TABLE Pur_Sub DROP COLUMN KeyedIn",
                                    "ALTER TABLE Inv_Sub DROP COLUMN KeyedIn"})
                Year_Conn.exec(QLatin1String(sql));
        } else {
            Year_Conn.exec("INSERT INTO UnitMast (Code, Name, Measure) VALUES ('CFT', 'Cubic Feet', 'CFT')");
            Make_Stock_Item("STEADY", "Steady sizes", "4407", "CFT", 100, 80000);
            ASSERT_FALSE(maintenancetest::Key_Gst_Purchase("T-1", "11052026", "ZEN", "PURC", "STEADY", "2", "25000").isEmpty());
            ASSERT_FALSE(maintenancetest::Key_Gst_Purchase("T-2", "12052026", "ZEN", "PURC", "STEADY", "1", "8000").isEmpty());
            const QString counted = Year_Conn.scalar("SELECT MAX(Autotrno) FROM Pur_Sub").toString();
            Year_Conn.exec("UPDATE Pur_Sub SET CFT = 0, Qty = 10, KeyedIn = 'CMT' WHERE Autotrno = " + counted);
            for (const char *day : {"10062026", "11062026"})
                ASSERT_FALSE(maintenancetest::Key_Sawn_Sale(day, false, "ARJ", "SALE", "STEADY", "900").isEmpty());
            As_Release_162_Left_It();
        }

        {
            Gate_Held_Elsewhere clerk(c.killed);
            bool ok = true;
            const QString listing = Upgrade_Year_And_Listing(Year_Conn, "YEAR", &ok);
            EXPECT_EQ(clerk.end(), c.killed);
            EXPECT_EQ(listing.contains("SAGWAN-LOG closes at"), c.release == Release_151) << listing.toStdString();
            EXPECT_FALSE(ok);
            if (!c.killed)
                EXPECT_TRUE(boxes.lastPrompt().contains("please try again")) << boxes.lastPrompt().toStdString();
        }
        boxes.clear();
        bool ok = false;
        const QString listing = Upgrade_Year_And_Listing(Year_Conn, "YEAR", &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(listing.contains("SAGWAN-LOG closes at"), c.release == Release_151) << listing.toStdString();
        EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
        const QStringList fixed = Fixes_Left();
        EXPECT_TRUE(fixed.filter("to do").isEmpty()) << fixed.join(", ").toStdString();

        // A further run lists nothing and changes nothing.
        EXPECT_EQ(Upgrade_Year_And_Listing(Year_Conn, "YEAR", &ok), QString());
        EXPECT_TRUE(ok);
        EXPECT_EQ(Fixes_Left(), fixed);

        if (c.release == Release_151) {
            const qint64 unit = Year_Conn.scalar("SELECT Autotrno FROM UnitMast WHERE Code = 'LOGS'").toLongLong();
            EXPECT_EQ(Year_Conn.scalar("SELECT Measure FROM UnitMast WHERE Autotrno = " + QString::number(unit)).toString(), "KEYED");
            {
                db::Transaction tx(Year_Conn);
                Change_Unit_Measure(Year_Conn, unit, Unit_Measure::Keyed, Unit_Measure::Cubic_Feet, Lines_Origin::As_Headed);
                tx.commit();
            }
            const QStringList summary = Earlier_Release_Year::summary();
            ASSERT_EQ(summary.size(), 1);
            EXPECT_EQ(summary.first().section('/', 0, 1), "SAGWAN-LOG/52.9721") << "not 1.5000";
        } else {
            EXPECT_EQ(Earlier_Release_Year::summary(), QStringList{"STEADY/160.6294/122720.10"}) << "not 503.7764 worth 1,32,730.58";
        }
    }
}

// A year of release 1.6.3 or 1.6.4 that release 1.6.5's Update Database
// looked at for units release 1.6.2 moved, under its rule: every quantity
// without a volume of a unit found was marked unsaid, the move told as
// 1.6.2's whatever the lines said. LOGS was kept in "CMT", a cubic metre
// bought at 26,000. Where the firm's own change in the Unit Master moved
// the unit to cubic feet before twenty cubic feet were sold on the goods
// window, the lines do not date the move: this release names no release
// 1.6.2 change, in the listing or in the Unit Master's window, and offers
// the earlier measure only as "keyed before the unit's change"; a sale
// keyed after a cubic-metre invoice made since the move is asked of no
// more. Where release 1.6.2 moved it, an opening of two cubic metres there
// at the move (which that release converted to the thousandth), its lines
// date it, and its marks keep the words 1.6.5 gave them. The stock reads as
// before either way, and a further run changes nothing.
TEST(Stock_Of_An_Earlier_Releases_Year, AYearRelease165LookedAtIsLookedAtAgainUnderTheRuleThatDatesAMoveByItsLines)
{
    test::Box_Answers boxes;
    const Measure_Change_Shown shown_; // and Update Database lists the units
    enum Move { By_The_Unit_Master, By_Release_162 };
    struct Look_Case {
        Move move;
        bool cmtSaleFirst; // a cubic-metre invoice keyed after the move, before the goods sale
        qint64 asked;      // lines whose measure the firm is asked
        bool dated;        // the move told as release 1.6.2's
    };
    const Look_Case cases[] = {{By_The_Unit_Master, false, 1, false}, {By_The_Unit_Master, true, 0, false}, {By_Release_162, false, 1, true}};
    int company = 66;
    for (const Look_Case &c : cases) {
        SCOPED_TRACE(QString("%1%2").arg(c.move == By_Release_162 ? "moved by 1.6.2" : "moved in the Unit Master",
                                         c.cmtSaleFirst ? ", a cubic-metre sale first" : "")
                         .toStdString());
        Open_Timber_Year(company++, 2026, QStringLiteral("Looked Logs %1").arg(company));
        Year_Conn.exec("INSERT INTO UnitMast (Code, Name, Measure) VALUES ('CMT', 'Cubic Metre', 'CMT')");
        Make_Stock_Item("LOGS", "Sal logs", "4403", "CMT", c.move == By_Release_162 ? 2 : 0, c.move == By_Release_162 ? 50000 : 0);
        ASSERT_FALSE(maintenancetest::Key_Gst_Purchase("P-1", "10052026", "ZEN", "PURC", "LOGS", "1", "26000").isEmpty());
        const qint64 unit = Year_Conn.scalar("SELECT Autotrno FROM UnitMast WHERE Code = 'CMT'").toLongLong();
        const QString unitId = QString::number(unit);
        if (c.move == By_The_Unit_Master) {
            db::Transaction tx(Year_Conn);
            Change_Unit_Measure(Year_Conn, unit, Unit_Measure::Cubic_Metres, Unit_Measure::Cubic_Feet, Lines_Origin::As_Headed);
            tx.commit();
        } else {
            for (const QString &sql : {QString("UPDATE Pur_Sub SET KeyedIn = 'CMT'"),
                                       "UPDATE ItemMaster SET OpQty = ROUND(OpQty * 35.3147, 3) WHERE UnitAuto = " + unitId,
                                       "UPDATE UnitMast SET Measure = 'CFT' WHERE Autotrno = " + unitId})
                Year_Conn.exec(sql);
        }
        if (c.cmtSaleFirst)
            ASSERT_FALSE(maintenancetest::Key_Cmt_Sale("12062026", "ARJ", "SALE", "LOGS", "1", "0.1", "26000").isEmpty());
        ASSERT_FALSE(maintenancetest::Key_Goods_Sale("10072026", "ARJ", "SALE", "LOGS", "20", "900").isEmpty());
        const QStringList summary = Earlier_Release_Year::summary();
        // The year as release 1.6.5's Update Database left it: its look kept
        // as taken, the unit's goods-window sale marked unsaid.
        for (const QString &sql :
             {QString("DROP TABLE UpgradeLooks"), QString("CREATE TABLE UpgradeLooks (Look varchar(40) NOT NULL PRIMARY KEY, TakenAt datetime)"),
              QString("INSERT INTO UpgradeLooks (Look, TakenAt) VALUES ('release 1.6.2 moves', NOW())"),
              "UPDATE Inv_Sub l JOIN ItemMaster i ON i.Autotrno = l.ItemAuto SET l.KeyedIn = 'UNSAID' WHERE IFNULL(l.CFT, 0) = 0"
              " AND i.UnitAuto = " + unitId})
            Year_Conn.exec(sql);
        ASSERT_EQ(Unit_Unsaid_Lines(Year_Conn, unit), 1);

        bool ok = false;
        const QString listing = Upgrade_Year_And_Listing(Year_Conn, "YEAR", &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(Unit_Unsaid_Lines(Year_Conn, unit), c.asked);
        EXPECT_EQ(Unit_Undated_Lines(Year_Conn, unit), c.dated ? 0 : c.asked);
        EXPECT_EQ(Earlier_Release_Year::summary(), summary) << "read as before";
        if (c.asked == 0)
            EXPECT_EQ(listing.toStdString(), "");
        else if (c.dated)
            EXPECT_TRUE(listing.contains("release 1.6.2 changed its measure and left 1 line without a volume")) << listing.toStdString();
        else
            EXPECT_TRUE(!listing.contains("1.6.") && listing.contains("its lines do not tell when, nor by which release"))
                << listing.toStdString();
        if (c.asked > 0) {
            const Measure_Change_Window window(Year_Conn, unit, Unit_Measure::Cubic_Feet, Unit_Measure::Cubic_Feet);
            EXPECT_EQ(window.UnsaidQuestion->text().startsWith("Release 1.6.2 changed this unit's measure"), c.dated)
                << window.UnsaidQuestion->text().toStdString();
            if (!c.dated)
                EXPECT_EQ(window.UnsaidEarlier->text().toStdString(), "In the &earlier measure: in cubic metres, keyed before the unit's change");
        }

        // Looked at once: a further run lists nothing and changes nothing.
        const QStringList left = Fixes_Left();
        EXPECT_EQ(Upgrade_Year_And_Listing(Year_Conn, "YEAR", &ok), QString());
        EXPECT_TRUE(ok);
        EXPECT_EQ(Fixes_Left(), left);
        EXPECT_EQ(Unit_Unsaid_Lines(Year_Conn, unit), c.asked);
    }
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
}

// Each sale window keys an item counted in pieces, one kept in cubic feet,
// one in cubic metres and one in kilograms sold at a rate per 100 kg: the
// sizes (6" x 1" x 12 ft, ten pieces: 5 CFT at 900), the logs (two of 12 ft
// by 12": 1.5 CFT at 700), the cubic-metre lines (four pieces, 0.2 CMT at
// 30,000, or 25 kg at 80) and the goods lines (each at its own rate). The
// item-wise sale detail prints each line in its item's unit at the rate for
// that quantity, so that the quantity at the rate is the line's amount to
// the paisa: four doors at 1,500.00, not at the 30,000.00 their cubic metre
// cost; 7.063 CFT of logs at 849.497, where 849.50 would make 6,000.02.
TEST(Sales_Of_A_Kept_Year, TheItemWiseSaleDetailPricesEachLineForTheQuantityItPrints)
{
    test::Box_Answers boxes;
    Open_Timber_Year(39, 2026, QStringLiteral("Sale Register Timber"));
    Year_Conn.exec("INSERT INTO UnitMast (Code, Name) VALUES ('NOS', 'Numbers'), ('CFT', 'Cubic Feet'), ('CMT', 'Cubic Metre'),"
                   " ('KGS', 'Kilograms')");
    Make_Stock_Item("DOOR", "Flush doors", "4418", "NOS", 0, 0);
    Make_Stock_Item("LOG", "Sal logs", "4403", "CFT", 0, 0);
    Make_Stock_Item("TEAKM", "Teak logs", "4407", "CMT", 0, 0);
    Make_Stock_Item("NAILS", "Wire nails", "7317", "KGS", 0, 0);
    Year_Conn.exec("UPDATE ItemMaster SET OpRate = 100 WHERE ItemCode = 'NAILS'"); // its rate is per 100 kg

    struct Sale_Case {
        const char *window, *item;
        const char *quantity, *rate; // keyed: the goods and cubic-metre lines' own
        const char *printed[4];      // the line as printed: quantity, unit, rate, amount
    };
    const Sale_Case cases[] = {
        {"sawn", "DOOR", "", "", {"10.000", "NOS", "450.00", "4500.00"}},
        {"sawn", "LOG", "", "", {"5.000", "CFT", "900.00", "4500.00"}},
        {"sawn", "TEAKM", "", "", {"0.142", "CMT", "31690.14", "4500.00"}},
        {"sawn", "NAILS", "", "", {"5.000", "KGS", "900.00", "4500.00"}},
        {"round", "DOOR", "", "", {"2.000", "NOS", "525.00", "1050.00"}},
        {"round", "LOG", "", "", {"1.500", "CFT", "700.00", "1050.00"}},
        {"round", "TEAKM", "", "", {"0.042", "CMT", "25000.00", "1050.00"}},
        {"round", "NAILS", "", "", {"1.500", "KGS", "700.00", "1050.00"}},
        {"CMT", "DOOR", "0.2", "30000", {"4.000", "NOS", "1500.00", "6000.00"}},
        {"CMT", "LOG", "0.2", "30000", {"7.063", "CFT", "849.497", "6000.00"}},
        {"CMT", "TEAKM", "0.2", "30000", {"0.200", "CMT", "30000.00", "6000.00"}},
        {"CMT", "NAILS", "25", "80", {"25.000", "KGS", "80.00", "2000.00"}},
        {"goods", "DOOR", "6", "1100", {"6.000", "NOS", "1100.00", "6600.00"}},
        {"goods", "LOG", "10", "900", {"10.000", "CFT", "900.00", "9000.00"}},
        {"goods", "TEAKM", "2", "30000", {"2.000", "CMT", "30000.00", "60000.00"}},
        {"goods", "NAILS", "25", "8000", {"25.000", "KGS", "80.00", "2000.00"}},
    };
    QMap<QString, const Sale_Case *> byBill;
    for (const Sale_Case &c : cases) {
        const QString date = QDate(2026, 5, 1).addDays(int(&c - cases)).toString("ddMMyyyy"), window = QLatin1String(c.window);
        const QString key = window == "sawn"  ? maintenancetest::Key_Sawn_Sale(date, false, "ARJ", "SALE", c.item, "900", {6, 1, 12, 10})
                          : window == "round" ? maintenancetest::Key_Round_Sale(date, "ARJ", "SALE", c.item, "12", "12", "700", "2")
                          : window == "CMT"   ? maintenancetest::Key_Cmt_Sale(date, "ARJ", "SALE", c.item, "4", c.quantity, c.rate)
                                              : maintenancetest::Key_Goods_Sale(date, "ARJ", "SALE", c.item, c.quantity, c.rate);
        ASSERT_FALSE(key.isEmpty()) << c.window << " " << c.item;
        byBill[Year_Conn.scalar("SELECT BillNo FROM Inv_Mast WHERE ACAutotrno = '" + key + "'").toString()] = &c;
    }

    Stock_Documents documents;
    const report::Layout detail = documents.view("SaleItemDet", QDate(2026, 4, 1), QDate(2027, 3, 31), QStringLiteral("sale-lines"));
    const QStringList bills = Stock_Documents::texts(detail, "BillNo");
    QStringList columns[4];
    const char *objects[] = {"Qty", "UnitCode", "Rate", "Amount"};
    for (int c = 0; c < 4; ++c)
        columns[c] = Stock_Documents::texts(detail, objects[c]);
    ASSERT_EQ(bills.size(), int(std::size(cases)));
    for (int r = 0; r < bills.size(); ++r) {
        const Sale_Case *c = byBill.value(bills[r]);
        ASSERT_NE(c, nullptr) << bills[r].toStdString();
        SCOPED_TRACE(QString("%1 on the %2 invoice").arg(c->item, c->window).toStdString());
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(columns[k].value(r).toStdString(), c->printed[k]) << objects[k];
        const double qty = columns[0].value(r).toDouble(), rate = columns[2].value(r).toDouble();
        EXPECT_NEAR(qty * rate, columns[3].value(r).toDouble(), 0.005) << "the quantity at the rate, to the paisa";
    }
}

// A generated year with ledgers of every kind in every kind of group, a
// ledger without a group and the common accounts of the balance-sheet
// groups: every ledger with a balance appears on exactly one statement, the
// sides and the trial balances agree, and the year end opens the next year
// with the profit and loss ledgers at 0 and the same difference.
TEST_F(Year_End, AGeneratedYearAddsUpOnEveryStatementAndCarriesItsResult)
{
    test::Book_Year_Size size;
    size.ledgers = 300;
    size.documents = 1500;
    size.bills = 400;
    size.assets = 6;
    test::Generate_Book_Year(Year_Conn, Common_Db_Name, size, "#");
    Branch_Str = "#";
    // Common accounts among the liabilities and the assets, and a ledger
    // whose group is gone.
    Year_Conn.exec(QString("UPDATE Master SET FLGTYPE = 'O' WHERE Autotrno > 5 AND COALESCE(FLGTYPE,'') = '' AND CT_CODE IN (%1, %2)"
                           " AND Autotrno % 3 = 0")
                       .arg(test::First_Book_Group + 4)
                       .arg(test::First_Book_Group + 5));
    Year_Conn.exec("UPDATE Master SET CT_CODE = NULL WHERE Autotrno = (SELECT MIN(Autotrno) FROM (SELECT Autotrno FROM Master"
                   " WHERE Autotrno > 5 AND ROUND(CL_BAL,2) <> 0 AND COALESCE(FLGTYPE,'') = '') x)");
    ASSERT_GT(Year_Conn.scalar("SELECT COUNT(*) FROM Master WHERE FLGTYPE = 'O'").toInt(), 3);
    Company_Type = "Partnership Firm";
    Pl_Ledger_Id = test::Book_Pl;
    Jv_Ledger_Id = test::Book_Jv;
    Depreciation_Ledger_Id = test::Book_Depreciation;

    Company_Name = "Generated Timber";
    QList<qint64> listed;
    ASSERT_TRUE(View_Final("TradSim", "generated-year-trading").opened);
    listed << Year_Figures::Listed();
    const Shown pl = View_Final("P&LSim", "generated-year-profit-and-loss");
    EXPECT_EQ(pl.texts("LeftTotal"), pl.texts("RightTotal"));
    listed << Year_Figures::Listed();
    const Shown sheet = View_Final("BalSim", "generated-year-balance-sheet");
    EXPECT_EQ(sheet.texts("LeftTotal"), sheet.texts("RightTotal"));
    listed << Year_Figures::Listed();

    // The profit and loss account's result is what the income and expense
    // ledgers close to, with the stock.
    EXPECT_NEAR(Year_Conn.scalar("SELECT Amount FROM PARA WHERE fd_type = 'D'").toDouble(),
                Round2(-Year_Figures::Income_And_Expenses(test::Book_Pl) + 65000.55 - 50000), 0.005);
    // Every ledger with a balance once; the parties in the sundry lines; the
    // profit and loss ledger's transfer line stands against the capital's.
    const QString parties = QString("SELECT Autotrno FROM Master WHERE FLGTYPE IN ('P','R') AND CT_CODE IN (%1, %2)")
                                .arg(test::First_Book_Group + 4)
                                .arg(test::First_Book_Group + 5);
    db::Recordset withBalance = Year_Conn.execute("SELECT Autotrno FROM Master WHERE ROUND(CL_BAL,2) <> 0 AND Autotrno <> 2 AND Autotrno NOT IN ("
                                                  + parties + ") ORDER BY Autotrno");
    QList<qint64> expected;
    for (withBalance.moveFirst(); !withBalance.eof(); withBalance.moveNext())
        expected << withBalance.value(0).toLongLong();
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, expected);

    const double side = Year_Figures::Total("TempDebit");
    EXPECT_EQ(side, Year_Figures::Total("TempCredit"));
    const double difference = Round2(Year_Conn.scalar("SELECT SUM(CL_BAL) FROM Master").toDouble() + 50000);
    const double openingDifference = Round2(Year_Conn.scalar("SELECT SUM(OP_BAL) FROM Master").toDouble() + 50000);
    ASSERT_NE(difference, 0);
    EXPECT_TRUE(Year_Figures::Lines(difference > 0 ? "TempCredit" : "TempDebit")
                    .contains(Opening_Difference_Caption + '|' + QString::number(std::fabs(difference), 'f', 2)));
    EXPECT_TRUE(Year_Figures::Lines("TempCredit").filter("As Per P&L").isEmpty());
    // The group-wise sheet shows a party of a liabilities group with a debit
    // balance as a negative liability, where the simple one moves it to the
    // sundry debtors: its sides differ from the simple sheet's, but agree
    // with each other.
    const auto groupwise = Year_Figures::Groupwise();
    EXPECT_NEAR(groupwise.first, groupwise.second, 0.005);
    const Year_Figures::Trial closing = Year_Figures::Trial_Balance(Year_Conn, true, "#");
    EXPECT_NEAR(closing.debit, closing.credit, 0.005);
    EXPECT_EQ(closing.difference, -difference);
    const Year_Figures::Trial opening = Year_Figures::Trial_Balance(Year_Conn, false, "#");
    EXPECT_NEAR(opening.debit, opening.credit, 0.005);
    EXPECT_EQ(opening.difference, -openingDifference);

    const QStringList prompts = Year_End_Prompts(boxes);
    EXPECT_EQ(prompts.last(), "Year-End Completed...") << prompts.join(" | ").toStdString();
    EXPECT_EQ(prompts.filter("do not agree").size(), 1);
    EXPECT_EQ(Next_Value(QString("SELECT COUNT(*) FROM Master m JOIN `%1`.Category c ON c.Autotrno = m.CT_CODE"
                                 " WHERE c.BalFlag BETWEEN 1 AND 4 AND m.OP_BAL <> 0").arg(Common_Db_Name)).toInt(), 0);
    EXPECT_NEAR(Next_Year_Opening_Difference(Next_Db()), difference, 0.005);
    const Year_Figures::Trial nextOpening = Year_Figures::Trial_Balance(Next_Db(), false, "#");
    EXPECT_NEAR(nextOpening.debit, nextOpening.credit, 0.005);
}

// A partner's capital row naming a sales ledger: the transfer journal puts
// the result on it, so the next trading account counts it again and the
// result doubles. The year end names the row instead of asking for ever for
// runs that can never agree; once the row names a capital ledger, the runs
// settle and the year may end.
TEST_F(Year_End, ACapitalRowOnATradingLedgerIsNamed)
{
    Worked_Year();
    Group_Of({70}, 4);
    Pl_Ledger_Id = 70;
    Company_Type = "Partnership Firm";
    Year_Conn.exec("UPDATE PARA SET DB_ACC = 30 WHERE fd_type = 'E'");
    const auto runs = [] {
        Run_Statement(Statement_Kind::Trading);
        return Run_Statement(Statement_Kind::Profit_And_Loss).plAmt;
    };
    const double first = runs();
    ASSERT_NE(first, 0);
    const QString refusal = Year_End_Refusal(Year_Conn);
    EXPECT_TRUE(refusal.contains("\"CAPITAL A/C\": L30 Ledger 30, of the group ")) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains("Please name each partner's capital ledger")) << refusal.toStdString();
    EXPECT_EQ(runs(), 2 * first) << "the row's fault, which the message names";

    // The row mended: the first runs take the old transfer off the sales
    // ledger, the next ones agree with the books, and the year may end.
    Year_Conn.exec("UPDATE PARA SET DB_ACC = 40 WHERE fd_type = 'E'");
    runs();
    EXPECT_EQ(runs(), first);
    EXPECT_EQ(Year_End_Refusal(Year_Conn), QString());
    EXPECT_EQ(runs(), first);
    EXPECT_EQ(Year_End_Refusal(Year_Conn), QString());
}

} // namespace

#include "maintenance/rebuild.h"

#include "core/action.h"
#include "core/entryregister.h"
#include "live_books.h"
#include "maintenance_fixture.h"
#include "reference_rebuild.h"
#include "support/failingnet.h"

#include <QRegularExpression>

#include <QThread>

#include <atomic>
#include <future>
#include <optional>
#include <thread>

namespace {

using maintenancetest::Books;

class Rebuild : public Books {
protected:
    // Each row of the automatic journals with its own id and number.
    static QStringList Journal_Rows()
    {
        QStringList out;
        for (const char *sql : {"SELECT CONCAT_WS('|', 'header', id, autotrno, tr_no) FROM mast_tra WHERE autotrno LIKE 'K%' OR autotrno LIKE 'T%'",
                                "SELECT CONCAT_WS('|', 'line', id, mauto, tr_no, mtr_no) FROM mast_trm WHERE autotrno LIKE 'K%' OR autotrno LIKE 'T%'"}) {
            db::Recordset rs = Year_Conn.execute(QLatin1String(sql));
            for (rs.moveFirst(); !rs.eof(); rs.moveNext())
                out << db::Recordset::toText(rs.value(0));
        }
        out.sort();
        return out;
    }
    static Posting_Rebuild_Report Run(const Posting_Rebuild_Progress &progress = {})
    {
        Posting_Rebuild_Setup setup = Open_Year_Rebuild_Setup();
        setup.today = QDate(2020, 2, 14);
        return Rebuild_Postings(Year_Conn, setup, progress);
    }
};

const std::map<int, double> Worked_Balances = {{10, 56900}, {20, 6800}, {30, -10000}, {40, -900}, {41, -900}, {42, 450},
                                               {43, 450},   {50, 100},  {51, -59},    {52, 0},     {60, -4341}, {70, 6500}};
const QStringList Worked_Bills = {"19I0000001002|JB-1|60|1500.00|0.00|1|0", "19OP000001|OB-1|20|5000.00|2000.00|0|1",
                                  "19P0000005|B-77|60|5900.00|3059.00|1|0", "19S0000012|S-12|20|11800.00|8000.00|0|0"};

TEST_F(Rebuild, TheWorkedBooksComeOutOfTheirDocuments)
{
    Worked_Books();
    Year_Conn.exec("UPDATE a_mast SET Editing = 1");
    Year_Conn.exec("UPDATE Master SET InEdit = 1");
    Common_Conn.exec("UPDATE mycomp SET Editing = 1");
    const Posting_Rebuild_Report report = Run();

    Expect_Balances(Worked_Balances, "after the rebuild");
    EXPECT_EQ(Bills(), Worked_Bills);
    EXPECT_EQ(Journals(), QStringList({"K0520|52|-|MJ|K|42|Kapat Auto Entry|31/05/2019|100.00",
                                       "TB-7760|52|-|MJ|T|43|TDS Auto Entry|10/06/2019|59.00",
                                       "K0520001|K0520|20|C|100.00|MJ|K|31/05/2019|42/42|Kapat Auto Entry|52|-",
                                       "K0520002|K0520|50|D|100.00|MJ|K|31/05/2019|42/42|Kapat Auto Entry|52|-",
                                       "TB-7760001|TB-7760|60|D|59.00|MJ|T|10/06/2019|43/43|TDS Auto Entry|52|-",
                                       "TB-7760002|TB-7760|51|C|59.00|MJ|T|10/06/2019|43/43|TDS Auto Entry|52|-"}));
    EXPECT_EQ(report.journals, 2);
    EXPECT_TRUE(report.refused.isEmpty());
    // The placeholder, the old discount journal and the depreciation journal are gone.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM mast_tra WHERE autotrno IN ('19A0000002', 'K0420', '19DEP00001')"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM mast_trm WHERE autotrno IN ('K0420', '19DEP00001')"), 0);
    EXPECT_EQ(Count("SELECT trno FROM NoMast WHERE typetra = 'MJ'"), 43);
    // Flags cleared and the posting date recorded.
    EXPECT_EQ(Count("SELECT SUM(Editing) FROM a_mast") + Count("SELECT SUM(InEdit) FROM Master")
                  + Count("SELECT SUM(InEdit) FROM mast_tra"),
              0);
    EXPECT_EQ(Common_Conn.scalar("SELECT SUM(Editing) FROM mycomp").toInt(), 0);
    EXPECT_EQ(Common_Conn.scalar("SELECT post_dt FROM myyear WHERE cauto = 1 AND myear = 2019").toDate(), QDate(2020, 2, 14));

    // Every voucher line has its advance amount, none left empty.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM mast_trm WHERE advamt IS NULL"), 0);

    // Run again: the same figures; the journals come out as they are, so
    // they keep their rows and numbers and the counter stays.
    const QStringList rows = Journal_Rows();
    const Posting_Rebuild_Report again = Run();
    Expect_Balances(Worked_Balances, "after a second run");
    EXPECT_EQ(Bills(), Worked_Bills);
    EXPECT_EQ(Journal_Rows(), rows);
    EXPECT_EQ(again.journals, 2);
    EXPECT_EQ(again.journalsWritten, 0);
    EXPECT_EQ(Count("SELECT trno FROM NoMast WHERE typetra = 'MJ'"), 43);
}

TEST_F(Rebuild, AJournalIsWrittenAfreshOnlyWhereItNoLongerComesOutAsStored)
{
    Worked_Books();
    Run();
    // What the job does to the discount journal K0520 before it runs again,
    // and whether the journal is then written afresh under a new number.
    const struct {
        const char *what;
        const char *change;
        bool afresh;
    } cases[] = {
        {"nothing", "SELECT 1", false},
        {"the stamps of whoever made it, as the voucher window leaves them",
         "UPDATE mast_tra SET AddUser = 3, EditDateTime = '2019-06-01' WHERE autotrno = 'K0520';"
         " UPDATE mast_trm SET AddUser = 3 WHERE autotrno = 'K0520'",
         false},
        {"its header's amount", "UPDATE mast_tra SET amount = amount + 0.01 WHERE autotrno = 'K0520'", true},
        {"its header's number", "UPDATE mast_tra SET tr_no = NULL WHERE autotrno = 'K0520'", true},
        {"its party line's side", "UPDATE mast_trm SET crdb = 'D' WHERE mauto = 'K0520001'", true},
        {"a column the job never writes", "UPDATE mast_trm SET chno = 'x' WHERE mauto = 'K0520002'", true},
        {"its ledger line gone", "DELETE FROM mast_trm WHERE mauto = 'K0520002'", true},
        {"a third line", "INSERT INTO mast_trm (autotrno, mauto, typetra, code, crdb, amount) VALUES ('K0520', 'K0520003', 'MJ', 20, 'C', 1)",
         true},
        {"a line twice",
         "INSERT INTO mast_trm (mauto, autotrno, code, crdb, amount, typetra, entry_code, tr_date, mtr_no, tr_no, tr_des, db_acc, advamt)"
         " SELECT mauto, autotrno, code, crdb, amount, typetra, entry_code, tr_date, mtr_no, tr_no, tr_des, db_acc, advamt FROM mast_trm"
         " WHERE mauto = 'K0520001'",
         true},
        {"a second header", "INSERT INTO mast_tra (autotrno, typetra, db_acc, amount, tr_no) VALUES ('K0520', 'MJ', 52, 100, 7)", true},
        {"its key in small letters",
         "UPDATE mast_tra SET autotrno = 'k0520' WHERE autotrno = 'K0520';"
         " UPDATE mast_trm SET autotrno = 'k0520', mauto = CONCAT('k', MID(mauto, 2)) WHERE autotrno = 'K0520'",
         true},
        {"a journal no settlement makes",
         "INSERT INTO mast_tra (autotrno, typetra, db_acc, amount, tr_no) VALUES ('K0799', 'MJ', 52, 5, 9);"
         " INSERT INTO mast_trm (autotrno, mauto, typetra, code, crdb, amount) VALUES ('K0799', 'K0799001', 'MJ', 20, 'C', 5)",
         false},
        {"the discount of its settlement", "UPDATE b_mast SET kapatamt = 120 WHERE trsubtrno = '19A0000001001'", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList tds = Journal_Rows().filter("TB-7760");
        const QStringList discount = Journal_Rows().filter("K0520");
        const qint64 counter = Count("SELECT trno FROM NoMast WHERE typetra = 'MJ'");
        for (const QString &sql : QString(c.change).split("; "))
            Year_Conn.exec(sql);
        const Posting_Rebuild_Report report = Run();
        // The journals are never posted as vouchers: only their settlements' discount counts.
        const double kasar = QString(c.what).startsWith("the discount") ? 120 : 100;
        Expect_Balances({{10, 56900}, {20, 6900 - kasar}, {Kasar, kasar}}, "after the run");
        EXPECT_EQ(Journal_Rows().filter("TB-7760"), tds) << "the TDS journal is kept as it was";
        EXPECT_EQ(Count("SELECT COUNT(*) FROM mast_tra WHERE autotrno LIKE 'K07%'"), 0);
        if (c.afresh) {
            EXPECT_EQ(report.journalsWritten, 1);
            EXPECT_EQ(Count("SELECT trno FROM NoMast WHERE typetra = 'MJ'"), counter + 1);
            EXPECT_EQ(Count("SELECT tr_no FROM mast_tra WHERE autotrno = 'K0520'"), counter + 1);
        } else {
            EXPECT_EQ(report.journalsWritten, 0);
            EXPECT_EQ(Journal_Rows().filter("K0520"), discount);
            EXPECT_EQ(Count("SELECT trno FROM NoMast WHERE typetra = 'MJ'"), counter);
        }
        // Whatever the job kept or wrote is what it writes into a year
        // without automatic journals, numbers aside.
        const QStringList journals = Journals(false);
        Year_Conn.exec("DELETE FROM mast_tra WHERE autotrno LIKE 'K%' OR autotrno LIKE 'T%'");
        Year_Conn.exec("DELETE FROM mast_trm WHERE autotrno LIKE 'K%' OR autotrno LIKE 'T%'");
        Run();
        EXPECT_EQ(Journals(false), journals);
    }
}

TEST_F(Rebuild, SettlementsMoveTheirBillsByTheirWholeWeightAndOnlyAnUpperCasePAdds)
{
    Ledger(20, 0, 0);
    Ledger(Kasar, 0, 0);
    struct Case {
        const char *plflag;
        double received;
    } cases[] = {{"P", 1030}, {"L", -1030}, {"p", -1030}, {"", -1030}};
    int n = 0;
    for (const Case &c : cases) {
        ++n;
        const QString bill = QString("19OP00000%1").arg(n);
        Bill(bill, "OB", 20, 5000, 999, "1");
        Settlement({QString("19A000000%1").arg(n), QString("19A000000%1001").arg(n), bill, "OB", c.plflag, 20, 1000, 20, 10,
                    "2019-05-15", "C"});
    }
    // Opening bills stay (-1 becomes 1); every other kind of row goes.
    Bill("19OP000009", "KEPT", 20, 300, 7, "-1");
    Bill("19X0000001", "ZERO", 20, 1, 0, "0");
    Bill("19X0000002", "TWO", 20, 1, 0, "2");
    Bill("19X0000003", "EMPTY", 20, 1, 0, "NULL");
    // A settlement whose bill is gone changes no bill; its discount still
    // reaches the journal and the balances.
    Settlement({"19A0000008", "19A0000008001", "19S9999999", "S-99", "P", 20, 100, 5, 0, "2019-05-16", "C"});
    Run();
    EXPECT_EQ(Bills(), QStringList({"19OP000001|OB|20|5000.00|1030.00|0|1", "19OP000002|OB|20|5000.00|-1030.00|0|1",
                                    "19OP000003|OB|20|5000.00|-1030.00|0|1", "19OP000004|OB|20|5000.00|-1030.00|0|1",
                                    "19OP000009|KEPT|20|300.00|0.00|0|1"}));
    EXPECT_EQ(Year_Conn.scalar("SELECT amount FROM mast_tra WHERE autotrno = 'K0520'").toDouble(), 85);
    Expect_Balances({{20, -85 - 40}, {Kasar, 85}}, "discount of every settlement, TDS of four");
}

// Every column of every bill row, byte for byte, as a sorted multiset.
QStringList Every_Bill_Row()
{
    QStringList out;
    db::Recordset rs = Year_Conn.execute(
        "SELECT CONCAT_WS('|', QUOTE(Autotrno), QUOTE(BILL_NO), QUOTE(BILL_date), QUOTE(party), QUOTE(BILL_Amt), QUOTE(REC_AMT),"
        " QUOTE(PURCFLAG), QUOTE(op_flag), QUOTE(cdays), QUOTE(Editing), QUOTE(entflag), QUOTE(crdb), QUOTE(MAUTO), QUOTE(branchstr))"
        " FROM a_mast");
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        out << db::Recordset::toText(rs.value(0));
    out.sort();
    return out;
}

// The bill-wise file as the job's steps leave it when they clear it and
// write it afresh, read inside a transaction that is then rolled back.
QStringList Cleared_And_Written(const Posting_Rebuild_Setup &setup)
{
    db::Transaction tx(Year_Conn);
    Set_Editing_False(Year_Conn, setup.commonDb);
    Db_Load(Year_Conn, setup);
    maintenancetest::Afile_Deletion(Year_Conn);
    Master_Clupdate(Year_Conn);
    Transaction_Main_Update(Year_Conn);
    Post_Documents(Year_Conn);
    Set_Editing_False(Year_Conn, setup.commonDb);
    Bfile_Updation(Year_Conn, setup);
    return Every_Bill_Row();
}

TEST_F(Rebuild, TheBillWiseFileRewrittenOverWhatItHeldEqualsTheFileClearedAndWrittenAfresh)
{
    Worked_Books();
    // Keys on several rows: an opening bill under a purchase's key, two
    // bill-wise lines of one key, two sales of one key, a key in both
    // purchase tables; an opening bill and a line without a key.
    Bill("19P0000005", "OPEN-B77", 60, 100, 0, "1");
    Line("19I0000001", 2, "MJ", 60, "C", 250, "2019-06-30", "Y", "JB-1b");
    Document("Inv_Mast", 13, "19S0000020", 20, 30, 118, 1, 9, 9, "S-20", "2019-06-02");
    Document("Inv_Mast", 14, "19S0000020", 20, 30, 236, 1, 18, 18, "S-20b", "2019-06-03");
    Document("Pur_Mast", 6, "19P0000030", 60, 70, 59, 2, 4.5, 4.5, "B-80", "2019-06-20");
    Year_Conn.exec("INSERT INTO PurMast (Autotrno, ACAutotrno, PartyAuto, AcAuto, AMOUNT, NetAmount, BillNo, BillDate)"
                   " VALUES (3, '19P0000030', 60, 70, 61, 61, 'U-3', '2019-06-21')");
    Year_Conn.exec("INSERT INTO a_mast (Autotrno, BILL_NO, party, BILL_Amt, op_flag, cdays, entflag, crdb, MAUTO, branchstr)"
                   " VALUES (NULL, 'NOKEY', 20, 5, 1, 30, 'E', 'C', 'M1', 'B1'), ('19OP000002', 'OB-2', 20, 7, -1, 15, 'F', 'D', 'M2', 'B2')");
    Year_Conn.exec("INSERT INTO mast_trm (autotrno, mauto, typetra, code, crdb, amount, tr_date, modepay, tr_no)"
                   " VALUES ('19I0000001', NULL, 'MJ', 60, 'C', 10, '2019-06-30', 'Y', 'JB-0')");
    const Posting_Rebuild_Setup setup = [] {
        Posting_Rebuild_Setup s = Open_Year_Rebuild_Setup();
        s.today = QDate(2020, 2, 14);
        return s;
    }();

    // What each round does to the file before the job runs: the job starts
    // from whatever an earlier run, a save or a hand left there.
    const char *const rounds[][3] = {
        {"nothing: the first run over the worked books", "SELECT 1", "SELECT 1"},
        {"nothing: a second run over its own rows", "SELECT 1", "SELECT 1"},
        {"stale columns on single rows",
         "UPDATE a_mast SET BILL_NO = 'x', REC_AMT = REC_AMT + 1, cdays = 9, entflag = 'stale', crdb = 'D', MAUTO = 'm', branchstr = 'b'"
         " WHERE op_flag = 0 AND Autotrno IN ('19S0000012', '19P0000030')",
         "UPDATE a_mast SET Editing = 1, party = 99 WHERE Autotrno = '19I0000001002'"},
        {"keys differing only in case or a trailing blank",
         "UPDATE a_mast SET Autotrno = '19s0000012' WHERE Autotrno = '19S0000012'",
         "UPDATE a_mast SET Autotrno = '19P0000030 ' WHERE Autotrno = '19P0000030'"},
        {"rows doubled, lost and left over",
         "INSERT INTO a_mast SELECT * FROM a_mast WHERE Autotrno = '19S0000012' OR Autotrno IS NULL",
         "DELETE FROM a_mast WHERE Autotrno IN ('19S0000020', '19OP000001'); INSERT INTO a_mast (Autotrno, op_flag) VALUES ('19Z', 0)"},
        {"an opening bill's own columns changed", "UPDATE a_mast SET cdays = 60, entflag = 'G', op_flag = -1 WHERE Autotrno = '19OP000002'",
         "SELECT 1"},
    };
    for (const auto &round : rounds) {
        SCOPED_TRACE(round[0]);
        for (const QString &sql : QString(round[1]).split("; ") + QString(round[2]).split("; "))
            Year_Conn.exec(sql);
        const QStringList expected = Cleared_And_Written(setup);
        ASSERT_GT(expected.size(), 8);
        Rebuild_Postings(Year_Conn, setup);
        EXPECT_EQ(Every_Bill_Row(), expected);
    }
}

TEST_F(Rebuild, JournalsAreKeyedDatedAndNumberedByTheCompanysStyles)
{
    for (int id : {7, 57, int(Kasar), int(TdsLedger)})
        Ledger(id, 0, 0);
    Journal_Counter(10);
    auto run = [&](const char *kapat, const char *tds, std::initializer_list<Settled> settlements) {
        Year_Conn.exec("DELETE FROM b_mast");
        for (const Settled &s : settlements)
            Settlement(s);
        Kapat_Style = kapat;
        Tds_Style = tds;
        Run();
        QStringList headers;
        db::Recordset rs = Year_Conn.execute("SELECT CONCAT_WS(' ', autotrno, DATE_FORMAT(tr_date,'%d/%m/%Y'), amount, tr_no) FROM mast_tra"
                                             " WHERE autotrno LIKE 'K%' OR autotrno LIKE 'T%' ORDER BY tr_no");
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            headers << rs.text(rs.fieldInfo(0).name);
        return headers.join(", ");
    };
    // Two May receipts of party 7 meet in one monthly journal under one number.
    EXPECT_EQ(run("M", "M", {{"19A0000001", "19A0000001001", "B1", "1", "P", 7, 100, 15, 0, "2019-05-03", "C"},
                             {"19A0000002", "19A0000002001", "B2", "2", "P", 7, 100, 25, 0, "2019-05-20", "C"}}),
              "K057 31/05/2019 40 11");
    // February of a leap year ends on the 29th.
    EXPECT_EQ(run("M", "M", {{"19A0000003", "19A0000003001", "B1", "1", "P", 7, 100, 15, 0, "2020-02-03", "C"}}),
              "K027 29/02/2020 15 12");
    // Under "Y" December and January are two calendar years, both dated at the year's end.
    Year_End_Date = "31/03/2024";
    EXPECT_EQ(run("Y", "Y", {{"23A0000001", "23A0000001001", "B1", "1", "P", 7, 100, 10, 0, "2023-12-10", "C"},
                             {"23A0000002", "23A0000002001", "B1", "1", "P", 7, 100, 20, 0, "2024-01-10", "C"}}),
              "K20237 31/03/2024 10 13, K20247 31/03/2024 20 14");
    Year_End_Date = "31/03/2020";
    // Under "B" a bill's journal is dated by its latest settlement, its lines by the first.
    EXPECT_EQ(run("B", "B", {{"19A0000004", "19A0000004001", "B1", "A12", "P", 57, 100, 25, 0, "2019-06-20", "C"},
                             {"19A0000005", "19A0000005001", "B1", "A12", "P", 57, 100, 15, 0, "2019-06-01", "C"}}),
              "KA1257 20/06/2019 40 15");
    EXPECT_EQ(Year_Conn.scalar("SELECT tr_date FROM mast_trm WHERE mauto = 'KA1257001'").toDate(), QDate(2019, 6, 1));
    // A settlement with both takes its discount journal's number first; an
    // applied advance ("AD") makes no journal and posts nothing.
    EXPECT_EQ(run("M", "M", {{"19A0000006", "19A0000006001", "B1", "1", "P", 57, 100, 3, 4, "2019-07-01", "D"},
                             {"19AD000001", "19AD000001001", "B1", "1", "P", 7, 100, 50, 50, "2019-04-01", "C"}}),
              "K0757 31/07/2019 3 16, T0757 31/07/2019 4 17");
    Expect_Balances({{7, 0}, {57, 7}, {Kasar, -3}, {TdsLedger, -4}}, "a payment's discount and TDS");
    EXPECT_EQ(Year_Conn.scalar("SELECT CONCAT(crdb, '/', (SELECT crdb FROM mast_trm WHERE mauto = 'T0757002')) FROM mast_trm"
                               " WHERE mauto = 'T0757001'")
                  .toString(),
              "D/C");
}

TEST_F(Rebuild, AJournalKeyHeldByAnotherPartyIsNotGrownItsAmountsStillPostAndTheCounterHasNoCeiling)
{
    for (int id : {7, 27, int(Kasar)})
        Ledger(id, 0, 0);
    Journal_Counter(32767);
    Kapat_Style = "B";
    // Bill 12 of party 7 and bill 1 of party 27 both name "K127".
    Settlement({"19A0000001", "19A0000001001", "B1", "12", "P", 7, 100, 10, 0, "2019-06-01", "C"});
    Settlement({"19A0000002", "19A0000002001", "B2", "1", "P", 27, 100, 30, 0, "2019-06-02", "C"});
    const Posting_Rebuild_Report report = Run();
    EXPECT_EQ(Journals(), QStringList({"K127|52|-|MJ|K|32768|Kapat Auto Entry|01/06/2019|10.00",
                                       "K127001|K127|7|C|10.00|MJ|K|01/06/2019|32768/32768|Kapat Auto Entry|52|-",
                                       "K127002|K127|50|D|10.00|MJ|K|01/06/2019|32768/32768|Kapat Auto Entry|52|-"}));
    ASSERT_EQ(report.refused.size(), 1);
    EXPECT_TRUE(report.refused[0].contains("bill 1 cannot go into the automatic journal K127")) << report.refused[0].toStdString();
    Expect_Balances({{7, -10}, {27, -30}, {Kasar, 40}}, "both discounts posted");
    EXPECT_EQ(Count("SELECT trno FROM NoMast WHERE typetra = 'MJ'"), 32768);
}

TEST_F(Rebuild, OpeningTheWindowGivesEmptyOpeningsZeroAndKeepsTheirClosingBalances)
{
    Ledger(60, std::nan(""), 7);
    Ledger(61, std::nan(""), 0);
    Year_Conn.exec("UPDATE Master SET CL_BAL = NULL WHERE Autotrno = 61");
    Ledger(62, 100, 250);
    Clear_Empty_Openings(Year_Conn);
    EXPECT_EQ(Year_Conn.scalar("SELECT GROUP_CONCAT(CONCAT_WS('/', Autotrno, OP_BAL, CL_BAL) ORDER BY Autotrno) FROM Master").toString(),
              "60/0/7,61/0/0,62/100/250");
}

TEST_F(Rebuild, OnlyTheLocksOfOrdinaryWindowsAreReleasedAfterTheJob)
{
    Year_Conn.exec("UPDATE locktable SET fd_lock = 1, mUser = 'OTHER'");
    Release_Other_Job_Locks(Year_Conn);
    EXPECT_EQ(Year_Conn.scalar("SELECT GROUP_CONCAT(FormName ORDER BY FormName) FROM locktable WHERE fd_lock = 1").toString(),
              "Backup,DataPost,Restore,YearEnd");
    EXPECT_GT(Count("SELECT COUNT(*) FROM locktable WHERE fd_lock = 0"), 5);
}

TEST_F(Rebuild, AConnectionLostAtAnyStepLeavesTheBooksAsTheyWere)
{
    Worked_Books();
    Year_Conn.exec("UPDATE a_mast SET Editing = 1");
    Year_Conn.exec("UPDATE locktable SET fd_lock = 1 WHERE FormName = 'Group'");
    const QStringList before = Snapshot();
    db::Connection killer;
    killer.open(test::Server_Params(Year_Conn.databaseName()));
    QStringList steps;
    for (int stop = 1;; ++stop) {
        const QString thread = Year_Conn.scalar("SELECT CONNECTION_ID()").toString();
        int seen = 0;
        QString failedStep;
        try {
            Run([&](int, const QString &) {
                if (++seen == stop)
                    killer.exec("KILL CONNECTION " + thread);
            });
        } catch (const Posting_Rebuild_Failed &e) {
            failedStep = e.step();
            EXPECT_TRUE(e.message().contains("Nothing has been changed")) << e.message().toStdString();
        }
        if (failedStep.isEmpty()) {
            EXPECT_GT(stop, 8) << "every report of progress was a chance to fail";
            break;
        }
        steps << failedStep;
        EXPECT_EQ(Snapshot(), before) << "lost after progress report " << stop << ", in " << failedStep.toStdString();
    }
    EXPECT_EQ(steps.size(), 8);
    EXPECT_EQ(steps.last(), "saving the rebuilt books");
    Expect_Balances(Worked_Balances, "once a run goes through");
}

// The job's COMMIT reaches the server and only its answer is lost: the
// job's mark, read once connected again, tells it stored, and the clerk is
// told so, never that nothing has been changed. Its COMMIT never stored
// (the session killed as it went) is told as nothing stored, truly.
TEST_F(Rebuild, ACommitWhoseAnswerIsLostIsToldByTheJobsMark)
{
    Worked_Books();
    const QStringList before = Snapshot();
    {
        test::Failing_Network net;
        net.Kill_Before("COMMIT");
        net.network.onlyAfter("SET token = ");
        std::optional<Posting_Rebuild_Failed> failed;
        net.Act([&] {
            try {
                Run();
            } catch (const Posting_Rebuild_Failed &e) {
                failed = e;
            }
        });
        ASSERT_TRUE(failed.has_value()) << "a COMMIT that never stored is not done";
        EXPECT_FALSE(failed->untold());
        EXPECT_TRUE(failed->message().contains("Nothing of its work was stored")) << failed->message().toStdString();
        EXPECT_TRUE(failed->message().contains("Nothing has been changed")) << failed->message().toStdString();
        EXPECT_EQ(Snapshot(), before);
    }
    test::Failing_Network net;
    net.Lose_Commit_Answer("SET token = ");
    Posting_Rebuild_Report report;
    net.Act([&] { EXPECT_NO_THROW(report = Run()); });
    EXPECT_TRUE(net.network.cut()) << "the answer to the job's COMMIT was lost";
    EXPECT_TRUE(report.foundStored.startsWith("All its work is stored")) << report.foundStored.toStdString();
    EXPECT_TRUE(report.foundStored.contains("running the posting rebuild")) << report.foundStored.toStdString();
    EXPECT_FALSE(report.foundStored.contains("Nothing")) << report.foundStored.toStdString();
    Expect_Balances(Worked_Balances, "the rebuild stored");
}

// A workstation saving a receipt while the job runs, as its window saves it.
maintenancetest::Live_Voucher Receipt_Elsewhere(const QString &database, double amount, bool holdOpen = false,
                                                std::promise<void> *saved = nullptr)
{
    db::Connection other;
    other.open(test::Server_Params(database));
    db::Transaction tx(other);
    const maintenancetest::Live_Voucher v = maintenancetest::Save_Live_Voucher(
        other, "BR", "L10", amount, QDate(2019, 8, 1), {{"L20", amount, "C"}});
    if (saved)
        saved->set_value();
    if (holdOpen)
        QThread::msleep(400);
    tx.commit();
    return v;
}

TEST_F(Rebuild, AVoucherSavedWhileTheJobRunsCountsOnce)
{
    Worked_Books();
    Run();
    const QString database = Year_Conn.databaseName();

    // Saved while the job holds the books: the save waits and then adds its
    // receipt to the rebuilt balances.
    std::future<maintenancetest::Live_Voucher> during;
    Run([&](int percent, const QString &) {
        if (percent != 50)
            return;
        during = std::async(std::launch::async, Receipt_Elsewhere, database, 500, false, nullptr);
        EXPECT_EQ(during.wait_for(std::chrono::milliseconds(400)), std::future_status::timeout) << "the save must wait";
    });
    during.get();
    Expect_Balances({{10, 57400}, {20, 6300}}, "with the receipt saved during the job");

    // Being saved when the job starts: the job waits for it and counts it.
    std::promise<void> saved;
    auto before = std::async(std::launch::async, Receipt_Elsewhere, database, 250, true, &saved);
    saved.get_future().wait();
    Run();
    before.get();
    Expect_Balances({{10, 57650}, {20, 6050}}, "with the receipt being saved as the job began");

    // Neither was lost nor counted twice: another run agrees.
    const QStringList now = Snapshot().filter(QRegularExpression("^(10|20)\\|"));
    Run();
    EXPECT_EQ(Snapshot().filter(QRegularExpression("^(10|20)\\|")), now);
}

// A session holding a ledger longer than a clerk's action waits for it (the
// wait shortened here to 4 s; the server ends a session that stands still
// after 20 s): the job waits as a clerk's action would, then stops, saying
// why in the program's words and changing nothing; once the ledger is let
// go, the next press completes.
TEST_F(Rebuild, AJobThatCannotHaveTheBooksSaysWhyInTheProgramsWordsAndChangesNothing)
{
    Worked_Books();
    const QStringList before = Snapshot();
    db::Connection stopped;
    stopped.open(test::Server_Params(Year_Conn.databaseName()));
    stopped.begin();
    stopped.execute("SELECT * FROM Master WHERE Autotrno = 20 FOR UPDATE");
    Set_Action_Patience(4);
    QString told;
    try {
        Run();
    } catch (const Posting_Rebuild_Failed &e) {
        told = e.message();
    }
    Set_Action_Patience(0);
    ASSERT_FALSE(told.isEmpty()) << "the job completed past a ledger another session holds";
    EXPECT_TRUE(told.contains("waited 4 s for entries held elsewhere")) << told.toStdString();
    EXPECT_FALSE(told.contains("Lock wait timeout", Qt::CaseInsensitive) || told.contains("try restarting", Qt::CaseInsensitive)
                 || told.contains("Deadlock found", Qt::CaseInsensitive))
        << "the server's words: " << told.toStdString();
    EXPECT_EQ(Snapshot(), before);
    stopped.rollback();
    Run();
    Expect_Balances(Worked_Balances, "after the second press");
}

TEST_F(Rebuild, AVoucherBeingTypedElsewhereKeepsItsPlaceholderAndAnAbandonedOneGoes)
{
    Worked_Books();
    db::Connection other;
    other.open(test::Server_Params(Year_Conn.databaseName()));
    const qint64 typing = Insert_Placeholder(other);
    Year_Conn.exec("INSERT INTO mast_tra (InEdit) VALUES (1)");
    const qint64 abandoned = Year_Conn.lastInsertId();
    Run();
    EXPECT_EQ(Count(QString("SELECT COUNT(*) FROM mast_tra WHERE id = %1").arg(typing)), 1);
    EXPECT_EQ(Count(QString("SELECT COUNT(*) FROM mast_tra WHERE id = %1").arg(abandoned)), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM mast_tra WHERE autotrno = '19A0000002'"), 0) << "the worked books' placeholder";
    Expect_Balances(Worked_Balances, "placeholders post nothing");
    EXPECT_EQ(Count(QString("SELECT InEdit FROM mast_tra WHERE id = %1").arg(typing)), 1) << "the place keeps its flag";

    // Its line's bill adjusted with a discount: the settlement stays, and its
    // discount waits for the voucher's save to join a journal.
    const QString typingKey = QString("19A%1").arg(typing, 7, 10, QLatin1Char('0'));
    Write_Voucher_Key(other, typing, typingKey);
    Settlement({typingKey, typingKey + "001", "19S0000012", "S-12", "P", 20, 200, 30, 0, "2019-07-02", "C"});
    const QStringList journals = Journals();
    Run();
    EXPECT_EQ(Count(QString("SELECT InEdit FROM mast_tra WHERE id = %1").arg(typing)), 1);
    EXPECT_EQ(Count(QString("SELECT COUNT(*) FROM b_mast WHERE Autotrno = '%1'").arg(typingKey)), 1);
    EXPECT_EQ(Journals(), journals) << "no journal for a voucher not yet saved";
}

// Settlements stored for a voucher that is no longer in the books (a new
// voucher's place removed under them) are removed as the job begins, kept
// aside with the other settlements removed, and reported by count and
// amount; the bills and the discount postings are made without them. A
// voucher still being added elsewhere keeps its settlement.
TEST_F(Rebuild, ASettlementWhoseVoucherIsGoneIsRemovedAndReported)
{
    Worked_Books();
    Settlement({"19A0000007", "19A0000007001", "19S0000012", "S-12", "P", 20, 1000, 30, 0, "2019-07-01", "C"});
    Settlement({"19A0000007", "19A0000007002", "19OP000001", "OB-1", "P", 20, 500, 0, 0, "2019-07-01", "C"});
    Year_Conn.exec("DELETE FROM mast_tra WHERE autotrno = '19A0000007'");
    db::Connection other;
    other.open(test::Server_Params(Year_Conn.databaseName()));
    const qint64 typing = Insert_Placeholder(other);
    const QString typingKey = QString("19A%1").arg(typing, 7, 10, QLatin1Char('0'));
    Write_Voucher_Key(other, typing, typingKey);
    Settlement({typingKey, typingKey + "001", "19S0000012", "S-12", "P", 20, 200, 0, 0, "2019-07-02", "C"});

    const Posting_Rebuild_Report report = Run();
    EXPECT_EQ(report.voucherless.count, 2);
    EXPECT_EQ(report.voucherless.amount, "1530.00");
    EXPECT_EQ(Voucherless_Settlements_Text(report.voucherless),
              "2 settlement(s) of vouchers no longer in the books were removed: 1530.00 came off their bills' received "
              "amounts (discount and TDS included).");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM b_mast WHERE Autotrno = '19A0000007'"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM b_mastdel WHERE Autotrno = '19A0000007'"), 2);
    QStringList bills = Worked_Bills;
    bills.replaceInStrings("19S0000012|S-12|20|11800.00|8000.00|0|0", "19S0000012|S-12|20|11800.00|8200.00|0|0");
    EXPECT_EQ(Bills(), bills) << "the typed voucher's settlement kept";
    Expect_Balances(Worked_Balances, "no discount of the removed settlements");

    const Posting_Rebuild_Report again = Run();
    EXPECT_EQ(again.voucherless.count, 0);
    EXPECT_EQ(Voucherless_Settlements_Text(again.voucherless), "");
    EXPECT_EQ(Bills(), bills);
}

} // namespace

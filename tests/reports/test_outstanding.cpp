// The bill-wise outstanding rows against a real server: the aged debtors'
// year, settlement and open-bill rows, advances with the party's open
// amount, the credit-days basis, the monthly rows, the adjustment fold, the
// sides, and one company's database never read for another's.
#include "outstanding_fixture.h"
#include "reports/outstanding/outstandingprints.h"
#include "support/workload.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

using namespace outstanding;

namespace {

class Outstanding_Rows : public Outstanding_Fixture {};

TEST_F(Outstanding_Rows, DebtorsAgedOnTheAsOnDate)
{
    Build(Aging());
    EXPECT_EQ(Rows(), (QStringList{"17OP000001|17OP000001|0|44", "17S0000002|17BR000001|500|80", "17S0000005|17S0000005|0|30",
                                   "17S0000009|17S0000009|0|0", "ADV|17BR000003|5000|0|3500"}));
    // A settlement row repeats its bill and names the settling voucher; its
    // line is adjusted bill-wise, so no voucher number is shown.
    db::Recordset s = Common_Conn.execute("SELECT * FROM ledger WHERE bautotrno = '17BR000001'");
    EXPECT_EQ(s.text("bill_no"), "S2");
    EXPECT_EQ(s.value("amount").toDouble(), 2000.0);
    EXPECT_EQ(s.value("comp_auto").toInt(), 7);
    EXPECT_EQ(s.text("comp_party"), "007101");
    EXPECT_EQ(s.text("trno"), "");
    EXPECT_EQ(s.value("tdsamt").toDouble(), 0.0) << "empty amounts read 0 once the rows are written";
    EXPECT_EQ(s.value("letterRec").toInt(), 1);

    // Credit days: the invoice's 20 days take the bill of 01/03 to age 10;
    // "17OP..." does not begin with "OP", so its own days do not count.
    Year_Conn.exec("INSERT INTO Inv_Mast (ACAutotrno, BillNo, Cdays) VALUES ('17S0000005', 'S5', 20)");
    Build(Aging(true));
    EXPECT_EQ(Rows(), (QStringList{"17OP000001|17OP000001|0|44", "17S0000002|17BR000001|500|80", "17S0000005|17S0000005|0|10",
                                   "17S0000009|17S0000009|0|0", "ADV|17BR000003|5000|0|3500"}));
    // A key that does begin with "OP" takes its own days; the settlement row keeps its full age.
    Year_Conn.exec("UPDATE a_mast SET Autotrno = 'OP17000001' WHERE Autotrno = '17OP000001'");
    Build(Aging(true));
    EXPECT_TRUE(Rows().contains("OP17000001|OP17000001|0|14"));
    EXPECT_TRUE(Rows().contains("17S0000002|17BR000001|500|80"));
}

TEST_F(Outstanding_Rows, SettlementsAdvancesAndWhatTheyCount)
{
    // A payment back to the party subtracts; a settling line not adjusted
    // bill-wise gives its number and type.
    Settlement("17JV000004", "17JV000004001", "17S0000005", "L", 100, "2018-03-05");
    Line("17JV000004", "17JV000004001", Debtor, 100, "JV", "4", "");
    // A receipt of 10000: 6000 received, TDS left empty, 50 discount.
    Line("17BR000007", "17BR000007001", Second_Debtor, 10000, "BR", "7", "");
    Settlement("17BR000007", "17BR000007001", "17S0000040", "P", 6000, "2018-03-01", "NULL", "50");
    // A receipt settled in full, and one whose received amount is unknown.
    Line("17BR000008", "17BR000008001", Second_Debtor, 300, "BR", "8", "");
    Settlement("17BR000008", "17BR000008001", "17S0000041", "P", 300, "2018-03-01");
    Line("17BR000009", "17BR000009001", Second_Debtor, 900, "BR", "9", "");
    Settlement("17BR000009", "17BR000009001", "17S0000042", "P", 0, "2018-03-01");
    Year_Conn.exec("UPDATE b_mast SET rec_amt = NULL WHERE Autotrno = '17BR000009'");

    Outstanding_Options o = Aging();
    o.onlyPending = false;
    Build(o);
    db::Recordset back = Common_Conn.execute("SELECT * FROM ledger WHERE bautotrno = '17JV000004'");
    EXPECT_EQ(back.value("rec_amt").toDouble(), -100.0);
    EXPECT_EQ(back.text("trno"), "4");
    EXPECT_EQ(back.text("typetra"), "JV");
    const QStringList rows = Rows();
    EXPECT_TRUE(rows.contains("17S0000001|17BR000002|400|120")) << "settled bills are listed when all are asked for";
    EXPECT_TRUE(rows.contains("ADV|17BR000007|10000|6050|0")) << rows.join('\n').toStdString();
    EXPECT_FALSE(rows.join(';').contains("17BR000008"));
    EXPECT_FALSE(rows.join(';').contains("17BR000009"));
    // The debtor's open amount: 1000 - (-100), 1500, 700 and 300.
    EXPECT_TRUE(rows.contains("ADV|17BR000003|5000|0|3600"));
}

// A settlement counts as received under an upper-case "P" alone, as the
// bill-wise rebuild counts it: any other flag, a lower-case "p" too, takes
// its money back off the bill. The bill's row then shows what the rebuilt
// bill holds pending.
TEST_F(Outstanding_Rows, ASettlementIsReceivedUnderAnUpperCasePAlone)
{
    const struct {
        const char *flag;
        double row;
    } cases[] = {{"P", 150}, {"p", -150}, {"L", -150}, {"", -150}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.flag);
        Year_Conn.exec("DELETE FROM b_mast WHERE bautotrno = '17S0000005'");
        Settlement("17BR000011", "17BR000011001", "17S0000005", c.flag, 150, "2018-03-10");
        Build(Aging());
        const db::Recordset row = Common_Conn.execute("SELECT rec_amt FROM ledger WHERE bautotrno = '17BR000011'");
        ASSERT_EQ(row.recordCount(), 1);
        EXPECT_EQ(row.valueAt(0, 0).toDouble(), c.row);
        // What the debtor's bills hold pending, as the advance row reads it.
        const double pending = 1000 - c.row + 1500 + 700 + 300;
        EXPECT_TRUE(Rows().contains("ADV|17BR000003|5000|0|" + QString::number(pending))) << Rows().join('\n').toStdString();
    }
}

// A settlement's discount and TDS go with its money: received under "P",
// taken back under any other flag, as the bill-wise file counts them. The
// bill of 1000 holds 500 + 15 + 5 received and 100 + 20 + 10 taken back,
// so 390 received and 610 pending there; the outstanding's bill and the
// party's open amount say the same.
TEST_F(Outstanding_Rows, ABillsPendingIsWhatTheBillWiseFileHoldsWhateverItsSettlementsFlags)
{
    Settlement("17BR000011", "17BR000011001", "17S0000005", "P", 500, "2018-03-05", "5", "15");
    Settlement("17JV000012", "17JV000012001", "17S0000005", "L", 100, "2018-03-08", "10", "20");
    Year_Conn.exec("UPDATE a_mast SET rec_amt = 390 WHERE Autotrno = '17S0000005'");
    Build(Aging());
    const QVariant pending = Common_Conn.scalar("SELECT pending FROM (" + Outstanding_Bills_Query(Workstation_Key())
                                                + ") b WHERE autotrno = '17S0000005'");
    EXPECT_DOUBLE_EQ(pending.toDouble(), 610);
    EXPECT_DOUBLE_EQ(Year_Conn.scalar("SELECT bill_amt - rec_amt FROM a_mast WHERE Autotrno = '17S0000005'").toDouble(), 610);
    // The debtor's open amount: 610, 1500, 700 and 300.
    EXPECT_TRUE(Rows().contains("ADV|17BR000003|5000|0|3110")) << Rows().join('\n').toStdString();
}

// A voucher line's settlements are looked up for the lines not adjusted
// bill-wise alone: a year's lines adjusted bill-wise, however many, cost
// the advances no lookup of theirs, and change none of the rows.
TEST_F(Outstanding_Rows, AdvancesLookUpTheSettlementsOfUnadjustedLinesAlone)
{
    constexpr int Adjusted = 2000;
    Year_Conn.exec(QStringLiteral("INSERT INTO mast_trm (autotrno, mauto, code, amount, typetra, tr_no, tr_date, ModePay, crdb) "
                                  "SELECT concat('17BR9', lpad(seq, 5, '0')), concat('17BR9', lpad(seq, 5, '0'), '001'), %1, 100, "
                                  "'BR', seq, '2018-02-01', 'Y', 'C' FROM seq_1_to_%2")
                       .arg(Debtor)
                       .arg(Adjusted));
    auto keyReads = [] {
        return Common_Conn.scalar("SELECT variable_value FROM information_schema.session_status WHERE variable_name = 'HANDLER_READ_KEY'")
            .toLongLong();
    };
    const qint64 before = keyReads();
    Build(Aging());
    const qint64 reads = keyReads() - before;
    EXPECT_LT(reads, Adjusted / 4) << "lookups by key for " << Adjusted << " lines adjusted bill-wise";
    EXPECT_EQ(Rows(), (QStringList{"17OP000001|17OP000001|0|44", "17S0000002|17BR000001|500|80", "17S0000005|17S0000005|0|30",
                                   "17S0000009|17S0000009|0|0", "ADV|17BR000003|5000|0|3500"}));
}

// Settlements of one bill on one day stay in the order they were entered;
// a settling key that two voucher lines share gives one row, with the
// first line's number.
TEST_F(Outstanding_Rows, SameDaySettlementsKeepTheirOrderAndOneRowEach)
{
    Bill("17S0000050", "S50", "2018-03-01", Second_Debtor, 1000, 600);
    Settlement("17BR000032", "17BR000032001", "17S0000050", "P", 100, "2018-03-05");
    Settlement("17BR000031", "17BR000031001", "17S0000050", "P", 200, "2018-03-05");
    Settlement("17BR000033", "17BR000033001", "17S0000050", "P", 300, "2018-03-05");
    Line("17BR000031", "17BR000031001", Second_Debtor, 200, "BR", "31", "");
    Line("17BR000031", "17BR000031001", Second_Debtor, 200, "BR", "99", "");
    Outstanding_Options o = Aging();
    o.onlyPending = false;
    Build(o);
    db::Recordset rs = Common_Conn.execute("SELECT bautotrno, trno FROM ledger WHERE autotrno = '17S0000050' ORDER BY ID");
    QStringList rows;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        rows << rs.text("bautotrno") + '|' + rs.text("trno");
    EXPECT_EQ(rows, (QStringList{"17BR000032|", "17BR000031|31", "17BR000033|"}));
}

// The settling line is the first stored of the voucher's lines under the
// key that are not adjusted bill-wise: a line adjusted bill-wise before it
// does not hide it, and a later one does not repeat the row.
TEST_F(Outstanding_Rows, SettlingLineIsTheFirstNotAdjustedBillWise)
{
    Bill("17S0000060", "S60", "2018-03-01", Second_Debtor, 1000, 300);
    Settlement("17BR000061", "17BR000061001", "17S0000060", "P", 300, "2018-03-05");
    Line("17BR000061", "17BR000061001", Second_Debtor, 300, "BR", "61", "Y");
    Line("17BR000061", "17BR000061001", Second_Debtor, 300, "BR", "62", "");
    Line("17BR000061", "17BR000061001", Second_Debtor, 300, "BR", "63", "");
    Outstanding_Options o = Aging();
    o.onlyPending = false;
    Build(o);
    db::Recordset rs = Common_Conn.execute("SELECT bautotrno, trno, typetra FROM ledger WHERE autotrno = '17S0000060' ORDER BY ID");
    QStringList rows;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        rows << rs.text("bautotrno") + '|' + rs.text("trno") + '|' + rs.text("typetra");
    EXPECT_EQ(rows, (QStringList{"17BR000061|62|BR"}));
}

// A bill key a party holds twice (an opening bill and a document of the
// same key) gives each settlement a row per bill row, in the order the bill
// rows were stored.
TEST_F(Outstanding_Rows, ABillKeyHeldTwiceKeepsItsRowsInTheOrderStored)
{
    Bill("17S0000070", "S70Z", "2018-03-01", Second_Debtor, 1000, 0);
    Bill("17S0000070", "S70A", "2018-03-02", Second_Debtor, 500, 0);
    Settlement("17BR000072", "17BR000072001", "17S0000070", "P", 200, "2018-03-06");
    Settlement("17BR000071", "17BR000071001", "17S0000070", "P", 100, "2018-03-05");
    Outstanding_Options o = Aging();
    o.onlyPending = false;
    Build(o);
    db::Recordset rs = Common_Conn.execute("SELECT bill_no, bautotrno FROM ledger WHERE autotrno = '17S0000070' ORDER BY ID");
    QStringList rows;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        rows << rs.text("bill_no") + '|' + rs.text("bautotrno");
    EXPECT_EQ(rows, (QStringList{"S70Z|17BR000071", "S70A|17BR000071", "S70Z|17BR000072", "S70A|17BR000072"}));
}

// A generated year of 2,000 documents built with each kind of list gives
// exactly the rows it always gave, in the same order: the count and a digest
// of every row written, in the order of their ids.
TEST_F(Outstanding_Rows, AGeneratedYearGivesTheRowsItAlwaysGave)
{
    test::Workload_Size size;
    size.parties = 100;
    size.invoices = 600;
    size.purchases = 160;
    size.urdPurchases = 20;
    size.singleItems = 20;
    size.vouchers = 1200;
    test::Generate_Year_Workload(Year_Conn, size);
    Year_Conn.exec("UPDATE Master SET branchstr = '#'");
    // The bill-wise row of every sale and purchase bill, as their saves write it.
    Year_Conn.exec("INSERT INTO a_mast (Autotrno, bill_no, bill_date, party, bill_amt, rec_amt, purcflag)"
                   " SELECT ACAutotrno, BillNo, BillDate, PartyAuto, NetAmount, 0, 0 FROM Inv_Mast"
                   " UNION ALL SELECT ACAutotrno, BillNo, BillDate, PartyAuto, NetAmount, 0, 1 FROM Pur_Mast");
    // Some bills received in full, some never settled and given days of
    // credit, some settlements made by adjustment.
    Year_Conn.exec("UPDATE a_mast SET rec_amt = bill_amt WHERE CRC32(Autotrno) % 5 = 0");
    Year_Conn.exec("DELETE FROM b_mast WHERE CRC32(bautotrno) % 7 = 0");
    Year_Conn.exec("UPDATE Inv_Mast SET Cdays = 10 + CRC32(ACAutotrno) % 30 WHERE CRC32(ACAutotrno) % 3 = 0");
    Year_Conn.exec("UPDATE b_mast SET Autotrno = CONCAT(LEFT(Autotrno, 2), 'AD', MID(Autotrno, 5)) WHERE CRC32(CONCAT(Autotrno, trsubtrno)) % 11 = 0");
    struct Case {
        const char *name;
        bool pending, creditDays, summary, monthly;
        const char *kind;
        qint64 rows;
        const char *digest;
    };
    // (A settlement taken back takes its discount and TDS back with it, and
    // the parties' open amounts count both, as the bill-wise file does.)
    const Case cases[] = {
        {"every debtor's bill", false, false, false, false, "R", 2379, "bcf6cfeba3497cc7261d6ed948370bed"},
        {"pending, credit days", true, true, false, false, "R", 2190, "f860ac7c668e77c8f2b2e000951a836c"},
        {"pending summary", true, false, true, false, "R", 2109, "e4e152a41bc38416aee1fc4ec524aaa0"},
        {"pending", true, false, false, false, "R", 2190, "91fcb0083986dba8bc2b6bbbca2bf3e3"},
        {"monthly", false, false, false, true, "R", 1788, "03f366ee6a650949eb6de22b4f99644d"},
        {"creditors", false, false, false, false, "P", 1782, "73ccbb9b155cde51fb3f6c0bb4982754"},
    };
    const QString columns = "CONCAT_WS('|', QUOTE(advpay), QUOTE(comp_auto), QUOTE(party), QUOTE(autotrno), QUOTE(bill_no), QUOTE(bill_date),"
                            " QUOTE(amount), QUOTE(fd_date), QUOTE(bautotrno), QUOTE(comp_party), QUOTE(trno), QUOTE(typetra), QUOTE(rec_amt),"
                            " QUOTE(tdsamt), QUOTE(kapatamt), QUOTE(letterrec), QUOTE(cdays), QUOTE(trsubtrno), QUOTE(afteradv))";
    Common_Conn.exec("SET SESSION group_concat_max_len = 1073741824");
    for (const Case &c : cases) {
        Outstanding_Options o;
        o.partyKind = c.kind;
        o.asOn = QDate(2020, 3, 31);
        o.onlyPending = c.pending;
        o.creditDays = c.creditDays;
        o.summary = c.summary;
        o.monthly = c.monthly;
        Build(o);
        db::Recordset rs = Common_Conn.execute("SELECT COUNT(*), MD5(GROUP_CONCAT(" + columns + " ORDER BY ID SEPARATOR '\\n')) FROM ledger WHERE WsKey = '"
                                               + db::Escape_Text(Workstation_Key()) + "'");
        EXPECT_EQ(rs.value(0).toLongLong(), c.rows) << c.name;
        EXPECT_EQ(db::Recordset::toText(rs.value(1)), QString(c.digest)) << c.name;
    }
}

TEST_F(Outstanding_Rows, MonthlyRowsHoldWhatIsPending)
{
    Outstanding_Options o = Aging();
    o.monthly = true;
    Build(o);
    db::Recordset rs = Common_Conn.execute("SELECT *, date_format(fd_date, '%Y-%m-%d') AS fd FROM ledger WHERE advpay = 0 ORDER BY autotrno");
    QStringList rows;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        rows << QStringList{rs.text("autotrno"), rs.text("bautotrno"), rs.text("trno"), rs.text("rec_amt"), rs.text("tdsamt"),
                            rs.text("fd")}
                    .join('|');
    EXPECT_EQ(rows, (QStringList{"17OP000001|17OP000001|OP1|700|0|2018-02-15", "17S0000001|17S0000001|S1|0|0|2017-12-01",
                                 "17S0000002|17S0000002|S2|1500|0|2018-01-10", "17S0000005|17S0000005|S5|1000|0|2018-03-01",
                                 "17S0000009|17S0000009|S9|300|0|2018-04-05"}));
    // The pending letter always lists bill by bill.
    o.pendingLetter = true;
    Build(o);
    EXPECT_TRUE(Rows().contains("17S0000002|17BR000001|500|80"));
}

// Settlements by adjustment fold into their bill's other rows, so the
// bill's received total stays.
TEST_F(Outstanding_Rows, TheAdjustmentFoldKeepsEachBillsReceivedTotal)
{
    Bill("17S0000030", "X", "2018-03-01", Second_Debtor, 1000, 500);
    Settlement("17A0000012", "17A0000012001", "17S0000030", "P", 300, "2018-03-02");
    Settlement("17AD000003", "17AD000003001", "17S0000030", "P", 200, "2018-03-03");
    Bill("17S0000031", "Y", "2018-03-01", Second_Debtor, 1000, 600);
    Settlement("17A0000013", "17A0000013001", "17S0000031", "P", 300, "2018-03-02");
    Settlement("17A0000014", "17A0000014001", "17S0000031", "P", 100, "2018-03-03");
    Settlement("17AD000004", "17AD000004001", "17S0000031", "P", 200, "2018-03-04");
    Bill("17S0000032", "Z", "2018-03-01", Second_Debtor, 1000, 350);
    Settlement("17AD000005", "17AD000005001", "17S0000032", "P", 250, "2018-03-02");
    Settlement("17AD000006", "17AD000006001", "17S0000032", "P", 100, "2018-03-03");

    Outstanding_Options o = Aging();
    o.summary = true;
    Build(o);
    auto bill = [](const char *key) {
        QStringList out;
        db::Recordset rs = Common_Conn.execute(QStringLiteral("SELECT bautotrno, rec_amt FROM ledger WHERE autotrno = '%1' ORDER BY ID")
                                                   .arg(QLatin1String(key)));
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            out << rs.text("bautotrno") + '|' + rs.text("rec_amt");
        return out;
    };
    EXPECT_EQ(bill("17S0000030"), (QStringList{"17A0000012|500"}));
    EXPECT_EQ(bill("17S0000031"), (QStringList{"17A0000013|500", "17A0000014|100"}));
    EXPECT_EQ(bill("17S0000032"), (QStringList{"17AD000005|350"}));

    // Without the summary both rows stay as written.
    o.summary = false;
    Build(o);
    EXPECT_EQ(bill("17S0000030"), (QStringList{"17A0000012|300", "17AD000003|200"}));
}

TEST_F(Outstanding_Rows, CreditorsTakePurchaseBills)
{
    Outstanding_Options o = Aging();
    o.partyKind = "C";
    Build(o);
    EXPECT_EQ(Rows().mid(0, 1), (QStringList{"17P0000001|17P0000001|0|21"}));
    o.partyKind = "P";
    Build(o);
    EXPECT_EQ(Rows().mid(0, 1), (QStringList{"17P0000001|17P0000001|0|21"}));
    o.partyKind = "R";
    Build(o);
    EXPECT_FALSE(Rows().join(';').contains("17P0000001"));
}

// The database pattern names the open year alone: company 7 never reads
// company 1007's books, whose name ends the same way.
TEST_F(Outstanding_Rows, OnlyTheOpenCompanysDatabaseIsRead)
{
    const Outstanding_Context ctx = Outstanding_Context::From_Session();
    EXPECT_EQ(Outstanding_Database_Pattern(ctx), "_0072017" + Db_Suffix.toLower());
    const QString mine = Year_Db();
    const QString other = test::Open_Chooser_Year(1007, 2017);
    Year_Conn.exec("INSERT INTO Master (Autotrno, AC_Code, AC_NAME, FLGTYPE, branchstr) VALUES (101, 'D1', 'Elsewhere', 'R', '#')");
    Year_Conn.exec("INSERT INTO a_mast (Autotrno, BILL_NO, BILL_date, party, BILL_Amt, REC_AMT, PURCFLAG) "
                   "VALUES ('17S0000077','E77','2018-03-01',101,5555,0,0)");
    Year_Conn.open(test::Server_Params(mine));
    Build(Aging());
    EXPECT_FALSE(Rows().join(';').contains("17S0000077"));
    EXPECT_EQ(Common_Conn.scalar("SELECT COUNT(DISTINCT comp_auto) FROM ledger").toInt(), 1);
    Server_Conn.exec("DROP DATABASE `" + other + "`");
}

// Each workstation replaces only its own rows.
TEST_F(Outstanding_Rows, WorkstationsKeepTheirRowsApart)
{
    Build(Aging(), "first");
    const QStringList first = Rows("first");
    Outstanding_Options o = Aging();
    o.monthly = true;
    Build(o, "second");
    Build(o, "second");
    EXPECT_EQ(Rows("first"), first);
    EXPECT_EQ(Rows("second").size(), 6);
}

// A bill another workstation is changing does not hold the build up: the
// build reads what was last saved and never waits for the change.
TEST_F(Outstanding_Rows, TheBuildReadsPastRowsAnotherWorkstationIsChanging)
{
    db::Connection other;
    other.open(test::Server_Params(Year_Db()));
    other.exec("START TRANSACTION");
    other.exec("UPDATE a_mast SET REC_AMT = 1000 WHERE Autotrno = '17S0000005'");
    other.exec("UPDATE b_mast SET rec_amt = 1 WHERE Autotrno = '17BR000001'");
    other.exec("UPDATE mast_trm SET amount = 1 WHERE autotrno = '17BR000003'");
    Common_Conn.exec("SET SESSION innodb_lock_wait_timeout = 1");
    EXPECT_NO_THROW(Build(Aging()));
    Common_Conn.exec("SET SESSION innodb_lock_wait_timeout = DEFAULT");
    other.exec("ROLLBACK");
    EXPECT_TRUE(Rows().contains("17S0000005|17S0000005|0|30")) << Rows().join(';').toStdString();
}

// Two workstations saving settlements against the same bills in opposite
// orders while two others build the outstanding rows: no build ends in a
// deadlock or a lock wait. (The savers may meet each other; their actions
// are retried, and they are not what this shows.)
TEST_F(Outstanding_Rows, BuildsBesideTwoSavingWorkstationsNeverMeetADeadlock)
{
    for (int i = 0; i < 40; ++i)
        Bill(QStringLiteral("17S%1").arg(100 + i, 7, 10, QLatin1Char('0')), QString::number(100 + i), "2018-02-01", Debtor, 100, 0);
    const Outstanding_Context ctx = Outstanding_Context::From_Session();
    const Outstanding_Options options = Aging();
    std::atomic<bool> stop{false};
    std::atomic<int> builds{0}, saves{0}, buildFailures{0};
    QStringList failures;
    std::mutex failuresLock;
    auto save = [&](bool backwards) {
        db::Connection conn;
        conn.open(test::Server_Params(Year_Db()));
        for (int round = 0; !stop; ++round) {
            try {
                conn.exec("START TRANSACTION");
                for (int k = 0; k < 40; ++k) {
                    const int i = backwards ? 39 - k : k;
                    const QString bill = QStringLiteral("17S%1").arg(100 + i, 7, 10, QLatin1Char('0'));
                    conn.exec("UPDATE a_mast SET REC_AMT = " + QString::number(round % 2) + " WHERE Autotrno = '" + bill + "'");
                    conn.exec("INSERT INTO b_mast (Autotrno, trsubtrno, bautotrno, plflag, rec_amt, tr_date) VALUES ('17BR9"
                              + QString::number(backwards) + "', '17BR9x', '" + bill + "', 'P', 0, '2018-02-02')");
                }
                conn.exec("DELETE FROM b_mast WHERE Autotrno = '17BR9" + QString::number(backwards) + "'");
                conn.exec("COMMIT");
                ++saves;
            } catch (const db::DbError &) {
                conn.exec("ROLLBACK");
            }
        }
    };
    auto build = [&](const QString &owner) {
        db::Connection conn;
        conn.open(test::Server_Params(Common_Db_Name));
        conn.exec("SET SESSION innodb_lock_wait_timeout = 5");
        Outstanding_Context mine = ctx;
        mine.owner = owner;
        while (!stop) {
            try {
                Build_Outstanding_Ledger(conn, options, mine);
                ++builds;
            } catch (const db::DbError &e) {
                ++buildFailures;
                std::lock_guard<std::mutex> hold(failuresLock);
                failures << e.text();
            }
        }
    };
    std::thread a(save, false), b(save, true), c(build, QStringLiteral("first")), d(build, QStringLiteral("second"));
    std::this_thread::sleep_for(std::chrono::seconds(4));
    stop = true;
    for (std::thread *t : {&a, &b, &c, &d})
        t->join();
    EXPECT_EQ(buildFailures.load(), 0) << failures.join(" | ").toStdString();
    EXPECT_GT(builds.load(), 4);
    EXPECT_GT(saves.load(), 4);
}

TEST(Bill_Ages, DaysAfterTheBillsDate)
{
    const QDate asOn(2018, 3, 31);
    EXPECT_EQ(Bill_Age(QDate(2018, 3, 1), asOn), 30);
    EXPECT_EQ(Bill_Age(QDate(2018, 3, 31), asOn), 0);
    EXPECT_EQ(Bill_Age(QDate(2018, 4, 5), asOn), 0);
    EXPECT_EQ(Bill_Age(QDate(), asOn), 0);
}

} // namespace

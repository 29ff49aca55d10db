// The ledger window's build against a real server: which databases it
// walks, the rows each kind of document gives the marked accounts, the
// balances at the start of the period, and what a failure or a second
// workstation leaves in the scratch tables.
#include "ledger_fixture.h"

#include "core/editholds.h"
#include "core/rounding.h"
#include "core/scratch.h"

#include <QSet>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

namespace {

class LedgerBuild : public Ledger_Fixture {};

TEST_F(LedgerBuild, WalksTheCompanysDatabasesOfTheYearAndNeverAnotherCompanys)
{
    EXPECT_EQ(Company_Year_Pattern(5, 2018, "pravesta"), "_0052018pravesta");
    EXPECT_EQ(Company_Year_Pattern(27, 2018, "pravesta"), "_0272018pravesta");
    EXPECT_EQ(Company_Year_Pattern(127, 2018, "pravesta"), "_1272018pravesta");
    EXPECT_EQ(Database_Company_Code("D0052018pravesta", 2018, "pravesta"), "005");
    EXPECT_EQ(Database_Company_Code("d10052018pravesta", 2018, "pravesta"), "1005");

    Scratch_Database other("d1005" + QStringLiteral("2018")); // company 1005, same year
    Scratch_Database second("e0052018");                     // a second database of company 5
    Ledger_Builder builder(Common_Conn, Request(QDate(2018, 4, 1), QDate(2019, 3, 31)), Ledger_Window_Options());
    QStringList walked = builder.Walked_Databases();
    for (QString &n : walked)
        n = n.toLower();
    EXPECT_EQ(walked, (QStringList{Year_Name().toLower(), second.name.toLower()}));

    Ledger_Build_Options open = Ledger_Window_Options();
    open.databases = Ledger_Build_Options::Databases::Open_Year;
    EXPECT_EQ(Ledger_Builder(Common_Conn, Request(QDate(2018, 4, 1), QDate(2019, 3, 31)), open).Walked_Databases(),
              QStringList{Year_Name()});
}

TEST_F(LedgerBuild, AccountsAndRowsCarryTheCompanyCode)
{
    Ledger(1234, "1234", "Ramesh Traders", 500);
    Ledger(77, "B77", "HDFC Bank", 0);
    Ledger(90, "T90", "CGST Payable", 0);
    Ledger(91, "P91", "Purchases", 0, false);
    Line("18A0000001", 1, "BR", QDate(2018, 5, 1), 77, 0, 1234, "C", 100);
    Tax_Class(1, 90, 0, 0);
    Bill b;
    b.id = 4321;
    b.party = 1234;
    b.account = 91;
    b.date = At(2018, 6, 1);
    b.number = "P-1";
    b.net = 118;
    b.taxClass = 1;
    b.tax[0] = 18;
    Add_Bill("Pur_Mast", b);
    Build(QDate(2018, 4, 1), QDate(2019, 3, 31));

    db::Recordset t = Common_Conn.execute("SELECT Comp_Party, Comp_Auto, ac_code, balance FROM tempmast WHERE party = 1234 AND WsKey = '"
                                          + Workstation_Key() + "'");
    ASSERT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.text("Comp_Party"), "0051234");
    EXPECT_EQ(t.value("Comp_Auto").toInt(), 5);
    EXPECT_EQ(t.value("balance").toDouble(), 500.0);

    const QVector<Ledger_Row> rows = Rows();
    ASSERT_EQ(rows.size(), 4); // receipt: bank and party; bill: party and tax row
    for (const Ledger_Row &r : rows)
        EXPECT_EQ(r.compAuto, 5);
    EXPECT_EQ(rows[0].cauto, "4321005"); // the bill id, then the code
    const Ledger_Row &tax = rows[1];
    EXPECT_EQ(tax.party, 90);
    EXPECT_EQ(tax.cauto, "54321"); // the company's number, then the bill id
    EXPECT_TRUE(Null(tax.amount));
    EXPECT_EQ(Num(tax.debit), 18.0);
    EXPECT_EQ(tax.desc, " [ 1234 ]  - Ramesh Traders");
    EXPECT_TRUE(rows[2].cauto.endsWith("005"));
    EXPECT_EQ(rows[2].cauto, "18A0000001005");
}

TEST_F(LedgerBuild, TheFromAndToDaysSplitByCalendarDay)
{
    Ledger(1, "C1", "Cash", 1000, true, "C");
    Ledger(2, "E2", "Expenses", 0, false);
    Ledger(3, "P3", "Purchases", 0, false);
    Line("18D0000001", 1, "CP", QDate(2018, 6, 30), 0, 1, 2, "D", 10);  // day before From: balance
    Line("18D0000002", 1, "CP", QDate(2018, 7, 1), 0, 1, 2, "D", 20);   // From: a row
    Line("18D0000003", 1, "CP", QDate(2018, 7, 31), 0, 1, 2, "D", 30);  // To: a row
    Line("18D0000004", 1, "CP", QDate(2018, 8, 1), 0, 1, 2, "D", 40);   // after To: nothing
    Bill late;
    late.id = 9;
    late.party = 1;
    late.account = 3;
    late.date = At(2018, 7, 31, 15, 30); // the To date in the afternoon
    late.number = "L-9";
    late.net = 55;
    Add_Bill("Pur_Mast", late);
    Bill after = late;
    after.id = 10;
    after.date = At(2018, 8, 1, 0, 5);
    Add_Bill("Pur_Mast", after);

    Build(QDate(2018, 7, 1), QDate(2018, 7, 31));
    const QVector<Ledger_Row> rows = Rows_Of(1);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].autotrno, "9");
    EXPECT_EQ(rows[0].date, QDate(2018, 7, 31));
    EXPECT_EQ(Num(rows[0].credit), 55.0);
    EXPECT_EQ(rows[1].date, QDate(2018, 7, 1));
    EXPECT_EQ(Num(rows[1].credit), 20.0);
    EXPECT_EQ(rows[2].date, QDate(2018, 7, 31));
    EXPECT_EQ(Balances().at(1), 990.0);

    // From equal to To.
    Build(QDate(2018, 7, 31), QDate(2018, 7, 31));
    EXPECT_EQ(Rows_Of(1).size(), 2);
    EXPECT_EQ(Balances().at(1), 970.0);
}

TEST_F(LedgerBuild, ABankReceiptGivesTheBankAndThePartyTheirRows)
{
    Ledger(10, "B10", "HDFC Bank", 0, true, "B");
    Ledger(20, "R20", "Ramesh Traders", 0);
    Line("18A0000007", 1, "BR", QDate(2018, 5, 2), 10, 0, 20, "C", 2500, "Cheque for May", "7", "445566");
    Settlement("18A0000007001", "15", 20);
    Settlement("18A0000007001", "12", 20);
    Settlement("18A0000099001", "99", 20); // another line's bill
    Build(QDate(2018, 4, 1), QDate(2019, 3, 31));

    const QVector<Ledger_Row> bank = Rows_Of(10);
    ASSERT_EQ(bank.size(), 1);
    EXPECT_EQ(Num(bank[0].debit), 2500.0);
    EXPECT_TRUE(Null(bank[0].credit));
    EXPECT_EQ(Num(bank[0].amount), 2500.0);
    EXPECT_EQ(bank[0].desc, "[R20]  Ramesh Traders    Cheque for May");
    EXPECT_EQ(bank[0].agnsAc.toInt(), 20);
    EXPECT_EQ(bank[0].agnsCode.toString(), "R20");
    EXPECT_EQ(bank[0].trno, "7");
    EXPECT_EQ(bank[0].chequeno, "445566");
    EXPECT_EQ(bank[0].typetra, "BR");

    const QVector<Ledger_Row> party = Rows_Of(20);
    ASSERT_EQ(party.size(), 1);
    EXPECT_EQ(Num(party[0].credit), 2500.0);
    EXPECT_TRUE(Null(party[0].debit));
    EXPECT_EQ(Num(party[0].amount), -2500.0);
    EXPECT_EQ(party[0].desc, "[B10]  HDFC Bank   Cheque for May [12,15]");
    EXPECT_EQ(party[0].agnsAc.toInt(), 10);
    EXPECT_EQ(party[0].agnsName.toString(), "HDFC Bank");

    // A payment: the bank credited, the party debited; a stored negative
    // amount counts by its size.
    Line("18B0000008", 1, "BP", QDate(2018, 5, 3), 0, 10, 20, "D", -700, "Advance");
    Build(QDate(2018, 5, 3), QDate(2018, 5, 3));
    const QVector<Ledger_Row> paid = Rows_Of(10);
    ASSERT_EQ(paid.size(), 1);
    EXPECT_EQ(Num(paid[0].credit), 700.0);
    EXPECT_EQ(Num(paid[0].amount), -700.0);
    EXPECT_EQ(paid[0].desc, "[R20]  Ramesh Traders   Advance");
    EXPECT_EQ(Num(Rows_Of(20)[0].debit), 700.0);
    EXPECT_EQ(Balances().at(10), 2500.0);
    EXPECT_EQ(Balances().at(20), -2500.0);
}

TEST_F(LedgerBuild, JournalLinesTakeTheirOwnSideOnTheControlAccount)
{
    Ledger(5, "JV", "Journal Control", 0);
    Ledger(6, "S6", "Salary", 0);
    Ledger(7, "C7", "Creditors", 0);
    Line("18I0000001", 1, "MJ", QDate(2018, 9, 1), 5, 0, 7, "C", 900, "Salary due");
    Line("18I0000001", 2, "MJ", QDate(2018, 9, 1), 5, 0, 6, "D", 900, "Salary due");
    Line("18I0000002", 1, "MJ", QDate(2018, 5, 1), 5, 0, 7, "C", 300, "Earlier");
    Line("18I0000002", 2, "MJ", QDate(2018, 5, 1), 5, 0, 6, "D", 300, "Earlier");
    Build(QDate(2018, 8, 1), QDate(2019, 3, 31));

    const QVector<Ledger_Row> credit = Rows("party = 5 AND agns_ac = 7");
    ASSERT_EQ(credit.size(), 1);
    EXPECT_EQ(Num(credit[0].debit), 0.0);
    EXPECT_FALSE(Null(credit[0].debit));
    EXPECT_EQ(Num(credit[0].credit), 900.0);
    EXPECT_EQ(Num(credit[0].amount), -900.0);
    const QVector<Ledger_Row> debit = Rows("party = 5 AND agns_ac = 6");
    ASSERT_EQ(debit.size(), 1);
    EXPECT_EQ(Num(debit[0].debit), 900.0);
    EXPECT_TRUE(Null(debit[0].credit));
    // A balanced journal leaves the control account where it was.
    EXPECT_EQ(Balances().at(5), 0.0);
    EXPECT_EQ(Balances().at(7), -300.0);
    // On the line side a journal names the control account by code only.
    EXPECT_EQ(Rows_Of(7)[0].desc, "[JV]  Salary due");
}

TEST_F(LedgerBuild, BillsGiveThePartyItsNetAndTheAccountItsShare)
{
    Ledger(30, "R30", "Ramesh Traders", 0);
    Ledger(31, "P31", "Purchases", 0, false);
    Ledger(32, "S32", "Sales", 0);
    Ledger(33, "T33", "IGST", 0, false);
    Ledger(34, "F34", "Freight", 0, false);
    Tax_Class(1, 0, 0, 33);
    Charge(1, "Freight", 34);
    Charge(2, "Round off", QVariant()); // no account: stays in the share
    Bill pb;
    pb.id = 1;
    pb.party = 30;
    pb.account = 31;
    pb.date = At(2018, 6, 1);
    pb.number = "P-1";
    pb.net = 1180.125; // a half goes to the even digit
    Add_Bill("Pur_Mast", pb);
    Bill sb;
    sb.id = 2;
    sb.party = 30;
    sb.account = 32;
    sb.date = At(2018, 6, 2);
    sb.number = "S-2";
    sb.net = 1000;
    sb.taxClass = 1;
    sb.tax[1] = 40; // no account for the second tax: it stays with the sale
    sb.tax[2] = 90;
    sb.chargeSlot[0] = 1;
    sb.charge[0] = 50;
    sb.chargeSlot[1] = 2;
    sb.charge[1] = 0.25;
    Add_Bill("Inv_Mast", sb);
    Bill early = sb;
    early.id = 3;
    early.date = At(2018, 4, 10);
    early.net = 500.005;
    Add_Bill("Inv_Mast", early);
    Build(QDate(2018, 5, 1), QDate(2019, 3, 31));

    const QVector<Ledger_Row> party = Rows_Of(30);
    ASSERT_EQ(party.size(), 2);
    EXPECT_EQ(Num(party[0].credit), 1180.12);
    EXPECT_EQ(Num(party[0].amount), -1180.12);
    EXPECT_EQ(party[0].desc, "[P31]  Purchases");
    EXPECT_EQ(Num(party[1].debit), 1000.0);
    EXPECT_EQ(Num(party[1].amount), 1000.0);
    EXPECT_TRUE(Rows_Of(31).isEmpty()); // the purchase account is not marked

    const QVector<Ledger_Row> sales = Rows_Of(32);
    ASSERT_EQ(sales.size(), 1);
    EXPECT_EQ(Num(sales[0].credit), 1000.0 - 90 - 50);
    EXPECT_EQ(Num(sales[0].amount), 860.0);
    EXPECT_EQ(sales[0].desc, "[R30]  Ramesh Traders");
    // Earlier bills: the party's net unrounded, the account's share rounded.
    EXPECT_DOUBLE_EQ(Balances().at(30), 500.005);
    EXPECT_DOUBLE_EQ(Balances().at(32), -Round_Half_Even(500.005 - 90 - 50));
}

TEST_F(LedgerBuild, TaxAndChargeRowsFollowRulesOfTheirOwn)
{
    Ledger(40, "R40", "Ramesh Traders", 0, false);
    Ledger(41, "P41", "Purchases", 0, false);
    Ledger(42, "S42", "Sales", 0, false);
    Ledger(43, "T43", "CGST", 0, false);
    Ledger(44, "F44", "Freight", 0);
    Ledger(45, "D45", "Discount", 0, false);
    Tax_Class(1, 43, 0, 0);
    Charge(1, "Freight", 44);
    Charge(2, "Discount", 45);
    Bill pb;
    pb.id = 11;
    pb.party = 40;
    pb.account = 41;
    pb.date = At(2018, 6, 1);
    pb.number = " P-11 ";
    pb.net = 1000;
    pb.taxClass = 1;
    pb.tax[0] = 25;
    pb.chargeSlot[0] = 1;
    pb.charge[0] = -50;
    pb.chargeSlot[2] = 2;
    pb.charge[2] = 10;
    Add_Bill("Pur_Mast", pb);
    Bill sb = pb;
    sb.id = 12;
    sb.account = 42;
    Add_Bill("Inv_Mast", sb);
    Bill before = pb;
    before.id = 13;
    before.date = At(2018, 4, 20);
    Add_Bill("Pur_Mast", before);
    Bill lastYear = pb;
    lastYear.id = 14;
    lastYear.date = At(2018, 3, 20); // before the year: charges count, taxes do not
    Add_Bill("Pur_Mast", lastYear);
    Build(QDate(2018, 5, 1), QDate(2019, 3, 31));

    // A purchase's negative charge is a credit of its size; a sale's stays as it is.
    const QVector<Ledger_Row> freight = Rows_Of(44);
    ASSERT_EQ(freight.size(), 2);
    EXPECT_EQ(Num(freight[0].credit), 50.0);
    EXPECT_TRUE(Null(freight[0].debit));
    EXPECT_EQ(Num(freight[1].credit), -50.0);
    EXPECT_EQ(freight[0].trno, "P-11");
    EXPECT_EQ(freight[0].desc, "[R40]  Ramesh Traders");
    EXPECT_EQ(freight[0].agnsAc.toInt(), 44);
    EXPECT_EQ(freight[0].agnsName.toString(), "Freight");
    EXPECT_TRUE(Null(freight[0].amount));
    // The rows of an unmarked tax or charge account are not made: no
    // ledger reads them.
    EXPECT_TRUE(Rows_Of(45).isEmpty());
    EXPECT_TRUE(Rows_Of(43).isEmpty());
    // Openings: only the marked charge account, from any earlier bill.
    EXPECT_EQ(Balances().size(), 1u);
    EXPECT_EQ(Balances().at(44), -100.0);

    Year_Conn.exec("UPDATE Master SET branchstr = 'Z' WHERE Autotrno IN (43, 45)");
    Build(QDate(2018, 5, 1), QDate(2019, 3, 31));
    // The bill's other charge account, marked, gets its rows.
    const QVector<Ledger_Row> discount = Rows_Of(45);
    ASSERT_EQ(discount.size(), 2);
    EXPECT_EQ(Num(discount[0].debit), 10.0);
    EXPECT_EQ(Num(discount[1].credit), 10.0);
    // Every bill of the period with a tax class gives its marked tax account a row.
    const QVector<Ledger_Row> tax = Rows_Of(43);
    ASSERT_EQ(tax.size(), 2);
    EXPECT_EQ(Num(tax[0].debit), 25.0);
    EXPECT_EQ(Num(tax[1].credit), 25.0);
}

TEST_F(LedgerBuild, UnregisteredAndReverseChargePurchasesCreditTheParty)
{
    Ledger(50, "R50", "Cash", 0);
    Ledger(51, "P51", "Wood Purchase", 0, false);
    Unregistered(1, 50, 51, At(2018, 6, 1, 11), "U-1", 1234.567, "Mohan");
    Unregistered(2, 50, 51, At(2018, 4, 2), "U-2", 1234.567, "Sohan");
    Reverse_Charge(1, 50, 51, At(2018, 6, 5), "R-1", 1000, 1180, "Site 4");
    Build(QDate(2018, 5, 1), QDate(2019, 3, 31));

    const QVector<Ledger_Row> cash = Rows_Of(50);
    ASSERT_EQ(cash.size(), 2);
    EXPECT_EQ(cash[0].typetra, "URP");
    EXPECT_EQ(cash[0].trno, "U-1");
    EXPECT_EQ(Num(cash[0].credit), 1234.57);
    EXPECT_EQ(Num(cash[0].amount), -1234.57);
    EXPECT_EQ(cash[0].desc, "Wood Purchase | Mohan");
    EXPECT_EQ(cash[0].agnsAc.toInt(), 51);
    EXPECT_EQ(cash[1].typetra, "RCM");
    EXPECT_EQ(Num(cash[1].credit), 1000.0);
    EXPECT_EQ(cash[1].desc, "Wood Purchase   Site 4");
    EXPECT_TRUE(Rows_Of(51).isEmpty());
    EXPECT_DOUBLE_EQ(Balances().at(50), -1234.567);

    Year_Conn.exec("UPDATE Master SET branchstr = 'Z' WHERE Autotrno = 51");
    Build(QDate(2018, 5, 1), QDate(2019, 3, 31));
    const QVector<Ledger_Row> purchase = Rows_Of(51);
    ASSERT_EQ(purchase.size(), 2);
    EXPECT_EQ(Num(purchase[0].debit), 1234.57);
    EXPECT_EQ(Num(purchase[0].amount), -1234.57);
    EXPECT_EQ(purchase[0].desc, "Cash | Mohan");
    EXPECT_EQ(Num(purchase[1].debit), 1000.0);
    EXPECT_EQ(Balances().at(51), 1234.57);
}

TEST_F(LedgerBuild, FifteenHundredAccountsWithEarlierLinesEachGetTheirBalance)
{
    QStringList ledgers, lines;
    ledgers << "(1, 'B1', 'Bank', 0, 'Z')";
    for (int i = 2; i <= 1501; ++i) {
        ledgers << QStringLiteral("(%1, 'A%1', 'Party %1', %2, 'Z')").arg(i).arg(i);
        lines << QStringLiteral("('18A%1', '18A%1001', 'BR', '2018-04-15', 1, %2, 'C', %3, '1', 1)")
                     .arg(i, 7, 10, QLatin1Char('0'))
                     .arg(i)
                     .arg(i * 2);
    }
    Year_Conn.exec("INSERT INTO Master (Autotrno, AC_Code, AC_NAME, OP_BAL, branchstr) VALUES " + ledgers.join(','));
    Year_Conn.exec("INSERT INTO mast_trm (autotrno, mauto, typetra, tr_date, db_acc, code, crdb, amount, mtr_no, bankto_bank) VALUES "
                   + lines.join(','));
    Build(QDate(2018, 5, 1), QDate(2019, 3, 31));
    const std::map<qint32, double> balances = Balances();
    ASSERT_EQ(balances.size(), 1501u);
    for (int i = 2; i <= 1501; ++i)
        ASSERT_EQ(balances.at(i), i - 2.0 * i) << i;
    double bank = 0;
    for (int i = 2; i <= 1501; ++i)
        bank += 2 * i;
    EXPECT_EQ(balances.at(1), bank);
    EXPECT_TRUE(Rows().isEmpty());
}

// A build for a few accounts (a cash book, one busy party) reads their
// voucher lines through the lines' account indexes, by either side or the
// line's own account, and still gives every row of theirs: the year's
// other lines are not walked.
TEST_F(LedgerBuild, AFewMarkedAccountsFindTheirLinesWithoutWalkingTheYear)
{
    Ledger(1, "C1", "Cash", 0, true, "C");
    Ledger(2, "B2", "Bank", 0, false, "B");
    Ledger(3, "R3", "Ramesh", 0, false);
    Ledger(4, "S4", "Suresh", 0, true);
    // The year's other lines: 20,000 between a bank and a party nobody marked.
    Year_Conn.exec("INSERT INTO mast_trm (autotrno, mauto, typetra, tr_date, db_acc, cr_acc, code, crdb, amount, mtr_no, bankto_bank) "
                   "SELECT concat('18B', lpad(seq, 7, '0')), concat('18B', lpad(seq, 7, '0'), '001'), 'BR', '2018-06-01', 2, NULL, 3, "
                   "'C', 10, '1', 1 FROM seq_1_to_20000");
    Line("18C0000001", 1, "CR", QDate(2018, 6, 2), 1, 0, 3, "C", 100); // the cash account as main account
    Line("18C0000002", 1, "CP", QDate(2018, 6, 3), 0, 1, 3, "D", 40);  // paid out of it
    Line("18B0009999", 1, "BR", QDate(2018, 6, 4), 2, 0, 4, "C", 25);  // the marked party's own line
    Year_Conn.execute("ANALYZE TABLE mast_trm");
    // Rows the session read one after another, by a scan or along an index.
    auto scanned = [] {
        db::Recordset rs = Common_Conn.execute("SHOW SESSION STATUS WHERE Variable_name IN ('Handler_read_rnd_next', 'Handler_read_next')");
        qint64 n = 0;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            n += rs.value(1).toLongLong();
        return n;
    };
    const qint64 before = scanned();
    Build(QDate(2018, 4, 1), QDate(2019, 3, 31));
    EXPECT_LT(scanned() - before, 1000);
    QStringList got;
    for (const Ledger_Row &r : Rows())
        got << QStringLiteral("%1:%2:%3").arg(r.party).arg(r.autotrno, Num(r.debit) ? "D" : "C");
    got.sort();
    EXPECT_EQ(got, (QStringList{"1:18C0000001:D", "1:18C0000002:C", "4:18B0009999:C"}));
}

// A build of some accounts gives each of them the balance and the rows, in
// the order the documents read them, that the whole build gives it, however
// the documents reach it: voucher lines as main or own account, bills as
// party or account, taxes, charges, unregistered and reverse-charge
// purchases, the bills a line settled.
TEST_F(LedgerBuild, ABuildOfSomeAccountsGivesThemWhatTheWholeBuildGivesThem)
{
    Busy_Year();
    auto texts = [](QVector<Ledger_Row> rows) {
        std::stable_sort(rows.begin(), rows.end(), [](const Ledger_Row &a, const Ledger_Row &b) { return a.date < b.date; });
        QStringList out;
        for (const Ledger_Row &r : rows)
            out << QStringList{QString::number(r.compAuto), r.autotrno, r.date.toString(Qt::ISODate), r.trno, r.typetra, r.chequeno,
                               r.desc, r.agnsAc.toString(), r.agnsCode.toString(), r.agnsName.toString(), r.debit.toString(),
                               r.credit.toString(), r.amount.toString(), r.cauto}
                       .join('|');
        return out;
    };
    const QStringList accountSets[] = {{"1"}, {"2", "3"}, {"4"}, {"5"}, {"6"}, {"7", "9"}, {"8", "11"}, {"10"}};
    for (const QDate &from : {QDate(2018, 4, 1), QDate(2018, 6, 1)}) {
        // The whole build's join buffer holds a row at a time, the others'
        // every row: the order of an account's entries of a day is the same.
        Common_Conn.exec("SET SESSION join_cache_level = 0");
        Build(from, QDate(2019, 3, 31));
        Common_Conn.exec("SET SESSION join_cache_level = DEFAULT");
        const std::map<qint32, double> whole = Balances();
        ASSERT_EQ(whole.size(), 11u);
        std::map<qint32, QStringList> rows;
        for (const auto &[account, balance] : whole)
            rows[account] = texts(Rows_Of(account));
        for (const QStringList &accounts : accountSets) {
            Ledger_Build_Options some = Ledger_Window_Options();
            some.accounts = accounts;
            Build(from, QDate(2019, 3, 31), some);
            const std::map<qint32, double> balances = Balances();
            EXPECT_EQ(balances.size(), size_t(accounts.size())) << accounts.join(',').toStdString();
            for (const QString &a : accounts) {
                const qint32 account = a.toInt();
                EXPECT_EQ(balances.at(account), whole.at(account)) << account << " from " << from.toString().toStdString();
                EXPECT_EQ(texts(Rows_Of(account)), rows.at(account)) << account << " from " << from.toString().toStdString();
            }
        }
    }
    // The checks above saw every kind of row.
    Build(QDate(2018, 4, 1), QDate(2019, 3, 31));
    QSet<QString> kinds;
    for (const Ledger_Row &r : Rows())
        kinds << r.typetra;
    EXPECT_EQ(kinds, (QSet<QString>{"BR", "BP", "CR", "CP", "MJ", "PB", "SB", "URP", "RCM"}));
}

TEST_F(LedgerBuild, ASecondListedDatabasePostsItsOwnDocumentsOnce)
{
    Ledger(60, "R60", "Ramesh Traders", 100);
    Ledger(61, "S61", "Sales", 0, false);
    Bill sb;
    sb.id = 1;
    sb.party = 60;
    sb.account = 61;
    sb.date = At(2018, 6, 1);
    sb.number = "S-1";
    sb.net = 300;
    Add_Bill("Inv_Mast", sb);
    Line("18A0000001", 1, "BR", QDate(2018, 4, 5), 61, 0, 60, "C", 20);

    Scratch_Database second("e0052018");
    db::Connection other;
    other.open(test::Server_Params(second.name));
    Ledger(60, "R60", "Ramesh Traders", 7, false, "O", other);
    Bill own = sb;
    own.id = 1; // the same id in its own database
    own.number = "E-1";
    own.net = 45;
    Add_Bill("Inv_Mast", own, other);
    Unregistered(1, 60, 61, At(2018, 7, 1), "EU-1", 12, "Ravi", other);
    Line("18A0000001", 1, "BR", QDate(2018, 4, 6), 61, 0, 60, "C", 5, QString(), "1", QString(), other);

    Build(QDate(2018, 5, 1), QDate(2019, 3, 31));
    const QVector<Ledger_Row> rows = Rows_Of(60);
    QStringList numbers;
    for (const Ledger_Row &r : rows)
        numbers << r.trno;
    numbers.sort();
    EXPECT_EQ(numbers, (QStringList{"E-1", "EU-1", "S-1"}));
    // One account row for the company, its balance from both databases.
    EXPECT_EQ(Balances().size(), 1u);
    EXPECT_EQ(Balances().at(60), 100 + 7 - 20 - 5);
}

TEST_F(LedgerBuild, AFailureLeavesTheTablesAsTheBuildBeforeLeftThem)
{
    Ledger(70, "R70", "Ramesh Traders", 10);
    Ledger(71, "B71", "Bank", 0);
    Line("18A0000001", 1, "BR", QDate(2018, 6, 1), 71, 0, 70, "C", 20);
    Build(QDate(2018, 4, 1), QDate(2019, 3, 31));
    const QVector<Ledger_Row> before = Rows();
    ASSERT_EQ(before.size(), 2);

    // A listed database that holds no year tables: the build stops at its
    // first statement, after the open year's rows were written.
    Line("18A0000002", 1, "BR", QDate(2018, 6, 2), 71, 0, 70, "C", 30);
    Scratch_Database broken("x0052018", false);
    EXPECT_THROW(Build(QDate(2018, 4, 1), QDate(2019, 3, 31)), db::DbError);
    const QVector<Ledger_Row> after = Rows();
    ASSERT_EQ(after.size(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(after[i].id, before[i].id);
    EXPECT_EQ(Balances().size(), 2u);
    EXPECT_EQ(Common_Conn.transactionDepth(), 0);
}

TEST_F(LedgerBuild, TwoWorkstationsBuildingAtOnceEachSeeOnlyTheirOwnAccounts)
{
    Ledger(80, "A80", "First's party", 0);
    Year_Conn.exec("INSERT INTO Master (Autotrno, AC_Code, AC_NAME, branchstr) VALUES (81, 'A81', 'Second''s party', 'Y')");
    Ledger(82, "B82", "Bank", 0, false);
    Year_Conn.exec("UPDATE Master SET branchstr = 'ZY' WHERE Autotrno = 82");
    for (int i = 1; i <= 200; ++i) {
        Line(QStringLiteral("18A%1").arg(i, 7, 10, QLatin1Char('0')), 1, "BR", QDate(2018, 6, 1), 82, 0, 80, "C", i);
        Line(QStringLiteral("18C%1").arg(i, 7, 10, QLatin1Char('0')), 1, "BR", QDate(2018, 6, 1), 82, 0, 81, "C", i);
    }
    // Each workstation on its own session, with a row a previous build of
    // its own left behind.
    db::Connection first, second;
    for (db::Connection *conn : {&first, &second}) {
        conn->open(test::Server_Params(Common_Db_Name));
        Make_Scratch_Copy(*conn, Common_Db_Name, "ledger");
    }
    first.exec("INSERT INTO ledger (WsKey, party, debit) VALUES ('first', 999, 1)");
    second.exec("INSERT INTO ledger (WsKey, party, debit) VALUES ('second', 998, 1)");

    std::atomic<int> failures{0};
    auto run = [&](db::Connection &conn, const QString &owner, const QString &marker) {
        try {
            for (int round = 0; round < 3; ++round) {
                Ledger_Build_Request r = Request(QDate(2018, 4, 1), QDate(2019, 3, 31), "General Ledger", owner);
                r.marker = marker;
                Build_Ledger(conn, r, Ledger_Window_Options());
            }
        } catch (const std::exception &) {
            ++failures;
        }
    };
    std::thread a(run, std::ref(first), QStringLiteral("first"), QStringLiteral("Z"));
    std::thread b(run, std::ref(second), QStringLiteral("second"), QStringLiteral("Y"));
    a.join();
    b.join();
    ASSERT_EQ(failures.load(), 0);

    // Each session holds its own rows, whatever the owner asked for.
    auto parties = [&](db::Connection &conn, const QString &owner) {
        QSet<qint32> out;
        for (const Ledger_Row &r : Rows(QString(), owner, conn))
            out.insert(r.party);
        return out;
    };
    EXPECT_EQ(parties(first, "first"), (QSet<qint32>{80, 82}));
    EXPECT_EQ(parties(second, "second"), (QSet<qint32>{81, 82}));
    EXPECT_TRUE(parties(first, "second").isEmpty());
    EXPECT_TRUE(parties(second, "first").isEmpty());
    EXPECT_TRUE(Rows(QString(), "first").isEmpty()) << "nothing reaches the shared table";
    EXPECT_EQ(Rows("party = 82", "first", first).size(), 400);
    EXPECT_EQ(Rows("party = 82", "second", second).size(), 400);
    auto accounts = [&](db::Connection &conn, const QString &owner) {
        QSet<qint32> out;
        for (const auto &b : Balances(owner, conn))
            out.insert(b.first);
        return out;
    };
    EXPECT_EQ(accounts(first, "first"), (QSet<qint32>{80, 82}));
    EXPECT_EQ(accounts(second, "second"), (QSet<qint32>{81, 82}));
}

TEST_F(LedgerBuild, EmptyChargeAccountsBecomeZeroOncePerBuildThatReachesABillsAccount)
{
    Ledger(90, "R90", "Party", 0, false);
    Ledger(91, "S91", "Sales", 0, false);
    Charge(1, "Freight", QVariant());
    Bill sb;
    sb.id = 1;
    sb.party = 90;
    sb.account = 91;
    sb.date = At(2018, 6, 1);
    sb.number = "S-1";
    sb.net = 10;
    Add_Bill("Inv_Mast", sb);
    Build(QDate(2018, 4, 1), QDate(2019, 3, 31));
    EXPECT_TRUE(Year_Conn.scalar("SELECT Party_Autotrno FROM INVTAX WHERE Autotrno = 1").isNull());
    Year_Conn.exec("UPDATE Master SET branchstr = 'Z' WHERE Autotrno = 91");
    Build(QDate(2018, 4, 1), QDate(2019, 3, 31));
    EXPECT_EQ(Year_Conn.scalar("SELECT Party_Autotrno FROM INVTAX WHERE Autotrno = 1").toInt(), 0);
}

// A book or a ledger of some accounts names a document held in Edit exactly
// where the document would change its rows or balances once saved: by the
// accounts the document posts to, whatever its kind. A sale paid in cash
// is the cash book's, a credit sale is not; a transfer from the bank to the
// cash is both books'; a journal between other accounts is neither's; a
// purchase is the books' only where a tax or charge of it posts there.
TEST_F(LedgerBuild, ABookNamesAHeldDocumentExactlyWhereItsRowsWouldShowIt)
{
    Year_Conn.exec("DELETE FROM edit_holds");
    Busy_Year();
    // A cash sale, and a purchase whose loading is paid from the cash.
    Bill cashSale;
    cashSale.id = 2;
    cashSale.party = 4;
    cashSale.account = 8;
    cashSale.date = At(2018, 7, 1);
    cashSale.number = "S-2";
    cashSale.net = 236;
    cashSale.taxClass = 1;
    cashSale.tax[0] = 36;
    Add_Bill("Inv_Mast", cashSale);
    Charge(2, "Loading paid in cash", 4);
    Bill loaded;
    loaded.id = 3;
    loaded.party = 3;
    loaded.account = 7;
    loaded.date = At(2018, 8, 1);
    loaded.number = "P-3";
    loaded.net = 1020;
    loaded.chargeSlot[0] = 2;
    loaded.charge[0] = 20;
    Add_Bill("Pur_Mast", loaded);
    // The vouchers' headers, as their window stores them.
    Header("18A0000001", "BR", QDate(2018, 4, 10), 1, 0, "11", "Cheque received", 600);
    Header("18B0000004", "BP", QDate(2018, 7, 2), 0, 1, "14", "To cash", 90);
    Header("18I0000007", "MJ", QDate(2018, 6, 10), 10, 0, "17", "Provision", 120);
    const auto voucher = [](const char *key) {
        return Year_Conn.scalar(QStringLiteral("SELECT id FROM mast_tra WHERE autotrno = '%1'").arg(QLatin1String(key))).toLongLong();
    };
    const struct {
        const char *name, *table;
        qint64 id;
    } documents[] = {
        {"credit sale S-1", "Inv_Mast", 1},
        {"cash sale S-2", "Inv_Mast", 2},
        {"purchase P-1", "Pur_Mast", 1},
        {"purchase P-3 loaded in cash", "Pur_Mast", 3},
        {"unregistered purchase U-2", "PurchaseEntry", 2},
        {"reverse-charge purchase R-1", "PurMast", 1},
        {"bank receipt", "mast_tra", voucher("18A0000001")},
        {"bank to cash", "mast_tra", voucher("18B0000004")},
        {"journal", "mast_tra", voucher("18I0000007")},
    };
    // Each book of the marked accounts: what it shows from June (the earlier
    // documents in its balances).
    const struct {
        const char *book;
        const char *accounts;
        QStringList named; // the documents it would show
    } books[] = {
        {"bank book", "1", {"bank receipt", "bank to cash"}},
        {"cash book", "4", {"cash sale S-2", "purchase P-3 loaded in cash", "bank to cash"}},
        {"purchases and freight", "7,9", {"purchase P-1", "purchase P-3 loaded in cash", "unregistered purchase U-2", "reverse-charge purchase R-1"}},
        {"Suresh's ledger", "3", {"purchase P-1", "purchase P-3 loaded in cash", "unregistered purchase U-2"}},
    };
    const QDate from(2018, 6, 1), to(2019, 3, 31);
    // The build's rows and balances, in the order it wrote them.
    const auto built = [&] {
        Build(from, to);
        QStringList out;
        for (const Ledger_Row &r : Rows())
            out << QStringLiteral("%1 %2 %3 %4 %5").arg(r.party).arg(r.autotrno, r.debit.toString(), r.credit.toString(), r.desc);
        for (const auto &[account, balance] : Balances())
            out << QStringLiteral("%1 opens %2").arg(account).arg(balance);
        return out;
    };
    for (const auto &b : books) {
        SCOPED_TRACE(b.book);
        Year_Conn.exec(QStringLiteral("UPDATE Master SET branchstr = IF(Autotrno IN (%1), 'Z', NULL)").arg(QLatin1String(b.accounts)));
        const QStringList saved = built();
        QStringList named, shown;
        for (const auto &d : documents) {
            Year_Conn.exec(QStringLiteral("INSERT INTO edit_holds (doc_table, doc_id, doc_kind, line_key, ws_key) VALUES ('%1', %2, 'test', '', 'WS')")
                               .arg(QLatin1String(d.table))
                               .arg(d.id));
            if (!Documents_In_Edit(Year_Conn, Ledger_Build_Holds(Request(from, to), Ledger_Window_Options())).isEmpty())
                named << QLatin1String(d.name);
            if (built() != saved)
                shown << QLatin1String(d.name);
            Year_Conn.exec("DELETE FROM edit_holds");
        }
        EXPECT_EQ(shown, b.named) << "the rows the book would show";
        EXPECT_EQ(named, b.named) << "the documents its notice names";
    }
}

} // namespace

namespace {

TEST_F(LedgerBuild, TheTransferDatabaseIsRefreshedWholeOrNotAtAll)
{
    EXPECT_EQ(Transfer_Db_Name("C:\\T0052018\\temp"), "T0052018");
    const QStringList copied = {"Master", "Category", "CompGrp", "Mast_ssg", "Mast_sgr", "CompGrpSub", "MyYear"};
    Scratch_Database source("srcx", false), target("trfx", false);
    db::Connection from, to;
    from.open(test::Server_Params(source.name));
    to.open(test::Server_Params(target.name));
    for (const QString &t : copied) {
        from.exec("CREATE TABLE " + t + " (id int, name varchar(20))");
        from.exec("INSERT INTO " + t + " VALUES (1, 'new " + t + "')");
        to.exec("CREATE TABLE " + t + " (id int, name varchar(20))");
        to.exec("INSERT INTO " + t + " VALUES (7, 'old'), (8, 'old')");
    }
    for (const char *t : {"Ledger", "TempMast"}) {
        to.exec(QStringLiteral("CREATE TABLE %1 (id int)").arg(QLatin1String(t)));
        to.exec(QStringLiteral("INSERT INTO %1 VALUES (9)").arg(QLatin1String(t)));
    }
    // A table missing on the source: nothing changes in the transfer database.
    from.exec("DROP TABLE MyYear");
    EXPECT_THROW(Delete_Transfer_Temp(from, target.name), db::DbError);
    EXPECT_EQ(to.scalar("SELECT COUNT(*) FROM Ledger").toInt(), 1);
    EXPECT_EQ(to.scalar("SELECT COUNT(*) FROM Master").toInt(), 2);

    from.exec("CREATE TABLE MyYear (id int, name varchar(20))");
    from.exec("INSERT INTO MyYear VALUES (1, 'new MyYear')");
    Delete_Transfer_Temp(from, target.name);
    EXPECT_EQ(to.scalar("SELECT COUNT(*) FROM Ledger").toInt(), 0);
    EXPECT_EQ(to.scalar("SELECT COUNT(*) FROM TempMast").toInt(), 0);
    for (const QString &t : copied)
        EXPECT_EQ(to.scalar("SELECT GROUP_CONCAT(name) FROM " + t).toString(), "new " + t) << t.toStdString();
}

} // namespace

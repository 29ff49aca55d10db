/*
 * Holds the set-based posting rebuild to account from three sides: a statement-by-statement
 * rebuild of the same workload in a second database, the figures that live saves left behind, and
 * ledger balances added up from the documents alone. The helpers turn the rebuilt tables into
 * ordered text rows or whole paise, so that comparison is exact. The tests work through the global
 * Year_Conn, so what it is connected to at each moment decides whose books are written or read.
 * The last test starts this same executable again as clerk processes, which save and edit in the
 * shared database until a stop file appears, and checks the books once they have ended.
 */
#include "maintenance/rebuild.h"

#include "core/editholds.h"

#include "live_books.h"
#include "live_documents.h"
#include "maintenance_fixture.h"
#include "reference_rebuild.h"
#include "support/workload.h"

#include "support/deadlock.h"
#include "support/invariants.h"
#include "vouchers/advances.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

using maintenancetest::Books;

// Every row the rebuild writes, amounts to the paisa, audit columns left out.
QStringList Dump(bool withNumbers = true)
{
    QStringList out;
    // Without numbers the literal '#' takes the column's place, so a row keeps its count of fields
    // and two dumps still line up.
    const QString number = withNumbers ? QStringLiteral("tr_no") : QStringLiteral("'#'");
    const QString lineNumbers = withNumbers ? QStringLiteral("CONCAT(tr_no,'/',mtr_no)") : QStringLiteral("'#'");
    // CONCAT_WS leaves out NULL arguments altogether: 'a', NULL, 'b' would give a|b and shift the
    // later fields. IFNULL puts '-' there instead, so a NULL stays visible and in its own place.
    // The ORDER BY of each query matters as much, because the callers compare the lists position
    // by position.
    for (const QString &sql : {
             QStringLiteral("SELECT CONCAT_WS('|', 'ledger', Autotrno, CAST(OP_BAL AS DECIMAL(20,2)), CAST(CL_BAL AS DECIMAL(20,2))) FROM Master"
                            " ORDER BY Autotrno"),
             QStringLiteral("SELECT CONCAT_WS('|', 'bill', Autotrno, IFNULL(BILL_NO,'-'), IFNULL(DATE(BILL_date),'-'), IFNULL(party,'-'),"
                            " CAST(BILL_Amt AS DECIMAL(20,2)), CAST(REC_AMT AS DECIMAL(20,2)), IFNULL(PURCFLAG,'-'), IFNULL(op_flag,'-'),"
                            " IFNULL(cdays,'-'), Editing) FROM a_mast ORDER BY Autotrno, BILL_NO"),
             QStringLiteral("SELECT CONCAT_WS('|', 'voucher', IFNULL(autotrno,'-'), IFNULL(typetra,'-'), IFNULL(db_acc,'-'), IFNULL(cr_acc,'-'),"
                            " CAST(amount AS DECIMAL(20,2)), IFNULL(tr_date,'-'), IFNULL(%1,'-'), IFNULL(entry_code,'-'), IFNULL(tr_des,'-'),"
                            " InEdit) FROM mast_tra ORDER BY autotrno, id")
                 .arg(number),
             QStringLiteral("SELECT CONCAT_WS('|', 'line', IFNULL(mauto,'-'), IFNULL(autotrno,'-'), IFNULL(code,'-'), IFNULL(crdb,'-'),"
                            " CAST(amount AS DECIMAL(20,2)), IFNULL(CAST(advamt AS DECIMAL(20,2)),'-'), IFNULL(tr_date,'-'), IFNULL(%1,'-'),"
                            " IFNULL(typetra,'-'), IFNULL(entry_code,'-'), IFNULL(tr_des,'-'), IFNULL(db_acc,'-'), IFNULL(cr_acc,'-'))"
                            " FROM mast_trm ORDER BY mauto, autotrno")
                 .arg(lineNumbers),
             QStringLiteral("SELECT CONCAT_WS('|', 'counter', typeTra, IFNULL(%1,'-')) FROM NoMast ORDER BY autotrno")
                 .arg(withNumbers ? QStringLiteral("trno") : QStringLiteral("'#'"))}) {
        db::Recordset rs = Year_Conn.execute(sql);
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            out << db::Recordset::toText(rs.value(0));
    }
    return out;
}

// The first rows that differ, for a readable failure.
std::string Difference(const QStringList &a, const QStringList &b)
{
    std::string out;
    int shown = 0;
    // Rows are paired by position, not by key, so one row missing near the top makes the rows
    // after it differ too; the first pair shown is the one to look at. The shorter list is padded
    // with "(none)", and six differing pairs end the search.
    for (int i = 0; i < std::max(a.size(), b.size()) && shown < 6; ++i) {
        const QString x = i < a.size() ? a[i] : "(none)", y = i < b.size() ? b[i] : "(none)";
        if (x != y) {
            out += "\n  " + x.toStdString() + "\n  " + y.toStdString();
            ++shown;
        }
    }
    return out;
}

class Identity : public Books {
protected:
    // The setup of the open year with today's date pinned to the year's last day, so the result
    // does not hang on the day the tests are run. It is asked for afresh at each rebuild, after
    // the test has set its styles.
    static Posting_Rebuild_Setup Job_Setup()
    {
        Posting_Rebuild_Setup setup = Open_Year_Rebuild_Setup();
        setup.today = QDate(2020, 3, 31);
        return setup;
    }
};

// The same seeded workload is generated in two databases; the reference rebuilds one and the job
// the other, and the two dumps must agree row for row. A failure under one seed and style pair can
// be repeated from the trace line.
TEST_F(Identity, TheSetBasedRebuildGivesTheBooksAStatementPerMovementGives)
{
    // The name is noted first because Year_Conn is moved between the two databases in each case
    // and has to find its way back to this one.
    const QString setBased = Year_Conn.databaseName();
    // Static, so that repeating the test within one process uses the second database again rather
    // than asking for another.
    static QString slow;
    if (slow.isEmpty())
        slow = test::Open_Year_Database("D0012019slow");
    Kapat_Ledger_Id = test::Workload_Ledgers::Kasar;
    Tds_Ledger_Id = test::Workload_Ledgers::Tds;
    Jv_Ledger_Id = test::Workload_Ledgers::JvControl;
    struct Case {
        unsigned seed;
        // Each of the letters M, Y and B comes up once as the discount style and once as the TDS
        // style, and no case uses the same letter for both.
        const char *kapat, *tds;
    } cases[] = {{1, "M", "B"}, {2, "Y", "M"}, {3, "B", "Y"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("seed %1, styles %2/%3").arg(c.seed).arg(c.kapat, c.tds).toStdString());
        Kapat_Style = c.kapat;
        Tds_Style = c.tds;
        test::Workload_Size size;
        size.parties = 40;
        size.invoices = 60;
        size.purchases = 30;
        size.urdPurchases = 8;
        size.singleItems = 8;
        size.vouchers = 150;
        size.seed = c.seed;

        Year_Conn.open(test::Server_Params(slow));
        test::Generate_Year_Workload(Year_Conn, size);
        // The reference has to be run and dumped before Year_Conn is opened on the other database,
        // as Dump reads whatever Year_Conn is connected to.
        const Posting_Rebuild_Report reference = maintenancetest::Reference_Rebuild(Job_Setup());
        const QStringList expected = Dump();

        Year_Conn.open(test::Server_Params(setBased));
        test::Generate_Year_Workload(Year_Conn, size);
        const Posting_Rebuild_Report report = Rebuild_Postings(Year_Conn, Job_Setup());
        const QStringList got = Dump();

        // Keeps the comparison from passing on a workload that produced hardly any journals. The
        // refusals below are compared by number only, the rows themselves by their full text.
        EXPECT_GT(report.journals, 5);
        EXPECT_EQ(report.journals, reference.journals);
        EXPECT_EQ(report.refused.size(), reference.refused.size());
        EXPECT_EQ(got.size(), expected.size());
        EXPECT_TRUE(got == expected) << Difference(expected, got);
    }
}

// A trading year kept through the saving windows' own steps: ledgers with
// codes, two rate classes, and the open bills the settlements draw on.
class Live_Year : public Identity {
protected:
    // These ids are also written into Rebuild_Clerk, which works in the books this fixture makes;
    // a change here has to be made there as well.
    enum : int { Bank = 1, Cash = 3, Sales = 5, Purchases = 6, Expenses = 7 };
    void SetUp() override
    {
        Identity::SetUp();
        // The casts are needed because the braces mix enumerators with plain integers, and a
        // range-for over a braced list must find one single type in it.
        for (int id : {int(Bank), int(Cash), int(Sales), int(Purchases), int(Expenses), 11, 12, 14, 15})
            Ledger(id, 1000, 1000);
        Ledger(Kasar, 0, 0, "KASAR A/C");
        Ledger(TdsLedger, 0, 0, "TDS A/C");
        Ledger(JvControl, 0, 0, "JVCONTROL");
        for (int p = 0; p < 6; ++p) {
            // Debit balances are positive and credit balances negative: Customer(5), ledger 106,
            // opens at 2500 and Supplier(5), ledger 206, at -1500. Party 0 on either side opens at
            // nil, so that case is covered too.
            Ledger(Customer(p), 500 * p, 500 * p);
            Ledger(Supplier(p), -300 * p, -300 * p);
        }
        // Sales below are saved under class 1 and purchases under class 2, so the tax of each side
        // goes to ledgers of its own. The four tax ledgers are among those made above.
        Rate_Class(1, 11, 12);
        Rate_Class(2, 14, 15);
        Journal_Counter(0);
    }
    // Valid for p from 0 to 5, the parties made in SetUp: customers are 101 to 106 and suppliers
    // 201 to 206. Documents take these ids directly, while vouchers take the ledger's code, such
    // as L101 from Code.
    static int Customer(int p) { return 101 + p; }
    static int Supplier(int p) { return 201 + p; }
    static QString Code(int id) { return QString("L%1").arg(id); }

    // The random test's own note of a bill it may still settle. The pending figure is kept here in
    // memory and not read back from a_mast.
    struct Open {
        QString key, billNo;
        int party = 0;
        double pending = 0;
    };
    // Everything the live windows keep that the rebuild makes again.
    static QStringList Live_Figures()
    {
        // Closing balances and bills only, cast to the paisa, so that a binary remainder in a
        // stored double does not count as a difference. Voucher rows and their numbers are left
        // out.
        QStringList out;
        for (const char *sql : {"SELECT CONCAT_WS('|', Autotrno, CAST(CL_BAL AS DECIMAL(20,2))) FROM Master ORDER BY Autotrno",
                                "SELECT CONCAT_WS('|', Autotrno, BILL_NO, party, CAST(BILL_Amt AS DECIMAL(20,2)), CAST(REC_AMT AS DECIMAL(20,2)),"
                                " PURCFLAG) FROM a_mast ORDER BY Autotrno"}) {
            db::Recordset rs = Year_Conn.execute(QLatin1String(sql));
            for (rs.moveFirst(); !rs.eof(); rs.moveNext())
                out << db::Recordset::toText(rs.value(0));
        }
        return out;
    }
};

// Lets the voucher window's own steps write the discount and TDS journals, notes them, and expects
// the rebuild to arrive at the same ones. It does so for three style pairs in turn on the same
// four bills.
TEST_F(Live_Year, JournalsTheVoucherWindowGrewEqualTheRebuiltOnesNumbersAndStampsAside)
{
    // The amounts hang together: 11800 is 10000 with two taxes of 900, 5900 is 5000 with two of
    // 450, and 2360 is 2000 with two of 180. The last purchase carries no tax.
    const QString sale1 = maintenancetest::Save_Live_Document(true, 1, Customer(0), Sales, 11800, 1, 900, 900, "S-1", {2019, 5, 2});
    const QString sale2 = maintenancetest::Save_Live_Document(true, 2, Customer(1), Sales, 5900, 1, 450, 450, "S-2", {2019, 5, 9});
    const QString buy1 = maintenancetest::Save_Live_Document(false, 1, Supplier(0), Purchases, 2360, 2, 180, 180, "B-1", {2019, 5, 4});
    const QString buy2 = maintenancetest::Save_Live_Document(false, 2, Supplier(1), Purchases, 1000, 2, 0, 0, "B-2", {2019, 6, 4});
    for (const auto &[kapat, tds] : {std::pair{"M", "B"}, std::pair{"B", "M"}, std::pair{"Y", "Y"}}) {
        SCOPED_TRACE(std::string(kapat) + "/" + tds);
        Kapat_Style = kapat;
        Tds_Style = tds;
        // Journals are known by keys starting with K or T. Those of the style before are cleared,
        // headers and lines both, so that Journals and the counts below see this pass alone. The
        // earlier receipts stay, but their settlements were removed at the end of their pass.
        Year_Conn.exec("DELETE FROM mast_tra WHERE autotrno LIKE 'K%' OR autotrno LIKE 'T%'");
        Year_Conn.exec("DELETE FROM mast_trm WHERE autotrno LIKE 'K%' OR autotrno LIKE 'T%'");
        // Receipts and payments in date order, two of them on one bill, one
        // voucher settling two parties' bills with both amounts.
        using maintenancetest::Save_Live_Voucher;
        // A settlement names the voucher line it belongs to, then the bill, then money, discount
        // and TDS. This one takes 5000 + 100 + 50 = 5150 off S-1's 11800. In the next voucher the
        // leading 1 and 2 tie each settlement to its own party's line.
        Save_Live_Voucher(Year_Conn, "BR", Code(Bank), 5000, {2019, 5, 15}, {{Code(Customer(0)), 5000, "C"}},
                          {{1, "P", sale1, "S-1", 5000, 100, 50}});
        Save_Live_Voucher(Year_Conn, "CR", Code(Cash), 3000, {2019, 5, 28}, {{Code(Customer(0)), 2000, "C"}, {Code(Customer(1)), 1000, "C"}},
                          {{1, "P", sale1, "S-1", 2000, 25.5, 0}, {2, "P", sale2, "S-2", 1000, 0, 10.1}});
        Save_Live_Voucher(Year_Conn, "BP", Code(Bank), 2000, {2019, 6, 10}, {{Code(Supplier(0)), 2000, "D"}},
                          {{1, "P", buy1, "B-1", 2000, 20.2, 59}});
        Save_Live_Voucher(Year_Conn, "BR", Code(Bank), 900, {2019, 7, 1}, {{Code(Customer(1)), 900, "C"}},
                          {{1, "P", sale2, "S-2", 900, 0.1, 0.2}});
        Save_Live_Voucher(Year_Conn, "CP", Code(Cash), 500, {2020, 1, 5}, {{Code(Supplier(1)), 500, "D"}},
                          {{1, "P", buy2, "B-2", 500, 0, 7}});
        // Read before the rebuild, which works on the same rows; afterwards there would be nothing
        // left to compare with.
        const QStringList live = Journals(false);
        EXPECT_GE(live.size(), 12);
        // The rebuild keeps them with their numbers, except where the window
        // summed the amounts in binary (10.1 + 0.2) off their exact sum.
        const qint64 inexact = Count("SELECT COUNT(*) FROM mast_tra WHERE (autotrno LIKE 'K%' OR autotrno LIKE 'T%')"
                                     " AND amount <> ROUND(amount, 2)");
        // The journals with inexact amounts had to be counted before this call, since these are
        // the rows it is expected to write again. The checks after it say that just those were
        // written and that at least one journal was left as it stood.
        const Posting_Rebuild_Report report = Rebuild_Postings(Year_Conn, Job_Setup());
        EXPECT_EQ(Journals(false), live);
        EXPECT_EQ(report.journalsWritten, inexact);
        EXPECT_LT(report.journalsWritten, report.journals);
        // The next style's receipts settle the same bills again: with these
        // settlements gone, the bills are pending whole once more.
        Year_Conn.exec("DELETE FROM b_mast");
        Year_Conn.exec("UPDATE a_mast SET rec_amt = 0");
    }
}

// Seventy random steps go through the live saves, with the closing balances and bills kept up as
// they go. The rebuild then works the same figures out from the start, and the two must agree to
// the paisa.
TEST_F(Live_Year, AfterARandomDayOfWorkTheLiveBalancesAndBillsAreTheRebuildsOwn)
{
    using maintenancetest::Live_Line;
    using maintenancetest::Live_Settlement;
    using maintenancetest::Save_Live_Voucher;
    // The seed is a constant, so the same steps come up at each run and a failure can be repeated.
    QRandomGenerator dice(7);
    // Draws whole paise and divides, so an amount has at most two decimals. The upper bound is
    // left out: amount(1, 2000) gives 1.00 to 1999.99.
    auto amount = [&](int low, int high) { return double(dice.bounded(low * 100, high * 100)) / 100; };
    QVector<Open> sales, purchases;
    QVector<qint64> deletable;
    int invoices = 0, bills = 0;
    for (int step = 0; step < 70; ++step) {
        // Five days a step: the last one, step 69, falls 345 days after 1 April 2019, on 11 March
        // 2020, still within the year.
        const QDate date = QDate(2019, 4, 1).addDays(step * 5);
        switch (dice.bounded(8)) {
        case 0: { // a sale
            // Nine per cent rounded to the paisa: 1234.56 times 9 is 11111.04, which rounds to
            // 11111 and gives 111.11. The tax is charged twice, so the net amount is 1234.56 +
            // 222.22 = 1456.78.
            const double taxable = amount(100, 5000), tax = std::round(taxable * 9) / 100;
            const int party = Customer(dice.bounded(6));
            const int number = ++invoices;
            const QString key = maintenancetest::Save_Live_Document(true, number, party, Sales, taxable + 2 * tax, 1, tax, tax,
                                                                    QString("S-%1").arg(number), date);
            sales << Open{key, QString("S-%1").arg(invoices), party, taxable + 2 * tax};
            break;
        }
        case 1: { // a purchase
            // Two and a half per cent, rounded in the same way: 1234.56 gives 3086.4, then 3086,
            // so 30.86 for each of the two taxes.
            const double taxable = amount(100, 3000), tax = std::round(taxable * 2.5) / 100;
            const int party = Supplier(dice.bounded(6));
            const int number = ++bills;
            const QString key = maintenancetest::Save_Live_Document(false, number, party, Purchases, taxable + 2 * tax, 2, tax, tax,
                                                                    QString("B-%1").arg(number), date);
            purchases << Open{key, QString("B-%1").arg(bills), party, taxable + 2 * tax};
            break;
        }
        case 2: { // a bill voucher of each kind
            const int customer = Customer(dice.bounded(6)), supplier = Supplier(dice.bounded(6));
            const double a = amount(10, 900), b = amount(10, 900);
            const auto sb = Save_Live_Voucher(Year_Conn, "SB", Code(Sales), a, date, {{Code(customer), a, "D", "Y", QString("SB%1").arg(step)}});
            // A bill opened by a voucher is known by the key of the line that opened it, here the
            // voucher's key with 001 for its first line. Settlements further on have to name it by
            // that key.
            sales << Open{sb.key + "001", QString("SB%1").arg(step), customer, a};
            const auto pb = Save_Live_Voucher(Year_Conn, "PB", Code(Purchases), b, date, {{Code(supplier), b, "C", "Y", QString("PB%1").arg(step)}});
            purchases << Open{pb.key + "001", QString("PB%1").arg(step), supplier, b};
            break;
        }
        case 3:
        case 4: { // receipts settling a customer's bills, with discount and TDS now and then
            // Two of the eight rolls lead here, so settlements come up twice as often as any other
            // kind of step. With no bill open on the chosen side the step does nothing.
            const bool receipt = dice.bounded(2) == 0;
            QVector<Open> &open = receipt ? sales : purchases;
            if (open.isEmpty())
                break;
            const int at = dice.bounded(open.size());
            Open &bill = open[at];
            // Money is held to what is pending, and the discount to what the money leaves. With
            // 100 pending and 80 paid, a drawn discount of 35 becomes 20.
            const double money = std::min(bill.pending, amount(1, 2000));
            const double kasar = dice.bounded(3) == 0 ? std::min(amount(0, 50), std::max(0.0, bill.pending - money)) : 0;
            // Adds up to 0.30000000000000004 in binary, so an amount that is not an exact paisa
            // goes through the save. It is not held to the pending amount, so a bill paid in full
            // can end at -0.30 here.
            const double tds = dice.bounded(4) == 0 ? 0.1 + 0.2 : 0;
            const double line = money + (dice.bounded(3) == 0 ? amount(1, 100) : 0); // something left standing as an advance
            const auto v = Save_Live_Voucher(Year_Conn, receipt ? "BR" : "BP", Code(Bank), line, date,
                                             {{Code(bill.party), line, receipt ? "C" : "D"}},
                                             {{1, "P", bill.key, bill.billNo, money, kasar, tds}});
            bill.pending -= money + kasar + tds;
            // Half a paisa or less counts as settled, which takes in binary remainders and amounts
            // below nil. The reference named bill points into this list, so it must not be used
            // once removeAt has run.
            if (bill.pending <= 0.005)
                open.removeAt(at);
            if (dice.bounded(4) == 0)
                deletable << v.id;
            break;
        }
        case 5: { // a journal between a customer and an expense, one line a bill
            // The credit line belongs to a supplier and opens a bill of its own, JB with the step
            // number. That bill is not put on the purchases list, so no later step settles it.
            const double a = amount(1, 700);
            Save_Live_Voucher(Year_Conn, "MJ", "JVCONTROL", a, date,
                              {{Code(Expenses), a, "D"}, {Code(Supplier(dice.bounded(6))), a, "C", "Y", QString("JB%1").arg(step)}});
            break;
        }
        case 6: { // a receipt given back
            if (deletable.isEmpty())
                break;
            // Taken off the list at once, so no receipt is deleted twice, and deleted only if its
            // flag could be taken. The pending figure in the test's list is not raised again, so
            // later settlements merely draw less than the bill would allow.
            const qint64 id = deletable.takeFirst();
            if (Take_Voucher_Flag(Year_Conn, id))
                Delete_Voucher(Year_Conn, id);
            break;
        }
        default: // a cash payment of an expense
            Save_Live_Voucher(Year_Conn, "CP", Code(Cash), 0.1 + 0.2, date, {{Code(Expenses), 0.1 + 0.2, "D"}});
        }
    }
    const QStringList live = Live_Figures();
    // The ledgers made in SetUp account for 24 of these rows, so passing 40 shows that the steps
    // left a fair number of bills to compare.
    ASSERT_GT(live.size(), 40);
    Rebuild_Postings(Year_Conn, Job_Setup());
    const QStringList rebuilt = Live_Figures();
    EXPECT_TRUE(rebuilt == live) << Difference(live, rebuilt);
}

// Checks both directions for advances: the rebuild works out what each receipt line still offers,
// the advance window uses some of it, and a second rebuild must come to the same figures from what
// the window stored.
TEST_F(Live_Year, AnAdvanceAppliedLiveLeavesTheAdvanceTheRebuildWorksOut)
{
    const QString sale = maintenancetest::Save_Live_Document(true, 1, Customer(0), Sales, 1000, 1, 0, 0, "S-1", {2019, 5, 2});
    // A receipt of 1500 that settled nothing, and one of 800 that settled 300.
    const auto free = maintenancetest::Save_Live_Voucher(Year_Conn, "BR", Code(Bank), 1500, {2019, 5, 3}, {{Code(Customer(0)), 1500, "C"}});
    const auto part = maintenancetest::Save_Live_Voucher(Year_Conn, "BR", Code(Bank), 800, {2019, 5, 4}, {{Code(Customer(0)), 800, "C"}},
                                                         {{1, "P", sale, "S-1", 300, 0, 0}});
    Rebuild_Postings(Year_Conn, Job_Setup());
    // Reads what is left to apply on the voucher's first line, whose key is the voucher's key with
    // 001 added.
    auto offered = [](const maintenancetest::Live_Voucher &v) {
        return Year_Conn.scalar("SELECT advamt FROM mast_trm WHERE mauto = '" + v.key + "001'").toDouble();
    };
    EXPECT_DOUBLE_EQ(offered(free), 1500);
    // The receipt of 800 settled 300, so 500 is left; the other settled nothing and keeps its
    // whole 1500.
    EXPECT_DOUBLE_EQ(offered(part), 500);

    // The advance window applies 600 of the bill's 700 pending: 500 from the
    // part-settled receipt's line, 100 from the other.
    Advance_Request request;
    request.party = Customer(0);
    request.billNo = "S-1";
    request.billKey = sale;
    request.amount = 600;
    QVector<Advance_Line> lines = Advance_Lines(Year_Conn, request);
    ASSERT_EQ(lines.size(), 2);
    // Smallest first, so that the 500 is used up before the 1500 is touched. The order of the
    // lines decides the figures expected below, and the count is asserted first so that both
    // receipts are known to be there.
    std::sort(lines.begin(), lines.end(), [](const Advance_Line &a, const Advance_Line &b) { return a.amount < b.amount; });
    for (Advance_Line &l : lines)
        l.ticked = true;
    Apply_Advances(Year_Conn, request, lines);
    const QStringList live = {QString::number(offered(free)), QString::number(offered(part)),
                              Year_Conn.scalar("SELECT rec_amt FROM a_mast WHERE autotrno = '" + sale + "'").toString()};
    // 1500 less the 100 drawn leaves 1400, 500 less 500 leaves 0, and the bill has received 300 +
    // 600 = 900 of its 1000.
    EXPECT_EQ(live, QStringList({"1400", "0", "900"}));
    Rebuild_Postings(Year_Conn, Job_Setup());
    EXPECT_EQ(QStringList({QString::number(offered(free)), QString::number(offered(part)),
                           Year_Conn.scalar("SELECT rec_amt FROM a_mast WHERE autotrno = '" + sale + "'").toString()}),
              live);
}

// Each ledger's balance in paise worked out from the documents alone: its
// opening; each sale (purchase) bill's party debited (credited) with the net
// amount, the rate class's tax ledgers and the account with the rest on the
// other side; each voucher's header ledger on its type's side and each line
// on its own. (The books below settle no bill: no discount, no TDS.)
std::map<qint64, qint64> Balances_From_Documents()
{
    // Rounded and not cut off: 19.99 times 100 is 1998.9999999999998 in binary, which plain
    // truncation would make 1998. In whole paise the sums are exact and can be compared with ==.
    auto paise = [](const QVariant &v) { return qint64(std::llround(v.toDouble() * 100)); };
    std::map<qint64, qint64> out;
    // Starting from each ledger's opening puts every ledger into the map, so those without any
    // movement are checked as well.
    db::Recordset rs = Year_Conn.execute("SELECT Autotrno, OP_BAL FROM Master");
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        out[rs.value(0).toLongLong()] = paise(rs.value(1));
    std::map<qint64, std::array<qint64, 3>> classes;
    rs = Year_Conn.execute("SELECT Autotrno, Party_Autotrno, Party_Autotrno1, Party_Autotrno2 FROM FormMast");
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        classes[rs.value(0).toLongLong()] = {rs.value(1).toLongLong(), rs.value(2).toLongLong(), rs.value(3).toLongLong()};
    // The side turns the same working round for purchases. A sale of 11800 with two taxes of 900
    // puts +11800 on the party, -900 on each tax ledger and -10000 on the account; a purchase
    // gives the same with the signs reversed.
    for (const auto &[table, side] : {std::pair{"Inv_Mast", 1}, std::pair{"Pur_Mast", -1}}) {
        rs = Year_Conn.execute(QString("SELECT PartyAuto, AcAuto, NetAmount, TAXAuto, TAXAmt1, TAXAmt2, TAXAmt3 FROM %1").arg(table));
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const qint64 net = paise(rs.value(2));
            qint64 rest = net;
            out[rs.value(0).toLongLong()] += side * net;
            // A class that is not in the map yields three zeros, and a zero means there is no
            // ledger for that tax. The tax then stays in the rest and goes to the account, so the
            // document still balances.
            const auto taxes = classes[rs.value(3).toLongLong()];
            for (int t = 0; t < 3; ++t)
                if (taxes[t] > 0) {
                    out[taxes[t]] -= side * paise(rs.value(4 + t));
                    rest -= paise(rs.value(4 + t));
                }
            out[rs.value(1).toLongLong()] -= side * rest;
        }
    }
    // Journals are left out here because both of their sides stand in mast_trm as lines, which the
    // next query adds; counting a header too would post one side twice.
    rs = Year_Conn.execute("SELECT IFNULL(cr_acc, db_acc), typetra, amount FROM mast_tra WHERE typetra <> 'MJ'");
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const QString type = rs.value(1).toString();
        // The types listed debit the header ledger and the others credit it. The amount is taken
        // without its sign, so the type alone decides: a BR of 500 puts +500 on the bank here, and
        // its C line puts -500 on the party below.
        const int side = QStringList({"CR", "BR", "DN", "SB"}).contains(type) ? 1 : -1;
        out[rs.value(0).toLongLong()] += side * std::llabs(paise(rs.value(2)));
    }
    rs = Year_Conn.execute("SELECT code, crdb, amount FROM mast_trm");
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        out[rs.value(0).toLongLong()] += (rs.value(1).toString() == "C" ? -1 : 1) * std::llabs(paise(rs.value(2)));
    return out;
}

// Three workstations at work on sales, purchases and receipts, each with a
// document open in Edit when the posting rebuild runs from a fourth; each
// edit then saved or cancelled. After every cycle every ledger equals what
// the documents give, every document posted once, nothing left held.
TEST_F(Live_Year, ThreeWorkstationsEditingBesideAPostingRebuildPostEachDocumentOnce)
{
    using maintenancetest::Save_Live_Voucher;
    QRandomGenerator dice(99);
    auto amount = [&](int low, int high) { return double(dice.bounded(low * 100, high * 100)) / 100; };
    int invoices = 0, bills = 0;
    QVector<qint32> sales, purchases;
    QVector<maintenancetest::Live_Voucher> receipts;
    // A new document of the kind (0 sale, 1 purchase, 2 receipt), saved on
    // the session of the moment.
    auto add = [&](int kind, const QDate &date) {
        if (kind == 2) {
            const double a = amount(100, 3000);
            receipts << Save_Live_Voucher(Year_Conn, "BR", Code(Bank), a, date, {{Code(Customer(dice.bounded(6))), a, "C"}});
            return;
        }
        const bool sale = kind == 0;
        const double taxable = amount(100, 5000), tax = std::round(taxable * 9) / 100;
        const int number = sale ? ++invoices : ++bills;
        maintenancetest::Save_Live_Document(sale, number, sale ? Customer(dice.bounded(6)) : Supplier(dice.bounded(6)),
                                            sale ? Sales : Purchases, taxable + 2 * tax, sale ? 1 : 2, tax, tax,
                                            QString(sale ? "S-%1" : "B-%1").arg(number), date);
        (sale ? sales : purchases) << number;
    };
    // Four documents of each kind before the first cycle, so a desk finds something to open
    // whichever kind falls to it.
    for (int kind = 0; kind < 3; ++kind)
        for (int n = 0; n < 4; ++n)
            add(kind, QDate(2019, 4, 2 + n));

    struct Workstation {
        db::Connection session;
        int kind = 0;
        qint32 document = 0; // the bill, or the receipt's place in `receipts`
    };
    std::array<Workstation, 3> desks;
    // Each desk has a database session of its own, as a separate machine would. As_Other_Session
    // runs a step on that session, which is why the steps inside still speak of Year_Conn.
    for (Workstation &w : desks)
        w.session.open(test::Server_Params(Year_Conn.databaseName()));
    int edits = 0, postedTwice = 0;
    for (int cycle = 0; cycle < 10; ++cycle) {
        SCOPED_TRACE(cycle);
        const QDate date = QDate(2019, 5, 1).addDays(cycle * 7);
        // Each desk opens a document of its kind in Edit, no two the same.
        for (int d = 0; d < 3; ++d) {
            Workstation &w = desks[d];
            // The kinds move on by one desk each cycle: 0, 1, 2 at first, then 1, 2, 0. As the
            // three desks hold three different kinds, no two can pick the same document.
            w.kind = (d + cycle) % 3;
            const int count = w.kind == 0 ? sales.size() : w.kind == 1 ? purchases.size() : receipts.size();
            w.document = dice.bounded(count);
            test::As_Other_Session(w.session, [&] {
                // An ASSERT in here leaves only the enclosed step, not the test. The count of
                // holds after the loop is what stops the test when an edit could not be opened.
                if (w.kind == 2)
                    ASSERT_EQ(Begin_Voucher_Edit(Year_Conn, receipts[w.document].id).refused, Voucher_Refused::None);
                else
                    maintenancetest::Begin_Live_Edit(w.kind == 0, (w.kind == 0 ? sales : purchases)[w.document]);
            });
            ++edits;
        }
        ASSERT_EQ(Count("SELECT COUNT(*) FROM edit_holds"), 3);
        // One desk saves a new document beside the edits; the rebuild runs.
        test::As_Other_Session(desks[dice.bounded(3)].session, [&] { add(dice.bounded(3), date); });
        // Runs on the test's own session, the fourth, while the three edits are open. Posting a
        // held document here and again when its edit is saved would show up as a ledger that is
        // off.
        Rebuild_Postings(Year_Conn, Job_Setup());
        EXPECT_EQ(Count("SELECT COUNT(*) FROM edit_holds"), 3) << "the rebuild keeps the live edits";
        // Each edit saved with new amounts, or cancelled.
        std::map<qint64, qint64> edited; // each edited document's party and the net it should post
        for (Workstation &w : desks) {
            const bool save = dice.bounded(2) == 0;
            test::As_Other_Session(w.session, [&] {
                if (w.kind == 2) {
                    const maintenancetest::Live_Voucher &v = receipts[w.document];
                    if (!save) {
                        Cancel_Voucher_Edit(Year_Conn, v.id, {v.key + "001"});
                        return;
                    }
                    // An edit must go back under the receipt's own number and to the same party,
                    // so both are read from storage. Only the amount and the date change.
                    const db::Recordset stored = Year_Conn.execute(
                        QString("SELECT t.tr_no, m.AC_Code FROM mast_tra t JOIN mast_trm l ON l.autotrno = t.autotrno JOIN Master m"
                                " ON m.Autotrno = l.code WHERE t.id = %1").arg(v.id));
                    const double a = amount(100, 3000);
                    const XArray lines = maintenancetest::Live_Lines({{stored.valueAt(0, 1).toString(), a, "C"}}, v.key);
                    const Voucher_Type *t = Find_Voucher_Type("BR");
                    Voucher_Save edit;
                    edit.mode = "EDIT";
                    edit.id = v.id;
                    edit.header.type = "BR";
                    edit.header.letter = t->letter;
                    edit.header.headerIsDebit = t->headerIsDebit;
                    edit.header.date = date.toString("dd/MM/yyyy");
                    edit.header.account = Code(Bank);
                    edit.header.number = stored.valueAt(0, 0).toString();
                    edit.header.amount = db::Sql_Number(a);
                    // Only the address is handed over, so lines has to live until Save_Voucher has
                    // returned.
                    edit.lines = &lines;
                    // A failed save is reported and the edit then cancelled, so that its hold is
                    // not left behind to upset the count of holds in this cycle and the next.
                    try {
                        Save_Voucher(Year_Conn, edit);
                    } catch (const db::DbError &e) {
                        ADD_FAILURE() << "the receipt's save: " << e.text().toStdString();
                        Cancel_Voucher_Edit(Year_Conn, v.id, {v.key + "001"});
                    }
                    return;
                }
                const bool sale = w.kind == 0;
                const qint32 id = (sale ? sales : purchases)[w.document];
                if (save) {
                    const double taxable = amount(100, 5000), tax = std::round(taxable * 9) / 100;
                    EXPECT_TRUE(maintenancetest::Save_Live_Edit(sale, id, taxable + 2 * tax, tax, tax));
                } else {
                    maintenancetest::Cancel_Live_Edit(sale, id);
                }
            });
            const QString party = w.kind == 2 ? QString("SELECT l.code FROM mast_tra t JOIN mast_trm l ON l.autotrno = t.autotrno"
                                                        " WHERE t.id = %1").arg(receipts[w.document].id)
                                              : QString("SELECT PartyAuto FROM %1 WHERE Autotrno = %2")
                                                    .arg(w.kind == 0 ? "Inv_Mast" : "Pur_Mast")
                                                    .arg((w.kind == 0 ? sales : purchases)[w.document]);
            // Count serves here to read one number, the party's ledger id. The entry counts how
            // many of this cycle's edits fell on that ledger, since two desks may have documents
            // of one party.
            edited[Count(party)] += 1;
        }
        test::As_Other_Session(desks[dice.bounded(3)].session, [&] { add(dice.bounded(3), date.addDays(1)); });

        const std::map<qint64, qint64> expected = Balances_From_Documents();
        QStringList off;
        for (const auto &[ledger, balance] : expected) {
            const qint64 kept = std::llround(Year_Conn.scalar(QString("SELECT CL_BAL FROM Master WHERE Autotrno = %1").arg(ledger)).toDouble() * 100);
            if (kept != balance) {
                off << QString("ledger %1: %2 where the documents give %3").arg(ledger).arg(kept / 100.0, 0, 'f', 2).arg(balance / 100.0, 0, 'f', 2);
                // A ledger that is off fails the test in any case. This tally only sorts out those
                // that are the party of an edited document, for the summary printed at the end.
                if (edited.count(ledger))
                    postedTwice += int(edited.at(ledger));
            }
        }
        EXPECT_TRUE(off.isEmpty()) << off.join("\n").toStdString();
        EXPECT_EQ(Count("SELECT COUNT(*) FROM edit_holds"), 0);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Inv_Mast WHERE InEdit = 1") + Count("SELECT COUNT(*) FROM Pur_Mast WHERE InEdit = 1")
                      + Count("SELECT COUNT(*) FROM mast_tra WHERE InEdit = 1"),
                  0);
    }
    std::printf("documents whose party ledger was off after an edit beside a rebuild: %d of %d edits\n", postedTwice, edits);
    EXPECT_EQ(postedTwice, 0);
}


// ---- the posting rebuild beside workstations at work ------------------------

// The year the clerks of the load below work in: the live year's ledgers and
// rate classes, and an opening bill of each customer large enough never to
// be settled in full.
const int Load_Customers = 6, Load_Suppliers = 6;
QString Opening_Bill_Key(int p)
{
    // The number starts at 1 and is padded to six digits, so customer 0 has 19OP000001. The parent
    // makes the bills under these keys and the clerks settle them by the same function.
    return QString("19OP%1").arg(p + 1, 6, 10, QLatin1Char('0'));
}

// One workstation of the load: new sales, purchases and bank receipts (some
// settling an opening bill, with a discount now and then), and edits of
// any of them opened, held a moment and saved with new amounts or
// cancelled, until the stop file appears. Each action runs as its window
// runs it, retried as a clerk's is. What went wrong is written to stderr.
class Rebuild_Clerk {
public:
    Rebuild_Clerk(quint32 seed, qint32 firstId) : m_dice(seed), m_nextId(firstId) {}

    void run(const QString &stopFile)
    {
        QElapsedTimer clock;
        clock.start();
        bool told = false;
        // Bounded even should the stop file never come.
        while (!QFile::exists(stopFile) && clock.elapsed() < 120000) {
            // About three actions in ten add a document and the others edit one, so the clerks
            // meet on the same documents often.
            if (m_dice.bounded(100) < 30)
                Add();
            else
                Edit();
            // Said once, after the first action has been tried, because the parent holds the
            // rebuild back until it reads this word. Output to a pipe is buffered, so without the
            // flush the word could lie unseen until the clerk ends.
            if (!told) {
                std::printf("WORKING\n");
                std::fflush(stdout);
                told = true;
            }
        }
        // The parent looks for LOAD and reads the name=value pairs after it, split at spaces and
        // up to the end of the line. The names adds, edits, refused and errors have to stay as
        // they are.
        std::printf("LOAD adds=%d edits=%d saved=%d cancelled=%d refused=%d errors=%d\n", m_adds, m_edits, m_saved, m_cancelled,
                    m_refused, m_errors);
        std::fflush(stdout);
    }

private:
    QRandomGenerator m_dice;
    qint32 m_nextId;
    // An edit is counted once the document is really open with this clerk, so those that another
    // clerk already held do not count. The parent adds up the figures and accepts refusals, but
    // not a single error.
    int m_adds = 0, m_edits = 0, m_saved = 0, m_cancelled = 0, m_refused = 0, m_errors = 0;

    enum : int { Bank = 1, Sales = 5, Purchases = 6 };
    static int Customer(int p) { return 101 + p; }
    static int Supplier(int p) { return 201 + p; }
    static QString Code(int id) { return QString("L%1").arg(id); }
    double Amount(int low, int high) { return double(m_dice.bounded(low * 100, high * 100)) / 100; }

    void Failed(const char *what, const std::exception &e)
    {
        const db::DbError *error = dynamic_cast<const db::DbError *>(&e);
        const QString text = error ? error->text() : QString::fromUtf8(e.what());
        // Another clerk holding the same entries: the clerk is told and tries again.
        Msg_Box_Call shown;
        // The text is wrapped as though a message box had shown it, so that Deadlocks_Shown can
        // examine it. A refusal that turns out to tell of a deadlock is counted as an error, and
        // so is any exception that is not a DbError.
        shown.prompt = text;
        if (error && error->kind() == db::ErrorKind::Refused && test::Deadlocks_Shown({shown}).isEmpty())
            ++m_refused;
        else
            ++m_errors;
        std::fprintf(stderr, "clerk %s: %s\n", what, qPrintable(text));
    }

    void Add()
    {
        const int kind = m_dice.bounded(3);
        // At most 359 days after 1 April 2019, which is 25 March 2020, so each date lies within
        // the year.
        const QDate date = QDate(2019, 4, 1).addDays(m_dice.bounded(360));
        try {
            if (kind == 2) {
                const int p = m_dice.bounded(Load_Customers);
                const double a = Amount(100, 3000);
                std::vector<maintenancetest::Live_Settlement> settled;
                // The whole receipt goes against the opening bill, with a discount of 1.00 to
                // 49.99 about one time in three and no TDS. The other half of the receipts settle
                // nothing.
                if (m_dice.bounded(2) == 0)
                    settled.push_back({1, "P", Opening_Bill_Key(p), QString("OB-%1").arg(p + 1), a, m_dice.bounded(3) == 0 ? Amount(1, 50) : 0, 0});
                maintenancetest::Save_Live_Voucher(Year_Conn, "BR", Code(Bank), a, date, {{Code(Customer(p)), a, "C"}}, settled);
            } else {
                const bool sale = kind == 0;
                const double taxable = Amount(100, 5000), tax = std::round(taxable * 9) / 100;
                // The id, amount and tax are fixed before Run_Action, so a retried action saves
                // under the same number. The party is drawn inside it and can come out differently
                // on a retry.
                const qint32 id = ++m_nextId;
                Run_Action(Year_Conn, [&] {
                    maintenancetest::Save_Live_Document(sale, id, sale ? Customer(m_dice.bounded(Load_Customers)) : Supplier(m_dice.bounded(Load_Suppliers)),
                                                        sale ? Sales : Purchases, taxable + 2 * tax, sale ? 1 : 2, tax, tax,
                                                        QString(sale ? "S-%1" : "B-%1").arg(id), date);
                });
            }
            ++m_adds;
        } catch (const std::exception &e) {
            Failed("adding", e);
        }
    }

    // A stored document of the kind, any one.
    qint64 Some(int kind)
    {
        // Picks among the documents of all the clerks and those the parent made, which is how two
        // clerks come to want the same one. Edit takes an id of 0 as nothing to edit.
        const char *sql = kind == 0 ? "SELECT Autotrno FROM Inv_Mast ORDER BY RAND() LIMIT 1"
            : kind == 1             ? "SELECT Autotrno FROM Pur_Mast ORDER BY RAND() LIMIT 1"
                                    : "SELECT id FROM mast_tra WHERE typetra = 'BR' ORDER BY RAND() LIMIT 1";
        return Year_Conn.scalar(QLatin1String(sql)).toLongLong();
    }

    void Edit()
    {
        const int kind = m_dice.bounded(3);
        const bool save = m_dice.bounded(100) < 60;
        try {
            const qint64 id = Some(kind);
            if (id == 0)
                return;
            // A voucher's opening returns whether it was refused. The sale and purchase opening
            // gives no answer that is used here, so that branch asks afterwards whether the edit
            // is held.
            if (kind == 2) {
                if (Begin_Voucher_Edit(Year_Conn, id).refused != Voucher_Refused::None)
                    return;
                ++m_edits;
                QThread::msleep(m_dice.bounded(30));
                End_Voucher_Edit(id, save);
                return;
            }
            const bool sale = kind == 0;
            maintenancetest::Begin_Live_Edit(sale, qint32(id));
            if (!Edit_Still_Held(Year_Conn, sale ? "Inv_Mast" : "Pur_Mast", id))
                return; // another clerk has it open
            ++m_edits;
            QThread::msleep(m_dice.bounded(30));
            // The inner try keeps a save that throws from skipping the cancel below, which gives
            // the document free again. A save that returns false means the hold was already lost:
            // it is counted as an error and there is nothing to cancel.
            try {
                if (save) {
                    const double taxable = Amount(100, 5000), tax = std::round(taxable * 9) / 100;
                    if (maintenancetest::Save_Live_Edit(sale, qint32(id), taxable + 2 * tax, tax, tax))
                        ++m_saved;
                    else
                        Failed("saving an edit", std::runtime_error("the edit was no longer held"));
                    return;
                }
            } catch (const std::exception &e) {
                Failed("saving an edit", e);
            }
            maintenancetest::Cancel_Live_Edit(sale, qint32(id));
            ++m_cancelled;
        } catch (const std::exception &e) {
            Failed("editing", e);
        }
    }

    // A receipt saved with a new amount (one that settles no bill: its
    // line must still cover what it settles) or cancelled.
    void End_Voucher_Edit(qint64 id, bool save)
    {
        const db::Recordset stored = Year_Conn.execute(
            QString("SELECT t.autotrno, t.tr_no, t.tr_date, m.AC_Code FROM mast_tra t JOIN mast_trm l ON l.autotrno = t.autotrno"
                    " JOIN Master m ON m.Autotrno = l.code WHERE t.id = %1").arg(id));
        const QString key = stored.valueAt(0, 0).toString();
        const bool settles = Year_Conn.scalar(QString("SELECT COUNT(*) FROM b_mast WHERE trsubtrno = '%1001'").arg(key)).toLongLong() > 0;
        if (save && !settles) {
            try {
                const double a = Amount(100, 3000);
                const XArray lines = maintenancetest::Live_Lines({{stored.valueAt(0, 3).toString(), a, "C"}}, key);
                const Voucher_Type *t = Find_Voucher_Type("BR");
                // Date, number and party are taken back from storage and only the amount is new.
                // As the line pointer refers to a local, it is valid only until this block ends.
                Voucher_Save edit;
                edit.mode = "EDIT";
                edit.id = id;
                edit.header.type = "BR";
                edit.header.letter = t->letter;
                edit.header.headerIsDebit = t->headerIsDebit;
                edit.header.date = stored.valueAt(0, 2).toDate().toString("dd/MM/yyyy");
                edit.header.account = Code(Bank);
                edit.header.number = stored.valueAt(0, 1).toString();
                edit.header.amount = db::Sql_Number(a);
                edit.lines = &lines;
                Save_Voucher(Year_Conn, edit);
                ++m_saved;
                return;
            } catch (const std::exception &e) {
                Failed("saving a receipt's edit", e);
            }
        }
        // Reached by a plain cancel and also after a save that threw, so in both cases the hold is
        // given up and the edit counts as cancelled.
        Cancel_Voucher_Edit(Year_Conn, id, {key + "001"});
        ++m_cancelled;
    }
};

} // namespace

// Run only as a workstation of the load below.
TEST(Rebuild_Load_Clerk, DISABLED_Works)
{
    // The parent passes the database, seed, first id and stop file through the environment.
    // Started by hand without them, the test fails here before it connects to anything.
    const QString database = qEnvironmentVariable("VELMORA_LOAD_DB");
    ASSERT_FALSE(database.isEmpty());
    Year_Conn.open(test::Server_Params(database));
    // A process of its own shares none of the parent's globals, so the session is set up again
    // here. The year, ledgers and styles have to agree with the parent's, because the parent
    // judges the clerks' postings by its own setup.
    Year_Db_Name = database;
    Is_Admin = true;
    User_Id = 7;
    User_Name = QStringLiteral("CLERK");
    Company_No = 1;
    Company_Code = QStringLiteral("1");
    Year_Code = QStringLiteral("19");
    Year_Start_Date = QStringLiteral("01/04/2019");
    Year_End_Date = QStringLiteral("31/03/2020");
    Kapat_Ledger_Id = 50;
    Tds_Ledger_Id = 51;
    Jv_Ledger_Id = 52;
    Kapat_Style = QStringLiteral("M");
    Tds_Style = QStringLiteral("B");
    Rebuild_Clerk(quint32(qEnvironmentVariableIntValue("VELMORA_LOAD_SEED")), qEnvironmentVariableIntValue("VELMORA_LOAD_FIRST_ID"))
        .run(qEnvironmentVariable("VELMORA_LOAD_STOP"));
}

namespace {

// Four workstations (processes of their own, as on a network) save, edit
// and cancel sales, purchases and receipts while the posting rebuild runs
// beside them, again and again: every run completes at its first press, and
// once the clerks have finished, the books are what an independent working
// of the documents gives (every ledger and bill), nothing held or half
// stored. VELMORA_REBUILD_RUNS sets how many runs (20 unless given),
// VELMORA_REBUILD_CLERKS how many workstations (4 unless given).
TEST_F(Live_Year, APostingRebuildBesideFourWorkstationsAtWorkCompletesEveryRun)
{
    const int runs = qEnvironmentVariableIsSet("VELMORA_REBUILD_RUNS") ? qEnvironmentVariableIntValue("VELMORA_REBUILD_RUNS") : 20;
    const int workstations = qEnvironmentVariableIsSet("VELMORA_REBUILD_CLERKS") ? qEnvironmentVariableIntValue("VELMORA_REBUILD_CLERKS") : 4;
    for (int p = 0; p < Load_Customers; ++p)
        Bill(Opening_Bill_Key(p), QString("OB-%1").arg(p + 1), Customer(p), 1000000, 0, "1");
    QRandomGenerator dice(105);
    // Every third document is a purchase, which makes 27 sales and 13 purchases. Together with the
    // receipts below they give the clerks something to edit from their first action on.
    for (int n = 1; n <= 40; ++n) {
        const bool sale = n % 3 != 0;
        const double taxable = double(dice.bounded(10000, 500000)) / 100, tax = std::round(taxable * 9) / 100;
        maintenancetest::Save_Live_Document(sale, n, sale ? Customer(n % 6) : Supplier(n % 6), sale ? Sales : Purchases, taxable + 2 * tax,
                                            sale ? 1 : 2, tax, tax, QString(sale ? "S-%1" : "B-%1").arg(n), QDate(2019, 4, 1).addDays(n * 7));
    }
    for (int n = 0; n < 20; ++n) {
        const double a = double(dice.bounded(10000, 300000)) / 100;
        maintenancetest::Save_Live_Voucher(Year_Conn, "BR", Code(Bank), a, QDate(2019, 5, 1).addDays(n * 9), {{Code(Customer(n % 6)), a, "C"}});
    }
    // Reference_Rebuild works on Year_Conn itself, so the connection handed in is not used.
    const test::Books_Reference reference{[](db::Connection &, const Posting_Rebuild_Setup &setup) { maintenancetest::Reference_Rebuild(setup); },
                                          true};
    // The books have to be without faults before any clerk starts; otherwise those found later
    // could not be put down to the load.
    ASSERT_EQ(test::Books_Faults(Year_Conn, Job_Setup(), reference), QStringList());

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString stop = folder.filePath("stop");
    int completed = 0, adds = 0, edits = 0, refused = 0;
    QStringList told;
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE(run);
        // The file left from the run before would make the new clerks stop before their first
        // action.
        QFile::remove(stop);
        // A QProcess can be neither copied nor moved, so the vector holds pointers to them.
        std::vector<std::unique_ptr<QProcess>> clerks;
        for (int c = 0; c < workstations; ++c) {
            auto p = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("VELMORA_LOAD_DB", Year_Db_Name);
            // Run and clerk together give each process a seed of its own: run 2 with four
            // workstations uses 1058 to 1061.
            env.insert("VELMORA_LOAD_SEED", QString::number(1050 + run * workstations + c));
            // Each clerk has 1000 ids a run, above the 40 used by the parent. The first clerk
            // starts at 100000, then 101000, and the second at 200000, so their ranges stay apart
            // for up to 100 runs.
            env.insert("VELMORA_LOAD_FIRST_ID", QString::number(100000 * (c + 1) + 1000 * run));
            env.insert("VELMORA_LOAD_STOP", stop);
            p->setProcessEnvironment(env);
            // This same executable is started again with only the clerk's test selected. That test
            // is disabled so that an ordinary run passes it by, and the second flag is needed to
            // run it all the same.
            p->start(QCoreApplication::applicationFilePath(), {"--gtest_filter=Rebuild_Load_Clerk.DISABLED_Works", "--gtest_also_run_disabled_tests"});
            ASSERT_TRUE(p->waitForStarted(10000));
            clerks.push_back(std::move(p));
        }
        // Every clerk at work before the rebuild starts.
        std::vector<QByteArray> said(clerks.size());
        // One clock for all the clerks, so the wait is a minute altogether and not a minute each.
        // A clerk that has already ended is not waited for; its missing LOAD line is caught
        // further down.
        QElapsedTimer waited;
        waited.start();
        for (size_t c = 0; c < clerks.size(); ++c)
            while (!said[c].contains("WORKING") && waited.elapsed() < 60000 && clerks[c]->state() != QProcess::NotRunning) {
                clerks[c]->waitForReadyRead(100);
                said[c] += clerks[c]->readAllStandardOutput();
            }
        // A pause of up to 149 ms, different each time, lets the rebuild meet the clerks at
        // different points of their work.
        QThread::msleep(dice.bounded(150));
        try {
            // Called once, with no second try: a run that fails is left out of the completed count
            // and its message is kept for the printout, and the count must equal the runs at the
            // end.
            Rebuild_Postings(Year_Conn, Job_Setup());
            ++completed;
        } catch (const Posting_Rebuild_Failed &e) {
            told << e.message();
        }
        QThread::msleep(dice.bounded(150));
        QFile(stop).open(QIODevice::WriteOnly);
        for (size_t c = 0; c < clerks.size(); ++c) {
            QProcess &p = *clerks[c];
            // Longer than the two minutes after which a clerk stops by itself, so even one that
            // missed the stop file has time to end.
            ASSERT_TRUE(p.waitForFinished(180000));
            // Added to what was read while waiting for WORKING, as the LOAD line may come in
            // either part.
            said[c] += p.readAllStandardOutput();
            const QString errors = QString::fromUtf8(p.readAllStandardError());
            const QString out = QString::fromUtf8(said[c]);
            const int at = out.indexOf("LOAD ");
            ASSERT_GE(at, 0) << out.toStdString() << errors.toStdString();
            QMap<QString, int> counts;
            // From "adds=3 edits=9" this makes counts["adds"] 3 and counts["edits"] 9; the 5 skips
            // "LOAD " itself.
            for (const QString &pair : out.mid(at + 5).section('\n', 0, 0).split(' ', Qt::SkipEmptyParts))
                counts[pair.section('=', 0, 0)] = pair.section('=', 1).toInt();
            adds += counts["adds"];
            edits += counts["edits"];
            refused += counts["refused"];
            EXPECT_EQ(counts["errors"], 0) << errors.toStdString();
        }
        // Checked only after the last clerk of the run has ended, since the books would otherwise
        // move while they are being compared.
        for (const QString &fault : test::Books_Faults(Year_Conn, Job_Setup(), reference))
            ADD_FAILURE() << fault.toStdString();
    }
    std::printf("[ load ] posting rebuilds beside %d workstations: %d of %d completed (clerks: %d documents added, %d edits,"
                " %d refused)\n",
                workstations, completed, runs, adds, edits, refused);
    for (const QString &message : told)
        std::printf("  told: %s\n", qPrintable(QString(message).replace("\r\n", " / ")));
    EXPECT_EQ(completed, runs);
    // More than four edits a run on average, over 80 for 20 runs, so the rebuilds cannot pass
    // simply because the clerks did next to nothing.
    EXPECT_GT(edits, runs * 4);
    test::Expect_Sound_Books(Year_Conn, {}, Job_Setup(), reference);
}

} // namespace

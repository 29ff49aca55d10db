// The bank reconciliation lists and the voucher checklist: which entries of
// the marked banks are listed for the period, which only move the balance
// brought forward, and the rows they give; the printed list over pages.
#include "ledger_fixture.h"

#include "reports/ledger/ledgerreports.h"
#include "viewer/RepForm.h"
#include "viewer/catalogue.h"
#include "viewer/instances.h"
#include "viewer/request.h"

#include <QDir>

namespace {

class BankRecon : public Ledger_Fixture {
protected:
    void SetUp() override
    {
        Ledger_Fixture::SetUp();
        Ledger(1, "HDFC", "HDFC Bank", 10000, true, "B");
        Ledger(2, "SBI", "State Bank", -2500, true, "B");
        Ledger(3, "AXIS", "Axis Bank", 700, true, "B"); // no entries at all
        Ledger(4, "R4", "Ramesh Traders", 0, false);
    }

    // A receipt: header and line, the line's clearing by the bank.
    static void Receipt(const QString &key, qint32 bank, const QDate &date, double amount, const QVariant &cleared,
                        const QDate &clearedOn, const QString &narration = "Received")
    {
        Header(key, "BR", date, bank, 0, "5", narration, amount);
        Line(key, 1, "BR", date, bank, 0, 4, "C", amount, "line", "5", "CH" + key.right(2));
        Year_Conn.exec(QStringLiteral("UPDATE mast_trm SET bank_flg = %1, bank_date = %2 WHERE autotrno = '%3'")
                           .arg(cleared.isNull() ? QStringLiteral("NULL") : cleared.toString(),
                                clearedOn.isValid() ? "'" + clearedOn.toString("yyyy-MM-dd") + "'" : QStringLiteral("NULL"), key));
    }

    // A payment line from bank `from` to `to` (another bank: a transfer).
    static void Payment(const QString &key, qint32 from, qint32 to, const QDate &date, double amount, int paidFlag,
                        const QDate &paidOn, int receivedFlag, const QDate &receivedOn, const QString &crdb = "D")
    {
        Line(key, 1, "BP", date, 0, from, to, crdb, amount, "Transfer", "9");
        Year_Conn.exec(QStringLiteral("UPDATE mast_trm SET bank_flg = %1, bank_date = %2, bankTo_flg = %3, bankto_date = %4, "
                                      "cheque = 'C%5', chno = 'T%5' WHERE autotrno = '%5'")
                           .arg(paidFlag)
                           .arg(paidOn.isValid() ? "'" + paidOn.toString("yyyy-MM-dd") + "'" : QStringLiteral("NULL"))
                           .arg(receivedFlag)
                           .arg(receivedOn.isValid() ? "'" + receivedOn.toString("yyyy-MM-dd") + "'" : QStringLiteral("NULL"), key));
    }

    static void Opening_Cheque(const QString &key, const QString &type, qint32 bank, qint32 party, const QDate &date,
                               double amount, int cleared, const QDate &clearedOn, const QString &remark = "old cheque")
    {
        Year_Conn.exec(QStringLiteral("INSERT INTO r_mast (Autotrno, TypeTra, Code, Ac_Code, Amount, TR_Date, TR_No, Remark, "
                                      "bank_flg, bank_date) VALUES ('%1', '%2', %3, %4, %5, '%6', '77', '%7', %8, %9)")
                           .arg(key, type)
                           .arg(bank)
                           .arg(party)
                           .arg(amount)
                           .arg(date.toString("yyyy-MM-dd"), remark)
                           .arg(cleared)
                           .arg(clearedOn.isValid() ? "'" + clearedOn.toString("yyyy-MM-dd") + "'" : QStringLiteral("NULL")));
    }

    const QDate From{2018, 6, 1}, To{2018, 6, 30};
};

TEST_F(BankRecon, TheClearedListShowsEntriesClearedInThePeriod)
{
    Receipt("18A0000001", 1, QDate(2018, 6, 10), 500, 1, QDate(2018, 7, 3));  // cleared after To: listed
    Receipt("18A0000002", 1, QDate(2018, 5, 20), 300, 1, QDate(2018, 5, 28)); // cleared before From: balance
    Receipt("18A0000003", 1, QDate(2018, 6, 12), 40, 0, QDate());             // not cleared: nothing
    Receipt("18A0000004", 1, QDate(2018, 7, 2), 90, 1, QDate(2018, 7, 2));    // after To: nothing
    // A transfer between two marked banks that both have cleared.
    Payment("18B0000005", 1, 2, QDate(2018, 6, 15), 1200, 1, QDate(2018, 6, 16), 1, QDate(2018, 6, 18));
    Build(From, To, Ledger_Window_Options(), "Bank ReconC");

    const QVector<Ledger_Row> hdfc = Rows_Of(1);
    ASSERT_EQ(hdfc.size(), 2);
    EXPECT_EQ(hdfc[0].autotrno, "18A0000001");
    EXPECT_EQ(hdfc[0].date, QDate(2018, 7, 3));
    EXPECT_EQ(Num(hdfc[0].debit), 500.0);
    EXPECT_EQ(Num(hdfc[0].amount), 500.0);
    EXPECT_EQ(hdfc[0].desc, "[R4]  Ramesh Traders   Received");
    EXPECT_EQ(hdfc[0].chequeno, "CH01");
    EXPECT_EQ(hdfc[0].trno, "5");
    EXPECT_EQ(hdfc[0].compAuto, 5);
    EXPECT_EQ(hdfc[1].autotrno, "18B0000005");
    EXPECT_EQ(Num(hdfc[1].credit), 1200.0);
    EXPECT_EQ(Num(hdfc[1].amount), -1200.0);
    EXPECT_EQ(hdfc[1].date, QDate(2018, 6, 16));
    EXPECT_EQ(hdfc[1].desc, "[SBI]  State Bank   Transfer");
    EXPECT_EQ(hdfc[1].chequeno, "C18B0000005");

    const QVector<Ledger_Row> sbi = Rows_Of(2);
    ASSERT_EQ(sbi.size(), 1);
    EXPECT_EQ(Num(sbi[0].debit), 1200.0);
    EXPECT_EQ(Num(sbi[0].amount), 1200.0);
    EXPECT_EQ(sbi[0].date, QDate(2018, 6, 18));
    EXPECT_EQ(sbi[0].desc, "[HDFC]  HDFC Bank   Transfer");
    EXPECT_EQ(sbi[0].chequeno, "T18B0000005");
    EXPECT_EQ(sbi[0].agnsAc.toInt(), 1);

    const std::map<qint32, double> b = Balances();
    EXPECT_EQ(b.at(1), 10300.0);
    EXPECT_EQ(b.at(2), -2500.0);
    EXPECT_EQ(b.at(3), 700.0); // a bank without entries keeps its opening balance
    db::Recordset t = Common_Conn.execute("SELECT Comp_Party, Comp_Auto FROM tempmast WHERE party = 3 AND WsKey = '" + Workstation_Key() + "'");
    EXPECT_EQ(t.text("Comp_Party"), "0053");
    EXPECT_EQ(t.value("Comp_Auto").toInt(), 5);
}

TEST_F(BankRecon, TheUnclearedListShowsWhatTheBankHasNotCleared)
{
    Receipt("18A0000001", 1, QDate(2018, 6, 10), 500, 0, QDate());          // listed with its voucher date
    Receipt("18A0000002", 1, QDate(2018, 5, 20), 300, QVariant(), QDate()); // no flag at all: not cleared, before From
    Receipt("18A0000003", 1, QDate(2018, 6, 12), 40, 1, QDate(2018, 6, 13)); // cleared: nothing
    // An ordinary cheque payment: the voucher save marks every line a transfer.
    Payment("18B0000004", 1, 4, QDate(2018, 6, 20), 250, 0, QDate(), 0, QDate());
    Opening_Cheque("R1", "BR", 1, 4, QDate(2018, 3, 25), 900, 0, QDate());   // uncleared, before From: balance
    Opening_Cheque("R2", "BP", 1, 4, QDate(2018, 6, 5), 60, 0, QDate());     // uncleared in the period: listed
    Opening_Cheque("R3", "BR", 1, 4, QDate(2018, 3, 1), 5000, 1, QDate(2018, 4, 1)); // cleared: nothing
    Build(From, To, Ledger_Window_Options(), "Bank ReconU");

    const QVector<Ledger_Row> hdfc = Rows_Of(1);
    QStringList keys;
    for (const Ledger_Row &r : hdfc)
        keys << r.autotrno;
    EXPECT_EQ(keys, (QStringList{"18A0000001", "18B0000004", "R2"}));
    ASSERT_EQ(hdfc.size(), 3);
    EXPECT_EQ(hdfc[0].date, QDate(2018, 6, 10));
    EXPECT_EQ(Num(hdfc[1].credit), 250.0);
    EXPECT_EQ(hdfc[2].date, QDate(2018, 6, 5));
    EXPECT_EQ(Num(hdfc[2].credit), 60.0);
    EXPECT_EQ(hdfc[2].desc, "[R4]  Ramesh Traders   old cheque");
    EXPECT_EQ(Balances().at(1), 10000 + 300 + 900);
}

// A bank whose uncleared entries run over pages: each later page names the
// bank it goes on with, "(continued)", and carries the balance of the
// entries before it; a page that starts a bank needs neither.
TEST_F(BankRecon, EveryLaterPageOfTheUnclearedListNamesItsBankAndTheBalanceBroughtForward)
{
    for (int i = 1; i <= 90; ++i)
        Receipt(QStringLiteral("18A%1").arg(i, 7, 10, QLatin1Char('0')), i <= 80 ? 1 : 2, From.addDays(i % 29), 1000 + i, 0, QDate());
    Build(From, To, Ledger_Window_Options(), "Bank ReconU");
    Register_Ledger_Reports();
    Reset_Report_Instances();
    Report_Key = QStringLiteral("Bank ReconU");
    RepForm form;
    form.Load();
    const report::Layout l = form.viewer()->layout();
    ASSERT_GE(l.pages.size(), 2);
    int continuedPages = 0;
    for (int p = 1; p < l.pages.size(); ++p) {
        SCOPED_TRACE(p + 1);
        const report::Page &page = l.pages[p];
        const report::Page &before = l.pages[p - 1];
        const QStringList dates = page.texts("EntryDate");
        if (dates.isEmpty())
            continue; // a page of the last bank's totals alone
        auto top = [&](const QString &object) {
            for (const report::PageItem &it : page.items)
                if (it.object == object)
                    return it.rect.top();
            return 1e9;
        };
        if (top("BankText") < top("EntryDate")) {
            EXPECT_TRUE(page.texts("BankContinued").isEmpty()) << "a bank that starts here is named by its own heading";
            continue;
        }
        ++continuedPages;
        const QString bank = before.texts("BankText").isEmpty() ? before.texts("BankContinued").value(0)
                                                                 : before.texts("BankText").last() + "  (continued)";
        EXPECT_EQ(page.texts("BankContinued"), QStringList{bank});
        EXPECT_TRUE(bank.startsWith("[HDFC]  HDFC Bank") || bank.startsWith("[SBI]  State Bank")) << bank.toStdString();
        // The balance after the last entry of the page before.
        ASSERT_FALSE(before.texts("Balance").isEmpty());
        EXPECT_EQ(page.texts("ForwardBalance"), QStringList{before.texts("Balance").last()});
        EXPECT_LT(top("BankContinued"), top("ForwardBalance"));
        EXPECT_LT(top("ForwardBalance"), top("EntryDate"));
    }
    EXPECT_GE(continuedPages, 1);
    // For a look by eye: VELMORA_PNG_DIR names a folder the list is written to.
    if (const QString out = qEnvironmentVariable("VELMORA_PNG_DIR"); !out.isEmpty())
        report::Write_Pdf(l, QDir(out).filePath("bank-reconciliation.pdf"));
    EXPECT_TRUE(l.pages[0].texts("BankContinued").isEmpty());
    EXPECT_TRUE(l.pages[0].texts("ForwardBalance").isEmpty());
}

// The list's figure columns are sized from the entries it prints, in the
// one read that brings them: the reach the grouped pass over the
// temporary ledger gives for the same banks (one of crores, one whose
// credits pass its debits, one without entries), and the binding sends no
// statement beyond the reads of its tables.
TEST_F(BankRecon, TheListSizesItsColumnsFromTheEntriesOfItsOneRead)
{
    Receipt("18A0000001", 1, QDate(2018, 6, 10), 123456789.5, 0, QDate());
    Receipt("18A0000002", 1, QDate(2018, 6, 11), 40, 0, QDate());
    Receipt("18A0000003", 2, QDate(2018, 6, 12), 75000, 0, QDate());
    Payment("18B0000004", 2, 4, QDate(2018, 6, 20), 99000.25, 0, QDate(), 0, QDate());
    Payment("18B0000005", 2, 4, QDate(2018, 6, 21), 1500, 0, QDate(), 0, QDate());
    Build(From, To, Ledger_Window_Options(), "Bank ReconU");
    const QString owner = Workstation_Key();

    const Ledger_Reach grouped = Read_Ledger_Reach(Common_Conn, owner);
    const Ledger_Reach read = Bank_List_Entries_Reach(*Common_Conn.executePacked(Bank_List_Entries_Sql(owner)));
    EXPECT_DOUBLE_EQ(read.line, grouped.line);
    EXPECT_DOUBLE_EQ(read.total, grouped.total);
    EXPECT_DOUBLE_EQ(read.balance, grouped.balance);
    EXPECT_EQ(read.number, grouped.number);
    // The figures of these banks, not a firm's everyday ones.
    EXPECT_DOUBLE_EQ(read.line, 123456789.5);
    EXPECT_DOUBLE_EQ(read.total, 123456829.5);
    EXPECT_DOUBLE_EQ(read.balance, 10000 + 123456829.5);

    Register_Ledger_Reports();
    Reset_Report_Instances();
    const auto selects = [] { return Common_Conn.execute("SHOW SESSION STATUS LIKE 'Com_select'").value(1).toLongLong(); };
    const qint64 before = selects();
    ASSERT_NE(Bind_Report(QStringLiteral("Bank ReconU")), nullptr);
    // The banks, the temporary ledger, the company and the entries.
    EXPECT_EQ(selects() - before, 4);
}

TEST_F(BankRecon, OpeningChequesBetweenTwoMarkedBanksAreJudgedSideBySide)
{
    // Paid from HDFC to SBI before the year: the paying bank cleared it in
    // the period, the receiving bank before it.
    Year_Conn.exec("INSERT INTO r_mast (Autotrno, TypeTra, Code, Ac_Code, Amount, TR_Date, TR_No, Remark, bank_flg, bank_date, "
                   "bankTo_flg, BankTo_Date) VALUES ('R9', 'BP', 1, 2, 400, '2018-03-20', '88', 'moved', 1, '2018-06-02', 1, "
                   "'2018-05-30')");
    Opening_Cheque("R8", "BR", 1, 4, QDate(2018, 3, 15), 75, 1, QDate(2018, 6, 9), "deposit");
    Build(From, To, Ledger_Window_Options(), "Bank ReconC");
    ASSERT_EQ(Rows_Of(1).size(), 2);
    const QVector<Ledger_Row> paid = Rows("autotrno = 'R9'");
    ASSERT_EQ(paid.size(), 1);
    EXPECT_EQ(paid[0].party, 1);
    EXPECT_EQ(Num(paid[0].credit), 400.0);
    EXPECT_EQ(paid[0].date, QDate(2018, 6, 2));
    EXPECT_EQ(paid[0].desc, "[SBI]  State Bank   moved");
    const QVector<Ledger_Row> deposit = Rows("autotrno = 'R8'");
    ASSERT_EQ(deposit.size(), 1);
    EXPECT_EQ(deposit[0].desc, "[R4]  Ramesh Traders    deposit"); // a receipt's four blanks
    EXPECT_EQ(Num(deposit[0].debit), 75.0);
    EXPECT_TRUE(Rows_Of(2).isEmpty());
    EXPECT_EQ(Balances().at(2), -2500 + 400);
}

TEST_F(BankRecon, TheChecklistListsTheModesOwnVouchersWithTheBillsTheySettled)
{
    Ledger(5, "C5", "Cash", 0, true, "C");
    Line("18D0000001", 1, "CP", QDate(2018, 6, 3), 0, 5, 4, "D", 800, "Rent", "3");
    Line("18C0000002", 1, "CR", QDate(2018, 6, 4), 5, 0, 4, "C", 90, "Scrap", "4");
    Line("18D0000003", 1, "CP", QDate(2018, 7, 3), 0, 5, 4, "D", 11, "After", "5");
    Year_Conn.exec("INSERT INTO a_mast (Autotrno, BILL_NO, BILL_date, party, BILL_Amt) VALUES ('17P1', 'B-1', '2018-05-01', 4, 1000),"
                   " ('17P2', 'B-2', '2018-05-02', 4, 300)");
    Year_Conn.exec("INSERT INTO b_mast (Autotrno, trsubtrno, bautotrno, bill_no, party, rec_amt, tdsamt, kapatamt) VALUES "
                   "('18D0000001', '18D0000001001', '17P1', 'B-1', 4, 600, 5, 2), ('18D0000001', '18D0000001001', '17P2', 'B-2', 4, 200, 0, 0)");
    Build(From, To, Ledger_Window_Options(), "ChkCashP");
    const QVector<Ledger_Row> rows = Rows();
    ASSERT_EQ(rows.size(), 2); // the one cash payment, once per bill it settled
    for (const Ledger_Row &r : rows) {
        EXPECT_EQ(r.typetra, "CP");
        EXPECT_EQ(r.party, 5);
        EXPECT_EQ(Num(r.amount), 800.0);
        EXPECT_EQ(r.desc, "[R4]  Ramesh Traders    Rent");
    }
    db::Recordset bills = Common_Conn.execute("SELECT bill_no, bill_Amt, rec_amt, Party_Code, TrsubTrno FROM ledger WHERE WsKey = '"
                                              + Workstation_Key() + "' ORDER BY bill_no");
    ASSERT_EQ(bills.recordCount(), 2);
    EXPECT_EQ(bills.text("bill_no"), "B-1");
    EXPECT_EQ(bills.value("bill_Amt").toDouble(), 1000.0);
    EXPECT_EQ(bills.value("rec_amt").toDouble(), 600.0);
    EXPECT_EQ(bills.text("Party_Code"), "C5");
    EXPECT_EQ(bills.text("TrsubTrno"), "18D0000001001");
    EXPECT_TRUE(Balances().empty());

    Build(From, To, Ledger_Window_Options(), "ChkCashR");
    ASSERT_EQ(Rows().size(), 1);
    EXPECT_EQ(Rows()[0].typetra, "CR");
}

} // namespace

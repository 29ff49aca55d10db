/*
 * Checks the yearly schedule that Build_Depreciation writes from the ledgers in Master and the
 * vouchers in mast_trm. A test adds voucher lines, builds, and reads the Depreciation table back
 * by ledger. In the expected figures the opening balance, first-half additions and deletions bear
 * the full rate, and second-half additions bear half of it. The last test runs two builds at once,
 * each with its own key, and reads each schedule on the connection that built it.
 */
#include "records/depreciation.h"

#include "year_fixture.h"

#include <atomic>
#include <thread>

namespace {

class Depreciation_Schedule : public Year_Fixture {
protected:
    void SetUp() override
    {
        Use_Year({"Master", "mast_trm", "Depreciation"});
        Year_Start_Date = "01/04/2024";
        Year_End_Date = "31/03/2025";
        // Cash has a rate but DeprecitionReq 0, so it is the flag that keeps it out. Ledgers 1 and
        // 3 remain for the schedule.
        Year_Conn.exec("INSERT INTO Master (Autotrno, AC_NAME, OP_BAL, DeprecitionReq, DeprecitionRate) VALUES"
                       " (1, 'Machinery', 100000, 1, 15), (2, 'Cash', 5000, 0, 10), (3, 'Furniture', 20000, 1, 10)");
    }
    // In these tests the types BP and CP count as additions and BR as a deletion.
    static void Line(int ledger, double amount, const char *type, const char *date)
    {
        Year_Conn.exec(QString("INSERT INTO mast_trm (code, amount, typetra, tr_date) VALUES (%1, %2, '%3', '%4')")
                           .arg(ledger).arg(amount).arg(type).arg(date));
    }
    static double Column(int ledger, const char *column)
    {
        return Number(QString("SELECT %1 FROM Depreciation WHERE LedgerAuto=%2").arg(column).arg(ledger));
    }
};

TEST_F(Depreciation_Schedule, AdditionsOfTheSecondHalfBearHalfTheRate)
{
    Line(1, 20000, "BP", "2024-09-30");
    Line(1, 10000, "CP", "2024-10-01");
    Line(2, 999, "BP", "2024-05-01"); // not a depreciable ledger
    Build_Depreciation();
    EXPECT_EQ(Number("SELECT COUNT(*) FROM Depreciation"), 2.0);
    EXPECT_EQ(Column(1, "above180"), 20000.0);
    EXPECT_EQ(Column(1, "Below180"), 10000.0);
    EXPECT_EQ(Column(1, "Total"), 130000.0);
    // (100000 + 20000) at 15% is 18000, and 10000 at 7.5% is 750, together 18750. The closing
    // balance is 130000 - 18750 = 111250.
    EXPECT_NEAR(Column(1, "DepreciationAmt"), 18750.0, 1e-6);
    EXPECT_NEAR(Column(1, "ClBal"), 111250.0, 1e-6);
    // Without vouchers: the opening balance at the full rate.
    EXPECT_EQ(Column(3, "Total"), 20000.0);
    EXPECT_NEAR(Column(3, "DepreciationAmt"), 2000.0, 1e-6);
    EXPECT_NEAR(Number("SELECT Sum(DepreciationAmt) as Amount From Depreciation"), 20750.0, 1e-6);
}

TEST_F(Depreciation_Schedule, DeletionsAndWhatDoesNotCount)
{
    Line(1, 20000, "BP", "2024-04-01");
    Line(1, 5000, "CP", "2024-06-15");  // two lines of one half add up
    Line(1, 10000, "BP", "2025-03-31");
    Line(1, 5000, "BR", "2025-02-01");  // a receipt in the second half still comes off the full-rate base
    Line(1, 7000, "JV", "2024-05-01");  // journals and bills do not count
    Line(1, 7000, "BP", "2024-03-31");  // outside the year
    Line(1, 7000, "CR", "2025-04-01");
    Build_Depreciation();
    EXPECT_EQ(Column(1, "above180"), 25000.0);
    EXPECT_EQ(Column(1, "Below180"), 10000.0);
    EXPECT_EQ(Column(1, "Deletion"), 5000.0);
    EXPECT_EQ(Column(1, "Total"), 130000.0);
    // The full-rate base is 100000 + 25000 - 5000 = 120000; the 750 is half the rate on the 10000
    // of the second half.
    EXPECT_NEAR(Column(1, "DepreciationAmt"), 120000 * 0.15 + 750, 1e-6);

    // Each run starts afresh.
    Year_Conn.exec("DELETE FROM mast_trm");
    Build_Depreciation();
    EXPECT_EQ(Number("SELECT COUNT(*) FROM Depreciation"), 2.0);
    EXPECT_NEAR(Column(1, "DepreciationAmt"), 15000.0, 1e-6);
    EXPECT_NEAR(Column(1, "ClBal"), 85000.0, 1e-6);
}

TEST_F(Depreciation_Schedule, TwoWorkstationsBuildingAtOnceEachReadTheirOwnSchedule)
{
    Line(1, 20000, "BP", "2024-09-30");
    Line(1, 10000, "CP", "2024-10-01");
    Line(3, 5000, "BR", "2024-06-01");
    // Two connections to the database that Year_Conn uses, as two workstations would have.
    db::Connection first, second;
    first.open(test::Server_Params(Year_Conn.databaseName()));
    second.open(test::Server_Params(Year_Conn.databaseName()));
    const QString keys[2] = {"first-workstation", "second-workstation"};
    db::Connection *conns[2] = {&first, &second};
    // A clash between the builds depends on timing, so one round would prove little.
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        std::atomic<int> ready{0};
        QString failures[2];
        auto build = [&](int w) {
            ++ready;
            // Each thread spins here until both have started, so that the two builds overlap.
            while (ready.load() < 2) {
            }
            try {
                Build_Depreciation(*conns[w], keys[w]);
            } catch (const db::DbError &e) {
                // An exception leaving a thread function ends the program, so the text is kept and
                // checked after the joins. Each thread writes its own element, so no lock is
                // needed.
                failures[w] = e.text();
            }
        };
        std::thread a(build, 0);
        std::thread b(build, 1);
        a.join();
        b.join();
        for (int w = 0; w < 2; ++w) {
            EXPECT_EQ(failures[w], QString());
            // Each schedule is read on the session that built it.
            const db::Recordset rows = conns[w]->execute(Depreciation_Rows_Sql(keys[w]) + " ORDER BY LedgerAuto");
            ASSERT_EQ(rows.recordCount(), 2) << w;
            EXPECT_EQ(rows.valueAt(0, rows.fieldIndex("above180")).toDouble(), 20000.0) << w;
            EXPECT_EQ(rows.valueAt(0, rows.fieldIndex("Below180")).toDouble(), 10000.0) << w;
            EXPECT_EQ(rows.valueAt(1, rows.fieldIndex("Deletion")).toDouble(), 5000.0) << w;
            // Ledger 3 adds (20000 - 5000) at 10% = 1500 to the 18750 of ledger 1.
            EXPECT_NEAR(conns[w]->scalar(Depreciation_Total_Sql(keys[w])).toDouble(), 18750.0 + 1500.0, 1e-6) << w;
        }
    }
}

} // namespace

/*
 * Covers the arithmetic and the loading behind the voucher grid: numbering a new line, totalling
 * the header, projecting an account's balance, comparing money and filling the array from stored
 * rows. Most cases work on arrays built in memory by the fixture's Lines. Only the last test goes
 * through the year's database, where ledger codes are turned into the codes and names the grid
 * shows.
 */
#include "vouchers/lines.h"

#include "vouchers_fixture.h"

namespace {

class Voucher_Lines : public Vouchers_Fixture {};

// The number is the three-digit end of the line key. With 001 and 003 in use the gap 002 is given,
// and once 002 is taken too the next is 003, so a deleted line's number is used again.
TEST_F(Voucher_Lines, ANewLineTakesTheSmallestFreeNumber)
{
    XArray lines = Lines({{"P1", "1", "C"}, {"P2", "1", "C"}});
    lines.setValue(0, Col_Key, "19A0000012001");
    lines.setValue(1, Col_Key, "19A0000012003");
    EXPECT_EQ(Get_Dtl_AutoNo(lines), "002");
    lines.setValue(1, Col_Key, "19A0000012002");
    EXPECT_EQ(Get_Dtl_AutoNo(lines), "003");
    EXPECT_EQ(Get_Dtl_AutoNo(XArray()), "001");

    // Every number taken: the voucher is full.
    XArray full;
    full.redim(Max_Voucher_Lines, Line_Columns);
    for (int row = 0; row < Max_Voucher_Lines; ++row)
        full.setValue(row, Col_Key, QStringLiteral("19A0000012%1").arg(row + 1, 3, 10, QLatin1Char('0')));
    // The answer has four digits, which the three-digit end of a key cannot hold.
    EXPECT_EQ(Get_Dtl_AutoNo(full), "1000");
}

// The credits marked exactly "C" are 600 + 400 = 1000, and the other two lines make 200, so
// receipts and payments show 800.00. A payment made only of debits therefore has a negative total.
TEST_F(Voucher_Lines, HeaderTotalFollowsTheType)
{
    const XArray lines = Lines({{"P1", "600", "C"}, {"P2", "400", "C"}, {"P3", "150", "D"}, {"P4", "50", "c"}});
    struct Case {
        const char *type;
        const char *total;
    } cases[] = {
        {"BR", "800.00"}, // credits less debits; only an exact "C" is a credit
        {"CP", "800.00"},
        {"MJ", "1000.00"}, // the credits
        {"PB", "123.45"},  // kept as it was
        {"  ", "123.45"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Calculate_Total(lines, c.type, "123.45"), c.total) << c.type;
    EXPECT_EQ(Calculate_Total(Lines({{"CASH", "250", "D"}}), "CP", "0.00"), "-250.00");
}

// The side passed in decides the sign for the whole sum; the lines' own sides are ignored. For P1
// the positive amounts are 100 + 250 = 350 and -30 is left out, so -500 becomes -150 for a debit
// and -850 for a credit. A fourth argument of 0 leaves the balance as given.
TEST_F(Voucher_Lines, ProjectedBalanceAddsEveryPositiveLineOfTheAccount)
{
    const XArray lines = Lines({{"P1", "100", "C"}, {"P2", "70", "D"}, {"P1", "250", "D"}, {"P1", "-30", "D"}});
    EXPECT_DOUBLE_EQ(Dtl_ClBal_Show(lines, "P1", "D", 1, -500), -150);
    EXPECT_DOUBLE_EQ(Dtl_ClBal_Show(lines, "P1", "C", 1, -500), -850);
    EXPECT_DOUBLE_EQ(Dtl_ClBal_Show(lines, "P1", "d", 1, -500), -150);
    EXPECT_DOUBLE_EQ(Dtl_ClBal_Show(lines, "P1", "D", 0, -500), -500);
    EXPECT_DOUBLE_EQ(Dtl_ClBal_Show(lines, "NONE", "D", 1, 10), 10);
}

TEST_F(Voucher_Lines, MoneyIsComparedAtTwoDecimals)
{
    EXPECT_EQ(Hundredths(0.1 + 0.2), 30);
    EXPECT_EQ(Hundredths(-0.30000000000000004), -30);
    EXPECT_EQ(Hundredths(1.005), 101); // rounded as written, not as the binary 1.00499...
    // Lines_Net takes a lower-case "c" as a credit, unlike Calculate_Total. Counted as a debit,
    // the three lines would add up to 60 hundredths instead of cancelling out.
    EXPECT_EQ(Hundredths(Lines_Net(Lines({{"P1", "0.10", "D"}, {"P2", "0.20", "D"}, {"P3", "0.30", "c"}}))), 0);
}

TEST_F(Voucher_Lines, StoredLinesFillTheArrayWithCodesNamesAndBalances)
{
    // The three rows cover a ledger that exists, a code with no ledger behind it and a NULL code.
    // All of them must still come back as lines.
    Year_Conn.exec("INSERT INTO mast_trm (autotrno, mauto, code, amount, crdb, tr_no, bank_date, bank_flg, bankto_date,"
                   " bankto_flg, srno) VALUES ('19A0000001', '19A0000001001', 2, 600, 'C', '7', '2019-05-02', 1,"
                   " '2019-05-03', 1, 0), ('19A0000001', '19A0000001002', 99, 400, 'C', '7', NULL, 0, NULL, 0, 0),"
                   " ('19A0000001', '19A0000001003', NULL, 5, 'D', '7', NULL, 0, NULL, 0, 0)");
    const db::Recordset stored = Year_Conn.execute(Lines_Sql_For(Year_Conn, "19A0000001"));
    Keyed_Ledgers ledgers(Year_Conn);
    XArray lines;
    Fill_Lines_Array(lines, stored, Year_Conn, ledgers);
    ASSERT_EQ(lines.rowCount(), 3);
    EXPECT_EQ(Cell_Text(lines, 0, Col_Code), "P1");
    EXPECT_EQ(Cell_Text(lines, 0, Col_Name), "Party One");
    EXPECT_EQ(Cell_Text(lines, 0, Col_Balance), "0.00");
    EXPECT_EQ(Cell_Text(lines, 0, Col_Amount), "600");
    EXPECT_EQ(Cell_Text(lines, 0, Col_Key), "19A0000001001");
    // The four clearing columns come back as stored, the second flag included.
    EXPECT_EQ(lines.value(0, Col_BankDate).toDate(), QDate(2019, 5, 2));
    EXPECT_EQ(lines.value(0, Col_BankToDate).toDate(), QDate(2019, 5, 3));
    EXPECT_EQ(Cell_Text(lines, 0, Col_BankToFlag), "1");
    // A ledger that is gone has no code and no name; a line without a code shows 0.00.
    EXPECT_EQ(Cell_Text(lines, 1, Col_Code), "");
    EXPECT_EQ(Cell_Text(lines, 1, Col_Balance), "0.00");

    // No stored line: one blank line.
    Fill_Lines_Array(lines, Year_Conn.execute(New_Lines_Sql()), Year_Conn, ledgers);
    // The same array is filled again, so this also shows that the three earlier rows are replaced
    // and not added to.
    ASSERT_EQ(lines.rowCount(), 1);
    for (int c = 0; c < Line_Columns; ++c)
        EXPECT_EQ(Cell_Text(lines, 0, c), "") << c;
}

} // namespace

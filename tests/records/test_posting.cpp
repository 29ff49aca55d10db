/*
 * Exercises the posting functions against a live year database: ledger balances, bill-wise rows,
 * item stock, order quantities and length ranges. Apart from the check of the statement text, the
 * tests store rows with plain SQL, call a posting function and read the changed rows back over the
 * shared Year_Conn. Tables are emptied before a test rather than after it, so fixed ids can be
 * used again from test to test. The direction argument depends on the document: a sale is posted
 * with 0 and taken back with 1, a purchase the other way round. The length range lookup also
 * answers through the global Cft_Divisor.
 */
#include "records/posting.h"

#include "year_fixture.h"

#include <QDate>
#include <QLocale>

#include <clocale>
#include <string>

namespace {

// Balances are compared as absolute figures, so a test first creates the ledgers it needs with
// Ledgers and then checks them with Expect_Balances after a posting step.
class Posting : public Year_Fixture {
protected:
    void SetUp() override
    {
        // Rows left by an earlier test would be posted again by the All_Rows calls and would upset
        // the row counts, so a table used by a new test belongs in this list or in a further
        // Use_Year call.
        Use_Year({"Master", "Inv_Mast", "Pur_Mast", "PurMast", "PurchaseEntry", "FormMast", "INVTAX", "a_mast",
                  "ItemMaster", "Inv_Sub", "PO_Sub", "lengthrangemaster"});
    }

    // Opening and closing balance start equal. Id 42 with the default balance becomes (42, 'L42',
    // 100, 100), so a ledger that nothing touches still reads 100.
    static void Ledgers(std::initializer_list<int> ids, double balance = 100)
    {
        for (int id : ids)
            Year_Conn.exec(QString("INSERT INTO Master (Autotrno, AC_NAME, OP_BAL, CL_BAL) VALUES (%1, 'L%1', %2, %2)")
                               .arg(id).arg(balance));
    }
    static double Balance(int id) { return Number(QString("SELECT CL_BAL FROM Master WHERE Autotrno=%1").arg(id)); }
    // The checks do not stop at the first mismatch, so one failing step reports the state of all
    // the ledgers listed; the text in when tells which step it was.
    static void Expect_Balances(const std::vector<std::pair<int, double>> &expected, const char *when)
    {
        for (const auto &[id, balance] : expected)
            EXPECT_DOUBLE_EQ(Balance(id), balance) << "ledger " << id << " " << when;
    }
    // Direction 0 raises the party by the net amount and lowers the account and tax ledgers;
    // direction 1 reverses exactly that.
    static void Post_Sale(int id, int direction)
    {
        Post_Invoice_Balance("Inv_Mast", direction, "PartyAuto", "AcAuto", "MainAuto", "Autotrno", "", QVariant(), id);
    }
};

TEST_F(Posting, BalanceStatementText)
{
    // The whole text is compared, blanks included. The amount is written without padding zeros
    // (1180, not 1180.00), and the rounding to two places is left to the server, over the new
    // balance.
    EXPECT_EQ(Balance_Change_Sql("+", 1180, 42), "update master set cl_bal=ROUND(cl_bal + 1180,2) where autotrno =42");
    EXPECT_EQ(Balance_Change_Sql("-", 1000.5, 60), "update master set cl_bal=ROUND(cl_bal - 1000.5,2) where autotrno =60");
    // A negative amount keeps its blank after the sign, so "- -5" never reads as a comment.
    EXPECT_EQ(Balance_Change_Sql("-", -5, 7), "update master set cl_bal=ROUND(cl_bal - -5,2) where autotrno =7");
    // A zero amount still yields a complete statement, not an empty text.
    EXPECT_EQ(Balance_Change_Sql("+", 0, 7), "update master set cl_bal=ROUND(cl_bal + 0,2) where autotrno =7");
}

TEST_F(Posting, SaleWithThreeTaxesPostsEveryLedgerAndTakingItBackRestoresThem)
{
    Ledgers({42, 51, 52, 53, 54, 60});
    // A rate class names the ledgers its taxes go to: TAXAMT1 belongs to Party_Autotrno, TAXAMT2
    // to Party_Autotrno1 and TAXAMT3 to Party_Autotrno2.
    Year_Conn.exec("INSERT INTO FormMast (Autotrno, Party_Autotrno, Party_Autotrno1, Party_Autotrno2, Party_Autotrno3)"
                   " VALUES (5, 51, 52, 53, 54)");
    Year_Conn.exec("INSERT INTO Inv_Mast (Autotrno, PartyAuto, AcAuto, NetAmount, TAXAuto, TAXAMT1, TAXAMT2, TAXAMT3)"
                   " VALUES (1, 42, 60, 1180, 5, 90, 90, 0)");
    // The party rises by the full 1180, two tax ledgers fall by 90 each, and the account takes the
    // remainder: 1180 - 90 - 90 = 1000, so 100 becomes -900. Ledger 53 stays at 100 because its
    // tax is 0.
    Post_Sale(1, 0);
    // The fourth ledger of the rate class (54) never moves.
    Expect_Balances({{42, 1280}, {51, 10}, {52, 10}, {53, 100}, {54, 100}, {60, -900}}, "after posting");
    Post_Sale(1, 1);
    Expect_Balances({{42, 100}, {51, 100}, {52, 100}, {53, 100}, {54, 100}, {60, 100}}, "after taking back");
}

TEST_F(Posting, TaxesAndChargesWithoutALedgerStayWithTheAccount)
{
    Ledgers({42, 51, 52, 60, 70});
    Year_Conn.exec("INSERT INTO FormMast (Autotrno, Party_Autotrno, Party_Autotrno1, Party_Autotrno2) VALUES (6, 51, 0, NULL)");
    Year_Conn.exec("INSERT INTO INVTAX (Autotrno, Party_Autotrno) VALUES (1, 70), (2, 0)");
    // Tax 2 has no ledger, charge 2's ledger is 0, charge 99 does not exist.
    Year_Conn.exec("INSERT INTO Inv_Mast (Autotrno, PartyAuto, AcAuto, NetAmount, TAXAuto, TAXAMT1, TAXAMT2, TAXAMT3,"
                   " T1Auto, T1AMT, T2Auto, T2AMT, T3Auto, T3AMT) VALUES (2, 42, 60, 1250, 6, 90, 90, NULL, 1, 30, 2, 20, 99, 10)");
    // Only tax 1 (90) and charge 1 (30) find a ledger. The account therefore bears 1250 - 90 - 30
    // = 1130; the amounts without a ledger stay inside that figure, so the postings still balance.
    Post_Sale(2, 0);
    Expect_Balances({{42, 1350}, {51, 10}, {52, 100}, {70, 70}, {60, 100 - 1130}}, "with missing ledgers");

    // No rate class at all, and a rate class id that names none: the account takes the whole total.
    Year_Conn.exec("INSERT INTO Inv_Mast (Autotrno, PartyAuto, AcAuto, NetAmount, TAXAuto, TAXAMT1)"
                   " VALUES (3, 42, 60, 500, NULL, 45), (4, 42, 60, 200, 77, 45)");
    // The tax of 45 on either bill has nowhere to go, so the full 500 and 200 fall on the account
    // and ledger 51 keeps the 10 it had.
    Post_Sale(3, 0);
    Post_Sale(4, 0);
    Expect_Balances({{42, 2050}, {51, 10}, {60, -1030 - 700}}, "without a rate class");
}

TEST_F(Posting, EmptyAmountsPostNothingInsteadOfFailing)
{
    // In SQL a sum with NULL is NULL, so an empty amount that reached a balance unguarded would
    // wipe it out. All three ledgers must still read 100.
    Ledgers({42, 60, 70});
    Year_Conn.exec("INSERT INTO INVTAX (Autotrno, Party_Autotrno) VALUES (1, 70)");
    Year_Conn.exec("INSERT INTO Inv_Mast (Autotrno, PartyAuto, AcAuto, NetAmount, T1Auto, T1AMT) VALUES (5, 42, 60, NULL, 1, NULL)");
    Year_Conn.exec("INSERT INTO PurchaseEntry (Autotrno, PartyAuto, AcAuto, Amount) VALUES (1, 42, 60, NULL)");
    EXPECT_NO_THROW(Post_Sale(5, 0));
    EXPECT_NO_THROW(Post_Entry_Balance("PurchaseEntry", 1, "PartyAuto", "AcAuto", "Autotrno", 1));
    Expect_Balances({{42, 100}, {60, 100}, {70, 100}}, "after empty amounts");
}

TEST_F(Posting, PartyAndTwoLedgerAmountsRoundHalfToEven)
{
    // The party starts at 0 so that its new balance is the rounded amount itself. 10.125 is exact
    // in binary, a true half, and must give 10.12, not 10.13.
    Ledgers({42, 60}, 0);
    Ledgers({43, 61}, 100);
    Year_Conn.exec("INSERT INTO Inv_Mast (Autotrno, PartyAuto, AcAuto, NetAmount) VALUES (6, 42, 60, 10.125)");
    Post_Sale(6, 0);
    EXPECT_DOUBLE_EQ(Balance(42), 10.12);

    Year_Conn.exec("INSERT INTO PurMast (Autotrno, PartyAuto, AcAuto, Amount) VALUES (1, 43, 61, 10.125)");
    // For a purchase, direction 1 lowers the party and raises the account: 89.875 goes to 89.88
    // and 110.125 to 110.12, the even neighbour in both cases.
    Post_Bill_Balance("PurMast", 1, "PartyAuto", "AcAuto", "Autotrno", "", QVariant(), 1);
    Expect_Balances({{43, 89.88}, {61, 110.12}}, "purchase of 10.125");
    // Direction 0 takes the purchase back. Both ledgers must return to 100 exactly, with no paisa
    // left over from the two roundings.
    Post_Bill_Balance("PurMast", 0, "PartyAuto", "AcAuto", "Autotrno", "", QVariant(), 1);
    Expect_Balances({{43, 100}, {61, 100}}, "purchase taken back");

    Year_Conn.exec("INSERT INTO PurchaseEntry (Autotrno, PartyAuto, AcAuto, Amount) VALUES (2, 43, 61, 0.375)");
    // Here the even neighbour lies the other way: 99.625 goes down to 99.62 and 100.375 up to
    // 100.38.
    Post_Entry_Balance("PurchaseEntry", 1, "PartyAuto", "AcAuto", "Autotrno", 2);
    Expect_Balances({{43, 99.62}, {61, 100.38}}, "voucher of 0.375");
}

TEST_F(Posting, OnlyAnExplicitAllRowsCallPostsEveryDocument)
{
    Ledgers({42, 43, 60});
    // This ledger is in no document. Its NULL opening shows whether a call wrote anything at all,
    // since posting turns empty openings into 0.
    Year_Conn.exec("INSERT INTO Master (Autotrno, AC_NAME, OP_BAL, CL_BAL) VALUES (99, 'no opening', NULL, 0)");
    Year_Conn.exec("INSERT INTO PurMast (Autotrno, PartyAuto, AcAuto, Amount) VALUES (1, 42, 60, 10), (2, 43, 60, 20)");
    Year_Conn.exec("INSERT INTO Pur_Mast (Autotrno, PartyAuto, AcAuto, NetAmount) VALUES (1, 42, 60, 5), (2, 43, 60, 7)");
    Year_Conn.exec("INSERT INTO PurchaseEntry (Autotrno, PartyAuto, AcAuto, Amount) VALUES (1, 42, 60, 1)");

    // An unsaved document (id 0 or below) must not re-post the whole year.
    for (int id : {0, -1}) {
        Post_Bill_Balance("PurMast", 1, "PartyAuto", "AcAuto", "Autotrno", "", QVariant(), id);
        Post_Invoice_Balance("Pur_Mast", 1, "PartyAuto", "AcAuto", "MainAuto", "Autotrno", "", QVariant(), id);
        Post_Entry_Balance("PurchaseEntry", 1, "PartyAuto", "AcAuto", "Autotrno", id);
    }
    Expect_Balances({{42, 100}, {43, 100}, {60, 100}}, "after ids below 1");
    // Still NULL, so the calls with ids below 1 stopped before the step that fills openings, not
    // merely before the balances.
    EXPECT_FALSE(Year_Conn.scalar("SELECT OP_BAL FROM Master WHERE Autotrno=99").isValid());

    // A real id that matches nothing changes no balance, only fills empty openings.
    Post_Bill_Balance("PurMast", 1, "PartyAuto", "AcAuto", "Autotrno", "", QVariant(), 555);
    Expect_Balances({{42, 100}, {43, 100}, {60, 100}}, "after an unknown id");
    EXPECT_EQ(Number("SELECT OP_BAL FROM Master WHERE Autotrno=99"), 0.0);

    // The rebuild's calls, in its order.
    Post_Entry_Balance("PurchaseEntry", 1, "PartyAuto", "AcAuto", "Autotrno", All_Rows);
    // The rebuild passes a date column and a date where the single-document calls leave them
    // empty. The table was filled as Pur_Mast, so its name must be accepted in either case.
    Post_Invoice_Balance("PUR_MAST", 1, "PartyAuto", "AcAuto", "MainAuto", "Autotrno", "BillDate",
                         QDate::currentDate(), All_Rows);
    Post_Bill_Balance("PurMast", 1, "PartyAuto", "AcAuto", "Autotrno", "BillDate", QDate::currentDate(), All_Rows);
    Expect_Balances({{42, 100 - 1 - 5 - 10}, {43, 100 - 7 - 20}, {60, 100 + 1 + 5 + 7 + 10 + 20}}, "after the rebuild");
}

// Adds a reader for a_mast, which holds one row per bill. The row's key is the document's
// ACAutotrno text, not the numeric id handed to the posting call.
class Bill_Wise : public Posting {
protected:
    // The key goes into the statement unescaped, so it must not hold an apostrophe.
    static QVariant Field(const QString &key, const QString &column)
    {
        return Year_Conn.scalar("SELECT " + column + " FROM a_mast WHERE Autotrno='" + key + "'");
    }
};

TEST_F(Bill_Wise, FirstSaveCreatesTheRowAndALaterSaveKeepsWhatWasReceived)
{
    Year_Conn.exec("INSERT INTO Inv_Mast (Autotrno, ACAutotrno, BillNo, BillDate, PartyAuto, NetAmount)"
                   " VALUES (123, '24S0000123', 'A012', '2024-04-01', 42, 1180)");
    // The third argument ends up in PURCFLAG: 0 for a sale, 1 for a purchase.
    Post_Bill_Wise("Inv_Mast", 123, 0, "BillNo", "BillDate", "PartyAuto", "NetAmount");
    ASSERT_EQ(Number("SELECT COUNT(*) FROM a_mast"), 1.0);
    EXPECT_EQ(Field("24S0000123", "BILL_NO").toString(), "A012");
    EXPECT_EQ(Field("24S0000123", "BILL_date").toDateTime().date(), QDate(2024, 4, 1));
    EXPECT_EQ(Field("24S0000123", "party").toInt(), 42);
    EXPECT_EQ(Field("24S0000123", "BILL_Amt").toDouble(), 1180.0);
    EXPECT_EQ(Field("24S0000123", "REC_AMT").toDouble(), 0.0);
    EXPECT_EQ(Field("24S0000123", "PURCFLAG").toInt(), 0);
    EXPECT_EQ(Field("24S0000123", "op_flag").toInt(), 0);

    // 500 received since; the bill is edited to a total with an exact half in the third decimal.
    Year_Conn.exec("UPDATE a_mast SET REC_AMT=500, cdays=30 WHERE Autotrno='24S0000123'");
    // The key stays the same while number and total change, so the second save has to find the
    // existing row and update it, not add another.
    Year_Conn.exec("UPDATE Inv_Mast SET NetAmount=1180.125, BillNo='A013' WHERE Autotrno=123");
    Post_Bill_Wise("Inv_Mast", 123, 0, "BillNo", "BillDate", "PartyAuto", "NetAmount");
    EXPECT_EQ(Number("SELECT COUNT(*) FROM a_mast"), 1.0);
    EXPECT_EQ(Field("24S0000123", "BILL_Amt").toDouble(), 1180.12);
    EXPECT_EQ(Field("24S0000123", "REC_AMT").toDouble(), 500.0);
    EXPECT_EQ(Field("24S0000123", "BILL_NO").toString(), "A013");
    // The saved bill has no figure for cdays, so an update that replaced the whole row would lose
    // the 30.
    EXPECT_EQ(Field("24S0000123", "cdays").toInt(), 30);

    // A half in the first decimal must survive: the rounding is to two places, not to whole
    // rupees.
    Year_Conn.exec("UPDATE Inv_Mast SET NetAmount=1180.5 WHERE Autotrno=123");
    Post_Bill_Wise("Inv_Mast", 123, 0, "BillNo", "BillDate", "PartyAuto", "NetAmount");
    EXPECT_EQ(Field("24S0000123", "BILL_Amt").toDouble(), 1180.5);
}

TEST_F(Bill_Wise, ASettlementCommittedDuringAnEditsSaveIsKept)
{
    // SetUp has already opened the connection, so this second call only adds a table to those
    // emptied.
    Use_Year({"b_mast"});
    Year_Conn.exec("INSERT INTO Inv_Mast (Autotrno, ACAutotrno, BillNo, BillDate, PartyAuto, NetAmount)"
                   " VALUES (77, '24S0000077', 'A77', '2024-04-01', 42, 1000)");
    Post_Bill_Wise("Inv_Mast", 77, 0, "BillNo", "BillDate", "PartyAuto", "NetAmount");
    Year_Conn.exec("UPDATE a_mast SET REC_AMT=300 WHERE Autotrno='24S0000077'");

    // The edit's save has begun and read the books; meanwhile another
    // workstation pays 200 of the bill and commits.
    db::Connection other;
    // A connection of its own is needed: a statement on Year_Conn would belong to the open
    // transaction and could not stand for another workstation.
    other.open(test::Server_Params(Year_Conn.databaseName()));
    db::Transaction save(Year_Conn);
    // Under repeatable read this first read fixes what the transaction sees, so later plain reads
    // in it would still show REC_AMT as 300.
    Year_Conn.scalar("SELECT COUNT(*) FROM a_mast");
    other.exec("UPDATE a_mast SET REC_AMT = REC_AMT + 200 WHERE Autotrno='24S0000077'");
    Year_Conn.exec("UPDATE Inv_Mast SET NetAmount=1100 WHERE Autotrno=77");
    // The save must leave REC_AMT to the row as it now stands. Writing back a value read inside
    // the transaction would store 300 and lose the payment of 200; the right result is 500.
    Post_Bill_Wise("Inv_Mast", 77, 0, "BillNo", "BillDate", "PartyAuto", "NetAmount");
    save.commit();
    EXPECT_EQ(Field("24S0000077", "REC_AMT").toDouble(), 500.0);
    EXPECT_EQ(Field("24S0000077", "BILL_Amt").toDouble(), 1100.0);
}

TEST_F(Bill_Wise, ABillIsNeverLoweredBelowWhatWasPaidAgainstIt)
{
    Year_Conn.exec("INSERT INTO Pur_Mast (Autotrno, ACAutotrno, BillNo, BillDate, PartyAuto, NetAmount)"
                   " VALUES (5, '24P0000005', 'P5', '2024-05-02', 43, 30000)");
    Post_Bill_Wise("Pur_Mast", 5, 1, "BillNo", "BillDate", "PartyAuto", "NetAmount");
    Year_Conn.exec("UPDATE a_mast SET REC_AMT=24000 WHERE Autotrno='24P0000005'");
    struct Case {
        double amount;
        // The order matters, as each case starts from the row the last one left. The two refusals
        // leave 30000 standing, 24000 is accepted because equal to the received amount is allowed,
        // and 26000 then raises it again.
        bool refused;
    } cases[] = {{20000, true}, {23999.99, true}, {24000, false}, {26000, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.amount);
        Year_Conn.exec(QString("UPDATE Pur_Mast SET NetAmount=%1 WHERE Autotrno=5").arg(c.amount, 0, 'f', 2));
        const double before = Field("24P0000005", "BILL_Amt").toDouble();
        try {
            Post_Bill_Wise("Pur_Mast", 5, 1, "BillNo", "BillDate", "PartyAuto", "NetAmount");
            // Reached only when the call did not throw, so a case that should have been refused
            // fails here.
            EXPECT_FALSE(c.refused);
            EXPECT_EQ(Field("24P0000005", "BILL_Amt").toDouble(), c.amount);
        } catch (const db::DbError &e) {
            EXPECT_TRUE(c.refused) << e.text().toStdString();
            EXPECT_EQ(e.text(), Bill_Below_Received_Message);
            // A refusal must leave the row as it was, not half updated.
            EXPECT_EQ(Field("24P0000005", "BILL_Amt").toDouble(), before);
        }
        EXPECT_EQ(Field("24P0000005", "REC_AMT").toDouble(), 24000.0);
    }
    // The posting rebuild's every-row form writes what the documents hold.
    Year_Conn.exec("UPDATE Pur_Mast SET NetAmount=20000 WHERE Autotrno=5");
    EXPECT_NO_THROW(Post_Bill_Wise("Pur_Mast", All_Rows, 1, "BillNo", "BillDate", "PartyAuto", "NetAmount"));
}

TEST_F(Bill_Wise, AllRowsCreatesTheMissingRowsAndAnIdBelowOneWritesNothing)
{
    Year_Conn.exec("INSERT INTO Pur_Mast (Autotrno, ACAutotrno, BillNo, BillDate, PartyAuto, NetAmount) VALUES"
                   " (1, '24P0000001', 'P''1', '2024-05-02', 42, 10), (2, '24P0000002', 'P2', '2024-05-03', 43, 20)");
    Post_Bill_Wise("Pur_Mast", 0, 1, "BillNo", "BillDate", "PartyAuto", "NetAmount");
    EXPECT_EQ(Number("SELECT COUNT(*) FROM a_mast"), 0.0);

    // One bill already has a row holding only a received amount and the other has none, so a
    // single All_Rows call must both fill in and insert.
    Year_Conn.exec("INSERT INTO a_mast (Autotrno, REC_AMT) VALUES ('24P0000002', 5)");
    Post_Bill_Wise("Pur_Mast", All_Rows, 1, "BillNo", "BillDate", "PartyAuto", "NetAmount");
    EXPECT_EQ(Number("SELECT COUNT(*) FROM a_mast"), 2.0);
    // A bill number with an apostrophe is stored as typed.
    EXPECT_EQ(Field("24P0000001", "BILL_NO").toString(), "P'1");
    EXPECT_EQ(Field("24P0000001", "PURCFLAG").toInt(), 1);
    EXPECT_EQ(Field("24P0000002", "REC_AMT").toDouble(), 5.0);
    EXPECT_EQ(Field("24P0000002", "party").toInt(), 43);
}

TEST_F(Bill_Wise, ADocumentWithoutPartyStopsWithAnError)
{
    Year_Conn.exec("INSERT INTO Inv_Mast (Autotrno, ACAutotrno, BillNo, BillDate, PartyAuto, NetAmount)"
                   " VALUES (7, '24S0000007', 'A7', '2024-04-01', NULL, 10)");
    // A bill without a party has to surface as an error the caller can catch, not pass silently.
    EXPECT_THROW(Post_Bill_Wise("Inv_Mast", 7, 0, "BillNo", "BillDate", "PartyAuto", "NetAmount"), db::DbError);
}

TEST_F(Posting, ItemStockMovesByTheLinesOfTheDocument)
{
    Year_Conn.exec("INSERT INTO ItemMaster (Autotrno, ClQty, ClValue) VALUES (7, 100, 50000), (8, 10, 1000), (9, 5, 500)");
    // The lines cover a plain one, one with empty figures, one without an item (0) and one of
    // another document.
    Year_Conn.exec("INSERT INTO Inv_Sub (MainAuto, ItemAuto, Qty, Amount) VALUES"
                   " (1, 7, 12, 5400), (1, 8, NULL, NULL), (1, 0, 99, 99), (2, 9, 1, 100)");
    // Direction 1 adds the lines to the stock: 100 + 12 = 112 in quantity and 50000 + 5400 = 55400
    // in value.
    Update_Item_Stock("INV_SUB", "MAINAUTO", 1, 1);
    EXPECT_EQ(Number("SELECT ClQty FROM ItemMaster WHERE Autotrno=7"), 112.0);
    EXPECT_EQ(Number("SELECT ClValue FROM ItemMaster WHERE Autotrno=7"), 55400.0);
    // The empty quantity counts as 0; added as NULL it would have erased the 10.
    EXPECT_EQ(Number("SELECT ClQty FROM ItemMaster WHERE Autotrno=8"), 10.0);
    EXPECT_EQ(Number("SELECT ClQty FROM ItemMaster WHERE Autotrno=9"), 5.0);
    Update_Item_Stock("INV_SUB", "MAINAUTO", 1, 0);
    EXPECT_EQ(Number("SELECT ClQty FROM ItemMaster WHERE Autotrno=7"), 100.0);
    EXPECT_EQ(Number("SELECT ClValue FROM ItemMaster WHERE Autotrno=7"), 50000.0);
}

TEST_F(Posting, OrderQuantitiesGrowByEveryInvoiceLineOfTheItem)
{
    // Order 3 has two lines of item 7; order 4 (another order) must not move.
    Year_Conn.exec("INSERT INTO PO_Sub (Autotrno, MainAuto, ItemAuto, SaleQty) VALUES"
                   " (1, 3, 7, 0), (2, 3, 7, 1), (3, 3, 8, 0), (4, 4, 7, 0)");
    Year_Conn.exec("INSERT INTO Inv_Sub (MainAuto, ItemAuto, Qty) VALUES (1, 7, 2), (1, 7, 3), (1, 8, NULL), (1, 0, 50)");
    // The arguments are invoice 1, order 3 and direction 1. Item 7 is invoiced twice, 2 + 3 = 5,
    // and each order line of that item grows by the full 5: 0 to 5 and 1 to 6. A joined update
    // changes a matched row only once, so without summing first just one invoice line would count.
    Update_Order_Qty("MainAuto", 1, 3, 1);
    EXPECT_EQ(Number("SELECT SaleQty FROM PO_Sub WHERE Autotrno=1"), 5.0);
    EXPECT_EQ(Number("SELECT SaleQty FROM PO_Sub WHERE Autotrno=2"), 6.0);
    EXPECT_EQ(Number("SELECT SaleQty FROM PO_Sub WHERE Autotrno=3"), 0.0);
    EXPECT_EQ(Number("SELECT SaleQty FROM PO_Sub WHERE Autotrno=4"), 0.0);
    Update_Order_Qty("MainAuto", 1, 3, 0);
    EXPECT_EQ(Number("SELECT SaleQty FROM PO_Sub WHERE Autotrno=1"), 0.0);
    EXPECT_EQ(Number("SELECT SaleQty FROM PO_Sub WHERE Autotrno=2"), 1.0);
}

TEST_F(Posting, LengthRangesIncludeBothEndsAndSetTheDivisor)
{
    // CalcOn picks the divisor: 0 gives 144, while 1 and an empty value give 1728. The gap between
    // 8.5 and 9 is deliberate input for a length that fits no range.
    Year_Conn.exec("INSERT INTO lengthrangemaster (Autotrno, ItemAuto, StartRange, EndRange, CalcOn) VALUES"
                   " (11, 7, 6, 8.5, 0), (12, 7, 9, 12, 1), (13, 8, 1, 5, NULL)");
    struct Case { int item; double length; int range; int divisor; };
    const Case cases[] = {
        {7, 6, 11, 144},   {7, 8.5, 11, 144}, {7, 7.25, 11, 144}, {7, 9, 12, 1728}, {7, 12, 12, 1728},
        {7, 8.75, 0, 1},   {7, 12.01, 0, 1},  {8, 3, 13, 1728},   {9, 3, 0, 1},
    };
    for (const Case &c : cases) {
        // A value no lookup produces, so a call that leaves the divisor alone is caught, also
        // where no range matches and it must become 1.
        Cft_Divisor = -5;
        EXPECT_EQ(Get_Length_Range(c.item, c.length), c.range) << c.item << " " << c.length;
        EXPECT_EQ(Cft_Divisor, c.divisor) << c.item << " " << c.length;
    }
}

TEST_F(Posting, OverlappingRangesGiveTheOldestWhateverTheLocale)
{
    // Inserted newest first, so the server's natural order would favour 22.
    Year_Conn.exec("INSERT INTO lengthrangemaster (Autotrno, ItemAuto, StartRange, EndRange, CalcOn) VALUES"
                   " (22, 7, 10, 20, 1)");
    Year_Conn.exec("INSERT INTO lengthrangemaster (Autotrno, ItemAuto, StartRange, EndRange, CalcOn) VALUES"
                   " (21, 7, 5, 12.5, 0)");
    const char *saved = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because a later setlocale call may overwrite the text the pointer refers to.
    const std::string before = saved ? saved : "C";
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    const QLocale oldLocale;
    // Qt formats numbers by its own default locale, apart from the C library's, so both are
    // switched to the decimal comma.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (int run = 0; run < 3; ++run) {
        // 11 lies in both ranges, 5 to 12.5 and 10 to 20. The lower id, 21, must win on every run,
        // and the divisor must come from that same row.
        EXPECT_EQ(Get_Length_Range(7, 11), 21);
        EXPECT_EQ(Cft_Divisor, 144);
        EXPECT_EQ(Get_Length_Range(7, 12.5), 21); // "12,5" would not even parse
        // Past the end of range 21, so only 22 is left.
        EXPECT_EQ(Get_Length_Range(7, 12.75), 22);
        EXPECT_EQ(Cft_Divisor, 1728);
    }
    // Both locales hold for the whole process and would leak into later tests. The checks above do
    // not return on failure, so this restore is still reached, and the skip comes after it because
    // it leaves the test.
    QLocale::setDefault(oldLocale);
    std::setlocale(LC_NUMERIC, before.c_str());
    if (!comma)
        GTEST_SKIP() << "no de_DE.UTF-8 locale: the order was checked, the comma locale was not";
}

} // namespace

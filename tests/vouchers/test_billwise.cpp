/*
 * Checks how settlements stored in b_mast move a bill's received amount in a_mast and the balances
 * of the party, discount and TDS ledgers. The earlier tests call the posting and removal functions
 * directly on hand-made settlements; the later ones save, edit and delete whole vouchers and then
 * read the tables back. All of them work through the fixture's Year_Conn. A bill's key is the key
 * of the voucher line that created it, which is how an edit finds the bill again and how a
 * settlement points to it.
 */
#include "vouchers/billwise.h"

#include "core/action.h"
#include "vouchers/billadjust.h"
#include "vouchers/settlement.h"
#include "settlement_fixture.h"

namespace {

// Adds builders for the two inputs these tests need: settlements, either in memory or as stored
// rows, and voucher lines that carry a bill number and a pay mode.
class Bill_File : public Settlement_Fixture {
protected:
    // Builds a settlement in memory only, with no row in b_mast. The defaults describe a receipt
    // from the customer, entry type C; a payment passes the supplier and D.
    static Settlement Settled(const QString &billKey, const QString &flag, double received, double discount, double tds,
                              int party = Customer, const QString &entryType = "C")
    {
        Settlement s;
        s.billKey = billKey;
        s.plflag = flag;
        s.received = received;
        s.discount = discount;
        s.tds = tds;
        s.party = party;
        s.entryType = entryType;
        return s;
    }

    // A receipt line's settlement as confirming writes it.
    static void Add_Settlement(const QString &voucherKey, const QString &lineKey, const QString &billKey, const QString &billNo,
                               const QString &flag, double received, double discount, double tds, int party,
                               const QString &entryType, const QString &date = "2019-11-15")
    {
        // Only the b_mast row is written. The bill's rec_amt and the ledger balances stay as they
        // were, so a test that needs them to agree must set them itself. Each arg call fills the
        // lowest-numbered markers still left, so the calls must stay in marker order: key and date
        // take %1 and %2, the party %3, and so on.
        Year_Conn.exec(QStringLiteral("insert into b_mast (Autotrno, tr_date, party, bautotrno, bill_no, plflag, trsubtrno, rec_amt, "
                                      "kapatamt, tdsamt, EntryType, cheque) values ('%1','%2',%3,'%4','%5','%6','%7',%8,%9,%10,'%11','')")
                           .arg(voucherKey, date)
                           .arg(party)
                           .arg(billKey, billNo, flag, lineKey)
                           .arg(received)
                           .arg(discount)
                           .arg(tds)
                           .arg(entryType));
    }

    // A bill voucher with one bill-wise line per entry: bill number, amount, side.
    struct Bill_Line {
        QString billNo;
        QString amount;
        QString side;
        // The last two fields have defaults, so a plain purchase line needs only number, amount
        // and side. Y in either case marks the line bill-wise; N keeps it from becoming a bill.
        QString payMode = "Y";
        QString code = "SUPP";
    };
    static XArray Bill_Lines(const std::vector<Bill_Line> &keyed, const QString &voucherKey)
    {
        std::vector<Keyed_Line> plain;
        for (const Bill_Line &l : keyed)
            plain.push_back({l.code, l.amount, l.side});
        // The line array is built first from code, amount and side, then the bill columns are
        // filled in by row. Row i must therefore still be entry i of the keyed lines.
        XArray lines = Lines(plain, voucherKey);
        for (int row = 0; row < int(keyed.size()); ++row) {
            lines.setValue(row, Col_TrNo, keyed[row].billNo);
            lines.setValue(row, Col_PayMode, keyed[row].payMode);
        }
        return lines;
    }
};

TEST_F(Bill_File, ASettlementMovesItsBillByItsWholeWeightWithItsSign)
{
    Add_Bill("19S0000001", "S-1", Customer, 10000, 0);
    // The weight is 1000 + 20 + 10 = 1030, applied to a bill standing at 5000. Only an exact
    // capital P adds; any other flag, even p or an empty one, subtracts. The direction then
    // multiplies the sign, so an empty flag with -1 gives 5000 + 1030 = 6030.
    struct Case {
        const char *flag;
        int direction; // +1 confirming or putting back, -1 opening or removing
        double after;
    } cases[] = {{"P", +1, 6030}, {"P", -1, 3970}, {"L", +1, 3970}, {"L", -1, 6030}, {"p", +1, 3970}, {"", -1, 6030}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.flag) + " " + std::to_string(c.direction));
        // Each case moves the stored amount, so it is put back to 5000 first; otherwise the
        // expected figures would depend on the order of the cases.
        Year_Conn.exec("update a_mast set rec_amt = 5000");
        Run_Action(Year_Conn, [&] { Move_Bill_Weights(Year_Conn, {Settled("19S0000001", c.flag, 1000, 20, 10)}, c.direction); });
        EXPECT_DOUBLE_EQ(Received("19S0000001"), c.after);
    }
    // Two settlements of one bill go in together; a bill gone from the file is passed over.
    Year_Conn.exec("update a_mast set rec_amt = 0");
    Run_Action(Year_Conn, [&] {
        Move_Bill_Weights(Year_Conn,
                          {Settled("19S0000001", "P", 600, 0, 0), Settled("19S0000099", "P", 50, 0, 0),
                           Settled("19S0000001", "L", 100, 0, 0)},
                          1);
    });
    // 600 added by P and 100 taken off by L leave 500. The count that follows shows that the
    // unknown key did not create a bill either.
    EXPECT_DOUBLE_EQ(Received("19S0000001"), 500);
    EXPECT_EQ(Count("a_mast"), 1);
}

TEST_F(Bill_File, DiscountAndTdsMoveThePartyAndTheSystemLedgersBySide)
{
    // The received 1000 is not posted here; only the discount and TDS are. Entry type C raises
    // both deduction ledgers and lowers the party by their sum, 10 + 5 = 15. D does the reverse.
    const QVector<Settlement> receipt = {Settled("B1", "P", 1000, 10, 5, Customer, "C")};
    const QVector<Settlement> payment = {Settled("B2", "P", 1000, 10, 5, Supplier, "D")};
    Run_Action(Year_Conn, [&] { Post_Settlement_Deductions(Year_Conn, receipt, true); });
    Expect_Balances({{Kasar, 10}, {Tds, 5}, {Customer, -15}}, "after a receipt's postings");
    Run_Action(Year_Conn, [&] { Post_Settlement_Deductions(Year_Conn, payment, true); });
    // Both deduction ledgers read zero because the payment's -10 and -5 cancel the receipt's +10
    // and +5, not because nothing was posted. The supplier's 15 shows that it was.
    Expect_Balances({{Kasar, 0}, {Tds, 0}, {Supplier, 15}}, "after a payment's postings");
    Run_Action(Year_Conn, [&] {
        Post_Settlement_Deductions(Year_Conn, receipt, false);
        Post_Settlement_Deductions(Year_Conn, payment, false);
    });
    Expect_Balances({{Kasar, 0}, {Tds, 0}, {Customer, 0}, {Supplier, 0}}, "after both were taken back");

    // A settlement of no entry type has no postings; without a discount
    // ledger only the party moves.
    Run_Action(Year_Conn, [&] { Post_Settlement_Deductions(Year_Conn, {Settled("B3", "P", 1, 10, 5, Customer, "")}, true); });
    Expect_Balances({{Kasar, 0}, {Tds, 0}, {Customer, 0}}, "for a settlement of no entry type");
    // With this id the discount of 10 reaches no ledger, yet the party still moves by the full 15
    // and TDS by its 5.
    Kapat_Ledger_Id = 99;
    Run_Action(Year_Conn, [&] { Post_Settlement_Deductions(Year_Conn, receipt, true); });
    Expect_Balances({{Kasar, 0}, {Tds, 5}, {Customer, -15}}, "without a discount ledger");
}

TEST_F(Bill_File, RemovingALinesSettlementsStartsFromTheBillAsStoredNow)
{
    Add_Bill("19S0000001", "S-1", Customer, 1000, 0, "2019-10-01", 300);
    Add_Settlement("19A0000500", "19A0000500001", "19S0000001", "S-1", "P", 300, 0, 0, Customer, "C");
    // Another workstation settles 100 more of the bill meanwhile.
    auto other = Other_Workstation();
    other->exec("update a_mast set rec_amt = rec_amt + 100 where autotrno = '19S0000001'");
    // The bill now stands at 300 + 100 = 400, and taking back the line's 300 must leave 100.
    // Writing back a figure worked out from the earlier 300 would give 0 and lose the other
    // workstation's amount.
    Run_Action(Year_Conn, [&] { Remove_BMaster_Rec(Year_Conn, "19A0000500001"); });
    EXPECT_DOUBLE_EQ(Received("19S0000001"), 100);
    EXPECT_EQ(Count("b_mast"), 0);
}

TEST_F(Bill_File, RemovingSettlementsTakesEachBackAgainstThePartyItWasPostedTo)
{
    // A payment line settled a purchase bill with discount 50 and TDS 20;
    // the line's party has since been changed on screen.
    Add_Bill("19P0000001", "P-7", Supplier, 5000, 1, "2019-10-01", 1070);
    Add_Settlement("19B0000500", "19B0000500001", "19P0000001", "P-7", "P", 1000, 50, 20, Supplier, "D");
    Run_Action(Year_Conn, [&] {
        // The settlements are read back from b_mast by line key, so the party and entry type
        // posted are the stored ones. The bill was set up at 1070 because its weight is 1000 + 50
        // + 20.
        Post_Settlement_Deductions(Year_Conn, Line_Settlements(Year_Conn, "19B0000500001"), true);
    });
    Expect_Balances({{Kasar, -50}, {Tds, -20}, {Supplier, 70}}, "as confirmed");
    Run_Action(Year_Conn, [&] { Remove_BMaster_Rec(Year_Conn, "19B0000500001"); });
    // The removal is given only the line key, so the party to reverse comes from the stored row.
    // The customer is checked too, as a reversal against the wrong party would show up there.
    Expect_Balances({{Kasar, 0}, {Tds, 0}, {Supplier, 0}, {Customer, 0}}, "after the removal");
    EXPECT_DOUBLE_EQ(Received("19P0000001"), 0);
}

TEST_F(Bill_File, ABillVoucherLineKeepsOneBillUnderItsKey)
{
    const Keyed k = Start("PB");
    // The first line's key is the voucher key followed by 001, and the bill is stored under that
    // same key.
    const QString line = k.key + "001";
    Save("ADD", k.id, Header("PB", "SALES", "25000.00", k.number.number, "05/05/2019"),
         Bill_Lines({{"1045", "25000", "C"}}, k.key));
    ASSERT_EQ(Count("a_mast"), 1);
    EXPECT_EQ(Year_Value("select bill_no from a_mast where autotrno='" + line + "'").toString(), "1045");
    EXPECT_DOUBLE_EQ(Year_Value("select bill_amt from a_mast where autotrno='" + line + "'").toDouble(), 25000);
    EXPECT_EQ(Year_Value("select purcflag from a_mast where autotrno='" + line + "'").toInt(), 1);
    EXPECT_EQ(Year_Value("select party from a_mast where autotrno='" + line + "'").toInt(), Supplier);
    EXPECT_EQ(Year_Value("select bill_date from a_mast where autotrno='" + line + "'").toDate(), QDate(2019, 5, 5));
    EXPECT_DOUBLE_EQ(Received(line), 0);

    // Something has been paid on it; the edit renumbers the bill and lowers it.
    Year_Conn.exec("update a_mast set rec_amt = 4000");
    Begin_Voucher_Edit(Year_Conn, k.id);
    Save("EDIT", k.id, Header("PB", "SALES", "24000.00", k.number.number, "06/05/2019"),
         Bill_Lines({{"1045-A", "24000", "C"}}, k.key));
    ASSERT_EQ(Count("a_mast"), 1);
    EXPECT_EQ(Year_Value("select bill_no from a_mast where autotrno='" + line + "'").toString(), "1045-A");
    EXPECT_DOUBLE_EQ(Year_Value("select bill_amt from a_mast where autotrno='" + line + "'").toDouble(), 24000);
    // The new number and amount replace the old ones under the same key while the 4000 already
    // received survives. An edit that deleted and re-created the bill would reset it to 0.
    EXPECT_DOUBLE_EQ(Received(line), 4000);
}

TEST_F(Bill_File, EachBillVoucherLineBecomesABillOfItsSide)
{
    // PB and SB fix the flag whatever the side. MJ takes it from the side, C giving a purchase and
    // D a sale, and the side is case-sensitive: c gives no bill.
    struct Case {
        const char *type;
        const char *side;
        int purchase; // -1: no bill
    } cases[] = {{"PB", "C", 1}, {"PB", "D", 1}, {"SB", "C", 0}, {"SB", "D", 0}, {"MJ", "C", 1},
                 {"MJ", "D", 0}, {"MJ", "c", -1}, {"BR", "C", -1}, {"DN", "D", -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.side);
        EXPECT_EQ(Voucher_Bill_Purchase_Flag(c.type, c.side), c.purchase);
    }
    // Three bill lines of a journal give three bills; a line not marked
    // bill-wise gives none.
    const Keyed k = Start("MJ");
    // J-2 has a lower-case y and still becomes a bill, unlike the lower-case side above. J-4 is on
    // the cash ledger, so type, side and pay mode decide, not the kind of account.
    Save("ADD", k.id, Header("MJ", "JV A/C", "300.00", k.number.number, "05/05/2019"),
         Bill_Lines({{"J-1", "100", "D", "Y", "CUST"}, {"J-2", "150", "C", "y", "SUPP"}, {"J-3", "50", "C", "N", "SUPP"},
                     {"J-4", "200", "D", "Y", "CASH"}},
                    k.key));
    EXPECT_EQ(Year_Value("select group_concat(concat(bill_no, ':', purcflag) order by autotrno) from a_mast").toString(),
              "J-1:0,J-2:1,J-4:0");
}

TEST_F(Bill_File, ABillOthersHaveSettledStaysWithItsVoucherLine)
{
    const Keyed k = Start("PB");
    const QString bill = k.key + "001";
    Save("ADD", k.id, Header("PB", "SALES", "700.00", k.number.number, "05/05/2019"),
         Bill_Lines({{"1045", "500", "C"}, {"1046", "200", "C"}}, k.key));
    // A payment settles the first bill.
    Add_Settlement("19B0000900", "19B0000900001", bill, "1045", "P", 500, 0, 0, Supplier, "D");
    Year_Conn.exec("update a_mast set rec_amt = 500 where autotrno = '" + bill + "'");

    // Deleting the voucher is refused and changes nothing.
    const double sales = Balance(Sales);
    // The voucher's flag is taken before the deletion is tried and released after the refusal, so
    // that the edit below can begin.
    ASSERT_TRUE(Take_Voucher_Flag(Year_Conn, k.id));
    EXPECT_EQ(Delete_Voucher(Year_Conn, k.id).refused, Voucher_Refused::Bill_Settled);
    Release_Voucher_Flag(Year_Conn, k.id);
    EXPECT_EQ(Count("mast_trm"), 2);
    EXPECT_EQ(Count("a_mast"), 2);
    EXPECT_DOUBLE_EQ(Balance(Sales), sales);

    // An edit that drops that line, or makes it no bill, is refused as a whole.
    Begin_Voucher_Edit(Year_Conn, k.id);
    XArray second = Bill_Lines({{"1046", "200", "C"}}, k.key);
    second.setValue(0, Col_Key, k.key + "002");
    for (const XArray &lines : {second, Bill_Lines({{"1045", "500", "C", "N"}}, k.key)}) {
        EXPECT_THROW(Save("EDIT", k.id, Header("PB", "SALES", "200.00", k.number.number, "05/05/2019"), lines), Bill_In_Use);
        EXPECT_EQ(Count("a_mast"), 2);
        EXPECT_DOUBLE_EQ(Received(bill), 500);
    }
    // Dropping the other line removes its bill.
    XArray kept = Bill_Lines({{"1045", "500", "C"}}, k.key);
    // The edit begun before the two refused saves is still open, so this save needs no new start.
    Save("EDIT", k.id, Header("PB", "SALES", "500.00", k.number.number, "05/05/2019"), kept);
    EXPECT_EQ(Year_Value("select group_concat(bill_no) from a_mast").toString(), "1045");

    // Once the payment is gone the voucher goes, its bill with it.
    Year_Conn.exec("delete from b_mast");
    ASSERT_TRUE(Take_Voucher_Flag(Year_Conn, k.id));
    EXPECT_EQ(Delete_Voucher(Year_Conn, k.id).refused, Voucher_Refused::None);
    EXPECT_EQ(Count("a_mast"), 0);
}

TEST_F(Bill_File, SettlementsOfALineThatIsGoneAreTakenOutAtTheSave)
{
    Add_Bill("19S0000001", "S-1", Customer, 1000, 0);
    const Keyed k = Start("BR");
    const XArray lines = Lines({{"CUST", "600", "C"}, {"P1", "400", "C"}}, k.key);
    // The first line settles 600 of the bill with a discount of 10.
    XArray rows;
    rows.redim(1, Bill_Columns);
    // Every column is filled with empty text first, then the five that matter are set.
    for (int c = 0; c < Bill_Columns; ++c)
        rows.setValue(0, c, QString());
    rows.setValue(0, Bill_Kind, "P");
    rows.setValue(0, Bill_Number, "S-1");
    rows.setValue(0, Bill_Amount, "600");
    rows.setValue(0, Bill_Kasar, "10");
    rows.setValue(0, Bill_Key, "19S0000001");
    // The adjustment holds a pointer to rows, so rows must outlive its use. It is confirmed under
    // line key 001 before the voucher itself is saved, and the ADD save must leave that settlement
    // alone.
    Line_Adjustment a{k.key, "BR", k.key + "001", QDate(2019, 5, 5), Customer, QString(), &rows};
    Confirm_Line_Adjustment(Year_Conn, a);
    Save("ADD", k.id, Header("BR", "HDFC", "1000.00", k.number.number, "05/05/2019"), lines);
    EXPECT_DOUBLE_EQ(Received("19S0000001"), 610);
    EXPECT_DOUBLE_EQ(Journal_Amount("K05127"), 10);

    // The edit keeps only the second line: the first line's settlement,
    // its discount and its share of the journal go with it.
    Begin_Voucher_Edit(Year_Conn, k.id);
    XArray second = Lines({{"P1", "400", "C"}}, k.key);
    second.setValue(0, Col_Key, k.key + "002");
    Save("EDIT", k.id, Header("BR", "HDFC", "400.00", k.number.number, "05/05/2019"), second);
    EXPECT_EQ(Count("b_mast"), 0);
    EXPECT_DOUBLE_EQ(Received("19S0000001"), 0);
    EXPECT_DOUBLE_EQ(Journal_Amount("K05127"), 0);
    // The customer returns to 0 only if both the line's 600 and the discount of 10 posted at
    // confirming are reversed.
    Expect_Balances({{Bank, 5400}, {Customer, 0}, {Kasar, 0}, {Party1, -400}}, "after the edit");
}

} // namespace

// The reconciliation list, the balances and the saving of clearing marks,
// on the worked case of bank B001 and on the cases around it.

#include "bank_fixture.h"

#include <QStringList>

#include <thread>

namespace {

// Checks the way of clearing dates from the database into a working list and back. Make_Bank_Rec
// fills the list for one owner and bank, the tests date its rows, and Save_Bank_Marks writes the
// dates to voucher lines (mast_trm), headers (mast_tra) and opening entries (r_mast). The list
// belongs to its session, so it has to be built, dated and saved on the same connection. The
// figures recur: bank 12 opens at 10000, has a cleared receipt of 3000, an open payment of 2000,
// an open incoming transfer of 4000, and opening entries of 700 received (open) and 1500 paid
// (cleared).
class Reconciliation : public Bank_Fixture {
protected:
    void SetUp() override
    {
        Bank_Fixture::SetUp();
        Worked_Case();
    }

    // The user's dates in the list, as the entries grid leaves them.
    static void Set_List_Date(const QString &key, const QString &date, const QString &owner = Mine(),
                              db::Connection &conn = Year_Conn)
    {
        // This changes the working list alone; the vouchers stay as they are until Save_Bank_Marks
        // runs. An empty date becomes NULL, which stands for not cleared. The owner condition is
        // needed because one session's table can hold the lists of several owners.
        conn.exec("update " + Bank_Rec_Table() + " set bank_date = " + (date.isEmpty() ? QString("NULL") : "'" + date + "'")
                         + " where autotrno = '" + key + "' and " + Bank_Rec_Owner(owner));
    }

    // Gives one text per list row with the fields in a fixed order, so that a whole list can be
    // compared at once. An empty field leaves nothing between its two bars, and dates come out day
    // first.
    static QStringList Rows(const QString &owner = Mine(), db::Connection &conn = Year_Conn)
    {
        QStringList out;
        db::Recordset rs = List(owner, conn);
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            out << QStringList{rs.text("autotrno"), rs.text("typetra"), rs.text("debitamt"), rs.text("creditamt"),
                               rs.text("bank_date"), rs.text("op_flg"), rs.text("bank_bank"), rs.text("cheque_no"),
                               rs.text("Remark")}
                       .join('|');
        return out;
    }
};

TEST_F(Reconciliation, UnclearedListAndBalancesOfTheWorkedCase)
{
    // The uncleared list has no lower limit, so the from date stays null. The result is the number
    // of rows listed.
    EXPECT_EQ(Make_Bank_Rec(Year_Conn, Mine(), Recon_Mode::Uncleared, Bank, QDate(), QDate(2024, 4, 30)), 3);
    // Amounts stand as the listed bank sees them. The payment of 2000 is in the credit column; the
    // transfer is a BP as well, but its money comes in at bank 12, so its 4000 is in the debit
    // column and bank_bank holds -1.
    EXPECT_EQ(Rows(), (QStringList{"24B0000001001|BP||2000||0||000123|Shyam Saw Mill",
                                   "24B0000002001|BP|4000|||0|-1||Main Account",
                                   "24UB000002|BR|700|||1|||Opening 9002"}));
    const Uncleared_Balances b = Calculate_Uncleared_Balances(Year_Conn, Bank, QDate(2024, 4, 30));
    EXPECT_TRUE(b.bankFound);
    // The books: 10000 + 3000 - 2000 + 4000 = 15000. The opening entries are not added, as the
    // opening 10000 already contains them.
    EXPECT_DOUBLE_EQ(b.ourBal, 15000);
    // The bank: the opening entries' net, 700 - 1500 = -800, is taken out of 10000, which gives
    // 10800. What has cleared is then counted, 3000 in and 1500 out, which makes 12300.
    EXPECT_DOUBLE_EQ(b.bankBal, 12300);
    EXPECT_DOUBLE_EQ(b.opBal, 10000);
    // The book balance less the bank balance is the net of the rows listed.
    EXPECT_DOUBLE_EQ(b.ourBal - b.bankBal, -2000 + 4000 + 700);

    // An entry dated on the date is listed, one a day later is not.
    EXPECT_EQ(Make_Bank_Rec(Year_Conn, Mine(), Recon_Mode::Uncleared, Bank, QDate(), QDate(2024, 4, 10)), 2);
    // Each build replaces the owner's former list, so the counts do not add up from one call to
    // the next.
    EXPECT_EQ(Make_Bank_Rec(Year_Conn, Mine(), Recon_Mode::Uncleared, Bank, QDate(), QDate(2024, 4, 9)), 1);
    // The paying bank lists the transfer as its own payment.
    EXPECT_EQ(Make_Bank_Rec(Year_Conn, "ws-b", Recon_Mode::Uncleared, Other_Bank, QDate(), QDate(2024, 4, 30)), 1);
    // Both owners' lists were built on this one connection; the owner name alone keeps them apart.
    EXPECT_EQ(Rows("ws-b"), QStringList{"24B0000002001|BP||4000||0||000777|Main Account"});
}

TEST_F(Reconciliation, ClearingSaveMarksLinesHeadersAndTheReceivingSideOfATransfer)
{
    // The flag is set by hand so that the check further down can see the save release it.
    Year_Conn.exec("update Master set InEdit = 1 where autotrno = 12");
    Make_Bank_Rec(Year_Conn, Mine(), Recon_Mode::Uncleared, Bank, QDate(), QDate(2024, 4, 30));
    Set_List_Date("24B0000001001", "2024-04-11");
    Set_List_Date("24B0000002001", "2024-04-22");
    const Recon_Save_Result r = Save_Bank_Marks(Year_Conn, Mine(), Recon_Mode::Uncleared, Bank);
    // Dated list rows are counted, not updates: the payment's line and its header together make
    // one.
    EXPECT_EQ(r.written, 2);
    EXPECT_EQ(r.skipped, 0);
    EXPECT_EQ(Text("select concat(bank_flg,' ',bank_date) from mast_trm where mauto = '24B0000001001'"), "1 2024-04-11");
    EXPECT_EQ(Text("select concat(bank_flg,' ',bank_date) from mast_tra where autotrno = '24B0000001'"), "1 2024-04-11");
    // A transfer is one line with two pairs of marks. bankto_flg and bankto_date belong to the
    // receiving bank, bank_flg and bank_date to the paying one, so each bank clears its own side.
    EXPECT_EQ(Text("select concat(bankto_flg,' ',bankto_date) from mast_trm where mauto = '24B0000002001'"), "1 2024-04-22");
    // The paying bank's mark and header stay as they were.
    EXPECT_EQ(Text("select concat(bank_flg,' ',ifnull(bank_date,'-')) from mast_trm where mauto = '24B0000002001'"), "0 -");
    EXPECT_EQ(Text("select concat(bank_flg,' ',ifnull(bank_date,'-')) from mast_tra where autotrno = '24B0000002'"), "0 -");
    EXPECT_EQ(Text("select InEdit from Master where autotrno = 12"), "0");
    // The undated opening receipt is not touched.
    EXPECT_EQ(Text("select concat(bank_flg,' ',ifnull(bank_date,'-')) from r_mast where autotrno = '24UB000002'"), "0 -");

    // Bank 13 still has the transfer to clear on its own side.
    EXPECT_EQ(Make_Bank_Rec(Year_Conn, "ws-b", Recon_Mode::Uncleared, Other_Bank, QDate(), QDate(2024, 4, 30)), 1);
    // Reopened, bank 12 lists only the opening receipt and its bank balance has moved.
    EXPECT_EQ(Make_Bank_Rec(Year_Conn, Mine(), Recon_Mode::Uncleared, Bank, QDate(), QDate(2024, 4, 30)), 1);
    // The two rows just cleared move it from 12300 by -2000 and +4000.
    EXPECT_DOUBLE_EQ(Calculate_Uncleared_Balances(Year_Conn, Bank, QDate(2024, 4, 30)).bankBal, 14300);

    // The cleared window over April agrees with it.
    EXPECT_EQ(Make_Bank_Rec(Year_Conn, Mine(), Recon_Mode::Cleared, Bank, QDate(2024, 4, 1), QDate(2024, 4, 30)), 4);
    EXPECT_EQ(Rows(), (QStringList{"24A0000001001|BR|3000||08/04/2024|0||R-11|Advance for teak",
                                   "24B0000001001|BP||2000|11/04/2024|0||000123|Shyam Saw Mill",
                                   "24B0000002001|BP|4000||22/04/2024|0|-1|000777|Main Account",
                                   "24UB000001|BP||1500|03/04/2024|-1|||Opening 9001"}));
    const Cleared_Balances c = Calculate_Cleared_Balances(Year_Conn, Mine(), Bank, QDate(2024, 4, 1));
    // Nothing cleared before 1 April, so this is 10000 less the opening net of -800. The closing
    // balance adds the listed rows: 10800 + 3000 - 2000 + 4000 - 1500 = 14300, the same as the
    // uncleared window gives.
    EXPECT_DOUBLE_EQ(c.bankOpBal, 10800);
    EXPECT_DOUBLE_EQ(c.bankClBal, 14300);
    // From the day after the first clearings, those go into the opening balance.
    const Cleared_Balances later = Calculate_Cleared_Balances(Year_Conn, Mine(), Bank, QDate(2024, 4, 9));
    // The 1500 paid cleared on 3 April and the 3000 received on 8 April, both before the 9th,
    // which makes 12300. The list is still the one built from 1 April; only the opening balance is
    // compared.
    EXPECT_DOUBLE_EQ(later.bankOpBal, 10800 - 1500 + 3000);
}

TEST_F(Reconciliation, UnclearingSaveTakesBackEmptiedRowsAndKeepsChangedDates)
{
    Clear_Line("24B0000001001", QDate(2024, 4, 11));
    // Line and header hold separate marks, so both are set here for the save to take back.
    Year_Conn.exec("update mast_tra set bank_flg = 1, bank_date = '2024-04-11' where autotrno = '24B0000001'");
    Year_Conn.exec("update mast_trm set bankto_flg = 1, bankto_date = '2024-04-22' where mauto = '24B0000002001'");
    Make_Bank_Rec(Year_Conn, Mine(), Recon_Mode::Cleared, Bank, QDate(2024, 4, 1), QDate(2024, 4, 30));
    Set_List_Date("24B0000001001", "");
    Set_List_Date("24B0000002001", "");
    Set_List_Date("24A0000001001", "2024-04-09"); // a receipt's changed date is kept too
    Set_List_Date("24UB000001", "");
    const Recon_Save_Result r = Save_Bank_Marks(Year_Conn, Mine(), Recon_Mode::Cleared, Bank);
    // Three emptied rows and one with a new date: in the cleared window a row emptied to NULL is
    // written too, unlike in the uncleared one.
    EXPECT_EQ(r.written, 4);
    EXPECT_EQ(Text("select concat(bank_flg,' ',ifnull(bank_date,'-')) from mast_trm where mauto = '24B0000001001'"), "0 -");
    EXPECT_EQ(Text("select concat(bank_flg,' ',ifnull(bank_date,'-')) from mast_tra where autotrno = '24B0000001'"), "0 -");
    // Taken back at the receiving bank, a transfer gets -1 where the other rows get 0. Code that
    // reads bankto_flg must treat both as not cleared.
    EXPECT_EQ(Text("select concat(bankto_flg,' ',ifnull(bankto_date,'-')) from mast_trm where mauto = '24B0000002001'"), "-1 -");
    EXPECT_EQ(Text("select concat(bank_flg,' ',bank_date) from mast_trm where mauto = '24A0000001001'"), "1 2024-04-09");
    EXPECT_EQ(Text("select concat(bank_flg,' ',ifnull(bank_date,'-')) from r_mast where autotrno = '24UB000001'"), "0 -");
    // Taken back, the transfer is listed as uncleared at the receiving bank again.
    EXPECT_EQ(Make_Bank_Rec(Year_Conn, Mine(), Recon_Mode::Uncleared, Bank, QDate(), QDate(2024, 4, 30)), 4);
}

TEST_F(Reconciliation, AVoucherHeaderTakesTheDateOfItsLastDatedLineInListOrder)
{
    Add_Voucher("BP", "24B0000003", QDate(2024, 4, 12), Bank, 3, "Two cheques",
                {{"24B0000003001", Party_A, 100, "3", "000201"}, {"24B0000003002", Party_B, 200, "3", "000202"}});
    Make_Bank_Rec(Year_Conn, Mine(), Recon_Mode::Uncleared, Bank, QDate(), QDate(2024, 4, 30));
    Set_List_Date("24B0000003001", "2024-04-16");
    Set_List_Date("24B0000003002", "2024-04-14");
    Save_Bank_Marks(Year_Conn, Mine(), Recon_Mode::Uncleared, Bank);
    // The second line comes last in the list, so its 14 April wins over the later date, 16 April,
    // of the first.
    EXPECT_EQ(Text("select concat(bank_flg,' ',bank_date) from mast_tra where autotrno = '24B0000003'"), "1 2024-04-14");
    // Taking one line back in the cleared window empties the header's mark.
    Make_Bank_Rec(Year_Conn, Mine(), Recon_Mode::Cleared, Bank, QDate(2024, 4, 1), QDate(2024, 4, 30));
    Set_List_Date("24B0000003001", "");
    Save_Bank_Marks(Year_Conn, Mine(), Recon_Mode::Cleared, Bank);
    // The second line is still dated and comes later in the list, yet a single emptied line is
    // enough to unmark the header. As the next check shows, an unmarked header does not mean that
    // its lines are all open.
    EXPECT_EQ(Text("select concat(bank_flg,' ',ifnull(bank_date,'-')) from mast_tra where autotrno = '24B0000003'"), "0 -");
    EXPECT_EQ(Text("select concat(bank_flg,' ',bank_date) from mast_trm where mauto = '24B0000003002'"), "1 2024-04-14");
}

TEST_F(Reconciliation, APartlyClearedReceiptListsItsOtherLineUndatedAndCountsEachLineByItsOwnDate)
{
    Add_Voucher("BR", "24A0000002", QDate(2024, 4, 12), Bank, 2, "Two cheques",
                {{"24A0000002001", Party_A, 500, "R-21"}, {"24A0000002002", Party_B, 800, "R-22"}});
    Make_Bank_Rec(Year_Conn, Mine(), Recon_Mode::Uncleared, Bank, QDate(), QDate(2024, 4, 30));
    Set_List_Date("24A0000002001", "2024-04-15");
    Save_Bank_Marks(Year_Conn, Mine(), Recon_Mode::Uncleared, Bank);
    // The header is marked although only one of its two lines has cleared, so list and balance
    // must go by the lines. Going by the header, the bank balance below would be 13600 instead of
    // 12800, with the second cheque's 800 counted too.
    EXPECT_EQ(Text("select concat(bank_flg,' ',bank_date) from mast_tra where autotrno = '24A0000002'"), "1 2024-04-15");

    Make_Bank_Rec(Year_Conn, Mine(), Recon_Mode::Uncleared, Bank, QDate(), QDate(2024, 4, 30));
    db::Recordset rs = List();
    // An ASSERT, because the next check reads the row that this call moves to.
    ASSERT_TRUE(rs.find("autotrno = '24A0000002002'"));
    EXPECT_FALSE(rs.value("bank_date").isValid()) << "the other line arrives without the header's date";
    // Only the cleared line counts as cleared: 10000 + 500 + 3000 cleared,
    // -1500 opening payment cleared, less the opening net (700 - 1500).
    EXPECT_DOUBLE_EQ(Calculate_Uncleared_Balances(Year_Conn, Bank, QDate(2024, 4, 30)).bankBal,
                     10000 + 3000 + 500 - 1500 - (700 - 1500));
}

TEST_F(Reconciliation, FlagsReadAsNotClearedUnlessTheyHoldOne)
{
    // A line saved without a flag, and a transfer whose receiving mark is
    // still the table's 0, are both waiting to be cleared.
    Year_Conn.exec("update mast_trm set bank_flg = NULL where mauto = '24B0000001001'");
    Year_Conn.exec("update r_mast set bank_flg = NULL where autotrno = '24UB000002'");
    EXPECT_EQ(Make_Bank_Rec(Year_Conn, Mine(), Recon_Mode::Uncleared, Bank, QDate(), QDate(2024, 4, 30)), 3);
    Year_Conn.exec("update mast_trm set bankto_flg = -1 where mauto = '24B0000002001'");
    // -1 is the mark that taking a transfer back leaves, so the row must stay in the list and the
    // count at 3.
    EXPECT_EQ(Make_Bank_Rec(Year_Conn, Mine(), Recon_Mode::Uncleared, Bank, QDate(), QDate(2024, 4, 30)), 3);
    // A row left undated is not written, whatever empty mark it holds.
    Save_Bank_Marks(Year_Conn, Mine(), Recon_Mode::Uncleared, Bank);
    // A NULL arrives as an invalid value, so a save that turned the empty flag into 0 would fail
    // here.
    EXPECT_FALSE(Year_Conn.scalar("select bank_flg from mast_trm where mauto = '24B0000001001'").isValid());
    EXPECT_EQ(Text("select bankto_flg from mast_trm where mauto = '24B0000002001'"), "-1");
}

TEST_F(Reconciliation, AMarkChangedByAnotherWorkstationAfterTheListWasBuiltSurvivesAndIsCounted)
{
    Make_Bank_Rec(Year_Conn, Mine(), Recon_Mode::Uncleared, Bank, QDate(), QDate(2024, 4, 30));
    Set_List_Date("24B0000001001", "2024-04-11");
    Set_List_Date("24B0000002001", "2024-04-22");
    Set_List_Date("24UB000002", "2024-04-02");
    auto other = Other_Workstation();
    // Our list was built before this update, so it still holds the line as open, with our own date
    // of 11 April.
    other->exec("update mast_trm set bank_flg = 1, bank_date = '2024-04-13' where mauto = '24B0000001001'");
    const Recon_Save_Result r = Save_Bank_Marks(Year_Conn, Mine(), Recon_Mode::Uncleared, Bank);
    // The save writes a mark only if the line has not been marked in the meantime. The stored 13
    // April stays, and the one lost row does not stop the other two.
    EXPECT_EQ(r.skipped, 1);
    EXPECT_EQ(r.written, 2);
    // A date column read by itself comes out day first; inside concat, as in other tests, the
    // database turns it into text as year-month-day.
    EXPECT_EQ(Text("select bank_date from mast_trm where mauto = '24B0000001001'"), "13/04/2024");
    EXPECT_EQ(Text("select ifnull(bank_date,'-') from mast_tra where autotrno = '24B0000001'"), "-")
        << "a header whose line was not written keeps its mark";
    EXPECT_EQ(Text("select bankto_date from mast_trm where mauto = '24B0000002001'"), "22/04/2024");
    EXPECT_EQ(Text("select bank_date from r_mast where autotrno = '24UB000002'"), "02/04/2024");
}

TEST_F(Reconciliation, AFailureMidSaveWritesNothingAndKeepsTheFlag)
{
    Year_Conn.exec("update Master set InEdit = 1 where autotrno = 12");
    Make_Bank_Rec(Year_Conn, Mine(), Recon_Mode::Uncleared, Bank, QDate(), QDate(2024, 4, 30));
    Set_List_Date("24B0000001001", "2024-04-11");
    Set_List_Date("24B0000002001", "2024-04-22");
    // The opening entry has to be dated as well: undated rows are not written, so r_mast would not
    // be updated and the trigger would not fire.
    Set_List_Date("24UB000002", "2024-04-02");
    // The opening entries are written after the voucher lines; refusing them
    // fails the save half-way.
    Year_Conn.exec("CREATE TRIGGER refuse_marks BEFORE UPDATE ON r_mast FOR EACH ROW "
                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'marks refused'");
    EXPECT_THROW(Save_Bank_Marks(Year_Conn, Mine(), Recon_Mode::Uncleared, Bank), db::DbError);
    // The trigger has to go before the second save, which updates r_mast again. In MySQL this
    // statement also commits, so marks that the failed save had left pending would show up in the
    // checks below.
    Year_Conn.exec("DROP TRIGGER refuse_marks");
    EXPECT_EQ(Text("select concat(bank_flg,' ',ifnull(bank_date,'-')) from mast_trm where mauto = '24B0000001001'"), "0 -");
    EXPECT_EQ(Text("select ifnull(bankto_date,'-') from mast_trm where mauto = '24B0000002001'"), "-");
    // The flag goes back only together with the marks, so after a failure the bank stays reserved
    // for the next try.
    EXPECT_EQ(Text("select InEdit from Master where autotrno = 12"), "1");
    // The list keeps the user's dates for the next try.
    EXPECT_EQ(Rows().at(0).section('|', 4, 4), "11/04/2024");
    // All 3 rows are written now, which also shows that none of them was left marked by the failed
    // try.
    EXPECT_EQ(Save_Bank_Marks(Year_Conn, Mine(), Recon_Mode::Uncleared, Bank).written, 3);
}

TEST_F(Reconciliation, TwoWorkstationsReconcilingTwoBanksKeepTheirOwnLists)
{
    auto other = Other_Workstation();
    // Both build at once, each on its own connection.
    std::thread a(Guarded([&] {
        // Several rounds make it likelier that the two builds overlap. Each round replaces the one
        // before, so the lists still end with 3 rows and 1 row.
        for (int i = 0; i < 5; ++i)
            Make_Bank_Rec(Year_Conn, Mine(), Recon_Mode::Uncleared, Bank, QDate(), QDate(2024, 4, 30));
    }));
    std::thread b(Guarded([&] {
        for (int i = 0; i < 5; ++i)
            Make_Bank_Rec(*other, "ws-b", Recon_Mode::Uncleared, Other_Bank, QDate(), QDate(2024, 4, 30));
    }));
    a.join();
    b.join();
    EXPECT_TRUE(Thread_Errors().isEmpty()) << Thread_Errors().join(" | ").toStdString();
    Thread_Errors().clear();
    EXPECT_EQ(Rows().size(), 3);
    EXPECT_EQ(Rows("ws-b", *other).size(), 1);
    EXPECT_TRUE(Rows("ws-b").isEmpty()) << "each list is its session's own";
    // A save and a clearing of the list touch only their owner's rows.
    Set_List_Date("24B0000002001", "2024-04-25", "ws-b", *other);
    // At bank 13 the transfer is its own payment, so the save writes bank_flg and bank_date and
    // leaves the receiving side's bankto_date empty, as the last two checks show.
    EXPECT_EQ(Save_Bank_Marks(*other, "ws-b", Recon_Mode::Uncleared, Other_Bank).written, 1);
    Clear_Bank_Rec(*other, "ws-b");
    EXPECT_EQ(Rows().size(), 3);
    EXPECT_EQ(Text("select concat(bank_flg,' ',bank_date) from mast_trm where mauto = '24B0000002001'"), "1 2024-04-25");
    EXPECT_EQ(Text("select ifnull(bankto_date,'-') from mast_trm where mauto = '24B0000002001'"), "-");
}

TEST_F(Reconciliation, BalancesOfABankWithoutEntriesAndOfEmptyAmounts)
{
    Add_Ledger(14, "B003", "Idle Bank", "B", -2500);
    const Uncleared_Balances u = Calculate_Uncleared_Balances(Year_Conn, 14, QDate(2024, 4, 30));
    // Without entries nothing separates books and bank, so all the balances equal the opening
    // -2500, sign included.
    EXPECT_DOUBLE_EQ(u.ourBal, -2500);
    EXPECT_DOUBLE_EQ(u.bankBal, -2500);
    Make_Bank_Rec(Year_Conn, Mine(), Recon_Mode::Cleared, 14, QDate(2024, 4, 1), QDate(2024, 4, 30));
    const Cleared_Balances c = Calculate_Cleared_Balances(Year_Conn, Mine(), 14, QDate(2024, 4, 1));
    EXPECT_DOUBLE_EQ(c.bankOpBal, -2500);
    EXPECT_DOUBLE_EQ(c.bankClBal, -2500);
    // A bank the ledgers no longer hold counts from 0.
    EXPECT_FALSE(Calculate_Uncleared_Balances(Year_Conn, 99, QDate(2024, 4, 30)).bankFound);

    // An empty amount counts 0 in both windows.
    Year_Conn.exec("update mast_trm set amount = NULL where mauto = '24A0000001001'");
    Make_Bank_Rec(Year_Conn, Mine(), Recon_Mode::Cleared, Bank, QDate(2024, 4, 1), QDate(2024, 4, 30));
    // The receipt's 3000 drops out and only the cleared payment of 1500 is left: 10800 - 1500 =
    // 9300. A NULL must not make the whole sum NULL.
    EXPECT_DOUBLE_EQ(Calculate_Cleared_Balances(Year_Conn, Mine(), Bank, QDate(2024, 4, 1)).bankClBal, 10800 - 1500);
    EXPECT_DOUBLE_EQ(Bank_Row_Amount(QVariant(), QVariant()), 0);
    // The amount is debit less credit, with an empty side as 0, so money going out is negative.
    EXPECT_DOUBLE_EQ(Bank_Row_Amount(0.0, 500.0), -500);
    EXPECT_DOUBLE_EQ(Bank_Row_Amount(700.0, QVariant()), 700);
}

TEST_F(Reconciliation, TheBanksFlagIsTakenOnceAndOnlyForABankThatExists)
{
    auto other = Other_Workstation();
    // Missing is told apart from Held, so that a ledger that is not there does not look like a
    // bank in use elsewhere.
    EXPECT_EQ(Take_Bank_Flag(Year_Conn, 99), Bank_Flag::Missing);
    EXPECT_EQ(Take_Bank_Flag(Year_Conn, Bank), Bank_Flag::Taken);
    // A refused call leaves the flag with its holder. The other workstation gets it only by asking
    // again after the release.
    EXPECT_EQ(Take_Bank_Flag(*other, Bank), Bank_Flag::Held);
    Release_Bank_Flag(Year_Conn, Bank);
    EXPECT_EQ(Take_Bank_Flag(*other, Bank), Bank_Flag::Taken);
    EXPECT_EQ(Get_Party_Name(Year_Conn, "12"), "Main Account");
    // An unknown number gives an empty name and no error.
    EXPECT_EQ(Get_Party_Name(Year_Conn, "99"), "");
}

} // namespace

// The opening uncleared bank entries without their window: balance texts,
// keys, the per-bank lock, the duplicate rule, the guard on cleared rows,
// the stamps and the clean-up.

#include "bank_fixture.h"

#include "bank/openingentries.h"

#include <QSet>

#include <thread>

namespace {

// Checks how a bank's opening entries are kept in r_mast: how rows get their keys, which
// workstation may load a bank, when a number counts as a duplicate and when a row may be deleted.
// SetUp adds two banks and a party; the tests on this fixture work through Year_Conn, with a
// second connection playing the other workstation where two compete. The Opening_Texts tests stand
// outside the fixture because they check values computed from their arguments alone. Plain SQL in
// the tests refers to Bank and Other_Bank by their ledger numbers, 12 and 13.
class Opening_Entries : public Bank_Fixture {
protected:
    void SetUp() override
    {
        Bank_Fixture::SetUp();
        Add_Ledger(Bank, "B001", "Main Account", "B", 1500);
        Add_Ledger(Other_Bank, "B002", "Second Bank", "B", -250.5);
        Add_Ledger(Party_A, "P001", "Ram Traders", "O");
    }
    // One fixed moment, so that stamps can be compared to the second. Two threads may call this at
    // once, which is fine for the first call too: C++ initialises a local static only once, even
    // under threads.
    static const QDateTime &Now()
    {
        static const QDateTime t(QDate(2024, 5, 17), QTime(14, 3, 9));
        return t;
    }
};

TEST(Opening_Texts, BalancesSpeakFromTheBanksSide)
{
    struct Case {
        double value;
        const char *text;
    };
    // A positive balance reads Cr, a negative one Dr with its sign dropped, and zero reads 0.00
    // without a side. Trailing zeros go, and 0.1 + 0.2, which a double holds slightly above 0.3,
    // must still read 0.3.
    const Case cases[] = {{0, "0.00"}, {1500, "1500 Cr"}, {-250.5, "250.5 Dr"}, {1234.5, "1234.5 Cr"}, {0.1 + 0.2, "0.3 Cr"}};
    for (const Case &c : cases)
        EXPECT_EQ(Bank_Side_Text(c.value), c.text) << c.value;

    // Receipts come off the opening balance and payments go back on: 1000 - 200 + 50 = 850.
    EXPECT_EQ(Bank_Side_Text(Opening_Entries_Balance(1000, {{"BR", 200}, {"BP", 50}})), "850 Cr");
    EXPECT_EQ(Bank_Side_Text(Opening_Entries_Balance(0, {{"BR", 300}})), "300 Dr");
    EXPECT_EQ(Bank_Side_Text(Opening_Entries_Balance(100, {{"BR", 150}, {"BP", 50}})), "0.00");
    EXPECT_EQ(Opening_Entries_Balance(100, {{"", 999}, {" ", 5}}), 100) << "an entry without a type counts nothing";
    EXPECT_EQ(Stamp_Time(QDateTime(QDate(2024, 5, 17), QTime(14, 3, 9))), "2024/05/17 14:03:09");
}

TEST(Opening_Texts, ARowIsOpenUntilItsOwnSideIsCleared)
{
    const QVariant null;
    struct Case {
        QVariant bankFlag, bankToBank, bankToFlag;
        bool open;
    };
    // With bankToBank 1 only bankToFlag decides, so {1, 1, 0} is open although bankFlag is 1.
    // Otherwise only bankFlag decides, so {0, 0, 1} is open too. NULL and -1 count as not cleared.
    const Case cases[] = {
        {0, 0, 0, true},   {1, 0, 0, false},       {null, null, null, true}, {0, 0, 1, true},
        {1, 1, 0, true},   {1, 1, 1, false},       {0, 1, -1, true},         {1, 1, null, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Can_Change_Row(c.bankFlag, c.bankToBank, c.bankToFlag), c.open)
            << c.bankFlag.toString().toStdString() << " " << c.bankToBank.toString().toStdString() << " "
            << c.bankToFlag.toString().toStdString();
}

TEST_F(Opening_Entries, KeysFollowTheGreatestNumberInUseWhateverItsYear)
{
    EXPECT_EQ(Next_Opening_Bank_Key(Year_Conn, "24"), "24UB000001");
    // Number 40 has the prefix 23 and belongs to the other bank, yet the next key for 24 is 41:
    // years and banks share one running number.
    Add_Opening("23UB000040", "BR", Other_Bank, Party_A, QDate(2023, 3, 1), "1", 10);
    EXPECT_EQ(Next_Opening_Bank_Key(Year_Conn, "24"), "24UB000041");
    Year_Conn.exec("delete from r_mast");
    Add_Opening("24UB000009", "BR", Bank, Party_A, QDate(2024, 3, 1), "1", 10);
    EXPECT_EQ(Next_Opening_Bank_Key(Year_Conn, "24"), "24UB000010");
    // Added, each with its stamp and the marks of a new row.
    const QString key = Add_Opening_Row(Year_Conn, Bank, "24", 7, Now(), false);
    EXPECT_EQ(key, "24UB000010");
    // A new row has no TR_Date, and concat gives NULL as soon as one part is NULL, hence the
    // ifnull.
    EXPECT_EQ(Text("select concat(Code,'|',Amount,'|',bank_flg,bankto_bank,bankTo_flg,'|',Op_Flag,'|',Editing,'|',AddUser,'|',"
                   "date_format(AddDatetime,'%Y/%m/%d %H:%i:%s'),'|',ifnull(TR_Date,'-')) from r_mast where Autotrno = '24UB000010'"),
              "12|0|000|1|0|7|2024/05/17 14:03:09|-");
    Stamp_Opening_Row(Year_Conn, key, 9, Now().addSecs(60), false);
    EXPECT_EQ(Text("select concat(EditUser,' ',date_format(EditDateTime,'%Y/%m/%d %H:%i:%s')) from r_mast where Autotrno = '24UB000010'"),
              "9 2024/05/17 14:04:09");
    // The database itself refuses a key twice.
    EXPECT_THROW(Year_Conn.exec("insert into r_mast (Autotrno, Op_Flag) values ('24UB000010', 1)"), db::DbError);
}

TEST_F(Opening_Entries, TwoWorkstationsAddingAtOnceGetDistinctKeys)
{
    auto other = Other_Workstation();
    QStringList mine, theirs;
    // Each thread has its own connection, so the two compete in the database as real workstations
    // do.
    std::thread a(Guarded([&] {
        for (int i = 0; i < 25; ++i)
            mine << Add_Opening_Row(Year_Conn, Bank, "24", 7, Now(), false);
    }));
    std::thread b(Guarded([&] {
        for (int i = 0; i < 25; ++i)
            theirs << Add_Opening_Row(*other, Other_Bank, "24", 8, Now(), false);
    }));
    a.join();
    b.join();
    EXPECT_TRUE(Thread_Errors().isEmpty()) << Thread_Errors().join(" | ").toStdString();
    Thread_Errors().clear();
    QSet<QString> keys(mine.cbegin(), mine.cend());
    keys.unite(QSet<QString>(theirs.cbegin(), theirs.cend()));
    EXPECT_EQ(keys.size(), 50);
    EXPECT_EQ(Year_Conn.scalar("select count(distinct Autotrno) from r_mast").toInt(), 50);
    // Fifty additions to an empty table end at 50, so no number was skipped either.
    EXPECT_EQ(Text("select max(Autotrno) from r_mast"), "24UB000050");
}

TEST_F(Opening_Entries, TheBanksLockIsTakenInOneStepAlsoForABankWithoutRows)
{
    Add_Opening("24UB000001", "BR", Bank, Party_A, QDate(2024, 3, 1), "101", 10);
    auto other = Other_Workstation();
    EXPECT_EQ(Take_Opening_Bank(Year_Conn, Bank, "24", 7, Now()), Opening_Lock::Taken);
    EXPECT_EQ(Take_Opening_Bank(*other, Bank, "24", 8, Now()), Opening_Lock::Held);
    Release_Opening_Bank(Year_Conn, Bank);
    EXPECT_EQ(Take_Opening_Bank(*other, Bank, "24", 8, Now()), Opening_Lock::Taken);
    Release_Opening_Bank(*other, Bank);

    // Two workstations loading a bank without rows at once: one gets its
    // first row and its lock, the other is refused.
    Opening_Lock first = Opening_Lock::Held, second = Opening_Lock::Held;
    QString firstKey, secondKey;
    std::thread a(Guarded([&] { first = Take_Opening_Bank(Year_Conn, Other_Bank, "24", 7, Now(), &firstKey); }));
    std::thread b(Guarded([&] { second = Take_Opening_Bank(*other, Other_Bank, "24", 8, Now(), &secondKey); }));
    a.join();
    b.join();
    EXPECT_TRUE(Thread_Errors().isEmpty()) << Thread_Errors().join(" | ").toStdString();
    Thread_Errors().clear();
    // Both variables start as Held, so a run in which neither call got the lock fails here too.
    EXPECT_NE(first, second);
    EXPECT_EQ(Year_Conn.scalar("select count(*) from r_mast where Code = 13").toInt(), 1);
    EXPECT_EQ(Year_Conn.scalar("select Editing from r_mast where Code = 13").toInt(), 1);
    // Each bool counts as 0 or 1; a sum of 1 means that just one caller was handed the key of a
    // first row.
    EXPECT_EQ(firstKey.isEmpty() + secondKey.isEmpty(), 1);
}

TEST_F(Opening_Entries, NumbersRepeatOnlyUnderAnotherTypeOrBankAndTheCleanUpKeepsOtherBanks)
{
    Add_Opening("24UB000001", "BR", Bank, Party_A, QDate(2024, 3, 1), "101", 10);
    // The last argument is the key of the row being typed, which the search leaves out. That row
    // need not be stored yet, as here.
    EXPECT_TRUE(ChkDuplicateTr(Year_Conn, Bank, "BR", "101", "24UB000002"));
    EXPECT_FALSE(ChkDuplicateTr(Year_Conn, Bank, "BR", "101", "24UB000001")) << "the row itself";
    EXPECT_FALSE(ChkDuplicateTr(Year_Conn, Bank, "BP", "101", "24UB000002"));
    EXPECT_FALSE(ChkDuplicateTr(Year_Conn, Other_Bank, "BR", "101", "24UB000002"));
    EXPECT_FALSE(ChkDuplicateTr(Year_Conn, Bank, "", "101", "24UB000002")) << "a new row has no type yet";
    EXPECT_FALSE(ChkDuplicateTr(Year_Conn, Bank, "BR", "10'1", "24UB000002")) << "a quote is only text";

    // Rows added this way have no TR_Date, and that is what the clean-up goes by. 24UB000001 is
    // dated, so it survives for the checks below.
    Add_Opening_Row(Year_Conn, Bank, "24", 7, Now(), false);
    Add_Opening_Row(Year_Conn, Other_Bank, "24", 7, Now(), false);
    Delete_Undated_Rows(Year_Conn, Bank);
    EXPECT_EQ(Year_Conn.scalar("select count(*) from r_mast where TR_Date is null and Code = 12").toInt(), 0);
    EXPECT_EQ(Year_Conn.scalar("select count(*) from r_mast where TR_Date is null and Code = 13").toInt(), 1);

    // A row the bank cleared meanwhile is not deleted.
    Year_Conn.exec("update r_mast set bank_flg = 1 where Autotrno = '24UB000001'");
    // The refusal comes back as false and not as an exception, so a caller has to look at the
    // result.
    EXPECT_FALSE(Delete_Opening_Row(Year_Conn, Bank, "24UB000001"));
    Year_Conn.exec("update r_mast set bank_flg = 0 where Autotrno = '24UB000001'");
    EXPECT_TRUE(Delete_Opening_Row(Year_Conn, Bank, "24UB000001"));
}

} // namespace

// The voucher window's ledgers read one by one by their code or id: each
// answers as a search of the whole ledger master did, and each is sent to
// the server once until forgotten.
#include "vouchers/voucherreads.h"

#include "core/sqlhelpers.h"

#include "vouchers_fixture.h"

namespace {

class Ledgers_By_Key : public Vouchers_Fixture {};

TEST_F(Ledgers_By_Key, EachCodeFindsTheLedgerASearchOfTheWholeMasterFound)
{
    // Codes the server takes for one another: letters' case, trailing
    // blanks, accents; a code two ledgers share; a quote; none at all.
    Year_Conn.exec(QString::fromUtf8("INSERT INTO Master (Autotrno, AC_Code, AC_NAME) VALUES (20, 'dup', 'Second By Code'),"
                                     " (21, 'DUP', 'Third By Code'), (19, 'Dup', 'First By Code'), (22, 'SP ', 'Trailing Blank'),"
                                     " (23, 'CAFE', 'Plain'), (24, 'CAFÉ', 'Accented'), (25, 'O''NEIL', 'Quoted'),"
                                     " (26, '', 'No Code'), (27, NULL, 'Null Code')"));
    db::Recordset whole = Year_Conn.execute("select * from Master ");
    Keyed_Ledgers ledgers(Year_Conn);
    const char *const codes[] = {"P1", "p1", "P1 ", " P1", "DUP", "dup", "SP", "SP ", "CAFE", "CAFÉ", "café",
                                 "O'NEIL", "o'neil", "", "NONE", "JV A/C"};
    for (const char *code : codes) {
        const QString asked = QString::fromUtf8(code);
        const QString expected = Get_Autotrno_By_Code(whole, asked);
        EXPECT_EQ(ledgers.Id_Of(asked), expected) << code;
        const db::Recordset byCode = ledgers.By_Code(asked);
        EXPECT_EQ(byCode.eof(), expected.isEmpty()) << code;
        if (!expected.isEmpty()) {
            whole.moveFirst();
            ASSERT_TRUE(whole.find("autotrno = " + expected));
            EXPECT_EQ(byCode.text("AC_NAME"), whole.text("AC_NAME")) << code;
            EXPECT_EQ(ledgers.By_Id(expected.toLongLong()).text("AC_CODE"), whole.text("AC_CODE")) << code;
        }
    }
    EXPECT_EQ(ledgers.Id_Of("dup"), "19");
    EXPECT_TRUE(ledgers.By_Id(99).eof());
}

TEST_F(Ledgers_By_Key, ALedgerIsReadOnceUntilForgottenAndAMissIsAskedAgain)
{
    Keyed_Ledgers ledgers(Year_Conn);
    EXPECT_EQ(ledgers.Id_Of("P1"), "2");
    EXPECT_DOUBLE_EQ(ledgers.Balance_Of(Bank).value("cl_bal").toDouble(), 5000);
    EXPECT_TRUE(ledgers.More_Than_Two());
    const int sent = ledgers.Reads();
    EXPECT_EQ(ledgers.Id_Of("p1"), "2");
    EXPECT_EQ(ledgers.By_Code("P1").text("AC_NAME"), "Party One");
    EXPECT_DOUBLE_EQ(ledgers.Balance_Of(Bank).value("cl_bal").toDouble(), 5000);
    EXPECT_TRUE(ledgers.Any());
    EXPECT_EQ(ledgers.Reads(), sent);

    // What changes meanwhile is seen once forgotten; a ledger made meanwhile at once.
    Year_Conn.exec("UPDATE Master SET AC_NAME = 'Party One Renamed', CL_BAL = 7000 WHERE Autotrno IN (1, 2)");
    EXPECT_TRUE(ledgers.By_Code("NEW").eof());
    Ledger(40, "NEW", "New Party", "R", 250);
    EXPECT_EQ(ledgers.Id_Of("NEW"), "40");
    EXPECT_EQ(ledgers.By_Code("P1").text("AC_NAME"), "Party One");
    EXPECT_DOUBLE_EQ(ledgers.Balance_Of(Bank).value("cl_bal").toDouble(), 5000);
    ledgers.Forget_Balances();
    EXPECT_DOUBLE_EQ(ledgers.Balance_Of(Bank).value("cl_bal").toDouble(), 7000);
    EXPECT_EQ(ledgers.By_Code("P1").text("AC_NAME"), "Party One");
    ledgers.Forget();
    EXPECT_EQ(ledgers.By_Code("P1").text("AC_NAME"), "Party One Renamed");
}

TEST_F(Ledgers_By_Key, TheCountOfLedgersIsReadUpToThree)
{
    struct Case {
        int ledgers;
        bool any, moreThanTwo;
    } cases[] = {{6, true, true}, {3, true, true}, {2, true, false}, {1, true, false}, {0, false, false}}; // fewer each time
    for (const Case &c : cases) {
        Year_Conn.exec("DELETE FROM Master WHERE Autotrno > " + QString::number(c.ledgers));
        Keyed_Ledgers ledgers(Year_Conn);
        EXPECT_EQ(ledgers.Any(), c.any) << c.ledgers;
        EXPECT_EQ(ledgers.More_Than_Two(), c.moreThanTwo) << c.ledgers;
    }
}

} // namespace

/*
 * Pins down the refusals a voucher meets before it is accepted: its type code, its party, date and
 * lines, and its amounts. Each check returns a Voucher_Refusal, and the tests compare its message
 * together with the box, row or column it points to, because those decide where the user lands. An
 * empty message means the entry passed. The tables are traced row by row, so a failure names the
 * case that broke.
 */
#include "vouchers/checks.h"

#include "platform/numbox.h"

#include "vouchers_fixture.h"

namespace {

class Voucher_Checks : public Vouchers_Fixture {
protected:
    // Builds a header from plain text and runs Check_Valid_Entry on it. The header is local, so a
    // date the check rewrites is lost here; DateIsRewrittenInFull calls the check directly for
    // that reason. The ledgers are made anew for each call, so no case leans on what an earlier
    // one looked up.
    Voucher_Refusal Entry(const QString &type, const QString &account, const QString &date, const XArray &lines)
    {
        Voucher_Header h;
        h.type = type;
        h.account = account;
        h.date = date;
        Keyed_Ledgers ledgers(Year_Conn);
        return Check_Valid_Entry(h, lines, ledgers);
    }
};

// Only the first failure is reported, and the order is party, date, then lines: an empty party
// with 99/99/2019 gives the party message. The year includes both its ends, so 01/04/2019 and
// 31/03/2020 pass while the day before and the day after are refused. A wholly blank grid row is
// skipped, but one with an amount and no account is not.
TEST_F(Voucher_Checks, EntryChecksStopAtTheFirstFailureWithItsMessage)
{
    const XArray good = Lines({{"P1", "600", "C"}});
    struct Case {
        const char *what;
        const char *type;
        const char *account;
        const char *date;
        XArray lines;
        const char *message;
        Voucher_Refusal::Focus focus;
    } cases[] = {
        {"no party", "BR", "", "01/05/2019", good, "Blank Party Not Allowed....", Voucher_Refusal::None},
        {"no party before a bad date", "CP", "", "99/99/2019", good, "Blank Party Not Allowed....", Voucher_Refusal::None},
        {"unknown party", "BR", "NOPE", "01/05/2019", good, "Code not found ... ", Voucher_Refusal::Account_Box},
        {"a journal needs no party", "MJ", "", "01/05/2019", good, "", Voucher_Refusal::None},
        {"not a date", "BR", "HDFC", "31/02/2019", good, "Invalid Date", Voucher_Refusal::Date_Box},
        {"blank date", "BR", "HDFC", "  /  /    ", good, "Invalid Date", Voucher_Refusal::Date_Box},
        {"before the year", "BR", "HDFC", "31/03/2019", good,
         "Date Should Be Within The Financial Year 01/04/2019 To 31/03/2020", Voucher_Refusal::Date_Box},
        {"after the year", "BR", "HDFC", "01/04/2020", good,
         "Date Should Be Within The Financial Year 01/04/2019 To 31/03/2020", Voucher_Refusal::Date_Box},
        {"first day", "BR", "HDFC", "01/04/2019", good, "", Voucher_Refusal::None},
        {"last day", "BR", "HDFC", "31/03/2020", good, "", Voucher_Refusal::None},
        {"lower-case side", "BR", "HDFC", "01/05/2019", Lines({{"P1", "600", "c"}}), "", Voucher_Refusal::None},
        {"no side", "BR", "HDFC", "01/05/2019", Lines({{"P1", "600", "C"}, {"P2", "400", ""}}),
         "Must Enter Credit or Debit Entry...", Voucher_Refusal::Lines_Grid},
        {"a blank entry row is passed over", "BR", "HDFC", "01/05/2019", Lines({{"P1", "600", "C"}, {"", "", ""}}), "",
         Voucher_Refusal::None},
        {"an amount without an account", "BR", "HDFC", "01/05/2019", Lines({{"P1", "600", "C"}, {"", "5", "C"}}),
         "Code not found ... ", Voucher_Refusal::Lines_Grid},
        {"a line's unknown account", "BR", "HDFC", "01/05/2019", Lines({{"ZZ", "600", "C"}}), "Code not found ... ZZ",
         Voucher_Refusal::Lines_Grid},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Voucher_Refusal r = Entry(c.type, c.account, c.date, c.lines);
        EXPECT_EQ(r.message, QString::fromLatin1(c.message));
        EXPECT_EQ(r.focus, c.focus);
    }
    EXPECT_TRUE(Entry("BR", "HDFC", "31/02/2019", good).clearDate);
    // A side other than credit or debit is refused like a missing one. Rows count from 0, so
    // gridRow 1 is the second line, the one with X.
    const Voucher_Refusal side = Entry("BR", "HDFC", "01/05/2019", Lines({{"P1", "600", "C"}, {"P2", "400", "X"}}));
    EXPECT_EQ(side.gridRow, 1);
}

TEST_F(Voucher_Checks, DateIsRewrittenInFull)
{
    Voucher_Header h;
    h.type = "MJ";
    h.date = "5/11/2019";
    Keyed_Ledgers ledgers(Year_Conn);
    // The check changes the caller's header in place: 5/11/2019 passes and comes back with the day
    // padded to two digits. A journal without lines is not refused at this stage.
    EXPECT_FALSE(Check_Valid_Entry(h, Lines({}), ledgers).refused());
    EXPECT_EQ(h.date, "05/11/2019");
}

TEST_F(Voucher_Checks, TypeMustBeOneOfTheNineOrTwoBlanks)
{
    for (const char *type : {"BR", "BP", "CR", "CP", "PB", "SB", "CN", "DN", "MJ", "  "})
        EXPECT_FALSE(Check_Type_Code(type).refused()) << type;
    // The comparison is exact in case and length: "br" is refused although "BR" passes, and one
    // blank or none is not the two blanks.
    for (const char *type : {"", "XX", "br", " "}) {
        const Voucher_Refusal r = Check_Type_Code(type);
        EXPECT_EQ(r.message, "Type Not Defined...") << type;
        EXPECT_EQ(r.focus, Voucher_Refusal::Type_Box);
    }
}

// Receipts and payments are judged by credits less debits. A receipt of 600 debit and 400 credit
// nets to -200 and is refused, while a payment of 250 debit nets to -250 and passes. A journal
// needs equal sides, and a bill voucher needs its net to equal the header amount, whatever the
// sign.
TEST_F(Voucher_Checks, AmountsAreComparedByTypeAtTwoDecimals)
{
    // Stands for Figure_Too_Large in a table that holds plain character pointers. The loop
    // recognises it by address, not by its text, so a row must name this array itself.
    static const char Beyond[] = "(the figure beyond the bound)";
    struct Case {
        const char *what;
        const char *type;
        XArray lines;
        double header;
        const char *message;
        // The grid column the refusal points to, -1 for none. A bill voucher that does not match
        // has a message and still -1, so the column alone does not tell whether the entry passed.
        int column;
    } cases[] = {
        {"receipt all credit", "BR", Lines({{"P1", "600", "C"}, {"P2", "400", "C"}}), 1000, "", -1},
        {"receipt netting to 0", "CR", Lines({{"P1", "600", "C"}, {"P2", "600", "D"}}), 0, "", -1},
        {"receipt debiting more", "BR", Lines({{"P1", "600", "D"}, {"P2", "400", "C"}}), 0, "Invalid Transaction !", 0},
        {"payment all debit", "CP", Lines({{"P1", "250", "D"}}), -250, "", -1},
        {"payment crediting more", "BP", Lines({{"P1", "250", "C"}}), 250, "Invalid Transaction !", 0},
        {"journal balanced in cents", "MJ", Lines({{"P1", "0.10", "D"}, {"P2", "0.20", "D"}, {"P3", "0.30", "C"}}), 0.3,
         "", -1},
        {"journal a cent out", "MJ", Lines({{"P1", "100.00", "D"}, {"P2", "99.99", "C"}}), 99.99,
         "Debit & Credit Not Matching ", 3},
        {"new bill voucher netting to 0", "PB", Lines({{"P1", "500", "D"}, {"P2", "500", "C"}}), 0, "", -1},
        {"edited bill voucher, either sign", "PB", Lines({{"P1", "500", "C"}}), 500, "", -1},
        {"edited bill voucher, other sign", "SB", Lines({{"P1", "500", "D"}}), 500, "", -1},
        {"bill voucher in cents", "DN", Lines({{"P1", "0.10", "D"}, {"P2", "0.20", "D"}}), 0.3, "", -1},
        {"bill voucher off by 0.50", "PB", Lines({{"P1", "499.50", "C"}}), 500,
         "Multiple Amt. : 499.50 Not matching with Main Amt.: 500.00", -1},
        {"two blanks pass", "  ", Lines({{"P1", "1", "D"}}), 7, "", -1},
        {"a side's total beyond the largest figure", "BR",
         Lines({{"P1", "99999999999.99", "C"}, {"P2", "0.01", "C"}}), 100000000000.00, Beyond, Col_Amount},
        {"a journal's sides beyond it though they balance", "MJ",
         Lines({{"P1", "60000000000", "D"}, {"P2", "60000000000", "D"}, {"P3", "99999999999.99", "C"}, {"P4", "20000000000.01", "C"}}),
         0, Beyond, Col_Amount},
        {"the largest figure itself", "BR", Lines({{"P1", "99999999999.99", "C"}}), 99999999999.99, "", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The bound applies to each side's total, not only to single lines or the net:
        // 99999999999.99 passes alone, but one more 0.01 is refused. The journal with 120000000000
        // on both sides balances and is refused all the same.
        const Voucher_Refusal r = Check_For_Valid_Amt(c.type, c.lines, c.header);
        EXPECT_EQ(r.message, c.message == Beyond ? Figure_Too_Large : QString::fromLatin1(c.message));
        EXPECT_EQ(r.gridColumn, c.column);
    }
}

} // namespace

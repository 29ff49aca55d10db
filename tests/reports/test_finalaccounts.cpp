#include "core/editholds.h"
#include "reports/finals/finalaccounts.h"
#include "reports/finals/finalprints.h"
#include "reports/finals/yearjournals.h"

#include "finals_fixture.h"

#include <QDate>

#include <atomic>
#include <thread>

using namespace finals;

namespace {

class Final_Statements : public Finals_Fixture {
protected:
    void TearDown() override { Set_Final_Run_Hook({}); }

    static Statement_Result Run(Statement_Kind kind, Final_Accounts_Context ctx = Context())
    {
        return Run_Final_Statement(Year_Conn, kind, ctx);
    }

    static QString Key() { return Workstation_Key(); }

    // What a run must leave alone when it fails: balances, journals with
    // their numbers, PARA, the journal counter.
    static QStringList Books()
    {
        QStringList out;
        for (const char *sql : {"SELECT autotrno, CL_BAL FROM Master ORDER BY autotrno",
                                "SELECT autotrno, tr_no, amount, tr_des FROM mast_tra ORDER BY autotrno",
                                "SELECT mauto, code, crdb, amount FROM mast_trm ORDER BY mauto",
                                "SELECT autono, fd_type, amount FROM PARA ORDER BY autono",
                                "SELECT typetra, trno FROM NoMast ORDER BY autotrno"}) {
            db::Recordset rs = Year_Conn.execute(sql);
            for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
                QStringList row;
                for (int c = 0; c < rs.fieldCount(); ++c)
                    row << rs.text(rs.fieldInfo(c).name);
                out << row.join('|');
            }
        }
        return out;
    }
};

TEST_F(Final_Statements, PartnershipYearFromTradingToTheBalanceSheet)
{
    // Trading account: opening stock and the trading groups against sales
    // and the closing stock, whose comparison figure is last year's.
    Statement_Result trading = Run(Statement_Kind::Trading);
    EXPECT_TRUE(trading.built);
    EXPECT_EQ(Side("TempDebit", Key()), (QStringList{"Freight|1000|1", "Gross Profit C/f. To P&L|12000|2",
                                                     "OPENING STOCK|5000|1", "Purchases|20000|1"}));
    EXPECT_EQ(Side("TempCredit", Key(), true), (QStringList{"CLOSING STOCK|8000|1|5000", "Sales|30000|1|0"}));
    EXPECT_EQ(Rec_Nos(Key()), (QStringList{"1", "2"}));
    EXPECT_EQ(trading.diffAmt, 12000.0);
    EXPECT_EQ(Para("fd_type = 'C'"), 12000.0);

    // Profit and loss: the gross profit brought forward, the depreciation of
    // the year, and the net profit shared 60/40 by the partners.
    Statement_Result pl = Run(Statement_Kind::Profit_And_Loss);
    EXPECT_EQ(Side("TempDebit", Key()), (QStringList{"DEPRECIATION A/C|1000|1", "Net Profit C/f. To Balance Sheet|7500|1",
                                                     "Salaries|4000|1"}));
    EXPECT_EQ(Side("TempCredit", Key()), (QStringList{"Gross Profit B/f From Trading A/c.|12000|1", "Interest|500|1"}));
    EXPECT_EQ(pl.plAmt, 7500.0);
    EXPECT_EQ(Para("fd_type = 'D'"), 7500.0);
    EXPECT_EQ(Para("fd_type = 'E' AND DB_ACC = 19"), 4500.0);
    EXPECT_EQ(Para("fd_type = 'E' AND DB_ACC = 20"), 3000.0);
    const QString net = "NET PROFIT B/F. FROM PROFIT & LOSS A/C";
    const QStringList journals{"19DEP00001|19DEP00001001|3|D|1000|Depreciation On Machinery",
                               "19DEP00001|19DEP00001002|15|C|1000|Depreciation On Machinery",
                               "19P&L00001|19P&L00001001|19|C|4500|" + net, "19P&L00001|19P&L00001002|20|C|3000|" + net,
                               "19P&L00001|19P&L00001003|2|D|7500|" + net};
    EXPECT_EQ(Journal_Lines(), journals);
    db::Recordset headers = Year_Conn.execute("SELECT autotrno, typetra, tr_date, amount, db_acc, tr_no FROM mast_tra ORDER BY autotrno");
    ASSERT_EQ(headers.recordCount(), 2);
    for (headers.moveFirst(); !headers.eof(); headers.moveNext()) {
        EXPECT_EQ(headers.text("typetra"), "MJ");
        EXPECT_EQ(headers.value("tr_date").toDate(), QDate(2020, 3, 31));
        EXPECT_EQ(headers.value("db_acc").toInt(), int(Jv));
    }
    EXPECT_EQ(Balance(Partner_X), -16500.0);
    EXPECT_EQ(Balance(Partner_Y), -11000.0);
    EXPECT_EQ(Balance(Pl), 7500.0);
    EXPECT_EQ(Balance(Machinery), 9000.0);
    EXPECT_EQ(Balance(Dep), 1000.0);

    // A second run takes the first run's journals out before it writes them
    // again: no balance and no key changes, only the journal numbers move on.
    const QStringList trNos{Year_Conn.scalar("SELECT GROUP_CONCAT(tr_no ORDER BY autotrno) FROM mast_tra").toString()};
    Run(Statement_Kind::Profit_And_Loss);
    EXPECT_EQ(Journal_Lines(), journals);
    EXPECT_EQ(Balance(Partner_X), -16500.0);
    EXPECT_EQ(Balance(Partner_Y), -11000.0);
    EXPECT_EQ(Balance(Pl), 7500.0);
    EXPECT_EQ(Balance(Machinery), 9000.0);
    EXPECT_EQ(Balance(Dep), 1000.0);
    EXPECT_NE(Year_Conn.scalar("SELECT GROUP_CONCAT(tr_no ORDER BY autotrno) FROM mast_tra").toString(), trNos.first());

    // Balance sheet: liabilities on the credit side, assets on the debit side,
    // the parties summed into the sundry lines; both sides 33500.
    Statement_Result sheet = Run(Statement_Kind::Balance_Sheet);
    EXPECT_EQ(Side("TempCredit", Key()), (QStringList{"Sundry Craditors|6000|1", "X|16500|1", "Y|11000|1"}));
    EXPECT_EQ(Side("TempDebit", Key(), true), (QStringList{"As Per Closing Stock|8000|1|5000", "Bank|9500|1|0",
                                                           "Machinery|9000|1|10000", "Sundry Debitors|7000|2|0"}));
    EXPECT_EQ(Year_Conn.scalar("SELECT SUM(Debit) FROM " + Scratch("TempDebit") + " WHERE WsKey = '" + Key() + "'").toDouble(), 33500.0);
    EXPECT_EQ(Year_Conn.scalar("SELECT SUM(credit) FROM " + Scratch("TempCredit") + " WHERE WsKey = '" + Key() + "'").toDouble(), 33500.0);
    EXPECT_EQ(sheet.crAmt, 6000.0);
    EXPECT_EQ(sheet.dbAmt, 7000.0);
}

TEST_F(Final_Statements, TradingLossAndTheGrossLossBroughtForward)
{
    Year_Conn.exec("UPDATE PARA SET AMOUNT = 0 WHERE fd_type = 'A'");
    Year_Conn.exec("UPDATE Master SET CL_BAL = 12500 WHERE Autotrno = 10");
    Year_Conn.exec("UPDATE Master SET CL_BAL = 0 WHERE Autotrno = 11");
    Year_Conn.exec("UPDATE Master SET CL_BAL = -2000 WHERE Autotrno = 12");
    Statement_Result trading = Run(Statement_Kind::Trading);
    EXPECT_EQ(Side("TempCredit", Key()), (QStringList{"CLOSING STOCK|8000|1", "Gross Loss C/f. To P&L |2500|2", "Sales|2000|1"}));
    EXPECT_EQ(trading.diffAmt, 2500.0);
    EXPECT_EQ(Para("fd_type = 'C'"), -2500.0);

    Statement_Result pl = Run(Statement_Kind::Profit_And_Loss);
    EXPECT_EQ(Side("TempDebit", Key()), (QStringList{"DEPRECIATION A/C|1000|1", "Gross Loss B/f. From Trading A/c.|2500|1",
                                                     "Salaries|4000|1"}));
    // 2500 + 4000 + 1000 against 500: a net loss of 7000, the partners debited.
    EXPECT_EQ(Side("TempCredit", Key()), (QStringList{"Interest|500|1", "Net Loss C/f. To Balance Sheet|7000|1"}));
    EXPECT_EQ(pl.plAmt, -7000.0);
    EXPECT_EQ(Para("fd_type = 'E' AND DB_ACC = 19"), -4200.0);
    const QString loss = "NET LOSS B/F. FROM PROFIT & LOSS A/C";
    EXPECT_EQ(Journal_Lines().mid(2), (QStringList{"19P&L00001|19P&L00001001|19|D|4200|" + loss,
                                                   "19P&L00001|19P&L00001002|20|D|2800|" + loss,
                                                   "19P&L00001|19P&L00001003|2|C|7000|" + loss}));
    EXPECT_EQ(Balance(Partner_X), -7800.0);
    EXPECT_EQ(Balance(Pl), -7000.0);
}

// A line shows its balance rounded; the totals keep it unrounded.
TEST_F(Final_Statements, LinesAtTheEdgeOfRounding)
{
    Year_Conn.exec("DELETE FROM Master WHERE CT_CODE IN (11, 12)");
    Year_Conn.exec("UPDATE PARA SET AMOUNT = 0 WHERE fd_type IN ('A', 'B')");
    Ledger(30, "A1", "Tiny", 11, 0.004);
    Ledger(31, "A2", "Small credit", 12, -0.006);
    Ledger(32, "A3", "Odd", 11, 100.006);
    Ledger(33, "A4", "Credit in a debit group", 11, -50);
    Statement_Result r = Run(Statement_Kind::Trading);
    EXPECT_EQ(Side("TempDebit", Key()), (QStringList{"Odd|100.01|1"}));
    EXPECT_EQ(Side("TempCredit", Key()), (QStringList{"Credit in a debit group|50|1", "Gross Loss C/f. To P&L |50|1",
                                                      "Small credit|0.01|1"}));
    EXPECT_NEAR(r.dbAmt, 100.006, 1e-9); // the 0.004 shows as nothing and counts nothing
    EXPECT_NEAR(r.crAmt, 50.006, 1e-9);
    EXPECT_EQ(r.diffAmt, 50.0);
}

TEST(Capital_Shares, RoundedSharesAndTheRemainder)
{
    struct Case {
        const char *what;
        QVector<Capital_Row> rows;
        double result;
        QVector<double> shares;
    } cases[] = {
        {"60/40 of a profit", {{60, true}, {40, true}}, 1000, {600, 400}},
        {"50/50 of a loss", {{50, true}, {50, true}}, -250.50, {-125.25, -125.25}},
        {"the remainder to the last partner", {{33.33, true}, {33.33, true}, {33.34, true}}, 100.01, {33.33, 33.33, 33.35}},
        {"the remainder skips a row without a ledger", {{50, true}, {50, false}}, 0.01, {0.01, 0}},
        {"shares not totalling 100 stay as they are", {{60, true}, {30, true}}, 1000, {600, 300}},
        {"an empty or nil share", {{QVariant(), true}, {0, true}, {100, true}}, 99, {0, 0, 99}},
        {"no ledger at all", {{100, false}}, 7500, {7500}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Capital_Shares(c.rows, c.result), c.shares) << c.what;
}

// A company without capital accounts has no partner to credit: no transfer
// journal, and its result stands as "As Per P&L" with the liabilities.
TEST_F(Final_Statements, PrivateCompanyKeepsItsResultInTheBalanceSheet)
{
    Company_Type = "Private Ltd.";
    Year_Conn.exec("DELETE FROM PARA WHERE fd_type = 'E'");
    Year_Conn.exec("INSERT INTO PARA (FD_TYPE,NAME,DB_ACC,CAP_PER) VALUES ('E','CAPITAL A/C',0,100)");
    Run(Statement_Kind::Trading);
    Run(Statement_Kind::Profit_And_Loss);
    EXPECT_EQ(Year_Conn.scalar("SELECT COUNT(*) FROM mast_tra WHERE autotrno LIKE '19P&L%'").toInt(), 0);
    EXPECT_EQ(Balance(Pl), 0.0);
    EXPECT_EQ(Balance(Partner_X), -12000.0);
    EXPECT_EQ(Para("fd_type = 'E'"), 7500.0);
    Run(Statement_Kind::Balance_Sheet);
    EXPECT_EQ(Side("TempCredit", Key()), (QStringList{"As Per P&L|7500|1", "Sundry Craditors|6000|2", "X|12000|1", "Y|8000|1"}));
    EXPECT_EQ(Year_Conn.scalar("SELECT SUM(Debit) FROM " + Scratch("TempDebit") + " WHERE WsKey = '" + Key() + "'").toDouble(), 33500.0);
    EXPECT_EQ(Year_Conn.scalar("SELECT SUM(credit) FROM " + Scratch("TempCredit") + " WHERE WsKey = '" + Key() + "'").toDouble(), 33500.0);

    // A loss of such a company stands with the assets: the sheet reads the
    // result from the books as they stand, not from the last run's rows.
    Year_Conn.exec("UPDATE Master SET CL_BAL = -22200 WHERE Autotrno = 12");
    Run(Statement_Kind::Balance_Sheet);
    EXPECT_TRUE(Side("TempDebit", Key()).contains("As Per P&L|300|2"));
}

// A partnership whose capital rows name no ledger has no journal to carry
// its result: the sheet shows it "As Per P&L" all the same. A duty ledger of
// the common kind is listed, not summed with the parties, and a ledger
// without a group stands under a heading of its own.
TEST_F(Final_Statements, TheResultAndEveryBalanceReachTheSheetWhateverTheConstitution)
{
    Year_Conn.exec("UPDATE PARA SET DB_ACC = 0 WHERE fd_type = 'E'");
    Ledger(41, "GSTP", "GST Payable", 15, -700, "O");
    Ledger(42, "SUS", "Suspense", 0, 700);
    Run(Statement_Kind::Trading);
    EXPECT_EQ(Run(Statement_Kind::Profit_And_Loss).plAmt, 7500.0);
    EXPECT_EQ(Year_Conn.scalar("SELECT COUNT(*) FROM mast_tra WHERE autotrno LIKE '19P&L%'").toInt(), 0);
    Run(Statement_Kind::Balance_Sheet);
    const QStringList credit = Side("TempCredit", Key()), debit = Side("TempDebit", Key());
    EXPECT_TRUE(credit.contains("As Per P&L|7500|1")) << credit.join(", ").toStdString();
    EXPECT_TRUE(credit.contains("GST Payable|700|1")) << credit.join(", ").toStdString();
    EXPECT_TRUE(credit.contains("Sundry Craditors|6000|2")) << "the parties alone";
    EXPECT_TRUE(debit.contains("Suspense|700|1")) << debit.join(", ").toStdString();
    EXPECT_EQ(Year_Conn.scalar("SELECT SUM(Debit) FROM " + Scratch("TempDebit") + " WHERE WsKey = '" + Key() + "'").toDouble(), 34200.0);
    EXPECT_EQ(Year_Conn.scalar("SELECT SUM(credit) FROM " + Scratch("TempCredit") + " WHERE WsKey = '" + Key() + "'").toDouble(), 34200.0);
    QStringList assets;
    db::Recordset printed = Year_Conn.execute(Statement_Sides_Query(true, Key(), Common_Db_Name));
    for (printed.moveFirst(); !printed.eof(); printed.moveNext())
        assets << printed.text("right_caption");
    EXPECT_TRUE(assets.contains("(Without Group)")) << assets.join(", ").toStdString();
    EXPECT_TRUE(assets.contains("    Suspense"));

    // Opening balances keyed without a contra are named on the lighter side.
    Year_Conn.exec("UPDATE Master SET OP_BAL = OP_BAL + 250, CL_BAL = CL_BAL + 250 WHERE Autotrno = 16");
    Run(Statement_Kind::Balance_Sheet);
    EXPECT_TRUE(Side("TempCredit", Key()).contains("Difference in Opening Balances|250|3")) << Side("TempCredit", Key()).join(", ").toStdString();
    EXPECT_EQ(Year_Conn.scalar("SELECT SUM(Debit) FROM " + Scratch("TempDebit") + " WHERE WsKey = '" + Key() + "'").toDouble(), 34450.0);
    EXPECT_EQ(Year_Conn.scalar("SELECT SUM(credit) FROM " + Scratch("TempCredit") + " WHERE WsKey = '" + Key() + "'").toDouble(), 34450.0);
}

TEST(Capital_Accounts, ConstitutionsThatKeepThem)
{
    for (const char *type : {"Partnership Firm", "Propritorship Firm", "Personal A/c.", "Personal A/c"})
        EXPECT_TRUE(Uses_Capital_Accounts(type)) << type;
    for (const char *type : {"Private Ltd.", "Public Ltd.", "Trust", "", "partnership firm"})
        EXPECT_FALSE(Uses_Capital_Accounts(type)) << type;
}

TEST_F(Final_Statements, AFailureAnywhereInTheRunLeavesTheBooksAsTheyWere)
{
    Run(Statement_Kind::Trading);
    Run(Statement_Kind::Profit_And_Loss);
    const QStringList before = Books();
    ASSERT_FALSE(Side("TempDebit", Key()).isEmpty());
    Year_Conn.exec("UPDATE Master SET CL_BAL = 5000 WHERE Autotrno = 13"); // salaries grow: a new result
    const QStringList changed = Books();

    for (const char *step : {"undone", "built", "written", "posted"}) {
        Set_Final_Run_Hook([step](const QString &done) {
            if (done == QLatin1String(step))
                throw db::DbError(db::ErrorKind::Other, 0, "forced failure");
        });
        EXPECT_THROW(Run(Statement_Kind::Profit_And_Loss), db::DbError) << step;
        EXPECT_EQ(Books(), changed) << step;
        EXPECT_TRUE(Side("TempDebit", Key()).isEmpty()) << step;
        EXPECT_TRUE(Side("TempCredit", Key()).isEmpty()) << step;
        EXPECT_TRUE(Rec_Nos(Key()).isEmpty()) << step;
    }
    Set_Final_Run_Hook({});
    EXPECT_NE(before, changed);

    // A journal number the counter cannot give stops the run the same way.
    Year_Conn.exec("UPDATE NoMast SET trno = -1 WHERE typetra = 'MJ'");
    const QStringList counterBroken = Books();
    EXPECT_THROW(Run(Statement_Kind::Profit_And_Loss), db::DbError);
    EXPECT_EQ(Books(), counterBroken);
}

// Balances move relatively, so another workstation's posting made while
// the run works is kept.
TEST_F(Final_Statements, AnotherWorkstationsPostingDuringTheRunSurvives)
{
    Run(Statement_Kind::Trading);
    // The other workstation saves a voucher on partner X while the run is
    // between its build and its posting; it waits for the run's rows and
    // tries again when the server picks it to give way, as a save does.
    std::thread poster;
    std::atomic<bool> posted{false};
    Set_Final_Run_Hook([&](const QString &done) {
        if (done != QLatin1String("built") || poster.joinable())
            return;
        poster = std::thread([&posted] {
            db::Connection other;
            other.open(test::Server_Params(Year_Db()));
            for (int attempt = 0; attempt < 10 && !posted; ++attempt) {
                try {
                    other.exec("UPDATE Master SET CL_BAL = ROUND(COALESCE(CL_BAL,0) - 100, 2) WHERE Autotrno = 19");
                    posted = true;
                } catch (const db::DbError &) {
                }
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    });
    Run(Statement_Kind::Profit_And_Loss);
    Set_Final_Run_Hook({});
    poster.join();
    EXPECT_TRUE(posted.load());
    EXPECT_EQ(Balance(Partner_X), -12000.0 - 100 - 4500);
}

// Two workstations building at once each find only their own lines.
TEST_F(Final_Statements, TwoWorkstationsBuildingAtOnceKeepTheirRowsApart)
{
    Final_Accounts_Context first = Context(), second = Context();
    first.owner = "first-workstation";
    second.owner = "second-workstation";
    // What each builds alone.
    Run(Statement_Kind::Trading, first);
    Run(Statement_Kind::Balance_Sheet, second);
    const QStringList tradingDebit = Side("TempDebit", first.owner), sheetDebit = Side("TempDebit", second.owner);
    const QStringList tradingRec = Rec_Nos(first.owner), sheetRec = Rec_Nos(second.owner);

    // Each workstation on a session of its own.
    db::Connection firstConn, secondConn;
    firstConn.open(test::Server_Params(Year_Db()));
    secondConn.open(test::Server_Params(Year_Db()));
    std::atomic<int> failures{0};
    auto build = [&failures](db::Connection &conn, Statement_Kind kind, Final_Accounts_Context ctx) {
        try {
            for (int i = 0; i < 5; ++i)
                Run_Final_Statement(conn, kind, ctx);
        } catch (const std::exception &) {
            ++failures;
        }
    };
    std::thread a(build, std::ref(firstConn), Statement_Kind::Trading, first);
    std::thread b(build, std::ref(secondConn), Statement_Kind::Balance_Sheet, second);
    a.join();
    b.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(Side("TempDebit", first.owner, false, firstConn), tradingDebit);
    EXPECT_EQ(Side("TempDebit", second.owner, false, secondConn), sheetDebit);
    EXPECT_EQ(Rec_Nos(first.owner, firstConn), tradingRec);
    EXPECT_EQ(Rec_Nos(second.owner, secondConn), sheetRec);
    EXPECT_TRUE(Side("TempDebit", first.owner, false, secondConn).isEmpty());
    EXPECT_TRUE(Side("TempDebit", second.owner, false, firstConn).isEmpty());
    // What each one's print reads, on its own session.
    auto printed = [&](bool balanceSheet, const QString &owner) {
        QStringList captions;
        db::Connection &conn = balanceSheet ? secondConn : firstConn;
        db::Recordset rs = conn.execute(Statement_Sides_Query(balanceSheet, owner, Common_Db_Name));
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            captions << rs.text("left_caption").trimmed() << rs.text("right_caption").trimmed();
        return captions;
    };
    const QStringList trading = printed(false, first.owner), sheet = printed(true, second.owner);
    EXPECT_TRUE(trading.contains("Gross Profit C/f. To P&L"));
    EXPECT_FALSE(trading.contains("Sundry Debitors"));
    EXPECT_TRUE(sheet.contains("Sundry Debitors"));
    EXPECT_FALSE(sheet.contains("Gross Profit C/f. To P&L"));
    EXPECT_FALSE(sheet.contains("Purchases"));
}

TEST_F(Final_Statements, NamesWithQuotesAreStoredAsTheyStand)
{
    Year_Conn.exec("UPDATE Master SET AC_NAME = 'D''Souza''s \"Mill\"' WHERE Autotrno = 15");
    Year_Conn.exec("UPDATE Master SET AC_NAME = 'O''Brien', AC_Code = 'O''B' WHERE Autotrno = 14");
    Run(Statement_Kind::Trading);
    Run(Statement_Kind::Profit_And_Loss);
    EXPECT_TRUE(Side("TempCredit", Key()).contains("O'Brien|500|1"));
    EXPECT_EQ(Year_Conn.scalar("SELECT ac_code FROM " + Scratch("TempCredit") + " WHERE autotrno = 14").toString(), "O'B");
    EXPECT_EQ(Year_Conn.scalar("SELECT tr_des FROM mast_tra WHERE autotrno = '19DEP00001'").toString(),
              "Depreciation On D'Souza's \"Mill\"");
}

// PARA rows are read by their type, whatever stands before them.
TEST_F(Final_Statements, ParameterRowsAreFoundByTheirType)
{
    // A second closing-stock row: the capital rows are no longer the fifth and sixth.
    Year_Conn.exec("INSERT INTO PARA (FD_TYPE,NAME,DB_ACC,AMOUNT) VALUES ('B','TIMBER STOCK',0,0)");
    // The trading result row was lost: it comes back as opening a year makes it.
    Year_Conn.exec("DELETE FROM PARA WHERE fd_type = 'C'");
    Run(Statement_Kind::Trading);
    EXPECT_EQ(Para("fd_type = 'C'"), 12000.0);
    EXPECT_EQ(Year_Conn.scalar("SELECT NAME FROM PARA WHERE fd_type = 'C'").toString(), "Trading Profit");
    Run(Statement_Kind::Profit_And_Loss);
    EXPECT_EQ(Journal_Lines().mid(2, 3).join(';').count("|C|"), 2);
    EXPECT_EQ(Balance(Partner_X), -16500.0);
    EXPECT_EQ(Balance(Partner_Y), -11000.0);

    // The previous year's closing stock is its "B" row, not its second row.
    db::Connection previous;
    previous.open(test::Server_Params(QStringLiteral("D0072018") + Db_Suffix));
    previous.exec("INSERT INTO PARA (FD_TYPE,NAME,DB_ACC,AMOUNT) VALUES ('A','OPENING TIMBER',0,300)");
    EXPECT_EQ(Prev_Closing(Year_Conn, Context()), 5000.0);
    previous.exec("DELETE FROM PARA WHERE NAME = 'OPENING TIMBER'");
}

TEST_F(Final_Statements, PreviousYearFiguresOfTheBalanceSheet)
{
    Ledger(40, "OLD", "Old Loan", 15, 0, "", -500);
    Final_Accounts_Context ctx = Context();
    ctx.previousYear = true;
    Run(Statement_Kind::Balance_Sheet, ctx);
    EXPECT_TRUE(Side("TempCredit", Key(), true).contains("Old Loan||1|-500"));
    // Closing stock of 8000 this year and 5000 last year: the line, then a
    // line with last year's figure only.
    const QStringList debit = Side("TempDebit", Key(), true);
    EXPECT_TRUE(debit.contains("As Per Closing Stock|8000|1|5000"));
    EXPECT_TRUE(debit.contains("As Per Closing Stock||1|5000"));

    // A previous year listed but not readable counts 0.
    ctx.dbSuffix = "gone";
    EXPECT_EQ(Prev_Closing(Year_Conn, ctx), 0.0);
    ctx.companyNo = 99;
    EXPECT_EQ(Prev_Closing(Year_Conn, ctx), 0.0);
}

// Another workstation holds a bank receipt, a salaries journal, a receipt
// whose settlement gave a discount, an invoice and a purchase open in
// Edit: each statement names those of them it would show, and no other.
TEST_F(Final_Statements, EachStatementNamesTheHeldDocumentsItWouldShow)
{
    for (const char *t : {"edit_holds", "Pur_Mast"})
        Year_Conn.exec(QStringLiteral("DELETE FROM ") + t);
    struct Voucher {
        int id;
        const char *key, *type;
        int number, debit, credit;
    } vouchers[] = {
        {1, "19BR0000001", "BR", 1, Bank, Debtor},
        {2, "19MJ0000002", "MJ", 2, Salaries, Bank},
        {3, "19BR0000003", "BR", 3, Bank, Debtor},
    };
    for (const Voucher &v : vouchers) {
        Year_Conn.exec(QStringLiteral("INSERT INTO mast_tra (id, autotrno, typetra, tr_no, tr_date, amount, InEdit) VALUES (%1, '%2', '%3', %4, '2019-06-01', 100, 1)")
                           .arg(v.id)
                           .arg(QLatin1String(v.key), QLatin1String(v.type))
                           .arg(v.number));
        int line = 0;
        for (const int account : {v.debit, v.credit})
            Year_Conn.exec(QStringLiteral("INSERT INTO mast_trm (autotrno, mauto, code, amount, typetra, tr_date) VALUES ('%1', '%1%2', %3, 100, '%4', '2019-06-01')")
                               .arg(QLatin1String(v.key))
                               .arg(++line, 3, 10, QLatin1Char('0'))
                               .arg(account)
                               .arg(QLatin1String(v.type)));
        Hold_Edit(Year_Conn, QStringLiteral("mast_tra"), v.id, QStringLiteral("FrmTransnew"));
    }
    // The third receipt settled a bill with a discount, which the automatic
    // journal puts into the interest ledger (an income of the profit and loss account).
    Year_Conn.exec("INSERT INTO b_mast (Autotrno, trsubtrno, bautotrno, bill_no, plflag, party, rec_amt, kapatamt, tdsamt, tr_date)"
                   " VALUES ('19BR0000003', '19BR0000003002', '19S0000001001', 'S-1', 'P', 17, 100, 5, 0, '2019-06-01')");
    Year_Conn.exec("INSERT INTO Inv_Mast (Autotrno, BillNo, PartyAuto, InEdit) VALUES (5, 'S-5', 17, 1)");
    Year_Conn.exec("INSERT INTO Pur_Mast (Autotrno, BillNo, PartyAuto, InEdit) VALUES (6, 'P-6', 18, 1)");
    Hold_Edit(Year_Conn, QStringLiteral("Inv_Mast"), 5, QStringLiteral("frmInvoiceGST11"));
    Hold_Edit(Year_Conn, QStringLiteral("Pur_Mast"), 6, QStringLiteral("frmPurchaseGST1"));

    Final_Accounts_Context ctx = Context();
    ctx.discountLedger = Interest;
    ctx.tdsLedger = Creditor;
    const QStringList all = {"voucher BR 1", "voucher MJ 2", "voucher BR 3", "invoice S-5", "purchase P-6"};
    const struct {
        const char *statement;
        Held_Scope scope;
        QStringList named;
    } cases[] = {
        {"ledgers and closing balances", Held_Scope::Everything(), all},
        {"opening trial balance", Held_Scope::Nothing(), {}},
        {"stock and item registers", Held_Scope::Item_Bills(), {"invoice S-5", "purchase P-6"}},
        {"sale register", Held_Scope::Sale_Bills(), {"invoice S-5"}},
        {"purchase register", Held_Scope::Purchase_Bills(), {"purchase P-6"}},
        {"bank reconciliation", Held_Scope::Vouchers_Only(), {"voucher BR 1", "voucher MJ 2", "voucher BR 3"}},
        {"trading account", Statement_Holds(Statement_Kind::Trading, ctx), {"invoice S-5", "purchase P-6"}},
        {"profit and loss account", Statement_Holds(Statement_Kind::Profit_And_Loss, ctx),
         {"voucher MJ 2", "voucher BR 3", "invoice S-5", "purchase P-6"}},
        {"balance sheet", Statement_Holds(Statement_Kind::Balance_Sheet, ctx), all},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.statement);
        QStringList named;
        for (const Held_Document &d : Documents_In_Edit(Year_Conn, c.scope))
            named << d.document;
        EXPECT_EQ(named, c.named);
        EXPECT_EQ(Documents_In_Edit_Notice(Documents_In_Edit(Year_Conn, c.scope)).isEmpty(), c.named.isEmpty());
    }
    Year_Conn.exec("DELETE FROM edit_holds");
}

TEST_F(Final_Statements, TradingWithoutParametersWritesNothing)
{
    Year_Conn.exec("DELETE FROM PARA");
    Statement_Result r = Run(Statement_Kind::Trading);
    EXPECT_FALSE(r.built);
    EXPECT_TRUE(Side("TempDebit", Key()).isEmpty());
    EXPECT_TRUE(Side("TempCredit", Key()).isEmpty());
    EXPECT_TRUE(Rec_Nos(Key()).isEmpty());
    EXPECT_EQ(Year_Conn.scalar("SELECT COUNT(*) FROM PARA").toInt(), 0);
}

} // namespace

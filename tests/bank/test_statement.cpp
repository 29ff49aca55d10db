// The reconciliation statement bound as the viewer binds it: the balance on
// its side, the caption whatever its quotes, and the requesting
// workstation's own list rows.

#include "bank_fixture.h"

#include "bank/statement.h"
#include "viewer/catalogue.h"
#include "viewer/instances.h"
#include "viewer/request.h"

using namespace report;

namespace {

class Statement : public Bank_Fixture {
protected:
    void SetUp() override
    {
        Bank_Fixture::SetUp();
        Register_Bank_Statement();
        // The list as the window made it, on the year's connection.
        Year_Conn.exec("insert into " + Bank_Rec_Table() + " (tr_date, typetra, debitamt, Remark, WsKey) values "
                         "('2024-04-02','BR',500,'Mine','ws-a'), ('2024-04-03','BP',NULL,'Theirs','ws-b')");
        Year_Conn.exec("insert into " + Bank_Rec_Table() + " (tr_date, typetra, creditamt, Remark, bank_date, WsKey) values "
                         "('2024-04-05','BP',1700.5,'Mine too','2024-04-06','ws-a')");
        Bank_Caption = "For the Bank B003 - Ram's Bank";
        Bank_Statement = {"ws-a", -1200.5, false, 0};
    }
    static QStringList Texts(const Layout &l, const QString &object)
    {
        QStringList out;
        for (const Page &p : l.pages)
            out << p.texts(object);
        return out;
    }
};

TEST_F(Statement, AnOverdrawnBalancePrintsOnItsOwnSideAndTheOtherIsEmptied)
{
    Report &rep = Report_Instance("BankConU");
    rep.setFormulaText(5, "999"); // left by an earlier print
    rep.setFormulaText(15, "'(UnCleared)'");
    Report *bound = Bind_Report("BankUnCl");
    ASSERT_EQ(bound, &rep);
    EXPECT_EQ(rep.formulaText(6), "1200.5");
    EXPECT_EQ(rep.formulaText(5), "''");
    EXPECT_EQ(rep.formulaText(14), "'U'");
    const Layout l = rep.run();
    // Its amounts grouped as the other statements print them.
    EXPECT_EQ(Texts(l, "Overdrawn"), QStringList{"1,200.50"});
    EXPECT_EQ(Texts(l, "Withdrawal"), (QStringList{"", "1,700.50"}));
    EXPECT_EQ(Texts(l, "InBank"), QStringList{""});
    EXPECT_EQ(Texts(l, "BankCaption"), QStringList{"For the Bank B003 - Ram's Bank"});
    EXPECT_EQ(Texts(l, "ModeCaption"), QStringList{"(UnCleared)"});
    EXPECT_EQ(Texts(l, "Remark"), (QStringList{"Mine", "Mine too"}));
    EXPECT_EQ(Texts(l, "BankDate"), (QStringList{"", "06/04/2024"}));
    EXPECT_EQ(Texts(l, "OpeningCaption"), QStringList{""});

    // The cleared statement: its own balances, the opening one too.
    Bank_Statement = {"ws-a", 14300, true, -800};
    rep.setFormulaText(15, "'(Cleared)'");
    Bind_Report("BankCl");
    EXPECT_EQ(rep.formulaText(5), "14300");
    EXPECT_EQ(rep.formulaText(6), "''");
    EXPECT_EQ(rep.formulaText(14), "'C'");
    const Layout c = rep.run();
    EXPECT_EQ(Texts(c, "InBank"), QStringList{"14,300.00"});
    EXPECT_EQ(Texts(c, "OpeningOverdrawn"), QStringList{"800.00"});
    EXPECT_EQ(Texts(c, "OpeningCaption"), QStringList{"Opening Balance as per Bank :"});
}

} // namespace

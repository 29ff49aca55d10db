// The set-based build against the row-by-row one, on a generated year of
// every kind of document and a second database of the company's year: the
// same rows, and the same balances to the paisa.
#include "ledger_fixture.h"
#include "ledger_reference.h"

#include "support/yeargen.h"

#include <QElapsedTimer>
#include <QSet>

#include <memory>

namespace {

Reference_Row From_Built(const Ledger_Row &b)
{
    Reference_Row r;
    r.compAuto = b.compAuto;
    r.autotrno = b.autotrno;
    r.party = b.party;
    r.date = b.date;
    r.trno = b.trno;
    r.typetra = b.typetra;
    r.chequeno = b.chequeno;
    r.desc = b.desc;
    r.agnsAc = b.agnsAc;
    r.agnsCode = b.agnsCode;
    r.agnsName = b.agnsName;
    r.debit = b.debit;
    r.credit = b.credit;
    r.amount = b.amount;
    r.cauto = b.cauto;
    r.letterRec = b.letterRec;
    return r;
}

// A generated year of 4,000 documents with 60% of its parties marked, and a
// second database of the company's year with 400 more.
class LedgerMatch : public Ledger_Fixture {
protected:
    void SetUp() override
    {
        Ledger_Fixture::SetUp();
        test::Year_Plan plan;
        plan.documents = 4000;
        plan.parties = 150;
        plan.markedShare = 0.6;
        const test::Year_Made made = test::Generate_Year(Year_Conn, plan);
        ASSERT_EQ(made.documents, 4000);
        // Another workstation's marker differs only by its letter case.
        Year_Conn.exec("UPDATE Master SET branchstr = 'z' WHERE Autotrno % 17 = 0");

        second = std::make_unique<Scratch_Database>("e0052018");
        db::Connection other;
        other.open(test::Server_Params(second->name));
        test::Year_Plan small = plan;
        small.documents = 400;
        small.seed = 7;
        test::Generate_Year(other, small);
    }

    // The built rows against the reference's, row for row.
    static void Compare_Rows(const QVector<Reference_Row> &expected)
    {
        QStringList want, got;
        for (const Reference_Row &r : expected)
            want << Row_Text(r);
        for (const Ledger_Row &r : Rows())
            got << Row_Text(From_Built(r));
        want.sort();
        got.sort();
        EXPECT_GT(want.size(), 1000);
        EXPECT_EQ(got.size(), want.size());
        int shown = 0;
        for (int i = 0; i < std::min(got.size(), want.size()) && shown < 10; ++i)
            if (got[i] != want[i]) {
                ADD_FAILURE() << "row " << i << "\n built:     " << got[i].toStdString() << "\n expected:  " << want[i].toStdString();
                ++shown;
            }
    }

    // The built rows and balances against the reference's. The ledgers
    // read the rows of the accounts with a balance (the marked ones) alone:
    // the reference's rows of other accounts (the taxes and charges of
    // every bill) are not made.
    // Answers the reference's rows compared.
    QVector<Reference_Row> Compare(const Reference_Ledger &expected)
    {
        db::Recordset t = Common_Conn.execute("SELECT Comp_Party, balance, Comp_Auto, party FROM tempmast WHERE WsKey = '" + Workstation_Key() + "'");
        std::map<QString, double> balances;
        QSet<QString> read;
        for (t.moveFirst(); !t.eof(); t.moveNext()) {
            balances[t.text("Comp_Party")] = t.value("balance").toDouble();
            read.insert(t.text("Comp_Auto") + '/' + t.text("party"));
        }
        QVector<Reference_Row> rows;
        for (const Reference_Row &r : expected.rows)
            if (read.contains(QString::number(r.compAuto) + '/' + QString::number(r.party)))
                rows << r;
        Compare_Rows(rows);
        EXPECT_EQ(balances.size(), expected.balances.size());
        for (const auto &[key, value] : expected.balances) {
            EXPECT_TRUE(balances.count(key)) << key.toStdString();
            if (balances.count(key)) {
                EXPECT_NEAR(balances.at(key), value, 0.005) << key.toStdString();
            }
        }
        return rows;
    }

    std::unique_ptr<Scratch_Database> second;
};

TEST_F(LedgerMatch, TheSetBasedBuildGivesTheRowByRowLedgerRowForRowAndBalanceForBalance)
{
    const QDate from(2018, 10, 1), to(2019, 2, 28);
    Build(from, to);
    Compare(Reference_Build(Common_Conn, {Year_Name(), second->name}, Common_Db_Name, "Z", from, to, QDate(2018, 4, 1), 2018,
                            test::Suffix()));
}

// The register window's build reads the open year alone, writes "URD" with
// the account's amount positive, no reverse-charge purchases, no contra
// accounts or settled bills, and no amount on bill rows.
TEST_F(LedgerMatch, TheRegisterBuildGivesTheRowByRowRegisterLedger)
{
    const QDate from(2018, 10, 1), to(2019, 2, 28);
    Build(from, to, Register_Window_Options());
    const Reference_Ledger expected = Reference_Build(Common_Conn, {Year_Name()}, Common_Db_Name, "Z", from, to, QDate(2018, 4, 1),
                                                      2018, test::Suffix(), Reference_Register_Options());
    const QVector<Reference_Row> compared = Compare(expected);

    // The date-wise trial balance's build: each account's debits and
    // credits of those rows, summed, and no row written.
    struct Sums {
        double debit = 0, credit = 0;
        bool anyDebit = false, anyCredit = false;
    };
    std::map<qint32, Sums> want;
    for (const Reference_Row &r : compared) {
        Sums &s = want[r.party];
        if (!Null(r.debit)) {
            s.debit += Num(r.debit);
            s.anyDebit = true;
        }
        if (!Null(r.credit)) {
            s.credit += Num(r.credit);
            s.anyCredit = true;
        }
    }
    Ledger_Build_Options sums = Register_Window_Options();
    sums.periodSums = true;
    Build(from, to, sums);
    EXPECT_TRUE(Rows().isEmpty());
    db::Recordset got = Common_Conn.execute("SELECT PARTY, Debit, CREDIT FROM templedger WHERE WsKey = '" + Workstation_Key() + "'");
    EXPECT_EQ(size_t(got.recordCount()), want.size());
    for (got.moveFirst(); !got.eof(); got.moveNext()) {
        const qint32 party = got.value("PARTY").toInt();
        ASSERT_TRUE(want.count(party)) << party;
        const Sums &s = want.at(party);
        EXPECT_EQ(Null(got.value("Debit")), !s.anyDebit) << party;
        EXPECT_EQ(Null(got.value("CREDIT")), !s.anyCredit) << party;
        EXPECT_NEAR(Num(got.value("Debit")), s.debit, 0.005) << party;
        EXPECT_NEAR(Num(got.value("CREDIT")), s.credit, 0.005) << party;
    }
    EXPECT_EQ(Balances().size(), expected.balances.size());
}

// The audit registers: every document of the period, marks or not, broken
// into its lines under its sales or purchase ledger.
TEST_F(LedgerMatch, TheAuditBuildGivesTheRowByRowAuditRegisters)
{
    const QDate from(2018, 10, 1), to(2019, 2, 28);
    for (const bool purchases : {true, false}) {
        SCOPED_TRACE(purchases ? "purchases" : "sales");
        Build(from, to, Audit_Options(purchases));
        Compare_Rows(Reference_Audit(Common_Conn, Year_Name(), from, to, purchases, "005"));
    }
}

} // namespace

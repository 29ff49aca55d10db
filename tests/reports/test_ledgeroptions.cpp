// The builder's options, one difference each, on the same small year: what
// the register window's build and the audit registers do differently from
// the ledger window's.
#include "ledger_fixture.h"

namespace {

class LedgerOptions : public Ledger_Fixture {
protected:
    void SetUp() override
    {
        Ledger_Fixture::SetUp();
        Ledger(1, "R1", "Ramesh Traders", 0);
        Ledger(2, "P2", "Purchases", 0);
        Ledger(3, "S3", "Sales", 0);
        Ledger(4, "T4", "CGST", 0, false);
        Ledger(5, "F5", "Freight", 0, false);
        Ledger(6, "B6", "Bank", 0, false);
        Ledger(7, "N7", "Nobody's", 0, false);
        Ledger(8, "Q8", "Quarry Purchases", 0, false);
        Tax_Class(1, 4, 0, 0);
        Charge(1, "Freight", 5);
        Bill pb;
        pb.id = 11;
        pb.party = 1;
        pb.account = 2;
        pb.date = At(2018, 6, 1);
        pb.number = "P-11";
        pb.net = 1180;
        pb.taxClass = 1;
        pb.tax[0] = 90;
        pb.chargeSlot[0] = 1;
        pb.charge[0] = -50;
        Add_Bill("Pur_Mast", pb);
        // Its line carries tax of its own, which the register's share takes out.
        Year_Conn.exec("INSERT INTO Pur_Sub (MainAuto, TaxAuto, TaxAmt1) VALUES (11, 1, 80)");
        Bill sb = pb;
        sb.id = 12;
        sb.account = 3;
        sb.number = "S-12";
        Add_Bill("Inv_Mast", sb);
        Bill before = pb;
        before.id = 13;
        before.date = At(2018, 4, 15);
        Add_Bill("Pur_Mast", before);
        Bill unmarked = pb; // a bill of accounts nobody marked
        unmarked.id = 14;
        unmarked.party = 7;
        unmarked.account = 8;
        unmarked.chargeSlot[0] = 0;
        Add_Bill("Pur_Mast", unmarked);
        Unregistered(1, 1, 2, At(2018, 6, 2), "U-1", 250.125, "Mohan");
        Unregistered(2, 7, 8, At(2018, 6, 3), "U-2", 40, "Sohan");
        Reverse_Charge(1, 1, 2, At(2018, 6, 4), "R-1", 1000, 1180, "Site");
        Line("18A0000001", 1, "BR", QDate(2018, 6, 5), 6, 0, 1, "C", 300, "On account");
        Settlement("18A0000001001", "P-11", 1);
    }

    static QStringList Types(const QVector<Ledger_Row> &rows)
    {
        QStringList out;
        for (const Ledger_Row &r : rows)
            out << r.typetra;
        return out;
    }

    const QDate From{2018, 5, 1}, To{2019, 3, 31};
};

TEST_F(LedgerOptions, TheOpenYearAloneLeavesAnotherDatabaseOfTheCompanyUnread)
{
    Scratch_Database second("e0052018");
    db::Connection other;
    other.open(test::Server_Params(second.name));
    Unregistered(1, 1, 2, At(2018, 7, 1), "E-1", 5, "Ravi", other);
    Build(From, To);
    EXPECT_EQ(Rows("trno = 'E-1'").size(), 2);
    Ledger_Build_Options open = Ledger_Window_Options();
    open.databases = Ledger_Build_Options::Databases::Open_Year;
    Build(From, To, open);
    EXPECT_TRUE(Rows("trno = 'E-1'").isEmpty());
    EXPECT_FALSE(Rows().isEmpty());
}

TEST_F(LedgerOptions, PeriodDocumentsListEveryDocumentAndKeepNoBalances)
{
    Build(From, To);
    ASSERT_FALSE(Balances().empty());
    Ledger_Build_Options o = Ledger_Window_Options();
    o.selection = Ledger_Build_Options::Selection::Period_Documents;
    o.voucherLines = false;
    o.reverseCharge = false;
    Build(From, To, o);
    // The accounts of the build before stay; nothing of this build is kept there.
    EXPECT_FALSE(Balances().empty());
    EXPECT_EQ(Rows("party = 7").size(), 2); // the unmarked party of a bill and of a voucher
    EXPECT_EQ(Rows("party = 8").size(), 2);
    EXPECT_TRUE(Rows("autotrno = '13'").isEmpty()); // before the period
}

TEST_F(LedgerOptions, UnregisteredPurchasesTakeTheTypeCodeAndTextsGiven)
{
    Ledger_Build_Options o = Ledger_Window_Options();
    o.urpTypeCode = "URD";
    Build(From, To, o);
    QVector<Ledger_Row> rows = Rows("trno = 'U-1' AND party = 1");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].typetra, "URD");
    EXPECT_EQ(rows[0].desc, "Purchases | Mohan");
    EXPECT_EQ(rows[0].agnsName.toString(), "Purchases");
    EXPECT_EQ(Num(rows[0].amount), -250.12);

    o.urpTexts = Ledger_Build_Options::Urp_Texts::Audit;
    o.amountOnUrpRows = false;
    Build(From, To, o);
    rows = Rows("trno = 'U-1'");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].desc, "[P2]  Purchases");
    EXPECT_EQ(rows[1].desc, "[R1]  Ramesh Traders");
    EXPECT_EQ(rows[1].agnsName.toString(), "Ramesh Traders  /  Mohan");
    EXPECT_EQ(Num(rows[0].credit), 250.12);
    EXPECT_TRUE(Null(rows[0].amount));
    EXPECT_TRUE(Null(rows[1].amount));
}

TEST_F(LedgerOptions, TheReverseChargeStepCanBeLeftOut)
{
    Build(From, To);
    EXPECT_EQ(Rows("typetra = 'RCM'").size(), 2);
    Reverse_Charge(2, 1, 2, At(2018, 4, 20), "R-2", 7, 7, "Old site");
    Ledger_Build_Options o = Ledger_Window_Options();
    Build(From, To, o);
    const double withRcm = Balances().at(1);
    o.reverseCharge = false;
    Build(From, To, o);
    EXPECT_TRUE(Rows("typetra = 'RCM'").isEmpty());
    EXPECT_EQ(Balances().at(1), withRcm + 7);
}

TEST_F(LedgerOptions, VoucherRowsCarryTheirContraAndSettledBillsOnlyWhenAsked)
{
    Year_Conn.exec("UPDATE Master SET branchstr = 'Z' WHERE Autotrno = 6");
    Build(From, To);
    QVector<Ledger_Row> party = Rows("typetra = 'BR' AND party = 1");
    ASSERT_EQ(party.size(), 1);
    EXPECT_EQ(party[0].desc, "[B6]  Bank   On account [P-11]");
    EXPECT_EQ(party[0].agnsAc.toInt(), 6);
    EXPECT_EQ(Rows("typetra = 'BR' AND party = 6")[0].agnsCode.toString(), "R1");

    Ledger_Build_Options o = Ledger_Window_Options();
    o.contraAndBillRefs = false;
    Build(From, To, o);
    party = Rows("typetra = 'BR' AND party = 1");
    ASSERT_EQ(party.size(), 1);
    EXPECT_EQ(party[0].desc, "[B6]  Bank   On account");
    EXPECT_TRUE(Null(party[0].agnsAc));
    EXPECT_TRUE(Null(party[0].agnsName));
    const QVector<Ledger_Row> bank = Rows("typetra = 'BR' AND party = 6");
    ASSERT_EQ(bank.size(), 1);
    EXPECT_EQ(bank[0].desc, "[R1]  Ramesh Traders    On account");
    EXPECT_TRUE(Null(bank[0].agnsCode));
}

TEST_F(LedgerOptions, BillRowsCarryAmountOnlyWhenAsked)
{
    Build(From, To);
    EXPECT_EQ(Num(Rows("autotrno = '11' AND party = 1 AND typetra = 'PB'")[0].amount), -1180.0);
    Ledger_Build_Options o = Ledger_Window_Options();
    o.amountOnBillRows = false;
    Build(From, To, o);
    for (const Ledger_Row &r : Rows("typetra IN ('PB', 'SB')"))
        EXPECT_TRUE(Null(r.amount)) << r.trno.toStdString() << " " << r.party;
    EXPECT_EQ(Num(Rows("autotrno = '11' AND party = 1 AND typetra = 'PB'")[0].credit), 1180.0);
}

// The bill's line carries tax of 80 under the class, its header 90: every
// build takes the header's out of the account's share, the amount its tax
// rows post, so no tax is counted twice.
TEST_F(LedgerOptions, TheAccountsShareLeavesOutTheHeadersTaxesInEveryBuild)
{
    for (const Ledger_Build_Options &o : {Ledger_Window_Options(), Register_Window_Options()}) {
        Build(From, To, o);
        // A negative charge with an account of its own comes back to the share.
        EXPECT_EQ(Num(Rows("autotrno = '11' AND party = 2 AND typetra = 'PB'")[0].debit), 1180.0 - 90 + 50);
        EXPECT_EQ(Balances().at(2), 1180.0 - 90 + 50);
    }
}

// A register's unregistered purchase: the party's row credits, the purchase
// account's row debits, and `amount` says so; the ledger window negates both.
TEST_F(LedgerOptions, UnregisteredPurchaseAmountsTakeTheSignOfTheirSideWhenAsked)
{
    Ledger_Build_Options o = Ledger_Window_Options();
    Build(From, To, o);
    EXPECT_EQ(Num(Rows("trno = 'U-1' AND party = 2")[0].amount), -250.12);
    o.urpAccountAmount = Ledger_Build_Options::Urp_Account_Amount::By_Side;
    Build(From, To, o);
    EXPECT_EQ(Num(Rows("trno = 'U-1' AND party = 1")[0].amount), -250.12);
    EXPECT_EQ(Num(Rows("trno = 'U-1' AND party = 2")[0].amount), 250.12);
}

// Empty amounts read as 0: the rows still come, and nothing is left empty
// for a report's sums to skip.
TEST_F(LedgerOptions, EmptyAmountsCountAsZero)
{
    Year_Conn.exec("UPDATE Pur_Mast SET NetAmount = NULL, TAXAmt1 = NULL, T1AMT = NULL WHERE Autotrno = 11");
    Year_Conn.exec("UPDATE PurchaseEntry SET Amount = NULL WHERE Autotrno = 1");
    Year_Conn.exec("UPDATE Master SET branchstr = 'Z' WHERE Autotrno IN (4, 5)");
    for (const Ledger_Build_Options &o : {Ledger_Window_Options(), Register_Window_Options(), Audit_Options(true)}) {
        Build(From, To, o);
        const QVector<Ledger_Row> bill = Rows("autotrno = '11' AND typetra = 'PB'");
        ASSERT_FALSE(bill.isEmpty());
        for (const Ledger_Row &r : bill)
            EXPECT_TRUE(!Null(r.debit) || !Null(r.credit)) << r.party << " " << r.desc.toStdString();
        for (const Ledger_Row &r : Rows("trno = 'U-1'"))
            EXPECT_EQ(Num(r.debit) + Num(r.credit), 0.0);
        EXPECT_EQ(Rows("trno = 'U-1'").size(), 2);
    }
}

// The balances are one statement per company; a refused one is tried again
// up to the bound, then the build fails and keeps nothing. An account whose
// balance would leave the range of a number is refused every time; the
// server counts the tries.
TEST_F(LedgerOptions, RefusedBalanceStatementsAreTriedAgainUpToTheBound)
{
    Build(From, To, Register_Window_Options());
    const std::map<qint32, double> expected = Balances();
    Year_Conn.exec("UPDATE Master SET OP_BAL = -1.7e308 WHERE Autotrno = 1");
    Line("18A0000009", 1, "BR", QDate(2018, 4, 20), 6, 0, 1, "C", 1);
    Year_Conn.exec("UPDATE mast_trm SET amount = 1.7e308 WHERE autotrno = '18A0000009'");
    auto tries = [] {
        db::Recordset rs = Common_Conn.execute("SHOW SESSION STATUS LIKE 'Com_update_multi'");
        return rs.value(1).toLongLong();
    };

    // Refused for good: four tries, then the error, and the rows of the build before stay.
    Common_Conn.exec("INSERT INTO ledger (WsKey, party, debit) VALUES ('" + Workstation_Key() + "', 999, 1)");
    qint64 before = tries();
    EXPECT_THROW(Build(From, To, Register_Window_Options()), db::DbError);
    EXPECT_EQ(tries() - before, 4);
    EXPECT_EQ(Rows("party = 999").size(), 1);
    EXPECT_EQ(Balances(), expected);

    // The ledger window does not try again.
    before = tries();
    EXPECT_THROW(Build(From, To, Ledger_Window_Options()), db::DbError);
    EXPECT_EQ(tries() - before, 1);
    EXPECT_EQ(Balances(), expected); // the register's rows stand
}

TEST_F(LedgerOptions, LinesFiledUnderTheDocumentsAccount)
{
    Ledger_Build_Options o = Audit_Options(true);
    Build(From, To, o);
    const QVector<Ledger_Row> bill = Rows("autotrno = '11'");
    ASSERT_EQ(bill.size(), 4); // party, purchase account, tax, charge
    for (const Ledger_Row &r : bill)
        EXPECT_EQ(r.party, 2) << r.desc.toStdString();
    EXPECT_EQ(bill[0].desc, "[P2]  Purchases");
    EXPECT_EQ(bill[0].agnsAc.toInt(), 1);
    EXPECT_EQ(Num(bill[0].credit), 1180.0);
    EXPECT_EQ(bill[1].desc, "[R1]  Ramesh Traders");
    EXPECT_EQ(bill[1].agnsAc.toInt(), 2);
    EXPECT_EQ(Num(bill[1].debit), 1140.0);
    EXPECT_EQ(bill[2].agnsAc.toInt(), 4);
    EXPECT_EQ(bill[2].desc, " [ R1 ]  - Ramesh Traders");
    EXPECT_EQ(bill[2].letterRec.toInt(), 3);
    EXPECT_EQ(bill[3].agnsAc.toInt(), 5);
    EXPECT_EQ(bill[3].desc, "[P2]  Purchases");
    EXPECT_EQ(Num(bill[3].credit), 50.0);
    EXPECT_TRUE(Null(bill[3].letterRec));
    // Sales are a register of their own.
    EXPECT_TRUE(Rows("typetra = 'SB'").isEmpty());
    EXPECT_EQ(Rows("typetra = 'PB' AND autotrno = '1'").size(), 2); // the unregistered voucher, as a purchase
    Build(From, To, Audit_Options(false));
    EXPECT_EQ(Types(Rows()), (QStringList{"SB", "SB", "SB", "SB"}));
}

TEST_F(LedgerOptions, TaxRowsCarryTheLetterGiven)
{
    // Marked: a ledger build makes the rows of the marked accounts alone.
    Year_Conn.exec("UPDATE Master SET branchstr = 'Z' WHERE Autotrno = 4");
    Build(From, To);
    for (const Ledger_Row &r : Rows("party = 4"))
        EXPECT_TRUE(Null(r.letterRec));
    Ledger_Build_Options o = Ledger_Window_Options();
    o.taxRowLetterRec = 3;
    Build(From, To, o);
    const QVector<Ledger_Row> tax = Rows("party = 4");
    ASSERT_EQ(tax.size(), 3);
    for (const Ledger_Row &r : tax)
        EXPECT_EQ(r.letterRec.toInt(), 3);
}

TEST_F(LedgerOptions, TheRegisterAndAuditSetsAreTheseOptions)
{
    const Ledger_Build_Options r = Register_Window_Options();
    EXPECT_EQ(r.databases, Ledger_Build_Options::Databases::Open_Year);
    EXPECT_EQ(r.urpTypeCode, "URD");
    EXPECT_FALSE(r.reverseCharge);
    EXPECT_FALSE(r.contraAndBillRefs);
    EXPECT_FALSE(r.amountOnBillRows);
    EXPECT_EQ(r.urpAccountAmount, Ledger_Build_Options::Urp_Account_Amount::By_Side);
    EXPECT_EQ(r.balanceRetries, 3);
    EXPECT_EQ(Ledger_Window_Options().balanceRetries, 0);
    const Ledger_Build_Options a = Audit_Options(true);
    EXPECT_EQ(a.selection, Ledger_Build_Options::Selection::Period_Documents);
    EXPECT_EQ(a.filing, Ledger_Build_Options::Filing::Document_Account);
    EXPECT_FALSE(a.voucherLines);
    EXPECT_TRUE(a.unregisteredPurchases);
    EXPECT_FALSE(Audit_Options(false).unregisteredPurchases);
}

} // namespace

// The register window's reports, each run as a user runs it (the window
// offscreen, View pressed, the viewer caught): what each builds into the
// scratch tables, what it hands its document, what a refused entry, a
// cancelled pick or a failure leaves, and the documents read back as PDF.
#include "register_fixture.h"
#include <QRegularExpression>
#include "viewer/RepForm.h"

#include "core/scratch.h"
#include "masters/FrmComMas.h"
#include "masters/request.h"
#include "viewer/RepForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>

namespace {

// ------------------------------------------------------------ the window

class RegisterWindow : public Register_Fixture {};

// Each mode opens in a window of its own, so no widget keeps a state from the mode before.
// isHidden reads a widget's own hidden flag, whatever its parents' state, so it tells which frames
// the mode itself put away.
TEST_F(RegisterWindow, EachModeShowsItsFrameHeadingAndTabOrder)
{
    FrmReport1 w;
    Open(w, "OutStanLedClBal");
    EXPECT_EQ(w.lblCaption->text(), "Outstanding / Ledger Summary Reprot");
    EXPECT_FALSE(w.FrameOutStand->isHidden());
    EXPECT_TRUE(w.Frame12->isHidden());
    EXPECT_TRUE(w.OptCredit->isChecked());
    EXPECT_TRUE(w.OptionAll->isChecked());
    EXPECT_TRUE(w.Option10->isChecked());
    // The mismatch choice takes Frame10 and its label away and the All choice brings them back.
    // Both directions are checked, since code that only hides would pass the first half.
    w.OptionMismatch->click();
    EXPECT_TRUE(w.Frame10->isHidden());
    EXPECT_TRUE(w.Label21->isHidden());
    w.OptionAll->click();
    EXPECT_FALSE(w.Frame10->isHidden());
    EXPECT_FALSE(w.Label21->isHidden());
    EXPECT_EQ(w.Tab_Order().first(), w.OptCredit);
    Shot(w, "register_outstanding");

    FrmReport1 g;
    Open(g, "GroupwiseBal");
    EXPECT_EQ(g.lblCaption->text(), "Groupwise BalanceShit");
    EXPECT_TRUE(g.Frame12->isHidden());
    // This mode offers no choices, so focus moves between the two buttons alone.
    EXPECT_EQ(g.Tab_Order(), (QList<QWidget *>{g.CmdView, g.BtnExit}));

    FrmReport1 n;
    Open(n, "LedgerNeg");
    EXPECT_EQ(n.txt[5]->text(), "0");
    EXPECT_TRUE(n.FrameCategory->isHidden());
    EXPECT_EQ(n.Tab_Order().size(), 9);
    EXPECT_EQ(n.DTPicker3->value().toDateTime().date(), QDate(2018, 4, 1));

    FrmReport1 c;
    // The third argument is the sub mode: 6 gives the sale checklist, and 5, used further down,
    // the purchase one. The same mode name serves both.
    Open(c, "PurSaleCheckList", 6);
    EXPECT_EQ(c.lblCaption->text(), "Sale Checklist Report");
    EXPECT_EQ(c.txt[4]->text(), "0.00");
    FrmReport1 f;
    Open(f, "IssFormIss");
    EXPECT_TRUE(f.OptPartySel->isChecked());
    EXPECT_EQ(f.lblCaption->text(), "Issue Form Issue List");
    Shot(f, "register_form_list");
    FrmReport1 e;
    Open(e, "FormIssue");
    Shot(e, "register_form_entry");
}

TEST_F(RegisterWindow, ExitClearsTheModeAndEscDoesNot)
{
    {
        // The first window lives in its own block so that it is destroyed before the second one
        // opens. Report_Mode is global, and the Esc check has to read it while the mode set for
        // this window still stands.
        FrmReport1 w;
        Open(w, "GroupwiseBal");
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&w, &esc);
        EXPECT_EQ(Report_Mode, "GroupwiseBal");
    }
    FrmReport1 w;
    Open(w, "GroupwiseBal");
    // Exit empties the global mode, where Esc above left it as it was. Code that reads Report_Mode
    // after the window can tell the two apart.
    w.BtnExit->click();
    EXPECT_EQ(Report_Mode, "");
}

// ------------------------------------------------- date-wise trial balance

class TrialByDate : public Register_Fixture {
protected:
    void SetUp() override
    {
        Register_Fixture::SetUp();
        // Ramesh Traders opens with 500 on the debit side and the bank with nothing. The false
        // leaves both accounts unmarked, so marks found after a run come from the run.
        Ledger(1, "R1", "Ramesh Traders", 500, false);
        Ledger(2, "B2", "Bank", 0, false, "B");
        // An account whose group number is 0 belongs to no row of Category. It is here to show
        // that the All choice reaches accounts through their groups.
        Year_Conn.exec("INSERT INTO Master (Autotrno, AC_Code, AC_NAME, OP_BAL, CT_CODE) VALUES (3, 'X3', 'No group', 0, 0)");
        // Three receipts into account 2 from account 1. With a period from 1 May, the 300 and the
        // 200 are movements of the period, while the 50 of 10 April belongs to the opening
        // balance.
        Line("18A0000001", 1, "BR", QDate(2018, 6, 1), 2, 0, 1, "C", 300, "Cheque");
        Line("18A0000002", 1, "BR", QDate(2018, 7, 1), 2, 0, 1, "C", 200, "Cheque");
        Line("18A0000003", 1, "BR", QDate(2018, 4, 10), 2, 0, 1, "C", 50, "Before");
    }
};

TEST_F(TrialByDate, AllGroupsListAccountsWithTheirPeriodSumsAndThePeriodFormulas)
{
    FrmReport1 w;
    Open(w, "DateWiseTrialBal");
    Set_Period(w.DTPicker3, w.DTPicker4, QDate(2018, 5, 1), QDate(2019, 3, 31));
    const Shown s = View(w);
    ASSERT_TRUE(s.opened);
    EXPECT_EQ(s.key, "DateWiseTrialBal");
    // The period reaches the document as Date(...) expressions in formulas 5 and 6, with month and
    // day unpadded, not as quoted text.
    EXPECT_EQ(s.formulas.value(5), "Date(2018,5,1)");
    EXPECT_EQ(s.formulas.value(6), "Date(2019,3,31)");
    EXPECT_EQ(Marked(), (QStringList{"R1", "B2"})); // the account of group 0 is left out
    // The groups are marked as well as the accounts: one row of Category carries the Z after the
    // run.
    EXPECT_EQ(Common_Conn.scalar("SELECT COUNT(*) FROM Category WHERE branchstr = 'Z'").toInt(), 1);
    // Scratch rows are told apart by their owner key, so each direct query on them has to filter
    // by this workstation's key.
    const QString mine = " WHERE WsKey = '" + Workstation_Key() + "'";
    // The two receipts of the period are summed to one credit of 300 + 200 = 500. Without the
    // IFNULL a party with no debits would turn the whole CONCAT to NULL.
    EXPECT_EQ(Text_Of("SELECT CONCAT(SUM(CREDIT), '/', IFNULL(SUM(Debit), 0)) FROM templedger" + mine + " AND PARTY = 1"), "500/0");
    EXPECT_EQ(Text_Of("SELECT Debit FROM templedger" + mine + " AND PARTY = 2").toDouble(), 500.0);
    // The opening balance takes in the movement before the period: 500 - 50 = 450. The amounts of
    // the period are not in it.
    EXPECT_EQ(Balances().at(1), 450.0);
    // The document orders accounts by name, so the bank comes first, although Marked gives them in
    // the order R1, B2.
    EXPECT_EQ(s.texts("AcName"), (QStringList{"Bank", "Ramesh Traders"}));
    // Closing is opening plus the period's movements. The bank has 50 + 500 = 550 Dr, and Ramesh
    // Traders has 450 - 500 = -50, printed as 50.00 Cr without a sign.
    EXPECT_EQ(s.texts("ClosingText"), (QStringList{"550.00 Dr", "50.00 Cr"}));
}

TEST_F(TrialByDate, ACancelledGroupPickLeavesNoMarksAndBuildsNothing)
{
    // A first build leaves balances behind, so the count taken here can show that the cancelled
    // run neither cleared nor rebuilt them.
    Build(QDate(2018, 5, 1), QDate(2019, 3, 31), Register_Window_Options());
    const size_t before = Balances().size();
    // All accounts are marked before the pick. The empty list at the end therefore shows that the
    // marks are cleared before the lookup opens and are not put back when it is cancelled.
    Year_Conn.exec("UPDATE Master SET branchstr = 'Z'");
    // The opener stands in for the lookup window, and setting Entry_Mode to "Cancel" is how that
    // window reports that the user backed out.
    Set_Lookup_Window_Opener([] { Entry_Mode = "Cancel"; });
    FrmReport1 w;
    Open(w, "DateWiseTrialBal");
    w.OptCatSel->setChecked(true);
    const Shown s = View(w);
    EXPECT_FALSE(s.opened);
    EXPECT_TRUE(Marked().isEmpty());
    EXPECT_EQ(Balances().size(), before);
}

TEST_F(TrialByDate, PickedGroupsMarkTheirAccountsOnly)
{
    // The link between the tables is Category.Autotrno: the account's CT_CODE holds the number 4,
    // while the group's own CT_CODE is the text 'G4'.
    Common_Conn.exec("INSERT INTO Category (Autotrno, CT_CODE, ct_name) VALUES (4, 'G4', 'Banks')");
    Year_Conn.exec("UPDATE Master SET CT_CODE = 4 WHERE Autotrno = 2");
    // The pick marks groups in Category and touches no account. The window has to carry the mark
    // over to the accounts of the marked groups before it builds.
    Set_Lookup_Window_Opener([] { Common_Conn.exec("UPDATE Category SET branchstr = 'Z' WHERE Autotrno = 4"); });
    FrmReport1 w;
    Open(w, "DateWiseTrialBal");
    w.OptCatSel->setChecked(true);
    EXPECT_TRUE(View(w).opened);
    EXPECT_EQ(Marked(), QStringList{"B2"});
    EXPECT_EQ(Balances().size(), 1u);
}

// --------------------------------------------------------- register build

class RegisterBuild : public Register_Fixture {};

// Header taxes 9 + 9 with ledgers, line taxes 0: the purchase ledger keeps
// 100, the tax ledgers 9 each; tax is not counted twice.
TEST_F(RegisterBuild, ABillsTaxGoesToItsTaxLedgersOnce)
{
    Ledger(1, "R1", "Ramesh Traders");
    Ledger(2, "P2", "Purchases");
    Ledger(4, "C4", "CGST");
    Ledger(5, "S5", "SGST");
    // Tax class 1 posts its first tax to ledger 4 and its second to ledger 5. The 0 means that it
    // has no third tax ledger.
    Tax_Class(1, 4, 5, 0);
    Bill b;
    b.id = 11;
    b.party = 1;
    b.account = 2;
    b.date = At(2018, 6, 1);
    b.number = "P-11";
    b.net = 118;
    b.taxClass = 1;
    b.tax[0] = 9;
    b.tax[1] = 9;
    Add_Bill("Pur_Mast", b);
    // The bill's line repeats the tax class with amounts of 0, so the 9 + 9 of the header are the
    // taxes to post. The purchase ledger then gets 118 - 9 - 9 = 100.
    Year_Conn.exec("INSERT INTO Pur_Sub (MainAuto, TaxAuto, TaxAmt1, TaxAmt2) VALUES (11, 1, 0, 0)");
    Build_Register_Ledger(QDate(2018, 4, 1), QDate(2019, 3, 31), false);
    EXPECT_EQ(Num(Rows_Of(2)[0].debit), 100.0);
    EXPECT_EQ(Num(Rows_Of(1)[0].credit), 118.0);
    EXPECT_EQ(Num(Rows_Of(4)[0].debit), 9.0);
    EXPECT_EQ(Num(Rows_Of(5)[0].debit), 9.0);
    // A bill's row leaves the signed amount NULL and fills its debit or credit. The unregistered
    // purchases in the next test fill both.
    EXPECT_TRUE(Null(Rows_Of(2)[0].amount));
    // The date-wise trial balance's sums of the same rows.
    Build_Register_Ledger(QDate(2018, 4, 1), QDate(2019, 3, 31), true);
    // In this text "-" stands for NULL: a side with no posting stays NULL and is not stored as 0.
    // The debits of 100, 9 and 9 equal the one credit of 118.
    EXPECT_EQ(Text_Of("SELECT group_concat(concat(PARTY, ':', ifnull(Debit, '-'), ':', ifnull(CREDIT, '-')) ORDER BY PARTY) FROM templedger "
                      "WHERE WsKey = '" + Workstation_Key() + "'"),
              "1:-:118,2:100:-,4:9:-,5:9:-");
}

TEST_F(RegisterBuild, UnregisteredPurchasesAndJournalLines)
{
    Ledger(1, "R1", "Ramesh Traders");
    Ledger(2, "P2", "Purchases");
    Ledger(6, "JV", "Journal", 0, true);
    // 0.125 is exact in binary, so it is a true half at two decimals and shows which way the build
    // rounds. The second purchase has the same amount but is dated before the period, so it lands
    // in the opening balances.
    Unregistered(1, 1, 2, At(2018, 6, 2), "U-1", 0.125, "Mohan");
    Unregistered(2, 1, 2, At(2018, 4, 2), "U-2", 0.125, "Sohan");
    Line("18J0000001", 1, "MJ", QDate(2018, 6, 5), 6, 0, 1, "C", 70, "Journal");
    Build_Register_Ledger(QDate(2018, 5, 1), QDate(2019, 3, 31), false);
    const QVector<Ledger_Row> party = Rows("trno = 'U-1' AND party = 1");
    ASSERT_EQ(party.size(), 1);
    EXPECT_EQ(party[0].typetra, "URD");
    // The description names the other side of the posting and then the seller's name, so the
    // party's row shows the purchase account and the purchase account's row shows the party.
    EXPECT_EQ(party[0].desc, "Purchases | Mohan");
    // The half goes to 0.12, not 0.13. The signed amount carries the same rounded value, negative
    // for a credit and positive for a debit.
    EXPECT_EQ(Num(party[0].credit), 0.12);
    EXPECT_EQ(Num(party[0].amount), -0.12);
    const QVector<Ledger_Row> account = Rows("trno = 'U-1' AND party = 2");
    EXPECT_EQ(Num(account[0].amount), 0.12);
    EXPECT_EQ(account[0].desc, "Ramesh Traders | Mohan");
    // The two openings come from the same purchase, yet they differ: the party's keeps the full
    // 0.125 and the purchase account's is rounded to 0.12. EXPECT_DOUBLE_EQ holds both to that, so
    // a common rounding would fail here.
    EXPECT_DOUBLE_EQ(Balances().at(1), -0.125);
    EXPECT_DOUBLE_EQ(Balances().at(2), 0.12);
    // A journal's "C" line: the line account and the control account both credited.
    const QVector<Ledger_Row> journal = Rows("typetra = 'MJ'");
    ASSERT_EQ(journal.size(), 2);
    for (const Ledger_Row &r : journal)
        EXPECT_EQ(Num(r.credit), 70.0) << r.party;
    EXPECT_EQ(Num(Rows("typetra = 'MJ' AND party = 6")[0].debit), 0.0);
}

// The opening list is not bounded: every account with earlier movements
// gets its balance.
TEST_F(RegisterBuild, ThousandsOfAccountsWithEarlierMovementsAllGetTheirBalance)
{
    // The bank is the other side of all 1500 receipts, so its one opening balance has to gather
    // the movements of every account in the loop.
    Ledger(9000, "BK", "Bank", 0, true, "B");
    QStringList accounts, lines;
    for (int i = 1; i <= 1500; ++i) {
        // Each account opens with 10 and carries the mark Z, and its receipt of 1 is dated 5
        // April, before the period that starts on 1 May.
        accounts << QStringLiteral("(%1, 'A%1', 'Account %1', 10, 3, 'Z')").arg(i);
        lines << QStringLiteral("('18B%1', '18B%1001', 'BR', '2018-04-05', 9000, %2, 'C', 1, 'x', '1')").arg(i, 7, 10, QLatin1Char('0')).arg(i);
    }
    // The rows go in as one statement with 1500 value lists, which saves a round trip to the
    // server for each row.
    Year_Conn.exec("INSERT INTO Master (Autotrno, AC_Code, AC_NAME, OP_BAL, CT_CODE, branchstr) VALUES " + accounts.join(','));
    Year_Conn.exec("INSERT INTO mast_trm (autotrno, mauto, typetra, tr_date, db_acc, code, crdb, amount, tr_des, mtr_no) VALUES "
                   + lines.join(','));
    Build_Register_Ledger(QDate(2018, 5, 1), QDate(2019, 3, 31), true);
    const std::map<qint32, double> b = Balances();
    // 1500 parties and the bank make 1501 balances. The last party has 10 - 1 = 9, and the bank
    // has 1500 receipts of 1, so a list cut short would show in the count or in either sum.
    EXPECT_EQ(b.size(), 1501u);
    EXPECT_EQ(b.at(1500), 9.0);
    EXPECT_EQ(b.at(9000), 1500.0);
}

// ----------------------------------------------------- negative register

class NegativeRegister : public Register_Fixture {
protected:
    void SetUp() override
    {
        Register_Fixture::SetUp();
        Ledger(1, "HDFC", "HDFC Bank", 100, false, "B");
        Ledger(2, "CASH", "Cash", 0, false, "C");
        Ledger(3, "R3", "Ramesh Traders", 0, false);
        Ledger(4, "FR", "Freight", 0, false);
        // The bank starts at 100, pays out 300 and gets 250 back, so it stands at -200 after the
        // first entry and at 50 after the second. The bill of 40 cannot take it below zero again,
        // which leaves one negative entry.
        Line("18A0000001", 1, "BP", QDate(2018, 6, 1), 0, 1, 3, "D", 300, "Paid");
        Line("18A0000002", 1, "BR", QDate(2018, 6, 2), 1, 0, 3, "C", 250, "Back");
        // Charge 1 posts to ledger 4. The bill below names that charge in its first slot with an
        // amount of 10.
        Charge(1, "Freight", 4);
        Bill b;
        b.id = 21;
        b.party = 3;
        // The bill's account is the bank itself, not a sales ledger, so the bill shows up in the
        // bank's register beside the two vouchers.
        b.account = 1;
        b.date = At(2018, 6, 3);
        b.number = "S-21";
        b.net = 40;
        b.chargeSlot[0] = 1;
        b.charge[0] = 10;
        Add_Bill("Inv_Mast", b);
    }
};

TEST_F(NegativeRegister, BankRegisterPresetsAndListsEntriesByTheirChoice)
{
    FrmReport1 w;
    Open(w, "LedgerNeg");
    Set_Period(w.DTPicker3, w.DTPicker4, QDate(2018, 4, 1), QDate(2019, 3, 31));
    Shown s = View(w);
    ASSERT_TRUE(s.opened);
    EXPECT_EQ(s.title, "Negative Bank Register");
    EXPECT_EQ(s.formulas.value(0), "'Shree Ram Timber'");
    EXPECT_EQ(s.formulas.value(3), "'From Date : 01/04/2018  To Date : 31/03/2019'");
    // Formula 17 carries the choice of entries, 2 for all and 1 for the negative ones, and formula
    // 18 carries the balance typed into the window, 0 by default.
    EXPECT_EQ(s.formulas.value(17), "2");
    EXPECT_EQ(s.formulas.value(18), "0");
    // The user picks no account in this mode: the run marks the accounts of type "B" by itself.
    EXPECT_EQ(Marked(), QStringList{"HDFC"});
    // The bank is the account of a bill with a charge: the first View of a
    // fresh window lists it.
    EXPECT_EQ(s.texts("EntryNumber").size(), 3);

    w.OptOnlyNeg->setChecked(true);
    s = View(w);
    EXPECT_EQ(s.formulas.value(17), "1");
    EXPECT_EQ(s.texts("EntryNumber"), QStringList{"1"}); // 100 - 300 leaves -200

    // Changing to cash on the same window has to drop the bank's mark as well as set the new one,
    // since Marked would otherwise give both accounts.
    w.OptCash->setChecked(true);
    s = View(w);
    EXPECT_EQ(s.title, "Negative Cash Register");
    EXPECT_EQ(Marked(), QStringList{"CASH"});
}

TEST_F(NegativeRegister, ABalanceThatIsNoNumberIsRefusedBeforeAnythingRuns)
{
    // This mark is planted on an account that a bank run would not mark. If it is still alone
    // after the refusal, the run stopped before it touched the marks.
    Year_Conn.exec("UPDATE Master SET branchstr = 'Z' WHERE Autotrno = 3");
    test::Box_Answers boxes;
    FrmReport1 w;
    Open(w, "LedgerNeg");
    // The text begins with a digit, so a check that reads just the leading number would let it
    // through. The whole text has to be a number, because it is handed on as a formula.
    w.txt[5]->setText("0) or (1=1");
    EXPECT_FALSE(View(w).opened);
    EXPECT_EQ(boxes.lastPrompt(), "Balance Must Be A Number...");
    EXPECT_EQ(Marked(), QStringList{"R3"});
    // Spaces around the number are dropped, and a sign and a decimal part are accepted.
    w.txt[5]->setText(" -25.5 ");
    EXPECT_EQ(View(w).formulas.value(18), "-25.5");
}

// An injected failure: the build's error is shown, no viewer opens, and
// the scratch tables keep the rows of the run before.
TEST_F(NegativeRegister, AFailedBuildShowsItsErrorAndKeepsTheRowsBefore)
{
    FrmReport1 w;
    Open(w, "LedgerNeg");
    // A run that succeeds comes first, so there are rows and balances for the failed run to leave
    // alone.
    ASSERT_TRUE(View(w).opened);
    const int rows = Rows().size();
    const size_t accounts = Balances().size();
    Year_Conn.exec("ALTER TABLE Inv_Mast RENAME TO Inv_Mast_gone");
    // The destructor renames the table back even when an ASSERT leaves the test early. Without it
    // the tests that follow on this database would have no Inv_Mast.
    struct Back {
        ~Back() { Year_Conn.exec("ALTER TABLE Inv_Mast_gone RENAME TO Inv_Mast"); }
    } back;
    test::Box_Answers boxes;
    EXPECT_FALSE(View(w).opened);
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.calls()[0].title, "Velmora");
    EXPECT_TRUE(boxes.lastPrompt().contains("Inv_Mast", Qt::CaseInsensitive));
    EXPECT_EQ(Rows().size(), rows);
    EXPECT_EQ(Balances().size(), accounts);
    // A build that fails halfway also has to take back any wait cursor. A null override cursor
    // means that none is left on the application's stack.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Two workstations build their registers at the same time, each on its own
// connection and owner key: each reads back its own rows only.
TEST_F(NegativeRegister, TwoWorkstationsRunningAtOnceEachKeepTheirOwnRows)
{
    // Both sides read the same Master table, so the marks have to differ as well as the owner
    // keys: this workstation builds the accounts marked Z, the other those marked Y.
    Year_Conn.exec("UPDATE Master SET branchstr = 'Z' WHERE Autotrno = 1");
    Year_Conn.exec("UPDATE Master SET branchstr = 'Y' WHERE Autotrno = 2");
    // The cash account has no entry from SetUp. This receipt gives the other workstation a row,
    // without which its check below would have nothing to look at.
    Line("18A0000003", 1, "CR", QDate(2018, 6, 4), 2, 0, 3, "C", 75, "Cash in");
    // An exception that left the thread's function would end the whole program, so its text is
    // stored here instead. It is read after the join, when the thread can no longer write to it.
    QString failure;
    // The connection is declared before the thread and so outlives it, and the thread alone uses
    // it while the builds run.
    db::Connection c; // the other workstation's session
    c.open(test::Server_Params(Common_Db_Name));
    std::thread other([&] {
        try {
            Ledger_Build_Request r = Request(QDate(2018, 4, 1), QDate(2019, 3, 31), "Register", "other-workstation");
            r.marker = "Y";
            for (int i = 0; i < 5; ++i)
                Build_Register_Ledger(c, r, false);
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
    });
    // Five builds on each side give the two more chances to overlap than a single pair would.
    for (int i = 0; i < 5; ++i)
        Build_Register_Ledger(QDate(2018, 4, 1), QDate(2019, 3, 31), false);
    // The join has to come before the checks: they read the failure text and query through the
    // other workstation's connection.
    other.join();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    for (const Ledger_Row &r : Rows())
        EXPECT_NE(r.party, 2);
    EXPECT_EQ(Balances().size(), 1u);
    // The scratch tables belong to the session, so the other owner's rows cannot be seen from this
    // connection even when asked for by their key. They are read back through c.
    EXPECT_TRUE(Rows(QString(), "other-workstation").isEmpty());
    const QVector<Ledger_Row> theirs = Rows(QString(), "other-workstation", c);
    ASSERT_FALSE(theirs.isEmpty());
    for (const Ledger_Row &r : theirs)
        EXPECT_EQ(r.party, 2);
    EXPECT_EQ(Balances("other-workstation", c).size(), 1u);
}

// -------------------------------------------------------------- outstanding

class OutstandingBalance : public Register_Fixture {
protected:
    void SetUp() override
    {
        Register_Fixture::SetUp();
        // The bills are cleared first so that the four inserted below are the whole list.
        Year_Conn.exec("DELETE FROM a_mast");
        // A creditor's balance is stored as a negative number while bills are positive, so the two
        // agree by size: 5000 against 3000 + 2000. Creditor Two does not agree, with 300 against
        // 500 - 100 = 400, and the debtor's 800 matches its one bill.
        Ledger(1, "C1", "Creditor One", -5000, false, "P");
        Ledger(2, "C2", "Creditor Two", -300, false, "P");
        Ledger(3, "D3", "Debtor Three", 800, false, "R");
        Ledger(4, "C4", "Creditor Four", -100, false, "P"); // no bills
        Year_Conn.exec("INSERT INTO a_mast (Autotrno, party, BILL_Amt, REC_AMT) VALUES ('1', 1, 3000, 0), ('2', 1, 2000, 0), "
                       "('3', 2, 500, 100), ('4', 3, 800, 0)");
    }
};

TEST_F(OutstandingBalance, CreditorsAreComparedByTheSizeOfTheirBalance)
{
    FrmReport1 w;
    Open(w, "OutStanLedClBal");
    Shown s = View(w);
    ASSERT_TRUE(s.opened);
    // The type is kept with its SQL quotes already around it.
    EXPECT_EQ(Flg_Type, "'P'");
    EXPECT_TRUE(s.title.startsWith("Out Standing / Ledger Closing Balance Creditors Report As On Date"));
    EXPECT_EQ(s.texts("AcCode"), (QStringList{"C1", "C2"})); // C4 has no bills
    w.OptionMismatch->click();
    s = View(w);
    // Creditor One drops out because its 5000 equals its bills in size. A comparison with the sign
    // would have kept it.
    EXPECT_EQ(s.texts("AcCode"), QStringList{"C2"});
    EXPECT_EQ(Report_Instance("OutStanLedClBal").recordSelectionFormula(),
              "{@BranchStr} in {Command.BRANCHSTR} and ({Command.CL_BAL}<>{Command.OUTSTANDBAL})");
    // From here on the zero test replaces the mismatch test, and the last option takes creditors
    // and debtors together, so D3 joins the list.
    w.OptionAll->click();
    w.Option11->setChecked(true);
    w.OptCrDbAll->setChecked(true);
    s = View(w);
    EXPECT_EQ(Report_Instance("OutStanLedClBal").recordSelectionFormula(),
              "{@BranchStr} in {Command.BRANCHSTR} and ({Command.CL_BAL}<>0 or {Command.OUTSTANDBAL}<>0)");
    EXPECT_EQ(s.texts("AcCode"), (QStringList{"C1", "C2", "D3"}));
    // Called directly with false and true, the function adds no condition on the balances and
    // returns the branch test with which both formulas above begin.
    EXPECT_EQ(Outstanding_Selection(false, true), "{@BranchStr} in {Command.BRANCHSTR}");
}

// ------------------------------------------------------------ balance sheet

class GroupwiseBalance : public Register_Fixture {
protected:
    void SetUp() override
    {
        Register_Fixture::SetUp();
        // The groups are replaced as a whole, because their number and order decide the letters
        // the tests expect.
        Common_Conn.exec("DELETE FROM Category");
        Common_Conn.exec("INSERT INTO Category (Autotrno, CT_CODE, ct_name, BalFlag, Annex) VALUES (11, 'G1', 'Capital', 5, 1), "
                         "(12, 'G2', 'Loans', 5, 2), (13, 'G3', 'Fixed Assets', 6, 3), (14, 'G9', 'INVENTORY', 6, 4)");
        // The first element is written out as a tuple and so fixes the type of the plain braces
        // after it. Account 4 has a balance of 0 and is missing from the rows expected below: an
        // account at zero gets no line.
        for (auto [id, group, balance] : {std::tuple{1, 11, -1000.0}, {2, 12, -500.0}, {3, 13, 1200.0}, {4, 13, 0.0}, {5, 12, -20.0}})
            Year_Conn.exec(QStringLiteral("INSERT INTO Master (Autotrno, AC_Code, AC_NAME, CL_BAL, CT_CODE) VALUES (%1, 'A%1', 'Account %1', %2, %3)")
                               .arg(id)
                               .arg(balance)
                               .arg(group));
        // This is the closing stock. It is used twice, once as the year's result and once as the
        // stock line of the INVENTORY group.
        Year_Conn.exec("INSERT INTO Para (FD_TYPE, Amount) VALUES ('B', 300)");
    }
    static QStringList Codes()
    {
        QStringList out;
        // The query is the document's own, so the rows come back in the order in which they are
        // printed, and those of other owners are left out.
        db::Recordset rs = Common_Conn.execute(Groupwise_Rows_Sql(Workstation_Key()));
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            out << rs.text("Code") + ":" + rs.text("GroupCode");
        return out;
    }
};

TEST_F(GroupwiseBalance, AnnexuresAreLetteredInOrderAndTheStockHasItsOwn)
{
    FrmReport1 w;
    Open(w, "GroupwiseBal");
    // Check1 asks for annexure letters in place of the group codes.
    w.Check1->setChecked(true);
    // Rows of another owner come first in the session's table; the letters
    // start at this run's.
    Make_Scratch_Copy(Common_Conn, Common_Db_Name, "FinalRepo");
    Common_Conn.exec("INSERT INTO FinalRepo (WsKey, Narration, Code, GroupCode) VALUES ('other', 'Assests', 'X', 'Q')");
    const Shown s = View(w);
    ASSERT_TRUE(s.opened);
    // The books leave 300 of closing stock as the year's result and are
    // out by 320 from their openings: both are lines of their own.
    EXPECT_EQ(Codes(), (QStringList{"A1:A", "A2:B", "A5:B", "A3:C", "Closing:D", "OpDiff:E", "Closing:F"}));
    // The other owner's row keeps its code, so the lettering and the clearing before a build both
    // stay within this workstation's key.
    EXPECT_EQ(Text_Of("SELECT GroupCode FROM FinalRepo WHERE WsKey = 'other'"), "Q");
    EXPECT_EQ(s.formulas.value(7), "'For the Year :  2018- 2019'");
    EXPECT_TRUE(s.texts("LText").contains("[A]  Capital"));
    EXPECT_TRUE(s.texts("RText").contains("   Closing Stock"));
    // The left side is 1000 + 500 + 20 of balances and 300 of result, 1820 in all. The right side
    // is 1200 of assets, 300 of stock and the 320 by which the openings differ, also 1820.
    EXPECT_EQ(s.texts("LeftTotal"), QStringList{"1,820.00"});
    EXPECT_EQ(s.texts("RightTotal"), QStringList{"1,820.00"});
    // A build of this workstation would leave the row in place, as the check above shows, so the
    // test takes it out itself.
    Common_Conn.exec("DELETE FROM FinalRepo WHERE WsKey = 'other'");
}

TEST_F(GroupwiseBalance, WithoutAnInventoryGroupThereIsNoStockLineAndNoLetters)
{
    Common_Conn.exec("DELETE FROM Category WHERE Autotrno = 14");
    test::Box_Answers boxes;
    FrmReport1 w;
    Open(w, "GroupwiseBal");
    w.Check1->setChecked(true);
    EXPECT_TRUE(View(w).opened);
    // The missing group is reported but does not stop the run: the report still opens.
    EXPECT_EQ(boxes.lastPrompt(), "Please Insert INVENTORY Group In Group Master");
    // The lettering is skipped although Check1 is set, so the rows keep their group codes, with PL
    // and DIFF for the two derived lines. The second "Closing" row, the stock itself, is gone.
    EXPECT_EQ(Codes(), (QStringList{"A1:G1", "A2:G2", "A5:G2", "A3:G3", "Closing:PL", "OpDiff:DIFF"}));
}

TEST_F(GroupwiseBalance, LettersPastZGoOnWithTheNextCharacters)
{
    QStringList rows;
    // With the flag 5 the new groups follow Capital and Loans, which take A and B, so group 100 +
    // i gets the letter i places after C.
    for (int i = 0; i < 28; ++i)
        rows << QStringLiteral("(%1, 'C%1', 'Group %1', 5)").arg(100 + i);
    Common_Conn.exec("INSERT INTO Category (Autotrno, CT_CODE, ct_name, BalFlag) VALUES " + rows.join(','));
    // Each group needs an account with a balance other than zero, since a group without a printed
    // line would take no letter and shift the ones after it.
    for (int i = 0; i < 28; ++i)
        Year_Conn.exec(QStringLiteral("INSERT INTO Master (Autotrno, AC_Code, AC_NAME, CL_BAL, CT_CODE) VALUES (%1, 'L%1', 'L %1', -1, %2)")
                           .arg(200 + i)
                           .arg(100 + i));
    ASSERT_TRUE(Build_Groupwise_Balance_Sheet(true));
    const QStringList codes = Codes();
    // L223 is the last to get a letter, Z. L224 is 26 places after A, character 65 + 26 = 91 or
    // "[", and L225 gets 92, the backslash, which is doubled here for C++.
    EXPECT_TRUE(codes.contains("L225:\\")) << codes.join(' ').toStdString();
    EXPECT_TRUE(codes.contains("L224:["));
}

// A failed insert ends the build: its text without a title, no viewer, and
// FinalRepo as it was.
TEST_F(GroupwiseBalance, AFailedInsertEndsTheBuildAndKeepsTheRowsBefore)
{
    FrmReport1 w;
    Open(w, "GroupwiseBal");
    ASSERT_TRUE(View(w).opened);
    const QStringList before = Codes();
    Year_Conn.exec("ALTER TABLE Para RENAME TO Para_gone");
    // As in the negative register, the rename is undone by a destructor so that an early return
    // cannot leave the table missing.
    struct Back {
        ~Back() { Year_Conn.exec("ALTER TABLE Para_gone RENAME TO Para"); }
    } back;
    test::Box_Answers boxes;
    // With a balance of 7 account 4 would now get a line. The rows being unchanged therefore means
    // that the old ones were kept, not that the same ones were built again.
    Year_Conn.exec("UPDATE Master SET CL_BAL = 7 WHERE Autotrno = 4");
    EXPECT_FALSE(View(w).opened);
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_TRUE(boxes.lastPrompt().contains("Para", Qt::CaseInsensitive));
    EXPECT_EQ(Codes(), before);
}

// --------------------------------------------------------------- audit

class AuditRegister : public Register_Fixture {
protected:
    void SetUp() override
    {
        Register_Fixture::SetUp();
        Ledger(1, "R1", "Ramesh Traders", 0, false);
        Ledger(2, "P2", "Purchases", 0, false);
        Ledger(3, "S3", "Sales", 0, false);
        Ledger(4, "C4", "CGST", 0, false);
        Ledger(5, "S5", "SGST", 0, false);
        Tax_Class(1, 4, 5, 0);
        Bill b;
        b.id = 11;
        b.party = 1;
        b.account = 2;
        // A comparison of the full date and time with midnight of the To date would lose this
        // bill.
        b.date = At(2019, 3, 31, 15, 30); // on the To date, in the afternoon
        b.number = "P-11";
        b.net = 118;
        b.taxClass = 1;
        b.tax[0] = 9;
        b.tax[1] = 9;
        Add_Bill("Pur_Mast", b);
        // The same record is used again for the sale, so both bills share the id 11, the net and
        // the taxes. A build that mixed up its source tables would show twice the rows for that
        // id.
        b.account = 3;
        b.number = "S-11";
        b.date = At(2018, 6, 1);
        Add_Bill("Inv_Mast", b);
        // The amount is negative in the books, while the register is expected to show 250.5 on
        // both sides without a sign.
        Unregistered(7, 1, 2, At(2018, 6, 2), "U-7", -250.50, "Mohan");
    }
};

TEST_F(AuditRegister, APurchaseBillIsBrokenIntoItsLinesUnderThePurchaseLedger)
{
    FrmReport1 w;
    Open(w, "PurAuditReg");
    const Shown s = View(w);
    ASSERT_TRUE(s.opened);
    EXPECT_EQ(s.key, "PurAuditReg");
    EXPECT_EQ(s.title, "Purchase Audit Register Detail From Date 01/04/2018 To 31/03/2019");
    const QVector<Ledger_Row> bill = Rows("autotrno = '11'");
    ASSERT_EQ(bill.size(), 4);
    // The rows are filed under the purchase account, not under the party or the tax ledgers they
    // name, so the bill stays together as one block of that ledger.
    for (const Ledger_Row &r : bill)
        EXPECT_EQ(r.party, 2);
    // The party's line comes first with the full 118, then the purchase line of 100 and the two
    // taxes of 9. The three debits add up to the credit.
    EXPECT_EQ(Num(bill[0].credit), 118.0);
    EXPECT_EQ(Num(bill[1].debit), 100.0);
    for (int i : {2, 3}) {
        EXPECT_EQ(Num(bill[i].debit), 9.0);
        EXPECT_EQ(bill[i].letterRec.toInt(), 3);
    }
    // The company number and the bill id are joined in two ways. A tax line puts the bare number
    // first, 5 and 11 giving "511", and the other lines put the id first and the number after it
    // in three digits, "11" and "005".
    EXPECT_EQ(bill[2].cauto, "511");
    EXPECT_EQ(bill[0].cauto, "11005");
    const QVector<Ledger_Row> urp = Rows("autotrno = '7'");
    ASSERT_EQ(urp.size(), 2);
    EXPECT_EQ(Num(urp[0].credit), 250.5);
    EXPECT_EQ(Num(urp[1].debit), 250.5);
    EXPECT_EQ(urp[0].typetra, "PB");
    EXPECT_EQ(urp[0].agnsName.toString(), "Ramesh Traders  /  Mohan");
    // The sale of SetUp has the same id and falls within the period, so its absence shows that the
    // mode reads purchases alone.
    EXPECT_TRUE(Rows("typetra = 'SB'").isEmpty());
    EXPECT_EQ(s.texts("AccountText").size(), 6);
}

// The detail register as the window shows it: the first account's first
// documents built on their own and shown while the rest is built beside
// them. Its pages are those of the whole build read at once, for the year
// and for a period from its middle, whatever documents share a day.
TEST_F(AuditRegister, TheRegisterShownWhileItIsBuiltHasThePagesOfTheWholeBuild)
{
    // A second purchase account is needed because the early part covers the first account's first
    // documents. The rest of that account and all of this one have to be fitted in after it.
    Ledger(6, "P6", "Timber Purchases", 0, false);
    Charge(1, "Freight", 5);
    // Bills on both purchase accounts, several a day, taxed, some with a
    // charge; unregistered purchases on the first account among them.
    Year_Conn.exec("INSERT INTO Pur_Mast (Autotrno, PartyAuto, AcAuto, BillDate, BillNo, NetAmount, TAXAuto, TAXAmt1, TAXAmt2, TAXAmt3, T1Auto, T1AMT) "
                   "SELECT 1000 + seq, 1, IF(seq MOD 3 = 0, 6, 2), '2018-04-01' + INTERVAL (seq MOD 170) DAY + INTERVAL (seq MOD 7) HOUR, "
                   "concat('B-', seq MOD 50), 100 + seq, 1, 9, 9, 0, IF(seq MOD 4 = 0, 1, NULL), IF(seq MOD 4 = 0, 5, 0) FROM seq_1_to_400");
    Year_Conn.exec("INSERT INTO PurchaseEntry (Autotrno, PartyAuto, AcAuto, VoucherDate, VoucherNo, Amount, PartyName) "
                   "SELECT 5000 + seq, 1, 2, '2018-04-01' + INTERVAL (seq MOD 90) DAY, concat('U-', seq), seq, 'Mohan' FROM seq_1_to_60");
    // Each item is written with its page, object, text and position, so a line that moved or
    // slipped to another page counts as a difference even when the words are the same.
    auto texts = [](const report::Layout &l) {
        QStringList out;
        for (int p = 0; p < l.pages.size(); ++p)
            for (const report::PageItem &item : l.pages[p].items)
                out << QStringLiteral("%1|%2|%3|%4,%5").arg(p).arg(item.object, item.text).arg(item.rect.x()).arg(item.rect.y());
        return out;
    };
    auto preview = [] {
        Report_Key = "PurAuditReg";
        RepForm form;
        form.Load();
        return form.viewer()->layout();
    };
    // The second period starts in the middle of the bills, so its first documents follow an
    // opening stretch that the first period does not have.
    for (const QDate &from : {QDate(2018, 4, 1), QDate(2018, 6, 15)}) {
        Audit_Posting("PurAuditReg", from, QDate(2019, 3, 31));
        // The rows are counted before the viewer opens, while only the early part is there. Were
        // this already the full count, the comparison below would set one whole build against
        // another and prove nothing.
        const qsizetype early = Rows().size();
        const QStringList shown = texts(preview());
        Keep_Audit_Rows(nullptr);
        // The reference is built in one go on the session's connection, with the same key and
        // period, and then shown through the same preview.
        Build_Audit_Ledger(Common_Conn, Session_Build_Request(from, QDate(2019, 3, 31), "PurAuditReg"), Audit_Options(true));
        EXPECT_LT(early, Rows().size()) << "the whole register was built before its first page";
        const QStringList whole = texts(preview());
        // Pages are counted from 0, so an item on page 2 means at least three pages. A shorter
        // register might fit into the early part and never test the join.
        ASSERT_GT(whole.filter(QRegularExpression("^2\\|")).size(), 0) << "more than two pages";
        EXPECT_EQ(shown, whole) << from.toString().toStdString();
    }
}

TEST_F(AuditRegister, ASaleIsReversedAndTheSummaryReadsItsCreditColumn)
{
    FrmReport1 w;
    Open(w, "SaleAuditRegSumm");
    const Shown s = View(w);
    ASSERT_TRUE(s.opened);
    // The sale summary opens the purchase summary's document, and what differs between them is set
    // by the run.
    EXPECT_EQ(s.key, "PurAuditRegSum");
    const QVector<Ledger_Row> bill = Rows("autotrno = '11'");
    ASSERT_EQ(bill.size(), 4);
    // A sale swaps the sides of a purchase: the party is debited with 118, and the sales and tax
    // ledgers are credited with 100, 9 and 9.
    EXPECT_EQ(Num(bill[0].debit), 118.0);
    EXPECT_EQ(Num(bill[1].credit), 100.0);
    EXPECT_EQ(Num(bill[2].credit), 9.0);
    report::Report &rep = Report_Instance("PurAuditRegSum");
    // The amount column is chosen by formula in both the main document and its subreport. If one
    // of them kept the debit column, the lines and the account summary would total different
    // sides.
    EXPECT_EQ(rep.formulaText(4), "{ledger.Credit}");
    EXPECT_EQ(rep.OpenSubreport("PurAuditSum.rpt").formulaText(1), "{ledger.Credit}");
    EXPECT_EQ(s.texts("TotalLabel"), QStringList{"Total Credit Amount"});
    EXPECT_EQ(s.texts("DocumentAmount"), QStringList{"118.00"});
    EXPECT_EQ(s.texts("SumName"), (QStringList{"Ramesh Traders", "Sales", "CGST", "SGST"}));

    FrmReport1 p;
    Open(p, "PurAuditRegSumm");
    const Shown ps = View(p);
    EXPECT_EQ(ps.title, "Purchase Audit Register Summary From Date 01/04/2018 To 31/03/2019");
    // The instance is shared between the two modes, so the purchase run has to set the column back
    // to the debit after the sale run changed it.
    EXPECT_EQ(Report_Instance("PurAuditRegSum").formulaText(4), "{ledger.DEBIT}");
    EXPECT_EQ(ps.texts("TotalLabel"), QStringList{"Total Debit Amount"});
}

// A summary line names its document's party, as the document's party line
// does, on every row of the document: taxes and charges too. A bill whose
// party has no ledger names none, never a charge account in its place.
TEST_F(AuditRegister, EachDocumentOfTheSummaryNamesItsParty)
{
    Ledger(6, "F6", "Freight Out", 0, false);
    Charge(1, "Freight", 6);
    Bill b;
    b.id = 12;
    b.party = 1;
    b.account = 3;
    b.date = At(2018, 7, 1);
    b.number = "S-12";
    b.net = 105;
    b.chargeSlot[0] = 1;
    b.charge[0] = 5;
    Add_Bill("Inv_Mast", b);
    // Number 13 reuses bill 12 with its date and charge and changes the party to one without a
    // ledger. The charge account is then the one name that could slip in by mistake.
    b.id = 13;
    b.party = 99; // no ledger
    b.number = "S-13";
    Add_Bill("Inv_Mast", b);

    const struct {
        const char *mode;
        QStringList parties;
    } cases[] = {{"SaleAuditRegSumm", {"Ramesh Traders", "Ramesh Traders", ""}},
                 {"PurAuditRegSumm", {"Ramesh Traders", "Ramesh Traders  /  Mohan"}}};
    for (const auto &c : cases) {
        // The trace adds the mode to a failure's message, which would otherwise not tell the turns
        // of the loop apart.
        SCOPED_TRACE(c.mode);
        FrmReport1 w;
        Open(w, c.mode);
        const Shown s = View(w);
        ASSERT_TRUE(s.opened);
        EXPECT_EQ(s.texts("DocParty"), c.parties);
    }
}

TEST_F(AuditRegister, TheCompanyCodeJoinsTheBillIdBothWays)
{
    // The company number is taken from the year database's name, so a second database named for
    // company 001 is needed to see it change.
    Scratch_Database company1("d0012018");
    db::Connection c;
    c.open(test::Server_Params(company1.name));
    Ledger(1, "R1", "Ramesh Traders", 0, false, "O", c);
    Ledger(2, "P2", "Purchases", 0, false, "O", c);
    Ledger(4, "C4", "CGST", 0, false, "O", c);
    // A single tax ledger gives the bill one tax line, which makes the first row with LetterRec 3
    // the one to read.
    Tax_Class(1, 4, 0, 0, c);
    Bill b;
    b.id = 57;
    b.party = 1;
    b.account = 2;
    b.date = At(2018, 6, 1);
    b.number = "57";
    b.net = 10;
    b.taxClass = 1;
    b.tax[0] = 1;
    Add_Bill("Pur_Mast", b, c);
    const QString year = Year_Db_Name;
    // The build finds its books through this global name. It is put back before the checks, since
    // the tests after this one rely on it.
    Year_Db_Name = company1.name;
    Audit_Posting("PurAuditReg", QDate(2018, 4, 1), QDate(2019, 3, 31));
    Year_Db_Name = year;
    // With company 001 and bill 57, the tax line gets 1 before the id, "157", and the other lines
    // get 001 after it, "57001". The leading zeros are kept in the second form alone.
    EXPECT_EQ(Rows("LetterRec = 3")[0].cauto, "157");
    EXPECT_EQ(Rows("LetterRec IS NULL")[0].cauto, "57001");
}

// -------------------------------------------------------------- checklist

class Checklist : public Register_Fixture {
protected:
    void SetUp() override
    {
        Register_Fixture::SetUp();
        Ledger(1, "R1", "Ramesh Traders", 0, false);
        Ledger(2, "M2", "Mohan Timber", 0, false);
        Ledger(3, "K3", "Kishore Saw Mill", 0, false);
        Ledger(9, "P9", "Purchases", 0, false);
        int id = 1;
        for (qint32 party : {1, 2, 3}) {
            Bill b;
            b.id = id++;
            b.party = party;
            b.account = 9;
            b.date = At(2017, 4, 1);
            b.number = QString::number(b.id);
            // The nets are 1000, 2000 and 3000 for parties 1 to 3, all on the first day of the
            // year, and the late bill below falls on the last day, so both ends of the period are
            // tried.
            b.net = 1000 * party;
            Add_Bill("Pur_Mast", b);
        }
        Bill late; // on the To date, in the afternoon
        late.id = 4;
        late.party = 2;
        late.account = 9;
        late.date = At(2018, 3, 31, 15, 30);
        late.number = "4";
        late.net = 50;
        Add_Bill("Pur_Mast", late);
        // The window takes its period from these two texts, written day first. They have to be set
        // before a window is opened, as the tests below set no dates of their own.
        Year_Start_Date = "01/04/2017";
        Year_End_Date = "31/03/2018";
    }
};

TEST_F(Checklist, ThePeriodAndAmountFormulasAndPickedParties)
{
    FrmReport1 w;
    Open(w, "PurSaleCheckList", 5);
    Shown s = View(w);
    ASSERT_TRUE(s.opened);
    EXPECT_EQ(s.formulas.value(3), "Date(2017,4,1)");
    EXPECT_EQ(s.formulas.value(4), "Date(2018,3,31)");
    EXPECT_EQ(s.formulas.value(5), "0");
    EXPECT_EQ(s.title, "Purchase Entry Check List Report");
    EXPECT_EQ(s.texts("BillNo"), (QStringList{"1", "2", "3", "4"})); // the bill of 15:30 on the To date too
    EXPECT_EQ(Marked().size(), 4); // every account

    // Reading stops at the comma, so "1,000" counts as 1 and not as a thousand.
    w.txt[4]->setText("1,000");
    EXPECT_EQ(View(w).formulas.value(5), "1");
    // The text is turned into a number and printed again, which drops the trailing zero.
    EXPECT_EQ(Checklist_Amount("2500.50"), "2500.5");

    w.OptSel->setChecked(true);
    // The opener runs in place of the lookup window, at the moment the window would open it. It
    // can therefore check what the lookup is told to show before it marks parties 1 and 3 as a
    // user would.
    Set_Lookup_Window_Opener([] {
        EXPECT_EQ(Help_Kind, "PartyHelp");
        EXPECT_EQ(Report_Sub_Mode, 5);
        // The marks of the run before, which took every account, have to go first, or party 2
        // would stay picked.
        Year_Conn.exec("UPDATE Master SET branchstr = replace(branchstr, 'Z', '')");
        Year_Conn.exec("UPDATE Master SET branchstr = 'Z' WHERE Autotrno IN (1, 3)");
    });
    // The amount goes back to zero so that the picked parties alone narrow the list.
    w.txt[4]->setText("0.00");
    s = View(w);
    EXPECT_EQ(s.texts("AcName"), (QStringList{"Ramesh Traders", "Kishore Saw Mill"}));
    // The condition on the mark is added at the end of the selection formula when parties are
    // picked.
    EXPECT_TRUE(Report_Instance("PurSaleCheckList").recordSelectionFormula().endsWith(" and 'Z' in {Command.Branchstr}"));

    Set_Lookup_Window_Opener([] { Entry_Mode = "Cancel"; });
    EXPECT_FALSE(View(w).opened);
}

// ------------------------------------------------------------------ forms

class StatutoryForms : public Register_Fixture {
protected:
    void SetUp() override
    {
        Register_Fixture::SetUp();
        Ledger(1, "R1", "Ramesh Traders", 0, false);
        Ledger(2, "M2", "Mohan Timber", 0, false);
        // The class has no tax ledgers, as these lists need just its code. It is entered in the
        // window as "G7" and found as number 7.
        Tax_Class(7, 0, 0, 0);
        // The four bills cover the states of the flag: NULL, 1 with an empty number, 1 with a
        // number, and 0. B2 also falls on the afternoon of the To date, and B4 belongs to another
        // party.
        Year_Conn.exec("INSERT INTO Pur_Mast (Autotrno, PartyAuto, TaxAuto, BillNo, BillDate, NetAmount, FormFlag, FormNo, CAmount) VALUES "
                       "(1, 1, 7, ' B1', '2017-04-01 10:00:00', 100, NULL, NULL, 5), (2, 1, 7, 'B2', '2018-03-31 15:30:00', 200, 1, '', 6), "
                       "(3, 1, 7, 'B3', '2017-06-01', 300, 1, 'OTHER', 7), (4, 2, 7, 'B4', '2017-06-01', 400, 0, '', 8)");
        Year_Conn.exec("INSERT INTO Inv_Mast (Autotrno, PartyAuto, TaxAuto, BillNo, BillDate, NetAmount, FormFlag, FormNo, CAmount) VALUES "
                       "(5, 2, 7, 'S5', '2017-05-01', 500, 1, 'C-1', 55)");
        Year_Start_Date = "01/04/2017";
        Year_End_Date = "31/03/2018";
        Year_Code = "17";
    }
};

TEST_F(StatutoryForms, TheEntryChecksItsFieldsInOrderAndWritesNothingUntilFilled)
{
    FrmReport1 w;
    Open(w, "FormIssue");
    // The boxes are answered by this object, so each click returns and its prompt can be read
    // afterwards.
    test::Box_Answers boxes;
    w.CmdView->click();
    // One more field is filled before each click, so each prompt names the first field that is
    // still empty.
    w.txt[0]->setText("R1");
    w.CmdView->click();
    w.txt[1]->setText("G7");
    w.CmdView->click();
    ASSERT_EQ(boxes.calls().size(), 3);
    EXPECT_EQ(boxes.calls()[0].prompt, "Plz Fill Party Code...");
    EXPECT_EQ(boxes.calls()[1].prompt, "Plz Fill Tax Code...");
    EXPECT_EQ(boxes.calls()[2].prompt, "Plz Fill Form No...");
    // B2 and B3 were flagged from the start, so a count of 2 means that the refused clicks changed
    // no bill.
    EXPECT_EQ(Year_Conn.scalar("SELECT COUNT(*) FROM Pur_Mast WHERE FormFlag = 1").toInt(), 2);
}

TEST_F(StatutoryForms, TickedBillsTakeTheFormAndTheFieldsEmptyAfterwards)
{
    FrmReport1 w;
    Open(w, "FormIssue");
    w.DTPicker1->setValue(QDate(2018, 1, 15));
    // The entry is trimmed and looked up: the hidden label takes the account's number, which the
    // save works with, and the field shows the cleaned code.
    Enter(w, 0, " R1 ");
    EXPECT_EQ(w.lblPartyAuto->text(), "1");
    EXPECT_EQ(w.lblPartyName->text(), "Ramesh Traders");
    EXPECT_EQ(w.txt[0]->text(), "R1");
    Enter(w, 1, "G7");
    EXPECT_EQ(w.lblFormAuto->text(), "7");
    // The form number holds a quote and outer spaces. The quote has to survive the trip into SQL,
    // and the spaces have to go.
    w.txt[2]->setText(" A'12 ");
    QStringList offered;
    test::Box_Answers boxes;
    // The click below does not return until the grid is closed. The work on the grid is therefore
    // queued first, and runs inside the grid's own event loop.
    QTimer::singleShot(0, [&] {
        FrmComMas &grid = FrmComMas::Instance();
        for (int r = 0; r < grid.Grid_Array.rowCount(); ++r)
            offered << grid.Grid_Array.value(r, 2).toString();
        EXPECT_EQ(grid.LblTitle->text(), "Form Issue For Purchase Entry     (Ramesh Traders)");
        // Column 1 is the tick. B1 is ticked and B2 has its tick taken off, so a single save both
        // issues a form and withdraws one.
        grid.Edit_Cell(0, 1, "1");
        grid.Edit_Cell(1, 1, "0");
        EXPECT_TRUE(grid.CmdSave_Click());
        grid.CmdCancel_Click(); // saved: no question
    });
    w.CmdView->click();
    // A bill flagged without a number is still offered, and so can be corrected. The number of B1
    // keeps its leading space in the grid.
    EXPECT_EQ(offered, (QStringList{" B1", "B2"})); // B3 carries another form
    db::Recordset rs = Year_Conn.execute("SELECT FormFlag, FormNo, DATE_FORMAT(FormDate, '%Y-%m-%d') FROM Pur_Mast WHERE Autotrno IN (1, 2) "
                                         "ORDER BY Autotrno");
    EXPECT_EQ(rs.valueAt(0, 0).toInt(), 1);
    EXPECT_EQ(rs.valueAt(0, 1).toString(), "A'12");
    EXPECT_EQ(rs.valueAt(0, 2).toString(), "2018-01-15");
    // Taking the tick off clears all three fields: the flag becomes 0, the number an empty text
    // and the date the zero date, not NULL.
    EXPECT_EQ(rs.valueAt(1, 0).toInt(), 0);
    EXPECT_EQ(rs.valueAt(1, 1).toString(), "");
    // The zero date is no valid QDate, so it is read as text.
    EXPECT_EQ(Year_Conn.scalar("SELECT CAST(FormDate AS CHAR) FROM Pur_Mast WHERE Autotrno = 2").toString(), "0000-00-00");
    for (int i : {0, 1, 2})
        EXPECT_TRUE(w.txt[i]->text().isEmpty());
    EXPECT_EQ(w.lblPartyAuto->text(), "0");
    EXPECT_EQ(w.lblFormAuto->text(), "0");
    EXPECT_EQ(w.lblPartyName->text(), "");
    // The form date stays as chosen while the codes are emptied, so a user who enters several
    // forms of one day need not set it again.
    EXPECT_EQ(w.DTPicker1->value().toDateTime().date(), QDate(2018, 1, 15));
}

TEST_F(StatutoryForms, PendingAndIssuedListsOfTheRateClass)
{
    FrmReport1 w;
    Open(w, "IssFormPen");
    w.OptPartyAll->setChecked(true);
    test::Box_Answers boxes;
    // Choosing all parties lifts the need for a party code, but the rate class is still required.
    EXPECT_FALSE(View(w).opened);
    EXPECT_EQ(boxes.lastPrompt(), "Plz Fill Tax Code...");
    Enter(w, 3, "G7");
    Shown s = View(w);
    ASSERT_TRUE(s.opened);
    EXPECT_EQ(s.key, "RecFormPen");
    EXPECT_EQ(s.title, "Form Issue (Pending)");
    // The heading is made from the year code: "17" gives 2017/18.
    EXPECT_EQ(s.formulas.value(5), "'For Accounting (YEAR :- 2017/18)'");
    EXPECT_EQ(s.texts("BillNo"), (QStringList{"B1", "B4"})); // a NULL flag is pending
    QVector<Ledger_Row> rows = Rows();
    // Rows read from purchases carry 3 here, and those read from sales carry 2 in the last part of
    // this test.
    EXPECT_EQ(rows[0].letterRec.toInt(), 3);
    EXPECT_TRUE(s.texts("T1").isEmpty());
    EXPECT_TRUE(s.texts("F1").isEmpty());

    FrmReport1 i;
    Open(i, "IssFormIss");
    i.OptPartyAll->setChecked(true);
    Enter(i, 3, "G7");
    s = View(i);
    // The order is by date, B3 of June 2017 before B2 of March 2018, and not by number.
    EXPECT_EQ(s.texts("BillNo"), (QStringList{"B3", "B2"})); // flag 1 with no number is issued; the To date at 15:30 too
    EXPECT_FALSE(s.texts("T1").isEmpty());
    EXPECT_FALSE(s.texts("T2").isEmpty());
    EXPECT_TRUE(s.texts("T3").isEmpty());
    EXPECT_TRUE(s.texts("F3").isEmpty());

    FrmReport1 r;
    Open(r, "RecFormIss");
    r.OptPartyAll->setChecked(true);
    Enter(r, 3, "G7");
    // The receive modes read the sales bills, so the one row is S5, and the purchases of the same
    // class stay out.
    s = View(r);
    rows = Rows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].letterRec.toInt(), 2);
    // The list carries the bill's CAmount of 55, not its net of 500.
    EXPECT_EQ(Common_Conn.scalar("SELECT Bill_Amt FROM ledger WHERE WsKey = '" + Workstation_Key() + "'").toDouble(), 55.0);
    EXPECT_EQ(s.texts("F3"), QStringList{"55.00"});
    EXPECT_EQ(s.title, "Form Receive (Issue)");
}

// ------------------------------------------------------------- documents

TEST_F(AuditRegister, EveryDocumentReadsBackAsPdf)
{
    // Ghostscript turns the PDFs back into text, so without it the test is skipped and not failed.
    if (QStandardPaths::findExecutable("gs").isEmpty())
        GTEST_SKIP() << "no Ghostscript to read the PDFs back";
    // SetUp has no bank, stock group or outstanding bill, and some of the documents below would
    // come out empty. This bank opens with 100 and pays out 300, which gives the negative register
    // an entry at -200.
    Ledger(6, "HB", "HDFC Bank", 100, false, "B");
    Line("18A0000001", 1, "BP", QDate(2018, 6, 1), 0, 6, 1, "D", 300, "Paid");
    Common_Conn.exec("INSERT INTO Category (Autotrno, CT_CODE, ct_name, BalFlag) VALUES (9, 'G9', 'INVENTORY', 6)");
    // The balance of -700 and the bill of 700 agree, so the outstanding report lists this creditor
    // under its default choice.
    Year_Conn.exec("UPDATE Master SET CL_BAL = -700, FLGTYPE = 'P' WHERE Autotrno = 1");
    Year_Conn.exec("DELETE FROM a_mast");
    Year_Conn.exec("INSERT INTO a_mast (Autotrno, party, BILL_Amt, REC_AMT) VALUES ('1', 1, 700, 0)");
    // The flag is set to 0 so that the purchase bill counts as pending in the form list.
    Year_Conn.exec("UPDATE Pur_Mast SET FormFlag = 0");
    struct Case {
        const char *mode;
        int subMode;
        QStringList expected;
    };
    const Case cases[] = {
        {"DateWiseTrialBal", 0, {"DATEWISE TRIAL BALANCE", "Ramesh Traders", "Grand Total"}},
        {"LedgerNeg", 0, {"Negative Bank Register", "HDFC Bank", "From Date : 01/04/2018"}},
        {"OutStanLedClBal", 0, {"Creditors Report", "Ramesh Traders", "700.00"}},
        {"GroupwiseBal", 0, {"BALANCE SHEET (GROUPWISE)", "Liabilities", "Assets"}},
        {"PurAuditReg", 0, {"Purchase Audit Register Detail", "[P2] Purchases", "118.00"}},
        {"PurAuditRegSumm", 0, {"Purchase Audit Register Summary", "Total Debit Amount", "Account Summary"}},
        {"PurSaleCheckList", 5, {"Purchase Entry Check List Report", "P-11", "118.00"}},
        {"IssFormPen", 0, {"Form Issue (Pending)", "P-11", "For Accounting"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        FrmReport1 w;
        Open(w, c.mode, c.subMode);
        // This mode refuses to run without a rate class, so it needs two entries that the others
        // can do without.
        if (QString(c.mode) == "IssFormPen") {
            w.OptPartyAll->setChecked(true);
            Enter(w, 3, "G1");
        }
        const Shown s = View(w);
        ASSERT_TRUE(s.opened);
        Shot(s.layout, c.mode);
        // The checks read the text out of the finished PDF and not from the layout, so they also
        // cover the fonts and the encoding of the written file.
        const QString text = Pdf_Text(s.layout, c.mode);
        for (const QString &e : c.expected)
            EXPECT_TRUE(text.contains(e)) << e.toStdString() << "\n" << text.toStdString();
    }
}

} // namespace

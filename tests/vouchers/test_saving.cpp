#include "vouchers/saving.h"

#include "core/action.h"
#include "core/editholds.h"
#include "core/storeddate.h"
#include "vouchers/balances.h"
#include "vouchers_fixture.h"
#include "support/deadlock.h"
#include "support/invariants.h"

#include <QElapsedTimer>
#include <QThread>

#include <atomic>

namespace {

class Voucher_Saving : public Vouchers_Fixture {
protected:
    struct Keyed {
        qint64 id = 0;
        QString key;
        Taken_Voucher_No number;
    };

    // What the window does before Save: the placeholder, the key of the
    // accepted type and the number taken with the date.
    static Keyed Start(const QString &type, const QString &document = QString())
    {
        Keyed k;
        k.id = Insert_Placeholder(Year_Conn);
        k.key = Voucher_Key("19", Find_Voucher_Type(type)->letter, k.id);
        Write_Voucher_Key(Year_Conn, k.id, k.key);
        k.number = Take_Voucher_No(Year_Conn, type, document);
        return k;
    }

    static Voucher_Header Header(const QString &type, const QString &account, const QString &amount, qint64 number,
                                 const QString &date = "05/05/2019")
    {
        const Voucher_Type *t = Find_Voucher_Type(type);
        Voucher_Header h;
        h.type = type;
        h.letter = t->letter;
        h.headerIsDebit = t->headerIsDebit;
        h.date = date;
        h.account = account;
        h.number = QString::number(number);
        h.amount = amount;
        h.narration = "Received against bills";
        return h;
    }

    static Saved_Voucher Save(const QString &mode, qint64 id, const Voucher_Header &h, const XArray &lines)
    {
        Voucher_Save save;
        save.mode = mode;
        save.id = id;
        save.header = h;
        save.lines = &lines;
        return Save_Voucher(Year_Conn, save);
    }

    // The worked bank receipt: two credit lines of 600 and 400 against HDFC.
    Keyed Bank_Receipt()
    {
        Keyed k = Start("BR");
        const XArray lines = Lines({{"P1", "600", "C", "first bill"}, {"P2", "400", "C", "second bill"}}, k.key);
        const Saved_Voucher saved = Save("ADD", k.id, Header("BR", "HDFC", "1000.00", k.number.number), lines);
        EXPECT_TRUE(saved.headerPosted);
        EXPECT_DOUBLE_EQ(saved.headerBalance, 6000);
        return k;
    }

    static QVariant Header_Field(qint64 id, const QString &column)
    {
        return Year_Value("SELECT " + column + " FROM mast_tra WHERE id=" + QString::number(id));
    }
    static QVariant Line_Field(const QString &mauto, const QString &column)
    {
        return Year_Value("SELECT " + column + " FROM mast_trm WHERE mauto='" + mauto + "'");
    }
};

TEST_F(Voucher_Saving, BankReceiptSavesItsHeaderAndLinesAndPostsEveryBalance)
{
    const Keyed k = Bank_Receipt();
    EXPECT_EQ(k.id, 500); // the first voucher of an empty year takes StartIni
    EXPECT_EQ(k.key, "19A0000500");
    const QStringList text = {"autotrno", "typetra", "entry_code", "tr_des", "fd_type", "trmnthc"};
    const QStringList want = {"19A0000500", "BR", "A", "Received against bills", "", "05"};
    for (int i = 0; i < text.size(); ++i)
        EXPECT_EQ(Header_Field(k.id, text[i]).toString(), want[i]) << text[i].toStdString();
    EXPECT_EQ(Header_Field(k.id, "db_acc").toInt(), Bank);
    EXPECT_TRUE(Header_Field(k.id, "cr_acc").isNull());
    EXPECT_EQ(Header_Field(k.id, "tr_date").toDate(), QDate(2019, 5, 5));
    EXPECT_EQ(Header_Field(k.id, "tr_no").toInt(), 1);
    EXPECT_DOUBLE_EQ(Header_Field(k.id, "amount").toDouble(), 1000);
    EXPECT_EQ(Header_Field(k.id, "trmnth").toInt(), 5);
    EXPECT_EQ(Header_Field(k.id, "InEdit").toInt(), 0);
    EXPECT_EQ(Header_Field(k.id, "AddUser").toInt(), 7);
    EXPECT_TRUE(Header_Field(k.id, "AddDateTime").toDateTime().isValid());
    EXPECT_TRUE(Header_Field(k.id, "EditUser").isNull());

    EXPECT_EQ(Count("mast_trm"), 2);
    struct Line {
        const char *mauto;
        int code;
        double amount;
        const char *narration;
    } lines[] = {{"19A0000500001", Party1, 600, "first bill"}, {"19A0000500002", Party2, 400, "second bill"}};
    for (const Line &l : lines) {
        SCOPED_TRACE(l.mauto);
        EXPECT_EQ(Line_Field(l.mauto, "autotrno").toString(), "19A0000500");
        EXPECT_EQ(Line_Field(l.mauto, "code").toInt(), l.code);
        EXPECT_DOUBLE_EQ(Line_Field(l.mauto, "amount").toDouble(), l.amount);
        EXPECT_EQ(Line_Field(l.mauto, "crdb").toString(), "C");
        EXPECT_EQ(Line_Field(l.mauto, "tr_des").toString(), l.narration);
        EXPECT_EQ(Line_Field(l.mauto, "db_acc").toInt(), Bank);
        EXPECT_TRUE(Line_Field(l.mauto, "cr_acc").isNull());
        EXPECT_EQ(Line_Field(l.mauto, "typetra").toString(), "BR");
        EXPECT_EQ(Line_Field(l.mauto, "entry_code").toString(), "A");
        EXPECT_EQ(Line_Field(l.mauto, "mtr_no").toString(), "1");
        EXPECT_EQ(Line_Field(l.mauto, "tr_date").toDate(), QDate(2019, 5, 5));
        EXPECT_EQ(Line_Field(l.mauto, "trmnth").toInt(), 5);
        EXPECT_EQ(Line_Field(l.mauto, "trmnthc").toString(), "05");
        EXPECT_EQ(Line_Field(l.mauto, "bankto_bank").toInt(), 1);
        EXPECT_TRUE(Line_Field(l.mauto, "bank_date").isNull());
        EXPECT_EQ(Line_Field(l.mauto, "bank_flg").toInt(), 0);
        EXPECT_EQ(Line_Field(l.mauto, "srno").toInt(), 0);
    }
    Expect_Balances({{Bank, 6000}, {Party1, -600}, {Party2, -400}}, "after the save");
}

TEST_F(Voucher_Saving, EditTakesThePostingOutCancelPutsItBackDeleteRemovesEverything)
{
    const Keyed k = Bank_Receipt();
    const Voucher_Action_Result edit = Begin_Voucher_Edit(Year_Conn, k.id);
    EXPECT_EQ(edit.refused, Voucher_Refused::None);
    EXPECT_DOUBLE_EQ(edit.headerBalance, 5000);
    EXPECT_EQ(Header_Field(k.id, "InEdit").toInt(), 1);
    Expect_Balances({{Bank, 5000}, {Party1, 0}, {Party2, 0}}, "while edited");

    const Voucher_Action_Result back = Cancel_Voucher_Edit(Year_Conn, k.id, {"19A0000500001", "19A0000500002"});
    EXPECT_DOUBLE_EQ(back.headerBalance, 6000);
    EXPECT_EQ(Header_Field(k.id, "InEdit").toInt(), 0);
    Expect_Balances({{Bank, 6000}, {Party1, -600}, {Party2, -400}}, "after the cancel");

    ASSERT_TRUE(Take_Voucher_Flag(Year_Conn, k.id));
    const Voucher_Action_Result removed = Delete_Voucher(Year_Conn, k.id);
    EXPECT_EQ(removed.refused, Voucher_Refused::None);
    EXPECT_DOUBLE_EQ(removed.headerBalance, 5000);
    EXPECT_EQ(Count("mast_tra"), 0);
    EXPECT_EQ(Count("mast_trm"), 0);
    Expect_Balances({{Bank, 5000}, {Party1, 0}, {Party2, 0}}, "after the delete");
}

TEST_F(Voucher_Saving, EditedVoucherIsPostedAsSavedWithItsNewLines)
{
    const Keyed k = Bank_Receipt();
    Begin_Voucher_Edit(Year_Conn, k.id);
    // 600 becomes 700, the 400 line is dropped, a cash line of 50 is added;
    // the new date moves the lines into June.
    const XArray lines = Lines({{"P1", "700", "C"}, {"CASH", "50", "C"}}, k.key);
    Save("EDIT", k.id, Header("BR", "HDFC", "750.00", 1, "10/06/2019"), lines);
    EXPECT_EQ(Header_Field(k.id, "InEdit").toInt(), 0);
    EXPECT_EQ(Header_Field(k.id, "EditUser").toInt(), 7);
    EXPECT_EQ(Header_Field(k.id, "AddUser").toInt(), 7);
    EXPECT_EQ(Header_Field(k.id, "autotrno").toString(), "19A0000500");
    EXPECT_EQ(Count("mast_trm"), 2);
    EXPECT_EQ(Count("mast_trm", "trmnth = 6 AND trmnthc = '06' AND tr_date = '2019-06-10'"), 2);
    Expect_Balances({{Bank, 5750}, {Party1, -700}, {Party2, 0}, {Cash, -50}}, "after the edit's save");
}

TEST_F(Voucher_Saving, CashPaymentStoresANegativeAmountAndPostsItsAbsoluteValue)
{
    const Keyed k = Start("CP");
    Save("ADD", k.id, Header("CP", "CASH", "-250.00", k.number.number), Lines({{"P1", "250", "D"}}, k.key));
    EXPECT_DOUBLE_EQ(Header_Field(k.id, "amount").toDouble(), -250);
    EXPECT_EQ(Header_Field(k.id, "cr_acc").toInt(), Cash);
    EXPECT_TRUE(Header_Field(k.id, "db_acc").isNull());
    EXPECT_EQ(Line_Field(k.key + "001", "cr_acc").toInt(), Cash);
    Expect_Balances({{Cash, -250}, {Party1, 250}}, "after the payment");
    // Taken out and put back by the same absolute value.
    Begin_Voucher_Edit(Year_Conn, k.id);
    Expect_Balances({{Cash, 0}, {Party1, 0}}, "while edited");
}

TEST_F(Voucher_Saving, EachTypeMovesItsHeaderLedgerOnItsOwnSide)
{
    struct Case {
        const char *type;
        int header;
        const char *stored; // the column that holds the header ledger
        double change;      // of the header ledger's balance
    } cases[] = {
        {"BR", Bank, "db_acc", +100}, {"BP", Bank, "cr_acc", -100}, {"CR", Cash, "db_acc", +100},
        {"CP", Cash, "cr_acc", -100}, {"PB", Sales, "db_acc", -100}, {"SB", Sales, "cr_acc", +100},
        {"CN", Sales, "cr_acc", -100}, {"DN", Sales, "db_acc", +100}, {"MJ", Journal, "db_acc", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        const double before = Balance(c.header);
        const Keyed k = Start(c.type);
        const QString code = Year_Value(QString("SELECT AC_Code FROM Master WHERE Autotrno=%1").arg(c.header)).toString();
        Save("ADD", k.id, Header(c.type, code, "100.00", k.number.number), Lines({{"P2", "100", "C"}, {"P2", "100", "D"}}, k.key));
        EXPECT_EQ(Header_Field(k.id, c.stored).toInt(), c.header);
        EXPECT_DOUBLE_EQ(Balance(c.header), before + c.change);
        EXPECT_EQ(Year_Value(QString("SELECT entry_code FROM mast_tra WHERE id=%1").arg(k.id)).toString(),
                  Find_Voucher_Type(c.type)->letter);
    }
    EXPECT_DOUBLE_EQ(Balance(Party2), 0); // every voucher debited and credited it alike
}

TEST_F(Voucher_Saving, PostingsOfAnotherWorkstationSurviveAnEditsCancelAndSave)
{
    const Keyed k = Bank_Receipt();
    auto other = Other_Workstation();
    Begin_Voucher_Edit(Year_Conn, k.id);
    other->exec("UPDATE MASTER SET CL_BAL = CL_BAL + 50 WHERE Autotrno IN (1, 2)");
    Cancel_Voucher_Edit(Year_Conn, k.id, {});
    Expect_Balances({{Bank, 6050}, {Party1, -550}, {Party2, -400}}, "after the cancel");

    Begin_Voucher_Edit(Year_Conn, k.id);
    other->exec("UPDATE MASTER SET CL_BAL = CL_BAL - 20 WHERE Autotrno IN (1, 3)");
    Save("EDIT", k.id, Header("BR", "HDFC", "900.00", 1), Lines({{"P1", "500", "C"}, {"P2", "400", "C"}}, k.key));
    Expect_Balances({{Bank, 5930}, {Party1, -450}, {Party2, -420}}, "after the save");
}

// A posting rebuild leaves a receipt a live workstation holds in Edit as
// that edit's start left it, for its Save to post once. The edit of a
// workstation that had gone is ended, the receipt posted as stored, and
// that workstation, come back, is told the rebuild ended it.
TEST_F(Voucher_Saving, APostingRebuildKeepsALiveEditAndTellsAGoneOnesSaveItEndedIt)
{
    const Keyed k = Bank_Receipt();
    const XArray lines = Lines({{"P1", "700", "C"}, {"P2", "400", "C"}}, k.key);
    db::Connection clerk;
    clerk.open(test::Server_Params(Year_Conn.databaseName()));
    test::As_Other_Session(clerk, [&] { Begin_Voucher_Edit(Year_Conn, k.id); });
    Rebuild_Postings(Year_Conn, Open_Year_Rebuild_Setup());
    Expect_Balances({{Bank, 5000}, {Party1, 0}, {Party2, 0}}, "still out after the rebuild");
    EXPECT_EQ(Header_Field(k.id, "InEdit").toInt(), 1);
    test::As_Other_Session(clerk, [&] { Save("EDIT", k.id, Header("BR", "HDFC", "1100.00", 1), lines); });
    Expect_Balances({{Bank, 6100}, {Party1, -700}, {Party2, -400}}, "the edit posted once");
    clerk.close(); // the workstation's lock goes with it

    db::Connection gone;
    gone.open(test::Server_Params(Year_Conn.databaseName()));
    test::As_Other_Session(gone, [&] { Begin_Voucher_Edit(Year_Conn, k.id); });
    test::Kill_Session(Year_Conn, gone.scalar("SELECT CONNECTION_ID()").toLongLong());
    Rebuild_Postings(Year_Conn, Open_Year_Rebuild_Setup());
    Expect_Balances({{Bank, 6100}, {Party1, -700}, {Party2, -400}}, "posted as stored");
    EXPECT_EQ(Header_Field(k.id, "InEdit").toInt(), 0);
    EXPECT_EQ(Count("edit_holds"), 0);
    db::Connection back;
    back.open(test::Server_Params(Year_Conn.databaseName()));
    QString told;
    test::As_Other_Session(back, [&] {
        try {
            Save("EDIT", k.id, Header("BR", "HDFC", "600.00", 1), Lines({{"P1", "600", "C"}}, k.key));
        } catch (const db::DbError &e) {
            told = e.text();
        }
    });
    EXPECT_EQ(told, Edit_Ended_By_Rebuild_Message());
    EXPECT_FALSE(told.contains("connection")) << told.toStdString();
    Expect_Balances({{Bank, 6100}, {Party1, -700}, {Party2, -400}}, "nothing saved over it");
    test::Expect_Sound_Books(Year_Conn);
}

TEST_F(Voucher_Saving, EmptyBalancesCountAsZero)
{
    Year_Conn.exec("UPDATE Master SET CL_BAL = NULL");
    const Keyed k = Start("BR");
    Save("ADD", k.id, Header("BR", "HDFC", "1000.00", 1), Lines({{"P1", "1000", "C"}}, k.key));
    Expect_Balances({{Bank, 1000}, {Party1, -1000}}, "from empty balances");
    EXPECT_DOUBLE_EQ(Main_Bal_Update(Year_Conn, 999, "ADD", 5), 0); // no such ledger: nothing, 0
}

TEST_F(Voucher_Saving, EditKeepsEachLinesBankClearingUnlessItsAccountChanged)
{
    const Keyed k = Bank_Receipt();
    // The bank reconciliation cleared both lines.
    Year_Conn.exec("UPDATE mast_trm SET bank_date='2019-05-20', bank_flg=1, bankto_date='2019-05-21', bankto_flg=1");
    Begin_Voucher_Edit(Year_Conn, k.id);
    // The first line keeps its account, the second moves to the cash ledger.
    Save("EDIT", k.id, Header("BR", "HDFC", "1000.00", 1), Lines({{"P1", "600", "C"}, {"CASH", "400", "C"}}, k.key));
    EXPECT_EQ(Line_Field(k.key + "001", "bank_date").toDate(), QDate(2019, 5, 20));
    EXPECT_EQ(Line_Field(k.key + "001", "bank_flg").toInt(), 1);
    EXPECT_EQ(Line_Field(k.key + "001", "bankto_date").toDate(), QDate(2019, 5, 21));
    EXPECT_EQ(Line_Field(k.key + "001", "bankto_flg").toInt(), 1);
    EXPECT_TRUE(Line_Field(k.key + "002", "bank_date").isNull());
    EXPECT_EQ(Line_Field(k.key + "002", "bank_flg").toInt(), 0);
    EXPECT_TRUE(Line_Field(k.key + "002", "bankto_date").isNull());
    EXPECT_EQ(Line_Field(k.key + "002", "bankto_flg").toInt(), 0);
}

TEST_F(Voucher_Saving, RegisterLinesStayAsStoredAndStayPosted)
{
    const Keyed k = Start("MJ");
    Save("ADD", k.id, Header("MJ", "JV A/C", "100.00", 1), Lines({{"P1", "100", "D"}, {"P2", "100", "C"}}, k.key));
    Year_Conn.exec("UPDATE mast_trm SET srno = 12 WHERE mauto = '" + k.key + "001'");
    Begin_Voucher_Edit(Year_Conn, k.id);
    Expect_Balances({{Party1, 0}, {Party2, 0}}, "while edited");
    XArray lines = Lines({{"P1", "999", "D"}, {"P2", "100", "C"}}, k.key);
    lines.setValue(0, Col_SrNo, "12");
    Save("EDIT", k.id, Header("MJ", "JV A/C", "100.00", 1), lines);
    // The register line is not rewritten, and its balance follows the stored line.
    EXPECT_DOUBLE_EQ(Line_Field(k.key + "001", "amount").toDouble(), 100);
    EXPECT_EQ(Count("mast_trm"), 2);
    Expect_Balances({{Party1, 100}, {Party2, -100}, {Journal, 0}}, "after the edit");
}

// However the save was reached, a voucher without a real date, or dated
// outside the open year, is refused by the save itself, inside its
// transaction, naming the date: nothing written, no balance moved, and the
// same voucher saves once its date is mended. Stored without a date it was
// posted to the balances and left out of every dated report.
TEST_F(Voucher_Saving, ADateMissingOrOutsideTheYearIsRefusedInsideTheSave)
{
    const Keyed k = Start("BR");
    const XArray lines = Lines({{"P1", "600", "C", "first bill"}}, k.key);
    struct Case {
        const char *date, *refusal;
    };
    const Case cases[] = {
        {"", "Transaction Date\r\nInvalid Date"},
        {"__/__/____", "Transaction Date\r\nInvalid Date"},
        {"31/04/2019", "Transaction Date 31/04/2019\r\nInvalid Date"},
        {"31/03/2019", "Transaction Date 31/03/2019\r\nDate Should Be Within The Financial Year 01/04/2019 To 31/03/2020"},
        {"01/04/2020", "Transaction Date 01/04/2020\r\nDate Should Be Within The Financial Year 01/04/2019 To 31/03/2020"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date);
        try {
            Save("ADD", k.id, Header("BR", "HDFC", "600.00", k.number.number, c.date), lines);
            ADD_FAILURE() << "saved";
        } catch (const Date_Refused &e) {
            EXPECT_EQ(e.text(), c.refusal);
        }
        EXPECT_EQ(Header_Field(k.id, "autotrno").toString(), k.key) << "the placeholder as the window left it";
        EXPECT_TRUE(Header_Field(k.id, "tr_date").isNull());
        EXPECT_EQ(Count("mast_trm"), 0);
        Expect_Balances({{Bank, 5000}, {Party1, 0}}, "after the refusal");
    }
    Save("ADD", k.id, Header("BR", "HDFC", "600.00", k.number.number, "31/03/2020"), lines);
    EXPECT_EQ(Header_Field(k.id, "tr_date").toDate(), QDate(2020, 3, 31));
    Expect_Balances({{Bank, 5600}, {Party1, -600}}, "after the save");
}

TEST_F(Voucher_Saving, AutomaticAndBrokenVouchersAreRefusedWithoutAWrite)
{
    struct Case {
        const char *key;
        const char *type;
        const char *accounts;
        Voucher_Refused refused;
    } cases[] = {
        {"K5", "MJ", "5, NULL", Voucher_Refused::Auto_Journal},
        {"T5", "MJ", "5, NULL", Voucher_Refused::Auto_Journal},
        {"19DEP00001", "MJ", "5, NULL", Voucher_Refused::Auto_Journal},
        {"19P&L00001", "MJ", "5, NULL", Voucher_Refused::Profit_Transfer},
        {"19A0000009", "BR", "NULL, NULL", Voucher_Refused::Reposting},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        Year_Conn.exec("TRUNCATE TABLE mast_tra");
        Year_Conn.exec(QString("INSERT INTO mast_tra (id, autotrno, typetra, db_acc, cr_acc, amount, InEdit) VALUES "
                               "(9, '%1', '%2', %3, 10, 0)")
                           .arg(c.key, c.type, c.accounts));
        EXPECT_EQ(Begin_Voucher_Edit(Year_Conn, 9).refused, c.refused);
        EXPECT_EQ(Header_Field(9, "InEdit").toInt(), 0);
        if (c.refused != Voucher_Refused::Reposting) {
            EXPECT_EQ(Delete_Voucher(Year_Conn, 9).refused, Voucher_Refused::Auto_Journal);
            EXPECT_EQ(Count("mast_tra"), 1);
        }
    }
    Expect_Balances({{Journal, 0}, {Bank, 5000}}, "after the refusals");
}

TEST_F(Voucher_Saving, OnlyOneOfTwoWorkstationsGetsAVouchersEditFlag)
{
    const Keyed k = Bank_Receipt();
    auto first = Other_Workstation();
    auto second = Other_Workstation();
    for (int round = 0; round < 10; ++round) {
        std::atomic<int> started{0};
        Voucher_Refused answers[2];
        db::Connection *conns[2] = {first.get(), second.get()};
        QThread *threads[2];
        for (int i = 0; i < 2; ++i)
            threads[i] = QThread::create([&, i] {
                ++started;
                while (started < 2) {
                }
                answers[i] = Begin_Voucher_Edit(*conns[i], k.id).refused;
            });
        for (QThread *t : threads)
            t->start();
        for (QThread *t : threads) {
            t->wait();
            delete t;
        }
        const int winners = int(answers[0] == Voucher_Refused::None) + int(answers[1] == Voucher_Refused::None);
        ASSERT_EQ(winners, 1) << "round " << round;
        EXPECT_TRUE(answers[0] == Voucher_Refused::Locked || answers[1] == Voucher_Refused::Locked);
        // Taken out once only.
        Expect_Balances({{Bank, 5000}, {Party1, 0}}, "while edited");
        Cancel_Voucher_Edit(Year_Conn, k.id, {});
    }
    Expect_Balances({{Bank, 6000}, {Party1, -600}}, "after the rounds");
    test::Expect_Sound_Books(Year_Conn);
}

TEST_F(Voucher_Saving, FirstIdIsStartIniAndTheNextFollowsTheHighest)
{
    EXPECT_EQ(Insert_Placeholder(Year_Conn), 500);
    EXPECT_EQ(Insert_Placeholder(Year_Conn), 501);
    EXPECT_EQ(Start_Id, 501); // the highest id + 1 when the second was added
    EXPECT_EQ(Count("mast_tra", "InEdit = 1 AND autotrno IS NULL AND typetra IS NULL"), 2);

    // An emptied table starts again at the id that followed the highest.
    Year_Conn.exec("DELETE FROM mast_tra");
    EXPECT_EQ(Insert_Placeholder(Year_Conn), 501);

    // Two workstations on an empty table: the one that comes second takes
    // the next id instead of failing on the first.
    Year_Conn.exec("TRUNCATE TABLE mast_tra");
    Start_Id = 800;
    auto other = Other_Workstation();
    other->exec("START TRANSACTION");
    other->exec("Insert into mast_tra (id,InEdit) values(800,1)");
    QThread *commit = QThread::create([&] {
        QThread::msleep(300);
        other->exec("COMMIT");
    });
    commit->start();
    EXPECT_EQ(Insert_Placeholder(Year_Conn), 801);
    commit->wait();
    delete commit;

    // A settings file without a start id: the first voucher's id is the one
    // the table gave its row, so the row is found again when it is saved.
    Year_Conn.exec("TRUNCATE TABLE mast_tra");
    Start_Id = 0;
    const qint64 first = Insert_Placeholder(Year_Conn);
    EXPECT_GT(first, 0);
    EXPECT_EQ(Count("mast_tra", QString("id = %1").arg(first)), 1);
}

TEST_F(Voucher_Saving, TheFirstVoucherOfAnEmptyYearSavesUnderTheIdTheServerGave)
{
    // A first id of 0 or below leaves the id to the server; the voucher
    // must then be saved into the row the server made, not into id 0.
    for (const qint32 first : {0, -4}) {
        SCOPED_TRACE(first);
        Year_Conn.exec("TRUNCATE TABLE mast_tra");
        Year_Conn.exec("TRUNCATE TABLE mast_trm");
        Year_Conn.exec("TRUNCATE TABLE NoMast");
        Start_Id = first;
        const Keyed k = Start("BR");
        EXPECT_GT(k.id, 0);
        EXPECT_EQ(Count("mast_tra", QString("id = %1").arg(k.id)), 1);
        const XArray lines = Lines({{"P1", "250", "C"}}, k.key);
        ASSERT_NO_THROW(Save("ADD", k.id, Header("BR", "HDFC", "250.00", k.number.number), lines));
        EXPECT_EQ(Count("mast_tra"), 1); // no orphan placeholder beside it
        EXPECT_EQ(Count("mast_tra", QString("id = %1 AND InEdit = 0 AND typetra = 'BR'").arg(k.id)), 1);
        EXPECT_EQ(Insert_Placeholder(Year_Conn), k.id + 1);
    }
}

TEST_F(Voucher_Saving, CleanUpRemovesOnlyPlaceholdersNobodyIsFillingIn)
{
    auto other = Other_Workstation();
    const qint64 live = Insert_Placeholder(*other);        // another workstation is keying it
    Year_Conn.exec("INSERT INTO mast_tra (id, InEdit) VALUES (900, 1)"); // left by a workstation that stopped
    const qint64 keyed = Insert_Placeholder(*other);       // its type accepted: it has a key
    Write_Voucher_Key(*other, keyed, "19A0000" + QString::number(keyed));
    auto gone = Other_Workstation();
    const qint64 dropped = Insert_Placeholder(*gone);
    gone->close(); // the workstation stopped: its lock went with its connection
    QElapsedTimer wait;
    wait.start();
    while (Year_Value(QString("SELECT IS_USED_LOCK(CONCAT('velmora_ph_', LEFT(MD5(DATABASE()), 16), '_', %1))").arg(dropped)).isValid()
           && wait.elapsed() < 5000)
        QThread::msleep(20);

    Remove_Abandoned_Placeholders(Year_Conn);
    EXPECT_EQ(Count("mast_tra", QString("id = %1").arg(live)), 1);
    EXPECT_EQ(Count("mast_tra", QString("id = %1").arg(keyed)), 1);
    EXPECT_EQ(Count("mast_tra", "id = 900"), 0);
    EXPECT_EQ(Count("mast_tra", QString("id = %1").arg(dropped)), 0);

    // Once saved or cancelled and let go, a row is no placeholder of anyone's.
    Release_Placeholder(*other, live);
    Remove_Abandoned_Placeholders(Year_Conn);
    EXPECT_EQ(Count("mast_tra", QString("id = %1").arg(live)), 0);
    // A keyed one left by a workstation that stopped goes too.
    other->close();
    QElapsedTimer clearing;
    clearing.start();
    while (Count("mast_tra") > 0 && clearing.elapsed() < 5000) {
        Remove_Abandoned_Placeholders(Year_Conn);
        QThread::msleep(20);
    }
    EXPECT_EQ(Count("mast_tra"), 0);
    test::Expect_Sound_Books(Year_Conn);
}

TEST_F(Voucher_Saving, AnotherWorkstationsCleanUpNeverMeetsANewPlaceholderWithoutItsLock)
{
    // One workstation starts new vouchers while another opens the voucher
    // window over and over: no clean-up may find a new row unlocked.
    auto keying = Other_Workstation();
    auto opening = Other_Workstation();
    std::atomic<bool> done{false};
    std::atomic<int> sweeps{0};
    QString failure;
    QThread *cleaner = QThread::create([&] {
        try {
            while (!done) {
                Remove_Abandoned_Placeholders(*opening);
                ++sweeps;
            }
        } catch (const db::DbError &e) {
            failure = e.text();
        }
    });
    cleaner->start();
    QVector<qint64> ids;
    for (int i = 0; i < 150; ++i)
        ids << Insert_Placeholder(*keying);
    done = true;
    cleaner->wait();
    delete cleaner;
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_GT(sweeps, 2);
    int lost = 0;
    for (const qint64 id : ids)
        if (Count("mast_tra", QString("id = %1").arg(id)) == 0)
            ++lost;
    EXPECT_EQ(lost, 0) << "of " << ids.size() << " new vouchers";
    for (const qint64 id : ids)
        EXPECT_TRUE(Placeholder_Still_Held(*keying, id));

    // Let go (the workstation stopped), they are anybody's to clear.
    keying->close();
    QElapsedTimer wait;
    wait.start();
    while (Remove_Abandoned_Placeholders(Year_Conn) >= 0 && Count("mast_tra") > 0 && wait.elapsed() < 5000)
        QThread::msleep(20);
    EXPECT_EQ(Count("mast_tra"), 0);
    test::Expect_Sound_Books(Year_Conn);
}

TEST_F(Voucher_Saving, ANewVouchersPlaceIsTakenBackWhenItsSessionIsOpenedAgain)
{
    auto other = Other_Workstation();
    Keyed k;
    k.id = Insert_Placeholder(Year_Conn); // its type not yet accepted
    // The server ends the session (a restart, a dropped network); the next
    // statement opens a new one silently.
    test::Kill_Session(*other, Year_Conn.scalar("SELECT CONNECTION_ID()").toLongLong());
    EXPECT_EQ(Year_Value("SELECT COUNT(*) FROM mast_tra").toInt(), 1);
    // Another workstation's clean-up finds the place locked again.
    Remove_Abandoned_Placeholders(*other);
    EXPECT_EQ(Count("mast_tra", QString("id = %1").arg(k.id)), 1);
    EXPECT_TRUE(Placeholder_Still_Held(Year_Conn, k.id));
    k.key = Voucher_Key("19", Find_Voucher_Type("BR")->letter, k.id);
    Write_Voucher_Key(Year_Conn, k.id, k.key);
    k.number = Take_Voucher_No(Year_Conn, "BR", QString());
    const XArray lines = Lines({{"P1", "250", "C"}}, k.key);
    ASSERT_NO_THROW(Save("ADD", k.id, Header("BR", "HDFC", "250.00", k.number.number), lines));
    Release_Placeholder(Year_Conn, k.id);

    // A clean-up that came before the session was opened again took the
    // place: the window is told the voucher can no longer be saved into it.
    const qint64 id = Insert_Placeholder(Year_Conn);
    test::Kill_Session(*other, Year_Conn.scalar("SELECT CONNECTION_ID()").toLongLong());
    Remove_Abandoned_Placeholders(*other);
    EXPECT_EQ(Count("mast_tra", QString("id = %1").arg(id)), 0);
    EXPECT_FALSE(Placeholder_Still_Held(Year_Conn, id));
    test::Expect_Sound_Books(Year_Conn);
}

TEST_F(Voucher_Saving, CancelOfANewVoucherRemovesItAndGivesItsNumberBack)
{
    const Keyed k = Start("BR", "HD");
    EXPECT_EQ(k.number.number, 1);
    EXPECT_TRUE(Cancel_Voucher_Add(Year_Conn, k.id, {}, k.number).numberGivenBack);
    EXPECT_EQ(Count("mast_tra"), 0);
    EXPECT_EQ(Year_Value("SELECT trno FROM NoMast").toInt(), 0);
    // A cancel before the date was accepted took no number and gives none back.
    const Keyed again = Start("BR", "HD");
    EXPECT_EQ(again.number.number, 1);
    const qint64 undated = Insert_Placeholder(Year_Conn);
    EXPECT_FALSE(Cancel_Voucher_Add(Year_Conn, undated, {}, Taken_Voucher_No()).numberGivenBack);
    EXPECT_EQ(Year_Value("SELECT trno FROM NoMast").toInt(), 1);
}

// Runs the action on Year_Conn while another workstation holds the second
// party's row, and kills Year_Conn's connection as soon as the action waits on
// that row: by then it has written part of its work. Answers whether the
// action failed that way; Year_Conn is open again afterwards.
bool Killed_Midway(const std::function<void()> &action)
{
    const qint64 victim = Year_Conn.scalar("SELECT CONNECTION_ID()").toLongLong();
    db::Connection holder, killer;
    holder.open(test::Server_Params(Year_Db_Name));
    killer.open(test::Server_Params(Year_Db_Name));
    holder.exec("START TRANSACTION");
    holder.execute("SELECT * FROM Master WHERE Autotrno = 3 FOR UPDATE");
    std::atomic<bool> killed{false};
    QThread *watch = QThread::create([&] {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 20000) {
            const QVariant waiting = killer.scalar(
                QString("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = %1 AND INFO LIKE 'UPDATE MASTER%AUTOTRNO=3'")
                    .arg(victim));
            if (waiting.toInt() == 1) {
                killer.exec(QString("KILL CONNECTION %1").arg(victim));
                killed = true;
                return;
            }
            QThread::msleep(10);
        }
    });
    watch->start();
    bool failed = false;
    try {
        action();
    } catch (const db::DbError &) {
        failed = true;
    }
    watch->wait();
    delete watch;
    holder.exec("ROLLBACK");
    Year_Conn.open(test::Server_Params(Year_Db_Name));
    return failed && killed;
}

TEST_F(Voucher_Saving, AConnectionKilledMidActionLeavesNothingHalfWritten)
{
    const QStringList keys = {"19A0000501001", "19A0000501002"};
    const XArray lines = Lines({{"P1", "600", "C"}, {"P2", "400", "C"}}, "19A0000501");
    struct Case {
        const char *action;
        std::function<void()> before, run;
        std::vector<std::pair<int, double>> balances; // as they stood before the action
        int flag;                                    // the voucher's InEdit afterwards
        int lines;                                   // its stored lines afterwards
    } cases[] = {
        {"save of a new voucher", [] {},
         [&] { Save("ADD", 501, Header("BR", "HDFC", "1000.00", 2), lines); },
         {{Bank, 6000}, {Party1, -600}, {Party2, -400}}, 1, 0},
        {"edit start", [&] { Save("ADD", 501, Header("BR", "HDFC", "1000.00", 2), lines); },
         [] { Begin_Voucher_Edit(Year_Conn, 501); }, {{Bank, 7000}, {Party1, -1200}, {Party2, -800}}, 0, 2},
        {"save of an edit", [&] { Save("ADD", 501, Header("BR", "HDFC", "1000.00", 2), lines); Begin_Voucher_Edit(Year_Conn, 501); },
         [&] { Save("EDIT", 501, Header("BR", "HDFC", "1000.00", 2), Lines({{"P1", "100", "C"}, {"P2", "900", "C"}}, "19A0000501")); },
         {{Bank, 6000}, {Party1, -600}, {Party2, -400}}, 1, 2},
        {"cancel of an edit", [&] { Save("ADD", 501, Header("BR", "HDFC", "1000.00", 2), lines); Begin_Voucher_Edit(Year_Conn, 501); },
         [&] { Cancel_Voucher_Edit(Year_Conn, 501, keys); }, {{Bank, 6000}, {Party1, -600}, {Party2, -400}}, 1, 2},
        {"delete", [&] { Save("ADD", 501, Header("BR", "HDFC", "1000.00", 2), lines); Take_Voucher_Flag(Year_Conn, 501); },
         [] { Delete_Voucher(Year_Conn, 501); }, {{Bank, 7000}, {Party1, -1200}, {Party2, -800}}, 1, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action);
        for (const char *table : {"mast_tra", "mast_trm", "NoMast"})
            Year_Conn.exec(QString("TRUNCATE TABLE ") + table);
        Year_Conn.exec("UPDATE Master SET CL_BAL = OP_BAL");
        Start_Id = 500;
        // A voucher saved before, so that the books hold other postings too.
        Bank_Receipt();
        const qint64 placeholder = Insert_Placeholder(Year_Conn);
        ASSERT_EQ(placeholder, 501);
        Write_Voucher_Key(Year_Conn, placeholder, "19A0000501");
        c.before();
        ASSERT_TRUE(Killed_Midway(c.run));
        // Seen from another workstation: everything as it was before the action.
        auto look = Other_Workstation();
        EXPECT_EQ(look->scalar("SELECT COUNT(*) FROM mast_trm WHERE autotrno='19A0000501'").toInt(), c.lines);
        EXPECT_EQ(look->scalar("SELECT COUNT(*) FROM mast_tra WHERE id=501").toInt(), 1);
        EXPECT_EQ(look->scalar("SELECT InEdit FROM mast_tra WHERE id=501").toInt(), c.flag);
        for (const auto &[id, balance] : c.balances)
            EXPECT_DOUBLE_EQ(look->scalar(QString("SELECT CL_BAL FROM Master WHERE Autotrno=%1").arg(id)).toDouble(), balance)
                << "ledger " << id;
    }
}

TEST_F(Voucher_Saving, ARetriedActionGivesUpAfterItsLastAttempt)
{
    int calls = 0;
    const auto deadlock = [&] {
        ++calls;
        Year_Conn.exec("UPDATE Master SET CL_BAL = CL_BAL + 1 WHERE Autotrno = 1");
        throw db::DbError(db::ErrorKind::Refused, 1213, "Deadlock found when trying to get lock");
    };
    try {
        Run_Action(Year_Conn, deadlock, 4);
        ADD_FAILURE() << "the action went through";
    } catch (const db::DbError &e) {
        // Told in the system's own words, never the server's.
        EXPECT_EQ(e.code(), 1213u);
        EXPECT_TRUE(test::Deadlocks_Shown({Msg_Box_Call{e.text(), 0, {}, false, {}, 0}}).isEmpty()) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains("please try again")) << e.text().toStdString();
    }
    EXPECT_EQ(calls, 4);
    EXPECT_DOUBLE_EQ(Balance(Bank), 5000); // every attempt rolled back

    // Any other failure is not tried again, and inside a running action the
    // steps join it rather than start over.
    calls = 0;
    EXPECT_THROW(Run_Action(Year_Conn, [&] { ++calls; throw db::DbError(db::ErrorKind::Refused, 1064, "syntax"); }),
                 db::DbError);
    EXPECT_EQ(calls, 1);
    calls = 0;
    EXPECT_THROW(Run_Action(Year_Conn, [&] { Run_Action(Year_Conn, deadlock); }), db::DbError);
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(Year_Conn.transactionDepth(), 0);
}

} // namespace

// Renumbering vouchers by date against a real server: numbers per type and
// document in date order, the counters rebuilt to the last number given,
// the lines following, the refusal while someone is in the voucher window
// (also one who registers while the renumbering looks), and a failure
// part-way that leaves every number as it was.
#include "voucher_fixture.h"

#include "core/entryregister.h"
#include "viewer/request.h"
#include "vouchers/FrmTrAdj.h"
#include "vouchers/renumbering.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

class Renumbering : public Voucher_Fixture {
protected:
    void SetUp() override
    {
        Voucher_Fixture::SetUp();
        bank = Add_Ledger("1001", "HDFC Bank", "B", 5000);
        cash = Add_Ledger("1002", "Cash in Hand", "C");
        ramesh = Add_Ledger("2001", "Ramesh Traders", "R");
        suresh = Add_Ledger("2002", "Suresh Saw Mill", "R");
    }

    static int Number_Of(const QString &key)
    {
        return Scalar("select tr_no from mast_tra where autotrno = '" + key + "'").toInt();
    }

    // Every counter as "type/document=trno", in a fixed order.
    static QStringList Counters()
    {
        QStringList out;
        const db::Recordset rs = Year_Conn.execute("select typeTra, Mmonth, trno from NoMast order by typeTra, Mmonth");
        for (int r = 0; r < rs.recordCount(); ++r)
            out << QString("%1/%2=%3").arg(rs.valueAt(r, 0).toString(), rs.valueAt(r, 1).toString(), rs.valueAt(r, 2).toString());
        return out;
    }

    // Header numbers and line numbers of every voucher, to compare before and after.
    static QStringList Numbers()
    {
        QStringList out;
        const db::Recordset rs = Year_Conn.execute(
            "select t.autotrno, t.tr_no, l.mauto, l.mtr_no, l.tr_no from mast_tra t join mast_trm l on l.autotrno = t.autotrno order by l.mauto");
        for (int r = 0; r < rs.recordCount(); ++r)
            out << QString("%1 %2 %3 %4 %5").arg(rs.valueAt(r, 0).toString(), rs.valueAt(r, 1).toString(), rs.valueAt(r, 2).toString(),
                                                  rs.valueAt(r, 3).toString(), rs.valueAt(r, 4).toString());
        return out;
    }

    qint32 bank = 0, cash = 0, ramesh = 0, suresh = 0;
};

TEST_F(Renumbering, NumbersFollowTheDatesPerTypeAndDocumentAndTheCountersHoldTheLastNumber)
{
    // Three bank receipts of HB dated 5, 1 and 3 April, keyed in that order.
    const QString fifth = Add_Voucher("BR", "HB", 7, QDate(2019, 4, 5), bank, 600, {{ramesh, 600, "C", "R-1"}});
    const QString first = Add_Voucher("BR", "HB", 8, QDate(2019, 4, 1), bank, 400, {{suresh, 400, "C", "R-2"}});
    const QString third = Add_Voucher("BR", "HB", 9, QDate(2019, 4, 3), bank, 100, {{ramesh, 60, "C"}, {suresh, 40, "C"}});
    // Receipts without a document share one counter, a Null code among them.
    const QString loose2 = Add_Voucher("BR", "", 4, QDate(2019, 4, 20), bank, 10, {{ramesh, 10, "C"}});
    const QString loose1 = Add_Voucher("BR", "", 5, QDate(2019, 4, 10), bank, 10, {{ramesh, 10, "C"}});
    Year_Conn.exec("update mast_tra set fd_type = null where autotrno = '" + loose1 + "'");
    // Same date: the order they were made in.
    const QString sameA = Add_Voucher("CR", "", 2, QDate(2019, 5, 1), cash, 5, {{ramesh, 5, "C"}});
    const QString sameB = Add_Voucher("CR", "", 1, QDate(2019, 5, 1), cash, 5, {{ramesh, 5, "C"}});
    // A bank payment is not ticked: neither it nor its counter moves.
    const QString payment = Add_Voucher("BP", "HB", 40, QDate(2019, 4, 1), bank, 50, {{suresh, 50, "D", "CHQ 881"}});
    Year_Conn.exec("insert into NoMast (typeTra, Mmonth, trno) values ('BR','HB',9),('BR','XX',3),('BP','HB',40),('CR','  ',2)");

    ASSERT_EQ(Renumber_Vouchers(Year_Conn, {"BR", "CR"}, false), Renumber_Result::Done);

    EXPECT_EQ(Number_Of(first), 1);
    EXPECT_EQ(Number_Of(third), 2);
    EXPECT_EQ(Number_Of(fifth), 3);
    EXPECT_EQ(Number_Of(loose1), 1);
    EXPECT_EQ(Number_Of(loose2), 2);
    EXPECT_EQ(Number_Of(sameA), 1);
    EXPECT_EQ(Number_Of(sameB), 2);
    EXPECT_EQ(Number_Of(payment), 40);
    // The counter of a code no voucher uses is gone; the next such voucher starts at 1.
    EXPECT_EQ(Counters(), (QStringList{"BP/HB=40", "BR/  =2", "BR/HB=3", "CR/  =2"}));
    // Both lines of the third carry its new number; their own numbers stay.
    const db::Recordset lines = Year_Conn.execute("select mtr_no, tr_no from mast_trm where autotrno = '" + third + "'");
    ASSERT_EQ(lines.recordCount(), 2);
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(lines.valueAt(r, 0).toString(), "2");
        EXPECT_EQ(lines.valueAt(r, 1).toString(), "");
    }
    EXPECT_EQ(Scalar("select tr_no from mast_trm where autotrno = '" + fifth + "'").toString(), "R-1");
    // Keys, amounts and dates are untouched.
    EXPECT_EQ(Scalar("select count(*) from mast_tra where amount = 600 and tr_date = '2019-04-05' and autotrno = '" + fifth + "'").toInt(), 1);
}

TEST_F(Renumbering, TransferGivesReceiptAndCashLinesTheNumberAndKeepsChequeNumbers)
{
    const QString receipt = Add_Voucher("BR", "", 3, QDate(2019, 4, 2), bank, 10, {{ramesh, 10, "C", "R-9"}});
    const QString payment = Add_Voucher("BP", "", 3, QDate(2019, 4, 2), bank, 10, {{suresh, 10, "D", "CHQ 5"}});
    const QString cashPay = Add_Voucher("CP", "", 3, QDate(2019, 4, 2), cash, 10, {{suresh, 10, "D", "V-2"}});
    ASSERT_EQ(Renumber_Vouchers(Year_Conn, {"BR", "BP", "CP"}, true), Renumber_Result::Done);
    auto line = [](const QString &key) {
        const db::Recordset rs = Year_Conn.execute("select mtr_no, tr_no from mast_trm where autotrno = '" + key + "'");
        return rs.valueAt(0, 0).toString() + "/" + rs.valueAt(0, 1).toString();
    };
    EXPECT_EQ(line(receipt), "1/1");
    EXPECT_EQ(line(payment), "1/CHQ 5");
    EXPECT_EQ(line(cashPay), "1/1");
}

TEST_F(Renumbering, TheDeleteNamesTheTickedTypesInTheirOrder)
{
    EXPECT_EQ(Delete_NoMaster_Sql({"CR", "BR"}), "delete from nomast Where TYPETRA = 'BR' OR TYPETRA = 'CR' ");
    EXPECT_EQ(Delete_NoMaster_Sql({"MJ"}), "delete from nomast Where TYPETRA = 'MJ' ");
    Year_Conn.exec("insert into NoMast (typeTra, Mmonth, trno) values ('BR','HB',9)");
    EXPECT_EQ(Renumber_Vouchers(Year_Conn, {}, false), Renumber_Result::Nothing_Ticked);
    EXPECT_EQ(Counters(), QStringList{"BR/HB=9"});
}

TEST_F(Renumbering, RefusedWhileSomeoneIsInTheVoucherWindow)
{
    const QString key = Add_Voucher("BR", "HB", 7, QDate(2019, 4, 5), bank, 600, {{ramesh, 600, "C"}});
    Year_Conn.exec("insert into NoMast (typeTra, Mmonth, trno) values ('BR','HB',7)");
    const QStringList before = Numbers();
    auto other = Other_Workstation();
    ASSERT_TRUE(Enter_Entry_Form("TRANSACTION", *other));
    EXPECT_EQ(Renumber_Vouchers(Year_Conn, {"BR"}, true), Renumber_Result::Voucher_Window_Open);
    EXPECT_EQ(Numbers(), before);
    EXPECT_EQ(Counters(), QStringList{"BR/HB=7"});
    // Another window of the register does not stop it.
    Leave_Entry_Form("TRANSACTION", *other);
    ASSERT_TRUE(Enter_Entry_Form("Document", *other));
    EXPECT_EQ(Renumber_Vouchers(Year_Conn, {"BR"}, true), Renumber_Result::Done);
    EXPECT_EQ(Number_Of(key), 1);
}

TEST_F(Renumbering, SomeoneRegisteringWhileItLooksIsSeenAndRefusesIt)
{
    const QString key = Add_Voucher("BR", "HB", 7, QDate(2019, 4, 5), bank, 600, {{ramesh, 600, "C"}});
    // The other workstation is entering the voucher window: its register row
    // is written but not yet committed when the renumbering starts.
    auto other = Other_Workstation();
    other->begin();
    other->exec("Insert Into ENTRYTABLE (MUSER,form,EDATE) values ('CLERK','TRANSACTION','2019-04-05 10:00:00')");
    std::atomic<bool> finished{false};
    Renumber_Result result = Renumber_Result::Done;
    std::string failure;
    std::thread worker([&] {
        try {
            db::Connection mine;
            mine.open(test::Server_Params(Year_Conn.databaseName()));
            result = Renumber_Vouchers(mine, {"BR"}, false);
        } catch (const std::exception &e) {
            failure = e.what();
        }
        finished = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const bool waited = !finished;
    other->commit();
    worker.join();
    EXPECT_TRUE(failure.empty()) << failure;
    EXPECT_TRUE(waited) << "the renumbering waits for the registration to settle";
    EXPECT_EQ(result, Renumber_Result::Voucher_Window_Open);
    EXPECT_EQ(Number_Of(key), 7);
}

TEST_F(Renumbering, AFailurePartWayLeavesEveryNumberAndCounterAsItWas)
{
    Add_Voucher("BR", "HB", 7, QDate(2019, 4, 5), bank, 600, {{ramesh, 600, "C"}});
    Add_Voucher("BR", "HB", 8, QDate(2019, 4, 1), bank, 400, {{suresh, 400, "C"}});
    const QString last = Add_Voucher("BR", "HB", 9, QDate(2019, 4, 9), bank, 100, {{suresh, 100, "C"}});
    Year_Conn.exec("insert into NoMast (typeTra, Mmonth, trno) values ('BR','HB',9)");
    const QStringList before = Numbers();
    // The lines of the last voucher cannot be written: the server refuses them.
    Year_Conn.exec("DROP TRIGGER IF EXISTS refuse_line");
    Year_Conn.exec("CREATE TRIGGER refuse_line BEFORE UPDATE ON mast_trm FOR EACH ROW "
                   "BEGIN IF NEW.autotrno = '" + last + "' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'line refused'; END IF; END");
    EXPECT_THROW(Renumber_Vouchers(Year_Conn, {"BR"}, false), db::DbError);
    Year_Conn.exec("DROP TRIGGER refuse_line");
    EXPECT_EQ(Numbers(), before);
    EXPECT_EQ(Counters(), QStringList{"BR/HB=9"});
    EXPECT_EQ(Year_Conn.transactionDepth(), 0);
}

TEST_F(Renumbering, WindowTicksTypesRunsOnceAndTellsTheOutcome)
{
    Report_Mode = "AdjustTran";
    FrmTrAdj w;
    w.Form_Load();
    EXPECT_EQ(w.windowTitle(), "Adjust Transaction No. ");
    EXPECT_EQ(w.Label1->text(), "Voucher Print");
    const QStringList captions = {"Bank &Receipt", "Cas&h Receipt", "Bank Pa&yement", "C&ash Payment", "&Multiple J/v"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(w.Check1[i]->text(), captions[i]);
        EXPECT_FALSE(w.Check1[i]->isHidden());
    }
    EXPECT_FALSE(w.Transfer->isHidden());
    EXPECT_FALSE(w.Transfer->isChecked());
    EXPECT_EQ(w.Label3->text(), "Do you want to &transfer sub Trno.for BR/CR/CP ??");
    for (QLineEdit *box : w.Text1)
        EXPECT_TRUE(box->isHidden());
    EXPECT_EQ(w.CmdOk->text(), "&View");
    EXPECT_EQ(w.CmdCancel->text(), "C&lose");

    // Nothing ticked: told, and nothing deleted.
    Year_Conn.exec("insert into NoMast (typeTra, Mmonth, trno) values ('BR','HB',9)");
    w.CmdOk_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Select Transaction Type For Adjustment");
    EXPECT_EQ(boxes.calls().last().title, "Velmora");
    EXPECT_EQ(Counters(), QStringList{"BR/HB=9"});

    // Someone in the voucher window: told, the ticks stay for another try.
    const QString key = Add_Voucher("BR", "HB", 9, QDate(2019, 4, 5), bank, 600, {{ramesh, 600, "C"}});
    auto other = Other_Workstation();
    ASSERT_TRUE(Enter_Entry_Form("TRANSACTION", *other));
    w.Check1[0]->setChecked(true);
    w.CmdOk_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Other Users Exists in Entry....Let them Finish !!!!");
    EXPECT_TRUE(w.Check1[0]->isChecked());
    EXPECT_EQ(Number_Of(key), 9);

    // Done: told, and every box unticked.
    Leave_Entry_Form("TRANSACTION", *other);
    w.Check1[4]->setChecked(true);
    w.CmdOk_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Completed Successfully.....");
    EXPECT_EQ(Number_Of(key), 1);
    for (QCheckBox *box : w.Check1)
        EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace

#include "vouchers/billadjust.h"

#include "lookup/request.h"
#include "platform/maskdate.h"
#include "platform/numbox.h"
#include "vouchers/FrmTransnew.h"
#include "core/action.h"
#include "core/editholds.h"
#include "core/session.h"
#include "core/sessions.h"
#include "maintenance/deadedits.h"
#include "support/deadlock.h"
#include "support/failingnet.h"
#include "support/invariants.h"
#include "maintenance/rebuild.h"
#include "vouchers/linecode.h"
#include "vouchers/saving.h"
#include "vouchers/settlement.h"
#include "settlement_fixture.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <QElapsedTimer>

#include <chrono>
#include <cstdio>
#include <functional>
#include <iterator>
#include <thread>

namespace {

// Grid rows as the user keys them: kind, bill number, amount, kasar, TDS, bill key.
struct Row {
    QString kind, billNo, amount = {}, kasar = {}, tds = {}, key = {};
};

XArray Rows(const std::vector<Row> &keyed)
{
    XArray rows;
    rows.redim(int(keyed.size()), Bill_Columns);
    for (int r = 0; r < int(keyed.size()); ++r) {
        for (int c = 0; c < Bill_Columns; ++c)
            rows.setValue(r, c, QString());
        rows.setValue(r, Bill_Kind, keyed[r].kind);
        rows.setValue(r, Bill_Number, keyed[r].billNo);
        rows.setValue(r, Bill_Amount, keyed[r].amount);
        rows.setValue(r, Bill_Kasar, keyed[r].kasar);
        rows.setValue(r, Bill_Tds, keyed[r].tds);
        rows.setValue(r, Bill_Key, keyed[r].key);
    }
    return rows;
}

class Bill_Adjustment : public Settlement_Fixture {
protected:
    void TearDown() override
    {
        Set_Lookup_Window_Opener(nullptr);
        Settlement_Fixture::TearDown();
    }

    static Line_Adjustment Adjustment(const QString &lineKey, const XArray &rows, const QString &type = "BR", int party = Customer)
    {
        return Line_Adjustment{lineKey.left(10), type, lineKey, QDate(2019, 11, 15), party, "884411", &rows};
    }
};

TEST_F(Bill_Adjustment, APickProposesWhatTheLineStillHasToSpreadUpToWhatTheBillTakes)
{
    struct Case {
        const char *kind;
        double remaining, billAmount, received;
        const char *proposal;
    } cases[] = {
        {"P", 10000, 8000, 2000, "6000.00"}, // the bill's pending amount
        {"P", 4000, 8000, 1000, "4000.00"},  // what the line has left
        {"P", 0, 8000, 1000, "0.00"},
        {"P", -50, 8000, 1000, "-50.00"},    // the rows already exceed the line
        {"L", 10000, 8000, 2500, "2500.00"}, // what was received on it
        {"L", 1000, 8000, 2500, "1000.00"},
        {"p", 10000, 8000, 0, ""},           // only exactly P or L proposes
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.remaining));
        EXPECT_EQ(Pick_Proposal(c.kind, c.remaining, c.billAmount, c.received), c.proposal);
    }
    // The balance a row leaves: "P" takes its weight off, anything else adds it.
    EXPECT_DOUBLE_EQ(Bill_Row_Balance(1000, "P", 800, 150, 50), 0);
    EXPECT_DOUBLE_EQ(Bill_Row_Balance(1000, "L", 800, 150, 50), 2000);
    EXPECT_DOUBLE_EQ(Bill_Row_Balance(1000, "p", 100, 0, 0), 1100);
}

TEST_F(Bill_Adjustment, TheLookupOffersTheBillsARowMayTake)
{
    Add_Bill("19S0000001", "S-2", Customer, 5000, 0, "2019-09-01", 0);
    Add_Bill("19S0000002", "S-1", Customer, 3000, 0, "2019-08-01", 3000); // fully received
    Add_Bill("19S0000003", "S-3", Customer, 4000, 0, "2019-07-01", 1000);
    Add_Bill("19P0000001", "P-1", Customer, 2000, 1, "2019-07-15", 500);
    Add_Bill("19P0000002", "P-2", Supplier, 2000, 1, "2019-07-15", 0);
    auto keys = [](const QString &sql) {
        QStringList out;
        const db::Recordset rs = Year_Conn.execute(sql);
        for (int r = 0; r < rs.recordCount(); ++r)
            out << db::Recordset::toText(rs.valueAt(r, rs.fieldIndex("autotrno")));
        return out.join(' ');
    };
    // A receipt's "P" row: sale bills with something pending, oldest first.
    EXPECT_EQ(keys(Bill_Lookup_Sql("P", "BR", Customer)), "19S0000003 19S0000001");
    EXPECT_EQ(keys(Bill_Lookup_Sql("p", "CR", Customer)), "19S0000003 19S0000001");
    // A payment's: purchase bills.
    EXPECT_EQ(keys(Bill_Lookup_Sql("P", "BP", Customer)), "19P0000001");
    // An "L" row: any bill with something received.
    EXPECT_EQ(keys(Bill_Lookup_Sql("L", "BR", Customer)).split(' ').size(), 3);
    EXPECT_EQ(Bill_Lookup_Sql("X", "BR", Customer), "");
    EXPECT_TRUE(Bill_Lookup_Sql("P", "BR", Customer).contains("(Bill_amt-rec_amt) > 0 AND PURcFLAG = 0 ORDER BY BILL_DATE"));
}

TEST_F(Bill_Adjustment, ConfirmingChecksEveryRowAndTheTotalToThePaisa)
{
    struct Case {
        const char *name;
        std::vector<Row> rows;
        double line;
        QStringList messages;
        bool stop;
    } cases[] = {
        {"matched rows of the line's amount", {{"P", "A", "500.10", "", "", "KA"}, {"P", "B", "249.80", "", "", "KB"}}, 749.90, {}, true},
        {"discount and TDS do not count", {{"P", "A", "800", "300", "50", "KA"}}, 800, {}, true},
        {"rows over the line",
         {{"P", "A", "700", "", "", "KA"}, {"P", "B", "500", "", "", "KB"}},
         1000,
         {"Amount Mismatch\r\nLine amount: 1000.00\r\nBills total: 1200.00\r\nThe bills take 200.00 more than the line holds."},
         true},
        {"rows short of the line",
         {{"P", "A", "800", "", "", "KA"}},
         1000,
         {"Amount Mismatch\r\nLine amount: 1000.00\r\nBills total: 800.00\r\n200.00 of the line stays on account, settling no bill."},
         false},
        {"money for no bill", {{"P", "A", "600", "", "", "KA"}, {"P", "", "400"}}, 1000, {"Check Total in Entry...."}, true},
        {"discount for no bill", {{"P", "A", "1000", "", "", "KA"}, {"P", "", "", "20"}}, 1000, {"Check Total in Entry...."}, true},
        {"a number never matched",
         {{"P", "A", "600", "", "", "KA"}, {"P", "ZZ", "400"}},
         1000,
         {"Bill No. Not found for this Party  !!!! Press <F10> For Help", "Check Total in Entry...."},
         true},
        {"a blank row between", {{"P", "A", "100", "", "", "KA"}, {"P", ""}, {"P", "B", "50", "", "", "KB"}}, 150, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const XArray rows = Rows(c.rows);
        Adjustment_Refusal r = Chk_Adjust_Rows(rows, true);
        if (!r.refused())
            r = Check_Adjusted_Amount(rows, c.line);
        EXPECT_EQ(r.messages, c.messages);
        if (r.refused()) {
            EXPECT_EQ(r.stop, c.stop);
        }
    }
    // With no bill in the file at all, an unmatched row of nothing is no entry.
    EXPECT_EQ(Chk_Adjust_Rows(Rows({{"P", "ZZ", "0"}}), false).messages.first(), "Not a Valid Entry....");
}

TEST_F(Bill_Adjustment, OpeningTakesTheLinesWeightsOutAndAbandoningPutsThemBack)
{
    Add_Bill("19S0000001", "S-1", Customer, 5000, 0, "2019-10-01", 0);
    Add_Bill("19S0000002", "S-2", Customer, 5000, 0, "2019-10-01", 2150);
    const XArray rows = Rows({{"P", "S-1", "1000", "20", "10", "19S0000001"}, {"L", "S-2", "150", "", "", "19S0000002"}});
    const QString line = "19A0000500001";
    // Confirmed: written, in the bills, posted.
    Confirm_Line_Adjustment(Year_Conn, Adjustment(line, rows));
    EXPECT_DOUBLE_EQ(Received("19S0000001"), 1030);
    EXPECT_DOUBLE_EQ(Received("19S0000002"), 2000);
    Expect_Balances({{Customer, -30}, {Kasar, 20}, {Tds, 10}}, "as confirmed");
    EXPECT_EQ(Year_Value("select group_concat(concat(bill_no,cheque,EntryType,party) order by bill_no) from b_mast").toString(),
              "S-1884411C127,S-2884411C127");

    const QVector<Settlement> opened = Open_Line_Adjustment(Year_Conn, line);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_DOUBLE_EQ(Received("19S0000001"), 0);
    EXPECT_DOUBLE_EQ(Received("19S0000002"), 2150);
    // The rows the grid shows.
    XArray shown;
    Fill_Bill_Rows(shown, opened);
    EXPECT_EQ(Cell_Text(shown, 0, Bill_Number) + Cell_Text(shown, 1, Bill_Kind), "S-1L");
    EXPECT_EQ(Cell_Text(shown, 0, Bill_Key), "19S0000001");
    EXPECT_DOUBLE_EQ(Bill_Grid_Total(shown), 1150);

    Amaster_PostBack(Year_Conn, opened);
    EXPECT_DOUBLE_EQ(Received("19S0000001"), 1030);
    EXPECT_DOUBLE_EQ(Received("19S0000002"), 2000);
    EXPECT_EQ(Count("b_mast"), 2);
    Expect_Balances({{Customer, -30}, {Kasar, 20}, {Tds, 10}}, "after abandoning");

    // Opened again and confirmed as they were: every figure as before.
    Open_Line_Adjustment(Year_Conn, line);
    Confirm_Line_Adjustment(Year_Conn, Adjustment(line, rows));
    EXPECT_DOUBLE_EQ(Received("19S0000001"), 1030);
    EXPECT_DOUBLE_EQ(Received("19S0000002"), 2000);
    Expect_Balances({{Customer, -30}, {Kasar, 20}, {Tds, 10}}, "after confirming again");
    EXPECT_EQ(Count("b_mast"), 2);

    // A changed discount: the old one is taken back, the new one posted.
    Open_Line_Adjustment(Year_Conn, line);
    const XArray changed = Rows({{"P", "S-1", "1000", "30", "10", "19S0000001"}});
    Confirm_Line_Adjustment(Year_Conn, Adjustment(line, changed));
    Expect_Balances({{Customer, -40}, {Kasar, 30}, {Tds, 10}}, "after the discount changed");
    EXPECT_DOUBLE_EQ(Received("19S0000001"), 1040);
    EXPECT_DOUBLE_EQ(Received("19S0000002"), 2150); // its "L" settlement is gone
}

// Every ledger's balance and every bill's received amount, as one text.
QString Books_Now()
{
    return Year_Conn.scalar("select concat((select group_concat(autotrno, ':', round(cl_bal, 2) order by autotrno) from Master),"
                            " ' | ', (select coalesce(group_concat(autotrno, ':', round(rec_amt, 2) order by autotrno), '')"
                            " from a_mast))")
        .toString();
}

TEST_F(Bill_Adjustment, AnEditLeftByAWorkstationThatStoppedIsPutBackWithItsOpenAdjustments)
{
    Add_Bill("19S0000001", "S-1", Customer, 5000, 0, "2019-10-01", 0);
    Add_Bill("19S0000002", "S-2", Customer, 5000, 0, "2019-10-01", 0);
    // A stored receipt whose line settles S-1 with a discount and TDS.
    const Keyed k = Start("BR");
    const XArray lines = Lines({{"CUST", "1000", "C"}}, k.key);
    Save("ADD", k.id, Header("BR", "HDFC", "1000.00", k.number.number, "15/11/2019"), lines);
    const QString line = k.key + "001";
    const XArray rows = Rows({{"P", "S-1", "1000", "20", "10", "19S0000001"}});
    Confirm_Line_Adjustment(Year_Conn, Adjustment(line, rows));
    const QString before = Books_Now();
    const qint64 settlements = Count("b_mast");

    // Another workstation edits it: its postings out, the line's adjustments
    // open, and a new line settling S-2 confirmed but never saved. Then it stops.
    Year_Conn.releaseLock(Workstation_Lock_Name(Workstation_Key()));
    db::Connection dying;
    dying.open(test::Server_Params(Year_Db_Name));
    const qint64 dyingId = dying.scalar("SELECT CONNECTION_ID()").toLongLong();
    ASSERT_EQ(Begin_Voucher_Edit(dying, k.id).refused, Voucher_Refused::None);
    ASSERT_EQ(Open_Line_Adjustment(dying, line).size(), 1);
    const QString added = k.key + "002";
    const XArray addedRows = Rows({{"P", "S-2", "300", "", "", "19S0000002"}});
    Confirm_Line_Adjustment(dying, Adjustment(added, addedRows));
    test::Kill_Session(Year_Conn, dyingId);
    ASSERT_NE(Books_Now(), before);
    EXPECT_DOUBLE_EQ(Received("19S0000001"), 0);

    // The next workstation that opens an entry window puts it all back.
    const Dead_Edits_Put_Back done = Put_Back_Dead_Edits(Year_Conn);
    EXPECT_EQ(done.documents, 1);
    EXPECT_EQ(done.adjustments, 1);
    EXPECT_TRUE(done.failed.isEmpty()) << done.failed.join("; ").toStdString();
    EXPECT_EQ(Dead_Edits_Sentence(done),
              "Put back the unfinished edit of a workstation that stopped: 1 document and 1 line's bill adjustments.");
    EXPECT_EQ(Books_Now(), before);
    EXPECT_EQ(Count("b_mast"), settlements); // the unsaved line's settlement went with it
    EXPECT_EQ(Year_Value(QString("select InEdit from mast_tra where id=%1").arg(k.id)).toInt(), 0);
    EXPECT_EQ(Count("edit_holds"), 0);
    const Dead_Edits_Put_Back again = Put_Back_Dead_Edits(Year_Conn);
    EXPECT_EQ(again.documents + again.adjustments, 0);
    EXPECT_EQ(Dead_Edits_Sentence(again), "");

    // Had the workstation only lost its connection, it comes back to an edit
    // already put back: its save is refused and its cancel changes nothing.
    Voucher_Save save;
    save.mode = "EDIT";
    save.id = k.id;
    save.header = Header("BR", "HDFC", "1000.00", k.number.number, "15/11/2019");
    save.lines = &lines;
    try {
        Save_Voucher(dying, save);
        ADD_FAILURE() << "the save of an edit put back went through";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.text(), Edit_Lost_Message());
    }
    Cancel_Voucher_Edit(dying, k.id, {line, added});
    EXPECT_EQ(Books_Now(), before);
    dying.close();
    test::Expect_Sound_Books(Year_Conn);
}

TEST_F(Bill_Adjustment, APutBackAndALateConfirmOrAbandonNeverBothApply)
{
    Add_Bill("19S0000001", "S-1", Customer, 5000, 0);
    Year_Conn.exec("update a_mast set op_flag = 1"); // an opening bill: the rebuild keeps it
    const Keyed k = Start("BR");
    const XArray lines = Lines({{"CUST", "500", "C"}}, k.key);
    Save("ADD", k.id, Header("BR", "HDFC", "500.00", k.number.number, "15/11/2019"), lines);
    const QString line = k.key + "001";
    Confirm_Line_Adjustment(Year_Conn, Adjustment(line, Rows({{"P", "S-1", "500", "", "", "19S0000001"}})));
    ASSERT_DOUBLE_EQ(Received("19S0000001"), 500);
    const XArray more = Rows({{"P", "S-1", "600", "", "", "19S0000001"}});

    struct Case {
        const char *what;
        std::function<void()> putBack; // what takes the opened adjustment back meanwhile
    } cases[] = {
        {"a workstation that took the session for ended",
         [] { EXPECT_EQ(Put_Back_Dead_Edits(Year_Conn).adjustments, 1); }},
        {"the posting rebuild", [] { Rebuild_Postings(Year_Conn, Open_Year_Rebuild_Setup()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool confirming : {true, false}) {
            // The workstation opens the line's adjustments; its session is
            // lost (a server restart, a dropped cable) and opened again later.
            Year_Conn.releaseLock(Workstation_Lock_Name(Workstation_Key()));
            db::Connection away;
            away.open(test::Server_Params(Year_Db_Name));
            const QVector<Settlement> opened = Open_Line_Adjustment(away, line);
            ASSERT_EQ(opened.size(), 1);
            EXPECT_DOUBLE_EQ(Received("19S0000001"), 0);
            test::Kill_Session(Year_Conn, away.scalar("SELECT CONNECTION_ID()").toLongLong());
            c.putBack();
            EXPECT_DOUBLE_EQ(Received("19S0000001"), 500);
            EXPECT_EQ(Count("edit_holds"), 0);
            // Coming back, its confirm or abandon finds the hold gone: it
            // changes nothing, and says so.
            if (confirming) {
                try {
                    Confirm_Line_Adjustment(away, Adjustment(line, more));
                    ADD_FAILURE() << "a confirm after the put-back went through";
                } catch (const Adjustment_Lost &e) {
                    EXPECT_EQ(e.text(), Adjustment_Lost_Message());
                }
            } else {
                EXPECT_FALSE(Amaster_PostBack(away, opened));
            }
            EXPECT_DOUBLE_EQ(Received("19S0000001"), 500) << (confirming ? "confirm" : "abandon");
            EXPECT_EQ(Count("b_mast", "rec_amt = 500"), 1);
            away.close();
        }
    }
    test::Expect_Sound_Books(Year_Conn);
}

// A workstation whose edit was put back while its session was lost still
// has its window: it may open a line's adjustments again, which takes the
// line's settlements out of their bills until it confirms or abandons them.
// Meanwhile no other workstation deletes the voucher, removes the line's
// settlements or opens them a second time: each would take them out of the
// bills again, and the confirm would store them for a line that is gone.
TEST_F(Bill_Adjustment, ALinesOpenAdjustmentsKeepOtherWorkstationsFromItsSettlements)
{
    Add_Bill("19S0000001", "S-1", Customer, 50000, 0);
    Year_Conn.exec("update a_mast set op_flag = 1"); // an opening bill: the rebuild keeps it
    struct Case {
        const char *what;
        std::function<void(qint64 id, const QString &line)> meanwhile; // what another workstation tries
    } cases[] = {
        {"a delete", [](qint64 id, const QString &) { Delete_Voucher(Year_Conn, id); }},
        {"a removal of the line's settlements", [](qint64, const QString &line) { Remove_Line_Settlements(Year_Conn, line); }},
        {"a second opening", [](qint64, const QString &line) { Open_Line_Adjustment(Year_Conn, line); }},
    };
    double received = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Keyed k = Start("BR");
        Save("ADD", k.id, Header("BR", "HDFC", "500.00", k.number.number, "15/11/2019"), Lines({{"CUST", "500", "C"}}, k.key));
        Release_Placeholder(Year_Conn, k.id);
        const QString line = k.key + "001";
        Confirm_Line_Adjustment(Year_Conn, Adjustment(line, Rows({{"P", "S-1", "500", "", "", "19S0000001"}})));
        received += 500;

        // The workstation's edit begins; its session drops and another puts
        // the edit back; back on the server, it opens the line's adjustments.
        Year_Conn.releaseLock(Workstation_Lock_Name(Workstation_Key()));
        db::Connection away;
        away.open(test::Server_Params(Year_Db_Name));
        ASSERT_EQ(Begin_Voucher_Edit(away, k.id).refused, Voucher_Refused::None);
        test::Kill_Session(Year_Conn, away.scalar("SELECT CONNECTION_ID()").toLongLong());
        EXPECT_EQ(Put_Back_Dead_Edits(Year_Conn).documents, 1);
        ASSERT_EQ(Open_Line_Adjustment(away, line).size(), 1);
        EXPECT_DOUBLE_EQ(Received("19S0000001"), received - 500);

        // Another workstation's step is refused, and changes nothing.
        try {
            c.meanwhile(k.id, line);
            ADD_FAILURE() << "went through";
        } catch (const db::DbError &e) {
            // Named by who has them open, on which computer and program.
            EXPECT_EQ(e.text(), Adjustment_Busy_Message(User_Name + " has them open on " + Workstation_Label() + "."));
        }
        EXPECT_EQ(Count("mast_tra", QString("id = %1 and InEdit = 0").arg(k.id)), 1);
        EXPECT_EQ(Count("b_mast", QString("trsubtrno = '%1'").arg(line)), 1);
        EXPECT_DOUBLE_EQ(Received("19S0000001"), received - 500);

        // The first confirms what it opened; the books are whole.
        Confirm_Line_Adjustment(away, Adjustment(line, Rows({{"P", "S-1", "500", "", "", "19S0000001"}})));
        EXPECT_DOUBLE_EQ(Received("19S0000001"), received);
        EXPECT_EQ(Count("edit_holds"), 0);
        away.close();
        test::Expect_Sound_Books(Year_Conn);
    }
}

TEST_F(Bill_Adjustment, AStoppedWorkstationsUnsavedVoucherGoesWithItsSettlementsAndItsDeleteFlagIsCleared)
{
    Add_Bill("19S0000001", "S-1", Customer, 5000, 0);
    const Keyed stored = Start("BR");
    const XArray storedLines = Lines({{"CUST", "100", "C"}}, stored.key);
    Save("ADD", stored.id, Header("BR", "HDFC", "100.00", stored.number.number, "15/11/2019"), storedLines);
    Release_Placeholder(Year_Conn, stored.id);

    // Another workstation keys a receipt: its type accepted (the row has its
    // key), a line settling 400 of S-1 confirmed, and a second line's
    // adjustments open; it also asks to delete the stored voucher. Then it stops.
    Year_Conn.releaseLock(Workstation_Lock_Name(Workstation_Key()));
    db::Connection dying;
    dying.open(test::Server_Params(Year_Db_Name));
    const qint64 id = Insert_Placeholder(dying);
    const QString key = Voucher_Key(Year_Code, Find_Voucher_Type("BR")->letter, id);
    Write_Voucher_Key(dying, id, key);
    Confirm_Line_Adjustment(dying, Adjustment(key + "001", Rows({{"P", "S-1", "400", "", "", "19S0000001"}})));
    Confirm_Line_Adjustment(dying, Adjustment(key + "002", Rows({{"P", "S-1", "250", "", "", "19S0000001"}})));
    ASSERT_EQ(Open_Line_Adjustment(dying, key + "002").size(), 1);
    ASSERT_TRUE(Take_Voucher_Flag(dying, stored.id));
    EXPECT_DOUBLE_EQ(Received("19S0000001"), 400);
    test::Kill_Session(Year_Conn, dying.scalar("SELECT CONNECTION_ID()").toLongLong());

    const Dead_Edits_Put_Back done = Put_Back_Dead_Edits(Year_Conn);
    EXPECT_TRUE(done.failed.isEmpty()) << done.failed.join("; ").toStdString();
    EXPECT_EQ(done.placeholders, 1);
    EXPECT_DOUBLE_EQ(Received("19S0000001"), 0); // nobody paid anything
    EXPECT_EQ(Count("b_mast"), 0);
    EXPECT_EQ(Count("mast_tra"), 1);
    EXPECT_EQ(Year_Value(QString("select InEdit from mast_tra where id=%1").arg(stored.id)).toInt(), 0);
    dying.close();
    test::Expect_Sound_Books(Year_Conn);
}

TEST_F(Bill_Adjustment, ASaveIsRefusedWhileALinesSettlementsBelongToAnotherParty)
{
    Add_Bill("19S0000001", "S-1", Customer, 30000, 0);
    Year_Conn.exec("update a_mast set op_flag = 1");
    const Keyed k = Start("BR");
    const XArray lines = Lines({{"CUST", "25000", "C"}}, k.key);
    Save("ADD", k.id, Header("BR", "HDFC", "25000.00", k.number.number, "15/11/2019"), lines);
    Release_Placeholder(Year_Conn, k.id);
    const QString line = k.key + "001";
    Confirm_Line_Adjustment(Year_Conn, Adjustment(line, Rows({{"P", "S-1", "20000", "", "", "19S0000001"}})));
    const QString before = Books_Now();

    // The line's code typed over with another party's: the money would move
    // to that party while the old party's bill keeps 20,000 received.
    ASSERT_EQ(Begin_Voucher_Edit(Year_Conn, k.id).refused, Voucher_Refused::None);
    const XArray changed = Lines({{"P1", "25000", "C"}}, k.key);
    try {
        Save("EDIT", k.id, Header("BR", "HDFC", "25000.00", k.number.number, "15/11/2019"), changed);
        ADD_FAILURE() << "the save went through";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.text(), Settled_Party_Message);
    }
    EXPECT_EQ(Year_Value(QString("select code from mast_trm where mauto='%1'").arg(line)).toInt(), Customer);
    Cancel_Voucher_Edit(Year_Conn, k.id, {line});
    EXPECT_EQ(Books_Now(), before);

    // With the settlements removed first (Yes to the question), it saves.
    ASSERT_EQ(Begin_Voucher_Edit(Year_Conn, k.id).refused, Voucher_Refused::None);
    Run_Action(Year_Conn, [&] { Remove_BMaster_Rec(Year_Conn, line); });
    EXPECT_NO_THROW(Save("EDIT", k.id, Header("BR", "HDFC", "25000.00", k.number.number, "15/11/2019"), changed));
    EXPECT_DOUBLE_EQ(Received("19S0000001"), 0);
    EXPECT_DOUBLE_EQ(Balance(Party1), -25000);
    EXPECT_DOUBLE_EQ(Balance(Customer), 0);
    test::Expect_Sound_Books(Year_Conn);
}

TEST_F(Bill_Adjustment, EditsOfARunningWorkstationAreNotPutBack)
{
    const Keyed k = Start("BR");
    const XArray lines = Lines({{"CUST", "1000", "C"}}, k.key);
    Save("ADD", k.id, Header("BR", "HDFC", "1000.00", k.number.number, "15/11/2019"), lines);
    auto other = Other_Workstation();
    ASSERT_EQ(Begin_Voucher_Edit(*other, k.id).refused, Voucher_Refused::None);
    const QString editing = Books_Now();
    // Whichever connection of the workstation holds its lock, it is running.
    const Dead_Edits_Put_Back done = Put_Back_Dead_Edits(Year_Conn);
    EXPECT_EQ(done.documents, 0);
    EXPECT_EQ(Books_Now(), editing);
    EXPECT_EQ(Count("edit_holds"), 1);
    Cancel_Voucher_Edit(*other, k.id, {});
    EXPECT_EQ(Count("edit_holds"), 0);
    test::Expect_Sound_Books(Year_Conn);
}

TEST_F(Bill_Adjustment, ConfirmingIsOneStepThatAFailureLeavesUndone)
{
    Add_Bill("19S0000001", "S-1", Customer, 5000, 0);
    const QString line = "19A0000500001";
    Confirm_Line_Adjustment(Year_Conn, Adjustment(line, Rows({{"P", "S-1", "1000", "20", "", "19S0000001"}})));
    const QVector<Settlement> opened = Open_Line_Adjustment(Year_Conn, line);
    // A bill number longer than the file holds makes the insert fail after
    // the old settlement was deleted and its discount undone: all of it goes back.
    Year_Conn.exec("SET SESSION sql_mode='STRICT_ALL_TABLES'");
    const XArray bad = Rows({{"P", "S-1-A-NUMBER-FAR-FAR-TOO-LONG-FOR-EVEN-THE-WIDEST-COLUMN", "1000", "", "", "19S0000001"}});
    EXPECT_THROW(Confirm_Line_Adjustment(Year_Conn, Adjustment(line, bad)), db::DbError);
    Year_Conn.exec(QStringLiteral("SET SESSION sql_mode='") + db::Lax_Sql_Mode + "'");
    EXPECT_EQ(Count("b_mast"), 1);
    EXPECT_DOUBLE_EQ(Received("19S0000001"), 0); // still out, as opening left it
    Expect_Balances({{Customer, -20}, {Kasar, 20}}, "after the failed confirm");
    // Another voucher type has no side to settle on.
    EXPECT_THROW(Confirm_Line_Adjustment(Year_Conn, Adjustment(line, bad, "MJ")), db::DbError);
    Amaster_PostBack(Year_Conn, opened);
    EXPECT_DOUBLE_EQ(Received("19S0000001"), 1020);
}

// Two clerks keyed receipts against the same bill, each grid showing all of
// it pending. The first confirm holds the bill while it settles it; the
// second waits for the bill and then finds what is left of it, not what its
// grid showed: it settles no more than that, and is told what that is.
TEST_F(Bill_Adjustment, TwoWorkstationsNeverSettleABillPastItsAmount)
{
    Add_Bill("19S0000001", "GS001", Customer, 67968, 0);
    Year_Conn.exec("update a_mast set op_flag = 1"); // an opening bill: the rebuild keeps it
    auto other = Other_Workstation();
    const QString otherId = other->scalar("SELECT CONNECTION_ID()").toString();
    const struct {
        const char *name;
        const char *first, *second; // the amounts each clerk settles
        QString refusal;            // what the second is told; empty: settled
    } cases[] = {
        {"all of it, then more", "67968", "10000", Bill_Overdrawn_Message("GS001", 0)},
        {"part, then more than the rest", "60000", "7968.01", Bill_Overdrawn_Message("GS001", 7968)},
        {"part, then the rest", "60000", "7968", QString()},
    };
    int round = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Year_Conn.exec("delete from b_mast");
        Year_Conn.exec("update a_mast set rec_amt = 0");
        const QString first = QStringLiteral("19A00006%1001").arg(++round, 2, 10, QLatin1Char('0'));
        const QString second = QStringLiteral("19A00007%1001").arg(round, 2, 10, QLatin1Char('0'));
        const XArray firstRows = Rows({{"P", "GS001", c.first, "", "", "19S0000001"}});
        const XArray secondRows = Rows({{"P", "GS001", c.second, "", "", "19S0000001"}});

        // The first confirm has the bill and has not yet committed when the second asks.
        db::Transaction held(Year_Conn);
        Confirm_Line_Adjustment(Year_Conn, Adjustment(first, firstRows));
        QString told;
        bool settled = false;
        std::thread secondClerk([&] {
            try {
                Confirm_Line_Adjustment(*other, Adjustment(second, secondRows));
                settled = true;
            } catch (const Bill_Overdrawn &e) {
                told = e.text();
            } catch (const db::DbError &e) {
                told = "unexpected: " + e.text();
            }
        });
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 10000
               && Year_Conn.scalar("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = " + otherId
                                   + " AND COMMAND = 'Query' AND TIME_MS > 200")
                          .toInt()
                   == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_LT(waited.elapsed(), 10000) << "the second confirm never waited for the bill";
        held.commit();
        secondClerk.join();

        EXPECT_EQ(told, c.refusal);
        EXPECT_EQ(settled, c.refusal.isEmpty());
        EXPECT_DOUBLE_EQ(Received("19S0000001"), c.refusal.isEmpty() ? 67968 : Leading_Number(c.first));
        EXPECT_EQ(Count("b_mast"), c.refusal.isEmpty() ? 2 : 1);
    }

    // A line whose settlement of the bill a clerk has open (out of the bill
    // meanwhile, and back in when the clerk abandons it) leaves nothing of
    // it pending for another.
    Year_Conn.exec("delete from b_mast");
    Year_Conn.exec("update a_mast set rec_amt = 0");
    const QString open = "19A0000800001";
    const XArray whole = Rows({{"P", "GS001", "67968", "", "", "19S0000001"}});
    Confirm_Line_Adjustment(Year_Conn, Adjustment(open, whole));
    const QVector<Settlement> opened = Open_Line_Adjustment(Year_Conn, open);
    ASSERT_DOUBLE_EQ(Received("19S0000001"), 0);
    const XArray more = Rows({{"P", "GS001", "10000", "", "", "19S0000001"}});
    try {
        Confirm_Line_Adjustment(*other, Adjustment("19A0000801001", more));
        ADD_FAILURE() << "settled against the open line's share";
    } catch (const Bill_Overdrawn &e) {
        EXPECT_EQ(e.text(), Bill_Overdrawn_Message("GS001", 0));
    }
    // The open line itself may settle what it held.
    EXPECT_EQ(Pending_For_Line(Year_Conn, Bill_By_Key(Year_Conn, "19S0000001"), open), 67968);
    ASSERT_TRUE(Amaster_PostBack(Year_Conn, opened));
    EXPECT_DOUBLE_EQ(Received("19S0000001"), 67968);
    EXPECT_EQ(Count("b_mast"), 1);
    test::Expect_Sound_Books(Year_Conn);
}

// A line settling several bills, each already partly settled by other
// lines: each bill is held to what its own other lines left of it, and the
// refusal names the bill that would go past its amount.
TEST_F(Bill_Adjustment, ConfirmingHoldsEachOfSeveralBillsToItsOwnPending)
{
    Add_Bill("19S0000001", "GS001", Customer, 1000, 0);
    Add_Bill("19S0000002", "GS002", Customer, 2000, 0);
    Year_Conn.exec("update a_mast set op_flag = 1");
    Confirm_Line_Adjustment(Year_Conn, Adjustment("19A0000900001", Rows({{"P", "GS001", "900", "", "", "19S0000001"},
                                                                         {"P", "GS002", "500", "", "", "19S0000002"}})));
    const struct {
        const char *name;
        const char *first, *second; // what the line settles of each bill
        QString refusal;            // empty: settled
    } cases[] = {
        {"the second past its amount", "100", "1500.01", Bill_Overdrawn_Message("GS002", 1500)},
        {"the first past its amount", "100.01", "1500", Bill_Overdrawn_Message("GS001", 100)},
        {"each within", "100", "1500", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const XArray rows = Rows({{"P", "GS001", c.first, "", "", "19S0000001"}, {"P", "GS002", c.second, "", "", "19S0000002"}});
        QString told;
        try {
            Confirm_Line_Adjustment(Year_Conn, Adjustment("19A0000901001", rows));
        } catch (const Bill_Overdrawn &e) {
            told = e.text();
        }
        EXPECT_EQ(told, c.refusal);
    }
    EXPECT_DOUBLE_EQ(Received("19S0000001"), 1000);
    EXPECT_DOUBLE_EQ(Received("19S0000002"), 2000);
    test::Expect_Sound_Books(Year_Conn);
}

// ---- the second tab of the voucher window --------------------------------------

class Bill_Tab : public Bill_Adjustment {
protected:
    static void Key_Line(FrmTransnew &w, int row, const QString &code, const QString &amount)
    {
        w.TDB1->setCurrentCell(row, Col_Code);
        w.TDB1_KeyPress(code.at(0).unicode());
        w.Set_Line(row, Col_Code, code);
        w.Account_Code_Enter();
        w.TDB1_AfterColUpdate(row, Col_Code);
        w.TDB1->setCurrentCell(row, Col_Amount);
        w.Set_Line(row, Col_Amount, amount);
        w.TDB1_AfterColUpdate(row, Col_Amount);
    }
    static void Start_Voucher(FrmTransnew &w, const QString &type, const QString &account, const QString &date = "15/11/2019")
    {
        w.BtnAdd_Click();
        w.Text1[0]->setText(type);
        w.Chk_Field_Condition(0, true);
        if (!account.isEmpty()) {
            w.Text1[2]->setText(account);
            w.Chk_Field_Condition(2, true);
        }
        w.MaskEdBox1[0]->setMaskText(date);
        w.Date_Leave();
    }
    // A receipt from HDFC, its line 5000 from CUST, in the window shown and
    // active as a clerk has it; F5 on the amount opens the bill tab.
    static void Open_Shown_Bill_Tab(FrmTransnew &w)
    {
        w.Form_Load();
        w.show();
        w.activateWindow();
        Start_Voucher(w, "BR", "HDFC");
        Key_Line(w, 0, "CUST", "5000");
        w.TDB1->setCurrentCell(0, Col_Amount);
        w.TDB1_KeyDown(116, 0);
    }
    // A key pressed as a clerk presses it: to the widget with the focus.
    static void Send_Key(int qtKey, const QString &text = QString())
    {
        QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
        QApplication::sendEvent(QApplication::focusWidget(), &press);
        QApplication::processEvents();
    }
    // F10 in the Bill No column of the row, the lookup answering `billKey`.
    static void Pick(FrmTransnew &w, int row, const QString &billKey, QString *sql = nullptr, QString *title = nullptr)
    {
        Set_Lookup_Window_Opener([=] {
            if (sql)
                *sql = Help_Sql;
            if (title)
                *title = Help_Value1;
            Help_Value1 = billKey;
        });
        w.TDB2->setCurrentCell(row, Bill_Number);
        w.TDB2_KeyDown(121, 0);
    }
    static void Key_Cell(FrmTransnew &w, int row, int column, const QString &value, int thenColumn)
    {
        w.TDB2->setCurrentCell(row, column);
        w.TDB2->setCellValue(row, column, value);
        w.TDB2->setCurrentCell(row, thenColumn);
        w.TDB2_AfterColUpdate(column);
    }
    static QString Cell(FrmTransnew &w, int row, int column) { return Cell_Text(w.Bill_Array, row, column); }
};

TEST_F(Bill_Tab, WorkedReceiptIsSettledThroughTheTab)
{
    Add_Bill("19S0000001", "S-101", Customer, 10000, 0);
    Year_Conn.exec("update Master set cl_bal = 10000 where autotrno = 127");
    FrmTransnew w;
    w.Form_Load();
    Start_Voucher(w, "BR", "HDFC");
    Key_Line(w, 0, "CUST", "9700");
    w.TDB1->setCurrentCell(0, Col_Amount);
    w.TDB1_KeyDown(116, 0); // F5
    ASSERT_TRUE(w.Bill_Tab_Open()) << boxes.lastPrompt().toStdString();
    EXPECT_EQ(w.SSTab1->currentIndex(), 1);
    EXPECT_EQ(w.Label1->text(), "PARTY :   Sharma Furniture    CREDIT AMOUNT :   9700");
    EXPECT_EQ(w.Bill_Array.rowCount(), 1);
    EXPECT_EQ(Cell(w, 0, Bill_Kind), "P");

    QString sql, title;
    Pick(w, 0, "19S0000001", &sql, &title);
    EXPECT_TRUE(sql.contains("party = 127 AND (Bill_amt-rec_amt) > 0 AND PURcFLAG = 0"));
    EXPECT_EQ(title, "Select Bill Against Bill Amount Rs. 0.00");
    EXPECT_EQ(Cell(w, 0, Bill_Number), "S-101");
    EXPECT_EQ(Cell(w, 0, Bill_Amount), "9700.00");
    EXPECT_EQ(Cell(w, 0, Bill_Balance), "300.00");
    Key_Cell(w, 0, Bill_Kasar, "200", Bill_Tds);
    Key_Cell(w, 0, Bill_Tds, "100", Bill_Tds);
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
    EXPECT_EQ(w.Label3->text(), "9700.00");

    // The tab as the user sees it.
    w.show();
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(QDir(test::Temp_Folder()).filePath("bill_tab.png")));

    ASSERT_TRUE(w.Command1_Click()) << boxes.lastPrompt().toStdString();
    EXPECT_EQ(w.SSTab1->currentIndex(), 0);
    EXPECT_TRUE(w.BtnSave->isEnabled());
    ASSERT_TRUE(w.BtnSave_Click()) << boxes.lastPrompt().toStdString();
    EXPECT_DOUBLE_EQ(Year_Value("select bill_amt - rec_amt from a_mast").toDouble(), 0);
    Expect_Balances({{Bank, 14700}, {Customer, 0}, {Kasar, 200}, {Tds, 100}}, "after the save");
    Expect_Journal("K11127", 200, "after the save");
    Expect_Journal("T11127", 100, "after the save");
    EXPECT_EQ(Year_Value("select concat(Autotrno, ' ', trsubtrno, ' ', tr_date, ' ', EntryType) from b_mast").toString(),
              "19A0000500 19A0000500001 2019-11-15 00:00:00 C");
}

TEST_F(Bill_Tab, PicksProposeTheRestOfTheLineAndRefuseABillTwice)
{
    Add_Bill("19S0000001", "S-1", Customer, 6000, 0, "2019-09-01");
    Add_Bill("19S0000002", "S-2", Customer, 7000, 0, "2019-09-02");
    Add_Bill("19S0000003", "S-3", Customer, 9000, 0, "2019-09-03");
    Add_Bill("19S0000004", "S-4", Customer, 9000, 0, "2019-09-04", 2500);
    FrmTransnew w;
    w.Form_Load();
    Start_Voucher(w, "BR", "HDFC");
    Key_Line(w, 0, "CUST", "10000");
    w.TDB1_KeyDown(116, 0);
    ASSERT_TRUE(w.Bill_Tab_Open());

    Pick(w, 0, "19S0000001");
    EXPECT_EQ(Cell(w, 0, Bill_Amount), "6000.00");
    EXPECT_EQ(w.Label3->text(), "6000.00") << "the total counts the proposal";
    w.TDB2_KeyDown(45, 0); // Insert
    ASSERT_EQ(w.Bill_Array.rowCount(), 2);
    EXPECT_EQ(Cell(w, 1, Bill_Kind), "P");
    Pick(w, 1, "19S0000002");
    EXPECT_EQ(Cell(w, 1, Bill_Amount), "4000.00") << "what the line has left after the first bill";
    EXPECT_EQ(w.Label3->text(), "10000.00");
    w.TDB2_KeyDown(45, 0);
    Pick(w, 2, "19S0000003");
    EXPECT_EQ(Cell(w, 2, Bill_Amount), "0.00");

    // The bill of row 1 picked again on row 3: refused, the row emptied.
    boxes.clear();
    Pick(w, 2, "19S0000001");
    EXPECT_EQ(boxes.lastPrompt(), "Duplicate Bill Not Allowed...");
    EXPECT_EQ(Cell(w, 2, Bill_Number), "");
    EXPECT_EQ(Cell(w, 2, Bill_Amount), "");
    EXPECT_EQ(w.Label3->text(), "10000.00") << "the emptied row counts nothing";
    EXPECT_EQ(w.TDB2->col(), Bill_Number);
    // Row 1 picking its own bill again is no duplicate.
    boxes.clear();
    Pick(w, 0, "19S0000001");
    EXPECT_TRUE(boxes.calls().isEmpty());

    // An "L" row takes back at most what a bill has received.
    w.TDB2->setCellValue(2, Bill_Kind, "L");
    w.TDB2->setCellValue(1, Bill_Amount, "0");
    w.TDB2->setCellValue(0, Bill_Amount, "0");
    Pick(w, 2, "19S0000004");
    EXPECT_EQ(Cell(w, 2, Bill_Amount), "2500.00");

    // Delete takes the current row off at once.
    w.TDB2->setCurrentCell(1, Bill_Amount);
    w.TDB2_KeyDown(46, 0);
    EXPECT_EQ(w.Bill_Array.rowCount(), 2);
    EXPECT_EQ(Cell(w, 1, Bill_Number), "S-4");
    ASSERT_TRUE(w.Command2_Click());
    EXPECT_FALSE(w.Bill_Tab_Open());
    w.btnCancel_Click();
}

TEST_F(Bill_Tab, TypedBillNumbersAreMatchedToThePartysBills)
{
    FrmTransnew w;
    w.Form_Load();
    Start_Voucher(w, "BR", "HDFC");
    Key_Line(w, 0, "CUST", "5000");
    w.TDB1_KeyDown(116, 0);
    ASSERT_TRUE(w.Bill_Tab_Open());

    // No bill in the file at all.
    Key_Cell(w, 0, Bill_Number, "S-1", Bill_Amount);
    EXPECT_EQ(boxes.lastPrompt(), "No Bill Exists....");
    EXPECT_EQ(Cell(w, 0, Bill_Number), "");

    Add_Bill("19S0000001", "S-1", Customer, 10000, 0, "2019-09-01", 9000);
    Add_Bill("19S0000009", "S-9", Supplier, 1000, 0);
    struct Case {
        const char *typed;
        const char *message;
        const char *left; // the Bill No cell afterwards
    } cases[] = {
        {"S-7", "Bill No. not Found !!!! Press <F10> For Help", ""},
        {"S-9", "Bill No. not Found !!!! Press <F10> For Help", "S-9"}, // another party's: kept to be seen
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        boxes.clear();
        Key_Cell(w, 0, Bill_Number, c.typed, Bill_Amount);
        EXPECT_EQ(boxes.lastPrompt(), c.message);
        EXPECT_EQ(Cell(w, 0, Bill_Number), c.left);
        EXPECT_EQ(w.TDB2->col(), Bill_Number);
    }
    // The party's bill: its key, no proposal for a new row, its balance.
    boxes.clear();
    Key_Cell(w, 0, Bill_Number, "S-1", Bill_Number);
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
    EXPECT_EQ(Cell(w, 0, Bill_Key), "19S0000001");
    EXPECT_EQ(Cell(w, 0, Bill_Amount), "");
    EXPECT_EQ(Cell(w, 0, Bill_Balance), "1000.00");

    // 800 and a discount of 300 on a bill with 1000 pending: refused by the
    // bill's name and figures, with what was keyed left for the clerk to mend.
    Key_Cell(w, 0, Bill_Amount, "800", Bill_Kasar);
    Key_Cell(w, 0, Bill_Kasar, "300", Bill_Tds);
    EXPECT_EQ(boxes.lastPrompt(), "Bill No. S-1 has 1000.00 pending: the amount 800.00 and the discount 300.00 come to 1100.00. "
                                  "Please lower one of them; nothing keyed was changed.");
    EXPECT_EQ(Cell(w, 0, Bill_Kasar), "300");
    EXPECT_EQ(Cell(w, 0, Bill_Amount), "800");
    EXPECT_EQ(w.TDB2->col(), Bill_Amount);
    // With a T.D.S. as well, all three are named.
    Key_Cell(w, 0, Bill_Tds, "50", Bill_Tds);
    EXPECT_EQ(boxes.lastPrompt(), "Bill No. S-1 has 1000.00 pending: the amount 800.00, the discount 300.00 and the TDS 50.00 "
                                  "come to 1150.00. Please lower one of them; nothing keyed was changed.");
    EXPECT_EQ(Cell(w, 0, Bill_Tds), "50");
    // The clerk takes the discount and the T.D.S. out himself.
    Key_Cell(w, 0, Bill_Kasar, "", Bill_Tds);
    Key_Cell(w, 0, Bill_Tds, "", Bill_Tds);

    // Enter asks for what is missing.
    w.TDB2_KeyDown(45, 0);
    w.TDB2->setCurrentCell(1, Bill_Amount);
    w.TDB2_KeyDown(13, 0);
    EXPECT_EQ(boxes.lastPrompt(), "Must Enter Bill No....Press <F10>");
    EXPECT_EQ(w.TDB2->col(), Bill_Number);
    w.TDB2->setCellValue(1, Bill_Kind, "");
    w.TDB2->setCellValue(1, Bill_Number, "S-1");
    w.TDB2->setCurrentCell(1, Bill_Kind);
    w.TDB2_KeyDown(13, 0);
    EXPECT_EQ(boxes.lastPrompt(), "Must Enter (P)rofit/(L)oss");
    // Quotes never reach a cell.
    EXPECT_EQ(w.TDB2_KeyPress('\''), 0);
    EXPECT_EQ(w.TDB2_KeyPress('"'), 0);
    EXPECT_EQ(w.TDB2_KeyPress('7'), '7');

    // Confirming refuses the unmatched second row, and then the short total goes on.
    w.TDB2->setCellValue(1, Bill_Kind, "P");
    w.TDB2->setCellValue(1, Bill_Number, "S-77");
    w.TDB2->setCellValue(1, Bill_Amount, "100");
    boxes.clear();
    EXPECT_FALSE(w.Command1_Click());
    ASSERT_EQ(boxes.calls().size(), 2);
    EXPECT_EQ(boxes.calls()[0].prompt, "Bill No. Not found for this Party  !!!! Press <F10> For Help");
    EXPECT_EQ(boxes.calls()[1].prompt, "Check Total in Entry....");
    EXPECT_TRUE(w.Bill_Tab_Open());
    w.TDB2->setCurrentCell(1, Bill_Amount);
    w.TDB2_KeyDown(46, 0);
    boxes.clear();
    EXPECT_TRUE(w.Command1_Click());
    EXPECT_TRUE(boxes.lastPrompt().startsWith("Amount Mismatch\r\n")) << boxes.lastPrompt().toStdString();
    EXPECT_DOUBLE_EQ(Received("19S0000001"), 9800);
    w.btnCancel_Click();
    EXPECT_DOUBLE_EQ(Received("19S0000001"), 9000);
    EXPECT_EQ(Count("b_mast"), 0);
}

// A bill numbered with the forty characters a bill holds is typed whole,
// settled under that number and shown whole when the line is opened again.
TEST_F(Bill_Tab, AFortyCharacterBillNumberIsSettledAndShownWhole)
{
    const QString number = "SAWN-SIZES/2019-20/RAJ/DISPATCH-00012345";
    ASSERT_EQ(number.size(), 40);
    Add_Bill("19S0000001", number, Customer, 5000, 0);
    FrmTransnew w;
    w.Form_Load();
    Start_Voucher(w, "BR", "HDFC");
    Key_Line(w, 0, "CUST", "5000");
    w.TDB1_KeyDown(116, 0);
    ASSERT_TRUE(w.Bill_Tab_Open());
    EXPECT_EQ(w.TDB2->column(Bill_Number).maxLength, number.size()) << "the cell takes the number whole";
    Key_Cell(w, 0, Bill_Number, number, Bill_Amount);
    EXPECT_EQ(Cell(w, 0, Bill_Key), "19S0000001") << boxes.lastPrompt().toStdString();
    Key_Cell(w, 0, Bill_Amount, "5000", Bill_Kasar);
    ASSERT_TRUE(w.Command1_Click()) << boxes.lastPrompt().toStdString();
    ASSERT_TRUE(w.BtnSave_Click()) << boxes.lastPrompt().toStdString();
    EXPECT_EQ(Year_Value("select bill_no from b_mast").toString(), number);
    const QVector<Settlement> stored = Line_Settlements(Year_Conn, Year_Value("select trsubtrno from b_mast").toString());
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().billNo, number);
    Pending_Bill bill;
    EXPECT_EQ(Find_Bill_By_Number(Year_Conn, stored.first().billNo, Customer, bill), Bill_Search::Found);
    EXPECT_DOUBLE_EQ(Received("19S0000001"), 5000);
}

TEST_F(Bill_Tab, TheGridIsKeyedFromTheKeyboard)
{
    Add_Bill("19S0000001", "S-1", Customer, 4000, 0);
    Add_Bill("19S0000002", "S-2", Customer, 3000, 0);
    FrmTransnew w;
    Open_Shown_Bill_Tab(w);
    ASSERT_TRUE(w.Bill_Tab_Open());
    w.TDB2->setFocus();
    w.TDB2->setCurrentCell(0, Bill_Number);
    QApplication::processEvents();
    // A number typed and Enter: matched once, its key taken, the cell moves on.
    for (const QChar c : QStringLiteral("S-'1"))
        Send_Key(c == '-' ? Qt::Key_Minus : c == '\'' ? Qt::Key_Apostrophe : c == 'S' ? Qt::Key_S : Qt::Key_1, QString(c));
    boxes.clear();
    Send_Key(Qt::Key_Return);
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
    EXPECT_EQ(Cell(w, 0, Bill_Number), "S-1");
    EXPECT_EQ(Cell(w, 0, Bill_Key), "19S0000001");
    EXPECT_EQ(w.TDB2->col(), Bill_Amount);
    // F10 while a number is being typed: the pick replaces it.
    w.TDB2_KeyDown(45, 0);
    w.TDB2->setCurrentCell(1, Bill_Number);
    QApplication::processEvents();
    Send_Key(Qt::Key_X, "X");
    ASSERT_TRUE(w.TDB2->isEditing());
    Set_Lookup_Window_Opener([] { Help_Value1 = "19S0000002"; });
    Send_Key(Qt::Key_F10);
    EXPECT_FALSE(w.TDB2->isEditing());
    EXPECT_EQ(Cell(w, 1, Bill_Number), "S-2");
    EXPECT_EQ(Cell(w, 1, Bill_Amount), "3000.00");
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
    w.Command2_Click();
    w.btnCancel_Click();
    w.hide();
}

// A clerk who types more than the bill has pending is told so as the
// amount is keyed, and a confirm of it is refused the same way: nothing is
// stored until the amount is what the bill can take.
TEST_F(Bill_Tab, AnAmountPastWhatTheBillHasPendingIsRefusedAsItIsKeyed)
{
    Add_Bill("19S0000001", "S-1", Customer, 1000, 0);
    FrmTransnew w;
    Open_Shown_Bill_Tab(w);
    ASSERT_TRUE(w.Bill_Tab_Open());
    Pick(w, 0, "19S0000001");
    ASSERT_EQ(Cell(w, 0, Bill_Amount), "1000.00");
    auto type = [&](const QString &digits) {
        for (const QChar c : digits)
            Send_Key(Qt::Key_0 + c.digitValue(), QString(c));
    };
    w.TDB2->setFocus();
    w.TDB2->setCurrentCell(0, Bill_Amount);
    QApplication::processEvents();
    const QString refusal = Bill_Overdrawn_Message("S-1", 1000);
    boxes.clear();
    type("5000");
    Send_Key(Qt::Key_Return);
    EXPECT_EQ(Cell(w, 0, Bill_Amount), "5000");
    EXPECT_EQ(boxes.lastPrompt(), refusal);
    EXPECT_EQ(w.TDB2->col(), Bill_Amount);

    // Confirmed as it stands: refused alike, the tab stays and nothing is stored.
    boxes.clear();
    EXPECT_FALSE(w.Command1_Click());
    EXPECT_EQ(boxes.lastPrompt(), refusal);
    EXPECT_TRUE(w.Bill_Tab_Open());
    EXPECT_EQ(w.TDB2->col(), Bill_Amount);
    EXPECT_EQ(Count("b_mast"), 0);
    EXPECT_DOUBLE_EQ(Received("19S0000001"), 0);

    // What the bill has pending goes through.
    w.TDB2->setFocus();
    w.TDB2->setCurrentCell(0, Bill_Amount);
    QApplication::processEvents();
    boxes.clear();
    type("1000");
    Send_Key(Qt::Key_Return);
    for (const Msg_Box_Call &call : boxes.calls())
        EXPECT_NE(call.prompt, refusal);
    EXPECT_TRUE(w.Command1_Click()) << boxes.lastPrompt().toStdString();
    EXPECT_DOUBLE_EQ(Received("19S0000001"), 1000);
    w.btnCancel_Click();
    w.hide();
}

TEST_F(Bill_Tab, OnlyReceiptsAndPaymentsOfferTheTab)
{
    for (const char *type : {"MJ", "PB", "SB", "CN", "DN"}) {
        SCOPED_TRACE(type);
        FrmTransnew w;
        w.Form_Load();
        Start_Voucher(w, type, QString(type) == "MJ" ? QString() : "SALES");
        EXPECT_FALSE(w.SSTab1->isTabEnabled(1));
        Key_Line(w, 0, "CUST", "100");
        boxes.clear();
        w.TDB1_KeyDown(116, 0);
        EXPECT_EQ(boxes.lastPrompt(), "Not allowed ....");
        // Reached anyway, the tab goes back to the lines.
        w.SSTab1_Click(0);
        EXPECT_FALSE(w.Bill_Tab_Open());
        EXPECT_EQ(w.SSTab1->currentIndex(), 0);
        w.btnCancel_Click();
    }
    FrmTransnew w;
    w.Form_Load();
    Start_Voucher(w, "CP", "CASH");
    EXPECT_TRUE(w.SSTab1->isTabEnabled(1));
    w.btnCancel_Click();
}

TEST_F(Bill_Tab, AConfirmOrAbandonAfterTheAdjustmentsWerePutBackTellsTheUserAndChangesNothing)
{
    Add_Bill("19S0000001", "S-1", Customer, 5000, 0);
    FrmTransnew w;
    w.Form_Load();
    Start_Voucher(w, "BR", "HDFC");
    Key_Line(w, 0, "CUST", "1000");
    w.TDB1_KeyDown(116, 0);
    Pick(w, 0, "19S0000001");
    ASSERT_TRUE(w.Command1_Click());
    ASSERT_TRUE(w.BtnSave_Click());
    ASSERT_DOUBLE_EQ(Received("19S0000001"), 1000);
    auto other = Other_Workstation();

    for (const bool confirming : {true, false}) {
        SCOPED_TRACE(confirming ? "confirm" : "abandon");
        // The edit opens the line's adjustments; the session drops and
        // another workstation, opening a window, puts it all back.
        w.BtnEdit_Click();
        ASSERT_EQ(Entry_Mode, "EDIT");
        w.TDB1->setCurrentCell(0, Col_Amount);
        w.TDB1_KeyDown(116, 0);
        ASSERT_TRUE(w.Bill_Tab_Open());
        EXPECT_DOUBLE_EQ(Received("19S0000001"), 0);
        test::Kill_Session(*other, Year_Conn.scalar("SELECT CONNECTION_ID()").toLongLong());
        const Dead_Edits_Put_Back done = Put_Back_Dead_Edits(*other);
        EXPECT_EQ(done.documents, 1);
        EXPECT_EQ(done.adjustments, 1);
        EXPECT_DOUBLE_EQ(Received("19S0000001"), 1000);

        boxes.clear();
        if (confirming)
            w.Command1_Click();
        else
            w.Command2_Click();
        EXPECT_EQ(boxes.lastPrompt(), Adjustment_Lost_Message());
        EXPECT_FALSE(w.Bill_Tab_Open());
        EXPECT_DOUBLE_EQ(Received("19S0000001"), 1000);
        EXPECT_EQ(Count("b_mast"), 1);
        // The edit itself was put back: Save is refused, Cancel changes nothing.
        EXPECT_FALSE(w.BtnSave_Click());
        EXPECT_TRUE(boxes.lastPrompt().contains(Edit_Lost_Message())) << boxes.lastPrompt().toStdString();
        w.btnCancel_Click();
        Expect_Balances({{Bank, 6000}, {Customer, -1000}}, "after the late confirm or abandon");
    }
    test::Expect_Sound_Books(Year_Conn, boxes.calls());
}

// The tab's OK, its connection lost: once before the line's settlements
// were replaced, once with the answer to its commit lost, and once with the
// server out of reach until the next change. Each is told, in the
// program's words, whether the adjustments were stored, and the tab stands
// as told; they are stored once.
TEST_F(Bill_Tab, AnOkWhoseConnectionIsLostIsToldWhetherTheAdjustmentsWereStored)
{
    Add_Bill("19S0000001", "S-1", Customer, 5000, 0);
    test::Failing_Network net;
    FrmTransnew w;
    net.Act([&] {
        w.Form_Load();
        Start_Voucher(w, "BR", "HDFC");
        Key_Line(w, 0, "CUST", "1000");
        w.TDB1_KeyDown(116, 0);
        Pick(w, 0, "19S0000001");
    });
    ASSERT_TRUE(w.Bill_Tab_Open());
    const QString adjustments = "The bill adjustments of the line of CUST in voucher BR No. 1 were ";
    struct Step {
        const char *what;
        std::function<void()> arm;
        const char *told; // after `adjustments`; none: not known yet
        bool tabOpen;
        double received;
    };
    const Step steps[] = {
        {"killed before the settlements were replaced", [&] { net.Kill_Before("Delete from b_mast where trsubtrno"); },
         "not stored: press Save Bill Ag. again. What was keyed is still on the screen.", true, 0},
        {"the server out of reach after the commit's answer was lost",
         [&] {
             net.workstation.scalar("SELECT 1"); // connected again after the kill
             net.Lose_Commit_Answer();
             net.network.refuseNew = true;
         },
         nullptr, true, 1000},
        {"told at the next OK, once the server answers", [&] { net.network.refuseNew = false; },
         "stored: the server answers again and holds them as keyed.", false, 1000},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.arm();
        boxes.clear();
        net.Act([&] { w.Command1_Click(); });
        if (step.told) {
            EXPECT_TRUE(boxes.lastPrompt().startsWith(adjustments + step.told)) << boxes.lastPrompt().toStdString();
        } else {
            EXPECT_TRUE(boxes.lastPrompt().startsWith("Whether the bill adjustments of the line of CUST in voucher BR No. 1 were "
                                                      "stored cannot be told now"))
                << boxes.lastPrompt().toStdString();
        }
        for (const Msg_Box_Call &call : boxes.calls())
            EXPECT_FALSE(call.prompt.contains("It is not known")) << call.prompt.toStdString();
        EXPECT_EQ(w.Bill_Tab_Open(), step.tabOpen);
        EXPECT_DOUBLE_EQ(Received("19S0000001"), step.received);
    }
    EXPECT_EQ(Count("b_mast"), 1);
    net.Act([&] { ASSERT_TRUE(w.BtnSave_Click()) << boxes.lastPrompt().toStdString(); });
    EXPECT_DOUBLE_EQ(Received("19S0000001"), 1000);
    EXPECT_EQ(Count("b_mast"), 1);
    test::Expect_Sound_Books(Year_Conn, boxes.calls());
}

// A new receipt's bill tab filled; the server ends the clerk's session, and
// another workstation opening a voucher window meanwhile finds the
// receipt's place unlocked: its clean-up removes it, with the settlements
// its lines had made. The tab's OK stores nothing for the removed place
// (before, it stored the settlement on a new session against it: the bill
// showed received with no voucher behind it, and Save saved the receipt on
// account); the receipt takes a new place, the lines' bills are adjusted
// again, and Save settles each bill once.
TEST_F(Bill_Tab, AnOkAfterTheVouchersPlaceWasGivenUpStoresNothingForIt)
{
    Add_Bill("19S0000001", "S-1", Customer, 5000, 0);
    Add_Bill("19S0000002", "S-2", Customer, 3000, 0);
    struct Case {
        const char *what;
        bool otherLineAdjusted; // its settlement went with the place
        const char *date;
        const char *told;
    };
    const Case cases[] = {
        {"the line alone", false, "15/11/2019",
         "The bill adjustments of the line of CUST in voucher BR No. %1 were not stored: the voucher's place was given up "
         "while the connection to the server was lost. It has a new place now, and what was keyed is still on the screen: "
         "adjust the line's bills again, then Save."},
        {"another line's bills adjusted before", true, "16/11/2019",
         "The bill adjustments of the line of CUST in voucher BR No. %1 were not stored: the voucher's place was given up "
         "while the connection to the server was lost, and the bill adjustments confirmed in it before with it. It has a new "
         "place now, and what was keyed is still on the screen: adjust the line's bills again, then Save."},
    };
    const QString voucherless = "b_mast b WHERE NOT EXISTS (SELECT 1 FROM mast_tra t WHERE t.autotrno = b.Autotrno)";
    auto other = Other_Workstation();
    auto adjust = [&](FrmTransnew &w, int line, const QString &bill) {
        w.TDB1->setCurrentCell(line, Col_Amount);
        w.TDB1_KeyDown(116, 0);
        Pick(w, 0, bill);
    };
    int storedForRemovedPlaces = 0;
    double first = 0, second = 0;
    FrmTransnew w;
    w.Form_Load();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A day of its own: a receipt of a day that has one already opens that one.
        Start_Voucher(w, "BR", "HDFC", c.date);
        Key_Line(w, 0, "CUST", "1000");
        if (c.otherLineAdjusted) {
            w.New_Line();
            Key_Line(w, 1, "CUST", "500");
            adjust(w, 1, "19S0000002");
            ASSERT_TRUE(w.Command1_Click()) << boxes.lastPrompt().toStdString();
            ASSERT_DOUBLE_EQ(Received("19S0000002"), second + 500);
        }
        adjust(w, 0, "19S0000001");
        ASSERT_TRUE(w.Bill_Tab_Open());
        const qint64 place = w.Current_Id;
        const QString number = w.MyTrno->text().trimmed();

        test::Kill_Session(*other, Year_Conn.scalar("SELECT CONNECTION_ID()").toLongLong());
        // The clean-up a voucher window runs as it opens.
        EXPECT_EQ(Remove_Abandoned_Placeholders(*other), 1);
        ASSERT_EQ(Count("mast_tra", QString("id = %1").arg(place)), 0);
        EXPECT_DOUBLE_EQ(Received("19S0000002"), second) << "the other line's settlement went with the place";

        boxes.clear();
        EXPECT_FALSE(w.Command1_Click());
        EXPECT_EQ(boxes.lastPrompt(), QString(c.told).arg(number));
        const int stored = Count(voucherless);
        storedForRemovedPlaces += stored;
        EXPECT_EQ(stored, 0) << "settlements stored for the removed place";
        EXPECT_DOUBLE_EQ(Received("19S0000001"), first);
        EXPECT_FALSE(w.Bill_Tab_Open());
        EXPECT_EQ(Entry_Mode, "ADD") << "still adding, in a new place";
        EXPECT_EQ(Count("mast_tra", QString("id = %1 AND autotrno = '%2' AND InEdit = 1").arg(w.Current_Id).arg(w.Current_Voucher_Key)), 1)
            << "its new place";
        EXPECT_TRUE(w.BtnSave->isEnabled());

        // The bills adjusted again in the new place, and saved.
        adjust(w, 0, "19S0000001");
        ASSERT_TRUE(w.Command1_Click()) << boxes.lastPrompt().toStdString();
        if (c.otherLineAdjusted) {
            adjust(w, 1, "19S0000002");
            ASSERT_TRUE(w.Command1_Click()) << boxes.lastPrompt().toStdString();
        }
        ASSERT_TRUE(w.BtnSave_Click()) << boxes.lastPrompt().toStdString();
        first += 1000;
        second += c.otherLineAdjusted ? 500 : 0;
        EXPECT_DOUBLE_EQ(Received("19S0000001"), first) << "settled once";
        EXPECT_DOUBLE_EQ(Received("19S0000002"), second) << "settled once";
        EXPECT_EQ(Count("b_mast", QString("Autotrno = '%1'").arg(w.Current_Voucher_Key)), c.otherLineAdjusted ? 2 : 1);
        EXPECT_EQ(Count(voucherless), 0);
    }
    std::printf("[ count ] settlements stored for removed places: %d in %d OKs\n", storedForRemovedPlaces, int(std::size(cases)));
    test::Expect_Sound_Books(Year_Conn, boxes.calls());
}

// A new receipt's bill tab open when the clerk's cable is pulled as its OK
// goes out: the server never hears of the cut, and the lost session keeps
// the receipt's place a while. The OK is told nothing was stored; OK again
// and Save go on in the receipt's one place, and at no step does a second
// place (one no session would hold, left for another workstation's
// clean-up) stand beside it; none is left once the receipt is saved, its
// bill settled once.
TEST_F(Bill_Tab, ALostSessionOnTheTabKeepsOnePlaceForTheVoucherAtEveryStep)
{
    Add_Bill("19S0000001", "S-1", Customer, 5000, 0);
    test::Failing_Network net;
    FrmTransnew w;
    net.Act([&] {
        w.Form_Load();
        Start_Voucher(w, "BR", "HDFC");
        Key_Line(w, 0, "CUST", "1000");
        w.TDB1_KeyDown(116, 0);
        Pick(w, 0, "19S0000001");
    });
    ASSERT_TRUE(w.Bill_Tab_Open());
    const QString places = "typetra IS NULL OR typetra = ''";
    ASSERT_EQ(Count("mast_tra", places), 1);
    struct Step {
        const char *what;
        std::function<void()> arm;
        std::function<bool()> act;
        bool done;       // what the action answers
        bool tabOpen;
        int places;      // unsaved places in the books after it
        double received; // on the bill
    };
    const Step steps[] = {
        {"the cable pulled as the tab's OK goes out",
         [&] {
             net.network.serverUnaware = true;
             net.network.cutBefore("Delete from b_mast where trsubtrno");
         },
         [&] { return w.Command1_Click(); }, false, true, 1, 0},
        {"OK again", [] {}, [&] { return w.Command1_Click(); }, true, false, 1, 1000},
        {"Save", [] {}, [&] { return w.BtnSave_Click(); }, true, false, 0, 1000},
    };
    int most = 1;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.arm();
        boxes.clear();
        bool done = false;
        net.Act([&] { done = step.act(); });
        for (const Msg_Box_Call &call : boxes.calls())
            std::printf("[ told ] %s: %s\n", step.what, qPrintable(call.prompt));
        EXPECT_EQ(done, step.done) << boxes.lastPrompt().toStdString();
        EXPECT_EQ(w.Bill_Tab_Open(), step.tabOpen);
        const int now = int(Count("mast_tra", places));
        if (now > most)
            most = now;
        EXPECT_EQ(now, step.places) << "places of new vouchers in the books";
        EXPECT_DOUBLE_EQ(Received("19S0000001"), step.received);
    }
    std::printf("[ count ] most places in the books for the one receipt: %d\n", most);
    EXPECT_EQ(Count("mast_tra", "typetra = 'BR'"), 1);
    EXPECT_EQ(Count("b_mast"), 1);
    test::Expect_Sound_Books(Year_Conn, boxes.calls());
}

// An edit's bill tab OK whose session ended just before it asked its first
// question: nothing was stored, and the box says so in the program's words;
// OK again stores the adjustments once.
TEST_F(Bill_Tab, AnEditsOkWhoseSessionEndedSaysNothingWasStored)
{
    Add_Bill("19S0000001", "S-1", Customer, 5000, 0);
    test::Failing_Network net;
    FrmTransnew w;
    net.Act([&] {
        w.Form_Load();
        Start_Voucher(w, "BR", "HDFC");
        Key_Line(w, 0, "CUST", "1000");
        ASSERT_TRUE(w.BtnSave_Click()) << boxes.lastPrompt().toStdString();
        w.BtnEdit_Click();
        ASSERT_EQ(Entry_Mode, "EDIT");
        w.TDB1->setCurrentCell(0, Col_Amount);
        w.TDB1_KeyDown(116, 0);
        Pick(w, 0, "19S0000001");
    });
    ASSERT_TRUE(w.Bill_Tab_Open());
    net.Kill_Before("select 1 from a_mast limit 1");
    boxes.clear();
    net.Act([&] { EXPECT_FALSE(w.Command1_Click()); });
    ASSERT_TRUE(net.network.cut());
    const QString told = boxes.lastPrompt();
    EXPECT_TRUE(told.contains("was lost: The session had ended before the server's answer came.\nThis action's changes were not saved."))
        << told.toStdString();
    EXPECT_FALSE(told.contains("Lost connection to server")) << told.toStdString();
    EXPECT_TRUE(w.Bill_Tab_Open());
    EXPECT_EQ(Count("b_mast"), 0);
    net.Act([&] { ASSERT_TRUE(w.Command1_Click()) << boxes.lastPrompt().toStdString(); });
    net.Act([&] { ASSERT_TRUE(w.BtnSave_Click()) << boxes.lastPrompt().toStdString(); });
    EXPECT_DOUBLE_EQ(Received("19S0000001"), 1000);
    EXPECT_EQ(Count("b_mast"), 1);
    test::Expect_Sound_Books(Year_Conn, boxes.calls());
}

TEST_F(Bill_Tab, ClosingTheWindowWithTheTabOpenPutsTheBillsBack)
{
    Add_Bill("19S0000001", "S-1", Customer, 5000, 0);
    FrmTransnew w;
    w.Form_Load();
    Start_Voucher(w, "BR", "HDFC");
    Key_Line(w, 0, "CUST", "1000");
    w.TDB1_KeyDown(116, 0);
    Pick(w, 0, "19S0000001");
    Key_Cell(w, 0, Bill_Kasar, "20", Bill_Tds);
    ASSERT_TRUE(w.Command1_Click());
    ASSERT_TRUE(w.BtnSave_Click());
    EXPECT_DOUBLE_EQ(Received("19S0000001"), 1020);

    // An edit opens the line's adjustments, then the window is closed.
    w.BtnEdit_Click();
    ASSERT_EQ(Entry_Mode, "EDIT");
    w.TDB1->setCurrentCell(0, Col_Amount);
    w.TDB1_KeyDown(116, 0);
    ASSERT_TRUE(w.Bill_Tab_Open());
    EXPECT_DOUBLE_EQ(Received("19S0000001"), 0);
    boxes.queue(vbYes);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&w, &esc);
    EXPECT_EQ(boxes.calls().last().prompt, "Do You want to exit ?");
    EXPECT_DOUBLE_EQ(Received("19S0000001"), 1020);
    EXPECT_EQ(Count("b_mast"), 1);
    EXPECT_EQ(Year_Value("select InEdit from mast_tra where autotrno='19A0000500'").toInt(), 0);
    Expect_Journal("K11127", 20, "after the window closed");
    Expect_Balances({{Bank, 6000}, {Customer, -1020}, {Kasar, 20}}, "after the window closed");
}

TEST_F(Bill_Tab, ASettledLineIsNotDroppedOrRetypedSilently)
{
    Add_Bill("19S0000001", "S-1", Customer, 5000, 0);
    FrmTransnew w;
    w.Form_Load();
    Start_Voucher(w, "BR", "HDFC");
    Key_Line(w, 0, "CUST", "1000");
    w.New_Line();
    Key_Line(w, 1, "P1", "200");
    w.TDB1->setCurrentCell(0, Col_Amount);
    w.TDB1_KeyDown(116, 0);
    Pick(w, 0, "19S0000001");
    ASSERT_TRUE(w.Command1_Click());
    EXPECT_DOUBLE_EQ(Received("19S0000001"), 1000);

    // Another type would take the settlement's key and side away.
    boxes.clear();
    w.Text1[0]->setText("CR");
    EXPECT_FALSE(w.Chk_Field_Condition(0, true));
    EXPECT_EQ(boxes.lastPrompt(), "Against Bill Exits,Can't Change Type");
    EXPECT_EQ(w.Text1[0]->text(), "BR");

    // Delete on the settled line asks; No keeps line and settlement.
    boxes.clear();
    boxes.queue(vbNo);
    w.TDB1->setCurrentCell(0, Col_Code);
    w.TDB1_KeyDown(46, 0);
    EXPECT_EQ(boxes.lastPrompt(), "Against Bill Exits,Can't Delete Line\rDo you want to delete Against bill ???");
    EXPECT_EQ(w.Lines_Array.rowCount(), 2);
    EXPECT_EQ(Count("b_mast"), 1);
    // Yes takes the settlement out of its bill and the line away.
    boxes.queue(vbYes);
    w.TDB1_KeyDown(46, 0);
    EXPECT_EQ(w.Lines_Array.rowCount(), 1);
    EXPECT_EQ(Count("b_mast"), 0);
    EXPECT_DOUBLE_EQ(Received("19S0000001"), 0);
    // A line without settlements goes without a question.
    boxes.clear();
    w.TDB1_KeyDown(46, 0);
    EXPECT_TRUE(boxes.calls().isEmpty());
    w.btnCancel_Click();
}

TEST_F(Bill_Tab, AnotherPartysCodeOverASettledLineIsAskedAboutWhenItIsEntered)
{
    Add_Bill("19S0000001", "S-1", Customer, 30000, 0);
    FrmTransnew w;
    w.Form_Load();
    Start_Voucher(w, "BR", "HDFC");
    Key_Line(w, 0, "CUST", "25000");
    w.TDB1->setCurrentCell(0, Col_Amount);
    w.TDB1_KeyDown(116, 0);
    Pick(w, 0, "19S0000001");
    ASSERT_TRUE(w.Command1_Click());
    ASSERT_DOUBLE_EQ(Received("19S0000001"), 25000);

    auto enterCode = [&](const QString &code) {
        w.TDB1->setCurrentCell(0, Col_Code);
        w.Set_Line(0, Col_Code, code);
        w.Account_Code_Enter();
        w.TDB1_AfterColUpdate(0, Col_Code);
    };
    // Picked from the lookup (F10), the new party is asked about as a typed one.
    boxes.clear();
    boxes.queue(vbNo);
    Set_Lookup_Window_Opener([] { Help_Value1 = "P1"; });
    w.TDB1->setCurrentCell(0, Col_Code);
    w.Account_Lookup();
    EXPECT_EQ(boxes.lastPrompt(), "Against Bill Exits,Can't Change Party\rDo you want to delete Against bill ???");
    EXPECT_EQ(w.Line(0, Col_Code), "CUST");
    EXPECT_EQ(Count("b_mast"), 1);
    // No: the settled party goes back on the line.
    boxes.clear();
    boxes.queue(vbNo);
    enterCode("P1");
    EXPECT_EQ(boxes.lastPrompt(), "Against Bill Exits,Can't Change Party\rDo you want to delete Against bill ???");
    EXPECT_EQ(w.Line(0, Col_Code), "CUST");
    EXPECT_EQ(w.Line(0, Col_Name), "Sharma Furniture");
    EXPECT_EQ(Count("b_mast"), 1);
    // Yes: the line's settlements leave the bill and the new party stays.
    boxes.queue(vbYes);
    enterCode("P1");
    EXPECT_EQ(w.Line(0, Col_Code), "P1");
    EXPECT_EQ(Count("b_mast"), 0);
    EXPECT_DOUBLE_EQ(Received("19S0000001"), 0);
    // The party's own code again asks nothing.
    boxes.clear();
    enterCode("CUST");
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
    w.btnCancel_Click();
    test::Expect_Sound_Books(Year_Conn);
}

TEST_F(Bill_Tab, ABillLineOthersHaveSettledStaysInTheVoucher)
{
    FrmTransnew w;
    w.Form_Load();
    Start_Voucher(w, "SB", "SALES");
    Key_Line(w, 0, "CUST", "3000");
    w.Set_Line(0, Col_PayMode, "Y");
    w.Set_Line(0, Col_TrNo, "INV-9");
    w.MyNumAmt->setText("3000.00");
    ASSERT_TRUE(w.BtnSave_Click()) << boxes.lastPrompt().toStdString();
    const QString bill = "19F0000500001";
    ASSERT_EQ(Year_Value("select bill_no from a_mast where autotrno='" + bill + "'").toString(), "INV-9");
    Year_Conn.exec("insert into b_mast (Autotrno, trsubtrno, bautotrno, bill_no, plflag, party, rec_amt, kapatamt, tdsamt, EntryType) "
                   "values ('19A0000900', '19A0000900001', '" + bill + "', 'INV-9', 'P', 127, 1000, 0, 0, 'C')");

    boxes.clear();
    boxes.queue(vbYes);
    w.BtnDelete_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Bill Already Received/Paid So,You can't Delete It........");
    EXPECT_EQ(Count("mast_tra", "autotrno='19F0000500'"), 1);
    EXPECT_EQ(Year_Value("select InEdit from mast_tra where autotrno='19F0000500'").toInt(), 0);

    w.BtnEdit_Click();
    ASSERT_EQ(Entry_Mode, "EDIT");
    boxes.clear();
    w.TDB1->setCurrentCell(0, Col_Code);
    w.TDB1_KeyDown(46, 0);
    EXPECT_EQ(boxes.lastPrompt(), "Bill Already Received/Paid So,You can't Delete It........");
    EXPECT_EQ(w.Lines_Array.rowCount(), 1);
    // Renumbering the bill keeps its one row and what was received on it.
    w.Set_Line(0, Col_TrNo, "INV-9A");
    ASSERT_TRUE(w.BtnSave_Click()) << boxes.lastPrompt().toStdString();
    EXPECT_EQ(Year_Value("select group_concat(bill_no) from a_mast").toString(), "INV-9A");
}

TEST_F(Bill_Tab, ALedgerMadeMeanwhileJoinsTheBalancesWithoutANewLedgerRow)
{
    FrmTransnew w;
    w.Form_Load();
    Ledger(40, "NEW", "New Party", "R", 250);
    const qint64 ledgers = Count("Master");
    w.Add_SubMaster("40");
    EXPECT_EQ(Count("Master"), ledgers);
    const db::Recordset balance = w.Ledgers.Balance_Of(40);
    ASSERT_FALSE(balance.eof());
    EXPECT_DOUBLE_EQ(balance.value("cl_bal").toDouble(), 250);
    EXPECT_DOUBLE_EQ(w.Main_Bal_Show("NEW", "ADD", 50), 300);
}

} // namespace

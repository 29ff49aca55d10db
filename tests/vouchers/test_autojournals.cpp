#include "vouchers/autojournals.h"

#include "core/action.h"
#include "core/sessions.h"
#include "maintenance/deadedits.h"
#include "support/deadlock.h"
#include "support/invariants.h"
#include "vouchers/billadjust.h"
#include "vouchers/settlement.h"
#include "settlement_fixture.h"

#include <atomic>
#include <functional>
#include <thread>

namespace {

class Auto_Journals : public Settlement_Fixture {
protected:
    static Auto_Journal_Kind Kind(const QString &letter, const QString &style)
    {
        Auto_Journal_Kind k = letter == "K" ? Discount_Journals() : Tds_Journals();
        k.style = style;
        return k;
    }

    // Settles one bill of the customer from a new bank receipt of the given
    // date and saves the receipt, as the window would.
    Keyed Receipt(const QString &billKey, const QString &billNo, double received, double kasar, double tds,
                  const QString &date = "15/11/2019")
    {
        const Keyed k = Start("BR");
        XArray rows;
        rows.redim(1, Bill_Columns);
        for (int c = 0; c < Bill_Columns; ++c)
            rows.setValue(0, c, QString());
        rows.setValue(0, Bill_Kind, "P");
        rows.setValue(0, Bill_Number, billNo);
        rows.setValue(0, Bill_Amount, QString::number(received));
        rows.setValue(0, Bill_Kasar, QString::number(kasar));
        rows.setValue(0, Bill_Tds, QString::number(tds));
        rows.setValue(0, Bill_Key, billKey);
        const Line_Adjustment a{k.key, "BR", k.key + "001", QDate::fromString(date, "dd/MM/yyyy"), Customer, QString(), &rows};
        Confirm_Line_Adjustment(Year_Conn, a);
        Save("ADD", k.id, Header("BR", "HDFC", QString::number(received), k.number.number, date),
             Lines({{"CUST", QString::number(received), "C"}}, k.key));
        return k;
    }
};

TEST_F(Auto_Journals, TheStyleGivesTheKeyAndTheDate)
{
    Year_End_Date = "31/03/2022";
    struct Case {
        const char *letter;
        const char *style;
        const char *bill;
        QDate date;
        qint64 party;
        const char *key;
        QDate journalDate;
    } cases[] = {
        {"K", "M", "1045", {2021, 5, 14}, 127, "K05127", {2021, 5, 31}},
        {"K", "Y", "1045", {2021, 5, 14}, 127, "K2021127", {2022, 3, 31}},
        {"K", "B", "1045", {2021, 5, 14}, 127, "K1045127", {2021, 5, 14}},
        {"T", "M", "A12", {2021, 2, 14}, 57, "T0257", {2021, 2, 28}},
        {"T", "M", "A12", {2024, 2, 14}, 57, "T0257", {2024, 2, 29}},
        {"T", "M", "A12", {2100, 2, 14}, 57, "T0257", QDate()}, // every fourth year has a 29th, which 2100 lacks
        {"K", "Y", "1", {999, 5, 14}, 7, "K09997", {2022, 3, 31}},
        {"K", "Y", "9", {2022, 1, 15}, 7, "K20227", {2022, 3, 31}},
        {"K", "", "A12", {2021, 6, 1}, 57, "KA1257", {2021, 6, 1}}, // grouped as the company master stores it
        {"K", "M", "A12", QDate(), 57, "", QDate()},
        {"K", "M", "A12", {2021, 6, 1}, 0, "", QDate()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.letter) + c.style + " " + c.bill);
        const Journal_Place place = Auto_Journal_Key(Kind(c.letter, c.style), c.bill, c.date, c.party);
        EXPECT_EQ(place.key, c.key);
        EXPECT_EQ(place.date, c.journalDate);
    }
}

TEST_F(Auto_Journals, SettlementsGatherIntoOneJournalPerKeyAndParty)
{
    // Under "B" one bill's settlements share a journal: the header takes the
    // later date, the lines keep the first.
    const QVector<Auto_Journal> bill =
        Gather_Auto_Journals(Kind("K", "B"), {{"A12", {2019, 6, 1}, 57, "C", 15}, {"A12", {2019, 6, 20}, 57, "C", 25},
                                              {"A13", {2019, 6, 2}, 57, "D", 5}, {"A14", {2019, 6, 3}, 57, "C", 0}});
    ASSERT_EQ(bill.size(), 2);
    EXPECT_EQ(bill[0].key, "KA1257");
    EXPECT_DOUBLE_EQ(bill[0].amount, 40);
    EXPECT_EQ(bill[0].date, QDate(2019, 6, 20));
    EXPECT_EQ(bill[0].linesDate, QDate(2019, 6, 1));
    EXPECT_EQ(bill[0].partySide + bill[0].ledgerSide, "CD");
    EXPECT_EQ(bill[1].key, "KA1357");
    EXPECT_EQ(bill[1].partySide + bill[1].ledgerSide, "DC");

    // Under "Y" December and January are two calendar years, two journals.
    Year_End_Date = "31/03/2024";
    const QVector<Auto_Journal> year =
        Gather_Auto_Journals(Kind("K", "Y"), {{"1", {2023, 12, 10}, 7, "C", 10}, {"2", {2024, 1, 10}, 7, "C", 20}});
    ASSERT_EQ(year.size(), 2);
    EXPECT_EQ(year[0].key + " " + year[1].key, "K20237 K20247");
    EXPECT_EQ(year[1].date, QDate(2024, 3, 31));

    // Bill 12 of party 7 and bill 1 of party 27 meet in "K127": refused, not merged.
    EXPECT_THROW(Gather_Auto_Journals(Kind("K", "B"), {{"12", {2019, 6, 1}, 7, "C", 10}, {"1", {2019, 6, 1}, 27, "C", 10}}),
                 Auto_Journal_Clash);
    // A key the tables cannot hold is refused rather than cut short.
    EXPECT_THROW(Gather_Auto_Journals(Kind("K", "B"), {{"BILL-NUMBER-OF-TWENTY", {2019, 6, 1}, 123456, "C", 10}}), db::DbError);

    // Asked to, the gathering lists such settlements and goes on with the rest.
    QVector<Refused_Journal_Source> refused;
    const QVector<Auto_Journal> kept = Gather_Auto_Journals(
        Kind("K", "B"), {{"12", {2019, 6, 1}, 7, "C", 10}, {"BILL-NUMBER-OF-TWENTY", {2019, 6, 1}, 123456, "C", 10},
                         {"1", {2019, 6, 2}, 27, "C", 30}, {"12", {2019, 6, 3}, 7, "C", 5}},
        &refused);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].key, "K127");
    EXPECT_DOUBLE_EQ(kept[0].amount, 15);
    EXPECT_EQ(kept[0].firstSource, 0);
    ASSERT_EQ(refused.size(), 2);
    EXPECT_EQ(refused[0].source, 1);
    EXPECT_EQ(refused[1].source, 2);
    EXPECT_EQ(refused[1].key, "K127");
    EXPECT_TRUE(refused[1].reason.contains("another party"));
}

TEST_F(Auto_Journals, WorkedReceiptSettlesItsBillAndMakesBothJournals)
{
    Add_Bill("19S0000001", "S-101", Customer, 10000, 0);
    Year_Conn.exec("update Master set cl_bal = 10000 where autotrno = 127"); // the sale, posted
    const Keyed k = Receipt("19S0000001", "S-101", 9700, 200, 100);

    EXPECT_DOUBLE_EQ(Year_Value("select bill_amt - rec_amt from a_mast where autotrno='19S0000001'").toDouble(), 0);
    Expect_Balances({{Bank, 14700}, {Customer, 0}, {Kasar, 200}, {Tds, 100}}, "after the receipt");

    struct Journal {
        const char *key;
        const char *entry;
        const char *description;
        int ledger;
        double amount;
    } journals[] = {{"K11127", "K", "Kapat Auto Entry", Kasar, 200}, {"T11127", "T", "TDS Auto Entry", Tds, 100}};
    int number = 0;
    for (const Journal &j : journals) {
        SCOPED_TRACE(j.key);
        const QString key = j.key;
        Expect_Journal(key, j.amount, "after the receipt");
        const db::Recordset h = Year_Conn.execute("select * from mast_tra where autotrno='" + key + "'");
        ASSERT_EQ(h.recordCount(), 1);
        EXPECT_EQ(h.text("typetra"), "MJ");
        EXPECT_EQ(h.text("entry_code"), j.entry);
        EXPECT_EQ(h.text("tr_des"), j.description);
        EXPECT_EQ(h.value("db_acc").toInt(), JvControl);
        EXPECT_TRUE(h.value("cr_acc").isNull());
        EXPECT_EQ(h.value("tr_date").toDate(), QDate(2019, 11, 30));
        EXPECT_EQ(h.value("tr_no").toInt(), ++number); // from the "MJ" counter
        EXPECT_EQ(h.value("AddUser").toInt(), 7);
        struct Line {
            const char *number;
            int code;
            const char *side;
        } lines[] = {{"001", Customer, "C"}, {"002", j.ledger, "D"}};
        for (const Line &l : lines) {
            const QString mauto = key + l.number;
            EXPECT_EQ(int(Journal_Line(mauto, "code")), l.code);
            EXPECT_EQ(Journal_Line_Text(mauto, "crdb"), l.side);
            EXPECT_EQ(Journal_Line_Text(mauto, "autotrno"), key);
            EXPECT_EQ(Journal_Line_Text(mauto, "tr_no"), QString::number(number));
            EXPECT_EQ(Journal_Line_Text(mauto, "mtr_no"), QString::number(number));
            EXPECT_EQ(Year_Value("select tr_date from mast_trm where mauto='" + mauto + "'").toDate(), QDate(2019, 11, 30));
            EXPECT_EQ(int(Journal_Line(mauto, "db_acc")), JvControl);
        }
    }
    EXPECT_EQ(Year_Value("select trno from NoMast where typetra='MJ'").toInt(), 2);

    // A second receipt of November grows both journals and takes no number.
    Add_Bill("19S0000002", "S-102", Customer, 2000, 0);
    const Keyed second = Receipt("19S0000002", "S-102", 1000, 50, 20, "20/11/2019");
    Expect_Journal("K11127", 250, "after the second receipt");
    Expect_Journal("T11127", 120, "after the second receipt");
    EXPECT_EQ(Count("mast_tra", "typetra='MJ'"), 2);
    EXPECT_EQ(Year_Value("select trno from NoMast where typetra='MJ'").toInt(), 2);

    // Editing the first lowers both by its share; saving it unchanged grows them back.
    Begin_Voucher_Edit(Year_Conn, k.id);
    Expect_Journal("K11127", 50, "while the first is edited");
    Expect_Journal("T11127", 20, "while the first is edited");
    Save("EDIT", k.id, Header("BR", "HDFC", "9700", k.number.number, "15/11/2019"), Lines({{"CUST", "9700", "C"}}, k.key));
    Expect_Journal("K11127", 250, "after the edit's save");

    // Deleting the first puts back every figure but the second receipt's.
    ASSERT_TRUE(Take_Voucher_Flag(Year_Conn, k.id));
    EXPECT_EQ(Delete_Voucher(Year_Conn, k.id).refused, Voucher_Refused::None);
    Expect_Journal("K11127", 50, "after the delete");
    Expect_Journal("T11127", 20, "after the delete");
    EXPECT_DOUBLE_EQ(Received("19S0000001"), 0);
    Expect_Balances({{Bank, 6000}, {Customer, 10000 - 1070}, {Kasar, 50}, {Tds, 20}}, "after the delete");
    // The second one too: the journals fed by nothing else go with it,
    // rather than staying as vouchers of 0.00.
    ASSERT_TRUE(Take_Voucher_Flag(Year_Conn, second.id));
    Delete_Voucher(Year_Conn, second.id);
    EXPECT_EQ(Count("mast_tra", "autotrno in ('K11127','T11127')"), 0);
    EXPECT_EQ(Count("mast_trm", "autotrno in ('K11127','T11127')"), 0);
    Expect_Balances({{Bank, 5000}, {Customer, 10000}, {Kasar, 0}, {Tds, 0}}, "after both deletes");
    EXPECT_EQ(Count("b_mast"), 0);
}

TEST_F(Auto_Journals, YearAndBillStylesNameAndDateTheirJournals)
{
    Kapat_Style = "Y";
    Tds_Style = "B";
    Add_Bill("19S0000001", "S-101", Customer, 10000, 0);
    Receipt("19S0000001", "S-101", 4000, 100, 40, "10/12/2019");
    Receipt("19S0000001", "S-101", 4000, 100, 40, "10/01/2020");
    // The discount by calendar year: two journals, both at the year's end.
    Expect_Journal("K2019127", 100, "Y");
    Expect_Journal("K2020127", 100, "Y");
    EXPECT_EQ(Year_Value("select group_concat(distinct tr_date) from mast_tra where autotrno like 'K2%'").toDate(),
              QDate(2020, 3, 31));
    // The TDS by bill: one journal, dated as its later settlement, its lines as the first.
    Expect_Journal("TS-101127", 80, "B");
    EXPECT_EQ(Year_Value("select tr_date from mast_tra where autotrno='TS-101127'").toDate(), QDate(2020, 1, 10));
    EXPECT_EQ(Year_Value("select tr_date from mast_trm where mauto='TS-101127001'").toDate(), QDate(2019, 12, 10));
}

TEST_F(Auto_Journals, ATdsJournalWithoutATdsLedgerHasThePartysLineAlone)
{
    Tds_Ledger_Id = 0;
    Add_Bill("19S0000001", "S-101", Customer, 10000, 0);
    Receipt("19S0000001", "S-101", 1000, 0, 30);
    Receipt("19S0000001", "S-101", 1000, 0, 20);
    EXPECT_DOUBLE_EQ(Journal_Amount("T11127"), 50);
    EXPECT_DOUBLE_EQ(Journal_Line("T11127001"), 50);
    EXPECT_EQ(Count("mast_trm", "mauto='T11127002'"), 0);
    // Growing a TDS journal leaves its edit stamp alone; a discount journal's names its last growth.
    EXPECT_TRUE(Year_Value("select EditUser from mast_tra where autotrno='T11127'").isNull());
}

TEST_F(Auto_Journals, TwoWorkstationsGrowingOneJournalAtOnceAddUp)
{
    const Auto_Journal_Kind kind = Kind("K", "M");
    const QVector<Auto_Journal> journal = Gather_Auto_Journals(kind, {{"S-1", {2019, 11, 15}, Customer, "C", 10}});
    auto other = Other_Workstation();
    std::atomic<int> failures{0};
    auto grow = [&](db::Connection *conn) {
        try {
            for (int i = 0; i < 20; ++i)
                Run_Action(*conn, [&] { Grow_Auto_Journals(*conn, kind, journal); }, 50);
        } catch (const db::DbError &) {
            ++failures;
        }
    };
    std::thread second(grow, other.get());
    grow(&Year_Conn);
    second.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(Count("mast_tra", "autotrno='K11127'"), 1);
    EXPECT_EQ(Count("mast_trm", "autotrno='K11127'"), 2);
    Expect_Journal("K11127", 400, "after both workstations");
    EXPECT_EQ(Year_Value("select trno from NoMast where typetra='MJ'").toInt(), 1);
}

// A workstation's action reads the journal's rows as they stand when it
// changes it, not as they stood when the action first read anything: a
// journal another workstation made or removed in between is grown once.
TEST_F(Auto_Journals, AJournalAnotherWorkstationMadeOrRemovedMeanwhileIsGrownOnce)
{
    const Auto_Journal_Kind kind = Kind("K", "M");
    const QVector<Auto_Journal> ten = Gather_Auto_Journals(kind, {{"S-1", {2019, 11, 15}, Customer, "C", 10}});
    QVector<Auto_Journal> twenty = ten;
    twenty.first().amount = 20;
    auto other = Other_Workstation();
    struct Step {
        const char *what;
        std::function<void()> meanwhile;
        double amount;
    } steps[] = {
        {"made meanwhile", [&] { Run_Action(*other, [&] { Grow_Auto_Journals(*other, kind, ten); }); }, 20},
        {"removed meanwhile",
         [&] {
             Run_Action(*other, [&] {
                 Lower_Auto_Journals(*other, kind, twenty);
                 Remove_Emptied_Auto_Journals(*other, {"K11127"});
             });
         },
         10},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        Year_Conn.begin();
        Year_Conn.scalar("select count(*) from Master");
        step.meanwhile();
        Grow_Auto_Journals(Year_Conn, kind, ten);
        Year_Conn.commit();
        EXPECT_EQ(Count("mast_tra", "autotrno='K11127'"), 1);
        EXPECT_EQ(Count("mast_trm", "mauto='K11127001'"), 1);
        EXPECT_EQ(Count("mast_trm", "mauto='K11127002'"), 1);
        Expect_Journal("K11127", step.amount, step.what);
    }
}

// A workstation whose edit was put back while its session was lost still
// has its window, and may confirm the line's adjustments anew: the journals,
// which the put-back filled with the stored settlements, follow the change.
TEST_F(Auto_Journals, AConfirmAfterTheEditWasPutBackMovesTheJournalsWithTheSettlements)
{
    Add_Bill("19S0000001", "S-101", Customer, 10000, 0);
    const Keyed k = Receipt("19S0000001", "S-101", 1000, 40, 10);
    Release_Placeholder(Year_Conn, k.id);
    Year_Conn.releaseLock(Workstation_Lock_Name(Workstation_Key()));
    db::Connection away;
    away.open(test::Server_Params(Year_Db_Name));
    ASSERT_EQ(Begin_Voucher_Edit(away, k.id).refused, Voucher_Refused::None);
    Expect_Journal("K11127", 0, "while edited");
    test::Kill_Session(Year_Conn, away.scalar("SELECT CONNECTION_ID()").toLongLong());
    EXPECT_EQ(Put_Back_Dead_Edits(Year_Conn).documents, 1);
    Expect_Journal("K11127", 40, "after the put-back");

    ASSERT_EQ(Open_Line_Adjustment(away, k.key + "001").size(), 1);
    XArray rows;
    rows.redim(1, Bill_Columns);
    for (int c = 0; c < Bill_Columns; ++c)
        rows.setValue(0, c, QString());
    rows.setValue(0, Bill_Kind, "P");
    rows.setValue(0, Bill_Number, "S-101");
    rows.setValue(0, Bill_Amount, "1000");
    rows.setValue(0, Bill_Kasar, "70");
    rows.setValue(0, Bill_Key, "19S0000001");
    Confirm_Line_Adjustment(away, Line_Adjustment{k.key, "BR", k.key + "001", QDate(2019, 11, 15), Customer, QString(), &rows});
    Expect_Journal("K11127", 70, "after the confirm");
    Expect_Journal("T11127", 0, "after the confirm");
    away.close();
    test::Expect_Sound_Books(Year_Conn);
}

TEST_F(Auto_Journals, AJournalOfAnotherPartyIsNeitherGrownNorLowered)
{
    // Style "B": bill 1 of party 127 and bill 11 of party 27 both make "K1127".
    Kapat_Style = "B";
    Ledger(27, "P27", "Party 27", "R", 0);
    Add_Bill("19S0000001", "1", Customer, 10000, 0);
    Add_Bill("19S0000002", "11", 27, 5000, 0);
    Receipt("19S0000001", "1", 1000, 25, 0);
    Expect_Journal("K1127", 25, "for party 127");

    // Party 27's receipt is refused when its line is confirmed, and nothing is written.
    const Keyed k = Start("BR");
    XArray rows;
    rows.redim(1, Bill_Columns);
    for (int c = 0; c < Bill_Columns; ++c)
        rows.setValue(0, c, QString());
    rows.setValue(0, Bill_Kind, "P");
    rows.setValue(0, Bill_Number, "11");
    rows.setValue(0, Bill_Amount, "500");
    rows.setValue(0, Bill_Kasar, "10");
    rows.setValue(0, Bill_Key, "19S0000002");
    const Line_Adjustment a{k.key, "BR", k.key + "001", QDate(2019, 11, 15), 27, QString(), &rows};
    EXPECT_THROW(Confirm_Line_Adjustment(Year_Conn, a), Auto_Journal_Clash);
    EXPECT_EQ(Count("b_mast", "party = 27"), 0);
    EXPECT_DOUBLE_EQ(Received("19S0000002"), 0);
    EXPECT_DOUBLE_EQ(Balance(27), 0);

    // A settlement that reached the books otherwise stops the save instead of merging.
    Year_Conn.exec("insert into b_mast (Autotrno, tr_date, party, bautotrno, bill_no, plflag, trsubtrno, rec_amt, kapatamt, tdsamt, "
                   "EntryType, cheque) values ('" + k.key + "','2019-11-15',27,'19S0000002','11','P','" + k.key + "001',500,10,0,'C','')");
    EXPECT_THROW(Save("ADD", k.id, Header("BR", "HDFC", "500", k.number.number, "15/11/2019"), Lines({{"P27", "500", "C"}}, k.key)),
                 Auto_Journal_Clash);
    Expect_Journal("K1127", 25, "after the refused save");
    EXPECT_EQ(Count("mast_trm", "autotrno = '" + k.key + "'"), 0);
    // Lowering for that settlement leaves party 127's journal alone.
    Run_Action(Year_Conn, [&] { Kapat_Entry_Update(Year_Conn, k.key); });
    Expect_Journal("K1127", 25, "after lowering for party 27");
}

} // namespace

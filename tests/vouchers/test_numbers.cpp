#include "records/vouchernumbers.h"

#include "vouchers_fixture.h"

#include <QThread>

#include <set>

namespace {

class Voucher_Numbers : public Vouchers_Fixture {};

TEST_F(Voucher_Numbers, StoredCounterProposesTheNextNumber)
{
    struct Case {
        const char *trno; // SQL literal of the stored counter
        qint64 number;
        qint64 previous;
    } cases[] = {{"NULL", 1, 0}, {"0", 1, 0}, {"41", 42, 41}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.trno);
        Year_Conn.exec("TRUNCATE TABLE NoMast");
        Year_Conn.exec(QString("INSERT INTO NoMast (typeTra, Mmonth, trno) VALUES ('BR', 'HD', %1)").arg(c.trno));
        const Taken_Voucher_No taken = Take_Voucher_No(Year_Conn, "BR", "HD");
        EXPECT_EQ(taken.number, c.number);
        EXPECT_EQ(taken.previous, c.previous);
        EXPECT_EQ(Year_Value("SELECT trno FROM NoMast").toLongLong(), c.number); // taken at once
    }
}

TEST_F(Voucher_Numbers, EachTypeAndDocumentCountsFromOneOnItsOwn)
{
    EXPECT_EQ(Take_Voucher_No(Year_Conn, "BR", "HD").number, 1);
    EXPECT_EQ(Take_Voucher_No(Year_Conn, "BR", "HD").number, 2);
    EXPECT_EQ(Take_Voucher_No(Year_Conn, "BR", "SB").number, 1);
    EXPECT_EQ(Take_Voucher_No(Year_Conn, "CP", "HD").number, 1);
    EXPECT_EQ(Count("NoMast"), 3);
    EXPECT_EQ(Year_Value("SELECT Mmonth FROM NoMast WHERE typeTra='BR' AND trno=2").toString(), "HD");

    // No document: the type's first counter, whatever its document.
    EXPECT_EQ(Take_Voucher_No(Year_Conn, "BR", "").number, 3);
    EXPECT_EQ(Count("NoMast"), 3);
    // The first counter of a type made without a document holds two blanks.
    EXPECT_EQ(Take_Voucher_No(Year_Conn, "CR", "").number, 1);
    EXPECT_EQ(Year_Value("SELECT Mmonth FROM NoMast WHERE typeTra='CR'").toString(), "  ");
}

TEST_F(Voucher_Numbers, GivingBackOnlyReturnsANumberTheCounterStillHolds)
{
    const Taken_Voucher_No first = Take_Voucher_No(Year_Conn, "BR", "HD");
    EXPECT_TRUE(Give_Back_Voucher_No(Year_Conn, first));
    EXPECT_EQ(Year_Value("SELECT trno FROM NoMast").toLongLong(), 0);
    EXPECT_EQ(Take_Voucher_No(Year_Conn, "BR", "HD").number, 1);

    // Another workstation took a number after ours: ours is not handed out again.
    const Taken_Voucher_No mine = Take_Voucher_No(Year_Conn, "BR", "HD");
    auto other = Other_Workstation();
    EXPECT_EQ(Take_Voucher_No(*other, "BR", "HD").number, 3);
    EXPECT_FALSE(Give_Back_Voucher_No(Year_Conn, mine));
    EXPECT_EQ(Year_Value("SELECT trno FROM NoMast").toLongLong(), 3);

    // A voucher that took no number gives nothing back.
    EXPECT_FALSE(Give_Back_Voucher_No(Year_Conn, Taken_Voucher_No()));
    EXPECT_EQ(Year_Value("SELECT trno FROM NoMast").toLongLong(), 3);
}

TEST_F(Voucher_Numbers, KeyedAndAutomaticJournalsShareOneSequenceWithoutRepeats)
{
    EXPECT_EQ(Get_Trno(Year_Conn), 1); // the counter is made by the first automatic journal
    EXPECT_TRUE(Year_Value("SELECT Mmonth FROM NoMast").isNull());
    EXPECT_EQ(Take_Voucher_No(Year_Conn, "MJ", "").number, 2);
    EXPECT_EQ(Get_Trno(Year_Conn), 3);
    EXPECT_EQ(Take_Voucher_No(Year_Conn, "MJ", "").number, 4);
    EXPECT_EQ(Count("NoMast"), 1);
    EXPECT_EQ(Year_Value("SELECT trno FROM NoMast").toLongLong(), 4); // the last number given
}

TEST_F(Voucher_Numbers, WorkstationsTakingAtOnceNeverShareANumber)
{
    // Four workstations on their own connections, all starting on a counter
    // that does not exist yet.
    constexpr int workstations = 4, each = 15;
    std::vector<std::vector<qint64>> taken(workstations);
    std::vector<QString> failures(workstations);
    std::vector<std::unique_ptr<db::Connection>> connections;
    for (int i = 0; i < workstations; ++i)
        connections.push_back(Other_Workstation());
    std::vector<QThread *> threads;
    for (int i = 0; i < workstations; ++i)
        threads.push_back(QThread::create([&, i] {
            try {
                for (int n = 0; n < each; ++n)
                    taken[i].push_back(Take_Voucher_No(*connections[i], "BP", "HD").number);
            } catch (const db::DbError &e) {
                failures[i] = e.text();
            }
        }));
    for (QThread *t : threads)
        t->start();
    for (QThread *t : threads) {
        t->wait();
        delete t;
    }
    for (const QString &failure : failures)
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    std::set<qint64> all;
    for (const auto &numbers : taken)
        all.insert(numbers.begin(), numbers.end());
    EXPECT_EQ(all.size(), size_t(workstations * each));
    EXPECT_EQ(*all.rbegin(), workstations * each);
    EXPECT_EQ(Count("NoMast"), 1);
}

} // namespace

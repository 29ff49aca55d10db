#include "maintenance/rebuild.h"

#include "core/entryregister.h"
#include "maintenance_fixture.h"

#include <QThread>

#include <atomic>
#include <future>
#include <thread>

namespace {

using maintenancetest::Books;

class Rebuild : public Books {
protected:
    static Posting_Rebuild_Report Run(const Posting_Rebuild_Progress &progress = {})
    {
        Posting_Rebuild_Setup setup = Open_Year_Rebuild_Setup();
        setup.today = QDate(2020, 2, 14);
        return Rebuild_Postings(Year_Conn, setup, progress);
    }
};

const std::map<int, double> Worked_Balances = {{10, 56900}, {20, 6800}, {30, -10000}, {40, -900}, {41, -900}, {42, 450},
                                               {43, 450},   {50, 100},  {51, -59},    {52, 0},     {60, -4341}, {70, 6500}};
const QStringList Worked_Bills = {"19I0000001002|JB-1|60|1500.00|0.00|1|0", "19OP000001|OB-1|20|5000.00|2000.00|0|1",
                                  "19P0000005|B-77|60|5900.00|3059.00|1|0", "19S0000012|S-12|20|11800.00|8000.00|0|0"};

TEST_F(Rebuild, TheWorkedBooksComeOutOfTheirDocuments)
{
    Worked_Books();
    Year_Conn.exec("UPDATE a_mast SET Editing = 1");
    Year_Conn.exec("UPDATE Master SET InEdit = 1");
    Common_Conn.exec("UPDATE mycomp SET Editing = 1");
    const Posting_Rebuild_Report report = Run();

    Expect_Balances(Worked_Balances, "after the rebuild");
    EXPECT_EQ(Bills(), Worked_Bills);
    EXPECT_EQ(Journals(), QStringList({"K0520|52|-|MJ|K|42|Kapat Auto Entry|31/05/2019|100.00",
                                       "TB-7760|52|-|MJ|T|43|TDS Auto Entry|10/06/2019|59.00",
                                       "K0520001|K0520|20|C|100.00|MJ|K|31/05/2019|42/42|Kapat Auto Entry|52|-",
                                       "K0520002|K0520|50|D|100.00|MJ|K|31/05/2019|42/42|Kapat Auto Entry|52|-",
                                       "TB-7760001|TB-7760|60|D|59.00|MJ|T|10/06/2019|43/43|TDS Auto Entry|52|-",
                                       "TB-7760002|TB-7760|51|C|59.00|MJ|T|10/06/2019|43/43|TDS Auto Entry|52|-"}));
    EXPECT_EQ(report.journals, 2);
    EXPECT_TRUE(report.refused.isEmpty());
    // The placeholder, the old discount journal and the depreciation journal are gone.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM mast_tra WHERE autotrno IN ('19A0000002', 'K0420', '19DEP00001')"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM mast_trm WHERE autotrno IN ('K0420', '19DEP00001')"), 0);
    EXPECT_EQ(Count("SELECT trno FROM NoMast WHERE typetra = 'MJ'"), 43);
    // Flags cleared and the posting date recorded.
    EXPECT_EQ(Count("SELECT SUM(Editing) FROM a_mast") + Count("SELECT SUM(InEdit) FROM Master")
                  + Count("SELECT SUM(InEdit) FROM mast_tra"),
              0);
    EXPECT_EQ(Common_Conn.scalar("SELECT SUM(Editing) FROM mycomp").toInt(), 0);
    EXPECT_EQ(Common_Conn.scalar("SELECT post_dt FROM myyear WHERE cauto = 1 AND myear = 2019").toDate(), QDate(2020, 2, 14));

    // Run again: the same figures, the journals under new numbers.
    Run();
    Expect_Balances(Worked_Balances, "after a second run");
    EXPECT_EQ(Bills(), Worked_Bills);
    EXPECT_EQ(Journals(false), QStringList({"K0520|52|-|MJ|K|#|Kapat Auto Entry|31/05/2019|100.00",
                                            "TB-7760|52|-|MJ|T|#|TDS Auto Entry|10/06/2019|59.00",
                                            "K0520001|K0520|20|C|100.00|MJ|K|31/05/2019|#|Kapat Auto Entry|52|-",
                                            "K0520002|K0520|50|D|100.00|MJ|K|31/05/2019|#|Kapat Auto Entry|52|-",
                                            "TB-7760001|TB-7760|60|D|59.00|MJ|T|10/06/2019|#|TDS Auto Entry|52|-",
                                            "TB-7760002|TB-7760|51|C|59.00|MJ|T|10/06/2019|#|TDS Auto Entry|52|-"}));
    EXPECT_EQ(Count("SELECT tr_no FROM mast_tra WHERE autotrno = 'K0520'"), 44);
    EXPECT_EQ(Count("SELECT tr_no FROM mast_tra WHERE autotrno = 'TB-7760'"), 45);
}

} // namespace

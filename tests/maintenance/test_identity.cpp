#include "maintenance/rebuild.h"

#include "live_books.h"
#include "live_documents.h"
#include "maintenance_fixture.h"
#include "reference_rebuild.h"
#include "support/workload.h"

#include <QRandomGenerator>

namespace {

using maintenancetest::Books;

// Every row the rebuild writes, amounts to the paisa, audit columns left out.
QStringList Dump(bool withNumbers = true)
{
    QStringList out;
    const QString number = withNumbers ? QStringLiteral("tr_no") : QStringLiteral("'#'");
    const QString lineNumbers = withNumbers ? QStringLiteral("CONCAT(tr_no,'/',mtr_no)") : QStringLiteral("'#'");
    for (const QString &sql : {
             QStringLiteral("SELECT CONCAT_WS('|', 'ledger', Autotrno, CAST(OP_BAL AS DECIMAL(20,2)), CAST(CL_BAL AS DECIMAL(20,2))) FROM Master"
                            " ORDER BY Autotrno"),
             QStringLiteral("SELECT CONCAT_WS('|', 'bill', Autotrno, IFNULL(BILL_NO,'-'), IFNULL(DATE(BILL_date),'-'), IFNULL(party,'-'),"
                            " CAST(BILL_Amt AS DECIMAL(20,2)), CAST(REC_AMT AS DECIMAL(20,2)), IFNULL(PURCFLAG,'-'), IFNULL(op_flag,'-'),"
                            " IFNULL(cdays,'-'), Editing) FROM a_mast ORDER BY Autotrno, BILL_NO"),
             QStringLiteral("SELECT CONCAT_WS('|', 'voucher', IFNULL(autotrno,'-'), IFNULL(typetra,'-'), IFNULL(db_acc,'-'), IFNULL(cr_acc,'-'),"
                            " CAST(amount AS DECIMAL(20,2)), IFNULL(tr_date,'-'), IFNULL(%1,'-'), IFNULL(entry_code,'-'), IFNULL(tr_des,'-'),"
                            " InEdit) FROM mast_tra ORDER BY autotrno, id")
                 .arg(number),
             QStringLiteral("SELECT CONCAT_WS('|', 'line', IFNULL(mauto,'-'), IFNULL(autotrno,'-'), IFNULL(code,'-'), IFNULL(crdb,'-'),"
                            " CAST(amount AS DECIMAL(20,2)), IFNULL(CAST(advamt AS DECIMAL(20,2)),'-'), IFNULL(tr_date,'-'), IFNULL(%1,'-'),"
                            " IFNULL(typetra,'-'), IFNULL(entry_code,'-'), IFNULL(tr_des,'-'), IFNULL(db_acc,'-'), IFNULL(cr_acc,'-'))"
                            " FROM mast_trm ORDER BY mauto, autotrno")
                 .arg(lineNumbers),
             QStringLiteral("SELECT CONCAT_WS('|', 'counter', typeTra, IFNULL(%1,'-')) FROM NoMast ORDER BY autotrno")
                 .arg(withNumbers ? QStringLiteral("trno") : QStringLiteral("'#'"))}) {
        db::Recordset rs = Year_Conn.execute(sql);
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            out << db::Recordset::toText(rs.value(0));
    }
    return out;
}

// The first rows that differ, for a readable failure.
std::string Difference(const QStringList &a, const QStringList &b)
{
    std::string out;
    int shown = 0;
    for (int i = 0; i < std::max(a.size(), b.size()) && shown < 6; ++i) {
        const QString x = i < a.size() ? a[i] : "(none)", y = i < b.size() ? b[i] : "(none)";
        if (x != y) {
            out += "\n  " + x.toStdString() + "\n  " + y.toStdString();
            ++shown;
        }
    }
    return out;
}

class Identity : public Books {
protected:
    static Posting_Rebuild_Setup Job_Setup()
    {
        Posting_Rebuild_Setup setup = Open_Year_Rebuild_Setup();
        setup.today = QDate(2020, 3, 31);
        return setup;
    }
};

TEST_F(Identity, TheSetBasedRebuildGivesTheBooksAStatementPerMovementGives)
{
    const QString setBased = Year_Conn.databaseName();
    static QString slow;
    if (slow.isEmpty())
        slow = test::Open_Year_Database("D0012019slow");
    Kapat_Ledger_Id = test::Workload_Ledgers::Kasar;
    Tds_Ledger_Id = test::Workload_Ledgers::Tds;
    Jv_Ledger_Id = test::Workload_Ledgers::JvControl;
    struct Case {
        unsigned seed;
        const char *kapat, *tds;
    } cases[] = {{1, "M", "B"}, {2, "Y", "M"}, {3, "B", "Y"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("seed %1, styles %2/%3").arg(c.seed).arg(c.kapat, c.tds).toStdString());
        Kapat_Style = c.kapat;
        Tds_Style = c.tds;
        test::Workload_Size size;
        size.parties = 40;
        size.invoices = 60;
        size.purchases = 30;
        size.urdPurchases = 8;
        size.singleItems = 8;
        size.vouchers = 150;
        size.seed = c.seed;

        Year_Conn.open(test::Server_Params(slow));
        test::Generate_Year_Workload(Year_Conn, size);
        const Posting_Rebuild_Report reference = maintenancetest::Reference_Rebuild(Job_Setup());
        const QStringList expected = Dump();

        Year_Conn.open(test::Server_Params(setBased));
        test::Generate_Year_Workload(Year_Conn, size);
        const Posting_Rebuild_Report report = Rebuild_Postings(Year_Conn, Job_Setup());
        const QStringList got = Dump();

        EXPECT_GT(report.journals, 5);
        EXPECT_EQ(report.journals, reference.journals);
        EXPECT_EQ(report.refused.size(), reference.refused.size());
        EXPECT_EQ(got.size(), expected.size());
        EXPECT_TRUE(got == expected) << Difference(expected, got);
    }
}

} // namespace

// How the ledger-family documents read the shared scratch tables once they
// hold the rows of several workstations: every table a document reaches by
// a join or a correlated lookup is reached through an index on the owner and
// the joined columns, never by walking all of the workstation's rows once per
// account or per line.
#include "support/testdb.h"

#include "core/session.h"
#include "reports/ledger/ledgerreports.h"
#include "reports/registers/registerreports.h"
#include "reports/registers/registers.h"

#include <gtest/gtest.h>

namespace {

// Per workstation: Accounts accounts of Lines rows each.
constexpr int Accounts = 300;
constexpr int Lines = 40;
constexpr int Owner_Rows = Accounts * Lines;

struct Plan_Row {
    QString table, type, key;
    qint64 rows = 0;
};

class ScratchPlans : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        test::Use_Test_Databases();
        s_yearDb = test::Open_Year_Database("plans");
        const QStringList owners = {QStringLiteral("ended-run"), Workstation_Key(), QStringLiteral("other-run")};
        for (const char *table : {"ledger", "tempmast", "templedger"})
            Common_Conn.exec(QStringLiteral("DELETE FROM %1 WHERE WsKey IN ('ended-run', 'other-run', '%2')")
                                 .arg(QLatin1String(table), Workstation_Key()));
        Year_Conn.exec(QStringLiteral("INSERT INTO master (Autotrno, AC_Code, AC_NAME) SELECT 1000 + seq, concat('A', seq), "
                                      "concat('Account ', seq) FROM seq_1_to_%1")
                           .arg(Accounts));
        for (const QString &owner : owners) {
            const QString key = Common_Conn.escape(owner);
            // Each account's rows spread over the year, several lines to a voucher.
            Common_Conn.exec(QStringLiteral("INSERT INTO ledger (WsKey, party, comp_auto, fd_date, trno, autotrno, TrsubTrno, "
                                            "typetra, debit, credit, amount, agns_ac, agns_code, agns_name) "
                                            "SELECT '%1', 1001 + mod(seq, %2), 5, '2018-04-01' + interval (mod(seq, 365)) day, seq, "
                                            "concat('18JV', seq div 3), concat('18JV', seq div 3, '-', mod(seq, 3)), 'JV', "
                                            "mod(seq, 7), 0, mod(seq, 7), 1 + mod(seq, 11), 'C', 'Contra' FROM seq_1_to_%3")
                                 .arg(key)
                                 .arg(Accounts)
                                 .arg(Owner_Rows));
            Common_Conn.exec(QStringLiteral("INSERT INTO tempmast (WsKey, party, Comp_Auto, Comp_Party, ac_code, ac_name, balance) "
                                            "SELECT '%1', 1000 + seq, 5, concat('005', seq), concat('A', seq), concat('Account ', seq), 0 "
                                            "FROM seq_1_to_%2")
                                 .arg(key)
                                 .arg(Accounts));
            Common_Conn.exec(QStringLiteral("INSERT INTO templedger (WsKey, PARTY, CREDIT, Debit) SELECT WsKey, party, sum(credit), "
                                            "sum(debit) FROM ledger WHERE WsKey = '%1' GROUP BY party")
                                 .arg(key));
        }
        for (const char *table : {"ledger", "tempmast", "templedger"})
            Common_Conn.execute(QStringLiteral("ANALYZE TABLE ") + QLatin1String(table));
    }

    static QVector<Plan_Row> Plan(const QString &sql)
    {
        QVector<Plan_Row> out;
        db::Recordset rs = Common_Conn.execute(QStringLiteral("EXPLAIN ") + sql);
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            out.push_back({rs.text(QStringLiteral("table")), rs.text(QStringLiteral("type")), rs.text(QStringLiteral("key")),
                           rs.value(QStringLiteral("rows")).toLongLong()});
        return out;
    }

    static QString Describe(const QVector<Plan_Row> &plan)
    {
        QString text;
        for (const Plan_Row &r : plan)
            text += QStringLiteral("%1 %2 %3 rows=%4; ").arg(r.table, r.type, r.key).arg(r.rows);
        return text;
    }

    static QString s_yearDb;
};

QString ScratchPlans::s_yearDb;

struct Lookup_Case {
    const char *document;
    QString sql;
    QString lookedUp; // the alias of the table each driving row looks rows up in
};

// The table a document looks rows up in per account or per line is reached
// by an index on its owner and the joined columns: each lookup reads about
// an account's or a line's rows, never the workstation's whole set.
TEST_F(ScratchPlans, EachLookupOfADocumentReadsOnlyTheRowsItJoins)
{
    const QString owner = Workstation_Key();
    const QString checklist = Checklist_Document().tables.value(0).sql;
    ASSERT_FALSE(checklist.isEmpty());
    const QVector<Lookup_Case> cases = {
        {"ledger of the marked accounts", Ledger_Report_Sql(owner), QStringLiteral("l")},
        {"voucher checklist", checklist, QStringLiteral("x")},
        {"audit register", Audit_Rows_Sql(owner, s_yearDb), QStringLiteral("p")},
        {"date-wise trial balance", Date_Wise_Trial_Balance_Sql(owner, s_yearDb), QStringLiteral("templedger")},
    };
    for (const Lookup_Case &c : cases) {
        SCOPED_TRACE(c.document);
        const QVector<Plan_Row> plan = Plan(c.sql);
        const QString seen = Describe(plan);
        bool found = false;
        // The driving table is read once, by its index or by a scan where
        // the owner's rows are much of the table; that is not what costs.
        for (const Plan_Row &r : plan) {
            if (r.table != c.lookedUp)
                continue;
            found = true;
            EXPECT_NE(r.type, "ALL") << seen.toStdString();
            EXPECT_FALSE(r.key.isEmpty()) << seen.toStdString();
            // An account holds Lines rows, a line a handful: far from the
            // owner's Owner_Rows.
            EXPECT_LT(r.rows, Owner_Rows / 20) << seen.toStdString();
        }
        EXPECT_TRUE(found) << seen.toStdString();
    }
}

// The documents still read exactly the owner's rows.
TEST_F(ScratchPlans, TheLedgerReadsEveryRowOfItsOwnerAndNoOther)
{
    db::Recordset rs = Common_Conn.execute(QStringLiteral("SELECT count(ID), count(*) FROM (") + Ledger_Report_Sql(Workstation_Key())
                                           + QStringLiteral(") r"));
    EXPECT_EQ(rs.value(0).toInt(), Owner_Rows);
    EXPECT_EQ(rs.value(1).toInt(), Owner_Rows);
}

} // namespace

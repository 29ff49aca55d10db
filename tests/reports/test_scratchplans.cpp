// How the ledger-family documents read their scratch rows once a build has
// filled the session's copies of the tables, each with the indexes its
// build makes: every table a document reaches by a join or a correlated
// lookup is reached through an index on the owner and the joined columns,
// or read once while the driving rows wait in a hash on their join values;
// never by walking the whole table once per account or per line.
#include "support/testdb.h"

#include "core/scratch.h"
#include "core/session.h"
#include "reports/ledger/ledgerbuild.h"
#include "reports/ledger/ledgerreports.h"
#include "reports/outstanding/outstandingprints.h"
#include "reports/registers/registerreports.h"
#include "reports/registers/registers.h"
#include "viewer/instances.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Accounts accounts of Lines rows each.
constexpr int Accounts = 300;
constexpr int Lines = 40;
constexpr int Owner_Rows = Accounts * Lines;

struct Plan_Row {
    QString id, selectType, table, type, key, extra;
    qint64 rows = 0;
};

// How many times a run of the statement read the table of that alias, as
// ANALYZE tells it: -1 where the table is not found.
qint64 Table_Reads(const QJsonValue &node, const QString &alias)
{
    if (node.isArray()) {
        for (const QJsonValue &v : node.toArray())
            if (const qint64 n = Table_Reads(v, alias); n >= 0)
                return n;
        return -1;
    }
    if (!node.isObject())
        return -1;
    const QJsonObject o = node.toObject();
    const QJsonObject table = o.value(QStringLiteral("table")).toObject();
    if (table.value(QStringLiteral("table_name")).toString() == alias)
        return table.value(QStringLiteral("r_loops")).toInteger(-1);
    for (auto it = o.begin(); it != o.end(); ++it)
        if (const qint64 n = Table_Reads(it.value(), alias); n >= 0)
            return n;
    return -1;
}

class ScratchPlans : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        test::Use_Test_Databases();
        s_yearDb = test::Open_Year_Database("plans");
        Year_Conn.exec(QStringLiteral("INSERT INTO master (Autotrno, AC_Code, AC_NAME) SELECT 1000 + seq, concat('A', seq), "
                                      "concat('Account ', seq) FROM seq_1_to_%1")
                           .arg(Accounts));
        Register_Ledger_Reports();
        Register_Outstanding_Prints();
    }

    // The session's copies as a build makes them, with the indexes given to
    // the ledger, filled with this workstation's rows and as many of another
    // owner's: each account's rows spread over the year, several lines to a
    // voucher, bills with their settlements, advances.
    static void Fill(const QStringList &ledgerIndexes)
    {
        const QString owner = Workstation_Key();
        Drop_Scratch_Copies(Common_Conn, Common_Db_Name, schema::Kind::Common);
        Scratch_Build scratch(Common_Conn, Common_Db_Name,
                              {Scratch_Copy(QStringLiteral("ledger"), ledgerIndexes),
                               Scratch_Copy(QStringLiteral("tempmast"), Scratch_Indexes(QStringLiteral("tempmast"))),
                               Scratch_Copy(QStringLiteral("templedger"), Scratch_Indexes(QStringLiteral("templedger")))},
                              owner);
        db::Transaction tx(Common_Conn);
        scratch.empty();
        for (const QString &key : {Common_Conn.escape(owner), QStringLiteral("other-run")}) {
            Common_Conn.exec(QStringLiteral("INSERT INTO ledger (WsKey, party, comp_auto, fd_date, trno, autotrno, TrsubTrno, typetra, debit, "
                                            "credit, amount, agns_ac, agns_code, agns_name, bill_no, bill_Date, rec_amt, advpay) "
                                            "SELECT '%1', 1001 + mod(seq, %2), 5, '2018-04-01' + interval (mod(seq, 365)) day, seq, "
                                            "concat('18JV', seq div 3), concat('18JV', seq div 3, '-', mod(seq, 3)), 'JV', mod(seq, 7), 0, "
                                            "mod(seq, 7), 1 + mod(seq, 11), 'C', 'Contra', concat('B', seq div 4), "
                                            "'2018-04-01' + interval (mod(seq, 300)) day, mod(seq, 5), mod(seq, 9) = 0 FROM seq_1_to_%3")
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
        tx.commit();
        scratch.keep();
        for (const char *table : {"ledger", "tempmast", "templedger"})
            Common_Conn.execute(QStringLiteral("ANALYZE TABLE ") + QLatin1String(table));
    }

    static QVector<Plan_Row> Plan(const QString &sql)
    {
        QVector<Plan_Row> out;
        db::Recordset rs = Common_Conn.execute(Read_Settings(sql) + QStringLiteral("EXPLAIN ") + Read_Select(sql));
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            out.push_back({rs.text(QStringLiteral("id")), rs.text(QStringLiteral("select_type")), rs.text(QStringLiteral("table")),
                           rs.text(QStringLiteral("type")), rs.text(QStringLiteral("key")), rs.text(QStringLiteral("Extra")),
                           rs.value(QStringLiteral("rows")).toLongLong()});
        return out;
    }

    static QString Describe(const QVector<Plan_Row> &plan)
    {
        QString text;
        for (const Plan_Row &r : plan)
            text += QStringLiteral("%1 %2 %3 %4 %5 rows=%6 %7; ").arg(r.id, r.selectType, r.table, r.type, r.key).arg(r.rows).arg(r.extra);
        return text;
    }

    // How many times the statement, run, reads the table of that alias.
    static qint64 Reads_Of(const QString &sql, const QString &alias)
    {
        const QString json = Common_Conn.scalar(Read_Settings(sql) + QStringLiteral("ANALYZE FORMAT=JSON ") + Read_Select(sql)).toString();
        return Table_Reads(QJsonDocument::fromJson(json.toUtf8()).object().value(QStringLiteral("query_block")), alias);
    }

    static Ledger_Build_Request Request(const QString &mode)
    {
        return Session_Build_Request(QDate(2018, 4, 1), QDate(2019, 3, 31), mode);
    }

    static QString s_yearDb;
};

QString ScratchPlans::s_yearDb;

struct Lookup_Case {
    const char *document;
    QString sql;
    QString lookedUp;   // the alias of the table each driving row looks rows up in
    QStringList copy;   // the ledger copy's indexes, as the document's build makes it
};

// The table a document looks rows up in per account or per line is reached
// by an index on its owner and the joined columns: each lookup reads about
// an account's or a line's rows, never the workstation's whole set.
TEST_F(ScratchPlans, EachLookupOfADocumentReadsOnlyTheRowsItJoins)
{
    const QString owner = Workstation_Key();
    const QStringList window = Ledger_Read_Indexes(Request("General Ledger"), Ledger_Window_Options());
    const QStringList registers = Ledger_Read_Indexes(Request("Register"), Register_Window_Options());
    Ledger_Build_Options sums = Register_Window_Options();
    sums.periodSums = true;
    const QVector<Lookup_Case> cases = {
        {"ledger of the marked accounts", Ledger_Document().tables.value(0).sql, "l", window},
        {"summary ledger", Summary_Ledger_Document().tables.value(0).sql, "l", window},
        {"month-wise ledger", Monthly_Ledger_Document().tables.value(0).sql, "l", window},
        {"cash and bank books", Book_Document().tables.value(0).sql, "l", window},
        {"daily books", Daily_Book_Document().tables.value(0).sql, "l", window},
        {"bank lists' entries", Bank_List_Entries_Sql(owner), "l", Ledger_Read_Indexes(Request("Bank ReconU"), Ledger_Window_Options())},
        {"negative register", Negative_Register_Document().tables.value(0).sql, "l", registers},
        {"voucher checklist", Checklist_Document().tables.value(0).sql, "x", Ledger_Read_Indexes(Request("ChkCashR"), Ledger_Window_Options())},
        {"date-wise trial balance", Date_Wise_Trial_Balance_Sql(owner, s_yearDb), "templedger", Ledger_Read_Indexes(Request("Register"), sums)},
    };
    for (const Lookup_Case &c : cases) {
        SCOPED_TRACE(c.document);
        ASSERT_FALSE(c.sql.isEmpty());
        Fill(c.copy);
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
            if (r.type == QLatin1String("hash_ALL")) {
                // Hashed: the accounts wait in the join buffer and the
                // table is read once for all of them.
                EXPECT_TRUE(r.extra.contains(QLatin1String("BNLH"))) << seen.toStdString();
                EXPECT_EQ(Reads_Of(c.sql, c.lookedUp), 1) << seen.toStdString();
                continue;
            }
            // An account holds Lines rows, a line a handful: far from the
            // owner's Owner_Rows.
            EXPECT_LT(r.rows, Owner_Rows / 20) << seen.toStdString();
        }
        EXPECT_TRUE(found) << seen.toStdString();
    }
}

// The outstanding documents read the bills of the run grouped, and the
// bills' rows beside their group: in each query block the first table is
// read once, and every table joined to it is reached by a key.
TEST_F(ScratchPlans, TheOutstandingDocumentsReachEveryJoinedTableByAKey)
{
    Fill(Scratch_Indexes(QStringLiteral("ledger")));
    struct Query {
        QString name, sql;
    };
    QVector<Query> queries = {{"bills", Outstanding_Bills_Query(Workstation_Key())}};
    for (const char *document : {"OutStandSum", "OutstandTemp", "OutStandPend", "OutStandMonSum", "AgingRpt"}) {
        const report::ReportDef &def = Report_Instance(QLatin1String(document)).definition();
        for (const report::TableDef &t : def.tables)
            if (!t.sql.isEmpty())
                queries.push_back({QLatin1String(document) + '.' + t.name, t.sql});
        for (const auto &sub : def.subreports)
            for (const report::TableDef &t : sub->report.tables)
                if (!t.sql.isEmpty())
                    queries.push_back({QLatin1String(document) + '.' + sub->report.name, t.sql});
    }
    int scratchQueries = 0;
    for (const Query &q : queries) {
        if (!q.sql.contains(QLatin1String("ledger"), Qt::CaseInsensitive))
            continue;
        ++scratchQueries;
        SCOPED_TRACE(q.name.toStdString());
        const QVector<Plan_Row> plan = Plan(q.sql);
        const QString seen = Describe(plan);
        QString block;
        for (const Plan_Row &r : plan) {
            const bool first = r.id != block;
            block = r.id;
            if (!first) {
                EXPECT_FALSE(r.type == QLatin1String("ALL") || r.key.isEmpty()) << r.table.toStdString() << ": " << seen.toStdString();
            }
        }
    }
    EXPECT_GE(scratchQueries, 5);
}

// The audit registers read their rows through the index that holds them in
// the registers' order, the whole read and the rest after the first
// documents alike: nothing is sorted and no row looks another up. A copy
// made without that index (one emptied by deleting keeps what it had) is
// still read, sorted.
TEST_F(ScratchPlans, TheAuditRegistersReadTheirRowsInTheirOrderByTheIndex)
{
    const QString owner = Workstation_Key();
    const QString rest = QStringLiteral(" and (l.party > 1100 or l.party = 1100 and l.autotrno > '18JV5')");
    Fill(Ledger_Read_Indexes(Request("PurAuditReg"), Audit_Options(true)));
    ASSERT_TRUE(Audit_Rows_By_Index(Common_Conn, Common_Db_Name));
    for (const QString &rows : {QString(), rest}) {
        const QString sql = Audit_Rows_Sql(owner, s_yearDb, rows, true);
        const QVector<Plan_Row> plan = Plan(sql);
        const QString seen = Describe(plan);
        SCOPED_TRACE(seen.toStdString());
        ASSERT_FALSE(plan.isEmpty());
        EXPECT_EQ(plan.first().table, "l");
        EXPECT_EQ(plan.first().key, schema::Index_Name(QLatin1String(Ledger_Document_Index)));
        for (const Plan_Row &r : plan) {
            EXPECT_FALSE(r.extra.contains(QLatin1String("filesort"))) << r.table.toStdString();
            EXPECT_FALSE(r.selectType.contains(QLatin1String("SUBQUERY"))) << r.table.toStdString();
        }
    }

    Fill(Ledger_Read_Indexes(Request("General Ledger"), Ledger_Window_Options()));
    ASSERT_FALSE(Audit_Rows_By_Index(Common_Conn, Common_Db_Name));
    const QString sql = Audit_Rows_Sql(owner, s_yearDb, QString(), false);
    EXPECT_EQ(Common_Conn.execute(QStringLiteral("SELECT count(*) FROM (") + sql + QStringLiteral(") r")).value(0).toInt(), Owner_Rows);
}

// The documents still read exactly the owner's rows.
TEST_F(ScratchPlans, TheLedgerReadsEveryRowOfItsOwnerAndNoOther)
{
    Fill(Ledger_Read_Indexes(Request("General Ledger"), Ledger_Window_Options()));
    const QString sql = Ledger_Report_Sql(Workstation_Key());
    db::Recordset rs =
        Common_Conn.execute(Read_Settings(sql) + QStringLiteral("SELECT count(ID), count(*) FROM (") + Read_Select(sql) + QStringLiteral(") r"));
    EXPECT_EQ(rs.value(0).toInt(), Owner_Rows);
    EXPECT_EQ(rs.value(1).toInt(), Owner_Rows);
}

} // namespace

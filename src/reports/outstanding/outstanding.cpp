#include "reports/outstanding/outstanding.h"

#include "company/years.h"
#include "core/editholds.h"
#include "core/session.h"
#include "core/scratch.h"
#include "core/settings.h"
#include "core/sqlhelpers.h"
#include "lookup/lookupsearch.h"
#include "lookup/marker.h"

#include <QMap>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Whose rows: this workstation's.
QString Mine(const Outstanding_Context &ctx, const QString &alias = QString())
{
    return (alias.isEmpty() ? QString() : alias + '.') + QStringLiteral("WsKey = '") + db::Escape_Text(ctx.owner) + '\'';
}

// The workstation's rows: its session's copy of the common database's ledger.
QString Ledger_Of(const Outstanding_Context &ctx)
{
    return ctx.commonDb.isEmpty() ? QStringLiteral("ledger") : '`' + ctx.commonDb + QStringLiteral("`.ledger");
}

// The settings a statement runs under whose joins look many rows up by an
// index: the keys of a batch of rows are sorted before they are looked up,
// and the rows found read in the order they are stored. Looked up one by one
// in the order the driving rows come, a year larger than the server's cache
// reads the same pages from disk again and again.
QString Key_Ordered_Lookups(const QString &switches = QString())
{
    return QStringLiteral("SET STATEMENT join_cache_level=6, optimizer_switch='mrr=on,mrr_sort_keys=on,join_cache_bka=on")
        + (switches.isEmpty() ? QString() : QStringLiteral(",") + switches)
        + QStringLiteral("', join_buffer_size=33554432, join_buffer_space_limit=67108864, mrr_buffer_size=16777216 FOR ");
}

// The columns of `ledger` the build fills, in the order each of its
// selects gives their values.
const QStringList &Outstanding_Columns()
{
    static const QStringList columns = {QStringLiteral("ADVPAY"),   QStringLiteral("comp_auto"), QStringLiteral("party"),
                                        QStringLiteral("autotrno"), QStringLiteral("bill_no"),   QStringLiteral("bill_date"),
                                        QStringLiteral("amount"),   QStringLiteral("FD_DATE"),   QStringLiteral("BAutotrno"),
                                        QStringLiteral("Comp_Party"), QStringLiteral("TrNo"),    QStringLiteral("Typetra"),
                                        QStringLiteral("Rec_Amt"),  QStringLiteral("TDSAmt"),    QStringLiteral("KapatAmt"),
                                        QStringLiteral("letterRec"), QStringLiteral("CDAYS"),    QStringLiteral("TrSubTrNo"),
                                        QStringLiteral("afteradv"), QStringLiteral("WsKey")};
    return columns;
}

// A select list of the values of Outstanding_Columns, each named as the
// column it fills: the rows of a union are named by its first select.
QString Named_Values(const QStringList &values)
{
    const QStringList &columns = Outstanding_Columns();
    Q_ASSERT(values.size() == columns.size());
    QStringList named;
    for (int i = 0; i < values.size(); ++i)
        named << values[i] + QStringLiteral(" as ") + columns[i];
    return named.join(QStringLiteral(", "));
}

// One year database's turn.
class Turn {
public:
    Turn(db::Connection &conn, const Outstanding_Options &options, const Outstanding_Context &ctx, const QString &database)
        : m_conn(conn), m_options(options), m_ctx(ctx), m_db('`' + database + QStringLiteral("`.")), m_ledger(Ledger_Of(ctx)),
          m_held(Held_Out::In_Statement(conn, database))
    {
        const QString middle = database.mid(1, database.size() - 1 - 4 - ctx.dbSuffix.size());
        bool ok = false;
        m_company = middle.toLongLong(&ok);
        if (!ok)
            m_company = ctx.companyNo;
        m_code = Company_Number_Text(m_company);
    }

    // The selects of this database's rows, in the order they are written,
    // each giving the values of Outstanding_Columns (the first naming
    // them). Every amount is written as a number: what the rows would
    // otherwise hold as empty reads 0 (a settlement's empty TDS or
    // discount, an open bill's received amounts), as the reports count
    // them.
    QStringList selects() const { return {Monthly() ? Monthly_Rows() : Bill_Rows(), Advance_Rows()}; }

    // After the rows are written: the settlements by adjustment folded
    // where asked, and each advance row's party's pending bills. alone: no
    // other database of the run writes rows of this one's company.
    void finish(bool alone)
    {
        if (m_options.summary)
            Fold();
        Pending_After_Advances(alone);
    }

    qint64 company() const { return m_company; }

private:
    bool Monthly() const { return m_options.monthly && !m_options.pendingLetter; }

    // The bills of the run with their settlements joined as `joins` gives
    // them. A bill of a document open in Edit is left out, and so is what
    // an open document's settlements still weigh in the bills they settle:
    // its postings are out of the books until it is saved.
    QString Bills(bool pendingOnly, const QString &joins = QString(), const QString &conditions = QString()) const
    {
        const bool purchases = m_options.partyKind == QLatin1String("P") || m_options.partyKind == QLatin1String("C");
        QString sql = QStringLiteral(" from ") + m_db + QStringLiteral("A_Mast as a join ") + m_db
            + QStringLiteral("master as m on a.Party=m.AutoTrNo") + Held_Weights() + joins + QStringLiteral(" where a.PURCFLAG= ")
            + (purchases ? '1' : '0') + conditions + QStringLiteral(" and ") + Marked()
            + m_held.If_Any_Held(m_held.Not_Held_Bill(QStringLiteral("a.Autotrno")));
        if (pendingOnly)
            sql += QStringLiteral(" and a.bill_amt-") + Received() + QStringLiteral("<>0");
        return sql;
    }

    QString Held_Weights() const
    {
        const QString weights = m_held.Held_Settlement_Weights();
        return weights.isEmpty() ? QString() : QStringLiteral(" left join ") + weights + QStringLiteral(" as hw on hw.BAutotrno = a.Autotrno");
    }

    // What a bill has received, without the settlements of documents open in Edit.
    QString Received() const
    {
        return m_held.Held_Settlement_Weights().isEmpty() ? QStringLiteral("a.rec_Amt") : QStringLiteral("(a.rec_Amt-ifnull(hw.weight,0))");
    }

    // The parties asked for (m the ledger).
    QString Marked() const
    {
        QString sql = QStringLiteral("m.branchstr like '%") + Marker_Like(m_ctx.marker) + QStringLiteral("%'");
        if (m_options.partiesUpTo > 0)
            sql += QStringLiteral(" and m.AutoTrNo <= ") + QString::number(m_options.partiesUpTo);
        return sql;
    }

    // A bill's age on the day asked for, from its date (billDate).
    QString Age(const QString &billDate = QStringLiteral("a.bill_date")) const
    {
        const QString asOn = '\'' + m_options.asOn.toString(QStringLiteral("yyyy-MM-dd")) + '\'';
        return QStringLiteral("if(%1 is null or date(%1) >= ").arg(billDate) + asOn + QStringLiteral(", 0, datediff(") + asOn
            + QStringLiteral(", %1))").arg(billDate);
    }

    // A bill row's first values: its kind (a bill's), company and bill.
    QStringList Common_Values() const
    {
        return {QStringLiteral("0"), QString::number(m_company), QStringLiteral("a.party"), QStringLiteral("a.Autotrno"),
                QStringLiteral("a.bill_no"), QStringLiteral("a.bill_date"), QStringLiteral("a.bill_amt")};
    }

    QString Comp_Party(const QString &party) const
    {
        return QStringLiteral("concat('") + m_code + QStringLiteral("', ") + party + ')';
    }

    QString Owner_Value() const { return QStringLiteral("'") + db::Escape_Text(m_ctx.owner) + '\''; }

    // The settling voucher line of each settlement, when one counts: the
    // first of its voucher's lines under its key not adjusted bill-wise.
    // Each listed settlement finds its lines through the lines' key index,
    // with each earlier line of them (e); the row of a line that has one
    // goes (Not_First_Settling_Line), so the first line's row alone stays,
    // or the settlement's row without a line where none counts. Looked up
    // by batch as t is, the earlier lines cost a settlement far less than
    // a subquery run for each; the settlements of the whole year matched
    // to their lines and grouped first are a temporary table of the year.
    QString Settling_Lines() const
    {
        const QString counts = QStringLiteral("(%1.ModePay=null or %1.ModePay='')");
        return QStringLiteral(" left join ") + m_db
            + QStringLiteral("Mast_Trm as t on t.mauto = b.TrSubTrNo and t.autotrno = b.Autotrno and ") + counts.arg('t')
            + QStringLiteral(" left join ") + m_db
            + QStringLiteral("Mast_Trm as e on e.mauto = t.mauto and e.autotrno = t.autotrno and ") + counts.arg('e')
            + QStringLiteral(" and e.id < t.id");
    }
    static QString Not_First_Settling_Line() { return QStringLiteral(" and e.id is null"); }

    // The days of credit a bill (its key `bill`, its own days `billDays`)
    // is given: an opening bill's own, a sale bill's from its invoice
    // (invoiceDays); none for other bills.
    static QString Credit_Days(const QString &bill, const QString &billDays, const QString &invoiceDays)
    {
        return QStringLiteral("case when left(%1,2) = 'OP' then %2 when substring(%1,3,1) = 'S' then %3 end").arg(bill, billDays, invoiceDays);
    }

    // A text of the row of table whose id is `id`, read by its key.
    QString By_Id(const char *table, const char *column, const QString &id) const
    {
        return QStringLiteral("(select x.%1 from ").arg(QLatin1String(column)) + m_db + QLatin1String(table)
            + QStringLiteral(" as x where x.id = ") + id + ')';
    }

    // A settlement row per settlement of a listed bill, then an open-bill
    // row per listed bill without one, written in that order by one pass
    // over the bills. A settlement row repeats its bill and gives the
    // settlement's date, voucher and amounts, aged on the bill's date; its
    // money, discount and TDS count as received under an upper-case "P"
    // alone and as taken back under any other flag, as the bills' received
    // amounts are rebuilt (the column's collation ignores case), so that a
    // bill's rows leave pending what the bill-wise file does; an
    // open-bill row receives nothing and is aged on the credit-days basis
    // when asked. The settlements and their lines are looked up in key
    // order, batch by batch; the rows are then written in the order asked
    // for, two rows of one bill key and party in the order they were stored.
    //
    // The rows are sorted as the join finds them (w), with their numbers,
    // dates and kinds and the ids of their bill, settlement and line, but
    // without their longer texts: the server keeps a text in its in-memory
    // temporary tables at its full declared width, and sorted with them a
    // large year's rows outgrew those tables and were sorted on disk. The
    // bill's number, the settlement's key and the line's voucher number are
    // read by those ids as each sorted row is written, from the rows the
    // join found: the statement reads the books of one moment.
    QString Bill_Rows() const
    {
        const QString open = QStringLiteral("w.bid is null");
        QString openAge = Age(QStringLiteral("w.bill_date"));
        QString invoices, creditColumns;
        if (m_options.creditDays) {
            const QString days = Credit_Days(QStringLiteral("w.bill"), QStringLiteral("w.bill_days"), QStringLiteral("w.invoice_days"));
            openAge = QStringLiteral("if((") + days + QStringLiteral(") is null, ") + openAge + QStringLiteral(", if((") + days
                + QStringLiteral(") > ") + openAge + QStringLiteral(", 0, ") + openAge + QStringLiteral(" - (") + days + QStringLiteral(")))");
            invoices = QStringLiteral(" left join (select ACAutotrno, max(Cdays) as cdays from ") + m_db
                + QStringLiteral("Inv_Mast group by ACAutotrno) as inv on inv.ACAutotrno = a.Autotrno");
            creditColumns = QStringLiteral(", a.CDays as bill_days, inv.cdays as invoice_days");
        }
        const QString rows = QStringLiteral("(select a.id as aid, b.id as bid, t.id as tid, a.party as party, a.Autotrno as bill, a.bill_date as "
                                            "bill_date, a.bill_amt as bill_amt, b.tr_date as paid, b.plflag as plflag, b.Rec_Amt as rec_amt, "
                                            "b.TDSAmt as tds_amt, b.KapatAmt as kapat_amt, t.typetra as typetra")
            + creditColumns
            + Bills(m_options.onlyPending,
                    QStringLiteral(" left join ") + m_db + QStringLiteral("B_Mast as b on b.BAutotrno = a.Autotrno")
                        + m_held.If_Any_Held(m_held.Not_Held_Settlement(QStringLiteral("b"))) + Settling_Lines() + invoices,
                    Not_First_Settling_Line())
            + Every_Row() + QStringLiteral(") as w");
        const auto paid = [](const char *amount) {
            return QStringLiteral("coalesce(if(binary w.plflag = 'P', w.%1, -w.%1), 0)").arg(QLatin1String(amount));
        };
        const QString line = QStringLiteral("if(") + open + QStringLiteral(", NULL, if(w.tid is null, '', %1))");
        const QStringList values = QStringList{QStringLiteral("0"), QString::number(m_company), QStringLiteral("w.party"), QStringLiteral("w.bill"),
                                               By_Id("A_Mast", "bill_no", QStringLiteral("w.aid")), QStringLiteral("w.bill_date"),
                                               QStringLiteral("w.bill_amt")}
            << QStringLiteral("w.paid") << QStringLiteral("if(") + open + QStringLiteral(", w.bill, ") + By_Id("B_Mast", "Autotrno", QStringLiteral("w.bid")) + ')'
            << Comp_Party(QStringLiteral("w.party")) << line.arg(By_Id("Mast_Trm", "tr_no", QStringLiteral("w.tid")))
            << line.arg(QStringLiteral("w.typetra")) << paid("rec_amt") << paid("tds_amt") << paid("kapat_amt")
            << QStringLiteral("1") << QStringLiteral("if(") + open + ", " + openAge + ", " + Age(QStringLiteral("w.bill_date")) + ')'
            << QStringLiteral("NULL") << QStringLiteral("NULL") << Owner_Value();
        return QStringLiteral("(select ") + Named_Values(values) + QStringLiteral(" from ") + rows + QStringLiteral(" order by ") + open
            + QStringLiteral(", w.party, w.bill, w.paid, w.bid, w.aid") + Every_Row() + ')';
    }

    QString Monthly_Rows() const
    {
        const QStringList values = Common_Values()
            << QStringLiteral("a.bill_date") << QStringLiteral("a.Autotrno") << Comp_Party(QStringLiteral("a.party"))
            << QStringLiteral("a.bill_no") << QStringLiteral("NULL")
            << QStringLiteral("coalesce(a.bill_amt - coalesce(") + Received() + QStringLiteral(",0), 0)") << QStringLiteral("0")
            << QStringLiteral("0") << QStringLiteral("1") << Age() << QStringLiteral("NULL") << QStringLiteral("NULL") << Owner_Value();
        return QStringLiteral("(select ") + Named_Values(values) + Bills(false) + QStringLiteral(" order by a.party, a.Autotrno")
            + Every_Row() + ')';
    }

    // A settlement made by adjustment (its key's third and fourth characters
    // "AD") is carried into its bill's other rows: its amount moves to the
    // bill's first other row and its own row goes, so the bill's received
    // total stays what it was. A bill of such rows only keeps the first.
    void Fold()
    {
        const QString adjusted = QStringLiteral("locate(binary 'A', bautotrno) = 3 and locate(binary 'D', bautotrno) = 4");
        db::Recordset rows = m_conn.execute(
            QStringLiteral("select l.ID, l.party, l.autotrno, l.bill_date, l.rec_amt, (") + adjusted
            + QStringLiteral(") as adjusted from ") + m_ledger + QStringLiteral(" l join (select distinct party, autotrno, bill_date from ") + m_ledger
            + QStringLiteral(" where ") + Mine(m_ctx)
            + QStringLiteral(" and advpay = 0 and ") + adjusted
            + QStringLiteral(") x on x.party <=> l.party and x.autotrno <=> l.autotrno and x.bill_date <=> l.bill_date where ")
            + Mine(m_ctx, QStringLiteral("l")) + QStringLiteral(" and l.advpay = 0 order by l.ID"));
        struct Bill {
            qint64 target = 0;
            bool targetAdjusted = true;
            QVariant targetAmount;
            double moved = 0;
            QVector<qint64> adjusted;
        };
        QMap<QString, Bill> bills;
        QVector<QString> order;
        for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
            const QString key = rows.text(QStringLiteral("party")) + '\x1f' + rows.text(QStringLiteral("autotrno")) + '\x1f'
                + rows.text(QStringLiteral("bill_date"));
            if (!bills.contains(key))
                order << key;
            Bill &b = bills[key];
            const qint64 id = rows.value(QStringLiteral("ID")).toLongLong();
            const QVariant amount = rows.value(QStringLiteral("rec_amt"));
            if (rows.value(QStringLiteral("adjusted")).toInt() == 1) {
                b.adjusted << id;
                if (b.target == 0) {
                    b.target = id;
                    b.targetAmount = amount;
                } else {
                    b.moved += amount.isNull() ? 0.0 : amount.toDouble();
                }
            } else if (b.targetAdjusted) {
                // The first plain row takes over; what the adjusted row it
                // replaces held moves with the rest.
                if (b.target != 0)
                    b.moved += b.targetAmount.isNull() ? 0.0 : b.targetAmount.toDouble();
                b.target = id;
                b.targetAdjusted = false;
                b.targetAmount = amount;
            }
        }
        QStringList cases, targets, gone;
        for (const QString &key : order) {
            const Bill &b = bills[key];
            const double base = b.targetAmount.isNull() ? 0.0 : b.targetAmount.toDouble();
            cases << QStringLiteral(" when ") + QString::number(b.target) + QStringLiteral(" then ") + db::Sql_Number(base + b.moved);
            targets << QString::number(b.target);
            for (qint64 id : b.adjusted)
                if (id != b.target)
                    gone << QString::number(id);
        }
        constexpr int Batch = 500;
        for (int i = 0; i < cases.size(); i += Batch)
            m_conn.exec(QStringLiteral("UPDATE ") + m_ledger + QStringLiteral(" SET REC_AMT = case ID") + cases.mid(i, Batch).join(QString())
                        + QStringLiteral(" end WHERE ID in (") + targets.mid(i, Batch).join(',') + ')');
        for (int i = 0; i < gone.size(); i += Batch)
            m_conn.exec(QStringLiteral("DELETE FROM ") + m_ledger + QStringLiteral(" WHERE ID in (") + gone.mid(i, Batch).join(',') + ')');
    }

    QString Advance_Rows() const
    {
        // The settled part of a line: what its settlements received, with
        // their TDS and discount (none counts 0); a received amount left
        // empty leaves the part unknown, and the line is not listed. Each
        // listed line reads its own settlements through their line index,
        // which carries the amounts, in the order they were stored: the
        // settlements of the whole year grouped first are a temporary table
        // of the year. The part is tested by HAVING, not in the WHERE:
        // there the test of ModePay against null, unknown rather than false
        // for a line adjusted bill-wise, let the part be worked out for every
        // line of the year, and once more for each line listed. As HAVING it
        // is worked out for the lines not adjusted bill-wise alone.
        QString settled = QStringLiteral("(select if(count(*) = 0, 0, if(sum(b.Rec_Amt is null) > 0, null, "
                                         "sum(b.Rec_Amt + coalesce(b.TDSAmt,0) + coalesce(b.KapatAmt,0)))) from ")
            + m_db + QStringLiteral("B_Mast as b where b.TrSubTrNo = a.mauto") + m_held.If_Any_Held(m_held.Not_Held_Settlement(QStringLiteral("b")))
            + ')';
        const QString marked = Marked();
        // The marked parties lead where they are few among the accounts:
        // their lines alone are read, through the lines' index by account
        // and date, their keys sorted by batch so that each page of lines is
        // read once. Where they are many (their lines a large share of the
        // year's) one pass over the year's lines reads fewer pages.
        const db::Recordset share = m_conn.execute(QStringLiteral("select count(*), coalesce(sum(") + marked + QStringLiteral("), 0) from ")
                                                   + m_db + QStringLiteral("master as m"));
        const bool few = share.value(1).toLongLong() * 5 <= share.value(0).toLongLong();
        QString lines = few ? m_db + QStringLiteral("master as m straight_join ") + m_db + QStringLiteral("Mast_Trm as a on a.code=m.AutoTrNo")
                            : m_db + QStringLiteral("Mast_Trm as a straight_join ") + m_db + QStringLiteral("master as m on a.code=m.AutoTrNo");
        if (!few) {
            // Over the year's lines, most with no settlement at all: the
            // keys of the lines the year's settlements name, read once from
            // their index, tell which lines have some, and only those read
            // theirs. The part is the same: a line without one would have
            // found none.
            lines += QStringLiteral(" left join (select distinct s.TrSubTrNo as k from ") + m_db
                + QStringLiteral("B_Mast as s) as settling on settling.k = a.mauto");
            settled = QStringLiteral("if(settling.k is null, 0, ") + settled + ')';
        }
        return QStringLiteral("(select 1, ") + QString::number(m_company)
            + QStringLiteral(", a.code, a.autotrno, NULL, NULL, a.Amount, a.Tr_Date, NULL, ") + Comp_Party(QStringLiteral("a.code"))
            + QStringLiteral(", a.Tr_No, a.TypeTra, ") + settled + QStringLiteral(" as settled, 0, 0, NULL, NULL, a.mauto, 0, ")
            + Owner_Value() + QStringLiteral(" from ") + lines + QStringLiteral(" where ") + marked
            + m_held.If_Any_Held(m_held.Not_Held(QStringLiteral("mast_tra"), QStringLiteral("a.autotrno")))
            + QStringLiteral(" and (a.ModePay=null or a.ModePay='') having a.Amount - settled > 0"
                             " order by a.code, a.autotrno, a.mauto, a.id")
            + Every_Row() + ')';
    }

    // What the party's bills still hold, as its rows written show it: per
    // bill its amount less all that was received against it, discount and
    // TDS included, the bills with something left. Read from the rows
    // written, not from the books again, which may have moved on since.
    // The company's bills of every database of the run count. Where this
    // database alone writes the company's rows, its advance rows follow its
    // bill rows: the first of them parts the two, and each side is read by
    // the key from there.
    void Pending_After_Advances(bool alone)
    {
        const QString mine = Mine(m_ctx) + QStringLiteral(" and comp_auto = ") + QString::number(m_company);
        QString bills = mine, advances = Mine(m_ctx, QStringLiteral("l")) + QStringLiteral(" and l.comp_auto = ") + QString::number(m_company);
        if (alone) {
            const db::Recordset first = m_conn.execute(QStringLiteral("select ID from ") + m_ledger + QStringLiteral(" where ") + mine
                                                       + QStringLiteral(" and advpay = 1 order by ID limit 1"));
            if (first.eof())
                return;
            const QString from = QString::number(first.value(0).toLongLong());
            bills = QStringLiteral("ID < ") + from + QStringLiteral(" and ") + bills;
            advances = QStringLiteral("l.ID >= ") + from + QStringLiteral(" and ") + advances;
        }
        const QString open = QStringLiteral("(select party, sum(pending) as pending from (select party, max(amount) - "
                                            "sum(coalesce(rec_amt,0) + coalesce(tdsamt,0) + coalesce(kapatamt,0)) as pending from ")
            + m_ledger + QStringLiteral(" where ") + bills
            + QStringLiteral(" and advpay=0 group by party, autotrno having pending > 0) as p group by party) as o");
        m_conn.exec(QStringLiteral("UPDATE ") + m_ledger + QStringLiteral(" as l join ") + open
                    + QStringLiteral(" on o.party = l.party set l.afteradv = o.pending where ") + advances + QStringLiteral(" and l.advpay = 1"));
    }

    // An ORDER BY of one select among several is kept only with a LIMIT.
    static QString Every_Row() { return QStringLiteral(" limit 18446744073709551615"); }

    db::Connection &m_conn;
    const Outstanding_Options &m_options;
    const Outstanding_Context &m_ctx;
    QString m_db;
    QString m_ledger;
    qint64 m_company = 0;
    QString m_code;
    Held_Out m_held;
};

} // namespace

Outstanding_Context Outstanding_Context::From_Session()
{
    Outstanding_Context c;
    c.owner = Workstation_Key();
    c.commonDb = Common_Db_Name;
    c.marker = Branch_Str;
    c.companyNo = Company_No;
    c.yearStartDate = Year_Start_Date;
    c.dbSuffix = Db_Suffix;
    return c;
}

Held_Scope Outstanding_Holds(const Outstanding_Options &options, const Outstanding_Context &ctx, bool advances)
{
    using K = Held_Kind;
    const bool purchases = options.partyKind == QLatin1String("P") || options.partyKind == QLatin1String("C");
    Held_Scope kinds = purchases ? Held_Scope::Of({K::Purchases, K::Reverse_Charge, K::Unregistered, K::Vouchers, K::Adjustments})
                                 : Held_Scope::Of({K::Sales, K::Vouchers, K::Adjustments});
    if (!advances)
        kinds.narrow(K::Vouchers, QStringLiteral("exists (select 1 from b_mast b where b.Autotrno = d.autotrno)"));
    // The parties as the build takes them (Turn::Marked).
    return kinds.within(QStringLiteral("select m.AutoTrNo from Master m where m.branchstr like '%") + Marker_Like(ctx.marker)
                        + QStringLiteral("%'"));
}

QString Outstanding_Database_Pattern(const Outstanding_Context &ctx)
{
    const int year = To_Date_Time(ctx.yearStartDate).date().year();
    return (QStringLiteral("_") + Like_Escape(Company_Number_Text(ctx.companyNo) + QString::number(year) + ctx.dbSuffix)).toLower();
}

void Build_Outstanding_Ledger(db::Connection &conn, const Outstanding_Options &options, const Outstanding_Context &ctx)
{
    // The copy holds this run's rows alone, and the documents read all of
    // them, each in its own order: an index would cost every row written
    // and spare no read, so the copy carries its key alone. The statement
    // that writes the rows makes it.
    Scratch_Build scratch(conn, ctx.commonDb.isEmpty() ? conn.databaseName() : ctx.commonDb,
                          QVector<Scratch_Copy>{Scratch_Copy(QStringLiteral("ledger"), {}, true)}, ctx.owner);
    // The bills, settlements and lines of every database are read by one
    // statement, without locking them, as the ledger build reads: at READ
    // COMMITTED one statement reads the books of one moment, so a receipt
    // or a bill saved, taken into Edit or deleted meanwhile is whole in the
    // rows or absent (its settlements and its line's advance together), and
    // no save waits for the build. (Set last before the transaction: it
    // holds for the next one the session starts.)
    if (conn.transactionDepth() == 0)
        conn.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED"));
    db::Transaction tx(conn);
    scratch.empty();
    db::Recordset databases = conn.execute(QStringLiteral("show databases like '") + db::Escape_Text(Outstanding_Database_Pattern(ctx))
                                           + '\'');
    QStringList names;
    for (databases.moveFirst(); !databases.eof(); databases.moveNext())
        names << databases.value(0).toString();
    std::vector<std::unique_ptr<Turn>> turns;
    QStringList selects;
    for (const QString &name : names) {
        turns.push_back(std::make_unique<Turn>(conn, options, ctx, name));
        selects << turns.back()->selects();
    }
    if (!selects.isEmpty())
        scratch.fill(QStringLiteral("ledger"), Outstanding_Columns(),
                     Key_Ordered_Lookups(QStringLiteral("split_materialized=off")) + selects.join(QStringLiteral(" union all ")));
    for (const auto &turn : turns)
        turn->finish(std::count_if(turns.begin(), turns.end(), [&](const auto &other) { return other->company() == turn->company(); })
                     == 1);
    tx.commit();
    scratch.keep();
}

int Bill_Age(const QDate &billDate, const QDate &asOn)
{
    if (!billDate.isValid() || !asOn.isValid() || asOn <= billDate)
        return 0;
    return int(billDate.daysTo(asOn));
}

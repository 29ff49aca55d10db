/*
 * Builds the depreciation and profit-transfer journals in MAST_TRA (headers) and MAST_TRM (lines),
 * and moves ledger balances by those lines. The two kinds share the helpers and differ by the kind
 * text inside their keys. Balance changes are computed from the lines stored at that moment, which
 * fixes the order: take the old journals out of the balances before deleting them, and write the
 * new ones before posting them.
 */
#include "reports/finals/yearjournals.h"

#include "core/keys.h"
#include "core/rounding.h"
#include "core/sqlhelpers.h"
#include "lookup/lookupsearch.h"
#include "records/depreciation.h"
#include "records/vouchernumbers.h"

#include <QDate>
#include <QMap>

#include <cmath>

namespace {

// Part of the stored keys: with another text, journals already written would no longer be found,
// reversed or deleted.
const QString Profit_Kind = QStringLiteral("P&L");
const QString Depreciation_Kind = QStringLiteral("DEP");

// The journals of one kind: every key that begins with the prefix. The
// keys also begin each line's key, so both tables find them by their index.
QString Of_Kind(const Final_Accounts_Context &ctx, const QString &kind)
{
    // The prefix is escaped for LIKE first and for the quoted string second, leaving the final %
    // as the only wildcard.
    return QStringLiteral("autotrno like '") + db::Escape_Text(Like_Escape(Year_Journal_Prefix(ctx.yearCode, kind)))
        + QStringLiteral("%'");
}

// The lines of one kind move their ledgers' balances: a "D" line of a
// posting adds, a "C" line subtracts; taking them out reverses the signs.
// Only the ledgers the lines name are updated (and locked).
void Change_Balances(db::Connection &conn, const Final_Accounts_Context &ctx, const QString &kind, bool post)
{
    db::Recordset lines = conn.execute(QStringLiteral("select code, crdb, amount from mast_trm where ") + Of_Kind(ctx, kind)
                                       + QStringLiteral(" and code is not null"));
    // Sums by ledger first, so a ledger named by several lines gets one net change. The CASE below
    // takes only the first matching branch and would drop the others.
    QMap<qint64, double> change;
    for (lines.moveFirst(); !lines.eof(); lines.moveNext()) {
        const QVariant amount = lines.value(2);
        const double value = amount.isValid() && !amount.isNull() ? amount.toDouble() : 0.0;
        const QString crdb = lines.text(QStringLiteral("crdb")).toUpper();
        // A credit of 500 gives -500 when posted and +500 when taken out, so the two cancel.
        const bool lowers = post ? crdb == QLatin1String("C") : crdb == QLatin1String("D");
        change[lines.value(0).toLongLong()] += lowers ? -value : value;
    }
    // Bounds the length of one statement: 1200 ledgers go out as 500, 500 and 200.
    constexpr int Batch = 500;
    for (auto it = change.cbegin(); it != change.cend();) {
        QStringList cases, ids;
        for (int n = 0; n < Batch && it != change.cend(); ++n, ++it) {
            cases << QStringLiteral(" when ") + QString::number(it.key()) + QStringLiteral(" then ") + db::Sql_Number(it.value());
            ids << QString::number(it.key());
        }
        // The CASE has no else branch, so the where list must name exactly the same ledgers; a row
        // outside it would get a Null balance.
        conn.exec(QStringLiteral("update master set cl_bal = round(coalesce(cl_bal,0) + case autotrno") + cases.join(QString())
                  + QStringLiteral(" end, 2) where autotrno in (") + ids.join(',') + ')');
    }
}

// Touches no balances, so the lines must have been taken out of them beforehand; afterwards
// nothing is left to compute the reversal from.
void Delete_Kind(db::Connection &conn, const Final_Accounts_Context &ctx, const QString &kind)
{
    conn.exec(QStringLiteral("Delete from Mast_tra where ") + Of_Kind(ctx, kind));
    conn.exec(QStringLiteral("Delete from Mast_trM where ") + Of_Kind(ctx, kind));
}

// The number of the next key of the kind, as the series' last key gives it.
qint64 Next_Key_Number(db::Connection &conn, const Final_Accounts_Context &ctx, const QString &kind)
{
    // The zero-padded numbers make text order equal number order, so the last key holds the
    // highest number. After 20DEP00007 the result is 8; with no journal of the kind it is 1.
    const QString prefix = Year_Journal_Prefix(ctx.yearCode, kind);
    const QVariant last = conn.scalar(QStringLiteral("select autotrno from mast_tra where ") + Of_Kind(ctx, kind)
                                      + QStringLiteral(" order by autotrno desc limit 1"));
    if (!last.isValid() || last.isNull())
        return 1;
    const QString rest = last.toString().mid(prefix.size());
    int n = 0;
    while (n < rest.size() && rest.at(n).isDigit())
        ++n;
    return rest.left(n).toLongLong() + 1;
}

// Pads to ten characters in all: with the five-character prefix 20DEP, number 3 becomes
// 20DEP00003.
QString Journal_Key(const Final_Accounts_Context &ctx, const QString &kind, qint64 number)
{
    const QString prefix = Year_Journal_Prefix(ctx.yearCode, kind);
    return prefix + Zero_Pad(number, 10 - prefix.size());
}

// Throws rather than return an unusable number, so no journal is written without one.
qint32 Journal_Number(db::Connection &conn)
{
    const qint32 n = Get_Trno(conn);
    if (n <= 0)
        throw db::DbError(db::ErrorKind::Other, 0,
                          QStringLiteral("The automatic journal number could not be read. Nothing has been changed."));
    return n;
}

QString Year_End(const Final_Accounts_Context &ctx)
{
    return To_Date_Time(ctx.yearEndDate).date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString Quoted(db::Connection &conn, const QString &text)
{
    return '\'' + conn.escape(text) + '\'';
}

} // namespace

QString Year_Journal_Prefix(const QString &yearCode, const QString &kind)
{
    return yearCode + kind;
}

// A ledger credited with 600 gives -600. Without a matching line the sum is Null and the result 0.
double Transfer_Posted_On(db::Connection &conn, const Final_Accounts_Context &ctx, qint64 ledger)
{
    const QVariant v = conn.scalar(QStringLiteral("select sum(if(upper(crdb) = 'D', coalesce(amount,0), -coalesce(amount,0))) from mast_trm where ")
                                   + Of_Kind(ctx, Profit_Kind) + QStringLiteral(" and code = ") + QString::number(ledger));
    return v.isValid() && !v.isNull() ? Round_Half_Even(v.toDouble(), 2) : 0.0;
}

void Account_Update_Jv(db::Connection &conn, const Final_Accounts_Context &ctx, const QString &mode)
{
    Change_Balances(conn, ctx, Profit_Kind, mode == QLatin1String("ADD"));
}

void Account_Depreciation(db::Connection &conn, const Final_Accounts_Context &ctx, const QString &mode)
{
    Change_Balances(conn, ctx, Depreciation_Kind, mode == QLatin1String("ADD"));
}

void JV_Entry_Update(db::Connection &conn, const Final_Accounts_Context &ctx, const QString &mode,
                     const Statement_Result &result)
{
    if (mode != QLatin1String("ADD")) {
        Delete_Kind(conn, ctx, Profit_Kind);
        return;
    }
    struct Capital_Line {
        qint64 ledger;
        double amount;
    };
    QVector<Capital_Line> capital;
    double total = 0;
    db::Recordset para = conn.execute(QStringLiteral("select * from para order by fd_type, autono"));
    for (para.moveFirst(); !para.eof(); para.moveNext()) {
        if (para.text(QStringLiteral("fd_type")) != QLatin1String("E"))
            continue;
        const QVariant ledger = para.value(QStringLiteral("db_acc"));
        // A partner row without a ledger has nothing to post to and also stays out of the total.
        if (!ledger.isValid() || ledger.isNull() || ledger.toLongLong() == 0)
            continue;
        const QVariant amount = para.value(QStringLiteral("amount"));
        // The sign is dropped because the D or C of the line carries the direction.
        const double share = std::fabs(amount.isValid() && !amount.isNull() ? amount.toDouble() : 0.0);
        capital << Capital_Line{ledger.toLongLong(), share};
        total += share;
    }
    // The standard "CAPITAL A/C" row names no ledger: with no partner to
    // credit, a journal would post the profit and loss ledger alone.
    if (capital.isEmpty())
        return;
    // The total comes from the partners' amounts, not from result.plAmt, so both sides agree:
    // three partners at 33.33 put 99.99 on the profit and loss ledger.
    total = Round_Half_Even(total, 2);
    const QString key = Journal_Key(ctx, Profit_Kind, Next_Key_Number(conn, ctx, Profit_Kind));
    const QString date = Quoted(conn, Year_End(ctx));
    const QString narration = Quoted(conn, result.narration.isEmpty() ? QStringLiteral("NET PROFIT B/F. FROM PROFIT & LOSS A/C")
                                                                      : result.narration);
    // A result of exactly zero counts as a profit.
    const bool profit = result.plAmt >= 0;
    conn.exec(QStringLiteral("INSERT INTO MAST_TRA (AUTOTRNO,DB_ACC,AMOUNT,ENTRY_CODE,TYPETRA,TR_DES,TR_NO,TR_DATE) VALUES (")
              + Quoted(conn, key) + ',' + QString::number(ctx.jvLedger) + ',' + db::Sql_Number(total) + QStringLiteral(",'I','MJ',")
              + narration + ',' + QString::number(Journal_Number(conn)) + ',' + date + ')');
    QStringList lines;
    auto line = [&](qint64 ledger, const char *crdb, double amount, int i) {
        lines << '(' + Quoted(conn, key) + ',' + QString::number(ctx.jvLedger) + ',' + QString::number(ledger) + ',' + date
                     + QStringLiteral(",'") + QLatin1String(crdb) + QStringLiteral("',") + db::Sql_Number(amount)
                     + QStringLiteral(",'MJ','I',") + narration + ',' + Quoted(conn, key + Zero_Pad(i, 3)) + ')';
    };
    // The partners are numbered first and the profit and loss line takes the next number: with two
    // partners it is 003.
    int i = 1;
    for (const Capital_Line &c : capital)
        line(c.ledger, profit ? "C" : "D", c.amount, i++);
    line(ctx.plLedger, profit ? "D" : "C", total, i);
    conn.exec(QStringLiteral("INSERT INTO MAST_TRM (AUTOTRNO,DB_ACC,CODE,TR_DATE,CRDB,AMOUNT,TYPETRA,ENTRY_CODE,TR_DES,MAUTO) VALUES ")
              + lines.join(','));
}

void JV_Depreciation(db::Connection &conn, const Final_Accounts_Context &ctx, const QString &mode)
{
    if (mode != QLatin1String("ADD")) {
        Delete_Kind(conn, ctx, Depreciation_Kind);
        return;
    }
    // Rows at or below 0 get no journal. The ledger order also decides the order of the keys.
    db::Recordset rows = conn.execute(Depreciation_Rows_Sql(ctx.owner)
                                      + QStringLiteral(" and DepreciationAmt > 0 order by LedgerAuto"));
    // Without rows the inserts below would have an empty Values list.
    if (rows.isEmpty())
        return;
    // Read once and counted up in the loop: the journals are inserted only after it, so asking the
    // table again would return the same number.
    qint64 number = Next_Key_Number(conn, ctx, Depreciation_Kind);
    const QString date = Quoted(conn, Year_End(ctx));
    QStringList headers, lines;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext(), ++number) {
        const QString key = Journal_Key(ctx, Depreciation_Kind, number);
        // Each asset's journal draws its own number, which goes into Tr_No of the header and into
        // both Tr_No and Mtr_No of its lines.
        const QString trNo = Quoted(conn, QString::number(Journal_Number(conn)));
        const QString narration = Quoted(conn, QStringLiteral("Depreciation On ") + rows.text(QStringLiteral("LedgerName")));
        const QString amount = db::Sql_Number(rows.value(QStringLiteral("DepreciationAmt")).toDouble());
        // The header amount is 0 here, unlike the profit transfer's, which holds the total; the
        // figures are on the lines.
        headers << QStringLiteral("( ") + Quoted(conn, key) + ',' + QString::number(ctx.jvLedger) + QStringLiteral(",0,'I','MJ',")
                       + trNo + ',' + date + ',' + narration + QStringLiteral(" )");
        // The values follow the column list of the Mast_Trm insert below, which is ordered
        // differently from the one in JV_Entry_Update; change list and values together.
        auto line = [&](const QString &ledger, const char *crdb, const char *no) {
            lines << QStringLiteral("( ") + Quoted(conn, key) + ',' + QString::number(ctx.jvLedger) + ',' + ledger + QStringLiteral(",'")
                         + QLatin1String(crdb) + QStringLiteral("',") + amount + QStringLiteral(",'I','MJ',") + trNo + ',' + trNo
                         + ',' + date + ',' + narration + ',' + Quoted(conn, key + QLatin1String(no)) + QStringLiteral(" )");
        };
        // Both lines carry the same amount, so each journal balances by itself: depreciation of
        // 1500 debits the depreciation ledger 1500 and credits the asset 1500.
        line(QString::number(ctx.depreciationLedger), "D", "001");
        line(QString::number(rows.value(QStringLiteral("LedgerAuto")).toLongLong()), "C", "002");
    }
    // One statement for all headers and one for all lines, however many assets there are.
    conn.exec(QStringLiteral("Insert Into Mast_Tra (Autotrno,DB_Acc,Amount,Entry_Code,TypeTra,Tr_No,Tr_Date,Tr_Des) Values ")
              + headers.join(','));
    conn.exec(QStringLiteral("Insert Into Mast_Trm (Autotrno,DB_Acc,Code,Crdb,Amount,Entry_Code,TypeTra,Tr_No,Mtr_No,Tr_Date,Tr_Des,Mauto) Values ")
              + lines.join(','));
}

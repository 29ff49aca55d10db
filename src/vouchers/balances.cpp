/*
 * Turns voucher postings into relative UPDATE statements on the master table, so the arithmetic
 * runs in the database and no balance read earlier is written back. Header operations go through
 * Move_Header and line operations through Move_Lines; both skip blank ledger ids and build their
 * SQL with Balance_Move_Sql. Nothing here opens or commits a transaction, so grouping header and
 * line moves is up to the caller.
 */
#include "vouchers/balances.h"

#include <cmath>

namespace {

bool Is_Ledger_Id(const QVariant &id)
{
    return id.isValid() && !id.isNull() && !id.toString().trimmed().isEmpty();
}

QString Id_Text(const QVariant &id)
{
    // Passing through a number keeps arbitrary text out of the SQL; text that isn't a number
    // becomes 0.
    return QString::number(id.toLongLong());
}

// Moves the ledger by `change` and answers its new balance; 0 for no ledger.
double Move_Header(db::Connection &conn, const QVariant &ledgerId, double change)
{
    if (!Is_Ledger_Id(ledgerId))
        return 0;
    if (conn.exec(Balance_Move_Sql(ledgerId, change)) == 0)
        return 0;
    // Read back after the update, since the new balance is computed in the database and isn't
    // known here.
    return conn.scalar(QStringLiteral("select cl_bal from master where autotrno=") + Id_Text(ledgerId)).toDouble();
}

void Move_Lines(db::Connection &conn, const QVector<Posted_Line> &lines, double creditSign)
{
    for (const Posted_Line &line : lines) {
        if (!Is_Ledger_Id(line.code))
            continue;
        // With creditSign -1, a "C" line of 100 moves its ledger by -100 and a debit line by +100;
        // creditSign 1 reverses both.
        const double sign = line.crdb == QLatin1String("C") ? creditSign : -creditSign;
        conn.exec(Balance_Move_Sql(line.code, sign * line.amount));
    }
}

} // namespace

QString Balance_Move_Sql(const QVariant &ledgerId, double change)
{
    // Sign and magnitude are written separately, so -250 gives "- 250" rather than a doubled
    // operator.
    const QString sign = std::signbit(change) ? QStringLiteral("- ") : QStringLiteral("+ ");
    return QStringLiteral("UPDATE MASTER SET CL_BAL= COALESCE(CL_BAL,0) ") + sign + db::Sql_Number(std::fabs(change))
        + QStringLiteral("  WHERE AUTOTRNO=") + Id_Text(ledgerId);
}

QVector<Posted_Line> Stored_Lines(db::Connection &conn, const QString &voucherKey)
{
    QVector<Posted_Line> out;
    // The row locks from "for update" last only as long as the surrounding transaction.
    const db::Recordset rs = conn.execute(QStringLiteral("select code, amount, crdb from mast_trm where autotrno = '")
                                          + conn.escape(voucherKey) + QStringLiteral("' order by mauto for update"));
    for (int row = 0; row < rs.recordCount(); ++row) {
        Posted_Line line;
        line.code = rs.valueAt(row, 0);
        line.amount = rs.valueAt(row, 1).toDouble();
        line.crdb = db::Recordset::toText(rs.valueAt(row, 2));
        out << line;
    }
    return out;
}

double Main_Bal_Save(db::Connection &conn, const QVariant &ledgerId, const QString &side, double amount)
{
    return Move_Header(conn, ledgerId, side == QLatin1String("ADD") ? std::fabs(amount) : -std::fabs(amount));
}

double Main_Bal_Update(db::Connection &conn, const QVariant &ledgerId, const QString &side, double amount)
{
    return Move_Header(conn, ledgerId, side == QLatin1String("ADD") ? -std::fabs(amount) : std::fabs(amount));
}

double Main_Bal_CancelUpdate(db::Connection &conn, const QVariant &ledgerId, const QString &side, double amount)
{
    return Main_Bal_Save(conn, ledgerId, side, amount);
}

double Main_Bal_Show(const db::Recordset &balances, const QVariant &ledgerId, const QString &side, double amount)
{
    if (!Is_Ledger_Id(ledgerId))
        return 0;
    // A local copy, because the search repositions the recordset and the caller's is const.
    db::Recordset rs = balances;
    if (rs.isEmpty())
        return 0;
    rs.moveFirst();
    if (!rs.find(QStringLiteral("AUTOTRNO = ") + Id_Text(ledgerId)))
        return 0;
    const QVariant stored = rs.value(QStringLiteral("cl_bal"));
    const double balance = stored.isNull() ? 0.0 : stored.toDouble();
    return side == QLatin1String("ADD") ? balance + std::fabs(amount) : balance - std::fabs(amount);
}

void Dtl_Ac_Save(db::Connection &conn, const QVector<Posted_Line> &lines)
{
    Move_Lines(conn, lines, -1);
}

void Dtl_Ac_Update(db::Connection &conn, const QVector<Posted_Line> &lines)
{
    Move_Lines(conn, lines, 1);
}

void Dtl_Ac_CancelUpdate(db::Connection &conn, const QVector<Posted_Line> &lines)
{
    Move_Lines(conn, lines, -1);
}

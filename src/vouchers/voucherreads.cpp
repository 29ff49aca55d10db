/*
 * Finds the newest voucher and reads ledgers from Master, holding the rows found so that a
 * repeated question needs no statement. Codes, ids and balances are held separately, and a ledger
 * that was not found is asked for again each time. Held rows do not follow later changes on the
 * server until Forget is called.
 */
#include "vouchers/voucherreads.h"

qint64 Newest_Voucher_Id(db::Connection &conn)
{
    // Walked back from the highest id, stopping at the first typed voucher:
    // max() with the condition reads every voucher of the year.
    const QVariant top = conn.scalar(QStringLiteral("select id from MAST_TRA where typetra is not null order by id desc limit 1"));
    return top.isNull() ? 0 : top.toLongLong();
}

db::Recordset Keyed_Ledgers::Read(const QString &sql)
{
    ++m_reads;
    return m_conn->execute(sql);
}

db::Recordset Keyed_Ledgers::By_Code(const QString &code)
{
    // Folded, so "Cash" and "CASH" share one held entry.
    const QString key = code.toCaseFolded();
    const auto held = m_codes.constFind(key);
    if (held != m_codes.constEnd())
        return *held;
    // The index finds the few rows the server counts as the same code; the
    // first of them that is the same text is the ledger meant.
    db::Recordset rs = Read(QStringLiteral("select * from Master where AC_Code = '") + m_conn->escape(code)
                            + QStringLiteral("' order by Autotrno"));
    const int column = rs.fieldIndex(QStringLiteral("AC_Code"));
    for (int row = 0; row < rs.recordCount(); ++row) {
        const QVariant stored = rs.valueAt(row, column);
        // The server's collation may match more loosely than by case, for example ignoring
        // trailing blanks; such rows are passed over.
        if (stored.isNull() || QString::compare(db::Recordset::toText(stored), code, Qt::CaseInsensitive) != 0)
            continue;
        // Positioned before it is held, so later copies also stand on the matching row.
        rs.setPosition(row);
        m_codes.insert(key, rs);
        return rs;
    }
    // Put past the last row so that eof() means not found, as Id_Of tests, even when the server
    // returned near matches.
    rs.setPosition(rs.recordCount());
    return rs;
}

db::Recordset Keyed_Ledgers::By_Id(qint64 id)
{
    const auto held = m_ids.constFind(id);
    if (held != m_ids.constEnd())
        return *held;
    db::Recordset rs = Read(QStringLiteral("select * from Master where Autotrno = ") + QString::number(id));
    if (!rs.isEmpty())
        m_ids.insert(id, rs);
    return rs;
}

QString Keyed_Ledgers::Id_Of(const QString &code)
{
    const db::Recordset rs = By_Code(code);
    return rs.eof() ? QString() : db::Recordset::toText(rs.value(QStringLiteral("autotrno")));
}

db::Recordset Keyed_Ledgers::Balance_Of(qint64 id)
{
    const auto held = m_balances.constFind(id);
    if (held != m_balances.constEnd())
        return *held;
    db::Recordset rs = Read(QStringLiteral("select autotrno,op_bal,cl_bal,CreditLimit,InEdit,HIDE_CHANGE from Master where autotrno = ")
                            + QString::number(id));
    if (!rs.isEmpty())
        m_balances.insert(id, rs);
    return rs;
}

void Keyed_Ledgers::Forget()
{
    m_codes.clear();
    m_ids.clear();
    // Minus one means not counted yet, since zero is a real count.
    m_count = -1;
    m_balances.clear();
}

int Keyed_Ledgers::Counted()
{
    // The limit stops the count early: 3 means three or more ledgers.
    if (m_count < 0)
        m_count = int(Read(QStringLiteral("select count(*) from (select 1 from Master limit 3) t")).valueAt(0, 0).toLongLong());
    return m_count;
}

#include "vouchers/settlement.h"

void Save_Voucher_Bill(db::Connection &, const QString &, const QString &, qint64, const XArray &, int,
                       const Voucher_Header &)
{
}

void Remove_BMaster_Rec(db::Connection &, const QString &)
{
}

void Bmaster_deletion(db::Connection &conn, const QStringList &storedLineKeys)
{
    for (const QString &key : storedLineKeys)
        Remove_BMaster_Rec(conn, key);
}

void Kapat_Entry_Save(db::Connection &, const QString &)
{
}

void TDS_Entry_Save(db::Connection &, const QString &)
{
}

void Kapat_Entry_Update(db::Connection &, const QString &)
{
}

void Tds_Entry_Update(db::Connection &, const QString &)
{
}

bool Amount_Change_Bmaster(db::Connection &conn, const QString &ledgerId, const QString &voucherKey, double amount,
                           double &settled)
{
    if (voucherKey.isEmpty() || ledgerId.trimmed().isEmpty())
        return false;
    const db::Recordset rs = conn.execute(QStringLiteral("select rec_amt from b_mast where autotrno = '")
                                          + conn.escape(voucherKey) + QStringLiteral("' and party = ")
                                          + QString::number(ledgerId.toLongLong()));
    if (rs.isEmpty())
        return false;
    double sum = 0;
    for (int row = 0; row < rs.recordCount(); ++row)
        sum += rs.valueAt(row, 0).toDouble();
    settled = sum;
    return sum > amount;
}

bool Party_Change_Bmaster(db::Connection &conn, const QString &ledgerId, const QString &lineKey, QString &party)
{
    const db::Recordset rs = conn.execute(QStringLiteral("select party from b_mast where trsubtrno = '")
                                          + conn.escape(lineKey) + '\'');
    if (rs.isEmpty())
        return false;
    party = db::Recordset::toText(rs.valueAt(0, 0));
    for (int row = 0; row < rs.recordCount(); ++row)
        if (db::Recordset::toText(rs.valueAt(row, 0)) == ledgerId)
            return false;
    return true;
}

#include "support/invariants.h"

#include <gtest/gtest.h>

#include <QHash>

namespace test {

namespace {

// Rows of a two-column query as key -> value text.
QHash<QString, QString> Pairs(db::Connection &conn, const QString &sql)
{
    QHash<QString, QString> out;
    const db::Recordset rs = conn.execute(sql);
    for (int row = 0; row < rs.recordCount(); ++row)
        out.insert(db::Recordset::toText(rs.valueAt(row, 0)), db::Recordset::toText(rs.valueAt(row, 1)));
    return out;
}

// A table the year may lack (an older layout, a test's own small year).
qint64 Count_If_There(db::Connection &conn, const QString &sql)
{
    try {
        return conn.scalar(sql).toLongLong();
    } catch (const db::DbError &e) {
        if (e.code() == 1146 || e.code() == 1054)
            return 0;
        throw;
    }
}

const QString Balances = QStringLiteral("select autotrno, cast(round(coalesce(cl_bal, 0), 2) as char) from Master");

} // namespace

QStringList Books_Faults(db::Connection &conn, const Posting_Rebuild_Setup &setup)
{
    QStringList faults;
    const db::Recordset bills = conn.execute(QStringLiteral(
        "select a.autotrno, a.bill_no, round(coalesce(a.rec_amt, 0), 2), round(coalesce(s.moved, 0), 2) from a_mast a"
        " left join (select bautotrno, sum(if(binary coalesce(plflag, '') = 'P', 1, -1)"
        " * (coalesce(rec_amt, 0) + coalesce(kapatamt, 0) + coalesce(tdsamt, 0))) as moved from b_mast group by bautotrno) s"
        " on s.bautotrno = a.autotrno where abs(coalesce(a.rec_amt, 0) - coalesce(s.moved, 0)) >= 0.005 order by a.autotrno"));
    for (int row = 0; row < bills.recordCount(); ++row)
        faults << QStringLiteral("bill %1 (%2) shows %3 received against %4 settled")
                      .arg(db::Recordset::toText(bills.valueAt(row, 0)), db::Recordset::toText(bills.valueAt(row, 1)),
                           db::Recordset::toText(bills.valueAt(row, 2)), db::Recordset::toText(bills.valueAt(row, 3)));

    const qint64 placeholders = Count_If_There(conn, QStringLiteral("select count(*) from mast_tra where typetra is null or typetra = ''"));
    if (placeholders > 0)
        faults << QStringLiteral("%1 placeholder(s) of new vouchers left").arg(placeholders);
    const qint64 holds = Count_If_There(conn, QStringLiteral("select count(*) from edit_holds"));
    if (holds > 0)
        faults << QStringLiteral("%1 edit hold(s) left").arg(holds);
    for (const char *table : {"mast_tra", "Inv_Mast", "Pur_Mast", "PurMast", "PurchaseEntry"}) {
        const qint64 flagged = Count_If_There(conn, QStringLiteral("select count(*) from %1 where InEdit = 1").arg(QLatin1String(table)));
        if (flagged > 0)
            faults << QStringLiteral("%1 row(s) of %2 left flagged").arg(flagged).arg(QLatin1String(table));
    }

    // What the posting rebuild makes of the books, undone afterwards.
    const QHash<QString, QString> stored = Pairs(conn, Balances);
    QHash<QString, QString> rebuilt;
    conn.begin();
    try {
        Rebuild_Postings(conn, setup);
        rebuilt = Pairs(conn, Balances);
    } catch (const std::exception &e) {
        faults << QStringLiteral("the posting rebuild failed: ") + QString::fromUtf8(e.what());
    }
    conn.rollback();
    if (!rebuilt.isEmpty())
        for (auto it = stored.constBegin(); it != stored.constEnd(); ++it)
            if (rebuilt.value(it.key()) != it.value())
                faults << QStringLiteral("ledger %1 holds %2, the rebuild makes %3").arg(it.key(), it.value(), rebuilt.value(it.key()));
    return faults;
}

QStringList Deadlocks_Shown(const QVector<Msg_Box_Call> &shown)
{
    QStringList out;
    for (const Msg_Box_Call &call : shown)
        if (call.prompt.contains(QLatin1String("Deadlock"), Qt::CaseInsensitive)
            || call.prompt.contains(QLatin1String("try restarting transaction"), Qt::CaseInsensitive)
            || call.prompt.contains(QLatin1String("Lock wait timeout"), Qt::CaseInsensitive))
            out << call.prompt;
    return out;
}

void Expect_Sound_Books(db::Connection &conn, const QVector<Msg_Box_Call> &shown, const Posting_Rebuild_Setup &setup)
{
    for (const QString &fault : Books_Faults(conn, setup))
        ADD_FAILURE() << fault.toStdString();
    for (const QString &prompt : Deadlocks_Shown(shown))
        ADD_FAILURE() << "a user was shown: " << prompt.toStdString();
}

} // namespace test

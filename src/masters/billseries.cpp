/*
 * Numbers, checks, saves, browses and deletes bill series through SQL on the caller's connection,
 * keeping no state between calls. The InEdit column ties the steps together: the placeholder
 * insert sets it, the saving UPDATE clears it, and the deletion refuses a row while it is set. The
 * placeholder and save functions hand back statement text for the caller to execute, while the
 * others query the connection and return an answer. Only the deletion opens a transaction of its
 * own.
 */
#include "masters/billseries.h"

#include "core/sqlhelpers.h"
#include "platform/numbox.h"

// The extern declaration in the header gives this constant external linkage; a const at namespace
// scope would otherwise be private to this file.
const QString Reserved_Series = QStringLiteral("XXXXXX");

namespace {

// A QVariant can be invalid or hold a typed null; both count as no value here.
bool Is_Null(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

} // namespace

qint32 Next_Series_Id(db::Connection &conn, qint32 startId)
{
    if (Is_Table_Empty(conn, QStringLiteral("BillSrno"), QStringLiteral("id")))
        return startId;
    // Gaps are not refilled: with ids 1, 2 and 5 the next is 6. On an empty table max(id) is NULL,
    // so emptiness is asked first.
    return qint32(conn.scalar(QStringLiteral("select max(id) from BillSrno")).toLongLong() + 1);
}

// Series_Save_Sql later fills this same row by its id. With id 7 and user 3 the values begin with
// 7,1,3 and end with the quoted time.
QString Series_Placeholder_Sql(qint32 id, qint32 userId, const QDateTime &now)
{
    return QStringLiteral("Insert into BillSrno (id,InEdit,AddUser,AddDatetime) values(") + QString::number(id)
        + QStringLiteral(",1,") + QString::number(userId) + QStringLiteral(",'")
        + now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral("')");
}

qint32 Series_Text_Taken(db::Connection &conn, const QString &series, qint32 exceptId)
{
    // Leaving out exceptId lets an edited series keep its own text without being reported as a
    // clash with itself.
    const QVariant id = conn.scalar(QStringLiteral("select id from billsrno where srno = '") + conn.escape(series)
                                    + QStringLiteral("' and id <> ") + QString::number(exceptId)
                                    + QStringLiteral(" order by id limit 1 for update"));
    return Is_Null(id) ? 0 : qint32(id.toLongLong());
}

bool Series_Used_In_Bills(db::Connection &conn, const QString &series)
{
    if (series == Reserved_Series)
        return true;
    // Compares as many leading characters of Billno as the series has: AB matches bill AB15, but
    // also ABC7. One row settles the answer, hence the limit.
    return !conn
                .execute(QStringLiteral("select * from Inv_Mast where mid(Billno,1,") + QString::number(series.size())
                         + QStringLiteral(") = '") + conn.escape(series) + QStringLiteral("' limit 1"))
                .isEmpty();
}

QString Ledger_Id_Of_Code(db::Connection &conn, const QString &code)
{
    if (code.trimmed().isEmpty())
        return QStringLiteral("0");
    const QString id = Get_Field_Value(QStringLiteral("Master"), conn, QStringLiteral("AC_CODE"), code, QStringLiteral("AUTOTRNO"));
    return id.isEmpty() ? QStringLiteral("0") : id;
}

QString Ledger_Code_Of_Id(db::Connection &conn, const QVariant &id)
{
    if (Is_Null(id))
        return {};
    return Get_Field_Value(QStringLiteral("Master"), conn, QStringLiteral("AUTOTRNO"), db::Recordset::toText(id),
                           QStringLiteral("AC_CODE"));
}

QString Series_Save_Sql(db::Connection &conn, bool adding, qint32 id, const Series_Entry &entry, qint32 userId,
                        const QDateTime &now)
{
    // These lookups query the ledger table although the function only returns a statement. An
    // unknown code becomes 0 just as a blank one does, so the saved row cannot tell the two apart.
    const QString account = Ledger_Id_Of_Code(conn, entry.accountCode);
    const QString party = Ledger_Id_Of_Code(conn, entry.partyCode);
    QString sql = QStringLiteral("Update BillSrno set srno = '") + conn.escape(entry.series) + QStringLiteral("',");
    if (adding) {
        sql += entry.accountCode.trimmed().isEmpty() ? QStringLiteral("ac_code =0,")
                                                     : QStringLiteral("ac_code = '") + account + QStringLiteral("',");
        sql += entry.partyCode.trimmed().isEmpty() ? QStringLiteral("p_code = 0,")
                                                   : QStringLiteral("p_code = '") + party + QStringLiteral("',");
        return sql + QStringLiteral("InEdit=0  WHERE id = ") + QString::number(id);
    }
    // Only an edit gets this far, so a new series is saved without LastNo or the EditUser stamp.
    const qint64 lastNo = qint64(Leading_Number(entry.lastNo));
    return sql + QStringLiteral("ac_code = '") + account + QStringLiteral("',") + QStringLiteral("p_code = '") + party
        + QStringLiteral("',") + QStringLiteral("InEdit=0,LastNo='") + QString::number(lastNo) + QStringLiteral("',")
        + QStringLiteral("EditUser = ") + QString::number(userId) + QStringLiteral(",EditDateTime = '")
        + now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral("' Where Id = ") + QString::number(id);
}

qint32 Series_Neighbour(db::Connection &conn, qint32 current, int direction)
{
    const bool next = direction == 3;
    const QVariant end = conn.scalar(next ? QStringLiteral("select max(id) from billsrno") : QStringLiteral("select min(id) from billsrno"));
    if (Is_Null(end))
        return 0; // nothing to move to: no walk past an empty table
    const qint32 last = qint32(end.toLongLong());
    // Answers at once when the end is the only possible result. With ids 1, 4 and 9, previous from
    // 2 gives 1, as 2 - 1 <= 1; previous from 9 goes on to the query below, which gives 4.
    if (next ? last <= current : current - 1 <= last)
        return last;
    const QVariant step = conn.scalar(next ? QStringLiteral("select min(id) from billsrno where id > ") + QString::number(current)
                                           : QStringLiteral("select max(id) from billsrno where id < ") + QString::number(current));
    // Rows may have gone between the two queries; the end read first is then the answer.
    return Is_Null(step) ? last : qint32(step.toLongLong());
}

Series_Delete_Result Delete_Series(db::Connection &conn, qint32 id)
{
    const QString key = QString::number(id);
    db::Transaction tx(conn);
    // The lock holds the row from the check of its flag to the delete, so no other session can set
    // InEdit in between.
    const db::Recordset rs = conn.execute(QStringLiteral("select srno, InEdit from billsrno where id = ") + key + QStringLiteral(" for update"));
    if (rs.isEmpty())
        return Series_Delete_Result::Gone;
    if (db::Recordset::toText(rs.valueAt(0, 0)) == Reserved_Series)
        return Series_Delete_Result::Reserved;
    // A NULL flag counts as not held. A placeholder that was never saved is refused here, since it
    // is born with InEdit 1.
    if (!Is_Null(rs.valueAt(0, 1)) && rs.valueAt(0, 1).toLongLong() != 0)
        return Series_Delete_Result::Being_Edited;
    conn.exec(QStringLiteral("delete from billsrno where id = ") + key);
    tx.commit();
    return Series_Delete_Result::Deleted;
}

/*
 * Builds and runs the statements that insert, change and delete documast rows and refresh their
 * copied ledger codes. Saving and deleting each open their own transaction, look for vouchers
 * under the code and write only after that, so a refusal returns before anything has been changed.
 * Texts are escaped before they go between quotes.
 */
#include "vouchers/doctypes.h"

namespace {

QString Quoted(db::Connection &conn, const QString &text)
{
    return QLatin1Char('\'') + conn.escape(text) + QLatin1Char('\'');
}

} // namespace

QString Document_Stamp(const QDateTime &at)
{
    // In a Qt pattern MM is the month and mm the minutes. Without an am/pm mark hh runs to 23, so
    // five past three in the afternoon is written 15:05:00.
    return at.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
}

// The values are joined in the order of the column list, so a new column needs its value at the
// same place.
QString Document_Insert_Sql(db::Connection &conn, const Document_Type &doc, qint64 ledgerId, qint32 userId,
                            const QDateTime &at)
{
    return QStringLiteral("Insert into documast (CODE, Name, Ac_Code, Autotrno, AddUser, AddDateTime) values ")
        + QStringLiteral("('") + conn.escape(doc.code) + QStringLiteral("',")
        + QStringLiteral("'") + conn.escape(doc.name) + QStringLiteral("',")
        + QStringLiteral("'") + conn.escape(doc.acCode) + QStringLiteral("',")
        + QStringLiteral("'") + QString::number(ledgerId) + QStringLiteral("',")
        + QString::number(userId)
        + QStringLiteral(",'") + Document_Stamp(at) + QStringLiteral("')");
}

// The row is found by its old code while the new one is being set, so a rename takes a single
// statement. AddUser and AddDateTime are not named and keep what the insert wrote.
QString Document_Update_Sql(db::Connection &conn, const Document_Type &doc, qint64 ledgerId, qint32 userId,
                            const QDateTime &at, const QString &oldCode)
{
    return QStringLiteral("update documast set code = '") + conn.escape(doc.code) + QStringLiteral("', ")
        + QStringLiteral("name = '") + conn.escape(doc.name) + QStringLiteral("', ")
        + QStringLiteral("ac_code = '") + conn.escape(doc.acCode) + QStringLiteral("', ")
        + QStringLiteral("AutoTrNo = '") + QString::number(ledgerId) + QStringLiteral("',")
        + QStringLiteral("EditUser = ") + QString::number(userId) + QStringLiteral(",")
        + QStringLiteral("EditDateTime = '") + Document_Stamp(at) + QStringLiteral("'")
        + QStringLiteral(" where Code = '") + conn.escape(oldCode) + QStringLiteral("'");
}

bool Document_Code_In_Use(db::Connection &conn, const QString &code)
{
    return !conn.execute(QStringLiteral("select * from mast_tra where fd_type = ") + Quoted(conn, code)).isEmpty();
}

void Doc_update(db::Connection &conn)
{
    db::Transaction tx(conn);
    // The null-safe <=> matters: with a plain inequality a null Ac_Code would compare as null and
    // the row would never be filled. Rows already in step are left alone.
    conn.exec(QStringLiteral("update documast as d, master as m set d.Ac_Code = m.AC_CODE "
                             "where d.Autotrno = m.AUTOTRNO and not (d.Ac_Code <=> m.AC_CODE)"));
    tx.commit();
}

Document_Write Save_Document(db::Connection &conn, const QString &mode, const Document_Type &doc, qint64 ledgerId,
                             const QString &oldCode, qint32 userId, const QDateTime &at)
{
    db::Transaction tx(conn);
    if (mode == QLatin1String("ADD")) {
        conn.exec(Document_Insert_Sql(conn, doc, ledgerId, userId, at));
    } else {
        // The code box was open because no voucher used the code when Edit
        // was pressed; one saved since then keeps the code as it is.
        const bool renamed = doc.code.trimmed().compare(oldCode.trimmed(), Qt::CaseInsensitive) != 0;
        // Case and outer blanks do not make a rename: "ab" saved as "AB" is written even while
        // vouchers use it, whereas "ab" to "ac" is refused then.
        if (renamed && Document_Code_In_Use(conn, oldCode))
            return Document_Write::Code_In_Use;
        conn.exec(Document_Update_Sql(conn, doc, ledgerId, userId, at, oldCode));
    }
    tx.commit();
    return Document_Write::Done;
}

// The ledger is compared with <=> because an ordinary equals sign never matches a null id. Done is
// also returned when no row matched, as the number of deleted rows is not looked at.
Document_Write Delete_Document(db::Connection &conn, const QString &code, const QVariant &ledgerId)
{
    db::Transaction tx(conn);
    if (Document_Code_In_Use(conn, code))
        return Document_Write::Code_In_Use;
    // documast has no key of its own: the shown row is the one of this code
    // and ledger, and only one of them goes.
    conn.exec(QStringLiteral("delete from documast where CODE = ") + Quoted(conn, code)
              + QStringLiteral(" and Autotrno <=> ") + db::Sql_Literal(&conn, ledgerId) + QStringLiteral(" limit 1"));
    tx.commit();
    return Document_Write::Done;
}

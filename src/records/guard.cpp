/*
 * Asks the database whether a value is still in use. Check_Delete_Allowed takes the tables and
 * columns to search from the catalogue and stops at the first one holding the key, while
 * Chk_Value_Absent looks in the one table its caller names. Both only read and take no lock, so
 * the answer describes the moment of the query.
 */
#include "records/guard.h"

#include "platform/msgbox.h"

bool Check_Delete_Allowed(const QString &mainTable, db::Connection &conn, const QVariant &key)
{
    // A record without a key cannot be referred to, so no table is searched.
    if (mainTable.isEmpty() || !key.isValid() || key.isNull())
        return true;
    const QString keyText = db::Recordset::toText(key);
    if (keyText.isEmpty())
        return true;
    db::Recordset children = conn.execute(QStringLiteral("Select TABLENAME,AUTOFIELD from AUTONOSUB WHERE MAINTABLE = '")
                                          + conn.escape(mainTable.toUpper()) + '\'');
    for (children.moveFirst(); !children.eof(); children.moveNext()) {
        const QString table = children.text(QStringLiteral("TABLENAME"));
        const QString column = children.text(QStringLiteral("AUTOFIELD"));
        db::Recordset uses = conn.execute(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + table
                                          + QStringLiteral(" WHERE ") + column + QStringLiteral(" = '")
                                          + conn.escape(keyText.toUpper()) + '\'');
        if (!uses.isEmpty()) {
            Msg_Box(QStringLiteral("You Can Not Delete This Record . This Record Have Further Entry "), vbCritical,
                    QStringLiteral("No Delete "));
            return false;
        }
    }
    return true;
}

bool Chk_Value_Absent(const QString &table, const QString &column, const QString &value,
                      const QString &condition, db::Connection &conn)
{
    QString sql = QStringLiteral("select ") + column + QStringLiteral(" from ") + table + QStringLiteral(" Where ")
                  + column + QStringLiteral(" = '") + conn.escape(value) + '\'';
    // The condition must bring its own joining word: "and Autotrno <> 5" leaves record 5 out of
    // the search.
    if (!condition.isEmpty())
        sql += ' ' + condition;
    return conn.execute(sql).isEmpty();
}

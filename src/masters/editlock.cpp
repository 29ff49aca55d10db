#include "masters/editlock.h"

bool Take_Row_Edit_Lock(db::Connection &conn, const QString &table, qint64 id)
{
    const QString key = QString::number(id);
    if (conn.exec(QStringLiteral("Update ") + table + QStringLiteral(" set InEdit = 1 where autotrno =") + key
                  + QStringLiteral(" and (InEdit = 0 or InEdit is null)"))
        > 0)
        return true;
    return conn.scalar(QStringLiteral("Select count(*) from ") + table + QStringLiteral(" where autotrno =") + key).toLongLong() == 0;
}

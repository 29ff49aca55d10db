/*
 * Reads and sets the InEdit mark of one header row, both on Year_Conn, so each step falls inside
 * the transaction the caller has open there.
 */
#include "documents/editflag.h"

#include "core/session.h"

Edit_Flag Read_Edit_Flag(const QString &table, qint32 id)
{
    const db::Recordset rs = Year_Conn.execute(QStringLiteral("Select InEdit from ") + table + QStringLiteral(" where Autotrno=")
                                               + QString::number(id) + QStringLiteral(" for update"));
    if (rs.isEmpty())
        return Edit_Flag::Missing;
    const QVariant flag = rs.valueAt(0, 0);
    // A NULL InEdit reads as Free, the same as 0; any other number is Held.
    return flag.isValid() && !flag.isNull() && flag.toLongLong() != 0 ? Edit_Flag::Held : Edit_Flag::Free;
}

void Set_Edit_Flag(const QString &table, qint32 id, bool on)
{
    Year_Conn.exec(QStringLiteral("Update ") + table + QStringLiteral(" set InEdit = ") + (on ? QStringLiteral("1") : QStringLiteral("0"))
                   + QStringLiteral(" where Autotrno =") + QString::number(id));
}

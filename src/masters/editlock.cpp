/*
 * Controls who may edit or delete a row through its InEdit column, which lives in the database and
 * so is seen by other connections. An edit starts in Begin_Row_Edit, which goes through
 * Take_Row_Edit_Lock to Take_Row_Edit_Flag, and ends with Release_Row_Edit. A delete asks
 * Row_Held_For_Edit inside its own transaction instead of taking the flag.
 */
#include "masters/editlock.h"

#include "platform/msgbox.h"

#include <QApplication>

Row_Edit_Flag Take_Row_Edit_Flag(db::Connection &conn, const QString &table, qint64 id)
{
    const QString key = QString::number(id);
    // The test and the write are one statement, so of two callers arriving together only one sees
    // a changed row count above 0. A null InEdit counts as free.
    if (conn.exec(QStringLiteral("Update ") + table + QStringLiteral(" set InEdit = 1 where autotrno =") + key
                  + QStringLiteral(" and (InEdit = 0 or InEdit is null)"))
        > 0)
        return Row_Edit_Flag::Taken;
    // No changed row means either a held flag or no such row. The count tells them apart: 0 gives
    // Missing, 1 gives Held.
    return conn.scalar(QStringLiteral("Select count(*) from ") + table + QStringLiteral(" where autotrno =") + key).toLongLong() == 0
        ? Row_Edit_Flag::Missing
        : Row_Edit_Flag::Held;
}

bool Take_Row_Edit_Lock(db::Connection &conn, const QString &table, qint64 id)
{
    return Take_Row_Edit_Flag(conn, table, id) != Row_Edit_Flag::Held;
}

bool Begin_Row_Edit(db::Connection &conn, const QString &table, qint64 id, const QString &busyTitle)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool free = false;
    try {
        free = Take_Row_Edit_Lock(conn, table, id);
    } catch (const db::DbError &e) {
        // Override cursors stack, so this path needs its own restore, and it comes before the box
        // so that the user does not answer it under the wait cursor.
        QApplication::restoreOverrideCursor();
        Msg_Box(QString::fromUtf8(e.what()), vbOKOnly, QString());
        return false;
    }
    QApplication::restoreOverrideCursor();
    if (!free)
        Show_Row_In_Use(busyTitle);
    return free;
}

bool Row_Held_For_Edit(db::Connection &conn, const QString &table, qint64 id)
{
    const db::Recordset rs = conn.execute(QStringLiteral("Select * from ") + table + QStringLiteral(" where autotrno =")
                                          + QString::number(id) + QStringLiteral(" for update"));
    if (rs.isEmpty() || !rs.hasField(QStringLiteral("InEdit")))
        return false;
    return rs.value(QStringLiteral("InEdit")).toLongLong() != 0;
}

bool Release_Row_Edit(db::Connection &conn, const QString &table, qint64 id)
{
    return Exec_Showing_Error(conn, QStringLiteral("Update ") + table + QStringLiteral("  set InEdit = 0 where autotrno =")
                                        + QString::number(id));
}

Row_Delete Delete_Row_Not_Held(db::Connection &conn, const QString &table, qint64 id, const std::function<bool()> &inUse)
{
    db::Transaction tx(conn);
    // The row lock belongs to tx, so the order matters: flag first, then inUse, then the delete.
    // Both refusals return before the commit.
    if (Row_Held_For_Edit(conn, table, id))
        return Row_Delete::Held;
    if (inUse && inUse())
        return Row_Delete::In_Use;
    conn.exec(QStringLiteral("Delete from ") + table + QStringLiteral("  where autotrno = ") + QString::number(id));
    tx.commit();
    return Row_Delete::Deleted;
}

qint32 Newest_Row_Id(db::Connection &conn, const QString &table, const QString &filter)
{
    const QVariant top = conn.scalar(QStringLiteral("select max(Autotrno) from ") + table + filter);
    // max() over no rows yields null, which becomes 0 here.
    return (!top.isValid() || top.isNull()) ? 0 : qint32(top.toLongLong());
}

void Show_Row_In_Use(const QString &title, const QString &holder)
{
    Msg_Box(QStringLiteral("Another User Exists In Same Record... ") + '\r' + (holder.isEmpty() ? QString() : holder + '\r')
                + QStringLiteral("        Please Try After Some Time..."),
            vbInformation, title);
}

QString Save_Failed_Message()
{
    return QStringLiteral("Cannot Save Record !!! ") + QStringLiteral("\r\n") + QStringLiteral(" Some serious Error occured !!! ");
}

bool Exec_Showing_Error(db::Connection &conn, const QString &statement)
{
    try {
        conn.exec(statement);
    } catch (const db::DbError &e) {
        Msg_Box(QString::fromUtf8(e.what()), vbCritical, QString());
        return false;
    }
    return true;
}

#include "vouchers/placeholder.h"

#include "core/action.h"
#include "core/editholds.h"
#include "core/settings.h"
#include "vouchers/billadjust.h"
#include "vouchers/settlement.h"

#include <QSet>

namespace {

QString Id(qint64 id)
{
    return QString::number(id);
}

// The server lock that marks a placeholder as being filled in; named after
// the database and the row.
QString Placeholder_Lock(const QString &idExpression)
{
    return QStringLiteral("CONCAT('velmora_ph_', LEFT(MD5(DATABASE()), 16), '_', ") + idExpression + ')';
}

QString Quoted(db::Connection &conn, const QString &text)
{
    return '\'' + conn.escape(text) + '\'';
}

const QString Unsaved_Row = QStringLiteral("(typetra is null or typetra = '')");

// Whether the placeholder's lock is this workstation's: held by this
// session, taken back now, or still held by the session this connection
// lost, which the server has not seen end (a cable pulled, a network cut
// on this side only). That session runs nothing more; while it lives no
// clean-up takes the row, and once it ends the lock is taken back here.
bool Place_Lock_Ours(db::Connection &conn, const QString &name)
{
    if (!conn.lostLocks().contains(name))
        return conn.holdsLock(name);
    if (conn.holdLock(name))
        return true;
    const QVariant holder = conn.scalar(QStringLiteral("SELECT IS_USED_LOCK(") + Quoted(conn, name) + ')');
    return !holder.isNull() && conn.isLostSession(holder.toULongLong());
}

// The keyed placeholder's lines: the adjustments its workstation had open
// put back first (opening took their settlements out of the bills), then
// every settlement the lines made taken out and removed.
void Remove_Placeholder_Settlements(db::Connection &conn, const QString &voucherKey)
{
    const db::Recordset held = conn.execute(
        QStringLiteral("select id, line_key from edit_holds where doc_table = ") + Quoted(conn, Adjustment_Hold_Table)
        + QStringLiteral(" and LEFT(line_key, ") + QString::number(voucherKey.size()) + QStringLiteral(") = ")
        + Quoted(conn, voucherKey) + QStringLiteral(" for update"));
    for (int row = 0; row < held.recordCount(); ++row) {
        conn.exec(QStringLiteral("delete from edit_holds where id = ") + db::Recordset::toText(held.valueAt(row, 0)));
        Put_Back_Opened_Adjustment(conn, db::Recordset::toText(held.valueAt(row, 1)));
    }
    QStringList lineKeys;
    for (const Settlement &s : Voucher_Settlements(conn, voucherKey))
        if (!lineKeys.contains(s.lineKey))
            lineKeys << s.lineKey;
    for (const QString &lineKey : lineKeys)
        Remove_BMaster_Rec(conn, lineKey);
}

} // namespace

qint64 Insert_Placeholder(db::Connection &conn)
{
    qint64 id = 0;
    QString locked; // the lock of an attempt the server gave up
    try {
        Run_Action(conn, [&] {
            if (!locked.isEmpty()) {
                conn.releaseLock(locked);
                locked.clear();
            }
            id = 0;
            const QVariant top = conn.scalar(QStringLiteral("select max(id) from mast_tra"));
            bool inserted = false;
            // A first id of 0 (or less) in the settings leaves the id to the
            // server, which gives 0 the next auto-increment value anyway.
            if (top.isNull() && Start_Id > 0) {
                try {
                    conn.exec(QStringLiteral("Insert into mast_tra (id,InEdit) values(") + Id(Start_Id) + QStringLiteral(",1)"));
                    id = Start_Id;
                    inserted = true;
                } catch (const db::DbError &e) {
                    // Another workstation took the first id a moment before.
                    if (e.code() != 1062)
                        throw;
                }
            } else if (!top.isNull()) {
                Start_Id = qint32(top.toLongLong() + 1);
            }
            if (!inserted) {
                conn.exec(QStringLiteral("Insert into mast_tra (id,InEdit) values(null,1)"));
                id = conn.lastInsertId();
            }
            // Taken while the row is still this transaction's own: another
            // workstation's clean-up never sees the row unlocked. Kept by the
            // connection, so a session lost and opened again takes it back.
            const QString name = Placeholder_Lock_Name(conn, id);
            if (!conn.holdLock(name))
                throw db::DbError(db::ErrorKind::Other, 0,
                                  QStringLiteral("The new voucher's place is held by another workstation. Please try again."));
            locked = name;
        });
    } catch (...) {
        // The answer to the commit lost: the row may be in the books all the
        // same, and the lock its session took is taken back with a new one.
        // Found there, it is this workstation's place: given up, it would
        // stand beside the next one with nobody holding it.
        if (!locked.isEmpty() && conn.commitUnanswered()) {
            try {
                if (Placeholder_Still_Held(conn, id))
                    return id;
            } catch (const db::DbError &) {
                // The server cannot be asked now: the clean-up takes a row left.
            }
        }
        if (!locked.isEmpty()) {
            try {
                conn.releaseLock(locked);
            } catch (const db::DbError &) {
                // Gone with the session.
            }
        }
        throw;
    }
    return id;
}

QString Placeholder_Lock_Name(db::Connection &conn, qint64 id)
{
    return conn.scalar(QStringLiteral("select ") + Placeholder_Lock(Id(id))).toString();
}

void Release_Placeholder(db::Connection &conn, qint64 id)
{
    conn.releaseLock(Placeholder_Lock_Name(conn, id));
}

bool Placeholder_Still_Held(db::Connection &conn, qint64 id)
{
    // Its edit flag is not asked: the lock alone tells a place being keyed,
    // to the clean-up as here.
    if (!Place_Lock_Ours(conn, Placeholder_Lock_Name(conn, id)))
        return false;
    return conn.scalar(QStringLiteral("select count(*) from mast_tra where id = ") + Id(id) + QStringLiteral(" and ") + Unsaved_Row)
               .toInt()
        == 1;
}

QVector<qint64> Abandoned_Placeholders(db::Connection &conn)
{
    QVector<qint64> out;
    const db::Recordset rs = conn.execute(QStringLiteral("select id from mast_tra where ") + Unsaved_Row
                                          + QStringLiteral(" and IS_USED_LOCK(") + Placeholder_Lock(QStringLiteral("id"))
                                          + QStringLiteral(") IS NULL order by id"));
    for (int row = 0; row < rs.recordCount(); ++row)
        out << rs.valueAt(row, 0).toLongLong();
    return out;
}

int Remove_Abandoned_Placeholders(db::Connection &conn)
{
    int removed = 0;
    for (const qint64 id : Abandoned_Placeholders(conn))
        if (Remove_Abandoned_Placeholder(conn, id))
            ++removed;
    return removed;
}

bool Remove_Abandoned_Placeholder(db::Connection &conn, qint64 id)
{
    // Holding the row's lock while removing it: its session, opened
    // again meanwhile, cannot take it back and is told its voucher is lost.
    const QString name = Placeholder_Lock_Name(conn, id);
    if (conn.scalar(QStringLiteral("SELECT GET_LOCK(") + Quoted(conn, name) + QStringLiteral(", 0)")).toInt() != 1)
        return false;
    bool gone = false;
    try {
        Run_Action(conn, [&] {
            gone = false;
            const db::Recordset row = conn.execute(QStringLiteral("select autotrno from mast_tra where id = ") + Id(id)
                                                   + QStringLiteral(" and ") + Unsaved_Row + QStringLiteral(" for update"));
            if (row.isEmpty())
                return;
            const QString key = db::Recordset::toText(row.valueAt(0, 0));
            if (!key.isEmpty())
                Remove_Placeholder_Settlements(conn, key);
            conn.exec(QStringLiteral("delete from mast_tra where id = ") + Id(id));
            gone = true;
        });
    } catch (...) {
        conn.scalar(QStringLiteral("SELECT RELEASE_LOCK(") + Quoted(conn, name) + ')');
        throw;
    }
    conn.scalar(QStringLiteral("SELECT RELEASE_LOCK(") + Quoted(conn, name) + ')');
    return gone;
}

QString Placeholder_In_Use(const QString &idExpression)
{
    return QStringLiteral("IS_USED_LOCK(") + Placeholder_Lock(idExpression) + QStringLiteral(") IS NOT NULL");
}

QString Placeholder_Being_Keyed(const QString &alias)
{
    const QString p = alias.isEmpty() ? QString() : alias + '.';
    return QStringLiteral("((%1typetra is null or %1typetra = '') and %2)").arg(p, Placeholder_In_Use(p + QStringLiteral("id")));
}

void Write_Voucher_Key(db::Connection &conn, qint64 id, const QString &key)
{
    Run_Action(conn, [&] {
        conn.exec(QStringLiteral("update mast_tra set autotrno=") + Quoted(conn, key) + QStringLiteral(" where id=") + Id(id));
    });
}

void Remove_Own_Placeholder(db::Connection &conn, qint64 id)
{
    // Only while the placeholder is still this session's: one removed while
    // the connection was lost may have given its id to another
    // workstation's new voucher since.
    const QString name = Placeholder_Lock_Name(conn, id);
    const QVariant holder = conn.scalar(QStringLiteral("SELECT IS_USED_LOCK(") + Quoted(conn, name) + ')');
    if (!holder.isNull() && !Place_Lock_Ours(conn, name))
        return;
    conn.exec(QStringLiteral("delete from mast_tra where id = ") + Id(id));
}

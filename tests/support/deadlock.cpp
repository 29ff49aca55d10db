/*
 * Stages on one server what several workstations do to each other: deadlocks, killed sessions and
 * a second session acting as the program's own. Deadlock_During runs the action on the calling
 * thread while a second thread watches the process list and closes the circle. Its two helper
 * connections are used by one thread at a time, which the join guarantees.
 */
#include "support/deadlock.h"

#include "support/testdb.h"

#include "core/session.h"
#include "core/sessions.h"

#include <QElapsedTimer>
#include <QStringList>

#include <exception>
#include <thread>

namespace test {

namespace {

qint64 Deadlocks_So_Far(db::Connection &conn)
{
    const db::Recordset rs = conn.execute(QStringLiteral("SHOW GLOBAL STATUS LIKE 'Innodb_deadlocks'"));
    return rs.isEmpty() ? 0 : db::Recordset::toText(rs.valueAt(0, 1)).toLongLong();
}

} // namespace

bool Deadlock_During(db::Connection &victim, const QString &heldSql, const QString &wantedSql,
                     const std::function<void()> &action)
{
    // Read beforehand, because the victim's connection is busy once the action runs.
    const QString victimId = victim.scalar(QStringLiteral("SELECT CONNECTION_ID()")).toString();
    db::Connection other, watcher;
    other.open(Server_Params(victim.databaseName()));
    watcher.open(Server_Params(victim.databaseName()));
    // Created before the transaction begins, since CREATE TABLE commits an open one in MySQL and
    // would let the held rows go.
    other.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS deadlock_ballast (n INT) ENGINE=InnoDB"));
    const qint64 before = Deadlocks_So_Far(watcher);

    Begin_Elsewhere(other);
    QStringList rows;
    for (int n = 0; n < 400; ++n)
        rows << QStringLiteral("(%1)").arg(n);
    // InnoDB prefers to roll back the transaction that changed fewer rows, so 400 inserts protect
    // this side.
    other.exec(QStringLiteral("INSERT INTO deadlock_ballast (n) VALUES ") + rows.join(','));
    other.execute(heldSql);

    bool met = false;
    std::thread meet([&] {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 20000) {
            // In these small books a statement still running after a few
            // hundred milliseconds is waiting for a row.
            const bool waiting = watcher
                                     .scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = ")
                                             + victimId + QStringLiteral(" AND COMMAND = 'Query' AND TIME_MS > 300"))
                                     .toInt()
                > 0;
            if (waiting) {
                try {
                    other.execute(wantedSql);
                    met = true;
                } catch (const db::DbError &) {
                    // The server gave this side up after all.
                }
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Also reached after 20 seconds without a wait; it frees the held rows so that the action
        // can go on.
        other.rollback();
    });
    action();
    // The thread must be done before the watcher is used here, and its rollback before the table
    // is dropped.
    meet.join();
    other.exec(QStringLiteral("DROP TABLE IF EXISTS deadlock_ballast"));
    return met && Deadlocks_So_Far(watcher) > before;
}

void Begin_Elsewhere(db::Connection &conn)
{
    // An exception leaving a std::thread would end the program, so it is carried across the join.
    std::exception_ptr failure;
    std::thread([&] {
        try {
            conn.begin();
        } catch (...) {
            failure = std::current_exception();
        }
    }).join();
    if (failure)
        std::rethrow_exception(failure);
}

void Kill_Session(db::Connection &killer, qint64 connectionId)
{
    killer.exec(QStringLiteral("KILL CONNECTION %1").arg(connectionId));
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 5000
           && killer.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = %1").arg(connectionId))
                      .toInt()
               > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

void As_Other_Session(db::Connection &session, const std::function<void()> &steps)
{
    // Released before the swap, while Year_Conn is still the session holding it.
    Year_Conn.releaseLock(Workstation_Lock_Name(Workstation_Key()));
    Year_Conn.swap(session);
    try {
        steps();
    } catch (...) {
        Year_Conn.swap(session);
        throw;
    }
    Year_Conn.swap(session);
}

} // namespace test

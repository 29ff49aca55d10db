#include "core/action.h"

#include <QRandomGenerator>
#include <QThread>

#include <exception>

bool Is_Lock_Conflict(const db::DbError &error)
{
    return db::Is_Deadlock_Code(error.code()) || error.code() == 1205;
}

namespace {

// What the user is told when the attempts run out on lock conflicts.
QString Busy_Entries_Message()
{
    return QStringLiteral("Other workstations were changing the same entries at the same moment, and this step could not "
                          "be finished after several tries. Nothing of it was stored: please try again.");
}

} // namespace

void Run_Action(db::Connection &conn, const std::function<void()> &steps, int attempts)
{
    const bool outermost = conn.transactionDepth() == 0;
    for (int attempt = 1;; ++attempt) {
        // A step may meet the deadlock and report it as a failure of its
        // own; the connection still knows the server gave the work up.
        bool conflict = false;
        unsigned code = db::Deadlock_Code;
        std::exception_ptr failure;
        try {
            db::Transaction tx(conn);
            try {
                steps();
            } catch (...) {
                conflict = conn.transactionDeadlocked();
                throw;
            }
            tx.commit();
            return;
        } catch (const db::DbError &e) {
            conflict = conflict || Is_Lock_Conflict(e);
            if (Is_Lock_Conflict(e))
                code = e.code();
            failure = std::current_exception();
        } catch (...) {
            failure = std::current_exception();
        }
        if (!outermost || !conflict)
            std::rethrow_exception(failure);
        // The server's words about its deadlock mean nothing to a clerk.
        if (attempt >= attempts)
            throw db::DbError(db::ErrorKind::Refused, code, Busy_Entries_Message());
        // Workstations that met in a deadlock start again at different
        // moments, so they do not meet the same way twice.
        QThread::msleep(QRandomGenerator::global()->bounded(10, 40) * attempt);
    }
}

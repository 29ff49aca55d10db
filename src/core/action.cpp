#include "core/action.h"

#include <QRandomGenerator>
#include <QThread>

#include <exception>

bool Is_Lock_Conflict(const db::DbError &error)
{
    return db::Is_Deadlock_Code(error.code()) || error.code() == 1205;
}

void Run_Action(db::Connection &conn, const std::function<void()> &steps, int attempts)
{
    const bool outermost = conn.transactionDepth() == 0;
    for (int attempt = 1;; ++attempt) {
        // A step may meet the deadlock and report it as a failure of its
        // own; the connection still knows the server gave the work up.
        bool conflict = false;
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
            failure = std::current_exception();
        } catch (...) {
            failure = std::current_exception();
        }
        if (!outermost || !conflict || attempt >= attempts)
            std::rethrow_exception(failure);
        // Workstations that met in a deadlock start again at different
        // moments, so they do not meet the same way twice.
        QThread::msleep(QRandomGenerator::global()->bounded(10, 40) * attempt);
    }
}

#include "vouchers/action.h"

#include <QRandomGenerator>
#include <QThread>

bool Is_Lock_Conflict(const db::DbError &error)
{
    return error.code() == 1213 || error.code() == 1205;
}

void Run_Action(db::Connection &conn, const std::function<void()> &steps, int attempts)
{
    const bool outermost = conn.transactionDepth() == 0;
    for (int attempt = 1;; ++attempt) {
        try {
            db::Transaction tx(conn);
            steps();
            tx.commit();
            return;
        } catch (const db::DbError &e) {
            if (!outermost || !Is_Lock_Conflict(e) || attempt >= attempts)
                throw;
        }
        // Workstations that met in a deadlock start again at different
        // moments, so they do not meet the same way twice.
        QThread::msleep(QRandomGenerator::global()->bounded(10, 40) * attempt);
    }
}

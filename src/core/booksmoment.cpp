#include "core/booksmoment.h"

namespace {

// A server logging statements cannot log an insert that read committed
// rows without locking them; there a fill keeps its locks (the program
// refuses such a server for the books, but a test's may be one).
bool May_Read_Committed(db::Connection &conn)
{
    const db::Recordset rs = conn.execute(QStringLiteral("select @@log_bin, @@binlog_format"));
    return rs.valueAt(0, 0).toInt() == 0
        || db::Recordset::toText(rs.valueAt(0, 1)).compare(QLatin1String("STATEMENT"), Qt::CaseInsensitive) != 0;
}

} // namespace

db::Connection &Books_Fill_Transaction::Read_Committed(db::Connection &conn)
{
    if (conn.transactionDepth() == 0 && May_Read_Committed(conn))
        conn.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED")); // the next transaction only
    return conn;
}

Books_Fill_Transaction::Books_Fill_Transaction(db::Connection &conn) : m_tx(Read_Committed(conn)) {}

Books_Snapshot::Books_Snapshot(db::Connection &conn) : m_conn(conn)
{
    if (conn.transactionDepth() == 0)
        conn.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ")); // whatever the session's own
    conn.begin();
}

Books_Snapshot::~Books_Snapshot()
{
    // It wrote nothing: a commit ends it without undoing what a transaction
    // it joined did, where a rollback would undo all of it.
    try {
        m_conn.commit();
    } catch (const db::DbError &) {
        try {
            m_conn.rollback();
        } catch (const db::DbError &) {
        }
    }
}

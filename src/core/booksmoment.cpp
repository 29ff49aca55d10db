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

Books_Snapshot::Books_Snapshot(db::Connection &conn) : m_conn(conn), m_began(conn.transactionDepth() == 0)
{
    if (m_began)
        conn.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ")); // whatever the session's own
    conn.begin();
}

void Books_Snapshot::commit()
{
    m_done = true;
    m_conn.commit();
}

Books_Snapshot::~Books_Snapshot()
{
    if (m_done)
        return;
    // A rollback inside a transaction it joined would undo all of that one.
    try {
        if (m_began)
            m_conn.rollback();
        else
            m_conn.commit();
    } catch (const db::DbError &) {
    }
}

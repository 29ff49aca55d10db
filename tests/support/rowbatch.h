#pragma once
// Rows of one table gathered into multi-row INSERTs, as the generated years
// write their books.

#include "platform/db.h"

#include <QString>
#include <QStringList>

#include <exception>

namespace test {

class Row_Batch {
public:
    // head: "INSERT INTO table (columns) VALUES "; a statement goes every
    // `size` rows, the rest at flush() or when the batch ends normally.
    Row_Batch(db::Connection &conn, QString head, int size = 1000) : m_conn(conn), m_head(std::move(head)), m_size(size) {}
    Row_Batch(const Row_Batch &) = delete;
    Row_Batch &operator=(const Row_Batch &) = delete;
    ~Row_Batch() noexcept(false)
    {
        if (!std::uncaught_exceptions())
            flush();
    }

    // One row's values, without the parentheses.
    void add(const QString &values)
    {
        m_rows << '(' + values + ')';
        ++m_count;
        if (m_rows.size() >= m_size)
            flush();
    }
    void flush()
    {
        if (!m_rows.isEmpty())
            m_conn.exec(m_head + m_rows.join(','));
        m_rows.clear();
    }
    qint64 count() const { return m_count; }

private:
    db::Connection &m_conn;
    QString m_head;
    int m_size;
    QStringList m_rows;
    qint64 m_count = 0;
};

} // namespace test

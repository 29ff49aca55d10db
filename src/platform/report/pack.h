#pragma once
// Finished pages packed into compact bytes and kept outside memory until a
// page is asked for again.

#include "platform/report/report.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryFile>
#include <QVector>

#include <memory>

namespace report {

// Finished pages, packed, kept in a scratch file of the layout's own, so
// that memory holds a few bytes a page whatever the document's length; in
// memory where no such file can be made.
class Page_Store {
public:
    int size() const { return int(m_places.size()); }
    bool isEmpty() const { return m_places.isEmpty(); }
    // Throws ReportError when the file takes no more.
    void append(const QByteArray &packed)
    {
        if (!m_tried) {
            m_tried = true;
            auto file = std::make_unique<QTemporaryFile>(QDir(QDir::tempPath()).filePath(QStringLiteral("velmora-pages-XXXXXX")));
            if (file->open())
                m_file = std::move(file);
        }
        if (!m_file) {
            m_places.append({m_memory.size(), packed.size()});
            m_memory.append(packed);
            return;
        }
        if (!m_file->seek(m_end) || m_file->write(packed) != packed.size())
            throw ReportError(QStringLiteral("The pages laid out cannot be kept in %1: %2").arg(m_file->fileName(), m_file->errorString()));
        m_places.append({m_end, packed.size()});
        m_end += packed.size();
    }
    QByteArray at(int i) const
    {
        const auto [start, length] = m_places.at(i);
        if (!m_file)
            return m_memory.at(start);
        if (!m_file->seek(start))
            throw ReportError(QStringLiteral("The pages laid out cannot be read back from %1: %2").arg(m_file->fileName(), m_file->errorString()));
        const QByteArray bytes = m_file->read(length);
        if (bytes.size() != length)
            throw ReportError(QStringLiteral("The pages laid out cannot be read back from %1: %2").arg(m_file->fileName(), m_file->errorString()));
        return bytes;
    }

private:
    bool m_tried = false;
    std::unique_ptr<QTemporaryFile> m_file;
    qint64 m_end = 0;
    QVector<QPair<qint64, int>> m_places; // in the file, or in m_memory
    QVector<QByteArray> m_memory;
};

QByteArray Pack_Page(const Page &page);
Page Unpack_Page(const QByteArray &packed);

} // namespace report

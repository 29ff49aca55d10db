#pragma once
// A workstation file that a session sends the server (LOAD DATA LOCAL
// INFILE, by the name ConnectionParams::localFile gives) from a descriptor
// its caller opened and checked, rather than by opening the name again:
// what the server gets is the file checked, whatever the name points at by
// the time it asks.

#include <QByteArray>
#include <QString>

namespace db {

// While it lives, a request for `path` is answered from `descriptor` (from
// the file's start, each time asked). The caller keeps the descriptor open
// for as long.
class Local_File_Source {
public:
    Local_File_Source(const QString &path, int descriptor);
    ~Local_File_Source();
    Local_File_Source(const Local_File_Source &) = delete;
    Local_File_Source &operator=(const Local_File_Source &) = delete;

private:
    QByteArray m_name;
};

} // namespace db

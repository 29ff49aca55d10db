#pragma once
// Whether the process opens a file it must never read: the picture or the
// device a name that looks like markup names (<img src=...>).
//
// A Read_Watch counts the opens of its path while it lives. A regular file
// (a test's own picture) is watched through inotify, which misses no open
// however short. A device such as /dev/zero, which a read never exhausts, is
// watched from a thread that looks at the process's own descriptors every
// millisecond: one found open on it is counted and pointed at /dev/null, so
// the read that opened it ends at once, and a test whose window reads it
// fails on the count instead of filling memory until the process aborts.

#include <QString>

#include <atomic>
#include <thread>

namespace test {

class Read_Watch {
public:
    explicit Read_Watch(const QString &path);
    ~Read_Watch();
    Read_Watch(const Read_Watch &) = delete;
    Read_Watch &operator=(const Read_Watch &) = delete;

    // The opens seen so far.
    int opens();

private:
    void Watch_Descriptors();

    QByteArray m_path;
    int m_notify = -1;
    int m_notified = 0;
    std::atomic<int> m_caught{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace test

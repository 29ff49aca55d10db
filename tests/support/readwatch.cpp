/*
 * Counts opens in one of two ways, chosen by the constructor: the kernel queues events that
 * opens() drains when asked, or a thread scans the process's descriptors and adds to an atomic
 * counter. Each way has its own counter, and opens() returns their sum.
 */
#include "support/readwatch.h"

#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstring>

namespace test {

Read_Watch::Read_Watch(const QString &path) : m_path(QFileInfo(path).absoluteFilePath().toLocal8Bit())
{
    // A path that does not exist is no regular file either, so it too goes to the polling thread.
    if (QFileInfo(path).isFile()) {
        m_notify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_notify >= 0)
            inotify_add_watch(m_notify, m_path.constData(), IN_OPEN);
    } else {
        m_thread = std::thread([this] { Watch_Descriptors(); });
    }
}

Read_Watch::~Read_Watch()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_notify >= 0)
        close(m_notify);
}

int Read_Watch::opens()
{
    if (m_notify >= 0) {
        alignas(inotify_event) char events[4096];
        for (ssize_t n; (n = read(m_notify, events, sizeof events)) > 0;)
            for (ssize_t at = 0; at < n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(events + at);
                if (event->mask & IN_OPEN)
                    ++m_notified;
                // event->len counts the name bytes after the header; the step must include them to
                // land on the next record.
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
    }
    return m_notified + m_caught;
}

void Read_Watch::Watch_Descriptors()
{
    while (!m_stop) {
        if (DIR *dir = opendir("/proc/self/fd")) {
            while (const dirent *entry = readdir(dir)) {
                const int fd = atoi(entry->d_name);
                if (entry->d_name[0] == '.' || fd == dirfd(dir))
                    continue;
                char target[PATH_MAX];
                const QByteArray link = QByteArray("/proc/self/fd/") + entry->d_name;
                const ssize_t n = readlink(link.constData(), target, sizeof target - 1);
                if (n <= 0 || QByteArray(target, int(n)) != m_path)
                    continue;
                const int empty = open("/dev/null", O_RDONLY | O_CLOEXEC);
                if (empty >= 0) {
                    // The number stays valid for its reader but now links to /dev/null, so the
                    // next pass does not count it again.
                    dup2(empty, fd);
                    close(empty);
                }
                ++m_caught;
            }
            closedir(dir);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace test

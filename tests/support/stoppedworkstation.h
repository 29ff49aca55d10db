#pragma once
// Another workstation's program whose machine stands still in the middle of
// a save: the test program itself, run as a process of its own with one of
// its disabled tests (the workstation's clerk) chosen and the year's
// database handed over in VELMORA_STALL_DB. Its connection runs through a
// network of its own (a Server_Proxy in that process), and just before the
// save's commit leaves, the whole program stops (SIGSTOP: the machine
// frozen, a debugger), the server never hearing of it. The server ends the
// session that stands still inside its transaction after 20 s; once woken
// (SIGCONT), the program learns its connection is gone. It says what
// happens as lines on its output ("STOPPING", "BOX ...").

#include "platform/db.h"
#include "platform/msgbox.h"
#include "support/netproxy.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVector>

namespace test {

// ---- in the workstation's process -------------------------------------------

// A line the test that runs the workstation hears.
void Say(const QString &line);
// The box prompts shown, each said as "BOX " and its text.
void Say_Boxes(const QVector<Msg_Box_Call> &shown);
// Year_Conn opened on the handed-over database through `network`.
void Open_Handed_Year(Server_Proxy &network);
// The program stops just before the statement holding `text` reaches the
// server (saying "STOPPING" and its session's id first).
void Stop_Before(Server_Proxy &network, const QByteArray &text);

// ---- in the test that runs it -----------------------------------------------

class Stopped_Workstation {
public:
    // Starts the workstation: the disabled test `worker` of this program
    // on the year of `conn`, with the environment's other values given.
    Stopped_Workstation(const QString &worker, db::Connection &conn, const QStringList &environment = {});
    // A workstation still there is let go on and ended.
    ~Stopped_Workstation();
    Stopped_Workstation(const Stopped_Workstation &) = delete;
    Stopped_Workstation &operator=(const Stopped_Workstation &) = delete;

    // Waits until the program has said `what`, up to `ms`.
    bool hear(const char *what, int ms);
    // Waits until the system sees it stopped, up to `ms`.
    bool seen_stopped(int ms);
    // Waits until it has said it stops, has stopped and its session has
    // been ended by the server, up to `ms` in all.
    bool stopped_and_ended(db::Connection &conn, int ms);
    // Wakes it once it has stood still `seconds` since it stopped, and waits
    // for its end; false when it did not end within `ms` of waking.
    bool wake_and_finish(int seconds, int ms);
    // A line to its input (a workstation cut off hears "BACK" when its
    // network is back).
    void tell(const QByteArray &line) { m_process.write(line); }
    // Waits for its end, up to `ms`, hearing what it said meanwhile.
    bool finish(int ms);
    QString said() const { return QString::fromUtf8(m_said); }
    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
    QByteArray m_said;
    QElapsedTimer m_stopped; // since it said it stops
};

} // namespace test

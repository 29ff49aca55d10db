/*
 * Runs both sides of a test in which a copy of the test program freezes itself before a chosen
 * statement. In the copy, the year's connection goes through a proxy whose callback prints the
 * session's id and then stops the process. In the parent, Stopped_Workstation gathers the copy's
 * output in m_said, checks the stop in /proc and the session's end in the server's process list,
 * then wakes the copy. The text printed by Say and the text searched for by hear must therefore
 * agree.
 */
#include "support/stoppedworkstation.h"

#include "core/session.h"
#include "support/testdb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>

#include <csignal>
#include <cstdio>

namespace test {

void Say(const QString &line)
{
    std::printf("%s\n", qPrintable(QString(line).replace('\n', QLatin1String(" | ")).replace('\r', QLatin1String(" | "))));
    // Output to a pipe is buffered; without the flush a stopped program would hold back the very
    // line its parent waits for.
    std::fflush(stdout);
}

void Say_Boxes(const QVector<Msg_Box_Call> &shown)
{
    for (const Msg_Box_Call &call : shown)
        Say(QStringLiteral("BOX ") + call.prompt);
}

void Open_Handed_Year(Server_Proxy &network)
{
    const QString database = qEnvironmentVariable("VELMORA_STALL_DB");
    Use_Test_Databases();
    db::ConnectionParams through = Server_Params(database);
    through.port = network.port();
    Year_Conn.open(through);
    Year_Db_Name = database;
}

void Stop_Before(Server_Proxy &network, const QByteArray &text)
{
    // The line must go out first, since nothing runs after SIGSTOP until SIGCONT arrives.
    network.killBefore(text, [] {
        // The session the statement waits on, as the server numbers it.
        Say(QStringLiteral("STOPPING %1").arg(Year_Conn.sessionId()));
        ::raise(SIGSTOP);
    });
}

Stopped_Workstation::Stopped_Workstation(const QString &worker, db::Connection &conn, const QStringList &environment)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELMORA_STALL_DB"), conn.databaseName());
    // Splits at the first equals sign only: "A=b=c" sets A to "b=c".
    for (const QString &setting : environment)
        env.insert(setting.section('=', 0, 0), setting.section('=', 1));
    m_process.setProcessEnvironment(env);
    // The filter alone would not run a disabled test; the second flag allows it.
    m_process.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=") + worker, QStringLiteral("--gtest_also_run_disabled_tests")});
    m_process.waitForStarted(10000);
}

Stopped_Workstation::~Stopped_Workstation()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    ::kill(pid_t(m_process.processId()), SIGCONT);
    m_process.kill();
    m_process.waitForFinished(10000);
}

bool Stopped_Workstation::hear(const char *what, int ms)
{
    QElapsedTimer clock;
    clock.start();
    // m_said is never emptied, so text heard earlier is found at once. The program's end also ends
    // the wait.
    while (!m_said.contains(what) && clock.elapsed() < ms && m_process.state() != QProcess::NotRunning) {
        m_process.waitForReadyRead(100);
        m_said += m_process.readAllStandardOutput();
    }
    m_said += m_process.readAllStandardOutput();
    return m_said.contains(what);
}

bool Stopped_Workstation::stopped_and_ended(db::Connection &conn, int ms)
{
    QElapsedTimer clock;
    clock.start();
    if (!hear("STOPPING", ms))
        return false;
    // wake_and_finish measures the standstill from here.
    m_stopped.start();
    const QRegularExpressionMatch said = QRegularExpression(QStringLiteral("STOPPING (\\d+)")).match(this->said());
    const QString session = said.captured(1);
    // One limit covers all steps: with 30000 ms given and 4000 gone, 26000 remain.
    if (!seen_stopped(int(qMax<qint64>(0, ms - clock.elapsed()))))
        return false;
    const QString listed = QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = %1").arg(session);
    while (conn.scalar(listed).toInt() > 0 && clock.elapsed() < ms)
        QThread::msleep(200);
    return conn.scalar(listed).toInt() == 0;
}

bool Stopped_Workstation::seen_stopped(int ms)
{
    QElapsedTimer clock;
    clock.start();
    auto state = [&] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(m_process.processId()));
        // The state follows the bracketed program name: "4321 (tests) T 1" gives "T". An
        // unreadable file gives an empty text, which counts as not stopped.
        return stat.open(QIODevice::ReadOnly) ? QString::fromLatin1(stat.readAll()).section(QLatin1String(") "), 1).left(1) : QString();
    };
    while (state() != QLatin1String("T") && clock.elapsed() < ms)
        QThread::msleep(20);
    return state() == QLatin1String("T");
}

bool Stopped_Workstation::wake_and_finish(int seconds, int ms)
{
    // With 25 seconds asked and 21000 ms gone, it sleeps 4000 ms more; if no stop was heard, the
    // clock is invalid and the wake is immediate.
    if (m_stopped.isValid() && m_stopped.elapsed() < seconds * 1000)
        QThread::msleep(quint64(seconds * 1000 - m_stopped.elapsed()));
    ::kill(pid_t(m_process.processId()), SIGCONT);
    return finish(ms);
}

bool Stopped_Workstation::finish(int ms)
{
    const bool finished = m_process.waitForFinished(ms);
    m_said += m_process.readAllStandardOutput();
    return finished;
}

} // namespace test

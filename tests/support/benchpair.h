#pragma once
// A build timed beside the same build of another checkout (an earlier
// release) on the same kept year, in turn: on a machine shared with other
// work one run of each says little, rounds of both taken by turns say how
// the two compare. Header-only, so that the same benchmark source builds in
// an earlier release's checkout (this file, support/benchclock.h and the
// benchmark's own file copied over that checkout's).
//
// With BENCH_PAIR naming that other build's benchmark program (and
// BENCH_YEAR the kept year, BENCH_PAIR_NAME what to call it, BENCH_ROUNDS
// the rounds, 5 by default), a benchmark runs Paired_Rounds alone: each
// round runs this program and the other as one side each, every side in a
// process of its own (BENCH_PAIRED set), which first warms the server with
// one build and then times one; the two go first by turns. Each side
// prints its figures and a digest of the rows it built; the round's ratio
// is this build's figure over the other's.

#include "platform/db.h"
#include "support/benchclock.h"
#include "support/screenclock.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <stdexcept>

#include <unistd.h>

namespace test {

// What one build cost.
struct Build_Figures {
    double wall = 0;       // seconds
    double serverCpu = -1; // the server's own processor time over the build (all its threads); -1 unknown
    double clientCpu = 0;  // this program's own processor time over the build (all its threads)
    qint64 diskTables = 0; // temporary tables the server wrote to disk meanwhile
    double reference = 0;  // the plain aggregate of the same year in the same process, where the figure's target is a share of it
    QString rows;          // a digest of what the build made (rows or pages), to tell whether both sides made the same
};

// The server's processor time so far, user and system, read from /proc for
// the process its pid file names; -1 where that cannot be read (a server of
// another machine or account).
inline double Server_Cpu_Seconds(db::Connection &conn)
{
    static qint64 pid = -1;
    if (pid < 0) {
        QFile pidFile(conn.scalar(QStringLiteral("SELECT @@pid_file")).toString());
        pid = pidFile.open(QIODevice::ReadOnly) ? QString::fromLatin1(pidFile.readAll()).trimmed().toLongLong() : 0;
    }
    if (pid <= 0)
        return -1;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // After the command's closing bracket: the state (field 3), ... utime (14), stime (15).
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

inline qint64 Global_Status(db::Connection &conn, const char *name)
{
    db::Recordset rs = conn.execute(QStringLiteral("SHOW GLOBAL STATUS LIKE '%1'").arg(QLatin1String(name)));
    return rs.isEmpty() ? 0 : rs.value(1).toLongLong();
}

// This program's processor time so far, every thread's.
inline double Own_Cpu_Seconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// work timed, with the server's and this program's processor time and the
// server's temporary tables written to disk over it (read on conn, before
// and after).
template <typename Work>
Build_Figures Measure_Build(db::Connection &conn, Work work)
{
    Build_Figures f;
    const double cpu = Server_Cpu_Seconds(conn);
    const qint64 disk = Global_Status(conn, "Created_tmp_disk_tables");
    const double own = Own_Cpu_Seconds();
    f.wall = Seconds(work);
    f.clientCpu = Own_Cpu_Seconds() - own;
    const double after = Server_Cpu_Seconds(conn);
    f.serverCpu = cpu < 0 || after < 0 ? -1 : after - cpu;
    f.diskTables = Global_Status(conn, "Created_tmp_disk_tables") - disk;
    return f;
}

// A report viewed as the user views it (support/screenclock.h): view
// returns its Screen_Figures. The figure is the time from View to its last
// page painted, with the server's and this program's processor time over
// the whole view; raises std::runtime_error where the view failed.
template <typename View>
Build_Figures Measure_On_Screen(db::Connection &conn, View view)
{
    Screen_Figures screen;
    Build_Figures f = Measure_Build(conn, [&] { screen = view(); });
    if (!screen.failure.isEmpty())
        throw std::runtime_error(screen.failure.toStdString());
    f.wall = screen.lastPainted;
    f.rows = QStringLiteral("%1 pages").arg(screen.pages);
    return f;
}

// "12.34 s (server CPU 10.20 s, own CPU 0.30 s, 0 temporary tables on disk)".
inline QString Describe(const Build_Figures &f)
{
    QString s = QString::asprintf("%.2f s (server CPU %.2f s, own CPU %.2f s, %lld temporary tables on disk", f.wall, f.serverCpu,
                                  f.clientCpu, static_cast<long long>(f.diskTables));
    if (f.reference > 0)
        s += QString::asprintf("; %.1f x its plain aggregate of %.3f s", f.wall / f.reference, f.reference);
    return s + QLatin1Char(')');
}

// A digest of the rows a statement gives, in the order it gives them:
// their count and a checksum of every value with its place. The same rows
// in the same order give the same digest in any build.
inline QString Rows_Digest(db::Connection &conn, const QString &columns, const QString &from, const QString &order)
{
    const QString sql = QStringLiteral("SELECT COUNT(*), COALESCE(SUM(CRC32(CONCAT_WS('|', rn, %1))), 0) FROM (SELECT ROW_NUMBER() OVER (ORDER BY %3) "
                                       "AS rn, %1 FROM %2) d")
                            .arg(columns, from, order);
    db::Recordset rs = conn.execute(sql);
    return QStringLiteral("%1 rows, checksum %2").arg(rs.value(0).toLongLong()).arg(rs.value(1).toString());
}

// This process is one side of a round (BENCH_PAIRED): it makes its one
// figure, prints it with Print_Side and ends.
inline bool Paired_Side()
{
    return qEnvironmentVariableIsSet("BENCH_PAIRED");
}

inline void Print_Side(const char *name, const Build_Figures &f)
{
    std::printf("paired|%s|%.6f|%.6f|%lld|%.6f|%s|%.6f\n", name, f.wall, f.serverCpu, static_cast<long long>(f.diskTables), f.reference,
                qPrintable(f.rows), f.clientCpu);
    std::fflush(stdout);
}

// The rounds of BENCH_PAIR, where it is set: this program's arguments are
// handed to both sides. targets: each figure's target ("at most 1.0 x the
// other build"). Answers false where no pairing was asked for; raises
// std::runtime_error where a side fails.
inline bool Paired_Rounds(const QStringList &arguments, const QMap<QString, QString> &targets)
{
    const QString other = qEnvironmentVariable("BENCH_PAIR");
    if (other.isEmpty() || Paired_Side())
        return false;
    if (qEnvironmentVariable("BENCH_YEAR").isEmpty())
        throw std::runtime_error("BENCH_PAIR compares the builds on one kept year: name it in BENCH_YEAR");
    const QString otherName = qEnvironmentVariable("BENCH_PAIR_NAME", QStringLiteral("the other build"));
    const int rounds = qEnvironmentVariableIsSet("BENCH_ROUNDS") ? qEnvironmentVariableIntValue("BENCH_ROUNDS") : 5;
    const QString self = QCoreApplication::applicationFilePath();

    auto side = [&](const QString &program) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BENCH_PAIRED"), QStringLiteral("1"));
        env.remove(QStringLiteral("BENCH_PAIR"));
        env.remove(QStringLiteral("VELMORA_BENCH_KEEP"));
        env.remove(QStringLiteral("BENCH_KEEP"));
        p.setProcessEnvironment(env);
        p.start(program, arguments);
        if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            throw std::runtime_error((program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAllStandardError()).right(2000))
                                         .toStdString());
        QMap<QString, Build_Figures> out;
        for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> f = line.split('|');
            if (f.size() < 7 || f[0] != "paired")
                continue;
            Build_Figures b;
            b.wall = f[2].toDouble();
            b.serverCpu = f[3].toDouble();
            b.diskTables = f[4].toLongLong();
            b.reference = f[5].toDouble();
            b.rows = QString::fromUtf8(f[6]);
            b.clientCpu = f.size() > 7 ? f[7].toDouble() : 0;
            out[QString::fromUtf8(f[1])] = b;
        }
        if (out.isEmpty())
            throw std::runtime_error((program + QStringLiteral(" gave no figure")).toStdString());
        return out;
    };

    struct Round {
        Build_Figures mine, theirs;
    };
    QMap<QString, QVector<Round>> figures;
    std::printf("\n%d rounds of this build and %s (%s) in turn on the kept year %s\n", rounds, qPrintable(otherName), qPrintable(other),
                qPrintable(qEnvironmentVariable("BENCH_YEAR")));
    for (int round = 1; round <= rounds; ++round) {
        // The two go first by turns: neither always finds the other's pages in the server's cache.
        QMap<QString, Build_Figures> mine, theirs;
        if (round % 2 == 1) {
            mine = side(self);
            theirs = side(other);
        } else {
            theirs = side(other);
            mine = side(self);
        }
        for (auto it = mine.cbegin(); it != mine.cend(); ++it) {
            if (!theirs.contains(it.key()))
                continue;
            const Build_Figures &a = it.value(), &b = theirs[it.key()];
            figures[it.key()] << Round{a, b};
            const QString rows = a.rows == b.rows ? QStringLiteral("the same (") + a.rows + ')'
                                                  : QStringLiteral("DIFFERENT (") + a.rows + QStringLiteral(" against ") + b.rows + ')';
            std::printf("round %d, %s: this build %s, %s %s: %.2f x its time, %.2f x its server CPU, %.2f x its own CPU; the rows: %s\n", round,
                        qPrintable(it.key()), qPrintable(Describe(a)), qPrintable(otherName), qPrintable(Describe(b)),
                        b.wall > 0 ? a.wall / b.wall : 0.0, b.serverCpu > 0 ? a.serverCpu / b.serverCpu : 0.0,
                        b.clientCpu > 0 ? a.clientCpu / b.clientCpu : 0.0, qPrintable(rows));
            std::fflush(stdout);
        }
    }
    // The median and the range of a list of figures.
    auto spread = [](QVector<double> v) {
        std::sort(v.begin(), v.end());
        if (v.isEmpty())
            return QString();
        const int n = int(v.size());
        const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
        return QString::asprintf("%.2f (%.2f-%.2f)", median, v.front(), v.back());
    };
    std::printf("\n");
    for (auto it = figures.cbegin(); it != figures.cend(); ++it) {
        QVector<double> mine, theirs, wallRatio, cpuRatio, ownRatio, mineShare, theirShare;
        qint64 mineDisk = 0, theirDisk = 0;
        for (const Round &r : it.value()) {
            mine << r.mine.wall;
            theirs << r.theirs.wall;
            wallRatio << r.mine.wall / r.theirs.wall;
            if (r.mine.serverCpu > 0 && r.theirs.serverCpu > 0)
                cpuRatio << r.mine.serverCpu / r.theirs.serverCpu;
            if (r.mine.clientCpu > 0 && r.theirs.clientCpu > 0)
                ownRatio << r.mine.clientCpu / r.theirs.clientCpu;
            if (r.mine.reference > 0)
                mineShare << r.mine.wall / r.mine.reference;
            if (r.theirs.reference > 0)
                theirShare << r.theirs.wall / r.theirs.reference;
            mineDisk = std::max(mineDisk, r.mine.diskTables);
            theirDisk = std::max(theirDisk, r.theirs.diskTables);
        }
        std::printf("%s, median (range) of %d rounds: this build %s s, %s %s s; this build over %s: %s x its time, %s x its server CPU,"
                    " %s x its own CPU (target %s); temporary tables on disk in a build, at most: %lld here, %lld there\n",
                    qPrintable(it.key()), int(it.value().size()), qPrintable(spread(mine)), qPrintable(otherName), qPrintable(spread(theirs)),
                    qPrintable(otherName), qPrintable(spread(wallRatio)), qPrintable(spread(cpuRatio)), qPrintable(spread(ownRatio)),
                    qPrintable(targets.value(it.key(), QStringLiteral("none set"))), static_cast<long long>(mineDisk),
                    static_cast<long long>(theirDisk));
        if (!mineShare.isEmpty())
            std::printf("  as a share of the plain aggregate measured beside it: this build %s x, %s %s x\n", qPrintable(spread(mineShare)),
                        qPrintable(otherName), qPrintable(spread(theirShare)));
    }
    std::fflush(stdout);
    return true;
}

} // namespace test

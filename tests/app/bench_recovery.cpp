// How long the books' server takes to come back after a kill -9 at the end
// of a busy spell, beside its target of 5 s: the server made and started by
// scripts/db as scripts/run makes it (the program's account, its password
// handed on descriptor 3, the databases made by the setup tool, a company's
// year made as the chooser makes it and filled by the books generator, the
// server then started afresh for the day), several workstations (processes
// of this program, each with its own session) saving receipts from the
// year's customers settled against their bills and editing them as the
// voucher window does for some minutes, then the server killed while they
// save. The time runs from the kill until the program's account
// logs in again, the watch's restart and the server's recovery included.
// Beside it: the redo the server wrote meanwhile, how far its last
// checkpoint lay behind at the kill (what the recovery replays) and the
// pages it had written to its tables.
//
//   bench_recovery [workstations, default 4] [minutes, default 5] [documents, default 100000]
//
// With --kills it is a stress run instead: the server killed N times, each
// kill after a few seconds of the workstations' saves and edits (their
// edit holds and bill adjustments among them), and after each return every
// table of the books checked (CHECK TABLE) and the server's log read for
// what its recovery found. It prints the kills, the returns and their
// slowest, and every table found corrupt with the log's words:
//
//   bench_recovery --kills N [workstations, default 6] [documents, default 5000]
//
// (each spell of saves lasts 1.5 to 7.5 s, or BENCH_SPELL_SECONDS to twice
// that)
//
// With --script it times what the installation tests bound generously for
// a loaded machine, each beside its own target: the idle server back after
// a kill, scripts/db over a running server and over one whose watch is
// gone letting its caller go, and the server watched anew back after a
// kill:
//
//   bench_recovery --script [rounds, default 5]
//
// BENCH_DB_SCRIPT=path/scripts/db times the settings of another version's
// script (a copy of its scripts/ folder) with the same work.
// BENCH_DISK=MBps,IOPS holds the server to a disk of that speed for the
// day and its recovery, reads and writes each (a blkio cgroup, as root): a
// firm's disk is often far slower than a developer's, and a recovery reads
// its redo log and the pages it replays into past the system's cache. Works with a
// books' server of its own on VELMORA_DB_PORT + 203 (default 23265), its
// books in build/bench-recovery-<port>, stopped and removed at the end.
#include "company/companies.h"
#include "core/session.h"
#include "core/settings.h"
#include "records/vouchernumbers.h"
#include "support/chooseryear.h"
#include "support/scriptcaller.h"
#include "support/testdb.h"
#include "support/workload.h"
#include "vouchers/billadjust.h"
#include "vouchers/lines.h"
#include "vouchers/placeholder.h"
#include "vouchers/saving.h"
#include "vouchers/types.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <stdexcept>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

const qint64 Company = 1;
const int Start_Year = 2024;
enum : int { Bank = 90 };
const double Target_Seconds = 5;

int Documents()
{
    return qEnvironmentVariableIntValue("BENCH_DOCUMENTS") > 0 ? qEnvironmentVariableIntValue("BENCH_DOCUMENTS") : 100000;
}

// The generated year's customers, by their ledger ids from the first party on.
int Customers()
{
    return std::max(1, test::Workload_Size_Of(Documents()).parties / 2);
}

int Port()
{
    return qEnvironmentVariable("VELMORA_DB_PORT", QStringLiteral("23062")).toInt() + 203;
}
QString Folder()
{
    return QStringLiteral(VELMORA_BINARY_DIR) + QStringLiteral("/bench-recovery-%1").arg(Port());
}
QString Home()
{
    return Folder() + QStringLiteral("/home");
}
QString Settings_Folder()
{
    return Folder() + QStringLiteral("/workstation");
}
QString Db_Script()
{
    const QString other = qEnvironmentVariable("BENCH_DB_SCRIPT");
    return other.isEmpty() ? QStringLiteral(VELMORA_DB_SCRIPT) : QFileInfo(other).absoluteFilePath();
}

QProcessEnvironment Books_Environment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELMORA_HOME"), Home());
    env.insert(QStringLiteral("VELMORA_DB_PORT"), QString::number(Port()));
    return env;
}

// scripts/db as scripts/run runs it; what it handed on descriptor 3.
QString Db(const QString &action)
{
    const test::Script_Run run = test::Run_As_Reading_Caller({QStringLiteral("bash"), Db_Script(), action}, Books_Environment(), 600);
    if (!run.returned || run.exitCode != 0)
        throw std::runtime_error(("scripts/db " + action + " failed: " + run.output).toStdString());
    return run.descriptor3.trimmed();
}

QString Password_File()
{
    return Folder() + QStringLiteral("/password");
}

db::ConnectionParams Books_Params()
{
    db::ConnectionParams p;
    p.server = QStringLiteral("127.0.0.1");
    p.port = QString::number(Port());
    p.user = test::Program_Account();
    QFile f(Password_File());
    if (f.open(QIODevice::ReadOnly))
        p.password = QString::fromUtf8(f.readAll()).trimmed();
    return p;
}

QString Server_File(const QString &name)
{
    return Home() + QStringLiteral("/server/") + name;
}

qint64 Server_Pid()
{
    QFile f(Server_File(QStringLiteral("mysqld.pid")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed().toLongLong() : 0;
}

// The server's global status values, by name.
QMap<QString, double> Status(db::Connection &conn)
{
    QMap<QString, double> out;
    db::Recordset rs = conn.execute(QStringLiteral("SHOW GLOBAL STATUS WHERE Variable_name IN ('Innodb_lsn_current', 'Innodb_checkpoint_age',"
                                                   " 'Innodb_buffer_pool_pages_flushed', 'Innodb_buffer_pool_pages_dirty')"));
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        out.insert(db::Recordset::toText(rs.value(0)), db::Recordset::toText(rs.value(1)).toDouble());
    return out;
}

// ---- a workstation ----------------------------------------------------------

struct Saved_Receipt {
    qint64 id = 0;
    QString key;
    QString party;
};

Voucher_Header Receipt_Header(double amount, qint64 number)
{
    const Voucher_Type *t = Find_Voucher_Type(QStringLiteral("BR"));
    Voucher_Header h;
    h.type = QStringLiteral("BR");
    h.letter = t->letter;
    h.headerIsDebit = t->headerIsDebit;
    h.date = QStringLiteral("15/06/2024");
    h.account = QStringLiteral("BANK");
    h.number = QString::number(number);
    h.amount = QString::number(amount, 'f', 2);
    h.narration = QStringLiteral("Received against bills");
    return h;
}

XArray Receipt_Lines(const QString &party, double amount, const QString &key)
{
    XArray lines;
    lines.redim(1, Line_Columns);
    for (int c = 0; c < Line_Columns; ++c)
        lines.setValue(0, c, QString());
    lines.setValue(0, Col_Code, party);
    lines.setValue(0, Col_Amount, QString::number(amount, 'f', 2));
    lines.setValue(0, Col_CrDb, QStringLiteral("C"));
    lines.setValue(0, Col_Key, key + QStringLiteral("001"));
    return lines;
}

void Save(const QString &mode, qint64 id, const Voucher_Header &h, const XArray &lines)
{
    Voucher_Save save;
    save.mode = mode;
    save.id = id;
    save.header = h;
    save.lines = &lines;
    Save_Voucher(Year_Conn, save);
}

// A receipt's line settled against a bill of its customer chosen at random
// (a small part of it, as a part payment is), as the bill tab confirms it.
// False when the customer has no bill left to settle.
bool Settle(const Saved_Receipt &r, qint64 partyId, double amount, QRandomGenerator &random)
{
    const QString open = QStringLiteral("FROM a_mast WHERE party = %1 AND BILL_Amt - REC_AMT > %2").arg(partyId).arg(amount);
    const int bills = Year_Conn.scalar(QStringLiteral("SELECT COUNT(*) ") + open).toInt();
    if (bills == 0)
        return false;
    db::Recordset bill = Year_Conn.execute(QStringLiteral("SELECT Autotrno, BILL_NO ") + open
                                           + QStringLiteral(" ORDER BY Autotrno LIMIT 1 OFFSET %1").arg(random.bounded(bills)));
    XArray rows;
    rows.redim(1, Bill_Columns);
    for (int c = 0; c < Bill_Columns; ++c)
        rows.setValue(0, c, QString());
    rows.setValue(0, Bill_Kind, QStringLiteral("P"));
    rows.setValue(0, Bill_Number, db::Recordset::toText(bill.value(1)));
    rows.setValue(0, Bill_Amount, QString::number(amount, 'f', 2));
    rows.setValue(0, Bill_Key, db::Recordset::toText(bill.value(0)));
    Confirm_Line_Adjustment(Year_Conn, Line_Adjustment{r.key, QStringLiteral("BR"), r.key + QStringLiteral("001"), QDate(Start_Year, 6, 15),
                                                       partyId, QString(), &rows});
    return true;
}

// Whether the server still answers this workstation.
bool Server_Answers()
{
    try {
        return Year_Conn.scalar(QStringLiteral("SELECT 1")).toInt() == 1;
    } catch (const std::exception &) {
        return false;
    }
}

// Saves until the server goes (or `seconds` have passed): three new
// receipts from the year's customers, each settled against one of their
// bills, for each edit of an earlier one. Answers the saves the server
// acknowledged.
int Work(int workstation, int seconds)
{
    test::Start_Up_And_Open_Year(Settings_Folder(), Company, Start_Year);
    QRandomGenerator random(quint32(workstation * 7919));
    QVector<Saved_Receipt> mine;
    int saved = 0;
    QElapsedTimer clock;
    clock.start();
    for (int round = 0; clock.elapsed() < seconds * 1000LL; ++round) {
        try {
            if (round % 4 != 3 || mine.isEmpty()) {
                const qint64 id = Insert_Placeholder(Year_Conn);
                const QString key = Voucher_Key(Year_Code, Find_Voucher_Type(QStringLiteral("BR"))->letter, id);
                Write_Voucher_Key(Year_Conn, id, key);
                const Taken_Voucher_No number = Take_Voucher_No(Year_Conn, QStringLiteral("BR"), QString());
                const qint64 partyId = test::Workload_Ledgers::FirstParty + random.bounded(Customers());
                const QString party = QStringLiteral("L%1").arg(partyId);
                const double amount = 100 + random.bounded(900);
                Save(QStringLiteral("ADD"), id, Receipt_Header(amount, number.number), Receipt_Lines(party, amount, key));
                Release_Placeholder(Year_Conn, id);
                const Saved_Receipt r{id, key, party};
                mine << r;
                if (Settle(r, partyId, amount, random))
                    ++saved;
            } else {
                const Saved_Receipt &r = mine[int(random.bounded(mine.size()))];
                if (Begin_Voucher_Edit(Year_Conn, r.id).refused != Voucher_Refused::None)
                    continue;
                const qint64 number = Year_Conn.scalar(QStringLiteral("SELECT tr_no FROM mast_tra WHERE id = %1").arg(r.id)).toLongLong();
                const double amount = 100 + random.bounded(900);
                Save(QStringLiteral("EDIT"), r.id, Receipt_Header(amount, number), Receipt_Lines(r.party, amount, r.key));
            }
            ++saved;
        } catch (const std::exception &) {
            // The server went: the work of this workstation is over. A save
            // refused for the books' sake (a bill another workstation settled
            // meanwhile) is a clerk's everyday: the work goes on.
            if (!Server_Answers())
                break;
        }
    }
    return saved;
}

// ---- the run ----------------------------------------------------------------

QString Disk_Group()
{
    return QStringLiteral("/sys/fs/cgroup/blkio/velmora-bench-%1").arg(Port());
}

bool Write_File(const QString &path, const QString &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) == text.toUtf8().size() && f.flush();
}

// Holds the server and its watch (and so the servers it starts again) to
// the speed BENCH_DISK gives, on the disk of the server's folder. Answers
// what it says of the disk ("" when nothing is held).
QString Hold_To_Slow_Disk()
{
    const QStringList speed = qEnvironmentVariable("BENCH_DISK").split(',');
    if (speed.size() != 2)
        return QString();
    struct stat folder;
    if (::stat(qPrintable(Server_File(QString())), &folder) != 0)
        throw std::runtime_error("the server's folder is gone");
    // A partition's limits are set on its disk.
    QString device = QStringLiteral("%1:%2").arg(major(folder.st_dev)).arg(minor(folder.st_dev));
    if (QFileInfo::exists(QStringLiteral("/sys/dev/block/%1/partition").arg(device))) {
        QFile parent(QStringLiteral("/sys/dev/block/%1/../dev").arg(device));
        if (parent.open(QIODevice::ReadOnly))
            device = QString::fromLatin1(parent.readAll()).trimmed();
    }
    QDir().mkpath(Disk_Group());
    const qint64 bytes = speed[0].toLongLong() * 1048576;
    const QString iops = speed[1].trimmed();
    bool held = true;
    for (const char *limit : {"read_bps_device", "write_bps_device"})
        held &= Write_File(Disk_Group() + QStringLiteral("/blkio.throttle.") + QLatin1String(limit), device + ' ' + QString::number(bytes));
    for (const char *limit : {"read_iops_device", "write_iops_device"})
        held &= Write_File(Disk_Group() + QStringLiteral("/blkio.throttle.") + QLatin1String(limit), device + ' ' + iops);
    QFile watch(Server_File(QStringLiteral("watch.pid")));
    const QString watchPid = watch.open(QIODevice::ReadOnly) ? QString::fromUtf8(watch.readAll()).trimmed() : QString();
    for (const QString &pid : {watchPid, QString::number(Server_Pid())})
        held &= !pid.isEmpty() && Write_File(Disk_Group() + QStringLiteral("/cgroup.procs"), pid);
    if (!held)
        throw std::runtime_error("BENCH_DISK: the server cannot be held to a slower disk here (a blkio cgroup, as root)");
    return QStringLiteral("the server held to %1 MB/s and %2 I/O per second on its disk (%3)").arg(speed[0].trimmed(), iops, device);
}

void Make_Books()
{
    QDir(Folder()).removeRecursively();
    QDir().mkpath(Settings_Folder());
    Db(QStringLiteral("start"));
    const QString password = Db(QStringLiteral("account"));
    if (password.isEmpty())
        throw std::runtime_error("scripts/db account handed no password");
    {
        QFile f(Password_File());
        f.open(QIODevice::WriteOnly);
        f.write(password.toUtf8() + '\n');
    }
    QProcess setup;
    setup.setProcessChannelMode(QProcess::MergedChannels);
    setup.start(QStringLiteral(VELMORA_SETUP_PROGRAM),
                {QStringLiteral("--server"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"), QString::number(Port()), QStringLiteral("--user"),
                 test::Program_Account(), QStringLiteral("--ini"), Settings_Folder() + QStringLiteral("/VELMORA.ini")});
    setup.write(password.toUtf8() + '\n');
    setup.closeWriteChannel();
    if (!setup.waitForFinished(300000) || setup.exitCode() != 0)
        throw std::runtime_error(("velmora-setup failed: " + QString::fromUtf8(setup.readAll())).toStdString());

    Company_Values firm;
    firm.name = QStringLiteral("Kota Timber Mart");
    firm.address[0] = QStringLiteral("Station Road");
    firm.openingDate = QDate(Start_Year, 4, 1);
    firm.homeState = QStringLiteral("Rajasthan");
    test::Start_Up_And_Make_Year(Settings_Folder(), firm, Company, Start_Year);
    if (!Year_Conn.isOpen())
        throw std::runtime_error("the company's year could not be made");
    test::Workload_Size size = test::Workload_Size_Of(Documents());
    size.yearCode = Year_Code;
    size.startYear = Start_Year;
    const test::Workload_Counts counts = test::Generate_Year_Workload(Year_Conn, size);
    Year_Conn.exec(QStringLiteral("INSERT INTO Master (Autotrno, AC_Code, AC_NAME, FLGTYPE, OP_BAL, CL_BAL, Hide_Change)"
                                  " VALUES (%1, 'BANK', 'State Bank', 'B', 0, 0, 0)")
                       .arg(Bank));
    Year_Conn.exec(QStringLiteral("UPDATE Master SET FLGTYPE = 'R' WHERE Autotrno >= %1 AND Autotrno < %2")
                       .arg(test::Workload_Ledgers::FirstParty)
                       .arg(test::Workload_Ledgers::FirstParty + Customers()));
    std::printf("the year: %lld documents, %lld lines and settlements\n", counts.documents, counts.lines);
    Year_Conn.close();
    Common_Conn.close();
    Server_Conn.close();
}

// Seconds until the program's account logs in again (-1: not within limit).
double Back_After_Kill(qint64 pid, int limitSeconds)
{
    QElapsedTimer clock;
    clock.start();
    if (::kill(pid_t(pid), SIGKILL) != 0)
        throw std::runtime_error("the server could not be killed");
    // Until the killed one has gone, a login would still find it.
    while (::kill(pid_t(pid), 0) == 0 && clock.elapsed() < 10000)
        QThread::msleep(5);
    while (clock.elapsed() < limitSeconds * 1000LL) {
        try {
            db::ConnectionParams p = Books_Params();
            p.connectTimeout = 1;
            db::Connection conn;
            conn.open(p);
            if (conn.scalar(QStringLiteral("SELECT 1")).toInt() == 1)
                return clock.elapsed() / 1000.0;
        } catch (const db::DbError &) {
        }
        QThread::msleep(50);
    }
    return -1;
}

// What the server's log says of the recovery that followed the kill: the
// redo it read from its checkpoint to its end, in MB.
double Redo_Replayed_Mb(qint64 logFrom)
{
    QFile f(Server_File(QStringLiteral("mysqld.err")));
    if (!f.open(QIODevice::ReadOnly) || !f.seek(logFrom))
        return -1;
    const QString log = QString::fromUtf8(f.readAll());
    const QRegularExpression from(QStringLiteral("crash recovery from checkpoint LSN=(\\d+)"));
    const QRegularExpression to(QStringLiteral("End of log at LSN=(\\d+)"));
    const auto a = from.match(log), b = to.match(log);
    if (!a.hasMatch() || !b.hasMatch())
        return 0;
    return (b.captured(1).toDouble() - a.captured(1).toDouble()) / 1048576.0;
}

int Run(int workstations, int minutes)
{
    std::printf("the books' server of %s on port %d; %d workstations saving for %d min in a year of %d documents\n", qPrintable(Db_Script()), Port(),
                workstations, minutes, Documents());
    std::fflush(stdout);
    try {
        Db(QStringLiteral("stop"));
    } catch (const std::exception &) {
    }
    Make_Books();
    // The day begins with the server started afresh, the year's making on disk.
    Db(QStringLiteral("stop"));
    Db(QStringLiteral("start"));
    const QString disk = Hold_To_Slow_Disk();
    if (!disk.isEmpty())
        std::printf("%s\n", qPrintable(disk));

    db::Connection watcher;
    watcher.open(Books_Params());
    const QMap<QString, double> before = Status(watcher);
    {
        db::Recordset settings = watcher.execute(QStringLiteral("SELECT @@innodb_log_file_size / 1048576, @@innodb_max_dirty_pages_pct_lwm,"
                                                                " @@innodb_adaptive_flushing_lwm, @@innodb_io_capacity, @@innodb_buffer_pool_size / 1048576"));
        std::printf("settings: redo log %s MB, innodb_max_dirty_pages_pct_lwm %s, innodb_adaptive_flushing_lwm %s, innodb_io_capacity %s,"
                    " buffer pool %s MB\n",
                    qPrintable(db::Recordset::toText(settings.value(0))), qPrintable(db::Recordset::toText(settings.value(1))), qPrintable(db::Recordset::toText(settings.value(2))), qPrintable(db::Recordset::toText(settings.value(3))),
                    qPrintable(db::Recordset::toText(settings.value(4))));
    }

    QVector<QProcess *> running;
    for (int w = 1; w <= workstations; ++w) {
        auto *p = new QProcess;
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--workstation"), QString::number(w), QString::number(minutes * 60 + 120)});
        running << p;
    }
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < minutes * 60000LL) {
        QThread::sleep(30);
        const QMap<QString, double> now = Status(watcher);
        std::printf("  %4lld s: redo written %7.1f MB, checkpoint age %6.1f MB, pages written %8.0f, dirty %7.0f\n", clock.elapsed() / 1000,
                    (now.value("Innodb_lsn_current") - before.value("Innodb_lsn_current")) / 1048576.0,
                    now.value("Innodb_checkpoint_age") / 1048576.0,
                    now.value("Innodb_buffer_pool_pages_flushed") - before.value("Innodb_buffer_pool_pages_flushed"),
                    now.value("Innodb_buffer_pool_pages_dirty"));
        std::fflush(stdout);
    }
    const QMap<QString, double> last = Status(watcher);
    watcher.close();

    const qint64 logFrom = QFileInfo(Server_File(QStringLiteral("mysqld.err"))).size();
    const double back = Back_After_Kill(Server_Pid(), 600);
    int saves = 0;
    for (QProcess *p : running) {
        p->waitForFinished(300000);
        saves += QString::fromUtf8(p->readAllStandardOutput()).trimmed().toInt();
        delete p;
    }
    std::printf("%d saves; redo written %.1f MB, checkpoint age at the kill %.1f MB (the log's recovery read %.1f MB),"
                " pages written to the tables %.0f\n",
                saves, (last.value("Innodb_lsn_current") - before.value("Innodb_lsn_current")) / 1048576.0,
                last.value("Innodb_checkpoint_age") / 1048576.0, Redo_Replayed_Mb(logFrom),
                last.value("Innodb_buffer_pool_pages_flushed") - before.value("Innodb_buffer_pool_pages_flushed"));
    if (back < 0)
        std::printf("back after a kill -9: not within 600 s (target %.0f s): NOT met\n", Target_Seconds);
    else
        std::printf("back after a kill -9: %.1f s (target %.0f s): %s\n", back, Target_Seconds, back <= Target_Seconds ? "met" : "NOT met");
    std::fflush(stdout);
    Db(QStringLiteral("stop"));
    QDir(Folder()).removeRecursively();
    if (!disk.isEmpty())
        QDir().rmdir(Disk_Group());
    return 0;
}


// ---- the stress run ---------------------------------------------------------

// Every table of the books that CHECK TABLE does not find OK, as
// "database.table: what it said".
QStringList Tables_Not_Ok(db::Connection &conn)
{
    QStringList tables;
    db::Recordset rs = conn.execute(QStringLiteral("SELECT TABLE_SCHEMA, TABLE_NAME FROM information_schema.TABLES WHERE TABLE_TYPE = 'BASE TABLE'"
                                                   " AND TABLE_SCHEMA NOT IN ('mysql', 'information_schema', 'performance_schema', 'sys')"));
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        tables << QStringLiteral("`%1`.`%2`").arg(db::Recordset::toText(rs.value(0)), db::Recordset::toText(rs.value(1)));
    QStringList bad;
    for (const QString &table : tables) {
        try {
            db::Recordset check = conn.execute(QStringLiteral("CHECK TABLE ") + table);
            QStringList said;
            bool ok = false;
            for (check.moveFirst(); !check.eof(); check.moveNext()) {
                const QString type = db::Recordset::toText(check.value(2));
                const QString text = db::Recordset::toText(check.value(3));
                if (type == QLatin1String("status"))
                    ok = text == QLatin1String("OK");
                else if (type == QLatin1String("error") || type == QLatin1String("warning"))
                    said << text;
            }
            if (!ok || !said.isEmpty())
                bad << table + QStringLiteral(": ") + said.join(QStringLiteral("; "));
        } catch (const db::DbError &e) {
            bad << table + QStringLiteral(": ") + e.text();
        }
    }
    return bad;
}

// The lines of the server's log from byte `from` on that say what is wrong.
QStringList Log_Errors(qint64 from)
{
    QFile f(Server_File(QStringLiteral("mysqld.err")));
    QStringList out;
    if (!f.open(QIODevice::ReadOnly) || !f.seek(from))
        return out;
    for (const QString &line : QString::fromUtf8(f.readAll()).split('\n'))
        if (line.contains(QLatin1String("[ERROR]")) || line.contains(QLatin1String("corrupt"), Qt::CaseInsensitive))
            out << line;
    return out;
}

int Run_Kills(int kills, int workstations)
{
    std::printf("stress: the books' server of %s on port %d killed %d times under %d workstations in a year of %d documents\n",
                qPrintable(Db_Script()), Port(), kills, workstations, Documents());
    std::fflush(stdout);
    try {
        Db(QStringLiteral("stop"));
    } catch (const std::exception &) {
    }
    Make_Books();
    Db(QStringLiteral("stop"));
    Db(QStringLiteral("start"));
    {
        db::Connection conn;
        conn.open(Books_Params());
        db::Recordset settings = conn.execute(QStringLiteral("SELECT @@innodb_use_native_aio, @@innodb_flush_method, @@innodb_buffer_pool_size / 1048576,"
                                                             " @@innodb_doublewrite, @@innodb_flush_log_at_trx_commit, @@version"));
        std::printf("settings: innodb_use_native_aio %s, innodb_flush_method %s, buffer pool %s MB, doublewrite %s,"
                    " flush_log_at_trx_commit %s; server %s\n",
                    qPrintable(db::Recordset::toText(settings.value(0))), qPrintable(db::Recordset::toText(settings.value(1))),
                    qPrintable(db::Recordset::toText(settings.value(2))), qPrintable(db::Recordset::toText(settings.value(3))),
                    qPrintable(db::Recordset::toText(settings.value(4))), qPrintable(db::Recordset::toText(settings.value(5))));
    }
    QRandomGenerator random(20240401);
    QVector<double> backs;
    int corruptAfter = 0, notBack = 0;
    QStringList everCorrupt;
    QElapsedTimer whole;
    whole.start();
    for (int kill = 1; kill <= kills; ++kill) {
        QVector<QProcess *> running;
        for (int w = 1; w <= workstations; ++w) {
            auto *p = new QProcess;
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--workstation"), QString::number(kill * 100 + w), QStringLiteral("600")});
            running << p;
        }
        // Their start-up takes a moment; then some seconds of saves
        // (BENCH_SPELL_SECONDS=n: from n to twice n seconds instead).
        const int spell = qEnvironmentVariableIntValue("BENCH_SPELL_SECONDS");
        QThread::msleep(spell > 0 ? quint32(spell * 1000 + random.bounded(spell * 1000)) : quint32(1500 + random.bounded(6000)));
        // What the workstations committed since the server's last start.
        qint64 commits = -1;
        try {
            db::Connection conn;
            conn.open(Books_Params());
            commits = db::Recordset::toText(conn.execute(QStringLiteral("SHOW GLOBAL STATUS LIKE 'Com_commit'")).value(1)).toLongLong();
        } catch (const db::DbError &) {
        }
        const qint64 logFrom = QFileInfo(Server_File(QStringLiteral("mysqld.err"))).size();
        const double back = Back_After_Kill(Server_Pid(), 300);
        for (QProcess *p : running) {
            p->kill();
            p->waitForFinished(10000);
            delete p;
        }
        if (back < 0) {
            ++notBack;
            std::printf("kill %d: the server did not come back within 300 s; its log says:\n  %s\n", kill,
                        qPrintable(Log_Errors(logFrom).join(QStringLiteral("\n  "))));
            break;
        }
        backs << back;
        db::Connection conn;
        conn.open(Books_Params());
        const QStringList bad = Tables_Not_Ok(conn);
        const QStringList errors = Log_Errors(logFrom);
        if (!bad.isEmpty()) {
            ++corruptAfter;
            for (const QString &b : bad)
                if (!everCorrupt.contains(b.section(':', 0, 0)))
                    everCorrupt << b.section(':', 0, 0);
        }
        std::printf("kill %3d after %lld commits: back after %.1f s, %d tables not OK%s%s\n", kill, commits, back, int(bad.size()),
                    bad.isEmpty() ? "" : qPrintable(QStringLiteral(": ") + bad.join(QStringLiteral(", "))),
                    errors.isEmpty() ? "" : qPrintable(QStringLiteral("\n  log: ") + errors.join(QStringLiteral("\n  log: "))));
        std::fflush(stdout);
    }
    std::sort(backs.begin(), backs.end());
    const double slowest = backs.isEmpty() ? -1 : backs.last();
    std::printf("stress: %d kills in %.0f min, %d back (median %.1f s, slowest %.1f s, target 5 s), %d not back;"
                " a table found corrupt after %d of them (%lld tables: %s)\n",
                int(backs.size()) + notBack, whole.elapsed() / 60000.0, int(backs.size()), backs.isEmpty() ? -1.0 : backs[backs.size() / 2], slowest,
                notBack, corruptAfter, qint64(everCorrupt.size()), everCorrupt.isEmpty() ? "none" : qPrintable(everCorrupt.join(QStringLiteral(", "))));
    std::fflush(stdout);
    if (qEnvironmentVariableIsEmpty("BENCH_KEEP")) {
        Db(QStringLiteral("stop"));
        QDir(Folder()).removeRecursively();
    }
    return corruptAfter == 0 && notBack == 0 ? 0 : 1;
}

// ---- the script's own times -------------------------------------------------

// The seconds scripts/db takes to let a caller that reads its output go.
double Db_Seconds(const QString &action)
{
    const test::Script_Run run = test::Run_As_Reading_Caller({QStringLiteral("bash"), Db_Script(), action}, Books_Environment(), 600);
    if (!run.returned || run.exitCode != 0)
        throw std::runtime_error(("scripts/db " + action + " failed: " + run.output).toStdString());
    return run.seconds;
}

qint64 Watch_Pid()
{
    QFile f(Server_File(QStringLiteral("watch.pid")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed().toLongLong() : 0;
}

void Print_Times(const char *what, QVector<double> times, double target)
{
    std::sort(times.begin(), times.end());
    QStringList each;
    for (double t : times)
        each << QString::number(t, 'f', 1);
    std::printf("%-58s median %5.1f s, slowest %5.1f s (target %.0f s): %s  [%s]\n", what, times[times.size() / 2], times.last(), target,
                times.last() <= target ? "met" : "NOT met", qPrintable(each.join(QStringLiteral(", "))));
    std::fflush(stdout);
}

int Run_Script_Times(int rounds)
{
    std::printf("the books' server of %s on port %d, %d rounds; load average %s\n", qPrintable(Db_Script()), Port(), rounds,
                qPrintable(QString::fromLatin1([] {
                    QFile f(QStringLiteral("/proc/loadavg"));
                    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
                }())));
    std::fflush(stdout);
    try {
        Db(QStringLiteral("stop"));
    } catch (const std::exception &) {
    }
    QDir(Folder()).removeRecursively();
    QDir().mkpath(Folder());
    QVector<double> fresh, running, watchGone, backIdle, backRewatched;
    fresh << Db_Seconds(QStringLiteral("start"));
    {
        const QString password = Db(QStringLiteral("account"));
        QFile f(Password_File());
        f.open(QIODevice::WriteOnly);
        f.write(password.toUtf8() + '\n');
    }
    for (int round = 1; round <= rounds; ++round) {
        running << Db_Seconds(QStringLiteral("start"));
        backIdle << Back_After_Kill(Server_Pid(), 120);
        const qint64 watch = Watch_Pid();
        ::kill(pid_t(watch), SIGKILL);
        while (::kill(pid_t(watch), 0) == 0 && QFileInfo::exists(QStringLiteral("/proc/%1/fd").arg(watch)))
            QThread::msleep(10);
        watchGone << Db_Seconds(QStringLiteral("start"));
        backRewatched << Back_After_Kill(Server_Pid(), 120);
    }
    Print_Times("scripts/db on a fresh home, caller let go after", fresh, 60);
    Print_Times("scripts/db over its running server, caller let go after", running, 15);
    Print_Times("scripts/db over a server whose watch is gone, let go after", watchGone, 15);
    Print_Times("the idle server killed, back after", backIdle, 5);
    Print_Times("the server watched anew killed, back after", backRewatched, 5);
    Db(QStringLiteral("stop"));
    QDir(Folder()).removeRecursively();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        if (argc > 3 && QLatin1String(argv[1]) == QLatin1String("--workstation")) {
            std::printf("%d\n", Work(QString::fromLocal8Bit(argv[2]).toInt(), QString::fromLocal8Bit(argv[3]).toInt()));
            return 0;
        }
        if (argc > 1 && QLatin1String(argv[1]) == QLatin1String("--script"))
            return Run_Script_Times(argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 5);
        if (argc > 2 && QLatin1String(argv[1]) == QLatin1String("--kills")) {
            qputenv("BENCH_DOCUMENTS", argc > 4 ? argv[4] : "5000");
            return Run_Kills(QString::fromLocal8Bit(argv[2]).toInt(), argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 6);
        }
        const int workstations = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 4;
        const int minutes = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 5;
        if (argc > 3)
            qputenv("BENCH_DOCUMENTS", argv[3]);
        return Run(workstations, minutes);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_recovery: %s\n", e.what());
        return 1;
    }
}

// A firm's server with a semi-synchronous replica, made, failed over and
// rejoined by the README's own commands (scripts/replica runs each block the
// README marks for it, and this test checks that every one of them ran).
// The databases are made by velmora-setup on the primary alone, a company
// and a year by the program's own routines; the replica is then made from a
// copy of it. Two workstations (processes of this program) save, edit,
// settle and build the outstanding for a while, then the posting rebuild and
// the year end: every table is the same on both servers. Then the primary is
// killed while the workstations work, the replica promoted and the settings
// file pointed at it: every action a workstation saw acknowledged is there,
// the first save does not wait for the replica that is gone, the posting
// rebuild finds nothing to change once the edits the workstations left open
// are put back, and the program starts and logs in on it. Last the old
// primary rejoins as the promoted server's replica, the workstations save
// again, and every table is the same on both. Loopback ports only
// (VELMORA_PRIMARY_PORT and VELMORA_REPLICA_PORT, or VELMORA_DB_PORT + 100
// and + 101); both servers are stopped at the end. The workstations connect
// with the README's own account, and it is shown unable to hide its changes
// from the binary log.

#include "company/companies.h"
#include "company/years.h"
#include "core/action.h"
#include "core/frmLogin.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/startup.h"
#include "maintenance/deadedits.h"
#include "maintenance/rebuild.h"
#include "maintenance/yearend.h"
#include "reports/outstanding/outstanding.h"
#include "schema/create.h"
#include "support/chooseryear.h"
#include "support/scriptcaller.h"
#include "support/testdb.h"
#include "vouchers/billadjust.h"
#include "vouchers/lines.h"
#include "vouchers/saving.h"
#include "vouchers/types.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QRandomGenerator>
#include <QSet>
#include <QTextStream>
#include <QThread>

#include <cstdio>

namespace {

const qint64 Company = 1;
const int Start_Year = 2024;
enum : int { Bank = 901, First_Customer = 910, Customers = 6 };
const double Opening_Bill_Amount = 1000000;

int Primary_Port()
{
    if (qEnvironmentVariableIsSet("VELMORA_PRIMARY_PORT"))
        return qEnvironmentVariableIntValue("VELMORA_PRIMARY_PORT");
    return qEnvironmentVariable("VELMORA_DB_PORT", QStringLiteral("23062")).toInt() + 100;
}
int Replica_Port()
{
    if (qEnvironmentVariableIsSet("VELMORA_REPLICA_PORT"))
        return qEnvironmentVariableIntValue("VELMORA_REPLICA_PORT");
    return Primary_Port() + 1;
}

// The pair's servers, under the build folder and removed after the run.
QString Pair_Home()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/replica-pairs");
}

// The folder of the pair on these ports, where its script keeps what it
// made.
QString Pair_Folder()
{
    return Pair_Home() + QStringLiteral("/replica-%1").arg(Primary_Port());
}

// A password the pair's script gave one of its accounts, from the file of
// its folder that keeps it ("password": the workstations' account's,
// "replication-password": the replication user's); "" when there is none.
QString Pair_Password(const char *file = "password")
{
    QFile f(Pair_Folder() + '/' + QLatin1String(file));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}

// The README's workstation account on the pair's server on port, with the
// password the pair's script gave it.
db::ConnectionParams Node(int port, const QString &database = QString())
{
    db::ConnectionParams p = test::Server_Params(database);
    p.port = QString::number(port);
    p.password = Pair_Password();
    return p;
}

// The settings file and the workstations' logs; a workstation process is
// told the folder of the test that started it.
QString Settings_Folder()
{
    static const QString folder = qEnvironmentVariableIsEmpty("VELMORA_REPLICATION_FOLDER")
        ? test::Temp_Folder() + QStringLiteral("/replication")
        : qEnvironmentVariable("VELMORA_REPLICATION_FOLDER");
    return folder;
}

// The README's steps the pair's script ran, from its output.
QStringList &Steps_Run()
{
    static QStringList steps;
    return steps;
}

// The pair's script, run by a caller that reads what it says (it must let
// the caller go as soon as it ends, the servers it started running on);
// answers its exit code, its output in `output`. The binary log's format:
// VELMORA_BINLOG_FORMAT, ROW (the README's) by default.
int Replica_Script(const QStringList &arguments, QString *output = nullptr)
{
    const QString format = qEnvironmentVariable("VELMORA_BINLOG_FORMAT", QStringLiteral("ROW"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELMORA_PRIMARY_PORT"), QString::number(Primary_Port()));
    env.insert(QStringLiteral("VELMORA_REPLICA_PORT"), QString::number(Replica_Port()));
    env.insert(QStringLiteral("VELMORA_BINLOG_FORMAT"), format);
    env.insert(QStringLiteral("VELMORA_REPLICA_HOME"), Pair_Home());
    const test::Script_Run run =
        test::Run_As_Reading_Caller(QStringList{QStringLiteral("bash"), QStringLiteral(VELMORA_REPLICA_SCRIPT)} + arguments, env, 180);
    EXPECT_TRUE(run.returned) << "scripts/replica " << arguments.join(' ').toStdString() << " kept its caller waiting " << run.seconds
                              << " s\n" << run.output.toStdString();
    static const QRegularExpression step(QStringLiteral("^README step: (\\S+)$"), QRegularExpression::MultilineOption);
    for (auto it = step.globalMatch(run.output); it.hasNext();)
        Steps_Run() << it.next().captured(1);
    if (output)
        *output = run.output;
    return run.returned ? run.exitCode : -1;
}
int Replica_Script(const QString &action, QString *output = nullptr)
{
    return Replica_Script(QStringList{action}, output);
}

// A statement run as the first server's administrator, as the README's "as
// root" runs it (here the system account that runs the pair); the
// workstations' account may not change the server's settings.
void Root_Sql(const QString &sql)
{
    const QString socket = test::Server_Socket(Pair_Home() + QStringLiteral("/replica-%1/one").arg(Primary_Port()));
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("mariadb"),
            {QStringLiteral("--socket=") + socket, QStringLiteral("--user=") + test::Server_Admin(), QStringLiteral("-e"), sql});
    p.waitForFinished(60000);
    ASSERT_EQ(p.exitCode(), 0) << sql.toStdString() << ": " << p.readAll().toStdString();
}

// The names of the README's blocks marked for the pair's script.
QStringList Readme_Steps()
{
    QFile f(QStringLiteral(VELMORA_README));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    static const QRegularExpression marker(QStringLiteral("^ *<!-- replica: (\\S+) -->$"), QRegularExpression::MultilineOption);
    for (auto it = marker.globalMatch(QString::fromUtf8(f.readAll())); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

int Run_Setup(int port, QString *output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(VELMORA_SETUP_PROGRAM),
            {QStringLiteral("--server"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"), QString::number(port),
             QStringLiteral("--user"), test::Program_Account(), QStringLiteral("--password"), Pair_Password(),
             QStringLiteral("--ini"), Settings_Folder() + QStringLiteral("/VELMORA.ini")});
    p.waitForFinished(120000);
    *output = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// The program's start-up on the server the settings file names, and the
// company's year opened as the chooser opens it.
void Open_Company_Year() { test::Start_Up_And_Open_Year(Settings_Folder(), Company, Start_Year); }

// ---- one workstation -------------------------------------------------------

XArray Voucher_Lines(const QString &code, double amount, const QString &voucherKey)
{
    XArray lines;
    lines.redim(1, Line_Columns);
    for (int c = 0; c < Line_Columns; ++c)
        lines.setValue(0, c, QString());
    lines.setValue(0, Col_Code, code);
    lines.setValue(0, Col_Amount, QString::number(amount, 'f', 2));
    lines.setValue(0, Col_CrDb, QStringLiteral("C"));
    lines.setValue(0, Col_Key, voucherKey + QStringLiteral("001"));
    return lines;
}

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
    h.narration = QStringLiteral("Received");
    return h;
}

Saved_Voucher Save(const QString &mode, qint64 id, const Voucher_Header &h, const XArray &lines)
{
    Voucher_Save save;
    save.mode = mode;
    save.id = id;
    save.header = h;
    save.lines = &lines;
    return Save_Voucher(Year_Conn, save);
}

struct Stored_Receipt {
    qint64 id = 0;
    QString key;
    QString party;
    double amount = 0;
    bool settled = false;
};

// A new receipt from the party, saved as the entry window saves it.
Stored_Receipt Save_New_Receipt(int party, double amount)
{
    const qint64 id = Insert_Placeholder(Year_Conn);
    const QString key = Voucher_Key(Year_Code, Find_Voucher_Type(QStringLiteral("BR"))->letter, id);
    Write_Voucher_Key(Year_Conn, id, key);
    const Taken_Voucher_No number = Take_Voucher_No(Year_Conn, QStringLiteral("BR"), QString());
    const QString code = QStringLiteral("C%1").arg(party);
    Save(QStringLiteral("ADD"), id, Receipt_Header(amount, number.number), Voucher_Lines(code, amount, key));
    Release_Placeholder(Year_Conn, id);
    return Stored_Receipt{id, key, code, amount, false};
}

// Works for `seconds`, writing a line to the log for each action the server
// acknowledged, flushed before the next one starts: "V id key amount" a new
// receipt, "E id key amount" an edit saved, "S line bill amount" a
// settlement confirmed, "R" an outstanding build, "B id" an edit begun and
// left open. A failure ends the work when `untilFailure`, else is logged
// ("F text") and the work goes on. An edit whose save failed as the server
// went is noted "T id key amount": its commit may have reached the replica
// before the answer was lost, so either amount may be found there.
void Work(int workstation, int seconds, const QString &logPath, bool untilFailure)
{
    Open_Company_Year();
    QFile log(logPath);
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        throw std::runtime_error("the log cannot be written");
    auto note = [&](const QString &line) {
        log.write((line + '\n').toUtf8());
        log.flush();
    };
    QRandomGenerator random(quint32(workstation * 7919 + seconds));
    QVector<Stored_Receipt> mine;
    Outstanding_Options outstanding;
    outstanding.partyKind = QStringLiteral("D");
    outstanding.onlyPending = true;
    outstanding.asOn = QDate(Start_Year + 1, 3, 31);
    const Outstanding_Context context = Outstanding_Context::From_Session();
    bool leftInEdit = false;
    QElapsedTimer clock;
    clock.start();
    for (int round = 0; clock.elapsed() < seconds * 1000; ++round) {
        QString tried;
        try {
            const int step = round % 5;
            if (step == 0 || step == 2 || mine.isEmpty()) {
                const Stored_Receipt r = Save_New_Receipt(First_Customer + int(random.bounded(Customers)), 100 + random.bounded(900));
                mine << r;
                note(QStringLiteral("V %1 %2 %3").arg(r.id).arg(r.key).arg(r.amount, 0, 'f', 2));
            } else if (step == 1) {
                Stored_Receipt &r = mine[int(random.bounded(mine.size()))];
                if (r.settled)
                    continue;
                const QString bill = Year_Conn.scalar(QStringLiteral("SELECT a.Autotrno FROM a_mast a JOIN Master m ON m.Autotrno = a.party"
                                                                     " WHERE m.AC_Code = '%1' AND a.op_flag = 1")
                                                          .arg(r.party))
                                         .toString();
                const QString billNo = Year_Conn.scalar(QStringLiteral("SELECT BILL_NO FROM a_mast WHERE Autotrno = '%1'").arg(bill))
                                           .toString();
                XArray rows;
                rows.redim(1, Bill_Columns);
                for (int c = 0; c < Bill_Columns; ++c)
                    rows.setValue(0, c, QString());
                rows.setValue(0, Bill_Kind, QStringLiteral("P"));
                rows.setValue(0, Bill_Number, billNo);
                rows.setValue(0, Bill_Amount, QString::number(r.amount, 'f', 2));
                rows.setValue(0, Bill_Key, bill);
                const qint64 partyId = Year_Conn.scalar(QStringLiteral("SELECT Autotrno FROM Master WHERE AC_Code = '%1'").arg(r.party))
                                           .toLongLong();
                const QString line = r.key + QStringLiteral("001");
                Confirm_Line_Adjustment(Year_Conn, Line_Adjustment{r.key, QStringLiteral("BR"), line, QDate(2024, 6, 15), partyId,
                                                                   QString(), &rows});
                r.settled = true;
                note(QStringLiteral("S %1 %2 %3").arg(line, bill).arg(r.amount, 0, 'f', 2));
            } else if (step == 3) {
                Stored_Receipt &r = mine[int(random.bounded(mine.size()))];
                if (r.settled)
                    continue;
                if (Begin_Voucher_Edit(Year_Conn, r.id).refused != Voucher_Refused::None)
                    continue;
                if (untilFailure && !leftInEdit) {
                    // Left open, as a clerk's window is when the server goes.
                    leftInEdit = true;
                    r.settled = true; // never touched again
                    note(QStringLiteral("B %1").arg(r.id));
                    continue;
                }
                const double amount = r.amount + 1;
                const qint64 number = Year_Conn.scalar(QStringLiteral("SELECT tr_no FROM mast_tra WHERE id = %1").arg(r.id)).toLongLong();
                tried = QStringLiteral("T %1 %2 %3").arg(r.id).arg(r.key).arg(amount, 0, 'f', 2);
                Save(QStringLiteral("EDIT"), r.id, Receipt_Header(amount, number), Voucher_Lines(r.party, amount, r.key));
                r.amount = amount;
                note(QStringLiteral("E %1 %2 %3").arg(r.id).arg(r.key).arg(amount, 0, 'f', 2));
            } else {
                Build_Outstanding_Ledger(Year_Conn, outstanding, context);
                note(QStringLiteral("R"));
            }
        } catch (const std::exception &e) {
            if (untilFailure) {
                if (!tried.isEmpty())
                    note(tried);
                return;
            }
            note(QStringLiteral("F ") + QString::fromUtf8(e.what()).simplified());
        }
    }
}

// The workstations as processes of this program, each with its own session.
QVector<QProcess *> Start_Workstations(const QString &phase, int seconds, bool untilFailure)
{
    QVector<QProcess *> out;
    for (int w = 1; w <= 2; ++w) {
        auto *p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELMORA_WORKSTATION"), QString::number(w));
        env.insert(QStringLiteral("VELMORA_REPLICATION_FOLDER"), Settings_Folder());
        env.insert(QStringLiteral("VELMORA_WORKSTATION_SECONDS"), QString::number(seconds));
        env.insert(QStringLiteral("VELMORA_WORKSTATION_LOG"), Settings_Folder() + QStringLiteral("/%1-%2.log").arg(phase).arg(w));
        env.insert(QStringLiteral("VELMORA_WORKSTATION_UNTIL_FAILURE"), untilFailure ? QStringLiteral("1") : QStringLiteral("0"));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=Replication.Workstation")});
        out << p;
    }
    return out;
}

void Wait_For(QVector<QProcess *> &workstations)
{
    for (QProcess *p : workstations) {
        p->waitForFinished(120000);
        delete p;
    }
    workstations.clear();
}

QStringList Log_Lines(const QString &phase)
{
    QStringList out;
    for (int w = 1; w <= 2; ++w) {
        QFile f(Settings_Folder() + QStringLiteral("/%1-%2.log").arg(phase).arg(w));
        if (f.open(QIODevice::ReadOnly))
            out << QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    return out;
}

// ---- comparing the servers --------------------------------------------------

QStringList Application_Databases(db::Connection &server)
{
    QStringList out;
    db::Recordset rs = server.execute(QStringLiteral("SHOW DATABASES"));
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const QString name = db::Recordset::toText(rs.value(0));
        if (!QStringList{"mysql", "information_schema", "performance_schema", "sys"}.contains(name.toLower()))
            out << name;
    }
    return out;
}

// Per table "database.table": its row count and checksum.
QMap<QString, QString> Table_Figures(db::Connection &server, const QStringList &databases)
{
    QMap<QString, QString> out;
    for (const QString &database : databases) {
        db::Recordset tables = server.execute(QStringLiteral("SHOW FULL TABLES FROM `%1` WHERE Table_type = 'BASE TABLE'").arg(database));
        for (tables.moveFirst(); !tables.eof(); tables.moveNext()) {
            const QString table = '`' + database + QStringLiteral("`.`") + db::Recordset::toText(tables.value(0)) + '`';
            const QString count = server.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toString();
            db::Recordset sum = server.execute(QStringLiteral("CHECKSUM TABLE ") + table);
            out.insert(table.toLower(), count + '/' + db::Recordset::toText(sum.value(1)));
        }
    }
    return out;
}

// Waits until the replica has applied everything the primary logged.
void Wait_For_Replica(db::Connection &primary, db::Connection &replica)
{
    const QString position = primary.scalar(QStringLiteral("SELECT @@GLOBAL.gtid_binlog_pos")).toString();
    const int waited = replica.scalar(QStringLiteral("SELECT MASTER_GTID_WAIT('%1', 120)").arg(position)).toInt();
    ASSERT_EQ(waited, 0) << "the replica did not reach " << position.toStdString();
}

// The books as the posting rebuild would write them: balances, bills,
// settlements, the voucher lines. (A line's advance amount is not among
// them: a save leaves it 0 and only the rebuild works it out.)
QString Books(db::Connection &conn)
{
    return conn.scalar(QStringLiteral(
                           "SELECT CONCAT_WS(' # ',"
                           " (SELECT GROUP_CONCAT(Autotrno, ':', ROUND(CL_BAL, 2) ORDER BY Autotrno) FROM Master),"
                           " (SELECT GROUP_CONCAT(Autotrno, ':', ROUND(BILL_Amt, 2), ':', ROUND(REC_AMT, 2) ORDER BY Autotrno) FROM a_mast),"
                           " (SELECT GROUP_CONCAT(trsubtrno, ':', bautotrno, ':', ROUND(rec_amt, 2) ORDER BY trsubtrno, bautotrno) FROM b_mast),"
                           " (SELECT GROUP_CONCAT(mauto, ':', code, ':', ROUND(amount, 2) ORDER BY mauto) FROM mast_trm),"
                           " (SELECT GROUP_CONCAT(autotrno, ':', ROUND(amount, 2), ':', InEdit ORDER BY autotrno) FROM mast_tra"
                           "  WHERE COALESCE(autotrno, '') <> ''))"))
        .toString();
}

class Replication : public ::testing::Test {
protected:
    static void TearDownTestSuite()
    {
        if (qEnvironmentVariableIsEmpty("VELMORA_WORKSTATION")) {
            Replica_Script(QStringLiteral("stop"));
            QDir(Pair_Folder()).removeRecursively();
            QDir().rmdir(Pair_Home());
        }
    }
};

// Whether `user` logs in to the pair's server on port with `password`.
bool Logs_In(int port, const QString &user, const QString &password)
{
    db::ConnectionParams p = Node(port);
    p.user = user;
    p.password = password;
    try {
        db::Connection conn;
        conn.open(p);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// The pair's two accounts had the published password velmora, the
// replication user's and the workstations' account's alike: any account of
// the machine logged in to both servers. Each start now gives each of them
// a random password of its own, kept in the pair's folder for its owner
// alone; both servers take it and refuse velmora, and the next start's
// passwords are new.
TEST_F(Replication, EveryStartGivesThePairsAccountsPasswordsOfTheirOwn)
{
    if (!qEnvironmentVariableIsEmpty("VELMORA_WORKSTATION"))
        GTEST_SKIP();
    QStringList given;
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        QString output;
        ASSERT_EQ(Replica_Script(QStringLiteral("start"), &output), 0) << output.toStdString();
        const struct {
            QString user;
            const char *file;
        } accounts[] = {{test::Program_Account(), "password"}, {QStringLiteral("repl"), "replication-password"}};
        for (const auto &account : accounts) {
            SCOPED_TRACE(account.file);
            const QString password = Pair_Password(account.file);
            EXPECT_GE(password.size(), 24);
            EXPECT_FALSE(given.contains(password)) << "given before";
            given << password;
            const QFileInfo kept(Pair_Folder() + '/' + QLatin1String(account.file));
            EXPECT_EQ(kept.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
                      QFileDevice::Permissions());
            for (const int port : {Primary_Port(), Replica_Port()}) {
                EXPECT_TRUE(Logs_In(port, account.user, password)) << port;
                EXPECT_FALSE(Logs_In(port, account.user, QStringLiteral("velmora"))) << port;
            }
        }
    }
    Replica_Script(QStringLiteral("stop"));
}

// Not a test of its own: a workstation process of the failover test.
TEST_F(Replication, Workstation)
{
    if (qEnvironmentVariableIsEmpty("VELMORA_WORKSTATION"))
        GTEST_SKIP() << "run by the failover test as a workstation";
    Work(qEnvironmentVariableIntValue("VELMORA_WORKSTATION"), qEnvironmentVariableIntValue("VELMORA_WORKSTATION_SECONDS"),
         qEnvironmentVariable("VELMORA_WORKSTATION_LOG"), qEnvironmentVariableIntValue("VELMORA_WORKSTATION_UNTIL_FAILURE") == 1);
}

TEST_F(Replication, EveryTableStaysEqualAndAFailoverLosesNoAcknowledgedAction)
{
    if (!qEnvironmentVariableIsEmpty("VELMORA_WORKSTATION"))
        GTEST_SKIP();
    QElapsedTimer whole;
    whole.start();
    QDir(Settings_Folder()).removeRecursively();
    QDir().mkpath(Settings_Folder());
    QString output;
    ASSERT_EQ(Replica_Script(QStringLiteral("start-primary"), &output), 0) << output.toStdString();

    db::Connection primary, replica;
    primary.open(Node(Primary_Port()));

    // The README's account cannot keep its changes out of the binary log,
    // nor purge the log, nor touch the server's files; it holds nothing on
    // *.* but the right to connect.
    for (const char *refused : {"SET SESSION sql_log_bin = 0", "SET SESSION binlog_format = 'STATEMENT'",
                                "PURGE BINARY LOGS BEFORE NOW()", "SET GLOBAL binlog_format = 'STATEMENT'",
                                "SELECT 'x' INTO DUMPFILE '/tmp/velmora-replication-dumpfile'"}) {
        try {
            primary.exec(QString::fromLatin1(refused));
            ADD_FAILURE() << "the workstations' account may run: " << refused;
        } catch (const db::DbError &e) {
            EXPECT_TRUE(e.code() == 1227 || e.code() == 1045) << refused << ": " << e.code() << " " << e.text().toStdString();
        }
    }
    EXPECT_EQ(primary.scalar(QStringLiteral("SELECT @@SESSION.sql_log_bin")).toInt(), 1);
    {
        db::Recordset grants = primary.execute(QStringLiteral("SHOW GRANTS"));
        for (grants.moveFirst(); !grants.eof(); grants.moveNext()) {
            const QString grant = db::Recordset::toText(grants.value(0));
            if (grant.contains(QLatin1String(" ON *.* ")))
                EXPECT_TRUE(grant.startsWith(QLatin1String("GRANT USAGE ON *.* TO"))) << grant.toStdString();
        }
    }

    // A server logging statements, or mixing them with rows, is refused by
    // the setup tool.
    for (const char *format : {"STATEMENT", "MIXED"}) {
        Root_Sql(QStringLiteral("SET GLOBAL binlog_format = '%1'").arg(QLatin1String(format)));
        EXPECT_EQ(Run_Setup(Primary_Port(), &output), 1) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("binlog_format=%1").arg(QLatin1String(format)))) << output.toStdString();
        EXPECT_FALSE(db::Statement_Logging_Refusal(primary).isEmpty());
    }
    Root_Sql(QStringLiteral("SET GLOBAL binlog_format = 'ROW'"));
    EXPECT_TRUE(db::Statement_Logging_Refusal(primary).isEmpty());

    // The databases, the settings file, the company and its year.
    ASSERT_EQ(Run_Setup(Primary_Port(), &output), 0) << output.toStdString();
    Program_Folder = Settings_Folder();
    // The program's start-up refuses such a server as well.
    Root_Sql(QStringLiteral("SET GLOBAL binlog_format = 'MIXED'"));
    {
        test::Box_Answers boxes;
        EXPECT_FALSE(Start_Up());
        EXPECT_TRUE(boxes.lastPrompt().contains(QLatin1String("binlog_format=MIXED"))) << boxes.lastPrompt().toStdString();
        EXPECT_FALSE(Common_Conn.isOpen());
    }
    Root_Sql(QStringLiteral("SET GLOBAL binlog_format = 'ROW'"));
    Company_Values firm;
    firm.name = QStringLiteral("Kota Timber Mart");
    firm.address[0] = QStringLiteral("Station Road");
    firm.openingDate = QDate(Start_Year, 4, 1);
    firm.homeState = QStringLiteral("Rajasthan");
    ASSERT_NO_FATAL_FAILURE(test::Start_Up_And_Make_Year(Settings_Folder(), firm, Company, Start_Year));
    Year_Conn.exec(QStringLiteral("INSERT INTO Master (Autotrno, AC_Code, AC_NAME, FLGTYPE, OP_BAL, CL_BAL, Hide_Change)"
                                  " VALUES (%1, 'BANK', 'State Bank', 'B', 0, 0, 0)")
                       .arg(Bank));
    for (int c = 0; c < Customers; ++c) {
        const int party = First_Customer + c;
        Year_Conn.exec(QStringLiteral("INSERT INTO Master (Autotrno, AC_Code, AC_NAME, FLGTYPE, OP_BAL, CL_BAL, Hide_Change, branchstr)"
                                      " VALUES (%1, 'C%1', 'Customer %1', 'R', %2, %2, 0, 'A')")
                           .arg(party)
                           .arg(Opening_Bill_Amount));
        Year_Conn.exec(QStringLiteral("INSERT INTO a_mast (Autotrno, BILL_NO, BILL_date, party, BILL_Amt, REC_AMT, PURCFLAG, op_flag)"
                                      " VALUES ('%1OP%2', 'OB%3', '2024-03-31', %3, %4, 0, 0, 1)")
                           .arg(Year_Code)
                           .arg(c + 1, 6, 10, QLatin1Char('0'))
                           .arg(party)
                           .arg(Opening_Bill_Amount));
    }

    // The replica made from a copy of the firm's server, joined, and the
    // workstations' account usable on it at once.
    ASSERT_EQ(Replica_Script(QStringLiteral("copy"), &output), 0) << output.toStdString();
    replica.open(Node(Replica_Port()));
    EXPECT_EQ(replica.scalar(QStringLiteral("SELECT @@read_only")).toInt(), 1);

    // Two workstations at work, then the posting rebuild and the year end.
    QVector<QProcess *> workstations = Start_Workstations(QStringLiteral("work"), 25, false);
    Wait_For(workstations);
    const QStringList worked = Log_Lines(QStringLiteral("work"));
    EXPECT_TRUE(worked.filter(QRegularExpression(QStringLiteral("^F "))).isEmpty()) << worked.filter(QRegularExpression("^F ")).join('\n').toStdString();
    for (const char *kind : {"V", "E", "S", "R"})
        EXPECT_FALSE(worked.filter(QRegularExpression(QStringLiteral("^%1( |$)").arg(QLatin1String(kind)))).isEmpty()) << kind;
    {
        test::Box_Answers boxes;
        const Posting_Rebuild_Report rebuilt = Rebuild_Postings(Year_Conn, Open_Year_Rebuild_Setup());
        (void)rebuilt;
        const Next_Year next = Next_Year_Of_Open_Year();
        ASSERT_TRUE(Make_Next_Year(next));
        db::Connection nextConn;
        nextConn.open(Connection_Params(next.database));
        Year_End_Choice all;
        all.balances = all.bills = all.para = all.items = all.masters = true;
        Carry_Forward(nextConn, next, all);
    }

    // Every table equal on both servers, and no temporary table of a
    // workstation's reports left on the replica.
    Wait_For_Replica(primary, replica);
    const QStringList databases = Application_Databases(primary);
    const QMap<QString, QString> onPrimary = Table_Figures(primary, databases);
    const QMap<QString, QString> onReplica = Table_Figures(replica, databases);
    EXPECT_GT(onPrimary.size(), 150);
    int differing = 0;
    for (auto it = onPrimary.cbegin(); it != onPrimary.cend(); ++it)
        if (onReplica.value(it.key()) != it.value()) {
            ++differing;
            ADD_FAILURE() << it.key().toStdString() << " primary " << it.value().toStdString() << " replica "
                          << onReplica.value(it.key()).toStdString();
        }
    EXPECT_EQ(onReplica.size(), onPrimary.size());
    db::Recordset temps = replica.execute(QStringLiteral("SHOW GLOBAL STATUS LIKE 'Slave_open_temp_tables'"));
    EXPECT_EQ(db::Recordset::toText(temps.value(1)), "0");

    // The primary killed while the workstations work; the replica promoted
    // and the settings file pointed at it.
    workstations = Start_Workstations(QStringLiteral("failover"), 60, true);
    QThread::sleep(10);
    ASSERT_EQ(Replica_Script(QStringLiteral("kill-primary"), &output), 0) << output.toStdString();
    Wait_For(workstations);
    primary.close();
    QElapsedTimer promotion;
    promotion.start();
    ASSERT_EQ(Replica_Script(QStringLiteral("promote"), &output), 0) << output.toStdString();
    const qint64 promotionMs = promotion.elapsed();
    ASSERT_EQ(Replica_Script({QStringLiteral("point"), Settings_Folder() + QStringLiteral("/VELMORA.ini")}, &output), 0)
        << output.toStdString();
    Year_Conn.close();
    Common_Conn.close();
    Server_Conn.close();

    // The program's start on the promoted server and its first save are not
    // held for the replica that is gone: a server waiting for one holds its
    // first write for its whole timeout.
    const int semiSyncTimeoutMs = replica.scalar(QStringLiteral("SELECT @@rpl_semi_sync_master_timeout")).toInt();
    QElapsedTimer firstSave;
    firstSave.start();
    Open_Company_Year();
    const Stored_Receipt savedAfterPromotion = Save_New_Receipt(First_Customer, 250);
    const qint64 firstSaveMs = firstSave.elapsed();
    EXPECT_EQ(Year_Conn.scalar(QStringLiteral("SELECT @@port")).toInt(), Replica_Port());
    EXPECT_GT(semiSyncTimeoutMs, 0);
    EXPECT_LT(firstSaveMs, semiSyncTimeoutMs) << "the start or the first save on the promoted server waited";
    EXPECT_EQ(replica.scalar(QStringLiteral("SELECT @@read_only")).toInt(), 0);

    // Every acknowledged action is there.
    const QStringList acknowledged = Log_Lines(QStringLiteral("work")) + Log_Lines(QStringLiteral("failover"));
    QMap<qint64, QString> lastAmount;
    QMap<qint64, QString> triedAmount;
    QSet<QString> settlements;
    int leftInEdit = 0;
    for (const QString &line : acknowledged) {
        const QStringList f = line.split(' ');
        if (f[0] == QLatin1String("V") || f[0] == QLatin1String("E")) {
            lastAmount[f[1].toLongLong()] = f[2] + ' ' + f[3];
        } else if (f[0] == QLatin1String("T")) {
            triedAmount[f[1].toLongLong()] = f[2] + ' ' + f[3];
        } else if (f[0] == QLatin1String("S")) {
            settlements.insert(f[1] + ' ' + f[2]);
        } else if (f[0] == QLatin1String("B")) {
            ++leftInEdit;
        }
    }
    int found = 0;
    for (auto it = lastAmount.cbegin(); it != lastAmount.cend(); ++it) {
        const QString stored = Year_Conn.scalar(QStringLiteral("SELECT CONCAT(autotrno, ' ', FORMAT(amount, 2, 'en_US')) FROM mast_tra WHERE id = %1")
                                                    .arg(it.key()))
                                   .toString()
                                   .remove(',');
        if (stored == it.value() || stored == triedAmount.value(it.key()))
            ++found;
        else
            ADD_FAILURE() << "voucher " << it.key() << " acknowledged as " << it.value().toStdString() << ", stored "
                          << stored.toStdString();
    }
    for (const QString &s : settlements) {
        const QStringList f = s.split(' ');
        if (Year_Conn.scalar(QStringLiteral("SELECT COUNT(*) FROM b_mast WHERE trsubtrno = '%1' AND bautotrno = '%2'").arg(f[0], f[1])).toInt() > 0)
            ++found;
        else
            ADD_FAILURE() << "settlement " << s.toStdString() << " acknowledged, not stored";
    }
    const int voucherActions = lastAmount.size() + settlements.size();
    EXPECT_EQ(found, voucherActions);
    EXPECT_EQ(Year_Conn.scalar(QStringLiteral("SELECT COUNT(*) FROM mast_tra WHERE id = %1").arg(savedAfterPromotion.id)).toInt(), 1);

    // The posting rebuild finds nothing to change once the edits the
    // workstations left open are put back.
    const Dead_Edits_Put_Back putBack = Put_Back_Dead_Edits(Year_Conn);
    EXPECT_GE(putBack.documents, leftInEdit);
    EXPECT_TRUE(putBack.failed.isEmpty()) << putBack.failed.join('\n').toStdString();
    const QString before = Books(Year_Conn);
    {
        test::Box_Answers boxes;
        Rebuild_Postings(Year_Conn, Open_Year_Rebuild_Setup());
    }
    const QString after = Books(Year_Conn);
    if (after != before) {
        QStringList was = before.split(','), now = after.split(','), changed;
        for (const QString &item : now)
            if (!was.contains(item))
                changed << item;
        for (const QString &item : was)
            if (!now.contains(item))
                changed << QStringLiteral("was ") + item;
        ADD_FAILURE() << "the posting rebuild changed " << changed.size() << ": " << changed.mid(0, 20).join(' ').toStdString();
    }

    // The program starts and logs in on the promoted server.
    Year_Conn.close();
    Common_Conn.close();
    Server_Conn.close();
    {
        test::Box_Answers boxes;
        ASSERT_TRUE(Start_Up()) << boxes.lastPrompt().toStdString();
        bool opened = false;
        Open_Main_Window = [&] { opened = true; };
        frmLogin login;
        login.txtUserName_Enter();
        login.CmdOk_Click();
        EXPECT_TRUE(login.Main_Window_Opened()) << boxes.lastPrompt().toStdString();
        EXPECT_TRUE(opened);
        Open_Main_Window = nullptr;
    }

    // The old primary rejoins as the promoted server's replica; the
    // workstations save again, each save acknowledged by it, and every table
    // is the same on both.
    ASSERT_EQ(Replica_Script(QStringLiteral("rejoin"), &output), 0) << output.toStdString();
    const QString noTxBefore = replica.scalar(QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS"
                                                             " WHERE VARIABLE_NAME = 'Rpl_semi_sync_master_no_tx'")).toString();
    workstations = Start_Workstations(QStringLiteral("rejoined"), 8, false);
    Wait_For(workstations);
    const QStringList rejoinedWork = Log_Lines(QStringLiteral("rejoined"));
    EXPECT_TRUE(rejoinedWork.filter(QRegularExpression(QStringLiteral("^F "))).isEmpty())
        << rejoinedWork.filter(QRegularExpression("^F ")).join('\n').toStdString();
    const int savedAfterRejoin = rejoinedWork.filter(QRegularExpression(QStringLiteral("^[VES] "))).size();
    EXPECT_GT(savedAfterRejoin, 0);
    auto status = [&](const char *name) {
        return replica.scalar(QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME = '%1'")
                                  .arg(QLatin1String(name)))
            .toString();
    };
    EXPECT_EQ(status("Rpl_semi_sync_master_status"), "ON");
    EXPECT_EQ(status("Rpl_semi_sync_master_clients"), "1");
    EXPECT_EQ(status("Rpl_semi_sync_master_no_tx"), noTxBefore) << "saves went unacknowledged after the rejoin";
    db::Connection rejoined;
    rejoined.open(Node(Primary_Port()));
    EXPECT_EQ(rejoined.scalar(QStringLiteral("SELECT @@read_only")).toInt(), 1);
    Wait_For_Replica(replica, rejoined);
    const QStringList databasesAfter = Application_Databases(replica);
    const QMap<QString, QString> onPromoted = Table_Figures(replica, databasesAfter);
    const QMap<QString, QString> onRejoined = Table_Figures(rejoined, databasesAfter);
    int equalAfterRejoin = 0;
    for (auto it = onPromoted.cbegin(); it != onPromoted.cend(); ++it) {
        if (onRejoined.value(it.key()) == it.value())
            ++equalAfterRejoin;
        else
            ADD_FAILURE() << it.key().toStdString() << " promoted " << it.value().toStdString() << " rejoined "
                          << onRejoined.value(it.key()).toStdString();
    }
    EXPECT_EQ(equalAfterRejoin, onPromoted.size());
    EXPECT_EQ(Application_Databases(rejoined).size(), databasesAfter.size());
    EXPECT_GT(onPromoted.size(), 150);

    // Every command the README gives for the pair was run.
    const QStringList readmeSteps = Readme_Steps();
    EXPECT_FALSE(readmeSteps.isEmpty());
    for (const QString &step : readmeSteps)
        EXPECT_TRUE(Steps_Run().contains(step)) << "the README's step " << step.toStdString() << " was not run";

    auto kind = [&](const char *letter) {
        return qint64(acknowledged.filter(QRegularExpression(QStringLiteral("^%1( |$)").arg(QLatin1String(letter)))).size());
    };
    std::printf("replication: %lld acknowledged actions (%lld receipts saved, %lld edits saved, %lld settlements, %lld outstanding"
                " builds, %lld edits left open); %lld tables compared on both servers, %d differing; after the failover %d"
                " vouchers and settlements acknowledged, %d found on the promoted server; promotion %.1f s, the program's start and first save"
                " after it %lld ms; %d edits put back; after the rejoin %d saves acknowledged, %d of %lld tables equal on both servers;"
                " %.0f s in all\n",
                qint64(acknowledged.size()), kind("V"), kind("E"), kind("S"), kind("R"), kind("B"), qint64(onPrimary.size()),
                differing, voucherActions, found, promotionMs / 1000.0, firstSaveMs, putBack.documents, savedAfterRejoin,
                equalAfterRejoin, qint64(onPromoted.size()), whole.elapsed() / 1000.0);
    Year_Conn.close();
    Common_Conn.close();
    Server_Conn.close();
}

} // namespace

#include "mainwin/backup.h"

#include "core/session.h"
#include "core/settings.h"
#include "platform/eventlog.h"
#include "platform/msgbox.h"

#include <mysql.h>

#include <QDir>
#include <QSaveFile>

#include <stdexcept>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// A failure of the dump's file, with the system's reason in its text.
struct File_Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The reason a write or a flush of out failed. The device's own text is lost
// once the save file closes, and a write that fails after an earlier one
// carries none; the system's word for the last failure is the reason then.
QString Write_Failure_Reason(const QFileDevice &out, int savedErrno)
{
    const QString said = out.errorString();
    if (!said.isEmpty() && said != QLatin1String("Unknown error"))
        return said;
    return QString::fromLocal8Bit(std::strerror(savedErrno ? savedErrno : EIO));
}

// One step on out (open, write, flush, commit); a failed one raises with its
// reason, the system's word taken before anything else can change it.
template <typename Step>
void File_Step(QFileDevice &out, Step step)
{
    errno = 0;
    if (!step()) {
        const int saved = errno;
        throw File_Failure(Write_Failure_Reason(out, saved).toStdString());
    }
}

void Write_Or_Raise(QFileDevice &out, const QByteArray &bytes)
{
    File_Step(out, [&] { return out.write(bytes) == bytes.size() && out.error() == QFileDevice::NoError; });
}

[[noreturn]] void Raise_Of(MYSQL *m)
{
    throw db::DbError(db::ErrorKind::Other, mysql_errno(m), QString::fromUtf8(mysql_error(m)));
}

QByteArray Quote_Name(const QByteArray &name)
{
    QByteArray q = name;
    q.replace('`', "``");
    return '`' + q + '`';
}

bool Is_Binary(const MYSQL_FIELD &f)
{
    if (f.charsetnr != 63)
        return false;
    switch (f.type) {
    case MYSQL_TYPE_STRING: case MYSQL_TYPE_VAR_STRING: case MYSQL_TYPE_VARCHAR:
    case MYSQL_TYPE_TINY_BLOB: case MYSQL_TYPE_MEDIUM_BLOB: case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB: case MYSQL_TYPE_BIT: case MYSQL_TYPE_GEOMETRY:
        return true;
    default:
        return false;
    }
}

// The server's own text of a number is exact; everything else is written as
// an escaped literal, binary data as hexadecimal.
QByteArray Literal(MYSQL *m, const MYSQL_FIELD &f, const char *data, unsigned long length)
{
    if (!data)
        return "NULL";
    if (Is_Binary(f))
        return length == 0 ? QByteArray("''") : "0x" + QByteArray(data, int(length)).toHex();
    if (IS_NUM(f.type) && f.type != MYSQL_TYPE_TIMESTAMP)
        return QByteArray(data, int(length));
    QByteArray to(int(length) * 2 + 1, '\0');
    unsigned long n = mysql_real_escape_string(m, to.data(), data, length);
    return '\'' + to.left(int(n)) + '\'';
}

void Query(MYSQL *m, const QByteArray &sql)
{
    if (mysql_real_query(m, sql.constData(), sql.size()) != 0)
        Raise_Of(m);
}

// Each statement is written on one line so that the file splits back into
// statements at line ends; escaped values never hold a raw line break, and
// the server shows a CREATE text's literals escaped as well.
void Write_Table(MYSQL *m, QFileDevice &out, const QByteArray &table)
{
    Query(m, "SHOW CREATE TABLE " + Quote_Name(table));
    MYSQL_RES *res = mysql_store_result(m);
    if (!res)
        Raise_Of(m);
    MYSQL_ROW row = mysql_fetch_row(res);
    unsigned long *len = mysql_fetch_lengths(res);
    QByteArray create = row ? QByteArray(row[1], int(len[1])) : QByteArray();
    mysql_free_result(res);
    create.replace('\n', ' ');
    Write_Or_Raise(out, "DROP TABLE IF EXISTS " + Quote_Name(table) + ";\n" + create + ";\n");

    // Every column by name, the invisible key with the rest: SELECT * would
    // leave it out, and the restored rows would be numbered afresh.
    Query(m, "SHOW COLUMNS FROM " + Quote_Name(table));
    res = mysql_store_result(m);
    if (!res)
        Raise_Of(m);
    QByteArrayList columns;
    while ((row = mysql_fetch_row(res))) {
        len = mysql_fetch_lengths(res);
        columns << Quote_Name(QByteArray(row[0], int(len[0])));
    }
    mysql_free_result(res);
    const QByteArray columnList = columns.join(',');
    Query(m, "SELECT " + columnList + " FROM " + Quote_Name(table));
    res = mysql_use_result(m);
    if (!res)
        Raise_Of(m);
    const unsigned count = mysql_num_fields(res);
    MYSQL_FIELD *fields = mysql_fetch_fields(res);
    const QByteArray head = "INSERT INTO " + Quote_Name(table) + " (" + columnList + ") VALUES (";
    while ((row = mysql_fetch_row(res))) {
        len = mysql_fetch_lengths(res);
        QByteArray line = head;
        for (unsigned i = 0; i < count; ++i) {
            if (i)
                line += ',';
            line += Literal(m, fields[i], row[i], len[i]);
        }
        line += ");\n";
        try {
            Write_Or_Raise(out, line);
        } catch (...) {
            mysql_free_result(res);
            throw;
        }
    }
    const bool failed = mysql_errno(m) != 0;
    if (failed) {
        unsigned code = mysql_errno(m);
        QString text = QString::fromUtf8(mysql_error(m));
        mysql_free_result(res);
        throw db::DbError(db::ErrorKind::Other, code, text);
    }
    mysql_free_result(res);
}

// The first line names the database the dump was made of, the last line
// tells a whole dump from one cut short; the restore steps check both.
const char *const Dump_Head_Line = "-- Velmora backup of ";
const char *const Dump_End_Line = "-- End of Velmora backup";
} // namespace

QString Day_Folder(const QString &chosen, const QDate &day)
{
    const QString name = day.toString(QStringLiteral("dd/MM/yyyy")).remove('/');
    QString folder = chosen.trimmed();
    if (folder.endsWith('/') || folder.endsWith('\\'))
        return folder + name;
    return folder + '/' + name;
}

static void Dump_Rows(db::Connection &conn, const QString &database, const QString &file);

void Dump_Database(const QString &database, const QString &file)
{
    db::Connection conn;
    conn.open(Connection_Params(database));
    try {
        Dump_Rows(conn, database, file);
    } catch (const db::DbError &e) {
        // A session lost while the rows came is told in the program's words.
        if (e.kind() == db::ErrorKind::Connection || !db::Is_Unreachable_Code(e.code()))
            throw;
        Log_Event(QStringLiteral("server error %1: %2").arg(e.code()).arg(e.text()));
        throw db::DbError(db::ErrorKind::Connection, e.code(),
                          db::Server_Failure_Text(conn.params(), e.code(), QStringLiteral("The rows being read did not all arrive."),
                                                  QString()));
    }
}

static void Dump_Rows(db::Connection &conn, const QString &database, const QString &file)
{
    MYSQL *m = conn.handle();
    // One snapshot for every table, so the copy is consistent while others work.
    Query(m, "SET SESSION TRANSACTION ISOLATION LEVEL REPEATABLE READ");
    Query(m, "START TRANSACTION WITH CONSISTENT SNAPSHOT");
    QStringList tables;
    {
        db::Recordset rs = conn.execute(QStringLiteral("SHOW FULL TABLES WHERE Table_type = 'BASE TABLE'"));
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            tables << db::Recordset::toText(rs.value(0));
    }
    QSaveFile out(file);
    File_Step(out, [&] { return out.open(QIODevice::WriteOnly); });
    // Every row of the books and the users' passwords: readable by the
    // server's owner alone, from before the first byte, as the settings file.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    Write_Or_Raise(out, Dump_Head_Line + database.toUtf8() + "\n");
    Write_Or_Raise(out, "SET NAMES utf8mb4;\n");
    Write_Or_Raise(out, QByteArray("SET SESSION sql_mode='") + db::Lax_Sql_Mode + "';\n");
    // A table's rows go back as one transaction (the next table's DROP
    // commits them, the COMMIT at the end the last table's): committed row
    // by row, the server would flush its log once for every row.
    Write_Or_Raise(out, "SET autocommit=0;\n");
    for (const QString &t : tables)
        Write_Table(m, out, t.toUtf8());
    Write_Or_Raise(out, "COMMIT;\n");
    Write_Or_Raise(out, QByteArray(Dump_End_Line) + '\n');
    Query(m, "COMMIT");
    // The last bytes reach the disk here: a full one is told now, while the
    // reason is still known, not by a commit that forgets it.
    File_Step(out, [&] { return out.flush(); });
    File_Step(out, [&] { return out.commit(); });
}

static QString Backup_Failure_Text(const QString &database, const QString &file, const QString &reason)
{
    return QStringLiteral("The backup of the database %1 into the file %2 failed: %3")
        .arg(database, QDir::toNativeSeparators(file), reason);
}

int Run_Backup(int callCode, const QString &chosen, int *copied)
{
    int failures = 0;
    int done = 0;
    // A failure is shown as the error it is, and so reaches the log.
    auto report = [&failures](const QString &text) {
        ++failures;
        Msg_Box(text, vbCritical + vbOKOnly);
    };
    const QString day = Day_Folder(chosen, QDate::currentDate());

    QStringList databases;
    if (callCode == 32) {
        try {
            db::Recordset rs = Common_Conn.execute(QStringLiteral("show databases like '%")
                                                   + Common_Conn.escape(Db_Suffix) + QStringLiteral("'"));
            for (rs.moveFirst(); !rs.eof(); rs.moveNext())
                databases << db::Recordset::toText(rs.value(0));
        } catch (const db::DbError &e) {
            report(QStringLiteral("The list of databases to back up cannot be read: ") + e.text());
        }
    } else if (callCode == 31 && !Year_Db_Name.trimmed().isEmpty()) {
        databases << Year_Db_Name.trimmed();
    }

    QString folderReason = QStringLiteral("Path not found (the folder %1 does not exist)").arg(QDir::toNativeSeparators(day));
    if (!databases.isEmpty() && !QDir(day).exists()) {
        // Only the day's level is made: the chosen folder must exist.
        if (::mkdir(QFile::encodeName(day).constData(), 0777) != 0) {
            const QString why = QString::fromLocal8Bit(std::strerror(errno));
            folderReason = QStringLiteral("Path not found (the folder %1 cannot be made: %2)")
                               .arg(QDir::toNativeSeparators(day), why);
            report(QStringLiteral("The backup folder %1 cannot be made: %2.").arg(QDir::toNativeSeparators(day), why));
        }
    }
    for (const QString &name : databases) {
        const QString file = day + '/' + name + QStringLiteral(".sql");
        if (!QDir(day).exists()) {
            report(Backup_Failure_Text(name, file, folderReason + '.'));
            continue;
        }
        try {
            Dump_Database(name, file);
            ++done;
        } catch (const File_Failure &e) {
            report(Backup_Failure_Text(name, file, QString::fromUtf8(e.what()) + '.'));
        } catch (const db::DbError &e) {
            report(Backup_Failure_Text(name, file, QStringLiteral("the server's error %1: %2").arg(e.code()).arg(e.text())));
        } catch (const std::exception &e) {
            report(Backup_Failure_Text(name, file, QString::fromUtf8(e.what())));
        }
    }
    if (copied)
        *copied = done;
    return failures;
}

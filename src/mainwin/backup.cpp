#include "mainwin/backup.h"

#include "core/session.h"
#include "core/settings.h"
#include "platform/msgbox.h"

#include <mysql.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QTextStream>

#include <stdexcept>

namespace {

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
void Write_Table(MYSQL *m, QIODevice &out, const QByteArray &table)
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
    out.write("DROP TABLE IF EXISTS " + Quote_Name(table) + ";\n");
    out.write(create + ";\n");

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
        if (out.write(line) != line.size()) {
            mysql_free_result(res);
            throw std::runtime_error(out.errorString().toStdString());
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

// The last line of every dump: a file without it was cut short.
const char *const Dump_End_Line = "-- End of Velmora backup";

// A working database named after the target, within the server's limit of
// 64 characters.
QString Scratch_Name(const QString &target, const QString &tail)
{
    const QString name = target + tail;
    if (name.size() <= 64)
        return name;
    return target.left(64 - tail.size()) + tail;
}

// Clean-up of working databases: a failure here changes nothing for the user.
void Drop_Quietly(MYSQL *m, const QStringList &databases)
{
    for (const QString &name : databases) {
        const QByteArray drop = "DROP DATABASE IF EXISTS " + Quote_Name(name.toUtf8());
        mysql_real_query(m, drop.constData(), drop.size());
    }
}

} // namespace

QString Day_Folder(const QString &chosen, const QDate &day)
{
    const QString name = day.toString(QStringLiteral("dd/MM/yyyy")).remove('/');
    QString folder = chosen.trimmed();
    if (folder.endsWith('/') || folder.endsWith('\\'))
        return folder + name;
    return folder + '/' + name;
}

void Dump_Database(const QString &database, const QString &file)
{
    db::Connection conn;
    conn.open(Connection_Params(database));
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
    if (!out.open(QIODevice::WriteOnly))
        throw std::runtime_error(QStringLiteral("%1: %2").arg(file, out.errorString()).toStdString());
    out.write("-- Velmora backup of " + database.toUtf8() + "\n");
    out.write("SET NAMES utf8mb4;\n");
    out.write(QByteArray("SET SESSION sql_mode='") + db::Lax_Sql_Mode + "';\n");
    for (const QString &t : tables)
        Write_Table(m, out, t.toUtf8());
    out.write(QByteArray(Dump_End_Line) + '\n');
    Query(m, "COMMIT");
    if (!out.commit())
        throw std::runtime_error(QStringLiteral("%1: %2").arg(file, out.errorString()).toStdString());
}

void Restore_Dump(db::Connection &conn, const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("%1: %2").arg(file, in.errorString()).toStdString());
    if (!conn.isOpen())
        throw db::DbError(db::ErrorKind::Connection, 0, QStringLiteral("Connection is closed"));
    QString target = conn.databaseName();
    if (target.isEmpty())
        target = conn.scalar(QStringLiteral("SELECT DATABASE()")).toString();
    if (target.isEmpty())
        throw std::runtime_error("No database was chosen to restore into");

    // The dump goes into a database of its own first; the target's tables
    // are exchanged for the restored ones only once every statement ran and
    // the file ended as a whole dump ends, so a cut-short file or a failure
    // on the way leaves the target as it was.
    const QString id = conn.scalar(QStringLiteral("SELECT CONNECTION_ID()")).toString();
    const QString scratch = Scratch_Name(target, QStringLiteral("_r") + id);
    const QString displaced = Scratch_Name(target, QStringLiteral("_o") + id);
    db::ConnectionParams params = conn.params();
    params.database.clear();
    db::Connection work;
    work.open(params);
    MYSQL *m = work.handle();
    // Other users' open work in the target may hold its tables a while; the
    // exchange waits for it no longer than this.
    Query(m, "SET SESSION lock_wait_timeout = 30");
    Query(m, "CREATE DATABASE " + Quote_Name(scratch.toUtf8()));
    try {
        Query(m, "USE " + Quote_Name(scratch.toUtf8()));
        bool ended = false;
        while (!in.atEnd()) {
            QByteArray line = in.readLine();
            // A last line without its line end is a statement cut in two.
            if (!line.endsWith('\n'))
                throw std::runtime_error(QStringLiteral("The backup %1 is cut short; nothing was restored.").arg(file).toStdString());
            line.chop(1);
            if (line == Dump_End_Line) {
                ended = true;
                continue;
            }
            if (line.isEmpty() || line.startsWith("--"))
                continue;
            if (ended)
                throw std::runtime_error(QStringLiteral("The backup %1 goes on after its end; nothing was restored.").arg(file).toStdString());
            if (line.endsWith(';'))
                line.chop(1);
            Query(m, line);
        }
        if (!ended)
            throw std::runtime_error(QStringLiteral("The backup %1 is cut short; nothing was restored.").arg(file).toStdString());

        QStringList restored;
        {
            db::Recordset rs = work.execute(QStringLiteral("SHOW TABLES"));
            for (rs.moveFirst(); !rs.eof(); rs.moveNext())
                restored << db::Recordset::toText(rs.value(0));
        }
        QSet<QString> present;
        {
            db::Recordset rs = work.execute(QStringLiteral("SHOW TABLES FROM ") + QString::fromUtf8(Quote_Name(target.toUtf8())));
            for (rs.moveFirst(); !rs.eof(); rs.moveNext())
                present.insert(db::Recordset::toText(rs.value(0)));
        }
        Query(m, "CREATE DATABASE " + Quote_Name(displaced.toUtf8()));
        // One statement moves every table: the server does all of it or none.
        QByteArrayList moves;
        for (const QString &t : restored) {
            const QByteArray table = Quote_Name(t.toUtf8());
            if (present.contains(t))
                moves << Quote_Name(target.toUtf8()) + '.' + table + " TO " + Quote_Name(displaced.toUtf8()) + '.' + table;
            moves << Quote_Name(scratch.toUtf8()) + '.' + table + " TO " + Quote_Name(target.toUtf8()) + '.' + table;
        }
        if (!moves.isEmpty())
            Query(m, "RENAME TABLE " + moves.join(", "));
    } catch (...) {
        Drop_Quietly(m, {scratch, displaced});
        throw;
    }
    // The target is whole; what is left over is the tables it had before.
    Drop_Quietly(m, {scratch, displaced});
}

int Run_Backup(int callCode, const QString &chosen, int *copied)
{
    int failures = 0;
    int done = 0;
    auto report = [&failures](const QString &text) {
        ++failures;
        Msg_Box(text, vbInformation + vbOKOnly);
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
            report(e.text());
        }
    } else if (callCode == 31 && !Year_Db_Name.trimmed().isEmpty()) {
        databases << Year_Db_Name.trimmed();
    }

    if (!databases.isEmpty() && !QDir(day).exists()) {
        // Only the day's level is made: the chosen folder must exist.
        if (!QDir().mkdir(day))
            report(QStringLiteral("Path not found: ") + day);
    }
    for (const QString &name : databases) {
        if (!QDir(day).exists()) {
            report(QStringLiteral("Path not found: ") + day + '/' + name + QStringLiteral(".sql"));
            continue;
        }
        try {
            Dump_Database(name, day + '/' + name + QStringLiteral(".sql"));
            ++done;
        } catch (const db::DbError &e) {
            report(name + QStringLiteral(": ") + e.text());
        } catch (const std::exception &e) {
            report(QString::fromUtf8(e.what()));
        }
    }
    if (copied)
        *copied = done;
    return failures;
}

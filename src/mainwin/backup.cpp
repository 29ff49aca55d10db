#include "mainwin/backup.h"

#include "core/session.h"
#include "core/settings.h"
#include "platform/msgbox.h"

#include <mysql.h>

#include <QDir>
#include <QSaveFile>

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
    // Every row of the books and the users' passwords: readable by the
    // server's owner alone, from before the first byte, as the settings file.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write(Dump_Head_Line + database.toUtf8() + "\n");
    out.write("SET NAMES utf8mb4;\n");
    out.write(QByteArray("SET SESSION sql_mode='") + db::Lax_Sql_Mode + "';\n");
    // A table's rows go back as one transaction (the next table's DROP
    // commits them, the COMMIT at the end the last table's): committed row
    // by row, the server would flush its log once for every row.
    out.write("SET autocommit=0;\n");
    for (const QString &t : tables)
        Write_Table(m, out, t.toUtf8());
    out.write("COMMIT;\n");
    out.write(QByteArray(Dump_End_Line) + '\n');
    Query(m, "COMMIT");
    if (!out.commit())
        throw std::runtime_error(QStringLiteral("%1: %2").arg(file, out.errorString()).toStdString());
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

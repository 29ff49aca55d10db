/*
 * Moves one table's rows between a database and a comma-separated text file. Restore and backup
 * each choose between two routes: if the server's database folder can be written from here, the
 * server itself reads or writes a file in that folder and this code copies it from or to the
 * workstation's path; otherwise the restore sends the file over the connection and the backup
 * builds the text from a SELECT. Both routes must agree on one text format, held in Format_Tail
 * and repeated by hand in Export_Value. The list functions supply the databases, tables and files
 * to pick from.
 */
#include "maintenance/tablerestore.h"

#include "platform/localfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Names as the server lists them go into the statements bare; only a name
// that could break the statement is quoted.
QString Identifier(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_$]+$"));
    if (plain.match(name).hasMatch())
        return name;
    // A backtick inside the name is doubled so that it cannot end the quoting: a`b becomes `a``b`.
    // An empty name also comes here, since the pattern wants at least one character.
    QString quoted = name;
    quoted.replace(QLatin1Char('`'), QStringLiteral("``"));
    return QLatin1Char('`') + quoted + QLatin1Char('`');
}

// Shared by the load and the export statement, so what one writes the other reads. No ESCAPED BY
// is given, which leaves the server's default backslash, the escape Export_Value writes; a change
// here has to be made there too.
QString Format_Tail()
{
    return QStringLiteral(" FIELDS TERMINATED BY ',' OPTIONALLY ENCLOSED BY '\"'") + QStringLiteral(" LINES TERMINATED BY \"\\n\"");
}

// The type must equal a kind or be followed at once by its bracket: varchar(40) and longtext are
// text, while int(11), decimal(10,2) and date are not and go out without quotes.
bool Is_Text_Column(const QString &type)
{
    const QString t = type.toLower();
    for (const char *kind : {"char", "varchar", "text", "tinytext", "mediumtext", "longtext", "enum", "set", "binary", "varbinary",
                             "blob", "tinyblob", "mediumblob", "longblob"})
        if (t == QLatin1String(kind) || t.startsWith(QLatin1String(kind) + QLatin1Char('(')))
            return true;
    return false;
}

// A value as the server's export writes it: backslash escapes, text columns
// in double quotes, NULL as \N.
QByteArray Export_Value(const QVariant &value, bool text)
{
    // Returned before any quote is added, so a NULL in a text column stays distinct from an empty
    // string, which comes out as two double quotes.
    if (!value.isValid() || value.isNull())
        return QByteArrayLiteral("\\N");
    const QByteArray raw = value.toString().toUtf8();
    QByteArray out;
    out.reserve(raw.size() + 2);
    if (text)
        out += '"';
    // Going byte by byte cannot split a character: in UTF-8 the bytes of a multi-byte character
    // are all above the ASCII range, so none of them matches a case below.
    for (char c : raw) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\0': out += "\\0"; break;
        // Only an unquoted field needs its comma escaped, or the comma would end the field. The
        // value a,b is written "a,b" in a text column and a\,b in another.
        case ',':
            if (!text)
                out += '\\';
            out += c;
            break;
        default: out += c;
        }
    }
    if (text)
        out += '"';
    return out;
}

// Writes the table's rows into the file as the server's export would,
// replacing the file only once every row is written.
void Write_Table_Text(db::Connection &conn, const QString &table, const QString &path)
{
    db::Recordset columns = conn.execute(QStringLiteral("SHOW COLUMNS FROM ") + Identifier(table));
    QStringList selected;
    QVector<bool> text;
    for (int r = 0; r < columns.recordCount(); ++r) {
        columns.setPosition(r);
        // As the server's export: a table's invisible key is not written,
        // and a load without a column list does not expect it.
        if (columns.text(QStringLiteral("Extra")).contains(QLatin1String("INVISIBLE"), Qt::CaseInsensitive))
            continue;
        // The cast makes the server turn each value into text, so numbers and dates keep the
        // server's own form. This list and the text flags grow together, and the skip above comes
        // before both, so column c of the result always matches flag c.
        selected << QStringLiteral("CAST(") + Identifier(columns.text(QStringLiteral("Field"))) + QStringLiteral(" AS CHAR)");
        text << Is_Text_Column(columns.text(QStringLiteral("Type")));
    }
    if (selected.isEmpty())
        throw Table_Transfer_Failed(QStringLiteral("The table has no columns."));
    db::Recordset rows = conn.execute(QStringLiteral("SELECT ") + selected.join(QLatin1Char(',')) + QStringLiteral(" FROM ")
                                      + Identifier(table));
    // QSaveFile writes to a temporary file and puts it in place at commit; leaving by an exception
    // before that keeps the old file. It also remembers a failed write and then refuses the
    // commit, which is why the writes in the loop are not tested one by one.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        throw Table_Transfer_Failed(QStringLiteral("Cannot write ") + QDir::toNativeSeparators(path) + QStringLiteral(": ")
                                    + out.errorString());
    for (int r = 0; r < rows.recordCount(); ++r) {
        QByteArray line;
        for (int c = 0; c < text.size(); ++c) {
            if (c > 0)
                line += ',';
            line += Export_Value(rows.valueAt(r, c), text.at(c));
        }
        line += '\n';
        out.write(line);
    }
    if (!out.commit())
        throw Table_Transfer_Failed(QStringLiteral("Cannot write ") + QDir::toNativeSeparators(path) + QStringLiteral(": ")
                                    + out.errorString());
}

QString Recordset_Text(const db::Recordset &rows, int row)
{
    return db::Recordset::toText(rows.valueAt(row, 0)).trimmed();
}

// A restore folder's file, opened once and checked on the open file: only
// a plain file of the folder's own, never one a symbolic link leads to
// (a link in the folder could hand the server any file this workstation's
// user can read). Everything after reads this descriptor, so the bytes
// sent are those of the file checked, whatever its name points at later.
class Checked_File {
public:
    explicit Checked_File(const QString &path)
    {
        const QByteArray name = QFile::encodeName(path);
        // O_NOFOLLOW refuses a link as the last part of the path, and O_NONBLOCK keeps the open
        // from waiting on a named pipe that has no writer. An open interrupted by a signal is
        // tried again.
        do
            m_fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        while (m_fd < 0 && errno == EINTR);
        if (m_fd < 0) {
            // A missing file is no error here: the descriptor stays -1 and Restore_Table answers
            // false. Other failures to open throw.
            if (errno == ENOENT || errno == ENOTDIR)
                return;
            if (errno == ELOOP)
                throw Table_Transfer_Failed(QDir::toNativeSeparators(path)
                                            + QStringLiteral(" is a symbolic link: a restore reads only the folder's own files, "
                                                             "and restored nothing from it."));
            throw Table_Transfer_Failed(QStringLiteral("Cannot read ") + QDir::toNativeSeparators(path) + QStringLiteral(": ")
                                        + QString::fromLocal8Bit(std::strerror(errno)));
        }
        struct stat st {};
        // A directory can be opened for reading too, so the type is tested on the open descriptor.
        // Whatever is not a regular file is closed and then treated like a missing one.
        if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~Checked_File()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor a second time, by then perhaps another file's.
    Checked_File(const Checked_File &) = delete;
    Checked_File &operator=(const Checked_File &) = delete;
    // -1 when there is no such plain file.
    int descriptor() const { return m_fd; }

private:
    int m_fd = -1;
};

// The checked file's bytes written to `to`, replacing it.
void Copy_Checked_File(const Checked_File &from, const QString &source, const QString &to)
{
    // Only builds the exception; each caller throws it.
    const auto Failed = [&](const QString &why) {
        return Table_Transfer_Failed(QStringLiteral("Cannot copy ") + QDir::toNativeSeparators(source) + QStringLiteral(" to ")
                                     + QDir::toNativeSeparators(to) + QStringLiteral(": ") + why);
    };
    if (QFileInfo::exists(to) && !QFile::remove(to))
        throw Table_Transfer_Failed(QStringLiteral("Cannot replace ") + QDir::toNativeSeparators(to));
    QFile out(to);
    // NewOnly makes the open fail if something has appeared under the name since the removal,
    // instead of writing into it.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw Failed(out.errorString());
    char buffer[65536];
    off_t at = 0;
    for (;;) {
        // pread takes its own offset and leaves the descriptor's file position alone, so another
        // reader of the same descriptor is not disturbed. With full reads, 150000 bytes come as
        // 65536, 65536 and 18928, and then 0 ends the loop.
        const ssize_t n = ::pread(from.descriptor(), buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw Failed(QString::fromLocal8Bit(std::strerror(errno)));
        if (n == 0)
            break;
        if (out.write(buffer, n) != n)
            throw Failed(out.errorString());
        at += n;
    }
    // Pushes out what QFile still buffers, so that a full disk is reported here and not after the
    // server has begun to load a short file.
    if (!out.flush())
        throw Failed(out.errorString());
}

void Replace_File(const QString &from, const QString &to)
{
    // QFile::copy refuses to overwrite, so an existing target has to go first.
    if (QFileInfo::exists(to) && !QFile::remove(to))
        throw Table_Transfer_Failed(QStringLiteral("Cannot replace ") + QDir::toNativeSeparators(to));
    if (!QFile::copy(from, to))
        throw Table_Transfer_Failed(QStringLiteral("Cannot copy ") + QDir::toNativeSeparators(from) + QStringLiteral(" to ")
                                    + QDir::toNativeSeparators(to));
}

} // namespace

// Database shop and table items give shop_items.txt, the name of the server-side file in both
// restore and backup.
QString Table_Text_File(const QString &database, const QString &table)
{
    return database.trimmed() + QLatin1Char('_') + table.trimmed() + QStringLiteral(".txt");
}

// Either kind of slash at the end of the folder is accepted, and one is added if there is none. An
// empty file name gives the database's folder itself: /data and shop give /data/shop/.
QString Server_Copy_Path(const QString &dataFolder, const QString &database, const QString &file)
{
    QString folder = dataFolder;
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    return folder + database + QLatin1Char('/') + file;
}

bool Server_Folder_Reachable(const QString &dataFolder, const QString &database)
{
    // Without this test an empty setting would turn into a path at the root of the disk.
    if (dataFolder.trimmed().isEmpty())
        return false;
    const QFileInfo folder(Server_Copy_Path(dataFolder, database, QString()));
    // Reading alone is not enough: a restore puts its copy in this folder and a backup removes the
    // previous one.
    return folder.isDir() && folder.isWritable();
}

// With local set, the client reads the file and sends it, so the path is the workstation's;
// without it, the server opens the file, and the name is one the server can resolve.
QString Load_Statement(db::Connection &conn, const QString &file, const QString &table, bool local)
{
    return QStringLiteral(" LOAD DATA ") + (local ? QStringLiteral("LOCAL ") : QString()) + QStringLiteral("INFILE \"")
        + conn.escape(file) + QStringLiteral("\" into table ") + Identifier(table) + Format_Tail() + QLatin1Char(';');
}

QString Export_Statement(db::Connection &conn, const QString &file, const QString &table)
{
    return QStringLiteral(" SELECT * INTO OUTFILE \"") + conn.escape(file) + QLatin1Char('"') + Format_Tail()
        + QStringLiteral(" FROM ") + Identifier(table) + QLatin1Char(';');
}

// Answers 1 when the name is in the list, whatever its case, and also when the list is empty: an
// empty list means no restriction.
int chkdb(const QStringList &names, const QString &kstr1)
{
    if (names.isEmpty())
        return 1;
    for (const QString &name : names)
        if (name.compare(kstr1, Qt::CaseInsensitive) == 0)
            return 1;
    return 0;
}

QStringList Restore_Database_List(db::Connection &server, const QString &commonDb, const QString &suffix,
                                  const QStringList &allowed)
{
    QStringList list{All_Databases_Entry};
    // The common database is offered once, however many groups name it.
    auto add = [&list](const QString &name) {
        for (const QString &have : list)
            if (have.compare(name, Qt::CaseInsensitive) == 0)
                return;
        list << name;
    };
    // Matches names that hold C0 somewhere before the suffix and end with the suffix.
    db::Recordset companies = server.execute(QStringLiteral("SHOW DATABASES WHERE `DATABASE` LIKE '%") + QStringLiteral("C0")
                                             + QStringLiteral("%") + server.escape(suffix) + QStringLiteral("'"));
    for (int r = 0; r < companies.recordCount(); ++r)
        add(Recordset_Text(companies, r));
    add(commonDb);
    db::Recordset all = server.execute(QStringLiteral("show databases"));
    for (int r = 0; r < all.recordCount(); ++r) {
        const QString name = Recordset_Text(all, r);
        // The allowed list filters only this last pass; the company databases and the common one
        // are already in. When it is empty, each database of the server is offered.
        if (chkdb(allowed, name) == 1)
            add(name);
    }
    return list;
}

QStringList Restore_Table_List(db::Connection &server, const QString &database)
{
    QStringList list{All_Tables_Entry};
    db::Recordset tables = server.execute(QStringLiteral("SHOW TABLE STATUS FROM ") + Identifier(database));
    for (int r = 0; r < tables.recordCount(); ++r) {
        tables.setPosition(r);
        list << tables.text(QStringLiteral("Name"));
    }
    return list;
}

QStringList Text_Files_In(const QString &folder)
{
    QStringList files;
    const QDir dir(folder);
    // Sorted without regard to case. QDir::Files also lists links to files; Restore_Table refuses
    // those when they are chosen.
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
        if (name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
            files << name;
    return files;
}

// False means there was no plain file to restore, found before any connection is made, and the
// table is untouched. True comes only after the commit; a database error is passed on as
// Table_Transfer_Failed.
bool Restore_Table(const db::ConnectionParams &params, const QString &table, const QString &workstationFile,
                   const QString &dataFolder)
{
    const QFileInfo source(workstationFile);
    const Checked_File checked(source.absoluteFilePath());
    if (checked.descriptor() < 0)
        return false;
    try {
        db::ConnectionParams p = params;
        const QString file = Table_Text_File(p.database, table);
        const bool serverReads = Server_Folder_Reachable(dataFolder, p.database);
        // The server may ask for the file being restored, and for no other.
        p.localFile = serverReads ? QString() : source.absoluteFilePath();
        // Declared before the connection, so it is destroyed after it, and the checked descriptor
        // outlives both.
        const db::Local_File_Source sent(source.absoluteFilePath(), checked.descriptor());
        db::Connection conn;
        conn.open(p);
        QString load;
        if (serverReads) {
            // Copied before the transaction begins, so that no rows are locked while a large file
            // is on its way.
            Copy_Checked_File(checked, source.absoluteFilePath(), Server_Copy_Path(dataFolder, p.database, file));
            // The bare name is enough: the server looks for it in the folder of the connection's
            // current database, where the copy was just put.
            load = Load_Statement(conn, file, table);
        } else {
            load = Load_Statement(conn, source.absoluteFilePath(), table, true);
        }
        db::Transaction tx(conn);
        // A DELETE and not a TRUNCATE, which would commit at once and could not be undone if the
        // load fails.
        conn.exec(QStringLiteral("delete from ") + Identifier(table));
        // Nothing may run between this and the warning count, which speaks of the last statement
        // only.
        conn.exec(load);
        // The lax session mode loads a file that does not fit the table
        // (missing or extra fields, text in a number) with warnings; such a
        // file is not the table's and its rows must not replace the table's.
        const qint64 warnings = conn.scalar(QStringLiteral("SHOW COUNT(*) WARNINGS")).toLongLong();
        if (warnings > 0) {
            // Asking for the count does not clear the warnings, so the first one can still be read
            // for the message.
            db::Recordset first = conn.execute(QStringLiteral("SHOW WARNINGS LIMIT 1"));
            first.moveFirst();
            throw Table_Transfer_Failed(QStringLiteral("The file does not fit the table: ")
                                        + first.text(QStringLiteral("Message")));
        }
        tx.commit();
    } catch (const db::DbError &e) {
        throw Table_Transfer_Failed(e.text());
    }
    return true;
}

void Backup_Table(const db::ConnectionParams &params, const QString &table, const QString &workstationFile,
                  const QString &dataFolder)
{
    try {
        db::Connection conn;
        conn.open(params);
        const QString file = Table_Text_File(params.database, table);
        if (Server_Folder_Reachable(dataFolder, params.database)) {
            const QString serverCopy = Server_Copy_Path(dataFolder, params.database, file);
            // INTO OUTFILE refuses to write over an existing file, and an earlier backup or
            // restore may have left one under this name.
            if (QFileInfo::exists(serverCopy) && !QFile::remove(serverCopy))
                throw Table_Transfer_Failed(QStringLiteral("Cannot replace ") + QDir::toNativeSeparators(serverCopy));
            conn.exec(Export_Statement(conn, file, table));
            Replace_File(serverCopy, workstationFile);
        } else {
            Write_Table_Text(conn, table, workstationFile);
        }
    } catch (const db::DbError &e) {
        throw Table_Transfer_Failed(e.text());
    }
}

QString Menu_Pad(const QString &kstr, int K1)
{
    // Gives exactly K1 characters for menu columns: ab with width 5 gets three spaces, and abcdef
    // with width 4 becomes abcd.
    const QString trimmed = kstr.trimmed();
    if (trimmed.size() > K1)
        return kstr.left(K1);
    return trimmed.leftJustified(K1, QLatin1Char(' '));
}

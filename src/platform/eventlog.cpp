/*
 * Appends time-stamped, single-line events to a text file and remembers the latest server error,
 * so that a displayed message can be matched to its code. The path, size limit and last error are
 * process-wide state behind one mutex. Until Start_Event_Log supplies a path, Log_Event writes
 * nothing; noting and matching server errors works regardless.
 */
#include "platform/eventlog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

namespace {

// Not recursive: code holding it reads Log_File() directly, since calling Event_Log_File() would
// deadlock.
QMutex &Guard()
{
    static QMutex m;
    return m;
}

QString &Log_File()
{
    static QString file;
    return file;
}

qint64 &Log_Limit()
{
    static qint64 limit = Event_Log_Limit;
    return limit;
}

struct Server_Error {
    unsigned code = 0;
    QString text;
};

Server_Error &Last_Server_Error()
{
    static Server_Error e;
    return e;
}

} // namespace

void Start_Event_Log(const QString &file, qint64 limit)
{
    QMutexLocker lock(&Guard());
    if (!file.isEmpty())
        QDir().mkpath(QFileInfo(file).absolutePath());
    Log_File() = file;
    Log_Limit() = limit;
}

QString Event_Log_File()
{
    QMutexLocker lock(&Guard());
    return Log_File();
}

void Log_Event(const QString &text)
{
    QMutexLocker lock(&Guard());
    if (Log_File().isEmpty())
        return;
    QString line = QDateTime::currentDateTime().toString(Qt::ISODate) + QStringLiteral(" [")
        + QString::number(QCoreApplication::applicationPid()) + QStringLiteral("] ") + text;
    // The pair goes first, or one CRLF would become two separators.
    line.replace(QLatin1String("\r\n"), QLatin1String(" / "));
    line.replace(QLatin1Char('\n'), QLatin1String(" / "));
    line.replace(QLatin1Char('\r'), QLatin1String(" / "));
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    const QString &file = Log_File();
    const qint64 size = QFileInfo(file).size();
    // A missing or empty file has size 0 and is not renamed; a line longer than the limit is still
    // written whole.
    if (size > 0 && size + bytes.size() > Log_Limit()) {
        // Another workstation program of this user may have turned it over
        // a moment ago: whichever renames first wins, the other appends.
        const QString old = file + QStringLiteral(".1");
        // QFile::rename does not overwrite an existing file.
        QFile::remove(old);
        QFile::rename(file, old);
    }
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    // Messages may name the firm's parties and amounts.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(bytes);
}

void Note_Server_Error(unsigned code, const QString &text)
{
    QMutexLocker lock(&Guard());
    Last_Server_Error() = Server_Error{code, text};
}

unsigned Server_Error_Shown(const QString &prompt)
{
    QMutexLocker lock(&Guard());
    const Server_Error &e = Last_Server_Error();
    // Every prompt contains the empty string, so an error noted without text must not match.
    return !e.text.isEmpty() && prompt.contains(e.text) ? e.code : 0;
}

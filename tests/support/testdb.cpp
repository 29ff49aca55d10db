#include "support/testdb.h"

#include "core/session.h"
#include "core/settings.h"
#include "schema/create.h"
#include "schema/seed.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

namespace test {

db::ConnectionParams Server_Params(const QString &database)
{
    db::ConnectionParams p;
    p.server = QStringLiteral("127.0.0.1");
    p.port = qEnvironmentVariable("VELMORA_DB_PORT", QStringLiteral("33062"));
    p.user = QStringLiteral("velmora");
    p.password = QStringLiteral("velmora");
    p.database = database;
    return p;
}

QString Suffix()
{
    static const QString s = QStringLiteral("t%1%2")
                                 .arg(QFileInfo(QCoreApplication::applicationFilePath()).fileName().remove('_'))
                                 .arg(::getpid());
    return s;
}

void Use_Test_Databases()
{
    static bool made = false;
    if (!made) {
        schema::Ensure_Databases(Server_Params(), Suffix());
        made = true;
    }
    Db_Suffix_Default = Suffix();
    Db_Suffix = Suffix();
    db::ConnectionParams p = Server_Params();
    MySql_Server = p.server;
    MySql_Port = p.port;
    MySql_User = p.user;
    MySql_Password = p.password;
    Common_Db_Name = schema::Common_Db_Name_For(Suffix());
    if (!Common_Conn.isOpen() || Common_Conn.databaseName() != Common_Db_Name)
        Common_Conn.open(Server_Params(Common_Db_Name));
    if (!Server_Conn.isOpen())
        Server_Conn.open(Server_Params());
}

QString Open_Year_Database(const QString &stem)
{
    Use_Test_Databases();
    const QString name = stem + Suffix();
    Server_Conn.exec(QStringLiteral("DROP DATABASE IF EXISTS `") + name + '`');
    Server_Conn.exec(QStringLiteral("CREATE DATABASE `") + name + '`');
    Year_Conn.open(Server_Params(name));
    schema::Create_Tables(Year_Conn, schema::Kind::Year);
    schema::Seed_Year(Year_Conn);
    Year_Db_Name = name;
    return name;
}

void Drop_Test_Databases()
{
    try {
        db::Connection server;
        server.open(Server_Params());
        db::Recordset rs = server.execute(QStringLiteral("SHOW DATABASES"));
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            QString name = rs.text(QStringLiteral("Database"));
            if (name.endsWith(Suffix(), Qt::CaseInsensitive))
                server.exec(QStringLiteral("DROP DATABASE `") + name + '`');
        }
    } catch (const std::exception &) {
    }
}

Box_Answers::Box_Answers() : m_previous(Current_Msg_Box_Handler())
{
    Set_Msg_Box_Handler([this](const Msg_Box_Call &call, QString *text) {
        m_calls << call;
        if (call.input) {
            if (m_inputs.isEmpty())
                return int(vbCancel);
            *text = m_inputs.takeFirst();
            return int(vbOK);
        }
        if (!m_answers.isEmpty())
            return m_answers.takeFirst();
        switch (call.style & 7) {
        case vbYesNo: case vbYesNoCancel: return int(vbYes);
        case vbAbortRetryIgnore: return int(vbAbort);
        case vbRetryCancel: return int(vbRetry);
        default: return int(vbOK);
        }
    });
}

Box_Answers::~Box_Answers()
{
    Set_Msg_Box_Handler(m_previous);
}

QString Temp_Folder()
{
    static QTemporaryDir dir;
    return dir.path();
}

QString Logging_Calculator(const QString &name)
{
    const QString log = QDir(Temp_Folder()).filePath(name + ".log");
    const QString script = QDir(Temp_Folder()).filePath(name + ".sh");
    QFile::remove(log);
    QFile f(script);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(QString("#!/bin/sh\necho started >> '%1'\n").arg(log).toUtf8());
    f.close();
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("VELMORA_CALCULATOR", script.toUtf8());
    return log;
}

QStringList Statements_Sent(db::Connection &conn, const std::function<void()> &work)
{
    const QString thread = conn.scalar(QStringLiteral("SELECT CONNECTION_ID()")).toString();
    const QString output = conn.scalar(QStringLiteral("SELECT @@GLOBAL.log_output")).toString();
    const QString logging = conn.scalar(QStringLiteral("SELECT @@GLOBAL.general_log")).toString();
    conn.exec(QStringLiteral("SET GLOBAL log_output = 'TABLE', GLOBAL general_log = 1"));
    work();
    conn.exec(QStringLiteral("SET GLOBAL general_log = ") + logging);
    conn.exec(QStringLiteral("SET GLOBAL log_output = '") + output + '\'');
    QStringList sent;
    db::Recordset rs = conn.execute(QStringLiteral("SELECT CONVERT(argument USING utf8mb4) FROM mysql.general_log WHERE command_type = 'Query'"
                                                   " AND thread_id = ") + thread + QStringLiteral(" ORDER BY event_time"));
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        sent << db::Recordset::toText(rs.value(0));
    return sent;
}

} // namespace test

/*
 * Takes a workstation from its settings file to the login window. Main runs Start_Up, which fills
 * the shared settings and opens Common_Conn and then Server_Conn; the session, date format, data
 * sources and colours follow only once both are open. A standard exception from a required step
 * ends in Start_Up's one message box and a false answer, whereas the session step swallows its own
 * database errors.
 */
#include "core/startup.h"

#include "core/frmLogin.h"
#include "core/loginrefusal.h"
#include "core/session.h"
#include "core/sessions.h"
#include "core/settings.h"
#include "platform/datefmt.h"
#include "platform/msgbox.h"
#include "platform/odbcini.h"
#include "platform/serverchecks.h"
#include "core/colorscheme.h"

#include <QDir>
#include <QFileInfo>

#include <exception>
#include <stdexcept>

QString Get_System_Dir()
{
    // unixODBC keeps driver libraries in the multiarch odbc folder.
    for (const char *dir : {"/usr/lib/x86_64-linux-gnu/odbc", "/usr/lib/aarch64-linux-gnu/odbc", "/usr/lib/odbc"})
        if (QFileInfo(QString::fromLatin1(dir)).isDir())
            return QString::fromLatin1(dir);
    // Answered even when none of the folders exists, so a result is no proof that the driver is
    // installed.
    return QStringLiteral("/usr/lib/odbc");
}

void Register_Dsn(const QString &databaseName, const QString &dsnName)
{
    const QString driver = Get_System_Dir() + QStringLiteral("/libmaodbc.so");
    Write_Odbc_Data_Source(dsnName, QStringLiteral("MySQL ODBC 3.51 Driver"),
                           {{QStringLiteral("Database"), databaseName},
                            {QStringLiteral("Description"), QStringLiteral("MySQL ODBC 3.51 Driver")},
                            {QStringLiteral("Driver"), driver},
                            {QStringLiteral("UID"), MySql_User},
                            {QStringLiteral("Server"), MySql_Server},
                            {QStringLiteral("Port"), MySql_Port},
                            {QStringLiteral("Option"), QStringLiteral("3")},
                            {QStringLiteral("PWD"), MySql_Password},
                            {QStringLiteral("Stmt"), QString()}});
}

void Set_Short_Date_Format()
{
    // The old format lives in one shared variable: a second call without a restore between would
    // save "dd/MM/yyyy" over it, and Restore_Short_Date_Format could no longer bring the first one
    // back.
    Saved_Date_Format = App_Short_Date_Format();
    if (!Set_App_Short_Date_Format(QStringLiteral("dd/MM/yyyy")))
        Msg_Box(QStringLiteral("Failed"), vbOKOnly);
}

void Restore_Short_Date_Format()
{
    if (!Set_App_Short_Date_Format(Saved_Date_Format))
        Msg_Box(QStringLiteral("Failed"), vbOKOnly);
}

void Start_Workstation_Session()
{
    // This run's scratch rows are its own while it runs; the rows of runs
    // that have ended go now. Neither may keep the program from starting.
    try {
        // Held before the clearing, in the same try: if holding raises a DbError, the clearing is
        // skipped too and start-up goes on.
        Hold_Workstation_Session(Common_Conn, Common_Db_Name, Workstation_Key(), true);
        Clear_Ended_Sessions(Common_Conn, Common_Db_Name, Db_Suffix);
    } catch (const db::DbError &) {
    }
}

namespace {

void Tell_Refused_Logins_By_The_Settings()
{
    // The lambda captures nothing and reads Settings_File when a login is refused, so it names the
    // file in force at that moment.
    db::Set_Login_Refusal_Words([](const db::DbError &refusal, const db::ConnectionParams &params) {
        return Login_Refusal_Text(refusal, params, Settings_Form::Settings_File);
    });
}

} // namespace

bool Start_Up()
{
    try {
        Read_Settings();
        Date_Checker = Date_Check();
        // A suffix of "01" gives "Ac_Comp_Mast_01".
        Common_Db_Name = QStringLiteral("Ac_Comp_Mast_") + Db_Suffix;
        // Set before the first open, so that a login refused there is already told in these words.
        Tell_Refused_Logins_By_The_Settings();
        try {
            Common_Conn.open(Connection_Params(Common_Db_Name));
        } catch (const db::DbError &e) {
            // A refused login comes told already, by the settings that give it.
            const db::ConnectionParams params = Connection_Params(Common_Db_Name);
            QString refusal;
            if (e.code() == 1049) // ER_BAD_DB_ERROR
                refusal = No_Common_Database_Text(params, Common_Db_Name);
            if (refusal.isEmpty() && db::Is_Unreachable_Error(e))
                refusal = e.text() + QLatin1Char('\n') + Unreachable_Settings_Text(params);
            // Neither a missing database nor an unreachable server: the error goes on to the outer
            // catch with its own text.
            if (refusal.isEmpty())
                throw;
            // toStdString writes UTF-8 and the outer catch reads it back with fromUtf8, so the two
            // must stay paired.
            throw std::runtime_error(refusal.toStdString());
        }
        Server_Conn.open(Connection_Params(QString()));
        // Both checks run before the loop starts, as the list is built first; the first refusal
        // that has text is the one told.
        for (const QString &refusal : {db::Table_Name_Case_Refusal(Server_Conn), db::Statement_Logging_Refusal(Server_Conn)})
            if (!refusal.isEmpty())
                throw std::runtime_error(refusal.toStdString());
        Start_Workstation_Session();
        Set_Short_Date_Format();
        Register_Dsn(Common_Db_Name, QStringLiteral("AC_Comp_Mast"));
        Register_Dsn(Common_Db_Name, QStringLiteral("VelmoraCommon"));
        Load_Color_Scheme();
        return true;
    } catch (const std::exception &e) {
        Msg_Box(QString::fromUtf8(e.what()), vbCritical, QStringLiteral("Velmora"));
        // Both are closed whichever step failed, so a failed start keeps no session on the server.
        Common_Conn.close();
        Server_Conn.close();
        return false;
    }
}

bool Main()
{
    if (!Start_Up())
        return false;
    frmLogin login;
    login.exec();
    // exec returns only when the login window closes, so the answer is read after it; false means
    // no main window came of it.
    return login.Main_Window_Opened();
}

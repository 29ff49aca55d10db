/*
 * Defines the process-wide state shared through session.h: the connections, the user and rights,
 * and the open company and year. Nearly all of it starts empty, zero or false and is filled by
 * assignment elsewhere. The functions build on that state: they choose a connection, turn the
 * settings into connection parameters, and name this run for other workstations.
 */
#include "core/session.h"

#include "core/settings.h"

#include <QCoreApplication>
#include <QSysInfo>
#include <QUuid>

db::Connection Common_Conn;
db::Connection Server_Conn;
db::Connection Year_Conn;

QString Common_Db_Name;
Date_Check Date_Checker;
QString Saved_Date_Format;

qint32 User_Id = 0;
QString User_Name;
QString Workstation_Name = QSysInfo::machineHostName();
// Set before main runs; both Qt calls are static and need no application object.
QString Program_Number = QString::number(QCoreApplication::applicationPid());

QString Workstation_Label()
{
    // The holds keep 64 characters: a long computer name gives way before
    // the program's number does.
    const QString name = Workstation_Name.left(40);
    // A name cut to 40 characters, 10 for " (program " and 1 for the bracket leave 13 digits for
    // the number within the 64.
    return Program_Number.isEmpty() ? name : name + QStringLiteral(" (program ") + Program_Number + ')';
}
bool Is_Admin = false;

qint64 Entry_Row_Id = 0;
QString Rights_Mode;
QString Ledger_Mode;
QString Post_Mode;

bool Can_Add = false, Can_Edit = false, Can_Delete = false, Can_View = false, Can_List = false,
     Can_Cancel = false, Can_Save = false, Can_Exit = false;
QString Entry_Mode;
QString Report_Mode;
QString Flg_Type;
bool All_Groups = true;
QString Bill_Series;

qint32 Company_No = 0;
QString Company_Code;
QString Company_Name;
QString Company_Address;
QString Company_Phone;
QString Year_Label;
QString Year_Db_Name;
QString Year_Code;
QString Year_Start_Date;
QString Year_End_Date;
bool Year_Locked = false;
QString Lock_Upto_Date;
QString Post_Date;
QString Kapat_Style;
QString Tds_Style;
qint32 Tds_Ledger_Id = 0;
qint32 Kapat_Ledger_Id = 0;
qint32 Jv_Ledger_Id = 0;
qint32 Pl_Ledger_Id = 0;
qint32 Depreciation_Ledger_Id = 0;
QString Company_Address2;
QString Company_Email;
QString Company_Pan;
QString Company_Type;
QString Company_Cst_No;
QString Company_Gst_No;
QString Company_Gstin;
QString Company_Tc_No[6];

QString Workstation_Key()
{
    // Made once per run: a copied settings file gives two workstations the
    // same selection marker, and a connection id changes on a reconnect.
    static const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return key;
}

db::Connection &Conn_For(const QString &selector)
{
    // Case does not matter, and whatever is not "Conn", an empty selector included, gets the
    // year's connection.
    if (selector.compare(QLatin1String("Conn"), Qt::CaseInsensitive) == 0)
        return Common_Conn;
    return Year_Conn;
}

db::ConnectionParams Connection_Params(const QString &database)
{
    // The settings are copied at the time of the call, so a later change reaches only parameters
    // built after it.
    db::ConnectionParams p;
    p.server = MySql_Server;
    p.port = MySql_Port;
    p.database = database;
    p.user = MySql_User;
    p.password = MySql_Password;
    p.tls = MySql_Tls;
    p.tlsCa = MySql_Tls_Ca;
    return p;
}

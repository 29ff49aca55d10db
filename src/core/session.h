#pragma once
// The program's connections and the session state of the logged-in user
// and of the open company and year.

#include "platform/datechecker.h"
#include "platform/db.h"

#include <QString>

extern db::Connection Common_Conn; // the common database; selector "Conn"
extern db::Connection Server_Conn; // the server with no database
extern db::Connection Year_Conn;   // the open company-year; selectors "MainConn", "YEAR"

extern QString Common_Db_Name;
extern Date_Check Date_Checker;
extern QString Saved_Date_Format;

// The logged-in user.
extern qint32 User_Id;
extern QString User_Name;
extern bool Is_Admin;

// The register row this workstation added last (entry register).
extern qint64 Entry_Row_Id;
// "Pass" or "Rights": which side of the users and rights window to open.
extern QString Rights_Mode;

// Record buttons of the voucher, document and bill-series windows: the
// rights of the window in front and whether it is adding or editing.
extern bool Can_Add, Can_Edit, Can_Delete, Can_View, Can_List, Can_Cancel, Can_Save, Can_Exit;
extern QString Entry_Mode; // "ADD", "EDIT" or empty

// The open company and year.
extern qint32 Company_No;
extern QString Company_Code;
extern QString Company_Name;
extern QString Company_Address;
extern QString Company_Phone;
extern QString Year_Label;
extern QString Year_Db_Name;
extern QString Year_Code;
extern QString Year_Start_Date;
extern QString Year_End_Date;
extern bool Year_Locked;
extern QString Lock_Upto_Date;

// "Conn" selects the common connection; "MainConn" or "YEAR" the year's.
db::Connection &Conn_For(const QString &selector);

// The connection parameters of the settings file, for a database or (empty) none.
db::ConnectionParams Connection_Params(const QString &database);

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
// The name this workstation's computer goes by, as another workstation is
// told who holds a document.
extern QString Workstation_Name;
// This running program among those of its computer: the process number its
// log lines carry.
extern QString Program_Number;
// Where a hold was taken, as another workstation is told: the computer and
// the program on it ("ACCOUNTS-PC (program 4711)"), so that two programs
// run on one computer are told apart; at most 64 characters.
QString Workstation_Label();

// The register row this workstation added last (entry register).
extern qint64 Entry_Row_Id;
// "Pass" or "Rights": which side of the users and rights window to open.
extern QString Rights_Mode;
// Set by the main menu before the ledger master and the posting job open.
extern QString Ledger_Mode; // "Main"
extern QString Post_Mode;   // "All"

// Record buttons of the voucher, document and bill-series windows: the
// rights of the window in front and whether it is adding or editing.
extern bool Can_Add, Can_Edit, Can_Delete, Can_View, Can_List, Can_Cancel, Can_Save, Can_Exit;
extern QString Entry_Mode; // "ADD", "EDIT" or empty

// Report requests and pickers: the report a report window serves, the
// account kind of its ledger lists, whether it covers every account group,
// and the bill series an invoice window numbers its new bill under.
extern QString Report_Mode;
extern QString Flg_Type;
extern bool All_Groups;
extern QString Bill_Series;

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
extern QString Post_Date;         // myyear post_dt of the open year, "" when Null
extern QString Kapat_Style;       // "B", "Y" or "M": grouping of the automatic discount journals
extern QString Tds_Style;         // the same letters for the automatic TDS journals
extern qint32 Tds_Ledger_Id;      // Master ids of the system ledgers of the open year
extern qint32 Kapat_Ledger_Id;
extern qint32 Jv_Ledger_Id;
extern qint32 Pl_Ledger_Id;
extern qint32 Depreciation_Ledger_Id;
extern QString Company_Address2;
extern QString Company_Email;
extern QString Company_Pan;
extern QString Company_Type;
extern QString Company_Cst_No;
extern QString Company_Gst_No;    // the state sales-tax (VAT) number
extern QString Company_Gstin;
extern QString Company_Tc_No[6];  // terms and conditions lines 1 to 6

// This running program's own key, unique among every workstation's: the
// rows it puts into a shared scratch table carry it, so that two
// workstations filling the table at once each read back only their own.
QString Workstation_Key();

// "Conn" selects the common connection; "MainConn" or "YEAR" the year's.
db::Connection &Conn_For(const QString &selector);

// The connection parameters of the settings file, for a database or (empty) none.
db::ConnectionParams Connection_Params(const QString &database);

#pragma once
// Start-up of a workstation and the platform procedures it owns.

#include <QString>

// Writes the data source dsnName for the database into the user's ODBC file.
void Register_Dsn(const QString &databaseName, const QString &dsnName);
// Where the ODBC driver library lives.
QString Get_System_Dir();

// Sets the program's short date format to "dd/MM/yyyy", keeping the old one.
void Set_Short_Date_Format();
// Puts back the format kept by Set_Short_Date_Format.
void Restore_Short_Date_Format();

// Steps up to the login window: settings, connections, date format, data
// sources, colour scheme. From then on a login the server refuses, at start
// or for a session that replaces a lost one while the program runs, is told
// by the settings that give the server, the account and its password
// (Login_Refusal_Text). On failure shows the error's text (critical icon,
// title "Velmora") and answers false: the program then ends.
bool Start_Up();
// Registers this run as alive and removes the scratch rows of runs that have
// ended (part of Start_Up).
void Start_Workstation_Session();

// The whole start-up: Start_Up, then the login window shown modally. Answers
// true when a main window was opened and the event loop should run.
bool Main();

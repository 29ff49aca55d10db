#pragma once
// What a workstation is told when the server will not take its login: the
// server and its port, what the server asked for, and the settings that
// give it. Never the server's own words: the log keeps those.

#include "platform/dblogin.h"

#include <QString>

// Where the settings that give it are: the settings file's keys (the
// program) or velmora-setup's options (the tool that writes the file).
enum class Settings_Form { Settings_File, Setup_Options };

// The text for the failure e of opening a connection with params; "" when
// e is no refused login (the server down, a database missing).
QString Login_Refusal_Text(const db::DbError &e, const db::ConnectionParams &params, Settings_Form form);

// The text for a server that took the login but has no common database
// (database): the books are on another server, or this one is new.
QString No_Common_Database_Text(const db::ConnectionParams &params, const QString &database);

// Said after a server that cannot be reached at start: the settings that
// name it may be wrong (a server moved, a port changed), and where they are.
QString Unreachable_Settings_Text(const db::ConnectionParams &params);

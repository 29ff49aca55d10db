#pragma once
// Backups of the installation's databases: one dump file per database,
// written through the program's own connection, so the copy can be
// restored wherever the workstation can reach the server.

#include "platform/db.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The chosen folder with the day's name (ddmmyyyy) behind one separator.
QString Day_Folder(const QString &chosen, const QDate &day);

// Writes a consistent dump of the database (CREATE texts and INSERTs, every
// value escaped) to file, replacing it only once complete. Raises db::DbError
// or std::runtime_error with the text to show.
void Dump_Database(const QString &database, const QString &file);

// Restores a dump file into conn's database, all or nothing: the file is run
// into a working database first, and its tables take the place of the
// target's same-named tables in one step only when every statement ran and
// the file ended as a whole dump does. Otherwise raises db::DbError or
// std::runtime_error and the target is as it was. Tables of the target
// that the dump does not hold are left alone.
void Restore_Dump(db::Connection &conn, const QString &file);

// The copy the OK button makes: Call_Code 32 every database of the
// installation, 31 the open company-year (nothing when none is open). Each
// failure is shown; answers the number of failures. *copied counts the
// databases written.
int Run_Backup(int callCode, const QString &chosen, int *copied = nullptr);

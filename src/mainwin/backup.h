#pragma once
// Backups of the installation's databases: one dump file per database,
// written through the program's own connection. The dump is put back with
// the server's own client, as the README's section on backups says: the
// file holds no USE, so it goes into the database the client is given.

#include "platform/db.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The chosen folder with the day's name (ddmmyyyy) behind one separator.
QString Day_Folder(const QString &chosen, const QDate &day);

// Writes a consistent dump of the database (CREATE texts and INSERTs, every
// value escaped) to file, replacing it only once complete. Its first line is
// "-- Velmora backup of " and the database's name, its last line
// "-- End of Velmora backup". Raises db::DbError for the server's failures,
// a std::runtime_error with the system's reason ("No space left on device")
// for the file's; the file is then left as it was.
void Dump_Database(const QString &database, const QString &file);

// The copy the OK button makes: Call_Code 32 every database of the
// installation, 31 the open company-year (nothing when none is open). Each
// failure is shown as an error naming the database, the file and the
// reason; answers the number of failures. *copied counts the
// databases written.
int Run_Backup(int callCode, const QString &chosen, int *copied = nullptr);

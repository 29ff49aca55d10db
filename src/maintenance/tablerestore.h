#pragma once
// Tables reloaded from, or written to, one text file per table: the server's
// delimited text form (comma, optional double quotes, line feed, backslash
// escapes), named by database and table. The server reads and writes the
// files in the database's own folder; when this workstation cannot reach the
// server's data folder, the load runs with LOCAL and a backup is written here.

#include "platform/db.h"

#include <QString>
#include <QStringList>

#include <stdexcept>

inline const QString All_Databases_Entry = QStringLiteral("ALL DATABASES");
inline const QString All_Tables_Entry = QStringLiteral("ALL TABLES");

// A table that could not be restored or backed up; its rows are as they were.
class Table_Transfer_Failed : public std::runtime_error {
public:
    explicit Table_Transfer_Failed(const QString &why) : std::runtime_error(why.toStdString()), m_why(why) {}
    const QString &why() const { return m_why; }

private:
    QString m_why;
};

// "<database>_<table>.txt", both names trimmed.
QString Table_Text_File(const QString &database, const QString &table);

// The file inside the database's folder of the server's data folder.
QString Server_Copy_Path(const QString &dataFolder, const QString &database, const QString &file);
// True when this workstation can write the database's folder of the server's
// data folder (an empty setting never can).
bool Server_Folder_Reachable(const QString &dataFolder, const QString &database);

// The load and export statements. The file is a double-quoted text; with
// LOCAL the client reads it, so it is then the workstation file's path.
QString Load_Statement(db::Connection &conn, const QString &file, const QString &table, bool local = false);
QString Export_Statement(db::Connection &conn, const QString &file, const QString &table);

// 1 when `names` is empty or holds the database (any case), otherwise 0.
int chkdb(const QStringList &names, const QString &kstr1);

// The databases offered: "ALL DATABASES", those holding "C0" before the
// suffix, the common database, then every database of the server the allowed
// names let in; each name once. Company-year databases are not offered.
QStringList Restore_Database_List(db::Connection &server, const QString &commonDb, const QString &suffix,
                                  const QStringList &allowed);
// "ALL TABLES" and the database's tables as the server lists them.
QStringList Restore_Table_List(db::Connection &server, const QString &database);

// The folder's text files ("*.txt", any case), sorted by name.
QStringList Text_Files_In(const QString &folder);

// Replaces the table's rows by the file's, delete and load in one
// transaction: a load that fails or whose rows do not fit the table (the
// server warns) leaves the rows as they were and throws. False when the file
// does not exist (nothing done).
bool Restore_Table(const db::ConnectionParams &params, const QString &table, const QString &workstationFile,
                   const QString &dataFolder);

// Writes the table into the workstation file, replacing it.
void Backup_Table(const db::ConnectionParams &params, const QString &table, const QString &workstationFile,
                  const QString &dataFolder);

// `kstr` trimmed and padded with blanks to `K1` characters; longer texts give
// their first `K1` characters untrimmed.
QString Menu_Pad(const QString &kstr, int K1);

#pragma once
// Which runs of the program are alive. Every run has its own workstation key
// (Workstation_Key) and owns the scratch rows carrying it; when the run ends
// nobody else would ever remove them.
//
// A run registers its key in WsSession of the common database and, for as
// long as it runs, holds a server lock named after the key on its common
// connection. The server frees the lock when that connection ends (the
// program closed, killed, or its machine gone), so a registered key whose
// lock is free belongs to an ended run. A connection the server dropped and
// the program opened again has lost its lock: the run takes it back each
// time it builds, before it writes.
//
// Keys never registered (rows a test or an older program wrote) are never
// taken for ended.

#include "platform/db.h"
#include "schema/tables.h"

#include <QString>
#include <QStringList>

// The server lock a run holds while it is alive.
QString Session_Lock_Name(const QString &key);

// Registers the run of key and takes its lock, on conn (which stays open
// for the run). Run again it takes back a lock a reconnect lost. Raises
// db::DbError. With createTable the session table is made when an older
// common database lacks it (start-up; never inside a transaction).
void Hold_Workstation_Session(db::Connection &conn, const QString &commonDb, const QString &key, bool createTable = false);

// True while the run of key holds its lock.
bool Workstation_Session_Live(db::Connection &conn, const QString &key);

// The registered keys whose run has ended; none when the common database
// has no session table.
QStringList Ended_Sessions(db::Connection &conn, const QString &commonDb);

// Deletes the rows of the ended keys from every owned scratch table of kind
// in database (one indexed statement per table); a table the database lacks
// is passed over. Answers the rows removed.
qint64 Clear_Session_Rows(db::Connection &conn, const QString &database, schema::Kind kind, const QStringList &ended);

// At start-up: the rows of every ended run removed from the common database
// and from every database of the suffix (the company years), then the ended
// runs forgotten.
void Clear_Ended_Sessions(db::Connection &conn, const QString &commonDb, const QString &suffix);

// The lock of a registered run taken back after a reconnect lost it; a key
// never registered is left alone.
void Take_Back_Session_Lock(db::Connection &conn, const QString &commonDb, const QString &key);

// Before a build writes into database: this run's lock held again and the
// ended runs' rows of that database removed (the runs stay registered until
// a start-up has cleared every database). Nothing is raised: a build never
// fails for want of tidying.
void Clear_Ended_Sessions_Before_Build(db::Connection &conn, const QString &commonDb, const QString &database,
                                       schema::Kind kind, const QString &ownKey);

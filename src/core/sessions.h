#pragma once
// Which runs of the program are alive. Every run has its own workstation key
// (Workstation_Key) and owns what carries it: its scratch rows, and the
// edits it holds open (core/editholds.h); when the run ends nobody else
// would ever remove or finish them.
//
// A running workstation holds one server lock named after its key. The
// server frees it when the connection holding it ends (the program closed,
// killed, or its machine gone), so a key whose lock is free belongs to an
// ended run. The lock is kept by its connection: a session the server
// dropped is replaced by one that takes the lock back before anything else.
//
// A run registers its key in WsSession of the common database and takes the
// lock on its common connection, open for the whole run (a year connection
// closes when the user changes year). Only registered keys are taken for
// ended when scratch rows are cleared: keys never registered (rows a test or
// an older program wrote) are left alone.

#include "platform/db.h"
#include "schema/tables.h"

#include <QString>
#include <QStringList>

// The server lock the workstation of key holds while it runs.
QString Workstation_Lock_Name(const QString &key);

// The lock of key kept on conn, unless another connection holds it already.
// When the common connection holds it (the run registered there), it stays
// there and never moves to a year connection. Raises db::DbError.
void Hold_Workstation_Lock(db::Connection &conn, const QString &key);

// Registers the run of key, with no year open yet, and takes its lock, on
// conn (which stays open for the run). Raises db::DbError. With createTable
// the session table is made when an older common database lacks it
// (start-up; never inside a transaction).
void Hold_Workstation_Session(db::Connection &conn, const QString &commonDb, const QString &key, bool createTable = false);

// True while the workstation of key holds its lock, on whichever connection.
bool Workstation_Session_Live(db::Connection &conn, const QString &key);

// Notes in the run's row which year's database it has open and who opened
// it. A common database not yet brought to the current layout keeps
// nothing. Raises db::DbError.
void Note_Session_Year(db::Connection &conn, const QString &commonDb, const QString &key, const QString &user,
                       const QString &yearDb);

// The users of the runs alive but the one of ownKey that have the year's
// database open, as their runs noted it; none when the common database
// keeps no such notes.
QStringList Users_In_Year(db::Connection &conn, const QString &commonDb, const QString &yearDb, const QString &ownKey);

// The registered keys whose run has ended; none when the common database
// has no session table.
QStringList Ended_Sessions(db::Connection &conn, const QString &commonDb);

// Deletes the rows of the ended keys from every owned scratch table of kind
// in database (one indexed statement per table); a table the database lacks
// is passed over. Answers the rows removed.
qint64 Clear_Session_Rows(db::Connection &conn, const QString &database, schema::Kind kind, const QStringList &ended);

// At start-up: the rows of every ended run removed from the shared scratch
// tables of the common database and of every database of the suffix (the
// company years), then the ended runs forgotten. Builds write into their
// sessions' own copies (core/scratch.h), which end with their sessions; rows
// in the shared tables are an older version's, or written there directly.
void Clear_Ended_Sessions(db::Connection &conn, const QString &commonDb, const QString &suffix);

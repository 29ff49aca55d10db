#pragma once
// Creating the common and template databases from the table declarations.

#include "platform/db.h"
#include "schema/tables.h"

#include <QString>
#include <QStringList>

namespace schema {

QString Common_Db_Name_For(const QString &suffix); // "Ac_Comp_Mast_" + suffix
QString Template_Db_Name_For(const QString &suffix); // "DYEAR" + suffix

bool Database_Exists(db::Connection &server, const QString &name);

// Creates every table of the kind in the connection's database.
void Create_Tables(db::Connection &conn, Kind kind);

// Makes the declared table `name` in the connection's database where it is
// not there yet (outside any transaction); answers its declaration, nullptr
// for a name none declares (nothing is made).
const Table_Def *Create_Missing_Table(db::Connection &conn, const QString &name);

// Adds to the connection's table of the declaration the columns it lacks
// (one a later version declares), as declared (outside any transaction).
void Add_Missing_Columns(db::Connection &conn, const Table_Def &table);

// Creates whichever of the common and template databases is missing and
// fills it with the data the system reads but never creates. Answers the
// names of the databases it created.
QStringList Ensure_Databases(const db::ConnectionParams &server, const QString &suffix);

} // namespace schema

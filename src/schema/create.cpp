/*
 * Creates the common database and the year template database on a server when they are absent, and
 * adds missing tables or columns to an existing one. Ensure_Databases checks each name and passes
 * an absent one to Create_Database, which builds the tables before seeding them. The table
 * definitions drive both creation and repair.
 */
#include "schema/create.h"

#include "schema/seed.h"

namespace schema {

QString Common_Db_Name_For(const QString &suffix)
{
    return QStringLiteral("Ac_Comp_Mast_") + suffix;
}

QString Template_Db_Name_For(const QString &suffix)
{
    return QStringLiteral("DYEAR") + suffix;
}

bool Database_Exists(db::Connection &server, const QString &name)
{
    db::Recordset rs = server.execute(QStringLiteral("SHOW DATABASES LIKE '") + server.escape(name) + '\'');
    return !rs.isEmpty();
}

void Create_Tables(db::Connection &conn, Kind kind)
{
    for (const Table_Def &t : Tables_Of(kind))
        conn.exec(Create_Table_Sql(t));
}

// Returns the definition whether the table was just created or already stood, so a caller can go
// on to its columns; null means the name has no definition.
const Table_Def *Create_Missing_Table(db::Connection &conn, const QString &name)
{
    const Table_Def *table = Find_Table(name);
    if (!table)
        return nullptr;
    try {
        conn.exec(Create_Table_Sql(*table));
    } catch (const db::DbError &e) {
        if (e.code() != 1050) // ER_TABLE_EXISTS_ERROR: there already
            throw;
    }
    return table;
}

// Only adds: a column already there keeps its type, and one without a definition stays. Names are
// compared in lower case because MySQL ignores case in column names.
void Add_Missing_Columns(db::Connection &conn, const Table_Def &table)
{
    const db::Recordset there = conn.execute(QStringLiteral("SHOW COLUMNS FROM `") + table.name + '`');
    QStringList have;
    for (int row = 0; row < there.recordCount(); ++row)
        have << db::Recordset::toText(there.valueAt(row, 0)).toLower();
    for (const Column_Def &c : table.columns)
        if (!have.contains(c.name.toLower()))
            conn.exec(QStringLiteral("ALTER TABLE `") + table.name + QStringLiteral("` ADD COLUMN ") + Column_Sql(c));
}

static void Create_Database(db::Connection &server, const db::ConnectionParams &params,
                            const QString &name, Kind kind)
{
    server.exec(QStringLiteral("CREATE DATABASE `") + name + '`');
    try {
        // The server connection has no database selected, so the tables need a second connection.
        db::ConnectionParams p = params;
        p.database = name;
        db::Connection conn;
        conn.open(p);
        Create_Tables(conn, kind);
        if (kind == Kind::Common) {
            db::Transaction tx(conn);
            Seed_Common(conn);
            tx.commit();
        } else {
            Seed_Year(conn);
        }
    } catch (...) {
        // A half-made database would pass for a whole one at the next start.
        server.exec(QStringLiteral("DROP DATABASE IF EXISTS `") + name + '`');
        throw;
    }
}

// Returns only the names created by this call, so the list is empty when both existed. If the
// second creation throws, the first database stays.
QStringList Ensure_Databases(const db::ConnectionParams &params, const QString &suffix)
{
    db::ConnectionParams p = params;
    // Connecting with a database name would fail while that database does not exist.
    p.database.clear();
    db::Connection server;
    server.open(p);
    QStringList created;
    const QString common = Common_Db_Name_For(suffix);
    if (!Database_Exists(server, common)) {
        Create_Database(server, p, common, Kind::Common);
        created << common;
    }
    const QString year = Template_Db_Name_For(suffix);
    if (!Database_Exists(server, year)) {
        Create_Database(server, p, year, Kind::Year);
        created << year;
    }
    return created;
}

} // namespace schema

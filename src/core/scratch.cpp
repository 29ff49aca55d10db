#include "core/scratch.h"

#include <QCryptographicHash>

#include <stdexcept>
#include <vector>

namespace {

QString Name(const QString &name)
{
    QString n = name.trimmed();
    return QLatin1Char('`') + n.replace(QLatin1Char('`'), QStringLiteral("``")) + QLatin1Char('`');
}

QString Qualified(const QString &database, const QString &table)
{
    return database.trimmed().isEmpty() ? Name(table) : Name(database) + QLatin1Char('.') + Name(table);
}

// The spare that holds the earlier rows while a build runs. No declared
// table has such a name.
QString Spare(const QString &table)
{
    return table + QStringLiteral("_earlier");
}

QString Lit(const db::Connection &conn, const QString &text)
{
    return QLatin1Char('\'') + conn.escape(text) + QLatin1Char('\'');
}

const schema::Table_Def &Owned(const QString &table)
{
    const schema::Table_Def *def = schema::Find_Table(table);
    bool owned = false;
    if (def)
        for (const schema::Column_Def &c : def->columns)
            owned |= c.name.compare(QLatin1String("WsKey"), Qt::CaseInsensitive) == 0 && !c.primaryKey;
    if (!owned)
        throw std::logic_error(("not a scratch table: " + table).toStdString());
    return *def;
}

// The builds open on each connection, innermost last: a build made inside
// another's transaction joins the tables the outer one looks after. A
// connection is used by one thread and a build lives in one scope, so each
// thread keeps its own list: a document built in the background (the ledger
// of every account) opens and closes its builds beside the window's own.
struct Open_Build {
    const db::Connection *conn;
    QString database, owner;
    QStringList tables;
    Scratch_Build *build;
};
std::vector<Open_Build> &Open_Builds()
{
    thread_local std::vector<Open_Build> open;
    return open;
}

// The open build of the table that a build of it on conn joins; none when
// it joins none.
Scratch_Build *Outer_Build(const db::Connection &conn, const QString &database, const QString &table, const QString &owner)
{
    for (const Open_Build &b : Open_Builds())
        if (b.conn == &conn && b.owner == owner && b.database.compare(database, Qt::CaseInsensitive) == 0
            && b.tables.contains(table, Qt::CaseInsensitive))
            return b.build;
    return nullptr;
}

// The session variable that names the owner whose rows alone a copy holds,
// as far as the builds know: a build that starts a copy afresh writes its
// owner's rows alone, so a later build of the same owner sets those rows
// aside without reading them to look for another's, at the same small cost
// whatever their number. It lives and dies with the session, as the copy
// does; a copy filled directly, or by a build beside another owner's rows,
// has none.
QString Sole_Owner_Variable(const QString &copy)
{
    return QStringLiteral("@`scratch_")
        + QString::fromLatin1(QCryptographicHash::hash(copy.toLower().toUtf8(), QCryptographicHash::Md5).toHex())
        + QLatin1Char('`');
}

// CREATE TEMPORARY TABLE text of a copy with the declared indexes named
// (which must be declared ones).
QString Copy_Sql(const QString &database, const schema::Table_Def &declared, const QStringList &indexes, bool ifMissing)
{
    schema::Table_Def def = declared;
    def.indexes.clear();
    for (const QString &wanted : indexes) {
        bool found = false;
        for (const QString &index : declared.indexes)
            if (index.compare(wanted, Qt::CaseInsensitive) == 0) {
                def.indexes << index;
                found = true;
            }
        if (!found)
            throw std::logic_error(("no such index of " + declared.name + ": " + wanted).toStdString());
    }
    QString create = schema::Create_Table_Sql(def);
    create.replace(QStringLiteral("CREATE TABLE ") + Name(def.name), (ifMissing ? QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS ")
                                                                                : QStringLiteral("CREATE TEMPORARY TABLE "))
                                                                          + Qualified(database, def.name));
    return create;
}

// The copy with every declared index, where the session has none yet.
void Make_Copy(db::Connection &conn, const QString &database, const schema::Table_Def &def)
{
    // Made and dropped without ending the session's open transaction.
    conn.exec(Copy_Sql(database, def, def.indexes, true));
}

} // namespace

QStringList Scratch_Indexes(const QString &table)
{
    return Owned(table).indexes;
}

void Make_Scratch_Copy(db::Connection &conn, const QString &database, const QString &table)
{
    const schema::Table_Def &def = Owned(table);
    Make_Copy(conn, database, def);
    // Whatever is written into it now, the builds no longer vouch for.
    conn.exec(QStringLiteral("SET ") + Sole_Owner_Variable(Qualified(database, def.name)) + QStringLiteral(" = NULL"));
}

bool Has_Scratch_Index(db::Connection &conn, const QString &database, const QString &table, const QString &index)
{
    db::Recordset rs = conn.execute(QStringLiteral("SHOW INDEX FROM ") + Qualified(database, table) + QStringLiteral(" WHERE Key_name = ")
                                    + Lit(conn, schema::Index_Name(index)));
    return !rs.eof();
}

bool Has_Scratch_Copy(db::Connection &conn, const QString &database, const QString &table)
{
    try {
        db::Recordset rs = conn.execute(QStringLiteral("SHOW CREATE TABLE ") + Qualified(database, table));
        return !rs.eof() && rs.text(QStringLiteral("Create Table")).startsWith(QLatin1String("CREATE TEMPORARY"), Qt::CaseInsensitive);
    } catch (const db::DbError &e) {
        if (e.kind() == db::ErrorKind::NoSuchTable)
            return false;
        throw;
    }
}

void Drop_Scratch_Copies(db::Connection &conn, const QString &database, schema::Kind kind)
{
    for (const schema::Table_Def &t : schema::Owned_Tables(kind))
        for (const QString &name : {t.name, Spare(t.name)})
            conn.exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS ") + Qualified(database, name));
}

namespace {

QVector<Scratch_Copy> Every_Index(const QStringList &tables)
{
    QVector<Scratch_Copy> out;
    for (const QString &name : tables)
        out.push_back(Scratch_Copy(name, Scratch_Indexes(name)));
    return out;
}

} // namespace

Scratch_Build::Scratch_Build(db::Connection &conn, const QString &database, const QStringList &tables, const QString &owner)
    : Scratch_Build(conn, database, Every_Index(tables), owner)
{
}

Scratch_Build::Scratch_Build(db::Connection &conn, const QString &database, const QVector<Scratch_Copy> &tables,
                             const QString &owner)
    : m_conn(conn), m_database(database.trimmed()), m_owner(owner)
{
    try {
        for (const Scratch_Copy &wanted : tables) {
            const schema::Table_Def &def = Owned(wanted.name);
            Table t;
            t.name = def.name;
            if (Scratch_Build *outer = Outer_Build(conn, m_database, t.name, owner)) {
                // Its rows go into the outer build's copy, which must be
                // there for them.
                for (Table &o : outer->m_tables)
                    if (o.byFill && o.name.compare(t.name, Qt::CaseInsensitive) == 0)
                        outer->Make_Unfilled(o);
                t.way = Way::Joined;
                m_tables << t;
                continue;
            }
            Make_Copy(conn, m_database, def);
            const QString copy = Qualified(m_database, t.name);
            const QString sole = Sole_Owner_Variable(copy);
            if (conn.transactionDepth() > 0) {
                // Setting a copy aside would end the caller's transaction.
                // The owner's rows join any others there.
                conn.exec(QStringLiteral("SET %1 = IF(%1 = %2, %1, NULL)").arg(sole, Lit(conn, owner)));
                t.way = Way::Delete;
                m_tables << t;
                continue;
            }
            db::Recordset rs = conn.execute(QStringLiteral("SELECT EXISTS (SELECT 1 FROM ") + copy + QStringLiteral("), ") + sole
                                            + QStringLiteral(" <=> ") + Lit(conn, owner));
            const bool rows = rs.value(0).toInt() != 0, known = rs.value(1).toInt() != 0;
            // Only a copy the builds do not vouch for is read for another
            // owner's rows.
            const bool others = rows && !known
                && conn.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM ") + copy + QStringLiteral(" WHERE WsKey IS NULL OR WsKey <> ")
                               + Lit(conn, owner) + QLatin1Char(')'))
                           .toInt()
                    != 0;
            if (others) {
                conn.exec(QStringLiteral("SET ") + sole + QStringLiteral(" = NULL"));
                t.way = Way::Delete;
                m_tables << t;
                continue;
            }
            if (rows) {
                // The earlier rows wait in the spare.
                const QString spare = Qualified(m_database, Spare(t.name));
                conn.exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS ") + spare);
                conn.exec(QStringLiteral("ALTER TABLE ") + copy + QStringLiteral(" RENAME TO ") + spare);
                t.aside = true;
            } else {
                conn.exec(QStringLiteral("DROP TEMPORARY TABLE ") + copy);
            }
            // The build starts on an empty copy with the indexes it asked
            // for, or on none where its fill makes it; the earlier rows, if
            // any, were its owner's alone too.
            t.indexes = wanted.indexes;
            t.byFill = wanted.madeByFill;
            m_tables << t;
            if (!t.byFill)
                conn.exec(Copy_Sql(m_database, def, wanted.indexes, false));
            conn.exec(QStringLiteral("SET ") + sole + QStringLiteral(" = ") + Lit(conn, owner));
        }
    } catch (...) {
        restore();
        throw;
    }
    QStringList mine;
    for (const Table &t : std::as_const(m_tables))
        if (t.way != Way::Joined)
            mine << t.name;
    Open_Builds().push_back({&m_conn, m_database, m_owner, mine, this});
}

Scratch_Build::~Scratch_Build()
{
    auto &open = Open_Builds();
    for (auto it = open.end(); it != open.begin();) {
        --it;
        if (it->conn == &m_conn && it->owner == m_owner && it->database == m_database) {
            open.erase(it);
            break;
        }
    }
    if (!m_kept)
        restore();
}

void Scratch_Build::empty()
{
    for (const Table &t : std::as_const(m_tables))
        if (t.way == Way::Delete)
            m_conn.exec(QStringLiteral("DELETE FROM ") + Qualified(m_database, t.name) + QStringLiteral(" WHERE WsKey = ")
                        + Lit(m_conn, m_owner));
}

void Scratch_Build::keep()
{
    // A build that wrote no rows leaves its session an empty copy, as
    // every other build does.
    for (Table &t : m_tables)
        if (t.byFill)
            Make_Unfilled(t);
    m_kept = true;
    for (Table &t : m_tables) {
        if (!t.aside)
            continue;
        t.aside = false;
        try {
            m_conn.exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS ") + Qualified(m_database, Spare(t.name)));
        } catch (const db::DbError &) {
            // A spare left behind goes with the next build or the session.
        }
    }
}

void Scratch_Build::Make_Unfilled(Table &t)
{
    m_conn.exec(Copy_Sql(m_database, Owned(t.name), t.indexes, false));
    t.byFill = false;
}

void Scratch_Build::fill(const QString &table, const QStringList &columns, const QString &select)
{
    Table *copy = nullptr;
    for (Table &t : m_tables)
        if (t.name.compare(table, Qt::CaseInsensitive) == 0)
            copy = &t;
    if (!copy)
        throw std::logic_error(("not a table of the build: " + table).toStdString());
    const QString settings = Read_Settings(select), rows = Read_Select(select);
    if (!copy->byFill) {
        m_conn.exec(settings + QStringLiteral("INSERT INTO ") + Qualified(m_database, copy->name) + QStringLiteral(" (")
                    + columns.join(QLatin1Char(',')) + QStringLiteral(") ") + rows);
        return;
    }
    const schema::Table_Def &def = Owned(copy->name);
    m_conn.exec(settings + Copy_Sql(m_database, def, copy->indexes, false) + QLatin1Char(' ') + rows);
    copy->byFill = false;
    // A value the select names by no column of the table would have become
    // a column of the copy's own, and its column stayed empty.
    const int made = m_conn.execute(QStringLiteral("SELECT * FROM ") + Qualified(m_database, copy->name) + QStringLiteral(" LIMIT 0"))
                         .fieldCount();
    int declared = 0;
    for (const schema::Column_Def &c : def.columns)
        declared += c.invisible ? 0 : 1;
    if (made != declared) {
        m_conn.exec(QStringLiteral("DROP TEMPORARY TABLE ") + Qualified(m_database, copy->name));
        copy->byFill = true;
        throw std::logic_error(("the rows of " + copy->name + " name a value by no column of it").toStdString());
    }
}

void Scratch_Build::restore() noexcept
{
    for (Table &t : m_tables) {
        if (t.byFill && !t.aside) {
            // No earlier rows to put back: the session keeps an empty copy.
            try {
                Make_Unfilled(t);
            } catch (...) {
            }
        }
        if (!t.aside)
            continue;
        t.aside = false;
        try {
            const QString spare = Qualified(m_database, Spare(t.name));
            if (m_conn.transactionDepth() > 0) {
                // Putting the spare back would end the open transaction,
                // whose rollback empties the copy: the earlier rows are lost.
                m_conn.exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS ") + spare);
                if (t.byFill)
                    Make_Unfilled(t);
                continue;
            }
            const QString copy = Qualified(m_database, t.name);
            m_conn.exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS ") + copy);
            m_conn.exec(QStringLiteral("ALTER TABLE ") + spare + QStringLiteral(" RENAME TO ") + copy);
        } catch (...) {
            // A session the server ended took both with it.
        }
    }
}

QString Hash_Joined_Read(const QString &select)
{
    // Level 3 lets the optimizer hash a join buffer; the buffer is sized to
    // what the driving rows need, up to the limits given.
    return QStringLiteral("SET STATEMENT join_cache_level=3, join_buffer_size=33554432, join_buffer_space_limit=67108864 FOR ") + select;
}

QString Read_Select(const QString &sql)
{
    if (!sql.startsWith(QLatin1String("SET STATEMENT "), Qt::CaseInsensitive))
        return sql;
    const int at = sql.indexOf(QLatin1String(" FOR "), 0, Qt::CaseInsensitive);
    return at < 0 ? sql : sql.mid(at + 5);
}

QString Read_Settings(const QString &sql)
{
    return sql.left(sql.size() - Read_Select(sql).size());
}

#pragma once
// Where a workstation's scratch rows live. The scratch tables (the tables
// schema::Owned_Tables lists: the temporary ledger and its account rows, the
// statements' sides, the reconciliation list, the stock fills...) are
// declared once and shared by the server's workstations; a build writes its
// rows into its session's own copy of each table: a temporary table of the
// same name and layout, which the server shows to that session in place of
// the shared one and to no other. So two workstations never see each
// other's rows nor wait for each other's builds, and a workstation's earlier
// rows go by dropping its copy, at the same small cost whatever their number.
// Every row still carries its owner (WsKey) and every reader still asks for
// its own.
//
// A copy lives as long as the connection's session: a document reads its
// rows on the connection that built them. A session the server ended takes
// its copies with it; a reader then reaches the shared table, where no build
// writes, and finds no rows of its owner.
//
// A build's rows replace the owner's earlier ones only when the build
// commits: until then the earlier rows wait aside, and a build that fails
// leaves the earlier rows as they were and nothing of its own.

#include "platform/db.h"
#include "schema/tables.h"

#include <QString>
#include <QStringList>
#include <QVector>

// A scratch table of a build, with the declared indexes its copy is made
// with: those the documents that follow read it by. Every index a copy
// carries makes each of its rows dearer to write.
struct Scratch_Copy {
    explicit Scratch_Copy(const QString &name, const QStringList &indexes, bool madeByFill = false)
        : name(name), indexes(indexes), madeByFill(madeByFill)
    {
    }
    QString name;
    QStringList indexes; // as declared ("WsKey,party,comp_auto,fd_date,DayOrder,ID"); none: the key alone
    // The build's first rows make the copy (Scratch_Build::fill): for a
    // build whose rows one statement writes.
    bool madeByFill = false;
};

// One build's scratch tables on one connection. Made before the build's
// transaction (a copy is set aside by statements the server would take for
// the end of an open transaction), emptied inside it, kept after its commit:
//
//     Scratch_Build scratch(conn, commonDb, {"ledger", "tempmast"}, owner);
//     db::Transaction tx(conn);
//     scratch.empty();
//     ... the build's statements ...
//     tx.commit();
//     scratch.keep();
//
// Made while a transaction is open on the connection, it joins an open
// Scratch_Build of the same tables, database and owner on that connection
// (which empties and keeps them), or else empties the owner's rows by
// deleting them inside that transaction. A copy that holds rows of other
// owners (a session writing for several) is also emptied by deleting.
// Raises db::DbError.
//
// A copy emptied by setting it aside is made anew from the declarations,
// with the indexes named (by table name alone: every declared index); one
// emptied by deleting keeps the indexes it has.
class Scratch_Build {
public:
    Scratch_Build(db::Connection &conn, const QString &database, const QVector<Scratch_Copy> &tables, const QString &owner);
    Scratch_Build(db::Connection &conn, const QString &database, const QStringList &tables, const QString &owner);
    // Not kept: the rows of the build are dropped and the earlier rows are
    // back. Nothing is raised.
    ~Scratch_Build();
    Scratch_Build(const Scratch_Build &) = delete;
    Scratch_Build &operator=(const Scratch_Build &) = delete;

    // Inside the build's transaction, before its first row: the owner's
    // earlier rows of every table are gone for the transaction.
    void empty();
    // After the build's transaction committed: the earlier rows set aside
    // are let go. A copy still to be made by its fill is made empty.
    void keep();

    // Writes the rows select gives into the build's copy of table, into the
    // columns named; select may begin with its statement settings (SET
    // STATEMENT ... FOR). Its first SELECT names each value as the column
    // it fills ("... AS party"). A copy the build left to its fill
    // (Scratch_Copy::madeByFill) is made by this statement, with its rows
    // (CREATE TEMPORARY TABLE ... SELECT): the server writes the rows of a
    // UNION straight into it, where an INSERT ... SELECT of a UNION first
    // writes them all into a temporary table of its own. At READ COMMITTED
    // either reads the books without locking them. Raises db::DbError, and
    // std::logic_error where select names a value by no column of the table.
    void fill(const QString &table, const QStringList &columns, const QString &select);

private:
    enum class Way { Fresh, Delete, Joined };
    struct Table {
        QString name;
        Way way = Way::Fresh;
        bool aside = false;     // the earlier rows wait in the copy's spare
        bool byFill = false;    // no copy yet: its fill makes it
        QStringList indexes;    // the copy's, where its fill makes it
    };
    void restore() noexcept;
    // The copy of a table left to its fill made now, empty: a build that
    // joins this one writes into it, and the fill then inserts.
    void Make_Unfilled(Table &t);

    db::Connection &m_conn;
    QString m_database, m_owner;
    QVector<Table> m_tables;
    bool m_kept = false;
};

// The copy of a scratch table in database on conn, made when the session
// has none yet (a reader or a test may fill it directly), with every
// declared index. Whatever is written into it after this call may belong to
// any owner: the next build reads it for other owners' rows once, where a
// copy only builds have filled is set aside unread. Raises db::DbError.
void Make_Scratch_Copy(db::Connection &conn, const QString &database, const QString &table);

// Every declared index of a scratch table, as Scratch_Table names them.
QStringList Scratch_Indexes(const QString &table);

// Drops conn's copies of the scratch tables of kind in database, so that
// its statements reach the shared tables again (Update Database alters the
// shared ones). Raises db::DbError.
void Drop_Scratch_Copies(db::Connection &conn, const QString &database, schema::Kind kind);

// Whether conn's session has its own copy of the scratch table.
bool Has_Scratch_Copy(db::Connection &conn, const QString &database, const QString &table);

// Whether the table conn's statements reach (its copy, or the shared one)
// carries the declared index (as declared: "WsKey,party,..."): a copy
// emptied by deleting keeps the indexes it was made with.
bool Has_Scratch_Index(db::Connection &conn, const QString &database, const QString &table, const QString &index);

// A document read that joins a copy made without an index on the joined
// columns: such an index would cost each row of the build more than it
// saves the read. The server keeps the driving rows (the accounts) in a hash
// on their join values and reads the copy once for all of them, never once
// per driving row. select is the read's own SELECT, returned behind the
// statement settings that ask for the hashed join.
QString Hash_Joined_Read(const QString &select);

// A read's own SELECT without the statement settings in front of it, and
// those settings alone (empty where it has none): to count over the read or
// to EXPLAIN it under the same settings.
QString Read_Select(const QString &sql);
QString Read_Settings(const QString &sql);

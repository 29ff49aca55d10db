#pragma once
// A statement reads the books while clerks save, edit and delete. What it
// shows must be the books of one moment (every document whole in it or
// absent, the documents held in Edit left out) and no clerk's save may wait
// for it.
//
// InnoDB reads a plain SELECT through one read view and locks nothing. A
// fill of a scratch table (INSERT ... SELECT) reads without locks only at
// READ COMMITTED, where each statement sees the books of its own moment; at
// REPEATABLE READ it takes shared locks on every row it reads, and a save
// of any of those rows waits until the build commits. So a fill reads all
// that must agree in one statement, at READ COMMITTED, leaving out the held
// documents within that statement (Held_Out::In_Statement), and its later
// steps work from its scratch rows alone; a read made of several plain
// SELECTs that must agree takes them from one snapshot (Books_Snapshot).

#include "platform/db.h"

// The transaction of a fill of scratch tables from the books, begun on
// conn at READ COMMITTED (for this transaction only) where none is open
// yet; inside an open one the fill is part of it, and reads as it does.
// Rolls back on destruction unless committed.
class Books_Fill_Transaction {
public:
    explicit Books_Fill_Transaction(db::Connection &conn);
    void commit() { m_tx.commit(); }

private:
    static db::Connection &Read_Committed(db::Connection &conn);
    db::Transaction m_tx;
};

// Plain SELECTs that must agree, read as one moment: a transaction at
// REPEATABLE READ, whose first read fixes the books every later one sees,
// without a lock. Inside a transaction already open its reads are that
// transaction's. What is written through it goes to scratch tables only,
// and stays once commit() is called; one it began that ends without
// commit() is rolled back.
class Books_Snapshot {
public:
    explicit Books_Snapshot(db::Connection &conn);
    // Ends its part: a transaction it joined goes on, nothing of it undone.
    ~Books_Snapshot();
    Books_Snapshot(const Books_Snapshot &) = delete;
    Books_Snapshot &operator=(const Books_Snapshot &) = delete;
    void commit();

private:
    db::Connection &m_conn;
    bool m_began = false;
    bool m_done = false;
};

#pragma once
// Meets an action in a deadlock on the server, the way two workstations
// saving against the same rows in opposite order meet.

#include "platform/db.h"

#include <QString>

#include <functional>

namespace test {

// Runs the action on `victim` while another connection holds the rows of
// `heldSql` (a locking read). As soon as the action waits for them, the
// other connection asks for the rows of `wantedSql`, which the action holds
// by then: a deadlock. The other connection has written a few hundred rows
// of ballast first, so the server gives the action's transaction up, not its
// own; it rolls back once it has its rows. Answers whether the server did
// break a deadlock meanwhile.
bool Deadlock_During(db::Connection &victim, const QString &heldSql, const QString &wantedSql,
                     const std::function<void()> &action);

// Ends the session as a crash or a pulled cable does (KILL from another
// connection) and waits until the server has let its locks go.
void Kill_Session(db::Connection &killer, qint64 connectionId);

// Begins a transaction on the connection from a thread of its own, as
// another workstation's program, or a test holding rows around the
// program's action, would: a box this program shows meanwhile waits for no
// transaction of its own (Transactions_Open_Here). Commit or roll it back
// from any thread.
void Begin_Elsewhere(db::Connection &conn);

// Runs the steps as another workstation whose session is `session`: the
// program's Year_Conn is that session meanwhile. Such a workstation holds
// the workstation lock on its own session, so this one must not hold it.
void As_Other_Session(db::Connection &session, const std::function<void()> &steps);

} // namespace test

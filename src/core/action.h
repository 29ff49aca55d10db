#pragma once
// One user action that writes (a save, an edit start, a cancel, a delete, a
// number taken) runs as one transaction, so a failure leaves nothing of it.

#include "platform/db.h"

#include <functional>

// Runs the steps as one transaction on the connection and commits them. When
// the server gives up the transaction to break a deadlock or a lock wait
// (also when a step reported that as a failure of its own), the steps run again from the start after a short pause of varying length,
// `attempts` times in all at most; then, and
// on any other failure, everything is rolled back and the error raised. Inside
// a transaction the caller already holds, the steps simply join it.
void Run_Action(db::Connection &conn, const std::function<void()> &steps, int attempts = 5);

// True for the server's deadlock and lock-wait-timeout errors.
bool Is_Lock_Conflict(const db::DbError &error);

// A save's document as the clerk knows it, and its header row: for a save
// whose connection was lost while it ran, when only the server can tell
// whether its last step (the commit) reached it. The header row as the
// save's last step reads it, found so again, tells that it did: a save
// always leaves its header other than it found it (its flag cleared, its key
// or figures written).
struct Save_Check {
    // "invoice A1311": asked once the save has ended, so that a number
    // taken during the save is the one named.
    std::function<QString()> document;
    QString table;
    QString keyColumn;
    // The header row's key, once the steps have run (0: none was written).
    std::function<qint64()> key;
    // What to look up before saving again when the server cannot be asked
    // now ("invoice A1311 in the window's View list").
    std::function<QString()> lookUp;
    // The window that keyed it: a save whose fate could not be told stays
    // pending for that window alone.
    const void *owner = nullptr;
};

// The row of table whose keyColumn is key as it stands, every column in
// one text ("" when there is none).
QString Row_As_Stored(db::Connection &conn, const QString &table, const QString &keyColumn, qint64 key);

// How a save ended that did not raise.
struct Save_Done {
    // The connection was lost while it ran and, connected again, the
    // document was found stored: `told` says so to the clerk, and the save
    // counts as done.
    bool foundAfterLostConnection = false;
    QString told;
    qint64 key = 0; // the header row's key (found stored: the stored one)
};

// Raised by Run_Save for a save whose connection was lost and whose
// document was not stored, or whose fate the server cannot tell now: the
// text says which, and what to do.
class Lost_Save : public db::DbError {
public:
    Lost_Save(bool unknown, const QString &text);
    // The server could not be asked (else: not stored).
    bool unknown() const { return m_unknown; }

private:
    bool m_unknown;
};

// Run_Action for a save. When the connection is lost while it runs (however
// a step reports it), the clerk is told whether the document was stored:
// not stored when the session went before the commit was sent; otherwise
// the header row is read again once the connection is open. Other failures
// are raised as Run_Action raises them. A save whose fate could not be told
// stays pending for its owner (Settle_Lost_Save).
Save_Done Run_Save(db::Connection &conn, const std::function<void()> &steps, const Save_Check &check, int attempts = 5);

// A save of owner's whose fate the server could not tell, asked again on
// conn: the window that keyed it asks before it saves or gives up the
// entry, since either would store the document twice or remove a stored one.
enum class Lost_Save_Fate {
    None,       // nothing pending: go on
    Not_Stored, // it was not stored: go on (told)
    Stored,     // it was stored (told): the entry is done, show the stored document
    Unknown,    // still cannot be told (told): do nothing yet
};
struct Lost_Save_Settled {
    Lost_Save_Fate fate = Lost_Save_Fate::None;
    qint64 key = 0; // Stored: the header row's key
};
Lost_Save_Settled Settle_Lost_Save(db::Connection &conn, const void *owner);
// Forgets what is pending for owner (the window that keyed it has closed).
void Forget_Lost_Save(const void *owner);

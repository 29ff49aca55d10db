#pragma once
// One user action that writes (a save, an edit start, a cancel, a delete, a
// number taken) runs as one transaction, so a failure leaves nothing of it.
//
// When the connection is lost while the server holds an action's commit (the
// COMMIT went out and no answer came back), the server may have stored it,
// may store it a moment later (the statement still on its way, or the session
// still open on the server's side while this one is gone), or may roll it
// back. Only the action's own transaction can tell which: inside it the
// action writes a token made for it alone into its connection's row of
// action_marks (the last statement before the commit). Once the connection
// is open again, a locking read of that row waits until the lost session's
// transaction has ended either way (the row stays locked by it until then),
// so what it finds is final: the action's token, the action happened; the
// token before it, or no row, it did not. A session the server still keeps
// open after that wait (a network that failed on this side only) is ended
// as this workstation's own (KILL, which an account may do to its own
// sessions without any right over others', and which needs none of the
// server's rights), and the row read again. Nothing of the document itself
// is compared: other workstations may have opened or changed it meanwhile.
//
// Each connection that writes has one row (its slot) per database, its token
// replaced by each action, so the table holds a row per workstation and no
// more; the rows of runs that ended go when a year is opened.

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

// What the clerk is told an action was, when its connection is lost.
enum class Action_Kind {
    Save,   // "... was saved"
    Delete, // "... was deleted"
    Cancel, // "... was cancelled": an add or an edit given up
    Edit,   // "... was opened for editing"
    Pieces, // "... were stored": the sizes of a document confirmed
};

// An action as the clerk knows it, for when its connection is lost.
struct Told_Action {
    Action_Kind kind = Action_Kind::Save;
    // "invoice A1311", "the edit of voucher BR No. 12": asked once the
    // action has ended, so that a number taken during it is the one named.
    std::function<QString()> document;
    // What to look up when the server cannot be asked now ("invoice A1311
    // in the window's View list"); the document when not given.
    std::function<QString()> lookUp;
    // The window that runs it: an action whose fate could not be told stays
    // pending for that window alone (Settle_Lost_Action).
    const void *owner = nullptr;
    // Once such a fate is told, brings the window to it (true: the action
    // happened). Not called while it cannot be told.
    std::function<void(bool happened)> settled;
    // Asked once the steps have run: whether they carried the action out.
    // Steps that refused it (a document another user holds, or one gone)
    // wrote nothing to tell, and such an action never counts as happened.
    // Carried out when not given.
    std::function<bool()> carriedOut;
};

// A window's action on the document named ("invoice A013"): its kind, the
// window that runs it and what brings the window to its fate once told;
// the rest as the caller sets it.
Told_Action Told_For(const void *owner, Action_Kind kind, const QString &document,
                     std::function<void(bool happened)> settled);

// The text as a sentence begins it: its first letter a capital.
QString Sentence(const QString &text);

// How an action ended that did not raise.
struct Action_Done {
    // The connection was lost at its commit and, connected again, the
    // action was found to have happened: `told` says so to the clerk, and
    // the action counts as done.
    bool foundAfterLostConnection = false;
    QString told;
};

enum class Action_Fate {
    None,         // nothing pending
    Not_Happened, // told: nothing of it is in the books
    Happened,     // told: it is in the books
    Unknown,      // told: the server cannot be asked now
};

// Raised by Run_Told_Action for an action whose connection was lost and that
// did not happen, or whose fate the server cannot tell now: the text says
// which, and what to do.
class Lost_Action : public db::DbError {
public:
    Lost_Action(Action_Fate fate, const QString &text);
    Action_Fate fate() const { return m_fate; }
    // The server could not be asked (else: it did not happen).
    bool unknown() const { return m_fate == Action_Fate::Unknown; }

private:
    Action_Fate m_fate;
};

// Run_Action for an action the clerk is told the fate of. When the
// connection is lost while it runs (however a step reports it): it did not
// happen when the session went before the commit was sent; otherwise its
// mark is read once the connection is open again, as above. Other failures
// are raised as Run_Action raises them. An action whose fate could not be
// told stays pending for its owner. Inside a caller's transaction the steps
// simply join it, and the caller's action is the one told.
Action_Done Run_Told_Action(db::Connection &conn, const std::function<void()> &steps, const Told_Action &action,
                            int attempts = 5);

// The action of owner's whose fate the server could not tell, asked again on
// conn: the window asks before its next change, since that change could
// repeat or undo what may have happened. Tells the clerk the fate found and,
// once it is known, calls the action's `settled`. None when nothing is
// pending.
Action_Fate Settle_Lost_Action(db::Connection &conn, const void *owner);
// Forgets what is pending for owner (the window has closed).
void Forget_Lost_Action(const void *owner);

// The table of marks made in a year that lacks it (outside any transaction),
// and the rows of runs that have ended removed.
void Ready_Action_Marks(db::Connection &conn);

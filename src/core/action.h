#pragma once
// One user action that writes (a save, an edit start, a cancel, a delete, a
// number taken) runs as one transaction, so a failure leaves nothing of it.
//
// When the connection is lost while the server holds an action's commit (the
// COMMIT went out and no answer came back), the server may have stored it,
// may store it a moment later (the statement still on its way, or the session
// still open on the server's side while this one is gone), or may roll it
// back. Only the action's own transaction can tell which: each connection
// that writes has a row (its slot) per database in action_marks, made and
// committed before its first action, and a told action writes a token made
// for it alone into it as the last statement before the commit. Once the
// connection is open again, a locking read of that row waits until the lost
// session's transaction has ended either way (the row stays locked by it
// until then), so what it finds is final: the action's token, the action
// happened; the token before it, it did not; no row, someone removed it and
// the fate cannot be told. A session the server still keeps open after that
// wait (a network that failed on this side only) is ended as this
// workstation's own (KILL, which an account may do to its own sessions
// without any right over others', and which needs none of the server's
// rights), and the row read again; but only once it is proven to be the lost
// session (the server's start moment and the session's address and port, as
// read when it was made), since after a restart its id may be another
// workstation's. Nothing of the document itself is compared: other
// workstations may have opened or changed it meanwhile.
//
// An action whose commit was answered, or that its mark shows happened, is
// done whatever comes after it. The window's steps after a save (the
// document shown anew, its marks let go) read the server again, and a
// server gone a moment after its answer fails them in words true of that
// read alone ("Nothing was stored"); told so, a clerk keys the document
// again and it is stored twice. So those steps are handed to the action
// (Told_Action::shown), which alone decides what the clerk is told of a
// store, for every window; and a Save that finds its document stored
// already stores nothing (Stored_Before).
//
// Every action also writes who runs it (user, computer, program, what, since
// when) into its slot as its first statement, which keeps the slot's row
// locked until the action ends, and takes the slot's action lock (a server
// lock named by the slot) for as long as it runs. An action of another
// workstation that waits for rows this one holds reads the locked rows as
// they stand uncommitted, to tell its clerk who may hold what it waits for.
// It believes a row only when the session the row names holds the slot's
// action lock: every workstation logs in with the one account, so any
// session could rewrite a row, but the server tells truly which session
// holds a lock. Which session holds which row the server tells only an
// account with its PROCESS right, which the program's account has not: so
// the clerk is told the one workstation in an action, or that it cannot be
// told which of those in an action holds them, and all of them. Its
// statements wait in short steps, the clerk told between them (a note the
// window shows, repainted without running the event loop: keys typed
// meanwhile wait their turn), and it gives up after a bounded wait, naming
// them. The server ends a session that stands still inside its
// transaction (a workstation stopped, or cut off from the network) after
// 20 s, so an action behind such a one goes on well before that.
//
// The slots' rows stay while their runs live; the rows of runs that have
// ended and that no action has touched for a month go when a year is opened.

#include "platform/db.h"

#include <functional>

// Runs the steps as one transaction on the connection and commits them. When
// the server gives up the transaction to break a deadlock (also when a step
// reported that as a failure of its own), the steps run again from the start
// after a short pause of varying length, `attempts` times in all at most;
// when a statement waits long for a row another session holds, they run
// again at once, the clerk told who holds it, until the action's patience is
// spent (with `attempts` 1, the steps run once and wait as the server has
// them wait). Then, and on any other failure, everything is rolled back and
// the error raised, in the program's words. Inside a transaction the caller
// already holds, the steps simply join it.
void Run_Action(db::Connection &conn, const std::function<void()> &steps, int attempts = 5);

// True for the server's deadlock and lock-wait-timeout errors.
bool Is_Lock_Conflict(const db::DbError &error);

// How long an action waits in all for rows another session holds before it
// is given up, naming who holds them: 45 s, or the seconds given (0 puts
// the 45 s back). A test that holds rows to make a step fail waits less.
void Set_Action_Patience(int seconds);

// What the clerk is told an action was, when its connection is lost.
enum class Action_Kind {
    Save,   // "... was saved"
    Delete, // "... was deleted"
    Cancel, // "... was cancelled": an add or an edit given up
    Edit,   // "... was opened for editing"
    Pieces, // "... were stored": the sizes of a document confirmed
    // "... were stored": a voucher line's bill adjustments, confirmed by
    // the bill tab's "Save Bill Ag.", which is the button pressed again.
    Bill_Adjustments,
    // The hold a delete takes on its document before its user is asked:
    // nothing is deleted by it, and a hold found taken only later is let
    // go again ("... was not deleted").
    Delete_Start,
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
    // A store's steps once it is in the books: the window leaves its entry
    // and shows the stored document again (reads it back, lets its marks
    // go). Run once its commit is answered, or once the books are found
    // holding it, now or later (Settle_Lost_Action). When they cannot run
    // (the server gone again a moment after its answer), the store is
    // stored all the same: `unshown` brings the window out of its entry
    // without asking the server, and the clerk is told it was stored and
    // cannot be shown now, never that nothing was stored. Without an
    // `unshown`, the window stays where it was and `shown` runs before its
    // next change instead (Settle_Lost_Action), which waits for the clerk
    // to see the window brought there: an edit's start is in Edit then.
    std::function<void()> shown;
    std::function<void()> unshown;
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
    // Its `shown` could not run: `told` says it is stored and cannot be
    // shown now (the window is out of its entry, by `unshown`).
    bool unshown = false;
    // Found in the books before it ran (Stored_Before): nothing was stored again.
    bool storedBefore = false;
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
// happen when the session went before the commit was sent, or before its
// transaction began (the server not reached again, say), and the clerk is
// told only that, since the books were not read; otherwise its mark is read
// once the connection is open again, as above. Other failures are raised as
// Run_Action raises them. An action whose fate could not be told stays
// pending for its owner. Once it happened (its commit answered, or found
// so), it is done whatever its `shown` meets: this is the one place that
// decides an action stored. Inside a caller's transaction the steps simply
// join it, and the caller's action is the one told.
Action_Done Run_Told_Action(db::Connection &conn, const std::function<void()> &steps, const Told_Action &action,
                            int attempts = 5);

// A store that finds, before it writes anything, that what it would store
// is in the books already (a save told lost, or whose fate could not be
// told, that reached the server after all): it is never stored a second
// time. The window is brought to it by the action's `shown` (`unshown` when
// that cannot run), and `told` says so.
Action_Done Stored_Before(const Told_Action &action, const db::ConnectionParams &server);

// The action of owner's whose fate the server could not tell, asked again on
// conn: the window asks before its next change, since that change could
// repeat or undo what may have happened. Tells the clerk the fate found and,
// once it is known, calls the action's `settled`. An action that happened
// whose window could not be brought to it then (its `shown` failed, with no
// `unshown`) is brought now: Happened once it is, Unknown while the server
// still cannot show it. None when nothing is pending.
Action_Fate Settle_Lost_Action(db::Connection &conn, const void *owner);
// What the clerk is told of an action that did not happen because the
// connection to the server was lost before it began (nothing of it reached
// the server), in its own words.
QString Cut_Off_Told(const Told_Action &action, const db::ConnectionParams &server);

// Whether an action of owner's happened whose window is still to be brought
// to it (its `shown` to run before the window's next change).
bool Lost_Show_Pending(const void *owner);
// Forgets what is pending for owner (the window has closed).
void Forget_Lost_Action(const void *owner);

// The table of marks made in a year that lacks it, or given the columns it
// lacks (outside any transaction), and the rows of runs that have ended
// removed once no action has touched them for a month.
void Ready_Action_Marks(db::Connection &conn);

#include "core/action.h"

#include "core/session.h"
#include "core/sessions.h"
#include "platform/eventlog.h"
#include "platform/msgbox.h"
#include "schema/create.h"

#include <QHash>
#include <QMutex>
#include <QPair>
#include <QRandomGenerator>
#include <QStringList>
#include <QThread>

#include <exception>

bool Is_Lock_Conflict(const db::DbError &error)
{
    return db::Is_Deadlock_Code(error.code()) || error.code() == 1205;
}

namespace {

// What the user is told when the attempts run out on lock conflicts.
QString Busy_Entries_Message()
{
    return QStringLiteral("Other workstations were changing the same entries at the same moment, and this step could not "
                          "be finished after several tries. Nothing of it was stored: please try again.");
}

} // namespace

void Run_Action(db::Connection &conn, const std::function<void()> &steps, int attempts)
{
    const bool outermost = conn.transactionDepth() == 0;
    for (int attempt = 1;; ++attempt) {
        // A step may meet the deadlock and report it as a failure of its
        // own; the connection still knows the server gave the work up.
        bool conflict = false;
        unsigned code = db::Deadlock_Code;
        std::exception_ptr failure;
        try {
            db::Transaction tx(conn);
            try {
                steps();
            } catch (...) {
                conflict = conn.transactionDeadlocked();
                throw;
            }
            tx.commit();
            return;
        } catch (const db::DbError &e) {
            conflict = conflict || Is_Lock_Conflict(e);
            if (Is_Lock_Conflict(e))
                code = e.code();
            failure = std::current_exception();
        } catch (...) {
            failure = std::current_exception();
        }
        if (!outermost || !conflict)
            std::rethrow_exception(failure);
        // The server's words about its deadlock mean nothing to a clerk.
        if (attempt >= attempts)
            throw db::DbError(db::ErrorKind::Refused, code, Busy_Entries_Message());
        // Workstations that met in a deadlock start again at different
        // moments, so they do not meet the same way twice.
        QThread::msleep(QRandomGenerator::global()->bounded(10, 40) * attempt);
    }
}

Lost_Action::Lost_Action(Action_Fate fate, const QString &text)
    : db::DbError(db::ErrorKind::Connection, 2013 /* CR_SERVER_LOST */, text), m_fate(fate)
{
}

QString Sentence(const QString &text)
{
    return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
}

Told_Action Told_For(const void *owner, Action_Kind kind, const QString &document, std::function<void(bool)> settled)
{
    Told_Action told;
    told.kind = kind;
    told.owner = owner;
    told.document = [document] { return document; };
    told.settled = std::move(settled);
    return told;
}

namespace {

// ---- the marks ----------------------------------------------------------------

// How long the read of a mark waits for the lost session's transaction to
// end: a commit may reach the server seconds after this side lost it.
constexpr int Lost_Commit_Wait_Seconds = 5;
// And once that session has been ended: its rollback to finish.
constexpr int Ended_Session_Wait_Seconds = 10;
// A session whose transaction has ended lets its server locks go at once.
constexpr int Lost_Lock_Wait_Seconds = 2;

// A connection's row of the marks in one database.
struct Mark_Slot {
    qint64 slot = 0;
    bool written = false; // its row was written once (it may since be gone)
};

QMutex &Slots_Guard()
{
    static QMutex guard;
    return guard;
}

QHash<QPair<const db::Connection *, QString>, Mark_Slot> &Slots()
{
    static QHash<QPair<const db::Connection *, QString>, Mark_Slot> marks;
    return marks;
}

qint64 New_Mark_Number()
{
    // Positive and never 0, which stands for none.
    return qint64(QRandomGenerator::system()->generate64() >> 1) | 1;
}

// The mark of one action: what its transaction wrote, and the session it
// ran on.
struct Action_Mark {
    qint64 slot = 0;
    qint64 token = 0;
    quint64 session = 0;
    QString database;
    // The database has no table of marks (a year never opened by this
    // version): the action ran unmarked, and its fate cannot be read.
    bool unmarked = false;
};

// Writes the action's mark, as the last statement of its transaction.
Action_Mark Mark_Action(db::Connection &conn)
{
    Action_Mark mark;
    mark.database = conn.databaseName();
    mark.session = conn.sessionId();
    mark.token = New_Mark_Number();
    bool written = false;
    {
        QMutexLocker lock(&Slots_Guard());
        Mark_Slot &slot = Slots()[qMakePair(static_cast<const db::Connection *>(&conn), mark.database)];
        if (slot.slot == 0)
            slot.slot = New_Mark_Number();
        mark.slot = slot.slot;
        written = slot.written;
        slot.written = true;
    }
    try {
        // Its row found by its key alone: nothing but this connection's own
        // actions waits for it.
        if (written
            && conn.exec(QStringLiteral("UPDATE action_marks SET token = %1 WHERE slot = %2").arg(mark.token).arg(mark.slot)) > 0)
            return mark;
        conn.exec(QStringLiteral("INSERT INTO action_marks (slot, token, ws_key) VALUES (%1, %2, '%3') "
                                 "ON DUPLICATE KEY UPDATE token = VALUES(token)")
                      .arg(mark.slot)
                      .arg(mark.token)
                      .arg(conn.escape(Workstation_Key())));
    } catch (const db::DbError &e) {
        // The table is made when the year is opened; an action is never
        // refused for want of it (the statement alone failed).
        if (e.code() != 1146) // ER_NO_SUCH_TABLE
            throw;
        mark.unmarked = true;
    }
    return mark;
}

// A mark whose fate is still to be read keeps its row: the connection's
// next actions write into a new one.
void Retire_Slot(db::Connection &conn, const Action_Mark &mark)
{
    QMutexLocker lock(&Slots_Guard());
    const auto key = qMakePair(static_cast<const db::Connection *>(&conn), mark.database);
    const auto it = Slots().constFind(key);
    if (it != Slots().constEnd() && it->slot == mark.slot)
        Slots().erase(it);
}

// How long an ended session may take to leave the server's list.
constexpr int Session_Leave_Wait_Ms = 5000;

// The lost session, whatever it still holds on the server (an open
// transaction, the workstation's locks), is ended as this workstation's own,
// and is gone from the server when this returns: nothing of it can reach the
// books after the clerk is told, and its locks are free to take back. A
// session still listed after the wait is logged; the locks then stay lost.
void End_Lost_Session(db::Connection &conn, const Action_Mark &mark, bool heldAction)
{
    if (mark.session == 0 || mark.session == conn.sessionId())
        return;
    try {
        conn.exec(QStringLiteral("KILL CONNECTION %1").arg(mark.session));
        Log_Event(heldAction ? QStringLiteral("the lost session %1 still held an action open on the server: ended").arg(mark.session)
                             : QStringLiteral("the lost session %1 was still open on the server: ended").arg(mark.session));
    } catch (const db::DbError &e) {
        // ER_NO_SUCH_THREAD: gone, or on its way out and still listed.
        if (e.code() != 1094)
            throw;
    }
    // KILL marks the session; its thread leaves once it has rolled back.
    const QString listed = QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = %1").arg(mark.session);
    for (int waited = 0; conn.scalar(listed).toInt() > 0; waited += 50) {
        if (waited >= Session_Leave_Wait_Ms) {
            Log_Event(QStringLiteral("the lost session %1 was still on the server %2 s after it was ended")
                          .arg(mark.session)
                          .arg(Session_Leave_Wait_Ms / 1000));
            return;
        }
        QThread::msleep(50);
    }
}

// The server locks the lost session kept (a new voucher's place, the
// workstation's own), which the new session could not take back while it
// lived, taken back once the ended session has let them go.
void Take_Back_Lost_Locks(db::Connection &conn)
{
    for (const QString &name : conn.lostLocks()) {
        conn.scalar(QStringLiteral("SELECT GET_LOCK('%1', %2)").arg(conn.escape(name)).arg(Lost_Lock_Wait_Seconds));
        conn.holdLock(name);
    }
}

// Whether the action of the mark happened, read once its transaction has
// ended on the server either way.
Action_Fate Read_Mark(db::Connection &conn, const Action_Mark &mark)
{
    const auto read = [&](int wait) {
        return conn.execute(QStringLiteral("SELECT token FROM action_marks WHERE slot = %1 LOCK IN SHARE MODE WAIT %2")
                                .arg(mark.slot)
                                .arg(wait));
    };
    try {
        db::Recordset row;
        bool ended = false;
        try {
            row = read(Lost_Commit_Wait_Seconds);
        } catch (const db::DbError &e) {
            if (!Is_Lock_Conflict(e))
                throw;
            End_Lost_Session(conn, mark, true);
            row = read(Ended_Session_Wait_Seconds);
            ended = true;
        }
        const Action_Fate fate =
            !row.isEmpty() && row.value(0).toLongLong() == mark.token ? Action_Fate::Happened : Action_Fate::Not_Happened;
        // Its transaction has ended; the session itself may linger on the
        // server until the server notices the broken network, holding the
        // workstation's locks.
        try {
            if (!ended)
                End_Lost_Session(conn, mark, false);
            // An action that did not happen is keyed again on what it held.
            Take_Back_Lost_Locks(conn);
        } catch (const db::DbError &e) {
            Log_Event(QStringLiteral("the locks of a lost session cannot be taken back: %1").arg(e.text()));
        }
        return fate;
    } catch (const std::exception &e) {
        Log_Event(QStringLiteral("the mark of a lost action cannot be read: %1").arg(QString::fromUtf8(e.what())));
        return Action_Fate::Unknown;
    }
}

// ---- what the clerk is told -----------------------------------------------------

// What is told of a lost action, by its kind and fate.
struct Lost_Words {
    Action_Kind kind = Action_Kind::Save;
    QString document; // as the clerk knows it
    QString lookUp;
    QString lost;     // the server, its port, and what to check there
};

struct Kind_Texts {
    const char *doing;     // "%1 was being saved."
    const char *happened;  // connected again, found so
    const char *notHappened;
    const char *unknown;   // %1 the document, %2 (where it stands) what to look up
    const char *laterHappened;
    const char *laterNot;
};

const Kind_Texts &Texts_Of(Action_Kind kind)
{
    static const Kind_Texts save{
        "%1 was being saved.",
        "%1 was saved: connected again, the program found it stored as keyed.",
        "%1 was not saved: save it again. What was keyed is still on the screen.",
        "Whether %1 was saved cannot be told now: the server cannot be asked. Before saving it again, once the server "
        "answers, look up %2: if it is there, it was saved; if not, save it again. What was keyed is still on the screen, "
        "and Save or Cancel asks the server again first.",
        "%1 was saved: the server answers again and holds it as keyed.",
        "%1 was not saved: the server answers again and holds nothing of it. What was keyed is still on the screen."};
    static const Kind_Texts remove{
        "%1 was being deleted.",
        "%1 was deleted: connected again, the program found it gone from the books.",
        "%1 was not deleted: connected again, the program found it in the books as it was. Delete it again if it is to go.",
        "Whether %1 was deleted cannot be told now: the server cannot be asked. Once the server answers, look up %2: if "
        "it is there, it was not deleted. The window asks the server again before its next change.",
        "%1 was deleted: the server answers again and holds nothing of it.",
        "%1 was not deleted: the server answers again and holds it as it was."};
    static const Kind_Texts cancel{
        "%1 was being cancelled.",
        "%1 was cancelled: connected again, the program found the books as they were before it.",
        "%1 was not cancelled: connected again, the program found it still open. What was keyed is still on the screen: "
        "press Cancel again to give it up.",
        "Whether %1 was cancelled cannot be told now: the server cannot be asked. What was keyed is still on the "
        "screen, and the window asks the server again before its next change.",
        "%1 was cancelled: the server answers again and holds the books as they were before it.",
        "%1 was not cancelled: the server answers again and holds it still open. What was keyed is still on the "
        "screen: press Cancel again to give it up."};
    static const Kind_Texts edit{
        "%1 was being opened for editing.",
        "%1 was opened for editing: connected again, the program found it open in this window.",
        "%1 was not opened for editing: connected again, the program found it as stored. Press Edit again to change it.",
        "Whether %1 was opened for editing cannot be told now: the server cannot be asked. The window asks the server "
        "again before its next change.",
        "%1 was opened for editing: the server answers again and holds it open in this window.",
        "%1 was not opened for editing: the server answers again and holds it as stored."};
    static const Kind_Texts pieces{
        "%1 were being stored.",
        "%1 were stored: connected again, the program found them stored as keyed.",
        "%1 were not stored: press OK again. What was keyed is still on the screen.",
        "Whether %1 were stored cannot be told now: the server cannot be asked. What was keyed is still on the screen, "
        "and the window asks the server again before its next change.",
        "%1 were stored: the server answers again and holds them as keyed.",
        "%1 were not stored: the server answers again and holds nothing of them. What was keyed is still on the screen."};
    switch (kind) {
    case Action_Kind::Delete: return remove;
    case Action_Kind::Cancel: return cancel;
    case Action_Kind::Edit: return edit;
    case Action_Kind::Pieces: return pieces;
    case Action_Kind::Save: break;
    }
    return save;
}

QString Happened_Text(const Lost_Words &w)
{
    return QString::fromUtf8(Texts_Of(w.kind).happened).arg(Sentence(w.document)) + QLatin1Char('\n') + w.lost;
}

QString Not_Happened_Text(const Lost_Words &w)
{
    return QString::fromUtf8(Texts_Of(w.kind).notHappened).arg(Sentence(w.document)) + QLatin1Char('\n') + w.lost;
}

QString Unknown_Text(const Lost_Words &w)
{
    // Only a save and a delete name what to look up (%2).
    const QString text = QString::fromUtf8(Texts_Of(w.kind).unknown);
    return (text.contains(QLatin1String("%2")) ? text.arg(w.document, w.lookUp) : text.arg(w.document)) + QLatin1Char('\n') + w.lost;
}

Lost_Words Words_Of(const Told_Action &action, const db::Connection &conn)
{
    Lost_Words words;
    words.kind = action.kind;
    words.document = action.document ? action.document() : QStringLiteral("this entry");
    words.lookUp = action.lookUp ? action.lookUp() : words.document;
    words.lost = db::Server_Failure_Text(conn.params(), 2013 /* CR_SERVER_LOST */,
                                         QString::fromUtf8(Texts_Of(action.kind).doing).arg(Sentence(words.document)),
                                         QString());
    return words;
}

// An action whose fate the server could not tell, by the window that ran it.
struct Pending_Action {
    Lost_Words words;
    Action_Mark mark;
    std::function<void(bool)> settled;
};

QHash<const void *, Pending_Action> &Pending_Actions()
{
    static QHash<const void *, Pending_Action> pending;
    return pending;
}

// The row of a mark no action of this run writes into again.
void Drop_Mark(db::Connection &conn, const Action_Mark &mark)
{
    try {
        conn.exec(QStringLiteral("DELETE FROM action_marks WHERE slot = %1").arg(mark.slot));
    } catch (const db::DbError &) {
        // Removed with the run's other rows once it has ended.
    }
}

} // namespace

Action_Done Run_Told_Action(db::Connection &conn, const std::function<void()> &steps, const Told_Action &action,
                            int attempts)
{
    if (conn.transactionDepth() > 0) {
        Run_Action(conn, steps, attempts);
        return {};
    }
    const quint64 lostBefore = conn.transactionsLost();
    Action_Mark mark;
    try {
        Run_Action(
            conn,
            [&] {
                mark = Action_Mark();
                steps();
                if (!action.carriedOut || action.carriedOut())
                    mark = Mark_Action(conn);
            },
            attempts);
        return {};
    } catch (...) {
        if (conn.transactionsLost() == lostBefore)
            throw;
    }
    const Lost_Words words = Words_Of(action, conn);
    // Before the commit went out the server rolled the action back itself.
    if (!conn.commitUnanswered() || mark.token == 0)
        throw Lost_Action(Action_Fate::Not_Happened, Not_Happened_Text(words));
    if (mark.unmarked) {
        Log_Event(QStringLiteral("%1: no mark to read (action_marks is missing)").arg(Sentence(words.document)));
        throw Lost_Action(Action_Fate::Unknown, Unknown_Text(words));
    }
    switch (Read_Mark(conn, mark)) {
    case Action_Fate::Happened: {
        Action_Done done;
        done.foundAfterLostConnection = true;
        done.told = Happened_Text(words);
        Log_Event(done.told);
        return done;
    }
    case Action_Fate::Not_Happened:
        Log_Event(Not_Happened_Text(words));
        throw Lost_Action(Action_Fate::Not_Happened, Not_Happened_Text(words));
    default:
        break;
    }
    Retire_Slot(conn, mark);
    // Only a window asks again; an action run for no window is told once.
    if (action.owner)
        Pending_Actions().insert(action.owner, Pending_Action{words, mark, action.settled});
    throw Lost_Action(Action_Fate::Unknown, Unknown_Text(words));
}

Action_Fate Settle_Lost_Action(db::Connection &conn, const void *owner)
{
    const auto it = Pending_Actions().constFind(owner);
    if (it == Pending_Actions().constEnd())
        return Action_Fate::None;
    const Pending_Action pending = *it;
    const Action_Fate fate = Read_Mark(conn, pending.mark);
    if (fate == Action_Fate::Unknown) {
        Msg_Box(Unknown_Text(pending.words), vbCritical);
        return fate;
    }
    Pending_Actions().remove(owner);
    Drop_Mark(conn, pending.mark);
    const Kind_Texts &texts = Texts_Of(pending.words.kind);
    const bool happened = fate == Action_Fate::Happened;
    const QString told = QString::fromUtf8(happened ? texts.laterHappened : texts.laterNot).arg(Sentence(pending.words.document));
    Log_Event(told);
    Msg_Box(told, happened ? vbInformation : vbExclamation);
    if (pending.settled)
        pending.settled(happened);
    return fate;
}

void Forget_Lost_Action(const void *owner)
{
    Pending_Actions().remove(owner);
}

void Ready_Action_Marks(db::Connection &conn)
{
    if (!schema::Create_Missing_Table(conn, QStringLiteral("action_marks")))
        return;
    // A run that has ended writes no more actions, and none of its is
    // still to be told.
    const db::Recordset keys = conn.execute(QStringLiteral("SELECT DISTINCT ws_key FROM action_marks"));
    for (int row = 0; row < keys.recordCount(); ++row) {
        const QString key = db::Recordset::toText(keys.valueAt(row, 0));
        if (key != Workstation_Key() && !Workstation_Session_Live(conn, key))
            conn.exec(QStringLiteral("DELETE FROM action_marks WHERE ws_key = '%1'").arg(conn.escape(key)));
    }
}

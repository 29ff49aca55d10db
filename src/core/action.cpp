#include "core/action.h"
#include "core/yearjob.h"

#include "core/session.h"
#include "core/sessions.h"
#include "platform/eventlog.h"
#include "platform/msgbox.h"
#include "platform/waitnote.h"
#include "schema/create.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QPair>
#include <QRandomGenerator>
#include <QSet>
#include <QStringList>
#include <QThread>

#include <exception>

bool Is_Lock_Conflict(const db::DbError &error)
{
    return db::Is_Deadlock_Code(error.code()) || error.code() == db::Lock_Wait_Timeout_Code;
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
// A slot's row is touched again before an action once this long has passed
// since this run last touched it, so that a row whose action's fate is still
// to be told was touched within a day of that action (Ready_Action_Marks).
constexpr qint64 Slot_Touch_Seconds = 24 * 3600;
// Rows of ended runs that no action has touched for so long go when a year
// is opened: none of them can still be waiting for its fate to be told.
constexpr int Ended_Marks_Kept_Days = 30;

// A connection's row of the marks in one database.
struct Mark_Slot {
    qint64 slot = 0;
    bool made = false;  // its row is committed: an action only updates it
    QDateTime touched;  // when this run last touched it (its own clock)
};

// By the connection's opening and database: a connection made later in
// the same place is another's.
using Slot_Key = QPair<quint64, QString>;

QMutex &Slots_Guard()
{
    static QMutex guard;
    return guard;
}

QHash<Slot_Key, Mark_Slot> &Slots()
{
    static QHash<Slot_Key, Mark_Slot> marks;
    return marks;
}

// The databases of a connection that keep no marks (no table, or one
// without the columns of this version) until a year is readied.
QSet<Slot_Key> &Unmarked()
{
    static QSet<Slot_Key> unmarked;
    return unmarked;
}

Slot_Key Key_Of(const db::Connection &conn)
{
    return qMakePair(conn.openingId(), conn.databaseName().toLower());
}

bool Keeps_No_Marks(const db::DbError &e)
{
    return e.code() == 1146 /* ER_NO_SUCH_TABLE */ || e.code() == 1054 /* ER_BAD_FIELD_ERROR */;
}

// ---- the year's gate ------------------------------------------------------------

// The databases of a connection that have no gate (a year this version has
// not opened yet, the common database) until a year is readied.
QSet<Slot_Key> &Ungated()
{
    static QSet<Slot_Key> ungated;
    return ungated;
}

// Passes the year's gate, the first lock an action takes after its mark:
// shared for a clerk's action, which other actions never wait on; for
// itself alone for a job that writes across the year, which so waits for
// the actions in progress to end and holds off those begun after it.
void Pass_Gate(db::Connection &conn, bool job)
{
    const Slot_Key key = Key_Of(conn);
    {
        QMutexLocker lock(&Slots_Guard());
        if (Ungated().contains(key))
            return;
    }
    try {
        conn.execute(QStringLiteral("SELECT id FROM books_gate WHERE id = 1 ")
                     + (job ? QStringLiteral("FOR UPDATE") : QStringLiteral("LOCK IN SHARE MODE")));
    } catch (const db::DbError &e) {
        if (e.code() != 1146 /* ER_NO_SUCH_TABLE */)
            throw;
        QMutexLocker lock(&Slots_Guard());
        Ungated().insert(key);
    }
}

// The gate and its one row made where the year lacks them (outside any
// transaction): a read of a missing row would lock nothing a job waits on.
void Ready_Gate(db::Connection &conn)
{
    const QString row = QStringLiteral("INSERT IGNORE INTO books_gate (id) VALUES (1)");
    try {
        conn.execRepeatable(row);
    } catch (const db::DbError &e) {
        if (e.code() != 1146 /* ER_NO_SUCH_TABLE */)
            throw;
        schema::Create_Missing_Table(conn, QStringLiteral("books_gate"));
        conn.execRepeatable(row);
    }
    const QString database = conn.databaseName().toLower();
    QMutexLocker lock(&Slots_Guard());
    for (auto it = Ungated().begin(); it != Ungated().end();) {
        if (it->second == database)
            it = Ungated().erase(it);
        else
            ++it;
    }
}

qint64 New_Mark_Number()
{
    // Positive and never 0, which stands for none.
    return qint64(QRandomGenerator::system()->generate64() >> 1) | 1;
}

QString Quoted(const db::Connection &conn, const QString &text)
{
    return QLatin1Char('\'') + conn.escape(text) + QLatin1Char('\'');
}

// The connection's slot, its row made (committed, outside any transaction)
// before its first action: every action then only updates it, so a row
// found missing was removed by someone and tells nothing of an action.
// 0 where the database keeps no marks.
qint64 Ready_Slot(db::Connection &conn)
{
    const Slot_Key key = Key_Of(conn);
    Mark_Slot slot;
    {
        QMutexLocker lock(&Slots_Guard());
        if (Unmarked().contains(key))
            return 0;
        Mark_Slot &kept = Slots()[key];
        if (kept.slot == 0)
            kept.slot = New_Mark_Number();
        slot = kept;
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (slot.made && slot.touched.secsTo(now) < Slot_Touch_Seconds)
        return slot.slot;
    try {
        const QString touch = QStringLiteral("UPDATE action_marks SET touched = NOW() WHERE slot = %1").arg(slot.slot);
        if (!slot.made || conn.execRepeatable(touch) == 0)
            conn.execRepeatable(QStringLiteral("INSERT INTO action_marks (slot, token, ws_key, touched) VALUES (%1, 0, %2, NOW()) "
                                     "ON DUPLICATE KEY UPDATE touched = NOW()")
                          .arg(QString::number(slot.slot), Quoted(conn, Workstation_Key())));
    } catch (const db::DbError &e) {
        // The table is made when the year is opened; an action is never
        // refused for want of it.
        if (!Keeps_No_Marks(e))
            throw;
        QMutexLocker lock(&Slots_Guard());
        Unmarked().insert(key);
        return 0;
    }
    QMutexLocker lock(&Slots_Guard());
    Mark_Slot &kept = Slots()[key];
    if (kept.slot == slot.slot) {
        kept.made = true;
        kept.touched = now;
    }
    return slot.slot;
}

// The mark of one action: what its transaction wrote, and the session it
// ran on as the server knew it.
struct Action_Mark {
    qint64 slot = 0;
    qint64 token = 0;
    quint64 session = 0;
    qint64 serverStarted = 0;
    QString sessionHost;
    QString database;
    // The database keeps no marks (a year never opened by this version):
    // the action ran unmarked, and its fate cannot be read.
    bool unmarked = false;
};

// The server lock a slot's action holds while it runs, taken by the
// action's own session as it writes who runs it: what another workstation
// checks the slot's row against before it names anyone from it. Any
// session of the account could rewrite the row; the server tells truly
// which session holds the lock, and an action's session lets it go once
// the action has ended.
const QLatin1String Action_Lock_Prefix("velmora.action.");

QString Action_Lock_Name(qint64 slot)
{
    return Action_Lock_Prefix + QString::number(slot);
}

// Who runs the action, written first in its transaction: an action of
// another workstation that waits for rows this one holds reads it, not yet
// committed, to name who holds them (the row stays locked by the action
// until it ends, which tells it from a row whose action has ended). The
// session's id is written as proven by the slot's action lock, taken here
// (already held after an earlier try of the same action), 0 when another
// session has it. False where it could not be written.
bool Begin_Mark(db::Connection &conn, qint64 slot, const QString &what)
{
    if (slot == 0)
        return false;
    const QString lock = Quoted(conn, Action_Lock_Name(slot));
    const QString session =
        QStringLiteral("IF(IS_USED_LOCK(%1) <=> CONNECTION_ID(), CONNECTION_ID(), IF(GET_LOCK(%1, 0) = 1, CONNECTION_ID(), 0))")
            .arg(lock);
    const QString who = QStringLiteral("began = NOW(), touched = NOW(), user_name = %1, ws_name = %2, action_name = %3, session_id = %4")
                            .arg(Quoted(conn, User_Name.left(30)), Quoted(conn, Workstation_Label().left(64)),
                                 Quoted(conn, what.left(100)), session);
    try {
        if (conn.exec(QStringLiteral("UPDATE action_marks SET %1 WHERE slot = %2").arg(who, QString::number(slot))) > 0)
            return true;
        // Removed meanwhile: made again by the action itself.
        conn.exec(QStringLiteral("INSERT INTO action_marks SET slot = %1, token = 0, ws_key = %2, %3")
                      .arg(QString::number(slot), Quoted(conn, Workstation_Key()), who));
        return true;
    } catch (const db::DbError &e) {
        if (!Keeps_No_Marks(e))
            throw;
        return false;
    }
}

// The last statement of an action told and carried out: its token (the
// row was touched as the action began).
Action_Mark End_Mark(db::Connection &conn, qint64 slot, bool begun, bool tokened)
{
    Action_Mark mark;
    mark.slot = slot;
    mark.database = conn.databaseName();
    mark.session = conn.sessionId();
    mark.serverStarted = conn.serverStarted();
    mark.sessionHost = conn.sessionHost();
    mark.token = tokened ? New_Mark_Number() : 0;
    mark.unmarked = !begun;
    if (!begun || !tokened)
        return mark;
    try {
        conn.exec(QStringLiteral("UPDATE action_marks SET token = %1 WHERE slot = %2").arg(QString::number(mark.token), QString::number(slot)));
    } catch (const db::DbError &e) {
        if (!Keeps_No_Marks(e))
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
    const auto it = Slots().constFind(Key_Of(conn));
    if (it != Slots().constEnd() && it->slot == mark.slot)
        Slots().erase(it);
}

// ---- waiting for rows another workstation holds -----------------------------

// A live workstation holds the rows of its action for milliseconds; a
// statement that waited this long for one waits for a workstation that
// stands still. The action is then tried again from its start, once the
// clerk has been told who holds the rows.
constexpr int Lock_Wait_Step_Seconds = 2;
// How long an action waits for such rows in all. The server ends a session
// that stands still inside its transaction after 20 s (its
// idle_transaction_timeout), and with it the hold of a workstation that has
// stopped or lost its network: an action behind one goes on well within
// this. One behind a workstation busy with a long task gives up, naming it.
constexpr int Lock_Wait_Patience_Seconds = 45;

int &Patience()
{
    static int seconds = Lock_Wait_Patience_Seconds;
    return seconds;
}

// A workstation in the middle of an action, as its mark names it.
struct Holder {
    QString user, workstation, action;
    int busySeconds = 0;    // since its action began
    int silentSeconds = -1; // its session waiting for its workstation; -1 while it works
};

// The workstations whose actions are in progress now: the slots whose rows
// their actions' open transactions hold locked, read as those transactions
// wrote them, not yet committed (each writes who runs it first). Only a row
// whose session holds the slot's action lock is believed: any session of
// the account could have rewritten a row, and only the action's own
// session holds that lock. The server tells the account nothing of which
// session holds which row (that needs its PROCESS right), so these are the
// workstations that may hold what an action waits for, not the one that
// does. Read between two tries of the waiting action, outside its
// transaction.
QVector<Holder> Workstations_In_Action(db::Connection &conn)
{
    QVector<Holder> holders;
    if (conn.transactionDepth() > 0)
        return holders;
    try {
        // A row no open transaction holds is passed over by nobody.
        QSet<qint64> ended;
        const db::Recordset free = conn.execute(QStringLiteral("SELECT slot FROM action_marks LOCK IN SHARE MODE SKIP LOCKED"));
        for (int row = 0; row < free.recordCount(); ++row)
            ended.insert(free.valueAt(row, 0).toLongLong());
        // For the next statement alone, outside any transaction.
        conn.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED"));
        const db::Recordset marks = conn.execute(
            QStringLiteral("SELECT user_name, ws_name, action_name, TIMESTAMPDIFF(SECOND, began, NOW()), session_id, slot "
                           "FROM action_marks WHERE session_id > 0 AND session_id <> CONNECTION_ID() "
                           "AND IS_USED_LOCK(CONCAT(%1, slot)) <=> session_id ORDER BY began")
                .arg(Quoted(conn, Action_Lock_Prefix)));
        QVector<int> inProgress;
        for (int row = 0; row < marks.recordCount(); ++row)
            if (!ended.contains(marks.valueAt(row, 5).toLongLong()))
                inProgress << row;
        if (inProgress.isEmpty())
            return holders;
        QStringList sessions;
        for (int row : inProgress)
            sessions << QString::number(marks.valueAt(row, 4).toULongLong());
        // The account's own sessions are listed to it: every workstation's.
        const db::Recordset listed = conn.execute(
            QStringLiteral("SELECT ID, COMMAND, TIME FROM information_schema.PROCESSLIST WHERE ID IN (%1)").arg(sessions.join(',')));
        QHash<quint64, int> silent;
        for (int row = 0; row < listed.recordCount(); ++row)
            silent.insert(listed.valueAt(row, 0).toULongLong(),
                          db::Recordset::toText(listed.valueAt(row, 1)).compare(QLatin1String("Sleep"), Qt::CaseInsensitive) == 0
                              ? listed.valueAt(row, 2).toInt()
                              : -1);
        for (int row : inProgress) {
            Holder holder;
            holder.user = db::Recordset::toText(marks.valueAt(row, 0)).trimmed();
            holder.workstation = db::Recordset::toText(marks.valueAt(row, 1)).trimmed();
            holder.action = db::Recordset::toText(marks.valueAt(row, 2)).trimmed();
            holder.busySeconds = marks.valueAt(row, 3).toInt();
            holder.silentSeconds = silent.value(marks.valueAt(row, 4).toULongLong(), -1);
            holders << holder;
        }
    } catch (const db::DbError &e) {
        Log_Event(QStringLiteral("who holds the rows an action waits for cannot be read: %1").arg(e.text()));
    }
    return holders;
}

// "RAMESH on ACCOUNTS-PC (program 4711), saving voucher BR No. 12 for 14 s,
// silent for 13 s". Each part is put in as it is: a name holds any text.
QString Holder_Text(const Holder &h)
{
    QString text = h.user.isEmpty() ? QStringLiteral("a user") : h.user;
    if (!h.workstation.isEmpty())
        text += QStringLiteral(" on ") + h.workstation;
    text += QStringLiteral(", ") + (h.action.isEmpty() ? QStringLiteral("busy with an action") : h.action)
        + QStringLiteral(" for ") + QString::number(h.busySeconds) + QStringLiteral(" s");
    if (h.silentSeconds >= Lock_Wait_Step_Seconds)
        text += QStringLiteral(", silent for ") + QString::number(h.silentSeconds) + QStringLiteral(" s");
    return text;
}

// Who may hold the entries (`them` where the sentence has named them
// already, as "the entries this save needs"), said as what the sentence
// begins with and how it goes on.
QString Holders_Said(const QVector<Holder> &holders, const QString &entries)
{
    if (holders.isEmpty())
        return QStringLiteral("Another session holds ") + entries;
    if (holders.size() == 1)
        return Holder_Text(holders.first()) + QStringLiteral(", is the one workstation in an action now and most likely holds ")
            + entries;
    QStringList named;
    for (const Holder &h : holders)
        named << Holder_Text(h);
    return QStringLiteral("One of the workstations in an action now holds ") + entries
        + QStringLiteral(", and the program cannot tell which: ") + named.join(QStringLiteral("; "));
}

// Told while the action waits: who, first; then how long it waits still.
QString Waiting_Text(const QVector<Holder> &holders, const QString &needs, int leftSeconds)
{
    const QString said = Holders_Said(holders, QStringLiteral("the entries ") + needs);
    return said + (holders.size() > 1 ? QStringLiteral(". Waiting ") : QStringLiteral(": waiting "))
        + QString::number(leftSeconds) + QStringLiteral(" s more.");
}

// Told when the action gives up.
QString Held_Entries_Message(const QVector<Holder> &holders, int waitedSeconds)
{
    return QStringLiteral("This step waited ") + QString::number(waitedSeconds)
        + QStringLiteral(" s for entries held elsewhere, and was given up. Nothing of it was stored: please try again. ")
        + Holders_Said(holders, QStringLiteral("them"))
        + QStringLiteral(". A workstation that has stopped or lost its network lets them go once the server ends its session.");
}

// What the user is told when the attempts run out on deadlocks: live
// workstations that changed the same entries in opposite order.
QString Busy_Entries_Message()
{
    return QStringLiteral("Other workstations were changing the same entries at the same moment, and this step could not "
                          "be finished after several tries. Nothing of it was stored: please try again.");
}

// For the length of an action: its statements wait for others' rows in
// short steps, and the note of a wait goes with the action.
class Waiting_Scope {
public:
    // `needs`: what the clerk's action is, as the note says it ("this save needs").
    Waiting_Scope(db::Connection &conn, bool stepped, const QString &needs) : m_conn(conn), m_stepped(stepped), m_needs(needs)
    {
        if (m_stepped)
            m_conn.setLockWait(m_step = qMin(Lock_Wait_Step_Seconds, Patience()));
    }
    ~Waiting_Scope()
    {
        if (m_noted)
            Hide_Wait_Note();
        if (!m_stepped)
            return;
        try {
            // The connection's other statements wait as the server has them wait.
            m_conn.setLockWait(0);
        } catch (const db::DbError &) {
            // A new session waits so anyway.
        }
    }
    Waiting_Scope(const Waiting_Scope &) = delete;
    Waiting_Scope &operator=(const Waiting_Scope &) = delete;

    bool stepped() const { return m_stepped; }

    // One statement waited its step for a row another holds: told, or
    // given up once the patience is spent.
    void waited()
    {
        m_waited += m_step;
        const QVector<Holder> holders = Workstations_In_Action(m_conn);
        if (m_waited >= Patience()) {
            const QString told = Held_Entries_Message(holders, m_waited);
            Log_Event(told);
            throw db::DbError(db::ErrorKind::Refused, db::Lock_Wait_Timeout_Code, told);
        }
        const QString note = Waiting_Text(holders, m_needs, Patience() - m_waited);
        if (!m_noted)
            Log_Event(note);
        m_noted = true;
        Show_Wait_Note(note);
        // The last step waits what is left.
        m_conn.setLockWait(m_step = qMin(m_step, Patience() - m_waited));
    }

private:
    db::Connection &m_conn;
    bool m_stepped;
    QString m_needs;
    bool m_noted = false;
    int m_step = 0;
    int m_waited = 0;
};

// How another workstation waiting for this action's rows is told of it.
QString Doing_Text(const Told_Action *told)
{
    if (!told || !told->document)
        return QString();
    const QString document = told->document();
    switch (told->kind) {
    case Action_Kind::Save: return QStringLiteral("saving ") + document;
    case Action_Kind::Delete: return QStringLiteral("deleting ") + document;
    case Action_Kind::Cancel: return QStringLiteral("cancelling ") + document;
    case Action_Kind::Edit: return QStringLiteral("opening ") + document + QStringLiteral(" for editing");
    case Action_Kind::Pieces:
    case Action_Kind::Bill_Adjustments: return QStringLiteral("storing ") + document;
    case Action_Kind::Delete_Start: return QStringLiteral("holding ") + document + QStringLiteral(" for deleting");
    }
    return QString();
}

// What the clerk's own action is, as a note of its wait says it.
QString Needs_Text(const Told_Action *told)
{
    switch (told ? told->kind : Action_Kind::Pieces) {
    case Action_Kind::Save: return QStringLiteral("this save needs");
    case Action_Kind::Delete:
    case Action_Kind::Delete_Start: return QStringLiteral("this delete needs");
    case Action_Kind::Cancel: return QStringLiteral("this cancel needs");
    case Action_Kind::Edit: return QStringLiteral("this edit needs");
    case Action_Kind::Pieces:
    case Action_Kind::Bill_Adjustments: break;
    }
    return QStringLiteral("this step needs");
}

// Lets the slot's action lock go once the action has ended either way
// (Begin_Mark took it), on the session that took it: a lost session took
// it with it, and a new one holds nothing to let go.
class Action_Lock_Scope {
public:
    explicit Action_Lock_Scope(db::Connection &conn) : m_conn(conn) {}
    ~Action_Lock_Scope()
    {
        if (m_slot == 0 || !m_conn.handle() || m_conn.transactionDepth() > 0)
            return;
        try {
            m_conn.execOnThisSession(QStringLiteral("DO RELEASE_LOCK(") + Quoted(m_conn, Action_Lock_Name(m_slot)) + ')');
        } catch (const std::exception &) {
            // The session went: the lock went with it.
        }
    }
    Action_Lock_Scope(const Action_Lock_Scope &) = delete;
    Action_Lock_Scope &operator=(const Action_Lock_Scope &) = delete;
    void taken(qint64 slot) { m_slot = slot; }

private:
    db::Connection &m_conn;
    qint64 m_slot = 0;
};

// Runs the steps as one transaction, as Run_Action tells; a told action's
// mark is left in `mark` (what the last try wrote). `job`: what a job that
// writes across the year is doing, which holds the year's gate (none for a
// clerk's action).
void Run_Marked(db::Connection &conn, const std::function<void()> &steps, int attempts, const Told_Action *told,
                Action_Mark *mark, const QString *job = nullptr)
{
    if (conn.transactionDepth() > 0) {
        // Inside a transaction the caller holds: the steps join it.
        db::Transaction tx(conn);
        if (job)
            Pass_Gate(conn, true);
        steps();
        tx.commit();
        return;
    }
    // An action run once (its steps cannot run again) waits as the server has it wait.
    Waiting_Scope waiting(conn, attempts > 1, Needs_Text(told));
    Action_Lock_Scope actionLock(conn);
    const QString doing = job ? *job : Doing_Text(told);
    int deadlocks = 0;
    for (;;) {
        const qint64 slot = Ready_Slot(conn);
        // A step may meet the conflict and report it as a failure of its
        // own; the connection still knows what the server did.
        bool deadlock = false;
        bool lockWait = false;
        unsigned code = db::Deadlock_Code;
        std::exception_ptr failure;
        try {
            db::Transaction tx(conn);
            if (mark)
                *mark = Action_Mark();
            const bool begun = Begin_Mark(conn, slot, doing);
            if (begun)
                actionLock.taken(slot);
            try {
                Pass_Gate(conn, job != nullptr);
                steps();
            } catch (...) {
                deadlock = conn.transactionDeadlocked();
                lockWait = conn.transactionLockWaitTimedOut();
                throw;
            }
            // A job's commit is told as an action's: its mark carries a token.
            const bool carriedOut = job ? true : told && (!told->carriedOut || told->carriedOut());
            const Action_Mark written = End_Mark(conn, slot, begun, carriedOut);
            if (mark)
                *mark = written;
            tx.commit();
            return;
        } catch (const db::DbError &e) {
            if (e.code() == db::Lock_Wait_Timeout_Code)
                lockWait = true;
            else if (db::Is_Deadlock_Code(e.code())) {
                deadlock = true;
                code = e.code();
            }
            failure = std::current_exception();
        } catch (...) {
            failure = std::current_exception();
        }
        if (lockWait) {
            if (waiting.stepped()) {
                waiting.waited();
                continue; // at once: the wait was the pause
            }
            // The server's words about its lock wait mean nothing to a clerk.
            const int waited = conn.scalar(QStringLiteral("SELECT @@SESSION.innodb_lock_wait_timeout")).toInt();
            throw db::DbError(db::ErrorKind::Refused, db::Lock_Wait_Timeout_Code, Held_Entries_Message(Workstations_In_Action(conn), waited));
        }
        if (!deadlock)
            std::rethrow_exception(failure);
        // The server's words about its deadlock mean nothing to a clerk.
        if (++deadlocks >= attempts)
            throw db::DbError(db::ErrorKind::Refused, code, Busy_Entries_Message());
        // Workstations that met in a deadlock start again at different
        // moments, so they do not meet the same way twice.
        QThread::msleep(QRandomGenerator::global()->bounded(10, 40) * deadlocks);
    }
}

} // namespace

void Run_Action(db::Connection &conn, const std::function<void()> &steps, int attempts)
{
    Run_Marked(conn, steps, attempts, nullptr, nullptr);
}

void Set_Action_Patience(int seconds)
{
    Patience() = seconds > 0 ? seconds : Lock_Wait_Patience_Seconds;
}

namespace {

// ---- the fate of a lost action ---------------------------------------------------

// How long an ended session may take to leave the server's list.
constexpr int Session_Leave_Wait_Ms = 5000;

// Whether two readings of the server's start moment name one run of it
// (each is read to the second, a second apart at most).
bool Same_Server_Run(qint64 started, qint64 before)
{
    return started != 0 && before != 0 && qAbs(started - before) <= 1;
}

// The lost session, whatever it still holds on the server (an open
// transaction, the workstation's locks), is ended as this workstation's own,
// and is gone from the server when this returns: nothing of it can reach the
// books after the clerk is told, and its locks are free to take back.
//
// Only a session proven to be the lost one is ended: the server has run
// since the lost session was made (the same start moment), and the session
// listed under its id has the place it had (its address and port). Ids
// start again from 1 after the server restarts, and every workstation logs
// in with the same account, so an id alone may name another workstation's
// session; a session that cannot be proven so is left alone (the server
// ends it itself once it has stood still long enough). A session still
// listed after the wait is logged; the locks then stay lost.
void End_Lost_Session(db::Connection &conn, const Action_Mark &mark, bool heldAction)
{
    if (mark.session == 0)
        return;
    const db::Recordset now = conn.execute(db::Session_Place_Sql(QString::number(mark.session)));
    if (now.isEmpty() || now.value(1).isNull())
        return; // gone: nothing of it is left on the server
    const QString host = db::Recordset::toText(now.value(1));
    if (!Same_Server_Run(now.value(0).toLongLong(), mark.serverStarted)) {
        // A restart ended the lost session with every other: the id is another's now.
        if (mark.serverStarted != 0)
            return;
        Log_Event(QStringLiteral("the session %1 was left alone: the server's start when the lost session was made is not "
                                 "known, so it cannot be told from another workstation's")
                      .arg(mark.session));
        return;
    }
    if (mark.sessionHost.isEmpty() || host != mark.sessionHost) {
        Log_Event(QStringLiteral("the session %1 the server lists (at %2) is not this workstation's lost session (at %3): left alone")
                      .arg(mark.session)
                      .arg(host, mark.sessionHost.isEmpty() ? QStringLiteral("a place not known") : mark.sessionHost));
        return;
    }
    try {
        // On the session that found it so: a new one could be another server's.
        conn.execOnThisSession(QStringLiteral("KILL CONNECTION %1").arg(mark.session));
        Log_Event(heldAction ? QStringLiteral("the lost session %1 still held an action open on the server: ended").arg(mark.session)
                             : QStringLiteral("the lost session %1 was still open on the server: ended").arg(mark.session));
    } catch (const db::DbError &e) {
        // ER_NO_SUCH_THREAD: gone, or on its way out and still listed.
        if (e.code() != 1094)
            throw;
    }
    // KILL marks the session; its thread leaves once it has rolled back.
    const QString listed = QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = %1 AND HOST = %2")
                               .arg(mark.session)
                               .arg(Quoted(conn, host));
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
        conn.scalar(QStringLiteral("SELECT GET_LOCK(%1, %2)").arg(Quoted(conn, name), QString::number(Lost_Lock_Wait_Seconds)));
        conn.holdLock(name);
    }
}

// Once the lost session's transaction has ended: the session itself may
// linger on the server until the server notices the broken network,
// holding the workstation's locks. It is ended (unless it was already), and
// the locks taken back: an action that did not happen is keyed again on
// what it held.
void Let_Lost_Session_Go(db::Connection &conn, const Action_Mark &mark, bool end)
{
    try {
        if (end)
            End_Lost_Session(conn, mark, false);
        Take_Back_Lost_Locks(conn);
    } catch (const db::DbError &e) {
        Log_Event(QStringLiteral("the locks of a lost session cannot be taken back: %1").arg(e.text()));
    }
}

// What the read of a mark found.
struct Mark_Read {
    Action_Fate fate = Action_Fate::Unknown;
    // The mark's row is gone (someone removed it): the server answers,
    // and cannot tell.
    bool gone = false;
    db::Server_Seen seen = db::Server_Seen::Unknown;
};

// Whether the action of the mark happened, read once its transaction has
// ended on the server either way.
Mark_Read Read_Mark(db::Connection &conn, const Action_Mark &mark)
{
    Mark_Read out;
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
        out.seen = Same_Server_Run(conn.serverStarted(), mark.serverStarted) ? db::Server_Seen::Kept_Running
                   : conn.serverStarted() != 0 && mark.serverStarted != 0  ? db::Server_Seen::Restarted
                                                                           : db::Server_Seen::Unknown;
        // The row was there, committed, before the action began: one
        // missing now was removed since, and its token with it.
        out.gone = row.isEmpty();
        out.fate = out.gone                                        ? Action_Fate::Unknown
                   : row.value(0).toLongLong() == mark.token ? Action_Fate::Happened
                                                             : Action_Fate::Not_Happened;
        Let_Lost_Session_Go(conn, mark, !ended);
        return out;
    } catch (const std::exception &e) {
        Log_Event(QStringLiteral("the mark of a lost action cannot be read: %1").arg(QString::fromUtf8(e.what())));
        return Mark_Read();
    }
}

// ---- what the clerk is told -----------------------------------------------------

// What is told of a lost action, by its kind and fate.
struct Lost_Words {
    Action_Kind kind = Action_Kind::Save;
    QString document; // as the clerk knows it
    QString lookUp;
    db::ConnectionParams server; // the server it was lost to
};

struct Kind_Texts {
    const char *doing;     // "%1 was being saved."
    const char *happened;  // connected again, found so
    const char *notHappened;
    const char *unknown;   // %1 the document, %2 (where it stands) what to look up
    const char *laterHappened;
    const char *laterNot;
    const char *gone;      // the mark removed: %1 the document, %2 what to look up
    // Not happened, known without the books (nothing of it reached them
    // before the session went, or its steps wrote nothing): no connection
    // was made again, so nothing is said as found. The not-happened text
    // when it says nothing found.
    const char *cutOff;
    // Happened, its window's steps after it unable to run: the connection
    // gone (unshown), or the read back refused for another reason, %2 (unread).
    const char *unshown;
    const char *unread;
    // Found in the books before it ran: not done a second time.
    const char *foundBefore;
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
        "%1 was not saved: the server answers again and holds nothing of it. What was keyed is still on the screen.",
        "Whether %1 was saved cannot be told: the server answers, but the mark by which the program tells it has been "
        "removed from the books. Before saving it again, look up %2: if it is there, it was saved; if not, save it again. "
        "What was keyed is still on the screen.",
        nullptr,
        "%1 was saved under that number, and cannot be shown now: the connection to the server went right after it was "
        "stored. Save stores it no second time; once the server answers, the window shows it as any stored one.",
        "%1 was saved under that number, and cannot be shown now: the window could not read it back (%2). Save stores it "
        "no second time.",
        "%1 is in the books: its save reached the server after all, so Save does not store it again."};
    static const Kind_Texts remove{
        "%1 was being deleted.",
        "%1 was deleted: connected again, the program found it gone from the books.",
        "%1 was not deleted: connected again, the program found it in the books as it was. Delete it again if it is to go.",
        "Whether %1 was deleted cannot be told now: the server cannot be asked. Once the server answers, look up %2: if "
        "it is there, it was not deleted. The window asks the server again before its next change.",
        "%1 was deleted: the server answers again and holds nothing of it.",
        "%1 was not deleted: the server answers again and holds it as it was.",
        "Whether %1 was deleted cannot be told: the server answers, but the mark by which the program tells it has been "
        "removed from the books. Look up %2: if it is there, it was not deleted.",
        "%1 was not deleted: the connection to the server was lost before the delete was finished, and the server keeps "
        "nothing of an unfinished one. Delete it again if it is to go.",
        "%1 was deleted, and the window cannot show the books now: the connection to the server went right after the "
        "delete was stored.",
        "%1 was deleted, and the window cannot show the books now: it could not read them back (%2).",
        "%1 is gone from the books already: nothing more was deleted."};
    static const Kind_Texts cancel{
        "%1 was being cancelled.",
        "%1 was cancelled: connected again, the program found the books as they were before it.",
        "%1 was not cancelled: connected again, the program found it still open. What was keyed is still on the screen: "
        "press Cancel again to give it up.",
        "Whether %1 was cancelled cannot be told now: the server cannot be asked. What was keyed is still on the "
        "screen, and the window asks the server again before its next change.",
        "%1 was cancelled: the server answers again and holds the books as they were before it.",
        "%1 was not cancelled: the server answers again and holds it still open. What was keyed is still on the "
        "screen: press Cancel again to give it up.",
        "Whether %1 was cancelled cannot be told: the server answers, but the mark by which the program tells it has "
        "been removed from the books. What was keyed is still on the screen.",
        "%1 was not cancelled: the connection to the server was lost before the cancel was finished, and the server keeps "
        "nothing of an unfinished one. What was keyed is still on the screen: press Cancel again to give it up.",
        "%1 was cancelled, and the window cannot show the books now: the connection to the server went right after the "
        "cancel was stored.",
        "%1 was cancelled, and the window cannot show the books now: it could not read them back (%2).",
        "%1 is cancelled already: nothing more was removed."};
    static const Kind_Texts edit{
        "%1 was being opened for editing.",
        "%1 was opened for editing: connected again, the program found it open in this window.",
        "%1 was not opened for editing: connected again, the program found it as stored. Press Edit again to change it.",
        "Whether %1 was opened for editing cannot be told now: the server cannot be asked. The window asks the server "
        "again before its next change.",
        "%1 was opened for editing: the server answers again and holds it open in this window.",
        "%1 was not opened for editing: the server answers again and holds it as stored.",
        "Whether %1 was opened for editing cannot be told: the server answers, but the mark by which the program tells "
        "it has been removed from the books.",
        "%1 was not opened for editing: the connection to the server was lost before the edit's start was finished, and "
        "the server keeps nothing of an unfinished one. Press Edit again to change it.",
        "%1 was opened for editing, and cannot be shown now: the connection to the server went right after it was "
        "opened. The window asks the server again before its next change.",
        "%1 was opened for editing, and cannot be shown now: the window could not read it back (%2). The window asks the "
        "server again before its next change.",
        "%1 is open for editing in this window already."};
    static const Kind_Texts pieces{
        "%1 were being stored.",
        "%1 were stored: connected again, the program found them stored as keyed.",
        "%1 were not stored: press OK again. What was keyed is still on the screen.",
        "Whether %1 were stored cannot be told now: the server cannot be asked. What was keyed is still on the screen, "
        "and the window asks the server again before its next change.",
        "%1 were stored: the server answers again and holds them as keyed.",
        "%1 were not stored: the server answers again and holds nothing of them. What was keyed is still on the screen.",
        "Whether %1 were stored cannot be told: the server answers, but the mark by which the program tells it has "
        "been removed from the books. What was keyed is still on the screen.",
        nullptr,
        "%1 were stored, and cannot be shown now: the connection to the server went right after they were stored. "
        "The window shows them, and the lines made from them, once the server answers, before its next change.",
        "%1 were stored, and cannot be shown now: the window could not read them back (%2).",
        "%1 are in the books: they reached the server after all, so OK does not store them again."};
    static const Kind_Texts adjustments{
        "%1 were being stored.",
        "%1 were stored: connected again, the program found them stored as keyed.",
        "%1 were not stored: press Save Bill Ag. again. What was keyed is still on the screen.",
        "Whether %1 were stored cannot be told now: the server cannot be asked. What was keyed is still on the screen, "
        "and the window asks the server again before its next change.",
        "%1 were stored: the server answers again and holds them as keyed.",
        "%1 were not stored: the server answers again and holds nothing of them. What was keyed is still on the screen.",
        "Whether %1 were stored cannot be told: the server answers, but the mark by which the program tells it has "
        "been removed from the books. What was keyed is still on the screen.",
        nullptr,
        "%1 were stored, and cannot be shown now: the connection to the server went right after they were stored. The "
        "line's bills are settled as keyed: Save the voucher once the server answers.",
        "%1 were stored, and cannot be shown now: the window could not read them back (%2). The line's bills are settled "
        "as keyed: Save the voucher.",
        "%1 are in the books: they reached the server after all, so they are not stored again."};
    static const Kind_Texts deleteStart{
        "%1 was being held for deleting.",
        "%1 is held for deleting: connected again, the program found it held in this window.",
        "%1 was not deleted: the connection to the server was lost before the delete began. Delete it again if it is to go.",
        "Whether %1 was held for deleting cannot be told now: the server cannot be asked. Nothing of it was deleted; the "
        "window asks the server again before its next change, and lets it go if it was held.",
        "%1 was not deleted: the server answers again, and the hold Delete had taken on it is let go. Delete it again if "
        "it is to go.",
        "%1 was not deleted: the server answers again and holds it as it was. Delete it again if it is to go.",
        "Whether %1 was held for deleting cannot be told: the server answers, but the mark by which the program tells it "
        "has been removed from the books. Nothing of it was deleted; should it stay held, Utility, Open Lock lets it go.",
        nullptr,
        "%1 is held for deleting, and cannot be shown now: the connection to the server went right after. The window "
        "asks the server again before its next change.",
        "%1 is held for deleting, and cannot be shown now: the window could not read it back (%2). The window asks the "
        "server again before its next change.",
        "%1 is held for deleting in this window already."};
    switch (kind) {
    case Action_Kind::Delete_Start: return deleteStart;
    case Action_Kind::Delete: return remove;
    case Action_Kind::Cancel: return cancel;
    case Action_Kind::Edit: return edit;
    case Action_Kind::Pieces: return pieces;
    case Action_Kind::Bill_Adjustments: return adjustments;
    case Action_Kind::Save: break;
    }
    return save;
}


// What was lost, as the clerk is told: the server, its port, and what to
// check, by what is known of the server.
QString Lost_Text(const Lost_Words &w, db::Server_Seen seen)
{
    return db::Lost_Connection_Text(w.server, QString::fromUtf8(Texts_Of(w.kind).doing).arg(Sentence(w.document)), seen);
}

QString Happened_Text(const Lost_Words &w, db::Server_Seen seen)
{
    return QString::fromUtf8(Texts_Of(w.kind).happened).arg(Sentence(w.document)) + QLatin1Char('\n') + Lost_Text(w, seen);
}

QString Not_Happened_Text(const Lost_Words &w, db::Server_Seen seen)
{
    return QString::fromUtf8(Texts_Of(w.kind).notHappened).arg(Sentence(w.document)) + QLatin1Char('\n') + Lost_Text(w, seen);
}

// Only a save and a delete name what to look up (%2).
QString With_Look_Up(const char *text, const Lost_Words &w)
{
    const QString words = QString::fromUtf8(text);
    return words.contains(QLatin1String("%2")) ? words.arg(w.document, w.lookUp) : words.arg(w.document);
}

QString Unknown_Text(const Lost_Words &w)
{
    return With_Look_Up(Texts_Of(w.kind).unknown, w) + QLatin1Char('\n') + Lost_Text(w, db::Server_Seen::Unknown);
}

QString Gone_Text(const Lost_Words &w, db::Server_Seen seen)
{
    return With_Look_Up(Texts_Of(w.kind).gone, w) + QLatin1Char('\n') + Lost_Text(w, seen);
}

// Not happened, known without reading the books: only that the server
// could not be reached, or the session went, is said of it.
QString Cut_Off_Text(const Lost_Words &w)
{
    const Kind_Texts &texts = Texts_Of(w.kind);
    return QString::fromUtf8(texts.cutOff ? texts.cutOff : texts.notHappened).arg(Sentence(w.document)) + QLatin1Char('\n')
        + Lost_Text(w, db::Server_Seen::Unknown);
}

Lost_Words Words_Of(const Told_Action &action, const db::ConnectionParams &server)
{
    Lost_Words words;
    words.kind = action.kind;
    words.document = action.document ? action.document() : QStringLiteral("this entry");
    words.lookUp = action.lookUp ? action.lookUp() : words.document;
    words.server = server;
    return words;
}

Lost_Words Words_Of(const Told_Action &action, const db::Connection &conn)
{
    return Words_Of(action, conn.params());
}

// Why a stored action's window could not read it back, when the connection
// stayed: in the program's words, the server's own kept for the log.
QString Unread_Reason(const db::DbError &e)
{
    if (Is_Lock_Conflict(e))
        return QStringLiteral("rows it reads are held by another workstation's action; they are read once it ends");
    if (Keeps_No_Marks(e))
        return QStringLiteral("a table or column it reads is missing from the books; Utility, Update Database brings them to the "
                              "program's layout");
    return QStringLiteral("the server refused the read; the program's log keeps its words");
}

// A window's steps after an action that happened, which could not run (the
// server gone a moment after its answer) and which no `unshown` stands in
// for: they run before the window's next change (Settle_Lost_Action).
struct Pending_Show {
    Lost_Words words;
    std::function<void()> shown;
};

QHash<const void *, Pending_Show> &Pending_Shows()
{
    static QHash<const void *, Pending_Show> pending;
    return pending;
}

// The one place where an action that happened is held to it: once its
// commit was answered, or the books were found holding it, it is done,
// whatever the window's steps after it meet. Those steps read the server
// again (the document shown anew, its marks let go), and a server gone a
// moment after its answer fails them in words that say nothing was stored,
// true of the read and not of the action: the clerk is told instead that
// it is stored and cannot be shown now, and the window leaves its entry
// without the server, so that nothing keyed is stored a second time.
Action_Done Shown_Stored(const Told_Action &action, const Lost_Words &words, Action_Done done)
{
    if (!action.shown)
        return done;
    QString told;
    try {
        action.shown();
        return done;
    } catch (const db::DbError &e) {
        Log_Event(QStringLiteral("%1 is stored and cannot be shown: %2").arg(Sentence(words.document), e.text()));
        told = db::Is_Unreachable_Error(e)
            ? QString::fromUtf8(Texts_Of(words.kind).unshown).arg(Sentence(words.document)) + QLatin1Char('\n')
                + db::Lost_Connection_Text(words.server, QStringLiteral("the window was reading %1 back.").arg(words.document),
                                           db::Server_Seen::Unknown)
            : QString::fromUtf8(Texts_Of(words.kind).unread).arg(Sentence(words.document), Unread_Reason(e));
    } catch (const std::exception &e) {
        Log_Event(QStringLiteral("%1 is stored and cannot be shown: %2").arg(Sentence(words.document), QString::fromUtf8(e.what())));
        told = QString::fromUtf8(Texts_Of(words.kind).unread)
                   .arg(Sentence(words.document), QStringLiteral("the program met a fault; its log keeps the details"));
    }
    if (action.unshown)
        action.unshown();
    else if (action.owner)
        Pending_Shows().insert(action.owner, Pending_Show{words, action.shown});
    done.unshown = true;
    done.told = told;
    Log_Event(done.told);
    return done;
}

// An action whose fate the server could not tell, by the window that ran it.
struct Pending_Action {
    Lost_Words words;
    Action_Mark mark;
    std::function<void(bool)> settled;
    std::function<void()> shown, unshown;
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
        // The caller's transaction decides; its own action is the one told.
        Run_Action(conn, steps, attempts);
        if (action.shown && (!action.carriedOut || action.carriedOut()))
            action.shown();
        return {};
    }
    const quint64 lostBefore = conn.transactionsLost();
    Action_Mark mark;
    bool committed = false;
    try {
        Run_Marked(conn, steps, attempts, &action, &mark);
        committed = true;
    } catch (const db::DbError &e) {
        // The connection lost, or not to be had again, before the action's
        // transaction began: nothing of it reached the server, and the
        // clerk is told so of the action, not of a statement.
        if (conn.transactionsLost() == lostBefore) {
            if (!db::Is_Unreachable_Error(e))
                throw;
            const QString told = Cut_Off_Text(Words_Of(action, conn));
            Log_Event(told);
            throw Lost_Action(Action_Fate::Not_Happened, told);
        }
    } catch (...) {
        if (conn.transactionsLost() == lostBefore)
            throw;
    }
    // Its commit answered: stored, whatever the steps after it meet.
    if (committed) {
        if (action.carriedOut && !action.carriedOut())
            return {};
        return Shown_Stored(action, Words_Of(action, conn), {});
    }
    const Lost_Words words = Words_Of(action, conn);
    // Before the commit went out the server rolled the action back itself.
    if (!conn.commitUnanswered())
        throw Lost_Action(Action_Fate::Not_Happened, Cut_Off_Text(words));
    // Steps that refused the action wrote nothing: whatever became of the
    // commit, nothing of it is in the books. Its session is let go as any.
    if (mark.token == 0) {
        Let_Lost_Session_Go(conn, mark, true);
        throw Lost_Action(Action_Fate::Not_Happened, Cut_Off_Text(words));
    }
    if (mark.unmarked) {
        Log_Event(QStringLiteral("%1: no mark to read (action_marks is missing)").arg(Sentence(words.document)));
        throw Lost_Action(Action_Fate::Unknown, Unknown_Text(words));
    }
    const Mark_Read read = Read_Mark(conn, mark);
    switch (read.fate) {
    case Action_Fate::Happened: {
        Action_Done done;
        done.foundAfterLostConnection = true;
        done.told = Happened_Text(words, read.seen);
        Log_Event(done.told);
        return Shown_Stored(action, words, done);
    }
    case Action_Fate::Not_Happened: {
        const QString told = Not_Happened_Text(words, read.seen);
        Log_Event(told);
        throw Lost_Action(Action_Fate::Not_Happened, told);
    }
    default:
        break;
    }
    Retire_Slot(conn, mark);
    if (read.gone) {
        // Asking again would find no more: the clerk looks it up.
        const QString told = Gone_Text(words, read.seen);
        Log_Event(told);
        throw Lost_Action(Action_Fate::Unknown, told);
    }
    // Only a window asks again; an action run for no window is told once.
    if (action.owner)
        Pending_Actions().insert(action.owner, Pending_Action{words, mark, action.settled, action.shown, action.unshown});
    throw Lost_Action(Action_Fate::Unknown, Unknown_Text(words));
}

Action_Fate Settle_Lost_Action(db::Connection &conn, const void *owner)
{
    // An action that happened, the window not yet brought to it: brought
    // now, and the change asked for waits for the clerk to see it.
    const auto show = Pending_Shows().constFind(owner);
    if (show != Pending_Shows().constEnd()) {
        const Pending_Show pending = *show;
        Pending_Shows().remove(owner);
        Told_Action stored;
        stored.owner = owner;
        stored.shown = pending.shown;
        const Action_Done done = Shown_Stored(stored, pending.words, {});
        const QString told = done.unshown
            ? done.told
            : QString::fromUtf8(Texts_Of(pending.words.kind).laterHappened).arg(Sentence(pending.words.document));
        Log_Event(told);
        Msg_Box(told, done.unshown ? vbExclamation : vbInformation);
        return done.unshown ? Action_Fate::Unknown : Action_Fate::Happened;
    }
    const auto it = Pending_Actions().constFind(owner);
    if (it == Pending_Actions().constEnd())
        return Action_Fate::None;
    const Pending_Action pending = *it;
    const Mark_Read read = Read_Mark(conn, pending.mark);
    if (read.fate == Action_Fate::Unknown) {
        if (read.gone) {
            // Asking again would find no more: the clerk looks it up.
            Pending_Actions().remove(owner);
            Msg_Box(Gone_Text(pending.words, read.seen), vbCritical);
            return read.fate;
        }
        Msg_Box(Unknown_Text(pending.words), vbCritical);
        return read.fate;
    }
    Pending_Actions().remove(owner);
    Drop_Mark(conn, pending.mark);
    const Kind_Texts &texts = Texts_Of(pending.words.kind);
    const bool happened = read.fate == Action_Fate::Happened;
    QString told = QString::fromUtf8(happened ? texts.laterHappened : texts.laterNot).arg(Sentence(pending.words.document));
    if (happened) {
        Told_Action stored;
        stored.shown = pending.shown;
        stored.unshown = pending.unshown;
        const Action_Done done = Shown_Stored(stored, pending.words, {});
        if (done.unshown)
            told = done.told;
    }
    Log_Event(told);
    Msg_Box(told, happened ? vbInformation : vbExclamation);
    if (pending.settled)
        pending.settled(happened);
    return read.fate;
}

Action_Done Stored_Before(const Told_Action &action, const db::ConnectionParams &server)
{
    const Lost_Words words = Words_Of(action, server);
    const Kind_Texts &texts = Texts_Of(action.kind);
    Action_Done done;
    done.storedBefore = true;
    done.told = QString::fromUtf8(texts.foundBefore).arg(Sentence(words.document));
    Log_Event(done.told);
    return Shown_Stored(action, words, done);
}

QString Cut_Off_Told(const Told_Action &action, const db::ConnectionParams &server)
{
    const QString told = Cut_Off_Text(Words_Of(action, server));
    Log_Event(told);
    return told;
}

bool Lost_Show_Pending(const void *owner)
{
    return Pending_Shows().contains(owner);
}

void Forget_Lost_Action(const void *owner)
{
    Pending_Shows().remove(owner);
    Pending_Actions().remove(owner);
}

void Ready_Action_Marks(db::Connection &conn)
{
    Ready_Gate(conn);
    const schema::Table_Def *table = schema::Create_Missing_Table(conn, QStringLiteral("action_marks"));
    if (!table)
        return;
    // A year an older version opened gets the columns of this one.
    schema::Add_Missing_Columns(conn, *table);
    {
        const QString database = conn.databaseName().toLower();
        QMutexLocker lock(&Slots_Guard());
        for (auto it = Unmarked().begin(); it != Unmarked().end();) {
            if (it->second == database)
                it = Unmarked().erase(it);
            else
                ++it;
        }
    }
    // A run that has ended writes no more actions. Its rows go once no
    // action has touched them for a month: a run's workstation lock is also
    // free for a while when it is alive (after the server restarted, until
    // the run's next statement takes it back), and a row whose fate that
    // run has still to tell must stay. A row an older version wrote was
    // never touched.
    const QString untouched = QStringLiteral("(touched IS NULL OR touched < NOW() - INTERVAL %1 DAY)").arg(Ended_Marks_Kept_Days);
    const db::Recordset keys = conn.execute(QStringLiteral("SELECT DISTINCT ws_key FROM action_marks WHERE ") + untouched);
    for (int row = 0; row < keys.recordCount(); ++row) {
        const QString key = db::Recordset::toText(keys.valueAt(row, 0));
        if (key != Workstation_Key() && !Workstation_Session_Live(conn, key))
            conn.exec(QStringLiteral("DELETE FROM action_marks WHERE ws_key = %1 AND ").arg(Quoted(conn, key)) + untouched);
    }
}

namespace {

// What a clerk is told of a job whose connection was lost as its COMMIT
// went: the job's fate, and the connection lost while the program was
// doing it.
QString Job_Told(const char *fate, const QString &doing, const db::ConnectionParams &server, db::Server_Seen seen)
{
    return QString::fromUtf8(fate) + QLatin1Char('\n')
        + db::Lost_Connection_Text(server, QStringLiteral("the program was %1.").arg(doing), seen);
}

} // namespace

QString Run_Year_Job(db::Connection &conn, const std::function<void()> &steps, const QString &doing, int attempts)
{
    if (conn.transactionDepth() > 0) {
        // The caller's transaction decides, and its caller tells it.
        Run_Marked(conn, steps, attempts, nullptr, nullptr, &doing);
        return QString();
    }
    try {
        Ready_Gate(conn);
    } catch (const db::DbError &e) {
        // The job runs all the same, its deadlocks retried.
        Log_Event(QStringLiteral("the year's gate cannot be made: %1").arg(e.text()));
    }
    const quint64 lostBefore = conn.transactionsLost();
    Action_Mark mark;
    try {
        Run_Marked(conn, steps, attempts, nullptr, &mark, &doing);
        return QString();
    } catch (...) {
        // Only a job whose COMMIT went out unanswered may be in the books:
        // any other failure left nothing of it, as raised.
        if (conn.transactionsLost() == lostBefore || !conn.commitUnanswered() || mark.token == 0)
            throw;
    }
    const db::ConnectionParams server = conn.params();
    if (mark.unmarked) {
        const QString told = Job_Told("Whether its work was stored cannot be told: the year keeps no mark to tell it by.", doing,
                                      server, db::Server_Seen::Unknown);
        Log_Event(told);
        throw Lost_Action(Action_Fate::Unknown, told);
    }
    // The job's own transaction tells its fate, as a clerk's action's does.
    const Mark_Read read = Read_Mark(conn, mark);
    QString told;
    switch (read.fate) {
    case Action_Fate::Happened:
        told = Job_Told("All its work is stored: its COMMIT reached the server and only the answer was lost; connected "
                        "again, the program found it in the books.",
                        doing, server, read.seen);
        Log_Event(told);
        return told;
    case Action_Fate::Not_Happened:
        told = Job_Told("Nothing of its work was stored: connected again, the program found the books as they were before "
                        "it.",
                        doing, server, read.seen);
        Log_Event(told);
        throw Lost_Action(Action_Fate::Not_Happened, told);
    default:
        break;
    }
    Retire_Slot(conn, mark);
    told = read.gone ? Job_Told("Whether its work was stored cannot be told: the server answers, but the mark by which the "
                                "program tells it has been removed from the books.",
                                doing, server, read.seen)
                     : Job_Told("Whether its work was stored cannot be told now: the server cannot be asked.", doing, server,
                                db::Server_Seen::Unknown);
    Log_Event(told);
    throw Lost_Action(Action_Fate::Unknown, told);
}

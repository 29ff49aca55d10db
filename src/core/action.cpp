#include "core/action.h"

#include "platform/eventlog.h"
#include "platform/msgbox.h"

#include <QHash>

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

Lost_Save::Lost_Save(bool unknown, const QString &text)
    : db::DbError(db::ErrorKind::Connection, 2013 /* CR_SERVER_LOST */, text), m_unknown(unknown)
{
}

QString Row_As_Stored(db::Connection &conn, const QString &table, const QString &keyColumn, qint64 key)
{
    const db::Recordset row = conn.execute(QStringLiteral("select * from ") + table + QStringLiteral(" where ") + keyColumn
                                           + QStringLiteral(" = ") + QString::number(key));
    if (row.isEmpty())
        return QString();
    QStringList values;
    for (int column = 0; column < row.fieldCount(); ++column) {
        const QVariant value = row.value(column);
        values << (value.isValid() ? QStringLiteral("=") + db::Recordset::toText(value) : QStringLiteral("null"));
    }
    return values.join(QLatin1Char('|'));
}

namespace {

QString Sentence(const QString &text)
{
    return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
}

} // namespace

namespace {

// What is told of a lost save, by the fate found.
struct Lost_Words {
    QString document; // as the clerk knows it
    QString lost;     // the server, its port, and what to check there
    QString lookUp;
};

QString Stored_Text(const Lost_Words &w)
{
    return QStringLiteral("%1 was saved: connected again, the program found it stored as keyed.\n%2")
        .arg(Sentence(w.document), w.lost);
}

QString Not_Stored_Text(const Lost_Words &w)
{
    return QStringLiteral("%1 was not saved: save it again. What was keyed is still on the screen.\n%2")
        .arg(Sentence(w.document), w.lost);
}

QString Unknown_Text(const Lost_Words &w)
{
    return QStringLiteral("Whether %1 was saved cannot be told now: the server cannot be asked. Before saving it again, "
                          "once the server answers, look up %2: if it is there, it was saved; if not, save it again. "
                          "What was keyed is still on the screen, and Save or Cancel asks the server again first.\n%3")
        .arg(w.document, w.lookUp, w.lost);
}

// A save whose fate the server could not tell, by the window that keyed it.
struct Pending_Save {
    Lost_Words words;
    QString table, keyColumn, header;
    qint64 key = 0;
};

QHash<const void *, Pending_Save> &Pending_Saves()
{
    static QHash<const void *, Pending_Save> pending;
    return pending;
}

} // namespace

Save_Done Run_Save(db::Connection &conn, const std::function<void()> &steps, const Save_Check &check, int attempts)
{
    const quint64 lostBefore = conn.transactionsLost();
    qint64 key = 0;
    QString header;
    try {
        Run_Action(
            conn,
            [&] {
                key = 0;
                header.clear();
                steps();
                key = check.key ? check.key() : 0;
                if (key != 0 && !check.table.isEmpty())
                    header = Row_As_Stored(conn, check.table, check.keyColumn, key);
            },
            attempts);
        Save_Done done;
        done.key = key;
        return done;
    } catch (...) {
        // Inside a caller's transaction the caller's save is the one to tell.
        if (conn.transactionDepth() > 0 || conn.transactionsLost() == lostBefore)
            throw;
    }
    Lost_Words words;
    words.document = check.document ? check.document() : QStringLiteral("this entry");
    words.lookUp = check.lookUp ? check.lookUp() : words.document;
    words.lost = db::Server_Failure_Text(conn.params(), 2013 /* CR_SERVER_LOST */,
                                         QStringLiteral("%1 was being saved.").arg(words.document), QString());
    // Before the commit went out the server rolled the save back itself.
    if (!conn.commitUnanswered())
        throw Lost_Save(false, Not_Stored_Text(words));
    if (header.isEmpty())
        throw Lost_Save(true, Unknown_Text(words));
    try {
        if (Row_As_Stored(conn, check.table, check.keyColumn, key) != header)
            throw Lost_Save(false, Not_Stored_Text(words));
    } catch (const Lost_Save &) {
        throw;
    } catch (const std::exception &e) {
        Log_Event(QStringLiteral("whether %1 was saved cannot be told: %2").arg(words.document, QString::fromUtf8(e.what())));
        Pending_Saves().insert(check.owner, Pending_Save{words, check.table, check.keyColumn, header, key});
        throw Lost_Save(true, Unknown_Text(words));
    }
    Save_Done done;
    done.foundAfterLostConnection = true;
    done.told = Stored_Text(words);
    done.key = key;
    Log_Event(done.told);
    return done;
}

Lost_Save_Settled Settle_Lost_Save(db::Connection &conn, const void *owner)
{
    const auto it = Pending_Saves().constFind(owner);
    if (it == Pending_Saves().constEnd())
        return {};
    const Pending_Save pending = *it;
    Lost_Save_Settled settled;
    try {
        const bool stored = Row_As_Stored(conn, pending.table, pending.keyColumn, pending.key) == pending.header;
        settled.fate = stored ? Lost_Save_Fate::Stored : Lost_Save_Fate::Not_Stored;
        settled.key = pending.key;
    } catch (const std::exception &) {
        Msg_Box(Unknown_Text(pending.words), vbCritical);
        settled.fate = Lost_Save_Fate::Unknown;
        return settled;
    }
    Pending_Saves().remove(owner);
    if (settled.fate == Lost_Save_Fate::Stored)
        Msg_Box(QStringLiteral("%1 was saved: the server answers again and holds it as keyed.").arg(Sentence(pending.words.document)),
                vbInformation);
    else
        Msg_Box(QStringLiteral("%1 was not saved: the server answers again and holds nothing of it. What was keyed is "
                               "still on the screen.")
                    .arg(Sentence(pending.words.document)),
                vbExclamation);
    return settled;
}

void Forget_Lost_Save(const void *owner)
{
    Pending_Saves().remove(owner);
}

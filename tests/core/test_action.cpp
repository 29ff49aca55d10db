// An action whose connection is lost is told whether it happened from what
// its own transaction wrote: entries written one per action by a
// workstation whose network fails at each point of the action, while other
// sessions go on with the same rows.
#include "core/action.h"
#include "core/session.h"
#include "core/sessions.h"
#include "support/deadlock.h"
#include "support/netproxy.h"
#include "support/testdb.h"
#include "support/usernames.h"
#include "platform/waitnote.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

namespace {

class Told_Actions : public ::testing::Test {
protected:
    void SetUp() override
    {
        static QString database;
        if (database.isEmpty())
            database = test::Open_Year_Database("actions");
        else if (!Year_Conn.isOpen() || Year_Conn.databaseName() != database)
            Year_Conn.open(test::Server_Params(database));
        Year_Conn.exec("CREATE TABLE IF NOT EXISTS told_entries (id int PRIMARY KEY, note varchar(40))");
        Year_Conn.exec("DELETE FROM told_entries");
        Year_Conn.exec("DELETE FROM action_marks");
        User_Name = QStringLiteral("CLERK");
        network = std::make_unique<test::Server_Proxy>(test::Server_Params().port.toUShort());
        db::ConnectionParams through = Year_Conn.params();
        through.port = network->port();
        workstation.open(through);
        other.open(test::Server_Params(database));
    }

    void TearDown() override { Forget_Lost_Action(this); }

    // Entry id written by one told action on the workstation's connection;
    // carriedOut false: the steps refuse it (they read, and write nothing).
    Action_Done Write(int id, bool carriedOut = true, Action_Kind kind = Action_Kind::Save)
    {
        Told_Action told;
        told.kind = kind;
        told.owner = this;
        told.document = [id] { return QStringLiteral("entry %1").arg(id); };
        told.settled = [this](bool happened) { settled << happened; };
        told.carriedOut = [carriedOut] { return carriedOut; };
        return Run_Told_Action(
            workstation,
            [&] {
                if (carriedOut)
                    workstation.exec(QStringLiteral("INSERT INTO told_entries VALUES (%1, 'keyed')").arg(id));
                else
                    workstation.scalar(QStringLiteral("SELECT COUNT(*) FROM told_entries WHERE id = %1 FOR UPDATE").arg(id));
            },
            told);
    }

    int Stored(int id) { return Year_Conn.scalar(QStringLiteral("SELECT COUNT(*) FROM told_entries WHERE id = %1").arg(id)).toInt(); }

    quint64 Session() { return workstation.scalar("SELECT CONNECTION_ID()").toULongLong(); }

    std::unique_ptr<test::Server_Proxy> network;
    db::Connection workstation, other;
    test::Box_Answers boxes;
    QList<bool> settled;
};

// Each way of losing the connection, and the fate the clerk is told: only
// the action's own mark counts, whatever the network delays or another
// session changes meanwhile.
TEST_F(Told_Actions, EachWayTheConnectionIsLostTellsWhetherTheEntryWasStored)
{
    struct Case {
        const char *how;
        std::function<void(quint64 session)> arm;
        bool carriedOut;
        bool stored;
    };
    const std::vector<Case> cases = {
        {"killed before its insert",
         [&](quint64 session) {
             network->killBefore("INSERT INTO told_entries", [session] {
                 db::Connection killer;
                 killer.open(test::Server_Params(Year_Conn.databaseName()));
                 test::Kill_Session(killer, qint64(session));
             });
         },
         true, false},
        {"cut before its commit reached the server", [&](quint64) { network->cutBefore("COMMIT"); }, true, false},
        {"the commit's answer lost", [&](quint64) { network->cutAfter("COMMIT"); }, true, true},
        {"the commit reaching the server 2 s after the cut", [&](quint64) { network->cutLate("COMMIT", 2000ms); }, true, true},
        {"another session changing the entry before the answer came",
         [&](quint64) {
             network->cutAfter("COMMIT", 10000ms, [&] { other.exec("UPDATE told_entries SET note = 'changed' WHERE id = 5"); });
         },
         true, true},
        {"the commit never arriving, the session left open on the server",
         [&](quint64) { network->cutLate("COMMIT", test::Server_Proxy::Never); }, true, false},
        {"the answer lost after the steps refused the action", [&](quint64) { network->cutAfter("COMMIT"); }, false, false},
        {"the answer lost after the steps refused the action, the server never hearing of the cut",
         [&](quint64) {
             network->serverUnaware = true;
             network->cutAfter("COMMIT");
         },
         false, false},
        {"the commit's answer lost, the server never hearing of the cut",
         [&](quint64) {
             network->serverUnaware = true;
             network->cutAfter("COMMIT");
         },
         true, true},
    };
    // A lock the workstation keeps, as it keeps its own: the lost session
    // takes it along, and the new one must have it back.
    const QString kept = QStringLiteral("told_entries_kept");
    int id = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        ++id;
        ASSERT_TRUE(workstation.holdLock(kept));
        const quint64 session = Session();
        c.arm(session);
        Action_Done done;
        Action_Fate fate = Action_Fate::Happened;
        QString told;
        try {
            done = Write(id, c.carriedOut);
            told = done.told;
        } catch (const Lost_Action &e) {
            fate = e.fate();
            told = e.text();
        }
        ASSERT_TRUE(network->cut());
        const QString entry = QStringLiteral("Entry %1 was ").arg(id);
        if (c.stored) {
            EXPECT_TRUE(told.contains("\nThe server kept running: ")) << told.toStdString();
            EXPECT_EQ(fate, Action_Fate::Happened);
            EXPECT_TRUE(done.foundAfterLostConnection);
            EXPECT_TRUE(told.startsWith(entry + "saved: connected again, the program found it stored as keyed.\n")) << told.toStdString();
        } else {
            EXPECT_EQ(fate, Action_Fate::Not_Happened);
            EXPECT_TRUE(told.startsWith(entry + "not saved: save it again.")) << told.toStdString();
        }
        EXPECT_TRUE(told.contains(entry + "being saved.")) << told.toStdString();
        // The server never stopped: nothing is said of a stop.
        EXPECT_FALSE(told.contains("why it stopped")) << told.toStdString();
        EXPECT_EQ(Stored(id), c.stored ? 1 : 0) << "as told";
        // The lost session's transaction has ended either way: nothing of it
        // can reach the books after the clerk was told.
        EXPECT_EQ(Year_Conn.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = %1").arg(session)).toInt(), 0);
        EXPECT_EQ(Year_Conn.scalar(QStringLiteral("SELECT IS_USED_LOCK('%1')").arg(kept)).toULongLong(), Session()) << "the kept lock taken back";
        EXPECT_TRUE(workstation.lostLocks().isEmpty());
        network->serverUnaware = false;
    }
    EXPECT_EQ(Year_Conn.scalar("SELECT note FROM told_entries WHERE id = 5").toString(), "changed");
    EXPECT_TRUE(settled.isEmpty()) << "every fate was told at once";
    EXPECT_EQ(Year_Conn.scalar("SELECT COUNT(*) FROM action_marks").toInt(), 1) << "one row for the workstation's connection";
    // The workstation goes on writing on its connection.
    EXPECT_FALSE(Write(100).foundAfterLostConnection);
    EXPECT_EQ(Stored(100), 1);
}

// The session ended and the server not reached again before the action's
// transaction began (a server restarting): the action is told not stored,
// in its own words and the program's, never the connector's.
TEST_F(Told_Actions, AnActionThatCannotReachTheServerBeforeItBeginsIsToldNotStored)
{
    test::Kill_Session(other, qint64(Session()));
    network->refuseNew = true;
    QString told;
    Action_Fate fate = Action_Fate::None;
    try {
        Write(7);
    } catch (const Lost_Action &e) {
        fate = e.fate();
        told = e.text();
    }
    network->refuseNew = false;
    EXPECT_EQ(fate, Action_Fate::Not_Happened);
    EXPECT_TRUE(told.startsWith("Entry 7 was not saved: save it again. What was keyed is still on the screen.\n")) << told.toStdString();
    for (const char *connectors : {"handshake", "communication packet", "Lost connection to server"})
        EXPECT_FALSE(told.contains(connectors)) << told.toStdString();
    EXPECT_EQ(Stored(7), 0);
    EXPECT_EQ(Settle_Lost_Action(workstation, this), Action_Fate::None) << "nothing left pending";
    Write(7);
    EXPECT_EQ(Stored(7), 1);
}

// The server out of reach when the mark would be read: the fate stays
// pending for the window and is told once the server answers, whichever it
// was.
TEST_F(Told_Actions, AFateThatCannotBeToldNowIsToldOnceTheServerAnswers)
{
    struct Case {
        const char *how;
        std::function<void()> arm;
        bool stored;
        const char *told;
    };
    const std::vector<Case> cases = {
        {"the commit's answer lost", [&] { network->cutAfter("COMMIT"); }, true,
         "Entry %1 was saved: the server answers again and holds it as keyed."},
        {"the commit cut before it reached the server", [&] { network->cutBefore("COMMIT"); }, false,
         "Entry %1 was not saved: the server answers again and holds nothing of it. What was keyed is still on the screen."},
    };
    int id = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        ++id;
        settled.clear();
        c.arm();
        network->refuseNew = true;
        try {
            Write(id);
            ADD_FAILURE() << "told as stored while the server cannot be asked";
        } catch (const Lost_Action &e) {
            EXPECT_TRUE(e.unknown());
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("Whether entry %1 was saved cannot be told now: the server cannot be asked. "
                                                           "Before saving it again, once the server answers, look up entry %1")
                                                .arg(id)))
                << e.text().toStdString();
        }
        // Asked while the server is still out of reach: told so again.
        boxes.clear();
        EXPECT_EQ(Settle_Lost_Action(workstation, this), Action_Fate::Unknown);
        EXPECT_TRUE(boxes.lastPrompt().startsWith(QStringLiteral("Whether entry %1 was saved cannot be told now").arg(id)));
        EXPECT_TRUE(settled.isEmpty());
        network->refuseNew = false;
        boxes.clear();
        EXPECT_EQ(Settle_Lost_Action(workstation, this), c.stored ? Action_Fate::Happened : Action_Fate::Not_Happened);
        EXPECT_EQ(boxes.lastPrompt(), QString::fromUtf8(c.told).arg(id));
        EXPECT_EQ(settled, QList<bool>{c.stored});
        EXPECT_EQ(Stored(id), c.stored ? 1 : 0);
        EXPECT_EQ(Settle_Lost_Action(workstation, this), Action_Fate::None) << "told once";
    }
    EXPECT_EQ(Year_Conn.scalar("SELECT COUNT(*) FROM action_marks").toInt(), 0) << "the rows of the fates told are gone";
}

// Each kind of action whose fate cannot be told now says so in its own
// words, naming its document, and its words are made whole: none asks for
// more than it is given.
TEST_F(Told_Actions, EachKindOfActionTellsAFateUnknownInItsOwnWords)
{
    struct Case {
        Action_Kind kind;
        const char *told;
    };
    const Case cases[] = {
        {Action_Kind::Save, "Whether entry %1 was saved cannot be told now: the server cannot be asked. Before saving it again, "
                            "once the server answers, look up entry %1: if it is there, it was saved;"},
        {Action_Kind::Delete, "Whether entry %1 was deleted cannot be told now: the server cannot be asked. Once the server answers, "
                              "look up entry %1: if it is there, it was not deleted."},
        {Action_Kind::Cancel, "Whether entry %1 was cancelled cannot be told now: the server cannot be asked. What was keyed"},
        {Action_Kind::Edit, "Whether entry %1 was opened for editing cannot be told now: the server cannot be asked. The window"},
        {Action_Kind::Pieces, "Whether entry %1 were stored cannot be told now: the server cannot be asked. What was keyed"},
    };
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler before = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type == QtWarningMsg && text.startsWith(QLatin1String("QString::arg")))
            warnings << text;
    });
    int id = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(++id);
        network->cutAfter("COMMIT");
        network->refuseNew = true;
        try {
            Write(id, true, c.kind);
            ADD_FAILURE() << "told as done while the server cannot be asked";
        } catch (const Lost_Action &e) {
            EXPECT_TRUE(e.unknown());
            EXPECT_TRUE(e.text().startsWith(QString::fromUtf8(c.told).arg(id))) << e.text().toStdString();
        }
        network->refuseNew = false;
        EXPECT_EQ(Settle_Lost_Action(workstation, this), Action_Fate::Happened);
    }
    qInstallMessageHandler(before);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QStringLiteral(" | ")).toStdString();
}

// A store whose window cannot read it back is stored all the same; the clerk
// is told the connection went only when it did, and any other reason in the
// program's words, never the server's.
TEST_F(Told_Actions, AStoreNotReadBackIsToldWhyInTheProgramsWords)
{
    struct Case {
        const char *what;
        Action_Kind kind;
        std::function<void()> readBack;
        const char *told;       // the start of what the clerk is told
        QStringList says, never;
    };
    const QStringList server{QStringLiteral("Lock wait timeout"), QStringLiteral("doesn't exist"), QStringLiteral("Unknown column")};
    const QStringList gone{QStringLiteral("the connection to the server went right after")};
    const Case cases[] = {
        {"a row another session holds", Action_Kind::Save,
         [&] {
             workstation.setLockWait(1);
             workstation.scalar("SELECT note FROM told_entries WHERE id = 0 FOR UPDATE");
         },
         "Entry 1 was saved under that number, and cannot be shown now: the window could not read it back (rows it reads are "
         "held by another workstation's action",
         {QStringLiteral("Save stores it no second time.")}, gone + server},
        {"a table missing", Action_Kind::Delete, [&] { workstation.scalar("SELECT COUNT(*) FROM told_missing"); },
         "Entry 2 was deleted, and the window cannot show the books now: it could not read them back (a table or column it "
         "reads is missing from the books",
         {QStringLiteral("Update Database")}, gone + server},
        {"a column missing", Action_Kind::Edit, [&] { workstation.scalar("SELECT told_missing FROM told_entries"); },
         "Entry 3 was opened for editing, and cannot be shown now: the window could not read it back (a table or column",
         {}, gone + server},
        {"the connection gone", Action_Kind::Pieces,
         [&] {
             test::Kill_Session(other, qint64(Session()));
             network->refuseNew = true;
             workstation.scalar("SELECT COUNT(*) FROM told_entries");
         },
         "Entry 4 were stored, and cannot be shown now: the connection to the server went right after they were stored. ",
         {QStringLiteral("was lost: the window was reading entry 4 back.")}, server + QStringList{QStringLiteral("could not read")}},
    };
    other.exec("INSERT INTO told_entries VALUES (0, 'held')");
    auto held = std::make_unique<db::Transaction>(other);
    other.scalar("SELECT note FROM told_entries WHERE id = 0 FOR UPDATE");
    int id = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ++id;
        bool unshown = false;
        Told_Action told = Told_For(this, c.kind, QStringLiteral("entry %1").arg(id), nullptr);
        told.shown = c.readBack;
        told.unshown = [&] { unshown = true; };
        Action_Done done;
        EXPECT_NO_THROW(done = Run_Told_Action(
                            workstation, [&] { workstation.exec(QStringLiteral("INSERT INTO told_entries VALUES (%1, 'keyed')").arg(id)); },
                            told));
        EXPECT_TRUE(done.unshown);
        EXPECT_TRUE(unshown);
        EXPECT_TRUE(done.told.startsWith(QString::fromUtf8(c.told))) << done.told.toStdString();
        for (const QString &part : c.says)
            EXPECT_TRUE(done.told.contains(part)) << part.toStdString() << " in " << done.told.toStdString();
        for (const QString &part : c.never)
            EXPECT_FALSE(done.told.contains(part)) << part.toStdString() << " in " << done.told.toStdString();
        EXPECT_EQ(Stored(id), 1);
    }
    network->refuseNew = false;
    held.reset();
}

// The marks of runs that have ended go when a year is opened, once no
// action has touched them for a month. A run still alive keeps its rows, and
// so does a run whose workstation lock is free for a while (after the
// server restarted, until its next statement takes the lock back) with a
// fate still to tell. A year made before the marks gets the table, one an
// older version opened gets the columns of this one; until then its actions
// are stored unmarked, never refused.
TEST_F(Told_Actions, TheMarksOfEndedRunsGoOnceNoActionHasTouchedThemForAMonth)
{
    Year_Conn.exec("DROP TABLE action_marks");
    EXPECT_FALSE(Write(1).foundAfterLostConnection);
    EXPECT_EQ(Stored(1), 1);
    Year_Conn.exec("CREATE TABLE action_marks (slot bigint NOT NULL, token bigint DEFAULT NULL, ws_key varchar(40) DEFAULT NULL, "
                   "PRIMARY KEY (slot))");
    EXPECT_FALSE(Write(2).foundAfterLostConnection);
    EXPECT_EQ(Stored(2), 1);
    Ready_Action_Marks(Year_Conn);
    EXPECT_FALSE(Write(3).foundAfterLostConnection);
    EXPECT_EQ(Year_Conn.scalar("SELECT COUNT(*) FROM action_marks WHERE touched IS NOT NULL").toInt(), 1)
        << "the workstation's slot, with the columns of this version";

    Year_Conn.exec("DELETE FROM action_marks");
    const QString live = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString ended = QUuid::createUuid().toString(QUuid::WithoutBraces);
    Hold_Workstation_Lock(other, live);
    struct Case {
        const char *what;
        QString key;
        const char *touched;
        bool kept;
    };
    const Case cases[] = {
        {"a live run's, untouched for 40 days", live, "NOW() - INTERVAL 40 DAY", true},
        {"an ended run's, touched today (a fate still to tell)", ended, "NOW()", true},
        {"an ended run's, untouched for 29 days", ended, "NOW() - INTERVAL 29 DAY", true},
        {"an ended run's, untouched for 40 days", ended, "NOW() - INTERVAL 40 DAY", false},
        {"an ended run's an older version wrote", ended, "NULL", false},
        {"this run's own, untouched for 40 days", Workstation_Key(), "NOW() - INTERVAL 40 DAY", true},
    };
    int slot = 0;
    for (const Case &c : cases)
        Year_Conn.exec(QStringLiteral("INSERT INTO action_marks (slot, token, ws_key, touched) VALUES (%1, 7, '%2', %3)")
                           .arg(++slot)
                           .arg(c.key, c.touched));
    Ready_Action_Marks(Year_Conn);
    slot = 0;
    for (const Case &c : cases)
        EXPECT_EQ(Year_Conn.scalar(QStringLiteral("SELECT COUNT(*) FROM action_marks WHERE slot = %1").arg(++slot)).toInt(), c.kept ? 1 : 0)
            << c.what;
    other.releaseLock(Workstation_Lock_Name(live));
}

// A step that waits for rows another workstation's action holds, that
// workstation standing still in the middle of it: the clerk is told while
// it waits who most likely holds them (the one workstation in an action),
// doing what, and how long the step waits still; once
// its patience is spent the step is given up in those words, nothing of it
// stored, never as a clash of several workstations. The action it waited
// for is stored whole once its workstation goes on.
TEST_F(Told_Actions, AStepWaitingForRowsHeldElsewhereSaysWhoHoldsThemAndGivesUpInTime)
{
    Set_Action_Patience(5);
    std::atomic<bool> holding{false};
    std::atomic<bool> goOn{false};
    std::thread stalled([&] {
        db::Connection elsewhere;
        elsewhere.open(test::Server_Params(Year_Conn.databaseName()));
        Told_Action told;
        told.document = [] { return QStringLiteral("entry 9"); };
        Run_Told_Action(
            elsewhere,
            [&] {
                elsewhere.exec("INSERT INTO told_entries VALUES (9, 'held')");
                holding = true;
                while (!goOn)
                    std::this_thread::sleep_for(20ms);
            },
            told);
    });
    while (!holding)
        std::this_thread::sleep_for(20ms);
    QStringList notes;
    Set_Wait_Note_Watcher([&](const QString &text) { notes << text; });
    QString given;
    try {
        Write(9);
        ADD_FAILURE() << "stored while the rows were held";
    } catch (const db::DbError &e) {
        given = e.text();
    }
    Set_Wait_Note_Watcher(nullptr);
    goOn = true;
    stalled.join();
    Set_Action_Patience(0);

    const QString holder = QStringLiteral(" on %1, saving entry 9 for ").arg(Workstation_Label());
    ASSERT_FALSE(notes.isEmpty());
    EXPECT_TRUE(notes.first().contains(holder)) << notes.first().toStdString();
    EXPECT_TRUE(notes.first().endsWith(" is the one workstation in an action now and most likely holds the entries this save "
                                       "needs: waiting 3 s more."))
        << notes.first().toStdString();
    EXPECT_TRUE(notes.last().isEmpty()) << "the note taken away";
    EXPECT_TRUE(given.startsWith("This step waited 5 s for entries held elsewhere, and was given up. ")) << given.toStdString();
    EXPECT_TRUE(given.contains(holder)) << given.toStdString();
    EXPECT_TRUE(given.contains(", silent for ")) << given.toStdString();
    EXPECT_TRUE(given.contains("Nothing of it was stored")) << given.toStdString();
    EXPECT_FALSE(given.contains("Other workstations")) << given.toStdString();
    EXPECT_EQ(Year_Conn.scalar("SELECT note FROM told_entries WHERE id = 9").toString(), "held");
}

// A workstation of its own (a connection and a thread) whose clerk `user`
// has a told action under way that holds entry id and stands still in it
// until let go: the action's mark names him as he was logged in.
class Action_Elsewhere {
public:
    Action_Elsewhere(const QString &database, const QString &user, int id)
    {
        const QString before = User_Name;
        User_Name = user; // read by the action as it begins, before it says it holds
        m_thread = std::thread([this, database, id] {
            try {
                db::Connection elsewhere;
                elsewhere.open(test::Server_Params(database));
                m_session = elsewhere.scalar("SELECT CONNECTION_ID()").toULongLong();
                Told_Action told;
                told.document = [id] { return QStringLiteral("entry ") + QString::number(id); };
                Run_Told_Action(
                    elsewhere,
                    [&] {
                        elsewhere.exec(QStringLiteral("INSERT INTO told_entries VALUES (%1, 'held')").arg(id));
                        m_holding = true;
                        while (!m_goOn)
                            std::this_thread::sleep_for(20ms);
                    },
                    told);
                m_stored = true;
            } catch (const std::exception &e) {
                m_failure = QString::fromUtf8(e.what());
            }
            m_ended = true;
        });
        for (int waited = 0; !m_holding && !m_ended && waited < 10000; waited += 10)
            std::this_thread::sleep_for(10ms);
        User_Name = before;
    }
    ~Action_Elsewhere() { letGo(); }
    bool holding() const { return m_holding; }
    quint64 session() const { return m_session; }
    QString failure() const { return m_failure; }
    // Lets the action go on to its end; whether it was stored.
    bool letGo()
    {
        m_goOn = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_stored;
    }

private:
    std::thread m_thread;
    std::atomic<bool> m_holding{false}, m_goOn{false}, m_ended{false}, m_stored{false};
    std::atomic<quint64> m_session{0};
    QString m_failure;
};

// The workstation's action that changes entry id, which waits while another
// holds it; the notes its clerk is shown meanwhile, and its refusal if it
// gives up ("" when it is stored). `onNote` is told each note.
struct Waited_Action {
    QStringList notes;
    QString refusal;
};

Waited_Action Change_Held_Entry(db::Connection &conn, int id, const std::function<void()> &onNote = {})
{
    Waited_Action out;
    Set_Wait_Note_Watcher([&](const QString &text) {
        if (text.isEmpty())
            return;
        out.notes << text;
        if (onNote)
            onNote();
    });
    Told_Action told;
    told.document = [id] { return QStringLiteral("entry ") + QString::number(id); };
    try {
        Run_Told_Action(
            conn, [&] { conn.exec(QStringLiteral("UPDATE told_entries SET note = 'changed' WHERE id = %1").arg(id)); }, told);
    } catch (const db::DbError &e) {
        out.refusal = e.text();
    }
    Set_Wait_Note_Watcher(nullptr);
    return out;
}

// A firm's users named with signs that once filled a statement's or a
// message's placeholders ("Sales%1" could save nothing: the server was sent
// "... near '%2'"; "Sales%2" was named to others as "Sales" and a number),
// with quotes, a backslash, markup and letters of another alphabet: each
// runs an action that another workstation waits for, and that workstation
// is told his name as written; then the waiting action is stored too.
TEST_F(Told_Actions, AnyUserNameIsNamedAsWrittenToAWorkstationWaitingForHisEntries)
{
    Set_Action_Patience(20);
    int id = 100;
    for (const QString &name : test::Unusual_User_Names()) {
        SCOPED_TRACE(name.toStdString());
        ++id;
        User_Name = name;
        Action_Elsewhere holder(Year_Conn.databaseName(), name, id);
        ASSERT_TRUE(holder.holding()) << holder.failure().toStdString();
        const Waited_Action waited = Change_Held_Entry(workstation, id, [&] { holder.letGo(); });
        EXPECT_TRUE(holder.letGo()) << holder.failure().toStdString();
        EXPECT_EQ(waited.refusal, QString()) << waited.refusal.toStdString();
        ASSERT_FALSE(waited.notes.isEmpty());
        const QString who = name + " on " + Workstation_Label() + ", saving entry " + QString::number(id) + " for ";
        EXPECT_TRUE(waited.notes.first().startsWith(who)) << waited.notes.first().toStdString();
        EXPECT_TRUE(waited.notes.first().contains("the entries this save needs: waiting ")) << waited.notes.first().toStdString();
        EXPECT_EQ(Year_Conn.scalar(QStringLiteral("SELECT note FROM told_entries WHERE id = %1").arg(id)).toString(), "changed");
        EXPECT_EQ(Year_Conn.scalar("SELECT COUNT(*) FROM action_marks WHERE user_name = " + Year_Conn.escape(name).prepend('\'').append('\'')).toInt(), 2)
            << "both workstations' marks name the user as written";
    }
    Set_Action_Patience(0);
}

// Two workstations in the middle of actions: RAMESH holds the entry the
// clerk's action needs, SUNITA, silent longer, holds another. The clerk is
// never sent to SUNITA alone (before, the workstation silent longest was
// named: SUNITA, 2 times in 3): the server tells the account nothing of
// which session holds which row, so the clerk is told it cannot be told
// which, and shown both, while it waits and when it gives up.
TEST_F(Told_Actions, AWaitingClerkIsNeverSentToAWorkstationThatHoldsOtherEntries)
{
    Set_Action_Patience(3);
    Action_Elsewhere sunita(Year_Conn.databaseName(), "SUNITA", 8);
    ASSERT_TRUE(sunita.holding()) << sunita.failure().toStdString();
    std::this_thread::sleep_for(2s); // silent longer than RAMESH's
    Action_Elsewhere ramesh(Year_Conn.databaseName(), "RAMESH", 9);
    ASSERT_TRUE(ramesh.holding()) << ramesh.failure().toStdString();
    const Waited_Action waited = Change_Held_Entry(workstation, 9);
    Set_Action_Patience(0);
    ASSERT_FALSE(waited.notes.isEmpty());
    for (const QString &told : {waited.notes.first(), waited.refusal}) {
        EXPECT_TRUE(told.contains("RAMESH on ")) << told.toStdString();
        if (told.contains("SUNITA"))
            EXPECT_TRUE(told.contains("the program cannot tell which: ")) << told.toStdString();
    }
    EXPECT_TRUE(waited.notes.first().startsWith("One of the workstations in an action now holds the entries this save needs, "
                                                "and the program cannot tell which: "))
        << waited.notes.first().toStdString();
    EXPECT_TRUE(waited.refusal.startsWith("This step waited 3 s for entries held elsewhere, and was given up. Nothing of it was "
                                          "stored: please try again. One of the workstations"))
        << waited.refusal.toStdString();
    EXPECT_TRUE(ramesh.letGo());
    EXPECT_TRUE(sunita.letGo());
}

// Every workstation logs in with the one account, so any session can write
// a mark row. Rows rewritten from a SQL client to name someone else, held
// open as an action's would be, are not believed: only the session that
// holds the slot's action lock writes a row that is. The clerk is told of
// RAMESH, who holds what he waits for, and of nobody the rows make up.
TEST_F(Told_Actions, AMarkRowRewrittenFromAnotherSessionIsNotBelieved)
{
    Set_Action_Patience(3);
    // An action of an idle connection left its row, committed.
    db::Connection idle;
    idle.open(test::Server_Params(Year_Conn.databaseName()));
    Run_Told_Action(idle, [&] { idle.exec("INSERT INTO told_entries VALUES (7, 'earlier')"); }, Told_Action());
    const qint64 idleSlot = Year_Conn.scalar("SELECT slot FROM action_marks WHERE session_id = "
                                             + idle.scalar("SELECT CONNECTION_ID()").toString())
                                .toLongLong();
    ASSERT_NE(idleSlot, 0);
    Action_Elsewhere ramesh(Year_Conn.databaseName(), "RAMESH", 9);
    ASSERT_TRUE(ramesh.holding()) << ramesh.failure().toStdString();
    // A SQL client, holding its rows open: the idle row renamed, a row
    // made up naming RAMESH's session, and one naming its own.
    other.begin();
    other.exec(QStringLiteral("UPDATE action_marks SET user_name = 'BOSS', began = NOW() - INTERVAL 1 HOUR WHERE slot = %1").arg(idleSlot));
    other.exec(QStringLiteral("INSERT INTO action_marks (slot, token, ws_key, user_name, ws_name, action_name, began, session_id) "
                              "VALUES (777, 0, 'forged', 'CHIEF', 'FORGED-PC', 'saving voucher X', NOW() - INTERVAL 2 HOUR, %1), "
                              "(778, 0, 'forged', 'OWNER', 'FORGED-PC', 'saving voucher Y', NOW() - INTERVAL 3 HOUR, CONNECTION_ID())")
                   .arg(ramesh.session()));
    const Waited_Action waited = Change_Held_Entry(workstation, 9);
    other.rollback();
    Set_Action_Patience(0);
    ASSERT_FALSE(waited.notes.isEmpty());
    EXPECT_TRUE(waited.notes.first().startsWith("RAMESH on " + Workstation_Label() + ", saving entry 9 for "))
        << waited.notes.first().toStdString();
    for (const QString &told : {waited.notes.first(), waited.refusal})
        for (const char *madeUp : {"BOSS", "CHIEF", "OWNER", "FORGED-PC"})
            EXPECT_FALSE(told.contains(madeUp)) << told.toStdString();
    EXPECT_TRUE(ramesh.letGo());
}

} // namespace

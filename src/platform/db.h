#pragma once
// Database access over MariaDB Connector/C: connections, client-side
// recordsets with all rows fetched, error kinds and transactions.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <climits>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

typedef struct st_mysql MYSQL;
struct st_mysql_res;

namespace db {

// Column type codes as the rest of the system knows them (the ADO numbers).
enum TypeCode : int {
    Type_SmallInt = 2,
    Type_Integer = 3,
    Type_Single = 4,
    Type_Double = 5,
    Type_Date = 7,
    Type_Boolean = 11,
    Type_TinyInt = 16,
    Type_BigInt = 20,
    Type_Char = 129,
    Type_Numeric = 131,
    Type_DBDate = 133,
    Type_DBTime = 134,
    Type_DateTime = 135,
    Type_VarChar = 200,
    Type_LongVarChar = 201,
    Type_VarWChar = 202,
    Type_LongVarWChar = 203,
    Type_Binary = 128,
    Type_LongVarBinary = 205,
};

bool Is_Text_Type(int code);
bool Is_Date_Type(int code);
bool Is_Numeric_Type(int code);

enum class ErrorKind {
    Refused,        // statement refused: syntax, duplicate column, table exists...
    NoSuchTable,
    UpdateConflict, // the row changed since it was read
    Connection,     // cannot reach the server, access denied, unknown database
    Other,
};

class DbError : public std::runtime_error {
public:
    DbError(ErrorKind kind, unsigned code, const QString &text);
    ErrorKind kind() const { return m_kind; }
    unsigned code() const { return m_code; }
    QString text() const { return m_text; }

private:
    ErrorKind m_kind;
    unsigned m_code;
    QString m_text;
};

// How long a connection waits, in seconds.
// A server on the network answers a connection within milliseconds; ten
// seconds leaves room for a loaded one and still tells the user at once
// when it is down or has hung.
constexpr int Connect_Timeout_Seconds = 10;
// While a statement runs the client cannot tell a busy server from a hung
// one, and a statement given up on still runs to its end on the server. So
// the wait for an answer sits far above the longest statement the system
// runs (the posting rebuild and the year end over a whole year, reports
// over every ledger) and above a wait for a row another user holds (the
// server's innodb_lock_wait_timeout, 50 seconds unless set otherwise).
constexpr int Read_Timeout_Seconds = 600;
// A statement is sent at once unless the server has stopped reading.
constexpr int Write_Timeout_Seconds = 60;
// A network that goes silent (a pulled cable, Wi-Fi gone, the server's
// machine lost) tells nothing: the read timeout above would wait 600 s for
// it. So each session's socket asks the server's machine after 20 s of
// silence, then every 10 s, and gives up after 3 unanswered tries: about
// 50 s. The server's machine answers these itself, also while the server
// works on a long statement, so no statement is cut for its length.
constexpr int Keepalive_Idle_Seconds = 20;
constexpr int Keepalive_Interval_Seconds = 10;
constexpr int Keepalive_Probes = 3;

struct ConnectionParams {
    QString server;
    QString port;
    QString database; // empty: a server connection with no default database
    QString user;
    QString password;
    int connectTimeout = Connect_Timeout_Seconds;
    int readTimeout = Read_Timeout_Seconds;
    int writeTimeout = Write_Timeout_Seconds;
    // The one workstation file the server may read (LOAD DATA LOCAL INFILE),
    // by the path its statement names; empty, none. Only the table restore
    // names one. The server chooses the file it asks for, whatever the
    // statement named, so every session refuses any other name.
    QString localFile;
    // Encrypts the session and verifies the server's certificate (its name
    // too) against tlsCa, a PEM file, or the system's authorities when it is
    // empty; a server that cannot be verified is refused.
    bool tls = false;
    QString tlsCa;
};

// The session's lax sql_mode: the system writes zero dates, quoted numbers
// and double-quoted LIKE patterns.
extern const char *const Lax_Sql_Mode;

class Field {
public:
    QString name;
    int type = Type_VarChar;
    int length = 0;
    int decimals = 0;
};

class Recordset {
public:
    Recordset() = default;

    int fieldCount() const { return m_fields.size(); }
    const Field &fieldInfo(int index) const { return m_fields.at(index); }
    int fieldIndex(const QString &name) const; // -1 when absent; case-insensitive
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }

    int recordCount() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    bool eof() const { return m_rows.isEmpty() || m_pos >= m_rows.size(); }
    bool bof() const { return m_rows.isEmpty() || m_pos < 0; }
    int position() const { return m_pos; } // 0-based; -1 before the first row
    void setPosition(int pos) { m_pos = pos; }
    void moveFirst() { m_pos = m_rows.isEmpty() ? 0 : 0; }
    void moveLast() { m_pos = m_rows.isEmpty() ? 0 : m_rows.size() - 1; }
    void moveNext() { if (m_pos < m_rows.size()) ++m_pos; }
    void movePrevious() { if (m_pos >= 0) --m_pos; }

    // Values of the current row. A missing field throws; Null is an invalid QVariant.
    QVariant value(const QString &name) const;
    QVariant value(int index) const;
    QString text(const QString &name) const { return toText(value(name)); }
    QVariant valueAt(int row, int column) const { return m_rows.at(row).at(column); }
    // Every row's values, shared rather than copied by whoever keeps them.
    const QVector<QVector<QVariant>> &rows() const { return m_rows; }
    void setValue(const QString &name, const QVariant &v);

    // Searches from the current row (inclusive) for a one-criterion condition:
    // "column = 'text'", "column = 12", "column <> 5", "column like 'ab*'".
    // On a miss the position ends at eof (forward) or bof (backward).
    bool find(const QString &criterion, bool forward = true);

    // Runs the statement again on its connection, keeping nothing of the old rows.
    void requery();

    static QString toText(const QVariant &v);

private:
    friend class Connection;
    class Connection *m_conn = nullptr;
    QString m_sql;
    QVector<Field> m_fields;
    QVector<QVector<QVariant>> m_rows;
    int m_pos = 0;
};

// A statement's rows as the server sent them, each cell turned into a value
// only when it is asked for: a year's document reads hundreds of thousands
// of rows, and a value made for every cell up front costs many times the
// rows' own size in memory, and the time to fill it. Read-only once made,
// so that layouts sharing the rows may read them at once.
class Packed_Rows {
public:
    Packed_Rows() = default;
    ~Packed_Rows();
    Packed_Rows(const Packed_Rows &) = delete;
    Packed_Rows &operator=(const Packed_Rows &) = delete;

    int fieldCount() const { return m_fields.size(); }
    const Field &fieldInfo(int index) const { return m_fields.at(index); }
    int rowCount() const { return int(m_rows.size()); }
    bool isNull(int row, int column) const { return !m_rows[size_t(row)][column]; }
    // The cell as the server wrote it (numbers and dates as their texts).
    QByteArrayView text(int row, int column) const
    {
        return QByteArrayView(m_rows[size_t(row)][column], qsizetype(m_lengths[size_t(row) * m_fields.size() + column]));
    }
    // The cell as a recordset reads it; Null is an invalid QVariant.
    QVariant value(int row, int column) const;

private:
    friend class Connection;
    QVector<Field> m_fields;
    ::st_mysql_res *m_result = nullptr; // holds every cell's bytes
    std::vector<char **> m_rows;
    std::vector<unsigned> m_lengths; // per cell, row after row
};

// A statement's rows read from the server as they are asked for, in the
// order it sends them, each kept as the server sent it: a document of a
// year's rows lays its first page out from the first rows while the rest
// are on their way, and lets go of the rows it has done with, so what it
// holds does not grow with the year. Rows are numbered from 0 as they come.
//
// While rows are on their way the session is busy sending them: a statement
// run meanwhile on the connection first reads the rest into the stream (as
// Packed_Rows would hold them), so it neither waits nor fails. A connection
// closed meanwhile ends the read; rows not read by then raise.
// Raised by a read whose rows were all made anew at a later moment (see
// Row_Stream::followWithWhole): the stream now holds those rows from row 0,
// and whatever was made of the earlier ones is made again from them.
class Rows_Replaced : public std::exception {
public:
    const char *what() const noexcept override { return "the rows were read anew"; }
};

class Row_Stream {
public:
    Row_Stream() = default;
    // Reads what is left of the rows off the session, which is then free.
    ~Row_Stream();
    Row_Stream(const Row_Stream &) = delete;
    Row_Stream &operator=(const Row_Stream &) = delete;

    int fieldCount() const { return m_fields.size(); }
    const Field &fieldInfo(int index) const { return m_fields.at(index); }
    // Reads on until row is read or the rows end; answers whether row is
    // there. Raises DbError for a failed read, at every later call too.
    // Without waitForSequel the rows also end, for now, where their sequel
    // is not ready yet (waiting() then tells).
    bool fetch(int row, bool waitForSequel = true);
    void fetchAll() { fetch(INT_MAX - 1); }
    // Every row is read.
    bool finished() const { return !m_conn && m_failure.isEmpty(); }
    int rowsRead() const { return m_base + m_kept; }
    // The first row still held; those before it were let go.
    int firstKept() const { return m_base; }
    // Lets go of the rows before row (kept in blocks: a few may stay).
    void release(int row);
    bool isNull(int row, int column) const { return cell(row, column).second == Null_Length; }
    // The cell as the server wrote it (numbers and dates as their texts).
    QByteArrayView text(int row, int column) const
    {
        const auto [block, at] = cell(row, column);
        return at == Null_Length ? QByteArrayView() : QByteArrayView(block, qsizetype(at));
    }
    // The cell as a recordset reads it; Null is an invalid QVariant.
    QVariant value(int row, int column) const;

    // Rows that follow these once they end, numbered on after them: open
    // runs their statement (its columns those of this one) when a row past
    // the last of these is asked for, and may block until they can be sent;
    // ready tells whether open would run at once. The rows that follow may
    // have sequels of their own.
    void followWith(std::function<bool()> ready, std::function<std::shared_ptr<Row_Stream>()> open);
    // As followWith, but open reads all of these rows again, as another
    // build of the same document made them a moment later. Where its first
    // rows are these (the columns named in ignored aside: a row's id in the
    // build), the rest follow them as a sequel's would. Where they differ
    // (the books changed between the two builds), its rows take the place of
    // these, from row 0, so that the document is of one moment: the read
    // that reaches them raises Rows_Replaced.
    void followWithWhole(std::function<bool()> ready, std::function<std::shared_ptr<Row_Stream>()> open, const QStringList &ignored);
    // How many times the rows were replaced so.
    int replacements() const { return m_replacements; }
    // The rows read so far are all there is until a sequel that is not ready
    // yet opens: reading on would wait for it.
    bool waiting() const;
    // Row came before the first sequel of these rows (one still to come, or
    // one whose rows follow). False for rows without a sequel.
    bool beforeSequel(int row) const { return row < m_sequelBegins; }
    // Kept as long as the stream: what the connection its rows come over
    // lives in.
    void holdWhileRead(std::shared_ptr<void> holder) { m_holder = std::move(holder); }

private:
    friend class Connection;
    static constexpr quint32 Null_Length = 0xffffffffu;
    static constexpr int Block_Rows = 2048;
    // Rows one after the other: each cell's start in bytes and its length.
    struct Block {
        std::vector<char> bytes;
        std::vector<quint32> cells; // start, length per cell
    };
    std::pair<const char *, quint32> cell(int row, int column) const;
    bool readRow();
    void appendRow(const char *const *cells, const quint32 *lengths);
    // The rest of the rows read, the session freed.
    void readRest();
    void end(const QString &failure);
    // The sequel's rows go on from here, from its row `from` on.
    void adopt(Row_Stream &next, int from = 0);
    // What identifies a row's compared cells (followWithWhole).
    quint64 rowPrint(int row, const std::vector<bool> &compared) const;
    class Connection *m_conn = nullptr; // while rows are on their way
    ::st_mysql_res *m_result = nullptr;
    std::function<bool()> m_sequelReady;
    std::function<std::shared_ptr<Row_Stream>()> m_sequel;
    int m_sequelBegins = -1; // INT_MAX while the first sequel is still to come
    // The first sequel reads these rows again (followWithWhole): the columns
    // compared, and the prints of the rows read so far, summed.
    bool m_sequelWhole = false;
    std::vector<bool> m_compared;
    quint64 m_prints = 0;
    int m_replacements = 0;
    std::shared_ptr<void> m_holder;
    std::vector<quint32> m_rowLengths; // of the row being read
    QVector<Field> m_fields;
    std::deque<Block> m_blocks;  // from m_base on
    int m_base = 0;              // the first row of the first block
    int m_kept = 0;              // rows in the blocks
    QString m_failure;
    unsigned m_failureCode = 0;
};

struct Local_File_Grant;

// A connection whose session the server has ended (a restart, a kill, its
// idle timeout) is opened again, set up as open() set it up, before the next
// statement. It is never opened again inside a transaction: the statements
// of the lost one are refused until the transaction is rolled back, so an
// action is reported, never finished half-way on a new session.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    void open(const ConnectionParams &params);
    void close();
    // Open from open() until close(), also while a lost session waits to be reopened.
    bool isOpen() const { return m_open; }
    // Exchanges the two connections, so a session can move to a connection
    // opened and checked beforehand without a moment with none.
    void swap(Connection &other) noexcept;
    const ConnectionParams &params() const { return m_params; }
    QString databaseName() const { return m_params.database; }
    // A number of this opening alone, never given to another (each open()
    // gives a new one; swap() exchanges them with the sessions).
    quint64 openingId() const { return m_openingId; }

    // Runs any statement. A statement that returns rows gives a recordset;
    // any other gives an empty one (see affectedRows()).
    Recordset execute(const QString &sql);
    // Runs a statement that returns rows and keeps them as the server sent
    // them (see Packed_Rows).
    std::shared_ptr<const Packed_Rows> executePacked(const QString &sql);
    // Runs a statement that returns rows and reads them as they are asked
    // for (see Row_Stream).
    std::shared_ptr<Row_Stream> executeStreamed(const QString &sql);
    // Runs a statement that returns no rows; answers the rows matched.
    qint64 exec(const QString &sql);
    // Runs, outside a transaction, a statement that does the same whether the
    // server runs it once or twice (a flag cleared, a lock let go, a setting
    // of the session). A session the server ended while it stood idle may
    // look open on this side (no word of the end reached it); a statement
    // sent on it gets no answer, and is then sent again once, on a new
    // session, rather than told as lost. Every transaction begins so.
    qint64 execRepeatable(const QString &sql);
    qint64 affectedRows() const { return m_affected; }
    qint64 lastInsertId();

    // A single value: the first column of the first row, Null when no row.
    QVariant scalar(const QString &sql);

    QString escape(const QString &text) const;

    // Transactions nest: only the outermost begin and commit reach the server;
    // a rollback at any depth rolls the whole unit back.
    void begin();
    void commit();
    void rollback();
    int transactionDepth() const { return m_depth; }
    // The server gave up the open transaction to break a deadlock; every
    // statement until the outermost rollback is refused with the same error.
    bool transactionDeadlocked() const { return m_deadlocked; }

    // The server gave up a statement of the open transaction after its lock
    // wait (innodb_lock_wait_timeout); the transaction itself goes on.
    bool transactionLockWaitTimedOut() const { return m_lockWaitTimedOut; }
    // How long a statement of this session waits for a row another session
    // holds, in seconds; 0 for the server's own setting. Sent only when it
    // changes the session's.
    void setLockWait(int seconds);

    // Null while a lost session waits to be reopened by the next statement.
    MYSQL *handle() const { return m_mysql; }
    // The server's id of the session (CONNECTION_ID()); 0 while there is none.
    quint64 sessionId() const;
    // What else tells this session from any other, read when it was made:
    // ids start again from 1 after the server restarts, and every
    // workstation logs in with the same account. The moment the server
    // started (Unix seconds; it may be read a second apart), and the
    // session's place as the server lists it ("192.168.1.23:50412");
    // 0 and "" when they could not be read.
    qint64 serverStarted() const { return m_serverStarted; }
    QString sessionHost() const { return m_sessionHost; }
    // Runs a statement on the session open now, never on a new one: where
    // it is gone, the statement is not sent and the loss raised.
    qint64 execOnThisSession(const QString &sql);
    // How many transactions of this connection went with their session (the
    // server gone, the session killed): a caller that swallows errors can
    // still tell that its work met a lost connection. A session found ended
    // between transactions, and opened again, counts for none.
    quint64 transactionsLost() const { return m_transactionsLost; }
    // How many statements of this connection found the server out of reach
    // or their session gone, whether raised to its caller or not: a read
    // whose caller swallows every error (a document shown, a grid loaded)
    // can still tell a server gone from a row not found.
    quint64 unreachableMet() const { return m_unreachableMet; }
    // The last transaction's COMMIT was sent and its session ended before
    // the answer came: the server may have stored it or not.
    bool commitUnanswered() const { return m_commitUnanswered; }

    // A named server lock the program keeps on this connection: taken now
    // (false when another session holds it) and, when a lost session is
    // replaced, taken back by the new session before anything else runs on it.
    bool holdLock(const QString &name);
    void releaseLock(const QString &name);
    // Whether this session holds the lock now.
    bool holdsLock(const QString &name);
    // Kept locks that a replacing session could not take back, because
    // another session took them while this one was gone.
    QStringList lostLocks() const { return m_lostLocks; }
    // Whether the server's session of that id is one this connection lost,
    // on the run of the server it reaches now. A session lost on this side
    // only (a cable pulled) stays on the server until the server sees it
    // end, holding the locks it held; ids are given again only after a
    // restart, which ends every session.
    bool isLostSession(quint64 id) const;

private:
    enum class Reopen { Allowed, Never, Same_Session };
    void connectSession();
    void answerFileRequests(MYSQL *m);
    void noteSession(MYSQL *m);
    void prepare(Reopen reopen);
    bool dropLostSession();
    [[noreturn]] void raiseLostTransaction();
    [[noreturn]] void raiseDeadlock();
    [[noreturn]] void raise(bool committing = false);
    // The server is down or out of reach: the clerk is told which, and
    // what to check.
    [[noreturn]] void raiseUnreachable(unsigned code, const QString &serverText, const QString &savedNote);
    void noteServerLog(MYSQL *m);
    Recordset run(const QString &sql, Reopen reopen);
    // The statement run and its rows stored; null for a statement without
    // rows, whose affected count is then kept.
    st_mysql_res *storedResult(const QString &sql, Reopen reopen);
    // Reads the rows of a stream still on their way, so the session can take
    // another statement.
    void settleStream();
    friend class Row_Stream;
    MYSQL *m_mysql = nullptr;
    Row_Stream *m_stream = nullptr;
    ConnectionParams m_params;
    QString m_statement; // the last statement sent, which a damaged table's words are read against
    qint64 m_affected = 0;
    int m_depth = 0;
    bool m_rollbackOnly = false;
    bool m_open = false;
    bool m_lost = false; // the session of the open transaction is gone
    bool m_deadlocked = false; // the open transaction was rolled back by the server
    bool m_lockWaitTimedOut = false;
    int m_lockWait = 0;        // as setLockWait last set it on this session
    quint64 m_openingId = 0;
    Qt::HANDLE m_beganOn = nullptr; // the thread that began the open transaction
    qint64 m_serverStarted = 0;
    QString m_sessionHost;
    quint64 m_transactionsLost = 0;
    quint64 m_unreachableMet = 0;
    bool m_commitUnanswered = false;
    QStringList m_keptLocks;
    QStringList m_lostLocks;
    // The sessions lost lately: their ids, and the start of the server they ran on.
    QVector<QPair<quint64, qint64>> m_lostSessions;
    // What the session's answer to a request for a workstation file knows
    // (see ConnectionParams::localFile); moves with the session.
    std::shared_ptr<Local_File_Grant> m_localFileGrant;
    void retakeLocks();
    // Notes which session is being given up, before it is closed.
    void noteLostSession();
};

// The server's error for a transaction it chose to roll back in a deadlock.
constexpr unsigned Deadlock_Code = 1213;
// The server's error for a statement that waited its longest for a row
// another session holds (innodb_lock_wait_timeout).
constexpr unsigned Lock_Wait_Timeout_Code = 1205;
// A deadlock met while a bulk insert waits for the table's auto-increment
// lock: the server rolls the whole transaction back, as for Deadlock_Code,
// but names the statement's failure instead.
constexpr unsigned Autoinc_Deadlock_Code = 1467;
// Whether the server gave the whole transaction up to break a deadlock.
constexpr bool Is_Deadlock_Code(unsigned code) { return code == Deadlock_Code || code == Autoinc_Deadlock_Code; }

// How many transactions are open on the connections this thread works on:
// while one is, the thread must not wait for a person (a box, a dialog) or
// take a person's input, since the rows it has written stay locked for
// every other workstation meanwhile.
int Transactions_Open_Here();

// Begins on construction; rolls back on destruction unless committed.
class Transaction {
public:
    explicit Transaction(Connection &conn);
    ~Transaction();
    void commit();

private:
    Connection &m_conn;
    bool m_done = false;
};

// Why the program refuses a server that keeps a binary log in any format but
// rows (whether it logs and its format, or the server of conn): a replica
// replays statements in sessions that hold none of the server locks the
// program's statements ask about, and a mixed log carries the reports'
// temporary tables to it. The sessions do not choose their own format: that
// would need a privilege that also lets a session switch its log off. Empty
// when the server is fit, or keeps no binary log.
QString Statement_Logging_Refusal(bool logging, const QString &binlogFormat);
QString Statement_Logging_Refusal(Connection &conn);

// What the clerk is told when the server of params cannot be reached, the
// session went with it, or its disk is full (by the server's error code and
// words): the server and its port, the server's own words, whether the
// action was saved (savedNote, "" when nothing is to be said), and what to
// check: the server running, its disk's free space, its log.
QString Server_Failure_Text(const ConnectionParams &params, unsigned code, const QString &serverText,
                            const QString &savedNote);

// What is known of a server once a lost session's fate has been read on a
// new one: whether it kept running (the network failed, or the server ended
// the session) or restarted meanwhile.
enum class Server_Seen { Unknown, Kept_Running, Restarted };
// The text of a lost connection (as Server_Failure_Text words it) with what
// to check said by what is known of the server.
QString Lost_Connection_Text(const ConnectionParams &params, const QString &serverText, Server_Seen seen);

// The server could not be reached, or the session went with it (the error
// carries Server_Failure_Text).
bool Is_Unreachable_Error(const DbError &e);
// The same by the connector's or the server's code alone, for an error read
// off a session's handle.
bool Is_Unreachable_Code(unsigned code);

// Why the private server of scripts/db on this machine cannot start, as its
// watch keeps it in the file start-failed beside the server's files
// (port=, since=, tries=, and a reason= line for each error its log named),
// when the server of params is that one and it is known to be failing:
// `why` quotes the log's lines as text (a few, each bounded, what would act
// on the text made visible), `remedy` says what puts each kind of reason
// right, a restore from a backup only for a damaged data folder. Empty
// otherwise.
struct Start_Failure {
    QString why;
    QString remedy;
    bool damaged = false;
};
Start_Failure Local_Start_Failure(const ConnectionParams &params);

// What the clerk is told when the server of params reports one of the
// books' tables damaged (an index or a page that contradicts itself, the
// server's words in serverText): which table, that the server could not do
// what was asked, and what puts it right: a check and a rebuild by whoever
// looks after the server, or the table restored from a backup. The table is
// taken from the server's words as each code words them (an index's name is
// never taken for it), named with the year it belongs to (Database_Named)
// and quoted in the statements as a statement takes it.
// Words naming the table alone are taken for the database the statement
// (when given) names it in, else for the session's own.
QString Damaged_Table_Text(const ConnectionParams &params, unsigned code, const QString &serverText,
                           const QString &statement = QString());

// How a person knows a database ("the year 2026/27 of Pravesta Timbers"),
// told when a year is opened, for messages that name a table of it; ""
// while none is told.
void Set_Database_Named(const QString &database, const QString &named);
QString Database_Named(const QString &database);

// What the clerk is told when the server of params refuses a connection
// for want of room (1040, all connections in use; 1226 or 1203, all the
// account's sessions in use), because it blocked this machine (1129), or
// when whatever answers on the port asks for a login method that would hand
// it the password (CR_PLUGIN_NOT_ALLOWED): the server, its port and what to
// do; "" for other codes. serverText is the server's or the connector's
// words (the bound an account reached); for CR_PLUGIN_NOT_ALLOWED they are
// not used, as they name the method wrongly.
QString Connection_Refusal_Text(const ConnectionParams &params, unsigned code, const QString &serverText);

// The server and the port of params as messages name them: "localhost" and
// "3306" where none is given (the client's defaults), a long value by its
// start and its length (Shown_Value).
QString Shown_Server(const ConnectionParams &params);
QString Shown_Port(const ConnectionParams &params);

// What a workstation is told when the server will not take a session's
// login (the password changed, the account locked or blocked, this machine's
// address refused), in words that name the program's own settings, which
// this layer does not know: the program gives them once (a function of the
// refusal, with the server's words and code, and of the connection's
// params; "" leaves the server's words). Told for every session a
// connection makes, those that replace a lost one too; the server's own
// words go to the log.
using Login_Refusal_Words = std::function<QString(const DbError &refusal, const ConnectionParams &params)>;
void Set_Login_Refusal_Words(Login_Refusal_Words words);

// Escapes text for a quoted SQL literal without a connection at hand.
QString Escape_Text(const QString &text);

// One row: the server's start (Unix seconds) and the address and port of the
// session whose id is `session` (an SQL expression: a number, or
// CONNECTION_ID()), Null when no such session is listed.
QString Session_Place_Sql(const QString &session);

// Writes a number for SQL text: "." as the decimal point, at most 15
// significant digits, never an exponent.
QString Sql_Number(double value);

// An UPDATE that only succeeds while the row still holds the values read:
// UPDATE table SET ... WHERE keyColumn = key AND each column <=> its old value.
// No row matched raises an update conflict.
void Update_Row_Checked(Connection &conn, const QString &table, const QString &keyColumn,
                        const QVariant &key, const QVector<QPair<QString, QVariant>> &oldValues,
                        const QVector<QPair<QString, QVariant>> &newValues);

// A QVariant as an SQL literal: Null, number, quoted and escaped text, date.
QString Sql_Literal(const Connection *conn, const QVariant &value);

} // namespace db

#pragma once
// What the tests share: the private test server, databases of this test
// program's own, and an answering machine for message boxes.

#include "platform/db.h"
#include "platform/msgbox.h"

#include <QList>
#include <QString>
#include <QVector>

#include <functional>

namespace test {

// The folder of the tests' server of scripts/db --test: build/testdb of
// this checkout, with its settings and the password file of its account.
QString Server_Folder();

// The socket of the server whose settings file is folder/my.cnf, as that
// file names it: folder/mysqld.sock, or a short path of its own where that
// one would pass the 107 characters a socket's path may have (a checkout a
// few folders deep).
QString Server_Socket(const QString &folder = Server_Folder());

// The program's account on every server the scripts make (the books' and
// the tests' servers, the replicated pair): a name no system account can
// bear, so that it is never the server's administrator, whose name is that
// of the system account that made the server.
QString Program_Account();

// The tests' server (VELMORA_DB_PORT, default 23062) as its account
// (Program_Account), with the password scripts/db keeps in the server's
// folder, readable by its owner alone.
db::ConnectionParams Server_Params(const QString &database = QString());

// The administrator of a server the scripts or the tests make: the system
// account that runs them, through the server's socket. mariadb-install-db
// gives the server an account of that name, which the socket lets in for
// that system account alone (the server's root only for the system's root).
QString Server_Admin();

// A statement run as the tests' server's administrator: the machine's user
// that runs the server, through its socket (the tests' account may not
// change the server's settings). Answers the rows, tab-separated, without
// the column names; a failure fails the test with the client's words.
QString Server_Admin_Sql(const QString &sql);

// A database-name suffix of this test program's own ("t" + program + pid),
// so programs running side by side never touch each other's databases. The
// tests' account holds its rights on the databases whose names hold one
// ("ttest...", "tbench...": scripts/db) and on no other.
QString Suffix();

// Creates this program's common and template databases (once per program)
// and points the settings and Common_Conn/Server_Conn at them.
void Use_Test_Databases();

// A fresh company-year database stem + Suffix(), made from the table
// declarations with its seed rows, as Year_Conn and Year_Db_Name.
QString Open_Year_Database(const QString &stem);

// Drops every database named with this program's suffix.
void Drop_Test_Databases();

// Answers message and input boxes while it lives and keeps what they said.
class Box_Answers {
public:
    Box_Answers();
    ~Box_Answers();
    // Answers given in turn; when none are left a box gets its first button
    // (input boxes: Cancel).
    void queue(int answer) { m_answers << answer; }
    void queueInput(const QString &text) { m_inputs << text; }
    const QVector<Msg_Box_Call> &calls() const { return m_calls; }
    QString lastPrompt() const { return m_calls.isEmpty() ? QString() : m_calls.last().prompt; }
    void clear() { m_calls.clear(); }

private:
    QVector<Msg_Box_Call> m_calls;
    QList<int> m_answers;
    QList<QString> m_inputs;
    Msg_Box_Handler m_previous; // put back on destruction, so answerers can nest
};

// The statements `conn`'s session sends while `work` runs, in turn, from
// the server's general log.
QStringList Statements_Sent(db::Connection &conn, const std::function<void()> &work);

// A scratch folder removed when the program ends.
QString Temp_Folder();
// Removes the scratch folders of test programs no longer running: a
// workstation killed on purpose in the middle of a save (a copy of the test
// program) cannot remove its own. Run as a test program starts and ends.
void Remove_Scratch_Of_Ended_Programs();

// A calculator that only notes each start as a line of its log, named
// `name` in the scratch folder and set as VELMORA_CALCULATOR. Answers the
// log's path (not there yet), empty when the calculator could not be made.
QString Logging_Calculator(const QString &name);

} // namespace test

#pragma once
// Workstations saving while statements are built: the load under which a
// statement must read the books of one moment, each document whole in it or
// absent, and under which no clerk's save may wait for a statement.
//
// Each workstation is a thread with its own connection to the year, doing
// the test's action (one clerk's save, edit or delete, in its own retried
// transaction) again and again. Their actions are timed first with no
// statement building, then while the main thread builds every statement
// family in turn, each through its own call on a connection of its own, and
// checks what each build read. The figures (builds, documents checked, the
// save times with and without builds) are printed beside the test's name.

#include "platform/db.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace test {

// What one build's check looked at, and one sentence per fault found.
struct Statement_Check {
    qint64 documents = 0;
    QStringList faults;
};

struct Statement_Family {
    QString name;
    // Builds the statement on conn (the statement's own connection, used
    // by nothing else meanwhile) and checks what it holds.
    std::function<Statement_Check(db::Connection &conn)> build;
};

// One action of a workstation on its own connection, running its own
// transaction; `turn` counts the workstation's actions from 0. What it
// raises is kept as a fault of the load.
using Workstation_Action = std::function<void(db::Connection &conn, int workstation, int turn)>;

// Called by an action that first waits for something of the test's own (its
// turn among workstations the test runs one at a time): its time is counted
// from here.
void Action_Begins();

struct Statement_Load_Setup {
    db::ConnectionParams params; // the year's database, for every connection
    int workstations = 3;
    int quietActions = 30;     // each workstation's actions timed before any build
    int buildsPerFamily = 5;   // each family built this many times under the load
    int maxSeconds = 40;       // the builds under load stop then, however many are done
};

// Times of the workstations' actions, in milliseconds.
struct Action_Times {
    int count = 0;
    double median = 0, p90 = 0, max = 0;
};

struct Statement_Load_Result {
    int builds = 0;
    qint64 documentsChecked = 0;
    QMap<QString, int> buildsByFamily;
    QStringList faults;        // "family, build n: sentence"
    QStringList actionErrors;  // what the workstations' actions raised
    int actions = 0;           // of the workstations, in both phases
    Action_Times quiet, busy;  // without and with statements building

    // One line of figures, as printed.
    QString Figures() const;
};

// Runs the load: the quiet phase, then the builds under load; the
// workstations stop once the last build is checked. Prints Figures().
Statement_Load_Result Run_Statement_Load(const Statement_Load_Setup &setup, const Workstation_Action &action,
                                         const QVector<Statement_Family> &families);

// Reads rows to their end as a document's layout reads them: each row in
// turn, let go once looked at, and all again from the first (after
// restart) where they were made anew at a later moment (db::Rows_Replaced).
void Read_As_Laid_Out(db::Row_Stream &rows, const std::function<void(int row)> &each, const std::function<void()> &restart);
// The column of rows named name, in any case; -1 where there is none.
int Column_Of(const db::Row_Stream &rows, const QString &name);

// The rows of `sql` (a document's key, a debit and a credit per row,
// either amount may be empty) grouped by document: a fault for each
// document whose debits and credits differ by more than half a paisa.
// Answers the documents read.
Statement_Check Unbalanced_Documents(db::Connection &conn, const QString &sql);

} // namespace test

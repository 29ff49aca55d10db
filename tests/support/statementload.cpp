/*
 * Times clerks' actions on one thread per workstation, first alone and then beside statement
 * builds run on the calling thread, and folds both phases into one result. Run_Statement_Load
 * lends its connections and turn counters to one Workstations object per phase, so the second
 * phase goes on counting where the first ended. The threads add to shared lists of times and
 * errors under a mutex, and those lists are read only once finish has joined the threads. The
 * other functions serve a family's build: they read a row stream that may start over, find a
 * column, and compare debits with credits.
 */
#include "support/statementload.h"

#include <QElapsedTimer>
#include <QHash>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace test {

namespace {

// The clock of the action the thread is running.
thread_local QElapsedTimer *Action_Clock = nullptr;

} // namespace

// The pointer is the calling thread's own, so only that workstation's clock moves; on a thread
// that never ran an action it is null and nothing happens.
void Action_Begins()
{
    if (Action_Clock)
        Action_Clock->restart();
}

void Read_As_Laid_Out(db::Row_Stream &rows, const std::function<void(int row)> &each, const std::function<void()> &restart)
{
    for (int r = 0;; ++r) {
        try {
            if (!rows.fetch(r))
                return;
        } catch (const db::Rows_Replaced &) {
            restart();
            // The loop's ++r turns this into 0, so reading resumes at the first row.
            r = -1;
            continue;
        }
        // Outside the try: a Rows_Replaced raised by the callback itself goes to the caller and
        // does not restart the reading.
        each(r);
        rows.release(r);
    }
}

int Column_Of(const db::Row_Stream &rows, const QString &name)
{
    for (int c = 0; c < rows.fieldCount(); ++c)
        if (rows.fieldInfo(c).name.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

namespace {

Action_Times Times_Of(std::vector<double> ms)
{
    Action_Times t;
    t.count = int(ms.size());
    // No times leave all figures at 0 and keep the indexing below off an empty list.
    if (ms.empty())
        return t;
    std::sort(ms.begin(), ms.end());
    // The upper middle for an even count: of 4 times, index 2, the third shortest.
    t.median = ms[ms.size() / 2];
    // Of 90 times, 90 * 9 / 10 gives index 81, the 82nd shortest; a single time gives index 0.
    t.p90 = ms[std::min(ms.size() - 1, ms.size() * 9 / 10)];
    t.max = ms.back();
    return t;
}

QString Times_Text(const Action_Times &t)
{
    return QStringLiteral("%1 actions, median %2 ms, 9 in 10 within %3 ms, longest %4 ms")
        .arg(t.count)
        .arg(t.median, 0, 'f', 1)
        .arg(t.p90, 0, 'f', 1)
        .arg(t.max, 0, 'f', 1);
}

// The workstations of one phase: each runs until its own count is done or
// the phase is told to stop.
class Workstations {
public:
    // Keeps references only: the connections, the action and the counters must outlive this
    // object, and turns needs an element for each connection.
    Workstations(std::vector<std::unique_ptr<db::Connection>> &conns, const Workstation_Action &action, std::vector<int> &turns)
        : m_conns(conns), m_action(action), m_turns(turns)
    {
    }

    void start(int actionsEach)
    {
        for (size_t i = 0; i < m_conns.size(); ++i)
            m_threads.emplace_back([this, i, actionsEach] {
                // A negative count runs until m_stop is set.
                for (int n = 0; actionsEach < 0 || n < actionsEach; ++n) {
                    if (m_stop.load())
                        break;
                    QElapsedTimer clock;
                    clock.start();
                    Action_Clock = &clock;
                    try {
                        // The turn moves on before the action runs, so a failed action's number is
                        // not used again. Each thread touches only its own connection and counter,
                        // which is why no lock is held here.
                        m_action(*m_conns[i], int(i), m_turns[i]++);
                    } catch (const std::exception &e) {
                        std::lock_guard<std::mutex> lock(m_mutex);
                        m_errors << QStringLiteral("workstation %1: %2").arg(i).arg(QString::fromUtf8(e.what()));
                        // A failed action uses up one of actionsEach but adds no time.
                        continue;
                    }
                    // Read before the lock is taken, so waiting for another thread's entry does
                    // not count; 2,500,000 ns become 2.5 ms.
                    const double ms = clock.nsecsElapsed() / 1e6;
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_times.push_back(ms);
                }
            });
    }

    // Waits for every workstation's last action; stop: tells them first
    // to end after the action they are doing.
    void finish(bool stop = true)
    {
        if (stop)
            m_stop.store(true);
        for (std::thread &t : m_threads)
            t.join();
        // Leaves the destructor nothing to join a second time.
        m_threads.clear();
    }

    // Joins the threads when an exception skips finish; destroying a std::thread that is still
    // joinable would end the program.
    ~Workstations()
    {
        if (!m_threads.empty())
            finish();
    }

    // Takes no lock, so call it after finish.
    std::vector<double> times() const { return m_times; }
    QStringList errors() const { return m_errors; }

private:
    std::vector<std::unique_ptr<db::Connection>> &m_conns;
    const Workstation_Action &m_action;
    std::vector<int> &m_turns;
    std::vector<std::thread> m_threads;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<double> m_times;
    QStringList m_errors;
};

} // namespace

QString Statement_Load_Result::Figures() const
{
    QStringList families;
    for (auto it = buildsByFamily.cbegin(); it != buildsByFamily.cend(); ++it)
        families << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    return QStringLiteral("%1 builds (%2), %3 documents checked, %4 faults; saves without builds: %5; saves while statements "
                          "build: %6")
        .arg(builds)
        .arg(families.join(QStringLiteral(", ")))
        .arg(documentsChecked)
        .arg(faults.size())
        .arg(Times_Text(quiet), Times_Text(busy));
}

Statement_Load_Result Run_Statement_Load(const Statement_Load_Setup &setup, const Workstation_Action &action,
                                         const QVector<Statement_Family> &families)
{
    Statement_Load_Result result;
    std::vector<std::unique_ptr<db::Connection>> conns;
    for (int i = 0; i < setup.workstations; ++i) {
        conns.push_back(std::make_unique<db::Connection>());
        conns.back()->open(setup.params);
    }
    // Shared by both phases: after 30 quiet actions a workstation's first busy turn is 30.
    std::vector<int> turns(size_t(setup.workstations), 0);

    {
        Workstations quiet(conns, action, turns);
        quiet.start(setup.quietActions);
        quiet.finish(false);
        result.quiet = Times_Of(quiet.times());
        result.actionErrors << quiet.errors();
    }

    db::Connection statement;
    statement.open(setup.params);
    Workstations busy(conns, action, turns);
    busy.start(-1);
    QElapsedTimer clock;
    clock.start();
    // The time is looked at between rounds only, so a round once begun builds every family.
    for (int round = 0; round < setup.buildsPerFamily && clock.elapsed() < setup.maxSeconds * 1000; ++round) {
        for (const Statement_Family &family : families) {
            Statement_Check check;
            try {
                check = family.build(statement);
            } catch (const std::exception &e) {
                // A build that raises still counts as a build, with 0 documents checked.
                check.faults << QStringLiteral("the build failed: ") + QString::fromUtf8(e.what());
            }
            ++result.builds;
            ++result.buildsByFamily[family.name];
            result.documentsChecked += check.documents;
            for (const QString &fault : check.faults)
                result.faults << QStringLiteral("%1, build %2: %3").arg(family.name).arg(round + 1).arg(fault);
        }
    }
    busy.finish();
    result.busy = Times_Of(busy.times());
    result.actionErrors << busy.errors();
    // The counts hold only actions that ended well; the errors add the rest, so 90 quiet, 200 busy
    // and 2 errors make 292.
    result.actions = result.quiet.count + result.busy.count + int(result.actionErrors.size());
    std::printf("[ statement load ] %d workstations: %s\n", setup.workstations, qPrintable(result.Figures()));
    std::fflush(stdout);
    return result;
}

Statement_Check Unbalanced_Documents(db::Connection &conn, const QString &sql)
{
    struct Sides {
        double debit = 0, credit = 0;
    };
    QHash<QString, Sides> documents;
    // The hash has no order of its own; this list keeps the faults in the order the documents were
    // first read.
    QStringList order;
    db::Recordset rs = conn.execute(sql);
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const QString key = db::Recordset::toText(rs.value(0));
        auto it = documents.find(key);
        if (it == documents.end()) {
            it = documents.insert(key, Sides());
            order << key;
        }
        it->debit += rs.value(1).toDouble();
        it->credit += rs.value(2).toDouble();
    }
    Statement_Check check;
    // No rows give 0 documents and no faults, so only this count tells an empty result from a
    // balanced one.
    check.documents = documents.size();
    for (const QString &key : order) {
        const Sides s = documents.value(key);
        // The margin absorbs rounding in sums of doubles: 0.1 + 0.2 against 0.3 passes, 100.00
        // against 99.99 is a fault.
        if (std::fabs(s.debit - s.credit) > 0.005)
            check.faults << QStringLiteral("%1 has debits %2 and credits %3").arg(key).arg(s.debit, 0, 'f', 2).arg(s.credit, 0, 'f', 2);
    }
    return check;
}

} // namespace test

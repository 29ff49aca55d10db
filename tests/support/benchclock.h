#pragma once
// What the benchmarks print: a wait in seconds beside the time of one plain
// aggregate over the same postings measured in the same run, so that a
// figure reads as a ratio on any machine and under any load.

#include "platform/db.h"
#include "platform/report/report.h"

#include <QElapsedTimer>
#include <QList>
#include <QPair>
#include <QString>
#include <QThread>

#include <cstdio>
#include <memory>

namespace test {

template <typename Work>
double Seconds(Work work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e9;
}

// The sum per ledger of every posting of a year: each voucher line and each
// bill's party amount, read and grouped by the server.
inline QString Plain_Aggregate_Sql(const QString &yearDb)
{
    const QString y = QLatin1Char('`') + yearDb + QLatin1Char('`');
    return QStringLiteral("SELECT ledger, SUM(moved) FROM (SELECT code AS ledger, IF(crdb = 'C', -amount, amount) AS moved FROM %1.mast_trm "
                          "UNION ALL SELECT PartyAuto, NetAmount FROM %1.Inv_Mast UNION ALL SELECT PartyAuto, -NetAmount FROM %1.Pur_Mast) p "
                          "GROUP BY ledger")
        .arg(y);
}

// What a user waits for once the rows of a document are built: the
// document's own read (where it reads its stored command) and its first page
// laid out, through the pagination the viewer shows it with. pages, when
// given, receives the number of pages of the whole document, and whole the
// time from the read to its last page laid out.
inline double First_Page_Seconds(report::Report &rep, int *pages = nullptr, double *whole = nullptr)
{
    std::unique_ptr<report::Pagination> layout;
    const double first = Seconds([&] {
        layout = std::make_unique<report::Pagination>(rep);
        layout->layOutTo(1);
    });
    if (pages || whole) {
        const double rest = Seconds([&] { layout->layOutAll(); });
        if (pages)
            *pages = layout->pagesFinished();
        if (whole)
            *whole = first + rest;
    }
    return first;
}

// The best of three runs of the aggregate: its figure should not carry a
// moment's noise into every ratio.
inline double Aggregate_Seconds(db::Connection &conn, const QString &sql)
{
    double best = 0;
    for (int i = 0; i < 3; ++i) {
        const double s = Seconds([&] { conn.execute(sql); });
        if (i == 0 || s < best)
            best = s;
    }
    return best;
}

// Waits (a minute at the most) until the server has written out the pages
// a generation or an earlier build left changed, so that no figure carries
// that work: until fewer than 2,000 wait, or their count has not fallen for
// three seconds (the server writes no more of them while it is idle).
// Answers the seconds waited.
inline double Settle_Server(db::Connection &conn)
{
    return Seconds([&] {
        QElapsedTimer waited, still;
        waited.start();
        still.start();
        qint64 least = -1;
        while (waited.elapsed() < 60000 && still.elapsed() < 3000) {
            db::Recordset rs = conn.execute(QStringLiteral("show global status like 'Innodb_buffer_pool_pages_dirty'"));
            const qint64 dirty = rs.isEmpty() ? 0 : rs.value(1).toLongLong();
            if (dirty < 2000)
                break;
            if (least < 0 || dirty < least) {
                least = dirty;
                still.restart();
            }
            QThread::msleep(500);
        }
    });
}

// "name: 2.31 s = 4.2 x the plain aggregate (target ...)".
inline void Print_Wait(const char *name, double seconds, double aggregate, const char *target = nullptr)
{
    std::printf("%s: %.2f s = %.1f x the plain aggregate", name, seconds, aggregate > 0 ? seconds / aggregate : 0.0);
    if (target)
        std::printf(" (target %s)", target);
    std::printf("\n");
    std::fflush(stdout);
}

} // namespace test

namespace test {

// Each report's wait at each year size of one run, printed at the end as
// its growth from the smallest year to the largest beside the growth of
// `ledger reg`/`ledger bal` over the same years.
class Growth
{
public:
    // Notes a figure of the year of `documents` documents.
    void note(const QString &name, int documents, double seconds)
    {
        for (Entry &e : entries_)
            if (e.name == name) {
                e.figures << qMakePair(documents, seconds);
                return;
            }
        entries_.push_back({name, {qMakePair(documents, seconds)}});
    }

    // "growth of <name> from 100000 to 400000 documents: 1.20 s -> 5.10 s = 4.25 x (target at most 4.5 x)"
    // for every name with a figure at two sizes or more.
    void print(const char *target) const
    {
        for (const Entry &e : entries_) {
            if (e.figures.size() < 2)
                continue;
            const auto &small = e.figures.front();
            const auto &large = e.figures.back();
            std::printf("growth of %s from %d to %d documents: %.2f s -> %.2f s = %.2f x", qPrintable(e.name), small.first,
                        large.first, small.second, large.second, small.second > 0 ? large.second / small.second : 0.0);
            if (target)
                std::printf(" (target %s)", target);
            std::printf("\n");
        }
        std::fflush(stdout);
    }

private:
    struct Entry {
        QString name;
        QList<QPair<int, double>> figures;
    };
    QList<Entry> entries_;
};

} // namespace test

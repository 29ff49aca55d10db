// Prints how long the lookup's filter-as-you-type and sort take on 20,000
// rows: per keystroke, the search, the filter rebuild and the grid re-bind.
// Not a pass/fail test; run it offscreen (QT_QPA_PLATFORM=offscreen).

#include "lookup/lookupsearch.h"
#include "platform/datagrid.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

// Fills an array with generated rows, binds it to a shown grid and times a plain text pass, then a
// filter sequence for each prefix of a typed text, then four sorts. The plain pass runs first
// because the later figures are also printed as multiples of it. The sorts work on one array in
// turn, so each starts from the order the one before it left. Events are processed inside the
// timed stretches, so repainting counts in the filter and sort times.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int rows = 20000;
    XArray full;
    full.redim(rows, 4);
    const char *words[] = {"Slab", "Cabin", "Beam", "Post", "Plank", "Teak", "Sal", "Log"};
    for (int i = 0; i < rows; ++i) {
        full.setValue(i, 0, i + 1);
        // 7919 shares no factor with 20,000, so the codes are distinct yet out of order: row 1
        // gets C07919 and row 3 gets C03757.
        full.setValue(i, 1, QString("C%1").arg((i * 7919) % rows, 5, 10, QChar('0')));
        // The word pair repeats after 64 rows: row 16 becomes "Slab Beam 16", which the whole
        // typed text finds, row 80 "Slab Beam 80", which it does not.
        full.setValue(i, 2, QString("%1 %2 %3").arg(words[i % 8]).arg(words[(i / 8) % 8]).arg(i));
        full.setValue(i, 3, double((i * 31) % 100000) / 10.0);
    }
    DataGrid grid;
    for (int c = 0; c < 4; ++c)
        grid.addColumn(QString("Col%1").arg(c));
    grid.setArray(&full);
    grid.resize(800, 500);
    grid.show();
    // Lets the grid's first showing finish before a timer starts.
    app.processEvents();

    const QString typed = "slab beam 1";
    // The reference: one plain pass over the column for the whole text, the
    // least a search of the rows can do (the best of three).
    double plain = 0;
    int found = 0;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer once;
        once.start();
        found = 0;
        for (int row = 0; row < rows; ++row)
            found += full.value(row, 2).toString().contains(typed, Qt::CaseInsensitive) ? 1 : 0;
        const double ms = double(once.nsecsElapsed()) / 1e6;
        // The first round sets the value outright; the starting 0 would otherwise win the minimum.
        plain = i == 0 ? ms : std::min(plain, ms);
    }
    std::printf("plain pass over the %d rows' text: %.2f ms (%d rows hold the whole text)\n", rows, plain, found);
    XArray filter;
    QElapsedTimer timer;
    timer.start();
    for (int k = 1; k <= typed.size(); ++k) {
        const QString sought = typed.left(k);
        auto passes = [&](const QVariant &v) { return Cell_Matches(v, sought, Match_Rule::Contains); };
        // The row found is not used; the call is here for its share of the time.
        Find_Row(full, 2, "MAIN", 0, passes);
        Build_Filter(full, 2, passes, filter);
        grid.setArray(&filter);
        // An empty filter has no row 0 to move to.
        if (filter.rowCount() > 0)
            grid.setCurrentCell(0, 2);
        app.processEvents();
    }
    const double perKey = double(timer.nsecsElapsed()) / 1e6 / typed.size();
    std::printf("filter as you type, %d rows: %.2f ms per keystroke = %.1f x the plain pass (no target set; %d rows left)\n", rows,
                perKey, plain > 0 ? perKey / plain : 0.0, filter.rowCount());

    grid.setArray(&full);
    const struct {
        int column, kind;
        const char *what;
    } sorts[] = {{1, 9, "text"}, {3, 11, "number"}, {2, 9, "name"}};
    for (const auto &s : sorts) {
        timer.restart();
        full.sortRows(s.column, 0, s.kind);
        grid.refresh();
        app.processEvents();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        std::printf("ascending sort on a %s column, %d rows: %.2f ms = %.1f x the plain pass (no target set)\n", s.what, rows, ms,
                    plain > 0 ? ms / plain : 0.0);
    }
    timer.restart();
    full.sortRows(3, 1, 5);
    grid.refresh();
    app.processEvents();
    const double descending = double(timer.nsecsElapsed()) / 1e6;
    std::printf("descending number sort, %d rows: %.2f ms = %.1f x the plain pass (no target set)\n", rows, descending,
                plain > 0 ? descending / plain : 0.0);
    return 0;
}

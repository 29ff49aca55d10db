#pragma once
// What a user waits for on the screen when a report is viewed: the real
// preview window (RepForm with its Report_Viewer, offscreen), opened by the
// requester's own View path, timed from View until its first page is
// painted (the viewer's own paint, as the window's event loop gets to it),
// the longest stall of the window's event loop
// until the whole report is laid out, the page turns once it is, and the
// program's peak memory to its last page. The benchmarks print the figures
// of their reports as one table.

#include <QString>
#include <QVector>

#include <functional>

namespace test {

struct Screen_Turn {
    QString name;    // "Next at page 1", "Last at page 1"...
    double seconds;  // the button pressed to the page painted (the viewer grabbed)
};

struct Screen_Figures {
    double firstPainted = -1; // View to the viewer's first paint of page 1; -1: never
    double longestStall = 0;  // the window's event loop, View to the whole layout
    double laidOut = -1;      // View to the whole report laid out
    double lastPainted = -1;  // View to its last page painted
    QVector<Screen_Turn> turns;
    int pages = 0;
    double peakMb = 0;        // the program's peak (VmHWM) from View to the last page
    QString failure;          // what went wrong, in the program's own words

    // The slowest turn; nullptr when none was made.
    const Screen_Turn *slowestTurn() const;
};

// Presses View: `view` does what the requester's View does (its build, the
// request, the values it presets, then RepForm::Show_Report) and returns
// when the preview is closed. The preview is found as the active modal
// window and driven by its own buttons: once the whole report is laid out,
// Next and Previous at the first page, Last; Previous and Next at the
// middle page (reached by Next without painting); Previous, Next and First
// at the last page; then Exit. Gives up after `limitSeconds`.
Screen_Figures Time_On_Screen(const std::function<void()> &view, double limitSeconds = 1800);

// The program's peak resident memory in MB (VmHWM) since the last
// Reset_Peak_Memory().
double Peak_Memory_MB();
void Reset_Peak_Memory();

// The figures of a run's reports as one table, each beside its target.
class Screen_Table {
public:
    // memoryReport names the report whose peak memory has a target (at the
    // largest year).
    explicit Screen_Table(const QString &memoryReport) : m_memoryReport(memoryReport) {}

    // `reference` is the time of `ledger reg` (or bal) of the same rows.
    void add(const QString &report, int documents, const Screen_Figures &figures, double reference);
    // Prints the table with the targets in its heading; a figure over its
    // target is marked "!".
    void print() const;
    // One row at once, as a run goes (a long run shows where it stands).
    void printRow(int index) const;
    int size() const { return m_rows.size(); }

private:
    struct Row {
        QString report;
        int documents;
        Screen_Figures figures;
        double reference;
    };
    QString m_memoryReport;
    QVector<Row> m_rows;
};

} // namespace test

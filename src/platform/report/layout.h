#pragma once
// How a document's rows are laid out into sections and pages: the runner
// reads, selects and groups the rows and builds each section's block of
// texts; the pager places the blocks on pages under their page headers.

#include "platform/decimalround.h"
#include "platform/report/report.h"

#include <QHash>
#include <QPair>
#include <QVector>

#include <exception>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace report {

struct Block {
    double height = 0;
    QVector<PageItem> items; // y relative to the block's top
    bool pageFooter = false;
};

class Runner;

// Places blocks on pages; page headers and footers come from the top report.
class Pager {
public:
    Layout layout;
    Runner *top = nullptr;
    double top_ = 0, bottom = 0, footerHeight = 0, y = 0, left = 0;
    bool pageHasBody = false;
    QVector<QPair<int, int>> totalPageItems; // page, item
    // The subreports laying out their rows now, innermost last, each with
    // where it stands across: a page begun in their midst is headed by what
    // they continue as well.
    QVector<QPair<Runner *, double>> inner;

    void append(PageItem it)
    {
        if (it.object.startsWith(QLatin1Char('\x01')))
            totalPageItems.append({layout.pages.size() - 1, layout.pages.last().items.size()});
        layout.pages.last().items.append(std::move(it));
    }
    void startPage();
    void finishPage();
    // A new page for a block that did not fit: begun, and headed by what it
    // continues.
    void turnPage();
    // How tall what a page begun now continues stands under its page headers.
    double continuedHeight();
    // The block's texts move onto the page.
    void place(Block &&b, double xOffset);
    int pageNumber() const { return layout.pages.size(); }
    // Every page but the one being filled is finished.
    int pagesFinished() const { return std::max<int>(layout.pages.size() - 1, 0); }
};

// A subreport's first table by the text of its link field: each value's
// rows in their order, worked out once for all the rows of the parent (rows
// read as they come: for the first `indexed`, those read so far). The rows
// serve the parent's whole layout: read for its first row.
struct Link_Index {
    std::shared_ptr<const Rows> rows;
    int column = -1;
    int indexed = 0;
    bool lookedAhead = false; // the last row read begins a value not asked for yet
    QHash<QString, QVector<int>> rowsOf;
};

class Runner : public Context {
public:
    Runner(Report &rep, Pager &pager, double xOffset) : m_rep(rep), m_def(rep.definition()), m_pager(pager), m_x(xOffset) {}

    // A subreport's runner gets the link value and field; index, when given,
    // keeps its first table's rows by link value from one parent row to the next.
    // parentBeforeSequel: the parent row came before the sequel of the
    // parent's rows read as they come, so that the value's rows, read as
    // they come, lie before the sequel of the subreport's rows too.
    void prepare(const Value *linkValue, const QString &linkField, Link_Index *index = nullptr, bool parentBeforeSequel = false);
    // The rows are laid out one at a time, so that a preview can stop after
    // any page: begin() lays out the report header, step() the next row with
    // the group footers and headers before it (false once no row is left),
    // end() the last group footers and the report footer.
    void begin();
    bool step();
    void end();
    // The rows read so far are laid out or waiting, and those that follow
    // are not ready to be read (rows read ahead, as another read on the
    // same connection reads them, are laid out first).
    bool waiting() const { return m_stream && m_streamRow >= m_stream->rowsRead() && m_stream->waiting(); }
    // Whether begin(), or the next step(), reads no row that is still being
    // made: what they lay out stands among the rows read so far (with the
    // rest of its outermost group, where a summary of a group may read it;
    // with every row, where a summary of the whole report may). Rows sent
    // already are read on meanwhile; a sequel still being made is not waited for.
    bool readyToBegin();
    bool readyToStep();
    void run()
    {
        begin();
        while (step()) {
        }
        end();
    }
    Block section(const SectionDef &s);
    QVector<const SectionDef *> sections(SectionKind kind, int group = 0) const;
    // The continued headers of the report and of the groups open, at the
    // top of a page begun in their midst.
    QVector<Block> continuedHeaders();
    double pageFooterHeight() const;

    // Context
    Value field(const QString &table, const QString &field) override;
    Value formula(const QString &name) override;
    Value field(const Node &node) override;
    Value formula(const Node &node) override;
    Value runningTotal(const QString &name) override;
    Value summary(const QString &kind, const NodePtr &expr, const NodePtr &group) override;
    Value unitSummary(const NodePtr &quantity, const NodePtr &unit, const NodePtr &group) override;
    Value special(const QString &name) override;

private:
    // The rows (in their order) a summary of the group, or of the report
    // where null, adds up.
    std::pair<int, int> summaryRange(const NodePtr &group);
    static QString Group_Key(const NodePtr &n)
    {
        if (!n)
            return QString();
        if (n->kind == Node::Field)
            return n->a + QLatin1Char('.') + n->b;
        if (n->kind == Node::FormulaRef)
            return QLatin1Char('@') + n->a;
        return QString();
    }
    Value cell(int table, int row, int col) const;
    int linkedRow(int table);
    void orderRows(QVector<int> picked);
    QVector<int> changesAtRun();
    int groupEnd(int level, int start);
    // wait: false stops where the rows that follow are still being made
    // (Row_Stream::waiting), as where they end.
    bool reach(int p, bool wait = true);
    // Whether the rows from position p to the end of its outermost group
    // are read, reading on without waiting for rows still being made.
    bool groupReadFrom(int p);
    void letGo(int p);
    // m_order and m_change by position; the positions before m_orderBase
    // are let go with their rows.
    int orderAt(int p) const { return m_order[p - m_orderBase]; }
    int changeAt(int p) const { return m_change[p - m_orderBase]; }
    int ordered() const { return m_orderBase + int(m_order.size()); }
    bool sumsWholeReport(bool grandTotalsAdded) const;
    // A summary over the whole report of what each row alone gives (a
    // grand total), added up as the layout goes: at each outermost group's
    // start the rows before it are added, so that the summary then reads
    // only the rows from there on, which are still held, and needs neither
    // every row kept nor a pass over them all at once. The rows are added
    // in their order, as the summary adds them, so the figure is the same.
    struct Report_Sum {
        NodePtr expr; // what each row gives
        NodePtr unit; // SumPerUnit's unit; null for the other kinds
        QString kind;
        Decimal_Sum sum; // the figures as printed, added exactly
        double best = 0;
        int count = 0;
        std::map<QString, Decimal_Sum> perUnit;
        int upTo = 0; // the positions before this are added
        std::exception_ptr failure;
    };
    // Finds the grand totals; answers whether each of them (or none was
    // found) is added up as the layout goes, rather than read over every row
    // where it is asked for.
    bool findReportSums();
    void addToReportSums(int upTo);
    void addTo(Report_Sum &s, int from, int to);
    // The rows of a summary added up: a grand total goes on from the rows
    // added so far as the layout went, any other from the range's start.
    Report_Sum addedUp(const QString &kind, const NodePtr &expr, const NodePtr &unit, const NodePtr &group, int start, int end);
    std::vector<Report_Sum> m_reportSums;
    Value evaluateFormula(const NodePtr &tree, const QString &name);
    QString format(const ObjectDef &o, const Value &v) const;
    // What an object prints at the row laid out now; `object` gets the mark
    // of a page count, written once the document ends, where it is one.
    QString objectText(const ObjectDef &o, QString &object);
    // Places the columns of the document's tables of lines (ReportDef::
    // columnSets) by what they print over every row.
    void sizeColumns();
    // The least room between two texts side by side.
    double m_textGap = 2;
    // The last line is held with the report's footer (ReportDef::footerWithLastLine).
    bool m_footerHeld = false;
    void emitSections(SectionKind kind, int group = 0);
    void emitBlock(Block &&b, bool heading = false);
    // What a page begun at a block continues: the groups open, the row and
    // the running totals as the block was laid out.
    struct Snapshot {
        int openLevels = 0;
        bool inDetail = false;
        int pos = -1, row = -1;
        QVector<Decimal_Sum> running, broughtForward;
    };
    Snapshot snapshot() const;
    void restore(const Snapshot &at);
    // The blocks of a group's start are held until what must stand with
    // them is laid out: a heading with its first line, a group kept whole
    // (GroupDef::keepTogether) with its footer. They then go on the page
    // they fit on together, a new one where the rest of this one cannot
    // hold them and a new one can.
    void holdFrom(int change);
    void hold(Block &&b, bool heading, double x);
    void releaseHeld(bool keepTogether);
    double pageRoom();
    void layoutSubreports(const SectionDef &s);

    Report &m_rep;
    // A copy: a requester may change the instance while a preview lays out.
    // Its sized columns are placed on it as the layout begins (sizeColumns).
    ReportDef m_def;
    Pager &m_pager;
    double m_x = 0;

    std::vector<std::shared_ptr<const Rows>> m_rows;
    QHash<QString, int> m_tableIndex;                  // lower-case name
    QVector<QHash<QString, int>> m_columns;            // per table, lower-case field
    QVector<QHash<QString, int>> m_linkIndex;          // per table: link value -> row
    QVector<int> m_parentColumn;                       // per table: column in table 1
    QHash<QString, NodePtr> m_formulas;                // lower-case name
    // Where each field and formula reference node leads, found at its first
    // evaluation. Every node evaluated here lives as long as the runner.
    struct Field_Slot { int table, column; };
    std::unordered_map<const Node *, Field_Slot> m_fieldSlots;
    std::unordered_map<const Node *, NodePtr> m_formulaSlots;
    QHash<const SubreportDef *, NodePtr> m_subreportLinks; // each subreport's parent reference, parsed once
    QHash<const SubreportDef *, Link_Index> m_subreportIndexes;
    QHash<const SectionDef *, QPair<NodePtr, NodePtr>> m_sectionRules; // suppressIf, newPageBefore
    // What a field or formula object prints: its table and field, or the
    // formula's name, in lower case; a field object's place once found.
    // A field of kept quantities prints each with its own decimals
    // (quantity.h); a right-aligned field printing its numbers as they
    // stand prints them all with the most decimals any row of its column
    // has: columnDecimals, -1 until the column is read. A formula of kept
    // quantities prints their total with the most decimals of the field it
    // names (b, ObjectDef::decimalsOf): those of the lines it sums.
    struct Object_Source { QString a, b; int table = -1, column = -1, columnDecimals = -1; };
    int columnDecimals(int table, int column) const;
    QHash<const ObjectDef *, Object_Source> m_objectSources;
    QHash<QString, int> m_formulaDepth;
    NodePtr m_selection;
    QVector<NodePtr> m_groups;
    QVector<QString> m_groupKeys;
    struct Running { NodePtr expr; bool count; int reset; Decimal_Sum value; };
    QHash<QString, Running> m_running;
    QVector<Running *> m_runningInOrder; // the totals as each row adds to them (the hash's own order)
    QVector<int> m_order;                              // selected rows, in group order
    // Per position in m_order: the first group level whose key changes
    // there (the number of levels: none); position 0 starts every group.
    QVector<int> m_change;
    // The group keys read the row alone (no page number, running total or
    // summary), so those worked out for the order serve the run as well.
    bool m_keysFromRows = true;
    // Per group level: [start, end) in m_order; an end of -1 is looked for
    // when a summary first needs it.
    QVector<QPair<int, int>> m_range;
    int m_next = 0;                                    // the position step() lays out next
    std::map<std::tuple<const Node *, int, int, QString>, Value> m_summaryCache;
    // The report's header is out, and this many group levels are open
    // (their header printed, their footer not yet done): what a new page
    // continues.
    bool m_reportOpen = false;
    int m_openLevels = 0;
    // The running totals before the detail row being laid out added to them.
    QVector<Decimal_Sum> m_broughtForward;
    bool m_inDetail = false;
    int m_pos = -1;                                    // index in m_order
    int m_row = -1;                                    // row of table 1
    int m_depth = 0;
    // A first table read as the layout reaches it (TableDef::inGroupOrder):
    // its rows join m_order in the order they come, the groups change where
    // their keys do, and the rows before the outermost group under way are
    // let go unless something sums over the whole report.
    db::Row_Stream *m_stream = nullptr;
    int m_streamRow = 0; // the stream's next row to look at
    int m_orderBase = 0;
    bool m_release = false;
    // How far a summary may read past the row being laid out: not at all,
    // to the end of its group, or to the end of the report.
    enum class Reads_Ahead { Nothing, Group, Report };
    Reads_Ahead readsAhead() const;
    Reads_Ahead m_readsAhead = Reads_Ahead::Nothing;
    int m_groupStartAhead = 0; // a position known to begin an outermost group (0: none found yet)
    int m_groupLooked = 0;     // the positions before this were looked at for it
    std::vector<Value> m_lastKeys, m_keys;
    struct Held {
        Block block;
        Snapshot at;
        double x = 0;
    };
    // A subreport's runner: its parent holds its first blocks with its own
    // headings while it holds any.
    Runner *m_parentHold = nullptr;
    bool m_continuing = false; // on the pager's list of subreports under way
    QVector<Held> m_held;
    double m_heldHeight = 0;
    bool m_holding = false;
    int m_keepLevel = -1; // the group level (from 0) held whole; -1: a heading with its first line
};

} // namespace report

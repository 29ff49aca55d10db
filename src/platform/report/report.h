#pragma once
// Report documents and their instances. A document (ReportDef) is plain data:
// page, tables, named formulas, groups, sections of text, field and formula
// objects, running totals and subreports. An instance (Report) carries what a
// requester sets on it at run time and lays the bands out into pages of
// positioned texts, which the preview, the printer and the tests all use.

#include "platform/db.h"
#include "platform/report/formula.h"

#include <QFont>
#include <QHash>
#include <QPageSize>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QVector>

#include <functional>
#include <map>
#include <memory>

class QPainter;
class QPrinter;

namespace report {

enum class SectionKind { ReportHeader, PageHeader, GroupHeader, Detail, GroupFooter, PageFooter, ReportFooter };

struct ObjectDef {
    enum Kind { Text, Field, Formula, Special, Subreport };
    Kind kind = Text;
    QString name;     // objects are addressed by name (suppress, set text)
    QString source;   // Text: the text; Field: "table.field"; Formula: its name;
                      // Special: "PageNumber", "ReportTitle", "TotalPageCount",
                      // "PageOfPages" ("Page n of m" on a document of more
                      // than one page), "ContinuedOnNext" ("Continued on
                      // page n+1" on every page but the last)...; Subreport: its name
    double x = 0, width = 100; // points from the left margin / section top
    double y = 0, height = 12;
    int fontSize = 9;
    bool bold = false;
    Qt::Alignment align = Qt::AlignLeft;
    int decimals = -1;       // numbers: -1 prints the plain value
    bool thousands = false;  // numbers: group digits by three
    // Numbers: a quantity as kept (quantity.h), with its own decimals and
    // at least `decimals`.
    bool keptQuantity = false;
    // A formula of kept quantities (their total): the "table.field" whose
    // rows' decimals it prints with, as the field's lines print them.
    QString decimalsOf;
    bool blankZero = false;  // numbers: a zero prints nothing
    QString dateFormat = QStringLiteral("dd/MM/yyyy");
    bool suppress = false;
    // A text wider than the object breaks at blanks into lines of its width,
    // one under the other; the section grows by the added lines and what
    // lies below the object in it moves down with them.
    bool canGrow = false;
    // A document's number (a bill's "JDH/TMB/A/26", a voucher's "UA004", a
    // cheque's): read whole on one line at its size whatever its letters,
    // never broken at its separators nor drawn smaller. A column of them
    // says so (ColumnDef::Kind::Number); the text is never asked.
    bool number = false;
};

struct SectionDef {
    QString name;
    SectionKind kind = SectionKind::Detail;
    int group = 0;        // group headers and footers: 1 = outermost
    double height = 14;   // points
    bool suppress = false;
    QVector<ObjectDef> objects;
    // Formulas read at the row the section prints for: the section is left
    // out where suppressIf is true, and starts a new page where
    // newPageBefore is true (a page holding nothing yet stays as it is).
    QString suppressIf = {};
    QString newPageBefore = {};
    // A report or group header that prints only at the top of each later
    // page its report or group goes on over, under the page headers: what
    // the page continues (the document's number and the column headings, the
    // account and its balance brought forward). Running totals read there as
    // they stood before the row that begins the page.
    bool continued = false;
};

// An object placed x, y points into its section, as tall as its font needs.
ObjectDef Place_Object(ObjectDef::Kind kind, const QString &name, const QString &source, double x, double y, double width,
                       int fontSize, Qt::Alignment align, bool bold);
// The object, holding a document's number (ObjectDef::number).
ObjectDef Whole_Number(ObjectDef o);
// A section of the given kind and height holding objects (group 0 outside groups).
SectionDef Make_Section(const QString &name, SectionKind kind, int group, double height, QVector<ObjectDef> objects);

struct GroupDef {
    QString name;      // a group area is addressed by name
    QString condition; // a field "{table.field}" or any formula text
    // A group that fits on a page begins a new one where the rest of the
    // page cannot hold it whole (a voucher slip); a longer one goes on over
    // pages. Every group's headings stay with its first line whatever this says.
    bool keepTogether = false;
};

struct TableDef {
    QString name;          // the alias formulas use
    QString sql;           // stored command; empty: bound at run time
    QString connection;    // which connection the stored command runs on
    QString linkField;     // tables after the first: own field matched to...
    QString parentField;   // ...this field of table 1 ("" = first row only)
    // The stored command sends its rows in the order of the document's
    // groups, each group's rows together: the layout takes them in that
    // order as they come from the server, a page's worth at a time, and
    // keeps only those of the groups it is laying out (see Pagination).
    bool inGroupOrder = false;
};

struct FormulaDef {
    QString name;
    QString text;
};

struct RunningTotalDef {
    QString name;
    QString expression;
    QString kind = QStringLiteral("sum"); // "sum" or "count"
    int resetGroup = 0;                   // 0 = never reset
};

// A table of lines whose columns stand side by side across the page, each
// as wide as what it prints on this document: its caption, every line's
// text and its totals at their own sizes, never narrower than `least` nor
// (a column of words, which wrap) wider than `most`; the column that fills
// takes what the others leave. Columns stand `gap` points apart (0: the
// width of two digits at the body size, so that no two figures read as
// one), and a column that prints nothing takes no room at all; the filling
// column takes what is left however little, so that no column passes the
// room's right edge. Its objects
// are named; the first gives the column's box as designed. An object as
// wide as that box is measured and takes the column's new box; one that
// begins left of it (a total reaching into the room beside it) keeps its
// left edge and ends where the column ends; one within a filling column
// (a second line under the goods) keeps its place from the column's left
// edge, and ends where the column ends where it did so as designed.
//
// What a column holds decides how it is sized. Figures and numbers are as
// wide as the widest they print, and a number is kept whole on its line at
// its size (ObjectDef::number). Words (names, narrations) wrap between
// them, as wide as they print up to `most`, never narrower than their
// longest word where the room allows. A caption (a text object) is measured
// by its longest word, as it wraps only between words.
struct ColumnDef {
    enum class Kind { Figure, Number, Words };
    QStringList objects;
    double least = 0, most = 0; // most 0: no limit
    bool fill = false;
    Kind kind = Kind::Figure;
};
struct ColumnsDef {
    double left = 0, right = 0; // the room, from the margin
    double gap = 0;
    QVector<ColumnDef> columns;
    // Its captions wrap between words: each column is as wide as its
    // caption's longest word at least, not its whole caption.
    bool captionsWrap = false;
    // What stands apart from its lines reaches into the room free beside
    // it rather than widening its column where the words would pay for it.
    // Its totals (a group's or the report's, on lines of their own) are
    // sized into their columns only where the room left then still gives
    // the filling column its least; else the columns are as wide as their
    // lines print, and a total wider than its column reaches into the room
    // free beside it on its line, or takes the line under it. A total
    // whose left neighbour prints nothing on the totals' lines counts that
    // room as its own. A caption aligned right reaches over what the
    // caption to its left leaves free before it wraps. The document's
    // figures are never drawn smaller.
    bool reachBeside = false;
};

struct ReportDef;
struct SubreportDef;

struct ReportDef {
    QString name;
    QPageSize::PageSizeId pageSize = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double margin = 28; // points on every side
    QString title;
    QVector<TableDef> tables;
    QVector<FormulaDef> formulas; // 1-based for requesters
    QVector<GroupDef> groups;     // outermost first
    QVector<RunningTotalDef> runningTotals;
    QString selection;
    QVector<SectionDef> sections;
    QVector<std::shared_ptr<SubreportDef>> subreports;
    // Tables of lines sized by what this document prints, as its layout
    // begins. A document with them keeps the room of their gap between any
    // two texts side by side (else two points).
    QVector<ColumnsDef> columnSets;
    // The least room between two texts side by side as the layout fits
    // them, where no sized columns give it (0: two points).
    double textGap = 0;
    // The last line stands on the page of the report's footer (its totals
    // and what follows them): a footer never begins a page without a line
    // above it.
    bool footerWithLastLine = false;
};

// The page of def in points, as oriented.
QSizeF Page_Points(const ReportDef &def);

struct SubreportDef {
    ReportDef report;
    QString linkParent; // parent reference text, e.g. "{Party.Code}"
    QString linkField;  // "table.field" of the subreport's table 1
};

// One positioned text on a page, in points from the page's top left corner.
struct PageItem {
    QString text;
    QRectF rect;
    int fontSize = 9;
    bool bold = false;
    Qt::Alignment align = Qt::AlignLeft;
    QString object; // name of the object that produced it
    // A document's number (ObjectDef::number), while the section is fitted.
    bool number = false;
    // Words whose first line gave room to a number beside it, while the
    // section is fitted: the box their later lines keep (null: the item's own).
    QRectF laterLines;
};

} // namespace report

// Pages of thousands of texts grow by moving their texts, not copying them.
Q_DECLARE_TYPEINFO(report::PageItem, Q_RELOCATABLE_TYPE);

namespace report {

struct Page {
    QVector<PageItem> items;
    // The texts of the page whose object has this name, in order.
    QStringList texts(const QString &object) const;
    bool contains(const QString &text) const;
};

} // namespace report

Q_DECLARE_TYPEINFO(report::Page, Q_RELOCATABLE_TYPE);

namespace report {

struct Layout {
    QPageSize::PageSizeId pageSizeId = QPageSize::A4;
    QSizeF pageSize; // points, as oriented
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QVector<Page> pages;
};

// How wide a text draws, in points, in the font pages are drawn with.
double Text_Width(const QString &text, int fontSize, bool bold);
// The text broken at blanks into lines no wider than width (a single word
// wider than that keeps a line of its own).
QStringList Wrap_Text(const QString &text, double width, int fontSize, bool bold);

void Draw_Page(QPainter &painter, const Page &page, double scale);
// Writes every page to a PDF file. Throws ReportError.
void Write_Pdf(const Layout &layout, const QString &path);
void Print_Layout(const Layout &layout, QPrinter &printer);
// Prints a document of count pages handed over one at a time by page (from
// 0), each let go once printed, so that a long document is never held whole.
void Print_Pages(int count, const std::function<Page(int)> &page, QPrinter &printer);

// The rows a table reads: from a bound recordset, a stored command or, in
// tests, built directly.
struct Rows {
    QStringList fields;
    QVector<QVector<QVariant>> rows;
    // A stored command's rows, as the server sent them, in place of rows.
    std::shared_ptr<const db::Packed_Rows> packed;
    // A stored command's rows read as the layout reaches them, in place of
    // rows. Bound to a linked subreport's first table, they send each link
    // value's rows together, in the order the parent's rows ask for the
    // values, and a sequel of theirs (Row_Stream::followWith) begins a value
    // of its own; where the parent's rows are read as they come too, with a
    // sequel, the values its rows before their sequel ask for have their
    // rows before the subreport's sequel. A value's rows are read when it is
    // asked for, and no further.
    std::shared_ptr<db::Row_Stream> stream;
    static Rows From_Recordset(const db::Recordset &rs);
    static Rows From_Packed(std::shared_ptr<const db::Packed_Rows> packed);
    static Rows From_Stream(std::shared_ptr<db::Row_Stream> stream);
    int column(const QString &name) const; // case-insensitive; -1 when absent
    // A stream's rows read so far.
    int count() const { return packed ? packed->rowCount() : stream ? stream->rowsRead() : int(rows.size()); }
};

// Resolves a table's connection name for its stored command.
using Connection_Resolver = std::function<db::Connection &(const QString &name)>;
void Set_Connection_Resolver(Connection_Resolver resolver);

class Report {
public:
    explicit Report(ReportDef def);
    ~Report();

    const QString &name() const { return m_def.name; }
    const ReportDef &definition() const { return m_def; }

    void DiscardSavedData();

    int tableCount() const { return m_def.tables.size(); }
    // Table i from 1.
    void setTablePassword(int i, const QString &password);
    QString tablePassword(int i) const;
    void SetDataSource(int i, const db::Recordset &rows);
    void SetDataSource(int i, Rows rows);
    // Rows for the next layout alone, in place of what the table reads
    // otherwise (rows read as they come serve one layout); the layouts after
    // it read the table as before. A linked subreport's serve every parent
    // row of that layout.
    void SetDataSourceOnce(int i, Rows rows);

    int formulaCount() const { return m_def.formulas.size(); }
    // Formula n from 1; its text is checked when the report runs.
    void setFormulaText(int n, const QString &text);
    QString formulaText(int n) const;
    void setFormulaText(const QString &name, const QString &text);

    void setRecordSelectionFormula(const QString &text) { m_def.selection = text; }
    QString recordSelectionFormula() const { return m_def.selection; }
    void setReportTitle(const QString &title) { m_def.title = title; }
    QString reportTitle() const { return m_def.title; }

    Report &OpenSubreport(const QString &name);

    // Named objects of the document. Throw ReportError for an unknown name.
    void setSuppress(const QString &name, bool suppress); // section or object
    void setText(const QString &objectName, const QString &text);
    // Moves every object of that name to x, as wide as width (points from
    // the left margin): columns sized by what the rows will hold, known
    // before they are read.
    void setObjectBox(const QString &objectName, double x, double width);
    void setGroupCondition(const QString &groupName, const QString &fieldOfTable1);
    // A text printed once, on the first page under its headings, over the
    // whole width and broken into as many lines as it needs; "" takes it away.
    void setFirstPageNotice(const QString &text);

    // The printer chosen for this report; kept with the instance.
    QPrinter &printer();

    // Fetches what is not bound, selects, groups and lays out every page.
    // Throws ReportError or db::DbError.
    Layout run();

private:
    friend class Runner;
    friend class Pagination;
    struct TableState {
        QString password;
        std::shared_ptr<const Rows> bound;
        std::shared_ptr<const Rows> saved; // fetched by the stored command
        std::shared_ptr<const Rows> once;  // for the next layout alone
    };
    // Table i from 0; shared, so that a layout under way keeps the rows it
    // started with when the instance is bound anew.
    std::shared_ptr<const Rows> rows(int i);
    ObjectDef *findObject(const QString &name);
    // The rows bound for the next layout alone, of this report and its
    // subreports, each with where it is bound.
    struct Once_Binding {
        Report *report;
        int table;
        std::shared_ptr<const Rows> rows;
    };
    void onceBindings(std::vector<Once_Binding> &out);

    ReportDef m_def;
    QVector<TableState> m_tables;
    std::map<QString, std::unique_ptr<Report>> m_subreports;
    std::unique_ptr<QPrinter> m_printer;
};

// A document laid out a part at a time, so that a preview shows its first
// page as soon as that page is laid out and lays out the rest while the user
// looks at it. The pages come out as run() lays them out, one for one (run()
// is a pagination laid out to its end at once). The instance must outlive
// the pagination. Finished pages wait packed in a scratch file of the
// pagination's own and are unpacked as they are asked for: with rows read
// as they come (TableDef::inGroupOrder) what a long document holds in
// memory does not grow with its length. What a requester changes on the instance's document or
// binds to its tables meanwhile does not reach a layout under way; a
// subreport is read as the layout reaches it.
class Pagination {
public:
    // Whether laying out waits for rows that are still being made (a first
    // table whose later rows come once their build is done), or stops short
    // of the first row, or group, that would wait for them and goes on from
    // there at a later call, once they come: so that a window's thread lays
    // out only what it can without waiting.
    enum class Rows_Wait { Wait, Stop };
    // Reads what is not bound, selects and orders the rows and begins the
    // first page. Throws ReportError or db::DbError.
    explicit Pagination(Report &rep, Rows_Wait rowsWait = Rows_Wait::Wait);
    ~Pagination();
    Pagination(const Pagination &) = delete;
    Pagination &operator=(const Pagination &) = delete;

    // Lays out until page n (from 1) is finished or the document ends (or,
    // with Rows_Wait::Stop, the rows made so far); answers whether the page
    // is finished. Throws as run(); once a layout has failed, every call
    // throws that failure again.
    bool layOutTo(int n);
    // Lays out row after row for about the given time (at least one row,
    // where one can be laid out); answers whether the document is finished.
    // Throws as layOutTo.
    bool layOutFor(int milliseconds);
    // Lays out to the end, waiting for rows whatever the pagination's Rows_Wait.
    void layOutAll();

    bool finished() const;
    // Laying out on would wait for rows the server cannot send yet (a first
    // table whose later rows are still being made): the last layout stopped there.
    bool waiting() const;
    bool failed() const;
    // How many times the layout began anew from its first page, its rows
    // made anew at a later moment (db::Row_Stream::followWithWhole): a page
    // laid out before then may read otherwise now.
    int restarts() const;
    // The pages begun so far: the document has at least these.
    int pagesBegun() const;
    // The pages that no row changes any more: all of them once finished.
    int pagesFinished() const;
    // Page i (from 0) of those begun. Until the document is finished, a
    // total page count reads the pages begun so far followed by "+".
    // A finished page is unpacked for each call: a caller that shows one
    // keeps it.
    Page page(int i) const;
    // In points, as oriented.
    QSizeF pageSize() const;
    // The document: complete once finished(), else the pages begun so far
    // with their total page counts not yet written. Every page is unpacked
    // for it: for short documents and tests; a long one is read by page().
    const Layout &layout() const;
    Layout takeLayout();

private:
    friend class Report;
    enum class Keep { Packed, Whole };
    Pagination(Report &rep, Keep keep, Rows_Wait rowsWait);
    struct State;
    // Lays the document out anew from its first page (rows read as they
    // come were all made anew: db::Rows_Replaced).
    void start();
    void restart();
    // Lays out the next row, or the end of the document after the last;
    // false where that would wait for rows still being made and wait is false.
    bool advance(bool wait);
    void packFinished();
    std::unique_ptr<State> m_state;
};

} // namespace report

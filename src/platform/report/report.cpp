#include "platform/report/report.h"

#include "platform/decimalround.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QIODevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QMap>
#include <QTemporaryFile>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <limits>
#include <numeric>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace report {

ObjectDef Place_Object(ObjectDef::Kind kind, const QString &name, const QString &source, double x, double y, double width,
                       int fontSize, Qt::Alignment align, bool bold)
{
    ObjectDef o;
    o.kind = kind;
    o.name = name;
    o.source = source;
    o.x = x;
    o.y = y;
    o.width = width;
    o.height = fontSize + 4;
    o.fontSize = fontSize;
    o.align = align;
    o.bold = bold;
    return o;
}

SectionDef Make_Section(const QString &name, SectionKind kind, int group, double height, QVector<ObjectDef> objects)
{
    SectionDef s;
    s.name = name;
    s.kind = kind;
    s.group = group;
    s.height = height;
    s.objects = std::move(objects);
    return s;
}

static Connection_Resolver &Resolver()
{
    static Connection_Resolver r;
    return r;
}

void Set_Connection_Resolver(Connection_Resolver resolver)
{
    Resolver() = std::move(resolver);
}

Rows Rows::From_Recordset(const db::Recordset &rs)
{
    Rows r;
    for (int c = 0; c < rs.fieldCount(); ++c)
        r.fields << rs.fieldInfo(c).name;
    r.rows = rs.rows();
    return r;
}

Rows Rows::From_Packed(std::shared_ptr<const db::Packed_Rows> packed)
{
    Rows r;
    for (int c = 0; c < packed->fieldCount(); ++c)
        r.fields << packed->fieldInfo(c).name;
    r.packed = std::move(packed);
    return r;
}

Rows Rows::From_Stream(std::shared_ptr<db::Row_Stream> stream)
{
    Rows r;
    for (int c = 0; c < stream->fieldCount(); ++c)
        r.fields << stream->fieldInfo(c).name;
    r.stream = std::move(stream);
    return r;
}

int Rows::column(const QString &name) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList Page::texts(const QString &object) const
{
    QStringList out;
    for (const PageItem &it : items)
        if (it.object.compare(object, Qt::CaseInsensitive) == 0)
            out << it.text;
    return out;
}

bool Page::contains(const QString &text) const
{
    for (const PageItem &it : items)
        if (it.text == text)
            return true;
    return false;
}

// ---------------------------------------------------------------- instance

Report::Report(ReportDef def) : m_def(std::move(def)), m_tables(m_def.tables.size()) {}

Report::~Report() = default;

void Report::DiscardSavedData()
{
    for (TableState &t : m_tables)
        t.saved.reset();
    for (auto &s : m_subreports)
        s.second->DiscardSavedData();
}

static void Check_Index(int i, int count, const char *what)
{
    if (i < 1 || i > count)
        throw ReportError(QStringLiteral("Invalid %1 index %2.").arg(QLatin1String(what)).arg(i));
}

void Report::setTablePassword(int i, const QString &password)
{
    Check_Index(i, m_tables.size(), "table");
    m_tables[i - 1].password = password;
}

QString Report::tablePassword(int i) const
{
    Check_Index(i, m_tables.size(), "table");
    return m_tables[i - 1].password;
}

void Report::SetDataSource(int i, const db::Recordset &rows)
{
    SetDataSource(i, Rows::From_Recordset(rows));
}

void Report::SetDataSource(int i, Rows rows)
{
    Check_Index(i, m_tables.size(), "table");
    m_tables[i - 1].bound = std::make_shared<Rows>(std::move(rows));
}

void Report::SetDataSourceOnce(int i, Rows rows)
{
    Check_Index(i, m_tables.size(), "table");
    m_tables[i - 1].once = std::make_shared<Rows>(std::move(rows));
}

void Report::setFormulaText(int n, const QString &text)
{
    Check_Index(n, m_def.formulas.size(), "formula");
    m_def.formulas[n - 1].text = text;
}

QString Report::formulaText(int n) const
{
    Check_Index(n, m_def.formulas.size(), "formula");
    return m_def.formulas[n - 1].text;
}

void Report::setFormulaText(const QString &name, const QString &text)
{
    for (FormulaDef &f : m_def.formulas)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0) {
            f.text = text;
            return;
        }
    throw ReportError(QStringLiteral("This field name is not known: @%1").arg(name));
}

Report &Report::OpenSubreport(const QString &name)
{
    auto key = name.toLower();
    auto it = m_subreports.find(key);
    if (it != m_subreports.end())
        return *it->second;
    for (const auto &s : m_def.subreports)
        if (s->report.name.compare(name, Qt::CaseInsensitive) == 0) {
            auto &slot = m_subreports[key];
            slot = std::make_unique<Report>(s->report);
            return *slot;
        }
    throw ReportError(QStringLiteral("Subreport not found: %1").arg(name));
}

ObjectDef *Report::findObject(const QString &name)
{
    for (SectionDef &s : m_def.sections)
        for (ObjectDef &o : s.objects)
            if (o.name.compare(name, Qt::CaseInsensitive) == 0)
                return &o;
    return nullptr;
}

void Report::setSuppress(const QString &name, bool suppress)
{
    for (SectionDef &s : m_def.sections)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0) {
            s.suppress = suppress;
            return;
        }
    // An object a continued header repeats shares its name: both change.
    bool found = false;
    for (SectionDef &s : m_def.sections)
        for (ObjectDef &o : s.objects)
            if (o.name.compare(name, Qt::CaseInsensitive) == 0) {
                o.suppress = suppress;
                found = true;
            }
    if (!found)
        throw ReportError(QStringLiteral("Object not found: %1").arg(name));
}

void Report::setText(const QString &objectName, const QString &text)
{
    ObjectDef *o = findObject(objectName);
    if (!o || o->kind != ObjectDef::Text)
        throw ReportError(QStringLiteral("Text object not found: %1").arg(objectName));
    for (SectionDef &s : m_def.sections)
        for (ObjectDef &other : s.objects)
            if (other.kind == ObjectDef::Text && other.name.compare(objectName, Qt::CaseInsensitive) == 0)
                other.source = text;
}

void Report::setFirstPageNotice(const QString &text)
{
    static const QString name = QStringLiteral("FirstPageNotice");
    for (int i = m_def.sections.size() - 1; i >= 0; --i)
        if (m_def.sections[i].name == name)
            m_def.sections.remove(i);
    if (text.isEmpty())
        return;
    QSizeF page = QPageSize(m_def.pageSize).size(QPageSize::Point);
    if (m_def.orientation == QPageLayout::Landscape)
        page.transpose();
    ObjectDef line = Place_Object(ObjectDef::Text, name, text, 0, 2, page.width() - 2 * m_def.margin, 9, Qt::AlignLeft, true);
    line.canGrow = true;
    m_def.sections.prepend(Make_Section(name, SectionKind::ReportHeader, 0, line.height + 6, {line}));
}

void Report::setGroupCondition(const QString &groupName, const QString &fieldOfTable1)
{
    if (m_def.tables.isEmpty())
        throw ReportError(QStringLiteral("The report has no table."));
    for (GroupDef &g : m_def.groups)
        if (g.name.compare(groupName, Qt::CaseInsensitive) == 0) {
            g.condition = QLatin1Char('{') + m_def.tables.first().name + QLatin1Char('.') + fieldOfTable1 + QLatin1Char('}');
            return;
        }
    throw ReportError(QStringLiteral("Group not found: %1").arg(groupName));
}

QPrinter &Report::printer()
{
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setPageSize(QPageSize(m_def.pageSize));
        m_printer->setPageOrientation(m_def.orientation);
    }
    return *m_printer;
}

std::shared_ptr<const Rows> Report::rows(int i)
{
    TableState &t = m_tables[i];
    if (t.once)
        return std::exchange(t.once, nullptr);
    if (t.bound)
        return t.bound;
    const TableDef &own = m_def.tables.at(i);
    // Rows read as they come serve one layout: each layout reads them anew.
    if (i == 0 && own.inGroupOrder && !own.sql.isEmpty() && Resolver())
        return std::make_shared<Rows>(Rows::From_Stream(Resolver()(own.connection).executeStreamed(own.sql)));
    if (!t.saved) {
        const TableDef &def = m_def.tables.at(i);
        if (def.sql.isEmpty()) {
            t.saved = std::make_shared<Rows>();
        } else {
            if (!Resolver())
                throw ReportError(QStringLiteral("No connection for table %1.").arg(def.name));
            db::Connection &conn = Resolver()(def.connection);
            t.saved = std::make_shared<Rows>(Rows::From_Packed(conn.executePacked(def.sql)));
        }
    }
    return t.saved;
}

// ---------------------------------------------------------------- layout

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
    Value special(const QString &name) override;

private:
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
    bool reach(int p);
    void letGo(int p);
    // m_order and m_change by position; the positions before m_orderBase
    // are let go with their rows.
    int orderAt(int p) const { return m_order[p - m_orderBase]; }
    int changeAt(int p) const { return m_change[p - m_orderBase]; }
    int ordered() const { return m_orderBase + int(m_order.size()); }
    bool sumsWholeReport() const;
    Value evaluateFormula(const NodePtr &tree, const QString &name);
    QString format(const ObjectDef &o, const Value &v) const;
    void emitSections(SectionKind kind, int group = 0);
    void emitBlock(Block &&b, bool heading = false);
    // What a page begun at a block continues: the groups open, the row and
    // the running totals as the block was laid out.
    struct Snapshot {
        int openLevels = 0;
        bool inDetail = false;
        int pos = -1, row = -1;
        QVector<double> running, broughtForward;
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
    const ReportDef m_def;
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
    // A right-aligned field printing its numbers as they stand prints them
    // all with the most decimals any row of its column has (at most three),
    // so that a column of quantities lines up: columnDecimals, -1 until the
    // column is read.
    struct Object_Source { QString a, b; int table = -1, column = -1, columnDecimals = -1; };
    int columnDecimals(int table, int column) const;
    QHash<const ObjectDef *, Object_Source> m_objectSources;
    QHash<QString, int> m_formulaDepth;
    NodePtr m_selection;
    QVector<NodePtr> m_groups;
    QVector<QString> m_groupKeys;
    struct Running { NodePtr expr; bool count; int reset; double value = 0; };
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
    QVector<double> m_broughtForward;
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

void Pager::startPage()
{
    // A page mostly holds about as many texts as the one before it.
    const qsizetype expected = layout.pages.isEmpty() ? 0 : layout.pages.last().items.size();
    layout.pages.append(Page());
    layout.pages.last().items.reserve(expected);
    y = top_;
    pageHasBody = false;
    for (const SectionDef *s : top->sections(SectionKind::PageHeader)) {
        Block b = top->section(*s);
        for (PageItem &it : b.items) {
            it.rect.translate(left, y);
            append(std::move(it));
        }
        y += b.height;
    }
}

void Pager::finishPage()
{
    double fy = bottom - footerHeight;
    for (const SectionDef *s : top->sections(SectionKind::PageFooter)) {
        Block b = top->section(*s);
        for (PageItem &it : b.items) {
            it.rect.translate(left, fy);
            append(std::move(it));
        }
        fy += b.height;
    }
}

void Pager::turnPage()
{
    finishPage();
    startPage();
    QVector<QPair<Runner *, double>> heads{{top, 0}};
    heads += inner;
    for (const auto &[runner, x] : heads)
        for (Block &b : runner->continuedHeaders()) {
            for (PageItem &it : b.items) {
                it.rect.translate(left + x, y);
                append(std::move(it));
            }
            y += b.height;
        }
}

void Pager::place(Block &&b, double xOffset)
{
    if (layout.pages.isEmpty())
        startPage();
    // A section that prints nothing (a gap under a group) turns no page:
    // a page begun for it would hold only what it continues.
    if (b.items.isEmpty()) {
        y += b.height;
        return;
    }
    if (pageHasBody && y + b.height > bottom - footerHeight)
        turnPage();
    for (PageItem &it : b.items) {
        it.rect.translate(left + xOffset, y);
        append(std::move(it));
    }
    y += b.height;
    pageHasBody = true;
}

QVector<const SectionDef *> Runner::sections(SectionKind kind, int group) const
{
    QVector<const SectionDef *> out;
    for (const SectionDef &s : m_def.sections)
        if (s.kind == kind && !s.suppress && (group == 0 || s.group == group))
            out << &s;
    return out;
}

double Runner::pageFooterHeight() const
{
    double h = 0;
    for (const SectionDef *s : sections(SectionKind::PageFooter))
        h += s->height;
    return h;
}

static Value To_Value(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return Value();
    switch (v.typeId()) {
    // What the server's rows hold, read in place.
    case QMetaType::Double:
        return Value::number(*static_cast<const double *>(v.constData()));
    case QMetaType::LongLong:
        return Value::number(double(*static_cast<const qlonglong *>(v.constData())));
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        return Value::number(v.toDouble());
    case QMetaType::Bool:
        return Value::boolean(v.toBool());
    case QMetaType::QDate:
        return Value::date(v.toDate());
    case QMetaType::QDateTime:
        return Value::date(v.toDateTime());
    case QMetaType::QString:
        return Value::text(*static_cast<const QString *>(v.constData()));
    default:
        return Value::text(v.toString());
    }
}

// A cell of a stored command's rows: numbers and texts read in place, the
// rest as a recordset reads them.
template <typename Server_Rows>
static Value Packed_Value(const Server_Rows &p, int row, int col)
{
    if (p.isNull(row, col))
        return Value();
    const QByteArrayView cell = p.text(row, col);
    switch (p.fieldInfo(col).type) {
    case db::Type_SmallInt: case db::Type_Integer: case db::Type_TinyInt: case db::Type_BigInt: case db::Type_Boolean:
        return Value::number(double(cell.toLongLong()));
    case db::Type_Single: case db::Type_Double: case db::Type_Numeric:
        return Value::number(cell.toDouble());
    case db::Type_Char: case db::Type_VarChar: case db::Type_LongVarChar: case db::Type_VarWChar: case db::Type_LongVarWChar:
        return Value::text(QString::fromUtf8(cell));
    default:
        return To_Value(p.value(row, col));
    }
}

static Value Cell_Value(const Rows &r, int row, int col)
{
    if (r.packed)
        return Packed_Value(*r.packed, row, col);
    if (r.stream)
        return Packed_Value(*r.stream, row, col);
    return To_Value(r.rows[row][col]);
}

void Runner::prepare(const Value *linkValue, const QString &linkField, Link_Index *index, bool parentBeforeSequel)
{
    const int n = m_def.tables.size();
    m_columns.resize(n);
    m_linkIndex.resize(n);
    m_parentColumn.fill(-1, n);
    for (int t = 0; t < n; ++t) {
        m_rows.push_back(t == 0 && index && index->rows ? index->rows : m_rep.rows(t));
        const Rows &r = *m_rows.back();
        // A later table is read by its link from any row: all of it first.
        if (t > 0 && r.stream)
            r.stream->fetchAll();
        m_tableIndex.insert(m_def.tables[t].name.toLower(), t);
        for (int c = 0; c < r.fields.size(); ++c)
            m_columns[t].insert(r.fields[c].toLower(), c);
    }
    for (int t = 1; t < n; ++t) {
        const TableDef &td = m_def.tables[t];
        if (td.linkField.isEmpty())
            continue;
        int own = m_columns[t].value(td.linkField.toLower(), -1);
        int parent = m_columns[0].value(td.parentField.toLower(), -1);
        if (own < 0 || parent < 0)
            throw ReportError(QStringLiteral("The link of table %1 names a field that does not exist.").arg(td.name));
        m_parentColumn[t] = parent;
        const Rows &r = *m_rows[t];
        for (int i = r.count() - 1; i >= 0; --i)
            m_linkIndex[t].insert(Cell_Value(r, i, own).toText(), i);
    }
    for (const FormulaDef &f : m_def.formulas)
        m_formulas.insert(f.name.toLower(), Parse_Formula(f.text));
    for (const SectionDef &s : m_def.sections)
        for (const ObjectDef &o : s.objects)
            if (o.kind == ObjectDef::Field)
                m_objectSources.insert(&o, {o.source.section(QLatin1Char('.'), 0, -2).toLower(), o.source.section(QLatin1Char('.'), -1).toLower()});
            else if (o.kind == ObjectDef::Formula)
                m_objectSources.insert(&o, {o.source.toLower(), QString()});
    for (const SectionDef &s : m_def.sections)
        if (!s.suppressIf.trimmed().isEmpty() || !s.newPageBefore.trimmed().isEmpty())
            m_sectionRules.insert(&s, {s.suppressIf.trimmed().isEmpty() ? NodePtr() : Parse_Formula(s.suppressIf),
                                       s.newPageBefore.trimmed().isEmpty() ? NodePtr() : Parse_Formula(s.newPageBefore)});
    if (!m_def.selection.trimmed().isEmpty())
        m_selection = Parse_Formula(m_def.selection);
    for (const GroupDef &g : m_def.groups) {
        m_groups << Parse_Formula(g.condition);
        m_groupKeys << Group_Key(m_groups.last());
    }
    for (const RunningTotalDef &r : m_def.runningTotals)
        m_running.insert(r.name.toLower(), Running{Parse_Formula(r.expression), r.kind.compare(QLatin1String("count"), Qt::CaseInsensitive) == 0, r.resetGroup});
    for (Running &r : m_running)
        m_runningInOrder << &r;

    // Record selection, then the rows in group order (stable within a group).
    int linkCol = -1, linkTable = 0;
    if (linkValue) {
        QString f = linkField.section(QLatin1Char('.'), -1).toLower();
        QString t = linkField.contains(QLatin1Char('.')) ? linkField.section(QLatin1Char('.'), 0, -2).toLower() : QString();
        linkTable = t.isEmpty() ? 0 : m_tableIndex.value(t, -1);
        if (linkTable != 0)
            throw ReportError(QStringLiteral("A subreport links on a field of its first table."));
        linkCol = m_columns.isEmpty() ? -1 : m_columns[0].value(f, -1);
        if (linkCol < 0)
            throw ReportError(QStringLiteral("This field name is not known: %1").arg(linkField));
    }
    m_range.fill({0, 0}, m_groups.size());
    m_keysFromRows = std::all_of(m_groups.begin(), m_groups.end(), [&](const NodePtr &g) {
        return Reads_Row_Only(g, [&](const QString &name) { return m_formulas.value(name); });
    });
    if (n && m_rows[0]->stream) {
        if (!linkValue && m_keysFromRows && Reads_Row_Only(m_selection, [&](const QString &name) { return m_formulas.value(name); })) {
            m_stream = m_rows[0]->stream.get();
            m_release = !sumsWholeReport();
            m_lastKeys.resize(m_groups.size());
            m_keys.resize(m_groups.size());
            m_row = -1;
            return;
        }
        // A subreport's rows read as they come are in the order its parent
        // asks for their link values (each value's rows together): they are
        // read as far as the value asked for below. Keys or a selection that
        // read more than the row, or a subreport's rows picked by their link
        // without an index: the rows are all read first.
        if (!(linkCol >= 0 && index))
            m_rows[0]->stream->fetchAll();
    }
    const int rowCount = n ? m_rows[0]->count() : 0;
    QVector<int> picked;
    if (linkCol >= 0 && index) {
        if (index->rows != m_rows[0] || index->column != linkCol) {
            index->rows = m_rows[0];
            index->column = linkCol;
            index->indexed = 0;
            index->lookedAhead = false;
            index->rowsOf.clear();
        }
        if (db::Row_Stream *stream = m_rows[0]->stream.get()) {
            // Read on until a row of another value ends the rows of the value
            // asked for: a value whose rows did not come before such a row
            // has none. Rows that stop where their sequel is not sent yet end
            // the value they hold last too (a sequel begins a value of its
            // own), and every value a parent row before its own sequel asks
            // for; the other values wait for the sequel.
            const QString wanted = linkValue->toText();
            for (;;) {
                const int read = stream->rowsRead();
                const bool holdsWanted = read > 0 && Cell_Value(*m_rows[0], read - 1, linkCol).toText() == wanted;
                if (read > 0 && index->lookedAhead && !holdsWanted)
                    break;
                if (!stream->fetch(read, !holdsWanted && !parentBeforeSequel)) {
                    index->lookedAhead = !stream->waiting();
                    break;
                }
                index->lookedAhead = Cell_Value(*m_rows[0], read, linkCol).toText() != wanted;
                if (index->lookedAhead)
                    break;
            }
        }
        for (const int count = m_rows[0]->count(); index->indexed < count; ++index->indexed)
            index->rowsOf[Cell_Value(*m_rows[0], index->indexed, linkCol).toText()].append(index->indexed);
        for (int i : index->rowsOf.value(linkValue->toText())) {
            m_row = i;
            if (m_selection && !Evaluate(m_selection, *this).toBool())
                continue;
            picked << i;
        }
    } else {
        picked.reserve(rowCount);
        for (int i = 0; i < rowCount; ++i) {
            m_row = i;
            if (linkCol >= 0 && Cell_Value(*m_rows[0], i, linkCol).toText() != linkValue->toText())
                continue;
            if (m_selection && !Evaluate(m_selection, *this).toBool())
                continue;
            picked << i;
        }
    }
    orderRows(std::move(picked));
    m_row = -1;
}

// How two group keys of a level order (-1, 0, 1): as texts when either is a
// text, as dates when either is a date, else as numbers.
static int Key_Compare(const Value &x, const Value &y)
{
    if (x.kind == Value::Text && y.kind == Value::Text) {
        const int c = QString::compare(x.s, y.s);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (x.kind == Value::Text || y.kind == Value::Text) {
        const int c = QString::compare(x.toText(), y.toText());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (x.kind == Value::Date || y.kind == Value::Date)
        return x.d == y.d ? 0 : (x.d < y.d ? -1 : 1);
    const double a = x.toNumber(), b = y.toNumber();
    return a == b ? 0 : (a < b ? -1 : 1);
}

// The kinds of key a level holds, as bits. A level of one kind (texts or
// numbers with or without blanks, dates without) is in a strict order, so
// rows that never go down in it are in the order a stable sort gives them.
enum Key_Classes { Key_Blank = 1, Key_Text = 2, Key_Date = 4, Key_Number = 8, Key_Unordered = 16 };

static int Key_Class(const Value &v)
{
    switch (v.kind) {
    case Value::Null: return Key_Blank;
    case Value::Text: return Key_Text;
    case Value::Date: return Key_Date;
    default: return std::isnan(v.toNumber()) ? Key_Unordered : Key_Number;
    }
}

static bool Strictly_Ordered(int classes)
{
    const int kinds = classes & ~Key_Blank;
    if (classes & Key_Unordered)
        return false;
    if (kinds == Key_Date)
        return !(classes & Key_Blank);
    return kinds == 0 || kinds == Key_Text || kinds == Key_Number;
}

// The first level at which two rows' keys differ (the number of levels:
// none) and how the rows order there.
static std::pair<int, int> Key_Difference(const Value *a, const Value *b, int levels)
{
    for (int l = 0; l < levels; ++l)
        if (const int c = Key_Compare(a[l], b[l]))
            return {l, c};
    return {levels, 0};
}

// Puts the selected rows in group order, stable within a group, and notes
// where each group changes. A document's query mostly gives its rows in
// group order already: each row's keys are then worked out once and only
// compared with those of the row before. Rows found out of order have every
// key worked out and kept for a stable sort.
void Runner::orderRows(QVector<int> picked)
{
    const int levels = m_groups.size();
    const int count = picked.size();
    m_change.clear();
    if (levels == 0) {
        m_order = std::move(picked);
        return;
    }
    QVector<int> change(count, levels);
    QVector<int> classes(levels, 0);
    std::vector<Value> previous(levels), current(levels);
    bool ordered = true;
    for (int p = 0; p < count && ordered; ++p) {
        m_row = picked[p];
        for (int l = 0; l < levels; ++l) {
            current[l] = Evaluate(m_groups[l], *this);
            classes[l] |= Key_Class(current[l]);
        }
        if (p > 0) {
            const auto [level, order] = Key_Difference(current.data(), previous.data(), levels);
            ordered = order >= 0;
            change[p] = level;
        } else {
            change[p] = 0;
        }
        previous.swap(current);
    }
    if (ordered && std::all_of(classes.begin(), classes.end(), Strictly_Ordered)) {
        m_order = std::move(picked);
        m_change = std::move(change);
        return;
    }
    std::vector<Value> keys(size_t(count) * levels);
    for (int p = 0; p < count; ++p) {
        m_row = picked[p];
        for (int l = 0; l < levels; ++l)
            keys[size_t(p) * levels + l] = Evaluate(m_groups[l], *this);
    }
    auto differ = [&](int a, int b) { return Key_Difference(&keys[size_t(a) * levels], &keys[size_t(b) * levels], levels); };
    QVector<int> at(count);
    std::iota(at.begin(), at.end(), 0);
    std::stable_sort(at.begin(), at.end(), [&](int a, int b) { return differ(a, b).second < 0; });
    m_order.resize(count);
    m_change.resize(count);
    for (int p = 0; p < count; ++p) {
        m_order[p] = picked[at[p]];
        m_change[p] = p == 0 ? 0 : differ(at[p], at[p - 1]).first;
    }
}

// Where the groups change, from keys worked out as the run begins: what a
// key that reads more than its row gives then.
QVector<int> Runner::changesAtRun()
{
    const int levels = m_groups.size(), n = m_order.size();
    QVector<int> change(n, levels);
    QVector<Value> previous, current;
    for (int p = 0; p < n; ++p) {
        m_row = m_order[p];
        current.clear();
        for (const NodePtr &g : m_groups)
            current << Evaluate(g, *this);
        if (p == 0) {
            change[p] = 0;
        } else {
            for (int l = 0; l < levels; ++l)
                if (Key_Compare(current[l], previous[l]) != 0) {
                    change[p] = l;
                    break;
                }
        }
        previous.swap(current);
    }
    return change;
}

// The end of the group of the level that starts at position start.
int Runner::groupEnd(int level, int start)
{
    int q = start + 1;
    while (reach(q) && changeAt(q) > level)
        ++q;
    return q;
}

int Runner::columnDecimals(int table, int column) const
{
    int most = 0;
    const Rows &rows = *m_rows[table];
    // A streamed table has let go of the rows before its first kept one.
    const int first = rows.stream ? rows.stream->firstKept() : 0;
    for (int r = first; r < rows.count() && most < 3; ++r) {
        const Value v = cell(table, r, column);
        if (v.kind != Value::Number)
            continue;
        const QString text = v.toText();
        const int point = text.indexOf(QLatin1Char('.'));
        if (point >= 0 && !text.contains(QLatin1Char('e'), Qt::CaseInsensitive))
            most = std::max<int>(most, std::min<int>(3, text.size() - point - 1));
    }
    return most;
}

// Whether position p is in the order, reading the stream on until it is;
// false once the rows end before it. A row read joins the order when the
// selection takes it, with the first group level its keys change at.
bool Runner::reach(int p)
{
    if (p < ordered())
        return true;
    if (!m_stream)
        return false;
    const int levels = m_groups.size();
    const int savedRow = m_row;
    while (p >= ordered() && m_stream->fetch(m_streamRow)) {
        m_row = m_streamRow++;
        if (m_selection && !Evaluate(m_selection, *this).toBool())
            continue;
        if (levels) {
            for (int l = 0; l < levels; ++l)
                m_keys[l] = Evaluate(m_groups[l], *this);
            m_change << (ordered() == 0 ? 0 : Key_Difference(m_keys.data(), m_lastKeys.data(), levels).first);
            m_lastKeys.swap(m_keys);
        }
        m_order << m_row;
    }
    m_row = savedRow;
    return p < ordered();
}

// An outermost group begins at position p: the sums over the groups before
// it are done with, and so are their rows.
void Runner::letGo(int p)
{
    for (auto it = m_summaryCache.begin(); it != m_summaryCache.end();)
        it = std::get<2>(it->first) <= p ? m_summaryCache.erase(it) : std::next(it);
    if (m_stream && m_release) {
        m_stream->release(orderAt(p));
        // Now and then, not at every group: the positions move down.
        const int done = p - m_orderBase;
        if (done > 4096 && done * 2 > m_order.size()) {
            m_order.remove(0, done);
            if (!m_change.isEmpty())
                m_change.remove(0, done);
            m_orderBase = p;
        }
    }
}

static bool Sums_Whole_Report(const NodePtr &node)
{
    if (!node)
        return false;
    if (node->kind == Node::Call && node->args.size() == 1) {
        static const QStringList summaries{QStringLiteral("sum"), QStringLiteral("count"), QStringLiteral("average"),
                                           QStringLiteral("maximum"), QStringLiteral("minimum")};
        if (summaries.contains(node->a, Qt::CaseInsensitive))
            return true;
    }
    return std::any_of(node->args.begin(), node->args.end(), [](const NodePtr &a) { return Sums_Whole_Report(a); });
}

// Whether a summary may read every row of the report: one with no group,
// or any formula printed in the report's header or footer, where a group's
// summary spans the report.
bool Runner::sumsWholeReport() const
{
    for (const NodePtr &f : m_formulas)
        if (Sums_Whole_Report(f))
            return true;
    for (const auto &rules : m_sectionRules)
        if (Sums_Whole_Report(rules.first) || Sums_Whole_Report(rules.second))
            return true;
    for (const Running &r : m_running)
        if (Sums_Whole_Report(r.expr))
            return true;
    if (Sums_Whole_Report(m_selection) || std::any_of(m_groups.begin(), m_groups.end(), Sums_Whole_Report))
        return true;
    for (const SectionDef &s : m_def.sections)
        if (s.kind == SectionKind::ReportHeader || s.kind == SectionKind::ReportFooter)
            for (const ObjectDef &o : s.objects)
                if (o.kind == ObjectDef::Formula)
                    return true;
    return false;
}

Value Runner::cell(int table, int row, int col) const
{
    return Cell_Value(*m_rows[table], row, col);
}

int Runner::linkedRow(int table)
{
    if (table == 0)
        return m_row;
    if (m_parentColumn[table] < 0)
        return m_rows[table]->count() == 0 ? -1 : 0;
    if (m_row < 0)
        return -1;
    return m_linkIndex[table].value(cell(0, m_row, m_parentColumn[table]).toText(), -1);
}

Value Runner::field(const QString &table, const QString &field)
{
    int t = m_tableIndex.value(table, -1);
    if (t < 0)
        throw ReportError(QStringLiteral("This field name is not known: {%1.%2}").arg(table, field));
    int c = m_columns[t].value(field, -1);
    if (c < 0)
        throw ReportError(QStringLiteral("This field name is not known: {%1.%2}").arg(table, field));
    int r = linkedRow(t);
    if (r < 0)
        return Value();
    return cell(t, r, c);
}

Value Runner::field(const Node &node)
{
    auto slot = m_fieldSlots.find(&node);
    if (slot == m_fieldSlots.end()) {
        const int t = m_tableIndex.value(node.a, -1);
        const int c = t < 0 ? -1 : m_columns[t].value(node.b, -1);
        if (c < 0)
            return field(node.a, node.b); // not known: says so
        slot = m_fieldSlots.emplace(&node, Field_Slot{t, c}).first;
    }
    const int r = linkedRow(slot->second.table);
    if (r < 0)
        return Value();
    return cell(slot->second.table, r, slot->second.column);
}

Value Runner::formula(const QString &name)
{
    auto it = m_formulas.constFind(name);
    if (it == m_formulas.constEnd())
        throw ReportError(QStringLiteral("This field name is not known: {@%1}").arg(name));
    return evaluateFormula(*it, name);
}

Value Runner::formula(const Node &node)
{
    auto slot = m_formulaSlots.find(&node);
    if (slot == m_formulaSlots.end()) {
        auto it = m_formulas.constFind(node.a);
        if (it == m_formulas.constEnd())
            return formula(node.a); // not known: says so
        slot = m_formulaSlots.emplace(&node, *it).first;
    }
    return evaluateFormula(slot->second, node.a);
}

Value Runner::evaluateFormula(const NodePtr &tree, const QString &name)
{
    if (++m_depth > 64) {
        m_depth = 0;
        throw ReportError(QStringLiteral("The formula {@%1} refers to itself.").arg(name));
    }
    Value v = Evaluate(tree, *this);
    --m_depth;
    return v;
}

Value Runner::runningTotal(const QString &name)
{
    auto it = m_running.constFind(name);
    if (it == m_running.constEnd())
        throw ReportError(QStringLiteral("This field name is not known: {#%1}").arg(name));
    return Value::number(it->value);
}

Value Runner::summary(const QString &kind, const NodePtr &expr, const NodePtr &group)
{
    if (!group)
        reach(std::numeric_limits<int>::max() - 1);
    int start = 0, end = ordered();
    if (group) {
        QString key = Group_Key(group);
        int level = key.isEmpty() ? -1 : m_groupKeys.indexOf(key);
        if (level < 0)
            throw ReportError(QStringLiteral("There is no group on this field."));
        if (m_range[level].second < 0)
            m_range[level].second = groupEnd(level, m_range[level].first);
        start = m_range[level].first;
        end = m_range[level].second;
    }
    if (m_stream && start < end && (start < m_orderBase || orderAt(start) < m_stream->firstKept()))
        throw ReportError(QStringLiteral("A summary reads rows the layout has let go."));
    auto cacheKey = std::make_tuple(expr.get(), start, end, kind);
    auto hit = m_summaryCache.find(cacheKey);
    if (hit != m_summaryCache.end())
        return hit->second;
    const int savedRow = m_row;
    double sum = 0, best = 0;
    int count = 0;
    for (int p = start; p < end; ++p) {
        m_row = orderAt(p);
        Value v = Evaluate(expr, *this);
        if (kind == QLatin1String("count")) {
            if (!v.isNull())
                ++count;
            continue;
        }
        double x = v.toNumber();
        if (count == 0 || (kind == QLatin1String("maximum") ? x > best : x < best))
            best = x;
        sum += x;
        ++count;
    }
    m_row = savedRow;
    Value out;
    if (kind == QLatin1String("count"))
        out = Value::number(count);
    else if (kind == QLatin1String("sum"))
        out = Value::number(sum);
    else if (kind == QLatin1String("average"))
        out = Value::number(count ? sum / count : 0);
    else
        out = Value::number(best);
    m_summaryCache.emplace(cacheKey, out);
    return out;
}

Value Runner::special(const QString &name)
{
    if (name == QLatin1String("pagenumber"))
        return Value::number(m_pager.pageNumber());
    if (name == QLatin1String("reporttitle"))
        return Value::text(m_def.title);
    if (name == QLatin1String("recordnumber"))
        return Value::number(m_pos + 1);
    if (name == QLatin1String("currentdate") || name == QLatin1String("printdate"))
        return Value::date(QDate::currentDate());
    throw ReportError(QStringLiteral("The remaining text does not appear to be part of the formula: %1").arg(name));
}

QString Runner::format(const ObjectDef &o, const Value &v) const
{
    switch (v.kind) {
    case Value::Number: {
        if (o.blankZero && v.n == 0)
            return QString();
        if (o.decimals < 0 && !o.thousands)
            return v.toText();
        return Format_Fixed(v.n, o.decimals < 0 ? 0 : o.decimals, o.thousands ? QStringLiteral(",") : QString());
    }
    case Value::Date:
        // The usual layout is a date's plain text, which is written without
        // reading the format.
        if (o.dateFormat == QLatin1String("dd/MM/yyyy"))
            return v.toText();
        return v.d.toString(o.dateFormat);
    default:
        return v.toText();
    }
}

static const QFontMetricsF &Page_Metrics(int fontSize, bool bold);

namespace {

// Whether a text is narrower than width without measuring it: a text of
// plain letters no longer than its length in the widest of them.
bool Surely_Fits(const QString &text, int fontSize, bool bold, double width)
{
    thread_local std::unordered_map<int, double> widest;
    double &w = widest[fontSize * 2 + (bold ? 1 : 0)];
    if (w <= 0)
        for (char16_t c = 32; c < 127; ++c)
            w = std::max(w, Page_Metrics(fontSize, bold).horizontalAdvance(QChar(c)));
    if (text.size() * w > width)
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 32 && c.unicode() < 127; });
}

// Between two texts fitted side by side.
constexpr double Text_Gap = 2;
// The rule character the documents draw their lines with.
constexpr char16_t Rule_Char = 0x2500;

// A rule: the rule character, or a run of dashes or dots (a cut line), as
// long as its box.
bool Is_Rule(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QChar c = text.front();
    if (c.unicode() != Rule_Char && (text.size() < 8 || (c != QLatin1Char('-') && c != QLatin1Char('.') && c != QLatin1Char('='))))
        return false;
    return std::all_of(text.begin(), text.end(), [c](QChar d) { return d == c; });
}

// A figure: a number as the books print it, grouped or not, signed or in
// brackets, with its "Dr", "Cr" or "%" after it. A figure never wraps: it
// reads whole on one line or not at all.
bool Is_Figure(const QString &text)
{
    static const QRegularExpression figure(QStringLiteral("^\\s*[-+(]?\\s*[0-9][0-9,]*(\\.[0-9]+)?\\)?\\s*(Dr|Cr|%)?\\.?\\s*$"));
    return figure.match(text).hasMatch();
}

// The smallest a text of this size is drawn at to fit its box: two thirds
// of it, never under six points, which still reads on paper.
int Smallest_Font(int fontSize)
{
    return std::min(fontSize, std::max(6, fontSize * 2 / 3));
}

// How far down a text's letters reach in its box: the body of the letters,
// centred as the text is drawn.
QPair<double, double> Body_Of(const PageItem &it)
{
    const double h = Is_Rule(it.text) ? 1 : it.fontSize * 0.9;
    const double c = it.rect.center().y();
    return {c - h / 2, c + h / 2};
}

// Where a text's letters stand across its box, as aligned; no wider than
// the box, as a text not fitted yet would be drawn.
QPair<double, double> Letters_Of(const PageItem &it, double width)
{
    width = std::min(width, it.rect.width());
    if (it.align & Qt::AlignRight)
        return {it.rect.right() - width, it.rect.right()};
    if (it.align & Qt::AlignHCenter)
        return {it.rect.center().x() - width / 2, it.rect.center().x() + width / 2};
    return {it.rect.left(), it.rect.left() + width};
}

// The box made as wide as the text (never narrower than it was), grown on
// the side away from the alignment.
void Widen_To(PageItem &it, double width)
{
    if (width <= it.rect.width())
        return;
    if (it.align & Qt::AlignRight)
        it.rect.setLeft(it.rect.right() - width);
    else if (it.align & Qt::AlignHCenter)
        it.rect.adjust(-(width - it.rect.width()) / 2, 0, (width - it.rect.width()) / 2, 0);
    else
        it.rect.setRight(it.rect.left() + width);
}

enum class Break_At { Blanks, Separators, Letters };

// The text in lines no wider than width where it can be: broken at its
// blanks; with Separators a word wider than that also after its "/" and "-"
// (a bill number "SB/114/5368", a code "DR-0038"); with Letters a piece still
// wider between any two of its letters. A line may stay wider than width
// where no allowed break makes it narrower.
QStringList Break_Text(const QString &text, double width, int fontSize, bool bold, Break_At how)
{
    struct Piece {
        QString text;
        bool afterBlank;
    };
    QVector<Piece> pieces;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QStringList parts;
        if (how != Break_At::Blanks && Text_Width(word, fontSize, bold) > width) {
            QString part;
            for (QChar c : word) {
                part += c;
                if (c == QLatin1Char('/') || c == QLatin1Char('-')) {
                    parts << part;
                    part.clear();
                }
            }
            if (!part.isEmpty())
                parts << part;
        } else {
            parts << word;
        }
        if (how == Break_At::Letters) {
            QStringList letters;
            for (const QString &part : std::as_const(parts)) {
                if (Text_Width(part, fontSize, bold) <= width) {
                    letters << part;
                    continue;
                }
                QString run;
                for (QChar c : part) {
                    if (!run.isEmpty() && Text_Width(run + c, fontSize, bold) > width) {
                        letters << run;
                        run.clear();
                    }
                    run += c;
                }
                if (!run.isEmpty())
                    letters << run;
            }
            parts = letters;
        }
        for (int k = 0; k < parts.size(); ++k)
            pieces.append({parts.at(k), k == 0 && !pieces.isEmpty()});
    }
    QStringList lines;
    QString line;
    for (const Piece &p : std::as_const(pieces)) {
        const QString longer = line.isEmpty() ? p.text : line + (p.afterBlank ? QStringLiteral(" ") : QString()) + p.text;
        if (!line.isEmpty() && Text_Width(longer, fontSize, bold) > width) {
            lines << line;
            line = p.text;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

// Fits every text of a section that is wider than its box, so that the page
// never cuts one. A rule is drawn as long as its box. Any other text first
// grows its box into the room free beside it on the line (a figure into the
// blank part of a neighbouring box, a name or caption only where no other
// box stands). Then a word text wraps at its own size onto further lines,
// which push down what lies below it (see Break_Text); a figure is drawn
// smaller, down to the smallest size, else on a line of its own under its
// line, else at the smallest size as wide as it needs: a figure loses no
// digit. minX and maxX bound the room: the page within its margins.
void Fit_Texts(QVector<PageItem> &items, QVarLengthArray<double, 64> &tops, QVector<QPair<double, double>> &grown, double minX,
               double maxX)
{
    // A text is measured only where its width decides something: whether it
    // fits its box (not where it plainly does), and where a figure beside it
    // needs the room its letters leave. -1: not measured yet.
    QVarLengthArray<double, 64> widths(items.size(), -1);
    const auto widthOf = [&](int j) {
        if (widths[j] < 0)
            widths[j] = items[j].text.isEmpty() ? 0 : Text_Width(items[j].text, items[j].fontSize, items[j].bold);
        return widths[j];
    };
    for (int i = 0; i < items.size(); ++i) {
        // A page count is written once the document ends, in its own box.
        if (items[i].object.startsWith(QLatin1Char('\x01')))
            continue;
        if (Surely_Fits(items[i].text, items[i].fontSize, items[i].bold, items[i].rect.width())
            || widthOf(i) <= items[i].rect.width() + 0.01)
            continue;
        PageItem &it = items[i];
        if (Is_Rule(it.text)) {
            const QChar c = it.text.front();
            const double each = Text_Width(QString(c), it.fontSize, it.bold);
            it.text = QString(std::max(0, int(it.rect.width() / each)), c);
            widths[i] = Text_Width(it.text, it.fontSize, it.bold);
            continue;
        }
        const bool figure = Is_Figure(it.text);
        // The room beside the text on its line: from the nearest texts
        // either side (their letters for a figure, their boxes for words).
        const auto roomFor = [&](const PageItem &at) {
            const auto [top, bottom] = Body_Of(at);
            double lo = minX, hi = maxX;
            for (int j = 0; j < items.size(); ++j) {
                const PageItem &other = items[j];
                if (j == i || other.text.trimmed().isEmpty())
                    continue;
                const auto [otherTop, otherBottom] = Body_Of(other);
                if (std::min(bottom, otherBottom) - std::max(top, otherTop) <= 0.5)
                    continue;
                const QPair<double, double> across = figure ? Letters_Of(other, widthOf(j))
                                                            : QPair<double, double>{other.rect.left(), other.rect.right()};
                if ((across.first + across.second) / 2 < at.rect.center().x())
                    lo = std::max(lo, across.second + Text_Gap);
                else
                    hi = std::min(hi, across.first - Text_Gap);
            }
            if (at.align & Qt::AlignRight)
                return at.rect.right() - std::min(at.rect.left(), lo);
            if (at.align & Qt::AlignHCenter)
                return 2 * std::max(at.rect.width() / 2, std::min(at.rect.center().x() - lo, hi - at.rect.center().x()));
            return std::max(at.rect.right(), hi) - at.rect.left();
        };
        double room = roomFor(it);
        if (widths[i] <= room) {
            Widen_To(it, widths[i]);
            continue;
        }
        if (!figure) {
            // Words wrap at their own size; only a piece that no line can
            // hold at that size makes the text smaller, and a piece that
            // fits at no size breaks between its letters.
            const int body = it.fontSize;
            QStringList lines;
            int size = body;
            const auto tryLines = [&](int at, Break_At how) {
                lines = Break_Text(it.text, room, at, it.bold, how);
                size = at;
                return std::all_of(lines.begin(), lines.end(), [&](const QString &l) { return Text_Width(l, at, it.bold) <= room; });
            };
            const bool code = !it.text.trimmed().contains(QLatin1Char(' '));
            bool fits = (!code && tryLines(body, Break_At::Blanks))
                || (body - 1 >= Smallest_Font(body) && tryLines(body - 1, Break_At::Blanks) && lines.size() == 1)
                || tryLines(body, Break_At::Separators);
            for (int at = body - 1; !fits && at >= Smallest_Font(body); --at)
                fits = tryLines(at, Break_At::Separators);
            if (!fits)
                tryLines(Smallest_Font(body), Break_At::Letters);
            const double step = it.rect.height();
            const double at = tops[i];
            if (lines.size() > 1)
                grown.append({at, (lines.size() - 1) * step});
            QVector<PageItem> wrapped;
            for (int k = 0; k < lines.size(); ++k) {
                PageItem line = it;
                line.text = lines.at(k);
                line.fontSize = size;
                line.rect.translate(0, k * step);
                Widen_To(line, Text_Width(line.text, line.fontSize, line.bold));
                wrapped << line;
            }
            if (wrapped.isEmpty())
                continue;
            items[i] = wrapped.first();
            widths[i] = Text_Width(wrapped.first().text, wrapped.first().fontSize, wrapped.first().bold);
            for (int k = 1; k < wrapped.size(); ++k) {
                items.insert(i + k, wrapped.at(k));
                tops.insert(tops.begin() + i + k, at);
                widths.insert(widths.begin() + i + k, Text_Width(wrapped.at(k).text, wrapped.at(k).fontSize, wrapped.at(k).bold));
            }
            i += wrapped.size() - 1;
            continue;
        }
        bool fitted = false;
        for (int size = it.fontSize - 1; size >= Smallest_Font(it.fontSize) && !fitted; --size) {
            const double w = Text_Width(it.text, size, it.bold);
            if (w <= room) {
                it.fontSize = size;
                widths[i] = w;
                Widen_To(it, w);
                fitted = true;
            }
        }
        if (fitted)
            continue;
        // A figure with no room on its line at any size takes a line of its
        // own under it, at its own size, pushing what is below down.
        if (figure) {
            PageItem lower = it;
            lower.rect.translate(0, it.rect.height());
            const double lowerRoom = roomFor(lower);
            if (widths[i] <= lowerRoom) {
                grown.append({tops[i], it.rect.height()});
                it = lower;
                Widen_To(it, widths[i]);
                continue;
            }
        }
        it.fontSize = Smallest_Font(it.fontSize);
        widths[i] = Text_Width(it.text, it.fontSize, it.bold);
        Widen_To(it, widths[i]);
    }
}

// Moves what lies below a text that wrapped down by the lines it added, and
// the section's foot with it; texts that wrapped on the same line move what
// is below by the most any of them added.
void Shift_Below(Block &b, const QVarLengthArray<double, 64> &tops, const QVector<QPair<double, double>> &grown)
{
    if (grown.isEmpty())
        return;
    QMap<double, double> most;
    for (const auto &[at, extra] : grown)
        most[at] = std::max(most.value(at), extra);
    for (int i = 0; i < b.items.size(); ++i) {
        double shift = 0;
        for (auto m = most.constBegin(); m != most.constEnd() && m.key() < tops[i]; ++m)
            shift += m.value();
        if (shift > 0)
            b.items[i].rect.translate(0, shift);
    }
    for (double extra : most)
        b.height += extra;
}

} // namespace

Block Runner::section(const SectionDef &s)
{
    Block b;
    b.height = s.height;
    b.items.reserve(s.objects.size());
    // Growth of the objects that wrapped: where each stood and by how much.
    QVector<QPair<double, double>> grown;
    QVarLengthArray<double, 64> tops; // each item's object's y, for the shifts below
    for (const ObjectDef &o : s.objects) {
        if (o.suppress || o.kind == ObjectDef::Subreport)
            continue;
        PageItem it;
        it.rect = QRectF(o.x, o.y, o.width, o.height);
        it.fontSize = o.fontSize;
        it.bold = o.bold;
        it.align = o.align;
        it.object = o.name;
        switch (o.kind) {
        case ObjectDef::Text: it.text = o.source; break;
        case ObjectDef::Field: {
            Object_Source &source = *m_objectSources.find(&o);
            if (source.column < 0) {
                source.table = m_tableIndex.value(source.a, -1);
                source.column = source.table < 0 ? -1 : m_columns[source.table].value(source.b, -1);
            }
            if (source.column < 0) {
                it.text = format(o, field(source.a, source.b)); // not known: says so
            } else {
                const int r = linkedRow(source.table);
                const Value v = r < 0 ? Value() : cell(source.table, r, source.column);
                if (v.kind == Value::Number && o.decimals < 0 && !o.thousands && (o.align & Qt::AlignRight)) {
                    if (source.columnDecimals < 0)
                        source.columnDecimals = columnDecimals(source.table, source.column);
                    ObjectDef aligned = o;
                    aligned.decimals = source.columnDecimals;
                    it.text = source.columnDecimals > 0 ? format(aligned, v) : format(o, v);
                } else {
                    it.text = format(o, v);
                }
            }
            break;
        }
        case ObjectDef::Formula: it.text = format(o, formula(m_objectSources.constFind(&o)->a)); break;
        case ObjectDef::Special:
            if (o.source.compare(QLatin1String("TotalPageCount"), Qt::CaseInsensitive) == 0) {
                it.object = QStringLiteral("\x01total");
                it.text = o.name;
            } else if (o.source.compare(QLatin1String("PageOfPages"), Qt::CaseInsensitive) == 0) {
                it.object = QStringLiteral("\x01pages");
                it.text = o.name;
            } else if (o.source.compare(QLatin1String("ContinuedOnNext"), Qt::CaseInsensitive) == 0) {
                it.object = QStringLiteral("\x01next");
                it.text = o.name;
            } else {
                it.text = format(o, special(o.source.toLower()));
            }
            break;
        default: break;
        }
        // A rule is drawn across the middle of its box: a box no taller than
        // its font keeps it clear of the line under it.
        if (Is_Rule(it.text))
            it.rect.setHeight(std::min<double>(o.height, o.fontSize));
        // A text of several lines (a letter's opening) keeps its line breaks.
        const bool breaks = it.text.contains(QLatin1Char('\n'));
        if (breaks || (o.canGrow && !Surely_Fits(it.text, o.fontSize, o.bold, o.width)
                       && Text_Width(it.text, o.fontSize, o.bold) > o.width)) {
            QStringList lines;
            for (QString paragraph : it.text.split(QLatin1Char('\n'))) {
                paragraph.remove(QLatin1Char('\r'));
                if (Text_Width(paragraph, o.fontSize, o.bold) > o.width && (o.canGrow || breaks))
                    lines += Wrap_Text(paragraph, o.width, o.fontSize, o.bold);
                else
                    lines << paragraph;
            }
            for (int i = 0; i < lines.size(); ++i) {
                PageItem line = it;
                line.text = lines.at(i);
                line.rect.moveTop(o.y + i * o.height);
                b.items << line;
                tops << o.y;
            }
            if (lines.size() > 1)
                grown.append({o.y, (lines.size() - 1) * o.height});
            continue;
        }
        b.items << std::move(it);
        tops << o.y;
    }
    // Texts wider than their boxes are fitted once all of the section's are known.
    Fit_Texts(b.items, tops, grown, -m_x, m_pager.layout.pageSize.width() - 2 * m_pager.left - m_x);
    Shift_Below(b, tops, grown);
    return b;
}

void Runner::layoutSubreports(const SectionDef &s)
{
    for (const ObjectDef &o : s.objects) {
        if (o.kind != ObjectDef::Subreport || o.suppress)
            continue;
        const SubreportDef *def = nullptr;
        for (const auto &sd : m_def.subreports)
            if (sd->report.name.compare(o.source, Qt::CaseInsensitive) == 0)
                def = sd.get();
        if (!def)
            throw ReportError(QStringLiteral("Subreport not found: %1").arg(o.source));
        Report &sub = m_rep.OpenSubreport(o.source);
        Runner inner(sub, m_pager, m_x + o.x);
        inner.m_parentHold = m_holding ? this : nullptr;
        if (def->linkParent.isEmpty()) {
            inner.prepare(nullptr, QString());
        } else {
            auto parsed = m_subreportLinks.constFind(def);
            if (parsed == m_subreportLinks.constEnd())
                parsed = m_subreportLinks.insert(def, Parse_Formula(def->linkParent));
            Value link = Evaluate(*parsed, *this);
            inner.prepare(&link, def->linkField, &m_subreportIndexes[def], m_stream && m_stream->beforeSequel(m_row));
        }
        try {
            inner.run();
        } catch (...) {
            m_pager.inner.removeAll({&inner, inner.m_x});
            throw;
        }
        m_pager.inner.removeAll({&inner, inner.m_x});
    }
}

QVector<Block> Runner::continuedHeaders()
{
    QVector<Block> out;
    if (!m_reportOpen)
        return out;
    QVector<const SectionDef *> continued;
    for (const SectionDef *s : sections(SectionKind::ReportHeader))
        if (s->continued)
            continued << s;
    for (int level = 1; level <= m_openLevels; ++level)
        for (const SectionDef *s : sections(SectionKind::GroupHeader, level))
            if (s->continued)
                continued << s;
    if (continued.isEmpty())
        return out;
    // A page begun by a detail row carries forward what stood before that row.
    QVector<double> current;
    if (m_inDetail && m_broughtForward.size() == m_runningInOrder.size())
        for (int i = 0; i < m_runningInOrder.size(); ++i) {
            current << m_runningInOrder[i]->value;
            m_runningInOrder[i]->value = m_broughtForward[i];
        }
    for (const SectionDef *s : continued) {
        auto rules = m_sectionRules.constFind(s);
        if (rules != m_sectionRules.constEnd() && rules->first && Evaluate(rules->first, *this).toBool())
            continue;
        out << section(*s);
    }
    for (int i = 0; i < current.size(); ++i)
        m_runningInOrder[i]->value = current[i];
    return out;
}

void Runner::emitSections(SectionKind kind, int group)
{
    for (const SectionDef *s : sections(kind, group)) {
        if (s->continued)
            continue;
        auto rules = m_sectionRules.constFind(s);
        if (rules != m_sectionRules.constEnd()) {
            if (rules->first && Evaluate(rules->first, *this).toBool())
                continue;
            if (rules->second && Evaluate(rules->second, *this).toBool()) {
                // What is held goes before the new page; the rest of the
                // group starts it.
                const bool holding = m_holding;
                releaseHeld(false);
                m_holding = holding;
                if (m_pager.pageHasBody)
                    m_pager.turnPage();
            }
        }
        emitBlock(section(*s), kind == SectionKind::GroupHeader);
        layoutSubreports(*s);
    }
}

Runner::Snapshot Runner::snapshot() const
{
    Snapshot at;
    at.openLevels = m_openLevels;
    at.inDetail = m_inDetail;
    at.pos = m_pos;
    at.row = m_row;
    at.running.reserve(m_runningInOrder.size());
    for (const Running *r : m_runningInOrder)
        at.running << r->value;
    at.broughtForward = m_broughtForward;
    return at;
}

void Runner::restore(const Snapshot &at)
{
    m_openLevels = at.openLevels;
    m_inDetail = at.inDetail;
    m_pos = at.pos;
    m_row = at.row;
    for (int i = 0; i < m_runningInOrder.size() && i < at.running.size(); ++i)
        m_runningInOrder[i]->value = at.running[i];
    m_broughtForward = at.broughtForward;
}

// The height a page holds below its page headers: what a held group must
// not pass to be moved whole.
double Runner::pageRoom()
{
    double headers = 0;
    for (const SectionDef *s : sections(SectionKind::PageHeader))
        headers += s->height;
    return m_pager.bottom - m_pager.footerHeight - m_pager.top_ - headers;
}

void Runner::emitBlock(Block &&b, bool heading)
{
    if (m_parentHold && m_parentHold->m_holding)
        m_parentHold->hold(std::move(b), heading, m_x);
    else if (m_holding)
        hold(std::move(b), heading, m_x);
    else
        m_pager.place(std::move(b), m_x);
    // A subreport's first block is on the page: a page begun from here on
    // is headed by what it continues.
    if (m_pager.top != this && !m_continuing && !(m_parentHold && m_parentHold->m_holding)) {
        m_pager.inner.append({this, m_x});
        m_continuing = true;
    }
}

void Runner::hold(Block &&b, bool heading, double x)
{
    // A section that prints nothing (one holding only a subreport) leaves
    // the headings waiting for the first line under them.
    heading = heading || b.items.isEmpty();
    m_heldHeight += b.height;
    m_held.append({std::move(b), snapshot(), x});
    // Headings stand with the first line that is not one; a group longer
    // than a page goes on as it comes, from where it began.
    if (m_heldHeight > pageRoom())
        releaseHeld(false);
    else if (!heading && m_keepLevel < 0)
        releaseHeld(true);
}

void Runner::holdFrom(int change)
{
    // Only the document's own rows are held: a subreport's lie inside its
    // parent's section.
    if (m_pager.top != this || m_holding)
        return;
    m_keepLevel = -1;
    for (int l = change; l < m_def.groups.size(); ++l)
        if (m_def.groups[l].keepTogether) {
            m_keepLevel = l;
            break;
        }
    m_holding = true;
}

void Runner::releaseHeld(bool keepTogether)
{
    m_holding = false;
    if (m_held.isEmpty())
        return;
    QVector<Held> held = std::move(m_held);
    m_held.clear();
    const double total = std::exchange(m_heldHeight, 0);
    const Snapshot now = snapshot();
    const double limit = m_pager.bottom - m_pager.footerHeight;
    if (keepTogether && m_pager.pageHasBody && m_pager.y + total > limit) {
        // A new page for the held blocks: headed by what the first of them
        // continues, and only where they then fit on it whole.
        restore(held.first().at);
        double top = m_pager.top_;
        for (const SectionDef *s : sections(SectionKind::PageHeader))
            top += s->height;
        for (const Block &b : continuedHeaders())
            top += b.height;
        if (top + total <= limit)
            m_pager.turnPage();
    }
    for (Held &h : held) {
        restore(h.at);
        m_pager.place(std::move(h.block), h.x);
    }
    restore(now);
}

void Runner::begin()
{
    const int levels = m_groups.size();
    // In the report's header a group's summary spans the report: the rows
    // are all read first.
    // A header of plain texts needs no row.
    bool headerReadsRows = false;
    for (const SectionDef *s : sections(SectionKind::ReportHeader)) {
        headerReadsRows |= !s->suppressIf.isEmpty() || !s->newPageBefore.isEmpty();
        for (const ObjectDef &o : s->objects)
            headerReadsRows |= o.kind != ObjectDef::Text;
    }
    if (m_stream)
        reach(headerReadsRows ? std::numeric_limits<int>::max() - 1 : 0);
    const int n = ordered();
    if (!m_keysFromRows)
        m_change = changesAtRun();
    m_pos = -1;
    m_row = n ? orderAt(0) : -1;
    for (int l = 0; l < levels; ++l)
        m_range[l] = {0, n};
    m_reportOpen = false;
    m_openLevels = 0;
    emitSections(SectionKind::ReportHeader);
    m_reportOpen = true;
    m_next = 0;
}

bool Runner::step()
{
    const int levels = m_groups.size();
    if (!reach(m_next))
        return false;
    const int p = m_next++;
    const int change = levels ? changeAt(p) : 0;
    if (change < levels) {
        if (p > 0) {
            m_pos = p - 1;
            m_row = orderAt(p - 1);
            for (int l = levels - 1; l >= change; --l) {
                m_openLevels = l + 1;
                emitSections(SectionKind::GroupFooter, l + 1);
                if (l == m_keepLevel)
                    releaseHeld(true);
            }
        }
        for (Running *r : m_runningInOrder)
            if (r->reset > change)
                r->value = 0;
        m_pos = p;
        m_row = orderAt(p);
        holdFrom(change);
        for (int l = change; l < levels; ++l) {
            m_range[l] = {p, -1};
            m_openLevels = l;
            emitSections(SectionKind::GroupHeader, l + 1);
        }
    }
    if (change == 0)
        letGo(p);
    m_openLevels = levels;
    m_pos = p;
    m_row = orderAt(p);
    m_broughtForward.resize(m_runningInOrder.size());
    for (int i = 0; i < m_runningInOrder.size(); ++i) {
        Running *r = m_runningInOrder[i];
        m_broughtForward[i] = r->value;
        if (r->count)
            r->value += 1;
        else
            r->value += Evaluate(r->expr, *this).toNumber();
    }
    m_inDetail = true;
    emitSections(SectionKind::Detail);
    m_inDetail = false;
    return true;
}

void Runner::end()
{
    const int levels = m_groups.size();
    const int n = ordered();
    if (n > 0)
        for (int l = levels - 1; l >= 0; --l) {
            m_openLevels = l + 1;
            emitSections(SectionKind::GroupFooter, l + 1);
            if (l == m_keepLevel)
                releaseHeld(true);
        }
    releaseHeld(true);
    m_openLevels = 0;
    for (int l = 0; l < levels; ++l)
        m_range[l] = {0, n};
    emitSections(SectionKind::ReportFooter);
}

// ---------------------------------------------------------------- pagination

// Finished pages, packed, kept in a scratch file of the layout's own, so
// that memory holds a few bytes a page whatever the document's length; in
// memory where no such file can be made.
class Page_Store {
public:
    int size() const { return int(m_places.size()); }
    bool isEmpty() const { return m_places.isEmpty(); }
    // Throws ReportError when the file takes no more.
    void append(const QByteArray &packed)
    {
        if (!m_tried) {
            m_tried = true;
            auto file = std::make_unique<QTemporaryFile>(QDir(QDir::tempPath()).filePath(QStringLiteral("velmora-pages-XXXXXX")));
            if (file->open())
                m_file = std::move(file);
        }
        if (!m_file) {
            m_places.append({m_memory.size(), packed.size()});
            m_memory.append(packed);
            return;
        }
        if (!m_file->seek(m_end) || m_file->write(packed) != packed.size())
            throw ReportError(QStringLiteral("The pages laid out cannot be kept in %1: %2").arg(m_file->fileName(), m_file->errorString()));
        m_places.append({m_end, packed.size()});
        m_end += packed.size();
    }
    QByteArray at(int i) const
    {
        const auto [start, length] = m_places.at(i);
        if (!m_file)
            return m_memory.at(start);
        if (!m_file->seek(start))
            throw ReportError(QStringLiteral("The pages laid out cannot be read back from %1: %2").arg(m_file->fileName(), m_file->errorString()));
        const QByteArray bytes = m_file->read(length);
        if (bytes.size() != length)
            throw ReportError(QStringLiteral("The pages laid out cannot be read back from %1: %2").arg(m_file->fileName(), m_file->errorString()));
        return bytes;
    }

private:
    bool m_tried = false;
    std::unique_ptr<QTemporaryFile> m_file;
    qint64 m_end = 0;
    QVector<QPair<qint64, int>> m_places; // in the file, or in m_memory
    QVector<QByteArray> m_memory;
};

struct Pagination::State {
    Pager pager;
    std::unique_ptr<Runner> runner;
    bool finished = false;
    std::exception_ptr failure;
    Keep keep = Keep::Packed;
    // The finished pages from the first, packed; their places in
    // pager.layout.pages stay, empty.
    Page_Store packed;
    Layout whole; // what layout() unpacked last
};

// A page's texts as bytes, compressed: a page of a long document holds
// hundreds of texts, each a few bytes of its own beside a rectangle, a font
// and the name of its object, which the pages repeat. Each object's name is
// written once a page and its texts refer to it; the texts go as UTF-8.
static QByteArray Pack_Page(const Page &page)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The machine's own order: the pages are read back by this program alone.
    out.setByteOrder(QDataStream::ByteOrder(QSysInfo::ByteOrder));
    out << qint32(page.items.size());
    QHash<QString, quint16> names;
    for (const PageItem &it : page.items) {
        auto name = names.constFind(it.object);
        if (name == names.constEnd()) {
            name = names.insert(it.object, quint16(names.size()));
            out << quint16(0xffff) << it.object;
        } else {
            out << *name;
        }
        out << it.text.toUtf8() << it.rect << qint32(it.fontSize) << it.bold << qint32(it.align);
    }
    QByteArray packed = qCompress(bytes, 1);
    // The compression leaves room for the bytes as they came.
    packed.squeeze();
    return packed;
}

static Page Unpack_Page(const QByteArray &packed)
{
    const QByteArray bytes = qUncompress(packed);
    QDataStream in(bytes);
    in.setByteOrder(QDataStream::ByteOrder(QSysInfo::ByteOrder));
    qint32 count = 0;
    in >> count;
    Page page;
    page.items.resize(count);
    QStringList names;
    for (PageItem &it : page.items) {
        quint16 name = 0;
        in >> name;
        if (name == 0xffff) {
            names << QString();
            in >> names.last();
            name = quint16(names.size() - 1);
        }
        it.object = names.value(name);
        QByteArray text;
        qint32 fontSize = 0, align = 0;
        in >> text >> it.rect >> fontSize >> it.bold >> align;
        it.text = QString::fromUtf8(text);
        it.fontSize = fontSize;
        it.align = Qt::Alignment(align);
    }
    return page;
}

// A text that reads the document's page count, written once the count is
// known: the count (read "n+" while the document is still being laid out),
// "Page n of m" on a document of more than one page, "Continued on page
// n+1" on every page but the last. page is from 0.
static void Count_Pages(PageItem &it, int page, int count, bool finished)
{
    const QString kind = it.object;
    it.object = it.text;
    const QString total = QString::number(count) + (finished ? QString() : QStringLiteral("+"));
    if (kind == QLatin1String("\x01total"))
        it.text = total;
    else if (kind == QLatin1String("\x01pages"))
        it.text = count > 1 || !finished ? QStringLiteral("Page %1 of %2").arg(page + 1).arg(total) : QString();
    else
        it.text = page + 1 < count ? QStringLiteral("Continued on page %1").arg(page + 2) : QString();
}

Pagination::Pagination(Report &rep) : Pagination(rep, Keep::Packed) {}

Pagination::Pagination(Report &rep, Keep keep) : m_state(std::make_unique<State>())
{
    m_state->keep = keep;
    const ReportDef &def = rep.definition();
    Pager &pager = m_state->pager;
    QSizeF pt = QPageSize(def.pageSize).size(QPageSize::Point);
    if (def.orientation == QPageLayout::Landscape)
        pt.transpose();
    pager.layout.pageSizeId = def.pageSize;
    pager.layout.pageSize = pt;
    pager.layout.orientation = def.orientation;
    pager.top_ = def.margin;
    pager.left = def.margin;
    pager.bottom = pt.height() - def.margin;
    m_state->runner = std::make_unique<Runner>(rep, pager, 0);
    pager.top = m_state->runner.get();
    m_state->runner->prepare(nullptr, QString());
    pager.footerHeight = m_state->runner->pageFooterHeight();
    pager.startPage();
    m_state->runner->begin();
}

Pagination::~Pagination() = default;

// Lays out the next row, or the end of the document after the last.
void Pagination::advance()
{
    if (m_state->failure)
        std::rethrow_exception(m_state->failure);
    try {
        if (m_state->runner->step())
            return;
        m_state->runner->end();
        Pager &pager = m_state->pager;
        pager.finishPage();
        // A packed page gets its total as it is unpacked.
        for (const auto &at : pager.totalPageItems) {
            if (at.first < m_state->packed.size())
                continue;
            Count_Pages(pager.layout.pages[at.first].items[at.second], at.first, pager.layout.pages.size(), true);
        }
        m_state->finished = true;
    } catch (...) {
        m_state->failure = std::current_exception();
        throw;
    }
}

// The pages the end of the document finished keep their texts as they are:
// their total page counts are written in them.
void Pagination::packFinished()
{
    if (m_state->keep != Keep::Packed || m_state->finished)
        return;
    QVector<Page> &pages = m_state->pager.layout.pages;
    while (m_state->packed.size() < m_state->pager.pagesFinished()) {
        const int i = m_state->packed.size();
        m_state->packed.append(Pack_Page(pages[i]));
        pages[i] = Page();
    }
}

bool Pagination::layOutTo(int n)
{
    while (!m_state->finished && m_state->pager.pagesFinished() < n) {
        advance();
        packFinished();
    }
    return n >= 1 && n <= pagesFinished();
}

bool Pagination::layOutFor(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    do {
        if (m_state->finished)
            break;
        advance();
        packFinished();
    } while (clock.elapsed() < milliseconds);
    return m_state->finished;
}

void Pagination::layOutAll()
{
    while (!m_state->finished) {
        advance();
        packFinished();
    }
}

bool Pagination::finished() const
{
    return m_state->finished;
}

bool Pagination::waiting() const
{
    return !m_state->finished && m_state->runner && m_state->runner->waiting();
}

bool Pagination::failed() const
{
    return bool(m_state->failure);
}

int Pagination::pagesBegun() const
{
    return m_state->pager.layout.pages.size();
}

int Pagination::pagesFinished() const
{
    return m_state->finished ? m_state->pager.layout.pages.size() : m_state->pager.pagesFinished();
}

Page Pagination::page(int i) const
{
    const bool packed = i < m_state->packed.size();
    Page p = packed ? Unpack_Page(m_state->packed.at(i)) : m_state->pager.layout.pages.at(i);
    if (m_state->finished && !packed)
        return p;
    for (const auto &at : m_state->pager.totalPageItems)
        if (at.first == i)
            Count_Pages(p.items[at.second], i, pagesBegun(), m_state->finished);
    return p;
}

const Layout &Pagination::layout() const
{
    if (m_state->packed.isEmpty())
        return m_state->pager.layout;
    Layout &whole = m_state->whole;
    const Layout &begun = m_state->pager.layout;
    whole.pageSizeId = begun.pageSizeId;
    whole.pageSize = begun.pageSize;
    whole.orientation = begun.orientation;
    whole.pages.clear();
    for (int i = 0; i < begun.pages.size(); ++i)
        whole.pages << (i >= m_state->packed.size() ? begun.pages.at(i)
                        : m_state->finished ? page(i) : Unpack_Page(m_state->packed.at(i)));
    return whole;
}

Layout Pagination::takeLayout()
{
    if (!m_state->packed.isEmpty()) {
        layout();
        return std::move(m_state->whole);
    }
    return std::move(m_state->pager.layout);
}

Layout Report::run()
{
    Pagination pages(*this, Pagination::Keep::Whole);
    pages.layOutAll();
    return pages.takeLayout();
}

// ---------------------------------------------------------------- drawing

static QFont Page_Font(int fontSize, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(fontSize);
    font.setBold(bold);
    return font;
}

// Every section's texts are measured: the metrics of each size are made once.
static const QFontMetricsF &Page_Metrics(int fontSize, bool bold)
{
    thread_local std::unordered_map<int, std::unique_ptr<QFontMetricsF>> metrics;
    std::unique_ptr<QFontMetricsF> &m = metrics[fontSize * 2 + (bold ? 1 : 0)];
    if (!m)
        m = std::make_unique<QFontMetricsF>(Page_Font(fontSize, bold));
    return *m;
}

namespace {

// A font's width of a plain text (the letters from the blank to the tilde)
// without shaping it: shaped, such a text is as wide as its letters'
// advances and the kerning of each pair of neighbours, exactly, unless a
// ligature joins letters ("ff", "fi", "fl"). A long listing's texts are
// mostly new ones (its amounts, balances and particulars), which shaping
// would make the layout's main cost. Each advance and pair is measured as
// it is first met. The font is checked against shaping first: where any
// probe differs, its texts are all shaped.
class Advance_Table
{
public:
    explicit Advance_Table(const QFontMetricsF &metrics) : m_metrics(metrics)
    {
        m_advance.fill(-1);
        m_kern.fill(std::numeric_limits<double>::quiet_NaN());
        static const char *const probes[] = {"AVAWAY To Tyre Wv. 'Yo' \"LT\" P.O.", "[A0012]  Sharma Traders   Cash paid (r/v)",
                                             "12,34,567.89 Dr  (1,000.00) Cr 45%", "Total of March 2019 ~ {x} <y> _z_ @#$^&*+=|;:?!`"};
        m_usable = std::all_of(std::begin(probes), std::end(probes), [&](const char *probe) {
            const QString text = QString::fromLatin1(probe);
            return width(text) == m_metrics.horizontalAdvance(text);
        });
    }

    // The text's width as shaping gives it, or -1 where the table cannot
    // give it.
    double width(const QString &text)
    {
        const qsizetype n = text.size();
        const QChar *c = text.constData();
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t u = c[i].unicode();
            if (u < First || u > Last || (u == u'f' && i + 1 < n && (c[i + 1] == u'f' || c[i + 1] == u'i' || c[i + 1] == u'l')))
                return -1;
        }
        double w = 0;
        for (qsizetype i = 0; i < n; ++i) {
            w += advance(c[i].unicode());
            if (i > 0)
                w += kern(c[i - 1].unicode(), c[i].unicode());
        }
        return w;
    }

    bool usable() const { return m_usable; }

private:
    static constexpr char16_t First = 32, Last = 126, Count = Last - First + 1;

    double advance(char16_t u)
    {
        double &a = m_advance[u - First];
        if (a < 0)
            a = m_metrics.horizontalAdvance(QChar(u));
        return a;
    }
    double kern(char16_t a, char16_t b)
    {
        double &k = m_kern[(a - First) * Count + (b - First)];
        if (std::isnan(k))
        {
            const QChar pair[2] = {QChar(a), QChar(b)};
            k = m_metrics.horizontalAdvance(QString(pair, 2)) - advance(a) - advance(b);
        }
        return k;
    }

    const QFontMetricsF &m_metrics;
    std::array<double, Count> m_advance;
    std::array<double, Count * Count> m_kern;
    bool m_usable = false;
};

} // namespace

// A plain text is worked out from its letters (Advance_Table); any other
// is shaped once per font and its width read back after, as a listing
// repeats them (names, headings). The cache of a font is emptied when it
// grows large, so that the texts of a year's listing that never come again
// do not pile up.
double Text_Width(const QString &text, int fontSize, bool bold)
{
    const int font = fontSize * 2 + (bold ? 1 : 0);
    thread_local std::unordered_map<int, std::unique_ptr<Advance_Table>> tables;
    std::unique_ptr<Advance_Table> &table = tables[font];
    if (!table)
        table = std::make_unique<Advance_Table>(Page_Metrics(fontSize, bold));
    if (table->usable())
        if (const double w = table->width(text); w >= 0)
            return w;
    constexpr qsizetype Most_Kept = 1 << 17;
    thread_local std::unordered_map<int, QHash<QString, double>> widths;
    QHash<QString, double> &kept = widths[font];
    if (const auto known = kept.constFind(text); known != kept.constEnd())
        return *known;
    if (kept.size() >= Most_Kept)
        kept.clear();
    const double width = Page_Metrics(fontSize, bold).horizontalAdvance(text);
    kept.insert(text, width);
    return width;
}

QStringList Wrap_Text(const QString &text, double width, int fontSize, bool bold)
{
    QStringList lines;
    QString line;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && Text_Width(longer, fontSize, bold) > width) {
            lines << line;
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

void Draw_Page(QPainter &painter, const Page &page, double scale)
{
    painter.save();
    painter.scale(scale, scale);
    for (const PageItem &it : page.items) {
        painter.setFont(Page_Font(it.fontSize, it.bold));
        // A text is fitted to its box as it is laid out; should one still be
        // wider, it is drawn whole rather than cut.
        painter.drawText(it.rect, int(it.align | Qt::AlignVCenter) | Qt::TextSingleLine | Qt::TextDontClip, it.text);
    }
    painter.restore();
}

void Write_Pdf(const Layout &layout, const QString &path)
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageLayout(QPageLayout(QPageSize(layout.pageSizeId), layout.orientation, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&writer))
        throw ReportError(QStringLiteral("Cannot write %1.").arg(path));
    for (int i = 0; i < layout.pages.size(); ++i) {
        if (i)
            writer.newPage();
        Draw_Page(painter, layout.pages[i], 1.0);
    }
    painter.end();
}

void Print_Layout(const Layout &layout, QPrinter &printer)
{
    Print_Pages(layout.pages.size(), [&](int i) { return layout.pages.at(i); }, printer);
}

void Print_Pages(int count, const std::function<Page(int)> &page, QPrinter &printer)
{
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("The printer cannot be opened."));
    const double scale = printer.resolution() / 72.0;
    int from = printer.fromPage() > 0 ? printer.fromPage() : 1;
    int to = printer.toPage() > 0 ? std::min<int>(printer.toPage(), count) : count;
    for (int i = from; i <= to; ++i) {
        if (i > from)
            printer.newPage();
        Draw_Page(painter, page(i - 1), scale);
    }
    painter.end();
}

} // namespace report

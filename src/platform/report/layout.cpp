#include "platform/report/layout.h"

#include "platform/decimalround.h"
#include "platform/report/fit.h"
#include "platform/report/quantity.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <utility>

namespace report {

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

double Pager::continuedHeight()
{
    double h = 0;
    QVector<QPair<Runner *, double>> heads{{top, 0}};
    heads += inner;
    for (const auto &[runner, x] : heads)
        for (const Block &b : runner->continuedHeaders())
            h += b.height;
    return h;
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

static bool Is_Summary(const Node &node);
static NodePtr Summary_Group(const Node &node);

void Runner::prepare(const Value *linkValue, const QString &linkField, Link_Index *index, bool parentBeforeSequel)
{
    // The objects of a document with sized columns are placed on this copy
    // of it: it is made its own now, before what each object prints is
    // noted by where it lies.
    if (!m_def.columnSets.isEmpty())
        for (SectionDef &s : m_def.sections)
            s.objects.detach();
    if (m_def.textGap > 0)
        m_textGap = m_def.textGap;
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
                m_objectSources.insert(&o, {o.source.toLower(), o.decimalsOf.toLower()});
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
        m_running.insert(r.name.toLower(), Running{Parse_Formula(r.expression), r.kind.compare(QLatin1String("count"), Qt::CaseInsensitive) == 0, r.resetGroup, {}});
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
            m_release = !sumsWholeReport(findReportSums());
            m_readsAhead = readsAhead();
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
    for (int r = first; r < rows.count() && most < Kept_Quantity_Places; ++r) {
        const Value v = cell(table, r, column);
        if (v.kind == Value::Number)
            most = std::max(most, Kept_Places(v.n));
    }
    return most;
}

// Whether position p is in the order, reading the stream on until it is;
// false once the rows end before it. A row read joins the order when the
// selection takes it, with the first group level its keys change at.
bool Runner::reach(int p, bool wait)
{
    if (p < ordered())
        return true;
    if (!m_stream)
        return false;
    const int levels = m_groups.size();
    const int savedRow = m_row;
    while (p >= ordered() && m_stream->fetch(m_streamRow, wait)) {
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

bool Runner::groupReadFrom(int p)
{
    if (m_groups.isEmpty()) {
        reach(std::numeric_limits<int>::max() - 1, false);
        return !m_stream->waiting();
    }
    if (m_groupStartAhead > p)
        return true;
    for (int q = std::max(m_groupLooked, p + 1); reach(q, false); ++q) {
        m_groupLooked = q + 1;
        if (changeAt(q) == 0) {
            m_groupStartAhead = q;
            return true;
        }
    }
    // The rows end here for good, or for now.
    return !m_stream->waiting();
}

// A summary reads past the row being laid out where its group may not
// have ended yet: the report's footer comes once every row is read, and a
// group's footer once its group and those inside it have ended, so that
// what a summary there reads of its own group or one inside it is read
// already. Anywhere else, a summary of a group reads to the group's end and
// one of the whole report to the report's.
Runner::Reads_Ahead Runner::readsAhead() const
{
    Reads_Ahead most = Reads_Ahead::Nothing;
    // footerLevel: the group (from 1) whose footer reads the node; 0 none.
    std::function<void(const Node *, int, QSet<QString> &)> walk = [&](const Node *node, int footerLevel, QSet<QString> &named) {
        if (!node)
            return;
        if (Is_Summary(*node)) {
            const NodePtr group = Summary_Group(*node);
            if (!group) {
                most = Reads_Ahead::Report;
            } else {
                const int level = int(m_groupKeys.indexOf(Group_Key(group))) + 1;
                if (footerLevel == 0 || level == 0 || level < footerLevel)
                    most = std::max(most, Reads_Ahead::Group);
            }
        }
        if (node->kind == Node::FormulaRef && !named.contains(node->a)) {
            named.insert(node->a);
            walk(m_formulas.value(node->a).get(), footerLevel, named);
        }
        for (const NodePtr &a : node->args)
            walk(a.get(), footerLevel, named);
    };
    for (const SectionDef &s : m_def.sections) {
        if (s.kind == SectionKind::ReportFooter)
            continue;
        const int footerLevel = s.kind == SectionKind::GroupFooter ? s.group : 0;
        QVector<const Node *> roots;
        for (const ObjectDef &o : s.objects)
            if (o.kind == ObjectDef::Formula)
                roots << m_formulas.value(o.source.toLower()).get();
        const auto rules = m_sectionRules.constFind(&s);
        if (rules != m_sectionRules.constEnd())
            roots << rules->first.get() << rules->second.get();
        for (const Node *root : roots) {
            QSet<QString> named;
            walk(root, footerLevel, named);
        }
    }
    for (const Running &r : m_running) {
        QSet<QString> named;
        walk(r.expr.get(), 0, named);
    }
    return most;
}

// In the report's header a group's summary spans the report: a header that
// shows more than plain texts reads every row before the first page.
static bool Reads_Every_Row(const QVector<const SectionDef *> &headers)
{
    for (const SectionDef *s : headers) {
        if (!s->suppressIf.isEmpty() || !s->newPageBefore.isEmpty())
            return true;
        for (const ObjectDef &o : s->objects)
            if (o.kind != ObjectDef::Text)
                return true;
    }
    return false;
}

bool Runner::readyToBegin()
{
    if (!m_stream)
        return true;
    // Columns sized by what the document prints read every row first.
    if (Reads_Every_Row(sections(SectionKind::ReportHeader)) || (!m_def.columnSets.isEmpty() && m_pager.top == this)) {
        reach(std::numeric_limits<int>::max() - 1, false);
        return !m_stream->waiting();
    }
    return reach(0, false) || !m_stream->waiting();
}

bool Runner::readyToStep()
{
    if (!m_stream)
        return true;
    if (!reach(m_next, false))
        return !m_stream->waiting();
    switch (m_readsAhead) {
    case Reads_Ahead::Nothing:
        return true;
    case Reads_Ahead::Group:
        return groupReadFrom(m_next);
    case Reads_Ahead::Report:
        reach(std::numeric_limits<int>::max() - 1, false);
        return !m_stream->waiting();
    }
    return true;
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

// The summaries' first arguments: what they add up (SumPerUnit: and the
// unit of it); a group's condition may follow them.
static qsizetype Summed_Arguments(const Node &node)
{
    return node.a.compare(QLatin1String("sumperunit"), Qt::CaseInsensitive) == 0 ? 2 : 1;
}

static bool Is_Summary(const Node &node)
{
    static const QStringList summaries{QStringLiteral("sum"), QStringLiteral("count"), QStringLiteral("average"),
                                       QStringLiteral("maximum"), QStringLiteral("minimum"), QStringLiteral("sumperunit")};
    if (node.kind != Node::Call || !summaries.contains(node.a, Qt::CaseInsensitive))
        return false;
    const qsizetype summed = Summed_Arguments(node);
    return qsizetype(node.args.size()) == summed || qsizetype(node.args.size()) == summed + 1;
}

// The group a summary adds up, or null for the whole report.
static NodePtr Summary_Group(const Node &node)
{
    const qsizetype summed = Summed_Arguments(node);
    return qsizetype(node.args.size()) > summed ? node.args[summed] : NodePtr();
}

// Whether a tree has a summary of a group in it, through the formulas it names.
static bool Sums_A_Group(const NodePtr &node, const QHash<QString, NodePtr> &formulas, int depth = 0)
{
    if (!node || depth > 64)
        return depth > 64;
    if (Is_Summary(*node) && Summary_Group(*node))
        return true;
    if (node->kind == Node::FormulaRef && Sums_A_Group(formulas.value(node->a.toLower()), formulas, depth + 1))
        return true;
    return std::any_of(node->args.begin(), node->args.end(), [&](const NodePtr &a) { return Sums_A_Group(a, formulas, depth + 1); });
}

bool Runner::findReportSums()
{
    std::vector<NodePtr> found;
    std::function<void(const NodePtr &)> walk = [&](const NodePtr &node) {
        if (!node)
            return;
        if (Is_Summary(*node) && !Summary_Group(*node))
            found.push_back(node);
        for (const NodePtr &a : node->args)
            walk(a);
    };
    for (const NodePtr &f : m_formulas)
        walk(f);
    for (const auto &rules : m_sectionRules) {
        walk(rules.first);
        walk(rules.second);
    }
    for (const Running &r : m_running)
        walk(r.expr);
    walk(m_selection);
    for (const NodePtr &g : m_groups)
        walk(g);
    // Each of them or none: one that reads more than its row is worked out
    // where it is asked for, over every row, as before.
    const auto formula = [&](const QString &name) { return m_formulas.value(name.toLower()); };
    for (const NodePtr &node : found) {
        const bool perUnit = Summed_Arguments(*node) == 2;
        if (!Reads_Row_Only(node->args[0], formula) || (perUnit && !Reads_Row_Only(node->args[1], formula))) {
            m_reportSums.clear();
            return false;
        }
        Report_Sum sum;
        sum.expr = node->args[0];
        sum.kind = node->a.toLower();
        if (perUnit)
            sum.unit = node->args[1];
        m_reportSums.push_back(std::move(sum));
    }
    return true;
}

void Runner::addTo(Report_Sum &s, int from, int to)
{
    const int savedRow = m_row;
    for (int p = from; p < to; ++p) {
        m_row = orderAt(p);
        Value v = Evaluate(s.expr, *this);
        if (s.unit) {
            s.perUnit[Evaluate(s.unit, *this).toText().trimmed()] += v.toNumber();
            continue;
        }
        if (s.kind == QLatin1String("count")) {
            if (!v.isNull())
                ++s.count;
            continue;
        }
        double x = v.toNumber();
        if (s.count == 0 || (s.kind == QLatin1String("maximum") ? x > s.best : x < s.best))
            s.best = x;
        s.sum += x;
        ++s.count;
    }
    m_row = savedRow;
    s.upTo = to;
}

void Runner::addToReportSums(int upTo)
{
    for (Report_Sum &sum : m_reportSums) {
        if (sum.failure || sum.upTo >= upTo)
            continue;
        try {
            addTo(sum, sum.upTo, upTo);
        } catch (...) {
            // Told where the summary is asked for, as it would have been.
            sum.failure = std::current_exception();
        }
    }
}

// Whether a summary may read every row of the report: one with no group
// that is not added up as the layout goes (grandTotalsAdded: what
// findReportSums answered), or a formula printed in the report's header or
// footer, where a group's summary spans the report (any formula there, when
// the report has no grand total added as the layout goes).
bool Runner::sumsWholeReport(bool grandTotalsAdded) const
{
    if (!grandTotalsAdded)
        return true;
    for (const SectionDef &s : m_def.sections)
        if (s.kind == SectionKind::ReportHeader || s.kind == SectionKind::ReportFooter)
            for (const ObjectDef &o : s.objects)
                if (o.kind == ObjectDef::Formula
                    && (m_reportSums.empty() || Sums_A_Group(m_formulas.value(o.source.toLower()), m_formulas)))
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
    return Value::number(it->value.value());
}

std::pair<int, int> Runner::summaryRange(const NodePtr &group)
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
    return {start, end};
}

Runner::Report_Sum Runner::addedUp(const QString &kind, const NodePtr &expr, const NodePtr &unit, const NodePtr &group, int start,
                                   int end)
{
    Report_Sum total;
    total.expr = expr;
    total.kind = kind;
    total.unit = unit;
    total.upTo = start;
    if (!group)
        for (const Report_Sum &added : m_reportSums)
            if (added.expr == expr && added.kind == kind && added.unit == unit) {
                if (added.failure)
                    std::rethrow_exception(added.failure);
                total = added;
            }
    if (m_stream && total.upTo < end && (total.upTo < m_orderBase || orderAt(total.upTo) < m_stream->firstKept()))
        throw ReportError(QStringLiteral("A summary reads rows the layout has let go."));
    addTo(total, total.upTo, end);
    return total;
}

Value Runner::summary(const QString &kind, const NodePtr &expr, const NodePtr &group)
{
    const auto [start, end] = summaryRange(group);
    auto cacheKey = std::make_tuple(expr.get(), start, end, kind);
    auto hit = m_summaryCache.find(cacheKey);
    if (hit != m_summaryCache.end())
        return hit->second;
    const Report_Sum total = addedUp(kind, expr, NodePtr(), group, start, end);
    const double sum = total.sum.value(), best = total.best;
    const int count = total.count;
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

Value Runner::unitSummary(const NodePtr &quantity, const NodePtr &unit, const NodePtr &group)
{
    // The rows read are those Sum reads for the same group.
    const auto [start, end] = summaryRange(group);
    const QString kind = QStringLiteral("sumperunit ") + QString::number(quintptr(unit.get()));
    auto cacheKey = std::make_tuple(quantity.get(), start, end, kind);
    auto hit = m_summaryCache.find(cacheKey);
    if (hit != m_summaryCache.end())
        return hit->second;
    std::map<QString, double> perUnit;
    for (const auto &[name, sum] : addedUp(QStringLiteral("sumperunit"), quantity, unit, group, start, end).perUnit)
        perUnit[name] = sum.value();
    // A unit whose rows come to nothing (an order's lines of it all
    // delivered) says nothing beside the others; where every unit comes to
    // nothing, the total is a plain 0, of no unit in particular.
    for (auto it = perUnit.begin(); it != perUnit.end();)
        it = std::abs(it->second) < 0.0005 ? perUnit.erase(it) : std::next(it);
    Value out;
    if (perUnit.empty() || (perUnit.size() == 1 && perUnit.begin()->first.isEmpty())) {
        // Rows of no unit at all: a plain figure, as Sum gives it.
        out = Value::number(perUnit.empty() ? 0 : perUnit.begin()->second);
    } else {
        // Each figure beside its unit, one unit alone too: a total under a
        // column of items in units of their own says which unit it is in.
        // A unit's line is never broken: its blanks are no-break spaces,
        // which the layout keeps together and prints as blanks.
        QStringList lines;
        for (const auto &[name, sum] : perUnit)
            lines << (Kept_Quantity_Text(sum, 3, true) + QLatin1Char(' ') + name).trimmed().replace(QLatin1Char(' '), No_Break);
        out = Value::text(lines.join(QLatin1Char('\n')));
    }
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
        if (o.keptQuantity)
            return Kept_Quantity_Text(v.n, o.decimals, o.thousands);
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

// Moves what lies below a line of the section by the most any text on it
// grew down (its lines added, those its lines added as they were fitted),
// and the section's foot by all of it: texts that grew on one line move
// what is below by the longest of them, and a text's growth moves no other
// text on its line (two totals side by side keep their own lines).
static void Shift_Below(Block &b, const QVarLengthArray<double, 64> &tops, const QVector<Text_Growth> &grown)
{
    if (grown.isEmpty())
        return;
    QMap<double, QHash<QString, double>> byText;
    for (const Text_Growth &g : grown)
        byText[g.row][g.object] += g.extra;
    QMap<double, double> most;
    for (auto row = byText.constBegin(); row != byText.constEnd(); ++row)
        for (double extra : row.value())
            most[row.key()] = std::max(most.value(row.key()), extra);
    // An object less than half a point lower stands on the same line.
    constexpr double Same_Line = 0.5;
    for (int i = 0; i < b.items.size(); ++i) {
        double shift = 0;
        for (auto m = most.constBegin(); m != most.constEnd() && m.key() + Same_Line < tops[i]; ++m)
            shift += m.value();
        if (shift > 0)
            b.items[i].rect.translate(0, shift);
    }
    for (double extra : most)
        b.height += extra;
}

// How wide a text prints at its size: its widest line; a text of figures
// held to their units ("2.5000 CMT + 86.7500 KGS") breaks between them, so
// its widest figure.
static double Printed_Width(const QString &text, int fontSize, bool bold)
{
    double most = 0;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (!line.contains(No_Break)) {
            most = std::max(most, Text_Width(line, fontSize, bold));
            continue;
        }
        for (QString piece : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            most = std::max(most, Text_Width(piece.replace(No_Break, QLatin1Char(' ')), fontSize, bold));
    }
    return most;
}

// A line of totals: a group's or the report's footer.
static bool On_Total_Line(const SectionDef &s)
{
    return s.kind == SectionKind::GroupFooter || s.kind == SectionKind::ReportFooter;
}

void Runner::sizeColumns()
{
    if (m_def.columnSets.isEmpty() || m_pager.top != this)
        return;
    if (m_stream)
        reach(std::numeric_limits<int>::max() - 1);
    struct Placing {
        SectionDef *section;
        ObjectDef *object;
    };
    QHash<QString, QVector<Placing>> named;
    for (SectionDef &s : m_def.sections)
        for (ObjectDef &o : s.objects)
            named[o.name].append({&s, &o});
    const int n = ordered(), levels = m_groups.size();
    // The design's box of a column: its first object's.
    const auto designed = [&](const ColumnDef &c) {
        const QVector<Placing> first = c.objects.isEmpty() ? QVector<Placing>() : named.value(c.objects.first());
        return first.isEmpty() ? QRectF() : QRectF(first.first().object->x, 0, first.first().object->width, 1);
    };
    const auto inBox = [](const ObjectDef &o, const QRectF &box) {
        return std::abs(o.x - box.left()) <= 0.5 && std::abs(o.x + o.width - box.right()) <= 0.5;
    };
    // The objects measured: those as wide as their column's box, each with
    // the widest it prints and, where it wraps (words, a caption), its
    // longest word.
    struct Measure {
        const SectionDef *section = nullptr;
        const ObjectDef *object = nullptr;
        bool words = false;
        double widest = 0, longestWord = 0;
    };
    QVector<Measure> measures;
    QHash<const ObjectDef *, int> measureOf;
    for (const ColumnsDef &set : std::as_const(m_def.columnSets))
        for (const ColumnDef &c : set.columns) {
            const QRectF box = designed(c);
            for (const QString &name : c.objects)
                for (const Placing &p : named.value(name)) {
                    ObjectDef &o = *p.object;
                    if (c.kind == ColumnDef::Kind::Number && o.kind != ObjectDef::Text)
                        o.number = true;
                    if (p.section->suppress || o.suppress || !inBox(o, box) || measureOf.contains(&o))
                        continue;
                    const bool caption = o.kind == ObjectDef::Text && set.captionsWrap;
                    const bool words = caption || c.kind == ColumnDef::Kind::Words;
                    if (c.fill && !words)
                        continue;
                    measureOf.insert(&o, int(measures.size()));
                    measures.append({p.section, &o, words});
                }
        }
    // What they print, walked over the rows as the layout walks them: a
    // line's cell on each line with the running totals as they stand
    // there, a group's heading at its first line and its totals at its
    // last, the report's at its first and last.
    static const QRegularExpression blank(QStringLiteral("[ \n]"));
    const auto measureAt = [&](SectionKind kind, int group) {
        for (Measure &m : measures) {
            if (m.section->kind != kind || (group > 0 && m.section->group != group))
                continue;
            QString mark;
            const QString text = objectText(*m.object, mark);
            if (!mark.isEmpty())
                continue;
            m.widest = std::max(m.widest, Printed_Width(text, m.object->fontSize, m.object->bold));
            if (m.words)
                for (const QString &word : text.split(blank, Qt::SkipEmptyParts))
                    m.longestWord = std::max(m.longestWord, Printed_Width(word, m.object->fontSize, m.object->bold));
        }
    };
    const auto at = [&](int p) {
        m_pos = p;
        m_row = p >= 0 && p < n ? orderAt(p) : -1;
    };
    QVector<Decimal_Sum> running;
    for (const Running *r : m_runningInOrder)
        running << r->value;
    at(n ? 0 : -1);
    m_inDetail = false;
    m_openLevels = 0;
    for (SectionKind kind : {SectionKind::ReportHeader, SectionKind::PageHeader, SectionKind::PageFooter})
        measureAt(kind, 0);
    for (int p = 0; p < n; ++p) {
        const int change = levels ? changeAt(p) : 0;
        if (change < levels) {
            if (p > 0) {
                at(p - 1);
                for (int l = levels - 1; l >= change; --l) {
                    m_openLevels = l + 1;
                    measureAt(SectionKind::GroupFooter, l + 1);
                }
            }
            for (Running *r : m_runningInOrder)
                if (r->reset > change)
                    r->value = Decimal_Sum();
            at(p);
            for (int l = change; l < levels; ++l) {
                m_range[l] = {p, -1};
                m_openLevels = l;
                measureAt(SectionKind::GroupHeader, l + 1);
            }
        }
        m_openLevels = levels;
        at(p);
        for (Running *r : m_runningInOrder)
            r->value += r->count ? 1.0 : Evaluate(r->expr, *this).toNumber();
        m_inDetail = true;
        measureAt(SectionKind::Detail, 0);
        m_inDetail = false;
    }
    if (n) {
        at(n - 1);
        for (int l = levels - 1; l >= 0; --l) {
            m_openLevels = l + 1;
            measureAt(SectionKind::GroupFooter, l + 1);
        }
    }
    m_openLevels = 0;
    measureAt(SectionKind::ReportFooter, 0);
    for (int i = 0; i < m_runningInOrder.size(); ++i)
        m_runningInOrder[i]->value = running[i];

    const double twoDigits = Text_Width(QStringLiteral("00"), 9, false);
    for (const ColumnsDef &set : std::as_const(m_def.columnSets)) {
        const double gap = set.gap > 0 ? set.gap : twoDigits;
        m_textGap = std::max(m_textGap, gap);
        struct Column_Box {
            double x = 0, width = 0; // as designed
            double need = 0;
            // Its totals' widest where they are sized apart (reachBeside),
            // and whether it prints anything on the totals' lines.
            double totalNeed = 0;
            bool onTotalLines = false;
            bool shown = false;
        };
        QVector<Column_Box> boxes;
        double taken = 0, fillLeast = 0;
        int shown = 0, fill = -1;
        for (const ColumnDef &c : set.columns) {
            Column_Box box;
            const QRectF design = designed(c);
            box.x = design.left();
            box.width = design.width();
            // Words wrap between them and a caption does where its set says
            // so: their longest word is the least they take.
            double longestWord = 0;
            for (const QString &name : c.objects)
                for (const Placing &p : named.value(name)) {
                    const auto found = measureOf.constFind(p.object);
                    if (found == measureOf.constEnd() || !inBox(*p.object, design))
                        continue;
                    const Measure &m = measures.at(*found);
                    const bool caption = p.object->kind == ObjectDef::Text && set.captionsWrap;
                    if (m.words)
                        longestWord = std::max(longestWord, m.longestWord);
                    if (caption || c.fill)
                        continue;
                    if (set.reachBeside && On_Total_Line(*p.section))
                        box.totalNeed = std::max(box.totalNeed, m.widest);
                    else
                        box.need = std::max(box.need, m.widest);
                }
            for (const QString &name : c.objects)
                for (const Placing &p : named.value(name))
                    box.onTotalLines = box.onTotalLines
                        || (On_Total_Line(*p.section) && !p.section->suppress && !p.object->suppress);
            if (c.fill) {
                fill = int(boxes.size());
                fillLeast = std::max(c.least, longestWord);
                box.shown = true;
            } else {
                // A column that prints only totals is as wide as they are.
                if (box.need <= 0)
                    box.need = box.totalNeed;
                box.need = std::max(box.need, c.least);
                if (c.most > 0)
                    box.need = std::min(box.need, c.most);
                box.need = std::max(box.need, longestWord);
                box.shown = box.need > 0 || box.totalNeed > 0;
                taken += box.need;
            }
            shown += box.shown ? 1 : 0;
            boxes << box;
        }
        taken += std::max(0, shown - 1) * gap;
        // The totals widen their columns where the filling column keeps its
        // least beside them; each reaches over the columns to its left that
        // print nothing on its line, as far as the filling column.
        if (set.reachBeside) {
            QVector<double> wider(boxes.size(), 0);
            double more = 0;
            for (int i = 0; i < boxes.size(); ++i) {
                if (i == fill || boxes[i].totalNeed <= boxes[i].need)
                    continue;
                double reach = 0;
                for (int j = i - 1; j >= 0; --j) {
                    if (!boxes[j].shown)
                        continue;
                    if (j == fill || boxes[j].onTotalLines)
                        break;
                    reach += boxes[j].need + gap;
                }
                wider[i] = std::max(0.0, boxes[i].totalNeed - reach - boxes[i].need);
                more += wider[i];
            }
            if (taken + more <= set.right - set.left - (fill >= 0 ? fillLeast : 0)) {
                for (int i = 0; i < boxes.size(); ++i)
                    boxes[i].need += wider[i];
                taken += more;
            }
        }
        // A caption that does not reach over its neighbours (one not aligned
        // right) stands on one row where its words fit: its column is as
        // wide as the whole caption where the room holds it with the
        // filling column at its least, else the caption wraps between its
        // words as before.
        if (set.captionsWrap) {
            const double room = set.right - set.left - (fill >= 0 ? fillLeast : 0);
            for (int i = 0; i < boxes.size(); ++i) {
                if (i == fill || !boxes[i].shown)
                    continue;
                const QRectF design = designed(set.columns[i]);
                for (const QString &name : set.columns[i].objects)
                    for (const Placing &p : named.value(name)) {
                        const ObjectDef &o = *p.object;
                        if (o.kind != ObjectDef::Text || Is_Rule(o.source) || (o.align & Qt::AlignRight) || p.section->suppress || o.suppress
                            || !inBox(o, design)
                            || (p.section->kind != SectionKind::PageHeader && p.section->kind != SectionKind::ReportHeader))
                            continue;
                        const double more = Printed_Width(o.source, o.fontSize, o.bold) - boxes[i].need;
                        if (more > 0 && taken + more <= room) {
                            boxes[i].need += more;
                            taken += more;
                        }
                    }
            }
        }
        // Where what they print would take the columns past the room's
        // right edge, each column wider than designed gives back its excess
        // in proportion, down to its design, so that the filling column
        // keeps its least; the texts then fit in the boxes as designed (a
        // number wider than its column takes its room from the words on
        // its own line).
        const auto givesBack = [&](int i) { return i != fill; };
        if (const double room = set.right - set.left - (fill >= 0 ? fillLeast : 0); taken > room) {
            double over = 0;
            for (int i = 0; i < boxes.size(); ++i)
                if (givesBack(i))
                    over += std::max(0.0, boxes[i].need - boxes[i].width);
            const double back = over > 0 ? std::min(1.0, (taken - room) / over) : 0;
            for (int i = 0; i < boxes.size(); ++i)
                if (givesBack(i)) {
                    const double given = std::max(0.0, boxes[i].need - boxes[i].width) * back;
                    boxes[i].need -= given;
                    taken -= given;
                }
        }
        double x = set.left;
        for (int i = 0; i < boxes.size(); ++i) {
            const Column_Box &box = boxes[i];
            const ColumnDef &c = set.columns[i];
            // The filling column takes what is left, never pushing the
            // others past the room's right edge: where the figures leave it
            // less than its least, its words break at its edge.
            const double width = i == fill ? std::max(0.0, set.right - set.left - taken) : box.need;
            for (const QString &name : c.objects)
                for (const Placing &p : named.value(name)) {
                    ObjectDef &o = *p.object;
                    const bool toRight = std::abs(o.x + o.width - box.x - box.width) <= 0.5;
                    if (std::abs(o.x - box.x) <= 0.5 && toRight) {
                        o.x = x;
                        o.width = width;
                    } else if (o.x < box.x) {
                        // A total reaching left into the room beside its column.
                        const double left = std::min(o.x, x);
                        o.width = x + width - left;
                        o.x = left;
                    } else if (o.kind == ObjectDef::Text && Is_Rule(o.source) && o.x + o.width > box.x + box.width + 0.5) {
                        // A rule over this column and those to its right
                        // keeps its right end.
                        const double right = o.x + o.width;
                        o.x = x + (o.x - box.x);
                        o.width = std::max(0.0, right - o.x);
                    } else {
                        o.x = x + (o.x - box.x);
                        if (toRight)
                            o.width = std::max(0.0, x + width - o.x);
                    }
                }
            if (box.shown)
                x += width + gap;
        }
        // A caption aligned right that its column cannot hold whole reaches
        // over what the caption to its left leaves free, two digits clear of
        // it, before it wraps.
        if (!set.reachBeside || !set.captionsWrap)
            continue;
        const ObjectDef *before = nullptr;
        for (int i = 0; i < boxes.size(); ++i) {
            if (!boxes[i].shown)
                continue;
            ObjectDef *caption = nullptr;
            for (const QString &name : set.columns[i].objects)
                for (const Placing &p : named.value(name))
                    if (!caption && p.object->kind == ObjectDef::Text && !Is_Rule(p.object->source) && !p.section->suppress
                        && !p.object->suppress && (p.section->kind == SectionKind::PageHeader || p.section->kind == SectionKind::ReportHeader))
                        caption = p.object;
            if (!caption)
                continue;
            const double whole = Printed_Width(caption->source, caption->fontSize, caption->bold);
            if ((caption->align & Qt::AlignRight) && whole > caption->width) {
                double free = set.left;
                if (before && std::abs(before->y - caption->y) < 0.5) {
                    const double printed = Printed_Width(before->source, before->fontSize, before->bold);
                    free = (before->align & Qt::AlignRight) || printed > before->width ? before->x + before->width : before->x + printed;
                    free += gap;
                }
                const double right = caption->x + caption->width;
                if (right - free >= whole) {
                    caption->x = right - whole;
                    caption->width = whole;
                }
            }
            before = caption;
        }
    }
    m_pos = -1;
    m_row = n ? orderAt(0) : -1;
    m_inDetail = false;
    m_openLevels = 0;
}

QString Runner::objectText(const ObjectDef &o, QString &object)
{
    QString text;
    switch (o.kind) {
    case ObjectDef::Text: text = o.source; break;
    case ObjectDef::Field: {
        Object_Source &source = *m_objectSources.find(&o);
        if (source.column < 0) {
            source.table = m_tableIndex.value(source.a, -1);
            source.column = source.table < 0 ? -1 : m_columns[source.table].value(source.b, -1);
        }
        if (source.column < 0) {
            text = format(o, field(source.a, source.b)); // not known: says so
        } else {
            const int r = linkedRow(source.table);
            const Value v = r < 0 ? Value() : cell(source.table, r, source.column);
            if (v.kind == Value::Number && o.keptQuantity) {
                // Each quantity with its own decimals: a count of 30 reads
                // "30" beside 1.2345 of another line.
                text = format(o, v);
            } else if (v.kind == Value::Number && o.decimals < 0 && !o.thousands && (o.align & Qt::AlignRight)) {
                if (source.columnDecimals < 0)
                    source.columnDecimals = columnDecimals(source.table, source.column);
                ObjectDef aligned = o;
                aligned.decimals = std::max(o.decimals, source.columnDecimals);
                text = aligned.decimals > 0 ? format(aligned, v) : format(o, v);
            } else {
                text = format(o, v);
            }
        }
        break;
    }
    case ObjectDef::Formula: {
        Object_Source &source = *m_objectSources.find(&o);
        const Value v = formula(source.a);
        if (v.kind == Value::Number && o.keptQuantity && !source.b.isEmpty()) {
            // A total of kept quantities prints with the decimals its lines print with.
            if (source.columnDecimals < 0) {
                const qsizetype dot = source.b.lastIndexOf(QLatin1Char('.'));
                const int table = m_tableIndex.value(source.b.left(dot), -1);
                const int column = table < 0 ? -1 : m_columns[table].value(source.b.mid(dot + 1), -1);
                source.columnDecimals = column < 0 ? 0 : columnDecimals(table, column);
            }
            ObjectDef aligned = o;
            aligned.decimals = std::max(o.decimals, source.columnDecimals);
            text = format(aligned, v);
        } else {
            text = format(o, v);
        }
        break;
    }
    case ObjectDef::Special:
        if (o.source.compare(QLatin1String("TotalPageCount"), Qt::CaseInsensitive) == 0) {
            object = QStringLiteral("\x01total");
            text = o.name;
        } else if (o.source.compare(QLatin1String("PageOfPages"), Qt::CaseInsensitive) == 0) {
            object = QStringLiteral("\x01pages");
            text = o.name;
        } else if (o.source.compare(QLatin1String("ContinuedOnNext"), Qt::CaseInsensitive) == 0) {
            object = QStringLiteral("\x01next");
            text = o.name;
        } else {
            text = format(o, special(o.source.toLower()));
        }
        break;
    default: break;
    }
    return text;
}

Block Runner::section(const SectionDef &s)
{
    Block b;
    b.height = s.height;
    b.items.reserve(s.objects.size());
    // Growth of the objects that wrapped: where each stood and by how much.
    QVector<Text_Growth> grown;
    bool held = false; // a text holds words together by no-break spaces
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
        it.number = o.number;
        it.text = objectText(o, it.object);
        // A rule is drawn across the middle of its box: a box no taller than
        // its font keeps it clear of the line under it.
        if (Is_Rule(it.text))
            it.rect.setHeight(std::min<double>(o.height, o.fontSize));
        // A text of several lines (a letter's opening) keeps its line breaks.
        const bool breaks = it.text.contains(QLatin1Char('\n'));
        // Figures held to their units ("10.5 CFT + 12 NOS") break only
        // between them; the page prints blanks in their place.
        held = held || it.text.contains(No_Break);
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
            // The lines follow each other among the items, each with its
            // object's y: a line that grows as it is fitted (a unit that
            // goes under its figure) moves the text's later lines down, and
            // what lies below the text moves by all of it.
            for (int i = 0; i < lines.size(); ++i) {
                PageItem line = it;
                line.text = lines.at(i);
                line.rect.moveTop(o.y + i * o.height);
                b.items << line;
                tops << o.y;
            }
            if (lines.size() > 1)
                grown.append({o.y, (lines.size() - 1) * o.height, it.object});
            continue;
        }
        b.items << std::move(it);
        tops << o.y;
    }
    // Texts wider than their boxes are fitted once all of the section's are known.
    Fit_Texts(b.items, tops, grown, -m_x, m_pager.layout.pageSize.width() - 2 * m_pager.left - m_x, m_textGap);
    if (held)
        for (PageItem &it : b.items)
            it.text.replace(No_Break, QLatin1Char(' '));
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
    QVector<Decimal_Sum> current;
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
        // A subreport's own header heads its lines within its parent's
        // (the caption of a party's unadjusted amounts): it waits for them.
        emitBlock(section(*s), kind == SectionKind::GroupHeader || (kind == SectionKind::ReportHeader && m_pager.top != this));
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
    for (const SectionDef *s : m_pager.top->sections(SectionKind::PageHeader))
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
        for (const SectionDef *s : m_pager.top->sections(SectionKind::PageHeader))
            top += s->height;
        top += m_pager.continuedHeight();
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
    if (m_stream)
        reach(Reads_Every_Row(sections(SectionKind::ReportHeader)) ? std::numeric_limits<int>::max() - 1 : 0);
    const int n = ordered();
    if (!m_keysFromRows)
        m_change = changesAtRun();
    sizeColumns();
    // The first page's headers were laid out before the columns were sized
    // (their captions among them): they are laid out again on the sized columns.
    if (!m_def.columnSets.isEmpty() && m_pager.top == this && m_pager.layout.pages.size() == 1 && !m_pager.pageHasBody) {
        m_pager.layout.pages.removeLast();
        m_pager.totalPageItems.removeIf([](const QPair<int, int> &at) { return at.first == 0; });
        m_pager.startPage();
    }
    m_pos = -1;
    m_row = n ? orderAt(0) : -1;
    for (int l = 0; l < levels; ++l)
        m_range[l] = {0, n};
    m_reportOpen = false;
    m_openLevels = 0;
    // A subreport's header stands with its first line, or with its footer
    // where it has none: held here where its parent holds nothing of its own.
    if (m_pager.top != this && !(m_parentHold && m_parentHold->m_holding))
        for (const SectionDef *s : sections(SectionKind::ReportHeader))
            if (!s->continued) {
                m_holding = true;
                m_keepLevel = -1;
                break;
            }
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
                r->value = Decimal_Sum();
        m_pos = p;
        m_row = orderAt(p);
        holdFrom(change);
        for (int l = change; l < levels; ++l) {
            m_range[l] = {p, -1};
            m_openLevels = l;
            emitSections(SectionKind::GroupHeader, l + 1);
        }
    }
    if (change == 0) {
        addToReportSums(p);
        letGo(p);
    }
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
    if (m_def.footerWithLastLine && m_pager.top == this && !reach(p + 1)) {
        // The last line waits for the report's footer, to go on its page.
        m_footerHeld = true;
        m_holding = true;
        m_keepLevel = levels;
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
    // Headings that no line came under go with the footer, as does a last
    // line held for it.
    if (!m_footerHeld && (n > 0 || !m_holding))
        releaseHeld(true);
    m_openLevels = 0;
    for (int l = 0; l < levels; ++l)
        m_range[l] = {0, n};
    emitSections(SectionKind::ReportFooter);
    releaseHeld(true);
}

} // namespace report

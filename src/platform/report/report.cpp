/*
 * Builds the pieces of a report document and holds what a requester changes on an instance, up to
 * the point where a table's rows are handed to a layout. The setters write either into the
 * instance's own copy of the definition or into a per-table state kept beside it, index for index.
 * When a layout asks for a table, that state decides between rows bound by the caller and rows the
 * stored command fetches through one process-wide connection resolver. Subreports are instances of
 * the same class, made when first opened, and discarding saved rows or collecting one-time
 * bindings descends into them.
 */
#include "platform/report/report.h"

#include <QPrinter>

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
    // Four points over the font size, so a 9 point text gets a box 13 points high.
    o.height = fontSize + 4;
    o.fontSize = fontSize;
    o.align = align;
    o.bold = bold;
    return o;
}

ObjectDef Whole_Number(ObjectDef o)
{
    o.number = true;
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

// A function-local static is built at its first use, so a resolver can be set even while other
// files' statics are still being initialised. It is empty until then, which rows() tests for.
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
    // Moved only after the names are read, since the loop above still needs the pointer. The rows
    // member stays empty and count() asks the packed rows instead.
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

// Where two columns share a name the first one answers.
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

// Matches a whole item's text exactly, case included; part of a longer text does not count.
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

// Drops only what stored commands fetched, so the next layout that needs those rows runs the
// command again. Bound and one-time rows stay, and a layout already holding the old rows keeps
// them through its shared pointer.
void Report::DiscardSavedData()
{
    for (TableState &t : m_tables)
        t.saved.reset();
    for (auto &s : m_subreports)
        s.second->DiscardSavedData();
}

// Requesters count from 1: with three tables 1 to 3 pass, while 0 and 4 throw before the caller
// subtracts one to index.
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
    // A new Rows object replaces the pointer rather than the contents, so a layout under way goes
    // on reading the rows it started with.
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

// The lower-cased key makes every spelling of a name reach the same instance, so settings made
// through one call are still there at the next. The reference stays good as long as this report
// lives.
Report &Report::OpenSubreport(const QString &name)
{
    auto key = name.toLower();
    auto it = m_subreports.find(key);
    if (it != m_subreports.end())
        return *it->second;
    for (const auto &s : m_def.subreports)
        if (s->report.name.compare(name, Qt::CaseInsensitive) == 0) {
            auto &slot = m_subreports[key];
            // Copies the definition out of the shared SubreportDef, so changes made on the
            // subreport do not reach other instances of the document.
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

// Sections are searched first: where a section has the name, an object of the same name is left as
// it is.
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

// The first object of that name must be a text, or the call throws; then every text object sharing
// the name changes, so repeated headings agree.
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

void Report::setObjectBox(const QString &objectName, double x, double width)
{
    if (!findObject(objectName))
        throw ReportError(QStringLiteral("Object not found: %1").arg(objectName));
    for (SectionDef &s : m_def.sections)
        for (ObjectDef &o : s.objects)
            if (o.name.compare(objectName, Qt::CaseInsensitive) == 0) {
                o.x = x;
                o.width = width;
            }
}

// A4 gives 595 by 842 points upright and 842 by 595 as landscape.
QSizeF Page_Points(const ReportDef &def)
{
    QSizeF pt = QPageSize(def.pageSize).size(QPageSize::Point);
    if (def.orientation == QPageLayout::Landscape)
        pt.transpose();
    return pt;
}

void Report::setFirstPageNotice(const QString &text)
{
    static const QString name = QStringLiteral("FirstPageNotice");
    // An earlier notice goes first, so repeated calls leave one at most. Walking backwards keeps
    // the indexes still to be visited right after a removal.
    for (int i = m_def.sections.size() - 1; i >= 0; --i)
        if (m_def.sections[i].name == name)
            m_def.sections.remove(i);
    if (text.isEmpty())
        return;
    // The width is the page less both margins: on upright A4 with a margin of 28, 595 - 56 = 539
    // points. The line is 13 points high, its section 19, and canGrow lets longer notices add
    // lines.
    ObjectDef line = Place_Object(ObjectDef::Text, name, text, 0, 2, Page_Points(m_def).width() - 2 * m_def.margin, 9, Qt::AlignLeft, true);
    line.canGrow = true;
    m_def.sections.prepend(Make_Section(name, SectionKind::ReportHeader, 0, line.height + 6, {line}));
}

void Report::setGroupCondition(const QString &groupName, const QString &fieldOfTable1)
{
    if (m_def.tables.isEmpty())
        throw ReportError(QStringLiteral("The report has no table."));
    for (GroupDef &g : m_def.groups)
        if (g.name.compare(groupName, Qt::CaseInsensitive) == 0) {
            // With a first table named Bills and the field Party the condition becomes
            // "{Bills.Party}"; the field name itself is not checked here.
            g.condition = QLatin1Char('{') + m_def.tables.first().name + QLatin1Char('.') + fieldOfTable1 + QLatin1Char('}');
            return;
        }
    throw ReportError(QStringLiteral("Group not found: %1").arg(groupName));
}

QPrinter &Report::printer()
{
    // Page size and orientation are taken from the document only when the printer is made, so
    // later calls do not undo what was chosen on it.
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setPageSize(QPageSize(m_def.pageSize));
        m_printer->setPageOrientation(m_def.orientation);
    }
    return *m_printer;
}

// Only shares the one-time rows and leaves them bound; rows() is what uses them up. The table
// index recorded counts from 0, unlike the setters'.
void Report::onceBindings(std::vector<Once_Binding> &out)
{
    for (int i = 0; i < m_tables.size(); ++i)
        if (m_tables[i].once)
            out.push_back({this, i, m_tables[i].once});
    for (auto &sub : m_subreports)
        sub.second->onceBindings(out);
}

// One-time rows come before bound ones, and bound ones before the stored command.
std::shared_ptr<const Rows> Report::rows(int i)
{
    TableState &t = m_tables[i];
    // The exchange empties the slot as it hands the rows over, so the next call falls back to the
    // table's usual source.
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
        // A table with neither bound rows nor a command reads as empty, without fields, so
        // column() answers -1 for any name.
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

} // namespace report

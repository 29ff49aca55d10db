// The layout on demand: the system's documents laid out a row at a time give
// the pages of the whole run, each page final from the moment it is
// finished; rows that come in group order give the layout the sort gives;
// a failure on a later page stops the layout for good.
#include "platform/report/report.h"

#include "core/session.h"
#include "reports/finals/finalprints.h"
#include "reports/ledger/ledgerreports.h"
#include "reports/registers/registerreports.h"

#include "reports/fields_read.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <limits>

using namespace report;

// The engine tests' bill document (test_report.cpp): two group levels, a
// running total reset by the inner group, a linked second table, a
// subreport per party, page numbers and the total page count.
namespace test_report {
ReportDef Test_Definition(const QString &commandSql);
Rows Command_Rows();
Rows Party_Rows();
void Preset(Report &rep);
} // namespace test_report

namespace {

// What differs between two pages, or "" when nothing does. A total page
// count on a page laid out before the end reads "n+"; totals says so.
QString Page_Difference(const Page &seen, const Page &whole, bool totalsOpen = false)
{
    if (seen.items.size() != whole.items.size())
        return QStringLiteral("%1 texts against %2").arg(seen.items.size()).arg(whole.items.size());
    for (int i = 0; i < seen.items.size(); ++i) {
        const PageItem &a = seen.items[i], &b = whole.items[i];
        const bool openTotal = totalsOpen && a.text.endsWith('+') && a.text != b.text;
        if ((a.text != b.text && !openTotal) || a.rect != b.rect || a.fontSize != b.fontSize || a.bold != b.bold
            || a.align != b.align || a.object != b.object)
            return QStringLiteral("text %1: \"%2\" (%3) against \"%4\" (%5)").arg(i).arg(a.text, a.object, b.text, b.object);
    }
    return QString();
}

QString Layout_Difference(const Layout &a, const Layout &b)
{
    if (a.pages.size() != b.pages.size())
        return QStringLiteral("%1 pages against %2").arg(a.pages.size()).arg(b.pages.size());
    for (int p = 0; p < a.pages.size(); ++p)
        if (const QString d = Page_Difference(a.pages[p], b.pages[p]); !d.isEmpty())
            return QStringLiteral("page %1: %2").arg(p + 1).arg(d);
    return QString();
}

using test::Fields_Read;

// Rows in blocks of 17 that share every text and date (so that any group on
// them changes between blocks, in rising order); amounts differ row by row
// and are blank now and then.
Rows Made_Rows(const QStringList &fields, int count, int perKey = 17)
{
    static const QRegularExpression amount(
        QStringLiteral("debit|credit|amount|amt|bal|qty|quantity|rate|value|total|net|tax|disc|tds|pend|recd|paid|days|^id$"),
        QRegularExpression::CaseInsensitiveOption);
    Rows r;
    r.fields = fields;
    for (int i = 0; i < count; ++i) {
        const int key = i / perKey;
        QVector<QVariant> row;
        for (const QString &f : fields) {
            if (f.contains(QLatin1String("date"), Qt::CaseInsensitive))
                row << QVariant(QDate(2024, 4, 1).addDays(key * 3));
            else if (f.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0)
                row << QVariant(i + 1);
            else if (f.contains(amount))
                row << (i % 13 == 5 ? QVariant() : QVariant((i * 37 % 1000) * 1.25));
            else
                row << QVariant(QStringLiteral("K%1").arg(key, 4, 10, QLatin1Char('0')));
        }
        r.rows << row;
    }
    return r;
}

// The same rows with their blocks in the reverse order, each block as it was.
Rows Blocks_Reversed(Rows r, int perKey = 17)
{
    QVector<QVector<QVariant>> out;
    for (int start = (int(r.rows.size()) - 1) / perKey * perKey; start >= 0; start -= perKey)
        out += r.rows.mid(start, perKey);
    r.rows = out;
    return r;
}

// Binds made rows to every table of a document and of its subreports.
void Bind_Made_Rows(Report &rep, int count, bool reversed)
{
    const ReportDef &d = rep.definition();
    const QMap<QString, QStringList> fields = Fields_Read(d);
    for (int t = 0; t < d.tables.size(); ++t) {
        // Tables after the first hold one row per key of the first.
        Rows rows = Made_Rows(fields.value(d.tables[t].name.toLower()), t == 0 ? count : count / 17 + 1, t == 0 ? 17 : 1);
        rep.SetDataSource(t + 1, t == 0 && reversed ? Blocks_Reversed(rows) : rows);
    }
    for (const auto &s : d.subreports) {
        Report &sub = rep.OpenSubreport(s->report.name);
        QMap<QString, QStringList> subFields = Fields_Read(s->report);
        if (!s->linkField.isEmpty())
            subFields[s->linkField.section('.', 0, -2).toLower()] << s->linkField.section('.', -1);
        for (int t = 0; t < s->report.tables.size(); ++t)
            sub.SetDataSource(t + 1, Made_Rows(subFields.value(s->report.tables[t].name.toLower()), count / 17 * 2, 2));
    }
}

struct Document {
    const char *name;
    std::function<ReportDef()> definition;
    std::function<void(Report &)> prepare; // binds the rows and presets formulas
};

// The documents of the ledger, register and final-account families, each
// with made rows enough for a few pages.
QVector<Document> Documents()
{
    auto made = [](int count) { return [count](Report &rep) { Bind_Made_Rows(rep, count, false); }; };
    return {
        {"bills (groups, a linked table, a subreport, page numbers and their total)",
         [] { return test_report::Test_Definition(QString()); },
         [](Report &rep) {
             rep.SetDataSource(1, test_report::Command_Rows());
             rep.SetDataSource(2, test_report::Party_Rows());
             test_report::Preset(rep);
         }},
        {"ledger", Ledger_Document, made(900)},
        {"ledger, each account on a page of its own", Ledger_Document,
         [](Report &rep) {
             Bind_Made_Rows(rep, 300, false);
             rep.setFormulaText(QStringLiteral("NextPage"), QStringLiteral("1"));
         }},
        {"summary ledger", Summary_Ledger_Document, made(3000)},
        {"monthly ledger", Monthly_Ledger_Document, made(900)},
        {"journal", Journal_Document, made(600)},
        {"cash and bank book", Book_Document, made(600)},
        {"day book", Daily_Book_Document, made(600)},
        {"bank reconciliation list (a subreport per bank)", Bank_List_Document, made(400)},
        {"date-wise trial balance", Date_Wise_Trial_Balance_Document, made(600)},
        {"audit register", Audit_Register_Document, made(600)},
        {"audit summary (a subreport)", Audit_Summary_Document, made(400)},
        {"trial balance", Trial_Document, made(400)},
    };
}

} // namespace

// Each document laid out a row at a time: every page, as it stood when it
// was finished, is the page of the whole run, the total page count aside
// (it reads the pages begun so far and a "+" until the end is reached).
TEST(Pagination, EveryPageIsFinalFromTheMomentItIsFinished)
{
    for (const Document &doc : Documents()) {
        SCOPED_TRACE(doc.name);
        Report whole(doc.definition());
        doc.prepare(whole);
        const Layout expected = whole.run();
        ASSERT_GT(expected.pages.size(), 2) << "a document of a few pages shows more";

        Report rep(doc.definition());
        doc.prepare(rep);
        Pagination pages(rep);
        ASSERT_TRUE(pages.layOutTo(1));
        EXPECT_FALSE(pages.finished());
        EXPECT_EQ(pages.pagesFinished(), 1) << "no more than the first page before it shows";
        QVector<Page> seen;
        while (!pages.finished()) {
            for (int i = seen.size(); i < pages.pagesFinished(); ++i)
                seen << pages.page(i);
            EXPECT_GE(pages.pagesBegun(), pages.pagesFinished());
            pages.layOutFor(0); // one row
        }
        ASSERT_EQ(pages.pagesFinished(), expected.pages.size());
        for (int i = 0; i < seen.size(); ++i)
            EXPECT_EQ(Page_Difference(seen[i], expected.pages[i], true).toStdString(), "") << "page " << i + 1;
        EXPECT_EQ(Layout_Difference(pages.layout(), expected).toStdString(), "");

        // The ways a viewer asks: a later page, then the rest at once.
        Report again(doc.definition());
        doc.prepare(again);
        Pagination asked(again);
        EXPECT_TRUE(asked.layOutTo(3));
        EXPECT_FALSE(asked.layOutTo(expected.pages.size() + 1));
        EXPECT_TRUE(asked.finished());
        EXPECT_EQ(Layout_Difference(asked.layout(), expected).toStdString(), "");
    }
}

// The rows of each grouped document in group order and the same rows with
// their groups turned around: the one kept as it came and the other sorted
// give the same document.
TEST(Pagination, RowsInGroupOrderGiveTheLayoutTheSortGives)
{
    const QVector<Document> documents = Documents();
    for (const Document &doc : documents) {
        // The bills come in another order; a document without groups keeps its rows' order.
        if (&doc == &documents.first() || doc.definition().groups.isEmpty())
            continue;
        SCOPED_TRACE(doc.name);
        Report ordered(doc.definition());
        doc.prepare(ordered);
        Report turned(doc.definition());
        doc.prepare(turned);
        Bind_Made_Rows(turned, 600, true);
        Bind_Made_Rows(ordered, 600, false);
        const Layout a = ordered.run(), b = turned.run();
        EXPECT_EQ(Layout_Difference(a, b).toStdString(), "");
    }
}

// A total page count on the first page shows what is known while the rest
// is laid out, and the total once it is.
TEST(Pagination, ATotalPageCountReadsAtLeastThePagesBegunUntilTheEnd)
{
    const Document bills = Documents().first();
    Report rep(bills.definition());
    bills.prepare(rep);
    Pagination pages(rep);
    pages.layOutTo(1);
    const int begun = pages.pagesBegun();
    EXPECT_EQ(pages.page(0).texts("Pages"), QStringList{QString::number(begun) + "+"});
    pages.layOutAll();
    EXPECT_EQ(pages.page(0).texts("Pages"), QStringList{QString::number(pages.pagesFinished())});
    EXPECT_GT(pages.pagesFinished(), begun);
}

// A formula that fails on a later row: the first pages lay out, the
// failure comes where its row is reached, and every later request gets the
// same failure instead of a document that only looks whole.
TEST(Pagination, AFailureOnALaterPageStopsTheLayoutForGood)
{
    ReportDef d;
    d.name = QStringLiteral("Lines");
    d.tables = {{QStringLiteral("L"), QString(), QString(), QString(), QString()}};
    d.formulas = {{QStringLiteral("Share"), QStringLiteral("100 / ({L.N} - 300)")}};
    ObjectDef share;
    share.kind = ObjectDef::Formula;
    share.name = share.source = QStringLiteral("Share");
    d.sections = {Make_Section(QStringLiteral("Section3"), SectionKind::Detail, 0, 14, {share})};
    Rows rows;
    rows.fields = QStringList{"N"};
    for (int i = 0; i < 400; ++i)
        rows.rows << QVector<QVariant>{i};
    Report rep(d);
    rep.SetDataSource(1, rows);
    Pagination pages(rep);
    ASSERT_TRUE(pages.layOutTo(2));
    EXPECT_THROW(pages.layOutAll(), ReportError);
    EXPECT_TRUE(pages.failed());
    EXPECT_FALSE(pages.finished());
    const int finished = pages.pagesFinished();
    EXPECT_GE(finished, 2);
    EXPECT_THROW(pages.layOutTo(finished + 1), ReportError);
    EXPECT_THROW(pages.layOutFor(10), ReportError);
    EXPECT_EQ(pages.pagesFinished(), finished);
    EXPECT_THROW(rep.run(), ReportError);
}

namespace {

// Made rows written to a table of the common database, in their order.
QString Write_Made_Rows(const Rows &rows)
{
    Common_Conn.exec("DROP TABLE IF EXISTS made_rows");
    QStringList columns{"Position INT PRIMARY KEY"}, names;
    for (const QString &f : rows.fields) {
        const QVariant &sample = rows.rows.first()[rows.fields.indexOf(f)];
        const char *type = sample.typeId() == QMetaType::QDate ? "DATE" : sample.typeId() == QMetaType::QString ? "VARCHAR(20)" : "DOUBLE";
        columns << QStringLiteral("`%1` %2").arg(f, QLatin1String(type));
        names << QStringLiteral("`%1`").arg(f);
    }
    Common_Conn.exec("CREATE TABLE made_rows (" + columns.join(", ") + ")");
    for (int start = 0; start < rows.rows.size(); start += 500) {
        QStringList values;
        for (int i = start; i < std::min<int>(start + 500, rows.rows.size()); ++i) {
            QStringList cells{QString::number(i)};
            for (const QVariant &v : rows.rows[i])
                cells << db::Sql_Literal(&Common_Conn, v);
            values << "(" + cells.join(", ") + ")";
        }
        Common_Conn.exec("INSERT INTO made_rows (Position, " + names.join(", ") + ") VALUES " + values.join(", "));
    }
    return "SELECT " + names.join(", ") + " FROM made_rows ORDER BY Position";
}

// Accounts' lines with the report's totals of every kind at its end; with
// groupTotalAtTheEnd, a group's total there too, which spans the report.
ReportDef Report_Totals_Document(bool groupTotalAtTheEnd)
{
    ReportDef d;
    d.name = QStringLiteral("ReportTotals");
    d.tables = {{QStringLiteral("L"), QString(), QString(), QString(), QString()}};
    d.groups = {{QStringLiteral("GroupHeaderSection1"), QStringLiteral("{L.code}")}};
    d.formulas = {{QStringLiteral("Total"), QStringLiteral("Sum({L.amount})")},
                  {QStringLiteral("Lines"), QStringLiteral("Count({L.amount})")},
                  {QStringLiteral("Most"), QStringLiteral("Maximum({L.amount})")},
                  {QStringLiteral("Least"), QStringLiteral("Minimum({L.amount} * 2 - 1)")},
                  {QStringLiteral("Mean"), QStringLiteral("Average({L.amount})")},
                  {QStringLiteral("AccountTotal"), QStringLiteral("Sum({L.amount}, {L.code})")},
                  {QStringLiteral("Unit"), QStringLiteral("if {L.amount} > 600 then 'CFT' else 'NOS'")},
                  {QStringLiteral("PerUnit"), QStringLiteral("SumPerUnit({L.amount}, {@Unit})")}};
    QVector<ObjectDef> totals;
    QStringList names{"Total", "Lines", "Most", "Least", "Mean", "PerUnit"};
    if (groupTotalAtTheEnd)
        names << "AccountTotal";
    for (int i = 0; i < names.size(); ++i)
        totals << Place_Object(ObjectDef::Formula, names[i], names[i], i * 80, 0, 78, 9, Qt::AlignRight, true);
    ObjectDef amount = Place_Object(ObjectDef::Field, QStringLiteral("Amount"), QStringLiteral("L.amount"), 120, 0, 100, 9, Qt::AlignRight, false);
    amount.decimals = 2;
    d.sections = {
        Make_Section(QStringLiteral("GroupHeaderSection1"), SectionKind::GroupHeader, 1, 14,
                     {Place_Object(ObjectDef::Field, QStringLiteral("Code"), QStringLiteral("L.code"), 0, 0, 100, 9, Qt::AlignLeft, true)}),
        Make_Section(QStringLiteral("Section3"), SectionKind::Detail, 0, 14, {amount}),
        Make_Section(QStringLiteral("GroupFooterSection1"), SectionKind::GroupFooter, 1, 14,
                     {Place_Object(ObjectDef::Formula, QStringLiteral("AccountTotal"), QStringLiteral("AccountTotal"), 120, 0, 100, 9,
                                   Qt::AlignRight, true)}),
        Make_Section(QStringLiteral("ReportFooterSection1"), SectionKind::ReportFooter, 0, 14, totals),
    };
    return d;
}

} // namespace

// The rows of a document read from the server as the layout reaches them,
// in group order, give the document their whole read gives; the first page
// is out before most rows are read, and the rows of the groups laid out are
// let go: the report's totals at its end are added up as the rows go by. A
// group's summary at the report's end spans the report and keeps them all.
TEST(Pagination, RowsReadAsTheyComeGiveTheSameDocumentAndOnlyThoseUnderWayAreHeld)
{
    test::Use_Test_Databases();
    const int count = 9000;
    // The documents on the ledger's rows, and the journal; the summary
    // ledger and the journal end with totals over the whole report.
    const QStringList streamed{"ledger", "summary ledger", "monthly ledger", "cash and bank book", "day book", "journal"};
    QVector<Document> documents;
    for (const Document &doc : Documents())
        if (streamed.contains(QLatin1String(doc.name)))
            documents << doc;
    const auto noPresets = [](Report &) {};
    documents << Document{"the report's totals of every kind", [] { return Report_Totals_Document(false); }, noPresets}
              << Document{"a group's total at the report's end", [] { return Report_Totals_Document(true); }, noPresets};
    for (const Document &doc : std::as_const(documents)) {
        SCOPED_TRACE(doc.name);
        Report whole(doc.definition());
        doc.prepare(whole);
        Bind_Made_Rows(whole, count, false);
        const Layout expected = whole.run();
        const QString table = doc.definition().tables.first().name.toLower();
        const QString sql = Write_Made_Rows(Made_Rows(Fields_Read(doc.definition()).value(table), count));

        Report rep(doc.definition());
        doc.prepare(rep);
        Bind_Made_Rows(rep, count, false);
        std::shared_ptr<db::Row_Stream> stream = Common_Conn.executeStreamed(sql);
        rep.SetDataSource(1, Rows::From_Stream(stream));
        Pagination pages(rep);
        ASSERT_TRUE(pages.layOutTo(1));
        EXPECT_LT(stream->rowsRead(), count / 2) << "the first page waits for no more than its groups";
        int held = 0;
        while (!pages.layOutFor(0))
            held = std::max(held, stream->rowsRead() - stream->firstKept());
        EXPECT_EQ(Layout_Difference(pages.layout(), expected).toStdString(), "");
        if (QLatin1String(doc.name) == QLatin1String("a group's total at the report's end"))
            EXPECT_EQ(stream->firstKept(), 0) << "a group's summary at the report's end reads every row";
        else
            EXPECT_LT(held, count / 2) << "the rows of the groups laid out are let go";
    }
    Common_Conn.exec("DROP TABLE IF EXISTS made_rows");
}

// A subreport's rows read as they come, bound for one layout, as its
// parent's are: each party's read as far as the party asks, so that a page
// needs no rows of the parties after it (nor their sequel, not sent yet,
// where a party's rows end or a party sent before it has none), and the
// whole layout gives the pages of all the rows bound at once.
TEST(Pagination, ASubreportsRowsReadAsTheyComeAreReadAsFarAsItsParentAsks)
{
    test::Use_Test_Databases();
    ReportDef d;
    d.name = QStringLiteral("Parties");
    d.tables = {{QStringLiteral("Party"), QString(), QString(), QString(), QString()}};
    auto lines = std::make_shared<SubreportDef>();
    lines->report.name = QStringLiteral("Lines");
    lines->report.tables = {{QStringLiteral("Line"), QString(), QString(), QString(), QString()}};
    lines->report.formulas = {{QStringLiteral("Total"), QStringLiteral("Sum({Line.n})")}};
    lines->report.sections = {
        Make_Section(QStringLiteral("LineSection"), SectionKind::Detail, 0, 13,
                     {Place_Object(ObjectDef::Field, QStringLiteral("LineText"), QStringLiteral("Line.label"), 20, 0, 200, 9, Qt::AlignLeft, false)}),
        Make_Section(QStringLiteral("LineTotal"), SectionKind::ReportFooter, 0, 13,
                     {Place_Object(ObjectDef::Formula, QStringLiteral("TotalText"), QStringLiteral("Total"), 20, 0, 200, 9, Qt::AlignLeft, true)})};
    lines->linkParent = QStringLiteral("{Party.id}");
    lines->linkField = QStringLiteral("Line.party");
    d.subreports = {lines};
    ObjectDef sub;
    sub.kind = ObjectDef::Subreport;
    sub.name = QStringLiteral("LinesSubreport");
    sub.source = QStringLiteral("Lines");
    d.sections = {Make_Section(QStringLiteral("PartySection"), SectionKind::Detail, 0, 14,
                               {Place_Object(ObjectDef::Field, QStringLiteral("PartyName"), QStringLiteral("Party.id"), 0, 0, 200, 9,
                                             Qt::AlignLeft, true),
                                sub})};
    Rows parties;
    parties.fields = {QStringLiteral("id")};
    for (int id = 1; id <= 6; ++id)
        parties.rows.append({QVariant(id)});
    const char *const firstParties = "SELECT 1 AS id UNION ALL SELECT 2 UNION ALL SELECT 3";
    const char *const lastParties = "SELECT 4 AS id UNION ALL SELECT 5 UNION ALL SELECT 6";
    // 40 lines a party but the third's: the first two fill the first page.
    Common_Conn.exec("DROP TABLE IF EXISTS sub_lines");
    Common_Conn.exec("CREATE TABLE sub_lines (party INT, n INT, label VARCHAR(20), PRIMARY KEY (party, n))");
    QStringList values;
    Rows all;
    all.fields = {QStringLiteral("party"), QStringLiteral("n"), QStringLiteral("label")};
    for (int party = 1; party <= 6; ++party)
        for (int n = 1; party != 3 && n <= 40; ++n) {
            values << QStringLiteral("(%1,%2,'%1-%2')").arg(party).arg(n);
            all.rows.append({QVariant(party), QVariant(n), QVariant(QStringLiteral("%1-%2").arg(party).arg(n))});
        }
    Common_Conn.exec("INSERT INTO sub_lines VALUES " + values.join(','));

    Report whole(d);
    whole.SetDataSource(1, parties);
    whole.OpenSubreport(QStringLiteral("Lines")).SetDataSource(1, all);
    const Layout expected = whole.run();
    ASSERT_GE(expected.pages.size(), 3);

    // The parties and their lines come as a build sends them: the first
    // three's at once, the others' once sent.
    Report rep(d);
    bool sent = false, opened = false;
    std::shared_ptr<db::Row_Stream> heads = Common_Conn.executeStreamed(firstParties);
    heads->followWith([&sent] { return sent; }, [lastParties] { return Common_Conn.executeStreamed(lastParties); });
    rep.SetDataSourceOnce(1, Rows::From_Stream(heads));
    std::shared_ptr<db::Row_Stream> first = Common_Conn.executeStreamed("SELECT party, n, label FROM sub_lines WHERE party <= 3 ORDER BY party, n");
    first->followWith([&sent] { return sent; },
                      [&opened] {
                          opened = true;
                          return Common_Conn.executeStreamed("SELECT party, n, label FROM sub_lines WHERE party > 3 ORDER BY party, n");
                      });
    rep.OpenSubreport(QStringLiteral("Lines")).SetDataSourceOnce(1, Rows::From_Stream(first));
    Pagination pages(rep);
    ASSERT_TRUE(pages.layOutTo(1));
    EXPECT_FALSE(opened) << "the first page reads the first parties' rows alone";
    EXPECT_EQ(first->rowsRead(), 80) << "the first two parties' rows";
    // The first parties laid out (the third, without lines, asks where the
    // lines sent so far end), the layout waits for the rest.
    while (!pages.waiting() && !pages.finished())
        pages.layOutFor(0);
    EXPECT_FALSE(pages.finished());
    EXPECT_EQ(pages.pagesBegun(), 2);
    EXPECT_FALSE(opened);
    sent = true;
    pages.layOutAll();
    EXPECT_TRUE(opened);
    EXPECT_EQ(Layout_Difference(pages.layout(), expected).toStdString(), "");

    // The same again, the whole build's reads giving every row of the
    // parent and of the subreport again: where a line of the first parties
    // changed between the builds, the layout begins anew from the whole
    // build's rows, parties and lines alike, and gives their document.
    const char *const allParties = "SELECT 1 AS id UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 UNION ALL SELECT 5 UNION ALL SELECT 6";
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "a first party's line changed" : "nothing changed");
        const QString label = changed ? QStringLiteral("IF(party = 1 AND n = 5, 'changed', label)") : QStringLiteral("label");
        Report again(d);
        sent = false;
        std::shared_ptr<db::Row_Stream> parents = Common_Conn.executeStreamed(firstParties);
        parents->followWithWhole([&sent] { return sent; }, [allParties] { return Common_Conn.executeStreamed(allParties); }, {});
        again.SetDataSourceOnce(1, Rows::From_Stream(parents));
        std::shared_ptr<db::Row_Stream> lines = Common_Conn.executeStreamed("SELECT party, n, label FROM sub_lines WHERE party <= 3 ORDER BY party, n");
        lines->followWithWhole([&sent] { return sent; },
                               [label] { return Common_Conn.executeStreamed("SELECT party, n, " + label + " FROM sub_lines ORDER BY party, n"); },
                               {});
        again.OpenSubreport(QStringLiteral("Lines")).SetDataSourceOnce(1, Rows::From_Stream(lines));
        Pagination later(again);
        ASSERT_TRUE(later.layOutTo(1));
        sent = true;
        later.layOutAll();
        EXPECT_EQ(later.restarts(), changed ? 1 : 0);
        Rows now = all;
        if (changed)
            now.rows[4][2] = QStringLiteral("changed");
        Report reference(d);
        reference.SetDataSource(1, parties);
        reference.OpenSubreport(QStringLiteral("Lines")).SetDataSource(1, now);
        EXPECT_EQ(Layout_Difference(later.layout(), reference.run()).toStdString(), "");
    }
    Common_Conn.exec("DROP TABLE IF EXISTS sub_lines");
}

namespace {

// Accounts (codes in rising order) each with its total over its lines in
// its heading, which reads every line of the account before its first.
ReportDef Headed_Totals_Document()
{
    ReportDef d;
    d.name = QStringLiteral("HeadedTotals");
    d.tables = {{QStringLiteral("L"), QString(), QString(), QString(), QString()}};
    d.groups = {{QStringLiteral("GroupHeaderSection1"), QStringLiteral("{L.code}")}};
    d.formulas = {{QStringLiteral("AccountTotal"), QStringLiteral("Sum({L.amount}, {L.code})")}};
    d.sections = {
        Make_Section(QStringLiteral("GroupHeaderSection1"), SectionKind::GroupHeader, 1, 14,
                     {Place_Object(ObjectDef::Field, QStringLiteral("Code"), QStringLiteral("L.code"), 0, 0, 100, 9, Qt::AlignLeft, true),
                      Place_Object(ObjectDef::Formula, QStringLiteral("Total"), QStringLiteral("AccountTotal"), 120, 0, 100, 9,
                                   Qt::AlignRight, true)}),
        Make_Section(QStringLiteral("Section3"), SectionKind::Detail, 0, 14,
                     {Place_Object(ObjectDef::Field, QStringLiteral("Amount"), QStringLiteral("L.amount"), 120, 0, 100, 9,
                                   Qt::AlignRight, false)}),
    };
    return d;
}

} // namespace

// Rows still being built when the layout reaches them (the ledger's rest,
// read once its whole build is done): a layout that does not wait stops
// short of them, before their first row or before the group whose heading
// sums rows not sent yet, and opens no read of theirs meanwhile, however far
// it is asked to go; once they come it goes on to the pages the whole read
// gives. A busy first account going on past the rows sent still shows its
// first pages.
TEST(Pagination, ALayoutThatDoesNotWaitStopsShortOfRowsStillBeingBuiltAndGoesOnOnceTheyCome)
{
    test::Use_Test_Databases();
    const int count = 3000, sent = 1005; // the rows sent first end inside a group of 17
    struct Case {
        Document doc;
        int perKey; // rows an account
    };
    QVector<Case> cases;
    for (const Document &doc : Documents()) {
        if (QStringList{"ledger", "summary ledger", "journal", "cash and bank book", "day book"}.contains(QLatin1String(doc.name)))
            cases.append({doc, 17});
        if (QLatin1String(doc.name) == QLatin1String("ledger"))
            cases.append({{"ledger of a busy account", doc.definition, doc.prepare}, 1500});
    }
    cases.append({{"accounts headed by their totals", Headed_Totals_Document, [](Report &) {}}, 17});
    for (const auto &[doc, perKey] : std::as_const(cases)) {
        SCOPED_TRACE(doc.name);
        const QString table = doc.definition().tables.first().name.toLower();
        const Rows made = Made_Rows(Fields_Read(doc.definition()).value(table), count, perKey);
        Report whole(doc.definition());
        doc.prepare(whole);
        Bind_Made_Rows(whole, count, false);
        whole.SetDataSource(1, made);
        const Layout expected = whole.run();
        const QString sql = Write_Made_Rows(made);
        const auto part = [&](const QString &where) { return QString(sql).replace("ORDER BY", "WHERE Position " + where + " ORDER BY"); };

        Report rep(doc.definition());
        doc.prepare(rep);
        Bind_Made_Rows(rep, count, false);
        bool built = false, opened = false;
        std::shared_ptr<db::Row_Stream> rows = Common_Conn.executeStreamed(part(QStringLiteral("< %1").arg(sent)));
        rows->followWith([&built] { return built; },
                         [&] {
                             opened = true;
                             return Common_Conn.executeStreamed(part(QStringLiteral(">= %1").arg(sent)));
                         });
        rep.SetDataSource(1, Rows::From_Stream(rows));
        Pagination pages(rep, Pagination::Rows_Wait::Stop);
        pages.layOutTo(1);
        for (int slices = 0; !pages.waiting() && slices < 100000; ++slices)
            pages.layOutFor(0);
        EXPECT_TRUE(pages.waiting());
        EXPECT_FALSE(pages.layOutTo(std::numeric_limits<int>::max()));
        EXPECT_FALSE(pages.layOutFor(5));
        EXPECT_FALSE(opened) << "nothing waited for the rows still being built";
        EXPECT_FALSE(pages.finished());
        EXPECT_GE(pages.pagesFinished(), 1) << "the rows sent give their pages";
        EXPECT_LT(pages.pagesFinished(), expected.pages.size());

        built = true;
        for (int slices = 0; !pages.layOutFor(0) && slices < 100000; ++slices) {
        }
        EXPECT_TRUE(opened);
        EXPECT_FALSE(pages.waiting());
        EXPECT_EQ(Layout_Difference(pages.layout(), expected).toStdString(), "");
    }
    Common_Conn.exec("DROP TABLE IF EXISTS made_rows");
}

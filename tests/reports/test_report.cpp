// The report engine: selection, groups, totals, running balance, suppressed
// sections, run-time texts, subreports and page breaks, from bound rows and
// from a stored command, and a PDF read back.
#include "platform/report/report.h"

#include "core/session.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QSet>

#include <QDir>
#include <QFontMetricsF>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <map>

using namespace report;

namespace test_report {

// Gives an object its horizontal box and leaves y, font size, alignment and the rest at the
// defaults of ObjectDef. Tests that need another value set it on the returned copy or wrap the
// call in At.
ObjectDef Obj(ObjectDef::Kind kind, const QString &name, const QString &source, double x, double width = 90)
{
    ObjectDef o;
    o.kind = kind;
    o.name = name;
    o.source = source;
    o.x = x;
    o.width = width;
    return o;
}

ObjectDef At(ObjectDef o, double y)
{
    o.y = y;
    return o;
}

// The group number is 1 for the outermost group, and the calls here pass 0 for sections that
// belong to no group. The default height of 14 enters the page arithmetic of several tests, so
// changing it would move their page breaks.
SectionDef Sec(const QString &name, SectionKind kind, int group, QVector<ObjectDef> objects, double height = 14)
{
    SectionDef s;
    s.name = name;
    s.kind = kind;
    s.group = group;
    s.height = height;
    s.objects = std::move(objects);
    return s;
}

// Bills of two branches and three parties; grouped by branch, then party.
ReportDef Test_Definition(const QString &commandSql = QString())
{
    ReportDef d;
    d.name = QStringLiteral("TestLedger");
    d.title = QStringLiteral("Bills");
    // Command is table 1 and Party is table 2 for SetDataSource, counted in this order. Party
    // carries the pair Code and PartyCode, by which a bill's party code finds the row that holds
    // the party's name. With no SQL given, Command has to be bound by the caller.
    d.tables = {{QStringLiteral("Command"), commandSql, QStringLiteral("Conn"), QString(), QString()},
                {QStringLiteral("Party"), QString(), QString(), QStringLiteral("Code"), QStringLiteral("PartyCode")}};
    // Ten formulas, numbered from 1: CompName, DATE1 and DATE2 are 1 to 3 and stay empty until
    // Preset fills them, and 11 is the first number out of range. Net feeds the running total,
    // which Bal prints. BranchTotal names {command.branch} in lower case on purpose of the check
    // that names match whatever their case.
    d.formulas = {{QStringLiteral("CompName"), QString()},
                  {QStringLiteral("DATE1"), QString()},
                  {QStringLiteral("DATE2"), QString()},
                  {QStringLiteral("Net"), QStringLiteral("{Command.Debit} - {Command.Credit}")},
                  {QStringLiteral("Bal"), QStringLiteral("{#Balance}")},
                  {QStringLiteral("PartyTotal"), QStringLiteral("Sum({Command.Debit}, {Command.PartyCode})")},
                  {QStringLiteral("BranchTotal"), QStringLiteral("Sum({@Net}, {command.branch})")},
                  {QStringLiteral("GrandTotal"), QStringLiteral("Sum({Command.Debit})")},
                  {QStringLiteral("Bills"), QStringLiteral("Count({Command.BillNo})")},
                  {QStringLiteral("PageText"), QStringLiteral("'Page ' & ToText(PageNumber, 0)")}};
    // The order sets the nesting: branch is group 1 and party group 2, the numbers used by the
    // group sections below. The grouping argument of a Sum has to name the field of one of these
    // groups, so a test that regroups by another field changes the formula along with it.
    d.groups = {{QStringLiteral("GroupBranch"), QStringLiteral("{Command.Branch}")},
                {QStringLiteral("GroupParty"), QStringLiteral("{Command.PartyCode}")}};
    // The last value is the group at whose change the total starts again. With 2 the balance
    // restarts for each party within each branch, which is what Work_Out reproduces by declaring
    // its balance inside the party loop.
    d.runningTotals = {{QStringLiteral("Balance"), QStringLiteral("{@Net}"), QStringLiteral("sum"), 2}};
    // Formatting is part of what the checks compare. Bal and PartyTotal get two decimals and no
    // thousands separator, matching Money, whereas BranchTotal and GrandTotal get no decimals at
    // all and are compared with up to 15 significant digits.
    ObjectDef debit = Obj(ObjectDef::Field, "Debit", "Command.Debit", 300, 80);
    debit.decimals = 2;
    debit.thousands = true;
    debit.align = Qt::AlignRight;
    ObjectDef billDate = Obj(ObjectDef::Field, "BillDate", "Command.BillDate", 0, 70);
    ObjectDef partyTotal = Obj(ObjectDef::Formula, "PartyTotal", "PartyTotal", 300, 80);
    partyTotal.decimals = 2;
    ObjectDef bal = Obj(ObjectDef::Formula, "Bal", "Bal", 400, 80);
    bal.decimals = 2;
    ObjectDef adv = Obj(ObjectDef::Subreport, "AdvPay", "AdvPay", 40, 300);
    d.sections = {
        Sec("ReportHeaderSection1", SectionKind::ReportHeader, 0,
            {Obj(ObjectDef::Formula, "CompName", "CompName", 0, 300), At(Obj(ObjectDef::Text, "Text1", "Bill list", 0, 300), 14)}, 30),
        Sec("PageHeaderSection1", SectionKind::PageHeader, 0,
            {Obj(ObjectDef::Text, "PageHead", "Date  Bill  Amount", 0, 300), Obj(ObjectDef::Special, "Title", "ReportTitle", 300, 200)}),
        Sec("GroupHeaderSection1", SectionKind::GroupHeader, 1, {Obj(ObjectDef::Field, "Branch", "Command.Branch", 0)}),
        Sec("GroupHeaderSection2", SectionKind::GroupHeader, 2, {Obj(ObjectDef::Field, "PartyName", "Party.Name", 20, 200)}),
        Sec("Section3", SectionKind::Detail, 0,
            {billDate, Obj(ObjectDef::Field, "BillNo", "Command.BillNo", 80, 60), debit, bal}),
        Sec("Section8", SectionKind::Detail, 0, {Obj(ObjectDef::Text, "Note", "note line", 80)}, 10),
        Sec("GroupFooterSection2", SectionKind::GroupFooter, 2, {partyTotal, adv}),
        Sec("GroupFooterSection1", SectionKind::GroupFooter, 1, {Obj(ObjectDef::Formula, "BranchTotal", "BranchTotal", 300, 80)}),
        Sec("ReportFooterSection1", SectionKind::ReportFooter, 0,
            {Obj(ObjectDef::Formula, "GrandTotal", "GrandTotal", 300, 80), Obj(ObjectDef::Formula, "Bills", "Bills", 400, 40)}),
        Sec("PageFooterSection1", SectionKind::PageFooter, 0,
            {Obj(ObjectDef::Formula, "PageText", "PageText", 0, 100), Obj(ObjectDef::Special, "Pages", "TotalPageCount", 100, 40)}),
    };
    // The subreport stands in the party footer and is run for the party being closed: linkParent
    // is worked out in the parent and linkField selects the rows of Adv with that value. It has
    // its own tables and formulas, so its rows are bound through OpenSubreport and not on the
    // parent.
    auto sub = std::make_shared<SubreportDef>();
    sub->report.name = QStringLiteral("AdvPay");
    sub->report.tables = {{QStringLiteral("Adv"), QString(), QString(), QString(), QString()}};
    sub->report.formulas = {{QStringLiteral("Label"), QStringLiteral("'Advance'")}};
    ObjectDef amount = Obj(ObjectDef::Field, "AdvAmount", "Adv.Amount", 100, 80);
    amount.decimals = 2;
    sub->report.sections = {Sec("Detail", SectionKind::Detail, 0, {Obj(ObjectDef::Formula, "AdvLabel", "Label", 0, 80), amount}, 12)};
    sub->linkParent = QStringLiteral("{Command.PartyCode}");
    sub->linkField = QStringLiteral("Adv.PartyCode");
    d.subreports = {sub};
    return d;
}

struct Bill {
    int no;
    QString branch, party, marker;
    QDate date;
    double debit, credit;
};

// Remainders spread the bills so that every branch has all three parties. Bill 1 is branch B,
// party P1, 21 March 2024, debit 1010.50. Each fifth bill carries a credit of 200 and each seventh
// lacks the m in its marker. Amounts are multiples of 0.5, which a double holds exactly, so sums
// do not depend on the order of adding.
QVector<Bill> Bills()
{
    QVector<Bill> out;
    const char *parties[] = {"P2", "P1", "P3"};
    for (int i = 1; i <= 150; ++i) {
        Bill b;
        b.no = i;
        b.branch = i % 2 ? "B" : "A";
        b.party = parties[i % 3];
        b.marker = i % 7 == 0 ? "x" : "xm";
        b.date = QDate(2024, 3, 20).addDays(i);
        b.debit = 1000 + i * 10.5;
        b.credit = i % 5 == 0 ? 200 : 0;
        out << b;
    }
    return out;
}

const QDate From(2024, 4, 1), To(2024, 7, 31);

// The plain C++ twin of the selection formula in Preset; the two must change together. Bill 12
// falls on 1 April and is the first inside the dates. Bill 133 falls on 31 July but is a multiple
// of 7 and drops out by its marker. Of the 122 bills in the dates 18 are such multiples, so 104
// remain.
bool Selected(const Bill &b) { return b.date >= From && b.date <= To && b.marker.contains('m'); }

// Rows go out in bill order, which alternates the branches, so the grouping has to come from the
// report and not from sorted input. The column names must match the field names used in
// Test_Definition, and Branchstr carries the marker.
Rows Command_Rows()
{
    Rows r;
    r.fields = QStringList{"BillNo", "Branch", "PartyCode", "Branchstr", "BillDate", "Debit", "Credit"};
    for (const Bill &b : Bills())
        r.rows << QVector<QVariant>{b.no, b.branch, b.party, b.marker, b.date, b.debit, b.credit};
    return r;
}

Rows Party_Rows()
{
    Rows r;
    r.fields = QStringList{"Code", "Name"};
    r.rows << QVector<QVariant>{"P1", "Ram Timber"} << QVector<QVariant>{"P2", "Shyam Saw Mill"} << QVector<QVariant>{"P3", "Gita Plywood"};
    return r;
}

// P1's two advances are kept apart by P3's, so the subreport's link must gather every matching row
// and not stop at the first run. P2 has none, which covers a party footer whose subreport is
// empty.
Rows Adv_Rows()
{
    Rows r;
    r.fields = QStringList{"PartyCode", "Amount"};
    r.rows << QVector<QVariant>{"P1", 500.0} << QVector<QVariant>{"P3", 75.5} << QVector<QVariant>{"P1", 20.0};
    return r;
}

// Puts the report in the state that Work_Out assumes: the heading, both dates, the selection and
// the advances. Formula texts are source code, not values, so the name is quoted first and its
// apostrophe cannot end the literal. Calling it again restores formula 2 and the selection, which
// the failure test relies on.
void Preset(Report &rep)
{
    rep.setFormulaText(1, Quote_Formula_Text("O'Brien & Sons"));
    rep.setFormulaText(2, "Date(2024,4,1)");
    rep.setFormulaText(3, "DateTime(2024,7,31,00,00,00)");
    rep.setRecordSelectionFormula("({command.BillDate} >= {@DATE1} and {command.BillDate} <= {@DATE2}) and 'm' in {Command.Branchstr}");
    rep.OpenSubreport("AdvPay").SetDataSource(1, Adv_Rows());
}

// Joins the texts of one object over the pages in page order, so a list compares the same wherever
// the page breaks fall.
QStringList All(const Layout &l, const QString &object)
{
    QStringList out;
    for (const Page &p : l.pages)
        out << p.texts(object);
    return out;
}

QString Money(double v) { return QString::number(v, 'f', 2); }

// What the report must print, worked out plainly from the bills.
struct Expected {
    QStringList billNos, partyTotals, branchTotals, balances;
    double grand = 0;
    int count = 0;
};

// Works out the expected print without the engine. The maps sort branches and parties as the
// report should, and bills keep their order within a party. Branch A, party P1 starts with bills
// 16, 22 and 34 (28 is a multiple of 7), giving balances 1168.00, 2399.00 and 3756.00. The party
// total adds debits alone, while the branch total adds debit less credit.
Expected Work_Out()
{
    Expected e;
    std::map<QString, std::map<QString, QVector<Bill>>> groups;
    for (const Bill &b : Bills())
        if (Selected(b))
            groups[b.branch][b.party] << b;
    for (auto &[branch, parties] : groups) {
        double branchNet = 0;
        for (auto &[party, bills] : parties) {
            double sum = 0, bal = 0;
            for (const Bill &b : bills) {
                e.billNos << QString::number(b.no);
                bal += b.debit - b.credit;
                e.balances << Money(bal);
                sum += b.debit;
                branchNet += b.debit - b.credit;
                e.grand += b.debit;
                ++e.count;
            }
            e.partyTotals << Money(sum);
        }
        e.branchTotals << QString::number(branchNet, 'g', 15);
    }
    return e;
}

// Shared by the test with bound rows and the one with a stored command, so both must print the
// same. The caller has to apply Preset and suppress Section8 first. It returns void because an
// ASSERT macro returns from the function it stands in; such a failure ends this helper, not the
// calling test.
void Check_Layout(const Layout &l)
{
    const Expected e = Work_Out();
    // The 104 detail lines alone take 1456 points at 14 each; with the report header, the group
    // headers and the footers they pass the 1516 points that two page bodies hold. The per-page
    // checks below need pages after the first to be worth anything.
    ASSERT_GT(l.pages.size(), 2);
    EXPECT_EQ(All(l, "BillNo"), e.billNos);
    EXPECT_EQ(All(l, "Bal"), e.balances);
    EXPECT_EQ(All(l, "PartyTotal"), e.partyTotals);
    EXPECT_EQ(All(l, "BranchTotal"), e.branchTotals);
    EXPECT_EQ(All(l, "GrandTotal"), QStringList{QString::number(e.grand, 'g', 15)});
    EXPECT_EQ(All(l, "Bills"), QStringList{QString::number(e.count)});
    EXPECT_EQ(All(l, "Branch"), (QStringList{"A", "B"}));
    EXPECT_EQ(All(l, "PartyName").first(), "Ram Timber");
    EXPECT_EQ(All(l, "CompName"), QStringList{"O'Brien & Sons"});
    // A suppressed section must leave no item in the layout, so the list is empty and not a list
    // of blank texts.
    EXPECT_TRUE(All(l, "Note").isEmpty()); // suppressed by the requester
    // The advances of P1 and P3 print under each of their party footers.
    EXPECT_EQ(All(l, "AdvAmount").size(), 2 * 3);
    // P1's two rows come first in their bound order, then P3's. Both branches contain P1 and P3,
    // which gives 2 times 3 amounts over the whole report.
    EXPECT_EQ(All(l, "AdvAmount").mid(0, 3), (QStringList{"500.00", "20.00", "75.50"}));
    // The page header repeats at the top of every page; the footer numbers them.
    for (int i = 0; i < l.pages.size(); ++i) {
        const Page &p = l.pages[i];
        ASSERT_EQ(p.texts("PageHead").size(), 1) << "page " << i + 1;
        EXPECT_EQ(p.texts("Title"), QStringList{"Bills"});
        EXPECT_EQ(p.texts("PageText"), QStringList{QString("Page %1").arg(i + 1)});
        // The total count stands on every page, the first included, although it is known only once
        // the last page has been laid out.
        EXPECT_EQ(p.texts("Pages"), QStringList{QString::number(l.pages.size())});
        double headY = -1, footY = -1, lowest = 0;
        // Gathers the top of the page header, the top of the footer and the lowest edge of the
        // body. Pages and Title are left out because they belong to the footer and the header
        // themselves; counting Pages would make every page seem to run into its own footer.
        for (const PageItem &it : p.items) {
            if (it.object == "PageHead")
                headY = it.rect.top();
            else if (it.object == "PageText")
                footY = it.rect.top();
            else if (it.object != "Pages" && it.object != "Title")
                lowest = std::max(lowest, it.rect.bottom());
        }
        // 28 is the page margin. The value must hold on page 1 as well, so the page header stands
        // at the top there and the report header comes under it.
        EXPECT_DOUBLE_EQ(headY, 28);
        EXPECT_LE(lowest, footY) << "page " << i + 1 << " runs into its footer";
    }
}

} // namespace test_report

using namespace test_report;

TEST(ReportEngine, LaysOutGroupsTotalsAndPagesFromBoundRows)
{
    Report rep(Test_Definition());
    rep.SetDataSource(1, Command_Rows());
    rep.SetDataSource(2, Party_Rows());
    Preset(rep);
    rep.setSuppress("Section8", true);
    Check_Layout(rep.run());

    // A text object set at run time, a shown section, a group on another field.
    rep.setText("Text1", "Bills of the year");
    rep.setSuppress("Section8", false);
    // From here each bill is a group of its own. PartyTotal sums by the field of that group, so
    // its formula is changed in the next line to name BillNo too; otherwise it would ask for a
    // group the report no longer has.
    rep.setGroupCondition("GroupParty", "BillNo");
    rep.setFormulaText("PartyTotal", "Sum({Command.Debit}, {command.billno})");
    Layout l = rep.run();
    EXPECT_EQ(All(l, "Text1"), QStringList{"Bills of the year"});
    EXPECT_EQ(All(l, "Note").size(), Work_Out().count);
    EXPECT_EQ(All(l, "PartyTotal").size(), Work_Out().count); // one bill per group now

    // Misuse has to raise an error at the call: an unknown section, setText on Debit, which is a
    // field and not a text object, formula number 11 where ten exist, and a subreport name that is
    // not defined.
    EXPECT_THROW(rep.setSuppress("NoSuchSection", true), ReportError);
    EXPECT_THROW(rep.setText("Debit", "x"), ReportError);
    EXPECT_THROW(rep.setFormulaText(11, "1"), ReportError);
    EXPECT_THROW(rep.OpenSubreport("Nothing"), ReportError);
}

TEST(ReportEngine, AFaultyFormulaOrSelectionFailsTheRun)
{
    Report rep(Test_Definition());
    rep.SetDataSource(1, Command_Rows());
    rep.SetDataSource(2, Party_Rows());
    Preset(rep);
    // The closing bracket is missing. Setting the text is accepted; the fault is expected to come
    // out when the report runs and DATE1 is needed by the selection.
    rep.setFormulaText(2, "Date(2024,4");
    EXPECT_THROW(rep.run(), ReportError);
    // Brings back a sound DATE1, so that the second failure can come from the unknown field in the
    // selection and from nothing else.
    Preset(rep);
    rep.setRecordSelectionFormula("{Command.Nosuch} = 1");
    EXPECT_THROW(rep.run(), ReportError);
}

TEST(ReportEngine, ASectionIsLeftOutOrStartsAPageWhereItsFormulaSays)
{
    ReportDef d;
    d.name = QStringLiteral("Accounts");
    d.tables = {{QStringLiteral("L"), QString(), QString(), QString(), QString()}};
    d.formulas = {{QStringLiteral("NextPage"), QStringLiteral("1")}};
    d.groups = {{QStringLiteral("GroupAccount"), QStringLiteral("{L.Account}")}};
    SectionDef head = Sec("GroupHeaderSection1", SectionKind::GroupHeader, 1, {Obj(ObjectDef::Field, "Account", "L.Account", 0)});
    // The break is decided by a formula, here one that reads another formula, so the same
    // definition can print one account a page or run them on. The text 1 starts a page before each
    // account; the 0 set later puts all three on one page.
    head.newPageBefore = QStringLiteral("{@NextPage} = 1");
    SectionDef line = Sec("Section3", SectionKind::Detail, 0, {Obj(ObjectDef::Field, "Entry", "L.Entry", 0)});
    line.suppressIf = QStringLiteral("IsNull({L.Entry})");
    d.sections = {head, line};
    Rows rows;
    rows.fields = QStringList{"Account", "Entry"};
    // A has two entries, B a null one and C one. The null makes suppressIf drop B's detail line,
    // while its group header still prints, so B's page shows an account and no entry.
    rows.rows << QVector<QVariant>{"A", "a1"} << QVector<QVariant>{"A", "a2"} << QVector<QVariant>{"B", QVariant()}
              << QVector<QVariant>{"C", "c1"};
    Report rep(d);
    rep.SetDataSource(1, rows);
    Layout l = rep.run();
    ASSERT_EQ(l.pages.size(), 3); // no empty page before the first account
    EXPECT_EQ(l.pages[0].texts("Entry"), (QStringList{"a1", "a2"}));
    EXPECT_EQ(l.pages[1].texts("Account"), QStringList{"B"});
    EXPECT_TRUE(l.pages[1].texts("Entry").isEmpty());
    EXPECT_EQ(l.pages[2].texts("Entry"), QStringList{"c1"});
    rep.setFormulaText(1, "0");
    l = rep.run();
    ASSERT_EQ(l.pages.size(), 1);
    EXPECT_EQ(All(l, "Account"), (QStringList{"A", "B", "C"}));
}

// A growing object breaks a text wider than itself at blanks into lines of
// its width; what lies below it moves down and the section grows with it.
// A text that fits stays one line as it is, blanks and all.
TEST(ReportEngine, AGrowingObjectWrapsItsTextWithinItsWidthAndPushesTheRestDown)
{
    const QString longWords = QStringLiteral("RUPEES NINETY NINE CRORE NINETY NINE LAKH NINETY NINE THOUSAND NINE HUNDRED "
                                             "NINETY NINE AND PAISA NINETY NINE ONLY");
    ReportDef d;
    d.name = QStringLiteral("Words");
    d.tables = {{QStringLiteral("L"), QString(), QString(), QString(), QString()}};
    // Words is the object that may grow: 200 wide and 12 high at 2 points into the section. Beside
    // starts at the same height and must stay there, and Below starts at 20, under the first line
    // of Words, so it must move. The third section measure, 34, is the height before any growth.
    ObjectDef words = At(Obj(ObjectDef::Field, "Words", "L.Words", 100, 200), 2);
    words.height = 12;
    words.canGrow = true;
    ObjectDef beside = At(Obj(ObjectDef::Field, "Beside", "L.Tag", 0, 90), 2);
    ObjectDef below = At(Obj(ObjectDef::Field, "Below", "L.Tag", 0, 90), 20);
    d.sections = {Sec("Section3", SectionKind::Detail, 0, {words, beside, below}, 34),
                  Sec("ReportFooterSection1", SectionKind::ReportFooter, 0, {Obj(ObjectDef::Text, "End", "end", 0)})};
    Rows rows;
    rows.fields = QStringList{"Words", "Tag"};
    rows.rows << QVector<QVariant>{longWords, "a"} << QVector<QVariant>{"ONE  ONLY", "b"};
    Report rep(d);
    rep.SetDataSource(1, rows);
    const Layout l = rep.run();
    ASSERT_EQ(l.pages.size(), 1);
    const Page &p = l.pages[0];
    QVector<PageItem> lines;
    for (const PageItem &it : p.items)
        if (it.object == "Words")
            lines << it;
    ASSERT_GT(lines.size(), 2);
    // The last item is left out because it belongs to the second row, whose short text makes a
    // single line. Within the first row each line must fit 200 points and stand 12 below the one
    // before it.
    for (int i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_LE(Text_Width(lines[i].text, lines[i].fontSize, lines[i].bold), 200.0) << lines[i].text.toStdString();
        EXPECT_DOUBLE_EQ(lines[i].rect.width(), 200.0);
        if (i > 0)
            EXPECT_DOUBLE_EQ(lines[i].rect.top() - lines[i - 1].rect.top(), 12.0);
    }
    EXPECT_EQ(lines.last().text, "ONE  ONLY") << "a text that fits is left as it is";
    const int rowLines = lines.size() - 1;
    QStringList joined;
    for (int i = 0; i < rowLines; ++i)
        joined << lines[i].text;
    // Joining the lines with a blank gives back the whole text, so wrapping has neither lost nor
    // doubled a word.
    EXPECT_EQ(joined.join(' '), longWords);
    EXPECT_TRUE(joined.last().endsWith("ONLY"));
    double besideTop = 0, belowTop = 0, secondRowTop = 0, endTop = 0;
    for (const PageItem &it : p.items) {
        if (it.object == "Beside" && it.text == "a")
            besideTop = it.rect.top();
        if (it.object == "Below" && it.text == "a")
            belowTop = it.rect.top();
        if (it.object == "Beside" && it.text == "b")
            secondRowTop = it.rect.top();
        if (it.object == "End")
            endTop = it.rect.top();
    }
    EXPECT_DOUBLE_EQ(besideTop, lines[0].rect.top()) << "what stands beside it stays";
    // Below was designed 18 points under Beside (20 less 2), and every line beyond the first adds
    // 12. With three lines it would stand 18 + 24 = 42 lower, and the next row 34 + 24 = 58 lower.
    EXPECT_DOUBLE_EQ(belowTop - besideTop, 18 + (rowLines - 1) * 12.0) << "what lies below moves down";
    EXPECT_DOUBLE_EQ(secondRowTop - besideTop, 34 + (rowLines - 1) * 12.0) << "the section grows";
    // The second row does not grow, so its section keeps its 34 points. Beside stands 2 into that
    // section and End at the top of the next, which leaves 32.
    EXPECT_DOUBLE_EQ(endTop - secondRowTop, 32.0); // the row's objects stand 2 into it
}

// The field list is kept and only the rows are cleared, so formulas and selection still find their
// columns. The page header prints, no group is opened, and the report footer still comes with its
// count as 0.
TEST(ReportEngine, EmptyDataGivesOnePageWithHeadersAndNoGroups)
{
    Report rep(Test_Definition());
    Rows none = Command_Rows();
    none.rows.clear();
    rep.SetDataSource(1, none);
    rep.SetDataSource(2, Party_Rows());
    Preset(rep);
    Layout l = rep.run();
    ASSERT_EQ(l.pages.size(), 1);
    EXPECT_EQ(l.pages[0].texts("PageHead").size(), 1);
    EXPECT_TRUE(l.pages[0].texts("PartyTotal").isEmpty());
    EXPECT_EQ(l.pages[0].texts("Bills"), QStringList{"0"});
}

TEST(ReportEngine, RunsItsStoredCommandOnTheServer)
{
    test::Use_Test_Databases();
    // The definition knows its connection just by the name Conn. The resolver turns that name into
    // a live connection when the command runs, so it has to be in place before the first run.
    Set_Connection_Resolver([](const QString &name) -> db::Connection & { return Conn_For(name); });
    Common_Conn.exec("DROP TABLE IF EXISTS rep_bills");
    Common_Conn.exec("CREATE TABLE rep_bills (BillNo INT, Branch VARCHAR(5), PartyCode VARCHAR(5), Branchstr VARCHAR(10),"
                     " BillDate DATE, Debit DOUBLE, Credit DOUBLE)");
    for (const Bill &b : Bills())
        Common_Conn.exec(QString("INSERT INTO rep_bills VALUES (%1,'%2','%3','%4','%5',%6,%7)")
                             .arg(b.no).arg(b.branch, b.party, b.marker, b.date.toString("yyyy-MM-dd"))
                             .arg(db::Sql_Number(b.debit), db::Sql_Number(b.credit)));
    // Table 1 now has SQL and gets no SetDataSource, so its rows come from the server. Party has
    // no command of its own and must still be bound, and Preset supplies the advances.
    Report rep(Test_Definition("SELECT * FROM rep_bills ORDER BY BillNo"));
    rep.SetDataSource(2, Party_Rows());
    Preset(rep);
    rep.setSuppress("Section8", true);
    Check_Layout(rep.run());

    // Saved data stays until discarded.
    Common_Conn.exec("DELETE FROM rep_bills");
    // The table is empty by now, yet the report must print as before, from the rows it kept after
    // the first run. DiscardSavedData then makes the next run ask the server again, and the empty
    // result gives the single page of a report without data.
    EXPECT_GT(rep.run().pages.size(), 2);
    rep.DiscardSavedData();
    EXPECT_EQ(rep.run().pages.size(), 1);
    Common_Conn.exec("DROP TABLE rep_bills");
}

TEST(ReportEngine, WritesAPdfWhoseTextReadsBack)
{
    Report rep(Test_Definition());
    rep.SetDataSource(1, Command_Rows());
    rep.SetDataSource(2, Party_Rows());
    Preset(rep);
    Layout l = rep.run();
    const QString path = QDir(test::Temp_Folder()).filePath("bills.pdf");
    Write_Pdf(l, path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray pdf = f.readAll();
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    // A page object is recognised by the character after /Page, whichever way the writer separates
    // it. Searching for /Type /Page alone would also count the /Type /Pages node of the page tree.
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page/") + pdf.count("/Type /Page "),
              l.pages.size());
    const QString gs = QStandardPaths::findExecutable("gs");
    // Reading the text back needs an outside program. Without it the test is reported as skipped
    // here, after the file header and the page count have already been checked.
    if (gs.isEmpty())
        GTEST_SKIP() << "no Ghostscript to read the PDF's text back";
    QProcess p;
    p.start(gs, {"-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=txtwrite", "-sOutputFile=-", path});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).replace('\t', ' ');
    EXPECT_TRUE(text.contains("O'Brien & Sons")) << text.left(400).toStdString();
    EXPECT_TRUE(text.contains("Shyam Saw Mill"));
    EXPECT_TRUE(text.contains(QString("Page %1").arg(l.pages.size())));
    EXPECT_TRUE(text.contains(All(l, "GrandTotal").first()));
}

namespace {

// Returns the first match in layout order, or null, so for a wrapped text it gives the first line.
// A null text matches whatever the object prints, while an empty but non-null one matches empty
// items alone. The pointer leads into the page's own items, so the page must outlive it.
const PageItem *Item(const Page &p, const QString &object, const QString &text = QString())
{
    for (const PageItem &it : p.items)
        if (it.object == object && (text.isNull() || it.text == text))
            return &it;
    return nullptr;
}

} // namespace

// A text wider than its box is never cut: a figure grows its box to the left
// into the blank of its neighbour, else takes its room from the words beside
// it, at its own size, never drawn smaller; a name grows into free room,
// else wraps and pushes the line below down; a rule is drawn as long as its
// box.
// A text's width decides where it wraps and whether it fits: worked out
// from its letters, it must be what shaping the text gives, kerned pairs,
// ligatures and letters outside the plain range included.
TEST(ReportEngine, ATextIsAsWideAsShapingMakesIt)
{
    // Each text aims at a way of going wrong: the empty string, blanks, kerned pairs as in AVAWAY,
    // the ff, fi and ffi runs of Office and affiliate, punctuation, letters outside ASCII, and a
    // rule of 40 line characters.
    const QStringList texts = {QString(), QStringLiteral(" "), QStringLiteral("AVAWAY To Tyre"), QStringLiteral("12,34,567.89 Dr"),
                               QStringLiteral("(1,000.00) Cr"), QStringLiteral("[A0012]  Sharma Traders   Cash paid SB/114/5368"),
                               QStringLiteral("Office  fluffy affiliate fifty"), QStringLiteral("Late fee, offer"),
                               QStringLiteral("Total of March 2019  ~{x}<y>_z_@#$^&*+=|;:?!`'\""), QStringLiteral("Caf\u00e9 \u20b9 5"),
                               QString(40, QChar(0x2500)), QStringLiteral("  two  blanks  ")};
    for (const int size : {6, 7, 8, 9, 11, 13})
        for (const bool bold : {false, true}) {
            // The measure is compared with Qt's own shaping in the same font and pixel size.
            // Equality is exact, over 12 texts, 6 sizes and both weights, because a small
            // difference could decide whether a text fits or wraps.
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPixelSize(size);
            font.setBold(bold);
            const QFontMetricsF shaped(font);
            for (const QString &text : texts)
                EXPECT_EQ(Text_Width(text, size, bold), shaped.horizontalAdvance(text)) << size << (bold ? " bold " : " ") << text.toStdString();
        }
}

TEST(ReportEngine, ATextWiderThanItsBoxGrowsTakesRoomOrWrapsAndIsNeverCutNorDrawnSmaller)
{
    ReportDef d;
    d.name = QStringLiteral("Fit");
    d.tables = {{QStringLiteral("L"), QString(), QString(), QString(), QString()}};
    ObjectDef unit = Obj(ObjectDef::Field, "Unit", "L.Unit", 0, 60);
    // Amount is 50 wide, ends at 112 and has blank space to its left, since CFT fills little of
    // Unit's 60 points. It can therefore grow leftwards. Tight prints the same figure from 196,
    // where the space to the left is taken.
    ObjectDef amount = Obj(ObjectDef::Field, "Amount", "L.Amount", 62, 50);
    amount.align = Qt::AlignRight;
    amount.decimals = 2;
    amount.thousands = true;
    ObjectDef tight = Obj(ObjectDef::Field, "Tight", "L.Amount", 196, 62);
    tight.align = Qt::AlignRight;
    tight.decimals = 2;
    tight.thousands = true;
    // A neighbour whose letters fill its box up to 194.
    const double wallWidth = Text_Width("TIMBER", 9, false);
    ObjectDef wall = Obj(ObjectDef::Text, "Wall", "TIMBER", 194 - wallWidth, wallWidth);
    ObjectDef name = Obj(ObjectDef::Field, "Name", "L.Name", 260, 100);
    ObjectDef after = Obj(ObjectDef::Text, "After", "next", 362, 100);
    ObjectDef below = At(Obj(ObjectDef::Text, "Below", "below", 260, 100), 14);
    ObjectDef rule = At(Obj(ObjectDef::Text, "Rule", QString(300, QChar(0x2500)), 0, 100), 28);
    d.sections = {Sec("Section3", SectionKind::Detail, 0, {unit, amount, tight, wall, name, after, below, rule}, 42)};
    Rows rows;
    rows.fields = QStringList{"Unit", "Amount", "Name"};
    rows.rows << QVector<QVariant>{"CFT", 99999999999.99, "SHREE GANESH TIMBER AND SAW MILL PRIVATE LIMITED"};
    Report rep(d);
    rep.SetDataSource(1, rows);
    // The page is copied out of the temporary layout. The pointers that Item returns below lead
    // into this copy and stay valid until the test ends.
    const Page p = rep.run().pages.at(0);
    for (const PageItem &it : p.items)
        EXPECT_LE(Text_Width(it.text, it.fontSize, it.bold), it.rect.width() + 0.01) << it.object.toStdString();

    const PageItem *grown = Item(p, "Amount");
    ASSERT_TRUE(grown);
    EXPECT_EQ(grown->text, "99,999,999,999.99");
    EXPECT_EQ(grown->fontSize, 9) << "room enough beside it: drawn at its own size";
    // Pages measure from their corner: the margin (28) comes first.
    EXPECT_DOUBLE_EQ(grown->rect.right(), 28 + 112.0);
    EXPECT_LT(grown->rect.left(), 28 + 62.0);
    EXPECT_GT(grown->rect.left(), 28 + Text_Width("CFT", 9, false)) << "clear of its neighbour's letters";

    const PageItem *tightItem = Item(p, "Tight");
    ASSERT_TRUE(tightItem);
    EXPECT_EQ(tightItem->text, "99,999,999,999.99") << "no digit dropped";
    EXPECT_EQ(tightItem->fontSize, 9) << "a figure is never drawn smaller";
    EXPECT_GE(tightItem->rect.left(), 28 + 196.0) << "its neighbour's letters fill its box: it does not grow into it";
    // The right edge of the figure has to stay two points short of the name, so the name's box
    // must have been moved or narrowed to make room.
    EXPECT_LE(tightItem->rect.right() + 2, Item(p, "Name")->rect.left() + 0.01) << "the name beside it gave it room";

    QStringList nameLines;
    for (const PageItem &it : p.items)
        if (it.object == "Name")
            nameLines << it.text;
    EXPECT_GT(nameLines.size(), 1);
    EXPECT_EQ(nameLines.join(' '), "SHREE GANESH TIMBER AND SAW MILL PRIVATE LIMITED");
    const PageItem *lastName = nullptr;
    for (const PageItem &it : p.items)
        if (it.object == "Name")
            lastName = &it;
    // The last line of the wrapped name is the one that could touch Below, which was designed only
    // 14 points down. Its bottom edge is therefore compared with the top of Below as moved.
    EXPECT_LT(lastName->rect.bottom(), Item(p, "Below")->rect.top() + 0.01) << "the line below moves down";
    EXPECT_LE(Item(p, "Name")->rect.right(), 28 + 360.0) << "a name does not run into the next box";

    const PageItem *drawnRule = Item(p, "Rule");
    ASSERT_TRUE(drawnRule);
    EXPECT_LT(drawnRule->text.size(), 300);
    // One more line character would pass the 100 points of the box, so the rule is cut to the
    // longest run that fits: not 300 characters, and not shorter than it need be.
    EXPECT_GT(Text_Width(drawnRule->text + QChar(0x2500), 9, false), 100.0) << "as long as its box";
}

// A word text wider than its box wraps at its own size. A word (a run of
// characters without a blank: a document's number "SB/114/5368", a run of
// letters) is never broken nor drawn smaller, whether its object declares
// it a number or not: too wide for its box, it takes its room from the
// words beside it on its line, which wrap in what is left there and take
// their own box back on the lines under it; with no words beside it that
// can give room, it takes a line of its own under its line. Nothing is cut,
// nothing runs into its neighbour.
TEST(ReportEngine, WordsWrapAtTheirOwnSizeAndACodeTakesItsRoomWholeFromTheWordsBesideIt)
{
    ReportDef d;
    d.name = QStringLiteral("Break");
    d.tables = {{QStringLiteral("L"), QString(), QString(), QString(), QString()}};
    // Code's 36 points are too narrow for SB/114/5368 at size 8. To its right stands Name, a text
    // of words that can wrap and so give up room. Lone, further on, has the same content and width
    // but a figure on its right, which covers the case without a giving neighbour.
    ObjectDef code = Whole_Number(Obj(ObjectDef::Field, "Code", "L.Code", 0, 36));
    code.fontSize = 8;
    ObjectDef name = Obj(ObjectDef::Field, "Name", "L.Name", 38, 120);
    name.fontSize = 8;
    // 26 letters without a blank in a box of 30 points, with little beside it to take from. This
    // is the object that has to move to a line of its own.
    ObjectDef letters = Obj(ObjectDef::Field, "Letters", "L.Letters", 160, 30);
    ObjectDef next = Obj(ObjectDef::Text, "Next", "next", 192, 40);
    // Beside a figure, which gives no room.
    ObjectDef lone = Whole_Number(Obj(ObjectDef::Field, "Lone", "L.Code", 240, 36));
    lone.fontSize = 8;
    ObjectDef figure = Obj(ObjectDef::Field, "Figure", "L.Amount", 278, 60);
    figure.fontSize = 8;
    d.sections = {Sec("Section3", SectionKind::Detail, 0, {code, name, letters, next, lone, figure}, 12)};
    Rows rows;
    rows.fields = QStringList{"Code", "Name", "Letters", "Amount"};
    rows.rows << QVector<QVariant>{"SB/114/5368", "CUSTOMER 00038 TIMBER MARTS RECEIVED ON ACCOUNT", "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                                   "409870.64"};
    Report rep(d);
    rep.SetDataSource(1, rows);
    const Page p = rep.run().pages.at(0);
    QMap<QString, QStringList> lines;
    for (const PageItem &it : p.items) {
        lines[it.object] << it.text;
        EXPECT_LE(Text_Width(it.text, it.fontSize, it.bold), it.rect.width() + 0.01) << it.object.toStdString();
        EXPECT_GE(it.fontSize, 6) << it.object.toStdString();
        if (it.object == "Code" || it.object == "Name" || it.object == "Lone")
            EXPECT_EQ(it.fontSize, 8) << it.text.toStdString();
        if (it.object == "Letters")
            EXPECT_EQ(it.fontSize, 9) << it.text.toStdString();
        // What remains after these exclusions is Code and Name, and neither may pass 192, where
        // Next begins.
        if (it.object != "Next" && it.object != "Lone" && it.object != "Figure" && it.object != "Letters")
            EXPECT_LE(it.rect.right(), 28 + 192.0) << it.object.toStdString();
    }
    EXPECT_EQ(lines["Code"], QStringList{"SB/114/5368"});
    EXPECT_EQ(lines["Lone"], QStringList{"SB/114/5368"});
    const PageItem *codeItem = Item(p, "Code");
    const PageItem *nameItem = Item(p, "Name");
    ASSERT_TRUE(codeItem && nameItem);
    // The letters are measured, not the box, because Code's box and its text need not be equally
    // wide; two points must stay free before the name.
    EXPECT_LE(codeItem->rect.left() + Text_Width("SB/114/5368", 8, false) + 2, nameItem->rect.left() + 0.01)
        << "the code's letters clear of the words beside it";
    EXPECT_GT(lines["Name"].size(), 1);
    EXPECT_EQ(lines["Name"].join(' '), "CUSTOMER 00038 TIMBER MARTS RECEIVED ON ACCOUNT");
    // The name's lines under the code's begin where its box does.
    QVector<const PageItem *> nameLines;
    for (const PageItem &it : p.items)
        if (it.object == "Name")
            nameLines << &it;
    ASSERT_GT(nameLines.size(), 1);
    for (int k = 1; k < nameLines.size(); ++k)
        EXPECT_DOUBLE_EQ(nameLines[k]->rect.left(), 28 + 38.0) << nameLines[k]->text.toStdString();
    // The first line of the name was narrowed for the code. A second line wider than that narrowed
    // box shows that the name got its full 120 points back underneath.
    EXPECT_GT(Text_Width(nameLines[1]->text, 8, false), nameLines[0]->rect.right() - nameLines[0]->rect.left() - 0.01)
        << "a line under the code as wide as the name's whole box";
    EXPECT_EQ(lines["Letters"], QStringList{"ABCDEFGHIJKLMNOPQRSTUVWXYZ"}) << "a run of letters is one word";
    const PageItem *run = Item(p, "Letters");
    ASSERT_TRUE(run);
    EXPECT_GT(run->rect.top(), Item(p, "Next")->rect.top() + 1) << "no room on its line: a line of its own under it";
    // Items whose centres lie within 6 points of the run's share its line. For these either the
    // boxes stand clear of each other or the letters end before the run starts, since a box may
    // reach across blank space without anything printed there.
    for (const PageItem &it : p.items)
        if (it.object != "Letters" && !it.text.isEmpty() && std::abs(it.rect.center().y() - run->rect.center().y()) < 6)
            EXPECT_TRUE(it.rect.right() <= run->rect.left() || it.rect.left() >= run->rect.right() - 0.01
                        || Text_Width(it.text, it.fontSize, it.bold) + it.rect.left() <= run->rect.left())
                << "runs into " << it.object.toStdString();
}

// Columns of a table of lines sized by what the document prints: each as
// wide as its caption, its lines and its totals at their sizes, a column
// of words no wider than its limit, one printing nothing taking no room,
// the filling column what the others leave; two digits' width between
// them. A total reaching left keeps its left edge; a second line under
// the filling column moves with it.
TEST(ReportEngine, ColumnsAreAsWideAsWhatTheyPrintAndStandTwoDigitsApart)
{
    ReportDef d;
    d.name = QStringLiteral("Columns");
    d.tables = {{QStringLiteral("L"), QString(), QString(), QString(), QString()}};
    const auto figure = [](const char *name, const char *source, double x) {
        ObjectDef o = Obj(ObjectDef::Field, name, source, x, 120);
        o.align = Qt::AlignRight;
        o.decimals = 2;
        o.thousands = true;
        return o;
    };
    // As designed: every column 120 points wide at the largest figures.
    const ObjectDef goods = Obj(ObjectDef::Field, "Goods", "L.Goods", 0, 60);
    const ObjectDef under = At(Obj(ObjectDef::Field, "Hsn", "L.Hsn", 0, 40), 12);
    const ObjectDef group = Obj(ObjectDef::Field, "Group", "L.Group", 62, 120);
    const ObjectDef nothing = Obj(ObjectDef::Field, "Nothing", "L.Nothing", 184, 120);
    const ObjectDef rate = figure("Rate", "L.Rate", 306), amount = figure("Amount", "L.Amount", 428);
    // The bold caption is wider than any rate printed under it, so it is the caption that sets the
    // width of the Rate column. In the Amount column it is the other way round: the figure
    // 48,125.00 decides.
    ObjectDef rateHead = Obj(ObjectDef::Text, "HeadRate", "Rate of the goods", 306, 120);
    rateHead.bold = true;
    ObjectDef total = figure("Total", "Total", 100);
    total.kind = ObjectDef::Formula;
    // The total runs from 100 to 548, the designed right edge of Amount (428 + 120). Its right
    // edge follows the column when the column is resized, while its left edge starts outside that
    // column and has to stay put.
    total.width = 448; // reaching left to 100, ending where the amounts end
    ObjectDef quantity = Obj(ObjectDef::Formula, "Quantity", "Quantity", 306, 120);
    quantity.align = Qt::AlignRight;
    d.formulas = {{QStringLiteral("Quantity"), QStringLiteral("\"12.5\"")}, {QStringLiteral("Total"), QStringLiteral("Sum({L.Amount})")}};
    d.sections = {Sec("ReportHeaderSection1", SectionKind::ReportHeader, 0, {rateHead}),
                  Sec("Section3", SectionKind::Detail, 0, {goods, under, group, nothing, rate, amount}, 26),
                  Sec("ReportFooterSection1", SectionKind::ReportFooter, 0, {total, quantity})};
    // The columns share the room from 0 to 539. Each entry lists the objects that stand in one
    // column, then its least width, its limit and whether it fills what is left. Goods fills,
    // Group is limited to 50, and the other columns take their width from what they print.
    d.columnSets = {{0, 539, 0,
                     {{{"Goods", "Hsn"}, 0, 0, true},
                      {{"Group"}, 0, 50},
                      {{"Nothing"}},
                      {{"Rate", "HeadRate", "Quantity"}},
                      {{"Amount", "Total"}}}}};
    Rows rows;
    rows.fields = QStringList{"Goods", "Hsn", "Group", "Nothing", "Rate", "Amount"};
    rows.rows << QVector<QVariant>{"Teak Wood Planks", "4407", "Teak and Sal Hardwoods", "", 3850.0, 48125.0}
              << QVector<QVariant>{"Sal Wood Beams", "4407", "Sal", "", 1450.0, 27187.5};
    Report rep(d);
    rep.SetDataSource(1, rows);
    const Page p = rep.run().pages.at(0);
    const double two = Text_Width("00", 9, false), margin = 28;
    const double amountWidth = Text_Width("48,125.00", 9, false), rateWidth = Text_Width("Rate of the goods", 9, true);
    const PageItem *amountItem = Item(p, "Amount", "48,125.00"), *rateItem = Item(p, "Rate", "3,850.00");
    ASSERT_TRUE(amountItem && rateItem);
    EXPECT_NEAR(amountItem->rect.right(), margin + 539, 0.01);
    EXPECT_NEAR(amountItem->rect.width(), amountWidth, 0.01) << "as wide as its widest figure";
    EXPECT_NEAR(rateItem->rect.width(), rateWidth, 0.01) << "as wide as its caption";
    // Neighbouring columns are kept apart by the width of two digits at size 9, measured from the
    // font, so the gap is not a fixed number of points.
    EXPECT_NEAR(amountItem->rect.left() - rateItem->rect.right(), two, 0.01);
    const PageItem *groupItem = Item(p, "Group", "Sal");
    ASSERT_TRUE(groupItem);
    EXPECT_NEAR(groupItem->rect.width(), 50, 0.01) << "a column of words grows no wider than its limit";
    // Nothing stands between Group and Rate in the list but prints blanks. One gap between them,
    // and not two, shows that an empty column drops its spacing along with its width.
    EXPECT_NEAR(rateItem->rect.left() - groupItem->rect.right(), two, 0.01) << "the column printing nothing takes no room";
    const PageItem *goodsItem = Item(p, "Goods", "Sal Wood Beams");
    ASSERT_TRUE(goodsItem);
    EXPECT_NEAR(goodsItem->rect.left(), margin, 0.01);
    EXPECT_NEAR(groupItem->rect.left() - goodsItem->rect.right(), two, 0.01) << "the goods take what the others leave";
    const PageItem *hsn = Item(p, "Hsn", "4407");
    ASSERT_TRUE(hsn);
    // Hsn stands in the same column as Goods but was designed narrower. It takes the column's
    // place and keeps its own 40 points; it is not stretched to the filled width.
    EXPECT_NEAR(hsn->rect.width(), 40, 0.01) << "a second line keeps its own width within the filling column";
    const PageItem *totalItem = Item(p, "Total");
    ASSERT_TRUE(totalItem);
    // 48,125.00 and 27,187.50 added.
    EXPECT_EQ(totalItem->text, "75,312.50");
    EXPECT_NEAR(totalItem->rect.left(), margin + 100, 0.01) << "a total reaching left keeps its left edge";
    EXPECT_NEAR(totalItem->rect.right(), margin + 539, 0.01);
    const PageItem *quantityItem = Item(p, "Quantity");
    ASSERT_TRUE(quantityItem);
    EXPECT_NEAR(quantityItem->rect.right(), rateItem->rect.right(), 0.01) << "a total stands under its column";
}

// Sized columns whose captions stand in the page header: the first page's
// captions stand over their columns as every later page's do. Figures too
// wide for the room between them: each column gives back what it takes
// beyond its design, the filling column keeps its least, and no box passes
// the room's right edge.
TEST(ReportEngine, SizedColumnsHeadTheFirstPageAndGiveBackWhatTheRoomCannotHold)
{
    ReportDef d;
    d.name = QStringLiteral("Narrow");
    d.tables = {{QStringLiteral("L"), QString(), QString(), QString(), QString()}};
    const auto figure = [](const char *name, const char *source, double x) {
        ObjectDef o = Obj(ObjectDef::Field, name, source, x, 96);
        o.align = Qt::AlignRight;
        return o;
    };
    const auto caption = [](const char *name, const char *text, double x) {
        ObjectDef o = Obj(ObjectDef::Text, name, text, x, 96);
        o.align = Qt::AlignRight;
        o.bold = true;
        return o;
    };
    d.sections = {Sec("PageHeaderSection1", SectionKind::PageHeader, 0, {caption("HeadA", "A", 104), caption("HeadB", "B", 204)}),
                  Sec("Section3", SectionKind::Detail, 0,
                      {Obj(ObjectDef::Field, "Name", "L.Name", 0, 100), figure("A", "L.A", 104), figure("B", "L.B", 204)})};
    // The room ends at 300, just where B ends as designed. Name fills what is left but keeps at
    // least 40, so a widened A has to give back its gain before Name is squeezed further or B is
    // pushed past the edge.
    d.columnSets = {{0, 300, 0, {{{"Name"}, 40, 0, true}, {{"A", "HeadA"}}, {{"B", "HeadB"}}}}};
    Rows rows;
    rows.fields = QStringList{"Name", "A", "B"};
    // The figure for A has 27 characters, far more than its 96 points hold at size 9. 120 lines of
    // at least 14 points go past one page, so the checks also cover a page header printed again
    // later.
    for (int i = 0; i < 120; ++i)
        rows.rows << QVector<QVariant>{"TEAK LOGS", "123456789012345678901234.00", "12.50"};
    Report rep(d);
    rep.SetDataSource(1, rows);
    const Layout l = rep.run();
    ASSERT_GT(l.pages.size(), 1);
    const double margin = 28;
    for (const Page &p : l.pages) {
        const PageItem *a = Item(p, "A"), *head = Item(p, "HeadA"), *name = Item(p, "Name");
        ASSERT_TRUE(a && head && name);
        // Caption and figures are both right-aligned, so equal right edges mean the caption stands
        // over its column. Checking this on each page catches captions placed from the designed
        // position on the first page.
        EXPECT_NEAR(head->rect.right(), a->rect.right(), 0.01) << "the caption over its column";
        EXPECT_GE(name->rect.width(), 40 - 0.01) << "the filling column keeps its least";
        const PageItem *b = Item(p, "B");
        ASSERT_TRUE(b);
        EXPECT_LE(b->rect.right(), margin + 300 + 0.01) << "within the room";
        EXPECT_GE(b->rect.left() - a->rect.right(), Text_Width("00", 9, false) - 0.01) << "two digits before the next column";
    }
}

// Totals wider than their lines' figures, side by side on the report's
// line: where the room holds them beside the words' least they widen their
// columns and stand on one line; where it does not, the columns are as wide
// as their lines and each total reaches into the room free beside it on its
// line or takes the line under it. Either way every figure prints at its
// size, under its column, two digits clear of its neighbours; the first
// total reaches over the number column beside it, which prints nothing on
// the totals' line, and so does not widen its own; its caption reaches over
// what the short caption beside it leaves free, whole on one line.
TEST(ReportEngine, TotalsTooWideToStandSideBySideReachIntoTheRoomBesideThemOrTakeTheLineUnder)
{
    const auto figure = [](const QString &name, const QString &source, double x, bool bold) {
        ObjectDef o = Obj(bold ? ObjectDef::Formula : ObjectDef::Field, name, source, x, 60);
        o.align = Qt::AlignRight;
        o.decimals = 2;
        o.bold = bold;
        return o;
    };
    ReportDef d;
    d.name = QStringLiteral("Totals");
    d.tables = {{QStringLiteral("L"), QString(), QString(), QString(), QString()}};
    QVector<ObjectDef> line = {Obj(ObjectDef::Field, "Name", "L.Name", 0, 100), Obj(ObjectDef::Field, "Code", "L.Code", 104, 60)};
    ObjectDef caption = Obj(ObjectDef::Text, "TotalCaption", "Total :", 0, 60);
    caption.bold = true;
    QVector<ObjectDef> totals = {caption};
    ObjectDef headCode = Obj(ObjectDef::Text, "HeadCode", "No", 104, 60), headA = Obj(ObjectDef::Text, "HeadA", "Amount of goods", 168, 60);
    headCode.bold = headA.bold = true;
    headA.align = Qt::AlignRight;
    const QStringList figures = {"A", "B", "C"};
    // Builds the line's figure, the total under it and the formula of the total together, so the
    // names stay in step: A, TotalA and Sum({L.A}). The designed positions are 168, 232 and 296.
    for (int i = 0; i < figures.size(); ++i) {
        line << figure(figures[i], "L." + figures[i], 168 + 64 * i, false);
        totals << figure("Total" + figures[i], "Total" + figures[i], 168 + 64 * i, true);
        d.formulas << FormulaDef{"Total" + figures[i], "Sum({L." + figures[i] + "})"};
    }
    d.sections = {Sec("PageHeaderSection1", SectionKind::PageHeader, 0, {headCode, headA}), Sec("Section3", SectionKind::Detail, 0, line),
                  Sec("ReportFooterSection1", SectionKind::ReportFooter, 0, totals)};
    ColumnsDef set{0, 539, 0, {{{"Name"}, 40, 0, true, ColumnDef::Kind::Words}, {{"Code", "HeadCode"}, 0, 0, false, ColumnDef::Kind::Number}}};
    for (const QString &f : figures)
        set.columns << ColumnDef{{f, "Total" + f}};
    // Index 2 is A: Name and Code come first, then the loop appends A, B and C. The caption is
    // added here because A alone has one.
    set.columns[2].objects << "HeadA";
    set.captionsWrap = true;
    set.reachBeside = true;
    Rows rows;
    rows.fields = QStringList{"Name", "Code", "A", "B", "C"};
    for (int i = 0; i < 12; ++i)
        rows.rows << QVector<QVariant>{"SHREE GANESH TIMBER MART", "SB/114/7459", 1234567.5, 1234567.5, 1234567.5};
    // Twelve rows of 1234567.50 give 14814810.00. Both measures are taken from the font, the total
    // in bold as it is printed, so the limits below hold for the text itself.
    const double two = Text_Width("00", 9, false), total = Text_Width("14814810.00", 9, true);
    // Returns the left and right edges of the printed letters instead of the box. A box may reach
    // over free space beside it, so comparing boxes would report collisions where no letters meet.
    const auto letters = [](const PageItem &it) {
        const double w = Text_Width(it.text, it.fontSize, it.bold);
        return it.align & Qt::AlignRight ? std::pair{it.rect.right() - w, it.rect.right()} : std::pair{it.rect.left(), it.rect.left() + w};
    };
    // The same definition in two rooms: 539 holds the three totals side by side, 320 does not. The
    // second value says whether the caption and all totals are then expected on one line.
    const struct {
        double right;
        bool oneLine;
    } cases[] = {{539, true}, {320, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.right);
        ReportDef narrowed = d;
        narrowed.columnSets = {set};
        narrowed.columnSets[0].right = c.right;
        Report rep(narrowed);
        rep.SetDataSource(1, rows);
        const Page p = rep.run().pages.at(0);
        QVector<const PageItem *> foot;
        for (const PageItem &it : p.items) {
            EXPECT_EQ(it.fontSize, 9) << it.object.toStdString() << " " << it.text.toStdString();
            if (it.object.startsWith("Total"))
                foot << &it;
        }
        // The caption and three totals, one item each. A fifth item would mean that one of them
        // had been broken into several lines.
        ASSERT_EQ(foot.size(), 4);
        for (const QString &f : figures) {
            const PageItem *row = Item(p, f), *sum = Item(p, "Total" + f);
            ASSERT_TRUE(row && sum);
            EXPECT_EQ(sum->text, "14814810.00");
            EXPECT_NEAR(sum->rect.right(), row->rect.right(), 0.01) << f.toStdString() << "'s total under its column";
        }
        // TotalA can use the space over Code, which prints nothing on the totals' line. Column A
        // therefore stays narrower than its total, unlike B, whose left neighbour on that line is
        // another total.
        EXPECT_LT(Item(p, "A")->rect.width(), total) << "the first total reaches over the number column";
        EXPECT_EQ(p.texts("HeadA").join(QLatin1Char('|')).toStdString(), "Amount of goods") << "whole on one line";
        EXPECT_NEAR(Item(p, "HeadA")->rect.right(), Item(p, "A")->rect.right(), 0.01);
        EXPECT_GE(letters(*Item(p, "HeadA")).first - letters(*Item(p, "HeadCode")).second, two - 0.01);
        EXPECT_GE(Item(p, "Name")->rect.width(), 40 - 0.01) << "the words keep their least";
        EXPECT_LE(Item(p, "C")->rect.right(), 28 + c.right + 0.01);
        bool oneLine = true;
        for (const PageItem *a : foot)
            for (const PageItem *b : foot) {
                oneLine = oneLine && a->rect.top() == b->rect.top();
                // Every pair comes up in both orders. Left after this test are two different items
                // on one line with the first one further left, which is the order the gap is
                // measured in.
                if (a == b || a->rect.top() != b->rect.top() || letters(*a).first > letters(*b).first)
                    continue;
                EXPECT_GE(letters(*b).first - letters(*a).second, two - 0.01)
                    << a->object.toStdString() << " runs into " << b->object.toStdString();
            }
        EXPECT_EQ(oneLine, c.oneLine);
        if (c.oneLine) {
            EXPECT_GE(Item(p, "B")->rect.width(), total - 0.01) << "a total beside another widens its column";
        }
    }
}

// A document whose footer stands with its last line: where the footer
// does not fit under the last line, the line goes to the next page with it.
TEST(ReportEngine, TheFooterNeverBeginsAPageWithoutTheLastLine)
{
    for (const bool withLastLine : {false, true}) {
        SCOPED_TRACE(withLastLine ? "with the last line" : "alone");
        ReportDef d;
        d.name = QStringLiteral("Foot");
        d.tables = {{QStringLiteral("L"), QString(), QString(), QString(), QString()}};
        d.footerWithLastLine = withLastLine;
        d.sections = {Sec("Section3", SectionKind::Detail, 0, {Obj(ObjectDef::Field, "Line", "L.Line", 0)}),
                      Sec("ReportFooterSection1", SectionKind::ReportFooter, 0, {Obj(ObjectDef::Text, "Total", "Total", 0)}, 100)};
        // A4 holds 786 points within its margins: 50 lines of 14 leave 100 no room.
        Rows rows;
        rows.fields = QStringList{"Line"};
        for (int i = 1; i <= 50; ++i)
            rows.rows << QVector<QVariant>{QStringLiteral("line %1").arg(i)};
        Report rep(d);
        rep.SetDataSource(1, rows);
        const Layout l = rep.run();
        ASSERT_EQ(l.pages.size(), 2);
        EXPECT_TRUE(l.pages[1].contains("Total"));
        EXPECT_EQ(l.pages[1].contains("line 50"), withLastLine);
        EXPECT_TRUE(l.pages[0].contains("line 49"));
    }
}

// A group's heading is never the last line of a page: it goes to the next
// with its first line. A group kept together starts a new page where the
// rest of this one cannot hold it, unless it is longer than a page.
TEST(ReportEngine, HeadingsStayWithTheirFirstLineAndAGroupKeptTogetherIsNotSplit)
{
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept together" : "headings only");
        ReportDef d;
        d.name = QStringLiteral("Keep");
        d.tables = {{QStringLiteral("L"), QString(), QString(), QString(), QString()}};
        d.groups = {{QStringLiteral("GroupSlip"), QStringLiteral("{L.Slip}")}};
        d.groups[0].keepTogether = keep;
        // A short slip takes 40 for its header, 7 times 20 for its lines and 20 for its footer,
        // together 200 points, so pages of 786 cannot be filled evenly. S12 gets the remaining 66
        // rows, 1380 points with header and footer, and has to be split whatever the setting.
        d.sections = {Sec("GroupHeaderSection1", SectionKind::GroupHeader, 1, {Obj(ObjectDef::Field, "Slip", "L.Slip", 0)}, 40),
                      Sec("Section3", SectionKind::Detail, 0, {Obj(ObjectDef::Field, "Line", "L.Line", 0)}, 20),
                      Sec("GroupFooterSection1", SectionKind::GroupFooter, 1, {Obj(ObjectDef::Text, "End", "end", 0)}, 20)};
        Rows rows;
        rows.fields = QStringList{"Slip", "Line"};
        // Slips of 7 lines (180 points), and one longer than a page.
        for (int i = 0; i < 150; ++i)
            rows.rows << QVector<QVariant>{QStringLiteral("S%1").arg(i < 84 ? i / 7 : 12, 2, 10, QLatin1Char('0')), i};
        Report rep(d);
        rep.SetDataSource(1, rows);
        const Layout l = rep.run();
        ASSERT_GT(l.pages.size(), 3);
        QMap<QString, QSet<int>> pagesOf;
        for (int n = 0; n < l.pages.size(); ++n) {
            const Page &page = l.pages[n];
            const PageItem *last = nullptr;
            for (const PageItem &it : page.items) {
                if (!last || it.rect.top() > last->rect.top())
                    last = &it;
                if (it.object == "Slip" || it.object == "Line")
                    pagesOf[it.object == "Slip" ? it.text : QStringLiteral("S%1").arg(it.text.toInt() < 84 ? it.text.toInt() / 7 : 12, 2, 10,
                                                                                       QLatin1Char('0'))]
                        .insert(n);
            }
            // The item furthest down counts as the end of the page. The last page is exempt since
            // nothing can follow its end.
            if (n + 1 < l.pages.size())
                EXPECT_NE(last->object, "Slip") << "page " << n + 1 << " ends with a heading";
        }
        // S12 is left out because it is longer than a page. The check that follows for S12 applies
        // to both settings and makes sure that keeping together does not try to hold it whole.
        if (keep)
            for (auto it = pagesOf.constBegin(); it != pagesOf.constEnd(); ++it)
                if (it.key() != "S12")
                    EXPECT_EQ(it.value().size(), 1) << it.key().toStdString() << " is split";
        EXPECT_GT(pagesOf.value("S12").size(), 1) << "a slip longer than a page goes on over pages";
    }
}

// A subreport's own heading (the caption over a party's unadjusted amounts)
// is never the last line of a page, whether its parent holds a heading of
// its own at that point or not: it goes on with its first line, or with its
// footer where it has no line.
TEST(ReportEngine, ASubreportsHeadingStaysWithItsFirstLineOrItsFooter)
{
    for (const bool withLines : {true, false}) {
        SCOPED_TRACE(withLines ? "with lines" : "without lines");
        // Parties of a filler line each, so tall that the subreport's heading
        // comes to stand at every height near a page's foot.
        for (double filler = 700; filler <= 790; filler += 3) {
            SCOPED_TRACE(filler);
            auto adv = std::make_shared<SubreportDef>();
            ReportDef &a = adv->report;
            a.name = QStringLiteral("Adv");
            a.tables = {{QStringLiteral("V"), QString(), QString(), QString(), QString()}};
            // The subreport's caption is a report header, not a group header. The rule that a
            // heading stays with what follows must therefore also work inside a subreport and at
            // the level of its whole report.
            a.sections = {Sec("AdvHeader", SectionKind::ReportHeader, 0, {Obj(ObjectDef::Text, "AdvHead", "Unadjusted", 0)}),
                          Sec("AdvDetail", SectionKind::Detail, 0, {Obj(ObjectDef::Field, "AdvLine", "V.Amount", 0)}),
                          Sec("AdvFooter", SectionKind::ReportFooter, 0, {Obj(ObjectDef::Text, "AdvTotal", "Total", 0)})};
            adv->linkParent = QStringLiteral("{P.Party}");
            adv->linkField = QStringLiteral("V.Party");
            ReportDef d;
            d.name = QStringLiteral("Parties");
            d.tables = {{QStringLiteral("P"), QString(), QString(), QString(), QString()}};
            d.subreports = {adv};
            d.sections = {Sec("Section3", SectionKind::Detail, 0,
                              {Obj(ObjectDef::Field, "Party", "P.Party", 0), Obj(ObjectDef::Subreport, "AdvSub", "Adv", 0)}, filler)};
            Rows parties, lines;
            parties.fields = QStringList{"Party"};
            lines.fields = QStringList{"Party", "Amount"};
            for (int i = 0; i < 4; ++i) {
                parties.rows << QVector<QVariant>{QStringLiteral("P%1").arg(i)};
                // Without lines the subreport is bound to a field list with no rows. It still
                // prints its header and footer for each party, so the footer is then what the
                // heading has to stay with.
                for (int k = 0; withLines && k < 2; ++k)
                    lines.rows << QVector<QVariant>{QStringLiteral("P%1").arg(i), 100 * i + k};
            }
            Report rep(d);
            rep.SetDataSource(1, parties);
            rep.OpenSubreport(QStringLiteral("Adv")).SetDataSource(1, lines);
            const Layout l = rep.run();
            int headings = 0;
            for (int n = 0; n < l.pages.size(); ++n) {
                const PageItem *last = nullptr;
                // With >= the later of two items at the same height wins, unlike the strict
                // comparison in the slip test. The result is the item printed last at the lowest
                // position.
                for (const PageItem &it : l.pages[n].items)
                    if (!last || it.rect.top() >= last->rect.top())
                        last = &it;
                for (const PageItem &head : l.pages[n].items) {
                    if (head.object != "AdvHead")
                        continue;
                    ++headings;
                    // Looks on the heading's own page for something it heads, placed lower down:
                    // an amount where there are lines, the total where there are none. That is
                    // stricter than saying the heading is not last, since an unrelated item below
                    // it would not do.
                    EXPECT_TRUE(std::any_of(l.pages[n].items.begin(), l.pages[n].items.end(), [&](const PageItem &it) {
                        return it.object == (withLines ? "AdvLine" : "AdvTotal") && it.rect.top() > head.rect.top();
                    })) << "page " << n + 1 << " parts a heading from what it heads";
                }
                if (n + 1 < l.pages.size())
                    EXPECT_NE(last->object, "AdvHead") << "page " << n + 1 << " ends with a heading";
            }
            // One heading for each of the four parties, with or without amounts. It also guards
            // the loop above, which would pass without checking anything if no heading were
            // printed.
            EXPECT_EQ(headings, 4);
        }
    }
}

// "Page n of m" on a document of more than one page and nothing on one of
// a page; every page but the last says on which page the document goes on.
TEST(ReportEngine, ADocumentOfSeveralPagesCountsThemAndSaysItContinues)
{
    // At 20 points a line, 3 lines fit on one page, while 40 lines need 800 points and the page
    // holds 786 less the footer.
    for (const int count : {3, 40}) {
        ReportDef d;
        d.name = QStringLiteral("Count");
        d.tables = {{QStringLiteral("L"), QString(), QString(), QString(), QString()}};
        ObjectDef pages = Obj(ObjectDef::Special, "PageOfPages", "PageOfPages", 300, 120);
        ObjectDef next = Obj(ObjectDef::Special, "ContinuesMark", "ContinuedOnNext", 0, 120);
        d.sections = {Sec("Section3", SectionKind::Detail, 0, {Obj(ObjectDef::Field, "Line", "L.Line", 0)}, 20),
                      Sec("PageFooterSection1", SectionKind::PageFooter, 0, {next, pages})};
        Rows rows;
        rows.fields = QStringList{"Line"};
        for (int i = 0; i < count; ++i)
            rows.rows << QVector<QVariant>{i};
        Report rep(d);
        rep.SetDataSource(1, rows);
        Pagination paged(rep);
        paged.layOutAll();
        const Layout l = paged.layout();
        const int m = l.pages.size();
        for (int n = 0; n < m; ++n) {
            SCOPED_TRACE(n + 1);
            // On a single page the object is still placed but its text is empty, so the expected
            // list holds one empty string and is not itself empty.
            EXPECT_EQ(l.pages[n].texts("PageOfPages"), QStringList{m > 1 ? QStringLiteral("Page %1 of %2").arg(n + 1).arg(m) : QString()});
            EXPECT_EQ(l.pages[n].texts("ContinuesMark"),
                      QStringList{n + 1 < m ? QStringLiteral("Continued on page %1").arg(n + 2) : QString()});
        }
        if (count == 40)
            EXPECT_GT(m, 1);
        else
            EXPECT_EQ(m, 1);
    }
}

// A page begun in the midst of a group is headed by the group's continued
// header, its running total brought forward as it stood before the page's
// first row; the first page and a group's own start are not.
TEST(ReportEngine, AContinuedHeaderHeadsEachLaterPageOfItsGroupWithTheBalanceBroughtForward)
{
    ReportDef d;
    d.name = QStringLiteral("Continued");
    d.tables = {{QStringLiteral("L"), QString(), QString(), QString(), QString()}};
    d.groups = {{QStringLiteral("GroupAccount"), QStringLiteral("{L.Account}")}};
    // The 1 restarts the total with each account. Without it the balance brought forward for B
    // would still contain the 105 that A adds up to.
    d.runningTotals = {{QStringLiteral("Run"), QStringLiteral("{L.Amount}"), QStringLiteral("sum"), 1}};
    d.formulas = {{QStringLiteral("Balance"), QStringLiteral("{#Run}")}};
    ObjectDef balance = Obj(ObjectDef::Formula, "Balance", "Balance", 100);
    balance.decimals = 0;
    // Forward and Balance print the same formula. The difference lies in where they stand: in the
    // detail line it includes that row, in the continued header it must show the total before the
    // page's first row.
    ObjectDef forward = Obj(ObjectDef::Formula, "Forward", "Balance", 100);
    forward.decimals = 0;
    SectionDef continued = Sec("GroupHeaderContinued", SectionKind::GroupHeader, 1,
                               {Obj(ObjectDef::Field, "ContinuedAccount", "L.Account", 0), forward});
    // This flag sets the section apart from the ordinary header of the same group: it prints at
    // the head of later pages and not where the group starts.
    continued.continued = true;
    SectionDef heading = Sec("ReportHeaderContinued", SectionKind::ReportHeader, 0, {Obj(ObjectDef::Text, "Heads", "Heads", 0)});
    heading.continued = true;
    d.sections = {Sec("PageHeaderSection1", SectionKind::PageHeader, 0, {Obj(ObjectDef::Text, "Top", "top", 0)}),
                  heading,
                  Sec("GroupHeaderSection1", SectionKind::GroupHeader, 1, {Obj(ObjectDef::Field, "Account", "L.Account", 0)}),
                  continued,
                  Sec("Section3", SectionKind::Detail, 0, {Obj(ObjectDef::Field, "Amount", "L.Amount", 0), balance}, 100)};
    Rows rows;
    rows.fields = QStringList{"Account", "Amount"};
    for (int i = 1; i <= 20; ++i)
        rows.rows << QVector<QVariant>{i <= 14 ? "A" : "B", i};
    Report rep(d);
    rep.SetDataSource(1, rows);
    const Layout l = rep.run();
    ASSERT_GE(l.pages.size(), 3);
    EXPECT_TRUE(l.pages[0].texts("ContinuedAccount").isEmpty());
    EXPECT_TRUE(l.pages[0].texts("Heads").isEmpty());
    for (int p = 1; p < l.pages.size(); ++p) {
        const Page &page = l.pages[p];
        SCOPED_TRACE(p + 1);
        EXPECT_EQ(page.texts("Heads"), QStringList{"Heads"}) << "the report goes on over every later page";
        const QStringList amounts = page.texts("Amount");
        // Guards the next line, since first() must not be called on an empty list.
        ASSERT_FALSE(amounts.isEmpty());
        const int first = amounts.first().toInt();
        // A group whose header starts the page needs no continued one.
        if (first == 15 && !page.texts("Account").isEmpty()) {
            EXPECT_TRUE(page.texts("ContinuedAccount").isEmpty());
            continue;
        }
        EXPECT_EQ(page.texts("ContinuedAccount"), QStringList{first <= 14 ? "A" : "B"});
        // The amounts are 1, 2, 3 and so on, so the rows before amount n add up to (n - 1) * n /
        // 2. A page starting at 8 expects 28. For B the 105 of A's 14 rows comes off: a page
        // starting at 17 expects 136 - 105 = 31, which is 15 + 16.
        const int before = first <= 14 ? (first - 1) * first / 2 : (first - 1) * first / 2 - 105;
        EXPECT_EQ(page.texts("Forward"), QStringList{QString::number(before)});
        // Under the page header and the report's continued header.
        EXPECT_LT(Item(page, "Heads")->rect.top(), Item(page, "ContinuedAccount")->rect.top());
        EXPECT_LT(Item(page, "ContinuedAccount")->rect.top(), Item(page, "Amount")->rect.top());
    }
}

// A list of accounts whose entries are a subreport: a page begun in the
// midst of an account's entries names the account (the parent's continued
// header) and carries the entries' balance brought forward (the
// subreport's own); a page begun between accounts carries neither.
TEST(ReportEngine, ASubreportThatGoesOnOverAPageHeadsTheNextWithWhatItContinues)
{
    ReportDef d;
    d.name = QStringLiteral("Accounts");
    d.tables = {{QStringLiteral("A"), QString(), QString(), QString(), QString()}};
    d.groups = {{QStringLiteral("GroupAccount"), QStringLiteral("{A.Account}")}};
    // The account's name is known to the parent alone, so its continued header belongs here, while
    // the balance belongs to the subreport. On a page that breaks into the entries both must
    // appear, each supplied by its own report.
    SectionDef named = Sec("GroupHeaderContinued", SectionKind::GroupHeader, 1, {Obj(ObjectDef::Field, "ContinuedAccount", "A.Account", 0)});
    named.continued = true;
    auto entries = std::make_shared<SubreportDef>();
    ReportDef &e = entries->report;
    e.name = QStringLiteral("Entries");
    e.tables = {{QStringLiteral("E"), QString(), QString(), QString(), QString()}};
    // The total names group 0, as the subreport has no groups. It starts again for each account
    // because the subreport is run anew for each, which is why the check below can take A's 105
    // off for B.
    e.runningTotals = {{QStringLiteral("Run"), QStringLiteral("{E.Amount}"), QStringLiteral("sum"), 0}};
    e.formulas = {{QStringLiteral("Balance"), QStringLiteral("{#Run}")}};
    ObjectDef balance = Obj(ObjectDef::Formula, "Balance", "Balance", 100), forward = Obj(ObjectDef::Formula, "Forward", "Balance", 100);
    balance.decimals = forward.decimals = 0;
    SectionDef carried = Sec("ReportHeaderContinued", SectionKind::ReportHeader, 0, {forward});
    carried.continued = true;
    e.sections = {carried, Sec("Section3", SectionKind::Detail, 0, {Obj(ObjectDef::Field, "Amount", "E.Amount", 0), balance}, 100)};
    entries->linkParent = QStringLiteral("{A.Account}");
    entries->linkField = QStringLiteral("E.Account");
    d.subreports = {entries};
    d.sections = {Sec("PageHeaderSection1", SectionKind::PageHeader, 0, {Obj(ObjectDef::Text, "Top", "top", 0)}),
                  Sec("GroupHeaderSection1", SectionKind::GroupHeader, 1, {Obj(ObjectDef::Field, "Account", "A.Account", 0)}),
                  named,
                  Sec("Section3", SectionKind::Detail, 0, {Obj(ObjectDef::Subreport, "Entries", "Entries", 0)}, 0),
                  Sec("GroupFooterSection1", SectionKind::GroupFooter, 1, {}, 8)};
    Rows accounts, lines;
    accounts.fields = QStringList{"Account"};
    accounts.rows = {{"A"}, {"B"}};
    lines.fields = QStringList{"Account", "Amount"};
    // The same 14 and 6 entries as in the test before, now as rows of the subreport. The parent
    // has only the two accounts, so almost all page breaks fall inside a subreport.
    for (int i = 1; i <= 20; ++i)
        lines.rows << QVector<QVariant>{i <= 14 ? "A" : "B", i};
    Report rep(d);
    rep.SetDataSource(1, accounts);
    rep.OpenSubreport(QStringLiteral("Entries")).SetDataSource(1, lines);
    const Layout l = rep.run();
    ASSERT_GE(l.pages.size(), 3);
    EXPECT_TRUE(l.pages[0].texts("Forward").isEmpty());
    for (int p = 1; p < l.pages.size(); ++p) {
        const Page &page = l.pages[p];
        SCOPED_TRACE(p + 1);
        const QStringList amounts = page.texts("Amount");
        ASSERT_FALSE(amounts.isEmpty());
        const int first = amounts.first().toInt();
        // B's own header and first entry open the page together, so neither continued header has
        // anything to say.
        if (!page.texts("Account").isEmpty() && first == 15) {
            EXPECT_TRUE(page.texts("ContinuedAccount").isEmpty());
            EXPECT_TRUE(page.texts("Forward").isEmpty());
            continue;
        }
        // Reached when the page starts within an account, which includes the case that its header
        // was printed on the page before and its first entry opens this one.
        EXPECT_EQ(page.texts("ContinuedAccount"), QStringList{first <= 14 ? "A" : "B"});
        // The entries carry a balance from the page where they began.
        if (first == 1 || first == 15) {
            EXPECT_TRUE(page.texts("Forward").isEmpty());
            continue;
        }
        const int before = first <= 14 ? (first - 1) * first / 2 : (first - 1) * first / 2 - 105;
        EXPECT_EQ(page.texts("Forward"), QStringList{QString::number(before)});
        // The order down the page follows the nesting: the parent names the account first, then
        // the subreport brings its balance forward, then the entries go on.
        EXPECT_LT(Item(page, "ContinuedAccount")->rect.top(), Item(page, "Forward")->rect.top());
        EXPECT_LT(Item(page, "Forward")->rect.top(), Item(page, "Amount")->rect.top());
    }
}

// "Page n of m" and the note that the document goes on: on every page of a
// document of several, the note on all but the last; a one-page document
// prints neither.
TEST(ReportEngine, APageOfPagesAndTheNoteThatTheDocumentGoesOnReadTheFinalCount)
{
    for (const int rowCount : {1, 20}) {
        SCOPED_TRACE(rowCount);
        ReportDef d;
        d.name = QStringLiteral("Counted");
        d.tables = {{QStringLiteral("L"), QString(), QString(), QString(), QString()}};
        ObjectDef pages = Obj(ObjectDef::Special, "PageOfPages", "PageOfPages", 0, 160);
        ObjectDef goesOn = Obj(ObjectDef::Special, "ContinuesMark", "ContinuedOnNext", 200, 160);
        d.sections = {Sec("Section3", SectionKind::Detail, 0, {Obj(ObjectDef::Field, "Amount", "L.Amount", 0)}, 100),
                      Sec("PageFooterSection1", SectionKind::PageFooter, 0, {pages, goesOn})};
        Rows rows;
        rows.fields = QStringList{"Amount"};
        for (int i = 1; i <= rowCount; ++i)
            rows.rows << QVector<QVariant>{i};
        Report rep(d);
        rep.SetDataSource(1, rows);
        const Layout l = rep.run();
        const int count = l.pages.size();
        // One row of 100 points stays on a page and 20 rows need several. Stopping here keeps the
        // loop below from testing the wrong one of the two cases.
        ASSERT_EQ(count > 1, rowCount > 1);
        for (int p = 0; p < count; ++p) {
            SCOPED_TRACE(p + 1);
            EXPECT_EQ(l.pages[p].texts("PageOfPages"), QStringList{count > 1 ? QStringLiteral("Page %1 of %2").arg(p + 1).arg(count) : ""});
            EXPECT_EQ(l.pages[p].texts("ContinuesMark"),
                      QStringList{p + 1 < count ? QStringLiteral("Continued on page %1").arg(p + 2) : ""});
        }
        // Page by page, a page packed before the end reads the final count too.
        Pagination paged(rep);
        // All pages are laid out before any is asked for, because the count in the text is not
        // known earlier. Each page fetched singly must then read the same as in the layout from
        // run.
        paged.layOutAll();
        for (int p = 0; p < count; ++p)
            EXPECT_EQ(paged.page(p).texts("PageOfPages"), l.pages[p].texts("PageOfPages"));
    }
}

// A document printed page by page: each page of the printer's range is
// asked for once, in order, and printed; none is held beyond its turn.
TEST(ReportEngine, PrintsPagesHandedOverOneAtATime)
{
    Report rep(Test_Definition());
    rep.SetDataSource(1, Command_Rows());
    rep.SetDataSource(2, Party_Rows());
    Preset(rep);
    const Layout l = rep.run();
    ASSERT_GE(l.pages.size(), 3);
    const QString path = QDir(test::Temp_Folder()).filePath("pages.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // The printer counts pages from 1 and the callback gets an index from 0, so pages 2 to 3 must
    // be asked for as 1 and 2, in order and once each.
    printer.setFromTo(2, 3);
    QVector<int> asked;
    Print_Pages(l.pages.size(), [&](int i) { asked << i; return l.pages.at(i); }, printer);
    EXPECT_EQ(asked, (QVector<int>{1, 2}));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    // Two page objects in the file: pages outside the range are neither fetched nor printed as
    // blanks.
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page/") + pdf.count("/Type /Page "), 2);
}

// Quantities are added only within a unit: a group of one unit names it
// beside its total, one of several gives each unit's total on a line of its
// own, rows of no unit (or whose every unit comes to nothing) total as Sum
// does, and only the rows the selection keeps are counted.
TEST(ReportEngine, SumPerUnitAddsQuantitiesOnlyWithinAUnit)
{
    ReportDef d;
    d.name = QStringLiteral("Quantities");
    d.tables = {{QStringLiteral("Command"), QString(), QStringLiteral("Conn"), QString(), QString()}};
    // SumPerUnit takes the quantity, the unit and, when it is to total a group, that group's
    // field. Without the third argument it totals the whole report, as Sum does.
    d.formulas = {{QStringLiteral("PartyQty"), QStringLiteral("SumPerUnit({Command.Qty}, {Command.Unit}, {Command.Party})")},
                  {QStringLiteral("AllQty"), QStringLiteral("SumPerUnit({Command.Qty}, {Command.Unit})")}};
    d.groups = {{QStringLiteral("GroupParty"), QStringLiteral("{Command.Party}")}};
    ObjectDef qty = Place_Object(ObjectDef::Field, QStringLiteral("Qty"), QStringLiteral("Command.Qty"), 200, 0, 80, 9, Qt::AlignRight, false);
    qty.decimals = 3;
    ObjectDef partyQty = Place_Object(ObjectDef::Formula, QStringLiteral("PartyQty"), QStringLiteral("PartyQty"), 200, 0, 80, 9,
                                     Qt::AlignRight, false);
    partyQty.decimals = 3;
    partyQty.thousands = true;
    ObjectDef allQty = partyQty;
    allQty.name = allQty.source = QStringLiteral("AllQty");
    ObjectDef below = Place_Object(ObjectDef::Text, QStringLiteral("Below"), QStringLiteral("end"), 0, 14, 80, 9, Qt::AlignLeft, false);
    d.sections = {Sec(QStringLiteral("Detail"), SectionKind::Detail, 0, {qty}),
                  Sec(QStringLiteral("PartyFoot"), SectionKind::GroupFooter, 1, {partyQty}),
                  Sec(QStringLiteral("ReportFoot"), SectionKind::ReportFooter, 0, {allQty, below}, 28)};
    Rows r;
    r.fields = QStringList{"Party", "Unit", "Qty", "Kept"};
    // Each party is one case. P1 has one unit once the 99 is deselected; P2 mixes two units; P3
    // has a unit that totals nothing; P4 has an empty and a null unit, which count together as
    // none; P5 has two units that both come to nothing and so prints a bare zero.
    r.rows << QVector<QVariant>{"P1", "CFT", 10.5, 1} << QVector<QVariant>{"P1", "CFT", 2.0, 1} << QVector<QVariant>{"P1", "NOS", 99.0, 0}
           << QVector<QVariant>{"P2", "NOS", 3.0, 1} << QVector<QVariant>{"P2", "CFT", 1.25, 1} << QVector<QVariant>{"P2", "NOS", 1200.0, 1}
           << QVector<QVariant>{"P3", "CFT", 0.0, 1} << QVector<QVariant>{"P3", "NOS", 7.0, 1}
           << QVector<QVariant>{"P4", "", 2.5, 1} << QVector<QVariant>{"P4", QVariant(), 2.5, 1}
           << QVector<QVariant>{"P5", "CFT", 0.0, 1} << QVector<QVariant>{"P5", "NOS", 0.0, 1};
    Report rep(d);
    rep.SetDataSource(1, r);
    rep.setRecordSelectionFormula("{Command.Kept} = 1");
    const Layout l = rep.run();
    ASSERT_EQ(l.pages.size(), 1);
    const Page &p = l.pages[0];
    EXPECT_EQ(p.texts("PartyQty"), (QStringList{"12.500 CFT", "1.250 CFT", "1,203.000 NOS", "7.000 NOS", "5.000", "0.000"}))
        << "a unit that comes to nothing is left out";
    // Over the whole report the rows without a unit lead with P4's 5.000. CFT follows with 12.5 +
    // 1.25 = 13.75, and NOS with 1203 + 7 = 1210. The units come in alphabetical order, although
    // P2's first row is in NOS.
    EXPECT_EQ(p.texts("AllQty"), (QStringList{"5.000", "13.750 CFT", "1,210.000 NOS"}));
    // A total of two lines pushes down what stands under it.
    double allTop = 0, belowTop = 0;
    for (const PageItem &it : p.items) {
        if (it.object == "AllQty" && it.text == "1,203.000 NOS")
            allTop = it.rect.top();
        else if (it.object == "Below")
            belowTop = it.rect.top();
    }
    EXPECT_GT(belowTop, allTop);
}

// Totals of four units and of two side by side on one line, and a name
// beside them that wraps: each keeps its lines one under the other, and
// what stands under the line moves down by the longest of them, not by
// their sum.
TEST(ReportEngine, TextsOfSeveralLinesSideBySideKeepTheirLinesTogether)
{
    ReportDef d;
    d.name = QStringLiteral("Totals");
    d.tables = {{QStringLiteral("Command"), QString(), QStringLiteral("Conn"), QString(), QString()}};
    const auto text = [](const char *name, const char *lines, double x, double y) {
        return Place_Object(ObjectDef::Text, QLatin1String(name), QLatin1String(lines), x, y, 80, 9, Qt::AlignRight, true);
    };
    // Four texts of different line counts start at 8 on one line, and Below is designed at 22.
    // Handling the lines of one text as though they pushed its neighbours' lines down would pull
    // the blocks apart and move Below too far.
    d.sections = {Sec(QStringLiteral("ReportFoot"), SectionKind::ReportFooter, 0,
                      {text("Two", "2.000 CFT\n1.000 PCS", 0, 8), text("Four", "40.000 CFT\n1.500 CMT\n50.000 KGS\n5.000 PCS", 90, 8),
                       text("Three", "3.000 CFT\n3.000 KGS\n3.000 PCS", 180, 8), text("Below", "end", 0, 22),
                       Place_Object(ObjectDef::Text, QStringLiteral("Name"), QStringLiteral("MAHALAXMI SAW MILL AND TIMBER DEPOT"), 270,
                                    8, 60, 9, Qt::AlignLeft, false),
                       text("Right", "x", 340, 8)},
                      36)};
    // A field list without rows is enough, as every object here is a fixed text in the report
    // footer, which prints without data too.
    Rows r;
    r.fields = QStringList{"Qty"};
    Report rep(d);
    rep.SetDataSource(1, r);
    const Layout l = rep.run();
    ASSERT_EQ(l.pages.size(), 1);
    QMap<QString, QVector<double>> tops;
    double step = 0;
    for (const PageItem &it : l.pages[0].items) {
        tops[it.object] << it.rect.top();
        step = it.rect.height();
    }
    for (const char *name : {"Two", "Four", "Three", "Name"})
        for (int i = 1; i < tops[name].size(); ++i)
            EXPECT_DOUBLE_EQ(tops[name][i], tops[name][i - 1] + step) << name << " line " << i + 1;
    ASSERT_EQ(tops["Four"].size(), 4);
    ASSERT_GT(tops["Name"].size(), 1) << "the name wraps";
    // Four has to remain the longest for the next check to hold, so the name must wrap but stay
    // under four lines.
    ASSERT_LT(tops["Name"].size(), 4);
    // Below was designed 14 points under the start of the texts (22 less 8). The longest text adds
    // three lines beyond its first, so three line heights are added and not the extra lines of all
    // the texts together.
    EXPECT_DOUBLE_EQ(tops["Below"].value(0), tops["Four"][0] + 14 + 3 * step);
}

// A total given unit by unit reads each unit as one figure: a line wider
// than its box takes the room free beside it, at its own size, rather than
// putting its unit on a line of its own under its figure.
TEST(ReportEngine, AUnitsTotalKeepsItsFigureAndUnitOnOneLine)
{
    ReportDef d;
    d.name = QStringLiteral("Quantities");
    d.tables = {{QStringLiteral("Command"), QString(), QStringLiteral("Conn"), QString(), QString()}};
    d.formulas = {{QStringLiteral("AllQty"), QStringLiteral("SumPerUnit({Command.Qty}, {Command.Unit})")}};
    ObjectDef caption = Place_Object(ObjectDef::Text, QStringLiteral("Caption"), QStringLiteral("Total :"), 0, 0, 60, 9, Qt::AlignLeft, true);
    // The box is 50 wide and ends at 200, too narrow for 86,367.695 CFT in bold. Amount starts at
    // 204, so the room has to come from the left, where nothing is printed between the caption's
    // box, ending at 60, and 150.
    ObjectDef allQty = Place_Object(ObjectDef::Formula, QStringLiteral("AllQty"), QStringLiteral("AllQty"), 150, 0, 50, 9, Qt::AlignRight, true);
    ObjectDef amount = Place_Object(ObjectDef::Text, QStringLiteral("Amount"), QStringLiteral("12,34,567.00"), 204, 0, 60, 9, Qt::AlignRight, true);
    d.sections = {Sec(QStringLiteral("ReportFoot"), SectionKind::ReportFooter, 0, {caption, allQty, amount}, 28)};
    Rows r;
    r.fields = QStringList{"Unit", "Qty"};
    r.rows << QVector<QVariant>{"CFT", 86367.695} << QVector<QVariant>{"NOS", 6749.0};
    Report rep(d);
    rep.SetDataSource(1, r);
    const Layout l = rep.run();
    ASSERT_EQ(l.pages.size(), 1);
    QStringList lines;
    for (const PageItem &it : l.pages[0].items)
        if (it.object == "AllQty") {
            lines << it.text;
            EXPECT_EQ(it.fontSize, 9) << it.text.toStdString();
            EXPECT_LE(Text_Width(it.text, it.fontSize, it.bold), it.rect.width() + 0.01) << it.text.toStdString();
            // Growing must leave the right edge where it was designed, so the units stay aligned
            // under each other and clear of Amount.
            EXPECT_DOUBLE_EQ(it.rect.right(), d.margin + 200) << it.text.toStdString() << ": aligned as its box";
        }
    EXPECT_EQ(lines.join(" | ").toStdString(), "86,367.695 CFT | 6,749.000 NOS");
}

// Totals given unit by unit, several lines each, too wide to stand side by
// side: each goes down whole, its lines together under its column, at its
// size, clear of its neighbours and of the caption.
TEST(ReportEngine, TotalsOfSeveralLinesThatTakeTheLinesUnderKeepTheirLinesTogether)
{
    ReportDef d;
    d.name = QStringLiteral("Quantities");
    d.tables = {{QStringLiteral("Command"), QString(), QStringLiteral("Conn"), QString(), QString()}};
    QVector<ObjectDef> line = {Obj(ObjectDef::Field, "Name", "Command.Name", 0, 100), Obj(ObjectDef::Field, "Unit", "Command.Unit", 104, 40)};
    QVector<ObjectDef> foot = {Place_Object(ObjectDef::Text, "Caption", "Grand Total :", 0, 0, 100, 9, Qt::AlignLeft, true)};
    // The room ends at 330, but the last column as designed reaches 342 + 60 = 402. Four unit
    // totals in bold cannot stand side by side in it, which forces some of them down to the lines
    // below.
    ColumnsDef set{0, 330, 0, {{{"Name"}, 40, 0, true, ColumnDef::Kind::Words}, {{"Unit"}, 0, 0, false, ColumnDef::Kind::Words}}};
    const QStringList columns = {"Q0", "Q1", "Q2", "Q3"};
    for (int i = 0; i < columns.size(); ++i) {
        // All four columns print the same quantity, so their totals are equal and one expected
        // list serves for each.
        ObjectDef o = Place_Object(ObjectDef::Field, columns[i], "Command.Qty", 150 + 64 * i, 0, 60, 9, Qt::AlignRight, false);
        o.decimals = 3;
        line << o;
        d.formulas << FormulaDef{"T" + columns[i], "SumPerUnit({Command.Qty}, {Command.Unit})"};
        foot << Place_Object(ObjectDef::Formula, "T" + columns[i], "T" + columns[i], 150 + 64 * i, 0, 60, 9, Qt::AlignRight, true);
        set.columns << ColumnDef{{columns[i], "T" + columns[i]}};
    }
    set.reachBeside = true;
    d.sections = {Sec("Lines", SectionKind::Detail, 0, line), Sec("Totals", SectionKind::ReportFooter, 0, foot)};
    d.columnSets = {set};
    Rows r;
    r.fields = QStringList{"Name", "Unit", "Qty"};
    for (int i = 0; i < 30; ++i)
        r.rows << QVector<QVariant>{"TEAK LOGS", i % 3 == 0 ? "CFT" : i % 3 == 1 ? "NOS" : "KGS", 1234.5 + i};
    Report rep(d);
    rep.SetDataSource(1, r);
    const Page p = rep.run().pages.back();
    const double two = Text_Width("00", 9, false);
    QVector<const PageItem *> totals;
    for (const PageItem &it : p.items) {
        EXPECT_EQ(it.fontSize, 9) << it.text.toStdString();
        if (it.object == "Caption" || it.object.startsWith("TQ"))
            totals << &it;
    }
    for (const QString &c : columns) {
        const QStringList lines = p.texts("T" + c);
        // Ten rows fall to each unit, with 12345 as their common part. The row numbers add 135 for
        // CFT, 155 for KGS and 145 for NOS. The lines are sorted by unit name, not by the order of
        // the rows.
        EXPECT_EQ(lines, (QStringList{"12,480.000 CFT", "12,500.000 KGS", "12,490.000 NOS"})) << c.toStdString();
        double previous = -1;
        for (const PageItem *it : totals)
            if (it->object == "T" + c) {
                EXPECT_NEAR(it->rect.right(), Item(p, c)->rect.right(), 0.01) << c.toStdString() << " under its column";
                // Each line must start where the one before it ends. A line of another total
                // pushed in between, or one left behind on the upper line, would show as a larger
                // step.
                if (previous >= 0)
                    EXPECT_NEAR(it->rect.top() - previous, it->rect.height(), 0.01) << c.toStdString() << "'s lines together";
                previous = it->rect.top();
            }
    }
    for (const PageItem *a : totals)
        for (const PageItem *b : totals) {
            // The caption is left-aligned and the totals right-aligned, so their letters are
            // measured from opposite sides. The caption takes part as the left item of a pair
            // alone, and pairs on different lines or in the wrong order are passed over before the
            // gap is checked.
            const double aLeft = a->object == "Caption" ? a->rect.left() : a->rect.right() - Text_Width(a->text, 9, true);
            const double aRight = a->object == "Caption" ? a->rect.left() + Text_Width(a->text, 9, true) : a->rect.right();
            const double bLeft = b->rect.right() - Text_Width(b->text, 9, true);
            if (a == b || b->object == "Caption" || std::abs(a->rect.top() - b->rect.top()) > 0.5 || aLeft >= bLeft)
                continue;
            EXPECT_GE(bLeft - aRight, two - 0.01) << a->text.toStdString() << " runs into " << b->text.toStdString();
        }
}

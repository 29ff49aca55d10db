/*
 * Builds the SQL, page layouts and bindings that print the opening and closing trial balances and
 * the final statements. The trial balances read the year's ledgers and PARA directly, through a
 * recordset attached when the report is bound. The statements read this workstation's rows of
 * TempDebit and TempCredit, so a run must have written those before a print shows anything.
 * Register_Final_Account_Prints ties it together: it hands over a builder for each document and a
 * binding block for each report mode, which fetches the report and fills its formulas by number.
 * Marker, dates and database names come from session globals, so these must be set before a
 * document is built or bound.
 */
#include "reports/finals/finalprints.h"

#include "core/session.h"
#include "core/settings.h"
#include "core/sqlhelpers.h"
#include "reports/finals/finalaccounts.h"
#include "viewer/catalogue.h"
#include "reports/parts/documentparts.h"
#include "viewer/instances.h"

using namespace report;
using namespace parts;

// The BalSim binding block reads crAmt, dbAmt and previousYear from here at the moment it binds,
// so the values must be in place before that block runs.
Final_Accounts_Request Final_Request;

namespace {

// 2023 becomes " 2023" and -5 becomes "-5": the sign is written apart from the absolute value, so
// a negative year does not get two.
QString Year_Number_Text(int year)
{
    // A number as the old year captions wrote it: a blank held for the sign.
    return (year < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + QString::number(std::abs(year));
}

QString Post_Date_Text()
{
    // A blank posting date gives an empty text before any conversion is tried, so the captions
    // built on it end after their colon.
    if (Post_Date.trimmed().isEmpty())
        return QString();
    return To_Date_Time(Post_Date).date().toString(QStringLiteral("dd/MM/yyyy"));
}

// The lines of one side, numbered in the order they print.
QString Side_Lines(const QString &table, const QString &amount, const QString &owner, const QString &commonDb)
{
    // The owner key limits each branch of the union to one workstation's rows. It stands in the
    // SQL as a quoted literal and therefore goes through Escape_Text. The commonDb argument is the
    // finished prefix with backquotes and dot, not the bare database name.
    const QString own = QStringLiteral(" where t.WsKey = '") + db::Escape_Text(owner) + '\'';
    // This condition comes out true or false and never null, because IsLed is coalesced and grp is
    // tested with "is not null". The first branch can therefore use its plain negation, and each
    // scratch row lands either among the side's own lines or under a group, never in both or
    // neither. A ledger row without a grp counts as a line of its own.
    const QString ledger = QStringLiteral("coalesce(t.IsLed,0) = 1 and t.grp is not null");
    // The left join keeps ledgers whose grp has no category any more; they print under "(Without
    // Group)". An inner join would drop them and the side's total would fall short.
    const QString grouped = QStringLiteral(" from ") + table + QStringLiteral(" t left join ") + commonDb
        + QStringLiteral("category c on c.autotrno = t.grp") + own
        + QStringLiteral(" and ") + ledger;
    // The numbering pairs the two sides later, so it must follow the print order. Part places the
    // blocks, grp keeps two categories of the same name apart, and kind 0 puts a group's total
    // above its ledgers of kind 1. Amounts are split so that adding outer_amt counts each once:
    // ledgers of 300 and 200 carry these in inner_amt with a null outer_amt, while their group
    // line carries 500 in outer_amt. The union matches columns by position, so all three branches
    // must keep the same order.
    return QStringLiteral("select x.*, row_number() over (order by part, grpname, grp, kind, seq, sortkey, caption) as line from (")
        // The side's own lines: brought-forward lines first, then (after the
        // groups) stock, sundries and results, the carry line last.
        + QStringLiteral("select case when t.ac_code in ('Opening','TradPrf','TradLos') then 0 "
                         "when t.ac_code in ('P&L','Bal','BaL') then 3 else 2 end as part, '' as grpname, 0 as grp, 0 as kind, "
                         "t.rec_no as seq, t.ac_code as sortkey, t.ac_name as caption, cast(null as double) as inner_amt, t.")
        + amount + QStringLiteral(" as outer_amt, t.Opening as opening from ") + table + QStringLiteral(" t") + own
        + QStringLiteral(" and not (") + ledger + ')'
        // Each group with its total, then its ledgers.
        + QStringLiteral(" union all select 1, coalesce(c.ct_name,'(Without Group)'), t.grp, 0, 0, '', coalesce(c.ct_name,'(Without Group)'), null, sum(t.") + amount
        + QStringLiteral("), sum(t.Opening)") + grouped + QStringLiteral(" group by t.grp, c.ct_name")
        + QStringLiteral(" union all select 1, coalesce(c.ct_name,'(Without Group)'), t.grp, 1, 0, t.ac_code, concat('    ', t.ac_name), t.") + amount
        + QStringLiteral(", null, t.Opening") + grouped + QStringLiteral(") x");
}

ReportDef Base_Document(const QString &name, QPageLayout::Orientation orientation = QPageLayout::Portrait)
{
    ReportDef d;
    d.name = name;
    d.orientation = orientation;
    return d;
}

// Five columns a side: particulars, last year, the ledger amounts, the
// group totals and lines of their own. Each amount column holds
// 999,999,999.99 at eight points; the particulars wrap.
struct Side_Columns {
    // Left edges of the four columns. Side_Line and Side_Heads both take them, so heads and
    // amounts stay aligned when an edge is moved here.
    double caption, opening, inner, outer;
};
constexpr Side_Columns Left_Side{0, 70, 136, 202};
// The right side is the left one moved by 277. With a width of 64, the left side ends at 202 + 64
// = 266 and the right at 475 + 64 = 539, which is also where the trial balance's credit column
// ends (461 + 78).
constexpr Side_Columns Right_Side{277, 343, 409, 475};
constexpr double Caption_Width = 64, Amount_Width = 64;

// The side is "Left" or "Right". In lower case it gives the column aliases of
// Statement_Sides_Query, such as Sides.left_caption, so those aliases and these names must change
// together. Last year's figure goes through the LeftOpening or RightOpening formula instead of the
// field, because the formula turns it to 0 when last year is not asked for.
QVector<ObjectDef> Side_Line(const QString &side, const Side_Columns &c)
{
    return {Field(side + QStringLiteral("Caption"), QStringLiteral("Sides.") + side.toLower() + QStringLiteral("_caption"),
                  c.caption, 1, Caption_Width),
            Amount(Formula(side + QStringLiteral("Opening"), c.opening, 1, Amount_Width, 8)),
            Amount(Field(side + QStringLiteral("Inner"), QStringLiteral("Sides.") + side.toLower() + QStringLiteral("_inner"),
                         c.inner, 1, Amount_Width, Qt::AlignRight, false, 8)),
            Amount(Field(side + QStringLiteral("Outer"), QStringLiteral("Sides.") + side.toLower() + QStringLiteral("_outer"),
                         c.outer, 1, Amount_Width, Qt::AlignRight, false, 8))};
}

// Heads are created at height 0 and moved to their row by Statement_Document. The "Amount" head
// spans the inner and outer columns: 136 + 2 x 64 + 2 = 266, the right edge of the outer one.
QVector<ObjectDef> Side_Heads(const QString &side, const Side_Columns &c, const QString &caption)
{
    ObjectDef opening = Formula(side + QStringLiteral("OpeningHead"), c.opening, 0, Amount_Width, 8, Qt::AlignRight, true);
    return {Text(side + QStringLiteral("Head"), caption, c.caption, 0, Caption_Width, 9, Qt::AlignLeft, true), opening,
            Text(side + QStringLiteral("AmountHead"), QStringLiteral("Amount"), c.inner, 0, Amount_Width * 2 + 2, 9,
                 Qt::AlignRight, true)};
}

} // namespace

// The mark on the two extra rows is the marker itself when no category lacks it, otherwise an
// empty text. A category with a null branchstr counts as unmarked through the coalesce, and the
// binary search makes the match case-sensitive. The extra rows carry autotrno 0, not null, since
// the document's selection lets a null autotrno through whatever the marks say.
QString Trial_Query(const QString &marker)
{
    // Every ledger, a ledger without a group under a heading of its own; then
    // the opening stock, which the ledgers do not hold, and the difference
    // the openings were keyed with, each under its own heading and carrying
    // the workstation's marker so that it prints with the groups.
    // They print only when every group is marked: a trial balance of some
    // groups does not balance and has no difference to name.
    const QString mark = QStringLiteral("if((select count(*) from ") + Common_Db_Name
        + QStringLiteral(".category where coalesce(locate(binary ") + db::Sql_Literal(nullptr, marker)
        + QStringLiteral(", branchstr),0) = 0) = 0, ") + db::Sql_Literal(nullptr, marker) + QStringLiteral(", '')");
    // The same opening stock serves the opening and the closing column, as a positive amount and
    // so a debit. Without "A" rows the coalesce gives 0, and the document's selection then leaves
    // the line out.
    const QString stock = QStringLiteral("(select coalesce(sum(abs(amount)),0) as a from para where fd_type = 'A') s");
    // The difference is the negated sum of all ledger balances and the stock, which makes debits
    // and credits meet. With ledgers summing to -1000 and a stock of 900 it is -(-1000 + 900) =
    // 100, a debit; with a stock of 1000 it is 0 and does not print. Rounding to 2 decimals keeps
    // tiny remainders of the double sums from showing as a difference.
    return QStringLiteral("select * from (select c.autotrno,c.ct_code,c.ct_name,master.op_bal,master.cl_bal,master.ac_code,"
                          "master.ac_name,c.branchstr,master.branchstr as partybranchstr from master left join ")
        + Common_Db_Name + QStringLiteral(".category as c on c.autotrno=master.ct_code"
                                          " union all select 0, '', 'Opening Stock', round(s.a,2), round(s.a,2), '', 'Opening Stock', ")
        + mark + QStringLiteral(", '' from ") + stock + QStringLiteral(" union all select 0, '', ") + db::Sql_Literal(nullptr, Opening_Difference_Caption)
        + QStringLiteral(", round(-(o.op + s.a),2), round(-(o.cl + s.a),2), '', ") + db::Sql_Literal(nullptr, Opening_Difference_Caption)
        + ", " + mark + QStringLiteral(", '' from (select coalesce(sum(op_bal),0) as op, coalesce(sum(cl_bal),0) as cl from master) o, ")
        + stock + QStringLiteral(") t order by ac_code");
}

QString Statement_Sides_Query(bool balanceSheet, const QString &owner, const QString &commonDb)
{
    // An empty database name leaves the scratch tables unqualified, so they are then looked up in
    // the connection's current database.
    const QString db = commonDb.isEmpty() ? QString() : '`' + commonDb + QStringLiteral("`.");
    const QString credit = db + QStringLiteral("TempCredit"), debit = db + QStringLiteral("TempDebit");
    // A balance sheet has the credit side on the left, as liabilities, and the debit side on the
    // right, as assets. The other statements have debit on the left. Statement_Document chooses
    // its headings by the same flag.
    const QString left = balanceSheet ? Side_Lines(credit, QStringLiteral("credit"), owner, db)
                                      : Side_Lines(debit, QStringLiteral("Debit"), owner, db);
    const QString right = balanceSheet ? Side_Lines(debit, QStringLiteral("Debit"), owner, db)
                                       : Side_Lines(credit, QStringLiteral("credit"), owner, db);
    return QStringLiteral("with l as (") + left + QStringLiteral("), r as (") + right
        + QStringLiteral("), n as (select line from l union select line from r) "
                         "select n.line, l.caption as left_caption, l.inner_amt as left_inner, l.outer_amt as left_outer, "
                         "l.opening as left_opening, l.kind as left_kind, r.caption as right_caption, r.inner_amt as right_inner, "
                         "r.outer_amt as right_outer, r.opening as right_opening, r.kind as right_kind "
                         "from n left join l on l.line = n.line left join r on r.line = n.line order by n.line");
}

QString Posting_Date_Formula()
{
    return Formula_Text(QStringLiteral("Posting Date : ") + Post_Date_Text());
}

QString Balance_Sheet_Year_Formula()
{
    // The caption takes the start year and the one after it: a year starting 01/04/2023 reads "For
    // the Year :  2023- 2024", with the blanks that Year_Number_Text puts before each number.
    const int year = To_Date_Time(Year_Start_Date).date().year();
    return Formula_Text(QStringLiteral("For the Year : ") + Year_Number_Text(year) + '-' + Year_Number_Text(year + 1)
                        + QStringLiteral(" Posting To Date : ") + Post_Date_Text());
}

ReportDef Trial_Document()
{
    ReportDef d = Base_Document(QStringLiteral("Trial"));
    // The table has no query of its own here. The binding blocks attach the result of Trial_Query,
    // whose column names the formulas and fields below use.
    d.tables = {{QStringLiteral("Trial"), QString(), QString(), QString(), QString()}};
    // The binding blocks set formulas by position, counted from 1: Kind is 4 and Marker is 10. A
    // formula inserted before either would shift these numbers, so new ones belong after Marker.
    // Kind picks op_bal or cl_bal for Balance, which is then split by sign: a closing balance of
    // -250 gives Debit 0 and Credit 250.
    d.formulas = {
        {QStringLiteral("CompanyName"), QStringLiteral("''")},
        {QStringLiteral("CompanyAddress"), QStringLiteral("''")},
        {QStringLiteral("CompanyPhone"), QStringLiteral("''")},
        {QStringLiteral("Kind"), QStringLiteral("'O'")},
        {QStringLiteral("Balance"), QStringLiteral("if {@Kind} = 'C' then {Trial.cl_bal} else {Trial.op_bal}")},
        {QStringLiteral("Debit"), QStringLiteral("if {@Balance} > 0 then {@Balance} else 0")},
        {QStringLiteral("Credit"), QStringLiteral("if {@Balance} < 0 then 0 - {@Balance} else 0")},
        {QStringLiteral("Title"), QStringLiteral("if {@Kind} = 'C' then 'Trial Balance - Closing' else 'Trial Balance - Opening'")},
        {QStringLiteral("GroupName"), QStringLiteral("if IsNull({Trial.autotrno}) then '(Without Group)' else {Trial.ct_name}")},
        {QStringLiteral("Marker"), QStringLiteral("''")},
        {QStringLiteral("GroupDebit"), QStringLiteral("Sum({@Debit}, {@GroupName})")},
        {QStringLiteral("GroupCredit"), QStringLiteral("Sum({@Credit}, {@GroupName})")},
        {QStringLiteral("TotalDebit"), QStringLiteral("Sum({@Debit})")},
        {QStringLiteral("TotalCredit"), QStringLiteral("Sum({@Credit})")},
    };
    // The footer formulas are appended last so that the numbers of those above stay as the binding
    // blocks expect.
    d.formulas << Footer_Formulas();
    // The groups this workstation marked, and the ledgers without a group.
    // A ledger with nothing to show is left out.
    d.selection = QStringLiteral("(({@Marker} in {Trial.branchstr}) or IsNull({Trial.autotrno})) and {@Balance} <> 0");
    // Grouping goes by the name, not by autotrno, so ledgers without a category share one heading
    // and categories with the same name are totalled together.
    d.groups = {{QStringLiteral("GroupCategory"), QStringLiteral("{@GroupName}")}};

    QVector<ObjectDef> head = Company_Block(Page_Width);
    head << Formula(QStringLiteral("Title"), 0, 48, Page_Width, 11, Qt::AlignHCenter, true)
         << Text(QStringLiteral("RuleTop"), Rule(), 0, 64, Page_Width)
         << Text(QStringLiteral("ColCode"), QStringLiteral("A/c Code"), 0, 74, 70, 9, Qt::AlignLeft, true)
         << Text(QStringLiteral("ColName"), QStringLiteral("Account Name"), 74, 74, 260, 9, Qt::AlignLeft, true)
         << Text(QStringLiteral("ColDebit"), QStringLiteral("Debit"), 379, 74, 78, 9, Qt::AlignRight, true)
         << Text(QStringLiteral("ColCredit"), QStringLiteral("Credit"), 461, 74, 78, 9, Qt::AlignRight, true)
         << Text(QStringLiteral("RuleHead"), Rule(), 0, 86, Page_Width);
    const QVector<ObjectDef> groupHead = {Formula(QStringLiteral("GroupName"), 0, 2, 330, 9, Qt::AlignLeft, true)};
    const QVector<ObjectDef> line = {Field(QStringLiteral("AcCode"), QStringLiteral("Trial.ac_code"), 10, 1, 62),
                                     Field(QStringLiteral("AcName"), QStringLiteral("Trial.ac_name"), 74, 1, 300),
                                     Amount(Formula(QStringLiteral("Debit"), 379, 1, 78)),
                                     Amount(Formula(QStringLiteral("Credit"), 461, 1, 78))};
    // Group totals use the left edges and widths of the detail amounts, 379 and 461, so that they
    // stand under their columns; a change to one needs the same change in the others.
    const QVector<ObjectDef> groupFoot = {Amount(Formula(QStringLiteral("GroupDebit"), 379, 1, 78, 9, Qt::AlignRight, true)),
                                          Amount(Formula(QStringLiteral("GroupCredit"), 461, 1, 78, 9, Qt::AlignRight, true))};
    const QVector<ObjectDef> total = {Text(QStringLiteral("RuleTotal"), Rule(), 0, 0, Page_Width),
                                      Text(QStringLiteral("TotalCaption"), QStringLiteral("Total"), 74, 10, 200, 9, Qt::AlignLeft, true),
                                      Amount(Formula(QStringLiteral("TotalDebit"), 379, 10, 78, 9, Qt::AlignRight, true), false),
                                      Amount(Formula(QStringLiteral("TotalCredit"), 461, 10, 78, 9, Qt::AlignRight, true), false),
                                      Text(QStringLiteral("RuleEnd"), Rule(), 0, 22, Page_Width)};
    d.sections = {Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 0, 92, head),
                  Section(QStringLiteral("GroupHeaderSection1"), SectionKind::GroupHeader, 1, 16, groupHead),
                  Section(QStringLiteral("Section3"), SectionKind::Detail, 0, 13, line),
                  Section(QStringLiteral("GroupFooterSection1"), SectionKind::GroupFooter, 1, 16, groupFoot),
                  Section(QStringLiteral("ReportFooterSection1"), SectionKind::ReportFooter, 0, 30, total),
                  Page_Footer(Page_Width)};
    return d;
}

ReportDef Statement_Document(bool balanceSheet)
{
    // The name must match the one the document is registered under and the one its binding block
    // asks for.
    ReportDef d = Base_Document(balanceSheet ? QStringLiteral("BalSim") : QStringLiteral("FSimple"));
    // Read on the year's connection, which built the sides.
    d.tables = {{QStringLiteral("Sides"), Statement_Sides_Query(balanceSheet, Workstation_Key(), Common_Db_Name), QStringLiteral("MainConn"),
                 QString(), QString()}};
    // The fields the requesters send keep their numbers: 1-3 the company,
    // 4 the period or posting date, 5 a switch, 9 the title; the balance
    // sheet's 10 says whether last year's figures print.
    d.formulas = {
        {QStringLiteral("CompanyName"), QStringLiteral("''")},
        {QStringLiteral("CompanyAddress"), QStringLiteral("''")},
        {QStringLiteral("CompanyPhone"), QStringLiteral("''")},
        {QStringLiteral("PeriodText"), QStringLiteral("''")},
        {balanceSheet ? QStringLiteral("HasParties") : QStringLiteral("Switch"), QStringLiteral("0")},
        {QStringLiteral("LeftTotal"), QStringLiteral("Sum({Sides.left_outer})")},
        {QStringLiteral("RightTotal"), QStringLiteral("Sum({Sides.right_outer})")},
        {QStringLiteral("PartiesNote"),
         balanceSheet ? QStringLiteral("if {@HasParties} = 1 then 'Sundry debtors and creditors as per party balances' else ''")
                      : QStringLiteral("''")},
        {QStringLiteral("Title"), balanceSheet ? QStringLiteral("'Balance Sheet'") : QStringLiteral("''")},
        {QStringLiteral("ShowPrevious"), QStringLiteral("False")},
        {QStringLiteral("LeftOpening"), QStringLiteral("if {@ShowPrevious} then {Sides.left_opening} else 0")},
        {QStringLiteral("RightOpening"), QStringLiteral("if {@ShowPrevious} then {Sides.right_opening} else 0")},
        {QStringLiteral("LeftOpeningHead"), QStringLiteral("if {@ShowPrevious} then 'Last Year' else ''")},
        {QStringLiteral("RightOpeningHead"), QStringLiteral("if {@ShowPrevious} then 'Last Year' else ''")},
    };
    d.formulas << Footer_Formulas();

    QVector<ObjectDef> head = Company_Block(Page_Width);
    head << Formula(QStringLiteral("Title"), 0, 46, Page_Width, 11, Qt::AlignHCenter, true)
         << Formula(QStringLiteral("PeriodText"), 0, 62, Page_Width, 9, Qt::AlignHCenter)
         << Text(QStringLiteral("RuleTop"), Rule(), 0, 76, Page_Width);
    QVector<ObjectDef> heads = Side_Heads(QStringLiteral("Left"), Left_Side, balanceSheet ? QStringLiteral("Liabilities")
                                                                                           : QStringLiteral("Particulars"));
    heads << Side_Heads(QStringLiteral("Right"), Right_Side, balanceSheet ? QStringLiteral("Assets") : QStringLiteral("Particulars"));
    // Side_Heads leaves its objects at height 0, so they are moved to the heading row here, before
    // they join the company block, whose objects keep their own heights.
    for (ObjectDef &o : heads)
        o.y = 84;
    head << heads << Text(QStringLiteral("RuleHead"), Rule(), 0, 97, Page_Width);

    QVector<ObjectDef> line = Side_Line(QStringLiteral("Left"), Left_Side);
    line << Side_Line(QStringLiteral("Right"), Right_Side);
    // The totals add the outer amounts, yet their boxes start at the inner column and span both,
    // which leaves room for a bold total longer than a single amount. The right edge still meets
    // that of the outer column.
    const QVector<ObjectDef> total = {
        Text(QStringLiteral("RuleTotal"), Rule(), 0, 0, Page_Width),
        Text(QStringLiteral("LeftTotalCaption"), QStringLiteral("Total"), Left_Side.caption, 10, Caption_Width, 9, Qt::AlignLeft, true),
        Amount(Formula(QStringLiteral("LeftTotal"), Left_Side.inner, 10, Amount_Width * 2 + 2, 9, Qt::AlignRight, true), false),
        Text(QStringLiteral("RightTotalCaption"), QStringLiteral("Total"), Right_Side.caption, 10, Caption_Width, 9, Qt::AlignLeft,
             true),
        Amount(Formula(QStringLiteral("RightTotal"), Right_Side.inner, 10, Amount_Width * 2 + 2, 9, Qt::AlignRight, true), false),
        Text(QStringLiteral("RuleEnd"), Rule(), 0, 22, Page_Width),
        Formula(QStringLiteral("PartiesNote"), 0, 30, Page_Width, 8)};
    d.sections = {Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 0, 103, head),
                  Section(QStringLiteral("Section3"), SectionKind::Detail, 0, 13, line),
                  Section(QStringLiteral("ReportFooterSection1"), SectionKind::ReportFooter, 0, 44, total),
                  Page_Footer(Page_Width)};
    return d;
}

void Register_Final_Account_Prints()
{
    Register_Report_Document(QStringLiteral("Trial"), Trial_Document);
    Register_Report_Document(QStringLiteral("FSimple"), [] { return Statement_Document(false); });
    Register_Report_Document(QStringLiteral("BalSim"), [] { return Statement_Document(true); });

    // Opening and closing trial balances use the same report name, so each block sets Kind as well
    // as the marker and does not rely on what was there before. The marker in formula 10 must be
    // the one given to Trial_Query, because the query stamps it on the opening stock and
    // difference rows and the selection looks for it there.
    Register_Binding_Block(QStringLiteral("Trial"), [] {
        Report &rep = Report_Instance(QStringLiteral("Trial"));
        Table_Logon(rep);
        Company_Heading(rep);
        rep.setFormulaText(4, QStringLiteral("'O'"));
        rep.setFormulaText(10, Formula_Text(Branch_Str));
        Bind_Recordset(rep, 1, Year_Conn, Trial_Query(Branch_Str));
        rep.DiscardSavedData();
        return &rep;
    });
    Register_Binding_Block(QStringLiteral("ClosingSimple"), [] {
        Report &rep = Report_Instance(QStringLiteral("Trial"));
        Table_Logon(rep);
        Bind_Recordset(rep, 1, Year_Conn, Trial_Query(Branch_Str));
        Company_Heading(rep);
        rep.setFormulaText(4, QStringLiteral("'C'"));
        // This workstation's own groups, whatever marks the first ledger carries.
        rep.setFormulaText(10, Formula_Text(Branch_Str));
        rep.DiscardSavedData();
        return &rep;
    });
    Register_Binding_Block(QStringLiteral("TradSim"), [] {
        Report &rep = Report_Instance(QStringLiteral("FSimple"));
        Table_Logon(rep);
        Company_Heading(rep);
        rep.setFormulaText(4, Posting_Date_Formula());
        rep.setFormulaText(5, QStringLiteral("0"));
        rep.DiscardSavedData();
        return &rep;
    });
    // Formula 5 becomes 1 when either amount is above 0, which prints the note on sundry debtors
    // and creditors: crAmt 0 with dbAmt 1500 shows it, two zeros do not. Formula 10 turns on the
    // "Last Year" heads and figures of both sides together.
    Register_Binding_Block(QStringLiteral("BalSim"), [] {
        Report &rep = Report_Instance(QStringLiteral("BalSim"));
        Table_Logon(rep);
        Company_Heading(rep);
        rep.setFormulaText(4, Balance_Sheet_Year_Formula());
        rep.setFormulaText(5, Final_Request.crAmt > 0 || Final_Request.dbAmt > 0 ? QStringLiteral("1") : QStringLiteral("0"));
        rep.setFormulaText(10, Final_Request.previousYear ? QStringLiteral("True") : QStringLiteral("False"));
        rep.DiscardSavedData();
        return &rep;
    });
}

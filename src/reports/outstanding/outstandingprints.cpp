/*
 * Lays out and binds the five printed documents that read this workstation's rows of `ledger`:
 * party summary, bill register, monthly summary, pending letter and aging.
 * Register_Outstanding_Prints hands the viewer a builder and a binding block for each; the builder
 * gives tables, formulas and sections, and the block later fills headings and data from
 * Outstanding_Req and the session. The rows must be built before a block runs, through
 * Build_For_Outstanding_Report, on the connection the documents read. For the register that build
 * may cover the first parties alone and leave a read in a single kept slot, which the register's
 * block takes out and uses once.
 */
#include "reports/outstanding/outstandingprints.h"

#include "core/session.h"
#include "core/settings.h"
#include "lookup/marker.h"
#include "viewer/catalogue.h"
#include "reports/parts/documentparts.h"
#include "viewer/instances.h"
#include "viewer/request.h"
#include "reports/ledger/ledgerreports.h"

#include <memory>
#include <utility>

using namespace report;
using namespace parts;

// Shared by the window and the binding blocks, which read it when a document is opened, not when
// they are registered. Its title, report type, as-on date and aging bounds must therefore be set
// before the document is asked for.
Outstanding_Request Outstanding_Req;

namespace {

QString Ledger_Table()
{
    // Named with its database, because the queries also run on the year's connection, whose own
    // database is another one.
    return '`' + Common_Db_Name + QStringLiteral("`.ledger");
}

QString Mine(const QString &owner)
{
    // A bare condition without "where" or "and", so each caller joins it itself. Every read of
    // `ledger` here carries it; without it a document would also take up rows written under other
    // workstation keys.
    return QStringLiteral("WsKey = '") + db::Escape_Text(owner) + '\'';
}

// A formula list whose fields the requesters address by number: those
// given at their numbers, the others empty texts of their own names.
QVector<FormulaDef> Numbered(int count, const QVector<QPair<int, FormulaDef>> &at)
{
    // The list is addressed from 1 by the requesters and from 0 here: number 2 of Numbered(19,
    // ...) lands in f[1], and the numbers not given stay Field1, Field3 and so on. A number must
    // lie between 1 and count, and one given twice keeps the later formula. Formulas appended to
    // the result afterwards do not move these numbers.
    QVector<FormulaDef> f(count);
    for (int i = 0; i < count; ++i)
        f[i] = {QStringLiteral("Field%1").arg(i + 1), QStringLiteral("''")};
    for (const auto &p : at)
        f[p.first - 1] = p.second;
    return f;
}

FormulaDef Company(const char *name)
{
    // An empty text under the given name, holding the place at its number until the binding block
    // sets the company's name, address or phone there.
    return {QLatin1String(name), QStringLiteral("''")};
}

ObjectDef Title(double width)
{
    // Text() supplies the place and the font; changing the kind afterwards makes the object show
    // the report's title, which the binding blocks set with setReportTitle, in place of a fixed
    // text.
    ObjectDef o = Text(QStringLiteral("Title"), QString(), 0, 46, width, 11, Qt::AlignHCenter, true);
    o.kind = ObjectDef::Special;
    o.source = QStringLiteral("ReportTitle");
    return o;
}

TableDef Table(const QString &name, const QString &sql = QString(), const QString &link = QString(),
               const QString &parent = QString())
{
    // Without SQL the table gets no connection either, and its rows have to be bound by number in
    // the binding block. The link is this table's field and the parent the field it is matched to:
    // Ledger with "party" and "autotrno" hangs on Master.autotrno.
    return {name, sql, sql.isEmpty() ? QString() : QStringLiteral("MainConn"), link, parent};
}

// The parties' unadjusted amounts in the order of their keys.
QString Advances_Sql(const QString &owner)
{
    // A missing rec_amt counts as nothing settled, so a line of 500 without one is 500 unadjusted
    // and one with 200 settled is 300. ID settles the order of lines of the same date. The party
    // order has to stay that of Register_Parties_Sql, as the register may read both as streams.
    return QStringLiteral("select party, autotrno, trno, typetra, fd_date, amount, rec_amt, amount - coalesce(rec_amt,0) "
                          "as unadjusted, afteradv from ")
        + Ledger_Table() + QStringLiteral(" where ") + Mine(owner) + QStringLiteral(" and advpay = 1")
        + QStringLiteral(" order by party, fd_date, ID");
}

// The parties' bill rows in the order of their keys, each with what its
// bill still holds: the bill's
// amount less all received against it, its rows added in the order they
// were written. Worked out beside the rows in one read of them, not by
// joining them to their own totals.
QString Bills_Sql(const QString &owner, bool pendingOnly)
{
    // What one row takes off its bill: the receipt and the two deductions. Each is made 0 when
    // null, since a single null would turn the whole sum null.
    const QString received = QStringLiteral("coalesce(rec_amt,0) + coalesce(tdsamt,0) + coalesce(kapatamt,0)");
    // A bill of 10,000 with rows of 4,000 and 3,000 received shows 3,000 pending on both rows,
    // because the frame spans the whole bill. With the order by alone the frame would end at the
    // current row, and the first row would show 6,000. The amount is taken by max because it
    // stands on each settlement row of the bill and must count once.
    const QString all = QStringLiteral("select party, autotrno, bill_no, bill_date, amount, trno, fd_date, cdays, ID, ") + received
        + QStringLiteral(" as received, max(amount) over bill - sum(") + received + QStringLiteral(") over bill as pending from ")
        + Ledger_Table() + QStringLiteral(" where ") + Mine(owner) + QStringLiteral(" and advpay = 0")
        + QStringLiteral(" window bill as (partition by comp_auto, party, autotrno order by ID "
                         "rows between unbounded preceding and unbounded following)");
    // A window's result cannot be tested in the where of its own select, so the pending-only form
    // wraps the query and filters outside. Every row of a bill has the same pending, so a bill is
    // kept or dropped with all its settlements.
    return pendingOnly ? QStringLiteral("select * from (") + all + QStringLiteral(") b where pending <> 0 order by party, bill_date, autotrno, ID")
                       : all + QStringLiteral(" order by party, bill_date, autotrno, ID");
}

// The register's parties: the marked ones with rows of this run, in the
// order of their keys.
QString Register_Parties_Sql(const QString &owner)
{
    // The order by AutoTrNo is the party order of Bills_Sql and Advances_Sql, which the register
    // relies on when it reads the three as streams. The marker comes from the session's
    // Branch_Str, while First_Parties_Cut takes ctx.marker; the two have to be the same for the
    // cut and the list to speak of the same parties.
    return QStringLiteral("SELECT * from master where branchstr like '%") + Marker_Like(Branch_Str)
        + QStringLiteral("%' and AutoTrNo in (select party from ") + Ledger_Table() + QStringLiteral(" where ") + Mine(owner)
        + QStringLiteral(") order by AutoTrNo");
}

// The columns of a party's bills, left to right: the bill's number (with
// its series, "GT/24-25/1187"), date and amount, the voucher that settled
// it, its date, what it received, what is left and the days. Two digits
// apart at nine points, so that no two figures read as one.
struct Bill_Column {
    // The left edge and the width, in the units of the page's other objects; the next column's x
    // has to leave the gap after x + width.
    double x, width;
};
// A number wider than its column (a bill's "GST/2025-26/00012") stands as
// far from the date beside it as the columns stand apart.
double Two_Digits()
{
    // Measured from the font, so the gap follows the digits really printed. It has to use the size
    // of the bill lines, nine points and not bold.
    return Text_Width(QStringLiteral("00"), 9, false);
}

// Each column starts 11.5 after the end of the one before: 0 + 72 + 11.5 = 83.5, then 83.5 + 52 +
// 11.5 = 147, up to the days, which end at 539. Widening one column means moving all those to its
// right. The bill lines, their heads and the unadjusted lines share these places, so they stay
// under each other.
constexpr Bill_Column Bill_Number{0, 72}, Bill_Date{83.5, 52}, Bill_Amount{147, 66}, Settled_By{224.5, 62}, Settled_On{298, 52},
    Settled_Amount{361.5, 62}, Bill_Pending{435, 65}, Bill_Days{511.5, 27.5};

// A party's unadjusted amounts: the voucher lines not adjusted bill-wise,
// what was settled of each and what is left.
std::shared_ptr<SubreportDef> Advances_Subreport(const QString &owner)
{
    // The definition is shared with the parent document's list, and d is a reference into it, so
    // what is set on d below is set in the subreport handed back.
    auto sub = std::make_shared<SubreportDef>();
    ReportDef &d = sub->report;
    d.textGap = Two_Digits();
    // The parent's subreport object finds the subreport by this name, and the binding blocks open
    // it by the same one. The table bears it too, so the field names below begin with it.
    d.name = QStringLiteral("AdvPay");
    d.tables = {Table(QStringLiteral("AdvPay"), Advances_Sql(owner))};
    // The sum runs over the linked rows, so it is one party's total and not that of the run.
    d.formulas = {{QStringLiteral("Unadjusted"), QStringLiteral("Sum({AdvPay.unadjusted})")}};
    const QVector<ObjectDef> head = {Text(QStringLiteral("AdvHead"), QStringLiteral("Unadjusted amounts"), Bill_Number.x, 1, 200, 9,
                                          Qt::AlignLeft, true)};
    // Under the bill columns: the voucher in place of the bill, its amount,
    // what was settled of it and what is left.
    const QVector<ObjectDef> line = {
        Field(QStringLiteral("AdvType"), QStringLiteral("AdvPay.typetra"), Bill_Number.x, 1, Bill_Number.width),
        Amount(Field(QStringLiteral("AdvAmount"), QStringLiteral("AdvPay.amount"), Bill_Amount.x, 1, Bill_Amount.width)),
        Whole_Number(Field(QStringLiteral("AdvNo"), QStringLiteral("AdvPay.trno"), Settled_By.x, 1, Settled_By.width)),
        Field(QStringLiteral("AdvDate"), QStringLiteral("AdvPay.fd_date"), Settled_On.x, 1, Settled_On.width),
        Amount(Field(QStringLiteral("AdvSettled"), QStringLiteral("AdvPay.rec_amt"), Settled_Amount.x, 1, Settled_Amount.width)),
        Amount(Field(QStringLiteral("AdvLeft"), QStringLiteral("AdvPay.unadjusted"), Bill_Pending.x, 1, Bill_Pending.width))};
    const QVector<ObjectDef> foot = {Text(QStringLiteral("AdvTotalCaption"), QStringLiteral("Unadjusted"), Settled_By.x, 1, 100, 9,
                                          Qt::AlignLeft, true),
                                     Amount(Formula(QStringLiteral("Unadjusted"), Bill_Pending.x, 1, Bill_Pending.width, 9,
                                                    Qt::AlignRight, true))};
    // A party with nothing unadjusted gets neither the caption nor a total under it.
    const QString none = QStringLiteral("IsNull({AdvPay.party})");
    // The order matters to the next statement, which picks the header and the footer by their
    // places 0 and 2.
    d.sections = {Section(QStringLiteral("AdvHeader"), SectionKind::ReportHeader, 0, 14, head),
                  Section(QStringLiteral("AdvDetail"), SectionKind::Detail, 0, 13, line),
                  Section(QStringLiteral("AdvFooter"), SectionKind::ReportFooter, 0, 16, foot)};
    // With no rows the party field is null, so the caption and the total both go, and the detail
    // has nothing to print. A section put in before the footer would shift the index 2.
    d.sections[0].suppressIf = d.sections[2].suppressIf = none;
    // The parent's current party key is matched to the subreport's party field, which narrows the
    // query's rows from all parties to that one.
    sub->linkParent = QStringLiteral("{Master.autotrno}");
    sub->linkField = QStringLiteral("AdvPay.party");
    return sub;
}

// A party's rows bill by bill, each settlement on its own line.
std::shared_ptr<SubreportDef> Bills_Subreport(const QString &owner, bool pendingOnly)
{
    // The pendingOnly choice is passed on to the query alone; the layout is the same for the
    // register, which lists settled bills too, and for the letter, which leaves them out.
    auto sub = std::make_shared<SubreportDef>();
    ReportDef &d = sub->report;
    d.textGap = Two_Digits();
    d.name = QStringLiteral("Bills");
    d.tables = {Table(QStringLiteral("Bills"), Bills_Sql(owner, pendingOnly))};
    // Only the received amounts are added up. Amount and pending are repeated on each settlement
    // row of a bill, so a sum over the rows would count a bill of 10,000 with two settlements as
    // 20,000.
    d.formulas = {{QStringLiteral("Received"), QStringLiteral("Sum({Bills.received})")}};
    QVector<ObjectDef> line = {
        Whole_Number(Field(QStringLiteral("BillNo"), QStringLiteral("Bills.bill_no"), Bill_Number.x, 1, Bill_Number.width)),
        Field(QStringLiteral("BillDate"), QStringLiteral("Bills.bill_date"), Bill_Date.x, 1, Bill_Date.width),
        Amount(Field(QStringLiteral("BillAmount"), QStringLiteral("Bills.amount"), Bill_Amount.x, 1, Bill_Amount.width)),
        Whole_Number(Field(QStringLiteral("SettledBy"), QStringLiteral("Bills.trno"), Settled_By.x, 1, Settled_By.width)),
        Field(QStringLiteral("SettledOn"), QStringLiteral("Bills.fd_date"), Settled_On.x, 1, Settled_On.width),
        Amount(Field(QStringLiteral("Received"), QStringLiteral("Bills.received"), Settled_Amount.x, 1, Settled_Amount.width)),
        Amount(Field(QStringLiteral("Pending"), QStringLiteral("Bills.pending"), Bill_Pending.x, 1, Bill_Pending.width)),
        Amount(Field(QStringLiteral("Days"), QStringLiteral("Bills.cdays"), Bill_Days.x, 1, Bill_Days.width))};
    // The days are the last object of the line and print as a whole number. A field added after
    // them would take this setting in their place.
    line.last().decimals = 0;
    // The caption starts under the voucher number and the total stands in the received column, so
    // the figure lines up with the settlements it adds.
    const QVector<ObjectDef> foot = {Text(QStringLiteral("ReceivedCaption"), QStringLiteral("Received"), Settled_By.x, 1, 100, 9,
                                          Qt::AlignLeft, true),
                                     Amount(Formula(QStringLiteral("Received"), Settled_Amount.x, 1, Settled_Amount.width, 9,
                                                    Qt::AlignRight, true))};
    d.sections = {Section(QStringLiteral("BillLine"), SectionKind::Detail, 0, 13, line),
                  Section(QStringLiteral("BillTotal"), SectionKind::ReportFooter, 0, 16, foot)};
    sub->linkParent = QStringLiteral("{Master.autotrno}");
    sub->linkField = QStringLiteral("Bills.party");
    return sub;
}

QVector<ObjectDef> Bill_Heads(double y)
{
    // The heads take their places from the same columns as the lines and differ only in alignment:
    // captions over amounts and days go right, as the figures do, the others left.
    const struct {
        const char *name, *caption;
        Bill_Column at;
        bool right;
    } heads[] = {{"HeadBillNo", "Bill No", Bill_Number, false},       {"HeadBillDate", "Date", Bill_Date, false},
                 {"HeadBillAmount", "Amount", Bill_Amount, true},     {"HeadSettledBy", "Vou. No", Settled_By, false},
                 {"HeadSettledOn", "Vou. Date", Settled_On, false},   {"HeadReceived", "Received", Settled_Amount, true},
                 {"HeadPending", "Pending", Bill_Pending, true},      {"HeadDays", "Days", Bill_Days, true}};
    // Only the height changes between callers: 84 in the register's page header, 98 under the
    // letter's opening and 18 on a letter's later page.
    QVector<ObjectDef> out;
    for (const auto &h : heads)
        out << Text(QLatin1String(h.name), QLatin1String(h.caption), h.at.x, y, h.at.width, 9,
                    h.right ? Qt::AlignRight : Qt::AlignLeft, true);
    return out;
}

QVector<ObjectDef> Page_Head()
{
    // The block ends with a rule at 76. The callers set their column heads at 84 and a second rule
    // at 97, which fits the 103 they give the page header; a line added here has to keep clear of
    // those heights.
    QVector<ObjectDef> head = Company_Block(Page_Width);
    head << Title(Page_Width)
         << Formula(QStringLiteral("Period"), 0, 62, Page_Width, 9, Qt::AlignHCenter)
         << Text(QStringLiteral("RuleTop"), Rule(), 0, 76, Page_Width);
    return head;
}

FormulaDef Period_Formula()
{
    // The object on the page finds this formula by name, but the binding blocks set it by number,
    // and the number differs: 12 in the two summaries, 14 in the register, 15 in the letter and 6
    // in the aging. Moving it in a list means changing the block as well.
    return {QStringLiteral("Period"), QStringLiteral("''")};
}

FormulaDef Report_Type_Formula()
{
    // Of these documents only the register has an object for it, in Section14, which the
    // register's binding block suppresses. The others keep it so that its number can be set.
    return {QStringLiteral("ReportType"), QStringLiteral("''")};
}

// Parties with rows of this run, as the bound master and ledger tables
// show them; a party marked without any row is not printed.
const QString Has_Rows = QStringLiteral("not IsNull({Ledger.ID})");

ReportDef Summary_Document()
{
    // The workstation key goes into the query text as the document is built, so the definition
    // serves the workstation it was built on.
    const QString owner = Workstation_Key();
    ReportDef d;
    d.textGap = Two_Digits();
    d.name = QStringLiteral("OutStandSum");
    // Bills and unadjusted lines come as one list: an advance row has zeros for the bill figures
    // and its remainder as advance, and a bill row has 0 as advance. A party with 2,900 pending
    // and a voucher of 500 with 200 settled shows 2,900 under Pending and 300 under Unadjusted,
    // not 2,600. The union matches columns by place, so this select must follow any change to
    // Outstanding_Bills_Query. The closing order by covers both halves and brings a party's rows
    // together.
    d.tables = {Table(QStringLiteral("Ledger"),
                      Outstanding_Bills_Query(owner) + QStringLiteral(" union all select party, comp_auto, autotrno, null, null, 0, 0, 0, 0, 1, "
                                                                      "amount - coalesce(rec_amt,0) from ")
                          + Ledger_Table() + QStringLiteral(" where ") + Mine(owner) + QStringLiteral(" and advpay = 1 order by party")),
                Table(QStringLiteral("Master"), QStringLiteral("select * from master"), QStringLiteral("autotrno"),
                      QStringLiteral("party"))};
    // These numbers are the ones the OutStandSum binding block sets: the company from 2, the
    // period at 12 and the report type at 14. The sums are added after the nineteenth, so they
    // leave them as they are.
    d.formulas = Numbered(19, {{2, Company("CompanyName")},
                               {3, Company("CompanyAddress")},
                               {4, Company("CompanyPhone")},
                               {12, Period_Formula()},
                               {14, Report_Type_Formula()},
                               {19, {QStringLiteral("AsOn"), QStringLiteral("CurrentDate")}}});
    // With the party as second argument a sum runs over the group, without one over the whole
    // document. The field has to be the one the group is made on, or the party line would not show
    // its own rows.
    d.formulas << FormulaDef{QStringLiteral("PartyAmount"), QStringLiteral("Sum({Ledger.amount}, {Ledger.party})")}
               << FormulaDef{QStringLiteral("PartyReceived"), QStringLiteral("Sum({Ledger.received}, {Ledger.party})")}
               << FormulaDef{QStringLiteral("PartyPending"), QStringLiteral("Sum({Ledger.pending}, {Ledger.party})")}
               << FormulaDef{QStringLiteral("PartyAdvance"), QStringLiteral("Sum({Ledger.advance}, {Ledger.party})")}
               << FormulaDef{QStringLiteral("TotalAmount"), QStringLiteral("Sum({Ledger.amount})")}
               << FormulaDef{QStringLiteral("TotalReceived"), QStringLiteral("Sum({Ledger.received})")}
               << FormulaDef{QStringLiteral("TotalPending"), QStringLiteral("Sum({Ledger.pending})")}
               << FormulaDef{QStringLiteral("TotalAdvance"), QStringLiteral("Sum({Ledger.advance})")};
    d.formulas << Footer_Formulas();
    d.groups = {{QStringLiteral("GroupParty"), QStringLiteral("{Ledger.party}")}};
    // The page head stops at the rule at 76, and the column heads below go on from there.
    QVector<ObjectDef> head = Page_Head();
    const struct {
        const char *name, *caption;
        double x, width;
        bool right;
    } heads[] = {{"HeadCode", "Code", 0, 60, false},          {"HeadName", "Party", 62, 150, false},
                 {"HeadAmount", "Bills", 215, 80, true},       {"HeadReceived", "Received", 297, 80, true},
                 {"HeadPending", "Pending", 379, 80, true},    {"HeadAdvance", "Unadjusted", 461, 78, true}};
    for (const auto &h : heads)
        head << Text(QLatin1String(h.name), QLatin1String(h.caption), h.x, 84, h.width, 9, h.right ? Qt::AlignRight : Qt::AlignLeft,
                     true);
    head << Text(QStringLiteral("RuleHead"), Rule(), 0, 97, Page_Width);
    // These places repeat those of the heads and of the total line; a change to one set has to be
    // made in the other two.
    const QVector<ObjectDef> party = {Field(QStringLiteral("PartyCode"), QStringLiteral("Master.ac_code"), 0, 1, 60),
                                      Field(QStringLiteral("PartyName"), QStringLiteral("Master.ac_name"), 62, 1, 150),
                                      Amount(Formula(QStringLiteral("PartyAmount"), 215, 1, 80)),
                                      Amount(Formula(QStringLiteral("PartyReceived"), 297, 1, 80)),
                                      Amount(Formula(QStringLiteral("PartyPending"), 379, 1, 80)),
                                      Amount(Formula(QStringLiteral("PartyAdvance"), 461, 1, 78))};
    const QVector<ObjectDef> total = {Text(QStringLiteral("RuleTotal"), Rule(), 0, 0, Page_Width),
                                      Text(QStringLiteral("TotalCaption"), QStringLiteral("Total"), 62, 10, 150, 9, Qt::AlignLeft, true),
                                      Amount(Formula(QStringLiteral("TotalAmount"), 215, 10, 80, 9, Qt::AlignRight, true), false),
                                      Amount(Formula(QStringLiteral("TotalReceived"), 297, 10, 80, 9, Qt::AlignRight, true), false),
                                      Amount(Formula(QStringLiteral("TotalPending"), 379, 10, 80, 9, Qt::AlignRight, true), false),
                                      Amount(Formula(QStringLiteral("TotalAdvance"), 461, 10, 78, 9, Qt::AlignRight, true), false)};
    // There is no detail section, so the separate bills are not printed. A party's line is its
    // group footer, one line for all its bill and advance rows.
    d.sections = {Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 0, 103, head),
                  Section(QStringLiteral("GroupFooterSection1"), SectionKind::GroupFooter, 1, 14, party),
                  Section(QStringLiteral("ReportFooterSection1"), SectionKind::ReportFooter, 0, 26, total),
                  Page_Footer(Page_Width)};
    return d;
}

// The register, the monthly summary and the letter are driven by the
// parties (table 1); the party's rows come from its subreports.
QVector<ObjectDef> Party_Heading()
{
    // Stands in the group header, ahead of the subreports. It names the party from Master, as the
    // Ledger rows of these documents hold no name.
    return {Field(QStringLiteral("PartyCode"), QStringLiteral("Master.ac_code"), 0, 2, 60, Qt::AlignLeft, true),
            Field(QStringLiteral("PartyName"), QStringLiteral("Master.ac_name"), 62, 2, 300, Qt::AlignLeft, true)};
}

// The register, the monthly summary and the letter take each party as a
// group: its heading stays with its first line, and a later page that its
// rows go on to is headed by its name, "(continued)".
const GroupDef Party_Group{QStringLiteral("GroupParty"), QStringLiteral("{Master.autotrno}")};

FormulaDef Party_Continued_Formula()
{
    // Has to be among the formulas of each document that uses it in a continued heading: the
    // section refers to it by name.
    return {QStringLiteral("PartyContinued"), QStringLiteral("{Master.ac_name} & '  (continued)'")};
}

// Takes further objects for documents that need more than the name at the head of a later page;
// the height must then be raised by the caller to hold them.
SectionDef Party_Continued(QVector<ObjectDef> under = {}, double height = 16)
{
    QVector<ObjectDef> o = {Field(QStringLiteral("ContinuedCode"), QStringLiteral("Master.ac_code"), 0, 2, 60, Qt::AlignLeft, true),
                            Formula(QStringLiteral("PartyContinued"), 62, 2, Page_Width - 62, 9, Qt::AlignLeft, true)};
    o += under;
    SectionDef s = Section(QStringLiteral("GroupHeaderContinued"), SectionKind::GroupHeader, 1, height, o);
    // This flag alone sets the section apart from the party's first heading, which is a group
    // header of the same level.
    s.continued = true;
    return s;
}

ObjectDef Subreport(const QString &name, double y)
{
    ObjectDef o;
    o.kind = ObjectDef::Subreport;
    // The object's own name gets a suffix so that it differs from the subreport's; the source
    // keeps the plain name, by which the definition in d.subreports is found.
    o.name = name + QStringLiteral("Subreport");
    o.source = name;
    o.y = y;
    return o;
}

ReportDef Register_Document()
{
    const QString owner = Workstation_Key();
    ReportDef d;
    d.textGap = Two_Digits();
    d.name = QStringLiteral("OutstandTemp");
    // None of the four has SQL, so the binding block supplies their rows by number in this order:
    // 1 the parties, 2 the ledger, 3 the company, 4 the second reading of the parties. Reordering
    // the list would give a table another one's rows.
    d.tables = {Table(QStringLiteral("Master")), Table(QStringLiteral("Ledger"), QString(), QStringLiteral("party"), QStringLiteral("autotrno")),
                Table(QStringLiteral("MyComp")), Table(QStringLiteral("Parties"))};
    // The period is 14 and the report type 15 here, the other way round than in the letter; the
    // two binding blocks follow this.
    d.formulas = Numbered(21, {{3, Company("CompanyName")},
                               {4, Company("CompanyAddress")},
                               {5, Company("CompanyPhone")},
                               {14, Period_Formula()},
                               {15, Report_Type_Formula()},
                               {20, {QStringLiteral("Marker"), QStringLiteral("''")}},
                               {21, {QStringLiteral("AsOn"), QStringLiteral("CurrentDate")}}});
    d.formulas << Footer_Formulas() << Party_Continued_Formula();
    // Its parties come with rows of this run alone (Register_Parties_Sql):
    // the server picks them, so that they can be read as they come.
    d.groups = {Party_Group};
    QVector<ObjectDef> head = Page_Head();
    head << Bill_Heads(84) << Text(QStringLiteral("RuleHead"), Rule(), 0, 97, Page_Width);
    // The bills are asked for without the pending filter, so a bill received in full is still
    // listed with its settlements and 0 pending.
    d.subreports = {Bills_Subreport(owner, false), Advances_Subreport(owner)};
    // The column heads stand in the page header and so come back on each page; the continued
    // heading therefore needs the party's name alone.
    d.sections = {Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 0, 103, head),
                  Section(QStringLiteral("Section14"), SectionKind::ReportHeader, 0, 14,
                          {Formula(QStringLiteral("ReportType"), 0, 1, 200, 8)}),
                  Section(QStringLiteral("GroupHeaderSection1"), SectionKind::GroupHeader, 1, 16, Party_Heading()),
                  Party_Continued(),
                  Section(QStringLiteral("Section3"), SectionKind::Detail, 0, 0,
                          {Subreport(QStringLiteral("Bills"), 0), Subreport(QStringLiteral("AdvPay"), 0)}),
                  Page_Footer(Page_Width)};
    return d;
}

ReportDef Monthly_Document()
{
    const QString owner = Workstation_Key();
    ReportDef d;
    d.textGap = Two_Digits();
    d.name = QStringLiteral("OutStandMonSum");
    d.tables = {Table(QStringLiteral("Master")), Table(QStringLiteral("Ledger"), QString(), QStringLiteral("party"), QStringLiteral("autotrno")),
                Table(QStringLiteral("MyComp")), Table(QStringLiteral("master_1"))};
    d.formulas = Numbered(55, {{2, Company("CompanyName")},
                               {3, Company("CompanyAddress")},
                               {4, Company("CompanyPhone")},
                               {12, Period_Formula()},
                               {14, Report_Type_Formula()},
                               {54, {QStringLiteral("Marker"), QStringLiteral("''")}},
                               {55, {QStringLiteral("AsOn"), QStringLiteral("CurrentDate")}}});
    d.formulas << Footer_Formulas() << Party_Continued_Formula();
    // A party joined to no row of the run has a null Ledger.ID and is dropped by this condition,
    // so no heading is printed for it.
    d.selection = QStringLiteral("{@Marker} in {Master.branchstr} and ") + Has_Rows;
    d.groups = {Party_Group};

    // Filled through m below while the shared pointer goes into d.subreports, so both name the
    // same definition.
    auto months = std::make_shared<SubreportDef>();
    ReportDef &m = months->report;
    m.name = QStringLiteral("Months");
    // Grouped and ordered by year and month together, as 03/2025 would sort before 04/2024 on the
    // printed text; that text is in the grouping as well because it is selected. count(*) gives
    // the number of bills and rec_amt the pending amount only over rows built with the monthly
    // option, one to a bill. Over settlement rows a bill with two of them would count twice.
    m.tables = {Table(QStringLiteral("Months"),
                      QStringLiteral("select party, date_format(bill_date, '%m/%Y') as month, min(bill_date) as first_day, "
                                     "count(*) as bills, sum(amount) as amount, sum(rec_amt) as pending from ")
                          + Ledger_Table() + QStringLiteral(" where ") + Mine(owner)
                          + QStringLiteral(" and advpay = 0 group by party, date_format(bill_date, '%Y%m'), date_format(bill_date, '%m/%Y') "
                                           "order by party, date_format(bill_date, '%Y%m')"))};
    m.formulas = {{QStringLiteral("PartyPending"), QStringLiteral("Sum({Months.pending})")}};
    m.sections = {Section(QStringLiteral("MonthLine"), SectionKind::Detail, 0, 13,
                          {Field(QStringLiteral("Month"), QStringLiteral("Months.month"), 20, 1, 80),
                           Amount(Field(QStringLiteral("MonthBills"), QStringLiteral("Months.bills"), 150, 1, 60)),
                           Amount(Field(QStringLiteral("MonthAmount"), QStringLiteral("Months.amount"), 250, 1, 100)),
                           Amount(Field(QStringLiteral("MonthPending"), QStringLiteral("Months.pending"), 400, 1, 100))}),
                  Section(QStringLiteral("MonthTotal"), SectionKind::ReportFooter, 0, 16,
                          {Text(QStringLiteral("PendingCaption"), QStringLiteral("Pending"), 250, 1, 100, 9, Qt::AlignLeft, true),
                           Amount(Formula(QStringLiteral("PartyPending"), 400, 1, 100, 9, Qt::AlignRight, true))})};
    // The second object of the line is the count of bills, printed without decimals. The index has
    // to follow if the order of the objects changes.
    m.sections[0].objects[1].decimals = 0;
    months->linkParent = QStringLiteral("{Master.autotrno}");
    months->linkField = QStringLiteral("Months.party");
    // The unadjusted lines are the register's own subreport, so they keep the places of the bill
    // columns and not those of the months.
    d.subreports = {months, Advances_Subreport(owner)};

    QVector<ObjectDef> head = Page_Head();
    head << Text(QStringLiteral("HeadMonth"), QStringLiteral("Month"), 20, 84, 80, 9, Qt::AlignLeft, true)
         << Text(QStringLiteral("HeadBills"), QStringLiteral("Bills"), 150, 84, 60, 9, Qt::AlignRight, true)
         << Text(QStringLiteral("HeadAmount"), QStringLiteral("Amount"), 250, 84, 100, 9, Qt::AlignRight, true)
         << Text(QStringLiteral("HeadPending"), QStringLiteral("Pending"), 400, 84, 100, 9, Qt::AlignRight, true)
         << Text(QStringLiteral("RuleHead"), Rule(), 0, 97, Page_Width);
    d.sections = {Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 0, 103, head),
                  Section(QStringLiteral("GroupHeaderSection1"), SectionKind::GroupHeader, 1, 16, Party_Heading()),
                  Party_Continued(),
                  Section(QStringLiteral("Section3"), SectionKind::Detail, 0, 0,
                          {Subreport(QStringLiteral("Months"), 0), Subreport(QStringLiteral("AdvPay"), 0)}),
                  Page_Footer(Page_Width)};
    return d;
}

// Each party's letter begins a page of its own.
SectionDef Letter_Section(const QVector<ObjectDef> &letter)
{
    // The height has to hold the address, the opening and the bill heads, which the caller sets at
    // 98. The section is at the same time the party's group header, so a party has one opening
    // however many pages its bills fill.
    SectionDef s = Section(QStringLiteral("GroupHeaderSection1"), SectionKind::GroupHeader, 1, 112, letter);
    // The property takes a formula, not a flag, so the unconditional break is the text "true".
    s.newPageBefore = QStringLiteral("true");
    return s;
}

ReportDef Letter_Document()
{
    const QString owner = Workstation_Key();
    ReportDef d;
    d.textGap = Two_Digits();
    d.name = QStringLiteral("OutStandPend");
    // The binding block fills these by number: 4 is the letter's wording, whose Header and Footer
    // the sections below print. It is not linked to a party, so the same wording goes to all.
    d.tables = {Table(QStringLiteral("Master")), Table(QStringLiteral("Ledger"), QString(), QStringLiteral("party"), QStringLiteral("autotrno")),
                Table(QStringLiteral("MyComp")), Table(QStringLiteral("PendLetter"))};
    // The report type is 14 and the period 15. The as-on text and the opening are appended later
    // without a number of their own in this list, and the binding block sets the as-on text by
    // name.
    d.formulas = Numbered(15, {{3, Company("CompanyName")},
                               {4, Company("CompanyAddress")},
                               {5, Company("CompanyPhone")},
                               {14, Report_Type_Formula()},
                               {15, Period_Formula()}});
    d.formulas << Footer_Formulas() << Party_Continued_Formula();
    d.groups = {Party_Group};
    // The letter's opening ends "... pending for payment as on": the date follows it.
    d.formulas << FormulaDef{QStringLiteral("AsOn"), QStringLiteral("''")}
               << FormulaDef{QStringLiteral("LetterHeader"),
                             QStringLiteral("if Trim({@AsOn}) = '' then {PendLetter.Header} else {PendLetter.Header} & ' ' & {@AsOn} & '.'")};
    // The letter carries neither title nor period, so it does not use Page_Head: the rule comes
    // straight under the company at 46 and the page header is only 52 high.
    QVector<ObjectDef> head = Company_Block(Page_Width);
    head << Text(QStringLiteral("RuleTop"), Rule(), 0, 46, Page_Width);
    // Settled bills are left out by the pending-only query. The unadjusted amounts are listed
    // after the bills and are not taken off them.
    d.subreports = {Bills_Subreport(owner, true), Advances_Subreport(owner)};
    QVector<ObjectDef> letter = {Text(QStringLiteral("ToCaption"), QStringLiteral("To,"), 0, 2, 60),
                                 Field(QStringLiteral("PartyName"), QStringLiteral("Master.ac_name"), 0, 16, 300, Qt::AlignLeft, true),
                                 Field(QStringLiteral("PartyAddress"), QStringLiteral("Master.F_ADD1"), 0, 30, 300),
                                 Field(QStringLiteral("PartyCity"), QStringLiteral("Master.F_City"), 0, 44, 300),
                                 Words(Formula(QStringLiteral("LetterHeader"), 0, 64, Page_Width)),
                                 Text(QStringLiteral("PendingCaption"), QStringLiteral("Bills pending with you :"), 0, 84, 300, 9,
                                      Qt::AlignLeft, true)};
    letter << Bill_Heads(98);
    // The bill heads are in the letter's opening and not in the page header, so a later page needs
    // them repeated: the continued heading carries them at 18, below the name, and is 32 high in
    // place of 16. The closing words are a second detail section, so they follow the party's bills
    // and unadjusted lines.
    d.sections = {Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 0, 52, head),
                  Letter_Section(letter),
                  Party_Continued(Bill_Heads(18), 32),
                  Section(QStringLiteral("Section3"), SectionKind::Detail, 0, 0,
                          {Subreport(QStringLiteral("Bills"), 0), Subreport(QStringLiteral("AdvPay"), 0)}),
                  Section(QStringLiteral("LetterFooter"), SectionKind::Detail, 0, 40,
                          {Field(QStringLiteral("LetterFooterText"), QStringLiteral("PendLetter.Footer"), 0, 8, Page_Width),
                           Text(QStringLiteral("Sign"), QStringLiteral("Authorised Signatory"), Page_Width - 160, 24, 160, 9,
                                Qt::AlignRight)}),
                  Page_Footer(Page_Width)};
    return d;
}

ReportDef Aging_Document()
{
    ReportDef d;
    d.textGap = Two_Digits();
    d.name = QStringLiteral("AgingRpt");
    d.orientation = QPageLayout::Landscape;
    // One row to a bill, with its settlements already taken off, so a bill appears once and its
    // whole pending amount falls in one column. Advance rows are not in the query, and unadjusted
    // amounts do not lessen the figures here.
    d.tables = {Table(QStringLiteral("Ledger"), Outstanding_Bills_Query(Workstation_Key()) + QStringLiteral(" order by party, bill_date, autotrno, ID")),
                Table(QStringLiteral("Master"), QStringLiteral("select * from master"), QStringLiteral("autotrno"), QStringLiteral("party"))};
    // 9-12 and 14-17 the columns' first and last days, 13 the bound of the
    // last, open column; 23 the as-on date.
    d.formulas = Numbered(23, {{1, Company("CompanyName")},
                               {2, Company("CompanyAddress")},
                               {3, Company("CompanyPhone")},
                               {6, Period_Formula()},
                               {7, Report_Type_Formula()},
                               {8, {QStringLiteral("Group"), QStringLiteral("''")}},
                               {9, {QStringLiteral("From1"), QStringLiteral("0")}},
                               {10, {QStringLiteral("From2"), QStringLiteral("16")}},
                               {11, {QStringLiteral("From3"), QStringLiteral("31")}},
                               {12, {QStringLiteral("From4"), QStringLiteral("46")}},
                               {13, {QStringLiteral("Above"), QStringLiteral("60")}},
                               {14, {QStringLiteral("To1"), QStringLiteral("15")}},
                               {15, {QStringLiteral("To2"), QStringLiteral("30")}},
                               {16, {QStringLiteral("To3"), QStringLiteral("45")}},
                               {17, {QStringLiteral("To4"), QStringLiteral("60")}},
                               {23, {QStringLiteral("AsOn"), QStringLiteral("CurrentDate")}}});
    // A bill older than the last bound is "Above"; any other falls in the
    // first column whose last day is not before its age.
    const QString age = QStringLiteral("{Ledger.age}"), pending = QStringLiteral("{Ledger.pending}");
    // Tested before the columns, so a bill past this bound goes to the open column whatever the
    // other bounds say.
    const QString above = QStringLiteral("ToNumber({@Above})");
    // Builds the formula of one column as text. For n = 2 it reads: if the age is above 60 then 0,
    // else if it is at most 30 and more than 15 then the pending amount, else 0. A bill of 15 days
    // is thus in the first column, one of 16 in the second, one of 60 in the fourth and one of 61
    // beyond. The tests against the earlier columns keep a bill from being counted in two.
    auto column = [&](int n) {
        QString test = age + QStringLiteral(" <= ToNumber({@To%1})").arg(n);
        for (int k = 1; k < n; ++k)
            test += QStringLiteral(" and ") + age + QStringLiteral(" > ToNumber({@To%1})").arg(k);
        return QStringLiteral("if ") + age + QStringLiteral(" > ") + above + QStringLiteral(" then 0 else if ") + test
            + QStringLiteral(" then ") + pending + QStringLiteral(" else 0");
    };
    // The names Slab1 to Slab4 are put together here and written out in the list of columns below;
    // the two have to agree.
    for (int n = 1; n <= 4; ++n)
        d.formulas << FormulaDef{QStringLiteral("Slab%1").arg(n), column(n)};
    d.formulas << FormulaDef{QStringLiteral("Beyond"), QStringLiteral("if ") + age + QStringLiteral(" > ") + above + QStringLiteral(" then ")
                                                           + pending + QStringLiteral(" else 0")};
    // Left to right as printed. The loop over the columns pairs this list by index with the list
    // of heads, so both need the same length and order.
    const QStringList columns{QStringLiteral("Slab1"), QStringLiteral("Slab2"), QStringLiteral("Slab3"), QStringLiteral("Slab4"),
                              QStringLiteral("Beyond")};
    // The sums take the formulas above, not fields, so a bill counts as 0 in the columns it does
    // not belong to. The names are again put together, as PartySlab1 and TotalSlab1, and looked up
    // in the same way when the objects are placed.
    for (const QString &c : columns) {
        d.formulas << FormulaDef{QStringLiteral("Party") + c, QStringLiteral("Sum({@%1}, {Ledger.party})").arg(c)};
        d.formulas << FormulaDef{QStringLiteral("Total") + c, QStringLiteral("Sum({@%1})").arg(c)};
    }
    // Sums the pending amounts directly. As each bill falls in one column when the open bound
    // equals the fourth last day, the five columns of a line add up to this figure.
    d.formulas << FormulaDef{QStringLiteral("PartyPending"), QStringLiteral("Sum({Ledger.pending}, {Ledger.party})")}
               << FormulaDef{QStringLiteral("TotalPending"), QStringLiteral("Sum({Ledger.pending})")}
               << FormulaDef{QStringLiteral("Head1"), QStringLiteral("ToText(ToNumber({@From1}), 0) & ' - ' & ToText(ToNumber({@To1}), 0)")}
               << FormulaDef{QStringLiteral("Head2"), QStringLiteral("ToText(ToNumber({@From2}), 0) & ' - ' & ToText(ToNumber({@To2}), 0)")}
               << FormulaDef{QStringLiteral("Head3"), QStringLiteral("ToText(ToNumber({@From3}), 0) & ' - ' & ToText(ToNumber({@To3}), 0)")}
               << FormulaDef{QStringLiteral("Head4"), QStringLiteral("ToText(ToNumber({@From4}), 0) & ' - ' & ToText(ToNumber({@To4}), 0)")}
               << FormulaDef{QStringLiteral("HeadAbove"), QStringLiteral("'Above ' & ToText(ToNumber({@Above}), 0)")};
    d.formulas << Footer_Formulas();
    d.groups = {{QStringLiteral("GroupParty"), QStringLiteral("{Ledger.party}")}};

    const double W = Wide_Page_Width;
    // The five columns start at 300, 380, 460, 540 and 620, each 76 wide with 4 left free, so the
    // last ends at 696. The pending column before them ends at 296.
    const double x0 = 300, step = 80;
    QVector<ObjectDef> head = Company_Block(W);
    head << Title(W) << Formula(QStringLiteral("Period"), 0, 62, W, 9, Qt::AlignHCenter)
         << Text(QStringLiteral("RuleTop"), Rule(), 0, 76, W)
         << Text(QStringLiteral("HeadParty"), QStringLiteral("Party"), 0, 84, 56, 9, Qt::AlignLeft, true)
         << Text(QStringLiteral("BillNoHead"), QStringLiteral("Bill No"), 60, 84, 60, 9, Qt::AlignLeft, true)
         << Text(QStringLiteral("BillDateHead"), QStringLiteral("Date / Days"), 124, 84, 92, 9, Qt::AlignLeft, true)
         << Text(QStringLiteral("HeadPending"), QStringLiteral("Pending"), 220, 84, 76, 9, Qt::AlignRight, true);
    // The bill's number two digits clear of its date.
    QVector<ObjectDef> line = {Whole_Number(Field(QStringLiteral("BillNo"), QStringLiteral("Ledger.bill_no"), 60, 1, 124 - 60 - Two_Digits())),
                               Field(QStringLiteral("BillDate"), QStringLiteral("Ledger.bill_date"), 124, 1, 60),
                               Field(QStringLiteral("Age"), QStringLiteral("Ledger.age"), 186, 1, 30, Qt::AlignRight),
                               Amount(Field(QStringLiteral("Pending"), QStringLiteral("Ledger.pending"), 220, 1, 76))};
    QVector<ObjectDef> party = {Field(QStringLiteral("PartyName"), QStringLiteral("Master.ac_name"), 0, 1, 216),
                                Amount(Formula(QStringLiteral("PartyPending"), 220, 1, 76))};
    QVector<ObjectDef> total = {Text(QStringLiteral("RuleTotal"), Rule(), 0, 0, W),
                                Text(QStringLiteral("TotalCaption"), QStringLiteral("Total"), 0, 10, 200, 9, Qt::AlignLeft, true),
                                Amount(Formula(QStringLiteral("TotalPending"), 220, 10, 76, 9, Qt::AlignRight, true), false)};
    const QStringList heads{QStringLiteral("Head1"), QStringLiteral("Head2"), QStringLiteral("Head3"), QStringLiteral("Head4"),
                            QStringLiteral("HeadAbove")};
    // One pass adds a column to the heads, the bill lines, the party lines and the total alike,
    // which keeps the four under each other.
    for (int i = 0; i < columns.size(); ++i) {
        const double x = x0 + i * step;
        head << Formula(heads[i], x, 84, step - 4, 9, Qt::AlignRight, true);
        line << Amount(Formula(columns[i], x, 1, step - 4));
        party << Amount(Formula(QStringLiteral("Party") + columns[i], x, 1, step - 4));
        total << Amount(Formula(QStringLiteral("Total") + columns[i], x, 10, step - 4, 9, Qt::AlignRight, true), false);
    }
    head << Text(QStringLiteral("RuleHead"), Rule(), 0, 97, W);
    // In detail form a party whose bills go on to a later page is named there again.
    d.formulas << Party_Continued_Formula();
    // Made by hand and not by Party_Continued, whose places are for the upright page with a party
    // code; here the name has the whole width.
    SectionDef continued = Section(QStringLiteral("GroupHeaderContinued"), SectionKind::GroupHeader, 1, 15,
                                   {Formula(QStringLiteral("PartyContinued"), 0, 2, W, 9, Qt::AlignLeft, true)});
    continued.continued = true;
    // Holds the sections of both forms, the bill lines and the party lines; suppression picks
    // between them. The statement below finds the party line by its index 4, and Set_Aging_Form
    // finds the sections by their names.
    d.sections = {Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 0, 103, head),
                  Section(QStringLiteral("GroupHeaderSection1"), SectionKind::GroupHeader, 1, 15,
                          {Field(QStringLiteral("PartyHeading"), QStringLiteral("Master.ac_name"), 0, 2, 300, Qt::AlignLeft, true)}),
                  continued,
                  Section(QStringLiteral("Section8"), SectionKind::Detail, 0, 13, line),
                  Section(QStringLiteral("GroupFooterSection1"), SectionKind::GroupFooter, 1, 14, party),
                  Section(QStringLiteral("ReportFooterSection1"), SectionKind::ReportFooter, 0, 26, total),
                  Page_Footer(W)};
    d.sections[4].suppress = true; // detail form until the window says otherwise
    return d;
}

void Outstanding_Heading(Report &rep, int first)
{
    // The three company formulas stand one after the other in the lists. The number of the first
    // is 2 in the summary and the monthly summary and 3 in the register and the letter.
    rep.setFormulaText(first, Formula_Text(Company_Name));
    rep.setFormulaText(first + 1, Formula_Text(Company_Address));
    rep.setFormulaText(first + 2, Formula_Text(Company_Phone));
}

Register_Read &Kept_Register_Read()
{
    // A single slot for the whole program: a read kept later takes the place of one not yet used,
    // and the register's binding block empties it.
    static Register_Read read;
    return read;
}

// The first marked parties in the register's order whose bills fill more
// than a page (Find_First_Keys): the key of the last of them. 0 where they
// are every marked party, or where the build walks another database than
// conn's.
qint64 First_Parties_Cut(db::Connection &conn, const Outstanding_Options &options, const Outstanding_Context &ctx, const Ledger_Head &reach)
{
    // The cut is worked out from the bills of conn's database alone, so it holds only if the build
    // walks that one. None or several matching databases, or one of another name, give 0 and with
    // it a full build at once.
    db::Recordset databases = conn.execute(QStringLiteral("show databases like '") + db::Escape_Text(Outstanding_Database_Pattern(ctx))
                                           + '\'');
    if (databases.recordCount() != 1 || databases.value(0).toString().compare(conn.databaseName(), Qt::CaseInsensitive) != 0)
        return 0;
    // The same letters as in the build's options: P and C take the purchase side, any other the
    // sale side. If this differed from the build, the parties would be measured by the wrong
    // bills.
    const bool purchases = options.partyKind == QLatin1String("P") || options.partyKind == QLatin1String("C");
    // Asks for one key more than the reach allows, 41 for a reach of 40, so that a list ending at
    // the limit can be told from one that goes on. The order is the register's, which the cut
    // needs, as it stands for all parties up to a key.
    db::Recordset rs = conn.execute(QStringLiteral("select AutoTrNo from master where branchstr like '%") + Marker_Like(ctx.marker)
                                    + QStringLiteral("%' order by AutoTrNo limit %1").arg(reach.accounts + 1));
    // Find_First_Keys works on keys as texts; they come from a numeric column, so they can be put
    // into the query below without quotes.
    QStringList parties;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        parties << QString::number(rs.value(0).toLongLong());
    // The inner limit stops the count at reach.rows, so a party with a great many bills is not
    // counted to the end. It counts bills and not ledger rows: a measure of how much a party
    // fills, taken before any row is built.
    const First_Keys first = Find_First_Keys(parties, reach, [&](const QString &party) {
        return conn.scalar(QStringLiteral("select count(*) from (select 1 from A_Mast where Party = %1 and PURCFLAG = %2 limit %3) x")
                               .arg(party)
                               .arg(purchases ? 1 : 0)
                               .arg(reach.rows))
            .toInt();
    });
    // Keys ascend, so the last one chosen bounds them all. When not every party is taken, the list
    // of chosen keys must hold at least one.
    return first.all ? 0 : first.ids.last().toLongLong();
}

QString Ledger_Rows()
{
    // Bill rows first, so a party's first row says whether it has bills.
    // The documents ask of these rows only whether a party has one and of
    // which kind; what they print comes from their subreports, so the
    // other columns are not read.
    return QStringLiteral("select party, ID, AdvPay from ") + Ledger_Table() + QStringLiteral(" where ") + Mine(Workstation_Key())
        + QStringLiteral(" order by advpay, ID");
}

// The letter's rows: only of a party with a bill still pending. A party
// whose every bill was received in full has rows in the run (the register
// lists them) but must not be sent a demand with no bill under it.
QString Letter_Rows()
{
    const QString owner = Workstation_Key();
    // Pending is rounded to the paisa before the test, so a rest of 0.001 left by adding amounts
    // does not call for a letter. The subquery only picks the parties; the outer rows are all of
    // theirs, bill rows first because of the order by advpay.
    return QStringLiteral("select party, ID, AdvPay from ") + Ledger_Table() + QStringLiteral(" where ") + Mine(owner)
        + QStringLiteral(" and party in (select party from (") + Outstanding_Bills_Query(owner)
        + QStringLiteral(") p where round(pending, 2) <> 0) order by advpay, ID");
}

} // namespace

QString Outstanding_Bills_Query(const QString &owner)
{
    // Folds a bill's settlement rows into one: the amount, number, date and age repeat on them and
    // are taken by max, the receipts are added. A bill of 10,000 with 4,000 and 3,000 received
    // gives 7,000 received and 3,000 pending. A bill is known by comp_auto, party and autotrno
    // together, as in Bills_Sql. There is no order by, so callers can append a union or their own
    // order; advpay and advance are constants that complete the columns for the summary's union.
    return QStringLiteral("select party, comp_auto, autotrno, max(bill_no) as bill_no, max(bill_date) as bill_date, "
                          "max(amount) as amount, sum(coalesce(rec_amt,0) + coalesce(tdsamt,0) + coalesce(kapatamt,0)) as received, "
                          "max(amount) - sum(coalesce(rec_amt,0) + coalesce(tdsamt,0) + coalesce(kapatamt,0)) as pending, "
                          "max(cdays) as age, 0 as advpay, 0 as advance from ")
        + Ledger_Table() + QStringLiteral(" where ") + Mine(owner)
        + QStringLiteral(" and advpay = 0 group by comp_auto, party, autotrno");
}

Register_Read Outstanding_Register_Rows(db::Connection &conn, const Outstanding_Options &options, const Outstanding_Context &ctx,
                                        const Ledger_Head &reach)
{
    // Decides between two ways: 0 builds everything now, any other key builds the parties up to it
    // now and the whole on a second connection.
    const qint64 cut = First_Parties_Cut(conn, options, ctx, reach);
    // An empty function tells the caller that the rows on conn are complete, and the register then
    // reads them by its ordinary queries.
    if (cut == 0) {
        Build_Outstanding_Ledger(conn, options, ctx);
        return {};
    }
    // A copy, because the whole build below needs the options without the bound on the parties.
    Outstanding_Options first = options;
    first.partiesUpTo = cut;
    Build_Outstanding_Ledger(conn, first, ctx);
    // Runs on a connection of its own, opened with conn's parameters. The ledger rows belong to a
    // session, so this build does not disturb the first parties' rows that are being read on conn.
    // Options and context are captured by value, since the work may outlast this call.
    auto whole = std::make_shared<Whole_Ledger_Build>(conn.params(), [options, ctx](db::Connection &own) {
        Build_Outstanding_Ledger(own, options, ctx);
    });
    // The returned function keeps this pointer, so conn has to live until the read has been used
    // or dropped. The whole build is held by shared pointer and needs no such care.
    db::Connection *on = &conn;
    const QString owner = ctx.owner;
    // The three texts are fixed here and used twice, to open the reads on the whole build and to
    // ask for the streams. Both uses need the same text for a stream to find its read, so they
    // must not be built anew with other values.
    const QString parties = Register_Parties_Sql(owner);
    const QString bills = Bills_Sql(owner, false);
    const QString advances = Advances_Sql(owner);
    // The bills are most of the rows: theirs is the read left on its way
    // as the build ends, the other two read whole by then.
    for (const QString &sql : {parties, advances, bills})
        whole->openWhenDone(sql);
    // Nothing is read yet: the caller gets a function and runs it when the document is bound. It
    // carries the whole build with it and so keeps it alive until then.
    return [on, whole, parties, bills, advances] {
        // The first parties' rows here, the whole build's once it is done
        // (those after the first parties' where the first are alike in both).
        auto read = [on, whole](const QString &sql) { return Read_While_Built(*on, sql, whole)(); };
        Register_Streams streams;
        streams.parties = read(parties);
        streams.bills = read(bills);
        streams.advances = read(advances);
        return streams;
    };
}

void Keep_Outstanding_Register_Rows(Register_Read read)
{
    // An empty function is stored as well, and has to be: it clears a read left from an earlier
    // build, which would otherwise show that build's rows in the next register.
    Kept_Register_Read() = std::move(read);
}

void Build_For_Outstanding_Report(db::Connection &conn, const QString &key, const Outstanding_Options &options,
                                  const Outstanding_Context &ctx)
{
    // Only the register can start on part of the rows, as its parties and subreports can be read
    // as streams. The other documents total or filter over the run, so their rows must be complete
    // before they open. The key is compared without regard to case, since the names in use differ
    // in it.
    if (key.compare(QLatin1String("OutStandTemp"), Qt::CaseInsensitive) == 0)
        Keep_Outstanding_Register_Rows(Outstanding_Register_Rows(conn, options, ctx));
    else
        Build_Outstanding_Ledger(conn, options, ctx);
}

void Set_Aging_Form(Report &aging, bool detail)
{
    // The bill lines and the party lines exclude each other, so a party's amounts are not printed
    // twice. In the short form the name comes from the footer line, and both headings go.
    aging.setSuppress(QStringLiteral("GroupFooterSection1"), detail);
    aging.setSuppress(QStringLiteral("Section8"), !detail);
    aging.setSuppress(QStringLiteral("GroupHeaderSection1"), !detail);
    aging.setSuppress(QStringLiteral("GroupHeaderContinued"), !detail);
    // These two are single objects in the page header and not sections: the heads over number and
    // days have nothing beneath them in the short form. The totals at the end stay in both forms.
    aging.setSuppress(QStringLiteral("BillNoHead"), !detail);
    aging.setSuppress(QStringLiteral("BillDateHead"), !detail);
}

// Has to run before any of the documents is asked for by name. It only stores the functions; the
// blocks run at each opening and so read the request and the session as they are then.
void Register_Outstanding_Prints()
{
    Register_Report_Document(QStringLiteral("OutStandSum"), Summary_Document);
    Register_Report_Document(QStringLiteral("OutstandTemp"), Register_Document);
    Register_Report_Document(QStringLiteral("OutStandMonSum"), Monthly_Document);
    Register_Report_Document(QStringLiteral("OutStandPend"), Letter_Document);
    Register_Report_Document(QStringLiteral("AgingRpt"), Aging_Document);

    // Binds no rows, because both tables of this document carry their own SQL and need only the
    // logon.
    Register_Binding_Block(QStringLiteral("OutStandSum"), [] {
        Report &rep = Report_Instance(QStringLiteral("OutStandSum"));
        Table_Logon(rep);
        rep.setReportTitle(Outstanding_Req.Str1);
        Outstanding_Heading(rep, 2);
        rep.setFormulaText(14, Formula_Text(Outstanding_Req.reptype));
        rep.setFormulaText(12, Formula_Text(Report_Period));
        // Keeps the parties that bear this workstation's marker, tested on the joined Master row.
        rep.setRecordSelectionFormula(Formula_Text(Branch_Str) + QStringLiteral(" in {Master.BranchStr}"));
        // Drops rows held from an earlier opening, so that the document reads those of the latest
        // build.
        rep.DiscardSavedData();
        return &rep;
    });
    Register_Binding_Block(QStringLiteral("OutStandTemp"), [] {
        Report &rep = Report_Instance(QStringLiteral("OutstandTemp"));
        Table_Logon(rep);
        // Ends with the closing quote of the SQL text it goes into; the query below writes only
        // the opening one.
        const QString marked = QStringLiteral("%") + Marker_Like(Branch_Str) + QStringLiteral("%'");
        db::Recordset parties = Year_Conn.execute(Register_Parties_Sql(Workstation_Key()));
        // The parties' rows reach the document through its subreports: the
        // link to them asks for none.
        Rows ledger;
        // The field names are given though there are no rows, so the table still has the columns
        // that the document's link refers to.
        ledger.fields = {QStringLiteral("party"), QStringLiteral("ID"), QStringLiteral("AdvPay")};
        db::Recordset companies = Common_Conn.execute(QStringLiteral("select * from mycomp"));
        db::Recordset again = Year_Conn.execute(
            QStringLiteral("Select * From Master Inner Join Master as M on M.autotrno=Master.autotrno Where M.branchstr like '") + marked
            + ' ');
        rep.setReportTitle(Outstanding_Req.Str1);
        Outstanding_Heading(rep, 3);
        rep.setFormulaText(14, Formula_Text(Report_Period));
        rep.setFormulaText(15, Formula_Text(Outstanding_Req.reptype));
        // The section with the report type is kept in the layout but not printed.
        rep.setSuppress(QStringLiteral("Section14"), true);
        rep.DiscardSavedData();
        rep.OpenSubreport(QStringLiteral("AdvPay")).DiscardSavedData();
        // The numbers follow the order of the document's tables. These sources are bound in either
        // case; a read kept by the window then takes the place of the parties' and the subreports'
        // rows.
        rep.SetDataSource(1, parties);
        rep.SetDataSource(2, ledger);
        rep.SetDataSource(3, companies);
        rep.SetDataSource(4, again);
        // The window's build: its first parties' rows at once, the rest as
        // its whole build ends.
        if (const Register_Read read = std::exchange(Kept_Register_Read(), nullptr)) {
            // The slot was emptied as the read was taken, so opening the register again without a
            // new build falls back on the queries on the year's connection.
            const Register_Streams streams = read();
            // Parties come in the order of AutoTrNo, bills and unadjusted lines in the order of
            // party, the same key. The three streams can therefore go forward together, each
            // party's rows being met in turn.
            rep.SetDataSourceOnce(1, Rows::From_Stream(streams.parties));
            rep.OpenSubreport(QStringLiteral("Bills")).SetDataSourceOnce(1, Rows::From_Stream(streams.bills));
            rep.OpenSubreport(QStringLiteral("AdvPay")).SetDataSourceOnce(1, Rows::From_Stream(streams.advances));
        }
        return &rep;
    });
    Register_Binding_Block(QStringLiteral("OutStandPend"), [] {
        Report &rep = Report_Instance(QStringLiteral("OutStandPend"));
        Table_Logon(rep);
        // All parties are bound here; the selection formula set at the end narrows them to the
        // marked ones that have a pending bill.
        Bind_Recordset(rep, 1, Year_Conn, QStringLiteral("SELECT * from master"));
        // Read on the year's connection because the ledger rows belong to the session that built
        // them; on another connection the same query would not see them.
        Bind_Recordset(rep, 2, Year_Conn, Letter_Rows());
        Bind_Recordset(rep, 3, Common_Conn, QStringLiteral("select * from mycomp"));
        Bind_Recordset(rep, 4, Common_Conn, QStringLiteral("select * from PendLetter"));
        // The party's bills and unadjusted amounts read this workstation's
        // rows through the subreports' own queries.
        for (const char *sub : {"Bills", "AdvPay"})
            Table_Logon(rep.OpenSubreport(QLatin1String(sub)));
        Outstanding_Heading(rep, 3);
        rep.setFormulaText(15, Formula_Text(Report_Period));
        rep.setFormulaText(14, Formula_Text(Outstanding_Req.reptype));
        // Set by name, as it stands outside the numbered formulas. With a date the opening ends
        // in, say, " 31/03/2025."; without a valid one the text is blank and the opening is
        // printed as it is stored, with no stray full stop.
        rep.setFormulaText(QStringLiteral("AsOn"), Formula_Text(Outstanding_Req.asOn.isValid()
                                                                    ? Outstanding_Req.asOn.toString(QStringLiteral("dd/MM/yyyy"))
                                                                    : QString()));
        // A party without any row of this run gets no letter.
        rep.setRecordSelectionFormula(QStringLiteral(" {Ledger.AdvPay} <> 1 And  ") + Formula_Text(Branch_Str)
                                      + QStringLiteral(" in {Master.BranchStr} And ") + Has_Rows);
        rep.DiscardSavedData();
        return &rep;
    });
    Register_Binding_Block(QStringLiteral("OutStandMonSum"), [] {
        Report &rep = Report_Instance(QStringLiteral("OutStandMonSum"));
        Table_Logon(rep);
        Bind_Recordset(rep, 1, Year_Conn, QStringLiteral("SELECT * from master"));
        // Gives both kinds of rows, so a party that has only unadjusted amounts still gets its
        // place in the monthly summary, unlike in the letter.
        Bind_Recordset(rep, 2, Year_Conn, Ledger_Rows());
        Bind_Recordset(rep, 3, Common_Conn, QStringLiteral("select * from mycomp"));
        Bind_Recordset(rep, 4, Year_Conn, QStringLiteral("select * from master as master_1"));
        // The subreports have queries of their own and need their own logon; that of the parent
        // does not stand in for it.
        for (const char *sub : {"Months", "AdvPay"})
            Table_Logon(rep.OpenSubreport(QLatin1String(sub)));
        rep.setReportTitle(Outstanding_Req.Str1);
        Outstanding_Heading(rep, 2);
        // The numbers are those of the summary, 14 for the report type and 12 for the period, and
        // not those of the register.
        rep.setFormulaText(14, Formula_Text(Outstanding_Req.reptype));
        rep.setFormulaText(12, Formula_Text(Report_Period));
        rep.DiscardSavedData();
        return &rep;
    });
    Register_Binding_Block(QStringLiteral("AgingRpt"), [] {
        Report &rep = Report_Instance(QStringLiteral("AgingRpt"));
        Table_Logon(rep);
        rep.setReportTitle(Outstanding_Req.Str1);
        Company_Heading(rep);
        rep.setFormulaText(6, Formula_Text(Report_Period));
        rep.setFormulaText(7, Formula_Text(Outstanding_Req.reptype));
        rep.setFormulaText(8, QStringLiteral("''"));
        // The two runs lie beside each other in the list: 9 to 12 the first days, 14 to 17 the
        // last days, with 13 between them. The values go in as they stand and not through
        // Formula_Text, so the request has to hold text that is valid as a formula.
        for (int i = 0; i < 4; ++i) {
            rep.setFormulaText(9 + i, Outstanding_Req.Fs[i]);
            rep.setFormulaText(14 + i, Outstanding_Req.Ts[i]);
        }
        // The open column begins where the fourth ends, so this takes the same value. If it were
        // larger, a bill between the two bounds would fall in no column and the columns would no
        // longer add up to the pending amount.
        rep.setFormulaText(13, Outstanding_Req.Ts[3]);
        // Sets the document's date only. The columns go by the age stored with each row as the
        // ledger was built, so the build must have been given the same as-on date.
        rep.setFormulaText(23, Formula_Date_Time(Outstanding_Req.asOn));
        rep.DiscardSavedData();
        return &rep;
    });
}

/*
 * Lays out the printed registers as report documents and binds each to its rows and heading texts
 * just before it is shown. A document function describes formulas, groups and sections; a Bind
 * function of the same report name fetches the instance, gives it rows and sets its formulas by
 * number or name. Register_Register_Reports ties both to that name, so it has to run before a
 * report is asked for. The audit register has an extra path: Audit_Register_Rows builds the
 * scratch ledger and returns a reader, Keep_Audit_Rows holds it, and the next audit binding takes
 * it. Scratch rows are told apart by workstation key, so a ledger has to be built under the same
 * key before it is read.
 */
#include "reports/registers/registerreports.h"

#include "core/scratch.h"
#include "core/session.h"
#include "core/settings.h"
#include "viewer/catalogue.h"
#include "reports/parts/documentparts.h"
#include "viewer/instances.h"
#include "reports/ledger/ledgerreports.h"
#include "reports/registers/registers.h"
#include "viewer/request.h"

#include <memory>
#include <utility>

using namespace report;
using namespace parts;

namespace {

// Gives the text as a quoted SQL literal. The quotes are part of the result, so callers join it
// straight after an equals sign and add none of their own.
QString Lit(const QString &text)
{
    return QLatin1Char('\'') + db::Escape_Text(text) + QLatin1Char('\'');
}

// A formula list whose fields the requesters address by number: those given
// at their numbers, the others empty texts of their own names; then the
// document's own.
QVector<FormulaDef> Numbered(int count, const QVector<QPair<int, FormulaDef>> &at, const QVector<FormulaDef> &own = {})
{
    // Numbers are 1-based and must lie between 1 and count, because they index this list directly.
    // A call with count 7 and numbers 1, 2, 3, 6 and 7 leaves Field4 and Field5 as placeholders,
    // which keeps 6 and 7 at the positions the bindings write to. Dropping a placeholder would
    // shift each later formula by one.
    QVector<FormulaDef> f(count);
    for (int i = 0; i < count; ++i)
        f[i] = {QStringLiteral("Field%1").arg(i + 1), QStringLiteral("''")};
    // Given formulas replace the placeholder's name as well as its text. If a number were given
    // twice, the later entry would win.
    for (const auto &p : at)
        f[p.first - 1] = p.second;
    // The document's own formulas follow the numbered block, so adding one there never moves a
    // number. Code that changes them has to go by name, as the outstanding binding does with
    // BranchStr.
    return f + own + Footer_Formulas();
}

// The formula's text is a pair of quotes, which evaluates to an empty string; it is not a formula
// without text. A value can be set over it later.
FormulaDef Empty(const char *name)
{
    return {QLatin1String(name), QStringLiteral("''")};
}

// Pairs a formula with its 1-based position for Numbered. The position is the same number the
// bindings pass to setFormulaText, so the two must be changed together.
QPair<int, FormulaDef> At(int n, const char *name, const QString &text = QStringLiteral("''"))
{
    return {n, FormulaDef{QLatin1String(name), text}};
}

// The title text the requesters set on the document.
ObjectDef Title(double width, double y = 46)
{
    // Starts as an ordinary bold text object to get its place and font, then becomes a special
    // field whose content is the report's title. The empty text given here is therefore not what
    // prints.
    ObjectDef o = Text(QStringLiteral("Title"), QString(), 0, y, width, 11, Qt::AlignHCenter, true);
    o.kind = ObjectDef::Special;
    o.source = QStringLiteral("ReportTitle");
    return o;
}

// Column captions share 8 point bold, the size of the figures below them. Callers pass the same x
// and width as the column, so a moved column takes its caption along.
ObjectDef Heading(const QString &name, const QString &text, double x, double y, double width,
                  Qt::Alignment align = Qt::AlignLeft)
{
    return Text(name, text, x, y, width, 8, align, true);
}

// Works on its own copy and returns it, so it can wrap an object while a section is being listed.
// The height of 12 equals that of the detail sections, so a line of this kind fills its section
// exactly.
ObjectDef Small(ObjectDef o)
{
    o.fontSize = 8;
    o.height = 12;
    return o;
}

// The order matters: Small sets font and height, Amount then makes it a figure, and separators and
// right alignment are set last so they hold whatever Amount chose. Total lines mostly pass false
// for blankZero, since a total of zero is a result worth printing, while a zero in a debit or
// credit column is only noise.
ObjectDef Money(ObjectDef o, bool blankZero = true)
{
    o = Amount(Small(o), blankZero);
    o.thousands = true;
    o.align = Qt::AlignRight;
    return o;
}

// A table with a name and nothing else: query and connection stay empty because a Bind function
// supplies the rows. The name still matters, as formulas and fields refer to columns through it,
// for example {Trial.Debit}. Tables that read for themselves, as in Form_List_Document, fill in
// the query and the connection instead.
TableDef Bound(const QString &name)
{
    return {name, QString(), QString(), QString(), QString()};
}

// Appends to a copy, so the shared company block can be extended with a report's own headings
// inside one section definition.
QVector<ObjectDef> With(QVector<ObjectDef> a, const QVector<ObjectDef> &b)
{
    a += b;
    return a;
}

const double W = Page_Width;

} // namespace

// ------------------------------------------------------------ documents

ReportDef Date_Wise_Trial_Balance_Document()
{
    ReportDef d;
    d.name = QStringLiteral("DateWiseTrialBal");
    d.tables = {Bound(QStringLiteral("Trial"))};
    // A template for showing a signed balance with its side; arg puts the operand in at each %1.
    // Debit is positive: 1500 shows as the figure with Dr, -200 as 200 with Cr because the sign is
    // turned first, and 0 shows nothing. The operand is repeated several times, so it should be a
    // short reference or a single Sum.
    const QString drcr = QStringLiteral("(if %1 = 0 then '' else if %1 > 0 then ToText(%1) & ' Dr' else ToText(-%1) & ' Cr')");
    // Closing is opening plus debit less credit: an opening of 1000, debits of 200 and credits of
    // 1500 give -300, printed as 300 Cr. The IsNull guards turn a missing figure into 0 first, so
    // an account without movement still closes at its opening balance. Numbers 1 to 3 are set by
    // Bind_Date_Wise_Trial_Balance; the wide default dates at 6 and 7 stand until a period is set
    // over them.
    d.formulas = Numbered(7,
                          {At(1, "Marker"), At(2, "CompanyName"), At(3, "CompanyAddress"), At(6, "FromDate", QStringLiteral("Date(1900,1,1)")),
                           At(7, "ToDate", QStringLiteral("Date(9999,12,31)"))},
                          {Empty("CompanyPhone"),
                           {QStringLiteral("Period"), QStringLiteral("'From ' & ToText({@FromDate}) & ' To ' & ToText({@ToDate})")},
                           {QStringLiteral("Opening"), QStringLiteral("if IsNull({Trial.balance}) then 0 else {Trial.balance}")},
                           {QStringLiteral("Debit"), QStringLiteral("if IsNull({Trial.Debit}) then 0 else {Trial.Debit}")},
                           {QStringLiteral("Credit"), QStringLiteral("if IsNull({Trial.Credit}) then 0 else {Trial.Credit}")},
                           {QStringLiteral("Closing"), QStringLiteral("{@Opening} + {@Debit} - {@Credit}")},
                           {QStringLiteral("OpeningText"), drcr.arg(QStringLiteral("{@Opening}"))},
                           {QStringLiteral("ClosingText"), drcr.arg(QStringLiteral("{@Closing}"))},
                           {QStringLiteral("GroupText"), QStringLiteral("if IsNull({Trial.CT_NAME}) then '(No Group)' else {Trial.CT_NAME}")},
                           {QStringLiteral("GroupOpening"), drcr.arg(QStringLiteral("Sum({@Opening}, {Trial.ct_code})"))},
                           {QStringLiteral("GroupDebit"), QStringLiteral("Sum({@Debit}, {Trial.ct_code})")},
                           {QStringLiteral("GroupCredit"), QStringLiteral("Sum({@Credit}, {Trial.ct_code})")},
                           {QStringLiteral("GroupClosing"), drcr.arg(QStringLiteral("Sum({@Closing}, {Trial.ct_code})"))},
                           {QStringLiteral("TotalOpening"), drcr.arg(QStringLiteral("Sum({@Opening})"))},
                           {QStringLiteral("TotalDebit"), QStringLiteral("Sum({@Debit})")},
                           {QStringLiteral("TotalCredit"), QStringLiteral("Sum({@Credit})")},
                           {QStringLiteral("TotalClosing"), drcr.arg(QStringLiteral("Sum({@Closing})"))},
                           {QStringLiteral("TitleText"), QStringLiteral("'DATEWISE TRIAL BALANCE'")}});
    // The group sums above name the same field, {Trial.ct_code}. Grouping by another field means
    // changing the second argument of those sums too, or the group footers would total by
    // something other than the group shown.
    d.groups = {{QStringLiteral("GroupCategory"), QStringLiteral("{Trial.ct_code}")}};
    // The code column holds the codes of the ledgers the program makes
    // itself, which are their names ("DEPRECIATION A/C"); the closing column
    // a balance in crores with its side, in bold on the totals.
    const double code = 0, name = 80, opening = 222, debit = 300, credit = 374, closing = 448;
    // Widths follow from the column starts, less a gap of 2: code gets 80 - 0 - 2 = 78, name 222 -
    // 80 - 2 = 140, opening 300 - 222 - 2 = 76. The fixed 72 for debit and credit leaves the same
    // gap, as 300 + 72 + 2 = 374. Moving a start adjusts the derived widths, but figure has to be
    // checked by hand.
    const double codeWidth = name - code - 2, nameWidth = opening - name - 2, figure = 72, openingWidth = debit - opening - 2;
    d.sections = {
        Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 0, 90,
                With(Company_Block(W),
                     {Formula(QStringLiteral("TitleText"), 0, 46, W, 11, Qt::AlignHCenter, true),
                      Formula(QStringLiteral("Period"), 0, 60, W, 8, Qt::AlignHCenter),
                      Heading(QStringLiteral("HeadCode"), QStringLiteral("Code"), code, 76, codeWidth),
                      Heading(QStringLiteral("HeadName"), QStringLiteral("Account"), name, 76, nameWidth),
                      Heading(QStringLiteral("HeadOpening"), QStringLiteral("Opening"), opening, 76, openingWidth, Qt::AlignRight),
                      Heading(QStringLiteral("HeadDebit"), QStringLiteral("Debit"), debit, 76, figure, Qt::AlignRight),
                      Heading(QStringLiteral("HeadCredit"), QStringLiteral("Credit"), credit, 76, figure, Qt::AlignRight),
                      Heading(QStringLiteral("HeadClosing"), QStringLiteral("Closing"), closing, 76, W - closing, Qt::AlignRight)})),
        Section(QStringLiteral("GroupHeaderSection1"), SectionKind::GroupHeader, 1, 15,
                {Formula(QStringLiteral("GroupText"), 0, 2, 300, 9, Qt::AlignLeft, true)}),
        Section(QStringLiteral("Section3"), SectionKind::Detail, 0, 12,
                {Small(Field(QStringLiteral("AcCode"), QStringLiteral("Trial.ac_code"), code, 0, codeWidth)),
                 Small(Field(QStringLiteral("AcName"), QStringLiteral("Trial.ac_name"), name, 0, nameWidth)),
                 Small(Formula(QStringLiteral("OpeningText"), opening, 0, openingWidth, 8, Qt::AlignRight)),
                 Money(Formula(QStringLiteral("Debit"), debit, 0, figure)), Money(Formula(QStringLiteral("Credit"), credit, 0, figure)),
                 Small(Formula(QStringLiteral("ClosingText"), closing, 0, W - closing, 8, Qt::AlignRight))}),
        Section(QStringLiteral("GroupFooterSection1"), SectionKind::GroupFooter, 1, 16,
                {Heading(QStringLiteral("GroupTotalCaption"), QStringLiteral("Group Total"), name, 2, nameWidth),
                 Small(Formula(QStringLiteral("GroupOpening"), opening, 2, openingWidth, 8, Qt::AlignRight, true)),
                 Money(Formula(QStringLiteral("GroupDebit"), debit, 2, figure, 8, Qt::AlignRight, true), false),
                 Money(Formula(QStringLiteral("GroupCredit"), credit, 2, figure, 8, Qt::AlignRight, true), false),
                 Small(Formula(QStringLiteral("GroupClosing"), closing, 2, W - closing, 8, Qt::AlignRight, true))}),
        Section(QStringLiteral("ReportFooterSection1"), SectionKind::ReportFooter, 0, 28,
                {Text(QStringLiteral("RuleTotal"), Rule(), 0, 2, W, 8),
                 Heading(QStringLiteral("TotalCaption"), QStringLiteral("Grand Total"), name, 14, nameWidth),
                 Small(Formula(QStringLiteral("TotalOpening"), opening, 14, openingWidth, 8, Qt::AlignRight, true)),
                 Money(Formula(QStringLiteral("TotalDebit"), debit, 14, figure, 8, Qt::AlignRight, true), false),
                 Money(Formula(QStringLiteral("TotalCredit"), credit, 14, figure, 8, Qt::AlignRight, true), false),
                 Small(Formula(QStringLiteral("TotalClosing"), closing, 14, W - closing, 8, Qt::AlignRight, true))}),
        Page_Footer(W)};
    return d;
}

// Prints liabilities and assets side by side from single rows that carry both halves. There are no
// report groups: the group headings and group totals are already rows made by
// Groupwise_Sheet_Rows. The grand totals add the LTotal and RTotal columns, filled on group total
// lines alone, so the account amounts are not counted a second time.
ReportDef Groupwise_Balance_Document()
{
    ReportDef d;
    d.name = QStringLiteral("GroupwiseBal");
    d.tables = {Bound(QStringLiteral("Sheet"))};
    // The binding sets numbers 1, 2, 3 and 8, so the list needs eight entries and 4 to 7 stay
    // placeholders. PanLine drops its caption together with the value when the number is blank.
    d.formulas = Numbered(8, {At(1, "CompanyName"), At(2, "CompanyAddress"), At(3, "CompanyPan"), At(8, "YearText")},
                          {{QStringLiteral("PanLine"), QStringLiteral("if Trim({@CompanyPan}) = '' then '' else 'PAN : ' & {@CompanyPan}")},
                           {QStringLiteral("LeftTotal"), QStringLiteral("Sum({Sheet.LTotal})")},
                           {QStringLiteral("RightTotal"), QStringLiteral("Sum({Sheet.RTotal})")}});
    const double half = W / 2, text = 180, amount = 62;
    // Lays out one half of a line. The prefix makes both object and column names, so L reads
    // Sheet.LText, Sheet.LAmount and Sheet.LTotal, which must match the field names
    // Groupwise_Sheet_Rows gives. Text takes 150, amount 58 and total 62, so the total starts 208
    // from the side's left edge; the footer uses 208 for the left and half + 2 + 208 = half + 210
    // for the right.
    auto side = [&](const QString &prefix, double x) {
        return QVector<ObjectDef>{Small(Field(prefix + QStringLiteral("Text"), QStringLiteral("Sheet.") + prefix + QStringLiteral("Text"), x, 0, 150)),
                                  Money(Field(prefix + QStringLiteral("Amount"), QStringLiteral("Sheet.") + prefix + QStringLiteral("Amount"), x + 150, 0, 58)),
                                  Money(Field(prefix + QStringLiteral("Total"), QStringLiteral("Sheet.") + prefix + QStringLiteral("Total"), x + 208, 0, amount))};
    };
    Q_UNUSED(text);
    d.sections = {
        Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 0, 96,
                {Formula(QStringLiteral("CompanyName"), 0, 0, W, 14, Qt::AlignHCenter, true),
                 Formula(QStringLiteral("CompanyAddress"), 0, 19, W, 9, Qt::AlignHCenter),
                 Formula(QStringLiteral("PanLine"), 0, 31, W, 9, Qt::AlignHCenter),
                 Text(QStringLiteral("TitleText"), QStringLiteral("BALANCE SHEET (GROUPWISE)"), 0, 46, W, 11, Qt::AlignHCenter, true),
                 Formula(QStringLiteral("YearText"), 0, 60, W, 8, Qt::AlignHCenter),
                 Heading(QStringLiteral("HeadLiabilities"), QStringLiteral("Liabilities"), 0, 80, half - 4),
                 Heading(QStringLiteral("HeadAssets"), QStringLiteral("Assets"), half + 2, 80, half - 2),
                 Text(QStringLiteral("RuleHead"), Rule(), 0, 90, W, 6)}),
        Section(QStringLiteral("Section3"), SectionKind::Detail, 0, 12, With(side(QStringLiteral("L"), 0), side(QStringLiteral("R"), half + 2))),
        Section(QStringLiteral("ReportFooterSection1"), SectionKind::ReportFooter, 0, 28,
                {Text(QStringLiteral("RuleTotal"), Rule(), 0, 2, W, 8),
                 Heading(QStringLiteral("LeftCaption"), QStringLiteral("Total"), 0, 14, 150),
                 Money(Formula(QStringLiteral("LeftTotal"), 208, 14, amount, 8, Qt::AlignRight, true), false),
                 Heading(QStringLiteral("RightCaption"), QStringLiteral("Total"), half + 2, 14, 150),
                 Money(Formula(QStringLiteral("RightTotal"), half + 210, 14, amount, 8, Qt::AlignRight, true), false)}),
        Page_Footer(W)};
    return d;
}

// Sets what a party's open bills come to against its ledger balance. Difference is outstanding
// less balance: 5000 against 4500 gives 500, and 4500 against 5000 gives -500. Missing figures
// count as 0, so a party found on one side alone shows its whole figure as the difference. The
// detail line leaves a zero difference blank, so parties that agree stand out by the empty column.
ReportDef Outstanding_Balance_Document()
{
    ReportDef d;
    d.name = QStringLiteral("OutStanLedClBal");
    d.tables = {Bound(QStringLiteral("Command"))};
    d.formulas = Numbered(3, {At(1, "CompanyName"), At(2, "CompanyAddress"), At(3, "CompanyPhone")},
                          {{QStringLiteral("BranchStr"), QStringLiteral("''")},
                           {QStringLiteral("Outstanding"), QStringLiteral("if IsNull({Command.OUTSTANDBAL}) then 0 else {Command.OUTSTANDBAL}")},
                           {QStringLiteral("Balance"), QStringLiteral("if IsNull({Command.CL_BAL}) then 0 else {Command.CL_BAL}")},
                           {QStringLiteral("Difference"), QStringLiteral("{@Outstanding} - {@Balance}")},
                           {QStringLiteral("TotalOutstanding"), QStringLiteral("Sum({@Outstanding})")},
                           {QStringLiteral("TotalBalance"), QStringLiteral("Sum({@Balance})")},
                           {QStringLiteral("TotalDifference"), QStringLiteral("Sum({@Difference})")}});
    const double code = 0, name = 60, outstanding = 300, balance = 380, difference = 460;
    d.sections = {
        Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 0, 90,
                With(Company_Block(W),
                     {Title(W), Heading(QStringLiteral("HeadCode"), QStringLiteral("Code"), code, 76, 58),
                      Heading(QStringLiteral("HeadName"), QStringLiteral("Party"), name, 76, 236),
                      Heading(QStringLiteral("HeadOutstanding"), QStringLiteral("Bill Outstanding"), outstanding, 76, 76, Qt::AlignRight),
                      Heading(QStringLiteral("HeadBalance"), QStringLiteral("Closing Bal."), balance, 76, 76, Qt::AlignRight),
                      Heading(QStringLiteral("HeadDifference"), QStringLiteral("Difference"), difference, 76, W - difference, Qt::AlignRight)})),
        Section(QStringLiteral("Section3"), SectionKind::Detail, 0, 12,
                {Small(Field(QStringLiteral("AcCode"), QStringLiteral("Command.AC_CODE"), code, 0, 58)),
                 Small(Field(QStringLiteral("AcName"), QStringLiteral("Command.AC_NAME"), name, 0, 236)),
                 Money(Formula(QStringLiteral("Outstanding"), outstanding, 0, 76), false),
                 Money(Formula(QStringLiteral("Balance"), balance, 0, 76), false),
                 Money(Formula(QStringLiteral("Difference"), difference, 0, W - difference))}),
        Section(QStringLiteral("ReportFooterSection1"), SectionKind::ReportFooter, 0, 28,
                {Text(QStringLiteral("RuleTotal"), Rule(), 0, 2, W, 8), Heading(QStringLiteral("TotalCaption"), QStringLiteral("Total"), name, 14, 236),
                 Money(Formula(QStringLiteral("TotalOutstanding"), outstanding, 14, 76, 8, Qt::AlignRight, true), false),
                 Money(Formula(QStringLiteral("TotalBalance"), balance, 14, 76, 8, Qt::AlignRight, true), false),
                 Money(Formula(QStringLiteral("TotalDifference"), difference, 14, W - difference, 8, Qt::AlignRight, true), false)}),
        Page_Footer(W)};
    return d;
}

namespace {

// The columns of an audit line.
struct Audit_Columns {
    // Shared by the audit register, its summary and the summary's account list, so that the three
    // line up. The summary has a single figure and puts it in the credit column, at the right
    // edge. A changed start here moves all of them, while the widths are written out in each
    // document.
    double date = 0, type = 50, number = 78, text = 132, account = 290, debit = 408, credit = 474;
};

// Both audit documents take these formulas. LedgerCode and LedgerName are not columns of the
// scratch ledger; Audit_Rows_Sql adds them by its join, so rows from another query would need them
// too. The ledger totals sum by {ledger.party}, the field of the first group in both documents.
QVector<FormulaDef> Audit_Own()
{
    return {{QStringLiteral("LedgerText"), QStringLiteral("'[' & {ledger.LedgerCode} & ']  ' & {ledger.LedgerName}")},
            {QStringLiteral("AccountText"), QStringLiteral("if IsNull({ledger.agns_name}) then '' else {ledger.agns_name}")},
            {QStringLiteral("LedgerDebit"), QStringLiteral("Sum({ledger.debit}, {ledger.party})")},
            {QStringLiteral("LedgerCredit"), QStringLiteral("Sum({ledger.credit}, {ledger.party})")},
            {QStringLiteral("TotalDebit"), QStringLiteral("Sum({ledger.debit})")},
            {QStringLiteral("TotalCredit"), QStringLiteral("Sum({ledger.credit})")}};
}

} // namespace

// Groups by ledger and, within it, by document. The document's date, type and number print once in
// the second group's header, and its lines follow underneath with the account each was posted to.
// Audit_Rows_Sql sorts by party and autotrno first for this nesting.
ReportDef Audit_Register_Document()
{
    ReportDef d;
    d.name = QStringLiteral("PurAuditReg");
    d.tables = {Bound(QStringLiteral("ledger"))};
    d.formulas = Numbered(3, {At(1, "CompanyName"), At(2, "CompanyAddress"), At(3, "CompanyPhone")}, Audit_Own());
    d.groups = {{QStringLiteral("GroupLedger"), QStringLiteral("{ledger.party}")},
                {QStringLiteral("GroupDocument"), QStringLiteral("{ledger.autotrno}")}};
    const Audit_Columns c;
    d.sections = {
        Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 0, 90,
                With(Company_Block(W),
                     {Title(W), Heading(QStringLiteral("HeadDate"), QStringLiteral("Date"), c.date, 76, 48),
                      Heading(QStringLiteral("HeadType"), QStringLiteral("Type"), c.type, 76, 26),
                      Heading(QStringLiteral("HeadNumber"), QStringLiteral("No."), c.number, 76, 52),
                      Heading(QStringLiteral("HeadText"), QStringLiteral("Particulars"), c.text, 76, 156),
                      Heading(QStringLiteral("HeadAccount"), QStringLiteral("Posted To"), c.account, 76, 116),
                      Heading(QStringLiteral("HeadDebit"), QStringLiteral("Debit"), c.debit, 76, 64, Qt::AlignRight),
                      Heading(QStringLiteral("HeadCredit"), QStringLiteral("Credit"), c.credit, 76, W - c.credit, Qt::AlignRight)})),
        Section(QStringLiteral("GroupHeaderSection1"), SectionKind::GroupHeader, 1, 16,
                {Formula(QStringLiteral("LedgerText"), 0, 2, 380, 9, Qt::AlignLeft, true)}),
        Section(QStringLiteral("GroupHeaderSection2"), SectionKind::GroupHeader, 2, 12,
                {Small(Field(QStringLiteral("DocDate"), QStringLiteral("ledger.fd_date"), c.date, 0, 48)),
                 Small(Field(QStringLiteral("DocType"), QStringLiteral("ledger.typetra"), c.type, 0, 26)),
                 Small(Field(QStringLiteral("DocNumber"), QStringLiteral("ledger.trno"), c.number, 0, 52))}),
        Section(QStringLiteral("Section3"), SectionKind::Detail, 0, 12,
                {Small(Field(QStringLiteral("LineText"), QStringLiteral("ledger.fd_desc"), c.text, 0, 156)),
                 Small(Formula(QStringLiteral("AccountText"), c.account, 0, 116, 8)),
                 Money(Field(QStringLiteral("Debit"), QStringLiteral("ledger.debit"), c.debit, 0, 64)),
                 Money(Field(QStringLiteral("Credit"), QStringLiteral("ledger.credit"), c.credit, 0, W - c.credit))}),
        Section(QStringLiteral("GroupFooterSection1"), SectionKind::GroupFooter, 1, 18,
                {Heading(QStringLiteral("LedgerCaption"), QStringLiteral("Ledger Total"), c.text, 3, 156),
                 Money(Formula(QStringLiteral("LedgerDebit"), c.debit, 3, 64, 8, Qt::AlignRight, true), false),
                 Money(Formula(QStringLiteral("LedgerCredit"), c.credit, 3, W - c.credit, 8, Qt::AlignRight, true), false)}),
        Section(QStringLiteral("ReportFooterSection1"), SectionKind::ReportFooter, 0, 28,
                {Text(QStringLiteral("RuleTotal"), Rule(), 0, 2, W, 8),
                 Heading(QStringLiteral("TotalCaption"), QStringLiteral("Grand Total"), c.text, 14, 156),
                 Money(Formula(QStringLiteral("TotalDebit"), c.debit, 14, 64, 8, Qt::AlignRight, true), false),
                 Money(Formula(QStringLiteral("TotalCredit"), c.credit, 14, W - c.credit, 8, Qt::AlignRight, true), false)}),
        Page_Footer(W)};
    return d;
}

ReportDef Audit_Summary_Document()
{
    ReportDef d;
    d.name = QStringLiteral("PurAuditRegSum");
    d.tables = {Bound(QStringLiteral("ledger"))};
    // All the summary's totals run through Amount at number 4, then Figure, which turns null into
    // 0. Setting another column at number 4 therefore changes the document, ledger and grand
    // totals together. The account list below has an Amount formula of its own, which has to be
    // set separately to stay in step.
    d.formulas = Numbered(4, {At(1, "CompanyName"), At(2, "CompanyAddress"), At(3, "CompanyPhone"), At(4, "Amount", QStringLiteral("{ledger.DEBIT}"))},
                          Audit_Own()
                              + QVector<FormulaDef>{
                                  {QStringLiteral("Figure"), QStringLiteral("if IsNull({@Amount}) then 0 else {@Amount}")},
                                  {QStringLiteral("DocumentAmount"), QStringLiteral("Sum({@Figure}, {ledger.autotrno})")},
                                  {QStringLiteral("LedgerAmount"), QStringLiteral("Sum({@Figure}, {ledger.party})")},
                                  {QStringLiteral("TotalAmount"), QStringLiteral("Sum({@Figure})")},
                              });
    // DocumentAmount and LedgerAmount sum over these same two fields. The order fixes the levels:
    // group 1 is the ledger and group 2 the document, as the section definitions number them.
    d.groups = {{QStringLiteral("GroupLedger"), QStringLiteral("{ledger.party}")},
                {QStringLiteral("GroupDocument"), QStringLiteral("{ledger.autotrno}")}};
    const Audit_Columns c;
    SectionDef detail = Section(QStringLiteral("Section3"), SectionKind::Detail, 0, 12, {});
    // The ledger lines themselves don't print, but the section stays because its rows feed the
    // sums. A document with three lines of 100, 50 and 25 appears as a single footer line of 175.
    detail.suppress = true;
    d.sections = {
        Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 0, 90,
                With(Company_Block(W),
                     {Title(W), Heading(QStringLiteral("HeadDate"), QStringLiteral("Date"), c.date, 76, 48),
                      Heading(QStringLiteral("HeadType"), QStringLiteral("Type"), c.type, 76, 26),
                      Heading(QStringLiteral("HeadNumber"), QStringLiteral("No."), c.number, 76, 50),
                      Heading(QStringLiteral("HeadText"), QStringLiteral("Party"), c.text, 76, 270),
                      Heading(QStringLiteral("HeadAmount"), QStringLiteral("Amount"), c.credit, 76, W - c.credit, Qt::AlignRight)})),
        Section(QStringLiteral("GroupHeaderSection1"), SectionKind::GroupHeader, 1, 16,
                {Formula(QStringLiteral("LedgerText"), 0, 2, 380, 9, Qt::AlignLeft, true)}),
        detail,
        // One line a document: its first line is its party's.
        Section(QStringLiteral("GroupFooterSection2"), SectionKind::GroupFooter, 2, 12,
                {Small(Field(QStringLiteral("DocDate"), QStringLiteral("ledger.fd_date"), c.date, 0, 48)),
                 Small(Field(QStringLiteral("DocType"), QStringLiteral("ledger.typetra"), c.type, 0, 26)),
                 Small(Field(QStringLiteral("DocNumber"), QStringLiteral("ledger.trno"), c.number, 0, 50)),
                 Small(Field(QStringLiteral("DocParty"), QStringLiteral("ledger.PartyText"), c.text, 0, 270)),
                 Money(Formula(QStringLiteral("DocumentAmount"), c.credit, 0, W - c.credit), false)}),
        Section(QStringLiteral("GroupFooterSection1"), SectionKind::GroupFooter, 1, 18,
                {Heading(QStringLiteral("LedgerCaption"), QStringLiteral("Ledger Total"), c.text, 3, 200),
                 Money(Formula(QStringLiteral("LedgerAmount"), c.credit, 3, W - c.credit, 8, Qt::AlignRight, true), false)}),
        Section(QStringLiteral("ReportFooterSection1"), SectionKind::ReportFooter, 0, 40,
                {Text(QStringLiteral("RuleTotal"), Rule(), 0, 2, W, 8),
                 Heading(QStringLiteral("TotalLabel"), QStringLiteral("Total Debit Amount"), c.text, 14, 270),
                 Money(Formula(QStringLiteral("TotalAmount"), c.credit, 14, W - c.credit, 8, Qt::AlignRight, true), false),
                 [] {
                     // Places the account list under the grand total. The source must equal the
                     // name given to the subreport's own definition below, as that name is what
                     // links the two.
                     ObjectDef o;
                     o.kind = ObjectDef::Subreport;
                     o.name = QStringLiteral("AccountSummary");
                     o.source = QStringLiteral("PurAuditSum.rpt");
                     o.y = 30;
                     o.width = W;
                     return o;
                 }()}),
        Page_Footer(W)};

    // Each account the documents posted to, with its total.
    auto sub = std::make_shared<SubreportDef>();
    // A reference into the shared definition, so what follows fills the object that is added to
    // the document at the end.
    ReportDef &s = sub->report;
    s.name = QStringLiteral("PurAuditSum.rpt");
    // Unlike the main table, this one reads for itself, through the connection named here. The
    // workstation key is written into the query when the document is built, not when it is bound.
    // Sorting by code puts the accounts in reading order, and agns_ac as second key keeps two
    // accounts with the same code apart, so each one's rows stay together for the group.
    s.tables = {{QStringLiteral("ledger"),
                 QStringLiteral("select agns_ac, agns_code, agns_name, debit, credit from ledger where WsKey = ") + Lit(Workstation_Key())
                     + QStringLiteral(" order by agns_code, agns_ac"),
                 QStringLiteral("Conn"), QString(), QString()}};
    s.formulas = {{QStringLiteral("Amount"), QStringLiteral("{ledger.DEBIT}")},
                  {QStringLiteral("Figure"), QStringLiteral("if IsNull({@Amount}) then 0 else {@Amount}")},
                  {QStringLiteral("AccountAmount"), QStringLiteral("Sum({@Figure}, {ledger.agns_ac})")}};
    s.groups = {{QStringLiteral("GroupAccount"), QStringLiteral("{ledger.agns_ac}")}};
    SectionDef subDetail = Section(QStringLiteral("Section3"), SectionKind::Detail, 0, 12, {});
    // As in the main document, the rows are there to be summed; the group footer prints one line
    // per account with its code, name and total.
    subDetail.suppress = true;
    s.sections = {Section(QStringLiteral("ReportHeaderSection1"), SectionKind::ReportHeader, 0, 16,
                          {Heading(QStringLiteral("SumCaption"), QStringLiteral("Account Summary"), c.text, 2, 270)}),
                  subDetail,
                  Section(QStringLiteral("GroupFooterSection1"), SectionKind::GroupFooter, 1, 12,
                          {Small(Field(QStringLiteral("SumCode"), QStringLiteral("ledger.agns_code"), c.number, 0, 50)),
                           Small(Field(QStringLiteral("SumName"), QStringLiteral("ledger.agns_name"), c.text, 0, 270)),
                           Money(Formula(QStringLiteral("AccountAmount"), c.credit, 0, W - c.credit))})};
    d.subreports << sub;
    return d;
}

// Lists bills with their net amount, a count and a total. DATE1 and DATE2 start at the widest
// range and are formulas for the heading line; they don't filter rows here. The count is written
// without decimals, so twelve bills read as Bills : 12.
ReportDef Checklist_Bills_Document()
{
    ReportDef d;
    d.name = QStringLiteral("PurSaleCheckList");
    d.tables = {Bound(QStringLiteral("Command"))};
    d.formulas = Numbered(6,
                          {At(1, "CompanyName"), At(2, "CompanyAddress"), At(3, "CompanyPhone"), At(4, "DATE1", QStringLiteral("Date(1900,1,1)")),
                           At(5, "DATE2", QStringLiteral("Date(9999,12,31)")), At(6, "Amount", QStringLiteral("0"))},
                          {{QStringLiteral("Period"), QStringLiteral("'From ' & ToText({@DATE1}) & ' To ' & ToText({@DATE2})")},
                           {QStringLiteral("TotalAmount"), QStringLiteral("Sum({Command.NetAmount})")},
                           {QStringLiteral("BillCount"), QStringLiteral("'Bills : ' & ToText(Count({Command.Autotrno}), 0)")}});
    const double number = 0, date = 70, code = 130, name = 190, amount = 440;
    d.sections = {
        Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 0, 90,
                With(Company_Block(W),
                     {Title(W), Formula(QStringLiteral("Period"), 0, 60, W, 8, Qt::AlignHCenter),
                      Heading(QStringLiteral("HeadNumber"), QStringLiteral("Bill No"), number, 76, 68),
                      Heading(QStringLiteral("HeadDate"), QStringLiteral("Bill Date"), date, 76, 58),
                      Heading(QStringLiteral("HeadCode"), QStringLiteral("Code"), code, 76, 58),
                      Heading(QStringLiteral("HeadName"), QStringLiteral("Party"), name, 76, 248),
                      Heading(QStringLiteral("HeadAmount"), QStringLiteral("Net Amount"), amount, 76, W - amount, Qt::AlignRight)})),
        Section(QStringLiteral("Section3"), SectionKind::Detail, 0, 12,
                {Small(Field(QStringLiteral("BillNo"), QStringLiteral("Command.BillNo"), number, 0, 68)),
                 Small(Field(QStringLiteral("BillDate"), QStringLiteral("Command.BillDate"), date, 0, 58)),
                 Small(Field(QStringLiteral("AcCode"), QStringLiteral("Command.ac_code"), code, 0, 58)),
                 Small(Field(QStringLiteral("AcName"), QStringLiteral("Command.ac_Name"), name, 0, 248)),
                 Money(Field(QStringLiteral("NetAmount"), QStringLiteral("Command.NetAmount"), amount, 0, W - amount), false)}),
        Section(QStringLiteral("ReportFooterSection1"), SectionKind::ReportFooter, 0, 28,
                {Text(QStringLiteral("RuleTotal"), Rule(), 0, 2, W, 8), Formula(QStringLiteral("BillCount"), name, 14, 200, 8, Qt::AlignLeft, true),
                 Money(Formula(QStringLiteral("TotalAmount"), amount, 14, W - amount, 8, Qt::AlignRight, true), false)}),
        Page_Footer(W)};
    return d;
}

// The table carries its own query, so Bind_Form_List sets headings and no rows. The key of this
// workstation goes into the query text as the document is built. Sorting by ID after the date
// keeps bills of the same day in a fixed order. The footer totals the bill amount alone, not the C
// Amount column.
ReportDef Form_List_Document()
{
    ReportDef d;
    d.name = QStringLiteral("RecFormPen");
    d.tables = {{QStringLiteral("ledger"),
                 QStringLiteral("select * from ledger where WsKey = ") + Lit(Workstation_Key()) + QStringLiteral(" order by fd_date, ID"),
                 QStringLiteral("Conn"), QString(), QString()}};
    d.formulas = Numbered(6, {At(1, "CompanyName"), At(2, "CompanyAddress"), At(3, "CompanyPhone"), At(6, "YearText")},
                          {{QStringLiteral("PartyText"), QStringLiteral("'[' & {ledger.Party_Code} & ']  ' & {ledger.Party_Name}")},
                           {QStringLiteral("TotalAmount"), QStringLiteral("Sum({ledger.amount})")}});
    const double date = 0, number = 52, party = 110, amount = 290, t1 = 350, t2 = 420, t3 = 480;
    d.sections = {
        Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 0, 90,
                With(Company_Block(W),
                     {Title(W), Formula(QStringLiteral("YearText"), 0, 60, W, 8, Qt::AlignHCenter),
                      Heading(QStringLiteral("HeadDate"), QStringLiteral("Bill Date"), date, 76, 50),
                      Heading(QStringLiteral("HeadNumber"), QStringLiteral("Bill No"), number, 76, 56),
                      Heading(QStringLiteral("HeadParty"), QStringLiteral("Party"), party, 76, 178),
                      Heading(QStringLiteral("HeadAmount"), QStringLiteral("Amount"), amount, 76, 58, Qt::AlignRight),
                      Heading(QStringLiteral("T1"), QStringLiteral("Form No"), t1, 76, 68),
                      Heading(QStringLiteral("T2"), QStringLiteral("Form Date"), t2, 76, 58),
                      Heading(QStringLiteral("T3"), QStringLiteral("C Amount"), t3, 76, W - t3, Qt::AlignRight)})),
        Section(QStringLiteral("Section3"), SectionKind::Detail, 0, 12,
                {Small(Field(QStringLiteral("BillDate"), QStringLiteral("ledger.fd_date"), date, 0, 50)),
                 Small(Field(QStringLiteral("BillNo"), QStringLiteral("ledger.Trno"), number, 0, 56)),
                 Small(Formula(QStringLiteral("PartyText"), party, 0, 178, 8)),
                 Money(Field(QStringLiteral("Amount"), QStringLiteral("ledger.amount"), amount, 0, 58), false),
                 Small(Field(QStringLiteral("F1"), QStringLiteral("ledger.Form_no"), t1, 0, 68)),
                 Small(Field(QStringLiteral("F2"), QStringLiteral("ledger.form_Dt"), t2, 0, 58)),
                 Money(Field(QStringLiteral("F3"), QStringLiteral("ledger.Bill_Amt"), t3, 0, W - t3))}),
        Section(QStringLiteral("ReportFooterSection1"), SectionKind::ReportFooter, 0, 28,
                {Text(QStringLiteral("RuleTotal"), Rule(), 0, 2, W, 8), Heading(QStringLiteral("TotalCaption"), QStringLiteral("Total"), party, 14, 178),
                 Money(Formula(QStringLiteral("TotalAmount"), amount, 14, 58, 8, Qt::AlignRight, true), false)}),
        Page_Footer(W)};
    return d;
}

// ------------------------------------------------------------- helpers

report::Rows Groupwise_Sheet_Rows(const db::Recordset &finalRepo)
{
    // Amount and total are variants so that a cell can be empty. A heading line has neither, an
    // account line has an amount, and a total line has a total; a plain double would put 0 into
    // the empty cells.
    struct Line {
        QString text;
        QVariant amount, total;
    };
    QVector<Line> sides[2];
    // Walking the rows moves the record position, which the const parameter doesn't allow, so the
    // walk uses a copy.
    db::Recordset rs = finalRepo;
    QString group[2];
    bool open[2] = {false, false};
    double sum[2] = {0, 0};
    // Ends the open group of one side with its total line. When no group is open it adds nothing,
    // so the first group of a side isn't preceded by a stray total, and a side without rows stays
    // empty. Resetting the sum here is what lets the next group start from 0.
    auto close = [&](int s) {
        if (open[s])
            sides[s] << Line{QStringLiteral("   Total"), QVariant(), sum[s]};
        open[s] = false;
        sum[s] = 0;
    };
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        // The exact text Liabilities sends a row to the left; a row with other text, or none, goes
        // to the right.
        const int s = rs.text(QStringLiteral("Narration")) == QLatin1String("Liabilities") ? 0 : 1;
        // The separator character keeps code and name from running together: code 1 with name 2A
        // and code 12 with name A would otherwise give the same key.
        const QString key = rs.text(QStringLiteral("GroupCode")) + QLatin1Char('\x1f') + rs.text(QStringLiteral("GroupName"));
        // A new heading starts when the key differs from the side's last one. Each side keeps its
        // own key, so liabilities and assets may alternate in the input. Within a side, however,
        // the rows of a group have to be adjacent: a group that came back after another would get
        // a second heading and a second total.
        if (!open[s] || key != group[s]) {
            close(s);
            group[s] = key;
            open[s] = true;
            sides[s] << Line{QStringLiteral("[") + rs.text(QStringLiteral("GroupCode")) + QStringLiteral("]  ") + rs.text(QStringLiteral("GroupName")),
                             QVariant(), QVariant()};
        }
        // A liability is a credit balance: shown as a positive figure.
        const double amount = (s == 0 ? -1 : 1) * rs.value(QStringLiteral("Amount")).toDouble();
        // Adds the figure after its sign was turned, so the total agrees with the lines above it.
        // Liabilities of -2500 and -500 show as 2500 and 500 and total 3000; one with a debit
        // balance of 100 shows as -100 and lowers the total.
        sum[s] += amount;
        sides[s] << Line{QStringLiteral("   ") + rs.text(QStringLiteral("Name")), amount, QVariant()};
    }
    // The loop closes a group when the next one begins, so the last group on each side is still
    // open here and would lack its total without these calls.
    close(0);
    close(1);
    report::Rows out;
    // These names are the Sheet columns that Groupwise_Balance_Document reads, and each row below
    // must list its values in this order.
    out.fields = {QStringLiteral("LText"), QStringLiteral("LAmount"), QStringLiteral("LTotal"), QStringLiteral("RText"),
                  QStringLiteral("RAmount"), QStringLiteral("RTotal")};
    // The longer side sets the number of rows and the shorter one is filled with empty cells. With
    // seven lines on the left and four on the right there are seven rows, the last three blank on
    // the right. No input rows give no output rows.
    const int n = std::max(sides[0].size(), sides[1].size());
    for (int i = 0; i < n; ++i) {
        QVector<QVariant> row;
        for (int s = 0; s < 2; ++s) {
            const Line l = i < sides[s].size() ? sides[s][i] : Line{};
            row << l.text << l.amount << l.total;
        }
        out.rows << row;
    }
    return out;
}

// Each year gets a leading space, or a minus sign if negative. For 2023 the text reads "For the
// Year :  2023- 2024", with two spaces after the colon: one from the caption and one from the
// number.
QString Groupwise_Year_Formula(int startYear)
{
    auto number = [](int y) { return (y < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + QString::number(std::abs(y)); };
    return Formula_Text(QStringLiteral("For the Year : ") + number(startYear) + QLatin1Char('-') + number(startYear + 1));
}

// Builds the year as start year, slash and the year code plus one, padded to two digits. 2023 with
// code 23 gives 2023/24, and code 08 gives 09. A code that isn't a number counts as 0 and gives
// 01.
QString Form_List_Year_Formula(int startYear, const QString &yearCode)
{
    return Formula_Text(QStringLiteral("For Accounting (YEAR :- ") + QString::number(startYear) + QLatin1Char('/')
                        + QStringLiteral("%1").arg(yearCode.trimmed().toInt() + 1, 2, 10, QLatin1Char('0')) + QLatin1Char(')'));
}

// The rows text goes into the WHERE clause as it stands, so it is either empty or begins with its
// own " and". Ledger names come by a left join from the year's database, which keeps a row whose
// party has no master record. Pass byIndex as true only when the index exists, because MySQL
// rejects a FORCE INDEX that names a missing one.
QString Audit_Rows_Sql(const QString &owner, const QString &yearDb, const QString &rows, bool byIndex)
{
    // The database name is used as an identifier: blanks around it are cut off, and a backtick
    // inside it is doubled so that it can't end the quoted name early.
    QString y = yearDb.trimmed();
    y = QLatin1Char('`') + y.replace(QLatin1Char('`'), QStringLiteral("``")) + QLatin1Char('`');
    // The server would rather sort the rows than walk them by the index:
    // the read is told to, so that its first rows come at once.
    const QString index = byIndex ? QStringLiteral(" FORCE INDEX (") + schema::Index_Name(QLatin1String(Ledger_Document_Index)) + QStringLiteral(")")
                                  : QString();
    // Each row carries its document's party (PartyText), written by the build.
    return QStringLiteral("select l.*, m.ac_code as LedgerCode, m.ac_name as LedgerName, l.PartyText from ledger l") + index
        + QStringLiteral(" left join ") + y + QStringLiteral(".master m on m.Autotrno = l.party where l.WsKey = ") + Lit(owner) + rows
        // The registers group a ledger's rows by document, their ids as
        // texts compared character by character: sent in that order, the
        // rows are laid out as they come. A document's id is its number
        // written out, whose digits the column's collation orders as their
        // bytes do: the index holds the rows in that order.
        + QStringLiteral(" Order By l.party, l.autotrno, l.Fd_date, l.trno, l.DayOrder, l.ID");
}

// Asked before each read of a ledger that may lack the index, so that Audit_Rows_Sql names it only
// where it is found. Without it the same rows come in the same order, sorted by the server.
bool Audit_Rows_By_Index(db::Connection &conn, const QString &commonDb)
{
    return Has_Scratch_Index(conn, commonDb, QStringLiteral("ledger"), QLatin1String(Ledger_Document_Index));
}

namespace {

// A single slot that lasts as long as the program. Keep_Audit_Rows fills it and Bind_Audit empties
// it, so a reader passes from the build to one binding.
Rows_Read &Kept_Audit_Read()
{
    static Rows_Read read;
    return read;
}

// Where the audit register's first page comes from: the first account its
// rows are filed under (a document's account) and the id of its reach-th
// document of the period in the register's order. None (0) where the
// account has fewer or a document of the period names no account (its rows
// would come first).
struct Audit_Head {
    // Zero stands for no head; Audit_Register_Rows tests for it and then builds the whole ledger
    // before reading.
    qint64 account = 0;
    QString upTo;
};

Audit_Head Find_Audit_Head(db::Connection &conn, const Ledger_Build_Request &request, const Ledger_Build_Options &options, int reach)
{
    QString y = request.yearDb.trimmed();
    y = QLatin1Char('`') + y.replace(QLatin1Char('`'), QStringLiteral("``")) + QLatin1Char('`');
    // The end is the day after the To date, compared with less-than, so a time of day doesn't lose
    // a document. With a To date of 2024-03-31, a bill of 15:30 that day is before 2024-04-01 and
    // counts.
    const QString from = request.from.toString(QStringLiteral("yyyy-MM-dd")), after = request.to.addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
    // Each table of documents the build reads: its account and date.
    QStringList sources;
    // Adds a table's query if the build's options include it. Ids are compared as bytes of text
    // because the register sorts them that way: 10 comes before 9. Comparing them as numbers would
    // pick a different document as the limit, and the first page could miss rows.
    auto add = [&](bool read, const char *table, const char *date) {
        if (read)
            sources << QStringLiteral("SELECT AcAuto, BINARY CAST(Autotrno AS CHAR) AS id FROM %1.%2 WHERE %3 >= '%4' AND %3 < '%5'")
                           .arg(y, QLatin1String(table), QLatin1String(date), from, after);
    };
    add(options.unregisteredPurchases, "PurchaseEntry", "VoucherDate");
    add(options.purchaseBills, "Pur_Mast", "BillDate");
    add(options.saleBills, "Inv_Mast", "BillDate");
    // With no table to read, or a period that is invalid or runs backwards, there is no head to
    // look for.
    if (sources.isEmpty() || !request.from.isValid() || request.to < request.from)
        return {};
    const QString all = sources.join(QStringLiteral(" UNION ALL "));
    // One query answers two questions: the lowest account, and how many documents have none. With
    // no documents in the period the minimum is null, and that too means no head.
    db::Recordset first = conn.execute(QStringLiteral("SELECT MIN(AcAuto), SUM(AcAuto IS NULL) FROM (") + all + QStringLiteral(") d"));
    if (first.isEmpty() || first.value(0).isNull() || first.value(1).toLongLong() > 0)
        return {};
    Audit_Head head;
    head.account = first.value(0).toLongLong();
    const QString id = QString::number(head.account);
    // The account's documents in the register's order, each table through its account.
    QStringList own;
    // Each table gives at most reach documents of the account. That is enough, since the reach-th
    // of them all can't lie beyond the reach-th of its own table. The parentheses make ORDER BY
    // and LIMIT apply to each part instead of to the whole union.
    for (const QString &source : sources)
        own << QStringLiteral("(") + source + QStringLiteral(" AND AcAuto = ") + id + QStringLiteral(" ORDER BY id LIMIT %1)").arg(reach);
    // Skips reach - 1 ids and takes the next one: a reach of 40 skips 39 and returns the fortieth.
    // Reach must be at least 1, or the offset would be negative. The id is turned back from bytes
    // into text for the caller.
    const QVariant upTo = conn.scalar(QStringLiteral("SELECT CONVERT(id USING utf8mb4) FROM (") + own.join(QStringLiteral(" UNION ALL "))
                                      + QStringLiteral(") d ORDER BY id LIMIT %1, 1").arg(reach - 1));
    // No row here means the account has fewer than reach documents, so its rows alone might not
    // fill the first page.
    if (!upTo.isValid() || upTo.isNull())
        return {};
    head.upTo = upTo.toString();
    return head;
}

} // namespace

// Builds the audit ledger and returns a function that reads it. Where the first page can be worked
// out beforehand, a small build for that page is made at once and the whole build is handed to
// Read_While_Built; otherwise the whole build is finished before this returns.
Rows_Read Audit_Register_Rows(db::Connection &conn, const Ledger_Build_Request &request, const Ledger_Build_Options &options, int reach)
{
    const QString owner = request.owner, yearDb = request.yearDb;
    // The returned reader keeps this pointer, while the owner and database names are copied into
    // it. The connection therefore has to live until the reader has been run.
    db::Connection *on = &conn;
    // A head can be found only when rows are filed under the document's own account, no accounts
    // were picked and just the open year is read. Find_Audit_Head looks at no other case, so its
    // lowest account might not be the register's first.
    const Audit_Head head = options.filing == Ledger_Build_Options::Filing::Document_Account && options.accounts.isEmpty()
            && options.databases == Ledger_Build_Options::Databases::Open_Year
        ? Find_Audit_Head(conn, request, options, reach)
        : Audit_Head();
    // The index is looked for after the build and not before, so the answer fits the table that
    // will be read.
    if (head.account == 0) {
        Build_Audit_Ledger(conn, request, options);
        const bool byIndex = Audit_Rows_By_Index(conn, request.commonDb);
        return [on, owner, yearDb, byIndex] { return on->executeStreamed(Audit_Rows_Sql(owner, yearDb, QString(), byIndex)); };
    }
    // A copy of the options narrowed to the first account and its documents up to the limit. The
    // original options stay untouched, because the whole build below needs them as they were asked
    // for.
    Ledger_Build_Options first = options;
    first.accounts = QStringList{QString::number(head.account)};
    first.documentsUpTo = head.upTo;
    Build_Audit_Ledger(conn, request, first);
    // Gets the connection's parameters, not the connection, since this one is taken up with
    // reading the first rows.
    auto whole = std::make_shared<Whole_Ledger_Build>(conn.params(), request, options);
    // The whole build's connection makes its copy afresh, with the index.
    return Read_While_Built(conn, Audit_Rows_Sql(owner, yearDb, QString(), Audit_Rows_By_Index(conn, request.commonDb)), std::move(whole),
                            Audit_Rows_Sql(owner, yearDb, QString(), true));
}

// Replaces a reader kept earlier and not yet used. To have effect, it must be called before the
// audit register is bound.
void Keep_Audit_Rows(Rows_Read read)
{
    Kept_Audit_Read() = std::move(read);
}

// ---------------------------------------------------------------- blocks

namespace {

// Expects day, month and four-digit year. Other text gives an invalid date, whose year is 0, and
// the year headings would then be built from 0.
QDate Year_Start()
{
    return QDate::fromString(Year_Start_Date, QStringLiteral("dd/MM/yyyy"));
}

// Numbers 1 to 3 are Marker, CompanyName and CompanyAddress in the document's list. The rows are
// those filed under this workstation's key, so the trial balance must have been built before. The
// saved data is discarded last, once rows and formulas are in place.
Report *Bind_Date_Wise_Trial_Balance()
{
    Report &rep = Report_Instance(QStringLiteral("DateWiseTrialBal"));
    Table_Logon(rep);
    Bind_Recordset(rep, 1, Common_Conn, Date_Wise_Trial_Balance_Sql(Workstation_Key(), Year_Db_Name));
    rep.setFormulaText(1, Formula_Text(Branch_Str));
    rep.setFormulaText(2, Formula_Text(Company_Name));
    rep.setFormulaText(3, Formula_Text(Company_Address));
    rep.DiscardSavedData();
    return &rep;
}

// Sets no rows here, but fits the columns to the reach of the figures in this workstation's
// ledger. The ledger must be built first, or the widths would be fitted to the rows of an earlier
// run.
Report *Bind_Negative_Register()
{
    Report &rep = Report_Instance(QStringLiteral("LedgerNeg"));
    Table_Logon(rep);
    rep.DiscardSavedData();
    Fit_Ledger_Columns(rep, Read_Ledger_Reach(Common_Conn, Workstation_Key()));
    return &rep;
}

Report *Bind_Outstanding_Balance()
{
    Report &rep = Report_Instance(QStringLiteral("OutStanLedClBal"));
    Table_Logon(rep);
    // What is held out is read from the same year connection that runs the query, immediately
    // before the query is made.
    Bind_Recordset(rep, 1, Year_Conn, Outstanding_Sql(Held_Out::Read(Year_Conn)));
    // The parties this workstation marked are the ones listed.
    rep.setFormulaText(QStringLiteral("BranchStr"), Formula_Text(Branch_Str));
    Company_Heading(rep);
    rep.DiscardSavedData();
    return &rep;
}

Report *Bind_Groupwise_Balance()
{
    Report &rep = Report_Instance(QStringLiteral("GroupwiseBal"));
    Table_Logon(rep);
    // The rows are rearranged in memory into two sides, so the report gets finished rows instead
    // of a recordset. Formula 8 below is YearText in the document's numbering.
    rep.SetDataSource(1, Groupwise_Sheet_Rows(Common_Conn.execute(Groupwise_Rows_Sql(Workstation_Key()))));
    rep.setFormulaText(1, Formula_Text(Company_Name));
    rep.setFormulaText(2, Formula_Text(Company_Address));
    rep.setFormulaText(3, Formula_Text(Company_Pan));
    rep.setFormulaText(8, Groupwise_Year_Formula(Year_Start().year()));
    rep.DiscardSavedData();
    return &rep;
}

// Serves both audit documents, which read the same rows. The exchange empties the slot whichever
// of the two is bound, so a reader left from one run can't turn up in a later one. Only
// PurAuditReg uses it, as a source for a single reading; the summary, or a register bound without
// a kept reader, queries the ledger again.
Report *Bind_Audit(const QString &name)
{
    Report &rep = Report_Instance(name);
    Table_Logon(rep);
    if (const Rows_Read read = std::exchange(Kept_Audit_Read(), nullptr); read && name == QLatin1String("PurAuditReg"))
        rep.SetDataSourceOnce(1, Rows::From_Stream(read()));
    else
        Bind_Recordset(rep, 1, Common_Conn, Audit_Rows_Sql(Workstation_Key(), Year_Db_Name, QString(), Audit_Rows_By_Index(Common_Conn, Common_Db_Name)));
    rep.DiscardSavedData();
    return &rep;
}

Report *Bind_Checklist_Bills()
{
    Report &rep = Report_Instance(QStringLiteral("PurSaleCheckList"));
    Table_Logon(rep);
    Company_Heading(rep);
    // Bills are compared with the period by calendar day: one of 15:30 on
    // the To date belongs to it.
    QString sql;
    // Sub mode 5 reads purchase bills and 6 sale bills. For another value the query stays empty,
    // although a table name is chosen here. The condition 1=1 gives the held-out text something to
    // follow. The inner join leaves out a bill whose party has no master record, and Autotrno as
    // second sort key gives bills with equal numbers a fixed order.
    const QString bills = Report_Sub_Mode == 5 ? QStringLiteral("Pur_Mast") : QStringLiteral("Inv_Mast");
    if (Report_Sub_Mode == 5 || Report_Sub_Mode == 6)
        sql = QStringLiteral("Select P.Autotrno,BillNo,Date(BillDate) As BillDate,m.ac_Name,m.Branchstr,m.ac_code,NetAmount From ") + bills
            + QStringLiteral(" P Inner Join Master m On M.Autotrno=p.PartyAuto Where 1=1") + Held_Out::In_Statement(Year_Conn).Not_Held(bills, QStringLiteral("P.Autotrno"))
            + QStringLiteral(" Order by BillNo, P.Autotrno");
    // Without a query the report still gets a source, one with no rows, so it doesn't go on
    // showing the bills of an earlier run.
    if (sql.isEmpty())
        rep.SetDataSource(1, Rows{});
    else
        Bind_Recordset(rep, 1, Year_Conn, sql);
    rep.DiscardSavedData();
    return &rep;
}

Report *Bind_Form_List()
{
    Report &rep = Report_Instance(QStringLiteral("RecFormPen"));
    Table_Logon(rep);
    Company_Heading(rep);
    // Number 6 is YearText. The rows come from the query in the document's own table, so nothing
    // is bound to it here.
    rep.setFormulaText(6, Form_List_Year_Formula(Year_Start().year(), Year_Code));
    rep.DiscardSavedData();
    return &rep;
}

} // namespace

// The name is the only link between a document, its binding and the Report_Instance call inside
// that binding, so a renamed report must change in all three. The negative register's layout comes
// from Negative_Register_Document, declared with the other registers, but is tied to its binding
// here.
void Register_Register_Reports()
{
    Register_Report_Document(QStringLiteral("DateWiseTrialBal"), Date_Wise_Trial_Balance_Document);
    Register_Report_Document(QStringLiteral("LedgerNeg"), Negative_Register_Document);
    Register_Report_Document(QStringLiteral("GroupwiseBal"), Groupwise_Balance_Document);
    Register_Report_Document(QStringLiteral("OutStanLedClBal"), Outstanding_Balance_Document);
    Register_Report_Document(QStringLiteral("PurAuditReg"), Audit_Register_Document);
    Register_Report_Document(QStringLiteral("PurAuditRegSum"), Audit_Summary_Document);
    Register_Report_Document(QStringLiteral("PurSaleCheckList"), Checklist_Bills_Document);
    Register_Report_Document(QStringLiteral("RecFormPen"), Form_List_Document);
    Register_Binding_Block(QStringLiteral("DateWiseTrialBal"), Bind_Date_Wise_Trial_Balance);
    Register_Binding_Block(QStringLiteral("LedgerNeg"), Bind_Negative_Register);
    Register_Binding_Block(QStringLiteral("OutStanLedClBal"), Bind_Outstanding_Balance);
    Register_Binding_Block(QStringLiteral("GroupwiseBal"), Bind_Groupwise_Balance);
    // Bind_Audit needs to know which document it serves, while a binding block takes no arguments,
    // so each of the two names gets a small function that passes it on.
    Register_Binding_Block(QStringLiteral("PurAuditReg"), [] { return Bind_Audit(QStringLiteral("PurAuditReg")); });
    Register_Binding_Block(QStringLiteral("PurAuditRegSum"), [] { return Bind_Audit(QStringLiteral("PurAuditRegSum")); });
    Register_Binding_Block(QStringLiteral("PurSaleCheckList"), Bind_Checklist_Bills);
    Register_Binding_Block(QStringLiteral("RecFormPen"), Bind_Form_List);
}

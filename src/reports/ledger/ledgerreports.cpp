/*
 * Lays out the ledger-family documents as data, builds and reads the temporary ledger that feeds
 * them, and binds both when a viewer mode is opened. Register_Ledger_Reports ties a document name
 * to the function that lays it out, and a mode to the function that fills its numbered formulas
 * and attaches rows. General_Ledger_Rows may build just the first accounts on the caller's
 * connection while Whole_Ledger_Build builds everything on a thread of its own; the read it
 * returns passes through Keep_General_Ledger_Rows to Bind_Kept_Read, which takes it once. Column
 * widths follow from a Ledger_Reach, so the reach has to be known before the first row is laid
 * out.
 */
#include "reports/ledger/ledgerreports.h"

#include "core/scratch.h"
#include "core/session.h"
#include "core/sqlhelpers.h"
#include "platform/datepicker.h"
#include "platform/decimalround.h"
#include "viewer/catalogue.h"
#include "viewer/instances.h"
#include "reports/ledger/ledgerbuild.h"
#include "viewer/request.h"
#include "schema/tables.h"

#include <QApplication>
#include <QCheckBox>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <future>
#include <thread>
#include <utility>

using namespace report;

// The left join keeps a voucher line whose code finds no master row; its ac_code and ac_name are
// then null. "where 1=1" gives the text of Not_Held something to follow, so that text has to be
// empty or bring its own "and". No period is asked for here: Journal_Document's selection filters
// the dates through formulas 9 and 10.
QString Journal_Sql(const Held_Out &held)
{
    // The register sorts the lines by date and voucher, keeping the order
    // they come in: a voucher's lines in the order it stored them.
    return QStringLiteral("select Mast_trm.amount,Mast_trm.tr_no,Mast_trm.tr_des,Mast_trm.autotrno,Mast_trm.tr_date,Mast_trm.typetra,"
                          "Mast_trm.mtr_no,Mast_trm.crdb,m.ac_code,m.ac_name from Mast_trm left join master as m on m.autotrno=Mast_trm.code "
                          "where 1=1")
        + held.Not_Held(QStringLiteral("mast_tra"), QStringLiteral("Mast_trm.autotrno")) + QStringLiteral(" order by Mast_trm.id");
}

namespace {

// A4 portrait less the engine's margins.
constexpr double Width = 539;
// One long string serves rules of different lengths, the whole page or from the debit column to
// the right edge; the object's width tells them apart. With 200 characters, each need be only
// about 2.7 points wide to span the 539 of the page.
const QString Rule = QString(200, QChar(0x2500));

// Supplies the defaults the layouts below lean on: 8 points, left aligned, not bold. y counts from
// the top of the section that holds the object, so a caption at 72 and a rule at 84 both lie
// inside a page header 88 high.
ObjectDef Object(ObjectDef::Kind kind, const QString &name, const QString &source, double x, double y, double width,
                 int fontSize = 8, Qt::Alignment align = Qt::AlignLeft, bool bold = false)
{
    return Place_Object(kind, name, source, x, y, width, fontSize, align, bold);
}

// The source of a text object is the very text it prints, so it needs no formula and no quotes.
ObjectDef Text(const QString &name, const QString &text, double x, double y, double width, int size = 8,
               Qt::Alignment align = Qt::AlignLeft, bool bold = false)
{
    return Object(ObjectDef::Text, name, text, x, y, width, size, align, bold);
}

// The field is written as table and column without braces, "Ledger.trno", while the formula texts
// write the same column as {Ledger.trno}.
ObjectDef Field(const QString &name, const QString &field, double x, double y, double width, Qt::Alignment align = Qt::AlignLeft)
{
    return Object(ObjectDef::Field, name, field, x, y, width, 8, align);
}

// The name serves as the source too, so the object is called after the formula it prints. Where
// the two must differ, as with the object Balance that prints RunningText, the layouts call Object
// directly.
ObjectDef Formula(const QString &name, double x, double y, double width, int size = 8, Qt::Alignment align = Qt::AlignLeft,
                  bool bold = false)
{
    return Object(ObjectDef::Formula, name, name, x, y, width, size, align, bold);
}

// Money as the books print it: two decimals, grouped by three, blank for none.
ObjectDef Money(ObjectDef o, bool blankZero = true)
{
    o.decimals = 2;
    o.thousands = true;
    // With true a zero prints as nothing, which leaves the unused side of an entry blank. Callers
    // that pass false, such as the account totals of the general ledger, want the zero seen.
    o.blankZero = blankZero;
    // Figures stand on the right whatever alignment the object was made with, so a caller can
    // leave the alignment out.
    o.align = Qt::AlignRight;
    return o;
}

// group counts from 1 for the outermost group; page, detail and report sections pass 0. suppressIf
// is a formula that hides the section where it holds, and left empty it sets no condition.
SectionDef Section(const QString &name, SectionKind kind, int group, double height, QVector<ObjectDef> objects,
                   const QString &suppressIf = QString())
{
    SectionDef s = Make_Section(name, kind, group, height, std::move(objects));
    s.suppressIf = suppressIf;
    return s;
}

// The formulas a requester addresses by number, then the document's own.
// Numbered ones not used by a document stay empty texts.
QVector<FormulaDef> Numbered(int count, const QMap<int, FormulaDef> &used, const QVector<FormulaDef> &own)
{
    QVector<FormulaDef> out;
    // The place in the list is the formula's number, so gaps have to be filled. The journal uses 1
    // to 4, 9 and 10 of ten: 5 to 8 become Field5 to Field8, and setFormulaText(9) still lands on
    // FromDate. An entry of used numbered above count would be left out.
    for (int n = 1; n <= count; ++n)
        out << used.value(n, FormulaDef{QStringLiteral("Field%1").arg(n), QStringLiteral("''")});
    // The document's own formulas follow the numbered ones, so adding or removing one of them
    // moves no number that a binding function relies on.
    return out + own;
}

// The documents below all start their numbered formulas from this map, so 1 to 3 mean the same in
// each. They begin as empty texts, and the heading stays blank until a binding fills them.
QMap<int, FormulaDef> Heading_Formulas()
{
    return {{1, {QStringLiteral("CompanyName"), QStringLiteral("''")}},
            {2, {QStringLiteral("CompanyAddress"), QStringLiteral("''")}},
            {3, {QStringLiteral("CompanyPhone"), QStringLiteral("''")}}};
}

// The company's name, address and telephone, the document's title and the
// period at the head of every page.
QVector<ObjectDef> Page_Head(const QString &titleObject, const QString &periodObject)
{
    // The telephone is printed through PhoneLine, not through CompanyPhone itself. PhoneLine comes
    // from Common_Own, so a document using this heading has to include those formulas as well.
    QVector<ObjectDef> o = {Formula(QStringLiteral("CompanyName"), 0, 0, Width, 13, Qt::AlignHCenter, true),
                            Formula(QStringLiteral("CompanyAddress"), 0, 17, Width, 8, Qt::AlignHCenter),
                            Formula(QStringLiteral("PhoneLine"), 0, 28, Width, 8, Qt::AlignHCenter)};
    if (!titleObject.isEmpty()) {
        // A name that starts with '#' asks for the report's own title, the one Bind_Daily_Book
        // sets with setReportTitle, in place of a formula. Only the first character is looked at;
        // any other name has to be a formula of the document.
        ObjectDef title = titleObject.startsWith(QLatin1Char('#'))
            ? Object(ObjectDef::Special, QStringLiteral("Title"), QStringLiteral("ReportTitle"), 0, 42, Width, 11, Qt::AlignHCenter, true)
            : Formula(titleObject, 0, 42, Width, 11, Qt::AlignHCenter, true);
        o << title;
    }
    // An empty name leaves its line out altogether, and the places of the others do not move up:
    // the title stays at 42 and the period at 57.
    if (!periodObject.isEmpty())
        o << Formula(periodObject, 0, 57, Width, 8, Qt::AlignHCenter);
    return o;
}

// PrintedOn and PageText are formulas of Common_Own, which a document with this footer therefore
// needs. The page number's box starts at 539 - 120 = 419 and ends at the right edge.
SectionDef Page_Footer()
{
    return Section(QStringLiteral("PageFooterSection1"), SectionKind::PageFooter, 0, 14,
                   {Formula(QStringLiteral("PrintedOn"), 0, 2, 200, 7),
                    Formula(QStringLiteral("PageText"), Width - 120, 2, 120, 7, Qt::AlignRight)});
}

QVector<FormulaDef> Common_Own()
{
    // PhoneLine drops its 'Phone : ' caption when the number is blank or only spaces, so no bare
    // caption is printed. PageText asks ToText for no decimals and no grouping mark.
    return {{QStringLiteral("PhoneLine"), QStringLiteral("if Trim({@CompanyPhone}) = '' then '' else 'Phone : ' & {@CompanyPhone}")},
            {QStringLiteral("PrintedOn"), QStringLiteral("'Printed on ' & ToText(CurrentDate)")},
            {QStringLiteral("PageText"), QStringLiteral("'Page ' & ToText(PageNumber, 0, '')")}};
}

// The ledgers' own formulas over the table "Ledger" of Ledger_Report_Sql.
QVector<FormulaDef> Ledger_Own()
{
    // arg() replaces every %1 with the same formula. The sign becomes a side and the figure is
    // printed without it: a balance of -150 reads as 150 with ' Cr', and zero counts as ' Dr'.
    const QString drcr = QStringLiteral("(if %1 >= 0 then ToText(%1) & ' Dr' else ToText(-%1) & ' Cr')");
    // Debits count up and credits down. With an opening of 500, a debit of 200 and a credit of
    // 900, Running goes 700 and then -200, and Closing is 500 - 700 = -200, a credit. AccountKey
    // joins the code with Comp_Party so that two accounts of one code stay apart, and MonthKey
    // turns April 2025 into 202504, which keeps the same month of two years apart.
    return Common_Own()
        + QVector<FormulaDef>{
            {QStringLiteral("AccountKey"), QStringLiteral("{Ledger.ac_code} & '|' & {Ledger.Comp_Party}")},
            {QStringLiteral("AccountText"), QStringLiteral("'[' & {Ledger.ac_code} & ']  ' & {Ledger.ac_name}")},
            // A voucher line keeps its voucher's number where no cheque was keyed.
            {QStringLiteral("EntryCheque"), QStringLiteral("if {Ledger.chequeno} = {Ledger.trno} then '' else {Ledger.chequeno}")},
            {QStringLiteral("ContinuedText"), QStringLiteral("{@AccountText} & '  (continued)'")},
            {QStringLiteral("Movement"), QStringLiteral("(if IsNull({Ledger.debit}) then 0 else {Ledger.debit}) - "
                                                        "(if IsNull({Ledger.credit}) then 0 else {Ledger.credit})")},
            {QStringLiteral("MonthKey"), QStringLiteral("Year({Ledger.fd_date}) * 100 + Month({Ledger.fd_date})")},
            {QStringLiteral("MonthText"), QStringLiteral("ToText({Ledger.fd_date}, 'MMMM yyyy')")},
            {QStringLiteral("Opening"), QStringLiteral("if IsNull({Ledger.balance}) then 0 else {Ledger.balance}")},
            {QStringLiteral("Running"), QStringLiteral("{@Opening} + {#RunBal}")},
            {QStringLiteral("Closing"), QStringLiteral("{@Opening} + Sum({@Movement}, {@AccountKey})")},
            {QStringLiteral("OpeningText"), drcr.arg(QStringLiteral("{@Opening}"))},
            {QStringLiteral("RunningText"), drcr.arg(QStringLiteral("{@Running}"))},
            {QStringLiteral("ClosingText"), drcr.arg(QStringLiteral("{@Closing}"))},
            {QStringLiteral("AccountDebit"), QStringLiteral("Sum({Ledger.debit}, {@AccountKey})")},
            {QStringLiteral("AccountCredit"), QStringLiteral("Sum({Ledger.credit}, {@AccountKey})")},
            {QStringLiteral("MonthDebit"), QStringLiteral("Sum({Ledger.debit}, {@MonthKey})")},
            {QStringLiteral("MonthCredit"), QStringLiteral("Sum({Ledger.credit}, {@MonthKey})")},
            // An account with no balance and no entry is left out. Its one
            // row then has no entry, and an account with entries has no
            // such row: the row at hand tells, without reading the
            // account's rows to their end (which a ledger shown while it is
            // built may not have made yet).
            {QStringLiteral("NoEntries"), QStringLiteral("IsNull({Ledger.ID})")},
            {QStringLiteral("Idle"), QStringLiteral("{@Opening} = 0 and {@NoEntries}")},
        };
}

// Its statement sends each account's rows together, by date: the order of
// every document's groups on it (the account, then its months or days).
TableDef Ledger_Table()
{
    // The workstation's key is written into the statement when the document is made, so the table
    // reads the rows stored under that key and no others.
    TableDef t{QStringLiteral("Ledger"), Ledger_Report_Sql(Workstation_Key()), QStringLiteral("Conn"), QString(), QString()};
    // This holds as long as the statement's order and the groups agree: a change to the order by
    // of Ledger_Rows_Sql, or to the groups of a document on this table, has to be made on both
    // sides.
    t.inGroupOrder = true;
    return t;
}

void Ledger_Groups(ReportDef &d, bool byMonth)
{
    // This assignment replaces whatever groups the document had, so a further group, like the day
    // of the daily book, has to be appended after this call.
    d.groups = {{QStringLiteral("GroupAccount"), QStringLiteral("{@AccountKey}")}};
    if (byMonth)
        d.groups << GroupDef{QStringLiteral("GroupMonth"), QStringLiteral("{@MonthKey}")};
    // The last value ties the running total to group 1, the account, so one account's movement is
    // not carried into the next. The account has to stay the outermost group for that.
    d.runningTotals = {{QStringLiteral("RunBal"), QStringLiteral("{@Movement}"), QStringLiteral("sum"), 1}};
}

// The columns of an account's entries, each as wide as what the ledger
// prints in it at eight points and never narrower than its caption's
// longest word: a date, a voucher type, a voucher's number as long as the
// ledger's longest up to six digits, a cheque's number of six, and the
// figures as far as the ledger's reach says (Read_Ledger_Reach). The debit
// and credit columns are as wide as a line's largest amount; the credit
// column holds an account's total in bold too, while the debit's total
// reaches left into its line's empty particulars. The balance column is as
// wide as the running balance with its side; an opening or closing balance
// in bold reaches left into the empty figure columns of its own line, or,
// where a document prints it beside a day's totals, the column holds it
// (boldBalance). A document that prints no totals (the negative registers)
// sizes its credit column by its lines alone (totals false). The
// particulars take the rest and wrap, running on into
// the cheque's room where an entry has none. Neighbouring columns stand two
// digits apart. A ledger is read as it comes, its first page out before its
// last rows are read: its columns are sized before its rows, from its
// reach. A number wider than its column (one with its series,
// "GST/2025-26/00012") takes its room from the particulars on its line, at
// its size.
struct Columns {
    // Also handed to the document as its textGap, so the columns and the engine's own spacing work
    // from one figure.
    double gap = 0;
    // Left edges, in points. The first columns store no width: it is the next edge less this one
    // less gap, and Entry_Headings and Entry_Line both work it out that way.
    double date = 0, type = 0, number = 0, text = 0, cheque = 0, debit = 0, credit = 0, balance = 0;
    double debitWidth = 0, creditWidth = 0;
    // Where a caption ends that stands left of a balance in bold.
    double beforeBoldBalance = 0;
    // The edges are worked out from both sides. Date, type, number and the start of the
    // particulars run from the left; balance, credit, debit and cheque are set back from the right
    // edge. What is left between text and cheque is the particulars' width.
    explicit Columns(const Ledger_Reach &reach = {}, bool boldBalance = false, bool totals = true)
    {
        // Both measures are taken at 8 points, the size Entry_Headings and Entry_Line print in. A
        // change of size there has to be made here too, or figures and columns no longer agree.
        const auto bold = [](const QString &text) { return Text_Width(text, 8, true); };
        const auto plain = [](const QString &text) { return Text_Width(text, 8, false); };
        // Measured as Money prints it, with two decimals and commas. The sign is dropped because
        // the column or the side tells it.
        const auto amount = [](double v) { return Format_Fixed(std::abs(v), 2, QStringLiteral(",")); };
        gap = plain(QStringLiteral("00"));
        // Both pairs of captions are measured, whichever the document prints, so the books headed
        // Receipt and Payment get the same columns for a given reach as the ledgers headed Debit
        // and Credit.
        const double captions = std::max({bold(QStringLiteral("Debit")), bold(QStringLiteral("Credit")), bold(QStringLiteral("Receipt")),
                                          bold(QStringLiteral("Payment"))});
        debitWidth = std::max(plain(amount(reach.line)), captions);
        creditWidth = totals ? std::max(debitWidth, bold(amount(reach.total))) : debitWidth;
        const QString side = QStringLiteral(" Dr");
        // Worked out even where the balance column itself is sized for plain figures, since
        // beforeBoldBalance needs it for the brought forward line.
        const double boldBalanceWidth = std::max(bold(amount(reach.balance) + side), bold(QStringLiteral("Balance")));
        const double balanceWidth =
            boldBalance ? boldBalanceWidth : std::max(plain(amount(reach.balance) + side), bold(QStringLiteral("Balance")));
        type = date + std::max(plain(QStringLiteral("00/00/0000")), bold(QStringLiteral("Date"))) + gap;
        number = type + std::max(bold(QStringLiteral("Type")), plain(QStringLiteral("BR"))) + gap;
        // The clamp keeps the column at one to six digits: a reach of 0, with no numbers read,
        // still gives one, and a number of nine characters gives six. Longer numbers are left to
        // Whole_Number in Entry_Line.
        text = number + std::max(bold(QStringLiteral("No.")), plain(QString(std::clamp(reach.number, 1, 6), QLatin1Char('0')))) + gap;
        // From here the edges go right to left, each needing the one before. Say the gap is 9 and
        // the widths are 70 for balance, 60 for credit and 55 for debit: balance starts at 539 -
        // 70 = 469, credit at 469 - 9 - 60 = 400, debit at 400 - 9 - 55 = 336.
        balance = Width - balanceWidth;
        // Measured from the bold width and not from the column's edge, because a bold balance may
        // begin left of its column.
        beforeBoldBalance = Width - boldBalanceWidth - gap;
        credit = balance - gap - creditWidth;
        debit = credit - gap - debitWidth;
        // The cheque's caption stands whole on its line: wrapped, it would
        // make every page's headings a line taller.
        cheque = debit - gap - std::max(bold(QStringLiteral("Chq. No")), plain(QStringLiteral("000000")));
    }
};

// The widths are the same expressions as in Entry_Line, which keeps a caption over its figures;
// change them together. The captions of the two amount columns are given by the caller. The object
// names matter, as Fit_Ledger_Columns finds the objects by them.
QVector<ObjectDef> Entry_Headings(const Columns &c, const QString &debit, const QString &credit)
{
    return {Text(QStringLiteral("HeadDate"), QStringLiteral("Date"), c.date, 72, c.type - c.date - c.gap, 8, Qt::AlignLeft, true),
            Text(QStringLiteral("HeadType"), QStringLiteral("Type"), c.type, 72, c.number - c.type - c.gap, 8, Qt::AlignLeft, true),
            Text(QStringLiteral("HeadNumber"), QStringLiteral("No."), c.number, 72, c.text - c.number - c.gap, 8, Qt::AlignLeft, true),
            Text(QStringLiteral("HeadText"), QStringLiteral("Particulars"), c.text, 72, c.cheque - c.text - c.gap, 8, Qt::AlignLeft, true),
            Text(QStringLiteral("HeadCheque"), QStringLiteral("Chq. No"), c.cheque, 72, c.debit - c.cheque - c.gap, 8, Qt::AlignLeft, true),
            Text(QStringLiteral("HeadDebit"), debit, c.debit, 72, c.debitWidth, 8, Qt::AlignRight, true),
            Text(QStringLiteral("HeadCredit"), credit, c.credit, 72, c.creditWidth, 8, Qt::AlignRight, true),
            Text(QStringLiteral("HeadBalance"), QStringLiteral("Balance"), c.balance, 72, Width - c.balance, 8, Qt::AlignRight, true),
            Text(QStringLiteral("RuleHead"), Rule, 0, 84, Width, 8)};
}

QVector<ObjectDef> Entry_Line(const Columns &c)
{
    ObjectDef date = Field(QStringLiteral("EntryDate"), QStringLiteral("Ledger.fd_date"), c.date, 1, c.type - c.date - c.gap);
    // The cheque's number is fitted before the particulars beside it, so
    // that one wider than its column takes its room from them.
    return {date,
            Field(QStringLiteral("EntryType"), QStringLiteral("Ledger.typetra"), c.type, 1, c.number - c.type - c.gap),
            Whole_Number(Field(QStringLiteral("EntryNumber"), QStringLiteral("Ledger.trno"), c.number, 1, c.text - c.number - c.gap)),
            Whole_Number(Formula(QStringLiteral("EntryCheque"), c.cheque, 1, c.debit - c.cheque - c.gap)),
            Field(QStringLiteral("EntryText"), QStringLiteral("Ledger.fd_desc"), c.text, 1, c.cheque - c.text - c.gap),
            Money(Field(QStringLiteral("Debit"), QStringLiteral("Ledger.debit"), c.debit, 1, c.debitWidth)),
            Money(Field(QStringLiteral("Credit"), QStringLiteral("Ledger.credit"), c.credit, 1, c.creditWidth)),
            Object(ObjectDef::Formula, QStringLiteral("Balance"), QStringLiteral("RunningText"), c.balance, 1, Width - c.balance, 8,
                   Qt::AlignRight)};
}

// An account that goes on over a page names itself again at the top of the
// next, with the balance brought forward to it.
SectionDef Account_Continued(const Columns &c)
{
    // The account's name may run up to the debit column, and from there the caption takes the room
    // up to where the bold balance can begin. RunningText, the formula of the entry lines, gives
    // the balance reached so far. An idle account is suppressed here as in its first heading.
    SectionDef s = Section(QStringLiteral("GroupHeaderContinued"), SectionKind::GroupHeader, 1, 16,
                           {Formula(QStringLiteral("ContinuedText"), 0, 2, c.debit - c.gap, 9, Qt::AlignLeft, true),
                            Text(QStringLiteral("ForwardCaption"), QStringLiteral("Brought Forward"), c.debit, 3,
                                 c.beforeBoldBalance - c.debit, 8, Qt::AlignRight, true),
                            Object(ObjectDef::Formula, QStringLiteral("ForwardBalance"), QStringLiteral("RunningText"), c.balance, 3,
                                   Width - c.balance, 8, Qt::AlignRight, true)},
                           QStringLiteral("{@Idle}"));
    // The mark sets this section apart from the account's first heading, which is a header of
    // group 1 as well.
    s.continued = true;
    return s;
}

// Gives a condition to suppress by, true for anything but 'Y'. For PrintOpening it reads
// {@PrintOpening} <> 'Y', and the callers join it to {@Idle} with "or".
QString Flag_Off(const QString &formula) { return QStringLiteral("{@%1} <> 'Y'").arg(formula); }

// ------------------------------------------------------------- documents

QVector<ObjectDef> With(QVector<ObjectDef> a, const QVector<ObjectDef> &b)
{
    // a is a copy, so the list passed in stays as it was and the common heading can be extended
    // inside an initialiser.
    a += b;
    return a;
}

} // namespace

namespace {

// The left join gives an account without entries one row whose ledger columns are null. The
// documents depend on it: NoEntries tests that null ID, and an opening balance with no movement
// would otherwise never be printed.
QString Ledger_Rows_Sql(const QString &owner)
{
    // The owner goes into the statement as a quoted text, so it is escaped first.
    const QString key = db::Escape_Text(owner);
    // The accounts in the document's order, each followed by its rows
    // through the index by account (Ledger_Read_Indexes), which holds them
    // by date and id: the rows come as the document lays them out, and only
    // the accounts are sorted. A year's rows sorted by the server would pass
    // through a table on disk (their particulars are long texts) and be read
    // back from it one by one. Nested loops with no join buffer keep each
    // account's rows in the index's order, and the index is named so that
    // no plan reads them otherwise.
    return QStringLiteral("SET STATEMENT join_cache_level=0 FOR select t.Comp_Party, t.Comp_Auto, t.party as Account, t.ac_code, t.ac_name, t.balance, "
                          "l.ID, l.fd_date, l.trno, l.typetra, l.chequeno, l.fd_desc, l.debit, l.credit, l.amount, l.agns_code, l.agns_name "
                          "from tempmast t left join ledger l force index (`")
        + schema::Index_Name(QLatin1String(Ledger_Account_Index))
        + QStringLiteral("`) on l.WsKey = t.WsKey and l.party = t.party and l.comp_auto = t.Comp_Auto where t.WsKey = '") + key + QLatin1Char('\'')
        + QStringLiteral(" order by t.ac_code, t.Comp_Party");
}


// The first marked accounts in the document's order whose rows fill more
// than a page, by their voucher lines of the period (counted up to a
// bound), with every account of the same code or none. None where every
// marked account is among them.
struct First_Accounts {
    // Ids as decimal text, in the form Ledger_Build_Options takes its accounts.
    QStringList ids;
    QString cut; // the last code they reach
    // Where the first account alone fills the page: its rows up to this day
    // are enough (a null date: every row of the period).
    QDate until;
};

// Walks the marked accounts by code, counting their lines until the count or the number of
// accounts reaches the bound in reach, then takes every marked account up to the last code met. An
// empty result tells General_Ledger_Rows to build everything at once.
First_Accounts Find_First_Accounts(db::Connection &conn, const Ledger_Build_Request &request, const QString &marked, const Ledger_Head &reach)
{
    const QString year = Quoted_Name(request.yearDb);
    // One account more than will be looked at is asked for. With a bound of 20 the query brings up
    // to 21, and a 21st row is what shows that accounts remain after the walk.
    db::Recordset rs = conn.execute(QStringLiteral("SELECT m.Autotrno, m.AC_Code FROM %1.master m WHERE %2 ORDER BY m.AC_Code, m.Autotrno LIMIT %3")
                                        .arg(year, marked, QString::number(reach.accounts + 1)));
    // The end is the day after the period, not included, so a line of the last day counts whatever
    // time it carries: up to 31/03/2025 becomes earlier than 2025-04-01.
    const QString period = QStringLiteral(" AND tr_date >= '%1' AND tr_date < '%2'")
                               .arg(request.from.toString(QStringLiteral("yyyy-MM-dd")), request.to.addDays(1).toString(QStringLiteral("yyyy-MM-dd")));
    // The account's lines of the period, by each side, up to the bound: the
    // first of them by date, or any (only counted: none has to be sorted).
    auto lines = [&](const QString &id, bool first) {
        // Each side is cut at reach.rows on its own, so one account costs at most three such reads
        // however busy it is. A line that names the account on more than one side is counted once
        // for each; the figure serves to fill a page and not as a total.
        QStringList sides;
        for (const char *column : {"code", "db_acc", "cr_acc"})
            sides << QStringLiteral("(SELECT tr_date FROM %1.mast_trm WHERE %2 = %3%4%5 LIMIT %6)")
                         .arg(year, QLatin1String(column), id, period, first ? QStringLiteral(" ORDER BY tr_date") : QString(),
                              QString::number(reach.rows));
        return sides.join(QStringLiteral(" UNION ALL "));
    };
    First_Accounts first;
    // looked counts every account passed, those without a code included, so it can be set against
    // the number of rows the query brought.
    int rows = 0, looked = 0;
    QString firstId;
    // Either bound ends the walk: enough lines for the page, or enough accounts looked at even
    // when they hold few lines.
    for (rs.moveFirst(); !rs.eof() && rows < reach.rows && looked < reach.accounts; rs.moveNext()) {
        ++looked;
        if (rs.value(1).isNull())
            continue; // sorts first: with the first accounts whatever they bring
        const QString id = QString::number(rs.value(0).toLongLong());
        // Remembered so that, further down, the first account can be told to be the only one
        // chosen.
        if (looked == 1)
            firstId = id;
        rows += conn.scalar(QStringLiteral("SELECT COUNT(*) FROM (") + lines(id, false) + QStringLiteral(") x")).toInt();
        // Moves on with each account counted, so after the loop it is the code of the last one. It
        // stays empty if no account looked at had a code, and the result is then empty.
        first.cut = db::Recordset::toText(rs.value(1));
    }
    // Every marked account looked at: the whole build is as quick, unless
    // the one marked account alone fills the page (a busy account's own
    // ledger), whose first days are enough for it.
    if (first.cut.isEmpty() || (rs.recordCount() <= looked && !(looked == 1 && rows >= reach.rows)))
        return {};
    // Asked again by code instead of collecting the ids walked, so that accounts sharing the last
    // code come in together. With codes A1, A2, A2, A3 and a walk that stops at the first A2, this
    // brings A1 and both A2. Accounts without a code sort first and are taken as well.
    db::Recordset head = conn.execute(QStringLiteral("SELECT m.Autotrno FROM %1.master m WHERE %2 AND (m.AC_Code IS NULL OR m.AC_Code <= '%3')")
                                          .arg(year, marked, db::Escape_Text(first.cut)));
    for (head.moveFirst(); !head.eof(); head.moveNext())
        first.ids << QString::number(head.value(0).toLongLong());
    // The first account alone: its rows to the day of the last line counted.
    if (first.ids == QStringList{firstId} && rows >= reach.rows) {
        // Here the sides are sorted, since the earliest lines are wanted and not just any. Each
        // gives its first reach.rows lines, the union is sorted and cut again, and the latest date
        // left is the day of the last line needed: with a bound of 60, the day of the 60th.
        const QDate until = conn.scalar(QStringLiteral("SELECT MAX(tr_date) FROM (SELECT tr_date FROM (") + lines(firstId, true)
                                        + QStringLiteral(") x ORDER BY tr_date LIMIT %1) y").arg(reach.rows))
                                .toDate();
        // A day that is not before the period's end would save nothing, so until stays null and
        // the period is kept whole.
        if (until.isValid() && until < request.to)
            first.until = until;
    }
    return first;
}

// Holds one read between the window's build and the viewer's binding. Keeping another before the
// first is taken replaces it. It has no lock, so keeping and binding belong on one thread.
Ledger_Read &Kept_Read()
{
    static Ledger_Read read;
    return read;
}


} // namespace

// Request and options are captured by value, because the build runs on the other thread and may go
// on after the caller's own copies are gone.
Whole_Ledger_Build::Whole_Ledger_Build(const db::ConnectionParams &params, const Ledger_Build_Request &request,
                                       const Ledger_Build_Options &options)
    : Whole_Ledger_Build(params, [request, options](db::Connection &conn) { Build_Ledger(conn, request, options); })
{
}

// The thread starts inside the initialiser list, so the members it uses have to be declared before
// m_thread in the class. Nothing thrown in it gets out there: the exception is kept and raised in
// connection(), on the thread of whoever asks for the rows.
Whole_Ledger_Build::Whole_Ledger_Build(const db::ConnectionParams &params, std::function<void(db::Connection &)> build)
    : m_params(params), m_thread([this, build = std::move(build)] {
          try {
              m_conn.open(m_params);
              // The server's id of this session, kept so that the destructor can end the session
              // from another connection while this one is busy.
              m_session = m_conn.scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
              // The id is stored first and m_stop tested after, while the destructor sets m_stop
              // first and reads the id after. Whichever comes late sees the other: either the
              // session is ended, or the build is not begun.
              if (!m_stop) {
                  // An empty function means nothing is to run ahead of the build. What does run
                  // uses the build's own connection.
                  if (const auto &before = Before_Build())
                      before(m_conn);
                  build(m_conn);
                  // The reads asked for are opened on the connection that made the rows, before
                  // the build is reported done, so a reader finds them under way.
                  openAsked();
              }
          } catch (...) {
              // Every kind of exception is caught, since one that left the thread's function would
              // end the program.
              m_failure = std::current_exception();
          }
          // Set last, and after a failure too. A reader waiting on done() is therefore let go in
          // either case, and meets the failure when it asks for the rows.
          m_done = true;
      })
{
}

std::function<void(db::Connection &)> &Whole_Ledger_Build::Before_Build()
{
    // Shared by all builds and returned by reference so that it can be set from outside. The
    // building thread reads it without a lock, so it has to be set before a build starts.
    static std::function<void(db::Connection &)> before;
    return before;
}

// Runs on the building thread once the rows are made. It alone fills m_opened; the other methods
// touch that list after the thread has been joined or m_done is set.
void Whole_Ledger_Build::openAsked()
{
    QStringList asked;
    {
        // The flag is set and the list copied under one lock. A request made through openWhenDone
        // therefore either gets into this copy or is told that it came too late; none falls
        // between.
        const std::lock_guard<std::mutex> lock(m_asking);
        m_ended = true;
        asked = m_asked;
    }
    for (const QString &sql : asked) {
        // The destructor may be waiting for this thread, so no further read is opened once it has
        // asked to stop.
        if (m_stop)
            return;
        // The statement is kept beside its stream because rows() finds the stream by that text.
        m_opened.emplace_back(sql, m_conn.executeStreamed(sql));
    }
    // The server has done its work for the last read once its first row is in.
    if (!m_opened.empty())
        m_opened.back().second->fetch(0);
}

// A build still under way is stopped: its session is ended, which takes
// its transaction, and so its rows, with it. So is a read opened for it
// and never taken, rather than read to its end here.
Whole_Ledger_Build::~Whole_Ledger_Build()
{
    // Has to come before m_session is read below, as the thread tests the two in the opposite
    // order.
    m_stop = true;
    // The streams are looked at only once m_done is set, because until then the building thread
    // may still be adding to the list.
    const bool unread = m_done && std::any_of(m_opened.begin(), m_opened.end(), [](const auto &o) { return !o.second->finished(); });
    // An id of 0 means the session was never learned, so there is nothing to end; the thread then
    // finds m_stop before it builds.
    if ((!m_done || unread) && m_session) {
        try {
            // A second connection is needed, since the build's own is taken up by the statement to
            // be broken off.
            db::Connection killer;
            killer.open(m_params);
            killer.exec(QStringLiteral("KILL CONNECTION %1").arg(m_session.load()));
        } catch (const db::DbError &) {
            // Gone already.
        }
    }
    // A thread still joinable when its object is destroyed ends the program, so it is waited for
    // here unless connection() has already done so. Where the session could not be ended, this
    // waits until the build finishes by itself.
    if (m_thread.joinable())
        m_thread.join();
    // The streams read from m_conn and are dropped while it still exists, whatever order the
    // members are declared in.
    m_opened.clear();
}

// Blocks until the build has ended, and hands out its connection only after that, so the caller
// and the building thread never use it at once. The first call joins the thread and later ones
// return straight away; a failed build raises its exception on every call.
db::Connection &Whole_Ledger_Build::connection()
{
    if (m_thread.joinable())
        m_thread.join();
    if (m_failure)
        std::rethrow_exception(m_failure);
    return m_conn;
}

// True means the build will open the statement when it is done. False means the build is past that
// point, which is no failure: rows() then runs the statement itself.
bool Whole_Ledger_Build::openWhenDone(const QString &sql)
{
    const std::lock_guard<std::mutex> lock(m_asking);
    if (m_ended)
        return false;
    // The same text asked for twice is opened once, and the first call of rows() takes it.
    if (!m_asked.contains(sql))
        m_asked << sql;
    return true;
}

std::shared_ptr<db::Row_Stream> Whole_Ledger_Build::rows(const QString &sql)
{
    // Waits for the build and raises its failure, so m_opened can be read below without the lock.
    db::Connection &conn = connection();
    // The match is on the exact text, so openWhenDone and rows have to be given the same string.
    // Any other statement is simply run now on the same connection.
    const auto opened = std::find_if(m_opened.begin(), m_opened.end(), [&](const auto &o) { return o.first == sql; });
    if (opened == m_opened.end())
        return conn.executeStreamed(sql);
    // The stream is moved out and its entry erased: the destructor then no longer counts it as
    // unread, and a second request for the statement opens a fresh one.
    std::shared_ptr<db::Row_Stream> out = std::move(opened->second);
    m_opened.erase(opened);
    return out;
}

QString Ledger_Report_Sql(const QString &owner)
{
    return Ledger_Rows_Sql(owner);
}

namespace {

// The largest of each account's figures (Ledger_Reach), one row per account
// of accounts: opening, debits, credits, line, number.
QString Reach_Of_Accounts(const QString &accounts)
{
    // The order of the four columns is that of Ledger_Reach and of Read_Reach: line, total,
    // balance, number. The balance is a bound and not an exact figure: an opening of 500 with
    // debits of 200 and credits of 900 gives 1400, which no running balance can pass in whatever
    // order the entries come.
    return QStringLiteral("select max(a.line), max(greatest(a.debits, a.credits)), max(a.opening + greatest(a.debits, a.credits)), "
                          "max(a.number) from (")
        + accounts + QStringLiteral(") a");
}

Ledger_Reach Read_Reach(db::Connection &conn, const QString &sql)
{
    db::Recordset rs = conn.execute(sql);
    Ledger_Reach reach;
    rs.moveFirst();
    // A max over no accounts still returns one row, of nulls, so the null has to be tested as well
    // as the end of the set. Either way the default reach is given.
    if (rs.eof() || rs.value(0).isNull())
        return reach;
    return {rs.value(0).toDouble(), rs.value(1).toDouble(), rs.value(2).toDouble(), rs.value(3).toInt()};
}

} // namespace

// The joined rows repeat the account's balance beside each of its lines, so the opening is taken
// with max and not summed: 500 with three lines stays 500. An account without lines counts with
// its opening and zeros.
QString Ledger_Reach_Sql(const QString &owner)
{
    // Grouped as the document groups its accounts; amounts taken whole
    // whatever their sign, so that no figure printed passes the bound.
    return Reach_Of_Accounts(QStringLiteral("select ifnull(max(abs(t.balance)), 0) as opening, ifnull(sum(abs(l.debit)), 0) as debits, "
                                            "ifnull(max(char_length(l.trno)), 0) as number, "
                                            "ifnull(sum(abs(l.credit)), 0) as credits, ifnull(max(greatest(abs(ifnull(l.debit, 0)), "
                                            "abs(ifnull(l.credit, 0)))), 0) as line "
                                            "from tempmast t left join ledger l on l.WsKey = t.WsKey and l.party = t.party and "
                                            "l.comp_auto = t.Comp_Auto where t.WsKey = '")
                             + db::Escape_Text(owner) + QStringLiteral("' group by t.ac_code, t.Comp_Party"));
}

// Reads the temporary ledger as it stands, so it has the whole reach only after that ledger has
// been built whole.
Ledger_Reach Read_Ledger_Reach(db::Connection &conn, const QString &owner)
{
    return Read_Reach(conn, Ledger_Reach_Sql(owner));
}

// Gets the same figures as Ledger_Reach_Sql from the books themselves, without waiting for the
// temporary ledger. The statements are run side by side, and their rows are then put together
// account by account on the calling thread.
Ledger_Reach Read_Books_Reach(db::Connection &conn, const Ledger_Build_Request &request, const Ledger_Build_Options &options,
                              qint64 linesPerRead)
{
    const Ledger_Builder::Account_Reach sql = Ledger_Builder(conn, request, options).Account_Reach_Sql(linesPerRead);
    // Every statement is read by one of a few readers, each on a connection
    // of its own, side by side: each takes the next statement not yet taken.
    using Sums = QVector<QVector<QVariant>>;
    // The order of the three kinds matters: the loops below walk the results with one index, which
    // passes from accounts to movements to rows by these lengths.
    const QStringList statements = sql.accounts + sql.movements + sql.rows;
    // One place per statement, made before the readers start. Each reader writes only the places
    // whose index it drew, so the list needs no lock.
    std::vector<Sums> got(statements.size());
    // next++ hands out every index once, which makes a quick reader take more statements than a
    // slow one.
    std::atomic<qsizetype> next{0};
    // The parameters are copied when the lambda is made, so the readers open connections of their
    // own and leave the caller's alone.
    const auto reader = [&, params = conn.params()] {
        db::Connection own;
        own.open(params);
        for (qsizetype i; (i = next++) < statements.size();)
            got[i] = Sums(own.execute(statements.at(i)).rows());
    };
    std::vector<std::future<void>> readers;
    // Never more readers than statements, since each one costs a connection.
    for (qsizetype i = 0; i < std::min<qsizetype>(Reach_Readers, statements.size()); ++i)
        readers.push_back(std::async(std::launch::async, reader));
    // Every reader is waited for before what one met is raised.
    std::exception_ptr failed;
    for (auto &r : readers)
        try {
            r.get();
        } catch (...) {
            if (!failed)
                failed = std::current_exception();
            // Puts the counter past the end, so the other readers stop after the statement they
            // have in hand. Only the first exception is kept.
            next = statements.size();
        }
    if (failed)
        std::rethrow_exception(failed);
    // Each account's figures, as Ledger_Reach_Sql groups them: its opening
    // balance with the movements before the period, signed, then taken whole.
    struct Account {
        // The opening keeps its sign while it is being added up, unlike the other figures.
        double opening = 0, debits = 0, credits = 0, line = 0;
        int number = 0;
    };
    QHash<QPair<qint64, qint64>, Account> accounts;
    // Two ids make an account's key. A null id would turn into 0 here, which is why the loops
    // below test for null before they use what was found.
    const auto key = [](const QVector<QVariant> &row) { return QPair<qint64, qint64>(row.value(0).toLongLong(), row.value(1).toLongLong()); };
    qsizetype at = 0;
    // The account statements alone create entries. Movements and lines are looked up with find, so
    // those of an account not on the list are passed over.
    for (; at < sql.accounts.size(); ++at)
        for (const QVector<QVariant> &row : got[at])
            accounts[key(row)].opening += row.value(2).toDouble();
    for (; at < sql.accounts.size() + sql.movements.size(); ++at)
        for (const QVector<QVariant> &row : got[at]) {
            const auto a = accounts.find(key(row));
            if (a != accounts.end() && !row.value(0).isNull() && !row.value(1).isNull())
                a->opening += row.value(2).toDouble();
        }
    for (; at < statements.size(); ++at)
        for (const QVector<QVariant> &row : got[at]) {
            const auto a = accounts.find(key(row));
            if (a == accounts.end() || row.value(0).isNull() || row.value(1).isNull())
                continue;
            a->debits += row.value(2).toDouble();
            a->credits += row.value(3).toDouble();
            // An account's lines may arrive in more than one row, so the sums of debits and
            // credits are added while the largest line and the longest number are compared.
            a->line = std::max(a->line, row.value(4).toDouble());
            a->number = std::max(a->number, row.value(5).toInt());
        }
    // With no account at all the default reach is returned, as Read_Reach does for an empty
    // ledger.
    if (accounts.isEmpty())
        return Ledger_Reach();
    // Starts from zeros and not from the struct's defaults, so that the figures read are the only
    // ones that count.
    Ledger_Reach reach{0, 0, 0, 0};
    for (const Account &a : std::as_const(accounts)) {
        reach.line = std::max(reach.line, a.line);
        reach.total = std::max(reach.total, std::max(a.debits, a.credits));
        // The sign is dropped only after opening and earlier movements have been added: 500 and
        // -800 make -300, which counts as 300. Taking each whole first would give 1300 and too
        // wide a column.
        reach.balance = std::max(reach.balance, std::abs(a.opening) + std::max(a.debits, a.credits));
        reach.number = std::max(reach.number, a.number);
    }
    return reach;
}

// The ledgers on the entries' columns, laid out for a reach.
ReportDef Ledger_Document_Reaching(const Ledger_Reach &reach);
ReportDef Negative_Register_Document_Reaching(const Ledger_Reach &reach);
ReportDef Book_Document_Reaching(const Ledger_Reach &reach);
ReportDef Daily_Book_Document_Reaching(const Ledger_Reach &reach);
ReportDef Bank_List_Document_Reaching(const Ledger_Reach &reach);

// Lays the document out again for the reach and copies just the left edge and the width of each
// object, matched by name; heights, formulas and data stay. It must come before the first row is
// laid out. A document outside the table, such as the summary ledger with its fixed columns, is
// left as it is.
void Fit_Ledger_Columns(Report &rep, const Ledger_Reach &reach)
{
    // The keys have to equal the name each layout function gives its document, or the columns are
    // silently left unfitted.
    static const QHash<QString, std::function<ReportDef(const Ledger_Reach &)>> documents = {
        {QStringLiteral("Ledger"), Ledger_Document_Reaching},
        {QStringLiteral("LedgerNeg"), Negative_Register_Document_Reaching},
        {QStringLiteral("BCLedger"), Book_Document_Reaching},
        {QStringLiteral("DailyBook"), Daily_Book_Document_Reaching},
        {QStringLiteral("BRecList"), Bank_List_Document_Reaching}};
    const auto document = documents.constFind(rep.name());
    if (document == documents.constEnd())
        return;
    const ReportDef reaching = (*document)(reach);
    // A subreport's own box is passed over: it spans the page whatever the reach.
    const auto fit = [](Report &to, const ReportDef &from) {
        for (const SectionDef &s : from.sections)
            for (const ObjectDef &o : s.objects)
                if (o.kind != ObjectDef::Subreport)
                    to.setObjectBox(o.name, o.x, o.width);
    };
    fit(rep, reaching);
    // The subreport's columns stand under the captions of the main page header, so both are fitted
    // from one layout.
    for (const auto &sub : reaching.subreports)
        fit(rep.OpenSubreport(sub->report.name), sub->report);
}

// Chooses between building the ledger whole here, and building its first accounts here while a
// Whole_Ledger_Build makes the rest. The result holds a function that opens the rows when called,
// and a reach only in the second case. That function keeps a pointer to conn, so the connection
// has to outlive it.
Ledger_Read General_Ledger_Rows(db::Connection &conn, const Ledger_Build_Request &request, const Ledger_Build_Options &options,
                                const Ledger_Head &head)
{
    Ledger_Builder builder(conn, request, options);
    First_Accounts first;
    // The server lists its databases in lower case (lower_case_table_names
    // = 1) and finds one by any case, while the chooser names a year "D...":
    // the open year's own database is the walked one whatever its case.
    const QStringList walked = options.selection == Ledger_Build_Options::Selection::Marked_With_Openings && options.accounts.isEmpty()
        ? builder.Walked_Databases()
        : QStringList();
    // The short cut is tried only where a single database is walked and it is the open year's,
    // because Find_First_Accounts counts lines in that one alone. In any other case first stays
    // empty.
    if (walked.size() == 1 && walked.first().compare(request.yearDb, Qt::CaseInsensitive) == 0)
        first = Find_First_Accounts(conn, request, builder.Add_In_Ledger(QStringLiteral("m")), head);
    db::Connection *on = &conn;
    const QString owner = request.owner;
    if (first.ids.isEmpty()) {
        Build_Ledger(conn, request, options);
        // No reach is given here, so Bind_Kept_Read measures the finished temporary ledger
        // instead.
        return {[on, owner] { return on->executeStreamed(Ledger_Report_Sql(owner)); }, std::nullopt};
    }
    // The whole ledger's reach is read from the books on a connection of its
    // own while the first accounts are built here: the first page waits for
    // the longer of the two, not for both.
    std::future<Ledger_Reach> reach = std::async(std::launch::async, [params = conn.params(), request, options] {
        db::Connection own;
        own.open(params);
        return Read_Books_Reach(own, request, options);
    });
    // Copies are narrowed, not the originals: the whole build below still gets the full choice of
    // accounts and the full period.
    Ledger_Build_Options firstOnly = options;
    firstOnly.accounts = first.ids;
    Ledger_Build_Request early = request;
    if (first.until.isValid())
        early.to = first.until;
    // Should this throw, the future made by std::async waits in its destructor for the reader
    // above before the exception goes on.
    Build_Ledger(conn, early, firstOnly);
    auto whole = std::make_shared<Whole_Ledger_Build>(conn.params(), request, options);
    // get() waits for the reach and raises what its reader met, so no read is returned without the
    // widths it needs.
    return {Read_While_Built(conn, Ledger_Report_Sql(owner), std::move(whole)), reach.get()};
}

// Takes keys from the front, each whole, until their rows or their number reach the bound. With a
// bound of 100 rows and keys of 60 rows each, two are taken (60, then 120) and the third is not
// even counted.
First_Keys Find_First_Keys(const QStringList &keys, const Ledger_Head &reach, const std::function<int(const QString &id)> &rowsOf)
{
    First_Keys first;
    int rows = 0;
    for (const QString &id : keys) {
        if (rows >= reach.rows || first.ids.size() >= reach.accounts)
            break;
        rows += rowsOf(id);
        first.ids << id;
    }
    // True also for an empty list of keys: there is nothing left for a later build to bring.
    first.all = first.ids.size() >= keys.size();
    return first;
}

// Joins two reads into one: the rows already made on conn, then those of the whole build. The
// stream is opened when the returned function is called, so conn has to live until then.
Rows_Read Read_While_Built(db::Connection &conn, const QString &sql, std::shared_ptr<Whole_Ledger_Build> whole, const QString &wholeSql)
{
    db::Connection *on = &conn;
    const QString again = wholeSql.isEmpty() ? sql : wholeSql;
    // The answer can be ignored. If the build has already ended, rows() opens the statement when
    // it is wanted.
    whole->openWhenDone(again);
    // The shared pointer held here keeps the build going while the read waits to be used. Once the
    // last holder lets go, the destructor stops a build still under way.
    return [on, sql, whole, again] {
        std::shared_ptr<db::Row_Stream> rows = on->executeStreamed(sql);
        // A row's id is the build's own.
        rows->followWithWhole([whole] { return whole->done(); },
                              [whole, again] {
                                  // rows() joins the building thread, so a call made before the
                                  // build is done waits for it, and a failed build raises its
                                  // exception here.
                                  std::shared_ptr<db::Row_Stream> more = whole->rows(again);
                                  // The stream reads through the build's own connection, so it has
                                  // to keep the build alive until it has been read.
                                  more->holdWhileRead(whole);
                                  return more;
                              },
                              {QStringLiteral("ID")});
        return rows;
    };
}

// Called after the ledger is built and before the viewer binds a document; the next Bind_Kept_Read
// empties the place again.
void Keep_General_Ledger_Rows(Ledger_Read read)
{
    Kept_Read() = std::move(read);
}

// BankKey is the column the subreport is linked by, and BankBalance repeats the bank's opening on
// each of its rows. A bank without entries still gives one row, with the columns of the ledger
// null.
QString Bank_List_Entries_Sql(const QString &owner)
{
    // As the ledger reads its rows (Ledger_Rows_Sql): the banks in the
    // list's order, each followed by its rows through the index by account,
    // which holds them by date and id. Only the banks are sorted; a year's
    // entries sorted by the server would pass through a table on disk.
    return QStringLiteral("SET STATEMENT join_cache_level=0 FOR select t.Comp_Party as BankKey, t.balance as BankBalance, l.* "
                          "from tempmast t left join ledger l force index (`")
        + schema::Index_Name(QLatin1String(Ledger_Account_Index))
        + QStringLiteral("`) on l.WsKey = t.WsKey and l.party = t.party and l.comp_auto = t.Comp_Auto where t.WsKey = '")
        + db::Escape_Text(owner) + QStringLiteral("' order by t.ac_code, t.Comp_Party");
}

// Works out in memory what Ledger_Reach_Sql would ask of the server, from rows that are read
// anyway. It goes through them once and depends on each bank's rows standing together.
Ledger_Reach Bank_List_Entries_Reach(const db::Packed_Rows &entries)
{
    // -1 marks a column not found. Without the bank's key the default reach is returned; another
    // missing column counts as zero.
    int bank = -1, debit = -1, credit = -1, balance = -1, number = -1;
    for (int c = 0; c < entries.fieldCount(); ++c) {
        const QString name = entries.fieldInfo(c).name;
        const auto is = [&](const char *n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
        if (is("BankKey"))
            bank = c;
        else if (is("BankBalance"))
            balance = c;
        else if (is("debit"))
            debit = c;
        else if (is("credit"))
            credit = c;
        else if (is("trno"))
            number = c;
    }
    if (entries.rowCount() == 0 || bank < 0)
        return Ledger_Reach();
    // The packed rows hold text, so an amount is parsed, and taken without its sign. A null or an
    // absent column gives 0.
    const auto amount = [&](int row, int column) {
        return column < 0 || entries.isNull(row, column) ? 0.0 : std::abs(entries.text(row, column).toByteArray().toDouble());
    };
    // Each bank's rows come together: its opening, the sums of its debits
    // and of its credits, as the grouped read of the whole list gives them.
    Ledger_Reach reach{0, 0, 0, 0};
    double opening = 0, debits = 0, credits = 0;
    // Folds the finished bank into the reach. A bank with an opening of 1000, debits of 200 and
    // 300 and a credit of 50 gives a total of 500 and a balance of 1500.
    const auto close_bank = [&] {
        reach.total = std::max({reach.total, debits, credits});
        reach.balance = std::max(reach.balance, opening + std::max(debits, credits));
    };
    for (int row = 0; row < entries.rowCount(); ++row) {
        // A change of key against the row before ends a bank. The first row has none before it,
        // hence the test on row.
        if (row > 0 && entries.text(row, bank) != entries.text(row - 1, bank)) {
            close_bank();
            opening = debits = credits = 0;
        }
        // The opening is the same on every row of a bank, so it is compared and not added.
        opening = std::max(opening, amount(row, balance));
        const double d = amount(row, debit), c = amount(row, credit);
        debits += d;
        credits += c;
        reach.line = std::max({reach.line, d, c});
        // Counted in characters after decoding, to match char_length in Ledger_Reach_Sql; the
        // bytes of the text could be more.
        if (number >= 0 && !entries.isNull(row, number))
            reach.number = std::max<int>(reach.number, int(QString::fromUtf8(entries.text(row, number)).size()));
    }
    // The last bank has no following row to close it.
    close_bank();
    return reach;
}

// Lists the vouchers by date with a total under each and a grand total at the end. The date group
// prints no section of its own; it only puts the vouchers in order of their days.
ReportDef Journal_Document()
{
    ReportDef d;
    d.name = QStringLiteral("Journal");
    // The table has no statement; Bind_Journal attaches the rows of Journal_Sql as table 1.
    d.tables = {{QStringLiteral("Journal"), QString(), QString(), QString(), QString()}};
    QMap<int, FormulaDef> used = Heading_Formulas();
    used.insert(4, {QStringLiteral("Period"), QStringLiteral("''")});
    // The defaults span 1900 to 9999, so the selection lets those dates through until Bind_Journal
    // narrows the range.
    used.insert(9, {QStringLiteral("FromDate"), QStringLiteral("Date(1900,1,1)")});
    used.insert(10, {QStringLiteral("ToDate"), QStringLiteral("Date(9999,12,31)")});
    // A line marked 'D' in either case is a debit and any other mark a credit; the amount is taken
    // without its sign, as the column tells the side. The voucher sums are taken over autotrno,
    // which has to remain the field of the voucher group.
    d.formulas = Numbered(10, used,
                          Common_Own()
                              + QVector<FormulaDef>{
                                  {QStringLiteral("Debit"), QStringLiteral("if UpperCase({Journal.crdb}) = 'D' then Abs({Journal.amount}) else 0")},
                                  {QStringLiteral("Credit"), QStringLiteral("if UpperCase({Journal.crdb}) = 'D' then 0 else Abs({Journal.amount})")},
                                  {QStringLiteral("Title"), QStringLiteral("'JOURNAL REGISTER'")},
                                  {QStringLiteral("TotalDebit"), QStringLiteral("Sum({@Debit})")},
                                  {QStringLiteral("TotalCredit"), QStringLiteral("Sum({@Credit})")},
                                  {QStringLiteral("VoucherDebit"), QStringLiteral("Sum({@Debit}, {Journal.autotrno})")},
                                  {QStringLiteral("VoucherCredit"), QStringLiteral("Sum({@Credit}, {Journal.autotrno})")},
                              });
    // Both ends belong to the period. The names FromDate and ToDate have to stay those of formulas
    // 9 and 10.
    d.selection = QStringLiteral("{Journal.tr_date} >= {@FromDate} and {Journal.tr_date} <= {@ToDate}");
    // A voucher's lines stand on one page with its total where they fit on
    // one; a longer voucher goes on under its date and number again.
    d.groups = {{QStringLiteral("GroupDate"), QStringLiteral("{Journal.tr_date}")},
                {QStringLiteral("GroupVoucher"), QStringLiteral("{Journal.autotrno}"), true}};
    // The same three fields in the same places as the voucher's first heading, under names of
    // their own, with the mark where the account codes start.
    SectionDef voucherContinued = Section(QStringLiteral("GroupHeaderContinued"), SectionKind::GroupHeader, 2, 13,
                                          {Field(QStringLiteral("ContinuedDate"), QStringLiteral("Journal.tr_date"), 0, 1, 50),
                                           Field(QStringLiteral("ContinuedType"), QStringLiteral("Journal.typetra"), 52, 1, 22),
                                           Field(QStringLiteral("ContinuedNo"), QStringLiteral("Journal.mtr_no"), 76, 1, 36),
                                           Text(QStringLiteral("ContinuedMark"), QStringLiteral("(continued)"), 114, 1, 100, 8)});
    voucherContinued.continued = true;
    // The columns are fixed, two points apart: narration 318 to 406, debit 408 to 472, credit 474
    // to 538. The same numbers recur in the captions, the lines and both totals, so a column is
    // moved in all four.
    d.sections = {
        Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 0, 88,
                With(Page_Head(QStringLiteral("Title"), QStringLiteral("Period")),
                     {Text(QStringLiteral("HeadDate"), QStringLiteral("Date"), 0, 72, 50, 8, Qt::AlignLeft, true),
                      Text(QStringLiteral("HeadVoucher"), QStringLiteral("Voucher"), 52, 72, 60, 8, Qt::AlignLeft, true),
                      Text(QStringLiteral("HeadCode"), QStringLiteral("A/c Code"), 114, 72, 60, 8, Qt::AlignLeft, true),
                      Text(QStringLiteral("HeadName"), QStringLiteral("Account"), 176, 72, 140, 8, Qt::AlignLeft, true),
                      Text(QStringLiteral("HeadNarration"), QStringLiteral("Narration"), 318, 72, 88, 8, Qt::AlignLeft, true),
                      Text(QStringLiteral("HeadDebit"), QStringLiteral("Debit"), 408, 72, 64, 8, Qt::AlignRight, true),
                      Text(QStringLiteral("HeadCredit"), QStringLiteral("Credit"), 474, 72, 64, 8, Qt::AlignRight, true),
                      Text(QStringLiteral("RuleHead"), Rule, 0, 84, Width, 8)})),
        Section(QStringLiteral("GroupHeaderSection2"), SectionKind::GroupHeader, 2, 13,
                {Field(QStringLiteral("VoucherDate"), QStringLiteral("Journal.tr_date"), 0, 1, 50),
                 Field(QStringLiteral("VoucherType"), QStringLiteral("Journal.typetra"), 52, 1, 22),
                 Field(QStringLiteral("VoucherNo"), QStringLiteral("Journal.mtr_no"), 76, 1, 36)}),
        voucherContinued,
        Section(QStringLiteral("Section3"), SectionKind::Detail, 0, 12,
                {Field(QStringLiteral("AcCode"), QStringLiteral("Journal.ac_code"), 114, 0, 60),
                 Field(QStringLiteral("AcName"), QStringLiteral("Journal.ac_name"), 176, 0, 140),
                 Field(QStringLiteral("Narration"), QStringLiteral("Journal.tr_des"), 318, 0, 88),
                 Money(Formula(QStringLiteral("Debit"), 408, 0, 64)), Money(Formula(QStringLiteral("Credit"), 474, 0, 64))}),
        Section(QStringLiteral("GroupFooterSection2"), SectionKind::GroupFooter, 2, 16,
                {Money(Formula(QStringLiteral("VoucherDebit"), 408, 2, 64), false),
                 Money(Formula(QStringLiteral("VoucherCredit"), 474, 2, 64), false)}),
        Section(QStringLiteral("ReportFooterSection1"), SectionKind::ReportFooter, 0, 28,
                {Text(QStringLiteral("RuleTotal"), Rule, 0, 2, Width, 8),
                 Text(QStringLiteral("TotalCaption"), QStringLiteral("Total"), 318, 14, 88, 8, Qt::AlignLeft, true),
                 Money(Formula(QStringLiteral("TotalDebit"), 408, 14, 64, 8, Qt::AlignRight, true), false),
                 Money(Formula(QStringLiteral("TotalCredit"), 474, 14, 64, 8, Qt::AlignRight, true), false)}),
        Page_Footer()};
    return d;
}

// Laid out for the default reach, since a document is registered before any ledger is read.
// Fit_Ledger_Columns moves the columns once the reach is known.
ReportDef Ledger_Document()
{
    return Ledger_Document_Reaching({});
}

ReportDef Ledger_Document_Reaching(const Ledger_Reach &reach)
{
    ReportDef d;
    d.name = QStringLiteral("Ledger");
    d.tables = {Ledger_Table()};
    QMap<int, FormulaDef> used = Heading_Formulas();
    used.insert(4, {QStringLiteral("Period"), QStringLiteral("''")});
    // These numbers are this document's own. Here 14 is the closing and 15 the opening, while in
    // the summary ledger 13 is the opening and 14 the closing, so a binding cannot be copied from
    // one to the other.
    used.insert(14, {QStringLiteral("PrintClosing"), QStringLiteral("'Y'")});
    used.insert(15, {QStringLiteral("PrintOpening"), QStringLiteral("'Y'")});
    used.insert(17, {QStringLiteral("NextPage"), QStringLiteral("0")});
    d.formulas = Numbered(17, used, Ledger_Own() + QVector<FormulaDef>{{QStringLiteral("Title"), QStringLiteral("'LEDGER'")}});
    Ledger_Groups(d, true);
    const Columns c(reach);
    d.textGap = c.gap;
    // Stands before the continued heading and the opening line as the first section of the
    // account, so a page break asked for on it falls ahead of all of them.
    SectionDef head = Section(QStringLiteral("GroupHeaderSection1"), SectionKind::GroupHeader, 1, 16,
                              {Formula(QStringLiteral("AccountText"), 0, 2, 380, 9, Qt::AlignLeft, true)}, QStringLiteral("{@Idle}"));
    // Each account on a page of its own when the requester asks for it.
    head.newPageBefore = QStringLiteral("{@NextPage} = 1");
    // The conditions work together. An account with an opening of 500 and no entry prints its
    // heading, opening and closing, while entry, month and total lines are hidden by the null ID.
    // With an opening of 0 and no entry it is Idle and prints nothing.
    d.sections = {
        Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 0, 88,
                With(Page_Head(QStringLiteral("Title"), QStringLiteral("Period")), Entry_Headings(c, QStringLiteral("Debit"), QStringLiteral("Credit")))),
        head,
        Account_Continued(c),
        Section(QStringLiteral("GroupHeaderSection1b"), SectionKind::GroupHeader, 1, 13,
                {Text(QStringLiteral("OpeningCaption"), QStringLiteral("Opening Balance"), c.text, 1, 180, 8, Qt::AlignLeft, true),
                 Object(ObjectDef::Formula, QStringLiteral("OpeningBalance"), QStringLiteral("OpeningText"), c.balance, 1, Width - c.balance,
                        8, Qt::AlignRight, true)},
                QStringLiteral("{@Idle} or ") + Flag_Off(QStringLiteral("PrintOpening"))),
        Section(QStringLiteral("Section3"), SectionKind::Detail, 0, 12, Entry_Line(c), QStringLiteral("IsNull({Ledger.ID})")),
        Section(QStringLiteral("GroupFooterSection2"), SectionKind::GroupFooter, 2, 14,
                {Formula(QStringLiteral("MonthCaption"), c.text, 2, 180, 8, Qt::AlignLeft, true),
                 Money(Formula(QStringLiteral("MonthDebit"), c.debit, 2, c.debitWidth, 8, Qt::AlignRight, true)),
                 Money(Formula(QStringLiteral("MonthCredit"), c.credit, 2, c.creditWidth, 8, Qt::AlignRight, true))},
                QStringLiteral("IsNull({Ledger.ID})")),
        Section(QStringLiteral("GroupFooterSection1"), SectionKind::GroupFooter, 1, 16,
                {Text(QStringLiteral("RuleAccount"), Rule, c.debit, 0, Width - c.debit, 8),
                 Text(QStringLiteral("TotalCaption"), QStringLiteral("Total"), c.text, 3, 180, 8, Qt::AlignLeft, true),
                 Money(Formula(QStringLiteral("AccountDebit"), c.debit, 3, c.debitWidth, 8, Qt::AlignRight, true), false),
                 Money(Formula(QStringLiteral("AccountCredit"), c.credit, 3, c.creditWidth, 8, Qt::AlignRight, true), false)},
                QStringLiteral("{@NoEntries}")),
        Section(QStringLiteral("GroupFooterSection1b"), SectionKind::GroupFooter, 1, 20,
                {Text(QStringLiteral("ClosingCaption"), QStringLiteral("Closing Balance"), c.text, 1, 180, 8, Qt::AlignLeft, true),
                 Object(ObjectDef::Formula, QStringLiteral("ClosingBalance"), QStringLiteral("ClosingText"), c.balance, 1, Width - c.balance,
                        8, Qt::AlignRight, true)},
                QStringLiteral("{@Idle} or ") + Flag_Off(QStringLiteral("PrintClosing"))),
        Page_Footer()};
    // Appended after the numbered formulas, so none of their numbers moves.
    d.formulas << FormulaDef{QStringLiteral("MonthCaption"), QStringLiteral("'Total of ' & {@MonthText}")};
    return d;
}

// The general ledger's layout with the register's choice of entries: every
// entry (formula 18 "2"), or only those that leave the balance below the
// figure of formula 19 (18 "1").
ReportDef Negative_Register_Document()
{
    return Negative_Register_Document_Reaching({});
}

// The choice of entries is made by hiding lines, not by a selection of rows. An entry left out
// still counts in the running and closing balances.
ReportDef Negative_Register_Document_Reaching(const Ledger_Reach &reach)
{
    ReportDef d;
    d.name = QStringLiteral("LedgerNeg");
    d.tables = {Ledger_Table()};
    QMap<int, FormulaDef> used = Heading_Formulas();
    used.insert(4, {QStringLiteral("Period"), QStringLiteral("''")});
    used.insert(18, {QStringLiteral("EntryType"), QStringLiteral("2")});
    used.insert(19, {QStringLiteral("Balance"), QStringLiteral("0")});
    // With formula 18 at 1 and 19 at 0, an account that goes from 300 to -50 lists only the entry
    // that led to -50. With 18 at 2 the first half of Listed holds for every entry and the figure
    // of 19 plays no part.
    d.formulas = Numbered(19, used,
                          Ledger_Own()
                              + QVector<FormulaDef>{{QStringLiteral("Listed"), QStringLiteral("{@EntryType} <> 1 or {@Running} < {@Balance}")},
                                                    {QStringLiteral("BelowCount"), QStringLiteral("Count({Ledger.ID}, {@AccountKey})")}});
    Ledger_Groups(d, false);
    // The registers list entries and balances, and no totals.
    const Columns c(reach, false, false);
    d.textGap = c.gap;
    // The '#' makes the heading print the report's own title, so one layout can serve registers of
    // different titles.
    d.sections = {
        Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 0, 88,
                With(Page_Head(QStringLiteral("#"), QStringLiteral("Period")), Entry_Headings(c, QStringLiteral("Debit"), QStringLiteral("Credit")))),
        Section(QStringLiteral("GroupHeaderSection1"), SectionKind::GroupHeader, 1, 16,
                {Formula(QStringLiteral("AccountText"), 0, 2, 380, 9, Qt::AlignLeft, true)}, QStringLiteral("{@Idle}")),
        Account_Continued(c),
        Section(QStringLiteral("GroupHeaderSection1b"), SectionKind::GroupHeader, 1, 13,
                {Text(QStringLiteral("OpeningCaption"), QStringLiteral("Opening Balance"), c.text, 1, 180, 8, Qt::AlignLeft, true),
                 Object(ObjectDef::Formula, QStringLiteral("OpeningBalance"), QStringLiteral("OpeningText"), c.balance, 1, Width - c.balance,
                        8, Qt::AlignRight, true)},
                QStringLiteral("{@Idle}")),
        Section(QStringLiteral("Section3"), SectionKind::Detail, 0, 12, Entry_Line(c),
                QStringLiteral("IsNull({Ledger.ID}) or not {@Listed}")),
        Section(QStringLiteral("GroupFooterSection1b"), SectionKind::GroupFooter, 1, 20,
                {Text(QStringLiteral("ClosingCaption"), QStringLiteral("Closing Balance"), c.text, 1, 180, 8, Qt::AlignLeft, true),
                 Object(ObjectDef::Formula, QStringLiteral("ClosingBalance"), QStringLiteral("ClosingText"), c.balance, 1, Width - c.balance,
                        8, Qt::AlignRight, true)},
                QStringLiteral("{@Idle}")),
        Page_Footer()};
    return d;
}

// Prints one line for an account, from the account's footer, while the detail section is empty and
// has no height. Its columns are fixed, and it is not among the documents Fit_Ledger_Columns
// knows.
ReportDef Summary_Ledger_Document()
{
    ReportDef d;
    d.name = QStringLiteral("SumLed");
    d.tables = {Ledger_Table()};
    QMap<int, FormulaDef> used = Heading_Formulas();
    used.insert(4, {QStringLiteral("Period"), QStringLiteral("''")});
    used.insert(13, {QStringLiteral("PrintOpening"), QStringLiteral("'Y'")});
    used.insert(14, {QStringLiteral("PrintClosing"), QStringLiteral("'Y'")});
    // ShownOpening and ShownClosing blank the figure and not the line, since one line also carries
    // the name and the totals. The grand totals are sums over the whole report, with no group
    // named.
    d.formulas = Numbered(14, used,
                          Ledger_Own()
                              + QVector<FormulaDef>{
                                  {QStringLiteral("Title"), QStringLiteral("'SUMMARY LEDGER'")},
                                  {QStringLiteral("ShownOpening"), QStringLiteral("if {@PrintOpening} = 'Y' then {@OpeningText} else ''")},
                                  {QStringLiteral("ShownClosing"), QStringLiteral("if {@PrintClosing} = 'Y' then {@ClosingText} else ''")},
                                  {QStringLiteral("TotalDebit"), QStringLiteral("Sum({Ledger.debit})")},
                                  {QStringLiteral("TotalCredit"), QStringLiteral("Sum({Ledger.credit})")},
                              });
    Ledger_Groups(d, false);
    d.sections = {
        Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 0, 88,
                With(Page_Head(QStringLiteral("Title"), QStringLiteral("Period")),
                     {Text(QStringLiteral("HeadCode"), QStringLiteral("Code"), 0, 72, 68, 8, Qt::AlignLeft, true),
                      Text(QStringLiteral("HeadName"), QStringLiteral("Account"), 70, 72, 142, 8, Qt::AlignLeft, true),
                      Text(QStringLiteral("HeadOpening"), QStringLiteral("Opening"), 214, 72, 80, 8, Qt::AlignRight, true),
                      Text(QStringLiteral("HeadDebit"), QStringLiteral("Debit"), 296, 72, 78, 8, Qt::AlignRight, true),
                      Text(QStringLiteral("HeadCredit"), QStringLiteral("Credit"), 376, 72, 78, 8, Qt::AlignRight, true),
                      Text(QStringLiteral("HeadClosing"), QStringLiteral("Closing"), 456, 72, 83, 8, Qt::AlignRight, true),
                      Text(QStringLiteral("RuleHead"), Rule, 0, 84, Width, 8)})),
        Section(QStringLiteral("Section3"), SectionKind::Detail, 0, 0, {}),
        Section(QStringLiteral("GroupFooterSection1"), SectionKind::GroupFooter, 1, 12,
                {Field(QStringLiteral("AcCode"), QStringLiteral("Ledger.ac_code"), 0, 0, 68),
                 Field(QStringLiteral("AcName"), QStringLiteral("Ledger.ac_name"), 70, 0, 142),
                 Object(ObjectDef::Formula, QStringLiteral("Opening"), QStringLiteral("ShownOpening"), 214, 0, 80, 8, Qt::AlignRight),
                 Money(Formula(QStringLiteral("AccountDebit"), 296, 0, 78)), Money(Formula(QStringLiteral("AccountCredit"), 376, 0, 78)),
                 Object(ObjectDef::Formula, QStringLiteral("Closing"), QStringLiteral("ShownClosing"), 456, 0, 83, 8, Qt::AlignRight)},
                QStringLiteral("{@Idle}")),
        Section(QStringLiteral("ReportFooterSection1"), SectionKind::ReportFooter, 0, 28,
                {Text(QStringLiteral("RuleTotal"), Rule, 0, 2, Width, 8),
                 Text(QStringLiteral("TotalCaption"), QStringLiteral("Total"), 70, 14, 142, 8, Qt::AlignLeft, true),
                 Money(Formula(QStringLiteral("TotalDebit"), 296, 14, 78, 8, Qt::AlignRight, true), false),
                 Money(Formula(QStringLiteral("TotalCredit"), 376, 14, 78, 8, Qt::AlignRight, true), false)}),
        Page_Footer()};
    return d;
}

// Prints one line for a month from the month's footer. A month without entries has no rows, so it
// forms no group and gets no line.
ReportDef Monthly_Ledger_Document()
{
    ReportDef d;
    d.name = QStringLiteral("MonthlyLedger");
    d.tables = {Ledger_Table()};
    QMap<int, FormulaDef> used = Heading_Formulas();
    used.insert(4, {QStringLiteral("Period"), QStringLiteral("''")});
    // MonthEnd is the running balance, and printing it in the month's footer makes it the balance
    // after the last entry: an opening of 1000, 200 debited in April and 500 credited in May show
    // 1200 and then 700, both Dr.
    d.formulas = Numbered(4, used,
                          Ledger_Own()
                              + QVector<FormulaDef>{{QStringLiteral("Title"), QStringLiteral("'MONTH-WISE LEDGER'")},
                                                    {QStringLiteral("MonthEnd"), QStringLiteral("{@RunningText}")}});
    Ledger_Groups(d, true);
    d.sections = {
        Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 0, 88,
                With(Page_Head(QStringLiteral("Title"), QStringLiteral("Period")),
                     {Text(QStringLiteral("HeadMonth"), QStringLiteral("Month"), 114, 72, 180, 8, Qt::AlignLeft, true),
                      Text(QStringLiteral("HeadDebit"), QStringLiteral("Debit"), 300, 72, 70, 8, Qt::AlignRight, true),
                      Text(QStringLiteral("HeadCredit"), QStringLiteral("Credit"), 374, 72, 70, 8, Qt::AlignRight, true),
                      Text(QStringLiteral("HeadBalance"), QStringLiteral("Balance"), 448, 72, 91, 8, Qt::AlignRight, true),
                      Text(QStringLiteral("RuleHead"), Rule, 0, 84, Width, 8)})),
        Section(QStringLiteral("GroupHeaderSection1"), SectionKind::GroupHeader, 1, 28,
                {Formula(QStringLiteral("AccountText"), 0, 2, 380, 9, Qt::AlignLeft, true),
                 Text(QStringLiteral("OpeningCaption"), QStringLiteral("Opening Balance"), 114, 15, 180, 8),
                 Object(ObjectDef::Formula, QStringLiteral("OpeningBalance"), QStringLiteral("OpeningText"), 448, 15, 91, 8, Qt::AlignRight)},
                QStringLiteral("{@Idle}")),
        Section(QStringLiteral("Section3"), SectionKind::Detail, 0, 0, {}),
        Section(QStringLiteral("GroupFooterSection2"), SectionKind::GroupFooter, 2, 12,
                {Formula(QStringLiteral("MonthText"), 114, 0, 180), Money(Formula(QStringLiteral("MonthDebit"), 300, 0, 70)),
                 Money(Formula(QStringLiteral("MonthCredit"), 374, 0, 70)),
                 Object(ObjectDef::Formula, QStringLiteral("MonthBalance"), QStringLiteral("MonthEnd"), 448, 0, 91, 8, Qt::AlignRight)},
                QStringLiteral("IsNull({Ledger.ID})")),
        Section(QStringLiteral("GroupFooterSection1"), SectionKind::GroupFooter, 1, 20,
                {Text(QStringLiteral("ClosingCaption"), QStringLiteral("Closing Balance"), 114, 3, 180, 8, Qt::AlignLeft, true),
                 Money(Formula(QStringLiteral("AccountDebit"), 300, 3, 70, 8, Qt::AlignRight, true), false),
                 Money(Formula(QStringLiteral("AccountCredit"), 374, 3, 70, 8, Qt::AlignRight, true), false),
                 Object(ObjectDef::Formula, QStringLiteral("ClosingBalance"), QStringLiteral("ClosingText"), 448, 3, 91, 8, Qt::AlignRight, true)},
                QStringLiteral("{@Idle}")),
        Page_Footer()};
    return d;
}

// The cash and bank books: receipts and payments of each book with its
// balance after each entry.
ReportDef Book_Document()
{
    return Book_Document_Reaching({});
}

// One layout serves both the cash and the bank book; formula 18 carries the title that tells them
// apart. A debit to the book is headed Receipt and a credit Payment.
ReportDef Book_Document_Reaching(const Ledger_Reach &reach)
{
    ReportDef d;
    d.name = QStringLiteral("BCLedger");
    d.tables = {Ledger_Table()};
    QMap<int, FormulaDef> used = Heading_Formulas();
    used.insert(4, {QStringLiteral("Period"), QStringLiteral("''")});
    used.insert(13, {QStringLiteral("PrintOpening"), QStringLiteral("'Y'")});
    used.insert(18, {QStringLiteral("Title"), QStringLiteral("'Cash Book'")});
    used.insert(19, {QStringLiteral("FromDate"), QStringLiteral("DateTime(1900,1,1,00,00,00)")});
    used.insert(20, {QStringLiteral("ToDate"), QStringLiteral("DateTime(9999,12,31,00,00,00)")});
    d.formulas = Numbered(20, used, Ledger_Own());
    // A row without an ID passes whatever the range is. Without that half, a book with a balance
    // and no entry would be dropped, its null date meeting neither bound.
    d.selection = QStringLiteral("IsNull({Ledger.ID}) or ({Ledger.fd_date} >= {@FromDate} and {Ledger.fd_date} <= {@ToDate})");
    Ledger_Groups(d, false);
    const Columns c(reach);
    d.textGap = c.gap;
    d.sections = {
        Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 0, 88,
                With(Page_Head(QStringLiteral("Title"), QStringLiteral("Period")), Entry_Headings(c, QStringLiteral("Receipt"), QStringLiteral("Payment")))),
        Section(QStringLiteral("GroupHeaderSection1"), SectionKind::GroupHeader, 1, 28,
                {Formula(QStringLiteral("AccountText"), 0, 2, 380, 9, Qt::AlignLeft, true),
                 Text(QStringLiteral("OpeningCaption"), QStringLiteral("Opening Balance"), c.text, 15, 180, 8, Qt::AlignLeft, true),
                 Object(ObjectDef::Formula, QStringLiteral("OpeningBalance"), QStringLiteral("OpeningText"), c.balance, 15, Width - c.balance,
                        8, Qt::AlignRight, true)},
                QStringLiteral("{@Idle}")),
        Account_Continued(c),
        Section(QStringLiteral("Section3"), SectionKind::Detail, 0, 12, Entry_Line(c), QStringLiteral("IsNull({Ledger.ID})")),
        Section(QStringLiteral("GroupFooterSection1"), SectionKind::GroupFooter, 1, 32,
                {Text(QStringLiteral("RuleAccount"), Rule, c.debit, 0, Width - c.debit, 8),
                 Text(QStringLiteral("TotalCaption"), QStringLiteral("Total"), c.text, 3, 180, 8, Qt::AlignLeft, true),
                 Money(Formula(QStringLiteral("AccountDebit"), c.debit, 3, c.debitWidth, 8, Qt::AlignRight, true), false),
                 Money(Formula(QStringLiteral("AccountCredit"), c.credit, 3, c.creditWidth, 8, Qt::AlignRight, true), false),
                 Text(QStringLiteral("ClosingCaption"), QStringLiteral("Closing Balance"), c.text, 17, 180, 8, Qt::AlignLeft, true),
                 Object(ObjectDef::Formula, QStringLiteral("ClosingBalance"), QStringLiteral("ClosingText"), c.balance, 17, Width - c.balance,
                        8, Qt::AlignRight, true)},
                QStringLiteral("{@Idle}")),
        Page_Footer()};
    return d;
}

// The daily books: each account day by day, the day's opening, its entries
// and its closing.
ReportDef Daily_Book_Document()
{
    return Daily_Book_Document_Reaching({});
}

// Groups by account and then by day. The day's figures come from the same formulas as the
// account's, printed in the day's header and footer.
ReportDef Daily_Book_Document_Reaching(const Ledger_Reach &reach)
{
    ReportDef d;
    d.name = QStringLiteral("DailyBook");
    d.tables = {Ledger_Table()};
    QMap<int, FormulaDef> used = Heading_Formulas();
    used.insert(7, {QStringLiteral("YearLabel"), QStringLiteral("''")});
    // DayDebit and DayCredit are summed over fd_date, which has to remain the field of the day's
    // group added below.
    d.formulas = Numbered(7, used,
                          Ledger_Own()
                              + QVector<FormulaDef>{{QStringLiteral("YearText"), QStringLiteral("'Year : ' & {@YearLabel}")},
                                                    {QStringLiteral("DayText"), QStringLiteral("ToText({Ledger.fd_date}, 'dd/MM/yyyy')")},
                                                    {QStringLiteral("DayDebit"), QStringLiteral("Sum({Ledger.debit}, {Ledger.fd_date})")},
                                                    {QStringLiteral("DayCredit"), QStringLiteral("Sum({Ledger.credit}, {Ledger.fd_date})")}});
    Ledger_Groups(d, false);
    // Appended after Ledger_Groups, so the day becomes group 2, and the sections of group 2 below
    // belong to it.
    d.groups << GroupDef{QStringLiteral("GroupDay"), QStringLiteral("{Ledger.fd_date}")};
    // A day's closing balance prints in bold beside the day's totals.
    const Columns c(reach, true);
    d.textGap = c.gap;
    // RunningText serves both as the day's opening in its header and as its closing in its footer;
    // the place it is printed in makes the difference.
    d.sections = {
        Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 0, 88,
                With(Page_Head(QStringLiteral("#"), QStringLiteral("YearText")), Entry_Headings(c, QStringLiteral("Receipt"), QStringLiteral("Payment")))),
        Section(QStringLiteral("GroupHeaderSection1"), SectionKind::GroupHeader, 1, 16,
                {Formula(QStringLiteral("AccountText"), 0, 2, 380, 9, Qt::AlignLeft, true)}, QStringLiteral("{@Idle}")),
        Account_Continued(c),
        Section(QStringLiteral("GroupHeaderSection2"), SectionKind::GroupHeader, 2, 13,
                {Formula(QStringLiteral("DayText"), c.date, 1, 60, 8, Qt::AlignLeft, true),
                 Text(QStringLiteral("DayOpeningCaption"), QStringLiteral("Opening Balance"), c.text, 1, 180),
                 Object(ObjectDef::Formula, QStringLiteral("DayOpening"), QStringLiteral("RunningText"), c.balance, 1, Width - c.balance, 8,
                        Qt::AlignRight)},
                QStringLiteral("IsNull({Ledger.ID})")),
        Section(QStringLiteral("Section3"), SectionKind::Detail, 0, 12, Entry_Line(c), QStringLiteral("IsNull({Ledger.ID})")),
        Section(QStringLiteral("GroupFooterSection2"), SectionKind::GroupFooter, 2, 16,
                {Text(QStringLiteral("DayClosingCaption"), QStringLiteral("Closing Balance"), c.text, 2, 180, 8, Qt::AlignLeft, true),
                 Money(Formula(QStringLiteral("DayDebit"), c.debit, 2, c.debitWidth, 8, Qt::AlignRight, true), false),
                 Money(Formula(QStringLiteral("DayCredit"), c.credit, 2, c.creditWidth, 8, Qt::AlignRight, true), false),
                 Object(ObjectDef::Formula, QStringLiteral("DayClosing"), QStringLiteral("RunningText"), c.balance, 2, Width - c.balance, 8,
                        Qt::AlignRight, true)},
                QStringLiteral("IsNull({Ledger.ID})")),
        Section(QStringLiteral("GroupFooterSection1"), SectionKind::GroupFooter, 1, 16,
                {Text(QStringLiteral("ClosingCaption"), QStringLiteral("Closing Balance"), c.text, 3, 180, 8, Qt::AlignLeft, true),
                 Object(ObjectDef::Formula, QStringLiteral("ClosingBalance"), QStringLiteral("ClosingText"), c.balance, 3, Width - c.balance,
                        8, Qt::AlignRight, true)},
                QStringLiteral("{@Idle}")),
        Page_Footer()};
    return d;
}

// The cleared and uncleared bank lists: each marked bank with its balance
// brought forward, the entries of the period, and its balance after them.
ReportDef Bank_List_Document()
{
    return Bank_List_Document_Reaching({});
}

// The main report walks the banks, and a subreport prints each bank's entries and totals. The
// entry columns are used in both, the captions in the main page header and the figures in the
// subreport, so both take their places from one Columns.
ReportDef Bank_List_Document_Reaching(const Ledger_Reach &reach)
{
    ReportDef d;
    d.name = QStringLiteral("BRecList");
    // None of the tables has a statement of its own. Bind_Bank_List attaches rows by number, 1 for
    // the banks, 2 for the ledger and 3 for the company, so their order here has to stay.
    d.tables = {{QStringLiteral("TEMPMAST"), QString(), QString(), QString(), QString()},
                {QStringLiteral("LEDGER"), QString(), QString(), QStringLiteral("party"), QStringLiteral("party")},
                {QStringLiteral("MYCOMP"), QString(), QString(), QString(), QString()}};
    QMap<int, FormulaDef> used = Heading_Formulas();
    used.insert(4, {QStringLiteral("Period"), QStringLiteral("''")});
    used.insert(15, {QStringLiteral("PrintOpening"), QStringLiteral("'Y'")});
    used.insert(16, {QStringLiteral("Title"), QStringLiteral("''")});
    const QString drcr = QStringLiteral("(if %1 >= 0 then ToText(%1) & ' Dr' else ToText(-%1) & ' Cr')");
    d.formulas = Numbered(16, used,
                          Common_Own()
                              + QVector<FormulaDef>{{QStringLiteral("BankText"), QStringLiteral("'[' & {TEMPMAST.ac_code} & ']  ' & {TEMPMAST.ac_name}")},
                                                    {QStringLiteral("OpeningText"), drcr.arg(QStringLiteral("{TEMPMAST.balance}"))}});
    d.groups = {{QStringLiteral("GroupBank"), QStringLiteral("{TEMPMAST.ac_code} & '|' & {TEMPMAST.Comp_Party}")}};

    auto entries = std::make_shared<SubreportDef>();
    ReportDef &e = entries->report;
    e.name = QStringLiteral("BRecEntries");
    e.tables = {{QStringLiteral("Entries"), QString(), QString(), QString(), QString()}};
    // The subreport cannot read the main report's formulas, so the balance is worked out again
    // from its own rows, starting from the BankBalance that each of them carries.
    e.formulas = {{QStringLiteral("Movement"), QStringLiteral("(if IsNull({Entries.debit}) then 0 else {Entries.debit}) - "
                                                              "(if IsNull({Entries.credit}) then 0 else {Entries.credit})")},
                  {QStringLiteral("Running"), QStringLiteral("(if IsNull({Entries.BankBalance}) then 0 else {Entries.BankBalance}) + {#RunBal}")},
                  {QStringLiteral("Closing"), QStringLiteral("(if IsNull({Entries.BankBalance}) then 0 else {Entries.BankBalance}) + Sum({@Movement})")},
                  {QStringLiteral("RunningText"), drcr.arg(QStringLiteral("{@Running}"))},
                  {QStringLiteral("ClosingText"), drcr.arg(QStringLiteral("{@Closing}"))},
                  {QStringLiteral("EntryCheque"), QStringLiteral("if {Entries.chequeno} = {Entries.trno} then '' else {Entries.chequeno}")},
                  {QStringLiteral("TotalDebit"), QStringLiteral("Sum({Entries.debit})")},
                  {QStringLiteral("TotalCredit"), QStringLiteral("Sum({Entries.credit})")}};
    // The subreport has no groups and is linked to one bank, so a total over the whole of it,
    // level 0, is that bank's balance.
    e.runningTotals = {{QStringLiteral("RunBal"), QStringLiteral("{@Movement}"), QStringLiteral("sum"), 0}};
    const Columns c(reach);
    d.textGap = e.textGap = c.gap;
    ObjectDef balance = Object(ObjectDef::Formula, QStringLiteral("Balance"), QStringLiteral("RunningText"), c.balance, 1, Width - c.balance,
                               8, Qt::AlignRight);
    // A bank that goes on over a page carries its balance to the next,
    // under its name (the list's own continued heading).
    SectionDef forward = Section(QStringLiteral("ForwardSection"), SectionKind::ReportHeader, 0, 13,
                                 {Text(QStringLiteral("ForwardCaption"), QStringLiteral("Balance brought forward"), c.text, 1, 180, 8,
                                       Qt::AlignLeft, true),
                                  Object(ObjectDef::Formula, QStringLiteral("ForwardBalance"), QStringLiteral("RunningText"), c.balance, 1,
                                         Width - c.balance, 8, Qt::AlignRight, true)});
    // Marks the section for pages the list runs on to; the opening on a bank's first page comes
    // from the main report's group header.
    forward.continued = true;
    e.sections = {
        forward,
        Section(QStringLiteral("Section3"), SectionKind::Detail, 0, 12,
                {Field(QStringLiteral("EntryDate"), QStringLiteral("Entries.fd_date"), c.date, 1, c.type - c.date - c.gap),
                 Field(QStringLiteral("EntryType"), QStringLiteral("Entries.typetra"), c.type, 1, c.number - c.type - c.gap),
                 Whole_Number(Field(QStringLiteral("EntryNumber"), QStringLiteral("Entries.trno"), c.number, 1, c.text - c.number - c.gap)),
                 Whole_Number(Formula(QStringLiteral("EntryCheque"), c.cheque, 1, c.debit - c.cheque - c.gap)),
                 Field(QStringLiteral("EntryText"), QStringLiteral("Entries.fd_desc"), c.text, 1, c.cheque - c.text - c.gap),
                 Money(Field(QStringLiteral("Debit"), QStringLiteral("Entries.debit"), c.debit, 1, c.debitWidth)),
                 Money(Field(QStringLiteral("Credit"), QStringLiteral("Entries.credit"), c.credit, 1, c.creditWidth)), balance},
                QStringLiteral("IsNull({Entries.ID})")),
        Section(QStringLiteral("ReportFooterSection1"), SectionKind::ReportFooter, 0, 32,
                {Text(QStringLiteral("RuleBank"), Rule, c.debit, 0, Width - c.debit, 8),
                 Text(QStringLiteral("TotalCaption"), QStringLiteral("Total"), c.text, 3, 180, 8, Qt::AlignLeft, true),
                 Money(Formula(QStringLiteral("TotalDebit"), c.debit, 3, c.debitWidth, 8, Qt::AlignRight, true), false),
                 Money(Formula(QStringLiteral("TotalCredit"), c.credit, 3, c.creditWidth, 8, Qt::AlignRight, true), false),
                 Text(QStringLiteral("ClosingCaption"), QStringLiteral("Balance as per Books"), c.text, 17, 180, 8, Qt::AlignLeft, true),
                 Object(ObjectDef::Formula, QStringLiteral("ClosingBalance"), QStringLiteral("ClosingText"), c.balance, 17, Width - c.balance,
                        8, Qt::AlignRight, true)})};
    // The parent's Comp_Party is matched with the column that Bank_List_Entries_Sql names BankKey.
    // Renaming it there breaks the link, and Bank_List_Entries_Reach as well.
    entries->linkParent = QStringLiteral("{TEMPMAST.Comp_Party}");
    entries->linkField = QStringLiteral("Entries.BankKey");
    d.subreports = {entries};

    // The section that holds this has no height of its own; the entries give the list its length.
    ObjectDef list = Object(ObjectDef::Subreport, QStringLiteral("BRecEntries"), QStringLiteral("BRecEntries"), 0, 0, Width);
    SectionDef bankContinued = Section(QStringLiteral("GroupHeaderContinued"), SectionKind::GroupHeader, 1, 15,
                                       {Formula(QStringLiteral("BankContinued"), 0, 2, Width, 9, Qt::AlignLeft, true)});
    bankContinued.continued = true;
    d.formulas << FormulaDef{QStringLiteral("BankContinued"), QStringLiteral("{@BankText} & '  (continued)'")};
    d.sections = {
        Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 0, 88,
                With(Page_Head(QStringLiteral("Title"), QStringLiteral("Period")), Entry_Headings(c, QStringLiteral("Debit"), QStringLiteral("Credit")))),
        Section(QStringLiteral("GroupHeaderSection1"), SectionKind::GroupHeader, 1, 28,
                {Formula(QStringLiteral("BankText"), 0, 2, 380, 9, Qt::AlignLeft, true),
                 Text(QStringLiteral("OpeningCaption"), QStringLiteral("Balance brought forward"), c.text, 15, 180, 8, Qt::AlignLeft, true),
                 Object(ObjectDef::Formula, QStringLiteral("OpeningBalance"), QStringLiteral("OpeningText"), c.balance, 15, Width - c.balance,
                        8, Qt::AlignRight, true)}),
        bankContinued,
        Section(QStringLiteral("Section3"), SectionKind::Detail, 0, 0, {list}),
        Section(QStringLiteral("GroupFooterSection1"), SectionKind::GroupFooter, 1, 8, {}),
        Page_Footer()};
    return d;
}

// The voucher checklist: each voucher line of the mode's kind with the
// bills it settled.
ReportDef Checklist_Document()
{
    ReportDef d;
    d.name = QStringLiteral("ChkList");
    const QString key = db::Escape_Text(Workstation_Key());
    // A voucher line that settles several bills has a row for each bill, with the line's amount on
    // all of them. LineAmount keeps it only on the row with the lowest ID: 900 over three bills
    // gives 900, 0 and 0, so the total is 900 and not 2700.
    d.tables = {{QStringLiteral("Chk"),
                 QStringLiteral("select l.*, if(l.ID = (select min(x.ID) from ledger x where x.WsKey = l.WsKey and x.TrsubTrno = l.TrsubTrno), "
                                "l.amount, 0) as LineAmount from ledger l where l.WsKey = '")
                     + key + QStringLiteral("' order by l.fd_date, l.TrsubTrno, l.DayOrder, l.ID"),
                 QStringLiteral("Conn"), QString(), QString()}};
    QMap<int, FormulaDef> used = Heading_Formulas();
    used.insert(4, {QStringLiteral("Period"), QStringLiteral("''")});
    used.insert(5, {QStringLiteral("Title"), QStringLiteral("''")});
    // The key puts the date first as yyyyMMdd, in step with the statement's order by date and
    // TrsubTrno. Total sums LineAmount, while the line itself prints the plain amount.
    d.formulas = Numbered(5, used,
                          Common_Own()
                              + QVector<FormulaDef>{{QStringLiteral("LineKey"), QStringLiteral("ToText({Chk.fd_date}, 'yyyyMMdd') & {Chk.TrsubTrno}")},
                                                    {QStringLiteral("Total"), QStringLiteral("Sum({Chk.LineAmount})")}});
    d.groups = {{QStringLiteral("GroupLine"), QStringLiteral("{@LineKey}")}};
    // The voucher line is printed once, from its group header, and the detail lines under it are
    // its bills. A row without a bill number hides the detail, so a line that settled nothing
    // stands alone.
    d.sections = {
        Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 0, 88,
                With(Page_Head(QStringLiteral("Title"), QStringLiteral("Period")),
                     {Text(QStringLiteral("HeadDate"), QStringLiteral("Date"), 0, 72, 48, 8, Qt::AlignLeft, true),
                      Text(QStringLiteral("HeadNumber"), QStringLiteral("Vch No"), 50, 72, 40, 8, Qt::AlignLeft, true),
                      Text(QStringLiteral("HeadCheque"), QStringLiteral("Chq. No"), 92, 72, 50, 8, Qt::AlignLeft, true),
                      Text(QStringLiteral("HeadBook"), QStringLiteral("Book"), 144, 72, 70, 8, Qt::AlignLeft, true),
                      Text(QStringLiteral("HeadText"), QStringLiteral("Particulars"), 216, 72, 250, 8, Qt::AlignLeft, true),
                      Text(QStringLiteral("HeadAmount"), QStringLiteral("Amount"), 470, 72, 69, 8, Qt::AlignRight, true),
                      Text(QStringLiteral("RuleHead"), Rule, 0, 84, Width, 8)})),
        Section(QStringLiteral("GroupHeaderSection1"), SectionKind::GroupHeader, 1, 13,
                {Field(QStringLiteral("LineDate"), QStringLiteral("Chk.fd_date"), 0, 1, 48),
                 Field(QStringLiteral("LineNumber"), QStringLiteral("Chk.trno"), 50, 1, 40),
                 Field(QStringLiteral("LineCheque"), QStringLiteral("Chk.chequeno"), 92, 1, 50),
                 Field(QStringLiteral("LineBook"), QStringLiteral("Chk.Party_Name"), 144, 1, 70),
                 Field(QStringLiteral("LineText"), QStringLiteral("Chk.fd_desc"), 216, 1, 250),
                 Money(Field(QStringLiteral("LineAmount"), QStringLiteral("Chk.amount"), 470, 1, 69), false)}),
        Section(QStringLiteral("Section3"), SectionKind::Detail, 0, 11,
                {Text(QStringLiteral("BillCaption"), QStringLiteral("Bill"), 148, 0, 20, 7),
                 Field(QStringLiteral("BillNo"), QStringLiteral("Chk.bill_no"), 170, 0, 55),
                 Field(QStringLiteral("BillDate"), QStringLiteral("Chk.bill_Date"), 227, 0, 48),
                 Money(Field(QStringLiteral("BillAmount"), QStringLiteral("Chk.bill_Amt"), 277, 0, 64)),
                 Money(Field(QStringLiteral("Received"), QStringLiteral("Chk.rec_amt"), 343, 0, 64)),
                 Money(Field(QStringLiteral("Tds"), QStringLiteral("Chk.tdsamt"), 409, 0, 64)),
                 Money(Field(QStringLiteral("Discount"), QStringLiteral("Chk.Kapatamt"), 475, 0, 64))},
                QStringLiteral("IsNull({Chk.bill_no})")),
        Section(QStringLiteral("ReportFooterSection1"), SectionKind::ReportFooter, 0, 28,
                {Text(QStringLiteral("RuleTotal"), Rule, 0, 2, Width, 8),
                 Text(QStringLiteral("TotalCaption"), QStringLiteral("Total"), 216, 14, 250, 8, Qt::AlignLeft, true),
                 Money(Formula(QStringLiteral("Total"), 470, 14, 69, 8, Qt::AlignRight, true), false)}),
        Page_Footer()};
    return d;
}

// ---------------------------------------------------------------- blocks

QString Period_Caption(const QDate &from, const QDate &to)
{
    // setFormulaText takes a formula and not plain words, so the caption goes through Formula_Text
    // first.
    return Formula_Text(QStringLiteral("From Date : ") + from.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("  To Date : ")
                        + to.toString(QStringLiteral("dd/MM/yyyy")));
}

QString Summary_Period_Caption(const QDate &from, const QDate &to)
{
    // Differs from Period_Caption in its spacing alone: no space before the first colon, and one
    // instead of two before "To Date".
    return Formula_Text(QStringLiteral("From Date: ") + from.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" To Date : ")
                        + to.toString(QStringLiteral("dd/MM/yyyy")));
}

QString Journal_Date(const QDate &date)
{
    // The parts are cut out of dd/MM/yyyy by position: 05/04/2025 gives "date( 2025,04,05)". The
    // date has to be valid, as an invalid one gives an empty text and leaves the three parts
    // blank.
    const QString text = date.toString(QStringLiteral("dd/MM/yyyy"));
    return QStringLiteral("date( ") + text.mid(6, 4) + QLatin1Char(',') + text.mid(3, 2) + QLatin1Char(',') + text.mid(0, 2)
        + QLatin1Char(')');
}

namespace {

// What the blocks read of the ledger window while the viewer loads.
struct Window_Values {
    QDate from, to, journalFrom, journalTo;
    // These are also the answers when the window or its box is not found.
    bool closing = true, opening = true, nextPage = false;
};

QWidget *Ledger_Window()
{
    // Takes the first window of that name, and lets a later one replace it only if visible, so a
    // visible window wins over a hidden one. Null when there is none; the readers below then fall
    // back to their defaults.
    QWidget *found = nullptr;
    for (QWidget *w : QApplication::allWidgets())
        if (w->isWindow() && w->objectName() == QLatin1String("FrmLedRep") && (!found || w->isVisible()))
            found = w;
    return found;
}

QDate Picker_Date(QWidget *window, const char *name, const QDate &otherwise)
{
    // Falls back in three cases: no window, no picker of that name, or a picker with no date in
    // it.
    auto *p = window ? window->findChild<DatePicker *>(QLatin1String(name)) : nullptr;
    return p && !p->isNull() ? p->value().toDateTime().date() : otherwise;
}

bool Ticked(QWidget *window, const char *name, bool otherwise)
{
    auto *box = window ? window->findChild<QCheckBox *>(QLatin1String(name)) : nullptr;
    return box ? box->isChecked() : otherwise;
}

Window_Values Read_Window()
{
    QWidget *w = Ledger_Window();
    // Without a window the financial year's own bounds serve as the period, read from texts
    // written dd/MM/yyyy.
    const QDate start = QDate::fromString(Year_Start_Date, QStringLiteral("dd/MM/yyyy"));
    const QDate end = QDate::fromString(Year_End_Date, QStringLiteral("dd/MM/yyyy"));
    Window_Values v;
    v.from = Picker_Date(w, "DTPicker1", start);
    v.to = Picker_Date(w, "DTPicker2", end);
    // The journal has two pickers of its own, so its period can differ from the ledger's.
    v.journalFrom = Picker_Date(w, "DTPicker3", start);
    v.journalTo = Picker_Date(w, "DTPicker4", end);
    v.closing = Ticked(w, "PrnClosing", true);
    v.opening = Ticked(w, "PrnOpening", true);
    v.nextPage = Ticked(w, "chkNextPage", false);
    return v;
}

// The quotes belong to the result: it is set as a formula, and its value has to be the text 'Y'
// for Flag_Off to let the line print.
QString Flag(bool ticked) { return ticked ? QStringLiteral("'Y'") : QStringLiteral("'N'"); }

Report *Bind_Journal()
{
    Report &rep = Report_Instance(QStringLiteral("Journal"));
    const Window_Values v = Read_Window();
    rep.DiscardSavedData();
    // The statement brings the vouchers of all dates, less those Held_Out leaves aside; formulas 9
    // and 10 below cut them to the period.
    Bind_Recordset(rep, 1, Year_Conn, Journal_Sql(Held_Out::Read(Year_Conn)));
    Company_Heading(rep);
    rep.setFormulaText(4, Formula_Text(QStringLiteral("From Date : ") + v.journalFrom.toString(QStringLiteral("dd/MM/yyyy"))
                                       + QStringLiteral("  To Date : ") + v.journalTo.toString(QStringLiteral("dd/MM/yyyy"))));
    // These two act on the document's selection and not just on its heading, so they have to agree
    // with the caption set in formula 4.
    rep.setFormulaText(9, Journal_Date(v.journalFrom));
    rep.setFormulaText(10, Journal_Date(v.journalTo));
    Table_Logon(rep);
    return &rep;
}

// The rows the window's build handed over, read as the layout reaches them
// (none: the document reads its own query).
void Bind_Kept_Read(Report &rep)
{
    // The columns are sized before the first row is read, for the whole
    // ledger's reach: the one read from the books where the ledger is shown
    // while it is built, else the temporary ledger's, built whole. So the
    // ledger prints alike however soon it is shown.
    const Ledger_Read read = std::exchange(Kept_Read(), Ledger_Read());
    // A read made by the first-accounts path brings its reach with it. At that point the temporary
    // ledger may hold those accounts only, and measuring it would give columns too narrow for what
    // follows.
    Fit_Ledger_Columns(rep, read.reach ? *read.reach : Read_Ledger_Reach(Common_Conn, Workstation_Key()));
    // The read was taken out of its place above, so binding again without a new build finds none
    // here, and the document runs its own statement. A stream can be gone through a single time.
    if (read)
        rep.SetDataSourceOnce(1, Rows::From_Stream(read()));
}

Report *Bind_General_Ledger()
{
    Report &rep = Report_Instance(QStringLiteral("Ledger"));
    const Window_Values v = Read_Window();
    Table_Logon(rep);
    Company_Heading(rep);
    rep.setFormulaText(4, Period_Caption(v.from, v.to));
    rep.setFormulaText(14, Flag(v.closing));
    rep.setFormulaText(15, QStringLiteral("'Y'"));
    // A number and not a quoted text, because the heading's page break tests for {@NextPage} = 1.
    rep.setFormulaText(17, v.nextPage ? QStringLiteral("1") : QStringLiteral("0"));
    rep.DiscardSavedData();
    Bind_Kept_Read(rep);
    return &rep;
}

Report *Bind_Summary_Ledger()
{
    Report &rep = Report_Instance(QStringLiteral("SumLed"));
    const Window_Values v = Read_Window();
    Table_Logon(rep);
    Company_Heading(rep);
    rep.setFormulaText(4, Summary_Period_Caption(v.from, v.to));
    // In this document 13 is the opening and 14 the closing, unlike the general ledger.
    rep.setFormulaText(13, Flag(v.opening));
    rep.setFormulaText(14, QStringLiteral("'Y'"));
    rep.DiscardSavedData();
    return &rep;
}

Report *Bind_Monthly_Ledger()
{
    Report &rep = Report_Instance(QStringLiteral("MonthlyLedger"));
    const Window_Values v = Read_Window();
    Table_Logon(rep);
    Company_Heading(rep);
    rep.setFormulaText(4, Period_Caption(v.from, v.to));
    rep.DiscardSavedData();
    return &rep;
}

// The bank book keeps the range caption its requester set in field 4.
Report *Bind_Bank_Book()
{
    Report &rep = Report_Instance(QStringLiteral("BCLedger"));
    Table_Logon(rep);
    Company_Heading(rep);
    // The cash book uses the same document, so each of the two sets the title and the opening flag
    // itself and does not count on what the instance held.
    rep.setFormulaText(18, QStringLiteral("'Bank Book Register'"));
    rep.setFormulaText(13, QStringLiteral("'Y'"));
    rep.DiscardSavedData();
    Bind_Kept_Read(rep);
    return &rep;
}

Report *Bind_Cash_Book()
{
    Report &rep = Report_Instance(QStringLiteral("BCLedger"));
    const Window_Values v = Read_Window();
    Table_Logon(rep);
    rep.DiscardSavedData();
    Company_Heading(rep);
    rep.setFormulaText(4, Period_Caption(v.from, v.to));
    // Set for the same reason as in the bank book. The caption in formula 4, by contrast, is made
    // here from the window's dates.
    rep.setFormulaText(18, QStringLiteral("'Cash Book'"));
    rep.setFormulaText(13, QStringLiteral("'Y'"));
    Bind_Kept_Read(rep);
    return &rep;
}

Report *Bind_Daily_Book()
{
    Report &rep = Report_Instance(QStringLiteral("DailyBook"));
    Table_Logon(rep);
    Company_Heading(rep);
    rep.setFormulaText(7, Formula_Text(Year_Label));
    // The heading of this document prints the report's title, not a formula, so the title is set
    // on the report itself. The line under it shows the year label of formula 7 in place of a
    // period.
    rep.setReportTitle(Report_Title);
    rep.DiscardSavedData();
    Bind_Kept_Read(rep);
    return &rep;
}

Report *Bind_Bank_List(bool cleared)
{
    Report &rep = Report_Instance(QStringLiteral("BRecList"));
    const Window_Values v = Read_Window();
    const QString owner = Workstation_Key();
    Table_Logon(rep);
    // Ordered as the document groups its banks, by code and then Comp_Party, which is also the
    // order of the entries read below.
    Bind_Recordset(rep, 1, Common_Conn, Owner_Tempmast_Rows_Sql(owner) + QStringLiteral(" order by ac_code, Comp_Party"));
    // The list asks of the temporary ledger's own rows only which bank they
    // are of: what it prints of them comes through its entries below.
    Bind_Recordset(rep, 2, Common_Conn, QStringLiteral("select party, ID from LEDGER where WsKey = '") + db::Escape_Text(owner) + QLatin1Char('\''));
    Bind_Recordset(rep, 3, Common_Conn, QStringLiteral("select * from MYCOMP"));
    // The entries of each bank, with the bank's balance brought forward.
    // Its columns are as wide as the figures of those same rows: no second
    // pass over the temporary ledger before the first page.
    Report &entries = rep.OpenSubreport(QStringLiteral("BRecEntries"));
    // The rows are read into memory in one go and shared: the subreport prints them, and
    // Bank_List_Entries_Reach measures them for the columns.
    const std::shared_ptr<const db::Packed_Rows> rows = Common_Conn.executePacked(Bank_List_Entries_Sql(owner));
    entries.SetDataSource(1, Rows::From_Packed(rows));
    Fit_Ledger_Columns(rep, Bank_List_Entries_Reach(*rows));
    Company_Heading(rep);
    rep.setFormulaText(4, Period_Caption(v.from, v.to));
    rep.setFormulaText(15, QStringLiteral("'Y'"));
    rep.setFormulaText(16, cleared ? QStringLiteral("'Bank Reconsilation - Cleared '") : QStringLiteral("'Bank Reconsilation - UnCleared '"));
    if (cleared)
        rep.DiscardSavedData();
    return &rep;
}

Report *Bind_Checklist(bool receipts)
{
    Report &rep = Report_Instance(QStringLiteral("ChkList"));
    const Window_Values v = Read_Window();
    Table_Logon(rep);
    Company_Heading(rep);
    rep.setFormulaText(4, Period_Caption(v.from, v.to));
    // Cash or bank is read from the mode's prefix, while the side comes from the caller. A mode
    // that does not start with ChkBank, with receipts true, gives "CheckList Cash Receive".
    const bool bank = Report_Mode.startsWith(QLatin1String("ChkBank"));
    rep.setFormulaText(5, Formula_Text(QStringLiteral("CheckList ") + (bank ? QStringLiteral("Bank ") : QStringLiteral("Cash "))
                                       + (receipts ? QStringLiteral("Receive") : QStringLiteral("Payment"))));
    rep.DiscardSavedData();
    return &rep;
}

} // namespace

// Has to run before a viewer asks for any of these. The document names must be those the binding
// functions pass to Report_Instance. The modes are looked up as texts, so their slashes and spaces
// count.
void Register_Ledger_Reports()
{
    Register_Report_Document(QStringLiteral("Journal"), Journal_Document);
    Register_Report_Document(QStringLiteral("Ledger"), Ledger_Document);
    Register_Report_Document(QStringLiteral("SumLed"), Summary_Ledger_Document);
    Register_Report_Document(QStringLiteral("MonthlyLedger"), Monthly_Ledger_Document);
    Register_Report_Document(QStringLiteral("BCLedger"), Book_Document);
    Register_Report_Document(QStringLiteral("DailyBook"), Daily_Book_Document);
    Register_Report_Document(QStringLiteral("BRecList"), Bank_List_Document);
    Register_Report_Document(QStringLiteral("ChkList"), Checklist_Document);
    Register_Binding_Block(QStringLiteral("J/V"), Bind_Journal);
    Register_Binding_Block(QStringLiteral("GLSimple"), Bind_General_Ledger);
    Register_Binding_Block(QStringLiteral("SumLed"), Bind_Summary_Ledger);
    Register_Binding_Block(QStringLiteral("MonthlyLedger"), Bind_Monthly_Ledger);
    Register_Binding_Block(QStringLiteral("BankBook"), Bind_Bank_Book);
    Register_Binding_Block(QStringLiteral("CashBook"), Bind_Cash_Book);
    Register_Binding_Block(QStringLiteral("DailyBankCash"), Bind_Daily_Book);
    // A binding block takes no argument, so a small lambda fixes which of the two lists is meant;
    // the checklists below do the same with their side.
    Register_Binding_Block(QStringLiteral("Bank ReconC"), [] { return Bind_Bank_List(true); });
    Register_Binding_Block(QStringLiteral("Bank ReconU"), [] { return Bind_Bank_List(false); });
    Register_Binding_Block(QStringLiteral("ChkCashR"), [] { return Bind_Checklist(true); });
    Register_Binding_Block(QStringLiteral("ChkCashP"), [] { return Bind_Checklist(false); });
}

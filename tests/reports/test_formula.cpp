// The formula language: what requesters send and what the documents need.
#include "platform/report/formula.h"

#include <gtest/gtest.h>

#include <QHash>

using namespace report;

namespace {

// Answers the evaluator's questions about a row. Fields come from a table and formulas are
// evaluated on demand, while running totals, summaries and special names return a fixed number or
// echo what was asked. A test can therefore see which call the evaluator made and with which
// names, without any real aggregate behind it.
class Row_Context : public Context {
public:
    // field() joins the two names and looks them up as they come, without folding case.
    // {LEDGER.Debit} finds "ledger.debit" because the name has been lowered before it gets here,
    // so a key added with capitals would not be found.
    QHash<QString, Value> fields;   // "table.field", lower case
    QHash<QString, QString> formulas;
    Value field(const QString &t, const QString &f) override
    {
        // A lookup with operator[] would add a null entry and hide an unknown field. Throwing here
        // is what makes {ledger.nosuch} an error.
        auto it = fields.constFind(t + QLatin1Char('.') + f);
        if (it == fields.constEnd())
            throw ReportError(QStringLiteral("no field ") + t + QLatin1Char('.') + f);
        return *it;
    }
    // The text is parsed again at each reference and evaluated against this same row, so a formula
    // may read fields and other formulas. An unknown name gives an empty text, which evaluates to
    // null.
    Value formula(const QString &name) override { return Evaluate(Parse_Formula(formulas.value(name)), *this); }
    Value runningTotal(const QString &) override { return Value::number(7); }
    Value summary(const QString &kind, const NodePtr &, const NodePtr &g) override
    {
        // Sum({ledger.debit}, {Party.Name}) comes back as "sum/party.name" and an ungrouped Count
        // as "count". The summed field itself is not echoed.
        return Value::text(kind + (g ? QStringLiteral("/") + Field_Key(g) : QString()));
    }
    Value special(const QString &name) override { return Value::text(QStringLiteral("special:") + name); }
};

Row_Context Sample()
{
    Row_Context c;
    c.fields.insert("command.billdate", Value::date(QDateTime(QDate(2024, 5, 10), QTime(0, 0))));
    c.fields.insert("command.branchstr", Value::text("xmy"));
    c.fields.insert("ledger.debit", Value::number(1250.5));
    c.fields.insert("ledger.credit", Value::number(-20));
    c.fields.insert("party.name", Value::text("O'Brien Timbers"));
    // A null rather than an empty text: the cases expect it to join as nothing and to equal both
    // '' and 0.
    c.fields.insert("party.blank", Value());
    c.formulas.insert("date1", "Date(2024,04,01)");
    c.formulas.insert("date2", "DateTime (2024, 5, 31, 00, 00, 00)");
    c.formulas.insert("name", "ProperCase('RAM  timber-mart')");
    return c;
}

// Turns a result into text the tables can compare. Null gets a marker of its own so that it cannot
// pass for an empty text, and dates carry their time so that a wrong hour shows up.
QString Eval(const QString &text)
{
    Row_Context c = Sample();
    Value v = Evaluate(Parse_Formula(text), c);
    switch (v.kind) {
    case Value::Null: return "<null>";
    case Value::Bool: return v.b ? "T" : "F";
    case Value::Date: return v.d.toString("yyyy-MM-dd HH:mm:ss");
    default: return v.toText();
    }
}

} // namespace

TEST(Formula, EvaluatesTheLanguageOverARow)
{
    // Some results worked out: 1250.5 * 2 - 1 / 2 is 2501 - 0.5 = 2500.5, which needs both
    // products before the subtraction. From 1 April to 10 May 2024 is 29 + 10 = 39 days, whether
    // by DateDiff or by subtracting. Round(-2.5) gives -3, so halves go away from zero.
    const struct { const char *text; const char *expected; } cases[] = {
        {"'Cash Book'", "Cash Book"},
        {"\"double\"", "double"},
        {"'it''s'", "it's"},
        {"12.50", "12.5"},
        {"True", "T"},
        {"false", "F"},
        {"", "<null>"},
        {"Date(2024,4,1)", "2024-04-01 00:00:00"},
        {"date ( 2024 , 04 , 01 )", "2024-04-01 00:00:00"},
        {"DATETIME(2024,4,1,00,00,00)", "2024-04-01 00:00:00"},
        {"datetime(2024,4,1,13,5,9)", "2024-04-01 13:05:09"},
        {"ProperCase('RAM  timber-mart')", "Ram  Timber-Mart"},
        {"{@NAME}", "Ram  Timber-Mart"},
        {"{LEDGER.Debit} + {ledger.credit}", "1230.5"},
        {"{ledger.debit} * 2 - 1 / 2", "2500.5"},
        {"-(3 + 4) * 2", "-14"},
        {"7 mod 3", "1"},
        {"'a' + 'b' & 1", "ab1"},
        {"{party.name} & ', ' & {party.blank}", "O'Brien Timbers, "},
        {"{ledger.debit} > 1000 and not ({ledger.credit} >= 0)", "T"},
        {"{ledger.debit} = 1 or {ledger.credit} <> -20", "F"},
        {"'m' in {Command.Branchstr}", "T"},
        {"'z' in {Command.Branchstr}", "F"},
        {"({command.BillDate} >= {@DATE1} and {command.BillDate} <= {@DATE2}) and 'm' in {Command.Branchstr}", "T"},
        {"({command.BillDate} >= {@DATE2}) and 'm' in {Command.Branchstr}", "F"},
        {"if {ledger.debit} > 0 then 'Dr' else 'Cr'", "Dr"},
        {"if {ledger.credit} > 0 then 'Dr'", "<null>"},
        {"if {ledger.credit} < 0 then if {ledger.debit} > 5000 then 'big' else 'small' else 'none'", "small"},
        {"ToText({ledger.debit})", "1,250.50"},
        {"ToText(1234567.456, 1)", "1,234,567.5"},
        {"ToText(1234567.456, 0, '')", "1234567"},
        {"CStr({command.billdate}, 'dd-MM-yy')", "10-05-24"},
        {"ToText({command.billdate})", "10/05/2024"},
        {"Abs({ledger.credit})", "20"},
        {"Round(2.345, 2)", "2.35"},
        {"Round(-2.5)", "-3"},
        {"Round(2.675, 2)", "2.68"},          // rounded as written, not as the binary 2.67499...
        {"ToText(1.005, 2)", "1.01"},
        {"Month({command.billdate}) & '/' & Year({command.billdate})", "5/2024"},
        {"DateDiff('d', {@date1}, {command.billdate})", "39"},
        {"{command.billdate} - {@date1}", "39"},
        {"{@date1} + 1", "2024-04-02 00:00:00"},
        {"Sum({ledger.debit}, {Party.Name})", "sum/party.name"},
        {"Count({ledger.debit})", "count"},
        {"{#Balance}", "7"},
        {"PageNumber", "special:pagenumber"},
        {"{party.blank} = ''", "T"},
        {"{party.blank} = 0", "T"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Eval(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}

TEST(Formula, ReportsFaultyTextsAsReportErrors)
{
    // The texts fail at different stages: an open quote or bracket is bad syntax, while 1 / 0 and
    // an unknown field are well formed and fail on their values. Parsing and evaluating stand in
    // one expression below, so either stage may raise the error.
    const char *bad[] = {"'open", "{ledger.debit", "(1 + 2", "1 +", "if 1 then 2 3", "Date(2024,2,30)",
                         "Nosuch(1)", "{nodot}", "1 / 0", "{ledger.nosuch}", "#"};
    for (const char *text : bad) {
        Row_Context c = Sample();
        EXPECT_THROW(Evaluate(Parse_Formula(QString::fromUtf8(text)), c), ReportError) << text;
    }
}

TEST(Formula, QuotedTextKeepsItsApostrophes)
{
    // A round trip through quoting, parsing and evaluating. The text of two apostrophes is the
    // hard one, since inside quotes a doubled apostrophe reads as one; it must come back as two.
    for (QString value : {QString("O'Brien & Sons"), QString("''"), QString("plain"), QString("end'")}) {
        Row_Context c = Sample();
        EXPECT_EQ(Evaluate(Parse_Formula(Quote_Formula_Text(value)), c).toText(), value);
    }
}

TEST(Formula, CallsAFunctionAFamilyOfDocumentsAdds)
{
    // Added in mixed case and called below as TWICE and twice, so the lookup ignores case. The sum
    // is 1250.5 * 2 + 1 * 2 = 2503.
    Register_Formula_Function("Twice", [](const std::vector<Value> &args) {
        return Value::number(args.empty() ? 0 : args[0].toNumber() * 2);
    });
    // A built-in keeps its meaning whatever is added under its name.
    Register_Formula_Function("Abs", [](const std::vector<Value> &) { return Value::text("replaced"); });
    EXPECT_EQ(Eval("TWICE({ledger.debit}) + twice(1)"), "2503");
    EXPECT_EQ(Eval("Abs(-2)"), "2");
    // A name nobody registered is an error, not a null.
    EXPECT_THROW(Eval("Thrice(1)"), ReportError);
}

#pragma once
// The formula language of the report engine: literals, field, formula and
// running-total references, operators, if-then-else and the functions the
// report documents use. Texts are parsed once into a tree and evaluated per
// row through a context the paginator supplies.

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace report {

class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};

struct Value {
    enum Kind { Null, Bool, Number, Text, Date };
    Kind kind = Null;
    bool b = false;
    double n = 0;
    QString s;
    // A date and time of day as the documents print them, in no time zone:
    // held as UTC, so that neither making nor comparing one consults the
    // zone rules (a year's report makes hundreds of thousands of them).
    QDateTime d;

    static Value boolean(bool v) { Value x; x.kind = Bool; x.b = v; return x; }
    static Value number(double v) { Value x; x.kind = Number; x.n = v; return x; }
    static Value text(const QString &v) { Value x; x.kind = Text; x.s = v; return x; }
    static Value date(const QDateTime &v)
    {
        Value x;
        x.kind = Date;
        x.d = v.timeSpec() == Qt::UTC ? v : QDateTime(v.date(), v.time(), Qt::UTC);
        return x;
    }
    static Value date(QDate day, QTime time = QTime(0, 0))
    {
        Value x;
        x.kind = Date;
        x.d = QDateTime(day, time, Qt::UTC);
        return x;
    }

    bool isNull() const { return kind == Null; }
    double toNumber() const;
    QString toText() const; // numbers plainly, dates dd/MM/yyyy
    bool toBool() const;
};

struct Node;
using NodePtr = std::shared_ptr<const Node>;

// What a formula reads while it is evaluated.
class Context {
public:
    virtual ~Context() = default;
    virtual Value field(const QString &table, const QString &field) = 0;
    virtual Value formula(const QString &name) = 0;
    virtual Value runningTotal(const QString &name) = 0;
    // kind is "sum", "count", "average", "maximum" or "minimum"; group is the
    // group's condition node, or null for the whole report.
    virtual Value summary(const QString &kind, const NodePtr &expr, const NodePtr &group) = 0;
    // SumPerUnit(quantity, unit [, group]): quantities are added only within
    // a unit. The rows give each unit's sum (as kept, three decimals at
    // least, digits grouped) before its unit, one unit a line, units in the
    // order of their names, a unit whose sum is 0 left out; rows of one unit give its one line. Rows
    // without a unit, or whose every unit comes to 0, give their sum as Sum
    // does. A layout breaks no unit's line: a figure stays with its
    // unit unless no room beside it holds them at any size. Only a layout knows the rows: any other context
    // refuses it.
    virtual Value unitSummary(const NodePtr &quantity, const NodePtr &unit, const NodePtr &group);
    virtual Value special(const QString &name) = 0; // PageNumber, ReportTitle, ...
    // A field or formula reference node: by its names unless the context
    // keeps where the node's reference leads (a layout reads the same
    // references for every row).
    virtual Value field(const Node &node);
    virtual Value formula(const Node &node);
};

struct Node {
    enum Kind { Literal, Field, FormulaRef, RunningRef, Special, Unary, Binary, If, Call };
    Kind kind = Literal;
    Value value;       // Literal
    QString a, b;      // Field: table, field; FormulaRef/RunningRef/Special/Call/ops: name
    std::vector<NodePtr> args;
    // Unary, Binary and Call: the operator or built-in function named by a,
    // worked out once as the text is parsed rather than for every row.
    int op = 0;
};

// Parses a formula text; an empty text is a Null formula. Throws ReportError.
NodePtr Parse_Formula(const QString &text);

Value Evaluate(const NodePtr &node, Context &ctx);

// The text of a field reference node in lower case ("table.field"), or "" when
// the node is no plain field; groups are matched by it.
QString Field_Key(const NodePtr &node);

// Whether a formula's value comes from the fields of the row it is worked
// out at and nothing else: no special value (the page number...), no
// running total, no summary. formula gives the tree of a named formula, or
// null when there is none. The added functions are taken to work from
// their arguments alone.
bool Reads_Row_Only(const NodePtr &node, const std::function<NodePtr(const QString &name)> &formula);

// A function a family of documents adds to the language, for what only the
// program can work out (an amount in words); it takes the evaluated
// arguments. Names compare without regard to case; the built-in functions
// cannot be replaced.
using Formula_Function = std::function<Value(const std::vector<Value> &args)>;
void Register_Formula_Function(const QString &name, Formula_Function function);

// Quotes a value for the formula language so that any character, an
// apostrophe too, survives: 'O''Brien'.
QString Quote_Formula_Text(const QString &value);

} // namespace report

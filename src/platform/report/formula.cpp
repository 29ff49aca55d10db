/*
 * Turns the text of a report formula into a tree of nodes and computes that tree to a Value.
 * Parser reads one token ahead and builds the tree by recursive descent, one method for each level
 * of precedence, while operators and built-in functions are resolved to integer codes. Evaluate
 * then walks the tree and asks the Context for whatever the formula doesn't hold itself: fields,
 * named formulas, running totals, special words and summaries. Names are lower-cased as they are
 * parsed, so lookups must expect lower case. Errors in parsing and in evaluation alike leave as a
 * thrown ReportError.
 */
#include "platform/report/formula.h"

#include "platform/decimalround.h"

#include <QHash>
#include <QRegularExpression>

#include <cmath>
#include <map>

namespace report {

// Never fails: text that is no number gives 0, and so do a date and Null. Blanks around a number
// in a text don't matter, so " 12 " gives 12.
double Value::toNumber() const
{
    switch (kind) {
    case Number: return n;
    case Bool: return b ? 1 : 0;
    case Text: return s.trimmed().toDouble();
    default: return 0;
    }
}

static QString Plain_Number(double v)
{
    // Whole numbers go through qint64 and print without a point or an exponent; the bound keeps
    // the cast within range. The rest get 15 significant digits, which hides binary noise: 0.1 +
    // 0.2 prints as 0.3.
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(static_cast<qint64>(v));
    return QString::number(v, 'g', 15);
}

QString Value::toText() const
{
    switch (kind) {
    case Number: return Plain_Number(n);
    case Bool: return b ? QStringLiteral("True") : QStringLiteral("False");
    case Text: return s;
    case Date: {
        // dd/MM/yyyy, digit by digit for the years the format writes in four.
        const QDate day = d.date();
        // The digit writer below has room for exactly four digits of year. An invalid date has the
        // year 0, so it comes through here too and gives an empty text.
        if (day.year() < 1000 || day.year() > 9999)
            return day.toString(QStringLiteral("dd/MM/yyyy"));
        char16_t text[10];
        // Writes value from its last digit backwards and pads with zeros: put(0, 7, 2) gives "07".
        // A value with more digits than width would lose its leading ones.
        const auto put = [&](int at, int value, int width) {
            for (int i = width - 1; i >= 0; --i, value /= 10)
                text[at + i] = char16_t(u'0' + value % 10);
        };
        put(0, day.day(), 2);
        text[2] = u'/';
        put(3, day.month(), 2);
        text[5] = u'/';
        put(6, day.year(), 4);
        // The buffer has no terminating zero, so its length, 2 + 1 + 2 + 1 + 4 = 10, has to be
        // given.
        return QString(reinterpret_cast<const QChar *>(text), 10);
    }
    default: return QString();
    }
}

// A text is true as soon as it holds a character, so the texts "0" and "False" are both true. Null
// is false.
bool Value::toBool() const
{
    switch (kind) {
    case Bool: return b;
    case Number: return n != 0;
    case Text: return !s.isEmpty();
    case Date: return d.isValid();
    default: return false;
    }
}

// The counterpart of how Parser::next reads a quoted text: O'Brien becomes 'O''Brien', and the
// tokenizer turns the doubled quote back into one.
QString Quote_Formula_Text(const QString &value)
{
    QString v = value;
    v.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

namespace {

// The operators and built-in functions, as Node::op holds them.
enum Op {
    Op_None, Op_And, Op_Or, Op_Not, Op_Negate, Op_Equal, Op_NotEqual, Op_Less, Op_Greater, Op_LessEqual, Op_GreaterEqual, Op_In,
    Op_Concat, Op_Plus, Op_Minus, Op_Times, Op_Divide, Op_Mod,
    Fn_Summary, Fn_Date, Fn_ProperCase, Fn_UpperCase, Fn_LowerCase, Fn_Trim, Fn_ToText, Fn_ToNumber, Fn_Abs, Fn_Round, Fn_DatePart,
    Fn_DateDiff, Fn_Length, Fn_IsNull, Fn_Added // a function a family of documents added, or none
};

// Knows the binary operators only. "-" is always the subtraction here; notExpr and unary set
// Op_Not and Op_Negate themselves.
int Operator_Code(const QString &op)
{
    static const QHash<QString, int> codes = {
        {QStringLiteral("and"), Op_And}, {QStringLiteral("or"), Op_Or},       {QStringLiteral("="), Op_Equal},
        {QStringLiteral("<>"), Op_NotEqual}, {QStringLiteral("<"), Op_Less},  {QStringLiteral(">"), Op_Greater},
        {QStringLiteral("<="), Op_LessEqual}, {QStringLiteral(">="), Op_GreaterEqual}, {QStringLiteral("in"), Op_In},
        {QStringLiteral("&"), Op_Concat}, {QStringLiteral("+"), Op_Plus},     {QStringLiteral("-"), Op_Minus},
        {QStringLiteral("*"), Op_Times}, {QStringLiteral("/"), Op_Divide},    {QStringLiteral("mod"), Op_Mod}};
    return codes.value(op, Op_None);
}

// Expects the name in lower case. Names that share a code are told apart later by Node::a in Call.
// An unknown name is no error here: it gets Fn_Added and fails only when the call is evaluated and
// no such function is registered.
int Function_Code(const QString &name)
{
    static const QHash<QString, int> codes = {
        {QStringLiteral("sum"), Fn_Summary},         {QStringLiteral("count"), Fn_Summary},     {QStringLiteral("average"), Fn_Summary},
        {QStringLiteral("maximum"), Fn_Summary},     {QStringLiteral("minimum"), Fn_Summary},   {QStringLiteral("sumperunit"), Fn_Summary},
        {QStringLiteral("date"), Fn_Date},
        {QStringLiteral("datetime"), Fn_Date},       {QStringLiteral("propercase"), Fn_ProperCase},
        {QStringLiteral("uppercase"), Fn_UpperCase}, {QStringLiteral("ucase"), Fn_UpperCase},
        {QStringLiteral("lowercase"), Fn_LowerCase}, {QStringLiteral("lcase"), Fn_LowerCase},   {QStringLiteral("trim"), Fn_Trim},
        {QStringLiteral("totext"), Fn_ToText},       {QStringLiteral("cstr"), Fn_ToText},       {QStringLiteral("tonumber"), Fn_ToNumber},
        {QStringLiteral("val"), Fn_ToNumber},        {QStringLiteral("abs"), Fn_Abs},           {QStringLiteral("round"), Fn_Round},
        {QStringLiteral("month"), Fn_DatePart},      {QStringLiteral("year"), Fn_DatePart},     {QStringLiteral("day"), Fn_DatePart},
        {QStringLiteral("datediff"), Fn_DateDiff},   {QStringLiteral("len"), Fn_Length},        {QStringLiteral("length"), Fn_Length},
        {QStringLiteral("isnull"), Fn_IsNull}};
    return codes.value(name, Fn_Added);
}

// What text holds depends on the kind: a string without its quotes, a reference without its
// braces, an identifier in lower case. pos is the zero-based place in the formula where the token
// starts.
struct Token {
    enum Kind { End, Number, String, Ident, Ref, Op };
    Kind kind = End;
    QString text;
    double number = 0;
    int pos = 0;
};

// The chain from expression down to primary sets the precedence, loosest first: if, or, and, not,
// comparison, &, + and -, then * / mod, then the sign. So 1 + 2 * 3 is 7, and 'a' & 1 + 2 is "a3".
// Each method starts with m_tok on its first token and leaves it on the first one that it didn't
// use.
class Parser {
public:
    // Reads the first token at once, since every parsing method looks at m_tok before it calls
    // next. A bad first token therefore throws from the constructor.
    explicit Parser(const QString &text) : m_text(text) { next(); }

    NodePtr parseAll()
    {
        // A formula that is empty or all blanks is valid and has the value Null.
        if (m_tok.kind == Token::End)
            return literal(Value());
        NodePtr n = expression();
        // Semicolons are allowed at the end only; a second expression after one is refused below.
        while (isOp(QStringLiteral(";")))
            next();
        if (m_tok.kind != Token::End)
            fail(QStringLiteral("unexpected \"%1\"").arg(m_tok.text));
        return n;
    }

private:
    [[noreturn]] void fail(const QString &what) const
    {
        // The position is counted from 1 for the reader. The message and the formula are filled in
        // by one call, so that a "%3" inside the message is not taken for a place to fill.
        throw ReportError(QStringLiteral("Error in formula at %1: %2\n%3").arg(m_tok.pos + 1).arg(what, m_text));
    }

    void next()
    {
        const QString &t = m_text;
        int i = m_pos;
        while (i < t.size() && t.at(i).isSpace())
            ++i;
        // The old token is cleared and the new position set before anything is read, so that a
        // failure further down names the place of the token being read.
        m_tok = Token();
        m_tok.pos = i;
        if (i >= t.size()) {
            m_pos = i;
            return;
        }
        QChar c = t.at(i);
        // A dot starts a number only with a digit after it. The whole run of digits and dots is
        // taken, so 1.2.3 fails as one bad number instead of being split in two. Exponents are not
        // read: 1e5 is the number 1 followed by the name e5.
        if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < t.size() && t.at(i + 1).isDigit())) {
            int j = i;
            while (j < t.size() && (t.at(j).isDigit() || t.at(j) == QLatin1Char('.')))
                ++j;
            m_tok.kind = Token::Number;
            m_tok.text = t.mid(i, j - i);
            bool ok = false;
            m_tok.number = m_tok.text.toDouble(&ok);
            if (!ok)
                fail(QStringLiteral("bad number"));
            m_pos = j;
            return;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString s;
            int j = i + 1;
            for (;;) {
                if (j >= t.size())
                    fail(QStringLiteral("text without its closing quote"));
                if (t.at(j) == c) {
                    // A doubled quote stands for one quote inside the text: 'it''s' gives it's.
                    // The other kind of quote needs no doubling.
                    if (j + 1 < t.size() && t.at(j + 1) == c) {
                        s += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                s += t.at(j++);
            }
            m_tok.kind = Token::String;
            m_tok.text = s;
            m_pos = j + 1;
            return;
        }
        if (c == QLatin1Char('{')) {
            // The reference ends at the first closing brace, so braces can't nest. Blanks inside
            // it are kept, apart from those at its ends.
            int j = t.indexOf(QLatin1Char('}'), i);
            if (j < 0)
                fail(QStringLiteral("reference without its closing brace"));
            m_tok.kind = Token::Ref;
            m_tok.text = t.mid(i + 1, j - i - 1).trimmed();
            m_pos = j + 1;
            return;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i;
            while (j < t.size() && (t.at(j).isLetterOrNumber() || t.at(j) == QLatin1Char('_')))
                ++j;
            m_tok.kind = Token::Ident;
            // Lower case makes keywords and function names match however they are written, which
            // is why isWord and Function_Code compare with lower-case names.
            m_tok.text = t.mid(i, j - i).toLower();
            m_pos = j;
            return;
        }
        // The operators of two characters are tried first; otherwise "<=" would be read as "<" and
        // then "=".
        static const char *const two[] = {"<>", "<=", ">="};
        for (const char *op : two) {
            if (t.mid(i, 2) == QLatin1String(op)) {
                m_tok.kind = Token::Op;
                m_tok.text = QLatin1String(op);
                m_pos = i + 2;
                return;
            }
        }
        if (QStringLiteral("=<>+-*/&(),;[]").contains(c)) {
            m_tok.kind = Token::Op;
            m_tok.text = c;
            m_pos = i + 1;
            return;
        }
        fail(QStringLiteral("unexpected character \"%1\"").arg(c));
    }

    // Checks the kind as well as the text, so that a quoted '(' or 'and' is never taken for an
    // operator or a keyword.
    bool isOp(const QString &op) const { return m_tok.kind == Token::Op && m_tok.text == op; }
    bool isWord(const char *w) const { return m_tok.kind == Token::Ident && m_tok.text == QLatin1String(w); }
    void expectOp(const char *op)
    {
        if (!isOp(QLatin1String(op)))
            fail(QStringLiteral("\"%1\" expected").arg(QLatin1String(op)));
        next();
    }

    static NodePtr literal(const Value &v)
    {
        auto n = std::make_shared<Node>();
        n->kind = Node::Literal;
        n->value = v;
        return n;
    }
    // Keeps the operator both as a code, for the switch in Evaluate, and as text, for its error
    // message.
    static NodePtr binary(const QString &op, NodePtr l, NodePtr r)
    {
        auto n = std::make_shared<Node>();
        n->kind = Node::Binary;
        n->a = op;
        n->op = Operator_Code(op);
        n->args = {std::move(l), std::move(r)};
        return n;
    }

    NodePtr expression()
    {
        if (isWord("if")) {
            next();
            auto n = std::make_shared<Node>();
            n->kind = Node::If;
            NodePtr c = expression();
            if (!isWord("then"))
                fail(QStringLiteral("\"then\" expected"));
            next();
            NodePtr a = expression();
            // Without an else the result is Null. The node gets three arguments either way, and
            // Evaluate relies on that. With nested ifs an else belongs to the nearest one.
            NodePtr b = literal(Value());
            if (isWord("else")) {
                next();
                b = expression();
            }
            n->args = {c, a, b};
            return n;
        }
        return orExpr();
    }

    NodePtr orExpr()
    {
        NodePtr l = andExpr();
        while (isWord("or")) {
            next();
            l = binary(QStringLiteral("or"), l, andExpr());
        }
        return l;
    }
    NodePtr andExpr()
    {
        NodePtr l = notExpr();
        while (isWord("and")) {
            next();
            l = binary(QStringLiteral("and"), l, notExpr());
        }
        return l;
    }
    // Binds more loosely than a comparison: not a = b means not (a = b).
    NodePtr notExpr()
    {
        if (isWord("not")) {
            next();
            auto n = std::make_shared<Node>();
            n->kind = Node::Unary;
            n->a = QStringLiteral("not");
            n->op = Op_Not;
            n->args = {notExpr()};
            return n;
        }
        return comparison();
    }
    // Takes one comparison at most. In 1 < 2 < 3 the second "<" is left over and parseAll refuses
    // it; brackets are needed to compare a result again.
    NodePtr comparison()
    {
        NodePtr l = concat();
        static const char *const ops[] = {"=", "<>", "<", ">", "<=", ">="};
        for (const char *op : ops) {
            if (isOp(QLatin1String(op))) {
                next();
                return binary(QLatin1String(op), l, concat());
            }
        }
        if (isWord("in")) {
            next();
            return binary(QStringLiteral("in"), l, concat());
        }
        return l;
    }
    NodePtr concat()
    {
        NodePtr l = additive();
        while (isOp(QStringLiteral("&"))) {
            next();
            l = binary(QStringLiteral("&"), l, additive());
        }
        return l;
    }
    NodePtr additive()
    {
        NodePtr l = multiplicative();
        // The loop folds to the left, so 10 - 3 - 2 is (10 - 3) - 2 = 5. The operator's text has
        // to be copied before next overwrites m_tok.
        while (isOp(QStringLiteral("+")) || isOp(QStringLiteral("-"))) {
            QString op = m_tok.text;
            next();
            l = binary(op, l, multiplicative());
        }
        return l;
    }
    NodePtr multiplicative()
    {
        NodePtr l = unary();
        while (isOp(QStringLiteral("*")) || isOp(QStringLiteral("/")) || isWord("mod")) {
            QString op = m_tok.text;
            next();
            l = binary(op, l, unary());
        }
        return l;
    }
    // Calls itself, so signs can be repeated and may follow an operator, as in 2 * -3. A plus sign
    // leaves no node, so +'a' stays a text.
    NodePtr unary()
    {
        if (isOp(QStringLiteral("-"))) {
            next();
            auto n = std::make_shared<Node>();
            n->kind = Node::Unary;
            n->a = QStringLiteral("-");
            n->op = Op_Negate;
            n->args = {unary()};
            return n;
        }
        if (isOp(QStringLiteral("+"))) {
            next();
            return unary();
        }
        return primary();
    }
    NodePtr primary()
    {
        if (m_tok.kind == Token::Number) {
            double v = m_tok.number;
            next();
            return literal(Value::number(v));
        }
        if (m_tok.kind == Token::String) {
            QString v = m_tok.text;
            next();
            return literal(Value::text(v));
        }
        if (m_tok.kind == Token::Ref) {
            QString r = m_tok.text;
            next();
            auto n = std::make_shared<Node>();
            // The first character decides: @ names a formula, # a running total, and anything else
            // is a field with its table.
            if (r.startsWith(QLatin1Char('@'))) {
                n->kind = Node::FormulaRef;
                n->a = r.mid(1).trimmed().toLower();
            } else if (r.startsWith(QLatin1Char('#'))) {
                n->kind = Node::RunningRef;
                n->a = r.mid(1).trimmed().toLower();
            } else {
                // Split at the last dot, so that the table's name may hold dots itself:
                // {Db.Orders.Total} gives the table "db.orders" and the field "total". A reference
                // with no dot, or with its only dot in front, is refused.
                int dot = r.lastIndexOf(QLatin1Char('.'));
                if (dot <= 0)
                    fail(QStringLiteral("field reference {%1} names no table").arg(r));
                n->kind = Node::Field;
                n->a = r.left(dot).trimmed().toLower();
                n->b = r.mid(dot + 1).trimmed().toLower();
            }
            return n;
        }
        if (isOp(QStringLiteral("("))) {
            next();
            NodePtr n = expression();
            expectOp(")");
            return n;
        }
        if (m_tok.kind == Token::Ident) {
            QString name = m_tok.text;
            next();
            // Tested before the bracket, so that true and false can't be names of functions.
            if (name == QLatin1String("true"))
                return literal(Value::boolean(true));
            if (name == QLatin1String("false"))
                return literal(Value::boolean(false));
            auto n = std::make_shared<Node>();
            n->a = name;
            if (isOp(QStringLiteral("("))) {
                next();
                n->kind = Node::Call;
                n->op = Function_Code(name);
                if (!isOp(QStringLiteral(")"))) {
                    for (;;) {
                        n->args.push_back(expression());
                        if (isOp(QStringLiteral(","))) {
                            next();
                            continue;
                        }
                        break;
                    }
                }
                expectOp(")");
                return n;
            }
            // A name without a bracket is a special word. Parsing accepts any such name; the
            // context has to resolve it during evaluation.
            n->kind = Node::Special;
            return n;
        }
        fail(m_tok.kind == Token::End ? QStringLiteral("formula ends too early")
                                      : QStringLiteral("unexpected \"%1\"").arg(m_tok.text));
    }

    QString m_text;
    // The offset just after m_tok, where next goes on reading.
    int m_pos = 0;
    Token m_tok;
};

[[noreturn]] void Fail(const QString &text) { throw ReportError(text); }

int Compare(const Value &l, const Value &r)
{
    // The left side's kind decides how both are compared, and the right side's only if the left is
    // Null. So '10' < 9 compares texts and is true, while 9 > '10' compares numbers and is false.
    // Null counts as 0 beside a number and as an empty text beside a text.
    Value::Kind k = l.kind != Value::Null ? l.kind : r.kind;
    switch (k) {
    case Value::Text: return QString::compare(l.toText(), r.toText());
    case Value::Date: {
        QDateTime a = l.kind == Value::Date ? l.d : QDateTime();
        QDateTime b = r.kind == Value::Date ? r.d : QDateTime();
        return a < b ? -1 : (b < a ? 1 : 0);
    }
    case Value::Null: return 0;
    default: {
        double a = l.toNumber(), b = r.toNumber();
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    }
}

// A word starts after any character that is neither letter nor digit, so "2nd o'brien" becomes
// "2nd O'Brien": the n after a digit stays small.
QString Proper_Case(const QString &s)
{
    QString out = s.toLower();
    bool start = true;
    for (QChar &c : out) {
        if (c.isLetter()) {
            if (start)
                c = c.toUpper();
            start = false;
        } else {
            start = !c.isLetterOrNumber();
        }
    }
    return out;
}

QString Number_Text(double v, int decimals, const QString &thousands)
{
    return Format_Fixed(v, decimals, thousands);
}

// Half away from zero, as report rounding is expected to print.
double Round_To(double v, int decimals)
{
    if (decimals >= 0)
        return Decimal_Digits_Value(Round_Decimal_Digits(v, decimals, Half_Rule::Away_From_Zero), decimals);
    // Negative decimals round before the point: 1270 at -2 gives 1270 * 0.01 = 12.7, rounded 13,
    // divided by 0.01 again 1300.
    double f = std::pow(10.0, decimals);
    return std::round(v * f) / f;
}

std::map<QString, Formula_Function> &Added_Functions()
{
    // Built on first use, so a registration that runs while other static objects are still being
    // set up finds the map ready.
    static std::map<QString, Formula_Function> functions;
    return functions;
}

// True when the value depends on nothing but literals and fields, followed through named formulas
// by way of the callback. depth grows with each nested argument as well as with each reference, so
// a very deep formula also gets false. A missing node reads nothing and counts as true; a named
// formula that isn't found gives false.
bool Reads_Row_Only(const NodePtr &node, const std::function<NodePtr(const QString &)> &formula, int depth)
{
    if (!node)
        return true;
    // A formula that refers to itself never gets a value anyway.
    if (depth > 64)
        return false;
    switch (node->kind) {
    case Node::Literal:
    case Node::Field:
        return true;
    case Node::RunningRef:
    case Node::Special:
        return false;
    case Node::FormulaRef: {
        const NodePtr named = formula(node->a);
        return named && Reads_Row_Only(named, formula, depth + 1);
    }
    case Node::Call:
        // Any other function, added ones included, receives only the values of its arguments, so
        // those decide in the loop below.
        if (node->op == Fn_Summary)
            return false;
        break;
    default:
        break;
    }
    for (const NodePtr &a : node->args)
        if (!Reads_Row_Only(a, formula, depth + 1))
            return false;
    return true;
}

Value Call(const Node &n, Context &ctx)
{
    const QString &f = n.a;
    const auto argc = n.args.size();
    // Evaluates the argument anew at every call, so a value needed twice has to be kept in a
    // variable. An argument that is never asked for is never evaluated and can't fail.
    auto arg = [&](size_t i) { return Evaluate(n.args.at(i), ctx); };
    auto need = [&](size_t lo, size_t hi) {
        if (argc < lo || argc > hi)
            Fail(QStringLiteral("%1 takes %2 argument(s)").arg(f).arg(lo == hi ? QString::number(lo) : QStringLiteral("%1 to %2").arg(lo).arg(hi)));
    };
    switch (n.op) {
    // Summaries get their arguments as trees, not values, so that the context decides when and how
    // often to evaluate them. An optional argument left out is passed as an empty NodePtr.
    case Fn_Summary:
        if (f == QLatin1String("sumperunit")) {
            need(2, 3);
            return ctx.unitSummary(n.args.at(0), n.args.at(1), argc == 3 ? n.args.at(2) : NodePtr());
        }
        need(1, 2);
        return ctx.summary(f, n.args.at(0), argc == 2 ? n.args.at(1) : NodePtr());
    case Fn_Date: {
        // With one argument, date drops the time of day and datetime keeps it. Anything but a
        // date, Null included, is an error.
        if (argc == 1) {
            Value v = arg(0);
            if (v.kind == Value::Date)
                return f == QLatin1String("date") ? Value::date(v.d.date()) : v;
            Fail(QStringLiteral("%1 needs a date").arg(f));
        }
        // Has to come before the loop: it limits argc to 6, the size of p. Parts of the time that
        // aren't given stay 0, which means midnight.
        need(3, f == QLatin1String("date") ? 3 : 6);
        int p[6] = {0, 0, 0, 0, 0, 0};
        for (size_t i = 0; i < argc; ++i)
            p[i] = static_cast<int>(arg(i).toNumber());
        QDate d(p[0], p[1], p[2]);
        if (!d.isValid())
            Fail(QStringLiteral("%1(%2,%3,%4) is no date").arg(f).arg(p[0]).arg(p[1]).arg(p[2]));
        return Value::date(d, QTime(p[3], p[4], p[5]));
    }
    case Fn_ProperCase:
        need(1, 1);
        return Value::text(Proper_Case(arg(0).toText()));
    case Fn_UpperCase:
        need(1, 1);
        return Value::text(arg(0).toText().toUpper());
    case Fn_LowerCase:
        need(1, 1);
        return Value::text(arg(0).toText().toLower());
    case Fn_Trim:
        need(1, 1);
        return Value::text(arg(0).toText().trimmed());
    // The second argument depends on the value: a format for a date, the number of decimals for a
    // number. Null is formatted like the number 0, unlike in toText, where it is empty. Text and
    // booleans ignore the further arguments.
    case Fn_ToText: {
        need(1, 3);
        Value v = arg(0);
        if (v.kind == Value::Date)
            return Value::text(v.d.toString(argc > 1 ? arg(1).toText() : QStringLiteral("dd/MM/yyyy")));
        if (v.kind == Value::Number || v.kind == Value::Null) {
            int dec = argc > 1 ? static_cast<int>(arg(1).toNumber()) : 2;
            QString sep = argc > 2 ? arg(2).toText() : QStringLiteral(",");
            return Value::text(Number_Text(v.toNumber(), dec, sep));
        }
        return Value::text(v.toText());
    }
    case Fn_ToNumber:
        need(1, 1);
        return Value::number(arg(0).toNumber());
    case Fn_Abs:
        need(1, 1);
        return Value::number(std::fabs(arg(0).toNumber()));
    case Fn_Round:
        need(1, 2);
        return Value::number(Round_To(arg(0).toNumber(), argc > 1 ? static_cast<int>(arg(1).toNumber()) : 0));
    case Fn_DatePart: {
        need(1, 1);
        Value v = arg(0);
        // A value that is no date gives 0 instead of an error, so a formula on an empty date field
        // can still be computed.
        if (v.kind != Value::Date)
            return Value::number(0);
        QDate d = v.d.date();
        return Value::number(f == QLatin1String("month") ? d.month() : f == QLatin1String("year") ? d.year() : d.day());
    }
    // Positive when the second date is the later one. Months and years count calendar steps, not
    // full spans: from 31 January to 1 February is 1 month, and from 31 December to 1 January is 1
    // year. An unknown interval is noticed only when both values are dates.
    case Fn_DateDiff: {
        need(3, 3);
        QString unit = arg(0).toText().toLower();
        Value a = arg(1), b = arg(2);
        if (a.kind != Value::Date || b.kind != Value::Date)
            return Value::number(0);
        if (unit == QLatin1String("d"))
            return Value::number(a.d.date().daysTo(b.d.date()));
        if (unit == QLatin1String("m"))
            return Value::number((b.d.date().year() - a.d.date().year()) * 12 + b.d.date().month() - a.d.date().month());
        if (unit == QLatin1String("yyyy"))
            return Value::number(b.d.date().year() - a.d.date().year());
        Fail(QStringLiteral("DateDiff: unknown interval %1").arg(unit));
    }
    case Fn_Length:
        need(1, 1);
        // Measures the printed form: 12.5 has the length 4 and Null has 0.
        return Value::number(arg(0).toText().size());
    case Fn_IsNull:
        need(1, 1);
        return Value::boolean(arg(0).isNull());
    default:
        break;
    }
    // An added function gets its arguments evaluated from left to right, without the context.
    // Their number isn't checked here, so the function has to do that itself.
    auto added = Added_Functions().find(f);
    if (added != Added_Functions().end()) {
        std::vector<Value> values;
        for (size_t i = 0; i < argc; ++i)
            values.push_back(arg(i));
        return added->second(values);
    }
    Fail(QStringLiteral("unknown function %1").arg(f));
}

} // namespace

// Registering a name again replaces its function. A built-in name can't be replaced this way,
// because Function_Code finds the built-in first and Call never looks further.
void Register_Formula_Function(const QString &name, Formula_Function function)
{
    Added_Functions()[name.toLower()] = std::move(function);
}

bool Reads_Row_Only(const NodePtr &node, const std::function<NodePtr(const QString &name)> &formula)
{
    return Reads_Row_Only(node, formula, 0);
}

// Throws on a malformed formula. Names of functions, fields and special words aren't checked here
// but only when the tree is evaluated; evaluation doesn't change the tree, so it can be used again
// for each row.
NodePtr Parse_Formula(const QString &text)
{
    return Parser(text).parseAll();
}

// The same lower-case form that the parser stores: {Orders.Total} gives "orders.total". Any other
// node gives an empty text.
QString Field_Key(const NodePtr &node)
{
    if (!node || node->kind != Node::Field)
        return QString();
    return node->a + QLatin1Char('.') + node->b;
}

Value Context::unitSummary(const NodePtr &, const NodePtr &, const NodePtr &)
{
    Fail(QStringLiteral("SumPerUnit is only known in a report's layout"));
}

// Evaluate hands over the whole node; this form passes on just the names of the table and the
// field.
Value Context::field(const Node &node)
{
    return field(node.a, node.b);
}

Value Context::formula(const Node &node)
{
    return formula(node.a);
}

// The node must not be null, as it is dereferenced without a test.
Value Evaluate(const NodePtr &node, Context &ctx)
{
    const Node &n = *node;
    switch (n.kind) {
    case Node::Literal: return n.value;
    case Node::Field: return ctx.field(n);
    case Node::FormulaRef: return ctx.formula(n);
    case Node::RunningRef: return ctx.runningTotal(n.a);
    case Node::Special: return ctx.special(n.a);
    case Node::Call: return Call(n, ctx);
    case Node::If:
        // Only the chosen branch is evaluated, so a condition can guard a division: if {t.n} = 0
        // then 0 else 1 / {t.n} doesn't fail on 0.
        return Evaluate(n.args[0], ctx).toBool() ? Evaluate(n.args[1], ctx) : Evaluate(n.args[2], ctx);
    case Node::Unary: {
        Value v = Evaluate(n.args[0], ctx);
        if (n.op == Op_Not)
            return Value::boolean(!v.toBool());
        return Value::number(-v.toNumber());
    }
    case Node::Binary: {
        // The right side is evaluated only when the left one leaves the result open, as with "or"
        // below. The result is a boolean, whatever the kinds of the operands.
        if (n.op == Op_And) {
            if (!Evaluate(n.args[0], ctx).toBool())
                return Value::boolean(false);
            return Value::boolean(Evaluate(n.args[1], ctx).toBool());
        }
        if (n.op == Op_Or) {
            if (Evaluate(n.args[0], ctx).toBool())
                return Value::boolean(true);
            return Value::boolean(Evaluate(n.args[1], ctx).toBool());
        }
        Value l = Evaluate(n.args[0], ctx);
        Value r = Evaluate(n.args[1], ctx);
        switch (n.op) {
        case Op_Equal: return Value::boolean(Compare(l, r) == 0);
        case Op_NotEqual: return Value::boolean(Compare(l, r) != 0);
        case Op_Less: return Value::boolean(Compare(l, r) < 0);
        case Op_Greater: return Value::boolean(Compare(l, r) > 0);
        case Op_LessEqual: return Value::boolean(Compare(l, r) <= 0);
        case Op_GreaterEqual: return Value::boolean(Compare(l, r) >= 0);
        // Tests whether the left text occurs inside the right one, with case. An empty or Null
        // left side is found in every text.
        case Op_In: return Value::boolean(r.toText().contains(l.toText()));
        case Op_Concat: return Value::text(l.toText() + r.toText());
        case Op_Plus:
            // One text is enough to join instead of add: 1 + '2' gives "12". This comes before the
            // dates, so a date plus a text is joined as well.
            if (l.kind == Value::Text || r.kind == Value::Text)
                return Value::text(l.toText() + r.toText());
            // The number counts whole days, cut towards zero: adding 1.9 moves the date by 1. The
            // time of day is kept.
            if (l.kind == Value::Date && r.kind != Value::Date)
                return Value::date(l.d.addDays(static_cast<qint64>(r.toNumber())));
            return Value::number(l.toNumber() + r.toNumber());
        case Op_Minus:
            if (l.kind == Value::Date && r.kind == Value::Date)
                return Value::number(l.d.date().daysTo(r.d.date()) * -1.0);
            if (l.kind == Value::Date)
                return Value::date(l.d.addDays(-static_cast<qint64>(r.toNumber())));
            return Value::number(l.toNumber() - r.toNumber());
        case Op_Times: return Value::number(l.toNumber() * r.toNumber());
        case Op_Divide: {
            double d = r.toNumber();
            // Null and text that is no number count as 0 here, so dividing by an empty field fails
            // too.
            if (d == 0)
                Fail(QStringLiteral("Division by zero."));
            return Value::number(l.toNumber() / d);
        }
        case Op_Mod: {
            double d = r.toNumber();
            if (d == 0)
                Fail(QStringLiteral("Division by zero."));
            // The result takes the sign of the left side and keeps fractions: -7 mod 3 is -1, and
            // 7.5 mod 2 is 1.5.
            return Value::number(std::fmod(l.toNumber(), d));
        }
        default: break;
        }
        Fail(QStringLiteral("unknown operator %1").arg(n.a));
    }
    }
    return Value();
}

} // namespace report

/*
 * Reads the table declarations from a text resource built into the program and turns them into
 * lookups and SQL. The text is parsed on the first call of All_Tables and kept for the life of the
 * program; the lookups by name or kind, the text limits and the owned tables all work from that
 * one list. Create_Table_Sql then joins the column, key and index clauses of a single declaration
 * into a statement, which the caller runs.
 */
#include "schema/tables.h"

#include "schema/unitmeasures.h"

#include <QFile>
#include <QRegularExpression>

#include <limits>
#include <stdexcept>

// The declarations are a resource of this static library: register it before use.
static void Init_Schema_Resource()
{
    // Qt's macro declares a function of the global namespace, so this wrapper has to stay outside
    // namespace schema to link.
    Q_INIT_RESOURCE(schema);
}

namespace schema {

namespace {

// The SQL of a default the program builds ("@proposed_measure"); "" for an
// unknown name.
QString Built_Default(const QString &name)
{
    // MySQL takes an expression as a default only in parentheses. The expression names Code and
    // Name, so a table using it must declare both columns.
    if (name == QLatin1String("@proposed_measure"))
        return QLatin1Char('(') + Proposed_Measure_Sql(QStringLiteral("`Code`"), QStringLiteral("`Name`")) + QLatin1Char(')');
    return QString();
}

} // namespace

// Reads line by line with two pieces of state: the current kind, which a database line sets for
// the tables after it, and the last table in the list, to which column, index and unique lines
// belong. The first bad line throws with its number, so no partial list is returned.
QVector<Table_Def> Parse_Tables(const QString &text)
{
    QVector<Table_Def> out;
    Kind kind = Kind::Year;
    const QStringList lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        // A # starts a comment wherever it stands, so no name, type or default can contain one.
        int hash = line.indexOf('#');
        if (hash >= 0)
            line = line.left(hash);
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        const QStringList words = line.split(QRegularExpression(QStringLiteral("\\s+")));
        auto fail = [&](const char *why) {
            throw std::runtime_error(QStringLiteral("tables.txt line %1: %2").arg(i + 1).arg(QLatin1String(why)).toStdString());
        };
        if (words[0] == QLatin1String("database")) {
            if (words.size() != 2)
                fail("database needs one name");
            if (words[1] == QLatin1String("common"))
                kind = Kind::Common;
            else if (words[1] == QLatin1String("year"))
                kind = Kind::Year;
            else
                fail("unknown database kind");
        } else if (words[0] == QLatin1String("table")) {
            if (words.size() != 2)
                fail("table needs one name");
            Table_Def t;
            t.name = words[1];
            t.kind = kind;
            out.push_back(t);
        } else if (words[0] == QLatin1String("index")) {
            if (out.isEmpty())
                fail("index outside a table");
            // Each word becomes an index of its own, and commas join the columns within one:
            // "index A,B C" gives one index on A and B and another on C.
            out.last().indexes << words.mid(1);
        } else if (words[0] == QLatin1String("unique")) {
            if (out.isEmpty())
                fail("unique outside a table");
            out.last().uniques << words.mid(1);
        } else {
            // Whatever is not a keyword is taken as a column. Keywords match in exact case and
            // come first, so a column cannot be called "table" or "index" in lower case.
            if (out.isEmpty())
                fail("column outside a table");
            if (words.size() < 2)
                fail("column needs a type");
            Column_Def c;
            c.name = words[0];
            c.type = words[1];
            for (int w = 2; w < words.size(); ++w) {
                if (words[w] == QLatin1String("pk"))
                    c.primaryKey = true;
                else if (words[w] == QLatin1String("auto"))
                    c.autoIncrement = true;
                else if (words[w] == QLatin1String("invisible"))
                    c.invisible = true;
                else if (words[w] == QLatin1String("default") && w + 1 < words.size() && words[w + 1].startsWith('@')) {
                    // The extra step of w consumes the value, which would otherwise be read as an
                    // option. A default is one word without spaces, and goes into the SQL as
                    // written.
                    c.defaultValue = Built_Default(words[++w]);
                    if (c.defaultValue.isEmpty())
                        fail("unknown built default");
                } else if (words[w] == QLatin1String("default") && w + 1 < words.size())
                    c.defaultValue = words[++w];
                else if (words[w] == QLatin1String("not") && w + 1 < words.size() && words[w + 1] == QLatin1String("null")) {
                    c.notNull = true;
                    ++w;
                }
                else
                    fail("unknown column option");
            }
            // MySQL ignores case in column names, so Code and CODE would clash when the table is
            // made.
            for (const Column_Def &other : out.last().columns)
                if (other.name.compare(c.name, Qt::CaseInsensitive) == 0)
                    fail("column declared twice");
            out.last().columns.push_back(c);
        }
    }
    return out;
}

const QVector<Table_Def> &All_Tables()
{
    // A static local is initialised once even with several threads calling. If loading throws, the
    // next call tries again. The list never changes afterwards, so pointers from Find_Table stay
    // valid.
    static const QVector<Table_Def> tables = [] {
        Init_Schema_Resource();
        QFile f(QStringLiteral(":/schema/tables.txt"));
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("the table declarations are missing from the program");
        return Parse_Tables(QString::fromUtf8(f.readAll()));
    }();
    return tables;
}

QVector<Table_Def> Tables_Of(Kind kind)
{
    QVector<Table_Def> out;
    for (const Table_Def &t : All_Tables())
        if (t.kind == kind)
            out.push_back(t);
    return out;
}

const Table_Def *Find_Table(const QString &name)
{
    for (const Table_Def &t : All_Tables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// An emoji outside the basic plane counts as 1 in characters but 4 in UTF-8 bytes; a surrogate
// without its partner counts as one character.
qint64 Text_Limit::lengthOf(const QString &text) const
{
    if (inBytes)
        return text.toUtf8().size();
    // The server counts characters; a pair of surrogates is one of them.
    qint64 n = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        ++n;
    }
    return n;
}

// "varchar(50)" gives a width of 50 characters and "text" gives 65535 bytes; a type that holds no
// text, such as "int", gets the default limit.
Text_Limit Type_Text_Limit(const QString &type)
{
    static const QRegularExpression sized(QStringLiteral("^\\s*(?:var)?char\\s*\\(\\s*(\\d+)\\s*\\)"),
                                          QRegularExpression::CaseInsensitiveOption);
    Text_Limit limit;
    const QRegularExpressionMatch m = sized.match(type);
    if (m.hasMatch()) {
        limit.width = m.captured(1).toLongLong();
        return limit;
    }
    const QString kind = type.trimmed().toLower();
    limit.inBytes = true;
    if (kind == QLatin1String("tinytext"))
        limit.width = 255;
    else if (kind == QLatin1String("text"))
        limit.width = 65535;
    else if (kind == QLatin1String("mediumtext"))
        limit.width = 16777215;
    else if (kind == QLatin1String("longtext"))
        limit.width = 4294967295LL;
    else
        limit = Text_Limit();
    return limit;
}

Text_Limit Column_Text_Limit(const QString &table, const QString &column)
{
    QString name = table.trimmed();
    name.remove('`');
    // Only the part after the last dot is looked up, so `db`.`Inv_Sub` finds Inv_Sub.
    const Table_Def *t = Find_Table(name.section('.', -1));
    if (!t)
        return {};
    QString wanted = column.trimmed();
    wanted.remove('`');
    for (const Column_Def &c : t->columns)
        if (c.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return Type_Text_Limit(c.type);
    return {};
}

int Declared_Width(const QString &table, const QString &column)
{
    const Text_Limit limit = Column_Text_Limit(table, column);
    // A longtext width of 4294967295 does not fit an int and is cut to 2147483647.
    return int(qMin<qint64>(limit.width, std::numeric_limits<int>::max()));
}

QStringList Index_Columns(const QString &index)
{
    return index.split(',', Qt::SkipEmptyParts);
}

QString Index_Name(const QString &index)
{
    // "Code,Name" becomes ix_Code_Name.
    return QStringLiteral("ix_") + Index_Columns(index).join('_');
}

QVector<Table_Def> Owned_Tables(Kind kind)
{
    QVector<Table_Def> out;
    for (const Table_Def &t : Tables_Of(kind))
        for (const Column_Def &c : t.columns)
            // The session register is keyed by the key itself: not a scratch table.
            if (c.name.compare(QLatin1String("WsKey"), Qt::CaseInsensitive) == 0 && !c.primaryKey) {
                out.push_back(t);
                // One matching column is enough; the table is listed once.
                break;
            }
    return out;
}

// The branches run in order of precedence: an auto-increment or primary key column is NOT NULL,
// and a default declared on it is not written.
QString Column_Sql(const Column_Def &c)
{
    QString def = '`' + c.name + "` " + c.type;
    if (c.autoIncrement)
        def += QStringLiteral(" NOT NULL AUTO_INCREMENT");
    else if (c.primaryKey)
        def += QStringLiteral(" NOT NULL");
    else if (!c.defaultValue.isEmpty())
        def += (c.notNull ? QStringLiteral(" NOT NULL") : QString()) + QStringLiteral(" DEFAULT ") + c.defaultValue;
    else if (c.notNull)
        def += QStringLiteral(" NOT NULL");
    else if (!c.type.startsWith(QLatin1String("text"), Qt::CaseInsensitive)
             && !c.type.startsWith(QLatin1String("longtext"), Qt::CaseInsensitive))
        def += QStringLiteral(" DEFAULT NULL");
    if (c.invisible)
        def += QStringLiteral(" INVISIBLE");
    return def;
}

QString Create_Table_Sql(const Table_Def &table)
{
    QStringList parts;
    QStringList keys;
    for (const Column_Def &c : table.columns) {
        parts << Column_Sql(c);
        // Several pk columns form one composite key, in the order they are declared.
        if (c.primaryKey)
            keys << '`' + c.name + '`';
    }
    if (!keys.isEmpty())
        parts << QStringLiteral("PRIMARY KEY (") + keys.join(',') + ')';
    for (const QString &ix : table.indexes)
        parts << QStringLiteral("KEY `") + Index_Name(ix) + QStringLiteral("` (`") + Index_Columns(ix).join(QStringLiteral("`,`"))
                + QStringLiteral("`)");
    // A unique entry names a single column, which also names the key: Code gives ux_Code.
    for (const QString &ux : table.uniques)
        parts << QStringLiteral("UNIQUE KEY `ux_%1` (`%1`)").arg(ux);
    return QStringLiteral("CREATE TABLE `") + table.name + QStringLiteral("` (\n  ") + parts.join(QStringLiteral(",\n  "))
        + QStringLiteral("\n) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4");
}

} // namespace schema

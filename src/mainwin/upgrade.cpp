#include "mainwin/upgrade.h"

#include "company/years.h"

#include "core/action.h"
#include "core/yearjob.h"
#include "core/passwords.h"
#include "core/scratch.h"
#include "core/session.h"
#include "core/settings.h"
#include "masters/unitlines.h"
#include "platform/msgbox.h"
#include "schema/create.h"
#include "schema/seed.h"
#include "schema/tables.h"
#include "schema/unitmeasures.h"

#include <QMap>
#include <QSet>
#include <QVector>

#include <algorithm>
#include <functional>

namespace {

// An ALTER that adds columns: the table and, per column, its name and its
// "ADD COLUMN ..." clause. Each clause places its column behind a named one,
// so adding them one after another in this order gives the same layout as
// the whole statement.
struct Column_Add {
    QString column;
    QString clause;
};

struct Alter_Statement {
    QString table;
    QString text; // the whole statement, run when every column is missing
    QVector<Column_Add> columns;
};

const unsigned Er_Table_Exists = 1050;
const unsigned Er_Duplicate_Column = 1060;

// What a clerk whose action waits for a year-wide update is told it is.
const QString Updating_Database = QStringLiteral("updating the database");

// The server's "already there" refusals pass; anything else is shown and
// the upgrade goes on with the next statement.
bool Run(db::Connection &conn, const QString &sql)
{
    try {
        conn.exec(sql);
        return true;
    } catch (const db::DbError &e) {
        if (e.code() == Er_Table_Exists || e.code() == Er_Duplicate_Column)
            return true;
        Msg_Box(e.text(), vbOKOnly);
        return false;
    }
}

// The table's columns in lower case; an empty set when the table is missing.
QSet<QString> Columns_Of(db::Connection &conn, const QString &table, bool *readable)
{
    QSet<QString> names;
    *readable = true;
    try {
        db::Recordset rs = conn.execute(QStringLiteral("SHOW COLUMNS FROM `") + table + '`');
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            names.insert(db::Recordset::toText(rs.value(0)).toLower());
    } catch (const db::DbError &e) {
        *readable = false;
        Msg_Box(e.text(), vbOKOnly);
    }
    return names;
}

// Adds only the columns the table lacks: a table that already has one column
// of a multi-column statement still gets the others.
bool Run_Alter(db::Connection &conn, const Alter_Statement &s)
{
    bool readable = false;
    const QSet<QString> present = Columns_Of(conn, s.table, &readable);
    if (!readable)
        return false;
    QStringList missing;
    for (const Column_Add &c : s.columns)
        if (!present.contains(c.column.toLower()))
            missing << c.clause;
    if (missing.isEmpty())
        return true;
    if (missing.size() == s.columns.size())
        return Run(conn, s.text);
    return Run(conn, QStringLiteral("ALTER TABLE `") + s.table + QStringLiteral("` ") + missing.join(','));
}

// Tables the upgrade creates use the engine and character set of every
// other table, so that transactions cover them and joins compare alike.
const QString Table_Options = QStringLiteral(") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4");

QString Create_PurMast()
{
    return QStringLiteral(" CREATE TABLE `purmast` (`Autotrno` bigint(20) NOT NULL auto_increment,"
                          "`BillMode` int(11) default '0',`EntryMode` int(11) default '0',`BillNo` varchar(40) default '',"
                          "`BillDate` datetime default '0000-00-00 00:00:00',`SupplyDate` datetime default '0000-00-00 00:00:00',"
                          "`BillType` int(1) default '0',`AcAuto` bigint(20) default '0',`PartyAuto` bigint(20) default '0',"
                          "`Consignee` varchar(100) default '',`C_Add1` varchar(100) default '',`C_Add2` varchar(100) default '',"
                          "`C_Add3` varchar(100) default '',`ToStation` varchar(100) default '',`VehicleNo` varchar(40) default '',"
                          "`drivername` varchar(200) default '',`Itemname` varchar(100) default '',`Amount` double default '0',"
                          "`TaxAuto` bigint(20) default '0',`TaxPer` double default '0',`TaxAmt` double default '0',"
                          "`taxPer1` double default '0',`TaxAmt1` double default '0',`taxPer2` double default '0',"
                          "`TaxAmt2` double default '0',`taxPer3` double default '0',`TaxAmt3` double default '0',"
                          "`NetAmount` double default '0',`TotQty` double default '0',`AcAutotrno` varchar(30) default '',"
                          "`InEdit` bigint(1) default '0',`AddUser` bigint(20) default '0',"
                          "`AddDateTime` datetime default '0000-00-00 00:00:00',`EditUser` bigint(20) default '0',"
                          "`EditDateTime` datetime default '0000-00-00 00:00:00',`Branchstr` varchar(100) default '',"
                          "PRIMARY KEY  (`Autotrno`)")
        + Table_Options;
}

QString Create_PurSub()
{
    return QStringLiteral(" CREATE TABLE `pursub` (`Autotrno` bigint(20) NOT NULL auto_increment,"
                          "`MainAuto` bigint(20) default '0',`ItemAuto` bigint(20) default '0',`Desc1` varchar(100) default '',"
                          "`UnitAuto` bigint(20) default '0',`Qty` double default '0',`CFT` double default '0',"
                          "`Rate` double default '0',`RatePer` double default '0',`Amount` double default '0',"
                          "`InEdit` bigint(1) default '0',`Branchstr` varchar(100) default '',`AddUser` bigint(20) default '0',"
                          "`AddDateTime` datetime default '0000-00-00 00:00:00',`EditUser` bigint(20) default '0',"
                          "`EditDateTime` datetime default '0000-00-00 00:00:00',PRIMARY KEY  (`Autotrno`)")
        + Table_Options;
}

QString Create_FinalRepo()
{
    return QStringLiteral("CREATE TABLE `FinalRepo` (`AutoTrNo` bigint(20) NOT NULL auto_increment,"
                          "`Narration` varchar(100) default '',`Code` varchar(30) default '',`Name` varchar(100) default '',"
                          "`Amount` double default 0,`GroupCode` varchar(30) default '',`GroupName` varchar(100) default '',"
                          "`Schedule` int(11) default 0,PRIMARY KEY  (`AutoTrNo`)")
        + Table_Options;
}

// Builds an ALTER from its table, its leading text and its "Add Column" clauses.
Alter_Statement Alter(const QString &table, const QString &head, const QVector<Column_Add> &columns,
                      const QString &separator = QStringLiteral(","), const QString &tail = QStringLiteral(";"))
{
    Alter_Statement s;
    s.table = table;
    s.columns = columns;
    QStringList clauses;
    for (const Column_Add &c : columns)
        clauses << c.clause;
    s.text = head + clauses.join(separator) + tail;
    return s;
}

QVector<Column_Add> Tax_Columns()
{
    return {
        {QStringLiteral("Amount1"), QStringLiteral("Add Column Amount1 Double default 0 after Amount")},
        {QStringLiteral("TaxAuto"), QStringLiteral("Add Column TaxAuto BigInt(20) default 0 after Amount1")},
        {QStringLiteral("Rate1"), QStringLiteral("Add Column Rate1 Double default 0 after Rate")},
        {QStringLiteral("TaxPer"), QStringLiteral("Add Column TaxPer Double default 0 after TaxAuto")},
        {QStringLiteral("TaxAmt"), QStringLiteral("Add Column TaxAmt Double default 0 after TaxPer")},
        {QStringLiteral("TaxPer1"), QStringLiteral("Add Column TaxPer1 Double default 0 after TaxAmt")},
        {QStringLiteral("TaxAmt1"), QStringLiteral("Add Column TaxAmt1 Double default 0 after TaxPer1")},
        {QStringLiteral("TaxPer2"), QStringLiteral("Add Column TaxPer2 Double default 0 after TaxAmt1")},
        {QStringLiteral("TaxAmt2"), QStringLiteral("Add Column TaxAmt2 Double default 0 after TaxPer2")},
        {QStringLiteral("TaxPer3"), QStringLiteral("Add Column TaxPer3 Double default 0 after TaxAmt2")},
        {QStringLiteral("TaxAmt3"), QStringLiteral("Add Column TaxAmt3 Double default 0 after TaxPer3")},
        {QStringLiteral("NetAmount"), QStringLiteral("Add Column NetAmount Double default 0 after TaxAmt3")},
    };
}

QVector<Column_Add> Consignee_Columns()
{
    return {
        {QStringLiteral("Consignee"), QStringLiteral("add column Consignee varchar(100) default '' after PartyAuto")},
        {QStringLiteral("C_Add1"), QStringLiteral(" Add Column C_Add1 varchar(100) default '' after Consignee")},
        {QStringLiteral("C_Add2"), QStringLiteral(" Add Column C_Add2 varchar(100) default '' after C_Add1")},
        {QStringLiteral("C_Add3"), QStringLiteral("Add Column C_Add3 varchar(100) default '' after C_Add2")},
    };
}

Alter_Statement One(const QString &table, const QString &column, const QString &text)
{
    Alter_Statement s;
    s.table = table;
    s.text = text;
    // The single clause is the statement's text behind the table name.
    QString clause = text;
    const int at = clause.indexOf(table, 0, Qt::CaseInsensitive);
    clause = clause.mid(at + table.size()).trimmed();
    if (clause.endsWith(';'))
        clause.chop(1);
    s.columns = {{column, clause}};
    return s;
}

// Every column the declarations (schema/tables.txt) give a table, each
// behind the one declared before it, as Run_Alter adds those a database
// lacks: an older database's table takes the columns a new one is made
// with, in their places, in one statement. A table's own invisible key is
// left to Add_Surrogate_Keys, which numbers the rows before it becomes the key.
Alter_Statement Declared_Columns(const schema::Table_Def &def)
{
    Alter_Statement s;
    s.table = def.name;
    QString before;
    QStringList clauses;
    for (const schema::Column_Def &c : def.columns) {
        if (c.primaryKey && c.autoIncrement && c.invisible)
            continue;
        QString clause = QStringLiteral("ADD COLUMN ") + schema::Column_Sql(c);
        if (c.primaryKey)
            clause += QStringLiteral(" PRIMARY KEY");
        clause += before.isEmpty() ? QStringLiteral(" FIRST") : QStringLiteral(" AFTER `") + before + '`';
        s.columns << Column_Add{c.name, clause};
        clauses << clause;
        before = c.name;
    }
    s.text = QStringLiteral("ALTER TABLE `") + def.name + QStringLiteral("` ") + clauses.join(',');
    return s;
}

// Every table and column a new database of the kind is made with, where an
// older one lacks it: the table made as declared, the columns added in
// their places. So a column declared later reaches the years, and the
// template that the years to come are made from, with no step of its own.
bool Add_Declared_Tables_And_Columns(db::Connection &conn, schema::Kind kind)
{
    bool ok = true;
    for (const schema::Table_Def &table : schema::Tables_Of(kind))
        ok &= Run(conn, schema::Create_Table_Sql(table)) && Run_Alter(conn, Declared_Columns(table));
    return ok;
}

const unsigned Er_No_Such_Table = 1146;

// Every index the declarations give a table and an older database lacks. An
// index counts as there when some index of the table starts with its columns
// in its order (a unique one where uniqueness is declared). A table the
// database does not have is left to the steps that make it.
bool Add_Declared_Indexes(db::Connection &conn, schema::Kind kind)
{
    bool ok = true;
    QSet<QString> scratch;
    for (const schema::Table_Def &table : schema::Owned_Tables(kind))
        scratch.insert(table.name);
    for (const schema::Table_Def &table : schema::Tables_Of(kind)) {
        if (table.indexes.isEmpty() && table.uniques.isEmpty() && !scratch.contains(table.name))
            continue;
        // Per index of the table: its columns in order, and whether unique.
        QMap<QString, QStringList> columns;
        QSet<QString> uniqueNames;
        try {
            db::Recordset rs = conn.execute(QStringLiteral("SHOW INDEX FROM `") + table.name + '`');
            for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
                const QString name = rs.text(QStringLiteral("Key_name"));
                QStringList &list = columns[name];
                const int seq = rs.value(QStringLiteral("Seq_in_index")).toInt();
                while (list.size() < seq)
                    list << QString();
                list[seq - 1] = rs.text(QStringLiteral("Column_name")).toLower();
                if (rs.value(QStringLiteral("Non_unique")).toInt() == 0)
                    uniqueNames.insert(name);
            }
        } catch (const db::DbError &e) {
            if (e.code() != Er_No_Such_Table) {
                Msg_Box(e.text(), vbOKOnly);
                ok = false;
            }
            continue;
        }
        auto present = [&](const QStringList &wanted, bool unique) {
            for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
                if (unique && !uniqueNames.contains(it.key()))
                    continue;
                if (it.value().size() < wanted.size())
                    continue;
                bool same = true;
                for (int i = 0; i < wanted.size() && same; ++i)
                    same = it.value().at(i) == wanted.at(i).toLower();
                if (same)
                    return true;
            }
            return false;
        };
        // A workstation's scratch rows are written and cleared by every
        // build: an index there that no declaration asks for any more (one of
        // an earlier layout) only makes each build slower, so it goes.
        if (scratch.contains(table.name)) {
            QSet<QString> declared;
            for (const QString &index : table.indexes)
                declared.insert(schema::Index_Name(index).toLower());
            for (const QString &ux : table.uniques)
                declared.insert(QStringLiteral("ux_") + ux.toLower());
            for (auto it = columns.begin(); it != columns.end();) {
                if (it.key().compare(QLatin1String("PRIMARY"), Qt::CaseInsensitive) == 0 || declared.contains(it.key().toLower())) {
                    ++it;
                    continue;
                }
                ok &= Run(conn, QStringLiteral("ALTER TABLE `%1` DROP INDEX `%2`").arg(table.name, it.key()));
                it = columns.erase(it);
            }
        }
        QStringList made; // the declared indexes the table now has
        for (const QString &index : table.indexes) {
            const QStringList wanted = schema::Index_Columns(index);
            if (present(wanted, false)) {
                made << index;
                continue;
            }
            // An index of the name whose columns differ (a column of it was
            // dropped and added again) is made again as declared.
            const QString name = schema::Index_Name(index);
            bool named = false;
            for (auto it = columns.cbegin(); it != columns.cend() && !named; ++it)
                named = it.key().compare(name, Qt::CaseInsensitive) == 0;
            const bool added = Run(conn, QStringLiteral("ALTER TABLE `%1` %2ADD INDEX `%3` (`%4`)")
                                             .arg(table.name, named ? QStringLiteral("DROP INDEX `%1`, ").arg(name) : QString(), name,
                                                  wanted.join(QStringLiteral("`,`"))));
            ok &= added;
            if (added)
                made << index;
        }
        // The declared unique keys: a key already kept unique counts.
        QStringList uniqueMade;
        for (const QString &column : table.uniques) {
            const bool made = present({column}, true)
                || Run(conn, QStringLiteral("ALTER TABLE `%1` ADD UNIQUE INDEX `ux_%2` (`%2`)").arg(table.name, column));
            ok &= made;
            if (made)
                uniqueMade << column;
        }
        // An index of ours that a declared one has since widened (the same
        // leading columns and more), or that a unique key over its columns
        // has taken the place of, serves no read the other does not, and
        // every save would still write it: it goes once the other is there.
        for (auto it = columns.begin(); it != columns.end();) {
            bool superseded = false;
            if (it.key().startsWith(QLatin1String("ix_"), Qt::CaseInsensitive) && !uniqueNames.contains(it.key())) {
                bool declared = false;
                for (const QString &index : table.indexes)
                    declared = declared || schema::Index_Name(index).compare(it.key(), Qt::CaseInsensitive) == 0;
                for (const QString &index : std::as_const(made)) {
                    const QStringList wider = schema::Index_Columns(index);
                    if (wider.size() <= it.value().size())
                        continue;
                    bool prefix = true;
                    for (int i = 0; i < it.value().size() && prefix; ++i)
                        prefix = it.value().at(i) == wider.at(i).toLower();
                    superseded = superseded || prefix;
                }
                for (const QString &column : std::as_const(uniqueMade))
                    superseded = superseded || it.value() == QStringList{column.toLower()};
                superseded = superseded && !declared;
            }
            if (!superseded) {
                ++it;
                continue;
            }
            ok &= Run(conn, QStringLiteral("ALTER TABLE `%1` DROP INDEX `%2`").arg(table.name, it.key()));
            it = columns.erase(it);
        }
    }
    return ok;
}

// A table declared with a key of its own that no statement names (an
// invisible surrogate) gets it where an older database lacks it. The rows
// are numbered by one update in the order of all their columns before the
// column becomes the key: the numbers then reach a replica as the rows are
// changed, where an ALTER that numbered them itself would number each
// server's rows in its own stored order. An upgrade cut short between the
// steps is finished by the next one.
bool Add_Surrogate_Keys(db::Connection &conn, schema::Kind kind)
{
    bool ok = true;
    for (const schema::Table_Def &table : schema::Tables_Of(kind)) {
        const auto key = std::find_if(table.columns.cbegin(), table.columns.cend(), [](const schema::Column_Def &c) {
            return c.primaryKey && c.autoIncrement && c.invisible;
        });
        if (key == table.columns.cend())
            continue;
        bool keyed = false, present = false;
        QStringList order;
        try {
            db::Recordset index = conn.execute(QStringLiteral("SHOW INDEX FROM `%1` WHERE Key_name = 'PRIMARY'").arg(table.name));
            keyed = !index.isEmpty();
            db::Recordset rs = conn.execute(QStringLiteral("SHOW COLUMNS FROM `") + table.name + '`');
            for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
                const QString name = rs.text(QStringLiteral("Field"));
                if (name.compare(key->name, Qt::CaseInsensitive) == 0)
                    present = true;
                else
                    order << '`' + name + '`';
            }
        } catch (const db::DbError &e) {
            if (e.code() != Er_No_Such_Table) {
                Msg_Box(e.text(), vbOKOnly);
                ok = false;
            }
            continue;
        }
        if (keyed)
            continue;
        const QString column = '`' + key->name + '`';
        if (!present && !Run(conn, QStringLiteral("ALTER TABLE `%1` ADD COLUMN %2 bigint NULL INVISIBLE").arg(table.name, column))) {
            ok = false;
            continue;
        }
        if (!Run(conn, QStringLiteral("SET @surrogate_row := 0"))
            || !Run(conn, QStringLiteral("UPDATE `%1` SET %2 = (@surrogate_row := @surrogate_row + 1)%3")
                              .arg(table.name, column,
                                   order.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + order.join(',')))) {
            ok = false;
            continue;
        }
        ok &= Run(conn, QStringLiteral("ALTER TABLE `%1` MODIFY %2, ADD PRIMARY KEY (%3)")
                            .arg(table.name, schema::Column_Sql(*key), column));
    }
    return ok;
}

struct Column_Layout {
    QString name;
    QString type; // as the server shows it
    QString definition; // type, nullability and default as the server shows them
};

// The nullability and default a declared column has, written as Layout_Of
// writes them behind the type.
QString Declared_Nullability(const schema::Column_Def &declared)
{
    QString out = declared.notNull ? QStringLiteral(" NOT NULL") : QStringLiteral(" NULL");
    QString dflt = declared.defaultValue;
    if (dflt.size() >= 2 && dflt.startsWith('\'') && dflt.endsWith('\''))
        dflt = dflt.mid(1, dflt.size() - 2);
    if (!declared.defaultValue.isEmpty())
        out += QStringLiteral(" DEFAULT '") + dflt + '\'';
    else if (!declared.notNull)
        out += QStringLiteral(" DEFAULT NULL");
    return out;
}

QVector<Column_Layout> Layout_Of(db::Connection &conn, const QString &table)
{
    QVector<Column_Layout> out;
    db::Recordset rs = conn.execute(QStringLiteral("SHOW COLUMNS FROM `") + table + '`');
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        // A table's own invisible key is no part of the rows a copy takes.
        if (rs.text(QStringLiteral("Extra")).contains(QLatin1String("INVISIBLE"), Qt::CaseInsensitive))
            continue;
        Column_Layout c;
        c.name = rs.text(QStringLiteral("Field"));
        c.type = rs.text(QStringLiteral("Type"));
        c.definition = c.type;
        const bool nullable = rs.text(QStringLiteral("Null")).compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0;
        const QVariant dflt = rs.value(QStringLiteral("Default"));
        c.definition += nullable ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
        if (dflt.isValid() && !dflt.isNull())
            c.definition += QStringLiteral(" DEFAULT '") + conn.escape(db::Recordset::toText(dflt)) + '\'';
        else if (nullable)
            c.definition += QStringLiteral(" DEFAULT NULL");
        out << c;
    }
    return out;
}

// The settlement clean-up copies rows with "insert into b_mastdel select *
// from b_mast", which matches columns by position: the copy table must hold
// the settlement table's columns in the same order and of the same types.
// Rows already copied keep their values. A column the copy table declares
// itself keeps the nullability and default a new year gives it: the copy's
// key column takes the settlements' key values, never makes its own.
bool Match_Copy_Table(db::Connection &conn, const QString &copy, const QString &source)
{
    QVector<Column_Layout> from, to;
    try {
        from = Layout_Of(conn, source);
        to = Layout_Of(conn, copy);
    } catch (const db::DbError &e) {
        if (e.kind() == db::ErrorKind::NoSuchTable)
            return true;
        Msg_Box(e.text(), vbOKOnly);
        return false;
    }
    if (const schema::Table_Def *def = schema::Find_Table(copy))
        for (Column_Layout &c : from)
            for (const schema::Column_Def &declared : def->columns)
                if (declared.name.compare(c.name, Qt::CaseInsensitive) == 0)
                    c.definition = c.type + Declared_Nullability(declared);
    auto same = [&] {
        if (from.size() != to.size())
            return false;
        for (int i = 0; i < from.size(); ++i)
            if (from[i].name.compare(to[i].name, Qt::CaseInsensitive) != 0 || from[i].definition != to[i].definition)
                return false;
        return true;
    };
    if (same())
        return true;
    QStringList clauses;
    for (int i = 0; i < from.size(); ++i) {
        const Column_Layout &c = from[i];
        const QString place = i == 0 ? QStringLiteral(" FIRST") : QStringLiteral(" AFTER `") + from[i - 1].name + '`';
        auto found = std::find_if(to.begin(), to.end(), [&](const Column_Layout &t) { return t.name.compare(c.name, Qt::CaseInsensitive) == 0; });
        if (found == to.end())
            clauses << QStringLiteral("ADD COLUMN `") + c.name + QStringLiteral("` ") + c.definition + place;
        else
            clauses << QStringLiteral("CHANGE COLUMN `") + found->name + QStringLiteral("` `") + c.name + QStringLiteral("` ")
                    + c.definition + place;
    }
    for (const Column_Layout &t : to) {
        auto kept = std::find_if(from.begin(), from.end(), [&](const Column_Layout &f) { return f.name.compare(t.name, Qt::CaseInsensitive) == 0; });
        if (kept == from.end())
            clauses << QStringLiteral("DROP COLUMN `") + t.name + '`';
    }
    return Run(conn, QStringLiteral("ALTER TABLE `") + copy + QStringLiteral("` ") + clauses.join(QStringLiteral(", ")));
}

// A column of the declarations is modified to its declaration when what an
// older database has of it (its row of SHOW COLUMNS) differs as `differs`
// tells. A table or column not there yet is left to the steps that make them.
bool Bring_To_Declared(db::Connection &conn, const QString &table, const QString &column,
                       const std::function<bool(const db::Recordset &present, const schema::Column_Def &declared)> &differs)
{
    const schema::Table_Def *def = schema::Find_Table(table);
    if (!def)
        return true;
    const auto declared = std::find_if(def->columns.cbegin(), def->columns.cend(), [&](const schema::Column_Def &c) {
        return c.name.compare(column, Qt::CaseInsensitive) == 0;
    });
    if (declared == def->columns.cend())
        return true;
    try {
        db::Recordset rs = conn.execute(QStringLiteral("SHOW COLUMNS FROM `%1` LIKE '%2'").arg(def->name, conn.escape(declared->name)));
        if (rs.isEmpty() || !differs(rs, *declared))
            return true;
    } catch (const db::DbError &e) {
        if (e.kind() == db::ErrorKind::NoSuchTable)
            return true;
        Msg_Box(e.text(), vbOKOnly);
        return false;
    }
    return Run(conn, QStringLiteral("ALTER TABLE `") + def->name + QStringLiteral("` MODIFY ") + schema::Column_Sql(*declared));
}

// A column whose default or nullability an older database has otherwise is
// given them. Its empty values become the default as the column is changed
// (the system's sessions are lax: the server puts the column's default in
// place of each NULL), in that one statement.
bool Match_Declared_Default(db::Connection &conn, const QString &table, const QString &column)
{
    return Bring_To_Declared(conn, table, column, [](const db::Recordset &rs, const schema::Column_Def &declared) {
        const bool nullable = rs.text(QStringLiteral("Null")).compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0;
        const QVariant present = rs.value(QStringLiteral("Default"));
        const bool sameDefault = present.isNull() ? declared.defaultValue.isEmpty()
                                                  : db::Recordset::toText(present) == declared.defaultValue;
        return !(nullable == !declared.notNull && sameDefault);
    });
}

// A text column an older database keeps narrower than declared is widened
// to the declaration; what it holds stays as it is. The server, lax, would
// otherwise cut what is written into it without a word.
bool Widen_To_Declared(db::Connection &conn, const QString &table, const QString &column)
{
    return Bring_To_Declared(conn, table, column, [](const db::Recordset &rs, const schema::Column_Def &declared) {
        const schema::Text_Limit now = schema::Type_Text_Limit(rs.text(QStringLiteral("Type"))),
                                 wanted = schema::Type_Text_Limit(declared.type);
        return now.limited() && wanted.limited() && now.inBytes == wanted.inBytes && now.width < wanted.width;
    });
}

bool Widen_Ledger_Ids(db::Connection &conn)
{
    QString type;
    try {
        type = conn.scalar(QStringLiteral("SELECT DATA_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                          "AND TABLE_NAME = 'ledger' AND COLUMN_NAME = 'ID'"))
                   .toString();
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbOKOnly);
        return false;
    }
    if (type.compare(QLatin1String("int"), Qt::CaseInsensitive) != 0)
        return true;
    return Run(conn, QStringLiteral("ALTER TABLE `ledger` MODIFY `ID` bigint NOT NULL AUTO_INCREMENT"));
}

// Whether the year's table has the column (false where either is missing).
bool Has_Column(db::Connection &conn, const QString &table, const QString &column)
{
    try {
        return !conn.execute(QStringLiteral("SHOW COLUMNS FROM `%1` LIKE '%2'").arg(table, column)).isEmpty();
    } catch (const db::DbError &) {
        return false;
    }
}

// A year that came from release 1.5.1 or before: its windows headed every
// purchase line's volume and every cubic-metre invoice line's "CMT", so each
// such line is kept in cubic metres, whatever its unit comes to measure
// (masters/unitlines.h).
bool Keep_Earlier_Releases_Volumes(db::Connection &conn)
{
    // Over every line of the year, between the workstations' actions.
    try {
        Run_Year_Job(conn, [&] {
            for (const QString &update : Earlier_Release_Volume_Updates())
                conn.exec(update);
            schema::Keep_Year_Look_Taken(conn, schema::Release_151_Volumes);
        }, Updating_Database);
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbOKOnly);
        return false;
    }
    return true;
}

// A year whose units said nothing of what they measure: each unit takes the
// measure its code and name propose as the Unit Master proposes it. The
// server's default gave them one as it added the column, from the same
// spellings, but compares texts as they are stored; this is the proposal
// the firm sees in the Unit Master.
bool Propose_Units_Measures(db::Connection &conn)
{
    try {
        Run_Action(conn, [&] {
            const db::Recordset units = conn.execute(QStringLiteral("Select Autotrno,Code,Name,Measure From UnitMast For Update"));
            for (int r = 0; r < units.recordCount(); ++r) {
                const QString proposed = Measure_Code(
                    Proposed_Measure(db::Recordset::toText(units.valueAt(r, 1)), db::Recordset::toText(units.valueAt(r, 2))));
                if (proposed != db::Recordset::toText(units.valueAt(r, 3)))
                    conn.exec(QStringLiteral("Update UnitMast Set Measure='") + proposed + QStringLiteral("' Where Autotrno=")
                              + QString::number(units.valueAt(r, 0).toLongLong()));
            }
            schema::Keep_Year_Look_Taken(conn, schema::Units_Measures_Proposed);
        });
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbOKOnly);
        return false;
    }
    return true;
}

// A year release 1.6.2 opened, once: the quantities of a unit it moved
// between the volumes were left unmarked in the measure before, and are
// marked unsaid, for the firm to say which (a unit whose lines do not tell
// which release moved it, nor when, as such). Where no later release opened
// the year (`release162`), only that release can have moved a unit, and the
// lines without a volume it gave a measure then
// count their Qty in their unit's measure, as that release read them; a
// later release did so already, and has since marked such lines itself.
// Marked and kept as looked at in one action.
bool Look_For_Release_162_Moves(db::Connection &conn, bool release162)
{
    try {
        Run_Year_Job(conn, [&] {
            for (const QString &update : Release_162_Unsaid_Updates(conn, release162))
                conn.exec(update);
            if (release162)
                for (const QString &update : Release_162_Quantity_Updates())
                    conn.exec(update);
            schema::Keep_Year_Look_Taken(conn, schema::Release_162_Moves);
            schema::Keep_Year_Look_Taken(conn, schema::Release_162_Moves_By_Lines);
            if (release162)
                schema::Keep_Year_Look_Taken(conn, schema::Release_162_Quantities);
        }, Updating_Database);
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbOKOnly);
        return false;
    }
    return true;
}

// A year an earlier release looked at for release 1.6.2's moves before the
// rule that dates a move from the unit's lines alone: looked at again, its
// marks set right, and kept as looked at in one action.
bool Look_Again_For_Release_162_Moves(db::Connection &conn)
{
    try {
        Run_Year_Job(conn, [&] {
            for (const QString &update : Release_162_Moves_Redated_Updates(conn))
                conn.exec(update);
            schema::Keep_Year_Look_Taken(conn, schema::Release_162_Moves_By_Lines);
        }, Updating_Database);
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbOKOnly);
        return false;
    }
    return true;
}

// Whether the year keeps the look or fix as still to do: known to be
// needed, not yet done.
bool To_Do(db::Connection &conn, const QString &look)
{
    try {
        return schema::Year_Look_Known(conn, look) && !schema::Year_Look_Taken(conn, look);
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbOKOnly);
        return false;
    }
}

// Which one-time fixes a year needs is read from its layout once, before
// this release adds a column to it, and kept as a row per fix: to do where
// the year needs it, taken where it does not. From then on the rows tell,
// never the columns, which the run adds before any fix: a fix cut short
// (killed, given up behind a workstation's action, failed) stays to do for
// the next run, and one done is never done again.
//
// A year an earlier release brought to this layout has no rows, and its
// columns say what that release found: it did the fixes its layout needed
// then, and the lines keyed since rely on them (a volume of a unit counted
// as keyed, marked now as release 1.5.1 headed it, would read as cubic
// metres), so they are kept as done. Its look for release 1.6.2's moves has
// had its own row since release 1.6.5, and a year looked at before the rule
// that dates a move from its lines alone is looked at again.
bool Record_Year_Fixes_Needed(db::Connection &conn)
{
    try {
        schema::Create_Missing_Table(conn, QStringLiteral("UpgradeLooks"));
        const bool unitsMeasured = Has_Column(conn, QStringLiteral("UnitMast"), QStringLiteral("Measure"));
        const bool volumesKept = Has_Column(conn, QStringLiteral("Pur_Sub"), QStringLiteral("KeyedIn"));
        const bool quantitiesKept = Has_Column(conn, QStringLiteral("Cr_Sub"), QStringLiteral("KeyedIn"));
        Run_Action(conn, [&] {
            const auto decide = [&](const QString &look, bool needed) {
                if (schema::Year_Look_Known(conn, look))
                    return;
                if (needed)
                    schema::Keep_Year_Look_To_Do(conn, look);
                else
                    schema::Keep_Year_Look_Taken(conn, look);
            };
            decide(schema::Units_Measures_Proposed, !unitsMeasured);
            decide(schema::Release_151_Volumes, !unitsMeasured && !volumesKept);
            decide(schema::Units_Measures_Told, !volumesKept);
            // Release 1.6.2 kept the volumes' measures first: a year it
            // never opened has none of its moves, nor its marks. A year
            // without the note lines' marks no release after it has opened,
            // whatever rows it holds: its looks are still to take.
            if (volumesKept && !quantitiesKept)
                for (const QString &look : {schema::Release_162_Quantities, schema::Release_162_Moves, schema::Release_162_Moves_By_Lines})
                    schema::Keep_Year_Look_To_Do(conn, look, true);
            decide(schema::Release_162_Quantities, volumesKept && !quantitiesKept);
            decide(schema::Release_162_Moves, volumesKept);
            decide(schema::Release_162_Moves_By_Lines, volumesKept);
        });
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbOKOnly);
        return false;
    }
    return true;
}

} // namespace

QDate Year_Lock_Closes_Upto(db::Connection &conn)
{
    // Only a company's year has a lock: "D", the company's number, the
    // four-digit year, the installation's suffix.
    const QString name = conn.scalar(QStringLiteral("SELECT DATABASE()")).toString();
    if (!name.startsWith(QLatin1Char('D'), Qt::CaseInsensitive) || !name.endsWith(Db_Suffix, Qt::CaseInsensitive))
        return QDate();
    const QString digits = name.mid(1, name.size() - 1 - Db_Suffix.size());
    bool numeric = digits.size() >= 7;
    for (const QChar c : digits)
        numeric = numeric && c.isDigit() && c.unicode() < 128;
    if (!numeric)
        return QDate();
    db::Recordset lock = Common_Conn.execute(QStringLiteral("SELECT fd_Lock, UptoDate FROM yearlock WHERE comp_code = ")
                                             + QString::number(digits.left(digits.size() - 4).toLongLong())
                                             + QStringLiteral(" AND myear = ") + QString::number(digits.right(4).toInt()));
    QDate upto;
    for (lock.moveFirst(); !lock.eof(); lock.moveNext()) {
        if (lock.value(0).toInt() == 0)
            continue;
        const QVariant day = lock.value(1);
        const QDate closed = day.isNull() || !day.toDate().isValid() ? QDate(9999, 12, 31) : day.toDate();
        if (!upto.isValid() || closed > upto)
            upto = closed;
    }
    return upto;
}

qint64 Remove_Unreferenced_Zero_Auto_Journals(db::Connection &conn, const QDate &closedUpto)
{
    qint64 removed = 0;
    conn.exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS upgrade_zero_journals"));
    // The automatic discount ("K") and TDS ("T") journals standing at
    // nothing, found by the voucher type's index; none of a closed period.
    const QString open = closedUpto.isValid()
        ? QStringLiteral(" AND tr_date > '") + closedUpto.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'')
        : QString();
    conn.exec(QStringLiteral(
        "CREATE TEMPORARY TABLE upgrade_zero_journals (INDEX (autotrno)) ENGINE=InnoDB SELECT DISTINCT autotrno FROM mast_tra WHERE typetra = 'MJ' AND BINARY entry_code IN ('K','T')"
        " AND BINARY LEFT(autotrno, 1) = BINARY entry_code AND ROUND(COALESCE(amount,0), 2) = 0 AND COALESCE(InEdit,0) = 0") + open);
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM upgrade_zero_journals")).toLongLong() > 0) {
        // Between the workstations' actions; a try given up leaves the list
        // as it was (an InnoDB table of the session's, rolled back with it).
        Run_Year_Job(conn, [&] {
            // Kept: a journal with a line that carries an amount or that the bank
            // reconciliation cleared, one that settles bills or whose line made
            // a bill, and one that a settlement's discount or TDS still goes
            // into under any grouping (a company may have changed its grouping).
            conn.exec(QStringLiteral("DELETE z FROM upgrade_zero_journals z JOIN mast_trm l ON l.autotrno = z.autotrno"
                                     " WHERE ROUND(COALESCE(l.amount,0), 2) <> 0 OR l.bank_flg = 1 OR l.bankto_flg = 1"));
            conn.exec(QStringLiteral("DELETE z FROM upgrade_zero_journals z JOIN b_mast b ON b.Autotrno = z.autotrno"));
            conn.exec(QStringLiteral("DELETE z FROM upgrade_zero_journals z JOIN mast_trm l ON l.autotrno = z.autotrno"
                                     " JOIN a_mast a ON a.Autotrno = l.mauto"));
            conn.exec(QStringLiteral(
                "DELETE z FROM upgrade_zero_journals z JOIN ("
                "SELECT DISTINCT CONCAT(k.letter, CASE g.style WHEN 'B' THEN COALESCE(b.bill_no,'')"
                " WHEN 'Y' THEN LPAD(YEAR(b.tr_date), 4, '0') ELSE LPAD(MONTH(b.tr_date), 2, '0') END, b.party) AS autotrno"
                " FROM b_mast b JOIN (SELECT 'K' AS letter UNION ALL SELECT 'T') k ON IF(k.letter = 'K', b.kapatamt, b.tdsamt) > 0"
                " JOIN (SELECT 'B' AS style UNION ALL SELECT 'Y' UNION ALL SELECT 'M') g"
                " WHERE b.tr_date IS NOT NULL AND COALESCE(b.party,0) <> 0) f ON f.autotrno = z.autotrno"));
            conn.exec(QStringLiteral("DELETE l FROM mast_trm l JOIN upgrade_zero_journals z ON l.autotrno = z.autotrno"));
            removed = conn.exec(QStringLiteral("DELETE h FROM mast_tra h JOIN upgrade_zero_journals z ON h.autotrno = z.autotrno"));
        }, Updating_Database);
    }
    conn.exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS upgrade_zero_journals"));
    return removed;
}

bool Upgrade_Common_Database(db::Connection &conn)
{
    bool ok = true;
    // The shared scratch tables are altered, not this session's copies of
    // them; the copies' rows go (a report built before is built again).
    try {
        Drop_Scratch_Copies(conn, QString(), schema::Kind::Common);
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbOKOnly);
        ok = false;
    }
    // C1
    ok &= Run_Alter(conn, Alter(QStringLiteral("mycomp"), QStringLiteral("ALTER TABLE `mycomp`  "), {
        {QStringLiteral("GSTNo"), QStringLiteral("ADD COLUMN `GSTNo` VARCHAR(20) AFTER `Ac_phone3`")},
        {QStringLiteral("AadharNo"), QStringLiteral(" ADD COLUMN `AadharNo` BIGINT(20) AFTER `GSTNo`")},
        {QStringLiteral("CGSTAuto"), QStringLiteral(" ADD COLUMN `CGSTAuto` BIGINT(20) AFTER `AadharNo`")},
        {QStringLiteral("SGSTAuto"), QStringLiteral(" ADD COLUMN `SGSTAuto` BIGINT(20) AFTER `CGSTAuto`")},
        {QStringLiteral("IGSTAuto"), QStringLiteral(" ADD COLUMN `IGSTAuto` BIGINT(20) AFTER `SGSTAuto`")},
        {QStringLiteral("CessAuto"), QStringLiteral(" ADD COLUMN `CessAuto` BIGINT(20) AFTER `IGSTAuto`")},
    }));
    // C2
    ok &= Run_Alter(conn, Alter(QStringLiteral("mycomp"), QStringLiteral("ALTER TABLE .`mycomp` "), {
        {QStringLiteral("TCNo1"), QStringLiteral("ADD COLUMN `TCNo1` VARCHAR(120) default '' AFTER `CessAuto`")},
        {QStringLiteral("TCNO2"), QStringLiteral(" ADD COLUMN `TCNO2` VARCHAR(120)  default '' AFTER `TCNo1`")},
        {QStringLiteral("TCNO3"), QStringLiteral(" ADD COLUMN `TCNO3` VARCHAR(120)  default '' AFTER `TCNO2`")},
        {QStringLiteral("TCNO4"), QStringLiteral("  ADD COLUMN `TCNO4` VARCHAR(120)  default '' AFTER `TCNO3`")},
        {QStringLiteral("TCNo5"), QStringLiteral("  ADD COLUMN `TCNo5` VARCHAR(120)  default '' AFTER `TCNO4`")},
        {QStringLiteral("TCNo6"), QStringLiteral("  ADD COLUMN `TCNo6` VARCHAR(120)  default '' AFTER `TCNo5`")},
        {QStringLiteral("HomeState"), QStringLiteral("ADD COLUMN `HomeState` VARCHAR(50) default '' AFTER `TCNo6`")},
    }, QStringLiteral(","), QStringLiteral("; ")));
    // C3
    ok &= Run_Alter(conn, One(QStringLiteral("MyComp"), QStringLiteral("StateCode"),
                              QStringLiteral("Alter Table MyComp Add Column StateCode Double Default 0 after HomeState;")));
    // C4
    ok &= Run(conn, Create_FinalRepo());
    // C5: the groups' Annex marks are the users' own once the column exists;
    // they are set to 1 only when the column has just been added.
    bool readable = false;
    const QSet<QString> category = Columns_Of(conn, QStringLiteral("category"), &readable);
    if (readable && !category.contains(QStringLiteral("annex"))) {
        if (Run(conn, QStringLiteral("Alter Table category Add Column Annex int default 0 after branchstr;")))
            ok &= Run(conn, QStringLiteral("update category  set Annex=1;"));
        else
            ok = false;
    }
    // Rights numbers added since the database was made reach the rights
    // window, and every user who has rights keeps what he could do.
    try {
        schema::Seed_Rights(conn);
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbOKOnly);
        ok = false;
    }
    // The tables and columns declared since the database was made: among
    // them the runs that own scratch rows (so that those of ended runs can
    // go), each workstation's key on its scratch rows, the reconciliation
    // list's order and marks, the audit registers' party of each row and the
    // ledgers' place of each row within its day, and who has which year open
    // (so that a year open elsewhere is not deleted).
    ok &= Add_Declared_Tables_And_Columns(conn, schema::Kind::Common);
    ok &= Add_Declared_Indexes(conn, schema::Kind::Common);
    ok &= Add_Surrogate_Keys(conn, schema::Kind::Common);
    // The temporary ledger's rows are deleted by their owner, never
    // truncated, so its counter no longer starts again at 1: 64-bit ids.
    ok &= Widen_Ledger_Ids(conn);
    // The outstanding lists hold a bill's number whole.
    ok &= Widen_To_Declared(conn, QStringLiteral("ledger"), QStringLiteral("bill_no"));
    // Passwords an older version kept scrambled become salted hashes, in a
    // column wide enough for any hash the library writes.
    if (Widen_To_Declared(conn, QStringLiteral("UserPass"), QStringLiteral("mPassWord"))) {
        try {
            Hash_Scrambled_Passwords(conn);
        } catch (const db::DbError &e) {
            Msg_Box(e.text(), vbOKOnly);
            ok = false;
        } catch (const std::exception &e) {
            Msg_Box(QString::fromUtf8(e.what()), vbOKOnly);
            ok = false;
        }
    } else {
        ok = false;
    }
    return ok && readable;
}

bool Upgrade_Year_Database(db::Connection &conn)
{
    bool ok = true;
    ok &= Run(conn, Create_PurMast());                                                    // Y1
    ok &= Run(conn, Create_PurSub());                                                     // Y2
    ok &= Run_Alter(conn, One(QStringLiteral("Inv_Mast"), QStringLiteral("NetQty"),
                              QStringLiteral(" Alter Table Inv_Mast add NetQty double default 0 after TotQty ;")));
    ok &= Run_Alter(conn, One(QStringLiteral("Master"), QStringLiteral("RegistrationType"),
                              QStringLiteral("Alter Table Master Add Column RegistrationType  int(1) default 0 After Vat_No;")));
    ok &= Run_Alter(conn, One(QStringLiteral("Master"), QStringLiteral("GSTNo"),
                              QStringLiteral("Alter Table Master Add Column GSTNo  Varchar(20) default '' After Vat_No;")));
    ok &= Run_Alter(conn, One(QStringLiteral("Master"), QStringLiteral("AaDharNo"),
                              QStringLiteral("Alter Table Master Add Column AaDharNo  Bigint(20) default 0 After Vat_No;")));
    ok &= Run_Alter(conn, One(QStringLiteral("Master"), QStringLiteral("StateCode"),
                              QStringLiteral("Alter Table Master Add Column StateCode Double Default 0 after F_State;")));
    ok &= Run_Alter(conn, One(QStringLiteral("formmast"), QStringLiteral("TPer4"),
                              QStringLiteral("Alter Table formmast Add Column TPer4 Double default 0 after TPer3;")));
    ok &= Run_Alter(conn, One(QStringLiteral("formmast"), QStringLiteral("Disp_Name4"),
                              QStringLiteral("Alter Table formmast Add Column Disp_Name4 Varchar(100) default '' after Disp_Name3;")));
    ok &= Run_Alter(conn, One(QStringLiteral("formmast"), QStringLiteral("Party_Autotrno3"),
                              QStringLiteral("Alter Table formmast Add Column Party_Autotrno3 double default 0  after Party_Autotrno2;")));
    ok &= Run_Alter(conn, Alter(QStringLiteral("ItemMaster"), QStringLiteral("Alter Table ItemMaster "), {
        {QStringLiteral("GSTAuto"), QStringLiteral("Add Column GSTAuto bigint(20) default 0 after TaxAuto")},
        {QStringLiteral("ItemTyPe"), QStringLiteral("Add Column ItemTyPe integer default 0 after GSTAuto")},
    }));                                                                                  // Y11
    ok &= Run_Alter(conn, One(QStringLiteral("IteMMaster"), QStringLiteral("HSNNo"),
                              QStringLiteral("Alter Table IteMMaster Add COlumn HSNNo varchar(20) default ''After ItemDesc;")));
    ok &= Run_Alter(conn, One(QStringLiteral("Inv_Mast"), QStringLiteral("EntryMode"),
                              QStringLiteral("Alter Table Inv_Mast Add Column EntryMode Integer default 0 After AutotrNo;")));
    ok &= Run_Alter(conn, Alter(QStringLiteral("Inv_Sub"), QStringLiteral("ALter Table Inv_Sub "), Tax_Columns())); // Y14
    ok &= Run_Alter(conn, Alter(QStringLiteral("Inv_Mast"), QStringLiteral("Alter Table Inv_Mast "), Consignee_Columns())); // Y15
    ok &= Run_Alter(conn, One(QStringLiteral("Inv_Mast"), QStringLiteral("SupplyDate"),
                              QStringLiteral("Alter Table Inv_Mast Add Column SupplyDate DateTime default '0000-00-00' After BillDate;")));
    ok &= Run_Alter(conn, One(QStringLiteral("Pur_Mast"), QStringLiteral("EntryMode"),
                              QStringLiteral("Alter Table Pur_Mast Add Column EntryMode Integer default 0 After AutotrNo;")));
    ok &= Run_Alter(conn, Alter(QStringLiteral("Pur_Sub"), QStringLiteral("ALter Table Pur_Sub "), Tax_Columns())); // Y18
    ok &= Run_Alter(conn, Alter(QStringLiteral("Pur_Mast"), QStringLiteral("Alter Table Pur_Mast "), Consignee_Columns())); // Y19
    ok &= Run_Alter(conn, One(QStringLiteral("Pur_Mast"), QStringLiteral("SupplyDate"),
                              QStringLiteral("Alter Table Pur_Mast Add Column SupplyDate DateTime default '0000-00-00' After BillDate;")));
    ok &= Run_Alter(conn, One(QStringLiteral("Pur_Mast"), QStringLiteral("BillMode"),
                              QStringLiteral("Alter Table Pur_Mast Add Column BillMode Integer default 0 After AutotrNo;")));
    ok &= Run_Alter(conn, One(QStringLiteral("Pur_Sub"), QStringLiteral("CFT"),
                              QStringLiteral("Alter Table Pur_Sub add CFT Double default 0 after Qty;")));
    ok &= Run_Alter(conn, One(QStringLiteral("Inv_Mast"), QStringLiteral("TranMode"),
                              QStringLiteral("Alter Table Inv_Mast Add Column TranMode Integer Default 0 After BillType;")));
    // The tables and columns declared since the year (or the template) was
    // made: among them who holds each open edit (so that another workstation
    // can put back the edit of one that stopped), each workstation's key on
    // its scratch rows, the stock fills' costs and units, a key of their
    // own for voucher lines, settlements and note lines (they had none, and
    // rows repeat), which the settlement copy table then takes below, and
    // what each unit measures: every unit there takes the measure its code
    // and name propose as the column is added, the one the Unit Master
    // proposes, for the firm to see and change there.
    const bool recorded = Record_Year_Fixes_Needed(conn);
    ok &= recorded;
    ok &= Add_Declared_Tables_And_Columns(conn, schema::Kind::Year);
    if (recorded) {
        if (To_Do(conn, schema::Units_Measures_Proposed))
            ok &= Propose_Units_Measures(conn);
        if (To_Do(conn, schema::Release_151_Volumes))
            ok &= Keep_Earlier_Releases_Volumes(conn);
        if (To_Do(conn, schema::Release_162_Moves))
            ok &= Look_For_Release_162_Moves(conn, To_Do(conn, schema::Release_162_Quantities));
        else if (To_Do(conn, schema::Release_162_Moves_By_Lines))
            ok &= Look_Again_For_Release_162_Moves(conn);
    }
    // An opening release 1.6.3 converted between the volumes to the
    // thousandth is converted again from the figure keyed, whole.
    if (Has_Column(conn, QStringLiteral("ItemMaster"), QStringLiteral("OpKeyedIn")))
        ok &= Run(conn, Whole_Openings_Update());
    // Years made before every year got its job-lock keys and delete-guard
    // catalogue get the rows they lack; the users' own rows stay.
    try {
        schema::Seed_Year(conn, false);
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbOKOnly);
        ok = false;
    }
    ok &= Add_Declared_Indexes(conn, schema::Kind::Year);
    ok &= Add_Surrogate_Keys(conn, schema::Kind::Year);
    // A voucher line's advance amount is 0 until the posting rebuild works it
    // out: lines saved before had none, and the rebuild would otherwise have
    // to grow every such row to give it its first value.
    ok &= Match_Declared_Default(conn, QStringLiteral("mast_trm"), QStringLiteral("advamt"));
    // A settlement holds its bill's number whole, as the bill does; the
    // settlement copy table then follows the settlements.
    ok &= Widen_To_Declared(conn, QStringLiteral("b_mast"), QStringLiteral("bill_no"));
    ok &= Match_Copy_Table(conn, QStringLiteral("b_mastdel"), QStringLiteral("b_mast"));
    // The hidden system ledgers of years made before they had a group get
    // the one a new year gives them, so the final accounts list them.
    try {
        Give_System_Ledgers_Groups(conn);
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbOKOnly);
        ok = false;
    }
    // Settlements let go by an older version left their automatic journals
    // behind at 0.00, listed and counted among the vouchers. A lock row
    // that cannot be read removes none.
    try {
        Remove_Unreferenced_Zero_Auto_Journals(conn, Year_Lock_Closes_Upto(conn));
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbOKOnly);
        ok = false;
    }
    return ok;
}

QString Upgrade_Year_And_Listing(db::Connection &conn, const QString &name, bool *ok)
{
    // The first run of a release that keeps lines' measures tells the firm
    // what each unit that lines use measures, once the year says it, and
    // so does every run until one has made the units and the lines say it.
    // So does the run that looks for units release 1.6.2 moved and finds
    // one, whose quantities that release left unsaid.
    const bool recorded = Record_Year_Fixes_Needed(conn);
    const bool telling = recorded && To_Do(conn, schema::Units_Measures_Told);
    const bool looking = recorded && !telling
        && (To_Do(conn, schema::Release_162_Moves) || To_Do(conn, schema::Release_162_Moves_By_Lines));
    const bool done = Upgrade_Year_Database(conn) && recorded;
    if (ok)
        *ok = done;
    bool found = false;
    if (looking) {
        try {
            found = Unit_Unsaid_Lines(conn, 0) > 0;
        } catch (const db::DbError &e) {
            Msg_Box(e.text(), vbOKOnly);
        }
    }
    const QString listing = telling || found ? Units_Measures_Listed(conn, name) : QString();
    if (telling && !To_Do(conn, schema::Units_Measures_Proposed) && !To_Do(conn, schema::Release_151_Volumes)) {
        try {
            Run_Action(conn, [&] { schema::Keep_Year_Look_Taken(conn, schema::Units_Measures_Told); });
        } catch (const db::DbError &e) {
            Msg_Box(e.text(), vbOKOnly);
            if (ok)
                *ok = false;
        }
    }
    return listing;
}

const QString Update_Database_Question = QStringLiteral(
    "Update Database brings the tables of every company and year on this server to the program's layout."
    "\rRun it now ?");

void Update_Database()
{
    // A whole-server job: asked first, with No as the answer a stray key gives.
    if (Msg_Box(Update_Database_Question, vbYesNo | vbQuestion | vbDefaultButton2, QStringLiteral("Velmora")) != vbYes)
        return;
    QStringList names;
    try {
        db::Recordset rs = Common_Conn.execute(QStringLiteral("show databases like '%") + Common_Conn.escape(Db_Suffix)
                                               + QStringLiteral("'"));
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            names << db::Recordset::toText(rs.value(0));
    } catch (const db::DbError &e) {
        // A list that cannot be read is not walked.
        Msg_Box(e.text(), vbOKOnly);
        return;
    }
    for (const QString &name : names) {
        if (name.toLower() == Common_Db_Name.toLower()) {
            Upgrade_Common_Database(Common_Conn);
            continue;
        }
        db::Connection conn;
        try {
            conn.open(Connection_Params(name));
            const QString listing = Upgrade_Year_And_Listing(conn, name);
            if (!listing.isEmpty())
                Msg_Box(listing, vbInformation + vbOKOnly, QStringLiteral("Velmora"));
        } catch (const db::DbError &e) {
            Msg_Box(e.text(), vbOKOnly);
        }
        Msg_Box(name + QStringLiteral(" Updation Completed"), vbInformation + vbOKOnly, QString());
    }
    Msg_Box(QStringLiteral("Completed ...."), vbInformation, QStringLiteral("Velmora"));
}

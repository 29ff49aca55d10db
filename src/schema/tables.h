#pragma once
// The tables of the two database kinds, declared once as data (tables.txt)
// and turned into CREATE texts here.

#include <QString>
#include <QStringList>
#include <QVector>

namespace schema {

enum class Kind { Common, Year };

struct Column_Def {
    QString name;
    QString type;         // SQL type: int, double, varchar(20), date, ...
    bool primaryKey = false;
    bool autoIncrement = false;
    QString defaultValue; // SQL text; empty for DEFAULT NULL
};

struct Table_Def {
    QString name;
    Kind kind = Kind::Year;
    QVector<Column_Def> columns;
    QStringList indexes; // columns with an index of their own
};

// Every table of both kinds, in declaration order.
const QVector<Table_Def> &All_Tables();
QVector<Table_Def> Tables_Of(Kind kind);
const Table_Def *Find_Table(const QString &name); // case-insensitive

// CREATE TABLE text of one table (InnoDB, utf8mb4).
QString Create_Table_Sql(const Table_Def &table);

// Parses the declaration text; raises std::runtime_error naming the bad line.
QVector<Table_Def> Parse_Tables(const QString &text);

} // namespace schema

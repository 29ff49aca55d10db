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
    bool notNull = false;  // declared "not null": the column never holds NULL
    bool invisible = false; // left out of SELECT * and of inserts without a column list
    QString defaultValue; // SQL text; empty for DEFAULT NULL
};

struct Table_Def {
    QString name;
    Kind kind = Kind::Year;
    QVector<Column_Def> columns;
    QStringList indexes; // per index its columns, comma-separated, in index order
    QStringList uniques; // columns no two rows may share a value of
};

// Every table of both kinds, in declaration order.
const QVector<Table_Def> &All_Tables();
QVector<Table_Def> Tables_Of(Kind kind);
const Table_Def *Find_Table(const QString &name); // case-insensitive

// The columns of one declared index, and the name the index is made under.
QStringList Index_Columns(const QString &index);
QString Index_Name(const QString &index);

// The scratch tables: each row carries its workstation's key (WsKey).
QVector<Table_Def> Owned_Tables(Kind kind);

// CREATE TABLE text of one table (InnoDB, utf8mb4).
QString Create_Table_Sql(const Table_Def &table);
// One column's definition as that text writes it ("`advamt` double NOT
// NULL DEFAULT 0"), for an ALTER that gives a column its declared form.
QString Column_Sql(const Column_Def &column);

// How much text a column holds, by its declared type: CHAR(n) and
// VARCHAR(n) hold n characters (the tables are utf8mb4, which counts
// characters, not bytes); the TEXT kinds hold their limit in bytes. A column
// that is not text, or that no table declares, has no limit.
struct Text_Limit {
    qint64 width = 0;     // 0: no limit
    bool inBytes = false; // the TEXT kinds count UTF-8 bytes
    bool limited() const { return width > 0; }
    // The text's length as the server counts it against this limit.
    qint64 lengthOf(const QString &text) const;
    bool fits(const QString &text) const { return !limited() || lengthOf(text) <= width; }
};
Text_Limit Type_Text_Limit(const QString &type);
// The table may carry its database in front ("db.Category"); names are
// compared without regard to case.
Text_Limit Column_Text_Limit(const QString &table, const QString &column);
// The declared width of a text column as a text box's length; 0 when none.
int Declared_Width(const QString &table, const QString &column);

// Parses the declaration text; raises std::runtime_error naming the bad line.
QVector<Table_Def> Parse_Tables(const QString &text);

} // namespace schema

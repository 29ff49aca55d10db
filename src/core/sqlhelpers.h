#pragma once
// SQL literals, single-value lookups and small recordset helpers.

#include "platform/db.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>

// The empty masked date box.
extern const QString Empty_Masked_Date; // "  /  /    "

// A value as an SQL literal for a column of the given type code (decimal text).
QString Make_Sql_Value(const QVariant &value, const QString &typeCode);
QString Replace_Apostrophe(const QString &text);
// A database, table or column name as it stands quoted in a statement.
QString Quoted_Name(const QString &name);

// The result column of the first row whose key column equals the key value;
// "" when there is none, when it is Null, or when any argument is empty.
QString Get_Field_Value(const QString &table, db::Connection &conn, const QString &keyColumn,
                        const QString &keyValue, const QString &resultColumn);

bool Is_Table_Empty(db::Connection &conn, const QString &table, const QString &column);

// The ledger a clerk typed into a box that shows ledgers: the one of that
// code, else the one of that name, the first by id; condition (SQL, may be
// empty) narrows the ledgers it may be. Columns autotrno, AC_CODE, AC_NAME;
// no row when the text names none.
db::Recordset Ledger_By_Code_Or_Name(db::Connection &conn, const QString &typed, const QString &condition = {});

bool Chk_Duplicate_Code(db::Connection &conn, const QString &table, const QString &codeColumn,
                        const QString &code, const QString &nameColumn, const QString &mode,
                        qint64 id, const QString &idColumn);
bool Chk_Duplicate_Name(db::Recordset &rs, const QString &column, const QString &kind, const QString &value);
bool Find_In_Recordset(const QString &column, db::Recordset &rs, const QString &kind, const QString &value);
QVector<QVariant> Collect_Field_Values(db::Recordset &rs, const QString &column);
bool Is_Recordset_Empty(const db::Recordset &rs);
// A cell or field with nothing in it: no value, Null, or only blanks.
bool Is_Blank(const QVariant &v);
QString Get_Autotrno_By_Code(db::Recordset &rs, const QString &code);

// A value read as a date the way the program reads dates: a date, or text
// in day/month/year (with an optional time, 24-hour or AM/PM) or
// year-month-day form. Raises "Type mismatch" when it is none of these.
QDateTime To_Date_Time(const QVariant &value);

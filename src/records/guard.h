#pragma once
// Whether a value is still referred to elsewhere. The references are not
// fixed here: the AUTONOSUB catalogue of each company-year lists, per main
// table, the child tables and the column that holds the main record's key.

#include "platform/db.h"

#include <QString>
#include <QVariant>

// True when the record may be deleted; otherwise says so and answers False.
bool Check_Delete_Allowed(const QString &mainTable, db::Connection &conn, const QVariant &key);

// True when no row of the table holds the value in the column. A non-empty
// condition follows the value's test after a blank.
bool Chk_Value_Absent(const QString &table, const QString &column, const QString &value,
                      const QString &condition, db::Connection &conn);

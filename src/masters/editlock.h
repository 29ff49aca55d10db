#pragma once
// The row edit flag (InEdit) of the master windows.

#include "platform/db.h"

#include <QString>

// Takes the flag of row id in one conditional statement, so two users can
// never both take it. Answers false only when the row exists and another
// user holds its flag; a missing row counts as free.
bool Take_Row_Edit_Lock(db::Connection &conn, const QString &table, qint64 id);

#pragma once
// The row edit flag (InEdit) of the master windows, and their writes of a
// single statement.

#include "platform/db.h"

#include <QString>

// Takes the flag of row id in one conditional statement, so two users can
// never both take it, and says what became of it.
enum class Row_Edit_Flag { Taken, Held, Missing };
Row_Edit_Flag Take_Row_Edit_Flag(db::Connection &conn, const QString &table, qint64 id);

// The same, answering false only when the row exists and another user holds
// its flag; a missing row counts as free.
bool Take_Row_Edit_Lock(db::Connection &conn, const QString &table, qint64 id);

// The Edit button's start: takes the flag under the wait cursor. A database
// error is shown as it stands; a row another user holds is refused with the
// busy message under `busyTitle`. Answers whether the edit may begin.
bool Begin_Row_Edit(db::Connection &conn, const QString &table, qint64 id, const QString &busyTitle);

// Inside the caller's transaction: locks row id until that transaction ends
// and answers whether another user's edit holds its flag. A delete asks this
// first, so no edit can start between the answer and the delete. A table
// without the flag, or a missing row, is never held.
bool Row_Held_For_Edit(db::Connection &conn, const QString &table, qint64 id);

// The refusal of a row another user is editing.
void Show_Row_In_Use(const QString &title);

// What a save that could not be written says.
QString Save_Failed_Message();

// Runs one statement; a database error is shown (critical) instead of
// thrown. Answers whether it ran.
bool Exec_Showing_Error(db::Connection &conn, const QString &statement);

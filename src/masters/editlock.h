#pragma once
// The row edit flag (InEdit) of the master windows, their delete of a row
// nobody is editing, and their writes of a single statement.

#include "platform/db.h"

#include <QString>

#include <functional>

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

// Gives the edit flag of row id back (the end of an edit); a database error
// is shown instead of thrown. Answers whether the statement ran.
bool Release_Row_Edit(db::Connection &conn, const QString &table, qint64 id);

// Deletes row id in one transaction that holds the row, so no edit can
// start between the checks and the delete: a row another user is editing
// is refused (Held), and so is one that `inUse` (may be empty) answers true
// for (In_Use); a refusal writes nothing. A missing row deletes nothing and
// counts as Deleted. Database errors are thrown.
enum class Row_Delete { Deleted, Held, In_Use };
Row_Delete Delete_Row_Not_Held(db::Connection &conn, const QString &table, qint64 id,
                               const std::function<bool()> &inUse = {});

// The highest autotrno of the table (with `filter`, e.g. " Where ExciseFlg=0"),
// 0 when it has no row.
qint32 Newest_Row_Id(db::Connection &conn, const QString &table, const QString &filter = QString());

// The refusal of a row another user is editing; `holder` (Edit_Holder_Text)
// says who, when it is known.
void Show_Row_In_Use(const QString &title, const QString &holder = QString());

// What a save that could not be written says.
QString Save_Failed_Message();

// Runs one statement; a database error is shown (critical) instead of
// thrown. Answers whether it ran.
bool Exec_Showing_Error(db::Connection &conn, const QString &statement);

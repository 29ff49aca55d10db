#pragma once
// The program's log: the errors a user was shown and the server's refusals
// among them, each with its time, so that whoever looks after the firm's
// machines can read what went wrong after the box was closed. Only the
// program turns it on; tests and tools write nothing.

#include <QString>

// The log grows to this size; then it becomes file + ".1" (the one before it
// dropped) and a new file begins, so a program left running for years never
// fills its disk with it.
constexpr qint64 Event_Log_Limit = 4 * 1024 * 1024;

// From now on events go to file (its folder made when missing); "" turns
// the log off. limit: the size it is kept to (see Event_Log_Limit).
void Start_Event_Log(const QString &file, qint64 limit = Event_Log_Limit);
// The file events go to; "" while the log is off.
QString Event_Log_File();
// Appends one line; nothing when the log is off or cannot be written.
void Log_Event(const QString &text);

// The server's last error, noted where every server error is raised, so that
// a box showing it can be logged with its code.
void Note_Server_Error(unsigned code, const QString &text);
// The code of the last noted server error whose text the prompt shows; 0 when none.
unsigned Server_Error_Shown(const QString &prompt);

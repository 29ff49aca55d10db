#pragma once
// Who is in which entry window (ENTRYTABLE) and the exclusive job locks
// (locktable) that workstations share through the company-year database.

#include "core/serverlock.h"
#include "core/session.h"

#include <QString>
#include <QStringList>

// What a registered window shows instead of opening while an exclusive job runs.
extern const QString Busy_Message;
// The jobs whose lock keeps every registered window shut, in the order asked.
extern const QStringList Exclusive_Job_Keys;

// The server lock under which a workstation checks the exclusive jobs and
// registers, an exclusive job's lock is taken, and a job counts the
// register: so no window gets in between a job's lock and its look at the
// register.
class Entry_Gate : public Server_Lock {
public:
    explicit Entry_Gate(db::Connection &conn, int waitSeconds = 30);
};
// The rows of the register, counted under the gate.
qint64 Entry_Register_Count(db::Connection &conn);

// False while an exclusive job holds its lock (nothing written); otherwise
// registers the user under the key and answers True.
bool Enter_Entry_Form(const QString &key, db::Connection &conn = Year_Conn);
// Removes this workstation's last register row; the key is not used.
void Leave_Entry_Form(const QString &key, db::Connection &conn = Year_Conn);
bool Is_Exclusive_Job_Key(const QString &key);

// What a workstation refused a job lock is told of its holder, from the
// lock's row: "Sorry.... ALPHA Exists in the Same Entry !!!", and where the
// row names them, the computer and program that hold it.
QString Job_Lock_Holder_Message(const db::Recordset &lock);

// True when refused (the holder has been shown); False when taken, when the
// key has no row (nothing is locked), or after an unexpected failure. An
// exclusive job's key is also refused while another exclusive job holds its
// own, with that holder shown.
bool Lock_Form_Entry(const QString &key, db::Connection &conn = Year_Conn);
// Frees the key, whoever holds it.
void Unlock_Form_Entry(const QString &key, db::Connection &conn = Year_Conn);

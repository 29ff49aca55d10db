#pragma once
// Password scrambling and the rights gate every menu entry and gated button asks.

#include "platform/db.h"

#include <QString>

// Stored passwords are each printable character raised by a fixed amount,
// wrapping within the printable range so that the stored text stays printable.
QString Encript(const QString &plain);
QString Decript(const QString &stored);

// The logged-in user's rights rows, opened at login on Common_Conn and kept
// for the whole run (the login window's AdRights).
db::Recordset &User_Rights_Rows();
void Open_User_Rights();

// True when the logged-in user may run the procedure number. A refusal has
// already been shown; the caller only stops.
bool Check_Rights(const QString &code);

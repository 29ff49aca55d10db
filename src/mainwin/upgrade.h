#pragma once
// Brings every database of the installation to the current table layout.

#include "platform/db.h"

#include <QString>

// "Update Database": the common database on Common_Conn, every other
// database whose name ends with the suffix on a connection of its own,
// once the user answered Yes to Update_Database_Question.
extern const QString Update_Database_Question;
void Update_Database();

// The statements of one database kind, as run on conn. Answers false when a
// statement failed with an error that was reported.
bool Upgrade_Common_Database(db::Connection &conn);
bool Upgrade_Year_Database(db::Connection &conn);

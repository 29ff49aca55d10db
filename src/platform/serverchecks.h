#pragma once
// Settings of a database server that the program's databases cannot live
// with, checked before anything is made on a server.

#include "platform/db.h"

#include <QString>

namespace db {

// Why the program's databases cannot live on a server with these settings:
// one that keeps the case of table names (the program names its tables in
// mixed case and needs lower_case_table_names=1), or whose sql_mode refuses
// the zero dates and the quoting that the books and their backups hold (the
// backups are put back by the server's own client, under the server's
// mode). Each unfit setting is named with the value it needs. Empty when
// the server is fit.
QString Server_Settings_Refusal(int lowerCaseTableNames, const QString &sqlMode);
QString Server_Settings_Refusal(Connection &conn);
// Only the case setting: the program runs its own sessions in a mode of its
// own, but finds none of its tables on a server that keeps their case.
QString Table_Name_Case_Refusal(int lowerCaseTableNames);
QString Table_Name_Case_Refusal(Connection &conn);

} // namespace db

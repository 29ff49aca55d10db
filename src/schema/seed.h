#pragma once
// The rows the system reads but never creates.

#include "platform/db.h"

#include <QStringList>

namespace schema {

// The first user, the rights catalogue, the account groups, the pending
// letter, the transaction types.
void Seed_Common(db::Connection &conn);
// Every procedure number of the rights catalogue, in its order.
QStringList Rights_Numbers();
// Brings the rights of an older common database to the catalogue: the
// numbers it lacks, and for every user who has rights rows a row, allowed,
// for each number he lacks, so that he keeps what he could do (deleting a
// year only with the Company Master's rights). Rows already there are kept;
// numbers that left the catalogue go, with every user's row of them.
// Commits on its own.
void Seed_Rights(db::Connection &conn);
// The system rows of a company-year database: one job-lock row per key and
// the delete guard's table of references. Adds only the rows the database
// lacks, so every year the system makes or upgrades can be given them any
// number of times; rows already there, a held lock included, are kept.
// Commits on its own: call it outside a transaction of the connection.
// A year the system makes (`made`) is given every look of Year_Looks as
// taken: it holds nothing an earlier release left to look for.
void Seed_Year(db::Connection &conn, bool made = true);

// The one-off looks Update Database takes at a year an earlier release
// made, each kept in UpgradeLooks once taken: the lines are read for what
// that release left only while nothing since can have marked them alike.
// Release_162_Moves: the units release 1.6.2 moved between the volumes,
// whose quantities that release left in the measure before.
extern const QString Release_162_Moves;
QStringList Year_Looks();
// Whether the year keeps the look as taken (not where it lacks the table).
bool Year_Look_Taken(db::Connection &conn, const QString &look);
// Keeps it as taken, within the caller's transaction where there is one.
void Keep_Year_Look_Taken(db::Connection &conn, const QString &look);

} // namespace schema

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

// The one-off looks and fixes Update Database takes at a year an earlier
// release made, each kept in UpgradeLooks: a row to do once the year is
// known to need it, taken in the same transaction as the look or fix it
// marks. The lines are read for what that release left only while nothing
// since can have marked them alike, and a run cut short leaves the row to
// do for the next.
// Release_162_Moves: the units release 1.6.2 moved between the volumes,
// whose quantities that release left in the measure before.
// Release_162_Moves_By_Lines: the same look under the rule that dates such
// a move from the unit's lines alone; a year looked at before that rule is
// looked at again, its marks set right.
// Release_162_Quantities: the measure release 1.6.2 gave lines without a
// volume, taken back.
// Release_151_Volumes: the volumes release 1.5.1's windows headed "CMT",
// kept in cubic metres.
// Units_Measures_Proposed: what each unit measures, proposed from its
// spelling for a year whose units said nothing of it.
// Units_Measures_Told: the firm told what each unit that lines use
// measures, on the first run of a release that keeps lines' measures.
extern const QString Release_162_Moves;
extern const QString Release_162_Moves_By_Lines;
extern const QString Release_162_Quantities;
extern const QString Release_151_Volumes;
extern const QString Units_Measures_Proposed;
extern const QString Units_Measures_Told;
// The looks at lines, Release_162_Moves and Release_162_Moves_By_Lines,
// which a year the system makes is given as taken; which fixes a year
// needs Update Database reads from its layout before it adds any column.
QStringList Year_Looks();
// Whether the year keeps the look as taken (not where it lacks the table,
// nor where the look is still to do).
bool Year_Look_Taken(db::Connection &conn, const QString &look);
// Whether the year has a row for the look, taken or still to do.
bool Year_Look_Known(db::Connection &conn, const QString &look);
// Keeps it as taken, within the caller's transaction where there is one.
void Keep_Year_Look_Taken(db::Connection &conn, const QString &look);
// Keeps it as to do where the year has no row for it yet (`again`: where
// it is kept as taken too).
void Keep_Year_Look_To_Do(db::Connection &conn, const QString &look, bool again = false);

} // namespace schema

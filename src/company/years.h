#pragma once
// The company-year databases: their names, creating one from the template,
// deleting one, and opening one as the workstation's session.

#include "platform/db.h"

#include <QString>
#include <QVariant>

#include <functional>

// One row of myyear.
struct Year_Row {
    qint32 autotrno = 0;
    qint32 cauto = 0;
    qint32 myear = 0;
    QVariant postDate;
};

// The company number as database names carry it: at least three digits.
QString Company_Number_Text(qint64 company);
// "D" + the company number text + the four-digit year + Db_Suffix.
QString Year_Db_Name_For(qint64 company, int year);
// "DYEAR" + Db_Suffix.
QString Template_Db_Name();

// True when the server lists the database ("show databases" on Server_Conn).
bool Database_On_Server(const QString &name);

// Records the year in myyear for the company; answers the new row's autotrno.
qint32 Record_Year_Row(qint64 company, int year);

// Creates the year's database and gives it every table of the template that
// it lacks (definitions only) and the system rows of a year (job-lock keys,
// delete-guard catalogue), then says so. A statement the server refuses is
// passed over, but the year counts only when every template table is there:
// otherwise, or on any other failure, a database this call made is dropped
// again and the reason is shown (title "Velmora"). A database that was there
// before is never dropped. Answers true when the year is complete.
bool Create_Year_Database(qint64 company, int year);

// The year end's next year: its database made when missing, every table of
// the database `sourceDb` it lacks created with the same definition (no
// rows), then the system rows of a year (job-lock keys, delete-guard
// catalogue). Raises the reason when not every table is there afterwards; a
// database this call made is dropped again then. The year is not recorded in
// myyear here. `progress` is told each table as it is reached.
using Year_Table_Progress = std::function<void(const QString &table, int done, int total)>;
void Make_Year_Database_Like(qint64 company, int year, const QString &sourceDb, const Year_Table_Progress &progress = {});

// The chooser's "Add" once the new year is known. A year already recorded
// is said so and gets its database only when that is missing; any other is
// recorded in myyear first. Then the yearlock row. All or nothing: on any
// failure the rows and the database this add made are removed again and
// the reason is shown (title "Velmora"). *newRowId gets the autotrno of the
// year's new myyear row (0 when it was recorded before). Answers success.
bool Add_Company_Year(qint64 company, int year, bool recorded, qint32 *newRowId);

// Seconds that creating or deleting a year's database waits for a lock of
// the server (a backup tool's read lock, another user's open work) before
// it gives up and says why.
extern int Year_Db_Lock_Wait_Seconds;

// Told before the first template table is copied and after each one.
using Year_Copy_Progress = std::function<void(int copied, int total)>;
void Set_Year_Copy_Progress(Year_Copy_Progress handler);

// Adds the company-year's yearlock row (open, dated 31 March of the next
// year) when there is none.
void Add_Year_Lock_Row(qint64 company, int year);

// Drops the year's database and then removes its myyear and yearlock rows,
// after the user confirms. Asks the right "1.1.2" first. The year open in
// this session is refused, and so is one another workstation has open,
// with its user named. When the database cannot be dropped (the server
// waits no longer than Year_Db_Lock_Wait_Seconds for other users' work in
// it) nothing is removed and the error is shown (title "Velmora"). Answers
// true when the year was deleted.
bool Delete_Year(const Year_Row &row);

// Open_Year runs the two below under a lock of the year, so that two
// workstations opening it at once add each row once; another caller that
// may race an opening takes the same care.

// Finds or creates the twelve system ledgers in the year's Master, keeps
// the ids of the first ten in the company's mycomp row and answers the five
// the session holds (TDS, kapat, JV, P&L, depreciation, in that order).
struct System_Ledger_Ids {
    qint32 tds = 0, kapat = 0, jv = 0, pl = 0, depreciation = 0;
};
System_Ledger_Ids Ensure_System_Ledgers(db::Connection &yearConn, qint64 company);

// Adds whichever of the five PARA rows (types A to E) the year lacks.
void Ensure_Para_Rows(db::Connection &yearConn, qint32 plLedgerId);

// Puts the four hidden system ledgers (TDS, discount, journal control,
// profit and loss) that have no group into theirs, as a new year makes
// them; a group the user chose stays.
void Give_System_Ledgers_Groups(db::Connection &yearConn);

// Opens the year row yearRowId of the company as the session: every value
// is worked out first and the session and Year_Conn change only when all
// steps succeeded. A failure shows its text (title "Velmora") and leaves
// the session as it was. Answers true on success.
bool Open_Year(qint64 company, qint32 yearRowId);

// The main window's caption for the open year.
QString Open_Year_Caption();

// Called after every successful opening (the main window sets its caption).
using Year_Opened_Handler = std::function<void()>;
void Set_Year_Opened_Handler(Year_Opened_Handler handler);
// Runs the handler, as a successful opening does.
void Notify_Year_Opened();

#pragma once
// Brings every database of the installation to the current table layout.

#include "platform/db.h"

#include <QDate>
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
// One year's upgrade as Update Database runs it over the database `name`,
// and what the firm is then told of its units (Units_Measures_Listed): on
// the runs of a release that keeps lines' measures up to the first that
// completes the fixes of the year's units and lines, and on the run that
// looks for units release 1.6.2 moved and finds one; "" otherwise. `ok` is
// what Upgrade_Year_Database answered. Each one-time fix is kept as done
// in its own transaction (schema/seed.h), so a run cut short is finished
// by the next.
QString Upgrade_Year_And_Listing(db::Connection &conn, const QString &name, bool *ok = nullptr);

// The automatic discount and TDS journals left at 0.00 that nothing refers
// to (no line of theirs carries an amount or is cleared by the bank, none
// settles or makes a bill, no settlement's discount or TDS goes into them)
// are removed, header and lines; answers how many. Part of the year's upgrade.
// Those dated on or before closedUpto stay: a period the year lock closes
// keeps its vouchers and their numbers as they were when it was closed.
qint64 Remove_Unreferenced_Zero_Auto_Journals(db::Connection &conn, const QDate &closedUpto = QDate());
// The last day the year lock closes for the year database conn is on (its
// name "D" + company number + year + suffix, its lock row in the common
// database): an invalid date where nothing is closed or the database is not
// a company's year; the year's last possible day where the lock names no day.
QDate Year_Lock_Closes_Upto(db::Connection &conn);

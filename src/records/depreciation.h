#pragma once
// The open year's depreciation schedule in the Depreciation table: one row
// per ledger marked for depreciation. The final accounts charge its total
// and the depreciation report prints it; both rebuild it through here.
//
// Additions are the ledger's lines in bank and cash payments, deletions its
// lines in bank and cash receipts. The opening balance, the first half-year's
// additions and the deletions bear the full yearly rate; additions of the
// second half (held fewer than 180 days) bear half of it. Nothing is rounded.
//
// The table is declared once for every workstation of the year; each
// session writes its rows into its own copy of it (core/scratch.h), so the
// schedule is read on the connection that built it. Each row carries its
// Workstation_Key, and every reader reads only its own.

#include "core/editholds.h"
#include "platform/db.h"

#include <QString>

// Rebuilds this workstation's rows on Year_Conn.
void Build_Depreciation();
// Rebuilds the rows of the workstation `owner` on conn, in one transaction
// (or the caller's).
void Build_Depreciation(db::Connection &conn, const QString &owner);

// The statements that read a workstation's schedule: every row (the
// depreciation report) and the total depreciation (the final accounts).
QString Depreciation_Rows_Sql(const QString &owner);
QString Depreciation_Total_Sql(const QString &owner);

// Of the documents open in Edit, the vouchers the schedule would count,
// were they saved: those with a bank or cash receipt's or payment's line on
// a ledger marked for depreciation.
Held_Scope Depreciation_Holds();

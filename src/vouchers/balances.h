#pragma once
// Live closing balances of the ledgers a voucher touches. Saving posts the
// header amount to the header account and every line to its ledger; Edit and
// Delete take a stored voucher's postings out; Cancel of an edit puts them
// back. Every change is worked out by the server on the balance as it
// stands (an empty balance counting as 0), so postings made meanwhile by
// other workstations are never written over. Amounts are not rounded.

#include "platform/db.h"

#include <QString>
#include <QVariant>
#include <QVector>

// A stored line as the postings see it.
struct Posted_Line {
    QVariant code; // the ledger id; Null: nothing to post
    double amount = 0;
    QString crdb;  // "C" credit; any other letter debit
};

// The stored lines of a voucher, locked for the running action.
QVector<Posted_Line> Stored_Lines(db::Connection &conn, const QString &voucherKey);

// The header operations answer the balance after the change, 0 when the
// ledger does not exist (nothing is written then). "ADD" is compared exactly.
// Save: + |amount| for "ADD", − |amount| otherwise.
double Main_Bal_Save(db::Connection &conn, const QVariant &ledgerId, const QString &side, double amount);
// Edit and Delete: the save's change taken out.
double Main_Bal_Update(db::Connection &conn, const QVariant &ledgerId, const QString &side, double amount);
// Cancel of an edit: the save's change put back.
double Main_Bal_CancelUpdate(db::Connection &conn, const QVariant &ledgerId, const QString &side, double amount);
// The balance the header account will have after the voucher, from the
// balances the window holds (`CL_BAL` of the row with that autotrno); 0 when
// the ledger is not among them. Nothing is written.
double Main_Bal_Show(const db::Recordset &balances, const QVariant &ledgerId, const QString &side, double amount);

// Every line: a "C" line lowers its ledger by the amount, any other raises it.
void Dtl_Ac_Save(db::Connection &conn, const QVector<Posted_Line> &lines);
// The save's line postings taken out (Edit, Delete).
void Dtl_Ac_Update(db::Connection &conn, const QVector<Posted_Line> &lines);
// The save's line postings put back (Cancel of an edit).
void Dtl_Ac_CancelUpdate(db::Connection &conn, const QVector<Posted_Line> &lines);

// The statement that moves a ledger's balance by `change` (its sign kept).
QString Balance_Move_Sql(const QVariant &ledgerId, double change);

#pragma once
// Renumbering vouchers by date. Within each voucher type and document code
// the vouchers are numbered 1, 2, 3... in date order (vouchers of one date
// in the order they were made), their lines take the new number, and the
// type's last-number rows (NoMast) are rebuilt to hold the last number
// given. It runs as one transaction: a failure leaves every number as it was.

#include "platform/db.h"

#include <QString>
#include <QStringList>

// The types that can be renumbered, in the order of their boxes' clauses.
extern const QStringList Renumber_Types; // BR, CR, BP, CP, MJ

// "delete from nomast Where TYPETRA = 'BR' OR TYPETRA = 'CR' " for the
// ticked types, taken in the order of Renumber_Types.
QString Delete_NoMaster_Sql(const QStringList &ticked);

// The refusal shown while someone is in the voucher window.
extern const QString Voucher_Window_Busy_Message;

enum class Renumber_Result { Done, Nothing_Ticked, Voucher_Window_Open };

// Renumbers the vouchers of the ticked types. With transferLineNumbers the
// lines of bank receipts, cash receipts and cash payments also take the new
// number as their own tr_no (a bank payment's line keeps its cheque number).
// Refused while anyone is registered in the voucher window; whoever enters
// it meanwhile waits until the renumbering is done. Database failures are
// thrown after the rollback.
Renumber_Result Renumber_Vouchers(db::Connection &conn, const QStringList &ticked, bool transferLineNumbers);

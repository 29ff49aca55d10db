#pragma once
// A voucher line's account code once it is committed (typed and Enter, or
// picked from the lookup): a line already settled against a party's bills
// may not move to another party while those settlements stand, or the money
// would leave the party whose bills still show it received.

#include "platform/db.h"

#include <QString>

struct Committed_Code_Check {
    bool settledForOther = false; // the line's settlements belong to another party
    QString settledParty;         // that party's ledger id
};

// The line's stored settlements against the ledger now on the line.
Committed_Code_Check Check_Committed_Code(db::Connection &conn, const QString &ledgerId, const QString &lineKey);

// Yes to "Do you want to delete Against bill": the line's settlements taken
// out of their bills and removed, in one retried action.
void Remove_Line_Settlements(db::Connection &conn, const QString &lineKey);

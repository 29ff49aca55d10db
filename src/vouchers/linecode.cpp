/*
 * Links a line's account code to its stored settlements: one call asks whether they belong to
 * another ledger, the other removes them as one action.
 */
#include "vouchers/linecode.h"

#include "core/action.h"
#include "vouchers/settlement.h"

Committed_Code_Check Check_Committed_Code(db::Connection &conn, const QString &ledgerId, const QString &lineKey)
{
    Committed_Code_Check out;
    // With either key empty there is nothing to compare, so no query is made.
    if (ledgerId.isEmpty() || lineKey.isEmpty())
        return out;
    out.settledForOther = Party_Change_Bmaster(conn, ledgerId, lineKey, out.settledParty);
    return out;
}

void Remove_Line_Settlements(db::Connection &conn, const QString &lineKey)
{
    Run_Action(conn, [&] { Remove_BMaster_Rec(conn, lineKey); });
}

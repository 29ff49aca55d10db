#pragma once
// What must hold of a year's books whatever several workstations did to them,
// checked at the end of every test where more than one works on them:
// - every bill's received amount is the signed sum of its stored settlements,
//   and no bill is settled past its amount;
// - every ledger's balance is what the posting rebuild makes of the books
//   (or an independent working of it), and where asked every bill too;
// - every automatic discount and TDS journal equals its settlements: one
//   header and one line each, each for the settlements' sum;
// - every document is whole or absent: no voucher line without its voucher's
//   header, no invoice or purchase line without its document's header (an
//   action told as not done that had stored after all, or a Cancel that
//   removed what a save had stored, leaves such a half);
// - no placeholder of a new voucher, no edit hold and no edit or delete flag
//   is left behind;
// - no box showed the server's words about a deadlock.

#include "maintenance/rebuild.h"
#include "platform/db.h"
#include "platform/msgbox.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace test {

// What the books must come to: the posting rebuild unless another working
// is given (an independent one), and whether the bill-wise file must equal
// it row for row too (books kept wholly through the windows' own steps,
// whose every bill the documents make).
struct Books_Reference {
    std::function<void(db::Connection &, const Posting_Rebuild_Setup &)> rebuild;
    bool bills = false;
};

// One sentence per fault found in the books of the connection's year; none
// when they are sound. The rebuild runs inside a transaction rolled back
// afterwards, so the books are left as they were found.
QStringList Books_Faults(db::Connection &conn, const Posting_Rebuild_Setup &setup = Open_Year_Rebuild_Setup(),
                         const Books_Reference &reference = {});

// The boxes that showed a deadlock in the server's words.
QStringList Deadlocks_Shown(const QVector<Msg_Box_Call> &shown);

// Both, as test failures.
void Expect_Sound_Books(db::Connection &conn, const QVector<Msg_Box_Call> &shown = {},
                        const Posting_Rebuild_Setup &setup = Open_Year_Rebuild_Setup(), const Books_Reference &reference = {});

} // namespace test

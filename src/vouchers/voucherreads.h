#pragma once
// What the voucher window reads of the year when it opens, each by an
// index, so that opening it costs the same in a large year as in a small one.

#include "platform/db.h"

// The newest voucher that is more than a placeholder (a voucher another
// workstation is still filling in has no type yet); 0 when there is none.
qint64 Newest_Voucher_Id(db::Connection &conn);

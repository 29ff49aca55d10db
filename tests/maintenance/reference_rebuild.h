#pragma once
// The posting rebuild worked the slow way, a statement per movement, walking
// the vouchers by key, their lines by line key and the settlements by date,
// voucher, line and bill; the documents go through the posting helpers'
// every-row forms. The set-based job must give the same books to the paisa.

#include "maintenance/rebuild.h"

namespace maintenancetest {

// The bill-wise file cleared as the job once cleared it before writing it
// again: opening bills kept with nothing received, every other row gone.
void Afile_Deletion(db::Connection &conn);

// On Year_Conn, in one transaction.
Posting_Rebuild_Report Reference_Rebuild(const Posting_Rebuild_Setup &setup);

} // namespace maintenancetest

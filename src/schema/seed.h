#pragma once
// The rows the system reads but never creates.

#include "platform/db.h"

namespace schema {

// The first user, the rights catalogue, the account groups, the pending
// letter, the transaction types.
void Seed_Common(db::Connection &conn);
// The job-lock rows and the delete guard's table of references.
void Seed_Year(db::Connection &conn);

} // namespace schema

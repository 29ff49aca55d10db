#pragma once
// The rows the system reads but never creates.

#include "platform/db.h"

#include <QStringList>

namespace schema {

// The first user, the rights catalogue, the account groups, the pending
// letter, the transaction types.
void Seed_Common(db::Connection &conn);
// Every procedure number of the rights catalogue, in its order.
QStringList Rights_Numbers();
// Brings the rights of an older common database to the catalogue: the
// numbers it lacks, and for every user who has rights rows a row, allowed,
// for each number he lacks, so that he keeps what he could do (deleting a
// year only with the Company Master's rights). Rows already there are kept;
// numbers that left the catalogue go, with every user's row of them.
// Commits on its own.
void Seed_Rights(db::Connection &conn);
// The system rows of a company-year database: one job-lock row per key and
// the delete guard's table of references. Adds only the rows the database
// lacks, so every year the system makes or upgrades can be given them any
// number of times; rows already there, a held lock included, are kept.
// Commits on its own: call it outside a transaction of the connection.
void Seed_Year(db::Connection &conn);

} // namespace schema

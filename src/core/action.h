#pragma once
// One user action that writes (a save, an edit start, a cancel, a delete, a
// number taken) runs as one transaction, so a failure leaves nothing of it.

#include "platform/db.h"

#include <functional>

// Runs the steps as one transaction on the connection and commits them. When
// the server gives up the transaction to break a deadlock or a lock wait
// (also when a step reported that as a failure of its own), the steps run again from the start after a short pause of varying length,
// `attempts` times in all at most; then, and
// on any other failure, everything is rolled back and the error raised. Inside
// a transaction the caller already holds, the steps simply join it.
void Run_Action(db::Connection &conn, const std::function<void()> &steps, int attempts = 5);

// True for the server's deadlock and lock-wait-timeout errors.
bool Is_Lock_Conflict(const db::DbError &error);

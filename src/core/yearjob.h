#pragma once
// A job that writes across the whole year (the posting rebuild, the carry of
// a year end into the next year) touches nearly every row the clerks'
// actions touch, and in an order of its own: beside workstations at work it
// met their saves in deadlocks however often it tried, each try costing the
// whole job. So every action (core/action.h) passes the year's gate first,
// the one row of books_gate read with a shared lock, which actions never
// wait on among themselves; such a job takes that row for itself before
// anything else. The job then waits for the actions in progress to end
// (milliseconds), and an action begun meanwhile waits for the job as it
// waits for any rows another action holds, its clerk told who runs what;
// neither holds anything the other waits for, so they never meet in a
// deadlock. The gate is made when a year is opened (Ready_Action_Marks); a
// year this version has not opened yet has none: there the
// job runs beside the actions as before, its deadlocks retried.

#include "platform/db.h"

#include <functional>

// Run_Action for such a job, on a connection to the year it writes: it
// holds the year's gate for its length and is retried as a clerk's action
// is (a deadlock, rows held long), raising what it met in the program's
// words. `doing` is what a clerk whose action waits for it is told it is
// ("running the posting rebuild"). Inside a transaction the caller already
// holds, the steps join it and the gate is taken there.
//
// Its COMMIT can reach the server and only the answer be lost: the job's
// transaction carries a mark as a clerk's action's does (core/action.h),
// read once the connection is open again. Found stored, the job is done
// and the sentence saying so is answered (otherwise ""); found not stored,
// Lost_Action (Not_Happened) says nothing of it was; when the server cannot
// tell, Lost_Action (Unknown) says so, and the caller never says the books
// are as they were.
QString Run_Year_Job(db::Connection &conn, const std::function<void()> &steps, const QString &doing, int attempts = 5);

#pragma once
// The yardstick the report benchmarks set their figures beside: the
// command-line `ledger` run over the same postings, exported from the year's
// database to a journal file in the same run. A report's wait reads then as a
// ratio to a program that prints the same rows (`ledger reg`) or the same
// sums (`ledger bal`) on the same machine under the same load.

#include "platform/db.h"

#include <QString>
#include <QStringList>

namespace test {

// The postings of the plain aggregate (Plain_Aggregate_Sql): each voucher
// line between its own account and its voucher's main account, each sale
// and purchase bill's net amount between its party and its account. A
// transaction's payee is its document's type code ("SB", "PB", "BR", ...),
// each account is named "A" + its id, and the lines come in date order.
// Answers the number of transactions written; raises std::runtime_error
// when the file cannot be written.
qint64 Export_Journal(db::Connection &conn, const QString &yearDb, const QString &path);

// The arguments that limit `ledger` to these accounts (one pattern:
// `ledger` tries each pattern given on every posting).
QStringList Account_Query(const QList<qint64> &ids);

// Files the accounts with these ids of the journal under one parent
// account ("name:A12"), so that `ledger reg ^name:` lists them all: a
// pattern naming thousands of accounts is more than `ledger` reads.
void Group_Accounts(const QString &journal, const QList<qint64> &ids, const QString &name);

// The best of `runs` timed runs of `ledger -f journal` with the arguments
// (for instance {"reg"} or {"bal"}), its output thrown away. Answers 0
// when `ledger` is not installed or fails.
double Ledger_Seconds(const QString &journal, const QStringList &arguments, int runs = 2);

// "  beside `ledger reg ...`: 1.23 s, 0.8 x (target at most 1.0 x)".
void Print_Ratio(const char *what, double seconds, double ledger, const char *target);

} // namespace test

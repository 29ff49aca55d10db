#pragma once
// The automatic year journals of a profit and loss run: one depreciation
// journal per asset ledger with depreciation, debiting the depreciation
// ledger and crediting the asset, and one profit-transfer journal carrying
// the net result from the profit and loss ledger to the partners' capital
// ledgers. Their keys are the year code, "DEP" or "P&L" and five digits;
// each run takes the last run's journals out of the balances, deletes them,
// and writes and posts them afresh.
//
// Every balance change is relative (round(coalesce(cl_bal,0) +/- amount, 2)),
// so postings other workstations make meanwhile stay. All work on the
// caller's connection and inside its transaction (Run_Final_Statement).

#include "reports/finals/finalaccounts.h"

#include <QString>

// The five characters that select one kind of the year's journals: the
// year code and "DEP" or "P&L".
QString Year_Journal_Prefix(const QString &yearCode, const QString &kind);

// What the year's profit-transfer journal posted on one ledger: its debit
// lines less its credit lines.
double Transfer_Posted_On(db::Connection &conn, const Final_Accounts_Context &ctx, qint64 ledger);

// "ADD" posts the lines of the profit-transfer journal just written; any
// other mode takes the stored journal's lines back out of the balances.
void Account_Update_Jv(db::Connection &conn, const Final_Accounts_Context &ctx, const QString &mode);
// The same for the depreciation journals.
void Account_Depreciation(db::Connection &conn, const Final_Accounts_Context &ctx, const QString &mode);

// "ADD" writes the profit-transfer journal of the run's result: one credit
// line per partner with a capital ledger (debit for a loss), and the profit
// and loss ledger on the other side with their sum, so the journal balances.
// Without a capital line no journal is written. Any other mode deletes every
// profit-transfer journal of the year.
void JV_Entry_Update(db::Connection &conn, const Final_Accounts_Context &ctx, const QString &mode,
                     const Statement_Result &result);
// "ADD" writes one journal per depreciation row of this workstation above
// 0; any other mode deletes every depreciation journal of the year.
void JV_Depreciation(db::Connection &conn, const Final_Accounts_Context &ctx, const QString &mode);

#pragma once
// The printed trial balances and final accounts, and their blocks in the
// viewer. "Trial" and "ClosingSimple" print the document Trial over the
// ledgers of the groups this workstation marked (closing: ledgers without a
// group too); "TradSim" prints FSimple, the trading or the profit and loss
// account, and "BalSim" the balance sheet, both sides side by side from this
// workstation's rows of TempDebit and TempCredit.

#include "platform/report/report.h"

#include <QString>

// What the final-accounts window hands the viewer for the balance sheet.
struct Final_Accounts_Request {
    double crAmt = 0;          // the sundry creditors' total of the last build
    double dbAmt = 0;          // the sundry debtors' total
    bool previousYear = false; // "Req. Previous Year Balance ?" ticked
};
extern Final_Accounts_Request Final_Request;

// The documents and the four blocks. Once, at start; safe to call again.
void Register_Final_Account_Prints();

report::ReportDef Trial_Document();
report::ReportDef Statement_Document(bool balanceSheet);

// The rows both trial balances print: every ledger, the opening stock and
// the difference in the opening balances, the last two marked with `marker`.
QString Trial_Query(const QString &marker = QString());

// One statement's lines paired line by line, the left side beside the
// right: each side's groups with their totals and ledgers, its own lines
// before and after them, the carry line last. The balance sheet puts the
// liabilities (credit side) on the left. The sides are read from commonDb
// (empty: the connection's own database), on the connection that built them.
QString Statement_Sides_Query(bool balanceSheet, const QString &owner, const QString &commonDb = QString());

// Formula values of the blocks.
QString Posting_Date_Formula();    // 'Posting Date : 31/03/2020'
QString Balance_Sheet_Year_Formula(); // 'For the Year :  2019- 2020 Posting To Date : '

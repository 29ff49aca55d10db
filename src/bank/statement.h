#pragma once
// The bank reconciliation statement: the document "BankConU", printed by the
// uncleared window under the key "BankUnCl" and by the cleared window under
// "BankCl". It prints the company heading, the bank (Bank_Caption), the
// window's mode, the window's own list rows as its grid shows them, and the
// balance as per the bank on its side: formula 5 while the money is in the
// bank, formula 6 when the account is overdrawn; the other side is empty.
// The cleared statement also prints the balance before its period.

#include "platform/report/report.h"

#include <QString>

// What the requesting window hands the statement, besides Report_Key,
// Bank_Caption ("For the Bank " + code + " - " + name) and formula 15.
struct Bank_Statement_Request {
    QString owner;             // the workstation whose list rows are printed
    double balance = 0;        // the balance as per the bank the window shows
    bool withOpening = false;  // the cleared window: its balance before the period too
    double openingBalance = 0;
};
extern Bank_Statement_Request Bank_Statement;

// The document and the blocks of its two keys. Once, at start.
void Register_Bank_Statement();
report::ReportDef Bank_Statement_Document();

// The statement's number formula for a balance: its amount without sign.
QString Statement_Amount(double value);

#pragma once
// The ledger window's documents: the journal register ("J/V"), the general
// ledger ("GLSimple"), the summary ledger in total ("SumLed") or by month
// ("MonthlyLedger"), the cash and bank books ("CashBook", "BankBook"), the
// daily books ("DailyBankCash"), the cleared and uncleared bank lists
// ("Bank ReconC", "Bank ReconU") and the voucher checklists ("ChkCashR",
// "ChkCashP").
//
// All but the journal read the temporary ledger of this workstation (the
// rows whose WsKey is its Workstation_Key): the ledgers join `ledger` to
// `tempmast` on the account and the company, so the tax and charge rows of
// accounts nobody marked stay out, and each account's running balance starts
// at its `tempmast` balance and adds debit less credit.

#include "platform/report/report.h"

#include <QString>

// The documents and their binding blocks. Once, at start.
void Register_Ledger_Reports();

report::ReportDef Journal_Document();
report::ReportDef Ledger_Document();
// The negative cash and bank register ("LedgerNeg"), on the ledger's layout.
report::ReportDef Negative_Register_Document();
report::ReportDef Summary_Ledger_Document();
report::ReportDef Monthly_Ledger_Document();
report::ReportDef Book_Document();
report::ReportDef Daily_Book_Document();
report::ReportDef Bank_List_Document();
report::ReportDef Checklist_Document();

// The rows the ledgers read: each account of the workstation's tempmast
// with its ledger rows (one row with no entry for an account without any).
QString Ledger_Report_Sql(const QString &owner);
// The bank lists' entries: each bank of the workstation's tempmast, with
// its balance brought forward, and its ledger rows in date order.
QString Bank_List_Entries_Sql(const QString &owner);

// The journal register's rows, every voucher line of the year; the period
// reaches the report through its formulas.
extern const char *const Journal_Sql;

// The formula values the ledger window's reports take.
// 'From Date : 01/04/2019  To Date : 31/03/2020'
QString Period_Caption(const QDate &from, const QDate &to);
// 'From Date: 01/04/2019 To Date : 31/03/2020'
QString Summary_Period_Caption(const QDate &from, const QDate &to);
// date( 2019,04,01)
QString Journal_Date(const QDate &date);

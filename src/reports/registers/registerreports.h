#pragma once
// The register window's documents and their binding blocks: the date-wise
// trial balance ("DateWiseTrialBal"), the negative cash and bank register
// ("LedgerNeg", the ledger layout), the group-wise balance sheet
// ("GroupwiseBal"), the outstanding against the ledger closing balance
// ("OutStanLedClBal"), the audit registers in detail and in summary
// ("PurAuditReg", "PurAuditRegSum" with its subreport "PurAuditSum.rpt"),
// the purchase and sale checklists ("PurSaleCheckList") and the statutory
// form lists ("RecFormPen").
//
// What they read of the scratch tables is this workstation's rows only.

#include "platform/db.h"
#include "platform/report/report.h"
#include "reports/ledger/ledgerreports.h"

#include <QString>

// The documents and their blocks. Once, at start.
void Register_Register_Reports();

report::ReportDef Date_Wise_Trial_Balance_Document();
report::ReportDef Groupwise_Balance_Document();
report::ReportDef Outstanding_Balance_Document();
report::ReportDef Audit_Register_Document();
report::ReportDef Audit_Summary_Document();
report::ReportDef Checklist_Bills_Document();
report::ReportDef Form_List_Document();

// The balance sheet's lines: the liabilities' groups on the left beside the
// assets' on the right, each group a heading, its accounts and its total,
// read from FinalRepo rows in the order written. Liabilities print their
// credit as a positive figure.
report::Rows Groupwise_Sheet_Rows(const db::Recordset &finalRepo);

// 'For the Year :  2018- 2019' for the year starting in 2018.
QString Groupwise_Year_Formula(int startYear);
// 'For Accounting (YEAR :- 2017/18)' for the year 2017 of code "17".
QString Form_List_Year_Formula(int startYear, const QString &yearCode);
// The audit registers' rows: this workstation's ledger rows in the order
// the registers list them, with the name of the account each is filed under
// and the party of its document; rows: a further condition on the rows
// (ledger l) read. byIndex: read through the index that holds them in that
// order (Ledger_Document_Index), which the table read must carry.
QString Audit_Rows_Sql(const QString &owner, const QString &yearDb, const QString &rows = QString(), bool byIndex = false);
// Whether the ledger conn's statements reach carries the audit registers'
// index: a copy the audit build made does, one emptied by deleting keeps
// whatever indexes it had.
bool Audit_Rows_By_Index(db::Connection &conn, const QString &commonDb);
// Builds the audit register of request on conn (Build_Audit_Ledger) and
// answers the read of its rows, sent while they are still being made, as
// General_Ledger_Rows does for the ledger: the first account's documents up
// to its reach-th in the register's order are built here and their rows
// come at once;
// the rest come from the whole build, made meanwhile on a connection of its
// own. Where the first account has fewer documents (or a document has no
// account), the whole build is made here on conn. Letting go of the read or
// its rows before the whole build is done stops that build.
Rows_Read Audit_Register_Rows(db::Connection &conn, const Ledger_Build_Request &request, const Ledger_Build_Options &options,
                              int reach = 120);
// The audit register's document reads its rows from the read kept here,
// once (none: its own statement on the common connection).
void Keep_Audit_Rows(Rows_Read read);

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
// the registers list them, with the name of the account each is filed under.
QString Audit_Rows_Sql(const QString &owner, const QString &yearDb);

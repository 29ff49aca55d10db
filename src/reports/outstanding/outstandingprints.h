#pragma once
// The printed outstanding lists and the aging report, and their blocks in
// the viewer: "OutStandSum" (a line per party), "OutStandTemp" (the bill
// register), "OutStandMonSum" (the monthly summary), "OutStandPend" (a
// pending-bill letter per party) and "AgingRpt" (pending bills by age).
// All read this workstation's rows of `ledger` as the outstanding window
// left them; the register, the monthly summary and the letter list each
// party's unadjusted amounts in their subreport "AdvPay".

#include "platform/report/report.h"

#include <QDate>
#include <QString>

// What the outstanding window hands the viewer.
struct Outstanding_Request {
    QString Str1;    // the report's heading
    QString reptype; // the parties the run covered: "Selected"
    QString Fs[4];   // first and last day of the four aging columns, as the boxes show them
    QString Ts[4];
    QDate asOn;
};
extern Outstanding_Request Outstanding_Req;

// The documents and the five blocks. Once, at start; safe to call again.
void Register_Outstanding_Prints();

// The aging report in its detail or its summary form (the window's choice).
void Set_Aging_Form(report::Report &aging, bool detail);

// This workstation's bills in `ledger`, one row each: the amount, what was
// received against it (TDS and discount included), what is pending and the
// age; the aging report and the summary read these.
QString Outstanding_Bills_Query(const QString &owner);

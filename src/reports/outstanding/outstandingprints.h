#pragma once
// The printed outstanding lists and the aging report, and their blocks in
// the viewer: "OutStandSum" (a line per party), "OutStandTemp" (the bill
// register), "OutStandMonSum" (the monthly summary), "OutStandPend" (a
// pending-bill letter per party) and "AgingRpt" (pending bills by age).
// All read this workstation's rows of `ledger` as the outstanding window
// left them; the register, the monthly summary and the letter list each
// party's unadjusted amounts in their subreport "AdvPay".

#include "platform/report/report.h"
#include "reports/ledger/ledgerreports.h"
#include "reports/outstanding/outstanding.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>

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

// The bill register's rows as the outstanding window's build sends them:
// its parties, and their bills and unadjusted amounts for its subreports,
// each read as the layout reaches it.
struct Register_Streams {
    std::shared_ptr<db::Row_Stream> parties, bills, advances;
};
using Register_Read = std::function<Register_Streams()>;

// Builds the outstanding rows of options on conn (Build_Outstanding_Ledger)
// for the bill register and answers the read of its rows, sent while they
// are still being made, as the ledger window's build does: the first marked
// parties in the register's order, whose bills fill more than a page
// (as far as reach says), are built here and their rows come at once;
// the rest come from the whole build, made meanwhile on a connection of its
// own and read there once it is done. Where those parties are every marked
// one, the whole build is made here and no read is answered (the register
// reads its own). conn's scratch copy holds the first parties' rows alone
// otherwise. Letting go of the read or its rows before the whole build is
// done stops that build.
Register_Read Outstanding_Register_Rows(db::Connection &conn, const Outstanding_Options &options, const Outstanding_Context &ctx,
                                        const Ledger_Head &reach = Ledger_Head());
// The register's binding reads its rows from the read kept here, once.
void Keep_Outstanding_Register_Rows(Register_Read read);

// What the outstanding window builds for the report of key on conn before
// the viewer binds it: the bill register's rows read as they are made
// (kept for its binding), the other reports' whole build.
void Build_For_Outstanding_Report(db::Connection &conn, const QString &key, const Outstanding_Options &options,
                                  const Outstanding_Context &ctx);

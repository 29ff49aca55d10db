#pragma once
// The bill-wise outstanding rows of the marked parties in this
// workstation's rows of the scratch table `ledger`: a settlement row per
// settlement of a listed bill, an open-bill row per bill without one (or,
// in the monthly summary, one row per bill with its pending amount), and an
// advance row per voucher line not adjusted bill-wise that still holds an
// unsettled amount. The bill rows and the advance rows of every database
// are written by one statement over the year's bill-wise file, so they
// read the books of one moment, in one transaction.

#include "core/editholds.h"
#include "platform/db.h"

#include <QDate>
#include <QString>

// The choices of the outstanding window that decide the rows.
struct Outstanding_Options {
    QString partyKind;          // "P" or "C": purchase bills; any other letter: sale bills
    bool onlyPending = false;   // "Only Pending Detail"
    bool pendingLetter = false; // "Pending Letter"
    bool monthly = false;       // "Monthly Summary"
    bool summary = false;       // "Summary": settlements by adjustment fold into the bill's other rows
    QDate asOn;                 // ages are counted to this date
    bool creditDays = false;    // the aging report on the credit-days basis
    // Above 0: the marked parties up to this ledger key alone, the first
    // of a list in the order the documents list parties.
    qint64 partiesUpTo = 0;
};

// What the build needs of the session.
struct Outstanding_Context {
    QString owner;    // the workstation key every row carries
    QString commonDb; // the database of `ledger`; empty: conn's own
    QString marker;   // this workstation's selection marker
    qint32 companyNo = 0;
    QString yearStartDate; // dd/mm/yyyy
    QString dbSuffix;

    static Outstanding_Context From_Session();
};

// The pattern of the open company-year's database for SHOW DATABASES: one
// character, the company number of at least three digits, the year and
// the suffix, in lower case. It matches that database alone: company 7
// never lists the databases of company 1007.
QString Outstanding_Database_Pattern(const Outstanding_Context &ctx);

// Replaces this workstation's rows of `ledger` (on conn, which reaches the
// common database and the year's) with the rows of the marked parties. The
// rows are the session's own (core/scratch.h): the documents read them on
// conn.
void Build_Outstanding_Ledger(db::Connection &conn, const Outstanding_Options &options, const Outstanding_Context &ctx);

// Of the documents open in Edit, those a statement of the build would
// show, were they saved: the bills of its side, the vouchers and the opened
// bill adjustments, of the marked parties. A statement of the bills alone
// (advances false: the aging) shows a voucher only where it settles a bill.
Held_Scope Outstanding_Holds(const Outstanding_Options &options, const Outstanding_Context &ctx, bool advances = true);

// The age of a bill on the as-on date: whole days after its date, 0 on or
// before it or without a date.
int Bill_Age(const QDate &billDate, const QDate &asOn);

#pragma once
// What the register window's reports build and preset, without the window:
// the date-wise trial balance and the negative cash and bank registers over
// the register build of the temporary ledger, the outstanding against the
// ledger closing balance, the group-wise balance sheet, the audit registers,
// the purchase and sale checklists, the statutory form numbers and the form
// lists.
//
// Every scratch row written here carries this workstation's owner key
// (Workstation_Key) in the session's own copy of its table (core/scratch.h):
// a build replaces the rows of the run before only when it commits, so a
// failure keeps them, and two workstations running registers at once each
// keep their own.
//
// Marks are this workstation's Selection_Marker in branchstr; they are
// committed before a build reads them.

#include "platform/db.h"
#include "reports/ledger/ledgerbuild.h"

#include <QDate>
#include <QString>

struct Ledger_Build_Request;

// ---- marking

// Takes this workstation's marker off every account of the open year.
void Unmark_Accounts();
// Every group marked, and every account of a group (CT_CODE above 0).
void Mark_All_Groups_And_Their_Accounts();
// The accounts of the groups this workstation marked (the group picker's).
void Mark_Accounts_Of_Marked_Groups();
// Every account of one kind ("B" banks, "C" cash), the marker off the rest.
void Mark_Accounts_Of_Kind(const QString &flgType);
// Every account of the open year marked, whatever it is.
void Mark_Every_Account();

// ---- the register ledger

// Builds `ledger` and `tempmast` for the marked accounts and the period by
// the register's options; with periodSums each account's period debit and
// credit into `templedger` in place of the ledger's rows (the date-wise
// trial balance reads the sums alone). One transaction; raises db::DbError
// and keeps nothing then.
void Build_Register_Ledger(const QDate &from, const QDate &to, bool periodSums);
// The same for any workstation's request, on its own connection.
void Build_Register_Ledger(db::Connection &conn, const Ledger_Build_Request &request, bool periodSums);

// The rows the date-wise trial balance reads: each marked account with its
// balance at the start of the period, its period sums and its group.
QString Date_Wise_Trial_Balance_Sql(const QString &owner, const QString &yearDb);

// The negative register's balance figure: a number, as the report compares
// entries with it (blanks around it allowed).
bool Valid_Balance_Figure(const QString &text);

// ---- outstanding against the ledger closing balance

enum class Outstanding_Parties { Creditors, Debtors, All };
// Marks the parties of the kind and sets Flg_Type ("'P'", "'R'"; "All"
// leaves it).
void Mark_Outstanding_Parties(Outstanding_Parties parties);
QString Outstanding_Title(Outstanding_Parties parties, const QDate &today);
QString Outstanding_Selection(bool mismatch, bool withZero);
// The parties' bills and closing balances, the held documents left out of both.
QString Outstanding_Sql(const Held_Out &held);

// ---- group-wise balance sheet

// Refills FinalRepo with the liabilities and assets accounts and the
// closing stock; with annexures the groups are lettered "A", "B"... in
// order. False when there is no "INVENTORY" group: the accounts are kept,
// without the stock line and letters. One transaction; raises db::DbError.
bool Build_Groupwise_Balance_Sheet(bool annexures);
// The rows the balance sheet reads.
QString Groupwise_Rows_Sql(const QString &owner);

// ---- audit registers

struct Audit_Mode {
    bool known = false;
    bool purchases = true;
    bool summary = false;
    QString heading;    // of the title, the period follows
    QString totalLabel; // summaries
    QString amount;     // summaries: the column their figures read
    QString key;        // the report key
};
Audit_Mode Audit_Mode_Of(const QString &mode);
// Empties this workstation's `ledger` rows and lists every document of the
// mode in the period. One transaction; raises db::DbError. The detail
// registers are built as Audit_Register_Rows builds them, their read kept
// for the document (Keep_Audit_Rows).
void Audit_Posting(const QString &mode, const QDate &from, const QDate &to);
// The audit build of request on conn, in one transaction, tried again
// after a deadlock.
void Build_Audit_Ledger(db::Connection &conn, const Ledger_Build_Request &request, const Ledger_Build_Options &options);
QString Audit_Title(const Audit_Mode &mode, const QDate &from, const QDate &to);

// ---- purchase and sale checklists

// The least net amount the box holds, as the report's figure: the leading
// number of the text ("1,000" reads 1), 0 when none.
QString Checklist_Amount(const QString &text);
// The record selection; picked parties add this workstation's marker.
QString Checklist_Selection(bool picked);
QString Checklist_Title(int subMode);

// ---- statutory forms

// The bills a form may cover: the party's bills of the rate class with no
// form number yet, or this one.
QString Form_Bill_List_Sql(bool issue, qint64 party, qint64 rateClass, const QString &formNumber);

struct Form_List_Mode {
    bool known = false;
    bool purchases = true; // "IssForm..." against purchase bills
    bool pending = true;
    QString title;
    bool shown[6] = {false, false, false, false, false, false}; // T1 T2 T3 F1 F2 F3
};
Form_List_Mode Form_List_Mode_Of(const QString &mode);
// Empties this workstation's `ledger` rows and lists the bills of the marked
// parties of the rate class in the period, pending or issued. One
// transaction; raises db::DbError.
void Form_Posting(const QString &mode, const QDate &from, const QDate &to, qint64 rateClass);
// Of the documents open in Edit, the bills the list of the mode would
// hold, were they saved: those of its side, of the rate class, of a marked
// party, pending or issued as the list asks.
Held_Scope Form_List_Holds(const QString &mode, qint64 rateClass);

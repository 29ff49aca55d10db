#pragma once
// The database steps of a sales invoice that need no window: its edit flag,
// its posting and the taking back of it, the removal of its rows, the credit
// limit of its party and the last number of its bill series.
//
// None of them opens a transaction: the window's save, edit start, cancel,
// delete and pieces OK each run theirs in one (db::Transaction), so a
// failure leaves nothing half-written.

#include "platform/db.h"
#include "documents/editflag.h"
#include "invoices/settings.h"

#include <QString>

#include <optional>

Edit_Flag Read_Invoice_Edit_Flag(qint32 id);
void Set_Invoice_Edit_Flag(qint32 id, bool on);

// Ledger balances (and, where the window keeps them, item stock and the
// quantities invoiced against the sales job order the stored invoice draws
// on) of the stored invoice: posted, or taken back with every sign turned.
void Post_Invoice(const Invoice_Settings &settings, qint32 id);
void Take_Back_Invoice(const Invoice_Settings &settings, qint32 id);

// The sales job order the stored invoice draws on (OrderAuto); 0 for none.
qint32 Stored_Invoice_Order(qint32 id);

// The stored invoice's line quantities onto (direction 1) or off (0) the
// lines of its order with the same items; nothing without an order.
void Move_Order_Quantities(qint32 id, qint16 direction);

// The bill-wise row of the stored invoice, keeping what was received.
void Post_Invoice_Bill_Wise(qint32 id);

// Delete: the bill-wise row, the postings, the rows, and the series' last
// number when this was its last bill.
void Delete_Stored_Invoice(const Invoice_Settings &settings, qint32 id);

// Cancel of an add: whatever the pieces confirmation stored.
void Remove_Unsaved_Invoice(qint32 id);
// Whether the invoice's header carries its bill key, which only its Save
// writes (the pieces confirmation stores a header without one); read under
// the row's lock, inside the caller's action.
bool Invoice_Saved(qint32 id);

// The pieces windows store the header and pieces at the pieces' OK, before
// Save. An edit's start keeps a copy of the stored invoice (header, lines,
// pieces) in tables of this session, inside the edit's transaction, so that
// Cancel puts the invoice back exactly as it was.
void Keep_Invoice_For_Cancel(db::Connection &conn, qint32 id);
// Cancel, in the caller's transaction: the stored rows replaced by the kept
// copy, which is dropped. False (nothing written) when this session holds no
// copy: its connection was lost since the edit began.
bool Restore_Kept_Invoice(db::Connection &conn, qint32 id);
// Save: the copy is no longer wanted.
void Drop_Kept_Invoice(db::Connection &conn, qint32 id);

// The stored number of another bill of the party with this bill number in
// the header table (the bill on screen left out); none when there is no such bill.
std::optional<QString> Duplicate_Bill_No(const QString &table, const QString &billNo, qint64 partyId, qint32 currentId);

// The party's closing balance is above a credit limit other than 0.
bool Credit_Limit_Over(qint32 partyId);

// ---- bill series ------------------------------------------------------------

// The series of a bill number: the longest series code of billsrno that
// begins it and is followed by digits only; "" for none.
QString Series_Of_Bill(const QString &billNo);

// Saving a new bill: the series' LastNo becomes the bill's own number.
void Record_Series_Number(const QString &series, const QString &billNo);

// Deleting a bill: its series steps back only while LastNo is still this bill's number.
void Step_Series_Back(const QString &billNo);

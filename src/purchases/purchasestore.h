#pragma once
// The database steps of a purchase bill that need no window: its posting to
// the ledgers and the bill-wise file, the taking back of it, its removal,
// the checks of its lines before a save and the duplicate bill of a party.
//
// None of them opens a transaction: the window's save, edit start, cancel
// and delete each run theirs in one (db::Transaction), so a failure leaves
// nothing half-written. The edit flag is every document's (documents/editflag.h).

#include "invoices/lines.h"
#include "purchases/settings.h"

#include <QString>

#include <optional>

// Ledger balances of the stored bill: posted (the supplier credited, the
// purchase and tax ledgers debited) or taken back with every sign turned.
void Post_Purchase(const Purchase_Settings &settings, qint32 id);
void Take_Back_Purchase(const Purchase_Settings &settings, qint32 id);

// The bill-wise row of the stored bill (its net amount), keeping what was
// already paid against it.
void Post_Purchase_Bill_Wise(const Purchase_Settings &settings, qint32 id);

// Delete: the bill-wise row, the postings taken back, the header and lines.
void Delete_Stored_Purchase(const Purchase_Settings &settings, qint32 id);

// The first required cell a line leaves empty (an empty text or no value;
// 0 is a value): its row, its column and the message; row -1 when none.
Line_Refusal Check_Purchase_Lines(const Purchase_Settings &settings, const XArray &lines);


// TotQty: the sum of the window's quantity column, empty cells counting 0.
double Total_Quantity(const Purchase_Settings &settings, const XArray &lines);

// The stored number of another bill of the party with this bill number
// (the bill on screen left out); none when there is no such bill.
std::optional<QString> Duplicate_Bill_No(const Purchase_Settings &settings, const QString &billNo, qint64 partyId, qint32 currentId);

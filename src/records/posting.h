#pragma once
// Posting a saved document: ledger closing balances, the bill-wise row,
// item stock and order quantities; and the length range of a piece.
//
// Every procedure works on Year_Conn, takes no lock and opens no
// transaction of its own: the caller's save, edit or delete runs them inside
// its one transaction. Each balance change is a relative update the server
// evaluates, so postings of two workstations never overwrite each other.

#include "platform/db.h"

#include <QString>
#include <QVariant>

// Picks every row of the table instead of one document. Only the posting
// rebuild means that; a window passes its document's id, and an id below 1
// (a document never saved) posts nothing.
struct All_Rows_Tag {
    explicit constexpr All_Rows_Tag() = default;
};
inline constexpr All_Rows_Tag All_Rows{};

// Divisor that turns a piece's measures into cubic feet, set by
// Get_Length_Range: 144 for a range counted in feet, 1728 in inches,
// 1 when no range matched.
extern qint32 Cft_Divisor;

// "update master set cl_bal=ROUND(cl_bal " + sign + " " + amount + ",2) where autotrno =" + ledger.
QString Balance_Change_Sql(const QString &sign, double amount, const QVariant &ledgerId);

// Direction 0 debits the party (a sale posted, a purchase taken back),
// direction 1 credits it. The date column and the date choose nothing.
void Post_Invoice_Balance(const QString &table, qint16 direction, const QString &partyColumn,
                          const QString &accountColumn, const QString &detailKeyColumn,
                          const QString &keyColumn, const QString &dateColumn, const QVariant &date,
                          qint32 keyValue);
void Post_Invoice_Balance(const QString &table, qint16 direction, const QString &partyColumn,
                          const QString &accountColumn, const QString &detailKeyColumn,
                          const QString &keyColumn, const QString &dateColumn, const QVariant &date,
                          All_Rows_Tag);

void Post_Bill_Balance(const QString &table, qint16 direction, const QString &firstLedgerColumn,
                       const QString &secondLedgerColumn, const QString &keyColumn,
                       const QString &dateColumn, const QVariant &date, qint32 keyValue);
void Post_Bill_Balance(const QString &table, qint16 direction, const QString &firstLedgerColumn,
                       const QString &secondLedgerColumn, const QString &keyColumn,
                       const QString &dateColumn, const QVariant &date, All_Rows_Tag);

void Post_Entry_Balance(const QString &table, qint16 direction, const QString &firstLedgerColumn,
                        const QString &secondLedgerColumn, const QString &keyColumn, qint32 keyValue);
void Post_Entry_Balance(const QString &table, qint16 direction, const QString &firstLedgerColumn,
                        const QString &secondLedgerColumn, const QString &keyColumn, All_Rows_Tag);

// Creates or rewrites the a_mast row of a document, keeping what was
// already received against it. Purchase flag: 0 sale, 1 purchase. The form
// of one document refuses (Bill_Below_Received_Message, nothing written) an
// amount below what its bill has received.
void Post_Bill_Wise(const QString &table, qint32 keyValue, qint16 purchaseFlag,
                    const QString &billNoColumn, const QString &dateColumn, const QString &partyColumn,
                    const QString &amountColumn);
void Post_Bill_Wise(const QString &table, All_Rows_Tag, qint16 purchaseFlag,
                    const QString &billNoColumn, const QString &dateColumn, const QString &partyColumn,
                    const QString &amountColumn);

// The message a bill that has been settled gives when it would be removed.
extern const QString Bill_Received_Message; // "Bill Already Received/Paid So,You can't Delete It........"

// The message of a bill edited to less than what was received against it.
extern const QString Bill_Below_Received_Message;

// Whether any settlement names the bill, as committed now. The bill's row
// stays locked until the caller's action ends, so no settlement of it can be
// confirmed meanwhile: a removal that finds none is safe to go on.
bool Bill_Is_Settled(db::Connection &conn, const QString &billKey);

// A document whose bill a receipt or payment has settled stays: removing its
// bill-wise row would leave those settlements naming a bill that is gone.
// Raises a refusal carrying Bill_Received_Message when the bill is settled.
void Refuse_Removing_Settled_Bill(db::Connection &conn, const QString &billKey);

// Direction 0 takes the lines' quantities (and values) away, 1 adds them.
void Update_Item_Stock(const QString &table, const QString &keyColumn, qint32 keyValue, qint16 direction);
void Update_Order_Qty(const QString &keyColumn, qint32 documentId, qint32 orderId, qint16 direction);

// The item's range holding the length (or diameter), both ends included, 0
// when none; of overlapping ranges the one with the lowest id. Sets Cft_Divisor.
qint32 Get_Length_Range(qint32 itemId, double length);

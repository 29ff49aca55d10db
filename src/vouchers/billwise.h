#pragma once
// The bill-wise file: pending bills in a_mast and the settlements of bills by
// voucher lines in b_mast. A bill's received amount is the signed sum of its
// settlements' weights; every change of it here is worked out by the server
// on the stored amount, so settlements made meanwhile by other workstations
// are never written over. The discount and TDS of a settlement move the
// party and the system ledgers when the settlement is confirmed, and move
// them back when it is undone.
//
// Nothing here opens a transaction: the caller's action holds one.

#include "platform/db.h"
#include "records/posting.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

// One settlement row of b_mast.
struct Settlement {
    QString voucherKey; // Autotrno: the settling voucher
    QString lineKey;    // trsubtrno: the settling line
    QString billKey;    // bautotrno: the bill settled
    QString billNo;     // the bill's number as copied when settled
    QString plflag;     // "P" adds to the bill, anything else takes off
    qint64 party = 0;
    double received = 0; // rec_amt
    double discount = 0; // kapatamt
    double tds = 0;      // tdsamt
    QDate date;
    QString entryType;   // "C" receipt, "D" payment
    QString cheque;
};

// The weight of a settlement on its bill: money, discount and TDS alike.
double Settlement_Weight(const Settlement &s);
// +1 for a settlement that adds to its bill ("P", exactly), -1 for any other.
int Settlement_Sign(const QString &plflag);
// What the settlement does to its bill's received amount: sign × weight.
double Settlement_Change(const Settlement &s);

// The settlements of one line, or of one voucher, in stored order; locked for
// the running action.
QVector<Settlement> Line_Settlements(db::Connection &conn, const QString &lineKey);
QVector<Settlement> Voucher_Settlements(db::Connection &conn, const QString &voucherKey);

// Puts the settlements into their bills' received amounts (direction +1:
// confirming, putting back, the posting rebuild) or takes them out (-1:
// opening a line's adjustments, removing settlements). A bill no longer in
// the file is passed over.
void Move_Bill_Weights(db::Connection &conn, const QVector<Settlement> &settlements, int direction);

// The discount and TDS postings of settlements. "MINUS" (exactly) lowers the
// system ledger and raises the party; any other direction the opposite.
// Balances written through these round to two decimals, as the voucher
// window always wrote them; the party's discount taken back is not rounded.
void Kapat_Post(db::Connection &conn, const QVector<Settlement> &settlements, const QString &direction);
void TDS_Post(db::Connection &conn, const QVector<Settlement> &settlements, const QString &direction);
// Both postings as confirming makes them (posting) or takes them back: a
// receipt's ("C") are posted "PLUS", a payment's ("D") "MINUS"; a settlement
// of any other entry type has none.
void Post_Settlement_Deductions(db::Connection &conn, const QVector<Settlement> &settlements, bool posting);


// A bill of a bill voucher's line that other vouchers have settled: it stays,
// and the action that would remove it is given up.
class Bill_In_Use : public db::DbError {
public:
    explicit Bill_In_Use(const QString &billKey);
    QString billKey() const { return m_billKey; }

private:
    QString m_billKey;
};


// The purchase flag of the pending bill of a bill-wise voucher line: 1 for
// PB and for an MJ credit line, 0 for SB and for an MJ debit line, -1 when
// the line makes no bill.
int Voucher_Bill_Purchase_Flag(const QString &type, const QString &crdb);

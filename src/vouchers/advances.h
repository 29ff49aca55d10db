#pragma once
// Advances applied to a bill: amounts standing on a party's receipt or
// payment lines (their ADVAMT, what each line still offers) are set against
// one pending bill of that party. Each applied line gets a settlement of the
// bill, the bill's received amount grows by what was applied, and the line
// offers that much less from then on.

#include "platform/db.h"

#include <QDate>
#include <QString>
#include <QVector>

struct Advance_Request {
    qint64 party = 0;
    QString billNo;
    double amount = 0;   // to apply at most
    QString billKey;
    bool saleBill = true; // sale bills take receipts, purchase bills payments
};

struct Advance_Line {
    QString type;       // BR, CR, BP or CP
    bool ticked = false;
    QDate date;
    QString trNo;
    double amount = 0;  // what the line still offers
    qint64 code = 0;
    QString voucherKey;
    QString mtrNo;
    QString cheque;
    QString lineKey;
};

// The party's receipt lines (for a sale bill) or payment lines that still
// offer something, by date.
QString Advance_Lines_Sql(const Advance_Request &request);
QVector<Advance_Line> Advance_Lines(db::Connection &conn, const Advance_Request &request);

// The tick of a line, kept in the line itself.
void Set_Advance_Tick(db::Connection &conn, const QString &lineKey, bool ticked);

struct Applied_Advance {
    QString lineKey;
    double amount = 0;
};

// Applies the ticked lines in the order given until the amount, and what the
// bill still has pending, is used up; one transaction. Each line gives at
// most what it offers as stored at that moment, so an advance is never
// applied twice. Raises a DbError (nothing written) when the bill is gone.
QVector<Applied_Advance> Apply_Advances(db::Connection &conn, const Advance_Request &request,
                                        const QVector<Advance_Line> &lines);

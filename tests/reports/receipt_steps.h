#pragma once
// Bank (or cash) receipts of one line saved by the voucher window's own
// steps (the placeholder, the key, the number, the save; Edit and Save
// again), kept on account, for tests whose other documents come from other
// windows.

#include <QDate>
#include <QString>

struct Bank_Receipt {
    QString bank, party; // by code; a cash receipt's bank is its cash account
    double amount = 0;
    QDate date;
    QString narration;
    QString type = QStringLiteral("BR"); // "CR" for a cash receipt
};

struct Saved_Receipt {
    Bank_Receipt receipt;
    qint64 id = 0;
    QString key, lineKey;
    qint64 number = 0;
};

// On Year_Conn, from Add to Save.
Saved_Receipt Save_Bank_Receipt(const Bank_Receipt &receipt);
// Opened in Edit and saved again as it stands.
void Save_Bank_Receipt_Again(const Saved_Receipt &saved);

#pragma once
// The opening uncleared bank entries (r_mast) without their window: the
// balance texts, the keys of new rows, the per-bank lock (Editing), the
// duplicate-number rule, the guard on entries the bank has cleared, the
// audit stamps and the clean-up of rows left without a date.

#include "platform/db.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>

// A balance as the opening window shows it, from the bank's side: "0.00",
// the plain amount and " Cr" above 0, the plain amount and " Dr" below it
// (1500 gives "1500 Cr", -250.5 gives "250.5 Dr").
QString Bank_Side_Text(double value);

// The balance after the entries: the opening balance less each receipt
// ("BR") plus each other entry; an entry without a type counts nothing.
struct Opening_Entry_Amount {
    QString type;
    double amount = 0;
};
double Opening_Entries_Balance(double openingBalance, const QVector<Opening_Entry_Amount> &entries);

// The next key: the year code, "UB" and six digits, one above the greatest
// number that any such key of any bank and year code carries.
QString Next_Opening_Bank_Key(db::Connection &conn, const QString &yearCode);

// Adds a bank's new entry (no date yet, amount 0, marks 0, Op_Flag 1) with
// the next key and its add stamp, in one transaction; a key that another
// workstation stored meanwhile is made again, a few times at most. A bank
// whose lock this workstation holds gets the row under its lock. Answers
// the key; a failure passes through with nothing stored.
QString Add_Opening_Row(db::Connection &conn, qint32 bankId, const QString &yearCode, qint32 userId,
                        const QDateTime &now, bool underLock);

// Takes the bank's lock (Editing on its rows) in one step: refused when
// another workstation holds it. A bank without rows gets its first row,
// under the lock; its key is answered in firstKey.
enum class Opening_Lock { Taken, Held };
Opening_Lock Take_Opening_Bank(db::Connection &conn, qint32 bankId, const QString &yearCode, qint32 userId,
                               const QDateTime &now, QString *firstKey = nullptr);
void Release_Opening_Bank(db::Connection &conn, qint32 bankId);

// Removes the bank's rows that never got a date.
void Delete_Undated_Rows(db::Connection &conn, qint32 bankId);

// Whether another of the bank's entries of the type has the number (the
// row keyed exceptKey is the one being edited).
bool ChkDuplicateTr(db::Connection &conn, qint32 bankId, const QString &type, const QString &number,
                    const QString &exceptKey);

// Whether an entry may still be changed or deleted: an ordinary entry while
// its bank has not cleared it, a transfer while the receiving bank has not.
// Any mark but 1, empty included, is open.
bool Can_Change_Row(const QVariant &bankFlag, const QVariant &bankToBank, const QVariant &bankToFlag);

// Deletes the entry unless the bank cleared it meanwhile; answers whether it went.
bool Delete_Opening_Row(db::Connection &conn, qint32 bankId, const QString &key);

// "2024/05/17 14:03:09"
QString Stamp_Time(const QDateTime &when);
void Stamp_Opening_Row(db::Connection &conn, const QString &key, qint32 userId, const QDateTime &when, bool added);

#pragma once
// Opening bills: the pending bills with which a party's account enters the
// year, kept party by party as rows of a_mast with op_flag 1. While a window
// works on a party its opening bills carry the Editing flag; another window
// choosing that party is refused until the flags are cleared.
//
// Each function that writes is one transaction of its own.

#include "platform/db.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>

// The accounts that keep opening bills: not hidden, receivable, payable,
// common or of no kind.
QString Opening_Party_Sql();
// The lookup over them, with their group's name from the common database.
QString Opening_Party_Lookup_Sql(const QString &yearDb, const QString &commonDb);

struct Opening_Party {
    bool found = false;
    qint64 id = 0;
    QString code, name, kind;
    double openingBalance = 0;
    QVariant creditDays; // Null when the ledger has none
};
Opening_Party Find_Opening_Party(db::Connection &conn, const QString &code);

// The key of a new opening bill: Year_Code + "OP" + the number after the
// greatest opening bill key of the year (from its fifth character on), six
// digits at least; "…OP000001" for the first. A key some bill of the file
// already has is passed over.
QString Next_Opening_Bill_Key(db::Connection &conn);

struct Opening_Bill {
    QString key;
    QDate date;           // invalid: not keyed yet
    QString billNo;
    double amount = 0;
    int purchase = 0;     // 1 purchase bill, any other a sale bill
    qint64 party = 0;
    double received = 0;
    QVariant creditDays;
};
QVector<Opening_Bill> Opening_Bills(db::Connection &conn, qint64 party);

// Adds a blank opening bill of the party (amount 0, a purchase bill for a
// payable party, the party's credit days), held by this window. Two
// workstations adding at once get different keys.
Opening_Bill Add_Opening_Bill(db::Connection &conn, const Opening_Party &party);
// Writes the keyed columns of the bill.
void Save_Opening_Bill(db::Connection &conn, const Opening_Bill &bill);
// Deletes the bill; false (nothing deleted) while something is received on it.
bool Delete_Opening_Bill(db::Connection &conn, const QString &key);
// Removes the party's opening bills that never got a date.
void Remove_Dateless_Opening_Bills(db::Connection &conn, qint64 party);
// Whether another bill of the party than `key` has the number.
bool Opening_Bill_No_Taken(db::Connection &conn, qint64 party, const QString &billNo, const QString &key);

// Flags the party's opening bills as held by this window, in one step: false
// (nothing changed) when some of them are flagged already.
bool Hold_Opening_Party(db::Connection &conn, qint64 party);
void Release_Opening_Party(db::Connection &conn, qint64 party);

// The labels: an opening balance "12.5 Dr" / "12.5 Cr" (0 as "0 Cr"); a bill
// total, sale bills plus and purchase bills minus, "0.00" for none.
QString Opening_Balance_Text(double balance);
QString Bill_Total_Text(double total);
double Opening_Bill_Total(const QVector<Opening_Bill> &bills);
// Whether the two labels name different amounts (a "Dr" read as minus).
bool Opening_Amounts_Differ(const QString &balanceText, const QString &billText);

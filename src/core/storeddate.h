#pragma once
// The date a document is stored with. The entry windows check a date as its
// box is left, but a save can be reached without the box ever being left
// (a key that presses Save, a box filled by the program), and a document
// stored without its date, or dated in another year, is posted to this
// year's balances while every dated report leaves it out. So every store of
// a document asks here, inside its transaction, whatever path reached it.

#include "platform/db.h"

#include <QDate>
#include <QString>

// A store refused for its date: nothing of it is written. Its text names the
// date and is told as it stands.
class Date_Refused : public db::DbError {
public:
    explicit Date_Refused(const QString &text);
};

struct Stored_Date_Rule {
    QString name;              // the date as the window names it: "Bill Date"
    bool blankAllowed = false; // a document the window lets be keyed without it
    bool anyYear = false;      // a document the window lets be dated outside the open year
    // The words of the voucher windows rather than those of the other entry windows.
    bool voucherWords = false;
};

// The words a date is refused in, the same whether its box refuses it as it
// is left or its store refuses it: none keyed; one outside the open year
// `from`..`to`, in the entry windows' words and in the voucher windows'.
QString Blank_Date_Words();
QString Date_In_Year_Words(const QString &from, const QString &to);
QString Voucher_Date_In_Year_Words(const QString &from, const QString &to);

// "" when a document may be stored with the date `text` ("dd/mm/yyyy"; blank,
// "__/__/____" or "" for none); otherwise the refusal, naming the date.
QString Stored_Date_Refusal(const QString &text, const Stored_Date_Rule &rule);

// Raises Date_Refused for a date Stored_Date_Refusal refuses.
void Refuse_Stored_Date(const QString &text, const Stored_Date_Rule &rule);

#pragma once
// Voucher numbers: one counter per voucher type and document code in NoMast,
// whose trno is the last number given. Keyed vouchers and the automatic
// journals draw from the same counters, so no two vouchers share a number.

#include "platform/db.h"

#include <QString>

struct Taken_Voucher_No {
    qint64 number = 0;     // the number given
    qint64 previous = 0;   // the counter before (0 when it was Null or new)
    qint64 counterRow = 0; // NoMast.autotrno of the counter; 0 when none was taken
    bool taken() const { return counterRow != 0; }
};

// The document part of a counter: the document code, or two blanks for none.
QString Counter_Document(const QString &document);

// Takes the next number of the type and document at once, locking the
// counter so that two workstations never get the same number. A document
// given picks its own counter; none picks the type's first counter whatever
// its document. A missing counter is created and gives 1.
Taken_Voucher_No Take_Voucher_No(db::Connection &conn, const QString &type, const QString &document);

// Gives a number back: the counter returns to its value before, but only
// while it still holds the number taken (a number given to another voucher
// since is never handed out twice). Answers whether it went back.
bool Give_Back_Voucher_No(db::Connection &conn, const Taken_Voucher_No &taken);

// Whether a stored voucher of the type and document carries the number.
bool Voucher_No_Stored(db::Connection &conn, const QString &type, const QString &document, qint64 number);

// The number of a new automatic journal, from the first MJ counter: the
// keyed journals' counter, so both kinds of journal number in one sequence.
qint32 Get_Trno(db::Connection &conn);

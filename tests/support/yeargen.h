#pragma once
// A generated company year for the report benchmarks and the tests that
// check a set-based build against a row-by-row one: ledgers of every kind,
// rate classes and charges, and the documents of the year written as their
// windows save them (vouchers with their lines and settlements, sale and
// purchase bills with lines, taxes and charges, unregistered and
// reverse-charge purchases, opening uncleared cheques).
//
// The year holds the awkward cases on purpose: amounts on a half paisa,
// documents at a time of day on the last day, bills before the year,
// documents after it, unmarked tax and charge accounts, charges without an
// account, journals, lines without a main account, negative amounts, empty
// narrations, and a party that has no ledger.

#include "platform/db.h"

#include <QDate>
#include <QString>

namespace test {

struct Year_Plan {
    int documents = 100000;   // vouchers, bills, unregistered and reverse-charge purchases
    int parties = 1000;       // party ledgers; the system ledgers come on top
    QDate yearStart = QDate(2018, 4, 1);
    quint32 seed = 20180401;
    QString marker = QStringLiteral("Z");
    double markedShare = 1.0; // the share of ledgers that carry the marker
};

struct Year_Made {
    int documents = 0;
    qint64 postings = 0;      // debit and credit postings of the documents
    int ledgers = 0;
};

// Writes the year into the (empty) company-year database of conn, in
// multi-row batches.
Year_Made Generate_Year(db::Connection &conn, const Year_Plan &plan);

} // namespace test

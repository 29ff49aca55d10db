#pragma once
// A generated year of trading for the benchmarks: parties, items with
// units, HSN numbers and GST rate classes, and documents spread over the
// year with their lines: sales invoices, purchase bills, reverse-charge
// purchases, credit and debit notes. Written on the server in a handful of
// set statements, so a year of 100,000 documents takes seconds.

#include "platform/db.h"

#include <QDate>

namespace test {

struct Trading_Year_Size {
    int documents = 100000; // of every kind together
    int lines = 400000;     // spread evenly over the documents
    int items = 2000;
    int parties = 3000;
    QDate start = QDate(2019, 4, 1); // the financial year's first day
};

// What the generated year holds, for the benchmark's report.
struct Trading_Year_Counts {
    qint64 invoices = 0, invoiceLines = 0, bills = 0, billLines = 0, rcm = 0, rcmLines = 0, creditNotes = 0,
           creditLines = 0, debitNotes = 0, debitLines = 0;
};

// Fills the company-year database of conn (its tables made from the
// declarations) after emptying the tables it writes. The server's
// sequence tables (seq_1_to_N) provide the rows.
Trading_Year_Counts Generate_Trading_Year(db::Connection &conn, const Trading_Year_Size &size = {});

} // namespace test

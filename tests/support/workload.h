#pragma once
// A year of books written straight into a company-year database, as the
// windows store them, for benchmarks and for tests that compare two ways of
// working the same books out. Everything comes from one seed, so two
// databases given the same size hold the same rows.
//
// The books: banks and cash, customers and suppliers, sales, purchase and
// expense accounts, tax and charge ledgers (a few documents name a rate class,
// a charge or a ledger that does not exist), the discount, TDS and journal
// control ledgers; sales invoices and purchase bills with up to three taxes
// and six charges, bills of unregistered dealers, single-item purchases;
// receipts, payments, bill vouchers, credit and debit notes and multiple
// journals; settlements of receipts and payments against the sale and
// purchase bills, the bill vouchers' bills and the opening bills, some with
// discount and TDS, a few taken back ("L") and a few of applied advances; and
// what an earlier posting left: automatic and year-end journals, placeholders,
// stale closing balances, received amounts and bill rows.

#include "platform/db.h"

#include <QString>

namespace test {

struct Workload_Size {
    int parties = 2000;       // half customers, half suppliers
    int invoices = 30000;     // Inv_Mast
    int purchases = 8000;     // Pur_Mast
    int urdPurchases = 1000;  // PurMast
    int singleItems = 1000;   // PurchaseEntry
    int vouchers = 60000;     // mast_tra, about four lines each
    int settlementsPerLine = 2; // at most, on receipt and payment lines
    unsigned seed = 20190401;
    QString yearCode = QStringLiteral("19");
    int startYear = 2019;
};

// The ids of the ledgers the books name.
struct Workload_Ledgers {
    static constexpr int Kasar = 21, Tds = 22, JvControl = 23;
    static constexpr int FirstParty = 100;
};

struct Workload_Counts {
    qint64 documents = 0; // vouchers, invoices and purchases of every kind
    qint64 lines = 0;     // voucher lines and settlements
};

// The default year scaled to `documents` (its own size is 100,000): every
// kind of document in proportion, at least 100 parties. BENCH_PARTIES=n
// gives the year n parties instead, so that years of several sizes differ
// in their documents alone.
Workload_Size Workload_Size_Of(int documents);

// Empties the book tables of the connection's database and writes the books.
Workload_Counts Generate_Year_Workload(db::Connection &conn, const Workload_Size &size);

} // namespace test

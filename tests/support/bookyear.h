#pragma once
// A generated year of books for measuring and for comparing builders:
// ledgers spread over the six kinds of account group, vouchers of the
// usual types with several lines each (some not adjusted bill-wise), sale
// and purchase bills with their settlements, and the year's PARA rows.
// The same seed always gives the same year.

#include "platform/db.h"

#include <QString>

namespace test {

struct Book_Year_Size {
    int ledgers = 5000;
    int documents = 100000;
    int linesPerDocument = 4;
    int bills = 50000;
    int assets = 20; // depreciable ledgers
};

// The account groups the ledgers fall in: First_Book_Group + 0..5 carry
// BalFlag 1..6.
constexpr int First_Book_Group = 901;

// The ledgers every generated year has, by id.
enum Book_Ledger : int { Book_Jv = 1, Book_Pl = 2, Book_Depreciation = 3, Book_Capital_X = 4, Book_Capital_Y = 5 };

// Fills the year's Master, vouchers, bills, settlements and PARA (emptied
// first) on `year`, and puts the six groups into commonDb's Category. The
// receivable and payable ledgers carry the marker. Year code 19: the year
// 01/04/2019 to 31/03/2020.
void Generate_Book_Year(db::Connection &year, const QString &commonDb, const Book_Year_Size &size, const QString &marker,
                        quint32 seed = 20190401);

} // namespace test

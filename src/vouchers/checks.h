#pragma once
// The checks a voucher passes before anything of it is written.

#include "vouchers/types.h"

#include "vouchers/voucherreads.h"

#include "platform/datagrid.h"
#include "platform/db.h"

#include <QString>

struct Voucher_Refusal {
    enum Focus { None, Type_Box, Date_Box, Account_Box, Lines_Grid };
    QString message;     // shown as information under "Velmora"; "" shows nothing
    Focus focus = None;  // where the user corrects
    int gridRow = -1;    // the line to correct, and the column to go to
    int gridColumn = -1;
    bool clearDate = false;
    bool refused() const { return focus != None || !message.isEmpty(); }
};

// The entry checks, first failure wins: a header account (not for MJ) that is
// given and known, a real date, the date inside the open year, a side "C" or
// "D" (any case) and a known account on every keyed line. `header.date` is
// rewritten as dd/MM/yyyy once it is a date.
Voucher_Refusal Check_Valid_Entry(Voucher_Header &header, const XArray &lines, Keyed_Ledgers &ledgers);

// The type box must hold one of the nine codes or two blanks.
Voucher_Refusal Check_Type_Code(const QString &type);

// The lines against the header, at two decimals: bill and note vouchers match
// their header amount (either sign), receipts credit at least what they
// debit, payments debit at least what they credit, journals balance.
Voucher_Refusal Check_For_Valid_Amt(const QString &type, const XArray &lines, double headerAmount);

// The date of a dd/mm/yyyy text, or an invalid date.
QDate Voucher_Date(const QString &text);
// Whether the date lies in the open financial year, first and last day included.
bool In_Financial_Year(const QDate &date);

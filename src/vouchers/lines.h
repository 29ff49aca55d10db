#pragma once
// The lines of the voucher on screen: the in-memory array behind the lines
// grid, its columns, the line keys and the totals worked out from it.

#include "vouchers/voucherreads.h"

#include "platform/datagrid.h"
#include "platform/db.h"

#include <QString>

enum Line_Column : int {
    Col_TrNo = 0,       // the voucher number, or a bank payment's cheque number
    Col_Code = 1,       // AC_CODE of the line's ledger
    Col_Name = 2,       // AC_NAME (shown only)
    Col_Amount = 3,
    Col_CrDb = 4,       // "C" credit, "D" debit
    Col_Balance = 5,    // the ledger's closing balance (shown only)
    Col_Desc = 6,
    Col_PayMode = 7,    // "Y" when the line is a bill of its own
    Col_BankName = 8,
    Col_Branch = 9,
    Col_Cheque = 10,
    Col_Key = 11,       // mauto, the line key
    Col_BankDate = 12,  // the stored bank-clearing columns
    Col_BankFlag = 13,
    Col_BankToDate = 14,
    Col_BankToFlag = 15,
    Col_SrNo = 16,      // excise register serial
    Line_Columns = 17,
};

// At most this many lines: the line key holds three digits.
constexpr int Max_Voucher_Lines = 999;

// The lines of a stored voucher, in key order; the literal 0 columns are
// filled with the ledger's name and balance.
QString Lines_Sql_For(db::Connection &conn, const QString &voucherKey);
// The same columns, no row: the lines of a new voucher.
QString New_Lines_Sql();

// A fresh array from the stored lines: codes and names from the ledger table,
// each line's closing balance from the balances held (empty when the
// ledger is not among them, "0.00" for a line without a code). No line
// gives one blank line.
void Fill_Lines_Array(XArray &lines, const db::Recordset &storedLines, db::Connection &conn, Keyed_Ledgers &ledgers);

QString Cell_Text(const XArray &lines, int row, int column);
// The amount of a line as a number (the leading number of its text).
double Line_Amount(const XArray &lines, int row);
// A line that takes part in the voucher: it names an account or carries an amount.
bool Is_Keyed_Line(const XArray &lines, int row);

// The three-digit number of a new line key: the smallest of 1 to 999 that no
// line's key uses; "1000" when all are used.
QString Get_Dtl_AutoNo(const XArray &lines);

// The lines netted as the save checks them: a line whose side is "C" (any
// case) takes its amount off, any other adds it; positive: more debit.
double Lines_Net(const XArray &lines);

// The header amount the lines give, "0.00" form: BR, BP, CR and CP the
// credits less the debits (only an exact "C" counts as credit), MJ the
// credits; any other type keeps `current`.
QString Calculate_Total(const XArray &lines, const QString &type, const QString &current);

// The balance the ledger of `code` will have after the voucher: the given
// balance plus (side "D") or minus (any other side) the positive amounts of
// every line on that code. Flag 1 projects; any other flag leaves it.
double Dtl_ClBal_Show(const XArray &lines, const QString &code, const QString &side, int flag, double balance);

// Money compared at two decimals: amounts as whole hundredths.
qint64 Hundredths(double amount);

#pragma once
// The final accounts of the open year: the trading account, the profit and
// loss account and the balance sheet. A run writes the statement into this
// workstation's rows of the scratch tables TempDebit (debit side),
// TempCredit (credit side) and TempRec (the line list), and hands its result
// on to the next statement through PARA: the trading account stores the
// gross result in the "C" row, the profit and loss account the net result in
// the "D" row and the partners' shares in the "E" rows.
//
// Everything runs on one connection to the year's database; the scratch
// tables of the common database are named through it, so a run writes its
// lines, its PARA results and (profit and loss) its year journals in one
// transaction, and a failure leaves nothing of it behind.

#include "core/editholds.h"
#include "platform/db.h"

#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>

enum class Statement_Kind { Trading, Profit_And_Loss, Balance_Sheet };

// "TradSim", "P&LSim" and "BalSim"; false for any other mode.
bool Statement_Kind_Of(const QString &reportMode, Statement_Kind *kind);

// Whether the company's constitution keeps capital accounts: a partnership,
// a proprietorship or a personal account (with or without the period the
// company master leaves off).
bool Uses_Capital_Accounts(const QString &companyType);

// What a run needs of the session, gathered once so that a run can be made
// on any connection (tests build on two at once).
struct Final_Accounts_Context {
    QString owner;        // the workstation key every scratch row carries
    QString commonDb;     // the common database holding the scratch tables
    qint32 companyNo = 0;
    QString dbSuffix;
    QString yearCode;     // two digits, the start of the year's journal keys
    QString yearStartDate; // dd/mm/yyyy
    QString yearEndDate;
    qint32 jvLedger = 0;
    qint32 plLedger = 0;
    qint32 depreciationLedger = 0;
    qint32 discountLedger = 0; // the automatic discount and TDS journals' ledgers
    qint32 tdsLedger = 0;
    bool previousYear = false; // the balance sheet's "Req. Previous Year Balance ?"

    static Final_Accounts_Context From_Session();
};

struct Statement_Result {
    bool built = false;   // false only for a trading account of a year without PARA rows
    double crAmt = 0;     // side totals; after a balance sheet, the sundry totals
    double dbAmt = 0;
    double diffAmt = 0;   // the larger side less the smaller, rounded
    double plAmt = 0;     // the signed net result of a profit and loss account
    QString narration;    // the profit-transfer journal's narration
};

// Of the documents open in Edit, those the statement would show: every
// sale and purchase bill (they post to the trading account's sales and
// purchases) and the vouchers posting to a ledger of the statement's groups
// (the profit and loss account carries the trading account's result, so
// its groups take the trading account's too); the balance sheet, which
// carries every balance, all of them.
Held_Scope Statement_Holds(Statement_Kind kind, const Final_Accounts_Context &ctx);

// A table of the common database as the year's connection names it.
QString Scratch_Table(const Final_Accounts_Context &ctx, const QString &table);

// Removes this workstation's rows from TempDebit, TempCredit and TempRec.
void Clear_Statement_Rows(db::Connection &conn, const Final_Accounts_Context &ctx);

// Writes the statement into the scratch rows (emptied before) and its result
// into PARA. Opens no transaction of its own.
Statement_Result Insert_Record(db::Connection &conn, Statement_Kind kind, const Final_Accounts_Context &ctx);

// The whole run of one statement as one transaction: the scratch rows
// emptied, for the profit and loss account the year journals taken out, the
// statement built, and the journals written and posted again. On any failure
// everything is rolled back, this workstation's scratch rows are dropped and
// the error passes on.
Statement_Result Run_Final_Statement(db::Connection &conn, Statement_Kind kind, const Final_Accounts_Context &ctx);

// The year's result as the ledgers stand, and what the books carry out of
// balance from their openings. Every statement, the trial balances and the
// year end read these figures, so they tell the same story.
//
// The result closes every ledger of a trading or profit and loss group
// against the stock: the opening stock (the "A" rows) is charged, the
// closing stock (the "B" rows above 0) credited. The profit-transfer
// journal's line on the profit and loss ledger is left out of it: that line
// only stands against the capital lines of the same journal.
struct Year_Result_Figures {
    double result = 0;       // profit positive, loss negative
    double unallocated = 0;  // result - plTransferLine: the "As Per P&L" line
    // The profit-transfer journal's line on the profit and loss ledger, a
    // debit positive: what it put on the capital ledgers (a profit positive).
    double plTransferLine = 0;
    bool plInStatements = false; // the profit and loss ledger lies in a trading or profit and loss group
    double openingStock = 0;
    double closingStock = 0;
    // The sum of every ledger's balance and the opening stock, a debit
    // positive: 0 when the openings were keyed in balance.
    double closingDifference = 0;
};
Year_Result_Figures Year_Result(db::Connection &conn, const Final_Accounts_Context &ctx);

// The caption of the line that names the difference the openings carry.
extern const QString Opening_Difference_Caption; // "Difference in Opening Balances"

// The closing stock of the year before the open one: its PARA "B" amount, 0
// when that year is not listed, its database or PARA cannot be read, or it
// holds no "B" row.
double Prev_Closing(db::Connection &conn, const Final_Accounts_Context &ctx);

// One "E" row of PARA as the shares are worked out.
struct Capital_Row {
    QVariant capPer;
    bool hasLedger = false;
};

// Each partner's share of the net result: Cap_per x result / 100, rounded
// to 2 decimals, 0 for a share not above 0. When the shares total 100 the
// rounding remainder goes to the last row with a ledger, so the shares add
// up to the result exactly.
QVector<double> Capital_Shares(const QVector<Capital_Row> &rows, double plAmt);

// Called after each step of a run ("cleared", "undone", "built",
// "written", "posted"); a test makes a step fail by throwing. Nothing by default.
using Final_Run_Hook = std::function<void(const QString &step)>;
void Set_Final_Run_Hook(Final_Run_Hook hook);

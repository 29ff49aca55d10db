#pragma once
// The year end: the next financial year's database made from the open year's
// table definitions and recorded for the company, then the open year carried
// into it: closing balances as openings, pending bills as opening bills with
// the next year's settlements applied to them again, the final-accounts
// parameters, the items and the small masters.
//
// The database and its tables come first; DDL does not roll back, so a run
// that fails there leaves no year recorded (nothing to open) and the next run
// makes what is missing. The year is recorded only once every table exists.
// The carry-forwards then run as one transaction on the next year's own
// connection, each over all its rows at once: they are all carried, or none.

#include "platform/db.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

// Which carry-forwards the user ticked.
struct Year_End_Choice {
    bool balances = false; // "Transfer Closing Balance "
    bool bills = false;    // "Transfer Pending Bill"
    bool items = false;    // "Transfer Item Master"
    bool para = false;     // "Transfer Para Entry "
    bool masters = false;  // "Transfer Master Entry"
    bool any() const { return balances || bills || items || para || masters; }
};

// The open year and the one after it.
struct Next_Year {
    qint64 company = 0;
    int startYear = 0;      // Next_Start_Year
    QString yearText;       // four digits, "2020"
    QString yearCode;       // its last two digits, the next year's Year_Code
    QString database;       // Next_Db_Name
    QString openDatabase;   // Year_Db_Name
    QString commonDatabase; // Common_Db_Name
    qint64 plLedger = 0;    // Pl_Ledger_Id: the ledger that takes the year's result
    QDate openYearEnd;      // the open year's last day: its stock closes there
};

// The year after the session's open year.
Next_Year Next_Year_Of_Open_Year();

// The status line's texts.
QString Table_Status(const QString &table);
QString Closing_Status(int nextStartYear, int position, int count);
QString Bill_Status(int position, int count);
extern const QString Item_Status; // "Transferring Item Closing..."

using Year_End_Status = std::function<void(const QString &text)>;

// The next year's database and tables (made from the open year's), then its
// myyear and yearlock rows unless the year is recorded already. Answers
// whether the year was recorded now. Raises a std::runtime_error with the
// reason when the tables could not all be made (nothing is recorded then).
bool Make_Next_Year(const Next_Year &next, const Year_End_Status &status = {});

// What the carry-forwards want the user to know: accounts, settlements or
// parameters they left alone or changed.
struct Carry_Notes {
    QStringList accounts;    // matched by number but another account in the next year
    QStringList settlements; // cut down or removed
    QStringList parameters;  // why the parameters were not carried
    QStringList stock;       // items carried with a closing stock below nothing
    bool empty() const { return accounts.isEmpty() && settlements.isEmpty() && parameters.isEmpty() && stock.isEmpty(); }
    // The connection lost as the carry's COMMIT went, the carry found
    // stored: what the clerk is told of it ("" when its COMMIT was answered).
    QString foundStored;
};

// Each carry-forward writes through `next` (the next year's connection)
// inside the caller's transaction.
// The closing-balance carry also closes every trading and profit and loss
// ledger into the profit and loss ledger: its opening in the next year is
// what it carries plus those ledgers' balances, the opening stock charged
// and the closing stock credited. The part of the result the profit-transfer
// journal has put on the capital ledgers is already out of it.
void Closing_Bal_Transfer(db::Connection &next, const Next_Year &year, Carry_Notes &notes, const Year_End_Status &status = {});
void Bill_Transfer(db::Connection &next, const Next_Year &year, Carry_Notes &notes, const Year_End_Status &status = {});
// False (the reason in the notes, nothing written) when the open year has
// fewer than two parameter rows: the second row's amount is the closing stock.
bool Para_Closing(db::Connection &next, const Next_Year &year, Carry_Notes &notes);
// The items: those the next year lacks are copied, those it has take the
// description and opening rate. Every stock item then opens the next year
// at its closing stock, as the stock summary with values closes the open
// year as a whole: quantity in the item's unit, value at the year's weighted
// average cost. An item closing below nothing is carried and listed in the
// notes.
void Item_Closing_Transfer(db::Connection &next, const Next_Year &year, Carry_Notes &notes, const Year_End_Status &status = {});
// The small masters merge by their keys: a row the next year lacks is
// copied whole, one it has takes the open year's name (a unit its name and
// its measure, so the stock it carries counts as it closed).
void MasterTransfer(db::Connection &next, const Next_Year &year);

// Why the year may not end yet, empty when it may: a year whose result
// goes to capital ledgers needs the profit and loss account run on its
// final figures, or the capital accounts would open the next year without
// it. A capital row naming a ledger of the trading or profit and loss
// account is named first: no run can be current while it stands.
QString Year_End_Refusal(db::Connection &yearConn);

// The next year's openings out of balance, debit positive: the sum of the
// opening balances and the opening stock.
double Next_Year_Opening_Difference(db::Connection &next);

// A carry-forward that failed; none of them has written anything.
class Carry_Failed : public std::runtime_error {
public:
    Carry_Failed(const QString &carry, const QString &why, bool untold = false);
    QString carry() const { return m_carry; }
    QString why() const { return m_why; }
    // The connection went as the carry's COMMIT did, and the server cannot
    // tell whether it stored it: it may be carried whole.
    bool untold() const { return m_untold; }

private:
    QString m_carry, m_why;
    bool m_untold = false;
};

// The ticked carry-forwards in their order (balances, bills, parameters,
// items, masters) as one transaction on `next`; `progress` is told 20, 35, 45,
// 55, 60, 75, 85 and 100 as the job passes them. Raises Carry_Failed.
Carry_Notes Carry_Forward(db::Connection &next, const Next_Year &year, const Year_End_Choice &choice,
                          const std::function<void(int percent)> &progress = {}, const Year_End_Status &status = {});

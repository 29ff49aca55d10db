#pragma once
// Proposed numbers of new documents. Nothing is reserved: the number is put
// into the new document, and the user may change it before saving.

#include <QString>

// The default account and party of the bill series last asked for.
extern qint32 Series_Ac_Code;
extern qint32 Series_Party_Code;

// The next number of a plain series: the largest numeric part of the
// expression over the table (after as many leading characters as the prefix
// has) plus one, zero-filled to the width (0: no filling), with the prefix
// before it or after it. The condition follows the table name as given.
// On failure says "Cannot Generate No (...)" and answers "".
QString Generate_Next_No(const QString &table, const QString &numberExpression, const QString &prefix,
                         bool prefixFirst, const QString &condition, int width);

// Bill numbers of a series are the series text followed by a number of at
// least three digits; the series' LastNo holds the number last used. These
// are the one reading and writing of that rule: the next number, the number
// of a saved bill, and LastNo after a save or a delete.

// The series text and the number, zero-filled to at least three digits.
QString Format_Bill_No(const QString &series, qint64 number);

// The number after the series text ("A1000" of series "A" is 1000); -1 when
// the bill does not begin with the series or no whole number follows it.
qint64 Bill_No_Number(const QString &series, const QString &billNo);

// The series a bill was numbered in: the longest series text that begins
// the bill number and is followed by a whole number; "" for none.
QString Series_Of_Bill_No(const QString &billNo);

// The next bill number of a series ("A" with LastNo 7 -> "A008", with 999
// -> "A1000"); sets Series_Ac_Code and Series_Party_Code. "" for a series
// without a row.
QString Get_Next_Bill_No(const QString &series);

// Saving a new bill of the series, inside the save's transaction on
// Year_Conn: the series' row stays locked until that transaction ends, so
// two workstations saving at once take their numbers one after the other.
// Answers the proposed number when it lies above LastNo and no saved bill
// of the table (its bill key written) other than ownId has it; otherwise the
// next number after LastNo that no saved bill has. "" for a series without
// a row.
QString Take_Bill_No(const QString &series, const QString &proposed, const QString &table, qint32 ownId);

// Tells the user that the bill was saved under another number than the
// one shown at Add, because another window saved that one first.
void Show_Bill_No_Moved(const QString &shown, const QString &saved);

// A new bill of the series was saved: LastNo takes the bill's number, and
// never goes back below a number already used. Answers whether the bill's
// number could be read. Runs in the caller's transaction on Year_Conn.
bool Record_Bill_No_Used(const QString &series, const QString &billNo);

// The bill was deleted: when its number is the series' LastNo, LastNo goes
// one back so the number is issued again. Answers whether it went back.
bool Release_Bill_No(const QString &series, const QString &billNo);

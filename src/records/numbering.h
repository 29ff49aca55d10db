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

// The next bill number of a series ("A" with LastNo 7 -> "A008"); sets
// Series_Ac_Code and Series_Party_Code. "" for a series without a row.
QString Get_Next_Bill_No(const QString &series);

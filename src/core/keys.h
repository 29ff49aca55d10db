#pragma once
// Keys of the books, zero-filled numbers and the year-lock date rule.

#include "platform/db.h"

#include <QString>
#include <QVariant>

QString Zero_Pad(qint64 number, int width);

// The letter after the year code in a document's bill key: the key is the
// only link between a document and its a_mast row, and the ids of the three
// tables run independently, so each table has a letter of its own. The
// posting rebuild writes the keys with these same letters.
inline const QString Sale_Bill_Key_Letter = QStringLiteral("S");     // Inv_Mast
inline const QString Purchase_Bill_Key_Letter = QStringLiteral("P"); // Pur_Mast: GST and VAT-era purchase bills
inline const QString Urd_Bill_Key_Letter = QStringLiteral("U");      // PurMast: bills of unregistered dealers

// Writes Year_Code + letter + the id filled to 7 digits into the key column.
void Set_Bill_Key(const QString &letter, const QString &table, const QString &keyColumn,
                  qint64 id, db::Connection &conn);

// The next key of a series sharing a prefix, exactly width characters long
// when the number fits (e.g. "24DEP00010" after "24DEP00009").
QString Get_Next_Key(const QString &table, const QString &prefix, int width);

// The last day of the month of a dd/mm/yyyy text; "" for a month outside 1-12.
QString Get_Month_End(const QString &date);

// False (after saying so) when the year is locked up to a date on or after
// the given one.
bool Check_Year_Lock(const QVariant &date);

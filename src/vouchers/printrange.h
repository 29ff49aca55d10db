#pragma once
// The range of vouchers the voucher-range window prints: one type, an
// optional document code and the first and last voucher number.

#include "platform/db.h"

#include <QString>
#include <QStringList>

// The types a range can print; a journal has no range print.
extern const QStringList Printable_Voucher_Types; // BR, BP, CR, CP, PB, SB, CN, DN

// Whether the code names a row of the documents read; any code passes while
// there are none, and an empty code always does.
bool Document_Code_Known(const QString &code, const db::Recordset &documents);

// The first failed check of a range print: its message and the box (0 to 3)
// that takes the focus; an empty message when the range may print.
struct Range_Refusal {
    QString message;
    int box = -1;
};
Range_Refusal Check_Voucher_Range(const QString &type, const QString &document, const QString &first,
                                  const QString &last, const db::Recordset &documents);

#pragma once
// The printed stock ledger with value read back row by row, as an
// accountant checks it: each item from its opening row, every row's
// receipt and issue values against the balance carried, all as printed.

#include "platform/report/report.h"

#include <QStringList>

struct Stock_Ledger_Print {
    QStringList faults;   // rows whose balance is not the one above plus the receipt less the issue
    QStringList openings; // each item's opening balance
    QStringList closings; // each item's last balance, "quantity/value"
};

inline Stock_Ledger_Print Read_Stock_Ledger(const report::Layout &l)
{
    const auto texts = [&](const char *object) {
        QStringList out;
        for (const report::Page &p : l.pages)
            out << p.texts(QLatin1String(object));
        return out;
    };
    const auto paise = [](const QString &printed) { return qRound64(printed.toDouble() * 100); };
    const QStringList kinds = texts("Kind"), received = texts("RECVAL"), issued = texts("ISSUEVAL"), values = texts("BalanceAmount"),
                      quantities = texts("Balance");
    Stock_Ledger_Print out;
    if (received.size() != kinds.size() || issued.size() != kinds.size() || values.size() != kinds.size() || quantities.size() != kinds.size()) {
        out.faults << QStringLiteral("the rows do not print every column");
        return out;
    }
    for (int r = 0; r < kinds.size(); ++r) {
        if (kinds[r] == QLatin1String("Opening")) {
            if (r > 0)
                out.closings << quantities[r - 1] + QLatin1Char('/') + values[r - 1];
            out.openings << values[r];
            continue;
        }
        if (r == 0 || paise(values[r - 1]) + paise(received[r]) - paise(issued[r]) != paise(values[r]))
            out.faults << QStringLiteral("row %1: %2 + %3 - %4 printed %5").arg(r).arg(r > 0 ? values[r - 1] : QString(), received[r], issued[r], values[r]);
    }
    if (!kinds.isEmpty())
        out.closings << quantities.last() + QLatin1Char('/') + values.last();
    return out;
}

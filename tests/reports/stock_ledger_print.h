#pragma once
// The printed stock ledger with value read back row by row, as an
// accountant checks it: each item from its opening row, every row's
// receipt and issue, in quantity and in value, against the balance
// carried, and each item's totals against its rows, all as printed.

#include "platform/report/report.h"

#include <QStringList>

struct Stock_Ledger_Print {
    QStringList faults;   // rows whose balance is not the one above plus the receipt less the issue, totals not their rows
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
    // Printed figures in whole paise and in the quantity's finest kept
    // decimal (a ten-thousandth).
    const auto paise = [](const QString &printed) { return qRound64(printed.toDouble() * 100); };
    const auto tenThousandths = [](const QString &printed) { return qRound64(printed.toDouble() * 10000); };
    const QStringList kinds = texts("Kind"), received = texts("RECVAL"), issued = texts("ISSUEVAL"), values = texts("BalanceAmount"),
                      quantities = texts("Balance"), receivedQty = texts("RECQTY"), issuedQty = texts("ISSUEQTY");
    Stock_Ledger_Print out;
    if (received.size() != kinds.size() || issued.size() != kinds.size() || values.size() != kinds.size() || quantities.size() != kinds.size()
        || receivedQty.size() != kinds.size() || issuedQty.size() != kinds.size()) {
        out.faults << QStringLiteral("the rows do not print every column");
        return out;
    }
    // Each item's total is the sum of its printed rows, in paise and in
    // ten-thousandths.
    const QStringList totals[] = {texts("G1RECQTY"), texts("G1ISSUEQTY"), texts("G1RECVAL"), texts("G1ISSUEVAL")};
    const QStringList *columns[] = {&receivedQty, &issuedQty, &received, &issued};
    qint64 sums[4] = {0, 0, 0, 0};
    int item = -1;
    const auto close_item = [&] {
        if (item < 0)
            return;
        for (int c = 0; c < 4; ++c) {
            const qint64 printed = c < 2 ? tenThousandths(totals[c].value(item)) : paise(totals[c].value(item));
            if (printed != sums[c])
                out.faults << QStringLiteral("item %1: total %2 printed, its rows come to %3").arg(item + 1).arg(totals[c].value(item)).arg(sums[c]);
            sums[c] = 0;
        }
    };
    for (int r = 0; r < kinds.size(); ++r) {
        for (int c = 0; c < 4; ++c)
            if (kinds[r] != QLatin1String("Opening"))
                sums[c] += c < 2 ? tenThousandths((*columns[c])[r]) : paise((*columns[c])[r]);
        if (kinds[r] == QLatin1String("Opening")) {
            if (r > 0)
                out.closings << quantities[r - 1] + QLatin1Char('/') + values[r - 1];
            close_item();
            ++item;
            out.openings << values[r];
            continue;
        }
        if (r == 0 || paise(values[r - 1]) + paise(received[r]) - paise(issued[r]) != paise(values[r]))
            out.faults << QStringLiteral("row %1: %2 + %3 - %4 printed %5").arg(r).arg(r > 0 ? values[r - 1] : QString(), received[r], issued[r], values[r]);
        // Exactly, a row converted between the volumes too.
        if (r == 0 || tenThousandths(quantities[r - 1]) + tenThousandths(receivedQty[r]) - tenThousandths(issuedQty[r]) != tenThousandths(quantities[r]))
            out.faults << QStringLiteral("row %1: %2 + %3 - %4 printed %5")
                              .arg(r)
                              .arg(r > 0 ? quantities[r - 1] : QString(), receivedQty[r], issuedQty[r], quantities[r]);
    }
    close_item();
    if (!kinds.isEmpty())
        out.closings << quantities.last() + QLatin1Char('/') + values.last();
    return out;
}

#include "platform/decimalround.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

bool Is_Zero_Digits(const QString &digits)
{
    for (QChar c : digits)
        if (c != '0')
            return false;
    return true;
}

} // namespace

Decimal_Digits Round_Decimal_Digits(double value, int decimals, Half_Rule half)
{
    Decimal_Digits r;
    if (!std::isfinite(value) || value == 0) {
        r.scaled = QStringLiteral("0");
        return r;
    }
    // to_chars ignores the C locale, which Qt takes from the environment
    // (a comma-decimal desktop would otherwise write "1,18050000000000e+03").
    char buf[64];
    const auto end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14).ptr;
    QString s = QString::fromLatin1(buf, int(end - buf));
    r.negative = s.startsWith('-');
    if (r.negative)
        s.remove(0, 1);
    const int ePos = s.indexOf('e');
    const int exponent = s.mid(ePos + 1).toInt();
    QString digits = s.left(ePos).remove('.'); // 15 significant digits
    const int keep = exponent + 1 + decimals;  // digits standing before the cut
    if (keep < 0) {
        // Below half of the last kept place: nothing is left.
        r.scaled = QStringLiteral("0");
        r.negative = false;
        return r;
    }
    if (keep >= digits.size()) {
        r.scaled = digits + QString(keep - digits.size(), '0');
        return r;
    }
    QString kept = digits.left(keep);
    const QString dropped = digits.mid(keep);
    bool up = false;
    const QChar first = dropped.at(0);
    if (first > '5') {
        up = true;
    } else if (first == '5') {
        if (!Is_Zero_Digits(dropped.mid(1)))
            up = true;
        else if (half == Half_Rule::Away_From_Zero)
            up = true;
        else
            up = !kept.isEmpty() && (kept.back().digitValue() % 2 == 1);
    }
    if (up) {
        int i = kept.size() - 1;
        while (i >= 0 && kept.at(i) == '9') {
            kept[i] = '0';
            --i;
        }
        if (i < 0)
            kept.prepend('1');
        else
            kept[i] = QChar('0' + kept.at(i).digitValue() + 1);
    }
    if (kept.isEmpty())
        kept = QStringLiteral("0");
    if (Is_Zero_Digits(kept))
        r.negative = false;
    r.scaled = kept;
    return r;
}

double Decimal_Digits_Value(const Decimal_Digits &rounded, int decimals)
{
    const QString text = (rounded.negative ? QStringLiteral("-") : QString()) + rounded.scaled + QStringLiteral("e")
                         + QString::number(-decimals);
    return text.toDouble(); // Qt reads numbers in the C locale whatever the environment
}

QString Decimal_Digits_Text(const Decimal_Digits &rounded, int decimals)
{
    QString digits = rounded.scaled;
    if (digits.size() < decimals + 1)
        digits.prepend(QString(decimals + 1 - digits.size(), '0'));
    const QString text =
        decimals > 0 ? digits.left(digits.size() - decimals) + '.' + digits.right(decimals) : digits;
    return rounded.negative ? '-' + text : text;
}

QString Format_Fixed(double value, int decimals, const QString &groupSeparator)
{
    const Decimal_Digits rounded = Round_Decimal_Digits(value, decimals, Half_Rule::Away_From_Zero);
    QString text = Decimal_Digits_Text(rounded, decimals);
    if (groupSeparator.isEmpty())
        return text;
    const bool negative = text.startsWith('-');
    if (negative)
        text.remove(0, 1);
    const int point = text.indexOf('.');
    QString whole = point < 0 ? text : text.left(point);
    for (int i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, groupSeparator);
    return (negative ? QStringLiteral("-") : QString()) + whole + (point < 0 ? QString() : text.mid(point));
}

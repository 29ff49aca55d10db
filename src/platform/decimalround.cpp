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

// Most amounts already stand at their places (1180.5 written with two
// decimals). A double that is the nearest one to k / 10^decimals, for a
// whole k of at most 15 digits, reads as k's digits at 15 significant
// digits, so rounding those digits gives k itself: k is written out as it
// is, straight into the text. A report writes hundreds of thousands of
// amounts.
static bool Standing_Whole(double value, int decimals, long long &whole)
{
    static const double powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (decimals < 0 || decimals > 15 || !std::isfinite(value) || value == 0)
        return false;
    const double scaled = value * powers[decimals];
    if (!(std::fabs(scaled) < 1e15))
        return false;
    whole = std::llround(scaled);
    return whole != 0 && double(whole) / powers[decimals] == value;
}

QString Format_Fixed(double value, int decimals, const QString &groupSeparator)
{
    long long standing = 0;
    if (Standing_Whole(value, decimals, standing)) {
        const long long whole = standing;
        char16_t digits[20];
        int count = 0;
        for (unsigned long long rest = whole < 0 ? 0ULL - static_cast<unsigned long long>(whole) : static_cast<unsigned long long>(whole);
             rest; rest /= 10)
            digits[count++] = char16_t(u'0' + rest % 10); // lowest first
        while (count < decimals + 1)
            digits[count++] = u'0';
        QString text;
        text.reserve(count + 1 + (count / 3) * groupSeparator.size() + 1);
        if (whole < 0)
            text += QLatin1Char('-');
        for (int i = count - 1; i >= decimals; --i) {
            text += QChar(digits[i]);
            const int left = i - decimals; // digits of the whole part still to come
            if (left > 0 && left % 3 == 0)
                text += groupSeparator;
        }
        if (decimals > 0) {
            text += QLatin1Char('.');
            for (int i = decimals - 1; i >= 0; --i)
                text += QChar(digits[i]);
        }
        return text;
    }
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

#include "core/rounding.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

enum class Half { Even, AwayFromZero };

// A value rounded to a number of decimals, kept as its digits: the integer
// `scaled` (as decimal text, no sign) stands for scaled / 10^decimals.
struct Rounded {
    bool negative = false;
    QString scaled;
};

bool Is_Zero_Digits(const QString &digits)
{
    for (QChar c : digits)
        if (c != '0')
            return false;
    return true;
}

Rounded Round_Digits(double value, int decimals, Half half)
{
    Rounded r;
    if (!std::isfinite(value) || value == 0) {
        r.scaled = QStringLiteral("0");
        return r;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", value);
    QString s = QString::fromLatin1(buf);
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
        else if (half == Half::AwayFromZero)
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

double To_Double(const Rounded &r, int decimals)
{
    const QString text = (r.negative ? QStringLiteral("-") : QString()) + r.scaled + QStringLiteral("e")
                         + QString::number(-decimals);
    return std::strtod(text.toLatin1().constData(), nullptr);
}

} // namespace

double Round_Half_Even(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    return To_Double(Round_Digits(value, decimals, Half::Even), decimals);
}

double Round_Half_Away(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    return To_Double(Round_Digits(value, decimals, Half::AwayFromZero), decimals);
}

QString Format_Number(double value, const QString &pattern)
{
    const int point = pattern.indexOf('.');
    const int decimals = point < 0 ? 0 : int(pattern.size() - point - 1);
    for (int i = 0; i < pattern.size(); ++i)
        if (pattern.at(i) != '0' && i != point)
            throw std::invalid_argument("unsupported number format: " + pattern.toStdString());
    Rounded r = Round_Digits(value, decimals, Half::AwayFromZero);
    QString digits = r.scaled;
    if (digits.size() < decimals + 1)
        digits.prepend(QString(decimals + 1 - digits.size(), '0'));
    QString text = decimals > 0 ? digits.left(digits.size() - decimals) + '.' + digits.right(decimals) : digits;
    return r.negative ? '-' + text : text;
}

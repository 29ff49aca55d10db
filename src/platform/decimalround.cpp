#include "platform/decimalround.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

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
    auto end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14).ptr;
    QString s = QString::fromLatin1(buf, int(end - buf));
    int exponent = s.mid(s.indexOf('e') + 1).toInt();
    // Where the place asked for lies at or past the fifteenth digit (paise
    // beyond ten thousand crore), fifteen digits would drop the very digits
    // it keeps: the number is read as the shortest decimal that is this
    // double, the one typed or stored that became it.
    if (exponent + 1 + decimals >= 15) {
        end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific).ptr;
        s = QString::fromLatin1(buf, int(end - buf));
        exponent = s.mid(s.indexOf('e') + 1).toInt();
    }
    r.negative = s.startsWith('-');
    if (r.negative)
        s.remove(0, 1);
    const int ePos = s.indexOf('e');
    QString digits = s.left(ePos).remove('.'); // 15 significant digits, or the shortest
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
// digits, so rounding those digits gives k itself; below 2^52 a double
// holds every k / 10^decimals apart, so a k of 16 digits is the shortest
// reading of its double. k is written out as it is, straight into the
// text. A report writes hundreds of thousands of amounts.
static bool Standing_Whole(double value, int decimals, long long &whole)
{
    static const double powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (decimals < 0 || decimals > 15 || !std::isfinite(value) || value == 0)
        return false;
    const double scaled = value * powers[decimals];
    if (!(std::fabs(scaled) < 4503599627370496.0)) // 2^52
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

// ---- sums of figures ------------------------------------------------------------

namespace {

constexpr int Sum_Places = 9;
// 10^d as doubles, d = 0 .. Sum_Places, each exact.
constexpr double Sum_Powers[Sum_Places + 1] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
constexpr double Sum_Limit = 1e20; // beyond it the units would pass an __int128

__int128 Power_Of_Ten(int n)
{
    __int128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// The value as a whole number of 10^-9, read as the decimal it stands for:
// the fewest decimals whose number is this double, else its shortest
// decimal text, rounded half away from zero at the ninth place.
__int128 Sum_Units(double value)
{
    for (int d = 0; d <= Sum_Places; ++d) {
        const double scaled = value * Sum_Powers[d];
        if (!(std::fabs(scaled) < 4503599627370496.0)) // 2^52: every k / 10^d a double of its own
            break;
        const long long k = std::llround(scaled);
        if (double(k) / Sum_Powers[d] == value)
            return __int128(k) * Power_Of_Ten(Sum_Places - d);
    }
    char buf[64];
    const auto end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific).ptr;
    const std::string text(buf, end);
    const auto e = text.find('e');
    const bool negative = text[0] == '-';
    std::string digits;
    for (size_t i = negative ? 1 : 0; i < e; ++i)
        if (text[i] != '.')
            digits += text[i];
    // digits stand for digits x 10^(exponent - (count - 1)); in 10^-9:
    const int shift = std::atoi(text.c_str() + e + 1) - int(digits.size() - 1) + Sum_Places;
    __int128 units = 0;
    if (shift >= 0) {
        for (char c : digits)
            units = units * 10 + (c - '0');
        units *= Power_Of_Ten(shift);
    } else {
        const int kept = int(digits.size()) + shift;
        for (int i = 0; i < kept; ++i)
            units = units * 10 + (digits[i] - '0');
        if (kept >= 0 && kept < int(digits.size()) && digits[kept] >= '5')
            ++units;
    }
    return negative ? -units : units;
}

} // namespace

Decimal_Sum &Decimal_Sum::operator+=(double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= Sum_Limit)
        m_rest += value;
    else if (value != 0)
        m_units += Sum_Units(value);
    return *this;
}

double Decimal_Sum::value() const
{
    if (m_units == 0)
        return m_rest;
    // A report reads a running total at every row: where the sum is a whole
    // number q of 10^-d within a double's exact integers, q / 10^d is
    // already the nearest double to it (both exact, the quotient rounded
    // once), without writing its digits out.
    constexpr long long Exact = 9007199254740992LL; // 2^53
    __int128 scale = Power_Of_Ten(Sum_Places);
    for (int d = 0; d <= Sum_Places; ++d, scale /= 10) {
        if (m_units % scale != 0)
            continue;
        const __int128 q = m_units / scale;
        if (q > -Exact && q < Exact)
            return double(static_cast<long long>(q)) / Sum_Powers[d] + m_rest;
        break;
    }
    // The exact sum as decimal text, read back as the nearest double.
    const bool negative = m_units < 0;
    unsigned __int128 rest = negative ? -static_cast<unsigned __int128>(m_units) : static_cast<unsigned __int128>(m_units);
    char digits[64];
    int count = 0;
    for (; rest; rest /= 10)
        digits[count++] = char('0' + int(rest % 10)); // lowest first
    std::string text = negative ? "-" : "";
    for (int i = count - 1; i >= 0; --i)
        text += digits[i];
    text += "e-" + std::to_string(Sum_Places);
    double sum = 0;
    std::from_chars(text.data() + (negative ? 1 : 0), text.data() + text.size(), sum);
    return (negative ? -sum : sum) + m_rest;
}

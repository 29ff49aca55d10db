#include "platform/numbox.h"

#include "platform/decimalround.h"

#include <cmath>

NumBox::NumBox(QWidget *parent) : QDoubleSpinBox(parent)
{
    setRange(-1e12, 1e12);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
}

QString Format_Pattern_Number(double value, const QString &pattern)
{
    if (pattern.trimmed().isEmpty() || !std::isfinite(value))
        return QString::number(value, 'g', 15);
    const int point = pattern.indexOf('.');
    int decimals = 0;
    if (point >= 0)
        for (int i = point + 1; i < pattern.size() && (pattern[i] == '0' || pattern[i] == '#'); ++i)
            ++decimals;
    const bool grouped = pattern.left(point < 0 ? pattern.size() : point).contains(',');
    QString text = Decimal_Digits_Text(Round_Decimal_Digits(value, decimals, Half_Rule::Away_From_Zero), decimals);
    if (grouped) {
        QString intPart = text.section('.', 0, 0);
        const bool negative = intPart.startsWith('-');
        if (negative)
            intPart.remove(0, 1);
        for (int i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, ',');
        text = (negative ? "-" : "") + intPart + (decimals > 0 ? "." + text.section('.', 1) : QString());
    }
    return text;
}

double Leading_Number(const QString &text)
{
    QString digits;
    bool point = false;
    bool any = false;
    for (QChar ch : text) {
        if (ch == ' ' || ch == '\t')
            continue;
        if ((ch == '-' || ch == '+') && !any && digits.isEmpty()) {
            digits += ch;
            continue;
        }
        if (ch.isDigit()) {
            digits += ch;
            any = true;
        } else if (ch == '.' && !point) {
            digits += ch;
            point = true;
        } else {
            break;
        }
    }
    if (!any)
        return 0;
    return digits.toDouble();
}

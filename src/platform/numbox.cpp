/*
 * Formats numbers by a display pattern, reads them back from typed text and checks them against a
 * bound. The check on a text goes through the leading-number parser, so a text without a number
 * counts as 0 and fits.
 */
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
    // Counting stops at the first character other than 0 or #: "#,##0.00" gives 2 decimals, and
    // its comma before the point turns grouping on.
    if (point >= 0)
        for (int i = point + 1; i < pattern.size() && (pattern[i] == '0' || pattern[i] == '#'); ++i)
            ++decimals;
    const bool grouped = pattern.left(point < 0 ? pattern.size() : point).contains(',');
    return Format_Fixed(value, decimals, grouped ? QStringLiteral(",") : QString());
}

const QString Figure_Too_Large =
    QStringLiteral("Figure Too Large....It Must Be Less Than 1,00,00,00,00,000 (One Lakh Crore)");

bool Figure_Fits(double value)
{
    return std::isfinite(value) && std::fabs(value) <= Largest_Figure;
}

bool Figure_Fits(const QString &text)
{
    return Figure_Fits(Leading_Number(text));
}

double Leading_Number(const QString &text)
{
    QString digits;
    bool point = false;
    bool any = false;
    // Blanks are skipped even between digits, so "1 250.5 kg" reads 1250.5. A sign counts only as
    // the first character kept.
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

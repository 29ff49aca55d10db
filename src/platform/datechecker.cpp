#include "platform/datechecker.h"

#include <QRegularExpression>

QDate Date_Check::Parse(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{4})\\s*$"));
    auto m = re.match(text);
    if (!m.hasMatch())
        return {};
    int year = m.captured(3).toInt();
    if (year < 1753)
        return {};
    return QDate(year, m.captured(2).toInt(), m.captured(1).toInt());
}

bool Date_Check::IsDate(const QString &text) const
{
    return Parse(text).isValid();
}

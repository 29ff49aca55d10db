/*
 * Reads day/month/year dates in two ways: from finished text by one regular expression, and key by
 * key through three digit buffers with an index to the part being filled. Both end in QDate, which
 * rejects impossible days and months. The refusal functions work on plain numbers instead, so they
 * can still name a date that QDate cannot hold.
 */
#include "platform/datechecker.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

const QRegularExpression &Whole_Date_Text()
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{4})\\s*$"));
    return re;
}

} // namespace

QDate Date_Check::Parse(const QString &text)
{
    auto m = Whole_Date_Text().match(text);
    if (!m.hasMatch())
        return {};
    int year = m.captured(3).toInt();
    // The year floor applies only here: 01/01/1600 gives an invalid date, yet Date_Text_Refusal
    // has nothing to say about it.
    if (year < 1753)
        return {};
    return QDate(year, m.captured(2).toInt(), m.captured(1).toInt());
}

bool Date_Check::IsDate(const QString &text) const
{
    return Parse(text).isValid();
}

namespace {

constexpr int Part_Size[3] = {2, 2, 4};

} // namespace

bool Is_Date_Separator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char('.');
}

bool Keyed_Date::type(QChar c)
{
    if (isWhole())
        return false;
    if (Is_Date_Separator(c)) {
        // The separator the box shows already, after a whole day or month,
        // is taken and changes nothing; after one digit it closes the part.
        if (m_part < 2 && m_parts[m_part].size() == 1) {
            // Typing "5/" stores "05" and moves on to the month; a backspace then leaves "0", not
            // an empty day.
            m_parts[m_part].prepend(QLatin1Char('0'));
            ++m_part;
        }
        return true;
    }
    // isDigit also accepts digits of other scripts, so the code limit keeps only 0 to 9.
    if (!c.isDigit() || c.unicode() > 127)
        return false;
    m_parts[m_part] += c;
    if (m_parts[m_part].size() == Part_Size[m_part] && m_part < 2)
        ++m_part;
    return true;
}

bool Keyed_Date::backspace()
{
    // A part just completed has already passed the turn to the next, still empty one, so step back
    // to the last part holding digits.
    while (m_part > 0 && m_parts[m_part].isEmpty())
        --m_part;
    if (m_parts[m_part].isEmpty())
        return false;
    m_parts[m_part].chop(1);
    return true;
}

void Keyed_Date::clear()
{
    for (QString &p : m_parts)
        p.clear();
    m_part = 0;
}

bool Keyed_Date::isEmpty() const
{
    return m_parts[0].isEmpty() && m_parts[1].isEmpty() && m_parts[2].isEmpty();
}

bool Keyed_Date::isWhole() const
{
    // The year's digits suffice, since a part is entered only once those before it are full.
    return m_parts[2].size() == Part_Size[2];
}

QString Keyed_Date::shown() const
{
    QString text;
    for (int i = 0; i < 3; ++i) {
        if (i)
            text += QLatin1Char('/');
        text += m_parts[i].leftJustified(Part_Size[i], QLatin1Char('_'));
    }
    return text;
}

int Keyed_Date::cursor() const
{
    // Each part starts after the ones before it and their separators.
    const int starts[3] = {0, 3, 6};
    // After "31" the part is already the month, so the place is 3, past the separator; after "310"
    // it is 4.
    return starts[m_part] + int(m_parts[m_part].size());
}

QDate Keyed_Date::date() const
{
    if (!isWhole())
        return {};
    return QDate(m_parts[2].toInt(), m_parts[1].toInt(), m_parts[0].toInt());
}

QString Keyed_Date::refusal() const
{
    if (!isWhole())
        return {};
    return Date_Refusal(m_parts[0].toInt(), m_parts[1].toInt(), m_parts[2].toInt());
}

QString Date_Refusal(int day, int month, int year, int daysInMonth)
{
    const QString named = QStringLiteral("%1/%2/%3")
                              .arg(day, 2, 10, QLatin1Char('0'))
                              .arg(month, 2, 10, QLatin1Char('0'))
                              .arg(year, 4, 10, QLatin1Char('0'));
    if (month < 1 || month > 12)
        return QStringLiteral("%1 does not exist: a year has no month %2.")
            .arg(named)
            .arg(month, 2, 10, QLatin1Char('0'));
    if (year < 1)
        return QStringLiteral("%1 does not exist: there is no year 0000.").arg(named);
    // Month and year must be checked first, because QDate counts no days for an invalid date.
    // February 2023 gives 28, so day 29 is refused below.
    const int days = daysInMonth > 0 ? daysInMonth : QDate(year, month, 1).daysInMonth();
    if (day < 1)
        return QStringLiteral("%1 does not exist: a month's days begin at 01.").arg(named);
    if (day > days)
        return QStringLiteral("%1 does not exist: %2 %3 has %4 days.")
            .arg(named, QLocale::c().monthName(month))
            .arg(year)
            .arg(days);
    return {};
}

QString Date_Text_Refusal(const QString &text)
{
    const auto m = Whole_Date_Text().match(text);
    if (!m.hasMatch())
        return {};
    return Date_Refusal(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

QString With_Date_Refusal(const QString &said, const QString &text)
{
    const QString named = Date_Text_Refusal(text);
    return named.isEmpty() ? said : said + QStringLiteral("\r\n") + named;
}

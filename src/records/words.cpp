#include "records/words.h"

#include "core/rounding.h"
#include "platform/db.h"

#include <cmath>

namespace {

const char *const Units[10] = {"", "ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT", "NINE"};
const char *const Teens[10] = {"", "ELEVEN", "TWELVE", "THIRTEEN", "FOURTEEN", "FIFTEEN", "SIXTEEN", "SEVENTEEN",
                               "EIGHTEEN", "NINETEEN"};
const char *const Tens[10] = {"", "TEN", "TWENTY", "THIRTY", "FOURTY", "FIFTY", "SIXTY", "SEVENTY", "EIGHTY",
                              "NINTY"};

QString Unit_Word(int d) { return QLatin1String(Units[d]); }
QString Teen_Word(int d) { return QLatin1String(Teens[d]); }
QString Tens_Word(int d) { return QLatin1String(Tens[d]); }

// Words of a digit string of at most nine digits (up to 99 crore).
QString Words_Of(const QString &digits)
{
    QString w;
    const qint64 value = digits.toLongLong();
    if (value >= 11 && value <= 19)
        return Teen_Word(int(value - 10));
    int i = 0;
    int p = int(digits.size()) - 1;
    // The pairs above thousand: a ten-place digit of 1 with a unit beside it
    // makes one teens word of the two.
    auto pairPlace = [&](const QString &place, const QString &blanksBeforePlace) {
        const int d = digits.at(i).digitValue();
        const int e = digits.at(i + 1).digitValue();
        if (d == 1 && e != 0) {
            w += Teen_Word(e) + ' ' + place + ' ';
            i += 2;
            p -= 2;
            return;
        }
        w += Tens_Word(d) + ' ';
        if (e == 0)
            w += blanksBeforePlace + place + ' ';
        ++i;
        --p;
    };
    while (p > 0) {
        const int d = digits.at(i).digitValue();
        if (d == 0 || p >= 9) {
            ++i;
            --p;
            continue;
        }
        switch (p) {
        case 1: {
            const int pair = d * 10 + digits.at(i + 1).digitValue();
            if (pair >= 11 && pair <= 19)
                return w + Teen_Word(pair - 10);
            w += Tens_Word(d) + ' ';
            break;
        }
        case 2: w += Unit_Word(d) + QStringLiteral(" HUNDRED "); break;
        case 3: w += Unit_Word(d) + QStringLiteral(" THOUSAND "); break;
        case 4: pairPlace(QStringLiteral("THOUSAND"), QString()); continue;
        case 5: w += Unit_Word(d) + QStringLiteral(" LAC "); break;
        case 6: pairPlace(QStringLiteral("LAC"), QString()); continue;
        case 7: w += Unit_Word(d) + QStringLiteral(" CRORE "); break;
        case 8: pairPlace(QStringLiteral("CRORE"), QStringLiteral(" ")); continue;
        }
        ++i;
        --p;
    }
    const int last = digits.at(i).digitValue();
    if (last != 0)
        w += Unit_Word(last);
    return w;
}

// Rupees of 100 crore and more: the crore count is spelled on its own
// (itself in crores when it is that large) and stands before "CRORE".
QString Rupee_Words(const QString &digits)
{
    if (digits.size() <= 9)
        return Words_Of(digits);
    const QString crores = digits.left(digits.size() - 7);
    QString countWords = Rupee_Words(crores);
    while (countWords.endsWith(' '))
        countWords.chop(1);
    return countWords + QStringLiteral(" CRORE ") + Words_Of(digits.right(7));
}

} // namespace

QString Get_Amount_In_Words(const QVariant &amount, qint16)
{
    double value = 0;
    if (amount.isValid() && !amount.isNull()) {
        bool ok = false;
        value = amount.typeId() == QMetaType::QString ? amount.toString().trimmed().toDouble(&ok)
                                                      : amount.toDouble(&ok);
        if (!ok || !std::isfinite(value))
            value = 0;
    }
    // Rounded to paise as the printed figure beside the words is (half away
    // from zero), so that 10.125 reads "10.13" and "PAISA THIRTEEN" alike.
    const QString text = db::Sql_Number(std::fabs(Round_Half_Away(value, 2)));
    const int point = text.indexOf('.');
    const QString rupees = point < 0 ? text : text.left(point);
    QString result = QStringLiteral("RUPEES ") + Rupee_Words(rupees);
    if (point >= 0) {
        QString paise = text.mid(point + 1);
        if (paise.size() == 1)
            paise += '0'; // a single digit counts tens of paise
        result += QStringLiteral(" AND PAISA ") + Words_Of(paise);
    }
    return result + QStringLiteral(" ONLY");
}

/*
 * Builds record keys from a prefix and a zero-padded number, and works out month ends and the year
 * lock. Set_Bill_Key makes the key from the row's own id, so the row must be inserted first.
 * Get_Next_Key only reads the last key and reserves nothing, so the caller has to store the new
 * row before asking again.
 */
#include "core/keys.h"

#include "core/session.h"
#include "core/sqlhelpers.h"
#include "platform/msgbox.h"

QString Zero_Pad(qint64 number, int width)
{
    QString digits = QString::number(number);
    // A number already as wide as asked is never cut: width 7 turns 42 into 0000042, but eight
    // digits stay eight.
    if (digits.size() >= width)
        return digits;
    return QString(width - digits.size(), '0') + digits;
}

void Set_Bill_Key(const QString &letter, const QString &table, const QString &keyColumn,
                  qint64 id, db::Connection &conn)
{
    conn.exec(QStringLiteral("Update ") + table + QStringLiteral(" set ") + keyColumn + QStringLiteral(" = '")
              + conn.escape(Year_Code + letter + Zero_Pad(id, 7)) + QStringLiteral("' Where Autotrno = ")
              + QString::number(id));
}

QString Get_Next_Key(const QString &table, const QString &prefix, int width)
{
    db::Recordset rs = Year_Conn.execute(QStringLiteral("Select * from ") + table + QStringLiteral(" Where mid(autotrno,1,")
                                         + QString::number(prefix.size()) + QStringLiteral(") = '")
                                         + Year_Conn.escape(prefix) + QStringLiteral("' order by autotrno"));
    qint64 number = 1;
    if (!rs.isEmpty()) {
        rs.moveLast();
        QString rest = rs.text(QStringLiteral("autotrno")).mid(prefix.size());
        // The leading numeric value, as the system has always read it.
        int n = 0;
        while (n < rest.size() && rest.at(n).isDigit())
            ++n;
        number = rest.left(n).toLongLong() + 1;
    }
    QString digits = QString::number(number);
    // With prefix AB, width 6 and last key AB0041, number is 42 and 6 - 2 - 2 leaves two zeros:
    // AB0042. The width includes the prefix.
    int zeros = width - prefix.size() - digits.size();
    return prefix + (zeros > 0 ? QString(zeros, '0') : QString()) + digits;
}

QString Get_Month_End(const QString &date)
{
    // Reads dd/MM/yyyy by position and ignores the day: 05/04/2023 gives 30/04/2023. A month
    // outside 1 to 12 gives an empty string.
    const int month = date.mid(3, 2).trimmed().toInt();
    const QString year = date.mid(6);
    int day = 0;
    switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12: day = 31; break;
    case 4: case 6: case 9: case 11: day = 30; break;
    case 2: day = year.trimmed().toInt() % 4 == 0 ? 29 : 28; break;
    default: return {};
    }
    return QStringLiteral("%1/%2/%3").arg(day, 2, 10, QChar('0')).arg(month, 2, 10, QChar('0')).arg(year);
}

bool Check_Year_Lock(const QVariant &date)
{
    if (!Year_Locked)
        return true;
    const QDate lockDate = To_Date_Time(Lock_Upto_Date).date();
    // The lock date itself is locked too. Both sides are cut to the day, so a time of day makes no
    // difference.
    if (lockDate >= To_Date_Time(date).date()) {
        Msg_Box(QStringLiteral("Sorry....Data Has Already Locked !!!!"), vbInformation, QStringLiteral("Velmora"));
        return false;
    }
    return true;
}

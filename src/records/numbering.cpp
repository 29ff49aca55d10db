/*
 * Issues document numbers in two ways. Generate_Next_No derives one from the largest number in a
 * table, while bill series count in billsrno. Get_Next_Bill_No proposes a bill number without a
 * lock; at the save Take_Bill_No locks the series and settles the number, and Record_Bill_No_Used
 * must follow in the same transaction, or another save could take the number first.
 * Release_Bill_No steps back after a delete. Format_Bill_No and Bill_No_Number write and read the
 * same text form.
 */
#include "records/numbering.h"

#include "core/session.h"
#include "platform/msgbox.h"

// Both are a side result of Get_Next_Bill_No. A series without a row leaves the values of the
// series asked for before.
qint32 Series_Ac_Code = 0;
qint32 Series_Party_Code = 0;

namespace {

// Carries its text as a QString and lets a number that is too long end in the same message as a
// database error.
class Numbering_Error : public std::runtime_error {
public:
    explicit Numbering_Error(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};

qint32 Number_Or_Zero(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    return qint32(v.toLongLong());
}

} // namespace

QString Generate_Next_No(const QString &table, const QString &numberExpression, const QString &prefix,
                         bool prefixFirst, const QString &condition, int width)
{
    try {
        // One statement reads the largest number, so two workstations asking
        // at once cannot see (or empty) each other's scratch rows.
        const QString tail = QStringLiteral("RIGHT(") + numberExpression + QStringLiteral(",CHAR_LENGTH(")
                             + numberExpression + QStringLiteral(")-") + QString::number(prefix.size())
                             + QStringLiteral(")");
        // With prefix "IN", "IN0042" has 6 characters, so the last 4 are cast to 42 and the next
        // number is 43. The cast makes max compare numbers; as texts "9" would beat "10". Only the
        // length of the prefix counts, so the condition has to pick the rows of the series.
        const QVariant largest = Year_Conn.scalar(QStringLiteral("Select max(CAST(") + tail
                                                  + QStringLiteral(" AS SIGNED)) from ") + table + condition);
        // Over no rows max answers NULL, and numbering starts at 1.
        const qint64 number = (!largest.isValid() || largest.isNull()) ? 1 : largest.toLongLong() + 1;
        const QString digits = QString::number(number);
        QString padded = digits;
        if (width >= 1) {
            // Number 1000 with width 3 is refused rather than written wider than asked.
            if (digits.size() > width)
                throw Numbering_Error(QStringLiteral("Invalid procedure call or argument"));
            padded = QString(width - digits.size(), '0') + digits;
        }
        return prefixFirst ? prefix + padded : padded + prefix;
    } catch (const db::DbError &e) {
        Msg_Box(QStringLiteral("Cannot Generate No (") + e.text() + ')', vbCritical,
                QStringLiteral("Number Generate Error"));
    } catch (const Numbering_Error &e) {
        Msg_Box(QStringLiteral("Cannot Generate No (") + e.text() + ')', vbCritical,
                QStringLiteral("Number Generate Error"));
    }
    return QString();
}

QString Format_Bill_No(const QString &series, qint64 number)
{
    QString digits = QString::number(number);
    while (digits.size() < 3)
        digits.prepend('0');
    return series + digits;
}

qint64 Bill_No_Number(const QString &series, const QString &billNo)
{
    // The server compares series texts without regard to case, and so does this.
    if (!billNo.startsWith(series, Qt::CaseInsensitive))
        return -1;
    const QString tail = billNo.mid(series.size());
    // Eighteen digits always fit a qint64; nineteen may not.
    if (tail.isEmpty() || tail.size() > 18)
        return -1;
    // Checked digit by digit because toLongLong would also take a sign: "A-5" is no bill of series
    // "A".
    for (const QChar c : tail)
        if (c < '0' || c > '9')
            return -1;
    return tail.toLongLong();
}

QString Series_Of_Bill_No(const QString &billNo)
{
    const db::Recordset rs = Year_Conn.execute(QStringLiteral("Select srno from billsrno"));
    QString best;
    for (int i = 0; i < rs.recordCount(); ++i) {
        const QString series = db::Recordset::toText(rs.valueAt(i, 0));
        // With series "A" and "A1", bill "A1005" reads as 1005 in the first and as 5 in the
        // second; the longer "A1" wins.
        if (!series.isEmpty() && series.size() > best.size() && Bill_No_Number(series, billNo) >= 0)
            best = series;
    }
    return best;
}

QString Get_Next_Bill_No(const QString &series)
{
    db::Recordset rs = Year_Conn.execute(QStringLiteral("Select * from billsrno where srno = '")
                                         + Year_Conn.escape(series) + '\'');
    if (rs.isEmpty())
        return QString();
    rs.moveFirst();
    Series_Ac_Code = Number_Or_Zero(rs.value(QStringLiteral("ac_code")));
    Series_Party_Code = Number_Or_Zero(rs.value(QStringLiteral("p_code")));
    // An empty LastNo counts as 0, so the first bill of a series gets 001.
    const QString lastText = rs.text(QStringLiteral("LastNo")).trimmed();
    const qint64 last = lastText.isEmpty() ? 0 : lastText.toLongLong();
    return Format_Bill_No(series, last + 1);
}

QString Take_Bill_No(const QString &series, const QString &proposed, const QString &table, qint32 ownId)
{
    // The lock lasts only as long as the transaction, so one must already be open.
    const db::Recordset row = Year_Conn.execute(QStringLiteral("Select LastNo from billsrno where srno = '")
                                                + Year_Conn.escape(series) + QStringLiteral("' for update"));
    if (row.isEmpty())
        return QString();
    const QString lastText = db::Recordset::toText(row.valueAt(0, 0)).trimmed();
    const qint64 last = lastText.isEmpty() ? 0 : lastText.toLongLong();
    // With LastNo 7, a proposed 10 is tried first, while a proposed 5 or an unreadable one (-1)
    // gives 8. From there the search only goes up: if 10 is taken, 11 follows and not 8.
    qint64 number = qMax(last + 1, Bill_No_Number(series, proposed));
    for (;; ++number) {
        const QString billNo = Format_Bill_No(series, number);
        // A bill whose pieces were confirmed but which was never saved has
        // no bill key yet and holds no number.
        const QVariant taken = Year_Conn.scalar(QStringLiteral("Select count(*) from ") + table
                                                + QStringLiteral(" where BillNo = '") + Year_Conn.escape(billNo)
                                                + QStringLiteral("' and Autotrno <> ") + QString::number(ownId)
                                                + QStringLiteral(" and COALESCE(ACAutotrno,'') <> ''"));
        if (taken.toLongLong() == 0)
            return billNo;
    }
}

void Show_Bill_No_Moved(const QString &shown, const QString &saved)
{
    Msg_Box(QStringLiteral("Bill No. ") + shown + QStringLiteral(" was saved by another user meanwhile.\r\nThis bill is saved as Bill No. ")
                + saved + QStringLiteral("."),
            vbInformation, QStringLiteral("Velmora"));
}

// LastNo 9 stays 9 when bill 8 is saved late. COALESCE is needed because GREATEST answers NULL
// when one argument is NULL. True says that the number was read, not that a row changed.
bool Record_Bill_No_Used(const QString &series, const QString &billNo)
{
    const qint64 number = Bill_No_Number(series, billNo);
    if (number < 0)
        return false;
    // Two bills saved out of order must not hand the higher number out again.
    Year_Conn.exec(QStringLiteral("Update billsrno set LastNo = GREATEST(COALESCE(LastNo,0),") + QString::number(number)
                   + QStringLiteral(") where srno = '") + Year_Conn.escape(series) + '\'');
    return true;
}

bool Release_Bill_No(const QString &series, const QString &billNo)
{
    const qint64 number = Bill_No_Number(series, billNo);
    // Zero is refused too, as stepping back from it would leave LastNo at -1.
    if (number <= 0)
        return false;
    // Test and change are one statement, so no other save can slip between them. With LastNo 12,
    // deleting bill 11 matches no row and the answer is false.
    return Year_Conn.exec(QStringLiteral("Update billsrno set LastNo = LastNo - 1 where srno = '") + Year_Conn.escape(series)
                          + QStringLiteral("' and LastNo = ") + QString::number(number))
        > 0;
}

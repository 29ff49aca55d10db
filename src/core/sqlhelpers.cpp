/*
 * Turns QVariant values into SQL literals, runs small lookups on a connection, and searches
 * recordsets already read. Make_Sql_Value settles nulls first, then goes by the column's type code
 * and last by the value itself; To_Date_Time and Is_True do its conversions and raise "Type
 * mismatch" for text they cannot read. The lookups put the caller's table and column names into
 * the statement and escape the value searched for. The recordset helpers work on the caller's own
 * recordset: Find_In_Recordset and Collect_Field_Values put its position back, while
 * Get_Autotrno_By_Code moves it and may replace it with a fresh read through the shared Year_Conn.
 */
#include "core/sqlhelpers.h"

#include "core/session.h"
#include "platform/msgbox.h"

#include <QRegularExpression>

#include <stdexcept>

// A date mask with nothing typed in it: the slashes alone remain, so a test for empty text would
// miss it.
const QString Empty_Masked_Date = QStringLiteral("  /  /    ");

namespace {

bool Is_Null(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

QString Value_Text(const QVariant &v)
{
    return db::Recordset::toText(v);
}

// Takes a bool as it is, then the words true and false in any case, then a number, where all but 0
// is true ("-1" and "2" alike). Empty text is neither word nor number and raises "Type mismatch".
bool Is_True(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    QString t = v.toString().trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    double d = t.toDouble(&ok);
    if (!ok)
        throw std::runtime_error("Type mismatch");
    return d != 0;
}

bool Is_Number_Text(const QString &t)
{
    // Decimal digits only, so "nan", "inf" and "0x10" are not numbers here and Make_Sql_Value
    // quotes them.
    static const QRegularExpression re(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?\\s*$"));
    return re.match(t).hasMatch();
}

} // namespace

QDateTime To_Date_Time(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0));
    // Day first: "5/3/2024" is 5 March. The first group takes two digits at most, so a text that
    // begins with a four-digit year fails here and is left to the year-first pattern.
    static const QRegularExpression dmy(QStringLiteral(
        "^\\s*(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{2,4})(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*([AaPp][Mm])?)?\\s*$"));
    static const QRegularExpression ymd(QStringLiteral(
        "^\\s*(\\d{4})[/-](\\d{1,2})[/-](\\d{1,2})(?:[ T](\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*([AaPp][Mm])?)?\\s*$"));
    const QString text = value.toString();
    int y = 0, m = 0, d = 0;
    QRegularExpressionMatch match = dmy.match(text);
    if (match.hasMatch()) {
        d = match.captured(1).toInt();
        m = match.captured(2).toInt();
        y = match.captured(3).toInt();
        // Two-digit years turn at 30: "29" becomes 2029 and "30" becomes 1930.
        if (match.captured(3).size() == 2)
            y += y < 30 ? 2000 : 1900;
    } else {
        match = ymd.match(text);
        if (!match.hasMatch())
            throw std::runtime_error("Type mismatch");
        y = match.captured(1).toInt();
        m = match.captured(2).toInt();
        d = match.captured(3).toInt();
    }
    // The patterns check only the count of digits; QDate refuses what no calendar has, such as
    // 31/02/2024.
    QDate date(y, m, d);
    if (!date.isValid())
        throw std::runtime_error("Type mismatch");
    // Groups that matched nothing convert to 0, so a date without a time comes out as midnight.
    int hh = match.captured(4).toInt(), mm = match.captured(5).toInt(), ss = match.captured(6).toInt();
    QString ampm = match.captured(7).toUpper();
    // 2 PM becomes 14 while 12 PM stays 12; below, 12 AM becomes 0.
    if (ampm == QLatin1String("PM") && hh < 12)
        hh += 12;
    if (ampm == QLatin1String("AM") && hh == 12)
        hh = 0;
    QTime time(hh, mm, ss);
    if (!time.isValid())
        throw std::runtime_error("Type mismatch");
    return QDateTime(date, time);
}

QString Replace_Apostrophe(const QString &text)
{
    QString out = text;
    return out.replace('\'', '"');
}

QString Quoted_Name(const QString &name)
{
    // A backtick inside the name is doubled, or it would end the quoted name early.
    QString n = name;
    return QLatin1Char('`') + n.replace(QLatin1Char('`'), QStringLiteral("``")) + QLatin1Char('`');
}

QString Make_Sql_Value(const QVariant &value, const QString &typeCode)
{
    if (Is_Null(value))
        return QStringLiteral(" Null ");
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        db::Sql_Number(value.toDouble()); // refuses NaN and infinity whatever the column
    QString text = Value_Text(value);
    if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
        return QStringLiteral(" Null ");
    // Tested before the type code is looked at, so an untouched mask is stored as Null in a text
    // column too.
    if (text == Empty_Masked_Date)
        return QStringLiteral("Null");
    // A type code that is no number becomes 0, matches none of the cases below and leaves the
    // choice to the value's own type.
    const int code = typeCode.trimmed().toInt();
    // O'Brien is written as 'O"Brien'.
    if (code == 202 || code == 200 || code == 201 || code == 129 || code == 203) {
        // Apostrophes become double quotes as they always have; the connector
        // then escapes what is left (backslashes, control characters).
        // A double quote needs no escape inside the apostrophes, so it stays as the system writes it.
        return '\'' + db::Escape_Text(Replace_Apostrophe(text)).replace(QStringLiteral("\\\""), QStringLiteral("\"")) + '\'';
    }
    if (code == 7 || code == 135) {
        QDateTime t = To_Date_Time(value);
        QString out = QStringLiteral("'%1-%2-%3").arg(t.date().year()).arg(t.date().month()).arg(t.date().day());
        // An M in the text is read as the sign of AM or PM: "05/03/2024 2:30 PM" gives '2024-3-5
        // 14:30:00'.
        bool withTime = text.toUpper().contains('M');
        if (value.typeId() == QMetaType::QDateTime && t.time() != QTime(0, 0))
            withTime = true; // shown with its AM/PM time
        if (withTime)
            out += ' ' + t.time().toString(QStringLiteral("HH:mm:ss"));
        return out + '\'';
    }
    if (code == 11)
        return Is_True(value) ? QStringLiteral("1") : QStringLiteral("0");
    switch (value.typeId()) {
    case QMetaType::Double: case QMetaType::Float:
        return db::Sql_Number(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        break;
    }
    // A number goes in as it is; any other text is quoted so that it can
    // never become part of the statement.
    if (Is_Number_Text(text))
        return text.trimmed();
    return '\'' + db::Escape_Text(text) + '\'';
}

// Finds ledgers whose code or name equals the typed text. The comparison in Order By is 1 for a
// code match and 0 otherwise, so code matches come before name matches, and the lowest autotrno
// leads among equals. The condition is joined with And as it stands, so one that contains Or needs
// its own parentheses.
db::Recordset Ledger_By_Code_Or_Name(db::Connection &conn, const QString &typed, const QString &condition)
{
    const QString text = conn.escape(typed);
    return conn.execute(QStringLiteral("Select autotrno,AC_CODE,AC_NAME From Master Where ")
                        + (condition.isEmpty() ? QString() : condition + QStringLiteral(" And "))
                        + QStringLiteral("(AC_CODE='%1' Or AC_NAME='%1') Order By (AC_CODE='%1') Desc, autotrno").arg(text));
}

QString Get_Field_Value(const QString &table, db::Connection &conn, const QString &keyColumn,
                        const QString &keyValue, const QString &resultColumn)
{
    // With any part missing the answer is empty text and no statement is run.
    if (table.isEmpty() || keyColumn.isEmpty() || keyValue.isEmpty() || resultColumn.isEmpty())
        return {};
    db::Recordset rs = conn.execute(QStringLiteral("Select ") + resultColumn + QStringLiteral(" from ") + table
                                    + QStringLiteral(" WHERE ") + keyColumn + QStringLiteral(" = '")
                                    + conn.escape(keyValue) + '\'');
    if (rs.isEmpty())
        return {};
    return db::Recordset::toText(rs.value(0));
}

bool Is_Table_Empty(db::Connection &conn, const QString &table, const QString &column)
{
    // max() over no rows gives Null, but so does a column holding only Nulls: pass a column that
    // is filled in every row, such as the key.
    QVariant v = conn.scalar(QStringLiteral("select max(") + column + QStringLiteral(") from ") + table);
    return Is_Null(v);
}

bool Chk_Duplicate_Code(db::Connection &conn, const QString &table, const QString &codeColumn,
                        const QString &code, const QString &nameColumn, const QString &mode,
                        qint64 id, const QString &idColumn)
{
    QString sql = QStringLiteral("select ") + nameColumn + QStringLiteral(" from ") + table + QStringLiteral(" Where ")
        + codeColumn + QStringLiteral(" = '") + conn.escape(code) + '\'';
    // A record being edited would find its own code, so its id is left out of the search; when
    // adding, id is ignored.
    if (mode.compare(QLatin1String("ADD"), Qt::CaseInsensitive) != 0)
        sql += QStringLiteral(" And ") + idColumn + QStringLiteral(" <> ") + QString::number(id);
    db::Recordset rs = conn.execute(sql);
    if (rs.recordCount() == 0)
        return false;
    if (rs.recordCount() == 1)
        Msg_Box(QStringLiteral("Code Already Given To Another Records ") + '\n' + code + QStringLiteral(" - ")
                    + db::Recordset::toText(rs.value(0)),
                vbCritical, QStringLiteral("Dublicate Code"));
    return true;
}

bool Chk_Duplicate_Name(db::Recordset &, const QString &, const QString &, const QString &)
{
    // Duplicate names are refused by each master's own query.
    return false;
}

bool Find_In_Recordset(const QString &column, db::Recordset &rs, const QString &kind, const QString &value)
{
    QString criterion;
    // Kind "S" quotes the value as text and doubles its apostrophes; for other kinds it goes in
    // bare, so it must already be a valid literal.
    if (kind.trimmed() == QLatin1String("S"))
        criterion = column.trimmed() + QStringLiteral(" = '") + QString(value).replace('\'', QStringLiteral("''")) + '\'';
    else
        criterion = column.trimmed() + QStringLiteral(" = ") + value;
    // The caller's current record is noted and put back even after a match: the answer says only
    // whether one exists.
    const int noted = rs.position();
    if (rs.recordCount() < 1)
        return false;
    rs.moveFirst();
    bool found = rs.find(criterion);
    rs.setPosition(noted);
    return found;
}

QVector<QVariant> Collect_Field_Values(db::Recordset &rs, const QString &column)
{
    QVector<QVariant> out;
    if (rs.recordCount() == 0)
        return out;
    // Reading the column walks the whole recordset, so the caller's place is restored afterwards.
    // Values keep the record order, duplicates included.
    const int noted = rs.position();
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        out.push_back(rs.value(column));
    rs.setPosition(noted);
    return out;
}

bool Is_Recordset_Empty(const db::Recordset &rs)
{
    return rs.recordCount() < 1;
}

// Answers the autotrno of the first record with this code, or empty text, and leaves rs on the
// record found.
QString Get_Autotrno_By_Code(db::Recordset &rs, const QString &code)
{
    try {
        if (rs.recordCount() < 1)
            return {};
        rs.moveFirst();
        if (rs.find(QStringLiteral("ac_code = '") + QString(code).replace('\'', QStringLiteral("''")) + '\''))
            return db::Recordset::toText(rs.value(QStringLiteral("autotrno")));
    } catch (const db::DbError &e) {
        // Only an update conflict is worth a new read; other database errors answer as if the code
        // were not found.
        if (e.kind() != db::ErrorKind::UpdateConflict)
            return {};
        // Since rs is a reference, the caller's recordset itself becomes this fresh read of MASTER
        // before the search is repeated. An error raised by the read goes on to the caller.
        rs = Year_Conn.execute(QStringLiteral("Select * from MASTER"));
        return Get_Autotrno_By_Code(rs, code);
    }
    return {};
}

// Wider than Is_Null: text made only of blanks counts too. An empty date mask does not, because of
// its slashes.
bool Is_Blank(const QVariant &v)
{
    return !v.isValid() || v.isNull() || db::Recordset::toText(v).trimmed().isEmpty();
}

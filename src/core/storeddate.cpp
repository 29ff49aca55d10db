/*
 * Decides whether a document may be stored with a given date and words the refusal when it may
 * not. Stored_Date_Refusal does the judging, in the order blank, unreadable, outside the year, and
 * answers with text; Refuse_Stored_Date turns that text into an exception for use inside a store.
 * The year's limits come from the shared Year_Start_Date and Year_End_Date, read afresh at each
 * call.
 */
#include "core/storeddate.h"

#include "core/session.h"
#include "platform/datechecker.h"

namespace {

const QString Line_Break = QStringLiteral("\r\n");

// True for an empty text and for a mask such as "__/__/____"; one digit, as in "1_/__/____", makes
// it a keyed date that must then parse.
bool Is_Blank(const QString &text)
{
    for (const QChar c : text)
        if (c != QLatin1Char('_') && c != QLatin1Char('/') && !c.isSpace())
            return false;
    return true;
}

QString Shown(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

QString Blank_Date_Words()
{
    return QStringLiteral("Insert The Date !!! ") + Line_Break + QStringLiteral(" Blank Date Not Allow ! ! !");
}

QString Date_In_Year_Words(const QString &from, const QString &to)
{
    return QStringLiteral("Please Enter Date In Between") + Line_Break + from + QStringLiteral(" and ") + to + QStringLiteral(". . .");
}

QString Voucher_Date_In_Year_Words(const QString &from, const QString &to)
{
    return QStringLiteral("Date Should Be Within The Financial Year ") + from + QStringLiteral(" To ") + to;
}

// Code 0, as no server error lies behind it; its own type lets a save's catch tell it from other
// errors and return the clerk to the date box.
Date_Refused::Date_Refused(const QString &text) : db::DbError(db::ErrorKind::Refused, 0, text) {}

QString Stored_Date_Refusal(const QString &text, const Stored_Date_Rule &rule)
{
    const QString keyed = text.trimmed();
    if (Is_Blank(keyed)) {
        if (rule.blankAllowed)
            return QString();
        return rule.name + Line_Break
            + (rule.voucherWords ? QStringLiteral("Invalid Date") : Blank_Date_Words());
    }
    const QDate date = Date_Check::Parse(keyed);
    if (!date.isValid())
        return rule.name + QLatin1Char(' ') + keyed + Line_Break
            + (rule.voucherWords ? QStringLiteral("Invalid Date")
                                 : QStringLiteral("Date you have enterd is not valid") + Line_Break
                       + QStringLiteral("Please Insert The Valid Date . . ."));
    // Tested after the parse: a rule for any year still refuses a date that cannot be read.
    if (rule.anyYear)
        return QString();
    const QDate first = Date_Check::Parse(Year_Start_Date);
    const QDate last = Date_Check::Parse(Year_End_Date);
    // Without an open year nothing lies inside it.
    if (first.isValid() && last.isValid() && date >= first && date <= last)
        return QString();
    // A limit that does not parse is shown as its raw text. With a year of 01/04/2024 to
    // 31/03/2025, both end days pass, and a Bill Date of 01/04/2025 is refused with that range in
    // the message.
    const QString from = first.isValid() ? Shown(first) : Year_Start_Date;
    const QString to = last.isValid() ? Shown(last) : Year_End_Date;
    return rule.name + QLatin1Char(' ') + Shown(date) + Line_Break
        + (rule.voucherWords ? Voucher_Date_In_Year_Words(from, to) : Date_In_Year_Words(from, to));
}

void Refuse_Stored_Date(const QString &text, const Stored_Date_Rule &rule)
{
    const QString refusal = Stored_Date_Refusal(text, rule);
    if (!refusal.isEmpty())
        throw Date_Refused(refusal);
}

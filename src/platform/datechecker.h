#pragma once
// Answers whether a date text (day/month/year) names a real calendar date,
// and reads a date keyed as a whole, digit by digit.

#include <QDate>
#include <QString>

class Date_Check {
public:
    // "dd/mm/yyyy", also with "-" or "." and one-digit day or month; a
    // four-digit year from 1753 to 9999 (the range the server keeps).
    bool IsDate(const QString &text) const;
    static QDate Parse(const QString &text);
};

// A date keyed as one whole: the day's two digits, the month's two, the
// year's four, with or without the separators between them. A separator
// after a one-digit day or month closes that part ("5/4/2026" is
// 05/04/2026). Nothing is checked until the eighth digit, so a day is
// never cut to the length of a month that is still to be typed.
// The characters that part a day, a month and a year as typed: "/", "-", ".".
bool Is_Date_Separator(QChar c);

class Keyed_Date {
public:
    // Takes one typed character; false when it is neither a digit nor a
    // separator ("/", "-", "."), or the date is whole already.
    bool type(QChar c);
    // Takes back the last digit; false when nothing is typed.
    bool backspace();
    void clear();
    bool isEmpty() const;
    // All eight digits typed.
    bool isWhole() const;
    // What the box shows: the digits typed, "_" for each one still to come
    // ("31/0_/____").
    QString shown() const;
    // The shown text's place after the last digit typed.
    int cursor() const;
    // The date when whole and real; invalid otherwise.
    QDate date() const;
    // Why the whole date typed is no date, naming it ("31/04/2026 does not
    // exist: April 2026 has 30 days."); "" when it is one or is not whole.
    QString refusal() const;

private:
    QString m_parts[3]; // day, month, year digits
    int m_part = 0;     // the part the next digit goes into
};

// Why day/month/year names no calendar date, naming it as dd/mm/yyyy ("31/04/2026
// does not exist: April 2026 has 30 days."); "" for a real date. `daysInMonth`
// overrides the calendar's count where a caller keeps its own rule (0: the
// calendar's).
QString Date_Refusal(int day, int month, int year, int daysInMonth = 0);

// The same for a date text as typed ("31/04/2026", also with "-" or "." and
// a one-digit day or month); "" when it is a real date or not a whole one.
QString Date_Text_Refusal(const QString &text);

// A window's own word for a date text it cannot take, followed on a line of
// its own by the date's name when it is whole but does not exist.
QString With_Date_Refusal(const QString &said, const QString &text);

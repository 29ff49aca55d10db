#pragma once
// Answers whether a date text (day/month/year) names a real calendar date.

#include <QDate>
#include <QString>

class Date_Check {
public:
    // "dd/mm/yyyy", also with "-" or "." and one-digit day or month; a
    // four-digit year from 1753 to 9999 (the range the server keeps).
    bool IsDate(const QString &text) const;
    static QDate Parse(const QString &text);
};

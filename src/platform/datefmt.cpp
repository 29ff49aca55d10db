#include "platform/datefmt.h"

#include <QLocale>

static QString &Current_Format()
{
    // Until start-up sets its own, the program follows the desktop's format.
    static QString f = QLocale::system().dateFormat(QLocale::ShortFormat);
    return f;
}

QString App_Short_Date_Format()
{
    return Current_Format();
}

bool Set_App_Short_Date_Format(const QString &format)
{
    if (format.trimmed().isEmpty())
        return false;
    Current_Format() = format;
    return true;
}

QString Format_Short_Date(const QDate &date)
{
    return date.toString(Current_Format());
}

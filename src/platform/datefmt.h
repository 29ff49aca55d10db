#pragma once
// The application's own short date format. The desktop's format is never
// changed; the program formats its dates through this one.

#include <QDate>
#include <QString>

// The format in force now ("dd/MM/yyyy" once start-up has set it).
QString App_Short_Date_Format();
// Replaces the format; answers false when the text is no usable format.
bool Set_App_Short_Date_Format(const QString &format);
// A date in the format in force.
QString Format_Short_Date(const QDate &date);

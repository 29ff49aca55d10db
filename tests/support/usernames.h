#pragma once
// User names a firm may give its clerks that once broke what was built from
// them: a "%1" filled by a later value, a "%2" filled in someone else's
// text, quotes and a backslash in a statement, markup in a label, a name of
// another alphabet. Each is kept, used and shown as written.

#include <QString>
#include <QStringList>

namespace test {

inline QStringList Unusual_User_Names()
{
    return {QStringLiteral("Sales%1"),
            QStringLiteral("Sales%2"),
            QStringLiteral("%%"),
            QStringLiteral("a%%b"),
            QStringLiteral("O'Brien"),
            QStringLiteral("\"Chief\" Clerk"),
            QStringLiteral("back\\slash\\"),
            QStringLiteral("<b>x</b>"),
            QString::fromUtf8("सुनीता शर्मा")};
}

} // namespace test

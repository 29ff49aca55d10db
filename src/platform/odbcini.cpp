/*
 * Stores a user's ODBC data source through one ini write per value.
 */
#include "platform/odbcini.h"

#include "platform/ini.h"

#include <QDir>

QString Odbc_Ini_Path()
{
    QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty())
        home = QDir::homePath();
    return home + QStringLiteral("/.odbc.ini");
}

void Write_Odbc_Data_Source(const QString &name, const QString &driverDescription,
                            const QVector<QPair<QString, QString>> &values)
{
    const QString file = Odbc_Ini_Path();
    for (const auto &v : values)
        Write_Ini(file, name, v.first, v.second);
    // The listing line goes in last, after the writes to the section it names.
    Write_Ini(file, QStringLiteral("ODBC Data Sources"), name, driverDescription);
}

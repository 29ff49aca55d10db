#pragma once
// ODBC data sources of the user, kept in ~/.odbc.ini (unixODBC's user file).

#include <QPair>
#include <QString>
#include <QVector>

// The user's data-source file: $HOME/.odbc.ini.
QString Odbc_Ini_Path();

// Writes (or overwrites) one data source: its section with the values in the
// order given, and its line in "[ODBC Data Sources]". The file is kept 0600
// since it holds a password. Failures are not reported.
void Write_Odbc_Data_Source(const QString &name, const QString &driverDescription,
                            const QVector<QPair<QString, QString>> &values);

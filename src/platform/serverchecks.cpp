/*
 * Turns two settings of a database server into a refusal text for the user, where an empty string
 * means that nothing stands in the way. The overloads that take plain values make the judgement
 * and the wording; those that take a connection just query the settings and hand them over.
 */
#include "platform/serverchecks.h"

#include <QStringList>

namespace db {

QString Table_Name_Case_Refusal(int lowerCaseTableNames)
{
    // Both 0 and 2 are refused, and so is a reading that is no number, since toInt gives 0 for it.
    if (lowerCaseTableNames == 1)
        return QString();
    return QStringLiteral("The database server keeps the case of table names (lower_case_table_names=%1), and the "
                          "program names its tables in mixed case. Set lower_case_table_names=1 in the server's "
                          "settings and start the server again.")
        .arg(lowerCaseTableNames);
}

QString Server_Settings_Refusal(int lowerCaseTableNames, const QString &sqlMode)
{
    QStringList problems;
    const QString tableCase = Table_Name_Case_Refusal(lowerCaseTableNames);
    if (!tableCase.isEmpty())
        problems << tableCase;
    static const char *const unfit[] = {"STRICT_TRANS_TABLES", "STRICT_ALL_TABLES", "NO_ZERO_DATE",
                                        "NO_ZERO_IN_DATE",     "ONLY_FULL_GROUP_BY", "ANSI_QUOTES", "ANSI"};
    QStringList found;
    // Whole names are compared in upper case, so ANSI does not match inside ANSI_QUOTES. A mode of
    // "ansi_quotes,no_zero_date" is reported as NO_ZERO_DATE, ANSI_QUOTES, in the order of the
    // list above.
    const QStringList modes = sqlMode.toUpper().split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const char *mode : unfit)
        if (modes.contains(QLatin1String(mode)))
            found << QLatin1String(mode);
    if (!found.isEmpty())
        problems << QStringLiteral("The database server's sql_mode holds %1 (sql_mode=%2): its sessions refuse the "
                                   "zero dates and the quoting that the books and their backups hold. Set "
                                   "sql_mode=NO_ENGINE_SUBSTITUTION in the server's settings and start the server "
                                   "again.")
                        .arg(found.join(QStringLiteral(", ")), sqlMode);
    return problems.join(QLatin1Char(' '));
}

QString Table_Name_Case_Refusal(Connection &conn)
{
    return Table_Name_Case_Refusal(conn.scalar(QStringLiteral("SELECT @@GLOBAL.lower_case_table_names")).toInt());
}

QString Server_Settings_Refusal(Connection &conn)
{
    Recordset rs = conn.execute(QStringLiteral("SELECT @@GLOBAL.lower_case_table_names, @@GLOBAL.sql_mode"));
    return Server_Settings_Refusal(rs.value(0).toInt(), Recordset::toText(rs.value(1)));
}

} // namespace db

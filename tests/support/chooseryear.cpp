#include "support/chooseryear.h"

#include "company/years.h"
#include "core/session.h"
#include "support/testdb.h"

#include <stdexcept>

namespace test {

QString Open_Chooser_Year(qint64 company, int year)
{
    Use_Test_Databases();
    const QString name = Year_Db_Name_For(company, year);
    Year_Conn.close();
    Server_Conn.exec(QStringLiteral("DROP DATABASE IF EXISTS `") + name + '`');
    Common_Conn.exec(QStringLiteral("DELETE FROM myyear WHERE cauto = %1 AND myear = %2").arg(company).arg(year));
    Common_Conn.exec(QStringLiteral("DELETE FROM yearlock WHERE comp_code = %1 AND myear = %2").arg(company).arg(year));
    Box_Answers boxes;
    qint32 row = 0;
    if (!Add_Company_Year(company, year, false, &row))
        throw std::runtime_error(("the year could not be made: " + boxes.lastPrompt()).toStdString());
    Year_Conn.open(Server_Params(name));
    Year_Db_Name = name;
    return name;
}

} // namespace test

/*
 * Puts a company-year in place through the program's own functions and leaves it open for a test.
 * Open_Chooser_Year makes the year afresh on the test databases, while the two start-up functions
 * begin from a settings folder, and the one that makes a company ends by calling the one that
 * opens a year. They work on the program's globals (Year_Conn, Common_Conn, the user, the folder).
 */
#include "support/chooseryear.h"

#include "company/companies.h"
#include "company/years.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/startup.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace test {

QString Open_Chooser_Year(qint64 company, int year)
{
    Use_Test_Databases();
    const QString name = Year_Db_Name_For(company, year);
    // Closed first, since it may be on the very database dropped next.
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

void Start_Up_And_Open_Year(const QString &folder, qint64 company, int year)
{
    Program_Folder = folder;
    Box_Answers boxes;
    if (!Start_Up())
        throw std::runtime_error(("start-up failed: " + boxes.lastPrompt()).toStdString());
    // Set after start-up and before the year is opened, in place of a login.
    User_Id = 1;
    User_Name = QStringLiteral("Admin");
    Is_Admin = true;
    const qint32 row = Common_Conn.scalar(QStringLiteral("SELECT autotrno FROM myyear WHERE cauto = %1 AND myear = %2")
                                              .arg(company)
                                              .arg(year))
                           .toInt();
    // Row 0 means no listed year, and Open_Year is then not tried.
    if (row == 0 || !Open_Year(company, row))
        throw std::runtime_error(("the year could not be opened: " + boxes.lastPrompt()).toStdString());
}

void Start_Up_And_Make_Year(const QString &folder, const Company_Values &firm, qint64 company, int year)
{
    Program_Folder = folder;
    {
        // The inner block ends this object before the opening below makes its own.
        Box_Answers boxes;
        ASSERT_TRUE(Start_Up()) << boxes.lastPrompt().toStdString();
        ASSERT_EQ(Insert_Company(firm), company);
        qint32 row = 0;
        ASSERT_TRUE(Add_Company_Year(company, year, false, &row)) << boxes.lastPrompt().toStdString();
    }
    Start_Up_And_Open_Year(folder, company, year);
}

} // namespace test

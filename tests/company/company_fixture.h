/*
 * Puts the common database, the session globals and the settings file into one known state before
 * each company test. SetUp empties the company, year and lock tables, drops leftover year
 * databases and resets the session; TearDown resets the session alone, so rows and databases stay
 * until the next SetUp. The static helpers write rows by plain SQL and read counts and table names
 * back.
 */
#pragma once
// A clean common database (no company, year or lock) for each test, an
// administrator logged in, no year open and a settings file of its own.

#include "support/testdb.h"

#include "company/CompanySet.h"
#include "company/years.h"
#include "core/session.h"
#include "core/settings.h"
#include "viewer/request.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace companytest {

inline void Drop_Year_Databases()
{
    db::Recordset rs = Server_Conn.execute("SHOW DATABASES");
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        // Only a name starting with D, not with DYEAR, and ending in the tests' suffix is dropped;
        // a database without that suffix stays.
        const QString name = rs.text("Database");
        if (name.startsWith(QLatin1Char('D'), Qt::CaseInsensitive) && !name.startsWith("DYEAR", Qt::CaseInsensitive) && name.endsWith(test::Suffix()))
            Server_Conn.exec("DROP DATABASE `" + name + '`');
    }
}

inline void Reset_Session()
{
    Year_Conn.close();
    Company_No = 0;
    Company_Name.clear();
    Year_Db_Name.clear();
    Year_Start_Date.clear();
    Year_End_Date.clear();
    Year_Locked = false;
    Lock_Upto_Date.clear();
    Kapat_Style.clear();
    Tds_Style.clear();
}

class Company_Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::Use_Test_Databases();
        Common_Conn.exec("DELETE FROM mycomp");
        Common_Conn.exec("DELETE FROM myyear");
        Common_Conn.exec("DELETE FROM yearlock");
        Drop_Year_Databases();
        Reset_Session();
        Is_Admin = true;
        User_Id = 1;
        Start_Id = 1;
        Call_Code = 13;
        Ini_File = QDir(test::Temp_Folder()).filePath("VELMORA.ini");
        QFile::remove(Ini_File);
        // This flag is static and outlives each chooser, so without the reset an earlier test
        // would decide whether the next one opens a year by itself.
        CompanySet::Auto_Open_Done = false;
        Set_Year_Opened_Handler(nullptr);
    }
    void TearDown() override { Reset_Session(); }

    // A company row as the master's insert leaves it, with a few columns set.
    static void Add_Company(int number, const QString &name)
    {
        // Some values carry outer blanks and two are NULL, so a test can tell a column shown
        // trimmed from one shown as stored.
        Common_Conn.exec(QString("INSERT INTO mycomp (AutoTrNo, Ac_Name, Ac_Add1, Ac_Add2, Ac_Add3, Ac_Add4, "
                                 "Ac_Phone1, Ac_Phone2, KapatStyle, TdsStyle, Ac_Type, GSTNo, TCNo1, Editing) "
                                 "VALUES (%1, '%2', ' Main Road ', 'Near Gate', NULL, 'Surat', ' 2612 ', NULL, "
                                 "'M', 'Y', 'Trust', ' 24ABCDE1234F1Z5', ' Goods once sold ', 0)")
                             .arg(number)
                             .arg(name));
    }
    static int Add_Year_Row(int company, int year)
    {
        Common_Conn.exec(QString("INSERT INTO myyear (cauto, myear) VALUES (%1, %2)").arg(company).arg(year));
        return int(Common_Conn.lastInsertId());
    }
    static int Count(db::Connection &conn, const QString &sql) { return conn.scalar(sql).toInt(); }
    static QStringList Tables(const QString &database)
    {
        // A connection of its own leaves Year_Conn as the test set it.
        db::Connection c;
        c.open(test::Server_Params(database));
        QStringList names;
        db::Recordset rs = c.execute("SHOW TABLES");
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            names << db::Recordset::toText(rs.value(0)).toLower();
        names.sort();
        return names;
    }
};

} // namespace companytest

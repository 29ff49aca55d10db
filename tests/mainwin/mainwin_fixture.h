#pragma once
// A company-year database of this test program's own with Year_Conn open on
// it, and a logged-in ordinary user whose rights the tests set.

#include "core/rightsgate.h"
#include "core/session.h"
#include "schema/create.h"
#include "schema/seed.h"
#include "support/testdb.h"

namespace mainwintest {

inline QString Open_Year_Db(const QString &stem)
{
    test::Use_Test_Databases();
    const QString name = stem + test::Suffix();
    Server_Conn.exec(QStringLiteral("DROP DATABASE IF EXISTS `") + name + '`');
    Server_Conn.exec(QStringLiteral("CREATE DATABASE `") + name + '`');
    Year_Conn.open(test::Server_Params(name));
    schema::Create_Tables(Year_Conn, schema::Kind::Year);
    schema::Seed_Year(Year_Conn);
    Year_Db_Name = name;
    return name;
}

// An ordinary user (id 77) with the given rights flags.
inline void Log_In_User(const QString &name, const QVector<QPair<QString, int>> &rights)
{
    User_Id = 77;
    User_Name = name;
    Is_Admin = false;
    Common_Conn.exec(QStringLiteral("DELETE FROM ParaRights WHERE UserId = 77"));
    for (const auto &r : rights)
        Common_Conn.exec(QStringLiteral("INSERT INTO ParaRights (UserId, ProcNo, ProcFlg) VALUES (77, '%1', %2)")
                             .arg(r.first)
                             .arg(r.second));
    Open_User_Rights();
}

} // namespace mainwintest

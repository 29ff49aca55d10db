#pragma once
// A company-year database of this test program's own, made from the table
// declarations and seeded with the job-lock rows, with Year_Conn open on it.

#include "core/session.h"
#include "schema/create.h"
#include "schema/seed.h"
#include "support/testdb.h"

namespace logintest {

inline QString Open_Year_Db(const QString &stem)
{
    test::Use_Test_Databases();
    const QString name = stem + test::Suffix();
    Server_Conn.exec(QStringLiteral("DROP DATABASE IF EXISTS `") + name + '`');
    Server_Conn.exec(QStringLiteral("CREATE DATABASE `") + name + '`');
    Year_Conn.open(test::Server_Params(name));
    schema::Create_Tables(Year_Conn, schema::Kind::Year);
    schema::Seed_Year(Year_Conn);
    return name;
}

} // namespace logintest

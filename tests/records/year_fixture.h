#pragma once
// A fixture on this test program's own company-year database, with the
// tables a test names emptied before it runs.

#include "core/session.h"
#include "schema/create.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <QStringList>

class Year_Fixture : public ::testing::Test {
protected:
    void Use_Year(const QStringList &emptied)
    {
        test::Use_Test_Databases();
        if (!Year_Conn.isOpen())
            Year_Conn.open(test::Server_Params(schema::Template_Db_Name_For(test::Suffix())));
        for (const QString &table : emptied)
            Year_Conn.exec("DELETE FROM " + table);
    }

    static double Number(const QString &sql) { return Year_Conn.scalar(sql).toDouble(); }
};

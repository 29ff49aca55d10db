#pragma once
// The masters' tests: this program's own common and year databases, an
// administrator logged in, and every message box answered.

#include "core/session.h"
#include "schema/create.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>

class Masters_Fixture : public ::testing::Test {
protected:
    void Use(const QStringList &yearTables, const QStringList &commonTables = {})
    {
        test::Use_Test_Databases();
        if (!Year_Conn.isOpen())
            Year_Conn.open(test::Server_Params(schema::Template_Db_Name_For(test::Suffix())));
        for (const QString &t : yearTables)
            Year_Conn.exec("DELETE FROM " + t);
        for (const QString &t : commonTables)
            Common_Conn.exec("DELETE FROM " + t);
        Is_Admin = true;
        User_Id = 7;
    }

    // A second workstation on the same year database.
    std::unique_ptr<db::Connection> Other_Workstation()
    {
        auto other = std::make_unique<db::Connection>();
        other->open(test::Server_Params(Year_Conn.databaseName()));
        return other;
    }

    static double Year_Number(const QString &sql) { return Year_Conn.scalar(sql).toDouble(); }

    test::Box_Answers boxes;
};

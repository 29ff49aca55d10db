#pragma once
// The voucher tests: one company-year database of this program's own, its
// voucher tables emptied before each test, a handful of ledgers with known
// balances, an administrator logged in and every message box answered.

#include "core/session.h"
#include "core/settings.h"
#include "support/testdb.h"
#include "vouchers/lines.h"
#include "vouchers/types.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>
#include <ostream>
#include <utility>
#include <vector>

// Texts in failure messages as text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

class Vouchers_Fixture : public ::testing::Test {
protected:
    // Ledger ids of the fixture.
    enum : int { Bank = 1, Party1 = 2, Party2 = 3, Cash = 4, Journal = 5, Sales = 6 };

    void SetUp() override
    {
        static QString database;
        if (database.isEmpty())
            database = test::Open_Year_Database(QStringLiteral("DVCH"));
        else if (!Year_Conn.isOpen() || Year_Conn.databaseName() != database)
            Year_Conn.open(test::Server_Params(database));
        Year_Db_Name = database;
        Fresh_Books();
    }

    // The year of Year_Conn emptied and given the fixture's ledgers, an
    // administrator logged in.
    static void Fresh_Books()
    {
        // Ids start again in every test; so do the placeholders' locks.
        Year_Conn.execute(QStringLiteral("SELECT RELEASE_ALL_LOCKS()"));
        for (const char *table : {"Master", "mast_tra", "mast_trm", "NoMast", "documast", "a_mast", "b_mast", "edit_holds"})
            Year_Conn.exec(QStringLiteral("TRUNCATE TABLE ") + QString::fromLatin1(table));
        Log_In();
        Ledger(Bank, "HDFC", "HDFC Bank", "B", 5000);
        Ledger(Party1, "P1", "Party One", "R", 0);
        Ledger(Party2, "P2", "Party Two", "R", 0);
        Ledger(Cash, "CASH", "Cash In Hand", "C", 0);
        Ledger(Journal, "JV A/C", "Journal", "O", 0);
        Ledger(Sales, "SALES", "Sales Account", "O", 0);
    }

    // An administrator logged in, on the fixture's company-year.
    static void Log_In()
    {
        Is_Admin = true;
        User_Id = 7;
        User_Name = QStringLiteral("ADMIN");
        Start_Id = 500;
        Year_Code = QStringLiteral("19");
        Year_Start_Date = QStringLiteral("01/04/2019");
        Year_End_Date = QStringLiteral("31/03/2020");
        Year_Locked = false;
        Lock_Upto_Date.clear();
        Entry_Mode.clear();
        Company_Name = QStringLiteral("Acme Timber");
        Company_Address = QStringLiteral("Mill Road");
        Company_Phone = QStringLiteral("0261 555");
        Branch_Str = QStringLiteral("A");
    }

    static void Ledger(int id, const char *code, const char *name, const char *kind, double balance)
    {
        Year_Conn.exec(QStringLiteral("INSERT INTO Master (Autotrno, AC_Code, AC_NAME, FLGTYPE, OP_BAL, CL_BAL, Hide_Change) "
                                      "VALUES (%1, '%2', '%3', '%4', %5, %5, 0)")
                           .arg(id)
                           .arg(QString::fromLatin1(code), QString::fromLatin1(name), QString::fromLatin1(kind))
                           .arg(balance));
    }

    static double Balance(int id)
    {
        return Year_Conn.scalar(QStringLiteral("SELECT CL_BAL FROM Master WHERE Autotrno=%1").arg(id)).toDouble();
    }
    static void Expect_Balances(const std::vector<std::pair<int, double>> &expected, const char *when)
    {
        for (const auto &[id, balance] : expected)
            EXPECT_DOUBLE_EQ(Balance(id), balance) << "ledger " << id << " " << when;
    }
    static QVariant Year_Value(const QString &sql) { return Year_Conn.scalar(sql); }
    static qint64 Count(const QString &table, const QString &where = QString())
    {
        return Year_Conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table + (where.isEmpty() ? QString() : " WHERE " + where))
            .toLongLong();
    }

    // Lines as the grid holds them: code, amount, side; the rest empty.
    struct Keyed_Line {
        QString code;
        QString amount;
        QString side;
        QString narration = {};
    };
    static XArray Lines(const std::vector<Keyed_Line> &keyed, const QString &voucherKey = QString())
    {
        XArray lines;
        lines.redim(int(keyed.size()), Line_Columns);
        for (int row = 0; row < int(keyed.size()); ++row) {
            for (int c = 0; c < Line_Columns; ++c)
                lines.setValue(row, c, QString());
            lines.setValue(row, Col_Code, keyed[row].code);
            lines.setValue(row, Col_Amount, keyed[row].amount);
            lines.setValue(row, Col_CrDb, keyed[row].side);
            lines.setValue(row, Col_Desc, keyed[row].narration);
            if (!voucherKey.isEmpty())
                lines.setValue(row, Col_Key, voucherKey + QStringLiteral("%1").arg(row + 1, 3, 10, QLatin1Char('0')));
        }
        return lines;
    }

    // A second workstation on the same year database.
    static std::unique_ptr<db::Connection> Other_Workstation()
    {
        auto other = std::make_unique<db::Connection>();
        other->open(test::Server_Params(Year_Conn.databaseName()));
        return other;
    }

    test::Box_Answers boxes;
};

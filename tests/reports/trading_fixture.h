/*
 * Gives each test an emptied year database and fixed firm settings, all held in globals such as
 * Year_Conn that the code under test reads too. SetUp connects, clears the tables and then fills
 * in the settings, so a test starts with unit 1 and no other rows in the cleared tables. The row
 * builders take their key from Next_Id, write through Insert and return the key. Ledgers and items
 * therefore come first, and their keys are passed to Document. Number and Text read single results
 * back.
 */
#pragma once
// A company-year of this test program's own for the trading reports, with
// the documents a test needs written as their windows save them: ledgers,
// items, purchase and sale bills with lines, credit and debit notes,
// reverse-charge purchases, purchase vouchers and voucher lines.

#include "core/session.h"
#include "core/settings.h"
#include "lookup/request.h"
#include "masters/unitlines.h"
#include "platform/db.h"
#include "viewer/instances.h"
#include "viewer/request.h"
#include "reports/trading/tradingdocs.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QStringList>
#include <QVariantMap>

class Trading_Fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Static because gtest builds a new fixture object for each test. The database is opened
        // through Open_Year_Database once, and later tests reconnect only if Year_Conn was closed
        // or moved to another database.
        static QString year;
        if (year.isEmpty())
            year = test::Open_Year_Database(QStringLiteral("trading"));
        else if (!Year_Conn.isOpen() || Year_Conn.databaseName() != year)
            Year_Conn.open(test::Server_Params(year));
        Year_Db_Name = year;
        // Rows go but tables stay, so keys from Next_Id start at 1 again in each test.
        for (const char *table : {"Master", "ItemMaster", "UnitMast", "FormMast", "Inv_Mast", "Inv_Sub", "Pur_Mast", "Pur_Sub",
                                  "PurMast", "PurSub", "PurchaseEntry", "cr_Mast", "cr_Sub", "db_Mast", "db_Sub", "mast_trm",
                                  "ItemSummary", "ItemDetail", "InwardRegister", "Depreciation"})
            Year_Conn.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        Year_Start_Date = QStringLiteral("01/04/2019");
        Year_End_Date = QStringLiteral("31/03/2020");
        Company_Name = QStringLiteral("Shree Ram's Timber");
        Company_Address = QStringLiteral("12 Timber Market, Kota");
        Company_Phone = QStringLiteral("0744-2390001");
        Company_Gstin = QStringLiteral("08AAACS1234F1Z5");
        Company_Gst_No = QStringLiteral("RJ-VAT-0077");
        Branch_Str = QStringLiteral("B");
        Report_Sub_Mode = 0;
        Entry_Mode.clear();
        Reset_Report_Instances();
        Register_Trading_Reports();
        // Item puts its items on unit 1 unless told otherwise, so this row must exist before any
        // item is made.
        Insert("UnitMast", {{"Autotrno", 1}, {"Code", "CFT"}, {"Name", "CFT"}});
    }

    // An empty opener replaces one a test has set, which could otherwise outlive the locals it
    // captured.
    void TearDown() override { Set_Lookup_Window_Opener({}); }

    // The map is ordered by key, and one loop fills both lists, so columns and values stay paired.
    // Values become SQL literals, but table and column names go in as given.
    static void Insert(const QString &table, const QVariantMap &values)
    {
        QStringList columns, literals;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            columns << it.key();
            literals << db::Sql_Literal(&Year_Conn, it.value());
        }
        Year_Conn.exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(',') + QStringLiteral(") VALUES (")
                       + literals.join(',') + ')');
    }

    // An empty table gives 1. The key is not reserved, so the row must be inserted before the next
    // call for that table.
    static qint64 Next_Id(const QString &table)
    {
        return Year_Conn.scalar(QStringLiteral("SELECT IFNULL(MAX(Autotrno),0)+1 FROM ") + table).toLongLong();
    }

    static qint32 Ledger(const QString &code, const QString &name, const QVariantMap &more = {})
    {
        const qint32 id = qint32(Next_Id("Master"));
        // The extras are copied first, so the key, code and name set below win over them, while
        // branchstr is only a fallback. Map keys are case-sensitive: another spelling of a column
        // would name it twice in the INSERT.
        QVariantMap v = more;
        v["Autotrno"] = id;
        v["AC_Code"] = code;
        v["AC_NAME"] = name;
        if (!v.contains("branchstr"))
            v["branchstr"] = QString();
        Insert("Master", v);
        return id;
    }

    static qint32 Item(const QString &code, const QString &desc, double opQty, double opRate, double opValue, int stock = 1,
                       const QVariantMap &more = {})
    {
        const qint32 id = qint32(Next_Id("ItemMaster"));
        QVariantMap v = more;
        v["Autotrno"] = id;
        v["ItemCode"] = code;
        v["ItemDesc"] = desc;
        // Quantity, rate and value are stored as given and not worked out from each other: 10 at 5
        // needs 50 passed as its value.
        v["OpQty"] = opQty;
        v["OpRate"] = opRate;
        v["OpValue"] = opValue;
        v["StkReq"] = stock;
        if (!v.contains("UnitAuto"))
            v["UnitAuto"] = 1;
        if (!v.contains("branchstr"))
            v["branchstr"] = QString();
        Insert("ItemMaster", v);
        return id;
    }

    struct Line {
        qint32 item;
        double qty;
        double amount;
    };

    // A document of one of the stock kinds with its lines: "Pur_Mast",
    // "Inv_Mast", "cr_Mast" or "db_Mast", its lines in the matching table.
    static qint32 Document(const QString &headers, const QString &billNo, const QDate &date, qint32 party,
                           const QVector<Line> &lines, const QVariantMap &more = {})
    {
        const qint32 id = qint32(Next_Id(headers));
        QVariantMap h = more;
        h["Autotrno"] = id;
        h["BillNo"] = billNo;
        h["BillDate"] = date;
        h["PartyAuto"] = party;
        Insert(headers, h);
        // The text before the underscore names the line table: "Pur_Mast" gives "Pur" and so
        // "Pur_Sub".
        const QString sub = headers.left(headers.indexOf('_')) + QStringLiteral("_Sub");
        for (const Line &l : lines)
            Insert(sub, {{"MainAuto", id}, {"ItemAuto", l.item}, {"Qty", l.qty}, {"Amount", l.amount}});
        return id;
    }

    // A unit with lines given another measure as the Unit Master gives it on
    // the firm's Yes, its lines keeping what they were keyed as.
    static void Move_Unit(qint32 unit, Unit_Measure from, Unit_Measure to)
    {
        db::Transaction tx(Year_Conn);
        Change_Unit_Measure(Year_Conn, unit, from, to, Lines_Origin::As_Headed);
        tx.commit();
    }

    // A null result reads as 0 here, the same as a sum of zero.
    static double Number(const QString &sql) { return Year_Conn.scalar(sql).toDouble(); }
    static QString Text(const QString &sql) { return db::Recordset::toText(Year_Conn.scalar(sql)); }
};

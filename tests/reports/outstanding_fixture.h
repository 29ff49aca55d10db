/*
 * SetUp writes a small set of accounts, bills, settlements and receipt lines straight into the
 * year's tables by SQL; Build fills the common ledger table from them and Rows reads that table
 * back as text. Everything runs on the session's globals (the two connections, the company, the
 * year and the marker), so SetUp must have run before a helper is used. A test adds documents of
 * its own with Bill, Settlement and Line before it builds.
 */
#pragma once
// Company 7's year 2017-2018 with debtors' bills aged on 31/03/2018: a
// bill of 1000 dated 01/03, one of 2000 dated 10/01 with 500 received, an
// opening bill of 700 dated 15/02 with 30 days of credit, one of 300 dated
// after the as-on date and one settled in full; an unadjusted receipt of
// 5000. The parties carry this workstation's marker "#".

#include "core/session.h"
#include "core/settings.h"
#include "reports/outstanding/outstanding.h"
#include "support/chooseryear.h"
#include "support/testdb.h"
#include "text_print.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace outstanding {

// The values are the Autotrno numbers that SetUp writes as literals into Master, so a change here
// must be made in that INSERT too. The enum is unscoped so that its names pass as the plain int
// party of Bill and Line.
enum Party : int { Debtor = 101, Second_Debtor = 102, Creditor = 103, Unmarked = 104 };

class Outstanding_Fixture : public ::testing::Test {
protected:
    // The static lives as long as the program, so the tests share one year database; an empty name
    // means none has been opened yet.
    static QString &Year_Db()
    {
        static QString name;
        return name;
    }

    void SetUp() override
    {
        // The year is opened once. Later tests reconnect only if the connection was closed or left
        // on another database.
        if (Year_Db().isEmpty()) {
            Year_Db() = test::Open_Chooser_Year(7, 2017);
        } else if (!Year_Conn.isOpen() || Year_Conn.databaseName() != Year_Db()) {
            Year_Conn.open(test::Server_Params(Year_Db()));
        }
        Year_Db_Name = Year_Db();
        // The database outlives a test, so without this the same documents would be inserted again
        // beside the last test's rows.
        for (const char *t : {"Master", "a_mast", "b_mast", "mast_trm", "mast_tra", "Inv_Mast"})
            Year_Conn.exec(QStringLiteral("DELETE FROM ") + t);
        Common_Conn.exec("DELETE FROM ledger");
        Company_No = 7;
        Company_Name = "Sharma Timbers";
        Company_Address = "Station Road";
        Company_Phone = "2451";
        Year_Code = "17";
        Year_Start_Date = "01/04/2017";
        Year_End_Date = "31/03/2018";
        Branch_Str = "#";
        // 'a#' holds a second mark, which lets a test see that taking '#' away leaves the 'a'.
        // Account 104 has neither the marker nor a debtor's or creditor's type, so its bill S20 of
        // 999 should stay out of the reports.
        Year_Conn.exec("INSERT INTO Master (Autotrno, AC_Code, AC_NAME, FLGTYPE, branchstr) VALUES"
                       " (101, 'D1', 'Debtor One', 'R', 'a#'), (102, 'D2', 'Debtor Two', 'R', '#'),"
                       " (103, 'C1', 'Creditor One', 'P', '#'), (104, 'D4', 'Not Chosen', 'O', 'x')");
        // Ages on 31/03/2018 are 30 days for S5, 80 for S2 (21 + 28 + 31) and 44 for OP1; S9,
        // dated later, counts as 0. With columns ending at 15, 30, 45 and 60 days, S9's 300 falls
        // in the first, 1000 in the second, 700 in the third, and the 1500 left on S2 lies beyond
        // the last.
        Bill("17S0000005", "S5", "2018-03-01", Debtor, 1000, 0);
        Bill("17S0000002", "S2", "2018-01-10", Debtor, 2000, 500);
        Bill("17OP000001", "OP1", "2018-02-15", Debtor, 700, 0, 0, 30);
        Bill("17S0000009", "S9", "2018-04-05", Debtor, 300, 0);
        Bill("17S0000001", "S1", "2017-12-01", Debtor, 400, 400);
        Bill("17S0000020", "S20", "2018-03-20", Unmarked, 999, 0);
        Bill("17P0000001", "P1", "2018-03-10", Creditor, 800, 0, 1);
        // These amounts repeat the received figures given to Bill above (500 for S2, 400 for S1).
        // The two are written separately, so change them together.
        Settlement("17BR000001", "17BR000001001", "17S0000002", "P", 500, "2018-02-01");
        Settlement("17BR000002", "17BR000002001", "17S0000001", "P", 400, "2018-01-05");
        // The first line shares its key 17BR000001001 with the settlement of S2. The 5000 has no
        // settlement row and an empty ModePay, and so shows up as an unadjusted amount.
        Line("17BR000001", "17BR000001001", Debtor, 500, "BR", "1", "Y");
        Line("17BR000003", "17BR000003001", Debtor, 5000, "BR", "3", "");
    }

    static void Bill(const QString &key, const QString &no, const QString &date, int party, double amount, double received,
                     int purchase = 0, int creditDays = 0)
    {
        // A chained arg fills the lowest numbered places still open, so the calls must stay in the
        // order of %4 to %8.
        Year_Conn.exec(QStringLiteral("INSERT INTO a_mast (Autotrno, BILL_NO, BILL_date, party, BILL_Amt, REC_AMT, PURCFLAG, cdays) "
                                      "VALUES ('%1','%2','%3',%4,%5,%6,%7,%8)")
                           .arg(key, no, date)
                           .arg(party)
                           .arg(amount)
                           .arg(received)
                           .arg(purchase)
                           .arg(creditDays));
    }

    static void Settlement(const QString &key, const QString &line, const QString &bill, const QString &flag, double received,
                           const QString &date, const QString &tds = "NULL", const QString &discount = "NULL")
    {
        // tds and discount go in without quotes so that the default becomes an SQL NULL; pass a
        // figure as text, such as "60".
        Year_Conn.exec(QStringLiteral("INSERT INTO b_mast (Autotrno, trsubtrno, bautotrno, plflag, rec_amt, tdsamt, kapatamt, tr_date) "
                                      "VALUES ('%1','%2','%3','%4',%5,%6,%7,'%8')")
                           .arg(key, line, bill, flag)
                           .arg(received)
                           .arg(tds, discount, date));
    }

    static void Line(const QString &key, const QString &mauto, int party, double amount, const QString &type,
                     const QString &number, const QString &modePay, const QString &date = "2018-02-01")
    {
        // The side is fixed to 'C', so each line credits the party, as a receipt does.
        Year_Conn.exec(QStringLiteral("INSERT INTO mast_trm (autotrno, mauto, code, amount, typetra, tr_no, tr_date, ModePay, crdb) "
                                      "VALUES ('%1','%2',%3,%4,'%5','%6','%7','%8','C')")
                           .arg(key, mauto)
                           .arg(party)
                           .arg(amount)
                           .arg(type, number, date, modePay));
    }

    static Outstanding_Options Aging(bool creditDays = false)
    {
        Outstanding_Options o;
        o.partyKind = "D";
        o.onlyPending = true;
        o.asOn = QDate(2018, 3, 31);
        o.creditDays = creditDays;
        return o;
    }

    static void Build(const Outstanding_Options &options, const QString &owner = Workstation_Key())
    {
        // The context is read afresh from the session, so globals changed by a test count. Only
        // the owner is replaced, which lets a test build as another workstation; Rows then needs
        // the same owner.
        Outstanding_Context ctx = Outstanding_Context::From_Session();
        ctx.owner = owner;
        Build_Outstanding_Ledger(Common_Conn, options, ctx);
    }

    // This workstation's rows: "autotrno|bautotrno|rec_amt|cdays" (bill
    // rows) or "ADV|autotrno|amount|rec_amt|afteradv", in key order.
    static QStringList Rows(const QString &owner = Workstation_Key())
    {
        // Sorting on advpay first puts the advances after the bills, and ID settles the order of
        // rows with the same autotrno.
        db::Recordset rs = Common_Conn.execute("SELECT * FROM ledger WHERE WsKey = '" + owner + "' ORDER BY advpay, autotrno, ID");
        QStringList out;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            if (rs.value("advpay").toInt() == 1)
                out << QStringList{"ADV", rs.text("autotrno"), rs.text("amount"), rs.text("rec_amt"), rs.text("afteradv")}.join('|');
            else
                out << QStringList{rs.text("autotrno"), rs.text("bautotrno"), rs.text("rec_amt"), rs.text("cdays")}.join('|');
        }
        return out;
    }
};

} // namespace outstanding

/*
 * Points the session at one prepared year before each test, empties a fixed list of tables and
 * writes the same books again, so postings left there by one test do not reach the next. The year
 * databases are made once per run and reused. A test then runs the code under test and reads the
 * outcome back as numbers or joined strings. The statement sides are read over the year's
 * connection, because the rows lie in that session's own copies.
 */
#pragma once
// A partnership's year 2019-2020 (company 7, year code 19) with the ledgers
// of a small trading business, the account groups 11 to 16 (BalFlag 1 to 6)
// and the year before it, whose closing stock was 5000.

#include "core/session.h"
#include "core/settings.h"
#include "reports/finals/finalaccounts.h"
#include "support/chooseryear.h"
#include "support/testdb.h"
#include "text_print.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace finals {

// Ledger ids of the fixture.
enum Ledger_Id : int {
    // Some SQL in this fixture writes these ids as bare numbers: 15 for Machinery, 2 for Pl, 19
    // and 20 for the partners. Renumbering here means changing those statements too.
    Jv = 1, Pl = 2, Dep = 3,
    Purchases = 10, Freight = 11, Sales = 12, Salaries = 13, Interest = 14,
    Machinery = 15, Bank = 16, Debtor = 17, Creditor = 18, Partner_X = 19, Partner_Y = 20,
};

constexpr int Company = 7;

class Finals_Fixture : public ::testing::Test {
protected:
    // Returned by reference because Make_Years assigns to it. An empty name means the databases
    // have not been made yet in this run.
    static QString &Year_Db()
    {
        static QString name;
        return name;
    }

    static void Make_Years()
    {
        // From the second test on, the year is only reopened, and only when a test left the
        // connection closed or on another database.
        if (!Year_Db().isEmpty()) {
            if (!Year_Conn.isOpen() || Year_Conn.databaseName() != Year_Db())
                Year_Conn.open(test::Server_Params(Year_Db()));
            Year_Db_Name = Year_Db();
            return;
        }
        // The order matters: the PARA rows go to whichever year is open, so 2018 is filled before
        // 2019 is opened, and 2019 is the year left open for the tests. The 2018 closing stock of
        // 5000 equals the opening stock that Add_Books gives 2019.
        const QString previous = test::Open_Chooser_Year(Company, 2018);
        Year_Conn.exec("DELETE FROM PARA");
        Year_Conn.exec("INSERT INTO PARA (FD_TYPE,NAME,DB_ACC,AMOUNT) VALUES ('A','OPENING STOCK',0,1200),"
                       " ('B','CLOSING STOCK',0,5000), ('C','Trading Profit',0,0)");
        Year_Db() = test::Open_Chooser_Year(Company, 2019);
    }

    void SetUp() override
    {
        Make_Years();
        for (const char *t : {"Master", "PARA", "mast_tra", "mast_trm", "Depreciation", "NoMast", "a_mast", "b_mast", "Inv_Mast"})
            Year_Conn.exec(QStringLiteral("DELETE FROM ") + t);
        // Only ids 11 to 16 are replaced, so other categories in the common database stay.
        Common_Conn.exec("DELETE FROM Category WHERE Autotrno BETWEEN 11 AND 16");
        Common_Conn.exec("INSERT INTO Category (Autotrno, CT_CODE, ct_name, BalFlag) VALUES"
                         " (11,'TD','Trading Expenses',1), (12,'TC','Sales Accounts',2), (13,'PE','Indirect Expenses',3),"
                         " (14,'PI','Indirect Income',4), (15,'LI','Capital and Liabilities',5), (16,'AS','Assets',6)");
        for (const char *t : {"TempDebit", "TempCredit", "TempRec", "ledger"})
            Common_Conn.exec(QStringLiteral("DELETE FROM ") + t);
        // The statements' sides lie in the copies of the year's session, which built them.
        for (const char *t : {"TempDebit", "TempCredit", "TempRec"})
            Year_Conn.exec(QStringLiteral("DELETE FROM ") + Scratch(QLatin1String(t)));
        Company_No = Company;
        Company_Name = "Sharma Timbers";
        Company_Address = "Station Road";
        Company_Phone = "2451";
        Company_Type = "Partnership Firm";
        Year_Code = "19";
        Year_Start_Date = "01/04/2019";
        Year_End_Date = "31/03/2020";
        Post_Date.clear();
        Jv_Ledger_Id = Jv;
        Pl_Ledger_Id = Pl;
        Depreciation_Ledger_Id = Dep;
        Branch_Str = "#";
        // Comes last, after the tables are emptied, since it inserts fixed ids that the rows of
        // the previous test would still hold.
        Add_Books();
    }

    // Balances are signed, debit positive and credit negative: Purchases is 20000, Sales is
    // -30000. A group of 0 is stored as NULL, which leaves the ledger outside every account group,
    // as the journal control is.
    static void Ledger(int id, const QString &code, const QString &name, int group, double balance,
                       const QString &kind = "", double opening = 0)
    {
        Year_Conn.exec(QStringLiteral("INSERT INTO Master (Autotrno, AC_Code, AC_NAME, CT_CODE, FLGTYPE, OP_BAL, CL_BAL, "
                                      "DeprecitionReq, DeprecitionRate) VALUES (%1, '%2', '%3', %4, '%5', %6, %7, 0, 0)")
                           .arg(id)
                           .arg(db::Escape_Text(code), db::Escape_Text(name))
                           .arg(group ? QString::number(group) : QStringLiteral("NULL"))
                           .arg(kind)
                           .arg(db::Sql_Number(opening), db::Sql_Number(balance)));
    }

    // The books of the worked year.
    static void Add_Books()
    {
        // The ledger balances add up to -5000, and the opening stock of 5000 in PARA brings the
        // books to zero. Keep that when changing an amount. By plain arithmetic the gross profit
        // is 30000 + 8000 - 5000 - 20000 - 1000 = 12000, and with interest of 500 and salaries of
        // 4000 it comes to 8500 before depreciation.
        Ledger(Jv, "JV", "JVCONTROL", 0, 0);
        Ledger(Pl, "PL", "PLA/C", 13, 0);
        Ledger(Dep, "DEP", "DEPRECIATION A/C", 13, 0);
        Ledger(Purchases, "PUR", "Purchases", 11, 20000);
        Ledger(Freight, "FRT", "Freight", 11, 1000);
        Ledger(Sales, "SAL", "Sales", 12, -30000);
        Ledger(Salaries, "SLR", "Salaries", 13, 4000);
        Ledger(Interest, "INT", "Interest", 14, -500);
        Ledger(Machinery, "MAC", "Machinery", 16, 10000, "", 10000);
        Year_Conn.exec("UPDATE Master SET DeprecitionReq = 1, DeprecitionRate = 10 WHERE Autotrno = 15");
        Ledger(Bank, "BNK", "Bank", 16, 9500, "B");
        Ledger(Debtor, "DEB", "Debtor", 16, 7000, "R");
        Ledger(Creditor, "CRE", "Creditor", 15, -6000, "P");
        Ledger(Partner_X, "CAPX", "X", 15, -12000);
        Ledger(Partner_Y, "CAPY", "Y", 15, -8000);
        // The D row names ledger 2, and the two E rows name the partners' ledgers with shares of
        // 60 and 40, which together make 100.
        Year_Conn.exec("INSERT INTO PARA (FD_TYPE,NAME,DB_ACC,CAP_PER,AMOUNT) VALUES ('A','OPENING STOCK',0,NULL,5000),"
                       " ('B','CLOSING STOCK',0,NULL,8000), ('C','Trading Profit',0,NULL,0), ('D','P & L',2,NULL,0),"
                       " ('E','Capital X',19,60,0), ('E','Capital Y',20,40,0)");
    }

    static double Balance(int ledger)
    {
        return Year_Conn.scalar(QStringLiteral("SELECT CL_BAL FROM Master WHERE Autotrno = %1").arg(ledger)).toDouble();
    }

    // The condition is placed in the SQL as it stands. If several rows match, as FD_TYPE = 'E'
    // does, the one with the lowest autono answers.
    static double Para(const QString &condition)
    {
        return Year_Conn.scalar("SELECT AMOUNT FROM PARA WHERE " + condition + " ORDER BY autono LIMIT 1").toDouble();
    }

    // A scratch table of the common database as the year's connection names
    // it: the final statements are built there, in that session's copies.
    static QString Scratch(const QString &table) { return '`' + Common_Db_Name + "`." + table; }

    // A side's rows, each "name|amount|rec_no" (and "|Opening" when asked),
    // in the order of the lines' names.
    static QStringList Side(const QString &table, const QString &owner, bool withOpening = false, db::Connection &conn = Year_Conn)
    {
        // The amount column differs by table: Debit in TempDebit, credit in the others. The name
        // is compared without regard to case.
        const QString amount = table.compare("TempDebit", Qt::CaseInsensitive) == 0 ? "Debit" : "credit";
        db::Recordset rs = conn.execute("SELECT ac_name, " + amount + ", rec_no, Opening FROM " + Scratch(table)
                                               + " WHERE WsKey = '" + owner + "' ORDER BY ac_name, rec_no");
        QStringList out;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            QString row = rs.text("ac_name") + '|' + rs.text(amount) + '|' + rs.text("rec_no");
            if (withOpening)
                row += '|' + rs.text("Opening");
            out << row;
        }
        return out;
    }

    // Pass the connection that built the statement; another session has its own copy of the table
    // and would not show these rows.
    static QStringList Rec_Nos(const QString &owner, db::Connection &conn = Year_Conn)
    {
        db::Recordset rs = conn.execute("SELECT rec_no FROM " + Scratch("TempRec") + " WHERE WsKey = '" + owner + "' ORDER BY rec_no");
        QStringList out;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            out << rs.text("rec_no");
        return out;
    }

    // Every journal line of the year: "key|mauto|code|crdb|amount|narration".
    static QStringList Journal_Lines()
    {
        // Ordering by mauto keeps the lines of a voucher together and gives a fixed order to
        // compare with.
        db::Recordset rs = Year_Conn.execute("SELECT autotrno, mauto, code, crdb, amount, tr_des FROM mast_trm ORDER BY mauto");
        QStringList out;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            out << QStringList{rs.text("autotrno"), rs.text("mauto"), rs.text("code"), rs.text("crdb"), rs.text("amount"),
                               rs.text("tr_des")}
                       .join('|');
        return out;
    }

    static Final_Accounts_Context Context()
    {
        return Final_Accounts_Context::From_Session();
    }
};

} // namespace finals

/*
 * Gives each test a known set of books: SetUp opens the year database, empties the book tables and
 * sets the session's globals, and TearDown clears the ledger ids and styles again. The writing
 * helpers insert rows straight through SQL, past the posting code, so a test can also store wrong
 * balances and leftovers for a rebuild to correct. Worked_Books combines them into one connected
 * example. The reading helpers turn balances, bills, journals or the whole state into values and
 * ordered texts that can be compared before and after a run.
 */
#pragma once
// The posting rebuild and year-end tests: one company-year database of this
// program's own for the year 2019 of company 1, emptied before each test, an
// administrator logged in, the system ledgers 50 (discount), 51 (TDS) and 52
// (journal control), and the rows of the books written as their windows
// write them.

#include "core/session.h"
#include "core/settings.h"
#include "maintenance/rebuild.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QStringList>
#include <QVariant>

#include <map>
#include <ostream>

// The test library finds PrintTo through the argument's namespace, so it has to stand in Qt's own,
// which these macros open when Qt is built inside one. Failed comparisons then show the text in
// quotes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace maintenancetest {

// The tables the books live in, emptied before each test.
inline const QStringList Book_Tables = {"Master", "mast_tra", "mast_trm", "a_mast", "b_mast", "b_mastdel", "Inv_Mast", "Pur_Mast",
                                        "PurMast", "PurchaseEntry", "FormMast", "INVTAX", "NoMast", "ENTRYTABLE", "db_Mast", "cr_Mast"};

class Books : public ::testing::Test {
protected:
    // These ids go into the session's ledger settings in SetUp, and Worked_Books creates ledgers
    // under the same numbers; change them in both places together.
    enum : int { Kasar = 50, TdsLedger = 51, JvControl = 52 };

    void SetUp() override
    {
        // Static, so the database is set up once per process. Later tests only reconnect, and only
        // if a test closed Year_Conn or moved it to another database.
        static QString database;
        if (database.isEmpty())
            database = test::Open_Year_Database(QStringLiteral("D0012019"));
        else if (!Year_Conn.isOpen() || Year_Conn.databaseName() != database)
            Year_Conn.open(test::Server_Params(database));
        Year_Db_Name = database;
        for (const QString &table : Book_Tables)
            Year_Conn.exec(QStringLiteral("DELETE FROM ") + table);
        // Locks are rows that stay in the table, so one left by an earlier test would still be
        // held in this one.
        Year_Conn.exec(QStringLiteral("UPDATE locktable SET fd_lock = 0, mUser = ''"));
        Is_Admin = true;
        Start_Id = 1; // the first voucher of an empty year
        User_Id = 7;
        User_Name = QStringLiteral("ADMIN");
        Company_No = 1;
        Company_Code = QStringLiteral("1");
        // The first two characters of the keys written below, as in 19A0000001; the reference
        // rebuild looks for P&L and DEP right after them.
        Year_Code = QStringLiteral("19");
        Year_Start_Date = QStringLiteral("01/04/2019");
        // The year runs from April to March, so the worked depreciation journal of 2020-03-31
        // falls on its last day.
        Year_End_Date = QStringLiteral("31/03/2020");
        Kapat_Ledger_Id = Kasar;
        Tds_Ledger_Id = TdsLedger;
        Jv_Ledger_Id = JvControl;
        Kapat_Style = QStringLiteral("M");
        Tds_Style = QStringLiteral("B");
        // Deleted and inserted again rather than updated, so post_dt, which Snapshot reads, goes
        // back to its column default.
        Common_Conn.exec(QStringLiteral("DELETE FROM myyear WHERE cauto = 1"));
        Common_Conn.exec(QStringLiteral("INSERT INTO myyear (cauto, myear) VALUES (1, 2019)"));
    }

    void TearDown() override
    {
        // These are globals that outlive the fixture; left set, they would reach tests that use
        // other ledgers or none.
        Kapat_Ledger_Id = Tds_Ledger_Id = Jv_Ledger_Id = 0;
        Kapat_Style.clear();
        Tds_Style.clear();
    }

    // A ledger; an opening of NaN is stored empty.
    static void Ledger(int id, double opening, double closing, const QString &code = QString())
    {
        const QString op = std::isnan(opening) ? QStringLiteral("NULL") : db::Sql_Number(opening);
        // Each %1 takes the id, so ledger 20 is named "Ledger 20", and without a code of its own
        // it gets L20.
        Year_Conn.exec(QStringLiteral("INSERT INTO Master (Autotrno, AC_Code, AC_NAME, OP_BAL, CL_BAL, Hide_Change) "
                                      "VALUES (%1, '%2', 'Ledger %1', %3, %4, 0)")
                           .arg(id)
                           .arg(code.isEmpty() ? QStringLiteral("L%1").arg(id) : code)
                           .arg(op, db::Sql_Number(closing)));
    }
    static void Rate_Class(int id, int first, int second)
    {
        // Names two ledgers and leaves the third at 0. A document refers to the class by this id,
        // in TAXAuto.
        Year_Conn.exec(QStringLiteral("INSERT INTO FormMast (Autotrno, Code, Name, Party_Autotrno, Party_Autotrno1, Party_Autotrno2) "
                                      "VALUES (%1, 'C%1', 'Class %1', %2, %3, 0)")
                           .arg(id)
                           .arg(first)
                           .arg(second));
    }
    // A sale or purchase document as its window stores it, taxes 1 and 2.
    static void Document(const QString &table, int id, const QString &key, int party, int account, double net, int rateClass,
                         double tax1, double tax2, const QString &billNo, const QString &date)
    {
        // The third tax is always 0. The net amount is stored as given and not checked against the
        // taxes, so the caller has to pass figures that agree.
        Year_Conn.exec(QStringLiteral("INSERT INTO %1 (Autotrno, ACAutotrno, PartyAuto, AcAuto, NetAmount, TAXAuto, TAXAmt1, TAXAmt2, "
                                      "TAXAmt3, BillNo, BillDate) VALUES (%2, '%3', %4, %5, %6, %7, %8, %9, 0, '%10', '%11')")
                           .arg(table)
                           .arg(id)
                           .arg(key)
                           .arg(party)
                           .arg(account)
                           .arg(db::Sql_Number(net))
                           .arg(rateClass)
                           .arg(db::Sql_Number(tax1), db::Sql_Number(tax2), billNo, date));
    }
    // A voucher header: the account goes to db_acc or cr_acc as the window stores it.
    static void Voucher(const QString &key, const QString &type, int account, double amount, const QString &date, bool credit)
    {
        // Exactly one of db_acc and cr_acc is filled. That also keeps the row from counting as a
        // placeholder, which has neither. InEdit starts at 1, so a rebuild that clears the flag
        // can be told from one that does not.
        Year_Conn.exec(QStringLiteral("INSERT INTO mast_tra (autotrno, typetra, db_acc, cr_acc, amount, tr_date, tr_no, InEdit) "
                                      "VALUES ('%1', '%2', %3, %4, %5, '%6', 1, 1)")
                           .arg(key, type)
                           .arg(credit ? QStringLiteral("NULL") : QString::number(account))
                           .arg(credit ? QString::number(account) : QStringLiteral("NULL"))
                           .arg(db::Sql_Number(amount))
                           .arg(date));
    }
    static void Line(const QString &voucher, int number, const QString &type, int code, const QString &side, double amount,
                     const QString &date, const QString &modepay = QString(), const QString &billNo = QString())
    {
        Year_Conn.exec(QStringLiteral("INSERT INTO mast_trm (autotrno, mauto, typetra, code, crdb, amount, tr_date, modepay, tr_no) "
                                      "VALUES ('%1', '%1%2', '%3', %4, '%5', %6, '%7', '%8', '%9')")
                           .arg(voucher)
                           .arg(number, 3, 10, QLatin1Char('0'))
                           .arg(type)
                           .arg(code)
                           .arg(side, db::Sql_Number(amount), date, modepay, billNo));
    }
    // An account no ledger has: what names it posts nothing.
    static constexpr int No_Ledger = 999999;
    // `line` is the full line key and `bill` the key of the a_mast row. In the reference rebuild a
    // plflag of "P" adds to the bill's received amount and any other value takes from it, while an
    // entryType of "C" or "D" decides which way discount and TDS move the balances.
    struct Settled {
        QString voucher;
        QString line;
        QString bill;
        QString billNo;
        QString plflag;
        int party;
        double received;
        double kasar;
        double tds;
        QString date;
        QString entryType;
    };
    // A settlement of a voucher line; the voucher's header is made too when
    // the books have none (a saved voucher that posts nothing), as a
    // settlement is never without its voucher.
    static void Settlement(const Settled &s)
    {
        // The header names No_Ledger instead of leaving both accounts NULL, since a rebuild would
        // delete it as an unused placeholder. NOT EXISTS keeps a voucher's own header, and a
        // second settlement of the same voucher adds no other.
        Year_Conn.exec(QStringLiteral("INSERT INTO mast_tra (autotrno, typetra, db_acc, amount, tr_date, tr_no) SELECT '%1', 'BR', %2, 0, "
                                      "'%3', 1 FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM mast_tra WHERE autotrno = '%1')")
                           .arg(Year_Conn.escape(s.voucher))
                           .arg(No_Ledger)
                           .arg(s.date));
        Year_Conn.exec(QStringLiteral("INSERT INTO b_mast (Autotrno, trsubtrno, bautotrno, bill_no, plflag, party, rec_amt, kapatamt, "
                                      "tdsamt, tr_date, EntryType) VALUES ('%1', '%2', '%3', '%4', '%5', %6, %7, %8, %9, '%10', '%11')")
                           .arg(Year_Conn.escape(s.voucher), Year_Conn.escape(s.line), Year_Conn.escape(s.bill),
                                Year_Conn.escape(s.billNo), s.plflag)
                           .arg(s.party)
                           .arg(db::Sql_Number(s.received), db::Sql_Number(s.kasar), db::Sql_Number(s.tds), s.date, s.entryType));
    }
    static void Bill(const QString &key, const QString &billNo, int party, double amount, double received, const QString &opFlag,
                     int purchase = 0)
    {
        // opFlag goes into the statement without quotes, so the text "NULL" stores a real NULL,
        // while "0" and "1" store the flags.
        Year_Conn.exec(QStringLiteral("INSERT INTO a_mast (Autotrno, BILL_NO, BILL_date, party, BILL_Amt, REC_AMT, PURCFLAG, op_flag) "
                                      "VALUES ('%1', '%2', '2019-04-01', %3, %4, %5, %6, %7)")
                           .arg(key, billNo)
                           .arg(party)
                           .arg(db::Sql_Number(amount), db::Sql_Number(received))
                           .arg(purchase)
                           .arg(opFlag));
    }
    static void Journal_Counter(qint64 last)
    {
        Year_Conn.exec(QStringLiteral("INSERT INTO NoMast (typeTra, Mmonth, trno) VALUES ('MJ', '  ', %1)").arg(last));
    }

    // The worked books: a bank, a customer and a supplier with their
    // openings, one sale and one purchase with two taxes each, a bank receipt
    // settling the sale (with a discount) and an opening bill, a bank payment
    // settling the purchase (with TDS), a journal with a bill-wise line, and
    // what an earlier run and unfinished work left behind.
    static void Worked_Books()
    {
        // The closing balances here and below are not what the openings and postings lead to: 1.5
        // against an opening of 50000, or 130 for ledger 30. A ledger the rebuild fails to reset
        // therefore shows up. Ledger 60 has a NULL opening, which has to work as well.
        Ledger(10, 50000, 1.5);
        Ledger(20, 5000, 77);
        Ledger(60, std::nan(""), 7);
        for (int id : {30, 40, 41, 42, 43, 50, 51, 52, 70})
            Ledger(id, 0, 100 + id);
        Rate_Class(1, 40, 41);
        Rate_Class(2, 42, 43);
        // The figures agree with their taxes: 11800 is 10000 and twice 900, and the purchase's
        // 5900 is 5000 and twice 450. Rate class 1 leads to ledgers 40 and 41, class 2 to 42 and
        // 43.
        Document("Inv_Mast", 12, "19S0000012", 20, 30, 11800, 1, 900, 900, "S-12", "2019-05-02");
        Document("Pur_Mast", 5, "19P0000005", 60, 70, 5900, 2, 450, 450, "B-77", "2019-05-20");
        Voucher("19A0000001", "BR", 10, 9900, "2019-05-15", false);
        // The two lines, 7900 and 2000, make up the header's 9900. They are separate because each
        // settles a different bill further down.
        Line("19A0000001", 1, "BR", 20, "C", 7900, "2019-05-15");
        Line("19A0000001", 2, "BR", 20, "C", 2000, "2019-05-15");
        Voucher("19B0000001", "BP", 10, 3000, "2019-06-10", true);
        Line("19B0000001", 1, "BP", 60, "D", 3000, "2019-06-10");
        Voucher("19I0000001", "MJ", JvControl, 1500, "2019-06-30", false);
        Line("19I0000001", 1, "MJ", 70, "D", 1500, "2019-06-30");
        // The "Y" makes this a bill-wise line: the reference rebuild creates bill 19I0000001002
        // from it, numbered JB-1, for 1500 and with the purchase flag set because the line is a
        // credit.
        Line("19I0000001", 2, "MJ", 60, "C", 1500, "2019-06-30", "Y", "JB-1");
        // A placeholder of a voucher never saved, with a line that must never post.
        Year_Conn.exec("INSERT INTO mast_tra (autotrno, typetra, amount) VALUES ('19A0000002', 'BR', 999)");
        // The header of this line has neither account, so the reference rebuild deletes or skips
        // it, and lines are reached only through their header.
        Line("19A0000002", 1, "BR", 20, "C", 999, "2019-07-01");
        // A discount journal of an earlier run and a depreciation journal.
        Voucher("K0420", "MJ", JvControl, 35, "2019-04-30", false);
        Line("K0420", 1, "MJ", 20, "C", 35, "2019-04-30");
        // The leading K of the voucher's key marks header and lines for deletion in the reference
        // rebuild. If they stayed, their 35 would be posted as an ordinary journal.
        Line("K0420", 2, "MJ", Kasar, "D", 35, "2019-04-30");
        Voucher("19DEP00001", "MJ", JvControl, 800, "2020-03-31", false);
        // DEP stands at characters three to five of the key, and by that the reference rebuild
        // removes the journal. Ledger 70 must end without these 800.
        Line("19DEP00001", 1, "MJ", 70, "D", 800, "2020-03-31");
        // Money and discount both count towards the bill: 7900 and 100 take 8000 off the 11800 of
        // S-12. The payment below does the same with TDS, 3000 and 59 making 3059.
        Settlement({"19A0000001", "19A0000001001", "19S0000012", "S-12", "P", 20, 7900, 100, 0, "2019-05-15", "C"});
        Settlement({"19A0000001", "19A0000001002", "19OP000001", "OB-1", "P", 20, 2000, 0, 0, "2019-05-15", "C"});
        Settlement({"19B0000001", "19B0000001001", "19P0000005", "B-77", "P", 60, 3000, 0, 59, "2019-06-10", "D"});
        // The stored received amounts, 1234 and 555, are stale on purpose of the example: the
        // settlements above give 2000 and 8000. The reference rebuild keeps the bill flagged 1 and
        // resets its amount, but deletes the other two; S-12 can come back from its invoice, while
        // GONE has no document behind it.
        Bill("19OP000001", "OB-1", 20, 5000, 1234, "1");
        Bill("19S0000012", "S-12", 20, 11800, 555, "0");
        Bill("19X0000001", "GONE", 20, 10, 0, "NULL");
        Journal_Counter(41);
    }

    static double Balance(int id)
    {
        // A NULL closing balance reads as 0 here, so this cannot tell the two apart; Snapshot can.
        return Year_Conn.scalar(QStringLiteral("SELECT CL_BAL FROM Master WHERE Autotrno=%1").arg(id)).toDouble();
    }
    static void Expect_Balances(const std::map<int, double> &expected, const char *when)
    {
        // EXPECT rather than ASSERT, so one run reports all the ledgers that differ. Ledgers
        // missing from the map are not checked.
        for (const auto &[id, balance] : expected)
            EXPECT_DOUBLE_EQ(Balance(id), balance) << "ledger " << id << " " << when;
    }
    // The bill-wise file, one text per bill in key order.
    static QStringList Bills()
    {
        QStringList out;
        // CONCAT_WS leaves out NULL arguments, which would shift the later fields, so op_flag is
        // turned into "-" when NULL. The casts fix two decimals: an amount of 5000 reads 5000.00
        // whatever the column's type.
        db::Recordset rs = Year_Conn.execute("SELECT CONCAT_WS('|', Autotrno, BILL_NO, party, CAST(BILL_Amt AS DECIMAL(20,2)), CAST(REC_AMT AS DECIMAL(20,2)),"
                                             " PURCFLAG, IFNULL(op_flag,'-')) FROM a_mast ORDER BY Autotrno");
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            out << db::Recordset::toText(rs.value(0));
        return out;
    }
    // The automatic journals, header and lines, one text each in key order.
    static QStringList Journals(bool withNumbers = true)
    {
        QStringList out;
        // Without numbers, "#" takes the place of tr_no, so journals can be compared when two runs
        // numbered them differently. QString::arg replaces only a % followed by digits, so the
        // date format's %d, %m and %Y pass through.
        db::Recordset h = Year_Conn.execute(
            QStringLiteral("SELECT CONCAT_WS('|', autotrno, IFNULL(db_acc,'-'), IFNULL(cr_acc,'-'), typetra, entry_code, %1, tr_des,"
                           " DATE_FORMAT(tr_date,'%d/%m/%Y'), CAST(amount AS DECIMAL(20,2))) FROM mast_tra WHERE autotrno LIKE 'K%' OR autotrno LIKE 'T%'"
                           " ORDER BY autotrno")
                .arg(withNumbers ? QStringLiteral("tr_no") : QStringLiteral("'#'")));
        for (h.moveFirst(); !h.eof(); h.moveNext())
            out << db::Recordset::toText(h.value(0));
        db::Recordset l = Year_Conn.execute(
            QStringLiteral("SELECT CONCAT_WS('|', mauto, autotrno, IFNULL(code,'-'), crdb, CAST(amount AS DECIMAL(20,2)), typetra, entry_code,"
                           " DATE_FORMAT(tr_date,'%d/%m/%Y'), %1, tr_des, IFNULL(db_acc,'-'), IFNULL(cr_acc,'-')) FROM mast_trm"
                           " WHERE autotrno LIKE 'K%' OR autotrno LIKE 'T%' ORDER BY mauto")
                .arg(withNumbers ? QStringLiteral("CONCAT(tr_no,'/',mtr_no)") : QStringLiteral("'#'")));
        for (l.moveFirst(); !l.eof(); l.moveNext())
            out << db::Recordset::toText(l.value(0));
        return out;
    }
    static qint64 Count(const QString &sql) { return Year_Conn.scalar(sql).toLongLong(); }

    // Everything the rebuild may write, row by row, to see it unchanged.
    static QStringList Snapshot()
    {
        QStringList out;
        // Each query has a fixed order, so two snapshots of unchanged books are equal as lists.
        // The amounts are not rounded here, unlike in Bills, so even a small change is seen.
        for (const char *sql : {
                 "SELECT CONCAT_WS('|', Autotrno, IFNULL(OP_BAL,'-'), IFNULL(CL_BAL,'-'), IFNULL(InEdit,'-')) FROM Master ORDER BY Autotrno",
                 "SELECT CONCAT_WS('|', Autotrno, BILL_NO, party, BILL_Amt, REC_AMT, PURCFLAG, IFNULL(op_flag,'-'), Editing) FROM a_mast"
                 " ORDER BY Autotrno, BILL_NO",
                 "SELECT CONCAT_WS('|', id, IFNULL(autotrno,'-'), IFNULL(typetra,'-'), IFNULL(amount,'-'), IFNULL(tr_no,'-'), InEdit)"
                 " FROM mast_tra ORDER BY id",
                 "SELECT CONCAT_WS('|', IFNULL(mauto,'-'), IFNULL(autotrno,'-'), code, amount, IFNULL(advamt,'-')) FROM mast_trm ORDER BY mauto",
                 "SELECT CONCAT_WS('|', typeTra, trno) FROM NoMast ORDER BY autotrno",
                 "SELECT CONCAT_WS('|', FormName, fd_lock) FROM locktable ORDER BY FormName"}) {
            db::Recordset rs = Year_Conn.execute(QLatin1String(sql));
            for (rs.moveFirst(); !rs.eof(); rs.moveNext())
                out << db::Recordset::toText(rs.value(0));
        }
        // The last two entries come from the common database: the year's post date and the sum of
        // the Editing flags over all of mycomp, not just this company.
        out << Common_Conn.scalar("SELECT IFNULL(post_dt,'-') FROM myyear WHERE cauto = 1 AND myear = 2019").toString();
        out << Common_Conn.scalar("SELECT IFNULL(SUM(Editing),0) FROM mycomp").toString();
        return out;
    }

    // As a member it exists before SetUp runs and until after TearDown, and each test has its own.
    test::Box_Answers boxes;
};

} // namespace maintenancetest

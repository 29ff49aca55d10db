/*
 * Prepares an empty year and its session values, lets a test write documents through small insert
 * helpers, runs the ledger build and reads back what it wrote. The year database is made once per
 * run, and later tests only find its tables emptied. The helpers insert straight into the tables
 * under ids and keys the test chooses, and those ids tie documents to accounts, tax classes and
 * charges. Builds run on Common_Conn, and the readers use it by default, because a build's rows
 * belong to the session that wrote them.
 */
#pragma once
// The ledger tests: company 5's year 2018 as a database of this program's
// own, a workstation marker, and documents written as their windows save
// them (vouchers in mast_tra/mast_trm, bills, unregistered and
// reverse-charge purchases, settlements).

#include "company/years.h"
#include "core/session.h"
#include "core/settings.h"
#include "reports/ledger/ledgerbuild.h"
#include "schema/create.h"
#include "schema/seed.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QStringList>
#include <QVector>

#include <cmath>
#include <map>

// One row of `ledger` as a build wrote it.
struct Ledger_Row {
    qint64 id = 0;
    int compAuto = 0;
    QString autotrno;
    qint32 party = 0;
    QDate date;
    QString trno, typetra, chequeno, desc;
    // Kept as QVariant so that a test can tell NULL from an empty text or a zero; the QString and
    // integer fields above lose that difference.
    QVariant agnsAc, agnsCode, agnsName;
    QVariant debit, credit, amount;
    QString cauto;
    QVariant letterRec;
};

class Ledger_Fixture : public ::testing::Test {
protected:
    static constexpr qint64 Company = 5;

    // The order counts: the test databases are chosen first, the year is made before it is opened,
    // and the tables are emptied only once Year_Conn is on that year.
    void SetUp() override
    {
        test::Use_Test_Databases();
        // Static, so the database is made for the first test of the run and shared by those after
        // it. Table definitions a test alters would therefore stay altered for later tests.
        static bool made = false;
        const QString name = Year_Name();
        if (!made) {
            Make_Year_Database(name);
            made = true;
        }
        // Reopens the year if a test closed the connection or moved it to another database.
        if (!Year_Conn.isOpen() || Year_Conn.databaseName() != name)
            Year_Conn.open(test::Server_Params(name));
        Year_Db_Name = name;
        // Pur_Mast and PurMast are two different tables: Busy_Year writes its purchase bills to
        // the first, while Reverse_Charge writes to the second. A helper that writes to a further
        // table needs that table added here, or its rows leak into the next test.
        for (const char *table : {"Master", "mast_tra", "mast_trm", "b_mast", "a_mast", "r_mast", "Pur_Mast", "Pur_Sub",
                                  "Inv_Mast", "Inv_Sub", "PurMast", "PurchaseEntry", "FormMast", "INVTAX"})
            Year_Conn.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        Common_Conn.exec("DELETE FROM ledger");
        Common_Conn.exec("DELETE FROM tempmast");
        Company_No = Company;
        Year_Start_Date = "01/04/2018";
        Year_End_Date = "31/03/2019";
        Year_Code = "18";
        // The same letter that Ledger stores in branchstr for a marked account; change both
        // together.
        Branch_Str = "Z";
        Company_Name = "Shree Ram Timber";
        Company_Address = "12 Saw Mill Road, Jabalpur";
        Company_Phone = "0761-240100";
        Year_Label = "2018-2019";
    }

    // Named as the chooser names a year ("D..."), which the server lists in
    // lower case.
    static QString Year_Name() { return Year_Db_Name_For(Company, 2018); }

    // A database of the year's tables, as the chooser or the upgrade leave them.
    static void Make_Year_Database(const QString &name)
    {
        // A database left by an earlier run is dropped first, so the tables have the present
        // schema and no old rows.
        Server_Conn.exec(QStringLiteral("DROP DATABASE IF EXISTS `") + name + '`');
        Server_Conn.exec(QStringLiteral("CREATE DATABASE `") + name + '`');
        // The tables are made over a connection of their own, which leaves Year_Conn as it was;
        // SetUp opens that afterwards.
        db::Connection c;
        c.open(test::Server_Params(name));
        schema::Create_Tables(c, schema::Kind::Year);
    }

    // Writes the opening balance to both OP_BAL and CL_BAL, with debit positive and credit
    // negative. An account with marked false gets NULL in branchstr instead of the session's
    // marker. The id is handed back so that a test can keep it under a name.
    static qint32 Ledger(qint32 id, const QString &code, const QString &name, double opening = 0, bool marked = true,
                         const QString &kind = "O", db::Connection &conn = Year_Conn)
    {
        conn.exec(QStringLiteral("INSERT INTO Master (Autotrno, AC_Code, AC_NAME, OP_BAL, CL_BAL, FLGTYPE, CT_CODE, branchstr) "
                                 "VALUES (%1, '%2', '%3', %4, %4, '%5', 3, %6)")
                      .arg(id)
                      .arg(conn.escape(code), conn.escape(name))
                      .arg(db::Sql_Number(opening), kind, marked ? QStringLiteral("'Z'") : QStringLiteral("NULL")));
        return id;
    }

    // A voucher line as the voucher save writes it: the main account in
    // db_acc (receipts, journals) or cr_acc (payments), the line's account
    // in code.
    static void Line(const QString &key, int lineNo, const QString &type, const QDate &date, qint32 dbAcc, qint32 crAcc,
                     qint32 code, const QString &crdb, double amount, const QString &narration = QString(),
                     const QString &number = "1", const QString &cheque = QString(), db::Connection &conn = Year_Conn)
    {
        conn.exec(QStringLiteral("INSERT INTO mast_trm (autotrno, mauto, typetra, tr_date, db_acc, cr_acc, code, crdb, amount, "
                                 "tr_des, mtr_no, tr_no, bankto_bank, bank_flg) VALUES ('%1', '%2', '%3', '%4', %5, %6, %7, "
                                 "'%8', %9, '%10', '%11', '%12', 1, 0)")
                      .arg(key, key + QStringLiteral("%1").arg(lineNo, 3, 10, QLatin1Char('0')), type,
                           date.toString("yyyy-MM-dd"), dbAcc ? QString::number(dbAcc) : QStringLiteral("NULL"),
                           crAcc ? QString::number(crAcc) : QStringLiteral("NULL"))
                      .arg(code)
                      .arg(crdb, db::Sql_Number(amount), conn.escape(narration), conn.escape(number), conn.escape(cheque)));
    }

    // Independent of Line: the amount is not added up from the lines, so the test must pass the
    // figure it wants, and an account of 0 becomes NULL here too.
    static void Header(const QString &key, const QString &type, const QDate &date, qint32 dbAcc, qint32 crAcc,
                       const QString &number, const QString &narration, double amount)
    {
        Year_Conn.exec(QStringLiteral("INSERT INTO mast_tra (autotrno, typetra, tr_date, db_acc, cr_acc, tr_no, tr_des, amount) "
                                      "VALUES ('%1', '%2', '%3', %4, %5, '%6', '%7', %8)")
                           .arg(key, type, date.toString("yyyy-MM-dd"), dbAcc ? QString::number(dbAcc) : QStringLiteral("NULL"),
                                crAcc ? QString::number(crAcc) : QStringLiteral("NULL"), number, Year_Conn.escape(narration))
                           .arg(db::Sql_Number(amount)));
    }

    // Takes the key of a voucher line, not of the voucher. Its first ten characters are the
    // voucher's key, so 18A0000002001 is filed under 18A0000002; voucher keys must therefore be
    // ten characters long. The settled amount is fixed at 1.
    static void Settlement(const QString &lineKey, const QString &billNo, qint32 party)
    {
        Year_Conn.exec(QStringLiteral("INSERT INTO b_mast (Autotrno, trsubtrno, bill_no, party, rec_amt) VALUES ('%1', '%2', '%3', %4, 1)")
                           .arg(lineKey.left(10), lineKey, billNo)
                           .arg(party));
    }

    struct Bill {
        qint32 id = 0;
        qint32 party = 0, account = 0;
        QDateTime date;
        QString number;
        double net = 0;
        qint32 taxClass = 0;
        double tax[3] = {0, 0, 0};
        // Each slot holds the id of a charge written by Charge, not an account, and pairs with the
        // amount at the same index in charge. A slot of 0 is empty.
        qint32 chargeSlot[6] = {0, 0, 0, 0, 0, 0};
        double charge[6] = {0, 0, 0, 0, 0, 0};
    };

    // The table is named by the caller because sales and purchase bills share these columns:
    // Busy_Year passes Inv_Mast for one and Pur_Mast for the other.
    static void Add_Bill(const QString &table, const Bill &b, db::Connection &conn = Year_Conn)
    {
        QStringList cols = {"Autotrno", "PartyAuto", "AcAuto", "BillDate", "BillNo", "NetAmount", "TAXAuto", "TAXAmt1",
                            "TAXAmt2", "TAXAmt3"};
        // The values must stay in the same order as the column names above, since the two lists
        // are joined separately into one INSERT.
        QStringList vals = {QString::number(b.id), QString::number(b.party), QString::number(b.account),
                            "'" + b.date.toString("yyyy-MM-dd HH:mm:ss") + "'", "'" + b.number + "'", db::Sql_Number(b.net),
                            QString::number(b.taxClass), db::Sql_Number(b.tax[0]), db::Sql_Number(b.tax[1]),
                            db::Sql_Number(b.tax[2])};
        // Adds the pairs T1Auto and T1AMT up to T6Auto and T6AMT. An empty slot is stored as NULL,
        // while its amount is still written, as 0.
        for (int i = 0; i < 6; ++i) {
            cols << QStringLiteral("T%1Auto").arg(i + 1) << QStringLiteral("T%1AMT").arg(i + 1);
            vals << (b.chargeSlot[i] ? QString::number(b.chargeSlot[i]) : QStringLiteral("NULL")) << db::Sql_Number(b.charge[i]);
        }
        conn.exec("INSERT INTO " + table + " (" + cols.join(',') + ") VALUES (" + vals.join(',') + ")");
    }

    // The id also makes the code and name, so class 1 is G1, GST 1. An account of 0 is stored as 0
    // and not as NULL, unlike the accounts of a voucher line.
    static void Tax_Class(qint32 id, qint32 first, qint32 second, qint32 third, db::Connection &conn = Year_Conn)
    {
        conn.exec(QStringLiteral("INSERT INTO FormMast (Autotrno, Code, Name, Party_Autotrno, Party_Autotrno1, Party_Autotrno2) "
                                 "VALUES (%1, 'G%1', 'GST %1', %2, %3, %4)")
                      .arg(id)
                      .arg(first)
                      .arg(second)
                      .arg(third));
    }

    // The account is a QVariant so that a null one can be passed, which stores a charge with no
    // account behind it.
    static void Charge(qint32 id, const QString &name, const QVariant &account, db::Connection &conn = Year_Conn)
    {
        conn.exec(QStringLiteral("INSERT INTO INVTAX (Autotrno, TaxName, Party_Autotrno) VALUES (%1, '%2', %3)")
                      .arg(id)
                      .arg(name, account.isNull() ? QStringLiteral("NULL") : account.toString()));
    }

    static void Unregistered(qint32 id, qint32 party, qint32 account, const QDateTime &date, const QString &number,
                             double amount, const QString &dealer, db::Connection &conn = Year_Conn)
    {
        conn.exec(QStringLiteral("INSERT INTO PurchaseEntry (Autotrno, PartyAuto, AcAuto, VoucherDate, VoucherNo, Amount, PartyName) "
                                 "VALUES (%1, %2, %3, '%4', '%5', %6, '%7')")
                      .arg(id)
                      .arg(party)
                      .arg(account)
                      .arg(date.toString("yyyy-MM-dd HH:mm:ss"), number, db::Sql_Number(amount), conn.escape(dealer)));
    }

    // Amount and net are stored as given and nothing ties them together; Busy_Year uses 300 and
    // 354.
    static void Reverse_Charge(qint32 id, qint32 party, qint32 account, const QDateTime &date, const QString &number,
                               double amount, double net, const QString &consignee)
    {
        Year_Conn.exec(QStringLiteral("INSERT INTO PurMast (Autotrno, PartyAuto, AcAuto, BillDate, BillNo, Amount, NetAmount, "
                                      "Consignee) VALUES (%1, %2, %3, '%4', '%5', %6, %7, '%8')")
                           .arg(id)
                           .arg(party)
                           .arg(account)
                           .arg(date.toString("yyyy-MM-dd HH:mm:ss"), number, db::Sql_Number(amount), db::Sql_Number(net),
                                consignee));
    }

    // A year of every kind of document, every account marked, some of it
    // before June (the balances of a period from June) and several entries
    // of an account on one day, as main account and as its own: for builds
    // of some accounts and documents
    // shown account by account, which must give each account what the whole
    // build gives it.
    static void Busy_Year()
    {
        // Account 5 has no document at all, so it shows what a build does with an idle account.
        // Accounts 1, 2 and 4 open with 1000, -150 and 250, which covers both signs.
        Ledger(1, "HDFC", "HDFC Bank", 1000, true, "B");
        Ledger(2, "R2", "Ramesh Traders", -150);
        Ledger(3, "S3", "Suresh Saw Mill", 0);
        Ledger(4, "CASH", "Cash", 250, true, "C");
        Ledger(5, "IDLE", "Nothing At All", 0);
        Ledger(6, "CGST", "CGST Payable", 0);
        Ledger(7, "PU7", "Purchases", 0);
        Ledger(8, "SA8", "Sales", 0);
        Ledger(9, "FR9", "Freight", 0);
        Ledger(10, "JV", "Journal Control", 0);
        Ledger(11, "EX11", "Expense", 0);
        // The documents below refer to these rows by id: tax class 1 leads to account 6, and
        // charge 1 to account 9.
        Tax_Class(1, 6, 0, 0);
        Charge(1, "Freight", 9);
        // A cash deposit, the bank's own line (its second row), saved before
        // the bank's receipts of the day where it is the main account.
        Line("18B0000000", 1, "BP", QDate(2018, 6, 10), 0, 4, 1, "D", 500, "Cash deposited", "10");
        Line("18A0000001", 1, "BR", QDate(2018, 4, 10), 1, 0, 2, "C", 600, "Cheque received", "11", "CQ600");
        // Two lines of one voucher with different parties and cheque numbers, on the day that also
        // has the deposit and a payment from the same bank account.
        Line("18A0000002", 1, "BR", QDate(2018, 6, 10), 1, 0, 2, "C", 300, "Part payment", "12", "CQ301");
        Line("18A0000002", 2, "BR", QDate(2018, 6, 10), 1, 0, 3, "C", 75, "Same day", "12", "CQ302");
        // Two bills settled by one voucher line, entered with B-7 before B-3, so that the order of
        // entry differs from the order of the bill numbers.
        Settlement("18A0000002001", "B-7", 2);
        Settlement("18A0000002001", "B-3", 2);
        Line("18B0000003", 1, "BP", QDate(2018, 6, 10), 0, 1, 3, "D", 400, "Paid for logs", "13", "CQ400");
        Line("18B0000004", 1, "BP", QDate(2018, 7, 2), 0, 1, 4, "D", 90, "To cash", "14");
        Line("18C0000005", 1, "CR", QDate(2018, 5, 3), 4, 0, 3, "C", 55, "Cash in", "15");
        Line("18C0000006", 1, "CP", QDate(2018, 8, 9), 0, 4, 11, "D", 35, "Tea", "16");
        // A journal of two lines against control account 10: 120 debited to account 11 and 120
        // credited to account 2, so it balances.
        Line("18I0000007", 1, "MJ", QDate(2018, 6, 10), 10, 0, 11, "D", 120, "Provision", "17");
        Line("18I0000007", 2, "MJ", QDate(2018, 6, 10), 10, 0, 2, "C", 120, "Provision", "17");
        // The net of 1298 is made up of 1000 of goods, 180 of tax and 118 of freight. The time of
        // 15:30 puts the bill after midnight on its day, so a period ending on 10 June must
        // compare by date to include it.
        Bill pb;
        pb.id = 1;
        pb.party = 3;
        pb.account = 7;
        pb.date = At(2018, 6, 10, 15, 30);
        pb.number = "P-1";
        pb.net = 1298;
        pb.taxClass = 1;
        pb.tax[0] = 180;
        pb.chargeSlot[0] = 1;
        pb.charge[0] = 118;
        Add_Bill("Pur_Mast", pb);
        // A copy with the same amounts but dated in April, so for a period from June it belongs to
        // the balances brought forward.
        Bill early = pb;
        early.id = 2;
        early.date = At(2018, 4, 20);
        early.number = "P-2";
        Add_Bill("Pur_Mast", early);
        Bill sb;
        sb.id = 1;
        sb.party = 2;
        sb.account = 8;
        sb.date = At(2018, 6, 10);
        sb.number = "S-1";
        sb.net = 590;
        sb.taxClass = 1;
        sb.tax[0] = 90;
        Add_Bill("Inv_Mast", sb);
        Unregistered(1, 3, 7, At(2018, 6, 10), "U-1", 212.5, "Local dealer");
        Unregistered(2, 3, 7, At(2018, 5, 1), "U-2", 40, "Another dealer");
        Reverse_Charge(1, 2, 7, At(2018, 9, 1), "R-1", 300, 354, "Consignee");
    }

    // Dates and mode are given here and the rest comes from Session_Build_Request. The owner is
    // set afterwards, so a test can build under another workstation's key and check that the two
    // sets of rows stay apart.
    static Ledger_Build_Request Request(const QDate &from, const QDate &to, const QString &mode = "General Ledger",
                                        const QString &owner = Workstation_Key())
    {
        Ledger_Build_Request r = Session_Build_Request(from, to, mode);
        r.owner = owner;
        return r;
    }

    static void Build(const QDate &from, const QDate &to, const Ledger_Build_Options &options = Ledger_Window_Options(),
                      const QString &mode = "General Ledger")
    {
        // Reading the result over a connection other than Common_Conn would not find these rows.
        Build_Ledger(Common_Conn, Request(from, to, mode), options);
    }

    // The rows of owner as the session of conn has them (a build's rows are
    // its session's own).
    static QVector<Ledger_Row> Rows(const QString &where = QString(), const QString &owner = Workstation_Key(),
                                    db::Connection &conn = Common_Conn)
    {
        // The extra condition is joined with AND as it stands, so one containing OR needs its own
        // brackets. Ordering by ID returns the rows in the order of their numbers, not by date or
        // account.
        QVector<Ledger_Row> out;
        db::Recordset rs = conn.execute("SELECT * FROM ledger WHERE WsKey = '" + conn.escape(owner) + "'"
                                               + (where.isEmpty() ? QString() : " AND " + where) + " ORDER BY ID");
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            Ledger_Row r;
            r.id = rs.value("ID").toLongLong();
            r.compAuto = rs.value("comp_auto").toInt();
            r.autotrno = rs.text("autotrno");
            r.party = rs.value("party").toInt();
            r.date = rs.value("Fd_date").toDate();
            r.trno = rs.text("trno");
            r.typetra = rs.text("typetra");
            r.chequeno = rs.text("chequeno");
            r.desc = rs.text("fd_desc");
            r.agnsAc = rs.value("agns_ac");
            r.agnsCode = rs.value("agns_code");
            r.agnsName = rs.value("agns_name");
            r.debit = rs.value("debit");
            r.credit = rs.value("credit");
            r.amount = rs.value("amount");
            r.cauto = rs.text("cauto");
            r.letterRec = rs.value("LetterRec");
            out << r;
        }
        return out;
    }

    // Reads through Common_Conn only; for a build made on another connection call Rows with that
    // connection.
    static QVector<Ledger_Row> Rows_Of(qint32 party, const QString &owner = Workstation_Key())
    {
        return Rows(QStringLiteral("party = %1").arg(party), owner);
    }

    // Each account's row of tempmast: its balance at the start of the period.
    static std::map<qint32, double> Balances(const QString &owner = Workstation_Key(), db::Connection &conn = Common_Conn)
    {
        // An account without a row is absent from the map, so test for it with count or find:
        // operator[] would add it with a balance of 0.
        std::map<qint32, double> out;
        db::Recordset rs = conn.execute("SELECT party, balance FROM tempmast WHERE WsKey = '" + conn.escape(owner) + "'");
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            out[rs.value(0).toInt()] = rs.value(1).toDouble();
        return out;
    }

    static bool Null(const QVariant &v) { return !v.isValid() || v.isNull(); }
    // NULL comes out as 0 here, so check with Null first where the difference matters.
    static double Num(const QVariant &v) { return v.toDouble(); }

    static QDateTime At(int y, int m, int d, int h = 0, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }
};

// A database of this program's own made for one test and dropped after it;
// with the year's tables, or none at all.
struct Scratch_Database {
    // The suffix is added to the stem, and any database already under that name is dropped before
    // the new one is made. With withTables false the database is left empty, for tests that start
    // from nothing.
    explicit Scratch_Database(const QString &stem, bool withTables = true) : name(stem + test::Suffix())
    {
        Server_Conn.exec("DROP DATABASE IF EXISTS `" + name + "`");
        Server_Conn.exec("CREATE DATABASE `" + name + "`");
        if (withTables) {
            db::Connection c;
            c.open(test::Server_Params(name));
            schema::Create_Tables(c, schema::Kind::Year);
        }
    }
    // Runs also when a failed assertion returns early from the test, so the database does not
    // outlive it.
    ~Scratch_Database() { Server_Conn.exec("DROP DATABASE IF EXISTS `" + name + "`"); }
    // Not copyable: each copy would drop the same database when it went out of scope, while the
    // other might still be using it.
    Scratch_Database(const Scratch_Database &) = delete;
    Scratch_Database &operator=(const Scratch_Database &) = delete;
    QString name;
};

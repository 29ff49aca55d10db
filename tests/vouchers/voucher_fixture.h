/*
 * Tests deriving from the fixture start from emptied tables and a reset session, and build their
 * books in SQL. Ledgers come first, since documents and vouchers refer to them by the id
 * Add_Ledger returns. Add_Voucher then turns a type, a header ledger and a list of lines into
 * linked rows, and returns the key that joins them. Everything runs on the shared Year_Conn,
 * except what a test does through a second connection.
 */
#pragma once
// The voucher tests: a company-year database of this program's own, an
// administrator in the session, every box answered, and vouchers written
// as a voucher save writes them (header in mast_tra, lines in mast_trm).

#include "core/keys.h"
#include "core/session.h"
#include "core/settings.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QStringList>
#include <QVector>

#include <memory>

// Used as an aggregate, so field order matters: ledger, amount and side come first, and text left
// out is stored as an empty string, not NULL.
struct Voucher_Line {
    qint32 ledger;
    double amount;
    QString crdb;          // "C" or "D"
    QString ref = {};      // tr_no of the line: receipt, cheque or bill number
    QString narration = {};
    QString cheque = {};
    QString bankName = {};
    QString branch = {};
};

class Voucher_Fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Static, so the database is opened once per test process and later tests only empty its
        // tables.
        static bool opened = false;
        if (!opened) {
            test::Open_Year_Database("dvouch");
            opened = true;
        }
        // DELETE leaves the auto-increment counters running, so a test should use the ids and keys
        // it gets back rather than expect them to start at 1.
        for (const char *table : {"documast", "mast_tra", "mast_trm", "NoMast", "Master", "ENTRYTABLE"})
            Year_Conn.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        Is_Admin = true;
        User_Id = 7;
        User_Name = "ADMIN";
        Year_Code = "19";
        Year_Start_Date = "01/04/2019";
        Year_End_Date = "31/03/2020";
        Company_Name = "Shree Ram's Timber";
        Company_Address = "12 Saw Mill Road, Jabalpur";
        Company_Phone = "0761-240100";
        Branch_Str = "#1";
    }

    // The balance goes into both OP_BAL and CL_BAL, because %4 appears twice and one arg call
    // fills both.
    static qint32 Add_Ledger(const QString &code, const QString &name, const QString &kind = "O", double balance = 0)
    {
        Year_Conn.exec(QStringLiteral("insert into Master (AC_Code, AC_NAME, FLGTYPE, OP_BAL, CL_BAL) values ('%1','%2','%3',%4,%4)")
                           .arg(Year_Conn.escape(code), Year_Conn.escape(name), kind)
                           .arg(balance));
        return qint32(Year_Conn.lastInsertId());
    }

    static void Add_Document(const QString &code, const QString &name, qint32 ledger)
    {
        // The document row holds the ledger's code as well as its id, so the code is read back
        // from Master; the ledger must already exist.
        const QString acCode = Year_Conn.scalar(QStringLiteral("select AC_Code from Master where Autotrno = %1").arg(ledger)).toString();
        Year_Conn.exec(QStringLiteral("insert into documast (CODE, Name, Ac_Code, Autotrno) values ('%1','%2','%3',%4)")
                           .arg(Year_Conn.escape(code), Year_Conn.escape(name), Year_Conn.escape(acCode))
                           .arg(ledger));
    }

    // The side the header account is stored on, by type.
    static bool Header_Is_Debit(const QString &type)
    {
        // Types not listed, such as BP, CP, SB and CN, count as credit.
        return QStringList{"BR", "CR", "PB", "DN", "MJ"}.contains(type);
    }

    static QString Letter(const QString &type)
    {
        // Position decides the letter: BR is A, BP is B, MJ is I. Reordering the list would change
        // every voucher key.
        const QStringList types = {"BR", "BP", "CR", "CP", "PB", "SB", "CN", "DN", "MJ"};
        return QString(QChar(char16_t(u'A' + types.indexOf(type))));
    }

    // A saved voucher: the placeholder row, then the header's one UPDATE,
    // then one INSERT per line. Answers its key.
    static QString Add_Voucher(const QString &type, const QString &document, int number, const QDate &date,
                               qint32 header, double amount, const QVector<Voucher_Line> &lines,
                               const QString &narration = QString())
    {
        // The key contains the row's id, so the row has to exist before the key can be made.
        // InEdit stays 1 until the UPDATE below clears it.
        Year_Conn.exec("Insert into mast_tra (id,InEdit) values(null,1)");
        const qint64 id = Year_Conn.lastInsertId();
        // With year 19, type BR and id 42 the key is 19A0000042.
        const QString key = Year_Code + Letter(type) + Zero_Pad(id, 7);
        // Only one side holds the header ledger and the other is set to null. The fragment ends in
        // a comma because it is spliced into the SET list.
        const QString account = type == "MJ" ? QStringLiteral(" db_acc = '%1', cr_acc = null,").arg(header)
                              : Header_Is_Debit(type) ? QStringLiteral(" db_acc = %1, cr_acc = null,").arg(header)
                                                      : QStringLiteral(" cr_acc = %1, db_acc = null,").arg(header);
        const QString month = date.toString("MM");
        Year_Conn.exec(QStringLiteral("update mast_tra set autotrno = '%1',").arg(key) + account
                       + QStringLiteral("typetra = '%1',tr_date = '%2',entry_code = '%3',tr_no = '%4',tr_des ='%5',"
                                        "amount = %6,fd_type ='%7',trmnthc ='%8',trmnth = %9,InEdit = 0,AddUser = 7,"
                                        "AddDateTime = '2019/04/01 10:00:00' where id =%10")
                             .arg(type, date.toString("yyyy-MM-dd"), Letter(type))
                             .arg(number)
                             .arg(Year_Conn.escape(narration))
                             .arg(amount)
                             .arg(Year_Conn.escape(document), month)
                             .arg(month.toInt())
                             .arg(id));
        // Lines repeat the header ledger in the same column the header uses; their own ledger goes
        // into code.
        const QString headerColumn = Header_Is_Debit(type) ? "db_acc" : "cr_acc";
        for (int i = 0; i < lines.size(); ++i) {
            const Voucher_Line &l = lines[i];
            // Each piece numbers its placeholders from %1 and is filled before joining. The line's
            // ref goes into tr_no and the voucher number into mtr_no, while mauto is the voucher
            // key plus a three-digit line number from 001. Nothing here updates the balances in
            // Master.
            Year_Conn.exec(QStringLiteral("insert into mast_trm (%1, amount, tr_no, typetra, entry_code, autotrno, code, "
                                          "tr_date, trmnth, trmnthc, mtr_no, crdb, tr_des, modepay, bankname, branch, "
                                          "cheque, mauto,bankto_bank,bank_date, bank_flg,srno ) values ")
                               .arg(headerColumn)
                           + QStringLiteral("(%1,%2,'%3','%4','%5','%6',%7,'%8',%9,")
                                 .arg(header)
                                 .arg(l.amount)
                                 .arg(Year_Conn.escape(l.ref), type, Letter(type), key)
                                 .arg(l.ledger)
                                 .arg(date.toString("yyyy-MM-dd"))
                                 .arg(month.toInt())
                           + QStringLiteral("'%1','%2','%3','%4','','%5','%6','%7','%8',1, NULL,'0','0')")
                                 .arg(month)
                                 .arg(number)
                                 .arg(l.crdb, Year_Conn.escape(l.narration), Year_Conn.escape(l.bankName),
                                      Year_Conn.escape(l.branch), Year_Conn.escape(l.cheque),
                                      key + Zero_Pad(i + 1, 3)));
        }
        return key;
    }

    // A second workstation on the same year database.
    static std::unique_ptr<db::Connection> Other_Workstation()
    {
        // A separate connection has its own server session, so its locks and transactions are
        // distinct from Year_Conn's. Year_Conn must already be open, as its database name is
        // reused.
        auto other = std::make_unique<db::Connection>();
        other->open(test::Server_Params(Year_Conn.databaseName()));
        return other;
    }

    static QVariant Scalar(const QString &sql) { return Year_Conn.scalar(sql); }

    // GoogleTest builds a new fixture object for each test, so this exists before SetUp runs and
    // lasts until the test is over.
    test::Box_Answers boxes;
};

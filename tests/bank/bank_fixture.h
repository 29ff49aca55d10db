#pragma once
// The reconciliation tests: a company-year database of this program's own,
// the bank ledgers and parties of the worked case, and vouchers and opening
// entries written as the voucher save and the opening window write them.
//
// The worked case: bank B001 "Main Account" (id 12, opening balance 10000)
// in year 24; opening payment 24UB000001 of 1500 on 25/03/2024 cleared on
// 03/04/2024 and opening receipt 24UB000002 of 700 on 28/03/2024; receipt
// 24A0000001 of 3000 on 05/04 cleared on 08/04; payment line 24B0000001001
// of 2000 on 10/04 by cheque 000123; and bank B002's (id 13) line
// 24B0000002001 paying 4000 into bank 12 on 20/04.

#include "bank/reconciliation.h"
#include "core/session.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QMutex>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <ostream>

// Texts read in a failure's report.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

struct Bank_Line {
    QString mauto;
    qint32 ledger;
    double amount;
    QString ref = {};    // the line's tr_no
    QString cheque = {};
};

class Bank_Fixture : public ::testing::Test {
protected:
    static constexpr qint32 Bank = 12;
    static constexpr qint32 Other_Bank = 13;
    static constexpr qint32 Party_A = 20;
    static constexpr qint32 Party_B = 21;

    void SetUp() override
    {
        static bool opened = false;
        if (!opened) {
            test::Open_Year_Database("dbank");
            opened = true;
        }
        for (const char *table : {"mast_tra", "mast_trm", "r_mast", "Master", "ENTRYTABLE"})
            Year_Conn.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        // The list lies in the copy of the session that made it, Year_Conn's.
        Year_Conn.exec("DELETE FROM " + Bank_Rec_Table());
        Is_Admin = true;
        User_Id = 7;
        User_Name = "ADMIN";
        Year_Code = "24";
        Year_Start_Date = "01/04/2024";
        Year_End_Date = "31/03/2025";
        Year_Locked = false;
        Lock_Upto_Date.clear();
        Company_Name = "Shree Ram's Timber";
        Company_Address = "12 Saw Mill Road, Jabalpur";
        Company_Phone = "0761-240100";
    }

    static void Add_Ledger(qint32 id, const QString &code, const QString &name, const QString &kind, double balance = 0)
    {
        Year_Conn.exec(QStringLiteral("insert into Master (Autotrno, AC_Code, AC_NAME, FLGTYPE, OP_BAL, CL_BAL, InEdit, Hide_Change, CT_CODE) "
                                      "values (%1,'%2','%3','%4',%5,%5,0,0,1)")
                           .arg(id)
                           .arg(Year_Conn.escape(code), Year_Conn.escape(name), kind)
                           .arg(balance));
    }

    // A voucher as the voucher save leaves it: the header, then its lines
    // with bank_flg 0, bankto_bank 1 and the table's own bankto_flg.
    static void Add_Voucher(const QString &type, const QString &key, const QDate &date, qint32 bank, int number,
                            const QString &narration, const QVector<Bank_Line> &lines)
    {
        const bool receipt = type == "BR";
        double total = 0;
        for (const Bank_Line &l : lines)
            total += l.amount;
        Year_Conn.exec(QStringLiteral("insert into mast_tra (autotrno, typetra, tr_no, %1, tr_date, tr_des, amount, bank_flg, InEdit) "
                                      "values ('%2','%3',%4,%5,'%6','%7',%8,0,0)")
                           .arg(receipt ? "db_acc" : "cr_acc", key, type)
                           .arg(number)
                           .arg(bank)
                           .arg(date.toString("yyyy-MM-dd"), Year_Conn.escape(narration))
                           .arg(total));
        for (const Bank_Line &l : lines)
            Year_Conn.exec(QStringLiteral("insert into mast_trm (%1, amount, tr_no, typetra, autotrno, code, tr_date, mtr_no, crdb, "
                                          "cheque, mauto, bankto_bank, bank_date, bank_flg) values (%2,%3,'%4','%5','%6',%7,'%8',"
                                          "'%9','%10','%11','%12',1,NULL,'0')")
                               .arg(receipt ? "db_acc" : "cr_acc")
                               .arg(bank)
                               .arg(l.amount)
                               .arg(l.ref, type, key)
                               .arg(l.ledger)
                               .arg(date.toString("yyyy-MM-dd"))
                               .arg(number)
                               .arg(receipt ? "C" : "D", l.cheque, l.mauto));
    }

    static void Clear_Line(const QString &mauto, const QDate &date)
    {
        Year_Conn.exec(QStringLiteral("update mast_trm set bank_flg = 1, bank_date = '%1' where mauto = '%2'")
                           .arg(date.toString("yyyy-MM-dd"), mauto));
    }

    static void Add_Opening(const QString &key, const QString &type, qint32 bank, qint32 party, const QDate &date,
                            const QString &number, double amount, const QDate &cleared = QDate(), bool transfer = false)
    {
        Year_Conn.exec(QStringLiteral("insert into r_mast (Autotrno, Code, TR_Date, TR_No, Amount, TypeTra, Ac_Code, Remark, "
                                      "bank_flg, bank_date, Op_Flag, bankto_bank, bankTo_flg, Editing) values ('%1',%2,'%3','%4',"
                                      "%5,'%6',%7,'%8',%9,%10,1,%11,0,0)")
                           .arg(key)
                           .arg(bank)
                           .arg(date.toString("yyyy-MM-dd"), number)
                           .arg(amount)
                           .arg(type)
                           .arg(party)
                           .arg("Opening " + number)
                           .arg(cleared.isValid() ? 1 : 0)
                           .arg(cleared.isValid() ? "'" + cleared.toString("yyyy-MM-dd") + "'" : QString("NULL"))
                           .arg(transfer ? 1 : 0));
    }

    static void Worked_Case()
    {
        Add_Ledger(Bank, "B001", "Main Account", "B", 10000);
        Add_Ledger(Other_Bank, "B002", "Second Bank", "B", 50000);
        Add_Ledger(Party_A, "P001", "Ram Traders", "O");
        Add_Ledger(Party_B, "P002", "Shyam Saw Mill", "O");
        Add_Opening("24UB000001", "BP", Bank, Party_B, QDate(2024, 3, 25), "9001", 1500, QDate(2024, 4, 3));
        Add_Opening("24UB000002", "BR", Bank, Party_A, QDate(2024, 3, 28), "9002", 700);
        Add_Voucher("BR", "24A0000001", QDate(2024, 4, 5), Bank, 1, "  Advance for teak  ",
                    {{"24A0000001001", Party_A, 3000, "R-11"}});
        Clear_Line("24A0000001001", QDate(2024, 4, 8));
        Year_Conn.exec("update mast_tra set bank_flg = 1, bank_date = '2024-04-08' where autotrno = '24A0000001'");
        Add_Voucher("BP", "24B0000001", QDate(2024, 4, 10), Bank, 1, "Sal logs", {{"24B0000001001", Party_B, 2000, "1", "000123"}});
        Add_Voucher("BP", "24B0000002", QDate(2024, 4, 20), Other_Bank, 2, "Transfer", {{"24B0000002001", Bank, 4000, "2", "000777"}});
    }

    static QString Mine() { return QStringLiteral("ws-a"); }

    // The owner's list as the session of conn has it (the one that made it).
    static db::Recordset List(const QString &owner = Mine(), db::Connection &conn = Year_Conn)
    {
        return conn.execute(Bank_Rec_Rows_Sql(owner));
    }

    static QString Text(const QString &sql) { return db::Recordset::toText(Year_Conn.scalar(sql)); }

    // A second workstation on the same year.
    static std::unique_ptr<db::Connection> Other_Workstation()
    {
        auto other = std::make_unique<db::Connection>();
        other->open(test::Server_Params(Year_Conn.databaseName()));
        return other;
    }

    // What threads of a race failed with, for the test to report.
    static QStringList &Thread_Errors()
    {
        static QStringList errors;
        return errors;
    }
    // A body run on a thread of its own: a failure is kept, not left to end the program.
    template <typename F>
    static std::function<void()> Guarded(F body)
    {
        return [body] {
            try {
                body();
            } catch (const db::DbError &e) {
                static QMutex guard;
                QMutexLocker lock(&guard);
                Thread_Errors() << e.text();
            }
        };
    }

    test::Box_Answers boxes;
};

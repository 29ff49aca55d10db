/*
 * Extends the voucher test fixture with ledgers and settings for settlement tests, and clears
 * those settings when a test ends. A test seeds bills in a_mast, then takes a voucher through
 * Start, Header and Save in that order, because Save needs the id of the placeholder row and
 * Header the number taken with it. The reading helpers then query a_mast, mast_tra and mast_trm by
 * key to compare what was stored. The rows go through the shared Year_Conn, and the ledger ids and
 * styles are globals.
 */
#pragma once
// The bill-wise tests: the voucher fixture's ledgers and, besides them, a
// customer (127) and a supplier (128), the discount, TDS and journal-control
// system ledgers, and pending bills and settlements written as their writers
// write them.

#include "vouchers/lines.h"
#include "records/vouchernumbers.h"
#include "vouchers/saving.h"
#include "vouchers/types.h"
#include "vouchers_fixture.h"

#include <QDate>

class Settlement_Fixture : public Vouchers_Fixture {
protected:
    // The plain int enum converts implicitly, so these ids pass straight to Ledger, to the global
    // ledger ids and to the party of Add_Bill.
    enum : int { Kasar = 11, Tds = 12, JvControl = 13, Customer = 127, Supplier = 128 };

    void SetUp() override
    {
        Vouchers_Fixture::SetUp();
        Ledger(Kasar, "KASAR A/C", "KASAR ACCOUNT", "O", 0);
        Ledger(Tds, "TDS A/C", "TDS ACCOUNT", "O", 0);
        Ledger(JvControl, "JVCONTROL", "JV CONTROL ACCOUNT", "O", 0);
        Ledger(Customer, "CUST", "Sharma Furniture", "R", 0);
        Ledger(Supplier, "SUPP", "Forest Depot", "P", 0);
        Kapat_Ledger_Id = Kasar;
        Tds_Ledger_Id = Tds;
        Jv_Ledger_Id = JvControl;
        Kapat_Style = QStringLiteral("M");
        Tds_Style = QStringLiteral("M");
    }

    void TearDown() override
    {
        // Globals outlive the fixture object, so without this reset a later test would start with
        // ledger ids 11, 12 and 13 still set.
        Kapat_Ledger_Id = Tds_Ledger_Id = Jv_Ledger_Id = 0;
        Kapat_Style.clear();
        Tds_Style.clear();
        Vouchers_Fixture::TearDown();
    }

    // A pending bill as a sale or purchase document posts it.
    static void Add_Bill(const QString &key, const QString &billNo, int party, double amount, int purchase,
                         const QString &date = "2019-10-01", double received = 0)
    {
        // The three-string arg call fills %1 to %3 at once and each later call fills the lowest
        // place left, so party, amount, received and purchase must keep the order of %4 to %7.
        Year_Conn.exec(QStringLiteral("insert into a_mast (Autotrno, bill_no, bill_date, party, bill_amt, rec_amt, purcflag) "
                                      "values ('%1','%2','%3',%4,%5,%6,%7)")
                           .arg(key, billNo, date)
                           .arg(party)
                           .arg(amount)
                           .arg(received)
                           .arg(purchase));
    }
    static double Received(const QString &billKey)
    {
        // A null value converts to 0, so a result of 0 alone does not prove that the bill exists.
        return Year_Value("select rec_amt from a_mast where autotrno='" + billKey + "'").toDouble();
    }

    static double Journal_Amount(const QString &key)
    {
        return Year_Value("select amount from mast_tra where autotrno='" + key + "'").toDouble();
    }
    // mauto is the voucher key with a three-digit line number after it, as Expect_Journal builds
    // it. The column goes into the SQL as it stands, so it must be a column of mast_trm.
    static double Journal_Line(const QString &mauto, const QString &column = "amount")
    {
        return Year_Value("select " + column + " from mast_trm where mauto='" + mauto + "'").toDouble();
    }
    static QString Journal_Line_Text(const QString &mauto, const QString &column)
    {
        return Year_Value("select " + column + " from mast_trm where mauto='" + mauto + "'").toString();
    }
    // Header and both lines hold the amount.
    static void Expect_Journal(const QString &key, double amount, const char *when)
    {
        EXPECT_DOUBLE_EQ(Journal_Amount(key), amount) << key.toStdString() << " header " << when;
        EXPECT_DOUBLE_EQ(Journal_Line(key + "001"), amount) << key.toStdString() << " line 001 " << when;
        EXPECT_DOUBLE_EQ(Journal_Line(key + "002"), amount) << key.toStdString() << " line 002 " << when;
    }

    // What the voucher window does before Save: the placeholder, the key of
    // the type and the number taken with the date.
    struct Keyed {
        qint64 id = 0;
        QString key;
        Taken_Voucher_No number;
    };
    static Keyed Start(const QString &type)
    {
        Keyed k;
        // The key is built from the row id, so the placeholder has to be inserted before the key
        // can be made and written back to it.
        k.id = Insert_Placeholder(Year_Conn);
        k.key = Voucher_Key(Year_Code, Find_Voucher_Type(type)->letter, k.id);
        Write_Voucher_Key(Year_Conn, k.id, k.key);
        k.number = Take_Voucher_No(Year_Conn, type, QString());
        return k;
    }
    static Voucher_Header Header(const QString &type, const QString &account, const QString &amount, qint64 number,
                                 const QString &date)
    {
        const Voucher_Type *t = Find_Voucher_Type(type);
        Voucher_Header h;
        h.type = type;
        h.letter = t->letter;
        h.headerIsDebit = t->headerIsDebit;
        h.date = date;
        h.account = account;
        h.number = QString::number(number);
        h.amount = amount;
        return h;
    }
    static Saved_Voucher Save(const QString &mode, qint64 id, const Voucher_Header &h, const XArray &lines)
    {
        Voucher_Save save;
        save.mode = mode;
        save.id = id;
        save.header = h;
        // Only a pointer to the lines is kept, so they must stay alive until Save_Voucher returns;
        // the caller's array does.
        save.lines = &lines;
        return Save_Voucher(Year_Conn, save);
    }
};

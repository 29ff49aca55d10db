/*
 * Reads and writes a party's opening bills, and builds the signed texts that set their total
 * against the ledger's opening balance. The working order is to find the party by code, hold it,
 * read, add, save or delete its bills one by one, then release it. The functions that change bills
 * do not test the hold themselves, so the caller must have it first. Writes go through Run_Action,
 * which may run its body again, so results set inside a body are computed afresh on each run.
 */
#include "vouchers/openingbills.h"

#include "core/serverlock.h"
#include "core/session.h"
#include "platform/numbox.h"
#include "core/action.h"
#include "vouchers/billwise.h"
#include "vouchers/lines.h"

#include <cmath>

namespace {

QString Quoted(db::Connection &conn, const QString &text)
{
    return '\'' + conn.escape(text) + '\'';
}

// Needs the ledger table under the alias A. A null hide_change fails the <> test, so such a ledger
// is left out as well. The closing space lets a caller append a further "and" condition.
const QString Party_Condition = QStringLiteral(
    "(A.hide_change<>1) and (A.flgtype='R' or A.flgtype='P' or A.flgtype='O' or (A.flgtype='' or A.flgtype is null)) ");

// Keeps "no credit days" apart from 0 days: a null or blank value is written as Null, while a
// keyed 0 stays a number.
QString Number_Or_Null(const QVariant &v)
{
    return v.isNull() || !v.isValid() || v.toString().trimmed().isEmpty() ? QStringLiteral("Null")
                                                                           : db::Sql_Number(v.toDouble());
}

} // namespace

QString Opening_Party_Sql()
{
    return QStringLiteral("SELECT A.FLGTYPE, b.Op_bal, A.AC_CODE, A.AC_NAME, A.autotrno, b.cdays FROM Master AS A, master AS b "
                          "WHERE (A.autotrno=b.autotrno) and ")
        + Party_Condition;
}

// Both database names go into the text as they are, so they must be plain identifiers. The balance
// is read from the year database, the code and name from the connection's current one. A ledger
// whose ct_code matches no category drops out of the list.
QString Opening_Party_Lookup_Sql(const QString &yearDb, const QString &commonDb)
{
    return QStringLiteral("SELECT A.AC_CODE as Code, A.AC_NAME as ACName, C.ct_name as CategoryName, B.Op_bal as OpBalance, "
                          "A.autotrno FROM Master AS A, ")
        + yearDb + QStringLiteral(".master AS B, ") + commonDb
        + QStringLiteral(".Category as C WHERE (A.autotrno=B.autotrno) and (A.hide_change<>1) and (A.flgtype='R' or "
                         "A.flgtype='P' or A.flgtype='O' or (A.flgtype='' or A.flgtype is null )) and  A.ct_code=C.autotrno   "
                         "ORDER BY A.Ac_code");
}

// An unknown or excluded code gives a party with found false and id 0, the id that the clean-up
// and the release below ignore.
Opening_Party Find_Opening_Party(db::Connection &conn, const QString &code)
{
    Opening_Party p;
    const db::Recordset rs =
        conn.execute(Opening_Party_Sql() + QStringLiteral("and A.AC_CODE = ") + Quoted(conn, code) + QStringLiteral(" limit 1"));
    if (rs.isEmpty())
        return p;
    p.found = true;
    p.kind = rs.text(QStringLiteral("FLGTYPE"));
    p.openingBalance = rs.value(QStringLiteral("Op_bal")).toDouble();
    p.code = rs.text(QStringLiteral("AC_CODE"));
    p.name = rs.text(QStringLiteral("AC_NAME"));
    p.id = rs.value(QStringLiteral("autotrno")).toLongLong();
    p.creditDays = rs.value(QStringLiteral("cdays"));
    return p;
}

// Reserves nothing: the caller must hold the key lock until its insert is committed, or two
// callers could be given the same key.
QString Next_Opening_Bill_Key(db::Connection &conn)
{
    const QVariant top = conn.scalar(QStringLiteral("Select autotrno from A_mast where Op_Flag=1 order by autotrno desc limit 1"));
    // A top key that reads 000041 after its first four characters gives 41, so the search starts
    // at 42 and tries 000042. With no opening bill it starts at 1.
    qint64 number = top.isNull() ? 1 : qint64(Leading_Number(top.toString().mid(4))) + 1;
    for (;; ++number) {
        const QString key = Year_Code + QStringLiteral("OP") + QStringLiteral("%1").arg(number, 6, 10, QLatin1Char('0'));
        // Numbers only grow, so this ends at the first key no bill has.
        if (conn.scalar(QStringLiteral("select count(*) from a_mast where autotrno = ") + Quoted(conn, key)).toLongLong() == 0)
            return key;
    }
}

QVector<Opening_Bill> Opening_Bills(db::Connection &conn, qint64 party)
{
    // The values are read by position below, so the order of these columns and the indexes must
    // change together.
    const db::Recordset rs = conn.execute(
        QStringLiteral("select autotrno, bill_date, bill_no, bill_amt, purcflag, party, rec_amt, cdays from A_Mast where Op_Flag=1 "
                       "and party = ")
        + QString::number(party) + QStringLiteral(" order by autotrno "));
    QVector<Opening_Bill> out;
    for (int row = 0; row < rs.recordCount(); ++row) {
        Opening_Bill b;
        b.key = db::Recordset::toText(rs.valueAt(row, 0));
        b.date = rs.valueAt(row, 1).toDate();
        b.billNo = db::Recordset::toText(rs.valueAt(row, 2));
        b.amount = rs.valueAt(row, 3).toDouble();
        b.purchase = rs.valueAt(row, 4).toInt();
        b.party = rs.valueAt(row, 5).toLongLong();
        b.received = rs.valueAt(row, 6).toDouble();
        b.creditDays = rs.valueAt(row, 7);
        out << b;
    }
    return out;
}

Opening_Bill Add_Opening_Bill(db::Connection &conn, const Opening_Party &party)
{
    Opening_Bill bill;
    bill.party = party.id;
    bill.purchase = party.kind == QLatin1String("P") ? 1 : 0;
    bill.creditDays = party.creditDays;
    // The key is made and written while no other workstation makes one.
    const Server_Lock keys(conn, Server_Lock_Name(conn, QStringLiteral("opening bill keys")));
    // The lock outlives this action and is let go only after the commit. Released sooner, another
    // workstation could still read the old top key and build the same one.
    Run_Action(conn, [&] {
        bill.key = Next_Opening_Bill_Key(conn);
        // The row starts with Editing 1 because Hold_Opening_Party flagged only the bills that
        // existed then. No date is written, so a bill abandoned here is found by
        // Remove_Dateless_Opening_Bills.
        conn.exec(QStringLiteral("insert into a_mast (Autotrno, bill_amt, purcflag, party, rec_amt, op_flag, cdays, Editing) values (")
                  + Quoted(conn, bill.key) + QStringLiteral(", 0, ") + QString::number(bill.purchase) + ','
                  + QString::number(bill.party) + QStringLiteral(", 0, 1, ") + Number_Or_Null(bill.creditDays) + QStringLiteral(", 1)"));
    });
    return bill;
}

// The received amount is left out on purpose of the update, so an older figure in the bill passed
// in cannot overwrite a settlement made since it was read.
void Save_Opening_Bill(db::Connection &conn, const Opening_Bill &bill)
{
    Run_Action(conn, [&] {
        conn.exec(QStringLiteral("update a_mast set bill_date = ")
                  + (bill.date.isValid() ? '\'' + bill.date.toString(QStringLiteral("yyyy-MM-dd")) + '\'' : QStringLiteral("Null"))
                  + QStringLiteral(", bill_no = ") + Quoted(conn, bill.billNo) + QStringLiteral(", bill_amt = ")
                  + db::Sql_Number(bill.amount) + QStringLiteral(", purcflag = ") + QString::number(bill.purchase)
                  + QStringLiteral(", cdays = ") + Number_Or_Null(bill.creditDays) + QStringLiteral(" where autotrno = ")
                  + Quoted(conn, bill.key) + QStringLiteral(" and op_flag = 1"));
    });
}

// Also false when no opening bill has the key. The row is read "for update", so its received
// amount cannot change between the test and the delete.
bool Delete_Opening_Bill(db::Connection &conn, const QString &key)
{
    bool deleted = false;
    Run_Action(conn, [&] {
        deleted = false;
        const db::Recordset rs = conn.execute(QStringLiteral("select rec_amt from a_mast where autotrno = ") + Quoted(conn, key)
                                              + QStringLiteral(" and op_flag = 1 for update"));
        if (rs.isEmpty())
            return;
        // Settled bills stay, also while a receipt has their settlement open.
        if (rs.valueAt(0, 0).toDouble() != 0 || Bill_Is_Settled(conn, key))
            return;
        conn.exec(QStringLiteral("delete from a_mast where autotrno = ") + Quoted(conn, key) + QStringLiteral(" and op_flag = 1"));
        deleted = true;
    });
    return deleted;
}

// The date alone decides: a bill with a number and an amount but no date is removed too.
void Remove_Dateless_Opening_Bills(db::Connection &conn, qint64 party)
{
    if (party == 0)
        return;
    Run_Action(conn, [&] {
        conn.exec(QStringLiteral("delete from a_mast where isnull(Bill_Date) and Op_Flag=1 and party = ") + QString::number(party));
    });
}

// The bill's own key is excluded, so saving it again with an unchanged number is no clash. Other
// parties may use the same number.
bool Opening_Bill_No_Taken(db::Connection &conn, qint64 party, const QString &billNo, const QString &key)
{
    return conn.scalar(QStringLiteral("select count(*) from a_mast where Op_Flag=1 and party = ") + QString::number(party)
                       + QStringLiteral(" and Bill_No = ") + Quoted(conn, billNo) + QStringLiteral(" and autotrno <> ")
                       + Quoted(conn, key))
               .toLongLong()
        > 0;
}

// The flag does not tell who set it, so a second call by the window that already flagged the bills
// gives false. A party without bills gives true and no row changes.
bool Hold_Opening_Party(db::Connection &conn, qint64 party)
{
    // The test and the flags are one step for every workstation.
    const Server_Lock hold(conn, Server_Lock_Name(conn, QStringLiteral("opening bills of ") + QString::number(party)));
    bool held = false;
    Run_Action(conn, [&] {
        const QString where = QStringLiteral(" where op_flag=1 and party= ") + QString::number(party);
        held = conn.scalar(QStringLiteral("select count(*) from a_mast") + where + QStringLiteral(" and Editing=1")).toLongLong() == 0;
        if (held)
            conn.exec(QStringLiteral("Update a_mast set Editing=1") + where);
    });
    return held;
}

// Clears the flags whoever set them, so call it only after a successful hold.
void Release_Opening_Party(db::Connection &conn, qint64 party)
{
    if (party == 0)
        return;
    Run_Action(conn, [&] {
        conn.exec(QStringLiteral("Update a_mast set Editing=0 where op_flag=1 and party= ") + QString::number(party));
    });
}

QString Opening_Balance_Text(double balance)
{
    return balance > 0 ? db::Sql_Number(balance) + QStringLiteral(" Dr") : db::Sql_Number(std::fabs(balance)) + QStringLiteral(" Cr");
}

QString Bill_Total_Text(double total)
{
    if (total == 0)
        return QStringLiteral("0.00");
    return total < 0 ? db::Sql_Number(std::fabs(total)) + QStringLiteral(" Cr") : db::Sql_Number(total) + QStringLiteral(" Dr");
}

// Uses full bill amounts, without taking off what was received: a sale bill of 100 and a purchase
// bill of 250 give -150, labelled as 150 Cr.
double Opening_Bill_Total(const QVector<Opening_Bill> &bills)
{
    double total = 0;
    for (const Opening_Bill &b : bills)
        total += b.purchase == 1 ? -b.amount : b.amount;
    return total;
}

// Expects the side in the last two characters, as both label functions write it. "12.5 Dr" becomes
// -12.5, or -1250 hundredths. "0.00" has no side and loses two digits, but still reads as 0 and so
// equals "0 Cr".
bool Opening_Amounts_Differ(const QString &balanceText, const QString &billText)
{
    auto value = [](const QString &text) {
        const double v = Leading_Number(text.left(text.size() - 2));
        return text.right(2) == QLatin1String("Dr") ? -v : v;
    };
    return Hundredths(value(balanceText)) != Hundredths(value(billText));
}

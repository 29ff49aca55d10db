/*
 * Builds a bank's reconciliation list in the shared bank_rec table, works out the balances around
 * it and writes the clearing dates entered there back to the books. Make_Bank_Rec keeps beside
 * each row the mark and date it read; Save_Bank_Marks later compares these with the row's date and
 * with the book row. Calculate_Cleared_Balances sums that list as well, while
 * Calculate_Uncleared_Balances reads the books alone. List rows carry their owner's key, so
 * workstations can share the table.
 */
#include "bank/reconciliation.h"

#include "core/booksmoment.h"
#include "core/editholds.h"
#include "core/scratch.h"
#include "core/serverlock.h"
#include "core/session.h"
#include "masters/editlock.h"

#include <QStringList>

namespace {

QString Sql_Date(const QDate &date)
{
    return '\'' + date.toString(QStringLiteral("yyyy-MM-dd")) + '\'';
}

QString Id(qint32 id)
{
    return QString::number(id);
}

// Saves of every workstation run one after the other: each writes the
// clearing marks of many voucher lines and headers at once.
QString List_Lock_Name()
{
    return Server_Lock_Name_In(Common_Db_Name, QStringLiteral("bank_rec"));
}

// Each selection must give its values in this order, since Union All matches by position.
// Make_Bank_Rec cuts the outer parentheses off to reuse the names.
const char *const List_Columns =
    " (tr_date,typetra,debitamt,creditamt,tr_no,mtr_no,autotrno,Remark,bank_date,op_flg,cheque_no,cr_party,party,"
    "bank_bank,head_key,read_flg,read_date,WsKey) ";

// The place of a selection's row in the list: the selection's number, then
// its row's by the selection's order (keys).
QString Row_Order(qsizetype selection, const QString &keys)
{
    // The caller passes the list's size before the append, so selections are numbered 0 to 5. The
    // first gives ",0,Row_Number() Over (Order By ...)", and sorting by both values keeps each
    // selection together.
    return QLatin1Char(',') + QString::number(selection) + QStringLiteral(",Row_Number() Over (Order By ") + keys + QLatin1Char(')');
}

// The six selections of a mode, each giving the list's columns in the order
// above, the owner's key last, then its row's place (Row_Order).
// The vouchers open in Edit are left out of the list and the balances:
// their postings are out of the books until they are saved.
QStringList Selections(Recon_Mode mode, const QString &owner, qint32 bankId, const QDate &from, const QDate &to, const Held_Out &held)
{
    const QString b = Id(bankId);
    const QString mine = QStringLiteral(",'") + db::Escape_Text(owner) + QStringLiteral("'");
    const QString upto = Sql_Date(to);
    // Cleared lists go by the clearing date, both ends included; uncleared ones go by the entry's
    // date and leave from unused.
    const QString period = QStringLiteral(" between ") + Sql_Date(from) + QStringLiteral(" and ") + Sql_Date(to);
    const bool cleared = mode == Recon_Mode::Cleared;
    // Both values are nonzero, which is how Save_Bank_Marks tells an opening entry in r_mast from
    // a voucher line, whose op_flg is 0.
    const QString openingFlag = cleared ? QStringLiteral("-1") : QStringLiteral("1");
    const QString party = QStringLiteral("concat('[',trim(ifnull(Master.ac_code,'')),'] - ',trim(ifnull(Master.ac_name,'')))");
    // A transfer between two banks is one payment line with two marks: the paying bank lists it
    // through selection 2, the receiving bank through selection 3. The -1 in bank_bank tells the
    // receiving side apart, and by it Save_Bank_Marks chooses the mark to write.
    QStringList s;
    // 1 voucher receipts, one row per line, each with its line's own mark.
    s << QStringLiteral("Select mast_tra.tr_date,mast_tra.typetra,abs(mast_trm.amount),NULL,mast_tra.tr_no,mast_tra.tr_no,"
                        "trim(mast_trm.mauto),trim(ifnull(mast_tra.tr_des,'')),mast_trm.bank_Date,0,mast_trm.tr_no,"
                        "mast_trm.code,")
             + party
             + QStringLiteral(",NULL,mast_tra.autotrno,mast_trm.bank_flg,mast_trm.bank_date") + mine + Row_Order(s.size(), QStringLiteral("mast_tra.tr_date,mast_tra.tr_no,mast_trm.mauto"))
             + QStringLiteral(" from mast_tra inner join "
                              "mast_trm on mast_tra.AutoTrno=mast_trm.Autotrno inner join Master on "
                              "Master.autotrno=mast_trm.Code where ")
             + (cleared ? QStringLiteral("mast_trm.bank_flg =1 and  mast_tra.typetra ='BR' AND (mast_trm.bank_date")
                              + period + ')'
                        : QStringLiteral("ifnull(mast_trm.bank_flg,0)<>1 and  mast_tra.typetra ='BR' AND mast_tra.tr_date <=  ")
                              + upto)
             + QStringLiteral("  AND  mast_tra.db_acc = ") + b + held.Not_Held(QStringLiteral("mast_tra"), QStringLiteral("mast_tra.autotrno"));
    // 2 voucher payments: the paying bank's side of every payment line.
    s << QStringLiteral("Select mast_trm.tr_date,mast_trm.typetra,NULL,mast_trm.amount,mast_trm.tr_no,mast_trm.mtr_no,"
                        "mast_trm.mauto,ifnull(Master.ac_name,''),mast_trm.bank_date,0,mast_trm.cheque,mast_trm.code,")
             + party
             + QStringLiteral(",NULL,mast_trm.autotrno,mast_trm.bank_flg,mast_trm.bank_date") + mine + Row_Order(s.size(), QStringLiteral("mast_trm.tr_date,mast_trm.mtr_no,mast_trm.mauto"))
             + QStringLiteral(" from mast_trm inner join Master "
                              "on Master.autotrno=mast_trm.Code where ")
             + (cleared ? QStringLiteral("mast_trm.bank_flg = 1 AND mast_trm.TYPETRA= 'BP' AND (mast_trm.bank_date") + period
                              + ')'
                        : QStringLiteral("ifnull(mast_trm.bank_flg,0)<>1 AND mast_trm.TYPETRA= 'BP' AND mast_trm.tr_date <= ")
                              + upto)
             + QStringLiteral(" AND mast_trm.cr_acc = ") + b + held.Not_Held(QStringLiteral("mast_tra"), QStringLiteral("mast_trm.autotrno"));
    // 3 transfers into the bank: the receiving side of another bank's payment line.
    if (cleared)
        s << QStringLiteral("Select mast_trm.tr_date,mast_trm.typetra,mast_trm.amount,NULL,mast_trm.tr_no,mast_trm.mtr_no,"
                            "mast_trm.mauto,ifnull(Master.ac_name,''),mast_trm.BankTo_Date,0,mast_trm.cheque,mast_trm.code,")
                 + party
                 + QStringLiteral(",-1,mast_trm.autotrno,mast_trm.bankTo_flg,mast_trm.BankTo_Date") + mine + Row_Order(s.size(), QStringLiteral("mast_trm.tr_date,mast_trm.mtr_no,mast_trm.mauto"))
                 + QStringLiteral(" from mast_trm inner join "
                                  "Master on Master.autotrno=mast_trm.Code where mast_trm.bankTo_flg = 1 AND "
                                  "mast_trm.typetra = 'BP' AND mast_trm.code = ")
                 + b + QStringLiteral(" AND (mast_trm.BankTo_Date") + period + QStringLiteral(") and mast_trm.bankto_bank = 1")
                 + held.Not_Held(QStringLiteral("mast_tra"), QStringLiteral("mast_trm.autotrno"));
    else
        s << QStringLiteral("Select t.tr_date,t.typetra,t.amount,NULL,t.tr_no,t.mtr_no,t.mauto,"
                            "ifnull((select Master.ac_name from Master where Master.autotrno=t.code limit 1),''),"
                            "t.BankTo_Date,0,NULL,NULL,NULL,-1,t.autotrno,t.bankTo_flg,t.BankTo_Date")
                 + mine + Row_Order(s.size(), QStringLiteral("t.tr_date,t.mtr_no,t.mauto")) + QStringLiteral(" from mast_trm t where ifnull(t.bankTo_flg,0) <> 1 AND t.typetra = 'BP' AND t.code = ")
                 + b + QStringLiteral(" AND t.tr_date <= ") + upto + QStringLiteral(" and t.bankto_bank = 1")
                 + held.Not_Held(QStringLiteral("mast_tra"), QStringLiteral("t.autotrno"));
    // 4 and 5 opening receipts and payments, the entry's own bank side.
    for (const bool receipt : {true, false}) {
        // A receipt fills the deposit column as a positive amount, a payment the withdrawal
        // column. head_key stays NULL, so these rows never reach a voucher header.
        s << QStringLiteral("Select tr_date,typetra,") + (receipt ? QStringLiteral("abs(amount),NULL") : QStringLiteral("NULL,amount"))
                 + QStringLiteral(",tr_no,tr_no,autotrno,ifnull(remark,''),bank_date,") + openingFlag
                 + QStringLiteral(",NULL,NULL,NULL,NULL,NULL,bank_flg,bank_date") + mine + Row_Order(s.size(), QStringLiteral("tr_date,tr_no,autotrno")) + QStringLiteral(" from r_mast where ")
                 + (cleared ? QStringLiteral("bank_flg = 1") : QStringLiteral("ifnull(bank_flg,0)<>1"))
                 + QStringLiteral(" and  typetra = '") + (receipt ? QStringLiteral("BR") : QStringLiteral("BP")) + QStringLiteral("' AND ")
                 + (cleared ? QStringLiteral("( bank_date") + period + ')' : QStringLiteral("tr_date <=  ") + upto)
                 + QStringLiteral("  AND  code = ") + b;
    }
    // 6 opening transfers into the bank: the receiving side of another bank's opening payment.
    s << QStringLiteral("Select tr_date,typetra,amount,NULL,tr_no,tr_no,autotrno,ifnull(remark,''),BankTo_Date,") + openingFlag
             + QStringLiteral(",NULL,NULL,NULL,-1,NULL,bankTo_flg,BankTo_Date") + mine + Row_Order(s.size(), QStringLiteral("tr_date,tr_no,autotrno")) + QStringLiteral(" from r_mast where ")
             + (cleared ? QStringLiteral("bankTo_flg = 1") : QStringLiteral("ifnull(bankTo_flg,0) <>1"))
             + QStringLiteral(" AND typetra = 'BP' AND ac_code = ") + b
             + (cleared ? QStringLiteral(" AND (bankto_date") + period + ')' : QStringLiteral(" AND tr_date <= ") + upto)
             + QStringLiteral(" and bankto_bank = 1");
    return s;
}

// The two sums of one set: all its amounts, and those of its cleared entries.
struct Set_Sums {
    double all = 0;
    double cleared = 0;
};

// The case has no else, so uncleared entries give NULL, which sum passes over: 100 with a date and
// 40 without give all 140 and cleared 100. ifnull makes an empty set 0.
Set_Sums Sums(db::Connection &conn, const QString &amount, const QString &clearedTest, const QString &from)
{
    const db::Recordset rs = conn.execute(QStringLiteral("Select ifnull(sum(") + amount + QStringLiteral("),0), ifnull(sum(case when ")
                                          + clearedTest + QStringLiteral(" then ") + amount
                                          + QStringLiteral(" end),0) from ") + from);
    Set_Sums s;
    if (!rs.isEmpty()) {
        s.all = rs.valueAt(0, 0).toDouble();
        s.cleared = rs.valueAt(0, 1).toDouble();
    }
    return s;
}

double Opening_Balance(db::Connection &conn, qint32 bankId, bool *found)
{
    const db::Recordset rs = conn.execute(QStringLiteral("Select op_bal from Master where autotrno = ") + Id(bankId));
    *found = !rs.isEmpty();
    return rs.isEmpty() ? 0.0 : rs.valueAt(0, 0).toDouble();
}

// The row kinds of the list and the marks each writes.
const char *const Bank_Side = "(b.typetra = 'BR' or (b.typetra = 'BP' and ifnull(b.bank_bank,0) = 0))";
const char *const Receiving_Side = "(b.typetra = 'BP' and ifnull(b.bank_bank,0) <> 0)";
// The row's target differs from the mark the list read.
const char *const Target_Differs =
    "not (if(b.read_flg = 1, 1, 0) = if(b.bank_date is null, 0, 1) and b.read_date <=> b.bank_date)";

} // namespace

// Narrows the held vouchers to those this list could show; one matching line is enough. No date is
// tested, so vouchers outside the list's period count as well.
Held_Scope Bank_Rec_Holds(Recon_Mode mode, qint32 bankId)
{
    const QString b = Id(bankId);
    const bool cleared = mode == Recon_Mode::Cleared;
    // A mark may be NULL, and NULL <> 1 is not true in SQL; ifnull makes it 0, so such a line
    // counts as uncleared.
    const auto mark = [cleared](const QString &flag) {
        return cleared ? flag + QStringLiteral(" = 1") : QStringLiteral("ifnull(") + flag + QStringLiteral(",0) <> 1");
    };
    // As Selections reads them: a receipt by its voucher's bank, a payment
    // by its line's paying bank, a transfer by the receiving bank's side.
    return Held_Scope::Vouchers_Only().narrow(
        Held_Kind::Vouchers, QStringLiteral("exists (select 1 from mast_trm l where l.autotrno = d.autotrno and ((d.typetra = 'BR' and d.db_acc = ")
                                 + b + QStringLiteral(" and ") + mark(QStringLiteral("l.bank_flg")) + QStringLiteral(") or (l.typetra = 'BP' and l.cr_acc = ")
                                 + b + QStringLiteral(" and ") + mark(QStringLiteral("l.bank_flg")) + QStringLiteral(") or (l.typetra = 'BP' and l.code = ")
                                 + b + QStringLiteral(" and l.bankto_bank = 1 and ") + mark(QStringLiteral("l.bankTo_flg")) + QStringLiteral(")))"));
}

QString Bank_Rec_Table()
{
    return '`' + Common_Db_Name + QStringLiteral("`.bank_rec");
}

// Starts with the bare column name so that Save_Bank_Marks can put its alias b. in front. A
// statement on the list without this condition would reach other owners' rows.
QString Bank_Rec_Owner(const QString &owner)
{
    return QStringLiteral("WsKey = '") + db::Escape_Text(owner) + '\'';
}

void Clear_Bank_Rec(db::Connection &conn, const QString &owner)
{
    conn.exec(QStringLiteral("Delete from ") + Bank_Rec_Table() + QStringLiteral(" where ") + Bank_Rec_Owner(owner));
}

int Make_Bank_Rec(db::Connection &conn, const QString &owner, Recon_Mode mode, qint32 bankId, const QDate &from,
                  const QDate &to)
{
    Scratch_Build scratch(conn, Common_Db_Name, {QStringLiteral("bank_rec")}, owner);
    Books_Fill_Transaction tx(conn);
    scratch.empty();
    // One statement reads every selection, so the list is one moment's
    // books (at READ COMMITTED, without a lock a clerk's save would wait
    // on), in the selections' order.
    QString columns = QString::fromLatin1(List_Columns).trimmed();
    // " (a,b) " is trimmed to "(a,b)", 5 characters, and the 3 from the second on give "a,b".
    columns = columns.mid(1, columns.size() - 2);
    // Selection and RowNo only sort and are not stored. The table numbers the rows as they go in,
    // so this order is what Bank_Rec_Rows_Sql shows and what Save_Bank_Marks goes by to find a
    // voucher's last row.
    conn.exec(QStringLiteral("Insert into ") + Bank_Rec_Table() + QLatin1String(List_Columns) + QStringLiteral("With selected (") + columns
              + QStringLiteral(",Selection,RowNo) As (") + Selections(mode, owner, bankId, from, to, Held_Out::In_Statement(conn)).join(QStringLiteral(" Union All "))
              + QStringLiteral(") Select ") + columns + QStringLiteral(" From selected Order By Selection,RowNo"));
    const int rows = conn.scalar(QStringLiteral("Select count(*) from ") + Bank_Rec_Table() + QStringLiteral(" where ")
                                 + Bank_Rec_Owner(owner))
                         .toInt();
    tx.commit();
    scratch.keep();
    return rows;
}

QString Bank_Rec_Rows_Sql(const QString &owner)
{
    return QStringLiteral("select * from ") + Bank_Rec_Table() + QStringLiteral(" where ") + Bank_Rec_Owner(owner)
        + QStringLiteral(" order by id");
}

// Only the number read from the text goes into the statement: " 12 " looks up 12, while an empty
// text or "12a" gives an empty name without a query.
QString Get_Party_Name(db::Connection &conn, const QString &id)
{
    bool ok = false;
    const qint64 n = id.trimmed().toLongLong(&ok);
    if (!ok)
        return QString();
    return db::Recordset::toText(conn.scalar(QStringLiteral("select AC_name from master where autotrno = ") + QString::number(n)));
}

// Cleared means here that a clearing date is set; the flags are not asked. A bank not found gives
// bankFound false and counts with an opening balance of 0.
Uncleared_Balances Calculate_Uncleared_Balances(db::Connection &conn, qint32 bankId, const QDate &upto)
{
    // Every sum of one moment's books.
    const Books_Snapshot moment(conn);
    Uncleared_Balances out;
    const double ob = Opening_Balance(conn, bankId, &out.bankFound);
    out.opBal = ob;
    const QString b = Id(bankId);
    const QString d = Sql_Date(upto);
    const Held_Out held = Held_Out::Read(conn);
    const QString notHeld = held.Not_Held(QStringLiteral("mast_tra"), QStringLiteral("autotrno"));
    // Receipts: the vouchers as the books hold them; cleared line by line.
    const double r = conn.scalar(QStringLiteral("Select ifnull(sum(abs(amount)),0) from mast_tra where typetra = 'BR' AND tr_date <= ")
                                 + d + QStringLiteral(" AND db_acc = ") + b + notHeld)
                         .toDouble();
    // The join repeats the header for each of its lines, so the amounts come from the lines; abs
    // counts a receipt as money in, whatever its stored sign.
    const double rc = conn.scalar(QStringLiteral("Select ifnull(sum(abs(mast_trm.amount)),0) from mast_tra inner join mast_trm on "
                                                 "mast_trm.autotrno = mast_tra.autotrno where mast_tra.typetra = 'BR' AND "
                                                 "mast_tra.tr_date <= ")
                                  + d + QStringLiteral(" AND mast_tra.db_acc = ") + b
                                  + QStringLiteral(" AND mast_trm.bank_date is not null")
                                  + held.Not_Held(QStringLiteral("mast_tra"), QStringLiteral("mast_tra.autotrno")))
                          .toDouble();
    const Set_Sums p = Sums(conn, QStringLiteral("amount"), QStringLiteral("bank_date is not null"),
                            QStringLiteral("mast_trm where TYPETRA= 'BP' AND tr_date <= ") + d + QStringLiteral(" AND cr_acc = ") + b + notHeld);
    // The same kind of line seen from the other end: code names the receiving bank, and
    // bankto_date is its own clearing date.
    const Set_Sums t = Sums(conn, QStringLiteral("amount"), QStringLiteral("bankto_date is not null"),
                            QStringLiteral("mast_trm where typetra = 'BP' AND code = ") + b + QStringLiteral(" AND tr_date <= ") + d + notHeld);
    const Set_Sums orr = Sums(conn, QStringLiteral("abs(amount)"), QStringLiteral("bank_date is not null"),
                              QStringLiteral("r_mast where typetra = 'BR' AND tr_date <= ") + d + QStringLiteral(" AND code = ") + b);
    const Set_Sums op = Sums(conn, QStringLiteral("amount"), QStringLiteral("bank_date is not null"),
                             QStringLiteral("r_mast where TYPETRA= 'BP' AND tr_date <= ") + d + QStringLiteral(" AND code = ") + b);
    const Set_Sums ot = Sums(conn, QStringLiteral("amount"), QStringLiteral("bankto_date is not null"),
                             QStringLiteral("r_mast where typetra = 'BP' AND ac_code = ") + b + QStringLiteral(" AND tr_date <= ") + d);
    out.ourBal = ob + r - p.all + t.all;
    // The opening balance already holds the opening entries, so they are taken off whole and only
    // the cleared ones put back. With an opening balance of 1000, an uncleared opening receipt of
    // 200, a cleared receipt of 300 and an uncleared payment of 100, ourBal is 1000 + 300 - 100 =
    // 1200 and bankBal 1000 + 300 - 200 = 1100.
    out.bankBal = ob + (rc - p.cleared + t.cleared + orr.cleared - op.cleared + ot.cleared) - (orr.all - op.all + ot.all);
    return out;
}

// Make_Bank_Rec must have made the owner's cleared list for the same bank and period first,
// because the closing balance adds that list's rows to the opening one.
Cleared_Balances Calculate_Cleared_Balances(db::Connection &conn, const QString &owner, qint32 bankId, const QDate &from)
{
    // Every sum of one moment's books.
    const Books_Snapshot moment(conn);
    bool found = false;
    const double ob = Opening_Balance(conn, bankId, &found);
    const QString b = Id(bankId);
    const QString f = Sql_Date(from);
    const Held_Out held = Held_Out::Read(conn);
    const QString notHeld = held.Not_Held(QStringLiteral("mast_tra"), QStringLiteral("mast_trm.autotrno"));
    auto sum = [&](const QString &sql) { return conn.scalar(sql).toDouble(); };
    // The opening entries as a whole, as the uncleared window takes them off.
    const double openingNet = sum(QStringLiteral("Select ifnull(sum(abs(amount)),0) from r_mast where typetra = 'BR' AND code = ") + b)
        - sum(QStringLiteral("Select ifnull(sum(amount),0) from r_mast where typetra = 'BP' AND code = ") + b)
        + sum(QStringLiteral("Select ifnull(sum(amount),0) from r_mast where typetra = 'BP' AND ac_code = ") + b);
    // Everything the bank cleared before the period, each side by its own mark.
    const double before =
        sum(QStringLiteral("Select ifnull(sum(abs(mast_trm.amount)),0) from mast_tra inner join mast_trm on "
                           "mast_trm.autotrno = mast_tra.autotrno where mast_tra.typetra = 'BR' AND mast_tra.db_acc = ")
            + b + QStringLiteral(" AND mast_trm.bank_flg = 1 AND mast_trm.bank_date < ") + f + notHeld)
        - sum(QStringLiteral("Select ifnull(sum(amount),0) from mast_trm where TYPETRA= 'BP' AND cr_acc = ") + b
              + QStringLiteral(" AND bank_flg = 1 AND bank_date < ") + f + notHeld)
        + sum(QStringLiteral("Select ifnull(sum(amount),0) from mast_trm where typetra = 'BP' AND code = ") + b
              + QStringLiteral(" AND bankto_bank = 1 AND bankTo_flg = 1 AND BankTo_Date < ") + f + notHeld)
        + sum(QStringLiteral("Select ifnull(sum(abs(amount)),0) from r_mast where typetra = 'BR' AND code = ") + b
              + QStringLiteral(" AND bank_flg = 1 AND bank_date < ") + f)
        - sum(QStringLiteral("Select ifnull(sum(amount),0) from r_mast where typetra = 'BP' AND code = ") + b
              + QStringLiteral(" AND bank_flg = 1 AND bank_date < ") + f)
        + sum(QStringLiteral("Select ifnull(sum(amount),0) from r_mast where typetra = 'BP' AND ac_code = ") + b
              + QStringLiteral(" AND bankto_bank = 1 AND bankTo_flg = 1 AND BankTo_Date < ") + f);
    Cleared_Balances out;
    // A balance of 1000 with net opening entries of 200 and 150 cleared before the period gives
    // 1000 - 200 + 150 = 950. An opening entry cleared earlier is in both sums and so stays in the
    // balance.
    out.bankOpBal = ob - openingNet + before;
    // Deposits of 300 and withdrawals of 100 in the list take 950 to 1150. The rows' dates are not
    // looked at, so a row whose date was removed still counts until the list is made again.
    out.bankClBal = out.bankOpBal
        + sum(QStringLiteral("Select ifnull(sum(ifnull(debitamt,0)),0) - ifnull(sum(ifnull(creditamt,0)),0) from ")
              + Bank_Rec_Table() + QStringLiteral(" where ") + Bank_Rec_Owner(owner));
    return out;
}

// A deposit of 250 gives 250, a withdrawal of 80 gives -80 and two empty cells give 0. With both
// filled, a deposit above 0 wins.
double Bank_Row_Amount(const QVariant &deposit, const QVariant &withdrawal)
{
    const double in = deposit.isValid() && !deposit.isNull() ? deposit.toDouble() : 0.0;
    if (in > 0)
        return in;
    return -(withdrawal.isValid() && !withdrawal.isNull() ? withdrawal.toDouble() : 0.0);
}

Bank_Flag Take_Bank_Flag(db::Connection &conn, qint32 bankId)
{
    if (conn.scalar(QStringLiteral("Select count(*) from Master where autotrno = ") + Id(bankId)).toLongLong() == 0)
        return Bank_Flag::Missing;
    return Take_Row_Edit_Lock(conn, QStringLiteral("Master"), bankId) ? Bank_Flag::Taken : Bank_Flag::Held;
}

// Clears the flag without asking who set it, so call it only while holding the bank; otherwise it
// ends another window's hold.
void Release_Bank_Flag(db::Connection &conn, qint32 bankId)
{
    conn.exec(QStringLiteral("Update Master set InEdit = 0 where autotrno = ") + Id(bankId));
}

// Writes a row only if its date was changed and the book row still holds the mark and date the
// list read, so a change stored meanwhile is not overwritten. The caller should hold the bank's
// flag, as the save ends by releasing it.
Recon_Save_Result Save_Bank_Marks(db::Connection &conn, const QString &owner, Recon_Mode mode, qint32 bankId)
{
    const QString list = Bank_Rec_Table();
    const QString mine = QStringLiteral("b.") + Bank_Rec_Owner(owner);
    const QString bankSide = QLatin1String(Bank_Side);
    const QString receivingSide = QLatin1String(Receiving_Side);
    // A read mark of NULL, 0 or -1 counts as not cleared, and <=> takes two NULL dates as equal.
    // Mark -1 with no date then or now is unchanged; the same row with a date entered differs.
    const QString differs = QLatin1String(Target_Differs);
    // Declared before the transaction, the lock is destroyed after it, so the next save starts
    // when this one is committed or undone.
    Server_Lock saves(conn, List_Lock_Name());
    db::Transaction tx(conn);
    // The header updates and the counts go by saved, so marks left by an earlier run must go
    // first.
    conn.exec(QStringLiteral("Update ") + list + QStringLiteral(" b set b.saved = 0 where ") + mine);
    // One statement per kind of row: the target goes in where it differs
    // from what the list read and the book row still holds what was read.
    struct Kind {
        QString table, key, flag, date, notCleared, rows;
    };
    // op_flg chooses the table and bank_bank the side, so a list row fits no more than one kind.
    // Removing a date writes 0 on the bank's own side and -1 on the receiving side; the selections
    // test for 1, so both count as open.
    const Kind kinds[] = {
        {QStringLiteral("mast_trm"), QStringLiteral("mauto"), QStringLiteral("bank_flg"), QStringLiteral("bank_date"),
         QStringLiteral("0"), QStringLiteral("b.op_flg = 0 and ") + bankSide},
        {QStringLiteral("mast_trm"), QStringLiteral("mauto"), QStringLiteral("bankTo_flg"), QStringLiteral("BankTo_Date"),
         QStringLiteral("-1"), QStringLiteral("b.op_flg = 0 and ") + receivingSide},
        {QStringLiteral("r_mast"), QStringLiteral("Autotrno"), QStringLiteral("bank_flg"), QStringLiteral("bank_date"),
         QStringLiteral("0"), QStringLiteral("ifnull(b.op_flg,0) <> 0 and ") + bankSide},
        {QStringLiteral("r_mast"), QStringLiteral("Autotrno"), QStringLiteral("bankTo_flg"), QStringLiteral("BankTo_Date"),
         QStringLiteral("-1"), QStringLiteral("ifnull(b.op_flg,0) <> 0 and ") + receivingSide},
    };
    // If the list read NULL and another workstation has since stored mark 1, NULL <=> 1 is false:
    // the book row stays as it is, saved stays 0 and the row is counted as skipped.
    for (const Kind &k : kinds)
        conn.exec(QStringLiteral("Update ") + list + QStringLiteral(" b inner join ") + k.table + QStringLiteral(" m on m.")
                  + k.key + QStringLiteral(" = b.autotrno set m.") + k.flag + QStringLiteral(" = if(b.bank_date is null, ")
                  + k.notCleared + QStringLiteral(", 1), m.") + k.date + QStringLiteral(" = b.bank_date, b.saved = 1 where ")
                  + mine + QStringLiteral(" and ") + k.rows + QStringLiteral(" and m.") + k.flag
                  + QStringLiteral(" <=> b.read_flg and m.") + k.date + QStringLiteral(" <=> b.read_date and ") + differs);
    // The voucher headers of the lines written.
    const QString headerRows = mine + QStringLiteral(" and b.saved = 1 and b.op_flg = 0 and ") + bankSide;
    // With written rows 11 and 12 of a voucher dated 9 May and 3 May, the last id is 12 and the
    // header gets 3 May: the place in the list decides, not the later date.
    if (mode == Recon_Mode::Uncleared) {
        // Each header takes the date of its last dated row in list order.
        conn.exec(QStringLiteral("Update mast_tra h inner join (select b.head_key, max(b.id) as last_id from ") + list
                  + QStringLiteral(" b where ") + headerRows
                  + QStringLiteral(" and b.bank_date is not null group by b.head_key) z on z.head_key = h.autotrno inner join ")
                  + list + QStringLiteral(" d on d.id = z.last_id set h.bank_flg = 1, h.bank_date = d.bank_date"));
    } else {
        // A line whose date was removed takes the mark and date off its header; a line given
        // another date leaves the header as it was.
        conn.exec(QStringLiteral("Update mast_tra h inner join ") + list
                  + QStringLiteral(" b on b.head_key = h.autotrno set h.bank_flg = 0, h.bank_date = NULL where ") + headerRows
                  + QStringLiteral(" and b.bank_date is null"));
    }
    // Done inside the transaction, so the bank is freed together with its new marks.
    Release_Bank_Flag(conn, bankId);
    Recon_Save_Result result;
    // Comparisons add up as 1 or 0. Of five rows with two written, one changed in the books
    // meanwhile and two untouched, written is 2 and skipped 1. read_flg and read_date keep their
    // old values, so the list must be made again before another save, or the rows written now
    // would be skipped.
    const db::Recordset counts = conn.execute(
        QStringLiteral("Select ifnull(sum(b.saved = 1),0), ifnull(sum(b.saved = 0 and ") + differs
        + QStringLiteral("),0) from ") + list + QStringLiteral(" b where ") + mine
        + QStringLiteral(" and b.typetra in ('BR','BP')"));
    result.written = counts.valueAt(0, 0).toInt();
    result.skipped = counts.valueAt(0, 1).toInt();
    tx.commit();
    return result;
}

#include "bank/openingentries.h"

#include "core/keys.h"
#include "core/serverlock.h"

namespace {

const unsigned Er_Dup_Entry = 1062;
const int Key_Attempts = 5;
const qint64 Largest_Key_Number = 999999;

QString Quoted(const db::Connection &conn, const QString &text)
{
    return '\'' + conn.escape(text) + '\'';
}

int Int_Of(const QVariant &v)
{
    return v.isValid() && !v.isNull() ? int(v.toDouble()) : 0;
}

// The condition of an entry the bank has not cleared, as Can_Change_Row judges it.
const char *const Still_Open =
    "((ifnull(bankto_bank,0) = 0 and ifnull(bank_flg,0) <> 1) or (ifnull(bankto_bank,0) <> 0 and ifnull(bankTo_flg,0) <> 1))";

} // namespace

QString Bank_Side_Text(double value)
{
    if (value == 0)
        return QStringLiteral("0.00");
    if (value > 0)
        return db::Sql_Number(value) + QStringLiteral(" Cr");
    return db::Sql_Number(-value) + QStringLiteral(" Dr");
}

double Opening_Entries_Balance(double openingBalance, const QVector<Opening_Entry_Amount> &entries)
{
    double total = openingBalance;
    for (const Opening_Entry_Amount &e : entries) {
        if (e.type.trimmed().isEmpty())
            continue;
        total += e.type.trimmed().compare(QLatin1String("BR"), Qt::CaseInsensitive) == 0 ? -e.amount : e.amount;
    }
    return total;
}

QString Next_Opening_Bank_Key(db::Connection &conn, const QString &yearCode)
{
    // The numbers compared as numbers, so that a seventh digit or another
    // year's code cannot hide the greatest one.
    const QVariant greatest = conn.scalar(QStringLiteral("Select max(cast(substring(Autotrno, 5) as unsigned)) from R_Mast "
                                                         "where Autotrno like '__UB%'"));
    const qint64 next = (greatest.isValid() && !greatest.isNull() ? greatest.toLongLong() : 0) + 1;
    if (next > Largest_Key_Number)
        throw db::DbError(db::ErrorKind::Other, 0, QStringLiteral("Every opening entry number up to 999999 is in use."));
    return yearCode + QStringLiteral("UB") + Zero_Pad(next, 6);
}

QString Add_Opening_Row(db::Connection &conn, qint32 bankId, const QString &yearCode, qint32 userId,
                        const QDateTime &now, bool underLock)
{
    // Workstations make their keys one after the other; the unique key of the
    // table and a few fresh tries cover a row stored around the lock.
    Server_Lock keys(conn, Server_Lock_Name(conn, QStringLiteral("opening bank keys")));
    for (int attempt = 1;; ++attempt) {
        // Each try reads the keys afresh in a transaction of its own.
        db::Transaction tx(conn);
        const QString key = Next_Opening_Bank_Key(conn, yearCode);
        try {
            // The add stamp goes in with the row: a second statement on the
            // new row would only widen the window two workstations meet in.
            conn.exec(QStringLiteral("Insert into R_Mast (Autotrno, Code, Amount, bank_flg, bankto_bank, bankTo_flg, Op_Flag, Editing, "
                                     "AddUser, AddDatetime) values (%1, %2, 0, 0, 0, 0, 1, %3, %4, '%5')")
                          .arg(Quoted(conn, key), QString::number(bankId), QString::number(underLock ? 1 : 0),
                               QString::number(userId), Stamp_Time(now)));
        } catch (const db::DbError &e) {
            if (e.code() != Er_Dup_Entry || attempt >= Key_Attempts)
                throw;
            continue;
        }
        tx.commit();
        return key;
    }
}

Opening_Lock Take_Opening_Bank(db::Connection &conn, qint32 bankId, const QString &yearCode, qint32 userId,
                               const QDateTime &now, QString *firstKey)
{
    // One workstation at a time per bank: the look and the taking cannot be
    // split by another, also for a bank that has no row to lock yet.
    Server_Lock one(conn, Server_Lock_Name(conn, QStringLiteral("opening bank ") + QString::number(bankId)));
    bool hasRows = false;
    {
        db::Transaction tx(conn);
        const db::Recordset rows = conn.execute(QStringLiteral("select Autotrno, Editing from R_Mast where Op_Flag=1 and Code = ")
                                                + QString::number(bankId) + QStringLiteral(" for update"));
        for (int r = 0; r < rows.recordCount(); ++r)
            if (Int_Of(rows.valueAt(r, 1)) != 0)
                return Opening_Lock::Held;
        hasRows = !rows.isEmpty();
        if (hasRows)
            conn.exec(QStringLiteral("Update R_mast set Editing=1 where op_flag=1 and Code= ") + QString::number(bankId));
        tx.commit();
    }
    if (!hasRows) {
        const QString key = Add_Opening_Row(conn, bankId, yearCode, userId, now, true);
        if (firstKey)
            *firstKey = key;
    }
    return Opening_Lock::Taken;
}

void Release_Opening_Bank(db::Connection &conn, qint32 bankId)
{
    conn.exec(QStringLiteral("Update R_Mast set Editing=0 where op_flag=1 and Code= ") + QString::number(bankId));
}

void Delete_Undated_Rows(db::Connection &conn, qint32 bankId)
{
    conn.exec(QStringLiteral("delete from R_Mast where isnull(Tr_Date) and op_flag=1 and Code = ") + QString::number(bankId));
}

bool ChkDuplicateTr(db::Connection &conn, qint32 bankId, const QString &type, const QString &number,
                    const QString &exceptKey)
{
    const db::Recordset rs = conn.execute(QStringLiteral("select Autotrno from R_Mast where Op_Flag=1 and code = ")
                                          + QString::number(bankId) + QStringLiteral(" AND TR_No = ") + Quoted(conn, number)
                                          + QStringLiteral(" AND typetra=") + Quoted(conn, type));
    for (int r = 0; r < rs.recordCount(); ++r)
        if (db::Recordset::toText(rs.valueAt(r, 0)) != exceptKey)
            return true;
    return false;
}

bool Can_Change_Row(const QVariant &bankFlag, const QVariant &bankToBank, const QVariant &bankToFlag)
{
    if (Int_Of(bankToBank) != 0)
        return Int_Of(bankToFlag) != 1;
    return Int_Of(bankFlag) != 1;
}

bool Delete_Opening_Row(db::Connection &conn, qint32 bankId, const QString &key)
{
    return conn.exec(QStringLiteral("delete from R_Mast where Autotrno = ") + Quoted(conn, key)
                     + QStringLiteral(" and op_flag=1 and Code = ") + QString::number(bankId) + QStringLiteral(" and ")
                     + QLatin1String(Still_Open))
        > 0;
}

QString Stamp_Time(const QDateTime &when)
{
    return when.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

void Stamp_Opening_Row(db::Connection &conn, const QString &key, qint32 userId, const QDateTime &when, bool added)
{
    conn.exec((added ? QStringLiteral("update R_Mast set AddUser = %1, AddDatetime = '%2' where AutoTrno = %3")
                     : QStringLiteral("update R_Mast set EditUser = %1, EditDateTime = '%2' where AutoTrno = %3"))
                  .arg(QString::number(userId), Stamp_Time(when), Quoted(conn, key)));
}

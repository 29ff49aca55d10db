/*
 * Keeps two tables in step with a voucher's lines: a_mast, where a line's own bill stands under
 * that line's key, and b_mast, where the settlements stand. A settlement row carries its voucher's
 * key (autotrno), its line's key (trsubtrno) and the key of the bill it settles (bautotrno), and
 * the queries here pick rows by one of these. Taking a line out follows a fixed order: its
 * settlements are read, their effects undone from that list, the rows deleted, and the journals
 * looked at last. The errors raised on the way rely on the caller's transaction to undo the steps
 * before them.
 */
#include "vouchers/settlement.h"

#include "core/editholds.h"
#include "platform/numbox.h"
#include "vouchers/autojournals.h"
#include "vouchers/billwise.h"
#include "vouchers/checks.h"
#include "vouchers/lines.h"

#include <QSet>

namespace {

// The quotes are added here, so callers append the result bare.
QString Quoted(db::Connection &conn, const QString &text)
{
    return '\'' + conn.escape(text) + '\'';
}

// The bills of a voucher's lines: their keys are the voucher's key and three digits.
QString Line_Bills_Of(db::Connection &conn, const QString &voucherKey)
{
    // Each underscore stands for exactly one character, so the voucher's own key and longer keys
    // do not match. An empty voucher key would match any three-character key, which is why both
    // callers return early on one.
    return QStringLiteral("autotrno like ") + Quoted(conn, voucherKey + QStringLiteral("___"));
}

void Remove_Line_Bill(db::Connection &conn, const QString &lineKey)
{
    if (conn.scalar(QStringLiteral("select count(*) from a_mast where autotrno = ") + Quoted(conn, lineKey)).toLongLong() == 0)
        return;
    // Remove_BMaster_Rec has already undone the line's own settlements by now, so catching this
    // and committing would keep half a removal.
    if (Bill_Is_Settled(conn, lineKey))
        throw Bill_In_Use(lineKey);
    conn.exec(QStringLiteral("DELETE FROM A_MAST WHERE AUTOTRNO = ") + Quoted(conn, lineKey));
}

// The sources are read at the moment of the call, so the voucher's settlements must already be
// stored as the journals are to count them.
void Grow(db::Connection &conn, const Auto_Journal_Kind &kind, const QString &voucherKey)
{
    Grow_Auto_Journals(conn, kind, Gather_Auto_Journals(kind, Journal_Sources(conn, kind, voucherKey)));
}

void Lower(db::Connection &conn, const Auto_Journal_Kind &kind, const QString &voucherKey)
{
    Lower_Auto_Journals(conn, kind, Gather_Lowered_Auto_Journals(kind, Journal_Sources(conn, kind, voucherKey)));
}

// The journals the settlements' discounts and TDS amounts went into.
QStringList Settlement_Journal_Keys(const QVector<Settlement> &settled)
{
    QStringList keys;
    for (const Auto_Journal_Kind &kind : {Discount_Journals(), Tds_Journals()}) {
        const bool discount = kind.letter == QLatin1String("K");
        for (const Settlement &s : settled) {
            // The kind's letter picks the amount looked at: a settlement with discount 50 and TDS
            // 0 gives a key in the "K" pass and none in the other.
            if ((discount ? s.discount : s.tds) <= 0)
                continue;
            const QString key = Auto_Journal_Key(kind, s.billNo, s.date, s.party).key;
            if (!key.isEmpty() && !keys.contains(key))
                keys << key;
        }
    }
    return keys;
}

} // namespace

void Save_Voucher_Bill(db::Connection &conn, const QString &type, const QString &crdb, qint64 ledgerId, const XArray &lines,
                       int row, const Voucher_Header &header)
{
    // A negative flag means that this type and side make no bill; zero and above are stored as the
    // flag itself.
    const int purchase = Voucher_Bill_Purchase_Flag(type, crdb);
    if (purchase < 0)
        return;
    const QString key = Cell_Text(lines, row, Col_Key);
    const QString billNo = Cell_Text(lines, row, Col_TrNo);
    const QDate date = Voucher_Date(header.date);
    // A date that cannot be read is written as an unquoted Null, so the bill is still stored.
    const QString dateText = date.isValid() ? '\'' + date.toString(QStringLiteral("yyyy-MM-dd")) + '\'' : QStringLiteral("Null");
    const QString amount = db::Sql_Number(Line_Amount(lines, row));
    // The line's bill is the row under its key, whatever number it had before.
    const qint64 stored =
        conn.scalar(QStringLiteral("select count(*) from a_mast where autotrno=") + Quoted(conn, key)).toLongLong();
    if (stored > 0) {
        conn.exec(QStringLiteral("Update a_mast set bill_no=") + Quoted(conn, billNo) + QStringLiteral(",bill_date = ") + dateText
                  + QStringLiteral(",party = ") + QString::number(ledgerId) + QStringLiteral(",bill_amt = ") + amount
                  + QStringLiteral(" where autotrno = ") + Quoted(conn, key));
        return;
    }
    // The received amount is not among the columns named, so a new bill starts with the table's
    // own default for it.
    conn.exec(QStringLiteral("Insert into a_mast (Autotrno,bill_no,bill_date,party,bill_amt,purcflag) values(") + Quoted(conn, key)
              + QStringLiteral(" ,") + Quoted(conn, billNo) + ',' + dateText + ',' + QString::number(ledgerId) + ',' + amount + ','
              + QString::number(purchase) + ')');
}

void Remove_BMaster_Rec(db::Connection &conn, const QString &lineKey)
{
    if (lineKey.isEmpty())
        return;
    // Read before the delete, because the postings, the bill weights and the journals are all
    // worked out from this list once the rows may be gone.
    const QVector<Settlement> settled = Line_Settlements(conn, lineKey);
    // Opened on a workstation, they are out of their bills already, and its
    // confirm would store them again for a line that may be gone.
    if (!settled.isEmpty() && Adjustment_Open(conn, lineKey))
        throw db::DbError(db::ErrorKind::Refused, 0, Adjustment_Busy_Message(Adjustment_Holder_Text(conn, lineKey)));
    // Undone against the party each settlement was posted to.
    Post_Settlement_Deductions(conn, settled, false);
    Move_Bill_Weights(conn, settled, -1);
    conn.exec(QStringLiteral("Delete from b_mast where trsubtrno = ") + Quoted(conn, lineKey));
    Remove_Line_Bill(conn, lineKey);
    // Runs after the delete: while the rows were stored they would still count as feeding their
    // journals, and no journal would be let go.
    Remove_Journals_Let_Go(conn, settled);
}

void Remove_Journals_Let_Go(db::Connection &conn, const QVector<Settlement> &letGo)
{
    const QStringList keys = Settlement_Journal_Keys(letGo);
    if (keys.isEmpty())
        return;
    // A journal the voucher's other settlements still feed waits for them:
    // its save grows it again under the number it has.
    QStringList vouchers, fed;
    for (const Settlement &s : letGo)
        if (!s.voucherKey.isEmpty() && !vouchers.contains(s.voucherKey)) {
            vouchers << s.voucherKey;
            fed << Voucher_Auto_Journal_Keys(conn, s.voucherKey);
        }
    // If the removed settlements fed journals J1 and J2 and a remaining one still feeds J2, only
    // J1 goes on to be checked for being empty.
    for (const QString &key : keys)
        if (!fed.contains(key))
            Remove_Emptied_Auto_Journal(conn, key);
}

void Bmaster_deletion(db::Connection &conn, const QStringList &storedLineKeys)
{
    // An error on a later line leaves the earlier ones already taken out, so the caller must roll
    // back and not carry on.
    for (const QString &key : storedLineKeys)
        Remove_BMaster_Rec(conn, key);
}

bool Voucher_Bills_Settled(db::Connection &conn, const QString &voucherKey)
{
    if (voucherKey.isEmpty())
        return false;
    // Any settlement row on such a bill counts, whatever its amount and whichever voucher made it.
    return conn.scalar(QStringLiteral("select count(*) from b_mast where bautotrno in (select autotrno from a_mast where ")
                       + Line_Bills_Of(conn, voucherKey) + ')')
               .toLongLong()
        > 0;
}

void Remove_Dropped_Settlements(db::Connection &conn, const QString &voucherKey)
{
    if (voucherKey.isEmpty())
        return;
    const db::Recordset header =
        conn.execute(QStringLiteral("select typetra from mast_tra where autotrno = ") + Quoted(conn, voucherKey));
    const QString type = header.isEmpty() ? QString() : db::Recordset::toText(header.valueAt(0, 0));
    const db::Recordset stored = conn.execute(QStringLiteral("select mauto, modepay, crdb from mast_trm where autotrno = ")
                                              + Quoted(conn, voucherKey));
    // Two sets, because a line may stay and yet stop making a bill: changed from "Y" to another
    // pay mode, it keeps its settlements through lineKeys but loses its bill through billKeys.
    QSet<QString> lineKeys, billKeys;
    for (int row = 0; row < stored.recordCount(); ++row) {
        const QString key = db::Recordset::toText(stored.valueAt(row, 0));
        const QString payMode = db::Recordset::toText(stored.valueAt(row, 1));
        lineKeys << key;
        if ((payMode == QLatin1String("Y") || payMode == QLatin1String("y"))
            && Voucher_Bill_Purchase_Flag(type, db::Recordset::toText(stored.valueAt(row, 2))) >= 0)
            billKeys << key;
    }
    const db::Recordset settling =
        conn.execute(QStringLiteral("select distinct trsubtrno from b_mast where Autotrno = ") + Quoted(conn, voucherKey));
    for (int row = 0; row < settling.recordCount(); ++row) {
        const QString key = db::Recordset::toText(settling.valueAt(row, 0));
        if (!lineKeys.contains(key))
            Remove_BMaster_Rec(conn, key);
    }
    // Asked after the loop above, which also removes the bills of the vanished lines it handles.
    // What remains to find are bills of vanished lines without settlements and of lines that no
    // longer make one; a settled one raises Bill_In_Use.
    const db::Recordset bills =
        conn.execute(QStringLiteral("select autotrno from a_mast where ") + Line_Bills_Of(conn, voucherKey));
    for (int row = 0; row < bills.recordCount(); ++row) {
        const QString key = db::Recordset::toText(bills.valueAt(row, 0));
        if (!billKeys.contains(key))
            Remove_Line_Bill(conn, key);
    }
}

void Kapat_Entry_Save(db::Connection &conn, const QString &voucherKey)
{
    Grow(conn, Discount_Journals(), voucherKey);
}

void TDS_Entry_Save(db::Connection &conn, const QString &voucherKey)
{
    Grow(conn, Tds_Journals(), voucherKey);
}

// Must run before the voucher's settlements are changed or deleted, since the amounts taken out
// are those read now and have to be the ones that were put in.
void Kapat_Entry_Update(db::Connection &conn, const QString &voucherKey)
{
    Lower(conn, Discount_Journals(), voucherKey);
}

void Tds_Entry_Update(db::Connection &conn, const QString &voucherKey)
{
    Lower(conn, Tds_Journals(), voucherKey);
}

QStringList Voucher_Auto_Journal_Keys(db::Connection &conn, const QString &voucherKey)
{
    QStringList keys;
    for (const Auto_Journal_Kind &kind : {Discount_Journals(), Tds_Journals()})
        for (const Journal_Source &s : Journal_Sources(conn, kind, voucherKey)) {
            const Journal_Place place = Auto_Journal_Key(kind, s.billNo, s.date, s.party);
            // A source of zero does not hold on to its journal, and several settlements leading to
            // the same journal give its key once.
            if (!place.key.isEmpty() && s.amount != 0 && !keys.contains(place.key))
                keys << place.key;
        }
    return keys;
}

void Remove_Emptied_Auto_Journals(db::Connection &conn, const QStringList &journalKeys)
{
    // The keys have to be collected while the settlements are still stored, since afterwards
    // nothing read from the voucher leads to these journals.
    for (const QString &key : journalKeys)
        Remove_Emptied_Auto_Journal(conn, key);
}

QDate Voucher_Cleared_On(db::Connection &conn, const QString &voucherKey)
{
    if (voucherKey.isEmpty())
        return {};
    // greatest() gives null as soon as one side is null, so an uncleared side is filled with
    // 0001-01-01. Cleared on 2024-03-05 at its own bank only, the voucher gives 2024-03-05;
    // cleared at neither, it gives the filler, which the year test below turns into an invalid
    // date.
    const QVariant on = conn.scalar(
        QStringLiteral("select greatest(ifnull(max(if(bank_flg = 1, bank_date, null)), '0001-01-01'),"
                       " ifnull(max(if(bankto_flg = 1, bankto_date, null)), '0001-01-01')) from mast_trm where autotrno = ")
        + Quoted(conn, voucherKey));
    const QDate date = on.toDate();
    return date.isValid() && date.year() > 1 ? date : QDate();
}

bool Amount_Change_Bmaster(db::Connection &conn, const QString &ledgerId, const QString &voucherKey, double amount,
                           double &settled)
{
    if (voucherKey.isEmpty() || ledgerId.trimmed().isEmpty())
        return false;
    const db::Recordset rs = conn.execute(QStringLiteral("select rec_amt from b_mast where autotrno = '")
                                          + conn.escape(voucherKey) + QStringLiteral("' and party = ")
                                          + QString::number(ledgerId.toLongLong()));
    if (rs.isEmpty())
        return false;
    double sum = 0;
    for (int row = 0; row < rs.recordCount(); ++row)
        sum += rs.valueAt(row, 0).toDouble();
    // Set whenever rows exist, even if the answer is false. Rows of 300 and 250 give 550: true
    // against an amount of 500, false against 550, as an equal sum is allowed. Without rows
    // `settled` is left as the caller had it.
    settled = sum;
    return sum > amount;
}

bool Party_Change_Bmaster(db::Connection &conn, const QString &ledgerId, const QString &lineKey, QString &party)
{
    const db::Recordset rs = conn.execute(QStringLiteral("select party from b_mast where trsubtrno = '")
                                          + conn.escape(lineKey) + '\'');
    if (rs.isEmpty())
        return false;
    // Filled before the ledger is looked for, so it also changes when the answer is false. The
    // comparison below is between texts, so the ledger id must be written just as the stored party
    // reads.
    party = db::Recordset::toText(rs.valueAt(0, 0));
    for (int row = 0; row < rs.recordCount(); ++row)
        if (db::Recordset::toText(rs.valueAt(row, 0)) == ledgerId)
            return false;
    return true;
}

bool Line_Has_Settlements(db::Connection &conn, const QString &lineKey)
{
    if (lineKey.isEmpty())
        return false;
    return conn.scalar(QStringLiteral("select count(*) from b_mast where trsubtrno = ") + Quoted(conn, lineKey)).toLongLong() > 0;
}

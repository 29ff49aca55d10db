/*
 * Turns stored settlement rows into signed movements of bill and ledger balances. Rows are read by
 * line or by voucher key into a list of Settlement; that list then goes to the bill movement,
 * which nets the amounts per bill, and to the deduction postings, which go row by row. Amounts
 * reach the server as a difference to add or subtract, not as a finished balance. Taking
 * settlements back needs their rows, so they have to be read before anything removes them from
 * b_mast.
 */
#include "vouchers/billwise.h"

#include "core/session.h"

#include <QHash>

#include <cmath>
#include <utility>

namespace {

QString Quoted(db::Connection &conn, const QString &text)
{
    return '\'' + conn.escape(text) + '\'';
}

double Number(const QVariant &v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

// The caller supplies the whole condition with its values already quoted. Fields are taken by
// position, so a column put into the middle of the select shifts every index after it. The "for
// update" lock lasts as long as the surrounding transaction.
QVector<Settlement> Read(db::Connection &conn, const QString &where)
{
    const db::Recordset rs = conn.execute(
        QStringLiteral("select Autotrno, trsubtrno, bautotrno, bill_no, plflag, party, rec_amt, kapatamt, tdsamt, tr_date, "
                       "EntryType, cheque from b_mast where ")
        + where + QStringLiteral(" for update"));
    QVector<Settlement> out;
    out.reserve(rs.recordCount());
    for (int row = 0; row < rs.recordCount(); ++row) {
        Settlement s;
        s.voucherKey = db::Recordset::toText(rs.valueAt(row, 0));
        s.lineKey = db::Recordset::toText(rs.valueAt(row, 1));
        s.billKey = db::Recordset::toText(rs.valueAt(row, 2));
        s.billNo = db::Recordset::toText(rs.valueAt(row, 3));
        s.plflag = db::Recordset::toText(rs.valueAt(row, 4));
        // A null party becomes 0, an id Move_Ledger passes over, so such a row moves only the
        // system ledger.
        s.party = rs.valueAt(row, 5).toLongLong();
        s.received = Number(rs.valueAt(row, 6));
        s.discount = Number(rs.valueAt(row, 7));
        s.tds = Number(rs.valueAt(row, 8));
        s.date = rs.valueAt(row, 9).toDate();
        s.entryType = db::Recordset::toText(rs.valueAt(row, 10));
        s.cheque = db::Recordset::toText(rs.valueAt(row, 11));
        out << s;
    }
    return out;
}

// One ledger's balance moved by the amount; `rounded` keeps the new balance
// at two decimals.
void Move_Ledger(db::Connection &conn, qint64 ledgerId, double change, bool rounded)
{
    if (ledgerId == 0 || change == 0)
        return;
    // The sign becomes the operator and the number goes in without one: a change of -12.5
    // subtracts 12.5. COALESCE is needed because null plus a number stays null in SQL, and a
    // ledger without a balance would never get one.
    const QString moved = QStringLiteral("COALESCE(cl_bal,0) ") + (change < 0 ? QStringLiteral("- ") : QStringLiteral("+ "))
        + db::Sql_Number(std::abs(change));
    conn.exec(QStringLiteral("update master set cl_bal=") + (rounded ? QStringLiteral("ROUND(") + moved + QStringLiteral(",2)") : moved)
              + QStringLiteral(" where autotrno = ") + QString::number(ledgerId));
}

enum class Deduction { Discount, Tds };

// Each non-zero amount makes two opposite movements, so the system ledger and the party stay in
// balance with each other: a discount of 50 posted "PLUS" adds 50 to the discount ledger and takes
// 50 from the party.
void Post_Deduction(db::Connection &conn, const QVector<Settlement> &settlements, const QString &direction, Deduction kind)
{
    const bool minus = direction == QLatin1String("MINUS");
    const qint64 ledger = kind == Deduction::Discount ? Kapat_Ledger_Id : Tds_Ledger_Id;
    for (const Settlement &s : settlements) {
        const double amount = kind == Deduction::Discount ? s.discount : s.tds;
        if (amount == 0)
            continue;
        Move_Ledger(conn, ledger, minus ? -amount : amount, true);
        // A discount given back to the party was never rounded.
        Move_Ledger(conn, s.party, minus ? amount : -amount, !(minus && kind == Deduction::Discount));
    }
}

} // namespace


double Settlement_Weight(const Settlement &s)
{
    return s.received + s.discount + s.tds;
}

int Settlement_Sign(const QString &plflag)
{
    return plflag == QLatin1String("P") ? 1 : -1;
}

// With 900 received, 80 discount and 20 TDS the weight is 1000: "P" moves the bill by +1000, any
// other flag, an empty one included, by -1000.
double Settlement_Change(const Settlement &s)
{
    return Settlement_Sign(s.plflag) * Settlement_Weight(s);
}

QVector<Settlement> Line_Settlements(db::Connection &conn, const QString &lineKey)
{
    return Read(conn, QStringLiteral("trsubtrno = ") + Quoted(conn, lineKey));
}

QVector<Settlement> Voucher_Settlements(db::Connection &conn, const QString &voucherKey)
{
    return Read(conn, QStringLiteral("Autotrno = ") + Quoted(conn, voucherKey));
}

void Move_Bill_Weights(db::Connection &conn, const QVector<Settlement> &settlements, int direction)
{
    // One statement per bill, the bill's settlements summed in stored order.
    QStringList order;
    // QHash keeps no order of its keys, so the list beside it remembers in which order the bills
    // first came up.
    QHash<QString, double> change;
    for (const Settlement &s : settlements) {
        if (!change.contains(s.billKey))
            order << s.billKey;
        // A bill seen for the first time starts from 0, which operator[] puts in; the contains
        // test above must therefore come before this line.
        change[s.billKey] += direction * Settlement_Change(s);
    }
    for (const QString &bill : order) {
        const double c = change.value(bill);
        // Movements that cancel out, such as +300 and -300 on one bill, send no statement.
        if (bill.isEmpty() || c == 0)
            continue;
        conn.exec(QStringLiteral("update a_mast set rec_amt=COALESCE(rec_amt,0) ") + (c < 0 ? QStringLiteral("- ") : QStringLiteral("+ "))
                  + db::Sql_Number(std::abs(c)) + QStringLiteral(" where autotrno = ") + Quoted(conn, bill));
    }
}

void Kapat_Post(db::Connection &conn, const QVector<Settlement> &settlements, const QString &direction)
{
    Post_Deduction(conn, settlements, direction, Deduction::Discount);
}

void TDS_Post(db::Connection &conn, const QVector<Settlement> &settlements, const QString &direction)
{
    Post_Deduction(conn, settlements, direction, Deduction::Tds);
}

void Post_Settlement_Deductions(db::Connection &conn, const QVector<Settlement> &settlements, bool posting)
{
    QVector<Settlement> receipts, payments;
    for (const Settlement &s : settlements) {
        if (s.entryType == QLatin1String("C"))
            receipts << s;
        else if (s.entryType == QLatin1String("D"))
            payments << s;
    }
    const QString receiptSide = posting ? QStringLiteral("PLUS") : QStringLiteral("MINUS");
    const QString paymentSide = posting ? QStringLiteral("MINUS") : QStringLiteral("PLUS");
    // Undoing runs through the same loop with the sides exchanged. A receipt with a discount of 50
    // lowers the party by 50 when confirmed and raises it by 50 when taken back.
    for (const auto &[rows, side] : {std::pair{&receipts, receiptSide}, std::pair{&payments, paymentSide}}) {
        if (rows->isEmpty())
            continue;
        Kapat_Post(conn, *rows, side);
        TDS_Post(conn, *rows, side);
    }
}

// Being a db::DbError, this is also caught by a handler for that type; one that wants the bill key
// must catch Bill_In_Use ahead of it.
Bill_In_Use::Bill_In_Use(const QString &billKey)
    : db::DbError(db::ErrorKind::Refused, 0, Bill_Received_Message), m_billKey(billKey)
{
}

int Voucher_Bill_Purchase_Flag(const QString &type, const QString &crdb)
{
    if (type == QLatin1String("PB"))
        return 1;
    if (type == QLatin1String("SB"))
        return 0;
    // Only a journal looks at the side, and the comparison is exact: the caller has to pass a
    // capital "C" or "D", as a small letter gives -1.
    if (type == QLatin1String("MJ")) {
        if (crdb == QLatin1String("C"))
            return 1;
        if (crdb == QLatin1String("D"))
            return 0;
    }
    return -1;
}

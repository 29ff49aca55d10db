/*
 * Offers a party's open receipt or payment lines and turns the ticked ones into settlements of a
 * single bill. Advance_Lines gives a list read without locks, Set_Advance_Tick stores a tick, and
 * Apply_Advances takes the caller's list, so its amounts may be out of date by then. For that
 * reason Apply_Advances reads the bill and each line it considers again under row locks.
 * Settlement rows, the lowered ADVAMT and the bill's movement all belong to one action.
 */
#include "vouchers/advances.h"

#include "core/action.h"
#include "vouchers/billwise.h"
#include "vouchers/lines.h"

#include <algorithm>

namespace {

QString Quoted(db::Connection &conn, const QString &text)
{
    return '\'' + conn.escape(text) + '\'';
}

} // namespace

// Advance_Lines reads these columns by position, so their order must stay as it is. The brackets
// around the two types matter: AND binds tighter than OR, and without them the second type would
// come back for every party.
QString Advance_Lines_Sql(const Advance_Request &request)
{
    return QStringLiteral("select TYPETRA,AGBILL,TR_Date,Tr_No,ADVAMT AS Amount,code,autotrno,mtr_no,cheque,mauto from mast_trm "
                          "where code = ")
        + QString::number(request.party)
        + (request.saleBill ? QStringLiteral(" and (typetra = 'BR' OR TYPETRA = 'CR' ) and advamt > 0 ")
                            : QStringLiteral(" and (typetra = 'BP' OR TYPETRA = 'CP' )and advamt > 0 "))
        + QStringLiteral(" order by TR_Date");
}

QVector<Advance_Line> Advance_Lines(db::Connection &conn, const Advance_Request &request)
{
    const db::Recordset rs = conn.execute(Advance_Lines_Sql(request));
    QVector<Advance_Line> out;
    for (int row = 0; row < rs.recordCount(); ++row) {
        Advance_Line l;
        l.type = db::Recordset::toText(rs.valueAt(row, 0));
        l.ticked = rs.valueAt(row, 1).toLongLong() != 0;
        l.date = rs.valueAt(row, 2).toDate();
        l.trNo = db::Recordset::toText(rs.valueAt(row, 3));
        l.amount = rs.valueAt(row, 4).toDouble();
        l.code = rs.valueAt(row, 5).toLongLong();
        l.voucherKey = db::Recordset::toText(rs.valueAt(row, 6));
        l.mtrNo = db::Recordset::toText(rs.valueAt(row, 7));
        l.cheque = db::Recordset::toText(rs.valueAt(row, 8));
        l.lineKey = db::Recordset::toText(rs.valueAt(row, 9));
        out << l;
    }
    return out;
}

void Set_Advance_Tick(db::Connection &conn, const QString &lineKey, bool ticked)
{
    Run_Action(conn, [&] {
        conn.exec(QStringLiteral("update mast_trm set AGBILL = ") + (ticked ? QStringLiteral("1") : QStringLiteral("0"))
                  + QStringLiteral(" where mauto = ") + Quoted(conn, lineKey));
    });
}

QVector<Applied_Advance> Apply_Advances(db::Connection &conn, const Advance_Request &request, const QVector<Advance_Line> &lines)
{
    QVector<Applied_Advance> applied;
    Run_Action(conn, [&] {
        // The action may run its body again, so results left by an abandoned attempt are dropped
        // first.
        applied.clear();
        const db::Recordset bill = conn.execute(QStringLiteral("select bill_amt, rec_amt from a_mast where autotrno = ")
                                                + Quoted(conn, request.billKey) + QStringLiteral(" for update"));
        if (bill.isEmpty())
            throw db::DbError(db::ErrorKind::Other, 0,
                              QStringLiteral("The bill %1 is no longer in the books: nothing was transferred.").arg(request.billNo));
        // No more than the bill still has pending, however long ago it was chosen.
        double remaining = std::min(request.amount, bill.valueAt(0, 0).toDouble() - bill.valueAt(0, 1).toDouble());
        QVector<Settlement> settled;
        for (const Advance_Line &line : lines) {
            // Repeated subtraction of doubles can leave a tiny remainder, so what is left is
            // judged in hundredths and not against exact zero.
            if (Hundredths(remaining) <= 0)
                break;
            if (!line.ticked)
                continue;
            const QVariant offered = conn.scalar(QStringLiteral("select advamt from mast_trm where mauto = ")
                                                 + Quoted(conn, line.lineKey) + QStringLiteral(" for update"));
            // The smaller of the listed and the stored offer counts: listed 500 but now 300 gives
            // 300, listed 500 but now 800 gives 500. A Null offer reads as 0 and the line is
            // passed over.
            const double available = std::min(line.amount, offered.toDouble());
            if (Hundredths(available) <= 0)
                continue;
            // With 1000 requested on a bill of 900 that has received 200, remaining starts at 700.
            // Ticked lines offering 500 and 400 then give 500 and 200, and the second keeps 200 on
            // offer.
            const double amount = std::min(remaining, available);
            remaining -= amount;
            Settlement s;
            s.voucherKey = line.voucherKey;
            s.lineKey = line.lineKey;
            s.billKey = request.billKey;
            s.billNo = request.billNo;
            s.plflag = QStringLiteral("P");
            s.party = line.code;
            s.received = amount;
            s.date = line.date;
            s.entryType = line.type == QLatin1String("BP") || line.type == QLatin1String("CP") ? QStringLiteral("D") : QStringLiteral("C");
            s.cheque = line.cheque;
            // TRSUBTRNO keeps the key of the line that gave the amount. Discount and TDS are
            // written as 0, so Journal_Sources finds nothing in this row for an automatic journal.
            conn.exec(QStringLiteral("INSERT INTO b_mast(AUTOTRNO,TR_DATE,PARTY,Bautotrno,Bill_no,PLFLAG,TRSUBTRNO,KAPATAMT,TDSAMT,CHEQUE,"
                                     "rec_amt,EntryType)VALUES(")
                      + Quoted(conn, s.voucherKey) + ','
                      + (s.date.isValid() ? '\'' + s.date.toString(QStringLiteral("yyyy-MM-dd")) + '\'' : QStringLiteral("Null")) + ','
                      + QString::number(s.party) + ',' + Quoted(conn, s.billKey) + ',' + Quoted(conn, s.billNo) + QStringLiteral(",'P',")
                      + Quoted(conn, s.lineKey) + QStringLiteral(",0,0,") + Quoted(conn, s.cheque) + ',' + db::Sql_Number(amount) + ','
                      + Quoted(conn, s.entryType) + ')');
            // What the line offers goes down by what it gave.
            conn.exec(QStringLiteral("update mast_trm set advamt = advamt - ") + db::Sql_Number(amount) + QStringLiteral(" where mauto = ")
                      + Quoted(conn, s.lineKey));
            settled << s;
            applied << Applied_Advance{s.lineKey, amount};
        }
        Move_Bill_Weights(conn, settled, 1);
    });
    return applied;
}

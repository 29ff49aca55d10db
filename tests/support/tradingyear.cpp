/*
 * Fills a company-year database with a large, repeatable set of documents by letting the server
 * compute the rows. The helpers return pieces of SQL over the column seq or run an insert built
 * from them, and Generate_Trading_Year joins these into INSERT ... SELECT statements. Masters get
 * fixed ids first; headers and lines then reach those ids by arithmetic alone, without a lookup.
 * Header totals are summed from the stored lines, so the updates must stay behind the inserts.
 */
#include "support/tradingyear.h"

#include <QString>
#include <QStringList>

namespace test {

namespace {

// A number that looks random but is the same on every run: a multiplicative
// hash of the sequence number, reduced modulo n.
QString Spread(const QString &seq, int n, int salt = 0)
{
    // The result lies in 0 to n - 1, so callers add their own lowest value. Salt shifts the
    // sequence, so that columns with the same n can differ. With seq 1, n 10 and salt 2 this is
    // (2654435761 + 81013) mod 10 = 4.
    return QStringLiteral("((%1 * 2654435761 + %2) mod %3)").arg(seq).arg(salt * 40503 + 7).arg(n);
}

struct Kind_Size {
    qint64 documents;
    qint64 lines;
};

// Fractions are cut off, but each count is at least 1, which keeps the divisors in Lines and
// Date_Of above 0. Half of 100,000 documents is 50,000; 0.05 of 10 documents would be 0 and
// becomes 1.
Kind_Size Share(const Trading_Year_Size &size, double share)
{
    return {std::max<qint64>(1, qint64(size.documents * share)), std::max<qint64>(1, qint64(size.lines * share))};
}

// Naming the table is enough: MariaDB's Sequence engine supplies the rows 1 to n in its column
// seq.
QString Seq(qint64 n)
{
    return QStringLiteral("seq_1_to_%1").arg(n);
}

// The lines of a kind: numbered 1..lines, spread evenly over documents
// 1..documents, each with an item, a quantity and a rate.
void Lines(db::Connection &conn, const QString &table, const Kind_Size &k, const Trading_Year_Size &size, int salt,
           bool withRate)
{
    // Multiplying before dividing keeps the result within 1 to documents, so each line has a
    // header. With 50,000 documents and 200,000 lines, seq 1 to 4 give document 1, seq 5 gives 2
    // and seq 200,000 gives 50,000.
    const QString doc = QStringLiteral("(1 + (seq - 1) * %1 div %2)").arg(k.documents).arg(k.lines);
    // Quantities run from 1 to 10 and rates from 100 to 499. The outer parentheses are needed
    // because the two are multiplied as text in the amount.
    const QString qty = QStringLiteral("(1 + %1)").arg(Spread("seq", 10, salt + 1));
    const QString rate = QStringLiteral("(100 + %1)").arg(Spread("seq", 400, salt + 2));
    if (withRate)
        conn.exec(QStringLiteral("INSERT INTO %1 (Autotrno, MainAuto, ItemAuto, Qty, Rate, Amount, UnitAuto) SELECT seq, %2, 1 + %3, %4, "
                                 "%5, %4 * %5, 1 FROM %6")
                      .arg(table, doc, Spread("seq", size.items, salt), qty, rate, Seq(k.lines)));
    else
        conn.exec(QStringLiteral("INSERT INTO %1 (MainAuto, ItemAuto, Qty, Amount) SELECT %2, 1 + %3, %4, %4 * %5 FROM %6")
                      .arg(table, doc, Spread("seq", size.items, salt), qty, rate, Seq(k.lines)));
}

QString Date_Of(const QString &seq, qint64 documents, const QDate &start)
{
    // The day offset rises with the number, so later documents never have earlier dates. Of 50,000
    // documents the first 136 fall on the start day and number 137 on the next (137 * 365 div
    // 50,000 = 1).
    return QStringLiteral("('%1' + interval (%2 * 365 div %3) day)").arg(start.toString("yyyy-MM-dd"), seq).arg(documents);
}

} // namespace

Trading_Year_Counts Generate_Trading_Year(db::Connection &conn, const Trading_Year_Size &size)
{
    // Every table written below is listed here, since the inserts use fixed ids that would collide
    // with rows left from before.
    const QStringList tables = {"UnitMast", "FormMast", "ItemMaster", "Master", "Inv_Mast", "Inv_Sub", "Pur_Mast", "Pur_Sub",
                                "PurMast", "PurSub", "cr_Mast", "cr_Sub", "db_Mast", "db_Sub"};
    db::Transaction tx(conn);
    for (const QString &t : tables)
        conn.exec(QStringLiteral("DELETE FROM ") + t);

    conn.exec("INSERT INTO UnitMast (Autotrno, Code, Name) VALUES (1,'CFT','CFT'),(2,'CMT','CMT'),(3,'NOS','NOS')");
    // Ids 1 to 3 stand in the order 5, 12, 18 per cent, the same order as taxPer below, so that a
    // document's TAXAuto and TaxPer agree.
    conn.exec("INSERT INTO FormMast (Autotrno, Code, Name, TPer3, branchstr) VALUES (1,'G5','GST 5%',5,''),(2,'G12','GST 12%',12,''),"
              "(3,'G18','GST 18%',18,'')");
    // These ids are written as AcAuto: 1 by sales, 2 by purchases, 3 by reverse-charge purchases.
    // The parties start at 101, clear of them.
    conn.exec("INSERT INTO Master (Autotrno, AC_Code, AC_NAME, OP_BAL, FLGTYPE, branchstr) VALUES (1,'SALE','Sales A/c',0,'O',''),"
              "(2,'PURC','Purchase A/c',0,'O',''),(3,'RCM','Purchase Unregistered',0,'O','')");
    conn.exec(QStringLiteral("INSERT INTO Master (Autotrno, AC_Code, AC_NAME, OP_BAL, FLGTYPE, GSTNo, RegistrationType, F_City, branchstr) "
                             "SELECT 100 + seq, concat('P', lpad(seq, 5, '0')), concat('Party ', seq), 0, 'P', "
                             "concat('08AAAC', lpad(seq, 5, '0'), 'F1Z5'), seq mod 4, concat('City ', seq mod 40), '' FROM %1")
                  .arg(Seq(size.parties)));
    // Item 20, for example, gets HSN 4420, unit and tax class 3, an opening rate of 70, an opening
    // value of 7,000 and StkReq 0.
    conn.exec(QStringLiteral("INSERT INTO ItemMaster (Autotrno, ItemCode, ItemDesc, HSNNo, UnitAuto, TaxAuto, GSTAuto, OpQty, OpRate, "
                             "OpValue, StkReq, branchstr) SELECT seq, concat('IT', lpad(seq, 5, '0')), concat('Item ', seq), "
                             "concat('44', lpad(seq mod 25, 2, '0')), 1 + seq mod 3, 1 + seq mod 3, 1 + seq mod 3, 100, "
                             "50 + seq mod 100, 100 * (50 + seq mod 100), if(seq mod 20 = 0, 0, 1), '' FROM %1")
                  .arg(Seq(size.items)));

    // The shares add up to 1. The default size gives 50,000 invoices, 30,000 bills, 5,000
    // reverse-charge purchases and 7,500 of each note.
    const Kind_Size inv = Share(size, 0.5), pur = Share(size, 0.3), rcm = Share(size, 0.05), cr = Share(size, 0.075),
                    dbn = Share(size, 0.075);
    // Gives 101 to 100 + parties, exactly the ids inserted above. The kinds share the expression,
    // so documents with the same number have the same party in every kind.
    const QString party = QStringLiteral("100 + 1 + %1").arg(Spread("seq", size.parties, 9));
    const QString taxPer = QStringLiteral("elt(1 + seq mod 3, 5, 12, 18)");

    // Sales: GST invoices mostly, a few of the first GST design; three in
    // five to registered buyers; one in twenty nil-rated.
    conn.exec(QStringLiteral("INSERT INTO Inv_Mast (Autotrno, EntryMode, PartyAuto, AcAuto, Consignee, BillNo, BillDate, BillMode, "
                             "BillType, TranMode, TAXAuto, TaxPer, ToStation, branchstr) SELECT seq, if(seq mod 50 = 0, 1, 2), %1, 1, '', "
                             "concat('S', seq), %2, 1, if(seq mod 20 = 0, 3, if(seq mod 4 = 1, 2, 1)), if(seq mod 5 < 3, 1, 0), "
                             "1 + seq mod 3, if(seq mod 20 = 0, 0, %3), concat('City ', seq mod 40), '' FROM %4")
                  .arg(party, Date_Of("seq", inv.documents, size.start), taxPer, Seq(inv.documents)));
    // Each kind passes a salt of its own, from 1 to 5, so that their lines do not repeat one
    // another.
    Lines(conn, "Inv_Sub", inv, size, 1, true);
    // Purchases: one bill number in ten is another supplier's number too.
    conn.exec(QStringLiteral("INSERT INTO Pur_Mast (Autotrno, EntryMode, BillMode, PartyAuto, AcAuto, Consignee, BillNo, BillDate, "
                             "BillType, TAXAuto, TaxPer, BranchStr) SELECT seq, 2, 1, %1, 2, '', concat('B', 1 + seq mod %2), %3, "
                             "if(seq mod 4 = 1, 2, 1), 1 + seq mod 3, %4, '' FROM %5")
                  .arg(party)
                  .arg(std::max<qint64>(1, pur.documents * 9 / 10))
                  .arg(Date_Of("seq", pur.documents, size.start), taxPer, Seq(pur.documents)));
    Lines(conn, "Pur_Sub", pur, size, 2, true);
    conn.exec(QStringLiteral("INSERT INTO PurMast (Autotrno, EntryMode, BillMode, PartyAuto, AcAuto, Consignee, BillNo, BillDate, "
                             "BillType, TaxAuto, TaxPer, ToStation, Branchstr) SELECT seq, 2, 1, %1, 3, '', concat('R', seq), %2, "
                             "if(seq mod 10 = 0, 3, 1), 1 + seq mod 3, %3, 'Home', '' FROM %4")
                  .arg(party, Date_Of("seq", rcm.documents, size.start), taxPer, Seq(rcm.documents)));
    Lines(conn, "PurSub", rcm, size, 3, true);
    conn.exec(QStringLiteral("INSERT INTO cr_Mast (Autotrno, BillNo, BillDate, PartyAuto) SELECT seq, concat('CN', seq), %1, %2 FROM %3")
                  .arg(Date_Of("seq", cr.documents, size.start), party, Seq(cr.documents)));
    Lines(conn, "cr_Sub", cr, size, 4, false);
    conn.exec(QStringLiteral("INSERT INTO db_Mast (Autotrno, BillNo, BillDate, PartyAuto) SELECT seq, concat('DN', seq), %1, %2 FROM %3")
                  .arg(Date_Of("seq", dbn.documents, size.start), party, Seq(dbn.documents)));
    Lines(conn, "db_Sub", dbn, size, 5, false);

    // Each header's taxable value is the sum of its lines, taxed at its rate.
    for (const char *pair : {"Inv_Mast:Inv_Sub", "Pur_Mast:Pur_Sub"}) {
        const QStringList p = QString::fromLatin1(pair).split(':');
        // Type 1 splits the tax into two halves, type 2 puts all of it in TAXAMT3 and type 3 has
        // none. A sum of 1,000 at 18 per cent gives 90 and 90, or 180. The inner join passes over
        // headers without lines.
        conn.exec(QStringLiteral("UPDATE %1 h INNER JOIN (SELECT MainAuto, SUM(Amount) AS a, SUM(Qty) AS q FROM %2 GROUP BY MainAuto) s "
                                 "ON s.MainAuto = h.Autotrno SET h.TaxableAmt = s.a, h.AMOUNT = s.a, h.TotQty = s.q, "
                                 "h.TAXAMT1 = if(h.BillType = 1, round(s.a * h.TaxPer / 200, 2), 0), "
                                 "h.TAXAMT2 = if(h.BillType = 1, round(s.a * h.TaxPer / 200, 2), 0), "
                                 "h.TAXAMT3 = if(h.BillType = 2, round(s.a * h.TaxPer / 100, 2), 0), h.AfterTaxAmt = 0")
                      .arg(p[0], p[1]));
        // A statement of its own, because MariaDB does not promise the order of assignments in an
        // update that joins tables, and these sums need the taxes already stored.
        conn.exec(QStringLiteral("UPDATE %1 SET TaxAmt = TAXAMT1 + TAXAMT2 + TAXAMT3, NetAmount = TaxableAmt + TAXAMT1 + TAXAMT2 + TAXAMT3")
                      .arg(p[0]));
    }
    // Here the taxable sum goes into Amount, and only types 1 and 3 occur, so every type but 3 is
    // taxed in halves.
    conn.exec("UPDATE PurMast h INNER JOIN (SELECT MainAuto, SUM(Amount) AS a, SUM(Qty) AS q FROM PurSub GROUP BY MainAuto) s "
              "ON s.MainAuto = h.Autotrno SET h.Amount = s.a, h.TotQty = s.q, "
              "h.TaxAmt1 = if(h.BillType = 3, 0, round(s.a * h.TaxPer / 200, 2)), "
              "h.TaxAmt2 = if(h.BillType = 3, 0, round(s.a * h.TaxPer / 200, 2)), h.TaxAmt3 = 0");
    conn.exec("UPDATE PurMast SET TaxAmt = TaxAmt1 + TaxAmt2 + TaxAmt3, NetAmount = Amount + TaxAmt1 + TaxAmt2 + TaxAmt3");
    tx.commit();

    Trading_Year_Counts c;
    auto count = [&](const char *table) { return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong(); };
    c.invoices = count("Inv_Mast");
    c.invoiceLines = count("Inv_Sub");
    c.bills = count("Pur_Mast");
    c.billLines = count("Pur_Sub");
    c.rcm = count("PurMast");
    c.rcmLines = count("PurSub");
    c.creditNotes = count("cr_Mast");
    c.creditLines = count("cr_Sub");
    c.debitNotes = count("db_Mast");
    c.debitLines = count("db_Sub");
    return c;
}

} // namespace test

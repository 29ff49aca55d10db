#include "maintenance/rebuild.h"

#include "core/entryregister.h"
#include "core/editholds.h"
#include "core/sessions.h"
#include "core/session.h"
#include "core/action.h"
#include "core/yearjob.h"
#include "maintenance/deadedits.h"
#include "vouchers/saving.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QThread>
#include <cstdio>

#include <algorithm>
#include <numeric>
#include <optional>
#include <thread>

namespace {

QString Quoted(db::Connection &conn, const QString &text)
{
    return '\'' + conn.escape(text) + '\'';
}

// A stored amount as an exact decimal, an empty one as 0: sums are the sums
// of the amounts as written, never of their binary approximations.
QString Exact(const QString &column)
{
    return QStringLiteral("CAST(COALESCE(%1,0) AS DECIMAL(30,10))").arg(column);
}

// A condition on b_mast b: the settlement's key has the letter at the
// position as its first.
QString First_At(const char *letter, int position)
{
    return QStringLiteral("LOCATE(BINARY '%1', b.Autotrno) = %2").arg(QLatin1String(letter)).arg(position);
}

// A condition on b_mast b: the settlement was made by a line of a receipt or
// payment voucher (neither a note nor an applied advance).
QString Voucher_Settlement()
{
    return QStringLiteral("NOT %1 AND NOT %2 AND (%3 OR %4 OR %5 OR %6)")
        .arg(First_At("R", 4), First_At("D", 4), First_At("A", 3), First_At("B", 3), First_At("C", 3), First_At("D", 3));
}

// The program's rounding to two decimals (an exact half to the even digit),
// as the posting of a single document applies it to its amount.
QString Half_Even(const QString &column)
{
    const QString d = Exact(column);
    const QString cents = QStringLiteral("ABS(%1)*100").arg(d);
    return QStringLiteral("IF(MOD(%1,1) = 0.5, SIGN(%2)*(FLOOR(%1) + MOD(FLOOR(%1),2))/100, ROUND(%2,2))").arg(cents, d);
}

// One kind of posting's movements: the ledger each row moves and by how much,
// and the rows ("FROM ... WHERE ...").
struct Movements {
    QString ledger, moved, rows;
    QString hint = QString(); // "STRAIGHT_JOIN" where the rows' join order is given
    // Rows another source counted that move nothing after all: their sums
    // are taken off, and a ledger left with no row is not touched.
    bool takenOff = false;
};

// One balance statement for a kind of posting: each ledger's movements summed
// exactly and the new balance rounded as a statement per movement rounds it.
// Each source is summed per ledger as it is read (a list of every movement
// would be written out in full first), then the sums of all sources.
// Each ledger's movements of one balance statement ("ledger", "moved").
QString Ledger_Sums_Sql(const QVector<Movements> &sources)
{
    QStringList sums;
    for (const Movements &m : sources)
        sums << QStringLiteral("SELECT %1 %2 AS ledger, %5SUM(%3) AS moved, %5COUNT(*) AS n %4 GROUP BY 1")
                    .arg(m.hint, m.ledger, m.moved, m.rows, m.takenOff ? QStringLiteral("-") : QString());
    return sums.size() == 1
        ? sums.first()
        : QStringLiteral("SELECT ledger, SUM(moved) AS moved FROM (") + sums.join(QStringLiteral(" UNION ALL "))
            + QStringLiteral(") u GROUP BY ledger HAVING SUM(n) > 0");
}

void Post_Movements(db::Connection &conn, const QVector<Movements> &sources)
{
    conn.exec(QStringLiteral("UPDATE Master m JOIN (") + Ledger_Sums_Sql(sources)
              + QStringLiteral(") s ON m.Autotrno = s.ledger SET m.CL_BAL = ROUND(m.CL_BAL + s.moved, 2)"));
}

// One balance statement's sums read elsewhere: each ledger and its exact
// movement as text.
using Ledger_Sums = QVector<QPair<qint64, QString>>;

Ledger_Sums Read_Ledger_Sums(db::Connection &conn, const QVector<Movements> &sources)
{
    const db::Recordset rs = conn.execute(QStringLiteral("SELECT s.ledger, CAST(s.moved AS CHAR) FROM (") + Ledger_Sums_Sql(sources)
                                          + QStringLiteral(") s WHERE s.ledger IS NOT NULL"));
    Ledger_Sums out;
    out.reserve(rs.recordCount());
    for (int row = 0; row < rs.recordCount(); ++row)
        out << qMakePair(rs.valueAt(row, 0).toLongLong(), db::Recordset::toText(rs.valueAt(row, 1)));
    return out;
}

void Insert_Batches(db::Connection &conn, const QString &head, const QStringList &rows);

// The sums posted as Post_Movements posts them: each ledger's balance
// rounded once, after the exact movement is added.
void Post_Ledger_Sums(db::Connection &conn, const Ledger_Sums &sums)
{
    if (sums.isEmpty())
        return;
    conn.exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS rebuild_moved"));
    conn.exec(QStringLiteral("CREATE TEMPORARY TABLE rebuild_moved (ledger BIGINT NOT NULL, moved DECIMAL(65,30) NOT NULL, PRIMARY KEY (ledger))"));
    QStringList rows;
    rows.reserve(sums.size());
    for (const auto &s : sums)
        rows << '(' + QString::number(s.first) + ',' + s.second + ')';
    Insert_Batches(conn, QStringLiteral("INSERT INTO rebuild_moved (ledger, moved) VALUES "), rows);
    conn.exec(QStringLiteral("UPDATE Master m JOIN rebuild_moved s ON m.Autotrno = s.ledger SET m.CL_BAL = ROUND(m.CL_BAL + s.moved, 2)"));
    conn.exec(QStringLiteral("DROP TEMPORARY TABLE rebuild_moved"));
}

// A document of the invoice kind (Inv_Mast, Pur_Mast): direction 0 debits the
// party, 1 credits it; the rate class's three tax ledgers and the six charge
// ledgers take their amounts, the account the rest of the net amount, a tax
// or charge only where it names a ledger. Which ledgers take a document's
// taxes, charges and rest depends on its rate class, charges and account
// alone: the documents are summed per such group as the table is read, and
// each group's sums give its ten movements, one per slot. The party takes
// each document's net amount rounded, summed per party. `kept` is a
// condition on the document row `d` ("" for every row).
QVector<Movements> Invoice_Movements(const QString &table, int direction, const QString &kept)
{
    const QString where = kept.isEmpty() ? QString() : QStringLiteral(" WHERE ") + kept;
    const QString party = direction == 0 ? QStringLiteral("1") : QStringLiteral("-1");
    const QString contra = direction == 0 ? QStringLiteral("-1") : QStringLiteral("1");
    static const char *const Taxes[3][2] = {
        {"Party_Autotrno", "TAXAmt1"}, {"Party_Autotrno1", "TAXAmt2"}, {"Party_Autotrno2", "TAXAmt3"}};
    QStringList groupBy = {QStringLiteral("d.TAXAuto")}, sums = {QStringLiteral("SUM(%1) AS net").arg(Exact(QStringLiteral("d.NetAmount")))};
    QStringList ledgers, amounts, wanted, slotRows;
    QString rest = QStringLiteral("g.net");
    QString joins = QStringLiteral(" LEFT JOIN formmast f ON f.Autotrno = g.TAXAuto");
    for (int tax = 0; tax < 3; ++tax) {
        const QString ledger = QStringLiteral("f.") + QLatin1String(Taxes[tax][0]);
        const QString amount = QStringLiteral("g.tax%1").arg(tax + 1);
        sums << QStringLiteral("SUM(%1) AS tax%2").arg(Exact(QStringLiteral("d.") + QLatin1String(Taxes[tax][1]))).arg(tax + 1);
        ledgers << ledger;
        amounts << QStringLiteral("%1*%2").arg(contra, amount);
        rest += QStringLiteral(" - IF(%1 > 0, %2, 0)").arg(ledger, amount);
    }
    for (int slot = 1; slot <= 6; ++slot) {
        const QString ledger = QStringLiteral("c%1.Party_Autotrno").arg(slot);
        const QString amount = QStringLiteral("g.charge%1").arg(slot);
        groupBy << QStringLiteral("d.T%1Auto").arg(slot);
        sums << QStringLiteral("SUM(%1) AS charge%2").arg(Exact(QStringLiteral("d.T%1AMT").arg(slot))).arg(slot);
        ledgers << ledger;
        amounts << QStringLiteral("%1*%2").arg(contra, amount);
        rest += QStringLiteral(" - IF(%1 > 0, %2, 0)").arg(ledger, amount);
        joins += QStringLiteral(" LEFT JOIN invtax c%1 ON c%1.Autotrno = g.T%1Auto").arg(slot);
    }
    groupBy << QStringLiteral("d.AcAuto");
    ledgers << QStringLiteral("g.AcAuto");
    amounts << QStringLiteral("%1*(%2)").arg(contra, rest);
    QString ledger = QStringLiteral("CASE n.slot"), moved = QStringLiteral("CASE n.slot");
    for (int i = 0; i < ledgers.size(); ++i) {
        ledger += QStringLiteral(" WHEN %1 THEN %2").arg(i).arg(ledgers[i]);
        moved += QStringLiteral(" WHEN %1 THEN %2").arg(i).arg(amounts[i]);
        slotRows << (i == 0 ? QStringLiteral("SELECT 0 AS slot") : QStringLiteral("SELECT %1").arg(i));
        if (i < ledgers.size() - 1)
            wanted << QStringLiteral("(n.slot = %1 AND %2 > 0)").arg(i).arg(ledgers[i]);
    }
    wanted << QStringLiteral("n.slot = %1").arg(ledgers.size() - 1);
    QStringList columns;
    for (const QString &column : groupBy)
        columns << column + QStringLiteral(" AS ") + column.mid(2);
    const QString groups = QStringLiteral("(SELECT %1, %2 FROM %3 d%5 GROUP BY %4)")
                               .arg(columns.join(','), sums.join(','), table, groupBy.join(','), where);
    return {{QStringLiteral("d.PartyAuto"), QStringLiteral("%1*%2").arg(party, Half_Even(QStringLiteral("d.NetAmount"))),
             QStringLiteral("FROM %1 d").arg(table) + where},
            // The slots are joined last, so each group is read and joined once.
            {ledger + QStringLiteral(" END"), moved + QStringLiteral(" END"),
             QStringLiteral("FROM %1 g%2 JOIN (%3) n WHERE %4").arg(groups, joins, slotRows.join(QStringLiteral(" UNION ALL ")),
                                                                   wanted.join(QStringLiteral(" OR "))),
             QStringLiteral("STRAIGHT_JOIN")}};
}

// A document of two ledgers (PurMast, PurchaseEntry): the party takes the
// amount, rounded, on the side of the direction, the account the other side.
QVector<Movements> Two_Ledger_Movements(const QString &table, int direction, const QString &amountColumn, const QString &kept)
{
    const QString rows = QStringLiteral("FROM ") + table + QStringLiteral(" d") + (kept.isEmpty() ? QString() : QStringLiteral(" WHERE ") + kept);
    const QString party = direction == 0 ? QStringLiteral("1") : QStringLiteral("-1");
    const QString contra = direction == 0 ? QStringLiteral("-1") : QStringLiteral("1");
    const QString amount = Half_Even(QStringLiteral("d.") + amountColumn);
    return {{QStringLiteral("d.PartyAuto"), party + '*' + amount, rows}, {QStringLiteral("d.AcAuto"), contra + '*' + amount, rows}};
}

// The index the column leads (of several, the one of most columns), "" when
// none does.
QString Index_Led_By(db::Connection &conn, const QString &table, const QString &column)
{
    QHash<QString, int> width;
    QStringList led;
    db::Recordset rs = conn.execute(QStringLiteral("SHOW INDEX FROM ") + table);
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const QString name = rs.text(QStringLiteral("Key_name"));
        const int seq = rs.value(QStringLiteral("Seq_in_index")).toInt();
        width[name] = std::max(width.value(name), seq);
        if (seq == 1 && rs.text(QStringLiteral("Column_name")).compare(column, Qt::CaseInsensitive) == 0)
            led << name;
    }
    QString best;
    for (const QString &name : led)
        if (best.isEmpty() || width.value(name) > width.value(best))
            best = name;
    return best;
}

// " FORCE INDEX (name)" of the index the column leads, "" when none does.
QString Index_Hint(db::Connection &conn, const QString &table, const QString &column)
{
    const QString name = Index_Led_By(conn, table, column);
    return name.isEmpty() ? QString() : QStringLiteral(" FORCE INDEX (`") + name + QStringLiteral("`)");
}

// Rows summed per value of an indexed column are read in the table's own
// order and grouped apart: read in the index's order, every row would be
// looked up again by its key.
QString Grouped_Without_Index(db::Connection &conn, const QString &table, const QString &column)
{
    const QString name = Index_Led_By(conn, table, column);
    return name.isEmpty() ? QString() : QStringLiteral(" IGNORE INDEX FOR GROUP BY (`") + name + QStringLiteral("`)");
}

// The bill-wise rows of a document table, keyed by each document's bill key:
// a row already there is rewritten keeping its received amount, the others
// are made with nothing received.
void Write_Document_Bills(db::Connection &conn, const QString &billFile, const QString &table, int purchaseFlag,
                          const QString &billNoColumn)
{
    const QString flag = QString::number(purchaseFlag);
    const QString hint = Index_Hint(conn, billFile, QStringLiteral("Autotrno"));
    // Each document looks its bill up by the key index. The bill file has
    // just lost most of its rows, which the server's estimates do not know
    // yet: left to itself it may read the whole file for every document.
    conn.exec(QStringLiteral("UPDATE %1 d STRAIGHT_JOIN %6 a%5 ON a.Autotrno = d.ACAutotrno SET a.BILL_NO = d.%2,"
                             " a.BILL_date = d.BillDate, a.party = d.PartyAuto, a.BILL_Amt = %3, a.PURCFLAG = %4"
                             " WHERE d.ACAutotrno <> ''")
                  .arg(table, billNoColumn, Half_Even(QStringLiteral("d.NetAmount")), flag, hint, billFile));
    // The documents without a bill found by a join: every one of them counts,
    // even two of one key, as the file before the statement has none.
    conn.exec(QStringLiteral("INSERT INTO %6 (Autotrno, BILL_NO, BILL_date, party, BILL_Amt, REC_AMT, PURCFLAG)"
                             " SELECT d.ACAutotrno, d.%2, d.BillDate, d.PartyAuto, %3, 0, %4 FROM %1 d"
                             " LEFT JOIN %6 a%5 ON a.Autotrno = d.ACAutotrno WHERE d.ACAutotrno <> '' AND a.Autotrno IS NULL")
                  .arg(table, billNoColumn, Half_Even(QStringLiteral("d.NetAmount")), flag, hint, billFile));
}

// The bill-wise file the job wants is made in a table of this connection and
// only its differences are written into a_mast: in a year run again most
// bills come out as they were, and a row rewritten, removed or added costs
// far more than one compared.
const QString Wanted_Bills = QStringLiteral("rebuild_bills");

// What the settlements of each bill key move its received amount by, in a
// keyed table of this connection (rebuild_received: bill, moved): "P" adds
// each one's weight, anything else takes it off. The settlements are read in
// the order of their bill index, so each bill's sum is made as it is read.
void Sum_Received_Amounts(db::Connection &conn)
{
    const QString weight = Exact(QStringLiteral("b.rec_amt")) + '+' + Exact(QStringLiteral("b.kapatamt")) + '+'
        + Exact(QStringLiteral("b.tdsamt"));
    conn.exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS rebuild_received"));
    conn.exec(QStringLiteral("CREATE TEMPORARY TABLE rebuild_received (PRIMARY KEY (bill)) SELECT b.bautotrno AS bill,"
                             " SUM(IF(BINARY COALESCE(b.plflag,'') = 'P', 1, -1)*(%1)) AS moved FROM b_mast b%2"
                             " WHERE b.bautotrno IS NOT NULL GROUP BY b.bautotrno")
                  .arg(weight, Index_Hint(conn, QStringLiteral("b_mast"), QStringLiteral("bautotrno"))));
}

void Start_Wanted_Bills(db::Connection &conn)
{
    conn.exec(QStringLiteral("Update a_mast set op_flag = 1 where op_flag = -1"));
    conn.exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS ") + Wanted_Bills);
    // a_mast's columns with their defaults, so a row made here is the row
    // a_mast would make, and an index of the key alone: the job looks bills
    // up by key and by nothing else, and each further index costs every row
    // written. (Made by a statement that keeps the job's transaction open,
    // as no change of a table's layout would.)
    conn.exec(QStringLiteral("CREATE TEMPORARY TABLE ") + Wanted_Bills
              + QStringLiteral(" (KEY (Autotrno)) SELECT * FROM a_mast WHERE 1 = 0"));
    // The opening bills are kept with every column as it stands.
    conn.exec(QStringLiteral("INSERT INTO ") + Wanted_Bills
              + QStringLiteral(" SELECT * FROM a_mast WHERE NOT ((op_flag <> 1 and op_flag <> -1) OR OP_FLAG IS NULL)"));
    conn.exec(QStringLiteral("UPDATE ") + Wanted_Bills + QStringLiteral(" SET REc_AMT=0"));
}

// a_mast has no key of its own and a bill key may stand on several rows (an
// opening bill and a document of the same key, two lines of one key). A key
// on exactly one row in the file and in the wanted rows is rewritten in
// place where any column differs; the rows of every other key are removed
// and the wanted ones added, which leaves the same rows as clearing the file
// and writing it again.
// The wanted bills take their received amounts as they are written: each
// one the settlements of its key move it by (see Sum_Received_Amounts).
void Write_Wanted_Bills(db::Connection &conn)
{
    Sum_Received_Amounts(conn);
    const QString received = QStringLiteral("w.`REC_AMT` + COALESCE(r.moved, 0)");
    const QString withReceived = QStringLiteral(" LEFT JOIN rebuild_received r ON r.bill = w.Autotrno");
    QStringList columns, differs, sets, fromWanted;
    db::Recordset rs = conn.execute(QStringLiteral("SHOW COLUMNS FROM a_mast"));
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        // The file's own key numbers its rows; the wanted rows have none.
        if (rs.text(QStringLiteral("Extra")).contains(QLatin1String("INVISIBLE"), Qt::CaseInsensitive))
            continue;
        const QString name = rs.text(QStringLiteral("Field"));
        const QString column = '`' + name + '`';
        const QString type = rs.text(QStringLiteral("Type")).toLower();
        // Text compared byte for byte: the column's collation would take "k1"
        // for "K1" or a trailing blank for none.
        const bool text = type.contains(QLatin1String("char")) || type.contains(QLatin1String("text"))
            || type.contains(QLatin1String("binary")) || type.contains(QLatin1String("blob"));
        const QString wanted = name.compare(QLatin1String("REC_AMT"), Qt::CaseInsensitive) == 0 ? '(' + received + ')'
                                                                                                : QStringLiteral("w.") + column;
        columns << column;
        fromWanted << wanted;
        differs << (text ? QStringLiteral("NOT (BINARY a.%1 <=> BINARY %2)") : QStringLiteral("NOT (a.%1 <=> %2)")).arg(column, wanted);
        sets << QStringLiteral("a.%1 = %2").arg(column, wanted);
    }
    conn.exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS rebuild_changed_bills"));
    // The keys that need any writing, each once: `mixed` where the key is
    // not on exactly one row in each (found first, by reading each side's
    // key index alone), otherwise where any column of its one row differs.
    // The wanted rows are then read in their own order, each looking its
    // key up in the file (grouping them by key would look every row up
    // again through the key index); a key found already keeps its mark.
    // The keys in the file alone are added by their own anti-join. In a
    // year run again nearly every bill is as it was, and only those found
    // are written.
    conn.exec(QStringLiteral("CREATE TEMPORARY TABLE rebuild_changed_bills (PRIMARY KEY (Autotrno), mixed INT NOT NULL)"
                             " SELECT Autotrno FROM a_mast WHERE 1 = 0"));
    const QString fileKey = Index_Hint(conn, QStringLiteral("a_mast"), QStringLiteral("Autotrno"));
    conn.exec(QStringLiteral("INSERT INTO rebuild_changed_bills (Autotrno, mixed) SELECT w.Autotrno, 1 FROM %1 w%2"
                             " WHERE w.Autotrno IS NOT NULL GROUP BY w.Autotrno HAVING COUNT(*) > 1")
                  .arg(Wanted_Bills, Index_Hint(conn, Wanted_Bills, QStringLiteral("Autotrno"))));
    conn.exec(QStringLiteral("INSERT IGNORE INTO rebuild_changed_bills (Autotrno, mixed) SELECT a.Autotrno, 1 FROM a_mast a%1"
                             " WHERE a.Autotrno IS NOT NULL GROUP BY a.Autotrno HAVING COUNT(*) > 1")
                  .arg(fileKey));
    conn.exec(QStringLiteral("INSERT IGNORE INTO rebuild_changed_bills (Autotrno, mixed) SELECT w.Autotrno, a.Autotrno IS NULL"
                             " FROM %1 w LEFT JOIN a_mast a%2 ON a.Autotrno = w.Autotrno%3"
                             " WHERE w.Autotrno IS NOT NULL AND (a.Autotrno IS NULL OR %4)")
                  .arg(Wanted_Bills, fileKey, withReceived, differs.join(QStringLiteral(" OR "))));
    conn.exec(QStringLiteral("INSERT IGNORE INTO rebuild_changed_bills (Autotrno, mixed) SELECT a.Autotrno, 1 FROM a_mast a"
                             " LEFT JOIN %1 w ON w.Autotrno = a.Autotrno WHERE a.Autotrno IS NOT NULL AND w.Autotrno IS NULL")
                  .arg(Wanted_Bills));
    const QString hint = Index_Hint(conn, QStringLiteral("a_mast"), QStringLiteral("Autotrno"));
    conn.exec(QStringLiteral("UPDATE rebuild_changed_bills c STRAIGHT_JOIN %1 w ON w.Autotrno = c.Autotrno"
                             " STRAIGHT_JOIN a_mast a%2 ON a.Autotrno = c.Autotrno%4 SET %3 WHERE c.mixed = 0")
                  .arg(Wanted_Bills, hint, sets.join(','), withReceived));
    conn.exec(QStringLiteral("DELETE FROM a_mast WHERE Autotrno IS NULL"));
    conn.exec(QStringLiteral("DELETE a FROM rebuild_changed_bills m STRAIGHT_JOIN a_mast a%1 ON a.Autotrno = m.Autotrno WHERE m.mixed = 1")
                  .arg(hint));
    conn.exec(QStringLiteral("INSERT INTO a_mast (%1) SELECT %2 FROM %3 w%4 WHERE w.Autotrno IS NULL")
                  .arg(columns.join(','), fromWanted.join(','), Wanted_Bills, withReceived));
    conn.exec(QStringLiteral("INSERT INTO a_mast (%1) SELECT %2 FROM rebuild_changed_bills m STRAIGHT_JOIN %3 w ON w.Autotrno = m.Autotrno%4"
                             " WHERE m.mixed = 1")
                  .arg(columns.join(','), fromWanted.join(','), Wanted_Bills, withReceived));
    conn.exec(QStringLiteral("DROP TEMPORARY TABLE rebuild_changed_bills"));
    conn.exec(QStringLiteral("DROP TEMPORARY TABLE rebuild_received"));
    conn.exec(QStringLiteral("DROP TEMPORARY TABLE ") + Wanted_Bills);
}

// A voucher key of an automatic discount ("K") or TDS ("T") journal.
QString Automatic_Journal(const QString &key)
{
    return QStringLiteral("(%1 LIKE 'K%' OR %1 LIKE 'T%')").arg(key);
}

// The voucher lines that can stand as advances: receipts and payments.
const char *const Advance_Types = "BINARY COALESCE(typetra,'') IN ('BR','CR','BP','CP')";

// Settlements of applied advances ("AD" at the third and fourth characters of
// the voucher key) make no journal and post no discount or TDS.
const QString Not_Advance = QStringLiteral("BINARY MID(COALESCE(b.Autotrno,''),3,2) <> 'AD'");

QString Decimal_Text(qint64 units)
{
    const bool negative = units < 0;
    const quint64 magnitude = negative ? quint64(-units) : quint64(units);
    QString fraction = QString::number(magnitude % 1000000).rightJustified(6, '0');
    while (fraction.endsWith('0'))
        fraction.chop(1);
    return (negative ? QStringLiteral("-") : QString()) + QString::number(magnitude / 1000000)
        + (fraction.isEmpty() ? QString() : '.' + fraction);
}

// An exact amount in ten-thousand-millionths (the places of Exact()), wide
// enough for the sum of any number of stored amounts.
using Exact_Units = __int128;

Exact_Units Parse_Exact(const QString &decimal)
{
    QString text = decimal.trimmed();
    const bool negative = text.startsWith('-');
    if (negative)
        text.remove(0, 1);
    const int point = text.indexOf('.');
    const QString whole = point < 0 ? text : text.left(point);
    const QString fraction = (point < 0 ? QString() : text.mid(point + 1)).left(10).leftJustified(10, '0');
    Exact_Units units = 0;
    for (const QChar c : whole + fraction)
        units = units * 10 + (c.unicode() - '0');
    return negative ? -units : units;
}

// Amounts of the journals are kept in millionths, summed as integers.
qint64 Micro_Units(const QString &decimal)
{
    return qint64(Parse_Exact(decimal) / 10000);
}

QString Exact_Text(Exact_Units units)
{
    const bool negative = units < 0;
    if (negative)
        units = -units;
    QString digits;
    do {
        digits.prepend(QChar('0' + int(units % 10)));
        units /= 10;
    } while (units > 0);
    digits = digits.rightJustified(11, '0');
    return (negative ? QStringLiteral("-") : QString()) + digits.left(digits.size() - 10) + '.' + digits.right(10);
}

QString Id_Or_Null(qint64 id)
{
    return id == 0 ? QStringLiteral("Null") : QString::number(id);
}

QString Date_Or_Null(const QDate &date)
{
    if (!date.isValid())
        return QStringLiteral("Null");
    if (date.year() < 1 || date.year() > 9999)
        return '\'' + date.toString(QStringLiteral("yyyy-MM-dd")) + '\'';
    char text[16];
    std::snprintf(text, sizeof text, "'%04d-%02d-%02d'", date.year(), date.month(), date.day());
    return QString::fromLatin1(text);
}

struct Walked_Settlement {
    Journal_Source source;
    qint64 discount = 0; // millionths
    qint64 tds = 0;
};

// One kind's journals as the walk makes them, with their exact sums.
struct Kind_Journals {
    const Auto_Journal_Kind *kind = nullptr;
    int order = 0; // discount 0, TDS 1: which of a settlement's two journals is numbered first
    QVector<Auto_Journal> journals;
    QHash<QString, qint64> exact;
    QVector<Refused_Journal_Source> refused;
};

Kind_Journals Gather_Kind(const Auto_Journal_Kind &kind, int order, const QVector<Walked_Settlement> &walked, bool discount)
{
    Kind_Journals k;
    k.kind = &kind;
    k.order = order;
    QVector<Journal_Source> sources;
    sources.reserve(walked.size());
    for (const Walked_Settlement &w : walked) {
        Journal_Source s = w.source;
        const qint64 units = discount ? w.discount : w.tds;
        s.amount = double(units) / 1e6;
        sources << s;
    }
    k.journals = Gather_Auto_Journals(kind, sources, &k.refused);
    QSet<int> refused;
    for (const Refused_Journal_Source &r : k.refused)
        refused.insert(r.source);
    for (int i = 0; i < walked.size(); ++i) {
        const qint64 units = discount ? walked[i].discount : walked[i].tds;
        if (units == 0 || refused.contains(i))
            continue;
        const Journal_Source &s = walked[i].source;
        const Journal_Place place = Auto_Journal_Key(kind, s.billNo, s.date, s.party);
        if (!place.key.isEmpty())
            k.exact[place.key] += units;
    }
    return k;
}

// The first "MJ" counter moved on by `count` numbers in one statement; answers
// the number before the block (the counter keeps the last number given).
qint64 Reserve_Journal_Numbers(db::Connection &conn, int count)
{
    const qint64 moved = conn.exec(QStringLiteral("UPDATE NoMast SET trno = LAST_INSERT_ID(COALESCE(trno,0) + %1)"
                                                  " WHERE typetra = 'MJ' ORDER BY autotrno LIMIT 1")
                                       .arg(count));
    if (moved > 0)
        return conn.scalar(QStringLiteral("SELECT LAST_INSERT_ID()")).toLongLong() - count;
    conn.exec(QStringLiteral("INSERT INTO NoMast (typeTra, trno) VALUES ('MJ', %1)").arg(count));
    return 0;
}

void Insert_Batches(db::Connection &conn, const QString &head, const QStringList &rows)
{
    const int batch = 5000;
    for (int start = 0; start < rows.size(); start += batch)
        conn.exec(head + rows.mid(start, batch).join(','));
}

// The columns of a table the job does not write, the stamps of who made or
// changed a row and the row's own id aside: a journal kept as it stands has
// each of them at the column's default, as a journal written afresh would.
QStringList Untouched_Columns(db::Connection &conn, const QString &table, const QString &alias, const QStringList &written)
{
    static const QStringList Aside = {QStringLiteral("id"), QStringLiteral("adduser"), QStringLiteral("adddatetime"),
                                      QStringLiteral("edituser"), QStringLiteral("editdatetime")};
    QStringList tests;
    db::Recordset rs = conn.execute(QStringLiteral("SHOW COLUMNS FROM ") + table);
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const QString column = rs.text(QStringLiteral("Field"));
        if (Aside.contains(column.toLower()) || written.contains(column.toLower()))
            continue;
        // A column that takes no empty value and names no default has none to compare with.
        if (rs.text(QStringLiteral("Null")) == QLatin1String("NO") && rs.value(QStringLiteral("Default")).isNull())
            continue;
        const QString type = rs.text(QStringLiteral("Type")).toLower();
        const bool text = type.contains(QLatin1String("char")) || type.contains(QLatin1String("text"));
        const QString c = alias + QStringLiteral(".`") + column + '`';
        tests << (text ? QStringLiteral("BINARY %1 <=> BINARY DEFAULT(%1)") : QStringLiteral("%1 <=> DEFAULT(%1)")).arg(c);
    }
    return tests;
}

// The automatic journals the settlements make, compared with the ones the
// books hold. A journal whose header and lines are each exactly what the job
// would write, its number, the rows' ids and the stamps of whoever made it
// aside, keeps its rows and its number; every other row of an automatic
// journal goes, and the journals not kept are written, numbered in the order
// a walk settlement by settlement would open them (the settlement that opened
// each, its discount first) from a block of the "MJ" counter. In a year run
// again almost every journal comes out as it was, and a row compared costs
// far less than one removed and written again.
void Write_Journals(db::Connection &conn, QVector<Kind_Journals> &kinds, Posting_Rebuild_Report &report)
{
    struct Numbered {
        int source;
        int order;
        int kind;
        const Auto_Journal *journal;
    };
    QVector<Numbered> all;
    for (int k = 0; k < kinds.size(); ++k)
        for (const Auto_Journal &j : kinds[k].journals)
            all << Numbered{j.firstSource, kinds[k].order, k, &j};
    std::sort(all.begin(), all.end(), [](const Numbered &a, const Numbered &b) {
        return a.source != b.source ? a.source < b.source : a.order < b.order;
    });
    report.journals = all.size();

    // What differs between the kinds: IF(w.kind = 0, first, second) over the kinds.
    auto perKind = [&](const std::function<QString(const Auto_Journal_Kind &)> &value) {
        QString out = value(*kinds.last().kind);
        for (int k = int(kinds.size()) - 2; k >= 0; --k)
            out = QStringLiteral("IF(w.kind = %1, %2, %3)").arg(k).arg(value(*kinds[k].kind), out);
        return out;
    };
    const QString letter = perKind([&](const Auto_Journal_Kind &k) { return Quoted(conn, k.letter); });
    const QString description = perKind([&](const Auto_Journal_Kind &k) { return Quoted(conn, k.description); });
    const QString debit = perKind([](const Auto_Journal_Kind &k) { return Id_Or_Null(k.headerLedgerId); });
    const QString ledger = perKind([](const Auto_Journal_Kind &k) { return Id_Or_Null(k.ledgerId); });
    const QString ledgerLine =
        perKind([](const Auto_Journal_Kind &k) { return QString::number(k.ledgerLineAlways || k.ledgerId != 0 ? 1 : 0); });

    // The wanted journals, in a table of this connection whose key column is
    // the voucher key's own type and collation.
    conn.exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS rebuild_journals"));
    // Its rows stand in the order of their keys, so that the journals are
    // looked up in the books in the order of the books' key indexes. It has
    // no index of its walk order: only the journals written afresh are put
    // in that order, and in a year run again there are few or none.
    conn.exec(QStringLiteral("CREATE TEMPORARY TABLE rebuild_journals (seq INT NOT NULL, kind INT NOT NULL, tr_date DATE NULL,"
                             " amount DOUBLE NULL, party BIGINT NULL, party_side VARCHAR(1) NULL, ledger_side VARCHAR(1) NULL,"
                             " lines_date DATE NULL, kept INT NOT NULL DEFAULT 0, PRIMARY KEY (autotrno, seq))"
                             " SELECT autotrno FROM mast_tra WHERE 1 = 0"));
    QVector<int> keyOrder(all.size());
    std::iota(keyOrder.begin(), keyOrder.end(), 0);
    std::sort(keyOrder.begin(), keyOrder.end(), [&](int a, int b) { return all[a].journal->key < all[b].journal->key; });
    QStringList rows;
    rows.reserve(all.size());
    for (const int i : keyOrder) {
        const Auto_Journal &j = *all[i].journal;
        rows << '(' + QString::number(i) + ',' + QString::number(all[i].kind) + ',' + Quoted(conn, j.key) + ',' + Date_Or_Null(j.date)
                    + ',' + Decimal_Text(kinds[all[i].kind].exact.value(j.key)) + ',' + Id_Or_Null(j.party) + ','
                    + Quoted(conn, j.partySide) + ',' + Quoted(conn, j.ledgerSide) + ',' + Date_Or_Null(j.linesDate) + ')';
    }
    Insert_Batches(conn, QStringLiteral("INSERT INTO rebuild_journals (seq, kind, autotrno, tr_date, amount, party, party_side,"
                                        " ledger_side, lines_date) VALUES "),
                   rows);

    // A journal is kept when its key has exactly its header and its lines,
    // each as the job would write it: first every journal whose header and
    // lines are found as written, then those whose key has further rows.
    const QStringList headerWritten = {"autotrno", "db_acc", "cr_acc", "typetra", "entry_code", "tr_no", "tr_des", "tr_date", "amount"};
    const QStringList lineWritten = {"mauto", "autotrno", "code", "crdb", "amount", "typetra", "entry_code", "tr_date",
                                     "mtr_no", "tr_no", "tr_des", "db_acc", "cr_acc", "advamt"};
    const QString headerSame =
        (QStringList{QStringLiteral("BINARY h.autotrno = BINARY w.autotrno"), QStringLiteral("h.db_acc <=> ") + debit,
                     QStringLiteral("h.cr_acc IS NULL"), QStringLiteral("BINARY h.typetra <=> 'MJ'"),
                     QStringLiteral("BINARY h.entry_code <=> BINARY ") + letter, QStringLiteral("h.tr_no IS NOT NULL"),
                     QStringLiteral("BINARY h.tr_des <=> BINARY ") + description, QStringLiteral("h.tr_date <=> w.tr_date"),
                     QStringLiteral("h.amount <=> w.amount")}
         + Untouched_Columns(conn, QStringLiteral("mast_tra"), QStringLiteral("h"), headerWritten))
            .join(QStringLiteral(" AND "));
    auto lineSame = [&](const QString &l, const QString &suffix, const QString &code, const QString &side) {
        return (QStringList{QStringLiteral("BINARY %1.mauto = BINARY CONCAT(w.autotrno, '%2')").arg(l, suffix),
                            QStringLiteral("BINARY %1.autotrno = BINARY w.autotrno").arg(l), QStringLiteral("%1.code <=> %2").arg(l, code),
                            QStringLiteral("BINARY %1.crdb <=> BINARY %2").arg(l, side), QStringLiteral("%1.amount <=> w.amount").arg(l),
                            QStringLiteral("BINARY %1.typetra <=> 'MJ'").arg(l),
                            QStringLiteral("BINARY %1.entry_code <=> BINARY %2").arg(l, letter),
                            QStringLiteral("%1.tr_date <=> w.lines_date").arg(l),
                            QStringLiteral("BINARY %1.mtr_no <=> BINARY CAST(h.tr_no AS CHAR)").arg(l),
                            QStringLiteral("BINARY %1.tr_no <=> BINARY CAST(h.tr_no AS CHAR)").arg(l),
                            QStringLiteral("BINARY %1.tr_des <=> BINARY %2").arg(l, description), QStringLiteral("%1.db_acc <=> %2").arg(l, debit),
                            QStringLiteral("%1.cr_acc IS NULL").arg(l), QStringLiteral("%1.advamt <=> 0").arg(l)}
                + Untouched_Columns(conn, QStringLiteral("mast_trm"), l, lineWritten))
            .join(QStringLiteral(" AND "));
    };
    // Each journal finds its rows by the key indexes (left to itself the
    // server may read every journal voucher's header for each journal).
    const QString byKey = Index_Hint(conn, QStringLiteral("mast_tra"), QStringLiteral("autotrno"));
    const QString byLineKey = Index_Hint(conn, QStringLiteral("mast_trm"), QStringLiteral("mauto"));
    conn.exec(QStringLiteral("UPDATE rebuild_journals w STRAIGHT_JOIN mast_tra h%5 ON h.autotrno = w.autotrno"
                             " STRAIGHT_JOIN mast_trm p%6 ON p.mauto = CONCAT(w.autotrno, '001')"
                             " LEFT JOIN mast_trm q%6 ON q.mauto = CONCAT(w.autotrno, '002') SET w.kept = 1 WHERE %1 AND %2"
                             " AND IF(%3 = 1, %4, q.mauto IS NULL)")
                  .arg(headerSame, lineSame(QStringLiteral("p"), QStringLiteral("001"), QStringLiteral("w.party"), QStringLiteral("w.party_side")),
                       ledgerLine, lineSame(QStringLiteral("q"), QStringLiteral("002"), ledger, QStringLiteral("w.ledger_side")),
                       byKey, byLineKey));
    // Every other row of an automatic journal goes: the ones no settlement
    // makes any more and the ones that differ. The rows found above are each
    // one journal's own, so when the books hold no more rows than those
    // there is nothing else to look for. The ranges are read with shared
    // locks: no workstation adds or changes an automatic journal until the
    // job is done.
    const QString automatic = Automatic_Journal(QStringLiteral("autotrno"));
    const db::Recordset found = conn.execute(QStringLiteral("SELECT COUNT(*), COALESCE(SUM(1 + %1),0) FROM rebuild_journals w WHERE w.kept = 1")
                                                 .arg(ledgerLine));
    const qint64 headers = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM mast_tra WHERE %1 LOCK IN SHARE MODE").arg(automatic)).toLongLong();
    const qint64 lines = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM mast_trm WHERE %1 LOCK IN SHARE MODE").arg(automatic)).toLongLong();
    if (headers != found.valueAt(0, 0).toLongLong() || lines != found.valueAt(0, 1).toLongLong()) {
        // A key (compared as the key index compares it) with a second
        // header, a line named otherwise or a line twice is written afresh.
        const QString first = QStringLiteral("SUM(BINARY mauto <=> BINARY CONCAT(autotrno, '001'))");
        const QString second = QStringLiteral("SUM(BINARY mauto <=> BINARY CONCAT(autotrno, '002'))");
        for (const QString &sql : {QStringLiteral("SELECT autotrno FROM mast_tra WHERE %1 GROUP BY autotrno HAVING COUNT(*) > 1").arg(automatic),
                                   QStringLiteral("SELECT autotrno FROM mast_trm WHERE %1 GROUP BY autotrno"
                                                  " HAVING COUNT(*) <> %2 + %3 OR %2 > 1 OR %3 > 1")
                                       .arg(automatic, first, second)}) {
            const db::Recordset rs = conn.execute(sql);
            QStringList keys;
            for (int row = 0; row < rs.recordCount(); ++row)
                keys << Quoted(conn, db::Recordset::toText(rs.valueAt(row, 0)));
            for (int start = 0; start < keys.size(); start += 500)
                conn.exec(QStringLiteral("UPDATE rebuild_journals SET kept = 0 WHERE autotrno IN (") + keys.mid(start, 500).join(',') + ')');
        }
        for (const char *table : {"mast_tra", "mast_trm"})
            conn.exec(QStringLiteral("DELETE x FROM %1 x LEFT JOIN rebuild_journals w ON w.autotrno = x.autotrno AND w.kept = 1"
                                     " WHERE %2 AND w.seq IS NULL")
                          .arg(QLatin1String(table), Automatic_Journal(QStringLiteral("x.autotrno"))));
    }

    const int written = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM rebuild_journals WHERE kept = 0")).toInt();
    report.journalsWritten = written;
    if (written > 0) {
        const qint64 base = Reserve_Journal_Numbers(conn, written);
        const QString numbered = QStringLiteral("(SELECT w.*, %1 + ROW_NUMBER() OVER (ORDER BY w.seq) AS number FROM rebuild_journals w"
                                                " WHERE w.kept = 0)")
                                     .arg(base);
        conn.exec(QStringLiteral("INSERT INTO mast_tra (autotrno,db_acc,cr_acc,typetra,entry_code,tr_no,tr_des,tr_date,amount)"
                                 " SELECT w.autotrno, %1, Null, 'MJ', %2, w.number, %3, w.tr_date, w.amount FROM %4 w ORDER BY w.seq")
                      .arg(debit, letter, description, numbered));
        conn.exec(QStringLiteral("INSERT INTO mast_trm (mauto,autotrno,code,crdb,amount,typetra,entry_code,tr_date,mtr_no,tr_no,tr_des,"
                                 "db_acc,cr_acc,advamt) SELECT CONCAT(w.autotrno, IF(n.line = 1, '001', '002')), w.autotrno,"
                                 " IF(n.line = 1, w.party, %1), IF(n.line = 1, w.party_side, w.ledger_side), w.amount, 'MJ', %2,"
                                 " w.lines_date, w.number, w.number, %3, %4, Null, 0 FROM %5 w"
                                 " JOIN (SELECT 1 AS line UNION ALL SELECT 2) n ON n.line = 1 OR %6 = 1 ORDER BY w.seq, n.line")
                      .arg(ledger, letter, description, debit, numbered, ledgerLine));
    }
    conn.exec(QStringLiteral("DROP TEMPORARY TABLE rebuild_journals"));
}

// The settlements' walk and what it gives: each party's discount and TDS
// and the journals of both kinds.
struct Party_Sums {
    Exact_Units discount = 0, tds = 0;
    qint64 discounts = 0, tdss = 0;
};

struct Settlement_Walk {
    QVector<Walked_Settlement> walked;
    QMap<qint64, Party_Sums> perParty;
    Party_Sums noParty;
    bool anyNoParty = false;
    QVector<Kind_Journals> kinds;
};

// The walk read on conn, with shared locks where `locking`.
Settlement_Walk Read_Settlement_Walk(db::Connection &conn, const Posting_Rebuild_Setup &setup, bool locking)
{
    // The settlements in a fixed order, which decides which of
    // them opens each journal and so its number, its party line and date.
    // Each amount comes as the journals keep it (to six places) and exactly.
    const db::Recordset rs = conn.execute(
        QStringLiteral("SELECT b.bill_no, DATE(b.tr_date), b.party, b.EntryType, CAST(CAST(COALESCE(b.kapatamt,0) AS DECIMAL(30,6)) AS CHAR),"
                       " CAST(CAST(COALESCE(b.tdsamt,0) AS DECIMAL(30,6)) AS CHAR), CAST(%1 AS CHAR), CAST(%2 AS CHAR),"
                       " COALESCE(b.kapatamt <> 0, 0), COALESCE(b.tdsamt <> 0, 0)")
            .arg(Exact(QStringLiteral("b.kapatamt")), Exact(QStringLiteral("b.tdsamt")))
        + QStringLiteral(", b.Autotrno FROM b_mast b WHERE ") + Not_Advance
        + QStringLiteral(" AND (b.kapatamt <> 0 OR b.tdsamt <> 0) ORDER BY ") + Settlement_Walk_Order
        + (locking ? QStringLiteral(" LOCK IN SHARE MODE") : QString()));
    // A new voucher's settlements go into the journals when it is saved:
    // those of a place a workstation is keying post their discount and TDS
    // to the ledgers, and join no journal yet.
    QSet<QString> keyed;
    const db::Recordset places = conn.execute(QStringLiteral("SELECT autotrno FROM mast_tra WHERE autotrno IS NOT NULL AND ")
                                              + Placeholder_Being_Keyed());
    for (int row = 0; row < places.recordCount(); ++row)
        keyed.insert(db::Recordset::toText(places.valueAt(row, 0)));
    // The discount and TDS of a receipt ("C") credit the party and debit the
    // system ledger; of a payment ("D") the opposite; another entry type posts
    // nothing. Each party's signed amounts are summed exactly from the walk's
    // settlements; a ledger takes a movement only where a settlement has a
    // non-zero amount for it, as its balance is rounded only then.
    Settlement_Walk w;
    QMap<qint64, Party_Sums> &perParty = w.perParty;
    Party_Sums &noParty = w.noParty;
    bool &anyNoParty = w.anyNoParty;
    QVector<Walked_Settlement> &walked = w.walked;
    walked.reserve(rs.recordCount());
    for (int row = 0; row < rs.recordCount(); ++row) {
        Walked_Settlement one;
        one.source.billNo = db::Recordset::toText(rs.valueAt(row, 0));
        one.source.date = rs.valueAt(row, 1).toDate();
        const QVariant party = rs.valueAt(row, 2);
        one.source.party = party.toLongLong();
        one.source.entryType = db::Recordset::toText(rs.valueAt(row, 3));
        one.discount = Micro_Units(db::Recordset::toText(rs.valueAt(row, 4)));
        one.tds = Micro_Units(db::Recordset::toText(rs.valueAt(row, 5)));
        if (!keyed.isEmpty() && keyed.contains(db::Recordset::toText(rs.valueAt(row, 10))))
            one.discount = one.tds = 0;
        if (one.source.entryType == QLatin1String("C") || one.source.entryType == QLatin1String("D")) {
            Party_Sums &sums = party.isNull() ? noParty : perParty[one.source.party];
            anyNoParty = anyNoParty || party.isNull();
            const int sign = one.source.entryType == QLatin1String("C") ? 1 : -1;
            sums.discount += sign * Parse_Exact(db::Recordset::toText(rs.valueAt(row, 6)));
            sums.tds += sign * Parse_Exact(db::Recordset::toText(rs.valueAt(row, 7)));
            sums.discounts += rs.valueAt(row, 8).toLongLong();
            sums.tdss += rs.valueAt(row, 9).toLongLong();
        }
        walked << one;
    }
    w.kinds << Gather_Kind(setup.discount, 0, walked, true) << Gather_Kind(setup.tds, 1, walked, false);
    return w;
}

// What the job reads on a connection of its own while it posts the vouchers
// and documents: the settlements' walk, and the documents' balance sums.
// A reader is started once the job holds every row it reads (no workstation
// can change one until the job ends, and the job itself never does), so a
// plain read sees exactly the rows the job would read. Should a reader fail
// (no second session to be had, say), the job reads the rows itself.
template <typename T>
class Read_Beside {
public:
    Read_Beside(const db::ConnectionParams &params, std::function<T(db::Connection &)> read)
        : m_thread([this, params, read] {
              try {
                  db::Connection conn;
                  conn.open(params);
                  m_value = read(conn);
                  m_read = true;
              } catch (...) {
                  m_read = false;
              }
          })
    {
    }
    ~Read_Beside()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    Read_Beside(const Read_Beside &) = delete;
    Read_Beside &operator=(const Read_Beside &) = delete;

    // What was read; none when the reader failed.
    std::optional<T> take()
    {
        m_thread.join();
        if (!m_read)
            return std::nullopt;
        return std::move(m_value);
    }

private:
    T m_value;
    bool m_read = false;
    std::thread m_thread; // last: starts once the members it fills exist
};

struct Step {
    int percent;
    const char *name;
};

} // namespace

const QString Settlement_Walk_Order = QStringLiteral("b.tr_date, b.Autotrno, b.trsubtrno, b.bautotrno, b.bill_no, b.party, b.plflag,"
                                                     " b.EntryType, b.rec_amt, b.kapatamt, b.tdsamt, b.cheque");

Posting_Rebuild_Setup Open_Year_Rebuild_Setup()
{
    Posting_Rebuild_Setup s;
    s.commonDb = Common_Db_Name;
    s.company = Company_No;
    s.startYear = QDate::fromString(Year_Start_Date, QStringLiteral("dd/MM/yyyy")).year();
    s.today = QDate::currentDate();
    s.discount = Discount_Journals();
    s.tds = Tds_Journals();
    return s;
}

Posting_Rebuild_Failed::Posting_Rebuild_Failed(const QString &step, const QString &why, bool untold)
    : std::runtime_error((step + QStringLiteral(": ") + why).toStdString()), m_step(step), m_why(why), m_untold(untold)
{
}

QString Posting_Rebuild_Failed::message() const
{
    if (m_untold)
        return QStringLiteral("The posting stopped while ") + m_step + QStringLiteral(":\r\n") + m_why
            + QStringLiteral("\r\n\r\nThe balances, bills and journals are either as they were or all rebuilt. Once the server "
                             "answers, run the posting again: it rebuilds them from the vouchers and documents either way.");
    return QStringLiteral("The posting stopped while ") + m_step + QStringLiteral(":\r\n") + m_why
        + QStringLiteral("\r\n\r\nNothing has been changed: balances, bills and journals are as they were.");
}

namespace {

// The document tables whose edits are held, lower case, each by its key column.
const QMap<QString, QString> &Held_Document_Keys()
{
    static const QMap<QString, QString> keys = {{QStringLiteral("inv_mast"), QStringLiteral("Autotrno")},
                                                {QStringLiteral("pur_mast"), QStringLiteral("Autotrno")},
                                                {QStringLiteral("purmast"), QStringLiteral("Autotrno")},
                                                {QStringLiteral("purchaseentry"), QStringLiteral("Autotrno")},
                                                {QStringLiteral("mast_tra"), QStringLiteral("id")}};
    return keys;
}

} // namespace

Held_Edits Set_Editing_False(db::Connection &conn, const QString &commonDb)
{
    Held_Edits held;
    // The holds are read once the job holds the year's gate: an edit's start
    // writes its hold in the action that takes its postings out, so it has
    // either ended and is seen here, or waits for the job to end and takes
    // out what the job posted. (Read with a lock all the same, for an edit
    // started by a version that passes no gate.)
    const db::Recordset holds = conn.execute(QStringLiteral("select id, doc_table, doc_id, doc_kind, ws_key from edit_holds for update"));
    QHash<QString, bool> live;
    QStringList ended;
    for (int row = 0; row < holds.recordCount(); ++row) {
        const qint64 id = holds.valueAt(row, 0).toLongLong();
        const QString table = db::Recordset::toText(holds.valueAt(row, 1)).toLower();
        const qint64 docId = holds.valueAt(row, 2).toLongLong();
        const QString kind = db::Recordset::toText(holds.valueAt(row, 3));
        const QString workstation = db::Recordset::toText(holds.valueAt(row, 4));
        // A line's opened bill adjustments go with the job: it makes every
        // bill again from the settlements as stored.
        const bool document = Held_Document_Keys().contains(table);
        if (document && !live.contains(workstation))
            live.insert(workstation, Workstation_Session_Live(conn, workstation));
        if (document && live.value(workstation)) {
            if (table == QLatin1String("mast_tra")) {
                held.flaggedVouchers << docId;
                // A delete being confirmed has taken nothing out yet.
                if (kind != Voucher_Delete_Hold)
                    held.vouchers << docId;
            } else {
                held.documents[table] << QString::number(docId);
            }
            continue;
        }
        if (!document) {
            ended << QString::number(id);
            continue;
        }
        // The workstation has ended: its edit is put back as a dead
        // workstation's always is (what the ledgers do not keep, an
        // invoice's stock, goes back with it), and its document is open to
        // edit again. Should it come back, its Save is told why its edit is over.
        if (kind != Voucher_Delete_Hold)
            Note_Edit_Ended_By_Rebuild(conn, table, docId, workstation);
        if (&conn == &Year_Conn) {
            Dead_Hold dead;
            dead.id = id;
            dead.table = db::Recordset::toText(holds.valueAt(row, 1));
            dead.docId = docId;
            dead.kind = kind;
            dead.workstation = workstation;
            Put_Back_Dead_Edit(conn, dead);
            continue;
        }
        // The steps that put an edit back work on the windows' own
        // connection, which would wait here for this job's locks: on
        // another, the flag alone goes and the job posts the document as
        // stored.
        ended << QString::number(id);
        if (table != QLatin1String("mast_tra"))
            conn.exec(QStringLiteral("Update %1 set InEdit=0 where %2 = %3").arg(table, Held_Document_Keys().value(table)).arg(docId));
    }
    if (!ended.isEmpty())
        conn.exec(QStringLiteral("Delete from edit_holds where id in (") + ended.join(',') + ')');
    QStringList keptVouchers;
    for (qint64 id : held.flaggedVouchers)
        keptVouchers << QString::number(id);
    // Only the rows whose flag is set (or empty) are written: a row written
    // with the value it holds costs almost as much as one that changes.
    // A new voucher's place that a workstation is keying keeps its flag:
    // the job leaves it and its settlements to that workstation's Save;
    // so does a voucher held in Edit, or being deleted, on a live workstation.
    for (const QString &sql : {QStringLiteral("Update A_Mast set Editing=0 where not (Editing <=> 0)"),
                               QStringLiteral("Update Master set INEdit=0 where not (INEdit <=> 0)"),
                               QStringLiteral("Update R_Mast set Editing=0 where not (Editing <=> 0)"),
                               QStringLiteral("Update MAST_TRA set InEdit=0 where not (InEdit <=> 0) and not ") + Placeholder_Being_Keyed()
                                   + (keptVouchers.isEmpty() ? QString() : QStringLiteral(" and id not in (") + keptVouchers.join(',') + ')'),
                               QStringLiteral("Update BILLSRNO set InEdit=0 where not (InEdit <=> 0)")})
        conn.exec(sql);
    if (!commonDb.isEmpty())
        conn.exec(QStringLiteral("Update ") + commonDb + QStringLiteral(".MyComp set Editing=0 where not (Editing <=> 0)"));
    return held;
}

void Db_Load(db::Connection &conn, const Posting_Rebuild_Setup &setup)
{
    // Every row the job reads is held from here to the end (a scan over a
    // column without an index visits, and locks, every row and the end of
    // the table), so a document saved meanwhile waits and is not half-seen.
    static const char *const Read[][2] = {
        {"b_mast", "rec_amt"},     {"Inv_Mast", "NetAmount"}, {"Pur_Mast", "NetAmount"}, {"PurMast", "Amount"},
        {"PurchaseEntry", "Amount"}, {"formmast", "Party_Autotrno"}, {"invtax", "Party_Autotrno"}};
    for (const auto &t : Read)
        conn.execute(QStringLiteral("SELECT MAX(%1) FROM %2 LOCK IN SHARE MODE").arg(QLatin1String(t[1]), QLatin1String(t[0])));
    if (!setup.commonDb.isEmpty())
        conn.exec(QStringLiteral("update ") + setup.commonDb + QStringLiteral(".myyear set post_dt='")
                  + setup.today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("' where myear=")
                  + QString::number(setup.startYear) + QStringLiteral("  and cauto =") + QString::number(setup.company));
}

void Master_Clupdate(db::Connection &conn)
{
    conn.exec(QStringLiteral("update master set Inedit = 0 where not (Inedit <=> 0)"));
    conn.exec(QStringLiteral("Update master set op_bal=0 where op_bal is null"));
    conn.exec(QStringLiteral("update master set cl_bal=op_bal"));
}

void Transaction_Main_Update(db::Connection &conn, const QString &billFile)
{
    // Headers that name no account are placeholders of vouchers never saved;
    // one a workstation is filling in at this moment stays, so that its save
    // goes through once the job is done.
    conn.exec(QStringLiteral("DELETE from mast_tra WHERE isnull(db_acc) and isnull(cr_acc) AND NOT ") + Placeholder_In_Use(QStringLiteral("id")));
    // The year-end journals ("P&L", "DEP" from the key's third character) are
    // found by reading the key index alone and removed by their rows' own
    // keys. (The row flags of mast_tra were cleared as the job began, and
    // the job holds those rows since.)
    for (const QString &table : {QStringLiteral("mast_tra"), QStringLiteral("mast_trm")}) {
        const db::Recordset rs = conn.execute(QStringLiteral("SELECT id FROM %1%2 WHERE MID(autotrno,3,3) IN ('P&L','DEP') LOCK IN SHARE MODE")
                                                  .arg(table, Index_Hint(conn, table, QStringLiteral("autotrno"))));
        QStringList ids;
        for (int row = 0; row < rs.recordCount(); ++row)
            ids << QString::number(rs.valueAt(row, 0).toLongLong());
        for (int start = 0; start < ids.size(); start += 1000)
            conn.exec(QStringLiteral("DELETE FROM %1 WHERE id IN (%2)").arg(table, ids.mid(start, 1000).join(',')));
    }

    // The automatic journals (a key whose first character is "K" or "T") are
    // never posted as vouchers: the settlements make them again at the end,
    // keeping the ones that come out as they were.
    // Each other header's main account (the credit account when there is
    // one) on the side its type gives; a multiple journal's header posts nothing.
    Post_Movements(conn, {{QStringLiteral("IF(h.cr_acc IS NOT NULL, h.cr_acc, h.db_acc)"),
                           QStringLiteral("IF(BINARY COALESCE(h.typetra,'') IN ('CR','BR','DN','SB'), 1, -1)*ABS(%1)")
                               .arg(Exact(QStringLiteral("h.amount"))),
                           QStringLiteral("FROM mast_tra h WHERE BINARY COALESCE(h.typetra,'') <> 'MJ' AND NOT %1")
                               .arg(Automatic_Journal(QStringLiteral("COALESCE(h.autotrno,'')")))}});
    // Each line of a voucher that is still there: credit "C", anything else
    // debit. A voucher whose header is gone or names no account posts no
    // line; such vouchers are few, so their keys are found once and their
    // lines taken off the sums of every line, rather than every line looking
    // its header up. The keys of the lines are looked up among the headers'
    // key index alone; a header that names no account is, after the clearing
    // above, one a workstation is filling in, and its key posts nothing
    // unless another header of the key names one.
    conn.exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS rebuild_unposted"));
    conn.exec(QStringLiteral("CREATE TEMPORARY TABLE rebuild_unposted (PRIMARY KEY (autotrno))"
                             " SELECT k.autotrno FROM (SELECT l.autotrno FROM mast_trm l WHERE l.autotrno IS NOT NULL GROUP BY l.autotrno) k"
                             " LEFT JOIN mast_tra h ON h.autotrno = k.autotrno WHERE h.autotrno IS NULL"
                             " UNION SELECT e.autotrno FROM mast_tra e WHERE e.autotrno IS NOT NULL AND e.db_acc IS NULL AND e.cr_acc IS NULL"
                             " AND NOT EXISTS (SELECT 1 FROM mast_tra h WHERE h.autotrno = e.autotrno AND (h.db_acc IS NOT NULL OR h.cr_acc IS NOT NULL))"));
    const QString posted = QStringLiteral("l.autotrno IS NOT NULL AND NOT ") + Automatic_Journal(QStringLiteral("l.autotrno"));
    const QString lineMoved = QStringLiteral("IF(BINARY COALESCE(l.crdb,'') = 'C', -1, 1)*ABS(%1)").arg(Exact(QStringLiteral("l.amount")));
    Movements unposted{QStringLiteral("l.code"), lineMoved,
                       QStringLiteral("FROM rebuild_unposted u JOIN mast_trm l ON l.autotrno = u.autotrno WHERE ") + posted,
                       QStringLiteral("STRAIGHT_JOIN")};
    unposted.takenOff = true;
    Post_Movements(conn, {{QStringLiteral("l.code"), lineMoved,
                           QStringLiteral("FROM mast_trm l%1 WHERE ").arg(Grouped_Without_Index(conn, QStringLiteral("mast_trm"), QStringLiteral("code")))
                               + posted},
                          unposted});
    // The bill of each bill-wise line of a bill voucher or journal.
    conn.exec(QStringLiteral("INSERT INTO ") + billFile
              + QStringLiteral(" (AUTOTRNO, BILL_NO, BILL_DATE, PARTY, BILL_AMT, op_flag, REC_AMT, PURCFLAG)"
                             " SELECT l.mauto, l.tr_no, l.tr_date, l.code, l.amount, 0, 0, IF(BINARY COALESCE(l.crdb,'') = 'C', 1, 0)"
                             " FROM mast_trm l LEFT JOIN rebuild_unposted u ON u.autotrno = l.autotrno"
                             " WHERE BINARY COALESCE(l.typetra,'') IN ('MJ','PB','SB') AND UPPER(COALESCE(l.modepay,'')) = 'Y' AND u.autotrno IS NULL AND ")
              + posted);
    conn.exec(QStringLiteral("DROP TEMPORARY TABLE rebuild_unposted"));
}

namespace {

// The condition on a document row `d` of the table that leaves out those
// held in Edit; "" when none is.
QString Not_Held_Document(const Held_Edits &held, const QString &table)
{
    const QStringList ids = held.documents.value(table.toLower());
    return ids.isEmpty() ? QString() : QStringLiteral("d.Autotrno NOT IN (") + ids.join(',') + ')';
}

// The balance statements of the documents, in the order they are posted:
// every document but those held in Edit, whose postings stay out until
// their Save or Cancel.
QVector<QVector<Movements>> Document_Movements(const Held_Edits &held)
{
    return {Two_Ledger_Movements(QStringLiteral("PurchaseEntry"), 1, QStringLiteral("Amount"), Not_Held_Document(held, QStringLiteral("PurchaseEntry"))),
            Invoice_Movements(QStringLiteral("PUR_MAST"), 1, Not_Held_Document(held, QStringLiteral("Pur_Mast"))),
            Invoice_Movements(QStringLiteral("inv_mast"), 0, Not_Held_Document(held, QStringLiteral("Inv_Mast"))),
            Two_Ledger_Movements(QStringLiteral("PurMast"), 1, QStringLiteral("AMOUNT"), Not_Held_Document(held, QStringLiteral("PurMast")))};
}

QVector<Ledger_Sums> Read_Document_Sums(db::Connection &conn, const Held_Edits &held)
{
    QVector<Ledger_Sums> out;
    for (const QVector<Movements> &m : Document_Movements(held))
        out << Read_Ledger_Sums(conn, m);
    return out;
}

void Write_Documents_Bills(db::Connection &conn, const QString &billFile)
{
    Write_Document_Bills(conn, billFile, QStringLiteral("inv_mast"), 0, QStringLiteral("BillNO"));
    Write_Document_Bills(conn, billFile, QStringLiteral("PUR_MAST"), 1, QStringLiteral("BillNo"));
    Write_Document_Bills(conn, billFile, QStringLiteral("PurMast"), 1, QStringLiteral("BillNo"));
}

} // namespace

void Post_Documents(db::Connection &conn, const QString &billFile, const Held_Edits &held)
{
    for (const QVector<Movements> &m : Document_Movements(held))
        Post_Movements(conn, m);
    Write_Documents_Bills(conn, billFile);
}

namespace {

Posting_Rebuild_Report Apply_Settlements(db::Connection &conn, const Posting_Rebuild_Setup &setup, const QString &billFile,
                                         std::optional<Settlement_Walk> preRead)
{
    Posting_Rebuild_Report report;
    // Every settlement into its bill: "P" adds its weight, anything else
    // takes it off. The job's wanted bills take theirs as they are written
    // into a_mast; a bill file written directly takes them here, driven from
    // the settlements grouped by bill into the bills' key index (the file
    // has just been rewritten, which the server's estimates do not know yet).
    if (billFile.compare(Wanted_Bills, Qt::CaseInsensitive) != 0) {
        const QString weight = Exact(QStringLiteral("b.rec_amt")) + '+' + Exact(QStringLiteral("b.kapatamt")) + '+'
            + Exact(QStringLiteral("b.tdsamt"));
        conn.exec(QStringLiteral("UPDATE (SELECT b.bautotrno, SUM(IF(BINARY COALESCE(b.plflag,'') = 'P', 1, -1)*(%1)) AS moved FROM b_mast b%4"
                                 " GROUP BY b.bautotrno) s STRAIGHT_JOIN %3 a%2 ON a.Autotrno = s.bautotrno SET a.REC_AMT = a.REC_AMT + s.moved")
                      .arg(weight, Index_Hint(conn, billFile, QStringLiteral("Autotrno")), billFile,
                           Index_Hint(conn, QStringLiteral("b_mast"), QStringLiteral("bautotrno"))));
    }
    // What each line offers as an advance: a receipt or payment line its
    // amount less the money of its own settlements, never below 0; any other
    // line nothing. The settlements' money per line is summed, read in the
    // order of their line index, into a keyed table of this connection (a
    // sum looked up per line is far slower), and only the lines whose amount
    // changes are written, where they stand.
    conn.exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS rebuild_settled"));
    conn.exec(QStringLiteral("CREATE TEMPORARY TABLE rebuild_settled (PRIMARY KEY (mauto)) SELECT b.trsubtrno AS mauto, SUM(%1) AS settled"
                             " FROM b_mast b%2 WHERE b.trsubtrno IS NOT NULL GROUP BY b.trsubtrno")
                  .arg(Exact(QStringLiteral("b.rec_amt")), Index_Hint(conn, QStringLiteral("b_mast"), QStringLiteral("trsubtrno"))));
    const QString offers = QString(Advance_Types).replace(QStringLiteral("typetra"), QStringLiteral("l.typetra"));
    const QString advance = QStringLiteral("IF(%1, GREATEST(%2 - COALESCE(s.settled,0), 0), 0)").arg(offers, Exact(QStringLiteral("l.amount")));
    // The lines that change are found by a read (an update visiting every
    // line would take a write lock on each) and written by their own keys.
    const QString settled = QStringLiteral(" LEFT JOIN rebuild_settled s ON s.mauto = l.mauto AND ") + offers;
    const db::Recordset changed =
        conn.execute(QStringLiteral("SELECT l.id FROM mast_trm l%1 WHERE NOT (l.advamt <=> %2) LOCK IN SHARE MODE").arg(settled, advance));
    QStringList ids;
    for (int row = 0; row < changed.recordCount(); ++row)
        ids << QString::number(changed.valueAt(row, 0).toLongLong());
    for (int start = 0; start < ids.size(); start += 1000)
        conn.exec(QStringLiteral("UPDATE mast_trm l%1 SET l.advamt = %2 WHERE l.id IN (%3)")
                      .arg(settled, advance, ids.mid(start, 1000).join(',')));
    conn.exec(QStringLiteral("DROP TEMPORARY TABLE rebuild_settled"));

    Settlement_Walk walk = preRead ? std::move(*preRead) : Read_Settlement_Walk(conn, setup, true);
    const auto &perParty = walk.perParty;
    const Party_Sums &noParty = walk.noParty;
    const bool anyNoParty = walk.anyNoParty;
    QStringList partyRows;
    auto partyRow = [](const QString &party, const Party_Sums &sums) {
        return '(' + party + ',' + Exact_Text(sums.discount) + ',' + Exact_Text(sums.tds) + ',' + QString::number(sums.discounts) + ','
            + QString::number(sums.tdss) + ')';
    };
    for (auto it = perParty.cbegin(); it != perParty.cend(); ++it)
        partyRows << partyRow(QString::number(it.key()), it.value());
    if (anyNoParty)
        partyRows << partyRow(QStringLiteral("Null"), noParty);
    conn.exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS rebuild_party_settlements"));
    conn.exec(QStringLiteral("CREATE TEMPORARY TABLE rebuild_party_settlements (party BIGINT NULL, discount DECIMAL(65,10) NOT NULL,"
                             " tds DECIMAL(65,10) NOT NULL, discounts BIGINT NOT NULL, tdss BIGINT NOT NULL)"));
    Insert_Batches(conn, QStringLiteral("INSERT INTO rebuild_party_settlements (party, discount, tds, discounts, tdss) VALUES "), partyRows);
    const QString parties = QStringLiteral("FROM rebuild_party_settlements p");
    Post_Movements(conn, {{QString::number(setup.discount.ledgerId), QStringLiteral("p.discount"), parties + QStringLiteral(" WHERE p.discounts > 0")},
                          {QString::number(setup.tds.ledgerId), QStringLiteral("p.tds"), parties + QStringLiteral(" WHERE p.tdss > 0")},
                          {QStringLiteral("p.party"), QStringLiteral("-(IF(p.discounts > 0, p.discount, 0) + IF(p.tdss > 0, p.tds, 0))"), parties}});
    conn.exec(QStringLiteral("DROP TEMPORARY TABLE rebuild_party_settlements"));

    QVector<Kind_Journals> &kinds = walk.kinds;
    Write_Journals(conn, kinds, report);
    for (const Kind_Journals &k : kinds)
        for (const Refused_Journal_Source &r : k.refused)
            report.refused << r.reason;
    return report;
}

} // namespace

Posting_Rebuild_Report Bfile_Updation(db::Connection &conn, const Posting_Rebuild_Setup &setup, const QString &billFile)
{
    return Apply_Settlements(conn, setup, billFile, std::nullopt);
}

Voucherless_Settlements Remove_Voucherless_Settlements(db::Connection &conn)
{
    // A settlement stored for a voucher that no longer exists (a new
    // voucher's place removed under it) weighs on its bill with nothing to
    // show for it; the bills are made again from the settlements that stay.
    // A voucher still being added keeps its place, and its settlements; the
    // place of one left unfinished goes with the job (Transaction_Main_Update),
    // and its settlements with it.
    const QString orphan = Voucher_Settlement()
        + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM mast_tra t WHERE t.autotrno = b.Autotrno"
                         " AND NOT (t.db_acc IS NULL AND t.cr_acc IS NULL AND NOT %1))")
              .arg(Placeholder_In_Use(QStringLiteral("t.id")));
    Voucherless_Settlements out;
    const db::Recordset found = conn.execute(
        QStringLiteral("SELECT COUNT(*), CAST(CAST(SUM(%1 + %2 + %3) AS DECIMAL(30,2)) AS CHAR) FROM b_mast b WHERE ")
            .arg(Exact(QStringLiteral("b.rec_amt")), Exact(QStringLiteral("b.kapatamt")), Exact(QStringLiteral("b.tdsamt")))
        + orphan + QStringLiteral(" LOCK IN SHARE MODE"));
    out.count = found.isEmpty() ? 0 : found.valueAt(0, 0).toInt();
    if (out.count == 0)
        return out;
    out.amount = db::Recordset::toText(found.valueAt(0, 1));
    // Kept with the other settlements removed, as the clean-up keeps them.
    conn.exec(QStringLiteral("INSERT INTO b_mastdel SELECT b.* FROM b_mast b WHERE ") + orphan);
    conn.exec(QStringLiteral("DELETE b FROM b_mast b WHERE ") + orphan);
    return out;
}

QString Voucherless_Settlements_Text(const Voucherless_Settlements &removed)
{
    if (removed.count == 0)
        return QString();
    return QStringLiteral("%1 settlement(s) of vouchers no longer in the books were removed: %2 came off their bills' "
                          "received amounts (discount and TDS included).")
        .arg(removed.count)
        .arg(removed.amount);
}

Posting_Rebuild_Report Rebuild_Postings(db::Connection &conn, const Posting_Rebuild_Setup &setup,
                                        const Posting_Rebuild_Progress &progress)
{
    // Each step with the progress shown once it is done and its name for a failure.
    static const Step Steps[] = {
        {0, "clearing the row flags"},          {20, "reading the year"},
        {30, "clearing the bill-wise file"},    {40, "resetting the closing balances"},
        {50, "posting the vouchers"},           {80, "posting the purchases and sales"},
        {90, "clearing the row flags"},         {100, "applying the settlements and their discount and TDS journals"},
    };
    const bool outermost = conn.transactionDepth() == 0;
    // Where it stopped, for a failure; the gate first, each step once it begins.
    const QString gate = QStringLiteral("waiting for the workstations' saves in progress to end");
    QString at = gate;
    Posting_Rebuild_Report result;
    try {
        // Beside workstations at work it holds their actions off for its
        // length (a save begun meanwhile waits for it, its clerk told who
        // runs what), and what it still meets is retried as their actions are.
        const QString foundStored = Run_Year_Job(conn, [&] {
            Posting_Rebuild_Report report;
            auto run = [&](int index, const std::function<void()> &step) {
                at = QLatin1String(Steps[index].name);
                step();
                if (progress && Steps[index].percent > 0)
                    progress(Steps[index].percent, QLatin1String(Steps[index].name));
            };
            Held_Edits held;
            run(0, [&] { held = Set_Editing_False(conn, setup.commonDb); });
            run(1, [&] {
                Db_Load(conn, setup);
                report.voucherless = Remove_Voucherless_Settlements(conn);
            });
            // The job now holds every settlement: their walk is read beside
            // it, unless the job runs inside a caller's transaction, whose
            // own changes only its connection sees (settlements it removed
            // among them).
            std::optional<Read_Beside<Settlement_Walk>> walkReader;
            std::optional<Read_Beside<QVector<Ledger_Sums>>> documentSums;
            if (outermost) {
                if (report.voucherless.count == 0)
                    walkReader.emplace(conn.params(), [&setup](db::Connection &c) { return Read_Settlement_Walk(c, setup, false); });
                documentSums.emplace(conn.params(), [held](db::Connection &c) { return Read_Document_Sums(c, held); });
            }
            run(2, [&] { Start_Wanted_Bills(conn); });
            run(3, [&] { Master_Clupdate(conn); });
            run(4, [&] { Transaction_Main_Update(conn, Wanted_Bills); });
            run(5, [&] {
                if (progress)
                    progress(70, QLatin1String(Steps[5].name));
                const std::optional<QVector<Ledger_Sums>> sums = documentSums ? documentSums->take() : std::nullopt;
                if (!sums) {
                    Post_Documents(conn, Wanted_Bills, held);
                    return;
                }
                for (const Ledger_Sums &statement : *sums)
                    Post_Ledger_Sums(conn, statement);
                Write_Documents_Bills(conn, Wanted_Bills);
            });
            // The row flags were cleared as the job began, and the rows read
            // then are held by the job since: nobody can have set a flag
            // again, and this step has nothing left to do.
            run(6, [] {});
            run(7, [&] {
                const Voucherless_Settlements voucherless = report.voucherless;
                report = Apply_Settlements(conn, setup, Wanted_Bills, walkReader ? walkReader->take() : std::nullopt);
                report.voucherless = voucherless;
                Write_Wanted_Bills(conn);
                // A voucher still held in Edit was posted with the others,
                // its settlements' discount and TDS in their journals: it
                // leaves the books again as its edit's start took it out.
                for (qint64 id : held.vouchers)
                    Take_Out_Held_Voucher(conn, id);
            });
            result = report;
            at = QStringLiteral("saving the rebuilt books");
        }, QStringLiteral("running the posting rebuild"));
        result.foundStored = foundStored;
    } catch (const Lost_Action &e) {
        throw Posting_Rebuild_Failed(at, e.text(), e.unknown());
    } catch (const db::DbError &e) {
        // Run_Year_Job words what it met: the server's own words never reach the window.
        throw Posting_Rebuild_Failed(at, e.text());
    } catch (const std::exception &e) {
        throw Posting_Rebuild_Failed(at, QString::fromUtf8(e.what()));
    }
    return result;
}

void Clear_Empty_Openings(db::Connection &conn)
{
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("UPDATE MASTER SET OP_BAL=0,CL_BAL=COALESCE(CL_BAL,0) WHERE OP_BAL IS NULL"));
    tx.commit();
}

qint64 Entry_Register_Rows(db::Connection &conn)
{
    return Entry_Register_Count(conn);
}

void Empty_Entry_Register(db::Connection &conn)
{
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("delete from entrytable"));
    tx.commit();
}

void Release_Other_Job_Locks(db::Connection &conn)
{
    QStringList kept;
    for (const QString &job : Exclusive_Job_Keys)
        kept << Quoted(conn, job);
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("update locktable set fd_lock = 0 where formname not in (") + kept.join(',') + ')');
    tx.commit();
}

// ---- the settlement clean-up ------------------------------------------------

namespace {

struct Orphan {
    QString voucherKey;
    QVariant party;
    QString billKey;
    QString received; // exact decimal text
};

QVector<Orphan> Read_Orphans(db::Connection &conn, const QString &where)
{
    const db::Recordset rs = conn.execute(
        QStringLiteral("SELECT b.Autotrno, b.party, b.bautotrno, CAST(CAST(COALESCE(b.rec_amt,0) AS DECIMAL(30,10)) AS CHAR)"
                       " FROM b_mast b WHERE ")
        + where + QStringLiteral(" LOCK IN SHARE MODE"));
    QVector<Orphan> out;
    for (int row = 0; row < rs.recordCount(); ++row)
        out << Orphan{db::Recordset::toText(rs.valueAt(row, 0)), rs.valueAt(row, 1), db::Recordset::toText(rs.valueAt(row, 2)),
                      db::Recordset::toText(rs.valueAt(row, 3))};
    return out;
}

QString Party_Test(const QString &column, const QVariant &party)
{
    return party.isNull() ? column + QStringLiteral(" IS NULL") : column + QStringLiteral(" = ") + QString::number(party.toLongLong());
}

// The orphans of one walk: each voucher-and-party's rows copied and removed
// once, each orphan's own money taken off its bill.
int Remove_Orphans(db::Connection &conn, const QVector<Orphan> &orphans)
{
    QStringList pairs;
    QSet<QString> seen;
    QStringList cuts;
    for (const Orphan &o : orphans) {
        const QString pair = QStringLiteral("(Autotrno = %1 AND %2)").arg(Quoted(conn, o.voucherKey), Party_Test(QStringLiteral("party"), o.party));
        if (!seen.contains(pair)) {
            seen.insert(pair);
            pairs << pair;
        }
        if (!o.party.isNull())
            cuts << QStringLiteral("SELECT %1 AS bill, %2 AS party, %3 AS cut")
                        .arg(Quoted(conn, o.billKey), QString::number(o.party.toLongLong()), o.received);
    }
    const int batch = 300;
    int removed = 0;
    for (int start = 0; start < pairs.size(); start += batch) {
        const QString which = pairs.mid(start, batch).join(QStringLiteral(" OR "));
        conn.exec(QStringLiteral("insert into b_mastdel select * from b_mast where ") + which);
        removed += int(conn.exec(QStringLiteral("delete from b_mast where ") + which));
    }
    for (int start = 0; start < cuts.size(); start += batch)
        conn.exec(QStringLiteral("UPDATE a_mast a JOIN (SELECT bill, party, SUM(cut) AS cut FROM (")
                  + cuts.mid(start, batch).join(QStringLiteral(" UNION ALL "))
                  + QStringLiteral(") u GROUP BY bill, party) x ON a.autotrno = x.bill AND a.party = x.party SET a.rec_amt = a.rec_amt - x.cut"));
    return removed;
}

} // namespace

Cleanup_Report Clean_Orphan_Settlements(db::Connection &conn, const Cleanup_Progress &progress)
{
    Cleanup_Report report;
    Run_Action(conn, [&] {
        report = Cleanup_Report();
        auto told = [&](const QString &status, int position, int count) {
            if (progress)
                progress(status, position, count);
        };
        // Receipts and payments whose line is gone, both by its key and by the
        // voucher and party.
        const int first = conn.scalar(QStringLiteral("select count(*) from b_mast")).toInt();
        told(QStringLiteral("Delete From Transaction "), 0, first);
        const QVector<Orphan> lines = Read_Orphans(
            conn, Voucher_Settlement()
                      + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM mast_trm l WHERE l.mauto = b.trsubtrno)"
                                       " AND NOT EXISTS (SELECT 1 FROM mast_trm l WHERE l.autotrno = b.Autotrno AND l.code = b.party)"));
        report.removed += Remove_Orphans(conn, lines);
        told(QStringLiteral("Delete From Transaction "), first, first);
        // Debit and credit notes that are gone.
        const int second = conn.scalar(QStringLiteral("select count(*) from b_mast")).toInt();
        told(QStringLiteral("Delete From Debit Note"), 0, second);
        const QVector<Orphan> debit = Read_Orphans(conn, QStringLiteral("%1 AND %2 AND NOT EXISTS (SELECT 1 FROM DB_MAST d WHERE d.AUTOTRNO = b.Autotrno)")
                                                              .arg(First_At("D", 3), First_At("R", 4)));
        told(QStringLiteral("Delete From Credit Note"), second, second);
        const QVector<Orphan> credit = Read_Orphans(conn, QStringLiteral("%1 AND %2 AND NOT EXISTS (SELECT 1 FROM cr_MAST c WHERE c.AUTOTRNO = b.Autotrno)")
                                                               .arg(First_At("C", 3), First_At("R", 4)));
        report.removed += Remove_Orphans(conn, debit + credit);
        told(QStringLiteral("Completed..."), second, second);
    });
    return report;
}

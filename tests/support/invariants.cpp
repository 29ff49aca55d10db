/*
 * Checks that a year's books agree with themselves and reports each disagreement as a line of
 * text. Books_Faults first compares stored tables with each other: bills with settlements, lines
 * with headers, leftovers of editing, and automatic journals with what feeds them. It then runs
 * the posting rebuild inside a transaction, compares balances and, if asked, bills with what was
 * stored, and rolls back. Expect_Sound_Books turns the faults, and lock messages a user was shown,
 * into test failures.
 */
#include "support/invariants.h"

#include "vouchers/autojournals.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QMap>
#include <QSet>

#include <cmath>
#include <utility>

namespace test {

namespace {

// Rows of a two-column query as key -> value text.
QHash<QString, QString> Pairs(db::Connection &conn, const QString &sql)
{
    // A key that came twice would keep its last value, so the query has to give unique keys.
    QHash<QString, QString> out;
    const db::Recordset rs = conn.execute(sql);
    for (int row = 0; row < rs.recordCount(); ++row)
        out.insert(db::Recordset::toText(rs.valueAt(row, 0)), db::Recordset::toText(rs.valueAt(row, 1)));
    return out;
}

// A table the year may lack (an older layout, a test's own small year).
qint64 Count_If_There(db::Connection &conn, const QString &sql)
{
    try {
        return conn.scalar(sql).toLongLong();
    } catch (const db::DbError &e) {
        // 1146 is MySQL's unknown table and 1054 its unknown column; both count as no rows. Other
        // errors go on to the caller, so a broken query is not taken for a clean result.
        if (e.code() == 1146 || e.code() == 1054)
            return 0;
        throw;
    }
}

// Rounded and read as text, so that balances can be compared for equality without the noise of
// floating point. A null balance counts as zero.
const QString Balances = QStringLiteral("select autotrno, cast(round(coalesce(cl_bal, 0), 2) as char) from Master");

// The bill-wise file, a row a text, in key order.
QStringList Bill_Rows(db::Connection &conn)
{
    QStringList out;
    // concat_ws leaves nulls out together with their separator, which would shift the later
    // fields; the '-' keeps each field in its place.
    const db::Recordset rs = conn.execute(QStringLiteral(
        "select concat_ws('|', autotrno, coalesce(bill_no, '-'), coalesce(party, '-'), cast(round(coalesce(bill_amt, 0), 2) as char),"
        " cast(round(coalesce(rec_amt, 0), 2) as char), coalesce(purcflag, '-')) from a_mast order by 1"));
    for (int row = 0; row < rs.recordCount(); ++row)
        out << db::Recordset::toText(rs.valueAt(row, 0));
    return out;
}

// The bills the books hold and the rebuild does not make, and the other way.
QStringList Bills_Apart(const QStringList &stored, const QStringList &rebuilt)
{
    // Counts a stored row up and a rebuilt row down, so duplicates matter: a row stored twice and
    // rebuilt once ends at 1 and is reported as one time more. A bill whose amount differs gives
    // two faults, one from each side, because the whole row is the key.
    QStringList out;
    QMap<QString, int> count;
    for (const QString &row : stored)
        ++count[row];
    for (const QString &row : rebuilt)
        --count[row];
    for (auto it = count.constBegin(); it != count.constEnd(); ++it)
        if (it.value() > 0)
            out << QStringLiteral("bill %1 is in the books %2 time(s) more than the rebuild makes it").arg(it.key()).arg(it.value());
        else if (it.value() < 0)
            out << QStringLiteral("bill %1 is made by the rebuild %2 time(s) more than the books hold it").arg(it.key()).arg(-it.value());
    return out;
}

bool Differ(double a, double b)
{
    // Half of the last decimal place: 100.00 and 100.004 are the same amount, 100.00 and 100.01
    // are not.
    return std::abs(a - b) >= 0.005;
}

// Every automatic journal of the kind holds the settlements that feed it: one
// header and each of its lines once, each for the sum of those settlements.
// The settlements feeding the journals are those of saved vouchers not being
// edited: an edit takes its voucher's share out until it is saved or
// cancelled, and a new voucher's share goes in when it is saved.
void Journal_Faults(db::Connection &conn, const Auto_Journal_Kind &kind, QStringList &faults)
{
    // The kind names the column its amount stands in, so the same query serves both discount and
    // tds. The join drops settlements whose voucher has no header.
    const db::Recordset rs = conn.execute(
        QStringLiteral("select b.bill_no, b.tr_date, b.party, b.EntryType, b.%1 from b_mast b join mast_tra v on v.autotrno = b.Autotrno"
                       " where coalesce(v.typetra, '') <> '' and coalesce(v.InEdit, 0) = 0 and b.%1 > 0 order by b.id")
            .arg(kind.amountColumn));
    QVector<Journal_Source> sources;
    for (int row = 0; row < rs.recordCount(); ++row)
        sources << Journal_Source{db::Recordset::toText(rs.valueAt(row, 0)), rs.valueAt(row, 1).toDate(),
                                  rs.valueAt(row, 2).toLongLong(), db::Recordset::toText(rs.valueAt(row, 3)),
                                  rs.valueAt(row, 4).toDouble()};
    QVector<Refused_Journal_Source> refused;
    QMap<QString, double> wanted;
    // The program's own gathering decides which settlements share a journal; the result is the
    // expected amount by journal number.
    for (const Auto_Journal &j : Gather_Auto_Journals(kind, sources, &refused))
        wanted.insert(j.key, j.amount);

    // The same condition picks headers and lines, so both sides cover the same journals. The
    // kind's letter must be both the entry code and the first character of the number, and binary
    // makes its case count.
    const QString mine = QStringLiteral(" where typetra = 'MJ' and binary entry_code = '%1' and binary left(autotrno, 1) = '%1'")
                             .arg(kind.letter);
    QMap<QString, QPair<int, double>> headers;
    // Grouped with a count, so that a second header of the same number shows up as 2 and does not
    // overwrite the first.
    const db::Recordset h =
        conn.execute(QStringLiteral("select autotrno, count(*), sum(amount) from mast_tra") + mine + QStringLiteral(" group by autotrno"));
    for (int row = 0; row < h.recordCount(); ++row)
        headers.insert(db::Recordset::toText(h.valueAt(row, 0)), {h.valueAt(row, 1).toInt(), h.valueAt(row, 2).toDouble()});
    // Each journal's lines by their number ("001", "002", anything else).
    QMap<QString, QMap<QString, QPair<int, double>>> lines;
    // A line's mauto is its voucher's number followed by the line number: for voucher X12, the
    // line X12001 gives "001". A line stored twice comes back with a count of 2.
    const db::Recordset l = conn.execute(QStringLiteral("select autotrno, mid(mauto, length(autotrno) + 1), count(*), sum(amount)"
                                                        " from mast_trm")
                                         + mine + QStringLiteral(" group by autotrno, mauto"));
    for (int row = 0; row < l.recordCount(); ++row)
        lines[db::Recordset::toText(l.valueAt(row, 0))].insert(db::Recordset::toText(l.valueAt(row, 1)),
                                                                  {l.valueAt(row, 2).toInt(), l.valueAt(row, 3).toDouble()});

    // The second line, "002", is expected only when the kind asks for it or names a ledger.
    const bool ledgerLine = kind.ledgerLineAlways || kind.ledgerId != 0;
    QSet<QString> keys;
    // Keys from all three sides, so that a journal nothing feeds any more and lines without a
    // header are looked at too.
    for (const QString &key : wanted.keys() + headers.keys() + lines.keys())
        keys.insert(key);
    QStringList sorted(keys.begin(), keys.end());
    sorted.sort();
    for (const QString &key : sorted) {
        // Zero when no settlement feeds the journal. A header still holding 250.00 is then
        // reported as holding 250.00 against 0.00.
        const double amount = wanted.value(key);
        const auto header = headers.value(key, {0, 0.0});
        if (header.first == 0) {
            if (Differ(amount, 0))
                faults << QStringLiteral("the settlements of automatic journal %1 come to %2 but it has no header")
                              .arg(key, QString::number(amount, 'f', 2));
        } else if (header.first > 1) {
            faults << QStringLiteral("automatic journal %1 has %2 headers").arg(key).arg(header.first);
        } else if (Differ(header.second, amount)) {
            faults << QStringLiteral("automatic journal %1 holds %2, its settlements come to %3")
                          .arg(key, QString::number(header.second, 'f', 2), QString::number(amount, 'f', 2));
        }
        const QMap<QString, QPair<int, double>> &own = lines[key];
        QStringList numbers = {QStringLiteral("001")};
        if (ledgerLine)
            numbers << QStringLiteral("002");
        for (const QString &number : numbers) {
            const auto line = own.value(number, {0, 0.0});
            if (line.first == 0 && header.first == 0 && !Differ(amount, 0))
                continue;
            if (line.first != 1)
                faults << QStringLiteral("automatic journal %1 has line %2 %3 times").arg(key, number).arg(line.first);
            else if (Differ(line.second, amount))
                faults << QStringLiteral("line %1 of automatic journal %2 holds %3, its settlements come to %4")
                              .arg(number, key, QString::number(line.second, 'f', 2), QString::number(amount, 'f', 2));
        }
        // Catches line numbers outside the expected ones, including a "002" where the kind has no
        // ledger line.
        for (auto it = own.constBegin(); it != own.constEnd(); ++it)
            if (!numbers.contains(it.key()))
                faults << QStringLiteral("automatic journal %1 has a line %2").arg(key, it.key());
    }
}

} // namespace

QStringList Books_Faults(db::Connection &conn, const Posting_Rebuild_Setup &setup, const Books_Reference &reference)
{
    QStringList faults;
    // A bill's rec_amt must equal the sum of its settlements, where plflag 'P' adds and anything
    // else takes away. A 'P' row of 900 with 80 kapatamt and 20 tdsamt adds 1000; a row of 200
    // without it brings the sum to 800. The left join keeps bills without settlements, which must
    // show 0.
    const db::Recordset bills = conn.execute(QStringLiteral(
        "select a.autotrno, a.bill_no, round(coalesce(a.rec_amt, 0), 2), round(coalesce(s.moved, 0), 2) from a_mast a"
        " left join (select bautotrno, sum(if(binary coalesce(plflag, '') = 'P', 1, -1)"
        " * (coalesce(rec_amt, 0) + coalesce(kapatamt, 0) + coalesce(tdsamt, 0))) as moved from b_mast group by bautotrno) s"
        " on s.bautotrno = a.autotrno where abs(coalesce(a.rec_amt, 0) - coalesce(s.moved, 0)) >= 0.005 order by a.autotrno"));
    for (int row = 0; row < bills.recordCount(); ++row)
        faults << QStringLiteral("bill %1 (%2) shows %3 received against %4 settled")
                      .arg(db::Recordset::toText(bills.valueAt(row, 0)), db::Recordset::toText(bills.valueAt(row, 1)),
                           db::Recordset::toText(bills.valueAt(row, 2)), db::Recordset::toText(bills.valueAt(row, 3)));

    // Settled beyond its amount: a bill of 500.00 with 500.01 received is a fault. Bills with
    // nothing or a negative sum received are passed over.
    const db::Recordset overSettled = conn.execute(QStringLiteral(
        "select autotrno, bill_no, round(bill_amt, 2), round(rec_amt, 2) from a_mast"
        " where rec_amt > 0 and rec_amt - coalesce(bill_amt, 0) >= 0.005 order by autotrno"));
    for (int row = 0; row < overSettled.recordCount(); ++row)
        faults << QStringLiteral("bill %1 (%2) of %3 is settled for %4")
                      .arg(db::Recordset::toText(overSettled.valueAt(row, 0)), db::Recordset::toText(overSettled.valueAt(row, 1)),
                           db::Recordset::toText(overSettled.valueAt(row, 2)), db::Recordset::toText(overSettled.valueAt(row, 3)));

    const db::Recordset headless = conn.execute(QStringLiteral(
        "select t.autotrno, count(*) from mast_trm t where not exists (select 1 from mast_tra v where v.autotrno = t.autotrno)"
        " group by t.autotrno order by t.autotrno"));
    for (int row = 0; row < headless.recordCount(); ++row)
        faults << QStringLiteral("voucher %1 has %2 line(s) and no header")
                      .arg(db::Recordset::toText(headless.valueAt(row, 0)), db::Recordset::toText(headless.valueAt(row, 1)));
    // Document lines and the table their MainAuto points into. A year lacking one of these tables
    // counts as having no orphans.
    for (const auto &[lines, header] : {std::pair{"Inv_Sub", "Inv_Mast"}, std::pair{"Inv_Multisub", "Inv_Mast"},
                                        std::pair{"Pur_Sub", "Pur_Mast"}, std::pair{"PurSub", "PurMast"}}) {
        const qint64 orphans = Count_If_There(conn, QStringLiteral("select count(*) from %1 l where not exists (select 1 from %2 h"
                                                                   " where h.Autotrno = l.MainAuto)")
                                                        .arg(QLatin1String(lines), QLatin1String(header)));
        if (orphans > 0)
            faults << QStringLiteral("%1 row(s) of %2 without their document in %3").arg(orphans).arg(QLatin1String(lines), QLatin1String(header));
    }

    // Journal_Faults leaves such headers out of its sums, so they are reported here.
    const qint64 placeholders = Count_If_There(conn, QStringLiteral("select count(*) from mast_tra where typetra is null or typetra = ''"));
    if (placeholders > 0)
        faults << QStringLiteral("%1 placeholder(s) of new vouchers left").arg(placeholders);
    const qint64 holds = Count_If_There(conn, QStringLiteral("select count(*) from edit_holds"));
    if (holds > 0)
        faults << QStringLiteral("%1 edit hold(s) left").arg(holds);
    // An edit flag still set means an edit was neither saved nor cancelled.
    for (const char *table : {"mast_tra", "Inv_Mast", "Pur_Mast", "PurMast", "PurchaseEntry"}) {
        const qint64 flagged = Count_If_There(conn, QStringLiteral("select count(*) from %1 where InEdit = 1").arg(QLatin1String(table)));
        if (flagged > 0)
            faults << QStringLiteral("%1 row(s) of %2 left flagged").arg(flagged).arg(QLatin1String(table));
    }

    // Done before the rebuild, so the journals are judged as the books hold them.
    Journal_Faults(conn, setup.discount, faults);
    Journal_Faults(conn, setup.tds, faults);

    // What the posting rebuild makes of the books, undone afterwards.
    const QHash<QString, QString> stored = Pairs(conn, Balances);
    // Read before the transaction, to stand against the rebuilt rows; skipped unless the caller
    // wants bills compared.
    const QStringList storedBills = reference.bills ? Bill_Rows(conn) : QStringList();
    QHash<QString, QString> rebuilt;
    QStringList rebuiltBills;
    conn.begin();
    try {
        // A caller may bring its own rebuild. It must not commit, or the rollback below could not
        // undo its work.
        if (reference.rebuild)
            reference.rebuild(conn, setup);
        else
            Rebuild_Postings(conn, setup);
        rebuilt = Pairs(conn, Balances);
        if (reference.bills)
            rebuiltBills = Bill_Rows(conn);
    } catch (const std::exception &e) {
        // A failed rebuild becomes a fault like the others, and control still reaches the
        // rollback.
        faults << QStringLiteral("the posting rebuild failed: ") + QString::fromUtf8(e.what());
    }
    conn.rollback();
    // Empty when the rebuild failed before the balances were read; comparing then would report the
    // ledgers one by one for a single cause.
    if (!rebuilt.isEmpty())
        for (auto it = stored.constBegin(); it != stored.constEnd(); ++it)
            if (rebuilt.value(it.key()) != it.value())
                faults << QStringLiteral("ledger %1 holds %2, the rebuild makes %3").arg(it.key(), it.value(), rebuilt.value(it.key()));
    // The same guard: without it, a failed rebuild would make the stored bills look surplus.
    if (!rebuilt.isEmpty() && reference.bills)
        for (const QString &bill : Bills_Apart(storedBills, rebuiltBills))
            faults << bill;
    return faults;
}

QStringList Deadlocks_Shown(const QVector<Msg_Box_Call> &shown)
{
    QStringList out;
    // Matches the server's wording for a deadlock and for a lock wait that ran out, whatever text
    // the program puts around it.
    for (const Msg_Box_Call &call : shown)
        if (call.prompt.contains(QLatin1String("Deadlock"), Qt::CaseInsensitive)
            || call.prompt.contains(QLatin1String("try restarting transaction"), Qt::CaseInsensitive)
            || call.prompt.contains(QLatin1String("Lock wait timeout"), Qt::CaseInsensitive))
            out << call.prompt;
    return out;
}

void Expect_Sound_Books(db::Connection &conn, const QVector<Msg_Box_Call> &shown, const Posting_Rebuild_Setup &setup,
                        const Books_Reference &reference)
{
    // ADD_FAILURE lets the test go on, so one run lists the faults together.
    for (const QString &fault : Books_Faults(conn, setup, reference))
        ADD_FAILURE() << fault.toStdString();
    for (const QString &prompt : Deadlocks_Shown(shown))
        ADD_FAILURE() << "a user was shown: " << prompt.toStdString();
}

} // namespace test

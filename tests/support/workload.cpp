/*
 * Writes a random but repeatable year of books, with the odd cases a posting has to cope with:
 * missing ledgers, NULLs, half paise and leftovers of earlier work. Every choice is drawn from one
 * seeded generator, so adding, removing or moving a draw changes all the data after it. Ledgers
 * come first, then invoices and purchases, opening bills and vouchers. Each document leaves a
 * pending bill in a list held by party, and the receipts and payments settle bills from those
 * lists, which is why the documents must be made before the vouchers. Amounts are whole paise
 * until they are turned into SQL text.
 */
#include "support/workload.h"
#include "support/rowbatch.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

#include <algorithm>
#include <random>

namespace test {

namespace {

using Rows = test::Row_Batch;

// Wraps the single random engine of a run. The same seed repeats the same data with the same
// standard library; another library may turn the engine's numbers into different ranges.
class Dice {
public:
    explicit Dice(unsigned seed) : m_engine(seed) {}
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_engine); }
    qint64 between64(qint64 low, qint64 high) { return std::uniform_int_distribution<qint64>(low, high)(m_engine); }
    // A chance of 4 is true for draws 1 to 4 out of 100.
    bool chance(int percent) { return between(1, 100) <= percent; }
    // An amount in paise; now and then one of the amounts binary fractions
    // cannot hold (0.10, 0.20, 0.70 ...).
    qint64 amount(qint64 low, qint64 high)
    {
        // These values ignore low and high: a call for 5,000 to 2,000,000 can still answer 10.
        // Callers may rely on a positive result only where their own low is positive. The index
        // range 0 to 7 must follow the length of the table.
        static const qint64 Awkward[] = {10, 20, 30, 70, 110, 220, 1005, 333};
        if (chance(4))
            return Awkward[between(0, 7)];
        return between64(low, high);
    }

private:
    std::mt19937 m_engine;
};

// The sign is taken off first because -5 / 100 is 0 and would lose it, while -5 % 100 would put a
// minus behind the point. So -5 becomes "-0.05" and 12345 becomes "123.45".
QString Money(qint64 paise)
{
    const bool negative = paise < 0;
    const qint64 a = negative ? -paise : paise;
    return (negative ? QStringLiteral("-") : QString()) + QString::number(a / 100) + '.'
        + QString::number(a % 100).rightJustified(2, '0');
}

// An amount in thousandths, as a window that works out an amount may store it
// before rounding: the postings round it (an exact half to the even digit).
QString Thousandths(qint64 mils)
{
    // Takes amounts of 0 or more, as the sign is not handled apart. 10055 becomes "10.055".
    return QString::number(mils / 1000) + '.' + QString::number(mils % 1000).rightJustified(3, '0');
}

QString Day(const QDate &d)
{
    return '\'' + d.toString(QStringLiteral("yyyy-MM-dd")) + '\'';
}

// An empty string becomes '' and not NULL; voucher lines without a side, pay mode or bill number
// are stored that way.
QString Text(const QString &s)
{
    return '\'' + s + '\'';
}

// The letter keeps kinds apart that share the same running numbers. Letter S and id 42 give the
// year code followed by S0000042. The other year keys built below also have eight characters after
// the year code.
QString Key(const QString &yearCode, const QString &letter, qint64 id)
{
    return yearCode + letter + QString::number(id).rightJustified(7, '0');
}

// A bill that vouchers may still settle: the key and number a settlement row refers to, and what
// remains unpaid in paise.
struct Open_Bill {
    QString key;
    QString billNo;
    qint64 pending = 0;
};

} // namespace

// Scales the default counts by documents / 100,000, so 10,000 documents give a tenth of each kind.
// Parties do not fall below 100 unless BENCH_PARTIES sets their number outright. The other fields
// keep their defaults.
Workload_Size Workload_Size_Of(int documents)
{
    const double f = documents / 100000.0;
    Workload_Size size;
    size.parties = qEnvironmentVariableIsSet("BENCH_PARTIES") ? qEnvironmentVariableIntValue("BENCH_PARTIES")
                                                              : std::max(100, int(size.parties * f));
    // Fractions are cut off, so a small run can have none of a kind, whose loop then does not run.
    size.invoices = int(size.invoices * f);
    size.purchases = int(size.purchases * f);
    size.urdPurchases = int(size.urdPurchases * f);
    size.singleItems = int(size.singleItems * f);
    size.vouchers = int(size.vouchers * f);
    return size;
}

// Empties and refills the tables listed below, then answers how much it wrote. The document count
// covers invoices, purchases, single items and vouchers, but not opening bills or leftovers.
Workload_Counts Generate_Year_Workload(db::Connection &conn, const Workload_Size &size)
{
    Dice dice(size.seed);
    const QString yc = size.yearCode;
    const QDate first(size.startYear, 4, 1);
    // At most 364 days after 1 April, so a date never leaves the financial year; it is 31 March,
    // or 30 March when the year holds 29 February.
    auto someDay = [&] { return first.addDays(dice.between(0, 364)); };
    // Customers take the first half of the party ids and suppliers the ids right after them. Each
    // group has at least one member, as a draw from an empty range is not defined.
    const int customers = std::max(1, size.parties / 2);
    const int suppliers = std::max(1, size.parties - customers);
    auto customer = [&] { return Workload_Ledgers::FirstParty + dice.between(0, customers - 1); };
    auto supplier = [&] { return Workload_Ledgers::FirstParty + customers + dice.between(0, suppliers - 1); };
    // Lines with this code point at no ledger, so the number must stay clear of the ids given to
    // parties.
    const int Missing_Ledger = 99998;

    for (const char *table : {"Master", "mast_tra", "mast_trm", "a_mast", "b_mast", "Inv_Mast", "Pur_Mast", "PurMast", "PurchaseEntry",
                              "FormMast", "INVTAX", "NoMast"})
        conn.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));

    // Ledgers: banks and cash 1-4, accounts 5-7, taxes 11-16, charges 17-19,
    // the system ledgers, then the parties.
    Rows ledgers(conn, QStringLiteral("INSERT INTO Master (Autotrno, AC_Code, AC_NAME, OP_BAL, CL_BAL, Hide_Change) VALUES "));
    QVector<int> ids = {1, 2, 3, 4, 5, 6, 7, 11, 12, 13, 14, 15, 16, 17, 18, 19, Workload_Ledgers::Kasar, Workload_Ledgers::Tds,
                        Workload_Ledgers::JvControl};
    for (int p = 0; p < customers + suppliers; ++p)
        ids << Workload_Ledgers::FirstParty + p;
    for (int id : ids) {
        // About one ledger in twenty has no opening balance at all, which is not the same as an
        // opening of 0.
        const QString opening = dice.chance(5) ? QStringLiteral("NULL") : Money(dice.between64(-500000, 500000));
        ledgers.add(QStringLiteral("%1, 'L%1', 'Ledger %1', %2, %3, 0").arg(id).arg(opening, Money(dice.between64(-99999, 99999))));
    }
    ledgers.flush();
    // The absent ledgers are written both as 0 and as NULL on purpose of coverage: class 2 has 0
    // and class 4 NULL in the last column. Documents below may also name class 77, which has no
    // row.
    conn.exec(QStringLiteral("INSERT INTO FormMast (Autotrno, Code, Name, Party_Autotrno, Party_Autotrno1, Party_Autotrno2) VALUES "
                             "(1,'G18','GST 18',11,12,0), (2,'I18','IGST 18',13,0,0), (3,'G5','GST 5',14,15,0),"
                             " (4,'I5','IGST 5',16,0,NULL), (5,'NIL','NIL',0,0,0)"));
    // Charge 3 has ledger 0, charge 5 has NULL and charge 6 names a ledger that is not inserted.
    // The documents draw charges 1 to 7, so 7 has no row here.
    conn.exec(QStringLiteral("INSERT INTO INVTAX (Autotrno, TaxName, Party_Autotrno) VALUES (1,'FREIGHT',17), (2,'LOADING',18),"
                             " (3,'ROUND OFF',0), (4,'INSURANCE',19), (5,'OTHER',NULL), (6,'GONE',99999)"));
    conn.exec(QStringLiteral("INSERT INTO NoMast (typeTra, Mmonth, trno) VALUES ('MJ','  ',100), ('BR','  ',0), ('BP','  ',0)"));

    Workload_Counts counts;
    // Pending bills by party id. Receipts settle from the first map and payments from the second;
    // vouchers add new bills to both while they are being made.
    QHash<int, QVector<Open_Bill>> saleBills, purchaseBills;

    // Sales invoices and purchase bills with their taxes and charges.
    auto documents = [&](const QString &table, int count, const QString &letter, bool sale) {
        // Serves both tables with one column list. The values must keep its order: nine leading
        // fields, six pairs of charge and amount, then bill number and date.
        Rows rows(conn, QStringLiteral("INSERT INTO %1 (Autotrno, ACAutotrno, PartyAuto, AcAuto, NetAmount, TAXAuto, TAXAmt1, TAXAmt2,"
                                       " TAXAmt3, T1Auto, T1AMT, T2Auto, T2AMT, T3Auto, T3AMT, T4Auto, T4AMT, T5Auto, T5AMT, T6Auto,"
                                       " T6AMT, BillNo, BillDate) VALUES ")
                               .arg(table));
        for (int id = 1; id <= count; ++id) {
            const int party = sale ? customer() : supplier();
            const qint64 taxable = dice.amount(5000, 2000000);
            // Out of 100 documents about 60 get class 1, 10 class 2, 10 class 3, 8 class 4, 6
            // class 5, 4 NULL and 2 the unknown class 77. A pick of 65 gives class 2.
            const int pick = dice.between(1, 100);
            const QString rateClass = pick <= 60 ? QStringLiteral("1")
                : pick <= 70                      ? QStringLiteral("2")
                : pick <= 80                      ? QStringLiteral("3")
                : pick <= 88                      ? QStringLiteral("4")
                : pick <= 94                      ? QStringLiteral("5")
                : pick <= 98                      ? QStringLiteral("NULL")
                                                  : QStringLiteral("77");
            // Both taxes are 9 per cent cut to whole paise, whatever class was drawn: 333 gives
            // 2997 / 100 = 29. Tax can therefore stand against a class whose ledger is 0, NULL or
            // missing.
            const qint64 tax1 = taxable * 9 / 100, tax2 = taxable * 9 / 100, tax3 = dice.chance(10) ? dice.amount(1, 500) : 0;
            // Net has to be the exact sum of the taxable amount, the taxes and the charges added
            // below. A taxable 10,000 with no third tax starts at 11,800.
            qint64 net = taxable + tax1 + tax2 + tax3;
            QStringList charges;
            // An unused slot still adds two NULLs, so that each row has all twelve charge columns.
            for (int slot = 1; slot <= 6; ++slot) {
                if (dice.chance(12)) {
                    const qint64 c = dice.amount(100, 50000);
                    net += c;
                    charges << QString::number(dice.between(1, 7)) << Money(c);
                } else {
                    charges << QStringLiteral("NULL") << QStringLiteral("NULL");
                }
            }
            // The same key goes into the row and into the pending bill, which is how a later
            // settlement refers to this document.
            const QString key = Key(yc, letter, id);
            const QString billNo = (sale ? QStringLiteral("S-") : QStringLiteral("B-")) + QString::number(id);
            rows.add(QStringList({QString::number(id), Text(key), QString::number(party), sale ? QStringLiteral("5") : QStringLiteral("6"),
                                  Money(net), rateClass, Money(tax1), Money(tax2), Money(tax3)})
                         .join(',')
                     + ',' + charges.join(',') + ',' + Text(billNo) + ',' + Day(someDay()));
            (sale ? saleBills : purchaseBills)[party] << Open_Bill{key, billNo, net};
        }
        rows.flush();
        counts.documents += count;
    };
    documents(QStringLiteral("Inv_Mast"), size.invoices, QStringLiteral("S"), true);
    documents(QStringLiteral("Pur_Mast"), size.purchases, QStringLiteral("P"), false);
    {
        Rows rows(conn, QStringLiteral("INSERT INTO PurMast (Autotrno, AcAutotrno, PartyAuto, AcAuto, Amount, TaxAmt1, NetAmount, BillNo,"
                                       " BillDate) VALUES "));
        for (int id = 1; id <= size.urdPurchases; ++id) {
            const int party = supplier();
            const qint64 amount = dice.amount(1000, 300000), tax = dice.chance(30) ? amount * 5 / 100 : 0;
            const QString key = Key(yc, QStringLiteral("U"), id);
            const QString billNo = QStringLiteral("U-") + QString::number(id);
            // Now and then a net amount in thousandths, a half among them.
            const qint64 extra = dice.chance(15) ? dice.between(0, 9) : 0;
            // Paise times ten give thousandths. An extra of 1 is turned into 5, an exact half
            // paisa, and the others are added as drawn: 1,000 paise without tax becomes 10.005
            // with extra 1 and 10.003 with extra 3.
            const qint64 netMils = (amount + tax) * 10 + (extra == 0 ? 0 : extra == 1 ? 5 : extra);
            rows.add(QStringLiteral("%1,%2,%3,7,%4,%5,%6,%7,%8")
                         .arg(id)
                         .arg(Text(key))
                         .arg(party)
                         .arg(Thousandths(amount * 10 + (extra == 0 ? 0 : 5)), Money(tax), Thousandths(netMils), Text(billNo),
                              Day(someDay())));
            // The pending amount is in whole paise, without the thousandths stored in the row.
            purchaseBills[party] << Open_Bill{key, billNo, amount + tax};
        }
        rows.flush();
        // These purchases do not join the pending bills, so no voucher settles them. One in five
        // has an amount with a last digit below the paisa.
        Rows single(conn, QStringLiteral("INSERT INTO PurchaseEntry (Autotrno, PartyAuto, AcAuto, Amount, VoucherNo, VoucherDate) VALUES "));
        for (int id = 1; id <= size.singleItems; ++id)
            single.add(QStringLiteral("%1,%2,6,%3,'%4',%5")
                           .arg(id)
                           .arg(supplier())
                           .arg(dice.chance(20) ? Thousandths(dice.amount(100, 100000) * 10 + dice.between(1, 9))
                                                : Money(dice.amount(100, 100000)))
                           .arg(id)
                           .arg(Day(someDay())));
        single.flush();
        counts.documents += size.urdPurchases + size.singleItems;
    }

    // Opening bills, one marked to become one, and what an earlier posting left.
    Rows bills(conn, QStringLiteral("INSERT INTO a_mast (Autotrno, BILL_NO, BILL_date, party, BILL_Amt, REC_AMT, PURCFLAG, op_flag) VALUES "));
    // One opening bill for every four parties, dated 1 to 300 days before the year. About one in
    // ten carries op_flag -1 and the rest 1. They join the pending bills with their full amount,
    // whatever REC_AMT says.
    for (int p = 0; p < (customers + suppliers) / 4; ++p) {
        const bool sale = dice.chance(50);
        const int party = sale ? customer() : supplier();
        const QString key = yc + QStringLiteral("OP") + QString::number(p + 1).rightJustified(6, '0');
        const qint64 amount = dice.amount(1000, 500000);
        bills.add(QStringLiteral("%1,'OB-%2',%3,%4,%5,%6,%7,%8")
                      .arg(Text(key))
                      .arg(p + 1)
                      .arg(Day(first.addDays(-dice.between(1, 300))))
                      .arg(party)
                      .arg(Money(amount), Money(dice.between64(0, 999)))
                      .arg(sale ? 0 : 1)
                      .arg(dice.chance(10) ? -1 : 1));
        (sale ? saleBills : purchaseBills)[party] << Open_Bill{key, QStringLiteral("OB-%1").arg(p + 1), amount};
    }
    // Ten rows each with op_flag 0, 2 and NULL. They are not added to the pending bills, so no
    // settlement refers to them.
    for (int j = 0; j < 30; ++j)
        bills.add(QStringLiteral("'%1X%2','OLD',%3,%4,%5,%6,0,%7")
                      .arg(yc)
                      .arg(j, 7, 10, QLatin1Char('0'))
                      .arg(Day(someDay()))
                      .arg(customer())
                      .arg(Money(dice.amount(100, 9999)), Money(dice.amount(0, 99)))
                      .arg(j % 3 == 0 ? QStringLiteral("0") : j % 3 == 1 ? QStringLiteral("2") : QStringLiteral("NULL")));

    // Vouchers, their lines and the settlements of receipts and payments.
    Rows headers(conn, QStringLiteral("INSERT INTO mast_tra (autotrno, typetra, db_acc, cr_acc, amount, tr_date, tr_no, InEdit) VALUES "));
    Rows lines(conn, QStringLiteral("INSERT INTO mast_trm (autotrno, mauto, typetra, code, crdb, amount, tr_date, modepay, tr_no, advamt)"
                                    " VALUES "));
    Rows settlements(conn, QStringLiteral("INSERT INTO b_mast (Autotrno, trsubtrno, bautotrno, bill_no, plflag, party, rec_amt, kapatamt,"
                                          " tdsamt, tr_date, EntryType, cheque) VALUES "));
    // A voucher type, the letter of its keys and its share in 100 vouchers.
    struct Kind {
        const char *type;
        const char *letter;
        int weight;
    };
    // The weights must add up to 100, since the roll runs from 1 to 100 and one beyond the last
    // weight would fall back to the first kind. The letters must differ, or keys would lose what
    // tells the kinds apart.
    static const Kind Kinds[] = {{"BR", "A", 25}, {"CR", "C", 10}, {"BP", "B", 20}, {"CP", "D", 8}, {"SB", "F", 10},
                                 {"PB", "E", 10}, {"MJ", "I", 10}, {"CN", "G", 3},  {"DN", "H", 4}};
    qint64 advances = 0;
    for (int id = 1; id <= size.vouchers; ++id) {
        int roll = dice.between(1, 100);
        const Kind *kind = &Kinds[0];
        // Each weight passed over is taken off the roll. A roll of 40 leaves 15 after BR and 5
        // after CR, which is within the 20 of BP.
        for (const Kind &k : Kinds) {
            if (roll <= k.weight) {
                kind = &k;
                break;
            }
            roll -= k.weight;
        }
        const QString type = QLatin1String(kind->type);
        const QString key = Key(yc, QLatin1String(kind->letter), id);
        const QDate date = someDay();
        const bool receipt = type == QLatin1String("BR") || type == QLatin1String("CR");
        const bool payment = type == QLatin1String("BP") || type == QLatin1String("CP");
        const bool journal = type == QLatin1String("MJ");
        // A journal has two or four lines, so that half can be debits and half credits.
        const int lineCount = journal ? 2 * dice.between(1, 2) : dice.between(1, 5);
        // A journal's credit lines share out what its debit lines took.
        QVector<qint64> journalAmounts;
        if (journal) {
            const int half = lineCount / 2;
            qint64 debits = 0;
            for (int n = 0; n < half; ++n) {
                journalAmounts << dice.amount(1000, 400000);
                debits += journalAmounts.last();
            }
            // The last credit takes what the division leaves over, so both sides agree to the
            // paisa. Debits of 100,001 on two lines give credits of 50,000 and 50,001.
            for (int n = 0; n < half; ++n)
                journalAmounts << (n + 1 < half ? debits / half : debits - (half - 1) * (debits / half));
        }
        qint64 total = 0;
        for (int n = 1; n <= lineCount; ++n) {
            const QString lineKey = key + QString::number(n).rightJustified(3, '0');
            qint64 amount = journal ? journalAmounts[n - 1] : dice.amount(1000, 400000);
            int code = 0;
            QString side, modepay, billNo;
            // Chooses the party and side by type. A pay mode set here also makes the line a new
            // pending bill further down; notes use the fixed accounts 5 and 6 and have their party
            // in the header.
            if (receipt) {
                code = customer();
                side = QStringLiteral("C");
            } else if (payment) {
                code = supplier();
                side = QStringLiteral("D");
            } else if (type == QLatin1String("SB")) {
                code = customer();
                side = QStringLiteral("D");
                modepay = QStringLiteral("Y");
            } else if (type == QLatin1String("PB")) {
                code = supplier();
                side = QStringLiteral("C");
                modepay = dice.chance(90) ? QStringLiteral("Y") : QStringLiteral("y");
            } else if (type == QLatin1String("MJ")) {
                const bool debit = n <= lineCount / 2;
                code = debit ? customer() : supplier();
                side = debit ? QStringLiteral("D") : QStringLiteral("C");
                if (dice.chance(30))
                    modepay = QStringLiteral("Y");
            } else if (type == QLatin1String("CN")) {
                code = 5;
                side = QStringLiteral("D");
            } else {
                code = 6;
                side = QStringLiteral("C");
            }
            // Replaces the chosen party after its draw, so the sequence of draws stays the same.
            // Such a line neither becomes a bill nor settles one.
            if (dice.chance(1))
                code = Missing_Ledger;
            // The draw stands first so that it is made for every line, whichever side it has;
            // swapping the two conditions would change all later data.
            if (dice.chance(1) && side == QLatin1String("D"))
                side = QString(); // an empty side counts as a debit
            if (!modepay.isEmpty())
                billNo = type + '-' + QString::number(id) + '-' + QString::number(n);
            // The advance amount: the column's default, as the voucher save
            // leaves it, or now and then what an earlier posting worked out.
            lines.add(QStringList({Text(key), Text(lineKey), Text(type), QString::number(code), Text(side), Money(amount), Day(date),
                                   Text(modepay), Text(billNo), dice.chance(20) ? Money(dice.amount(1, 9999)) : QStringLiteral("DEFAULT")})
                          .join(','));
            // Only a journal's debit lines count towards the header, as counting both sides would
            // double its amount.
            if (!(journal && n > lineCount / 2))
                total += amount;
            // Credits go to the supplier list and all else to the customer list. A side emptied
            // above was a debit, so its bill still lands with the customers.
            if (!modepay.isEmpty() && code != Missing_Ledger) {
                const bool credit = side == QLatin1String("C");
                (credit ? purchaseBills : saleBills)[code] << Open_Bill{lineKey, billNo, amount};
            }
            if (!(receipt || payment) || code == Missing_Ledger)
                continue;
            // The line settles up to two of its party's pending bills; what is
            // left of it stands as an advance.
            QVector<Open_Bill> &open = (receipt ? saleBills : purchaseBills)[code];
            // What is left of this line's money. A party without bills has an empty list, so the
            // loop does not run and the whole amount stays an advance.
            qint64 left = amount;
            for (int s = 0; s < size.settlementsPerLine && left > 0 && !open.isEmpty(); ++s) {
                const int at = dice.between(0, open.size() - 1);
                Open_Bill &bill = open[at];
                // A settlement marked L uses up the line's money but leaves the bill's pending
                // amount as it was.
                const bool takeBack = dice.chance(4);
                // Pays the whole bill or half of it, at least one paisa and no more than the line
                // has left. With 50,000 left and 30,000 pending that is 30,000 or 15,000.
                qint64 money = std::min(left, std::max<qint64>(1, dice.chance(50) ? bill.pending : bill.pending / 2));
                // Each deduction is capped by what the payment and the deduction before it leave,
                // so pending cannot fall below 0. With 30,000 pending, 15,000 paid and 4,000
                // kasar, tds can take at most 11,000.
                const qint64 kasar = dice.chance(25) ? std::min<qint64>(dice.amount(10, 5000), std::max<qint64>(0, bill.pending - money)) : 0;
                const qint64 tds = dice.chance(15) ? std::min<qint64>(dice.amount(10, 3000), std::max<qint64>(0, bill.pending - money - kasar)) : 0;
                if (money <= 0)
                    break;
                left -= money;
                // About one settlement in fifty names an AD key of its own running number in place
                // of the voucher's. No header is written under that key; the line key still points
                // to this line.
                const bool advance = dice.chance(2);
                const QString settlingVoucher = advance ? yc + QStringLiteral("AD") + QString::number(++advances).rightJustified(6, '0') : key;
                settlements.add(QStringList({Text(settlingVoucher), Text(lineKey), Text(bill.key), Text(bill.billNo),
                                             Text(takeBack ? QStringLiteral("L") : QStringLiteral("P")), QString::number(code), Money(money),
                                             Money(kasar), Money(tds), Day(date), Text(receipt ? QStringLiteral("C") : QStringLiteral("D")),
                                             Text(QString::number(id))})
                                    .join(','));
                if (!takeBack)
                    bill.pending -= money + kasar + tds;
                // A settled bill leaves the list, which keeps every listed bill above 0. The
                // reference to it must not be used after the removal.
                if (bill.pending <= 0)
                    open.removeAt(at);
            }
        }
        // The header: the bank or cash of receipts and payments, the account
        // of the other kinds, on the side the voucher window stores it.
        int account = 1;
        // Decides which column holds the account: cr_acc when true, db_acc otherwise, with NULL in
        // the other.
        bool credit = false;
        if (receipt)
            account = type == QLatin1String("BR") ? dice.between(1, 2) : 3;
        else if (payment) {
            account = type == QLatin1String("BP") ? dice.between(1, 2) : 4;
            credit = true;
        } else if (type == QLatin1String("SB")) {
            account = 5;
            credit = true;
        } else if (type == QLatin1String("PB"))
            account = 6;
        else if (type == QLatin1String("MJ"))
            account = Workload_Ledgers::JvControl;
        else if (type == QLatin1String("CN")) {
            account = customer();
            credit = true;
        } else
            account = supplier();
        // Added after the lines because the total is known only then. About one header in
        // thirty-three is marked as in edit.
        headers.add(QStringList({Text(key), Text(type), credit ? QStringLiteral("NULL") : QString::number(account),
                                 credit ? QString::number(account) : QStringLiteral("NULL"), Money(total), Day(date), QString::number(id),
                                 QString::number(dice.chance(3) ? 1 : 0)})
                        .join(','));
    }
    counts.documents += size.vouchers;

    // What an earlier posting and unfinished work left: automatic journals,
    // the year's depreciation and profit transfer, placeholders.
    for (int j = 1; j <= 20; ++j) {
        // Four journals on each turn, every one with a header and a single debit line. The month
        // in the K and T keys is j mod 12 + 1, so j 1 gives 02 and j 12 gives 01.
        for (const QString &stale : {QStringLiteral("K%1%2").arg(j % 12 + 1, 2, 10, QLatin1Char('0')).arg(customer()),
                                     QStringLiteral("T%1%2").arg(j % 12 + 1, 2, 10, QLatin1Char('0')).arg(supplier()),
                                     yc + QStringLiteral("DEP%1").arg(j, 5, 10, QLatin1Char('0')),
                                     yc + QStringLiteral("P&L%1").arg(j, 5, 10, QLatin1Char('0'))}) {
            headers.add(QStringLiteral("%1,'MJ',%2,NULL,500,%3,%4,0").arg(Text(stale)).arg(Workload_Ledgers::JvControl).arg(Day(someDay())).arg(j));
            lines.add(QStringLiteral("%1,%2,'MJ',%3,'D',500,%4,'','',DEFAULT").arg(Text(stale), Text(stale + QStringLiteral("001"))).arg(customer()).arg(Day(someDay())));
        }
        // A placeholder header with nothing but its edit mark set.
        headers.add(QStringLiteral("NULL,NULL,NULL,NULL,NULL,NULL,NULL,1"));
    }
    // Unfinished receipts: no account and no number, and marked as in edit. Their ids continue
    // after the last voucher, so their keys cannot meet those of finished BR vouchers.
    for (int j = 1; j <= 5; ++j) {
        const QString key = Key(yc, QStringLiteral("A"), size.vouchers + j);
        headers.add(QStringLiteral("%1,'BR',NULL,NULL,100,%2,NULL,1").arg(Text(key), Day(someDay())));
        lines.add(QStringLiteral("%1,%2,'BR',%3,'C',100,%4,'','',DEFAULT").arg(Text(key), Text(key + QStringLiteral("001"))).arg(customer()).arg(Day(someDay())));
    }
    headers.flush();
    lines.flush();
    settlements.flush();
    bills.flush();
    // Voucher lines, leftovers included, and settlements make up the line count; it is read after
    // the last row has been added.
    counts.lines = lines.count() + settlements.count();
    return counts;
}

} // namespace test

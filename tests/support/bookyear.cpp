/*
 * Fills one accounting year with made-up books: groups, ledgers, vouchers with their lines, bills
 * with their settlements, and the parameter rows. The stages must keep their order, because each
 * works from lists the earlier ones leave in memory: ledgers are sorted by kind into debtors,
 * creditors, banks and the rest, voucher lines take their parties from those lists, and bills are
 * settled by voucher lines set aside for that purpose. Every random choice comes from one seeded
 * generator, and the bulk of the rows go out through batched inserts.
 */
#include "support/bookyear.h"
#include "support/rowbatch.h"

#include <QDate>
#include <QRandomGenerator>
#include <QStringList>

namespace test {

namespace {

// Multi-row inserts of a few thousand rows each.
struct Rows_Writer : test::Row_Batch {
    Rows_Writer(db::Connection &conn, QString head) : Row_Batch(conn, std::move(head), 2000) {}
};

QString Money(double v)
{
    // The fixed format matters: the default one keeps six significant digits, so 123456.78 would
    // reach the statement as 123457.
    return QString::number(v, 'f', 2);
}

// The quotes are part of the result, so the row templates leave the date's placeholder bare.
QString Day(const QDate &d)
{
    return '\'' + d.toString(QStringLiteral("yyyy-MM-dd")) + '\'';
}

// What the ledger loop decides for one account. Group 0 stands for no group and is stored as NULL;
// the kind is stored as FLGTYPE, a blank becoming an empty text.
struct Ledger_Plan {
    int group = 0;   // BalFlag 1..6
    char kind = ' '; // 'R', 'P', 'B' or ' '
};

} // namespace

// Replaces the contents of the year's tables rather than adding to them, so the connection must
// point at a database whose books may be lost. In commonDb it touches just the six group rows from
// First_Book_Group on. The size must include at least one ledger that is neither debtor, creditor
// nor bank, since the fallback lists are taken from those.
void Generate_Book_Year(db::Connection &year, const QString &commonDb, const Book_Year_Size &size, const QString &marker,
                        quint32 seed)
{
    // The same seed and size repeat the same choices. A draw added, dropped or moved shifts each
    // one after it, and so changes the rest of the year.
    QRandomGenerator random(seed);
    auto chance = [&random](int percent) { return int(random.bounded(100)) < percent; };
    // Draws whole hundredths and adds 1, so an amount is never zero: amount(50000) lies between
    // 1.00 and 50000.99.
    auto amount = [&random](int upTo) { return double(random.bounded(upTo * 100)) / 100.0 + 1; };
    const QDate start(2019, 4, 1);
    // Adds 0 to 364 days, which gives dates from 1 April 2019 to 30 March 2020.
    auto dayOfYear = [&random, &start] { return start.addDays(random.bounded(365)); };
    const QString m = db::Escape_Text(marker);

    // The groups live outside the year's database, so clearing the year does not remove them;
    // without this delete a second run would insert the same six numbers again.
    year.exec(QStringLiteral("DELETE FROM `") + commonDb + QStringLiteral("`.Category WHERE Autotrno BETWEEN ")
              + QString::number(First_Book_Group) + QStringLiteral(" AND ") + QString::number(First_Book_Group + 5));
    year.exec(QStringLiteral("INSERT INTO `") + commonDb + QStringLiteral("`.Category (Autotrno, CT_CODE, ct_name, BalFlag, branchstr) VALUES ")
              + QStringLiteral("(%1,'GTD','Trading Debit',1,'%7'),(%2,'GTC','Trading Credit',2,'%7'),(%3,'GPE','Expenses',3,'%7'),"
                               "(%4,'GPI','Income',4,'%7'),(%5,'GLI','Liabilities',5,'%7'),(%6,'GAS','Assets',6,'%7')")
                    .arg(First_Book_Group)
                    .arg(First_Book_Group + 1)
                    .arg(First_Book_Group + 2)
                    .arg(First_Book_Group + 3)
                    .arg(First_Book_Group + 4)
                    .arg(First_Book_Group + 5)
                    .arg(m));
    for (const char *t : {"Master", "mast_tra", "mast_trm", "a_mast", "b_mast", "PARA", "Depreciation", "NoMast"})
        year.exec(QStringLiteral("DELETE FROM ") + t);

    // Ledgers: the system ledgers, two partners, then the rest spread over
    // the groups; most assets are debtors, most liabilities creditors.
    QVector<Ledger_Plan> plan(size.ledgers + 1);
    // The numbers of the ledgers of each kind, from which the vouchers and bills below pick their
    // parties and accounts.
    QVector<int> debtors, creditors, banks, others;
    {
        Rows_Writer w(year, QStringLiteral("INSERT INTO Master (Autotrno, AC_Code, AC_NAME, CT_CODE, FLGTYPE, OP_BAL, CL_BAL, "
                                           "DeprecitionReq, DeprecitionRate, branchstr, sub_gr, subsub_gr) VALUES "));
        int assets = 0;
        for (int id = 1; id <= size.ledgers; ++id) {
            Ledger_Plan &p = plan[id];
            QString name = QStringLiteral("Ledger %1").arg(id, 5, 10, QLatin1Char('0'));
            if (id == Book_Jv) {
                name = QStringLiteral("JVCONTROL");
            } else if (id == Book_Pl || id == Book_Depreciation) {
                p.group = 3;
                name = id == Book_Pl ? QStringLiteral("PLA/C") : QStringLiteral("DEPRECIATION A/C");
            } else if (id == Book_Capital_X || id == Book_Capital_Y) {
                p.group = 5;
                name = id == Book_Capital_X ? QStringLiteral("Partner X's Capital") : QStringLiteral("Partner Y's Capital");
            } else {
                const int r = random.bounded(100);
                // The cuts give groups 1 to 6 shares of 10, 5, 10, 5, 30 and 40 percent; a draw of
                // 27, for example, falls in group 4.
                p.group = r < 10 ? 1 : r < 15 ? 2 : r < 25 ? 3 : r < 30 ? 4 : r < 60 ? 5 : 6;
                // Of the assets 75 percent become debtors and 30 percent of the remainder, 7.5
                // percent of all, banks; the last 17.5 percent stay blank and may be depreciable.
                if (p.group == 6)
                    p.kind = chance(75) ? 'R' : chance(30) ? 'B' : ' ';
                else if (p.group == 5)
                    p.kind = chance(80) ? 'P' : ' ';
                else if (chance(3))
                    p.kind = 'O';
            }
            // Takes the first plain assets met until size.assets is reached; a small year may hold
            // fewer than that.
            const bool depreciable = p.group == 6 && p.kind == ' ' && assets < size.assets;
            if (depreciable)
                ++assets;
            double opening = p.group >= 5 ? (chance(50) ? amount(50000) : 0) : 0;
            double closing = chance(8) ? 0 : amount(100000);
            // Credit balances are negative. About 15 percent of the liabilities keep a positive
            // closing balance, so that the unusual side occurs too.
            if (p.group == 2 || p.group == 4 || (p.group == 5 && chance(85)))
                closing = -closing;
            if (p.group == 5)
                opening = -opening;
            // Balances at the edge of rounding.
            if (id % 97 == 0)
                closing = (id % 2 ? 0.004 : -0.006) + (id % 3 ? 0 : 100.002);
            // Comes last so that it overrides the balances drawn above for the fixed ledgers: the
            // two capitals always close in credit, the ones below them at zero.
            if (id <= Book_Capital_Y)
                closing = id >= Book_Capital_X ? -amount(90000) : 0;
            if (p.kind == 'R')
                debtors << id;
            else if (p.kind == 'P')
                creditors << id;
            else if (p.kind == 'B')
                banks << id;
            else
                others << id;
            const QString marked = (p.kind == 'R' || p.kind == 'P') ? QStringLiteral("'") + m + '\'' : QStringLiteral("NULL");
            // The closing balance is written with three decimals because the rounding cases need
            // them: ledger 97 closes at 0.004, 194 at -0.006 and 291 at 100.006. Two decimals
            // would round these away before they reached the server.
            w.add(QStringLiteral("%1,'L%1','%2',%3,'%4',%5,%6,%7,%8,%9,%10,%11")
                      .arg(id)
                      .arg(db::Escape_Text(name))
                      .arg(p.group ? QString::number(First_Book_Group + p.group - 1) : QStringLiteral("NULL"))
                      .arg(p.kind == ' ' ? QString() : QString(QLatin1Char(p.kind)))
                      .arg(QString::number(opening, 'f', 2), QString::number(closing, 'f', 3))
                      .arg(depreciable ? 1 : 0)
                      .arg(depreciable ? 10 + id % 6 : 0)
                      .arg(marked)
                      .arg(id % 7)
                      .arg(id % 3));
        }
    }
    if (banks.isEmpty())
        banks << Book_Jv;
    if (debtors.isEmpty())
        debtors << others.first();
    if (creditors.isEmpty())
        creditors << others.first();
    // The list must not be empty, which is why the fallbacks above come first. Receipts and
    // payments are tested for emptiness before a line is taken from them.
    auto pick = [&random](const QVector<int> &from) { return from.at(random.bounded(from.size())); };

    // Vouchers: receipts from debtors, payments to creditors, journals among
    // all; one line in ten is not adjusted bill-wise.
    struct Receipt_Line {
        // A voucher line that may settle bills: the voucher's key, the line's own key, and the
        // amount that caps what it can settle.
        QString key, mauto;
        int party;
        double amount;
        QDate date;
    };
    QVector<Receipt_Line> receipts, payments;
    {
        Rows_Writer headers(year, QStringLiteral("INSERT INTO mast_tra (autotrno, typetra, tr_no, tr_date, db_acc, amount, tr_des, entry_code) VALUES "));
        Rows_Writer lines(year, QStringLiteral("INSERT INTO mast_trm (autotrno, mauto, code, crdb, amount, typetra, tr_no, mtr_no, tr_date, "
                                               "modepay, db_acc, tr_des) VALUES "));
        const char *types[] = {"BR", "CR", "BP", "CP", "JV"};
        for (int d = 1; d <= size.documents; ++d) {
            const QString type = QLatin1String(types[random.bounded(5)]);
            const QString key = QStringLiteral("19") + type + QStringLiteral("%1").arg(d, 7, 10, QLatin1Char('0'));
            const QDate date = dayOfYear();
            const int account = pick(banks);
            double total = 0;
            for (int l = 1; l <= size.linesPerDocument; ++l) {
                const bool receipt = type.endsWith(QLatin1Char('R'));
                const bool payment = type.endsWith(QLatin1Char('P'));
                // The last letter of the type decides the side: BR and CR credit a debtor, BP and
                // CP debit a creditor. A journal takes ledgers of every kind, with odd lines in
                // debit and even ones in credit.
                const int party = receipt ? pick(debtors) : payment ? pick(creditors) : 1 + random.bounded(size.ledgers);
                const double a = amount(20000);
                total += a;
                const QString mauto = key + QStringLiteral("%1").arg(l, 3, 10, QLatin1Char('0'));
                const bool loose = chance(10);
                lines.add(QStringLiteral("'%1','%2',%3,'%4',%5,'%6','%7','%7',%8,'%9',%10,'line'")
                              .arg(key, mauto)
                              .arg(party)
                              .arg(receipt ? QStringLiteral("C") : payment ? QStringLiteral("D") : (l % 2 ? QStringLiteral("D") : QStringLiteral("C")))
                              .arg(Money(a), type, QString::number(d), Day(date), loose ? QString() : QStringLiteral("Y"))
                              .arg(account));
                // Lines left unadjusted, stored with an empty modepay, are kept out of these
                // lists, so no settlement ever refers to one. Journal lines are left out as well.
                if ((receipt || payment) && !loose)
                    (receipt ? receipts : payments) << Receipt_Line{key, mauto, party, a, date};
            }
            // The header follows its lines because its amount is their sum.
            headers.add(QStringLiteral("'%1','%2',%3,%4,%5,%6,'voucher','I'")
                            .arg(key, type)
                            .arg(d)
                            .arg(Day(date))
                            .arg(account)
                            .arg(Money(total)));
        }
    }

    // Bills: sales of debtors, purchases of creditors, opening bills among
    // them; most are settled in part or in full by a receipt or payment line.
    {
        Rows_Writer bills(year, QStringLiteral("INSERT INTO a_mast (Autotrno, BILL_NO, BILL_date, party, BILL_Amt, REC_AMT, PURCFLAG, cdays) VALUES "));
        Rows_Writer settlements(year, QStringLiteral("INSERT INTO b_mast (Autotrno, trsubtrno, bautotrno, bill_no, plflag, party, rec_amt, "
                                                     "kapatamt, tdsamt, tr_date) VALUES "));
        for (int b = 1; b <= size.bills; ++b) {
            const bool sale = chance(70);
            const bool opening = chance(5);
            // Bill 7 becomes 19S0000007 as a sale, 19P0000007 as a purchase and OP00000007 as an
            // opening bill. The opening key does not tell the side; PURCFLAG does.
            const QString key = opening ? QStringLiteral("OP") + QStringLiteral("%1").arg(b, 8, 10, QLatin1Char('0'))
                                        : QStringLiteral("19") + (sale ? QStringLiteral("S") : QStringLiteral("P"))
                                              + QStringLiteral("%1").arg(b, 7, 10, QLatin1Char('0'));
            const int party = sale ? pick(debtors) : pick(creditors);
            const double billAmount = amount(50000);
            double received = 0;
            const QVector<Receipt_Line> &from = sale ? receipts : payments;
            // About 40 percent of the bills stay unsettled; the others try one or two lines.
            const int count = from.isEmpty() ? 0 : (chance(60) ? 1 + random.bounded(2) : 0);
            for (int s = 0; s < count; ++s) {
                const Receipt_Line &line = from.at(random.bounded(from.size()));
                // Capped by what is still open, so a bill is never settled beyond its amount: on a
                // bill of 1000, lines of 700 and 500 settle 700 and then 300. Once nothing is open
                // the loop ends without writing a zero row.
                const double part = qMin(billAmount - received, line.amount);
                if (part <= 0)
                    break;
                received += part;
                settlements.add(QStringLiteral("'%1','%2','%3','B%4','P',%5,%6,%7,%8,%9")
                                    .arg(line.key, line.mauto, key)
                                    .arg(b)
                                    .arg(party)
                                    .arg(Money(part))
                                    .arg(chance(10) ? QStringLiteral("5") : QStringLiteral("0"))
                                    .arg(chance(20) ? QStringLiteral("NULL") : QStringLiteral("0"))
                                    .arg(Day(line.date)));
            }
            // Written after the settlements so that REC_AMT equals the sum of their rec_amt.
            bills.add(QStringLiteral("'%1','B%2',%3,%4,%5,%6,%7,%8")
                          .arg(key)
                          .arg(b)
                          .arg(Day(dayOfYear()))
                          .arg(party)
                          .arg(Money(billAmount), Money(received))
                          .arg(sale ? 0 : 1)
                          .arg(opening ? 30 : 0));
        }
    }

    // The two partners' shares, 33.33 and 66.67, add up to 100; the D row points at the profit and
    // loss ledger and the E rows at the capital ledgers.
    year.exec(QStringLiteral("INSERT INTO PARA (FD_TYPE,NAME,DB_ACC,CAP_PER,AMOUNT) VALUES ('A','OPENING STOCK',0,NULL,50000),"
                             " ('B','CLOSING STOCK',0,NULL,65000.55), ('C','Trading Profit',0,NULL,0), ('D','P & L',%1,NULL,0),"
                             " ('E','Capital X',%2,33.33,0), ('E','Capital Y',%3,66.67,0)")
                  .arg(Book_Pl)
                  .arg(Book_Capital_X)
                  .arg(Book_Capital_Y));
}

} // namespace test

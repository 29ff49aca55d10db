/*
 * Builds a company year from a single seeded random generator and writes it as multi-row INSERT
 * statements. The ledgers go in first, because the documents pick their accounts from the ids that
 * step hands out. The documents then come in a fixed cycle of a hundred, their rows gathered in
 * one batch per table, and the batches are flushed before the opening cheques are written. Counts
 * of documents, postings and ledgers are kept along the way for the caller to compare a report
 * against. Any draw added, removed or moved shifts the random sequence, and with it the rows that
 * follow.
 */
#include "support/yeargen.h"
#include "support/rowbatch.h"

#include <QRandomGenerator>
#include <QStringList>

#include <cmath>
#include <memory>

namespace test {

namespace {

// Rows of one table written a few hundred at a time.
// Batches of 400 rows into table's columns.
struct Batch : test::Row_Batch {
    Batch(db::Connection &conn, const QString &table, const QString &columns)
        : Row_Batch(conn, "INSERT INTO " + table + " (" + columns + ") VALUES ", 400)
    {
    }
};

// Fifteen significant digits drop the noise of binary fractions: 0.1 + 0.2 is written as 0.3,
// while a half paisa or a third decimal is kept.
QString Num(double v) { return QString::number(v, 'g', 15); }
QString Txt(const QString &t) { return '\'' + db::Escape_Text(t) + '\''; }
QString Day(const QDate &d) { return '\'' + d.toString("yyyy-MM-dd") + '\''; }
QString Stamp(const QDateTime &d) { return '\'' + d.toString("yyyy-MM-dd HH:mm:ss") + '\''; }
// Zero stands for "no reference" and is written as NULL, which is how the empty charge slots of a
// bill reach the table.
QString Id(qint64 id) { return id ? QString::number(id) : QStringLiteral("NULL"); }

// Serves one run only: the id counters, the ledger ids and the counts all start from zero and are
// not reset. The document methods write through batches that run() creates, so they cannot be
// called before it.
class Maker {
public:
    Maker(db::Connection &conn, const Year_Plan &plan) : m_conn(conn), m_plan(plan), m_random(plan.seed) {}

    Year_Made run();

private:
    // Draws from 0 to n - 1, so n must be above zero; callers add 1 where an id or a count has to
    // start at one.
    int pick(int n) { return int(m_random.bounded(n)); }
    bool chance(int percent) { return pick(100) < percent; }
    qint32 party() { return 1 + pick(m_plan.parties); }
    // Amounts of two decimals, now and then one on a half paisa.
    double amount(int upTo)
    {
        // Drawn in whole paise and then divided: upTo = 500 gives 1.00 to 500.99, never zero.
        double v = (100 + pick(upTo * 100)) / 100.0;
        // One amount in twenty gets half a paisa on top, 12.50 becoming 12.505, so that two ways
        // of rounding a total can be told apart.
        if (chance(5))
            v = std::floor(v * 100) / 100 + 0.005;
        return v;
    }
    QDate date()
    {
        if (chance(2))
            return m_plan.yearStart.addYears(1).addDays(pick(20)); // after the year
        // Offsets 0 to 364 reach from the first day to 31 March for a year starting 1 April 2018.
        return m_plan.yearStart.addDays(pick(365));
    }
    // A time of 15:30 makes a comparison with the bare last date miss the document, which a
    // report's date range has to cope with.
    QDateTime stamp(const QDate &d) { return QDateTime(d, chance(30) ? QTime(15, 30) : QTime(0, 0)); }

    void ledgers();
    void voucher(const QString &type);
    void bill(bool purchase);
    void unregistered();
    void reverseCharge();

    db::Connection &m_conn;
    Year_Plan m_plan;
    QRandomGenerator m_random;
    Year_Made m_made;
    // The system ledgers, after the parties.
    qint32 m_bank[6] = {}, m_cash[2] = {}, m_purchase[4] = {}, m_sale[4] = {}, m_tax[3] = {}, m_charge[3] = {};
    qint32 m_control = 0, m_expense[6] = {};
    // Each is raised before use, so ids begin at 1. Purchase and sale bills share m_billId, so an
    // id found in Pur_Mast is not found in Inv_Mast.
    int m_voucherId = 0, m_billId = 0, m_urpId = 0, m_rcmId = 0;
    std::unique_ptr<Batch> m_tra, m_trm, m_settle, m_pur, m_inv, m_purSub, m_invSub, m_urp, m_rcm;
    // Also the upper bound in voucher()'s test for a system ledger (above the parties, below
    // this), so the real ledger ids must stay under it, and under the 888888 used there for a
    // missing main account.
    const qint32 m_noLedger = 999999; // a party with no Master row
};

void Maker::ledgers()
{
    Batch b(m_conn, "Master", "Autotrno, AC_Code, AC_NAME, OP_BAL, CL_BAL, FLGTYPE, CT_CODE, Hide_Change, branchstr");
    // Writes one Master row. The opening balance is NULL for one ledger in twenty, otherwise
    // between -1000.00 and 999.99, and the closing balance starts out equal to it.
    auto add = [&](qint32 id, const QString &code, const QString &name, const QString &kind, bool hidden = false) {
        const QString opening = chance(5) ? QStringLiteral("NULL") : Num((pick(200000) - 100000) / 100.0);
        // The draw lies in 0 up to but not including 1, so a share of 1.0 marks every ledger and 0
        // marks none.
        const bool marked = m_random.generateDouble() < m_plan.markedShare;
        b.add(QString::number(id) + ',' + Txt(code) + ',' + Txt(name) + ',' + opening + ',' + opening + ',' + Txt(kind) + ','
              + QString::number(1 + pick(8)) + ',' + (hidden ? "1" : "0") + ',' + (marked ? Txt("x" + m_plan.marker) : "NULL"));
        ++m_made.ledgers;
    };
    // Parties take ids 1 to parties without gaps. party() relies on that to pick one without a
    // lookup, and voucher() to tell a party from a system ledger by its id alone.
    for (int i = 1; i <= m_plan.parties; ++i)
        add(i, QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("Party %1").arg(i), "O");
    // The 29 system ledgers follow on: with 1000 parties the banks are 1001 to 1006, the journal
    // control 1023 and the last expense 1029.
    qint32 next = m_plan.parties;
    for (qint32 &id : m_bank) {
        id = ++next;
        add(id, QStringLiteral("BK%1").arg(id), QStringLiteral("Bank %1").arg(id), "B");
    }
    for (qint32 &id : m_cash) {
        id = ++next;
        add(id, QStringLiteral("CS%1").arg(id), QStringLiteral("Cash %1").arg(id), "C");
    }
    for (qint32 &id : m_purchase) {
        id = ++next;
        add(id, QStringLiteral("PU%1").arg(id), QStringLiteral("Purchase %1").arg(id), "O");
    }
    for (qint32 &id : m_sale) {
        id = ++next;
        add(id, QStringLiteral("SA%1").arg(id), QStringLiteral("Sales %1").arg(id), "O");
    }
    // The order matters: position 0, 1 and 2 here are the first, second and third tax amount of a
    // bill and the three account columns of FormMast.
    const char *taxes[3] = {"CGST", "SGST", "IGST"};
    for (int i = 0; i < 3; ++i) {
        m_tax[i] = ++next;
        add(m_tax[i], taxes[i], QStringLiteral("%1 Payable").arg(taxes[i]), "O");
    }
    const char *charges[3] = {"Freight", "Loading", "Round Off"};
    for (int i = 0; i < 3; ++i) {
        m_charge[i] = ++next;
        add(m_charge[i], QStringLiteral("CH%1").arg(i), charges[i], "O");
    }
    m_control = ++next;
    add(m_control, "JV", "Journal Control", "O", true);
    for (qint32 &id : m_expense) {
        id = ++next;
        add(id, QStringLiteral("EX%1").arg(id), QStringLiteral("Expense %1").arg(id), "O");
    }
    // Writes the last, partly filled batch; 1029 ledgers leave 229 rows after two full ones.
    b.flush();
    // Ids 1 to 4 are the tax classes bill() draws. Class 3 has an account for its second tax alone
    // and class 4 has none.
    m_conn.exec(QStringLiteral("INSERT INTO FormMast (Autotrno, Code, Name, Party_Autotrno, Party_Autotrno1, Party_Autotrno2) VALUES "
                               "(1, 'GST18', 'GST 18 Local', %1, %2, 0), (2, 'IGST18', 'GST 18 Central', 0, 0, %3), "
                               "(3, 'HALF', 'Second only', 0, %2, 0), (4, 'NIL', 'Exempt', 0, 0, 0)")
                    .arg(m_tax[0])
                    .arg(m_tax[1])
                    .arg(m_tax[2]));
    // Charges 4 and 5 show the two forms of a missing account, NULL and 0. bill() names these ids
    // in its charge slots, so they must stay in step.
    m_conn.exec(QStringLiteral("INSERT INTO INVTAX (Autotrno, TaxName, Party_Autotrno) VALUES (1, 'Freight', %1), (2, 'Loading', %2), "
                               "(3, 'Round Off', %3), (4, 'Packing', NULL), (5, 'Other', 0)")
                    .arg(m_charge[0])
                    .arg(m_charge[1])
                    .arg(m_charge[2]));
}

void Maker::voucher(const QString &type)
{
    const int id = ++m_voucherId;
    // The type's place in the list gives its letter: BR is A, BP is B, MJ is I. Reordering the
    // list changes the keys.
    const QString letter = QString(QChar(char16_t(u'A' + QStringList{"BR", "BP", "CR", "CP", "PB", "SB", "CN", "DN", "MJ"}.indexOf(type))));
    // Two digits of the year, the letter and seven digits: the first receipt of 2018 is
    // 18A0000001. A line's own key adds three digits, 18A0000001001.
    const QString key = m_plan.yearStart.toString("yy") + letter + QStringLiteral("%1").arg(id, 7, 10, QLatin1Char('0'));
    const QDate d = date();
    const bool bank = type.startsWith('B'), journal = type == QLatin1String("MJ");
    // Receipts and journals carry the main account on the debit side, payments on the credit side;
    // the lines of a receipt or payment take the opposite side.
    const bool debitHeader = type == QLatin1String("BR") || type == QLatin1String("CR") || journal;
    qint32 main = journal ? m_control : bank ? m_bank[pick(6)] : m_cash[pick(2)];
    if (chance(1))
        main = 888888; // a main account with no ledger
    // Two lines a voucher on the average, four a journal.
    const int lines = journal ? 2 + pick(5) : 1 + pick(3);
    double total = 0;
    const QString narration = chance(5) ? QString() : QStringLiteral("Voucher %1 of %2").arg(id).arg(d.toString("dd/MM"));
    for (int n = 1; n <= lines; ++n) {
        qint32 code = party();
        QString crdb = debitHeader ? QStringLiteral("C") : QStringLiteral("D");
        if (journal) {
            crdb = n % 2 ? QStringLiteral("C") : QStringLiteral("D");
            code = chance(50) ? m_expense[pick(6)] : party();
        } else if (type == QLatin1String("BP") && chance(5)) {
            code = m_bank[pick(6)]; // a transfer to another bank
        }
        if (chance(1))
            code = m_noLedger;
        double value = amount(50000);
        if (chance(1))
            value = -value;
        // The header's amount adds up sizes without their signs: lines of 100 and -50 give 150.
        total += std::fabs(value);
        // Such a journal line has NULL in both account columns and counts as one posting instead
        // of two.
        const bool noMain = journal && chance(3);
        const QString mauto = key + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
        const bool cleared = bank && chance(70);
        const QString dbAcc = noMain ? QStringLiteral("NULL") : debitHeader ? QString::number(main) : QStringLiteral("NULL");
        const QString crAcc = noMain ? QStringLiteral("NULL") : debitHeader ? QStringLiteral("NULL") : QString::number(main);
        // The values must follow the column list given to m_trm in run(). The bankto date is set
        // on any line coded to a system ledger, a journal's expenses included, but the bankto flag
        // only on BP lines.
        m_trm->add(dbAcc + ',' + crAcc + ',' + Num(value) + ',' + Txt(QStringLiteral("%1").arg(100000 + id)) + ',' + Txt(type) + ','
                   + Txt(key) + ',' + QString::number(code) + ',' + Day(d) + ',' + Txt(QString::number(id)) + ',' + Txt(crdb) + ','
                   + (narration.isEmpty() ? QStringLiteral("NULL") : Txt(narration)) + ',' + Txt(mauto) + ",1,"
                   + (cleared ? Day(d.addDays(pick(20))) : QStringLiteral("NULL")) + ',' + (cleared ? "1" : "0") + ','
                   + (code > m_plan.parties && code < m_noLedger && type == QLatin1String("BP") && chance(50) ? "1" : "0") + ','
                   + (code > m_plan.parties && code < m_noLedger ? Day(d.addDays(pick(25))) : QStringLiteral("NULL")) + ','
                   + Txt("CQ" + QString::number(id)));
        m_made.postings += (noMain || main == 888888) ? 1 : 2;
        // Only receipt and payment lines of a real party are settled; bank transfers and the party
        // without a ledger have ids above the parties. The line's value is split evenly without
        // rounding, so 101.01 over two bills is 50.505 each.
        if (!journal && code <= m_plan.parties && chance(40)) {
            const int bills = 1 + pick(2);
            for (int s = 0; s < bills; ++s)
                m_settle->add(Txt(key) + ',' + Txt(mauto) + ',' + Txt(QStringLiteral("A%1").arg(pick(9000))) + ','
                              + Txt(QStringLiteral("B-%1").arg(pick(5000))) + ',' + QString::number(code) + ',' + Num(value / bills) + ",0,0");
        }
    }
    // The header goes in after its lines, since the total is known only then.
    m_tra->add(Txt(key) + ',' + Txt(type) + ',' + Day(d) + ',' + (debitHeader ? QString::number(main) : QStringLiteral("NULL")) + ','
               + (debitHeader ? QStringLiteral("NULL") : QString::number(main)) + ',' + QString::number(id) + ','
               + (narration.isEmpty() ? QStringLiteral("NULL") : Txt(narration)) + ',' + Num(total));
    ++m_made.documents;
}

void Maker::bill(bool purchase)
{
    const int id = ++m_billId;
    QDate d = date();
    // Overrides the date drawn above, which may itself lie after the year; these fall 1 to 30 days
    // before it.
    if (chance(2))
        d = m_plan.yearStart.addDays(-1 - pick(30)); // before the year
    const qint32 who = chance(1) ? m_noLedger : party();
    const qint32 account = purchase ? m_purchase[pick(4)] : m_sale[pick(4)];
    const int taxClass = pick(5); // 0: none
    const double taxable = amount(90000);
    double tax[3] = {0, 0, 0};
    // Each tax is rounded to a whole paisa: 9% of 1000.50 is 90.045 and becomes 90.05, once for
    // each half.
    if (taxClass == 1)
        tax[0] = tax[1] = std::round(taxable * 9) / 100;
    else if (taxClass == 2)
        tax[2] = std::round(taxable * 18) / 100;
    else if (taxClass == 3)
        tax[1] = std::round(taxable * 5) / 100;
    // Slots 0 to 5 are the columns T1 to T6 and hold an INVTAX id, 0 meaning unused. Slots 2 and 4
    // stay empty, so a reader must not stop at the first gap.
    int chargeSlot[6] = {0, 0, 0, 0, 0, 0};
    double charge[6] = {0, 0, 0, 0, 0, 0};
    if (chance(40)) {
        chargeSlot[0] = 1;
        charge[0] = chance(20) ? -amount(500) : amount(2000);
    }
    if (chance(10)) {
        chargeSlot[1] = 4 + pick(2); // a charge without an account
        charge[1] = amount(300);
    }
    if (chance(40)) {
        chargeSlot[3] = 2;
        charge[3] = amount(900);
    }
    if (chance(10)) {
        chargeSlot[5] = 3;
        charge[5] = -(pick(99) / 100.0);
    }
    // Net is the taxable amount plus taxes and signed charges: 1000 with 90 + 90 tax and a charge
    // of -50 is 1130.
    double net = taxable + tax[0] + tax[1] + tax[2];
    for (double c : charge)
        net += c;
    QString values = QString::number(id) + ',' + Id(who) + ',' + QString::number(account) + ',' + Stamp(stamp(d)) + ','
        + Txt(QStringLiteral("%1-%2").arg(purchase ? "P" : "S").arg(id)) + ',' + Num(net) + ',' + QString::number(taxClass) + ','
        + Num(tax[0]) + ',' + Num(tax[1]) + ',' + Num(tax[2]);
    for (int i = 0; i < 6; ++i)
        values += ',' + Id(chargeSlot[i]) + ',' + Num(charge[i]);
    (purchase ? m_pur : m_inv)->add(values);
    (purchase ? m_purSub : m_invSub)->add(QString::number(id) + ',' + QString::number(taxClass) + ',' + Num(tax[0]) + ',' + Num(tax[1]) + ','
                                          + Num(tax[2]) + ',' + Num(taxable));
    // Two postings for the party and the sale or purchase account, one per tax that is not zero,
    // one per charge with an account. Slot 1 is left out because its charges have none. A class 1
    // bill with freight makes 2 + 2 + 1 = 5.
    m_made.postings += 2 + (tax[0] != 0) + (tax[1] != 0) + (tax[2] != 0) + (chargeSlot[0] != 0) + (chargeSlot[3] != 0) + (chargeSlot[5] != 0);
    ++m_made.documents;
}

void Maker::unregistered()
{
    const int id = ++m_urpId;
    const QDate d = date();
    const qint32 who = chance(30) ? m_cash[pick(2)] : party();
    const QString dealer = chance(5) ? QString() : QStringLiteral("Dealer %1").arg(pick(300));
    // Some weighed to the gram: three decimals.
    const double value = amount(20000) + (chance(20) ? 0.007 : 0);
    m_urp->add(QString::number(id) + ',' + QString::number(who) + ',' + QString::number(m_purchase[pick(4)]) + ',' + Stamp(stamp(d))
               + ',' + Txt(QStringLiteral("U-%1").arg(id)) + ',' + Num(value) + ',' + (dealer.isEmpty() ? QStringLiteral("NULL") : Txt(dealer)));
    m_made.postings += 2;
    ++m_made.documents;
}

void Maker::reverseCharge()
{
    const int id = ++m_rcmId;
    const QDate d = date();
    // The net amount written below is this value plus 18%, rounded to the paisa: 200.00 gives
    // 236.00.
    const double value = amount(40000);
    m_rcm->add(QString::number(id) + ',' + QString::number(party()) + ',' + QString::number(m_expense[pick(6)]) + ',' + Stamp(stamp(d))
               + ',' + Txt(QStringLiteral("R-%1").arg(id)) + ',' + Num(value) + ',' + Num(std::round(value * 118) / 100) + ','
               + Txt(QStringLiteral("Site %1").arg(pick(40))));
    m_made.postings += 2;
    ++m_made.documents;
}

Year_Made Maker::run()
{
    // Must come first: until it has run, the bank, cash, sale and other account ids are all zero.
    ledgers();
    m_tra = std::make_unique<Batch>(m_conn, "mast_tra", "autotrno, typetra, tr_date, db_acc, cr_acc, tr_no, tr_des, amount");
    m_trm = std::make_unique<Batch>(m_conn, "mast_trm", "db_acc, cr_acc, amount, tr_no, typetra, autotrno, code, tr_date, mtr_no, crdb, "
                                                        "tr_des, mauto, bankto_bank, bank_date, bank_flg, bankto_flg, bankto_date, cheque");
    m_settle = std::make_unique<Batch>(m_conn, "b_mast", "Autotrno, trsubtrno, bautotrno, bill_no, party, rec_amt, tdsamt, kapatamt");
    // One column list serves both bill tables, and bill() writes its values in this order, each
    // charge id followed by its amount.
    QString billColumns = "Autotrno, PartyAuto, AcAuto, BillDate, BillNo, NetAmount, TAXAuto, TAXAmt1, TAXAmt2, TAXAmt3";
    for (int i = 1; i <= 6; ++i)
        billColumns += QStringLiteral(", T%1Auto, T%1AMT").arg(i);
    m_pur = std::make_unique<Batch>(m_conn, "Pur_Mast", billColumns);
    m_inv = std::make_unique<Batch>(m_conn, "Inv_Mast", billColumns);
    m_purSub = std::make_unique<Batch>(m_conn, "Pur_Sub", "MainAuto, TaxAuto, TaxAmt1, TaxAmt2, TaxAmt3, Amount");
    m_invSub = std::make_unique<Batch>(m_conn, "Inv_Sub", "MainAuto, TaxAuto, TaxAmt1, TaxAmt2, TaxAmt3, Amount");
    m_urp = std::make_unique<Batch>(m_conn, "PurchaseEntry", "Autotrno, PartyAuto, AcAuto, VoucherDate, VoucherNo, Amount, PartyName");
    m_rcm = std::make_unique<Batch>(m_conn, "PurMast", "Autotrno, PartyAuto, AcAuto, BillDate, BillNo, Amount, NetAmount, Consignee");

    // Of every hundred documents: 55 vouchers, 35 bills, 6 unregistered
    // and 4 reverse-charge purchases.
    for (int i = 0; i < m_plan.documents; ++i) {
        // The mix is exact for every full hundred. A plan of fewer documents gets only the start
        // of the cycle: 50 documents are all vouchers.
        const int k = i % 100;
        if (k < 16)
            voucher("BR");
        else if (k < 32)
            voucher("BP");
        else if (k < 40)
            voucher("CR");
        else if (k < 48)
            voucher("CP");
        else if (k < 55)
            voucher("MJ");
        else if (k < 70)
            bill(true);
        else if (k < 90)
            bill(false);
        else if (k < 96)
            unregistered();
        else
            reverseCharge();
    }
    // Rows short of a full batch are still in memory here and are written before the year is
    // handed back.
    for (Batch *b : {m_tra.get(), m_trm.get(), m_settle.get(), m_pur.get(), m_inv.get(), m_purSub.get(), m_invSub.get(), m_urp.get(), m_rcm.get()})
        b->flush();

    // Opening cheques of the banks, some cleared, some transfers.
    Batch r(m_conn, "r_mast", "Autotrno, TypeTra, Code, Ac_Code, Amount, TR_Date, TR_No, Remark, bank_flg, bank_date, bankTo_flg, BankTo_Date");
    // One cheque for every 500 documents, at least ten: 100000 documents give 200. They are not
    // included in the counts returned.
    for (int i = 1; i <= std::max(10, m_plan.documents / 500); ++i) {
        const bool transfer = chance(20);
        const QDate d = m_plan.yearStart.addDays(-1 - pick(60));
        const bool cleared = chance(50);
        // A transfer is always a payment to one of the banks and carries a BankTo date even when
        // its flag is 0. Clearing comes 5 to 104 days after the cheque, so it may fall before the
        // year or inside it.
        r.add(Txt(QStringLiteral("R%1").arg(i)) + ',' + Txt(chance(50) || transfer ? "BP" : "BR") + ',' + QString::number(m_bank[pick(6)]) + ','
              + QString::number(transfer ? m_bank[pick(6)] : party()) + ',' + Num(amount(30000)) + ',' + Day(d) + ',' + Txt(QString::number(i))
              + ',' + Txt("cheque " + QString::number(i)) + ',' + (cleared ? "1" : "0") + ',' + (cleared ? Day(d.addDays(5 + pick(100))) : "NULL")
              + ',' + (transfer && chance(50) ? "1" : "0") + ',' + (transfer ? Day(d.addDays(pick(100))) : "NULL"));
    }
    return m_made;
}

} // namespace

Year_Made Generate_Year(db::Connection &conn, const Year_Plan &plan)
{
    // A fresh Maker for each call restarts the generator and the ids, so the same plan starts
    // again from the same seed.
    return Maker(conn, plan).run();
}

} // namespace test

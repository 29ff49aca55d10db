/*
 * Rebuilds ledger rows and balances straight from the database tables, through two classes behind
 * the free functions at the end. Reference_Build loads accounts and bill references from the first
 * database, walks every database in the list for documents and vouchers, then folds the movements
 * dated before the period into the balances. Reference_Audit covers one database and either its
 * purchases or its sales, filing both sides of a document under the bill's account. Both produce
 * Reference_Row values, which Row_Text flattens to one line of text. In both, a null amount and a
 * zero amount are different results.
 */
#include "ledger_reference.h"

#include "core/rounding.h"
#include "platform/decimalround.h"
#include "reports/ledger/ledgerbuild.h"

#include <QHash>
#include <QSet>

#include <cmath>

namespace {

// Marked is true when the account's branchstr contains the marker given to Reference, matched with
// case. Audit_Reference fills it with false and does not consult it.
struct Account {
    QString code, name;
    bool marked = false;
};

// Stricter than Has: a stored 0 counts as absent here. Vouchers rely on this, because a zero
// db_acc must fall through to cr_acc.
bool Present(const QVariant &v) { return v.isValid() && !v.isNull() && v.toLongLong() != 0; }
bool Has(const QVariant &v) { return v.isValid() && !v.isNull(); }
QString Text(const QVariant &v) { return Has(v) ? db::Recordset::toText(v) : QString(); }
// A date-time is cut to its date, so a document stamped late on the last day of the period still
// compares equal to that day. A value that is no date yields an invalid QDate, which callers test
// for.
QDate Day_Of(const QVariant &v) { return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate(); }
double R2(double v) { return Round_Half_Even(v, 2); }

// Collects the rows and balances of marked accounts over several databases. loadAccounts must run
// first, since every later step looks accounts up in its map; then walk runs once per database,
// and finish runs once at the end. The connection is held by reference and must outlive the
// object.
class Reference {
public:
    Reference(db::Connection &conn, const QString &marker, const QDate &from, const QDate &to, const QDate &yearStart,
              const Reference_Options &options)
        : m_conn(conn), m_marker(marker), m_from(from), m_to(to), m_yearStart(yearStart), m_opt(options)
    {
    }

    Reference_Ledger out;

    // Accounts are read from this one database and then used for every database walked, so an
    // account id has to mean the same account in all of them.
    void loadAccounts(const QString &yearDb)
    {
        m_year = yearDb;
        db::Recordset rs = m_conn.execute("SELECT Autotrno, AC_Code, AC_NAME, branchstr FROM `" + yearDb + "`.master");
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            Account a;
            a.code = rs.text("AC_Code");
            a.name = rs.text("AC_NAME");
            a.marked = rs.text("branchstr").contains(m_marker, Qt::CaseSensitive);
            m_accounts.insert(rs.value("Autotrno").toInt(), a);
        }
        // Settlements of marked parties, in the order the line's bills are listed.
        db::Recordset s = m_conn.execute("select b.trsubtrno, b.bill_no, m.branchstr from `" + yearDb + "`.b_mast b inner join `" + yearDb
                                         + "`.master m on b.party = m.Autotrno order by trsubtrno, bill_no");
        // The query's order fixes the order of the bill numbers within each list. Keys are put in
        // upper case because the voucher lookup does the same with mauto; changing one side alone
        // would lose matches.
        for (s.moveFirst(); !s.eof(); s.moveNext())
            if (s.text("branchstr").contains(m_marker, Qt::CaseSensitive))
                m_bills[s.text("trsubtrno").toUpper()] << s.text("bill_no");
    }

    // Sets the database and company code before anything is collected, because row() and key()
    // read them from the members. The order of the calls is also the order of the rows in
    // out.rows: unregistered purchases, purchase bills, sales bills, reverse charge if enabled,
    // then vouchers.
    void walk(const QString &db, int year, const QString &suffix)
    {
        m_db = db;
        m_code = Database_Company_Code(db, year, suffix);
        m_number = m_code.toInt();
        unregistered();
        bills(true);
        bills(false);
        if (m_opt.reverseCharge)
            reverseCharge();
        vouchers();
        // The stored opening balance goes in directly, for marked accounts only. Movements before
        // the period wait in m_openings until finish adds them.
        db::Recordset rs = m_conn.execute("SELECT Autotrno, OP_BAL FROM `" + db + "`.master");
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            if (marked(rs.value("Autotrno")))
                out.balances[key(rs.value("Autotrno").toInt())] += rs.value("OP_BAL").toDouble();
    }

    // Adds the collected movements to the stored openings. It does not clear m_openings, so a
    // second call would count them twice. Example: a stored 1000 and movements of -250 give 750.
    void finish()
    {
        for (auto it = m_openings.cbegin(); it != m_openings.cend(); ++it)
            out.balances[it.key()] += it.value();
    }

private:
    bool known(const QVariant &id) const { return Has(id) && m_accounts.contains(id.toInt()); }
    // An id that is null or not in the account map counts as not marked, so callers need no
    // separate check before asking.
    bool marked(const QVariant &id) const { return known(id) && m_accounts.value(id.toInt()).marked; }
    Account account(const QVariant &id) const { return m_accounts.value(id.toInt()); }
    // The company code goes in front of the account id: code "003" and account 57 give "00357".
    // Balances and openings must both use this key, or finish would not bring them together.
    QString key(qint32 id) const { return m_code + QString::number(id); }
    // Amounts are signed, debit positive and credit negative, and several documents for one
    // account add up.
    void open(const QVariant &id, double amount) { m_openings[key(id.toInt())] += amount; }
    // Tests only the start of the period. Callers must already have dropped days after m_to, so a
    // false result here means the document belongs to the opening balance.
    bool inPeriod(const QDate &day) const { return day >= m_from; }
    QString partyName(const QVariant &id) const
    {
        if (!known(id))
            return QString();
        const Account a = account(id);
        return "[" + a.code + "]  " + a.name;
    }

    // Fills the fields common to all rows, using the company set by the current walk. The row key
    // is the document id followed by the company code as text: id 42 and code "007" give "42007".
    Reference_Row row(const QVariant &docId, const QVariant &party, const QDate &day, const QString &trno, const QString &type)
    {
        Reference_Row r;
        r.compAuto = m_number;
        r.autotrno = Text(docId);
        r.party = party.toInt();
        r.date = day;
        r.trno = trno;
        r.typetra = type;
        r.cauto = (Text(docId) + m_code).trimmed();
        return r;
    }
    // The id is stored even when the account is unknown; code and name are then null variants
    // rather than empty strings, which Row_Text prints as "-".
    void agns(Reference_Row &r, const QVariant &id) const
    {
        r.agnsAc = id.toInt();
        r.agnsCode = known(id) ? QVariant(account(id).code) : QVariant();
        r.agnsName = known(id) ? QVariant(account(id).name) : QVariant();
    }

    // Unregistered and reverse-charge purchases: a credit to the party, a
    // debit to the account, at the amount rounded.
    void purchaseDocuments(const QString &table, const QString &dateColumn, const QString &numberColumn, const QString &type,
                           const QString &textColumn, const QString &separator)
    {
        db::Recordset rs = m_conn.execute("SELECT * FROM `" + m_db + "`." + table);
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const QVariant party = rs.value("PartyAuto"), acc = rs.value("AcAuto");
            const QDate day = Day_Of(rs.value(dateColumn));
            // Both accounts must be known even if only one is marked, because each side's
            // description names the other.
            if (!known(party) || !known(acc) || !day.isValid() || day > m_to)
                continue;
            const double amount = rs.value("Amount").toDouble();
            const QString dealer = Text(rs.value(textColumn));
            if (marked(party)) {
                if (inPeriod(day)) {
                    Reference_Row r = row(rs.value("Autotrno"), party, day, rs.text(numberColumn), type);
                    r.desc = account(acc).name + separator + dealer;
                    agns(r, acc);
                    r.credit = std::fabs(R2(amount));
                    // The credit column loses the sign but amount keeps it, reversed: 80 gives
                    // credit 80 and amount -80, while -80 gives credit 80 and amount 80.
                    r.amount = -R2(amount);
                    out.rows << r;
                } else {
                    // The party's opening takes the amount unrounded, while the account's opening
                    // below takes it rounded. Sums over many documents can therefore differ in the
                    // last decimals.
                    open(party, -std::fabs(amount));
                }
            }
            if (marked(acc)) {
                if (inPeriod(day)) {
                    Reference_Row r = row(rs.value("Autotrno"), acc, day, rs.text(numberColumn), type);
                    r.desc = account(party).name + separator + dealer;
                    agns(r, party);
                    r.debit = std::fabs(R2(amount));
                    // The value is positive only when the option is on and the type is not "RCM";
                    // otherwise it is negated although the row is a debit. For 80 that means debit
                    // 80 with amount 80 or -80.
                    r.amount = m_opt.urpAccountAmountBySide && type != "RCM" ? R2(amount) : -R2(amount);
                    out.rows << r;
                } else {
                    open(acc, std::fabs(R2(amount)));
                }
            }
        }
    }
    void unregistered() { purchaseDocuments("PurchaseEntry", "VoucherDate", "VoucherNo", m_opt.urpType, "PartyName", " | "); }
    void reverseCharge() { purchaseDocuments("PurMast", "BillDate", "BillNo", "RCM", "Consignee", "   "); }

    // Handles one kind of bill per call and swaps sides with it: a purchase credits the party and
    // debits the account, a sale does the opposite. Each bill can give a party row, an account
    // row, tax rows and charge rows, in that order.
    void bills(bool purchase)
    {
        const QString table = purchase ? "Pur_Mast" : "Inv_Mast";
        const QString type = purchase ? "PB" : "SB";
        // Maps a tax class to its three tax accounts. Position k in the list belongs to column
        // TAXAmt(k+1) of the bill, so the order of the selected columns matters.
        QHash<int, QVector<QVariant>> classes;
        db::Recordset f = m_conn.execute("SELECT Autotrno, Party_Autotrno, Party_Autotrno1, Party_Autotrno2 FROM `" + m_db + "`.FormMast");
        for (f.moveFirst(); !f.eof(); f.moveNext())
            classes.insert(f.value(0).toInt(), {f.value(1), f.value(2), f.value(3)});
        // Maps a charge id, as found in the bill's T1Auto to T6Auto, to the account that the
        // charge is posted to.
        QHash<int, QVariant> charges;
        db::Recordset c = m_conn.execute("SELECT Autotrno, Party_Autotrno FROM `" + m_db + "`.INVTAX");
        for (c.moveFirst(); !c.eof(); c.moveNext())
            charges.insert(c.value(0).toInt(), c.value(1));
        // Asks only whether an account id is filled in, not whether the account is known. An
        // amount is taken out of the account's share on this weaker test.
        auto setAccount = [](const QVariant &v) { return Has(v) && v.toLongLong() > 0; };

        db::Recordset rs = m_conn.execute("SELECT * FROM `" + m_db + "`." + table);
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const QVariant party = rs.value("PartyAuto"), acc = rs.value("AcAuto"), id = rs.value("Autotrno");
            const QDate day = Day_Of(rs.value("BillDate"));
            if (!day.isValid() || day > m_to)
                continue;
            const double net = rs.value("NetAmount").toDouble();
            const bool hasClass = rs.value("TAXAuto").toInt() > 0 && classes.contains(rs.value("TAXAuto").toInt());
            const QVector<QVariant> taxAccounts = hasClass ? classes.value(rs.value("TAXAuto").toInt()) : QVector<QVariant>();
            if (known(party) && known(acc)) {
                if (marked(party)) {
                    if (inPeriod(day)) {
                        Reference_Row r = row(id, party, day, rs.text("BillNo"), type);
                        r.desc = "[" + account(acc).code + "]  " + account(acc).name;
                        agns(r, acc);
                        (purchase ? r.credit : r.debit) = std::fabs(R2(net));
                        // With the option on, the sign of amount follows the kind of bill and not
                        // the column: purchases come out negated and sales positive, for the party
                        // row and the account row alike.
                        if (m_opt.amountOnBillRows)
                            r.amount = purchase ? -R2(net) : std::fabs(R2(net));
                        out.rows << r;
                    } else {
                        open(party, purchase ? -std::fabs(net) : std::fabs(net));
                    }
                }
                if (marked(acc)) {
                    // What stays with the bill's own account once taxes and charges with accounts
                    // of their own are taken out. Example: net 118 with two taxes of 9, both with
                    // an account, leaves 100; if the second had no account, its 9 would stay and
                    // the share would be 109.
                    double share = net;
                    if (Has(rs.value("TAXAuto")) && classes.contains(rs.value("TAXAuto").toInt()))
                        for (int k = 0; k < 3; ++k)
                            if (setAccount(taxAccounts[k]))
                                share -= rs.value(QStringLiteral("TAXAmt%1").arg(k + 1)).toDouble();
                    for (int i = 1; i <= 6; ++i) {
                        const QVariant slot = rs.value(QStringLiteral("T%1Auto").arg(i));
                        if (Has(slot) && charges.contains(slot.toInt()) && setAccount(charges.value(slot.toInt())))
                            share -= rs.value(QStringLiteral("T%1AMT").arg(i)).toDouble();
                    }
                    if (inPeriod(day)) {
                        Reference_Row r = row(id, acc, day, rs.text("BillNo"), type);
                        r.desc = "[" + account(party).code + "]  " + account(party).name;
                        agns(r, party);
                        (purchase ? r.debit : r.credit) = std::fabs(R2(share));
                        if (m_opt.amountOnBillRows)
                            r.amount = purchase ? -R2(share) : std::fabs(R2(share));
                        out.rows << r;
                    } else {
                        // Purchases raise the account's opening and sales lower it, the reverse of
                        // the party's opening above.
                        open(acc, purchase ? std::fabs(R2(share)) : -std::fabs(R2(share)));
                    }
                }
            }
            // Tax rows: every bill of the period, the tax accounts marked or
            // not; openings from the year's start, for the marked ones.
            if (hasClass) {
                for (int k = 0; k < 3; ++k) {
                    const QVariant taxAccount = taxAccounts[k];
                    if (!setAccount(taxAccount))
                        continue;
                    const QVariant tax = rs.value(QStringLiteral("TAXAmt%1").arg(k + 1));
                    if (inPeriod(day)) {
                        if (!known(taxAccount) || !known(party))
                            continue;
                        // The tax value is copied as it was read, without rounding or taking the
                        // absolute value, so a null tax stays null and prints as "-".
                        Reference_Row r = row(id, taxAccount, day, rs.text("BillNo"), type);
                        r.desc = " [ " + account(party).code + " ]  - " + account(party).name;
                        (purchase ? r.debit : r.credit) = tax;
                        // Tax rows turn the key round: the company number as an integer, then the
                        // document id. With code "007" and id 42 this is "742", where row() gives
                        // "42007".
                        r.cauto = QString::number(m_number) + Text(id);
                        agns(r, party);
                        out.rows << r;
                    } else if (day >= m_yearStart && marked(taxAccount)) {
                        open(taxAccount, purchase ? tax.toDouble() : -tax.toDouble());
                    }
                }
            }
            // Charge rows: the bills with a marked charge account, each charge.
            bool anyMarked = false;
            for (int i = 1; i <= 6; ++i) {
                const QVariant slot = rs.value(QStringLiteral("T%1Auto").arg(i));
                if (Has(slot) && charges.contains(slot.toInt()) && marked(charges.value(slot.toInt())))
                    anyMarked = true;
            }
            if (!anyMarked)
                continue;
            for (int i = 1; i <= 6; ++i) {
                const QVariant slot = rs.value(QStringLiteral("T%1Auto").arg(i));
                if (!Has(slot) || !charges.contains(slot.toInt()) || !setAccount(charges.value(slot.toInt())))
                    continue;
                const QVariant chargeAccount = charges.value(slot.toInt());
                const QVariant amount = rs.value(QStringLiteral("T%1AMT").arg(i));
                if (inPeriod(day)) {
                    Reference_Row r = row(id, chargeAccount, day, rs.text("BillNo").trimmed(), type);
                    r.desc = partyName(party);
                    // Unlike the rows above, the counter-account fields name the charge account
                    // itself; the party appears only in the description.
                    agns(r, chargeAccount);
                    // A negative charge on a purchase moves to the credit side as a positive
                    // figure: -5 becomes credit 5. On a sale it stays in the credit column as -5.
                    if (purchase && amount.toDouble() < 0)
                        r.credit = std::fabs(amount.toDouble());
                    else
                        (purchase ? r.debit : r.credit) = amount;
                    out.rows << r;
                } else if (marked(chargeAccount)) {
                    open(chargeAccount, purchase ? amount.toDouble() : -amount.toDouble());
                }
            }
        }
    }

    // Each voucher line can give two rows, one for the main account in db_acc or cr_acc and one
    // for the line's own account in code. The two are tested separately, so either can appear
    // alone.
    void vouchers()
    {
        db::Recordset rs = m_conn.execute("SELECT * FROM `" + m_db + "`.mast_trm");
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const QVariant code = rs.value("code"), db = rs.value("db_acc"), cr = rs.value("cr_acc");
            const QDate day = rs.value("tr_date").toDate();
            if (!day.isValid() || day > m_to || !known(code))
                continue;
            // The stored sign is dropped. From here on the direction comes from crdb and from
            // which of db_acc and cr_acc is filled.
            const double a = std::fabs(rs.value("amount").toDouble());
            const QString type = rs.text("typetra"), crdb = Text(rs.value("crdb")), t = Text(rs.value("tr_des"));
            const bool journal = type == "MJ";
            auto base = [&](const QVariant &party) {
                Reference_Row r = row(rs.value("autotrno"), party, day, Text(rs.value("mtr_no")), type);
                r.chequeno = Text(rs.value("tr_no"));
                return r;
            };
            // The voucher's main account.
            const bool fromDb = Present(db), fromCr = !fromDb && Present(cr);
            if (fromDb || fromCr) {
                const QVariant main = fromDb ? db : cr;
                // The side normally follows the column the account came from, but in a journal
                // crdb can turn it: 250 in db_acc with crdb "C" becomes credit 250 and signed
                // -250. A turned entry sets the other column to 0.0, while an ordinary one leaves
                // it null, and the two print differently.
                double signedAmount = 0;
                QVariant debit, credit;
                if (fromDb) {
                    if (journal && crdb == "C") {
                        debit = 0.0;
                        credit = a;
                        signedAmount = -a;
                    } else {
                        debit = a;
                        signedAmount = a;
                    }
                } else if (journal && crdb == "D") {
                    debit = a;
                    credit = 0.0;
                    signedAmount = a;
                } else {
                    credit = a;
                    signedAmount = -a;
                }
                if (marked(main)) {
                    if (day >= m_from) {
                        Reference_Row r = base(main);
                        r.desc = "[" + account(code).code + "]  " + account(code).name + (fromDb ? "    " : "   ") + t;
                        if (m_opt.contraAndBillRefs)
                            agns(r, code);
                        r.debit = debit;
                        r.credit = credit;
                        r.amount = signedAmount;
                        out.rows << r;
                    } else {
                        open(main, signedAmount);
                    }
                }
            }
            // The line's own account.
            if (!marked(code))
                continue;
            // Any value other than exactly "C", including an empty one, makes the line a debit.
            // The same test picks the column below, so sign and side agree.
            const double signedAmount = crdb == "C" ? -a : a;
            if (day < m_from) {
                open(code, signedAmount);
                continue;
            }
            Reference_Row r = base(code);
            if (crdb == "C")
                r.credit = a;
            else
                r.debit = a;
            r.amount = signedAmount;
            // With the option off the list is empty, and the description takes the branch without
            // references. Otherwise bills 101 and 102 settled by this line give "[101,102]".
            const QStringList bills = m_opt.contraAndBillRefs ? m_bills.value(rs.text("mauto").toUpper()) : QStringList();
            const QString refs = bills.isEmpty() ? QString() : "[" + bills.join(',') + "]";
            if (!fromDb && !fromCr) {
                r.desc = t;
            } else {
                const QVariant contra = fromDb ? db : cr;
                if (m_opt.contraAndBillRefs) {
                    r.agnsAc = contra.toInt();
                    r.agnsCode = known(contra) ? QVariant(account(contra).code) : QVariant();
                    r.agnsName = known(contra) ? QVariant(account(contra).name) : QVariant();
                }
                const QString k = account(contra).code, n = account(contra).name;
                // Two forms of the description, with and without the account's name. Without
                // references the short form needs a journal whose account came from db_acc. With
                // references a credit line always uses the full form, and a debit line uses the
                // short one in any journal.
                const QString full = "[" + k + "]  " + n + "   " + t, codeOnly = "[" + k + "]  " + t;
                if (refs.isEmpty())
                    r.desc = fromDb && journal ? codeOnly : full;
                else if (crdb == "C")
                    r.desc = full + " " + refs;
                else
                    r.desc = (journal ? codeOnly : full) + " " + refs;
            }
            out.rows << r;
        }
    }

    db::Connection &m_conn;
    QString m_marker;
    QDate m_from, m_to, m_yearStart;
    Reference_Options m_opt;
    QString m_year, m_db, m_code;
    int m_number = 0;
    QHash<qint32, Account> m_accounts;
    QHash<QString, QStringList> m_bills;
    QHash<QString, double> m_openings;
};

// Lists the documents of one database and period without marker, openings or balances. The
// constructor loads the lookups; unregistered and bills then append to out, so the order of those
// calls is the order of the rows.
class Audit_Reference {
public:
    Audit_Reference(db::Connection &conn, const QString &db, const QDate &from, const QDate &to, bool purchases, const QString &code)
        : m_conn(conn), m_db(db), m_from(from), m_to(to), m_purchases(purchases), m_code(code), m_number(code.toInt())
    {
        db::Recordset rs = m_conn.execute("SELECT Autotrno, AC_Code, AC_NAME FROM `" + db + "`.master");
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            m_accounts.insert(rs.value(0).toInt(), {rs.text("AC_Code"), rs.text("AC_NAME"), false});
        db::Recordset f = m_conn.execute("SELECT Autotrno, Party_Autotrno, Party_Autotrno1, Party_Autotrno2 FROM `" + db + "`.FormMast");
        for (f.moveFirst(); !f.eof(); f.moveNext())
            m_classes.insert(f.value(0).toInt(), {f.value(1), f.value(2), f.value(3)});
        db::Recordset c = m_conn.execute("SELECT Autotrno, Party_Autotrno FROM `" + db + "`.INVTAX");
        for (c.moveFirst(); !c.eof(); c.moveNext())
            m_charges.insert(c.value(0).toInt(), c.value(1));
    }

    QVector<Reference_Row> out;

    // Gives two rows per document, both filed under the account: a credit that names the party as
    // counter-account and a debit that names the account itself, for the same rounded amount.
    void unregistered()
    {
        db::Recordset rs = m_conn.execute("SELECT * FROM `" + m_db + "`.PurchaseEntry");
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const QVariant party = rs.value("PartyAuto"), acc = rs.value("AcAuto");
            const QDate day = Day_Of(rs.value("VoucherDate"));
            if (!known(party) || !known(acc) || !within(day))
                continue;
            const double amount = std::fabs(R2(rs.value("Amount").toDouble()));
            Reference_Row p = row(rs.value("Autotrno"), acc, day, rs.text("VoucherNo"));
            p.desc = bracketed(acc);
            set_agns(p, party, account(party).name + "  /  " + Text(rs.value("PartyName")));
            p.credit = amount;
            out << p;
            Reference_Row l = row(rs.value("Autotrno"), acc, day, rs.text("VoucherNo"));
            l.desc = bracketed(party);
            set_agns(l, acc, account(acc).name);
            l.debit = amount;
            out << l;
        }
    }

    // Every row of a bill is filed under the bill's account, including tax and charge rows; the
    // ledger actually posted to is in the counter-account fields. Tax and charge rows do not
    // depend on the bill's account being known.
    void bills()
    {
        db::Recordset rs = m_conn.execute("SELECT * FROM `" + m_db + "`." + (m_purchases ? "Pur_Mast" : "Inv_Mast"));
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const QVariant party = rs.value("PartyAuto"), acc = rs.value("AcAuto"), id = rs.value("Autotrno");
            const QDate day = Day_Of(rs.value("BillDate"));
            if (!within(day))
                continue;
            // A class that is not found gives an empty list, so the bill has no tax rows and no
            // tax is taken from the share.
            const QVector<QVariant> taxAccounts = m_classes.value(rs.value("TaxAuto").toInt());
            if (known(party) && known(acc)) {
                // Starts from the net amount and removes each tax and charge that has a ledger id
                // above 0. Net 118 with taxes of 9 and 9 leaves 100 for the account's row, while
                // the party's row keeps the full 118.
                double share = rs.value("NetAmount").toDouble();
                for (int k = 0; k < taxAccounts.size(); ++k)
                    if (taxAccounts[k].toLongLong() > 0)
                        share -= rs.value(QStringLiteral("TaxAmt%1").arg(k + 1)).toDouble();
                for (int n = 1; n <= 6; ++n)
                    if (chargeAccount(rs.value(QStringLiteral("T%1Auto").arg(n))).toLongLong() > 0)
                        share -= rs.value(QStringLiteral("T%1AMT").arg(n)).toDouble();
                Reference_Row p = row(id, acc, day, rs.text("BillNo"));
                p.desc = bracketed(acc);
                set_agns(p, party, account(party).name);
                (m_purchases ? p.credit : p.debit) = std::fabs(R2(rs.value("NetAmount").toDouble()));
                out << p;
                Reference_Row l = row(id, acc, day, rs.text("BillNo"));
                l.desc = bracketed(party);
                set_agns(l, acc, account(acc).name);
                (m_purchases ? l.debit : l.credit) = std::fabs(R2(share));
                out << l;
            }
            // One tax line per tax ledger of the bill's class.
            for (int k = 0; k < taxAccounts.size(); ++k) {
                const QVariant tax = taxAccounts[k];
                if (tax.toLongLong() <= 0 || !known(tax) || !known(party))
                    continue;
                Reference_Row t = row(id, acc, day, rs.text("BillNo"));
                t.desc = " [ " + account(party).code + " ]  - " + account(party).name;
                set_agns(t, tax, account(tax).name);
                (m_purchases ? t.debit : t.credit) = rs.value(QStringLiteral("TaxAmt%1").arg(k + 1)).toDouble();
                t.cauto = QString::number(m_number) + Text(id);
                t.letterRec = 3;
                out << t;
            }
            // Every charge with a ledger of its own.
            for (int n = 1; n <= 6; ++n) {
                const QVariant ledger = chargeAccount(rs.value(QStringLiteral("T%1Auto").arg(n)));
                if (ledger.toLongLong() <= 0)
                    continue;
                Reference_Row c = row(id, acc, day, rs.text("BillNo").trimmed());
                c.desc = known(acc) ? bracketed(acc) : QString();
                c.agnsAc = ledger.toInt();
                // An unknown ledger still gets its row with the id; only code and name are left
                // unset.
                if (known(ledger)) {
                    c.agnsCode = account(ledger).code;
                    c.agnsName = account(ledger).name;
                }
                const double amount = rs.value(QStringLiteral("T%1AMT").arg(n)).toDouble();
                if (m_purchases && amount < 0)
                    c.credit = std::fabs(amount);
                else
                    (m_purchases ? c.debit : c.credit) = amount;
                out << c;
            }
        }
    }

private:
    bool known(const QVariant &id) const { return Has(id) && m_accounts.contains(id.toInt()); }
    Account account(const QVariant &id) const { return m_accounts.value(id.toInt()); }
    QString bracketed(const QVariant &id) const { return "[" + account(id).code + "]  " + account(id).name; }
    // Checks both ends, each inclusive. Nothing outside the period is needed here, as no openings
    // are kept.
    bool within(const QDate &day) const { return day.isValid() && day >= m_from && day <= m_to; }
    // Turns a bill's charge slot into its ledger id. An empty or unlisted slot gives a null
    // variant, which converts to 0 and so fails the callers' test for an id above 0.
    QVariant chargeAccount(const QVariant &slot) const
    {
        if (!Has(slot) || !m_charges.contains(slot.toInt()))
            return QVariant();
        return m_charges.value(slot.toInt());
    }
    Reference_Row row(const QVariant &id, const QVariant &filedUnder, const QDate &day, const QString &trno) const
    {
        Reference_Row r;
        r.compAuto = m_number;
        r.autotrno = Text(id);
        r.party = filedUnder.toInt();
        r.date = day;
        r.trno = trno;
        r.typetra = m_purchases ? "PB" : "SB";
        r.cauto = Text(id) + m_code.trimmed();
        return r;
    }
    void set_agns(Reference_Row &r, const QVariant &id, const QString &name) const
    {
        r.agnsAc = id.toInt();
        r.agnsCode = account(id).code;
        r.agnsName = name;
    }

    db::Connection &m_conn;
    QString m_db;
    QDate m_from, m_to;
    bool m_purchases;
    QString m_code;
    int m_number;
    QHash<qint32, Account> m_accounts;
    QHash<int, QVector<QVariant>> m_classes;
    QHash<int, QVariant> m_charges;
};

// Keeps a missing amount, shown as "-", apart from a zero, which is formatted as a number with two
// decimals.
QString Amount_Text(const QVariant &v)
{
    if (!Has(v))
        return QStringLiteral("-");
    return Format_Fixed(v.toDouble(), 2);
}

} // namespace

// A preset that labels unregistered purchases "URD" and gives their account rows a positive amount
// for a positive source amount. It leaves out reverse-charge documents, voucher counter-accounts
// and bill references, and the amount on bill rows.
Reference_Options Reference_Register_Options()
{
    Reference_Options o;
    o.urpType = QStringLiteral("URD");
    o.urpAccountAmountBySide = true;
    o.reverseCharge = false;
    o.contraAndBillRefs = false;
    o.amountOnBillRows = false;
    return o;
}

// The list of databases must not be empty, because the first one supplies the accounts and bill
// references for all. The unnamed string parameter is ignored.
Reference_Ledger Reference_Build(db::Connection &conn, const QStringList &databases, const QString &, const QString &marker,
                                 const QDate &from, const QDate &to, const QDate &yearStart, int year, const QString &suffix,
                                 const Reference_Options &options)
{
    Reference ref(conn, marker, from, to, yearStart, options);
    ref.loadAccounts(databases.first());
    for (const QString &db : databases)
        ref.walk(db, year, suffix);
    ref.finish();
    return ref.out;
}

QVector<Reference_Row> Reference_Audit(db::Connection &conn, const QString &yearDb, const QDate &from, const QDate &to,
                                       bool purchases, const QString &companyCode)
{
    Audit_Reference ref(conn, yearDb, from, to, purchases, companyCode);
    if (purchases)
        ref.unregistered();
    ref.bills();
    return ref.out;
}

// Writes the fields in a fixed order, with "-" for null ones. A description can contain " | "
// itself, as those of unregistered purchases do, so the text suits comparison as a whole and
// cannot be split back into fields reliably.
QString Row_Text(const Reference_Row &r)
{
    return QStringList{QString::number(r.compAuto), r.autotrno, QString::number(r.party), r.date.toString(Qt::ISODate), r.trno,
                       r.typetra, r.chequeno, r.desc, Has(r.agnsAc) ? QString::number(r.agnsAc.toInt()) : "-",
                       Has(r.agnsCode) ? r.agnsCode.toString() : "-", Has(r.agnsName) ? r.agnsName.toString() : "-",
                       Amount_Text(r.debit), Amount_Text(r.credit), Amount_Text(r.amount), r.cauto,
                       Has(r.letterRec) ? QString::number(r.letterRec.toInt()) : "-"}
        .join(QStringLiteral(" | "));
}

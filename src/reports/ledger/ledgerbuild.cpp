#include "reports/ledger/ledgerbuild.h"

#include "core/rounding.h"
#include "core/session.h"
#include "core/scratch.h"
#include "core/settings.h"
#include "core/sqlhelpers.h"
#include "lookup/marker.h"

#include <QMap>
#include <QSet>
#include <QVector>


namespace {

// A text as it stands inside a quoted LIKE pattern, matching itself only.
QString Like_Literal(const QString &text)
{
    QString out;
    for (QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return db::Escape_Text(out);
}

QString Ifnull(const QString &text)
{
    return QStringLiteral("IFNULL(") + text + QStringLiteral(",'')");
}

// "[code]  name" of a Master row.
QString Bracketed(const QString &master)
{
    return QStringLiteral("CONCAT('[', %1, ']  ', %2)").arg(Ifnull(master + QStringLiteral(".AC_Code")),
                                                             Ifnull(master + QStringLiteral(".AC_NAME")));
}

// An account column counts as present when it is neither Null nor 0.
QString Present(const QString &column)
{
    return QStringLiteral("IFNULL(") + column + QStringLiteral(",0) <> 0");
}

// The tax accounts a rate class names.
QStringList Tax_Columns()
{
    return {QStringLiteral("Party_Autotrno"), QStringLiteral("Party_Autotrno1"), QStringLiteral("Party_Autotrno2")};
}

// The accounts a bill (b) posts to besides its taxes and charges.
QStringList Bill_Accounts()
{
    return {QStringLiteral("b.PartyAuto"), QStringLiteral("b.AcAuto")};
}

// The bills of a kind: purchase or sale.
QString Bill_Table(bool purchase)
{
    return purchase ? QStringLiteral("Pur_Mast") : QStringLiteral("Inv_Mast");
}

// Their place among a day's documents (Document_Order).
char Bill_Rank(bool purchase)
{
    return purchase ? '2' : '3';
}

// A row's place among its account's rows of one day (ledger.DayOrder): the
// kind of document (rank: unregistered purchases, purchase bills, sale
// bills, reverse-charge purchases, voucher lines, opening bank entries),
// the document by its id, then which row of it (`row`, SQL texts). Each part
// has a fixed width, so the texts sort as the numbers do and two builds of
// the same books give an account's day the same order whichever way the
// server read the documents.
QString Document_Order(char rank, const QString &id, const QString &row)
{
    return QStringLiteral("CONCAT('%1', LPAD(%2, 20, '0'), %3)").arg(QString(QLatin1Char(rank)), id, row);
}

// A voucher line's place: its key (its voucher's key and its number), its
// own id where two lines share a key, then which row of it.
QString Line_Order(const QString &line, const QString &row)
{
    return QStringLiteral("CONCAT('5', RPAD(IFNULL(%1.mauto, ''), 30, ' '), LPAD(%1.id, 20, '0'), %2)").arg(line, row);
}

QString Union_All(const QStringList &selects)
{
    return selects.join(QStringLiteral(" UNION ALL "));
}

// A database's documents of the table held in Edit left out, tested on the
// build's rows only where the build's statement finds something held.
QString Not_Held(const Held_Out &held, const QString &table, const QString &column)
{
    return held.If_Any_Held(held.Not_Held(table, column));
}

} // namespace

Ledger_Build_Options Ledger_Window_Options()
{
    return Ledger_Build_Options();
}

Ledger_Build_Options Register_Window_Options()
{
    Ledger_Build_Options o;
    o.databases = Ledger_Build_Options::Databases::Open_Year;
    o.urpTypeCode = QStringLiteral("URD");
    o.reverseCharge = false;
    o.urpAccountAmount = Ledger_Build_Options::Urp_Account_Amount::By_Side;
    o.contraAndBillRefs = false;
    o.amountOnBillRows = false;
    o.balanceRetries = 3;
    return o;
}

Ledger_Build_Options Audit_Options(bool purchases)
{
    Ledger_Build_Options o;
    o.databases = Ledger_Build_Options::Databases::Open_Year;
    o.selection = Ledger_Build_Options::Selection::Period_Documents;
    o.unregisteredPurchases = purchases;
    o.urpTypeCode = QStringLiteral("PB");
    o.urpTexts = Ledger_Build_Options::Urp_Texts::Audit;
    o.amountOnUrpRows = false;
    o.purchaseBills = purchases;
    o.saleBills = !purchases;
    o.reverseCharge = false;
    o.voucherLines = false;
    o.amountOnBillRows = false;
    o.filing = Ledger_Build_Options::Filing::Document_Account;
    o.taxRowLetterRec = 3;
    return o;
}

Ledger_Build_Request Session_Build_Request(const QDate &from, const QDate &to, const QString &mode)
{
    Ledger_Build_Request r;
    r.owner = Workstation_Key();
    r.marker = Branch_Str;
    r.from = from;
    r.to = to;
    r.yearDb = Year_Db_Name.trimmed();
    r.commonDb = Common_Db_Name;
    r.yearStart = QDate::fromString(Year_Start_Date, QStringLiteral("dd/MM/yyyy"));
    r.companyNo = Company_No;
    r.dbSuffix = Db_Suffix;
    r.mode = mode;
    return r;
}

Held_Scope Ledger_Build_Holds(const Ledger_Build_Request &request, const Ledger_Build_Options &options)
{
    const QString marked = QStringLiteral(" in (") + Marked_Ids_Sql(QStringLiteral("Master"), request.marker) + QLatin1Char(')');
    const auto line = [](const QString &condition) {
        return QStringLiteral("exists (select 1 from mast_trm l where l.autotrno = d.autotrno and (") + condition + QStringLiteral("))");
    };
    if (request.mode == QLatin1String("Bank ReconU") || request.mode == QLatin1String("Bank ReconC")) {
        // As Bank_Consil reads them: a receipt by its voucher's bank, a
        // payment by the paying bank's line, a transfer by the receiving
        // bank's.
        const bool cleared = request.mode == QLatin1String("Bank ReconC");
        const auto open = [](const QString &flag) { return QStringLiteral("IFNULL(%1, 0) = 0").arg(flag); };
        const QString entries = cleared
            ? QStringLiteral("(d.typetra = 'BR' and d.db_acc") + marked + QStringLiteral(" and l.bank_flg = 1) or (l.typetra = 'BP' and l.bank_flg = 1 and (l.cr_acc")
                  + marked + QStringLiteral(" or (l.code") + marked + QStringLiteral(" and IFNULL(l.bankTo_flg, 0) <> 0)))")
            : QStringLiteral("(d.typetra = 'BR' and d.db_acc") + marked + QStringLiteral(" and ") + open(QStringLiteral("l.bank_flg"))
                  + QStringLiteral(") or (l.typetra = 'BP' and IFNULL(l.bankTo_flg, 0) <> 1 and l.bankto_bank = 1 and ((l.cr_acc") + marked
                  + QStringLiteral(" and ") + open(QStringLiteral("l.bank_flg")) + QStringLiteral(") or (l.code") + marked + QStringLiteral(" and ")
                  + open(QStringLiteral("l.bankTo_flg")) + QStringLiteral(")))");
        return Held_Scope::Vouchers_Only().narrow(Held_Kind::Vouchers, line(entries));
    }
    if (request.mode.contains(QLatin1String("Chk"))) {
        const QString type = request.mode == QLatin1String("ChkBankP") ? QStringLiteral("BP")
            : request.mode == QLatin1String("ChkCashR")                ? QStringLiteral("CR")
            : request.mode == QLatin1String("ChkCashP")                ? QStringLiteral("CP")
                                                                       : QStringLiteral("BR");
        return Held_Scope::Vouchers_Only()
            .narrow(Held_Kind::Vouchers,
                    line(QStringLiteral("l.typetra = '%1' and IF(%2, l.db_acc, l.cr_acc)").arg(type, Present(QStringLiteral("l.db_acc"))) + marked))
            .dated(request.from, request.to);
    }
    QList<Held_Kind> kinds;
    if (options.unregisteredPurchases)
        kinds << Held_Kind::Unregistered;
    if (options.purchaseBills)
        kinds << Held_Kind::Purchases;
    if (options.saleBills)
        kinds << Held_Kind::Sales;
    if (options.reverseCharge)
        kinds << Held_Kind::Reverse_Charge;
    if (options.voucherLines)
        kinds << Held_Kind::Vouchers;
    Held_Scope scope = Held_Scope::Nothing();
    for (Held_Kind kind : kinds)
        scope[kind].shown = true;
    if (options.selection == Ledger_Build_Options::Selection::Period_Documents)
        return scope.dated(request.from, request.to);
    QString accounts = Marked_Ids_Sql(QStringLiteral("Master"), request.marker);
    if (!options.accounts.isEmpty())
        accounts += QStringLiteral(" and Autotrno in (") + options.accounts.join(QLatin1Char(',')) + QLatin1Char(')');
    // A ledger brings its balance forward: every document up to its last day.
    return scope.within(accounts, Kapat_Ledger_Id, Tds_Ledger_Id).dated(QDate(), request.to);
}

void Build_Ledger(db::Connection &conn, const Ledger_Build_Request &request, const Ledger_Build_Options &options)
{
    Ledger_Builder(conn, request, options).Ledger_Posting();
}

QStringList Ledger_Read_Indexes(const Ledger_Build_Request &request, const Ledger_Build_Options &options)
{
    if (options.periodSums)
        return {};
    if (request.mode.contains(QLatin1String("Chk")))
        return {QStringLiteral("WsKey,TrsubTrno,ID")};
    if (options.filing == Ledger_Build_Options::Filing::Document_Account)
        return {QLatin1String(Ledger_Document_Index)};
    // The ledgers, books and bank lists read each account's rows by the
    // account, in date order: the read then sorts nothing but the accounts,
    // where sorting a long year's rows would cost more than keeping the
    // index up as they are written.
    return {QLatin1String(Ledger_Account_Index)};
}

const char *const Ledger_Account_Index = "WsKey,party,comp_auto,fd_date,DayOrder,ID";
const char *const Ledger_Document_Index = "WsKey,party,autotrno,fd_date,trno,DayOrder,ID";

QString Owner_Tempmast_Rows_Sql(const QString &owner)
{
    return QStringLiteral("select * from TEMPMAST where WsKey = '") + db::Escape_Text(owner) + QLatin1Char('\'');
}

QString Company_Year_Pattern(qint64 companyNo, int year, const QString &suffix)
{
    // One character before the code: company 7 must not walk company 1007.
    const QString code = QStringLiteral("%1").arg(companyNo, 3, 10, QLatin1Char('0'));
    return QLatin1Char('_') + Like_Literal((code + QString::number(year) + suffix).toLower());
}

QString Database_Company_Code(const QString &database, int year, const QString &suffix)
{
    const QString tail = QString::number(year) + suffix;
    const QString name = database.trimmed();
    if (name.size() > tail.size() + 1 && name.endsWith(tail, Qt::CaseInsensitive))
        return name.mid(1, name.size() - 1 - tail.size());
    return name.mid(1, 3);
}

// ------------------------------------------------------------------ builder

Ledger_Builder::Ledger_Builder(db::Connection &conn, Ledger_Build_Request request, Ledger_Build_Options options)
    : m_conn(conn), m_req(std::move(request)), m_opt(std::move(options))
{
}

QString Ledger_Builder::Table(const QString &db, const QString &table) const
{
    return Quoted_Name(db) + QLatin1Char('.') + table;
}

QString Ledger_Builder::Lit(const QString &text) const
{
    return QLatin1Char('\'') + db::Escape_Text(text) + QLatin1Char('\'');
}

QString Ledger_Builder::Day(const QDate &d) const
{
    return QLatin1Char('\'') + d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
}

// Every bound compares by calendar day: a document at 15:30 on the To date
// is in the period.
QString Ledger_Builder::Up_To(const QString &column) const
{
    return column + QStringLiteral(" < ") + Day(m_req.to.addDays(1));
}

QString Ledger_Builder::Period(const QString &column) const
{
    return column + QStringLiteral(" >= ") + Day(m_req.from) + QStringLiteral(" AND ") + Up_To(column);
}

QString Ledger_Builder::Before(const QString &column) const
{
    // Nothing after the To date is read, whatever the From date.
    const QDate bound = std::min(m_req.from, m_req.to.addDays(1));
    return column + QStringLiteral(" < ") + Day(bound);
}

QString Ledger_Builder::Add_In_Ledger(const QString &master) const
{
    return QStringLiteral("(IFNULL(LOCATE(BINARY ") + Lit(m_req.marker) + QStringLiteral(", ") + master
        + QStringLiteral(".branchstr), 0) > 0)");
}

// Where the documents are taken whatever is marked, a row needs no mark.
QString Ledger_Builder::Marked_Or_All(const QString &master) const
{
    if (m_opt.selection == Ledger_Build_Options::Selection::Period_Documents)
        return QStringLiteral("1 = 1");
    return Add_In_Ledger(master);
}

// A build for few accounts (a book, one busy account) reads their voucher
// lines through the lines' account indexes instead of every line of the
// year; for many, one pass over the lines costs less.
constexpr int Few_Accounts = 64;

void Ledger_Builder::Find_Few_Marked()
{
    m_fewMarked.clear();
    if (m_opt.selection != Ledger_Build_Options::Selection::Marked_With_Openings)
        return;
    if (!m_opt.accounts.isEmpty()) {
        m_fewMarked = m_opt.accounts;
        return;
    }
    db::Recordset rs = m_conn.execute(QStringLiteral("SELECT m.Autotrno FROM ") + Table(m_req.yearDb, QStringLiteral("master m"))
                                      + QStringLiteral(" WHERE ") + Add_In_Ledger(QStringLiteral("m"))
                                      + QStringLiteral(" LIMIT %1").arg(Few_Accounts + 1));
    if (rs.recordCount() > Few_Accounts)
        return;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        m_fewMarked << QString::number(rs.value(0).toLongLong());
    if (m_fewMarked.isEmpty())
        m_fewMarked << QStringLiteral("NULL"); // nothing marked: no line touches a marked account
}

QString Ledger_Builder::Few_Marked_Lines(const QString &t) const
{
    if (m_fewMarked.isEmpty())
        return QString();
    const QString ids = m_fewMarked.join(QLatin1Char(','));
    // A row of a line is kept only for a marked main account (its debit or
    // credit account) or a marked own account: the line touches one.
    return QStringLiteral(" AND (%1.code IN (%2) OR %1.db_acc IN (%2) OR %1.cr_acc IN (%2))").arg(t, ids);
}

QString Ledger_Builder::Read_Marked_Only(const QString &master) const
{
    if (m_opt.selection != Ledger_Build_Options::Selection::Marked_With_Openings
        || m_opt.filing != Ledger_Build_Options::Filing::Own_Account)
        return QString();
    return QStringLiteral(" AND ") + Add_In_Ledger(master);
}

QString Ledger_Builder::Only_Accounts(const QStringList &columns) const
{
    if (m_opt.accounts.isEmpty())
        return QString();
    const QString ids = m_opt.accounts.join(QLatin1Char(','));
    QStringList any;
    for (const QString &c : columns)
        any << QStringLiteral("%1 IN (%2)").arg(c, ids);
    return QStringLiteral(" AND (") + any.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

QString Ledger_Builder::Filed_Only(const QString &documentAccount, const QStringList &ownColumns) const
{
    if (m_opt.filing != Ledger_Build_Options::Filing::Document_Account)
        return Only_Accounts(ownColumns);
    QString out = Only_Accounts({documentAccount});
    if (!m_opt.documentsUpTo.isEmpty()) {
        const QString alias = documentAccount.section(QLatin1Char('.'), 0, 0);
        out += QStringLiteral(" AND BINARY CAST(%1.Autotrno AS CHAR) <= BINARY %2").arg(alias, Lit(m_opt.documentsUpTo));
    }
    return out;
}

bool Ledger_Builder::Reaches_Accounts(const Walk &w, const QString &table, const QStringList &columns) const
{
    // Filed under the document's account, every row of a document goes
    // where its account does, whatever the tax and charge accounts are.
    if (m_opt.accounts.isEmpty() || m_opt.filing == Ledger_Build_Options::Filing::Document_Account)
        return true;
    return m_conn.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM ") + Table(w.db, table) + QStringLiteral(" WHERE 1 = 1")
                         + Only_Accounts(columns) + QLatin1Char(')'))
               .toInt()
        != 0;
}

QString Ledger_Builder::Get_Party_Name(const QString &master) const
{
    return QStringLiteral("IF(%1.Autotrno IS NULL, '', %2)").arg(master, Bracketed(master));
}

QString Ledger_Builder::Find_AgnBill(const QString &database, bool onlyMarked, const QString &lineKey) const
{
    // Looked up line by line through the settlements' index by line, in the
    // statement that reads the lines, so that a line names the bills of the
    // same moment as itself; a table of every line's bills made beforehand
    // would be of another moment, and one derived in the statement costs
    // the whole build half as much again.
    QString sql = QStringLiteral("(SELECT CONCAT('[', GROUP_CONCAT(IFNULL(b.bill_no, '') ORDER BY b.bill_no SEPARATOR ','), ']') FROM ")
        + Table(database, QStringLiteral("b_mast b"));
    if (onlyMarked)
        sql += QStringLiteral(" JOIN ") + Table(m_req.yearDb, QStringLiteral("master bm")) + QStringLiteral(" ON b.party = bm.Autotrno");
    sql += QStringLiteral(" WHERE b.trsubtrno = ") + lineKey;
    if (onlyMarked)
        sql += QStringLiteral(" AND ") + Add_In_Ledger(QStringLiteral("bm"));
    return sql + QLatin1Char(')');
}

void Ledger_Builder::Update_Opening_In_Temp_Mast(const QString &code, const QString &movements)
{
    m_conn.exec(QStringLiteral("UPDATE ") + Table(m_req.commonDb, QStringLiteral("tempmast t"))
                + QStringLiteral(" JOIN (SELECT party, SUM(amt) AS amt FROM (") + movements
                + QStringLiteral(") x GROUP BY party) o ON o.party = t.party SET t.balance = t.balance + o.amt WHERE t.WsKey = ")
                + Lit(m_req.owner) + QStringLiteral(" AND t.Comp_Auto = ") + QString::number(code.toLongLong()));
}

QString Ledger_Builder::Valid_Add(const QString &bankMaster, const QString &flag) const
{
    // A Null clearing flag reads as not cleared.
    const bool cleared = m_req.mode == QLatin1String("Bank ReconC");
    return QStringLiteral("(") + Add_In_Ledger(bankMaster) + QStringLiteral(" AND IFNULL(") + flag
        + (cleared ? QStringLiteral(", 0) <> 0)") : QStringLiteral(", 0) = 0)"));
}

QString Ledger_Builder::Valid_Bank_Recon_Date(const QString &date) const
{
    return QStringLiteral("(") + date + QStringLiteral(" IS NOT NULL AND ") + date + QStringLiteral(" >= ") + Day(m_req.from)
        + QLatin1Char(')');
}

void Ledger_Builder::Write(const QStringList &columns, const QStringList &values, const QString &from)
{
    if (!m_opt.periodSums) {
        m_parts.push_back({columns, values, from});
        return;
    }
    auto value = [&](const char *column) {
        const int i = columns.indexOf(QLatin1String(column));
        return i < 0 ? QStringLiteral("NULL") : values.at(i);
    };
    // Each source is summed per account on its own: the union then holds an
    // account's few partial sums, not every row of the year.
    m_sumSources << QStringLiteral("SELECT %1 AS wskey, party, SUM(debit) AS debit, SUM(credit) AS credit FROM (SELECT %2 AS party, %3 AS debit, "
                                   "%4 AS credit ")
                            .arg(Lit(m_req.owner), value("party"), value("debit"), value("credit"))
            + from + QStringLiteral(") s GROUP BY party");
}

void Ledger_Builder::Opening(const QString &code, const QString &movements)
{
    m_openings.push_back({code, movements});
}

QString Ledger_Builder::Opening_Key(const QString &code) const
{
    return m_req.owner + QStringLiteral(" opening ") + code;
}

// The books are read by this one statement, whatever the build: every row
// of the period and every account's movements before it, of every database
// walked. At READ COMMITTED one statement reads the books of one moment, so
// a document another workstation saves, takes into Edit or deletes during
// the build is whole in it or absent, and its reads take no lock, so no
// save waits for a build. A consistent snapshot across several statements
// would not do: at REPEATABLE READ the server reads the source of each
// INSERT ... SELECT with shared locks, and every save touching the rows
// read would wait for the build. The movements before the period are
// written as one row per account under a key of their own (Opening_Key)
// and taken into tempmast from there by Take_Openings.
void Ledger_Builder::Read_Books()
{
    QStringList selects;
    if (!m_opt.periodSums) {
        QStringList columns;
        for (const Part &part : std::as_const(m_parts))
            for (const QString &c : part.columns)
                if (!columns.contains(c))
                    columns << c;
        if (!m_openings.isEmpty())
            for (const char *c : {"party", "amount"})
                if (!columns.contains(QLatin1String(c)))
                    columns << QLatin1String(c);
        if (columns.isEmpty())
            return;
        for (const Part &part : std::as_const(m_parts)) {
            QStringList values;
            for (const QString &c : std::as_const(columns)) {
                const int i = part.columns.indexOf(c);
                values << (i < 0 ? QStringLiteral("NULL") : part.values.at(i));
            }
            selects << QStringLiteral("SELECT ") + Lit(m_req.owner) + QStringLiteral(", ") + values.join(QStringLiteral(", ")) + QLatin1Char(' ')
                    + part.from;
        }
        for (const Opening_Source &o : std::as_const(m_openings)) {
            QStringList values;
            for (const QString &c : std::as_const(columns))
                values << (c == QLatin1String("party") ? QStringLiteral("o.party")
                           : c == QLatin1String("amount") ? QStringLiteral("o.amt")
                                                          : QStringLiteral("NULL"));
            selects << QStringLiteral("SELECT ") + Lit(Opening_Key(o.code)) + QStringLiteral(", ") + values.join(QStringLiteral(", "))
                    + QStringLiteral(" FROM ") + Opening_Sums(o.movements) + QStringLiteral(" o");
        }
        // The rows of a document are written as their document comes and by
        // their row number (k), whatever the server's join buffer holds: a
        // buffered join would write every k = 1 row of a buffer's documents
        // before its k = 2 rows, so that an account's entries of one day came
        // in an order that hung on how many other documents the build reads.
        // (A build for some accounts must give them the order of the whole.)
        m_conn.exec(QStringLiteral("SET STATEMENT join_cache_level=0 FOR INSERT INTO ") + Table(m_req.commonDb, QStringLiteral("ledger"))
                    + QStringLiteral(" (WsKey, ") + columns.join(QStringLiteral(", ")) + QStringLiteral(") ") + Union_All(selects));
    } else {
        selects = m_sumSources;
        for (const Opening_Source &o : std::as_const(m_openings))
            selects << QStringLiteral("SELECT ") + Lit(Opening_Key(o.code)) + QStringLiteral(", o.party, o.amt, 0 FROM ")
                    + Opening_Sums(o.movements) + QStringLiteral(" o");
        if (selects.isEmpty())
            return;
        // The rows' debits and credits summed per account: none of the rows
        // is written.
        m_conn.exec(QStringLiteral("INSERT INTO ") + Table(m_req.commonDb, QStringLiteral("templedger"))
                    + QStringLiteral(" (WsKey, PARTY, CREDIT, Debit) SELECT wskey, party, SUM(credit), SUM(debit) FROM (") + Union_All(selects)
                    + QStringLiteral(") x GROUP BY wskey, party"));
    }
    m_parts.clear();
    m_sumSources.clear();
}

QString Ledger_Builder::Opening_Sums(const QString &movements) const
{
    // The first select names the columns, whichever movements follow.
    return QStringLiteral("(SELECT party, SUM(amt) AS amt FROM (SELECT NULL AS party, 0 AS amt FROM DUAL WHERE FALSE UNION ALL ") + movements
        + QStringLiteral(") x GROUP BY party)");
}

// Each company's movements before the period, read with the rest, onto its
// accounts' balances; their rows then go.
void Ledger_Builder::Take_Openings()
{
    const QString table = Table(m_req.commonDb, m_opt.periodSums ? QStringLiteral("templedger") : QStringLiteral("ledger"));
    const QString amount = m_opt.periodSums ? QStringLiteral("Debit") : QStringLiteral("amount");
    QSet<QString> done;
    for (const Opening_Source &o : std::as_const(m_openings)) {
        if (done.contains(o.code))
            continue;
        done.insert(o.code);
        const QString mine = QStringLiteral(" WHERE WsKey = ") + Lit(Opening_Key(o.code));
        Balance_Statement(o.code, QStringLiteral("SELECT party, ") + amount + QStringLiteral(" AS amt FROM ") + table + mine);
        m_conn.exec(QStringLiteral("DELETE FROM ") + table + mine);
    }
    m_openings.clear();
}

QStringList Ledger_Builder::Walked_Databases()
{
    if (m_opt.databases == Ledger_Build_Options::Databases::Open_Year)
        return {m_req.yearDb};
    QStringList out;
    db::Recordset rs = m_conn.execute(QStringLiteral("show databases like '")
                                      + Company_Year_Pattern(m_req.companyNo, m_req.yearStart.year(), m_req.dbSuffix)
                                      + QLatin1Char('\''));
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        out << db::Recordset::toText(rs.value(0));
    return out;
}

void Ledger_Builder::Ledger_Posting()
{
    // A line settling many bills lists them all.
    m_conn.exec(QStringLiteral("SET SESSION group_concat_max_len = 16777216"));
    const bool withAccounts = m_opt.selection == Ledger_Build_Options::Selection::Marked_With_Openings;
    QVector<Scratch_Copy> tables = {Scratch_Copy(QStringLiteral("ledger"), Ledger_Read_Indexes(m_req, m_opt))};
    if (withAccounts)
        tables << Scratch_Copy(QStringLiteral("tempmast"), Scratch_Indexes(QStringLiteral("tempmast")));
    if (m_opt.periodSums)
        tables << Scratch_Copy(QStringLiteral("templedger"), Scratch_Indexes(QStringLiteral("templedger")));
    Scratch_Build scratch(m_conn, m_req.commonDb, tables, m_req.owner);
    m_parts.clear();
    m_sumSources.clear();
    m_openings.clear();
    // Each statement reads the books of its own moment and without locking
    // them (Read_Books). (Set last before the transaction: it holds for the
    // next one the session starts.)
    if (m_conn.transactionDepth() == 0)
        m_conn.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED"));
    db::Transaction tx(m_conn);
    m_accountSideReached = false;
    scratch.empty();

    if (m_req.mode == QLatin1String("Bank ReconU") || m_req.mode == QLatin1String("Bank ReconC")) {
        Bank_Consil(m_req.yearDb);
    } else if (m_req.mode.contains(QLatin1String("Chk"))) {
        ChkList(m_req.yearDb);
    } else {
        const QVector<Walk> walks = Walks();
        Find_Few_Marked();
        // Every account row first, so that each database's movements find
        // the row of their company, whichever database holds the account.
        QSet<QString> codes;
        if (withAccounts)
            for (const Walk &w : walks) {
                Accounts_Into_Temp_Mast(w, !codes.contains(w.code));
                codes.insert(w.code);
                const QStringList movements = Opening_Movements(w);
                if (!movements.isEmpty())
                    Opening(w.code, Union_All(movements));
            }
        for (const Walk &w : walks)
            Post_Database(w);
    }
    Read_Books();
    Take_Openings();
    // A build for some accounts leaves that to the whole build it goes before.
    if (m_accountSideReached && m_opt.accounts.isEmpty())
        Clear_Empty_Charge_Accounts();
    tx.commit();
    scratch.keep();
}

QVector<Ledger_Builder::Walk> Ledger_Builder::Walks()
{
    QVector<Walk> walks;
    for (const QString &db : Walked_Databases()) {
        Walk w;
        w.db = db;
        w.code = Database_Company_Code(db, m_req.yearStart.year(), m_req.dbSuffix);
        w.number = w.code.toLongLong();
        w.held = Held_Out::In_Statement(m_conn, db);
        walks << w;
    }
    return walks;
}

// The same selects as the build's (Post_Database, Opening_Movements), each
// summed per account where it is read, so that a statement carries an
// account's few partial sums and never a row of the year. The voucher lines,
// the most rows a year holds, are read in parts by their key: each part
// reads its range of the table's clustered key alone, and the parts are read
// side by side.
Ledger_Builder::Account_Reach Ledger_Builder::Account_Reach_Sql(qint64 linesPerRead)
{
    static const QString Lines_Part = QStringLiteral("/*lines*/TRUE");
    m_parts.clear();
    m_sumSources.clear();
    m_openings.clear();
    const QVector<Walk> walks = Walks();
    Find_Few_Marked();
    // A database's voucher lines cut into ranges of their key; the last
    // range open-ended, so that a line saved meanwhile is read by one part.
    const auto parts = [&](const Walk &w) {
        db::Recordset rs = m_conn.execute(QStringLiteral("SELECT MIN(id), MAX(id) FROM ") + Table(w.db, QStringLiteral("mast_trm")));
        rs.moveFirst();
        if (rs.eof() || rs.value(0).isNull())
            return QStringList{QStringLiteral("TRUE")};
        const qint64 low = rs.value(0).toLongLong() - 1, high = rs.value(1).toLongLong();
        const qint64 count = std::clamp<qint64>((high - low) / std::max<qint64>(linesPerRead, 1), 1, 64);
        QStringList out;
        for (qint64 i = 0; i < count; ++i) {
            const qint64 from = low + (high - low) * i / count, to = low + (high - low) * (i + 1) / count;
            out << (i + 1 < count ? QStringLiteral("(id > %1 AND id <= %2)").arg(from).arg(to) : QStringLiteral("id > %1").arg(from));
        }
        return out;
    };
    const auto cut = [&](QStringList &into, const QString &statement, const QStringList &ranges) {
        if (!statement.contains(Lines_Part)) {
            into << statement;
            return;
        }
        for (const QString &range : ranges)
            into << QString(statement).replace(Lines_Part, range);
    };
    Account_Reach out;
    m_linesPart = Lines_Part;
    for (const Walk &w : walks) {
        const QStringList ranges = parts(w);
        // The accounts as Accounts_Into_Temp_Mast writes them (one per
        // company and account, its opening balances of every database of the
        // company added), then their movements before the period.
        out.accounts << QStringLiteral("SELECT %1, s.Autotrno, IFNULL(s.OP_BAL, 0) FROM ").arg(w.number) + Table(w.db, QStringLiteral("master s"))
                + QStringLiteral(" JOIN ") + Table(m_req.yearDb, QStringLiteral("master m")) + QStringLiteral(" ON m.Autotrno = s.Autotrno WHERE ")
                + Add_In_Ledger(QStringLiteral("m")) + Only_Accounts({QStringLiteral("m.Autotrno")});
        for (const QString &movement : Opening_Movements(w))
            cut(out.movements, QStringLiteral("SELECT %1, o.party, o.amt FROM ").arg(w.number) + Opening_Sums(movement) + QStringLiteral(" o"),
                ranges);
        m_parts.clear();
        Post_Database(w);
        for (const Part &part : std::as_const(m_parts)) {
            auto value = [&](const char *column) {
                const int i = part.columns.indexOf(QLatin1String(column));
                return i < 0 ? QStringLiteral("NULL") : part.values.at(i);
            };
            // Each amount as the ledger's column keeps it.
            cut(out.rows,
                QStringLiteral("SELECT comp_auto, party, SUM(ABS(debit)), SUM(ABS(credit)), MAX(GREATEST(ABS(IFNULL(debit, 0)), "
                               "ABS(IFNULL(credit, 0)))), MAX(CHAR_LENGTH(trno)) FROM (SELECT %1 AS comp_auto, %2 AS party, "
                               "CAST(%3 AS DOUBLE) AS debit, CAST(%4 AS DOUBLE) AS credit, %5 AS trno ")
                        .arg(value("comp_auto"), value("party"), value("debit"), value("credit"), value("trno"))
                    + part.from + QStringLiteral(") r GROUP BY comp_auto, party"),
                ranges);
        }
    }
    m_linesPart.clear();
    m_parts.clear();
    m_openings.clear();
    return out;
}

// A refused statement leaves the transaction open (the server undoes the
// statement alone), so it may be tried again; a lost connection or a
// deadlock takes the whole transaction with it and ends the build.
void Ledger_Builder::Balance_Statement(const QString &code, const QString &movements)
{
    for (int attempt = 0;; ++attempt) {
        try {
            Update_Opening_In_Temp_Mast(code, movements);
            return;
        } catch (const db::DbError &e) {
            if (attempt >= m_opt.balanceRetries || e.kind() == db::ErrorKind::Connection || db::Is_Deadlock_Code(e.code()))
                throw;
        }
    }
}

void Ledger_Builder::Post_Database(const Walk &w)
{
    if (m_opt.unregisteredPurchases)
        Purchase_Documents(w, Unregistered_Kind());
    if (m_opt.purchaseBills)
        Bills(w, true);
    if (m_opt.saleBills)
        Bills(w, false);
    if (m_opt.reverseCharge)
        Purchase_Documents(w, Reverse_Charge_Kind());
    if (m_opt.voucherLines)
        Voucher_Lines(w);
}

void Ledger_Builder::Accounts_Into_Temp_Mast(const Walk &w, bool first)
{
    const QString tempmast = Table(m_req.commonDb, QStringLiteral("tempmast"));
    const QString accounts = QStringLiteral(" FROM ") + Table(w.db, QStringLiteral("master s")) + QStringLiteral(" JOIN ")
        + Table(m_req.yearDb, QStringLiteral("master m")) + QStringLiteral(" ON m.Autotrno = s.Autotrno WHERE ")
        + Add_In_Ledger(QStringLiteral("m")) + Only_Accounts({QStringLiteral("m.Autotrno")});
    const QString number = QString::number(w.number);
    const QString mineOfCompany = QStringLiteral("t.WsKey = ") + Lit(m_req.owner) + QStringLiteral(" AND t.Comp_Auto = ") + number;
    QString insert = QStringLiteral("INSERT INTO ") + tempmast
        + QStringLiteral(" (WsKey, Comp_Party, Comp_Auto, party, ac_code, ac_name, ct_code, balance) SELECT ")
        + Lit(m_req.owner) + QStringLiteral(", CONCAT(") + Lit(w.code) + QStringLiteral(", s.Autotrno), ") + number
        + QStringLiteral(", s.Autotrno, s.AC_Code, s.AC_NAME, s.CT_CODE, IFNULL(s.OP_BAL, 0)") + accounts;
    if (!first) {
        // Another database of the same company: its opening balances add to
        // the rows already there, and its own accounts get theirs.
        m_conn.exec(QStringLiteral("UPDATE ") + tempmast + QStringLiteral(" t JOIN ") + Table(w.db, QStringLiteral("master s"))
                    + QStringLiteral(" ON s.Autotrno = t.party JOIN ") + Table(m_req.yearDb, QStringLiteral("master m"))
                    + QStringLiteral(" ON m.Autotrno = s.Autotrno SET t.balance = t.balance + IFNULL(s.OP_BAL, 0) WHERE ")
                    + mineOfCompany + QStringLiteral(" AND ") + Add_In_Ledger(QStringLiteral("m")) + Only_Accounts({QStringLiteral("m.Autotrno")}));
        insert += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM ") + tempmast + QStringLiteral(" t WHERE ") + mineOfCompany
            + QStringLiteral(" AND t.party = s.Autotrno)");
    }
    m_conn.exec(insert);
}

// ------------------------------------------------------------ documents
//
// A document gives several rows: each statement reads the document once and
// joins it to a small table of row numbers k (1 to n), one row per k where
// that row applies. STRAIGHT_JOIN keeps the documents the outer table, so
// they are read once whatever n is.

namespace {

QString Row_Numbers(int n)
{
    QStringList rows;
    for (int k = 1; k <= n; ++k)
        rows << QStringLiteral("SELECT %1 AS k").arg(k);
    return QStringLiteral(" STRAIGHT_JOIN (") + rows.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") s");
}

// The expression of row k: CASE s.k WHEN 1 THEN ... END.
QString By_Row(const QStringList &expressions)
{
    if (expressions.size() == 2)
        return QStringLiteral("IF(s.k = 1, %1, %2)").arg(expressions[0], expressions[1]);
    QString out = QStringLiteral("CASE s.k");
    for (int k = 0; k < expressions.size(); ++k)
        out += QStringLiteral(" WHEN %1 THEN %2").arg(k + 1).arg(expressions[k]);
    return out + QStringLiteral(" END");
}

} // namespace

// Unregistered and reverse-charge purchases: the party's line (k = 1), a
// credit, and the purchase account's line (k = 2), a debit, by the
// document's amount rounded. Openings: the party's unrounded, the account's
// rounded.
QString Ledger_Builder::Purchase_Source(const Walk &w, const Purchase_Kind &kind, const QString &when) const
{
    return QStringLiteral(" FROM ") + Table(w.db, kind.table + QStringLiteral(" i")) + QStringLiteral(" JOIN ")
        + Table(m_req.yearDb, QStringLiteral("master m")) + QStringLiteral(" ON m.Autotrno = i.PartyAuto JOIN ")
        + Table(m_req.yearDb, QStringLiteral("master m1")) + QStringLiteral(" ON m1.Autotrno = i.AcAuto") + Row_Numbers(2)
        + QStringLiteral(" WHERE ") + when + Not_Held(w.held, kind.table, QStringLiteral("i.Autotrno"));
}

void Ledger_Builder::Purchase_Documents(const Walk &w, const Purchase_Kind &kind)
{
    const bool own = m_opt.filing == Ledger_Build_Options::Filing::Own_Account;
    const QString amount = Sql_Round_Half_Even(QStringLiteral("IFNULL(i.Amount, 0)"));
    const QString dealer = Ifnull(QStringLiteral("i.") + kind.dealerColumn);
    auto text = [&](const QString &other) {
        return kind.auditTexts ? Bracketed(other)
                               : QStringLiteral("CONCAT(%1, %2, %3)").arg(Ifnull(other + QStringLiteral(".AC_NAME")), Lit(kind.separator), dealer);
    };
    const QString partyName = kind.auditTexts ? QStringLiteral("CONCAT(%1, '  /  ', %2)").arg(Ifnull(QStringLiteral("m.AC_NAME")), dealer)
                                              : QStringLiteral("m.AC_NAME");
    // Whose name stands beside a line: the other account's (own filing), or
    // the account the line posts to (filed under the purchase account).
    const bool partyAgainst = !own;
    QStringList columns = {QStringLiteral("comp_auto"), QStringLiteral("autotrno"), QStringLiteral("party"),
                           QStringLiteral("fd_date"), QStringLiteral("trno"), QStringLiteral("typetra"),
                           QStringLiteral("fd_desc"), QStringLiteral("agns_ac"), QStringLiteral("agns_code"),
                           QStringLiteral("agns_name"), QStringLiteral("cauto"), QStringLiteral("credit"), QStringLiteral("debit")};
    QStringList values = {QString::number(w.number), QStringLiteral("i.Autotrno"),
                          By_Row({own ? QStringLiteral("i.PartyAuto") : QStringLiteral("i.AcAuto"), QStringLiteral("i.AcAuto")}),
                          QStringLiteral("DATE(i.") + kind.dateColumn + QLatin1Char(')'), QStringLiteral("i.") + kind.numberColumn,
                          Lit(kind.type), By_Row({text(QStringLiteral("m1")), text(QStringLiteral("m"))}),
                          By_Row({partyAgainst ? QStringLiteral("i.PartyAuto") : QStringLiteral("i.AcAuto"),
                                  partyAgainst ? QStringLiteral("i.AcAuto") : QStringLiteral("i.PartyAuto")}),
                          By_Row({partyAgainst ? QStringLiteral("m.AC_Code") : QStringLiteral("m1.AC_Code"),
                                  partyAgainst ? QStringLiteral("m1.AC_Code") : QStringLiteral("m.AC_Code")}),
                          By_Row({partyAgainst ? partyName : QStringLiteral("m1.AC_NAME"),
                                  partyAgainst ? QStringLiteral("m1.AC_NAME") : partyName}),
                          QStringLiteral("TRIM(CONCAT(i.Autotrno, ") + Lit(w.code) + QStringLiteral("))"),
                          By_Row({QStringLiteral("ABS(") + amount + QLatin1Char(')'), QStringLiteral("NULL")}),
                          By_Row({QStringLiteral("NULL"), QStringLiteral("ABS(") + amount + QLatin1Char(')')})};
    columns << QStringLiteral("DayOrder");
    values << Document_Order(kind.rank, QStringLiteral("i.Autotrno"), QStringLiteral("s.k"));
    // Filed under the document's account, every row names the document's
    // party as its party line does.
    if (!own) {
        columns << QStringLiteral("PartyText");
        values << partyName;
    }
    if (kind.amountOnRows) {
        columns << QStringLiteral("amount");
        values << (m_opt.urpAccountAmount == Ledger_Build_Options::Urp_Account_Amount::By_Side
                       ? By_Row({QStringLiteral("-") + amount, amount})
                       : QStringLiteral("-") + amount);
    }
    Write(columns, values,
          Purchase_Source(w, kind, Period(QStringLiteral("i.") + kind.dateColumn)
                                      + Filed_Only(QStringLiteral("i.AcAuto"), {QStringLiteral("i.PartyAuto"), QStringLiteral("i.AcAuto")}))
              + QStringLiteral(" AND ")
              + By_Row({Marked_Or_All(QStringLiteral("m")), Marked_Or_All(QStringLiteral("m1"))}));
}

QString Ledger_Builder::Purchase_Openings(const Walk &w, const Purchase_Kind &kind) const
{
    return QStringLiteral("SELECT IF(s.k = 1, i.PartyAuto, i.AcAuto) AS party, SUM(IF(s.k = 1, -ABS(i.Amount), ABS(")
        + Sql_Round_Half_Even(QStringLiteral("i.Amount")) + QStringLiteral("))) AS amt")
        + Purchase_Source(w, kind, Before(QStringLiteral("i.") + kind.dateColumn) + Only_Accounts({QStringLiteral("i.PartyAuto"), QStringLiteral("i.AcAuto")}))
        + QStringLiteral(" AND ")
        + By_Row({Add_In_Ledger(QStringLiteral("m")), Add_In_Ledger(QStringLiteral("m1"))}) + QStringLiteral(" GROUP BY 1");
}

Ledger_Builder::Purchase_Kind Ledger_Builder::Unregistered_Kind() const
{
    Purchase_Kind k;
    k.table = QStringLiteral("PurchaseEntry");
    k.dateColumn = QStringLiteral("VoucherDate");
    k.numberColumn = QStringLiteral("VoucherNo");
    k.type = m_opt.urpTypeCode;
    k.dealerColumn = QStringLiteral("PartyName");
    k.separator = QStringLiteral(" | ");
    k.auditTexts = m_opt.urpTexts == Ledger_Build_Options::Urp_Texts::Audit;
    k.amountOnRows = m_opt.amountOnUrpRows;
    return k;
}

// A reverse-charge purchase posts its own amount, not its net with the tax.
Ledger_Builder::Purchase_Kind Ledger_Builder::Reverse_Charge_Kind() const
{
    Purchase_Kind k;
    k.table = QStringLiteral("PurMast");
    k.dateColumn = QStringLiteral("BillDate");
    k.numberColumn = QStringLiteral("BillNo");
    k.type = QStringLiteral("RCM");
    k.dealerColumn = QStringLiteral("Consignee");
    k.separator = QStringLiteral("   ");
    k.rank = '4';
    return k;
}

// The bills of one table with the share of each bill's net amount that is
// left to its sales or purchase account: the taxes and charges that have an
// account of their own are taken out, in the order the rule takes them.
QString Ledger_Builder::Account_Share(const Walk &w, bool purchase, const QString &where) const
{
    const QString bills = Bill_Table(purchase);
    QString share = QStringLiteral("IFNULL(b.NetAmount, 0)");
    QString joins;
    // The header's taxes, by its rate class: the same amounts its tax rows post.
    joins += QStringLiteral(" LEFT JOIN ") + Table(w.db, QStringLiteral("FormMast f")) + QStringLiteral(" ON f.Autotrno = b.TaxAuto");
    share = QStringLiteral("(%1 - IF(f.Party_Autotrno > 0, IFNULL(b.TAXAmt1, 0), 0))").arg(share);
    share = QStringLiteral("(%1 - IF(f.Party_Autotrno1 > 0, IFNULL(b.TAXAmt2, 0), 0))").arg(share);
    share = QStringLiteral("(%1 - IF(f.Party_Autotrno2 > 0, IFNULL(b.TAXAmt3, 0), 0))").arg(share);
    for (int n = 1; n <= 6; ++n) {
        joins += QStringLiteral(" LEFT JOIN %1 ON c%2.autotrno = b.T%2Auto")
                     .arg(Table(w.db, QStringLiteral("INVTAX c%1").arg(n)), QString::number(n));
        share = QStringLiteral("(%1 - IF(c%2.Party_Autotrno > 0, IFNULL(b.T%2AMT, 0), 0))").arg(share, QString::number(n));
    }
    // With the taxes and charges each row of the bill's posts (Filed_Bills).
    return QStringLiteral("(SELECT b.Autotrno, b.PartyAuto, b.AcAuto, b.BillDate, b.BillNo, b.NetAmount, b.TaxAuto, b.TAXAmt1, b.TAXAmt2, "
                          "b.TAXAmt3, f.Party_Autotrno AS TaxAccount1, f.Party_Autotrno1 AS TaxAccount2, f.Party_Autotrno2 AS TaxAccount3, "
                          "b.T1Auto, b.T2Auto, b.T3Auto, b.T4Auto, b.T5Auto, b.T6Auto, b.T1AMT, b.T2AMT, b.T3AMT, b.T4AMT, b.T5AMT, b.T6AMT, ")
        + share + QStringLiteral(" AS Share FROM ") + Table(w.db, bills + QStringLiteral(" b")) + joins + QStringLiteral(" WHERE ") + where
        + Not_Held(w.held, bills, QStringLiteral("b.Autotrno")) + QStringLiteral(")");
}

QString Ledger_Builder::Bill_Names() const
{
    return QStringLiteral(" JOIN ") + Table(m_req.yearDb, QStringLiteral("master m")) + QStringLiteral(" ON m.Autotrno = i.PartyAuto JOIN ")
        + Table(m_req.yearDb, QStringLiteral("master m1")) + QStringLiteral(" ON m1.Autotrno = i.AcAuto");
}

void Ledger_Builder::Bills(const Walk &w, bool purchase)
{
    const bool own = m_opt.filing == Ledger_Build_Options::Filing::Own_Account;
    const QString bills = Bill_Table(purchase);
    const QString type = Lit(purchase ? QStringLiteral("PB") : QStringLiteral("SB"));
    const QString names = Bill_Names();
    const bool documents = m_opt.selection == Ledger_Build_Options::Selection::Period_Documents;

    // A build that reaches a bill's sales or purchase account settles the
    // charges without an account, as the share of every bill reads them.
    if (!m_accountSideReached
        && m_conn.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM ") + Table(w.db, bills + QStringLiteral(" i")) + names
                         + QStringLiteral(" WHERE ")
                         + (documents ? Period(QStringLiteral("i.BillDate")) : Up_To(QStringLiteral("i.BillDate")))
                         + QStringLiteral(" AND ") + Marked_Or_All(QStringLiteral("m1")) + QStringLiteral(")"))
                   .toInt()
               != 0)
        m_accountSideReached = true;
    if (!own) {
        Filed_Bills(w, purchase);
        return;
    }

    // The party's line (k = 1) by the net amount, the account's (k = 2) by its share.
    const QString net = Sql_Round_Half_Even(QStringLiteral("IFNULL(i.NetAmount, 0)"));
    const QString share = Sql_Round_Half_Even(QStringLiteral("i.Share"));
    QStringList columns = {QStringLiteral("comp_auto"), QStringLiteral("autotrno"), QStringLiteral("party"),
                           QStringLiteral("fd_date"), QStringLiteral("trno"), QStringLiteral("typetra"),
                           QStringLiteral("fd_desc"), QStringLiteral("agns_ac"), QStringLiteral("agns_code"),
                           QStringLiteral("agns_name"), QStringLiteral("cauto"), QStringLiteral("debit"), QStringLiteral("credit")};
    const QString first = QStringLiteral("ABS(") + net + QLatin1Char(')'), second = QStringLiteral("ABS(") + share + QLatin1Char(')');
    QStringList values = {QString::number(w.number), QStringLiteral("i.Autotrno"),
                          By_Row({own ? QStringLiteral("i.PartyAuto") : QStringLiteral("i.AcAuto"), QStringLiteral("i.AcAuto")}),
                          QStringLiteral("DATE(i.BillDate)"), QStringLiteral("i.BillNo"), type,
                          By_Row({Bracketed(QStringLiteral("m1")), Bracketed(QStringLiteral("m"))}),
                          By_Row({own ? QStringLiteral("i.AcAuto") : QStringLiteral("i.PartyAuto"),
                                  own ? QStringLiteral("i.PartyAuto") : QStringLiteral("i.AcAuto")}),
                          By_Row({own ? QStringLiteral("m1.AC_Code") : QStringLiteral("m.AC_Code"),
                                  own ? QStringLiteral("m.AC_Code") : QStringLiteral("m1.AC_Code")}),
                          By_Row({own ? QStringLiteral("m1.AC_NAME") : QStringLiteral("m.AC_NAME"),
                                  own ? QStringLiteral("m.AC_NAME") : QStringLiteral("m1.AC_NAME")}),
                          QStringLiteral("TRIM(CONCAT(i.Autotrno, ") + Lit(w.code) + QStringLiteral("))"),
                          // A purchase credits its party and debits its account; a sale the reverse.
                          purchase ? By_Row({QStringLiteral("NULL"), second}) : By_Row({first, QStringLiteral("NULL")}),
                          purchase ? By_Row({first, QStringLiteral("NULL")}) : By_Row({QStringLiteral("NULL"), second})};
    columns << QStringLiteral("DayOrder");
    values << Document_Order(Bill_Rank(purchase), QStringLiteral("i.Autotrno"), QStringLiteral("'0', s.k"));
    if (!own) {
        columns << QStringLiteral("PartyText");
        values << QStringLiteral("m.AC_NAME");
    }
    if (m_opt.amountOnBillRows) {
        columns << QStringLiteral("amount");
        values << (purchase ? By_Row({QStringLiteral("-") + net, QStringLiteral("-") + share}) : By_Row({first, second}));
    }
    Write(columns, values,
          QStringLiteral("FROM ") + Account_Share(w, purchase, Period(QStringLiteral("b.BillDate")) + Filed_Only(QStringLiteral("b.AcAuto"), Bill_Accounts()))
              + QStringLiteral(" i")
              + names + Row_Numbers(2) + QStringLiteral(" WHERE ")
              + By_Row({Marked_Or_All(QStringLiteral("m")), Marked_Or_All(QStringLiteral("m1"))}));
    if (Reaches_Accounts(w, QStringLiteral("FormMast"), Tax_Columns()))
        Tax_Rows(w, purchase);
    if (Reaches_Accounts(w, QStringLiteral("INVTAX"), {QStringLiteral("Party_Autotrno")}))
        Charge_Rows(w, purchase);
}

// Every row of a bill filed under its sales or purchase account (the audit
// registers), read by one pass over the bills: its party's line (k = 1) and
// its account's (k = 2), as Bills writes them; the taxes of its rate class
// (k = 3 to 5), as Tax_Rows writes them; its charges (k = 6 to 11), as
// Charge_Rows writes them. Read by a select of their own each, the rows of
// the three would be joined by UNION, which the server copies whole into a
// temporary table of its own before it writes a row of them: the build's
// one statement would cost a fifth more than its three did apart.
void Ledger_Builder::Filed_Bills(const Walk &w, bool purchase)
{
    const QString k = QStringLiteral("s.k");
    // A value by the kind of row: the bill's own lines, a tax, a charge.
    auto byKind = [&](const QString &line, const QString &tax, const QString &charge) {
        return QStringLiteral("CASE WHEN %1 <= 2 THEN %2 WHEN %1 <= 5 THEN %3 ELSE %4 END").arg(k, line, tax, charge);
    };
    const QString tax = QStringLiteral("%1 BETWEEN 3 AND 5").arg(k);
    const QString taxAccount = QStringLiteral("CASE %1 WHEN 3 THEN i.TaxAccount1 WHEN 4 THEN i.TaxAccount2 WHEN 5 THEN i.TaxAccount3 END").arg(k);
    const QString taxAmount = QStringLiteral("IFNULL(CASE %1 WHEN 3 THEN i.TAXAmt1 WHEN 4 THEN i.TAXAmt2 WHEN 5 THEN i.TAXAmt3 END, 0)").arg(k);
    QString slot = QStringLiteral("CASE ") + k, charged = QStringLiteral("CASE ") + k;
    for (int n = 1; n <= 6; ++n) {
        slot += QStringLiteral(" WHEN %1 THEN i.T%2Auto").arg(n + 5).arg(n);
        charged += QStringLiteral(" WHEN %1 THEN i.T%2AMT").arg(n + 5).arg(n);
    }
    slot += QStringLiteral(" END");
    const QString charge = QStringLiteral("IFNULL(") + charged + QStringLiteral(" END, 0)");

    const QString net = Sql_Round_Half_Even(QStringLiteral("IFNULL(i.NetAmount, 0)"));
    const QString share = Sql_Round_Half_Even(QStringLiteral("i.Share"));
    const QString first = QStringLiteral("ABS(") + net + QLatin1Char(')'), second = QStringLiteral("ABS(") + share + QLatin1Char(')');
    const QString null = QStringLiteral("NULL");
    // A purchase credits its party and debits its account, its taxes and its
    // charges (a negative charge is a credit of its size); a sale the
    // reverse, a charge on the credit side as it is, sign and all.
    const QString debit = purchase ? byKind(By_Row({null, second}), taxAmount, QStringLiteral("IF(%1 < 0, NULL, %1)").arg(charge))
                                   : byKind(By_Row({first, null}), null, null);
    const QString credit = purchase ? byKind(By_Row({first, null}), null, QStringLiteral("IF(%1 < 0, ABS(%1), NULL)").arg(charge))
                                    : byKind(By_Row({null, second}), taxAmount, charge);
    const QString billKey = QStringLiteral("TRIM(CONCAT(i.Autotrno, ") + Lit(w.code) + QStringLiteral("))");
    QStringList columns = {QStringLiteral("comp_auto"), QStringLiteral("autotrno"), QStringLiteral("party"),
                           QStringLiteral("fd_date"), QStringLiteral("trno"), QStringLiteral("typetra"),
                           QStringLiteral("fd_desc"), QStringLiteral("agns_ac"), QStringLiteral("agns_code"),
                           QStringLiteral("agns_name"), QStringLiteral("cauto"), QStringLiteral("debit"), QStringLiteral("credit"),
                           QStringLiteral("DayOrder"), QStringLiteral("PartyText")};
    QStringList values = {QString::number(w.number), QStringLiteral("i.Autotrno"), QStringLiteral("i.AcAuto"),
                          QStringLiteral("DATE(i.BillDate)"), byKind(QStringLiteral("i.BillNo"), QStringLiteral("i.BillNo"), QStringLiteral("TRIM(i.BillNo)")),
                          Lit(purchase ? QStringLiteral("PB") : QStringLiteral("SB")),
                          byKind(By_Row({Bracketed(QStringLiteral("m1")), Bracketed(QStringLiteral("m"))}),
                                 QStringLiteral("concat(' [ ', m.ac_code ,' ] ',' - ',m.ac_name)"), Get_Party_Name(QStringLiteral("m1"))),
                          byKind(By_Row({QStringLiteral("i.PartyAuto"), QStringLiteral("i.AcAuto")}), QStringLiteral("mt.autotrno"),
                                 QStringLiteral("c.Party_Autotrno")),
                          byKind(By_Row({QStringLiteral("m.AC_Code"), QStringLiteral("m1.AC_Code")}), QStringLiteral("mt.ac_code"),
                                 QStringLiteral("ca.AC_Code")),
                          byKind(By_Row({QStringLiteral("m.AC_NAME"), QStringLiteral("m1.AC_NAME")}), QStringLiteral("mt.ac_name"),
                                 QStringLiteral("ca.AC_NAME")),
                          // The company's number, then the bill id: a tax row's key
                          // runs the other way round from the bill's other rows.
                          QStringLiteral("IF(%1, concat(%2, i.Autotrno), %3)").arg(tax, QString::number(w.number), billKey), debit, credit,
                          Document_Order(Bill_Rank(purchase), QStringLiteral("i.Autotrno"),
                                         byKind(QStringLiteral("CONCAT('0', %1)").arg(k), QStringLiteral("CONCAT('1', %1 - 2)").arg(k),
                                                QStringLiteral("CONCAT('2', %1 - 5)").arg(k))),
                          // A bill whose party has no ledger names none on any row.
                          QStringLiteral("m.AC_NAME")};
    if (m_opt.taxRowLetterRec != 0) {
        columns << QStringLiteral("LetterRec");
        values << QStringLiteral("IF(%1, %2, NULL)").arg(tax).arg(m_opt.taxRowLetterRec);
    }
    if (m_opt.amountOnBillRows) {
        columns << QStringLiteral("amount");
        values << byKind(purchase ? By_Row({QStringLiteral("-") + net, QStringLiteral("-") + share}) : By_Row({first, second}), null, null);
    }
    // The bill's lines need its party's and account's ledgers; a tax its
    // party's and its own; a charge an account of its own.
    const QString which = byKind(QStringLiteral("m.Autotrno IS NOT NULL AND m1.Autotrno IS NOT NULL AND ")
                                     + By_Row({Marked_Or_All(QStringLiteral("m")), Marked_Or_All(QStringLiteral("m1"))}),
                                 taxAccount + QStringLiteral(" > 0 AND i.TaxAuto > 0 AND mt.Autotrno IS NOT NULL AND m.Autotrno IS NOT NULL"),
                                 QStringLiteral("c.Party_Autotrno > 0"));
    Write(columns, values,
          QStringLiteral("FROM ") + Account_Share(w, purchase, Period(QStringLiteral("b.BillDate")) + Filed_Only(QStringLiteral("b.AcAuto"), Bill_Accounts()))
              + QStringLiteral(" i LEFT JOIN ") + Table(m_req.yearDb, QStringLiteral("master m")) + QStringLiteral(" ON m.Autotrno = i.PartyAuto LEFT JOIN ")
              + Table(m_req.yearDb, QStringLiteral("master m1")) + QStringLiteral(" ON m1.Autotrno = i.AcAuto") + Row_Numbers(11)
              + QStringLiteral(" LEFT JOIN ") + Table(m_req.yearDb, QStringLiteral("master mt")) + QStringLiteral(" ON mt.Autotrno = IF(%1, %2, NULL)").arg(tax, taxAccount)
              + QStringLiteral(" LEFT JOIN ") + Table(w.db, QStringLiteral("INVTAX c")) + QStringLiteral(" ON c.autotrno = IF(%1 >= 6, %2, NULL)").arg(k, slot)
              + QStringLiteral(" LEFT JOIN ") + Table(m_req.yearDb, QStringLiteral("master ca")) + QStringLiteral(" ON ca.Autotrno = c.Party_Autotrno WHERE ")
              + which);
}

QString Ledger_Builder::Tax_Account() const
{
    return By_Row({QStringLiteral("i.party_autotrno"), QStringLiteral("i.party_autotrno1"), QStringLiteral("i.party_autotrno2")});
}

// Every bill of the period with a tax class gives each tax account of the
// class its row. Where the ledgers read the rows of the marked accounts
// alone (through tempmast), an unmarked tax account's rows are not made:
// a cash book would otherwise write every bill's taxes of the year.
void Ledger_Builder::Tax_Rows(const Walk &w, bool purchase)
{
    const bool own = m_opt.filing == Ledger_Build_Options::Filing::Own_Account;
    const QString side = purchase ? QStringLiteral("debit") : QStringLiteral("credit");
    QStringList columns = {QStringLiteral("comp_auto"), QStringLiteral("autotrno"), QStringLiteral("party"),
                           QStringLiteral("fd_date"), QStringLiteral("trno"), QStringLiteral("typetra"),
                           QStringLiteral("fd_desc"), side, QStringLiteral("cauto"), QStringLiteral("agns_ac"),
                           QStringLiteral("agns_code"), QStringLiteral("agns_name")};
    QStringList values = {QString::number(w.number), QStringLiteral("p.autotrno"), own ? Tax_Account() : QStringLiteral("p.AcAuto"),
                          QStringLiteral("DATE(p.BillDate)"), QStringLiteral("p.BillNo"),
                          Lit(purchase ? QStringLiteral("PB") : QStringLiteral("SB")),
                          QStringLiteral("concat(' [ ', m.ac_code ,' ] ',' - ',m.ac_name)"),
                          By_Row({QStringLiteral("IFNULL(p.taxamt1, 0)"), QStringLiteral("IFNULL(p.taxamt2, 0)"),
                                  QStringLiteral("IFNULL(p.taxamt3, 0)")}),
                          // The company's number, then the bill id: a tax row's key
                          // runs the other way round from the bill's other rows.
                          QStringLiteral("concat(") + QString::number(w.number) + QStringLiteral(", p.autotrno)"),
                          own ? QStringLiteral("m.autotrno") : QStringLiteral("m1.autotrno"),
                          own ? QStringLiteral("m.ac_code") : QStringLiteral("m1.ac_code"),
                          own ? QStringLiteral("m.ac_name") : QStringLiteral("m1.ac_name")};
    columns << QStringLiteral("DayOrder");
    values << Document_Order(Bill_Rank(purchase), QStringLiteral("p.autotrno"), QStringLiteral("'1', s.k"));
    if (m_opt.taxRowLetterRec != 0) {
        columns << QStringLiteral("LetterRec");
        values << QString::number(m_opt.taxRowLetterRec);
    }
    if (!own) {
        columns << QStringLiteral("PartyText");
        values << QStringLiteral("m.ac_name");
    }
    Write(columns, values,
          QStringLiteral("FROM ") + Table(w.db, Bill_Table(purchase) + QStringLiteral(" p"))
              + QStringLiteral(" JOIN ") + Table(w.db, QStringLiteral("formmast i")) + QStringLiteral(" ON i.autotrno = p.taxauto")
              + Row_Numbers(3) + QStringLiteral(" JOIN ") + Table(m_req.yearDb, QStringLiteral("master m1"))
              + QStringLiteral(" ON m1.autotrno = ") + Tax_Account() + QStringLiteral(" JOIN ")
              + Table(m_req.yearDb, QStringLiteral("master m")) + QStringLiteral(" ON m.autotrno = p.partyauto WHERE ")
              + Tax_Account() + QStringLiteral(" > 0 AND p.taxauto > 0 AND ") + Period(QStringLiteral("p.BillDate")) + Filed_Only(QStringLiteral("p.AcAuto"), {Tax_Account()})
              + Read_Marked_Only(QStringLiteral("m1")) + Not_Held(w.held, Bill_Table(purchase), QStringLiteral("p.Autotrno")));
}

QString Ledger_Builder::Charge_Slot() const
{
    QStringList slotColumns;
    for (int n = 1; n <= 6; ++n)
        slotColumns << QStringLiteral("p.T%1Auto").arg(n);
    return By_Row(slotColumns);
}

QString Ledger_Builder::Charge_Amount() const
{
    QStringList amounts;
    for (int n = 1; n <= 6; ++n)
        amounts << QStringLiteral("p.T%1AMT").arg(n);
    return By_Row(amounts);
}

void Ledger_Builder::Charge_Rows(const Walk &w, bool purchase)
{
    const bool own = m_opt.filing == Ledger_Build_Options::Filing::Own_Account;
    // In a ledger build only the marked charge accounts' rows are read (a
    // bill with one marked charge account lists every charge of it, but
    // the others' rows reach no ledger): those alone are made.
    const QString anyMarked = Read_Marked_Only(QStringLiteral("ca"));
    const QString amount = QStringLiteral("IFNULL(") + Charge_Amount() + QStringLiteral(", 0)");
    // A purchase's negative charge is a credit of its size; a sale's charge
    // stays on the credit side as it is, sign and all.
    const QString debit = purchase ? QStringLiteral("IF(%1 < 0, NULL, %1)").arg(amount) : QStringLiteral("NULL");
    const QString credit = purchase ? QStringLiteral("IF(%1 < 0, ABS(%1), NULL)").arg(amount) : amount;
    QStringList columns = {QStringLiteral("comp_auto"), QStringLiteral("autotrno"), QStringLiteral("party"), QStringLiteral("fd_date"),
                           QStringLiteral("trno"), QStringLiteral("typetra"), QStringLiteral("fd_desc"), QStringLiteral("agns_ac"),
                           QStringLiteral("agns_code"), QStringLiteral("agns_name"), QStringLiteral("debit"), QStringLiteral("credit"),
                           QStringLiteral("cauto")};
    QStringList values = {QString::number(w.number), QStringLiteral("p.Autotrno"),
                          own ? QStringLiteral("c.Party_Autotrno") : QStringLiteral("p.AcAuto"), QStringLiteral("DATE(p.BillDate)"),
                          QStringLiteral("TRIM(p.BillNo)"), Lit(purchase ? QStringLiteral("PB") : QStringLiteral("SB")),
                          Get_Party_Name(QStringLiteral("pm")), QStringLiteral("c.Party_Autotrno"), QStringLiteral("ca.AC_Code"),
                          QStringLiteral("ca.AC_NAME"), debit, credit,
                          QStringLiteral("TRIM(CONCAT(p.Autotrno, ") + Lit(w.code) + QStringLiteral("))"),
                          Document_Order(Bill_Rank(purchase), QStringLiteral("p.Autotrno"), QStringLiteral("'2', s.k"))};
    columns << QStringLiteral("DayOrder");
    QString party;
    if (!own) {
        // A bill whose party has no ledger has no party line: its charges
        // name no party either, never a charge account in its place.
        columns << QStringLiteral("PartyText");
        values << QStringLiteral("pn.AC_NAME");
        party = QStringLiteral(" LEFT JOIN ") + Table(m_req.yearDb, QStringLiteral("master pn")) + QStringLiteral(" ON pn.Autotrno = p.PartyAuto");
    }
    Write(columns, values,
          QStringLiteral("FROM ") + Table(w.db, Bill_Table(purchase) + QStringLiteral(" p"))
              + Row_Numbers(6) + QStringLiteral(" JOIN ") + Table(w.db, QStringLiteral("INVTAX c"))
              + QStringLiteral(" ON c.autotrno = ") + Charge_Slot() + QStringLiteral(" LEFT JOIN ")
              + Table(m_req.yearDb, QStringLiteral("master ca")) + QStringLiteral(" ON ca.Autotrno = c.Party_Autotrno LEFT JOIN ")
              + Table(m_req.yearDb, QStringLiteral("master pm"))
              + (own ? QStringLiteral(" ON pm.Autotrno = p.PartyAuto") : QStringLiteral(" ON pm.Autotrno = p.AcAuto")) + party
              + QStringLiteral(" WHERE c.Party_Autotrno > 0 AND ") + Period(QStringLiteral("p.BillDate")) + anyMarked
              + Filed_Only(QStringLiteral("p.AcAuto"), {QStringLiteral("c.Party_Autotrno")}) + Not_Held(w.held, Bill_Table(purchase), QStringLiteral("p.Autotrno")));
}

// A line's other account (mo) is its voucher's main account: the debit
// account where the line has one, else the credit account; one lookup of
// the accounts serves both. The lines lead, so that those of a few marked
// accounts are found through their own indexes (Few_Marked_Lines) rather
// than account by account along every line of each.
QString Ledger_Builder::Voucher_Source(const Walk &w) const
{
    // A part of the lines is read through the table's key: the server takes
    // the select into the statement, the part's condition onto the key.
    const QString lines = m_linesPart.isEmpty() ? Table(w.db, QStringLiteral("mast_trm t"))
                                                : QStringLiteral("(SELECT * FROM ") + Table(w.db, QStringLiteral("mast_trm"))
            + QStringLiteral(" WHERE ") + m_linesPart + QStringLiteral(") t");
    return QStringLiteral(" FROM ") + lines + QStringLiteral(" LEFT JOIN ")
        + Table(m_req.yearDb, QStringLiteral("master mo"))
        + QStringLiteral(" ON mo.Autotrno = IF(%1, t.db_acc, IF(%2, t.cr_acc, NULL)) STRAIGHT_JOIN ")
              .arg(Present(QStringLiteral("t.db_acc")), Present(QStringLiteral("t.cr_acc")))
        + Table(m_req.yearDb, QStringLiteral("master m3")) + QStringLiteral(" ON m3.Autotrno = t.code");
}

// Row 1 of a voucher line is its voucher's main account, row 2 the line's
// own account.
Ledger_Builder::Voucher_Sides Ledger_Builder::Voucher_Terms() const
{
    Voucher_Sides v;
    const QString fromDb = Present(QStringLiteral("t.db_acc"));
    v.fromDb = fromDb;
    const QString a = QStringLiteral("ABS(t.amount)");
    // On a journal the control account takes each line on the line's side.
    const QString mjC = QStringLiteral("(t.typetra = BINARY 'MJ' AND t.crdb = BINARY 'C')");
    const QString mjD = QStringLiteral("(t.typetra = BINARY 'MJ' AND t.crdb = BINARY 'D')");
    const QString credited = QStringLiteral("t.crdb = BINARY 'C'");
    v.mainAccount = QStringLiteral("IF(%1, t.db_acc, t.cr_acc)").arg(fromDb);
    // The main account joined as mo: none where the line has neither.
    v.mainMarked = Add_In_Ledger(QStringLiteral("mo"));
    v.mainDebit = QStringLiteral("IF(%1, IF(%2, 0, %4), IF(%3, %4, NULL))").arg(fromDb, mjC, mjD, a);
    v.mainCredit = QStringLiteral("IF(%1, IF(%2, %4, NULL), IF(%3, 0, %4))").arg(fromDb, mjC, mjD, a);
    v.mainAmount = QStringLiteral("IF(%1, IF(%2, -%4, %4), IF(%3, %4, -%4))").arg(fromDb, mjC, mjD, a);
    v.ownDebit = QStringLiteral("IF(%1, NULL, %2)").arg(credited, a);
    v.ownCredit = QStringLiteral("IF(%1, %2, NULL)").arg(credited, a);
    v.ownAmount = QStringLiteral("IF(%1, -%2, %2)").arg(credited, a);
    return v;
}

void Ledger_Builder::Voucher_Lines(const Walk &w)
{
    const bool refs = m_opt.contraAndBillRefs;
    const Voucher_Sides v = Voucher_Terms();
    const QString fromDb = v.fromDb;
    const QString journal = QStringLiteral("t.typetra = BINARY 'MJ'");
    const QString credited = QStringLiteral("t.crdb = BINARY 'C'");

    const QString mainDesc = QStringLiteral("CONCAT(%1, IF(%2, '    ', '   '), %3)")
                                 .arg(Bracketed(QStringLiteral("m3")), fromDb, Ifnull(QStringLiteral("t.tr_des")));
    // The own account's description names the main account, and the bills
    // the line settled end it.
    const QString hasContra = QStringLiteral("(") + fromDb + QStringLiteral(" OR ") + Present(QStringLiteral("t.cr_acc")) + QLatin1Char(')');
    const QString k = QStringLiteral("mo.AC_Code");
    const QString n = QStringLiteral("mo.AC_NAME");
    const QString tdes = Ifnull(QStringLiteral("t.tr_des"));
    const QString codeOnly = QStringLiteral("CONCAT('[', %1, ']  ', %2)").arg(Ifnull(k), tdes);
    const QString full = QStringLiteral("CONCAT('[', %1, ']  ', %2, '   ', %3)").arg(Ifnull(k), Ifnull(n), tdes);
    // On a journal the control account's name is left out, except on a
    // credit line that settled bills. A line that settled bills lists them,
    // "[...]" at the least: they are looked up once per line, the text
    // without them standing where the line settled none (the heads never
    // being Null, the text with them is Null only then), since each lookup
    // written out costs the build its own read of the settlements.
    const QString withoutBills = QStringLiteral("IF(%1 AND %2, %3, %4)").arg(fromDb, journal, codeOnly, full);
    const QString ownDesc = refs ? QStringLiteral("IF(NOT %1, %2, IFNULL(CONCAT(IF(%3, %4, IF(%5, %6, %4)), ' ', %7), %8))")
                                       .arg(hasContra, tdes, credited, full, journal, codeOnly,
                                            Find_AgnBill(m_req.yearDb, true, QStringLiteral("t.mauto")), withoutBills)
                                 : QStringLiteral("IF(NOT %1, %2, %3)").arg(hasContra, tdes, withoutBills);

    QStringList columns = {QStringLiteral("comp_auto"), QStringLiteral("autotrno"), QStringLiteral("party"),
                           QStringLiteral("fd_date"), QStringLiteral("trno"), QStringLiteral("typetra"),
                           QStringLiteral("chequeno"), QStringLiteral("fd_desc"), QStringLiteral("debit"),
                           QStringLiteral("credit"), QStringLiteral("amount"), QStringLiteral("cauto"), QStringLiteral("DayOrder")};
    QStringList values = {QString::number(w.number), QStringLiteral("t.autotrno"), By_Row({v.mainAccount, QStringLiteral("t.code")}),
                          QStringLiteral("t.tr_date"), QStringLiteral("t.mtr_no"), QStringLiteral("t.typetra"), QStringLiteral("t.tr_no"),
                          By_Row({mainDesc, ownDesc}), By_Row({v.mainDebit, v.ownDebit}), By_Row({v.mainCredit, v.ownCredit}),
                          By_Row({v.mainAmount, v.ownAmount}), QStringLiteral("TRIM(CONCAT(t.autotrno, ") + Lit(w.code) + QStringLiteral("))"),
                          Line_Order(QStringLiteral("t"), QStringLiteral("s.k"))};
    QString from = Voucher_Source(w);
    if (refs) {
        columns << QStringLiteral("agns_ac") << QStringLiteral("agns_code") << QStringLiteral("agns_name");
        values << By_Row({QStringLiteral("t.code"),
                          QStringLiteral("IF(%1, t.db_acc, IF(%2, t.cr_acc, NULL))").arg(fromDb, Present(QStringLiteral("t.cr_acc")))})
               << By_Row({QStringLiteral("m3.AC_Code"), QStringLiteral("IF(%1, %2, NULL)").arg(hasContra, k)})
               << By_Row({QStringLiteral("m3.AC_NAME"), QStringLiteral("IF(%1, %2, NULL)").arg(hasContra, n)});
    }
    Write(columns, values,
          from + Row_Numbers(2) + QStringLiteral(" WHERE ") + Period(QStringLiteral("t.tr_date")) + Few_Marked_Lines(QStringLiteral("t"))
              + Not_Held(w.held, QStringLiteral("mast_tra"), QStringLiteral("t.autotrno")) + QStringLiteral(" AND ")
              + By_Row({v.mainMarked, Add_In_Ledger(QStringLiteral("m3"))}));
}

// ------------------------------------------------------------ openings

// Each source's movements before the period, summed per account where they
// are read; Update_Opening_In_Temp_Mast sums them again over the sources.
QStringList Ledger_Builder::Opening_Movements(const Walk &w) const
{
    QStringList out;
    if (m_opt.unregisteredPurchases)
        out << Purchase_Openings(w, Unregistered_Kind());
    const QString master = Table(m_req.yearDb, QStringLiteral("master"));
    // Whether any tax or charge account is among those asked for: the same
    // for purchases and sales.
    const bool bills = m_opt.purchaseBills || m_opt.saleBills;
    const bool taxes = bills && Reaches_Accounts(w, QStringLiteral("FormMast"), Tax_Columns());
    const bool charges = bills && Reaches_Accounts(w, QStringLiteral("INVTAX"), {QStringLiteral("Party_Autotrno")});
    for (int purchase = 1; purchase >= 0; --purchase) {
        if (purchase ? !m_opt.purchaseBills : !m_opt.saleBills)
            continue;
        const QString table = Bill_Table(purchase);
        // The party's net unrounded, the account's share rounded.
        const QString share = QStringLiteral("ABS(") + Sql_Round_Half_Even(QStringLiteral("i.Share")) + QLatin1Char(')');
        out << QStringLiteral("SELECT IF(s.k = 1, i.PartyAuto, i.AcAuto), SUM(")
                + (purchase ? By_Row({QStringLiteral("-ABS(i.NetAmount)"), share}) : By_Row({QStringLiteral("ABS(i.NetAmount)"), QStringLiteral("-") + share}))
                + QStringLiteral(") FROM ") + Account_Share(w, purchase, Before(QStringLiteral("b.BillDate")) + Only_Accounts(Bill_Accounts()))
                + QStringLiteral(" i")
                + Bill_Names() + Row_Numbers(2) + QStringLiteral(" WHERE ")
                + By_Row({Add_In_Ledger(QStringLiteral("m")), Add_In_Ledger(QStringLiteral("m1"))}) + QStringLiteral(" GROUP BY 1");
        // Tax accounts: the bills of the year before From.
        if (taxes) {
            out << QStringLiteral("SELECT ") + Tax_Account() + QStringLiteral(", SUM(") + (purchase ? QString() : QStringLiteral("-"))
                    + QStringLiteral("IFNULL(") + By_Row({QStringLiteral("p.TAXAmt1"), QStringLiteral("p.TAXAmt2"), QStringLiteral("p.TAXAmt3")})
                    + QStringLiteral(", 0)) FROM ") + Table(w.db, table + QStringLiteral(" p")) + QStringLiteral(" JOIN ")
                    + Table(w.db, QStringLiteral("FormMast i")) + QStringLiteral(" ON i.Autotrno = p.TaxAuto") + Row_Numbers(3)
                    + QStringLiteral(" JOIN ") + master + QStringLiteral(" mk ON mk.Autotrno = ") + Tax_Account() + QStringLiteral(" WHERE ")
                    + Tax_Account() + QStringLiteral(" > 0 AND p.TaxAuto > 0 AND ") + Before(QStringLiteral("p.BillDate")) + Only_Accounts({Tax_Account()})
                    + Not_Held(w.held, table, QStringLiteral("p.Autotrno"))
                    + QStringLiteral(" AND p.BillDate >= ") + Day(m_req.yearStart) + QStringLiteral(" AND ") + Add_In_Ledger(QStringLiteral("mk"))
                    + QStringLiteral(" GROUP BY 1");
        }
        // Charge accounts: any earlier bill.
        if (charges) {
            out << QStringLiteral("SELECT c.Party_Autotrno, SUM(") + (purchase ? QString() : QStringLiteral("-")) + QStringLiteral("IFNULL(")
                    + Charge_Amount() + QStringLiteral(", 0)) FROM ") + Table(w.db, table + QStringLiteral(" p")) + Row_Numbers(6)
                    + QStringLiteral(" JOIN ") + Table(w.db, QStringLiteral("INVTAX c")) + QStringLiteral(" ON c.autotrno = ") + Charge_Slot()
                    + QStringLiteral(" JOIN ") + master + QStringLiteral(" ca ON ca.Autotrno = c.Party_Autotrno WHERE c.Party_Autotrno > 0 AND ")
                    + Before(QStringLiteral("p.BillDate")) + Only_Accounts({QStringLiteral("c.Party_Autotrno")})
                    + Not_Held(w.held, table, QStringLiteral("p.Autotrno")) + QStringLiteral(" AND ")
                    + Add_In_Ledger(QStringLiteral("ca"))
                    + QStringLiteral(" GROUP BY 1");
        }
    }
    if (m_opt.reverseCharge)
        out << Purchase_Openings(w, Reverse_Charge_Kind());
    if (m_opt.voucherLines) {
        // A balanced journal leaves its control account where it was.
        const Voucher_Sides v = Voucher_Terms();
        out << QStringLiteral("SELECT ") + By_Row({v.mainAccount, QStringLiteral("t.code")}) + QStringLiteral(", SUM(")
                + By_Row({v.mainAmount, v.ownAmount}) + QStringLiteral(")") + Voucher_Source(w) + Row_Numbers(2) + QStringLiteral(" WHERE ")
                + Before(QStringLiteral("t.tr_date")) + Few_Marked_Lines(QStringLiteral("t"))
                + Not_Held(w.held, QStringLiteral("mast_tra"), QStringLiteral("t.autotrno")) + QStringLiteral(" AND ")
                + By_Row({v.mainMarked, Add_In_Ledger(QStringLiteral("m3"))})
                + QStringLiteral(" GROUP BY 1");
    }
    return out;
}

void Ledger_Builder::Clear_Empty_Charge_Accounts()
{
    m_conn.exec(QStringLiteral("Update ") + Table(m_req.yearDb, QStringLiteral("invtax"))
                + QStringLiteral(" set Party_Autotrno  =  0 where Party_Autotrno  is null "));
}

// ------------------------------------------------------- reconciliation

void Ledger_Builder::Bank_Consil(const QString &yearDb)
{
    const QString code = Database_Company_Code(yearDb, m_req.yearStart.year(), m_req.dbSuffix);
    const QString number = QString::number(code.toLongLong());
    const bool cleared = m_req.mode == QLatin1String("Bank ReconC");
    const QString master = Table(yearDb, QStringLiteral("master"));
    const QString to = Day(m_req.to.addDays(1));
    const Held_Out held = Held_Out::In_Statement(m_conn, yearDb);
    auto clearing = [](const QString &column) { return QStringLiteral("NULLIF(%1, '0000-00-00')").arg(column); };
    auto deciding = [&](const QString &clearingColumn, const QString &dateColumn) {
        return QStringLiteral("IFNULL(%1, %2)").arg(clearing(clearingColumn), dateColumn);
    };
    QStringList movements;
    const QStringList columns = {QStringLiteral("autotrno"), QStringLiteral("comp_auto"), QStringLiteral("party"),
                                 QStringLiteral("fd_date"), QStringLiteral("trno"), QStringLiteral("typetra"),
                                 QStringLiteral("chequeno"), QStringLiteral("fd_desc"), QStringLiteral("agns_ac"),
                                 QStringLiteral("agns_code"), QStringLiteral("agns_name"), QStringLiteral("debit"),
                                 QStringLiteral("credit"), QStringLiteral("amount"), QStringLiteral("DayOrder")};

    // Receipts: the bank of the voucher, the line's party as contra.
    {
        const QString date = deciding(QStringLiteral("l.bank_date"), QStringLiteral("h.tr_date"));
        const QString from = QStringLiteral("FROM ") + Table(yearDb, QStringLiteral("mast_tra h")) + QStringLiteral(" JOIN ")
            + Table(yearDb, QStringLiteral("mast_trm l")) + QStringLiteral(" ON h.AutoTrno = l.Autotrno JOIN ") + master
            + QStringLiteral(" m ON m.autotrno = l.Code JOIN ") + master + QStringLiteral(" bk ON bk.Autotrno = h.db_acc WHERE ")
            + (cleared ? QStringLiteral("l.bank_flg = 1") : QStringLiteral("IFNULL(l.bank_flg, 0) <> 1"))
            + QStringLiteral(" AND h.typetra = 'BR' AND h.tr_date < ") + to + held.Not_Held(QStringLiteral("mast_tra"), QStringLiteral("h.autotrno"))
            + QStringLiteral(" AND ")
            + Valid_Add(QStringLiteral("bk"), QStringLiteral("l.bank_flg"));
        Write(columns,
              {QStringLiteral("h.autotrno"), number, QStringLiteral("h.db_acc"), date, QStringLiteral("h.tr_no"),
               QStringLiteral("h.typetra"), QStringLiteral("l.tr_no"),
               QStringLiteral("CONCAT(%1, '   ', %2)").arg(Get_Party_Name(QStringLiteral("m")), Ifnull(QStringLiteral("h.tr_des"))),
               QStringLiteral("l.code"), QStringLiteral("m.AC_Code"), QStringLiteral("m.AC_NAME"),
               QStringLiteral("ABS(l.amount)"), QStringLiteral("NULL"), QStringLiteral("ABS(l.amount)"), Line_Order(QStringLiteral("l"), QStringLiteral("'0'"))},
              from + QStringLiteral(" AND ") + Valid_Bank_Recon_Date(date));
        movements << QStringLiteral("SELECT h.db_acc AS party, ABS(l.amount) AS amt ") + from + QStringLiteral(" AND NOT ")
                         + Valid_Bank_Recon_Date(date);
    }

    // Payments: the paying bank, and the receiving bank of a transfer.
    {
        const QString lines = cleared
            ? QStringLiteral("FROM ") + Table(yearDb, QStringLiteral("mast_trm l")) + QStringLiteral(" JOIN ") + master
                  + QStringLiteral(" m ON m.autotrno = l.Code")
            : QStringLiteral("FROM ") + Table(yearDb, QStringLiteral("mast_trm l"));
        const QString whichLines = cleared
            ? QStringLiteral(" WHERE l.bank_flg = 1 AND l.TYPETRA = 'BP' AND (l.bank_date < ") + to + QStringLiteral(")")
            : QStringLiteral(" WHERE IFNULL(l.bankTo_flg, 0) <> 1 AND l.typetra = 'BP' AND l.tr_date < ") + to
                  + QStringLiteral(" and l.bankto_bank = 1");
        const QString which = whichLines + held.Not_Held(QStringLiteral("mast_tra"), QStringLiteral("l.autotrno"));
        const QString party = QStringLiteral(" LEFT JOIN ") + master + QStringLiteral(" mc ON mc.Autotrno = l.code");

        const QString paying = deciding(QStringLiteral("l.bank_date"), QStringLiteral("l.tr_date"));
        const QString payFrom = lines + party + QStringLiteral(" JOIN ") + master + QStringLiteral(" pb ON pb.Autotrno = l.cr_acc") + which
            + QStringLiteral(" AND ") + Present(QStringLiteral("l.cr_acc")) + QStringLiteral(" AND ")
            + Valid_Add(QStringLiteral("pb"), QStringLiteral("l.bank_flg"));
        Write(columns,
              {QStringLiteral("l.autotrno"), number, QStringLiteral("l.cr_acc"), paying, QStringLiteral("l.tr_no"),
               QStringLiteral("l.typetra"), QStringLiteral("l.cheque"),
               QStringLiteral("CONCAT(%1, '   ', %2)").arg(Get_Party_Name(QStringLiteral("mc")), Ifnull(QStringLiteral("l.tr_des"))),
               QStringLiteral("l.code"), QStringLiteral("mc.AC_Code"), QStringLiteral("mc.AC_NAME"), QStringLiteral("NULL"),
               QStringLiteral("ABS(l.amount)"), QStringLiteral("-ABS(l.amount)"), Line_Order(QStringLiteral("l"), QStringLiteral("'1'"))},
              payFrom + QStringLiteral(" AND ") + Valid_Bank_Recon_Date(paying));
        movements << QStringLiteral("SELECT l.cr_acc, -ABS(l.amount) ") + payFrom + QStringLiteral(" AND NOT ") + Valid_Bank_Recon_Date(paying);

        const QString receiving = deciding(QStringLiteral("l.bankto_date"), QStringLiteral("l.tr_date"));
        const QString credited = QStringLiteral("l.crdb = BINARY 'C'");
        const QString other = QStringLiteral(" LEFT JOIN ") + master
            + QStringLiteral(" mx ON mx.Autotrno = IF(") + Present(QStringLiteral("l.db_acc")) + QStringLiteral(", l.db_acc, l.cr_acc)");
        const QString recvFrom = lines + other + QStringLiteral(" JOIN ") + master + QStringLiteral(" rb ON rb.Autotrno = l.code")
            + which
            + QStringLiteral(" AND ") + Valid_Add(QStringLiteral("rb"), QStringLiteral("l.bankTo_flg"));
        const QString head = QStringLiteral("CONCAT(%1, '   ', %2)").arg(Get_Party_Name(QStringLiteral("mx")), Ifnull(QStringLiteral("l.tr_des")));
        Write(columns,
              {QStringLiteral("l.autotrno"), number, QStringLiteral("l.code"), receiving, QStringLiteral("l.tr_no"),
               QStringLiteral("l.typetra"), QStringLiteral("l.chno"),
               QStringLiteral("IF(%1, CONCAT(%2, ' ', %3), CONCAT(%2, %3))").arg(credited, head, Ifnull(Find_AgnBill(yearDb, false, QStringLiteral("l.mauto")))),
               QStringLiteral("IF(%1, l.db_acc, l.cr_acc)").arg(Present(QStringLiteral("l.db_acc"))),
               QStringLiteral("mx.AC_Code"), QStringLiteral("mx.AC_NAME"),
               QStringLiteral("IF(%1, NULL, ABS(l.amount))").arg(credited),
               QStringLiteral("IF(%1, ABS(l.amount), NULL)").arg(credited),
               QStringLiteral("IF(%1, -ABS(l.amount), ABS(l.amount))").arg(credited), Line_Order(QStringLiteral("l"), QStringLiteral("'2'"))},
              recvFrom + QStringLiteral(" AND ") + Valid_Bank_Recon_Date(receiving));
        movements << QStringLiteral("SELECT l.code, IF(%1, -ABS(l.amount), ABS(l.amount)) ").arg(credited) + recvFrom
                         + QStringLiteral(" AND NOT ") + Valid_Bank_Recon_Date(receiving);
    }

    // The opening uncleared cheques the year carries.
    {
        // As the cleared list has always chosen them: an entry cleared by its
        // bank by the To date whatever its type, or a receipt or payment
        // cleared by the receiving bank.
        const QString entries = cleared
            ? QStringLiteral(" WHERE ((r.bank_date < %1) or (r.bankto_date < %1) and (r.typetra = 'BR' or r.typetra = 'BP'))").arg(to)
            : QStringLiteral(" WHERE r.tr_date < %1 and (r.typetra = 'BR' or r.typetra = 'BP')").arg(to);
        const QString receipt = QStringLiteral("r.TypeTra = BINARY 'BR'");
        const QString bankDate = deciding(QStringLiteral("r.bank_date"), QStringLiteral("r.TR_Date"));
        const QString bankFrom = QStringLiteral("FROM ") + Table(yearDb, QStringLiteral("r_mast r")) + QStringLiteral(" JOIN ") + master
            + QStringLiteral(" bk ON bk.Autotrno = r.Code LEFT JOIN ") + master + QStringLiteral(" mp ON mp.Autotrno = r.Ac_Code")
            + entries + QStringLiteral(" AND ") + Valid_Add(QStringLiteral("bk"), QStringLiteral("r.bank_flg"));
        Write(columns,
              {QStringLiteral("r.Autotrno"), number, QStringLiteral("r.Code"), bankDate, QStringLiteral("r.TR_No"),
               QStringLiteral("r.TypeTra"), QStringLiteral("NULL"),
               QStringLiteral("CONCAT(%1, IF(%2, '    ', '   '), %3)")
                   .arg(Get_Party_Name(QStringLiteral("mp")), receipt, Ifnull(QStringLiteral("r.Remark"))),
               QStringLiteral("r.Ac_Code"), QStringLiteral("mp.AC_Code"), QStringLiteral("mp.AC_NAME"),
               QStringLiteral("IF(%1, ABS(r.Amount), NULL)").arg(receipt),
               QStringLiteral("IF(%1, NULL, ABS(r.Amount))").arg(receipt),
               QStringLiteral("IF(%1, ABS(r.Amount), -ABS(r.Amount))").arg(receipt), Document_Order('6', QStringLiteral("r.Autotrno"), QStringLiteral("'1'"))},
              bankFrom + QStringLiteral(" AND ") + Valid_Bank_Recon_Date(bankDate));
        movements << QStringLiteral("SELECT r.Code, IF(%1, ABS(r.Amount), -ABS(r.Amount)) ").arg(receipt) + bankFrom
                         + QStringLiteral(" AND NOT ") + Valid_Bank_Recon_Date(bankDate);

        const QString toDate = deciding(QStringLiteral("r.BankTo_Date"), QStringLiteral("r.TR_Date"));
        const QString recvFrom = QStringLiteral("FROM ") + Table(yearDb, QStringLiteral("r_mast r")) + QStringLiteral(" JOIN ") + master
            + QStringLiteral(" rb ON rb.Autotrno = r.Ac_Code LEFT JOIN ") + master + QStringLiteral(" mb ON mb.Autotrno = r.Code")
            + entries + QStringLiteral(" AND r.TypeTra = BINARY 'BP' AND ")
            + Valid_Add(QStringLiteral("rb"), QStringLiteral("r.bankTo_flg"));
        Write(columns,
              {QStringLiteral("r.Autotrno"), number, QStringLiteral("r.Ac_Code"), toDate, QStringLiteral("r.TR_No"),
               QStringLiteral("r.TypeTra"), QStringLiteral("NULL"),
               QStringLiteral("CONCAT(%1, '   ', %2)").arg(Get_Party_Name(QStringLiteral("mb")), Ifnull(QStringLiteral("r.Remark"))),
               QStringLiteral("r.Code"), QStringLiteral("mb.AC_Code"), QStringLiteral("mb.AC_NAME"),
               QStringLiteral("ABS(r.Amount)"), QStringLiteral("NULL"), QStringLiteral("ABS(r.Amount)"), Document_Order('6', QStringLiteral("r.Autotrno"), QStringLiteral("'2'"))},
              recvFrom + QStringLiteral(" AND ") + Valid_Bank_Recon_Date(toDate));
        movements << QStringLiteral("SELECT r.Ac_Code, ABS(r.Amount) ") + recvFrom + QStringLiteral(" AND NOT ")
                         + Valid_Bank_Recon_Date(toDate);
    }

    // One row per marked account, with its balance brought forward.
    m_conn.exec(QStringLiteral("INSERT INTO ") + Table(m_req.commonDb, QStringLiteral("tempmast"))
                + QStringLiteral(" (WsKey, Comp_Party, party, ac_code, ac_name, ct_code, Comp_Auto, balance) SELECT ")
                + Lit(m_req.owner) + QStringLiteral(", CONCAT(") + Lit(code)
                + QStringLiteral(", m.Autotrno), m.Autotrno, m.AC_Code, m.AC_NAME, m.CT_CODE, ") + number
                + QStringLiteral(", IFNULL(m.OP_BAL, 0) FROM ") + master + QStringLiteral(" m WHERE ") + Add_In_Ledger(QStringLiteral("m")));
    Opening(code, Union_All(movements));
}

// ------------------------------------------------------------ checklist

void Ledger_Builder::ChkList(const QString &yearDb)
{
    const QString code = Database_Company_Code(yearDb, m_req.yearStart.year(), m_req.dbSuffix);
    const QString master = Table(yearDb, QStringLiteral("master"));
    // Each mode lists its own kind of voucher.
    QString type = QStringLiteral("BR");
    if (m_req.mode == QLatin1String("ChkBankP"))
        type = QStringLiteral("BP");
    else if (m_req.mode == QLatin1String("ChkCashR"))
        type = QStringLiteral("CR");
    else if (m_req.mode == QLatin1String("ChkCashP"))
        type = QStringLiteral("CP");
    const QString ledger = QStringLiteral("IF(%1, l.db_acc, l.cr_acc)").arg(Present(QStringLiteral("l.db_acc")));
    const QString from = QStringLiteral("FROM ") + Table(yearDb, QStringLiteral("mast_trm l")) + QStringLiteral(" LEFT JOIN ") + master
        + QStringLiteral(" m1 ON m1.autotrno = l.cr_acc LEFT JOIN ") + master + QStringLiteral(" m2 ON m2.autotrno = l.db_acc JOIN ")
        + master + QStringLiteral(" pm ON pm.Autotrno = ") + ledger + QStringLiteral(" LEFT JOIN ") + master
        + QStringLiteral(" mc ON mc.Autotrno = l.code LEFT JOIN ") + Table(yearDb, QStringLiteral("b_mast b"))
        + QStringLiteral(" ON b.trsubtrno = l.mauto LEFT JOIN ") + Table(yearDb, QStringLiteral("a_mast a"))
        + QStringLiteral(" ON a.Autotrno = b.bautotrno WHERE ") + Period(QStringLiteral("l.tr_date"))
        + Held_Out::In_Statement(m_conn, yearDb).Not_Held(QStringLiteral("mast_tra"), QStringLiteral("l.autotrno")) + QStringLiteral(" AND l.typetra = ")
        + Lit(type) + QStringLiteral(" AND (") + Add_In_Ledger(QStringLiteral("m1")) + QStringLiteral(" OR ")
        + Add_In_Ledger(QStringLiteral("m2")) + QStringLiteral(") AND ") + Add_In_Ledger(QStringLiteral("pm"));
    Write({QStringLiteral("autotrno"), QStringLiteral("comp_auto"), QStringLiteral("party"), QStringLiteral("Party_Code"),
           QStringLiteral("Party_Name"), QStringLiteral("fd_date"), QStringLiteral("trno"), QStringLiteral("typetra"),
           QStringLiteral("chequeno"), QStringLiteral("fd_desc"), QStringLiteral("amount"), QStringLiteral("TrsubTrno"),
           QStringLiteral("bill_no"), QStringLiteral("bill_Date"), QStringLiteral("bill_Amt"), QStringLiteral("rec_amt"),
           QStringLiteral("tdsamt"), QStringLiteral("Kapatamt"), QStringLiteral("bautotrno"), QStringLiteral("DayOrder")},
          {QStringLiteral("l.autotrno"), QString::number(code.toLongLong()), ledger, QStringLiteral("pm.AC_Code"),
           QStringLiteral("pm.AC_NAME"), QStringLiteral("l.tr_date"), QStringLiteral("l.tr_no"), QStringLiteral("l.typetra"),
           QStringLiteral("l.chno"),
           QStringLiteral("CONCAT(%1, '    ', %2)").arg(Get_Party_Name(QStringLiteral("mc")), Ifnull(QStringLiteral("l.tr_Des"))),
           QStringLiteral("ABS(l.amount)"), QStringLiteral("l.mauto"), QStringLiteral("a.BILL_NO"), QStringLiteral("a.BILL_date"),
           QStringLiteral("a.BILL_Amt"), QStringLiteral("b.rec_amt"), QStringLiteral("b.tdsamt"), QStringLiteral("b.kapatamt"),
           QStringLiteral("b.bautotrno"), Line_Order(QStringLiteral("l"), QStringLiteral("LPAD(IFNULL(b.id, 0), 20, '0')"))},
          from);
}

// ------------------------------------------------------------- transfer

QString Transfer_Db_Name(const QString &tempFolder)
{
    return tempFolder.mid(3, 8);
}

void Delete_Transfer_Temp(db::Connection &conn, const QString &transferDb)
{
    const QString target = Quoted_Name(transferDb);
    db::Transaction tx(conn);
    for (const char *table : {"Ledger", "TempMast", "Master", "Category", "CompGrp", "Mast_sgr", "Mast_ssg", "CompGrpSub", "MyYear"})
        conn.exec(QStringLiteral("Delete From ") + target + QLatin1Char('.') + QLatin1String(table));
    for (const char *table : {"Master", "Category", "CompGrp", "Mast_ssg", "Mast_sgr", "CompGrpSub", "MyYear"})
        conn.exec(QStringLiteral("INSERT INTO ") + target + QLatin1Char('.') + QLatin1String(table) + QStringLiteral(" SELECT * FROM ")
                  + QLatin1String(table) + QLatin1Char(';'));
    tx.commit();
}

/*
 * Turns the register window's choices into marks, scratch rows, SQL texts, selection formulas and
 * titles for the reports to read. A choice of accounts is first committed as this workstation's
 * marker in branchstr, and later statements find the accounts by looking for that marker. The
 * builds share one path: a Scratch_Build is opened over the tables, emptied and refilled inside
 * Build_On, and told to keep the rows only after that has returned. The audit and form lists first
 * turn their mode text into a small struct, which then decides tables, flags and headings.
 */
#include "reports/registers/registers.h"

#include "core/session.h"
#include "core/scratch.h"
#include "core/settings.h"
#include "lookup/marker.h"
#include "platform/db.h"
#include "platform/numbox.h"
#include "viewer/instances.h"
#include "reports/ledger/ledgerbuild.h"
#include "reports/registers/registerreports.h"
#include "reports/finals/finalaccounts.h"
#include "core/action.h"

#include <QMap>
#include <QRegularExpression>
#include <QStringList>

namespace {

// Quotes a value as an SQL string; the escaping lets a name or marker with an apostrophe in it
// pass without ending the literal early.
QString Lit(const QString &text)
{
    return QLatin1Char('\'') + db::Escape_Text(text) + QLatin1Char('\'');
}

// Quotes a database name as an identifier: blanks around it go and a backtick inside is doubled,
// so a`b becomes `a``b`.
QString Name(const QString &database)
{
    QString n = database.trimmed();
    return QLatin1Char('`') + n.replace(QLatin1Char('`'), QStringLiteral("``")) + QLatin1Char('`');
}

// Only the database name is quoted. The table text goes in as given, which lets Form_Posting pass
// an alias along with it ("Pur_Mast p"); quoting it here would break that.
QString Year_Table(const QString &table)
{
    return Name(Year_Db_Name) + QLatin1Char('.') + table;
}

QString Day(const QDate &d)
{
    return QLatin1Char('\'') + d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
}

// A date column within the period by calendar day: a bill of 15:30 on the
// To date is in it.
QString Within(const QString &column, const QDate &from, const QDate &to)
{
    // The upper bound is the following day, left out: a To date of 2018-04-30 gives <
    // '2018-05-01'. A row with a null date meets neither comparison and is not listed.
    return column + QStringLiteral(" >= ") + Day(from) + QStringLiteral(" AND ") + column + QStringLiteral(" < ") + Day(to.addDays(1));
}

// The exact marker, letter case included.
QString Carries_Marker(const QString &column)
{
    // LOCATE answers null for a null branchstr; IFNULL turns that into 0, so an account never
    // marked counts plainly as unmarked.
    return QStringLiteral("IFNULL(LOCATE(BINARY ") + Lit(Branch_Str) + QStringLiteral(", ") + column + QStringLiteral("), 0) > 0");
}

QString Owner()
{
    return Lit(Workstation_Key());
}

// The company code of the open year: the three characters after its first.
QString Year_Company_Code()
{
    // Counting starts at 0, so a name beginning "ABCDE" gives "BCD"; a shorter name gives fewer
    // characters.
    return Year_Db_Name.trimmed().mid(1, 3);
}

// A build's transaction. One the server gives up to break a deadlock (a
// build may also write the year's documents, as the ledger build settles
// charges without an account) runs again from the start.
void Build_On(db::Connection &conn, const std::function<void()> &steps)
{
    // The steps may run more than once, so they must not build on what a failed run left behind:
    // each caller starts them with scratch.empty().
    Run_Action(conn, steps);
}

// Runs the statements in the order given, in one transaction on the year's connection. A strip
// followed by a mark is therefore seen by others as one change, and an exception in either leaves
// before the commit.
void On_Year(const QStringList &statements)
{
    db::Transaction tx(Year_Conn);
    for (const QString &s : statements)
        Year_Conn.exec(s);
    tx.commit();
}

} // namespace

// ---------------------------------------------------------------- marking

void Unmark_Accounts()
{
    On_Year({Strip_All_Sql(QStringLiteral("mASTER"), Branch_Str)});
}

// The groups are in the common database and the accounts in the year's, each reached by its own
// connection, so this takes two transactions, the groups' first. The groups' old marks are
// stripped before the new ones are set; on the accounts marks are only added, and it is
// Unmark_Accounts that clears them.
void Mark_All_Groups_And_Their_Accounts()
{
    {
        db::Transaction tx(Common_Conn);
        Common_Conn.exec(Strip_All_Sql(QStringLiteral("category"), Branch_Str));
        Common_Conn.exec(Mark_All_Sql(QStringLiteral("Category"), Branch_Str));
        tx.commit();
    }
    // An account whose CT_CODE is null or 0 belongs to no group and stays as it was, since null >
    // 0 is not true.
    On_Year({Mark_All_Sql(QStringLiteral("`Master`"), Branch_Str, QStringLiteral("CT_CODE >0"))});
}

// Works through a joined update: the statement runs on the year's connection and reaches the
// groups by the common database's qualified name. The groups' marks must be committed beforehand,
// as another connection writes them.
void Mark_Accounts_Of_Marked_Groups()
{
    const QString m = db::Escape_Text(Branch_Str);
    // Padding to one more than the present length adds a single character at the end: with the
    // marker 'k', a branchstr of 'ab' becomes 'abk', so the marks already there survive. A null
    // branchstr has no length to pad and takes the marker by itself.
    On_Year({QStringLiteral("Update `Master` m inner join ") + Name(Common_Db_Name)
             + QStringLiteral(".category c on m.ct_code = c.autotrno set m.branchstr = if(( m.branchstr) is not null, "
                              "rpad(m.branchstr,char_length(m.branchstr)+1,'")
             + m + QStringLiteral(" ') ,'") + m + QStringLiteral("') where ") + Carries_Marker(QStringLiteral("c.branchstr"))});
}

// The strip comes first so that accounts of another kind, marked by an earlier choice, do not stay
// in the selection. flgType is the bare letter; the quotes are added here.
void Mark_Accounts_Of_Kind(const QString &flgType)
{
    On_Year({Strip_All_Sql(QStringLiteral("mASTER"), Branch_Str),
             Mark_All_Sql(QStringLiteral("`Master`"), Branch_Str, QStringLiteral("FLGTYPE=") + Lit(flgType))});
}

void Mark_Every_Account()
{
    On_Year({Strip_All_Sql(QStringLiteral("Master"), Branch_Str), Mark_All_Sql(QStringLiteral("Master"), Branch_Str)});
}

// ------------------------------------------------------- register ledger

void Build_Register_Ledger(db::Connection &conn, const Ledger_Build_Request &request, bool periodSums)
{
    Ledger_Build_Options options = Register_Window_Options();
    // Must be set before the table list below is made, because Ledger_Read_Indexes chooses the
    // ledger's indexes from these options.
    options.periodSums = periodSums;
    QVector<Scratch_Copy> tables = {Scratch_Copy(QStringLiteral("ledger"), Ledger_Read_Indexes(request, options)),
                                    Scratch_Copy(QStringLiteral("tempmast"), Scratch_Indexes(QStringLiteral("tempmast")))};
    // templedger joins the build only when the period sums are wanted; otherwise this run neither
    // empties nor replaces it.
    if (periodSums)
        tables << Scratch_Copy(QStringLiteral("templedger"), Scratch_Indexes(QStringLiteral("templedger")));
    Scratch_Build scratch(conn, request.commonDb, tables, request.owner);
    Build_On(conn, [&] {
        scratch.empty();
        Build_Ledger(conn, request, options);
    });
    // Reached only when the whole build has gone through; an exception from Build_On passes this
    // line by.
    scratch.keep();
}

void Build_Register_Ledger(const QDate &from, const QDate &to, bool periodSums)
{
    Build_Register_Ledger(Common_Conn, Session_Build_Request(from, to, QStringLiteral("Register")), periodSums);
}

QString Date_Wise_Trial_Balance_Sql(const QString &owner, const QString &yearDb)
{
    // The left join to templedger keeps an account without postings in the period, its Credit and
    // Debit null; the key comparison in that join stops another workstation's sums from being
    // matched. An account without a group is kept too, with a null CT_NAME. Ordering by the
    // group's number after its name keeps two groups of the same name from mixing their accounts.
    return QStringLiteral("select tempmast.ac_code,tempmast.ac_name,tempmast.balance,templedger.Credit,templedger.Debit,m.BranchStr,"
                          "category.AutoTrNo as ct_code,category.CT_NAME from tempmast left join templedger  on tempmast.party= "
                          "templedger.party and templedger.WsKey = tempmast.WsKey inner join ")
        + Name(yearDb)
        + QStringLiteral(".master m on tempmast.party=m.AutoTrNo left join category on m.ct_code=category.AutoTrNo where tempmast.WsKey = ")
        + Lit(owner) + QStringLiteral(" order by category.CT_NAME, category.AutoTrNo, tempmast.ac_code, tempmast.Comp_Party");
}

bool Valid_Balance_Figure(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^[-+]?(\\d+\\.?\\d*|\\.\\d+)$"));
    // Takes "5", "-5.", "+.5" and " 12.50 "; refuses an empty text, a lone ".", "1,000" and "1e3".
    // At least one digit is needed on one side of the point.
    return number.match(text.trimmed()).hasMatch();
}

// ------------------------------------------------------------ outstanding

QString Outstanding_Sql(const Held_Out &held)
{
    // The closing balances have the postings of the documents open in Edit
    // out of them: so have the bills compared with them.
    const QString weights = held.Held_Settlement_Weights();
    // The weight is added inside the SUM, bill by bill; most bills have no match in the left join,
    // and without IFNULL their null would drop the whole bill from the sum. Bills of 1000 with 400
    // received and 500 with none give 1100. The balance is taken without its sign so that debtors
    // and creditors compare alike, and WHERE 1=1 gives the held condition something to attach to.
    return QStringLiteral("SELECT M.AC_CODE,M.AC_NAME,PARTY,SUM(BILL_AMT-REC_AMT") + (weights.isEmpty() ? QString() : QStringLiteral("+IFNULL(hw.weight,0)"))
        + QStringLiteral(") AS OUTSTANDBAL ,ABS(MASTER.CL_BAL) as CL_BAL,M.FLGTYPE,M.BRANCHSTR FROM A_MAST ")
        + (weights.isEmpty() ? QString() : QStringLiteral("LEFT JOIN ") + weights + QStringLiteral(" hw ON hw.BAutotrno = A_MAST.Autotrno "))
        + QStringLiteral("INNER JOIN MASTER ON A_MAST.PARTY=MASTER.AUTOTRNO INNER JOIN MASTER M ON M.AUTOTRNO=MASTER.AUTOTRNO WHERE 1=1")
        + held.Not_Held_Bill(QStringLiteral("A_MAST.Autotrno")) + QStringLiteral(" GROUP BY PARTY ;");
}

void Mark_Outstanding_Parties(Outstanding_Parties parties)
{
    // Stays empty for all parties, and the marking below then covers every account.
    QString where;
    if (parties == Outstanding_Parties::Creditors) {
        // The value carries its own quotes, so it goes into the condition as it is; passing it
        // through Lit would quote it twice.
        Flg_Type = QStringLiteral("'P'");
        where = QStringLiteral("FlgType =") + Flg_Type;
    } else if (parties == Outstanding_Parties::Debtors) {
        Flg_Type = QStringLiteral("'R'");
        where = QStringLiteral("Flgtype =") + Flg_Type;
    }
    On_Year({Strip_All_Sql(QStringLiteral("Master"), Branch_Str), Mark_All_Sql(QStringLiteral("Master"), Branch_Str, where)});
}

QString Outstanding_Title(Outstanding_Parties parties, const QDate &today)
{
    const QString date = today.toString(QStringLiteral("dd/MM/yyyy"));
    switch (parties) {
    case Outstanding_Parties::Creditors:
        return QStringLiteral("Out Standing / Ledger Closing Balance Creditors Report As On Date") + date;
    case Outstanding_Parties::Debtors:
        return QStringLiteral("Out Standing / Ledger Closing Balance Debtors Report As On date") + date;
    case Outstanding_Parties::All:
        break;
    }
    return QStringLiteral("Out Standing / Ledger Closing Balance Debtors And Creditors Report as On Date") + date;
}

QString Outstanding_Selection(bool mismatch, bool withZero)
{
    // Tested first, so withZero has no effect on a mismatch list; accounts with both figures at
    // zero are equal and drop out of it anyway.
    if (mismatch)
        return QStringLiteral("{@BranchStr} in {Command.BRANCHSTR} and ({Command.CL_BAL}<>{Command.OUTSTANDBAL})");
    if (withZero)
        return QStringLiteral("{@BranchStr} in {Command.BRANCHSTR}");
    // An account is left out only when both figures are zero: a closing balance of 0 against 250
    // outstanding is still listed.
    return QStringLiteral("{@BranchStr} in {Command.BRANCHSTR} and ({Command.CL_BAL}<>0 or {Command.OUTSTANDBAL}<>0)");
}

// ------------------------------------------------------- balance sheet

namespace {

// The letters of the annexures, row by row in the order written: a new
// letter where the group changes; a row without a group keeps its code.
QMap<QChar, QStringList> Annexure_Letters(db::Recordset &rows)
{
    // Collects row ids under their letter, comparing each code only with the one before. Codes 10,
    // 10, 20 give A, A, B; a 10 coming after the 20 would open C, so the rows must arrive with
    // each group's lines together.
    QMap<QChar, QStringList> byLetter;
    ushort letter = 'A';
    QString previous;
    bool first = true;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        const QString id = rows.text(QStringLiteral("AUTOTRNO"));
        const QVariant code = rows.value(QStringLiteral("GROUPCODE"));
        if (first) {
            first = false;
            previous = code.toString();
        } else if (code.isNull()) {
            // The previous code is left alone here, so a row without a code does not split a
            // group: 10, null, 10 gives A to both outer rows.
            continue;
        } else if (code.toString() != previous) {
            previous = code.toString();
            ++letter;
        }
        byLetter[QChar(letter)] << id;
    }
    return byLetter;
}

} // namespace

// The report reads the rows by AutoTrNo, so the order of the inserts is the order of the sheet:
// liabilities, assets, accounts without a group, the computed lines, then the stock. Lettering
// comes last because it overwrites the GroupCode by which the groups are told apart, and needs the
// stock line in place.
bool Build_Groupwise_Balance_Sheet(bool annexures)
{
    const QString repo = QStringLiteral("FinalRepo");
    const QString category = QStringLiteral("Category");
    bool stockLine = false;
    Scratch_Build scratch(Common_Conn, Common_Db_Name, {repo}, Workstation_Key());
    // The same figures as the simple balance sheet: the profit and loss
    // ledger without the transfer journal's line, the result not on the
    // capital ledgers, the ledgers without a group and the difference the
    // openings carry.
    const Final_Accounts_Context ctx = Final_Accounts_Context::From_Session();
    const Year_Result_Figures figures = Year_Result(Year_Conn, ctx);
    // An SQL expression for what to take off an account's balance: 0 everywhere except on the
    // profit and loss ledger. With a closing balance of 500 there and a transfer line of 200, the
    // sheet shows 300.
    const QString plShift = figures.plInStatements
        ? QStringLiteral("0")
        : QStringLiteral("if(master.autotrno = %1, %2, 0)").arg(ctx.plLedger).arg(db::Sql_Number(figures.plTransferLine));
    // Used both as the figure stored and in the filters, so a balance of 0.004, which rounds to 0,
    // gives no line rather than a line of zero.
    const QString amount = QStringLiteral("round(Cl_Bal - ") + plShift + QStringLiteral(", 2)");
    Build_On(Common_Conn, [&] {
    scratch.empty();
    // The flags 5 and 6 pick the two sides. The spelling 'Assests' is the stored value and the
    // other inserts below repeat it; changing it in one place would split the side in two. The arg
    // call applies only to the literal it follows, so the account names' and tables' text is not
    // searched for placeholders.
    for (const auto &[narration, flag] : {std::pair<QString, int>{QStringLiteral("Liabilities"), 5}, {QStringLiteral("Assests"), 6}})
        Common_Conn.exec(QStringLiteral("insert Into ") + repo
                         + QStringLiteral(" (WsKey, Narration, Code, Name, Amount, GroupCode, GroupName, Schedule) select ") + Owner()
                         + QStringLiteral(", '") + narration + QStringLiteral("', master.ac_code, Ac_Name, ") + amount
                         + QStringLiteral(" as Amount, c.ct_Code, c.ct_name, C.Annex from ")
                         + Year_Table(QStringLiteral("Master")) + QStringLiteral(" master inner Join ") + category
                         + QStringLiteral(" c on c.autotrno=master.ct_code where (BalFlag=%1 ) and ").arg(flag) + amount
                         + QStringLiteral(" <> 0 order by c.autotrno,ac_name,master.autotrno "));
    // Takes the accounts whose group is missing or has a flag outside 1 to 6. With no flag to go
    // by, the sign decides the side: -250 goes to the liabilities, 250 to the assets. Accounts of
    // groups flagged 1 to 4 get no line from either insert.
    Common_Conn.exec(QStringLiteral("insert Into ") + repo
                     + QStringLiteral(" (WsKey, Narration, Code, Name, Amount, GroupCode, GroupName, Schedule) select ") + Owner()
                     + QStringLiteral(", if(") + amount + QStringLiteral(" < 0, 'Liabilities', 'Assests'), master.ac_code, Ac_Name, ") + amount
                     + QStringLiteral(", '', '(Without Group)', 0 from ") + Year_Table(QStringLiteral("Master"))
                     + QStringLiteral(" master where ") + amount + QStringLiteral(" <> 0 and not exists (select 1 from ") + category
                     + QStringLiteral(" c where c.autotrno = master.ct_code and c.balflag between 1 and 6) order by ac_name, master.autotrno"));
    // A profit or a difference with the debit heavier stands with the
    // liabilities; a loss or the credit heavier with the assets.
    const auto computed = [&](const QString &code, const QString &group, const QString &name, double credit) {
        if (credit == 0)
            return;
        // The sign is turned because liabilities are stored as negative amounts, like the accounts
        // above: a credit of 150 becomes a 'Liabilities' row of -150, and a credit of -150 an
        // 'Assests' row of 150.
        Common_Conn.exec(QStringLiteral("insert Into ") + repo
                         + QStringLiteral(" (WsKey, Narration, Code, Name, Amount, GroupCode, GroupName, Schedule) values (") + Owner()
                         + QStringLiteral(", ") + Lit(credit > 0 ? QStringLiteral("Liabilities") : QStringLiteral("Assests")) + QStringLiteral(", ")
                         + Lit(code) + QStringLiteral(", ") + Lit(name) + QStringLiteral(", ") + db::Sql_Number(-credit)
                         + QStringLiteral(", ") + Lit(group) + QStringLiteral(", ") + Lit(name) + QStringLiteral(", 0)"));
    };
    computed(QStringLiteral("Closing"), QStringLiteral("PL"), QStringLiteral("As Per P&L"), figures.unallocated);
    computed(QStringLiteral("OpDiff"), QStringLiteral("DIFF"), Opening_Difference_Caption, figures.closingDifference);
    db::Recordset stock = Common_Conn.execute(QStringLiteral("Select * from CateGory Where Ct_Name='INVENTORY'"));
    // Leaves the steps only, not the function: the rows written so far are still committed and
    // kept, and the caller gets false.
    if (stock.recordCount() == 0)
        return;
    // Says that the group exists, not that a line was written: without a Para row of type 'B'
    // there is no stock line, and the answer is still true.
    stockLine = true;
    stock.moveFirst();
    db::Recordset para = Common_Conn.execute(QStringLiteral("Select * From ") + Year_Table(QStringLiteral("Para"))
                                             + QStringLiteral(" Where FD_TYPE='B'"));
    if (para.recordCount() > 0) {
        para.moveFirst();
        // A null amount counts as 0, and the line is written even then, whereas accounts at zero
        // are left out. Only the first Para row is used.
        const QVariant amount = para.value(QStringLiteral("Amount"));
        Common_Conn.exec(QStringLiteral("insert Into ") + repo
                         + QStringLiteral(" (WsKey, Narration, Code, Name, Amount, GroupCode, GroupName, Schedule) Values ( ") + Owner()
                         + QStringLiteral(", 'Assests', 'Closing', 'Closing Stock', ")
                         + db::Sql_Number(amount.isNull() ? 0.0 : amount.toDouble()) + QStringLiteral(" ,")
                         + Lit(stock.text(QStringLiteral("Ct_Code"))) + QLatin1Char(',') + Lit(stock.text(QStringLiteral("Ct_Name")))
                         + QStringLiteral(", 1)"));
    }
    if (annexures) {
        db::Recordset rows = Common_Conn.execute(QStringLiteral("sELECT AUTOTRNO,GROUPCODE FROM FINALREPO WHERE WsKey = ") + Owner()
                                                 + QStringLiteral(" ORDER BY AUTOTRNO"));
        // All letters are worked out before the first update, so the comparison of codes never
        // meets a GroupCode that has already been replaced.
        const QMap<QChar, QStringList> letters = Annexure_Letters(rows);
        for (auto it = letters.cbegin(); it != letters.cend(); ++it)
            Common_Conn.exec(QStringLiteral("update FinalRepo Set GroupCode=") + Lit(QString(it.key())) + QStringLiteral(" Where WsKey = ")
                             + Owner() + QStringLiteral(" AND Autotrno IN (") + it.value().join(QLatin1Char(',')) + QLatin1Char(')'));
    }
    });
    scratch.keep();
    return stockLine;
}

QString Groupwise_Rows_Sql(const QString &owner)
{
    return QStringLiteral("Select * From FinalRepo WHERE WsKey = ") + Lit(owner) + QStringLiteral(" ORDER BY AutoTrNo");
}

// --------------------------------------------------------------- audit

Audit_Mode Audit_Mode_Of(const QString &mode)
{
    // Purchases in detail are the struct's defaults, so each branch sets only what differs from
    // them.
    Audit_Mode a;
    a.known = true;
    if (mode == QLatin1String("PurAuditReg")) {
        a.heading = QStringLiteral("Purchase Audit Register Detail From Date ");
    } else if (mode == QLatin1String("SaleAuditReg")) {
        a.purchases = false;
        a.heading = QStringLiteral("Sales Audit Register Detail From Date ");
    } else if (mode == QLatin1String("PurAuditRegSumm")) {
        a.summary = true;
        a.heading = QStringLiteral("Purchase Audit Register Summary From Date ");
        a.totalLabel = QStringLiteral("Total Debit Amount");
        a.amount = QStringLiteral("{ledger.DEBIT}");
    } else if (mode == QLatin1String("SaleAuditRegSumm")) {
        a.purchases = false;
        a.summary = true;
        a.heading = QStringLiteral("Sales Audit Register Summary From Date ");
        a.totalLabel = QStringLiteral("Total Credit Amount");
        a.amount = QStringLiteral("{ledger.Credit}");
    } else {
        a.known = false;
    }
    // Sales share the purchases' report keys: "SaleAuditRegSumm" gives "PurAuditRegSum", and only
    // the heading, label and column tell them apart. An unknown mode gets a key as well, so
    // callers have to look at known.
    a.key = a.summary ? QStringLiteral("PurAuditRegSum") : QStringLiteral("PurAuditReg");
    return a;
}

void Build_Audit_Ledger(db::Connection &conn, const Ledger_Build_Request &request, const Ledger_Build_Options &options)
{
    // The indexes are chosen from the same request and options the build gets, so both must be
    // final before this call.
    Scratch_Build scratch(conn, request.commonDb, QVector<Scratch_Copy>{Scratch_Copy(QStringLiteral("ledger"), Ledger_Read_Indexes(request, options))},
                          request.owner);
    Build_On(conn, [&] {
        scratch.empty();
        Build_Ledger(conn, request, options);
    });
    scratch.keep();
}

void Audit_Posting(const QString &mode, const QDate &from, const QDate &to)
{
    const Audit_Mode a = Audit_Mode_Of(mode);
    Ledger_Build_Options o = Audit_Options(a.purchases);
    // An unknown mode still goes on to the full build below, with these three sources switched
    // off.
    if (!a.known) {
        o.unregisteredPurchases = false;
        o.purchaseBills = false;
        o.saleBills = false;
    }
    const Ledger_Build_Request request = Session_Build_Request(from, to, mode);
    // The detail register is shown from its first documents while the rest
    // is built; the summary's totals read the whole build.
    if (a.known && !a.summary) {
        // Handing over the read matters as much as making it: the remaining rows may still be
        // under construction, and that work ends if the read is let go.
        Keep_Audit_Rows(Audit_Register_Rows(Common_Conn, request, o));
        return;
    }
    // Drops a detail read kept by an earlier run before this build starts; otherwise the document
    // would take those rows instead of reading the ledger built here.
    Keep_Audit_Rows(nullptr);
    Build_Audit_Ledger(Common_Conn, request, o);
}

QString Audit_Title(const Audit_Mode &mode, const QDate &from, const QDate &to)
{
    return mode.heading + from.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" To ") + to.toString(QStringLiteral("dd/MM/yyyy"));
}

// ------------------------------------------------------------ checklists

QString Checklist_Amount(const QString &text)
{
    // Fifteen significant digits keep a large amount in plain form: 1234567.5 stays as it is,
    // where the default six would give 1.23457e+06.
    return QString::number(Leading_Number(text), 'g', 15);
}

QString Checklist_Selection(bool picked)
{
    QString s = QStringLiteral("({Command.NetAmount} >= {@Amount}) And ({command.BillDate} >= {@DATE1} and {command.BillDate} <= {@DATE2})");
    // Without picked parties the marks are not looked at, so marks left from another report do not
    // narrow the list.
    if (picked)
        s += QStringLiteral(" and ") + Formula_Text(Branch_Str) + QStringLiteral(" in {Command.Branchstr}");
    return s;
}

QString Checklist_Title(int subMode)
{
    return subMode == 5 ? QStringLiteral("Purchase Entry Check List Report") : QStringLiteral("Sale Entry Check List Report");
}

// --------------------------------------------------------------- forms

QString Form_Bill_List_Sql(bool issue, qint64 party, qint64 rateClass, const QString &formNumber)
{
    const QString t = issue ? QStringLiteral("Pur_Mast") : QStringLiteral("Inv_Mast");
    // The two sides put CAmount in different places, last for purchases and before FormNo for
    // sales, so code that reads these columns by position has to know the side.
    const QString columns = issue ? QStringLiteral("FromStation,ToStation,FormNo,FormDate,CAmount")
                                  : QStringLiteral("FromStation,ToStation,CAmount,FormNo,FormDate");
    // Distinct applies to the whole row despite the brackets. The brackets around the form number
    // conditions are needed: And binds tighter than Or, and without them the bills lacking a
    // number would come in for every party and rate class.
    return QStringLiteral("Select distinct(") + t + QStringLiteral(".Autotrno),FormFlag,BillNo,BillDate,") + t
        + QStringLiteral(".NetAmount,") + columns + QStringLiteral(" From ") + t + QStringLiteral("  Where ") + t
        + QStringLiteral(".Partyauto= ") + QString::number(party) + QStringLiteral(" And ") + t + QStringLiteral(".TaxAuto=")
        + QString::number(rateClass) + QStringLiteral(" And (") + t + QStringLiteral(".FormNo=") + Lit(formNumber.trimmed())
        + QStringLiteral(" Or (IsNull(") + t + QStringLiteral(".FormNo) or ") + t + QStringLiteral(".FormNo=''))");
}

Form_List_Mode Form_List_Mode_Of(const QString &mode)
{
    // The defaults stand for pending purchases. Neither pending list sets any of the shown flags;
    // the issued purchases set the first two and the issued receipts all six.
    Form_List_Mode f;
    f.known = true;
    if (mode == QLatin1String("IssFormPen")) {
        f.title = QStringLiteral("Form Issue (Pending)");
    } else if (mode == QLatin1String("IssFormIss")) {
        f.pending = false;
        f.title = QStringLiteral("Form Issue (Issue)");
        f.shown[0] = f.shown[1] = true;
    } else if (mode == QLatin1String("RecFormPen")) {
        f.purchases = false;
        f.title = QStringLiteral("Form Receive (Pending)");
    } else if (mode == QLatin1String("RecFormIss")) {
        f.purchases = false;
        f.pending = false;
        f.title = QStringLiteral("Form Receive (Issue)");
        for (bool &s : f.shown)
            s = true;
    } else {
        f.known = false;
    }
    return f;
}

Held_Scope Form_List_Holds(const QString &mode, qint64 rateClass)
{
    const Form_List_Mode f = Form_List_Mode_Of(mode);
    const Held_Kind side = f.purchases ? Held_Kind::Purchases : Held_Kind::Sales;
    // Repeats the party, rate class and FormFlag conditions of Form_Posting, so a change to one
    // belongs in the other; the period is not tested here. A null FormFlag counts as pending, and
    // as null <> 0 is not true, a bill falls in just one of the two lists.
    return Held_Scope::Of({side}).narrow(
        side, QStringLiteral("d.PartyAuto in (") + Marked_Ids_Sql(QStringLiteral("Master"), Branch_Str) + QStringLiteral(") and d.TaxAuto = ")
                  + QString::number(rateClass)
                  + (f.pending ? QStringLiteral(" and (d.FormFlag = 0 or d.FormFlag is null)") : QStringLiteral(" and d.FormFlag <> 0")));
}

void Form_Posting(const QString &mode, const QDate &from, const QDate &to, qint64 rateClass)
{
    const Form_List_Mode f = Form_List_Mode_Of(mode);
    const QString code = Year_Company_Code();
    const QString bills = f.purchases ? QStringLiteral("Pur_Mast") : QStringLiteral("Inv_Mast");
    // Read once, before the build, so a run repeated after a deadlock leaves out the same
    // documents as the first.
    const Held_Out held = Held_Out::Read(Year_Conn);
    // The form lists read every row of the owner in date order: no index.
    Scratch_Build scratch(Common_Conn, Common_Db_Name, QVector<Scratch_Copy>{Scratch_Copy(QStringLiteral("ledger"), {})}, Workstation_Key());
    Build_On(Common_Conn, [&] {
        scratch.empty();
        // The values follow the column list by position, and some pieces fill two columns at once,
        // such as the one giving Bill_Amt and LetterRec. The company code goes in twice: as a
        // number in Comp_Auto, where "017" becomes 17, and as text at the end of CAuto, where bill
        // 42 gives "42017" with the zero kept. Purchases have no Bill_Amt.
        QString sql = QStringLiteral("INSERT INTO ledger (WsKey, Comp_Auto, autotrno, PARTY, fd_DATE, Trno, typetra, amount, CAuto, form_Dt, "
                                     "Form_no, Bill_Amt, LetterRec, Party_Code, Party_Name) SELECT ")
            + Owner() + QStringLiteral(", ") + QString::number(code.toLongLong())
            + QStringLiteral(", p.Autotrno, p.PartyAuto, p.BillDate, TRIM(p.BillNo), ") + (f.purchases ? QStringLiteral("'PB'") : QStringLiteral("'SB'"))
            + QStringLiteral(", p.NetAmount, CONCAT(p.Autotrno, ") + Lit(code.trimmed()) + QStringLiteral("), p.FormDate, p.FormNo, ")
            + (f.purchases ? QStringLiteral("NULL, 3") : QStringLiteral("p.CAmount, 2")) + QStringLiteral(", m.AC_Code, m.AC_NAME FROM ")
            + Year_Table(bills + QStringLiteral(" p")) + QStringLiteral(" INNER JOIN ") + Year_Table(QStringLiteral("Master m"))
            + QStringLiteral(" ON m.Autotrno = p.PartyAuto WHERE ") + Carries_Marker(QStringLiteral("m.Branchstr"))
            + (f.pending ? QStringLiteral(" AND (p.FormFlag = 0 or p.FormFlag is null)") : QStringLiteral(" AND p.FormFlag <> 0"))
            + QStringLiteral(" AND p.TaxAuto = ") + QString::number(rateClass) + QStringLiteral(" AND ") + Within(QStringLiteral("p.BillDate"), from, to)
            + held.Not_Held(bills, QStringLiteral("p.Autotrno"))
            + (f.purchases ? QStringLiteral(" ORDER BY p.BillDate, p.Autotrno") : QStringLiteral(" ORDER BY p.BillDate, p.BillNo, p.Autotrno"));
        Common_Conn.exec(sql);
    });
    scratch.keep();
}

#include "maintenance/yearend.h"

#include "company/years.h"
#include "reports/finals/finalaccounts.h"
#include "reports/trading/tradingfills.h"
#include "core/rounding.h"
#include "core/action.h"
#include "core/yearjob.h"
#include "core/session.h"
#include "schema/unitmeasures.h"

#include <QDate>
#include <QHash>

#include <cmath>

namespace {

QString Quoted(db::Connection &conn, const QString &text)
{
    return '\'' + conn.escape(text) + '\'';
}

// A table of another database on the same server.
QString In(const QString &database, const QString &table)
{
    return '`' + QString(database).replace('`', QStringLiteral("``")) + QStringLiteral("`.") + table;
}

QString Number_Text(const QVariant &v)
{
    return v.isNull() ? QStringLiteral("NULL") : db::Sql_Number(v.toDouble());
}

QString Text_Or_Null(db::Connection &conn, const QVariant &v)
{
    return v.isNull() ? QStringLiteral("NULL") : Quoted(conn, db::Recordset::toText(v));
}

// The columns the closing-balance carry copies, in the order the open year's
// selection gives them.
const char *const Account_Columns =
    "RegistrationType, GSTNo, AaDharNo, StateCode, AutoTrNo, AC_Code, AC_NAME, F_ADD1, F_ADD2, F_ADD3, F_ADD4, F_CITY, F_STATE, "
    "CheckPost, PHONE1, PHONE2, FaxNo, Mobile, EMail, OP_DATE, Firm_Status, CT_CODE, TaxAuto, FLGTYPE, VAT_NO, CstNo, "
    "DeprecitionReq, DeprecitionRate, Hide_Change, CreditLimit, CDays, AddUser, AddDateTime, EditUser, EditDateTime, OP_BAL, CL_BAL";

// The open year's accounts as the next year takes them: a balance-sheet
// account (group flag 5 or 6) opens at its closing balance, any other at 0.
// An account whose group is missing gets no flag from the join and keeps its
// balance.
QString Account_Selection(const Next_Year &y)
{
    return QStringLiteral("Insert Into Master (") + QLatin1String(Account_Columns)
        + QStringLiteral(") Select RegistrationType, GSTNo, AaDharNo, StateCode, M.AutoTrNo, AC_Code, AC_NAME, F_ADD1, F_ADD2, F_ADD3, "
                         "F_ADD4, F_CITY, F_STATE, CheckPost, PHONE1, PHONE2, FaxNo, Mobile, EMail, OP_DATE, Firm_Status, M.CT_CODE, "
                         "TaxAuto, FLGTYPE, VAT_NO, CstNo, DeprecitionReq, DeprecitionRate, Hide_Change, CreditLimit, CDays, M.AddUser, "
                         "M.AddDateTime, M.EditUser, M.EditDateTime, if(c.balflag <> 5 and c.balflag <> 6,0, cl_bal) as OP_BAL,"
                         "if(c.balflag <> 5 and c.balflag <> 6,0, cl_bal) as CL_BAL From ")
        + In(y.openDatabase, QStringLiteral("Master M left join ")) + In(y.commonDatabase, QStringLiteral("Category C on C.Autotrno=M.CT_Code"));
}

struct Small_Master {
    const char *table;
    const char *key;
    const char *refreshed; // the columns an existing row takes, comma-separated; nullptr: none
};

// A unit new to the next year comes with the open year's measure; one the
// next year has keeps its own, which its lines there were keyed in.
const Small_Master Small_Masters[] = {
    {"UnitMast", "Code", "Name"}, {"FormMast", "Code", "Name"},  {"itemgroupmaster", "Code", "Name"},
    {"InvTax", "TaxName", nullptr},   {"EntryType", "SrNo", "Name"},      {"BillSrNo", "SrNo", "ac_code"},
    {"LengthRangeMaster", "Code", "Name"},
};

qint64 Rows_Of(db::Connection &conn, const QString &table)
{
    return conn.scalar(QStringLiteral("select count(*) from ") + table).toLongLong();
}

QString Money(double v)
{
    return QString::number(v, 'f', 2);
}

// The year's trading and profit and loss ledgers open the next year at 0;
// what they hold, with the stock, is the result, and it opens in the profit
// and loss ledger. A ledger without a group was not carried afresh, so it
// is not moved either: the note says so.
void Close_Result_Into_Pl(db::Connection &next, const Next_Year &y, Carry_Notes &notes)
{
    if (y.plLedger == 0)
        return;
    const QString open = In(y.openDatabase, QStringLiteral("Master"));
    const db::Recordset pl = next.execute(QStringLiteral("select CT_CODE from ") + open + QStringLiteral(" where AutoTrNo = ")
                                          + QString::number(y.plLedger));
    if (pl.isEmpty() || pl.valueAt(0, 0).isNull()) {
        notes.accounts << QStringLiteral("%1: the profit and loss ledger has no group; the year's result was not carried into it")
                              .arg(y.plLedger);
        return;
    }
    const double ledgers = next.scalar(QStringLiteral("select coalesce(sum(M.CL_BAL),0) from ") + open + QStringLiteral(" M join ")
                                       + In(y.commonDatabase, QStringLiteral("Category C on C.Autotrno = M.CT_CODE"))
                                       + QStringLiteral(" where C.BalFlag between 1 and 4"))
                               .toDouble();
    const double stock = next.scalar(QStringLiteral("select coalesce(sum(if(fd_type = 'A', abs(amount), 0)),0) - "
                                                    "coalesce(sum(if(fd_type = 'B' and amount > 0, amount, 0)),0) from ")
                                     + In(y.openDatabase, QStringLiteral("para")))
                             .toDouble();
    const QString moved = db::Sql_Number(ledgers + stock);
    next.exec(QStringLiteral("UPDATE Master SET OP_BAL = round(coalesce(OP_BAL,0) + %1, 2), CL_BAL = round(coalesce(CL_BAL,0) + %1, 2)"
                             " WHERE AutoTrNo = %2")
                  .arg(moved)
                  .arg(y.plLedger));
}

} // namespace

QString Year_End_Refusal(db::Connection &yearConn)
{
    Final_Accounts_Context ctx = Final_Accounts_Context::From_Session();
    // A capital row on a ledger of the trading or profit and loss account
    // hands the year's result back to the statements: every run of them
    // counts it again, so no run can ever agree with the books. The row is
    // what needs mending, not the run.
    const db::Recordset misplaced = yearConn.execute(
        QStringLiteral("select p.name, m.ac_code, m.ac_name, c.ct_name from para p join master m on m.autotrno = p.db_acc join ")
        + Scratch_Table(ctx, QStringLiteral("category"))
        + QStringLiteral(" c on c.autotrno = m.ct_code where p.fd_type = 'E' and p.db_acc <> 0 and c.balflag between 1 and 4"
                         " order by p.autono"));
    if (!misplaced.isEmpty()) {
        QStringList rows;
        for (int row = 0; row < misplaced.recordCount(); ++row)
            rows << QStringLiteral("\"%1\": %2 %3, of the group %4")
                        .arg(db::Recordset::toText(misplaced.valueAt(row, 0)).trimmed(),
                             db::Recordset::toText(misplaced.valueAt(row, 1)).trimmed(),
                             db::Recordset::toText(misplaced.valueAt(row, 2)).trimmed(),
                             db::Recordset::toText(misplaced.valueAt(row, 3)).trimmed());
        return QStringLiteral("These capital rows of the Para Entry name a ledger of the Trading or Profit and Loss account, so the "
                              "year's result put on them is counted again at every run:\r\n")
            + rows.join(QStringLiteral("\r\n"))
            + QStringLiteral("\r\nPlease name each partner's capital ledger (a ledger of the Balance Sheet) in the Para Entry, run the "
                             "Trading Account and then the Profit and Loss account, and start the Year-End again.");
    }
    const db::Recordset capital = yearConn.execute(
        QStringLiteral("select count(*) from para p join master m on m.autotrno = p.db_acc where p.fd_type = 'E' and p.db_acc <> 0"));
    if (capital.valueAt(0, 0).toLongLong() == 0)
        return QString();
    const Year_Result_Figures figures = Year_Result(yearConn, ctx);
    const QVariant last = yearConn.scalar(QStringLiteral("select amount from para where fd_type = 'D' order by autono limit 1"));
    const double run = last.isNull() ? 0.0 : last.toDouble();
    if (std::fabs(run - figures.result) < 0.005)
        return QString();
    return QStringLiteral("The Profit and Loss account was last run for a result of %1; the books now give %2, so the capital "
                          "accounts do not hold this year's result.\r\nPlease run the Trading Account and then the Profit and Loss "
                          "account, and start the Year-End again.")
        .arg(Money(run), Money(figures.result));
}

double Next_Year_Opening_Difference(db::Connection &next)
{
    const double ledgers = next.scalar(QStringLiteral("select coalesce(sum(OP_BAL),0) from Master")).toDouble();
    const double stock = next.scalar(QStringLiteral("select coalesce(sum(abs(amount)),0) from para where fd_type = 'A'")).toDouble();
    return std::round((ledgers + stock) * 100) / 100;
}

const QString Item_Status = QStringLiteral("Transferring Item Closing...");

Next_Year Next_Year_Of_Open_Year()
{
    Next_Year y;
    y.company = Company_No;
    y.startYear = QDate::fromString(Year_Start_Date, QStringLiteral("dd/MM/yyyy")).year() + 1;
    y.yearText = QString::number(y.startYear);
    y.yearCode = y.yearText.right(2);
    y.database = Year_Db_Name_For(y.company, y.startYear);
    y.openDatabase = Year_Db_Name;
    y.commonDatabase = Common_Db_Name;
    y.plLedger = Pl_Ledger_Id;
    y.openYearEnd = QDate::fromString(Year_End_Date, QStringLiteral("dd/MM/yyyy"));
    if (!y.openYearEnd.isValid())
        y.openYearEnd = QDate::fromString(Year_Start_Date, QStringLiteral("dd/MM/yyyy")).addYears(1).addDays(-1);
    return y;
}

QString Table_Status(const QString &table)
{
    return QStringLiteral("Creating Tables...\r\n") + table;
}

QString Closing_Status(int nextStartYear, int position, int count)
{
    return QStringLiteral("Transferring Last Year Closing as Opening to ") + QString::number(nextStartYear) + QStringLiteral("...\r\n")
        + QString::number(position) + QStringLiteral(" / ") + QString::number(count);
}

QString Bill_Status(int position, int count)
{
    return QStringLiteral("Transferring Last Year's Pending Bills... \r\n") + QString::number(position) + QStringLiteral(" / ")
        + QString::number(count);
}

bool Make_Next_Year(const Next_Year &next, const Year_End_Status &status)
{
    Make_Year_Database_Like(next.company, next.startYear, next.openDatabase, [&](const QString &table, int, int) {
        if (status)
            status(Table_Status(table));
    });
    // Only a year whose every table is there is recorded: until then there
    // is no year to open, and the next run finishes the database.
    bool recorded = false;
    db::Transaction t(Common_Conn);
    const db::Recordset rs = Common_Conn.execute(QStringLiteral("select * from myyear where cauto=") + QString::number(next.company)
                                                 + QStringLiteral(" and myear=") + QString::number(next.startYear)
                                                 + QStringLiteral(" for update"));
    if (rs.isEmpty()) {
        Common_Conn.exec(QStringLiteral("insert into myyear (cauto,myear) values (") + QString::number(next.company) + QStringLiteral(", ")
                         + QString::number(next.startYear) + ')');
        recorded = true;
    }
    Add_Year_Lock_Row(next.company, next.startYear);
    t.commit();
    return recorded;
}

void Closing_Bal_Transfer(db::Connection &next, const Next_Year &y, Carry_Notes &notes, const Year_End_Status &status)
{
    const qint64 accounts = next.scalar(QStringLiteral("select count(*) from ") + In(y.openDatabase, QStringLiteral("master"))).toLongLong();
    if (Rows_Of(next, QStringLiteral("master")) == 0) {
        next.exec(Account_Selection(y));
    } else {
        // An account of the open year meets its row by number; a row of that
        // number that the next year has given to another account is not
        // touched, so no balance moves onto the wrong account.
        const QString open = In(y.openDatabase, QStringLiteral("Master M"));
        const db::Recordset clashes = next.execute(
            QStringLiteral("SELECT M.AutoTrNo, M.AC_Code, N.AC_Code FROM ") + open
            + QStringLiteral(" JOIN Master N ON N.AutoTrNo = M.AutoTrNo WHERE M.CT_CODE IS NOT NULL AND NOT (N.AC_Code <=> M.AC_Code)"
                             " ORDER BY M.AutoTrNo"));
        for (int row = 0; row < clashes.recordCount(); ++row)
            notes.accounts << QStringLiteral("%1: %2 in this year, %3 in %4")
                                  .arg(db::Recordset::toText(clashes.valueAt(row, 0)), db::Recordset::toText(clashes.valueAt(row, 1)),
                                       db::Recordset::toText(clashes.valueAt(row, 2)), y.yearText);
        // A balance-sheet account opens at the closing balance and keeps what
        // the next year has already posted; any other opens at 0 and keeps
        // the same. Accounts without a group are left alone.
        const QString carried = QStringLiteral("IF(C.BalFlag IN (5,6), M.CL_BAL, 0)");
        next.exec(QStringLiteral("UPDATE Master N JOIN ") + open + QStringLiteral(" ON N.AutoTrNo = M.AutoTrNo LEFT JOIN ")
                  + In(y.commonDatabase, QStringLiteral("Category C ON C.Autotrno = M.CT_CODE"))
                  + QStringLiteral(" SET N.RegistrationType = M.RegistrationType, N.GSTNo = M.GSTNo, N.AaDharNo = M.AaDharNo,"
                                   " N.CL_BAL = %1 + (COALESCE(N.CL_BAL,0) - COALESCE(N.OP_BAL,0)), N.OP_BAL = %1"
                                   " WHERE M.CT_CODE IS NOT NULL AND N.AC_Code <=> M.AC_Code")
                        .arg(carried));
        next.exec(Account_Selection(y)
                  + QStringLiteral(" WHERE M.CT_CODE IS NOT NULL AND NOT EXISTS (SELECT 1 FROM Master N WHERE N.AutoTrNo = M.AutoTrNo)"));
    }
    Close_Result_Into_Pl(next, y, notes);
    if (status)
        status(Closing_Status(y.startYear, int(accounts), int(accounts)));
}

void Bill_Transfer(db::Connection &next, const Next_Year &y, Carry_Notes &notes, const Year_End_Status &status)
{
    const QString code = Quoted(next, y.yearCode);
    // The bills an earlier run carried (and opening bills keyed with an
    // earlier year's code) go; the next year's own stay.
    if (Rows_Of(next, QStringLiteral("a_mast")) > 0)
        next.exec(QStringLiteral("delete from a_mast where mid(autotrno,1,2) <>  ") + code + QStringLiteral(" and (op_flag = 1 or op_flag = -1)"));
    const qint64 carried = next.exec(
        QStringLiteral("INSERT INTO a_mast (Autotrno, bill_no, bill_date, party, cdays, purcflag, entflag, bill_amt, rec_amt, op_flag)"
                       " SELECT Autotrno, bill_no, bill_date, party, cdays, purcflag, entflag, bill_amt - rec_amt, 0, 1 FROM ")
        + In(y.openDatabase, QStringLiteral("a_mast")) + QStringLiteral(" WHERE ((bill_amt - rec_amt) <> 0)"));

    // Settlements the next year made of bills that are no longer pending go.
    const QString earlier = QStringLiteral("mid(b.bautotrno,1,2) <> ") + code;
    const QString billGone = QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM a_mast a WHERE a.autotrno = b.bautotrno)");
    const db::Recordset gone = next.execute(QStringLiteral("SELECT b.Autotrno, b.bautotrno, b.bill_no, b.rec_amt + b.kapatamt + b.tdsamt FROM b_mast b WHERE ")
                                            + earlier + billGone + QStringLiteral(" ORDER BY b.tr_date, b.Autotrno, b.bautotrno"));
    for (int row = 0; row < gone.recordCount(); ++row)
        notes.settlements << QStringLiteral("%1 on bill %2 (%3): %4 removed, the bill is no longer pending")
                                 .arg(db::Recordset::toText(gone.valueAt(row, 0)), db::Recordset::toText(gone.valueAt(row, 2)),
                                      db::Recordset::toText(gone.valueAt(row, 1)), Money(gone.valueAt(row, 3).toDouble()));
    next.exec(QStringLiteral("DELETE b FROM b_mast b WHERE ") + earlier + billGone);

    // A settlement larger than what is left of its bill, with the next
    // year's earlier settlements of the bill applied, is cut down to it.
    const db::Recordset walk = next.execute(
        QStringLiteral("SELECT b.Autotrno, b.trsubtrno, b.bautotrno, b.plflag, b.rec_amt, b.tdsamt, b.kapatamt, a.bill_amt, b.bill_no"
                       " FROM b_mast b JOIN a_mast a ON a.autotrno = b.bautotrno WHERE ")
        + earlier
        + QStringLiteral(" ORDER BY b.tr_date, b.Autotrno, b.trsubtrno, b.bautotrno, b.plflag, b.rec_amt, b.kapatamt, b.tdsamt"));
    QHash<QString, double> received;
    for (int row = 0; row < walk.recordCount(); ++row) {
        auto value = [&](int column) { return walk.valueAt(row, column); };
        const QString bill = db::Recordset::toText(value(2));
        const double money = value(4).toDouble(), tds = value(5).toDouble(), kasar = value(6).toDouble();
        const double open = value(7).toDouble() - received.value(bill);
        double weight = money + tds + kasar;
        if (weight > open) {
            next.exec(QStringLiteral("UPDATE b_mast SET rec_amt = %1, tdsamt = 0, kapatamt = 0 WHERE Autotrno <=> %2 AND trsubtrno <=> %3"
                                     " AND bautotrno <=> %4 AND plflag <=> %5 AND rec_amt <=> %6 AND tdsamt <=> %7 AND kapatamt <=> %8 LIMIT 1")
                          .arg(db::Sql_Number(open), Text_Or_Null(next, value(0)), Text_Or_Null(next, value(1)), Text_Or_Null(next, value(2)),
                               Text_Or_Null(next, value(3)), Number_Text(value(4)), Number_Text(value(5)), Number_Text(value(6))));
            notes.settlements << QStringLiteral("%1 on bill %2 (%3): %4 cut to %5, what was left pending")
                                     .arg(db::Recordset::toText(value(0)), db::Recordset::toText(value(8)), bill, Money(weight), Money(open));
            weight = open;
        }
        received[bill] += (db::Recordset::toText(value(3)) == QLatin1String("P") ? 1 : -1) * weight;
    }
    // The carried bills take the next year's settlements of them.
    next.exec(QStringLiteral("UPDATE (SELECT b.bautotrno, SUM(IF(BINARY COALESCE(b.plflag,'') = 'P', 1, -1)*(CAST(COALESCE(b.rec_amt,0)"
                             " AS DECIMAL(30,10)) + CAST(COALESCE(b.tdsamt,0) AS DECIMAL(30,10)) + CAST(COALESCE(b.kapatamt,0) AS DECIMAL(30,10))))"
                             " AS moved FROM b_mast b WHERE ")
              + earlier + QStringLiteral(" GROUP BY b.bautotrno) s STRAIGHT_JOIN a_mast a ON a.autotrno = s.bautotrno"
                                         " SET a.rec_amt = a.rec_amt + s.moved"));
    if (status)
        status(Bill_Status(int(carried), int(carried)));
}

bool Para_Closing(db::Connection &next, const Next_Year &y, Carry_Notes &notes)
{
    const db::Recordset open = next.execute(QStringLiteral("select fd_type, name, cap_per, db_acc, amount from ")
                                            + In(y.openDatabase, QStringLiteral("para")) + QStringLiteral(" order by fd_type, autono"));
    if (open.recordCount() < 2) {
        notes.parameters << QStringLiteral("The parameters were not carried: this year has %1 parameter row(s), and the second, the "
                                           "closing stock, is the next year's opening stock.")
                                .arg(open.recordCount());
        return false;
    }
    next.exec(QStringLiteral("delete from para"));
    // The closing stock opens the next year and stands as its closing stock
    // too; the trading and profit rows keep their amounts; the capital rows
    // keep their shares without an amount.
    const QVariant closingStock = open.valueAt(1, 4);
    QStringList rows;
    for (int row = 0; row < open.recordCount(); ++row) {
        const QVariant amount = row < 2 ? closingStock : row < 4 ? open.valueAt(row, 4) : QVariant();
        rows << '(' + Text_Or_Null(next, open.valueAt(row, 0)) + ',' + Text_Or_Null(next, open.valueAt(row, 1)) + ','
                    + Number_Text(open.valueAt(row, 2)) + ',' + Number_Text(open.valueAt(row, 3)) + ',' + Number_Text(amount) + ')';
    }
    next.exec(QStringLiteral("insert into para (fd_type, name, cap_per, db_acc, amount) values ") + rows.join(','));
    return true;
}

namespace {

// An item's unit as the open year measures it and as the next year does.
struct Unit_Measure_Step {
    QString unit;
    Unit_Measure from, to;
};

// Per open-year item that the next year has (met as `meets` says) in a unit
// of its own: the two measures. An item whose unit either year lacks is
// left out: a unit new to the next year comes with the open year's measure.
QHash<qint64, Unit_Measure_Step> Unit_Measure_Steps(db::Connection &next, const Next_Year &y, const QString &meets)
{
    const db::Recordset rs = next.execute(
        QStringLiteral("SELECT M.Autotrno, ifnull(nu.Code,''), ou.Measure, nu.Measure FROM ") + In(y.openDatabase, QStringLiteral("ItemMaster"))
        + QStringLiteral(" M JOIN ItemMaster N ON ") + meets + QStringLiteral(" JOIN ") + In(y.openDatabase, QStringLiteral("UnitMast"))
        + QStringLiteral(" ou ON ou.Autotrno = M.UnitAuto JOIN UnitMast nu ON nu.Autotrno = N.UnitAuto"));
    QHash<qint64, Unit_Measure_Step> steps;
    for (int r = 0; r < rs.recordCount(); ++r)
        steps.insert(rs.valueAt(r, 0).toLongLong(),
                     Unit_Measure_Step{db::Recordset::toText(rs.valueAt(r, 1)).trimmed(), Measure_Of_Code(db::Recordset::toText(rs.valueAt(r, 2))),
                                       Measure_Of_Code(db::Recordset::toText(rs.valueAt(r, 3)))});
    return steps;
}

} // namespace

void Item_Closing_Transfer(db::Connection &next, const Next_Year &y, Carry_Notes &notes, const Year_End_Status &status)
{
    if (status)
        status(Item_Status);
    const QString open = In(y.openDatabase, QStringLiteral("ItemMaster"));
    // A copied item keeps its number; one the next year had is met by its code.
    QString meets;
    if (Rows_Of(next, QStringLiteral("ItemMaster")) == 0) {
        next.exec(QStringLiteral("insert into ItemMaster select * from ") + open);
        meets = QStringLiteral("N.Autotrno = c.ItemAuto");
    } else {
        next.exec(QStringLiteral("insert into ItemMaster select * from ") + open
                  + QStringLiteral(" M Where NOT EXISTS (SELECT 1 FROM ItemMaster N WHERE N.ItemCode = M.ItemCode)"));
        next.exec(QStringLiteral("Update ItemMaster N JOIN ") + open
                  + QStringLiteral(" M ON N.ItemCode = M.ItemCode Set N.Itemdesc = M.Itemdesc, N.OpRate = M.OpRate"));
        meets = QStringLiteral("N.ItemCode = M.ItemCode");
    }
    // The item rows hold the year's opening, not its closing (in the
    // measure the item's unit has: the open year's opening as it was keyed
    // before a change of that measure stays behind), and their
    // running closing columns start empty from the item master and stay so:
    // the closing is the one the stock summary with values gives for the
    // whole year, at cost, to the paisa as that summary shows it. The next
    // year's own documents are not in its opening, so a later run carries
    // it again like the closing balances. The running closing columns and
    // the items that keep no stock stay as they are.
    const QVector<Stock_Closing_Row> closing =
        Stock_Closing(next, y.openDatabase, y.openYearEnd.addYears(-1).addDays(1), y.openYearEnd);
    // A quantity opens in the next year's unit of the item only as the
    // same timber: a cubic foot and a cubic metre convert, to the thousandth
    // the documents print; into any other change of measure the year end
    // carries nothing and names the items.
    const QHash<qint64, Unit_Measure_Step> steps = Unit_Measure_Steps(next, y, QString(meets).replace(QStringLiteral("c.ItemAuto"), QStringLiteral("M.Autotrno")));
    QStringList refused;
    for (const Stock_Closing_Row &r : closing) {
        const auto step = steps.constFind(r.item);
        if (step != steps.constEnd() && step->from != step->to
            && !(Is_Volume(step->from) && Is_Volume(step->to)) && Round_Half_Away(r.quantity, 3) != 0)
            refused << QStringLiteral("%1 (%2, %3 in this year, %4 in %5)")
                           .arg(r.code.trimmed(), step->unit, Measure_Name(step->from), Measure_Name(step->to), y.yearText);
    }
    if (!refused.isEmpty())
        throw std::runtime_error(QStringLiteral("these items' units measure otherwise in the next year, so their closing stock "
                                                "would open there as another measure: %1. Please give each unit the same measure "
                                                "in both years, or one of cubic feet and cubic metres in each, and run the "
                                                "Year-End again")
                                     .arg(refused.join(QStringLiteral(", ")))
                                     .toStdString());
    constexpr int Batch = 500;
    for (int first = 0; first < closing.size(); first += Batch) {
        QStringList rows;
        for (int i = first; i < qMin(int(closing.size()), first + Batch); ++i) {
            double quantity = closing[i].quantity;
            const auto step = steps.constFind(closing[i].item);
            if (step != steps.constEnd() && step->from == Unit_Measure::Cubic_Feet && step->to == Unit_Measure::Cubic_Metres)
                quantity = Round_Half_Away(quantity / Cubic_Feet_Per_Cubic_Metre, 3);
            else if (step != steps.constEnd() && step->from == Unit_Measure::Cubic_Metres && step->to == Unit_Measure::Cubic_Feet)
                quantity = Round_Half_Away(quantity * Cubic_Feet_Per_Cubic_Metre, 3);
            rows << QStringLiteral("SELECT %1 AS ItemAuto, %2 AS ClosingQty, %3 AS ClosingValue")
                        .arg(QString::number(closing[i].item), db::Sql_Number(quantity), db::Sql_Number(closing[i].value));
        }
        next.exec(QStringLiteral("Update (") + rows.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") c JOIN ") + open
                  + QStringLiteral(" M ON M.Autotrno = c.ItemAuto JOIN ItemMaster N ON ") + meets
                  + QStringLiteral(" Set N.OpQty = c.ClosingQty, N.OpValue = c.ClosingValue, N.OpKeyed = NULL, N.OpKeyedIn = NULL"));
    }
    // Stock sold or sent out beyond what came in still opens the next year
    // as it stands, but the user is told which items so close.
    for (const Stock_Closing_Row &r : closing)
        if (Round_Half_Away(r.quantity, 3) < 0)
            notes.stock << Stock_Item_Note(r.code, r.description, r.quantity, r.value);
}

void MasterTransfer(db::Connection &next, const Next_Year &y)
{
    for (const Small_Master &m : Small_Masters) {
        const QString table = QLatin1String(m.table), key = QLatin1String(m.key);
        const QString open = In(y.openDatabase, table);
        const bool series = table == QLatin1String("BillSrNo");
        if (Rows_Of(next, table) == 0) {
            next.exec(QStringLiteral("insert into ") + table + QStringLiteral(" select * from ") + open);
            if (series)
                next.exec(QStringLiteral("Update BillSrNo Set LastNo=0"));
            continue;
        }
        const QString missing = QStringLiteral(" M WHERE NOT EXISTS (SELECT 1 FROM %1 N WHERE N.%2 = M.%2)").arg(table, key);
        QStringList copied;
        if (series) {
            const db::Recordset rs = next.execute(QStringLiteral("SELECT M.SrNo FROM ") + open + missing);
            for (int row = 0; row < rs.recordCount(); ++row)
                copied << Quoted(next, db::Recordset::toText(rs.valueAt(row, 0)));
        }
        next.exec(QStringLiteral("insert into ") + table + QStringLiteral(" select * from ") + open + missing);
        if (m.refreshed) {
            QStringList sets;
            for (const QString &column : QString::fromLatin1(m.refreshed).split(QLatin1Char(',')))
                sets << QStringLiteral("N.%1 = M.%1").arg(column);
            next.exec(QStringLiteral("Update %1 N JOIN %2 M ON N.%3 = M.%3 Set %4").arg(table, open, key, sets.join(QStringLiteral(", "))));
        }
        // A series new to the next year numbers from the start; one it had keeps its own last number.
        if (!copied.isEmpty())
            next.exec(QStringLiteral("Update BillSrNo Set LastNo=0  Where SrNo IN (") + copied.join(',') + ')');
    }
}

Carry_Failed::Carry_Failed(const QString &carry, const QString &why, bool untold)
    : std::runtime_error((carry + QStringLiteral(": ") + why).toStdString()), m_carry(carry), m_why(why), m_untold(untold)
{
}

Carry_Notes Carry_Forward(db::Connection &next, const Next_Year &year, const Year_End_Choice &choice,
                          const std::function<void(int)> &progress, const Year_End_Status &status)
{
    Carry_Notes notes;
    QString at = QStringLiteral("starting");
    auto passed = [&](int percent) {
        if (progress)
            progress(percent);
    };
    try {
        // The next year may have workstations at work: they are held off
        // for the carry's length, and what it still meets is retried as
        // their actions are.
        const QString foundStored = Run_Year_Job(next, [&] {
            notes = Carry_Notes();
            at = QStringLiteral("starting");
            passed(20);
            if (choice.balances) {
                at = QStringLiteral("carrying the closing balances");
                Closing_Bal_Transfer(next, year, notes, status);
            }
            passed(35);
            if (choice.bills) {
                at = QStringLiteral("carrying the pending bills");
                Bill_Transfer(next, year, notes, status);
            }
            passed(45);
            if (choice.para) {
                at = QStringLiteral("carrying the parameters");
                Para_Closing(next, year, notes);
            }
            passed(55);
            passed(60);
            if (choice.items) {
                at = QStringLiteral("carrying the items");
                Item_Closing_Transfer(next, year, notes, status);
                passed(60);
            }
            passed(75);
            if (choice.masters) {
                at = QStringLiteral("carrying the masters");
                MasterTransfer(next, year);
            }
            passed(85);
            at = QStringLiteral("saving what was carried");
        }, QStringLiteral("carrying the year end into ") + year.yearText);
        notes.foundStored = foundStored;
    } catch (const Lost_Action &e) {
        throw Carry_Failed(at, e.text(), e.unknown());
    } catch (const db::DbError &e) {
        throw Carry_Failed(at, e.text());
    } catch (const std::exception &e) {
        throw Carry_Failed(at, QString::fromUtf8(e.what()));
    }
    passed(100);
    return notes;
}

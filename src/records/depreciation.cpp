/*
 * Works out the depreciation of each marked ledger inside the database: one Insert gathers
 * balances, additions and deletions, then three Updates derive the total, the depreciation and the
 * closing balance, in that order. The short Build_Depreciation hands the global year connection
 * and workstation key to the full one. Rows are stamped with WsKey, and the two read statements
 * filter on the same key. Depreciation_Holds applies the Insert's test for payment and receipt
 * lines to the vouchers open in Edit.
 */
#include "records/depreciation.h"

#include "core/booksmoment.h"
#include "core/editholds.h"
#include "core/scratch.h"
#include "core/session.h"
#include "core/sqlhelpers.h"

#include <QDate>

namespace {

QString Sql_Date(const QDate &date)
{
    return QLatin1Char('\'') + date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
}

// The condition that picks one workstation's rows.
QString Owner_Is(const QString &owner)
{
    return QStringLiteral("WsKey = '") + db::Escape_Text(owner) + '\'';
}

} // namespace

void Build_Depreciation()
{
    Build_Depreciation(Year_Conn, Workstation_Key());
}

namespace {

// A ledger's additions and its deletions: its lines (l) of the kinds.
const QString Payments = QStringLiteral("(l.Typetra='BP' or l.TypeTra='CP')");
// Both conditions need their brackets, because they are joined with And below; a bare "or" would
// let one voucher type escape the date limits. They also require mast_trm to carry the alias l.
const QString Receipts = QStringLiteral("(l.Typetra='BR' or l.TypeTra='CR')");

} // namespace

void Build_Depreciation(db::Connection &conn, const QString &owner)
{
    const QDate yearStart = To_Date_Time(Year_Start_Date).date();
    const QDate yearEnd = To_Date_Time(Year_End_Date).date();
    // With a year starting on 1 April 2024, the second half starts on 1 October and the first ends
    // on 30 September, so no day falls in both halves or in neither.
    const QDate halfYearStart = yearStart.addMonths(6);
    const QDate halfYearEnd = halfYearStart.addDays(-1);
    const auto within = [](const QDate &from, const QDate &to) {
        return QStringLiteral("l.tr_date >= ") + Sql_Date(from) + QStringLiteral(" And l.tr_date <= ") + Sql_Date(to);
    };
    // Lines that miss the condition add 0, so a single pass over the lines can fill all three
    // sums.
    const auto summed = [](const QString &lines) { return QStringLiteral("Sum(if(") + lines + QStringLiteral(",l.Amount,0))"); };
    const QString whereMine = QStringLiteral(" Where ") + Owner_Is(owner);
    // The vouchers open in Edit are left out, as from every statement.
    const Held_Out held = Held_Out::In_Statement(conn);

    // The session's own copy of the table (core/scratch.h).
    Scratch_Build scratch(conn, QString(), {QStringLiteral("Depreciation")}, owner);
    Books_Fill_Transaction tx(conn);
    scratch.empty();
    // Each ledger with its additions of either half-year and its deletions,
    // read together: one moment's vouchers.
    conn.exec(QStringLiteral("Insert into Depreciation (LedgerAuto,LedgerName,OpBal,DepreciationRate,above180,Below180,Deletion,WsKey) Select "
                             "Master.Autotrno,Master.Ac_Name,Master.Op_Bal,DeprecitionRate,ifnull(x.above180,0),ifnull(x.Below180,0),"
                             "ifnull(x.Deletion,0),'")
              + db::Escape_Text(owner) + QStringLiteral("' From Master Left Join (Select l.Code,")
              + summed(Payments + QStringLiteral(" And ") + within(yearStart, halfYearEnd)) + QStringLiteral(" as above180,")
              + summed(Payments + QStringLiteral(" And ") + within(halfYearStart, yearEnd)) + QStringLiteral(" as Below180,")
              + summed(Receipts + QStringLiteral(" And ") + within(yearStart, yearEnd))
              + QStringLiteral(" as Deletion From Mast_trm l Inner Join Master m On m.Autotrno=l.Code Where m.DeprecitionReq=1 And (")
              + Payments + QStringLiteral(" or ") + Receipts + QStringLiteral(") And ") + within(yearStart, yearEnd)
              + held.Not_Held(QStringLiteral("mast_tra"), QStringLiteral("l.autotrno"))
              + QStringLiteral(" Group By l.Code) x On x.Code=Master.Autotrno where DeprecitionReq=1"));
    conn.exec(QStringLiteral("Update Depreciation Set Total=OpBal + above180 + Below180 - Deletion ") + whereMine);
    // Opening 10000, first-half additions 2000, second-half additions 1000, deletions 500, rate
    // 10: 11500 * 0.10 = 1150, plus 1000 * 10 / 200 = 50, gives 1200. Total is 12500, so the
    // closing balance becomes 11300.
    conn.exec(QStringLiteral("Update Depreciation Set DepreciationAmt= (( OpBal + above180  - Deletion ) * "
                             "(DepreciationRate / 100)) + (Below180 * DepreciationRate / 200)")
              + whereMine);
    // Reads Total and DepreciationAmt, so it has to follow both Updates above.
    conn.exec(QStringLiteral("Update Depreciation Set ClBal =Total - DepreciationAmt ") + whereMine);
    tx.commit();
    scratch.keep();
}

QString Depreciation_Rows_Sql(const QString &owner)
{
    return QStringLiteral("SELECT * FROM Depreciation Where ") + Owner_Is(owner);
}

// Sum over no rows is Null, not 0, so a workstation without a schedule yields Null here.
QString Depreciation_Total_Sql(const QString &owner)
{
    return QStringLiteral("Select Sum(DepreciationAmt) as Amount From Depreciation Where ") + Owner_Is(owner);
}

// The inner query has to use the alias l for mast_trm, since Payments and Receipts name it; d is
// the voucher row of the enclosing statement.
Held_Scope Depreciation_Holds()
{
    return Held_Scope::Vouchers_Only().narrow(Held_Kind::Vouchers, QStringLiteral("exists (select 1 from mast_trm l inner join Master m on "
                                                                                  "m.Autotrno = l.Code where l.autotrno = d.autotrno and "
                                                                                  "m.DeprecitionReq = 1 and (")
                                                                       + Payments + QStringLiteral(" or ") + Receipts + QStringLiteral("))"));
}

#include "records/depreciation.h"

#include "core/editholds.h"
#include "core/scratch.h"
#include "core/session.h"
#include "core/sqlhelpers.h"

#include <QDate>

namespace {

// Adds the lines' amounts into one column of their ledgers' rows, every
// ledger at once: the lines summed per ledger, then one update joined to them.
void Add_Lines(db::Connection &conn, const QString &mine, const QString &linesSql, const QString &column)
{
    conn.exec(QStringLiteral("Update Depreciation Inner Join (Select Code,ifnull(Sum(Amount),0) as Amount From (") + linesSql
              + QStringLiteral(") as l Group By Code) as x On x.Code=Depreciation.LedgerAuto Set Depreciation.") + column
              + QStringLiteral("=Depreciation.") + column + QStringLiteral(" + x.Amount Where Depreciation.") + mine);
}

// The vouchers open in Edit are left out, as from every statement.
QString Lines_Sql(const QString &types, const QDate &from, const QDate &to, const Held_Out &held)
{
    return QStringLiteral("Select Code,Amount From Mast_trm Inner join Master on master.Autotrno=mast_trm.code "
                          "where DeprecitionReq=1 And ")
           + types + QStringLiteral(" And tr_date >= '") + from.toString(QStringLiteral("yyyy-MM-dd"))
           + QStringLiteral("' And tr_date <= '") + to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("' ")
           + held.Not_Held(QStringLiteral("mast_tra"), QStringLiteral("mast_trm.autotrno"));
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

void Build_Depreciation(db::Connection &conn, const QString &owner)
{
    const QDate yearStart = To_Date_Time(Year_Start_Date).date();
    const QDate yearEnd = To_Date_Time(Year_End_Date).date();
    const QDate halfYearStart = yearStart.addMonths(6);
    const QDate halfYearEnd = halfYearStart.addDays(-1);
    const QString payments = QStringLiteral("(Typetra='BP' or TypeTra='CP')");
    const QString receipts = QStringLiteral("(Typetra='BR' or TypeTra='CR')");
    const QString mine = Owner_Is(owner);
    const QString whereMine = QStringLiteral(" Where ") + mine;
    const Held_Out held = Held_Out::Read(conn);

    // The session's own copy of the table (core/scratch.h).
    Scratch_Build scratch(conn, QString(), {QStringLiteral("Depreciation")}, owner);
    db::Transaction tx(conn);
    scratch.empty();
    conn.exec(QStringLiteral("Insert into Depreciation (LedgerAuto,LedgerName,OpBal,DepreciationRate,WsKey) Select "
                             "Master.Autotrno,Master.Ac_Name,Master.Op_Bal,DeprecitionRate,'")
              + db::Escape_Text(owner) + QStringLiteral("' From Master where DeprecitionReq=1"));
    Add_Lines(conn, mine, Lines_Sql(payments, yearStart, halfYearEnd, held), QStringLiteral("above180"));
    Add_Lines(conn, mine, Lines_Sql(payments, halfYearStart, yearEnd, held), QStringLiteral("Below180"));
    Add_Lines(conn, mine, Lines_Sql(receipts, yearStart, yearEnd, held), QStringLiteral("Deletion"));
    conn.exec(QStringLiteral("Update Depreciation Set Total=OpBal + above180 + Below180 - Deletion ") + whereMine);
    conn.exec(QStringLiteral("Update Depreciation Set DepreciationAmt= (( OpBal + above180  - Deletion ) * "
                             "(DepreciationRate / 100)) + (Below180 * DepreciationRate / 200)")
              + whereMine);
    conn.exec(QStringLiteral("Update Depreciation Set ClBal =Total - DepreciationAmt ") + whereMine);
    tx.commit();
    scratch.keep();
}

QString Depreciation_Rows_Sql(const QString &owner)
{
    return QStringLiteral("SELECT * FROM Depreciation Where ") + Owner_Is(owner);
}

QString Depreciation_Total_Sql(const QString &owner)
{
    return QStringLiteral("Select Sum(DepreciationAmt) as Amount From Depreciation Where ") + Owner_Is(owner);
}

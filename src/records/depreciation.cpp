#include "records/depreciation.h"

#include "core/session.h"
#include "core/sqlhelpers.h"

#include <QDate>

namespace {

// Adds each line's amount into one column of its ledger's row.
void Add_Lines(const QString &linesSql, const QString &column)
{
    db::Recordset lines = Year_Conn.execute(linesSql);
    for (lines.moveFirst(); !lines.eof(); lines.moveNext()) {
        const QVariant amount = lines.value(QStringLiteral("Amount"));
        const double value = (!amount.isValid() || amount.isNull()) ? 0.0 : amount.toDouble();
        Year_Conn.exec(QStringLiteral("Update Depreciation Set ") + column + '=' + column + QStringLiteral(" + ")
                       + db::Sql_Number(value) + QStringLiteral(" Where LedgerAuto=") + lines.text(QStringLiteral("Code")));
    }
}

QString Lines_Sql(const QString &types, const QDate &from, const QDate &to)
{
    return QStringLiteral("Select Code,Amount From Mast_trm Inner join Master on master.Autotrno=mast_trm.code "
                          "where DeprecitionReq=1 And ")
           + types + QStringLiteral(" And tr_date >= '") + from.toString(QStringLiteral("yyyy-MM-dd"))
           + QStringLiteral("' And tr_date <= '") + to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("' ");
}

} // namespace

void Build_Depreciation()
{
    const QDate yearStart = To_Date_Time(Year_Start_Date).date();
    const QDate yearEnd = To_Date_Time(Year_End_Date).date();
    const QDate halfYearStart = yearStart.addMonths(6);
    const QDate halfYearEnd = halfYearStart.addDays(-1);
    const QString payments = QStringLiteral("(Typetra='BP' or TypeTra='CP')");
    const QString receipts = QStringLiteral("(Typetra='BR' or TypeTra='CR')");

    // A delete rather than a truncate: a truncate would commit the caller's
    // open transaction on the way.
    Year_Conn.exec(QStringLiteral("Delete From Depreciation"));
    Year_Conn.exec(QStringLiteral("Insert into Depreciation (LedgerAuto,LedgerName,OpBal,DepreciationRate) Select "
                                  "Master.Autotrno,Master.Ac_Name,Master.Op_Bal,DeprecitionRate From Master where "
                                  "DeprecitionReq=1"));
    Add_Lines(Lines_Sql(payments, yearStart, halfYearEnd), QStringLiteral("above180"));
    Add_Lines(Lines_Sql(payments, halfYearStart, yearEnd), QStringLiteral("Below180"));
    Add_Lines(Lines_Sql(receipts, yearStart, yearEnd), QStringLiteral("Deletion"));
    Year_Conn.exec(QStringLiteral("Update Depreciation Set Total=OpBal + above180 + Below180 - Deletion "));
    Year_Conn.exec(QStringLiteral("Update Depreciation Set DepreciationAmt= (( OpBal + above180  - Deletion ) * "
                                  "(DepreciationRate / 100)) + (Below180 * DepreciationRate / 200)"));
    Year_Conn.exec(QStringLiteral("Update Depreciation Set ClBal =Total - DepreciationAmt "));
}

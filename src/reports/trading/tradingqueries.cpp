#include "reports/trading/tradingqueries.h"

#include "lookup/marker.h"
#include "platform/report/quantity.h"
#include "reports/trading/tradingfills.h"

#include <QStringList>

namespace {

// A select of a GST report: its opening, the period, the documents it
// reads (those held are left out) and its closing.
struct Part {
    const char *opening;
    const char *table;
    const char *closing;
};

QString Join(const QVector<Part> &parts, const QString &middle, const QDate &from, const QDate &to, const Held_Out &held)
{
    QString sql;
    for (const Part &p : parts)
        sql += QLatin1String(p.opening) + Sql_Date(from) + middle + Sql_Date(to) + QLatin1Char('\'')
            + held.Not_Held(QLatin1String(p.table), QLatin1String(p.table) + QStringLiteral(".Autotrno")) + QLatin1String(p.closing);
    return sql;
}

const QVector<Part> Gst1_Parts = {
    {" SELECT 'INTRA SALE' AS ENTRYTYPE,INV_MAST.TAXPER,SUM(INV_MAST.TaxableAmt) AS TAXABLEAMT,SUM(INV_MAST.TAXAMT3) AS TAXAMT3,"
     "SUM(INV_MAST.TAXAMT1) AS TAXAMT1,SUM(INV_MAST.TAXAMT2) AS TAXAMT2,0 AS  CESSAMOUNT FROM INV_MAST WHERE ENTRYMODE=2 AND "
     "BILLTYPE=1 AND INV_MAST.TAXPER>0 And Billdate >= '",
     "INV_MAST", " GROUP BY INV_MAST.TAXAUTO UNION ALL  "},
    {" SELECT 'INTER SALE' AS ENTRYTYPE,INV_MAST.TAXPER,SUM(INV_MAST.TAXABLEAMT) AS TAXABLEAMT,SUM(INV_MAST.TAXAMT3) AS TAXAMT3,"
     "SUM(INV_MAST.TAXAMT1) AS TAXAMT1,SUM(INV_MAST.TAXAMT2) AS TAXAMT2,0 AS  CESSAMOUNT FROM INV_MAST WHERE ENTRYMODE=2 AND "
     "BILLTYPE=2 AND INV_MAST.TAXPER>0 And Billdate >= '",
     "INV_MAST", " GROUP BY INV_MAST.TAXAUTO UNION ALL  "},
    {" SELECT 'FREE SALE' AS ENTRYTYPE,INV_MAST.TAXPER,SUM(INV_MAST.TAXABLEAMT) AS TAXABLEAMT,SUM(INV_MAST.TAXAMT3) AS TAXAMT3,"
     "SUM(INV_MAST.TAXAMT1) AS TAXAMT1,SUM(INV_MAST.TAXAMT2) AS TAXAMT2,0 AS  CESSAMOUNT FROM INV_MAST WHERE ENTRYMODE=2 AND "
     "BILLTYPE=3 AND INV_MAST.TAXPER=0 And Billdate >= '",
     "INV_MAST", " GROUP BY INV_MAST.TAXAUTO UNION ALL "},
    {" SELECT 'INWARD GOODS Tax' AS ENTRYTYPE,TAXPER,SUM(PUR_MAST.TAXABLEAMT) AS TAXABLEAMT,SUM(PUR_MAST.TAXAMT3) AS TAXAMT3,"
     "SUM(PUR_MAST.TAXAMT1) AS TAXAMT1,SUM(PUR_MAST.TAXAMT2) AS TAXAMT2,0 AS  CESSAMOUNT FROM PUR_MAST WHERE ENTRYMODE=2 AND "
     "PUR_MAST.TAXPER>0 And Billdate >= '",
     "PUR_MAST", " GROUP BY TAXAUTO UNION ALL  "},
    {" SELECT 'INWARD GOODS Free' AS ENTRYTYPE,TAXPER,SUM(PUR_MAST.TAXABLEAMT) AS TAXABLEAMT,SUM(PUR_MAST.TAXAMT3) AS TAXAMT3,"
     "SUM(PUR_MAST.TAXAMT1) AS TAXAMT1,SUM(PUR_MAST.TAXAMT2) AS TAXAMT2,0 AS  CESSAMOUNT FROM PUR_MAST WHERE ENTRYMODE=2 AND "
     "PUR_MAST.TAXPER=0 And Billdate >= '",
     "PUR_MAST", " GROUP BY TAXAUTO UNION ALL  "},
    {" SELECT 'RCM With Tax ' AS ENTRYTYPE,TAXPER,SUM(purmast.amount) AS TAXABLEAMT,SUM(purmast.TAXAMT3) AS TAXAMT3,"
     "SUM(purmast.TAXAMT1) AS TAXAMT1,SUM(purmast.TAXAMT2) AS TAXAMT2,0 AS  CESSAMOUNT FROM purmast WHERE BILLTYPE<>3 And "
     "Billdate >= '",
     "PurMast", " GROUP BY TAXAUTO union all  "},
    {" SELECT 'RCM exempted' AS ENTRYTYPE,TAXPER,SUM(purmast.amount) AS TAXABLEAMT,SUM(purmast.TAXAMT3) AS TAXAMT3,"
     "SUM(purmast.TAXAMT1) AS TAXAMT1,SUM(purmast.TAXAMT2) AS TAXAMT2,0 AS  CESSAMOUNT FROM purmast WHERE BILLTYPE=3 And "
     "Billdate >= '",
     "PurMast", "GROUP BY TAXAUTO "},
};

const QVector<Part> Gstr3b31_Parts = {
    {"SELECT '(a) Outward taxable supplies (other than zero rated, nil rated and exempted)' AS ENTRYTYPE,SUM(INV_mast.TAXABLEAMT) "
     "AS TAXABLEAMT,SUM(INV_mast.TAXAMT3) AS TAXAMT3,SUM(INV_mast.TAXAMT1) AS TAXAMT1,SUM(INV_mast.TAXAMT2) AS TAXAMT2,0 AS  "
     "CESSAMOUNT FROM INV_MAST  WHERE ENTRYMODE=2 AND BILLTYPE<>3 AND TAXPER>0 And Billdate >= '",
     "INV_MAST", "  UNION ALL  "},
    {" SELECT '(b) Outward taxable supplies (zero rated )' AS ENTRYTYPE,0 AS TAXABLEAMT,0 AS TAXAMT3,0 AS TAXAMT1,0 AS TAXAMT2,0 "
     "AS CESS FROM INV_MAST WHERE ENTRYMODE=3 And Billdate >= '",
     "INV_MAST", "  UNION ALL  "},
    {" SELECT '(c) Other outward supplies (Nil rated, exempted)' AS ENTRYTYPE,SUM(INV_mast.TAXABLEAMT) AS TAXABLEAMT,0 AS "
     "TAXAMT3,0 AS TAXAMT1,0 AS TAXAMT2,0 AS CESS FROM INV_MAST WHERE ENTRYMODE=2 AND BILLTYPE=3 And Billdate >= '",
     "INV_MAST", "  UNION ALL "},
    {" SELECT '(d) Inward supplies (liable to reverse charge)' AS ENTRYTYPE,SUM(PurMast.Amount) AS TAXABLEAMT,SUM(PurMast.TAXAMT3) "
     "AS TAXAMT3,SUM(PurMast.TAXAMT1) AS TAXAMT1,SUM(PurMast.TAXAMT2) AS TAXAMT2,0 AS CESS FROM PURMAST  Where  Billdate >= '",
     "PurMast", " UNION ALL "},
    {" SELECT '(e) Non-GST outward supplies' AS ENTRYTYPE,0 AS TAXABLEAMT,0 AS TAXAMT3,0 AS TAXAMT1,0 AS TAXAMT2,0 AS CESS FROM "
     "INV_MAST WHERE ENTRYMODE=3 And Billdate >= '",
     "INV_MAST", " ; "},
};

// The ledgers have no registration type for a holder of a unique identity
// number (0 is a regular registered buyer), so the UIN holders' line
// takes no party rather than every regular buyer.
const QVector<Part> Gstr3b32_Parts = {
    {"SELECT 'Supplies made to Unregistered Persons' AS REGISTRATIONTYPE,TOSTATION AS DELIVERYAT,SUM(INV_MAST.TAXABLEAMT) AS "
     "TaxableAmt,SUM(INV_MAST.TAXAMT3) as TAXAMT3 FROM INV_MAST  INNER JOIN MASTER ON MASTER.AUTOTRNO=INV_MAST.PARTYAUTO WHERE "
     "ENTRYMODE=2 AND BILLTYPE=2 AND REGISTRATIONTYPE=3  And Billdate >= '",
     "INV_MAST", " GROUP BY DELIVERYAT UNION ALL "},
    {" SELECT 'Supplies made to Composition Taxable Persons' AS REGISTRATIONTYPE,TOSTATION AS DELIVERYAT,SUM(INV_MAST.TAXABLEAMT),"
     "SUM(INV_MAST.TAXAMT3) FROM INV_MAST  INNER JOIN MASTER ON MASTER.AUTOTRNO=INV_MAST.PARTYAUTO WHERE ENTRYMODE=2 AND BILLTYPE=2 "
     "AND REGISTRATIONTYPE=1 And Billdate >= '",
     "INV_MAST", " GROUP BY DELIVERYAT UNION ALL "},
    {" SELECT 'Supplies made to UIN holders' AS REGISTRATIONTYPE,TOSTATION AS DELIVERYAT,SUM(INV_MAST.TAXABLEAMT),"
     "SUM(INV_MAST.TAXAMT3) FROM INV_MAST  INNER JOIN MASTER ON MASTER.AUTOTRNO=INV_MAST.PARTYAUTO WHERE ENTRYMODE=2 AND BILLTYPE=2 "
     "AND 1=0 And Billdate >= '",
     "INV_MAST", " GROUP BY DELIVERYAT "},
};

// A volume as a register prints it: kept in its item's own measure, with
// its own decimals (up to four), as its bill prints it; put into the other
// volume, to the thousandth it was converted to (Volume_Of), so that a
// total is the sum of the rows it prints.
QString Printed_Quantity(const QString &expr)
{
    return report::Kept_Quantity_Value_Sql(expr);
}

// Whether a line (the line table as `lines`, the counting units as cu)
// counts its Qty: its item's unit counts, or it has no volume.
QString Line_Counted_Sql(const QString &lines)
{
    return QStringLiteral("(cu.Autotrno is not null or ifnull(") + lines + QStringLiteral(".CFT,0)=0)");
}

// A line that counts its Qty (Line_Counted_Sql) in its item's unit (as u):
// pieces as keyed, any other Qty as the stock counts it.
QString Counted_Quantity_Sql(const QString &lines)
{
    return QStringLiteral("if(cu.Autotrno is not null,ifnull(") + lines + QStringLiteral(".Qty,0),")
        + Qty_In_Item_Unit_Sql(lines, QStringLiteral("u")) + QLatin1Char(')');
}

// A sale line (Inv_Sub as inv_sub, its bill as inv_mast, its item's unit as
// u and the counting units as cu) in its item's unit: sawn sizes in CFT; a
// line keyed in cubic metres in its item's unit, as the stock counts it.
QString Sale_Line_Quantity_Sql()
{
    const QString counted = Line_Counted_Sql(QStringLiteral("inv_sub"));
    const QString volume = Sale_Volume_In_Item_Unit_Sql(QStringLiteral("inv_sub"), QStringLiteral("inv_mast.BillMode"), QStringLiteral("u"));
    return QStringLiteral("if(") + counted + QLatin1Char(',') + report::Kept_Quantity_Value_Sql(Counted_Quantity_Sql(QStringLiteral("inv_sub")))
        + QLatin1Char(',') + Printed_Quantity(volume) + QLatin1Char(')');
}

// A purchase line (Pur_Sub as Pur_sub, its item's unit as u and the counting
// units as cu) in its item's unit, as the stock and Form 201C count it: the
// GST window's pieces of a counted item, else its cubic metres put into the
// item's unit.
QString Purchase_Line_Quantity_Sql()
{
    const QString counted = Line_Counted_Sql(QStringLiteral("Pur_sub"));
    const QString volume = Purchase_Volume_In_Item_Unit_Sql(QStringLiteral("Pur_sub"), QStringLiteral("u"));
    return QStringLiteral("if(") + counted + QLatin1Char(',') + report::Kept_Quantity_Value_Sql(Counted_Quantity_Sql(QStringLiteral("Pur_sub")))
        + QLatin1Char(',') + Printed_Quantity(volume) + QLatin1Char(')');
}

// The joins those quantities read, from a line table `lines` on: its item,
// the item's unit as u and, as cu, that unit where it counts.
QString Line_Unit_Joins(const QString &lines)
{
    return QStringLiteral(" Inner Join itemmaster i on ") + lines
        + QStringLiteral(".ItemAuto=i.autotrno Left Join (Select Autotrno From UnitMast Where ") + Count_Unit_Sql(QStringLiteral("UnitMast"))
        + QStringLiteral(") as cu On cu.Autotrno=i.UnitAuto Left Join UnitMast u On u.Autotrno=i.UnitAuto");
}

// The name the quantities of a line's item (its unit joined as u) are
// printed under: the unit's code, or the measure they are in where that
// code names the other volume.
QString Line_Unit_Name_Sql()
{
    return Printed_Unit_Name_Sql(QStringLiteral("ifnull(u.Code,'')"), QStringLiteral("u.Measure"));
}

// Each bill's lines (`lines` read from `from`, those the condition keeps)
// added up unit by unit, as Sale_Bill_Quantities_Sql tells.
QString Bill_Quantities_Sql(const QString &lines, const QString &from, const QString &qty, const QString &condition)
{
    return QStringLiteral("Select q.MainAuto,q.UnitCode,q.Qty,Row_Number() Over (Partition By q.MainAuto Order By q.UnitCode) as UnitNo"
                          " From (Select ")
        + lines + QStringLiteral(".MainAuto,") + Line_Unit_Name_Sql() + QStringLiteral(" as UnitCode,")
        + report::Kept_Quantity_Value_Sql(QStringLiteral("Sum(") + qty + QLatin1Char(')')) + QStringLiteral(" as Qty From ") + from
        + Line_Unit_Joins(lines) + QStringLiteral(" Where ") + condition + QStringLiteral(" Group By ") + lines + QStringLiteral(".MainAuto,")
        + Line_Unit_Name_Sql() + QStringLiteral(") as q");
}

// The bill lines of one kind for the party-wise and item-wise reports: the
// tables as the statements name them and a line's quantity in its item's
// unit with its rate for that quantity, expressions over the line, its bill,
// its item's unit (u) and the counting units among them (cu).
struct Line_Source {
    QString bills, lines;
    QString heldTable; // the bills' table as the held documents name it
    QString qty, rate;
    QString rateKept; // 1 where the rate printed is the line's own as keyed (Rate_Kept_Sql)
};

// A bill's lines in their items' units (Count_Unit_Sql), each unit tested
// once, not line by line, with their tax and net amount. Most bills keep
// their tax and the charges before and after it on the bill alone (a GST
// purchase bill always: its lines carry none): a line takes its share of
// them by its amount (by count when the bill's lines are worth nothing).
// Lines that carry their own GST keep it, and share only the rest of the
// bill's net. Each share is the rounded running share less the one before
// it, so a bill's lines add up to its own tax and net to the paisa, as the
// purchase and sale registers show them.
QString Bill_Line_Rows_Sql(const Line_Source &src, const Held_Out &held)
{
    const QString &b = src.bills, &s = src.lines;
    // Every window takes the same order, so the lines are sorted once for them all.
    const QString order = QStringLiteral(" Over (Partition By ") + s + QStringLiteral(".MainAuto Order By ") + s
        + QStringLiteral(".Autotrno Rows Between Unbounded Preceding And ");
    const QString bill = order + QStringLiteral("Unbounded Following)");
    const QString amount = QStringLiteral("Sum(ifnull(") + s + QStringLiteral(".Amount,0))");
    const QString lines =
        QStringLiteral("Select %1.autotrno,%1.BillNo,%1.BillDate,i.itemcode,i.itemdesc,%2.itemauto,").arg(b, s) + src.qty
        + QStringLiteral(" as Qty,") + src.rate + QStringLiteral(" as Rate,") + src.rateKept + QStringLiteral(" as RateKept,")
        + QStringLiteral("%2.Amount,i.branchstr as itembranchstr,m.branchstr as Partybranchstr,%1.BranchStr,m.ac_code,"
                         "m.ac_name ,%1.PartyAuto,%2.Autotrno as LineAuto,ifnull(%2.Amount,0) as LineAmount,"
                         "ifnull(%2.TaxAmt,0) as LineTax,")
              .arg(b, s)
        + Line_Unit_Name_Sql() + QStringLiteral(" as UnitCode,") + amount + order + QStringLiteral("Current Row) as UptoAmount,") + amount + order + QStringLiteral("1 Preceding) as PriorAmount,")
        + amount + bill + QStringLiteral(" as BillAmount,Count(*)") + order + QStringLiteral("Current Row) as LineNo,Count(*)") + bill
        + QStringLiteral(" as LineCount,Sum(abs(ifnull(%1.TaxAmt,0)))").arg(s) + bill
        + QStringLiteral(" as OwnTaxes,Sum(ifnull(%1.TaxAmt,0))").arg(s) + bill
        + QStringLiteral(" as OwnTax,if(ifnull(%1.TaxAmt,0)<>0,%1.TaxAmt,ifnull(%1.TAXAMT1,0)+ifnull(%1.TAXAMT2,0)+"
                         "ifnull(%1.TAXAMT3,0)) as BillTax,ifnull(%1.NetAmount,0) as BillNet"
                         " from %1 inner join %2 on %1.Autotrno=%2.MainAuto inner join master m on "
                         "m.autotrno=%1.PartyAuto")
              .arg(b, s)
        + Line_Unit_Joins(s) + QStringLiteral(" Where 1=1")
        + held.Not_Held(src.heldTable, b + QStringLiteral(".Autotrno"));
    // The bill's share up to and including the line, and up to the line before.
    const QString upto = QStringLiteral("if(l.BillAmount<>0,l.UptoAmount/l.BillAmount,l.LineNo*1e0/l.LineCount)");
    const QString prior = QStringLiteral("if(l.BillAmount<>0,ifnull(l.PriorAmount,0)/l.BillAmount,(l.LineNo-1)*1e0/l.LineCount)");
    auto share = [&](const QString &whole) {
        return QStringLiteral("(round(") + whole + QLatin1Char('*') + upto + QStringLiteral(",2)-round(") + whole + QLatin1Char('*') + prior
            + QStringLiteral(",2))");
    };
    const QString ownTax = QStringLiteral("l.OwnTaxes<>0");
    const QString tax = QStringLiteral("if(") + ownTax + QStringLiteral(",l.LineTax,") + share(QStringLiteral("l.BillTax")) + QLatin1Char(')');
    const QString rest = QStringLiteral("(l.BillNet-l.BillAmount-if(") + ownTax + QStringLiteral(",l.OwnTax,l.BillTax))");
    return QStringLiteral("Select l.autotrno,l.BillNo,l.BillDate,l.itemcode,l.itemdesc,l.itemauto,l.Qty,l.Rate,l.Amount,") + tax
        + QStringLiteral(" as TaxAmt,l.LineAmount+") + tax + QLatin1Char('+') + share(rest)
        + QStringLiteral(" as NetAmount,l.itembranchstr,l.Partybranchstr,l.BranchStr,l.ac_code,l.ac_name ,l.PartyAuto,l.UnitCode,l.RateKept From (") + lines
        + QStringLiteral(") as l Order By l.autotrno,l.LineAuto;");
}

// A line's rate for the quantity a register prints (`qty`, the line table
// as `lines`): the line priced as its window prices it, its measure (the
// volume where it has one, else its Qty) at its rate per `per`, over the
// quantity printed, so that the printed quantity at the printed rate is the
// line's amount: six doors at 1,100.00, not at the 13,200.00 their cubic
// metre cost.
QString Printed_Rate_Sql(const QString &lines, const QString &qty, const QString &per)
{
    const QString measure = QStringLiteral("if(ifnull(%1.CFT,0)<>0,%1.CFT,ifnull(%1.Qty,0))").arg(lines);
    return QStringLiteral("if(") + qty + QStringLiteral("=0,") + lines + QStringLiteral(".Rate/") + per + QLatin1Char(',') + lines
        + QStringLiteral(".Rate*") + measure + QLatin1Char('/') + per + QLatin1Char('/') + qty + QLatin1Char(')');
}

// A line's Rate Per Qty, 0 counting 1.
QString Rate_Per_Sql(const QString &lines)
{
    return QStringLiteral("if(ifnull(%1.RatePer,0)=0,1,%1.RatePer)").arg(lines);
}

// Whether a register prints a line's rate as its bill keeps it: the
// quantity printed (`qty`) is the line's own measure as kept, not put into
// the other volume nor counted in pieces, and its rate is for one of it
// (`per`). Such a row is the bill's line, quantity and rate alike, whatever
// rounding made its amount.
QString Rate_Kept_Sql(const QString &lines, const QString &qty, const QString &per)
{
    const QString measure = QStringLiteral("if(ifnull(%1.CFT,0)<>0,%1.CFT,ifnull(%1.Qty,0))").arg(lines);
    return QStringLiteral("if(") + qty + QLatin1Char('=') + report::Kept_Quantity_Value_Sql(measure) + QStringLiteral(" and ") + per
        + QStringLiteral("=1,1,0)");
}

// A sale line in its item's unit (Sale_Line_Quantity_Sql) at its rate for
// that quantity (Printed_Rate_Sql). The sizes and logs of the two-grid
// windows (the lines within a length range) are priced at their rate a
// cubic foot whatever Rate Per their item gives; the keyed lines at their
// rate per their Rate Per Qty.
QString Sale_Line_Rows_Sql(const Held_Out &held)
{
    const QString qty = Sale_Line_Quantity_Sql();
    const QString per = QStringLiteral("if(ifnull(inv_sub.lrAuto,0)<>0,1,") + Rate_Per_Sql(QStringLiteral("inv_sub")) + QLatin1Char(')');
    return Bill_Line_Rows_Sql({QStringLiteral("inv_mast"), QStringLiteral("inv_sub"), QStringLiteral("Inv_Mast"), qty,
                               Printed_Rate_Sql(QStringLiteral("inv_sub"), qty, per), Rate_Kept_Sql(QStringLiteral("inv_sub"), qty, per)},
                              held);
}

// A purchase line in its item's unit (Purchase_Line_Quantity_Sql) at its
// rate for that quantity (Printed_Rate_Sql), each window's line priced at
// its rate per its Rate Per Qty.
QString Purchase_Line_Rows_Sql(const QString &bills, const Held_Out &held)
{
    const QString qty = Purchase_Line_Quantity_Sql(), per = Rate_Per_Sql(QStringLiteral("Pur_sub"));
    return Bill_Line_Rows_Sql({bills, QStringLiteral("Pur_sub"), QStringLiteral("Pur_Mast"), qty, Printed_Rate_Sql(QStringLiteral("Pur_sub"), qty, per),
                               Rate_Kept_Sql(QStringLiteral("Pur_sub"), qty, per)},
                              held);
}

} // namespace

QString Sale_Bill_Quantities_Sql()
{
    return Bill_Quantities_Sql(QStringLiteral("inv_sub"),
                               QStringLiteral("Inv_Sub inv_sub Inner Join Inv_Mast inv_mast On inv_mast.Autotrno=inv_sub.MainAuto"),
                               Sale_Line_Quantity_Sql(), QStringLiteral("1=1"));
}

QString Purchase_Bill_Quantities_Sql(const QDate &from, const QDate &to)
{
    return Bill_Quantities_Sql(QStringLiteral("Pur_sub"),
                               QStringLiteral("Pur_Sub Pur_sub Inner Join Pur_Mast pm On pm.Autotrno=Pur_sub.MainAuto"),
                               Purchase_Line_Quantity_Sql(),
                               QStringLiteral("pm.BillDate >= '") + Sql_Date(from) + QStringLiteral("' And pm.BillDate <= '") + Sql_Date(to)
                                   + QLatin1Char('\''));
}

QString Gst_Report_Sql(const QString &key, const QDate &from, const QDate &to, const Held_Out &held)
{
    const QString f = Sql_Date(from), t = Sql_Date(to);
    if (key == QLatin1String("B2B"))
        return QStringLiteral(" select * from ( ")
            + QStringLiteral(" SELECT billtype,MASTER.GSTNO,BILLNO,BILLDATE,INV_MAST.NETAMOUNT,tostation as DeliveryAt,'N' as "
                             "ReverseCharge,'Regular' as InvoiceType,' ' as ECommerceGSTIN,taxper, TaxableAmt,0 AS CessAmount,"
                             "INV_MAST.Autotrno AS DocId fROM inv_mast INNER JOIN MASTER ON MASTER.AUTOTRNO=INV_MAST.PARTYAUTO ")
            + QStringLiteral("  Where TaxPer <>0 and BillType <> 3 and TranMode=1 and billdate >= '") + f
            + QStringLiteral("' and billdate <= '") + t + QLatin1Char('\'') + held.Not_Held(QStringLiteral("Inv_Mast"), QStringLiteral("inv_mast.Autotrno"))
            + QStringLiteral("  union all ")
            + QStringLiteral("   SELECT Billtype,master.GSTNO,BILLNO,BILLDATE,purmast.AMOUNT,tostation,'Y' as ReverseCharge,'Regular' "
                             "as InvoiceType,' ' as ECommerceGSTIN,taxper,purmast.Amount as TaxableAmt,0 AS CessAmount,purmast.Autotrno "
                             "FROM purMast INNER JOIN MASTER ON MASTER.AUTOTRNO=purmast.PARTYAUTO  ")
            + QStringLiteral("   Where TaxPer <>0 And BillType <> 3  and billdate >= '") + f + QStringLiteral("' and billdate <= '") + t
            + QStringLiteral("'") + held.Not_Held(QStringLiteral("PurMast"), QStringLiteral("purmast.Autotrno"))
            + QStringLiteral(" )  as a  order by ReverseCharge, BILLDATE, BILLNO, DocId");
    if (key == QLatin1String("B2CDetail"))
        return QStringLiteral(" select * from ( ")
            + QStringLiteral(" SELECT master.ac_name,Consignee,billtype,MASTER.GSTNO,BILLNO,BILLDATE,INV_MAST.NETAMOUNT,tostation as "
                             "DeliveryAt,'N' as ReverseCharge,'Regular' as InvoiceType,' ' as ECommerceGSTIN,taxper,TaxableAmt,0 AS "
                             "CessAmount,INV_MAST.Autotrno AS DocId FROM INV_MAST INNER JOIN MASTER ON MASTER.AUTOTRNO=INV_MAST.PARTYAUTO ")
            + QStringLiteral("  Where EntryMode <> 0 and TaxPer <>0  and BillType <> 3 and TranMode=0 and billdate >= '") + f
            + QStringLiteral("' and billdate <= '") + t + QLatin1Char('\'') + held.Not_Held(QStringLiteral("Inv_Mast"), QStringLiteral("INV_MAST.Autotrno"))
            + QStringLiteral(")  as a ") + QStringLiteral(" order by BillDate,BillNo,DocId");
    const QString middle = QStringLiteral("' and Billdate <= '");
    if (key == QLatin1String("GST1"))
        return Join(Gst1_Parts, middle, from, to, held);
    if (key == QLatin1String("GSTR3b3_1"))
        return Join(Gstr3b31_Parts, middle, from, to, held);
    if (key == QLatin1String("GSTR3b3_2"))
        return Join(Gstr3b32_Parts, middle, from, to, held);
    return {};
}

Held_Scope Gst_Report_Holds(const QString &key)
{
    using K = Held_Kind;
    // As each report's selections read the bills.
    if (key == QLatin1String("B2B"))
        return Held_Scope::Of({K::Sales, K::Reverse_Charge})
            .narrow(K::Sales, QStringLiteral("d.TaxPer <> 0 and d.BillType <> 3 and d.TranMode = 1"))
            .narrow(K::Reverse_Charge, QStringLiteral("d.TaxPer <> 0 and d.BillType <> 3"));
    if (key == QLatin1String("B2CDetail"))
        return Held_Scope::Sale_Bills().narrow(K::Sales, QStringLiteral("d.EntryMode <> 0 and d.TaxPer <> 0 and d.BillType <> 3 and d.TranMode = 0"));
    if (key == QLatin1String("GST1"))
        return Held_Scope::Of({K::Sales, K::Purchases, K::Reverse_Charge})
            .narrow(K::Sales, QStringLiteral("d.EntryMode = 2 and ((d.BillType in (1, 2) and d.TaxPer > 0) or (d.BillType = 3 and d.TaxPer = 0))"))
            .narrow(K::Purchases, QStringLiteral("d.EntryMode = 2 and d.TaxPer >= 0"));
    // The zero-rated and non-GST lines are sums of nothing.
    if (key == QLatin1String("GSTR3b3_1"))
        return Held_Scope::Of({K::Sales, K::Reverse_Charge})
            .narrow(K::Sales, QStringLiteral("d.EntryMode = 2 and (d.BillType = 3 or d.TaxPer > 0)"));
    if (key == QLatin1String("GSTR3b3_2"))
        return Held_Scope::Sale_Bills().narrow(K::Sales, QStringLiteral("d.EntryMode = 2 and d.BillType = 2 and exists (select 1 from Master m where "
                                                                         "m.Autotrno = d.PartyAuto and m.RegistrationType in (1, 3))"));
    return Held_Scope::Nothing();
}

QString Purchase_Register_Sql(int subMode, const QString &marker, const QDate &from, const QDate &to, const Held_Out &held)
{
    QString select, end, table;
    switch (subMode) {
    case 1:
        select = QStringLiteral("SELECT Consignee,P.AUTOTRNO,BILLNO,BILLDATE,M.AC_NAME AS PARTYNAME,P.TaxableAmt AS Amount,P.TAXAMT,"
                                "AfterTaxAmt as OTHERAMOUNT,P.NETAMOUNT,M1.BRANCHSTR,M1.AC_NAME,P.TaxAmt1,P.TaxAmt2,P.TaxAmt3,0 as TaxAmt6 "
                                "FROM PUR_MAST P");
        table = QStringLiteral("Pur_Mast");
        end = QStringLiteral(" ORDER BY BILLDATE,PARTYAUTO,P.AUTOTRNO;");
        break;
    case 2:
        select = QStringLiteral("SELECT Consignee,P.AUTOTRNO,BILLNO,BILLDATE,M.AC_NAME AS PARTYNAME,P.TaxableAmt AS Amount,P.TAXAMT,"
                                "P.AfterTaxAmt as OTHERAMOUNT,P.NETAMOUNT,M1.BRANCHSTR,M1.AC_NAME,P.TaxAmt1,P.TaxAmt2,P.TaxAmt3,0 as "
                                "TaxAmt6 FROM INV_MAST P");
        table = QStringLiteral("Inv_Mast");
        end = QStringLiteral("  ORDER BY BillDate,BILLNO,P.AUTOTRNO;");
        break;
    case 7:
        select = QStringLiteral("SELECT M1.AC_NAME AS Consignee,P.AUTOTRNO,BILLNO,BILLDATE,M.AC_NAME AS PARTYNAME,AMOUNT,TAXAMT,0 as "
                                "OTHERAMOUNT,NETAMOUNT,M1.BRANCHSTR,M1.AC_NAME,TaxAmt1,TaxAmt2,TaxAmt3,0 as TaxAmt6 FROM PurMast P");
        table = QStringLiteral("PurMast");
        end = QStringLiteral("  ORDER BY BillDate,BillNo,P.AUTOTRNO");
        break;
    default:
        return {};
    }
    return select
        + QStringLiteral(" INNER JOIN MASTER M ON M.AUTOTRNO=P.PARTYAUTO inner JOIN MASTER M1 ON M1.AUTOTRNO=P.ACAUTO Where "
                         "M1.branchstr like '%")
        + Marker_Like(marker) + QStringLiteral("%' And Billdate >= '") + Sql_Date(from) + QStringLiteral("' and Billdate <= '")
        + Sql_Date(to) + QLatin1Char('\'') + held.Not_Held(table, QStringLiteral("P.AUTOTRNO")) + end;
}

QString Purchase_Register_Title(int subMode)
{
    switch (subMode) {
    case 1: return QStringLiteral("Purchase Register From Date : ");
    case 2: return QStringLiteral("Sale Register From Date : ");
    case 7: return QStringLiteral("RCM Register From Date : ");
    default: return {};
    }
}

QString Outward_Register_Sql(const Held_Out &held)
{
    // A row per bill and unit, the bill's net amount on its first: added up
    // over the rows, each bill's counts once.
    return QStringLiteral("select inv_mast.Autotrno,inv_mast.BillNo,inv_mast.BillDate,inv_mast.VehicleNo,inv_mast.ItemName,"
                          "master.ac_name,f_city,q.UnitCode,ifnull(q.Qty,0) as Qty,"
                          "if(ifnull(q.UnitNo,1)=1,inv_mast.NetAmount,0) as NetAmount"
                          " from inv_mast Inner join Master on master.autotrno=inv_mast.partyauto Left Join (")
        + Sale_Bill_Quantities_Sql() + QStringLiteral(") as q On q.MainAuto=inv_mast.Autotrno where 1=1")
        + held.Not_Held(QStringLiteral("Inv_Mast"), QStringLiteral("inv_mast.Autotrno"))
        + QStringLiteral(" order by inv_mast.Autotrno,q.UnitNo;");
}

QString Tax_Class_Register_Sql(const QString &key, const Held_Out &held)
{
    const QString purchases = QStringLiteral(" where 1=1") + held.Not_Held(QStringLiteral("Pur_Mast"), QStringLiteral("p.autotrno"));
    if (key == QLatin1String("PurchaseDetail"))
        return QStringLiteral("SELECT m.f_city,p.autotrno,m.ac_name as PartyName,m1.ac_name,m.vat_no as rtrno,p.billno,p.billdate,"
                              "p.netamount,p.taxamt,p.TaxableAmt as Amount,f.code,f.name,billtype,m.vat_no as Rcno,f.branchstr,"
                              "p.AfterTaxAmt as otheramount,p.taxamt1,p.taxamt2")
            + QStringLiteral(" from pur_mast p left join formmast f on f.autotrno=p.taxauto inner join Master m on m.autotrno "
                             "=p.PartyAuto inner join Master m1 on m1.autotrno=p.AcAuto")
            + purchases + QStringLiteral(" group by Autotrno order by billdate, p.autotrno;");
    if (key == QLatin1String("PurchaseSummary"))
        return QStringLiteral("SELECT f.autotrno,p.netamount,p.taxamt,p.TaxableAmt as amount,f.code,f.name,billtype,billdate,m.vat_no "
                              "as rcno,f.branchstr,Aftertaxamt as otherAmount,p.taxamt1,p.taxamt2")
            + QStringLiteral(" from pur_mast p Inner join formmast f on f.autotrno=p.taxAuto inner join master m on p.PartyAuto = "
                             "m.autotrno")
            + purchases + QStringLiteral(" group by p.autotrno");
    if (key == QLatin1String("SaleDetail"))
        return QStringLiteral("SELECT i.autotrno,m.ac_name as PartyName,ms.ac_name,m.f_city,m.vat_no as rtrno,i.billno,i.billdate,"
                              "i.taxableAmt as Amount,i.taxamt,i.taxamt1,i.taxamt2,i.afterTaxAmt,i.netamount,f.code,f.name ,"
                              "billtype,m.vat_no as Rcno,f.branchstr")
            + QStringLiteral(" from inv_mast i Inner join formmast f on f.autotrno=i.taxauto inner join `master` m on m.autotrno "
                             "=i.partyAuto inner join `master` ms on ms.autotrno=i.AcAuto where 1=1")
            + held.Not_Held(QStringLiteral("Inv_Mast"), QStringLiteral("i.autotrno")) + QStringLiteral(" order By BillNo, i.autotrno");
    if (key == QLatin1String("SaleSummary"))
        return QStringLiteral("SELECT f.autotrno,c.netamount,c.taxamt,c.TaxableAmt as amount,f.code,f.name,billtype,c.billdate,"
                              "f.branchstr,c.aftertaxamt,c.taxamt1,c.taxamt2,master.vat_no")
            + QStringLiteral(" from inv_mast c inner join formmast f on f.autotrno=c.taxauto inner join master on "
                             "master.autotrno=c.partyauto where 1=1")
            + held.Not_Held(QStringLiteral("Inv_Mast"), QStringLiteral("c.autotrno"));
    return {};
}

QString Monthly_Report_Sql(int subMode, const Held_Out &held)
{
    if (subMode == 5)
        return QStringLiteral("select VoucherDate as BillDate,Amount as NetAmount,PartyName as Ac_Name,m.branchstr From PurchaseEntry p "
                              "Inner Join Master m On m.Autotrno=p.PartyAuto where 1=1")
            + held.Not_Held(QStringLiteral("PurchaseEntry"), QStringLiteral("p.Autotrno")) + QStringLiteral(" Union All")
            + QStringLiteral(" select BillDate,NetAmount,m.Ac_Name,m.branchstr From pur_Mast p Inner Join Master m On "
                             "m.Autotrno=p.PartyAuto where 1=1")
            + held.Not_Held(QStringLiteral("Pur_Mast"), QStringLiteral("p.Autotrno")) + QLatin1Char(';');
    if (subMode == 6)
        return QStringLiteral("select BillDate,NetAmount,m.Ac_Name,m.branchstr From Inv_Mast p Inner Join Master m On m.Autotrno=p.PartyAuto "
                              "where 1=1")
            + held.Not_Held(QStringLiteral("Inv_Mast"), QStringLiteral("p.Autotrno")) + QLatin1Char(';');
    return {};
}

QString Party_Item_Rows_Sql(const QString &key, const Held_Out &held)
{
    if (key.startsWith(QLatin1String("Sale")))
        return Sale_Line_Rows_Sql(held);
    return Purchase_Line_Rows_Sql(key.endsWith(QLatin1String("Summ")) ? QStringLiteral("Pur_mast") : QStringLiteral("Pur_Mast"), held);
}

const QStringList &Party_Item_Columns()
{
    static const QStringList columns = {"autotrno", "BillNo",    "BillDate", "itemcode",      "itemdesc",       "itemauto",
                                        "Qty",      "Rate",      "Amount",   "TaxAmt",        "NetAmount",      "itembranchstr",
                                        "Partybranchstr", "BranchStr", "ac_code", "ac_name", "PartyAuto"};
    return columns;
}

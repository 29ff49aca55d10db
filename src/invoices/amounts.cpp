/*
 * Works out a bill's money from plain numbers: line amounts, column sums, tax parts and totals.
 * Two readers fetch a rate class's percents from FormMast; the arithmetic itself keeps no state,
 * so a class read once can be applied to one taxable amount after another. Most results are
 * rounded at once and the next step starts from the rounded figure, which makes the order of the
 * steps part of the result. Halves go away from zero except in the whole-rupee VAT parts and the
 * VAT percent, where they go to even.
 */
#include "invoices/amounts.h"

#include "core/rounding.h"
#include "core/session.h"
#include "core/sqlhelpers.h"
#include "platform/datagrid.h"
#include "platform/numbox.h"

double Number_Of(const QString &text)
{
    return Leading_Number(text);
}

double Number_Of(const QVariant &cell)
{
    if (!cell.isValid() || cell.isNull())
        return 0;
    return Leading_Number(db::Recordset::toText(cell));
}

double Amount_From_Rate(double rate, double cft)
{
    return Round_Half_Away(rate * cft, 0);
}

std::optional<double> Rate_From_Amount(double amount, double cft)
{
    // No cubic feet, no rate: the division is never reached. Otherwise 1000 over 3 cubic feet
    // gives 333.33.
    if (cft <= 0)
        return std::nullopt;
    return Round_Half_Away(amount / cft, 2);
}

double Quantity_Amount(double quantity, double rate, double ratePer)
{
    // 12 at 250 per 100 come to 30; with a rate-per of 0 the divisor is 1 and the same line comes
    // to 3000.
    return Round_Half_Away(quantity * rate / (ratePer == 0 ? 1 : ratePer), 0);
}

double Charge_From_Percent(double base, double percent)
{
    return Round_Half_Away(base * percent / 100, 2);
}

double Sum_Column(const XArray &array, int column)
{
    double total = 0;
    // A column the array does not have sums to 0, so the sum can be asked for before the columns
    // are set up.
    if (column < 0 || column >= array.columnCount())
        return 0;
    for (int row = 0; row < array.rowCount(); ++row)
        total += Number_Of(array.value(row, column));
    return Round_Half_Away(total, 2);
}

Bill_Totals Compute_Bill_Totals(double itemsAmount, const std::array<double, 6> &charges, double taxAmount)
{
    Bill_Totals t;
    // Items 1000, charges 50, 0, -10, 5, 0, 0 and tax 187.20 give before tax 40, taxable 1040,
    // gross 1227.20, after tax 5 and net 1232.20.
    t.beforeTax = Round_Half_Away(charges[0] + charges[1] + charges[2], 2);
    t.taxable = Round_Half_Away(itemsAmount + t.beforeTax, 2);
    t.gross = Round_Half_Away(t.taxable + taxAmount, 2);
    t.afterTax = Round_Half_Away(charges[3] + charges[4] + charges[5], 2);
    t.net = Net_Amount(itemsAmount, t.beforeTax, taxAmount, t.afterTax);
    return t;
}

double Net_Amount(double itemsAmount, double beforeTax, double taxAmount, double afterTax)
{
    return Round_Half_Away(itemsAmount + beforeTax + taxAmount + afterTax, 2);
}

Gst_Rates Read_Gst_Rates(qint64 classId)
{
    const QString id = QString::number(classId);
    auto percent = [&](const char *column) {
        return Number_Of(Get_Field_Value(QStringLiteral("FormMast"), Year_Conn, QStringLiteral("Autotrno"), id,
                                         QLatin1String(column)));
    };
    Gst_Rates r;
    // For a GST class TPer3 is the total percent, whereas Read_Vat_Class takes the same column as
    // the rate of part 3.
    r.total = percent("TPer3");
    r.cgst = percent("TPer1");
    r.sgst = percent("TPer2");
    return r;
}

Gst_Split Compute_Gst_Split(double taxable, const QString &billType, const Gst_Rates &rates)
{
    Gst_Split s;
    s.taxPer = Round_Half_Away(rates.total, 2);
    if (billType.toUpper() == QLatin1String("IGST")) {
        s.igstPer = rates.total;
        // The two bill types can differ by a paisa: 1000.50 at 18 is 180.09 here, while 9 and 9
        // below round to 90.05 each and make 180.10.
        s.igst = Round_Half_Away(taxable * s.igstPer / 100, 2);
    } else {
        s.cgstPer = rates.cgst;
        s.cgst = Round_Half_Away(taxable * s.cgstPer / 100, 2);
        s.sgstPer = rates.sgst;
        s.sgst = Round_Half_Away(taxable * s.sgstPer / 100, 2);
    }
    s.taxAmount = Round_Half_Away(s.sgst + s.cgst + s.igst, 2);
    return s;
}

Line_Quantities Sum_Line_Quantities(const XArray &lines, int qtyColumn, int cftColumn, int ratePerColumn)
{
    Line_Quantities q;
    for (int row = 0; row < lines.rowCount(); ++row) {
        const double ratePer = Number_Of(lines.value(row, ratePerColumn));
        // Each quotient is rounded before it is added: three lines of 10 CFT per 3 make 9.999, not
        // 10.
        if (ratePer != 0)
            q.totQty += Round_Half_Away(Number_Of(lines.value(row, cftColumn)) / ratePer, 3);
        q.netQty += Number_Of(lines.value(row, qtyColumn));
    }
    q.totQty = Round_Half_Away(q.totQty, 3);
    return q;
}

// ---- VAT --------------------------------------------------------------------

Vat_Class Read_Vat_Class(qint64 classId)
{
    const QString id = QString::number(classId);
    auto field = [&](const QString &column) {
        return Number_Of(Get_Field_Value(QStringLiteral("FormMast"), Year_Conn, QStringLiteral("Autotrno"), id, column));
    };
    Vat_Class c;
    c.total = field(QStringLiteral("Tot_Per"));
    for (int part = 0; part < 3; ++part) {
        c.flag[part] = field(QStringLiteral("TFlag%1").arg(part + 1));
        c.rate[part] = field(QStringLiteral("TPer%1").arg(part + 1));
    }
    c.flat = field(QStringLiteral("Flat_CalcReq"));
    return c;
}

Vat_Parts Compute_Vat_Parts(double taxable, const Vat_Class &c)
{
    auto applies = [&](int part) { return c.flag[part] == 1 || c.flag[part] == -1; };
    Vat_Parts p;
    // Taxable 1000 with rates 12.5, 10 and 5, all applying: not flat gives 125, 12.50 and 0.625,
    // shown as 138.13 in total; flat gives 125, 100 and 50, in total 275.
    if (applies(0)) {
        p.rate[0] = c.rate[0];
        p.amount[0] = Round_Half_Even(c.rate[0] * taxable / 100, 0);
        if (applies(1)) {
            p.rate[1] = c.rate[1];
            p.amount[1] = c.flat == 0 ? c.rate[1] * p.amount[0] / 100 : Round_Half_Even(c.rate[1] * taxable / 100, 0);
        }
        if (applies(2)) {
            p.rate[2] = c.rate[2];
            p.amount[2] = c.flat == 0 ? c.rate[2] * p.amount[1] / 100 : c.rate[2] * taxable / 100;
        }
    }
    p.taxPer = Round_Half_Even(c.total, 2);
    p.taxAmount = Round_Half_Away(p.amount[1] + p.amount[0] + p.amount[2], 2);
    return p;
}

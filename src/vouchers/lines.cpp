/*
 * Loads voucher lines into the grid array and works out figures from its cells. One select list
 * serves stored and new vouchers, and its field order is the grid's column order; filling then
 * replaces the stored ledger id with code and name and adds the balance. The later functions read
 * cells through Cell_Text and Line_Amount and leave the array unchanged. Signs differ between the
 * sums: Lines_Net counts debits as positive, Calculate_Total counts credits so.
 */
#include "vouchers/lines.h"

#include "core/sqlhelpers.h"
#include "platform/decimalround.h"
#include "platform/numbox.h"


namespace {

// The two constant zeros only hold places open, so that the fields behind them keep their column
// numbers.
const char *const Line_Columns_Sql =
    "select tr_no,code,0,Amount,Crdb,0,tr_des,modepay,bankname,branch,cheque,mauto,bank_date,bank_flg,bankto_date,"
    "bankto_flg,srno from mast_trm";

} // namespace

QString Lines_Sql_For(db::Connection &conn, const QString &voucherKey)
{
    return QString::fromLatin1(Line_Columns_Sql) + QStringLiteral(" where autotrno = '") + conn.escape(voucherKey)
        + QStringLiteral("' ORDER BY MAUTO ");
}

QString New_Lines_Sql()
{
    // The condition is never true, so the result has the columns but no rows, which
    // Fill_Lines_Array turns into one blank line.
    return QString::fromLatin1(Line_Columns_Sql) + QStringLiteral(" where 1=2");
}

void Fill_Lines_Array(XArray &lines, const db::Recordset &storedLines, db::Connection &conn, Keyed_Ledgers &ledgers)
{
    lines.clear();
    if (storedLines.isEmpty()) {
        lines.redim(1, Line_Columns);
        for (int c = 0; c < Line_Columns; ++c)
            lines.setValue(0, c, QString());
        return;
    }
    lines.redim(storedLines.recordCount(), Line_Columns);
    // The smaller count bounds the copy, so neither the recordset nor the grid is addressed past
    // its last column.
    const int fields = qMin(storedLines.fieldCount(), int(Line_Columns));
    for (int row = 0; row < storedLines.recordCount(); ++row) {
        // The stored code is the ledger's autotrno. It is kept aside because the same cell in the
        // grid receives the Ac_code instead.
        const QString code = db::Recordset::toText(storedLines.valueAt(row, Col_Code));
        // The order from left to right matters: the balance is looked up by the account code that
        // an earlier turn of this loop put into the row.
        for (int column = 0; column < fields; ++column) {
            if (column == Col_Code) {
                lines.setValue(row, column,
                               Get_Field_Value(QStringLiteral("master"), conn, QStringLiteral("autotrno"), code, QStringLiteral("Ac_code")));
            } else if (column == Col_Name) {
                lines.setValue(row, column,
                               Get_Field_Value(QStringLiteral("master"), conn, QStringLiteral("autotrno"), code, QStringLiteral("Ac_name")));
            } else if (column == Col_Balance) {
                // No ledger at all leaves the cell blank, as does a code no ledger has.
                const QString lineCode = db::Recordset::toText(lines.value(row, Col_Code));
                if (!ledgers.Any())
                    continue;
                // A line with a blank code shows 0.00 once any ledger exists, and so does a ledger
                // whose balance is null.
                QVariant balance = 0.0;
                if (!lineCode.isEmpty()) {
                    const QString id = ledgers.Id_Of(lineCode);
                    const db::Recordset held = id.isEmpty() ? db::Recordset() : ledgers.Balance_Of(id.toLongLong());
                    if (held.eof())
                        continue;
                    balance = held.value(QStringLiteral("cl_bal"));
                }
                lines.setValue(row, column, Format_Pattern_Number(balance.isNull() ? 0.0 : balance.toDouble(), QStringLiteral("0.00")));
            } else {
                lines.setValue(row, column, storedLines.valueAt(row, column));
            }
        }
    }
}

QString Cell_Text(const XArray &lines, int row, int column)
{
    // A row or column out of range reads as empty text, so callers can pass a position such as -1
    // without testing it first.
    if (row < 0 || row >= lines.rowCount() || column < 0 || column >= lines.columnCount())
        return QString();
    return db::Recordset::toText(lines.value(row, column));
}

double Line_Amount(const XArray &lines, int row)
{
    return Leading_Number(Cell_Text(lines, row, Col_Amount));
}

bool Is_Keyed_Line(const XArray &lines, int row)
{
    return !Cell_Text(lines, row, Col_Code).trimmed().isEmpty() || Line_Amount(lines, row) != 0;
}

QString Get_Dtl_AutoNo(const XArray &lines)
{
    QVector<bool> used(Max_Voucher_Lines + 1, false);
    for (int row = 0; row < lines.rowCount(); ++row) {
        // The line number is the three characters after the first ten of the key. The range test
        // below keeps a missing or odd number from indexing outside the list.
        const int n = int(Leading_Number(Cell_Text(lines, row, Col_Key).mid(10, 3)));
        if (n >= 1 && n <= Max_Voucher_Lines)
            used[n] = true;
    }
    // The lowest free number wins, so gaps are filled again: with 001 and 003 in use the result is
    // 002.
    for (int n = 1; n <= Max_Voucher_Lines; ++n)
        if (!used[n])
            return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
    return QStringLiteral("1000");
}

// Any side other than "C" counts as debit. A credit of 500 and a debit of 200 give -300.
double Lines_Net(const XArray &lines)
{
    double net = 0;
    for (int row = 0; row < lines.rowCount(); ++row) {
        if (Cell_Text(lines, row, Col_CrDb).toUpper() == QLatin1String("C"))
            net -= Line_Amount(lines, row);
        else
            net += Line_Amount(lines, row);
    }
    return net;
}

// For a credit of 500 and a debit of 200, bank and cash vouchers show the net, 300.00, and a
// journal shows the credit side alone, 500.00. Other types keep the text passed in.
QString Calculate_Total(const XArray &lines, const QString &type, const QString &current)
{
    double credit = 0, net = 0;
    for (int row = 0; row < lines.rowCount(); ++row) {
        const double amount = Line_Amount(lines, row);
        if (Cell_Text(lines, row, Col_CrDb) == QLatin1String("C")) {
            credit += amount;
            net += amount;
        } else {
            net -= amount;
        }
    }
    if (type == QLatin1String("BR") || type == QLatin1String("BP") || type == QLatin1String("CR") || type == QLatin1String("CP"))
        return Format_Pattern_Number(net, QStringLiteral("0.00"));
    if (type == QLatin1String("MJ"))
        return Format_Pattern_Number(credit, QStringLiteral("0.00"));
    return current;
}

// Only positive amounts under the same code are summed, and the side passed in decides for the
// whole sum: a balance of 1000 with lines of 200 and 300 becomes 1500 for "D" and 500 otherwise.
double Dtl_ClBal_Show(const XArray &lines, const QString &code, const QString &side, int flag, double balance)
{
    if (flag != 1)
        return balance;
    double sum = 0;
    for (int row = 0; row < lines.rowCount(); ++row)
        if (Cell_Text(lines, row, Col_Code) == code && Line_Amount(lines, row) > 0)
            sum += Line_Amount(lines, row);
    return side.toUpper() == QLatin1String("D") ? balance + sum : balance - sum;
}

qint64 Hundredths(double amount)
{
    // Rounded as the amount is written, so 0.1 + 0.2 is 30 hundredths.
    const Decimal_Digits d = Round_Decimal_Digits(amount, 2, Half_Rule::Away_From_Zero);
    // The digits come without their sign, which is put back afterwards: -12.5 is held as 1250 and
    // returned as -1250.
    const qint64 magnitude = d.scaled.toLongLong();
    return d.negative ? -magnitude : magnitude;
}

/*
 * Decides whether a voucher may be written, looking at its type, its header and lines, and its
 * sums. Each check hands back a Voucher_Refusal: an empty one lets the voucher pass, a filled one
 * carries the message and the place to correct. Rows that are not keyed lines are left out of the
 * account and side tests. The sums rely on sides that the entry check has accepted, so that check
 * belongs before the amount check.
 */
#include "vouchers/checks.h"

#include "core/session.h"
#include "core/sqlhelpers.h"
#include "core/storeddate.h"
#include "platform/numbox.h"
#include "vouchers/lines.h"

#include <cmath>
#include <cstdlib>

namespace {

Voucher_Refusal Refuse(const QString &message, Voucher_Refusal::Focus focus)
{
    Voucher_Refusal r;
    r.message = message;
    r.focus = focus;
    return r;
}

QString Two_Places(double value)
{
    return Format_Pattern_Number(value, QStringLiteral("0.00"));
}

} // namespace

QDate Voucher_Date(const QString &text)
{
    return Date_Check::Parse(text);
}

bool In_Financial_Year(const QDate &date)
{
    // When either end of the year cannot be read as a date, every date counts as outside, so the
    // voucher is refused instead of let through.
    const QDate first = Date_Check::Parse(Year_Start_Date);
    const QDate last = Date_Check::Parse(Year_End_Date);
    return date.isValid() && first.isValid() && last.isValid() && date >= first && date <= last;
}

Voucher_Refusal Check_Valid_Entry(Voucher_Header &header, const XArray &lines, Keyed_Ledgers &ledgers)
{
    if (header.type != QLatin1String("MJ")) {
        if (header.account.isEmpty())
            return Refuse(QStringLiteral("Blank Party Not Allowed...."), Voucher_Refusal::None);
        if (ledgers.Id_Of(header.account).isEmpty())
            return Refuse(QStringLiteral("Code not found ... "), Voucher_Refusal::Account_Box);
    }
    const QDate date = Voucher_Date(header.date);
    if (!date.isValid()) {
        Voucher_Refusal r = Refuse(QStringLiteral("Invalid Date"), Voucher_Refusal::Date_Box);
        r.clearDate = true;
        return r;
    }
    // This comes before the year test, so the header is rewritten even when the date is then
    // refused for lying outside the year.
    header.date = date.toString(QStringLiteral("dd/MM/yyyy"));
    if (!In_Financial_Year(date))
        return Refuse(Voucher_Date_In_Year_Words(Year_Start_Date, Year_End_Date), Voucher_Refusal::Date_Box);
    for (int row = 0; row < lines.rowCount(); ++row) {
        if (!Is_Keyed_Line(lines, row))
            continue;
        const QString side = Cell_Text(lines, row, Col_CrDb).toUpper();
        if (side != QLatin1String("C") && side != QLatin1String("D")) {
            Voucher_Refusal r = Refuse(QStringLiteral("Must Enter Credit or Debit Entry..."), Voucher_Refusal::Lines_Grid);
            r.gridRow = row;
            r.gridColumn = Col_CrDb;
            return r;
        }
        // A line posts to its ledger; one without a known ledger would be
        // written half or not at all.
        const QString code = Cell_Text(lines, row, Col_Code);
        // A row with an amount but no code counts as keyed, so it is refused here with the blank
        // code and not silently dropped.
        if (code.isEmpty() || ledgers.Id_Of(code).isEmpty()) {
            Voucher_Refusal r = Refuse(QStringLiteral("Code not found ... ") + code, Voucher_Refusal::Lines_Grid);
            r.gridRow = row;
            r.gridColumn = Col_Code;
            return r;
        }
    }
    return {};
}

Voucher_Refusal Check_Type_Code(const QString &type)
{
    if (Is_Accepted_Type(type))
        return {};
    return Refuse(QStringLiteral("Type Not Defined..."), Voucher_Refusal::Type_Box);
}

Voucher_Refusal Check_For_Valid_Amt(const QString &type, const XArray &lines, double headerAmount)
{
    // Whole hundredths make the comparisons below exact: debit lines of 0.1 and 0.2 give 30, the
    // same as a header of 0.3. Debits count positive and credits negative.
    const qint64 net = Hundredths(Lines_Net(lines));
    auto grid = [](const QString &message, int column) {
        Voucher_Refusal r = Refuse(message, Voucher_Refusal::Lines_Grid);
        r.gridColumn = column;
        return r;
    };
    // Each line is held to the largest figure as it is keyed; their sums,
    // which the header amount and the balances take, are held to it here.
    double debit = 0, credit = 0;
    for (int row = 0; row < lines.rowCount(); ++row) {
        if (!Is_Keyed_Line(lines, row))
            continue;
        // The absolute value keeps a negative line from hiding a large one on the same side. Any
        // side but "D" is summed as credit here, while Lines_Net takes any side but "C" as debit;
        // the two agree only for sides that are "C" or "D".
        const double amount = std::fabs(Line_Amount(lines, row));
        (Cell_Text(lines, row, Col_CrDb).compare(QLatin1String("D"), Qt::CaseInsensitive) == 0 ? debit : credit) += amount;
    }
    if (!Figure_Fits(headerAmount) || !Figure_Fits(debit) || !Figure_Fits(credit))
        return grid(Figure_Too_Large, Col_Amount);
    if (type == QLatin1String("PB") || type == QLatin1String("SB") || type == QLatin1String("CN") || type == QLatin1String("DN")) {
        if (std::llabs(net) == std::llabs(Hundredths(headerAmount)))
            return {};
        // The focus stays None here, so it is the message alone that makes refused() true.
        Voucher_Refusal r;
        r.message = QStringLiteral("Multiple Amt. : ") + Two_Places(std::fabs(Lines_Net(lines)))
            + QStringLiteral(" Not matching with Main Amt.: ") + Two_Places(std::fabs(headerAmount));
        return r;
    }
    // Credits of 500 against a debit of 20 give a net of -480, which a receipt may have; a net of
    // zero passes for receipts and payments alike.
    if (type == QLatin1String("BR") || type == QLatin1String("CR"))
        return net <= 0 ? Voucher_Refusal() : grid(QStringLiteral("Invalid Transaction !"), 0);
    if (type == QLatin1String("BP") || type == QLatin1String("CP"))
        return net >= 0 ? Voucher_Refusal() : grid(QStringLiteral("Invalid Transaction !"), 0);
    if (type == QLatin1String("MJ"))
        return net == 0 ? Voucher_Refusal() : grid(QStringLiteral("Debit & Credit Not Matching "), 3);
    return {};
}

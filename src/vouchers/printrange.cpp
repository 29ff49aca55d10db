/*
 * Checks the range keyed for a voucher print. Check_Voucher_Range tests the type, the document and
 * then the two numbers, returning at the first failure, and asks Document_Code_Known to look the
 * document up in rows the caller has already read.
 */
#include "vouchers/printrange.h"

const QStringList Printable_Voucher_Types = {QStringLiteral("BR"), QStringLiteral("BP"), QStringLiteral("CR"),
                                             QStringLiteral("CP"), QStringLiteral("PB"), QStringLiteral("SB"),
                                             QStringLiteral("CN"), QStringLiteral("DN")};

bool Document_Code_Known(const QString &code, const db::Recordset &documents)
{
    if (code.isEmpty() || documents.isEmpty())
        return true;
    // Compared in memory as the server compares codes, so no typed text
    // reaches a statement.
    const int column = documents.fieldIndex(QStringLiteral("code"));
    // A negative column, when the rows carry no code field, keeps the loop from running, so a
    // filled code is then refused.
    for (int r = 0; column >= 0 && r < documents.recordCount(); ++r)
        if (db::Recordset::toText(documents.valueAt(r, column)).trimmed().compare(code.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

Range_Refusal Check_Voucher_Range(const QString &type, const QString &document, const QString &first,
                                  const QString &last, const db::Recordset &documents)
{
    if (type.isEmpty())
        return {QStringLiteral("Not Allowed Blank...Press <F10>"), 0};
    if (!Printable_Voucher_Types.contains(type))
        return {QStringLiteral("Transaction Type Not Valid ...Press <F10>"), 0};
    if (!Document_Code_Known(document, documents))
        return {QStringLiteral("Document Type Not valid... Press <F10>"), 1};
    if (first.isEmpty())
        return {QStringLiteral("Must Enter Starting Range of Voucher"), 2};
    if (last.isEmpty())
        return {QStringLiteral("Must Enter Ending Range of Voucher"), 3};
    // Compared as numbers, since as text "10" would sort before "9". Equal ends pass, so 7 to 7
    // prints one number; text that is no number counts as 0.
    if (last.toLongLong() < first.toLongLong())
        return {QStringLiteral("Starting Voucher No < = Ending Voucher No"), 2};
    return {};
}

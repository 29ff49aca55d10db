/*
 * Holds the fixed table of voucher types and the rules by which voucher keys are built and
 * recognised. A type is looked up by its code to reach its letter, which goes into the key;
 * journals the system makes are told by the first characters of a key alone, without a database
 * read.
 */
#include "vouchers/types.h"

#include "core/keys.h"

// Built once and never changed, so the pointers Find_Voucher_Type gives into it stay valid.
const QVector<Voucher_Type> &Voucher_Types()
{
    static const QVector<Voucher_Type> types = {
        {QStringLiteral("BR"), QStringLiteral("A"), QStringLiteral("B A N K   R E C E I P T   E N T R Y"), true, true},
        {QStringLiteral("BP"), QStringLiteral("B"), QStringLiteral("B A N K   P A Y M E N T   E N T R Y"), false, true},
        {QStringLiteral("CR"), QStringLiteral("C"), QStringLiteral("C A S H   R E C E I P T   E N T R Y"), true, true},
        {QStringLiteral("CP"), QStringLiteral("D"), QStringLiteral("C A S H   P A Y M E N T   E N T R Y"), false, true},
        {QStringLiteral("PB"), QStringLiteral("E"), QStringLiteral("Purchase Bill Entry"), true, true},
        {QStringLiteral("SB"), QStringLiteral("F"), QStringLiteral("Sales Bill Entry"), false, true},
        {QStringLiteral("CN"), QStringLiteral("G"), QStringLiteral("Credit Note. Entry"), false, true},
        {QStringLiteral("DN"), QStringLiteral("H"), QStringLiteral("Debit Note. Entry"), true, true},
        {QStringLiteral("MJ"), QStringLiteral("I"), QStringLiteral("Multiple J/V"), true, false},
    };
    return types;
}

const Voucher_Type *Find_Voucher_Type(const QString &code)
{
    for (const Voucher_Type &t : Voucher_Types())
        if (t.code == code)
            return &t;
    return nullptr;
}

bool Is_Accepted_Type(const QString &code)
{
    return Find_Voucher_Type(code) || code == QLatin1String("  ");
}

QString Find_Stg(const QString &typeCode)
{
    // Kept apart from headerIsDebit, which does not give the same answer: SB has it false and is
    // still "ADD".
    static const QStringList adding = {QStringLiteral("CR"), QStringLiteral("BR"), QStringLiteral("DN"), QStringLiteral("SB")};
    return adding.contains(typeCode) ? QStringLiteral("ADD") : QStringLiteral("MINUS");
}

QString Voucher_Key(const QString &yearCode, const QString &letter, qint64 id)
{
    // Year code "24", letter "A" and id 57 give "24A0000057".
    return yearCode + letter + Zero_Pad(id, 7);
}

bool Is_Auto_Journal_Key(const QString &key, const QString &yearCode)
{
    // Five characters leave room for a two-character year code before "DEP"; with a longer one
    // this comparison could not match.
    return key.startsWith('K') || key.startsWith('T') || key.left(5) == yearCode + QStringLiteral("DEP");
}

bool Is_Profit_Transfer_Key(const QString &key, const QString &yearCode)
{
    return key.left(5) == yearCode + QStringLiteral("P&L");
}

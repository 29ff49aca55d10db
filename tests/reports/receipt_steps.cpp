/*
 * A receipt first gets a placeholder row, whose id gives the voucher key; the line key and the
 * number follow, and only then is the voucher written. Saving again reuses the id, line key and
 * number kept in Saved_Receipt, so no new ones are taken.
 */
#include "receipt_steps.h"

#include "core/session.h"
#include "records/vouchernumbers.h"
#include "vouchers/lines.h"
#include "vouchers/placeholder.h"
#include "vouchers/saving.h"
#include "vouchers/types.h"

#include <stdexcept>

namespace {

void Save(const Saved_Receipt &r, const QString &mode)
{
    // The result is used unchecked, so the receipt's type must be one that Find_Voucher_Type
    // knows.
    const Voucher_Type *type = Find_Voucher_Type(r.receipt.type);
    XArray lines;
    lines.redim(1, Line_Columns);
    // Columns not set below are left holding empty text.
    for (int c = 0; c < Line_Columns; ++c)
        lines.setValue(0, c, QString());
    lines.setValue(0, Col_Code, r.receipt.party);
    lines.setValue(0, Col_Amount, QString::number(r.receipt.amount, 'f', 2));
    lines.setValue(0, Col_CrDb, QStringLiteral("C"));
    lines.setValue(0, Col_Key, r.lineKey);
    lines.setValue(0, Col_Desc, r.receipt.narration);
    Voucher_Save save;
    save.mode = mode;
    save.id = r.id;
    save.header.type = r.receipt.type;
    save.header.letter = type->letter;
    save.header.headerIsDebit = type->headerIsDebit;
    save.header.date = r.receipt.date.toString(QStringLiteral("dd/MM/yyyy"));
    save.header.account = r.receipt.bank;
    save.header.number = QString::number(r.number);
    save.header.amount = QString::number(r.receipt.amount, 'f', 2);
    save.header.narration = r.receipt.narration;
    // Only a pointer is handed over, so lines must live until Save_Voucher returns.
    save.lines = &lines;
    Save_Voucher(Year_Conn, save);
}

} // namespace

Saved_Receipt Save_Bank_Receipt(const Bank_Receipt &receipt)
{
    Saved_Receipt r;
    r.receipt = receipt;
    r.id = Insert_Placeholder(Year_Conn);
    r.key = Voucher_Key(Year_Code, Find_Voucher_Type(receipt.type)->letter, r.id);
    // The receipt has a single line, hence the fixed 001 after the voucher key.
    r.lineKey = r.key + QStringLiteral("001");
    Write_Voucher_Key(Year_Conn, r.id, r.key);
    r.number = Take_Voucher_No(Year_Conn, receipt.type, QString()).number;
    Save(r, QStringLiteral("ADD"));
    return r;
}

void Save_Bank_Receipt_Again(const Saved_Receipt &saved)
{
    // A refused edit throws, so a test cannot carry on as if the second save had happened.
    if (Begin_Voucher_Edit(Year_Conn, saved.id).refused != Voucher_Refused::None)
        throw std::runtime_error("the receipt could not be opened in Edit");
    Save(saved, QStringLiteral("EDIT"));
}

#pragma once
// The nine voucher types, fixed in the program, and the keys built from them.

#include <QString>
#include <QVector>

struct Voucher_Type {
    QString code;       // what the type box and mast_tra.typetra hold
    QString letter;     // third character of the voucher key
    QString title;      // the window's title while the type is shown
    bool headerIsDebit; // the header account is stored in db_acc (else cr_acc)
    bool balanceShown;  // the header balance label is shown
};

// The header of the voucher on screen, as its boxes hold it.
struct Voucher_Header {
    QString type;         // the type box
    QString letter;       // key letter of the type last accepted
    bool headerIsDebit = true;
    QString document;     // the document box
    QString date;         // dd/mm/yyyy
    QString account;      // the header account's code ("JV A/C" for MJ)
    QString number;       // the number box
    QString amount;       // the amount box
    QString narration;
};

const QVector<Voucher_Type> &Voucher_Types();
// The type of a code, compared exactly; nullptr for any other text.
const Voucher_Type *Find_Voucher_Type(const QString &code);
// The nine codes and the two blanks the type box also takes.
bool Is_Accepted_Type(const QString &code);

// "ADD" for CR, BR, DN and SB, "MINUS" for every other text: the side on which
// a voucher's header amount moves its header account's closing balance.
QString Find_Stg(const QString &typeCode);

// Year code + type letter + the header row's id filled to 7 digits.
QString Voucher_Key(const QString &yearCode, const QString &letter, qint64 id);

// Keys of journals the system makes itself (discount "K", TDS "T", the year's
// depreciation and profit-and-loss transfer), which the window never edits.
bool Is_Auto_Journal_Key(const QString &key, const QString &yearCode);
bool Is_Profit_Transfer_Key(const QString &key, const QString &yearCode);

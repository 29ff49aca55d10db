#pragma once
// The printed vouchers. The document "Voucher" prints one voucher from the
// voucher window (key "Voucher") or a range of them from the range window
// (key "PrintVoue"), one shared instance for both; the document "BankTran"
// prints a bank receipt (key "Bank"). Both read the voucher tables through
// their own queries and choose their vouchers by their selection formulas.
//
// The blocks read the requesting window's boxes while the viewer loads: the
// open window named "FrmTransnew" (boxes "Text1_0" type, "Text1_1" document,
// "MyTrno" number) or "FrmTrAdj" ("Text1_0" to "Text1_3": type, document,
// first and last number). A box that cannot be found reads as empty.

#include "platform/report/report.h"

#include <QString>

// The key of the bank receipt the voucher window prints under "Bank".
extern QString Rep_AutoTrnNo;

// The documents, their three binding blocks and the amount in words of the
// formula language. Once, at start.
void Register_Voucher_Prints();

report::ReportDef Voucher_Document();
report::ReportDef Bank_Receipt_Document();

// The selection the voucher window presets on BankTran for "Bank".
extern const char *const Bank_Receipt_Selection;

// What the voucher window's Print sets before it shows the viewer: "Bank"
// for a bank receipt, with its key and BankTran's selection; "Voucher" for
// every other type.
void Prepare_Voucher_Print(const QString &typeCode, const QString &voucherKey);

// Formula values of the voucher prints.
// The whole number a text starts with (blanks passed over), "0" for none.
QString Voucher_Number_Formula(const QString &text);
// 'ADMIN ' : the user's name, a blank, in quotes.
QString Voucher_User_Caption();
// '(YEAR - 2019/20)' : the start year and the two-digit end year.
QString Voucher_Year_Caption();

struct Voucher_Print_Boxes {
    QString type, document, first, last;
};
Voucher_Print_Boxes Voucher_Window_Boxes(); // the one number is first and last
Voucher_Print_Boxes Voucher_Range_Boxes();

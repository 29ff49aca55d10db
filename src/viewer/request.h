#pragma once
// The report request: what a requesting window sets before it shows the
// viewer. The viewer only reads these, and only while it loads.

#include <QString>

extern QString Report_Key;     // compared exactly, case included
extern qint32 Report_Doc_Id;   // Autotrno of the one document a print shows
extern int Report_Sub_Mode;    // variant of a register, checklist or print
extern int Call_Code;          // size-wise challan print: challan or invoice
extern QString Report_Period;  // period text of the outstanding reports
extern QString Report_Title;   // title of "DailyBankCash"
extern QString Bank_Caption;   // bank code and name of the reconciliation statement

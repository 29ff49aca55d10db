#pragma once
// The trading reports' workbooks: the GSTR-1 workbook (its B2B list and
// HSN summary), the purchase, sale and RCM bill registers, the form-wise
// register of the VAT forms and the Form 201C stock statement. Each builder
// reads its rows in one query and lays its sheets out in memory; nothing is
// written to the database. Offer_Workbook then asks where to save it, saves
// it whole and offers to open it. The documents held open in Edit are left
// out (core/editholds.h).
//
// Every sheet has the same frame: the company in A1, the report's title
// lines under it, a header row, the rows, and a total row of sums. A sheet
// without rows shows 0 in its totals. Identifiers (GSTINs, bill numbers,
// HSN numbers, item codes) are texts; amounts and quantities are numbers,
// a missing one written as 0.

#include "core/editholds.h"
#include "platform/db.h"
#include "platform/spreadsheet.h"

#include <QDate>
#include <QString>

#include <functional>

class QWidget;

// ---- GSTR-1 -----------------------------------------------------------------

struct Gstr1_Input {
    QDate from, to;
    QString companyName, companyGstin;
};
// The B2B invoices of the period (GST, B2B, taxed, not nil-rated) and the
// reverse-charge purchases, one row each, by date and number.
QString Gstr1_B2b_Sql(const QDate &from, const QDate &to, const Held_Out &held = Held_Out());
// The period's GST sales per HSN number, rate and unit (the UQC), in HSN
// order, each line's quantity in its item's unit (Count_Unit_Sql); units
// that measure the same volume are one unit, named as the first line's
// unit prints its figures (Printed_Unit_Name).
// Each
// invoice's taxable value, taxes and invoice value are spread over its
// lines by the lines' amounts, each share rounded to the paisa and the last
// line taking what the others leave, and then summed: an invoice counts
// once however many lines it has. A line whose item or unit is missing
// takes no share; an invoice whose lines add up to nothing puts the whole
// of its amounts on its last line.
struct Hsn_Row {
    QString hsn, unit;
    double taxPer = 0, qty = 0, taxable = 0, cgst = 0, sgst = 0, igst = 0, value = 0;
};
QVector<Hsn_Row> Gstr1_Hsn_Rows(db::Connection &conn, const QDate &from, const QDate &to, const Held_Out &held = Held_Out());
// Sheets "hsn" then "b2b", "hsn" active.
xlsx::Workbook Build_Gstr1_Workbook(db::Connection &conn, const Gstr1_Input &in);
QString Gstr1_File_Name(const QString &companyName, const QDate &to);

// ---- Bill registers ---------------------------------------------------------

struct Bill_Register_Input {
    int subMode = 1; // 1 purchase bills, 2 sale invoices, 7 reverse-charge purchases
    QDate from, to;
    QString marker; // the documents whose account ledger carries it
    QString companyName, companyGstin;
};
bool Is_Bill_Register(int subMode);
QString Bill_Register_Sql(const Bill_Register_Input &in, const Held_Out &held = Held_Out());
// One sheet, "B2B Register".
xlsx::Workbook Build_Bill_Register(db::Connection &conn, const Bill_Register_Input &in);
QString Bill_Register_File_Name(int subMode, const QDate &to);

// ---- Form-wise register -----------------------------------------------------

struct Form_Wise_Input {
    bool purchases = false; // form 201B of purchase bills; else sale invoices
    int billType = 0;       // 0 every bill, 1 retail, 2 tax invoices
    QDate from, to;
    QString marker; // the tax classes carrying it
    QString companyName;
};
// The bills of the period under the marked classes, class by class in the
// classes' order, then by date (purchases) or number (sales).
QString Form_Wise_Sql(const Form_Wise_Input &in, const Held_Out &held = Held_Out());
// One sheet, "FormWise Register": a row per class with bills, its bills
// under it, one total row.
xlsx::Workbook Build_Form_Wise_Register(db::Connection &conn, const Form_Wise_Input &in);
QString Form_Wise_File_Name(const QDate &from);

// ---- Form 201C --------------------------------------------------------------

struct Form201C_Input {
    QDate from, to;
    QString owner; // whose stock summary rows are read
    QString companyName;
};
// One sheet, "Form 201 C ": the stock summary's rows by group and item code
// with their HSN and unit, opening, incoming (purchases and credit notes),
// outgoing (sales and debit notes) and closing quantity, and the closing
// value at cost, as the stock summary gives them. The quantities total unit
// by unit: a total row for each unit (units compared as the spreadsheet
// compares texts, whatever their capitals), named in the Unit column, in
// the order of their names, each adding its unit's rows (SUMIF); the first
// row holds the grand total of the closing value too. Items all of one
// unit have the one total row, of sums.
xlsx::Workbook Build_Form201_C(db::Connection &conn, const Form201C_Input &in);
extern const QString Form201C_File_Name; // "FORM 201C "

// ---- Saving -----------------------------------------------------------------

// Asks where to save: answers the chosen file or "" when cancelled. Tests
// answer in the user's place.
using Save_Dialog = std::function<QString(QWidget *owner, const QString &folder, const QString &proposedName,
                                          const QString &filter)>;
void Set_Save_Dialog(Save_Dialog dialog); // none: the desktop's own dialog
// Opens a saved file with the desktop's application; false when it cannot.
using File_Opener = std::function<bool(const QString &path)>;
void Set_File_Opener(File_Opener opener); // none: the desktop's own

// The folder the save dialog opens in: the program's folder when it can be
// written, else the user's home.
QString Workbook_Folder();

// Asks for the file (a second time when the first ask is cancelled; then
// the proposed name in the dialog's folder), saves the workbook with
// ".xlsx", says where, and offers to open it. A failed save shows its text
// and leaves nothing at the chosen name. Answers the saved file's path, ""
// when nothing was saved.
QString Offer_Workbook(QWidget *owner, const xlsx::Workbook &workbook, const QString &proposedName);

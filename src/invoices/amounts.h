#pragma once
// The money of an invoice as plain arithmetic: line amounts, the sums of the
// two grids, the charges, the GST split and the totals. Every value here is
// the number its display shows: each result is rounded as its format rounds
// ("0" or "0.00", halves away from zero on the decimal value), and the next
// total is worked out from that rounded figure, as the window reads each
// total back from its text.

#include <QString>
#include <QVariant>

#include <array>
#include <optional>

class XArray;

// The number a cell or box holds: the number its text begins with, 0 for
// an empty cell or a text that begins with no number.
double Number_Of(const QVariant &cell);
double Number_Of(const QString &text);

// Lines priced per cubic foot: amount in whole rupees from the rate, and
// the rate (two decimals) worked back from a typed amount; no rate comes
// back for a line without cubic feet.
double Amount_From_Rate(double rate, double cft);
std::optional<double> Rate_From_Amount(double amount, double cft);

// Lines priced per quantity: quantity x rate / rate-per, a rate-per of 0
// counting 1, in whole rupees.
double Quantity_Amount(double quantity, double rate, double ratePer);

// A charge from its percent of the base (items amount for charges 1-3,
// gross for 4-6).
double Charge_From_Percent(double base, double percent);

// Sum of one column over every row of a grid's array.
double Sum_Column(const XArray &array, int column);

struct Bill_Totals {
    double beforeTax = 0, taxable = 0, gross = 0, afterTax = 0, net = 0;
};

// Charges 1-3 come before tax and 4-6 after; the tax amount is taken as it
// stands.
Bill_Totals Compute_Bill_Totals(double itemsAmount, const std::array<double, 6> &charges, double taxAmount);

double Net_Amount(double itemsAmount, double beforeTax, double taxAmount, double afterTax);

// Percents of a GST rate class: CGST, SGST, and the total (charged whole as IGST).
struct Gst_Rates {
    double cgst = 0, sgst = 0, total = 0;
};

// The class's percents from FormMast; a class that does not exist has none.
Gst_Rates Read_Gst_Rates(qint64 classId);

struct Gst_Split {
    double taxPer = 0;          // the class's total percent, whatever the bill type
    double cgstPer = 0, cgst = 0;
    double sgstPer = 0, sgst = 0;
    double igstPer = 0, igst = 0;
    double taxAmount = 0;
};

// "IGST" (in any case) charges the total percent as IGST; every other bill
// type, "NIL GST" included, charges the class's CGST and SGST.
Gst_Split Compute_Gst_Split(double taxable, const QString &billType, const Gst_Rates &rates);

// The sawn-size header quantities from the lines: TotQty is the sum of each
// line's CFT / RatePer rounded to three decimals (a line whose RatePer is 0
// has no quotient and adds nothing), NetQty the sum of the lines' Qty.
struct Line_Quantities {
    double totQty = 0, netQty = 0;
};
Line_Quantities Sum_Line_Quantities(const XArray &lines, int qtyColumn, int cftColumn, int ratePerColumn);

// ---- VAT --------------------------------------------------------------------

// A VAT rate class of FormMast: its total percent, and per part whether it
// applies (flag 1 or -1), its percent, and whether parts 2 and 3 are taken on
// the taxable amount (flat) or on the part before them.
struct Vat_Class {
    double total = 0;
    std::array<double, 3> flag{}, rate{};
    double flat = 0; // 0: each part on the part before it
};

// The class's fields from FormMast; a class that does not exist has none.
Vat_Class Read_Vat_Class(qint64 classId);

struct Vat_Parts {
    double taxPer = 0; // the total percent rounded to 2 decimals, half to even
    std::array<double, 3> rate{}, amount{};
    double taxAmount = 0;
};

// Part 1 is whole rupees (half to even) of its percent of the taxable
// amount; part 2 whole rupees of its percent of the taxable amount when the
// class is flat, else its percent of part 1 unrounded; part 3 its percent of
// the taxable amount (flat) or of part 2, unrounded. No part applies unless
// part 1 does. The total tax is rounded to paise as shown.
Vat_Parts Compute_Vat_Parts(double taxable, const Vat_Class &vatClass);

#pragma once
// What one sales-invoice window is, as data. All ten invoice windows are the
// one engine (Invoice_Form) run with a record of this kind; a new window is a
// settings function plus whatever it really does differently.
//
// How the windows differ, and the settings that carry it:
//
// | window           | kind  | pieces     | tax          | lines priced      | item stock       | order | header quantities   | box title |
// |------------------|-------|------------|--------------|-------------------|------------------|-------|---------------------|-----------|
// | frmInvoiceGST14  | 2 / 4 | round logs | GST          | rate x CFT        | no               | no    | TotQty = pieces CFT | Velmora   |
// | frmInvoiceGST13  | 2 / 2 | sawn sizes | GST          | rate x CFT        | posted, reversed | no    | TotQty, NetQty      | Brantwell |
// | frmInvoiceGST11  | 2 / 1 | none       | GST          | qty x rate / per  | no               | yes   | TotQty = lines' Qty | Velmora   |
// | frmInvoiceGST12  | 2 / 3 | none       | GST          | CMT x rate / per  | no               | no    | TotQty = lines' Qty | Velmora   |
// | frmInvoiceGST1   | 1 / 1 | none       | GST per line | qty x rate / per  | no               | yes   | TotQty = lines' Qty | Velmora   |
// | frmSale          | 0 / 2 | sawn sizes | VAT          | rate x CFT        | posted, reversed | no    | TotQty, NetQty      | Brantwell |
// | frmSale_R        | - / 3 | round logs | VAT          | rate x CFT        | no               | no    | TotQty = pieces CFT | Velmora   |
// | frmInvoice       | 0 / 1 | none       | VAT          | qty x rate / per  | no               | yes   | none                | Velmora   |
// | frmInvoiceCMT    | 0 / 3 | none       | VAT          | CMT x rate / per  | no               | no    | none                | Velmora   |
//
// Further differences, each a field below: the kind filter of browsing,
// counting and the View list (frmSale_R filters on BillMode alone); the bill
// type proposed by Add; the wood name proposed by Add; the pay-terms box; the
// boxes of the transport frame; the place of supply filled from the party;
// the longest bill number; the message of an empty bill number on leaving;
// whether the quick ledger also serves the sales-account box; the report keys
// of the print buttons; the header boxes in the order Enter leads through
// them; the bill types offered; whether the VAT row sits between the
// before-tax and after-tax charges; what a copied log keeps and the message
// of a log no range holds; whether a shown invoice keeps its stored total
// CFT; whether Save waits for changed pieces to be confirmed; whether the
// CMT column names each line's measure by its item. The one-grid
// GST windows add theirs at the end of the record (Save's checks, the
// cancel of an edit, the quick ledger's tax number, the rate-class lookup,
// the business-mode box), and the VAT-era one-grid windows theirs after
// them (their own line layouts, the emptied party, the order of the quick
// ledger's boxes), with the captions of the tax parts that every VAT-era
// window sets. The delivery challan uses the pieces grid alone with
// Pieces_Kind::Challan_Sizes.

#include "documents/settings.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <optional>

struct Line_Layout;

enum class Line_Kind {
    Two_Grid, // one line per length range and item, rebuilt from the pieces
    General,  // keyed lines of goods: quantity, unit, rate per a quantity
    Cmt,      // keyed lines measured in cubic metres
    Order,    // a sales job order's numbered lines: item, unit, quantity, rate
    Gst_Per_Line, // keyed lines of goods, each with its own GST class and GST
};

enum class Pieces_Kind {
    None,          // one-grid windows: the lines are keyed directly
    Round_Logs,    // length, diameter, quantity; the range by the diameter, its divisor
    Sawn_Sizes,    // width, thickness, length, quantity; the range by the length, divisor 144
    Challan_Sizes, // the delivery challan's pieces: as sawn sizes, in delivery_Sub
};

enum class Tax_Kind {
    Gst,
    Vat,
    Gst_Per_Line, // no class on the header: every line carries its own and the header sums them
};

enum class Line_Pricing {
    Rate_Per_Cft,      // amount = rate x CFT in whole rupees; rate worked back from an amount
    Rate_Per_Quantity, // amount = quantity x rate / rate-per (0 counts 1) in whole rupees
};

enum class Stock_Posting {
    None,
    Posted_And_Reversed, // saving takes the lines off the items; edit, cancel and delete follow
    Reversed_Only,       // edit and delete put the lines back; saving never takes them off
};

enum class Header_Quantities {
    Pieces_Cft,    // TotQty holds the pieces' total cubic feet as the pieces tab shows it
    Lines_Per_Rate, // TotQty = sum of CFT / RatePer, NetQty = sum of the lines' Qty
    None,
    Lines_Quantity, // TotQty = sum of the lines' Qty
};

// What Save asks of every line before anything is written.
enum class Line_Checks {
    Rate_And_Amount,       // a rate, then an amount
    Quantity_Measure_Rate, // a quantity, the measure the rate is for (where that is not the quantity), a rate
};

// A box of the transport frame: its index in the window's txt array.
struct Transport_Box {
    int index;
    QString column;
    QString caption;
};

// A box (or pair of boxes) of the header frame; the frame lays them out, and
// Enter leads through them, in the order of the settings' list.
enum class Header_Field {
    Bill_No, Bill_Date, Bill_Type, Tran_Mode, Account, Party, Delivery_No, Delivery_Date, Order_No, Order_Date,
    Order_Link, // the sales job order drawn on, where the window links one
    Vehicle_No, Item_Name, Freight, Pay_Terms, Tran_Type,
};

// The header of the GST windows as they lay it out.
QVector<Header_Field> Gst_Header_Order();

struct Print_Choice;

// What a print takes from the window: the invoice and what its screen shows.
struct Print_Context {
    qint32 id = 0;
    int entryMode = 0; // of the window's invoices
    QString billType;
    std::array<double, 6> charges{}; // T1AMT ... T6AMT as shown
    std::array<double, 3> taxParts{}; // TAXAMT1 ... TAXAMT3 as shown
};

// Sets the report request and presets the document of a print choice.
using Print_Preparer = void (*)(const Print_Choice &choice, const Print_Context &context);

// A button of the print frame.
struct Print_Choice {
    QString button;   // control name
    QString caption;
    QString reportKey;
    int callCode = 0; // "Sizewise_DC": 52 every piece, 53 summed per size
    enum Kind { Letterpad_Invoice, Plain_Invoice, Side_Document } kind = Side_Document;
    Print_Preparer prepare = nullptr; // nullptr: the engine's own presets of the key
};

// What the invoice and purchase bill windows set alike (invoices/billform.h).
struct Bill_Settings : Document_Settings {
    Tax_Kind tax = Tax_Kind::Gst;
    bool charges = true;             // charges 1-6 and the before-tax, taxable, gross and after-tax totals
    bool taxBetweenCharges = false;  // the frame leads through charges 1-3, the tax row, then charges 4-6
    bool taxAmountWithTotals = false; // the tax amount stands among the totals, not below the tax parts
    // The CMT column's heading names the current line's measure by its item
    // (Line_Measure_Names), and a line measured otherwise shows its unit
    // beside its figure: the GST purchase and the cubic-metre invoices.
    bool measureByItem = false;
    QString taxCaption;              // caption of the rate-class box
    QStringList taxPartCaptions = {QStringLiteral("CGST"), QStringLiteral("SGST"), QStringLiteral("IGST")};
    // The rate-class lookup of txt(5), and the FormMast column Enter on a
    // class reads into the rate box.
    QString rateClassSql = QStringLiteral("Select Autotrno,Code,Name,TPER3 as `Total GST%` From FormMast WHere ExciseFlg=0");
    QString rateClassHeading = QStringLiteral("    F O R M   M A S T E R   H E L P     ");
    QString rateClassPercent = QStringLiteral("Total GST%"); // the column of the class's percent
    QString rateColumn;
    bool accountBringsTaxClass = false; // Enter on an account code brings the ledger's own rate class
    bool changeRecomputes = true;       // a header box's change works out the totals again
    // The bill number: the longest accepted, the messages of Enter on an
    // empty or too long one (their icon), and of leaving it empty ("" the
    // number is checked on Enter only).
    int longestBillNo = 10;
    QString billNoEmpty = QStringLiteral("Please fill Invoice No");
    QString billNoTooLong = QStringLiteral("Invalid Bill No (Length must be less than 10)");
    int billNoStyle = 64; // vbInformation
    QString billNoEmptyOnLeave;
    QString keyLetter;                  // of the bill key (core/keys.h)
    int first402Box = 43;               // the box the Form 402 frame opens on
};

struct Invoice_Settings : Bill_Settings {
    Invoice_Settings();

    int entryMode = 2;
    int billMode = 4;

    // Statements of the window's own kind, as the window sends them.
    QString viewTitle;
    QString viewSql() const; // the View list of the kind, in bill-date order

    Pieces_Kind pieces = Pieces_Kind::None;
    Line_Kind lines = Line_Kind::Two_Grid;
    Line_Pricing pricing = Line_Pricing::Rate_Per_Cft;
    Header_Quantities quantities = Header_Quantities::None;
    Stock_Posting stock = Stock_Posting::None; // ClQty/ClValue of the lines' items
    bool orderLink = false;  // OrderAuto and the order's sold quantities

    QVector<Header_Field> headerOrder = Gst_Header_Order();
    QStringList billTypes = {QStringLiteral("GST"), QStringLiteral("IGST"), QStringLiteral("NIL GST")}; // stored 1, 2, 3...
    QString billTypeCaption = QStringLiteral("GST Type");
    int billTypeDefault = 1;          // index of the bill type proposed by Add
    bool entryModeBound = true;       // the header stores EntryMode; without it a new row takes the column's default
    // An invoice shown keeps its stored TotQty as its total CFT, rather than
    // the sum of its pieces: the window also edits invoices of other windows
    // that have no pieces, whose TotQty is their own.
    bool totalCftAsStored = false;
    // Save refuses while the pieces on their tab differ from those last
    // confirmed with OK, which alone stores them and rebuilds the lines.
    bool piecesConfirmedBeforeSave = false;
    QString itemNameDefault;          // wood name proposed by Add
    bool itemNameFollowsShown = false; // Add proposes the wood name of the invoice on screen
    bool payTerms = true;             // the "Pay Terms" box (Cdays)
    QVector<Transport_Box> transport;

    // Items of the pieces lookup: the round-wood window offers only item
    // group 5 while the lines grid's current column is the item code.
    QString pieceLookupFilter;
    // Where a window's pieces differ from its kind's: the message of a
    // measure no range holds, and whether a copied row keeps the last row's
    // range (with the divisor that range gives).
    QString pieceNoRangeMessage;
    std::optional<bool> pieceCopyKeepsRange;

    QVector<Print_Choice> prints;

    // ---- further differences of the one-grid GST windows ----------------------
    int creditTranType = 3;                  // item data of "Credit" in the Tran Type box
    bool businessMode = true;                // the B2C / B2B box (TranMode)
    QString freightCaption = QStringLiteral("Freight Amt");
    // Save's checks before anything is written: the bill type ("" no check;
    // its icon), a rate class on the header, and what every line must hold.
    QString billTypeRequired;
    int billTypeRequiredIcon = 0;
    bool taxClassRequired = false;
    Line_Checks lineChecks = Line_Checks::Rate_And_Amount;
    // Cancel of an edit posts the invoice again as it is stored and drops the
    // screen's changes (false: the screen is stored and posted, as the pieces
    // windows, whose pieces OK already stored part of the edit, need).
    bool cancelEditKeepsStored = false;
    // The quick ledger: the Master column and caption of its tax number, and
    // whether a picked group empties a tax number already typed.
    QString ledgerTaxColumn = QStringLiteral("Vat_NO");
    QString ledgerTaxCaption = QStringLiteral("Tin NO");
    bool ledgerGroupPickClearsTaxNo = true;
    // Where typing starts in the party lookup (partySearchCol) is -1 until a
    // window sets it: 2 where the party brings its place of supply, else 1.

    // ---- further differences of the VAT-era one-grid windows -----------------
    const Line_Layout *lineLayout = nullptr; // lines laid out otherwise than Line_Layout_For(lines)
    // The captions of the three tax parts and their percentages (taxPartCaptions):
    // every VAT-era window names them as the rate-class master does.
    // The quick ledger's boxes from top to bottom (code, name, kind, group, city, tax number).
    QVector<int> ledgerBoxOrder = {0, 1, 2, 3, 4, 5};
};

const Invoice_Settings &Round_Wood_Gst_Settings(); // frmInvoiceGST14
const Invoice_Settings &Sawn_Size_Gst_Settings();  // frmInvoiceGST13

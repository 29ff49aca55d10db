#pragma once
// What one purchase bill window is, as data. The GST bill, the VAT-era bill
// and the bill of an unregistered dealer (URD) are the one purchase window
// (Purchase_Form) run with a record of this kind.
//
// | window           | tables              | tax             | charges | lines priced by | posting                   | number           |
// |------------------|---------------------|-----------------|---------|-----------------|---------------------------|------------------|
// | frmPurchaseGST1  | Pur_Mast / Pur_Sub  | GST by bill type| 1-6     | CMT x rate (a)  | net to party, tax, charges| typed            |
// | frmPurchaseEntry | Pur_Mast / Pur_Sub  | VAT parts       | 1-6     | qty x rate      | net to party, tax, charges| typed            |
// | frmPurchaseGST2  | PurMast / PurSub    | GST on amount   | none    | qty x rate      | the lines' amount only    | from a bill series|
//
// The GST and URD windows keep only their own kind of bill (EntryMode 2,
// BillMode 3); the VAT-era window works on every Pur_Mast row.
// (a) The CMT column holds a line's cubic metres, or its item's own measure
// (the kilograms of nails): its heading and its cells name which.

#include "invoices/lines.h"
#include "documents/quickledger.h"
#include "invoices/settings.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

enum class Purchase_Kind { Gst, Vat, Urd };

enum class Purchase_Print {
    Nothing,  // the button has no action
    Notice,   // "Work In Progress..."
    Document, // the purchase print of the bill
};

// A cell the save refuses to leave empty, and its message.
struct Required_Cell {
    int column;
    QString message;
};

struct Purchase_Settings : Bill_Settings {
    Purchase_Settings();

    Purchase_Kind kind = Purchase_Kind::Gst;
    QString lineTable; // "Pur_SUb", as the statements name it
    // Taxes and charges are posted to their ledgers (Post_Invoice_Balance);
    // otherwise only the lines' amount moves between party and account.
    bool postsTaxes = true;

    bool form402 = false;          // consignee, place of supply and driver in the Form 402 frame
    bool consigneeInHeader = false; // the same boxes in the header
    bool billSeries = false;       // numbered from a bill series at Add
    bool entryTypeDefaults = false; // Add proposes EntryType row "2"'s account and party
    bool kindLabels = true;        // Add marks the bill EntryMode 2, BillMode 3 and sets Entry_Mode "ADD"

    QStringList billTypes;
    int billTypeDefault = 0;       // the entry Add selects
    bool itemNameKept = true;      // Add proposes the item name on screen before the fixed word
    bool itemNameCapitals = false; // the fixed word in capitals

    QString billNoCaption, billDateCaption, billTypeCaption;
    int billTypeMissingStyle = 0;  // icon of "Please Select Bill Type"
    QString taxClassMissing;       // Save without a rate class

    Quick_Ledger_Settings quickLedger;

    QVector<Required_Cell> requiredCells; // Save's line check, in order within a row
    int totalQuantityColumn = 6;          // TotQty sums this column

    Purchase_Print print = Purchase_Print::Nothing;

    const Line_Layout *lines = nullptr;
};

const Purchase_Settings &Gst_Purchase_Settings(); // frmPurchaseGST1
const Purchase_Settings &Vat_Purchase_Settings(); // frmPurchaseEntry
const Purchase_Settings &Urd_Purchase_Settings(); // frmPurchaseGST2

// The single-item purchase voucher of an unregistered wood seller (FrmPurEntry).
const Document_Settings &Purchase_Voucher_Settings();

// The word Add proposes as the item name of a new bill when there is none
// to keep; the VAT-era window writes it in capitals.
extern const QString Default_Item_Name;

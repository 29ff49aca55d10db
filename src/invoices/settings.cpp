/*
 * Builds the records that turn the shared invoice engine into its round-wood and sawn-size
 * windows. Control starts at the accessors at the end: the first call runs the matching builder,
 * which takes the defaults of the class and its constructor, overwrites what its window does
 * differently and returns the finished record. After that the record is constant, and later calls
 * get the same object.
 */
#include "invoices/settings.h"

#include "core/keys.h"

// The body runs after the in-class initialisers. Of those, entryMode 2 and billMode 4 are the
// round-wood pair, so a new window that sets neither would pass as round wood.
Invoice_Settings::Invoice_Settings()
{
    table = QStringLiteral("Inv_Mast");
    documentName = QStringLiteral("invoice");
    captionsNameBoxes = false;
    missingEditShowsNewest = false;
    cancelTellsLost = true;
    focusAfterCancelledAccount = 4;
    partySearchCol = -1;
    keyLetter = Sale_Bill_Key_Letter;
}

QString Invoice_Settings::viewSql() const
{
    // The inner join leaves out an invoice whose PartyAuto matches no MASTER row. kindFilter is
    // pasted in as it stands, so it must bring its own leading space and "Where"; without the
    // space the text would run together as "MASTER.AutotrnoWhere".
    return QStringLiteral("select Inv_Mast.Autotrno,BillNo,BillDate,MASTER.Ac_Code,MASTER.Ac_Name,NetAmount from Inv_Mast"
                          " inner join MASTER ON Inv_Mast.PartyAuto =MASTER.Autotrno")
        + kindFilter + QStringLiteral(" order by Billdate");
}

QVector<Header_Field> Gst_Header_Order()
{
    using H = Header_Field;
    // Both windows below keep this list as their headerOrder. It names Pay_Terms and Order_Link
    // regardless of payTerms and orderLink, so presence here does not mean that a window has those
    // features switched on.
    return {H::Bill_No,    H::Bill_Date,  H::Bill_Type, H::Tran_Mode, H::Account,   H::Party,   H::Delivery_No, H::Delivery_Date,
            H::Order_No,   H::Order_Date, H::Order_Link, H::Vehicle_No, H::Item_Name, H::Freight, H::Pay_Terms,   H::Tran_Type};
}

namespace {

QVector<Print_Choice> Invoice_Prints()
{
    // Both choices carry the same report key, so only the kind tells letterpad from plain paper.
    return {{QStringLiteral("withletter"), QStringLiteral("With Letterpad"), QStringLiteral("InvoicePrintGST13"), 0,
             Print_Choice::Letterpad_Invoice},
            {QStringLiteral("withoutletter"), QStringLiteral("Without Latterpad"), QStringLiteral("InvoicePrintGST13"), 0,
             Print_Choice::Plain_Invoice}};
}

Invoice_Settings Make_Round_Wood()
{
    Invoice_Settings s;
    s.windowName = QStringLiteral("frmInvoiceGST14");
    s.title = QStringLiteral("Roundwood Invoice Entry");
    s.messageTitle = QStringLiteral("Velmora");
    s.entryMode = 2;
    s.billMode = 4;
    // The mode pair is written out again in each of the four statements and not derived from
    // entryMode and billMode. Changing the kind means changing all of them together, or browsing,
    // counting and saving would work on different sets of invoices.
    s.kindFilter = QStringLiteral(" Where  EntryMode=2 And BillMode = 4");
    s.newestSql = QStringLiteral("select max(Autotrno) from Inv_Mast Where  EntryMode=2 And BillMode =4 ");
    s.newestAfterDeleteSql = QStringLiteral("Select Max(Autotrno) from Inv_Mast Where  EntryMode=2 And BillMode = 4");
    s.countSql = QStringLiteral("select count(*)  from Inv_Mast Where  EntryMode=2 And BillMode = 4");
    s.viewTitle = QStringLiteral(" I N V O I C E   E N T R Y  ");
    s.pieces = Pieces_Kind::Round_Logs;
    s.quantities = Header_Quantities::Pieces_Cft;
    // An index into billTypes, not the stored number: 1 proposes "IGST", which is stored as 2.
    s.billTypeDefault = 1;
    s.itemNameDefault = QStringLiteral("NEEM WOOD");
    s.payTerms = true;
    s.taxCaption = QStringLiteral("GST Code");
    // The index belongs to the window's box, not to a column: 35 holds LrNo here but C_Add2 in the
    // sawn-size window, and 30 holds AgainstForm here but Consignee there. Code that goes by index
    // must therefore read this list for the column.
    s.transport = {{43, QStringLiteral("TransportName"), QStringLiteral("Transport Name")},
                   {42, QStringLiteral("TransportOwner"), QStringLiteral("Transport Owner")},
                   {41, QStringLiteral("TransportAdd"), QStringLiteral("Transport Address")},
                   {35, QStringLiteral("LrNo"), QStringLiteral("Lr No")},
                   {38, QStringLiteral("DriverName"), QStringLiteral("Driver Name")},
                   {36, QStringLiteral("LicenseState"), QStringLiteral("Licence Iss. State")},
                   {39, QStringLiteral("LicenseNo"), QStringLiteral("Licence No")},
                   {40, QStringLiteral("DriverAddress"), QStringLiteral("Driver Address")},
                   {30, QStringLiteral("AgainstForm"), QStringLiteral("Against Form")}};
    s.accountBringsTaxClass = true;
    s.quickLedgerForAccount = true;
    s.longestBillNo = 10;
    // A text here also turns on the check when the box is left; without one, only Enter checks the
    // number.
    s.billNoEmptyOnLeave = QStringLiteral("Please fill Invoice No");
    s.pieceLookupFilter = QStringLiteral(" Where ItemMaster.GrpAuto = 5");
    s.prints = Invoice_Prints();
    // Appending has to follow the assignment above, which replaces the whole list. These entries
    // name no kind and so stay Side_Document.
    s.prints << Print_Choice{QStringLiteral("btnDC"), QStringLiteral("Delivery Challan"), QStringLiteral("DeliveryChallan1")}
             << Print_Choice{QStringLiteral("btndeliverychallan"), QStringLiteral("DC SIZE"), QStringLiteral("Sizewise_DC1")}
             << Print_Choice{QStringLiteral("btnForestPass"), QStringLiteral("Forest Pass"), QStringLiteral("ForestPass")}
             << Print_Choice{QStringLiteral("btnFreightNote"), QStringLiteral("Freight Note"), QStringLiteral("FreightNote")}
             << Print_Choice{QStringLiteral("btnform402"), QStringLiteral("Form 402"), QStringLiteral("Form402")};
    return s;
}

Invoice_Settings Make_Sawn_Size()
{
    Invoice_Settings s;
    s.windowName = QStringLiteral("frmInvoiceGST13");
    s.title = QStringLiteral("INVOICE ENTRY  [Size Entry]");
    s.messageTitle = QStringLiteral("Brantwell");
    s.entryMode = 2;
    s.billMode = 2;
    s.kindFilter = QStringLiteral(" Where  EntryMode=2 And BillMode = 2");
    s.newestSql = QStringLiteral("select max(Autotrno) from Inv_Mast Where  EntryMode=2 And BillMode = 2");
    s.newestAfterDeleteSql = QStringLiteral("Select Max(Autotrno) from Inv_Mast Where  EntryMode=2 And BillMode = 2");
    s.countSql = QStringLiteral("select count(*)  from Inv_Mast Where  EntryMode=2 And BillMode = 2");
    s.viewTitle = QStringLiteral(" I N V O I C E   E N T R Y  ");
    s.pieces = Pieces_Kind::Sawn_Sizes;
    s.quantities = Header_Quantities::Lines_Per_Rate;
    // Set here only; the round-wood record keeps the default None, so its invoices leave item
    // stock alone.
    s.stock = Stock_Posting::Posted_And_Reversed;
    s.billTypeDefault = 0;
    s.itemNameDefault = QStringLiteral("DESI NEEM");
    s.itemNameFollowsShown = true;
    s.payTerms = false;
    s.taxCaption = QStringLiteral("GST Tax");
    s.transport = {{30, QStringLiteral("Consignee"), QStringLiteral("Consignee")},
                   {11, QStringLiteral("C_Add1"), QString()},
                   {35, QStringLiteral("C_Add2"), QString()},
                   {31, QStringLiteral("C_Add3"), QString()},
                   {10, QStringLiteral("ToStation"), QStringLiteral("Place Of Supply")},
                   {36, QStringLiteral("LrNo"), QStringLiteral("Lr No")},
                   {38, QStringLiteral("DriverName"), QStringLiteral("Driver Name")},
                   {43, QStringLiteral("TransportName"), QStringLiteral("Transport Name")}};
    // Goes with the ToStation box in the list above, which the round-wood window does not have.
    s.partyFillsPlaceOfSupply = true;
    s.quickLedgerForAccount = false;
    s.longestBillNo = 9;
    s.billNoEmptyOnLeave = QStringLiteral("Please fill PO No");
    s.prints = Invoice_Prints();
    // The first two buttons share one report key and differ by call code. Three pieces of one size
    // print as one summed line with 53 and as three lines with 52.
    s.prints << Print_Choice{QStringLiteral("btndeliverychallan"), QStringLiteral("Delivery Challan 1"), QStringLiteral("Sizewise_DC"), 53}
             << Print_Choice{QStringLiteral("btnDC1"), QStringLiteral("Delivery Challan 2"), QStringLiteral("Sizewise_DC"), 52}
             << Print_Choice{QStringLiteral("btnform402"), QStringLiteral("Form 402"), QStringLiteral("Form402")}
             << Print_Choice{QStringLiteral("btnForestPass"), QStringLiteral("Forest Pass"), QStringLiteral("ForestPass")}
             << Print_Choice{QStringLiteral("btnFreightNote"), QStringLiteral("Freight Note"), QStringLiteral("FreightNote")};
    return s;
}

} // namespace

const Invoice_Settings &Round_Wood_Gst_Settings()
{
    // A function-local static is built once, on first use, even when threads call together, and
    // lasts until the program ends. Callers can keep the reference, and start-up order does not
    // matter.
    static const Invoice_Settings s = Make_Round_Wood();
    return s;
}

const Invoice_Settings &Sawn_Size_Gst_Settings()
{
    static const Invoice_Settings s = Make_Sawn_Size();
    return s;
}

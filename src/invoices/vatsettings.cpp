#include "invoices/vatsettings.h"

#include "invoices/vatprints.h"
#include "platform/msgbox.h"

namespace {

// What every VAT-era window shares; its tax invoice prints as invoiceKey.
Invoice_Settings Vat_Era_Settings(const QString &invoiceKey)
{
    Invoice_Settings s;
    s.entryMode = 0;
    s.tax = Tax_Kind::Vat;
    s.viewTitle = QStringLiteral(" I N V O I C E   E N T R Y  ");
    s.billTypes = {QStringLiteral("Retail"), QStringLiteral("Taxable")};
    s.billTypeCaption = QStringLiteral("Bill Type");
    s.billTypeDefault = 1; // "Taxable"
    // Enter leads through the charges before tax, the VAT row, then the
    // charges after tax.
    s.taxBetweenCharges = true;
    s.taxCaption = QStringLiteral("VAT Tax");
    // The parts as the rate-class master names them.
    s.taxPartCaptions = {QStringLiteral("Stax"), QStringLiteral("Surcharge"), QStringLiteral("Higher ES")};
    s.accountBringsTaxClass = true;
    s.quickLedgerForAccount = true;
    s.partyFillsPlaceOfSupply = false;
    s.longestBillNo = 10;
    s.billNoEmptyOnLeave = QStringLiteral("Please fill Invoice No");
    s.businessMode = false;
    s.rateClassSql = QStringLiteral("Select Autotrno,Code,Name,Tot_Per as `Total Vat%` From FormMast");
    s.rateClassPercent = QStringLiteral("Total Vat%");
    s.prints = {{QStringLiteral("withletter"), QStringLiteral("With Letterpad"), invoiceKey, 0, Print_Choice::Letterpad_Invoice,
                 Prepare_Vat_Print},
                {QStringLiteral("withoutletter"), QStringLiteral("Without Latterpad"), invoiceKey, 0, Print_Choice::Plain_Invoice,
                 Prepare_Vat_Print}};
    return s;
}

// The transport frame of round wood and of the one-grid windows.
QVector<Transport_Box> Round_Wood_Transport()
{
    return {{43, QStringLiteral("TransportName"), QStringLiteral("Transport Name")},
            {42, QStringLiteral("TransportOwner"), QStringLiteral("Transport Owner")},
            {41, QStringLiteral("TransportAdd"), QStringLiteral("Transport Address")},
            {38, QStringLiteral("DriverName"), QStringLiteral("Driver Name")},
            {40, QStringLiteral("DriverAddress"), QStringLiteral("Driver Address")},
            {39, QStringLiteral("LicenseNo"), QStringLiteral("Licence No")},
            {36, QStringLiteral("LicenseState"), QStringLiteral("Licence Iss. State")},
            {35, QStringLiteral("LrNo"), QStringLiteral("Lr No")},
            {30, QStringLiteral("AgainstForm"), QStringLiteral("Against Form")}};
}

// ---- the two-grid sale windows ---------------------------------------------

// What the sawn-size and round-wood windows add: lines priced by cubic feet
// and rebuilt from pieces that OK must confirm before Save, and the header
// in the order Enter leads through it.
Invoice_Settings Vat_Two_Grid_Settings()
{
    using H = Header_Field;
    Invoice_Settings s = Vat_Era_Settings(QStringLiteral("InvoicePrint_Size"));
    s.pricing = Line_Pricing::Rate_Per_Cft;
    s.headerOrder = {H::Bill_No,  H::Bill_Date, H::Bill_Type,   H::Account,       H::Party,     H::Order_No,  H::Order_Date,
                     H::Tran_Type, H::Delivery_No, H::Delivery_Date, H::Pay_Terms, H::Vehicle_No, H::Freight, H::Item_Name};
    s.piecesConfirmedBeforeSave = true;
    return s;
}

Invoice_Settings Make_Sawn_Size()
{
    Invoice_Settings s = Vat_Two_Grid_Settings();
    s.windowName = QStringLiteral("frmSale");
    s.title = QStringLiteral("INVOICE ENTRY  [Size Entry]");
    s.messageTitle = QStringLiteral("Brantwell");
    s.billMode = 2;
    s.kindFilter = QStringLiteral(" Where  EntryMode=0 And BillMode = 2");
    s.newestSql = QStringLiteral("select max(Autotrno) from Inv_Mast Where  EntryMode=0 And BillMode = 2");
    s.newestAfterDeleteSql = QStringLiteral("Select Max(Autotrno) from Inv_Mast Where  EntryMode=0 And BillMode = 2");
    s.countSql = QStringLiteral("select count(*)  from Inv_Mast Where  EntryMode=0 And BillMode = 2");
    s.pieces = Pieces_Kind::Sawn_Sizes;
    s.quantities = Header_Quantities::Lines_Per_Rate;
    // Saving takes the lines off the items as edit and delete put them back,
    // so an edit that changes nothing leaves the stock where it was.
    s.stock = Stock_Posting::Posted_And_Reversed;
    s.itemNameDefault = QStringLiteral("DESI NEEM");
    s.itemNameFollowsShown = true;
    s.payTerms = false;
    s.transport = {{43, QStringLiteral("TransportName"), QStringLiteral("Transport Name")},
                   {38, QStringLiteral("DriverName"), QStringLiteral("Driver Name")},
                   {36, QStringLiteral("LrNo"), QStringLiteral("Lr No")},
                   {30, QStringLiteral("Consignee"), QStringLiteral("Consignee")},
                   {11, QStringLiteral("C_Add1"), QString()},
                   {35, QStringLiteral("C_Add2"), QString()},
                   {31, QStringLiteral("C_Add3"), QString()},
                   {10, QStringLiteral("ToStation"), QStringLiteral("Place Of Supply")}};
    s.prints << Print_Choice{QStringLiteral("btnDC1"), QStringLiteral("Delivery Challan 2"), QStringLiteral("Sizewise_DC"), 52}
             << Print_Choice{QStringLiteral("btndeliverychallan"), QStringLiteral("Delivery Challan 1"), QStringLiteral("Sizewise_DC"), 53}
             << Print_Choice{QStringLiteral("btnform402"), QStringLiteral("Form 402"), QStringLiteral("Form402")}
             << Print_Choice{QStringLiteral("btnForestPass"), QStringLiteral("Forest Pass"), QStringLiteral("ForestPass")}
             << Print_Choice{QStringLiteral("btnFreightNote"), QStringLiteral("Freight Note"), QStringLiteral("FreightNote")};
    return s;
}

Invoice_Settings Make_Round_Wood()
{
    Invoice_Settings s = Vat_Two_Grid_Settings();
    s.windowName = QStringLiteral("frmSale_R");
    s.title = QStringLiteral("Roundwood Invoice Entry");
    s.messageTitle = QStringLiteral("Velmora");
    s.billMode = 3;
    // Its rows are told apart by BillMode alone, and it never writes EntryMode:
    // a new invoice takes the column's 0, an edited one keeps its own.
    s.entryModeBound = false;
    s.kindFilter = QStringLiteral(" Where BillMode = 3");
    s.newestSql = QStringLiteral("select max(Autotrno) from Inv_Mast Where BillMode =3 ");
    s.newestAfterDeleteSql = QStringLiteral("Select Max(Autotrno) from Inv_Mast Where BillMode = 3");
    s.countSql = QStringLiteral("select count(*)  from Inv_Mast Where BillMode = 3");
    s.pieces = Pieces_Kind::Round_Logs;
    s.quantities = Header_Quantities::Pieces_Cft;
    s.totalCftAsStored = true;
    s.stock = Stock_Posting::None;
    s.itemNameDefault = QStringLiteral("NEEM WOOD");
    s.payTerms = true;
    s.transport = Round_Wood_Transport();
    s.pieceLookupFilter = QStringLiteral(" Where ItemMaster.GrpAuto = 5");
    s.pieceNoRangeMessage = QStringLiteral("Given Dia Meter is not valid... So enter valid length....");
    s.pieceCopyKeepsRange = true;
    s.prints << Print_Choice{QStringLiteral("btnDC"), QStringLiteral("Delivery Challan"), QStringLiteral("DeliveryChallan1")}
             << Print_Choice{QStringLiteral("btndeliverychallan"), QStringLiteral("DC SIZE"), QStringLiteral("Sizewise_DC1")}
             << Print_Choice{QStringLiteral("btnform402"), QStringLiteral("Form 402"), QStringLiteral("Form402")}
             << Print_Choice{QStringLiteral("btnForestPass"), QStringLiteral("Forest Pass"), QStringLiteral("ForestPass")}
             << Print_Choice{QStringLiteral("btnFreightNote"), QStringLiteral("Freight Note"), QStringLiteral("FreightNote")};
    return s;
}

// ---- the one-grid windows ---------------------------------------------------

Line_Layout Make_Lines(bool cmt)
{
    // The keyed lines of the GST windows, but for the HSN, which the VAT-era
    // item lookup does not carry.
    Line_Layout l = Line_Layout_For(cmt ? Line_Kind::Cmt : Line_Kind::General);
    l.columns[2].field = QStringLiteral("ItemAuto»ItemMaster»ItemCode»ItemDesc");
    // The CMT lines' measure is checked under the quantity's name too.
    l.emptyQuantityMessage = QStringLiteral("Qty Cannot Be Empty...Please Enter");
    l.lookupColumns = QStringLiteral("2,3,6");
    return l;
}

Invoice_Settings Make_Vat_Invoice(bool cmt)
{
    using H = Header_Field;
    Invoice_Settings s = Vat_Era_Settings(cmt ? QStringLiteral("InvoicePrintCMT") : QStringLiteral("InvoicePrint"));
    // The kind filter, as each window writes it.
    const QString kind = cmt ? QStringLiteral(" Where  EntryMode=0 And BillMode = 3") : QStringLiteral(" Where EntryMode=0 And BillMode = 1");
    s.windowName = cmt ? QStringLiteral("frmInvoiceCMT") : QStringLiteral("frmInvoice");
    s.title = cmt ? QStringLiteral("Invoice Entry (Direct CMT)") : QStringLiteral("INVOICE ENTRY");
    s.messageTitle = QStringLiteral("Velmora");
    s.billMode = cmt ? 3 : 1;
    s.kindFilter = kind;
    s.newestSql = QStringLiteral("select max(Autotrno) from Inv_Mast") + kind;
    s.newestAfterDeleteSql = QStringLiteral("Select Max(Autotrno) from Inv_Mast ") + kind;
    s.countSql = QStringLiteral("select count(*)  from Inv_Mast") + kind;
    if (cmt)
        s.viewTitle = QStringLiteral(" Invoice Entry With CMT");
    s.pieces = Pieces_Kind::None;
    s.lines = cmt ? Line_Kind::Cmt : Line_Kind::General;
    s.measureByItem = cmt;
    s.lineLayout = cmt ? &Vat_Cmt_Lines() : &Vat_Goods_Lines();
    s.pricing = Line_Pricing::Rate_Per_Quantity;
    s.quantities = Header_Quantities::Lines_Quantity;
    s.stock = Stock_Posting::None;
    s.orderLink = !cmt;
    // The transaction type follows the party; the sales job order (general
    // goods only) the buyer's order it was placed with.
    s.headerOrder = {H::Bill_No,    H::Bill_Date,  H::Bill_Type,   H::Account,     H::Party,       H::Tran_Type,  H::Order_No, H::Order_Date,
                     H::Order_Link, H::Delivery_No, H::Delivery_Date, H::Pay_Terms, H::Vehicle_No, H::Freight,    H::Item_Name};
    s.creditTranType = 0;
    s.itemNameDefault = QStringLiteral("NEEM WOOD");
    s.itemNameFollowsShown = true;
    s.payTerms = true;
    s.freightCaption = cmt ? QStringLiteral("Freight") : QStringLiteral("Freight Amt");
    s.transport = Round_Wood_Transport();
    // The CMT window checks its bill number on Enter only.
    if (cmt)
        s.billNoEmptyOnLeave.clear();
    s.billTypeRequired = QStringLiteral("Please Select Bill Type");
    s.billTypeRequiredIcon = cmt ? vbInformation : vbOKOnly;
    s.taxClassRequired = true;
    s.lineChecks = Line_Checks::Quantity_Measure_Rate;
    s.cancelEditKeepsStored = true;
    s.emptyPartyClearsId = true;
    s.accountSearchCol = 2;
    s.partySearchCol = 2;
    // Name, city, kind, group and TIN, as the frame is filled in; a group
    // chosen after the TIN keeps it.
    s.ledgerBoxOrder = {0, 1, 4, 2, 3, 5};
    s.ledgerGroupPickClearsTaxNo = false;
    // The delivery challan of the one-grid invoices and the invoice family's
    // transport papers, preset as the one-grid invoices preset them.
    const auto side = Print_Choice::Side_Document;
    s.prints << Print_Choice{QStringLiteral("btndeliverychallan"), QStringLiteral("Delivery Challan"), QStringLiteral("DeliveryChallan"), 0,
                             side, Prepare_Vat_Print}
             << Print_Choice{QStringLiteral("btnform402"), QStringLiteral("Form 402"), QStringLiteral("Form402"), 0, side, Prepare_Vat_Print}
             << Print_Choice{QStringLiteral("btnForestPass"), QStringLiteral("Forest Pass"), QStringLiteral("ForestPass"), 0, side,
                             Prepare_Vat_Print}
             << Print_Choice{QStringLiteral("btnFreightNote"), QStringLiteral("Freight Note"), QStringLiteral("FreightNote"), 0, side,
                             Prepare_Vat_Print};
    return s;
}

} // namespace

const Invoice_Settings &Sawn_Size_Vat_Settings()
{
    static const Invoice_Settings s = Make_Sawn_Size();
    return s;
}

const Invoice_Settings &Round_Wood_Vat_Settings()
{
    static const Invoice_Settings s = Make_Round_Wood();
    return s;
}

const Line_Layout &Vat_Goods_Lines()
{
    static const Line_Layout l = Make_Lines(false);
    return l;
}

const Line_Layout &Vat_Cmt_Lines()
{
    static const Line_Layout l = Make_Lines(true);
    return l;
}

const Invoice_Settings &Vat_Goods_Settings()
{
    static const Invoice_Settings s = Make_Vat_Invoice(false);
    return s;
}

const Invoice_Settings &Vat_Cmt_Settings()
{
    static const Invoice_Settings s = Make_Vat_Invoice(true);
    return s;
}

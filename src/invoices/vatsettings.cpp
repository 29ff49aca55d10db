#include "invoices/vatsettings.h"

#include "invoices/vatprints.h"
#include "platform/msgbox.h"

namespace {

Line_Layout Make_Lines(bool cmt)
{
    Line_Layout l;
    l.kind = cmt ? Line_Kind::Cmt : Line_Kind::General;
    l.selectList = cmt ? QStringLiteral("Autotrno, MainAuto,ItemAuto , ItemAuto, Desc1, Qty, CFT, Rate, RatePer, Amount")
                       : QStringLiteral("Autotrno, MainAuto,ItemAuto , ItemAuto, Desc1, Qty, UnitAuto, Rate, RatePer, Amount");
    l.columns = {{QString(), QStringLiteral("Autotrno"), 0, QString(), false},
                 {QString(), QStringLiteral("MainAuto"), 0, QString(), false},
                 {QStringLiteral("Item Code *"), QStringLiteral("ItemAuto»ItemMaster»ItemCode»ItemDesc"), 1500, QString(), true, false, true},
                 {QStringLiteral("Item Desc"), QStringLiteral("ItemAuto»ItemMaster»ItemDesc»ItemCode"), 3000},
                 {QStringLiteral("Item Desc1"), QStringLiteral("Desc1"), 1600},
                 cmt ? Line_Column_Def{QStringLiteral("Qty"), QStringLiteral("Qty"), 1200, QStringLiteral("0"), true, true}
                     : Line_Column_Def{QStringLiteral("Qty"), QStringLiteral("Qty"), 1300, QStringLiteral("0.0000"), true, true},
                 cmt ? Line_Column_Def{QStringLiteral("CMT"), QStringLiteral("CFT"), 1400, QStringLiteral("0.0000"), true, true}
                     : Line_Column_Def{QStringLiteral("Unit"), QStringLiteral("UnitAuto»unitmast»code»name"), 900, QString(), true, false, true},
                 {QStringLiteral("Rate"), QStringLiteral("Rate"), 1100, QStringLiteral("0.00"), true, true},
                 {QStringLiteral("Rate\nPer Qty"), QStringLiteral("RatePer"), 1100, QStringLiteral("0.00"), false, true},
                 {QStringLiteral("Amount"), QStringLiteral("Amount"), 1200, QStringLiteral("0.00"), true, true}};
    l.quantity = 5;
    l.unit = cmt ? -1 : 6;
    l.cft = cmt ? 6 : -1;
    l.rate = 7;
    l.ratePer = 8;
    l.amount = 9;
    l.pricing = Line_Pricing::Rate_Per_Quantity;
    l.priced = cmt ? l.cft : l.quantity;
    // The CMT lines' measure is checked under the quantity's name too.
    l.emptyQuantityMessage = QStringLiteral("Qty Cannot Be Empty...Please Enter");
    l.keyed = true;
    l.lookupColumns = QStringLiteral("2,3,6");
    l.itemFollowUp = cmt ? Item_Follow_Up::None : Item_Follow_Up::Unit_Basis_And_Sale_Rate;
    if (cmt)
        l.missingMeasureMessage = QStringLiteral("Please Insert CMT. . .");
    return l;
}

Invoice_Settings Make_Vat_Invoice(bool cmt)
{
    // The kind filter, as each window writes it.
    const QString kind = cmt ? QStringLiteral(" Where  EntryMode=0 And BillMode = 3") : QStringLiteral(" Where EntryMode=0 And BillMode = 1");
    Invoice_Settings s;
    s.windowName = cmt ? QStringLiteral("frmInvoiceCMT") : QStringLiteral("frmInvoice");
    s.title = cmt ? QStringLiteral("Invoice Entry (Direct CMT)") : QStringLiteral("INVOICE ENTRY");
    s.messageTitle = QStringLiteral("Velmora");
    s.entryMode = 0;
    s.billMode = cmt ? 3 : 1;
    s.kindFilter = kind;
    s.newestSql = QStringLiteral("select max(Autotrno) from Inv_Mast") + kind;
    s.newestAfterDeleteSql = QStringLiteral("Select Max(Autotrno) from Inv_Mast ") + kind;
    s.countSql = QStringLiteral("select count(*)  from Inv_Mast") + kind;
    s.viewTitle = cmt ? QStringLiteral(" Invoice Entry With CMT") : QStringLiteral(" I N V O I C E   E N T R Y  ");
    s.pieces = Pieces_Kind::None;
    s.lines = cmt ? Line_Kind::Cmt : Line_Kind::General;
    s.lineLayout = cmt ? &Vat_Cmt_Lines() : &Vat_Goods_Lines();
    s.tax = Tax_Kind::Vat;
    s.pricing = Line_Pricing::Rate_Per_Quantity;
    s.quantities = Header_Quantities::Lines_Quantity;
    s.stock = Stock_Posting::None;
    s.orderLink = !cmt;
    s.billTypeCaption = QStringLiteral("Bill Type");
    s.billTypes = {QStringLiteral("Retail"), QStringLiteral("Taxable")};
    s.billTypeDefault = 1;
    s.creditTranType = 0;
    s.businessMode = false;
    s.itemNameDefault = QStringLiteral("NEEM WOOD");
    s.itemNameFollowsShown = true;
    s.payTerms = true;
    s.freightCaption = cmt ? QStringLiteral("Freight") : QStringLiteral("Freight Amt");
    s.taxCaption = QStringLiteral("VAT Tax");
    s.taxPartCaptions = {QStringLiteral("Stax"), QStringLiteral("Surcharge"), QStringLiteral("Higher ES")};
    s.transport = {{43, QStringLiteral("TransportName"), QStringLiteral("Transport Name")},
                   {42, QStringLiteral("TransportOwner"), QStringLiteral("Transport Owner")},
                   {41, QStringLiteral("TransportAdd"), QStringLiteral("Transport Address")},
                   {38, QStringLiteral("DriverName"), QStringLiteral("Driver Name")},
                   {40, QStringLiteral("DriverAddress"), QStringLiteral("Driver Address")},
                   {39, QStringLiteral("LicenseNo"), QStringLiteral("Licence No")},
                   {36, QStringLiteral("LicenseState"), QStringLiteral("Licence Iss. State")},
                   {35, QStringLiteral("LrNo"), QStringLiteral("Lr No")},
                   {30, QStringLiteral("AgainstForm"), QStringLiteral("Against Form")}};
    s.accountBringsTaxClass = true;
    s.quickLedgerForAccount = true;
    s.billNoLimit = 10;
    // The CMT window checks its bill number on Enter only.
    s.billNoEmptyOnLeave = cmt ? QString() : QStringLiteral("Please fill Invoice No");
    s.billTypeRequired = QStringLiteral("Please Select Bill Type");
    s.billTypeRequiredIcon = cmt ? vbInformation : vbOKOnly;
    s.taxClassRequired = true;
    s.lineChecks = Line_Checks::Quantity_Measure_Rate;
    s.cancelEditKeepsStored = true;
    s.emptyPartyClearsId = true;
    s.accountSearchCol = 2;
    s.partySearchCol = 2;
    s.taxLookupSql = QStringLiteral("Select Autotrno,Code,Name,Tot_Per as `Total Vat%` From FormMast");
    s.taxLookupPercent = QStringLiteral("Total Vat%");
    // Name, city, kind, group and TIN, as the frame is filled in; a group
    // chosen after the TIN keeps it.
    s.ledgerBoxOrder = {0, 1, 4, 2, 3, 5};
    s.ledgerGroupPickClearsTaxNo = false;
    const QString invoiceKey = cmt ? QStringLiteral("InvoicePrintCMT") : QStringLiteral("InvoicePrint");
    const auto side = Print_Choice::Side_Document;
    s.prints = {{QStringLiteral("withletter"), QStringLiteral("With Letterpad"), invoiceKey, 0, Print_Choice::Letterpad_Invoice,
                 Prepare_Vat_Invoice_Print},
                {QStringLiteral("withoutletter"), QStringLiteral("Without Latterpad"), invoiceKey, 0, Print_Choice::Plain_Invoice,
                 Prepare_Vat_Invoice_Print},
                {QStringLiteral("btndeliverychallan"), QStringLiteral("Delivery Challan"), QStringLiteral("DeliveryChallan"), 0, side,
                 Prepare_Vat_Invoice_Print},
                {QStringLiteral("btnform402"), QStringLiteral("Form 402"), QStringLiteral("Form402"), 0, side, Prepare_Vat_Invoice_Print},
                {QStringLiteral("btnForestPass"), QStringLiteral("Forest Pass"), QStringLiteral("ForestPass"), 0, side,
                 Prepare_Vat_Invoice_Print},
                {QStringLiteral("btnFreightNote"), QStringLiteral("Freight Note"), QStringLiteral("FreightNote"), 0, side,
                 Prepare_Vat_Invoice_Print}};
    return s;
}

} // namespace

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

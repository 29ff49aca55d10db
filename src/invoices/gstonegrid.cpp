/*
 * Builds the settings that turn the one shared invoice form into three GST sales windows. Each
 * maker starts from Common, then sets or overrides what its window does differently, and takes its
 * consignee boxes and its prints from the two helpers at the top. EntryMode and BillMode together
 * tell the windows' invoices apart: 2 and 1 for goods, 2 and 3 for CMT, 1 and 1 for the first
 * design. The functions at the end build each window's settings on the first call and hand out
 * that same constant object afterwards.
 */
#include "invoices/gstonegrid.h"

#include "invoices/gstprints.h"
#include "platform/msgbox.h"

namespace {

// The parameters are the three numbers that differ between the windows; the other five are the
// same in each. The same number can stand for different fields: the goods and CMT windows pass 10,
// 35, 36, so 10 goes with ToStation and 35 with C_Add2, while the first design passes 5, 10, 35,
// so 10 goes with C_Add2 and 35 with LrNo. Check the order of the arguments when changing a call.
QVector<Transport_Box> Consignee_And_Transport(int placeOfSupply, int secondAddress, int lrNo)
{
    return {{30, QStringLiteral("Consignee"), QStringLiteral("Consignee")},
            {11, QStringLiteral("C_Add1"), QString()},
            {secondAddress, QStringLiteral("C_Add2"), QString()},
            {31, QStringLiteral("C_Add3"), QString()},
            {placeOfSupply, QStringLiteral("ToStation"), QStringLiteral("Place Of Supply")},
            {43, QStringLiteral("TransportName"), QStringLiteral("Transport Name")},
            {38, QStringLiteral("DriverName"), QStringLiteral("Driver Name")},
            {lrNo, QStringLiteral("LrNo"), QStringLiteral("Lr No")}};
}

// The four side documents have fixed report keys, and only the two invoice entries use invoiceKey.
// Those two print under the same key and are told apart by Plain_Invoice or Letterpad_Invoice
// alone. All six go through Prepare_Gst_Print, so a change there reaches every print of the three
// windows.
QVector<Print_Choice> Gst_Prints(const QString &invoiceKey)
{
    return {{QStringLiteral("btnFreightNote"), QStringLiteral("Freight Note"), QStringLiteral("FreightNote"), 0,
             Print_Choice::Side_Document, Prepare_Gst_Print},
            {QStringLiteral("btnForestPass"), QStringLiteral("Forest Pass"), QStringLiteral("ForestPass"), 0,
             Print_Choice::Side_Document, Prepare_Gst_Print},
            {QStringLiteral("btnform402"), QStringLiteral("Form 402"), QStringLiteral("Form402"), 0, Print_Choice::Side_Document,
             Prepare_Gst_Print},
            {QStringLiteral("btndeliverychallan"), QStringLiteral("Delivery Challan"), QStringLiteral("DeliveryChallan"), 0,
             Print_Choice::Side_Document, Prepare_Gst_Print},
            {QStringLiteral("withoutletter"), QStringLiteral("Without Latterpad"), invoiceKey, 0, Print_Choice::Plain_Invoice,
             Prepare_Gst_Print},
            {QStringLiteral("withletter"), QStringLiteral("With Letterpad"), invoiceKey, 0, Print_Choice::Letterpad_Invoice,
             Prepare_Gst_Print}};
}

// What the three windows share: keyed lines priced per quantity, Save's
// checks, an edit cancelled back to the stored invoice.
// The header of the goods and CMT windows in the order Enter leads through
// it; the lines grid follows the item name.
QVector<Header_Field> One_Grid_Header_Order()
{
    using H = Header_Field;
    // Only the goods and CMT makers use this order; the first design leaves headerOrder as
    // Invoice_Settings has it.
    return {H::Bill_No,       H::Bill_Date, H::Bill_Type,  H::Account,    H::Party,   H::Tran_Type,
            H::Order_No,      H::Order_Date, H::Order_Link, H::Delivery_No, H::Delivery_Date, H::Pay_Terms,
            H::Vehicle_No,    H::Freight,   H::Tran_Mode,  H::Item_Name};
}

// Gives the values the three makers start from. A maker must call it first and assign afterwards,
// since some of these values are replaced: the CMT window its viewTitle, the first design its
// ledgerTaxColumn. A value changed here reaches each window that does not override it.
Invoice_Settings Common(const QString &windowName, int entryMode, int billMode)
{
    Invoice_Settings s;
    s.windowName = windowName;
    s.messageTitle = QStringLiteral("Velmora");
    s.entryMode = entryMode;
    s.billMode = billMode;
    s.viewTitle = QStringLiteral(" I N V O I C E   E N T R Y  ");
    s.pieces = Pieces_Kind::None;
    s.pricing = Line_Pricing::Rate_Per_Quantity;
    s.quantities = Header_Quantities::Lines_Quantity;
    s.stock = Stock_Posting::None;
    s.itemNameDefault = QStringLiteral("NEEM WOOD");
    s.itemNameFollowsShown = true;
    s.payTerms = true;
    s.longestBillNo = 10;
    s.creditTranType = 0;
    s.billTypeRequired = QStringLiteral("Please Select Bill Type");
    s.lineChecks = Line_Checks::Quantity_Measure_Rate;
    s.cancelEditKeepsStored = true;
    s.ledgerTaxColumn = QStringLiteral("GSTNo");
    s.ledgerGroupPickClearsTaxNo = false;
    s.accountSearchCol = 2;
    s.partySearchCol = 2;
    return s;
}

Invoice_Settings Make_Goods()
{
    Invoice_Settings s = Common(QStringLiteral("frmInvoiceGST11"), 2, 1);
    s.headerOrder = One_Grid_Header_Order();
    s.title = QStringLiteral("INVOICE ENTRY");
    // The 2 and 1 repeat the entryMode and billMode passed to Common above, and appear again in
    // the three queries below. Change them together, or the window's filter, newest invoice and
    // count would speak of different invoices.
    s.kindFilter = QStringLiteral(" Where EntryMode = 2 And BillMode = 1");
    // With no matching invoice, max() still gives one row, holding NULL, so an empty set shows in
    // the value and not in the number of rows.
    s.newestSql = QStringLiteral("select max(Autotrno) from Inv_Mast Where EntryMode = 2 And BillMode = 1");
    s.newestAfterDeleteSql = QStringLiteral("Select Max(Autotrno) from Inv_Mast  Where EntryMode = 2 And BillMode = 1");
    s.countSql = QStringLiteral("select count(*)  from Inv_Mast Where EntryMode = 2 And BillMode = 1");
    s.lines = Line_Kind::General;
    s.tax = Tax_Kind::Gst;
    s.orderLink = true;
    s.billTypeDefault = 0;
    s.taxCaption = QStringLiteral("GST Code");
    s.transport = Consignee_And_Transport(10, 35, 36);
    s.partyFillsPlaceOfSupply = true;
    s.quickLedgerForAccount = false;
    s.billNoEmptyOnLeave = QStringLiteral("Please fill Invoice No");
    s.billTypeRequiredIcon = vbOKOnly;
    s.taxClassRequired = true;
    s.ledgerTaxCaption = QStringLiteral("GST No");
    // The alias needs its backticks because of the percent sign, and rateClassPercent below
    // repeats it letter for letter; rename both together.
    s.rateClassSql = QStringLiteral("Select Autotrno,Code,Name,TPer3 as `GST%` From FormMast Where ExciseFlg=0");
    s.rateClassHeading = QStringLiteral("    GST Rate Mast");
    s.rateClassPercent = QStringLiteral("GST%");
    s.prints = Gst_Prints(QStringLiteral("InvoicePrintGST"));
    return s;
}

Invoice_Settings Make_Cmt()
{
    // Shares EntryMode 2 with the goods window, so BillMode 3 alone keeps the two windows'
    // invoices apart in the filter and queries below.
    Invoice_Settings s = Common(QStringLiteral("frmInvoiceGST12"), 2, 3);
    s.headerOrder = One_Grid_Header_Order();
    s.title = QStringLiteral("Invoice Entry (Direct CMT)");
    s.kindFilter = QStringLiteral(" Where EntryMode = 2 And BillMode = 3");
    s.newestSql = QStringLiteral("select max(Autotrno) from Inv_Mast Where EntryMode = 2 And BillMode = 3");
    s.newestAfterDeleteSql = QStringLiteral("Select Max(Autotrno) from Inv_Mast  Where EntryMode = 2 And BillMode = 3");
    s.countSql = QStringLiteral("select count(*)  from Inv_Mast Where EntryMode = 2 And BillMode = 3");
    s.viewTitle = QStringLiteral(" Invoice Entry With CMT");
    s.lines = Line_Kind::Cmt;
    // Set for this window only, as its lines are of the Cmt kind; the other two makers leave it
    // alone.
    s.measureByItem = true;
    s.tax = Tax_Kind::Gst;
    s.billTypeDefault = 0;
    s.taxCaption = QStringLiteral("GST Rate");
    s.freightCaption = QStringLiteral("Freight");
    s.transport = Consignee_And_Transport(10, 35, 36);
    s.partyFillsPlaceOfSupply = true;
    s.quickLedgerForAccount = true;
    s.billNoEmptyOnLeave.clear(); // the bill number is checked on Enter only
    s.billTypeRequiredIcon = vbInformation;
    s.taxClassRequired = true;
    s.ledgerTaxCaption = QStringLiteral("Tin NO");
    // Here the percentage column is named with a space, `Total GST`, and rateClassPercent has to
    // match that name and not the goods window's.
    s.rateClassSql = QStringLiteral("Select Autotrno,Code,Name,TPEr3 as `Total GST` From FormMast Where ExciseFlg=0");
    s.rateClassHeading = QStringLiteral("    F O R M   M A S T E R   H E L P     ");
    s.rateClassPercent = QStringLiteral("Total GST");
    s.prints = Gst_Prints(QStringLiteral("InvoicePrintGST12"));
    return s;
}

Invoice_Settings Make_First_Design()
{
    // Shares BillMode 1 with the goods window, so EntryMode 1 is what separates the two. Dropping
    // it from a query below would mix in the goods window's invoices.
    Invoice_Settings s = Common(QStringLiteral("frmInvoiceGST1"), 1, 1);
    s.title = QStringLiteral("INVOICE ENTRY");
    s.kindFilter = QStringLiteral(" Where  EntryMode=1 And BillMode = 1");
    s.newestSql = QStringLiteral("select max(Autotrno) from Inv_Mast Where  EntryMode=1 And BillMode = 1");
    // Copies the query just set, so this line must stay below it.
    s.newestAfterDeleteSql = s.newestSql;
    s.countSql = QStringLiteral("select count(*)  from Inv_Mast Where  EntryMode=1 And BillMode = 1");
    s.lines = Line_Kind::Gst_Per_Line;
    s.tax = Tax_Kind::Gst_Per_Line;
    s.orderLink = true;
    s.billTypeDefault = 1; // "IGST"
    s.businessMode = false;
    s.transport = Consignee_And_Transport(5, 10, 35);
    s.partyFillsPlaceOfSupply = false;
    s.quickLedgerForAccount = true;
    s.billNoEmptyOnLeave = QStringLiteral("Please fill PO No");
    s.billTypeRequiredIcon = vbOKOnly;
    s.taxClassRequired = false;
    // Replaces the GSTNo column that Common has set, so it has to come after that call.
    s.ledgerTaxColumn = QStringLiteral("Vat_NO");
    s.ledgerTaxCaption = QStringLiteral("TIN");
    // Both invoice layouts print the GST invoice: the first design's lines
    // carry their own classes, which only that document shows.
    s.prints = Gst_Prints(QStringLiteral("InvoicePrintGST"));
    return s;
}

} // namespace

const Invoice_Settings &Gst_Goods_Settings()
{
    // Built once, on the first call, and kept until the program ends, so callers may hold the
    // reference. Every window of this kind reads the same object, which is why it is const: a
    // value that varies between open windows has to be kept in the form.
    static const Invoice_Settings s = Make_Goods();
    return s;
}

const Invoice_Settings &Gst_Cmt_Settings()
{
    static const Invoice_Settings s = Make_Cmt();
    return s;
}

const Invoice_Settings &First_Gst_Design_Settings()
{
    static const Invoice_Settings s = Make_First_Design();
    return s;
}

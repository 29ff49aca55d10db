#include "invoices/frmSale.h"

#include "invoices/vatsettings.h"

namespace {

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

} // namespace

const Invoice_Settings &Sawn_Size_Vat_Settings()
{
    static const Invoice_Settings s = Make_Sawn_Size();
    return s;
}

frmSale::frmSale(QWidget *parent) : Invoice_Form(Sawn_Size_Vat_Settings(), parent) {}

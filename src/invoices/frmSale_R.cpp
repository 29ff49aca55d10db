#include "invoices/frmSale_R.h"

#include "invoices/vatsettings.h"

namespace {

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
    s.transport = {{43, QStringLiteral("TransportName"), QStringLiteral("Transport Name")},
                   {42, QStringLiteral("TransportOwner"), QStringLiteral("Transport Owner")},
                   {41, QStringLiteral("TransportAdd"), QStringLiteral("Transport Address")},
                   {38, QStringLiteral("DriverName"), QStringLiteral("Driver Name")},
                   {40, QStringLiteral("DriverAddress"), QStringLiteral("Driver Address")},
                   {39, QStringLiteral("LicenseNo"), QStringLiteral("Licence No")},
                   {36, QStringLiteral("LicenseState"), QStringLiteral("Licence Iss. State")},
                   {35, QStringLiteral("LrNo"), QStringLiteral("Lr No")},
                   {30, QStringLiteral("AgainstForm"), QStringLiteral("Against Form")}};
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

} // namespace

const Invoice_Settings &Round_Wood_Vat_Settings()
{
    static const Invoice_Settings s = Make_Round_Wood();
    return s;
}

frmSale_R::frmSale_R(QWidget *parent) : Invoice_Form(Round_Wood_Vat_Settings(), parent) {}

#include "invoices/vatsettings.h"

#include "invoices/vatprints.h"

Invoice_Settings Vat_Two_Grid_Settings()
{
    using H = Header_Field;
    Invoice_Settings s;
    s.entryMode = 0;
    s.tax = Tax_Kind::Vat;
    s.pricing = Line_Pricing::Rate_Per_Cft;
    s.viewTitle = QStringLiteral(" I N V O I C E   E N T R Y  ");
    s.headerOrder = {H::Bill_No,  H::Bill_Date, H::Bill_Type,   H::Account,       H::Party,     H::Order_No,  H::Order_Date,
                     H::Tran_Type, H::Delivery_No, H::Delivery_Date, H::Pay_Terms, H::Vehicle_No, H::Freight, H::Item_Name};
    s.billTypes = {QStringLiteral("Retail"), QStringLiteral("Taxable")};
    s.billTypeCaption = QStringLiteral("Bill Type");
    s.billTypeDefault = 1; // "Taxable"
    s.taxBetweenCharges = true;
    s.piecesConfirmedBeforeSave = true;
    s.taxCaption = QStringLiteral("VAT Tax");
    s.accountBringsTaxClass = true;
    s.quickLedgerForAccount = true;
    s.partyFillsPlaceOfSupply = false;
    s.billNoLimit = 10;
    s.billNoEmptyOnLeave = QStringLiteral("Please fill Invoice No");
    s.prints = {{QStringLiteral("withletter"), QStringLiteral("With Letterpad"), QStringLiteral("InvoicePrint_Size"), 0,
                 Print_Choice::Letterpad_Invoice, Prepare_Vat_Print},
                {QStringLiteral("withoutletter"), QStringLiteral("Without Latterpad"), QStringLiteral("InvoicePrint_Size"), 0,
                 Print_Choice::Plain_Invoice, Prepare_Vat_Print}};
    s.businessMode = false;
    s.taxLookupSql = QStringLiteral("Select Autotrno,Code,Name,Tot_Per as `Total Vat%` From FormMast");
    s.taxLookupPercent = QStringLiteral("Total Vat%");
    return s;
}

/*
 * Turns a report key into the report to show. A fixed table lists the keys under three chains, and
 * a separate map holds the blocks that do the binding; the two meet in Run_Chain, which finds the
 * key in the table first and only then calls its block. A block has to be registered before its
 * key is bound, or the binding answers nullptr. The request's globals are defined here as well,
 * but the lookups work from the key handed to them and never read those globals.
 */
#include "viewer/catalogue.h"

#include "viewer/request.h"

#include <map>

// The request is one set of values for the whole program, so what one requester sets stays in
// place until something overwrites it. At start the strings are empty and the numbers 0.
QString Report_Key;
qint32 Report_Doc_Id = 0;
int Report_Sub_Mode = 0;
int Call_Code = 0;
QString Report_Period;
QString Report_Title;
QString Bank_Caption;

// The table is built at the first call and not changed afterwards, so the reference, and pointers
// to its entries, stay good while the program runs. A new key needs a row here as well as a block:
// Run_Chain never reaches a block whose key has no row.
const QVector<Catalogue_Entry> &Report_Catalogue()
{
    // The bills of both sides and the unregistered dealers' purchases (the
    // audit registers, the monthly analyses); the GST return's sales with
    // the reverse-charge purchases.
    static const Held_Scope Audit_Bills = Held_Scope::Of({Held_Kind::Sales, Held_Kind::Purchases, Held_Kind::Unregistered});
    // Shared by the rows of GSTR3b3_1 and B2B, so a change here alters both. Both scopes stand
    // before the table because its rows copy them while it is being built.
    static const Held_Scope Sales_And_Reverse_Charge = Held_Scope::Of({Held_Kind::Sales, Held_Kind::Reverse_Charge});
    // A row that leaves out its last value takes the default of holds, Everything(): GLSimple
    // (chain 1, place 5) gets it that way, while Trial (place 17) says Nothing() outright. Leaving
    // the value out is therefore a choice with an effect. A key must stand in one row only: of two
    // rows Find_Report_Key would answer the first, and a key under two chains would have its block
    // run twice by Bind_Report.
    static const QVector<Catalogue_Entry> table = {
        {1, 1, {QStringLiteral("Voucher")}, QStringLiteral("Voucher"), QStringLiteral("own query"), Held_Scope::Nothing()},
        {1, 2, {QStringLiteral("Bank")}, QStringLiteral("BankTran"), QStringLiteral("own query"), Held_Scope::Nothing()},
        {1, 3, {QStringLiteral("PrintVoue")}, QStringLiteral("Voucher"), QStringLiteral("own query"), Held_Scope::Nothing()},
        {1, 4, {QStringLiteral("J/V")}, QStringLiteral("Journal"), QStringLiteral("Year_Conn"), Held_Scope::Vouchers_Only()},
        {1, 5, {QStringLiteral("GLSimple")}, QStringLiteral("Ledger"), QStringLiteral("own query")},
        {1, 6, {QStringLiteral("LedgerNeg")}, QStringLiteral("LedgerNeg"), QStringLiteral("own query")},
        {1, 7, {QStringLiteral("OutStandSum")}, QStringLiteral("OutStandSum"), QStringLiteral("own query")},
        {1, 8, {QStringLiteral("OutStandTemp")}, QStringLiteral("OutstandTemp"), QStringLiteral("both")},
        {1, 9, {QStringLiteral("SumLed")}, QStringLiteral("SumLed"), QStringLiteral("own query")},
        {1, 10, {QStringLiteral("MonthlyLedger")}, QStringLiteral("MonthlyLedger"), QStringLiteral("own query")},
        {1, 11, {QStringLiteral("AgingRpt")}, QStringLiteral("AgingRpt"), QStringLiteral("own query")},
        {1, 12, {QStringLiteral("BankBook")}, QStringLiteral("BCLedger"), QStringLiteral("own query")},
        {1, 13, {QStringLiteral("CashBook")}, QStringLiteral("BCLedger"), QStringLiteral("own query")},
        {1, 14, {QStringLiteral("DailyBankCash")}, QStringLiteral(""), QStringLiteral("not fixed")},
        {1, 15, {QStringLiteral("Bank ReconC")}, QStringLiteral("BRecList"), QStringLiteral("Common_Conn"), Held_Scope::Vouchers_Only()},
        {1, 16, {QStringLiteral("Bank ReconU")}, QStringLiteral("BRecList"), QStringLiteral("Common_Conn"), Held_Scope::Vouchers_Only()},
        {1, 17, {QStringLiteral("Trial")}, QStringLiteral("Trial"), QStringLiteral("Year_Conn"), Held_Scope::Nothing()},
        {1, 18, {QStringLiteral("ClosingSimple")}, QStringLiteral("Trial"), QStringLiteral("Year_Conn")},
        {1, 19, {QStringLiteral("TradSim")}, QStringLiteral("FSimple"), QStringLiteral("own query")},
        {1, 20, {QStringLiteral("BalSim")}, QStringLiteral("BalSim"), QStringLiteral("own query")},
        {1, 21, {QStringLiteral("ItemMaster")}, QStringLiteral("ItemMaster"), QStringLiteral("Year_Conn"), Held_Scope::Nothing()},
        {1, 22, {QStringLiteral("RecFormPen")}, QStringLiteral("RecFormPen"), QStringLiteral("own query"), Held_Scope::Item_Bills()},
        {1, 23, {QStringLiteral("rptPendingOrder")}, QStringLiteral("rptPendingOrder"), QStringLiteral("Year_Conn"), Held_Scope::Nothing()},
        {1, 24, {QStringLiteral("rptOrderDetail")}, QStringLiteral("rptOrderDetail"), QStringLiteral("Year_Conn"), Held_Scope::Nothing()},
        // The ledger window's voucher checklists.
        {1, 25, {QStringLiteral("ChkCashR")}, QStringLiteral("ChkList"), QStringLiteral("own query"), Held_Scope::Vouchers_Only()},
        {1, 26, {QStringLiteral("ChkCashP")}, QStringLiteral("ChkList"), QStringLiteral("own query"), Held_Scope::Vouchers_Only()},
        {2, 1, {QStringLiteral("BankUnCl")}, QStringLiteral("BankConU"), QStringLiteral("own query"), Held_Scope::Vouchers_Only()},
        {2, 2, {QStringLiteral("BankCl")}, QStringLiteral("BankConU"), QStringLiteral("own query"), Held_Scope::Vouchers_Only()},
        {2, 3, {QStringLiteral("PurAuditRegSum")}, QStringLiteral("PurAuditRegSum"), QStringLiteral("Common_Conn"), Audit_Bills},
        {2, 4, {QStringLiteral("PurAuditReg")}, QStringLiteral("PurAuditReg"), QStringLiteral("Common_Conn"), Audit_Bills},
        {2, 5, {QStringLiteral("rptDepreciation")}, QStringLiteral("rptDepreciation"), QStringLiteral("Year_Conn"), Held_Scope::Vouchers_Only()},
        {2, 6, {QStringLiteral("InwardRegister")}, QStringLiteral("InwardRegister"), QStringLiteral("Year_Conn"), Held_Scope::Of({Held_Kind::Purchases, Held_Kind::Unregistered})},
        {2, 7, {QStringLiteral("OutwardRegister")}, QStringLiteral("OutwardRegister"), QStringLiteral("Year_Conn"), Held_Scope::Sale_Bills()},
        {2, 8, {QStringLiteral("PurSaleCheckList")}, QStringLiteral("PurSaleCheckList"), QStringLiteral("Year_Conn"), Held_Scope::Item_Bills()},
        {2, 9, {QStringLiteral("InvoicePrint")}, QStringLiteral("InvoicePrint"), QStringLiteral("Year_Conn"), Held_Scope::Nothing()},
        {2, 10, {QStringLiteral("PurchasePrint")}, QStringLiteral("PurchasePrint"), QStringLiteral("Year_Conn"), Held_Scope::Nothing()},
        {2, 11, {QStringLiteral("InvoicePrint4")}, QStringLiteral("InvoicePrint4"), QStringLiteral("Year_Conn"), Held_Scope::Nothing()},
        {2, 12, {QStringLiteral("InvoicePrintGST")}, QStringLiteral("InvoicePrintGST"), QStringLiteral("Year_Conn"), Held_Scope::Nothing()},
        {2, 13, {QStringLiteral("InvoicePrintGST12")}, QStringLiteral("InvoicePrintGST12"), QStringLiteral("Year_Conn"), Held_Scope::Nothing()},
        {2, 14, {QStringLiteral("InvoicePrintGST13")}, QStringLiteral("InvoicePrintGST13"), QStringLiteral("Year_Conn"), Held_Scope::Nothing()},
        {2, 15, {QStringLiteral("InvoicePrint_Size")}, QStringLiteral("InvoicePrint_Size"), QStringLiteral("Year_Conn"), Held_Scope::Nothing()},
        {2, 16, {QStringLiteral("InvoicePrintCMT")}, QStringLiteral("InvoicePrintCMT"), QStringLiteral("Year_Conn"), Held_Scope::Nothing()},
        {2, 17, {QStringLiteral("Sizewise_DC")}, QStringLiteral("Sizewise_DC"), QStringLiteral("Year_Conn"), Held_Scope::Nothing()},
        {2, 18, {QStringLiteral("Sizewise_DC1")}, QStringLiteral("Sizewise_DC1"), QStringLiteral("Year_Conn"), Held_Scope::Nothing()},
        {2, 19, {QStringLiteral("DeliveryChallan")}, QStringLiteral("DeliveryChallan"), QStringLiteral("Year_Conn"), Held_Scope::Nothing()},
        {2, 20, {QStringLiteral("DeliveryChallan1")}, QStringLiteral("DeliveryChallan1"), QStringLiteral("Year_Conn"), Held_Scope::Nothing()},
        {2, 21, {QStringLiteral("Form402")}, QStringLiteral("Form402"), QStringLiteral("Year_Conn"), Held_Scope::Nothing()},
        {2, 22, {QStringLiteral("rptPurchaseEntry")}, QStringLiteral("rptPurchaseEntry"), QStringLiteral("Year_Conn"), Held_Scope::Nothing()},
        {2, 23, {QStringLiteral("FreightNote")}, QStringLiteral("FreightNote"), QStringLiteral("Year_Conn"), Held_Scope::Nothing()},
        {2, 24, {QStringLiteral("ForestPass")}, QStringLiteral("ForestPass"), QStringLiteral("Year_Conn"), Held_Scope::Nothing()},
        {3, 1, {QStringLiteral("PurPartyDet"), QStringLiteral("PurItemDet"), QStringLiteral("SalePartyDet"), QStringLiteral("SaleItemDet")}, QStringLiteral("ItemDetail"), QStringLiteral("Year_Conn"), Held_Scope::Item_Bills()},
        {3, 2, {QStringLiteral("PurPartySumm"), QStringLiteral("PurItemSumm"), QStringLiteral("SalePartySumm"), QStringLiteral("SaleItemSumm")}, QStringLiteral("ItemSummary"), QStringLiteral("Year_Conn"), Held_Scope::Item_Bills()},
        {3, 3, {QStringLiteral("ItemStkDetailVal")}, QStringLiteral("ItemStkDetailVal"), QStringLiteral("Year_Conn"), Held_Scope::Item_Bills()},
        {3, 4, {QStringLiteral("ItemStkDetail")}, QStringLiteral("ItemStkDetail"), QStringLiteral("Year_Conn"), Held_Scope::Item_Bills()},
        {3, 5, {QStringLiteral("FORM201C")}, QStringLiteral("FORM201C"), QStringLiteral("Year_Conn"), Held_Scope::Item_Bills()},
        {3, 6, {QStringLiteral("ItemStkSumm")}, QStringLiteral("ItemStkSumm"), QStringLiteral("Year_Conn"), Held_Scope::Item_Bills()},
        {3, 7, {QStringLiteral("ItemStkSummVal")}, QStringLiteral("ItemStkSummVal"), QStringLiteral("Year_Conn"), Held_Scope::Item_Bills()},
        {3, 8, {QStringLiteral("PartywiseMonthlyReport")}, QStringLiteral("PartywiseMonthlyReport"), QStringLiteral("Year_Conn"), Audit_Bills},
        {3, 9, {QStringLiteral("PurchaseRegister")}, QStringLiteral("PurchaseRegister"), QStringLiteral("Year_Conn"), Held_Scope::Of({Held_Kind::Sales, Held_Kind::Purchases, Held_Kind::Reverse_Charge})},
        {3, 10, {QStringLiteral("PurchaseDetail")}, QStringLiteral("PurchaseDetail"), QStringLiteral("Year_Conn"), Held_Scope::Purchase_Bills()},
        {3, 11, {QStringLiteral("PurchaseSummary")}, QStringLiteral("PurchaseSummary"), QStringLiteral("Year_Conn"), Held_Scope::Purchase_Bills()},
        {3, 12, {QStringLiteral("SaleDetail")}, QStringLiteral("SaleDetail"), QStringLiteral("Year_Conn"), Held_Scope::Sale_Bills()},
        {3, 13, {QStringLiteral("SaleSummary")}, QStringLiteral("SaleSummary"), QStringLiteral("Year_Conn"), Held_Scope::Sale_Bills()},
        {3, 14, {QStringLiteral("DateWiseTrialBal")}, QStringLiteral(""), QStringLiteral("not fixed")},
        {3, 15, {QStringLiteral("GroupwiseBal")}, QStringLiteral("GroupwiseBal"), QStringLiteral("Common_Conn")},
        {3, 16, {QStringLiteral("OutStanLedClBal")}, QStringLiteral("OutStanLedClBal"), QStringLiteral("Year_Conn")},
        {3, 17, {QStringLiteral("OutStandMonSum")}, QStringLiteral("OutStandMonSum"), QStringLiteral("both")},
        {3, 18, {QStringLiteral("OutStandPend")}, QStringLiteral("OutStandPend"), QStringLiteral("both")},
        {3, 19, {QStringLiteral("GST1")}, QStringLiteral("GST1"), QStringLiteral("Year_Conn"), Held_Scope::Of({Held_Kind::Sales, Held_Kind::Purchases, Held_Kind::Reverse_Charge})},
        {3, 20, {QStringLiteral("GSTR3b3_1")}, QStringLiteral("GSTR3b3_1"), QStringLiteral("Year_Conn"), Sales_And_Reverse_Charge},
        {3, 21, {QStringLiteral("GSTR3b3_2")}, QStringLiteral("GSTR3b3_2"), QStringLiteral("Year_Conn"), Held_Scope::Sale_Bills()},
        {3, 22, {QStringLiteral("B2B")}, QStringLiteral("B2B"), QStringLiteral("Year_Conn"), Sales_And_Reverse_Charge},
        {3, 23, {QStringLiteral("B2CDetail")}, QStringLiteral("B2CDetail"), QStringLiteral("Year_Conn"), Held_Scope::Sale_Bills()},
    };
    return table;
}

// Searches the rows from the top and answers a pointer into the static table, which the caller
// must not delete. An entry can be reached by several keys: PurPartyDet and SaleItemDet both lead
// to the row of chain 3, place 1. The match is on the whole key with its case, so "trial" does not
// find Trial.
const Catalogue_Entry *Find_Report_Key(const QString &key)
{
    // The loop variable has to be a reference: the address of a copy would be dead once the
    // function returns.
    for (const Catalogue_Entry &e : Report_Catalogue())
        if (e.keys.contains(key, Qt::CaseSensitive))
            return &e;
    return nullptr;
}

// Answers a copy of the entry's scope, so the caller may keep or change it without touching the
// table. For "SaleDetail" it gives Sale_Bills(), for "Voucher" Nothing().
Held_Scope Report_Holds(const QString &key)
{
    const Catalogue_Entry *entry = Find_Report_Key(key);
    // An unknown key gets the widest scope, so a report missing from the table names too many open
    // documents rather than silently leaving some out.
    return entry ? entry->holds : Held_Scope::Everything();
}

// The map lives inside a function so that it exists at its first use, even when a block is
// registered while the program's other static objects are still being set up. It is reached
// through this function alone.
static std::map<QString, Binding_Block> &Blocks()
{
    static std::map<QString, Binding_Block> b;
    return b;
}

// Takes over the block under its exact key; a second registration of the same key replaces the
// first without notice. The key is not checked against the catalogue, so a misspelt one is stored
// but never run. The block must hold something callable, since Run_Chain calls it without testing
// it.
void Register_Binding_Block(const QString &key, Binding_Block block)
{
    Blocks()[key] = std::move(block);
}

// Looks at the map alone: true does not mean that the catalogue has a row for the key, and false
// is usual for a catalogue key whose block has not been added yet.
bool Binding_Block_Registered(const QString &key)
{
    return Blocks().count(key) > 0;
}

// Each chain copies the key once and compares it with its own keys in order.
static report::Report *Run_Chain(int chain, const QString &requested)
{
    const QString key = requested;
    // Chain and keys decide the row; place, report and data play no part in choosing what runs.
    for (const Catalogue_Entry &e : Report_Catalogue()) {
        if (e.chain != chain || !e.keys.contains(key, Qt::CaseSensitive))
            continue;
        // The block is looked up by the key asked for, not by the row, so the four keys of
        // ItemDetail each need their own registration. With only PurPartyDet registered,
        // PurItemDet finds the row but answers nullptr.
        auto block = Blocks().find(key);
        // A key whose document is not built yet binds nothing.
        return block == Blocks().end() ? nullptr : block->second();
    }
    // Reached for a key of another chain as well as for an unknown one; the caller cannot tell
    // these from a block that answered nullptr.
    return nullptr;
}

// These three differ only in the chain number, which must agree with the first value of the rows.
// Form402 is in chain 2, so the first and third answer nullptr for it and run nothing.
report::Report *Bind_Account_Reports(const QString &key) { return Run_Chain(1, key); }
report::Report *Bind_Document_And_Register_Reports(const QString &key) { return Run_Chain(2, key); }
report::Report *Bind_Stock_Sale_Gst_Reports(const QString &key) { return Run_Chain(3, key); }

// Asks the three chains in turn instead of stopping at the first answer. Since a key stands in one
// row, two of them normally answer nullptr: for "GST1" the first two find no row and the third
// runs the block. A failure thrown by a block leaves at once, and the chains after it are not
// tried.
report::Report *Bind_Report(const QString &key)
{
    report::Report *shown = Bind_Account_Reports(key);
    // Only an answer other than nullptr replaces shown; a plain assignment would lose the report
    // that an earlier chain had found.
    if (report::Report *r = Bind_Document_And_Register_Reports(key))
        shown = r;
    if (report::Report *r = Bind_Stock_Sale_Gst_Reports(key))
        shown = r;
    return shown;
}

/*
 * Builds the settings records that run the purchase window as a GST, VAT or URD bill, and one for
 * the single-item voucher. Make_Gst fills a complete record; Make_Vat and Make_Urd start from a
 * copy of it and overwrite what differs, so a value changed in Make_Gst reaches both unless they
 * set it again. Each purchase record also points at a grid layout that Lines_Of keeps until the
 * program ends. The four functions at the end build their record on the first call and return that
 * same const object afterwards.
 */
#include "purchases/settings.h"

#include "core/keys.h"
#include "platform/msgbox.h"


// A const at namespace scope is private to its file by default; the extern declaration in the
// included header is what lets other files link to this one.
const QString Default_Item_Name = QStringLiteral("Timber");

// Sets inherited members, which a derived constructor can assign only in its body, not in its
// initializer list. No Make_ function below sets them again, so these values hold for all three
// purchase bills.
Purchase_Settings::Purchase_Settings()
{
    numbersRightAligned = true;
    hiddenLabelsOffScreen = true;
    messageTitle = QStringLiteral("Velmora");
    saveErrorsTitled = true;
    comboListFollowsFocus = true;
    trimsCodes = true;
    emptyPartyClearsId = true;
    taxBetweenCharges = true;
    taxAmountWithTotals = true;
    first402Box = 30;
}

namespace {

// The leading blank lets this follow a table name directly. It brings its own Where, so a further
// condition has to be joined with And. The newest, count and list statements below spell out the
// same condition, and must change together with it.
const QString Gst_Kind = QStringLiteral(" Where EntryMode = 2 And BillMode = 3");

// Describes the line grid of one kind of bill. GST and URD share the CMT form and differ in a few
// cells; VAT has a unit column in its place. The positions set further down count into the column
// list, so the two must be changed together.
Line_Layout Purchase_Lines(Purchase_Kind kind)
{
    const bool vat = kind == Purchase_Kind::Vat;
    Line_Layout l;
    l.kind = vat ? Line_Kind::General : Line_Kind::Cmt;
    l.table = kind == Purchase_Kind::Gst ? QStringLiteral("Pur_SUb") : vat ? QStringLiteral("Pur_Sub") : QStringLiteral("PurSub");
    l.tag = kind == Purchase_Kind::Urd ? QStringLiteral("PurSub") : QStringLiteral("Pur_Sub");
    // The names follow the order of the column list below. ItemAuto stands twice because columns 2
    // and 3 both show the item, once by its code and once by its description.
    l.selectList = vat ? QStringLiteral("Autotrno, MainAuto,ItemAuto , ItemAuto, Desc1, Qty, UnitAuto, Rate, RatePer, Amount")
                       : QStringLiteral("Autotrno, MainAuto,ItemAuto , ItemAuto, Desc1, Qty, CFT, Rate, RatePer, Amount");
    // The field text is split at the arrows, as in Load_Grid_Array: ItemAuto is the stored column,
    // ItemMaster the table looked up, and ItemCode the text shown for the id.
    const Line_Column_Def itemCode = vat
        ? Line_Column_Def{QStringLiteral("Item Code *"), QStringLiteral("ItemAuto»ItemMaster»ItemCode»ItemDesc"), 1500, QString(), true, false, true}
        : Line_Column_Def{QStringLiteral("Item Code *"), QStringLiteral("ItemAuto»ItemMaster»ItemCode»ItemDesc»HSNNo"), 1500, QString(), true,
                          false, true};
    // Order matters here. The row's own key comes first, where Save_Grid_Rows expects it, and the
    // header's key second; both have width 0 and are not for the user.
    l.columns = {{QString(), QStringLiteral("Autotrno"), 0, QString(), false},
                 {QString(), QStringLiteral("MainAuto"), 0, QString(), false},
                 itemCode,
                 {QStringLiteral("Item Desc"), QStringLiteral("ItemAuto»ItemMaster»ItemDesc»ItemCode"), vat ? 4000 : 3000, QString()},
                 {QStringLiteral("Item Desc1"), QStringLiteral("Desc1"), vat ? 1500 : 1600, QString(), !vat},
                 vat ? Line_Column_Def{QStringLiteral("Qty"), QStringLiteral("Qty"), 900, QStringLiteral("0.000"), true, true}
                     : Line_Column_Def{QStringLiteral("Qty"), QStringLiteral("Qty"), 1200, QStringLiteral("0"), true, true},
                 vat ? Line_Column_Def{QStringLiteral("Unit"), QStringLiteral("UnitAuto»unitmast»code»name"), 1000, QString(), true, false, true}
                     : Line_Column_Def{QStringLiteral("CMT"), QStringLiteral("CFT"), 1400, QStringLiteral("0.0000"),
                                       kind == Purchase_Kind::Gst, true},
                 {QStringLiteral("Rate"), QStringLiteral("Rate"), 1100, vat ? QStringLiteral("0.000") : QStringLiteral("0.00"), true, true},
                 {QStringLiteral("Rate\nPer Qty"), QStringLiteral("RatePer"), 1100, QStringLiteral("0.00"), false, true},
                 {QStringLiteral("Amount"), QStringLiteral("Amount"), 1200, QStringLiteral("0.00"), true, true}};
    // Positions in the list above, counted from 0. Column 6 is CMT for GST and URD but the unit
    // for VAT, so exactly one of cft and unit is 6 and the other is -1, meaning the layout has no
    // such column.
    l.quantity = 5;
    l.cft = vat ? -1 : 6;
    l.unit = vat ? 6 : -1;
    l.rate = 7;
    l.ratePer = 8;
    l.amount = 9;
    l.pricing = Line_Pricing::Rate_Per_Quantity;
    // The column that the rate multiplies. With Qty 4, CMT 2.5 and Rate 1000, a GST line is priced
    // on column 6 and comes to 2500, while a URD line is priced on column 5 and comes to 4000.
    l.priced = kind == Purchase_Kind::Gst ? 6 : 5;
    switch (kind) {
    case Purchase_Kind::Gst:
        l.emptyQuantityMessage = QStringLiteral("CMT Cannot Be Empty...Please Enter");
        l.itemFollowUp = Item_Follow_Up::None;
        break;
    case Purchase_Kind::Vat:
        l.emptyQuantityMessage = QStringLiteral("Qty Cannot Be Empty...Please Enter");
        l.itemFollowUp = Item_Follow_Up::Unit_Per_One;
        break;
    case Purchase_Kind::Urd:
        l.emptyQuantityMessage = QStringLiteral("QTy Cannot Be Empty...Please Enter");
        l.itemFollowUp = Item_Follow_Up::Rate_Basis;
        break;
    }
    l.keyed = true;
    l.lookupColumns = QStringLiteral("2,3,6");
    // These patterns are separate from those of the Amount and Rate columns above. For VAT they
    // agree; for GST and URD they are "0" against "0.00" for the amount and "0.0000" against
    // "0.00" for the rate.
    l.amountFormat = vat ? QStringLiteral("0.00") : QStringLiteral("0");
    l.rateFormat = vat ? QStringLiteral("0.000") : QStringLiteral("0.0000");
    // Nothing refers to a bill line: the guard asks about the line table itself.
    l.deleteGuard = l.tag;
    return l;
}

// The first call builds all three layouts, whichever kind is asked for. They are static, so a
// settings record may keep the returned address for as long as it likes.
const Line_Layout &Lines_Of(Purchase_Kind kind)
{
    static const Line_Layout gst = Purchase_Lines(Purchase_Kind::Gst);
    static const Line_Layout vat = Purchase_Lines(Purchase_Kind::Vat);
    static const Line_Layout urd = Purchase_Lines(Purchase_Kind::Urd);
    return kind == Purchase_Kind::Gst ? gst : kind == Purchase_Kind::Vat ? vat : urd;
}

Purchase_Settings Make_Gst()
{
    Purchase_Settings s;
    s.kind = Purchase_Kind::Gst;
    s.windowName = QStringLiteral("frmPurchaseGST1");
    s.title = QStringLiteral("Purchase Entry");
    s.table = QStringLiteral("Pur_Mast");
    s.documentName = QStringLiteral("purchase bill");
    s.lineTable = QStringLiteral("Pur_SUb");
    s.keyLetter = Purchase_Bill_Key_Letter;
    s.postsTaxes = true;
    s.kindFilter = Gst_Kind;
    s.newestSql = QStringLiteral("select max(Autotrno) from Pur_Mast Where EntryMode = 2 And BillMode = 3");
    s.newestAfterDeleteSql = QStringLiteral("Select Max(Autotrno) from Pur_Mast  Where EntryMode = 2 And BillMode = 3");
    s.countSql = QStringLiteral("select count(*)  from Pur_Mast Where EntryMode = 2 And BillMode = 3");
    s.view = Document_List(QStringLiteral("select Pur_Mast.Autotrno,BillNo,BillDate,MASTER.Ac_Code,MASTER.Ac_Name,NetAmount from Pur_Mast"
                                          " inner join MASTER ON Pur_Mast.PartyAuto =MASTER.Autotrno  Where EntryMode = 2 And BillMode = 3"
                                          " order by Billdate"),
                           QStringLiteral(" Invoice Entry With CMT"));
    // Reads s.table, so the table name has to be set before this line.
    s.view.pages = Bill_List_Pages(s.table, Gst_Kind);
    s.tax = Tax_Kind::Gst;
    s.charges = true;
    s.form402 = true;
    s.billTypes = {QStringLiteral("GST"), QStringLiteral("IGST"), QStringLiteral("NIL GST")};
    s.billTypeDefault = 0;
    s.itemNameKept = true;
    s.billNoCaption = QStringLiteral("Bill No");
    s.billDateCaption = QStringLiteral("Bill Date");
    s.billTypeCaption = QStringLiteral("GST Type");
    s.taxCaption = QStringLiteral("GST Rate");
    // The limit and the text of billNoTooLong state one rule: 9 characters pass, and the message
    // says fewer than 10. Change both together.
    s.longestBillNo = 9;
    s.billNoEmpty = QStringLiteral("Please fill Invoice No");
    s.billNoTooLong = QStringLiteral("Invalid Bill No (Length must be less than 10)");
    s.billNoStyle = vbInformation;
    s.billTypeMissingStyle = vbInformation;
    s.taxClassMissing = QStringLiteral("Please Select Vat Code...");
    s.accountSearchCol = 2;
    s.partySearchCol = 2;
    // The alias in backticks must stay equal to rateClassPercent below, which names the result's
    // column; rateColumn names the table's own column. The differing capitals of TPEr3 and TPer3
    // do no harm, as MySQL ignores case in column names.
    s.rateClassSql = QStringLiteral("Select Autotrno,Code,Name,TPEr3 as `Total GST` From FormMast Where ExciseFlg=0");
    s.rateClassPercent = QStringLiteral("Total GST");
    s.rateColumn = QStringLiteral("TPer3");
    s.partyFillsPlaceOfSupply = true;
    s.changeRecomputes = true;
    s.quickLedger.taxColumn = QStringLiteral("GSTNo");
    s.quickLedger.taxCaption = QStringLiteral("GST No");
    s.quickLedger.partyKind = QStringLiteral("R");
    s.quickLedger.codeLimit = 10;
    s.quickLedger.order = {0, 1, 4, 2, 3, 5};
    s.focusAfterNewAccount = 1;
    s.focusAfterNewParty = 2;
    // The numbers are positions in the GST line layout: 5 is the quantity, 6 the CMT and 7 the
    // rate. A line with both quantity and rate empty is reported for its quantity first.
    s.requiredCells = {{5, QStringLiteral("Please Insert Qty. . .")},
                       {6, QStringLiteral("Please Insert CMT. . .")},
                       {7, QStringLiteral("Please Insert Rate. . .")}};
    s.totalQuantityColumn = 6;
    s.measureByItem = true;
    s.print = Purchase_Print::Nothing;
    s.lines = &Lines_Of(Purchase_Kind::Gst);
    return s;
}

// Keeps the GST record's table, key letter, tax posting and charges, among others. Anything that
// must not carry over from GST has to be overwritten here.
Purchase_Settings Make_Vat()
{
    Purchase_Settings s = Make_Gst();
    s.kind = Purchase_Kind::Vat;
    s.windowName = QStringLiteral("frmPurchaseEntry");
    s.lineTable = QStringLiteral("Pur_Sub");
    // An empty filter takes in every Pur_Mast row, GST bills included. The newest and count
    // statements below therefore have no Where either; a filter in one but not the others would
    // make the window disagree with itself.
    s.kindFilter = QString();
    s.newestSql = QStringLiteral("select max(Autotrno) from Pur_Mast");
    s.newestAfterDeleteSql = QStringLiteral("Select Max(Autotrno) from Pur_Mast");
    s.countSql = QStringLiteral("select count(*)  from Pur_Mast");
    // Replaces the whole view, so the pages that Make_Gst built with the GST filter go with it.
    s.view = Document_List(QStringLiteral("select Pur_Mast.Autotrno,BillNo,BillDate,MASTER.Ac_Code,MASTER.Ac_Name,NetAmount from Pur_Mast"
                                          " inner join MASTER ON Pur_Mast.PartyAuto =MASTER.Autotrno order by Billdate"),
                           QStringLiteral(" I N V O I C E   E N T R Y  "));
    s.tax = Tax_Kind::Vat;
    s.form402 = false;
    s.entryTypeDefaults = true;
    s.kindLabels = false;
    s.billTypes = {QStringLiteral("Retail"), QStringLiteral("Taxable")};
    s.billTypeDefault = 1;
    s.itemNameKept = false;
    s.itemNameCapitals = true;
    s.billTypeCaption = QStringLiteral("Bill Type");
    s.taxCaption = QStringLiteral("VAT Tax");
    s.longestBillNo = 14;
    s.billNoEmpty = QStringLiteral("Please fill Purchase Invoice No");
    s.billNoTooLong = QStringLiteral("Invalid Bill No (Length must be less than 15)");
    s.billNoStyle = vbOKOnly;
    s.billNoEmptyOnLeave = QStringLiteral("Please fill PO No");
    s.billTypeMissingStyle = vbOKOnly;
    s.accountSearchCol = 1;
    s.partySearchCol = 1;
    // Unlike the GST statement this one has no ExciseFlg condition and so offers every FormMast
    // row. Its alias again has to match rateClassPercent.
    s.rateClassSql = QStringLiteral("Select Autotrno,Code,Name,Tot_Per as `Total Vat%` From FormMast");
    s.rateClassPercent = QStringLiteral("Total Vat%");
    s.taxPartCaptions = {QStringLiteral("VAT 1"), QStringLiteral("VAT 2"), QStringLiteral("VAT 3")};
    s.rateColumn = QStringLiteral("Tot_Per");
    s.accountBringsTaxClass = true;
    s.partyFillsPlaceOfSupply = false;
    // The quick ledger is changed member by member, so the code limit of 10 and the box order set
    // in Make_Gst stay in force.
    s.quickLedger.taxColumn = QStringLiteral("Vat_NO");
    s.quickLedger.taxCaption = QStringLiteral("Tin NO");
    s.quickLedger.partyKind = QStringLiteral("P");
    s.quickLedger.cityLimit = 30;
    s.focusAfterNewAccount = 2;
    s.focusAfterNewParty = 32;
    // Assignment replaces the GST list instead of adding to it. Column 6 is the unit in this
    // layout and may stay empty.
    s.requiredCells = {{5, QStringLiteral("Please Insert Qty. . .")}, {7, QStringLiteral("Please Insert Rate. . .")}};
    s.totalQuantityColumn = 5;
    s.measureByItem = false;
    s.print = Purchase_Print::Notice;
    // The copied record still points at the GST layout until this line; without it the positions
    // above would be read against the wrong columns.
    s.lines = &Lines_Of(Purchase_Kind::Vat);
    return s;
}

// Keeps the GST kind filter and rate classes but works on its own pair of tables, so every
// statement that names Pur_Mast is set again below.
Purchase_Settings Make_Urd()
{
    Purchase_Settings s = Make_Gst();
    s.kind = Purchase_Kind::Urd;
    s.windowName = QStringLiteral("frmPurchaseGST2");
    s.title = QStringLiteral("URD Purchase/Expense Entry");
    s.table = QStringLiteral("PurMast");
    s.lineTable = QStringLiteral("PurSub");
    s.keyLetter = Urd_Bill_Key_Letter;
    s.postsTaxes = false;
    s.newestSql = QStringLiteral("select max(Autotrno) from PurMast Where EntryMode = 2 And BillMode = 3");
    s.newestAfterDeleteSql = QStringLiteral("Select Max(Autotrno) from PurMast  Where EntryMode = 2 And BillMode = 3");
    s.countSql = QStringLiteral("select count(*)  from PurMast Where EntryMode = 2 And BillMode = 3");
    // Only the statement is replaced here; the rest of the view, its heading included, stays as
    // Make_Gst set it.
    s.view.sql = QStringLiteral("select PurMast.Autotrno,BillNo,BillDate,MASTER.Ac_Code,MASTER.Ac_Name,NetAmount from PurMast inner join"
                                " MASTER ON PurMast.PartyAuto =MASTER.Autotrno  Where EntryMode = 2 And BillMode = 3 order by Billdate");
    // The copied pages were built for Pur_Mast. They are built again after s.table has become
    // PurMast, or the list would page through the GST bills.
    s.view.pages = Bill_List_Pages(s.table, Gst_Kind);
    s.charges = false;
    s.form402 = false;
    s.consigneeInHeader = true;
    s.billSeries = true;
    s.billNoCaption = QStringLiteral("Voucher No");
    s.billDateCaption = QStringLiteral("Voucher Date");
    s.taxClassMissing = QStringLiteral("Please Select GST Code...");
    s.changeRecomputes = false;
    // Leaves out column 6: the CMT column is hidden here, so a user could not fill the cell that a
    // message asked for.
    s.requiredCells = {{5, QStringLiteral("Please Insert Qty. . .")}, {7, QStringLiteral("Please Insert Rate. . .")}};
    s.totalQuantityColumn = 6;
    s.measureByItem = false; // its CMT column is hidden
    s.print = Purchase_Print::Document;
    s.lines = &Lines_Of(Purchase_Kind::Urd);
    return s;
}

// Starts from a plain Document_Settings, so nothing set by the Purchase_Settings constructor
// applies. The values the voucher shares with the bills, such as the message title and the
// right-aligned numbers, are repeated here and do not follow a change made there.
Document_Settings Make_Voucher()
{
    Document_Settings d;
    d.windowName = QStringLiteral("FrmPurEntry");
    d.title = QStringLiteral("PURCHASE ENTRY");
    d.windowTitle = QStringLiteral("UR Purchase Entry");
    d.headerFrame = QString();
    d.numbersRightAligned = true;
    d.figureGuard = false;
    d.buttonFrame = false;
    d.table = QStringLiteral("PurchaseEntry");
    d.documentName = QStringLiteral("purchase voucher");
    d.newestSql = QStringLiteral("select max(Autotrno) from PurchaseEntry");
    d.newestAfterDeleteSql = QStringLiteral("Select Max(Autotrno) from PurchaseEntry ");
    d.countSql = QStringLiteral("select count(*)  from PurchaseEntry");
    d.view = Document_List(QStringLiteral("select PurchaseEntry.Autotrno,VoucherNo,VoucherDate, PartyName,Amount from PurchaseEntry"
                                          " order by VoucherDate"),
                           QStringLiteral(" P U R C H A S E   E N T R Y "));
    d.messageTitle = QStringLiteral("Velmora");
    d.saveErrorsTitled = true;
    d.comboListFollowsFocus = true;
    d.accountSearchCol = 2;
    return d;
}

} // namespace

const Purchase_Settings &Gst_Purchase_Settings()
{
    static const Purchase_Settings s = Make_Gst();
    return s;
}

const Purchase_Settings &Vat_Purchase_Settings()
{
    static const Purchase_Settings s = Make_Vat();
    return s;
}

const Purchase_Settings &Urd_Purchase_Settings()
{
    static const Purchase_Settings s = Make_Urd();
    return s;
}

const Document_Settings &Purchase_Voucher_Settings()
{
    static const Document_Settings s = Make_Voucher();
    return s;
}

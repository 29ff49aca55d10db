/*
 * Edits the items with their unit, group, GST rate and opening stock. Each of the three references
 * is bound as a code box, a hidden id label and a name label, and both Enter and F10 can change
 * all three at once. On Enter a typed code is resolved, with the matching lookup as its callback;
 * F10 opens that lookup directly. Check_Fields guards existing items against a unit that would
 * change the meaning of lines already keyed.
 */
#include "masters/frmItemMaster.h"

#include "masters/unitlines.h"
#include "platform/msgbox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

Master_Settings Item_Master_Settings()
{
    Master_Settings s;
    s.table = QStringLiteral("ItemMaster");
    s.name = QStringLiteral("frmItemMaster");
    s.title = QStringLiteral("ITEM MASTER");
    s.viewSql = QStringLiteral("select ItemMaster.autotrno,itemcode,itemdesc from ItemMaster ");
    s.viewHeading = QStringLiteral("I T E M   M A S T E R   H E L P");
    s.viewField2 = QStringLiteral("itemcode");
    s.codeIndex = 0;
    s.codeColumn = QStringLiteral("ItemCode");
    s.codeNameColumn = QStringLiteral("autotrno");
    s.codeLockedInEdit = true;
    s.duplicateText = QStringLiteral("Duplicate Item Code Not Allowed..Enter Again.......");
    s.duplicateEmptiesCode = true;
    s.required = {{0, QStringLiteral("Please Fill Item Code")}, {1, QStringLiteral("Please Fill Item Desc")}};
    // An item counts as used when a purchase or sale line carries its id, and the fixed word tells
    // which of the two it is.
    s.usageSql = [](const QString &id) {
        return QStringLiteral(" SELECT 'PURCHASE' FROM PUR_SUB WHERE ITEMAUTO=") + id + QStringLiteral(" UNION ALL")
            + QStringLiteral(" SELECT 'SALE' FROM INV_SUB WHERE ITEMAUTO=") + id;
    };
    s.usageRefusal = Used_In_Entry_Refusal;
    s.usageStyle = vbInformation;
    s.usageTitle = QStringLiteral("Velmora");
    s.print = Master_Settings::Print::Report;
    s.reportKey = QStringLiteral("ItemMaster");
    return s;
}

frmItemMaster::frmItemMaster(QWidget *parent) : Master_Window(Item_Master_Settings(), parent)
{
    // Made in the order Enter walks them; laid out as the users know them.
    Place(Add_Text(0, QStringLiteral("ItemCode")), 0, 0, QStringLiteral("Item Code"));
    Place(Add_Text(1, QStringLiteral("ItemDesc"), QString(), 100), 1, 0, QStringLiteral("Item Name"), 3);
    Place(Add_Text(2, QStringLiteral("UnitAuto"), QStringLiteral("UnitMast»Code")), 2, 0, QStringLiteral("Unit Code"));
    lblUnitAuto = Add_Label(QStringLiteral("lblUnitAuto"), QStringLiteral("UnitAuto"), QStringLiteral("num"), false);
    lblUnitName = Add_Label(QStringLiteral("lblUnitName"), QStringLiteral("UnitAuto"), QStringLiteral("UnitMast»Name"));
    Fields->addWidget(lblUnitName, 2, 2, 1, 2);
    // The group's labels are called lblTaxAuto and lblTaxName, but both are bound to grpauto and
    // hold the item group. The tax rate is in GSTAuto and GSTName.
    Place(Add_Text(5, QStringLiteral("grpauto"), QStringLiteral("ItemGroupMaster»Code")), 3, 0, QStringLiteral("Group Code"));
    lblTaxAuto = Add_Label(QStringLiteral("lblTaxAuto"), QStringLiteral("grpauto"), QStringLiteral("num"), false);
    lblTaxName = Add_Label(QStringLiteral("lblTaxName"), QStringLiteral("grpauto"), QStringLiteral("ItemGroupMaster»Name"));
    Fields->addWidget(lblTaxName, 3, 2, 1, 2);
    Place(Add_Text(8, QStringLiteral("HSNNo"), QString(), 100), 4, 0, QStringLiteral("HSN No"));
    Place(Add_Text(9, QStringLiteral("GSTAuto"), QStringLiteral("FormMast»Code")), 5, 0, QStringLiteral("GST Code"));
    GSTAuto = Add_Label(QStringLiteral("GSTAuto"), QStringLiteral("GSTAuto"), QStringLiteral("num"), false);
    GSTName = Add_Label(QStringLiteral("GSTName"), QStringLiteral("GSTAuto"), QStringLiteral("FormMast»Name"));
    Fields->addWidget(GSTName, 5, 2, 1, 2);
    Place(Add_Text(3, QStringLiteral("OpQty"), QStringLiteral("NUM")), 6, 0, QStringLiteral("Op Qty"));
    Place(Add_Text(6, QStringLiteral("OpRate"), QStringLiteral("NUM")), 6, 2, QStringLiteral("Rate Per"));
    Place(Add_Text(4, QStringLiteral("OpValue"), QStringLiteral("NUM")), 7, 0, QStringLiteral("Op Value"));
    Place(Add_Text(7, QStringLiteral("SaleRate"), QStringLiteral("NUM")), 7, 2, QStringLiteral("Sale Rate"));
    // NO is stored as 2, not 0, so StkReq cannot be tested as a plain true or false.
    cboStkReq = Add_Combo(QStringLiteral("cboStkReq"), QStringLiteral("StkReq"),
                          {{QStringLiteral("YES"), 1}, {QStringLiteral("NO"), 2}});
    Place(cboStkReq, 8, 0, QStringLiteral("Stock Req. ?"));
    Fields->addWidget(new QLabel(QStringLiteral("F10-Help"), this), 9, 1);
    // The tab order follows the screen, not the order of the array.
    setTabOrder(txt[0], txt[1]);
    setTabOrder(txt[1], txt[2]);
    setTabOrder(txt[2], txt[5]);
    setTabOrder(txt[5], txt[8]);
    setTabOrder(txt[8], txt[9]);
    setTabOrder(txt[9], txt[3]);
    setTabOrder(txt[3], txt[6]);
    setTabOrder(txt[6], txt[4]);
    setTabOrder(txt[4], txt[7]);
    setTabOrder(txt[7], cboStkReq);
    Fields_Made();
}

bool frmItemMaster::Check_Fields()
{
    // A new item has no id yet, so no lines can be keyed for it and its unit is free to choose.
    if (!Is_Editing || Record_Id <= 0)
        return true;
    // The lines keyed for the item are read by its unit's measure: a unit of
    // another measure would read them all again (masters/unitlines.h).
    QString refusal;
    try {
        // The new unit comes from the hidden id label, not from the typed code. An empty label
        // converts to 0.
        const Unit_Row to = Unit_Of_Id(Conn(), lblUnitAuto->text().trimmed().toLongLong());
        // The old unit is read from the table, because the screen already shows the new one.
        // ifnull turns a missing unit into id 0 and a missing code into an empty text.
        const db::Recordset item = Conn().execute(
            QStringLiteral("Select ifnull(UnitAuto,0),ifnull(ItemCode,'') From ItemMaster Where Autotrno=") + QString::number(Record_Id));
        if (item.isEmpty())
            return true; // gone: the save says so
        const Unit_Row from = Unit_Of_Id(Conn(), item.valueAt(0, 0).toLongLong());
        // Only the measure counts. Changing to another unit of the same measure is allowed however
        // many lines exist, and an unchanged unit leaves here too.
        if (from.measure == to.measure)
            return true;
        const Keyed_Lines lines = Lines_Keyed_For_Item(Conn(), Record_Id);
        // Without keyed lines there is nothing to read differently, so the measure may still
        // change.
        if (lines.count == 0)
            return true;
        refusal = Item_Unit_Refusal(db::Recordset::toText(item.valueAt(0, 1)).trimmed(), from, to, lines);
    } catch (const db::DbError &) {
        return true; // the save meets the same failure and says so
    }
    // Reached only when the measure differs and lines exist. The message is shown outside the try
    // block, and txt[2] is the unit box the user has to correct.
    return Refuse(refusal, vbExclamation, QStringLiteral("Velmora"), txt[2]);
}

void frmItemMaster::Set_Add_Defaults()
{
    // Box 6 is OpRate, labelled "Rate Per", and starts at 1. Index 0 of the combo is YES.
    txt[6]->setText(QStringLiteral("1"));
    cboStkReq->setCurrentIndex(0);
}

bool frmItemMaster::Field_Enter(int index)
{
    // Only the three code boxes need work on Enter; for the others the method just answers true.
    // Each case passes its box, id label and name label together, so a resolved code updates all
    // three.
    switch (index) {
    case 2:
        Resolve_Typed_Code(QStringLiteral("UnitMast"), QStringLiteral("Code"), QStringLiteral("Name"), txt[2], lblUnitAuto,
                           lblUnitName, [this] { Unit_Lookup(); });
        break;
    case 5:
        Resolve_Typed_Code(QStringLiteral("ItemGroupMaster"), QStringLiteral("Code"), QStringLiteral("Name"), txt[5],
                           lblTaxAuto, lblTaxName, [this] { Group_Lookup(); });
        break;
    case 9:
        Resolve_Typed_Code(QStringLiteral("FormMast"), QStringLiteral("Code"), QStringLiteral("Name"), txt[9], GSTAuto,
                           GSTName, [this] { Gst_Lookup(); });
        break;
    default:
        break;
    }
    return true;
}

// The same three indexes as in Field_Enter; a new code box has to be added in both. Other boxes
// ignore the key.
void frmItemMaster::Field_F10(int index)
{
    if (index == 2)
        Unit_Lookup();
    else if (index == 5)
        Group_Lookup();
    else if (index == 9)
        Gst_Lookup();
}

void frmItemMaster::Unit_Lookup()
{
    // The targets are given in the order id label, code box, name label, and the two lookups below
    // keep to it. Swapping them would put a code where the saved id belongs.
    Pick_Into(QStringLiteral("SELECT Autotrno,Code,Name From UNITMAST"), QStringLiteral("U N I T   H E L P "),
              QStringLiteral("Code"), QStringLiteral("Name"), lblUnitAuto, txt[2], lblUnitName);
}

void frmItemMaster::Group_Lookup()
{
    Pick_Into(QStringLiteral("SELECT Autotrno,Code,Name From ItemGroupMaster"), QStringLiteral("Item Group Master"),
              QStringLiteral("Code"), QStringLiteral("Name"), lblTaxAuto, txt[5], lblTaxName);
}

void frmItemMaster::Gst_Lookup()
{
    // FormMast also holds the older tax classes, so the condition limits this list to GST rates.
    Pick_Into(QStringLiteral("SELECT Autotrno,Code,Name From fORMMast Where ExciseFlg=0"), QStringLiteral("GST Slab Help"),
              QStringLiteral("Code"), QStringLiteral("Name"), GSTAuto, txt[9], GSTName);
}

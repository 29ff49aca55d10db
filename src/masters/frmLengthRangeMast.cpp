/*
 * Keeps the length ranges of items by giving the general master window its own settings, fields
 * and one more question before saving. Length_Range_Settings starts from the item master's
 * settings, and the constructor makes five boxes whose numbers the other methods rely on. The item
 * is keyed as a code in box 2, while its id sits in the hidden lblUnitAuto, filled from the typed
 * code or the F10 list. Confirm_Save hands that id and both bounds to Overlapping_Ranges and asks
 * the user when other ranges are met.
 */
#include "masters/frmLengthRangeMast.h"

#include "masters/frmItemMaster.h"

#include "platform/msgbox.h"
#include "platform/numbox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

// exceptId keeps a range being edited from meeting itself; a new range passes 0.
QStringList Overlapping_Ranges(db::Connection &conn, qint64 itemId, double start, double end, qint64 exceptId)
{
    QStringList out;
    if (itemId == 0 || start > end)
        return out; // such a range holds no piece, so it takes none from another
    // Two ranges meet when each starts no later than the other ends: against a stored 10 - 20, a
    // new 20 - 30 is found (10 <= 30 and 20 >= 20), a new 20.01 - 30 is not. The last condition
    // leaves out stored ranges whose start lies above their end.
    const db::Recordset rs = conn.execute(
        QStringLiteral("select Code, StartRange, EndRange from lengthrangemaster where ItemAuto=") + QString::number(itemId)
        + QStringLiteral(" and autotrno <> ") + QString::number(exceptId) + QStringLiteral(" and StartRange <= ")
        + db::Sql_Number(end) + QStringLiteral(" and EndRange >= ") + db::Sql_Number(start)
        + QStringLiteral(" and StartRange <= EndRange order by autotrno"));
    for (int r = 0; r < rs.recordCount(); ++r)
        out << db::Recordset::toText(rs.valueAt(r, 0)) + QStringLiteral(" (")
                   + Format_Pattern_Number(rs.valueAt(r, 1).toDouble(), QStringLiteral("0.00")) + QStringLiteral(" - ")
                   + Format_Pattern_Number(rs.valueAt(r, 2).toDouble(), QStringLiteral("0.00")) + ')';
    return out;
}

// Whatever is not assigned here stays as Item_Master_Settings has it, so a change made there
// reaches this window too.
Master_Settings Length_Range_Settings()
{
    // A range is keyed, checked and refused as an item is (prompts and
    // all); it differs in its table, its lists, its usage and its keys.
    Master_Settings s = Item_Master_Settings();
    s.table = QStringLiteral("lengthrangemaster");
    s.name = QStringLiteral("frmLengthRangeMast");
    s.title = QStringLiteral("Range Master");
    s.viewSql = QStringLiteral("select lengthrangemaster.autotrno,Code,ItemMaster.ItemDesc,Name from lengthrangemaster "
                               "Inner Join ItemMaster on ItemMaster.Autotrno=lengthrangemaster.ItemAuto ");
    s.viewHeading = QStringLiteral("L e n g t h   M a s t e r   H e l p");
    s.viewField2 = QStringLiteral("code");
    s.codeColumn = QStringLiteral("Code");
    // Invoice lines, their pieces and challan lines file pieces under a range.
    s.usageSql = [](const QString &id) {
        // One matching row is enough to refuse a delete; its text names the entry in the refusal.
        return QStringLiteral(" SELECT 'SALE' FROM INV_SUB WHERE LRAUTO=") + id + QStringLiteral(" UNION ALL")
            + QStringLiteral(" SELECT 'SALE' FROM INV_MULTISUB WHERE LRAUTO=") + id + QStringLiteral(" UNION ALL")
            + QStringLiteral(" SELECT 'DELIVERY CHALLAN' FROM DELIVERY_SUB WHERE LRAUTO=") + id;
    };
    s.reportKey = QStringLiteral("lengthrangemaster");
    s.escape = Master_Settings::Escape::Ask_To_Close;
    s.keyFilter = false;
    return s;
}

frmLengthRangeMast::frmLengthRangeMast(QWidget *parent) : Master_Window(Length_Range_Settings(), parent)
{
    Place(Add_Text(0, QStringLiteral("Code")), 0, 0, QStringLiteral("Code"));
    Place(Add_Text(1, QStringLiteral("Name"), QString(), 100), 1, 0, QStringLiteral("Name"), 3);
    // Box 2, lblUnitAuto and lblUnitName are bound to the same column; their hints make them the
    // code, the id and the description of one item.
    Place(Add_Text(2, QStringLiteral("ItemAuto"), QStringLiteral("ItemMaster»ItemCode")), 2, 0, QStringLiteral("Item Code"));
    lblUnitAuto = Add_Label(QStringLiteral("lblUnitAuto"), QStringLiteral("itemauto"), QStringLiteral("num"), false);
    lblUnitName = Add_Label(QStringLiteral("lblUnitName"), QStringLiteral("ItemAuto"), QStringLiteral("ItemMaster»ItemDesc"));
    Fields->addWidget(lblUnitName, 2, 2, 1, 2);
    Fields->addWidget(new QLabel(QStringLiteral("F10"), this), 2, 4);
    Place(Add_Text(3, QStringLiteral("StartRange"), QStringLiteral("DEC½0.00")), 3, 0, QStringLiteral("Start Range"));
    Place(Add_Text(4, QStringLiteral("EndRange"), QStringLiteral("DEC½0.00")), 4, 0, QStringLiteral("End Range"));
    cboCalc = Add_Combo(QStringLiteral("cboCalc"), QStringLiteral("CalcOn"), {{QStringLiteral("Foot"), 0}, {QStringLiteral("Inch"), 1}});
    Place(cboCalc, 5, 0, QStringLiteral("Calc On ?"));
    Fields->addWidget(new QLabel(QStringLiteral("F10-Help"), this), 6, 1);
    Fields_Made();
}

void frmLengthRangeMast::Set_Add_Defaults()
{
    cboCalc->setCurrentIndex(0);
}

// Runs after the other checks of CmdSave_Click and before anything is written; false keeps the
// entry open with the cursor in Start Range. No is the default button, so a stray Enter does not
// save an overlap.
bool frmLengthRangeMast::Confirm_Save()
{
    // Pieces in the overlap would all go to the older range; the user may
    // mean it, but should know.
    const QStringList others = Overlapping_Ranges(Conn(), qint64(Leading_Number(lblUnitAuto->text())),
                                                  Leading_Number(txt[3]->text()), Leading_Number(txt[4]->text()),
                                                  Is_Adding ? 0 : Record_Id);
    if (others.isEmpty())
        return true;
    const QString prompt = QStringLiteral("This range overlaps ") + others.join(QStringLiteral(", "))
        + QStringLiteral(" of the same item.") + QStringLiteral("\r\n")
        + QStringLiteral("A measure in both goes to the older range.") + QStringLiteral("\r\n")
        + QStringLiteral("Save it anyway ?");
    if (Msg_Box(prompt, vbYesNo | vbExclamation | vbDefaultButton2, QStringLiteral("Velmora")) == vbYes)
        return true;
    txt[3]->setFocus();
    return false;
}

// Enter in box 2 turns the typed code into the item's id, or opens the item list when no item has
// it. The cursor may move on either way.
bool frmLengthRangeMast::Field_Enter(int index)
{
    if (index == 2)
        Resolve_Typed_Code(QStringLiteral("ItemMaster"), QStringLiteral("ItemCode"), QStringLiteral("ItemDESC"), txt[2],
                           lblUnitAuto, lblUnitName, [this] { Item_Lookup(); });
    return true;
}

void frmLengthRangeMast::Field_F10(int index)
{
    if (index == 2)
        Item_Lookup();
}

// The inner join lists just the items that have a group. Closing the list without a pick leaves
// id, code and description as they were.
void frmLengthRangeMast::Item_Lookup()
{
    Pick_Into(QStringLiteral("SELECT ItemMaster.Autotrno,ItemCode as `Item Code`,itemdesc as `Item Desc`,g.name as `Item Group` "
                             "From ItemMaster inner join itemgroupmaster g on g.autotrno=itemmaster.grpauto"),
              QStringLiteral("Item Master Help"), QStringLiteral("Item Code"), QStringLiteral("Item Desc"), lblUnitAuto, txt[2],
              lblUnitName);
}

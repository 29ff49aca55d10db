// The item master against a real server: defaults, field checks, typed
// codes and lookups, duplicate codes and the delete rule.

#include "trading_fixture.h"

#include "masters/frmItemMaster.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

class ItemMaster : public Masters_Fixture {
protected:
    void SetUp() override { Use({"ItemMaster", "UnitMast", "itemgroupmaster", "FormMast", "Pur_Sub", "Inv_Sub", "Cr_Sub"}); }

    static qint64 Add_Item(const QString &code, const QString &name = "Item")
    {
        Year_Conn.exec("insert into ItemMaster (ItemCode, ItemDesc, OpRate, StkReq, InEdit) values ('" + code + "','" + name
                       + "',1,1,0)");
        return Year_Conn.scalar("select max(autotrno) from ItemMaster").toLongLong();
    }

    static void Fill(frmItemMaster &w, const QString &code, const QString &name)
    {
        w.txt[0]->setText(code);
        w.txt[1]->setText(name);
    }
};

TEST_F(ItemMaster, EmptyTableOpensWithOnlyAddAndExit)
{
    frmItemMaster w;
    w.Form_Load();
    EXPECT_EQ(w.LblREcNo->text(), "Total Record: 0");
    for (QPushButton *b : {w.CmdAdd, w.CmdExit})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    for (QPushButton *b : {w.CmdEdit, w.CmdDelete, w.CmdSave, w.CmdCancel, w.CmdView, w.CmdPrint, w.CmdFirst, w.CmdNext})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(w.LblTitle->text(), "ITEM MASTER");

    // Add then Cancel on the empty table writes nothing and comes back empty.
    w.CmdAdd_Click();
    w.CmdCancel_Click();
    EXPECT_EQ(Year_Number("select count(*) from ItemMaster"), 0);
    EXPECT_FALSE(w.CmdEdit->isEnabled());
    EXPECT_TRUE(w.CmdAdd->isEnabled());
}

TEST_F(ItemMaster, NewItemStartsWithRatePerOneAndStockYes)
{
    frmItemMaster w;
    w.Form_Load();
    w.CmdAdd_Click();
    EXPECT_EQ(w.txt[6]->text(), "1");
    EXPECT_EQ(w.cboStkReq->currentText(), "YES");
    EXPECT_TRUE(w.CmdSave->isEnabled());
    EXPECT_FALSE(w.CmdAdd->isEnabled());
    EXPECT_FALSE(w.CmdNext->isEnabled());

    // Blanks alone are no code and no name.
    struct Case { const char *code, *name, *message; };
    for (const Case &c : {Case{"  ", "Teak", "Please Fill Item Code"}, Case{"T1", " ", "Please Fill Item Desc"}}) {
        Fill(w, c.code, c.name);
        EXPECT_FALSE(w.CmdSave_Click());
        EXPECT_EQ(boxes.lastPrompt(), c.message);
        EXPECT_EQ(boxes.calls().last().title, "Velmora"); // no title of its own
        EXPECT_TRUE(w.Is_Adding);
    }
    EXPECT_EQ(Year_Number("select count(*) from ItemMaster"), 0);

    Fill(w, "T1", "Teak Logs");
    ASSERT_TRUE(w.CmdSave_Click());
    const db::Recordset rs =
        Year_Conn.execute("select OpRate, StkReq, UnitAuto, grpauto, GSTAuto, InEdit, AddUser from ItemMaster where ItemCode='T1'");
    ASSERT_EQ(rs.recordCount(), 1);
    const int expected[] = {1, 1, 0, 0, 0, 0, 7};
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(rs.valueAt(0, c).toInt(), expected[c]) << c;
    EXPECT_EQ(w.LblREcNo->text(), "Total Record: 1");
    EXPECT_FALSE(w.In_Entry());
    EXPECT_TRUE(w.CmdEdit->isEnabled());

    // "NO" is stored as 2: the stock reports leave the item out.
    w.CmdAdd_Click();
    Fill(w, "T2", "Teak Sawn");
    w.cboStkReq->setCurrentText("NO");
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Year_Number("select StkReq from ItemMaster where ItemCode='T2'"), 2);
    EXPECT_EQ(w.cboStkReq->currentText(), "NO"); // as loaded back
}

TEST_F(ItemMaster, DuplicateCodesAreRefusedAndTheCodeBoxEmptied)
{
    const qint64 a = Add_Item("A");
    Add_Item("X");
    Add_Item("X");
    frmItemMaster w;
    w.Form_Load();
    w.CmdAdd_Click();

    // One other item: the shared check's message, then the window's.
    w.txt[0]->setText("A");
    EXPECT_FALSE(w.Code_Check());
    ASSERT_GE(boxes.calls().size(), 2);
    EXPECT_EQ(boxes.calls()[boxes.calls().size() - 2].prompt,
              "Code Already Given To Another Records \nA - " + QString::number(a));
    EXPECT_EQ(boxes.calls()[boxes.calls().size() - 2].title, "Dublicate Code");
    EXPECT_EQ(boxes.lastPrompt(), "Duplicate Item Code Not Allowed..Enter Again.......");
    EXPECT_EQ(w.txt[0]->text(), "");

    // Two others: only the window's message.
    boxes.clear();
    w.txt[0]->setText("X");
    EXPECT_FALSE(w.Code_Check());
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(w.txt[0]->text(), "");

    // Save asks again, so a code typed and saved without leaving the box is refused too.
    w.txt[0]->setText("A");
    w.txt[1]->setText("Second A");
    EXPECT_FALSE(w.CmdSave_Click());
    EXPECT_EQ(Year_Number("select count(*) from ItemMaster where ItemCode='A'"), 1);
    EXPECT_TRUE(w.Is_Adding);

    // In an edit the code box is shut and the item does not collide with itself.
    w.CmdCancel_Click();
    w.Navigate(1);
    ASSERT_EQ(w.Record_Id, a);
    w.CmdEdit_Click();
    EXPECT_FALSE(w.txt[0]->isEnabled());
    EXPECT_EQ(w.txt[0]->text(), "A");
    boxes.clear();
    EXPECT_TRUE(w.Code_Check());
    w.txt[1]->setText("Renamed");
    EXPECT_TRUE(w.CmdSave_Click());
    EXPECT_TRUE(boxes.calls().isEmpty());
    EXPECT_EQ(Year_Conn.scalar("select ItemDesc from ItemMaster where autotrno=" + QString::number(a)).toString(), "Renamed");
}

TEST_F(ItemMaster, DeleteIsRefusedWhileAPurchaseOrSaleLineUsesTheItem)
{
    struct Case { const char *lines; const char *usedIn; };
    const Case cases[] = {
        {"insert into Pur_Sub (ItemAuto) values (%1)", "PURCHASE"},
        {"insert into Inv_Sub (ItemAuto) values (%1)", "SALE"},
        // Both: the purchase is named.
        {"insert into Inv_Sub (ItemAuto) values (%1); insert into Pur_Sub (ItemAuto) values (%1)", "PURCHASE"},
        {"insert into Cr_Sub (ItemAuto) values (%1)", nullptr}, // a credit note does not hold it
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines);
        for (const char *t : {"ItemMaster", "Pur_Sub", "Inv_Sub", "Cr_Sub"})
            Year_Conn.exec(QString("delete from ") + t);
        const qint64 older = Add_Item("OLD");
        const qint64 id = Add_Item("I1");
        Add_Item("NEW");
        for (const QString &statement : QString(c.lines).split("; "))
            Year_Conn.exec(statement.arg(id));
        frmItemMaster w;
        w.Form_Load();
        w.Record_Id = qint32(id);
        boxes.clear();
        boxes.queue(vbYes);
        w.CmdDelete_Click();
        EXPECT_EQ(boxes.calls().first().prompt, "Are You sure to Delete this Record.. ? ");
        if (c.usedIn) {
            EXPECT_EQ(boxes.lastPrompt(),
                      QString("Records Are Exits In %1 Entry .... So You Cant Delete This Records...").arg(c.usedIn));
            EXPECT_EQ(boxes.calls().last().style, vbInformation);
            EXPECT_EQ(Year_Number("select count(*) from ItemMaster where autotrno=" + QString::number(id)), 1);
            EXPECT_EQ(Year_Number("select InEdit from ItemMaster where autotrno=" + QString::number(id)), 0);
            EXPECT_EQ(w.Record_Id, id);
        } else {
            EXPECT_EQ(boxes.lastPrompt(), " Record Deleted ");
            EXPECT_EQ(Year_Number("select count(*) from ItemMaster where autotrno=" + QString::number(id)), 0);
            // The newest item is shown afterwards, and the count follows.
            EXPECT_NE(w.Record_Id, older);
            EXPECT_EQ(w.txt[0]->text(), "NEW");
            EXPECT_EQ(w.LblREcNo->text(), "Total Record: 2");
        }
    }
}

TEST_F(ItemMaster, TypedCodesResolveAndUnknownOnesOpenTheLookup)
{
    Year_Conn.exec("insert into UnitMast (Autotrno, Code, Name) values (3, 'CFT', 'Cubic Feet')");
    Year_Conn.exec("insert into FormMast (Autotrno, Code, Name, ExciseFlg) values (8, 'VAT5', 'Vat five', 1)");
    frmItemMaster w;
    w.Form_Load();
    w.CmdAdd_Click();
    Fill(w, "T1", "Teak");
    {
        Lookup_Answers lookups;
        // Matched whatever the case, shown as stored, with its name.
        w.txt[2]->setText("cft");
        w.Field_Enter(2);
        EXPECT_EQ(w.txt[2]->text(), "CFT");
        EXPECT_EQ(w.lblUnitAuto->text(), "3");
        EXPECT_EQ(w.lblUnitName->text(), "Cubic Feet");
        // A VAT-era class is found by its code, though the list leaves it out.
        w.txt[9]->setText("VAT5");
        w.Field_Enter(9);
        EXPECT_EQ(w.GSTAuto->text(), "8");
        EXPECT_EQ(lookups.opened, 0);

        // An unknown group code opens the group list; cancelled, no group,
        // and the box no longer shows the code that named none.
        w.txt[5]->setText("ZZ");
        w.Field_Enter(5);
        EXPECT_EQ(lookups.opened, 1);
        EXPECT_EQ(Help_Sql, "SELECT Autotrno,Code,Name From ItemGroupMaster");
        EXPECT_EQ(w.txt[5]->text(), "");
        // An unknown unit code, cancelled, leaves the unit held.
        w.txt[2]->setText("QQ");
        w.Field_Enter(2);
        EXPECT_EQ(lookups.opened, 2);
        EXPECT_EQ(w.txt[2]->text(), "CFT");
        EXPECT_EQ(w.lblUnitAuto->text(), "3");
        EXPECT_EQ(w.lblUnitName->text(), "Cubic Feet");
    }
    {
        Lookup_Answers lookups(Pick("8", "VAT5", "Vat five"));
        w.Gst_Lookup();
        EXPECT_EQ(Help_Sql, "SELECT Autotrno,Code,Name From fORMMast Where ExciseFlg=0");
        EXPECT_EQ(Help_Value1, "8");
    }
    ASSERT_TRUE(w.CmdSave_Click());
    const db::Recordset rs = Year_Conn.execute("select UnitAuto, grpauto, GSTAuto from ItemMaster");
    EXPECT_EQ(rs.valueAt(0, 0).toInt(), 3);
    EXPECT_EQ(rs.valueAt(0, 1).toInt(), 0);
    EXPECT_EQ(rs.valueAt(0, 2).toInt(), 8);
    EXPECT_EQ(w.txt[2]->text(), "CFT"); // loaded back through the unit's code
}

TEST_F(ItemMaster, LeavingTheCodeBoxChecksTheCodeAndKeepsTheFocusThere)
{
    Add_Item("A");
    frmItemMaster w;
    w.Form_Load();
    w.show();
    w.activateWindow();
    w.CmdAdd_Click();
    QApplication::processEvents();
    ASSERT_TRUE(w.txt[0]->hasFocus());
    w.txt[0]->setText("A");
    boxes.clear();
    w.txt[1]->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(boxes.lastPrompt(), "Duplicate Item Code Not Allowed..Enter Again.......");
    EXPECT_EQ(w.txt[0]->text(), "");
    EXPECT_TRUE(w.txt[0]->hasFocus());
    // Leaving for Cancel asks nothing.
    w.txt[0]->setText("A");
    boxes.clear();
    w.CmdCancel->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_TRUE(boxes.calls().isEmpty());
}

TEST_F(ItemMaster, ATextLongerThanItsColumnIsRefusedAndTheEntryStaysOpen)
{
    frmItemMaster w;
    w.Form_Load();
    w.CmdAdd_Click();
    EXPECT_EQ(w.txt[8]->maxLength(), 20); // HSNNo holds 20, whatever the box asked for
    Fill(w, "T1", "Teak");
    w.txt[1]->setMaxLength(32767); // as a text set from code could arrive
    w.txt[1]->setText(QString(101, 'x'));
    EXPECT_FALSE(w.CmdSave_Click());
    EXPECT_TRUE(boxes.lastPrompt().contains("100")) << boxes.lastPrompt().toStdString();
    EXPECT_TRUE(w.Is_Adding);
    EXPECT_EQ(Year_Number("select count(*) from ItemMaster"), 0);
    w.txt[1]->setText("Teak");
    EXPECT_TRUE(w.CmdSave_Click());
}

} // namespace

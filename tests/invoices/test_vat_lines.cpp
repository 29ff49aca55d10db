// The line grid of the VAT-era one-grid invoices: a line's amount from its
// quantity (or CMT), rate and rate basis, the rate worked back from a typed
// amount, the empty-quantity refusal, what may be typed, Delete and Insert,
// an item's defaults, and the lines a sales job order brings.

#include "vat_fixture.h"

namespace {

class Vat_Lines : public Vat_Fixture {};

TEST_F(Vat_Lines, AmountFollowsQuantityRateAndBasisAndATypedAmountGivesTheRate)
{
    struct Case {
        const char *what;
        bool cmt;
        const char *measure, *rate, *per;
        const char *amount;     // after the rate is typed
        const char *typed;      // an amount typed afterwards ("" none)
        const char *rateAfter;  // the rate once the amount cell is left
    };
    const Case cases[] = {
        {"2.5 at 40", false, "2.5", "40", "1", "100", "", "40"},
        {"31.5 rounds up, the rate as keyed", false, "3", "10.50", "1", "32", "", "10.50"},
        {"987.6543 x 4 are 3,951: the rate as keyed", false, "4", "987.6543", "1", "3951", "", "987.6543"},
        {"an empty basis counts 1", false, "10", "25", "", "250", "", "25"},
        {"a basis of 0 counts 1", false, "10", "25", "0", "250", "", "25"},
        {"a rate per 100", false, "250", "40", "100", "100", "", "40"},
        {"an amount typed gives the rate", false, "4", "10", "1", "40", "50", "12.5"},
        {"an amount typed in whole rupees", false, "3", "10.50", "1", "32", "33", "11"},
        {"no quantity: the rate stays", false, "0", "10", "1", "0", "500", "10"},
        {"CMT lines are priced by the CMT", true, "2.5", "400", "1", "1000", "", "400"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<Invoice_Form> w = Added_Invoice(c.cmt);
        const int priced = w->Lines->layout().priced;
        w->Lines_Array.setValue(0, 8, c.per);
        Type_Cell(*w, 0, priced, c.measure);
        Type_Cell(*w, 0, 7, c.rate);
        EXPECT_EQ(Cell(w->Lines_Array, 0, 9), c.amount);
        if (*c.typed)
            Type_Cell(*w, 0, 9, c.typed);
        // Leaving the amount cell works the rate back from an amount typed
        // other than the one the rate makes, and only then.
        EXPECT_TRUE(w->Lines->Leave_Cell(0, 9));
        EXPECT_DOUBLE_EQ(Number_Of(w->Lines_Array.value(0, 7)), QString(c.rateAfter).toDouble());
        EXPECT_EQ(w->lblAmount->text(), Format_Number(Number_Of(w->Lines_Array.value(0, 9)), "0.00"));
        if (c.cmt) {
            Type_Cell(*w, 0, 5, "9"); // the pieces price nothing
            EXPECT_EQ(Cell(w->Lines_Array, 0, 9), c.amount);
        }
    }
}

TEST_F(Vat_Lines, LeavingAQuantityOfNothingIsRefusedANegativeOneIsNot)
{
    frmInvoice goods;
    goods.Form_Load();
    goods.CmdAdd_Click();
    EXPECT_FALSE(goods.Lines->Leave_Cell(0, 5));
    EXPECT_EQ(boxes.lastPrompt(), "Qty Cannot Be Empty...Please Enter");
    EXPECT_EQ(boxes.calls().last().title, Application_Title);
    goods.Lines_Array.setValue(0, 5, "-2");
    EXPECT_TRUE(goods.Lines->Leave_Cell(0, 5));

    frmInvoiceCMT cmt;
    cmt.Form_Load();
    cmt.CmdAdd_Click();
    EXPECT_TRUE(cmt.Lines->Leave_Cell(0, 5)) << "the pieces may stay empty";
    boxes.clear();
    EXPECT_FALSE(cmt.Lines->Leave_Cell(0, 6));
    EXPECT_EQ(boxes.lastPrompt(), "Qty Cannot Be Empty...Please Enter") << "the CMT under the quantity's message";
}

TEST_F(Vat_Lines, NumbersTakeDigitsOnlyAndTextsNoQuotes)
{
    frmInvoice w;
    w.Form_Load();
    struct Case {
        int column;
        QChar typed;
        bool allowed;
    };
    for (const Case c : {Case{5, 'a', false}, Case{5, '7', true}, Case{5, '.', true}, Case{5, '-', true}, Case{7, 'x', false},
                         Case{9, ' ', false}, Case{4, '\'', false}, Case{4, '"', false}, Case{4, 'a', true}, Case{2, 'B', true}}) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(w.Lines->Key_Allowed(c.column, c.typed), c.allowed) << QString(c.typed).toStdString();
    }
}

TEST_F(Vat_Lines, DeleteRemovesALineAndInsertAppendsOneAtTheEnd)
{
    frmInvoice w;
    Saved_Worked_Invoice(w);
    const qint64 second = Number("SELECT MAX(Autotrno) FROM Inv_Sub");
    w.CmdEdit_Click();
    for (int i = 0; i < 3; ++i)
        Key_Line(w, Item_A, "1");
    ASSERT_EQ(w.Lines_Array.rowCount(), 5);

    // Insert from the first line: the sixth, with a basis of 1, the cursor on its item.
    w.TDB1->setCurrentCell(0, 5);
    w.Lines->Key_Down(45);
    ASSERT_EQ(w.Lines_Array.rowCount(), 6);
    EXPECT_EQ(Cell(w.Lines_Array, 5, 8), "1");
    EXPECT_EQ(w.TDB1->row(), 5);
    EXPECT_EQ(w.TDB1->col(), 2);

    // A line never saved goes at Yes, and nothing is listed for the save.
    boxes.queue(vbYes);
    w.Lines->Key_Down(46);
    EXPECT_EQ(boxes.lastPrompt(), "Are You sure to Delete this Record.. ? ");
    EXPECT_EQ(w.Lines_Array.rowCount(), 5);
    EXPECT_TRUE(w.Lines->Removed_Ids.isEmpty());
    // A stored line is listed; No keeps it.
    w.TDB1->setCurrentCell(1, 5);
    boxes.queue(vbNo);
    w.Lines->Key_Down(46);
    EXPECT_EQ(w.Lines_Array.rowCount(), 5);
    boxes.queue(vbYes);
    w.Lines->Key_Down(46);
    EXPECT_EQ(w.Lines->Removed_Ids, QVector<qint64>{second});
    // 2,500 and three lines of 1 at 40, the 100 of A removed: the totals
    // lose the line at once, and keep it so when the grid is left.
    EXPECT_EQ(w.lblAmount->text(), "2620.00");
    Leave_Lines(w);
    EXPECT_EQ(w.lblAmount->text(), "2620.00");
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Count("Inv_Sub", "Autotrno=" + QString::number(second)), 0);
    EXPECT_EQ(Count("Inv_Sub", "MainAuto=125"), 4);
}

TEST_F(Vat_Lines, AGoodsItemBringsItsUnitBasisAndSaleRateACmtItemNothing)
{
    Year_Conn.exec(QString("UPDATE ItemMaster SET OpRate = 100 WHERE Autotrno=%1").arg(Item_B));
    frmInvoice goods;
    goods.Form_Load();
    goods.CmdAdd_Click();
    Pick_Item(goods, 0, Item_B);
    EXPECT_EQ(goods.TDB1->cellText(0, 2), "B");
    EXPECT_EQ(goods.TDB1->cellText(0, 3), "Sal Sizes");
    EXPECT_EQ(goods.TDB1->cellText(0, 6), "CFT");
    EXPECT_DOUBLE_EQ(Number_Of(goods.Lines_Array.value(0, 8)), 100);
    EXPECT_DOUBLE_EQ(Number_Of(goods.Lines_Array.value(0, 7)), 250);
    // Enter passing over the description of a line whose item is unchanged
    // keeps the rate keyed on it.
    goods.Lines_Array.setValue(0, 7, "199");
    goods.TDB1->setCurrentCell(0, 3);
    goods.Lines->Key_Down(13);
    EXPECT_DOUBLE_EQ(Number_Of(goods.Lines_Array.value(0, 7)), 199);
    // F10 in the quantity looks nothing up.
    int lookups = 0;
    Set_Lookup_Window_Opener([&] {
        ++lookups;
        Clear_Help_Values();
    });
    goods.Lines_Array.setValue(0, 5, "2");
    goods.TDB1->setCurrentCell(0, 5);
    goods.Lines->Key_Down(121);
    EXPECT_EQ(lookups, 0);

    frmInvoiceCMT cmt;
    cmt.Form_Load();
    cmt.CmdAdd_Click();
    Pick_Item(cmt, 0, Item_B);
    EXPECT_EQ(cmt.TDB1->cellText(0, 3), "Sal Sizes");
    EXPECT_TRUE(cmt.Lines_Array.value(0, 7).isNull());
    EXPECT_TRUE(cmt.Lines_Array.value(0, 8).isNull());
    EXPECT_EQ(cmt.TDB1->gridColumnCount(), 10);
    EXPECT_EQ(cmt.TDB1->column(6).caption, "CMT");
}

class Vat_Order : public Vat_Fixture {
protected:
    void SetUp() override
    {
        Vat_Fixture::SetUp();
        Year_Conn.exec(QString("INSERT INTO PO_Main (Autotrno, PONo, PartyPONO, PODate, PartyAuto) VALUES"
                               " (50, 'SJO/00001', 'PO-7', '2018-05-02', %1)")
                           .arg(Party));
        // B: 10 ordered, 4 invoiced; A: invoiced in full; a line never invoiced at all (no SaleQty).
        Year_Conn.exec(QString("INSERT INTO PO_Sub (MainAuto, SrNO, ItemAuto, Qty, Rate, SaleQty) VALUES"
                               " (50, 1, %1, 10, 260, 4), (50, 2, %2, 3, 45, 3), (50, 3, %2, 5, 45, NULL)")
                           .arg(Item_B)
                           .arg(Item_A));
    }
    static void Pick_Order(Invoice_Form &w)
    {
        Set_Lookup_Window_Opener([] {
            Help_Value1 = QStringLiteral("50");
            Help_Value2 = QStringLiteral("PO-7");
        });
        w.Txt_F10(8);
        Set_Lookup_Window_Opener([] { Clear_Help_Values(); });
    }
    static double Sold(int item) { return Number(QString("SELECT SUM(SaleQty) FROM PO_Sub WHERE ItemAuto=%1").arg(item)); }
};

TEST_F(Vat_Order, AnOrdersPendingLinesReplaceTheLinesTypedByHand)
{
    frmInvoice w;
    w.Form_Load();
    w.CmdAdd_Click();
    Key_Line(w, Item_A, "1");
    Key_Line(w, Item_A, "2");
    Pick_Order(w);
    EXPECT_TRUE(Help_Sql.endsWith(QString("WHERE master.autotrno=%1").arg(Party))) << Help_Sql.toStdString();
    EXPECT_EQ(w.txt[8]->text(), "PO-7");
    EXPECT_EQ(w.lblOrderAuto->text(), "50");
    ASSERT_EQ(w.Lines_Array.rowCount(), 1) << "only what is still to deliver";
    EXPECT_EQ(w.TDB1->cellText(0, 2), "B");
    EXPECT_EQ(w.TDB1->cellText(0, 6), "CFT");
    EXPECT_DOUBLE_EQ(Number_Of(w.Lines_Array.value(0, 5)), 6);
    EXPECT_DOUBLE_EQ(Number_Of(w.Lines_Array.value(0, 7)), 260);
    // Priced as it is drawn, and counted in the totals: 6 at 260.
    EXPECT_EQ(db::Recordset::toText(w.Lines_Array.value(0, 9)), "1560");
    EXPECT_EQ(w.lblAmount->text(), "1560.00");

    // The order's lines are the invoice's: nothing is appended or looked up.
    w.Lines->Key_Down(45);
    EXPECT_EQ(w.Lines_Array.rowCount(), 1);
    int lookups = 0;
    Set_Lookup_Window_Opener([&] {
        ++lookups;
        Clear_Help_Values();
    });
    w.TDB1->setCurrentCell(0, 2);
    w.Lines->Key_Down(121);
    EXPECT_EQ(lookups, 0);

    // A party without orders, or none chosen, lists nothing and changes nothing.
    w.lblPartyAuto->setText("0");
    w.Txt_F10(8);
    EXPECT_TRUE(Help_Sql.endsWith("WHERE master.autotrno=0"));
    EXPECT_EQ(w.lblOrderAuto->text(), "50");
}

TEST_F(Vat_Order, TheOrdersInvoicedQuantityFollowsSaveEditCancelAndDelete)
{
    frmInvoice w;
    w.Form_Load();
    w.CmdAdd_Click();
    Pick_Order(w);
    Type_Cell(w, 0, 5, "5");
    EXPECT_EQ(Cell(w.Lines_Array, 0, 9), "1300");
    Choose_Vat(w);
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_DOUBLE_EQ(Sold(Item_B), 9);
    EXPECT_DOUBLE_EQ(Sold(Item_A), 3) << "other items untouched";
    EXPECT_EQ(Number("SELECT OrderAuto FROM Inv_Mast"), 50);

    w.CmdEdit_Click();
    EXPECT_DOUBLE_EQ(Sold(Item_B), 4) << "taken off while edited";
    ASSERT_TRUE(w.CmdCancel_Click());
    EXPECT_DOUBLE_EQ(Sold(Item_B), 9) << "and put back by Cancel";

    w.CmdEdit_Click();
    Type_Cell(w, 0, 5, "6");
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_DOUBLE_EQ(Sold(Item_B), 10);

    boxes.queue(vbYes);
    w.CmdDelete_Click();
    EXPECT_DOUBLE_EQ(Sold(Item_B), 4);
}

} // namespace

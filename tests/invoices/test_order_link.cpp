// An invoice drawn on a sales job order: the order's pending lines offered
// to it, and the quantity invoiced kept on the order's lines through save,
// edit, cancel and delete, always against the order the invoice is stored with.

#include "invoice_fixture.h"

#include "invoices/invoicestore.h"

namespace {

// The engine as a goods window that links orders (as the one-grid GST and
// VAT goods invoices do): keyed lines priced per quantity, no pieces.
Invoice_Settings Order_Linked_Settings()
{
    Invoice_Settings s = Sawn_Size_Gst_Settings();
    s.windowName = QStringLiteral("orderLinkedGoods");
    s.billMode = 1;
    s.kindFilter = QStringLiteral(" Where  EntryMode=2 And BillMode = 1");
    s.newestSql = QStringLiteral("select max(Autotrno) from Inv_Mast Where  EntryMode=2 And BillMode = 1");
    s.newestAfterDeleteSql = QStringLiteral("Select Max(Autotrno) from Inv_Mast  Where EntryMode = 2 And BillMode = 1");
    s.countSql = QStringLiteral("select count(*)  from Inv_Mast Where  EntryMode=2 And BillMode = 1");
    s.pieces = Pieces_Kind::None;
    s.lines = Line_Kind::General;
    s.pricing = Line_Pricing::Rate_Per_Quantity;
    s.quantities = Header_Quantities::None;
    s.stock = Stock_Posting::None;
    s.orderLink = true;
    return s;
}

class Order_Link : public Invoice_Fixture {
protected:
    void SetUp() override
    {
        Invoice_Fixture::SetUp();
        Year_Conn.exec("DELETE FROM PO_Sub");
        Year_Conn.exec(QString("INSERT INTO PO_Main (Autotrno, PONo, PartyPONO, PartyAuto) VALUES (50, 'SJO/00001', 'PO-7', %1),"
                               " (51, 'SJO/00002', 'PO-8', %1)")
                           .arg(Party));
        // Order 50: ten of B still to invoice, A already invoiced in full.
        Year_Conn.exec(QString("INSERT INTO PO_Sub (MainAuto, SrNO, ItemAuto, Qty, Rate, SaleQty) VALUES"
                               " (50, 1, %1, 10, 275.5, 0), (50, 2, %2, 3, 90, 3), (51, 1, %2, 2, 90, 2)")
                           .arg(Item_B)
                           .arg(Item_A));
    }
    static double Sold(int order, int item)
    {
        return Number(QString("SELECT SaleQty FROM PO_Sub WHERE MainAuto=%1 AND ItemAuto=%2").arg(order).arg(item));
    }
    static void Pick_Order(Invoice_Form &w, const QString &id, const QString &number)
    {
        Set_Lookup_Window_Opener([=] {
            Help_Value1 = id;
            Help_Value2 = number;
        });
        w.Txt_F10(8);
        Set_Lookup_Window_Opener([] { Clear_Help_Values(); });
    }
    static void Set_Quantity(Invoice_Form &w, int row, const QString &qty)
    {
        w.Lines_Array.setValue(row, 5, qty);
        w.Lines->Cell_Committed(row, 5);
    }
};

TEST_F(Order_Link, TheOrdersPendingLinesBecomeTheInvoicesLines)
{
    const Invoice_Settings settings = Order_Linked_Settings();
    Invoice_Form w(settings);
    w.Form_Load();
    w.CmdAdd_Click();
    ASSERT_NE(w.lblOrderAuto, nullptr);

    // An order with nothing left to invoice changes nothing.
    Pick_Order(w, "51", "PO-8");
    EXPECT_EQ(w.Lines_Array.rowCount(), 1);
    EXPECT_TRUE(w.Lines_Array.value(0, 2).isNull());
    EXPECT_TRUE(Help_Sql.endsWith(QString("WHERE master.autotrno=%1").arg(Party))) << Help_Sql.toStdString();

    Pick_Order(w, "50", "PO-7");
    EXPECT_EQ(w.lblOrderAuto->text(), "50");
    EXPECT_EQ(w.txt[8]->text(), "PO-7");
    ASSERT_EQ(w.Lines_Array.rowCount(), 1) << "only the line still to invoice";
    EXPECT_EQ(w.Lines_Array.value(0, 2).toInt(), Item_B);
    EXPECT_EQ(w.TDB1->cellText(0, 3), "Sal Sizes");
    EXPECT_EQ(w.TDB1->cellText(0, 6), "CFT");
    EXPECT_DOUBLE_EQ(Number_Of(w.Lines_Array.value(0, 5)), 10);
    EXPECT_DOUBLE_EQ(Number_Of(w.Lines_Array.value(0, 7)), 275.5);
    EXPECT_TRUE(w.Lines_Array.value(0, 0).isNull()) << "a new line for the save";

    // While an order is linked no line is added.
    w.Lines->Key_Down(45);
    EXPECT_EQ(w.Lines_Array.rowCount(), 1);
}

TEST_F(Order_Link, TheQuantityInvoicedFollowsTheStoredInvoice)
{
    const Invoice_Settings settings = Order_Linked_Settings();
    Invoice_Form w(settings);
    w.Form_Load();
    w.CmdAdd_Click();
    Pick_Order(w, "50", "PO-7");
    Set_Quantity(w, 0, "4");
    EXPECT_EQ(Cell(w.Lines_Array, 0, 9), "1102");
    Choose_Tax(w, Gst5, "GST");
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Number("SELECT OrderAuto FROM Inv_Mast WHERE Autotrno=125"), 50);
    EXPECT_DOUBLE_EQ(Sold(50, Item_B), 4);
    EXPECT_DOUBLE_EQ(Sold(50, Item_A), 3) << "other items of the order are untouched";
    EXPECT_EQ(w.txt[8]->text(), "PO-7") << "shown by the party's order number";

    w.CmdEdit_Click();
    ASSERT_TRUE(w.Is_Editing);
    EXPECT_DOUBLE_EQ(Sold(50, Item_B), 0) << "taken off while the invoice is edited";
    ASSERT_TRUE(w.CmdCancel_Click());
    EXPECT_DOUBLE_EQ(Sold(50, Item_B), 4) << "and put back by the cancel";

    w.CmdEdit_Click();
    Set_Quantity(w, 0, "6");
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_DOUBLE_EQ(Sold(50, Item_B), 6);

    boxes.queue(vbYes);
    w.CmdDelete_Click();
    EXPECT_EQ(Count("Inv_Mast"), 0);
    EXPECT_DOUBLE_EQ(Sold(50, Item_B), 0);
}

TEST_F(Order_Link, LinesDrawnAgainReplaceTheStoredOnesAndMoveToTheNewOrder)
{
    const Invoice_Settings settings = Order_Linked_Settings();
    Invoice_Form w(settings);
    w.Form_Load();
    w.CmdAdd_Click();
    Pick_Order(w, "50", "PO-7");
    Set_Quantity(w, 0, "4");
    Choose_Tax(w, Gst5, "GST");
    ASSERT_TRUE(w.CmdSave_Click());

    // Drawing the order again in an edit replaces the stored line instead of adding to it.
    Year_Conn.exec(QString("INSERT INTO PO_Sub (MainAuto, SrNO, ItemAuto, Qty, Rate, SaleQty) VALUES (51, 2, %1, 5, 300, 0)").arg(Item_B));
    w.CmdEdit_Click();
    Pick_Order(w, "51", "PO-8");
    ASSERT_EQ(w.Lines_Array.rowCount(), 1);
    Set_Quantity(w, 0, "5");
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Count("Inv_Sub"), 1);
    EXPECT_DOUBLE_EQ(Sold(50, Item_B), 0) << "the order it was moved from";
    EXPECT_DOUBLE_EQ(Sold(51, Item_B), 5);
}

} // namespace

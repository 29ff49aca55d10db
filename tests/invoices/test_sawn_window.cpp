// The sawn-size GST invoice window: the same engine with its own kind, its
// pieces of width, thickness and length, the header quantities, item stock
// and its message title.

#include "invoice_fixture.h"

#include "invoices/frmInvoiceGST13.h"
#include "invoices/frmInvoiceGST14.h"
#include "platform/numbox.h"
#include "support/usernames.h"

namespace {

class Sawn_Window : public Invoice_Fixture {
protected:
    double Stock(const char *column) { return Number(QString("SELECT %1 FROM ItemMaster WHERE Autotrno=%2").arg(column).arg(Item_B)); }

    // Pieces 4 x 2 x 10 x 3 (1.67) and 6 x 2 x 12 x 5 (5.00), one line.
    void Key_Sizes(frmInvoiceGST13 &w)
    {
        w.CmdAdd_Click();
        Key_Size(w, Item_B, 4, 2, 10, 3);
        Key_Size(w, Item_B, 6, 2, 12, 5);
        ASSERT_TRUE(w.CmdOk_Click());
    }
};

TEST_F(Sawn_Window, SizesGiveCubicFeetWithTheFixedDivisor)
{
    frmInvoiceGST13 w;
    w.Form_Load();
    EXPECT_EQ(w.LblTitle->text(), "INVOICE ENTRY  [Size Entry]");
    w.CmdAdd_Click();
    EXPECT_EQ(w.cbobilltype->currentText(), "GST");
    EXPECT_EQ(w.txt[33]->text(), "DESI NEEM");
    Key_Size(w, Item_B, 4, 2, 10, 3);
    EXPECT_EQ(Cell(w.Pieces_Array, 0, 9), "1.67");
    EXPECT_EQ(w.Pieces_Array.value(0, 8).toInt(), 144);
    EXPECT_EQ(w.Pieces_Array.value(0, 10).toInt(), Range_S);
    // A length in no range of the item is refused on leaving the cell.
    w.Pieces_Array.setValue(0, 6, "20");
    EXPECT_FALSE(w.Pieces->Leave_Cell(0, 6));
    EXPECT_EQ(boxes.lastPrompt(), "Given Length is not valid... So enter valid length....");
    EXPECT_EQ(boxes.calls().last().title, Application_Title);
    // A row without an item stops OK under this window's own title.
    w.Pieces_Array.setValue(0, 6, "10");
    w.Pieces->Key_Down(45);
    w.Pieces_Array.setValue(1, 2, QVariant());
    EXPECT_FALSE(w.CmdOk_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Please Insert Item. . .");
    EXPECT_EQ(boxes.calls().last().title, "Brantwell");
}

TEST_F(Sawn_Window, SaveWritesTheHeaderQuantitiesAndTakesTheLinesOffStock)
{
    frmInvoiceGST13 w;
    w.Form_Load();
    Key_Sizes(w);
    ASSERT_EQ(w.Lines_Array.rowCount(), 1);
    EXPECT_DOUBLE_EQ(w.Lines_Array.value(0, 5).toDouble(), 8);
    EXPECT_NEAR(w.Lines_Array.value(0, 6).toDouble(), 6.67, 1e-9);
    w.Lines_Array.setValue(0, 9, 2); // two cubic feet to the rate's unit
    Price_Line(w, 0, "150");
    EXPECT_EQ(Cell(w.Lines_Array, 0, 10), "1001"); // 6.67 x 150 = 1000.5
    Choose_Tax(w, Gst5, "GST");
    ASSERT_TRUE(w.CmdSave_Click());
    const db::Recordset h = Year_Conn.execute("SELECT EntryMode, BillMode, TotQty, NetQty, NetAmount FROM Inv_Mast WHERE Autotrno=125");
    EXPECT_EQ(h.value("EntryMode").toInt(), 2);
    EXPECT_EQ(h.value("BillMode").toInt(), 2);
    EXPECT_DOUBLE_EQ(h.value("TotQty").toDouble(), 3.335); // 6.67 / 2
    EXPECT_DOUBLE_EQ(h.value("NetQty").toDouble(), 8);
    EXPECT_DOUBLE_EQ(Stock("ClQty"), 92);
    EXPECT_DOUBLE_EQ(Stock("ClValue"), 50000 - 1001);

    // Edit puts the lines back on stock; Cancel takes them off again.
    w.CmdEdit_Click();
    EXPECT_DOUBLE_EQ(Stock("ClQty"), 100);
    ASSERT_TRUE(w.CmdCancel_Click());
    EXPECT_DOUBLE_EQ(Stock("ClQty"), 92);

    // Edit with fewer pieces, then Save: the stock follows the new lines.
    w.CmdEdit_Click();
    w.Pieces_Array.setValue(1, 7, "3");
    w.Pieces->Cell_Committed(1, 7);
    ASSERT_TRUE(w.CmdOk_Click());
    Price_Line(w, 0, "150");
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_DOUBLE_EQ(Stock("ClQty"), 94);

    boxes.queue(vbYes);
    w.CmdDelete_Click();
    EXPECT_DOUBLE_EQ(Stock("ClQty"), 100);
    EXPECT_DOUBLE_EQ(Stock("ClValue"), 50000);
}

// Clerks whose names hold "%1" (before, every save failed with the server's
// "error in your SQL syntax"), "%2", quotes, a backslash, markup or letters
// of another alphabet each save an invoice and open it for editing, the
// edit's hold naming the clerk as written.
TEST_F(Sawn_Window, ClerksOfAnyNameSaveAndEditInvoices)
{
    const QString saved = User_Name;
    int invoices = 0;
    for (const QString &name : test::Unusual_User_Names()) {
        SCOPED_TRACE(name.toStdString());
        User_Name = name;
        boxes.clear();
        frmInvoiceGST13 w;
        w.Form_Load();
        Key_Sizes(w);
        Price_Line(w, 0, "150");
        Choose_Tax(w, Gst5, "GST");
        ASSERT_TRUE(w.CmdSave_Click()) << boxes.lastPrompt().toStdString();
        ++invoices;
        EXPECT_EQ(Number("SELECT COUNT(*) FROM Inv_Mast"), invoices);
        w.CmdEdit_Click();
        EXPECT_EQ(Year_Conn.scalar("SELECT user_name FROM edit_holds WHERE doc_table = 'Inv_Mast'").toString(), name);
        ASSERT_TRUE(w.CmdCancel_Click()) << boxes.lastPrompt().toStdString();
        EXPECT_EQ(Number("SELECT COUNT(*) FROM edit_holds"), 0);
    }
    User_Name = saved;
    EXPECT_DOUBLE_EQ(Stock("ClQty"), 100 - 8 * invoices);
}

TEST_F(Sawn_Window, CancelOfAnEditPutsTheInvoiceItsPostingsAndItsBillBackAsTheyWere)
{
    frmInvoiceGST13 w;
    w.Form_Load();
    Key_Sizes(w);
    Price_Line(w, 0, "150");
    Choose_Tax(w, Gst5, "GST");
    ASSERT_TRUE(w.CmdSave_Click());
    auto stored = [] {
        return Year_Conn
            .scalar("SELECT CONCAT((SELECT CONCAT_WS('/', NetAmount, TotQty, NetQty, InEdit) FROM Inv_Mast WHERE Autotrno=125), ' | ',"
                    " (SELECT GROUP_CONCAT(CONCAT_WS('/', Rate, Amount, Qty) ORDER BY Autotrno) FROM Inv_Sub WHERE MainAuto=125), ' | ',"
                    " (SELECT COUNT(*) FROM Inv_Multisub WHERE MainAuto=125), ' | ',"
                    " (SELECT GROUP_CONCAT(CONCAT_WS('/', Autotrno, ROUND(CL_BAL, 2)) ORDER BY Autotrno) FROM Master), ' | ',"
                    " (SELECT GROUP_CONCAT(CONCAT_WS('/', BILL_Amt, REC_AMT)) FROM a_mast))")
            .toString();
    };
    const QString before = stored();
    const double stock = Stock("ClQty");

    // Edit: a piece fewer, OK on the pieces (which stores them), a new rate, Cancel.
    w.CmdEdit_Click();
    w.Pieces_Array.setValue(1, 7, "3");
    w.Pieces->Cell_Committed(1, 7);
    ASSERT_TRUE(w.CmdOk_Click());
    EXPECT_EQ(Cell(w.Lines_Array, 0, 8), "150"); // the rate keyed before stays
    Price_Line(w, 0, "200");
    ASSERT_TRUE(w.CmdCancel_Click());
    EXPECT_EQ(stored(), before);
    EXPECT_DOUBLE_EQ(Stock("ClQty"), stock);
    EXPECT_EQ(Count("edit_holds"), 0);
}

TEST_F(Sawn_Window, AnAmountWorkedOutBeyondWhatAFirmCanHaveIsRefusedAtSave)
{
    frmInvoiceGST13 w;
    w.Form_Load();
    Key_Sizes(w);
    // The largest rate a box takes, times 6.67 cubic feet.
    Price_Line(w, 0, "99999999999.99");
    Choose_Tax(w, Gst5, "GST");
    boxes.clear();
    EXPECT_FALSE(w.CmdSave_Click());
    EXPECT_EQ(boxes.lastPrompt(), Figure_Too_Large);
    EXPECT_DOUBLE_EQ(Balance(Party), 0);
    EXPECT_EQ(Count("a_mast"), 0);
    // A figure within the bound saves.
    Price_Line(w, 0, "150");
    EXPECT_TRUE(w.CmdSave_Click()) << boxes.lastPrompt().toStdString();
}

TEST_F(Sawn_Window, HalfTaxesRoundAwayFromZeroOnTheirOwn)
{
    frmInvoiceGST13 w;
    w.Form_Load();
    Key_Sizes(w);
    w.Lines_Array.setValue(0, 10, "1005");
    w.Lines->Cell_Committed(0, 10);
    Choose_Tax(w, Gst5, "GST");
    EXPECT_EQ(w.lblTaxableAmt->text(), "1005.00");
    EXPECT_EQ(w.lblTAXAMT[0]->text(), "25.13");
    EXPECT_EQ(w.lblTAXAMT[1]->text(), "25.13");
    EXPECT_EQ(w.txt[6]->text(), "5.00");
    EXPECT_EQ(w.lblTaxAmt->text(), "50.26");
    EXPECT_EQ(w.lblNetAmount->text(), "1055.26");
    Choose_Tax(w, Gst5, "IGST");
    EXPECT_EQ(w.lblTAXAMT[2]->text(), "50.25");
    EXPECT_EQ(w.lblTAXAMT[0]->text(), "0.00");
}

TEST_F(Sawn_Window, EachWindowBrowsesOnlyItsOwnKind)
{
    // A round-wood invoice and a sawn one.
    frmInvoiceGST14 round;
    round.Form_Load();
    round.CmdAdd_Click();
    Key_Log(round, Item_A, 20, 40, 2);
    ASSERT_TRUE(round.CmdOk_Click());
    Price_Line(round, 0, "1250");
    ASSERT_TRUE(round.CmdSave_Click());

    frmInvoiceGST13 w;
    w.Form_Load();
    EXPECT_EQ(w.LblREcNo->text(), "Total Records: 0");
    Key_Sizes(w);
    w.txt[33]->setText("TEAK");
    Price_Line(w, 0, "100");
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(w.LblREcNo->text(), "Total Records: 1");
    w.Navigate(1);
    EXPECT_EQ(w.BillMode->text(), "2");
    w.Navigate(2);
    EXPECT_EQ(w.Record_Id, 126) << "the round-wood invoice is never shown";
    // Add proposes the wood name of the invoice on screen.
    w.CmdAdd_Click();
    EXPECT_EQ(w.txt[33]->text(), "TEAK");
    EXPECT_EQ(w.txt[0]->text(), "A015");
    EXPECT_TRUE(w.CmdCancel_Click());
}

} // namespace

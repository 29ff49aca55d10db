// The round-wood GST invoice window offscreen on a real server: the worked
// invoice from its logs to its postings, edit, cancel, delete, the row
// lock between workstations, and the series' last number.

#include "invoice_fixture.h"

#include "invoices/frmInvoiceGST14.h"
#include "invoices/invoicestore.h"

#include <QApplication>

#include <thread>

namespace {

// Drives the window through its own handlers, then checks the result on its widgets and arrays
// and, by SQL through Year_Conn, in the tables. An entry runs in a fixed order: Form_Load, Add,
// the logs, OK to turn the pieces into lines, price and tax on those lines, then Save, which
// posts. Key_Worked_Invoice covers the steps between Form_Load and Save, so tests share one set of
// figures. Message boxes go through the fixture's boxes object: an answer is queued before the
// click that asks for it, and prompts stay recorded until cleared.
class Round_Window : public Invoice_Fixture {
protected:
    // Add, one log (20 x 40 x 2 = 27.78 CFT), its pieces confirmed and its
    // line priced at 1250 under the 18 % class within the state.
    void Key_Worked_Invoice(frmInvoiceGST14 &w)
    {
        w.CmdAdd_Click();
        Key_Log(w, Item_A, 20, 40, 2);
        // OK has to come before the price, because it builds the lines from the pieces and row 0
        // does not exist until then. A failed ASSERT here leaves only this helper; the calling
        // test carries on.
        ASSERT_TRUE(w.CmdOk_Click());
        Price_Line(w, 0, "1250");
        Choose_Tax(w, Gst18, "GST");
    }
    // Finds a line by the range id in column 4, so the tests need not assume the order in which OK
    // builds the lines. Gives the first match or -1, which callers must rule out before using it
    // as a row.
    static int Line_Of_Range(const Invoice_Form &w, int range)
    {
        for (int r = 0; r < w.Lines_Array.rowCount(); ++r)
            if (w.Lines_Array.value(r, 4).toInt() == range)
                return r;
        return -1;
    }
};

TEST_F(Round_Window, OpensEmptyWithOnlyAddAndExit)
{
    frmInvoiceGST14 w;
    w.Form_Load();
    EXPECT_TRUE(w.CmdAdd->isEnabled());
    EXPECT_TRUE(w.CmdExit->isEnabled());
    for (QPushButton *b : {w.CmdEdit, w.CmdDelete, w.CmdSave, w.CmdCancel, w.CmdFirst, w.CmdNext, w.CmdPrint})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(w.LblREcNo->text(), "Total Records: 0");
    EXPECT_EQ(w.LblTitle->text(), "Roundwood Invoice Entry");
    EXPECT_FALSE(w.SSTab1->isTabEnabled(1));
}

TEST_F(Round_Window, WorkedLogsGiveTheirCubicFeetAndTwoLinesPerRange)
{
    frmInvoiceGST14 w;
    w.Form_Load();
    w.CmdAdd_Click();
    EXPECT_EQ(w.txt[0]->text(), "A013");
    EXPECT_TRUE(w.txt[0]->isReadOnly());
    EXPECT_EQ(w.txt[33]->text(), "NEEM WOOD");
    EXPECT_EQ(w.cbobilltype->currentText(), "IGST");
    EXPECT_EQ(w.Combo1->currentText(), "B2B");
    EXPECT_EQ(w.cboTranType->currentText(), "Debit");
    EXPECT_EQ(w.txt[1]->text(), "S1");
    EXPECT_EQ(w.lblPartyName->text(), "Ganesh Saw Mill");
    EXPECT_EQ(w.SSTab1->currentIndex(), 1);
    EXPECT_FALSE(w.SSTab1->isTabEnabled(0));

    Key_Log(w, Item_A, 20, 40, 2);
    Key_Log(w, Item_A, 10, 35, 1);
    Key_Log(w, Item_A, 12, 45, 3);
    // The three figures agree with first size x second size squared x pieces / 2304: 20 x 1600 x 2
    // / 2304 = 27.78, 10 x 1225 x 1 / 2304 = 5.32 and 12 x 2025 x 3 / 2304 = 31.64. The total of
    // 64.74 is their sum.
    EXPECT_EQ(Cell(w.Pieces_Array, 0, 8), "27.78");
    EXPECT_EQ(Cell(w.Pieces_Array, 1, 8), "5.32");
    EXPECT_EQ(Cell(w.Pieces_Array, 2, 8), "31.64");
    EXPECT_EQ(w.lblTotalpiece->text(), "6.00");
    EXPECT_EQ(w.lblTotalCFT->text(), "64.74");

    ASSERT_TRUE(w.CmdOk_Click());
    // OK already stores the header and the pieces, so the invoice has its id before Save.
    EXPECT_EQ(w.Record_Id, 125);
    EXPECT_TRUE(w.Is_Adding) << "confirming the pieces does not end the add";
    EXPECT_EQ(w.SSTab1->currentIndex(), 0);
    EXPECT_EQ(Count("Inv_Multisub", "MainAuto=125"), 3);
    EXPECT_EQ(Count("Inv_Sub"), 0) << "lines reach the table at Save";
    EXPECT_DOUBLE_EQ(Number("SELECT TotQty FROM Inv_Mast WHERE Autotrno=125"), 64.74);
    // The posting key stays empty until Save fills it; a null would also read as an empty string
    // here.
    EXPECT_EQ(Year_Conn.scalar("SELECT ACAutotrno FROM Inv_Mast WHERE Autotrno=125").toString(), "");
    ASSERT_EQ(w.Lines_Array.rowCount(), 2);
    const int r2 = Line_Of_Range(w, Range_R2), r1 = Line_Of_Range(w, Range_R1);
    ASSERT_GE(r2, 0);
    ASSERT_GE(r1, 0);
    EXPECT_EQ(w.TDB1->cellText(r2, 2), "A");
    EXPECT_EQ(w.TDB1->cellText(r2, 4), "R2");
    // The first and third logs share range R2: 2 + 3 = 5 pieces and 27.78 + 31.64 = 59.42 cubic
    // feet. The second log stands alone in R1.
    EXPECT_DOUBLE_EQ(w.Lines_Array.value(r2, 5).toDouble(), 5);
    EXPECT_EQ(w.TDB1->cellText(r2, 6), "59.420");
    EXPECT_DOUBLE_EQ(w.Lines_Array.value(r1, 5).toDouble(), 1);
    EXPECT_EQ(w.TDB1->cellText(r1, 6), "5.320");
    EXPECT_EQ(w.TDB1->cellText(r1, 7), "CFT");
    for (int r = 0; r < 2; ++r)
        EXPECT_TRUE(w.Lines_Array.value(r, 8).isNull() && w.Lines_Array.value(r, 10).isNull()) << "rebuilt lines wait for their price";

    // The rate gives the amount in whole rupees; an amount gives the rate back.
    Price_Line(w, r2, "100");
    EXPECT_EQ(Cell(w.Lines_Array, r2, 10), "5942");
    w.Lines_Array.setValue(r1, 10, "1000");
    // Setting the array alone works nothing out; committing the cell does. The rate comes back as
    // 1000 / 5.32 = 187.97, and the total is 5942 + 1000 = 6942.
    w.Lines->Cell_Committed(r1, 10);
    EXPECT_EQ(Cell(w.Lines_Array, r1, 8), "187.97");
    EXPECT_EQ(w.lblAmount->text(), "6942.00");

    // Every confirmation of the pieces rebuilds the lines afresh, wherever the cursor stood.
    w.TDB1->setCurrentCell(r1, 10);
    ASSERT_TRUE(w.CmdOk_Click());
    for (int r = 0; r < 2; ++r)
        EXPECT_TRUE(w.Lines_Array.value(r, 8).isNull() && w.Lines_Array.value(r, 10).isNull()) << "line " << r;
    // Since OK has written rows before any Save, cancelling an add must remove the header and the
    // pieces from the tables, not just clear the screen.
    w.CmdCancel_Click();
    EXPECT_EQ(Count("Inv_Mast"), 0);
    EXPECT_EQ(Count("Inv_Multisub"), 0);
    EXPECT_TRUE(w.CmdAdd->isEnabled());
}

TEST_F(Round_Window, SavePostsTheInvoiceToBalancesTheBillWiseFileAndTheSeries)
{
    frmInvoiceGST14 w;
    w.Form_Load();
    Key_Worked_Invoice(w);
    // 27.78 x 1250 = 34725. The 18 % splits into two halves of 9 %, 3125.25 each, with nothing in
    // the third tax; 34725 + 6250.50 = 40975.50.
    EXPECT_EQ(Cell(w.Lines_Array, 0, 10), "34725");
    EXPECT_EQ(w.lblTAXAMT[0]->text(), "3125.25");
    EXPECT_EQ(w.lblTAXAMT[1]->text(), "3125.25");
    EXPECT_EQ(w.lblTAXAMT[2]->text(), "0.00");
    EXPECT_EQ(w.txt[6]->text(), "18.00");
    EXPECT_EQ(w.lblTaxAmt->text(), "6250.50");
    EXPECT_EQ(w.lblNetAmount->text(), "40975.50");

    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_FALSE(w.Is_Adding);
    EXPECT_EQ(w.Record_Id, 125);
    const db::Recordset head = Year_Conn.execute(
        "SELECT ACAutotrno, BillNo, EntryMode, BillMode, BillType, TranMode, TranType, AMOUNT, TaxableAmt, TAXAMT1, TAXAMT2,"
        " TAXAMT3, TaxAmt, GrossAmt, NetAmount, TotQty, InEdit, AddUser, ItemName FROM Inv_Mast WHERE Autotrno=125");
    ASSERT_EQ(head.recordCount(), 1);
    EXPECT_EQ(head.text("ACAutotrno"), "18S0000125");
    EXPECT_EQ(head.text("BillNo"), "A013");
    EXPECT_EQ(head.value("EntryMode").toInt(), 2);
    EXPECT_EQ(head.value("BillMode").toInt(), 4);
    EXPECT_EQ(head.value("BillType").toInt(), 1);
    EXPECT_EQ(head.value("TranMode").toInt(), 1);
    EXPECT_EQ(head.value("TranType").toInt(), 2);
    EXPECT_DOUBLE_EQ(head.value("AMOUNT").toDouble(), 34725);
    EXPECT_DOUBLE_EQ(head.value("TAXAMT1").toDouble(), 3125.25);
    EXPECT_DOUBLE_EQ(head.value("TAXAMT3").toDouble(), 0);
    EXPECT_DOUBLE_EQ(head.value("TaxAmt").toDouble(), 6250.50);
    EXPECT_DOUBLE_EQ(head.value("GrossAmt").toDouble(), 40975.50);
    EXPECT_DOUBLE_EQ(head.value("NetAmount").toDouble(), 40975.50);
    EXPECT_DOUBLE_EQ(head.value("TotQty").toDouble(), 27.78);
    EXPECT_EQ(head.value("InEdit").toInt(), 0);
    EXPECT_EQ(head.value("AddUser").toInt(), 7);
    EXPECT_EQ(head.text("ItemName"), "NEEM WOOD");
    EXPECT_EQ(Count("Inv_Sub", "MainAuto=125 AND Amount=34725 AND Rate=1250 AND LrAuto=" + QString::number(Range_R2)), 1);

    // Debits are positive and credits negative, so a posted invoice sums to zero: 40975.50 -
    // 3125.25 - 3125.25 - 34725 = 0.
    Expect_Balances({{Party, 40975.50}, {Cgst, -3125.25}, {Sgst, -3125.25}, {Igst, 0}, {Sales, -34725}}, "after the save");
    const db::Recordset bill = Year_Conn.execute("SELECT BILL_NO, BILL_Amt, REC_AMT, PURCFLAG, party FROM a_mast WHERE Autotrno='18S0000125'");
    ASSERT_EQ(bill.recordCount(), 1);
    EXPECT_EQ(bill.text("BILL_NO"), "A013");
    EXPECT_DOUBLE_EQ(bill.value("BILL_Amt").toDouble(), 40975.50);
    EXPECT_DOUBLE_EQ(bill.value("REC_AMT").toDouble(), 0);
    EXPECT_EQ(bill.value("PURCFLAG").toInt(), 0);
    EXPECT_EQ(bill.value("party").toInt(), Party);
    // The series' last number moves up to the saved bill, A013.
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='A'"), 13);
    EXPECT_EQ(w.LblREcNo->text(), "Total Records: 1");
    EXPECT_EQ(Number("SELECT ClQty FROM ItemMaster WHERE Autotrno=" + QString::number(Item_A)), 100)
        << "round logs leave item stock alone";
}

TEST_F(Round_Window, EditSaveAndCancelKeepWhatWasReceivedAgainstTheBill)
{
    frmInvoiceGST14 w;
    w.Form_Load();
    Key_Worked_Invoice(w);
    ASSERT_TRUE(w.CmdSave_Click());
    // Stands in for a receipt by writing the received amount directly. Saving the edit must update
    // the bill's amount without resetting this column.
    Year_Conn.exec("UPDATE a_mast SET REC_AMT=1000 WHERE Autotrno='18S0000125'");

    w.CmdEdit_Click();
    ASSERT_TRUE(w.Is_Editing);
    EXPECT_EQ(Number("SELECT InEdit FROM Inv_Mast WHERE Autotrno=125"), 1);
    // Starting an edit takes the invoice's postings back, so the save that follows can post the
    // new figures in full rather than a difference.
    Expect_Balances({{Party, 0}, {Cgst, 0}, {Sgst, 0}, {Sales, 0}}, "while edited");
    Price_Line(w, 0, "1000"); // 27,780 now
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Number("SELECT InEdit FROM Inv_Mast WHERE Autotrno=125"), 0);
    // 27.78 x 1000 = 27780, each half tax is 2500.20, and 27780 + 5000.40 = 32780.40.
    Expect_Balances({{Party, 32780.40}, {Cgst, -2500.20}, {Sgst, -2500.20}, {Sales, -27780}}, "after the edit");
    EXPECT_DOUBLE_EQ(Number("SELECT REC_AMT FROM a_mast WHERE Autotrno='18S0000125'"), 1000);
    EXPECT_DOUBLE_EQ(Number("SELECT BILL_Amt FROM a_mast WHERE Autotrno='18S0000125'"), 32780.40);
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='A'"), 13) << "an edit leaves the series alone";
    EXPECT_EQ(Count("Inv_Sub", "MainAuto=125"), 1);

    // Cancel of an edit puts the invoice back as it was stored, whatever
    // the screen holds: a rate cleared is no reason to keep the edit open.
    w.CmdEdit_Click();
    Expect_Balances({{Party, 0}}, "while edited again");
    w.Lines_Array.setValue(0, 8, QVariant());
    // Cleared so that the check below sees only what Cancel itself raises.
    boxes.clear();
    EXPECT_TRUE(w.CmdCancel_Click());
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
    EXPECT_FALSE(w.Is_Editing);
    EXPECT_EQ(Number("SELECT InEdit FROM Inv_Mast WHERE Autotrno=125"), 0);
    Expect_Balances({{Party, 32780.40}, {Sales, -27780}}, "after the cancel");
    EXPECT_DOUBLE_EQ(Number("SELECT REC_AMT FROM a_mast WHERE Autotrno='18S0000125'"), 1000);
}

TEST_F(Round_Window, DeleteTakesEverythingBackAndStepsTheSeriesBackOnlyForItsLastBill)
{
    frmInvoiceGST14 w;
    w.Form_Load();
    Key_Worked_Invoice(w);
    ASSERT_TRUE(w.CmdSave_Click());
    // The same window takes a second invoice straight after the first save. It becomes A014, with
    // the same amounts as A013.
    Key_Worked_Invoice(w);
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='A'"), 14);

    // The older bill A013 is not the series' last: the series stays.
    w.Navigate(1);
    EXPECT_EQ(w.txt[0]->text(), "A013");
    // The answer must be queued before the click, because the delete asks its question inside the
    // handler.
    boxes.queue(vbYes);
    w.CmdDelete_Click();
    // The question is the last but one box, since the notice that the record was deleted follows
    // it.
    EXPECT_EQ(boxes.calls().at(boxes.calls().size() - 2).prompt, "Are You sure to Delete this Record.. ? ");
    EXPECT_EQ(boxes.lastPrompt(), " Record Deleted ");
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='A'"), 14);
    EXPECT_EQ(Count("Inv_Mast"), 1);
    EXPECT_EQ(Count("a_mast"), 1);
    EXPECT_EQ(w.txt[0]->text(), "A014") << "the newest invoice of the kind is shown";
    // Two equal invoices were posted, so taking one back leaves exactly one invoice's figures.
    Expect_Balances({{Party, 40975.50}, {Sales, -34725}}, "after the first delete");

    // Answering No still shows the newest invoice.
    boxes.queue(vbNo);
    w.CmdDelete_Click();
    EXPECT_EQ(Count("Inv_Mast"), 1);

    boxes.queue(vbYes);
    w.CmdDelete_Click();
    // The deleted bill A014 matches the last number 14, so the series steps back by one to 13. It
    // does not fall to 12, although A013 is gone as well.
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='A'"), 13);
    // Counts cannot be negative, so a sum of zero proves each of the four tables empty.
    EXPECT_EQ(Count("Inv_Mast") + Count("Inv_Sub") + Count("Inv_Multisub") + Count("a_mast"), 0);
    Expect_Balances({{Party, 0}, {Cgst, 0}, {Sgst, 0}, {Sales, 0}}, "after both deletes");
    EXPECT_FALSE(w.CmdEdit->isEnabled()) << "nothing left: the empty state";
    EXPECT_TRUE(w.CmdAdd->isEnabled());
}

TEST_F(Round_Window, AnInvoiceAReceiptHasSettledIsNotDeleted)
{
    frmInvoiceGST14 w;
    w.Form_Load();
    Key_Worked_Invoice(w);
    ASSERT_TRUE(w.CmdSave_Click());
    // A receipt settled 1000 of the bill; deleting the invoice would leave
    // that settlement naming a bill that no longer exists.
    Year_Conn.exec("INSERT INTO b_mast (bautotrno, rec_amt, plflag) VALUES ('18S0000125', 1000, 'L')");
    // Yes is queued so that the refusal comes from the settled bill and not from the user's
    // answer.
    boxes.queue(vbYes);
    w.CmdDelete_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Bill Already Received/Paid So,You can't Delete It........");
    EXPECT_EQ(Count("Inv_Mast"), 1);
    EXPECT_EQ(Count("a_mast"), 1);
    EXPECT_EQ(Count("b_mast"), 1);
    Expect_Balances({{Party, 40975.50}, {Sales, -34725}}, "nothing taken back");
}

TEST_F(Round_Window, CreditLimitWarnsAfterTheSaveWithoutUndoingIt)
{
    frmInvoiceGST14 w;
    w.Form_Load();
    // The limit of 10000 lies well below the invoice's 40975.50, so this one save exceeds it. The
    // save still returns true and the bill row stays.
    Year_Conn.exec(QString("UPDATE Master SET CreditLimit=10000 WHERE Autotrno=%1").arg(Party));
    Key_Worked_Invoice(w);
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Credit Limit is over....");
    EXPECT_EQ(boxes.calls().last().title, Application_Title);
    EXPECT_EQ(Count("a_mast"), 1);

    // A limit of 0 means no limit: the second save brings the party to 81951, yet no warning may
    // appear.
    Year_Conn.exec(QString("UPDATE Master SET CreditLimit=0 WHERE Autotrno=%1").arg(Party));
    // Without this the first save's warning would still be recorded and would fail the loop below.
    boxes.clear();
    Key_Worked_Invoice(w);
    ASSERT_TRUE(w.CmdSave_Click());
    for (const Msg_Box_Call &c : boxes.calls())
        EXPECT_NE(c.prompt, "Credit Limit is over....");
}

} // namespace

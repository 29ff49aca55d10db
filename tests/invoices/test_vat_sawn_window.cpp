// The VAT-era sawn-size invoice window offscreen on a real server: what Add
// proposes, the pieces and their lines, the VAT parts of a rate class, the
// save with its postings, bill-wise row, header quantities and item stock,
// edit, cancel and delete, the header's order and its VAT class, and what
// it refuses or keeps whole where a careless design would not.

#include "core/action.h"
#include "vat_fixture.h"

#include "invoices/frmInvoiceGST13.h"
#include "invoices/frmSale.h"
#include "platform/maskdate.h"
#include "support/deadlock.h"

#include <QDate>

#include <functional>

namespace {

class Vat_Sawn_Window : public Vat_Fixture {
protected:
    // Three pieces of item B: 6 x 4 x 12 x 10 (20.00) and 6 x 4 x 12 x 2
    // (4.00) in the 6-16 ft range, 5 x 5 x 18 x 4 (12.50) in the 17-24 ft one.
    void Key_Pieces(frmSale &w)
    {
        w.CmdAdd_Click();
        Key_Size(w, Item_B, 6, 4, 12, 10);
        Key_Size(w, Item_B, 5, 5, 18, 4);
        Key_Size(w, Item_B, 6, 4, 12, 2);
        ASSERT_TRUE(w.CmdOk_Click());
    }
    // The pieces priced at 100 and 80 a cubic foot (2,400 + 1,000), freight
    // of 100 before tax, under the cascading 4 % + 1 % class.
    void Key_Worked_Invoice(frmSale &w)
    {
        Key_Pieces(w);
        Price_Line(w, Line_Of_Range(w, Range_S), "100");
        Price_Line(w, Line_Of_Range(w, Range_S2), "80");
        w.TAuto[0]->setText("1");
        w.txt[12]->setText("Freight");
        w.txt[14]->setText("100");
        Choose_Vat(w, Vat_Cascading);
    }
    static int Line_Of_Range(const Invoice_Form &w, int range)
    {
        for (int r = 0; r < w.Lines_Array.rowCount(); ++r)
            if (w.Lines_Array.value(r, 4).toInt() == range)
                return r;
        ADD_FAILURE() << "no line of range " << range;
        return 0;
    }
};

TEST_F(Vat_Sawn_Window, OpensEmptyAndAddProposesTheVatEraDefaults)
{
    // Another kind's invoice holds the highest delivery number so far.
    Year_Conn.exec(QString("INSERT INTO Inv_Mast (Autotrno, EntryMode, BillMode, DeliveryNo, PartyAuto) VALUES (90, 2, 1, '41', %1)").arg(Party));
    frmSale w;
    w.Form_Load();
    EXPECT_EQ(w.LblTitle->text(), "INVOICE ENTRY  [Size Entry]");
    EXPECT_EQ(w.LblREcNo->text(), "Total Records: 0");
    EXPECT_TRUE(w.CmdAdd->isEnabled());
    EXPECT_TRUE(w.CmdExit->isEnabled());
    for (QPushButton *b : {w.CmdEdit, w.CmdDelete, w.CmdSave, w.CmdCancel, w.CmdFirst, w.CmdLast, w.CmdView, w.CmdPrint})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(w.Combo1, nullptr) << "no business mode in the VAT era";
    ASSERT_EQ(w.cbobilltype->count(), 2);
    EXPECT_EQ(w.cbobilltype->itemText(0), "Retail");
    EXPECT_EQ(w.cbobilltype->itemData(1).toInt(), 2);
    EXPECT_FALSE(w.txt.contains(9)) << "no pay terms";

    w.CmdAdd_Click();
    EXPECT_EQ(w.txt[0]->text(), "A013");
    EXPECT_TRUE(w.txt[0]->isReadOnly());
    // The open year has gone by: its last day, not today.
    EXPECT_EQ(w.MSK[0]->text(), "31/03/2019");
    EXPECT_EQ(w.MSK[1]->text(), "31/03/2019");
    EXPECT_EQ(w.txt[3]->text(), "42") << "counted over every kind of invoice";
    EXPECT_EQ(w.cbobilltype->currentText(), "Taxable");
    EXPECT_EQ(w.cboTranType->currentText(), "Debit");
    EXPECT_EQ(w.txt[1]->text(), "S1");
    EXPECT_EQ(w.lblAcName->text(), "Sales GST");
    EXPECT_EQ(w.txt[2]->text(), "P1");
    EXPECT_EQ(w.lblPartyName->text(), "Ganesh Saw Mill");
    EXPECT_EQ(w.EntryMode->text(), "0");
    EXPECT_EQ(w.BillMode->text(), "2");
    EXPECT_EQ(w.txt[33]->text(), "DESI NEEM");
    EXPECT_EQ(w.SSTab1->currentIndex(), 1);
    EXPECT_FALSE(w.SSTab1->isTabEnabled(0));
    EXPECT_TRUE(w.CmdSave->isEnabled());
    EXPECT_FALSE(w.CmdExit->isEnabled());

    // A row without an item stops OK under the window's own title.
    EXPECT_FALSE(w.CmdOk_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Please Insert Item. . .");
    EXPECT_EQ(boxes.calls().last().title, "Brantwell");
    EXPECT_EQ(Count("Inv_Mast", "Autotrno<>90"), 0);

    ASSERT_TRUE(w.CmdCancel_Click());
    EXPECT_FALSE(w.CmdEdit->isEnabled()) << "back to the empty state";
    EXPECT_TRUE(w.CmdAdd->isEnabled());
}

TEST_F(Vat_Sawn_Window, PiecesGiveTheirCubicFeetAndOneLinePerRangeAndItem)
{
    frmSale w;
    w.Form_Load();
    w.CmdAdd_Click();
    Key_Size(w, Item_B, 6, 4, 12, 10);
    EXPECT_EQ(Cell(w.Pieces_Array, 0, 9), "20.00"); // 2880 / 144
    EXPECT_EQ(w.Pieces_Array.value(0, 8).toInt(), 144);
    EXPECT_EQ(w.Pieces_Array.value(0, 10).toInt(), Range_S);

    // The checks made when the cursor leaves a measure, without a title.
    struct Refusal {
        int column;
        const char *value;
        const char *message;
    };
    for (const Refusal &r : {Refusal{6, "0", "Length Cannot Be Empty...Please Enter"},
                             Refusal{6, "", "Length Cannot Be Empty...Please Enter"},
                             Refusal{6, "25", "Given Length is not valid... So enter valid length...."},
                             Refusal{7, "0", "Qty Cannot Be Empty...Please Enter"}}) {
        const QVariant kept = w.Pieces_Array.value(0, r.column);
        w.Pieces_Array.setValue(0, r.column, r.value);
        EXPECT_FALSE(w.Pieces->Leave_Cell(0, r.column)) << r.message;
        EXPECT_EQ(boxes.lastPrompt(), r.message);
        EXPECT_EQ(boxes.calls().last().title, Application_Title);
        w.Pieces_Array.setValue(0, r.column, kept);
    }
    w.Pieces_Array.setValue(0, 6, "16"); // a range's end is inside it
    EXPECT_TRUE(w.Pieces->Leave_Cell(0, 6));
    w.Pieces_Array.setValue(0, 6, "12");
    EXPECT_TRUE(w.Pieces->Leave_Cell(0, 6));

    Key_Size(w, Item_B, 5, 5, 18, 4);
    Key_Size(w, Item_B, 6, 4, 12, 2);
    EXPECT_EQ(w.lblTotalpiece->text(), "16.00");
    EXPECT_EQ(w.lblTotalCFT->text(), "36.50");
    ASSERT_TRUE(w.CmdOk_Click());
    EXPECT_EQ(w.SSTab1->currentIndex(), 0);
    EXPECT_EQ(Count("Inv_Multisub", "MainAuto=125"), 3);
    ASSERT_EQ(w.Lines_Array.rowCount(), 2);
    const int s = Line_Of_Range(w, Range_S), s2 = Line_Of_Range(w, Range_S2);
    EXPECT_DOUBLE_EQ(w.Lines_Array.value(s, 5).toDouble(), 12);
    EXPECT_EQ(w.TDB1->cellText(s, 6), "24.000");
    EXPECT_EQ(w.TDB1->cellText(s, 4), "6-16 ft");
    EXPECT_DOUBLE_EQ(w.Lines_Array.value(s2, 5).toDouble(), 4);
    EXPECT_EQ(w.TDB1->cellText(s2, 6), "12.500");
    EXPECT_EQ(w.TDB1->cellText(s2, 7), "CFT");
    EXPECT_EQ(w.TDB1->col(), 8) << "the cursor waits on the first rate";

    // Rates give whole-rupee amounts; an amount gives the rate back.
    Price_Line(w, s2, "12.5");
    EXPECT_EQ(Cell(w.Lines_Array, s2, 10), "156"); // 156.25
    w.Lines_Array.setValue(s, 10, "1000");
    w.Lines->Cell_Committed(s, 10);
    EXPECT_EQ(Cell(w.Lines_Array, s, 8), "41.67");
    EXPECT_EQ(w.lblAmount->text(), "1156.00");
    EXPECT_EQ(w.lblNetAmount->text(), "1156.00");
}

TEST_F(Vat_Sawn_Window, SavePostsTheVatPartsAndTakesTheLinesOffStockUntilEditOrDeletePutsThemBack)
{
    frmSale w;
    w.Form_Load();
    Key_Worked_Invoice(w);
    EXPECT_EQ(w.lblTaxableAmt->text(), "3500.00");
    EXPECT_EQ(w.txt[6]->text(), "5");
    EXPECT_EQ(w.lblTAXAMT[0]->text(), "140.00");
    EXPECT_EQ(w.lblTAXAMT[1]->text(), "1.40");
    EXPECT_EQ(w.lblTaxAmt->text(), "141.40");
    EXPECT_EQ(w.lblNetAmount->text(), "3641.40");

    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_FALSE(w.Is_Adding);
    const db::Recordset h = Year_Conn.execute(
        "SELECT ACAutotrno, BillNo, EntryMode, BillMode, BillType, TranType, TranMode, TotQty, NetQty, AMOUNT, BeforeTaxAmt,"
        " TaxableAmt, TaxPer, TaxPer1, TAXAMT1, TaxPer2, TAXAMT2, TAXAMT3, TaxAmt, GrossAmt, NetAmount, InEdit, ItemName"
        " FROM Inv_Mast WHERE Autotrno=125");
    ASSERT_EQ(h.recordCount(), 1);
    EXPECT_EQ(h.text("ACAutotrno"), "18S0000125");
    EXPECT_EQ(h.value("EntryMode").toInt(), 0);
    EXPECT_EQ(h.value("BillMode").toInt(), 2);
    EXPECT_EQ(h.value("BillType").toInt(), 2);
    EXPECT_EQ(h.value("TranType").toInt(), 2);
    EXPECT_EQ(h.value("TranMode").toInt(), 0) << "the column's default: the window has no business mode";
    EXPECT_DOUBLE_EQ(h.value("TotQty").toDouble(), 36.5); // 24 / 1 + 12.5 / 1
    EXPECT_DOUBLE_EQ(h.value("NetQty").toDouble(), 16);
    EXPECT_DOUBLE_EQ(h.value("AMOUNT").toDouble(), 3400);
    EXPECT_DOUBLE_EQ(h.value("BeforeTaxAmt").toDouble(), 100);
    EXPECT_DOUBLE_EQ(h.value("TaxableAmt").toDouble(), 3500);
    EXPECT_DOUBLE_EQ(h.value("TaxPer").toDouble(), 5);
    EXPECT_DOUBLE_EQ(h.value("TaxPer1").toDouble(), 4);
    EXPECT_DOUBLE_EQ(h.value("TAXAMT1").toDouble(), 140);
    EXPECT_DOUBLE_EQ(h.value("TaxPer2").toDouble(), 1);
    EXPECT_DOUBLE_EQ(h.value("TAXAMT2").toDouble(), 1.40);
    EXPECT_DOUBLE_EQ(h.value("TAXAMT3").toDouble(), 0);
    EXPECT_DOUBLE_EQ(h.value("TaxAmt").toDouble(), 141.40);
    EXPECT_DOUBLE_EQ(h.value("GrossAmt").toDouble(), 3641.40);
    EXPECT_DOUBLE_EQ(h.value("NetAmount").toDouble(), 3641.40);
    EXPECT_EQ(h.value("InEdit").toInt(), 0);
    EXPECT_EQ(h.text("ItemName"), "DESI NEEM");
    EXPECT_EQ(Count("Inv_Sub", "MainAuto=125 AND Rate=80 AND Amount=1000 AND Qty=4 AND LrAuto=" + QString::number(Range_S2)), 1);

    const std::vector<std::pair<int, double>> posted = {
        {Party, 3641.40}, {Vat_Output, -140}, {Vat_Additional, -1.40}, {Freight, -100}, {Sales, -3400}};
    Expect_Balances(posted, "after the save");
    const db::Recordset bill = Year_Conn.execute("SELECT BILL_NO, BILL_Amt, REC_AMT, party FROM a_mast WHERE Autotrno='18S0000125'");
    ASSERT_EQ(bill.recordCount(), 1);
    EXPECT_EQ(bill.text("BILL_NO"), "A013");
    EXPECT_DOUBLE_EQ(bill.value("BILL_Amt").toDouble(), 3641.40);
    EXPECT_EQ(bill.value("party").toInt(), Party);
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='A'"), 13);
    EXPECT_EQ(w.LblREcNo->text(), "Total Records: 1");
    EXPECT_DOUBLE_EQ(Stock(Item_B, "ClQty"), 84);
    EXPECT_DOUBLE_EQ(Stock(Item_B, "ClValue"), 46600);

    // Edit gives the pieces and amounts back to stock and takes the postings
    // back; a cancel that changes nothing leaves all as it was after the save.
    w.CmdEdit_Click();
    ASSERT_TRUE(w.Is_Editing);
    EXPECT_EQ(Number("SELECT InEdit FROM Inv_Mast WHERE Autotrno=125"), 1);
    EXPECT_DOUBLE_EQ(Stock(Item_B, "ClQty"), 100);
    EXPECT_DOUBLE_EQ(Stock(Item_B, "ClValue"), 50000);
    Expect_Balances({{Party, 0}, {Vat_Output, 0}, {Vat_Additional, 0}, {Freight, 0}, {Sales, 0}}, "while edited");
    ASSERT_TRUE(w.CmdCancel_Click());
    EXPECT_EQ(Number("SELECT InEdit FROM Inv_Mast WHERE Autotrno=125"), 0);
    EXPECT_DOUBLE_EQ(Stock(Item_B, "ClQty"), 84);
    EXPECT_DOUBLE_EQ(Stock(Item_B, "ClValue"), 46600);
    Expect_Balances(posted, "after the cancel");

    // Edit with a new rate, then Save: postings and stock follow the new lines.
    w.CmdEdit_Click();
    Price_Line(w, Line_Of_Range(w, Range_S2), "100"); // 1,250 now
    ASSERT_TRUE(w.CmdSave_Click());
    Expect_Balances({{Party, 3901.50}, {Vat_Output, -150}, {Vat_Additional, -1.50}, {Freight, -100}, {Sales, -3650}}, "after the edit");
    EXPECT_DOUBLE_EQ(Stock(Item_B, "ClQty"), 84);
    EXPECT_DOUBLE_EQ(Stock(Item_B, "ClValue"), 46350);
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='A'"), 13) << "an edit leaves the series alone";

    // Delete puts everything back and steps back the series of its last bill.
    boxes.queue(vbYes);
    w.CmdDelete_Click();
    EXPECT_EQ(boxes.lastPrompt(), " Record Deleted ");
    EXPECT_EQ(boxes.calls().last().title, "Brantwell");
    EXPECT_DOUBLE_EQ(Stock(Item_B, "ClQty"), 100);
    EXPECT_DOUBLE_EQ(Stock(Item_B, "ClValue"), 50000);
    Expect_Balances({{Party, 0}, {Vat_Output, 0}, {Vat_Additional, 0}, {Freight, 0}, {Sales, 0}}, "after the delete");
    EXPECT_EQ(Count("Inv_Mast") + Count("Inv_Sub") + Count("Inv_Multisub") + Count("a_mast"), 0);
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='A'"), 12);
    EXPECT_FALSE(w.CmdEdit->isEnabled());
}

// Each class on a taxable amount of the lines (no charges), as the window
// shows it: the total percent as a plain number, the parts, the net.
TEST_F(Vat_Sawn_Window, VatPartsFollowTheirClassFlatOrCascading)
{
    Year_Conn.exec("INSERT INTO FormMast (Autotrno, Code, Name, Tot_Per, TFlag1, TPer1, TFlag2, TPer2, TFlag3, TPer3, Flat_CalcReq) VALUES"
                   " (101, 'A', 'Off first', 5, 0, 4, 1, 1, 1, 1, 0),"
                   " (102, 'B', 'Minus one', 4, -1, 4, 2, 1, 0, 0, 0),"
                   " (103, 'C', 'Second off', 12.5, 1, 4, 0, 1, 1, 10, 0),"
                   " (104, 'D', 'Odd total', 4.125, 1, 4, 0, 0, 0, 0, 0)");
    struct Case {
        int rateClass;
        const char *taxable;
        const char *percent, *part1, *part2, *part3, *tax, *net;
    };
    const Case cases[] = {
        {Vat_Cascading, "1000", "5", "40.00", "0.40", "0.00", "40.40", "1040.40"}, // part 2 is 1 % of part 1, unrounded
        {Vat_Flat, "1000", "4.25", "40.00", "0.00", "2.50", "42.50", "1042.50"},  // part 3 on the taxable amount, unrounded
        {Vat_Flat, "1262.5", "4.25", "50.00", "0.00", "3.16", "53.16", "1315.66"}, // 50.5 to the even rupee
        {Vat_Flat, "1287.5", "4.25", "52.00", "0.00", "3.22", "55.22", "1342.72"}, // 51.5 to the even rupee
        {101, "1000", "5", "0.00", "0.00", "0.00", "0.00", "1000.00"},             // nothing without part 1
        {102, "1000", "4", "40.00", "0.00", "0.00", "40.00", "1040.00"},           // -1 is on, 2 is off
        {103, "1000", "12.5", "40.00", "0.00", "0.00", "40.00", "1040.00"},        // part 3 cascades on an absent part 2
        {104, "1000", "4.12", "40.00", "0.00", "0.00", "40.00", "1040.00"},        // the total's half to even
        {999, "1000", "0", "0.00", "0.00", "0.00", "0.00", "1000.00"},             // no such class
    };
    frmSale w;
    w.Form_Load();
    Key_Pieces(w);
    for (const Case &c : cases) {
        w.Lines_Array.setValue(0, 10, c.taxable);
        for (int r = 1; r < w.Lines_Array.rowCount(); ++r)
            w.Lines_Array.setValue(r, 10, "0");
        w.Lines->Cell_Committed(0, 10);
        Choose_Vat(w, c.rateClass);
        const std::string at = std::to_string(c.rateClass) + " on " + c.taxable;
        EXPECT_EQ(w.txt[6]->text(), c.percent) << at;
        EXPECT_EQ(w.lblTAXAMT[0]->text(), c.part1) << at;
        EXPECT_EQ(w.lblTAXAMT[1]->text(), c.part2) << at;
        EXPECT_EQ(w.lblTAXAMT[2]->text(), c.part3) << at;
        EXPECT_EQ(w.txt[7]->text(), c.tax) << at;
        EXPECT_EQ(w.lblTaxAmt->text(), c.tax) << at;
        EXPECT_EQ(w.lblNetAmount->text(), c.net) << at;
    }
}

TEST_F(Vat_Sawn_Window, TheHeaderLeadsThroughItsBoxesInOrderAndTheAccountBringsItsVatClass)
{
    Year_Conn.exec(QString("UPDATE Master SET TaxAuto=%1 WHERE Autotrno=%2").arg(Vat_Cascading).arg(Sales));
    frmSale w;
    w.Form_Load();
    // Enter leads through the header as Tab does, the wood name last before the lines.
    const QStringList header = {"txt_0", "MSK_0", "cbobilltype", "txt_1", "txt_2", "txt_4", "MSK_2", "cboTranType",
                                "txt_3", "MSK_1", "txt_32", "txt_34", "txt_33"};
    const QStringList tax = {"txt_12", "txt_13", "txt_14", "txt_15", "txt_16", "txt_17", "txt_18", "txt_19", "txt_20",
                             "txt_5",  "txt_6",  "txt_7",  "txt_21", "txt_22", "txt_23", "txt_24", "txt_25", "txt_26",
                             "txt_27", "txt_28", "txt_29"};
    for (const QStringList &order : {header, tax})
        EXPECT_EQ(Focus_Order(w, order), order);

    w.CmdAdd_Click();
    w.txt[1]->setText("S1");
    w.Txt_Enter(1);
    EXPECT_EQ(w.lblTaxAuto->text(), QString::number(Vat_Cascading));
    EXPECT_EQ(w.txt[5]->text(), "VAT 4% + Addl");
    EXPECT_EQ(w.txt[6]->text(), "5");
    EXPECT_EQ(Number_Of(w.lblTaxAmt->text()), 0) << "the account brings the class, not its VAT";

    // The class typed by its name works the VAT out; the lookup lists every class with its VAT total.
    Key_Size(w, Item_B, 6, 4, 12, 10);
    ASSERT_TRUE(w.CmdOk_Click());
    Price_Line(w, 0, "50"); // 1,000
    w.txt[5]->setText("VAT 4% + Cess");
    w.Txt_Enter(5);
    EXPECT_EQ(w.lblTaxAuto->text(), QString::number(Vat_Flat));
    EXPECT_EQ(w.lblTaxAmt->text(), "42.50");
    QString listed;
    Set_Lookup_Window_Opener([&] {
        listed = Help_Sql;
        Help_Value1 = QString::number(Vat_Cascading);
        Help_Value2 = "VAT 4% + Addl";
        Help_Value3 = "5";
    });
    w.Txt_F10(5);
    EXPECT_EQ(listed, "Select Autotrno,Code,Name,Tot_Per as `Total Vat%` From FormMast");
    EXPECT_EQ(w.txt[5]->text(), "VAT 4% + Addl");
    EXPECT_EQ(w.lblTaxAmt->text(), "40.40");
}

TEST_F(Vat_Sawn_Window, BrowsesOnlyVatEraSawnInvoicesAndAddProposesTheWoodShown)
{
    // A GST sawn-size invoice is not of this window's kind.
    {
        frmInvoiceGST13 gst;
        gst.Form_Load();
        gst.CmdAdd_Click();
        Key_Size(gst, Item_B, 6, 4, 12, 10);
        ASSERT_TRUE(gst.CmdOk_Click());
        Price_Line(gst, 0, "100");
        ASSERT_TRUE(gst.CmdSave_Click());
    }
    frmSale w;
    w.Form_Load();
    EXPECT_EQ(w.LblREcNo->text(), "Total Records: 0");
    Key_Worked_Invoice(w);
    w.txt[33]->setText("SAGWAN");
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(w.LblREcNo->text(), "Total Records: 1");
    w.Navigate(1);
    w.Navigate(2);
    EXPECT_EQ(w.Record_Id, 126) << "the GST invoice is never shown";
    EXPECT_FALSE(w.CmdPrev->isEnabled());
    w.CmdAdd_Click();
    EXPECT_EQ(w.txt[33]->text(), "SAGWAN");
    EXPECT_EQ(w.txt[0]->text(), "A015");
    EXPECT_TRUE(w.CmdCancel_Click());
    EXPECT_EQ(w.Record_Id, 126);
}

// ---- what the window keeps whole ------------------------------------------

TEST_F(Vat_Sawn_Window, AFailedSaveWritesNothingAndTheInvoiceCanBeSavedAgain)
{
    frmSale w;
    w.Form_Load();
    Key_Worked_Invoice(w);
    // A bill-wise row the posting cannot read fails the save after the
    // header, the lines, the balances and the stock were written.
    Year_Conn.exec("INSERT INTO a_mast (Autotrno, REC_AMT) VALUES ('18S0000125', NULL)");
    EXPECT_FALSE(w.CmdSave_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Cannot Save Record !!! \r\n Some serious Error occured !!! ");
    Expect_Balances({{Party, 0}, {Vat_Output, 0}, {Sales, 0}}, "after the failed save");
    EXPECT_DOUBLE_EQ(Stock(Item_B, "ClQty"), 100);
    EXPECT_EQ(Count("Inv_Sub"), 0);
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='A'"), 12);
    EXPECT_TRUE(w.Is_Adding);

    Year_Conn.exec("DELETE FROM a_mast");
    ASSERT_TRUE(w.CmdSave_Click());
    Expect_Balances({{Party, 3641.40}, {Sales, -3400}}, "after saving again");
    EXPECT_DOUBLE_EQ(Stock(Item_B, "ClQty"), 84);
}

// Another workstation holds one row that a step needs, past this
// connection's patience: the step fails part-way and nothing of it stays.
TEST_F(Vat_Sawn_Window, EditStartPiecesOkCancelAndDeleteEachWriteAllOrNothing)
{
    frmSale w;
    w.Form_Load();
    Key_Worked_Invoice(w);
    ASSERT_TRUE(w.CmdSave_Click());
    const std::vector<std::pair<int, double>> posted = {{Party, 3641.40}, {Vat_Output, -140}, {Sales, -3400}};
    auto other = Other_Workstation();
    Year_Conn.exec("SET SESSION innodb_lock_wait_timeout = 1");
    // A step waits a second in all for the row held, not its workstation's 45 s.
    Set_Action_Patience(1);
    auto holding = [&](const QString &lock, const std::function<void()> &step) {
        test::Begin_Elsewhere(*other);
        other->execute(lock + " FOR UPDATE");
        step();
        other->rollback();
    };

    // Edit start: the balances are taken back, then the stock waits.
    holding(QString("SELECT * FROM ItemMaster WHERE Autotrno=%1").arg(Item_B), [&] { w.CmdEdit_Click(); });
    EXPECT_FALSE(w.Is_Editing);
    EXPECT_EQ(boxes.calls().last().style & vbCritical, vbCritical);
    Expect_Balances(posted, "after the failed edit start");
    EXPECT_EQ(Number("SELECT InEdit FROM Inv_Mast"), 0);
    EXPECT_DOUBLE_EQ(Stock(Item_B, "ClQty"), 84);

    // Pieces OK during an edit: header and pieces stored, then the old lines wait.
    w.CmdEdit_Click();
    ASSERT_TRUE(w.Is_Editing);
    w.Pieces_Array.setValue(0, 7, "6");
    w.Pieces->Cell_Committed(0, 7);
    holding("SELECT * FROM Inv_Sub WHERE MainAuto=125", [&] { EXPECT_FALSE(w.CmdOk_Click()); });
    EXPECT_EQ(boxes.lastPrompt(), "Cannot Save Record !!! \r\n Some serious Error occured !!! ");
    EXPECT_EQ(Number("SELECT SUM(Qty) FROM Inv_Multisub WHERE MainAuto=125"), 16) << "the pieces as they were";
    EXPECT_EQ(Number("SELECT InEdit FROM Inv_Mast"), 1);
    EXPECT_EQ(Count("Inv_Sub", "MainAuto=125"), 2);

    // Cancel of the edit: the header and lines stored, then the posting waits.
    holding(QString("SELECT * FROM Master WHERE Autotrno=%1").arg(Sales), [&] { EXPECT_FALSE(w.CmdCancel_Click()); });
    EXPECT_TRUE(w.Is_Editing);
    Expect_Balances({{Party, 0}, {Vat_Output, 0}, {Sales, 0}}, "still taken back by the edit");
    EXPECT_EQ(Number("SELECT InEdit FROM Inv_Mast"), 1);
    ASSERT_TRUE(w.CmdCancel_Click());
    Expect_Balances(posted, "after the cancel");

    // Delete: bill-wise row, postings, stock and rows go, then the pieces wait.
    boxes.queue(vbYes);
    holding("SELECT * FROM Inv_Multisub WHERE MainAuto=125", [&] { w.CmdDelete_Click(); });
    Expect_Balances(posted, "after the failed delete");
    EXPECT_EQ(Count("Inv_Mast") + Count("a_mast"), 2);
    EXPECT_EQ(Count("Inv_Sub"), 2);
    EXPECT_DOUBLE_EQ(Stock(Item_B, "ClQty"), 84);
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='A'"), 13);
    Year_Conn.exec("SET SESSION innodb_lock_wait_timeout = DEFAULT");
    Set_Action_Patience(0);
}

TEST_F(Vat_Sawn_Window, PiecesChangedSinceTheLastOkAreNeverDroppedBySave)
{
    frmSale w;
    w.Form_Load();
    Key_Worked_Invoice(w);
    ASSERT_TRUE(w.CmdSave_Click());
    w.CmdEdit_Click();
    w.SSTab1->setCurrentIndex(1);
    w.Pieces_Array.setValue(0, 7, "20"); // 40.00 CFT now
    w.Pieces->Cell_Committed(0, 7);
    EXPECT_FALSE(w.CmdSave_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Please Confirm The Size Entry With OK Before Saving...");
    EXPECT_EQ(boxes.calls().last().title, "Brantwell");
    EXPECT_EQ(w.SSTab1->currentIndex(), 1);
    EXPECT_TRUE(w.Is_Editing);
    EXPECT_EQ(Cell(w.Pieces_Array, 0, 9), "40.00") << "the keyed pieces are still there";

    ASSERT_TRUE(w.CmdOk_Click());
    for (int r = 0; r < w.Lines_Array.rowCount(); ++r)
        Price_Line(w, r, "100");
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Number("SELECT SUM(Qty) FROM Inv_Multisub"), 26);
    EXPECT_DOUBLE_EQ(Number("SELECT AMOUNT FROM Inv_Mast"), 5650); // 44.00 and 12.50 CFT at 100
}

TEST_F(Vat_Sawn_Window, SaveRefusesAMissingPartyOrAccountAndStoresTheVatOfWhatIsOnScreen)
{
    frmSale w;
    w.Form_Load();
    Key_Worked_Invoice(w);
    w.lblPartyAuto->setText("0");
    EXPECT_FALSE(w.CmdSave_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Please Select Party...");
    w.lblPartyAuto->setText(QString::number(Party));
    w.lblAcAuto->setText("");
    EXPECT_FALSE(w.CmdSave_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Please Select Sales Account...");
    EXPECT_EQ(Count("a_mast"), 0);
    w.lblAcAuto->setText(QString::number(Sales));

    // A charge changed after the VAT was worked out, a VAT amount typed by
    // hand, a line without a rate basis: the stored header still agrees.
    w.txt[14]->setText("600");
    w.txt[7]->setText("999");
    w.Lines_Array.setValue(Line_Of_Range(w, Range_S2), 9, QVariant());
    ASSERT_TRUE(w.CmdSave_Click());
    const db::Recordset h = Year_Conn.execute("SELECT TaxableAmt, TAXAMT1, TAXAMT2, TaxAmt, GrossAmt, NetAmount, TotQty FROM Inv_Mast");
    EXPECT_DOUBLE_EQ(h.value("TaxableAmt").toDouble(), 4000);
    EXPECT_DOUBLE_EQ(h.value("TAXAMT1").toDouble(), 160);
    EXPECT_DOUBLE_EQ(h.value("TAXAMT2").toDouble(), 1.60);
    EXPECT_DOUBLE_EQ(h.value("TaxAmt").toDouble(), 161.60);
    EXPECT_DOUBLE_EQ(h.value("GrossAmt").toDouble(), 4161.60);
    EXPECT_DOUBLE_EQ(h.value("NetAmount").toDouble(), 4161.60);
    EXPECT_DOUBLE_EQ(h.value("TotQty").toDouble(), 24) << "a line without a rate basis adds no quotient";
    Expect_Balances({{Party, 4161.60}, {Vat_Output, -160}, {Vat_Additional, -1.60}, {Freight, -600}, {Sales, -3400}}, "after the save");
}

TEST_F(Vat_Sawn_Window, ClosingDuringAnAddOrAnEditCancelsItAndTheThousandthBillCountsOn)
{
    Year_Conn.exec("UPDATE billsrno SET LastNo=999 WHERE srno='A'");
    {
        frmSale w;
        w.Form_Load();
        Key_Pieces(w);
        ASSERT_EQ(Count("Inv_Mast"), 1);
        w.reject();
        EXPECT_EQ(Count("Inv_Mast") + Count("Inv_Multisub"), 0) << "no half-keyed invoice is left behind";
    }
    frmSale w;
    w.Form_Load();
    Key_Worked_Invoice(w);
    EXPECT_EQ(w.txt[0]->text(), "A1000");
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='A'"), 1000);

    w.CmdEdit_Click();
    ASSERT_EQ(Number("SELECT InEdit FROM Inv_Mast"), 1);
    w.reject();
    EXPECT_FALSE(w.Is_Editing);
    EXPECT_EQ(Number("SELECT InEdit FROM Inv_Mast"), 0);
    Expect_Balances({{Party, 3641.40}, {Sales, -3400}}, "posted again by the cancel");
    EXPECT_DOUBLE_EQ(Stock(Item_B, "ClQty"), 84);

    boxes.queue(vbYes);
    w.CmdDelete_Click();
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='A'"), 999) << "the thousandth bill was the series' last";
}

TEST_F(Vat_Sawn_Window, TheWorkedInvoiceAsTheWindowShowsIt)
{
    frmSale w;
    w.Form_Load();
    Key_Worked_Invoice(w);
    w.txt[43]->setText("Kota Roadways");
    w.txt[32]->setText("RJ20 GA 1234");
    ASSERT_TRUE(w.CmdSave_Click());
    w.resize(1100, 860);
    EXPECT_TRUE(Grab_Window(w, "frmSale.png"));
    w.CmdEdit_Click();
    w.SSTab1->setCurrentIndex(1);
    EXPECT_TRUE(Grab_Window(w, "frmSale_pieces.png"));
    EXPECT_TRUE(w.CmdCancel_Click());
}

} // namespace

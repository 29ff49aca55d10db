// The first-design GST invoice window offscreen on a real server: lines that
// carry their own GST class and GST, the header summing them with six other
// charges, the worked invoice stored and posted, edit, cancel and delete,
// and its header's keys and checks.

#include "gst_fixture.h"

#include "invoices/frmInvoiceGST1.h"

namespace {

class First_Design : public Gst_Fixture {
protected:
    void SetUp() override
    {
        Gst_Fixture::SetUp();
        Year_Conn.exec(QString("UPDATE ItemMaster SET SaleRate=100, GSTAuto=%1 WHERE Autotrno=%2").arg(Gst18).arg(Item_B));
        Year_Conn.exec(QString("UPDATE ItemMaster SET SaleRate=50 WHERE Autotrno=%1").arg(Item_A));
        Drop_Refusals();
    }
    void TearDown() override
    {
        Drop_Refusals();
        Gst_Fixture::TearDown();
    }
    static void Drop_Refusals()
    {
        Year_Conn.exec("DROP TRIGGER IF EXISTS keep_lock");
        Year_Conn.exec("DROP TRIGGER IF EXISTS keep_lines");
    }

    // An item picked in the code column, then its quantity typed.
    static int Pick_Item(frmInvoiceGST1 &w, int item, const QString &code, const QString &qty)
    {
        const int row = Next_Row(w);
        w.TDB1->setCurrentCell(row, 2);
        Answer_Lookup(QString::number(item), code);
        w.Lines->Key_Down(121);
        No_Lookup_Answer();
        Type(w, row, 5, qty);
        return row;
    }
    // Ten of B (18 %, 1000 and 180 GST) and two of A (no class of its own,
    // 100); freight at 2 % of the lines, loading at 2 % of the lines with
    // their GST; a bill within the state.
    void Key_Worked_Invoice(frmInvoiceGST1 &w)
    {
        w.CmdAdd_Click();
        w.cbobilltype->setCurrentText("GST");
        Pick_Item(w, Item_B, "B", "10");
        Pick_Item(w, Item_A, "A", "2");
        Choose_Charge(w, 1, 1, "Freight");
        w.txt[13]->setText("2");
        w.Txt_Validate(13);
        Choose_Charge(w, 4, 2, "Loading");
        w.txt[22]->setText("2");
        w.Txt_Validate(22);
    }
};

TEST_F(First_Design, OpensOnItsOwnKindAndAddProposesAnIgstBill)
{
    Year_Conn.exec(QString("INSERT INTO Inv_Mast (Autotrno, BillNo, EntryMode, BillMode, PartyAuto, ItemName) VALUES"
                           " (100, 'X1', 2, 1, %1, 'SAGWAN'), (101, 'Y1', 1, 1, %1, 'SHISHAM')").arg(Party));
    frmInvoiceGST1 w;
    w.Form_Load();
    EXPECT_EQ(w.Record_Id, 101);
    EXPECT_EQ(w.LblREcNo->text(), "Total Records: 1");
    EXPECT_EQ(w.LblTitle->text(), "INVOICE ENTRY");
    // The header has no rate class of its own and no business-mode box;
    // box 5 is the place of supply on the transport frame.
    EXPECT_EQ(w.lblTaxAuto, nullptr);
    EXPECT_EQ(w.Combo1, nullptr);
    EXPECT_TRUE(w.Frame402->isAncestorOf(w.txt[5]));
    EXPECT_EQ(Control_Tag(w.txt[5]), "ToStation");
    EXPECT_EQ(w.TDB1->gridColumnCount(), 20);

    w.CmdAdd_Click();
    EXPECT_EQ(w.cbobilltype->currentText(), "IGST");
    EXPECT_EQ(w.cboTranType->currentText(), "Debit");
    EXPECT_EQ(w.txt[0]->text(), "A013");
    EXPECT_EQ(w.txt[33]->text(), "SHISHAM") << "the wood of the invoice on screen";
    EXPECT_EQ(w.lblPartyName->text(), "Ganesh Saw Mill");
    EXPECT_EQ(w.EntryMode->text(), "1");
    EXPECT_EQ(w.BillMode->text(), "1");
    EXPECT_TRUE(w.CmdCancel_Click());
    EXPECT_EQ(w.Record_Id, 101);
}

TEST_F(First_Design, APickedItemBringsItsClassAndEachLineCarriesItsOwnGst)
{
    frmInvoiceGST1 w;
    w.Form_Load();
    w.CmdAdd_Click();
    w.cbobilltype->setCurrentText("GST");
    const int row = Pick_Item(w, Item_B, "B", "10.01");
    EXPECT_EQ(w.Lines_Array.value(row, 10).toInt(), Gst18);
    EXPECT_EQ(w.TDB1->cellText(row, 10), "G18");
    EXPECT_EQ(w.TDB1->cellText(row, 6), "CFT");
    EXPECT_EQ(Cell(w.Lines_Array, row, 9), "1001");
    EXPECT_EQ(Cell(w.Lines_Array, row, 11), "18.00");
    EXPECT_EQ(Cell(w.Lines_Array, row, 12), "180.18");
    EXPECT_EQ(Cell(w.Lines_Array, row, 14), "90.09");
    EXPECT_EQ(Cell(w.Lines_Array, row, 16), "90.09");
    EXPECT_EQ(w.TDB1->cellText(row, 19), "1181.18");
    EXPECT_EQ(w.lblTaxAmt->text(), "180.18");
    EXPECT_EQ(w.lblGrossAmt->text(), "1181.18");
    EXPECT_EQ(w.lblNetAmount->text(), "1181.18");

    // The quantity changed: the line's GST follows at once.
    Type(w, row, 5, "5");
    EXPECT_EQ(Cell(w.Lines_Array, row, 12), "90.00");
    EXPECT_EQ(w.lblGrossAmt->text(), "590.00");
    // The bill type changed: every line is split again.
    w.cbobilltype->setCurrentText("IGST");
    EXPECT_EQ(Cell(w.Lines_Array, row, 14), "0.00");
    EXPECT_EQ(Cell(w.Lines_Array, row, 18), "90.00");
    EXPECT_EQ(w.lblTAXAMT[2]->text(), "90.00");
    EXPECT_EQ(w.lblTAXAMT[0]->text(), "0.00");

    // An item without a class of its own gives its line no GST.
    const int plain = Pick_Item(w, Item_A, "A", "2");
    EXPECT_TRUE(w.Lines_Array.value(plain, 10).isNull());
    EXPECT_EQ(Cell(w.Lines_Array, plain, 12), "0.00");
    EXPECT_EQ(w.lblAmount->text(), "600.00");
    EXPECT_EQ(w.lblGrossAmt->text(), "690.00");
}

TEST_F(First_Design, WorkedInvoiceIsStoredWithItsLinesGstAndPostedWithoutATaxLedger)
{
    frmInvoiceGST1 w;
    w.Form_Load();
    Key_Worked_Invoice(w);
    EXPECT_EQ(w.txt[14]->text(), "22.00");       // 2 % of 1100
    EXPECT_EQ(w.txt[23]->text(), "25.60");       // 2 % of 1280
    EXPECT_EQ(w.lblAfterTax->text(), "47.60");
    EXPECT_EQ(w.lblNetAmount->text(), "1327.60");
    ASSERT_TRUE(w.CmdSave_Click());

    const db::Recordset h = Year_Conn.execute(
        "SELECT EntryMode, BillMode, ACAutotrno, TAXAuto, TaxableAmt, BillType, TotQty, AMOUNT, TaxAmt, TAXAMT1, TAXAMT2, TAXAMT3,"
        " GrossAmt, T1AMT, T4AMT, AfterTaxAmt, NetAmount, TranMode FROM Inv_Mast WHERE Autotrno=125");
    EXPECT_EQ(h.value("EntryMode").toInt(), 1);
    EXPECT_EQ(h.value("BillMode").toInt(), 1);
    EXPECT_EQ(h.text("ACAutotrno"), "18S0000125");
    EXPECT_EQ(h.value("TAXAuto").toInt(), 0);
    EXPECT_TRUE(h.value("TaxableAmt").isNull()) << "a column this window has no control for";
    EXPECT_EQ(h.value("TranMode").toInt(), 0);
    EXPECT_EQ(h.value("BillType").toInt(), 1);
    EXPECT_DOUBLE_EQ(h.value("TotQty").toDouble(), 12);
    EXPECT_DOUBLE_EQ(h.value("AMOUNT").toDouble(), 1100);
    EXPECT_DOUBLE_EQ(h.value("TaxAmt").toDouble(), 180);
    EXPECT_DOUBLE_EQ(h.value("TAXAMT1").toDouble(), 90);
    EXPECT_DOUBLE_EQ(h.value("TAXAMT2").toDouble(), 90);
    EXPECT_DOUBLE_EQ(h.value("TAXAMT3").toDouble(), 0);
    EXPECT_DOUBLE_EQ(h.value("GrossAmt").toDouble(), 1280);
    EXPECT_DOUBLE_EQ(h.value("AfterTaxAmt").toDouble(), 47.60);
    EXPECT_DOUBLE_EQ(h.value("NetAmount").toDouble(), 1327.60);
    const db::Recordset line = Year_Conn.execute(
        "SELECT TaxAuto, TaxPer, TaxAmt, TaxPer1, TaxAmt1, TaxPer2, TaxAmt2, TaxAmt3, NetAmount FROM Inv_Sub WHERE MainAuto=125"
        " ORDER BY Autotrno LIMIT 1");
    EXPECT_EQ(line.value("TaxAuto").toInt(), Gst18);
    EXPECT_DOUBLE_EQ(line.value("TaxPer").toDouble(), 18);
    EXPECT_DOUBLE_EQ(line.value("TaxAmt").toDouble(), 180);
    EXPECT_DOUBLE_EQ(line.value("TaxPer1").toDouble(), 9);
    EXPECT_DOUBLE_EQ(line.value("TaxAmt2").toDouble(), 90);
    EXPECT_DOUBLE_EQ(line.value("TaxAmt3").toDouble(), 0);
    EXPECT_DOUBLE_EQ(line.value("NetAmount").toDouble(), 1180);

    // No class on the header: the GST stays in the sales account's share,
    // the freight goes to its ledger, the loading (no ledger) to sales.
    Expect_Balances({{Party, 1327.60}, {Freight, -22}, {Cgst, 0}, {Sgst, 0}, {Sales, -1305.60}}, "after the save");
    EXPECT_DOUBLE_EQ(Number("SELECT BILL_Amt FROM a_mast WHERE Autotrno='18S0000125'"), 1327.60);
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='A'"), 13);

    // Shown again from the database as it was keyed.
    EXPECT_EQ(w.TDB1->cellText(0, 10), "G18");
    EXPECT_EQ(w.lblGrossAmt->text(), "1280.00");
    EXPECT_EQ(w.lblNetAmount->text(), "1327.60");

    // Edit, Cancel: everything as it was; Edit, Save with a dearer line:
    // the party moves by the difference; Delete: nothing left.
    w.CmdEdit_Click();
    Expect_Balances({{Party, 0}, {Sales, 0}}, "while edited");
    Type(w, 0, 7, "120");
    ASSERT_TRUE(w.CmdCancel_Click());
    Expect_Balances({{Party, 1327.60}, {Sales, -1305.60}}, "after the cancel");
    EXPECT_EQ(Number("SELECT InEdit FROM Inv_Mast WHERE Autotrno=125"), 0);
    w.CmdEdit_Click();
    Type(w, 0, 7, "120"); // 1200 and 216 GST: 236 more on the lines
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_DOUBLE_EQ(Balance(Party), 1563.60);
    EXPECT_DOUBLE_EQ(Number("SELECT TaxAmt FROM Inv_Sub WHERE MainAuto=125 ORDER BY Autotrno LIMIT 1"), 216);
    boxes.queue(vbYes);
    w.CmdDelete_Click();
    Expect_Balances({{Party, 0}, {Freight, 0}, {Sales, 0}}, "after the delete");
    EXPECT_EQ(Count("Inv_Mast") + Count("Inv_Sub") + Count("a_mast"), 0);
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='A'"), 12);
}

TEST_F(First_Design, ACancelOrADeleteThatFailsHalfWayLeavesTheInvoiceAsItWas)
{
    frmInvoiceGST1 w;
    w.Form_Load();
    Key_Worked_Invoice(w);
    ASSERT_TRUE(w.CmdSave_Click());
    const QString flag = "SELECT InEdit FROM Inv_Mast WHERE Autotrno=125";

    // The edit's lock cannot be let go: the posting made before it goes back too.
    w.CmdEdit_Click();
    ASSERT_TRUE(w.Is_Editing);
    Year_Conn.exec("CREATE TRIGGER keep_lock BEFORE UPDATE ON Inv_Mast FOR EACH ROW BEGIN IF OLD.InEdit = 1 AND NEW.InEdit = 0 THEN"
                   " SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'lock kept'; END IF; END");
    EXPECT_FALSE(w.CmdCancel_Click());
    EXPECT_TRUE(boxes.lastPrompt().contains("lock kept")) << boxes.lastPrompt().toStdString();
    EXPECT_TRUE(w.Is_Editing) << "the edit goes on, to be cancelled or saved again";
    EXPECT_EQ(Number(flag), 1);
    Expect_Balances({{Party, 0}, {Freight, 0}, {Sales, 0}}, "nothing posted half-way");
    Year_Conn.exec("DROP TRIGGER keep_lock");
    ASSERT_TRUE(w.CmdCancel_Click());
    EXPECT_EQ(Number(flag), 0);
    Expect_Balances({{Party, 1327.60}, {Freight, -22}, {Sales, -1305.60}}, "after the cancel");

    // The lines refuse to go: nothing of the delete stays.
    Year_Conn.exec("CREATE TRIGGER keep_lines BEFORE DELETE ON Inv_Sub FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'lines kept'");
    boxes.queue(vbYes);
    w.CmdDelete_Click();
    EXPECT_TRUE(boxes.lastPrompt().contains("lines kept")) << boxes.lastPrompt().toStdString();
    EXPECT_EQ(Count("Inv_Mast"), 1);
    EXPECT_EQ(Count("a_mast", "Autotrno='18S0000125'"), 1);
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='A'"), 13);
    Expect_Balances({{Party, 1327.60}, {Freight, -22}, {Sales, -1305.60}}, "after the refused delete");
}

TEST_F(First_Design, HeaderChecksTheBillTypeTheLinesAndOffersNewLedgersForBothBoxes)
{
    frmInvoiceGST1 w;
    w.Form_Load();
    w.CmdAdd_Click();
    w.txt[0]->setText("");
    EXPECT_FALSE(w.Txt_Validate(0));
    EXPECT_EQ(boxes.lastPrompt(), "Please fill PO No");
    w.txt[0]->setText("A013");

    // Save: a bill type first, then each line's quantity and rate; no rate
    // class is asked for.
    w.cbobilltype->setCurrentIndex(-1);
    EXPECT_FALSE(w.CmdSave_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Please Select Bill Type");
    w.cbobilltype->setCurrentText("GST");
    EXPECT_FALSE(w.CmdSave_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Please Insert Qty. . .");
    Pick_Item(w, Item_B, "B", "1");
    w.Lines_Array.setValue(0, 7, QVariant());
    EXPECT_FALSE(w.CmdSave_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Please Insert Rate. . .");
    EXPECT_EQ(w.TDB1->col(), 7);
    EXPECT_EQ(Count("Inv_Mast"), 0);

    // Enter in the place of supply only moves on.
    w.txt[5]->setText("Rajasthan");
    int lookups = 0;
    Set_Lookup_Window_Opener([&] {
        ++lookups;
        Clear_Help_Values();
    });
    w.Txt_Enter(5);
    w.Txt_F10(5);
    EXPECT_EQ(lookups, 0);

    // An unknown sales account offers a new ledger of kind "O", kept with its TIN.
    w.txt[1]->setText("SALES2");
    boxes.queue(vbYes);
    w.Txt_Enter(1);
    ASSERT_FALSE(w.FrameSaleDtl->isHidden());
    EXPECT_EQ(w.Text1[2]->text(), "O");
    w.Text1[1]->setText("Sales Outside");
    w.Text1[3]->setText("SD");
    w.Group_Enter();
    w.Text1[5]->setText("TIN-77");
    ASSERT_TRUE(w.Cmd_OK_Click());
    EXPECT_EQ(Year_Conn.scalar("SELECT VAT_NO FROM Master WHERE AC_CODE='SALES2'").toString(), "TIN-77");
    EXPECT_EQ(w.lblAcName->text(), "Sales Outside");
    EXPECT_EQ(w.lblAcAuto->text(), Year_Conn.scalar("SELECT Autotrno FROM Master WHERE AC_CODE='SALES2'").toString());
}

} // namespace

// Where the VAT-era one-grid invoices could lose, corrupt or half-write
// data, and what they do instead: a save, an edit's start, a cancel and a
// delete each in one transaction; one workstation at a time on an invoice;
// closing the window ends an entry; removed lines listed by their full ids
// and forgotten with their entry; the tax worked out again before the
// header is written; an invoice with a party and an account; typed text
// stored safely.

#include "vat_fixture.h"

#include <chrono>
#include <thread>

namespace {

class Vat_Faults : public Vat_Fixture {
protected:
    static QString Flag(qint32 id) { return "SELECT InEdit FROM Inv_Mast WHERE Autotrno=" + QString::number(id); }
};

TEST_F(Vat_Faults, AFailedSaveWritesNothingAndKeepsTheInvoiceOnScreen)
{
    frmInvoice w;
    w.Form_Load();
    Add_Worked_Invoice(w);
    // A bill-wise row the posting cannot read fails the save after the
    // header, the lines and the balances were written.
    Year_Conn.exec("INSERT INTO a_mast (Autotrno, REC_AMT) VALUES ('18S0000125', NULL)");
    EXPECT_FALSE(w.CmdSave_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Cannot Save Record !!! \r\n Some serious Error occured !!! ");
    EXPECT_EQ(Count("Inv_Mast") + Count("Inv_Sub"), 0);
    Expect_Balances({{Party, 0}, {Vat_Payable, 0}, {Sales, 0}}, "after the failed save");
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='A'"), 12);
    EXPECT_TRUE(w.Is_Adding) << "what was keyed stays to be saved again";
    EXPECT_EQ(w.Lines_Array.rowCount(), 2);

    Year_Conn.exec("DELETE FROM a_mast");
    ASSERT_TRUE(w.CmdSave_Click());
    Expect_Worked_Postings("saved at the second try");
}

TEST_F(Vat_Faults, SaveRefusesAnInvoiceWithoutPartyOrSalesAccount)
{
    frmInvoice w;
    w.Form_Load();
    Add_Worked_Invoice(w);
    w.lblPartyAuto->setText("0");
    EXPECT_FALSE(w.CmdSave_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Please Select Party...");
    w.lblPartyAuto->setText(QString::number(Party));
    w.lblAcAuto->setText("");
    EXPECT_FALSE(w.CmdSave_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Please Select Sales Account...");
    EXPECT_EQ(Count("Inv_Mast") + Count("a_mast"), 0);
}

TEST_F(Vat_Faults, TheStoredTaxFollowsTheChargesOnScreenWhenTheyChangedAfterIt)
{
    frmInvoice w;
    w.Form_Load();
    Add_Worked_Invoice(w);
    // The freight changes after the VAT was worked out, without the grid
    // losing the focus: the VAT follows at once, and Save stores what shows.
    w.txt[14]->setText("200");
    EXPECT_EQ(w.lblTaxAmt->text(), "154.00");
    EXPECT_EQ(w.lblNetAmount->text(), "2964.00");
    ASSERT_TRUE(w.CmdSave_Click());
    const db::Recordset h = Year_Conn.execute("SELECT TaxableAmt, TAXAMT1, TAXAMT2, TaxAmt, GrossAmt, NetAmount FROM Inv_Mast");
    EXPECT_DOUBLE_EQ(h.value("TaxableAmt").toDouble(), 2800);
    EXPECT_DOUBLE_EQ(h.value("TAXAMT1").toDouble(), 140);
    EXPECT_DOUBLE_EQ(h.value("TAXAMT2").toDouble(), 14);
    EXPECT_DOUBLE_EQ(h.value("TaxAmt").toDouble(), 154);
    EXPECT_DOUBLE_EQ(h.value("GrossAmt").toDouble(), 2954);
    EXPECT_DOUBLE_EQ(h.value("NetAmount").toDouble(), 2964);
    Expect_Balances({{Party, 2964}, {Vat_Payable, -140}, {Surcharge_Payable, -14}, {Freight, -200}, {Sales, -2610}},
                    "posted as stored");
}

TEST_F(Vat_Faults, OnlyOneWorkstationEditsAnInvoiceAndNoneDeletesItMeanwhile)
{
    frmInvoice w;
    const qint32 id = Saved_Worked_Invoice(w);
    // The other workstation reads the flag under its row lock and takes it a
    // moment later; this window's Edit waits for it instead of reading a stale 0.
    auto other = Other_Workstation();
    other->begin();
    ASSERT_EQ(other->execute("Select InEdit from Inv_Mast where Autotrno=125 for update").valueAt(0, 0).toInt(), 0);
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        other->exec("Update Inv_Mast set InEdit = 1 where Autotrno =125");
        other->commit();
    });
    w.CmdEdit_Click();
    late.join();
    EXPECT_EQ(boxes.lastPrompt(), "Another User Exists In Same Record... \r        Please Try After Some Time...");
    EXPECT_EQ(boxes.calls().last().title, "Velmora");
    EXPECT_FALSE(w.Is_Editing);
    Expect_Worked_Postings("not taken back by the refused edit");

    boxes.queue(vbYes);
    w.CmdDelete_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Another User Exists In Same Record... \r        Please Try After Some Time...");
    EXPECT_EQ(Count("Inv_Mast") + Count("a_mast"), 2);
    Expect_Worked_Postings("not taken back by the refused delete");

    // Once the other workstation is done, this one edits.
    other->exec("Update Inv_Mast set InEdit = 0 where Autotrno =125");
    w.CmdEdit_Click();
    EXPECT_TRUE(w.Is_Editing);
    EXPECT_EQ(Number(Flag(id)), 1);
}

TEST_F(Vat_Faults, EditStartCancelAndDeleteEachWriteAllOrNothing)
{
    Year_Conn.exec(QString("INSERT INTO PO_Main (Autotrno, PONo, PartyPONO, PartyAuto) VALUES (50, 'SJO/00001', 'PO-7', %1)").arg(Party));
    Year_Conn.exec(QString("INSERT INTO PO_Sub (MainAuto, SrNO, ItemAuto, Qty, Rate, SaleQty) VALUES (50, 1, %1, 10, 250, 0)").arg(Item_B));
    frmInvoice w;
    w.Form_Load();
    w.CmdAdd_Click();
    Set_Lookup_Window_Opener([] {
        Help_Value1 = QStringLiteral("50");
        Help_Value2 = QStringLiteral("PO-7");
    });
    w.Txt_F10(8);
    Set_Lookup_Window_Opener([] { Clear_Help_Values(); });
    Type_Cell(w, 0, 5, "4"); // 1,000: VAT 50 and 5
    Choose_Vat(w);
    ASSERT_TRUE(w.CmdSave_Click());
    const qint32 id = w.Record_Id;
    const auto stored = [&](const char *when) {
        Expect_Balances({{Party, 1055}, {Vat_Payable, -50}, {Surcharge_Payable, -5}, {Sales, -1000}}, when);
    };
    stored("after the save");
    // The order's lines cannot be written: the last step of each action fails.
    const auto orders_gone = [] { Year_Conn.exec("RENAME TABLE PO_Sub TO PO_Sub_away"); };
    const auto orders_back = [] { Year_Conn.exec("RENAME TABLE PO_Sub_away TO PO_Sub"); };

    orders_gone();
    w.CmdEdit_Click();
    EXPECT_FALSE(w.Is_Editing);
    EXPECT_EQ(boxes.calls().last().style & vbCritical, vbCritical);
    EXPECT_EQ(Number(Flag(id)), 0);
    stored("after the failed edit start");

    boxes.queue(vbYes);
    w.CmdDelete_Click();
    EXPECT_EQ(Count("Inv_Mast") + Count("Inv_Sub") + Count("a_mast"), 3);
    stored("after the failed delete");
    orders_back();

    w.CmdEdit_Click();
    ASSERT_TRUE(w.Is_Editing);
    orders_gone();
    EXPECT_FALSE(w.CmdCancel_Click());
    EXPECT_TRUE(w.Is_Editing) << "the edit goes on, to be cancelled again";
    EXPECT_EQ(Number(Flag(id)), 1);
    Expect_Balances({{Party, 0}, {Sales, 0}}, "still taken back while the edit goes on");
    orders_back();
    ASSERT_TRUE(w.CmdCancel_Click());
    EXPECT_EQ(Number(Flag(id)), 0);
    stored("after the cancel");
    EXPECT_DOUBLE_EQ(Number("SELECT SaleQty FROM PO_Sub"), 4);
}

TEST_F(Vat_Faults, ClosingTheWindowCancelsAnAddOrAnEdit)
{
    {
        frmInvoiceCMT w;
        w.Form_Load();
        w.CmdAdd_Click();
        Key_Line(w, Item_A, "2", "100");
        w.reject();
        EXPECT_FALSE(w.Is_Adding);
        EXPECT_EQ(Count("Inv_Mast") + Count("Inv_Sub"), 0);
    }
    frmInvoice w;
    const qint32 id = Saved_Worked_Invoice(w);
    w.CmdEdit_Click();
    ASSERT_EQ(Number(Flag(id)), 1);
    Type_Cell(w, 0, 5, "99");
    w.reject();
    EXPECT_FALSE(w.Is_Editing);
    EXPECT_EQ(Number(Flag(id)), 0) << "no flag is left to lock the invoice out";
    Expect_Worked_Postings("posted again by the close");
    EXPECT_DOUBLE_EQ(Number("SELECT Qty FROM Inv_Sub ORDER BY Autotrno LIMIT 1"), 10);
}

TEST_F(Vat_Faults, RemovedLinesAreListedByTheirFullIdsAndForgottenWithTheirEntry)
{
    Year_Conn.exec("ALTER TABLE Inv_Sub AUTO_INCREMENT = 70000");
    frmInvoice w;
    Saved_Worked_Invoice(w);
    const qint64 second = Number("SELECT MAX(Autotrno) FROM Inv_Sub");
    ASSERT_GT(second, 70000);
    w.CmdEdit_Click();
    w.TDB1->setCurrentCell(1, 5);
    boxes.queue(vbYes);
    w.Lines->Key_Down(46);
    ASSERT_EQ(w.Lines->Removed_Ids, QVector<qint64>{second});
    ASSERT_TRUE(w.CmdCancel_Click());
    EXPECT_TRUE(w.Lines->Removed_Ids.isEmpty());

    // A later invoice's save deletes nothing of the cancelled removal.
    Add_Worked_Invoice(w);
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Count("Inv_Sub", "Autotrno=" + QString::number(second)), 1);

    // Removed in an edit that is saved, the line goes by its own id.
    w.Navigate(1);
    w.CmdEdit_Click();
    w.TDB1->setCurrentCell(1, 5);
    boxes.queue(vbYes);
    w.Lines->Key_Down(46);
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Count("Inv_Sub", "Autotrno=" + QString::number(second)), 0);
    EXPECT_EQ(Count("Inv_Sub"), 3);
}

TEST_F(Vat_Faults, TypedQuotesAndBackslashesAreStoredSafely)
{
    frmInvoice w;
    w.Form_Load();
    w.CmdAdd_Click();
    Key_Line(w, Item_B, "1");
    w.Lines_Array.setValue(0, 4, "6' x 4\" \\ planed");
    w.txt[4]->setText("O'Brien\\7");
    w.txt[33]->setText("D'SOUZA TEAK");
    Choose_Vat(w);
    ASSERT_TRUE(w.CmdSave_Click());
    // Apostrophes are stored as double quotes, as the system always stores them.
    EXPECT_EQ(Year_Conn.scalar("SELECT Desc1 FROM Inv_Sub").toString(), "6\" x 4\" \\ planed");
    EXPECT_EQ(Year_Conn.scalar("SELECT OrderNo FROM Inv_Mast").toString(), "O\"Brien\\7");
    EXPECT_EQ(Year_Conn.scalar("SELECT ItemName FROM Inv_Mast").toString(), "D\"SOUZA TEAK");
    // Codes read back into SQL are escaped as well.
    w.CmdEdit_Click();
    w.txt[2]->setText("P'1");
    boxes.queue(vbNo);
    w.Txt_Enter(2);
    EXPECT_EQ(boxes.lastPrompt(), "Do You Want to Create New Ledger...");
    w.txt[5]->setText("VAT'5");
    w.Txt_Enter(5);
    EXPECT_EQ(w.lblTaxAuto->text(), "") << "no class has that name; the class list opened";
}

} // namespace

// The VAT-era round-wood invoice window offscreen on a real server: its
// kind (every BillMode 3 invoice, no EntryMode of its own), logs measured
// in feet or inches by their range, the copy of the last log, the save with
// a flat VAT class and the pay terms, and the row lock, the removed logs and
// the quick ledger between workstations.

#include "vat_fixture.h"

#include "core/editholds.h"
#include "invoices/frmSale_R.h"

#include <chrono>
#include <thread>

namespace {

// Drives the round-log invoice form the way a user would, by keying logs, confirming them, pricing
// the resulting line, choosing a VAT class and saving, then compares the form's labels and grids
// with what the database holds. The two helpers build one worked invoice that most of the money
// and locking tests start from. CmdOk_Click comes before pricing because it turns the logs into
// the invoice lines that carry a rate. Header 125 is the number a new invoice gets here, so the
// SQL checks name it directly. Concurrency is played by a second connection or a second form.
class Vat_Round_Window : public Vat_Fixture {
protected:
    // Two logs of the 18-29.99 range (feet): 10 x 24 x 3 = 7.50 and
    // 12 x 20 x 2 = 4.17 CFT, one line of 11.67 at 1200 (14,004), under the
    // flat 4 % + 0.25 % cess class.
    void Key_Worked_Invoice(frmSale_R &w)
    {
        // The order matters: the logs become a line only at CmdOk_Click, so there is nothing to
        // price before it, and the VAT is worked on the priced amount. The ASSERT leaves only this
        // helper when it fails, so the calling test still runs on.
        w.CmdAdd_Click();
        Key_Log(w, Item_A, 10, 24, 3);
        Key_Log(w, Item_A, 12, 20, 2);
        ASSERT_TRUE(w.CmdOk_Click());
        Price_Line(w, 0, "1200");
        Choose_Vat(w, Vat_Flat);
    }
    void Saved_Worked_Invoice(frmSale_R &w)
    {
        // Form_Load comes first because it puts the window in its browsing state. Tests that call
        // this helper must not load the form again themselves.
        w.Form_Load();
        Key_Worked_Invoice(w);
        ASSERT_TRUE(w.CmdSave_Click());
    }
};

// The window selects by BillMode alone, so an invoice that another window stored under EntryMode 2
// must appear here and must keep that 2 when saved again. New invoices get EntryMode 0, although
// the window has no box for it.
TEST_F(Vat_Round_Window, KeepsEveryBillModeThreeInvoiceAndStoresNoEntryModeOfItsOwn)
{
    // A GST CMT invoice of another window: BillMode 3 under EntryMode 2.
    Year_Conn.exec(QString("INSERT INTO Inv_Mast (Autotrno, EntryMode, BillMode, BillNo, BillDate, BillType, PartyAuto, AcAuto, AMOUNT,"
                           " NetAmount, TotQty) VALUES (60, 2, 3, 'G001', '2018-06-01', 1, %1, %2, 500, 500, 10)")
                       .arg(Party).arg(Sales));
    // Only a line is stored and no row in Inv_Multisub, so this invoice has no logs from which a
    // quantity could be summed. The later edit and save must therefore leave its TotQty of 10
    // alone.
    Year_Conn.exec(QString("INSERT INTO Inv_Sub (MainAuto, ItemAuto, lrAuto, Qty, CFT, UnitAuto, Rate, RatePer, Amount)"
                           " VALUES (60, %1, %2, 1, 10, %3, 50, 1, 500)")
                       .arg(Item_A).arg(Range_R1).arg(Unit_Cft));
    frmSale_R w;
    w.Form_Load();
    EXPECT_EQ(w.LblTitle->text(), "Roundwood Invoice Entry");
    EXPECT_EQ(w.Record_Id, 60);
    EXPECT_EQ(w.txt[0]->text(), "G001");
    EXPECT_EQ(w.lblTotalCFT->text(), "10");
    EXPECT_EQ(w.LblREcNo->text(), "Total Records: 1");
    // The member is a null pointer in this window, so shared code has to test it before reading or
    // writing its text.
    EXPECT_EQ(w.EntryMode, nullptr);
    EXPECT_TRUE(w.txt.contains(9)) << "pay terms";
    EXPECT_EQ(w.Settings.viewSql(), "select Inv_Mast.Autotrno,BillNo,BillDate,MASTER.Ac_Code,MASTER.Ac_Name,NetAmount from Inv_Mast"
                                    " inner join MASTER ON Inv_Mast.PartyAuto =MASTER.Autotrno Where BillMode = 3 order by Billdate");

    Key_Worked_Invoice(w);
    EXPECT_EQ(w.BillMode->text(), "3");
    EXPECT_EQ(w.txt[33]->text(), "NEEM WOOD");
    w.txt[9]->setText("30");
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(w.LblREcNo->text(), "Total Records: 2");
    EXPECT_EQ(Number("SELECT EntryMode FROM Inv_Mast WHERE Autotrno=125"), 0);
    EXPECT_EQ(Number("SELECT BillMode FROM Inv_Mast WHERE Autotrno=125"), 3);
    EXPECT_EQ(Number("SELECT Cdays FROM Inv_Mast WHERE Autotrno=125"), 30);

    // The other window's invoice is browsed, edited and saved as its own kind.
    w.Navigate(1);
    ASSERT_EQ(w.Record_Id, 60);
    w.CmdEdit_Click();
    ASSERT_TRUE(w.Is_Editing);
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Number("SELECT EntryMode FROM Inv_Mast WHERE Autotrno=60"), 2);
    EXPECT_EQ(Number("SELECT TotQty FROM Inv_Mast WHERE Autotrno=60"), 10) << "a one-grid invoice keeps its own quantity";
    EXPECT_EQ(Number("SELECT BillMode FROM Inv_Mast WHERE Autotrno=60"), 3);
    w.Navigate(3);
    EXPECT_EQ(w.Record_Id, 125);
}

TEST_F(Vat_Round_Window, LogsTakeTheirRangeAndDivisorFromTheDiameter)
{
    // Three logs cover both divisors. The volume is quantity x length x diameter squared / (16 x
    // divisor), with 144 giving 2304 and 1728 giving 27648. The third log is 2 x 12 x 15 x 15 /
    // 27648 = 0.195, shown as 0.20.
    frmSale_R w;
    w.Form_Load();
    w.CmdAdd_Click();
    Key_Log(w, Item_A, 10, 24, 3);
    EXPECT_EQ(Cell(w.Pieces_Array, 0, 8), "7.50"); // 3 x 10 x 24 x 24 / 2304
    EXPECT_EQ(w.Pieces_Array.value(0, 7).toInt(), 144);
    EXPECT_EQ(w.Pieces_Array.value(0, 9).toInt(), Range_R3);
    Key_Log(w, Item_A, 12, 20, 2);
    EXPECT_EQ(Cell(w.Pieces_Array, 1, 8), "4.17");
    Key_Log(w, Item_A, 12, 15, 2);
    EXPECT_EQ(Cell(w.Pieces_Array, 2, 8), "0.20"); // a range in inches: / 27648
    EXPECT_EQ(w.Pieces_Array.value(2, 7).toInt(), 1728);
    EXPECT_EQ(w.Pieces_Array.value(2, 9).toInt(), Range_R4);

    struct Refusal {
        int column;
        const char *value;
        const char *message;
    };
    for (const Refusal &r : {Refusal{4, "0", "Length Cannot Be Empty...Please Enter"},
                             Refusal{5, "", "Dia Meter Cannot Be Empty...Please Enter"},
                             Refusal{5, "60", "Given Dia Meter is not valid... So enter valid length...."},
                             Refusal{6, "0", "Qty Cannot Be Empty...Please Enter"}}) {
        // Each bad value is put into the second log and taken out again after the refusal, so the
        // cases do not build on one another and the totals further down still count that log as 12
        // x 20 x 2.
        const QVariant kept = w.Pieces_Array.value(1, r.column);
        w.Pieces_Array.setValue(1, r.column, r.value);
        EXPECT_FALSE(w.Pieces->Leave_Cell(1, r.column)) << r.message;
        EXPECT_EQ(boxes.lastPrompt(), r.message);
        EXPECT_EQ(boxes.calls().last().title, Application_Title);
        w.Pieces_Array.setValue(1, r.column, kept);
    }
    w.Pieces_Array.setValue(1, 5, "29.99"); // a range's end belongs to it
    EXPECT_TRUE(w.Pieces->Leave_Cell(1, 5));
    w.Pieces_Array.setValue(1, 5, "20");
    EXPECT_TRUE(w.Pieces->Leave_Cell(1, 5));

    // Insert on a middle row copies the last log with its range and divisor,
    // so leaving the copy's quantity keeps its volume.
    w.TDB2->setCurrentCell(0, 4);
    // Key 45 is Insert. The cursor stands on the first log, of Range_R3, yet the new fourth row
    // must carry Range_R4 and 1728, which shows that the source is the last row and not the
    // current one.
    w.Pieces->Key_Down(45);
    ASSERT_EQ(w.Pieces_Array.rowCount(), 4);
    EXPECT_EQ(w.Pieces_Array.value(3, 9).toInt(), Range_R4);
    EXPECT_EQ(w.Pieces_Array.value(3, 7).toInt(), 1728);
    EXPECT_TRUE(w.Pieces->Leave_Cell(3, 6));
    EXPECT_EQ(Cell(w.Pieces_Array, 3, 8), "0.20");
    // Pieces are 3 + 2 + 2 and the copy's 2. Volumes are summed after each is rounded: 7.50 + 4.17
    // + 0.20 + 0.20 = 12.07, where the unrounded volumes would give 12.06.
    EXPECT_EQ(w.lblTotalpiece->text(), "9.00");
    EXPECT_EQ(w.lblTotalCFT->text(), "12.07");

    ASSERT_TRUE(w.CmdOk_Click());
    // The header row already exists after OK, before any save, and holds the total at that point.
    EXPECT_DOUBLE_EQ(Number("SELECT TotQty FROM Inv_Mast WHERE Autotrno=125"), 12.07) << "the pieces' total CFT";
    ASSERT_EQ(w.Lines_Array.rowCount(), 2);
    // The order of the lines is not relied on. With exactly two rows, asserted just above, 1 - r3
    // is the other range's line.
    const int r3 = w.Lines_Array.value(0, 4).toInt() == Range_R3 ? 0 : 1;
    EXPECT_DOUBLE_EQ(w.Lines_Array.value(r3, 5).toDouble(), 5);
    EXPECT_EQ(w.TDB1->cellText(r3, 6), "11.670");
    EXPECT_DOUBLE_EQ(w.Lines_Array.value(1 - r3, 5).toDouble(), 4);
    EXPECT_EQ(w.TDB1->cellText(1 - r3, 6), "0.400");
}

TEST_F(Vat_Round_Window, SavePostsAFlatClassWithItsCessAndLeavesItemStockAlone)
{
    frmSale_R w;
    w.Form_Load();
    Key_Worked_Invoice(w);
    // The rate is applied to the sum of the rounded volumes: 11.67 x 1200 = 14004. The unrounded
    // 11.6667 would give 14000.
    EXPECT_EQ(Cell(w.Lines_Array, 0, 10), "14004");
    EXPECT_EQ(w.txt[6]->text(), "4.25");
    EXPECT_EQ(w.lblTAXAMT[0]->text(), "560.00"); // 560.16 to the whole rupee
    EXPECT_EQ(w.lblTAXAMT[2]->text(), "35.01");
    // 14004 + 560 + 35.01. Only the first VAT part goes to the whole rupee; the cess, 0.25 % of
    // 14004, keeps its paise.
    EXPECT_EQ(w.lblNetAmount->text(), "14599.01");
    w.txt[30]->setText("C Form");
    ASSERT_TRUE(w.CmdSave_Click());
    const db::Recordset h = Year_Conn.execute("SELECT ACAutotrno, TotQty, TAXAMT1, TAXAMT3, TaxAmt, NetAmount, AgainstForm, InEdit"
                                              " FROM Inv_Mast WHERE Autotrno=125");
    // The key that ties the header to its row in a_mast ends in the header's number padded to
    // seven digits.
    EXPECT_EQ(h.text("ACAutotrno"), "18S0000125");
    EXPECT_DOUBLE_EQ(h.value("TotQty").toDouble(), 11.67);
    EXPECT_DOUBLE_EQ(h.value("TAXAMT1").toDouble(), 560);
    EXPECT_DOUBLE_EQ(h.value("TAXAMT3").toDouble(), 35.01);
    EXPECT_DOUBLE_EQ(h.value("TaxAmt").toDouble(), 595.01);
    EXPECT_DOUBLE_EQ(h.value("NetAmount").toDouble(), 14599.01);
    EXPECT_EQ(h.text("AgainstForm"), "C Form");
    // A party's debit is positive and the credits are negative, so a complete posting adds up to
    // zero: 14599.01 - 560 - 35.01 - 14004.
    Expect_Balances({{Party, 14599.01}, {Vat_Output, -560}, {Vat_Cess, -35.01}, {Vat_Additional, 0}, {Sales, -14004}}, "after the save");
    EXPECT_DOUBLE_EQ(Number("SELECT BILL_Amt FROM a_mast WHERE Autotrno='18S0000125'"), 14599.01);
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='A'"), 13);

    // Starting an edit takes the postings back, and the cancel ends it again before the delete is
    // tried. Stock is read in both states because a sawn-size invoice does move it.
    w.CmdEdit_Click();
    EXPECT_DOUBLE_EQ(Stock(Item_A, "ClQty"), 100) << "round logs leave item stock alone";
    Expect_Balances({{Party, 0}, {Vat_Cess, 0}, {Sales, 0}}, "while edited");
    ASSERT_TRUE(w.CmdCancel_Click());
    boxes.queue(vbYes);
    w.CmdDelete_Click();
    EXPECT_EQ(boxes.calls().last().title, "Velmora");
    EXPECT_DOUBLE_EQ(Stock(Item_A, "ClQty"), 100);
    Expect_Balances({{Party, 0}, {Vat_Output, 0}, {Vat_Cess, 0}, {Sales, 0}}, "after the delete");
    // Counts cannot be negative, so a sum of zero proves each of the four tables empty.
    EXPECT_EQ(Count("Inv_Mast") + Count("Inv_Sub") + Count("Inv_Multisub") + Count("a_mast"), 0);
}

TEST_F(Vat_Round_Window, TheItemLookupOfTheLogsOffersGroupFiveWhileTheLinesStandOnTheirItem)
{
    frmSale_R w;
    w.Form_Load();
    w.CmdAdd_Click();
    QString listed;
    // The opener stands in for the lookup window. It records the SQL it was asked to list and
    // clears the help values, as if nothing had been chosen.
    Set_Lookup_Window_Opener([&] {
        listed = Help_Sql;
        Clear_Help_Values();
    });
    w.TDB1->setCurrentCell(0, 2);
    w.TDB2->setCurrentCell(0, 2);
    w.Pieces->Key_Down(121);
    EXPECT_TRUE(listed.contains(" Where ItemMaster.GrpAuto = 5")) << listed.toStdString();
    listed.clear();
    // The key goes to the logs' grid both times; only the column of the lines' grid changes, from
    // 2 to 8. That alone drops the group condition, so the two grids are coupled here.
    w.TDB1->setCurrentCell(0, 8);
    w.Pieces->Key_Down(121);
    EXPECT_FALSE(listed.isEmpty());
    EXPECT_FALSE(listed.contains("GrpAuto")) << listed.toStdString();
}

// ---- between workstations, and what is kept whole -------------------------

TEST_F(Vat_Round_Window, OnlyOneWorkstationEditsAndDeleteWaitsForTheEdit)
{
    frmSale_R w;
    Saved_Worked_Invoice(w);
    auto other = Other_Workstation();
    // The other workstation locks the row while InEdit is still 0 and sets it to 1 only after 400
    // ms. An edit that checks the flag with a plain read would see 0 and go ahead; one that locks
    // the row waits for the commit and then sees 1.
    other->begin();
    ASSERT_EQ(other->execute("Select InEdit from Inv_Mast where Autotrno=125 for update").valueAt(0, 0).toInt(), 0);
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        other->exec("Update Inv_Mast set InEdit = 1 where Autotrno =125");
        other->commit();
    });
    w.CmdEdit_Click();
    // The connection belongs to the thread until it ends, so the join precedes every check.
    late.join();
    EXPECT_EQ(boxes.lastPrompt(), "Another User Exists In Same Record... \r        Please Try After Some Time...");
    EXPECT_EQ(boxes.calls().last().title, "Velmora");
    EXPECT_FALSE(w.Is_Editing);
    Expect_Balances({{Party, 14599.01}, {Sales, -14004}}, "the postings were not taken back");

    // InEdit is still 1 from the other workstation, so even a delete answered with Yes must be
    // refused.
    boxes.queue(vbYes);
    w.CmdDelete_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Another User Exists In Same Record... \r        Please Try After Some Time...");
    EXPECT_EQ(Count("Inv_Mast"), 1);
    EXPECT_EQ(Count("a_mast"), 1);
    Expect_Balances({{Party, 14599.01}}, "nothing deleted");
}

TEST_F(Vat_Round_Window, LogsConfirmedDuringAnEditKeepTheLockAndRemovedLogsGoByTheirOwnWideIds)
{
    // Ids from 70000 do not fit in 16 bits, so a removed id cut to that width would miss its row
    // or hit another.
    Year_Conn.exec("ALTER TABLE Inv_Multisub AUTO_INCREMENT = 70000");
    frmSale_R w;
    Saved_Worked_Invoice(w);
    const qint64 first = Number("SELECT MIN(Autotrno) FROM Inv_Multisub WHERE MainAuto=125");
    ASSERT_GE(first, 70000);

    // A log removed during an edit that is then cancelled is never deleted later.
    w.CmdEdit_Click();
    w.TDB2->setCurrentCell(0, 4);
    boxes.queue(vbYes);
    w.Pieces->Key_Down(46);
    // Key 46 is Delete. The row leaves the grid, but its id is only remembered here; the stored
    // log goes at the next OK. Cancel has to empty the list, or a later OK would delete a log that
    // the user had kept.
    ASSERT_EQ(w.Pieces->Removed_Ids, QVector<qint64>{first});
    ASSERT_TRUE(w.CmdCancel_Click());
    EXPECT_TRUE(w.Pieces->Removed_Ids.isEmpty());
    EXPECT_EQ(Count("Inv_Multisub", "MainAuto=125"), 2);

    // Removed and confirmed within an edit: deleted by its own id, the invoice still held.
    w.CmdEdit_Click();
    w.TDB2->setCurrentCell(0, 4);
    boxes.queue(vbYes);
    w.Pieces->Key_Down(46);
    ASSERT_TRUE(w.CmdOk_Click());
    EXPECT_EQ(Count("Inv_Multisub", "Autotrno=" + QString::number(first)), 0);
    EXPECT_EQ(Count("Inv_Multisub", "MainAuto=125"), 1);
    // OK writes the header in the middle of the edit. If that write cleared InEdit, a second
    // window could start editing the same invoice.
    EXPECT_EQ(Number("SELECT InEdit FROM Inv_Mast WHERE Autotrno=125"), 1);
    frmSale_R second;
    second.Form_Load();
    second.CmdEdit_Click();
    // The holder is read while the edit is still open, because the expected message is built from
    // it.
    const QString holder = Edit_Holder_Text(Year_Conn, "Inv_Mast", 125);
    ASSERT_FALSE(holder.isEmpty()) << "the edit's holder is named";
    EXPECT_EQ(boxes.lastPrompt(), "Another User Exists In Same Record... \r" + holder + "\r        Please Try After Some Time...");
    // The remaining line now stands for 4.17 CFT only, so it is priced again before the save: 4.17
    // x 1200 = 5004.
    Price_Line(w, 0, "1200");
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Number("SELECT InEdit FROM Inv_Mast WHERE Autotrno=125"), 0);
    // The one log left, 4.17 CFT at 1,200: 5,004 with 200 VAT and 12.51 cess.
    Expect_Balances({{Party, 5216.51}, {Vat_Output, -200}, {Vat_Cess, -12.51}, {Sales, -5004}}, "after the edit");
}

TEST_F(Vat_Round_Window, ANewSalesAccountFromTheWindowIsStoredAsTyped)
{
    // An unknown account code opens a small ledger form inside the window. Its Cmd_OK_Click is a
    // different method from CmdOk_Click, which confirms the logs. The quotes in the code and the
    // name would break any SQL that pasted them in unescaped.
    frmSale_R w;
    w.Form_Load();
    w.CmdAdd_Click();
    w.txt[1]->setText("S'2");
    boxes.queue(vbYes);
    w.Txt_Enter(1);
    EXPECT_EQ(boxes.lastPrompt(), "Do You Want to Create New Ledger...");
    ASSERT_FALSE(w.FrameSaleDtl->isHidden());
    EXPECT_EQ(w.Text1[0]->text(), "S'2");
    EXPECT_EQ(w.Text1[2]->text(), "O");
    EXPECT_FALSE(w.femTax->isEnabled());
    w.Text1[1]->setText("");
    // A refusal must leave the ledger form usable, since the same entry is completed and accepted
    // below.
    EXPECT_FALSE(w.Cmd_OK_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Please Enter Name...");
    EXPECT_EQ(boxes.calls().last().title, "Velmora");
    w.Text1[1]->setText("Sales \"Local\" O'Brien");
    w.Text1[3]->setText("SD");
    w.Group_Enter();
    w.Text1[5]->setText("TIN-1");
    ASSERT_TRUE(w.Cmd_OK_Click());
    const db::Recordset rs = Year_Conn.execute("SELECT Autotrno, AC_NAME, FLGTYPE, Vat_NO FROM Master WHERE AC_CODE='S''2'");
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.text("AC_NAME"), "Sales \"Local\" O'Brien");
    EXPECT_EQ(rs.text("FLGTYPE"), "O");
    EXPECT_EQ(rs.text("Vat_NO"), "TIN-1");
    // The new ledger's id becomes the invoice's sales account at once, without a second lookup.
    EXPECT_EQ(w.lblAcAuto->text(), rs.text("Autotrno"));
    EXPECT_TRUE(w.femTax->isEnabled());

    // A bill number with a quote is looked up as text for the party's duplicates.
    w.txt[0]->setReadOnly(false);
    w.txt[0]->setText("A'1");
    w.txt[2]->setText("P1");
    // Validating the party box runs the duplicate search on the bill number, where an unescaped
    // quote would end the SQL text early.
    EXPECT_TRUE(w.Txt_Validate(2));
    EXPECT_EQ(w.txt[0]->text(), "A'1");
}

TEST_F(Vat_Round_Window, TheWorkedInvoiceAsTheWindowShowsIt)
{
    // The invoice is saved before the picture is taken, so it shows a stored record and not one
    // being keyed; the fixed size keeps pictures comparable between runs.
    frmSale_R w;
    w.Form_Load();
    Key_Worked_Invoice(w);
    w.txt[9]->setText("30");
    w.txt[32]->setText("RJ20 GA 1234");
    ASSERT_TRUE(w.CmdSave_Click());
    w.resize(1100, 860);
    EXPECT_TRUE(Grab_Window(w, "frmSale_R.png"));
}

} // namespace

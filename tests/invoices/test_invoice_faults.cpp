// What the invoice windows do where a careless design would lose, corrupt or
// half-write data: one transaction per action, the edit flag between
// workstations, the removed-row lists, division by zero, stale lines, the
// totals written, the series' numbers, and unsafe text.

#include "invoice_fixture.h"

#include "invoices/frmInvoiceGST13.h"
#include "invoices/frmInvoiceGST14.h"
#include "invoices/invoicestore.h"
#include "core/editholds.h"
#include "maintenance/deadedits.h"
#include "masters/editlock.h"
#include "support/deadlock.h"
#include "support/failingnet.h"
#include "support/invariants.h"
#include "support/keyboard.h"
#include "support/netproxy.h"
#include "records/posting.h"
#include "vouchers/billadjust.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace {

class Invoice_Faults : public Invoice_Fixture {
protected:
    void Key_Worked_Invoice(Invoice_Form &w)
    {
        w.CmdAdd_Click();
        Key_Log(w, Item_A, 20, 40, 2);
        ASSERT_TRUE(w.CmdOk_Click());
        Price_Line(w, 0, "1250");
        Choose_Tax(w, Gst18, "GST");
    }
    void Saved_Worked_Invoice(Invoice_Form &w)
    {
        w.Form_Load();
        Key_Worked_Invoice(w);
        ASSERT_TRUE(w.CmdSave_Click());
    }
};

TEST_F(Invoice_Faults, AFailedSaveWritesNothingAndKeepsTheInvoiceOnScreen)
{
    frmInvoiceGST14 w;
    w.Form_Load();
    Key_Worked_Invoice(w);
    // A bill-wise row the posting cannot read fails the save after the
    // header, the lines and the balances were written.
    Year_Conn.exec("INSERT INTO a_mast (Autotrno, REC_AMT) VALUES ('18S0000125', NULL)");
    EXPECT_FALSE(w.CmdSave_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Cannot Save Record !!! \r\n Some serious Error occured !!! ");
    Expect_Balances({{Party, 0}, {Cgst, 0}, {Sales, 0}}, "after the failed save");
    EXPECT_EQ(Count("Inv_Sub"), 0);
    EXPECT_EQ(Year_Conn.scalar("SELECT ACAutotrno FROM Inv_Mast WHERE Autotrno=125").toString(), "");
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='A'"), 12);
    EXPECT_TRUE(w.Is_Adding) << "the keyed invoice is not thrown away";
    EXPECT_EQ(Cell(w.Lines_Array, 0, 10), "34725");

    Year_Conn.exec("DELETE FROM a_mast");
    EXPECT_TRUE(w.CmdSave_Click());
    Expect_Balances({{Party, 40975.50}, {Sales, -34725}}, "after saving again");
}

TEST_F(Invoice_Faults, SaveRefusesAnInvoiceWithoutPartyOrSalesAccount)
{
    frmInvoiceGST14 w;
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
    Expect_Balances({{Party, 0}}, "after the refusals");
}

TEST_F(Invoice_Faults, SavedTaxAndGrossFollowTheTaxableAmountAndBillTypeOnScreen)
{
    frmInvoiceGST14 w;
    w.Form_Load();
    Key_Worked_Invoice(w);
    // The bill type and a charge change after the tax was worked out.
    w.cbobilltype->setCurrentText("IGST");
    w.txt[14]->setText("100");
    w.Show_Invoice_Totals();
    ASSERT_TRUE(w.CmdSave_Click());
    const db::Recordset h = Year_Conn.execute(
        "SELECT TaxableAmt, TAXAMT1, TAXAMT2, TAXAMT3, TaxAmt, GrossAmt, NetAmount FROM Inv_Mast WHERE Autotrno=125");
    EXPECT_DOUBLE_EQ(h.value("TaxableAmt").toDouble(), 34825);
    EXPECT_DOUBLE_EQ(h.value("TAXAMT1").toDouble(), 0);
    EXPECT_DOUBLE_EQ(h.value("TAXAMT2").toDouble(), 0);
    EXPECT_DOUBLE_EQ(h.value("TAXAMT3").toDouble(), 6268.50);
    EXPECT_DOUBLE_EQ(h.value("TaxAmt").toDouble(), 6268.50);
    EXPECT_DOUBLE_EQ(h.value("GrossAmt").toDouble(), 41093.50);
    EXPECT_DOUBLE_EQ(h.value("NetAmount").toDouble(), 41093.50);
    Expect_Balances({{Party, 41093.50}, {Igst, -6268.50}, {Cgst, 0}}, "after the save");
}

// A receipt settling the invoice's bill on another workstation, confirmed
// while this one deletes the invoice: the delete waits for it, and is refused.
TEST_F(Invoice_Faults, AnInvoiceWhoseBillAReceiptIsSettlingMeanwhileIsNotDeleted)
{
    frmInvoiceGST14 w;
    Saved_Worked_Invoice(w);
    const QString bill = Year_Conn.scalar("SELECT autotrno FROM a_mast").toString();
    auto other = Other_Workstation();
    auto watcher = Other_Workstation();
    const qint64 here = Year_Conn.scalar("SELECT CONNECTION_ID()").toLongLong();
    XArray rows;
    rows.redim(1, Bill_Columns);
    for (int c = 0; c < Bill_Columns; ++c)
        rows.setValue(0, c, QString());
    rows.setValue(0, Bill_Kind, "P");
    rows.setValue(0, Bill_Number, "A001");
    rows.setValue(0, Bill_Amount, "1000");
    rows.setValue(0, Bill_Key, bill);
    test::Begin_Elsewhere(*other);
    Confirm_Line_Adjustment(*other, Line_Adjustment{"18R0000900", "BR", "18R0000900001", QDate(2018, 11, 15), Party, QString(), &rows});
    std::thread committing([&] {
        QElapsedTimer clock;
        clock.start();
        // Committed once the delete waits for the bill (or after a few seconds).
        while (clock.elapsed() < 5000
               && watcher->scalar(QString("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = %1"
                                          " AND COMMAND = 'Query' AND TIME_MS > 300")
                                      .arg(here))
                          .toInt()
                   == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        other->commit();
    });
    boxes.queue(vbYes);
    w.CmdDelete_Click();
    committing.join();
    EXPECT_EQ(boxes.lastPrompt(), Bill_Received_Message);
    EXPECT_EQ(Count("Inv_Mast"), 1);
    EXPECT_EQ(Count("a_mast"), 1);
    EXPECT_EQ(Count("b_mast", "bautotrno = '" + bill + "'"), 1);
    Expect_Balances({{Party, 40975.50}, {Sales, -34725}}, "nothing taken back");
}

TEST_F(Invoice_Faults, OnlyOneWorkstationCanStartAnEditEvenWhenBothTryAtOnce)
{
    frmInvoiceGST14 w;
    Saved_Worked_Invoice(w);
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
    Expect_Balances({{Party, 40975.50}, {Sales, -34725}}, "the postings were not taken back twice");

    // Delete refuses an invoice another user is editing.
    boxes.queue(vbYes);
    w.CmdDelete_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Another User Exists In Same Record... \r        Please Try After Some Time...");
    EXPECT_EQ(Count("Inv_Mast"), 1);
    EXPECT_EQ(Count("a_mast"), 1);
}

TEST_F(Invoice_Faults, PiecesConfirmedDuringAnEditKeepTheInvoiceLocked)
{
    frmInvoiceGST14 w;
    Saved_Worked_Invoice(w);
    w.CmdEdit_Click();
    ASSERT_TRUE(w.Is_Editing);
    Key_Log(w, Item_A, 10, 35, 1);
    ASSERT_TRUE(w.CmdOk_Click());
    EXPECT_EQ(Number("SELECT InEdit FROM Inv_Mast WHERE Autotrno=125"), 1);
    EXPECT_TRUE(w.Is_Editing);

    // A second window (another workstation) is refused meanwhile.
    frmInvoiceGST14 second;
    second.Form_Load();
    second.CmdEdit_Click();
    const QString holder = Edit_Holder_Text(Year_Conn, "Inv_Mast", 125);
    ASSERT_FALSE(holder.isEmpty()) << "the edit's holder is named";
    EXPECT_EQ(boxes.lastPrompt(), "Another User Exists In Same Record... \r" + holder + "\r        Please Try After Some Time...");
    EXPECT_FALSE(second.Is_Editing);
    Expect_Balances({{Party, 0}}, "taken back once by the first edit");
}

TEST_F(Invoice_Faults, ClosingTheWindowCancelsAnAddOrAnEdit)
{
    {
        frmInvoiceGST14 w;
        w.Form_Load();
        w.CmdAdd_Click();
        Key_Log(w, Item_A, 20, 40, 2);
        ASSERT_TRUE(w.CmdOk_Click());
        ASSERT_EQ(Count("Inv_Mast"), 1);
        w.reject();
        EXPECT_EQ(Count("Inv_Mast") + Count("Inv_Multisub"), 0) << "no half-keyed invoice is left behind";
    }
    frmInvoiceGST14 w;
    Saved_Worked_Invoice(w);
    const QString flag = "SELECT InEdit FROM Inv_Mast WHERE Autotrno=" + QString::number(w.Record_Id);
    w.CmdEdit_Click();
    ASSERT_EQ(Number(flag), 1);
    w.reject();
    EXPECT_EQ(Number(flag), 0);
    Expect_Balances({{Party, 40975.50}, {Sales, -34725}}, "posted again by the cancel");
    EXPECT_FALSE(w.Is_Editing);
}

TEST_F(Invoice_Faults, RemovedPiecesOfACancelledEntryNeverDeleteRowsLater)
{
    frmInvoiceGST14 w;
    Saved_Worked_Invoice(w);
    const qint64 stored = Number("SELECT Autotrno FROM Inv_Multisub WHERE MainAuto=125");
    w.CmdEdit_Click();
    w.TDB2->setCurrentCell(0, 4);
    boxes.queue(vbYes);
    w.Pieces->Key_Down(46);
    ASSERT_EQ(w.Pieces->Removed_Ids, QVector<qint64>{stored});
    ASSERT_TRUE(w.CmdCancel_Click());
    EXPECT_TRUE(w.Pieces->Removed_Ids.isEmpty());

    // A new invoice keyed and confirmed afterwards deletes none of it.
    w.CmdAdd_Click();
    Key_Log(w, Item_A, 12, 45, 3);
    ASSERT_TRUE(w.CmdOk_Click());
    EXPECT_EQ(Count("Inv_Multisub", "Autotrno=" + QString::number(stored)), 1);
}

TEST_F(Invoice_Faults, PieceIdsBeyondSixteenBitsAreDeletedByTheirOwnId)
{
    Year_Conn.exec("ALTER TABLE Inv_Multisub AUTO_INCREMENT = 70000");
    frmInvoiceGST14 w;
    Saved_Worked_Invoice(w);
    const qint64 stored = Number("SELECT Autotrno FROM Inv_Multisub WHERE MainAuto=125");
    ASSERT_GE(stored, 70000);
    w.CmdEdit_Click();
    Key_Log(w, Item_A, 10, 35, 1);
    w.TDB2->setCurrentCell(0, 4);
    boxes.queue(vbYes);
    w.Pieces->Key_Down(46);
    ASSERT_TRUE(w.CmdOk_Click());
    EXPECT_EQ(Count("Inv_Multisub", "Autotrno=" + QString::number(stored)), 0);
    EXPECT_EQ(Count("Inv_Multisub", "MainAuto=125"), 1);
}

TEST_F(Invoice_Faults, PiecesWithoutARangeHaveNoVolumeAndAreRefusedAtOk)
{
    frmInvoiceGST14 w;
    w.Form_Load();
    w.CmdAdd_Click();
    Key_Log(w, Item_A, 20, 40, 2);
    // A copy of the last row before its cells are edited: no range, no divisor.
    w.Pieces->Key_Down(45);
    EXPECT_EQ(w.Pieces_Array.rowCount(), 2);
    EXPECT_TRUE(w.Pieces->Leave_Cell(1, 6)); // leaving its Qty cell recomputes
    EXPECT_EQ(Cell(w.Pieces_Array, 1, 8), "0.00");
    EXPECT_FALSE(w.CmdOk_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Given Dia Meter is not valid... So enter valid Die Meter....");
    EXPECT_EQ(w.TDB2->row(), 1);
    EXPECT_EQ(w.TDB2->col(), 5);
    EXPECT_EQ(Count("Inv_Mast") + Count("Inv_Multisub"), 0) << "OK stored nothing";

    // Leaving a diameter no range holds is refused too.
    w.Pieces_Array.setValue(1, 5, "60");
    EXPECT_FALSE(w.Pieces->Leave_Cell(1, 5));
    w.Pieces_Array.setValue(1, 5, "35");
    EXPECT_TRUE(w.Pieces->Leave_Cell(1, 5));
    EXPECT_EQ(Cell(w.Pieces_Array, 1, 8), "21.27"); // 2 x 20 x 35 x 35 / 2304
    EXPECT_TRUE(w.CmdOk_Click());
    EXPECT_EQ(w.Lines_Array.rowCount(), 2);
}

TEST_F(Invoice_Faults, ARebuildThatFindsNoLineEmptiesTheLinesGrid)
{
    frmInvoiceGST14 w;
    Saved_Worked_Invoice(w);
    w.CmdEdit_Click();
    w.TDB2->setCurrentCell(0, 4);
    boxes.queue(vbYes);
    w.Pieces->Key_Down(46);
    ASSERT_EQ(w.Pieces_Array.rowCount(), 0);
    ASSERT_TRUE(w.CmdOk_Click());
    EXPECT_EQ(Count("Inv_Sub", "MainAuto=125"), 0);
    ASSERT_EQ(w.Lines_Array.rowCount(), 1);
    EXPECT_TRUE(w.Lines_Array.value(0, 2).isNull()) << "no stale line is left to be saved again";
    EXPECT_FALSE(w.CmdSave_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Please Insert Rate. . .");
}

TEST_F(Invoice_Faults, ThePiecesTabWaitsForABillSeries)
{
    Invoice_Form::Set_Series_Picker([] { Bill_Series.clear(); });
    frmInvoiceGST14 w;
    w.Form_Load();
    w.CmdAdd_Click();
    EXPECT_FALSE(w.SSTab1->isTabEnabled(1));
    EXPECT_FALSE(w.Is_Adding);
    EXPECT_TRUE(w.CmdAdd->isEnabled());
    Invoice_Form::Set_Series_Picker([] { Bill_Series = QStringLiteral("A"); });
    w.CmdAdd_Click();
    EXPECT_TRUE(w.SSTab1->isTabEnabled(1));
    EXPECT_EQ(w.txt[0]->text(), "A013");
}

TEST_F(Invoice_Faults, SeriesNumbersCountTheDigitsAfterTheSeriesCode)
{
    Year_Conn.exec(QString("INSERT INTO billsrno (id, srno, ac_code, p_code, LastNo) VALUES (2, 'AB', %1, %2, 5)").arg(Sales).arg(Party));
    EXPECT_EQ(Series_Of_Bill("A013"), "A");
    EXPECT_EQ(Series_Of_Bill("AB005"), "AB");
    EXPECT_EQ(Series_Of_Bill("X001"), "");
    // A thousandth bill records 1000, not the last three characters' 0.
    Record_Series_Number("A", "A1000");
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='A'"), 1000);
    Step_Series_Back("A0999");
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='A'"), 1000);
    Step_Series_Back("A1000");
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='A'"), 999);
    // Deleting AB005 steps back AB, never A.
    Step_Series_Back("AB005");
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='AB'"), 4);
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='A'"), 999);
}

TEST_F(Invoice_Faults, TwoBillsAddedInOneSeriesAtOnceSaveUnderDifferentNumbers)
{
    const QString moved = "Bill No. A013 was saved by another user meanwhile.\r\nThis bill is saved as Bill No. A014.";
    // Two windows both proposed A013; the one saved second moves on.
    frmInvoiceGST14 first, second;
    first.Form_Load();
    second.Form_Load();
    Key_Worked_Invoice(first);
    Key_Worked_Invoice(second);
    ASSERT_EQ(first.txt[0]->text(), "A013");
    ASSERT_EQ(second.txt[0]->text(), "A013");
    ASSERT_TRUE(first.CmdSave_Click());
    boxes.clear();
    ASSERT_TRUE(second.CmdSave_Click());
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.lastPrompt(), moved);
    EXPECT_EQ(second.txt[0]->text(), "A014");
    EXPECT_EQ(Count("Inv_Mast", "BillNo = 'A013'"), 1);
    EXPECT_EQ(Count("Inv_Mast", "BillNo = 'A014'"), 1);
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='A'"), 14);

    // Another workstation saves A015 while this window's save runs: the
    // save waits for the series and takes the number after it.
    frmInvoiceGST14 third;
    third.Form_Load();
    Key_Worked_Invoice(third);
    ASSERT_EQ(third.txt[0]->text(), "A015");
    auto other = Other_Workstation();
    other->begin();
    other->execute("SELECT LastNo FROM billsrno WHERE srno='A' FOR UPDATE");
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        other->exec("INSERT INTO Inv_Mast (Autotrno, BillNo, ACAutotrno) VALUES (900, 'A015', '18S0000900')");
        other->exec("UPDATE billsrno SET LastNo = 15 WHERE srno='A'");
        other->commit();
    });
    boxes.clear();
    const bool saved = third.CmdSave_Click();
    late.join();
    ASSERT_TRUE(saved);
    EXPECT_EQ(boxes.lastPrompt(), "Bill No. A015 was saved by another user meanwhile.\r\nThis bill is saved as Bill No. A016.");
    EXPECT_EQ(Count("Inv_Mast", "BillNo = 'A015'"), 1);
    EXPECT_EQ(Count("Inv_Mast", "BillNo = 'A016'"), 1);
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='A'"), 16);
}

TEST_F(Invoice_Faults, ASaveGivenUpInADeadlockRunsAgainAndPostsOnce)
{
    frmInvoiceGST14 w;
    w.Form_Load();
    Key_Worked_Invoice(w);
    bool saved = false;
    // The other workstation holds the sales ledger and then wants the
    // invoice's own header row, which the save has written by then.
    ASSERT_TRUE(test::Deadlock_During(Year_Conn, QString("SELECT * FROM Master WHERE Autotrno = %1 FOR UPDATE").arg(Sales),
                                      "SELECT * FROM Inv_Mast WHERE Autotrno = 125 FOR UPDATE",
                                      [&] { saved = w.CmdSave_Click(); }));
    EXPECT_TRUE(saved);
    for (const Msg_Box_Call &call : boxes.calls())
        EXPECT_NE(call.prompt, Save_Failed_Message());
    Expect_Balances({{Party, 40975.50}, {Sales, -34725}}, "posted once");
    EXPECT_EQ(Count("Inv_Sub"), 1);
    EXPECT_EQ(Count("a_mast"), 1);
    EXPECT_EQ(Count("Inv_Mast", "BillNo = 'A013' AND ACAutotrno <> ''"), 1);
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='A'"), 13);
    test::Expect_Sound_Books(Year_Conn, boxes.calls());
}

TEST_F(Invoice_Faults, AnEditLeftByAWorkstationThatStoppedIsPutBack)
{
    frmInvoiceGST14 w;
    Saved_Worked_Invoice(w);
    const double stock = Number(QString("SELECT ClQty FROM ItemMaster WHERE Autotrno=%1").arg(Item_A));
    db::Connection dying;
    dying.open(test::Server_Params(Year_Conn.databaseName()));
    const qint64 dyingId = dying.scalar("SELECT CONNECTION_ID()").toLongLong();
    test::As_Other_Session(dying, [&] { w.CmdEdit_Click(); });
    ASSERT_TRUE(w.Is_Editing);
    Expect_Balances({{Party, 0}, {Sales, 0}}, "while edited");
    test::Kill_Session(Year_Conn, dyingId);

    const Dead_Edits_Put_Back done = Put_Back_Dead_Edits(Year_Conn);
    EXPECT_EQ(done.documents, 1);
    EXPECT_TRUE(done.failed.isEmpty()) << done.failed.join("; ").toStdString();
    Expect_Balances({{Party, 40975.50}, {Sales, -34725}}, "put back");
    EXPECT_EQ(Number(QString("SELECT ClQty FROM ItemMaster WHERE Autotrno=%1").arg(Item_A)), stock);
    EXPECT_EQ(Number("SELECT InEdit FROM Inv_Mast WHERE Autotrno=125"), 0);
    EXPECT_EQ(Count("edit_holds"), 0);

    // Its window, back on a new session, cannot save over what was put back.
    test::As_Other_Session(dying, [&] { EXPECT_FALSE(w.CmdSave_Click()); });
    EXPECT_EQ(boxes.lastPrompt(), Edit_Lost_Message());
    test::As_Other_Session(dying, [&] { w.CmdCancel_Click(); });
    Expect_Balances({{Party, 40975.50}, {Sales, -34725}}, "after the late save and cancel");
    test::Expect_Sound_Books(Year_Conn, boxes.calls());
}

// A posting rebuild run from another workstation while the invoice is open
// in Edit leaves the edit as it is: its postings stay out until the clerk's
// Save or Cancel posts it, once.
TEST_F(Invoice_Faults, AnEditOpenThroughAPostingRebuildIsPostedOnceBySaveOrCancel)
{
    frmInvoiceGST14 w;
    Saved_Worked_Invoice(w);
    const double stock = Number(QString("SELECT ClQty FROM ItemMaster WHERE Autotrno=%1").arg(Item_A));
    db::Connection clerk;
    clerk.open(test::Server_Params(Year_Conn.databaseName()));
    for (const char *ending : {"Save", "Cancel"}) {
        SCOPED_TRACE(ending);
        test::As_Other_Session(clerk, [&] { w.CmdEdit_Click(); });
        ASSERT_TRUE(w.Is_Editing);
        Rebuild_Postings(Year_Conn, Open_Year_Rebuild_Setup());
        Expect_Balances({{Party, 0}, {Sales, 0}, {Cgst, 0}, {Sgst, 0}}, "still out after the rebuild");
        EXPECT_EQ(Number("SELECT InEdit FROM Inv_Mast WHERE Autotrno=125"), 1);
        EXPECT_EQ(Count("edit_holds"), 1);
        test::As_Other_Session(clerk, [&] {
            if (QLatin1String(ending) == QLatin1String("Save"))
                EXPECT_TRUE(w.CmdSave_Click());
            else
                w.CmdCancel_Click();
        });
        EXPECT_FALSE(w.Is_Editing);
        Expect_Balances({{Party, 40975.50}, {Sales, -34725}, {Cgst, -3125.25}, {Sgst, -3125.25}}, "posted once");
        EXPECT_EQ(Number(QString("SELECT ClQty FROM ItemMaster WHERE Autotrno=%1").arg(Item_A)), stock);
        test::Expect_Sound_Books(Year_Conn, boxes.calls());
    }

    // A workstation gone in the middle of its edit: the rebuild puts the
    // invoice back whole, the stock of a window that moves it too, and open
    // to edit; its window, back on a new session, is told the rebuild ended
    // the edit.
    clerk.close();
    frmInvoiceGST13 sawn;
    sawn.Form_Load();
    sawn.CmdAdd_Click();
    Key_Size(sawn, Item_B, 4, 2, 10, 3);
    Key_Size(sawn, Item_B, 6, 2, 12, 5);
    ASSERT_TRUE(sawn.CmdOk_Click());
    Price_Line(sawn, 0, "150");
    Choose_Tax(sawn, Gst5, "GST");
    ASSERT_TRUE(sawn.CmdSave_Click());
    const double sawnStock = Number(QString("SELECT ClQty FROM ItemMaster WHERE Autotrno=%1").arg(Item_B));
    const double party = Balance(Party), sales = Balance(Sales);
    db::Connection gone;
    gone.open(test::Server_Params(Year_Conn.databaseName()));
    test::As_Other_Session(gone, [&] { sawn.CmdEdit_Click(); });
    ASSERT_TRUE(sawn.Is_Editing);
    ASSERT_NE(Number(QString("SELECT ClQty FROM ItemMaster WHERE Autotrno=%1").arg(Item_B)), sawnStock) << "the edit takes its stock back";
    test::Kill_Session(Year_Conn, gone.scalar("SELECT CONNECTION_ID()").toLongLong());
    Rebuild_Postings(Year_Conn, Open_Year_Rebuild_Setup());
    Expect_Balances({{Party, party}, {Sales, sales}}, "posted as stored");
    EXPECT_EQ(Number(QString("SELECT ClQty FROM ItemMaster WHERE Autotrno=%1").arg(Item_B)), sawnStock);
    EXPECT_EQ(Count("Inv_Mast", "InEdit = 1"), 0);
    EXPECT_EQ(Count("edit_holds"), 0);
    db::Connection back;
    back.open(test::Server_Params(Year_Conn.databaseName()));
    test::As_Other_Session(back, [&] { EXPECT_FALSE(sawn.CmdSave_Click()); });
    EXPECT_EQ(boxes.lastPrompt(), Edit_Ended_By_Rebuild_Message());
    test::As_Other_Session(back, [&] { sawn.CmdCancel_Click(); });
    Expect_Balances({{Party, party}, {Sales, sales}}, "after the late save and cancel");
    EXPECT_EQ(Number(QString("SELECT ClQty FROM ItemMaster WHERE Autotrno=%1").arg(Item_B)), sawnStock);
    test::Expect_Sound_Books(Year_Conn, boxes.calls());
}

// The workstation's connection runs through a network that fails: the
// session killed in the middle of the save, the answer to its commit lost,
// the server out of reach afterwards. Each box says what the server holds.
TEST_F(Invoice_Faults, ASaveThatLostItsConnectionSaysWhetherTheInvoiceWasSaved)
{
    test::Server_Proxy network(test::Server_Params().port.toUShort());
    db::ConnectionParams through = Year_Conn.params();
    through.port = network.port();
    db::Connection workstation;
    workstation.open(through);
    frmInvoiceGST14 w;
    w.Form_Load();
    auto lastSaveBox = [&] {
        for (auto it = boxes.calls().crbegin(); it != boxes.calls().crend(); ++it)
            if (it->prompt.contains("being saved"))
                return it->prompt;
        return QString();
    };

    // Killed after the number was taken and the header written, before the lines.
    test::As_Other_Session(workstation, [&] { Key_Worked_Invoice(w); });
    const qint64 session = workstation.scalar("SELECT CONNECTION_ID()").toLongLong();
    network.killBefore("set ACAutotrno = ", [&] {
        db::Connection killer;
        killer.open(test::Server_Params(Year_Conn.databaseName()));
        test::Kill_Session(killer, session);
    });
    test::As_Other_Session(workstation, [&] { EXPECT_FALSE(w.CmdSave_Click()); });
    ASSERT_TRUE(network.cut());
    EXPECT_TRUE(lastSaveBox().startsWith("Invoice A013 was not saved: save it again.")) << lastSaveBox().toStdString();
    EXPECT_EQ(Count("Inv_Sub"), 0);
    EXPECT_EQ(Count("Inv_Mast", "ACAutotrno <> ''"), 0);
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='A'"), 12);
    Expect_Balances({{Party, 0}, {Sales, 0}}, "not saved");
    EXPECT_TRUE(w.Is_Adding);
    test::As_Other_Session(workstation, [&] { ASSERT_TRUE(w.CmdSave_Click()); });
    Expect_Balances({{Party, 40975.50}, {Sales, -34725}}, "saved again");

    // The commit reached the server; its answer did not come back.
    boxes.clear();
    test::As_Other_Session(workstation, [&] { Key_Worked_Invoice(w); });
    network.cutAfter("COMMIT");
    bool saved = false;
    test::As_Other_Session(workstation, [&] { saved = w.CmdSave_Click(); });
    ASSERT_TRUE(network.cut());
    EXPECT_TRUE(saved);
    EXPECT_TRUE(lastSaveBox().startsWith("Invoice A014 was saved: connected again, the program found it stored as keyed.")) << lastSaveBox().toStdString();
    EXPECT_FALSE(w.Is_Adding) << "a second Save would store it twice";
    EXPECT_EQ(w.txt[0]->text(), "A014");
    EXPECT_EQ(Count("Inv_Mast", "BillNo = 'A014'"), 1);
    Expect_Balances({{Party, 2 * 40975.50}, {Sales, -2 * 34725}}, "found saved");

    // Lost at the commit, and the server out of reach when asked.
    boxes.clear();
    test::As_Other_Session(workstation, [&] { Key_Worked_Invoice(w); });
    network.cutAfter("COMMIT");
    network.refuseNew = true;
    test::As_Other_Session(workstation, [&] { EXPECT_FALSE(w.CmdSave_Click()); });
    network.refuseNew = false;
    const QString said = lastSaveBox();
    EXPECT_TRUE(said.startsWith("Whether invoice A015 was saved cannot be told now: the server cannot be asked.")) << said.toStdString();
    EXPECT_TRUE(said.contains("look up invoice A015 in the window's View list")) << said.toStdString();
    EXPECT_TRUE(w.Is_Adding);
    // Once the server answers, giving the entry up asks it first: the
    // invoice is stored, and stays, shown as saved.
    boxes.clear();
    test::As_Other_Session(workstation, [&] { EXPECT_FALSE(w.CmdCancel_Click()); });
    EXPECT_EQ(boxes.calls().value(0).prompt, "Invoice A015 was saved: the server answers again and holds it as keyed.");
    EXPECT_FALSE(w.Is_Adding);
    EXPECT_EQ(w.txt[0]->text(), "A015");
    EXPECT_EQ(Count("Inv_Mast", "BillNo = 'A015'"), 1);
    Expect_Balances({{Party, 3 * 40975.50}, {Sales, -3 * 34725}}, "found saved when asked again");
    test::Expect_Sound_Books(Year_Conn, boxes.calls());
}

// The server goes away right after it has answered the save's COMMIT
// (killed, restarted, its network gone): the invoice is in the books, and
// showing it again cannot reach the server. The clerk is told it was saved
// under its number and cannot be shown now, never that nothing was stored;
// the window leaves Add, and Alt+S pressed again once the server answers
// stores nothing a second time.
TEST_F(Invoice_Faults, ASaveWhoseServerWentRightAfterItsCommitIsToldSavedAndStoredOnce)
{
    test::Failing_Network net;
    frmInvoiceGST14 w;
    net.Act([&] {
        w.Form_Load();
        Key_Worked_Invoice(w);
    });
    w.show();
    QApplication::setActiveWindow(&w);
    w.txt[5]->setFocus();
    QApplication::processEvents();
    net.network.downAfter("COMMIT");
    net.network.onlyAfter("SET token = "); // the save's, the first told action from here
    test::Keyboard kb;
    kb.alt('s').check([&] {
        EXPECT_TRUE(net.network.cut());
        EXPECT_FALSE(w.Is_Adding) << "a second Save would store it twice";
        net.network.refuseNew = false;
    });
    kb.alt('s'); // Save pressed again, the server answering
    net.Act([&] { EXPECT_TRUE(kb.run(60)); });
    bool told = false;
    for (const Msg_Box_Call &call : boxes.calls()) {
        told = told || call.prompt.startsWith("Invoice A013 was saved under that number, and cannot be shown now");
        EXPECT_FALSE(call.prompt.contains("Nothing was stored")) << call.prompt.toStdString();
    }
    EXPECT_TRUE(told) << boxes.lastPrompt().toStdString();
    EXPECT_EQ(Count("Inv_Mast", "BillNo = 'A013'"), 1);
    EXPECT_EQ(Count("Inv_Mast"), 1) << "stored once";
    Expect_Balances({{Party, 40975.50}, {Sales, -34725}}, "saved once");
    test::Expect_Sound_Books(Year_Conn, boxes.calls());
}

// Each writing action of the invoice window through a network that fails
// in the middle of its transaction, and again with the answer to its commit
// lost (or the commit reaching the server late): the clerk is told whether
// it happened, and the window and the books stand as told.
TEST_F(Invoice_Faults, EachActionCutMidwayIsToldWhetherItHappened)
{
    test::Failing_Network net;
    frmInvoiceGST14 w;
    w.Form_Load();
    auto flagged = [&](const char *bill) { return Number(QString("SELECT COALESCE(InEdit, 0) FROM Inv_Mast WHERE BillNo = '%1'").arg(bill)); };
    struct Step {
        const char *what;
        std::function<void()> arm;
        std::function<void()> act;
        QString told; // how the box of its fate begins
        std::function<void()> check;
    };
    const std::vector<Step> steps = {
        {"a save whose commit reaches the server 2 s after the cut",
         [&] {
             net.network.cutLate("COMMIT", std::chrono::milliseconds(2000));
             net.network.onlyAfter("set ACAutotrno = "); // the save's, not the sizes' OK's
         },
         [&] {
             Key_Worked_Invoice(w);
             EXPECT_TRUE(w.CmdSave_Click());
         },
         "Invoice A013 was saved: connected again, the program found it stored as keyed.",
         [&] {
             EXPECT_FALSE(w.Is_Adding) << "a second Save would store it twice";
             EXPECT_EQ(Count("Inv_Mast", "BillNo = 'A013' AND ACAutotrno <> ''"), 1);
             Expect_Balances({{Party, 40975.50}, {Sales, -34725}}, "saved once");
         }},
        {"the sizes' OK killed before the old lines go", [&] { net.Kill_Before("Delete From Inv_Sub Where MainAuto"); },
         [&] {
             w.CmdAdd_Click();
             Key_Log(w, Item_A, 20, 40, 2);
             EXPECT_FALSE(w.CmdOk_Click());
         },
         "The sizes of invoice A014 were not stored: press OK again. What was keyed is still on the screen.",
         [&] {
             EXPECT_TRUE(w.Is_Adding);
             EXPECT_EQ(w.Record_Id, 0);
             EXPECT_EQ(Count("Inv_Mast", "BillNo = 'A014'"), 0);
         }},
        {"the sizes' OK whose commit's answer was lost", [&] { net.network.cutAfter("COMMIT"); }, [&] { EXPECT_TRUE(w.CmdOk_Click()); },
         "The sizes of invoice A014 were stored: connected again, the program found them stored as keyed.",
         [&] {
             EXPECT_TRUE(w.Is_Adding);
             EXPECT_NE(w.Record_Id, 0);
             EXPECT_EQ(Count("Inv_Mast", "BillNo = 'A014'"), 1) << "one header, which the Save goes on with";
             net.Act([&] {
                 Price_Line(w, 0, "1250");
                 Choose_Tax(w, Gst18, "GST");
                 EXPECT_TRUE(w.CmdSave_Click());
             });
             EXPECT_EQ(Count("Inv_Mast", "BillNo = 'A014'"), 1);
             Expect_Balances({{Party, 2 * 40975.50}, {Sales, -2 * 34725}}, "the second saved");
         }},
        {"an edit's start killed before the flag is written", [&] { net.Kill_Before("set InEdit = 1"); }, [&] { w.CmdEdit_Click(); },
         "Invoice A014 was not opened for editing: the connection to the server was lost before the edit's start was finished, and "
         "the server keeps nothing of an unfinished one. Press Edit again to change it.",
         [&] {
             EXPECT_FALSE(w.Is_Editing);
             EXPECT_EQ(flagged("A014"), 0);
             Expect_Balances({{Party, 2 * 40975.50}, {Sales, -2 * 34725}}, "still posted");
         }},
        {"an edit's start whose commit's answer was lost", [&] { net.network.cutAfter("COMMIT"); }, [&] { w.CmdEdit_Click(); },
         "Invoice A014 was opened for editing: connected again, the program found it open in this window.",
         [&] {
             EXPECT_TRUE(w.Is_Editing);
             EXPECT_EQ(flagged("A014"), 1);
             Expect_Balances({{Party, 40975.50}, {Sales, -34725}}, "taken out for the edit");
         }},
        {"the edit's cancel killed before its hold goes", [&] { net.Kill_Before("delete from edit_holds"); }, [&] { EXPECT_FALSE(w.CmdCancel_Click()); },
         "The edit of invoice A014 was not cancelled: the connection to the server was lost before the cancel was finished, and the "
         "server keeps nothing of an unfinished one.",
         [&] {
             EXPECT_TRUE(w.Is_Editing) << "what was keyed stays on the screen";
             Expect_Balances({{Party, 40975.50}, {Sales, -34725}}, "still out");
         }},
        {"the edit's cancel whose commit's answer was lost", [&] { net.network.cutAfter("COMMIT"); }, [&] { EXPECT_TRUE(w.CmdCancel_Click()); },
         "The edit of invoice A014 was cancelled: connected again, the program found the books as they were before it.",
         [&] {
             EXPECT_FALSE(w.Is_Editing);
             EXPECT_EQ(flagged("A014"), 0);
             Expect_Balances({{Party, 2 * 40975.50}, {Sales, -2 * 34725}}, "put back");
         }},
        {"an edit's start whose fate cannot be told while the server cannot be asked",
         [&] {
             net.network.cutAfter("COMMIT");
             net.network.refuseNew = true;
         },
         [&] { w.CmdEdit_Click(); },
         "Whether invoice A014 was opened for editing cannot be told now: the server cannot be asked.",
         [&] { EXPECT_FALSE(w.Is_Editing); }},
        {"that start told when Delete is pressed, once the server answers", [&] { net.network.refuseNew = false; },
         [&] { w.CmdDelete_Click(); }, "Invoice A014 was opened for editing: the server answers again and holds it open in this window.",
         [&] {
             EXPECT_TRUE(w.Is_Editing) << "the window open for the edit that was started";
             EXPECT_EQ(Count("Inv_Mast", "BillNo = 'A014'"), 1) << "Delete went no further";
             Expect_Balances({{Party, 40975.50}, {Sales, -34725}}, "taken out for the edit");
         }},
        {"the edit's cancel whose commit reaches the server 2 s after the cut",
         [&] { net.network.cutLate("COMMIT", std::chrono::milliseconds(2000)); }, [&] { EXPECT_TRUE(w.CmdCancel_Click()); },
         "The edit of invoice A014 was cancelled: connected again, the program found the books as they were before it.",
         [&] {
             EXPECT_FALSE(w.Is_Editing);
             EXPECT_EQ(flagged("A014"), 0);
             Expect_Balances({{Party, 2 * 40975.50}, {Sales, -2 * 34725}}, "put back");
         }},
        {"a delete killed before the header goes", [&] { net.Kill_Before("Delete from Inv_Mast where Autotrno"); },
         [&] {
             boxes.queue(vbYes);
             w.CmdDelete_Click();
         },
         "Invoice A014 was not deleted: the connection to the server was lost before the delete was finished, and the server keeps "
         "nothing of an unfinished one. Delete it again if it is to go.",
         [&] {
             EXPECT_EQ(Count("Inv_Mast", "BillNo = 'A014'"), 1);
             Expect_Balances({{Party, 2 * 40975.50}, {Sales, -2 * 34725}}, "nothing of the delete");
         }},
        {"a delete whose commit's answer was lost", [&] { net.network.cutAfter("COMMIT"); },
         [&] {
             boxes.queue(vbYes);
             w.CmdDelete_Click();
         },
         "Invoice A014 was deleted: connected again, the program found it gone from the books.",
         [&] {
             EXPECT_EQ(Count("Inv_Mast", "BillNo = 'A014'"), 0);
             Expect_Balances({{Party, 40975.50}, {Sales, -34725}}, "deleted");
         }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.arm();
        boxes.clear();
        net.Act(step.act);
        ASSERT_TRUE(net.network.cut());
        QStringList shown;
        for (const Msg_Box_Call &call : boxes.calls())
            shown << call.prompt;
        EXPECT_TRUE(std::any_of(shown.cbegin(), shown.cend(), [&](const QString &box) { return box.startsWith(step.told); }))
            << "no box began \"" << step.told.toStdString() << "\"; shown: " << shown.join(" | ").toStdString();
        step.check();
    }
    test::Expect_Sound_Books(Year_Conn, boxes.calls());
}

// The server goes away right after it has answered the COMMIT of each of
// the invoice window's other steps (the sizes' OK, an edit's start, its
// cancel, a delete): the step is in the books, and what the window does
// after it cannot reach the server. The clerk is told it happened, never
// that nothing was stored; once the server answers, the window comes to
// where the step left the invoice, and the invoice is in the books once
// and can be edited again.
TEST_F(Invoice_Faults, EachStepWhoseServerWentRightAfterItsCommitIsToldAsItEnded)
{
    test::Failing_Network net;
    frmInvoiceGST14 w;
    net.Act([&] { w.Form_Load(); });
    auto flagged = [&] { return Number("SELECT COALESCE(MAX(InEdit), 0) FROM Inv_Mast WHERE BillNo = 'A013'"); };
    struct Step {
        const char *what;
        std::function<void()> act;  // up to the step, and the step itself
        QString told;               // how the box of its fate begins; "" when it needs none
        std::function<void()> then; // once the server answers again
    };
    const std::vector<Step> steps = {
        {"the sizes' OK of a new invoice",
         [&] {
             w.CmdAdd_Click();
             Key_Log(w, Item_A, 20, 40, 2);
             net.network.downAfter("COMMIT");
             net.network.onlyAfter("SET token = ");
             w.CmdOk_Click();
         },
         "The sizes of invoice A013 were stored",
         [&] {
             EXPECT_TRUE(w.Is_Adding) << "what was keyed stays on the screen";
             EXPECT_NE(w.Record_Id, 0) << "OK again would store a second header";
             EXPECT_EQ(Count("Inv_Mast", "BillNo = 'A013'"), 1);
             w.CmdOk_Click();
             Price_Line(w, 0, "1250");
             Choose_Tax(w, Gst18, "GST");
             EXPECT_TRUE(w.CmdSave_Click());
             EXPECT_EQ(Count("Inv_Mast", "BillNo = 'A013'"), 1);
             EXPECT_EQ(Count("Inv_Mast"), 1) << "stored once";
             Expect_Balances({{Party, 40975.50}, {Sales, -34725}}, "saved once");
         }},
        {"an edit's start",
         [&] {
             net.network.downAfter("COMMIT");
             net.network.onlyAfter("SET token = ");
             w.CmdEdit_Click();
         },
         // In Edit at once: the window reads nothing to show it.
         "",
         [&] {
             if (!w.Is_Editing)
                 w.CmdEdit_Click(); // pressed again on the window's own edit
             EXPECT_TRUE(w.Is_Editing);
             EXPECT_EQ(flagged(), 1);
             Expect_Balances({{Party, 0}, {Sales, 0}}, "taken out for the edit");
         }},
        {"the edit's cancel",
         [&] {
             net.network.downAfter("COMMIT");
             net.network.onlyAfter("SET token = ");
             w.CmdCancel_Click();
         },
         "The edit of invoice A013 was cancelled",
         [&] {
             EXPECT_FALSE(w.Is_Editing);
             EXPECT_EQ(flagged(), 0);
             Expect_Balances({{Party, 40975.50}, {Sales, -34725}}, "put back");
             // Editable again, as any stored invoice.
             boxes.clear();
             w.CmdEdit_Click();
             EXPECT_TRUE(w.Is_Editing) << boxes.lastPrompt().toStdString();
             EXPECT_TRUE(w.CmdCancel_Click());
             EXPECT_EQ(flagged(), 0);
         }},
        {"a delete",
         [&] {
             net.network.downAfter("COMMIT");
             net.network.onlyAfter("SET token = ");
             boxes.queue(vbYes);
             w.CmdDelete_Click();
         },
         "Invoice A013 was deleted",
         [&] {
             EXPECT_EQ(Count("Inv_Mast", "BillNo = 'A013'"), 0);
             Expect_Balances({{Party, 0}, {Sales, 0}}, "deleted");
             w.CmdAdd_Click(); // the window goes on
         }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        boxes.clear();
        QStringList shown;
        net.Act([&] {
            try {
                step.act();
            } catch (const std::exception &e) {
                shown << QStringLiteral("(raised) ") + QString::fromUtf8(e.what());
            }
        });
        EXPECT_TRUE(net.network.cut());
        net.network.refuseNew = false;
        for (const Msg_Box_Call &call : boxes.calls())
            shown << call.prompt;
        if (!step.told.isEmpty())
            EXPECT_TRUE(std::any_of(shown.cbegin(), shown.cend(), [&](const QString &box) { return box.startsWith(step.told); }))
                << "no box began \"" << step.told.toStdString() << "\"; shown: " << shown.join(" | ").toStdString();
        for (const QString &box : shown) {
            EXPECT_FALSE(box.contains("Nothing was stored")) << box.toStdString();
            EXPECT_FALSE(box.contains("changes were not saved")) << box.toStdString();
            EXPECT_FALSE(box.contains("Cannot Display Record")) << box.toStdString();
        }
        net.Act([&] {
            try {
                step.then();
            } catch (const std::exception &e) {
                ADD_FAILURE() << "raised once the server answers: " << e.what();
            }
        });
    }
    test::Expect_Sound_Books(Year_Conn, boxes.calls());
}

// The books' server killed at any moment of an edit's Cancel, from the
// first statement of its transaction to the read-back of the invoice after
// its COMMIT (a clerk met it about 410 ms after the key: the read-back cut
// after the server had answered its first question, told "Cannot Display
// Record" with the window emptied). The clerk is told whether the edit was
// cancelled, never that nothing was stored nor that the record cannot be
// displayed, and the window stays on the invoice: in Edit when it was not
// cancelled, out of it under the invoice's number when it was. Once the
// server answers, Cancel or Edit goes on with the invoice as stored, posted
// once.
TEST_F(Invoice_Faults, AnEditsCancelCutAtAnyMomentIsToldWithTheWindowOnTheInvoice)
{
    test::Failing_Network net;
    frmInvoiceGST14 w;
    net.Act([&] { Saved_Worked_Invoice(w); });
    const qint32 id = w.Record_Id;
    ASSERT_NE(id, 0);
    auto flagged = [&] { return Number("SELECT COALESCE(MAX(InEdit), 0) FROM Inv_Mast WHERE BillNo = 'A013'"); };
    enum class Fate { Not_Cancelled, Cancelled, Untold };
    const QString notCancelled = "The edit of invoice A013 was not cancelled: the connection to the server was lost before the "
                                 "cancel was finished";
    const QString unshown = "The edit of invoice A013 was cancelled, and the window cannot show the books now";
    const QString untold = "Whether the edit of invoice A013 was cancelled cannot be told now: the server cannot be asked.";
    struct Cut {
        const char *what;
        const char *statement; // the server is killed once it has answered it
        const char *after;     // ... the first one after this one; nullptr: the first
        Fate fate;
        QString told;
        // Also true: a cut whose moment races the clerk's next statement.
        QString orTold = {};
    };
    const Cut cuts[] = {
        {"its transaction's first statement", "began = NOW()", nullptr, Fate::Not_Cancelled, notCancelled},
        {"the check of its hold", "select count(*) from edit_holds", nullptr, Fate::Not_Cancelled, notCancelled},
        {"the invoice put back as it was", "INSERT INTO Inv_Sub SELECT", nullptr, Fate::Not_Cancelled, notCancelled},
        {"the invoice posted again", "update master set cl_bal", nullptr, Fate::Not_Cancelled, notCancelled},
        {"its flag cleared", "set InEdit = 0", nullptr, Fate::Not_Cancelled, notCancelled},
        {"its hold let go", "delete from edit_holds", nullptr, Fate::Not_Cancelled, notCancelled},
        // The server goes as its answer to the mark leaves: the COMMIT
        // that follows at once may already be on its way, never reaching
        // it, and then whether the edit was cancelled cannot be told until
        // the server answers again.
        {"its mark, just before the COMMIT", "SET token = ", nullptr, Fate::Not_Cancelled, notCancelled, untold},
        {"its COMMIT, its answer lost and the server down", "COMMIT", "SET token = ", Fate::Untold, untold},
        {"right after its COMMIT", "COMMIT", "SET token = ", Fate::Cancelled, unshown},
        {"the read-back's first question", "select 1", "SET token = ", Fate::Cancelled, unshown},
        {"the invoice's header read back", "Select * from Inv_Mast where autotrno", "SET token = ", Fate::Cancelled, unshown},
        {"its lines read back", "from Inv_Sub where MainAuto", "SET token = ", Fate::Cancelled, unshown},
    };
    for (const Cut &cut : cuts) {
        SCOPED_TRACE(cut.what);
        net.Act([&] { w.CmdEdit_Click(); });
        ASSERT_TRUE(w.Is_Editing) << boxes.lastPrompt().toStdString();
        boxes.clear();
        if (cut.fate == Fate::Untold) {
            net.network.cutAfter(cut.statement);
            net.network.refuseNew = true;
        } else {
            net.network.downAfter(cut.statement);
        }
        if (cut.after)
            net.network.onlyAfter(cut.after);
        net.Act([&] {
            try {
                w.CmdCancel_Click();
            } catch (const std::exception &e) {
                ADD_FAILURE() << "raised: " << e.what();
            }
        });
        EXPECT_TRUE(net.network.cut()) << "the cut was never met";
        QStringList shown;
        for (const Msg_Box_Call &call : boxes.calls())
            shown << call.prompt;
        EXPECT_TRUE(std::any_of(shown.cbegin(), shown.cend(), [&](const QString &box) {
            return box.startsWith(cut.told) || (!cut.orTold.isEmpty() && box.startsWith(cut.orTold));
        })) << "no box began \"" << cut.told.toStdString() << "\"; shown: " << shown.join(" | ").toStdString();
        for (const QString &box : shown)
            for (const char *untrue : {"Cannot Display Record", "serious problem", "Nothing was stored", "changes were not saved"})
                EXPECT_FALSE(box.contains(untrue)) << box.toStdString();
        // On the invoice: the one that was in Edit, under its number.
        EXPECT_EQ(w.Record_Id, id);
        EXPECT_EQ(w.txt[0]->text(), "A013");
        EXPECT_EQ(w.Is_Editing, cut.fate != Fate::Cancelled);
        if (cut.fate == Fate::Cancelled) {
            EXPECT_TRUE(w.CmdEdit->isEnabled()) << "Edit, as on any invoice shown";
            EXPECT_TRUE(w.CmdAdd->isEnabled());
            EXPECT_FALSE(w.CmdSave->isEnabled());
        }

        // The server answers again.
        net.network.refuseNew = false;
        net.Act([&] {
            // Pressed again: cancelled now, or found cancelled and shown.
            if (w.Is_Editing)
                w.CmdCancel_Click();
            EXPECT_FALSE(w.Is_Editing) << boxes.lastPrompt().toStdString();
            // Edit opens it as stored, and Cancel puts it back once more.
            boxes.clear();
            w.CmdEdit_Click();
            EXPECT_TRUE(w.Is_Editing) << boxes.lastPrompt().toStdString();
            EXPECT_EQ(w.txt[0]->text(), "A013");
            EXPECT_EQ(w.lblPartyAuto->text(), QString::number(Party)) << "the invoice's party, as stored";
            EXPECT_TRUE(w.CmdCancel_Click());
        });
        EXPECT_FALSE(w.Is_Editing);
        EXPECT_EQ(flagged(), 0);
        EXPECT_EQ(Count("Inv_Mast"), 1);
        EXPECT_EQ(Count("edit_holds"), 0);
        Expect_Balances({{Party, 40975.50}, {Sales, -34725}}, "posted once");
    }
    test::Expect_Sound_Books(Year_Conn, boxes.calls());
}

TEST_F(Invoice_Faults, QuickLedgerWantsAGroupAndEscapesWhatIsTyped)
{
    frmInvoiceGST14 w;
    w.Form_Load();
    w.CmdAdd_Click();
    w.txt[2]->setText("O'N");
    boxes.queue(vbYes);
    w.Txt_Enter(2);
    EXPECT_EQ(boxes.lastPrompt(), "Do You Want to Create New Ledger...");
    ASSERT_FALSE(w.FrameSaleDtl->isHidden());
    EXPECT_EQ(w.Text1[0]->text(), "O'N");
    EXPECT_TRUE(w.Text1[0]->isReadOnly());
    EXPECT_EQ(w.Text1[2]->text(), "R");
    EXPECT_FALSE(w.Frame2->isEnabled());

    w.Text1[1]->setText("O'Neil \\ Sons");
    EXPECT_FALSE(w.Cmd_OK_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Please Select Group...");
    w.Text1[3]->setText("XX");
    w.Group_Enter();
    EXPECT_FALSE(w.Cmd_OK_Click()) << "a code that names no group";
    w.Text1[3]->setText("SD");
    w.Group_Enter();
    EXPECT_EQ(w.LblGrpDesc->text(), "Sundry Debtors");
    w.Text1[4]->setText("Kota");
    ASSERT_TRUE(w.Cmd_OK_Click());
    const db::Recordset rs = Year_Conn.execute("SELECT Autotrno, AC_NAME, FLGTYPE, CT_CODE, Firm_Status FROM Master WHERE AC_CODE='O''N'");
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.text("AC_NAME"), "O'Neil \\ Sons");
    EXPECT_EQ(rs.value("CT_CODE").toInt(), 9);
    EXPECT_EQ(w.lblPartyAuto->text(), rs.text("Autotrno"));
    EXPECT_EQ(w.lblPartyName->text(), "O'Neil \\ Sons");
    EXPECT_TRUE(w.FrameSaleDtl->isHidden());
    EXPECT_TRUE(w.Frame2->isEnabled());

    // The duplicate bill check reads a typed bill number as text, whatever it holds.
    w.txt[0]->setReadOnly(false);
    w.txt[0]->setText("A'1");
    w.txt[2]->setText("O'N");
    EXPECT_TRUE(w.Txt_Validate(2));
}

} // namespace

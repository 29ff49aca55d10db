// What the purchase windows do where a careless design would lose, corrupt
// or half-write data: one transaction per action, the edit flag between
// workstations, the removed-line lists, the series counter, closing the
// window mid-entry, and the quick new ledger.

#include "purchase_fixture.h"

#include "core/editholds.h"
#include "maintenance/deadedits.h"
#include "masters/editlock.h"
#include "records/posting.h"
#include "support/deadlock.h"
#include "support/failingnet.h"
#include "support/invariants.h"
#include "support/keyboard.h"
#include "vouchers/billadjust.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

#include <chrono>
#include <thread>

namespace {

class Purchase_Faults : public Purchase_Fixture {
protected:
    // A GST bill of two lines keyed up to its save.
    static void Keyed_Gst_Bill(Purchase_Form &w)
    {
        w.Form_Load();
        w.CmdAdd_Click();
        Key_Header(w, "INV-9");
        Key_Line(w, "10", "2", "500");
        Key_Line(w, "3", "0.4", "500");
        Leave_Lines(w);
    }
    static void Saved_Gst_Bill(Purchase_Form &w)
    {
        Keyed_Gst_Bill(w);
        ASSERT_TRUE(w.CmdSave_Click());
    }
    static QString Busy() { return "Another User Exists In Same Record... \r        Please Try After Some Time..."; }
};

TEST_F(Purchase_Faults, AFailedSaveWritesNothingAndKeepsTheBillOnScreen)
{
    frmPurchaseGST2 w;
    w.Form_Load();
    w.CmdAdd_Click();
    Key_Header(w, QString());
    Key_Line(w, "4", QString(), "250");
    Leave_Lines(w);
    // A bill-wise row the posting cannot read fails the save after the
    // header, the key, the lines and the balances were written.
    Year_Conn.exec("INSERT INTO a_mast (Autotrno, REC_AMT) VALUES ('18U0000007', NULL)");
    EXPECT_FALSE(w.CmdSave_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Cannot Save Record !!! \r\n Some serious Error occured !!! ");
    EXPECT_EQ(boxes.calls().last().style & vbCritical, vbCritical);
    EXPECT_EQ(Count("PurMast") + Count("PurSub"), 0);
    Expect_Balances({{Supplier, 0}, {Purchase, 0}}, "after the failed save");
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='UR'"), 11) << "the series moves only with a stored bill";
    EXPECT_TRUE(w.Is_Adding) << "the keyed bill is not thrown away";
    EXPECT_EQ(w.txt[0]->text(), "UR012");

    Year_Conn.exec("DELETE FROM a_mast");
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='UR'"), 12);
    Expect_Balances({{Supplier, -1000}, {Purchase, 1000}}, "after saving again");
}

// The server goes away right after it has answered the save's COMMIT: the
// bill is in the books, and showing it again cannot reach the server. The
// clerk is told it was saved under its number and cannot be shown now,
// never that nothing was stored; Alt+S pressed again once the server
// answers stores nothing a second time.
TEST_F(Purchase_Faults, ASaveWhoseServerWentRightAfterItsCommitIsToldSavedAndStoredOnce)
{
    test::Failing_Network net;
    frmPurchaseGST2 w;
    net.Act([&] { Keyed_Gst_Bill(w); });
    QApplication::setActiveWindow(&w);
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
        told = told || call.prompt.startsWith("Purchase bill UR012 was saved under that number, and cannot be shown now");
        EXPECT_FALSE(call.prompt.contains("Nothing was stored")) << call.prompt.toStdString();
    }
    EXPECT_TRUE(told) << boxes.lastPrompt().toStdString();
    EXPECT_EQ(Count("PurMast"), 1) << "stored once";
    EXPECT_EQ(Count("PurSub"), 2);
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='UR'"), 12);
    test::Expect_Sound_Books(Year_Conn, boxes.calls());
}

TEST_F(Purchase_Faults, TwoVouchersAddedInOneSeriesAtOnceSaveUnderDifferentNumbers)
{
    frmPurchaseGST2 first, second;
    for (frmPurchaseGST2 *w : {&first, &second}) {
        w->Form_Load();
        w->CmdAdd_Click();
        Key_Header(*w, QString());
        Key_Line(*w, "4", QString(), "250");
        Leave_Lines(*w);
        ASSERT_EQ(w->txt[0]->text(), "UR012");
    }
    ASSERT_TRUE(first.CmdSave_Click());
    boxes.clear();
    ASSERT_TRUE(second.CmdSave_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Bill No. UR012 was saved by another user meanwhile.\r\nThis bill is saved as Bill No. UR013.");
    EXPECT_EQ(second.txt[0]->text(), "UR013");
    EXPECT_EQ(Count("PurMast", "BillNo = 'UR012'"), 1);
    EXPECT_EQ(Count("PurMast", "BillNo = 'UR013'"), 1);
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='UR'"), 13);
}

TEST_F(Purchase_Faults, ASaveGivenUpInADeadlockRunsAgainAndPostsOnce)
{
    frmPurchaseGST1 w;
    Keyed_Gst_Bill(w);
    bool saved = false;
    // The other workstation holds the purchase ledger and then wants every
    // bill header, the one the save has just written among them.
    ASSERT_TRUE(test::Deadlock_During(Year_Conn, QString("SELECT * FROM Master WHERE Autotrno = %1 FOR UPDATE").arg(Purchase),
                                      "SELECT * FROM Pur_Mast FOR UPDATE", [&] { saved = w.CmdSave_Click(); }));
    EXPECT_TRUE(saved);
    for (const Msg_Box_Call &call : boxes.calls())
        EXPECT_NE(call.prompt, Save_Failed_Message());
    EXPECT_EQ(Count("Pur_Mast"), 1);
    EXPECT_EQ(Count("Pur_Sub"), 2);
    EXPECT_EQ(Count("a_mast"), 1);
    EXPECT_NEAR(Balance(Supplier), -Number("SELECT NetAmount FROM Pur_Mast"), 1e-9) << "posted once";
    EXPECT_NE(Balance(Supplier), 0);
    test::Expect_Sound_Books(Year_Conn, boxes.calls());
}

TEST_F(Purchase_Faults, AnEditLeftByAWorkstationThatStoppedIsPutBack)
{
    frmPurchaseGST1 w;
    Saved_Gst_Bill(w);
    const double supplier = Balance(Supplier), purchase = Balance(Purchase);
    db::Connection dying;
    dying.open(test::Server_Params(Year_Conn.databaseName()));
    const qint64 dyingId = dying.scalar("SELECT CONNECTION_ID()").toLongLong();
    test::As_Other_Session(dying, [&] { w.CmdEdit_Click(); });
    ASSERT_TRUE(w.Is_Editing);
    Expect_Balances({{Supplier, 0}, {Purchase, 0}}, "while edited");
    test::Kill_Session(Year_Conn, dyingId);

    const Dead_Edits_Put_Back done = Put_Back_Dead_Edits(Year_Conn);
    EXPECT_EQ(done.documents, 1);
    EXPECT_TRUE(done.failed.isEmpty()) << done.failed.join("; ").toStdString();
    Expect_Balances({{Supplier, supplier}, {Purchase, purchase}}, "put back");
    EXPECT_EQ(Number("SELECT InEdit FROM Pur_Mast"), 0);
    EXPECT_EQ(Count("edit_holds"), 0);

    test::As_Other_Session(dying, [&] { EXPECT_FALSE(w.CmdSave_Click()); });
    EXPECT_EQ(boxes.lastPrompt(), Edit_Lost_Message());
    test::As_Other_Session(dying, [&] { w.CmdCancel_Click(); });
    Expect_Balances({{Supplier, supplier}, {Purchase, purchase}}, "after the late save and cancel");
    test::Expect_Sound_Books(Year_Conn, boxes.calls());
}

// A posting rebuild run from another workstation while the bill is open in
// Edit leaves the edit as it is: its postings stay out until the clerk's
// Save or Cancel posts it, once.
TEST_F(Purchase_Faults, AnEditOpenThroughAPostingRebuildIsPostedOnceBySaveOrCancel)
{
    frmPurchaseGST1 w;
    Saved_Gst_Bill(w);
    db::Connection clerk;
    clerk.open(test::Server_Params(Year_Conn.databaseName()));
    for (const char *ending : {"Save", "Cancel"}) {
        SCOPED_TRACE(ending);
        test::As_Other_Session(clerk, [&] { w.CmdEdit_Click(); });
        ASSERT_TRUE(w.Is_Editing);
        Rebuild_Postings(Year_Conn, Open_Year_Rebuild_Setup());
        Expect_Balances({{Supplier, 0}, {Cgst, 0}, {Sgst, 0}, {Purchase, 0}}, "still out after the rebuild");
        EXPECT_EQ(Number("SELECT InEdit FROM Pur_Mast WHERE Autotrno=42"), 1);
        EXPECT_EQ(Count("edit_holds"), 1);
        test::As_Other_Session(clerk, [&] {
            if (QLatin1String(ending) == QLatin1String("Save"))
                EXPECT_TRUE(w.CmdSave_Click());
            else
                w.CmdCancel_Click();
        });
        EXPECT_FALSE(w.Is_Editing);
        Expect_Balances({{Supplier, -1344}, {Cgst, 72}, {Sgst, 72}, {Purchase, 1200}}, "posted once");
        EXPECT_EQ(Count("a_mast"), 1);
        test::Expect_Sound_Books(Year_Conn, boxes.calls());
    }
}

TEST_F(Purchase_Faults, AnEditStartAndACancelMetInADeadlockRunAgainUnseen)
{
    frmPurchaseGST1 w;
    Saved_Gst_Bill(w);
    const double supplier = Balance(Supplier), purchase = Balance(Purchase);
    boxes.clear();
    // Another workstation holds the purchase ledger, then wants the supplier's.
    const QString held = QString("SELECT * FROM Master WHERE Autotrno = %1 FOR UPDATE").arg(Purchase);
    const QString wanted = QString("SELECT * FROM Master WHERE Autotrno = %1 FOR UPDATE").arg(Supplier);
    EXPECT_TRUE(test::Deadlock_During(Year_Conn, held, wanted, [&] { w.CmdEdit_Click(); }));
    EXPECT_TRUE(w.Is_Editing);
    Expect_Balances({{Supplier, 0}, {Purchase, 0}}, "while edited");
    EXPECT_TRUE(test::Deadlock_During(Year_Conn, held, wanted, [&] { EXPECT_TRUE(w.CmdCancel_Click()); }));
    EXPECT_FALSE(w.Is_Editing);
    Expect_Balances({{Supplier, supplier}, {Purchase, purchase}}, "after the cancel");
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
    test::Expect_Sound_Books(Year_Conn, boxes.calls());
}

// A bill edited to less than what was already paid against it would show
// more received than it is worth: the save is refused as a delete of a paid
// bill is, and the edit stays open with nothing written.
TEST_F(Purchase_Faults, ABillLoweredBelowWhatWasPaidAgainstItIsRefusedAtSave)
{
    frmPurchaseGST1 w;
    Saved_Gst_Bill(w);
    const double net = Number("SELECT NetAmount FROM Pur_Mast");
    const double supplier = Balance(Supplier), purchase = Balance(Purchase);
    // 1,244 of its 1,344 paid; the first line's rate then cut to a fifth.
    ASSERT_DOUBLE_EQ(net, 1344);
    Year_Conn.exec("UPDATE a_mast SET REC_AMT = 1244");

    w.CmdEdit_Click();
    ASSERT_TRUE(w.Is_Editing);
    w.Lines_Array.setValue(0, 7, "100");
    w.Lines->Cell_Committed(0, 7);
    Leave_Lines(w);
    boxes.clear();
    EXPECT_FALSE(w.CmdSave_Click());
    EXPECT_EQ(boxes.lastPrompt(), Bill_Below_Received_Message);
    EXPECT_EQ(boxes.calls().size(), 1);
    EXPECT_TRUE(w.Is_Editing);
    EXPECT_DOUBLE_EQ(Number("SELECT NetAmount FROM Pur_Mast"), net);
    EXPECT_DOUBLE_EQ(Number("SELECT BILL_Amt FROM a_mast"), net);
    EXPECT_DOUBLE_EQ(Number("SELECT REC_AMT FROM a_mast"), 1244);

    ASSERT_TRUE(w.CmdCancel_Click());
    Expect_Balances({{Supplier, supplier}, {Purchase, purchase}}, "after the cancel");
    EXPECT_EQ(Count("edit_holds"), 0);
}

TEST_F(Purchase_Faults, AFailedEditStartLeavesThePostingAndTheFlagAlone)
{
    frmPurchaseGST1 w;
    Saved_Gst_Bill(w);
    // The posting cannot be taken back (the bill names no supplier, so its
    // statement fails part-way): the flag must not be left taken either.
    Year_Conn.exec("UPDATE Pur_Mast SET PartyAuto=NULL WHERE Autotrno=42");
    w.CmdEdit_Click();
    EXPECT_FALSE(w.Is_Editing);
    Expect_Balances({{Supplier, -1344}, {Cgst, 72}, {Purchase, 1200}}, "nothing taken back");
    EXPECT_EQ(Number("SELECT InEdit FROM Pur_Mast WHERE Autotrno=42"), 0);
    EXPECT_EQ(boxes.calls().last().style & vbCritical, vbCritical);
}

TEST_F(Purchase_Faults, ABillAPaymentHasSettledIsNotDeleted)
{
    frmPurchaseGST1 w;
    Saved_Gst_Bill(w);
    Year_Conn.exec("INSERT INTO b_mast (bautotrno, rec_amt, plflag) VALUES ('18P0000042', 500, 'L')");
    boxes.queue(vbYes);
    w.CmdDelete_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Bill Already Received/Paid So,You can't Delete It........");
    EXPECT_EQ(Count("Pur_Mast"), 1);
    EXPECT_EQ(Count("a_mast"), 1);
    Expect_Balances({{Supplier, -1344}, {Purchase, 1200}}, "nothing taken back");
}

// Waits until the session stands waiting for a row another holds (in these
// small books a statement still running after a few hundred milliseconds is
// waiting); gives up after a few seconds, so that a session never held up
// lets the test go on.
void Wait_Until_Held_Up(db::Connection &watcher, qint64 session)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000
           && watcher.scalar(QString("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = %1"
                                     " AND COMMAND = 'Query' AND TIME_MS > 300")
                                 .arg(session))
                      .toInt()
               == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

TEST_F(Purchase_Faults, ADeleteAndAPaymentSettlingTheBillAtOnceNeverBothSucceed)
{
    auto other = Other_Workstation();
    auto watcher = Other_Workstation();
    const qint64 here = Year_Conn.scalar("SELECT CONNECTION_ID()").toLongLong();
    const qint64 there = other->scalar("SELECT CONNECTION_ID()").toLongLong();
    // The other workstation's payment settles 500 of the bill in its bill tab.
    auto confirm = [&](const QString &billKey, const QString &voucherKey) {
        XArray rows;
        rows.redim(1, Bill_Columns);
        for (int c = 0; c < Bill_Columns; ++c)
            rows.setValue(0, c, QString());
        rows.setValue(0, Bill_Kind, "P");
        rows.setValue(0, Bill_Number, "INV-9");
        rows.setValue(0, Bill_Amount, "500");
        rows.setValue(0, Bill_Key, billKey);
        const Line_Adjustment payment{voucherKey, "BP", voucherKey + "001", QDate(2018, 11, 15), Supplier, QString(), &rows};
        Confirm_Line_Adjustment(*other, payment);
    };

    // The delete first: the payment, held up by it meanwhile, is then refused.
    {
        frmPurchaseGST1 w;
        Saved_Gst_Bill(w);
        const QString bill = Year_Conn.scalar("SELECT autotrno FROM a_mast").toString();
        // The test holds the delete's rows until the payment waits for them.
        test::Begin_Elsewhere(Year_Conn);
        boxes.queue(vbYes);
        w.CmdDelete_Click();
        QString said;
        std::thread paying([&] {
            try {
                confirm(bill, "18Y0000900");
            } catch (const db::DbError &e) {
                said = e.text();
            }
        });
        Wait_Until_Held_Up(*watcher, there);
        Year_Conn.commit();
        paying.join();
        EXPECT_EQ(boxes.lastPrompt(), " Record Deleted ");
        EXPECT_EQ(said, "Bill No. Not found for this Party  !!!! Press <F10> For Help");
        EXPECT_EQ(Count("Pur_Mast"), 0);
        EXPECT_EQ(Count("b_mast"), 0) << "a settlement of a bill that is gone";
    }

    // The payment first: the delete, held up by it meanwhile, is then refused.
    {
        frmPurchaseGST1 w;
        Saved_Gst_Bill(w);
        const QString bill = Year_Conn.scalar("SELECT autotrno FROM a_mast").toString();
        test::Begin_Elsewhere(*other);
        confirm(bill, "18Y0000901");
        std::thread committing([&] {
            Wait_Until_Held_Up(*watcher, here);
            other->commit();
        });
        boxes.queue(vbYes);
        w.CmdDelete_Click();
        committing.join();
        EXPECT_EQ(boxes.lastPrompt(), Bill_Received_Message);
        EXPECT_EQ(Count("Pur_Mast"), 1);
        EXPECT_EQ(Count("a_mast"), 1);
        EXPECT_EQ(Number("SELECT rec_amt FROM a_mast"), 500);
        EXPECT_EQ(Count("b_mast", "bautotrno = '" + bill + "'"), 1);
        Expect_Balances({{Supplier, -1344}, {Purchase, 1200}}, "nothing taken back");
    }
}

TEST_F(Purchase_Faults, OnlyOneWorkstationEditsABillAndNobodyDeletesItMeanwhile)
{
    frmPurchaseGST1 w;
    Saved_Gst_Bill(w);
    // The other workstation reads the flag under its row lock and takes it a
    // moment later; this window's Edit waits for it instead of reading a stale 0.
    auto other = Other_Workstation();
    other->begin();
    ASSERT_EQ(other->execute("Select InEdit from Pur_Mast where Autotrno=42 for update").valueAt(0, 0).toInt(), 0);
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        other->exec("Update Pur_Mast set InEdit = 1 where Autotrno =42");
        other->commit();
    });
    w.CmdEdit_Click();
    late.join();
    EXPECT_EQ(boxes.lastPrompt(), Busy());
    EXPECT_EQ(boxes.calls().last().title, "Velmora");
    EXPECT_FALSE(w.Is_Editing);
    Expect_Balances({{Supplier, -1344}, {Purchase, 1200}}, "not taken back by the refused edit");

    // Delete refuses the bill the other user is editing.
    boxes.queue(vbYes);
    w.CmdDelete_Click();
    EXPECT_EQ(boxes.lastPrompt(), Busy());
    EXPECT_EQ(Count("Pur_Mast"), 1);
    EXPECT_EQ(Count("Pur_Sub"), 2);
    EXPECT_EQ(Count("a_mast"), 1);
    Expect_Balances({{Supplier, -1344}, {Purchase, 1200}}, "not taken back by the refused delete");

    // A second window of this workstation is refused as well while the first edits.
    Year_Conn.exec("Update Pur_Mast set InEdit = 0 where Autotrno =42");
    w.CmdEdit_Click();
    ASSERT_TRUE(w.Is_Editing);
    frmPurchaseGST1 second;
    second.Form_Load();
    second.CmdEdit_Click();
    EXPECT_FALSE(second.Is_Editing);
    boxes.queue(vbYes);
    second.CmdDelete_Click();
    EXPECT_EQ(Count("Pur_Mast"), 1);
    Expect_Balances({{Supplier, 0}, {Purchase, 0}}, "taken back once, by the first edit");
}

TEST_F(Purchase_Faults, ClosingTheWindowCancelsAnAddOrAnEdit)
{
    {
        frmPurchaseGST1 w;
        w.Form_Load();
        w.CmdAdd_Click();
        Key_Header(w, "X1");
        Key_Line(w, "1", "1", "100");
        w.reject();
        EXPECT_FALSE(w.Is_Adding);
        EXPECT_EQ(Count("Pur_Mast") + Count("Pur_Sub"), 0);
    }
    frmPurchaseGST1 w;
    Saved_Gst_Bill(w);
    w.CmdEdit_Click();
    ASSERT_EQ(Number("SELECT InEdit FROM Pur_Mast WHERE Autotrno=42"), 1);
    w.Lines_Array.setValue(0, 7, "900");
    w.Lines->Cell_Committed(0, 7);
    w.reject();
    EXPECT_FALSE(w.Is_Editing);
    EXPECT_EQ(Number("SELECT InEdit FROM Pur_Mast WHERE Autotrno=42"), 0);
    Expect_Balances({{Supplier, -1344}, {Cgst, 72}, {Purchase, 1200}}, "the stored bill posted again, unchanged");
    EXPECT_DOUBLE_EQ(Number("SELECT NetAmount FROM Pur_Mast"), 1344);

    // Esc closes only a window that is not adding or editing.
    w.CmdEdit_Click();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&w, &esc);
    EXPECT_TRUE(w.Is_Editing);
    ASSERT_TRUE(w.CmdCancel_Click());
}

TEST_F(Purchase_Faults, RemovedLinesAreWideIdsAndNeverOutliveTheirEntry)
{
    Year_Conn.exec("ALTER TABLE Pur_Sub AUTO_INCREMENT = 70000");
    frmPurchaseGST1 w;
    Saved_Gst_Bill(w);
    const qint64 first = Number("SELECT MIN(Autotrno) FROM Pur_Sub");
    ASSERT_GE(first, 70000);

    // Removed in an edit that is cancelled: the line stays, and a later save
    // of another bill deletes nothing.
    w.CmdEdit_Click();
    w.TDB1->setCurrentCell(0, 2);
    boxes.queue(vbYes);
    w.Lines->Key_Down(46);
    ASSERT_EQ(w.Lines->Removed_Ids, QVector<qint64>{first});
    ASSERT_TRUE(w.CmdCancel_Click());
    EXPECT_TRUE(w.Lines->Removed_Ids.isEmpty());
    w.CmdAdd_Click();
    Key_Header(w, "INV-10");
    Key_Line(w, "1", "1", "100");
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Count("Pur_Sub", "Autotrno=" + QString::number(first)), 1);

    // Removed in an edit that is saved: that line, by its own id, goes.
    w.Current_Bill_Id = 42;
    w.Show_Bill(42);
    w.CmdEdit_Click();
    w.TDB1->setCurrentCell(0, 2);
    boxes.queue(vbYes);
    w.Lines->Key_Down(46);
    Leave_Lines(w);
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Count("Pur_Sub", "Autotrno=" + QString::number(first)), 0);
    EXPECT_EQ(Count("Pur_Sub", "MainAuto=42"), 1);
    EXPECT_TRUE(w.Lines->Removed_Ids.isEmpty());
    Expect_Balances({{Supplier, -(1344 + 112 - 1120)}, {Purchase, 1200 + 100 - 1000}}, "the remaining line posted");
}

TEST_F(Purchase_Faults, QuickLedgerWantsAGroupRefusesATakenCodeAndEscapesWhatIsTyped)
{
    frmPurchaseGST1 w;
    w.Form_Load();
    w.CmdAdd_Click();
    w.txt[2]->setText(" O'N ");
    boxes.queue(vbYes);
    w.Txt_Enter(2);
    EXPECT_EQ(boxes.lastPrompt(), "Do You Want to Create New Ledger...");
    ASSERT_TRUE(w.FrameSaleDtl->Showing());
    QMap<int, QLineEdit *> &box = w.FrameSaleDtl->Text1;
    EXPECT_EQ(box[0]->text(), "O'N");
    EXPECT_TRUE(box[0]->isReadOnly());
    EXPECT_EQ(box[2]->text(), "R");
    EXPECT_FALSE(w.Frame2->isEnabled());
    EXPECT_FALSE(w.TDB1->isEnabled());

    EXPECT_FALSE(w.Cmd_OK_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Please Enter Name...");
    box[1]->setText("O'Neil \\ Sons");
    EXPECT_FALSE(w.Cmd_OK_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Please Select Group...");
    box[3]->setText("XX");
    w.FrameSaleDtl->Group_Enter();
    EXPECT_FALSE(w.Cmd_OK_Click()) << "a code that names no group";
    box[3]->setText(" SC ");
    w.FrameSaleDtl->Group_Enter();
    EXPECT_EQ(w.FrameSaleDtl->LblGrpDesc->text(), "Sundry Creditors");

    // Another workstation takes the code meanwhile.
    auto other = Other_Workstation();
    other->exec("INSERT INTO Master (AC_CODE, AC_NAME) VALUES ('O''N', 'Elsewhere')");
    EXPECT_FALSE(w.Cmd_OK_Click());
    EXPECT_TRUE(boxes.lastPrompt().startsWith("Code Already Given To Another Records")) << boxes.lastPrompt().toStdString();
    EXPECT_EQ(Count("Master", "AC_CODE='O''N'"), 1);
    other->exec("DELETE FROM Master WHERE AC_NAME='Elsewhere'");

    box[4]->setText("Kota");
    box[5]->setText("08AB'C");
    ASSERT_TRUE(w.Cmd_OK_Click());
    const db::Recordset rs = Year_Conn.execute(
        "SELECT Autotrno, AC_NAME, FLGTYPE, CT_CODE, Firm_Status, f_City, GSTNo FROM Master WHERE AC_CODE='O''N'");
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.text("AC_NAME"), "O'Neil \\ Sons");
    EXPECT_EQ(rs.text("FLGTYPE"), "R");
    EXPECT_EQ(rs.value("CT_CODE").toInt(), Category_Id);
    EXPECT_EQ(rs.text("Firm_Status"), "Company");
    EXPECT_EQ(rs.text("GSTNo"), "08AB'C");
    EXPECT_EQ(w.lblPartyAuto->text(), rs.text("Autotrno"));
    EXPECT_EQ(w.lblPartyName->text(), "O'Neil \\ Sons");
    EXPECT_FALSE(w.FrameSaleDtl->Showing());
    EXPECT_TRUE(w.Frame2->isEnabled());

    // The VAT-era window files its parties as payable and its tax number as VAT.
    frmPurchaseEntry vat;
    vat.Form_Load();
    vat.CmdAdd_Click();
    vat.txt[1]->setText("NEWAC");
    boxes.queue(vbYes);
    vat.Txt_Enter(1);
    EXPECT_EQ(vat.FrameSaleDtl->Text1[2]->text(), "O");
    vat.Cmd_Cancel_Click();
    vat.txt[2]->setText("NEWP");
    boxes.queue(vbYes);
    vat.Txt_Enter(2);
    EXPECT_EQ(vat.FrameSaleDtl->Text1[2]->text(), "P");
    vat.FrameSaleDtl->Text1[1]->setText("New Party");
    vat.FrameSaleDtl->LblGrpAuto->setText(QString::number(Category_Id));
    vat.FrameSaleDtl->Text1[5]->setText("TIN-1");
    ASSERT_TRUE(vat.Cmd_OK_Click());
    EXPECT_EQ(Year_Conn.scalar("SELECT Vat_NO FROM Master WHERE AC_CODE='NEWP'").toString(), "TIN-1");
}

} // namespace

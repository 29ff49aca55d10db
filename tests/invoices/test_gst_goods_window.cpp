// The one-grid GST invoice windows of general goods and of CMT lines,
// offscreen on a real server: the worked invoice from its lines to its
// postings, edit, cancel and delete, the sales job order it draws on, the
// header's keys and checks, the quick ledger, and what the engine keeps
// sound for every invoice window shown on these two.

#include "gst_fixture.h"

#include "invoices/frmInvoiceGST11.h"
#include "invoices/frmInvoiceGST12.h"
#include "maintenance/deadedits.h"
#include "platform/maskdate.h"
#include "platform/numbox.h"
#include "support/invariants.h"
#include "support/netproxy.h"
#include "support/stoppedworkstation.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <QDir>

#include <chrono>
#include <thread>

namespace {

class Gst_Goods : public Gst_Fixture {
protected:
    // Ten of B at 100 and 2.5 of A at 150 per 100 (3.75, shown as 4); the
    // freight at 2 % of the lines before tax and the loading (no ledger of
    // its own) 10 after tax; 18 % within the state.
    void Key_Worked_Invoice(frmInvoiceGST11 &w)
    {
        w.CmdAdd_Click();
        Key_Goods(w, Item_B, "10", "100");
        Key_Goods(w, Item_A, "2.5", "150", "100");
        Choose_Charge(w, 1, 1, "Freight");
        w.txt[13]->setText("2");
        w.Txt_Validate(13);
        Choose_Charge(w, 4, 2, "Loading");
        w.txt[23]->setText("10");
        Choose_Tax(w, Gst18, "GST");
        w.Show_Invoice_Totals();
    }
    void Saved_Worked_Invoice(frmInvoiceGST11 &w)
    {
        w.Form_Load();
        Key_Worked_Invoice(w);
        ASSERT_TRUE(w.CmdSave_Click());
    }
    static void Expect_Worked_Balances(const char *when)
    {
        // 1004 + 20.08 freight, 184.34 GST, 10 loading: 1218.42.
        Expect_Balances({{Party, 1218.42}, {Cgst, -92.17}, {Sgst, -92.17}, {Igst, 0}, {Freight, -20.08}, {Sales, -1014}}, when);
    }
};

// A rate, quantity or charge beyond what a firm can have is refused as it
// is keyed, with a message; the cell or box keeps the figure it had.
TEST_F(Gst_Goods, FiguresBeyondWhatAFirmCanHaveAreRefusedAsTheyAreKeyed)
{
    frmInvoiceGST11 w;
    w.Form_Load();
    w.show();
    w.activateWindow();
    w.CmdAdd_Click();
    const int row = Key_Goods(w, Item_B, "10", "100");
    auto typeInto = [](QWidget *target, const QString &text) {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, c == '.' ? Qt::Key_Period : Qt::Key_0 + c.digitValue(), Qt::NoModifier, QString(c));
            QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : target, &press);
            QApplication::processEvents();
        }
    };
    auto typeCell = [&](int column, const QString &text) {
        w.TDB1->setFocus();
        w.TDB1->setCurrentCell(row, column);
        QApplication::processEvents();
        typeInto(w.TDB1, text);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &enter);
        QApplication::processEvents();
    };
    const struct {
        int column;
        const char *typed, *kept;
        bool refused;
    } cells[] = {
        {7, "10000000000000000", "100", true},  // the rate
        {7, "100000000000", "100", true},
        {5, "100000000000", "10", true},        // the quantity
        {7, "99999999999.99", "99999999999.99", false},
    };
    for (const auto &c : cells) {
        test::Box_Answers boxes;
        typeCell(c.column, c.typed);
        // The grid may show the figure in its column's format ("100.0000").
        EXPECT_EQ(Leading_Number(w.Lines_Array.value(row, c.column).toString()), Leading_Number(c.kept)) << c.typed;
        EXPECT_EQ(boxes.lastPrompt() == Figure_Too_Large, c.refused) << c.typed << " " << boxes.lastPrompt().toStdString();
    }
    // A charge's amount box.
    QLineEdit *freight = w.txt[14];
    freight->setText("25");
    freight->setFocus();
    freight->selectAll();
    {
        test::Box_Answers boxes;
        typeInto(freight, "200000000000");
        EXPECT_EQ(freight->text(), "20000000000") << "the digit that went beyond is refused";
        EXPECT_EQ(boxes.lastPrompt(), Figure_Too_Large);
    }
    freight->selectAll();
    {
        test::Box_Answers boxes;
        typeInto(freight, "12.5");
        EXPECT_EQ(freight->text(), "12.5");
        EXPECT_TRUE(boxes.calls().isEmpty());
    }
    w.CmdCancel_Click();
    w.hide();
}

TEST_F(Gst_Goods, AddProposesTheSeriesBillAndItsDefaults)
{
    Year_Conn.exec(QString("INSERT INTO Inv_Mast (Autotrno, BillNo, DeliveryNo, EntryMode, BillMode, PartyAuto, ItemName)"
                           " VALUES (90, 'X1', '41', 0, 1, %1, 'SAGWAN')").arg(Party));
    frmInvoiceGST11 w;
    w.Form_Load();
    EXPECT_EQ(w.LblREcNo->text(), "Total Records: 0") << "another kind's invoice is not counted";
    EXPECT_EQ(w.Record_Id, 0);
    for (QPushButton *b : {w.CmdEdit, w.CmdDelete, w.CmdSave, w.CmdPrint, w.CmdFirst})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_FALSE(w.SSTab1->isTabVisible(1)) << "no pieces tab";
    EXPECT_EQ(w.LblTitle->text(), "INVOICE ENTRY");

    w.CmdAdd_Click();
    EXPECT_EQ(w.txt[0]->text(), "A013");
    EXPECT_TRUE(w.txt[0]->isReadOnly());
    EXPECT_EQ(w.cbobilltype->currentText(), "GST");
    EXPECT_EQ(w.cboTranType->currentText(), "Debit");
    EXPECT_EQ(w.Combo1->currentText(), "B2B");
    // The open year has gone by: its last day, not today.
    EXPECT_EQ(w.MSK[0]->maskText(), "31/03/2019");
    EXPECT_EQ(w.MSK[1]->maskText(), "31/03/2019");
    EXPECT_EQ(w.txt[3]->text(), "42") << "one past the highest delivery number of any invoice";
    EXPECT_EQ(w.txt[1]->text(), "S1");
    EXPECT_EQ(w.lblAcName->text(), "Sales GST");
    EXPECT_EQ(w.txt[2]->text(), "P1");
    EXPECT_EQ(w.lblPartyName->text(), "Ganesh Saw Mill");
    EXPECT_EQ(w.txt[33]->text(), "NEEM WOOD");
    EXPECT_TRUE(w.cmd402->isEnabled());
    EXPECT_EQ(w.Lines_Array.rowCount(), 1);

    // A cancelled series choice withdraws the Add: the window is empty again.
    Invoice_Form::Set_Series_Picker([] { Bill_Series.clear(); });
    frmInvoiceGST12 cmt;
    cmt.Form_Load();
    cmt.CmdAdd_Click();
    EXPECT_FALSE(cmt.Is_Adding);
    EXPECT_TRUE(cmt.txt[0]->text().isEmpty());
    EXPECT_FALSE(cmt.CmdEdit->isEnabled()) << "back to the empty window";
    EXPECT_TRUE(cmt.CmdAdd->isEnabled());
    EXPECT_TRUE(cmt.CmdExit->isEnabled());
    EXPECT_EQ(Count("Inv_Mast"), 1);
}

TEST_F(Gst_Goods, WorkedInvoiceIsStoredAndPostedToBalancesTheBillWiseFileAndTheSeries)
{
    frmInvoiceGST11 w;
    w.Form_Load();
    Key_Worked_Invoice(w);
    EXPECT_EQ(Cell(w.Lines_Array, 0, 9), "1000");
    EXPECT_EQ(Cell(w.Lines_Array, 1, 9), "4");
    EXPECT_EQ(w.txt[14]->text(), "20.08");
    EXPECT_EQ(w.lblAmount->text(), "1004.00");
    EXPECT_EQ(w.lblTaxableAmt->text(), "1024.08");
    EXPECT_EQ(w.lblTAXAMT[0]->text(), "92.17");
    EXPECT_EQ(w.lblTaxAmt->text(), "184.34");
    EXPECT_EQ(w.lblNetAmount->text(), "1218.42");
    ASSERT_TRUE(w.CmdSave_Click());

    EXPECT_EQ(w.Record_Id, 125);
    EXPECT_FALSE(w.Is_Adding);
    EXPECT_TRUE(w.CmdEdit->isEnabled());
    EXPECT_EQ(w.LblREcNo->text(), "Total Records: 1");
    const db::Recordset h = Year_Conn.execute(
        "SELECT EntryMode, BillMode, ACAutotrno, TotQty, BillType, TranType, TranMode, TAXAuto, AMOUNT, T1PER, T1AMT, BeforeTaxAmt,"
        " TaxableAmt, TaxPer, TAXAMT1, TAXAMT2, TAXAMT3, TaxAmt, GrossAmt, T4AMT, AfterTaxAmt, NetAmount, InEdit, AddUser"
        " FROM Inv_Mast WHERE Autotrno=125");
    EXPECT_EQ(h.value("EntryMode").toInt(), 2);
    EXPECT_EQ(h.value("BillMode").toInt(), 1);
    EXPECT_EQ(h.text("ACAutotrno"), "18S0000125");
    EXPECT_DOUBLE_EQ(h.value("TotQty").toDouble(), 12.5);
    EXPECT_EQ(h.value("BillType").toInt(), 1);
    EXPECT_EQ(h.value("TranType").toInt(), 2);
    EXPECT_EQ(h.value("TranMode").toInt(), 1);
    EXPECT_EQ(h.value("TAXAuto").toInt(), Gst18);
    EXPECT_DOUBLE_EQ(h.value("AMOUNT").toDouble(), 1004);
    EXPECT_DOUBLE_EQ(h.value("T1AMT").toDouble(), 20.08);
    EXPECT_DOUBLE_EQ(h.value("TaxableAmt").toDouble(), 1024.08);
    EXPECT_DOUBLE_EQ(h.value("TaxPer").toDouble(), 18);
    EXPECT_DOUBLE_EQ(h.value("TAXAMT2").toDouble(), 92.17);
    EXPECT_DOUBLE_EQ(h.value("TAXAMT3").toDouble(), 0);
    EXPECT_DOUBLE_EQ(h.value("GrossAmt").toDouble(), 1208.42);
    EXPECT_DOUBLE_EQ(h.value("AfterTaxAmt").toDouble(), 10);
    EXPECT_DOUBLE_EQ(h.value("NetAmount").toDouble(), 1218.42);
    EXPECT_EQ(h.value("InEdit").toInt(), 0);
    EXPECT_EQ(h.value("AddUser").toInt(), 7);
    const db::Recordset lines = Year_Conn.execute("SELECT ItemAuto, Qty, UnitAuto, Rate, RatePer, Amount FROM Inv_Sub"
                                                  " WHERE MainAuto=125 ORDER BY Autotrno");
    ASSERT_EQ(lines.recordCount(), 2);
    EXPECT_EQ(lines.valueAt(1, 0).toInt(), Item_A);
    EXPECT_DOUBLE_EQ(lines.valueAt(1, 1).toDouble(), 2.5);
    EXPECT_EQ(lines.valueAt(1, 2).toInt(), Unit_Cft);
    EXPECT_DOUBLE_EQ(lines.valueAt(1, 4).toDouble(), 100);
    EXPECT_DOUBLE_EQ(lines.valueAt(1, 5).toDouble(), 4);

    Expect_Worked_Balances("after the save");
    const db::Recordset bill = Year_Conn.execute("SELECT BILL_NO, party, BILL_Amt, REC_AMT, PURCFLAG FROM a_mast WHERE Autotrno='18S0000125'");
    ASSERT_EQ(bill.recordCount(), 1);
    EXPECT_EQ(bill.text("BILL_NO"), "A013");
    EXPECT_EQ(bill.value("party").toInt(), Party);
    EXPECT_DOUBLE_EQ(bill.value("BILL_Amt").toDouble(), 1218.42);
    EXPECT_DOUBLE_EQ(bill.value("REC_AMT").toDouble(), 0);
    EXPECT_EQ(bill.value("PURCFLAG").toInt(), 0);
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='A'"), 13);

    // Shown again as stored: the lines by their codes.
    EXPECT_EQ(w.TDB1->cellText(1, 2), "A");
    EXPECT_EQ(w.TDB1->cellText(1, 6), "CFT");
    EXPECT_EQ(w.lblNetAmount->text(), "1218.42");
}

TEST_F(Gst_Goods, EditMovesBalancesByTheDifferenceKeepsWhatWasReceivedAndCancelRestores)
{
    frmInvoiceGST11 w;
    Saved_Worked_Invoice(w);
    Year_Conn.exec("UPDATE a_mast SET REC_AMT=500 WHERE Autotrno='18S0000125'");
    Year_Conn.exec("UPDATE Master SET CreditLimit=1000 WHERE Autotrno=" + QString::number(Party));

    // Cancel of an edit puts back the stored invoice and drops the screen's changes.
    w.CmdEdit_Click();
    ASSERT_TRUE(w.Is_Editing);
    EXPECT_EQ(Number("SELECT InEdit FROM Inv_Mast WHERE Autotrno=125"), 1);
    Expect_Balances({{Party, 0}, {Cgst, 0}, {Sales, 0}}, "while the invoice is edited");
    Type(w, 0, 7, "200");
    ASSERT_TRUE(w.CmdCancel_Click());
    Expect_Worked_Balances("after the cancel");
    EXPECT_EQ(Number("SELECT InEdit FROM Inv_Mast WHERE Autotrno=125"), 0);
    EXPECT_DOUBLE_EQ(Number("SELECT Rate FROM Inv_Sub WHERE MainAuto=125 AND ItemAuto=" + QString::number(Item_B)), 100);
    EXPECT_EQ(Cell(w.Lines_Array, 0, 7), "100");
    EXPECT_FALSE(w.Is_Editing);

    // Edit and save with a dearer line: the party moves by the difference only.
    w.CmdEdit_Click();
    Type(w, 0, 7, "110"); // 1100: 100 more on the lines
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Credit Limit is over....") << "a warning once the invoice is stored";
    // 1104 + 20.08 (the charge keeps its amount) = 1124.08 taxable; GST 202.34; net 1336.42.
    EXPECT_DOUBLE_EQ(Balance(Party), 1336.42);
    EXPECT_DOUBLE_EQ(Balance(Cgst), -101.17);
    EXPECT_DOUBLE_EQ(Number("SELECT BILL_Amt FROM a_mast WHERE Autotrno='18S0000125'"), 1336.42);
    EXPECT_DOUBLE_EQ(Number("SELECT REC_AMT FROM a_mast WHERE Autotrno='18S0000125'"), 500);
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='A'"), 13) << "an edit never moves the series";
    EXPECT_EQ(Count("Inv_Sub", "MainAuto=125"), 2);
}

TEST_F(Gst_Goods, DeleteTakesEverythingBackAndStepsTheSeriesBackOnlyForItsLastBill)
{
    frmInvoiceGST11 w;
    Saved_Worked_Invoice(w);
    Key_Worked_Invoice(w);
    ASSERT_TRUE(w.CmdSave_Click());
    ASSERT_EQ(w.Record_Id, 126);
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='A'"), 14);

    // No deletes nothing and still shows the newest invoice.
    w.Navigate(1);
    ASSERT_EQ(w.Record_Id, 125);
    boxes.queue(vbNo);
    w.CmdDelete_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Are You sure to Delete this Record.. ? ");
    EXPECT_EQ(w.Record_Id, 126);
    EXPECT_EQ(Count("Inv_Mast"), 2);

    // The older bill A013 goes; the series stays at 14.
    w.Navigate(1);
    boxes.queue(vbYes);
    w.CmdDelete_Click();
    EXPECT_EQ(boxes.lastPrompt(), " Record Deleted ");
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='A'"), 14);
    EXPECT_EQ(Count("a_mast", "Autotrno='18S0000125'"), 0);
    EXPECT_EQ(Count("Inv_Sub", "MainAuto=125"), 0);
    Expect_Worked_Balances("one of the two invoices left");
    EXPECT_EQ(w.Record_Id, 126);

    // The last bill A014 steps it back; the window is empty again.
    boxes.queue(vbYes);
    w.CmdDelete_Click();
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='A'"), 13);
    Expect_Balances({{Party, 0}, {Cgst, 0}, {Sgst, 0}, {Freight, 0}, {Sales, 0}}, "after both deletes");
    EXPECT_EQ(w.Record_Id, 0);
    EXPECT_TRUE(w.CmdAdd->isEnabled());
    EXPECT_FALSE(w.CmdEdit->isEnabled());
}

TEST_F(Gst_Goods, BrowsingAndViewSeeOnlyThisWindowsKind)
{
    Year_Conn.exec(QString("INSERT INTO Inv_Mast (Autotrno, BillNo, EntryMode, BillMode, PartyAuto) VALUES"
                           " (100, 'C1', 2, 3, %1), (110, 'G1', 1, 1, %1)").arg(Party));
    frmInvoiceGST11 w;
    Saved_Worked_Invoice(w);
    w.Navigate(1);
    EXPECT_EQ(w.Record_Id, 125);
    w.Navigate(2);
    EXPECT_EQ(w.Record_Id, 125) << "no invoice of this kind before it";
    w.Navigate(3);
    EXPECT_EQ(w.Record_Id, 125);
    w.Record_Id = 0;
    Answer_Lookup("125");
    w.CmdView_Click();
    EXPECT_EQ(w.Record_Id, 125);
    EXPECT_TRUE(Help_Sql.endsWith("Where EntryMode = 2 And BillMode = 1 order by Billdate")) << Help_Sql.toStdString();
    No_Lookup_Answer();

    frmInvoiceGST12 cmt;
    cmt.Form_Load();
    EXPECT_EQ(cmt.Record_Id, 100);
    EXPECT_EQ(cmt.LblREcNo->text(), "Total Records: 1");
    EXPECT_EQ(cmt.LblTitle->text(), "Invoice Entry (Direct CMT)");
    cmt.CmdView_Click();
    EXPECT_EQ(cmt.Record_Id, 100) << "a cancelled View changes nothing";
    EXPECT_EQ(Help_Value1, "");
    EXPECT_TRUE(Help_Sql.contains("Where EntryMode = 2 And BillMode = 3")) << Help_Sql.toStdString();
}

TEST_F(Gst_Goods, CmtLinesArePricedOnTheirCubicMetresAndCheckedBeforeSaving)
{
    frmInvoiceGST12 w;
    w.Form_Load();
    w.CmdAdd_Click();
    const int r0 = Key_Cmt(w, Item_B, "5", "1.2345", "30000");
    EXPECT_EQ(Cell(w.Lines_Array, r0, 9), "37035");
    // The rate worked back from a typed amount, over the cubic metres.
    Type(w, r0, 9, "37000");
    EXPECT_EQ(Cell(w.Lines_Array, r0, 7), "29971.6484");
    Type(w, r0, 7, "30000");
    const int r1 = Key_Cmt(w, Item_A, "3", "0.5", "28000");
    EXPECT_EQ(Cell(w.Lines_Array, r1, 9), "14000");

    // Leaving an empty CMT is refused; leaving an empty piece count is not.
    w.Lines_Array.setValue(r1, 6, "");
    EXPECT_FALSE(w.Lines->Leave_Cell(r1, 6));
    EXPECT_EQ(boxes.lastPrompt(), "CMT Cannot Be Empty...Please Enter");
    w.Lines_Array.setValue(r1, 5, "");
    EXPECT_TRUE(w.Lines->Leave_Cell(r1, 5));

    // Save checks every line before writing anything: pieces, CMT, rate.
    Choose_Tax(w, Gst5, "IGST");
    struct Case {
        int column;
        const char *message;
    };
    for (const Case &c : {Case{5, "Please Insert Qty. . ."}, Case{6, "Please Insert CMT. . ."}, Case{7, "Please Insert Rate. . ."}}) {
        for (int col : {5, 6, 7})
            w.Lines_Array.setValue(r1, col, col == 5 ? "3" : col == 6 ? "0.5" : "28000");
        w.Lines_Array.setValue(r1, c.column, QVariant());
        EXPECT_FALSE(w.CmdSave_Click()) << c.message;
        EXPECT_EQ(boxes.lastPrompt(), c.message);
        EXPECT_EQ(boxes.calls().last().title, "Velmora");
        EXPECT_EQ(w.TDB1->row(), r1);
        EXPECT_EQ(w.TDB1->col(), c.column);
    }
    EXPECT_EQ(Count("Inv_Mast") + Count("Inv_Sub") + Count("a_mast"), 0);

    Type(w, r1, 7, "28000");
    ASSERT_TRUE(w.CmdSave_Click());
    const db::Recordset h = Year_Conn.execute("SELECT BillMode, TotQty, AMOUNT, TAXAMT3, NetAmount FROM Inv_Mast WHERE Autotrno=125");
    EXPECT_EQ(h.value("BillMode").toInt(), 3);
    EXPECT_DOUBLE_EQ(h.value("TotQty").toDouble(), 8);
    EXPECT_DOUBLE_EQ(h.value("AMOUNT").toDouble(), 51035);
    EXPECT_DOUBLE_EQ(h.value("TAXAMT3").toDouble(), 2551.75);
    EXPECT_DOUBLE_EQ(h.value("NetAmount").toDouble(), 53586.75);
    EXPECT_DOUBLE_EQ(Number("SELECT CFT FROM Inv_Sub WHERE MainAuto=125 ORDER BY Autotrno LIMIT 1"), 1.2345);
    Expect_Balances({{Party, 53586.75}, {Igst, -2551.75}, {Sales, -51035}}, "after the CMT invoice");
}

// The save itself, however it was reached (the date box never left), stores
// no invoice without a real bill date or dated outside the open year: the
// refusal names the date, and nothing of the invoice is written, neither on
// Add (no header, no bill, no balance, the series' number not taken) nor
// on Edit (the stored invoice keeps its date and is put back whole).
TEST_F(Gst_Goods, SaveRefusesABillDateMissingOrOutsideTheYearWritingNothing)
{
    struct Case {
        const char *date, *refusal;
    };
    const Case cases[] = {
        {"__/__/____", "Bill Date\r\nInsert The Date !!! \r\n Blank Date Not Allow ! ! !"},
        {"31/04/2018", "Bill Date 31/04/2018\r\nDate you have enterd is not valid"},
        {"31/03/2018", "Bill Date 31/03/2018\r\nPlease Enter Date In Between\r\n01/04/2018 and 31/03/2019. . ."},
        {"01/04/2019", "Bill Date 01/04/2019\r\nPlease Enter Date In Between\r\n01/04/2018 and 31/03/2019. . ."},
    };
    frmInvoiceGST11 w;
    w.Form_Load();
    Key_Worked_Invoice(w);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date);
        w.MSK[0]->setMaskText(c.date);
        boxes.clear();
        EXPECT_FALSE(w.CmdSave_Click());
        ASSERT_EQ(boxes.calls().size(), 1) << boxes.lastPrompt().toStdString();
        EXPECT_TRUE(boxes.lastPrompt().startsWith(c.refusal)) << boxes.lastPrompt().toStdString();
        EXPECT_TRUE(w.Is_Adding);
        EXPECT_EQ(Count("Inv_Mast"), 0);
        EXPECT_EQ(Count("Inv_Sub"), 0);
        EXPECT_EQ(Count("a_mast"), 0);
        EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='A'"), 12);
        Expect_Balances({{Party, 0}, {Sales, 0}, {Cgst, 0}}, "after the refusal");
    }
    w.MSK[0]->setMaskText("30/04/2018");
    ASSERT_TRUE(w.CmdSave_Click());
    Expect_Worked_Balances("after the save");

    w.CmdEdit_Click();
    ASSERT_TRUE(w.Is_Editing);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("edit, ") + c.date);
        w.MSK[0]->setMaskText(c.date);
        EXPECT_FALSE(w.CmdSave_Click());
        EXPECT_TRUE(boxes.lastPrompt().startsWith(c.refusal)) << boxes.lastPrompt().toStdString();
        EXPECT_TRUE(w.Is_Editing);
    }
    ASSERT_TRUE(w.CmdCancel_Click());
    EXPECT_EQ(Year_Conn.scalar("SELECT DATE_FORMAT(BillDate, '%d/%m/%Y') FROM Inv_Mast").toString(), "30/04/2018");
    Expect_Worked_Balances("after the edit's cancel");
}

TEST_F(Gst_Goods, SaveWantsABillTypeAndARateClassBeforeTheLines)
{
    frmInvoiceGST11 goods;
    goods.Form_Load();
    goods.CmdAdd_Click();
    goods.cbobilltype->setCurrentIndex(-1);
    EXPECT_FALSE(goods.CmdSave_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Please Select Bill Type");
    EXPECT_EQ(boxes.calls().last().style, vbOKOnly);
    goods.cbobilltype->setCurrentIndex(0);
    EXPECT_FALSE(goods.CmdSave_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Please Select Vat Code...") << "before the empty line is looked at";
    Choose_Tax(goods, Gst18, "GST");
    EXPECT_FALSE(goods.CmdSave_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Please Insert Qty. . .");

    frmInvoiceGST12 cmt;
    cmt.Form_Load();
    cmt.CmdAdd_Click();
    cmt.cbobilltype->setCurrentIndex(-1);
    EXPECT_FALSE(cmt.CmdSave_Click());
    EXPECT_EQ(boxes.calls().last().style, vbInformation);
    // Without a party or a sales account no posting could be made.
    Key_Cmt(cmt, Item_B, "1", "1", "100");
    Choose_Tax(cmt, Gst5, "GST");
    cmt.lblPartyAuto->setText("0");
    EXPECT_FALSE(cmt.CmdSave_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Please Select Party...");
    cmt.lblPartyAuto->setText(QString::number(Party));
    cmt.lblAcAuto->setText("");
    EXPECT_FALSE(cmt.CmdSave_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Please Select Sales Account...");
    EXPECT_EQ(Count("Inv_Mast"), 0);
}

TEST_F(Gst_Goods, InvoiceDrawnOnASalesJobOrderKeepsItsQuantitiesThroughEditCancelAndDelete)
{
    Year_Conn.exec("DELETE FROM PO_Sub");
    Year_Conn.exec(QString("INSERT INTO PO_Main (Autotrno, PONo, PartyPONO, PartyAuto) VALUES (50, 'SJO/00001', 'PO-7', %1)").arg(Party));
    Year_Conn.exec(QString("INSERT INTO PO_Sub (MainAuto, SrNO, ItemAuto, Qty, Rate, SaleQty) VALUES (50, 1, %1, 10, 275.5, 2),"
                           " (50, 2, %2, 3, 90, 3)").arg(Item_B).arg(Item_A));
    auto sold = [] { return Number(QString("SELECT SaleQty FROM PO_Sub WHERE MainAuto=50 AND ItemAuto=%1").arg(Item_B)); };
    frmInvoiceGST11 w;
    w.Form_Load();
    w.CmdAdd_Click();
    Answer_Lookup("50", "PO-7");
    w.Txt_F10(8);
    No_Lookup_Answer();
    EXPECT_TRUE(Help_Sql.endsWith(QString("WHERE master.autotrno=%1").arg(Party)));
    ASSERT_EQ(w.Lines_Array.rowCount(), 1) << "only what is still to deliver";
    EXPECT_DOUBLE_EQ(Number_Of(w.Lines_Array.value(0, 5)), 8);
    EXPECT_EQ(w.TDB1->cellText(0, 6), "CFT");
    // While the order is linked the grid takes no new line.
    w.Lines->Key_Down(45);
    EXPECT_EQ(w.Lines_Array.rowCount(), 1);
    Choose_Tax(w, Gst5, "GST");
    // A drawn line never edited is stored priced: 8 x 275.5 = 2204.
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_DOUBLE_EQ(Number("SELECT Amount FROM Inv_Sub WHERE MainAuto=125"), 2204);
    EXPECT_DOUBLE_EQ(Number("SELECT AMOUNT FROM Inv_Mast WHERE Autotrno=125"), 2204);
    EXPECT_DOUBLE_EQ(sold(), 10);

    w.CmdEdit_Click();
    EXPECT_DOUBLE_EQ(sold(), 2);
    Type(w, 0, 5, "5");
    ASSERT_TRUE(w.CmdCancel_Click());
    EXPECT_DOUBLE_EQ(sold(), 10) << "the stored quantity is put back, not the screen's";
    w.CmdEdit_Click();
    Type(w, 0, 5, "5");
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_DOUBLE_EQ(sold(), 7);
    boxes.queue(vbYes);
    w.CmdDelete_Click();
    EXPECT_DOUBLE_EQ(sold(), 2);
}

TEST_F(Gst_Goods, HeaderKeysFindLedgersRateClassesAndDuplicateBills)
{
    Year_Conn.exec(QString("INSERT INTO Inv_Mast (Autotrno, BillNo, PartyAuto, EntryMode, BillMode) VALUES (90, 'A013', %1, 0, 2)").arg(Party));
    int lookups = 0;
    Set_Lookup_Window_Opener([&] {
        ++lookups;
        Clear_Help_Values();
    });
    frmInvoiceGST11 w;
    w.Form_Load();
    w.CmdAdd_Click();
    // Bill number: ten characters pass, eleven or blanks do not.
    w.txt[0]->setText("A123456789");
    EXPECT_TRUE(w.Txt_Validate(0));
    w.txt[0]->setText("A1234567890");
    w.Txt_Enter(0);
    EXPECT_EQ(boxes.lastPrompt(), "Invalid Bill No (Length must be less than 10)");
    EXPECT_FALSE(w.Txt_Validate(0));
    w.txt[0]->setText("   ");
    EXPECT_FALSE(w.Txt_Validate(0));
    EXPECT_EQ(boxes.lastPrompt(), "Please fill Invoice No");
    w.txt[0]->setText("A013");

    // A known party brings its state as the place of supply; the bill number
    // it already has on an invoice of another kind is refused.
    w.txt[10]->clear();
    w.txt[2]->setText(" P1 ");
    w.Txt_Enter(2);
    EXPECT_EQ(w.lblPartyAuto->text(), QString::number(Party));
    EXPECT_EQ(w.txt[10]->text(), "Rajasthan");
    EXPECT_TRUE(w.Txt_Validate(2));
    EXPECT_EQ(boxes.lastPrompt(), "Bill No A013 Already Exists...");
    EXPECT_TRUE(w.txt[0]->text().isEmpty());

    // An unknown party empties its labels and offers a new ledger; No opens the lookup.
    w.txt[2]->setText("ZZ");
    boxes.queue(vbNo);
    w.Txt_Enter(2);
    EXPECT_EQ(boxes.lastPrompt(), "Do You Want to Create New Ledger...");
    EXPECT_TRUE(w.lblPartyName->text().isEmpty());
    EXPECT_TRUE(w.txt[10]->text().isEmpty());
    EXPECT_EQ(lookups, 1);
    EXPECT_EQ(Help_Search_Col, 2);
    // An unknown sales account only opens the lookup in this window.
    boxes.clear();
    w.txt[1]->setText("ZZ");
    w.Txt_Enter(1);
    EXPECT_EQ(lookups, 2);
    EXPECT_TRUE(boxes.calls().isEmpty());

    // The rate class by its name, and the window's own class lookup.
    w.txt[13]->setText("5");
    Key_Goods(w, Item_B, "10", "100");
    w.Txt_Validate(13);
    EXPECT_EQ(w.txt[14]->text(), "50.00");
    w.txt[5]->setText("GST 18%");
    w.Txt_Enter(5);
    EXPECT_EQ(w.lblTaxAuto->text(), QString::number(Gst18));
    EXPECT_EQ(w.txt[6]->text(), "18.00");
    EXPECT_EQ(w.txt[7]->text(), "189.00"); // 18 % of 1050
    w.Txt_F10(5);
    EXPECT_EQ(Help_Sql, "Select Autotrno,Code,Name,TPer3 as `GST%` From FormMast Where ExciseFlg=0");
    EXPECT_EQ(Help_Value1, "");

    // The CMT window asks about a new sales account too, and checks its
    // bill number on Enter only.
    frmInvoiceGST12 cmt;
    cmt.Form_Load();
    cmt.CmdAdd_Click();
    cmt.txt[0]->setText("");
    EXPECT_TRUE(cmt.Txt_Validate(0));
    cmt.txt[1]->setText("NEWAC");
    boxes.queue(vbYes);
    cmt.Txt_Enter(1);
    ASSERT_FALSE(cmt.FrameSaleDtl->isHidden());
    EXPECT_EQ(cmt.Text1[0]->text(), "NEWAC");
    EXPECT_EQ(cmt.Text1[2]->text(), "O");
    EXPECT_TRUE(cmt.New_Ledger_For_Account);
    EXPECT_TRUE(cmt.Txt_Validate(1)) << "no check while the new ledger is made";
    cmt.Txt_F10(5);
    EXPECT_EQ(Help_Sql, "Select Autotrno,Code,Name,TPEr3 as `Total GST` From FormMast Where ExciseFlg=0");
}

TEST_F(Gst_Goods, QuickLedgerMadeFromThePartyBoxKeepsItsGstNumberAndEscapesItsTexts)
{
    frmInvoiceGST11 w;
    w.Form_Load();
    w.CmdAdd_Click();
    w.txt[2]->setText("O'K");
    boxes.queue(vbYes);
    w.Txt_Enter(2);
    ASSERT_FALSE(w.FrameSaleDtl->isHidden());
    EXPECT_EQ(w.Text1[2]->text(), "R");
    EXPECT_FALSE(w.Frame4->isEnabled());
    QStringList captions;
    for (QLabel *l : w.FrameSaleDtl->findChildren<QLabel *>())
        captions << l->text();
    EXPECT_TRUE(captions.contains("GST No")) << captions.join('|').toStdString();
    EXPECT_FALSE(w.Cmd_OK_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Please Enter Name...");
    EXPECT_EQ(boxes.calls().last().title, "Velmora");
    EXPECT_FALSE(w.FrameSaleDtl->isHidden());
    w.Text1[1]->setText("Om's Traders");
    w.Text1[3]->setText("SD");
    w.Group_Enter();
    w.Text1[5]->setText("08OMS1234K1Z2");
    // A group picked from the list keeps the GST number already typed.
    Answer_Lookup("SD", "9", "Sundry Debtors");
    w.Show_Group_Help();
    EXPECT_EQ(w.Text1[5]->text(), "08OMS1234K1Z2");
    ASSERT_TRUE(w.Cmd_OK_Click());
    const db::Recordset rs = Year_Conn.execute("SELECT Autotrno, AC_NAME, FLGTYPE, Firm_Status, GSTNo, VAT_NO FROM Master WHERE AC_CODE='O''K'");
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.text("AC_NAME"), "Om's Traders");
    EXPECT_EQ(rs.text("FLGTYPE"), "R");
    EXPECT_EQ(rs.text("Firm_Status"), "Company");
    EXPECT_EQ(rs.text("GSTNo"), "08OMS1234K1Z2");
    EXPECT_EQ(w.lblPartyAuto->text(), rs.text("Autotrno"));
    EXPECT_EQ(w.lblPartyName->text(), "Om's Traders");
    EXPECT_TRUE(w.Frame4->isEnabled());
}

// ---- what every invoice window keeps sound, shown on these two -------------

TEST_F(Gst_Goods, AFailedSaveWritesNothingAndATaxChangedOnScreenIsStoredAsShown)
{
    frmInvoiceGST11 w;
    w.Form_Load();
    Key_Worked_Invoice(w);
    // A bill-wise row the posting cannot read fails the save after the
    // header, the lines and the balances were written.
    Year_Conn.exec("INSERT INTO a_mast (Autotrno, REC_AMT) VALUES ('18S0000125', NULL)");
    EXPECT_FALSE(w.CmdSave_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Cannot Save Record !!! \r\n Some serious Error occured !!! ");
    EXPECT_EQ(Count("Inv_Mast") + Count("Inv_Sub"), 0);
    Expect_Balances({{Party, 0}, {Sales, 0}, {Freight, 0}}, "after the failed save");
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='A'"), 12);
    EXPECT_TRUE(w.Is_Adding);
    Year_Conn.exec("DELETE FROM a_mast");

    // The bill type changed after the GST was worked out: what is stored
    // follows the bill type, not the stale split.
    w.cbobilltype->setCurrentText("IGST");
    ASSERT_TRUE(w.CmdSave_Click());
    const db::Recordset h = Year_Conn.execute("SELECT TAXAMT1, TAXAMT3, TaxAmt, NetAmount FROM Inv_Mast WHERE Autotrno="
                                              + QString::number(w.Record_Id));
    ASSERT_EQ(h.recordCount(), 1);
    EXPECT_DOUBLE_EQ(h.value("TAXAMT1").toDouble(), 0);
    EXPECT_DOUBLE_EQ(h.value("TAXAMT3").toDouble(), 184.33); // 18 % of 1024.08 in one piece
    EXPECT_DOUBLE_EQ(h.value("NetAmount").toDouble(), 1218.41);
    Expect_Balances({{Party, 1218.41}, {Igst, -184.33}, {Cgst, 0}}, "after the save");
}

TEST_F(Gst_Goods, OnlyOneWorkstationEditsAnInvoiceAndNoneDeletesItMeanwhile)
{
    frmInvoiceGST11 w;
    Saved_Worked_Invoice(w);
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
    Expect_Worked_Balances("taken back by nobody");

    boxes.queue(vbYes);
    w.CmdDelete_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Another User Exists In Same Record... \r        Please Try After Some Time...");
    EXPECT_EQ(Count("Inv_Mast"), 1);
    EXPECT_EQ(Count("a_mast"), 1);
}

TEST_F(Gst_Goods, ClosingTheWindowCancelsAnAddOrAnEdit)
{
    frmInvoiceGST12 w;
    w.Form_Load();
    w.CmdAdd_Click();
    Key_Cmt(w, Item_B, "2", "1", "1000");
    Choose_Tax(w, Gst5, "GST");
    ASSERT_TRUE(w.CmdSave_Click());
    w.CmdEdit_Click();
    ASSERT_EQ(Number("SELECT InEdit FROM Inv_Mast WHERE Autotrno=125"), 1);
    Type(w, 0, 7, "5000");
    w.reject();
    EXPECT_EQ(Number("SELECT InEdit FROM Inv_Mast WHERE Autotrno=125"), 0);
    EXPECT_DOUBLE_EQ(Number("SELECT Rate FROM Inv_Sub WHERE MainAuto=125"), 1000);
    Expect_Balances({{Party, 1050}, {Sales, -1000}}, "posted again by the cancel");

    w.CmdAdd_Click();
    w.reject();
    EXPECT_FALSE(w.Is_Adding);
    EXPECT_EQ(Count("Inv_Mast"), 1);
}

TEST_F(Gst_Goods, RemovedLinesBeyondSixteenBitsGoOnlyWithTheSaveOfTheirOwnInvoice)
{
    Year_Conn.exec("ALTER TABLE Inv_Sub AUTO_INCREMENT = 70000");
    frmInvoiceGST11 w;
    Saved_Worked_Invoice(w);
    const qint64 first = Number("SELECT MIN(Autotrno) FROM Inv_Sub WHERE MainAuto=125");
    ASSERT_GE(first, 70000);

    // Removed, then the edit cancelled: a later save of another invoice leaves it.
    w.CmdEdit_Click();
    w.TDB1->setCurrentCell(0, 4);
    boxes.queue(vbYes);
    w.Lines->Key_Down(46);
    ASSERT_EQ(w.Lines->Removed_Ids, QVector<qint64>{first});
    ASSERT_TRUE(w.CmdCancel_Click());
    EXPECT_TRUE(w.Lines->Removed_Ids.isEmpty());
    Key_Worked_Invoice(w);
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Count("Inv_Sub", "Autotrno=" + QString::number(first)), 1);

    // Removed in an edit that is saved: that line goes, by its own id.
    w.Navigate(1);
    w.CmdEdit_Click();
    w.TDB1->setCurrentCell(0, 4);
    boxes.queue(vbYes);
    w.Lines->Key_Down(46);
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Count("Inv_Sub", "Autotrno=" + QString::number(first)), 0);
    EXPECT_EQ(Count("Inv_Sub", "MainAuto=125"), 1);
    EXPECT_DOUBLE_EQ(Number("SELECT AMOUNT FROM Inv_Mast WHERE Autotrno=125"), 4);
}

TEST_F(Gst_Goods, GridLinesOfGoodsFollowTheirItemsAndTheirKeys)
{
    Year_Conn.exec(QString("UPDATE ItemMaster SET SaleRate=275.5, OpRate=2 WHERE Autotrno=%1").arg(Item_B));
    frmInvoiceGST11 w;
    w.Form_Load();
    w.CmdAdd_Click();
    // An item picked in the code column brings its unit, rate basis and rate.
    w.TDB1->setCurrentCell(0, 2);
    Answer_Lookup(QString::number(Item_B), "B");
    w.Lines->Key_Down(121);
    No_Lookup_Answer();
    EXPECT_EQ(w.Lines_Array.value(0, 2).toInt(), Item_B);
    EXPECT_EQ(w.Lines_Array.value(0, 6).toInt(), Unit_Cft);
    EXPECT_EQ(w.TDB1->cellText(0, 6), "CFT");
    EXPECT_DOUBLE_EQ(Number_Of(w.Lines_Array.value(0, 7)), 275.5);
    EXPECT_DOUBLE_EQ(Number_Of(w.Lines_Array.value(0, 8)), 2);
    Type(w, 0, 5, "3");
    EXPECT_EQ(Cell(w.Lines_Array, 0, 9), "413"); // 3 x 275.5 / 2 = 413.25

    // Leaving an empty quantity is refused; the key filter keeps letters out of numbers.
    w.Lines_Array.setValue(0, 5, "");
    EXPECT_FALSE(w.Lines->Leave_Cell(0, 5));
    EXPECT_EQ(boxes.lastPrompt(), "Qty Cannot Be Empty...Please Enter");
    EXPECT_FALSE(w.Lines->Key_Allowed(5, 'x'));
    EXPECT_TRUE(w.Lines->Key_Allowed(5, '.'));
    EXPECT_FALSE(w.Lines->Key_Allowed(4, '\''));

    // Insert appends a line numbered to the invoice with a rate basis of 1;
    // a line never stored goes without leaving an id behind.
    w.Lines->Key_Down(45);
    ASSERT_EQ(w.Lines_Array.rowCount(), 2);
    EXPECT_EQ(Cell(w.Lines_Array, 1, 8), "1");
    EXPECT_EQ(w.TDB1->col(), 2);
    boxes.queue(vbYes);
    w.Lines->Key_Down(46);
    EXPECT_EQ(w.Lines_Array.rowCount(), 1);
    EXPECT_TRUE(w.Lines->Removed_Ids.isEmpty());
}

TEST_F(Gst_Goods, PrintingAfterTheInvoiceWasLeftForAnAddIsRefused)
{
    frmInvoiceGST11 w;
    Saved_Worked_Invoice(w);
    w.CmdPrint_Click();
    EXPECT_FALSE(w.MMain1->isHidden());
    EXPECT_FALSE(w.cmd402->isEnabled());
    w.CmdAdd_Click();
    w.Print_Click("withoutletter");
    EXPECT_EQ(boxes.lastPrompt(), "Save the invoice before printing it...");
    EXPECT_TRUE(w.Is_Adding) << "the window stays usable";
}

// The clerk RAMESH of another workstation, run as a process of its own by
// the test below: he keys the worked invoice on the year handed over and
// saves it, his machine standing still just before the save's commit
// leaves; woken, he says what he was told, and saves again.
class Stopped_Invoice_Clerk : public Gst_Goods {
protected:
    // The year is the test's, as it stands.
    void SetUp() override { Log_In(); }
};

TEST_F(Stopped_Invoice_Clerk, DISABLED_SavesTheWorkedInvoice)
{
    test::Server_Proxy network(test::Server_Params().port.toUShort());
    test::Open_Handed_Year(network);
    User_Id = 8;
    User_Name = QStringLiteral("RAMESH");
    frmInvoiceGST11 w;
    w.Form_Load();
    Key_Worked_Invoice(w);
    test::Say(QStringLiteral("KEYED ") + w.txt[0]->text());
    test::Stop_Before(network, "COMMIT");
    test::Say(QStringLiteral("SAVE %1").arg(w.CmdSave_Click() ? "saved" : "not saved"));
    test::Say_Boxes(boxes.calls());
    boxes.clear();
    test::Say(QStringLiteral("SAVE AGAIN %1").arg(w.CmdSave_Click() ? "saved" : "not saved"));
    test::Say_Boxes(boxes.calls());
    test::Say(QStringLiteral("SHOWN ") + w.txt[0]->text());
}

// A clerk's workstation stopped 40 s inside the save of the worked invoice,
// while another workstation opens an invoice window (which first puts back
// what stopped workstations left open): the server ends the stopped session
// after 20 s. Woken, the clerk is told truly that the invoice was not saved,
// and Save again stores what he keyed, once, under the number it showed.
TEST_F(Gst_Goods, AnInvoiceWhoseWorkstationStoodStillInItsSaveIsStoredOnceBySaveAgain)
{
    ASSERT_GT(Year_Conn.scalar("SELECT @@GLOBAL.idle_transaction_timeout").toInt(), 0)
        << "the tests' server runs without the settings scripts/db --test writes: stop and start it again";
    test::Stopped_Workstation clerk(QStringLiteral("Stopped_Invoice_Clerk.DISABLED_SavesTheWorkedInvoice"), Year_Conn);
    ASSERT_TRUE(clerk.stopped_and_ended(Year_Conn, 60000)) << clerk.said().toStdString();
    Put_Back_Dead_Edits(Year_Conn);
    frmInvoiceGST11 other;
    other.Form_Load();
    ASSERT_TRUE(clerk.wake_and_finish(40, 60000)) << clerk.said().toStdString();
    const QString said = clerk.said();
    EXPECT_TRUE(said.contains("KEYED A013")) << said.toStdString();
    EXPECT_TRUE(said.contains("SAVE not saved")) << said.toStdString();
    EXPECT_TRUE(said.contains("BOX Invoice A013 was not saved: save it again. What was keyed is still on the screen."))
        << said.toStdString();
    EXPECT_TRUE(said.contains("SAVE AGAIN saved")) << said.toStdString();
    EXPECT_TRUE(said.contains("SHOWN A013")) << said.toStdString();
    EXPECT_EQ(Count("Inv_Mast", "BillNo = 'A013'"), 1);
    EXPECT_EQ(Count("Inv_Sub s JOIN Inv_Mast m ON m.Autotrno = s.MainAuto", "m.BillNo = 'A013'"), 2) << "every keyed line";
    Expect_Worked_Balances("stored once, by Save again");
    test::Expect_Sound_Books(Year_Conn, boxes.calls());
}

} // namespace

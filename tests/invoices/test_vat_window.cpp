// The VAT-era one-grid invoice windows from opening to deleting: each sees
// only its own kind of invoice; Add proposes the series number, dates,
// delivery number and ledgers; Save stores the worked invoice, posts it to
// the balances, the bill-wise file and the series; Edit takes the postings
// back until Save or Cancel; Delete undoes what Save did.

#include "vat_fixture.h"

#include "platform/maskdate.h"

#include <QKeyEvent>

#include <QDate>
#include <QDir>
#include <QImage>

namespace {

// Drives the goods and CMT invoice windows through their own button handlers against a year
// database, then compares the controls on screen with the rows left in Inv_Mast, Inv_Sub, a_mast
// and billsrno. Tests either insert bare headers by SQL, for browsing and proposals, or key a
// whole invoice with the fixture's helpers, for saving and posting. Form_Load comes before
// browsing, and CmdAdd_Click or CmdEdit_Click opens an invoice that CmdSave_Click or
// CmdCancel_Click must close. The database connection, the open year's dates, the lookup values
// and the recorded message boxes are shared state outside the window, so their setup has to
// precede the click that uses them.
class Vat_Window : public Vat_Fixture {
protected:
    // Returns the query text, not the flag itself; callers pass it to Number(). The tests expect 1
    // while an invoice is open for editing and 0 once it is saved or cancelled.
    static QString Flag(qint32 id) { return "SELECT InEdit FROM Inv_Mast WHERE Autotrno=" + QString::number(id); }
    // Writes a header only: no lines, no a_mast row, no postings and no change to the series. Such
    // rows suit browsing and proposals, but not checks of balances. The fixed BillType 2 and
    // TranType 0 show as Taxable and Credit, and the fixed date of 5 June 2018 comes back as the
    // date Add proposes.
    static void Insert_Invoice(int id, int entryMode, int billMode, const QString &billNo, const QString &deliveryNo = "1")
    {
        // Each arg fills the lowest placeholder still open, so the calls must stay in the order of
        // the numbers: Party is %5 and the delivery number %6.
        Year_Conn.exec(QString("INSERT INTO Inv_Mast (Autotrno, EntryMode, BillMode, BillNo, BillDate, PartyAuto, DeliveryNo, BillType,"
                               " TranType, NetAmount) VALUES (%1, %2, %3, '%4', '2018-06-05', %5, '%6', 2, 0, 100)")
                           .arg(id).arg(entryMode).arg(billMode).arg(billNo).arg(Party).arg(deliveryNo));
    }
};

TEST_F(Vat_Window, AYearWithoutInvoicesOfTheKindOpensEmptyWithOnlyAddAndExit)
{
    Insert_Invoice(11, 0, 3, "C001"); // a CMT invoice is not the goods window's kind
    frmInvoice w;
    w.Form_Load();
    // A Record_Id of 0 stands for no stored invoice on screen, here and again while one is being
    // added.
    EXPECT_EQ(w.Record_Id, 0);
    EXPECT_EQ(w.LblREcNo->text(), "Total Records: 0");
    EXPECT_TRUE(w.CmdAdd->isEnabled());
    EXPECT_TRUE(w.CmdExit->isEnabled());
    for (QPushButton *b : {w.CmdEdit, w.CmdDelete, w.CmdView, w.CmdPrint, w.CmdSave, w.CmdCancel, w.CmdFirst, w.CmdNext})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // Even with nothing to show, the grid keeps one blank line.
    EXPECT_EQ(w.Lines_Array.rowCount(), 1);
    EXPECT_EQ(w.LblTitle->text(), "INVOICE ENTRY");
    EXPECT_EQ(w.cbobilltype->count(), 2);
    EXPECT_EQ(w.Combo1, nullptr) << "no business mode in the VAT era";
}

TEST_F(Vat_Window, EachWindowMovesOverItsOwnKindOnly)
{
    Insert_Invoice(10, 0, 1, "A001");
    Insert_Invoice(11, 0, 3, "C001");
    Insert_Invoice(12, 0, 1, "A002");
    Insert_Invoice(13, 2, 1, "G001"); // a GST invoice of general goods
    frmInvoice goods;
    goods.Form_Load();
    // Row 13 has the highest number and the same BillMode 1, but EntryMode 2. Landing on 12
    // therefore needs both columns in the filter; BillMode alone would show 13.
    EXPECT_EQ(goods.Record_Id, 12) << "the newest of the kind";
    EXPECT_EQ(goods.LblREcNo->text(), "Total Records: 2");
    EXPECT_EQ(goods.cbobilltype->currentText(), "Taxable");
    EXPECT_EQ(goods.cboTranType->currentText(), "Credit") << "TranType 0 is credit";
    EXPECT_TRUE(goods.CmdNext->isEnabled());
    // Opening on the newest invoice leaves Next enabled. The end is found only by the click, which
    // stays on 12 and then disables Next and Last.
    goods.CmdNext->click();
    EXPECT_EQ(goods.Record_Id, 12) << "nothing after the newest: the same invoice again";
    EXPECT_FALSE(goods.CmdNext->isEnabled());
    EXPECT_FALSE(goods.CmdLast->isEnabled());
    goods.CmdPrev->click();
    EXPECT_EQ(goods.Record_Id, 10);
    EXPECT_FALSE(goods.CmdFirst->isEnabled()) << "the lowest of the kind, though other kinds lie lower";
    // From 10 the step passes over 11, which belongs to the CMT window, and stops at 12.
    goods.CmdNext->click();
    EXPECT_EQ(goods.Record_Id, 12);
    EXPECT_EQ(goods.txt[0]->text(), "A002");

    frmInvoiceCMT cmt;
    cmt.Form_Load();
    EXPECT_EQ(cmt.Record_Id, 11);
    EXPECT_EQ(cmt.LblREcNo->text(), "Total Records: 1");
    EXPECT_EQ(cmt.LblTitle->text(), "Invoice Entry (Direct CMT)");
    EXPECT_FALSE(cmt.txt.contains(8)) << "no sales-order link";
    // With a single invoice of the kind, First and Last both have to stay on it.
    cmt.CmdFirst->click();
    cmt.CmdLast->click();
    EXPECT_EQ(cmt.Record_Id, 11);

    // The locate list offers the kind and shows the pick; a cancel changes nothing.
    Set_Lookup_Window_Opener([] { Help_Value1 = QStringLiteral("10"); });
    goods.CmdView_Click();
    EXPECT_TRUE(Help_Sql.contains(" Where EntryMode=0 And BillMode = 1 order by Billdate")) << Help_Sql.toStdString();
    EXPECT_EQ(goods.Record_Id, 10);
    // Empty help values are how a cancelled lookup looks to the window. Had the 10 of the first
    // pick been left in place, this check could not tell a cancel from a second pick.
    Set_Lookup_Window_Opener([] { Clear_Help_Values(); });
    goods.CmdView_Click();
    EXPECT_EQ(goods.Record_Id, 10);
    EXPECT_FALSE(goods.cmd402->isEnabled());
}

// The bill and DC dates proposed lie in the open year: today in the current
// year; in a year gone by its last day when no invoice is on screen, and
// then the date last keyed, so a clerk entering that year's bills keeps his
// day from bill to bill.
TEST_F(Vat_Window, AddProposesBillAndDcDatesInsideTheOpenYear)
{
    frmInvoice w;
    w.Form_Load();
    w.CmdAdd_Click();
    // There is no invoice to take a date from, so both dates fall back to the end of the year
    // 2018-19.
    EXPECT_EQ(w.MSK[0]->maskText(), "31/03/2019");
    EXPECT_EQ(w.MSK[1]->maskText(), "31/03/2019");
    Key_Worked_Lines(w);
    w.MSK[0]->setMaskText("14/02/2019");
    ASSERT_TRUE(w.CmdSave_Click());
    w.CmdAdd_Click();
    EXPECT_EQ(w.MSK[0]->maskText(), "14/02/2019");
    // Only the bill date was keyed above, yet both dates are proposed as 14 February: the DC date
    // follows the bill date.
    EXPECT_EQ(w.MSK[1]->maskText(), "14/02/2019");
    ASSERT_TRUE(w.CmdCancel_Click());

    const QDate today = QDate::currentDate();
    // The year starts on 1 April, so January to March belong to the year begun the calendar year
    // before. On 10 February 2019 this gives 1 April 2018, and the end worked out below is 31
    // March 2019.
    const QDate yearStart(today.month() >= 4 ? today.year() : today.year() - 1, 4, 1);
    // The window is already loaded when the open year changes, so the check holds only if Add
    // reads these dates at each click and not once in Form_Load.
    Year_Start_Date = yearStart.toString("dd/MM/yyyy");
    Year_End_Date = yearStart.addYears(1).addDays(-1).toString("dd/MM/yyyy");
    // The invoice of 14 February is on screen again after the cancel, but in the current year
    // today goes before the date on screen.
    w.CmdAdd_Click();
    EXPECT_EQ(w.MSK[0]->maskText(), today.toString("dd/MM/yyyy"));
    EXPECT_EQ(w.MSK[1]->maskText(), today.toString("dd/MM/yyyy"));
    ASSERT_TRUE(w.CmdCancel_Click());
}

TEST_F(Vat_Window, AddProposesTheSeriesNumberADayOfTheYearTheNextDeliveryNumberAndTheSeriesLedgers)
{
    // The delivery number is 15 here and 9 on the goods invoice, so the expected proposal of 16
    // also proves a comparison by number. Compared as text, 9 would be the highest and 10 the
    // proposal.
    Insert_Invoice(10, 2, 4, "R001", "15"); // delivery numbers of every kind count
    Insert_Invoice(12, 0, 1, "A002", "9");
    // The inserted row names no wood at all; this makes the name an empty string, which must lead
    // to the default wood name.
    Year_Conn.exec("UPDATE Inv_Mast SET ItemName='' WHERE Autotrno=12");
    frmInvoice w;
    w.Form_Load();
    w.CmdAdd_Click();
    EXPECT_TRUE(w.Is_Adding);
    EXPECT_EQ(w.Record_Id, 0);
    // While adding, Record_Id is 0 and Kept_Id remembers the invoice that was on screen, which is
    // the one shown again after a cancel.
    EXPECT_EQ(w.Kept_Id, 12);
    // The number comes from the series and not from the invoices: LastNo is 12, so 13 is proposed,
    // padded to three digits, although the newest goods invoice is A002.
    EXPECT_EQ(w.txt[0]->text(), "A013");
    EXPECT_TRUE(w.txt[0]->isReadOnly());
    // The year is gone by: the date of the invoice on screen, not today.
    EXPECT_EQ(w.MSK[0]->maskText(), "05/06/2018");
    EXPECT_EQ(w.MSK[1]->maskText(), "05/06/2018");
    EXPECT_EQ(w.txt[3]->text(), "16");
    EXPECT_EQ(w.lblAcAuto->text(), QString::number(Sales));
    EXPECT_EQ(w.txt[1]->text(), "S1");
    EXPECT_EQ(w.lblPartyName->text(), "Ganesh Saw Mill");
    EXPECT_EQ(w.cbobilltype->currentText(), "Taxable");
    // The invoice on screen is a credit one, so the transaction type is set afresh and not carried
    // over as the date is.
    EXPECT_EQ(w.cboTranType->currentText(), "Debit");
    EXPECT_EQ(w.txt[33]->text(), "NEEM WOOD") << "the invoice shown had no wood name";
    EXPECT_EQ(w.EntryMode->text(), "0");
    EXPECT_EQ(w.BillMode->text(), "1");
    EXPECT_TRUE(w.cmd402->isEnabled());
    EXPECT_TRUE(w.CmdSave->isEnabled());
    EXPECT_FALSE(w.CmdExit->isEnabled());
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='A'"), 12) << "a proposal reserves nothing";

    // The wood name of the invoice on screen goes on to the next.
    ASSERT_TRUE(w.CmdCancel_Click());
    // The name is set on the window only and never saved, so Add must take it from the text box
    // and not from the stored row.
    w.txt[33]->setText("SHEESHAM");
    w.CmdAdd_Click();
    EXPECT_EQ(w.txt[33]->text(), "SHEESHAM");
}

TEST_F(Vat_Window, SaveStoresTheWorkedInvoiceAndPostsItToBalancesBillWiseFileAndSeries)
{
    frmInvoice w;
    w.Form_Load();
    Add_Worked_Invoice(w);
    // Goods are 10 at 250 plus a line of 100, making 2,600. Freight of 65 gives 2,665 taxable; 5 %
    // of that is 133.25, rounded to 133, and 10 % of 133 is 13.30. With the tax of 146.30 the
    // gross is 2,811.30, and the charge of 10 after tax makes the net 2,821.30.
    EXPECT_EQ(w.lblAmount->text(), "2600.00");
    EXPECT_EQ(w.lblNetAmount->text(), "2821.30");
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(w.Record_Id, 125);

    const db::Recordset h = Year_Conn.execute(
        "SELECT ACAutotrno, EntryMode, BillMode, BillNo, BillType, TranType, AcAuto, PartyAuto, TAXAuto, TaxPer, AMOUNT, BeforeTaxAmt,"
        " TaxableAmt, TaxPer1, TAXAMT1, TaxPer2, TAXAMT2, TAXAMT3, TaxAmt, GrossAmt, AfterTaxAmt, NetAmount, T1AMT, T4AMT, TotQty, InEdit,"
        " ItemName, AddUser FROM Inv_Mast WHERE Autotrno=125");
    ASSERT_EQ(h.recordCount(), 1);
    // The text key ends in the invoice number padded to seven digits. The bill-wise row in a_mast
    // is found by this key and not by the plain number.
    EXPECT_EQ(h.text("ACAutotrno"), "18S0000125");
    // The comparison allows only the tiny error of floating point, so amounts must be stored as
    // rounded: a TAXAMT1 of 133.25 would fail. The column name is printed to tell which pair of
    // the loop failed.
    for (auto [column, expected] : std::initializer_list<std::pair<const char *, double>>{
             {"EntryMode", 0}, {"BillMode", 1}, {"BillType", 2}, {"TranType", 2}, {"AcAuto", Sales}, {"PartyAuto", Party},
             {"TAXAuto", Vat5}, {"TaxPer", 5.5}, {"AMOUNT", 2600}, {"BeforeTaxAmt", 65}, {"TaxableAmt", 2665}, {"TaxPer1", 5},
             {"TAXAMT1", 133}, {"TaxPer2", 10}, {"TAXAMT2", 13.3}, {"TAXAMT3", 0}, {"TaxAmt", 146.3}, {"GrossAmt", 2811.3},
             {"AfterTaxAmt", 10}, {"NetAmount", 2821.3}, {"T1AMT", 65}, {"T4AMT", 10}, {"TotQty", 12.5}, {"InEdit", 0}, {"AddUser", 7}})
        EXPECT_DOUBLE_EQ(h.value(column).toDouble(), expected) << column;
    EXPECT_EQ(h.text("BillNo"), "A013");
    EXPECT_EQ(h.text("ItemName"), "NEEM WOOD");

    // Ordering by Autotrno fixes which line is row 0. The second index of valueAt counts the
    // selected columns from 0, so changing the SELECT list shifts the checks below.
    const db::Recordset lines = Year_Conn.execute("SELECT ItemAuto, Qty, UnitAuto, Rate, RatePer, Amount FROM Inv_Sub WHERE MainAuto=125"
                                                  " ORDER BY Autotrno");
    ASSERT_EQ(lines.recordCount(), 2);
    EXPECT_EQ(lines.valueAt(0, 0).toInt(), Item_B);
    EXPECT_DOUBLE_EQ(lines.valueAt(0, 1).toDouble(), 10);
    EXPECT_EQ(lines.valueAt(0, 2).toInt(), Unit_Cft) << "the item's unit";
    EXPECT_DOUBLE_EQ(lines.valueAt(0, 3).toDouble(), 250) << "the item's sale rate";
    EXPECT_DOUBLE_EQ(lines.valueAt(0, 5).toDouble(), 2500);
    EXPECT_DOUBLE_EQ(lines.valueAt(1, 1).toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(lines.valueAt(1, 5).toDouble(), 100);

    Expect_Worked_Postings("after the save");
    const db::Recordset bill = Year_Conn.execute("SELECT BILL_NO, party, BILL_Amt, REC_AMT, PURCFLAG, BILL_date FROM a_mast"
                                                 " WHERE Autotrno='18S0000125'");
    ASSERT_EQ(bill.recordCount(), 1);
    EXPECT_EQ(bill.text("BILL_NO"), "A013");
    EXPECT_EQ(bill.value("party").toInt(), Party);
    EXPECT_DOUBLE_EQ(bill.value("BILL_Amt").toDouble(), 2821.3);
    EXPECT_DOUBLE_EQ(bill.value("REC_AMT").toDouble(), 0);
    EXPECT_EQ(bill.value("PURCFLAG").toInt(), 0);
    EXPECT_EQ(bill.value("BILL_date").toDate(), QDate(2019, 3, 31)) << "the last day of the year gone by, as proposed";
    // The series moves from 12 to 13 at the save, not when Add proposes the number.
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='A'"), 13);

    // Back to browsing the saved invoice.
    EXPECT_FALSE(w.Is_Adding);
    EXPECT_FALSE(w.CmdSave->isEnabled());
    EXPECT_TRUE(w.CmdEdit->isEnabled());
    EXPECT_EQ(w.LblREcNo->text(), "Total Records: 1");
    EXPECT_EQ(w.TotQty->text(), "12.5");
    EXPECT_EQ(w.lblTaxAmt->text(), "146.30");
    // Column 6 shows the unit in the goods window, while in the CMT window the same column takes
    // the CMT.
    EXPECT_EQ(w.TDB1->cellText(0, 6), "CFT");
    EXPECT_FALSE(w.cmd402->isEnabled());
}

TEST_F(Vat_Window, TheCmtWindowSavesItsOwnKindPricedByTheCmt)
{
    frmInvoiceCMT w;
    w.Form_Load();
    w.CmdAdd_Click();
    EXPECT_EQ(w.BillMode->text(), "3");
    const int row = Key_Line(w, Item_A, "2.5", "400"); // 2.5 CMT at 400
    // Column 5 holds the pieces and column 6 the CMT. Priced by the CMT, the line is 2.5 x 400 =
    // 1,000; priced by the pieces it would be 2,800.
    Type_Cell(w, row, 5, "7");                           // seven pieces: priced by nothing
    Choose_Vat(w);
    Leave_Lines(w);
    EXPECT_EQ(Cell(w.Lines_Array, row, 9), "1000");
    ASSERT_TRUE(w.CmdSave_Click());
    const db::Recordset h = Year_Conn.execute("SELECT EntryMode, BillMode, AMOUNT, TAXAMT1, TAXAMT2, NetAmount, TotQty FROM Inv_Mast");
    ASSERT_EQ(h.recordCount(), 1);
    EXPECT_EQ(h.value("EntryMode").toInt(), 0);
    EXPECT_EQ(h.value("BillMode").toInt(), 3);
    EXPECT_DOUBLE_EQ(h.value("AMOUNT").toDouble(), 1000);
    EXPECT_DOUBLE_EQ(h.value("TAXAMT1").toDouble(), 50);
    EXPECT_DOUBLE_EQ(h.value("TAXAMT2").toDouble(), 5);
    EXPECT_DOUBLE_EQ(h.value("NetAmount").toDouble(), 1055);
    EXPECT_DOUBLE_EQ(h.value("TotQty").toDouble(), 7) << "the pieces, not the CMT";
    // The CMT figure is stored in the CFT column, while the pieces make up TotQty.
    EXPECT_DOUBLE_EQ(Number("SELECT CFT FROM Inv_Sub"), 2.5);
    EXPECT_TRUE(Year_Conn.scalar("SELECT UnitAuto FROM Inv_Sub").isNull()) << "CMT lines carry no unit";
    // What the party owes is positive and what the other ledgers are credited is negative, so a
    // complete posting sums to zero: 1,055 - 50 - 5 - 1,000.
    Expect_Balances({{Party, 1055}, {Vat_Payable, -50}, {Surcharge_Payable, -5}, {Sales, -1000}}, "after the CMT save");
}

TEST_F(Vat_Window, SaveWantsABillTypeARateClassAndEveryLinesQuantityAndRate)
{
    frmInvoice goods;
    goods.Form_Load();
    goods.CmdAdd_Click();
    // The new invoice lacks a rate class and a quantity, yet only the rate class is reported. The
    // checks run in a fixed order, bill type, then rate class, then lines, and stop at the first
    // failure; the later steps rely on that order.
    EXPECT_FALSE(goods.CmdSave_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Please Select Vat Code...");
    EXPECT_EQ(boxes.calls().last().style, vbInformation);
    EXPECT_EQ(boxes.calls().last().title, Application_Title) << "no title of its own";
    Choose_Vat(goods);
    EXPECT_FALSE(goods.CmdSave_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Please Insert Qty. . .") << "the one empty line";
    EXPECT_EQ(boxes.calls().last().title, "Velmora");
    // The cursor waits in the empty quantity: it is typed before the item.
    Type_Cell(goods, 0, 5, "4");
    Pick_Item(goods, 0, Item_B);
    // Only a blank quantity is refused. The next save gets past this line and complains about the
    // rate of the line after it.
    Type_Cell(goods, 0, 5, "0"); // a quantity of 0 is a quantity to the save
    Key_Line(goods, Item_A, "3");
    // Empties the rate in the array behind the grid, since picking the item had already filled it
    // in.
    goods.Lines_Array.setValue(1, 7, QVariant());
    EXPECT_FALSE(goods.CmdSave_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Please Insert Rate. . .");
    // A refused save leaves the cursor in the cell that needs filling: row 1, column 7 is the rate
    // just emptied.
    EXPECT_EQ(goods.TDB1->row(), 1);
    EXPECT_EQ(goods.TDB1->col(), 7);
    goods.cbobilltype->setCurrentIndex(-1);
    EXPECT_FALSE(goods.CmdSave_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Please Select Bill Type");
    EXPECT_EQ(boxes.calls().last().style, vbOKOnly) << "a plain box in the goods window";
    EXPECT_EQ(Count("Inv_Mast"), 0);

    frmInvoiceCMT cmt;
    cmt.Form_Load();
    cmt.CmdAdd_Click();
    cmt.cbobilltype->setCurrentIndex(-1);
    EXPECT_FALSE(cmt.CmdSave_Click());
    EXPECT_EQ(boxes.calls().last().style, vbInformation) << "with the information icon in the CMT window";
    cmt.cbobilltype->setCurrentIndex(1);
    Choose_Vat(cmt);
    Pick_Item(cmt, 0, Item_A);
    Type_Cell(cmt, 0, 5, "4");
    // Pieces and rate are keyed but column 6 is left alone, so the missing CMT is the one thing
    // left to report.
    Type_Cell(cmt, 0, 7, "100");
    EXPECT_FALSE(cmt.CmdSave_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Please Insert CMT. . .");
    EXPECT_EQ(cmt.TDB1->col(), 6);
    EXPECT_EQ(Count("Inv_Mast"), 0);
}

TEST_F(Vat_Window, EditPostsOnlyTheChangeAndKeepsWhatWasReceivedAgainstTheBill)
{
    frmInvoice w;
    const qint32 id = Saved_Worked_Invoice(w);
    // Stands for money received after the save. The edit has to change the bill amount in the same
    // a_mast row and leave this figure as it is.
    Year_Conn.exec("UPDATE a_mast SET REC_AMT = 400");
    w.CmdEdit_Click();
    ASSERT_TRUE(w.Is_Editing);
    EXPECT_EQ(Number(Flag(id)), 1);
    // Edit takes the whole posting back at once, so the ledgers stand as if the invoice did not
    // exist until Save or Cancel posts it again.
    Expect_Balances({{Party, 0}, {Vat_Payable, 0}, {Surcharge_Payable, 0}, {Freight, 0}, {Sales, 0}}, "while edited");
    EXPECT_TRUE(w.txt[0]->isReadOnly());
    EXPECT_FALSE(w.CmdExit->isEnabled());

    // Two more of B: 3,100 of goods, freight 77.50, VAT 5 % of 3,177.50 = 159 (158.875), surcharge 15.90.
    Type_Cell(w, 0, 5, "12");
    w.Txt_Validate(13);
    Leave_Lines(w);
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Number(Flag(id)), 0);
    EXPECT_EQ(Count("Inv_Sub", "MainAuto=125"), 2) << "the lines were updated, not added";
    // The party's 3,362.40 is 3,177.50 + 159 + 15.90 + the charge of 10 after tax. Sales takes
    // that 10 along with the goods, hence 3,110, and the five balances again sum to zero.
    Expect_Balances({{Party, 3362.40}, {Vat_Payable, -159}, {Surcharge_Payable, -15.90}, {Freight, -77.50}, {Sales, -3110}},
                    "after the edit's save");
    EXPECT_DOUBLE_EQ(Number("SELECT BILL_Amt FROM a_mast"), 3362.40);
    EXPECT_DOUBLE_EQ(Number("SELECT REC_AMT FROM a_mast"), 400);
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='A'"), 13) << "an edit moves no series";
    EXPECT_EQ(Count("a_mast"), 1);
}

TEST_F(Vat_Window, CancelAfterEditPostsTheStoredInvoiceAgainAndReleasesIt)
{
    frmInvoice w;
    const qint32 id = Saved_Worked_Invoice(w);
    w.CmdEdit_Click();
    // The new quantity lives in the grid only. Cancel must read the stored lines again, not post
    // what is on screen.
    Type_Cell(w, 0, 5, "40");
    w.Lines->Key_Down(45);
    Leave_Lines(w);
    // Edit has already taken the postings back, so leaving without posting the stored invoice
    // again would keep its amounts out of the ledgers.
    ASSERT_TRUE(w.CmdCancel_Click());
    Expect_Worked_Postings("after the cancel");
    EXPECT_EQ(Number(Flag(id)), 0);
    EXPECT_FALSE(w.Is_Editing);
    EXPECT_EQ(w.Record_Id, id);
    EXPECT_EQ(w.Lines_Array.rowCount(), 2) << "the stored lines, as stored";
    EXPECT_EQ(Cell(w.Lines_Array, 0, 5), "10");
    EXPECT_EQ(w.lblNetAmount->text(), "2821.30");
    EXPECT_DOUBLE_EQ(Number("SELECT Qty FROM Inv_Sub ORDER BY Autotrno LIMIT 1"), 10) << "nothing of the edit was stored";
    EXPECT_FALSE(w.CmdSave->isEnabled());
}

TEST_F(Vat_Window, CancelAfterAddShowsTheInvoiceBeforeOrTheEmptyWindow)
{
    frmInvoice w;
    w.Form_Load();
    w.CmdAdd_Click();
    Key_Line(w, Item_B, "3");
    ASSERT_TRUE(w.CmdCancel_Click());
    EXPECT_EQ(w.Record_Id, 0);
    EXPECT_FALSE(w.Is_Adding);
    EXPECT_TRUE(w.CmdAdd->isEnabled());
    EXPECT_FALSE(w.CmdEdit->isEnabled()) << "no invoice of the kind to show";
    EXPECT_EQ(Count("Inv_Mast") + Count("Inv_Sub"), 0);

    const qint32 id = Saved_Worked_Invoice(w);
    w.CmdAdd_Click();
    ASSERT_TRUE(w.CmdCancel_Click());
    EXPECT_EQ(w.Record_Id, id);
    // The add cancelled at the start used up no number, so the first saved invoice still gets
    // A013.
    EXPECT_EQ(w.txt[0]->text(), "A013");
    EXPECT_EQ(Count("Inv_Mast"), 1);
    Expect_Worked_Postings("a cancelled add touches no saved invoice");
}

TEST_F(Vat_Window, DeleteTakesBackThePostingsTheBillWiseRowAndTheSeriesLastNumber)
{
    frmInvoice w;
    Saved_Worked_Invoice(w);                          // A013
    Add_Worked_Invoice(w);                            // A014
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='A'"), 14);
    // Both bills now have money received against them, and the deletes below must go through all
    // the same.
    Year_Conn.exec("UPDATE a_mast SET REC_AMT = 400");

    // No deletes nothing and shows the newest invoice.
    w.Navigate(1);
    // The answer has to be queued before the click, because the question is asked and answered
    // inside CmdDelete_Click.
    boxes.queue(vbNo);
    w.CmdDelete_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Are You sure to Delete this Record.. ? ");
    EXPECT_EQ(Count("Inv_Mast"), 2);
    EXPECT_EQ(w.txt[0]->text(), "A014");

    // An older bill leaves a gap the series does not give out again.
    w.Navigate(1);
    boxes.queue(vbYes);
    w.CmdDelete_Click();
    EXPECT_EQ(boxes.lastPrompt(), " Record Deleted ");
    // A013 is not the last number given out, so LastNo stays at 14. Stepping back here would
    // propose A014 again while that bill still exists.
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='A'"), 14);
    // Both invoices had the same amounts, so with one gone the balances must equal those of a
    // single worked invoice.
    Expect_Worked_Postings("one of two invoices deleted");
    EXPECT_EQ(Count("a_mast"), 1);
    EXPECT_EQ(Count("Inv_Sub"), 2);
    EXPECT_EQ(w.txt[0]->text(), "A014");

    // The series' last bill steps the series back; the window is left empty.
    boxes.queue(vbYes);
    w.CmdDelete_Click();
    // The series steps back by one, from 14 to 13, and not to the last bill still stored, for A013
    // is gone too.
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='A'"), 13);
    Expect_Balances({{Party, 0}, {Vat_Payable, 0}, {Sales, 0}}, "both deleted");
    EXPECT_EQ(Count("Inv_Mast") + Count("Inv_Sub") + Count("a_mast"), 0);
    EXPECT_EQ(w.Record_Id, 0);
    EXPECT_FALSE(w.CmdEdit->isEnabled());
    EXPECT_TRUE(w.CmdAdd->isEnabled());
}

TEST_F(Vat_Window, CreditLimitIsWarnedOnlyWhenTheBalanceGoesAboveIt)
{
    struct Case {
        double limit;
        bool warned;
    };
    // A limit of 0 means no limit. The invoice brings the party from 0 to exactly 2,821.30, so the
    // other two cases lie on the boundary and 0.01 under it: reaching the limit is allowed,
    // passing it is warned.
    for (const Case c : {Case{0, false}, Case{2821.30, false}, Case{2821.29, true}}) {
        SCOPED_TRACE(c.limit);
        // The cases share one database, so each must start without invoices and with zero
        // balances. Otherwise the second would end at 5,642.60 and be warned wrongly.
        Year_Conn.exec("DELETE FROM Inv_Mast");
        Year_Conn.exec("DELETE FROM Inv_Sub");
        Year_Conn.exec("DELETE FROM a_mast");
        // A double passed to arg is written with six significant digits. That is just enough for
        // 2821.29; a larger limit with paise, such as 12821.29, would reach the table as 12821.3.
        Year_Conn.exec(QString("UPDATE Master SET CL_BAL=0, CreditLimit=%1").arg(c.limit));
        boxes.clear();
        frmInvoice w;
        Saved_Worked_Invoice(w);
        bool warned = false;
        // Looks through all recorded boxes, since the warning need not be the last one shown.
        for (const Msg_Box_Call &call : boxes.calls())
            warned = warned || call.prompt == "Credit Limit is over....";
        EXPECT_EQ(warned, c.warned);
        EXPECT_EQ(Count("Inv_Mast"), 1) << "a warning, not a refusal";
    }
}

TEST_F(Vat_Window, BothWindowsDrawAWorkedInvoiceOffscreen)
{
    const QDir folder = Shots_Folder();
    frmInvoice goods;
    Saved_Worked_Invoice(goods);
    goods.CmdPrint_Click();
    goods.resize(1180, 820);
    // A widget can be grabbed without being shown, so no visible window is needed for the picture.
    const QImage shot = goods.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(folder.filePath("frmInvoice.png")));
    EXPECT_EQ(goods.lblNetAmount->text(), "2821.30");

    frmInvoiceCMT cmt;
    cmt.Form_Load();
    cmt.CmdAdd_Click();
    Key_Line(cmt, Item_A, "2.5", "400");
    Type_Cell(cmt, 0, 5, "7");
    Key_Line(cmt, Item_B, "1.25", "380");
    Type_Cell(cmt, 1, 5, "3");
    cmt.TAuto[0]->setText("1");
    cmt.txt[12]->setText("Freight");
    // A fixed charge before tax: it joins the goods of 1,475 in the taxable amount, making 1,525.
    cmt.txt[14]->setText("50");
    Choose_Vat(cmt);
    Leave_Lines(cmt);
    ASSERT_TRUE(cmt.CmdSave_Click());
    cmt.resize(1180, 820);
    EXPECT_TRUE(cmt.grab().toImage().save(folder.filePath("frmInvoiceCMT.png")));
    EXPECT_EQ(cmt.lblNetAmount->text(), "1608.60"); // 1,475 + 50, VAT 76 (76.25) and 7.60
}

TEST_F(Vat_Window, EscClosesOnlyWhileBrowsing)
{
    frmInvoice w;
    w.Form_Load();
    // The window must really be shown, or the visibility checks below would say nothing about Esc.
    w.show();
    w.CmdAdd_Click();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key before it returns and does not take ownership, so the result can
    // be checked at once and the same event on the stack sent twice.
    QApplication::sendEvent(&w, &esc);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.Is_Adding);
    ASSERT_TRUE(w.CmdCancel_Click());
    QApplication::sendEvent(&w, &esc);
    EXPECT_FALSE(w.isVisible());
}

} // namespace
